// The receipt prints' numbers without painting: line quantities by type and status, costs
// and taxes, descriptions, the totals and the summary texts.
#include "receivedesk/app/receipt_print_totals.h"

#include <gtest/gtest.h>

#include <ostream>

#include "platform/time/datetime.h"

namespace receivedesk {
namespace {

// One row of the quantity table: the print kind, type and status go in, and expected is the
// quantity for a line that holds 5 in xfer_qty, 3 in received and 2 in unp_rcpt. Those amounts are
// set in the test body, so changing them there means recalculating each row.
struct QuantityCase {
    const char* name;
    ReceiptPrintKind kind;
    int type;
    int status;
    double expected;
};
// GoogleTest finds PrintTo by argument-dependent lookup, so it has to stay in the namespace of
// QuantityCase. A failing case is then reported by its name instead of a dump of its bytes.
void PrintTo(const QuantityCase& c, std::ostream* os) {
    *os << c.name;
}

class ReceiptLineQuantityTest : public ::testing::TestWithParam<QuantityCase> {};

TEST_P(ReceiptLineQuantityTest, ByTypeAndStatus) {
    ReceiptPrintLine line;
    // The three amounts differ, so for a receipt the result shows which field was read: 5, 3 or 2.
    // A posted transfer expects 7, which is the 5 of xfer_qty plus the 2 of unp_rcpt.
    line.xfer_qty = 5;
    line.received = 3;
    line.unp_rcpt = 2;
    const QuantityCase& c = GetParam();
    EXPECT_DOUBLE_EQ(ReceiptLineQuantity(c.kind, c.type, c.status, line), c.expected);
}

// The last argument turns each row's name into the end of the test name, so names must be unique
// and use only letters, digits and underscores. The final row shows that the Fashion print gives 5
// for a transfer with status 0, where the ActualCost row above it gives 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReceiptLineQuantityTest,
    ::testing::Values(QuantityCase{"ReceiptPosted", ReceiptPrintKind::Standard, 1, 1, 5},
                      QuantityCase{"ReceiptReceived", ReceiptPrintKind::Standard, 1, 2, 3},
                      QuantityCase{"ReceiptOpen", ReceiptPrintKind::Standard, 1, 0, 2},
                      QuantityCase{"TransferPosted", ReceiptPrintKind::Standard, 2, 1, 7},
                      QuantityCase{"TransferReceived", ReceiptPrintKind::Standard, 2, 2, 5},
                      QuantityCase{"TransferOpen", ReceiptPrintKind::ActualCost, 2, 0, 2},
                      QuantityCase{"StyleReceiptOpen", ReceiptPrintKind::Fashion, 1, 0, 2},
                      QuantityCase{"StyleTransferAlwaysSent", ReceiptPrintKind::Fashion, 2, 0, 5}),
    [](const auto& info) { return std::string(info.param.name); });

// One row of the cost table. unit_cost is the cost as entered, which may already hold tax and
// deposit as the two flags say; net and tax are what should remain once those are taken out at a
// rate of 13 percent.
struct CostCase {
    const char* name;
    ReceiptPrintKind kind;
    double unit_cost;
    bool includes_tax;
    bool includes_deposit;
    double deposit;
    int uom;
    double net;
    double tax;
};
void PrintTo(const CostCase& c, std::ostream* os) {
    *os << c.name;
}

class ReceiptLineCostsTest : public ::testing::TestWithParam<CostCase> {};

TEST_P(ReceiptLineCostsTest, NetCostAndTaxPerUnit) {
    const CostCase& c = GetParam();
    ReceiptPrintLine line;
    line.unit_cost = c.unit_cost;
    ReceiptPrintItem item;
    item.exists = true;
    item.cost_includes_tax = c.includes_tax;
    item.cost_includes_deposit = c.includes_deposit;
    // The same amount goes into the item's deposit and into the deposit contained in its cost, so
    // a row with a deposit of 0.10 has 0.10 to take out of the cost and 0.10 to report.
    item.bottle_dep = item.included_deposit = c.deposit;
    item.uom_conv = c.uom;
    item.rates = {13, 0, 0, 0};
    const ReceiptLineCosts costs = ComputeReceiptLineCosts(c.kind, line, item, false);
    // The net cost comes from a division such as 11.30 / 1.13, which is not exact in binary, hence
    // the small tolerance instead of equality.
    EXPECT_NEAR(costs.net_cost, c.net, 1e-9);
    EXPECT_NEAR(costs.tax_per_unit, c.tax, 1e-9);
    // The cost itself is reported as entered: 11.40 stays 11.40 even when the net cost is 10.00.
    EXPECT_DOUBLE_EQ(costs.cost, c.unit_cost);
    EXPECT_DOUBLE_EQ(costs.deposit, c.deposit);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReceiptLineCostsTest,
    ::testing::Values(
        CostCase{"ExcludingTax", ReceiptPrintKind::Standard, 10.00, false, false, 0, 0, 10.00, 1.30},
        CostCase{"IncludingTax", ReceiptPrintKind::Standard, 11.30, true, false, 0, 0, 10.00, 1.30},
        CostCase{"IncludingTaxAndDeposit", ReceiptPrintKind::Standard, 11.40, true, true, 0.10, 0, 10.00,
                 1.30},
        CostCase{"PoundsToKilos", ReceiptPrintKind::Standard, 10.00, false, false, 0, 1, 4.545, 1.30},
        CostCase{"KilosToPounds", ReceiptPrintKind::Standard, 10.00, false, false, 0, 2, 22.0, 1.30},
        CostCase{"StyleIncludingTaxAndDeposit", ReceiptPrintKind::Fashion, 11.40, true, true, 0.10, 0, 10.00,
                 1.30},
        CostCase{"ActualIncludingTaxAndDeposit", ReceiptPrintKind::ActualCost, 11.40, true, true, 0.10, 0,
                 10.00, 1.30}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReceiptLineCosts, MissingItemCountsNothingAndActualCostReplacesTheUnitCost) {
    ReceiptPrintLine line;
    line.unit_cost = 10;
    line.actual_cost = 8;
    // A default item has exists false, so the costs come out as zero although the line carries
    // both a unit cost and an actual cost.
    const ReceiptLineCosts none = ComputeReceiptLineCosts(ReceiptPrintKind::Standard, line, {}, true);
    EXPECT_EQ(none.cost, 0);
    EXPECT_EQ(none.tax_per_unit, 0);
    ReceiptPrintItem item;
    item.exists = true;
    // The last argument puts the actual cost in place of the unit cost on a Standard print: 8 with
    // it, 10 without it.
    EXPECT_DOUBLE_EQ(ComputeReceiptLineCosts(ReceiptPrintKind::Standard, line, item, true).cost, 8);
    EXPECT_DOUBLE_EQ(ComputeReceiptLineCosts(ReceiptPrintKind::Standard, line, item, false).cost, 10);
    // The ActualCost print keeps both figures side by side, so the unit cost stays in cost and the
    // actual cost goes to actual.
    const ReceiptLineCosts actual = ComputeReceiptLineCosts(ReceiptPrintKind::ActualCost, line, item, false);
    EXPECT_DOUBLE_EQ(actual.cost, 10);
    EXPECT_DOUBLE_EQ(actual.actual, 8);
    // An actual cost of zero counts as not entered, and the unit cost of 10 is used in its place.
    line.actual_cost = 0;
    EXPECT_DOUBLE_EQ(ComputeReceiptLineCosts(ReceiptPrintKind::ActualCost, line, item, false).actual, 10);
}

// The comma appears only when both parts have text, so an item with just one of them gets no stray
// separator.
TEST(ReceiptLineDescription, SizeAndDescription) {
    ReceiptPrintItem item;
    item.size = "M";
    item.desc = "Blue Shirt";
    EXPECT_EQ(ReceiptLineDescription(item), ""); // no item
    item.exists = true;
    EXPECT_EQ(ReceiptLineDescription(item), "M, Blue Shirt");
    item.desc.clear();
    EXPECT_EQ(ReceiptLineDescription(item), "M");
    item.size.clear();
    item.desc = "Blue Shirt";
    EXPECT_EQ(ReceiptLineDescription(item), "Blue Shirt");
}

TEST(ReceiptLineCells, CodeNumbersAndAltCode) {
    ReceiptPrintLine line;
    line.code = "A1";
    ReceiptPrintItem item;
    item.exists = true;
    item.vendcode1 = "V-77";
    ReceiptLineCosts costs;
    // cost and actual are equal here, so the amount of 3 x 2.50 = 7.50 does not depend on which of
    // them is multiplied.
    costs.cost = costs.actual = 2.5;
    costs.deposit = 0.1;
    // The last two arguments choose the vendor's code for the code column and switch the deposit
    // text on. Here the line's own code is kept and the deposit is shown.
    ReceiptLineCells cells =
        ReceiptLineCellTexts(ReceiptPrintKind::Standard, line, item, costs, 3, false, true);
    EXPECT_EQ(cells.code, "A1");
    EXPECT_EQ(cells.quantity, "3");
    EXPECT_EQ(cells.unit_cost, "2.50");
    EXPECT_EQ(cells.deposit, "0.10");
    EXPECT_EQ(cells.amount, "7.50");
    EXPECT_EQ(ReceiptLineCellTexts(ReceiptPrintKind::Standard, line, item, costs, 3, true, false).code,
              "V-77");
    EXPECT_EQ(ReceiptLineCellTexts(ReceiptPrintKind::Standard, line, item, costs, 3, true, false).deposit,
              "");
    // With the vendor's code asked for and no item to take it from, the cell stays empty instead
    // of falling back to the line's A1.
    EXPECT_EQ(ReceiptLineCellTexts(ReceiptPrintKind::Standard, line, {}, costs, 3, true, false).code, "");
    // The Fashion print ignores the request for the vendor's code and keeps the line's code.
    EXPECT_EQ(ReceiptLineCellTexts(ReceiptPrintKind::Fashion, line, item, costs, 3, true, false).code, "A1");
}

TEST(ReceiptPrintTotals, SummaryTexts) {
    ReceiptPrintTotals totals(ReceiptPrintKind::Standard, true);
    ReceiptLineCosts costs;
    costs.cost = costs.actual = 11.40;
    costs.net_cost = 10;
    costs.tax_per_unit = 1.3;
    costs.deposit = 0.1;
    totals.Add(1.0 / 3 * 7, costs); // 2.3333333
    ReceiptSummaryTexts s = totals.Summary();
    EXPECT_EQ(s.quantity, "2.333");
    EXPECT_EQ(s.subtotal, "23.33");
    EXPECT_EQ(s.tax, "3.03");
    EXPECT_EQ(s.deposit, "0.23");
    // The total is rounded once, from the unrounded sums: 23.3333 + 3.0333 + 0.2333 = 26.60.
    // Adding the printed figures would give 26.59.
    EXPECT_EQ(s.total, "26.60");

    ReceiptPrintTotals without(ReceiptPrintKind::Standard, false);
    without.Add(2, costs);
    s = without.Summary();
    EXPECT_EQ(s.deposit, "");
    // Without the deposit column the deposit is left out of the total as well: 2 x (10 + 1.30) =
    // 22.60, not 2 x 11.40 = 22.80.
    EXPECT_EQ(s.total, "22.60");
    without.Reset();
    EXPECT_EQ(without.Summary().quantity, "0");

    // The style print: the total is the subtotal and the tax as printed.
    ReceiptPrintTotals style(ReceiptPrintKind::Fashion, false);
    style.Add(2, costs);
    s = style.Summary();
    EXPECT_EQ(s.subtotal, "20.00");
    EXPECT_EQ(s.tax, "2.60");
    EXPECT_EQ(s.total, "22.60");
}

TEST(ReceiptPrintTotals, DepositColumnByItem) {
    ReceiptPrintItem item;
    item.bottle_dep = 0.10;
    EXPECT_FALSE(ItemNeedsDepositColumn(item)); // no item
    item.exists = true;
    EXPECT_TRUE(ItemNeedsDepositColumn(item));
    // An amount that would print as 0.00 does not call for the column by itself.
    item.bottle_dep = 0.004;
    EXPECT_FALSE(ItemNeedsDepositColumn(item));
    // A cost that contains the deposit calls for the column however small the amount is.
    item.cost_includes_deposit = true;
    EXPECT_TRUE(ItemNeedsDepositColumn(item));
}

TEST(ReceiptDateText, EnglishMonthNames) {
    // Zero stands for no date and gives an empty text.
    EXPECT_EQ(ReceiptDateText(0), "");
    EXPECT_EQ(ReceiptDateText(platform::encode_date(2026, 3, 7)), "Mar 07/2026");
}

} // namespace
} // namespace receivedesk
