// Windows-1252 <-> UTF-8 conversion. Bytes 0x00-0x7F and 0xA0-0xFF are the code points of
// the same value; 0x80-0x9F follow the Windows-1252 table below.
#include "platform/text/cp1252.h"

#include "platform/text/utf8.h"

namespace platform {

namespace {

// Code points of the bytes 0x80-0x9F. The five bytes Windows-1252 leaves undefined map to
// the C1 control character of the same value, as Windows itself converts them.
constexpr char32_t high_table[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

} // namespace

char32_t cp1252_code_point(unsigned char byte) {
    if (byte >= 0x80 && byte <= 0x9F) return high_table[byte - 0x80];
    return byte;
}

int cp1252_byte(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
    for (int i = 0; i < 32; ++i)
        if (high_table[i] == cp) return 0x80 + i;
    return -1;
}

namespace {

bool all_ascii(std::string_view bytes) {
    for (char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

} // namespace

std::string cp1252_to_utf8(std::string_view bytes) {
    // ASCII is the same in both: most text of the suite's tables is copied as it is.
    if (all_ascii(bytes)) return std::string(bytes);
    std::string out;
    out.reserve(bytes.size());
    for (char c : bytes)
        append_utf8(out, cp1252_code_point(static_cast<unsigned char>(c)));
    return out;
}

std::string utf8_to_cp1252(std::string_view utf8, char replacement) {
    if (all_ascii(utf8)) return std::string(utf8);
    std::string out;
    out.reserve(utf8.size());
    for_each_cp1252_char(
        utf8, [&](int byte, std::string_view) { out += byte < 0 ? replacement : static_cast<char>(byte); });
    return out;
}

std::size_t cp1252_length(std::string_view utf8) {
    // One byte per character, a malformed byte becoming one replacement byte.
    return utf8_length(utf8);
}

} // namespace platform
