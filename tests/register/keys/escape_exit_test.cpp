// Tests of Escape at the idle prompt, the synchronisation trigger over a recording dialog, the
// exit tasks over real ONHOLD.DAT and SALES.DAT files, and the small rules of the sign-in and
// the phone prompt that need no screen.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "keys_fixture.h"
#include "platform/time/datetime.h"
#include "register/data/record_file.h"
#include "register/devices/card_data.h"
#include "register/keys/escape_exit.h"
#include "register/keys/input_info.h"
#include "register/keys/sign_in.h"
#include "register/print/held_sales.h"
#include "shared/sale/transaction_buffer.h"

namespace {

namespace ui = platform::ui;
using keystest::KeysTest;
using keystest::RecordingKeysHost;

// A synchronisation dialog that records what it is asked and stays busy for a few polls.
class exitsync_Dialog : public reg::PartSyncDialog {
public:
    std::vector<std::string> calls;
    int prepareResult = 0;
    // How many more times PostingBusy answers true. A test that finds 0 after StartPartSync knows
    // that the caller polled until the dialog was idle.
    int busyPolls = 0;
    int salesSlot = -2;

    int Prepare(reg::RegisterContext&) override {
        calls.push_back("Prepare");
        return prepareResult;
    }
    void SetSalesSlot(int slot) override {
        salesSlot = slot;
        calls.push_back("SetSalesSlot");
    }
    int SalesSlot() const override { return salesSlot; }
    // done runs inside this call, so the caller's callback has to work before StartPartSync has
    // returned. The dialog already counts as busy by then.
    void StartPartSync(std::function<void()> done) override {
        calls.push_back("StartPartSync");
        busyPolls = 3;
        done(); // the posting ends at once: SALES.DAT is closed again
    }
    void StartLocalUpdate() override { calls.push_back("StartLocalUpdate"); }
    // The interface makes this query const, so the countdown goes through a const_cast, which is
    // defined because make_shared creates the dialog as a non-const object. After StartPartSync it
    // answers true three times and then false.
    bool PostingBusy() const override {
        if (busyPolls > 0) {
            --const_cast<exitsync_Dialog*>(this)->busyPolls;
            return true;
        }
        return false;
    }
    bool UpdatingBusy() const override { return false; }
    bool PostingTimerRunning() const override { return false; }
};

class exitsync_Host : public RecordingKeysHost {
public:
    std::shared_ptr<exitsync_Dialog> dialog = std::make_shared<exitsync_Dialog>();
    bool wired = true;
    int summarySlot = -1;

    // The same dialog is handed out each time, so its calls build up in one list until a test
    // clears it.
    std::shared_ptr<reg::PartSyncDialog> CreatePartSyncDialog(reg::RegisterContext&) override {
        calls.push_back("CreatePartSyncDialog");
        return wired ? dialog : nullptr;
    }
    void PrintTerminalSummary(reg::RegisterContext& context) override {
        calls.push_back("PrintTerminalSummary");
        // Copied during the call, so it holds the slot in force while the summary prints, whatever
        // the caller sets afterwards.
        summarySlot = context.CurrentPrinterSlot;
    }
};

class exitsync_Test : public KeysTest {
protected:
    void SetUp() override {
        KeysTest::SetUp();
        sync = std::make_shared<exitsync_Host>();
        context.KeyFunctionHost = sync;
        fx.set_store_number(shared::StoreTagField::support_network_offline, 1); // SALES.DAT here
        // Reads the stored settings into the context, so a test that changes a store or terminal
        // number later has to load them again.
        context.LoadSettingsRecords();
        // Any non-negative number passes RunPartSync's check for an open item file. No file stands
        // behind this one, and TearDown puts -1 back so that it is not taken for an open file.
        context.Handles.items.handle = 0; // the start-up has opened the item file
    }
    void TearDown() override {
        context.Handles.items.handle = -1;
        if (context.Handles.onHold.open()) context.recordFiles().recfile_close(context.Handles.onHold.handle);
        context.Handles.onHold.handle = -1;
    }
    // Reads a whole file through a slot of its own. A file that cannot be opened gives an empty
    // list, so callers check the size. recfile_first and recfile_next return 1 or more while there
    // is a record, and the loop ends on anything lower.
    std::vector<shared::TransactionBuffer> read_all(const char* file) {
        std::vector<shared::TransactionBuffer> out;
        reg::RecordFiles& files = context.recordFiles();
        const int slot = files.recfile_open(fx.term + "/" + file, 0, false, false, false);
        if (slot < 0) return out;
        std::vector<std::uint8_t> record;
        for (int r = files.recfile_first(slot, record); r >= 1; r = files.recfile_next(slot, record)) {
            out.push_back(shared::TransactionBuffer::for_reading());
            out.back().load(record, file, 0);
        }
        files.recfile_close(slot);
        return out;
    }
    std::shared_ptr<exitsync_Host> sync;
};

// The pending multiply is handled before the exit question: the result is 0, which means stay, and
// the quantity goes back to 1.0. Function 162 also cancels the multiply but keeps the quantity.
TEST_F(exitsync_Test, EscapeWithAPendingMultiplyOnlyCancelsIt) {
    context.MultiplyPending = true;
    context.MultiplyCompanion = true;
    context.Quantity = 3.0;
    context.MultiplyPrice = 2.5;
    EXPECT_EQ(reg::EscapeAtPrompt(context), 0);
    EXPECT_FALSE(context.MultiplyPending);
    EXPECT_FALSE(context.MultiplyCompanion);
    EXPECT_DOUBLE_EQ(context.Quantity, 1.0);
    EXPECT_DOUBLE_EQ(context.MultiplyPrice, 0.0);
    EXPECT_TRUE(fx.ui.calls().empty()) << "no exit question: " << fx.ui.transcript();
    EXPECT_FALSE(context.Closing);
}

TEST_F(exitsync_Test, EscapeThenCancelStaysAndSynchronisesNothing) {
    fx.ui.expect(ui::ModalResult::Cancel);
    EXPECT_EQ(reg::EscapeAtPrompt(context), 0);
    ASSERT_EQ(fx.ui.calls_of(ui::CallKind::Confirmation).size(), 1u);
    EXPECT_FALSE(context.Closing);
    EXPECT_TRUE(context.ClockEnabled);
    EXPECT_EQ(sync->count("CreatePartSyncDialog"), 0);
    // The keys typed while the question was up are dropped, as the keyboard buffer is emptied.
    EXPECT_EQ(fx.form.calls_of("DiscardTypeAhead").size(), 1u);
}

// A result of 1 means the register is leaving. The sales slot has to be handed over before the
// posting starts, and the exit does not include the local update.
TEST_F(exitsync_Test, EscapeThatLeavesPostsTheSalesAndWaits) {
    fx.ui.expect(ui::ModalResult::OK);
    EXPECT_EQ(reg::EscapeAtPrompt(context), 1);
    EXPECT_TRUE(context.Closing);
    EXPECT_EQ(sync->dialog->calls, (std::vector<std::string>{"Prepare", "SetSalesSlot", "StartPartSync"}));
    EXPECT_GE(sync->dialog->salesSlot, 0) << "SALES.DAT was opened for the posting";
    EXPECT_EQ(sync->dialog->busyPolls, 0) << "waited until the posting was idle";

    // The exit entry of the transaction-type menu leaves without the question.
    context.Closing = false;
    context.FormTag = -1;
    // No answer is queued for this call. The count of confirmations stays at the 1 from the first
    // Escape, because FormTag -1 skips the question.
    EXPECT_EQ(reg::EscapeAtPrompt(context), 1);
    EXPECT_EQ(fx.ui.calls_of(ui::CallKind::Confirmation).size(), 1u);
}

// The mode decides what follows the preparation. The value 7 matches none of the modes, so the
// dialog is prepared and nothing is started.
TEST_F(exitsync_Test, ModesStartTheirSteps) {
    struct Case {
        int mode;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {reg::sync_mode::PostSales, {"Prepare", "SetSalesSlot", "StartPartSync"}},
        {reg::sync_mode::PostAndUpdate, {"Prepare", "SetSalesSlot", "StartPartSync", "StartLocalUpdate"}},
        {reg::sync_mode::UpdateOnly, {"Prepare", "StartLocalUpdate"}},
        {7, {"Prepare"}},
    };
    for (const Case& c : cases) {
        sync->dialog->calls.clear();
        // StartPartSync leaves a count of 3 if nobody polls it down, and PostingBusy would then
        // answer true in the next case.
        sync->dialog->busyPolls = 0; // the pass of the case before has ended
        EXPECT_EQ(reg::RunPartSync(context, 1, c.mode), 0);
        EXPECT_EQ(sync->dialog->calls, c.calls) << "mode " << c.mode;
    }
    EXPECT_EQ(sync->count("CreatePartSyncDialog"), 1) << "the dialog is made once";

    // A failed preparation starts nothing.
    sync->dialog->calls.clear();
    sync->dialog->prepareResult = -1;
    reg::RunPartSync(context, 0, reg::sync_mode::PostAndUpdate);
    EXPECT_EQ(sync->dialog->calls, (std::vector<std::string>{"Prepare"}));
}

// With LIMITED set to Yes, both calls end before the dialog is even created. Closing lets the
// posting through, with the same steps as without the setting.
TEST_F(exitsync_Test, LimitedSynchronisationRunsOnlyAtTheClose) {
    fx.set_option("PARTSYNC", "LIMITED", "Yes");
    reg::RunPartSync(context, 1, reg::sync_mode::PostAndUpdate); // the automatic upload
    reg::RunPartSync(context, 1, reg::sync_mode::UpdateOnly);    // the start-up's
    EXPECT_EQ(sync->count("CreatePartSyncDialog"), 0);
    EXPECT_TRUE(sync->dialog->calls.empty());

    context.Closing = true;
    reg::RunPartSync(context, 0, reg::sync_mode::PostSales);
    EXPECT_EQ(sync->dialog->calls, (std::vector<std::string>{"Prepare", "SetSalesSlot", "StartPartSync"}));
    EXPECT_EQ(sync->dialog->busyPolls, 0) << "the close waits";
}

// There are two early ends. An item handle of -1 stops before the host is asked for a dialog; a
// host that returns none leaves PartSync null and a line in the log, and the result is still 0.
TEST_F(exitsync_Test, NothingBeforeTheItemFileOrWithoutADialog) {
    context.Handles.items.handle = -1;
    reg::RunPartSync(context, 0, reg::sync_mode::PostSales);
    EXPECT_EQ(sync->count("CreatePartSyncDialog"), 0);

    // No dialog wired: the neutral host answers none and the trigger returns at once.
    context.Handles.items.handle = 0;
    context.KeyFunctionHost = std::make_shared<RecordingKeysHost>();
    EXPECT_EQ(reg::RunPartSync(context, 0, reg::sync_mode::PostSales), 0);
    EXPECT_EQ(context.PartSync, nullptr);
    EXPECT_TRUE(logged("TPartSyncDlg not available"));
}

// Each held sale is appended to SALES.DAT as a copy with type 16 and status 7, while its record in
// ONHOLD.DAT remains.
TEST_F(exitsync_Test, ExitTasksCopyEveryHeldSaleAfterTheSummary) {
    reg::RecordFiles& files = context.recordFiles();
    const int slot = files.recfile_open(fx.term + "/ONHOLD.DAT", 1, false, true, true);
    ASSERT_GE(slot, 0);
    context.Handles.onHold.handle = slot;
    for (const char* posnum : {"000001", "000002"}) {
        shared::TransactionBuffer held = shared::TransactionBuffer::for_reading();
        held.header().set_text("posnum", posnum);
        held.header().set_integer("status", 0);
        ASSERT_EQ(files.recfile_append(slot, held.stored_record()), 0);
    }
    // Runs after both records are appended, so that the loaded positions can cover them.
    reg::LoadHeldPositions(context);

    fx.set_terminal_number(shared::TermTagField::auto_print_summary_on_exit, 1);
    context.LoadSettingsRecords();
    reg::ExitTasks(context);
    EXPECT_EQ(sync->count("PrintTerminalSummary"), 1);
    EXPECT_EQ(sync->summarySlot, 2);

    std::vector<shared::TransactionBuffer> sales = read_all("SALES.DAT");
    ASSERT_EQ(sales.size(), 2u);
    for (const shared::TransactionBuffer& sale : sales) {
        EXPECT_EQ(sale.header().integer("type"), 16);
        EXPECT_EQ(sale.header().integer("status"), 7);
    }
    EXPECT_EQ(read_all("ONHOLD.DAT").size(), 2u) << "the held sales stay";
}

// "(416)-555-1234(12   )" loses its brackets and blanks, and the extension 12 follows a colon. A
// blank extension drops the colon too, and an empty answer gives an empty code.
TEST(exitsync_Rules, PhoneAnswerCodes) {
    struct Case {
        const char* answer;
        const char* code;
    };
    const Case cases[] = {
        {"(416)-555-1234(12   )", "416-555-1234:12"},
        {"(416)-555-1234(     )", "416-555-1234"},
        {"( 16)-555-1234(     )", ""}, // the second character blank: no answer
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reg::PhoneAnswerCode(c.answer), c.code) << c.answer;
}

// A name that already ends in "#" gets just ":", while one without it gets " # :".
TEST(exitsync_Rules, SignInCaptions) {
    EXPECT_EQ(reg::SignInCaption("Cashier"), "Cashier # :");
    EXPECT_EQ(reg::SignInCaption("Clerk #"), "Clerk #:");
}

// Positions count from 0. In ";0042ABC?" the sentinel is at 0, the four characters from 1 give 42
// and the three from 5 give "ABC". A "%" does not match the ";" that is set, so the result is 0
// and no password. Mark 3 takes 543 from the end of "9876543" instead.
TEST_F(exitsync_Test, EmployeeCards) {
    using T = shared::TermTagField;
    fx.set_terminal_number(T::msr_User_Track, 2);
    fx.set_terminal_number(T::msr_User_Sentinel, ';');
    fx.set_terminal_number(T::msr_User_ID_Start, 1);
    fx.set_terminal_number(T::msr_User_ID_Length, 4);
    fx.set_terminal_number(T::msr_User_PWRD_Start, 5);
    fx.set_terminal_number(T::msr_User_PWRD_Length, 3);
    context.LoadSettingsRecords();
    struct Case {
        const char* what;
        int mark;
        const char* track2;
        int number;
        const char* password;
    };
    const Case cases[] = {
        {"configured track", 2, ";0042ABC?", 42, "ABC"},
        {"another sentinel", 2, "%0042ABC?", 0, ""},
        {"both tracks: the last three characters of track 2", 3, "9876543", 543, ""},
        {"track 1 only", 1, "", 0, ""},
    };
    for (const Case& c : cases) {
        const reg::EmployeeCard card = reg::ReadEmployeeCard(context, c.mark, "", c.track2, "");
        EXPECT_EQ(card.number, c.number) << c.what;
        EXPECT_EQ(card.password, c.password) << c.what;
    }
    // The login-card marker of the register's settings: its password is the next part.
    fx.set_option(reg::kLoginCardSection, reg::kLoginCardKey, "777");
    // The last three characters of "777" would give 777 as well, so it is the password, taken from
    // the last argument, that shows the marker was recognised.
    const reg::EmployeeCard marked = reg::ReadEmployeeCard(context, 3, "", "777", "PW1");
    EXPECT_EQ(marked.number, 777);
    EXPECT_EQ(marked.password, "PW1");
}

} // namespace
