// Reading and writing field values in a .DBF record image.
//
// Byte forms of the field types (p = first byte of the field, w = its width):
//   C  cp1252 text, left-aligned, padded with blanks to w; all blanks = null
//   N  ASCII number right-aligned in w, with exactly `decimals` digits after the point
//   F  (decimals 0: no point), leading blanks; all blanks = null. Never truncated: a number
//      that needs more than w characters is refused.
//   D  8 ASCII digits YYYYMMDD; 8 blanks (or zeros) = the empty date
//   L  one byte: T t Y y = true, F f N n = false, blank or '?' = null
//   M  memo block number: 10 ASCII digits right-aligned, blanks = none (dBASE, FoxPro 2);
//      4-byte little-endian, 0 = none (Visual FoxPro)
//   I  32-bit signed little-endian integer
//   B  64-bit IEEE double, little-endian
//   Y  64-bit signed little-endian count of 1/10000 (currency)
//   T  32-bit little-endian Julian day number, then 32-bit milliseconds since midnight;
//      8 zero bytes = the empty date-time
#include "platform/xbase/dbf_fields.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/text/cp1252.h"
#include "platform/time/datetime.h"
#include "platform/xbase/errors.h"

namespace platform::xbase {

namespace {

// Julian day number of day 0 of the day numbers (30 December 1899).
constexpr std::int64_t kJulianDayOfDayZero = 2415019;

[[noreturn]] void value_error(const FieldRef& f, const std::string& what) {
    throw FieldValueError("table " + std::string(f.table) + ", field " + f.field.info.name + ": " + what);
}

int width(const FieldRef& f) {
    return f.field.info.length;
}
char type(const FieldRef& f) {
    return f.field.info.type;
}

bool is_blank_byte(char c) {
    return c == ' ' || c == '\0';
}

std::string_view trimmed(const char* p, int w) {
    int b = 0, e = w;
    while (b < e && is_blank_byte(p[b]))
        ++b;
    while (e > b && is_blank_byte(p[e - 1]))
        --e;
    return std::string_view(p + b, static_cast<std::size_t>(e - b));
}

bool all_blank(const char* p, int w) {
    for (int i = 0; i < w; ++i)
        if (!is_blank_byte(p[i])) return false;
    return true;
}

bool all_zero(const char* p, int w) {
    for (int i = 0; i < w; ++i)
        if (p[i] != '\0') return false;
    return true;
}

std::int64_t read_i64le(const char* p) {
    std::uint64_t v = 0;
    for (int i = 7; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(p[i]);
    return static_cast<std::int64_t>(v);
}

void write_i64le(char* p, std::int64_t value) {
    auto v = static_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i)
        p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

double read_f64le(const char* p) {
    std::uint64_t bits = static_cast<std::uint64_t>(read_i64le(p));
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

void write_f64le(char* p, double d) {
    std::int64_t bits;
    std::memcpy(&bits, &d, sizeof d);
    write_i64le(p, bits);
}

// A plain decimal number: optional sign, digits, optional point and digits (at least one
// digit). Nothing else is a number: no exponent, no thousands separator, no "*" overflow mark.
bool is_decimal_text(std::string_view s) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) ++i;
    bool digits = false, point = false;
    for (; i < s.size(); ++i) {
        if (s[i] >= '0' && s[i] <= '9')
            digits = true;
        else if (s[i] == '.' && !point)
            point = true;
        else
            return false;
    }
    return digits;
}

// Powers of ten that a double holds exactly.
constexpr double kExactPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                        1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                        1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The value of decimal text, read in place; nullopt when it is not decimal text. The result is
// the correctly rounded double, as strtod gives in the C locale: a significand of at most 2^53
// divided by an exact power of ten is one correctly rounded division; longer forms go to
// from_chars, which rounds correctly too.
std::optional<double> parse_decimal(std::string_view s) {
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    const std::size_t body = i;
    std::uint64_t significand = 0;
    int significant_digits = 0, fraction_digits = 0;
    bool digits = false, point = false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (c >= '0' && c <= '9') {
            digits = true;
            if (point) ++fraction_digits;
            if (significand != 0 || c != '0') {
                ++significant_digits;
                if (significant_digits <= 19) significand = significand * 10 + static_cast<unsigned>(c - '0');
            }
        } else if (c == '.' && !point) {
            point = true;
        } else {
            return std::nullopt;
        }
    }
    if (!digits) return std::nullopt;
    double value;
    if (significant_digits <= 19 && significand <= (std::uint64_t{1} << 53) && fraction_digits <= 22) {
        value = static_cast<double>(significand) / kExactPowersOfTen[fraction_digits];
    } else {
        // from_chars takes no sign and needs a digit before a lone trailing point on some
        // library versions; both forms are plain decimals, so it reads them as strtod does.
        value = 0;
        auto r = std::from_chars(s.data() + body, s.data() + s.size(), value, std::chars_format::fixed);
        if (r.ec == std::errc::result_out_of_range) value = std::numeric_limits<double>::infinity();
    }
    return negative ? -value : value;
}

// A whole number of at most 18 digits with an optional sign, read in place (it cannot
// overflow); nullopt for every other form.
std::optional<std::int64_t> parse_whole(std::string_view s) {
    std::size_t i = 0;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
    if (i == s.size() || s.size() - i > 18) return std::nullopt;
    std::int64_t v = 0;
    for (; i < s.size(); ++i) {
        if (s[i] < '0' || s[i] > '9') return std::nullopt;
        v = v * 10 + (s[i] - '0');
    }
    return negative ? -v : v;
}

std::string place_right(const std::string& text, int w) {
    return std::string(static_cast<std::size_t>(w) - text.size(), ' ') + text;
}

// Puts text right-aligned in w bytes at out; false (out unchanged) when it is longer.
bool put_right(const char* text, std::size_t length, int w, char* out) {
    if (length > static_cast<std::size_t>(w)) return false;
    std::memset(out, ' ', static_cast<std::size_t>(w) - length);
    std::memcpy(out + (static_cast<std::size_t>(w) - length), text, length);
    return true;
}

// A number with `decimals` digits after the point, as printf's "%.*f" writes it in the C locale
// (to_chars with a precision is specified to give exactly that), without the sign of a value
// that rounds to zero; right-aligned in w bytes at out, false when it does not fit.
bool put_numeric(double value, int w, int decimals, char* out) {
    if (!std::isfinite(value)) return false;
    // A value that is a whole number of its last decimal (10.5 at two decimals: 1050), below
    // 10^15 of them: printf's rounding of it is that whole number (the value lies within a
    // quarter of it), so its digits are written directly with the point put in.
    static constexpr double kPowers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7,
                                         1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    if (decimals >= 0 && decimals <= 15) {
        const double p = kPowers[decimals];
        const double scaled = value * p;
        if (std::fabs(scaled) < 1e15 && scaled == std::nearbyint(scaled) && scaled / p == value) {
            const auto units = static_cast<std::int64_t>(scaled);
            std::uint64_t magnitude = static_cast<std::uint64_t>(units < 0 ? -units : units);
            char digits[48];
            char* end = digits + sizeof digits;
            char* at = end;
            for (int d = 0; d < decimals; ++d, magnitude /= 10)
                *--at = static_cast<char>('0' + magnitude % 10);
            if (decimals > 0) *--at = '.';
            do {
                *--at = static_cast<char>('0' + magnitude % 10);
                magnitude /= 10;
            } while (magnitude != 0);
            if (units < 0) *--at = '-'; // a value that rounds to zero has units 0: no sign
            return put_right(at, static_cast<std::size_t>(end - at), w, out);
        }
    }
    char buf[400];
    char* end = nullptr;
    auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    if (r.ec == std::errc()) {
        end = r.ptr;
    } else {
        int n = std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
        if (n < 0 || n >= static_cast<int>(sizeof buf)) return false;
        end = buf + n;
    }
    const char* begin = buf;
    if (*begin == '-' &&
        std::all_of(begin + 1, static_cast<const char*>(end), [](char c) { return c == '0' || c == '.'; }))
        ++begin;
    return put_right(begin, static_cast<std::size_t>(end - begin), w, out);
}

// A whole number followed by `decimals` zeros after a point, right-aligned like put_numeric.
bool put_integer(std::int64_t value, int w, int decimals, char* out) {
    if (decimals < 0 || decimals > w) return false;
    char buf[32 + 256];
    char* end = std::to_chars(buf, buf + 32, value).ptr;
    if (decimals > 0) {
        *end++ = '.';
        std::memset(end, '0', static_cast<std::size_t>(decimals));
        end += decimals;
    }
    return put_right(buf, static_cast<std::size_t>(end - buf), w, out);
}

std::optional<double> date_from_digits(const FieldRef& f, std::string_view digits, bool throw_on_bad) {
    if (digits.size() != 8 || digits.find_first_not_of("0123456789") != std::string_view::npos) {
        if (throw_on_bad) value_error(f, "\"" + std::string(digits) + "\" is not a date (YYYYMMDD)");
        return std::nullopt;
    }
    auto num = [&](int from, int n) {
        int v = 0;
        for (int i = from; i < from + n; ++i)
            v = v * 10 + (digits[static_cast<std::size_t>(i)] - '0');
        return v;
    };
    TDateTime out;
    if (!platform::try_encode_date(num(0, 4), num(4, 2), num(6, 2), out)) {
        if (throw_on_bad) value_error(f, "\"" + std::string(digits) + "\" is not a valid date");
        return std::nullopt;
    }
    return out;
}

std::string date_digits(const FieldRef& f, double day_number) {
    if (!std::isfinite(day_number)) value_error(f, "the date is not a number");
    try {
        auto d = platform::decode_date(day_number);
        std::string out(8, '0');
        auto put = [&](int at, int width, int v) {
            for (int i = at + width - 1; i >= at; --i, v /= 10)
                out[static_cast<std::size_t>(i)] = static_cast<char>('0' + v % 10);
        };
        put(0, 4, d.year); // years 1 to 9999
        put(4, 2, d.month);
        put(6, 2, d.day);
        return out;
    } catch (const platform::Error&) {
        value_error(f, "day number " + std::to_string(day_number) + " is outside the years 1 to 9999");
    }
}

std::optional<double> read_datetime(const char* p) {
    if (all_zero(p, 8) || all_blank(p, 8)) return std::nullopt;
    const auto jdn = static_cast<std::int32_t>(read_u32le(p));
    const auto ms = static_cast<std::int32_t>(read_u32le(p + 4));
    const double day = static_cast<double>(jdn - kJulianDayOfDayZero);
    return platform::compose_date_time(day, static_cast<double>(ms) / platform::kMsPerDay);
}

std::string format_double_shortest(double d) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, r.ptr);
}

// A typed value without the blanks at its end, or at both ends.
std::string_view without_trailing_blanks(std::string_view t) {
    while (!t.empty() && t.back() == ' ')
        t.remove_suffix(1);
    return t;
}
std::string_view without_blanks(std::string_view t) {
    while (!t.empty() && t.front() == ' ')
        t.remove_prefix(1);
    return without_trailing_blanks(t);
}

} // namespace

std::optional<std::string> format_numeric(double value, int w, int decimals) {
    if (w < 0) return std::nullopt;
    std::string out(static_cast<std::size_t>(w), ' ');
    if (!put_numeric(value, w, decimals, out.data())) return std::nullopt;
    return out;
}

void blank_field(const FieldRef& f, char* p) {
    switch (type(f)) {
    case 'I':
    case 'B':
    case 'Y':
    case 'T':
    case '0':
        std::memset(p, 0, static_cast<std::size_t>(width(f)));
        break;
    case 'M':
        std::memset(p, f.vfp ? 0 : ' ', static_cast<std::size_t>(width(f)));
        break;
    default:
        std::memset(p, ' ', static_cast<std::size_t>(width(f)));
    }
}

bool field_is_null(const FieldRef& f, const char* p) {
    switch (type(f)) {
    case 'I':
    case 'B':
    case 'Y':
    case '0':
        return false;
    case 'T':
        return !read_datetime(p).has_value();
    case 'D':
        return all_blank(p, 8) || std::string_view(p, 8) == "00000000";
    case 'L':
        return *p == ' ' || *p == '?' || *p == '\0';
    case 'M':
        return read_memo_block(f, p) == 0;
    default:
        return all_blank(p, width(f));
    }
}

std::optional<double> read_number(const FieldRef& f, const char* p) {
    switch (type(f)) {
    case 'N':
    case 'F': {
        auto t = trimmed(p, width(f));
        if (t.empty()) return std::nullopt;
        auto v = parse_decimal(t);
        if (!v) value_error(f, "\"" + std::string(t) + "\" is not a number");
        return v;
    }
    case 'I':
        return static_cast<double>(static_cast<std::int32_t>(read_u32le(p)));
    case 'B':
        return read_f64le(p);
    case 'Y':
        return static_cast<double>(read_i64le(p)) / 10000.0;
    default:
        value_error(f, std::string("a field of type ") + type(f) + " is not numeric");
    }
}

std::optional<std::int64_t> read_integer(const FieldRef& f, const char* p) {
    switch (type(f)) {
    case 'N':
    case 'F': {
        auto t = trimmed(p, width(f));
        if (t.empty()) return std::nullopt;
        if (auto whole = parse_whole(t)) return whole;
        if (!is_decimal_text(t)) value_error(f, "\"" + std::string(t) + "\" is not a number");
        if (t.find('.') == std::string_view::npos) {
            std::size_t start = (t[0] == '+') ? 1 : 0;
            std::int64_t v = 0;
            auto r = std::from_chars(t.data() + start, t.data() + t.size(), v);
            if (r.ec == std::errc()) return v;
        }
        double d = *parse_decimal(t);
        if (!(std::fabs(d) < 9.2e18))
            value_error(f, "\"" + std::string(t) + "\" is too large for an integer");
        return std::llround(d);
    }
    case 'I':
        return static_cast<std::int32_t>(read_u32le(p));
    case 'Y': {
        std::int64_t v = read_i64le(p);
        return v / 10000 + ((v % 10000) * 2 >= 10000 ? 1 : ((v % 10000) * 2 <= -10000 ? -1 : 0));
    }
    case 'B': {
        double d = read_f64le(p);
        if (!(std::fabs(d) < 9.2e18)) value_error(f, "the number is too large for an integer");
        return std::llround(d);
    }
    case 'L': {
        auto l = read_logical(f, p);
        if (!l) return std::nullopt;
        return *l ? 1 : 0;
    }
    default:
        value_error(f, std::string("a field of type ") + type(f) + " is not numeric");
    }
}

std::optional<double> read_date(const FieldRef& f, const char* p) {
    if (type(f) == 'D') {
        if (field_is_null(f, p)) return std::nullopt;
        return date_from_digits(f, std::string_view(p, 8), true);
    }
    if (type(f) == 'T') return read_datetime(p);
    value_error(f, std::string("a field of type ") + type(f) + " is not a date");
}

std::optional<bool> read_logical(const FieldRef& f, const char* p) {
    if (type(f) != 'L') value_error(f, std::string("a field of type ") + type(f) + " is not logical");
    switch (*p) {
    case 'T':
    case 't':
    case 'Y':
    case 'y':
        return true;
    case 'F':
    case 'f':
    case 'N':
    case 'n':
        return false;
    default:
        return std::nullopt;
    }
}

std::string read_text(const FieldRef& f, const char* p) {
    switch (type(f)) {
    case 'C': {
        int e = width(f);
        while (e > 0 && is_blank_byte(p[e - 1]))
            --e;
        return platform::cp1252_to_utf8(std::string_view(p, static_cast<std::size_t>(e)));
    }
    case 'N':
    case 'F':
        return std::string(trimmed(p, width(f)));
    case 'D':
        return field_is_null(f, p) ? std::string() : std::string(p, 8);
    case 'L': {
        auto l = read_logical(f, p);
        return l ? (*l ? "T" : "F") : "";
    }
    case 'I':
        return std::to_string(static_cast<std::int32_t>(read_u32le(p)));
    case 'B':
        return format_double_shortest(read_f64le(p));
    case 'Y': {
        std::int64_t v = read_i64le(p);
        std::string s = std::to_string(v < 0 ? -(v / 10000) : v / 10000);
        std::int64_t frac = v % 10000;
        if (frac < 0) frac = -frac;
        char buf[8];
        std::snprintf(buf, sizeof buf, ".%04d", static_cast<int>(frac));
        return (v < 0 ? "-" : "") + s + buf;
    }
    case 'T': {
        auto dt = read_datetime(p);
        if (!dt) return "";
        try {
            auto d = platform::decode_date(*dt);
            auto t = platform::decode_time(*dt);
            char buf[32];
            std::snprintf(buf, sizeof buf, "%04d%02d%02d%02d%02d%02d", d.year, d.month, d.day, t.hour,
                          t.minute, t.second);
            return buf;
        } catch (const platform::Error&) {
            value_error(f, "the date-time is outside the years 1 to 9999");
        }
    }
    default:
        return std::string(p, static_cast<std::size_t>(width(f)));
    }
}

Value read_value(const FieldRef& f, const char* p) {
    switch (type(f)) {
    case 'C':
        return Value::of_text(std::string(p, static_cast<std::size_t>(width(f))));
    case 'N':
    case 'F': {
        auto v = parse_decimal(trimmed(p, width(f)));
        return Value::of_number(v ? *v : 0.0);
    }
    case 'I':
    case 'B':
    case 'Y':
        return Value::of_number(*read_number(f, p));
    case 'D': {
        if (field_is_null(f, p)) return Value::empty_date_value();
        auto d = date_from_digits(f, std::string_view(p, 8), false);
        return d ? Value::of_date(*d) : Value::empty_date_value();
    }
    case 'T': {
        auto dt = read_datetime(p);
        if (!dt) return Value::empty_date_value();
        return Value::of_date(std::trunc(*dt));
    }
    case 'L': {
        auto l = read_logical(f, p);
        return Value::of_logical(l.value_or(false));
    }
    default:
        return Value::of_text(std::string(p, static_cast<std::size_t>(width(f))));
    }
}

std::uint32_t read_memo_block(const FieldRef& f, const char* p) {
    if (f.vfp || width(f) == 4) return read_u32le(p);
    auto t = trimmed(p, width(f));
    std::uint32_t v = 0;
    if (t.empty()) return 0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return 0;
    return v;
}

bool holds_memo_pointer(const FieldRef& f, const char* p) {
    if (f.vfp || width(f) == 4) return true;
    auto t = trimmed(p, width(f));
    std::uint32_t v = 0;
    auto r = std::from_chars(t.data(), t.data() + t.size(), v);
    return t.empty() || (r.ec == std::errc() && r.ptr == t.data() + t.size());
}

void write_memo_block(const FieldRef& f, char* p, std::uint32_t block) {
    if (f.vfp || width(f) == 4) {
        write_u32le(p, block);
        return;
    }
    if (block == 0) {
        std::memset(p, ' ', static_cast<std::size_t>(width(f)));
        return;
    }
    std::string s = place_right(std::to_string(block), width(f));
    std::memcpy(p, s.data(), s.size());
}

void write_text(const FieldRef& f, char* p, std::string_view utf8) {
    switch (type(f)) {
    case 'C': {
        const auto w = static_cast<std::size_t>(width(f));
        if (std::all_of(utf8.begin(), utf8.end(),
                        [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
            const std::size_t n = std::min(utf8.size(), w); // ASCII is the same in cp1252
            std::memcpy(p, utf8.data(), n);
            std::memset(p + n, ' ', w - n);
            return;
        }
        std::string bytes = platform::utf8_to_cp1252(utf8);
        if (bytes.size() > w) bytes.resize(w); // character fields are cut to their width
        std::memcpy(p, bytes.data(), bytes.size());
        std::memset(p + bytes.size(), ' ', w - bytes.size());
        return;
    }
    case 'N':
    case 'F':
    case 'B':
    case 'Y': {
        std::string_view t = without_blanks(utf8);
        if (t.empty()) {
            blank_field(f, p);
            return;
        }
        auto v = parse_decimal(t);
        if (!v) value_error(f, "\"" + std::string(utf8) + "\" is not a number");
        if ((type(f) == 'N' || type(f) == 'F') && t.find('.') == std::string_view::npos) {
            std::int64_t i = 0;
            std::size_t start = (t[0] == '+') ? 1 : 0;
            auto r = std::from_chars(t.data() + start, t.data() + t.size(), i);
            if (r.ec == std::errc() && r.ptr == t.data() + t.size()) {
                write_integer(f, p, i);
                return;
            }
        }
        write_double(f, p, *v);
        return;
    }
    case 'I': {
        std::string_view t = without_blanks(utf8);
        std::int64_t i = 0;
        std::size_t start = (!t.empty() && t[0] == '+') ? 1 : 0;
        auto r = std::from_chars(t.data() + start, t.data() + t.size(), i);
        if (t.empty() || r.ec != std::errc() || r.ptr != t.data() + t.size())
            value_error(f, "\"" + std::string(utf8) + "\" is not an integer");
        write_integer(f, p, i);
        return;
    }
    case 'D': {
        std::string_view t = without_trailing_blanks(utf8);
        if (t.empty()) {
            blank_field(f, p);
            return;
        }
        date_from_digits(f, t, true);
        std::memcpy(p, t.data(), 8);
        return;
    }
    case 'T': {
        std::string_view t = without_trailing_blanks(utf8);
        if (t.empty()) {
            blank_field(f, p);
            return;
        }
        if ((t.size() != 8 && t.size() != 14) || t.find_first_not_of("0123456789") != std::string_view::npos)
            value_error(f, "\"" + std::string(utf8) + "\" is not a date-time (YYYYMMDD or YYYYMMDDhhmmss)");
        double day = *date_from_digits(f, t.substr(0, 8), true);
        double time = 0;
        if (t.size() == 14) {
            auto two = [&](std::size_t at) { return (t[at] - '0') * 10 + (t[at + 1] - '0'); };
            if (!platform::try_encode_time(two(8), two(10), two(12), 0, time))
                value_error(f, "\"" + std::string(utf8) + "\" has an invalid time of day");
        }
        write_date(f, p, platform::compose_date_time(day, time));
        return;
    }
    case 'L': {
        std::string_view t = without_blanks(utf8);
        if (t.size() == 3 && t.front() == '.' && t.back() == '.') t = t.substr(1, 1);
        if (t.empty() || t == "?") {
            write_logical(f, p, std::nullopt);
            return;
        }
        if (t.size() == 1 && std::string_view("TtYy").find(t[0]) != std::string_view::npos) {
            write_logical(f, p, true);
            return;
        }
        if (t.size() == 1 && std::string_view("FfNn").find(t[0]) != std::string_view::npos) {
            write_logical(f, p, false);
            return;
        }
        value_error(f, "\"" + std::string(utf8) + "\" is not a logical value (T, F, Y, N or blank)");
    }
    default:
        value_error(f, std::string("text cannot be stored in a field of type ") + type(f));
    }
}

void write_integer(const FieldRef& f, char* p, std::int64_t value) {
    switch (type(f)) {
    case 'N':
    case 'F': {
        if (!put_integer(value, width(f), f.field.info.decimals, p))
            value_error(f, std::to_string(value) + " does not fit in width " + std::to_string(width(f)) +
                               " with " + std::to_string(f.field.info.decimals) + " decimals");
        return;
    }
    case 'I':
        if (value < std::numeric_limits<std::int32_t>::min() ||
            value > std::numeric_limits<std::int32_t>::max())
            value_error(f, std::to_string(value) + " is outside the 32-bit integer range");
        write_u32le(p, static_cast<std::uint32_t>(static_cast<std::int32_t>(value)));
        return;
    case 'B':
        write_f64le(p, static_cast<double>(value));
        return;
    case 'Y':
        if (value > std::numeric_limits<std::int64_t>::max() / 10000 ||
            value < std::numeric_limits<std::int64_t>::min() / 10000)
            value_error(f, std::to_string(value) + " is outside the currency range");
        write_i64le(p, value * 10000);
        return;
    case 'C':
        write_text(f, p, std::to_string(value));
        return;
    default:
        value_error(f, std::string("a number cannot be stored in a field of type ") + type(f));
    }
}

void write_double(const FieldRef& f, char* p, double value) {
    if (!std::isfinite(value)) value_error(f, "the value is not a finite number");
    switch (type(f)) {
    case 'N':
    case 'F': {
        if (!put_numeric(value, width(f), f.field.info.decimals, p)) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "%.*g", 17, value);
            value_error(f, std::string(buf) + " does not fit in width " + std::to_string(width(f)) +
                               " with " + std::to_string(f.field.info.decimals) + " decimals");
        }
        return;
    }
    case 'I': {
        double r = std::nearbyint(value);
        if (r != value) value_error(f, std::to_string(value) + " is not a whole number");
        if (r < std::numeric_limits<std::int32_t>::min() || r > std::numeric_limits<std::int32_t>::max())
            value_error(f, std::to_string(value) + " is outside the 32-bit integer range");
        write_u32le(p, static_cast<std::uint32_t>(static_cast<std::int32_t>(r)));
        return;
    }
    case 'B':
        write_f64le(p, value);
        return;
    case 'Y': {
        double scaled = std::round(value * 10000.0);
        if (!(std::fabs(scaled) < 9.2e18))
            value_error(f, std::to_string(value) + " is outside the currency range");
        write_i64le(p, static_cast<std::int64_t>(scaled));
        return;
    }
    case 'C': {
        write_text(f, p, format_double_shortest(value));
        return;
    }
    default:
        value_error(f, std::string("a number cannot be stored in a field of type ") + type(f));
    }
}

void write_logical(const FieldRef& f, char* p, std::optional<bool> value) {
    if (type(f) != 'L')
        value_error(f, std::string("a logical value cannot be stored in a field of type ") + type(f));
    *p = value ? (*value ? 'T' : 'F') : ' ';
}

void write_date(const FieldRef& f, char* p, std::optional<double> day_number) {
    if (type(f) == 'D') {
        if (!day_number) {
            blank_field(f, p);
            return;
        }
        std::string s = date_digits(f, platform::date_of(*day_number));
        std::memcpy(p, s.data(), 8);
        return;
    }
    if (type(f) == 'T') {
        if (!day_number) {
            blank_field(f, p);
            return;
        }
        date_digits(f, *day_number); // range check
        const double day = platform::date_of(*day_number);
        const double time = platform::time_of(*day_number);
        auto ms = static_cast<std::int64_t>(std::llround(time * platform::kMsPerDay));
        write_u32le(p, static_cast<std::uint32_t>(static_cast<std::int64_t>(day) + kJulianDayOfDayZero));
        write_u32le(p + 4, static_cast<std::uint32_t>(ms));
        return;
    }
    value_error(f, std::string("a date cannot be stored in a field of type ") + type(f));
}

void write_raw(const FieldRef& f, char* p, std::string_view bytes) {
    const auto w = static_cast<std::size_t>(width(f));
    if (bytes.size() > w)
        value_error(f, std::to_string(bytes.size()) + " bytes do not fit in width " + std::to_string(w));
    blank_field(f, p);
    std::memcpy(p, bytes.data(), bytes.size());
}

} // namespace platform::xbase
