// The feed lock across processes: a held lock makes others wait on the clock, a killed
// holder stops nobody, and four writers with a register taking its feed lose, double and
// reorder no line.
#include "shared/feed/feed_lock.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "child_process.h"
#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "shared/feed/feed_files.h"
#include "shared/feed/feed_writer.h"
#include "temp_dir.h"

namespace {

using shared::FeedFiles;
using shared::FeedLock;
using testsupport::ChildProcess;
namespace fs = platform::fs;

class FeedLockTest : public testsupport::DataDirTest {
protected:
    std::string terminal(int n) {
        std::string path = dir.file("T" + std::to_string(n));
        testsupport::make_dirs(path + "/UPDATES");
        return path;
    }
    // A process holding (or with "wait", waiting for) the lock of a terminal's item feed.
    void start_holder(ChildProcess& holder, const std::string& terminal_dir,
                      const std::string& mode = "try") {
        holder.start(testsupport::helper_path("LOCKHOLDER"), {terminal_dir, "PLU", mode});
        if (mode == "try") {
            ASSERT_EQ(holder.read_line(), "LOCKED");
        }
    }
};

TEST_F(FeedLockTest, WaitOnTheClockGivesUpNamingTheLockFile) {
    const std::string t1 = terminal(1);
    const FeedFiles files(t1, "PLU");
    ChildProcess holder;
    start_holder(holder, t1);
    // An old-style writer looking now sees the lock file and diverts to the pending file.
    EXPECT_TRUE(fs::file_exists(files.lock));

    platform::FixedClock clock;
    try {
        FeedLock lock(files, {&clock, 2000});
        FAIL() << "the lock was taken while another process held it";
    } catch (const platform::FileError& e) {
        EXPECT_NE(std::string(e.what()).find("LOCK.PLU"), std::string::npos) << e.what();
    }
    EXPECT_GE(clock.ticks_ms(), 2000);
    EXPECT_GE(clock.sleeps(), 100); // short pauses, not one long one

    ASSERT_TRUE(holder.write_line("release"));
    ASSERT_EQ(holder.read_line(), "RELEASED");
    EXPECT_FALSE(fs::file_exists(files.lock));
    platform::FixedClock later;
    FeedLock lock(files, {&later, 2000});
    EXPECT_EQ(later.sleeps(), 0);
    EXPECT_TRUE(fs::file_exists(files.lock));
    lock.release();
    EXPECT_FALSE(fs::file_exists(files.lock));
}

// A wait on an interface thread runs the interface's pump before every pause on the clock,
// and gives up naming the feed, its terminal and the lock another program holds.
TEST_F(FeedLockTest, WaitWithAPumpKeepsTheInterfaceLiveAndNamesTheFeed) {
    const std::string t1 = terminal(1);
    const FeedFiles files(t1, "PLU");
    ChildProcess holder;
    start_holder(holder, t1);

    platform::FixedClock clock;
    int pumps = 0;
    std::int64_t pumped_ms = 0;
    shared::FeedLockWait wait{&clock, shared::kFeedLockInterfaceWaitMs, [&](int max_ms) {
                                  ++pumps;
                                  pumped_ms += max_ms;
                              }};
    try {
        FeedLock lock(files, wait);
        FAIL() << "the lock was taken while another process held it";
    } catch (const platform::FileError& e) {
        const std::string text = e.what();
        for (const std::string& part : {files.feed, t1, files.lock, std::string("another program")})
            EXPECT_NE(text.find(part), std::string::npos) << part << " not in: " << text;
    }
    EXPECT_GE(clock.ticks_ms(), shared::kFeedLockInterfaceWaitMs);
    EXPECT_LT(clock.ticks_ms(), shared::kFeedLockInterfaceWaitMs + 100);
    EXPECT_EQ(pumps, clock.sleeps());
    EXPECT_GE(pumps, 100);
    EXPECT_EQ(pumped_ms, clock.ticks_ms());
}

// A waiter gets the lock the moment the holder lets go, or dies; a release deletes the lock
// file the waiter had opened, and the waiter goes on with the current one.
TEST_F(FeedLockTest, WaiterGetsTheLockWhenTheHolderReleasesOrIsKilled) {
    const std::string t1 = terminal(1);
    const FeedFiles files(t1, "PLU");
    for (const std::string ending : {"release", "kill"}) {
        SCOPED_TRACE(ending);
        ChildProcess holder, waiter;
        start_holder(holder, t1);
        start_holder(waiter, t1, "wait");
        EXPECT_EQ(waiter.read_line(200), std::nullopt); // still waiting
        if (ending == "kill") {
            holder.kill();
        } else {
            ASSERT_TRUE(holder.write_line("release"));
            ASSERT_EQ(holder.read_line(), "RELEASED");
        }
        EXPECT_EQ(waiter.read_line(), "LOCKED");
        platform::FixedClock clock;
        EXPECT_THROW(FeedLock(files, {&clock, 0}), platform::FileError); // the waiter holds it now
        waiter.close_stdin();
        EXPECT_EQ(waiter.wait(), 0);
        holder.close_stdin();
        holder.wait();
    }
}

TEST_F(FeedLockTest, WriterKilledWhileHoldingTheLockStopsNobody) {
    const std::string t1 = terminal(1);
    const FeedFiles files(t1, "PLU");
    ChildProcess holder;
    start_holder(holder, t1);
    holder.kill();
    holder.wait();
    EXPECT_TRUE(fs::file_exists(files.lock)); // left on disk by the dead holder

    platform::FixedClock clock;
    shared::FeedWriter writer({&clock, 0}); // one try: no waiting at all
    writer.set_directories({t1});
    writer.set_extension("PLU");
    writer.write_lines({"183\xBA"
                        "1\xBA"
                        "77\xBA"
                        "512.99"});
    EXPECT_EQ(fs::read_file(files.feed), "183\xBA"
                                         "1\xBA"
                                         "77\xBA"
                                         "512.99\r\n");
    EXPECT_FALSE(fs::file_exists(files.lock));
    EXPECT_FALSE(fs::file_exists(files.pending));
}

// Lines of one directory: what the register applied, then what is still in its feed.
std::vector<std::string> applied_then_remaining(const std::string& terminal_dir) {
    std::string text;
    const std::string processed = terminal_dir + "/PROCESSED.TXT";
    const FeedFiles files(terminal_dir, "PLU");
    if (fs::file_exists(processed)) text += testsupport::read_whole_file(processed);
    if (fs::file_exists(files.feed)) text += fs::read_file(files.feed);
    std::vector<std::string> lines;
    for (std::size_t pos = 0; pos < text.size();) {
        std::size_t end = text.find("\r\n", pos);
        if (end == std::string::npos) {
            ADD_FAILURE() << "text after the last line end in " << terminal_dir;
            break;
        }
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 2;
    }
    return lines;
}

TEST_F(FeedLockTest, FourWritersAndTheRegistersPassesKeepEveryLineOnceInEachWritersOrder) {
    constexpr int kWriters = 4;
    constexpr int kLines = 1000;
    const std::vector<std::string> dirs = {terminal(1), terminal(2), terminal(3)};
    const std::string stop = dir.file("STOP");

    ChildProcess reader;
    std::vector<std::string> reader_args = {stop};
    reader_args.insert(reader_args.end(), dirs.begin(), dirs.end());
    reader.start(testsupport::helper_path("READER"), reader_args);

    ChildProcess writers[kWriters];
    for (int w = 0; w < kWriters; ++w) {
        std::vector<std::string> args = {std::to_string(w), std::to_string(kLines)};
        args.insert(args.end(), dirs.begin(), dirs.end());
        writers[w].start(testsupport::helper_path("WRITER"), args);
    }
    for (ChildProcess& writer : writers) {
        EXPECT_EQ(writer.read_line(60000), "DONE");
        EXPECT_EQ(writer.wait(), 0);
    }
    testsupport::write_text_file(stop, "");
    const auto summary = reader.read_line(60000);
    ASSERT_TRUE(summary.has_value());
    EXPECT_EQ(reader.wait(), 0) << *summary;
    int passes = 0, spills = 0;
    ASSERT_EQ(std::sscanf(summary->c_str(), "PASSES %d SPILLS %d", &passes, &spills), 2) << *summary;
    EXPECT_GT(spills, 0) << "the register never put lines back";

    for (const std::string& terminal_dir : dirs) {
        SCOPED_TRACE(terminal_dir);
        const std::vector<std::string> lines = applied_then_remaining(terminal_dir);
        EXPECT_EQ(lines.size(), static_cast<std::size_t>(kWriters * kLines));
        std::map<std::string, int> next; // writer -> next number expected
        std::set<std::string> seen;
        for (const std::string& line : lines) {
            ASSERT_TRUE(seen.insert(line).second) << "twice: " << line;
            // 183 BA 1 BA W<id> BA <n>
            const std::size_t key = line.find('\xBA', line.find('\xBA') + 1) + 1;
            const std::size_t sep = line.find('\xBA', key);
            ASSERT_NE(sep, std::string::npos) << line;
            const std::string writer = line.substr(key, sep - key);
            ASSERT_EQ(std::stoi(line.substr(sep + 1)), next[writer]++) << "out of order: " << line;
        }
        for (int w = 0; w < kWriters; ++w)
            EXPECT_EQ(next["W" + std::to_string(w)], kLines);
        const FeedFiles files(terminal_dir, "PLU");
        EXPECT_FALSE(fs::file_exists(files.lock));
        EXPECT_FALSE(fs::file_exists(files.pending));
        EXPECT_FALSE(fs::file_exists(files.spill));
    }
}

} // namespace
