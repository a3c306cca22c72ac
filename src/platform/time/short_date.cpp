// The short-date reader: numbers in the pattern's order, the two-digit-year window.
#include "platform/time/short_date.h"

#include <string>

namespace platform {

namespace {

bool is_date_letter(char c) {
    return c == 'd' || c == 'D' || c == 'm' || c == 'M' || c == 'y' || c == 'Y';
}

void skip_blanks(std::string_view s, std::size_t& pos) {
    while (pos < s.size() && s[pos] == ' ')
        ++pos;
}

// A number of at most 4 digits; `digits` tells how many it had.
bool read_number(std::string_view s, std::size_t& pos, int& value, int& digits) {
    skip_blanks(s, pos);
    value = 0;
    digits = 0;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
        if (++digits > 4) return false;
        value = value * 10 + (s[pos] - '0');
        ++pos;
    }
    skip_blanks(s, pos);
    return digits > 0;
}

} // namespace

ShortDatePattern read_short_date_pattern(std::string_view pattern) {
    ShortDatePattern out;
    const std::size_t d = pattern.find_first_of("dD");
    const std::size_t m = pattern.find_first_of("mM");
    const std::size_t y = pattern.find_first_of("yY");
    if (y < m && y < d)
        out.order = DateOrder::YearMonthDay;
    else if (d < m)
        out.order = DateOrder::DayMonthYear;
    for (const char c : pattern)
        if (!is_date_letter(c)) {
            out.separator = c;
            break;
        }
    return out;
}

bool read_short_date(std::string_view text, std::string_view pattern, const Clock& clock, TDateTime& out) {
    const ShortDatePattern p = read_short_date_pattern(pattern);
    int n[3] = {0, 0, 0};
    int digits[3] = {0, 0, 0};
    int count = 0;
    std::size_t pos = 0;
    while (count < 3) {
        if (!read_number(text, pos, n[count], digits[count])) return false;
        ++count;
        if (pos >= text.size()) break;
        if (text[pos] != p.separator) return false;
        ++pos;
    }
    if (pos != text.size() || count < 2) return false;
    const int clock_year = decode_date(clock.now()).year;
    int year = 0, month = 0, day = 0, year_digits = 4;
    if (count == 2) {
        year = clock_year;
        if (p.order == DateOrder::DayMonthYear)
            day = n[0], month = n[1];
        else
            month = n[0], day = n[1];
    } else {
        switch (p.order) {
        case DateOrder::MonthDayYear:
            month = n[0], day = n[1], year = n[2], year_digits = digits[2];
            break;
        case DateOrder::DayMonthYear:
            day = n[0], month = n[1], year = n[2], year_digits = digits[2];
            break;
        case DateOrder::YearMonthDay:
            year = n[0], month = n[1], day = n[2], year_digits = digits[0];
            break;
        }
        if (year_digits <= 2) {
            const int start = clock_year - 50;
            year += start - start % 100;
            if (year < start) year += 100;
        }
    }
    return try_encode_date(year, month, day, out);
}

} // namespace platform
