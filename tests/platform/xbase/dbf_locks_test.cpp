// Tests of table locks across processes (helper executables hold locks and append at the same
// time) and of the in-process lock registry.
#include "platform/xbase/dbf_locks.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <vector>

#include "child_process.h"
#include "platform/xbase/dbf_table.h"
#include "temp_dir.h"

namespace xb = platform::xbase;
using xb::DbfTable;

namespace {

class DbfLocksTest : public testsupport::DataDirTest {
protected:
    std::string table_path;

    void SetUp() override {
        table_path = dir.file("shared.dbf");
        auto t = DbfTable::create(table_path, {{"TAG", 'C', 4, 0}, {"SEQ", 'N', 8, 0}});
        for (int i = 1; i <= 3; ++i) {
            t->blank_buffer();
            t->set_text(0, "INIT");
            t->set_integer(1, i);
            t->append();
        }
    }

    void start_holder(testsupport::ChildProcess& holder) {
        holder.start(testsupport::helper_path("DBF_LOCK_HOLDER"), {table_path});
        ASSERT_EQ(holder.read_line(), "ready");
    }

    static std::string ask(testsupport::ChildProcess& p, const std::string& command) {
        p.write_line(command);
        return p.read_line().value_or("<no answer>");
    }
};

TEST_F(DbfLocksTest, OffsetsLieBeyondAnyRealFile) {
    namespace off = xb::dbf_lock_offsets;
    const std::uint64_t largest_table = 65535ull + 0xFFFFFFFFull * 65535ull;
    EXPECT_GT(off::kOpenLock, largest_table);
    EXPECT_NE(off::kOpenLock, off::kHeaderLock);
    EXPECT_GT(off::record_lock(1), off::kHeaderLock);
    EXPECT_EQ(off::record_lock(7) - off::record_lock(6), 1u);
    EXPECT_LT(off::record_lock(0xFFFFFFFFu), 0x7FFFFFFFFFFFFFFFull); // fits a signed 64-bit offset
}

TEST_F(DbfLocksTest, RegistryTellsThisProgramsHolders) {
    xb::LockRegistry registry;
    const xb::FileIdentity file{1, 2}, other{1, 3};
    int a = 0, b = 0;
    registry.add(file, 10, &a);
    registry.add(file, 10, &b);
    EXPECT_TRUE(registry.held_by_program(file, 10));
    EXPECT_FALSE(registry.held_by_program(other, 10));
    EXPECT_TRUE(registry.held_by(file, 10, &a));
    registry.remove(file, 10, &a);
    EXPECT_FALSE(registry.held_by(file, 10, &a));
    EXPECT_TRUE(registry.held_by_program(file, 10));
    registry.remove_all(&b);
    EXPECT_FALSE(registry.held_by_program(file, 10));
}

TEST_F(DbfLocksTest, RecordLockedByAnotherProcessIsRefusedUntilItCloses) {
    testsupport::ChildProcess holder;
    start_holder(holder);
    ASSERT_EQ(ask(holder, "lock 2"), "locked");

    auto t = DbfTable::open(table_path);
    EXPECT_EQ(t->record_lock_state(2), DbfTable::LockState::ByAnother);
    EXPECT_EQ(t->record_lock_state(1), DbfTable::LockState::Free);
    EXPECT_FALSE(t->lock_record(2));
    t->go_to(2);
    t->set_text(0, "MINE");
    EXPECT_THROW(t->write(), xb::RecordLockedError);

    ASSERT_TRUE(t->lock_record(1));
    EXPECT_EQ(ask(holder, "state 1"), "other");
    EXPECT_EQ(ask(holder, "lock 1"), "refused");
    EXPECT_EQ(ask(holder, "write 1 HIS"), "record-locked");
    t->unlock_record(1);
    EXPECT_EQ(ask(holder, "write 1 HIS"), "written");

    holder.write_line("quit");
    EXPECT_EQ(holder.wait(), 0);
    EXPECT_EQ(t->record_lock_state(2), DbfTable::LockState::Free);
    EXPECT_TRUE(t->lock_record(2));
    t->go_to(2);
    t->set_text(0, "MINE");
    t->write();
    t->go_to(1);
    EXPECT_EQ(t->get_text(0), "HIS");
}

TEST_F(DbfLocksTest, LockIsFreedWhenTheHolderDies) {
    testsupport::ChildProcess holder;
    start_holder(holder);
    ASSERT_EQ(ask(holder, "lock 3"), "locked");
    auto t = DbfTable::open(table_path);
    EXPECT_FALSE(t->lock_record(3));
    holder.kill();
    holder.wait();
    EXPECT_EQ(t->record_lock_state(3), DbfTable::LockState::Free);
    EXPECT_TRUE(t->lock_record(3));
}

TEST_F(DbfLocksTest, ExclusiveOpenInAnotherProcessIsRefusedWhileSharedOpen) {
    testsupport::ChildProcess holder;
    start_holder(holder);
    xb::OpenOptions o;
    o.share = xb::ShareMode::Exclusive;
    EXPECT_THROW(DbfTable::open(table_path, o), xb::RecordLockedError);
    holder.write_line("quit");
    holder.wait();
    EXPECT_NO_THROW(DbfTable::open(table_path, o));
}

// Two processes append to one shared table at once: every record is there exactly once and
// the header's count equals the records on disk.
TEST_F(DbfLocksTest, ConcurrentAppendersLoseNothing) {
    const int kEach = 3000;
    testsupport::ChildProcess a, b;
    a.start(testsupport::helper_path("DBF_APPENDER"), {table_path, "A", std::to_string(kEach)});
    b.start(testsupport::helper_path("DBF_APPENDER"), {table_path, "B", std::to_string(kEach)});
    ASSERT_EQ(a.read_line(), "ready");
    ASSERT_EQ(b.read_line(), "ready");
    a.write_line("go");
    b.write_line("go");
    EXPECT_EQ(a.read_line(60000), "done");
    EXPECT_EQ(b.read_line(60000), "done");
    EXPECT_EQ(a.wait(), 0);
    EXPECT_EQ(b.wait(), 0);

    auto t = DbfTable::open(table_path);
    const std::uint32_t expected = 3 + 2 * kEach;
    ASSERT_EQ(t->record_count(), expected);
    const std::string bytes = testsupport::read_whole_file(table_path);
    EXPECT_EQ(bytes.size(), static_cast<std::size_t>(t->header_length()) + expected * t->record_length() + 1);
    EXPECT_EQ(bytes.back(), 0x1A);
    std::set<std::pair<std::string, std::int64_t>> seen;
    std::int64_t last_a = 0, last_b = 0;
    for (std::uint32_t n = 4; n <= expected; ++n) {
        t->go_to(n);
        auto key = std::make_pair(t->get_text(0), t->get_integer(1));
        ASSERT_TRUE(seen.insert(key).second) << key.first << key.second << " twice";
        auto& last = key.first == "A" ? last_a : last_b;
        ASSERT_EQ(key.second, last + 1) << "each appender's records stay in its order";
        last = key.second;
    }
    EXPECT_EQ(last_a, kEach);
    EXPECT_EQ(last_b, kEach);
}

// Six processes add 1 to a few counters, each under the counter's record lock, while moving
// through the table so that a read-ahead block is live when they take the lock: a read under
// the lock always sees the last write, so not one increment is lost.
TEST_F(DbfLocksTest, LockedReadModifyWriteLosesNoIncrement) {
    const std::string path = dir.file("counters.dbf");
    {
        auto t = DbfTable::create(path, {{"COUNT", 'N', 10, 0}});
        for (int i = 0; i < 6; ++i) {
            t->blank_buffer();
            t->set_integer(0, 0);
            t->append();
        }
    }
    const int kProcesses = 6, kRounds = 1000;
    std::vector<std::unique_ptr<testsupport::ChildProcess>> counters;
    for (int p = 0; p < kProcesses; ++p) {
        counters.push_back(std::make_unique<testsupport::ChildProcess>());
        counters.back()->start(testsupport::helper_path("DBF_COUNTER"),
                               {path, std::to_string(kRounds), std::to_string(17 + p)});
        ASSERT_EQ(counters.back()->read_line(), "ready");
    }
    for (auto& c : counters)
        c->write_line("go");
    for (auto& c : counters) {
        EXPECT_EQ(c->read_line(120000), "done");
        EXPECT_EQ(c->wait(), 0);
    }

    auto t = DbfTable::open(path);
    std::int64_t total = 0;
    for (std::uint32_t n = 1; n <= t->record_count(); ++n) {
        t->go_to(n);
        total += t->get_integer(0);
    }
    EXPECT_EQ(total, kProcesses * kRounds);
}

// An appender killed in the middle of its work never leaves a header count beyond the records
// on disk: the table opens without a warning and every counted record is whole.
TEST_F(DbfLocksTest, AppenderKilledMidWayLeavesNoCountBeyondTheRecords) {
    testsupport::ChildProcess a;
    a.start(testsupport::helper_path("DBF_APPENDER"), {table_path, "K", "100000000"});
    ASSERT_EQ(a.read_line(), "ready");
    auto watcher = DbfTable::open(table_path);
    a.write_line("go");
    while (watcher->record_count() < 2000)
        watcher->refresh_record_count();
    a.kill();
    a.wait();

    auto t = DbfTable::open(table_path);
    EXPECT_TRUE(t->open_report().warnings.empty()) << t->open_report().warnings[0];
    const std::uint32_t count = t->record_count();
    const auto size = static_cast<std::uint64_t>(testsupport::read_whole_file(table_path).size());
    const std::uint64_t records_on_disk = (size - t->header_length()) / t->record_length();
    EXPECT_GE(records_on_disk, count);
    EXPECT_LE(records_on_disk, count + 1u);
    t->go_to(count);
    EXPECT_EQ(t->get_text(0), "K");
    EXPECT_EQ(t->get_integer(1), static_cast<std::int64_t>(count) - 3);
}

} // namespace
