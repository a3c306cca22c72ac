// The checks that run before the idle prompt takes the next key (input_info): the store-close
// check, the cash-in-drawer warning, the mandatory cashier and clerk sign-in, the start-of-sale
// custom job, the customer phone prompt, the e-mail reminder, the membership-status window and
// the transaction-type menu of TRANS.DAT, whose chosen key goes to the key path.
#pragma once

#include <functional>
#include <string>

namespace reg {

class RegisterContext;

// The key path that a key chosen in the transaction-type menu is fed into (key, function 0).
using KeyPathHandler = std::function<void(int key, int function)>;

inline constexpr int kInputInfoExit = -2;
// The browse key that Escape in the transaction-type menu gives.
inline constexpr int kBrowseNextKey = 336;
inline constexpr const char* kEmailReminderFile = "CUST_LST.PRN";
inline constexpr const char* kTransactionMenuFile = "TRANS.DAT";
inline constexpr const char* kTransactionMenuSection = "TRANS_DAT";
inline constexpr const char* kPhoneMask = "(###)-###-####(aaaaa)";

// input_info: 0, or kInputInfoExit when the chosen menu entry's text holds "exit" in any case
// (the store's exit entry). callback runs once at the end (not after an exit entry).
int input_info(RegisterContext& context, const std::function<void()>& callback, const KeyPathHandler& key_path);

// TForm1::PromptCustomerPhone: asks for the customer's phone number; the header's customer
// code is emptied and, when an answer was given whose second character is not blank, becomes
// the answer without "(", ")" and blanks, with ":" before the answer's 16th character when that
// is not blank (the extension). Answers the code.
std::string PromptCustomerPhone(RegisterContext& context);
// The customer code of a phone answer by the rule above (empty for no answer).
std::string PhoneAnswerCode(const std::string& answer);

// TForm1::ClearClerkInfoCells: when the panel sDrawbox_7_40 is visible, its cells
// scr_pos_7_40 and scr_pos_7_60 emptied.
void ClearClerkInfoCells(RegisterContext& context);

} // namespace reg
