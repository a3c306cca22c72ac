// The order-number file ponum.dat of the current directory: one line "PO-00123, 123" that
// holds the last order number given and its numeric part. A missing or empty file means
// the numbers come from the order counter instead.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace orderdesk {

inline constexpr const char* kPoNumberFileName = "ponum.dat";

struct StoredPoNumber {
    std::string number; // the text before the first ",", trimmed
    long value = 0;     // the text after it as an integer, 0 when not a number
};

// The trailing decimal digits of the trimmed text as an integer; nullopt when the text does
// not end in a digit (or the digits do not fit).
std::optional<long> PoNumericSuffix(std::string_view text);
// "PO-" + n padded on the left with "0" to five digits; longer numbers are kept whole.
std::string PoNumberOf(long n);
// The order number after the text's numeric suffix; nullopt when the text has none.
std::optional<std::string> NextPoNumber(std::string_view text);

class PoNumberFile {
public:
    // path: the file itself (current directory + kPoNumberFileName).
    explicit PoNumberFile(std::string path) : path_(std::move(path)) {}
    // The stored number; nullopt when the file is missing or holds no line (not in use).
    std::optional<StoredPoNumber> Read() const;
    bool InUse() const { return Read().has_value(); }
    // Replaces the file with the next number after the text and its numeric part
    // ("PO-00124, 124" after "PO-00123"). False, with the file untouched, when the text has
    // no trailing digits. Write errors throw platform::fs::FileError.
    bool WriteAfter(std::string_view text) const;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

} // namespace orderdesk
