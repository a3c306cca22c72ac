// The text of a serial-number line ("ITEM: AB-1 (Q2 R5)"): the serial or ticket name, the
// quantity and the rate. The serial, receipt and synchronisation code read it the same way.
#pragma once

#include <string>
#include <string_view>

namespace reg {

// Reads a serial line's text. The rate is set to 0 first; without a ':' the answer is false
// and name and quantity are left as they are. Otherwise:
//   name      the text after the first ':', cut at its first '(', trimmed of blanks;
//   quantity  the text after the first 'Q' (none: empty), cut at its first 'R' (none: at its
//             first ')'), as a decimal number (0 when it is not one);
//   rate      the text after the first 'R' (none: the whole text) with its first ')' taken
//             out, as a decimal number (0 when it is not one).
// The first Q and R of the whole text are used, so a name holding one upsets the numbers.
// True when the name holds a '-'.
bool ParseSerialLineText(std::string_view text, std::string& name, double& quantity, double& rate);

} // namespace reg
