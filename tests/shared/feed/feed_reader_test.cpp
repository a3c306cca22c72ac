// The register's take and put-back of its feed: the take renames the feed to UPDATES.LAR
// with the pending lines in it; the put-back puts the spilled lines ahead of newer ones.
#include "shared/feed/feed_reader.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/fs/files.h"
#include "shared/feed/feed_files.h"
#include "shared/feed/feed_writer.h"
#include "temp_dir.h"

namespace {

using shared::FeedFiles;
namespace fs = platform::fs;

std::string numbered_lines(int from, int to) {
    std::string text;
    for (int n = from; n <= to; ++n)
        text += "L" + std::to_string(n) + "\r\n";
    return text;
}

class FeedReaderTest : public testsupport::DataDirTest {
protected:
    void SetUp() override { testsupport::make_dirs(terminal + "/UPDATES"); }
    std::string text_of(const std::string& path) {
        return fs::file_exists(path) ? fs::read_file(path) : std::string("(none)");
    }
    void write_new_lines(const std::string& first, const std::string& second) {
        shared::FeedWriter writer;
        writer.set_directories({terminal});
        writer.set_extension("PLU");
        writer.write_lines({first});
        writer.write_lines({second});
    }
    std::string terminal = dir.file("T1");
    FeedFiles files{terminal, "PLU"};
};

TEST_F(FeedReaderTest, TakeRenamesTheFeedReplacingTheLastPassesFile) {
    fs::write_file(files.feed, numbered_lines(1, 3));
    fs::write_file(files.taken, "EARLIER PASS\r\n");
    EXPECT_TRUE(shared::take_feed(terminal));
    EXPECT_EQ(text_of(files.taken), numbered_lines(1, 3));
    EXPECT_EQ(text_of(files.feed), "(none)");
    EXPECT_EQ(text_of(files.lock), "(none)");

    // Nothing more to take: the last pass's file stays.
    EXPECT_FALSE(shared::take_feed(terminal));
    EXPECT_EQ(text_of(files.taken), numbered_lines(1, 3));
    EXPECT_FALSE(shared::take_feed(dir.file("T9"))); // no UPDATES folder
}

TEST_F(FeedReaderTest, TakeBringsPendingLinesAlong) {
    fs::write_file(files.feed, numbered_lines(1, 2));
    fs::write_file(files.pending, numbered_lines(3, 4));
    EXPECT_TRUE(shared::take_feed(terminal));
    EXPECT_EQ(text_of(files.taken), numbered_lines(1, 4));
    EXPECT_EQ(text_of(files.pending), "(none)");
}

// A feed of 10 lines, a batch of 4: the 6 spilled lines come back ahead of the 2 lines
// written while the pass ran, and the taken file keeps all 10.
TEST_F(FeedReaderTest, PassPutsSpilledLinesBackAheadOfNewerLines) {
    fs::write_file(files.feed, numbered_lines(1, 10));
    ASSERT_TRUE(shared::take_feed(terminal));
    fs::write_file(files.spill, numbered_lines(5, 10));
    write_new_lines("N1", "N2");
    EXPECT_TRUE(shared::put_back_feed(terminal));
    EXPECT_EQ(text_of(files.feed), numbered_lines(5, 10) + "N1\r\nN2\r\n");
    EXPECT_EQ(text_of(files.spill), "(none)");
    EXPECT_EQ(text_of(files.taken), numbered_lines(1, 10));
    EXPECT_EQ(text_of(files.lock), "(none)");
}

TEST_F(FeedReaderTest, PutBackCases) {
    struct Case {
        const char* name;
        const char* spill; // nullptr: no spill file
        const char* feed;  // nullptr: no feed
        bool put_back;
        const char* feed_after; // "(none)": no feed
    };
    const Case cases[] = {
        {"no spill file", nullptr, "N1\r\n", false, "N1\r\n"},
        {"empty spill file", "", "N1\r\n", false, "N1\r\n"},
        {"no newer lines", "L5\r\nL6\r\n", nullptr, true, "L5\r\nL6\r\n"},
        {"spill without its last line end", "L5\r\nL6", "N1\r\n", true, "L5\r\nL6\r\nN1\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_file(files.feed);
        fs::remove_file(files.spill);
        if (c.spill) fs::write_file(files.spill, c.spill);
        if (c.feed) fs::write_file(files.feed, c.feed);
        EXPECT_EQ(shared::put_back_feed(terminal), c.put_back);
        EXPECT_EQ(text_of(files.feed), c.feed_after);
        EXPECT_EQ(text_of(files.spill), "(none)");
    }
}

} // namespace
