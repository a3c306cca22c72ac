// The feed writer: every listed terminal gets the lines, pending lines of old-style writers
// go ahead of the new line, a failing directory does not stop the others, and a refused
// record writes nothing.
#include "shared/feed/feed_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "child_process.h"
#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "shared/feed/feed_files.h"
#include "shared/feed/feed_line.h"
#include "temp_dir.h"
#include "separator.h"

namespace {

using shared::FeedFiles;
using shared::FeedRecord;
using shared::FeedWriter;
namespace fs = platform::fs;

using feedtest::S;
const std::string kLine = "183" + S + "1" + S + "77" + S + "512.99";

class FeedWriterTest : public testsupport::DataDirTest {
protected:
    std::string terminal(int n, bool with_updates = true) {
        std::string path = dir.file("T" + std::to_string(n));
        testsupport::make_dirs(with_updates ? path + "/UPDATES" : path);
        return path;
    }
    static std::string feed_text(const std::string& terminal_dir, const char* ext = "PLU") {
        const FeedFiles files(terminal_dir, ext);
        return fs::file_exists(files.feed) ? fs::read_file(files.feed) : std::string("(no feed)");
    }
};

TEST(FeedFiles, ExtensionWithOrWithoutItsDotNamesTheSameFiles) {
    const FeedFiles bare("F:\\STORE\\T1", "CUS"), dotted("F:\\STORE\\T1", ".CUS");
    EXPECT_EQ(bare.feed, "F:\\STORE\\T1\\UPDATES\\UPDATES.CUS");
    EXPECT_EQ(bare.pending, "F:\\STORE\\T1\\UPDATES\\PENDING.CUS");
    EXPECT_EQ(bare.lock, "F:\\STORE\\T1\\UPDATES\\LOCK.CUS");
    EXPECT_EQ(dotted.feed, bare.feed);
    EXPECT_EQ(dotted.pending, bare.pending);
    EXPECT_EQ(dotted.lock, bare.lock);
    const FeedFiles item("F:\\STORE\\T1\\", "PLU");
    EXPECT_EQ(item.taken, "F:\\STORE\\T1\\UPDATES\\UPDATES.LAR");
    EXPECT_EQ(item.spill, "F:\\STORE\\T1\\UPDATES\\UPDATES.SAV");
    EXPECT_EQ(item.busy, "F:\\STORE\\T1\\UPDATES\\UPDATES.STA");
}

// The store record lists up to 33 terminal directories; every one gets the line.
TEST_F(FeedWriterTest, EveryListedTerminalGetsTheLinesAndNoLockFileStays) {
    std::vector<std::string> dirs;
    for (int n = 1; n <= 33; ++n) {
        dirs.push_back(terminal(n));
        if (n == 5) dirs.push_back(""); // an empty entry is left out
    }
    FeedWriter writer;
    writer.set_directories(dirs);
    writer.set_extension("PLU");
    EXPECT_EQ(writer.directories().size(), 33u);
    writer.write_lines({kLine, "183" + S + "99" + S + "C1" + S + "30"});
    for (int n = 1; n <= 33; ++n) {
        const std::string t = dir.file("T" + std::to_string(n));
        SCOPED_TRACE(t);
        EXPECT_EQ(feed_text(t), kLine + "\r\n183" + S + "99" + S + "C1" + S + "30\r\n");
        EXPECT_FALSE(fs::file_exists(FeedFiles(t, "PLU").lock));
    }
}

TEST_F(FeedWriterTest, CustomerLinesGoToTheCustomerFeed) {
    const std::string t1 = terminal(1);
    FeedWriter writer;
    writer.set_directories({t1});
    writer.set_extension(".CUS");
    writer.write(FeedRecord(183, 41).add_key("CODE", "C1").add_tagged("LASTNAME", "2", "Smith"));
    EXPECT_EQ(feed_text(t1, "CUS"), "183" + S + "41" + S + "C1" + S + "2Smith\r\n");
    EXPECT_EQ(feed_text(t1, "PLU"), "(no feed)");
}

// Lines that old-style writers put into PENDING.PLU (they found LOCK.PLU) reach the feed,
// in order, before the next line, and the pending and lock files are gone afterwards.
TEST_F(FeedWriterTest, PendingLinesGoAheadOfTheNewLine) {
    struct Case {
        const char* name;
        std::string pending;
        std::string moved;
    };
    const Case cases[] = {
        {"whole lines", "P1\r\nP2\r\n", "P1\r\nP2\r\n"},
        {"last line without its end", "P1\r\nP2", "P1\r\nP2\r\n"},
        {"empty pending file", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string t1 = terminal(1), t2 = terminal(2);
        const FeedFiles files(t1, "PLU");
        fs::write_file(files.feed, "OLD\r\n");
        fs::write_file(files.pending, c.pending);
        fs::write_file(files.lock, ""); // left by a writer that failed half-way
        FeedWriter writer;
        writer.set_directories({t1, t2});
        writer.set_extension("PLU");
        writer.write_lines({kLine});
        EXPECT_EQ(feed_text(t1), "OLD\r\n" + c.moved + kLine + "\r\n");
        EXPECT_EQ(feed_text(t2), kLine + "\r\n");
        EXPECT_FALSE(fs::file_exists(files.pending));
        EXPECT_FALSE(fs::file_exists(files.lock));
        std::filesystem::remove_all(t1);
        std::filesystem::remove_all(t2);
    }
}

// An old-style writer that looks while one of ours holds the lock finds LOCK.PLU and writes
// to the pending file; the next writer moves those lines ahead of its own.
TEST_F(FeedWriterTest, OldStyleWriterDivertsWhileTheLockIsHeld) {
    const std::string t1 = terminal(1);
    const FeedFiles files(t1, "PLU");
    testsupport::ChildProcess holder;
    holder.start(testsupport::helper_path("LOCKHOLDER"), {t1, "PLU"});
    ASSERT_EQ(holder.read_line(), "LOCKED");
    for (const char* line : {"OLD1\r\n", "OLD2\r\n"}) {
        ASSERT_TRUE(fs::file_exists(files.lock)); // what the old-style writer tests
        fs::append_file(files.pending, line);
    }
    ASSERT_TRUE(holder.write_line("release"));
    ASSERT_EQ(holder.read_line(), "RELEASED");
    FeedWriter writer;
    writer.set_directories({t1});
    writer.set_extension("PLU");
    writer.write_lines({kLine});
    EXPECT_EQ(feed_text(t1), "OLD1\r\nOLD2\r\n" + kLine + "\r\n");
    EXPECT_FALSE(fs::file_exists(files.pending));
}

// The first write after the list is set creates a missing directory's UPDATES folder; a
// directory that is gone at a later write is skipped.
TEST_F(FeedWriterTest, MissingDirectoryIsMadeOnTheFirstWriteAndSkippedWhenGoneLater) {
    const std::string t1 = terminal(1);
    const std::string t2 = dir.file("T2"); // not there yet
    FeedWriter writer;
    writer.set_directories({t1, t2});
    writer.set_extension("PLU");
    writer.write_lines({kLine});
    EXPECT_EQ(feed_text(t2), kLine + "\r\n");

    std::filesystem::remove_all(t2);
    writer.write_lines({"183" + S + "1" + S + "78" + S + "51"});
    EXPECT_FALSE(fs::directory_exists(t2));
    EXPECT_EQ(feed_text(t1), kLine + "\r\n183" + S + "1" + S + "78" + S + "51\r\n");
}

TEST_F(FeedWriterTest, DirectoryThatFailsDoesNotStopTheOthersAndIsNamed) {
    const std::string t1 = terminal(1), t2 = terminal(2), t3 = terminal(3);
    testsupport::ChildProcess holder;
    holder.start(testsupport::helper_path("LOCKHOLDER"), {t2, "PLU"});
    ASSERT_EQ(holder.read_line(), "LOCKED");
    platform::FixedClock clock;
    FeedWriter writer({&clock, 5000});
    writer.set_directories({t1, t2, t3});
    writer.set_extension("PLU");
    try {
        writer.write_lines({kLine});
        FAIL() << "no error for the locked feed";
    } catch (const platform::FileError& e) {
        EXPECT_NE(std::string(e.what()).find("T2\\UPDATES\\LOCK.PLU"), std::string::npos) << e.what();
    }
    EXPECT_EQ(feed_text(t1), kLine + "\r\n");
    EXPECT_EQ(feed_text(t2), "(no feed)");
    EXPECT_EQ(feed_text(t3), kLine + "\r\n");
}

TEST_F(FeedWriterTest, RefusedRecordWritesNothing) {
    const std::string t1 = terminal(1);
    FeedWriter writer;
    writer.set_directories({t1});
    writer.set_extension("PLU");
    FeedRecord record(183, 1);
    record.add_key("CODE", "77").add_tagged("PRICE", "5", "1.00").add_tagged("DESCRIPT", "2", "N\xC2\xBA 1");
    EXPECT_THROW(writer.write(record), shared::FeedLineError);
    EXPECT_EQ(feed_text(t1), "(no feed)");
}

// Item and customer changes too long for one line reach the feed as several whole lines.
TEST_F(FeedWriterTest, LongItemAndCustomerChangesArriveAsSeveralCompleteLines) {
    const std::string t1 = terminal(1);
    FeedWriter writer;
    writer.set_directories({t1});
    writer.set_extension("PLU");
    FeedRecord item(183, 1), customer(183, 41);
    item.add_key("CODE", "77");
    customer.add_key("CODE", "C1");
    for (int i = 0; i < 10; ++i) {
        item.add_tagged("FIELD" + std::to_string(i), std::to_string(i), std::string(100, 'a' + i));
        customer.add_tagged("FIELD" + std::to_string(i), std::string(1, 'A' + i), std::string(100, 'a' + i));
    }
    writer.write(item);
    writer.write(customer);
    const std::string text = feed_text(t1);
    std::vector<std::string> lines;
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t end = text.find("\r\n", pos);
        ASSERT_NE(end, std::string::npos);
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
    ASSERT_EQ(lines.size(), 4u);
    std::string item_items, customer_items;
    for (const std::string& line : lines) {
        EXPECT_LE(line.size(), 599u);
        const std::string item_head = "183" + S + "1" + S + "77" + S,
                          customer_head = "183" + S + "41" + S + "C1" + S;
        if (line.rfind(item_head, 0) == 0) {
            item_items += S + line.substr(item_head.size());
        } else {
            ASSERT_EQ(line.rfind(customer_head, 0), 0u) << line;
            customer_items += S + line.substr(customer_head.size());
        }
    }
    EXPECT_EQ(item_items, shared::encode_update_line(item).substr(("183" + S + "1" + S + "77").size()));
    EXPECT_EQ(customer_items,
              shared::encode_update_line(customer).substr(("183" + S + "41" + S + "C1").size()));
}

} // namespace
