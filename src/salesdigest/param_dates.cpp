/*
 * Turns a date keyword into a pair of formatted date texts and chooses the pair of the command
 * line. setParamDate calls keyword_range with the clock's time only after "/d" and otherwise
 * returns the typed arguments as they stand.
 */
#include "salesdigest/param_dates.h"

#include "platform/time/clock.h"

namespace salesdigest {

DateRange keyword_range(std::string_view keyword, platform::TDateTime today, std::string_view format) {
    today = platform::date_of(today);
    platform::TDateTime low = 0;
    platform::TDateTime high = 0;
    const platform::DateParts parts = platform::decode_date(today);
    if (keyword == "today") {
        low = high = today;
    } else if (keyword == "yesterday") {
        low = high = today - 1;
    } else if (keyword == "lastweek") {
        // The seven days that end yesterday, not a calendar week: on 15 March this gives 8 to 14
        // March.
        low = today - 7;
        high = today - 1;
    } else if (keyword == "lastmonth") {
        int year = parts.year;
        // In January the month comes out as 0, which the test below turns into December of the
        // year before.
        int month = parts.month - 1;
        if (month == 0) {
            month = 12;
            --year;
        }
        low = platform::encode_date(year, month, 1);
        high = platform::encode_date(year, month, platform::days_in_month(year, month));
    } else if (keyword == "lastyear") {
        low = platform::encode_date(parts.year - 1, 1, 1);
        high = platform::encode_date(parts.year - 1, 12, 31);
    } else {
        return {};
    }
    return {platform::format_date_time(format, low), platform::format_date_time(format, high)};
}

DateRange setParamDate(const std::vector<std::string>& args, const platform::Clock& clock,
                       std::string_view format) {
    const std::string second = args.size() > 1 ? args[1] : std::string();
    const std::string third = args.size() > 2 ? args[2] : std::string();
    if (second == "/d") return keyword_range(third, clock.now(), format);
    return {second, third};
}

} // namespace salesdigest
