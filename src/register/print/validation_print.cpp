// The validation print.
#include "register/print/validation_print.h"

#include <algorithm>
#include <string>

#include "platform/text/cp1252.h"
#include "platform/text/format.h"
#include "register/core/register_context.h"
#include "register/core/setting_numbers.h"
#include "register/core/text_routines_core.h"
#include "register/data/dates.h"
#include "register/data/messages.h"
#include "register/data/settings_files.h"
#include "register/print/printer_output.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

using shared::StoreTagField;

// Turns the open transaction, the tender work area and the store's settings into lines on the
// validation station. PrintValidation reads the terminal's method, puts the station codes and
// prompts round the print and calls the blocks of ValidationPrinter in a fixed order. That object
// takes slot, margin and blank-line rule once, at construction. Each block that prints ends its
// own last line, so any of them can be left out without disturbing the next.
constexpr int kMessageCount = 3;

std::string store_text(RegisterContext& context, StoreTagField field, int index = 0) {
    RegisterSettings& settings = context.settings();
    return settings.text(settings.store_block(), shared::storetag_field(field), index);
}

// The register's texts are UTF-8; the printer takes cp1252.
std::string printable(std::string_view utf8) {
    return platform::utf8_to_cp1252(utf8);
}

class ValidationPrinter {
public:
    // The margin setting is narrowed to a signed 16-bit number before it is bounded: 65535 becomes
    // -1 and then 0, and 50 becomes 40. The bound also keeps the width kPaperColumns - margin_ in
    // messages() from falling below zero, which printf would take as left alignment.
    explicit ValidationPrinter(RegisterContext& context)
        : context_(context), slot_(context.CurrentPrinterSlot),
          margin_(static_cast<int>(std::clamp<std::int64_t>(
              static_cast<std::int16_t>(StoreNumber(context, StoreTagField::validation_margin)), 0,
              kPaperColumns))),
          suppressBlanks_(StoreNumber(context, StoreTagField::suppress_blanks_on_validation) != 0) {}

    void code(int code) { reg_printer_control(context_, slot_, code); }
    void end_line() { code(print_code::CrLf); }
    void blank_line() {
        if (!suppressBlanks_) end_line();
    }
    void text(std::string_view text) { print_text(context_, text); }
    void margin() { print_spaces(context_, margin_); }
    // margin, "label: value", CR/LF
    void labelled_line(int label, std::string_view value) {
        margin();
        text(context_.LanguageTexts.TextAt(static_cast<std::size_t>(label)) + ": " + std::string(value));
        end_line();
    }
    void prompt(int text_position) {
        // Language texts are held in cp1252, as the printer wants them, so only the way to the
        // screen needs a conversion to UTF-8.
        show_message(
            context_.data(), 1,
            platform::cp1252_to_utf8(context_.LanguageTexts.TextAt(static_cast<std::size_t>(text_position))));
    }

    void transaction_block() {
        const shared::TransactionBuffer* sale = context_.Transaction.get();
        std::string date;
        std::string time;
        std::string number;
        int terminal = 0;
        // Without an open transaction the line is still printed, with blank date, time and number
        // and terminal 0.
        if (sale != nullptr) {
            const shared::ConstSaleFields header = sale->header();
            format_date(context_.data(), date,
                        daynum_to_packed(static_cast<std::int32_t>(header.integer("date"))), 7);
            const std::size_t at = header.field("time").offset;
            const auto bytes = header.bytes();
            // The hour is the second byte of the field, the minute the first and the second the
            // fourth: bytes 30, 14, 0, 5 print as 14:30:05.
            time = platform::format_c("%02d:%02d:%02d", bytes[at + 1], bytes[at], bytes[at + 3]);
            number = printable(header.text("posnum"));
            terminal = static_cast<int>(header.integer("terminal"));
        }
        // Date and time are padded and cut to 11 and 8 characters, so for a given margin the
        // number starts in the same column; number and terminal are not cut.
        text(platform::format_c("%*s%-11.11s %-8.8s #%-6s %i", margin_, "", date.c_str(), time.c_str(),
                                number.c_str(), terminal));
        end_line();
        const LanguageBlock& texts = context_.LanguageTexts;
        // Names are converted before the cut at ten, so the limit counts cp1252 characters and
        // cannot split a UTF-8 sequence.
        text(platform::format_c(
            "%*s%.8s: %.10s  %.8s: %.10s", margin_, "", texts.TextAt(validation_text::ClerkLabel).c_str(),
            printable(context_.ClerkName).c_str(), texts.TextAt(validation_text::CashierLabel).c_str(),
            printable(context_.CashierName).c_str()));
        end_line();
        blank_line();
    }

    void identity_block() {
        const TenderWorkArea& tender = context_.Sale.tender;
        bool printed = false;
        if (!tender.cardNumber.empty()) {
            labelled_line(validation_text::CardNumberLabel, printable(MaskCardText(tender.cardNumber)));
            // The expiry depends on the card number: without one it is not printed.
            if (!tender.expiry.empty()) labelled_line(validation_text::ExpiryLabel, printable(tender.expiry));
            printed = true;
        }
        if (!tender.licence.empty()) {
            labelled_line(validation_text::LicenceLabel, printable(MaskCardText(tender.licence)));
            printed = true;
        }
        if (!tender.birthDate.empty()) {
            labelled_line(validation_text::BirthDateLabel, printable(tender.birthDate));
            printed = true;
        }
        // An empty block must not leave a gap, so the blank line follows only when something was
        // printed.
        if (printed) blank_line();
    }

    void amounts() {
        // Both amounts share one line: this flag tells the cheque part whether the margin is
        // already there, and the end whether a line has to be closed.
        bool printed = false;
        if (StoreNumber(context_, StoreTagField::validation_print_trans_amount) != 0) {
            const double total = context_.Transaction ? context_.Transaction->header().real("total") : 0.0;
            text(platform::format_c("%*s%s: %.2f  ", margin_, "",
                                    context_.LanguageTexts.TextAt(validation_text::AmountLabel).c_str(),
                                    total));
            printed = true;
        }
        const auto cheque = StoreNumber(context_, StoreTagField::cheque_type);
        if (StoreNumber(context_, StoreTagField::validation_print_cheque_amount) != 0 && cheque >= 1 &&
            cheque <= kMaxTenders) {
            // Tender types count from 1 and the arrays from 0, so type 2 reads entry 1; a type of
            // 0 or above kMaxTenders prints no cheque amount.
            const auto index = static_cast<std::size_t>(cheque - 1);
            const double total = context_.Sale.totals.tendered[index];
            if (total != 0) {
                if (!printed) margin();
                text(platform::format_c("%s: %.2f", context_.Tenders.names[index].c_str(), total));
                printed = true;
            }
        }
        if (printed) {
            end_line();
            blank_line();
        }
    }

    void messages() {
        for (int k = 0; k < kMessageCount; ++k) {
            const std::string message = printable(store_text(context_, StoreTagField::validation_message, k));
            if (message.empty()) continue;
            // The second width right-aligns: with margin 4 a ten-character message gets 26 more
            // blanks and ends in column 40. A width pads but does not cut a longer message.
            text(platform::format_c("%*s%*s", margin_, "", kPaperColumns - margin_, message.c_str()));
            end_line();
        }
    }

private:
    RegisterContext& context_;
    int slot_;
    int margin_;
    bool suppressBlanks_;
};

} // namespace

int PrintValidation(RegisterContext& context) {
    RegisterSettings& settings = context.settings();
    const auto method = settings.number(settings.terminal_block(),
                                        shared::termtag_field(shared::TermTagField::validation_method));
    ValidationPrinter out(context);

    if (method >= 0 && method <= 2) out.code(print_code::ValidateOpen);
    out.prompt(validation_text::InsertPrompt);
    if (method == 0) out.code(print_code::ValidateClose);
    reg_printer_control_repeat(context, context.CurrentPrinterSlot, print_code::CrLf,
                               static_cast<int>(StoreNumber(context, StoreTagField::validation_line_feeds)));
    if (StoreNumber(context, StoreTagField::validation_print_header) != 0) out.transaction_block();
    if (StoreNumber(context, StoreTagField::validation_print_cardnum_license_birthdate) != 0)
        out.identity_block();
    // Called without a condition, since it tests the settings of its two amounts itself.
    out.amounts();
    out.messages();
    if (method == 0) out.code(print_code::ValidateOpen);
    if (method == 0 || method == 1) {
        out.prompt(validation_text::RemovalPrompt);
        out.code(print_code::ValidateClose);
    }
    return 0;
}

} // namespace reg
