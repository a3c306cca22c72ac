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

// Register language-block offsets of the closing's labels, where the register's language
// files give them a place. The two savings labels have English defaults; the others print as
// the block holds them.
namespace closing_text {
inline constexpr std::size_t TenderLabel = 173; // after a tender's name
inline constexpr std::size_t ExtraTenderLabel = 205;
inline constexpr std::size_t ChangeLabel = 237;
inline constexpr std::size_t CustomerCodeLabel = 317;
inline constexpr std::size_t SignatureLabel = 333;
inline constexpr std::size_t FoodStampBalance = 507;
inline constexpr std::size_t FoodStampEligible = 2771;
inline constexpr std::size_t FoodStampAdjustment = 2782;
inline constexpr std::size_t CreditBalanceLabel = 2814;
inline constexpr std::size_t BalanceOwingLabel = 2856;
inline constexpr std::size_t PointsLabel = 4755; // points box and points lines
} // namespace closing_text

// Labels the language block has no place for: printed as these texts.
namespace closing_fixed_text {
inline constexpr const char* CreditNoteLabel = "Credit Note";
inline constexpr const char* CreditNoteTitle = "CREDIT NOTE";
inline constexpr const char* GiftCertificateLabel = "Gift Cert.";
inline constexpr const char* GiftCertificateTitle = "GIFT CERTIFICATE";
inline constexpr const char* ChargeLabel = "CHARGED";
inline constexpr const char* PaymentLabel = "PAYMENT";
} // namespace closing_fixed_text

// The canned file of a transaction type without its extension ("VOID", "PAIDOUT", ...; empty
// for a type without one).
std::string ClosingFileOfType(int type);

// Prints the closing. `copy`: the second or a later copy of the receipt; `card_slip_option`
// is passed on to the card slip.
void print_receipt_closing(RegisterContext& context, bool copy, int card_slip_option);

} // namespace reg
