// Text and file helpers that need no settings (padding, leading zeros, character tests,
// trimming of comma-delimited files).
#include "shared/tables/orvanta_string.h"

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/cp1252.h"

namespace bo {

std::string TOrvantaString::StrLeftPadding(std::string_view s, std::string_view aPad, int aFillLength) {
    const long missing = static_cast<long>(aFillLength) - static_cast<long>(platform::cp1252_length(s));
    std::string out;
    for (long i = 0; i < missing; ++i)
        out += aPad;
    out += s;
    return out;
}

std::string TOrvantaString::TrimLeadingZeros(std::string_view S) {
    std::size_t at = 0;
    while (at + 1 < S.size() && S[at] == '0')
        ++at;
    return std::string(S.substr(at));
}

// The trim pass, byte by byte over the cp1252 file:
//   a comma, CR or LF is copied and switches skipping on;
//   while skipping, blanks (0x20) are dropped; the first other byte switches it off;
//   every other byte is copied.
// The result goes to "TempBeforeExcel.txt" in the source's folder, which then replaces the
// source (the source is deleted and the temporary file renamed to its name).
void TOrvantaString::TrimCommaDelimitedFile(std::string_view aFullPathToSource) {
    const std::string source(aFullPathToSource);
    const std::string temp = platform::fs::ExtractFilePath(source) + "TempBeforeExcel.txt";
    platform::fs::remove_file(temp);
    const std::string bytes = platform::fs::read_file(source);
    std::string out;
    out.reserve(bytes.size());
    bool skipping = false;
    for (char c : bytes) {
        if (c == ',' || c == '\r' || c == '\n') {
            out += c;
            skipping = true;
        } else if (skipping && c == ' ') {
            continue;
        } else {
            skipping = false;
            out += c;
        }
    }
    platform::fs::write_file(temp, out);
    platform::fs::remove_file(source, platform::fs::OnFailure::Throw);
    platform::fs::rename_file(temp, source, platform::fs::OnFailure::Throw);
}

bool TOrvantaString::ContainsLetter(std::string_view text) {
    for (char c : text)
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) return true;
    return false;
}

bool TOrvantaString::ContainsDigit(std::string_view text) {
    for (char c : text)
        if (c >= '0' && c <= '9') return true;
    return false;
}

} // namespace bo
