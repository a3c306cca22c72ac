#include "register/sale/subtotal_hooks.h"

namespace reg {

void CalcClerkPoints(RegisterContext&) {}
void RecomputeTendered(RegisterContext&) {}
void ShowPaymentSummary(RegisterContext&, double) {}

} // namespace reg
