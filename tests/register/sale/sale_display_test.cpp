// Tests of the sale's screen texts, read from the recording main form: the transaction info
// panel's rows, the status bar's terminal, date and item count, the big amount window and the
// two-line message.
#include "register/sale/sale_display.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/time/datetime.h"
#include "platform/ui/scripted_ui.h"
#include "register/data/dates.h"
#include "register/sale/sale_transaction.h"
#include "sale_fixture.h"

namespace {

using shared::TermTagField;

class DisplayTest : public saletest::SaleTest {
protected:
    void SetUp() override {
        SaleTest::SetUp();
        // The header that open_sale fills lives in the transaction buffer, so a failed allocation
        // has to stop the test here.
        ASSERT_EQ(reg::AllocateTransactionBuffer(context), 0);
    }
    // The type and status are written after the record is added, so the values the panel shows are
    // those of the case.
    void open_sale(int type, int status) {
        reg::add_filesys_rec(context, true);
        context.Transaction->header().set_integer("type", type);
        context.Transaction->header().set_integer("status", status);
    }
    // Reading by index gives an empty text for a cell nothing has written, which is not the single
    // blank a cleared row holds. It also adds the key, so a test that asks whether a cell was
    // written must use count instead.
    std::string row(int r) { return fx.form.cell_texts[reg::InfoValueCell(r)]; }
    std::string label(int r) { return fx.form.cell_texts[reg::InfoLabelCell(r)]; }
};

struct DisplayTypeCase {
    int type;
    int status;
    const char* text;
};
void PrintTo(const DisplayTypeCase& c, std::ostream* os) {
    *os << "type " << c.type << " status " << c.status;
}

// Combines the sale set-up with a case parameter, so each case runs on a fresh register.
class DisplayTypeRow : public DisplayTest, public ::testing::WithParamInterface<DisplayTypeCase> {};

TEST_P(DisplayTypeRow, ShowsTypeAndStatusTexts) {
    const DisplayTypeCase& c = GetParam();
    open_sale(c.type, c.status);
    reg::ShowTransactionInfoLine(context);
    EXPECT_EQ(row(1), c.text);
}

// Status 3 shows the type alone, while 1 and 2 append a text after a slash. The time entries 30
// and 31 show no status text, even with status 1, and type 4 shows an empty row.
INSTANTIATE_TEST_SUITE_P(Types, DisplayTypeRow,
                         ::testing::Values(DisplayTypeCase{0, 3, "SALE"},
                                           DisplayTypeCase{0, 1, "SALE / Completed"},
                                           DisplayTypeCase{17, 3, "PREV PAYM"},
                                           DisplayTypeCase{17, 2, "PREV PAYM / Saved"},
                                           DisplayTypeCase{30, 1, "Time In"},
                                           DisplayTypeCase{31, 7, "Time Out"}, DisplayTypeCase{4, 3, ""}));

TEST_F(DisplayTest, NumberRowIsPaddedAndDateRowJoinsDateAndTime) {
    open_sale(0, 3);
    reg::ShowTransactionInfoLine(context);
    // The number is padded with blanks to six characters: one digit and five blanks.
    EXPECT_EQ(row(0), "1     ");
    EXPECT_EQ(label(0), "Trans #");
    std::string date;
    // The header keeps the date as a day number, which is packed before it is formatted. The
    // expected date comes from the same routines with format 7, so this test checks how the row is
    // joined, not the date format itself.
    reg::format_date(
        context.data(), date,
        reg::daynum_to_packed(static_cast<std::int32_t>(context.Transaction->header().integer("date"))), 7);
    // Without this an empty date on both sides would let the comparison below pass.
    ASSERT_FALSE(date.empty());
    EXPECT_EQ(row(4), date + "  14:03:09");
}

struct DisplayReferenceCase {
    int type;
    const char* label;
    const char* value;
};
void PrintTo(const DisplayReferenceCase& c, std::ostream* os) {
    *os << "type " << c.type;
}

class DisplayReferenceRow : public DisplayTest, public ::testing::WithParamInterface<DisplayReferenceCase> {};

// Row 4 is shared: it holds the date and time in the test above and the reference here, so its
// label has to change with the type.
TEST_P(DisplayReferenceRow, ReferenceUnderItsLabel) {
    const DisplayReferenceCase& c = GetParam();
    open_sale(c.type, 3);
    context.Transaction->header().set_text("reference", "L0042");
    reg::ShowTransactionInfoLine(context);
    EXPECT_EQ(label(4), c.label);
    EXPECT_EQ(row(4), c.value);
    EXPECT_EQ(row(0), "1     ");
}

// Types 2 and 11 share one label, 3 and 18 the other. Type 0 with a reference set gets an empty
// label and a single blank, not the date and time it shows without a reference.
INSTANTIATE_TEST_SUITE_P(Types, DisplayReferenceRow,
                         ::testing::Values(DisplayReferenceCase{2, "Layaway", "L0042"},
                                           DisplayReferenceCase{11, "Layaway", "L0042"},
                                           DisplayReferenceCase{3, "Special Order", "L0042"},
                                           DisplayReferenceCase{18, "Special Order", "L0042"},
                                           DisplayReferenceCase{0, "", " "}));

TEST_F(DisplayTest, OrderNumberFollowsTheRegisterNumber) {
    open_sale(6, 3);
    shared::SaleLine line;
    // The order number is taken from the description of a line with type 5 and department SRD, not
    // from a header field.
    line.fields().set_integer("type", 5);
    line.fields().set_text("dept", "SRD");
    line.fields().set_text("desc", "SO123");
    context.Transaction->add_line(line);
    reg::ShowTransactionInfoLine(context);
    // With an order number the row is the register number and the number in brackets, without the
    // padding to six characters.
    EXPECT_EQ(row(0), "1 (SO123)");
}

TEST_F(DisplayTest, NoOpenSaleShowsSingleBlanks) {
    // open_sale is not called, so the panel is drawn with a buffer but without a sale.
    reg::ShowTransactionInfoLine(context);
    EXPECT_EQ(row(0), " ");
    EXPECT_EQ(row(4), " ");
    EXPECT_FALSE(fx.form.cell_visible[reg::InfoLabelCell(0)]);
}

TEST_F(DisplayTest, CashierAndClerkRowsHiddenByFormat) {
    open_sale(0, 3);
    // terminal also reloads the settings records, so the new format is in force for the next call.
    terminal(TermTagField::cashier_format, 2);
    reg::ShowTransactionInfoLine(context);
    // Format 2 empties the cashier's label and leaves the clerk's row in place.
    EXPECT_EQ(label(2), "");
    EXPECT_EQ(label(3), "Clerk");
}

TEST_F(DisplayTest, StatusBarTerminalAndDate) {
    terminal(TermTagField::terminal_num, 3);
    // The clock is fixed so that the text is known; the day is shown without a leading zero and
    // the time of 9:00 does not appear.
    fx.clock.set(platform::encode_date(2026, 1, 5) + platform::encode_time(9, 0, 0));
    reg::ShowStatusDate(context);
    EXPECT_EQ(fx.form.status_panels[2], "#3");
    EXPECT_EQ(fx.form.status_panels[8], "Jan 5/2026");
}

TEST_F(DisplayTest, ItemCountOnlyWhenCountedOnScreen) {
    context.Sale.totals.itemCount = 3;
    reg::ShowItemCount(context);
    // count is used because reading panel 4 by index would itself create the entry.
    EXPECT_EQ(fx.form.status_panels.count(4), 0u);
    terminal(TermTagField::item_counter, 3);
    reg::ShowItemCount(context);
    EXPECT_EQ(fx.form.status_panels[4], "Items: 3");
    context.Sale.totals.itemCount = 0;
    reg::ShowItemCount(context);
    // A count of zero empties the panel rather than showing "Items: 0", so the text of the earlier
    // count does not linger.
    EXPECT_EQ(fx.form.status_panels[4], "");
}

TEST_F(DisplayTest, ItemCountPairDrawnOnlyWithItsControls) {
    // Counter setting 1 uses the label and value cells, where 3 uses the status bar.
    terminal(TermTagField::item_counter, 1);
    context.Sale.totals.itemCount = 2;
    reg::ShowItemCount(context);
    EXPECT_EQ(fx.form.cell_texts.count("ItemCountLabel"), 0u); // the panel is hidden
    for (const char* cell : {"Panel_TransInfo", "ItemCountLabel", "ItemCountValue"})
        fx.form.cell_visible[cell] = true;
    // The value cell is placed from these two rectangles. Its left edge 49 equals the label's 4 +
    // 40 plus 5, and its width 147 equals 200 - 49 - 4, so changing either rectangle changes the
    // expected numbers below.
    fx.form.cell_geometry["Panel_TransInfo"] = {0, 0, 200, 100};
    fx.form.cell_geometry["ItemCountLabel"] = {4, 80, 40, 16};
    reg::ShowItemCount(context);
    EXPECT_EQ(fx.form.cell_texts["ItemCountLabel"], "Items:");
    EXPECT_EQ(fx.form.cell_texts["ItemCountValue"], "2");
    EXPECT_EQ(fx.form.cell_geometry["ItemCountValue"].left, 49);
    EXPECT_EQ(fx.form.cell_geometry["ItemCountValue"].width, 147);
}

// A panel set and the rows it clears, first and last included.
struct DisplayClearCase {
    int panel_set;
    int first;
    int last;
};
void PrintTo(const DisplayClearCase& c, std::ostream* os) {
    *os << "set " << c.panel_set;
}

class DisplayClearRows : public DisplayTest, public ::testing::WithParamInterface<DisplayClearCase> {};

TEST_P(DisplayClearRows, ResetClearsTheChosenRows) {
    const DisplayClearCase& c = GetParam();
    open_sale(0, 3);
    // The rows are filled first; otherwise a row the reset leaves alone could not be told from one
    // it cleared.
    reg::ShowTransactionInfoLine(context);
    reg::ResetHeader(context, c.panel_set);
    for (int r = 0; r < reg::kInfoRows; ++r) {
        const bool cleared = r >= c.first && r <= c.last;
        // Comparing two booleans checks both directions: rows inside the range must be blank and
        // rows outside it must not be.
        EXPECT_EQ(row(r) == " ", cleared) << "row " << r << ": " << row(r);
    }
}

// Set 1 clears rows 0 to 2, set 2 rows 3 and 4, and set 0 all five, so the first two sets together
// cover the panel.
INSTANTIATE_TEST_SUITE_P(Sets, DisplayClearRows,
                         ::testing::Values(DisplayClearCase{1, 0, 2}, DisplayClearCase{2, 3, 4},
                                           DisplayClearCase{0, 0, 4}));

TEST_F(DisplayTest, BigAmountRefusesTooLongAmount) {
    // Earlier cell writes are forgotten, so the empty list below proves that the refused amount
    // wrote nothing.
    fx.form.clear_calls();
    // 1234567.89 takes ten characters and is refused with -1; 123456.78 takes nine and is shown.
    EXPECT_EQ(reg::ShowBigAmount(context, "TOTAL", 1234567.89), -1);
    EXPECT_TRUE(fx.form.calls_of("SetCellText").empty());
    EXPECT_EQ(reg::ShowBigAmount(context, "TOTAL", 123456.78), 0);
    EXPECT_EQ(fx.form.cell_texts["BigAmountValue"], "123456.78");
    EXPECT_EQ(fx.form.cell_texts["BigAmountPrompt"], "TOTAL:");
    EXPECT_EQ(fx.form.cell_texts["BigDollar"], "$123456.78");
    // Zero is a valid amount and replaces the previous one, instead of leaving the window blank.
    EXPECT_EQ(reg::ShowBigAmount(context, "TOTAL", 0.0), 0);
    EXPECT_EQ(fx.form.cell_texts["BigDollar"], "$0.00");
}

TEST_F(DisplayTest, TwoLineMessageIsOneInformationBox) {
    reg::ShowTwoLineMessage(context, "", "Offline");
    const auto boxes = fx.ui.calls_of(platform::ui::CallKind::Information);
    ASSERT_EQ(boxes.size(), 1u);
    // The two lines are joined by a carriage return, which stays in front even when the first line
    // is empty.
    EXPECT_EQ(boxes[0].text, "\rOffline");
}

} // namespace
