// Tests of the cash-office functions: the refusals during a sale, the summary's information
// transaction written to a real SALES.DAT, the time clock's jobs, the paid outs 2 to 5, the
// message presets and the Z report's store-close program.
#include "register/keys/cash_office_keys.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "function_keys_fixture.h"
#include "register/customers/inventory_check.h"
#include "register/data/record_file.h"
#include "register/data/record_view.h"
#include "register/signin/jenter.h"

namespace {

using keystest::FunctionKeysTest;
using shared::StoreTagField;

// Adds a reader of the written sales file to the function-key fixture, so a test can check what
// reached the disk and not just what the host was asked to log.
class cashoffice_Test : public FunctionKeysTest {
protected:
    // The records of SALES.DAT in the terminal directory.
    std::vector<shared::TransactionBuffer> sales_records() {
        std::vector<shared::TransactionBuffer> out;
        reg::RecordFiles& files = context.recordFiles();
        // A negative slot means that the file could not be opened. The result is then an empty
        // list, and a test that expects a record fails on the size instead of on a bad slot.
        const int slot = files.recfile_open(terminal_dir + "/SALES.DAT", 0, false, false, false);
        if (slot < 0) return out;
        std::vector<std::uint8_t> record;
        // The record number is 1 or more while there are records, and anything lower ends the
        // walk. The same byte vector is used for each record, so its content is loaded into a new
        // buffer before the next read.
        for (int r = files.recfile_first(slot, record); r >= 1; r = files.recfile_next(slot, record)) {
            out.push_back(shared::TransactionBuffer::for_reading());
            out.back().load(record, "SALES.DAT", 0);
        }
        files.recfile_close(slot);
        return out;
    }
};

// Each pass rings up a new sale and gives it type 26 as a mark. A function that set its own
// transaction type or added its line before refusing would change the mark or the line count.
TEST_F(cashoffice_Test, EveryOfficeFunctionButCommentsAndMessagesIsRefusedDuringASale) {
    for (int f : {58, 59, 63, 64, 90, 91, 92, 93, 158, 159, 191, 192, 193, 194, 219}) {
        sale_with_item(5.0);
        header().set_integer("type", 26);
        // The beeps add up over the whole loop, so each function is compared with the count just
        // before its own press; a plain test for more than 0 would pass for all after the first.
        const int before = beeps();
        // An amount is given so that the functions that need one cannot be refused merely for an
        // empty entry.
        press(f, "1000");
        EXPECT_GT(beeps(), before) << f;
        EXPECT_EQ(header().integer("type"), 26) << f << ": the sale's type stays";
        EXPECT_EQ(context.Transaction->line_count(), 1) << f;
    }
    EXPECT_EQ(all_jobs(), 0);
    EXPECT_TRUE(keys->printed.empty());
    EXPECT_EQ(keys->count("TerminalSummary 1"), 0);
    EXPECT_TRUE(keys->programs.empty());
    EXPECT_FALSE(context.Closing);
}

TEST_F(cashoffice_Test, PrintSummaryLeavesAFinishedSummaryRecordInTheSalesFile) {
    store(StoreTagField::receipt_summary_report, 1);
    // Lets the host write the logged transaction to the file that sales_records reads; the other
    // tests look only at the host's own list of logged transactions.
    keys->realLogSale = true;
    press(64);
    EXPECT_EQ(keys->count("TerminalSummary 1"), 1);
    EXPECT_EQ(context.CurrentPrinterSlot, 2) << "the reports print on slot 2";
    const std::vector<shared::TransactionBuffer> records = sales_records();
    ASSERT_EQ(records.size(), 1u);
    // The summary is stored as a transaction of type 20 with status 7 and a single line named
    // SUMMARY. Code that reads the sales file tells it from a sale by that type.
    EXPECT_EQ(records[0].header().integer("type"), 20);
    EXPECT_EQ(records[0].header().integer("status"), 7);
    ASSERT_EQ(records[0].line_count(), 1);
    EXPECT_EQ(records[0].line(0).text("desc"), "SUMMARY");
    EXPECT_EQ(jobs(64), 1);
}

TEST_F(cashoffice_Test, ReportsWithoutTheirReceiptSettingsRecordNothing) {
    struct Case {
        int function;
        const char* call;
    };
    // The two numbers of the operator report tell the four functions apart: the first is 1 for 91
    // and 93, the second is 1 for 92 and 93. None of the receipt settings is on, so the reports
    // and jobs run but no transaction is logged.
    for (const Case& c : {Case{63, "TerminalSummary 0"}, Case{64, "TerminalSummary 1"},
                          Case{90, "ClerkCashierReport 0 0"}, Case{91, "ClerkCashierReport 1 0"},
                          Case{92, "ClerkCashierReport 0 1"}, Case{93, "ClerkCashierReport 1 1"}}) {
        press(c.function);
        EXPECT_EQ(keys->count(c.call), 1) << c.function;
        EXPECT_EQ(jobs(c.function), 1) << c.function;
    }
    EXPECT_TRUE(keys->logged.empty());
}

// With both settings on, the same reports are logged in the order of the presses: 91 gives type 21
// and 93 gives type 22. Pressing them the other way round would swap the two expectations.
TEST_F(cashoffice_Test, PrintedOperatorReportsPostTheirInformationTransactions) {
    store(StoreTagField::receipt_clerk_report, 1);
    store(StoreTagField::receipt_cashier_report, 1);
    press(91);
    press(93);
    ASSERT_EQ(keys->logged.size(), 2u);
    EXPECT_EQ(keys->logged[0].type, 21);
    EXPECT_EQ(keys->logged[1].type, 22);
    EXPECT_EQ(keys->logged[1].status, 7);
}

// The clock functions borrow the jobs of other numbers, 158 that of 95 and 159 that of 96. Their
// own numbers must stay without a job, or a press would run two.
TEST_F(cashoffice_Test, TimeClockRunsTheJobsOfNinetyFiveAndNinetySix) {
    press(158);
    EXPECT_EQ(jobs(95), 1);
    EXPECT_EQ(jobs(158), 0);
    press(159);
    EXPECT_EQ(jobs(96), 1);
    EXPECT_EQ(jobs(159), 0);
}

// The refusal loop starts from type 26. Here the sale has type 0, and the job is checked for this
// function alone.
TEST_F(cashoffice_Test, FloatInRefusedDuringASaleLeavesItsType) {
    sale_with_item(2.0);
    header().set_integer("type", 0);
    press(58, "1000");
    EXPECT_EQ(header().integer("type"), 0);
    EXPECT_EQ(jobs(58), 0);
}

TEST_F(cashoffice_Test, PaidOutTwoTakesItsTypeAndRunsNoJob) {
    // The entry has two implied decimals, so "250" becomes an amount of 2.50. With no sale open,
    // the function opens a transaction and gives it type 32.
    press(191, "250");
    EXPECT_TRUE(context.Sale.open);
    EXPECT_EQ(header().integer("type"), 32);
    ASSERT_EQ(context.Transaction->line_count(), 1);
    EXPECT_DOUBLE_EQ(std::as_const(*context.Transaction).line(0).real("amount"), 2.5);
    EXPECT_EQ(all_jobs(), 0) << "numbers above 188 run no job";
    // The paid-out mark may be held only while the function works; one left behind would still be
    // set for the next function.
    EXPECT_EQ(keys->marks.paidOut, nullptr);
}

TEST_F(cashoffice_Test, MessagePresetsRunTheirJobsAlsoWithoutTheirFile) {
    // None of the message files is created here, and a missing one is no error: the job runs and
    // nothing beeps. The file number is the function number less 173, so 174 gives MESSAGE1 and
    // 178 gives MESSAGE5.
    for (int f = 174; f <= 178; ++f) {
        press(f);
        EXPECT_EQ(jobs(f), 1) << f;
    }
    EXPECT_EQ(reg::MessagePresetFile(174), "MESSAGE1.PRN");
    EXPECT_EQ(reg::MessagePresetFile(178), "MESSAGE5.PRN");
    EXPECT_EQ(beeps(), 0);
}

// The Z report prints the same summary as function 64 and runs that function's job before it
// starts the program, so a change to 64 shows here as well.
TEST_F(cashoffice_Test, ZReportStartsTheStoreCloseProgramAndClosesTheRegister) {
    press(219);
    EXPECT_EQ(keys->count("TerminalSummary 1"), 1);
    EXPECT_EQ(jobs(64), 1);
    ASSERT_EQ(keys->programs.size(), 1u);
    EXPECT_EQ(keys->programs[0].first, "dayseal.exe");
    EXPECT_EQ(keys->programs[0].second, std::vector<std::string>{"/Q"});
    EXPECT_TRUE(context.Closing) << "closed although the program could not be started";
    EXPECT_EQ(fx.form.calls_of("CloseMainForm").size(), 1u);
}

// The main form must stay open too, which the refusal loop does not check.
TEST_F(cashoffice_Test, ZReportWithASaleOpenOnlyBeeps) {
    sale_with_item(1.0);
    press(219);
    EXPECT_GT(beeps(), 0);
    EXPECT_TRUE(keys->programs.empty());
    EXPECT_FALSE(context.Closing);
    EXPECT_TRUE(fx.form.calls_of("CloseMainForm").empty());
}

// The synchronisation needs four things at once: the setting, an open item file, the close mark in
// the terminal directory and a register that is online. The test supplies them one after another,
// and the dialog appears only at the press where the last one is met.
TEST_F(cashoffice_Test, SummariesSynchroniseFirstWhenTheStoreClosedTheDay) {
    store(StoreTagField::support_network_offline, 1);
    context.Handles.items.handle = 1; // the synchronisation runs only with the item file open
    press(63);
    EXPECT_EQ(keys->count("CreatePartSyncDialog"), 0) << "no close mark";

    testsupport::write_text_file(terminal_dir + "/QVMCLOSE.DAT", "CLOSED\r\n");
    context.OfflineFlag = 1;
    press(64);
    EXPECT_EQ(keys->count("CreatePartSyncDialog"), 0) << "offline";

    context.OfflineFlag = 0;
    press(63);
    EXPECT_EQ(keys->count("CreatePartSyncDialog"), 1);
    press(219);
    EXPECT_EQ(keys->count("CreatePartSyncDialog"), 1) << "the Z report does not check";
    // Function 63 was pressed twice, first without the close mark and again at the end. Both
    // presses printed, so a skipped synchronisation does not stop the report.
    EXPECT_EQ(keys->count("TerminalSummary 0"), 2);
    // The handle was only a number set by hand with no file behind it, so it is put back before
    // the fixture is torn down.
    context.Handles.items.handle = -1;
}

// ---- The product search's cost and on-hand columns ----

class cashoffice_SearchColumns : public cashoffice_Test {
protected:
    // The users file with user 3 of supervisor level `level`, signed in as the clerk.
    void sign_in_clerk(int level) {
        fx.make_table("USER");
        reg::Jenter& jenter = context.jenter();
        // A failed ASSERT leaves only this helper, not the test that called it, so the
        // expectations after the call still run and may fail as well.
        ASSERT_GE(jenter.user_file_open(), 0);
        const int file = jenter.user_file();
        reg::BpRecord record = fx.layer.bp_alloc_record(file);
        fx.layer.bp_clear_record(file, record);
        reg::RecordView v = fx.layer.view(file, record);
        v.set_number("USER", 3);
        v.set_number("SECURITY", level, reg::kSupervisorSecuritySlot);
        ASSERT_EQ(fx.layer.bp_append(file, record), 1);
        // This is a reference to the record the sign-in keeps, so the assignment below is what
        // signs the clerk in. Only the user number is filled in; the seek finds the appended
        // record by it, and the supervisor level comes from the file.
        reg::BpRecord& current = jenter.current_user_record();
        current = fx.layer.bp_alloc_record(file);
        fx.layer.view(file, current).set_number("USER", 3);
        ASSERT_EQ(fx.layer.bp_seek(file, current), 1);
    }
    void TearDown() override {
        // Opens are counted, so one close may not be enough. The file is closed until the count is
        // 0, before the base fixture takes its own parts down.
        while (fx.jenter.open_count() > 0)
            fx.jenter.user_file_close();
        cashoffice_Test::TearDown();
    }
};

// "1" shows the column and "0" hides it for anyone. Other values, such as an empty text, "2" or
// "yes", leave the choice to the signed-in clerk: hidden with nobody signed in, shown at level 1.
TEST_F(cashoffice_SearchColumns, SetValuesDecideAndOpenOnesFollowTheClerksSupervisorLevel) {
    EXPECT_FALSE(reg::SignedInClerkSeesCost(context)) << "nobody signed in";
    EXPECT_TRUE(reg::ProductSearchColumnShown(context, "1"));
    EXPECT_FALSE(reg::ProductSearchColumnShown(context, "0"));
    EXPECT_FALSE(reg::ProductSearchColumnShown(context, ""));

    sign_in_clerk(1);
    struct Case {
        const char* value;
        bool shown;
    };
    for (const Case& c :
         {Case{"", true}, Case{"2", true}, Case{"yes", true}, Case{"0", false}, Case{"1", true}})
        EXPECT_EQ(reg::ProductSearchColumnShown(context, c.value), c.shown) << c.value;
}

// At level 0 an empty value hides the column, just as with nobody signed in, while "1" still shows
// it, since a set value comes before the clerk's level.
TEST_F(cashoffice_SearchColumns, AClerkWithoutSupervisorLevelSeesNoCostUnlessSet) {
    sign_in_clerk(0);
    EXPECT_FALSE(reg::SignedInClerkSeesCost(context));
    EXPECT_FALSE(reg::ProductSearchColumnShown(context, ""));
    EXPECT_TRUE(reg::ProductSearchColumnShown(context, "1"));
}

} // namespace
