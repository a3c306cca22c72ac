// Tests of the reorder arithmetic as pure functions: the roundings, the stock test and the
// quantities of the computed columns, each over a table of cases.
#include "orderdesk/helpers/reorder/reorder_quantities.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "orderdesk/helpers/reorder/reorder_engine.h"

namespace orderdesk {
namespace {

TEST(ReorderRoundingTest, WholeNumbersRemaindersAndRoundingUp) {
    // Halves to the even number.
    EXPECT_EQ(RoundToWhole(2.5), 2);
    EXPECT_EQ(RoundToWhole(3.5), 4);
    EXPECT_EQ(RoundToWhole(-2.5), -2);
    EXPECT_EQ(RoundToWhole(2.51), 3);
    // NaN and numbers beyond the range of integer types have no whole number to give, so the
    // expected result is a defined 0.
    EXPECT_EQ(RoundToWhole(std::numeric_limits<double>::quiet_NaN()), 0);
    EXPECT_EQ(RoundToWhole(1e300), 0);

    // The remainder keeps the sign of the dividend; a multiple that rounds to 0 gives 0.
    EXPECT_EQ(RoundedRemainderOf(7, 6), 1);
    // Both operands are rounded before dividing: 7.4 counts as 7 and leaves 1. A multiple of 0.4
    // counts as 0, so it has to be caught before it becomes a divisor.
    EXPECT_EQ(RoundedRemainderOf(7.4, 6), 1);
    EXPECT_EQ(RoundedRemainderOf(-7, 6), -1);
    EXPECT_EQ(RoundedRemainderOf(12, 6), 0);
    EXPECT_EQ(RoundedRemainderOf(7, 0.4), 0);
    EXPECT_EQ(TFormReOrd2::RoundedRemainder(8.5, 6), 2); // 8.5 rounds to 8

    // Rounded up when the fraction rounds to more than zero cents.
    EXPECT_EQ(RoundedUpCount(2.5), 3);
    EXPECT_EQ(RoundedUpCount(2), 2);
    EXPECT_EQ(RoundedUpCount(2.004), 2);
    // The double nearest to 2.005 lies just below it, so getting 3 needs a rounding to cents that
    // absorbs the binary error.
    EXPECT_EQ(RoundedUpCount(2.005), 3);
}

struct StockCase {
    const char* name;
    StockCheck check;
    bool candidate;
};
// GoogleTest finds this overload through the argument's namespace and prints the case name on a
// failure instead of the struct's bytes.
void PrintTo(const StockCase& c, std::ostream* os) {
    *os << c.name;
}

class StockTestCases : public ::testing::TestWithParam<StockCase> {};

TEST_P(StockTestCases, DecidesTheCandidate) {
    EXPECT_EQ(PassesStockTest(GetParam().check), GetParam().candidate);
}

// Each check lists the level, on hand, whether on hand is empty, allocated less on order, and
// whether on hand is ignored. OnOrderCoversIt has 3 + 12 = 15 against a level of 10;
// AllocatedMakesIt has 10 - 2 = 8. A shortage of 10 - 9.996 = 0.004 rounds to zero cents and does
// not count. Case names must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, StockTestCases,
    ::testing::Values(StockCase{"BelowTheLevel", {10, 3, false, 0, false}, true},
                      StockCase{"AtTheLevel", {10, 10, false, 0, false}, false},
                      StockCase{"BelowOnlyInTheThirdDecimal", {10, 9.996, false, 0, false}, false},
                      StockCase{"OnOrderCoversIt", {10, 3, false, -12, false}, false},
                      StockCase{"AllocatedMakesIt", {10, 10, false, 2, false}, true},
                      StockCase{"NoLevel", {0, -5, false, 0, false}, false},
                      StockCase{"IgnoredOnHandAboveTheLevel", {10, 50, false, 0, true}, true},
                      StockCase{"IgnoredOnHandButCommitted", {10, 50, false, 1, true}, false},
                      StockCase{"EmptyOnHandButNegativeLevel", {-1, 0, true, 0, false}, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(HandHeldTest, LevelAboveZeroCents) {
    EXPECT_TRUE(PassesHandHeldTest(0.01));
    EXPECT_FALSE(PassesHandHeldTest(0.004));
    EXPECT_FALSE(PassesHandHeldTest(0));
}

struct QuantityCase {
    const char* name;
    QuantityRow row;
    bool hand_held;
    double quantity;
};
void PrintTo(const QuantityCase& c, std::ostream* os) {
    *os << c.name;
}

class SuggestedQuantityCases : public ::testing::TestWithParam<QuantityCase> {};

TEST_P(SuggestedQuantityCases, GivesTheQuantity) {
    EXPECT_DOUBLE_EQ(SuggestedQuantity(GetParam().row, GetParam().hand_held), GetParam().quantity);
}

// Each row lists the level, the multiple, whether the multiple is empty, on hand, and allocated
// less on order. 10 - 3 = 7 leaves 1 over 6, so 5 more give 12; 7.4 has the same rounded remainder
// and becomes 12.4. An empty multiple skips the raising, but a stored 0 gives no quantity.
// Hand-held rows take the first value rounded to cents, without subtracting on hand.
INSTANTIATE_TEST_SUITE_P(
    Cases, SuggestedQuantityCases,
    ::testing::Values(QuantityCase{"RaisedToTheMultiple", {10, 6, false, 3, 0}, false, 12},
                      QuantityCase{"EmptyMultiple", {10, 0, true, 3, 0}, false, 7},
                      QuantityCase{"ZeroMultiple", {10, 0, false, 3, 0}, false, 0},
                      QuantityCase{"FractionKeptWhenRaised", {10.4, 6, false, 3, 0}, false, 12.4},
                      QuantityCase{"OnOrderCounts", {30, 0, true, 3, -12}, false, 15},
                      QuantityCase{"ExactMultiple", {15, 6, false, 3, 0}, false, 12},
                      QuantityCase{"HandHeldTakesItsQuantity", {7, 7, false, 50, 0}, true, 7},
                      QuantityCase{"HandHeldRoundedToCents", {5.004, 5.004, false, 0, 0}, true, 5},
                      QuantityCase{"HandHeldWithoutMultiple", {7.5, 0, false, 0, 0}, true, 7.5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CaseQuantitiesTest, CasesAndValues) {
    // 30 / 12 = 2.5 is rounded up to 3 cases. Zero units give 0 instead of a division by zero.
    EXPECT_EQ(CasesOfQuantity(30, 12, true), 3);
    EXPECT_EQ(CasesOfQuantity(24, 12, true), 2);
    EXPECT_EQ(CasesOfQuantity(24, 0, true), 0);
    EXPECT_EQ(CasesOfQuantity(24, 12, false), 0);

    // The second argument is charged per started case: 30 / 12 makes 3 cases, and 3 * 18 = 54.
    EXPECT_DOUBLE_EQ(CaseValue(30, 18, 12), 54);
    EXPECT_DOUBLE_EQ(CaseValue(24, 18, 12), 36);
    EXPECT_DOUBLE_EQ(CaseValue(30, 0, 12), 0);
    EXPECT_DOUBLE_EQ(CaseValue(3, 2.5, 0.2), 7.5); // units rounding to 0 count as 1
}

} // namespace
} // namespace orderdesk
