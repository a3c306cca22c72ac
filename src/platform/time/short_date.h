// Reading dates typed in a short date pattern, as the class library's StrToDate reads them.
#pragma once

#include <string_view>

#include "platform/time/clock.h"

namespace platform {

enum class DateOrder { MonthDayYear, DayMonthYear, YearMonthDay };

// The order of a short date pattern's first "d", "m" and "y" (either case), and its separator:
// the first character that is none of those letters ('/' when there is none).
struct ShortDatePattern {
    DateOrder order = DateOrder::MonthDayYear;
    char separator = '/';
};
ShortDatePattern read_short_date_pattern(std::string_view pattern);

// The date of `text` in `pattern`'s order and separator, blanks around the numbers skipped.
// Two numbers are month and day (in the pattern's order) of the clock's year; a year of one
// or two digits falls in the hundred years that begin 50 years before the clock's year.
// False when the text is no date.
bool read_short_date(std::string_view text, std::string_view pattern, const Clock& clock, TDateTime& out);

} // namespace platform
