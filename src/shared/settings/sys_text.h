// Small text routines of the back office's section files and set-up: backslashes on
// directories, comma- or 0xBA-separated fields, trims, a number reader that never throws,
// and the scrambling that the "secure" INI entries are stored in.
#pragma once

#include <string>
#include <string_view>

namespace shared {

// The text with one "\" appended when it is not empty and ends with no separator ("\" or,
// for native paths, "/").
std::string SysAddBackSlash(std::string_view s);
// The text with one separator appended as SysAddBackSlash does, but the separator the
// directory already uses: "/" for a native path written with "/" only, else "\". For names
// shown to the user, so a path reads with one kind of separator.
std::string SysAddPathSeparator(std::string_view s);
// The text without its last character when that character is "\" (or "/", except a lone
// root "/").
std::string SysRemoveBackSlash(std::string_view s);
// The process's current directory without a trailing separator.
std::string SysGetCurrDir();
// The directory of the program file with a trailing separator.
std::string SysGetExeDir();

// Field `index` (from 0) of a text split at the byte 0xBA (the character º) when the text
// holds one, else at ","; empty when there are fewer fields. Texts are UTF-8; the split is
// done on their cp1252 bytes.
std::string GetField(int index, std::string_view text);
// The same split at `delimiter` (a cp1252 byte); delimiter 0 chooses as GetField does.
std::string GetFieldDel(int index, std::string_view text, unsigned char delimiter);

// The text without its leading (LTrim) or trailing (RTrim) copies of the one character c
// (an empty c removes nothing).
std::string LTrim(std::string_view text, std::string_view c);
std::string RTrim(std::string_view text, std::string_view c);

// Leading blanks dropped; an empty text gives 0; a text of digits, "-" and "." only is
// converted with "." as decimal point; anything else, or a failed conversion, gives def.
double StrToFloatDef(std::string_view text, double def);

// The secure entries' scrambling, on the text's cp1252 bytes (n of them):
//   Encode: bytes 1, 3, 5 ... (ceil(n/2)), each plus 1, then bytes 2, 4, 6 ... (floor(n/2)),
//           each minus 1, all modulo 256;
//   Decode: the inverse (first ceil(n/2) minus 1 back to the odd places, the rest plus 1 to
//           the even places).
// A result ends at its first zero byte (255 at an odd place or 1 at an even place cuts the
// text there). "abc" <-> "bda". An obfuscation only: nothing secret may rely on it.
std::string Encode(std::string_view text);
std::string Decode(std::string_view text);

// An object that carries one text in a list of objects.
class TSysStringObj {
public:
    explicit TSysStringObj(std::string value = {}) : SaveString(std::move(value)) {}
    void SetValue(std::string value) { SaveString = std::move(value); }
    const std::string& GetValue() const { return SaveString; }

    std::string SaveString;
};

} // namespace shared
