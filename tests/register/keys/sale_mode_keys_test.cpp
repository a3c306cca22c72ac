// The sale modes, price types, shift scans and transaction types through the dispatcher, over a
// register in a temporary directory: RECEIPT_ON_OFF and its terminal file, GIFT_RECEIPT on
// finished and open sales, VOID_STATE, the shift-scan flags, GIFT_CERTIFICATE, and the void,
// return and exchange transaction types with their custom jobs and CURRENT.DAT; the terminal
// file saved by RECEIPT_ON_OFF while the terminal set-up saves it too. (The earlier
// receipt's prompts are driven in the keys_ui tests; here a prompt ends as Escape.)
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "child_process.h"
#include "keys_fixture.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "register/data/record_file.h"
#include "register/data/settings_files.h"
#include "register/keys/function_dispatch.h"
#include "register/keys/sale_mode_keys.h"
#include "register/tender/tender_features.h"
#include "shared/settings/termtag_layout.h"

namespace {

using shared::TermTagField;

class salemode_Host : public keystest::RecordingKeysHost {
public:
    // What the receipt printing saw of the receipt switch and the gift mark.
    std::vector<std::string> printStates;
    reg::RegisterContext* context = nullptr;
    // The state is noted before the call is passed on. It reads like "on gift mark 0": the receipt
    // switch, the gift flag and the print mark at that moment.
    int PrintTransaction(reg::RegisterContext& c, int mode) override {
        printStates.push_back(std::string(c.Sale.receiptOff ? "off" : "on") +
                              (c.Sale.giftReceipt ? " gift" : " plain") + " mark " +
                              std::to_string(c.PrintMark));
        return RecordingKeysHost::PrintTransaction(c, mode);
    }
    // Notes the type and the sign and answers 0 without taking an amount.
    int SpecialAmountEntry(reg::RegisterContext&, int type, bool negative) override {
        calls.push_back("SpecialAmountEntry " + std::to_string(type) + (negative ? " negative" : ""));
        return 0;
    }
    void ValidateTransaction(reg::RegisterContext&) override { calls.push_back("ValidateTransaction"); }
};

class salemode_Test : public keystest::KeysTest {
protected:
    void SetUp() override {
        KeysTest::SetUp();
        keys = std::make_shared<salemode_Host>();
        context.KeyFunctionHost = keys;
        // The context and the inherited host pointer share one object, so calls made by the keys
        // are the ones that host->count() finds.
        host = keys;
    }
    // Only the test that writes CURRENT.DAT opens this handle, hence the check.
    ~salemode_Test() override {
        if (context.Handles.current.open())
            context.recordFiles().recfile_close(context.Handles.current.handle);
    }
    // The dispatcher gets fresh variables on each press, so nothing but the context carries over
    // from one key to the next.
    void press(int f, const std::string& entry = "") {
        context.SetEntryText(entry);
        int function = f;
        int tender_flags = 0;
        int asked = 0;
        int key = 0;
        int card_position = 0;
        reg::Reg_Function_operation(context, function, tender_flags, asked, key, card_position);
    }
    // Reads the file from disk, so it shows what was saved and not what the register holds.
    std::string termtag_bytes() const { return platform::fs::read_file(fx.term + "/termtag.dat"); }
    std::shared_ptr<salemode_Host> keys;
};

// ---- RECEIPT_ON_OFF ----

TEST_F(salemode_Test, ReceiptOnOffTwiceRestoresTheTerminalFileAndOnePressSurvivesARestart) {
    // The terminal number is a bystander: saving the switch must leave it as it is, which the
    // restart below checks.
    terminal(TermTagField::terminal_num, 3);
    const std::string before = termtag_bytes();
    ASSERT_GE(before.size(), 690u);

    press(83);
    EXPECT_TRUE(context.Sale.receiptOff);
    EXPECT_EQ(fx.form.StatusPanelText(3), "OFF");
    {
        // A restart reads the flag back from termtag.dat.
        reg::RegisterSettings restarted(fx.data);
        // A separate settings object over the same data directory has nothing in memory from the
        // first, so what it reports must come from the file.
        restarted.terminal_tag();
        EXPECT_EQ(
            restarted.number(restarted.terminal_block(), shared::termtag_field(TermTagField::receipt_on_off)),
            1);
        EXPECT_EQ(
            restarted.number(restarted.terminal_block(), shared::termtag_field(TermTagField::terminal_num)),
            3);
    }

    press(83);
    EXPECT_FALSE(context.Sale.receiptOff);
    EXPECT_EQ(fx.form.StatusPanelText(3), "ON ");
    // The whole file has to match, so two presses may change neither the switch nor any other
    // byte.
    EXPECT_EQ(termtag_bytes(), before);
    EXPECT_EQ(beeps(), 0);
    EXPECT_EQ(host->count("RunKeyCustomJob 83"), 0);
}

// The terminal set-up saves the terminal record 150 times (its comments "1", "2", ...) while
// the clerk presses RECEIPT_ON_OFF 151 times: no save of either program undoes the other's.
TEST_F(salemode_Test, ReceiptOnOffKeepsTheTerminalSetUpsChangesMadeAtTheSameTime) {
    constexpr int kSaves = 150;
    terminal(TermTagField::terminal_num, 3);
    // Uses a new settings object each time and so reads the file, not this register's memory. It
    // returns the set-up's comment number and the receipt flag; a comment without digits counts as
    // 0.
    const auto saved = [&] {
        reg::RegisterSettings now(fx.data);
        now.terminal_tag();
        return std::pair(
            std::atoi(now.text(now.terminal_block(), shared::termtag_field(TermTagField::comments)).c_str()),
            now.number(now.terminal_block(), shared::termtag_field(TermTagField::receipt_on_off)));
    };
    // This register's waits for the record's lock sleep for real while the set-up runs.
    fx.clock.set_on_sleep([](int) { std::this_thread::sleep_for(std::chrono::milliseconds(1)); });
    testsupport::ChildProcess setup;
    setup.start(testsupport::helper_path("TERMINAL_SETUP"), {fx.term, std::to_string(kSaves)});
    // The set-up reports that it is ready and waits for "go", so its saves do not begin before the
    // presses are about to.
    ASSERT_EQ(setup.read_line(), "READY");
    setup.write_line("go");
    int comments = 0;
    // One press more than there are saves makes the count odd, so the switch ends at 1.
    for (int n = 1; n <= kSaves + 1; ++n) {
        press(83);
        const auto [now, off] = saved();
        // The number may stay or grow between presses but not fall; a fall would mean that this
        // register had written back an older copy of the record.
        ASSERT_GE(now, comments) << "the set-up's save went back";
        // Press 1 must leave 1 in the file, press 2 must leave 0, and so on. Another value means
        // that the set-up's save undid the press.
        ASSERT_EQ(off, n % 2) << "press " << n;
        comments = now;
    }
    EXPECT_EQ(setup.read_line(60000), "DONE");
    EXPECT_EQ(setup.wait(), 0);
    // Read once more after the set-up has ended: its last comment, 150, and the flag of the 151st
    // press must both be there.
    EXPECT_EQ(saved(), std::pair(kSaves, std::int64_t{1}));
}

TEST_F(salemode_Test, ReceiptOnOffWhoseSaveFailsIsLoggedWithoutASound) {
    // A directory with the name of the file makes the save fail. The file has to go first, since
    // the directory cannot be made while it exists. The switch still takes effect in the running
    // register.
    platform::fs::remove_file(fx.term + "/termtag.dat");
    platform::fs::make_directory(fx.term + "/termtag.dat");
    press(83);
    EXPECT_TRUE(context.Sale.receiptOff);
    EXPECT_EQ(fx.form.StatusPanelText(3), "OFF");
    EXPECT_TRUE(logged("RECEIPT_ON_OFF: the terminal settings could not be saved to termtag.dat"));
    EXPECT_EQ(beeps(), 0);
}

// ---- GIFT_RECEIPT ----

TEST_F(salemode_Test, GiftReceiptOnAFinishedSalePrintsEvenWithReceiptsOffAndLeavesThemOff) {
    // The receipt switch is lifted for the printing only: the host sees "on", while the flag is
    // off before and after. The print mark is still 0 during the printing and 1 once it is done.
    open_sale(1);
    context.Sale.receiptOff = true;
    press(57);
    ASSERT_EQ(keys->printStates.size(), 1u);
    EXPECT_EQ(keys->printStates[0], "on gift mark 0");
    EXPECT_EQ(host->count("PrintTransaction 1"), 1);
    EXPECT_TRUE(context.Sale.receiptOff);
    EXPECT_FALSE(context.Sale.giftReceipt);
    EXPECT_EQ(context.PrintMark, 1);
    EXPECT_EQ(host->count("RunKeyCustomJob 57"), 1);
}

TEST_F(salemode_Test, GiftReceiptWithoutATransactionBeeps) {
    press(57);
    EXPECT_EQ(beeps(), 2) << "the refusal: two message beeps";
    EXPECT_TRUE(keys->printStates.empty());
    EXPECT_EQ(host->count("RunKeyCustomJob 57"), 0);
}

TEST_F(salemode_Test, SingleItemGiftReceiptRecordsEachChosenLineAndLeavesTheRequest) {
    terminal(TermTagField::single_item_gift_receipt, 1);
    open_sale(3);
    context.ReceiptGrid.hasGrid = true;
    context.ReceiptGrid.lastShownLine = 2;
    for (int row = 0; row < 3; ++row) {
        context.ReceiptGrid.currentRow = row;
        press(57);
    }
    EXPECT_EQ(reg::sale_finish(context).giftReceiptLines, (std::vector<int>{1, 2, 3}));
    EXPECT_FALSE(context.Sale.giftReceipt);
    EXPECT_EQ(fx.form.StatusPanelText(3), "GIFT");
    EXPECT_TRUE(keys->printStates.empty());
    EXPECT_EQ(host->count("RunKeyCustomJob 57"), 3);
}

// Without the single-item setting the key acts on the whole sale, so no line numbers are
// collected.
TEST_F(salemode_Test, GiftReceiptOnASaleBeingRungUpTogglesTheRequest) {
    open_sale(3);
    press(57);
    EXPECT_TRUE(context.Sale.giftReceipt);
    press(57);
    EXPECT_FALSE(context.Sale.giftReceipt);
    EXPECT_TRUE(reg::sale_finish(context).giftReceiptLines.empty());
}

// ---- VOID_STATE and the shift scans ----

TEST_F(salemode_Test, VoidStateTogglesAndRunsItsJobOnlyWhenSet) {
    press(62);
    EXPECT_TRUE(context.VoidMode);
    EXPECT_EQ(host->count("RunKeyCustomJob 62"), 1);
    press(62);
    EXPECT_FALSE(context.VoidMode);
    EXPECT_EQ(fx.form.StatusPanelText(5), "");
    EXPECT_EQ(host->count("RunKeyCustomJob 62"), 1);
}

TEST_F(salemode_Test, ShiftScansSevenAndEightExcludeEachOtherWhileOneToSixCombine) {
    // These six functions set flags 1 to 6; 98 and 99 stand for the seventh and the eighth, and
    // 100 for the ninth.
    for (int f : {77, 78, 79, 95, 96, 97})
        press(f);
    EXPECT_TRUE(context.Sale.open) << "a shift scan starts a sale";
    EXPECT_EQ(context.ShiftScanFlags, (std::array<std::uint8_t, 9>{1, 1, 1, 1, 1, 1, 0, 0, 0}));
    // Set by hand to show that pressing 98 and 99 clears it. Of these two the later press wins, so
    // the eighth flag is left and the seventh is gone.
    context.ShiftScanFlags[8] = 1;
    press(98);
    press(99);
    EXPECT_EQ(context.ShiftScanFlags, (std::array<std::uint8_t, 9>{1, 1, 1, 1, 1, 1, 0, 1, 0}));
    press(98);
    EXPECT_EQ(context.ShiftScanFlags[6], 1);
    EXPECT_EQ(context.ShiftScanFlags[7], 0);
    press(100);
    EXPECT_EQ(host->count("ValidateTransaction"), 1);
    EXPECT_EQ(context.ShiftScanFlags[8], 0) << "the ninth shift scan sets no flag";
}

// ---- GIFT_CERTIFICATE ----

TEST_F(salemode_Test, GiftCertificateTakesItsAmountOnlyWithoutAnOpenSale) {
    // With a sale being rung up the key is refused with the two message beeps and asks for no
    // amount. Once the sale is closed below, the key opens one of its own.
    open_sale(3);
    press(102);
    EXPECT_EQ(beeps(), 2);
    EXPECT_EQ(host->count("SpecialAmountEntry 23"), 0);

    context.Sale.open = false;
    press(102);
    EXPECT_TRUE(context.Sale.open);
    EXPECT_EQ(host->count("SpecialAmountEntry 23"), 1);
    EXPECT_EQ(host->count("RunKeyCustomJob 102"), 1);
}

// ---- The transaction types ----

TEST_F(salemode_Test, ReturnWithTheSkipSettingOpensAtOnceAndWritesCurrentDat) {
    terminal(TermTagField::skip_refund_prompt, 1);
    reg::RecordFiles& files = context.recordFiles();
    // The handle has to be open before the key is pressed for the record to be written through it.
    context.Handles.current.handle = files.recfile_open(fx.term + "/CURRENT.DAT", 1, false, true, true);
    ASSERT_GE(context.Handles.current.handle, 0);
    // This text and the WIC mode are left over from earlier work; starting the return has to clear
    // both.
    context.OriginalReceiptNumber = "old";
    context.WicMode = true;

    press(167);
    ASSERT_TRUE(context.Sale.open);
    EXPECT_EQ(std::as_const(*context.Transaction).header().integer("type"), 26);
    EXPECT_EQ(context.OriginalReceiptNumber, "");
    EXPECT_TRUE(context.VoidMode);
    EXPECT_FALSE(context.WicMode);
    EXPECT_EQ(context.LastTransTypeFunction, 167);
    EXPECT_EQ(host->count("RunCustomJob 9012"), 1);
    EXPECT_EQ(context.Sale.selectedType, 0) << "the next sale is a plain one again";

    std::vector<std::uint8_t> record;
    ASSERT_EQ(files.recfile_first(context.Handles.current.handle, record), 1);
    const std::span<const std::uint8_t> stored = context.Transaction->stored_record();
    // A span has no comparison operator, so the stored record is copied into a vector to compare
    // it byte for byte.
    EXPECT_EQ(record, std::vector<std::uint8_t>(stored.begin(), stored.end()));
}

// What one key is expected to leave behind when its prompt is escaped. An empty job means that no
// custom job may run.
struct salemode_EscapeCase {
    const char* name;
    int function;
    bool skipSetting;
    int choice;
    int lastFunction;
    const char* job;
};

void PrintTo(const salemode_EscapeCase& c, std::ostream* os) {
    *os << c.name;
}

class salemode_EscapeTest : public salemode_Test,
                            public ::testing::WithParamInterface<salemode_EscapeCase> {};

// Without a screen the receipt prompt ends as Escape: nothing opens, only the jobs run.
TEST_P(salemode_EscapeTest, AnEscapedLookUpOpensNothing) {
    const salemode_EscapeCase& c = GetParam();
    // The flag writes 0, so in that case the prompt is expressly kept and Escape still has
    // something to end.
    if (c.skipSetting) terminal(TermTagField::skip_refund_prompt, 0);
    // Left-over texts; the exchange key is expected to empty them even though nothing opens.
    context.JobTexts = {"left", "over"};
    press(c.function);
    EXPECT_FALSE(context.Sale.open);
    EXPECT_FALSE(context.VoidMode);
    EXPECT_EQ(context.TransactionTypeChoice, c.choice);
    EXPECT_EQ(context.LastTransTypeFunction, c.lastFunction);
    int jobs = 0;
    // Counts the calls that begin with RunCustomJob, adding 1 for each match. RunKeyCustomJob does
    // not begin that way and is not counted.
    for (const std::string& call : host->calls)
        jobs += call.rfind("RunCustomJob", 0) == 0;
    if (c.job[0] == '\0') {
        EXPECT_EQ(jobs, 0);
    } else {
        EXPECT_EQ(jobs, 1);
        EXPECT_EQ(host->count(c.job), 1);
    }
    if (c.function == 168) {
        EXPECT_EQ(context.JobTexts, (std::array<std::string, 2>{"", ""}));
    }
}

// The exchange leaves the last function at 0, while the void and the return note their own number
// even when escaped.
INSTANTIATE_TEST_SUITE_P(
    Functions, salemode_EscapeTest,
    ::testing::Values(salemode_EscapeCase{"VoidRunsNothing", 166, false, 1, 166, ""},
                      salemode_EscapeCase{"ReturnRunsItsJob", 167, true, 26, 167, "RunCustomJob 9012"},
                      salemode_EscapeCase{"ExchangeRunsItsJob", 168, false, 27, 0, "RunCustomJob 9010"}),
    [](const ::testing::TestParamInfo<salemode_EscapeCase>& info) { return std::string(info.param.name); });

TEST_F(salemode_Test, ATransactionTypeNeverReplacesASaleBeingRungUp) {
    open_sale(3);
    // A real line goes into the sale first, so replacing the transaction would show as a lost
    // line. Each refusal gives two beeps, four in total.
    context.CurrentLine.clear();
    context.CurrentLine.fields().set_text("code", "ITEM");
    context.Transaction->add_line(context.CurrentLine);
    press(167);
    press(168);
    EXPECT_EQ(beeps(), 4) << "two refusals";
    EXPECT_EQ(context.Transaction->line_count(), 1);
    EXPECT_EQ(host->count("RunCustomJob 9012"), 0);
    EXPECT_EQ(host->count("RunCustomJob 9010"), 0);
}

// ---- The price types ----

TEST_F(salemode_Test, PriceTypeKeysStartASaleAndSetTheirLevel) {
    // The first key has to open the sale itself. Function 85 sets level 2 and 88 goes back to
    // level 0.
    press(85);
    EXPECT_TRUE(context.Sale.open);
    EXPECT_EQ(context.Sale.priceLevel, 2);
    press(88);
    EXPECT_EQ(context.Sale.priceLevel, 0);
    EXPECT_EQ(beeps(), 0);
}

TEST_F(salemode_Test, TheLodgeTarrLockKeepsAMembersPriceTypeWithoutASound) {
    fx.set_option("CLIENT", "NAME", "Lodge Tarr");
    fx.make_table("CUSTOMER", fx.sharedData);
    // Two customers that differ in type: M1 has type 1 and is locked, P0 has type 0 and is not.
    fx.add_row(fx.sharedData, "CUSTOMER.DBF", [](platform::data::Table& t) {
        t.FieldByName("CODE").SetAsString("M1");
        t.FieldByName("TYPE").SetAsInteger(1);
    });
    fx.add_row(fx.sharedData, "CUSTOMER.DBF", [](platform::data::Table& t) {
        t.FieldByName("CODE").SetAsString("P0");
        t.FieldByName("TYPE").SetAsInteger(0);
    });
    open_sale(3);
    // The lock needs both the loaded flag and a customer code in the header. The end of the test
    // drops only the flag, and the lock is gone for M1 as well.
    context.Sale.customerLoaded = true;
    context.Transaction->header().set_text("custcode", "M1");
    EXPECT_TRUE(reg::PriceTypeLocked(context));
    // The locked keys do nothing at all: the level stays 0, there is no beep, and the custom job
    // of 87 does not run.
    press(84);
    press(87);
    EXPECT_EQ(context.Sale.priceLevel, 0);
    EXPECT_EQ(beeps(), 0);
    EXPECT_EQ(host->count("RunKeyCustomJob 87"), 0);

    context.Transaction->header().set_text("custcode", "P0");
    EXPECT_FALSE(reg::PriceTypeLocked(context));
    context.Sale.customerLoaded = false;
    context.Transaction->header().set_text("custcode", "M1");
    EXPECT_FALSE(reg::PriceTypeLocked(context)) << "no customer attached";
}

} // namespace
