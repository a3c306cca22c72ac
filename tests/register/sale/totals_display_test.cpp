// Tests of the totals rows and the summary lines, read from the recording main form.
#include "register/sale/totals_display.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>

#include "register/sale/sale_display.h"
#include "subtotal_fixture.h"

namespace {

using shared::StoreTagField;
using subtotaltest::Line;

// Drives the display code against a recording form: what is asserted is the text, visibility and
// geometry kept per cell name, not anything drawn.
class TotalsDisplay : public subtotaltest::SubtotalTest {
protected:
    void SetUp() override {
        SubtotalTest::SetUp();
        // The names come in two pairs: tax_name holds those of the first and second tax, tax_name2
        // those of the third and fourth, each at index 0 and 1.
        store_string(StoreTagField::tax_name, "GST", 0);
        store_string(StoreTagField::tax_name, "PST", 1);
        store_string(StoreTagField::tax_name2, "HST", 0);
        store_string(StoreTagField::tax_name2, "LUX", 1);
        // These low lines must be marked visible, because text for a hidden one is moved to the
        // line above and the rows would land in the wrong place.
        for (int line = 10; line <= reg::kLastSummaryLine; ++line)
            fx.form.cell_visible[reg::SummaryLabelCell(line)] = true;
    }
    // Lines 5..12 as "label|value" ("|" for an empty line).
    std::array<std::string, 8> lines() {
        std::array<std::string, 8> out;
        for (int line = reg::kFirstTotalsLine; line <= reg::kLastSummaryLine; ++line)
            out[static_cast<std::size_t>(line - reg::kFirstTotalsLine)] =
                fx.form.cell_texts[reg::SummaryLabelCell(line)] + "|" +
                fx.form.cell_texts[reg::SummaryValueCell(line)];
        return out;
    }
};

TEST_F(TotalsDisplay, SummaryLinesNameTheirScreenCells) {
    EXPECT_EQ(reg::SummaryLabelCell(0), "scr_pos_18_40");
    EXPECT_EQ(reg::SummaryValueCell(4), "scr_pos_22_50");
    EXPECT_EQ(reg::SummaryLabelCell(5), "scr_pos_18_60");
    EXPECT_EQ(reg::SummaryValueCell(9), "scr_pos_22_70");
    EXPECT_EQ(reg::SummaryLabelCell(10), "scr_pos_23_60");
    EXPECT_EQ(reg::SummaryValueCell(12), "scr_pos_25_70");
}

TEST_F(TotalsDisplay, ClearingAGroupLeavesTheOther) {
    for (int line = 0; line <= reg::kLastSummaryLine; ++line)
        reg::SetSummaryLine(context, line, "L", false, "1.00");
    reg::ClearSummaryLines(context, 2);
    EXPECT_EQ(fx.form.cell_texts[reg::SummaryValueCell(4)], "1.00");
    EXPECT_EQ(fx.form.cell_texts[reg::SummaryValueCell(5)], "");
    EXPECT_EQ(fx.form.cell_texts[reg::SummaryLabelCell(12)], "");
    reg::ClearSummaryLines(context, 1);
    EXPECT_EQ(fx.form.cell_texts[reg::SummaryLabelCell(0)], "");
}

TEST_F(TotalsDisplay, AHiddenLowLineGoesToTheLineAbove) {
    fx.form.cell_visible[reg::SummaryLabelCell(11)] = false;
    reg::SetSummaryLine(context, 11, "Paid", true, "3.00");
    EXPECT_EQ(fx.form.cell_texts[reg::SummaryLabelCell(10)], "Paid:");
    EXPECT_EQ(fx.form.cell_texts[reg::SummaryValueCell(10)], "3.00");
    // Asks with count because the index operator would create the very entry whose absence is
    // being tested.
    EXPECT_EQ(fx.form.cell_texts.count(reg::SummaryValueCell(11)), 0u);
    fx.form.cell_visible[reg::SummaryLabelCell(9)] = false;
    reg::SetSummaryLine(context, 9, "Total", false, "4.00");
    EXPECT_EQ(fx.form.cell_texts[reg::SummaryLabelCell(9)], "Total");
}

struct RowsCase {
    const char* name;
    bool tax3, tax4;
    double prior, foodStamps;
    std::array<std::string, 8> lines;
};
void PrintTo(const RowsCase& c, std::ostream* os) {
    *os << c.name;
}

class TotalsRows : public TotalsDisplay, public ::testing::WithParamInterface<RowsCase> {};

// The amounts are the same in each case: 10.00 plus taxes of 0.50, 0.80, 0.30 and 0.20 is 11.80.
// The total stays 11.80 even where a tax is not in use, since ShowTotals displays the stored
// figures and does not add them up again.
TEST_P(TotalsRows, RowsNotShownTakeNoPlace) {
    const RowsCase& c = GetParam();
    context.Taxes.Tax3InUse = c.tax3;
    context.Taxes.Tax4InUse = c.tax4;
    reg::WorkingTotals& t = context.Sale.totals;
    t.subtotal = 10.00;
    t.tax = {0.50, 0.80, 0.30, 0.20};
    t.total = 11.80;
    t.priorPayments = c.prior;
    t.balanceDue = 11.80 - c.prior;
    t.foodStampDue = c.foodStamps;
    // Left from an earlier drawing: cleared.
    reg::SetSummaryLine(context, 12, "Old", true, "9.99");
    EXPECT_EQ(reg::ShowTotals(context), 0);
    EXPECT_EQ(lines(), c.lines);
    EXPECT_TRUE(context.Sale.totalsShown);
}

INSTANTIATE_TEST_SUITE_P(
    Totals, TotalsRows,
    ::testing::Values(
        RowsCase{"two_taxes",
                 false,
                 false,
                 0,
                 0,
                 {"Subtotal:|10.00", "GST:|0.50", "PST:|0.80", "Total:|11.80", "|", "|", "|", "|"}},
        RowsCase{"fourth_tax_only",
                 false,
                 true,
                 0,
                 0,
                 {"Subtotal:|10.00", "GST:|0.50", "PST:|0.80", "LUX:|0.20", "Total:|11.80", "|", "|", "|"}},
        RowsCase{"four_taxes_and_prior_payments",
                 true,
                 true,
                 5.00,
                 3.00,
                 {"Subtotal:|10.00", "GST:|0.50", "PST:|0.80", "HST:|0.30", "LUX:|0.20", "Total:|11.80",
                  "Paid:|5.00", "Balance:|6.80"}},
        RowsCase{"food_stamps_one_line_down",
                 false,
                 false,
                 0,
                 3.00,
                 {"Subtotal:|10.00", "GST:|0.50", "PST:|0.80", "Total:|11.80", "|", "Food Stamps:|3.00", "|",
                  "|"}},
        RowsCase{"prior_payments_hide_food_stamps",
                 true,
                 false,
                 5.00,
                 3.00,
                 {"Subtotal:|10.00", "GST:|0.50", "PST:|0.80", "HST:|0.30", "Total:|11.80", "Paid:|5.00",
                  "Balance:|6.80", "|"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The value cell is placed from the geometry of the other two: the prompt ends at 10 + 80 = 90, a
// gap of 5 puts the value at 95, and 300 - 95 leaves a width of 205.
TEST_F(TotalsDisplay, TheBigWindowShowsTheTotalPromptAndTheBalanceInDollars) {
    fx.form.cell_geometry["Panel_BigAmount"] = {0, 0, 300, 40};
    fx.form.cell_geometry["BigAmountPrompt"] = {10, 0, 80, 40};
    context.Sale.totals.balanceDue = 1234.5;
    reg::ShowTotals(context);
    EXPECT_TRUE(fx.form.cell_visible["Panel_BigAmount"]);
    EXPECT_EQ(fx.form.cell_texts["BigAmountPrompt"], " Total:");
    EXPECT_EQ(fx.form.cell_geometry["BigAmountValue"].left, 95);
    EXPECT_EQ(fx.form.cell_geometry["BigAmountValue"].width, 205);
    EXPECT_EQ(fx.form.cell_texts["BigDollar"], "$1234.50");
    // The amount due stands beside the prompt while the sale is rung.
    EXPECT_EQ(fx.form.cell_texts["BigAmountValue"], "$1234.50");

    context.Sale.totals.balanceDue = 12345678.9; // 11 characters: not shown
    reg::ShowTotals(context);
    // The two cells treat an amount that is too long differently: BigDollar keeps its earlier
    // text, while the value beside the prompt is emptied.
    EXPECT_EQ(fx.form.cell_texts["BigDollar"], "$1234.50");
    EXPECT_EQ(fx.form.cell_texts["BigAmountValue"], "");
}

// Neither the panel's visibility nor its prompt may be touched, so the test looks for the absence
// of calls and entries instead of empty texts.
TEST_F(TotalsDisplay, ADisabledBigWindowIsLeftAlone) {
    context.Sale.bigWindowEnabled = false;
    reg::ShowTotals(context);
    EXPECT_TRUE(fx.form.calls_of("SetCellVisible Panel_BigAmount").empty());
    EXPECT_EQ(fx.form.cell_texts.count("BigAmountPrompt"), 0u);
}

// The flag follows the amounts both ways: a second drawing with no payments must take it back, or
// it would stay set from the first.
TEST_F(TotalsDisplay, PriorPaymentsNoteThePaymentLines) {
    context.Sale.open = true;
    context.Sale.totals.priorPayments = 5.00;
    context.Sale.totals.paymentLines = 5.00;
    reg::ShowTotals(context);
    EXPECT_TRUE(context.Sale.paymentLinesNoted);
    context.Sale.totals.priorPayments = 0.0;
    context.Sale.totals.paymentLines = 0.0;
    reg::ShowTotals(context);
    EXPECT_FALSE(context.Sale.paymentLinesNoted);
}

// CalculateSubtotal has to run first, as it fills the totals that ShowTotals displays. The payment
// line of 2.00 is left out of the subtotal although it was added before the item: 10.00 + 0.50 +
// 0.80 = 11.30, less 2.00 leaves 9.30, which the big window shows too.
TEST_F(TotalsDisplay, SubtotalThenTotalsOfARealSale) {
    rates(1, 5, 8);
    Line paid;
    paid.kind = 5;
    paid.dept = "P";
    paid.amount = 2.00;
    add(paid);
    Line l;
    l.amount = 10.00;
    add(l);
    reg::CalculateSubtotal(context);
    reg::ShowTotals(context);
    EXPECT_EQ(lines(), (std::array<std::string, 8>{"Subtotal:|10.00", "GST:|0.50", "PST:|0.80",
                                                   "Total:|11.30", "Paid:|2.00", "Balance:|9.30", "|", "|"}));
    EXPECT_EQ(fx.form.cell_texts["BigDollar"], "$9.30");
}

} // namespace
