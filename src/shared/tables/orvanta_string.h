// Text and file helpers that need no settings: padding, leading zeros, letter and digit
// tests, and the clean-up of comma-delimited files before a spreadsheet reads them.
#pragma once

#include <string>
#include <string_view>

namespace bo {

class TOrvantaString {
public:
    // s with aPad put in front (aFillLength - length of s) times when s is shorter; lengths
    // are counted in stored (cp1252) characters.
    static std::string StrLeftPadding(std::string_view s, std::string_view aPad, int aFillLength);
    // Leading "0" digits removed, the last character always kept: "000" -> "0", "0012" -> "12".
    static std::string TrimLeadingZeros(std::string_view S);
    // Rewrites the file without the blanks that follow a comma, CR or LF (see the .cpp).
    // Throws platform::FileError naming the file when it cannot be read, written or renamed.
    static void TrimCommaDelimitedFile(std::string_view aFullPathToSource);
    // A letter A-Z or a-z / a digit 0-9 somewhere in the text.
    static bool ContainsLetter(std::string_view text);
    static bool ContainsDigit(std::string_view text);
};

} // namespace bo
