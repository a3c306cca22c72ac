// The cash-rounding line: the adjustment of the balance booked as a line of the rounding item.
#include "line_edit_fixture.h"

#include <gtest/gtest.h>

#include <string>

#include "register/core/cash_rounding.h"
#include "register/sale/cash_rounding_line.h"

namespace {

using shared::StoreTagField;

// Checks the rounding line by setting the balance directly, without selling anything, and looking
// at what lands in the transaction buffer. Setup adds the rounding item, names it in the store
// settings and reloads them, so each test starts with rounding ready to work.
class roundline_Test : public edit_Test {
protected:
    void SetUp() override {
        edit_Test::SetUp();
        add_item("ROUND", 0.0);
        fx.set_store_number(StoreTagField::support_cash_rounding, 1);
        fx.set_store_text(StoreTagField::cash_rounding_product_code, "ROUND");
        context.LoadSettingsRecords();
    }
    void balance(double due) {
        context.Sale.totals.total = due;
        context.Sale.totals.balanceDue = due;
    }
};

TEST_F(roundline_Test, BooksTheAdjustmentAsOneUnitOfTheRoundingItem) {
    balance(12.33);
    EXPECT_TRUE(reg::AddCashRoundingLine(context));
    ASSERT_EQ(count(), 1);
    EXPECT_EQ(at(0).text("code"), "ROUND");
    EXPECT_EQ(at(0).real("qty"), 1.0);
    // 12.33 goes up to 12.35, a multiple of 0.05, which leaves 0.02 to book.
    EXPECT_DOUBLE_EQ(at(0).real("price"), 0.02);
    EXPECT_DOUBLE_EQ(at(0).real("amount"), 0.02);

    // Empties the buffer, so the count of 1 below belongs to the second call alone.
    context.Transaction->new_transaction();
    context.Options.CashRoundNearestQuarter = true;
    balance(12.01);
    EXPECT_TRUE(reg::AddCashRoundingLine(context));
    ASSERT_EQ(count(), 1);
    // With the quarter option 12.01 is raised to 12.25, hence 0.24, not lowered to 12.00.
    EXPECT_DOUBLE_EQ(at(0).real("amount"), 0.24);
}

TEST_F(roundline_Test, NothingIsBookedWithoutAnAdjustmentACodeOrTheItem) {
    balance(12.35);
    EXPECT_FALSE(reg::AddCashRoundingLine(context)); // adjustment 0
    // Back to an amount that needs rounding, so the next two refusals come from the product code.
    balance(12.33);
    fx.set_store_text(StoreTagField::cash_rounding_product_code, "");
    context.LoadSettingsRecords();
    EXPECT_FALSE(reg::AddCashRoundingLine(context)); // no rounding item named
    fx.set_store_text(StoreTagField::cash_rounding_product_code, "MISSING");
    context.LoadSettingsRecords();
    EXPECT_FALSE(reg::AddCashRoundingLine(context)); // not in the item table: the tender goes on
    EXPECT_EQ(count(), 0);
}

} // namespace
