// The register's rounding of amounts.
#include "register/data/rounding.h"

#include <cmath>

namespace reg {

double round_decimals(double x, double factor) {
    if (x == 0.0) return 0.0;
    // floor(|x|*factor + 0.5) taken on the exact product: in extended precision the product
    // of a double and a small factor is exact, so 1.005 (held slightly low) times 100 stays
    // below 100.5 and rounds down, with no correction added.
    const long double scaled = std::fabs(static_cast<long double>(x)) * static_cast<long double>(factor);
    long double whole = std::floor(scaled);
    if (scaled - whole >= 0.5L) whole += 1.0L;
    double r = static_cast<double>(whole / static_cast<long double>(factor));
    if (x < 0) r = -r;
    return r == 0.0 ? 0.0 : r;
}

double round_cents(double x) {
    return round_decimals(x, 100.0);
}

double round_decimals_n(double x, int n) {
    static constexpr double kPowers[10] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
    if (n < 0) n = 0;
    if (n > 9) n = 9;
    return round_decimals(x, kPowers[n]);
}

} // namespace reg
