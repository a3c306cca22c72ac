// The validation print: endorses the document the clerk puts into the validation station of
// the printer (usually the customer's cheque) with the transaction, the card or licence, the
// amounts and the store's three validation messages.
#pragma once

namespace reg {

class RegisterContext;

// Register language texts of the validation print.
namespace validation_text {
inline constexpr int InsertPrompt = 3691;
inline constexpr int RemovalPrompt = 3722;
inline constexpr int ClerkLabel = 9;
inline constexpr int CashierLabel = 18;
inline constexpr int AmountLabel = 109;
inline constexpr int CardNumberLabel = 253;
inline constexpr int ExpiryLabel = 269;
inline constexpr int LicenceLabel = 285;
inline constexpr int BirthDateLabel = 2106;
} // namespace validation_text

// Prints on the current slot and stream; every line starts with the store's validation margin
// (blanks, bounded by the 40-column line). The terminal's validation method drives the
// station: 0 opens it (code 16), shows the insert prompt (an OK box), closes it (17) for the
// insert, prints, opens it again, shows the removal prompt and closes it; 1 opens it, shows
// the insert prompt, prints, shows the removal prompt and closes it; 2 opens it, shows the
// insert prompt and prints, leaving it open; any other method sends no station codes and
// shows only the insert prompt. The print: the store's validation line feeds, then, each as
// the store's settings enable it and followed by a blank line unless blanks are suppressed,
//   the transaction block: date, time, transaction and terminal numbers; the clerk and
//     cashier with their names;
//   the identity block: card number (and its expiry), driver's licence and birth date, each
//     only when set; card number and licence masked to their last four characters;
//   the amounts: the sale total, and the cheque tender's total when it has one;
// then the three store messages that are not empty, right-aligned in 40 - margin columns.
// Answers 0.
int PrintValidation(RegisterContext& context);

} // namespace reg
