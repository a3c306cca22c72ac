// Line costing and order totals over a demo store: the suggested quantity, the cost bases of a
// line with its deposit and included tax, the order discount and its shares, the actual cost
// by the store's definition, the totals panel for each cost flag with the actual cost on and
// off, the alternate-currency total, increments against a rebuild, the per-store totals and
// a line seeded from its item; and the window's totals panel after opening an order and after
// each edit of a base, against the same order reopened.
#include <QLabel>
#include <QPushButton>
#include <cmath>
#include <gtest/gtest.h>
#include <memory>
#include <ostream>
#include <iostream>
#include <string>
#include <tuple>
#include <vector>

#include "../support/costing_fixture.h"
#include "../support/demo_store_fixture.h"
#include "orderdesk/workbench/order_costing.h"
#include "orderdesk/workbench/order_window.h"
#include "orderdesk/workbench/order_workbench.h"
#include "platform/data/field.h"
#include "platform/data/memory_row_source.h"
#include "platform/data/table.h"
#include "platform/ini/ini_file.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/ui/scripted_ui.h"
#include "shared/settings/storetag.h"
#include "shared/tables/orvanta_table.h"

namespace orderdesk {
namespace {

namespace pd = platform::data;

using orderdesk_test::cents;

// Line costs and order totals are checked at three levels: plain functions with given numbers, the
// costing object behind a workbench, and the panel of a real window. The workbench tests make the
// store, add items and an order, and Open it, which works out the totals; a setting changed after
// Open takes a rebuild before the totals follow. The window tests type into the grid and compare
// the running panel with that of the same order reopened. Money is mostly compared as whole cents
// or as the text shown, so binary fractions do not decide a result.
struct SuggestedCase {
    const char* name;
    // In order: reorder level, stock, a quantity added to the need, reorder quantity, whether the
    // item is ordered by the case, and units in a case. With {10, 4, 1, 0, false, 0} the need is
    // 10 - 4 + 1 = 7.
    SuggestedQuantityInputs in;
    // Counted in cases for a case item and in units otherwise, so 48 units in cases of 12 are
    // expected as 4.
    double ordered;
};
// GoogleTest finds this by the argument's type, so it must stay in the same namespace as the
// struct. Without it a failing case is printed as raw bytes.
void PrintTo(const SuggestedCase& c, std::ostream* os) {
    *os << c.name;
}

class SuggestedQuantity : public ::testing::TestWithParam<SuggestedCase> {};

TEST_P(SuggestedQuantity, MakesUpTheNeedToReorderQuantitiesAndCases) {
    EXPECT_DOUBLE_EQ(SuggestedOrderQuantity(GetParam().in), GetParam().ordered);
}

// The last argument makes the case name part of the test name, so names must differ and hold
// nothing but letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, SuggestedQuantity,
                         ::testing::Values(
                             // Need 25, remainder 1 of 24: 48 units, 4 cases of 12.
                             SuggestedCase{"CaseItemInWholeCases", {30, 5, 0, 24, true, 12}, 4},
                             // Over its level: need -5, remainder -5 of 12: one reorder quantity.
                             SuggestedCase{"OverItsLevelOneReorderQuantity", {10, 15, 0, 12, false, 0}, 12},
                             SuggestedCase{"NoReorderQuantityTheNeed", {10, 4, 1, 0, false, 0}, 7},
                             // 7 units in cases of 6: raised to 2 cases.
                             SuggestedCase{"PartCaseRaised", {10, 3, 0, 0, true, 6}, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RoundedRemainder, HalvesToEvenAndZeroForADivisorRoundingToZero) {
    EXPECT_DOUBLE_EQ(RoundedRemainder(25, 24), 1);
    // The remainder keeps the sign of the dividend, so it is -5 and not 7. The over-level case
    // above rests on this: -5 less -5 plus a reorder quantity of 12 gives 12.
    EXPECT_DOUBLE_EQ(RoundedRemainder(-5, 12), -5);
    EXPECT_DOUBLE_EQ(RoundedRemainder(7.5, 4), 0);  // 8 % 4
    EXPECT_DOUBLE_EQ(RoundedRemainder(6.5, 4), 2);  // 6 % 4
    EXPECT_DOUBLE_EQ(RoundedRemainder(10, 0.4), 0); // divisor rounds to 0
}

using orderdesk_test::Item;
using orderdesk_test::Line;
using orderdesk_test::OrderCostingTest;
using orderdesk_test::OrderFlags;

// The net cost is rounded to four places per unit and only then multiplied: 9.9130 x 2 = 19.826.
// Rounding after multiplying would give 19.8261, which the tolerance of 1e-9 rejects.
TEST_F(OrderCostingTest, AUnitLineWithDepositAndIncludedTaxAddsItsNetAndGrossBases) {
    Make();
    AddItems({{"T15", "4", 11.50, 0.10}});
    // The two flags say that the typed cost includes tax and deposit. The line's actual cost is 0,
    // so its unit cost of 11.50 is used.
    AddOrder("PO-00101", {true, true}, {{"T15", 2, 11.50, 0, 0.10}});
    Open("PO-00101");
    // (11.50 - 0.10) / 1.15 = 9.913043..., 9.9130 twice; gross 0.10 + 1.15 x net = 11.50.
    EXPECT_NEAR(Totals().net_base, 19.826, 1e-9);
    EXPECT_NEAR(Totals().gross_base, 23.00, 1e-9);
    EXPECT_NEAR(Totals().entered_base, 23.00, 1e-9);
}

TEST_F(OrderCostingTest, ANetPercentageDiscountIsSharedByTheLinesNet) {
    Make();
    AddItems({{"N1", "3", 5}, {"N2", "3", 15}});
    // The order's figures after the first two flags are the discount, whether it is a percentage,
    // and whether it applies to the gross. Here 10 % of 50.00 + 150.00 gives 20.00.
    AddOrder("PO-00102", {false, false, 10, true, false}, {{"N1", 10, 5, 5}, {"N2", 10, 15, 15}});
    Open("PO-00102");
    EXPECT_EQ(cents(Totals().net_base), 20000);
    // Discounts are held as negative amounts, so they are added to a total, not subtracted.
    EXPECT_EQ(cents(Totals().order_discount), -2000);
    // Each line's net after its share: 50.00 - 5.00 and 150.00 - 15.00.
    EXPECT_EQ(cents(Totals().net_total), 18000);
    EXPECT_EQ(bench->Costing().View().panel.LabelTTLDISC.value, "-20.00");
    // A net discount stands below the net line, which shows the net before it.
    EXPECT_FALSE(bench->Costing().View().discount_above_net);
    EXPECT_EQ(bench->Costing().View().panel.LabelSUBTTLCOST.value, "200.00");
}

// The amount of 30.00 stands even with no line to carry it. The lines' total is 0 then, so a share
// cannot be a plain quotient, and the net total has to stay 0 instead of turning into the
// discount.
TEST_F(OrderCostingTest, AGrossAmountDiscountWithoutLinesGivesNoShares) {
    Make();
    AddOrder("PO-00103", {false, false, 30, false, true}, {});
    Open("PO-00103");
    EXPECT_EQ(cents(bench->Costing().OrderDiscount()), -3000);
    EXPECT_EQ(cents(Totals().net_total), 0);
    EXPECT_TRUE(bench->Costing().View().discount_above_net);
}

TEST_F(OrderCostingTest, TheActualCostNetOfTheItemsTaxesAndDeposit) {
    // The change to the store record is passed into Make, so it is in place before the order is
    // opened.
    Make([](shared::TStoreTag& store) { store.writeActualCostDefinition(2); });
    AddItems({{"A57", "1", 11.50, 0.10}});
    AddOrder("PO-00104", {}, {{"A57", 3, 11.50}});
    Open("PO-00104");
    // Row puts the one working table on the code and returns that same table, so a later call with
    // another code moves this reference too.
    pd::Table& row = Row("A57");
    OrderCosting& costing = bench->Costing();
    // Tax code 1 adds 5 % and 7 %, and the deposit comes off first: 11.50 - 0.10 = 11.40, divided
    // by 1.12 is 10.18. The unit discount is what remains, 11.50 - 10.18 = 1.32, and the row holds
    // it for all 3 units as -3.96.
    EXPECT_EQ(cents(costing.LineActualUnitCost(row)), 1018); // 11.40 / 1.12
    EXPECT_EQ(cents(costing.LineUnitDiscount(row)), 132);
    EXPECT_EQ(cents(row.FieldByName("DISCOUNT").AsFloat()), -396);
    EXPECT_NEAR(costing.ItemDiscountPercent(row), 132.0 / 11.50, 1e-9);
}

struct PanelCase {
    const char* name;
    // The first two say whether the typed costs already contain tax and deposit; the third says
    // whether lines count at their actual or at their unit cost.
    bool cost_tax, cost_bottle, use_actual_cost;
    const char *net, *tax1, *total;
    // Kept apart from total because the stored order cost and the panel's total can differ: the
    // DepositOnlyActual case shows 51.40 and stores 52.40.
    long ord_cost; // cents
};
void PrintTo(const PanelCase& c, std::ostream* os) {
    *os << c.name;
}

class TotalsPanelTest : public OrderCostingTest, public ::testing::WithParamInterface<PanelCase> {};

// Three lines: 2 x 11.50 with 0.50 deposit and 2 x 5.50, both at 10 % tax, and 1 x 3.00 without tax.
TEST_P(TotalsPanelTest, ShowsTheTotalsOfTheOrdersCostFlags) {
    const PanelCase& c = GetParam();
    Make();
    // Set before Open, since opening the order is what works out the totals.
    bench->Options().porders.USE_ACTUAL_COST = c.use_actual_cost;
    AddItems({{"P1", "5", 11.50, 0.50}, {"P2", "5", 5.50}, {"P3", "3", 3.00}});
    AddOrder("PO-00105", {c.cost_tax, c.cost_bottle},
             {{"P1", 2, 11.50, 11.50, 0.50}, {"P2", 4, 5.50, 5.50}, {"P3", 1, 3.00, 3.00}});
    Open("PO-00105");
    const TotalsPanel& p = bench->Costing().View().panel;
    // 2 x 11.50 + 4 x 5.50 + 3.00 = 48.00 as typed, whatever the flags say the costs include.
    EXPECT_EQ(p.LabelTTLCOST.value, "48.00");
    EXPECT_EQ(p.LabelTTLDISC.value, "0.00");
    EXPECT_EQ(p.LabelSUBTTLCOST.value, c.net);
    EXPECT_EQ(p.LabelTTLFGHT.value, "0.00");
    EXPECT_EQ(p.LabelTTLBDEP.value, "1.00");
    EXPECT_EQ(p.LabelTTLTAX1.value, c.tax1);
    EXPECT_EQ(p.LabelTTLTAX2.value, "0.00");
    EXPECT_EQ(p.LabelTTLOrderC.value, c.total);
    EXPECT_FALSE(bench->Costing().View().converted_shown);
    EXPECT_EQ(cents(orders().FieldByName("ORD_COST").AsFloat()), c.ord_cost);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TotalsPanelTest,
    ::testing::Values(PanelCase{"TaxAndDepositActual", true, true, true, "43.00", "4.00", "48.00", 4800},
                      PanelCase{"TaxAndDepositEntered", true, true, false, "43.00", "4.00", "48.00", 4800},
                      PanelCase{"DepositOnlyActual", false, true, true, "47.00", "4.40", "51.40", 5240},
                      PanelCase{"DepositOnlyEntered", false, true, false, "47.00", "4.40", "52.40", 5240},
                      PanelCase{"TaxOnlyActual", true, false, true, "43.91", "4.09", "49.00", 4900},
                      PanelCase{"TaxOnlyEntered", true, false, false, "43.91", "4.09", "49.00", 4900},
                      PanelCase{"NeitherActual", false, false, true, "48.00", "4.50", "53.50", 5350},
                      PanelCase{"NeitherEntered", false, false, false, "48.00", "4.50", "53.50", 5350}),
    [](const auto& info) { return std::string(info.param.name); });

// A unit line of 24 at 1.10 whose actual cost is empty, 0 or 0.95, with the actual cost used or
// not: a line without an actual cost costs its unit cost in every cost function.
enum class Actual { Empty, Zero, Set };
struct ActualCostCase {
    const char* name;
    Actual actual;
    bool use_actual_cost;
    // Both are costs of a single unit, unlike the two below, which are for the whole line of 24.
    double order_cost, basis;
    // 24 x 1.10 = 26.40 and 24 x 0.95 = 22.80. They are separate expectations because with a set
    // but unused actual cost the first follows 0.95 and the second 1.10.
    long net_cost, gross; // cents
};
void PrintTo(const ActualCostCase& c, std::ostream* os) {
    *os << c.name;
}

class LineCostFunctions : public OrderCostingTest, public ::testing::WithParamInterface<ActualCostCase> {};

TEST_P(LineCostFunctions, FallBackToTheUnitCostWithoutAnActualCost) {
    const ActualCostCase& c = GetParam();
    Make();
    bench->Options().porders.USE_ACTUAL_COST = c.use_actual_cost;
    AddOrder("PO-00120", {}, {{"1001", 24, 1.10, c.actual == Actual::Set ? 0.95 : 0}});
    ASSERT_TRUE(lines().Locate("PONUM;CODE", {pd::FieldValue{"PO-00120"}, pd::FieldValue{"1001"}}));
    // AddOrder can store a number but not an empty field, so the empty case starts as 0 and is
    // cleared afterwards. The check for null makes sure that it really differs from the Zero case.
    if (c.actual == Actual::Empty) {
        lines().Edit();
        lines().FieldByName("ACTUALCOST").Clear();
        lines().Post();
        ASSERT_TRUE(lines().FieldByName("ACTUALCOST").IsNull());
    }
    Open("PO-00120");
    OrderCosting& costing = bench->Costing();
    // The table of saved lines is put back on the line after Open, so the loop does not depend on
    // where opening the order left it.
    ASSERT_TRUE(lines().FindKey({pd::FieldValue{"PO-00120"}, pd::FieldValue{"1001"}}));
    // The stored line and the working row go through the same functions and must cost the same.
    // The casts give both tables the common base type that the list needs.
    for (pd::DataSet* line : {static_cast<pd::DataSet*>(&lines()), static_cast<pd::DataSet*>(&Row("1001"))}) {
        SCOPED_TRACE(line == &working() ? "working row" : "order line");
        EXPECT_NEAR(costing.LineOrderCost(*line), c.order_cost, 1e-9);
        EXPECT_NEAR(costing.LineCostBasis(*line), c.basis, 1e-9);
        // The base cost stays at the unit cost even where an actual cost is set and used.
        EXPECT_NEAR(costing.LineBaseCost(*line), 1.10, 1e-9);
        EXPECT_EQ(cents(costing.LineActualCost(*line)), c.net_cost);
    }
    EXPECT_EQ(costing.View().panel.LabelTTLCOST.value, platform::format_bo("%.2f", {c.gross / 100.0}));
    EXPECT_EQ(cents(orders().FieldByName("ORD_COST").AsFloat()), c.gross);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LineCostFunctions,
    ::testing::Values(ActualCostCase{"EmptyActualUsed", Actual::Empty, true, 1.10, 1.10, 2640, 2640},
                      ActualCostCase{"ZeroActualUsed", Actual::Zero, true, 1.10, 1.10, 2640, 2640},
                      ActualCostCase{"SetActualUsed", Actual::Set, true, 0.95, 0.95, 2280, 2280},
                      ActualCostCase{"EmptyActualNotUsed", Actual::Empty, false, 1.10, 1.10, 2640, 2640},
                      ActualCostCase{"ZeroActualNotUsed", Actual::Zero, false, 1.10, 1.10, 2640, 2640},
                      // The net cost is the actual cost's whatever the setting.
                      ActualCostCase{"SetActualNotUsed", Actual::Set, false, 1.10, 1.10, 2280, 2640}),
    [](const auto& info) { return std::string(info.param.name); });

// The item costs 2.00 and has no actual cost of its own, so a case of 6 is costed at 6 x 2.00 =
// 12.00 rather than 0.
TEST_F(OrderCostingTest, ACasavelCaseCostWithoutAnItemActualCostTakesTheItemCost) {
    Make();
    pd::Table& plu = *bench->Table(WorkbenchTable::Items);
    AddItems({{"C1", "3", 2.00}});
    ASSERT_TRUE(plu.Locate("CODE", {pd::FieldValue{"C1"}}));
    plu.Edit();
    plu.FieldByName("O_UNITS").SetAsFloat(6);
    plu.Post();
    OrderCosting& costing = bench->Costing();
    costing.options.casavel = true;
    EXPECT_EQ(cents(costing.ItemCaseCost("C1")), 1200);
}

TEST_F(OrderCostingTest, AnAlternateCurrencyOrderShowsItsConvertedTotal) {
    Make([](shared::TStoreTag& store) {
        // The rate is what the order total is multiplied by: 2 x 50.00 at 1.325 gives 132.50. The
        // items carry tax code 3, which adds nothing.
        store.writepurch_exchange_desc("CDN");
        store.writepurch_exchange_rate(1.325);
    });
    AddItems({{"C1", "3", 50}});
    AddOrder("PO-00106", {}, {{"C1", 2, 50, 50}});
    Open("PO-00106");
    // The option is turned on after Open has already worked out the totals, so the converted
    // figure appears only with the rebuild on the next line.
    bench->Costing().options.alt_currency = true;
    bench->RebuildLinesAndTotals();
    const TotalsView& view = bench->Costing().View();
    EXPECT_EQ(view.panel.LabelTTLOrderC.value, "100.00");
    EXPECT_EQ(view.panel.LabelTTLTAX1.value, "0.00");
    EXPECT_TRUE(view.converted_shown);
    EXPECT_EQ(view.converted.value, "132.50");
    EXPECT_TRUE(bench->AltCurrency().total_shown);
}

TEST_F(OrderCostingTest, IncrementsGiveTheTotalsOfARebuild) {
    Make();
    AddItems({{"I1", "5", 10}, {"I2", "5", 4}, {"I3", "3", 2.5}});
    AddOrder("PO-00107", {}, {{"I1", 2, 10, 10}, {"I2", 3, 4, 4}, {"I3", 4, 2.5, 2.5}});
    Open("PO-00107");
    OrderCosting& costing = bench->Costing();
    // Two quantities rise and one falls, so the increments are tried in both directions.
    const struct {
        const char* code;
        double ordered;
    } changes[] = {{"I1", 5}, {"I2", 1}, {"I3", 8}};
    for (const auto& change : changes) {
        pd::Table& row = Row(change.code);
        // Read before the edit: the increment takes off what the line counted for at its old
        // quantity, and the row no longer knows that quantity once it is posted.
        const double old = row.FieldByName("ORDERED").AsFloat();
        row.Edit();
        row.FieldByName("ORDERED").SetAsFloat(change.ordered);
        row.Post();
        costing.LineValueChanged(row, "ORDERED", old);
    }
    // 10 % off I1 takes its actual cost from 10.00 to 9.00, which the stored line must show as
    // well.
    costing.TablePWdetDISC_PERCSetText(Row("I1"), "10");
    // A copy, not a reference: the rebuild below overwrites the accumulators in place, and the
    // comparison would then be of the new figures with themselves.
    const OrderAccumulators incremented = costing.Totals();
    bench->RebuildLinesAndTotals();
    const OrderAccumulators& rebuilt = costing.Totals();
    // 5 x 9.00 + 1 x 4.00 + 8 x 2.50 = 69.00. Without this fixed figure, increments and rebuild
    // could agree on the same wrong total.
    EXPECT_EQ(cents(rebuilt.basis_total), 5 * 900 + 1 * 400 + 8 * 250);
    const std::pair<double, double> pairs[] = {{incremented.net_base, rebuilt.net_base},
                                               {incremented.gross_base, rebuilt.gross_base},
                                               {incremented.order_discount, rebuilt.order_discount},
                                               {incremented.basis_total, rebuilt.basis_total},
                                               {incremented.order_cost_total, rebuilt.order_cost_total},
                                               {incremented.deposit_total, rebuilt.deposit_total},
                                               {incremented.net_total, rebuilt.net_total},
                                               {incremented.rounded_basis_total, rebuilt.rounded_basis_total},
                                               {incremented.tax1_total, rebuilt.tax1_total},
                                               {incremented.tax2_total, rebuilt.tax2_total}};
    for (std::size_t i = 0; i < std::size(pairs); ++i)
        EXPECT_EQ(cents(pairs[i].first), cents(pairs[i].second)) << "accumulator " << i;
    // The saved line follows the row.
    ASSERT_TRUE(lines().FindKey({pd::FieldValue{"PO-00107"}, pd::FieldValue{"I1"}}));
    EXPECT_EQ(cents(lines().FieldByName("ACTUALCOST").AsFloat()), 900);
    EXPECT_EQ(cents(lines().FieldByName("ORDERED").AsFloat()), 500);
}

TEST_F(OrderCostingTest, PerStoreTotalsComeFromTheWorkingRows) {
    Make();
    AddItems({{"M1", "2", 1}, {"M2", "2", 1}, {"M3", "2", 1}});
    AddOrder("PO-00108", {}, {{"M1", 1, 1}, {"M2", 1, 1}, {"M3", 1, 1}});
    Open("PO-00108");
    for (const auto& [code, cost] : {std::pair{"M1", 10.0}, std::pair{"M2", 20.0}, std::pair{"M3", 30.0}}) {
        pd::Table& row = Row(code);
        row.Edit();
        // The rows get costs that their quantity and unit cost of 1 would not give, so a total of
        // 60.00 shows that ORD_COST of the working rows was summed.
        row.FieldByName("ORD_COST").SetAsFloat(cost);
        row.Post();
    }
    const TotalsView& view = bench->Costing().RecalcOrderTotalsFromLines();
    // Tax code 2 adds 5 % as the first tax and no second one: 60.00 gives 3.00, and the order
    // comes to 63.00.
    EXPECT_EQ(cents(orders().FieldByName("TAX01").AsFloat()), 300);
    EXPECT_EQ(cents(orders().FieldByName("TAX02").AsFloat()), 0);
    EXPECT_EQ(cents(orders().FieldByName("ORDER_TTL").AsFloat()), 6300);
    EXPECT_EQ(view.panel.LabelTTLOrderC.value, "63.00");
    EXPECT_EQ(view.panel.LabelTTLCOST.value, "60.00");
}

TEST_F(OrderCostingTest, ALineSeededFromItsItemTakesTheVendorsCostAndTheSuggestedQuantity) {
    Make();
    AddItems({{"S1", "2", 1.50, 0.10}});
    pd::Table& plu = *bench->Table(WorkbenchTable::Items);
    ASSERT_TRUE(plu.FindKey({pd::FieldValue{"S1"}}));
    plu.Edit();
    // The vendor stands in the item's second vendor slot with its own code and cost, so the line
    // should take 1.25 and ACME-7, not the item's main cost of 1.50.
    plu.FieldByName("VENDOR_2").SetAsString("V100");
    plu.FieldByName("VENDCODE2").SetAsString("ACME-7");
    plu.FieldByName("COST2").SetAsFloat(1.25);
    // The need is 30 - 5 = 25. With a remainder of 1 over the reorder quantity of 24 it is made up
    // to two such quantities, 48.
    plu.FieldByName("REORD_LVL").SetAsFloat(30);
    plu.FieldByName("OH_QTY").SetAsFloat(5);
    plu.FieldByName("REORD_QTY").SetAsFloat(24);
    plu.Post();
    AddOrder("PO-00109", {}, {{"S1", 1, 0}});
    Open("PO-00109");
    pd::Table& row = Row("S1");
    row.Edit();
    // A cost found nowhere in the item, so a line left untouched by the button cannot pass for a
    // seeded one.
    row.FieldByName("UNIT_COST").SetAsFloat(9);
    row.Post();
    ASSERT_TRUE(bench->SpeedButton4Click());
    // The working table is put on the line again, as the button's work may have moved it or read
    // it anew.
    pd::Table& read = Row("S1");
    EXPECT_EQ(platform::trim(read.FieldByName("DESC").AsString()), "ITEM S1");
    EXPECT_EQ(cents(read.FieldByName("UNIT_COST").AsFloat()), 125);
    EXPECT_EQ(platform::trim(read.FieldByName("VEND_CODE").AsString()), "ACME-7");
    EXPECT_EQ(cents(read.FieldByName("BOTTLE_DEP").AsFloat()), 10);
    EXPECT_EQ(platform::trim(read.FieldByName("TAX_CODE").AsString()), "2");
    EXPECT_DOUBLE_EQ(read.FieldByName("ORDERED").AsFloat(), 48);
}

// A row of a confirmed item list; its O_UNITS column carries the confirmed price.
std::unique_ptr<pd::DataSet> ListRow(const std::string& code, const std::string& kind, double qty,
                                     double price) {
    using T = pd::FieldType;
    std::vector<pd::FieldDef> defs = {
        {"CODE", T::String, 16},   {"QTY", T::Float},   {"DESC", T::String, 30},    {"O_UNITS", T::Float},
        {"VENDOR", T::String, 10}, {"PRICE", T::Float}, {"IMPORTPO", T::String, 13}};
    auto source = std::make_unique<pd::MemoryRowSource>(defs);
    // One empty row gives Edit something to work on; the values are then written through the
    // fields.
    source->add_row({});
    auto list = std::make_unique<pd::DataSet>(std::move(source));
    list->Open();
    list->Edit();
    list->FieldByName("CODE").SetAsString(code);
    list->FieldByName("DESC").SetAsString(kind);
    list->FieldByName("QTY").SetAsFloat(qty);
    // PRICE, VENDOR and IMPORTPO stay empty, so code that took the price from PRICE would not find
    // it.
    list->FieldByName("O_UNITS").SetAsFloat(price);
    list->Post();
    return list;
}

TEST_F(OrderCostingTest, AConfirmedListAddsExtraLinesAndTakesChangedCasePrices) {
    Make();
    AddItems({{"X1", "3", 2}, {"X2", "3", 1}, {"K1", "3", 1}, {"K2", "3", 1}});
    pd::Table& plu = *bench->Table(WorkbenchTable::Items);
    ASSERT_TRUE(plu.FindKey({pd::FieldValue{"X2"}}));
    plu.Edit();
    // The department is what makes X2's new line type 91, while X1, left in its own department,
    // becomes type 93.
    plu.FieldByName("DEPT").SetAsString(std::to_string(demostore::kDepositDepartment));
    plu.Post();
    AddOrder("PO-00111", {}, {{"K1", 2, 1}, {"K2", 2, 1}});
    // The key searches below pass order number and code in that order, so the table needs the
    // index that begins with PONUM.
    lines().SetIndexName("PONUM");
    for (const char* code : {"K1", "K2"}) {
        ASSERT_TRUE(lines().FindKey({pd::FieldValue{"PO-00111"}, pd::FieldValue{code}}));
        lines().Edit();
        lines().FieldByName("O_CASES").SetAsBoolean(true);
        lines().FieldByName("O_UNITS").SetAsFloat(12);
        // A case of 12 at 12.00 is 1.00 a unit, which agrees with the unit cost the lines were
        // added with.
        lines().FieldByName("O_COST").SetAsFloat(12);
        lines().Post();
    }
    Open("PO-00111");
    OrderCosting& costing = bench->Costing();
    // The list lives until the end of this statement, so the call may work on it but must not keep
    // a pointer to it. The line is new and comes in with 1 ordered, not with the 5 of the list.
    costing.ApplySelectedItemLine(*ListRow("X1", "XX", 5, 3.25));
    costing.ApplySelectedItemLine(*ListRow("X2", "XX", 5, 0.10));
    // A changed case price is stored as the case cost and spread over the units: 18.00 / 12 =
    // 1.50. The quantity of the list, 3, replaces the 2 ordered.
    costing.ApplySelectedItemLine(*ListRow("K1", "CS", 3, 18));
    // The price differs from the stored 12 by 0.00005, too little to count as a change, so the
    // costs stay while the quantity is still taken.
    costing.ApplySelectedItemLine(*ListRow("K2", "CS", 3, 12.00005));
    costing.ApplySelectedItemLine(*ListRow("", "XX", 1, 1)); // no code: nothing
    struct Expected {
        const char* code;
        double ordered, unit_cost, case_cost;
        int line_type;
    } const expected[] = {
        {"X1", 1, 3.25, 0, 93}, {"X2", 1, 0.10, 0, 91}, {"K1", 3, 1.50, 18, 0}, {"K2", 3, 1, 12, 0}};
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.code);
        ASSERT_TRUE(lines().FindKey({pd::FieldValue{"PO-00111"}, pd::FieldValue{e.code}}));
        EXPECT_DOUBLE_EQ(lines().FieldByName("ORDERED").AsFloat(), e.ordered);
        EXPECT_EQ(cents(lines().FieldByName("UNIT_COST").AsFloat()), cents(e.unit_cost));
        EXPECT_EQ(cents(lines().FieldByName("O_COST").AsFloat()), cents(e.case_cost));
        EXPECT_EQ(lines().FieldByName("LINETYPE_").AsInteger(), e.line_type);
    }
    // The totals hold each line's new quantity at its new cost once, as a rebuild does.
    const double basis = costing.Totals().basis_total;
    // 3.25 + 0.10 + 3 x 18.00 + 3 x 12.00 = 93.35. A line whose old amount was not taken off, or
    // that was added twice, would show here.
    EXPECT_EQ(cents(basis), 325 + 10 + 3 * 1800 + 3 * 1200);
    bench->RebuildLinesAndTotals();
    EXPECT_EQ(cents(costing.Totals().basis_total), cents(basis));
}

// The window: opening an order from the list fills the totals panel.
class TotalsPanelWindowTest : public orderdesk_test::DemoStoreTest {
protected:
    platform::ui::ScriptedUi scripted;
    platform::ui::ScopedUi scoped{scripted};
    // An empty section leaves the order options at their defaults, so the figures expected below
    // also rest on those defaults.
    void SetUp() override { BuildDemoStore("[PORDERS]\r\n"); }
};

// The panel of an open order after each edit of the order screen, against the same order
// closed and opened again (which works its totals out afresh from the stored lines).
class RunningTotalsWindowTest : public TotalsPanelWindowTest {
protected:
    // A member of the derived class, so it is destroyed before the scripted interface in the base
    // class, which the window uses.
    std::unique_ptr<TForm1> form;
    using Figures = std::vector<std::pair<std::string, std::string>>;

    // The view of all orders comes first so that the list's filter cannot hide the order from the
    // key search. The ASSERTs leave just this helper, so callers that go on from here wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    void Open(const std::string& ponum) {
        form->ApplyView(OrderView::All);
        ASSERT_TRUE(form->TablePORDERS->FindKey({pd::FieldValue{ponum}}));
        form->ButtonP8B8->click(); // "Edit"
        ASSERT_EQ(form->PageControl3->currentWidget(), form->Viewing);
    }
    // The panel's figures and the total stored with the order.
    Figures Panel() {
        Figures out;
        for (const char* label : {"LabelTTLCOST", "LabelTTLDISC", "LabelSUBTTLCOST", "LabelTTLFGHT",
                                  "LabelTTLBDEP", "LabelTTLTAX1", "LabelTTLTAX2", "LabelTTLOrderC"})
            out.emplace_back(label, form->TotalsLabels.at(label)->text().toStdString());
        // Formatted to two places like the labels, so it can be compared as text. It is read from
        // the current row, so the order table must still stand on the open order.
        out.emplace_back("ORD_COST",
                         platform::format_bo("%.2f", {form->TablePORDERS->FieldByName("ORD_COST").AsFloat()}));
        return out;
    }
    // Looks among the columns the grid has now, so a field that is not made visible gives -1 even
    // though the table has it.
    int Column(const std::string& field) {
        const auto& columns = form->DBGrid2->Columns();
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (columns[i].field_name == field) return static_cast<int>(i);
        return -1;
    }
    // Types the text into the grid's column on the row of the code, as the grid's editor does.
    void TypeInGrid(const std::string& code, const std::string& field, const std::string& text) {
        pd::DataSet& grid = *form->DBGrid2->DataSource()->GetDataSet();
        ASSERT_TRUE(grid.Locate("CODE", {pd::FieldValue{code}})) << code;
        // Looked up before Edit, so a missing column ends the helper without leaving the row half
        // edited.
        const int column = Column(field);
        ASSERT_GE(column, 0) << field;
        grid.Edit();
        form->DBGrid2->ColumnField(column)->SetText(text);
        grid.Post();
    }
    // The panel now, then the order reopened: the two must agree.
    void ExpectPanelOfReopenedOrder(const std::string& edit, const std::string& ponum) {
        // Taken as text before the order is closed, since reopening writes over the labels.
        const Figures running = Panel();
        form->MMClose1Click();
        ASSERT_NO_FATAL_FAILURE(Open(ponum));
        const Figures rebuilt = Panel();
        // Both lists come from Panel with the same entries in the same order, so the index pairs
        // each figure with its counterpart.
        for (std::size_t i = 0; i < running.size(); ++i)
            EXPECT_EQ(running[i].second, rebuilt[i].second) << "after the " << edit << ": " << running[i].first;
        std::string shown;
        for (const auto& [label, value] : rebuilt)
            shown += " " + label + "=" + value;
        std::cout << "after the " << edit << ":" << shown << "\n";
    }
};

// A 10% order discount on the net cost; 1003 (5% and 7% taxes, freight 0.05) and 1001 (no
// tax). Each edit changes a base of the totals: the panel then shows what the reopened order
// shows; while no line has a discount of its own, the net cost before the order discount is the
// gross cost.
TEST_F(RunningTotalsWindowTest, AfterEveryEditThePanelShowsTheTotalsOfTheReopenedOrder) {
    // The line discount's column shown in the grid.
    platform::IniFile(data + "/PORDERS.INI").WriteString("VisibleFields", "DISC_PERC", "1");
    OrderDeskServices services{setup, scripted, clock};
    services.current_directory = dir.path();
    form = std::make_unique<TForm1>(std::move(services));
    form->Show();
    pd::Table& orders = *form->TablePORDERS;
    orders.Append();
    orders.FieldByName("PONUM").SetAsString("PO-00313");
    orders.FieldByName("STATUS").SetAsInteger(0);
    orders.FieldByName("VENDOR").SetAsString("V100");
    orders.FieldByName("DISCOUNT").SetAsFloat(10);
    // True makes the discount of 10 a percentage, so it has to move with each cost or quantity
    // that changes.
    orders.FieldByName("DISCTYPE").SetAsBoolean(true);
    orders.Post();
    pd::Table& lines = *form->Workbench()->Table(WorkbenchTable::SavedLines);
    double next = 0;
    for (const auto& [code, ordered, cost, freight] :
         {std::tuple{"1003", 30.0, 0.90, 0.05}, std::tuple{"1001", 20.0, 2.00, 0.0}}) {
        lines.Append();
        lines.FieldByName("PONUM").SetAsString("PO-00313");
        lines.FieldByName("CODE").SetAsString(code);
        lines.FieldByName("ORDERED").SetAsFloat(ordered);
        lines.FieldByName("UNIT_COST").SetAsFloat(cost);
        lines.FieldByName("ACTUALCOST").SetAsFloat(cost);
        // Freight is per unit here: 30 x 0.05 = 1.50 on the panel. The order's own freight field
        // is left empty.
        lines.FieldByName("FREIGHT").SetAsFloat(freight);
        lines.FieldByName("TAX_CODE").SetAsString(std::string(code) == "1003" ? "1" : "3");
        lines.FieldByName("NEXT_REC_").SetAsFloat(++next);
        lines.Post();
    }
    ASSERT_NO_FATAL_FAILURE(Open("PO-00313"));
    // 30 x 0.90 + 20 x 2.00 = 67.00, less 10%.
    EXPECT_EQ(form->TotalsLabels.at("LabelTTLCOST")->text().toStdString(), "67.00");
    EXPECT_EQ(form->TotalsLabels.at("LabelTTLDISC")->text().toStdString(), "-6.70");
    EXPECT_EQ(form->TotalsLabels.at("LabelSUBTTLCOST")->text().toStdString(), "67.00");

    // 30 x 1.00 + 20 x 2.00 = 70.00, and the discount follows to 7.00 without the order being
    // reopened.
    TypeInGrid("1003", "UNIT_COST", "1.00");
    EXPECT_EQ(form->TotalsLabels.at("LabelTTLCOST")->text().toStdString(), "70.00");
    EXPECT_EQ(form->TotalsLabels.at("LabelTTLDISC")->text().toStdString(), "-7.00");
    EXPECT_EQ(form->TotalsLabels.at("LabelSUBTTLCOST")->text().toStdString(), "70.00");
    EXPECT_EQ(form->TotalsLabels.at("LabelTTLFGHT")->text().toStdString(), "1.50");
    ASSERT_NO_FATAL_FAILURE(ExpectPanelOfReopenedOrder("cost", "PO-00313"));

    // 30 x 1.00 + 25 x 2.00 = 80.00, less 10 %.
    TypeInGrid("1001", "ORDERED", "25");
    EXPECT_EQ(form->TotalsLabels.at("LabelTTLDISC")->text().toStdString(), "-8.00");
    ASSERT_NO_FATAL_FAILURE(ExpectPanelOfReopenedOrder("quantity", "PO-00313"));

    TypeInGrid("1003", "DISC_PERC", "5");
    ASSERT_NO_FATAL_FAILURE(ExpectPanelOfReopenedOrder("line discount", "PO-00313"));

    orders.Edit();
    // Set through the field's text, the way a bound edit does it. The panel is read before Post,
    // so it has to follow while the order is still being edited.
    orders.FieldByName("DISCOUNT").SetText("15");
    EXPECT_NE(form->TotalsLabels.at("LabelTTLDISC")->text().toStdString(), "-8.00");
    orders.Post();
    ASSERT_NO_FATAL_FAILURE(ExpectPanelOfReopenedOrder("order discount", "PO-00313"));

    // A new line (V100's coffee, by the case of 12) comes in at the item's cost of 0, and its
    // case cost is then typed: it takes its share of the discount at once.
    form->Edit1->SetText("1004");
    form->Edit3->SetText("2");
    // The button is found by the object name listed for the Add command, so the name in that list
    // and the one in the panel must match.
    form->Panel23b->findChild<QPushButton*>(ControlInfo(OrderControl::Add).name)->click();
    ASSERT_NO_FATAL_FAILURE(ExpectPanelOfReopenedOrder("new line", "PO-00313"));
    TypeInGrid("1004", "UNIT_COST", "24.00");
    ASSERT_NO_FATAL_FAILURE(ExpectPanelOfReopenedOrder("new line's cost", "PO-00313"));
    EXPECT_TRUE(scripted.calls_of(platform::ui::CallKind::Error).empty()) << scripted.transcript();
}

TEST_F(TotalsPanelWindowTest, EditShowsTheOrderTotals) {
    OrderDeskServices services{setup, scripted, clock};
    services.current_directory = dir.path();
    auto form = std::make_unique<TForm1>(std::move(services));
    form->Show();
    pd::Table& orders = *form->TablePORDERS;
    orders.Append();
    orders.FieldByName("PONUM").SetAsString("PO-00110");
    orders.FieldByName("STATUS").SetAsInteger(0);
    orders.FieldByName("VENDOR").SetAsString("V100");
    // Freight of the order as a whole, added once to the total, with none on the lines.
    orders.FieldByName("FREIGHT").SetAsFloat(4);
    orders.Post();
    pd::Table& lines = *form->Workbench()->Table(WorkbenchTable::SavedLines);
    // Item 1001 has tax code 3 (no tax), 1003 tax code 1 (5 % and 7 %).
    for (const auto& [code, cost] : {std::pair{"1001", 2.0}, std::pair{"1003", 1.0}}) {
        lines.Append();
        lines.FieldByName("PONUM").SetAsString("PO-00110");
        lines.FieldByName("CODE").SetAsString(code);
        lines.FieldByName("ORDERED").SetAsFloat(10);
        lines.FieldByName("UNIT_COST").SetAsFloat(cost);
        lines.FieldByName("ACTUALCOST").SetAsFloat(cost);
        lines.Post();
    }
    form->ApplyView(OrderView::All);
    ASSERT_TRUE(orders.FindKey({pd::FieldValue{"PO-00110"}}));
    form->ButtonP8B8->click(); // "Edit"
    ASSERT_EQ(form->PageControl3->currentWidget(), form->Viewing);
    EXPECT_EQ(form->TotalsLabels.at("LabelTTLCOST")->text().toStdString(), "30.00");
    // The taxes fall on 1003 alone: 5 % and 7 % of 10 x 1.00. The 20.00 of 1001 is free of tax.
    EXPECT_EQ(form->TotalsLabels.at("LabelTTLTAX1")->text().toStdString(), "0.50");
    EXPECT_EQ(form->TotalsLabels.at("LabelTTLTAX2")->text().toStdString(), "0.70");
    EXPECT_EQ(form->TotalsLabels.at("LabelTTLFGHT")->text().toStdString(), "4.00");
    // Net 30.00 + freight 4.00 + taxes 1.20.
    EXPECT_EQ(form->TotalsLabels.at("LabelTTLOrderC")->text().toStdString(), "35.20");
    EXPECT_FALSE(form->TotalsDiscountAboveNet());
    EXPECT_EQ(cents(orders.FieldByName("ORD_COST").AsFloat()), 3520);
    EXPECT_NE(form->SpeedButton4, nullptr);
}

} // namespace
} // namespace orderdesk

namespace orderdesk {
namespace {

// The demo order PO-00001 (24 at 1.10 and 6 at 0.75, no actual costs) opened in the window.
// The window and the print forms' system name carry the store's product title, the system
// INI's program name.
TEST_F(TotalsPanelWindowTest, TheWindowIsTitledWithTheStoresProductTitle) {
    setup.SysProgramName = "Orvanta POS"; // as the program's set-up reads it from the demo's system INI
    OrderDeskServices services{setup, scripted, clock};
    services.current_directory = dir.path();
    auto form = std::make_unique<TForm1>(std::move(services));
    char title[128];
    // The product title is padded to 45 characters and followed by one space, so the second part
    // begins at the same place whatever the product is called.
    std::snprintf(title, sizeof title, "%-45s %s", "Orvanta POS", "Purchase Orders");
    EXPECT_EQ(form->Caption(), title);
    EXPECT_EQ(form->SystemName, "Orvanta POS     (orderdesk)");
}

TEST_F(TotalsPanelWindowTest, TheDemoOrderShowsItsCostWithoutActualCosts) {
    OrderDeskServices services{setup, scripted, clock};
    services.current_directory = dir.path();
    auto form = std::make_unique<TForm1>(std::move(services));
    form->Show();
    pd::Table& orders = *form->TablePORDERS;
    form->ApplyView(OrderView::All);
    ASSERT_TRUE(orders.FindKey({pd::FieldValue{"PO-00001"}}));
    form->ButtonP8B8->click(); // "Edit"
    ASSERT_EQ(form->PageControl3->currentWidget(), form->Viewing);
    // 24 x 1.10 + 6 x 0.75 = 30.90. Cost, net and total agree, so the order has no discount,
    // freight or tax that reaches the total.
    for (const char* label : {"LabelTTLCOST", "LabelSUBTTLCOST", "LabelTTLOrderC"})
        EXPECT_EQ(form->TotalsLabels.at(label)->text().toStdString(), "30.90") << label;
    EXPECT_EQ(cents(orders.FieldByName("ORD_COST").AsFloat()), 3090);
    // And as stored in the data directory's order file.
    form.reset();
    // Read through a table of its own once the window is gone, so the figure comes from the file
    // and not from the window's buffers.
    bo::TOrvantaTable stored(setup, clock);
    stored.SetDatabaseName(data);
    stored.SetTableName("PORDERS.DBF");
    stored.Open();
    // Without this flag a missing order would leave the loop with nothing checked and the test
    // would pass.
    bool found = false;
    for (stored.First(); !stored.Eof(); stored.Next()) {
        // Trimmed before the comparison, as a character field can come back padded with spaces to
        // its full width.
        if (platform::trim(stored.FieldByName("PONUM").AsString()) != "PO-00001") continue;
        found = true;
        EXPECT_EQ(cents(stored.FieldByName("ORD_COST").AsFloat()), 3090);
    }
    EXPECT_TRUE(found);
}

} // namespace
} // namespace orderdesk
