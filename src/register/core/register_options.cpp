// The register's local options: the reader, the value rules, the client edition and the
// option tables.
#include "register/core/register_options.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

#include "platform/fs/paths.h"
#include "platform/ini/ini_file.h"
#include "platform/text/strings.h"
#include "register/data/data_context.h"

namespace reg {

namespace {

std::string working_file(const RegisterDataContext& context, std::string_view name) {
    if (context.working_directory().empty()) return ".\\" + std::string(name);
    return context.local_file(name);
}

} // namespace

RegisterOptionReader::RegisterOptionReader(const RegisterDataContext& context, std::string_view file_name)
    : path_(working_file(context, file_name)) {}

std::string RegisterOptionReader::Text(std::string_view section, std::string_view key, std::string_view def) const {
    // One short-lived reader per option: the file is read afresh each time.
    const platform::IniFile ini(path_);
    return ini.ReadString(section, key, def);
}

bool RegisterOptionReader::Bool(std::string_view section, std::string_view key, std::string_view def) const {
    return option_bool(Text(section, key, def));
}

bool RegisterOptionReader::YesOnlyTrimmed(std::string_view section, std::string_view key,
                                          std::string_view def) const {
    return option_yes_only_trimmed(Text(section, key, def));
}

bool RegisterOptionReader::BoolTrimmed(std::string_view section, std::string_view key,
                                       std::string_view def) const {
    return option_bool(platform::trim(Text(section, key, def)));
}

bool RegisterOptionReader::Contains(std::string_view section, std::string_view key, std::string_view def,
                                    std::string_view part) const {
    return platform::lower_text(Text(section, key, def)).find(part) != std::string::npos;
}

std::vector<std::string> RegisterOptionReader::Keys(std::string_view section) const {
    const platform::IniFile ini(path_);
    return ini.ReadSection(section);
}

bool RegisterOptionReader::HasSection(std::string_view section) const {
    const platform::IniFile ini(path_);
    return ini.SectionExists(section);
}

std::vector<std::string> RegisterOptionReader::SectionLines(std::string_view section) const {
    const platform::IniFile ini(path_);
    return ini.ReadSectionValues(section);
}

bool RegisterOptionReader::Matches(std::string_view section, std::string_view key, std::string_view def,
                                   std::string_view literal) const {
    return platform::lower_text(Text(section, key, def)) == literal;
}

std::int32_t RegisterOptionReader::WholeNumber(std::string_view section, std::string_view key,
                                               std::string_view def) const {
    const std::string value = Text(section, key, def);
    std::int32_t number = 0;
    if (!parse_whole_number(value, number))
        throw OptionConversionError("'" + value + "' is not a valid integer value ([" + std::string(section) +
                                    "] " + std::string(key) + ")");
    return number;
}

std::int32_t RegisterOptionReader::LenientNumber(std::string_view section, std::string_view key,
                                                 std::string_view def, std::int32_t fallback) const {
    std::int32_t number = 0;
    return parse_whole_number(Text(section, key, def), number) ? number : fallback;
}

bool option_bool(std::string_view value) {
    const std::string lower = platform::lower_text(value);
    return lower == "yes" || lower == "true";
}

bool option_yes_only_trimmed(std::string_view value) {
    return platform::lower_text(platform::trim(value)) == "yes";
}

bool parse_whole_number(std::string_view text, std::int32_t& out) {
    if (text.empty()) return false;
    std::size_t start = 0;
    bool negative = false;
    if (text[0] == '+' || text[0] == '-') {
        negative = text[0] == '-';
        start = 1;
    }
    if (start == text.size()) return false;
    std::int64_t value = 0;
    for (std::size_t i = start; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        value = value * 10 + (text[i] - '0');
        if (value > 2147483648LL) return false;
    }
    if (negative) value = -value;
    if (value > 2147483647LL) return false;
    out = static_cast<std::int32_t>(value);
    return true;
}

bool ClientEdition::contains(std::string_view value) const {
    return platform::lower_text(name_).find(value) != std::string::npos;
}

bool ClientEdition::equals(std::string_view value) const { return platform::lower_text(name_) == value; }

ClientEdition ReadClientName(const RegisterOptionReader& reader) {
    return ClientEdition(reader.Text("CLIENT", "NAME", ""));
}

namespace {

using K = OptionKind;
using O = RegisterOptions;

// Options of the main form's construction, in reading order. The proceed-to-counter layout
// (another file) is read between "memo" and "color".
const std::array kConstructionRows = {
    OptionRow{"receipt_printer", "casual_init", "no", K::Object,
              OptionObjectReader([](const RegisterOptionReader& r, O& o) { o.ReceiptPrinter.Read(r); })},
    OptionRow{"remote_printer", "directive", "", K::Object,
              OptionObjectReader([](const RegisterOptionReader& r, O& o) { o.RemotePrinter.Read(r); })},
    OptionRow{"remote_printer", "BarcodeFontName", "", K::Text, &O::RemotePrinterBarcodeFontName},
    OptionRow{"remote_printer", "BarcodeFontSize", "", K::LenientNumber, &O::RemotePrinterBarcodeFontSize, 18},
    OptionRow{"CLIENT", "NAME", "", K::ClientName, &O::ClientName},
    OptionRow{"pinpad", "AllowPinpadAbort", "yes", K::Bool, &O::AllowPinpadAbort},
    OptionRow{"remote_printer", "memo", "no", K::BoolSetsOnly, &O::RemotePrinterMemo},
    OptionRow{"remote_printer", "color", "no", K::BoolSetsOnly, &O::RemotePrinterColor},
    OptionRow{"ON_ACCOUNT", "SECONDARY_PRINTER", "yes", K::YesOnlyTrimmed, &O::OnAccountSecondaryPrinter},
    OptionRow{"CUSTOMER_SEARCH", "auto", "PREVIOUS", K::Text, &O::CustomerSearchMode},
    OptionRow{"TABLE_SERVICE", "ENABLE", "", K::TableService, &O::TableServiceEnabled},
    OptionRow{"Special_Order", "CaptionPickupDate", "Pickup Date", K::Text, &O::SpecialOrderCaptionPickupDate},
    OptionRow{"Special_Order", "CaptionPickupTime", "Pickup Time", K::Text, &O::SpecialOrderCaptionPickupTime},
    OptionRow{"Special_Order", "PickupDatePrompt", "yes", K::Bool, &O::SpecialOrderPickupDatePrompt},
    OptionRow{"Bookings", "ENABLE", "NO", K::Bool, &O::BookingsEnabled},
    OptionRow{"Bookings", "CaptionPickupDate", "Pickup Date", K::Text, &O::BookingsCaptionPickupDate},
    OptionRow{"Bookings", "CaptionPickupTime", "Pickup Time", K::Text, &O::BookingsCaptionPickupTime},
    OptionRow{"Bookings", "PickupDatePrompt", "yes", K::Bool, &O::BookingsPickupDatePrompt},
    OptionRow{"Diagnostic", "PartSync", "NO", K::Bool, &O::PartSyncDiagnostic},
    OptionRow{"Invoice", "AddressLayout", "", K::Text, &O::InvoiceAddressLayout},
    OptionRow{"ON_HOLD", "DELETE_ON_HOLD", "NO", K::Bool, &O::DeleteOnHold},
    OptionRow{"PROMOS", "SUPPORT_PROMOS", "NO", K::Bool, &O::SupportPromos},
    OptionRow{"CASHBACK_HANDLING", "CODE", "", K::Text, &O::CashbackProductCode},
    OptionRow{"SURCHARGE_HANDLING", "CODE", "", K::Text, &O::SurchargeProductCode},
    OptionRow{"LOTTERY", "SUPPORT_LOTTERY", "NO", K::Bool, &O::SupportLottery},
};
// Index of the row after which the proceed-to-counter layout is read ("memo").
constexpr std::size_t kProceedToCounterAfter = 6;

// Options of the creation event, in reading order.
const std::array kCreationRows = {
    // The option objects read their whole section (the key names the first one).
    OptionRow{"PANEL_RECEIPT", "SHOW_DATE", "YES", K::Object,
              OptionObjectReader([](const RegisterOptionReader& r, O& o) { o.PanelReceipt.Read(r); })},
    OptionRow{"EMAIL", "SupportSendReceiptByEmail", "NO", K::Object,
              OptionObjectReader([](const RegisterOptionReader& r, O& o) { o.Email.Read(r); })},
    OptionRow{"GIVEX", "GIVEX_HOST_ADDRESS", "", K::Object,
              OptionObjectReader([](const RegisterOptionReader& r, O& o) { o.Givex.Read(r); })},
    OptionRow{"PAID_OUT", "PAID_OUT_1_CASH_CALCULATOR", "NO", K::Bool, &O::PaidOutCashCalculator, 0, "", 0},
    OptionRow{"PAID_OUT", "PAID_OUT_2_CASH_CALCULATOR", "NO", K::Bool, &O::PaidOutCashCalculator, 0, "", 1},
    OptionRow{"PAID_OUT", "PAID_OUT_3_CASH_CALCULATOR", "NO", K::Bool, &O::PaidOutCashCalculator, 0, "", 2},
    OptionRow{"PAID_OUT", "PAID_OUT_4_CASH_CALCULATOR", "NO", K::Bool, &O::PaidOutCashCalculator, 0, "", 3},
    OptionRow{"PAID_OUT", "PAID_OUT_5_CASH_CALCULATOR", "NO", K::Bool, &O::PaidOutCashCalculator, 0, "", 4},
    OptionRow{"PAID_OUT", "CASH_CALCULATOR_ON_RECEIPT", "NO", K::Bool, &O::PaidOutCalculatorOnReceipt},
    OptionRow{"RECEIPT_PRINTER", "PRINT_DIRECT", "NO", K::Bool, &O::PrintDirect},
    OptionRow{"TERMINAL_SUMMARY_REPORT", "PRODUCT_SALES_ALTERNATE_FORMAT", "NO", K::Bool,
              &O::ProductSalesAlternateFormat},
    OptionRow{"TERMINAL_SUMMARY_REPORT", "PRODUCT_SALES_SHOW_PRODUCT_CODE", "NO", K::Bool,
              &O::ProductSalesShowProductCode},
    OptionRow{"PANEL_AUTHORIZATION", "ABORT_BUTTON", "NO", K::Bool, &O::AuthAbortButton},
    OptionRow{"RECEIPT_PRINTER", "FLEXIBLE_FINANCIAL_CHIT_PRINTING", "NO", K::Bool,
              &O::FlexibleFinancialChitPrinting},
    OptionRow{"RECEIPT_PRINTER", "EXTRA_LINEFEEDS_AFTER_ITEMS", "0", K::WholeNumber, &O::ExtraLinefeedsAfterItems},
    OptionRow{"RECEIPT_PRINTER", "RECEIPT_CURRENCY", "", K::Text2, &O::ReceiptCurrency},
    OptionRow{"LOTTERY", "SUPPORT_LOTTERY", "NO", K::Bool, &O::SupportLottery},
    OptionRow{"AUTO_CLERK_MODE", "DEFAULT_CLERK", "0", K::WholeNumber, &O::DefaultClerk},
    OptionRow{"CASH_ROUNDING", "NEAREST_QUARTER", "NO", K::Bool, &O::CashRoundNearestQuarter},
    OptionRow{"LABEL_BATCH", "PRICE_ADJUST", "NO", K::Bool, &O::LabelBatchPriceAdjust},
    OptionRow{"REWARDS", "MULTIPLE_EFFECTIVE_DATES", "NO", K::Bool, &O::RewardsMultipleEffectiveDates},
    OptionRow{"FLOAT_IN", "CASH_CALCULATOR", "YES", K::Bool, &O::FloatInCashCalculator},
    OptionRow{"FLOAT_IN", "CASH_CALCULATOR_ON_RECEIPT", "NO", K::Bool, &O::FloatInCalculatorOnReceipt},
    OptionRow{"FLOAT_OUT", "CASH_CALCULATOR", "NO", K::Bool, &O::FloatOutCashCalculator},
    OptionRow{"FLOAT_OUT", "CASH_CALCULATOR_ON_RECEIPT", "NO", K::Bool, &O::FloatOutCalculatorOnReceipt},
    OptionRow{"TENDER_SUMMARY_OPTION", "SHOW_SUBTOTAL", "YES", K::Bool, &O::ShowSubtotal},
    OptionRow{"TENDER_SUMMARY_OPTION", "SHOW_TAX1", "YES", K::Bool, &O::ShowTax1},
    OptionRow{"TENDER_SUMMARY_OPTION", "SHOW_TAX2", "YES", K::Bool, &O::ShowTax2},
    OptionRow{"TERMINAL_SUMMARY_REPORT", "USE_LANGUAGE_FILE", "NO", K::Bool, &O::SummaryUseLanguageFile},
    OptionRow{"PCI_COMPLIANCE", "ENABLED", "NO", K::Bool, &O::PciCompliance},
    OptionRow{"Diagnostic", "LogFile", "NO", K::Bool, &O::DiagnosticLog},
    OptionRow{"SPECIAL_ORDER_MODE", "MODE", "CODE", K::Match, &O::SpecialOrderByName, 0, "name"},
};

// The first n characters of UTF-8 text (the file's cp1252 characters, "€" among them, are
// one character each there, several bytes here).
std::string first_characters(const std::string& text, std::size_t n) {
    std::size_t end = 0;
    for (std::size_t count = 0; end < text.size() && count < n; ++count) {
        ++end;
        while (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
    }
    return text.substr(0, end);
}

bool row_flag(const RegisterOptionReader& reader, const OptionRow& row, const ClientEdition& edition) {
    switch (row.kind) {
    case K::YesOnlyTrimmed: return reader.YesOnlyTrimmed(row.section, row.key, row.def);
    case K::Match: return reader.Matches(row.section, row.key, row.def, row.literal);
    case K::TableService: {
        const std::string value = platform::lower_text(reader.Text(row.section, row.key, row.def));
        return value.empty() ? edition.IsClientQuillan() : option_bool(value);
    }
    default: return reader.Bool(row.section, row.key, row.def);
    }
}

} // namespace

std::span<const OptionRow> construction_option_rows() { return kConstructionRows; }
std::span<const OptionRow> creation_option_rows() { return kCreationRows; }

void read_option_row(const RegisterOptionReader& reader, const OptionRow& row, RegisterOptions& options,
                     ClientEdition& edition, const BadOptionReport& report) {
    if (auto* object = std::get_if<OptionObjectReader>(&row.target)) {
        (*object)(reader, options);
    } else if (auto* flag = std::get_if<bool O::*>(&row.target)) {
        const bool on = row_flag(reader, row, edition);
        if (on || row.kind != K::BoolSetsOnly) options.*(*flag) = on;
    } else if (auto* flags = std::get_if<bool (O::*)[5]>(&row.target)) {
        (options.*(*flags))[std::clamp(row.element, 0, 4)] = row_flag(reader, row, edition);
    } else if (auto* number = std::get_if<std::int32_t O::*>(&row.target)) {
        if (row.kind == K::WholeNumber) {
            // A value that is not a whole number gives 0 and a note, never an exception: the
            // options read after it must still be read.
            const std::string value = reader.Text(row.section, row.key, row.def);
            std::int32_t parsed = 0;
            if (!parse_whole_number(value, parsed)) {
                parsed = 0;
                if (report)
                    report("Option [" + std::string(row.section) + "] " + row.key + " is not a whole number: '" +
                           value + "', 0 used");
            }
            options.*(*number) = parsed;
        } else {
            options.*(*number) = reader.LenientNumber(row.section, row.key, row.def, row.fallback);
        }
    } else if (auto* text = std::get_if<std::string O::*>(&row.target)) {
        std::string value = reader.Text(row.section, row.key, row.def);
        if (row.kind == K::Text2) value = first_characters(value, 2);
        if (row.kind == K::ClientName) edition = ClientEdition(value);
        options.*(*text) = std::move(value);
    }
}

void ReadConstructionOptions(const RegisterDataContext& context, RegisterOptions& options,
                             ClientEdition& edition, std::string_view touch_file_name) {
    const RegisterOptionReader reader(context);
    for (std::size_t i = 0; i < kConstructionRows.size(); ++i) {
        read_option_row(reader, kConstructionRows[i], options, edition);
        if (i == kProceedToCounterAfter) ReadProceedToCounterLayout(context, options, touch_file_name);
    }
}

void ReadProceedToCounterLayout(const RegisterDataContext& context, RegisterOptions& options,
                                std::string_view touch_file_name) {
    options.ProceedToCounter = false;
    const RegisterOptionReader touch(context, touch_file_name);
    const std::string section = touch.Text("CROSS_REF_TABLE", "PROCEED_TO_COUNTER", "");
    if (section.empty()) return;
    options.ProceedToCounter = true;
    options.ProceedToCounterTop = touch.LenientNumber(section, "TOP", "", 0);
    options.ProceedToCounterLeft = touch.LenientNumber(section, "LEFT", "", 0);
    options.ProceedToCounterHeight = touch.LenientNumber(section, "HEIGHT", "", 0);
    options.ProceedToCounterWidth = touch.LenientNumber(section, "WIDTH", "", 0);
}

void ReadCreationOptions(const RegisterDataContext& context, RegisterOptions& options, ClientEdition& edition,
                         const BadOptionReport& report) {
    const RegisterOptionReader reader(context);
    for (const OptionRow& row : kCreationRows) {
        read_option_row(reader, row, options, edition, report);
        if (row.target == OptionTarget(&O::LabelBatchPriceAdjust)) options.LastLabelBatch.clear();
    }
}

std::int32_t ReadAppStateHandle(const RegisterDataContext& context,
                                const std::function<void(std::string_view)>& log) {
    const RegisterOptionReader reader(context, kAppStateIniName);
    try {
        return reader.WholeNumber("general", "application_handle", "0");
    } catch (const OptionConversionError& error) {
        if (log) log(std::string("Read AppHandle Except: ") + error.what());
        return 0;
    }
}

void store_product_codes(std::span<std::uint8_t> store_record, std::string_view cashback,
                         std::string_view surcharge) {
    if (store_record.size() < kSurchargeCodeOffset + kSurchargeCodeBytes) return;
    auto put = [&](std::size_t offset, std::size_t bytes, std::string_view code) {
        std::fill_n(store_record.begin() + static_cast<std::ptrdiff_t>(offset), bytes, std::uint8_t{0});
        const std::size_t n = std::min(code.size(), bytes - 1);
        std::memcpy(store_record.data() + offset, code.data(), n);
    };
    put(kCashbackCodeOffset, kCashbackCodeBytes, cashback);
    put(kSurchargeCodeOffset, kSurchargeCodeBytes, surcharge);
}

} // namespace reg
