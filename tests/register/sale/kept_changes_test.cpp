// Tests of the kept changes: a change whose record another program (a helper process) holds is
// kept without a message and made once the record is free, exactly once.
//
// Covered: item, per-store, allocation and customer records; a retry or a posting stopped at
// each step; a later sale of the item not held up; an account sale's balance put onto what the
// customer record holds later; changes that cannot be made or told, given up and named.
#include "register/sale/kept_changes.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "child_process.h"
#include "platform/core/error.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "register/core/main_form_tables.h"
#include "register/data/record_view.h"
#include "register/sale/account_update.h"
#include "register/sale/posting_journal.h"
#include "register/sale/sale_posting.h"
#include "register/sale/stock_posting.h"
#include "shared/settings/systag_layout.h"
#include "subtotal_fixture.h"

namespace {

using platform::data::Table;
using shared::StoreTagField;

// Part of the message a locked record would bring up; the tests look for it in the transcript to
// prove that it was not shown.
constexpr const char* kLockedText = "currently locked by another user";

// Another program holding one record's lock, until released or gone.
class LockHolder {
public:
    // Waits for the helper to report the lock before returning. Without that wait the test could
    // post its sale before the record was held, and nothing would be kept.
    LockHolder(const std::string& table, const std::string& field, const std::string& value) {
        child_.start(testsupport::helper_path("RECORD_LOCK_HOLDER"), {table, field, value});
        const std::optional<std::string> line = child_.read_line();
        EXPECT_TRUE(line && *line == "locked") << line.value_or("(nothing)");
    }
    // Waits for the helper's answer as well, so a retry straight after this call finds the record
    // free. The helper itself keeps running until the object is destroyed.
    void release() {
        child_.write_line("release");
        const std::optional<std::string> line = child_.read_line();
        EXPECT_TRUE(line && *line == "released") << line.value_or("(nothing)");
    }

private:
    testsupport::ChildProcess child_;
};

class kept_Test : public subtotaltest::SubtotalTest {
protected:
    // The settings are written first and loaded into the context afterwards; a setting changed
    // after LoadSettingsRecords would not be covered by that load.
    void SetUp() override {
        SubtotalTest::SetUp();
        fx.set_system_text(shared::SysTagField::multi_user, "Y");
        testsupport::make_dirs(fx.root + "/TERM0");
        fx.set_store_text(StoreTagField::TerminalDirs, fx.root + "/TERM0");
        context.LoadSettingsRecords();
        fx.make_tables({"PLU", "PLUSTORE"});
        // The same store number that store_row writes, so that a sale finds its per-store record.
        header_int("store", 3);
    }
    void TearDown() override {
        // The hook outlives a single test. Clearing it here keeps a test that failed halfway from
        // stopping the postings of the next one.
        reg::SetPostingCrashHook(nullptr);
        // Not every test opens the item files, hence the check before closing.
        for (reg::RecordHandle* h : {&context.Handles.items, &context.Handles.itemsByStore})
            if (h->open()) fx.layer.bp_close(h->handle);
    }
    void open_files() {
        for (auto [handle, name] : {std::pair{&context.Handles.items, "PLU"},
                                    std::pair{&context.Handles.itemsByStore, "PLUSTORE"}}) {
            handle->handle = fx.layer.bp_open(name);
            // A failed ASSERT leaves this helper alone, not the calling test, which goes on with
            // the files unopened.
            ASSERT_GE(handle->handle, 0) << name;
            handle->buffer = fx.layer.bp_alloc_record(handle->handle);
        }
    }
    void item(const char* code, double on_hand) {
        fx.add_row(fx.own, "PLU.dbf", [&](Table& t) {
            t.FieldByName("code").SetAsString(code);
            t.FieldByName("oh_qty").SetAsFloat(on_hand);
            t.FieldByName("alloc_qty").SetAsFloat(0);
        });
    }
    void store_row(const char* code, double on_hand) {
        fx.add_row(fx.own, "PLUSTORE.dbf", [&](Table& t) {
            t.FieldByName("code").SetAsString(code);
            t.FieldByName("store_").SetAsInteger(3);
            t.FieldByName("oh_qty").SetAsFloat(on_hand);
        });
    }
    // Reads through a table of its own, so the result is what the file holds and not what the
    // register has in a record buffer. Codes are trimmed because the field may come back padded
    // with blanks.
    double value(const std::string& directory, const char* file, const char* code, const char* field) {
        Table t(&fx.clock);
        t.SetDatabaseName(directory);
        t.SetTableName(file);
        t.Open();
        for (t.First(); !t.Eof(); t.Next())
            if (platform::trim(t.FieldByName("code").AsString()) == code)
                return t.FieldByName(field).AsFloat();
        // Reported as a failure before returning 0, so a missing record cannot pass for an
        // expected quantity of 0.
        ADD_FAILURE() << code << " not in " << file;
        return 0;
    }
    double on_hand(const char* code) { return value(fx.own, "PLU.dbf", code, "oh_qty"); }
    // Returned by pointer so that a test can release the lock or end the helper at the moment it
    // chooses. It holds the PLU record alone; the item's PLUSTORE record stays free.
    std::unique_ptr<LockHolder> hold(const char* code) {
        return std::make_unique<LockHolder>(fx.own + "/PLU.DBF", "CODE", code);
    }

    // A sale of these lines (code, quantity), numbered posnum, and its stock posted under a
    // posting record as the register posts a finished sale.
    void sale(const std::string& posnum, const std::vector<std::pair<const char*, double>>& lines) {
        // A new transaction starts with a fresh header, so the store set in SetUp has to be set
        // again.
        context.Transaction->new_transaction();
        header_int("store", 3);
        header_text("posnum", posnum);
        for (const auto& [code, qty] : lines)
            add({.qty = qty, .code = code});
        reg::PostingJournal journal(context);
        journal.set_stock_follows(true);
        // The -1 and 0 are factors on the line quantity for stock on hand and for allocation: a
        // line of 2 takes 2 off oh_qty and leaves alloc_qty alone. The plan must match the
        // AllocateOrderStock call below, which gets the same factors.
        journal.plan_stock(reg::PlanOrderStock(context, -1, 0));
        ASSERT_TRUE(journal.begin({.record = context.Transaction->stored_record(), .stock = true}));
        reg::AllocateOrderStock(context, -1, 0, &journal);
        // Ends the posting record. A sale posted this way also retries the changes kept earlier,
        // which the first test relies on.
        reg::EndSalePosting(context, journal);
    }
    bool shown(std::string_view part) const { return fx.ui.transcript().find(part) != std::string::npos; }
};

TEST_F(kept_Test, ALockedItemIsKeptWithoutAMessageAndMadeOnceWhenFreeWhileLaterSalesGoOn) {
    item("A", 10);
    item("B", 10);
    store_row("A", 4);
    open_files();
    std::unique_ptr<LockHolder> office = hold("A");

    sale("000101", {{"A", 1}, {"B", 2}});
    // A second change to the same held record. It is kept beside the first and not merged with it,
    // as the count of two waiting changes shows.
    sale("000102", {{"A", 1}});
    EXPECT_FALSE(shown(kLockedText)) << fx.ui.transcript();
    EXPECT_TRUE(fx.ui.calls().empty()) << fx.ui.transcript();
    EXPECT_DOUBLE_EQ(on_hand("A"), 10.0);
    // B was free, so its line posts at once: 10 less 2. A held item does not stop the other lines
    // of its sale.
    EXPECT_DOUBLE_EQ(on_hand("B"), 8.0);
    // Both sales reached the per-store record: 4 less 1 less 1.
    EXPECT_DOUBLE_EQ(value(fx.own, "PLUSTORE.dbf", "A", "oh_qty"), 2.0) << "its per-store record was free";
    EXPECT_TRUE(reg::HasKeptChanges(context));
    EXPECT_TRUE(logged("item A in PLU (OH_QTY -1.000) of sale 000101")) << fx.diagnostic_log_texts().back();
    EXPECT_TRUE(logged("kept and made once the record is free"));

    // Still held: the retry waits and changes nothing.
    const reg::KeptRetry busy = reg::RetryKeptChanges(context);
    EXPECT_EQ(busy.waiting, 2);
    EXPECT_EQ(busy.applied, 0);
    EXPECT_DOUBLE_EQ(on_hand("A"), 10.0);

    // Free: a new sale of the item posts at once, and the retry then adds the kept ones.
    office->release();
    // Three units in all come off the 10: one from this sale and one from each of the two kept
    // changes.
    sale("000103", {{"A", 1}});
    EXPECT_DOUBLE_EQ(on_hand("A"), 7.0) << "the sale's own retry made the two kept changes";
    EXPECT_FALSE(reg::HasKeptChanges(context));
    const reg::KeptRetry again = reg::RetryKeptChanges(context);
    // Nothing is left to apply, wait for or give up; a change made twice would show as 6 in the
    // next check.
    EXPECT_EQ(again.applied + again.waiting + again.given_up, 0);
    EXPECT_DOUBLE_EQ(on_hand("A"), 7.0);
    EXPECT_TRUE(fx.ui.calls().empty()) << fx.ui.transcript();
}

// The retry stopped at each of its steps (the crash-point hook ends it as the fatal-exit
// handler does in tests), then run again: the change is made exactly once.
struct KeptStop {
    const char* name;
    reg::PostingPoint point;
};

void PrintTo(const KeptStop& c, std::ostream* os) {
    *os << c.name;
}

// The order follows the steps of one retry: the change is announced, written to the item record,
// then marked as done. A stop between writing and marking is the delicate one, since the next run
// must see that the quantity is already in the record.
const KeptStop kKeptStops[] = {
    {"announced_not_written", reg::PostingPoint::KeptAnnounced},
    {"written_not_marked", reg::PostingPoint::KeptWritten},
    {"marked_file_not_removed", reg::PostingPoint::KeptMarked},
};

// The hook is a plain function without captured state, so the point to stop at is passed to it
// through this variable.
reg::PostingPoint kept_stop_point = reg::PostingPoint::KeptAnnounced;

void stop_kept(reg::PostingPoint point, int index) {
    // Index 0 limits the stop to the first kept change. The exception unwinds the retry at that
    // point, leaving the files as they stand.
    if (point == kept_stop_point && index == 0) throw platform::FatalExitRequested(1, "stopped in the retry");
}

class kept_StopTest : public kept_Test, public ::testing::WithParamInterface<KeptStop> {};

TEST_P(kept_StopTest, TheRetryStoppedAtEachStepMakesTheChangeOnce) {
    item("A", 10);
    open_files();
    std::unique_ptr<LockHolder> office = hold("A");
    sale("000201", {{"A", 2}});
    // Released before the retry, because a held record would just wait again and the steps after
    // that would not be reached. The hook is set after the sale, so the sale itself runs
    // undisturbed.
    office->release();
    kept_stop_point = GetParam().point;
    reg::SetPostingCrashHook(stop_kept);
    EXPECT_THROW(reg::RetryKeptChanges(context), platform::FatalExitRequested);
    reg::SetPostingCrashHook(nullptr);
    // True at all three points: even after the change is marked, its file is still there until the
    // retry finishes.
    EXPECT_TRUE(reg::HasKeptChanges(context));

    // The second argument asks for the start-up form of the retry, the one that also names
    // given-up changes to the clerk.
    const reg::KeptRetry retry = reg::RetryKeptChanges(context, true);
    // GoogleTest evaluates the streamed part on failure alone, so front() is not called on an
    // empty list.
    EXPECT_TRUE(retry.problems.empty()) << retry.problems.front();
    EXPECT_EQ(retry.waiting, 0);
    // 10 less the 2 sold, whichever step was interrupted. A second write would give 6, a lost one
    // 10.
    EXPECT_DOUBLE_EQ(on_hand("A"), 8.0);
    EXPECT_FALSE(reg::HasKeptChanges(context));
    EXPECT_TRUE(fx.ui.calls().empty()) << fx.ui.transcript();
}

INSTANTIATE_TEST_SUITE_P(Steps, kept_StopTest, ::testing::ValuesIn(kKeptStops),
                         [](const ::testing::TestParamInfo<KeptStop>& info) {
                             return std::string(info.param.name);
                         });

// A posting stopped once a change of it was kept (before or after the posting record marked the
// step), finished at the start-up: the kept change is not made again by the recovery.
struct KeptPostingStop {
    const char* name;
    reg::PostingPoint point;
    // Position of the sale line: 0 is item A, whose record is held, and 1 is item B, whose record
    // is free.
    int index;
};

void PrintTo(const KeptPostingStop& c, std::ostream* os) {
    *os << c.name;
}

// The first two stop around the marking of A, whose change was kept rather than written. The third
// stops after B's record was written and before its mark, so the recovery also has to notice that
// B already went from 10 to 9.
const KeptPostingStop kKeptPostingStops[] = {
    {"kept_not_marked", reg::PostingPoint::StockWritten, 0},
    {"kept_marked", reg::PostingPoint::StockMarked, 0},
    {"next_line_written_not_marked", reg::PostingPoint::StockWritten, 1},
};

KeptPostingStop kept_posting_stop{};

void stop_posting(reg::PostingPoint point, int index) {
    if (point == kept_posting_stop.point && index == kept_posting_stop.index)
        throw platform::FatalExitRequested(1, "stopped while posting the stock");
}

class kept_PostingStopTest : public kept_Test, public ::testing::WithParamInterface<KeptPostingStop> {};

// Does the steps of sale() by hand, because the posting has to break off in the middle and its
// record has to be picked up by a second journal.
TEST_P(kept_PostingStopTest, TheRecoveryLeavesTheKeptChangeToTheKeptChanges) {
    item("A", 10);
    item("B", 10);
    open_files();
    std::unique_ptr<LockHolder> office = hold("A");
    header_text("posnum", "000301");
    add({.qty = 3, .code = "A"});
    add({.qty = 1, .code = "B"});
    // Taken before the posting starts, since the recovery has to find the same file again.
    const std::string record = reg::PostingRecordPath(context);
    {
        // The inner scope destroys this journal after the stop without finishing it, so that the
        // recovery has nothing but the files to go by.
        reg::PostingJournal journal(context);
        journal.set_stock_follows(true);
        journal.plan_stock(reg::PlanOrderStock(context, -1, 0));
        ASSERT_TRUE(journal.begin({.record = context.Transaction->stored_record(), .stock = true}));
        // Set before the hook is installed, because the hook compares every point it is called
        // with against it.
        kept_posting_stop = GetParam();
        reg::SetPostingCrashHook(stop_posting);
        EXPECT_THROW(reg::AllocateOrderStock(context, -1, 0, &journal), platform::FatalExitRequested);
        reg::SetPostingCrashHook(nullptr);
    }
    ASSERT_TRUE(platform::fs::file_exists(record));
    ASSERT_TRUE(reg::HasKeptChanges(context));

    reg::PostingJournal recovered(context);
    ASSERT_EQ(recovered.load(record), "");
    // The same call as before, now with the loaded journal, which tells it which steps are done.
    // Line A is not kept a second time, even where the stop came before its mark.
    reg::AllocateOrderStock(context, -1, 0, &recovered);
    EXPECT_TRUE(recovered.problems().empty()) << recovered.problems().front();
    recovered.finish();
    EXPECT_DOUBLE_EQ(on_hand("A"), 10.0) << "still held";
    // 9 in all three cases, whether B was posted before the stop or by the recovery. Writing it
    // twice would give 8.
    EXPECT_DOUBLE_EQ(on_hand("B"), 9.0);

    office->release();
    const reg::KeptRetry retry = reg::RetryKeptChanges(context, true);
    // Exactly one change for A. Had the recovery kept its line again, two would be applied and the
    // stock would end at 4 instead of 7.
    EXPECT_EQ(retry.applied, 1);
    EXPECT_DOUBLE_EQ(on_hand("A"), 7.0);
    EXPECT_DOUBLE_EQ(on_hand("B"), 9.0);
    EXPECT_FALSE(shown(kLockedText)) << fx.ui.transcript();
}

INSTANTIATE_TEST_SUITE_P(Steps, kept_PostingStopTest, ::testing::ValuesIn(kKeptPostingStops),
                         [](const ::testing::TestParamInfo<KeptPostingStop>& info) {
                             return std::string(info.param.name);
                         });

// What cannot be made is given up, logged and, at the start-up, named to the clerk: a change
// whose item was deleted meanwhile, and one whose write was begun when the register stopped and
// whose record another program changed since (whether it was made cannot be told).
TEST_F(kept_Test, AChangeThatCannotBeMadeOrToldIsGivenUpAndNamedAtTheStartUp) {
    item("A", 10);
    item("B", 10);
    open_files();
    {
        // Both records are held while the sale posts, so both lines are kept; the locks go before
        // the retry so that it can start writing.
        std::unique_ptr<LockHolder> office_a = hold("A");
        LockHolder office_b(fx.own + "/PLU.DBF", "CODE", "B");
        sale("000501", {{"A", 2}, {"B", 1}});
        office_a->release();
        office_b.release();
    }
    // Stops after A's record was written and before that was marked. B, the second change, has not
    // been reached yet.
    kept_stop_point = reg::PostingPoint::KeptWritten;
    reg::SetPostingCrashHook(stop_kept);
    EXPECT_THROW(reg::RetryKeptChanges(context), platform::FatalExitRequested);
    reg::SetPostingCrashHook(nullptr);
    EXPECT_DOUBLE_EQ(on_hand("A"), 8.0);
    // Another register sells A meanwhile; the office deletes B.
    {
        Table t(&fx.clock);
        t.SetDatabaseName(fx.own);
        t.SetTableName("PLU.dbf");
        t.Open();
        // The loop has no step of its own because Delete already moves on to the following record;
        // a Next after it would skip one.
        for (t.First(); !t.Eof();) {
            const std::string code = platform::trim(t.FieldByName("code").AsString());
            if (code == "A") {
                t.Edit();
                // Neither the 10 from before the write nor the 8 after it, so the record no longer
                // shows whether the kept change went in.
                t.FieldByName("oh_qty").SetAsFloat(5);
                t.Post();
                t.Next();
            } else if (code == "B") {
                t.Delete();
            } else {
                t.Next();
            }
        }
    }

    const reg::KeptRetry retry = reg::RetryKeptChanges(context, true);
    // A for doubt and B for its missing record. Given-up changes are dropped as well, so nothing
    // is left waiting for a later retry.
    EXPECT_EQ(retry.given_up, 2);
    EXPECT_EQ(retry.waiting, 0);
    EXPECT_DOUBLE_EQ(on_hand("A"), 5.0) << "left as another program left it";
    EXPECT_FALSE(reg::HasKeptChanges(context));
    const auto errors = fx.ui.calls_of(platform::ui::CallKind::Error);
    // One message names both changes, so the clerk is not taken through a box for each.
    ASSERT_EQ(errors.size(), 1u) << fx.ui.transcript();
    EXPECT_NE(errors[0].text.find("item A in PLU"), std::string::npos) << errors[0].text;
    EXPECT_NE(errors[0].text.find("cannot be told"), std::string::npos) << errors[0].text;
    EXPECT_NE(errors[0].text.find("item B in PLU"), std::string::npos) << errors[0].text;
    EXPECT_NE(errors[0].text.find("no longer there"), std::string::npos) << errors[0].text;
    EXPECT_TRUE(logged("kept change: the change of item B in PLU (OH_QTY -1.000) of sale 000501"));
}

TEST_F(kept_Test, AnAllocationHeldByAnotherProgramIsAddedOnceItIsFree) {
    store_value(StoreTagField::support_network_offline, 2);
    item("A", 10);
    open_files();
    platform::fs::write_file(fx.own + "/PROTEMP.DEF",
                             platform::fs::read_file(testsupport::schema_dir() + "/PROTEMP.DEF"));
    add({.qty = 2, .code = "A"});
    // Factors 0 and 1: stock on hand stays and the quantity is added to the allocation. This first
    // run meets no lock and leaves the ALLOCATE record that the helper can then hold.
    reg::AllocateOrderStock(context, 0, 1);
    EXPECT_DOUBLE_EQ(value(fx.own, "ALLOCATE.dbf", "A", "qty"), 2.0);

    LockHolder office(fx.own + "/ALLOCATE.DBF", "CODE", "A");
    // The same order line once more. The item's alloc_qty goes from 2 to 4 at once, while the
    // ALLOCATE record stays at 2 until it is free.
    reg::AllocateOrderStock(context, 0, 1);
    EXPECT_DOUBLE_EQ(value(fx.own, "PLU.dbf", "A", "alloc_qty"), 4.0) << "the item record was free";
    EXPECT_DOUBLE_EQ(value(fx.own, "ALLOCATE.dbf", "A", "qty"), 2.0);
    EXPECT_FALSE(shown(kLockedText)) << fx.ui.transcript();
    EXPECT_EQ(reg::RetryKeptChanges(context).waiting, 1);

    office.release();
    // Brings the two records back into step: the kept 2 goes onto the 2 in ALLOCATE, matching the
    // 4 in the item record.
    EXPECT_EQ(reg::RetryKeptChanges(context).applied, 1);
    EXPECT_DOUBLE_EQ(value(fx.own, "ALLOCATE.dbf", "A", "qty"), 4.0);
    EXPECT_FALSE(reg::HasKeptChanges(context));
}

TEST_F(kept_Test, AnAccountSaleOfACustomerHeldElsewhereAddsItsBalanceOntoWhatTheRecordHoldsLater) {
    fx.make_table("CUSTOMER", fx.sharedData);
    fx.add_row(fx.sharedData, "CUSTOMER.dbf", [&](Table& t) {
        t.FieldByName("code").SetAsString("C1");
        t.FieldByName("balance").SetAsFloat(100);
        // Starts as false so that the true found at the end can be put down to the kept change.
        t.FieldByName("upd_stat").SetAsBoolean(false);
    });
    store(StoreTagField::support_network_offline, 3);
    context.CustomerBpOpen = true;
    store(StoreTagField::on_acct_type, 2);
    header_text("custcode", "C1");
    header_text("posnum", "000401");
    // The amount the sale puts on the account, and so the size of the kept balance change.
    context.Transaction->header().set_real("payamoun", 25.0, 1);
    context.Sale.customerLoaded = true;
    // Closes the register's own customer table before reading the balance from the file through a
    // separate one.
    const auto balance = [&] {
        main_form_tables(context).Customers.Close();
        return value(fx.sharedData, "CUSTOMER.dbf", "C1", "balance");
    };

    auto office = std::make_unique<LockHolder>(fx.sharedData + "/CUSTOMER.DBF", "CODE", "C1");
    // Returns 0 although the customer record is held: the lock does not count as a failure of the
    // sale.
    EXPECT_EQ(reg::UpdateCustomerAccount(context), 0);
    EXPECT_DOUBLE_EQ(balance(), 100.0);
    EXPECT_EQ(std::as_const(*context.Transaction).header().integer("member_upd"), reg::kCustUpdBalance)
        << "the sale still tells the synchronisation what changed";
    EXPECT_TRUE(fx.ui.calls().empty()) << fx.ui.transcript();
    EXPECT_TRUE(logged("BALANCE +25.000) of sale 000401: the record is locked by another program"))
        << ::testing::PrintToString(log_lines());
    EXPECT_EQ(reg::RetryKeptChanges(context).waiting, 1);

    // The office took a payment of 30 meanwhile; the sale's 25 goes onto it.
    office->release();
    // Ends the helper process too, before the test edits the record itself.
    office.reset();
    {
        Table t(&fx.clock);
        t.SetDatabaseName(fx.sharedData);
        t.SetTableName("CUSTOMER.dbf");
        t.Open();
        // No search is needed, as the one customer added above is the current record after
        // opening.
        t.Edit();
        t.FieldByName("balance").SetAsFloat(70);
        t.Post();
    }
    // The change is kept as an amount to add and not as a final balance: 70 plus 25 is 95. Storing
    // the 125 worked out at the time of the sale would wipe out the payment. Unlike item A in the
    // start-up test, no write had been begun, so the changed balance raises no doubt.
    EXPECT_EQ(reg::RetryKeptChanges(context).applied, 1);
    EXPECT_DOUBLE_EQ(balance(), 95.0);
    Table t(&fx.clock);
    t.SetDatabaseName(fx.sharedData);
    t.SetTableName("CUSTOMER.dbf");
    t.Open();
    // The retry sets the record's update flag along with the balance, as part of the same kept
    // change.
    EXPECT_TRUE(t.FieldByName("upd_stat").AsBoolean());
    EXPECT_FALSE(reg::HasKeptChanges(context));
}

} // namespace
