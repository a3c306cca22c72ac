// The modifier keypad of a sale line: when the touch layout has a section named after the line's
// item code, its keys are offered as a popup keypad after the line, again and again until Esc;
// each item or modifier chosen becomes a line of the sale.
#pragma once

#include <string_view>

namespace reg {

class RegisterContext;

// Shows the keypad of section `code` in the main-menu area (only on a touch terminal, and
// nothing at all when the layout has no such section) until Esc. A chosen code that the item
// file holds with a description is added as a line of one unit; a code of the modifier file adds
// its modifier line (tag "MOD", the description padded or cut to 27 characters). Function keys
// and codes that are neither add nothing.
void RunModifierKeypad(RegisterContext& context, std::string_view code);

} // namespace reg
