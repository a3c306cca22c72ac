// Tests of the record-lock wait: a lock held by another process for 40 seconds (the wait
// gives up after 30 on the fixed clock) or for 5 seconds (the wait ends then), a lock of this
// program through another open, the window shown once and closed, and the edit that follows.
#include "shared/tables/record_lock_wait.h"

#include <QLineEdit>

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "child_process.h"
#include "platform/data/memory_row_source.h"
#include "platform/data/table.h"
#include "platform/time/clock.h"
#include "platform/ui/record_lock_window.h"
#include "platform/xbase/cdx_index.h"
#include "platform/xbase/dbf_table.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/tablefields.h"
#include "temp_dir.h"

namespace bo {
namespace {

using platform::data::Table;

class RecordLockWaitTest : public testsupport::DataDirTest {
protected:
    RecordLockWaitTest()
        : wait(
              clock, [this](int) { pumped(); }, notice) {
        auto t = platform::xbase::DbfTable::create(dir.file("items.dbf"),
                                                   {{"CODE", 'C', 6, 0}, {"NAME", 'C', 10, 0}});
        const std::pair<const char*, const char*> rows[] = {{"A", "apple"}, {"B", "date"}};
        for (auto [code, name] : rows) {
            t->blank_buffer();
            t->set_text(0, code);
            t->set_text(1, name);
            t->append();
        }
    }
    std::unique_ptr<Table> open_at(const char* code) {
        auto t = std::make_unique<Table>();
        t->SetDatabaseName(dir.path());
        t->SetTableName("ITEMS");
        t->Open();
        EXPECT_TRUE(t->Locate("CODE", {std::string(code)}));
        return t;
    }
    void start_holder(const char* code) {
        holder.start(testsupport::helper_path("RECORD_HOLDER"), {dir.path(), "items"});
        ASSERT_EQ(holder.read_line(), "ready");
        holder.write_line(std::string("lock ") + code);
        ASSERT_EQ(holder.read_line(), "ok");
    }
    // Each pump of the wait: watch the window, and let the holder go at its time.
    void pumped() {
        ++pumps;
        platform::ui::TRecLock_MessgDlg* w = notice.Window();
        if (w && !window_seen) {
            ++windows_shown;
            detail_shown = w->Edit1->text().toStdString();
        }
        window_seen = w != nullptr;
        if (release_at_ms >= 0 && clock.ticks_ms() >= release_at_ms && holder.running()) {
            holder.write_line("release");
            EXPECT_EQ(holder.read_line(), "ok");
            release_at_ms = -1;
        }
    }

    platform::FixedClock clock;
    platform::ui::RecordLockNotice notice;
    RecordLockWait wait;
    testsupport::ChildProcess holder;
    std::int64_t release_at_ms = -1;
    int pumps = 0;
    int windows_shown = 0;
    bool window_seen = false;
    std::string detail_shown;
};

TEST_F(RecordLockWaitTest, ALockHeldFor40SecondsEndsTheWaitAfter30StillLocked) {
    start_holder("B");
    release_at_ms = 40000;
    auto t = open_at("B");
    EXPECT_TRUE(wait.Table_RecLocked(*t));
    EXPECT_EQ(clock.ticks_ms(), 30000);
    EXPECT_EQ(windows_shown, 1);
    EXPECT_EQ(detail_shown, "ITEMS (\"B\",\"date\")");
    EXPECT_EQ(notice.Window(), nullptr); // closed at the end
    EXPECT_GT(pumps, 100);               // the interface stayed live throughout
}

TEST_F(RecordLockWaitTest, ALockReleasedAfter5SecondsEndsTheWaitThen) {
    start_holder("B");
    release_at_ms = 5000;
    auto t = open_at("B");
    EXPECT_FALSE(wait.Table_RecLocked(*t));
    EXPECT_GE(clock.ticks_ms(), 5000);
    EXPECT_LE(clock.ticks_ms(), 5000 + wait.poll_ms);
    EXPECT_EQ(windows_shown, 1);
    EXPECT_EQ(notice.Window(), nullptr);
}

TEST_F(RecordLockWaitTest, AFreeRecordNeedsNoWaitAndNoWindow) {
    start_holder("A");
    auto t = open_at("B");
    EXPECT_FALSE(wait.Table_RecLocked(*t));
    EXPECT_EQ(clock.ticks_ms(), 0);
    EXPECT_EQ(windows_shown, 0);
}

TEST_F(RecordLockWaitTest, ALockOfThisProgramThroughAnotherOpenCountsAsLocked) {
    auto other = open_at("B");
    other->Edit();
    auto t = open_at("B");
    int locked = 0;
    EXPECT_EQ(IsRecordLocked(*t, locked), kDbiErrNone);
    EXPECT_EQ(locked, 1);
    EXPECT_TRUE(wait.Table_RecLocked(*t));
    EXPECT_EQ(clock.ticks_ms(), 30000);
    other->Cancel();
    EXPECT_EQ(IsRecordLocked(*t, locked), kDbiErrNone);
    EXPECT_EQ(locked, 0);
}

TEST_F(RecordLockWaitTest, TheProbeAnswersAnotherProgramsLockAsAConflict) {
    start_holder("B");
    auto t = open_at("B");
    int locked = 0;
    EXPECT_EQ(IsRecordLocked(*t, locked), kDbiErrNone);
    EXPECT_EQ(locked, -1);
    t->Close();
    EXPECT_NE(IsRecordLocked(*t, locked), kDbiErrNone);
}

TEST_F(RecordLockWaitTest, ADataSetThatIsNoTableIsNeverWaitedOn) {
    platform::data::DataSet list(std::make_unique<platform::data::MemoryRowSource>(
        std::vector<platform::data::FieldDef>{{"CODE", platform::data::FieldType::String, 6}}));
    list.Open();
    EXPECT_FALSE(wait.Table_RecLocked(list));
    EXPECT_EQ(clock.ticks_ms(), 0);
}

TEST_F(RecordLockWaitTest, TheDetailOfAOneFieldTableShowsOneValue) {
    platform::xbase::DbfTable::create(dir.file("codes.dbf"), {{"CODE", 'C', 4, 0}})->flush();
    Table t;
    t.SetDatabaseName(dir.path());
    t.SetTableName("CODES");
    t.Open();
    t.Append();
    t.Fields(0).SetAsString("X1");
    t.Post();
    EXPECT_EQ(record_lock_detail(t), "CODES (\"X1\")");
}

// The edit after the wait: it happens when the lock went away, and fails (false) when not.
TEST_F(RecordLockWaitTest, CheckEditModeEditsOnceTheLockIsGone) {
    start_holder("B");
    release_at_ms = 5000;
    auto t = open_at("B");
    TBaseTablefields f(t.get(), t.get(), &wait);
    EXPECT_TRUE(f.CheckEditMode());
    EXPECT_EQ(t->State(), platform::data::DataSetState::Edit);
    EXPECT_EQ(windows_shown, 1);
}

TEST_F(RecordLockWaitTest, CheckEditModeAnswersFalseWhenTheLockOutlastsTheWait) {
    start_holder("B");
    auto t = open_at("B");
    TBaseTablefields f(t.get(), t.get(), &wait);
    EXPECT_FALSE(f.CheckEditMode());
    EXPECT_EQ(t->State(), platform::data::DataSetState::Browse);
    EXPECT_EQ(clock.ticks_ms(), 30000);
}

// A person's edit of a table that locks at its post: the edit holds no lock (another program
// takes the record's lock meanwhile); Save waits on the window while the other holds it and
// writes once it lets go; a lock held past the whole wait refuses the save before any of it
// runs, without retries, and the edit stays open with what was typed.
TEST_F(RecordLockWaitTest, APersonsSaveWaitsForTheLockOnTheWindowAndWritesAfterItsRelease) {
    shared::SetupContext setup;
    setup.DataDir = dir.path();
    TOrvantaTable t(setup, clock);
    t.SetTableName("ITEMS");
    t.Open();
    t.LockAtPost(&wait);
    ASSERT_TRUE(t.Locate("CODE", {std::string("B")}));
    t.Edit();
    t.FieldByName("NAME").SetAsString("fig");
    start_holder("B"); // taken while the person types
    int posts = 0;
    t.BeforePost = [&](platform::data::DataSet&) { ++posts; };
    release_at_ms = 5000;
    t.Post();
    EXPECT_GE(clock.ticks_ms(), 5000);
    EXPECT_EQ(windows_shown, 1);
    EXPECT_EQ(notice.Window(), nullptr);
    EXPECT_EQ(t.State(), platform::data::DataSetState::Browse);
    EXPECT_EQ(open_at("B")->FieldByName("NAME").AsString(), "fig");

    holder.write_line("lock B");
    ASSERT_EQ(holder.read_line(), "ok");
    t.Edit();
    t.FieldByName("NAME").SetAsString("kiwi");
    posts = 0;
    const std::int64_t before = clock.ticks_ms();
    EXPECT_THROW(t.Post(), platform::data::RecordLockedError);
    EXPECT_GE(clock.ticks_ms() - before, RecordLockWait::kWaitMs);
    EXPECT_EQ(posts, 0); // nothing of the save ran
    EXPECT_EQ(t.State(), platform::data::DataSetState::Edit);
    EXPECT_EQ(t.FieldByName("NAME").AsString(), "kiwi");
    holder.write_line("release");
    ASSERT_EQ(holder.read_line(), "ok");
    t.Post();
    EXPECT_EQ(open_at("B")->FieldByName("NAME").AsString(), "kiwi");
    holder.write_line("quit");
    EXPECT_EQ(holder.read_line(), "ok");
    holder.wait();
}

} // namespace
} // namespace bo
