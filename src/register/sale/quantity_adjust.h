// Changing the quantity of a line already rung up: the "Qty:" prompt (unless the text is given),
// then, by the terminal's print_mode, the line voided and added again with the new quantity (0)
// or changed in place (1).
#pragma once

#include <string>

namespace reg {

class RegisterContext;

inline constexpr int kQuantityPromptChars = 12;
inline constexpr const char* kQuantityPromptTag = "QTY ADJUST";

// Changes the quantity of line `line_index`. An empty buffer asks for the quantity on the prompt
// line ("Qty:", 12 characters, the tag "QTY ADJUST") and receives the typed text; Escape answers
// -1 and changes nothing. The quantity is the text as a number (0 when it is not one), negated
// for a line of negative quantity. print_mode 0: the line, which must be the receipt list's
// selected line, is voided (a refused void answers -1) and a copy with the new quantity is added,
// priced again when the item file holds its code; print_mode 1: a line with a group price is
// priced for the difference and takes the new quantity, price and amount; any other line gets
// quantity x price and loses its discount; any other print_mode leaves the line. Answers 0; -1
// also for a line outside the sale.
int AdjustLineQuantity(RegisterContext& context, int line_index, std::string& buffer);

} // namespace reg
