// Date-times as day numbers: whole days since 30 December 1899 plus the fraction of the
// day, the convention of the class library that files and formulas of the suite use.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

using TDateTime = double;

constexpr double kMsPerDay = 86400000.0;

bool is_leap_year(int year);
int days_in_month(int year, int month);

// Encoding with validation: the try_ forms answer false on an invalid date or time, the
// plain forms throw platform::Error naming the bad value. Years 1..9999.
bool try_encode_date(int year, int month, int day, TDateTime& out);
bool try_encode_time(int hour, int minute, int second, int ms, TDateTime& out);
TDateTime encode_date(int year, int month, int day);
TDateTime encode_time(int hour, int minute, int second, int ms = 0);

struct DateParts {
    int year = 0, month = 0, day = 0;
};
struct TimeParts {
    int hour = 0, minute = 0, second = 0, ms = 0;
};
// Decoding rounds the whole value to the millisecond (23:59:59.9996 is the next day's
// midnight). Before day 0 the fraction is the time of day counted forward: -1.25 is
// 1899-12-29 06:00. A value outside the years 1..9999 (or not finite) throws platform::Error.
DateParts decode_date(TDateTime value);
TimeParts decode_time(TDateTime value);

// A date plus a time of day by the same convention (before day 0 the time is subtracted).
TDateTime compose_date_time(TDateTime date, TDateTime time);

// Local date and time of a moment given as milliseconds since the Unix epoch (system time
// zone; a leap second shows as the last second of its minute).
TDateTime local_from_unix_ms(std::int64_t ms_since_epoch);
// The UTC date and time of a local date and time of the system time zone (a local time that
// a daylight-saving change skips or repeats is taken as the C library's mktime takes it).
// Throws platform::Error for a value outside the years 1..9999 or one the C library cannot
// convert.
TDateTime utc_from_local(TDateTime local);

// 1 = Sunday .. 7 = Saturday, as the class library counts.
int day_of_week(TDateTime value);

// The date part (whole days) and the time of day (a fraction from 0, positive also before
// day 0) of a value, rounded as decode_date and decode_time round.
TDateTime date_of(TDateTime value);
TDateTime time_of(TDateTime value);

// Formats with the class library's date-time patterns, never the user's locale:
// d dd ddd dddd, m mm mmm mmmm (minutes right after h or hh), yy yyyy, h hh, n nn, s ss,
// z zzz, am/pm a/p ampm (12-hour clock), aaa aaaa, c (m/d/yyyy h:nn:ss AM/PM), / and :
// separators, "text" and 'text' literals. Throws platform::Error for an undecodable value.
std::string format_date_time(std::string_view pattern, TDateTime value);

} // namespace platform
