// Locale-independent formatting: printf semantics (format_c) and the class library's Format
// semantics (format_bo, float_to_str). Neither ever follows the user's locale.
#include "platform/text/format.h"

#include "platform/core/error.h"
#include "platform/text/utf8.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace platform {

namespace {

// Switches the calling thread to the C locale for the lifetime of the object, so the
// C library's number conversions use "." whatever the process locale is.
class CLocaleScope {
public:
    CLocaleScope() {
        static const locale_t c_locale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
        old_ = c_locale ? uselocale(c_locale) : static_cast<locale_t>(0);
    }
    ~CLocaleScope() {
        if (old_) uselocale(old_);
    }
    CLocaleScope(const CLocaleScope&) = delete;
    CLocaleScope& operator=(const CLocaleScope&) = delete;

private:
    locale_t old_;
};

// A double as decimal digits, the way the class library's float conversion sees it:
// value = 0.d1d2d3... x 10^exponent. No digits means zero.
struct Decimal {
    bool negative = false;
    std::string digits;
    int exponent = 0;
};

void strip_trailing_zeros(Decimal& d) {
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    if (d.digits.empty()) d.exponent = 0;
}

// 18 significant digits (what the class library takes from the value), exactly rounded.
Decimal to_decimal(double v) {
    Decimal d;
    d.negative = std::signbit(v);
    if (v == 0) return d;
    char buf[48];
    {
        CLocaleScope c_locale;
        std::snprintf(buf, sizeof buf, "%.17e", std::fabs(v));
    }
    // buf is "d.ddddddddddddddddde+XX"
    d.digits += buf[0];
    const char* p = buf + 2;
    while (*p >= '0' && *p <= '9')
        d.digits += *p++;
    d.exponent = std::atoi(p + 1) + 1;
    strip_trailing_zeros(d);
    return d;
}

// Keeps the first `keep` digits, rounding half away from zero on the decimal digits.
void round_at(Decimal& d, int keep) {
    if (keep < 0) {
        d.digits.clear();
        d.exponent = 0;
        return;
    }
    if (d.digits.size() <= static_cast<std::size_t>(keep)) return;
    const bool up = d.digits[keep] >= '5';
    d.digits.resize(keep);
    if (up) {
        while (!d.digits.empty() && d.digits.back() == '9')
            d.digits.pop_back();
        if (d.digits.empty()) {
            d.digits = "1";
            ++d.exponent;
        } else {
            ++d.digits.back();
        }
    }
    strip_trailing_zeros(d);
}

char digit_at(const Decimal& d, int index) {
    return index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[index] : '0';
}

const char* special_text(double v) {
    if (std::isnan(v)) return "NAN";
    if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
    return nullptr;
}

std::string sign_of(const Decimal& d) {
    return d.negative && !d.digits.empty() ? "-" : "";
}

// Fixed notation without sign: integer part (optionally grouped by ",") and `decimals` digits.
std::string fixed_digits(const Decimal& d, int decimals, bool thousands) {
    std::string integer;
    if (d.exponent <= 0) {
        integer = "0";
    } else {
        for (int i = 0; i < d.exponent; ++i) {
            if (thousands && i > 0 && (d.exponent - i) % 3 == 0) integer += ',';
            integer += digit_at(d, i);
        }
    }
    if (decimals <= 0) return integer;
    integer += '.';
    for (int i = 0; i < decimals; ++i)
        integer += digit_at(d, d.exponent + i);
    return integer;
}

// ffFixed / ffNumber / ffCurrency body: rounded to `decimals` places.
std::string fixed_number(double v, int decimals, bool thousands, const char* currency) {
    if (const char* s = special_text(v)) return s;
    Decimal d = to_decimal(v);
    round_at(d, d.exponent + decimals);
    return sign_of(d) + currency + fixed_digits(d, decimals, thousands);
}

// ffExponent: `precision` significant digits, "E", exponent sign, at least three digits.
std::string exponent_number(double v, int precision) {
    if (const char* s = special_text(v)) return s;
    Decimal d = to_decimal(v);
    round_at(d, precision);
    std::string out = sign_of(d);
    out += digit_at(d, 0);
    if (precision > 1) {
        out += '.';
        for (int i = 1; i < precision; ++i)
            out += digit_at(d, i);
    }
    const int e = d.digits.empty() ? 0 : d.exponent - 1;
    char buf[16];
    std::snprintf(buf, sizeof buf, "E%c%03d", e < 0 ? '-' : '+', std::abs(e));
    return out + buf;
}

// ffGeneral: shortest form with `precision` significant digits, no trailing zeros; the
// exponent form ("1.5E20", "1E-5") when the value needs more than `precision` integer digits
// or is below 0.0001 (the class library's rule: decimal exponent below -3).
std::string general_number(double v, int precision) {
    if (const char* s = special_text(v)) return s;
    Decimal d = to_decimal(v);
    round_at(d, precision);
    if (d.digits.empty()) return "0";
    const int len = static_cast<int>(d.digits.size());
    if (d.exponent > precision || d.exponent < -3) {
        std::string out = sign_of(d);
        out += d.digits[0];
        if (len > 1) out += "." + d.digits.substr(1);
        out += 'E';
        out += std::to_string(d.exponent - 1);
        return out;
    }
    return sign_of(d) + fixed_digits(d, len > d.exponent ? len - d.exponent : 0, false);
}

[[noreturn]] void bad_format(std::string_view format) {
    throw Error("Format '" + std::string(format) + "' invalid or incompatible with argument");
}

// Integers that fit 32 bits are shown unsigned as 32-bit values (the class library's
// integer arguments are 32-bit); wider ones as 64-bit values.
std::uint64_t as_unsigned(std::int64_t v) {
    if (v < 0 && v >= INT32_MIN) return static_cast<std::uint32_t>(v);
    return static_cast<std::uint64_t>(v);
}

std::string zero_pad(std::string digits, int precision) {
    if (precision > static_cast<int>(digits.size())) digits.insert(0, precision - digits.size(), '0');
    return digits;
}

std::string to_hex(std::uint64_t v) {
    static const char hex[] = "0123456789ABCDEF";
    std::string out;
    do {
        out.insert(out.begin(), hex[v & 0xF]);
        v >>= 4;
    } while (v != 0);
    return out;
}

} // namespace

std::string format_c(const char* format, ...) {
    CLocaleScope c_locale;
    va_list args;
    va_start(args, format);
    va_list copy;
    va_copy(copy, args);
    char small[256];
    const int n = std::vsnprintf(small, sizeof small, format, args);
    va_end(args);
    std::string out;
    if (n < 0) {
        va_end(copy);
        return out;
    }
    if (static_cast<std::size_t>(n) < sizeof small) {
        out.assign(small, n);
    } else {
        out.resize(n + 1);
        std::vsnprintf(out.data(), out.size(), format, copy);
        out.resize(n);
    }
    va_end(copy);
    return out;
}

std::string format_bo(std::string_view format, std::initializer_list<FormatArg> args) {
    std::string out;
    std::size_t next = 0;
    const std::size_t n = format.size();
    const auto take = [&]() -> const FormatArg& {
        if (next >= args.size()) bad_format(format);
        return args.begin()[next++];
    };
    const auto take_int = [&]() -> std::int64_t {
        const FormatArg& a = take();
        if (!std::holds_alternative<std::int64_t>(a)) bad_format(format);
        return std::get<std::int64_t>(a);
    };
    const auto read_digits = [&](std::size_t& i) {
        int v = 0;
        while (i < n && format[i] >= '0' && format[i] <= '9')
            v = v * 10 + (format[i++] - '0');
        return v;
    };
    const auto is_digit = [&](std::size_t i) { return i < n && format[i] >= '0' && format[i] <= '9'; };

    std::size_t i = 0;
    while (i < n) {
        const char c = format[i++];
        if (c != '%') {
            out += c;
            continue;
        }
        if (i >= n) bad_format(format);
        if (format[i] == '%') {
            out += '%';
            ++i;
            continue;
        }
        // "%" [index ":"] ["-"] [width] ["." precision] type
        if (format[i] == '*' && i + 1 < n && format[i + 1] == ':') {
            next = static_cast<std::size_t>(take_int());
            i += 2;
        } else if (is_digit(i)) {
            std::size_t j = i;
            const int index = read_digits(j);
            if (j < n && format[j] == ':') {
                next = static_cast<std::size_t>(index);
                i = j + 1;
            }
        }
        bool left = false;
        if (i < n && format[i] == '-') {
            left = true;
            ++i;
        }
        int width = 0;
        if (i < n && format[i] == '*') {
            width = static_cast<int>(take_int());
            ++i;
        } else {
            width = read_digits(i);
        }
        int precision = -1;
        if (i < n && format[i] == '.') {
            ++i;
            if (i < n && format[i] == '*') {
                precision = static_cast<int>(take_int());
                ++i;
            } else {
                precision = read_digits(i);
            }
        }
        if (i >= n) bad_format(format);
        const char type = static_cast<char>(format[i++] | 0x20); // letters in either case
        std::string text;
        switch (type) {
        case 'd': {
            const std::int64_t v = take_int();
            const std::uint64_t magnitude = v < 0 ? 0 - static_cast<std::uint64_t>(v) : v;
            text = (v < 0 ? "-" : "") + zero_pad(std::to_string(magnitude), precision);
            break;
        }
        case 'u':
            text = zero_pad(std::to_string(as_unsigned(take_int())), precision);
            break;
        case 'x':
            text = zero_pad(to_hex(as_unsigned(take_int())), precision);
            break;
        case 'e':
        case 'f':
        case 'g':
        case 'n':
        case 'm': {
            const FormatArg& a = take();
            if (!std::holds_alternative<double>(a)) bad_format(format);
            const double v = std::get<double>(a);
            if (type == 'e' || type == 'g') {
                const int digits = precision < 1 ? 15 : (precision > 18 ? 18 : precision);
                text = type == 'e' ? exponent_number(v, digits) : general_number(v, digits);
            } else {
                const int decimals = precision < 0 ? 2 : (precision > 18 ? 18 : precision);
                // %m: "$" before the digits, the minus sign before "$" ("-$1,234.50").
                text = fixed_number(v, decimals, type != 'f', type == 'm' ? "$" : "");
            }
            break;
        }
        case 's': {
            const FormatArg& a = take();
            if (!std::holds_alternative<std::string>(a)) bad_format(format);
            const std::string& s = std::get<std::string>(a);
            text = precision >= 0 ? std::string(utf8_prefix(s, precision)) : s;
            break;
        }
        default:
            bad_format(format);
        }
        const std::size_t length = utf8_length(text);
        if (width > 0 && static_cast<std::size_t>(width) > length) {
            const std::string pad(width - length, ' ');
            text = left ? text + pad : pad + text;
        }
        out += text;
    }
    return out;
}

std::string float_to_str(double value) {
    return general_number(value, 15);
}

std::string int_to_str(std::int64_t value) {
    return std::to_string(value);
}

} // namespace platform
