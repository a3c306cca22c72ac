// The register's rounding of amounts.
#include "register/data/rounding.h"

#include <cmath>

namespace reg {

double round_decimals(double x, double factor) {
    if (x == 0.0) return 0.0;
    double r = std::floor(std::fabs(x) * factor + 0.5) / factor;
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
