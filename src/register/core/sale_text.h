// The sale's text routines: amounts, unit prices, register numbers, quantities with their
// units, typed amounts, the store's rounding and whole years added to a day number. Every part
// of the register that prints or shows a sale formats through these, so all agree. Numbers
// use "." as the decimal point whatever the user's locale.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace reg {

class RegisterContext;

// The register number's text field holds 6 characters; the entry line's amount 15.
inline constexpr std::size_t kPosnumTextWidth = 6;
inline constexpr std::size_t kAmountEntryWidth = 15;

// "%.*f"; empty text for 0.
std::string format_amount(double value, int precision);
// The receipt currency text (Options.ReceiptCurrency, at most 2 characters) and "%.*f".
std::string FormatCurrencyAmount(const RegisterContext& context, double value, int precision);
// prefix and "%.4f", then while the text ends in "0" one "0" dropped, at most twice
// (1.25 gives "1.25", 1.234 "1.234", 2 "2.00", 1.2345 "1.2345").
std::string format_unit_price(double value, std::string_view prefix = {});
// Decimal text cut to kPosnumTextWidth; empty text for 0.
std::string posnum_to_text(std::int32_t number);

// The quantity of a line with its unit: the unit code is the line's scale_uom without the
// bits 0x10 and 0x80. 1: weight precision (Sale.weightPrecision), separator, unit 1;
// 2: "%.3f", separator, unit 2, and " @" with the scale's receiptformat "stp-6" (then a
// "weightsandmeasurecanada" region makes the separator a blank); 3, 4: "%g", separator, the
// unit; others "%-g". The separator is a blank when the terminal's receipt_format is 2.
std::string FormatQuantityPrice(RegisterContext& context, std::uint8_t unit_code, double quantity);
// Units 1, 2: currency text, format_unit_price, "/" and the unit; 3, 4: "%g/" and the unit;
// others "%-g".
std::string FormatUnitPrice(const RegisterContext& context, std::uint8_t unit_code, double price);

// A typed amount: with a decimal point as it stands; without one as cents (1234 is 12.34,
// rounded to cents). Blanks around it are allowed; a text that is not a number gives 0
// (callers refuse 0). Only the first kAmountEntryWidth characters count.
double ParseAmountText(std::string_view text);

// Half away from zero to 2 decimals when the store's two_decimal_places_implied is set, else
// to 3.
double RoundByStoreDecimals(const RegisterContext& context, double value);

// The same calendar day `years` later (earlier when negative) as a day number (1 January
// 1980 = 1); day 0 is today. 29 February becomes 28 February in a year without it. A result
// outside the 16-bit day numbers (before 1980, beyond day 65535) gives 0.
std::int32_t AddYearsToDayNumber(const RegisterContext& context, std::int32_t day, int years);

// English dates whatever the locale: "mmm d/yyyy" and "mmm dd/yyyy hh:nn:ss".
std::string StatusDateText(double date_time);
std::string StatusDateTimeText(double date_time);

} // namespace reg
