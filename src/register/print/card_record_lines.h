// The card record of a semi-integrated terminal's purchase or refund, added to the open sale
// as text lines: they print in the receipt body and are kept with the sale in SALES.DAT and
// the journal, so the record survives when no slip is printed. The card number is stored
// masked to its last four characters.
#pragma once

namespace reg {

class RegisterContext;

// Adds the context's Telium result (nothing without one) through PrintHost::AddTextLine.
void add_card_record_lines(RegisterContext& context);

} // namespace reg
