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
// A specifier that does not match its argument throws platform::Error naming the format.
std::string format_bo(std::string_view format, std::initializer_list<FormatArg> args);

// Shorthands used everywhere: FloatToStr (15 significant digits, no exponent for ordinary
// magnitudes) and IntToStr.
std::string float_to_str(double value);
std::string int_to_str(std::int64_t value);

} // namespace platform
