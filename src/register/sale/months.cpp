// Month names and their look-up.
#include "register/sale/months.h"

#include <cctype>
#include <charconv>

namespace reg {

namespace {

// Each byte goes to tolower as unsigned char, since a negative char value would be outside what
// tolower accepts.
std::string lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A whole number, as the class library's integer conversion reads it (leading blanks, a
// sign, digits and nothing after them).
bool read_integer(std::string_view text, long long& value) {
    std::size_t start = 0;
    while (start < text.size() && text[start] == ' ')
        ++start;
    text.remove_prefix(start);
    // from_chars takes a minus sign but no plus, so the plus is dropped here.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Text left after the digits, or a number too large, makes this false, and Index then tries
    // the text as a name.
    return error == std::errc() && end == text.data() + text.size();
}

} // namespace

std::string Months::Name(int index) const {
    if (index < 1 || index > 12) throw MonthRangeError();
    return kNames[static_cast<std::size_t>(index - 1)];
}

int Months::Index(std::string_view text) const {
    long long number = 0;
    if (read_integer(text, number)) {
        if (number < 1 || number > 12) throw MonthRangeError();
        return static_cast<int>(number);
    }
    const std::string wanted = lower(text);
    for (std::size_t i = 0; i < kNames.size(); ++i) {
        const std::string name = lower(kNames[i]);
        // "SEPT" becomes "sept"; its "sep" equals that of "september" at i = 8, which gives 9. A
        // text of one or two letters, or an empty one, matches no month.
        if (wanted == name || wanted.substr(0, 3) == name.substr(0, 3)) return static_cast<int>(i) + 1;
    }
    throw MonthArgumentError();
}

} // namespace reg
