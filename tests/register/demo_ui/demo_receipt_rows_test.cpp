// The sale screen's receipt list keeps each row's receipt text and formats again only the lines
// that changed: after every step of a long sale on the demo store (items, a line discount, a
// coupon, a refund, a subtotal discount spread over the lines, a voided line) every row shows
// exactly what the receipt's own formatting makes of its line now, and a scan formats only the
// line it adds.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "demo_register.h"
#include "demo_store.h"
#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "register/app/main_form.h"
#include "register/core/register_context.h"
#include "register/print/detail_lines.h"
#include "register/sale/receipt_list.h"
#include "shared/sale/transaction_buffer.h"
#include "temp_dir.h"

namespace {

// Register functions of the steps (touch keys carry these numbers).
constexpr int kLineDiscount = 2;
constexpr int kSubtotalDiscount = 3;
constexpr int kVoidLine = 6;
constexpr int kCoupon1 = 27;
constexpr int kRefund = 34;

struct RowStep {
    const char* entry;
    int function; // 0: Enter
};

void PrintTo(const RowStep& s, std::ostream* out) {
    *out << "\"" << s.entry << "\" with function " << s.function;
}

class DemoReceiptRowsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The diagnostic log counts the lines the receipt's formatting makes.
        platform::IniFile(demo.term(1) + "/tillpoint.INI").WriteString("Diagnostic", "LogFile", "YES");
        demo.program_hosts = true;
        form = &demo.open(1, true);
        till = &demo.till();
        const demostore::DemoUser& cashier = demostore::demo_users()[1];
        demo.expect_sign_in(cashier.number, cashier.password);
        ASSERT_EQ(form->begin_stuff(), cashier.number) << till->ui.transcript();
    }

    // Every row's text against the receipt's own formatting of its line made afresh.
    void expect_rows_formatted_afresh(const RowStep& step) {
        reg::RegisterContext& context = till->context;
        reg::TRCPTPtrObj* list = context.ReceiptGrid.list;
        ASSERT_NE(list, nullptr);
        ASSERT_TRUE(context.Transaction);
        for (int row = 0; row < list->RowCount(); ++row) {
            const shared::ConstSaleFields line = std::as_const(*context.Transaction).line(row);
            if (line.integer("type") == 5 && (line.text("dept") == "X" || line.text("desc").size() >= 30))
                continue; // the receipt's header lines are drawn from their fields
            std::vector<std::string> afresh;
            ASSERT_EQ(reg::print_detail(context, row, afresh), 1);
            EXPECT_EQ(list->RowLines(row), afresh) << "row " << row << " after " << testing::PrintToString(step);
        }
    }

    // The number of item lines the receipt's formatting made while `step` ran.
    std::size_t formatted_while(const RowStep& step) {
        const std::string mark = "call print_detail_() a";
        const auto count = [&] {
            std::size_t n = 0;
            for (const std::string& name : platform::fs::list_directory(demo.term(1))) {
                if (name.rfind("ZuzLog", 0) != 0) continue;
                for (const std::string& line :
                     platform::split_text_lines(platform::fs::read_file(demo.term(1) + "/" + name)))
                    if (line.find(mark) != std::string::npos) ++n;
            }
            return n;
        };
        const std::size_t before = count();
        demo.key(step.entry, step.function);
        return count() - before;
    }

    testsupport::TempDir tmp;
    testsupport::DemoTill demo{tmp.file("demo"),
                               platform::encode_date(2026, 6, 15) + platform::encode_time(9, 0, 0)};
    testsupport::DemoRegister* till = nullptr;
    reg::TForm1* form = nullptr;
};

TEST_F(DemoReceiptRowsTest, EveryRowShowsItsLineAsTheReceiptFormatsItNow) {
    const RowStep steps[] = {
        {"1001", 0},      {"1003", 0}, {"$0.50", kLineDiscount}, {"712345678904", 0},
        {"1.00", kCoupon1}, {"", kRefund}, {"1003", 0},          {"1004", 0},
        {"5", kSubtotalDiscount}, {"1002", 0}, {"", kVoidLine},  {"1005", 0},
    };
    for (const RowStep& step : steps) {
        demo.key(step.entry, step.function);
        expect_rows_formatted_afresh(step);
        if (HasFatalFailure()) return;
    }
    // A long sale: forty more lines, each row still what its line makes.
    for (int n = 0; n < 40; ++n) {
        const RowStep step{n % 2 ? "1001" : "4002", 0};
        demo.key(step.entry, step.function);
        if (n % 10 == 9) expect_rows_formatted_afresh(step);
        if (HasFatalFailure()) return;
    }
    EXPECT_GT(till->context.Transaction->line_count(), 50) << till->ui.transcript();
}

// A scan in a long sale formats the line it adds, not every line of the sale again.
TEST_F(DemoReceiptRowsTest, AScanFormatsOnlyTheLineItAdds) {
    for (int n = 0; n < 30; ++n)
        demo.key("1001");
    ASSERT_GE(till->context.Transaction->line_count(), 30);
    const std::size_t formatted = formatted_while({"1002", 0});
    EXPECT_GE(formatted, 1u);
    EXPECT_LT(formatted, 5u) << "a scan formatted " << formatted << " lines";
}

} // namespace
