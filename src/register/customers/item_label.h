// The small shelf label of one item on the primary receipt printer: description, code and
// price. The product inquiry's and the rental return's "Label" buttons print it.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace reg {

class RegisterContext;

// Width the label's price text is right-aligned in.
inline constexpr std::size_t kItemLabelPriceWidth = 10;

// "$" and the price with two decimals, padded on the left with blanks to 10 characters; a
// longer text is kept whole.
std::string ItemLabelPriceText(double price);

// Looks the code up in the item table (read-only); when found, makes the primary printer
// current and sends, in this order: codes 8 and 3, the description, codes 8, 8 and 4, the
// code as given, codes 8, 8 and 2, the price text, code 8 once per the terminal's
// si_line_feeds, then code 15. The texts are written as they are (a "%" prints as "%").
// An unknown code prints and sends nothing.
void PrintItemLabel(RegisterContext& context, std::string_view code);

} // namespace reg
