// The clerk's discounts: a percentage or an amount off the line selected in the receipt list,
// and a percentage or an amount off the whole sale (a subtotal-discount line of kind 4 that the
// subtotal applies). Each answers 0 when applied or escaped at its prompt and -1 when refused
// (the register function beeps). The label of every prompt and printed line is DiscountLabel
// (register/core/discount_label.h): the preset discount key's own text when one started it.
#pragma once

#include <string_view>

namespace reg {

class RegisterContext;

// Register function numbers (their function limits and prompt exit keys).
inline constexpr int kLineDiscountFunction = 2;
inline constexpr int kSubtotalDiscountFunction = 3;
// Line kinds and discount types the discounts write.
inline constexpr int kSubtotalDiscountLineKind = 4;
inline constexpr int kDiscTypePercent = 1;
inline constexpr int kDiscTypeAmount = 2;
inline constexpr int kDiscTypeSubtotalPercent = 4;
inline constexpr int kDiscTypeSubtotalAmount = 5;
// Language texts: the line discount's label (its percentage prompt and the printed
// discount lines), the amount prompt's label, the subtotal-percent and subtotal-amount labels.
inline constexpr int kLineDiscountText = 2407;
inline constexpr int kDiscountLabelText = 2433;
inline constexpr int kSubtotalPercentText = 2459;
inline constexpr int kSubtotalAmountText = 2485;

// A percentage off the selected line: the typed entry, or asked for ("%s % :"), rounded to
// cents; -100 < p <= 100 and the function limit of LINE_DISCOUNT. The base is qty x price
// (x 10 for a PRICE100 item), or the line's amount for a line sold "for" a quantity; the
// amount becomes base - p% of base. When lines print as they are added, a line that is not the
// last is first voided and added again at the end (it stays moved even when then refused),
// and the discount prints under it on the receipt and the journal.
int DiscountLinePercent(RegisterContext& context, std::string_view entry);

// An amount off the selected line (the text after "$", or asked for; no decimal point means
// cents). Refused above the line's amount or by the function limit, and on a line already
// printed. The amount moves toward zero by the discount; disctype is `type`.
int LineAmountDiscount(RegisterContext& context, std::string_view amount_text, int type);

// A percentage off the sale: a given text keeps 3 decimals, a typed one is rounded to cents;
// -100 < p <= 100. Adds the kind-4 line "** <label> <p>%" (disctype 4) and empties the
// volume-discount slots.
int SubtotalPercentDiscount(RegisterContext& context, std::string_view percent_text);

// An amount off the sale, signed against the subtotal and never taking it past 0: adds the
// kind-4 line "** <label>" (disctype 5) and empties the volume-discount slots.
int SubtotalAmountDiscount(RegisterContext& context, std::string_view amount_text);

} // namespace reg
