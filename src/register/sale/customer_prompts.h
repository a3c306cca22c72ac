// Small prompts that attach customer information to the open sale or show it: the ship-to
// address chosen from the customer's addresses, the customer notes, the postal code kept as a
// "PTL" text line and the e-mail receipt sent through the outside sender "postwing".
#pragma once

#include <string>
#include <string_view>

namespace reg {

class RegisterContext;
class TTableShipAddr;

// The longest e-mail address handed to the sender.
inline constexpr std::size_t kEmailAddressMaxChars = 80;
inline constexpr const char* kEmailSenderProgram = "postwing.exe";

// The customer's addresses (seq_ 0 to 1000) of the open ship-to table shown in the ship-to
// form: the chosen seq_, or 0 when the customer has none or the choice is cancelled.
int ChooseShipAddressOf(RegisterContext& context, TTableShipAddr& table, std::string_view customer_code);
// The same for the sale's customer over the shared ship-to table (opened and closed here);
// 0 without a customer or a table.
int ChooseShipAddress(RegisterContext& context);
// ChooseShipAddress when the terminal asks for the ship-to address automatically, else 0.
int AutoShipAddress(RegisterContext& context);

// The notes form on the sale's customer; nothing without a customer or when it is not found.
void ShowCustomerNotes(RegisterContext& context);

// A text line of the sale carries the tag "PTL" (in any case).
bool SaleHasPostalCode(const RegisterContext& context);
// Asks the postal code and adds it, cleaned, as the line (code, "Postal Code: ", "PTL");
// nothing when the answer is empty.
void AskPostalCode(RegisterContext& context);

// Asks the e-mail address (preset with the customer's EMAIL) and, for a non-empty address of
// at most 80 characters, runs the sender with the address, the sale's register number and
// "/Q", each one argument, the register minimised until it ends. The sender's exit code and a
// failure to start it are not reported, and the address is never logged.
void EmailReceipt(RegisterContext& context);

} // namespace reg
