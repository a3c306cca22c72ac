// The twelve English month names with look-up by number or by name, as the expiry date prompt
// reads a month typed as "9", "sep", "SEPT" or "September".
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/core/error.h"

namespace reg {

// A month number outside 1 to 12 (the class library's range error).
class MonthRangeError : public platform::Error {
public:
    MonthRangeError() : platform::Error("Month index should be in the range of 1-12.") {}
};

// A text that names no month (the class library's invalid-argument error).
class MonthArgumentError : public platform::Error {
public:
    MonthArgumentError() : platform::Error("Incorrect month value argument.") {}
};

class Months {
public:
    // "January" to "December" for 1 to 12; MonthRangeError for any other index.
    std::string Name(int index) const;
    // A whole number 1 to 12 is that month (another number: MonthRangeError); otherwise the
    // first month whose name equals the text or whose first three letters equal the text's
    // first three, without regard to case (none: MonthArgumentError).
    int Index(std::string_view text) const;

private:
    static constexpr std::array<const char*, 12> kNames = {"January",   "February", "March",    "April",
                                                           "May",       "June",     "July",     "August",
                                                           "September", "October",  "November", "December"};
};

} // namespace reg
