// A match meets an entry that another program holds locked: it waits behind the record-lock
// window until the other program lets go, then flags every tagged entry, each once.
#include <QLabel>

#include "build_paths.h"
#include "child_process.h"
#include "match_fixture.h"
#include "platform/ui/record_lock_window.h"
#include "shared/tables/record_lock_wait.h"

namespace matchdesk_test {
namespace {

TEST_F(MatchFormTest, AMatchWaitsForAnEntryLockedByAnotherProgramAndThenFlagsEveryEntry) {
    add_three_entries();
    testsupport::ChildProcess holder;
    holder.start(testsupport::helper_path("ENTRY_HOLDER"), {dir.path()});
    ASSERT_GT(holder.pid(), 0);
    // Each answer of the helper is read before the test goes on, so RCT1 is certain to be locked
    // when the match starts.
    ASSERT_EQ(holder.read_line(), std::optional<std::string>("ready"));
    ASSERT_TRUE(holder.write_line("lock RCT1"));
    ASSERT_EQ(holder.read_line(), std::optional<std::string>("ok"));

    // The wait's pump: while the window shows, the other program lets go after a few polls.
    platform::ui::RecordLockNotice notice;
    int pumps = 0;
    bool window_seen = false;
    std::string detail_label;
    // The pump stands in for real waiting: it moves the test clock on by the requested time and
    // returns. It runs inside Button1Click on the same thread, so the release has to be sent from
    // here; code after the click would come too late.
    bo::RecordLockWait wait(
        clock,
        [&](int ms) {
            clock.advance_ms(ms);
            ++pumps;
            // Window() is tested for null before its visibility is asked. The label is copied now,
            // since the window may be gone when the match returns.
            if (notice.Window() && notice.Window()->isVisible()) {
                window_seen = true;
                detail_label = notice.Window()->Label1->text().toStdString();
            }
            // Equality, not at least 3, sends the release just once. Reading the answer here makes
            // sure the lock is gone before the next try.
            if (pumps == 3) {
                holder.write_line("release");
                EXPECT_EQ(holder.read_line(), std::optional<std::string>("ok"));
            }
        },
        notice);
    matchdesk::TForm1& f = make_form(&wait);
    open_account("C1");
    tag({"INV1", "RCT1", "RCT2"});
    ASSERT_TRUE(f.Button1->isEnabled());
    f.Button1Click();
    EXPECT_GE(pumps, 3);
    EXPECT_TRUE(window_seen);
    EXPECT_EQ(detail_label, "Record already locked");
    EXPECT_EQ(f.LastLockedOut, 0);
    for (const char* ref : {"INV1", "RCT1", "RCT2"}) {
        EXPECT_TRUE(ar_row(ref).history) << ref;
        EXPECT_TRUE(ar_row(ref).matched) << ref;
        // All three entries carry the same narrative stamp, including RCT1, which had to be waited
        // for.
        EXPECT_EQ(ar_row(ref).narrative, "20260105,1435") << ref;
    }
    const std::vector<MatchStatementRow> rows = statements();
    ASSERT_EQ(rows.size(), 3u);
    // The last statement row balances: 40 charged, 40 paid. Without RCT2 the other test ends at 25
    // paid, so RCT2 brings the missing 15.
    EXPECT_DOUBLE_EQ(rows[2].charges, 40);
    EXPECT_DOUBLE_EQ(rows[2].payments, 40);
    holder.write_line("quit");
    EXPECT_EQ(holder.read_line(), std::optional<std::string>("ok"));
}

TEST_F(MatchFormTest, AnEntryThatStaysLockedIsLeftOutOfTheMatchWithAWarning) {
    add_three_entries();
    testsupport::ChildProcess holder;
    holder.start(testsupport::helper_path("ENTRY_HOLDER"), {dir.path()});
    ASSERT_GT(holder.pid(), 0);
    ASSERT_EQ(holder.read_line(), std::optional<std::string>("ready"));
    ASSERT_TRUE(holder.write_line("lock RCT2"));
    ASSERT_EQ(holder.read_line(), std::optional<std::string>("ok"));
    platform::ui::RecordLockNotice notice;
    // This pump only advances the clock and never asks for a release, so the wait can end only by
    // giving up, and it does so without real delay.
    bo::RecordLockWait wait(clock, [&](int ms) { clock.advance_ms(ms); }, notice);
    matchdesk::TForm1& f = make_form(&wait);
    open_account("C1");
    tag({"INV1", "RCT1", "RCT2"});
    f.Button1Click();
    EXPECT_EQ(f.LastLockedOut, 1);
    const auto warnings = ui.calls_of(platform::ui::CallKind::Warning);
    ASSERT_EQ(warnings.size(), 1u) << ui.transcript();
    EXPECT_EQ(warnings[0].text, "1 entries stayed locked by another program and were not matched.");
    EXPECT_TRUE(ar_row("INV1").matched);
    EXPECT_TRUE(ar_row("RCT1").matched);
    // The entry left out keeps its old state: no history flag, and its narrative is still SALE
    // instead of a match stamp.
    EXPECT_FALSE(ar_row("RCT2").history);
    EXPECT_EQ(ar_row("RCT2").narrative, "SALE");
    const std::vector<MatchStatementRow> rows = statements();
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_DOUBLE_EQ(rows[2].charges, 40);
    EXPECT_DOUBLE_EQ(rows[2].payments, 25);
    // The helper holds RCT2 until this point, so the results above cannot come from a lock that
    // was freed late.
    holder.write_line("quit");
    EXPECT_EQ(holder.read_line(), std::optional<std::string>("ok"));
}

} // namespace
} // namespace matchdesk_test
