// The register's rounding of amounts: half away from zero on the absolute value, the sign put
// back, never minus zero. Kept apart from the back office's roundings (they differ).
#pragma once

namespace reg {

// Rounds x to a multiple of 1/factor: floor(|x|*factor + 0.5) / factor with x's sign; no
// correction for doubles held slightly low (1.005 gives 1.00, 2.675 gives 2.67).
double round_decimals(double x, double factor);
// The register's common rounding of money (factor 100).
double round_cents(double x);
// Factor 10^n, n from 0 to 9 (clamped to that range).
double round_decimals_n(double x, int n);

} // namespace reg
