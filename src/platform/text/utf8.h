// Small UTF-8 decoding and encoding helpers shared by the text routines.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

// Decodes the well-formed UTF-8 sequence starting at s[pos] into `cp` and returns its length
// in bytes; returns 0 when the bytes there are not well-formed UTF-8 (stray continuation
// byte, truncated or overlong sequence, surrogate, value above U+10FFFF).
std::size_t decode_utf8(std::string_view s, std::size_t pos, char32_t& cp);

// Appends the UTF-8 form of `cp` (which must be a valid code point).
void append_utf8(std::string& out, char32_t cp);

// Number of characters in `utf8`; each malformed byte counts as one character.
std::size_t utf8_length(std::string_view utf8);

// The first `count` characters of `utf8` (malformed bytes count as one character each).
std::string_view utf8_prefix(std::string_view utf8, std::size_t count);

} // namespace platform
