// Tests of the key input path: the order of a key's stages in the diagnostic log, the Escape
// warning of reserved serial numbers, the type-ahead characters, browsing SALES.DAT, the card
// swipe, the security check of a touch function, the membership split of the Quillan edition,
// the shift-scan reset, the sale saved to CURRENT.DAT after a key and the automatic upload of
// the next prompt. The idle prompt itself (a widget) is tested in keys_ui.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "../core/sale_item_tables.h"
#include "keys_fixture.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "register/core/client_switches.h"
#include "register/core/keyboard_mapping.h"
#include "register/core/keyboard_record.h"
#include "register/core/main_form_tables.h"
#include "register/core/sales_file.h"
#include "register/data/record_file.h"
#include "register/keys/escape_exit.h"
#include "register/keys/key_input_path.h"
#include "register/sale/online_state.h"
#include "register/keys/select_operation.h"
#include "shared/sale/transaction_buffer.h"
#include "temp_dir.h"

namespace {

namespace ui = platform::ui;
using keystest::KeysTest;
using keystest::RecordingKeysHost;
using shared::StoreTagField;
using shared::TermTagField;

// A synchronisation dialog that records what it is asked and runs a hook while it is waited for.
class keypath_Dialog : public reg::PartSyncDialog {
public:
    // Names of the calls in arrival order. Tests compare the whole vector, so an override that
    // starts recording changes their expected lists. The four const queries below record nothing,
    // which lets the key path poll as often as it likes.
    std::vector<std::string> calls;
    // How many more times PostingBusy answers true. With 1 the first poll says busy and the second
    // says idle; at 0 or below the dialog is idle at once.
    int busyPolls = 0;
    // Runs inside a busy poll, while the key path is in the middle of its wait, so a test can look
    // at or change the register at that moment. It may stay empty.
    std::function<void()> whileBusy;

    int Prepare(reg::RegisterContext&) override {
        calls.push_back("Prepare");
        return 0;
    }
    void SetSalesSlot(int) override { calls.push_back("SetSalesSlot"); }
    int SalesSlot() const override { return -1; }
    // Calls `done` before it returns, so the pass is already over for the caller and no test has
    // to pump events for it.
    void StartPartSync(std::function<void()> done) override {
        calls.push_back("StartPartSync");
        done();
    }
    void StartLocalUpdate() override { calls.push_back("StartLocalUpdate"); }
    bool PostingBusy() const override {
        if (busyPolls <= 0) return false;
        // The interface makes this query const, yet the countdown must advance. The dialog is
        // created as a non-const object, which is what makes the cast legal. Counting down before
        // the hook means that a poll made from within the hook cannot repeat without end.
        --const_cast<keypath_Dialog*>(this)->busyPolls;
        if (whileBusy) whileBusy();
        return true;
    }
    bool UpdatingBusy() const override { return false; }
    bool PostingTimerRunning() const override { return false; }
};

// Adds to the recording host the answers the key path asks for: reserved serial numbers, a swiped
// card, membership data and stages that fail on demand. Set the fields before the key is sent.
class keypath_Host : public RecordingKeysHost {
public:
    int reserved = 0;
    bool swiped = false;
    reg::SwipedCard card;
    int membershipKind = 0;
    double members = 0.0;
    std::vector<double> enteredQuantities;
    std::vector<std::string> enteredCodes;
    // One dialog for the whole test: CreatePartSyncDialog hands out this same object each time, so
    // a test can prepare it before the key path asks for it and read its calls afterwards.
    std::shared_ptr<keypath_Dialog> dialog = std::make_shared<keypath_Dialog>();

    int ReservedSerialCount(reg::RegisterContext&) override { return reserved; }
    void MoveReceiptSelection(reg::RegisterContext&, int rows) override {
        calls.push_back("MoveReceiptSelection " + std::to_string(rows));
    }
    bool ReadSwipedCard(reg::RegisterContext&, reg::SwipedCard& read) override {
        // The card is copied out even when `swiped` is false; only the return value says whether
        // there was a swipe.
        read = card;
        return swiped;
    }
    int MembershipItemKind(reg::RegisterContext&, std::string_view) override { return membershipKind; }
    double MembershipQuantity(reg::RegisterContext&, int) override { return members; }
    void ShiftScanPriceLevel(reg::RegisterContext&) override { calls.push_back("ShiftScanPriceLevel"); }
    bool jobFails = false;
    bool itemInputFails = false;
    int RunKeyCustomJob(reg::RegisterContext& context, int f) override {
        // Thrown before the base class records anything, so a failed job leaves no
        // "RunKeyCustomJob" entry in `calls`.
        if (jobFails) throw std::runtime_error("job failed");
        return RecordingKeysHost::RunKeyCustomJob(context, f);
    }
    // Stands in for the item input at the end of the key path. It notes code, quantity and the two
    // quantity flags as they are at the moment of the call, because a later look at the context
    // could find them already reset. "quantity flags 10" reads as entered: yes, from a touch key:
    // no.
    int InputDetail(reg::RegisterContext& context, std::string& code, const std::string&,
                    const reg::ItemInputOptions& options) override {
        if (itemInputFails) throw std::runtime_error("item input failed");
        enteredCodes.push_back(code);
        enteredQuantities.push_back(options.quantity);
        // The item input reads the key path's quantity flags.
        calls.push_back(std::string("quantity flags ") +
                        (context.Sale.itemInput.quantityEntered ? "1" : "0") +
                        (context.Sale.itemInput.quantityFromTouchKey ? "1" : "0"));
        return 0;
    }
    std::shared_ptr<reg::PartSyncDialog> CreatePartSyncDialog(reg::RegisterContext&) override {
        calls.push_back("CreatePartSyncDialog");
        return dialog;
    }
};

class keypath_Test : public KeysTest {
protected:
    void SetUp() override {
        KeysTest::SetUp();
        // The base set-up has installed its own recorder in `host`. This one takes its place, so
        // tests here must read `keys`; `host` no longer receives the calls.
        keys = std::make_shared<keypath_Host>();
        context.KeyFunctionHost = keys;
        context.Cashier = 5;
        // A register whose sales can start: its terminal directory and totals.
        const std::string terminal_dir = fx.root + "/T1";
        testsupport::make_dirs(terminal_dir);
        // The directory has to exist and stand in the store record before the settings are loaded
        // again, since the context works from the loaded records. Opening the totals afterwards
        // proves that the set-up took effect.
        fx.set_store_text(StoreTagField::TerminalDirs, terminal_dir);
        context.LoadSettingsRecords();
        ASSERT_NE(fx.totals.open_totals(0), nullptr);
    }
    void TearDown() override {
        // Some tests set this handle to 0 without opening a file, so it is only put back to -1 and
        // never closed. The handle of CURRENT.DAT is a real one and is closed before it is
        // forgotten.
        context.Handles.items.handle = -1;
        if (context.Handles.current.open())
            context.recordFiles().recfile_close(context.Handles.current.handle);
        context.Handles.current.handle = -1;
        context.SaleTables.reset();
    }
    // Whether `texts` appear in the log after the set-up in this order (others may lie between).
    bool logged_in_order(const std::vector<std::string>& texts) const {
        const std::vector<std::string> lines = new_log_lines();
        auto at = lines.begin();
        for (const std::string& text : texts) {
            // Compares whole lines and goes on behind the last match. A text named twice therefore
            // has to be logged twice, and {"a", "b"} fails on a log that holds only "b", "a".
            at = std::find(at, lines.end(), text);
            if (at == lines.end()) return false;
            ++at;
        }
        return true;
    }
    // Looks for a part of a line, where logged_in_order needs the full line. Use it to show that
    // something is absent whatever surrounds it.
    bool log_mentions(const std::string& text) const {
        for (const std::string& line : new_log_lines())
            if (line.find(text) != std::string::npos) return true;
        return false;
    }
    // Matches the dispatcher's line up to the bracket, so it holds for any function. In the full
    // line the first number is the function and the fourth the key code: a touch on function 34
    // gives (34, 0, 0, 0, 0), the Enter key (0, 0, 0, 13, 0).
    bool function_ran() const { return log_mentions("Reg_Function_operation("); }

    std::shared_ptr<keypath_Host> keys;
};

// Fixes the order of the stages for a plain Enter: the dispatcher comes first and finds no
// function for the key, then the return-key operation enters the item, and last the next prompt is
// prepared. The entry text must survive until the item input has read it and be empty at the end.
TEST_F(keypath_Test, EnterRunsTheDispatcherThenTheReturnKeyOperationInOrder) {
    context.SetEntryText("123");
    reg::Handle_KeyPress(context, 13);
    EXPECT_TRUE(logged_in_order({"Handle_KeyPress() calls _Handle_KeyPress begin", "Call KillTermKey()",
                                 "Reg_Function_operation(0, 0, 0, 13, 0)", "begin return key op",
                                 "end return key op", "20", "select_operation_conintue()",
                                 "Handle_KeyPress() calls _Handle_KeyPress done"}))
        << testing::PrintToString(new_log_lines());
    EXPECT_EQ(keys->enteredCodes, std::vector<std::string>{"123"});
    EXPECT_EQ(context.LastKey, 13);
    EXPECT_EQ(context.RepeatCodeText, "123") << "the entry line is kept for REPEAT";
    EXPECT_EQ(context.EntryText(), "");
    EXPECT_EQ(context.InputGate, reg::RegisterContext::InputGateState::Open);
    // A copy, so that both searches and their end iterators belong to the same vector.
    const auto calls = fx.form.calls;
    EXPECT_NE(std::find(calls.begin(), calls.end(), "StopScaleTimer"), calls.end());
    EXPECT_NE(std::find(calls.begin(), calls.end(), "SetClearScreenTimer 0"), calls.end());
}

TEST_F(keypath_Test, EscapeWithReservedSerialNumbersOnlyWarns) {
    keys->reserved = 1;
    reg::Handle_KeyPress(context, 27);
    const auto warnings = fx.ui.calls_of(ui::CallKind::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].text, "Before Exit...\r\rPlease void all serialized items or void transaction");
    // Counts every dialog call, not only warnings, so an exit question that followed the warning
    // would fail here.
    EXPECT_EQ(fx.ui.calls().size(), 1u) << fx.ui.transcript();
    // The warning comes before the first stage is logged and the key stops there: no log line, no
    // call to the form, and the input gate is still open for the next key.
    EXPECT_TRUE(new_log_lines().empty());
    EXPECT_FALSE(context.Closing);
    EXPECT_EQ(context.InputGate, reg::RegisterContext::InputGateState::Open);
    EXPECT_TRUE(fx.form.calls.empty());
}

TEST_F(keypath_Test, EscapeWithoutReservedSerialNumbersAsksTheExitQuestion) {
    // The answer is queued before the key is sent, because the question is asked and answered
    // inside Handle_KeyPress.
    fx.ui.expect(ui::ModalResult::Cancel);
    reg::Handle_KeyPress(context, 27);
    EXPECT_EQ(fx.ui.calls_of(ui::CallKind::Confirmation).size(), 1u);
    EXPECT_TRUE(fx.ui.calls_of(ui::CallKind::Warning).empty());
    EXPECT_FALSE(context.Closing);
}

// An exception in one stage must not end the key. Each stage catches its own and logs it with its
// own mark, "m" for the dispatcher and "m-1" for the return-key operation, and the stages after it
// still run.
TEST_F(keypath_Test, AFailingStageIsLoggedAndTheKeyGoesOn) {
    // The dispatcher's stage: MULTIPLY's custom job fails.
    keys->jobFails = true;
    context.SetEntryText("3");
    // Asks the keyboard mapping for the code of function 1, so the test does not depend on which
    // key carries it.
    reg::Handle_KeyPress(context, reg::KeyCodeForFunction(context, 1));
    EXPECT_TRUE(
        logged_in_order({"_Handle_Key_Press Except m: job failed", "20", "select_operation_conintue()",
                         "Handle_KeyPress() calls _Handle_KeyPress done"}))
        << testing::PrintToString(new_log_lines());
    // The return-key operation's stage.
    keys->jobFails = false;
    keys->itemInputFails = true;
    context.SetEntryText("123");
    reg::Handle_KeyPress(context, 13);
    // The log still holds the lines of the first key. Only this key can log the "m-1" text, so the
    // lines searched for behind it belong to this key too.
    EXPECT_TRUE(logged_in_order({"begin return key op", "_Handle_Key_Press Except m-1: item input failed",
                                 "end return key op", "20", "Handle_KeyPress() calls _Handle_KeyPress done"}))
        << testing::PrintToString(new_log_lines());
    EXPECT_EQ(context.InputGate, reg::RegisterContext::InputGateState::Open);
}

// One character typed at the form and whether the type-ahead text takes it.
struct keypath_CharCase {
    const char* name;
    char key;
    bool swallowed;
};

// Found by GoogleTest through the argument's namespace; a failure then shows the case's name and
// not the bytes of the struct.
void PrintTo(const keypath_CharCase& c, std::ostream* os) {
    *os << c.name;
}

class keypath_CharTest : public keypath_Test, public testing::WithParamInterface<keypath_CharCase> {};

TEST_P(keypath_CharTest, PrintableCharactersGoToTheTypeAheadText) {
    const keypath_CharCase& c = GetParam();
    // Starts with one character already waiting, so that appending can be told from replacing: '7'
    // has to give "17".
    context.TypeAhead = "1";
    char key = c.key;
    reg::FormBufferedKeyPress(context, key);
    // The key is passed by reference, and a character that is taken comes back as '\0', which
    // leaves nothing for the control that would get it next. A refused one comes back unchanged.
    EXPECT_EQ(key, c.swallowed ? '\0' : c.key);
    EXPECT_EQ(context.TypeAhead, c.swallowed ? std::string("1") + c.key : "1");
}

// Blank and 'z' are taken at the two ends of the range. '{' directly follows 'z' in ASCII and is
// refused, as are the control characters, which keep their meaning as keys.
INSTANTIATE_TEST_SUITE_P(
    Chars, keypath_CharTest,
    testing::Values(keypath_CharCase{"Blank", ' ', true}, keypath_CharCase{"Digit", '7', true},
                    keypath_CharCase{"LowerZ", 'z', true}, keypath_CharCase{"Brace", '{', false},
                    keypath_CharCase{"CarriageReturn", '\r', false},
                    keypath_CharCase{"Backspace", '\b', false}),
    [](const testing::TestParamInfo<keypath_CharCase>& info) { return info.param.name; });

TEST_F(keypath_Test, ACharacterTypedWhileTheKeyWaitsIsSwallowedAndDropped) {
    // The synchronisation dialog is busy when the key arrives: the form takes characters
    // into the type-ahead text meanwhile, and none of them reaches the prompt.
    context.PartSync = keys->dialog;
    // One busy answer, so the hook runs once and the wait then ends.
    keys->dialog->busyPolls = 1;
    char typed = '5';
    reg::RegisterContext::InputGateState gate{};
    keys->dialog->whileBusy = [&] {
        // The gate is read inside the wait because it is Open again by the time Handle_KeyPress
        // returns.
        gate = context.InputGate;
        reg::FormBufferedKeyPress(context, typed);
    };
    context.SetEntryText("123");
    reg::Handle_KeyPress(context, 13);
    EXPECT_EQ(gate, reg::RegisterContext::InputGateState::Buffering);
    EXPECT_EQ(typed, '\0');
    // The '5' was taken from the form but is thrown away before the key ends. Were it kept, it
    // would turn up in the next entry.
    EXPECT_EQ(context.TypeAhead, "");
    EXPECT_EQ(keys->enteredCodes, std::vector<std::string>{"123"});
}

// ---- Browsing ----

class keypath_BrowseTest : public keypath_Test {
protected:
    void SetUp() override {
        keypath_Test::SetUp();
        fx.set_store_number(StoreTagField::support_network_offline, 1); // SALES.DAT here
        context.LoadSettingsRecords();
        // Three sales in file order. Index i in `positions` belongs to number 1001 + i, and show()
        // relies on that.
        for (const char* number : {"1001", "1002", "1003"})
            positions.push_back(append_sale(number));
    }
    // Writes one finished sale to SALES.DAT and returns where it lies. The form refers to the
    // local `position`, which add_sales_dat fills in, so it must be read after the call.
    std::int64_t append_sale(const char* number) {
        shared::TransactionBuffer sale(10);
        sale.new_transaction();
        sale.header().set_text("posnum", number);
        sale.header().set_integer("status", 1);
        int slot = -1;
        std::int64_t position = 0;
        reg::SalesFileForm form{.files = context.recordFiles(),
                                .settings = context.settings(),
                                .backup_posnum_text = {},
                                .backup_posnum = 0,
                                .log = {},
                                .report_file_error = {},
                                .browse_position = position,
                                .sales_slot = slot};
        EXPECT_EQ(reg::add_sales_dat(form, sale), 0);
        return position;
    }
    // Puts the register in the state of having browsed to a sale, without sending a key. Only the
    // position and the number are set; show(2) gives the position of the third sale and the number
    // "1003".
    void show(int index) {
        context.BrowsePosition = positions[static_cast<std::size_t>(index)];
        context.Transaction->new_transaction();
        context.Transaction->header().set_text("posnum", std::to_string(1001 + index));
    }
    // Reads through a const view of the buffer, so looking at the sale cannot change it, and trims
    // the field so that it compares with a plain number.
    std::string shown() const {
        return platform::trim(std::as_const(*context.Transaction).header().text("posnum"));
    }

    std::vector<std::int64_t> positions;
};

TEST_F(keypath_BrowseTest, BackOnTheFirstSaleBeepsAndLeavesTheShownSale) {
    show(0);
    // Key 328 browses back and 336 forward. The path is called directly with function 0, so the
    // gate and the logging of Handle_KeyPress take no part.
    reg::RunKeyPath(context, 328, 0);
    EXPECT_EQ(beeps(), 2) << "one refusal sound";
    EXPECT_EQ(shown(), "1001");
    EXPECT_EQ(context.BrowsePosition, positions[0]);
    EXPECT_TRUE(context.BrowseFlag);
    // The receipt selection moves up by one row even though the browse itself was refused; the two
    // effects of the key are independent.
    EXPECT_EQ(keys->count("MoveReceiptSelection -1"), 1);
    EXPECT_FALSE(function_ran());
}

TEST_F(keypath_BrowseTest, BackShowsTheSaleBefore) {
    show(2);
    reg::RunKeyPath(context, 328, 0);
    EXPECT_EQ(beeps(), 0);
    EXPECT_EQ(shown(), "1002");
    EXPECT_EQ(context.BrowsePosition, positions[1]);
    EXPECT_TRUE(logged_in_order({"MenuPtr m", "MenuPtr n"}));
}

TEST_F(keypath_BrowseTest, ForwardOnTheLastSaleBeepsAndShowsItAgain) {
    show(2);
    // Overwrites the number in the buffer so that a sale merely left standing would show "other".
    // Getting "1003" back proves that the record was read from the file again.
    context.Transaction->header().set_text("posnum", "other");
    reg::RunKeyPath(context, 336, 0);
    EXPECT_EQ(beeps(), 2) << "one refusal sound";
    EXPECT_EQ(shown(), "1003");
    EXPECT_EQ(context.BrowsePosition, positions[2]);
}

TEST_F(keypath_BrowseTest, ForwardShowsTheNextSaleOrTheFirstWhenNoneIsShown) {
    show(0);
    reg::RunKeyPath(context, 336, 0);
    EXPECT_EQ(shown(), "1002");
    EXPECT_EQ(context.BrowsePosition, positions[1]);
    // Position 0 stands for no sale shown, and forward then starts at the first record. The beep
    // count below covers both keys, so neither of them was refused.
    context.BrowsePosition = 0;
    reg::RunKeyPath(context, 336, 0);
    EXPECT_EQ(shown(), "1001");
    EXPECT_EQ(beeps(), 0);
}

TEST_F(keypath_BrowseTest, WithASaleInProgressOnlyTheReceiptSelectionMoves) {
    show(1);
    // Replaces the buffer that show() filled, but leaves the browse position alone. The open sale
    // must not be overwritten by a record from SALES.DAT, so both the number and the position have
    // to stay as they are.
    open_sale(3);
    context.Transaction->header().set_text("posnum", "open");
    reg::RunKeyPath(context, 328, 0);
    EXPECT_EQ(shown(), "open");
    EXPECT_EQ(context.BrowsePosition, positions[1]);
    EXPECT_EQ(keys->count("MoveReceiptSelection -1"), 1);
}

TEST_F(keypath_BrowseTest, TheStoreCloseMarkerPostsTheSalesBeforeABrowseKey) {
    const std::string terminal_dir = fx.root + "/T1";
    testsupport::make_dirs(terminal_dir);
    fx.set_store_text(StoreTagField::TerminalDirs, terminal_dir);
    context.LoadSettingsRecords();
    context.Handles.items.handle = 0; // the start-up has opened the item file
    show(1);
    for (const int key : {328, 336}) {
        // Cleared for each key, so that a synchronisation started by the first key cannot be
        // counted for the second.
        keys->dialog->calls.clear();
        reg::RunKeyPath(context, key, 0);
        EXPECT_TRUE(keys->dialog->calls.empty()) << "no marker yet, key " << key;
    }
    // Written only after the first loop, so the same two keys are seen without and with the
    // marker. It is written once, yet both keys post: the first posting does not use it up for the
    // second.
    platform::fs::write_file(terminal_dir + "/QVMCLOSE.DAT", "");
    for (const int key : {328, 336}) {
        keys->dialog->calls.clear();
        reg::RunKeyPath(context, key, 0);
        EXPECT_EQ(keys->dialog->calls, (std::vector<std::string>{"Prepare", "SetSalesSlot", "StartPartSync"}))
            << "key " << key;
    }
    context.OfflineFlag = 1; // working offline: no synchronisation
    keys->dialog->calls.clear();
    reg::RunKeyPath(context, 328, 0);
    EXPECT_TRUE(keys->dialog->calls.empty());
}

// ---- Card swipe ----

struct keypath_CardCase {
    const char* name;
    // Goes into track2Kind and decides how the text is read: kinds 0, 1 and 3 give a repeat code,
    // kind 2 is compared with the tenders, and kind 5 gives neither.
    int kind;
    const char* track2;
    bool leadZeros;
    char tenderCharacter; // of tender 3
    // Expected results from here on. A case fills either the repeat code or the card number, or
    // neither when nothing matches.
    const char* repeatCode;
    const char* cardNumber;
    const char* logged; // the dispatcher's log line, empty when no function runs
};

void PrintTo(const keypath_CardCase& c, std::ostream* os) {
    *os << c.name;
}

class keypath_CardTest : public keypath_Test, public testing::WithParamInterface<keypath_CardCase> {};

TEST_P(keypath_CardTest, TheSwipeBecomesARepeatCodeOrATenderFunction) {
    const keypath_CardCase& c = GetParam();
    if (c.leadZeros) {
        fx.set_store_number(StoreTagField::customer_lead_zeros, 1);
        context.LoadSettingsRecords();
    }
    context.Tenders.count = 3;
    // The tender arrays count from 0, so index 2 is tender 3, the number that ends the expected
    // dispatcher line.
    context.Tenders.cardPrefix[2] = c.tenderCharacter;
    keys->swiped = true;
    keys->card.track2 = true;
    keys->card.track2Kind = c.kind;
    keys->card.track2Text = c.track2;
    keys->card.track2Expiry = c.kind == 2 ? "2512" : "";
    // 16385 is the key code under which a swipe arrives; the dispatcher's line repeats it as its
    // fourth number.
    reg::Handle_KeyPress(context, 16385);
    EXPECT_EQ(context.RepeatCodeText, c.repeatCode);
    EXPECT_EQ(context.Sale.tender.cardNumber, c.cardNumber);
    if (*c.logged) {
        EXPECT_TRUE(logged_in_order({c.logged}));
        EXPECT_EQ(context.Sale.tender.expiry, "2512");
    } else {
        EXPECT_FALSE(function_ran());
    }
    // The card number is never logged.
    if (*c.cardNumber) {
        // Skipped for cases without a number, because an empty text is found in every line and the
        // check would fail for no reason.
        EXPECT_FALSE(log_mentions(c.cardNumber));
    }
}

// Kind 0 turns ";901=123456789?" into "123456789", the part between '=' and '?'. Kind 1 turns
// "0012030" into "123": without the setting the zeros inside and at the end go as well as the
// leading ones. Kind 2 keeps what stands before '=' and compares its first character with the
// tenders: '4' finds tender 3, '5' finds none and leaves the card number empty.
INSTANTIATE_TEST_SUITE_P(
    Cards, keypath_CardTest,
    testing::Values(keypath_CardCase{"Kind0Prefix901", 0, ";901=123456789?", false, '4', "123456789", "", ""},
                    keypath_CardCase{"Kind3WholeText", 3, ";5551234=99?", false, '4', "5551234=99", "", ""},
                    keypath_CardCase{"Kind1LosesZeros", 1, ";0012030?", false, '4', "123", "", ""},
                    keypath_CardCase{"Kind1KeepsLeadZeros", 1, ";0012030?", true, '4', "0012030", "", ""},
                    keypath_CardCase{"Kind2MatchesTender3", 2, "4111111111111111=2512", false, '4', "",
                                     "4111111111111111", "Reg_Function_operation(12, 2, 0, 16385, 3)"},
                    keypath_CardCase{"Kind2MatchesNoTender", 2, "5111111111111111=2512", false, '4', "", "",
                                     ""},
                    keypath_CardCase{"OtherKindGivesNothing", 5, ";1234?", false, '4', "", "", ""}),
    [](const testing::TestParamInfo<keypath_CardCase>& info) { return info.param.name; });

TEST_F(keypath_Test, TrackOneOfKind3IsMatchedWithTheTenders) {
    context.Tenders.count = 2;
    // Only tender 2 accepts a '5'. The text begins with the letter 'B', so a match shows that the
    // letter is dropped before the first digit is compared.
    context.Tenders.cardPrefix[1] = '5';
    keys->swiped = true;
    keys->card.track1 = true;
    keys->card.track1Kind = 3;
    keys->card.track1Text = "B5411000011112222";
    keys->card.track1Expiry = "270199";
    std::string text;
    // Starts at a value the match does not return, so the 1 expected below must have been written
    // by the call.
    int flags = -1;
    // Tender 0 asks for a search through all tenders, and the result is the number of the one that
    // matched. The expiry keeps its first four characters: "270199" becomes "2701".
    EXPECT_EQ(reg::MatchCardToTender(context, 0, text, &flags), 2);
    EXPECT_EQ(flags, 1);
    EXPECT_EQ(context.Sale.tender.cardNumber, "5411000011112222");
    EXPECT_EQ(context.Sale.tender.expiry, "2701");
    EXPECT_EQ(reg::MatchCardToTender(context, 1, text), 0) << "only tender 1 is compared";
    // A failed match also clears the number left by the successful one before it, so a card cannot
    // stay behind for a later tender.
    EXPECT_EQ(context.Sale.tender.cardNumber, "");
    fx.set_terminal_number(TermTagField::MagStripeRejectTrack1, 1);
    context.LoadSettingsRecords();
    EXPECT_EQ(reg::MatchCardToTender(context, 0, text), 0) << "track 1 alone is rejected";
}

// ---- The security check ----

TEST_F(keypath_Test, ATouchFunctionIsCheckedByItsFunctionNumber) {
    // Key 0 checked by its code would always be refused; by the function number REFUND,
    // which needs no level, runs.
    reg::RunKeyPath(context, 0, 34);
    EXPECT_TRUE(context.RefundMode);
    EXPECT_TRUE(logged_in_order({"Reg_Function_operation(34, 0, 0, 0, 0)"}));
}

TEST_F(keypath_Test, ARefusedCheckGoesBackToThePromptWithoutTheFunction) {
    // REFUND needs level 5; nobody approves.
    std::vector<std::uint8_t> layout(reg::kKeyboardFileBytes, 0);
    // The only byte set in the layout, so function 34 is the one that asks for a level.
    layout[reg::KeyboardRecord::FunctionLevelPos(34)] = 5;
    const std::string path = fx.root + "/keybdtag.dat";
    platform::fs::write_file(path, std::string(layout.begin(), layout.end()));
    ASSERT_EQ(context.KeyboardLayout.Load(path), 0);
    // The user file and the key data file are missing: no sign-in, no override job.
    fx.ui.expect(ui::ModalResult::Cancel);
    // Two answers are queued because two missing files each lead to a question. They must be there
    // before the key runs, since the whole check takes place inside it.
    fx.ui.expect(ui::ModalResult::Cancel);
    reg::RunKeyPath(context, 0, 34);
    EXPECT_FALSE(context.RefundMode);
    EXPECT_FALSE(function_ran());
    EXPECT_EQ(context.KeySecurityResult, -1);
    // The refusal skips the function but not the last stage, so the register is ready for the next
    // key.
    EXPECT_TRUE(logged_in_order({"select_operation_conintue()"}));
    const auto captions = fx.form.calls_of("SetEntryPromptCaption");
    EXPECT_NE(std::find(captions.begin(), captions.end(), "SetEntryPromptCaption \" :\""), captions.end())
        << "the supervisor was asked for";
}

// ---- The membership split of the Quillan edition ----

struct keypath_MemberCase {
    const char* name;
    bool quillan;
    // Stored with the customer; it sets the allowance, 4 for type 2 and 1 for type 1.
    int memberType;
    // The host's answer for the membership quantity, which is counted against the allowance.
    double members;
    double quantity;
    // The quantities expected at the item input, one for each call and in this order.
    std::vector<double> lines;
};

void PrintTo(const keypath_MemberCase& c, std::ostream* os) {
    *os << c.name;
}

class keypath_MemberTest : public keypath_Test, public testing::WithParamInterface<keypath_MemberCase> {};

TEST_P(keypath_MemberTest, AMembershipItemIsSplitByTheCustomersAllowance) {
    const keypath_MemberCase& c = GetParam();
    if (c.quillan) context.Client = reg::ClientEdition("quillan");
    saleitems::make_customers(fx, {"membertype numeric(2,0)", "shiftscan numeric(2,0)"});
    saleitems::add_customer(fx, [&](platform::data::Table& t) {
        t.FieldByName("code").SetAsString("C1");
        t.FieldByName("membertype").SetAsInteger(c.memberType);
    });
    // Leaves the customer table standing on C1, and customerLoaded then tells the sale that this
    // record is its customer. The member type is taken from there, so both steps have to come
    // before the key.
    ASSERT_TRUE(reg::main_form_tables(context).Customers.FindKey("C1"));
    context.Sale.customerLoaded = true;
    keys->membershipKind = 9;
    keys->members = c.members;
    open_sale(3);
    context.SetEntryText("M100");
    context.Quantity = c.quantity;
    // Makes the quantity count as entered with the multiply key, which is what the expected flags
    // "10" stand for.
    context.MultiplyPending = true;
    reg::RunKeyPath(context, 13, 0);
    EXPECT_EQ(keys->enteredQuantities, c.lines);
    EXPECT_EQ(keys->enteredCodes, std::vector<std::string>(c.lines.size(), "M100"));
    // As many matching entries as lines: each part of a split must still carry the flags, not just
    // the first one.
    EXPECT_EQ(keys->count("quantity flags 10"), static_cast<int>(c.lines.size()))
        << "the quantity came from the multiply key";
}

// Type 2 allows 4. With none counted, a quantity of 3 becomes 1 + 1 + 1; with 1 counted there is
// room for 3, which gives the same; with 4 counted there is no room and the 3 stay on one line.
// Type 1 allows 1, so 3 becomes 1 + 2.
INSTANTIATE_TEST_SUITE_P(
    Members, keypath_MemberTest,
    testing::Values(keypath_MemberCase{"Type2ThreeSingles", true, 2, 0.0, 3.0, {1.0, 1.0, 1.0}},
                    keypath_MemberCase{"Type1OneSingleAndTheRest", true, 1, 0.0, 3.0, {1.0, 2.0}},
                    keypath_MemberCase{"AllowanceReachedRunsOnce", true, 2, 4.0, 3.0, {3.0}},
                    keypath_MemberCase{"Type2WithOneMemberSplitsThree", true, 2, 1.0, 3.0, {1.0, 1.0, 1.0}},
                    keypath_MemberCase{"OtherEditionsRunOnce", false, 2, 0.0, 3.0, {3.0}}),
    [](const testing::TestParamInfo<keypath_MemberCase>& info) { return info.param.name; });

// The number of single lines is the smaller of the quantity and the room left: for 6 with an
// allowance of 4 and 1 counted that is min(6, 4 - 1) = 3. The result -1 means no split, as for a
// quantity of 1, a negative quantity (a return) or an allowance of 0.
TEST(keypath_Membership, SingleLinesFollowTheRule) {
    EXPECT_EQ(reg::MembershipAllowance(2), 4);
    EXPECT_EQ(reg::MembershipAllowance(1), 1);
    EXPECT_EQ(reg::MembershipAllowance(3), 0);
    EXPECT_EQ(reg::MembershipSingleLines(3.0, 4, 0.0), 3);
    EXPECT_EQ(reg::MembershipSingleLines(6.0, 4, 1.0), 3) << "up to the allowance";
    EXPECT_EQ(reg::MembershipSingleLines(1.0, 4, 0.0), -1);
    EXPECT_EQ(reg::MembershipSingleLines(-2.0, 4, 0.0), -1);
    EXPECT_EQ(reg::MembershipSingleLines(3.0, 0, 0.0), -1);
}

// ---- Shift-scan flags ----

TEST_F(keypath_Test, ShiftScanFlagsAreClearedExceptTheFunctionsAndTheCustomers) {
    saleitems::make_customers(fx, {"membertype numeric(2,0)", "shiftscan numeric(2,0)"});
    saleitems::add_customer(fx, [&](platform::data::Table& t) {
        t.FieldByName("code").SetAsString("C1");
        t.FieldByName("shiftscan").SetAsInteger(4);
    });
    ASSERT_TRUE(reg::main_form_tables(context).Customers.FindKey("C1"));
    context.Sale.customerLoaded = true;
    // All nine flags start set, so that each 0 in the expected array is the work of the reset.
    context.ShiftScanFlags.fill(1);
    reg::ResetShiftScanFlags(context, 78);
    // Of the first six flags two survive, one for function 78 and one for the customer's value 4.
    // The last three are outside this reset and keep their 1; ClearShiftScanFlags below clears all
    // nine.
    EXPECT_EQ(context.ShiftScanFlags, (std::array<std::uint8_t, 9>{0, 1, 0, 1, 0, 0, 1, 1, 1}));
    EXPECT_EQ(keys->count("ShiftScanPriceLevel"), 1);
    reg::ClearShiftScanFlags(context);
    EXPECT_EQ(context.ShiftScanFlags, (std::array<std::uint8_t, 9>{}));
}

// ---- The sale saved after a key ----

TEST_F(keypath_Test, AfterAKeyCurrentDatHoldsExactlyTheOpenSale) {
    const std::string path = fx.term + "/CURRENT.DAT";
    reg::RecordFiles& files = context.recordFiles();
    context.Handles.current.handle = files.recfile_open(path, 1, false, true, true);
    ASSERT_GE(context.Handles.current.handle, 0);
    // An old sale (two records) is in the file.
    shared::TransactionBuffer old(10);
    old.new_transaction();
    // Two records, so the file is longer than the new sale needs. A save that only overwrote the
    // first record would leave the second one behind and fail the size check.
    ASSERT_EQ(files.recfile_append(context.Handles.current.handle, old.stored_record()), 0);
    ASSERT_EQ(files.recfile_append(context.Handles.current.handle, old.stored_record()), 0);

    open_sale(3);
    context.Transaction->header().set_text("posnum", "4711");
    shared::SaleLine line;
    line.fields().set_text("code", "ABC");
    context.Transaction->add_line(line);
    reg::RunKeyPath(context, 0, 34); // REFUND

    std::vector<std::vector<std::uint8_t>> records;
    std::vector<std::uint8_t> record;
    const int slot = context.Handles.current.handle;
    // Both calls return 1 as long as they deliver a record, so the loop ends at the end of the
    // file and also on an error.
    for (int r = files.recfile_first(slot, record); r == 1; r = files.recfile_next(slot, record))
        records.push_back(record);
    ASSERT_EQ(records.size(), 1u);
    const std::span<const std::uint8_t> stored = context.Transaction->stored_record();
    // Compares the bytes with the buffer as it is after the key. REFUND may change the sale, and
    // the file must hold the state after that change.
    EXPECT_EQ(records[0], std::vector<std::uint8_t>(stored.begin(), stored.end()));
}

// ---- The automatic upload of the next prompt ----

TEST_F(keypath_Test, EverySaleIsPostedAtTheNextPromptAndFromTheAutoUploadCountOnItsFeedIsTaken) {
    fx.set_store_number(StoreTagField::support_network_offline, 1);
    fx.set_terminal_number(TermTagField::auto_upload_count, 10);
    context.LoadSettingsRecords();
    context.Handles.items.handle = 0; // the start-up has opened the item file
    // One below the limit of 10, the limit itself and one above it. At 9 the sale is only posted;
    // from 10 on StartLocalUpdate follows the posting, so the limit counts as reached when it is
    // equalled.
    for (const int logged : {9, 10, 11}) {
        keys->dialog->calls.clear();
        context.SalesSinceUpload = logged;
        // Set anew on every turn, because it is what tells the prompt that a sale has just ended;
        // the last part of the test shows that nothing is posted without it.
        context.EndOfSaleFlags[0] = 1;
        reg::select_operation_conintue(context);
        if (logged < 10)
            EXPECT_EQ(keys->dialog->calls, (std::vector<std::string>{"Prepare", "SetSalesSlot", "StartPartSync"}))
                << logged;
        else
            EXPECT_EQ(keys->dialog->calls, (std::vector<std::string>{"Prepare", "SetSalesSlot",
                                                                     "StartPartSync", "StartLocalUpdate"}))
                << logged;
    }
    // Without a sale just ended nothing is posted.
    keys->dialog->calls.clear();
    context.EndOfSaleFlags[0] = 0;
    reg::select_operation_conintue(context);
    EXPECT_TRUE(keys->dialog->calls.empty());
}

TEST_F(keypath_Test, APostingPassThatRunsIsNotStartedAgainByTheNextSale) {
    fx.set_store_number(StoreTagField::support_network_offline, 3);
    context.LoadSettingsRecords();
    context.Handles.items.handle = 0; // the start-up has opened the item file
    // Far more busy answers than one prompt uses up, so the earlier pass is still running however
    // often the prompt asks.
    keys->dialog->busyPolls = 1000; // the pass of an earlier sale is still pumping
    context.EndOfSaleFlags[0] = 1;
    reg::select_operation_conintue(context);
    // Prepare is still called, but neither the slot is set nor a pass started while the other one
    // runs.
    EXPECT_EQ(keys->dialog->calls, (std::vector<std::string>{"Prepare"}));
    keys->dialog->busyPolls = 0;
    keys->dialog->calls.clear();
    // Raised again for a second sale; with the earlier pass over, this one is posted in full.
    context.EndOfSaleFlags[0] = 1;
    reg::select_operation_conintue(context);
    EXPECT_EQ(keys->dialog->calls, (std::vector<std::string>{"Prepare", "SetSalesSlot", "StartPartSync"}));
}

TEST_F(keypath_Test, AnOfflineRegisterLooksForTheStoresFolderAfterASaleAndSynchronisesWhenItIsBack) {
    fx.set_store_number(StoreTagField::support_network_offline, 3);
    context.LoadSettingsRecords();
    context.Handles.items.handle = 0; // the start-up has opened the item file
    const std::string marker = fx.root + "/shared/" + reg::kOnlineMarkerName;
    // Makes sure that the folder counts as away, whatever the fixture has put there.
    if (platform::fs::file_exists(marker)) platform::fs::remove_file(marker);
    context.OfflineFlag = 1;
    context.EndOfSaleFlags[0] = 1;
    reg::select_operation_conintue(context);
    EXPECT_TRUE(keys->dialog->calls.empty()) << "the folder is still away";
    EXPECT_EQ(context.OfflineFlag, 1);

    testsupport::make_dirs(fx.root + "/shared");
    platform::fs::write_file(marker, "");
    keys->dialog->calls.clear();
    // The register looks for the folder only after a sale, so the flag is raised again for the
    // second try.
    context.EndOfSaleFlags[0] = 1;
    reg::select_operation_conintue(context);
    // The same prompt that finds the marker both leaves offline work and starts the posting; no
    // further sale is needed.
    EXPECT_EQ(context.OfflineFlag, 0) << "back online at this synchronisation";
    EXPECT_EQ(keys->dialog->calls, (std::vector<std::string>{"Prepare", "SetSalesSlot", "StartPartSync"}));
}

} // namespace
