// The receipt's closing section, after the totals: tender lines with change, credit note
// and gift certificate, deposits and savings, the on-account amount and the customer's
// balance, the special transactions' titles, the customer block, the points box and lines,
// store and department messages, the canned files by transaction type, the card slip,
// signature and tip lines, the barcode and contract templates, feed and cut, and the item
// tickets. Prints on the context's current slot and stream; every line ends with code 8.
#pragma once

#include <cstddef>
#include <string>

namespace reg {

class RegisterContext;

// Language-block offsets of the closing's labels (16-character texts). The two savings
// labels have English defaults; the others print as the block holds them.
namespace closing_text {
inline constexpr std::size_t FoodStampEligible = 5516;
inline constexpr std::size_t FoodStampAdjustment = 5532;
inline constexpr std::size_t FoodStampBalance = 5548;
inline constexpr std::size_t SignatureLabel = 5564;
inline constexpr std::size_t TenderLabel = 5580;
inline constexpr std::size_t ChangeLabel = 5596;
inline constexpr std::size_t ExtraTenderLabel = 5612;
inline constexpr std::size_t CreditNoteLabel = 5628;
inline constexpr std::size_t CreditNoteTitle = 5644;
inline constexpr std::size_t GiftCertificateLabel = 5660;
inline constexpr std::size_t GiftCertificateTitle = 5676;
inline constexpr std::size_t ChargeLabel = 5692;
inline constexpr std::size_t PaymentLabel = 5708;
inline constexpr std::size_t BalanceOwingLabel = 5724;
inline constexpr std::size_t CreditBalanceLabel = 5740;
inline constexpr std::size_t CustomerCodeLabel = 5756;
inline constexpr std::size_t PointsLabel = 4755; // points box and points lines
} // namespace closing_text

// The canned file of a transaction type without its extension ("VOID", "PAIDOUT", ...; empty
// for a type without one).
std::string ClosingFileOfType(int type);

// Prints the closing. `copy`: the second or a later copy of the receipt; `card_slip_option`
// is passed on to the card slip.
void print_receipt_closing(RegisterContext& context, bool copy, int card_slip_option);

} // namespace reg
