// Windows-1252 <-> UTF-8. Files hold cp1252 bytes; code holds UTF-8 std::string.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/text/utf8.h"

namespace platform {

// Every byte maps to one code point; the five bytes that Windows-1252 leaves undefined
// (0x81 0x8D 0x8F 0x90 0x9D) map to the C1 control characters of the same value.
std::string cp1252_to_utf8(std::string_view bytes);

// Characters without a cp1252 byte become `replacement`; malformed UTF-8 bytes too.
std::string utf8_to_cp1252(std::string_view utf8, char replacement = '?');

// Number of cp1252 bytes the UTF-8 text will take on disk.
std::size_t cp1252_length(std::string_view utf8);

// The code point of one cp1252 byte.
char32_t cp1252_code_point(unsigned char byte);

// The cp1252 byte of a code point, or -1 when cp1252 has none.
int cp1252_byte(char32_t cp);

// Walks UTF-8 text one character at a time, calling each(byte, source): byte is the
// character's cp1252 byte, or -1 when cp1252 has none or the byte there is not well-formed
// UTF-8; source is the character's bytes in the text (one byte for a malformed one).
template <class Each> void for_each_cp1252_char(std::string_view utf8, Each&& each) {
    std::size_t pos = 0;
    while (pos < utf8.size()) {
        char32_t cp;
        std::size_t len = decode_utf8(utf8, pos, cp);
        const int byte = len == 0 ? -1 : cp1252_byte(cp);
        if (len == 0) len = 1;
        each(byte, utf8.substr(pos, len));
        pos += len;
    }
}

} // namespace platform
