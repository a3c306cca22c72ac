// PARK_SALE (8) puts the sale being rung up on hold: the order goes to the kitchen display
// when the terminal has one, the sale is written to the held-sales file ONHOLD.DAT, its
// position goes on the front of the recall list, the receipt is printed or ended and the
// register is cleared for the next sale. On a sale recalled from hold it only drops the
// recalled copy. SUBTOTAL (35) closes the item entry: the customer's gift-card reward and the
// flyer events are applied, the amount due is recalculated and shown, and the customer is
// checked before the tender. Both are chains of wrapped steps (RunStep).
//
// The kitchen copies of the remote printer's buffered types are printed before the write (so
// that the held sale keeps the sent marks), unless the receipt is printed whole, which makes
// them itself. A sale that cannot be written to ONHOLD.DAT is not cleared: it stays on the
// screen as a sale being rung up (status 3), the recall list is unchanged, no receipt is
// printed, the file error is shown and the function's custom job runs as after any park.
#pragma once

#include <cstddef>

namespace reg {

class RegisterContext;
struct FunctionCall;

// Texts of the language block read here (positions).
namespace park_text {
inline constexpr std::size_t OnHoldText = 2217;     // the message area's on-hold text
inline constexpr std::size_t ParkText = 2217;       // the receipt break of a parked sale
inline constexpr std::size_t SubtotalCaption = 109; // the big amount's subtotal caption
} // namespace park_text

// PARK_SALE.
void ParkSaleKey(RegisterContext& context, FunctionCall& call);
// SUBTOTAL.
void SubtotalKey(RegisterContext& context, FunctionCall& call);

// TForm1::KitchenLinkOn: the terminal's kitchen_video is set and its kitchen system is 1.
bool KitchenLinkOn(const RegisterContext& context);

// The amount due of the open sale: the total less what was tendered, rounded half away from
// zero to cents.
double AmountDue(double total, double tendered);

} // namespace reg
