// VOID_SALE (5) cancels the whole open sale: what the sale reserved outside the transaction
// buffer (fines, rentals, serial numbers, gift-card transactions, a remote print job) is
// released, a cancellation receipt is printed, the sale is logged as a voided transaction
// (type 19, status 7) and the register is made ready for the next sale. VOID_LINE (6) and
// ITEM_CORRECTION (199) share one handler that voids the selected line; ITEM_CORRECTION only
// the last line. Both run inside the dispatcher; the void's steps are wrapped one by one
// (RunStep), so a failing step is logged and the void goes on.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace reg {

class RegisterContext;
struct FunctionCall;

// Texts of the language block read by the void (positions).
namespace void_text {
inline constexpr std::size_t CancelText = 2201; // the receipt break of a cancelled sale
inline constexpr std::size_t VoidText = 633;    // the video recorder's void text
} // namespace void_text

// The canned text printed at the end of a cancelled receipt.
inline constexpr const char* kCancelTextFile = "CANCEL.PRN";
// The text line added to a voided sale when the printer is re-opened.
inline constexpr const char* kCancelSaleLine = "<< CANCEL SALE >>";
// The warning of the gift-card guard.
inline constexpr const char* kVoidGiftCardWarning =
    "Unable to Void Sale...\r\rPlease void all Gift Cards in this transaction";

// VOID_SALE.
void VoidSaleKey(RegisterContext& context, FunctionCall& call);
// VOID_LINE and ITEM_CORRECTION (the number tells them apart).
void VoidLineKey(RegisterContext& context, FunctionCall& call);

// TForm1::HasActiveGiftCardLine: the sale holds a gift-card line ("GC" or "GR") whose host
// operation was carried out and that was not cancelled.
bool HasActiveGiftCardLine(const RegisterContext& context);

// TForm1::NeedsPrinterReopen: the terminal's spooled (re-opened) primary printer is on and
// its si_paper_type is 1 or 2.
bool NeedsPrinterReopen(const RegisterContext& context);

// The job-file clean-up of a voided sale: the list of the transaction's job files (the
// transaction number followed by "TempJobFiles.tmp" in `folder`) is loaded when it exists
// (tried once more after a failure), every plain file name it holds is deleted from `folder`
// (a line with a directory part, or "." or "..", is skipped and logged), then the list file
// is deleted. Each part logs its own error text and the next part runs.
void CleanUpJobFiles(RegisterContext& context, std::string_view folder, std::string_view posnum);

} // namespace reg
