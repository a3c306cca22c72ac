#include "register/core/tender_facts.h"

#include <QEvent>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/binary/record_image.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "register/core/main_form_services.h"
#include "register/core/register_context.h"
#include "register/core/setting_numbers.h"
#include "register/core/terminal_kinds.h"
#include "register/data/rounding.h"
#include "register/data/settings_files.h"
#include "register/tables/orvanta_utilities.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

constexpr int kPayTypeCount = 12;

bool tf_pay_index_valid(int pay_index) {
    return pay_index >= 0 && pay_index < kPayTypeCount;
}

std::string tf_store_text(const RegisterContext& context, shared::StoreTagField field, int index = 0) {
    RegisterSettings& settings = context.settings();
    return settings.text(settings.store_block(), shared::storetag_field(field), index);
}

// A decimal integer with blanks around it; 0 for anything else.
std::int64_t tf_integer_or_zero(std::string_view text) {
    const std::string trimmed = platform::trim(text);
    std::int64_t value = 0;
    const char* end = trimmed.data() + trimmed.size();
    const auto [ptr, ec] = std::from_chars(trimmed.data(), end, value);
    return (ec == std::errc() && ptr == end) ? value : 0;
}

} // namespace

std::string SpecialTenderName(const RegisterContext& context, int tender) {
    if (!tf_pay_index_valid(tender - 1)) return {};
    using F = shared::StoreTagField;
    for (const F field :
         {F::cash_type, F::cheque_type, F::food_stamp_type, F::debit_type, F::gift_certificate_type,
          F::giftcard_type, F::on_acct_type, F::points_type, F::Ticket_type})
        if (StoreNumber(context, field) == tender) return tf_store_text(context, F::pay_type, tender - 1);
    return {};
}

namespace {

std::string tf_name_or(const RegisterContext& context, int tender, const char* fallback) {
    std::string name = SpecialTenderName(context, tender);
    return name.empty() ? std::string(fallback) : name;
}

} // namespace

std::string TenderNameOrSoftPay(const RegisterContext& context, int tender) {
    return tf_name_or(context, tender, "SoftPay");
}

std::string TenderNameOrTelium(const RegisterContext& context, int tender) {
    return tf_name_or(context, tender, "Telium");
}

std::string TenderNameOrMoneris(const RegisterContext& context, int tender) {
    return tf_name_or(context, tender, "Moneris POSPAD");
}

int FindPayIndexByPayCcCode(const RegisterContext& context, std::string_view code) {
    for (int i = 0; i < kPayTypeCount; ++i)
        if (tf_store_text(context, shared::StoreTagField::pay_cc_code, i) == code) return i;
    return -1;
}

bool HasNetworkPayCode(const RegisterContext& context, int pay_index) {
    if (!tf_pay_index_valid(pay_index)) return false;
    const std::int64_t code =
        tf_integer_or_zero(tf_store_text(context, shared::StoreTagField::network_pay_code, pay_index));
    return code >= 1 && code <= 12;
}

bool IsNetworkOption2(const RegisterContext& context, int pay_index) {
    return tf_pay_index_valid(pay_index) &&
           StoreNumber(context, shared::StoreTagField::network_option, pay_index) == 2;
}

bool PaysThroughTerminal(const RegisterContext& context, int pay_index) {
    if (!IsNetworkOption2(context, pay_index) || !HasSemiIntegratedTerminal(context) ||
        IsAuthMonerisVx810(context))
        return false;
    const std::int64_t giftcard = StoreNumber(context, shared::StoreTagField::giftcard_type);
    return giftcard == 0 || giftcard != pay_index + 1;
}

std::string VoucherPromptCaption(const RegisterContext& context, int pay_type,
                                 std::string_view pay_type_name) {
    std::size_t position = 0;
    if (pay_type == StoreNumber(context, shared::StoreTagField::gift_certificate_type))
        position = voucher_text::GiftCertificate;
    else if (pay_type == StoreNumber(context, shared::StoreTagField::credit_note_type))
        position = voucher_text::CreditNote;
    else if (pay_type == StoreNumber(context, shared::StoreTagField::giftcard_type))
        position = voucher_text::GiftCard;
    if (pay_type >= 1 && pay_type <= kPayTypeCount && position != 0) {
        std::string caption = context.LanguageTexts.TextAt(position);
        if (!platform::trim(caption).empty()) return caption;
    }
    return std::string(pay_type_name);
}

bool VoucherOverpaymentNeedsApproval(const RegisterContext& context, int pay_type, double new_amount,
                                     std::span<const double> tenders, double amount_due, double sale_total) {
    const bool credit_note = pay_type == StoreNumber(context, shared::StoreTagField::credit_note_type);
    const bool certificate = pay_type == StoreNumber(context, shared::StoreTagField::gift_certificate_type);
    if (pay_type < 1 || pay_type > kPayTypeCount || (!credit_note && !certificate)) return false;

    double tendered = 0;
    int others = 0;
    for (double amount : tenders) {
        if (amount == 0) continue;
        tendered = round_cents(tendered + amount);
        ++others;
    }
    tendered += new_amount;
    const double due = std::fabs(amount_due);
    if (!(tendered > due)) return false;
    const double excess = round_cents(tendered - due);
    // The threshold is a single-precision setting: compare it as cents.
    const double threshold = round_cents(platform::read_real(
        context.settings().store_block(),
        shared::storetag_field(credit_note ? shared::StoreTagField::credit_note_reissue_threshold
                                           : shared::StoreTagField::gift_certificate_reissue_threshold)));
    if (sale_total < 0 || !(tendered > sale_total)) return false;
    return (threshold != 0 && !(excess > threshold)) || others >= 1;
}

int FloatSlipCopies(const RegisterContext& context, int kind) {
    std::int64_t copies = 1;
    if (kind == 0)
        copies = StoreNumber(context, shared::StoreTagField::float_in_num_of_copies);
    else if (kind == 1)
        copies = StoreNumber(context, shared::StoreTagField::float_out_num_of_copies);
    return static_cast<int>(std::clamp<std::int64_t>(copies, 1, 10));
}

bool RetainOrderOnFullPayment(const RegisterContext& context) {
    return StoreNumber(context, shared::StoreTagField::retain_order_on_full_payment) != 0;
}

bool IsTerminalFrench(const RegisterContext& context) {
    RegisterSettings& settings = context.settings();
    const std::string language = settings.text(
        settings.terminal_block(), shared::termtag_field(shared::TermTagField::language_descriptor));
    return platform::upper_cp1252(platform::trim(language)) == "FR";
}

bool IsSaleTransaction(const RegisterContext& context) {
    if (!context.Transaction) return false;
    const std::int64_t type = std::as_const(*context.Transaction).header().integer("type");
    return type == 1 || type == 26 || type == 27;
}

bool IsTableServiceOn(const RegisterContext& context) {
    return context.Options.TableServiceEnabled;
}

std::string SaleOrderReference(const RegisterContext& context) {
    if (!context.Transaction) return {};
    const shared::TransactionBuffer& sale = *context.Transaction;
    const int count = std::min(sale.line_count(), sale.capacity_lines());
    for (int i = 0; i < count; ++i) {
        const shared::ConstSaleFields line = sale.line(i);
        if (line.integer("type") == 5 && line.text("dept") == "SRD") return line.text("desc");
    }
    return {};
}

std::int32_t SaleServiceArea(const RegisterContext& context) {
    if (!context.Transaction) return 0;
    return static_cast<std::int32_t>(std::as_const(*context.Transaction).header().integer("det_rec"));
}

void SetSaleServiceArea(RegisterContext& context, std::int32_t area) {
    if (context.Transaction) context.Transaction->header().set_integer("det_rec", area);
}

void ShowAgeOfMajorityDate(RegisterContext& context) {
    const std::int64_t age = StoreNumber(context, shared::StoreTagField::age_of_majority);
    if (age == 0) return;
    const TOrvantaUtils utils(context.clock());
    const platform::TDateTime born = utils.LatestBirthDate(static_cast<int>(age));
    context.form().SetStatusPanelText(9, "AOM: " + platform::format_date_time("mmm dd/yyyy", born));
}

bool IsEmptyTag(std::string_view text) {
    return text.empty();
}

std::string RemoveZeroCharacters(std::string_view text) {
    std::string out;
    for (char c : text)
        if (c != '0') out += c;
    return out;
}

void AddTextIfMissing(std::vector<std::string>& list, std::string_view text) {
    if (std::find(list.begin(), list.end(), text) == list.end()) list.emplace_back(text);
}

int RegisterRestoreMessage() {
    // "wm_request_app_restore": a number of our own, kept for the life of the process.
    static const int number = QEvent::registerEventType();
    return number;
}

std::string TListJobFileNames::FileNameFor(std::string_view folder, std::string_view transaction_number) {
    return platform::fs::join(folder, std::string(transaction_number) + "TempJobFiles.tmp");
}

void TListJobFileNames::Load() {
    if (!platform::fs::file_exists(fileName_)) return;
    Entries = platform::split_text_lines(platform::fs::read_file(fileName_));
}

void TListJobFileNames::Save() const {
    std::string text;
    for (const std::string& entry : Entries)
        text += entry + "\r\n";
    platform::fs::write_file(fileName_, text);
}

namespace {

// A folder with "/" separators, without trailing ones, lexically normal.
std::filesystem::path plain_folder(std::string text) {
    std::replace(text.begin(), text.end(), '\\', '/');
    while (text.size() > 1 && text.back() == '/')
        text.pop_back();
    return std::filesystem::path(text).lexically_normal();
}

// A list entry that names a file of the folder: its plain name, else empty.
std::string job_file_name(std::string_view entry, std::string_view folder) {
    std::string text = platform::trim(entry);
    std::replace(text.begin(), text.end(), '\\', '/');
    const std::size_t slash = text.rfind('/');
    const std::string name = slash == std::string::npos ? text : text.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") return {};
    if (slash != std::string::npos &&
        (folder.empty() || plain_folder(text.substr(0, slash)) != plain_folder(std::string(folder))))
        return {};
    return name;
}

} // namespace

std::vector<std::string> DeleteListedJobFiles(std::string_view folder, const std::vector<std::string>& list) {
    std::vector<std::string> refused;
    for (const std::string& entry : list) {
        const std::string name = job_file_name(entry, folder);
        if (name.empty()) {
            if (!platform::trim(entry).empty()) refused.push_back(entry);
            continue;
        }
        platform::fs::remove_file(platform::fs::join(folder, name), platform::fs::OnFailure::Report);
    }
    return refused;
}

} // namespace reg
