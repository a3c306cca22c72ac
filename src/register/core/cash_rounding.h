// Cash rounding: where the smallest coin is withdrawn, a cash payment settles the balance
// rounded to a coin step (0.05, or upward to the next 0.25 with [CASH_ROUNDING]
// NEAREST_QUARTER) and the difference is booked as a line of the store's rounding item
// (register/sale's AddCashRoundingLine). Here: the check that turns it on, the amount to round
// and its adjustment, and the two screen displays of the rounded balance (the totals panel's
// pair and the "Rounded:" row of the last-total box), whose texts are computed by the pure
// functions below and written through MainFormServices.
#pragma once

#include <string>
#include <string_view>

namespace reg {

class RegisterContext;

// The totals panel's pair: row 24 when the third tax is shown, else row 22.
inline constexpr const char* kRoundedCaptionCellTax3 = "scr_pos_24_60";
inline constexpr const char* kRoundedValueCellTax3 = "scr_pos_24_70";
inline constexpr const char* kRoundedCaptionCell = "scr_pos_22_60";
inline constexpr const char* kRoundedValueCell = "scr_pos_22_70";
// The last-total box: its first row and the "Rounded:" row below it.
inline constexpr const char* kLastTotalCaptionCell = "scr_pos_7_40";
inline constexpr const char* kLastTotalValueCell = "scr_pos_7_60";
inline constexpr const char* kRoundedRowCaptionCell = "scr_pos_8_40";
inline constexpr const char* kRoundedRowValueCell = "scr_pos_8_60";
inline constexpr const char* kRoundedDefaultCaption = "Rounded:";
// Gap between the caption and the value of the totals panel's pair, and between the last-total
// box's two rows, in pixels.
inline constexpr int kRoundedCaptionGap = 5;
inline constexpr int kRoundedRowGap = 10;

// The store wants cash rounding (support_cash_rounding), names a rounding item and the item
// table holds it (the table is opened for the check and closed after).
bool IsCashRoundingConfigured(RegisterContext& context);
// Takes the active flag (context.CashRoundingActive) once, at start-up after the tables are
// open; a change needs a restart.
void TakeCashRoundingActive(RegisterContext& context);
// The code, trimmed, is the store's rounding item (trimmed).
bool IsCashRoundingItem(const RegisterContext& context, std::string_view code);
// A code that is not empty and is the store's rounding item (both trimmed): the rows a
// repeated order skips.
bool IsCashRoundingProduct(const RegisterContext& context, std::string_view code);
// The store's rounding item code as stored.
std::string CashRoundingProductCode(const RegisterContext& context);

// The balance still due, with the sign of the sale total (minus its absolute value when the
// total is negative).
double AmountToRound(const RegisterContext& context);
// The adjustment of an amount to the coin step: the quarter step when NEAREST_QUARTER is on,
// else the nickel step; the sign of the amount carries over.
double CashRoundingAdjustment(const RegisterContext& context, double amount);
// The adjustment of AmountToRound.
double CashRoundingAdjustment(const RegisterContext& context);

// When the tender keys book the rounding line, before they take the tender: only while cash
// rounding is active and for the store's cash_type; the balance is the balance still due and the
// adjustment is that of the balance. The cash tender key books it when no amount was typed, or
// when the typed amount in cents is at least the balance plus the adjustment in cents; a
// quick-cash key (a bill of 5, 10, 20, 50 or 100) when the balance plus the adjustment is not
// above the bill.
bool CashKeyBooksRounding(const RegisterContext& context, int pay_type, bool amount_typed,
                          double typed_amount);
bool QuickCashBooksRounding(const RegisterContext& context, int pay_type, double bill);

// The caption: the language caption followed by ":", or "Rounded:" when it is blank.
std::string RoundedCaptionText(std::string_view language_caption);
// The rounded amount, "0.00" form (amount + adjustment, in cents).
std::string RoundedAmountText(double amount, double adjustment);

// When cash rounding is active: ShowRoundedBalance, then ShowRoundedRow.
void ShowCashRounding(RegisterContext& context);
// The totals panel's pair: both cells visible, the caption cell widened to end 5 pixels before
// the value cell, the caption in it and the rounded balance in the value cell.
void ShowRoundedBalance(RegisterContext& context);
// The "Rounded:" row of the last-total box follows the box's first row: the same visibility,
// emptied when the first row is empty, else placed 10 pixels below it with the caption and "$"
// and the rounded balance. Runs whether or not cash rounding is active.
void ShowRoundedRow(RegisterContext& context);

} // namespace reg
