// The quantity, discount, tax and entry-line keys through the dispatcher: MULTIPLY's quantity
// rules, the discount keys' forms and jobs, PLU, REFUND, the coupon keys in refund mode,
// PRINT_VALIDATION's refusal and DOUBLE_ZERO.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "keys_fixture.h"
#include "register/core/keyboard_mapping.h"
#include "register/keys/function_dispatch.h"

namespace {

// Records the discount, coupon and validation calls with their texts.
class entrykeys_Host : public keystest::RecordingKeysHost {
public:
    // The answer of all four discount calls. 0 stands for a discount that was taken, and a test
    // sets -1 to have it refused.
    int discountResult = 0;
    // The amount is recorded as it arrives, so the text also shows that the dispatcher took off
    // the dollar sign: "$2.50" must come through as "2.50".
    int LineAmountDiscount(reg::RegisterContext&, std::string_view amount, int mode) override {
        calls.push_back("LineAmountDiscount " + std::string(amount) + " " + std::to_string(mode));
        return discountResult;
    }
    int LinePercentDiscount(reg::RegisterContext&, std::string_view entry) override {
        calls.push_back("LinePercentDiscount " + std::string(entry));
        return discountResult;
    }
    int TransactionDiscountMenu(reg::RegisterContext&, std::string_view amount) override {
        calls.push_back("TransactionDiscountMenu " + std::string(amount));
        return discountResult;
    }
    int SubtotalPercentDiscount(reg::RegisterContext&, std::string_view entry) override {
        calls.push_back("SubtotalPercentDiscount " + std::string(entry));
        return discountResult;
    }
    // The mode words are added only when their flag is set, so a text that ends with the coupon's
    // number says that neither refund nor void was passed.
    void EnterCoupon(reg::RegisterContext&, std::string_view entry, int coupon, bool refund_mode,
                     bool void_mode) override {
        calls.push_back("EnterCoupon " + std::string(entry) + " " + std::to_string(coupon) +
                        (refund_mode ? " refund" : "") + (void_mode ? " void" : ""));
    }
    void PrintValidation(reg::RegisterContext&) override { calls.push_back("PrintValidation"); }
};

class entrykeys_Test : public keystest::KeysTest {
protected:
    // The host is replaced after the base set-up, and the context, the base fixture and the tests
    // share the one object, so the calls and the beeps belong to the same press.
    void SetUp() override {
        KeysTest::SetUp();
        keys = std::make_shared<entrykeys_Host>();
        context.KeyFunctionHost = keys;
        host = keys;
    }
    // Returns the key as the dispatcher left it. That is how a function hands a key on to the
    // entry loop, as PLU does with 13 when it has a code.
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
    std::shared_ptr<entrykeys_Host> keys;
};

// An entry with the state it must leave. wholeOnly turns on the setting that forbids fractions,
// and beeps is 2 for a refusal and 0 otherwise.
struct entrykeys_MultiplyCase {
    const char* name;
    const char* entry;
    bool wholeOnly;
    double quantity;
    bool pending;
    int beeps;
};

void PrintTo(const entrykeys_MultiplyCase& c, std::ostream* os) { *os << c.name; }

class entrykeys_MultiplyTest : public entrykeys_Test,
                               public ::testing::WithParamInterface<entrykeys_MultiplyCase> {};

TEST_P(entrykeys_MultiplyTest, StoresTheQuantityOrRefuses) {
    const entrykeys_MultiplyCase& c = GetParam();
    if (c.wholeOnly) store(shared::StoreTagField::disallow_fractional_quantities, 1);
    press(1, c.entry);
    EXPECT_DOUBLE_EQ(context.Quantity, c.quantity);
    EXPECT_EQ(context.MultiplyPending, c.pending);
    EXPECT_EQ(beeps(), c.beeps);
    // The key's job runs for the refused entries as well, so a job on MULTIPLY cannot take it that
    // a quantity was stored.
    EXPECT_EQ(keys->count("RunKeyCustomJob 1"), 1);
}

// A refusal leaves the quantity at 1 and nothing pending. 999999 is the largest quantity taken,
// and 999999.5 is already too much. The entry "2.5" comes twice, to show that it is the setting
// and not the fraction itself that refuses it.
INSTANTIATE_TEST_SUITE_P(
    Quantities, entrykeys_MultiplyTest,
    ::testing::Values(entrykeys_MultiplyCase{"Empty", "", false, 1.0, false, 2},
                      entrykeys_MultiplyCase{"Largest", "999999", false, 999999.0, true, 0},
                      entrykeys_MultiplyCase{"AboveLargest", "999999.5", false, 1.0, false, 2},
                      entrykeys_MultiplyCase{"Fraction", "2.5", false, 2.5, true, 0},
                      entrykeys_MultiplyCase{"FractionRefused", "2.5", true, 1.0, false, 2},
                      entrykeys_MultiplyCase{"WholeAccepted", "3", true, 3.0, true, 0}),
    [](const ::testing::TestParamInfo<entrykeys_MultiplyCase>& info) { return std::string(info.param.name); });

TEST_F(entrykeys_Test, NegativeQuantityWithoutTheRefundRightStaysWithoutThePendingFlag) {
    // REFUND needs level 5; nobody is signed in and no supervisor approves.
    std::vector<std::uint8_t> layout(reg::kKeyboardFileBytes, 0);
    // Only the level byte of function 34 is set. The rest of the layout stays 0, so MULTIPLY
    // itself asks for no level and the refusal can come only from REFUND.
    layout[reg::KeyboardRecord::FunctionLevelPos(34)] = 5;
    const std::string path = fx.root + "/keybdtag.dat";
    platform::fs::write_file(path, std::string(layout.begin(), layout.end()));
    ASSERT_EQ(context.KeyboardLayout.Load(path), 0);
    // The user file and the key data file are missing: no sign-in, no override job.
    fx.ui.expect(platform::ui::ModalResult::Cancel);
    // Both answers have to be queued before the press, because the dialogs come up while the
    // dispatcher is running.
    fx.ui.expect(platform::ui::ModalResult::Cancel);
    // The minus sign makes this a refund, which is why the right to function 34 is asked for. The
    // refusal does not restore the quantity: it stays at -3 and only the pending flag is held
    // back.
    press(1, "-3");
    EXPECT_DOUBLE_EQ(context.Quantity, -3.0);
    EXPECT_FALSE(context.MultiplyPending);
}

TEST_F(entrykeys_Test, SecondMultiplyOfZeroResetsTheWholeQuantityState) {
    press(1, "4");
    ASSERT_TRUE(context.MultiplyPending);
    // The price is set by hand so that its reset can be seen; the first MULTIPLY alone need not
    // have filled it.
    context.MultiplyPrice = 2.0;
    // A zero entered while a quantity is pending cancels it: the quantity goes back to 1, not 0,
    // so the next item is sold once. Job 1 has then run for both presses.
    press(1, "0");
    EXPECT_DOUBLE_EQ(context.Quantity, 1.0);
    EXPECT_DOUBLE_EQ(context.MultiplyQuantity, 0.0);
    EXPECT_DOUBLE_EQ(context.MultiplyPrice, 0.0);
    EXPECT_FALSE(context.MultiplyPending);
    EXPECT_EQ(keys->count("RunKeyCustomJob 1"), 2);
}

// The dollar sign chooses the form: "$5" on function 3 is an amount for the transaction, while
// "15" is a percentage of the subtotal. Function 2 does the same for the line.
TEST_F(entrykeys_Test, DiscountKeysChooseTheAmountOrPercentForm) {
    struct Case {
        int function;
        const char* entry;
        const char* call;
    };
    open_sale(3);
    for (const Case& c : {Case{2, "$2.50", "LineAmountDiscount 2.50 2"}, Case{2, "10", "LinePercentDiscount 10"},
                          Case{3, "$5", "TransactionDiscountMenu 5"}, Case{3, "15", "SubtotalPercentDiscount 15"}}) {
        // Cleared for each case, since both entries of a function run the same job and its count
        // must be 1 for every press.
        keys->calls.clear();
        press(c.function, c.entry);
        EXPECT_EQ(keys->count(c.call), 1) << c.entry;
        EXPECT_EQ(keys->count("RunKeyCustomJob " + std::to_string(c.function)), 1) << c.entry;
    }
    EXPECT_EQ(beeps(), 0);

    // A refused discount beeps and the job still runs; a stored discount-key job replaces it.
    keys->discountResult = -1;
    context.DiscountKeyJob = 42;
    keys->calls.clear();
    press(2, "10");
    EXPECT_EQ(beeps(), 2);
    EXPECT_EQ(keys->count("RunCustomJob 42"), 1);
    EXPECT_EQ(keys->count("RunKeyCustomJob 2"), 0);
}

// Without a sale the press ends before the discount and before the job. A discount refused within
// a sale is different: it beeps as well, but its job still runs.
TEST_F(entrykeys_Test, DiscountWithoutASaleIsRefusedWithoutAJob) {
    context.Sale.open = false;
    keys->calls.clear();
    press(3, "10");
    EXPECT_EQ(beeps(), 2);
    EXPECT_EQ(keys->count("SubtotalPercentDiscount 10"), 0);
    EXPECT_EQ(keys->count("RunKeyCustomJob 3"), 0);
}

// With a code in the entry the key becomes 13, so the caller goes on as if the item had been
// entered. The code must not be 13 after an escaped prompt, or an empty item would be entered.
TEST_F(entrykeys_Test, PluWithACodeEntersItAndWithoutOneEntersNothing) {
    EXPECT_EQ(press(9, "123"), 13);
    EXPECT_EQ(keys->count("RunKeyCustomJob 9"), 1);
    // The prompt ended by Escape (no screen to prompt on) leaves the PLU key: no item entry.
    const int key = press(9, "");
    EXPECT_NE(key, 13);
    EXPECT_EQ(key, reg::KeyCodeForFunction(context, 9));
    EXPECT_EQ(context.EntryText(), "");
}

// The function is a switch: the first press turns the mode on and puts the caption in panel 5, the
// second undoes both. Mode and panel have to change together, as the panel is what the clerk sees.
// No job runs for either press.
TEST_F(entrykeys_Test, RefundTwiceLeavesTheModeOffAndThePanelEmpty) {
    press(34, "");
    EXPECT_TRUE(context.RefundMode);
    EXPECT_EQ(fx.form.StatusPanelText(5), context.LanguageTexts.Text(reg::LanguageBlock::RefundCaption));
    press(34, "");
    EXPECT_FALSE(context.RefundMode);
    EXPECT_EQ(fx.form.StatusPanelText(5), "");
    EXPECT_EQ(keys->count("RunKeyCustomJob 34"), 0);
}

TEST_F(entrykeys_Test, CouponInRefundModeIsAReturnAndEndsTheMode) {
    open_sale(3);
    // Set directly rather than by REFUND, so the test depends on the coupon key alone.
    context.RefundMode = true;
    press(27, "C1");
    EXPECT_EQ(keys->count("EnterCoupon C1 27 refund"), 1);
    EXPECT_FALSE(context.RefundMode);
    EXPECT_EQ(fx.form.StatusPanelText(5), "");
    EXPECT_EQ(keys->count("RunKeyCustomJob 27"), 1);
    // The second coupon is recorded without the refund word, which shows that the mode covers a
    // single coupon and does not carry over to the next key.
    press(28, "C2");
    EXPECT_EQ(keys->count("EnterCoupon C2 28"), 1);
}

// The sale opened with 3 is still being rung up and is refused with two beeps; the one opened with
// 1 counts as finished and is validated.
TEST_F(entrykeys_Test, PrintValidationNeedsAFinishedSale) {
    open_sale(3, 0);
    press(33, "");
    EXPECT_EQ(beeps(), 2);
    EXPECT_EQ(keys->count("PrintValidation"), 0);
    open_sale(1, 0);
    press(33, "");
    EXPECT_EQ(keys->count("PrintValidation"), 1);
}

// The zeros go behind what was typed, so "12" becomes "1200". The copy of the entry must follow,
// or the two would hold different numbers.
TEST_F(entrykeys_Test, DoubleZeroAppendsToTheEntry) {
    press(43, "12");
    EXPECT_EQ(context.EntryText(), "1200");
    EXPECT_EQ(context.EntryCopy, "1200");
}

} // namespace
