// The synchronisation dialog's window: its controls and timers, the caption from the language
// block, message 1131 delivered by the message loop, the feed timer's tick, the window hidden
// and closed by the busy flags, and the counters written only while it is visible.
#include "register/sync/part_sync_dialog.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QTimer>

#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "register/core/register_context.h"
#include "register_fixture.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace {

using reg::SyncCounter;
using reg::TPartSyncDlg;

// Gives the window a register of terminal 1 and a known caption in the language block. Tests
// either call the engine's methods directly or let the real message loop deliver messages and
// timer ticks through pump_until.
class PartSyncDialogTest : public testsupport::RegisterContextTest {
protected:
    void SetUp() override {
        fx.set_terminal_number(shared::TermTagField::terminal_num, 1);
        fx.set_store_text(shared::StoreTagField::TerminalDirs, fx.root + "/T1", 1);
        context.LoadSettingsRecords();
        context.LanguageTexts.LoadLanguageBlock(context.settings(), "I_REG.ENG");
        const char caption[] = "Synchronisation";
        // Written after LoadLanguageBlock so that the load cannot overwrite it. sizeof counts the
        // closing zero, so 16 bytes go in for the 15 letters and whatever text followed at that
        // offset is cut off.
        std::memcpy(context.LanguageTexts.bytes().data() + reg::kSyncCaptionText, caption, sizeof caption);
    }
    // Runs the message loop (real time, bounded) until `done`.
    template <class Done> bool pump_until(Done done) {
        // The steady clock keeps the five second limit independent of changes to the system time.
        // Running out returns false, which callers turn into a failure with ASSERT_TRUE instead of
        // hanging the test run.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            // Handles pending events for at most about 5 ms and then yields for 1 ms, so the 10 ms
            // timers get real time to fire without the loop spinning.
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }
};

TEST_F(PartSyncDialogTest, TheWindowHasItsControlsAndIdleTimers) {
    TPartSyncDlg dialog(context);
    EXPECT_EQ(dialog.objectName().toStdString(), "PartSyncDlg");
    EXPECT_EQ(dialog.width(), 313);
    EXPECT_EQ(dialog.height(), 181);
    EXPECT_EQ(dialog.GroupBox1->title().toStdString(), "SALES.DAT");
    EXPECT_EQ(dialog.GroupBox2->title().toStdString(), "UPDATES.PLU");
    for (QLabel* mark : {dialog.wscr_pos_0_2, dialog.wscr_pos_0_4, dialog.wscr_pos_40_2})
        EXPECT_EQ(mark->text().toStdString(), "#:");
    for (QLabel* counter : {dialog.wscr_pos_2_2, dialog.wscr_pos_2_4, dialog.wscr_pos_42_2})
        EXPECT_EQ(counter->text().toStdString(), "");
    // Both intervals are set at construction while the timers stay stopped. They start with
    // StartPartSync and StartLocalUpdate, as the later tests show.
    EXPECT_EQ(dialog.TimerPartSync->interval(), 10);
    EXPECT_EQ(dialog.TimerLocalDB->interval(), 10);
    EXPECT_FALSE(dialog.TimerPartSync->isActive());
    EXPECT_FALSE(dialog.TimerLocalDB->isActive());
    EXPECT_FALSE(dialog.PostingBusy());
    EXPECT_FALSE(dialog.UpdatingBusy());
    ASSERT_EQ(dialog.Prepare(context), 0);
    EXPECT_EQ(dialog.Caption(), "Synchronisation");
}

TEST_F(PartSyncDialogTest, MessageLoopRunsThePostingPassThenTheCallback) {
    std::vector<std::string> events;
    reg::SyncEngineHooks hooks;
    // The hook stands in for the posting pass, so no store or SALES.DAT is needed and the events
    // list shows just the order of pass and callback.
    hooks.posting_pass = [&events](reg::SyncEngine&) { events.push_back("pass"); };
    TPartSyncDlg dialog(context, hooks);
    dialog.show();
    ASSERT_EQ(dialog.Prepare(context), 0);
    dialog.StartPartSync([&events] { events.push_back("done"); });
    EXPECT_FALSE(dialog.isVisible()); // hidden while busy
    EXPECT_TRUE(dialog.PostingBusy());
    EXPECT_TRUE(dialog.PostingTimerRunning());
    EXPECT_TRUE(events.empty()); // nothing before the message is delivered
    // The wait ends on the busy flag and not on the events, so the next check also proves that the
    // flag is not cleared until both the pass and the callback have run.
    ASSERT_TRUE(pump_until([&] { return !dialog.PostingBusy(); }));
    EXPECT_EQ(events, (std::vector<std::string>{"pass", "done"}));
    EXPECT_FALSE(dialog.PostingTimerRunning());
    EXPECT_FALSE(dialog.isVisible());
}

TEST_F(PartSyncDialogTest, TheFeedTimerTicksOnceAndClearsItsBusyFlag) {
    TPartSyncDlg dialog(context);
    ASSERT_EQ(dialog.Prepare(context), 0);
    // No feed exists under the terminal directory here, so one tick has nothing to apply and must
    // still stop the timer and clear the flag.
    dialog.StartLocalUpdate();
    EXPECT_TRUE(dialog.UpdatingBusy());
    EXPECT_TRUE(dialog.TimerLocalDB->isActive());
    ASSERT_TRUE(pump_until([&] { return !dialog.UpdatingBusy(); }));
    EXPECT_FALSE(dialog.TimerLocalDB->isActive());
}

TEST_F(PartSyncDialogTest, CountersAreWrittenOnlyWhileTheWindowIsVisible) {
    TPartSyncDlg dialog(context);
    // Sent while the window is hidden, so the label has to stay empty. The same call after show()
    // must write it, which ties the difference to visibility alone.
    dialog.Engine().ShowCounter(SyncCounter::SalesRead, 12);
    EXPECT_EQ(dialog.wscr_pos_2_2->text().toStdString(), "");
    dialog.show();
    dialog.Engine().ShowCounter(SyncCounter::SalesRead, 12);
    dialog.Engine().ShowCounter(SyncCounter::LinesPosted, 40);
    // The largest signed 32-bit value must come out with all ten digits, neither cut nor grouped.
    dialog.Engine().ShowCounter(SyncCounter::FeedLines, 2147483647L);
    EXPECT_EQ(dialog.wscr_pos_2_2->text().toStdString(), "12");
    EXPECT_EQ(dialog.wscr_pos_2_4->text().toStdString(), "40");
    EXPECT_EQ(dialog.wscr_pos_42_2->text().toStdString(), "2147483647");
}

} // namespace
