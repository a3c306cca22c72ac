// The receipt of a finished, reprinted or quoted transaction: the main print over its
// destinations (primary or remote printer, electronic journal, remote printer as journal,
// screen copy, receipt text copy), the secondary printer's copy, and the receipt's header,
// body, totals, P lines and the pending card copy "$ccrcpt.prn". The closing section
// (tenders, messages, canned files, feed and cut) is receipt_closing.h.
//
// Copy kinds (card_slip.h copy_kind): 0 first print, 1 reprint, 2 reprint on the remote
// printer, 3 quotation (printed with the transaction type 4, the sale's own type restored
// afterwards, also when a step fails).
//
// Every section prints on the context's current slot and stream. Receipt layouts are 40
// columns; the screen copy uses the receipt panel's width where a section says so.
#pragma once

#include <cstddef>

namespace reg {

class RegisterContext;

// Register language texts of the receipt (offsets of the language block).
namespace receipt_text {
inline constexpr std::size_t ClerkLabel = 9;
inline constexpr std::size_t CashierLabel = 18;
inline constexpr std::size_t SubtotalLabel = 109;
inline constexpr std::size_t TotalLabel = 125;
inline constexpr std::size_t PLinesHeading = 141;
inline constexpr std::size_t PLinesTotalLabel = 157;
inline constexpr std::size_t SupervisorBanner = 349; // cashier 99
inline constexpr std::size_t ReprintBanner = 365;
inline constexpr std::size_t PrintingStatus = 1792;
inline constexpr std::size_t CancelClosingText = 2201; // type 19
inline constexpr std::size_t ClosingText16 = 2217;     // type 16
inline constexpr std::size_t HeaderMessage = 2877;
inline constexpr std::size_t ItemCountLabel = 3805;
inline constexpr std::size_t DepositLabel = 4264;
inline constexpr std::size_t QuotationTitle = 4849;
inline constexpr std::size_t GiftReceiptTitle = 4865;
} // namespace receipt_text

// The pending card copy and the receipt's canned files.
inline constexpr const char* kPendingCardCopyFile = "$ccrcpt.prn";
inline constexpr const char* kLogoFile = "LOGO.PRN";

// Prints the transaction buffer as a receipt to its destinations (see the file comment);
// `flag` is passed on to the header. Always 1.
int PrintTransaction(RegisterContext& context, int copy, int flag);
// The secondary printer's copy by its output type (0 none, 1 page invoice, 2 receipt, 3
// graphics invoice). Failures are logged.
void PrintSecondaryCopy(RegisterContext& context, int copy);

// The sections.
void print_header_receipt(RegisterContext& context, int copy, int flag);
void print_transaction_body_receipt(RegisterContext& context, int copy);
void PrintReceiptTotals(RegisterContext& context, int copy);
// 0, or -1 when the P-line total is 0 (nothing printed then).
int PrintPLines(RegisterContext& context);
// Prints "$ccrcpt.prn" on the primary printer, the screen copy, the receipt text copy and,
// with the electronic journal on, the journal; then deletes it and clears the pending flag.
// 0, or -1 when the file cannot be opened.
int PrintPendingCardCopy(RegisterContext& context);

// The transaction title of the buffered print mode for a state and type ("" when none).
std::size_t TransactionTitleOffset(int state, int type);

} // namespace reg
