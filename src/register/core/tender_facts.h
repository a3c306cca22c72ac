// Settings-driven facts about pay types and the terminal that the tender step, the key
// dispatcher and the printing ask the main form, a few text services, the restore event
// number and the per-sale list of job files.
//
// Pay indexes are 0..11 (pay type number - 1).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace reg {

class RegisterContext;

// The first pay type whose pay_cc_code (text up to its first zero byte) equals `code`; -1 when
// none does.
int FindPayIndexByPayCcCode(const RegisterContext& context, std::string_view code);
// The pay type's network_pay_code, read as a number (0 when it is not one), is 1 to 12.
bool HasNetworkPayCode(const RegisterContext& context, int pay_index);
// The pay type's network_option is 2 (authorized through the network).
bool IsNetworkOption2(const RegisterContext& context, int pay_index);
// Network option 2, a semi-integrated card terminal other than the Moneris Vx810, and not the
// gift-card pay type.
bool PaysThroughTerminal(const RegisterContext& context, int pay_index);

// Language texts of the voucher-number prompts.
namespace voucher_text {
inline constexpr std::size_t GiftCertificate = 5564;
inline constexpr std::size_t CreditNote = 5594;
inline constexpr std::size_t GiftCard = 5624;
} // namespace voucher_text

// The caption of the voucher-number prompt: for the gift-certificate, credit-note and
// gift-card pay types (pay type numbers 1..12) their language text when it is not blank,
// else the pay-type name; any other pay type gets the name.
std::string VoucherPromptCaption(const RegisterContext& context, int pay_type,
                                 std::string_view pay_type_name);
// Whether tendering `new_amount` on a credit note or gift certificate (pay type number) that
// pays more than is due needs a supervisor: the excess is within the pay type's reissue
// threshold (it is paid out rather than reissued), or another tender was taken already.
// `tenders` are the sale's tender amounts by pay type, `amount_due` and `sale_total` the
// sale's working totals.
bool VoucherOverpaymentNeedsApproval(const RegisterContext& context, int pay_type, double new_amount,
                                     std::span<const double> tenders, double amount_due, double sale_total);
// Kind 0 float in, kind 1 float out: the store's copy count bounded to 1..10; other kinds 1.
int FloatSlipCopies(const RegisterContext& context, int kind);
bool RetainOrderOnFullPayment(const RegisterContext& context);
// The terminal's language_descriptor, upper-cased and trimmed, is "FR".
bool IsTerminalFrench(const RegisterContext& context);

// The open sale's transaction type is 1, 26 or 27; false without an open sale.
bool IsSaleTransaction(const RegisterContext& context);
// The table-service option, as the main form's start-up read it.
bool IsTableServiceOn(const RegisterContext& context);
// The description of the open sale's first text line tagged "SRD" (the order number of a
// received-on-account sale); empty when there is none.
std::string SaleOrderReference(const RegisterContext& context);
// The service area (table number) of the open sale: the 32-bit header slot at byte 313
// ("det_rec"); 0 means none, and so does no open sale. Setting it without an open sale does
// nothing.
std::int32_t SaleServiceArea(const RegisterContext& context);
void SetSaleServiceArea(RegisterContext& context, std::int32_t area);

// With the store's age_of_majority set, status panel 9 shows "AOM: " and the latest birth
// date of a person of that age, as "mmm dd/yyyy" (English month names); with 0 the panel is
// left as it is.
void ShowAgeOfMajorityDate(RegisterContext& context);

bool IsEmptyTag(std::string_view text);
std::string RemoveZeroCharacters(std::string_view text);
// Adds `text` to `list` unless the list holds it already (exact comparison).
void AddTextIfMissing(std::vector<std::string>& list, std::string_view text);

// The store's pay-type name of tender number n (1..12) when n is one of the store's special
// tenders (cash_type, cheque_type, food_stamp_type, debit_type, gift_certificate_type,
// giftcard_type, on_acct_type, points_type, Ticket_type); else the empty text.
std::string SpecialTenderName(const RegisterContext& context, int tender);
// SpecialTenderName, or "SoftPay", "Telium" or "Moneris POSPAD" when that is empty: the names
// of tenders on the semi-integrated terminals.
std::string TenderNameOrSoftPay(const RegisterContext& context, int tender);
std::string TenderNameOrTelium(const RegisterContext& context, int tender);
std::string TenderNameOrMoneris(const RegisterContext& context, int tender);

// The custom event number of the restore request ("wm_request_app_restore"), registered with
// Qt on the first call and the same on every later call. Other programs cannot send it.
int RegisterRestoreMessage();

// A list of file names that also holds its own file name: the job files one sale wrote.
class TListJobFileNames {
public:
    // The list file of one sale: the transaction number followed by "TempJobFiles.tmp", in
    // the given folder (the working folder).
    static std::string FileNameFor(std::string_view folder, std::string_view transaction_number);

    const std::string& FileName() const { return fileName_; }
    void SetFileName(std::string_view name) { fileName_ = name; }
    // Loads the entries from the list file when it exists (replacing the entries held);
    // otherwise keeps them. A read error (platform::FileError) reaches the caller.
    void Load();
    // Writes the entries, one a line, to the list file.
    void Save() const;

    std::vector<std::string> Entries;

private:
    std::string fileName_;
};

// Deletes the job files the list names in `folder` (the custom-job form lists its value files
// by their path there, with "\\" or "/" separators); a missing file is passed over. An entry
// that names a file anywhere else is not deleted: the non-empty ones are answered, in order.
std::vector<std::string> DeleteListedJobFiles(std::string_view folder, const std::vector<std::string>& list);

} // namespace reg
