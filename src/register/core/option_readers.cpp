// The main form's option readers: named entry points to the rows of the option tables, the
// store-record code overrides and the options read on use.
#include "register/core/option_readers.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <span>

#include "platform/text/strings.h"
#include "register/core/diagnostic_log.h"
#include "register/core/register_context.h"
#include "register/core/register_options.h"
#include "register/data/settings_files.h"

namespace reg {

namespace {

// Moves settings from the register's option file into the context, or straight back to the caller.
// The table-driven readers go through read_rows, which picks rows by section and key without
// regard to case and stores them in context.Options; some then copy the result on to the context
// or the store record, so the read must come first. The panel, e-mail and Givex readers let their
// option object read itself. The on-use readers build a new reader for each call and store nothing
// in the context.
bool same_name(std::string_view a, std::string_view b) { return platform::lower_text(a) == platform::lower_text(b); }

// Reads the table rows of this section whose key is one of keys, with one reader. A bad whole
// number goes to the diagnostic log once its switch is on.
void read_rows(RegisterContext& context, std::string_view section, std::initializer_list<std::string_view> keys) {
    const RegisterOptionReader reader(context.data());
    const BadOptionReport report = [&context](std::string line) { LogDiagnosticDeferred(context, std::move(line)); };
    // Both tables are searched to the end, construction rows first. If a setting has a row in
    // each, both are read and the creation row is read last. A key without a row in either table
    // is passed over silently.
    for (const std::span<const OptionRow> rows : {construction_option_rows(), creation_option_rows()}) {
        for (const OptionRow& row : rows) {
            if (!same_name(row.section, section)) continue;
            if (std::none_of(keys.begin(), keys.end(), [&](std::string_view key) { return same_name(row.key, key); }))
                continue;
            read_option_row(reader, row, context.Options, context.Client, report);
        }
    }
}

// Replaces one product code of the loaded store record (zero-terminated inside its bytes).
void put_store_code(RegisterContext& context, std::size_t offset, std::size_t bytes, std::string_view code) {
    // With no store record loaded there is nothing to patch, and the option just read stays in
    // context.Options. The offset and size are not checked against the record, so the caller must
    // pass a field that lies inside it.
    if (!context.StoreSettings) return;
    std::uint8_t* field = context.StoreSettings + offset;
    // The whole field is zeroed first, so a shorter code leaves no tail of the old one: "12" over
    // "98765" reads "12", not "12765".
    std::fill_n(field, bytes, std::uint8_t{0});
    // One byte is held back for the closing zero, so a longer code is cut: a field of 14 bytes
    // keeps 13 characters. The field size must be at least 1, because 0 - 1 would wrap to a huge
    // length.
    std::memcpy(field, code.data(), std::min(code.size(), bytes - 1));
}

constexpr const char* kItcSection = "vivevuvazi";
// Must stay lower case: ListItcTenders compares it with the lower-cased start of each key.
constexpr std::string_view kItcKeyPrefix = "tender";

} // namespace

void ReadOptionRows(RegisterContext& context, std::string_view section,
                    std::initializer_list<std::string_view> keys) {
    read_rows(context, section, keys);
}

void ReadReceiptPrinterOptions(RegisterContext& context) { read_rows(context, "receipt_printer", {"casual_init"}); }
void ReadRemotePrinterOptions(RegisterContext& context) { read_rows(context, "remote_printer", {"directive"}); }
void ReadAllowPinpadAbort(RegisterContext& context) { read_rows(context, "pinpad", {"AllowPinpadAbort"}); }
void ReadRemotePrinterMemo(RegisterContext& context) { read_rows(context, "remote_printer", {"memo"}); }
void ReadRemotePrinterColor(RegisterContext& context) { read_rows(context, "remote_printer", {"color"}); }

// The answer comes from the field that read_rows has just refreshed, so asking also updates
// context.Options.
bool OnAccountSecondaryPrinter(RegisterContext& context) {
    read_rows(context, "ON_ACCOUNT", {"SECONDARY_PRINTER"});
    return context.Options.OnAccountSecondaryPrinter;
}

void ReadDeleteOnHold(RegisterContext& context) {
    read_rows(context, "ON_HOLD", {"DELETE_ON_HOLD"});
    // The switch is sticky: once DeleteHeldOnStart is true, a later read of "no" leaves it true.
    // Writing the result back keeps both fields equal, so with true from the start and "no" in the
    // file both end up true.
    context.DeleteHeldOnStart = context.DeleteHeldOnStart || context.Options.DeleteOnHold;
    context.Options.DeleteOnHold = context.DeleteHeldOnStart;
}

void ReadSupportPromos(RegisterContext& context) {
    read_rows(context, "PROMOS", {"SUPPORT_PROMOS"});
    // A plain overwrite, unlike the sticky switch in ReadDeleteOnHold: each read replaces the
    // earlier value.
    context.SupportPromos = context.Options.SupportPromos;
}

void ReadSupportLottery(RegisterContext& context) { read_rows(context, "LOTTERY", {"SUPPORT_LOTTERY"}); }

void ReadCashbackProductCode(RegisterContext& context) {
    read_rows(context, "CASHBACK_HANDLING", {"CODE"});
    put_store_code(context, kCashbackCodeOffset, kCashbackCodeBytes, context.Options.CashbackProductCode);
}

void ReadSurchargeProductCode(RegisterContext& context) {
    read_rows(context, "SURCHARGE_HANDLING", {"CODE"});
    put_store_code(context, kSurchargeCodeOffset, kSurchargeCodeBytes, context.Options.SurchargeProductCode);
}

void ReadPanelReceiptOptions(RegisterContext& context) {
    // The widths are converted inside the object by atoi, not by read_option_row, so no
    // BadOptionReport is handed over for them.
    context.Options.PanelReceipt.Read(RegisterOptionReader(context.data()));
}
void ReadEmailOptions(RegisterContext& context) { context.Options.Email.Read(RegisterOptionReader(context.data())); }
void ReadGivexOptions(RegisterContext& context) { context.Options.Givex.Read(RegisterOptionReader(context.data())); }

void ReadPaidOutOptions(RegisterContext& context) {
    read_rows(context, "PAID_OUT",
              {"PAID_OUT_1_CASH_CALCULATOR", "PAID_OUT_2_CASH_CALCULATOR", "PAID_OUT_3_CASH_CALCULATOR",
               "PAID_OUT_4_CASH_CALCULATOR", "PAID_OUT_5_CASH_CALCULATOR", "CASH_CALCULATOR_ON_RECEIPT"});
}

void ReadPrintDirect(RegisterContext& context) { read_rows(context, "RECEIPT_PRINTER", {"PRINT_DIRECT"}); }
void ReadAuthAbortButton(RegisterContext& context) { read_rows(context, "PANEL_AUTHORIZATION", {"ABORT_BUTTON"}); }

void ReadFlexibleChitPrinting(RegisterContext& context) {
    read_rows(context, "RECEIPT_PRINTER", {"FLEXIBLE_FINANCIAL_CHIT_PRINTING"});
}

void ReadExtraLinefeeds(RegisterContext& context) {
    read_rows(context, "RECEIPT_PRINTER", {"EXTRA_LINEFEEDS_AFTER_ITEMS"});
}

void ReadReceiptCurrency(RegisterContext& context) { read_rows(context, "RECEIPT_PRINTER", {"RECEIPT_CURRENCY"}); }
void ReadDefaultClerk(RegisterContext& context) { read_rows(context, "AUTO_CLERK_MODE", {"DEFAULT_CLERK"}); }
void ReadCashRounding(RegisterContext& context) { read_rows(context, "CASH_ROUNDING", {"NEAREST_QUARTER"}); }

void ReadLabelBatchPriceAdjust(RegisterContext& context) {
    read_rows(context, "LABEL_BATCH", {"PRICE_ADJUST"});
    context.Options.LastLabelBatch.clear();
}

void ReadMultipleEffectiveDates(RegisterContext& context) {
    read_rows(context, "REWARDS", {"MULTIPLE_EFFECTIVE_DATES"});
}

void ReadFloatInOptions(RegisterContext& context) {
    // FLOAT_IN and FLOAT_OUT share these key names; the section alone tells their rows apart.
    read_rows(context, "FLOAT_IN", {"CASH_CALCULATOR", "CASH_CALCULATOR_ON_RECEIPT"});
}

void ReadFloatOutOptions(RegisterContext& context) {
    read_rows(context, "FLOAT_OUT", {"CASH_CALCULATOR", "CASH_CALCULATOR_ON_RECEIPT"});
}

void ReadShowSubtotal(RegisterContext& context) { read_rows(context, "TENDER_SUMMARY_OPTION", {"SHOW_SUBTOTAL"}); }
void ReadShowTax1(RegisterContext& context) { read_rows(context, "TENDER_SUMMARY_OPTION", {"SHOW_TAX1"}); }
void ReadShowTax2(RegisterContext& context) { read_rows(context, "TENDER_SUMMARY_OPTION", {"SHOW_TAX2"}); }

std::string WebPortalDestination(RegisterContext& context) {
    return RegisterOptionReader(context.data()).Text("WEBPORTAL", "DESTINATION", "");
}

bool RespectZeroSpecialPrice(RegisterContext& context) {
    return RegisterOptionReader(context.data()).Bool("SPECIAL_PRICING", "RespectZero", "");
}

std::string PaidOutTenderCaption(RegisterContext& context) {
    return RegisterOptionReader(context.data()).Text("PAID_OUT", "CaptionTender", "");
}

bool ReadAdvancedEan13HandlingOption(RegisterContext& context) {
    return RegisterOptionReader(context.data()).BoolTrimmed("BARCODE_RULES", "advanced_ean13_handling", "no");
}

bool ScaleRelaxPriceCheckDigit(RegisterContext& context) {
    return RegisterOptionReader(context.data()).BoolTrimmed("scale", "RelaxPriceCheckDigit", "");
}

bool ScaleWeightBarcode(RegisterContext& context) {
    return RegisterOptionReader(context.data()).BoolTrimmed("scale", "WeightBarcode", "");
}

bool ScaleReceiptFormatStp6(RegisterContext& context) {
    return RegisterOptionReader(context.data()).Matches("scale", "receiptformat", "", "stp-6");
}

bool ScaleRegionCanada(RegisterContext& context) {
    return RegisterOptionReader(context.data()).Contains("scale", "region", "", "weightsandmeasurecanada");
}

ItcTenderList ListItcTenders(RegisterContext& context) {
    const RegisterOptionReader reader(context.data());
    ItcTenderList list;
    for (const std::string& key : reader.Keys(kItcSection)) {
        // A bare "tender" has no number and is skipped. The test also leaves at least one
        // character for the substr calls below.
        if (key.size() <= kItcKeyPrefix.size()) continue;
        if (platform::lower_text(std::string_view(key).substr(0, kItcKeyPrefix.size())) != kItcKeyPrefix) continue;
        const std::string value = reader.Text(kItcSection, key, "");
        // Both vectors grow together, so numbers[i] belongs to names[i]. For "Tender7" with the
        // value "Gift,1" they get "7" and "Gift". The number stays text, so "tender07" is listed
        // as "07".
        list.numbers.push_back(key.substr(kItcKeyPrefix.size()));
        // Without a comma find gives npos, and substr then takes the whole value.
        list.names.push_back(value.substr(0, value.find(',')));
    }
    return list;
}

std::string ItcTenderFlag(RegisterContext& context, std::string_view number) {
    const std::string value =
        RegisterOptionReader(context.data()).Text(kItcSection, std::string(kItcKeyPrefix) + std::string(number), "");
    const std::size_t comma = value.find(',');
    // A missing comma needs its own case: npos + 1 wraps to 0, and substr would return the whole
    // value as the flag. Later commas stay in the flag, so "Gift,1,2" gives "1,2".
    return comma == std::string::npos ? std::string() : value.substr(comma + 1);
}

std::string IsItcTender(RegisterContext& context, int pay_type) {
    // The key is built without leading zeros: pay type 7 looks up "tender7" and not "tender07".
    const std::string value = RegisterOptionReader(context.data())
                                  .Text(kItcSection, std::string(kItcKeyPrefix) + std::to_string(pay_type), "");
    return value.substr(0, value.find(','));
}

} // namespace reg
