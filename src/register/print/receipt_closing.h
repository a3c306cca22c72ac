// The receipt's closing section, after the totals: tender lines with change, credit note
// and gift certificate, deposits and savings, the on-account amount and the customer's
// balance, the special transactions' titles, the customer block, the points box and lines,
// store and department messages, the canned files by transaction type, the card slip,
// signature and tip lines, the barcode and contract templates, feed and cut, and the item
// tickets. Prints on the context's current slot and stream; every line ends with code 8.
#pragma once

#include <cstddef>
#include <cstdint>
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
inline constexpr std::size_t PointsLabel = 4755;        // points box and points lines
inline constexpr std::size_t SalePointsLabel = 4561;    // the points of this sale
inline constexpr std::size_t PointsBalanceLabel = 4572; // the balance after the sale
} // namespace closing_text

// The customer-maintenance texts (context.CusmanTexts) of the ten user-defined customer
// fields: the label of field n (1 to 10) in the 21-byte slot at 1113 + 21 x (n - 1), its print
// flag ("Y" prints) at 1323 + n - 1.
namespace customer_field_text {
inline constexpr std::size_t FirstLabel = 1113;
inline constexpr std::size_t LabelSlot = 21;
inline constexpr std::size_t FirstPrintFlag = 1323;
inline constexpr int Count = 10;
} // namespace customer_field_text

// The closing's lines that go to the video recorder once per sale (context.Sale.dvrClosingSent).
namespace dvr_closing_line {
inline constexpr std::uint8_t FirstTender = 1;
inline constexpr std::uint8_t FurtherTender = 2;
inline constexpr std::uint8_t ExtraTender = 4;
inline constexpr std::uint8_t Change = 8;
} // namespace dvr_closing_line

// Labels the language block has no place for: printed as these texts.
namespace closing_fixed_text {
inline constexpr const char* CreditNoteLabel = "Credit Note";
inline constexpr const char* CreditNoteTitle = "CREDIT NOTE";
inline constexpr const char* GiftCertificateLabel = "Gift Cert.";
inline constexpr const char* GiftCertificateTitle = "GIFT CERTIFICATE";
inline constexpr const char* ChargeLabel = "CHARGED";
inline constexpr const char* PaymentLabel = "PAYMENT";
inline constexpr const char* PreviousPointsLabel = "Previous Points";
inline constexpr const char* RedeemedPointsLabel = "Points Redeemed";
} // namespace closing_fixed_text

// The rental contract of the closing, printed when the register runs rentals and the sale
// holds a rental line (line flag 0x40), with ".CPY" on copies.
inline constexpr std::uint8_t kRentalLineFlag = 0x40;

// The canned file of a transaction type without its extension ("VOID", "PAIDOUT", ...; empty
// for a type without one).
std::string ClosingFileOfType(int type);

// Prints the closing. `copy`: the second or a later copy of the receipt; `card_slip_option`
// is passed on to the card slip.
void print_receipt_closing(RegisterContext& context, bool copy, int card_slip_option);

} // namespace reg
