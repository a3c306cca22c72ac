// The automatic amount of a department key pressed with an empty entry: a percentage (the
// department's AUTO%) of the selected line, of the sale's subtotal or discountable amount, or of
// its total, by the department's AUTOTYPE.
#pragma once

namespace reg {

class RegisterContext;

// Department AUTOTYPE values.
inline constexpr int kAutoAmountOfLine = 1; // the selected receipt line's amount
inline constexpr int kAutoAmountOfSubtotal =
    2; // the subtotal before taxes (AUTO% negative: the discountable amount)
inline constexpr int kAutoAmountOfTotal = 3; // the total with the four taxes

// The amount for AUTOTYPE `auto_type` and AUTO% `percent`, rounded to cents; the totals are
// those the last subtotal left (context.Sale.totals). 0 for another type, and for type 1 when
// no line of the sale is selected.
double DepartmentAutoAmount(RegisterContext& context, int auto_type, double percent);

} // namespace reg
