// Text routines of the section files and set-up (see sys_text.h).
#include "shared/settings/sys_text.h"

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <climits>
#include <vector>

#include "platform/text/cp1252.h"

namespace shared {

namespace {

bool is_separator(char c) {
    return c == '\\' || c == '/';
}

// Scrambles or unscrambles cp1252 bytes; the result ends at its first zero byte.
std::string scramble(std::string_view utf8, bool encode) {
    const std::string in = platform::utf8_to_cp1252(utf8);
    const std::size_t n = in.size();
    const std::size_t odd = (n + 1) / 2; // places 1, 3, 5 ... counted from 1
    std::string out(n, '\0');
    for (std::size_t i = 0; i < n; ++i) {
        if (encode) {
            // place i+1: odd places (even i) go first, even places after them
            const bool odd_place = i % 2 == 0;
            const std::size_t to = odd_place ? i / 2 : odd + i / 2;
            out[to] = static_cast<char>(static_cast<unsigned char>(in[i]) + (odd_place ? 1 : -1));
        } else {
            const bool first_half = i < odd;
            const std::size_t to = first_half ? 2 * i : 2 * (i - odd) + 1;
            out[to] = static_cast<char>(static_cast<unsigned char>(in[i]) + (first_half ? -1 : 1));
        }
    }
    const std::size_t zero = out.find('\0');
    if (zero != std::string::npos) out.resize(zero);
    return platform::cp1252_to_utf8(out);
}

} // namespace

std::string SysAddBackSlash(std::string_view s) {
    std::string out(s);
    if (!out.empty() && !is_separator(out.back())) out += '\\';
    return out;
}

std::string SysAddPathSeparator(std::string_view s) {
    std::string out(s);
    const bool native = out.find('/') != std::string::npos && out.find('\\') == std::string::npos;
    if (!out.empty() && !is_separator(out.back())) out += native ? '/' : '\\';
    return out;
}

std::string SysRemoveBackSlash(std::string_view s) {
    std::string out(s);
    if (!out.empty() && (out.back() == '\\' || (out.back() == '/' && out.size() > 1))) out.pop_back();
    return out;
}

std::string SysGetCurrDir() {
    std::vector<char> buffer(PATH_MAX + 1);
    if (!getcwd(buffer.data(), buffer.size())) return {};
    return SysRemoveBackSlash(buffer.data());
}

std::string SysGetExeDir() {
    std::vector<char> buffer(PATH_MAX + 1);
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size() - 1);
    if (n <= 0) return SysAddBackSlash(SysGetCurrDir());
    std::string path(buffer.data(), static_cast<std::size_t>(n));
    return path.substr(0, path.find_last_of('/') + 1);
}

std::string GetField(int index, std::string_view text) {
    return GetFieldDel(index, text, 0);
}

std::string GetFieldDel(int index, std::string_view text, unsigned char delimiter) {
    if (index < 0) return {};
    const std::string bytes = platform::utf8_to_cp1252(text);
    char sep = static_cast<char>(delimiter);
    if (delimiter == 0) sep = bytes.find('\xBA') != std::string::npos ? '\xBA' : ',';
    std::size_t start = 0;
    for (int i = 0; i < index; ++i) {
        const std::size_t at = bytes.find(sep, start);
        if (at == std::string::npos) return {};
        start = at + 1;
    }
    const std::size_t end = bytes.find(sep, start);
    return platform::cp1252_to_utf8(
        std::string_view(bytes).substr(start, end == std::string::npos ? std::string::npos : end - start));
}

std::string LTrim(std::string_view text, std::string_view c) {
    if (c.empty()) return std::string(text);
    while (text.substr(0, c.size()) == c)
        text.remove_prefix(c.size());
    return std::string(text);
}

std::string RTrim(std::string_view text, std::string_view c) {
    if (c.empty()) return std::string(text);
    while (text.size() >= c.size() && text.substr(text.size() - c.size()) == c)
        text.remove_suffix(c.size());
    return std::string(text);
}

double StrToFloatDef(std::string_view text, double def) {
    text.remove_prefix(std::min(text.find_first_not_of(' '), text.size())); // leading blanks
    if (text.empty()) return 0.0;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || c == '-' || c == '.')) return def;
    double value = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return def;
    return value;
}

std::string Encode(std::string_view text) {
    return scramble(text, true);
}

std::string Decode(std::string_view text) {
    return scramble(text, false);
}

} // namespace shared
