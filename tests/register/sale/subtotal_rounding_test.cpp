// The subtotal's fast cents rounding gives round_cents' result for every kind of amount:
// cents, half cents, their neighbours one and a few ulps away, sums of cents, products of
// rates, random doubles of every size, and the special values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>

#include "register/data/rounding.h"
#include "register/sale/subtotal_internal.h"

namespace {

using reg::round_cents;
using reg::subtotal_detail::cents;

// The comparison is on bits, so a 0.0 where round_cents gives -0.0 fails although the two compare
// equal. NaNs pass whatever their payload, since only their being NaN matters. ASSERT_TRUE leaves
// this helper only, so the caller's loop goes on.
void expect_same(double x) {
    const double want = round_cents(x);
    const double got = cents(x);
    ASSERT_TRUE(std::memcmp(&want, &got, sizeof want) == 0 || (std::isnan(want) && std::isnan(got)))
        << std::hexfloat << x << " gives " << got << ", round_cents " << want;
}

TEST(SubtotalCents, MatchesRoundCentsOnCentsHalfCentsAndTheirNeighbours) {
    // The range covers amounts from -20000.00 to 20000.00. The third base steps by thousandths, so
    // n = 1005 gives 1.005, a half cent reached by another division than (100 + 0.5) / 100.
    for (std::int64_t n = -2'000'000; n <= 2'000'000; ++n) {
        for (const double base : {static_cast<double>(n) / 100.0, (static_cast<double>(n) + 0.5) / 100.0,
                                  static_cast<double>(n) / 1000.0}) {
            expect_same(base);
            double up = base;
            double down = base;
            for (int k = 0; k < 3; ++k) {
                up = std::nextafter(up, std::numeric_limits<double>::infinity());
                down = std::nextafter(down, -std::numeric_limits<double>::infinity());
                expect_same(up);
                expect_same(down);
            }
        }
    }
}

TEST(SubtotalCents, MatchesRoundCentsOnSumsProductsAndRandomDoubles) {
    // A fixed seed repeats the same sequence on every run, so a failing value can be reproduced.
    std::mt19937_64 random(20261217);
    std::uniform_int_distribution<std::int64_t> amount(-10'000'000, 10'000'000);
    std::uniform_real_distribution<double> rate(0.0, 20.0);
    for (int i = 0; i < 2'000'000; ++i) {
        const double a = static_cast<double>(amount(random)) / 100.0;
        const double b = static_cast<double>(amount(random)) / 100.0;
        expect_same(a + b);
        expect_same(a - b);
        expect_same(a * rate(random) * 0.01);
        expect_same(a / (rate(random) * 0.01 + 1));
        // Raw bits reach every exponent, subnormals, infinities and NaNs, which a distribution
        // over a range would hardly ever give.
        std::uint64_t bits = random();
        double any;
        std::memcpy(&any, &bits, sizeof any);
        expect_same(any);
    }
    // 0x1p51 / 100 scales to about 2^51 cents, where neighbouring doubles are half a cent apart
    // and a fraction can barely be held.
    for (const double special :
         {0.0, -0.0, 0x1p51 / 100, 0x1p51 / 100 - 1, 1e300, -1e300, std::numeric_limits<double>::infinity(),
          std::numeric_limits<double>::denorm_min(), -0.004999999999999999, 0.005, -0.005, 0.015, 1.005,
          2.675})
        expect_same(special);
}

} // namespace
