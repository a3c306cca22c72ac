// Card slips: the dispatch after a card, debit or cheque tender, the standard slip ("chit")
// in its standard and two-column forms, and the helpers the terminal slips share: the card
// number and expiry masks, the cheque line parser, two-column lines and the disclaimers.
// Everything prints on the context's current slot and stream; every line ends with code 8.
//
// Card data is printed masked: card numbers, licence numbers, sequence texts and cheque data
// show only their last four characters. Nothing here logs a card number.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace reg {

class RegisterContext;

// The page invoice's page-break check: takes the line count and answers the new one. Receipts
// pass none.
using PageCheck = std::function<int(int lines)>;

// Copy kinds of a print.
namespace copy_kind {
inline constexpr int First = 0;
inline constexpr int Reprint = 1;
inline constexpr int RemoteReprint = 2;
inline constexpr int Quotation = 3;
} // namespace copy_kind

// The card-slip language block "AUTH.ENG" or "AUTH.FR" (1585 bytes): labels, disclaimers and
// fixed texts by offset. A missing file reads as empty texts.
inline constexpr std::size_t kAuthBlockBytes = 1585;
namespace auth_text {
inline constexpr std::size_t DebitCardLabel = 0;
inline constexpr std::size_t CardLabel = 16;
inline constexpr std::size_t ExpiryLabel = 32;
inline constexpr std::size_t ApprovalLabel = 48;
inline constexpr std::size_t AccountLabel = 64;
inline constexpr std::size_t AccountTypeLabel = 80; // the entry-method label of terminal slips
inline constexpr std::size_t ReferenceLabel = 96;
inline constexpr std::size_t SequenceLabel = 112;
inline constexpr std::size_t HostField[4] = {128, 144, 730, 746};
inline constexpr std::size_t SignatureLabel = 160;
inline constexpr std::size_t SecondSignatureLabel = 1016; // the phone-number label of terminal slips
inline constexpr std::size_t PurchaseDisclaimer = 176;
inline constexpr std::size_t RefundDisclaimer = 1107;
inline constexpr std::size_t DisclaimerStep = 71;
inline constexpr std::size_t AccountText = 602; // flag clear; flag set at 618
inline constexpr std::size_t AccountTextFlagged = 618;
inline constexpr std::size_t ChequingText = 634; // account type 2
inline constexpr std::size_t SavingsText = 650;  // account type 1
inline constexpr std::size_t DefaultAccountText = 666;
inline constexpr std::size_t DeclinedText = 682;
inline constexpr std::size_t ApprovedText = 698;
inline constexpr std::size_t LicenceLabel = 714;
inline constexpr std::size_t PurchaseAmountLabel = 762;
inline constexpr std::size_t RefundAmountLabel = 778;
inline constexpr std::size_t CompletionText = 810;
inline constexpr std::size_t TransactionTypeLabel = 1027;
inline constexpr std::size_t PurchaseText = 1043;
inline constexpr std::size_t RefundText = 1059;
inline constexpr std::size_t CardTypeLabel = 1091;
inline constexpr std::size_t ConversionTitle = 1559;
} // namespace auth_text

// The AUTH block of one slip, loaded when made and freed with it.
class AuthTexts {
public:
    AuthTexts(RegisterContext& context, bool french);
    std::string at(std::size_t offset) const;

private:
    std::vector<std::uint8_t> block_;
};

// Authorization types (the terminal's network_service) with their own slip rules.
bool AuthTypeHidesExpiry(const RegisterContext& context);     // 7, 16, 17
bool AuthTypeShowsAllDetails(const RegisterContext& context); // 10, 11
bool AuthTypeHasCardReader(const RegisterContext& context);   // 14, 21

// Card numbers (at most 79 characters; longer input is cut there) with every character but
// the last four as "*"; four or fewer stay as they are. The copy flag and the kind (0 credit,
// 1 debit, other licence and cheque numbers) change nothing.
std::string MaskCardNumber(std::string_view number, bool copy = false, int kind = 0);
// "****" when the terminal's masking option for the card kind and copy applies (or the
// Mercury host is used) and the authorization type is 10, 11, 21 or 93 to 95; otherwise the
// expiry as it is.
std::string MaskExpiry(const RegisterContext& context, std::string_view expiry, bool copy, bool debit);
// A cheque's magnetic-ink line ("T" transit, "O" on-us, "A" amount, "D" dash): the digits of
// its first two fields run together (masked to the last four with `mask`) and the cheque
// number (the third field found). Fewer than two fields give an empty output and false.
bool ParseChequeLine(std::string_view line, std::string& output, bool mask, std::string& cheque_number);

// Left text and right text flush right on one 40-column line when they fit, else on two
// lines; answers the lines written.
int PrintTwoColumns(RegisterContext& context, std::string_view left, std::string_view right);
// The six purchase or refund disclaimer lines that are not empty, centred in the width, and
// one CR/LF after them when any printed; answers the lines written.
int PrintPurchaseDisclaimer(RegisterContext& context, const AuthTexts& texts, int width);
int PrintRefundDisclaimer(RegisterContext& context, const AuthTexts& texts, int width);

// The standard slip; answers the line count after it (0 when a pending card copy replaces it).
int PrintCardChit(RegisterContext& context, bool page, int lines, int copy, bool no_banner,
                  const PageCheck& page_check = {});
// The slip of the sale's card tender: the Moneris pinpad's, the Telium terminal's, or the
// standard one unless the terminal suppresses it. Answers the line count, or 0 when the sale
// gets none (transaction types other than 0, 1, 6, 10, 13, 23, 26, 27, or no card tender).
int PrintCardSlip(RegisterContext& context, bool page, int lines, bool no_banner, int copy,
                  const PageCheck& page_check = {});

// ---- Helpers the terminal slips share ----

// Writes lines on the current slot and counts them.
class SlipWriter {
public:
    explicit SlipWriter(RegisterContext& context, int lines) : context_(context), lines_(lines) {}
    RegisterContext& context() const { return context_; }
    int lines() const { return lines_; }
    void add_lines(int n) { lines_ += n; }
    void set_lines(int n) { lines_ = n; }

    void text(std::string_view text);
    void crlf(int count = 1);
    // The text and CR/LF.
    void line(std::string_view text);
    // "%15.15s : %s", "%15.15s : %d" and "%15.15s : %.2f" lines.
    void label(std::string_view label, std::string_view value);
    void label(std::string_view label, long long value);
    void amount(std::string_view label, double value);
    // "%*s" at (length + width) / 2: centred in the width, then CR/LF.
    void centred(std::string_view text, int width = 40);
    // The label, " : " and "_" so that label and underline fill 35 characters, then CR/LF.
    void signature(std::string_view label);
    // The date line: date picture 7, "%s   ", the time in "%-8.8s", two CR/LF.
    void date_line();
    // "CHITADDR.PRN" or "CHECK.PRN" of the data directory; nothing when missing.
    void text_file(std::string_view name);
    // Clerk and cashier lines by the terminal's clerk and cashier formats.
    void clerk_lines();

private:
    RegisterContext& context_;
    int lines_;
};

// Facts of the open sale the slips share.
struct SlipTenders {
    bool debit = false;  // the store's debit tender has an amount
    bool cheque = false; // the store's cheque tender has one
    bool onAccount = false;
    int cardTender = 0; // first tender (1..12) with an amount and a network option; 0 none
    std::string cardTenderName;
    double headerAmount = 0; // the card tender's amount
    double chequeAmount = 0;
};
SlipTenders slip_tenders(const RegisterContext& context);
// The tender name as printed ("mcard" in any case is "Mastercard").
std::string card_name_printed(std::string_view name);
// The card data belongs to the open sale's transaction (Mercury: always).
bool card_data_current(const RegisterContext& context);
// The cheque label of the register's language block.
std::string register_account_label(const RegisterContext& context);

} // namespace reg
