// Windows-style string helpers on cp1252 bytes and UTF-8 text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

// Trim as the class library does: characters at or below the space at the ends.
std::string trim(std::string_view s);
std::string trim_left(std::string_view s);
std::string trim_right(std::string_view s);

// Upper and lower case of cp1252 bytes (letters with accents included: e acute <-> E acute,
// and the pairs 0x8A/0x9A, 0x8C/0x9C, 0x8E/0x9E, 0x9F/0xFF; 0xDF and 0xB5 have no upper form).
std::string upper_cp1252(std::string_view bytes);
std::string lower_cp1252(std::string_view bytes);
unsigned char upper_cp1252(unsigned char c);
unsigned char lower_cp1252(unsigned char c);

// The same on UTF-8 text, for characters that cp1252 holds (others pass unchanged).
std::string upper_text(std::string_view utf8);
std::string lower_text(std::string_view utf8);

// Case-insensitive equality of UTF-8 texts by the cp1252 rules above.
bool same_text(std::string_view a, std::string_view b);

// Orders two UTF-8 texts as the class library's sorted string lists do (AnsiCompareText on a
// Western system): letter case is ignored; an accented letter sorts with its base letter, and
// after it only where the texts differ in nothing else; blanks, punctuation and symbols come
// before digits, digits before letters. Characters cp1252 does not hold come last, by code
// point. Answers a negative number, 0 or a positive number.
int compare_text(std::string_view a, std::string_view b);

// A whole number typed into a field: leading blanks, an optional sign, then digits only; 0 for
// anything else (an empty text, other characters, trailing blanks, a number above about 10^9).
int whole_number_or_zero(std::string_view text);

// The number a text starts with, as the C library's atof reads it but never by the locale:
// leading white space, an optional sign, decimal digits with an optional "." and fraction,
// and an optional exponent; whatever follows is ignored. 0 when the text starts with no
// such number, and for a number too large for a double (no infinity, no NaN, no hex form).
double leading_number(std::string_view text);

// Splits on one separator character, keeping empty pieces.
std::vector<std::string> split(std::string_view s, char separator);

// Lines of a text as a text list reads them: CR LF, LF or CR end a line; a last line without
// an end still counts; an empty text has no lines.
std::vector<std::string> split_text_lines(std::string_view text);
// Every line followed by CR LF, as a text list saves them.
std::string join_text_lines(const std::vector<std::string>& lines);

} // namespace platform
