// What the sale screen shows as a sale goes, on the register's main form (offscreen, on show)
// over a freshly built demo store: the total area's amount due while the sale is open, a line
// whose price is overridden drawn again at once, and a sale that leaves the register (voided,
// an order cleared from the browse, the last sale loaded at a restart) leaving the screen with
// its lines and its totals.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "demo_register.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "register/app/main_form.h"
#include "register/core/register_context.h"
#include "register/sale/order_tables.h"
#include "register/sale/receipt_list.h"
#include "register/sale/totals_display.h"
#include "shared/sale/transaction_buffer.h"
#include "temp_dir.h"

namespace {

// Register functions raised here.
constexpr int kScreenVoidSale = 5;
constexpr int kScreenPriceOverride = 56;
// The total area's amount cell.
constexpr const char* kScreenTotalAmount = "scr_pos_7_60";

std::string screen_money(double amount) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", amount);
    return text;
}

// Counts the paint events of a widget.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

class DemoSaleScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(demo.open_signed_in(), "");
        show();
    }
    // The main window on show, its pending paints done.
    void show() {
        demo.form().show();
        settle();
    }
    static void settle() {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
    reg::RegisterContext& context() { return demo.context(); }
    reg::TForm1& form() { return demo.form(); }
    int rows() { return context().ReceiptGrid.list->RowCount(); }
    // The texts of the totals rows of the summary area.
    std::vector<std::string> totals_rows() {
        std::vector<std::string> out;
        for (int line = reg::kFirstTotalsLine; line <= reg::kLastSummaryLine; ++line)
            out.push_back(form().CellText(reg::SummaryLabelCell(line)) + " " +
                          form().CellText(reg::SummaryValueCell(line)));
        return out;
    }
    // The receipt list's texts of every row.
    std::vector<std::string> row_texts() {
        std::vector<std::string> out;
        for (int row = 0; row < rows(); ++row)
            for (const std::string& line : context().ReceiptGrid.list->RowLines(row))
                out.push_back(line);
        return out;
    }
    // Bread and a chocolate bar rung; the sale's total.
    double ring_two_items() {
        demo.key("1001");
        demo.key("1003");
        settle();
        return context().Sale.totals.total;
    }
    // The screen shows no line and no figure of a sale whose total was `total`.
    void expect_screen_cleared(double total, const std::string& what) {
        SCOPED_TRACE(what);
        EXPECT_EQ(rows(), 0) << "the receipt list keeps lines";
        const std::string figure = screen_money(total);
        for (const std::string& row : totals_rows())
            EXPECT_EQ(row.find(figure), std::string::npos) << "the totals keep " << row;
        EXPECT_EQ(form().CellText(kScreenTotalAmount).find(figure), std::string::npos)
            << form().CellText(kScreenTotalAmount);
        bool zero_total = false;
        for (const std::string& row : totals_rows())
            zero_total = zero_total || row == context().SaleDisplayTexts.totalLabel + ": 0.00";
        EXPECT_TRUE(zero_total) << "the totals show the cleared sale";
    }

    testsupport::TempDir tmp;
    std::string store = tmp.file("demo");
    testsupport::DemoTill demo{store, platform::encode_date(2026, 6, 15) + platform::encode_time(9, 0, 0)};
};

TEST_F(DemoSaleScreenTest, TheTotalAreaShowsTheAmountDueAndAnOverriddenPriceIsDrawnAtOnce) {
    const double total = ring_two_items();
    ASSERT_GT(total, 0.0);
    EXPECT_EQ(form().CellText(kScreenTotalAmount), "$" + screen_money(context().Sale.totals.balanceDue));
    EXPECT_EQ(form().CellText(kScreenTotalAmount), "$" + screen_money(total));

    // 1.99 for the chocolate bar, the selected line: the line changes in place, so the list
    // keeps its rows, and the list is drawn again all the same.
    const int rows_before = rows();
    const std::vector<std::string> texts_before = row_texts();
    PaintCounter counter;
    form().DrawGrid_RCPT->viewport()->installEventFilter(&counter);
    demo.key("1.99", kScreenPriceOverride);
    settle();
    form().DrawGrid_RCPT->viewport()->removeEventFilter(&counter);
    const shared::TransactionBuffer& sale = *context().Transaction;
    ASSERT_EQ(sale.line(sale.line_count() - 1).text("code"), "1003") << demo.till().ui.transcript();
    EXPECT_DOUBLE_EQ(sale.line(sale.line_count() - 1).real("price"), 1.99);
    EXPECT_EQ(rows(), rows_before);
    EXPECT_NE(row_texts(), texts_before) << "the row of the line reads its new price";
    EXPECT_GT(counter.paints, 0) << "the list was not drawn again: the old price stays on the screen";
    EXPECT_GT(context().Sale.totals.total, total);
    EXPECT_EQ(form().CellText(kScreenTotalAmount), "$" + screen_money(context().Sale.totals.total));
}

// What ends the shown voided sale.
struct ScreenClearCase {
    const char* what;
    std::function<void(testsupport::DemoTill&)> clear;
};

void PrintTo(const ScreenClearCase& c, std::ostream* os) {
    *os << c.what;
}

class DemoVoidedSaleScreenTest : public DemoSaleScreenTest,
                                 public ::testing::WithParamInterface<ScreenClearCase> {};

TEST_P(DemoVoidedSaleScreenTest, AVoidedSaleLeavesTheScreenAndARestartShowsNoFiguresOfIt) {
    const double total = ring_two_items();
    demo.key("", kScreenVoidSale);
    settle();
    GetParam().clear(demo);
    settle();
    expect_screen_cleared(total, GetParam().what);

    // The voided sale is the last of SALES.DAT: the register started again shows nothing of it.
    ASSERT_EQ(demo.open_signed_in(), "");
    show();
    expect_screen_cleared(total, "after a restart");
}

INSTANTIATE_TEST_SUITE_P(
    Clears, DemoVoidedSaleScreenTest,
    // The clear-screen step of a terminal with a refresh timeout (and of the first prompt after
    // a start-up), or the next function key, which clears the closed sale.
    ::testing::Values(ScreenClearCase{"the clear-screen tick", [](testsupport::DemoTill& till) {
                                          till.form().TimerClr_ScrTimer();
                                      }},
                      ScreenClearCase{"a function key",
                                      [](testsupport::DemoTill& till) { till.key("", kScreenPriceOverride); }}),
    [](const ::testing::TestParamInfo<ScreenClearCase>& info) {
        return info.index == 0 ? std::string("Tick") : std::string("FunctionKey");
    });

TEST_F(DemoSaleScreenTest, AnOrderClearedFromTheBrowseLeavesTheScreen) {
    // Escape in the order browse clears the order loaded in the sale as this does.
    const double total = ring_two_items();
    ASSERT_GT(rows(), 0);
    reg::ClearOrderBuffers(context());
    settle();
    expect_screen_cleared(total, "the order cleared");
    EXPECT_FALSE(context().Sale.open);
}

} // namespace
