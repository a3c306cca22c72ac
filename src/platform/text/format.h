// Number and text formatting that never follows the user's locale.
// format_c: the C library's printf semantics (the register's code).
// format_bo: the class library's Format semantics (the back office's code).
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

namespace platform {

// printf semantics in the C locale: %f has six decimals by default.
std::string format_c(const char* format, ...) __attribute__((format(printf, 1, 2)));

// One argument of format_bo.
using FormatArg = std::variant<std::int64_t, double, std::string>;

// The class library's Format: %d %u %x (integers), %e %f %g %n %m (floating; %f %n %m two
// decimals by default, %n and %m with thousands separators, %g 15 significant digits),
// %s (text), %% ; with index "%0:s", left-justify "-", width and precision (also "*").
// A specifier that does not match its argument (or has none) throws platform::Error naming
// the format. Details: %d and %x with a precision pad with zeros ("-007"); %x is upper case;
// %u and %x show a negative value that fits 32 bits as a 32-bit unsigned value; %e gives
// `precision` (default 15) significant digits and a signed exponent of at least three digits
// ("1.00000000000000E+003"); %g as float_to_str with `precision` digits; %m puts "$" before
// the digits and the minus sign before "$" ("-$1,234.50"); %s with a precision keeps at most
// that many characters. Decimal digits round half away from zero. Width counts characters.
std::string format_bo(std::string_view format, std::initializer_list<FormatArg> args);

// Shorthands used everywhere: FloatToStr (15 significant digits, no trailing zeros, "." as
// decimal separator; the exponent form "1.5E20" / "1E-5" only for values that need more than
// 15 integer digits or lie below 0.0001) and IntToStr.
std::string float_to_str(double value);
std::string int_to_str(std::int64_t value);

} // namespace platform
