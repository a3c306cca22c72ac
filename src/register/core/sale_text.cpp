/*
 * Turns sale values into the texts that are shown and printed, and keyed text back into amounts.
 * The functions keep no state of their own: currency text, unit texts, weight precision and
 * settings are read from the register context at each call, and nothing is written back to it.
 * Quantity and unit price reduce the unit code with the same mask and take the unit names from the
 * same list, so both halves of a line name the same unit. The date helpers move between day
 * numbers counted from 1980 and the class library's date-times.
 */
#include "register/core/sale_text.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <exception>

#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "register/core/option_readers.h"
#include "register/core/register_context.h"
#include "register/data/messages.h"
#include "register/data/rounding.h"
#include "register/data/settings_files.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace reg {

namespace {

// Day 1 (1 January 1980) as a date-time of the class library.
constexpr double kDayNumberBase = 29220.0;
// The highest day number that fits an unsigned 16-bit field.
constexpr std::int32_t kLastDayNumber = 65535;

std::string unit_text(const RegisterContext& context, int unit) {
    // The unit must be 1 to 4, which the callers' switch cases ensure; 0 would wrap to a huge
    // index.
    return context.SaleDisplayTexts.units[static_cast<std::size_t>(unit - 1)];
}

std::string formatted(const char* format, double value) {
    std::string out;
    format_string(out, format, value);
    return out;
}

std::string_view trimmed(std::string_view text) {
    // The cast is needed because isspace is undefined for negative char values, which bytes above
    // 127 can be.
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

} // namespace

SaleTexts::SaleTexts() {
    // The position is the transaction type, so the blanks must stay: "PAID OUT 1" is type 7, while
    // 2 to 5 are types 32 to 35.
    static constexpr const char* kTypes[36] = {
        "SALE",  "Refund", "LAYWY", "SPCL",  "",      "",           "ROA",        "PAID OUT 1", "FL IN",
        "FLOUT", "L PAY",  "L CMP", "L CNC", "S PAY", "S CNC",      "NoSal",      "OnHld",      "",
        "S CMP", "VOID",   "RPT",   "RPT",   "RPT",   "GIFT",       "",           "RePrint",    "RET",
        "SWAP",  "BBACK",  "",      "",      "",      "PAID OUT 2", "PAID OUT 3", "PAID OUT 4", "PAID OUT 5"};
    for (std::size_t i = 0; i < typeNames.size(); ++i)
        typeNames[i] = kTypes[i];
    statusNames[1] = "Completed";
    statusNames[2] = "Saved";
    statusNames[6] = "Cancelled";
    statusNames[7] = "Completed Order";
}

std::string format_amount(double value, int precision) {
    // Only an exact zero gives an empty text; 0.001 with two decimals still prints "0.00".
    // FormatCurrencyAmount has no such test and prints zeros.
    if (value == 0.0) return {};
    std::string out;
    format_string(out, "%.*f", precision, value);
    return out;
}

std::string FormatCurrencyAmount(const RegisterContext& context, double value, int precision) {
    std::string out;
    format_string(out, "%s%.*f", context.Options.ReceiptCurrency.substr(0, 2).c_str(), precision, value);
    return out;
}

std::string format_unit_price(double value, std::string_view prefix) {
    std::string out;
    format_string(out, "%s%.4f", std::string(prefix).c_str(), value);
    // At most two of the four decimals go, and only zeros, so cents always remain: 1.5 gives
    // "1.50", 0.125 gives "0.125" and 1.2345 stays whole.
    for (int dropped = 0; dropped < 2; ++dropped) {
        if (out.find('.') == std::string::npos || out.empty() || out.back() != '0') break;
        out.pop_back();
    }
    return out;
}

std::string posnum_to_text(std::int32_t number) {
    if (number == 0) return {};
    std::string text = std::to_string(number);
    // Cutting keeps the leading digits, so a number that is too long loses its last ones.
    if (text.size() > kPosnumTextWidth) text.resize(kPosnumTextWidth);
    return text;
}

std::string FormatQuantityPrice(RegisterContext& context, std::uint8_t unit_code, double quantity) {
    // The mask clears bits 0x10 and 0x80, so 0x01, 0x11 and 0x81 all select unit 1.
    // FormatUnitPrice must use the same mask.
    const int code = unit_code & 0x6f;
    const bool receipt_format_2 =
        context.settings().number(context.settings().terminal_block(),
                                  shared::termtag_field(shared::TermTagField::receipt_format)) == 2;
    std::string separator = receipt_format_2 ? " " : "";
    std::string out;
    switch (code) {
    case 1:
        format_string(out, "%.*f%s%s", context.Sale.weightPrecision, quantity, separator.c_str(),
                      unit_text(context, 1).c_str());
        break;
    case 2: {
        const bool stp6 = ScaleReceiptFormatStp6(context);
        // The Canadian blank applies only together with the stp6 format: 1.25 then prints as
        // "1.250 lb @", and without the region as "1.250lb @" unless receipt format 2 has already
        // set the blank.
        if (stp6 && ScaleRegionCanada(context)) separator = " ";
        format_string(out, "%.3f%s%s", quantity, separator.c_str(), unit_text(context, 2).c_str());
        if (stp6) out += " @";
        break;
    }
    case 3:
    case 4:
        // %g drops trailing zeros, so 2.0 prints as "2ea"; it keeps six significant digits.
        format_string(out, "%g%s%s", quantity, separator.c_str(), unit_text(context, code).c_str());
        break;
    default:
        out = formatted("%-g", quantity);
        break;
    }
    return out;
}

std::string FormatUnitPrice(const RegisterContext& context, std::uint8_t unit_code, double price) {
    const int code = unit_code & 0x6f;
    std::string out;
    switch (code) {
    case 1:
    case 2:
        format_string(out, "%s%s/%s", context.Options.ReceiptCurrency.substr(0, 2).c_str(),
                      format_unit_price(price).c_str(), unit_text(context, code).c_str());
        break;
    case 3:
    case 4:
        // Units 3 and 4 get neither currency nor fixed decimals: 1.5 prints as "1.5/ea", where
        // units 1 and 2 would show "1.50" behind the currency.
        format_string(out, "%g/%s", price, unit_text(context, code).c_str());
        break;
    default:
        out = formatted("%-g", price);
        break;
    }
    return out;
}

double ParseAmountText(std::string_view text) {
    // The cut comes before the trim, so leading blanks use up part of the entry width.
    text = trimmed(text.substr(0, kAmountEntryWidth));
    // from_chars does not accept a leading plus sign.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number, so "12a" and an empty entry give 0. The finite test is
    // needed because from_chars also reads "inf" and "nan".
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return 0.0;
    // Without a decimal point the entry counts as cents: "1250" becomes 12.50. With a point it is
    // taken as typed and not rounded, so "12.345" stays 12.345.
    if (text.find('.') != std::string_view::npos) return value;
    return round_cents(value / 100.0);
}

double RoundByStoreDecimals(const RegisterContext& context, double value) {
    const bool two = context.settings().number(
                         context.settings().store_block(),
                         shared::storetag_field(shared::StoreTagField::two_decimal_places_implied)) != 0;
    return round_decimals_n(value, two ? 2 : 3);
}

std::int32_t AddYearsToDayNumber(const RegisterContext& context, std::int32_t day, int years) {
    // Day 0 stands for today. Since 0 is also the failure result, passing a failed result back in
    // would count from today.
    const double date = day == 0 ? platform::date_of(context.clock().now()) : day + kDayNumberBase;
    platform::DateParts parts;
    try {
        parts = platform::decode_date(date);
    } catch (const std::exception&) {
        return 0;
    }
    const int year = parts.year + years;
    int dom = parts.day;
    // 29 February moves to the 28th when the target year is no leap year; otherwise the encoding
    // below would fail and give 0.
    if (parts.month == 2 && dom == 29 && !platform::is_leap_year(year)) dom = 28;
    platform::TDateTime moved = 0.0;
    if (!platform::try_encode_date(year, parts.month, dom, moved)) return 0;
    const double result = moved - kDayNumberBase;
    // A date before 1980 or beyond the 16-bit range gives 0 instead of a wrapped day number.
    if (result < 1 || result > kLastDayNumber) return 0;
    return static_cast<std::int32_t>(result);
}

std::string StatusDateText(double date_time) {
    return platform::format_date_time("mmm d/yyyy", date_time);
}

// Here the day is padded to two digits, unlike in StatusDateText; nn is the minutes, since mm
// would mean the month.
std::string StatusDateTimeText(double date_time) {
    return platform::format_date_time("mmm dd/yyyy hh:nn:ss", date_time);
}

} // namespace reg
