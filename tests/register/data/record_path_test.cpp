// Tests of the retried open of the register's shared plain files: one try and one pause for a
// file that opens at once, every try paused for one that never opens, and the file made only
// when asked for.
#include "register/data/record_path.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "temp_dir.h"

namespace {

class RecordPathTest : public testsupport::DataDirTest {
protected:
    platform::FixedClock clock;
    platform::fs::File file;
};

TEST_F(RecordPathTest, AFileThatOpensAtOnceTakesOneTryAndOnePause) {
    testsupport::write_text_file(dir.file("POSNUM.DAT"), "abcd");
    EXPECT_EQ(reg::OpenFileRetried(clock, file, false, true, dir.file("POSNUM.DAT"), 3), 1);
    EXPECT_TRUE(file.is_open());
    EXPECT_EQ(clock.sleeps(), 1);
    EXPECT_EQ(clock.ticks_ms(), 100);
}

TEST_F(RecordPathTest, AMissingFileIsMadeOnlyWhenAskedFor) {
    const std::string path = dir.file("NEW.DAT");
    std::string reason;
    EXPECT_EQ(reg::OpenFileRetried(clock, file, false, true, path, 3, &reason), -1);
    EXPECT_FALSE(file.is_open());
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(clock.sleeps(), 3); // every failed try pauses too
    EXPECT_EQ(clock.ticks_ms(), 300);
    EXPECT_FALSE(platform::fs::file_exists(path));

    EXPECT_EQ(reg::OpenFileRetried(clock, file, true, false, path, 3), 1);
    EXPECT_TRUE(platform::fs::file_exists(path));
    EXPECT_EQ(clock.sleeps(), 4);
}

TEST_F(RecordPathTest, NoTriesOpensNothing) {
    testsupport::write_text_file(dir.file("POSNUM.DAT"), "abcd");
    EXPECT_EQ(reg::OpenFileRetried(clock, file, true, true, dir.file("POSNUM.DAT"), 0), -1);
    EXPECT_EQ(clock.sleeps(), 0);
}

} // namespace
