// The earlier receipt that a void, return or exchange is opened against
// (TForm1::LookUpOriginalReceipt): its number, the clerk who rang it, its amount and the points
// it earned, asked on the entry panel. A void needs a receipt that one of the store's
// terminals has in its SALES.DAT; a return or exchange takes any number.
//
// The receipt answer "receipt-clerk-amount-points" is split at "-" into up to four parts:
// the receipt (cut to 11 characters when it stands alone), the clerk (cut to 4 characters when
// there are exactly two parts), the amount and the points, both typed in hundredths. The clerk
// answer "clerk-amount-points" is split the same way. The separate amount and points prompts
// take a text with "." as it stands and one without as hundredths.
//
// Sales files searched for a void: SALES.DAT of every terminal 1 to 32 whose directory the
// store record names (the terminal's own file by its usual path, sales_file.h), opened shared
// and read from the first record; a file that cannot be opened is skipped, and a damaged
// record ends that file's search with a logged line. A record's transaction code is its
// header's register number (offset 2, 7 bytes, zero-terminated).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace reg {

class RegisterContext;

// Outcomes of the look-up.
inline constexpr std::uint8_t kOriginalReceiptAccepted = 1;
inline constexpr std::uint8_t kOriginalReceiptEscaped = 255;

// Language texts of the prompt labels, and their English stand-ins for an empty text.
namespace original_receipt_text {
inline constexpr std::size_t Receipt = 4388;
inline constexpr std::size_t Clerk = 4545;
inline constexpr std::size_t Amount = 4739;
inline constexpr std::size_t Points = 4755;
} // namespace original_receipt_text

// Terminals whose sales files a void is looked for in.
inline constexpr int kFirstLookUpTerminal = 1;
inline constexpr int kLastLookUpTerminal = 32;
// The message code of the warning shown for an unknown clerk.
inline constexpr const char* kUnknownClerkMessage = "122";

// What the look-up answers.
struct OriginalReceipt {
    std::string receipt;
    std::string clerk;
    double amount = 0.0;
    double points = 0.0;
};

// The parts of a receipt answer (above). The amount and points of a missing part are 0.
OriginalReceipt SplitReceiptAnswer(std::string_view text);
// The parts of a clerk answer: the clerk (not cut), the amount and the points.
OriginalReceipt SplitClerkAnswer(std::string_view text);
// A number typed in hundredths: the number / 100, rounded to 2 decimals (0 when not a number).
double HundredthsValue(std::string_view text);

// The label of a prompt: the language text, or `english` when it is empty, as "%16.16s :".
std::string OriginalReceiptLabel(const RegisterContext& context, std::size_t position, const char* english);

// Whether a SALES.DAT of terminals 1 to 32 holds a sale whose transaction code is `receipt`.
bool ReceiptInTerminalSales(RegisterContext& context, std::string_view receipt);

// Whether the clerk answer is accepted: no STAFF.DBF in the data directory, an empty answer, a
// staff record whose USER is the answer, or the signed-in clerk's number.
bool OriginalClerkAccepted(RegisterContext& context, std::string_view clerk);

// TForm1::LookUpOriginalReceipt: asks for the earlier receipt of a transaction of type 1
// (void), 26 (return) or 27 (exchange). Answers kOriginalReceiptAccepted with `found` filled,
// or kOriginalReceiptEscaped when the clerk left with Escape (`found` then empty).
std::uint8_t LookUpOriginalReceipt(RegisterContext& context, OriginalReceipt& found, int transaction_type);

} // namespace reg
