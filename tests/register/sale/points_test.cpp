// Tests of the sale's points: member points of the customer (base, threshold, redemption,
// balances and the maximum) and the redemption of flagged items.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "fake_sale_hosts.h"
#include "platform/binary/record_image.h"
#include "platform/data/table.h"
#include "register/sale/points.h"
#include "register/sale/sale_hosts.h"
#include "subtotal_fixture.h"

namespace {

using platform::data::Table;
using shared::StoreTagField;

// Sets up a sale attached to customer M1 with the loyalty programme on at 1 percent. A test adds
// the customer's row, sets the totals or lines, runs reg::CalcMemberPoints and reads the outcome
// through points().
class points_Test : public subtotaltest::SubtotalTest {
protected:
    // No customer row is written here, only the empty table, so a test must call member() to give
    // M1 a balance.
    void SetUp() override {
        SubtotalTest::SetUp();
        fx.make_table("CUSTOMER", fx.sharedData);
        header_text("custcode", "M1");
        context.Sale.customerLoaded = true;
        flag(StoreTagField::points_loyalty_program, true);
        real(StoreTagField::points_percentage, 1.0);
    }
    // The row's code has to equal the custcode that SetUp puts in the header. Call it once per
    // test, because each call adds another row under the same code.
    void member(double balance, bool is_member = true, const char* category = "") {
        fx.add_row(fx.sharedData, "CUSTOMER.dbf", [&](Table& t) {
            t.FieldByName("code").SetAsString("M1");
            t.FieldByName("member").SetAsBoolean(is_member);
            t.FieldByName("pts_bal").SetAsFloat(balance);
            t.FieldByName("category").SetAsString(category);
        });
    }
    // Writes straight into the store record held in memory, so the next calculation sees the value
    // without a reload of the settings.
    void real(StoreTagField field, double value) {
        platform::write_real(bytes(), shared::storetag_field(field), value);
    }
    void flag(StoreTagField field, bool on) { store_value(field, on ? 1 : 0); }
    // An item line with its points multiplier and deposit fields.
    int item(double amount, int multiplier, float deposit = 0.0f, bool deposit_earns = false,
             double qty = 1.0) {
        const int slot = add({.amount = amount, .qty = qty, .deposit = deposit});
        context.Transaction->line(slot).set_integer("pts_item", multiplier);
        context.Transaction->line(slot).set_integer("pts_dep", deposit_earns ? 1 : 0);
        return slot;
    }
    const reg::MemberPoints& points() const { return context.Sale.memberPoints; }

private:
    std::span<std::uint8_t> bytes() { return {context.settings().store_tag_ptr(), reg::kRegStoreTagBytes}; }
};

// ---- Member points ----

struct points_BaseCase {
    const char* name;
    double threshold;
    double subtotal;
    double earned;
};
// googletest finds this by argument-dependent lookup, so it must stay in the namespace of the case
// struct; without it a failing case would not be printed by its name.
void PrintTo(const points_BaseCase& c, std::ostream* out) {
    *out << c.name;
}

class points_BaseTest : public points_Test, public testing::WithParamInterface<points_BaseCase> {};

TEST_P(points_BaseTest, TheThresholdCutsTheTaxableBase) {
    const points_BaseCase& c = GetParam();
    member(100);
    real(StoreTagField::points_threshhold, c.threshold);
    context.Sale.totals.subtotal = c.subtotal;
    // At a subtotal of 57.40 the total is 62.40, which holds six multiples of ten and would earn
    // 0.60, so the expected 0.50 shows which figure was used.
    context.Sale.totals.total = c.subtotal + 5; // taxes not eligible: the subtotal counts
    reg::CalcMemberPoints(context);
    EXPECT_DOUBLE_EQ(points().earned, c.earned);
    EXPECT_DOUBLE_EQ(points().before, 100.0);
    EXPECT_DOUBLE_EQ(points().after, 100.0 + c.earned);
}

// At 1 percent, 57.40 with a threshold of 10 counts five whole tens, so 50 earns 0.50. A threshold
// of -10 makes the base 10 whatever the subtotal, which earns 0.10. 9.99 holds no whole ten and
// earns nothing. Without a threshold 0.574 is rounded to 0.57.
INSTANTIATE_TEST_SUITE_P(Cases, points_BaseTest,
                         testing::Values(points_BaseCase{"WholeMultiples", 10, 57.40, 0.50},
                                         points_BaseCase{"NegativeThresholdIsAFixedBase", -10, 57.40, 0.10},
                                         points_BaseCase{"BelowTheThreshold", 10, 9.99, 0.0},
                                         points_BaseCase{"NoThreshold", 0, 57.40, 0.57}),
                         [](const testing::TestParamInfo<points_BaseCase>& info) { return info.param.name; });

TEST_F(points_Test, ItemByItemCountsTheMultiplierAndNeverADepositWithoutOne) {
    member(0);
    store_value(StoreTagField::points_calculation_based_on, 1);
    real(StoreTagField::points_percentage, 100.0);
    // At 100 percent the lines give 12.00 x 2 = 24.00, then nothing, then (3.00 + 2 x 0.10) x 1 =
    // 3.20, together 27.20. Counting the second line's deposit would add 6 x 0.10 = 0.60.
    item(12.00, 2);
    item(5.00, 0, 0.10f, true, 6); // no multiplier: nothing, not even its deposit
    item(3.00, 1, 0.10f, true, 2); // the deposit is not in the price: 3.00 + 0.20
    reg::CalcMemberPoints(context);
    EXPECT_DOUBLE_EQ(points().earned, 27.20);
}

TEST_F(points_Test, RedeemingWithoutAwardOnRedemptionEarnsNothing) {
    member(100);
    context.Sale.totals.subtotal = 50;
    context.Sale.totals.total = 50;
    // The redemption is itself a line of the sale, and its discount of 20 is the number of points
    // taken: 100 - 20 leaves 80.
    const int slot = add({.kind = 5, .dept = "T", .discount = 20});
    (void)slot;
    reg::CalcMemberPoints(context);
    EXPECT_DOUBLE_EQ(points().redeemed, 20.0);
    EXPECT_DOUBLE_EQ(points().earned, 0.0);
    EXPECT_DOUBLE_EQ(points().after, 80.0);

    // The same sale is calculated again and the 20 points come off once, not twice, so each run
    // starts afresh: 100 - 20 + 0.50 = 80.50.
    flag(StoreTagField::award_points_on_redemption, true);
    reg::CalcMemberPoints(context);
    EXPECT_DOUBLE_EQ(points().earned, 0.50);
    EXPECT_DOUBLE_EQ(points().after, 80.50);
}

TEST_F(points_Test, TheMaximumCutsOnlyThisSalesEarnings) {
    member(980);
    real(StoreTagField::points_percentage, 100.0);
    real(StoreTagField::points_awarded_total_maximum, 1000.0);
    context.Sale.totals.subtotal = 50;
    // 980 + 50 would be 1030, so 30 of the 50 points are cut and 20 remain, which lands exactly on
    // the maximum.
    reg::CalcMemberPoints(context);
    EXPECT_DOUBLE_EQ(points().earned, 20.0);
    EXPECT_DOUBLE_EQ(points().after, 1000.0);
}

TEST_F(points_Test, ACompletedTransactionTakesTheStoredBalanceAsTheBalanceAfter) {
    member(500);
    // With status 1 the stored 500 already includes this sale's 5 points, so the balance before is
    // worked backwards as 500 - 5 = 495.
    header_int("status", 1);
    context.Sale.totals.subtotal = 500;
    reg::CalcMemberPoints(context);
    EXPECT_DOUBLE_EQ(points().earned, 5.0);
    EXPECT_DOUBLE_EQ(points().after, 500.0);
    EXPECT_DOUBLE_EQ(points().before, 495.0);
}

TEST_F(points_Test, NoMemberNoAttachedCustomerOrALayawayPaymentGiveNothing) {
    context.Sale.totals.subtotal = 100;
    // The row exists with a balance of 100, but its member field is false, so even the balance
    // before must read 0.
    member(100, false);
    reg::CalcMemberPoints(context);
    EXPECT_DOUBLE_EQ(points().before, 0.0);
    EXPECT_DOUBLE_EQ(points().earned, 0.0);

    header_text("custcode", "");
    reg::CalcMemberPoints(context);
    EXPECT_DOUBLE_EQ(points().earned, 0.0);
}

TEST_F(points_Test, LayawayEarnsOnlyAsACompletedOrder) {
    member(0);
    context.Sale.totals.subtotal = 100;
    header_int("type", 10);
    reg::CalcMemberPoints(context);
    EXPECT_DOUBLE_EQ(points().earned, 0.0);
    header_int("type", 2);
    reg::CalcMemberPoints(context);
    EXPECT_DOUBLE_EQ(points().earned, 0.0);
    // Each step changes one field and keeps the earlier ones: type 10 earns nothing, type 2 earns
    // only once the status is 7, and then 1 percent of 100 is 1 point.
    header_int("status", 7);
    reg::CalcMemberPoints(context);
    EXPECT_DOUBLE_EQ(points().earned, 1.0);
    context.Sale.customerLoaded = false;
    reg::CalcMemberPoints(context);
    EXPECT_DOUBLE_EQ(points().earned, 0.0);
}

// ---- Redemption by item ----

class points_RedeemFeatures : public testsupport::FakeSaleFeatures {
public:
    // One log shared by the three overrides, so a test can check the order between them as well as
    // the calls themselves.
    std::vector<std::string> calls;
    void OpenDetailMenu(reg::RegisterContext&, int row) override {
        calls.push_back("open " + std::to_string(row));
    }
    void CalculateSubtotal(reg::RegisterContext&) override { calls.push_back("subtotal"); }
    void ShowTotals(reg::RegisterContext&) override { calls.push_back("totals"); }
};

TEST_F(points_Test, FlaggedLinesThatAreNeitherVoidNorOverriddenAreGivenAway) {
    auto host = std::make_shared<points_RedeemFeatures>();
    context.SaleFeatureHost = host;
    terminal(shared::TermTagField::print_mode, 1);
    const int a = add({.amount = 4.00, .code = "A"});
    const int b = add({.amount = 6.00, .code = "B", .voided = true});
    const int c = add({.amount = 2.00, .code = "C"});
    const int d = add({.amount = 3.00, .code = "D"});
    // Lines a and c qualify, b is flagged but void, and d is not flagged, so each reason for
    // leaving a line alone has its own line.
    for (int slot : {a, b, c})
        context.Transaction->line(slot).set_integer("points_mark", 1);
    context.Transaction->line(a).set_real("price", 4.00);
    context.Transaction->line(c).set_real("price", 2.00);

    EXPECT_EQ(reg::RedeemPointsItems(context), 0);
    // The numbers are the slots of a and c. The subtotal and the totals follow once, after the
    // last item, and not once per item.
    EXPECT_EQ(host->calls, (std::vector<std::string>{"open 0", "open 2", "subtotal", "totals"}));
    EXPECT_DOUBLE_EQ(line_real(a, "price"), 0.0);
    EXPECT_DOUBLE_EQ(line_real(c, "price"), 0.0);
    EXPECT_DOUBLE_EQ(line_real(b, "amount"), 6.00);
    EXPECT_DOUBLE_EQ(line_real(d, "amount"), 3.00);

    // The log is emptied first, so its staying empty shows that a run with nothing to redeem does
    // not recalculate the totals either.
    host->calls.clear();
    EXPECT_EQ(reg::RedeemPointsItems(context), 0); // both are overridden now
    EXPECT_TRUE(host->calls.empty());
}

} // namespace
