// The return-key operation: Enter with something in the entry line (an item code, a scanned
// barcode, a department chosen by a department key) adds that item to the sale. It prepares
// the code (leading zeros, shift-scan digits, the sign of a void or return, the scale weight),
// opens a transaction when none is open, has the item input prepare the line and adds it, then
// does what the line asks for: a customer, an expiry date, a gift card, the second description,
// the refund and void totals, tag-along items and the modifier keypad; at the end it clears
// the per-entry modes.
//
// The item input (input_detail), the held-order recall, the open-item entry, the product
// search of the Dunmere edition, the gift-card host, the expiry-date dialog, the modifier
// keypad and the pending line are reached through KeysHost (keys_host.h); the scale read, the
// customer files and the membership information are called directly.
#pragma once

#include <string>
#include <string_view>

namespace reg {

class RegisterContext;

// Transaction types during which no item may be entered: 6, 7, 10, 13, 15, 20 to 23, 25 and
// 32 to 35.
bool IsItemForbiddingType(int type);

// The code as it is looked up: leading "0" characters removed unless keep_leading_zeros,
// trailing blanks removed.
std::string NormaliseItemCode(std::string_view code, bool keep_leading_zeros);

// The scale read of a weighed entry (register/sale's ReadScale): true with the weight (units
// of 0.0001) rounded to 3 decimals in `quantity` and the scale driver signalled with a count
// of 0; false after the scale error was shown (a reading that is not valid).
bool ReadScaleQuantity(RegisterContext& context, double& quantity);

// TForm1::ReturnKeyOperation. `refused` is set when the open transaction's type forbids items.
// Answers 0.
int ReturnKeyOperation(RegisterContext& context, bool& refused);

// TForm1::AccumulateLinePoints: the current item's POINTVAL times the work line's quantity
// (rounded to cents) added to the sale's points when the line is a merchandise line (kind
// below 4) of that item; the line's points mark becomes 1.
void AccumulateLinePoints(RegisterContext& context);

// The refund or void of the work line counted in the terminal totals (step j): count + 1 and
// amount - the line's amount (rounded to cents) for its kind. Cashier 99 and lines of other
// kinds leave the totals alone (true). False when the totals were not written.
bool CountRefundLine(RegisterContext& context);
bool CountVoidLine(RegisterContext& context);

} // namespace reg
