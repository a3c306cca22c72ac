// The back office's three rounding routines of the field-accessor unit. They differ from one
// another and from the shared utilities' money rounding, so each is kept as it is.
#pragma once

#include <cstdint>

namespace bo {

// 0 for 0; otherwise the integer part of x + 0.501 (x >= 0) or x - 0.501 (x < 0), so 2.5
// gives 3, 2.49 gives 2 and 0.4989 gives 0. Works in 32-bit signed integers: a result beyond
// that range is held at the nearest end of it (NaN gives 0).
std::int32_t RoundToInteger(double x);

// Decimals 0: RoundToInteger(x); 1 to 5: RoundToInteger(x * 10^decimals) / 10^decimals; any
// other count: x unchanged. When the scaled value leaves the 32-bit range (for 5 decimals a
// magnitude of 21474.83647 or more) x is answered unchanged.
double RoundToDecimals(int decimals, double x);

// 0 for 0; otherwise the 64-bit integer part of x * 100 + 0.501 (x >= 0) or x * 100 - 0.501
// (x < 0), divided by 100. When that arithmetic cannot be done (NaN, infinity, beyond 64
// bits) x is answered unchanged.
double RoundToCents(double x);

} // namespace bo
