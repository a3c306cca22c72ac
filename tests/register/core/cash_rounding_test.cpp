// Cash rounding: the check that turns it on, the amount to round and its adjustment, and the two
// screen displays of the rounded balance.
#include "register/core/cash_rounding.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/data/table.h"
#include "register/core/register_context.h"
#include "register_fixture.h"

namespace {

using platform::data::Table;
using shared::StoreTagField;

class rounding_Test : public testsupport::RegisterContextTest {
protected:
    void SetUp() override { context.LoadSettingsRecords(); }

    void configure(bool on, const std::string& code) {
        fx.set_store_number(StoreTagField::support_cash_rounding, on ? 1 : 0);
        fx.set_store_text(StoreTagField::cash_rounding_product_code, code);
        context.LoadSettingsRecords();
    }
    void add_item(const std::string& code) {
        fx.add_row(fx.own, "plu.dbf", [&](Table& t) { t.FieldByName("code").SetAsString(code); });
    }
    void balance(double total, double due) {
        context.Sale.totals.total = total;
        context.Sale.totals.balanceDue = due;
    }
    testsupport::FakeMainForm& form() { return fx.form; }
};

TEST_F(rounding_Test, ConfiguredNeedsTheSwitchTheCodeAndTheItem) {
    fx.make_table("PLU");
    add_item("ROUND");
    configure(true, "ROUND");
    EXPECT_TRUE(reg::IsCashRoundingConfigured(context));
    configure(false, "ROUND");
    EXPECT_FALSE(reg::IsCashRoundingConfigured(context));
    configure(true, "");
    EXPECT_FALSE(reg::IsCashRoundingConfigured(context));
    configure(true, "MISSING");
    EXPECT_FALSE(reg::IsCashRoundingConfigured(context));
    reg::TakeCashRoundingActive(context);
    EXPECT_FALSE(context.CashRoundingActive);
    configure(true, "ROUND");
    reg::TakeCashRoundingActive(context);
    EXPECT_TRUE(context.CashRoundingActive);
}

TEST_F(rounding_Test, ConfiguredIsFalseWithoutAnItemTable) {
    configure(true, "ROUND");
    EXPECT_FALSE(reg::IsCashRoundingConfigured(context));
}

TEST_F(rounding_Test, RoundingItemComparesTrimmedCodes) {
    configure(true, " ROUND ");
    EXPECT_EQ(reg::CashRoundingProductCode(context), " ROUND ");
    EXPECT_TRUE(reg::IsCashRoundingItem(context, "ROUND  "));
    EXPECT_FALSE(reg::IsCashRoundingItem(context, "ROUNDS"));
}

TEST_F(rounding_Test, AmountToRoundTakesTheSignOfTheSaleTotal) {
    balance(20.0, 12.33);
    EXPECT_DOUBLE_EQ(reg::AmountToRound(context), 12.33);
    balance(-20.0, 12.33);
    EXPECT_DOUBLE_EQ(reg::AmountToRound(context), -12.33);
    balance(-20.0, -12.33);
    EXPECT_DOUBLE_EQ(reg::AmountToRound(context), -12.33);
}

struct rounding_StepCase {
    const char* label;
    bool quarter;
    double amount;
    double adjustment;
};
void PrintTo(const rounding_StepCase& c, std::ostream* os) {
    *os << c.label;
}
class rounding_Step : public rounding_Test, public ::testing::WithParamInterface<rounding_StepCase> {};

TEST_P(rounding_Step, AdjustsToTheCoinStep) {
    const rounding_StepCase& c = GetParam();
    context.Options.CashRoundNearestQuarter = c.quarter;
    EXPECT_DOUBLE_EQ(reg::CashRoundingAdjustment(context, c.amount), c.adjustment);
    balance(c.amount < 0 ? -1.0 : 1.0, c.amount);
    EXPECT_DOUBLE_EQ(reg::CashRoundingAdjustment(context), c.adjustment);
}

const rounding_StepCase kStepCases[] = {
    {"nickel_12_31", false, 12.31, -0.01},       {"nickel_12_33", false, 12.33, 0.02},
    {"nickel_12_35", false, 12.35, 0.0},         {"nickel_12_38", false, 12.38, 0.02},
    {"nickel_12_40", false, 12.40, 0.0},         {"nickel_minus_12_33", false, -12.33, -0.02},
    {"nickel_minus_12_31", false, -12.31, 0.01}, {"quarter_12_01", true, 12.01, 0.24},
    {"quarter_12_24", true, 12.24, 0.01},        {"quarter_12_26", true, 12.26, 0.24},
    {"quarter_12_74", true, 12.74, 0.01},        {"quarter_12_99", true, 12.99, 0.01},
    {"quarter_12_25", true, 12.25, 0.0},         {"quarter_minus_12_30", true, -12.30, -0.20},
};
INSTANTIATE_TEST_SUITE_P(Cases, rounding_Step, ::testing::ValuesIn(kStepCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(rounding_Test, TenderKeysBookTheLineOnlyForCashWhileActive) {
    fx.set_store_number(StoreTagField::cash_type, 1);
    context.LoadSettingsRecords();
    balance(12.33, 12.33);                                           // rounded: 12.35
    EXPECT_FALSE(reg::CashKeyBooksRounding(context, 1, false, 0.0)); // not active
    EXPECT_FALSE(reg::QuickCashBooksRounding(context, 1, 20.0));
    context.CashRoundingActive = true;
    EXPECT_TRUE(reg::CashKeyBooksRounding(context, 1, false, 0.0)); // no amount typed
    EXPECT_TRUE(reg::CashKeyBooksRounding(context, 1, true, 12.35));
    EXPECT_TRUE(reg::CashKeyBooksRounding(context, 1, true, 20.0));
    EXPECT_FALSE(reg::CashKeyBooksRounding(context, 1, true, 12.34)); // part payment
    EXPECT_FALSE(reg::CashKeyBooksRounding(context, 2, false, 0.0));  // not the cash tender
    EXPECT_FALSE(reg::QuickCashBooksRounding(context, 1, 10.0));      // 12.35 is above the bill
    EXPECT_TRUE(reg::QuickCashBooksRounding(context, 1, 20.0));
    EXPECT_FALSE(reg::QuickCashBooksRounding(context, 2, 20.0));
}

TEST_F(rounding_Test, TextsOfTheCaptionAndTheAmount) {
    EXPECT_EQ(reg::RoundedCaptionText(""), "Rounded:");
    EXPECT_EQ(reg::RoundedCaptionText("   "), "Rounded:");
    EXPECT_EQ(reg::RoundedCaptionText(" Arrondi "), "Arrondi:");
    EXPECT_EQ(reg::RoundedAmountText(12.33, 0.02), "12.35");
    EXPECT_EQ(reg::RoundedAmountText(-12.33, -0.02), "-12.35");
    EXPECT_EQ(reg::RoundedAmountText(0.0, 0.0), "0.00");
}

TEST_F(rounding_Test, RoundedBalanceGoesToRow24WithTheThirdTaxElseRow22) {
    balance(12.33, 12.33);
    form().cell_geometry["scr_pos_24_60"] = {100, 300, 50, 20};
    form().cell_geometry["scr_pos_24_70"] = {400, 300, 80, 20};
    context.ThirdTaxShown = true;
    reg::ShowRoundedBalance(context);
    EXPECT_EQ(form().CellText("scr_pos_24_60"), "Rounded:");
    EXPECT_EQ(form().CellText("scr_pos_24_70"), "12.35");
    EXPECT_TRUE(form().CellVisible("scr_pos_24_60"));
    EXPECT_TRUE(form().CellVisible("scr_pos_24_70"));
    EXPECT_EQ(form().CellGeometry("scr_pos_24_60").width, 295); // up to 5 pixels before the value
    EXPECT_EQ(form().CellText("scr_pos_22_70"), "");

    context.ThirdTaxShown = false;
    context.SaleDisplayTexts.roundingLabel = "Arrondi";
    reg::ShowRoundedBalance(context);
    EXPECT_EQ(form().CellText("scr_pos_22_60"), "Arrondi:");
    EXPECT_EQ(form().CellText("scr_pos_22_70"), "12.35");
}

TEST_F(rounding_Test, RoundedRowFollowsTheLastTotalBox) {
    balance(12.33, 12.33);
    form().cell_visible["scr_pos_7_40"] = true;
    form().cell_visible["scr_pos_7_60"] = true;
    form().cell_geometry["scr_pos_7_40"] = {10, 40, 120, 24};
    form().cell_geometry["scr_pos_7_60"] = {140, 40, 90, 24};
    form().cell_geometry["scr_pos_8_40"] = {0, 0, 60, 10};
    form().SetCellText("scr_pos_7_40", "Change:");
    form().SetCellText("scr_pos_7_60", "$7.67");

    reg::ShowRoundedRow(context); // cash rounding is not active: the row follows the box all the same
    EXPECT_TRUE(form().CellVisible("scr_pos_8_40"));
    EXPECT_TRUE(form().CellVisible("scr_pos_8_60"));
    EXPECT_EQ(form().CellText("scr_pos_8_40"), "Rounded:");
    EXPECT_EQ(form().CellText("scr_pos_8_60"), "$12.35");
    EXPECT_EQ(form().CellGeometry("scr_pos_8_60"), (reg::ScreenRect{140, 74, 90, 24}));
    EXPECT_EQ(form().CellGeometry("scr_pos_8_40"), (reg::ScreenRect{10, 74, 60, 24}));

    form().SetCellText("scr_pos_7_60", ""); // the box emptied: the row empties with it
    reg::ShowRoundedRow(context);
    EXPECT_EQ(form().CellText("scr_pos_8_40"), "");
    EXPECT_EQ(form().CellText("scr_pos_8_60"), "");

    form().cell_visible["scr_pos_7_40"] = false; // the box hidden: so is the row
    reg::ShowRoundedRow(context);
    EXPECT_FALSE(form().CellVisible("scr_pos_8_40"));
}

TEST_F(rounding_Test, ShowCashRoundingOnlyWhenActive) {
    balance(12.33, 12.33);
    form().clear_calls();
    reg::ShowCashRounding(context);
    EXPECT_TRUE(form().calls_of("SetCellText").empty());
    context.CashRoundingActive = true;
    reg::ShowCashRounding(context);
    EXPECT_EQ(form().CellText("scr_pos_22_70"), "12.35");
}

} // namespace
