// Steps of the subtotal and of the totals display that other parts of the sale fill in: the
// member and clerk points of the sale, the tendered total and the payment summary. Each does
// nothing until its part is built.
#pragma once

namespace reg {

class RegisterContext;

// Member points and clerk points of the open sale.
void CalcMemberPoints(RegisterContext& context);
void CalcClerkPoints(RegisterContext& context);
// The tendered total, the change and the credit remaining against the working total.
void RecomputeTendered(RegisterContext& context);
// The payment summary in the transaction info panel's place, for this amount.
void ShowPaymentSummary(RegisterContext& context, double amount);

} // namespace reg
