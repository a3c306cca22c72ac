// Steps of the subtotal and of the totals display that other parts of the sale fill in: the
// member and clerk points of the sale (register/sale/points.cpp).
#pragma once

// The tendered total and the payment summary (RecomputeTendered, ShowPaymentSummary).
#include "register/sale/payment_summary.h"

namespace reg {

class RegisterContext;

// Member points and clerk points of the open sale.
void CalcMemberPoints(RegisterContext& context);
void CalcClerkPoints(RegisterContext& context);

} // namespace reg
