// Tests of the three rounding routines: the 0.501 rule of each, their ranges and how they
// differ from one another.
#include "shared/tables/rounding.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace bo {
namespace {

struct IntegerCase {
    double x;
    std::int32_t expected;
};

TEST(RoundingTest, RoundToIntegerAddsOrSubtracts0501BeforeTruncating) {
    const IntegerCase cases[] = {
        {0, 0},
        {2.5, 3},
        {-2.5, -3},
        {2.49, 2}, // 2.991 before truncation
        {0.4989, 0},
        {0.499, 1},
        {-0.499, -1},
        {-2.49, -2},
        {1e12, 2147483647},
        {-1e12, -2147483647 - 1},
        {std::nan(""), 0},
    };
    for (const IntegerCase& c : cases)
        EXPECT_EQ(RoundToInteger(c.x), c.expected) << c.x;
}

struct DecimalsCase {
    int decimals;
    double x;
    double expected;
};

TEST(RoundingTest, RoundToDecimalsScalesOneToFiveDecimalsAndLeavesOtherCountsAlone) {
    const DecimalsCase cases[] = {
        {0, 2.5, 3},
        {1, 1.25, 1.3},
        {2, 1.005, 1.01},
        {2, -1.005, -1.01},
        {3, 0.0004989, 0.0},
        {5, 1.234565, 1.23457},
        {7, 1.23456789, 1.23456789},   // unchanged
        {-1, 12.5, 12.5},              // unchanged
        {5, 21474.83648, 21474.83648}, // scaled value beyond 32 bits: unchanged
    };
    for (const DecimalsCase& c : cases)
        EXPECT_DOUBLE_EQ(RoundToDecimals(c.decimals, c.x), c.expected) << c.decimals << " " << c.x;
}

TEST(RoundingTest, RoundToCentsWorksIn64BitsAndDiffersFromRoundToDecimals) {
    EXPECT_EQ(RoundToCents(0), 0);
    EXPECT_DOUBLE_EQ(RoundToCents(1.005), 1.01);
    EXPECT_DOUBLE_EQ(RoundToCents(-1.005), -1.01);
    EXPECT_DOUBLE_EQ(RoundToCents(0.00499), 0.01); // 0.499 + 0.501 reaches 1
    EXPECT_DOUBLE_EQ(RoundToCents(0.0049), 0.0);
    // Far beyond what RoundToDecimals can scale in 32 bits.
    EXPECT_DOUBLE_EQ(RoundToCents(123456789.123), 123456789.12);
    EXPECT_DOUBLE_EQ(RoundToDecimals(2, 123456789.123), 123456789.123);
    // Arithmetic it cannot do leaves the value alone.
    EXPECT_DOUBLE_EQ(RoundToCents(1e300), 1e300);
    EXPECT_TRUE(std::isinf(RoundToCents(std::numeric_limits<double>::infinity())));
}

} // namespace
} // namespace bo
