/*
 * Parses the trailing integer of an order-number text, formats an integer as "PO-" text, and keeps
 * one such number in a file that is read afresh on every call. Stepping to the next number goes
 * through the parser, so the old prefix is dropped: "AB7" is followed by "PO-00008".
 */
#include "orderdesk/workbench/po_number_file.h"

#include <charconv>

#include "platform/fs/files.h"
#include "platform/text/strings.h"

namespace orderdesk {

std::optional<long> PoNumericSuffix(std::string_view text) {
    const std::string trimmed = platform::trim(text);
    std::size_t start = trimmed.size();
    // Stops at the first non-digit from the end, so a "-" is never taken as a sign: "PO-00123"
    // leaves "00123".
    while (start > 0 && trimmed[start - 1] >= '0' && trimmed[start - 1] <= '9')
        --start;
    if (start == trimmed.size()) return std::nullopt;
    long value = 0;
    const char* first = trimmed.data() + start;
    const char* last = trimmed.data() + trimmed.size();
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last) return std::nullopt;
    return value;
}

std::string PoNumberOf(long n) {
    std::string digits = std::to_string(n);
    // 123 becomes "00123"; the size test also keeps the unsigned 5 - size from wrapping on longer
    // numbers.
    if (digits.size() < 5) digits.insert(0, 5 - digits.size(), '0');
    return "PO-" + digits;
}

std::optional<std::string> NextPoNumber(std::string_view text) {
    const auto suffix = PoNumericSuffix(text);
    if (!suffix) return std::nullopt;
    return PoNumberOf(*suffix + 1);
}

std::optional<StoredPoNumber> PoNumberFile::Read() const {
    if (!platform::fs::file_exists(path_)) return std::nullopt;
    const std::string bytes = platform::fs::read_file(path_);
    if (bytes.empty()) return std::nullopt;
    std::string line = bytes.substr(0, bytes.find('\n'));
    if (!line.empty() && line.back() == '\r') line.pop_back();
    StoredPoNumber stored;
    const std::size_t comma = line.find(',');
    // Without a comma the whole line is the number and the value stays 0.
    stored.number = platform::trim(std::string_view(line).substr(0, comma));
    if (comma != std::string::npos) {
        const std::string rest = platform::trim(std::string_view(line).substr(comma + 1));
        long value = 0;
        const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
        if (error == std::errc() && end == rest.data() + rest.size()) stored.value = value;
    }
    return stored;
}

bool PoNumberFile::WriteAfter(std::string_view text) const {
    const auto next = NextPoNumber(text);
    if (!next) return false;
    const long value = *PoNumericSuffix(*next);
    // Read splits at this comma and drops the space and "\r" again.
    platform::fs::write_file(path_, *next + ", " + std::to_string(value) + "\r\n");
    return true;
}

} // namespace orderdesk
