// The field-accessor unit's rounding routines (see rounding.h).
#include "shared/tables/rounding.h"

#include <cmath>
#include <limits>

namespace bo {

namespace {

constexpr double kInt32Low = static_cast<double>(std::numeric_limits<std::int32_t>::min());
constexpr double kInt32High = static_cast<double>(std::numeric_limits<std::int32_t>::max());

// The value RoundToInteger truncates, before any range check.
double shifted(double x) {
    return x >= 0 ? x + 0.501 : x - 0.501;
}

bool fits_int32(double x) {
    double t = std::trunc(shifted(x));
    return std::isfinite(t) && t >= kInt32Low && t <= kInt32High;
}

} // namespace

std::int32_t RoundToInteger(double x) {
    if (x == 0 || std::isnan(x)) return 0;
    double t = std::trunc(shifted(x));
    if (t <= kInt32Low) return std::numeric_limits<std::int32_t>::min();
    if (t >= kInt32High) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(t);
}

double RoundToDecimals(int decimals, double x) {
    if (decimals == 0) return fits_int32(x) ? RoundToInteger(x) : x;
    if (decimals < 1 || decimals > 5) return x;
    double scale = std::pow(10.0, decimals);
    double scaled = x * scale;
    if (!fits_int32(scaled)) return x;
    return RoundToInteger(scaled) / scale;
}

double RoundToCents(double x) {
    if (x == 0) return 0;
    double t = std::trunc(x >= 0 ? x * 100 + 0.501 : x * 100 - 0.501);
    // 2^63 bounds what a 64-bit integer holds.
    if (!std::isfinite(t) || std::fabs(t) >= 9223372036854775808.0) return x;
    return static_cast<double>(static_cast<std::int64_t>(t)) / 100;
}

} // namespace bo
