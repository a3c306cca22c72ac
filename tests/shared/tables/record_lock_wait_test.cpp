// Tests of the record-lock wait: a lock held by another process for 40 seconds (the wait
// gives up after 30 on the fixed clock) or for 5 seconds (the wait ends then), a lock of this
// program through another open, the window shown once and closed, and the edit that follows.
#include "shared/tables/record_lock_wait.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QTimer>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "child_process.h"
#include "platform/data/memory_row_source.h"
#include "platform/data/table.h"
#include "platform/time/clock.h"
#include "platform/ui/event_pump.h"
#include "platform/ui/form.h"
#include "platform/ui/form_driver.h"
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

// A back-office window as the main menu opens it: an MDI child freed when it closes, owning
// its table, its wait and the wait's window, and waiting from its own key (F3). The wait is
// not told its window: it keeps the one the focus is in.
class WaitingWindow : public platform::ui::Form {
public:
    WaitingWindow(platform::Clock& clock, std::function<void()> each_pump, std::unique_ptr<Table> table,
                  bool& still_locked)
        : Form(nullptr, "WaitingWindow"), table_(std::move(table)) {
        KeyPreview = true;
        auto* layout = new QVBoxLayout(this);
        CloseButton = new QPushButton("Close", this);
        layout->addWidget(CloseButton);
        connect(CloseButton, &QPushButton::clicked, this, [this] { Close(); });
        OnClose = [](platform::ui::CloseAction& action) { action = platform::ui::CloseAction::Free; };
        wait_ = std::make_unique<RecordLockWait>(
            clock,
            [each_pump](int max_ms) {
                platform::ui::pump_events(max_ms);
                each_pump();
            },
            notice_);
        OnKeyDown = [this, &still_locked](int& key, platform::ui::ShiftState) {
            if (key != platform::ui::vk::F3) return;
            key = 0;
            still_locked = wait_->Table_RecLocked(*table_);
            // Everything of the window is still there after the wait.
            table_->Refresh();
            notice_.Close();
            if (!still_locked) return;
            // The lock outlasted the wait: the handler tells so in a box (pressed OK a moment
            // later), and the window is still there when the box has closed.
            QMessageBox box(QMessageBox::Critical, "Error", "The record is locked by another user.",
                            QMessageBox::Ok, this);
            QTimer::singleShot(300, &box, [&box] { box.button(QMessageBox::Ok)->click(); });
            const QPointer<WaitingWindow> self(this);
            box.exec();
            alive_after_box = !self.isNull();
        };
    }
    QPushButton* CloseButton;
    platform::ui::RecordLockNotice notice_;
    inline static bool alive_after_box = false;

private:
    std::unique_ptr<Table> table_;
    std::unique_ptr<RecordLockWait> wait_;
};

struct CloseDuringWaitCase {
    const char* name;
    std::int64_t release_at_ms; // when the other program lets go
    bool by_frame;              // closed through its window's frame, not its Close button
    bool still_locked;          // what the wait answers
};

void PrintTo(const CloseDuringWaitCase& c, std::ostream* os) { *os << c.name; }

class CloseDuringWaitTest : public RecordLockWaitTest,
                            public ::testing::WithParamInterface<CloseDuringWaitCase> {};

// Closing a window while its record-lock wait pumps events: the window stays (its wait, its
// table and the wait's window live on) until the wait ends, and then closes and is freed.
TEST_P(CloseDuringWaitTest, TheWindowClosesOnlyOnceItsWaitHasEnded) {
    const CloseDuringWaitCase& c = GetParam();
    start_holder("B");
    release_at_ms = c.release_at_ms;
    QMdiArea area;
    area.resize(800, 600);
    area.show();
    bool still_locked = !c.still_locked;
    QPointer<WaitingWindow> window;
    bool closed_at_once = false;
    bool shown_while_waiting = true;
    auto each_pump = [&] {
        if (!window) return;
        if (pumps == 3) {
            if (c.by_frame)
                closed_at_once = window->MdiWindow()->close();
            else
                platform::ui::click(*window->CloseButton);
            closed_at_once = closed_at_once || !window || !window->isVisible();
        }
        if (pumps > 3)
            shown_while_waiting = shown_while_waiting && window && window->isVisible() && window->notice_.Window();
        pumped();
    };
    window = new WaitingWindow(clock, each_pump, open_at("B"), still_locked);
    WaitingWindow::alive_after_box = false;
    platform::ui::add_mdi_child(area, *window);
    platform::ui::set_focus(*window->CloseButton);
    platform::ui::press_key(*window->CloseButton, platform::ui::vk::F3);
    EXPECT_EQ(still_locked, c.still_locked);
    EXPECT_FALSE(closed_at_once);
    EXPECT_TRUE(shown_while_waiting);
    EXPECT_GT(pumps, 10);
    EXPECT_EQ(WaitingWindow::alive_after_box, c.still_locked);
    ASSERT_TRUE(window); // the handler that waited has just returned to the event loop
    EXPECT_TRUE(window->CloseKept());
    for (int tries = 0; tries < 250 && window; ++tries) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (window) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_FALSE(window);
    EXPECT_TRUE(area.subWindowList().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Closes, CloseDuringWaitTest,
    ::testing::Values(CloseDuringWaitCase{"CloseButtonWhileTheLockIsReleased", 5000, false, false},
                      CloseDuringWaitCase{"FrameCloseWhileTheLockOutlastsTheWait", 40000, true, true}),
    [](const ::testing::TestParamInfo<CloseDuringWaitCase>& info) { return std::string(info.param.name); });

// Without a wait running, the window closes at once as before.
TEST_F(RecordLockWaitTest, AWindowClosesAtOnceWhenNoWaitRuns) {
    QMdiArea area;
    area.show();
    bool still_locked = false;
    QPointer<WaitingWindow> window = new WaitingWindow(clock, [] {}, open_at("A"), still_locked);
    platform::ui::add_mdi_child(area, *window);
    platform::ui::click(*window->CloseButton);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(window);
}

} // namespace
} // namespace bo
