// The automatic amount of a department key by AUTOTYPE over a sale in a temporary directory:
// a percent of the selected line, of the subtotal or of what may be discounted, of the total.
#include "register/sale/department_amounts.h"

#include <gtest/gtest.h>

#include <ostream>

#include "register/core/register_context.h"
#include "register/sale/sale_transaction.h"
#include "sale_fixture.h"
#include "shared/sale/transaction_buffer.h"

namespace {

struct AutoAmountCase {
    const char* name;
    int autoType;
    double percent;
    int selectedRow; // -1: no line selected
    double expected;
};

void PrintTo(const AutoAmountCase& c, std::ostream* out) {
    *out << c.name;
}

// Lines: 4.00 (discountable), 2.24 (not discountable); subtotal 6.24, total 7.06.
const AutoAmountCase kAutoAmountCases[] = {
    {"percent_of_the_subtotal", 2, 10.0, -1, 0.62},
    {"a_negative_percent_takes_the_discountable_amount", 2, -10.0, -1, -0.40},
    {"percent_of_the_total_with_taxes", 3, 10.0, -1, 0.71},
    {"percent_of_the_selected_line", 1, 15.0, 1, 0.34},
    {"no_selected_line_gives_nothing", 1, 15.0, -1, 0.0},
    {"an_unknown_type_gives_nothing", 4, 10.0, 0, 0.0},
};

class DepartmentAutoAmount : public saletest::SaleTest,
                             public ::testing::WithParamInterface<AutoAmountCase> {};

TEST_P(DepartmentAutoAmount, TakesItsPercentOfTheAmountItsTypeNames) {
    const AutoAmountCase& c = GetParam();
    ASSERT_EQ(reg::AllocateTransactionBuffer(context), 0);
    shared::TransactionBuffer& sale = *context.Transaction;
    sale.set_line_count(2);
    sale.line(0).set_real("amount", 4.00);
    sale.line(1).set_real("amount", 2.24);
    sale.line(1).set_integer("nondisc", 1);
    context.Sale.totals.subtotal = 6.24;
    context.Sale.totals.total = 7.06;
    context.ReceiptGrid.hasGrid = c.selectedRow >= 0;
    context.ReceiptGrid.lastShownLine = 1;
    context.ReceiptGrid.currentRow = c.selectedRow;
    EXPECT_DOUBLE_EQ(reg::DepartmentAutoAmount(context, c.autoType, c.percent), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Types, DepartmentAutoAmount, ::testing::ValuesIn(kAutoAmountCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
