// The card-slip dispatch, the standard slip and the helpers the terminal slips share.
#include "register/print/card_slip.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "register/core/card_masks.h"
#include "register/core/register_context.h"
#include "register/core/setting_numbers.h"
#include "register/core/terminal_kinds.h"
#include "register/core/text_routines_core.h"
#include "register/data/data_context.h"
#include "register/data/dates.h"
#include "register/data/messages.h"
#include "register/data/settings_files.h"
#include "register/print/printer_output.h"
#include "register/print/terminal_slips.h"
#include "register/print/text_file_print.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

// Characters of a card number beyond this length are dropped before masking.
constexpr std::size_t kCardNumberMax = 79;
// Pay types are numbered 1 to 12, while the arrays they index start at 0, hence the "- 1" at each
// access.
constexpr int kPayTypes = 12;
constexpr int kSignatureWidth = 35;
// Register language texts the slips use.
constexpr std::size_t kRegClerkLabel = 9;
constexpr std::size_t kRegCashierLabel = 18;
constexpr std::size_t kRegReprintBanner = 365;
constexpr std::size_t kRegAccountLabel = 3967;

int auth_type(const RegisterContext& context) {
    return NetworkService(context);
}

// A pay type outside 1 to 12 gives 0.0, so a setting left at 0 reads as a tender that was not
// used. The same holds when no sale is open.
double tender_amount(const RegisterContext& context, std::int64_t pay_type) {
    if (!context.Transaction || pay_type < 1 || pay_type > kPayTypes) return 0.0;
    return context.Transaction->header().real("payamoun", static_cast<std::size_t>(pay_type - 1));
}

std::string header_posnum(const RegisterContext& context) {
    return context.Transaction ? context.Transaction->header().text("posnum") : std::string();
}

// Without a transaction this gives 0, which is also a valid sale type; PrintCardSlip still prints
// nothing then, because slip_tenders finds no card tender.
std::int64_t header_integer(const RegisterContext& context, std::string_view field) {
    return context.Transaction ? context.Transaction->header().integer(field) : 0;
}

bool file_exists(const std::string& path) {
    return platform::fs::file_exists(path);
}

// The cast to unsigned char is needed because isdigit is undefined for negative char values.
std::string digits_of(std::string_view text) {
    std::string out;
    for (char c : text)
        if (std::isdigit(static_cast<unsigned char>(c))) out += c;
    return out;
}

std::string dashed(std::string_view text) {
    std::string out(text);
    std::replace(out.begin(), out.end(), 'D', '-');
    return out;
}

// The reprint banner: (38 - length) / 2 "-", a blank, the text, a blank, "-" to 40 columns.
void reprint_banner(SlipWriter& out, const std::string& text) {
    // A text of 7 characters gets 15 dashes in front, which makes 24 columns with its blanks, and
    // 16 dashes behind. A text of 38 or more gets no dashes, and the max keeps the count from
    // going negative.
    const int lead = std::max(0, (38 - static_cast<int>(text.size())) / 2);
    std::string line(static_cast<std::size_t>(lead), '-');
    line += ' ' + text + ' ';
    if (line.size() < 40) line.append(40 - line.size(), '-');
    out.line(line);
    out.crlf();
}

// The pending card copy printed instead of the slip (card readers 14 and 21).
int print_pending_copy(RegisterContext& context, SlipWriter& out, int copy, bool no_banner, bool page,
                       const PageCheck& page_check) {
    // The result -1 means that the file could not be opened. It differs from a line count, so
    // PrintCardChit can go on with the standard slip.
    std::FILE* file = platform::fs::open_stream(context.data().local_file(kCardReceiptCopyFile), "rb");
    if (file == nullptr) return -1;
    const bool gift = context.Sale.giftReceipt;
    // The banner marks a reprint, so the first copy, a quotation, a gift receipt, a sale with
    // status 7 and a caller that asks for no banner go without it.
    if (!(copy == copy_kind::First || copy == copy_kind::Quotation || gift ||
          header_integer(context, "status") == 7 || no_banner))
        reprint_banner(out, context.LanguageTexts.TextAt(kRegReprintBanner));
    // The null test matters: with no current stream and no screen stream, the two pointers would
    // compare equal.
    const bool screen_first = copy == copy_kind::First && context.CurrentPrinterStream != nullptr &&
                              context.CurrentPrinterStream == context.ScreenStream;
    char buffer[80];
    // fgets keeps the line end in the buffer, so the text brings its own line break and only the
    // count has to be raised.
    while (std::fgets(buffer, sizeof buffer, file) != nullptr) {
        // 26 is the old DOS end-of-file character. The file is opened in binary mode, so the
        // runtime does not stop at it and the loop has to.
        if (buffer[0] == 26) break;
        if (screen_first) out.text("X$");
        out.text(buffer);
        out.add_lines(1);
    }
    std::fclose(file);
    // The page check gets the lines used so far and returns the count to go on with, which
    // replaces the writer's own.
    if (page && page_check) out.set_lines(page_check(out.lines()));
    return out.lines();
}

// The transaction-type text of the slip: refund, or purchase (account type 2 its own text).
std::size_t transaction_text(bool refund, std::uint8_t account_type) {
    // The refund test comes first, so a refund with account type 2 still gets the refund text. The
    // result is an offset into the AUTH block and not the text itself.
    return refund              ? auth_text::RefundText
           : account_type == 2 ? auth_text::CompletionText
                               : auth_text::PurchaseText;
}

std::string account_type_text(const AuthTexts& texts, std::uint8_t account_type) {
    return texts.at(account_type == 2   ? auth_text::ChequingText
                    : account_type == 1 ? auth_text::SavingsText
                                        : auth_text::DefaultAccountText);
}

// For these codes a debit slip gets an extra blank entry in the approval area. PrintCardChit also
// feeds paper at the end of its own layout.
bool response_blank_wanted(std::int32_t code) {
    return code == -1 || code == -2 || code == 0 || code == -60;
}

// The compact layout that PrintCardChit uses instead of the labelled one. It writes only the card
// details; disclaimer, signature and cheque text are added by the caller afterwards, for both
// layouts.
void two_column_slip(RegisterContext& context, SlipWriter& out, const AuthTexts& texts,
                     const SlipTenders& tenders, bool current, bool french, bool copy) {
    const CardAuthorization& auth = context.CardSlip.auth;
    out.crlf();
    std::string date;
    format_date(context.data(), date, today_packed(context.data()), 10);
    out.text(french ? "RELEVE D'OPERATION" : "TRANSACTION RECORD");
    out.text(" " + date);
    out.text_file("CHITADDR.PRN");
    const platform::TimeParts now = platform::decode_time(context.clock().now());
    std::string time;
    format_string(time, " %02d:%02d:%02d", now.hour, now.minute, now.second);
    out.text(time);
    out.crlf(2);
    RegisterSettings& settings = context.settings();
    const std::string terminal_id = settings.text(
        settings.terminal_block(), shared::termtag_field(shared::TermTagField::network_terminal_num));
    // PrintTwoColumns writes through a writer of its own and returns one or two lines, so the
    // count has to be added to this slip here.
    auto pair = [&](std::string_view left, std::string_view right) {
        out.add_lines(PrintTwoColumns(context, left, right));
    };
    pair("TERM ID: " + terminal_id, tenders.cardTenderName);
    std::string left, right;
    format_string(left, "%s: %s",
                  texts.at(tenders.debit ? auth_text::DebitCardLabel : auth_text::CardLabel).c_str(),
                  MaskCardNumber(auth.cardNumber, copy, tenders.debit ? 1 : 0).c_str());
    format_string(right, "%s", MaskExpiry(context, auth.expiry, copy, tenders.debit).c_str());
    pair(left, right);
    pair(tenders.debit
             ? account_type_text(texts, auth.accountType)
             : texts.at(auth.accountTextFlag ? auth_text::AccountTextFlagged : auth_text::AccountText),
         "");
    // The sign of the amount carries the direction. -1250 prints as $12.50 under the refund label,
    // because the value itself is shown without its sign.
    const bool refund = auth.amountCents < 0;
    const std::size_t type_offset = transaction_text(refund, auth.accountType);
    format_string(right, "%s: $%.2f",
                  texts.at(refund ? auth_text::RefundAmountLabel : auth_text::PurchaseAmountLabel).c_str(),
                  std::abs(auth.amountCents) / 100.0);
    pair(texts.at(type_offset), right);
    pair(texts.at(auth_text::SequenceLabel) + " " + auth.sequence,
         texts.at(auth_text::ReferenceLabel) + " " + auth.reference);
    pair(texts.at(auth_text::ApprovalLabel) + " " + auth.approvalText, "");
    if (tenders.debit && current && response_blank_wanted(auth.responseCode)) pair(" ", "");
    pair(texts.at(auth_text::HostField[0]) + " " + auth.hostFields[0],
         texts.at(auth_text::HostField[1]) + " " + auth.hostFields[1]);
    pair(texts.at(auth_text::HostField[2]) + " " + auth.hostFields[2],
         texts.at(auth_text::HostField[3]) + " " + auth.hostFields[3]);
    pair(auth.hostMessage, "");
}

} // namespace

// ---- AUTH texts ----

AuthTexts::AuthTexts(RegisterContext& context, bool french)
    : block_(context.settings().load_language_block(kAuthBlockBytes, "AUTH", french ? "FR" : "ENG")) {}

// The block holds zero-terminated texts at fixed byte offsets. An offset past its end gives an
// empty string, and a text without a terminator ends with the block. Callers treat an empty text
// as absent.
std::string AuthTexts::at(std::size_t offset) const {
    if (offset >= block_.size()) return {};
    const auto begin = block_.begin() + static_cast<std::ptrdiff_t>(offset);
    return std::string(begin, std::find(begin, block_.end(), std::uint8_t{0}));
}

// ---- Predicates ----

bool AuthTypeHidesExpiry(const RegisterContext& context) {
    // For these types PrintCardChit leaves out both the expiry line and the account type line of a
    // non-debit card.
    const int type = auth_type(context);
    return type == 7 || type == 16 || type == 17;
}
bool AuthTypeShowsAllDetails(const RegisterContext& context) {
    // These types print the stored authorization details even when card_data_current says they do
    // not belong to the open sale.
    const int type = auth_type(context);
    return type == 10 || type == 11;
}
bool AuthTypeHasCardReader(const RegisterContext& context) {
    // For these types a waiting card copy file takes the place of the slip built here.
    const int type = auth_type(context);
    return type == 14 || type == 21;
}

// ---- Masks and the cheque line ----

std::string MaskCardNumber(std::string_view number, bool /*copy*/, int /*kind*/) {
    // Neither the copy flag nor the kind changes the result: card, cheque and licence numbers get
    // the same mask on originals and copies.
    return MaskCardText(number.substr(0, std::min(number.size(), kCardNumberMax)));
}

std::string MaskExpiry(const RegisterContext& context, std::string_view expiry, bool copy, bool debit) {
    using F = shared::TermTagField;
    // One of four settings applies, chosen by debit or credit and by original or copy.
    const F option = debit ? (copy ? F::debit_card_masking_copy : F::debit_card_masking_original)
                           : (copy ? F::credit_card_masking_copy : F::credit_card_masking_original);
    const int type = auth_type(context);
    const bool type_masks = type == 10 || type == 11 || type == 21 || (type >= 93 && type <= 95);
    // Masking needs a type from the list, and besides that either the setting or IsAuthMercury. In
    // all other cases the expiry is returned as given.
    if ((TerminalNumber(context, option) != 0 || IsAuthMercury(context)) && type_masks) return "****";
    return std::string(expiry);
}

// Splits a cheque's code line at its T, O and A marks. "O000123OT12345D678T111D222O" gives the
// fields 12345-678, 111-222 and 000123, so the output is 12345678111222 before masking and the
// cheque number is 000123. The fields are used by position, so the parts after the first T must be
// collected before those in front of it.
bool ParseChequeLine(std::string_view line, std::string& output, bool mask, std::string& cheque_number) {
    std::vector<std::string> fields;
    const std::size_t t1 = line.find('T');
    // The npos test comes first because npos + 1 wraps to 0, and the search would start again at
    // the beginning of the line. The later paired searches do the same.
    const std::size_t t2 = t1 == std::string_view::npos ? t1 : line.find('T', t1 + 1);
    if (t2 != std::string_view::npos) {
        fields.push_back(dashed(line.substr(t1 + 1, t2 - t1 - 1)));
        if (const std::size_t o = line.find('O', t2 + 1); o != std::string_view::npos)
            fields.push_back(dashed(line.substr(t2 + 1, o - t2 - 1)));
    }
    // Without a T the whole line counts as the part in front.
    const std::string_view before = line.substr(0, std::min(t1, line.size()));
    const std::size_t o1 = before.find('O');
    const std::size_t o2 = o1 == std::string_view::npos ? o1 : before.find('O', o1 + 1);
    if (o2 != std::string_view::npos) {
        fields.emplace_back(before.substr(o1 + 1, o2 - o1 - 1));
        const std::string_view rest = before.substr(o2 + 1);
        const std::size_t a1 = rest.find('A');
        const std::size_t a2 = a1 == std::string_view::npos ? a1 : rest.find('A', a1 + 1);
        if (a2 != std::string_view::npos) fields.emplace_back(rest.substr(a1 + 1, a2 - a1 - 1));
    }
    cheque_number = fields.size() >= 3 ? fields[2] : std::string();
    // Fewer than two fields cannot form an account. The output is cleared, and the cheque number
    // is already empty at this point, so a caller that ignores the result prints no leftovers.
    if (fields.size() < 2) {
        output.clear();
        return false;
    }
    // Only digits are kept, so the dashes put in above do not reach the output. The mask then
    // covers both parts as one number.
    output = digits_of(fields[0]) + digits_of(fields[1]);
    if (mask) output = MaskCardNumber(output, false, 2);
    return true;
}

// ---- Two columns and disclaimers ----

int PrintTwoColumns(RegisterContext& context, std::string_view left, std::string_view right) {
    // This writer only sends text. Its count is dropped, and the caller has to add the returned
    // number of lines.
    SlipWriter out(context, 0);
    const int width = kPaperColumns;
    const int l = static_cast<int>(left.size());
    const int r = static_cast<int>(right.size());
    // Both texts share a line when they fit: 12 and 10 characters leave the width less 22 blanks
    // between them. Otherwise the right text goes to a second line, still flush with the right
    // edge.
    if (l + r <= width) {
        out.text(left);
        print_spaces(context, width - l - r);
        out.line(right);
        return 1;
    }
    out.line(left);
    print_spaces(context, width - r);
    out.line(right);
    return 2;
}

namespace {
// Prints up to six texts that lie a fixed step apart, starting at `first`. Empty ones are skipped
// without leaving a gap. The blank line at the end is counted too, so three texts return 4, and no
// texts return 0 and print nothing.
int print_disclaimer(RegisterContext& context, const AuthTexts& texts, std::size_t first, int width) {
    int printed = 0;
    for (int i = 0; i < 6; ++i) {
        const std::string text = texts.at(first + auth_text::DisclaimerStep * static_cast<std::size_t>(i));
        if (text.empty()) continue;
        print_centred_line(context, text, false, width);
        ++printed;
    }
    if (printed > 0) {
        reg_printer_control(context, context.CurrentPrinterSlot, print_code::CrLf);
        ++printed;
    }
    return printed;
}
} // namespace

int PrintPurchaseDisclaimer(RegisterContext& context, const AuthTexts& texts, int width) {
    return print_disclaimer(context, texts, auth_text::PurchaseDisclaimer, width);
}
int PrintRefundDisclaimer(RegisterContext& context, const AuthTexts& texts, int width) {
    return print_disclaimer(context, texts, auth_text::RefundDisclaimer, width);
}

// ---- Slip writer ----

void SlipWriter::text(std::string_view text) {
    // Does not change the line count; a caller whose text holds a line break adds it with
    // add_lines.
    print_text(context_, text);
}

void SlipWriter::crlf(int count) {
    for (int i = 0; i < count; ++i) {
        // The feed goes to the current printer slot, and each one counts as a line. The page check
        // relies on this count.
        reg_printer_control(context_, context_.CurrentPrinterSlot, print_code::CrLf);
        ++lines_;
    }
}

void SlipWriter::line(std::string_view text) {
    print_text(context_, text);
    crlf();
}

void SlipWriter::label(std::string_view label, std::string_view value) {
    std::string out;
    // The label is cut to 15 characters or padded on the left, so the colons line up: "Total" gets
    // ten blanks in front. The views are copied to strings because %s needs a terminating zero,
    // which a view does not promise.
    format_string(out, "%15.15s : %s", std::string(label).c_str(), std::string(value).c_str());
    line(out);
}

void SlipWriter::label(std::string_view label, long long value) {
    std::string out;
    format_string(out, "%15.15s : %lld", std::string(label).c_str(), value);
    line(out);
}

void SlipWriter::amount(std::string_view label, double value) {
    std::string out;
    format_string(out, "%15.15s : %.2f", std::string(label).c_str(), value);
    line(out);
}

void SlipWriter::centred(std::string_view text, int width) {
    std::string out;
    // The field width places the end of the text: 10 characters in 40 columns give 25, that is 15
    // blanks and then the text. A text wider than the paper is printed whole, without padding.
    format_string(out, "%*s", (static_cast<int>(text.size()) + width) / 2, std::string(text).c_str());
    line(out);
}

void SlipWriter::signature(std::string_view label) {
    std::string out(label);
    out += " : ";
    // A 9-character label takes 12 columns with its separator, so 23 underscores follow. A label
    // of 32 characters or more gets none.
    if (out.size() < kSignatureWidth) out.append(kSignatureWidth - out.size(), '_');
    line(out);
}

void SlipWriter::date_line() {
    std::string date;
    format_date(context_.data(), date, today_packed(context_.data()), 7);
    const platform::TimeParts now = platform::decode_time(context_.clock().now());
    std::string time, out;
    format_string(time, "%02d:%02d:%02d", now.hour, now.minute, now.second);
    format_string(out, "%s   %-8.8s", date.c_str(), time.c_str());
    text(out);
    // The first feed ends the date line and the second leaves a blank line below it.
    crlf(2);
}

void SlipWriter::text_file(std::string_view name) {
    print_text_file(context_, context_.CurrentPrinterStream, 0.0, false, name);
}

void SlipWriter::clerk_lines() {
    const LanguageBlock& reg_texts = context_.LanguageTexts;
    // Formats 1 and 2 both print the clerk's number and any other value the name. For the cashier
    // only format 1 prints the number.
    const std::int64_t clerk_format = TerminalNumber(context_, shared::TermTagField::clerk_format);
    if (clerk_format == 1 || clerk_format == 2)
        label(reg_texts.TextAt(kRegClerkLabel), static_cast<long long>(context_.Clerk));
    else
        label(reg_texts.TextAt(kRegClerkLabel), context_.ClerkName);
    if (TerminalNumber(context_, shared::TermTagField::cashier_format) == 1)
        label(reg_texts.TextAt(kRegCashierLabel), static_cast<long long>(context_.Cashier));
    else
        label(reg_texts.TextAt(kRegCashierLabel), context_.CashierName);
}

// ---- Sale facts ----

SlipTenders slip_tenders(const RegisterContext& context) {
    SlipTenders tenders;
    using S = shared::StoreTagField;
    // The store settings name the pay type used for debit, cheque and on-account. The amounts are
    // compared with zero and not for being positive, so a refund's negative tender counts as well.
    tenders.debit = tender_amount(context, StoreNumber(context, S::debit_type)) != 0.0;
    tenders.chequeAmount = tender_amount(context, StoreNumber(context, S::cheque_type));
    tenders.cheque = tenders.chequeAmount != 0.0;
    tenders.onAccount = tender_amount(context, StoreNumber(context, S::on_acct_type)) != 0.0;
    // The lowest pay type that has both an amount and a network option becomes the card tender,
    // and the search ends there. With two such tenders in a sale the slip names only the first.
    for (int t = 1; t <= kPayTypes; ++t) {
        const double amount = tender_amount(context, t);
        if (amount != 0.0 && StoreNumber(context, S::network_option, t - 1) != 0) {
            tenders.cardTender = t;
            tenders.cardTenderName = context.Tenders.names[static_cast<std::size_t>(t - 1)];
            tenders.headerAmount = amount;
            break;
        }
    }
    return tenders;
}

// The comparison ignores case, but a name other than "mcard" is returned with its own spelling.
std::string card_name_printed(std::string_view name) {
    std::string lower(name);
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower == "mcard" ? std::string("Mastercard") : std::string(name);
}

bool card_data_current(const RegisterContext& context) {
    // This case skips the comparison, so the stored authorization counts as belonging to the sale.
    if (IsAuthMercury(context)) return true;
    // The empty test is needed because without an open sale header_posnum is empty too, and an
    // empty stored number would match it.
    return !context.CardSlip.auth.transactionNumber.empty() &&
           context.CardSlip.auth.transactionNumber == header_posnum(context);
}

std::string register_account_label(const RegisterContext& context) {
    return context.LanguageTexts.TextAt(kRegAccountLabel);
}

// ---- The standard slip ----

int PrintCardChit(RegisterContext& context, bool page, int lines, int copy, bool no_banner,
                  const PageCheck& page_check) {
    using F = shared::TermTagField;
    const CardAuthorization& auth = context.CardSlip.auth;
    const bool pending_file = file_exists(context.data().local_file(kCardReceiptCopyFile));
    // While a copy is pending, a card reader type or an existing copy file means that nothing is
    // printed here and the count is 0.
    if (context.CardSlip.copyPending && (AuthTypeHasCardReader(context) || pending_file)) return 0;

    const SlipTenders tenders = slip_tenders(context);
    const bool has_card = !auth.cardNumber.empty();
    // Each kind of copy other than the first, a quotation included, uses the masking settings for
    // copies.
    const bool copy_flag = copy != copy_kind::First;
    SlipWriter out(context, lines);
    // Cuts between the text printed so far and the slip, on roll paper only. Both cutter settings
    // must be on, and there must be something for the slip to show. The feeds come before the cut
    // to move the paper on.
    if (!page && (has_card || !auth.licenceNumber.empty() || !auth.approvalText.empty() || tenders.debit) &&
        TerminalNumber(context, F::auto_cutter) != 0 && TerminalNumber(context, F::auto_cut_pre_chit) != 0) {
        out.crlf(5);
        reg_printer_control(context, context.CurrentPrinterSlot, print_code::Cutter);
    }
    // The page gets its check before the slip begins, and again before the disclaimer, so that the
    // caller can break the page at these points.
    if (page && has_card && page_check) out.set_lines(page_check(out.lines()));

    const bool current = card_data_current(context);
    // The language flag belongs to the stored authorization. It counts only when that record is
    // from this sale; otherwise the slip is in English.
    const AuthTexts texts(context, auth.french && current);

    // A finished copy replaces the whole slip, disclaimer and signature included. If the file
    // cannot be opened, the slip is built below as usual.
    if (AuthTypeHasCardReader(context) && pending_file && has_card) {
        const int count = print_pending_copy(context, out, copy, no_banner, page, page_check);
        if (count >= 0) return count;
    }

    bool feeds_pending = false;
    // The mere presence of this file in the program directory selects the two-column layout; its
    // content is not read here.
    if (has_card && file_exists(platform::fs::join(context.settings().program_directory(), "chitform.new"))) {
        two_column_slip(context, out, texts, tenders, current, auth.french && current, copy_flag);
    } else if (has_card) {
        const bool all_details = AuthTypeShowsAllDetails(context);
        const bool refund = auth.amountCents < 0;
        out.crlf();
        if (tenders.debit) out.centred(auth.french && current ? "RELEVE D'OPERATION" : "TRANSACTION RECORD");
        out.text_file("CHITADDR.PRN");
        if (tenders.cheque) {
            std::string title = texts.at(auth_text::ConversionTitle);
            // Without a title text the cheque tender's name is used, followed by " Conversion".
            // The clamp keeps the index inside the twelve names even if the setting is 0 or too
            // large.
            if (title.empty())
                title = context.Tenders.names[static_cast<std::size_t>(
                            std::clamp<std::int64_t>(StoreNumber(context, shared::StoreTagField::cheque_type),
                                                     1, kPayTypes) -
                            1)] +
                        " Conversion";
            out.centred(title);
            out.crlf();
        }
        out.date_line();
        if (tenders.cheque) {
            std::string value, number;
            // The result is not tested: on failure both strings are empty and the label prints
            // without a value. With a cheque number, " #000123" follows the masked account.
            if (!auth.chequeLine.empty()) {
                ParseChequeLine(auth.chequeLine, value, true, number);
                if (!number.empty()) value += " #" + number;
            } else {
                value = MaskCardNumber(auth.cardNumber, copy_flag, 3);
            }
            out.label(register_account_label(context), value);
        } else {
            out.label(texts.at(auth_text::CardTypeLabel), card_name_printed(tenders.cardTenderName));
            out.label(texts.at(tenders.debit ? auth_text::DebitCardLabel : auth_text::CardLabel),
                      MaskCardNumber(auth.cardNumber, copy_flag, tenders.debit ? 1 : 0));
            // When the details are not from this sale, the label still prints but its value stays
            // empty.
            if (!tenders.debit && !AuthTypeHidesExpiry(context))
                out.label(texts.at(auth_text::ExpiryLabel),
                          current || all_details ? MaskExpiry(context, auth.expiry, copy_flag, false)
                                                 : std::string());
        }
        // Details from another sale must not appear on this slip. The other branch therefore takes
        // refund or purchase from the sign of the sale's own tender, and prints an amount for a
        // cheque only.
        if (current || all_details) {
            if (!tenders.debit && !AuthTypeHidesExpiry(context))
                out.label(
                    texts.at(auth_text::AccountTypeLabel),
                    texts.at(auth.accountTextFlag ? auth_text::AccountTextFlagged : auth_text::AccountText));
            if (tenders.debit)
                out.label(texts.at(auth_text::AccountLabel), account_type_text(texts, auth.accountType));
            out.label(texts.at(auth_text::TransactionTypeLabel),
                      texts.at(transaction_text(refund, auth.accountType)));
            if (auth.amountCents != 0)
                out.amount(texts.at(refund ? auth_text::RefundAmountLabel : auth_text::PurchaseAmountLabel),
                           std::abs(auth.amountCents) / 100.0);
        } else {
            out.label(texts.at(auth_text::TransactionTypeLabel),
                      texts.at(tenders.headerAmount < 0 ? auth_text::RefundText : auth_text::PurchaseText));
            if (tenders.cheque) out.amount(texts.at(auth_text::PurchaseAmountLabel), tenders.chequeAmount);
        }
        if (!auth.licenceNumber.empty()) {
            std::string value = auth.licenceProvince.empty() ? std::string() : auth.licenceProvince + "-";
            out.label(texts.at(auth_text::LicenceLabel),
                      value + MaskCardNumber(auth.licenceNumber, copy_flag, 2));
        }
        // A single blank counts as no approval, so the label does not stand there without a value.
        if (!auth.approvalText.empty() && auth.approvalText != " ")
            out.label(texts.at(auth_text::ApprovalLabel), auth.approvalText);
        if (tenders.debit && current && response_blank_wanted(auth.responseCode)) {
            // Prints the approval label with a blank value. The flag delays the extra feeds until
            // after the disclaimer and the signature.
            out.label(texts.at(auth_text::ApprovalLabel), " ");
            feeds_pending = true;
        }
        if (current || all_details) {
            if (!auth.reference.empty()) out.label(texts.at(auth_text::ReferenceLabel), auth.reference);
            if (!auth.sequence.empty()) {
                // Works on a copy, so the stored sequence stays whole for later copies. pop_back
                // needs a non-empty string, which the test above ensures: "0012345" prints as
                // "001234".
                std::string sequence = auth.sequence;
                if (TerminalNumber(context, F::suppress_last_char_sequence_num) != 0) sequence.pop_back();
                out.label(texts.at(auth_text::SequenceLabel), sequence);
            }
            for (int i = 0; i < 4; ++i)
                if (!auth.hostFields[static_cast<std::size_t>(i)].empty())
                    out.label(texts.at(auth_text::HostField[i]),
                              auth.hostFields[static_cast<std::size_t>(i)]);
            if (!auth.hostMessage.empty()) {
                out.crlf();
                out.centred(auth.hostMessage);
            }
        }
        out.clerk_lines();
    }
    if (page && has_card && page_check) out.set_lines(page_check(out.lines()));
    // An on-account tender gets this part even without a card number. Debit and cheque sales get
    // it only when they also have an on-account amount.
    if ((has_card && !tenders.debit && !tenders.cheque) || tenders.onAccount) {
        out.crlf();
        const int width = page ? 80 : 40;
        out.add_lines(auth.amountCents < 0 ? PrintRefundDisclaimer(context, texts, width)
                                           : PrintPurchaseDisclaimer(context, texts, width));
        // The first copy and the later copies have separate settings for the signature line. The
        // second condition also needs noDetailsOnCopies.
        if ((copy == copy_kind::First && TerminalNumber(context, F::print_signature_line) != 0) ||
            (context.CardSlip.noDetailsOnCopies && TerminalNumber(context, F::auto_copies_signature) != 0)) {
            out.crlf();
            // A pending pre-authorization drops only the signature line; the feeds around it stay,
            // so the spacing does not change.
            if (!MercuryPreAuthPending(context)) out.signature(texts.at(auth_text::SignatureLabel));
            out.crlf();
        }
    }
    // The file is optional. Testing for it first also avoids a stray blank line when it does not
    // exist.
    if (tenders.cheque && has_card && file_exists(context.settings().data_path("CHECK.PRN"))) {
        out.crlf();
        out.text_file("CHECK.PRN");
    }
    // These feeds must come last, after all the text of the slip.
    if (feeds_pending) out.crlf(static_cast<int>(TerminalNumber(context, F::si_line_feeds)));
    return out.lines();
}

// ---- The dispatch ----

int PrintCardSlip(RegisterContext& context, bool page, int lines, bool no_banner, int copy,
                  const PageCheck& page_check) {
    try {
        // Only these sale types can have a card slip; any other returns 0.
        switch (header_integer(context, "type")) {
        case 0:
        case 1:
        case 6:
        case 10:
        case 13:
        case 23:
        case 26:
        case 27:
            break;
        default:
            return 0;
        }
        // cardTender is 0 when no pay type with a network option has an amount, and there is then
        // no slip to print.
        if (slip_tenders(context).cardTender == 0) return 0;
        const bool merchant = copy != copy_kind::First;
        // The terminal slips are asked before suppress_chit is read, so that setting turns off
        // only the slip built by PrintCardChit. When it does, the caller's line count comes back
        // unchanged.
        if (context.MonerisSlip != nullptr && context.MonerisSlip->PrintsSlip())
            return print_moneris_slip(context, lines, merchant);
        if (context.TeliumSlip != nullptr && context.TeliumSlip->PrintsSlip())
            return print_telium_slip(context, page, lines, merchant, page_check);
        if (TerminalNumber(context, shared::TermTagField::suppress_chit) != 0) return lines;
        return PrintCardChit(context, page, lines, copy, no_banner, page_check);
    } catch (const std::exception& error) {
        // A failed slip does not stop the receipt: the error is logged and the caller goes on with
        // the line count it passed in.
        context.LogDiagnostic(std::string("PrintCardSlip except: ") + error.what());
        return lines;
    }
}

} // namespace reg
