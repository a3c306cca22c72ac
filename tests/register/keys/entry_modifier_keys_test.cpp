// The entry modifiers and line edits through the dispatcher, over small MODIFIER files and an
// import file in a temporary directory: MANUAL_TAX once per sale, SCALE typed and weighed, the
// REPEAT rules, CLEAR and QTY_6, VIMPORT, MOD with the dining text, PRICE_ADJUST's sign-in, the
// line edits, and the shared product-search and customer-files steps.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "keys_fixture.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "register/core/keyboard_record.h"
#include "register/core/main_form_tables.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/devices/scale.h"
#include "register/keys/entry_modifier_keys.h"
#include "register/keys/function_dispatch.h"
#include "register/keys/function_patterns.h"
#include "register/keys/return_key_operation.h"
#include "register/sale/sale_transaction.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace {

using shared::StoreTagField;
using shared::TermTagField;

// Knows item 1234 (anything else is unknown) and records what the functions hand over.
class modkeys_Host : public keystest::RecordingKeysHost {
public:
    std::vector<double> inputQuantities;
    std::string searchChoice;
    int editResult = 0;
    // An unknown code returns -1 and leaves CurrentLine as it was. Item 1234 fills a cleared
    // CurrentLine but does not add it to the transaction, so a test that finds it there has also
    // shown that the calling function added it.
    int InputDetail(reg::RegisterContext& context, std::string& code, const std::string&,
                    const reg::ItemInputOptions& options) override {
        calls.push_back("InputDetail " + code);
        inputQuantities.push_back(options.quantity);
        if (code != "1234") return -1;
        context.CurrentLine.clear();
        shared::SaleFields line = context.CurrentLine.fields();
        line.set_text("code", code);
        line.set_text("desc", "ITEM 1234");
        line.set_real("qty", options.quantity);
        return 1;
    }
    // The quantity is cut to a whole number for the call text, so -2.0 reads "-2" and 0.753 would
    // read "0".
    int EnterOpenItem(reg::RegisterContext&, std::string_view code, bool, bool refund,
                      double quantity) override {
        calls.push_back("EnterOpenItem " + std::string(code) + " " +
                        std::to_string(static_cast<int>(quantity)) + (refund ? " refund" : ""));
        return 1;
    }
    int EditDetail(reg::RegisterContext&, int kind, std::string_view text) override {
        calls.push_back("EditDetail " + std::to_string(kind) + " " + std::string(text));
        return editResult;
    }
    bool ProductSearch(reg::RegisterContext&, std::string_view field, std::string_view entry, bool match,
                       std::string& code) override {
        calls.push_back("ProductSearch " + std::string(field) + " " + std::string(entry) +
                        (match ? " 1" : " 0"));
        code = searchChoice;
        return !searchChoice.empty();
    }
    // Counts the custom jobs whatever their number. rfind with position 0 can match at the start
    // of the string alone, so it works as a prefix test, and its bool adds 0 or 1.
    int jobs() const {
        int n = 0;
        for (const std::string& c : calls)
            n += c.rfind("RunKeyCustomJob", 0) == 0;
        return n;
    }
};

class modkeys_Scale : public reg::ScaleStandIn {
public:
    std::deque<reg::ScaleReading> script;
    std::vector<int> commands;
    // Each call uses up one scripted reading. The no-weight reading is set first, so an empty
    // script gives kScaleNoWeight with weight 0, however often the caller polls.
    int Read(reg::ScaleReading& reading, int) override {
        reading = reg::ScaleReading{reg::kScaleNoWeight, 0};
        if (!script.empty()) {
            reading = script.front();
            script.pop_front();
        }
        return reading.status;
    }
    int Command(int command) override {
        commands.push_back(command);
        return 0;
    }
};

class modkeys_Test : public keystest::KeysTest {
protected:
    void SetUp() override {
        KeysTest::SetUp();
        // The typed `keys`, the base fixture's `host` and context.KeyFunctionHost share this one
        // object, so calls made through the dispatcher show up in each. The swap follows the base
        // SetUp so that it is not overwritten there.
        keys = std::make_shared<modkeys_Host>();
        context.KeyFunctionHost = keys;
        host = keys;
    }
    // Closes the table that modkeys_ModifierTest opens. This body runs before the base class is
    // destroyed, while the record layer can still be used; tests that open no table have nothing
    // to close.
    ~modkeys_Test() override {
        if (context.Handles.modifier.open()) fx.layer.bp_close(context.Handles.modifier.handle);
    }
    // Sets the entry, then runs one function through the dispatcher. The result is the key it
    // leaves behind: 13, the Return key, when the entry is to be processed next, or 0. What it
    // writes to the other arguments is dropped.
    int press(int f, const std::string& entry) {
        context.SetEntryText(entry);
        int function = f;
        int tender_flags = 0;
        int asked = 0;
        int key = 0;
        int card_position = 0;
        reg::Reg_Function_operation(context, function, tender_flags, asked, key, card_position);
        return key;
    }
    // A line of that kind and tax code added to the open sale.
    void add_line(int kind, const std::string& code, const std::string& tax = "1") {
        context.CurrentLine.clear();
        shared::SaleFields line = context.CurrentLine.fields();
        line.set_integer("type", kind);
        line.set_text("code", code);
        line.set_text("tax", tax);
        context.Transaction->add_line(context.CurrentLine);
        context.Sale.lineCount = context.Transaction->line_count();
    }
    std::string line_text(int index, const char* field) const {
        return platform::trim(context.Transaction->line(index).text(field));
    }
    void refuse_sku_right() {
        // In this zeroed layout just the level byte of function 76 is set. A failing ASSERT ends
        // this helper and not the test that called it.
        std::vector<std::uint8_t> layout(reg::kKeyboardFileBytes, 0);
        layout[reg::KeyboardRecord::FunctionLevelPos(76)] = 5;
        const std::string path = fx.root + "/keybdtag.dat";
        platform::fs::write_file(path, std::string(layout.begin(), layout.end()));
        ASSERT_EQ(context.KeyboardLayout.Load(path), 0);
    }
    std::shared_ptr<modkeys_Host> keys;
};

// Function 60 turns tax code "1" into "2" on the lines present at the press. Line B is added
// afterwards and keeps "1", because context.ManualTax is already set by then. Kind 5 marks a text
// line.
TEST_F(modkeys_Test, ManualTaxWorksOncePerSaleAndSparesTextLines) {
    open_sale(3);
    add_line(0, "A");
    add_line(5, "TEXT", "1");
    press(60, "");
    EXPECT_EQ(line_text(0, "tax"), "2");
    EXPECT_EQ(line_text(1, "tax"), "1") << "a text line keeps its tax code";
    EXPECT_EQ(keys->count("RunKeyCustomJob 60"), 1);

    add_line(0, "B");
    press(60, "");
    EXPECT_EQ(line_text(2, "tax"), "1") << "the second press in the same sale does nothing";
    EXPECT_EQ(keys->count("RunKeyCustomJob 60"), 1);
    EXPECT_EQ(beeps(), 0);

    reg::add_filesys_rec(context, true);
    EXPECT_FALSE(context.ManualTax) << "a new transaction clears the mark";
    context.Sale.open = true;
    context.Transaction->header().set_integer("status", 3);
    add_line(0, "C");
    press(60, "");
    EXPECT_EQ(line_text(0, "tax"), "2") << "a new sale allows it again";
    EXPECT_EQ(keys->count("RunKeyCustomJob 60"), 2);
}

struct modkeys_ScaleCase {
    const char* name;
    const char* entry;
    std::uint8_t status;
    int weight;
    // The value 1.0 also stands for "nothing entered": the test expects MultiplyPending exactly
    // when this differs from 1.0.
    double quantity;
    int scaleState;
    bool job;
    bool errorBox;
};

void PrintTo(const modkeys_ScaleCase& c, std::ostream* os) {
    *os << c.name;
}

class modkeys_ScaleTest : public modkeys_Test, public ::testing::WithParamInterface<modkeys_ScaleCase> {};

TEST_P(modkeys_ScaleTest, TakesTheTypedOrWeighedQuantity) {
    const modkeys_ScaleCase& c = GetParam();
    auto scale = std::make_shared<modkeys_Scale>();
    scale->script.push_back(reg::ScaleReading{c.status, c.weight});
    context.ScaleReplacement = scale;
    press(89, c.entry);
    EXPECT_DOUBLE_EQ(context.Quantity, c.quantity);
    EXPECT_EQ(context.MultiplyPending, c.quantity != 1.0);
    EXPECT_EQ(context.ScaleState, c.scaleState);
    EXPECT_EQ(keys->count("RunKeyCustomJob 89"), c.job ? 1 : 0);
    EXPECT_EQ(keys->jobs(), c.job ? 1 : 0);
    EXPECT_EQ(fx.ui.calls_of(platform::ui::CallKind::Error).size(), c.errorBox ? 1u : 0u);
    if (c.job) {
        EXPECT_EQ(scale->commands, std::vector<int>{0}) << "the continuous reading stops";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Weights, modkeys_ScaleTest,
    ::testing::Values(modkeys_ScaleCase{"TypedHundredths", "150", 0, 0, 1.5, 15, false, false},
                      modkeys_ScaleCase{"TypedWithPoint", "2.5", 0, 0, 2.5, 15, false, false},
                      modkeys_ScaleCase{"Weighed", "", reg::kScaleValid, 7525, 0.753, 1, true, false},
                      modkeys_ScaleCase{"ScaleError", "", reg::kScaleFailure, 0, 1.0, 0, false, true}),
    [](const ::testing::TestParamInfo<modkeys_ScaleCase>& info) { return std::string(info.param.name); });

// Weights are whole ten-thousandths: 1.5 becomes 15000, and 0.12345 becomes 1234, losing the half
// of 1234.5. Back in thousandths a half goes away from zero, so 7525 gives 0.753 and -7525 gives
// -0.753, while 7524 gives 0.752.
TEST(modkeys_Weights, TypedAmountsAndReadingsRoundToThousandths) {
    EXPECT_EQ(reg::TypedWeight(1.5), 15000);
    EXPECT_EQ(reg::TypedWeight(0.12345), 1234);
    EXPECT_DOUBLE_EQ(reg::WeightQuantity(7525), 0.753);
    EXPECT_DOUBLE_EQ(reg::WeightQuantity(7524), 0.752);
    EXPECT_DOUBLE_EQ(reg::WeightQuantity(-7525), -0.753);
}

// A kind 6 line with the saved code is refused while the terminal setting is off and repeated,
// with key 13, when it is on. The host's noRepeat mark refuses it even then. A refusal gives key 0
// and two beeps.
TEST_F(modkeys_Test, RepeatRefusesAScalableItemUnlessAllowedAndAlwaysRunsJob96) {
    struct Case {
        const char* name;
        bool allowScalable;
        bool noRepeat;
        int expectedKey;
        int beeps;
    };
    for (const Case& c :
         {Case{"scalable refused", false, false, 0, 2}, Case{"scalable allowed", true, false, 13, 0},
          Case{"no-repeat mark", true, true, 0, 2}}) {
        SCOPED_TRACE(c.name);
        keys->calls.clear();
        fx.ui.clear();
        terminal(TermTagField::allow_scalable_item_repeat, c.allowScalable ? 1 : 0);
        open_sale(3);
        add_line(6, "777");
        keys->marks.noRepeat = c.noRepeat;
        context.RepeatCodeText = "777";
        // With no previous department the saved text is treated as an item code. The next test
        // sets one, and the same kind of text becomes an amount.
        context.RepeatPreviousDepartment.clear();
        EXPECT_EQ(press(103, ""), c.expectedKey);
        EXPECT_EQ(beeps(), c.beeps);
        EXPECT_EQ(keys->calls, std::vector<std::string>{"RunKeyCustomJob 96"});
    }
}

// Here the saved "250" is an amount in hundredths: it becomes PendingAmount 2.50, the entry is
// emptied, and key 13 lets the entry go on. The saved quantity 3.0 replaces the current one.
TEST_F(modkeys_Test, RepeatAfterADepartmentKeyRestoresTheDepartmentAndAmount) {
    context.RepeatCodeText = "250";
    context.RepeatPreviousDepartment = "12";
    context.RepeatQuantity = 3.0;
    context.RepeatSecondFactor = 0.0;
    context.MultiplyQuantity = 7.0;
    EXPECT_EQ(press(103, ""), 13);
    EXPECT_EQ(context.PendingDepartment, "12");
    EXPECT_DOUBLE_EQ(context.PendingAmount, 2.50);
    EXPECT_EQ(context.EntryText(), "");
    EXPECT_DOUBLE_EQ(context.Quantity, 3.0);
    EXPECT_DOUBLE_EQ(context.MultiplyQuantity, 7.0) << "a zero second factor is not restored";
    EXPECT_EQ(keys->count("RunKeyCustomJob 96"), 1);

    // Nothing saved: no entry, but the job still runs.
    context.RepeatCodeText.clear();
    keys->calls.clear();
    EXPECT_EQ(press(103, ""), 0);
    EXPECT_EQ(keys->calls, std::vector<std::string>{"RunKeyCustomJob 96"});
}

TEST_F(modkeys_Test, ClearKeepsTheQuantityAndQty6RingsSixOfTheNextItem) {
    context.Quantity = 4.0;
    context.MultiplyPending = true;
    context.MultiplyCompanion = true;
    context.MultiplyPrice = 9.99;
    press(162, "");
    EXPECT_DOUBLE_EQ(context.Quantity, 4.0);
    EXPECT_FALSE(context.MultiplyPending);
    EXPECT_FALSE(context.MultiplyCompanion);
    EXPECT_DOUBLE_EQ(context.MultiplyPrice, 0.0);
    EXPECT_EQ(keys->jobs(), 0);

    for (int f : {221, 222}) {
        press(f, "");
        EXPECT_DOUBLE_EQ(context.Quantity, f == 221 ? 6.0 : 12.0);
        EXPECT_TRUE(context.MultiplyPending);
    }
    // The loop ended on 222 with a quantity of 12, so 221 is pressed again before the item. The
    // Return key then carries the 6 through InputDetail into the new line.
    press(221, "");
    context.SetEntryText("1234");
    bool refused = false;
    reg::ReturnKeyOperation(context, refused);
    ASSERT_FALSE(keys->inputQuantities.empty());
    EXPECT_DOUBLE_EQ(keys->inputQuantities.front(), 6.0);
    ASSERT_GE(context.Transaction->line_count(), 1);
    EXPECT_DOUBLE_EQ(context.Transaction->line(context.Transaction->line_count() - 1).real("qty"), 6.0);
}

// Each line holds a code and a quantity, and the code goes to InputDetail first. The -1 for 9999
// leads to the open-item path, which needs the right of function 76; with the sign-in cancelled
// that line is skipped and the import still finishes.
TEST_F(modkeys_Test, ImportAddsKnownItemsSkipsRefusedOpenItemsAndRenamesTheFile) {
    refuse_sku_right();
    const std::string path = context.data().local_file(reg::kImportFileName);
    platform::fs::write_file(path, "1234,2\r\n9999,1\r\n");
    // The SKU right is refused: nobody signs in as supervisor.
    fx.ui.expect(platform::ui::ModalResult::Cancel);
    fx.ui.expect(platform::ui::ModalResult::Cancel);
    press(190, "");
    EXPECT_EQ(keys->count("InputDetail 1234"), 1);
    EXPECT_EQ(keys->count("InputDetail 9999"), 1);
    EXPECT_EQ(keys->count("EnterOpenItem 9999 1"), 0);
    ASSERT_EQ(context.Transaction->line_count(), 1);
    EXPECT_EQ(line_text(0, "code"), "1234");
    EXPECT_DOUBLE_EQ(context.Transaction->line(0).real("qty"), 2.0);
    EXPECT_FALSE(platform::fs::file_exists(path));
    EXPECT_TRUE(platform::fs::file_exists(context.data().local_file(reg::kImportDoneFileName)));

    // The renaming is what keeps a second press from adding the same items again: it finds no
    // import file and ends without a call.
    keys->calls.clear();
    press(190, "");
    // The message is evaluated just when the check fails, that is when calls has an element, so
    // front() is not reached on an empty vector.
    EXPECT_TRUE(keys->calls.empty()) << keys->calls.front();
    EXPECT_EQ(beeps(), 0);
}

TEST_F(modkeys_Test, ImportOfAnUnknownCodeOpensTheOpenItemEntryWhenAllowed) {
    platform::fs::write_file(context.data().local_file(reg::kImportFileName), "9999,3\n");
    press(190, "");
    EXPECT_EQ(keys->count("EnterOpenItem 9999 3"), 1);
}

// One input line gives six transaction lines: an empty one, the item, three texts and another
// empty one. The 56 X are cut to 30. Before "WXYZ12345" stand 5 + 5 + 8 + 56 + 1 = 75 characters,
// so the cut at 79 leaves "WXYZ".
TEST_F(modkeys_Test, QuillanImportTakesTheFirstLineWithItsPriceAndTexts) {
    context.Client = reg::ClientEdition("quillan");
    open_sale(3);
    // The fifth field starts at character 75; the line is cut after character 79.
    platform::fs::write_file(context.data().local_file(reg::kImportFileName),
                             "1234,1999, first ," + std::string(56, 'X') + ",WXYZ12345\n9999,1\n");
    press(190, "");
    EXPECT_EQ(keys->calls, std::vector<std::string>{"InputDetail 1234"}) << "only the first line is used";
    ASSERT_EQ(context.Transaction->line_count(), 6);
    EXPECT_EQ(line_text(0, "desc"), "");
    EXPECT_EQ(line_text(1, "code"), "1234");
    EXPECT_EQ(line_text(2, "desc"), "first");
    EXPECT_EQ(line_text(3, "desc"), std::string(30, 'X'));
    EXPECT_EQ(line_text(4, "desc"), "WXYZ");
    EXPECT_EQ(line_text(5, "desc"), "");
    EXPECT_FALSE(context.Sale.itemInput.importingLines);
}

// Refund mode turns the quantity 2 into -2 for the open item. The refund mark, the pending
// multiply and its price are then cleared, so they do not carry over to the next item.
TEST_F(modkeys_Test, SkuInRefundModeEntersANegativeOpenItemAndClearsTheModes) {
    context.RefundMode = true;
    context.Quantity = 2.0;
    context.MultiplyPending = true;
    context.MultiplyPrice = 4.0;
    press(76, "555");
    EXPECT_EQ(keys->count("EnterOpenItem 555 -2 refund"), 1);
    EXPECT_EQ(keys->count("RunKeyCustomJob 76"), 1);
    EXPECT_FALSE(context.RefundMode);
    EXPECT_FALSE(context.MultiplyPending);
    EXPECT_DOUBLE_EQ(context.MultiplyPrice, 0.0);
}

// Function 173 flips all four shift flags, 188 the third and 189 the fourth. Without an open sale
// each is refused with two beeps and no job.
TEST_F(modkeys_Test, AllLineTaxShiftsToggleMerchandiseLinesOnly) {
    struct Case {
        int function;
        std::vector<const char*> toggled;
    };
    const std::vector<const char*> flags = {"tax1shift", "tax2shift", "tax3shift", "tax4shift"};
    for (const Case& c : {Case{173, {"tax1shift", "tax2shift", "tax3shift", "tax4shift"}},
                          Case{188, {"tax3shift"}}, Case{189, {"tax4shift"}}}) {
        SCOPED_TRACE(c.function);
        context.Sale.open = false;
        keys->calls.clear();
        fx.ui.clear();
        press(c.function, "");
        EXPECT_EQ(beeps(), 2) << "no sale open";
        EXPECT_EQ(keys->jobs(), 0);

        open_sale(3);
        add_line(0, "A");
        add_line(5, "TEXT");
        press(c.function, "");
        for (const char* flag : flags) {
            const bool toggled = std::find(c.toggled.begin(), c.toggled.end(), flag) != c.toggled.end();
            EXPECT_EQ(context.Transaction->line(0).integer(flag), toggled ? 1 : 0) << flag;
            EXPECT_EQ(context.Transaction->line(1).integer(flag), 0) << flag;
        }
        EXPECT_EQ(keys->count("RunKeyCustomJob " + std::to_string(c.function)), 1);
    }
}

TEST_F(modkeys_Test, WicFlagTogglesTheMarkAndItsStatusText) {
    press(198, "");
    EXPECT_TRUE(context.WicMode);
    EXPECT_EQ(fx.form.StatusPanelText(5), "WIC");
    EXPECT_EQ(keys->count("RunKeyCustomJob 198"), 1);
    press(198, "");
    EXPECT_FALSE(context.WicMode);
    EXPECT_EQ(fx.form.StatusPanelText(5), "");
    EXPECT_EQ(keys->count("RunKeyCustomJob 198"), 1) << "no hook call when the mark is cleared";
}

// The order matters: the first press finds 1.5 and resets it without a question, and the 0.0 it
// leaves is what makes the second press ask.
TEST_F(modkeys_Test, TareOverrideClearsASetTareOrAsksForOne) {
    context.PendingTare = 1.5;
    press(196, "");
    EXPECT_DOUBLE_EQ(context.PendingTare, 0.0);
    EXPECT_TRUE(fx.ui.calls_of(platform::ui::CallKind::InputQuery).empty());

    fx.ui.expect_input("0.25");
    press(196, "");
    EXPECT_DOUBLE_EQ(context.PendingTare, 0.25);
    EXPECT_EQ(fx.ui.calls_of(platform::ui::CallKind::InputQuery).size(), 1u);
    EXPECT_EQ(keys->jobs(), 0);
}

class modkeys_ModifierTest : public modkeys_Test {
protected:
    void SetUp() override {
        modkeys_Test::SetUp();
        store(StoreTagField::support_modifiers, 1);
        fx.make_tables({"MODIFIER"});
        reg::RecordHandle& file = context.Handles.modifier;
        // The open handle is kept in the context, where the modifier function can use it, and the
        // destructor of modkeys_Test closes it.
        file.handle = fx.layer.bp_open("MODIFIER");
        ASSERT_GE(file.handle, 0);
        file.buffer = fx.layer.bp_alloc_record(file.handle);
        for (const auto& [code, desc] : {std::pair{"TG", "TO GO"}, std::pair{"M1", "NO ONIONS"}}) {
            // One buffer serves both records, so it is cleared each time to keep the fields of the
            // first out of the second.
            fx.layer.bp_clear_record(file.handle, file.buffer);
            reg::RecordView v = fx.layer.view(file.handle, file.buffer);
            v.set_text("CODE", code);
            v.set_text("DESC", desc);
            ASSERT_EQ(fx.layer.bp_append(file.handle, file.buffer), 1);
        }
        // The description of "TG" equals toGoLabel, and pressing it puts that text in
        // orderModeLabel. "NO ONIONS" equals neither label and leaves orderModeLabel alone.
        context.ScreenLayout.forHereLabel = "FOR HERE";
        context.ScreenLayout.toGoLabel = "TO GO";
    }
};

// "TO GO" has 5 characters and gets 22 blanks, 27 in all. The field is read directly because
// line_text would trim the blanks being tested. EntryText takes the padded description, while
// EntryCopy keeps the typed code.
TEST_F(modkeys_ModifierTest, ModAddsThePaddedTextLineAndSetsTheDiningText) {
    open_sale(3);
    press(195, "TG");
    ASSERT_EQ(context.Transaction->line_count(), 1);
    EXPECT_EQ(std::string(context.Transaction->line(0).text("desc")).substr(0, 27),
              "TO GO" + std::string(22, ' '));
    EXPECT_EQ(line_text(0, "dept"), "MOD");
    EXPECT_EQ(context.EntryText(), "TO GO" + std::string(22, ' '));
    EXPECT_EQ(context.EntryCopy, "TG");
    EXPECT_EQ(context.ScreenLayout.orderModeLabel, "TO GO");

    press(195, "M1");
    EXPECT_EQ(context.Transaction->line_count(), 2);
    EXPECT_EQ(context.ScreenLayout.orderModeLabel, "TO GO") << "another modifier leaves the dining text";

    // An unknown modifier, and the modifiers switched off, do nothing.
    press(195, "ZZ");
    store(StoreTagField::support_modifiers, 0);
    press(195, "TG");
    EXPECT_EQ(context.Transaction->line_count(), 2);
    EXPECT_EQ(beeps(), 0);
    EXPECT_EQ(keys->jobs(), 0);
}

// Function 200 shares job 56 with function 56. The tax toggles 186 and 187 pass an empty text
// whatever was typed, and they reach EditDetail even with no sale open, where the others refuse
// with two beeps.
TEST_F(modkeys_Test, LineEditsRefuseWithoutASaleAndPassTheirKindAndJob) {
    struct Case {
        int function;
        const char* call;
        const char* job;
    };
    // A non-zero user grants the sign-in that function 220 asks for; the next test sets 0 to
    // refuse it.
    keys->approvingUser = 7;
    for (const Case& c : {Case{56, "EditDetail 5 12.00", "RunKeyCustomJob 56"},
                          Case{200, "EditDetail 9 12.00", "RunKeyCustomJob 56"},
                          Case{220, "EditDetail 10 12.00", "RunKeyCustomJob 220"},
                          Case{186, "EditDetail 6 ", "RunKeyCustomJob 186"},
                          Case{187, "EditDetail 7 ", "RunKeyCustomJob 187"}}) {
        SCOPED_TRACE(c.function);
        context.Sale.open = false;
        keys->calls.clear();
        fx.ui.clear();
        press(c.function, "12.00");
        const bool tax_toggle = c.function == 186 || c.function == 187;
        EXPECT_EQ(beeps(), tax_toggle ? 0 : 2);
        EXPECT_EQ(keys->count(c.call), tax_toggle ? 1 : 0);

        open_sale(3);
        keys->calls.clear();
        press(c.function, "12.00");
        EXPECT_EQ(keys->count(c.call), 1);
        EXPECT_EQ(keys->count(c.job), 1);
    }
}

// The approval comes before the edit, and a refusal ends the function there: neither EditDetail
// nor a job follows in the calls.
TEST_F(modkeys_Test, PriceAdjustWithTheSignInRefusedEndsSilently) {
    open_sale(3);
    keys->approvingUser = 0;
    press(220, "5.00");
    EXPECT_EQ(keys->calls, std::vector<std::string>{"SupervisorApproval 2 1"});
    EXPECT_EQ(beeps(), 0);
}

// The last digit of the call is the match flag, 1 for DESC and VENDOR and 0 for the other two. A
// chosen code replaces the entry and gives key 13, so it can be rung like a typed one.
TEST_F(modkeys_Test, ProductSearchEmptiesTheEntryOrRingsTheChosenItem) {
    struct Case {
        const char* field;
        const char* choice;
        const char* call;
        const char* entry;
        int key;
    };
    for (const Case& c : {Case{"DESC", "", "ProductSearch DESC apple 1", "", 0},
                          Case{"STYLE#", "1234", "ProductSearch STYLE# apple 0", "1234", 13},
                          Case{"CATEGORY", "55", "ProductSearch CATEGORY apple 0", "55", 13},
                          Case{"VENDOR", "", "ProductSearch VENDOR apple 1", "", 0}}) {
        SCOPED_TRACE(c.field);
        keys->calls.clear();
        keys->searchChoice = c.choice;
        context.SetEntryText("apple");
        int key = 0;
        reg::RunProductSearch(context, c.field, key);
        EXPECT_EQ(keys->calls, std::vector<std::string>{c.call});
        EXPECT_EQ(context.EntryText(), c.entry);
        EXPECT_EQ(key, c.key);
    }
}

// An opener result of -1 makes WithCustomerFiles return false without calling the work. With 0 the
// work runs, and the tables are closed exactly once.
TEST_F(modkeys_Test, CustomerFilesThatCannotOpenStopTheWorkWithoutASound) {
    store(StoreTagField::support_network_offline, 1);
    context.CustomerOpeners.OpenCustomerTables = [](bool) { return -1; };
    bool ran = false;
    EXPECT_FALSE(reg::WithCustomerFiles(context, [&] { ran = true; }));
    EXPECT_FALSE(ran);
    EXPECT_EQ(beeps(), 0);

    // Opened: the work runs and, offline support on, the files are closed again.
    context.CustomerOpeners.OpenCustomerTables = [](bool) { return 0; };
    int tables_closed = 0;
    context.CustomerOpeners.CloseCustomerTables = [&](int) { ++tables_closed; };
    EXPECT_TRUE(reg::WithCustomerFiles(context, [&] { ran = true; }));
    EXPECT_TRUE(ran);
    EXPECT_FALSE(context.CustomerBpOpen);
    EXPECT_EQ(tables_closed, 1);
}

} // namespace
