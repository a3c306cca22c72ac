// Windows-style string helpers: trimming, cp1252 case mapping, case-blind comparison, split.
#include "platform/text/strings.h"

#include "platform/text/cp1252.h"
#include "platform/text/utf8.h"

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

} // namespace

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
    return upper_text(a) == upper_text(b);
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

} // namespace platform
