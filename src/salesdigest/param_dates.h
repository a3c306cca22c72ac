// The date ranges of the command line and of the Date filter's range list: the keywords
// "today", "yesterday", "lastweek", "lastmonth" and "lastyear" on the injectable clock,
// written in the program's short date format (never the locale's).
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "platform/time/datetime.h"

namespace platform {
class Clock;
}

namespace salesdigest {

struct DateRange {
    std::string low;
    std::string high;
    bool operator==(const DateRange&) const = default;
};

// The range of a keyword (exact, lower case) for today in format; both blank for any other
// text.
DateRange keyword_range(std::string_view keyword, platform::TDateTime today, std::string_view format);

// The range of the command line (args[0] is argument 1): after "/d" (exactly) the keyword
// in argument 3, else arguments 2 and 3 as typed (missing ones blank).
DateRange setParamDate(const std::vector<std::string>& args, const platform::Clock& clock,
                       std::string_view format);

// The items of the date-range list and the keyword each stands for.
struct DateRangeItem {
    const char* caption;
    const char* keyword;
};
inline constexpr DateRangeItem kDateRangeItems[] = {{"Today", "today"},
                                                    {"Yesterday", "yesterday"},
                                                    {"Last Week", "lastweek"},
                                                    {"Last Month", "lastmonth"},
                                                    {"Last Year", "lastyear"}};

} // namespace salesdigest
