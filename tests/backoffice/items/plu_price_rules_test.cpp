/*
 * Checks the price and cost rules as plain functions, with no window, table or settings file
 * behind them. Most checks are tables of cases: each row carries its inputs and expected result,
 * and one test body per table compares them. Results that may be missing are optionals, and the
 * bodies compare presence before value. The row's name becomes part of the test name, so within a
 * table it must be unique and made of letters and digits.
 */
#include "backoffice/items/plu_price_rules.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

namespace {

namespace pr = bo::price_rules;

// One edit of one field: field names what was changed and in holds the record's values at that
// moment. An empty actual or disc means the rule must leave that field alone. The landed cost is
// not optional because every edit gives one.
struct CostCase {
    const char* name;
    const char* field;
    pr::CostFieldInputs in;
    std::optional<double> actual;
    std::optional<double> disc;
    double landed;
};
// GoogleTest finds this overload through the type's namespace and prints the case's name in place
// of its raw bytes.
void PrintTo(const CostCase& c, std::ostream* os) {
    *os << c.name;
}

class RecalcCostFieldsTest : public testing::TestWithParam<CostCase> {};

TEST_P(RecalcCostFieldsTest, SetsTheFieldsOfTheDefinition) {
    const CostCase& c = GetParam();
    const pr::CostFieldResult r = pr::RecalcCostFields(c.field, c.in);
    // Presence has to match first, and as an ASSERT, because the value below is read from the
    // optional without a further check.
    ASSERT_EQ(r.actual_cost.has_value(), c.actual.has_value());
    if (c.actual) {
        EXPECT_NEAR(*r.actual_cost, *c.actual, 1e-9);
    }
    // Under definition 0 an edit gives the actual cost or the discount, not both, while a cost
    // edit under definition 2 gives both. With a deposit, (11.40 - 0.10) / 1.13 = 10.00 and the
    // discount is 1.40 / 11.40 = 12.2807 %.
    ASSERT_EQ(r.disc_perc.has_value(), c.disc.has_value());
    if (c.disc) {
        EXPECT_NEAR(*r.disc_perc, *c.disc, 1e-4);
    }
    // Freight is added to the actual cost, the newly worked out one if there is one: 8.75 + 0.5 =
    // 9.25. With an actual cost of 0 it is added to the cost instead: 10 + 0.5 = 10.5.
    EXPECT_NEAR(r.landed_cost, c.landed, 1e-9);
}

// inputs: definition, cost, disc_perc, actual_cost, freight, deposit, rate1, rate2
INSTANTIATE_TEST_SUITE_P(
    Definitions, RecalcCostFieldsTest,
    testing::Values(
        CostCase{"Def0CostGivesActual", "COST", {0, 10, 15, 0, 0, 0, 0, 0}, 8.5, std::nullopt, 8.5},
        CostCase{
            "Def0ActualGivesDiscount", "ACTUALCOST", {0, 10, 15, 9, 0, 0, 0, 0}, std::nullopt, 10.0, 9.0},
        CostCase{"Def0ActualWithoutCostChangesNothing",
                 "actualcost",
                 {0, 0, 15, 9, 0.5, 0, 0, 0},
                 std::nullopt,
                 std::nullopt,
                 9.5},
        CostCase{"Def0OtherFieldOnlyLanded",
                 "DESC",
                 {0, 10, 15, 0, 0.5, 0, 0, 0},
                 std::nullopt,
                 std::nullopt,
                 10.5},
        CostCase{"Def1DiscountInCentsWithFreight",
                 "DISC_PERC",
                 {1, 10, 12.5, 0, 0.5, 0, 0, 0},
                 8.75,
                 std::nullopt,
                 9.25},
        CostCase{"Def1TypedActualReplaced",
                 "ACTUALCOST",
                 {1, 10, 12.5, 9.99, 0, 0, 0, 0},
                 8.75,
                 std::nullopt,
                 8.75},
        CostCase{"Def2SubtractsTaxes", "COST", {2, 11.30, 0, 0, 0, 0, 13, 0}, 10.0, 11.504424778761, 10.0},
        CostCase{"Def2SubtractsDeposit",
                 "TAX_CODE",
                 {2, 11.40, 0, 0, 0, 0.10, 13, 0},
                 10.0,
                 12.280701754386,
                 10.0},
        CostCase{"Def2DiscountEditChangesNothing",
                 "DISC_PERC",
                 {2, 11.30, 5, 7, 0, 0, 13, 0},
                 std::nullopt,
                 std::nullopt,
                 7.0},
        CostCase{
            "FreightOnActual", "FREIGHT", {0, 10, 0, 8.5, 0.5, 0, 0, 0}, std::nullopt, std::nullopt, 9.0},
        CostCase{"FreightOnCostWithoutActual",
                 "FREIGHT",
                 {0, 10, 0, 0, 0.5, 0, 0, 0},
                 std::nullopt,
                 std::nullopt,
                 10.5}),
    [](const auto& info) { return std::string(info.param.name); });

// A single number from a rule beside the number wanted, so rules with different parameters can
// share one table.
struct ValueCase {
    const char* name;
    // Worked out while the table is built, before the test body runs. A rule that returns an
    // optional may be listed here only with inputs that give a value; the empty results are
    // checked in a plain test further down.
    double got;
    double want;
};
// Prints both numbers, since the inputs of the call are no longer known here.
void PrintTo(const ValueCase& c, std::ostream* os) {
    *os << c.name << ": " << c.got << " want " << c.want;
}
class PriceRuleValueTest : public testing::TestWithParam<ValueCase> {};
TEST_P(PriceRuleValueTest, Gives) {
    // The tolerance is far below a cent, so a result that should be rounded and is not will fail:
    // 10 / 3 must be 3.33.
    EXPECT_NEAR(GetParam().got, GetParam().want, 1e-9);
}
INSTANTIATE_TEST_SUITE_P(
    Rules, PriceRuleValueTest,
    testing::Values(
        ValueCase{"ActualDef0NoDiscount", pr::ActualCostByDefinition(0, 10.333, 0, 0, 0, 0), 10.333},
        ValueCase{"ActualDef1Cents", pr::ActualCostByDefinition(1, 10, 12.5, 0, 0, 0), 8.75},
        ValueCase{"ActualDef2ZeroDivisor", pr::ActualCostByDefinition(2, 10, 0, 0, -100, 0), 0},
        ValueCase{"ActualUnknownDefinition", pr::ActualCostByDefinition(5, 10, 0, 0, 0, 0), 0},
        ValueCase{"LandedByMarkup", pr::LandedCostByMarkup(8, 10, 0.5), 8.8},
        ValueCase{"LandedWithoutMarkupAddsFreight", pr::LandedCostByMarkup(8, 0, 0.5), 8.5},
        ValueCase{"UnitsZeroCountsOne", pr::UnitsOrOne(0), 1},
        ValueCase{"CaseUnitCost", pr::CaseUnitCost(24, 12).value(), 2.0},
        ValueCase{"CaseUnitCostInCents", pr::CaseUnitCost(10, 3).value(), 3.33},
        ValueCase{"AltCost", pr::CostFromAltCost(10, 1.3, false, 12)->cost, 13},
        ValueCase{"AltCostInCases", pr::CostFromAltCost(10, 1.3, true, 12)->cost, 13.0 / 12.0},
        ValueCase{"AltCostCaseCost", pr::CostFromAltCost(10, 1.3, true, 12)->case_cost.value(), 13},
        ValueCase{"AltCostCasesWithoutUnits", pr::CostFromAltCost(10, 1.3, true, 0)->cost, 13},
        ValueCase{"AltUnitPrice", pr::AltUnitPrice(1.5, 1, 3), 2.0},
        ValueCase{"AltUnitPriceZeroSize", pr::AltUnitPrice(0, 1, 3), 0},
        ValueCase{"AltUnitPriceZeroFactor", pr::AltUnitPrice(1.5, 0, 3), 0},
        ValueCase{"Margin", pr::MarginPercent(10, 6), 40},
        ValueCase{"MarginZeroPrice", pr::MarginPercent(0, 6), 0},
        ValueCase{"Markup", pr::MarkupPercent(10, 8), 25},
        ValueCase{"MarkupZeroBasis", pr::MarkupPercent(10, 0), 0},
        ValueCase{"MarginOnThreeDecimals", pr::MarginPercent(10.0004, 5.0004), 50},
        ValueCase{"Suggested", pr::SuggestedPrice(40, 6), 10},
        ValueCase{"SuggestedNoMargin", pr::SuggestedPrice(0, 6), 0},
        ValueCase{"SuggestedRefusedAt100", pr::SuggestedPrice(100, 6), 0},
        ValueCase{"PriceFromMargin", pr::PriceFromMargin(50, 3), 6},
        ValueCase{"PriceFromMargin100", pr::PriceFromMargin(100, 3), 0},
        ValueCase{"ThreeDecimalsHalfToEven", pr::RoundTo3(0.0625), 0.062},
        ValueCase{"ThreeDecimalsHalfUpToEven", pr::RoundTo3(0.0635), 0.064}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PriceRules, NoCaseCostWithoutUnitsNorAltCostWithoutRate) {
    // No units means no result here, not a division by one; counting zero units as one is the
    // separate rule UnitsOrOne.
    EXPECT_FALSE(pr::CaseUnitCost(24, 0).has_value());
    // A zero rate or a zero alternate cost gives no result at all, so a caller can tell it from a
    // cost of 0.
    EXPECT_FALSE(pr::CostFromAltCost(10, 0, false, 1).has_value());
    EXPECT_FALSE(pr::CostFromAltCost(0, 1.3, false, 1).has_value());
    // Outside case ordering there is a unit cost but no case cost, even though 12 units are
    // passed.
    EXPECT_FALSE(pr::CostFromAltCost(10, 1.3, false, 12)->case_cost.has_value());
}

// One step of the price grid. The rate is in percent as typed in the grid. Price and cost are both
// passed, and the rows leave the one their method does not use at 0.
struct StepCase {
    const char* name;
    int method;
    double rate;
    double price;
    double cost;
    std::optional<double> want;
    // The text the price cell would show. It is not compared when want is empty.
    const char* cell;
};
void PrintTo(const StepCase& c, std::ostream* os) {
    *os << c.name;
}
class StepPriceTest : public testing::TestWithParam<StepCase> {};
TEST_P(StepPriceTest, PriceAndCellText) {
    const StepCase& c = GetParam();
    // The rule takes the rate as a fraction, so 25 is passed as 0.25.
    const std::optional<double> got = pr::StepPrice(c.method, c.rate / 100.0, c.price, c.cost);
    ASSERT_EQ(got.has_value(), c.want.has_value());
    if (got) {
        EXPECT_NEAR(*got, *c.want, 1e-9);
        // The text is made from the result itself, so the unrounded 1 / 0.7 = 1.428571 must still
        // show as 1.43.
        EXPECT_EQ(pr::MoneyCellText(*got), c.cell);
    }
}
// A markup is rounded to cents (1.01 x 1.125 = 1.13625 gives 1.14), while a gross margin price is
// not. The ends of the margin range are special: 0 % gives a price of 0 and not the cost, and 100
// % gives the cost itself. PriceFromMargin differs there and gives 0 at 100 %.
INSTANTIATE_TEST_SUITE_P(Methods, StepPriceTest,
                         testing::Values(StepCase{"MarkupFromCost", 2, 25, 0, 8, 10.0, "10.00"},
                                         StepCase{"MarkdownFromPrice", 1, 25, 10, 0, 7.5, "7.50"},
                                         StepCase{"GrossMargin50", 3, 50, 0, 3, 6.0, "6.00"},
                                         StepCase{"GrossMargin0", 3, 0, 0, 3, 0.0, "0.00"},
                                         StepCase{"GrossMargin100", 3, 100, 0, 3, 3.0, "3.00"},
                                         StepCase{"GrossMarginNotRounded", 3, 30, 0, 1, 1.0 / 0.7, "1.43"},
                                         StepCase{"MarkupRoundedToCents", 2, 12.5, 0, 1.01, 1.14, "1.14"},
                                         StepCase{"NotAvailable", 0, 25, 10, 8, std::nullopt, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

struct CellCase {
    const char* name;
    const char* text;
    // Empty means the whole text is refused; no leading part of it is used, so 12% does not read
    // as 12.
    std::optional<double> want;
};
void PrintTo(const CellCase& c, std::ostream* os) {
    *os << c.name << " \"" << c.text << "\"";
}
class CellNumberTest : public testing::TestWithParam<CellCase> {};
TEST_P(CellNumberTest, Reads) {
    // Compares the optionals directly: two empty ones are equal, and numbers must match exactly,
    // with no tolerance.
    EXPECT_EQ(pr::CellNumber(GetParam().text), GetParam().want);
}
// Blanks are accepted in front but not behind, and a minus sign only at the start. Blanks alone
// count as no number, not as 0.
INSTANTIATE_TEST_SUITE_P(
    Cells, CellNumberTest,
    testing::Values(CellCase{"Plain", "25", 25.0}, CellCase{"Decimals", "12.50", 12.5},
                    CellCase{"LeadingBlanks", "   2.6", 2.6}, CellCase{"Negative", "-3", -3.0},
                    CellCase{"Percent", "12%", std::nullopt}, CellCase{"Letters", "1a", std::nullopt},
                    CellCase{"TrailingBlank", "12 ", std::nullopt}, CellCase{"Empty", "", std::nullopt},
                    CellCase{"OnlyBlanks", "   ", std::nullopt},
                    CellCase{"MinusInside", "1-2", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PriceRules, QuantityCellsAreWholeNumbers) {
    // Rounds to the nearest whole number instead of cutting off: 2.6 gives 3, the quantity the
    // item window's grid test expects to be stored.
    EXPECT_EQ(pr::QuantityCellText(2.6), "3");
    EXPECT_EQ(pr::QuantityCellText(12), "12");
}

} // namespace
