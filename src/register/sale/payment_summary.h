// The tender totals of the open sale and the payment summary drawn from them in the summary
// lines (totals_display.h) while a sale is tendered.
//
// Other parts of the register call these by other names: RecomputeTendered is
// CalcPaymentSummary; SetPanelRow and SetInfoCell are SetSummaryLine; ClearTotalsRows and
// ClearInfoCells are ClearSummaryLines.
//
// Inputs: the tender amount of each pay type (WorkingTotals::tendered, kept positive), the
// sale's balance (WorkingTotals::balanceDue; its absolute value is what the sale asks), the
// sale total (negative for a refund) and the food-stamp eligible total
// (WorkingTotals::foodStampDue). Outputs: SaleState::payment, and the change, credit-note
// change, gift-certificate change and foreign-currency adjustment of WorkingTotals.
#pragma once

#include <string>
#include <string_view>

namespace reg {

class RegisterContext;

// The food stamps that may count against `amount`: the amount itself when exact food-stamp
// tendering is allowed, else the amount rounded up to a whole unit.
double RoundFoodStamp(const RegisterContext& context, double amount);

// Recomputes the tender totals; every sum is rounded to cents.
void CalcPaymentSummary(RegisterContext& context);
// The same, under the name the totals display uses.
void RecomputeTendered(RegisterContext& context);
// Writes the payment summary into summary lines 5 (6 when the summary is shifted) to 10;
// `amount` is the amount just tendered or asked. A refund shows its amounts negated.
void ShowPaymentSummary(RegisterContext& context, double amount);

// A card number as the summary shows it: all but its last four characters replaced by "*".
std::string MaskSummaryCardNumber(std::string_view number);

} // namespace reg
