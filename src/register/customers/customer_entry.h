// TForm1::InputCustomer: the one routine that puts a customer on a sale at the register. It
// asks for a customer code on the prompt line (or takes one handed in), lets the clerk search
// the customer file by code, name, phone or business name, refuses de-activated customers in
// the Quillan edition, creates an unknown customer (unless the terminal forbids it), opens the
// customer for editing on request, attaches the customer to the sale and records it on the
// sale as "C" information lines.
//
// Diagnostic texts: "Input Cust: a" (start) ... "Input Cust: k" (before returning), never with
// a code or number in them.
#pragma once

#include <string>
#include <string_view>

namespace reg {

class RegisterContext;
struct TCardData;

// Register texts: the customer code label and the customer name caption.
inline constexpr std::size_t kCustomerCodeLabelText = 1473;
inline constexpr std::size_t kCustomerNameCaptionText = 1406;
inline constexpr const char* kCustomerDataKeypad = "CUSTOMER_DATA";
inline constexpr int kCustomerEntryChars = 15;
// Register functions of the entry.
inline constexpr int kCustomerDataFunction = 7;
inline constexpr int kComplexSearchFunction = 156;
inline constexpr int kSearchBusinessNameFunction = 223;

// The typed code with its leading zeros removed, unless the store keeps them.
std::string CustomerCodeWithoutLeadingZeros(std::string_view typed, bool keep_leading_zeros);

// The customer code of a card swipe: a swipe of the first track alone holding one field gives
// that field; otherwise the account number of the second track (its first field; for a "901"
// card the field after the "=") when that track was read; else empty.
std::string CustomerCodeFromSwipe(const TCardData& card);

// Runs the entry: key below 0 prompts (a handed-in text then becomes the code at once);
// otherwise the text counts as typed and ended with that key. 1 when the header's customer
// code or name changed, -1 otherwise (also after Esc).
int InputCustomer(RegisterContext& context, const std::string& text, int key);

} // namespace reg
