// Tests of the register's rounding of amounts.
#include "register/data/rounding.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

TEST(RoundingTest, RoundsHalfAwayFromZeroWithoutCorrection) {
    struct Case {
        double x;
        int decimals;
        double expected;
    };
    const Case cases[] = {
        {2.125, 2, 2.13}, {-2.125, 2, -2.13}, {2.124, 2, 2.12},     {1.005, 2, 1.0},
        {2.675, 2, 2.67}, // both held slightly low
        {2.345, 2, 2.35}, // held slightly high
        {0.5, 0, 1.0},    {-0.5, 0, -1.0},    {1.23456, 4, 1.2346}, {7.0, 9, 7.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(reg::round_decimals_n(c.x, c.decimals), c.expected) << c.x << " to " << c.decimals;
    EXPECT_DOUBLE_EQ(reg::round_cents(2.125), 2.13);
    EXPECT_DOUBLE_EQ(reg::round_decimals(2.26, 20), 2.25); // factor 20: multiples of 0.05
}

TEST(RoundingTest, NeverGivesMinusZero) {
    for (double x : {-0.004, -0.0, 0.0, -0.00499}) {
        const double r = reg::round_cents(x);
        EXPECT_EQ(r, 0.0) << x;
        EXPECT_FALSE(std::signbit(r)) << x;
    }
}

} // namespace
