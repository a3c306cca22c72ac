// Windows-style string helpers: trimming, cp1252 case mapping, case-blind comparison and
// ordering, split.
#include "platform/text/strings.h"

#include "platform/text/cp1252.h"
#include "platform/text/utf8.h"

#include <algorithm>
#include <charconv>
#include <system_error>

namespace platform {

namespace {

bool is_blank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

template <unsigned char (*Map)(unsigned char)> std::string map_text(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    // Characters without a cp1252 byte, and malformed bytes, stay as they are.
    for_each_cp1252_char(utf8, [&](int byte, std::string_view source) {
        if (byte < 0)
            out.append(source);
        else
            append_utf8(out, cp1252_code_point(Map(static_cast<unsigned char>(byte))));
    });
    return out;
}

// The base letter of a lower-case cp1252 letter ('a'..'z', thorn after 'z'), or 0 when the
// byte is no letter.
int base_letter(unsigned char lower) {
    if (lower >= 'a' && lower <= 'z') return lower;
    if (lower >= 0xE0 && lower <= 0xE6) return 'a'; // a grave .. ae
    if (lower >= 0xE8 && lower <= 0xEB) return 'e';
    if (lower >= 0xEC && lower <= 0xEF) return 'i';
    if ((lower >= 0xF2 && lower <= 0xF6) || lower == 0xF8 || lower == 0x9C) return 'o';
    if (lower >= 0xF9 && lower <= 0xFC) return 'u';
    switch (lower) {
    case 0xE7:
        return 'c';
    case 0xF0:
        return 'd'; // eth
    case 0x83:
        return 'f'; // florin
    case 0xF1:
        return 'n';
    case 0x9A:
    case 0xDF:
        return 's'; // s caron, sharp s
    case 0xFD:
    case 0xFF:
        return 'y';
    case 0x9E:
        return 'z';
    case 0xFE:
        return 'z' + 1; // thorn
    default:
        return 0;
    }
}

// Sort weights of one character: the primary one (class and value) orders texts; the
// secondary one (which accented form) only breaks ties.
struct SortWeight {
    int primary;
    int secondary;
};

SortWeight sort_weight(char32_t cp) {
    enum { Symbol = 1, Digit = 2, Letter = 3, Foreign = 4 };
    constexpr int kClass = 0x200000; // above every code point
    const int b = cp1252_byte(cp);
    if (b < 0) return {Foreign * kClass + static_cast<int>(cp), 0};
    const unsigned char lower = lower_cp1252(static_cast<unsigned char>(b));
    if (const int base = base_letter(lower)) return {Letter * kClass + base, base == lower ? 0 : lower};
    if (b >= '0' && b <= '9') return {Digit * kClass + b, 0};
    return {Symbol * kClass + static_cast<int>(cp), 0};
}

std::vector<SortWeight> sort_weights(std::string_view utf8) {
    std::vector<SortWeight> out;
    out.reserve(utf8.size());
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t cp;
        std::size_t len = decode_utf8(utf8, pos, cp);
        if (len == 0) { // a malformed byte stands for itself
            cp = static_cast<unsigned char>(utf8[pos]);
            len = 1;
        }
        out.push_back(sort_weight(cp));
        pos += len;
    }
    return out;
}

} // namespace

int compare_text(std::string_view a, std::string_view b) {
    const std::vector<SortWeight> wa = sort_weights(a);
    const std::vector<SortWeight> wb = sort_weights(b);
    const std::size_t n = std::min(wa.size(), wb.size());
    for (std::size_t i = 0; i < n; ++i)
        if (wa[i].primary != wb[i].primary) return wa[i].primary < wb[i].primary ? -1 : 1;
    if (wa.size() != wb.size()) return wa.size() < wb.size() ? -1 : 1;
    for (std::size_t i = 0; i < n; ++i)
        if (wa[i].secondary != wb[i].secondary) return wa[i].secondary < wb[i].secondary ? -1 : 1;
    return 0;
}

std::string trim_left(std::string_view s) {
    std::size_t b = 0;
    while (b < s.size() && is_blank(s[b]))
        ++b;
    return std::string(s.substr(b));
}

std::string trim_right(std::string_view s) {
    std::size_t e = s.size();
    while (e > 0 && is_blank(s[e - 1]))
        --e;
    return std::string(s.substr(0, e));
}

std::string trim(std::string_view s) {
    std::size_t b = 0;
    std::size_t e = s.size();
    while (b < e && is_blank(s[b]))
        ++b;
    while (e > b && is_blank(s[e - 1]))
        --e;
    return std::string(s.substr(b, e - b));
}

unsigned char upper_cp1252(unsigned char c) {
    if (c >= 'a' && c <= 'z') return c - 0x20;
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) // a grave .. thorn, not the division sign
        return c - 0x20;
    switch (c) {
    case 0x9A:
        return 0x8A; // s caron
    case 0x9C:
        return 0x8C; // oe
    case 0x9E:
        return 0x8E; // z caron
    case 0xFF:
        return 0x9F; // y diaeresis
    default:
        return c;
    }
}

unsigned char lower_cp1252(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c + 0x20;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) // A grave .. Thorn, not the multiplication sign
        return c + 0x20;
    switch (c) {
    case 0x8A:
        return 0x9A;
    case 0x8C:
        return 0x9C;
    case 0x8E:
        return 0x9E;
    case 0x9F:
        return 0xFF;
    default:
        return c;
    }
}

std::string upper_cp1252(std::string_view bytes) {
    std::string out(bytes);
    for (char& c : out)
        c = static_cast<char>(upper_cp1252(static_cast<unsigned char>(c)));
    return out;
}

std::string lower_cp1252(std::string_view bytes) {
    std::string out(bytes);
    for (char& c : out)
        c = static_cast<char>(lower_cp1252(static_cast<unsigned char>(c)));
    return out;
}

std::string upper_text(std::string_view utf8) {
    return map_text<static_cast<unsigned char (*)(unsigned char)>(upper_cp1252)>(utf8);
}

std::string lower_text(std::string_view utf8) {
    return map_text<static_cast<unsigned char (*)(unsigned char)>(lower_cp1252)>(utf8);
}

bool same_text(std::string_view a, std::string_view b) {
    // Plain ASCII is compared in place (field and file names are looked up on every change);
    // from the first byte above ASCII on, the rest of both texts goes through the cp1252 map.
    const std::size_t n = std::min(a.size(), b.size());
    std::size_t i = 0;
    for (; i < n; ++i) {
        const auto x = static_cast<unsigned char>(a[i]);
        const auto y = static_cast<unsigned char>(b[i]);
        if (x >= 0x80 || y >= 0x80) break;
        if (x == y) continue;
        if ((x | 0x20) != (y | 0x20) || (x | 0x20) < 'a' || (x | 0x20) > 'z') return false;
    }
    if (i == a.size() && i == b.size()) return true;
    if (i == n) return false; // one text is a plain ASCII prefix of the other
    return upper_text(a.substr(i)) == upper_text(b.substr(i));
}

int whole_number_or_zero(std::string_view text) {
    long long value = 0;
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    if (i == text.size()) return 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9' || value > 100000000) return 0;
        value = value * 10 + (text[i] - '0');
    }
    return static_cast<int>(negative ? -value : value);
}

double leading_number(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    const std::size_t start = i;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
    const auto digits = [&] {
        const std::size_t from = i;
        while (i < text.size() && text[i] >= '0' && text[i] <= '9')
            ++i;
        return i - from;
    };
    std::size_t mantissa = digits();
    if (i < text.size() && text[i] == '.') {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) return 0.0;
    std::size_t end = i;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
        if (digits() > 0) end = i;
    }
    // from_chars takes no leading "+".
    std::string_view number = text.substr(start, end - start);
    if (number.front() == '+') number.remove_prefix(1);
    double value = 0.0;
    const auto [last, error] = std::from_chars(number.data(), number.data() + number.size(), value);
    if (error == std::errc::result_out_of_range) {
        // An underflow is as good as 0; an overflow has no value a caller could use.
        return 0.0;
    }
    return error == std::errc() ? value : 0.0;
}

std::vector<std::string> split(std::string_view s, char separator) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = s.find(separator, start);
        if (at == std::string_view::npos) {
            pieces.emplace_back(s.substr(start));
            return pieces;
        }
        pieces.emplace_back(s.substr(start, at - start));
        start = at + 1;
    }
}

std::vector<std::string> split_text_lines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            lines.emplace_back(text.substr(start));
            break;
        }
        lines.emplace_back(text.substr(start, end - start));
        start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
    }
    return lines;
}

std::string join_text_lines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

} // namespace platform
