// The launch record as a program of the suite writes it for the next: the fields of the
// context, the "." at offset 128, and the signature with and without the key.
#include <gtest/gtest.h>

#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "shared/security/launch_signature.h"
#include "shared/settings/lruntag.h"
#include "temp_dir.h"

namespace {

TEST(LaunchRecordWriterTest, WritesTheContextSignedWithTheProgramDirectorysKey) {
    testsupport::TempDir dir;
    const std::string programs = dir.file("programs");
    testsupport::make_dirs(programs);
    ASSERT_TRUE(shared::ensure_launch_key(programs));
    platform::FixedClock clock(46000.25);
    shared::LaunchContext context;
    context.user_number = 12;
    context.user_name = "Mary";
    ASSERT_TRUE(shared::write_launch_record(dir.path(), programs, clock, context));
    const std::string bytes = testsupport::read_whole_file(dir.file("LRUN.SYS"));
    ASSERT_EQ(bytes.size(), shared::kLRUNTagSize);
    EXPECT_EQ(bytes.substr(22, 6), std::string("LUSER\0", 6));
    EXPECT_EQ(bytes.substr(122, 3), std::string("12\0", 3));
    EXPECT_EQ(bytes.substr(128, 2), std::string(".\0", 2));
    EXPECT_EQ(bytes.substr(202, 5), std::string("Mary\0", 5));
    EXPECT_EQ(shared::check_launch_record_file(dir.file("LRUN.SYS"), programs, clock),
              shared::LaunchCheck::Accepted);
    shared::TLRUNTag record(dir.path(), shared::kLRUNFileName);
    EXPECT_EQ(shared::launch_user(record).number, 12);
}

TEST(LaunchRecordWriterTest, WithoutTheKeyTheRecordIsWrittenUnsigned) {
    testsupport::TempDir dir;
    platform::FixedClock clock(46000.25);
    shared::LaunchContext context;
    context.user_number = 3;
    ASSERT_TRUE(shared::write_launch_record(dir.path(), dir.file("no-programs"), clock, context));
    EXPECT_TRUE(platform::fs::file_exists(dir.file("LRUN.SYS")));
    EXPECT_FALSE(platform::fs::file_exists(dir.file("LRUN.SIG")));
    EXPECT_NE(shared::check_launch_record_file(dir.file("LRUN.SYS"), dir.file("no-programs"), clock),
              shared::LaunchCheck::Accepted);
    EXPECT_FALSE(shared::write_launch_record(dir.file("missing/folder"), dir.path(), clock, context));
}

} // namespace
