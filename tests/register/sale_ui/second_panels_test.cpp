// Tests of the second receipt and total windows: the receipt window's lines built from a sale
// (quantities, discounts of each type, subtotal discounts, narrow columns), the total line,
// the windows made from their tillpoint.INI sections, and the sale's routines that clear,
// redraw and refresh them.
#include "register/sale/second_panels.h"

#include <QColor>
#include <QLabel>
#include <QPalette>
#include <QPlainTextEdit>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "register/core/register_context.h"
#include "register/core/register_options.h"
#include "register/sale/customer_panels.h"
#include "register/sale/sale_hosts.h"
#include "register/sale/sale_transaction.h"
#include "register_fixture.h"
#include "shared/sale/transaction_buffer.h"

namespace second_panels_test {

// Values of the line's "type" field: 0 is an item with description and amount, 4 shows a subtotal
// discount, and 5 adds no line to the receipt window.
constexpr int kItemKind = 0;
constexpr int kSubtotalDiscountKind = 4;
constexpr int kTextKind = 5;

// One sale line, as the sale stores it: the discount percent sits in "discount", the discount
// value in "saleqty" and the amount before the discount in "orig_amt".
struct Line {
    int kind = kItemKind;
    const char* desc = "BREAD";
    double qty = 1.0;
    double price = 0.0;
    double amount = 0.0;
    // 0 means no discount. In the cases below 1 and 2 give the Line Discount caption, 6 Frequent
    // Shopper, 9 On Sale and 10 Volume, while 3 gives none.
    int disctype = 0;
    double percent = 0.0;
    double value = 0.0;
    double regular = 0.0;
};

struct LinesCase {
    const char* name;
    // Widths in characters of the text and amount columns. An item line is left + 1 + right long:
    // with 10 and 8, BREAD is padded to 10, a space follows and 2.49 is right-aligned in 8, which
    // makes 19.
    int left;
    int right;
    std::vector<Line> lines;
    std::vector<std::string> expected;
};

// Prints the name alone, so that a failure is not buried under the case's lines.
void PrintTo(const LinesCase& c, std::ostream* os) {
    *os << c.name;
}

// Loads the settings and allocates the sale buffer but creates no window; a test that wants one
// calls CreateReceiptPanel2 or CreateTotalPanel2 itself.
class PanelsTest : public testsupport::RegisterContextTest {
protected:
    void SetUp() override {
        context.LoadSettingsRecords();
        ASSERT_EQ(reg::AllocateTransactionBuffer(context), 0);
    }
    // Replaces the sale's content with the given lines. The line count is set before the loop
    // because line(i) addresses a line that the sale already has to hold.
    void store(const std::vector<Line>& lines) {
        shared::TransactionBuffer& sale = *context.Transaction;
        sale.new_transaction();
        sale.set_line_count(static_cast<int>(lines.size()));
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const Line& l = lines[i];
            shared::SaleFields f = sale.line(static_cast<int>(i));
            f.set_integer("type", l.kind);
            f.set_text("desc", l.desc);
            f.set_real("qty", l.qty);
            f.set_real("price", l.price);
            f.set_real("amount", l.amount);
            f.set_integer("disctype", l.disctype);
            f.set_real("discount", l.percent);
            f.set_real("saleqty", l.value);
            f.set_real("orig_amt", l.regular);
        }
    }
    // Has to run before a RegisterOptionReader is built, so that the reader finds the sections.
    void write_ini(const std::string& text) { testsupport::write_text_file(fx.ini_path(), text); }
};

class PanelLinesTest : public PanelsTest, public testing::WithParamInterface<LinesCase> {};

// The lines are built from the buffer without a window, so the expected texts check the exact
// padding and cuts.
TEST_P(PanelLinesTest, TheReceiptWindowShowsEachLineAsTheSaleHoldsIt) {
    const LinesCase& c = GetParam();
    store(c.lines);
    EXPECT_EQ(reg::ReceiptPanel2Lines(context, *context.Transaction, c.left, c.right), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Sales, PanelLinesTest,
    testing::Values(
        LinesCase{"OneItemOneLine", 10, 8, {{.price = 2.49, .amount = 2.49}}, {"BREAD          2.49"}},
        LinesCase{"QuantityLineFirst",
                  10,
                  8,
                  {{.qty = 2, .price = 2.5, .amount = 5}, {.qty = 3, .price = 1.234, .amount = 3.7}},
                  {"  2 @ 2.50", "BREAD          5.00", "  3 @ 1.234", "BREAD          3.70"}},
        // 10 % off an item of 20.00: the item at its price, then the caption and the discount.
        LinesCase{"PercentLineDiscount",
                  20,
                  8,
                  {{.price = 20, .amount = 18, .disctype = 1, .percent = 10, .value = 2, .regular = 20}},
                  {"BREAD                   20.00", " *Line Discount 10%     -2.00"}},
        LinesCase{
            "PercentWithDecimals",
            24,
            8,
            {{.price = 20, .amount = 17.5, .disctype = 1, .percent = 12.5, .value = 2.5, .regular = 20}},
            {"BREAD                       20.00", " *Line Discount 12.500%     -2.50"}},
        // Without a discount value the amount before it is price times quantity.
        LinesCase{"WithoutValueFromPriceAndQuantity",
                  12,
                  8,
                  {{.qty = 2, .price = 1.005, .amount = 1.5, .disctype = 9}},
                  {"  2 @ 1.005", "BREAD            2.01", " *On Sale Di    -0.51"}},
        LinesCase{"AmountEqualToTheRegularShowsNoValue",
                  16,
                  8,
                  {{.price = 4, .amount = 4, .disctype = 2, .value = 1, .regular = 4}},
                  {"BREAD                4.00", " *Line Discount          "}},
        LinesCase{"FrequentShopperAndVolume",
                  28,
                  6,
                  {{.price = 3, .amount = 2.5, .disctype = 6, .value = 0.5, .regular = 3},
                   {.price = 3, .amount = 2.7, .disctype = 10, .value = 0.3, .regular = 3}},
                  {"BREAD                          3.00", " *Frequent Shopper Discount   -0.50",
                   "BREAD                          3.00", " *Volume Discount             -0.30"}},
        // Other discount types show the line amount and no caption.
        LinesCase{"OtherTypeShowsTheAmount",
                  10,
                  6,
                  {{.price = 3, .amount = 2.5, .disctype = 3}},
                  {"BREAD        2.50"}},
        // Width 0: no description and no discount value, while the captions (width -1) are whole.
        LinesCase{"NarrowColumns",
                  0,
                  0,
                  {{.price = 20, .amount = 18, .disctype = 1, .percent = 10, .value = 2, .regular = 20}},
                  {" 20.00", " *Line Discount 10% "}},
        LinesCase{"SubtotalDiscounts",
                  24,
                  8,
                  {{.kind = kSubtotalDiscountKind, .amount = -1.5, .disctype = 4, .percent = 15},
                   {.kind = kSubtotalDiscountKind, .amount = -2, .disctype = 5},
                   {.kind = kSubtotalDiscountKind, .amount = -3, .disctype = 7}},
                  {"** Subtotal Discount 15%    -1.50", "** Subtotal Discount        -2.00",
                   "                            -3.00"}},
        LinesCase{"TextLinesShowNothing", 10, 8, {{.kind = kTextKind, .desc = "NOTE"}}, {}}));

// The percent has three decimals unless they are all zero: 15 stays "15", 12.5 becomes "12.500".
// Zero gives an empty text, which is why a caption without a percent does not read 0%.
TEST_F(PanelsTest, PercentTextIsCutAtItsFirstZeroDecimals) {
    EXPECT_EQ(reg::PanelPercentText(15), "15");
    EXPECT_EQ(reg::PanelPercentText(12.5), "12.500");
    EXPECT_EQ(reg::PanelPercentText(0), "");
}

TEST_F(PanelsTest, TheTotalLineFillsItsTwoColumns) {
    // A space, the caption in left - 1 characters, another space and the right-aligned amount: 1 +
    // 9 + 1 + 8 = 19 characters.
    EXPECT_EQ(reg::TotalPanel2Line(10, 8, "Total", 12.5), " Total :   " + std::string("  $12.50"));
    EXPECT_EQ(reg::TotalPanel2Line(0, 0, "Total", 12.5), " Total : ") << "width -1: the caption whole";
    // The caption keeps 4 - 1 = 3 characters and $1234.50 its first 5, so a narrow column cuts the
    // amount instead of widening the line.
    EXPECT_EQ(reg::TotalPanel2Line(4, 5, "Total", 1234.5), " Tot $1234");
}

// ---- The windows ----

TEST_F(PanelsTest, TheWindowsTakeTheirPlaceColoursAndFontFromTheirSections) {
    // The first section is complete. The second reaches the fallbacks with a height below the
    // minimum, a negative left, a width that is no number and no colour; its TOP alone is used as
    // written.
    write_ini(
        "[PANEL_RECEIPT_2]\nHEIGHT=120\nLEFT=30\nTOP=40\nWIDTH=200\nCOLOR=yellow\nFONT=Courier,14,BOLD\n"
        "FONTCOLOR=RED\n"
        "[PANEL_TOTAL_2]\nHEIGHT=20\nLEFT=-5\nTOP=3\nWIDTH=wide\n");
    const reg::RegisterOptionReader ini(context.data());
    // Blue is just the fallback: the section's yellow wins here, while the total window, whose
    // section names no colour, keeps the blue.
    reg::CreateReceiptPanel2(context, ini, "PANEL_RECEIPT_2", Qt::blue);
    reg::CreateTotalPanel2(context, ini, "PANEL_TOTAL_2", Qt::blue);
    ASSERT_TRUE(context.ReceiptPanel2);
    ASSERT_TRUE(context.TotalPanel2);

    const reg::TFormPanelReceipt2& receipt = *context.ReceiptPanel2;
    EXPECT_EQ(receipt.geometry(), QRect(30, 40, 200, 120));
    EXPECT_TRUE(receipt.isVisible());
    EXPECT_EQ(receipt.Memo->palette().color(QPalette::Base), QColor(255, 255, 0));
    EXPECT_EQ(receipt.Memo->palette().color(QPalette::Text), QColor(255, 0, 0));
    EXPECT_EQ(receipt.Memo->font().pointSize(), 14);
    EXPECT_TRUE(receipt.Memo->font().bold());
    EXPECT_EQ(receipt.Memo->geometry(), QRect(0, 0, 200, 120)) << "the memo fills the window";

    // Too small or no number: the defaults and minimums; no colour named: the caller's.
    const reg::TFormPanelTotal2& total = *context.TotalPanel2;
    // LEFT -5 becomes 0, TOP 3 stays, and the width "wide" and the height 20 both end at 50.
    EXPECT_EQ(total.geometry(), QRect(0, 3, 50, 50));
    EXPECT_TRUE(total.isVisible());
    EXPECT_EQ(total.Label->palette().color(QPalette::Window), QColor(Qt::blue));
    EXPECT_TRUE(total.Label->text().isEmpty());
}

// The windows are optional, so these calls have to return without creating one, even with a sale
// line stored that could be drawn.
TEST_F(PanelsTest, WithoutTheirWindowsEveryOperationIsSilent) {
    store({{.price = 2.49, .amount = 2.49}});
    reg::ClearReceiptPanel2(context);
    reg::AddReceiptPanel2Line(context, "LINE");
    reg::DrawDiscountLines(context);
    reg::SetTotalPanel2Text(context, "TEXT");
    reg::ClearTotalPanel2(context);
    reg::ShowTotalPanel2(context);
    EXPECT_FALSE(context.ReceiptPanel2);
    EXPECT_FALSE(context.TotalPanel2);
}

// The sale's own routines reach the windows through the neutral feature host: a redraw
// replaces what the window showed, the total line follows the working total.
TEST_F(PanelsTest, TheSalesRoutinesRedrawClearAndRefreshTheWindows) {
    // Empty sections are enough to create both windows.
    write_ini("[PANEL_RECEIPT_2]\n[PANEL_TOTAL_2]\n");
    context.ScreenLayout.receipt2LeftColumnChars = 10;
    context.ScreenLayout.receipt2RightColumnChars = 8;
    context.ScreenLayout.total2LeftColumnChars = 10;
    context.ScreenLayout.total2RightColumnChars = 8;
    const reg::RegisterOptionReader ini(context.data());
    reg::CreateReceiptPanel2(context, ini, "PANEL_RECEIPT_2", Qt::white);
    reg::CreateTotalPanel2(context, ini, "PANEL_TOTAL_2", Qt::white);
    reg::SaleFeatures& features = reg::sale_features(context);

    // This line has to be gone after ShowDiscountLines; a redraw that did not clear first would
    // leave it above the sale's lines.
    reg::AddReceiptPanel2Line(context, "OLD LINE");
    store({{.qty = 2, .price = 2.5, .amount = 5}});
    // 5.25 differs from the line's 5.00, so the text checked below must come from the working
    // total and not from adding up the lines.
    context.Sale.totals.total = 5.25;
    features.ShowDiscountLines(context);
    features.ShowTotalPanel(context);
    EXPECT_EQ(context.ReceiptPanel2->Text(), "  2 @ 2.50\nBREAD          5.00");
    EXPECT_EQ(context.TotalPanel2->Label->text().toStdString(), " Total :      $5.25");

    // Clearing empties the texts but keeps the windows, which are still read through their
    // pointers afterwards.
    features.ClearCustomerReceiptPanel(context);
    features.ClearCustomerTotalPanel(context);
    EXPECT_EQ(context.ReceiptPanel2->Text(), "");
    EXPECT_TRUE(context.TotalPanel2->Label->text().isEmpty());
}

} // namespace second_panels_test
