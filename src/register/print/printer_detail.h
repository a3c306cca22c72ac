// One sale line printed on the printer: the line's receipt text (detail_lines.h) written to
// the context's current printer slot and stream, each output line followed by CR/LF (control
// code 8). The sale calls it for each line it prints as the line is added.
#pragma once

#include <optional>
#include <string_view>

namespace reg {

class RegisterContext;

// Logs "call print_detail_() b in TForm1::printer_detail()" and prints the line (0-based
// index into the open sale) with the printer sink. A given quantity text replaces the
// quantity column; a given amount text replaces the amount column (not on gift receipts)
// and, from its 17th character on, holds the discount of a merged line. 1 once the line was
// handled (printed or skipped by the receipt's rules). Everything runs on the main thread,
// so a line already being formatted means this call was made from inside that formatting
// (an event pumped while it ran): it cannot finish while this one waits, so this call logs
// "print_detail_ busy <index>" and answers 0 without printing; the outer line completes.
int printer_detail(RegisterContext& context, int line,
                   std::optional<std::string_view> quantity_text = std::nullopt,
                   std::optional<std::string_view> amount_text = std::nullopt);

} // namespace reg
