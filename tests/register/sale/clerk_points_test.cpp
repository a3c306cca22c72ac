// Tests of the clerk points: the base from multipliers and deposits, the carried amounts of an
// earlier receipt, the threshold, the POINTS table by nearest amount or the percentage, and
// the sales that earn the clerk nothing.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <span>
#include <vector>

#include "platform/binary/record_image.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "register/core/table_fields.h"
#include "register/data/record_view.h"
#include "register/sale/points.h"
#include "subtotal_fixture.h"

namespace {

using platform::data::Table;
using shared::StoreTagField;

// Feeds small sets of sale lines to the clerk points calculation and compares the base and the
// points it leaves in the sale. The base adds up amount times multiplier, plus quantity times
// deposit where the deposit earns. The points are then found on that base together with any
// carried base, through the table or the percentage, and points already given are taken off.
// Settings go straight into the register's memory, so they take effect at the next calculation.
// The table is used after DetectPointsTable has found it, which is why table cases call that
// first.
struct clerk_Line {
    double amount = 0.0;
    // 0 removes the line's amount from the base but not an earning deposit: 5.00 with multiplier 0
    // and 6 x 0.10 deposit gives 0.60.
    int multiplier = 1;
    // Single precision cannot hold 0.10 exactly, so 6 times the stored value is slightly off 0.60;
    // the expected base of 0.60 is met just when the result is rounded.
    float deposit = 0.0f;
    bool depositEarns = false;
    double qty = 1.0;
    bool voided = false;
    // Kind 5 is a text line; its amount does not count.
    int kind = 0;
};

class clerk_Test : public subtotaltest::SubtotalTest {
protected:
    void SetUp() override {
        SubtotalTest::SetUp();
        // With this switch off the calculation gives a base and points of 0, so every test starts
        // with it on.
        store_value(StoreTagField::staff_points_program, 1);
        // The points table: 10.00 earns 1 point, 50.00 earns 5.
        fx.make_table("POINTS");
        for (const auto& [amount, points] : {std::pair{10.0, 1.0}, std::pair{50.0, 5.0}})
            fx.add_row(fx.own, "POINTS.DBF", [&](Table& t) {
                t.FieldByName("amount").SetAsFloat(amount);
                t.FieldByName("points").SetAsFloat(points);
            });
    }
    // Changes the settings block in memory without touching the file; the span tells write_real
    // how far the block reaches.
    void real(StoreTagField field, double value) {
        platform::write_real(
            std::span<std::uint8_t>(context.settings().store_tag_ptr(), reg::kRegStoreTagBytes),
            shared::storetag_field(field), value);
    }
    void line(const clerk_Line& l) {
        const int slot =
            add({.kind = l.kind, .amount = l.amount, .qty = l.qty, .deposit = l.deposit, .voided = l.voided});
        // The points fields are not among those passed to add(), so they are set afterwards in the
        // slot it returned.
        context.Transaction->line(slot).set_integer("pts_item", l.multiplier);
        context.Transaction->line(slot).set_integer("pts_dep", l.depositEarns ? 1 : 0);
    }
    // The customer record file standing on a customer of this category, attached to the sale.
    void customer_of_category(const char* category) {
        fx.make_table("CUSTOMER");
        reg::RecordHandle& file = context.Handles.customer;
        file.handle = fx.layer.bp_open("CUSTOMER");
        // A failed assertion leaves this helper but not the test that called it.
        ASSERT_GE(file.handle, 0);
        file.buffer = fx.layer.bp_alloc_record(file.handle);
        // The new record buffer is cleared first, so fields not set below hold no leftover bytes.
        // The customer exists in this buffer alone; no row is added to the table.
        fx.layer.bp_clear_record(file.handle, file.buffer);
        reg::RecordView view = fx.layer.view(file.handle, file.buffer);
        view.set_text("CODE", "S1");
        view.set_text("CATEGORY", category);
        context.Sale.customerLoaded = true;
    }
    double base() const { return context.Sale.pointsEligible; }
    double points() const { return context.Sale.pointsAwarded; }
};

// ---- Base, carried amounts, threshold and the two ways of finding the points ----

struct clerk_Case {
    const char* name;
    std::vector<clerk_Line> lines;
    // The table files exist in every case, so this flag decides whether they are detected and
    // used. The lookup takes the first row at or above the amount: 4.00 finds the 10.00 row and
    // earns 1, 30.00 finds the 50.00 row and earns 5, and 60.00 finds none and earns 0. A return
    // of -30.00 is looked up by its size and earns -5.
    bool table = false; // the POINTS table is in use
    // In percent of the amount: 12.00 x 2 plus 3.00 makes a base of 27.00, and 10 percent of it is
    // 2.70.
    double percentage = 0.0;
    // Positive: the amount is cut to whole multiples, so 57.40 with 10 counts as 50.00 and earns 5
    // at 10 percent. Negative: reaching it counts as that fixed amount, so 57.40 with -10 counts
    // as 10.00 and earns 1. 0 leaves the amount uncut.
    double threshold = 0.0;
    // Added to the amount for finding the points, but left out of the reported base. A sale of
    // 15.00 after 20.00 is looked up as 35.00, which earns 5.
    double carriedBase = 0.0;
    // Taken off the result, so 5 less the 1 already given leaves 4. Returning a whole receipt of
    // 30.00 brings the amount to 0, and the 3 points given come back as -3.
    double carriedPoints = 0.0;
    double base = 0.0;
    double points = 0.0;
};
// Shows the case name in failure messages instead of the raw bytes of the struct.
void PrintTo(const clerk_Case& c, std::ostream* out) {
    *out << c.name;
}

class clerk_CaseTest : public clerk_Test, public testing::WithParamInterface<clerk_Case> {};

TEST_P(clerk_CaseTest, BaseAndPoints) {
    const clerk_Case& c = GetParam();
    if (c.table) {
        reg::DetectPointsTable(context);
        // Stops the case here if detection failed; otherwise a table case would run on the
        // percentage and fail with misleading numbers.
        ASSERT_TRUE(context.PointsTableInUse);
    }
    real(StoreTagField::staff_points_percentage, c.percentage);
    real(StoreTagField::staff_points_threshhold, c.threshold);
    context.CarriedClerkBase = c.carriedBase;
    context.CarriedClerkPoints = c.carriedPoints;
    for (const clerk_Line& l : c.lines)
        line(l);
    reg::CalcClerkPoints(context);
    EXPECT_DOUBLE_EQ(base(), c.base);
    EXPECT_DOUBLE_EQ(points(), c.points);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, clerk_CaseTest,
    testing::Values(
        clerk_Case{.name = "TableTakesTheNearestRowAbove",
                   .lines = {{30.00}},
                   .table = true,
                   .base = 30,
                   .points = 5},
        clerk_Case{.name = "TableExactRow", .lines = {{10.00}}, .table = true, .base = 10, .points = 1},
        clerk_Case{.name = "TableBelowTheFirstRow", .lines = {{4.00}}, .table = true, .base = 4, .points = 1},
        // Below the threshold the amount is 0: no row is looked up and nothing is earned.
        clerk_Case{.name = "TableBelowTheThresholdEarnsNothing",
                   .lines = {{9.99}},
                   .table = true,
                   .threshold = 10,
                   .base = 9.99,
                   .points = 0},
        clerk_Case{.name = "TableNoRowAtOrAbove", .lines = {{60.00}}, .table = true, .base = 60, .points = 0},
        clerk_Case{.name = "TableReturnIsNegated",
                   .lines = {{.amount = -30.00, .qty = -1}},
                   .table = true,
                   .base = -30,
                   .points = -5},
        // The table wins over the percentage once it is in use.
        clerk_Case{.name = "TableBeforePercentage",
                   .lines = {{30.00}},
                   .table = true,
                   .percentage = 50,
                   .base = 30,
                   .points = 5},
        clerk_Case{.name = "PercentageWithMultipliers",
                   .lines = {{.amount = 12.00, .multiplier = 2}, {3.00}},
                   .percentage = 10,
                   .base = 27.00,
                   .points = 2.70},
        // 6 x 0.10 of deposit counts without a multiplier; without pts_dep nothing does.
        clerk_Case{
            .name = "DepositCountsWithoutAMultiplier",
            .lines = {{.amount = 5.00, .multiplier = 0, .deposit = 0.10f, .depositEarns = true, .qty = 6},
                      {.amount = 4.00, .multiplier = 0, .deposit = 0.10f, .qty = 2}},
            .percentage = 100,
            .base = 0.60,
            .points = 0.60},
        clerk_Case{
            .name = "DepositAddsToTheMultipliedAmount",
            .lines = {{.amount = 3.00, .multiplier = 2, .deposit = 0.25f, .depositEarns = true, .qty = 2}},
            .percentage = 100,
            .base = 6.50,
            .points = 6.50},
        clerk_Case{.name = "VoidAndTextLinesCountNothing",
                   .lines = {{20.00}, {.amount = 9.00, .voided = true}, {.amount = 7.00, .kind = 5}},
                   .percentage = 10,
                   .base = 20,
                   .points = 2},
        // The threshold cuts the amount the points are found on, not the reported base.
        clerk_Case{.name = "ThresholdWholeMultiples",
                   .lines = {{57.40}},
                   .percentage = 10,
                   .threshold = 10,
                   .base = 57.40,
                   .points = 5},
        clerk_Case{.name = "NegativeThresholdIsAFixedAmount",
                   .lines = {{57.40}},
                   .percentage = 10,
                   .threshold = -10,
                   .base = 57.40,
                   .points = 1},
        clerk_Case{.name = "BelowTheThreshold",
                   .lines = {{9.99}},
                   .percentage = 10,
                   .threshold = 10,
                   .base = 9.99,
                   .points = 0},
        // An exchange against a receipt of 20.00 that earned 1 point: the points of the whole
        // 35.00 less the point already given.
        clerk_Case{.name = "CarriedAmountsOfAnEarlierReceipt",
                   .lines = {{15.00}},
                   .table = true,
                   .carriedBase = 20,
                   .carriedPoints = 1,
                   .base = 15,
                   .points = 4},
        clerk_Case{.name = "ReturnOfTheWholeEarlierReceipt",
                   .lines = {{.amount = -30.00, .qty = -1}},
                   .percentage = 10,
                   .carriedBase = 30,
                   .carriedPoints = 3,
                   .base = -30,
                   .points = -3}),
    [](const testing::TestParamInfo<clerk_Case>& info) { return info.param.name; });

// ---- Sales that earn the clerk nothing ----

TEST_F(clerk_Test, SwitchesTypesAndStaffPurchasesEarnNothing) {
    real(StoreTagField::staff_points_percentage, 10);
    line({100.00});
    // Recalculates on the same 100.00 line every time, so a change in the points comes from the
    // setting or header field altered just before.
    const auto expect_points = [&](double expected) {
        reg::CalcClerkPoints(context);
        EXPECT_DOUBLE_EQ(points(), expected);
    };
    expect_points(10);

    store_value(StoreTagField::staff_points_program, 0);
    expect_points(0);
    // The base is reset as well, so nothing from the 10-point calculation above stays in the sale.
    EXPECT_DOUBLE_EQ(base(), 0.0);
    store_value(StoreTagField::staff_points_program, 1);

    // No percentage and no points table.
    real(StoreTagField::staff_points_percentage, 0);
    // This test does not call DetectPointsTable, so with a percentage of 0 there is no way left to
    // find points.
    expect_points(0);
    real(StoreTagField::staff_points_percentage, 10);

    header_int("type", 10);
    expect_points(0);
    header_int("type", 2);
    expect_points(0);
    header_int("status", 7); // a layaway earns once it is a completed order
    expect_points(10);
    // The type goes back to 0, while the status stays 7 for the remaining checks.
    header_int("type", 0);

    store_string(StoreTagField::staffsale_category, "STAFF");
    customer_of_category("STAFF");
    // The customer's category equals the staff category, so the sale counts as a staff purchase
    // and its base is 0 too.
    expect_points(0);
    EXPECT_DOUBLE_EQ(base(), 0.0);
    context.Sale.customerLoaded = false; // the record only counts for an attached customer
    expect_points(10);
    context.Sale.customerLoaded = true;
    // The customer is still attached, but its category no longer matches the setting, so the sale
    // earns again.
    store_string(StoreTagField::staffsale_category, "MANAGER");
    expect_points(10);
}

TEST_F(clerk_Test, ThePointsTableIsFoundByItsLayoutAndKeptOpen) {
    reg::DetectPointsTable(context);
    EXPECT_TRUE(context.PointsTableInUse);
    line({30.00});
    // Opens the table on first use and keeps it in the context.
    reg::CalcClerkPoints(context);
    ASSERT_TRUE(context.PointsTable);
    // Holding a reference keeps the first object alive, so a newly made one could not have the
    // same address and pass the comparison below.
    const std::shared_ptr<reg::TPOINTS_DBF> table = context.PointsTable;
    EXPECT_TRUE(table->IsOpen());
    reg::CalcClerkPoints(context);
    EXPECT_EQ(context.PointsTable, table);
    EXPECT_DOUBLE_EQ(points(), 5.0);

    // Without its layout file the table is no longer recognised, even though POINTS.DBF is still
    // there.
    ASSERT_TRUE(platform::fs::remove_file(fx.own + "/POINTS.DEF"));
    reg::DetectPointsTable(context);
    EXPECT_FALSE(context.PointsTableInUse);
}

TEST_F(clerk_Test, TheSubtotalRecomputesTheClerkPoints) {
    real(StoreTagField::staff_points_percentage, 10);
    rates(1, 0, 0);
    line({40.00});
    // The test does not call CalcClerkPoints itself; the values below come from the subtotal run:
    // 10 percent of 40.00 is 4.00.
    EXPECT_EQ(run(), 0);
    EXPECT_DOUBLE_EQ(base(), 40.0);
    EXPECT_DOUBLE_EQ(points(), 4.0);
}

} // namespace
