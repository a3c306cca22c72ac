// Day-number date-times: encoding, decoding and formatting with the class library's rules.
#include "platform/time/datetime.h"

#include <ctime>

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "platform/core/error.h"

namespace platform {
namespace {

// Day numbers of the first and last valid days (0001-01-01 and 9999-12-31).
constexpr std::int64_t kFirstDay = -693593;
constexpr std::int64_t kLastDay = 2958465;
// Day number 0 (1899-12-30) counted from 1970-01-01.
constexpr std::int64_t kEpochShift = 25569;

const char* const kShortDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kLongDayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};
const char* const kShortMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                        "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kLongMonthNames[] = {"January", "February", "March",     "April",   "May",      "June",
                                       "July",    "August",   "September", "October", "November", "December"};

// Days since 1970-01-01 of a proleptic Gregorian date, and back (H. Hinnant's algorithms).
std::int64_t days_from_civil(std::int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

DateParts civil_from_days(std::int64_t z) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    DateParts p;
    p.day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    p.month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    p.year = static_cast<int>(era * 400 + yoe + (p.month <= 2));
    return p;
}

// A value split into its day number and the milliseconds of its time of day. The whole value
// is rounded to the millisecond first, so 23:59:59.9996 becomes midnight of the next day
// rather than "24:00". Before day 0 the fraction counts forward from the start of the day
// (-1.25 is 1899-12-29 06:00), as the class library reads it.
struct Split {
    std::int64_t day;
    std::int64_t ms;
};

Split split(TDateTime value) {
    const double total = std::round(value * kMsPerDay);
    if (!std::isfinite(total) || total < (kFirstDay - 1) * kMsPerDay || total > (kLastDay + 1) * kMsPerDay) {
        char text[64];
        std::snprintf(text, sizeof text, "%.17g", value);
        throw Error(std::string("date-time value ") + text + " is outside the years 1 to 9999");
    }
    const auto ms = static_cast<std::int64_t>(total);
    const std::int64_t per_day = static_cast<std::int64_t>(kMsPerDay);
    Split s{ms / per_day, (ms < 0 ? -ms : ms) % per_day};
    if (s.day < kFirstDay || s.day > kLastDay) {
        char text[64];
        std::snprintf(text, sizeof text, "%.17g", value);
        throw Error(std::string("date-time value ") + text + " is outside the years 1 to 9999");
    }
    return s;
}

std::string date_text(int year, int month, int day) {
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", year, month, day);
    return text;
}

std::string time_text(int hour, int minute, int second, int ms) {
    char text[80];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%03d", hour, minute, second, ms);
    return text;
}

} // namespace

bool is_leap_year(int year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int days_in_month(int year, int month) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    return month == 2 && is_leap_year(year) ? 29 : days[month - 1];
}

bool try_encode_date(int year, int month, int day, TDateTime& out) {
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > days_in_month(year, month))
        return false;
    out = static_cast<double>(
        days_from_civil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kEpochShift);
    return true;
}

bool try_encode_time(int hour, int minute, int second, int ms, TDateTime& out) {
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || ms < 0 || ms > 999)
        return false;
    out = ((hour * 3600 + minute * 60 + second) * 1000.0 + ms) / kMsPerDay;
    return true;
}

TDateTime encode_date(int year, int month, int day) {
    TDateTime out = 0;
    if (try_encode_date(year, month, day, out)) return out;
    std::string what;
    if (year < 1 || year > 9999)
        what = "year " + std::to_string(year) + " is outside 1 to 9999";
    else if (month < 1 || month > 12)
        what = "month " + std::to_string(month) + " is outside 1 to 12";
    else
        what =
            "day " + std::to_string(day) + " is outside 1 to " + std::to_string(days_in_month(year, month));
    throw Error("invalid date " + date_text(year, month, day) + ": " + what);
}

TDateTime encode_time(int hour, int minute, int second, int ms) {
    TDateTime out = 0;
    if (try_encode_time(hour, minute, second, ms, out)) return out;
    std::string what;
    if (hour < 0 || hour > 23)
        what = "hour " + std::to_string(hour) + " is outside 0 to 23";
    else if (minute < 0 || minute > 59)
        what = "minute " + std::to_string(minute) + " is outside 0 to 59";
    else if (second < 0 || second > 59)
        what = "second " + std::to_string(second) + " is outside 0 to 59";
    else
        what = "millisecond " + std::to_string(ms) + " is outside 0 to 999";
    throw Error("invalid time " + time_text(hour, minute, second, ms) + ": " + what);
}

TDateTime compose_date_time(TDateTime date, TDateTime time) {
    const double day = std::trunc(date);
    const double fraction = std::fabs(time - std::trunc(time));
    return day < 0 ? day - fraction : day + fraction;
}

DateParts decode_date(TDateTime value) {
    return civil_from_days(split(value).day - kEpochShift);
}

TimeParts decode_time(TDateTime value) {
    std::int64_t ms = split(value).ms;
    TimeParts t;
    t.ms = static_cast<int>(ms % 1000);
    ms /= 1000;
    t.second = static_cast<int>(ms % 60);
    ms /= 60;
    t.minute = static_cast<int>(ms % 60);
    t.hour = static_cast<int>(ms / 60);
    return t;
}

int day_of_week(TDateTime value) {
    // Day 0 (1899-12-30) was a Saturday.
    const std::int64_t r = ((split(value).day + 6) % 7 + 7) % 7;
    return static_cast<int>(r) + 1;
}

TDateTime date_of(TDateTime value) {
    return static_cast<double>(split(value).day);
}

TDateTime time_of(TDateTime value) {
    return static_cast<double>(split(value).ms) / kMsPerDay;
}

// Pattern letters (case-insensitive; a run of the same character is one token):
//   d dd        day 1..31, two digits     ddd dddd    Sun / Sunday
//   m mm        month 1..12, two digits   mmm mmmm    Jan / January
//               (m and mm right after an h or hh token are minutes)
//   yy yyyy     year in two or four digits
//   h hh        hour (12-hour clock when an am/pm form follows before the next h)
//   n nn, s ss  minutes, seconds;  z zzz  milliseconds
//   am/pm a/p   "am"/"pm" or "a"/"p" in the pattern's own case;  ampm  "AM"/"PM"
//   aaa aaaa    Sun / Sunday;  c  m/d/yyyy, then h:nn:ss AM/PM when the time is not 0
//   / :         date and time separators ("/" and ":" here, never the user's locale)
//   "x" 'x'     literal text; any other character is copied.
std::string format_date_time(std::string_view pattern, TDateTime value) {
    const Split parts = split(value);
    const DateParts date = civil_from_days(parts.day - kEpochShift);
    const TimeParts time = decode_time(value);
    const int weekday = day_of_week(value) - 1;

    std::string out;
    bool twelve_hour = false;
    char last_token = 0;

    auto number = [&out](int n, int digits) {
        char text[16];
        std::snprintf(text, sizeof text, "%0*d", digits, n);
        out += text;
    };
    auto starts_with = [&pattern](std::size_t at, std::string_view word) {
        if (pattern.size() - at < word.size()) return false;
        for (std::size_t i = 0; i < word.size(); ++i) {
            char c = pattern[at + i];
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
            if (c != word[i]) return false;
        }
        return true;
    };

    std::size_t i = 0;
    while (i < pattern.size()) {
        const char starter = pattern[i];
        char token = starter >= 'a' && starter <= 'z' ? static_cast<char>(starter - 32) : starter;
        if (token >= 'A' && token <= 'Z') {
            if (token == 'M' && last_token == 'H') token = 'N';
            last_token = token;
        }
        std::size_t count = 1;
        while (i + count < pattern.size() && pattern[i + count] == starter)
            ++count;

        switch (token) {
        case 'D':
            if (count <= 2)
                number(date.day, static_cast<int>(count));
            else if (count == 3)
                out += kShortDayNames[weekday];
            else
                out += kLongDayNames[weekday];
            i += count;
            break;
        case 'M':
            if (count <= 2)
                number(date.month, static_cast<int>(count));
            else if (count == 3)
                out += kShortMonthNames[date.month - 1];
            else
                out += kLongMonthNames[date.month - 1];
            i += count;
            break;
        case 'Y':
            if (count <= 2)
                number(date.year % 100, 2);
            else
                number(date.year, 4);
            i += count;
            break;
        case 'H': {
            // Look ahead for an am/pm form before the next hour token.
            bool quoted = false;
            char quote = 0;
            for (std::size_t j = i + count; j < pattern.size(); ++j) {
                const char c = pattern[j];
                if (quoted) {
                    if (c == quote) quoted = false;
                    continue;
                }
                if (c == '"' || c == '\'') {
                    quoted = true;
                    quote = c;
                } else if (c == 'h' || c == 'H') {
                    break;
                } else if (c == 'a' || c == 'A') {
                    if (starts_with(j, "AM/PM") || starts_with(j, "A/P") || starts_with(j, "AMPM"))
                        twelve_hour = true;
                    break;
                }
            }
            int hour = time.hour;
            if (twelve_hour) hour = hour == 0 ? 12 : hour > 12 ? hour - 12 : hour;
            number(hour, count >= 2 ? 2 : 1);
            i += count;
            break;
        }
        case 'N':
            number(time.minute, count >= 2 ? 2 : 1);
            i += count;
            break;
        case 'S':
            number(time.second, count >= 2 ? 2 : 1);
            i += count;
            break;
        case 'Z':
            number(time.ms, count >= 3 ? 3 : static_cast<int>(count));
            i += count;
            break;
        case 'A':
            if (starts_with(i, "AM/PM")) {
                out.append(pattern.substr(i + (time.hour >= 12 ? 3 : 0), 2));
                twelve_hour = true;
                i += 5;
            } else if (starts_with(i, "A/P")) {
                out.append(pattern.substr(i + (time.hour >= 12 ? 2 : 0), 1));
                twelve_hour = true;
                i += 3;
            } else if (starts_with(i, "AMPM")) {
                out += time.hour < 12 ? "AM" : "PM";
                twelve_hour = true;
                i += 4;
            } else if (starts_with(i, "AAAA")) {
                out += kLongDayNames[weekday];
                i += 4;
            } else if (starts_with(i, "AAA")) {
                out += kShortDayNames[weekday];
                i += 3;
            } else {
                out += starter;
                i += 1;
            }
            break;
        case 'C':
            out += format_date_time("m/d/yyyy", value);
            if (parts.ms != 0) out += " " + format_date_time("h:nn:ss AMPM", value);
            i += count;
            break;
        case '"':
        case '\'': {
            const std::size_t end = pattern.find(starter, i + 1);
            const std::size_t stop = end == std::string_view::npos ? pattern.size() : end;
            out.append(pattern.substr(i + 1, stop - i - 1));
            i = end == std::string_view::npos ? pattern.size() : end + 1;
            break;
        }
        default:
            // Separators are fixed; every other character is copied as it is.
            out += starter;
            i += 1;
            break;
        }
    }
    return out;
}

TDateTime local_from_unix_ms(std::int64_t ms_since_epoch) {
    const std::int64_t ms_floor =
        ms_since_epoch >= 0 ? ms_since_epoch % 1000 : (1000 + ms_since_epoch % 1000) % 1000;
    const std::time_t seconds = static_cast<std::time_t>((ms_since_epoch - ms_floor) / 1000);
    std::tm local{};
    if (!localtime_r(&seconds, &local))
        throw Error("time " + std::to_string(ms_since_epoch) + " ms cannot be shown as a local date");
    const int second = local.tm_sec > 59 ? 59 : local.tm_sec;
    return encode_date(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday) +
           encode_time(local.tm_hour, local.tm_min, second, static_cast<int>(ms_floor));
}

TDateTime utc_from_local(TDateTime local) {
    const DateParts date = decode_date(local);
    const TimeParts time = decode_time(local);
    std::tm parts{};
    parts.tm_year = date.year - 1900;
    parts.tm_mon = date.month - 1;
    parts.tm_mday = date.day;
    parts.tm_hour = time.hour;
    parts.tm_min = time.minute;
    parts.tm_sec = time.second;
    parts.tm_isdst = -1;
    // mktime answers -1 also for one valid moment; it fills in the weekday only on success.
    parts.tm_wday = -1;
    const std::time_t seconds = std::mktime(&parts);
    std::tm utc{};
    if (parts.tm_wday < 0 || !gmtime_r(&seconds, &utc))
        throw Error("local time " + format_date_time("yyyy-mm-dd hh:nn:ss", local) +
                    " cannot be converted to UTC");
    return encode_date(utc.tm_year + 1900, utc.tm_mon + 1, utc.tm_mday) +
           encode_time(utc.tm_hour, utc.tm_min, utc.tm_sec > 59 ? 59 : utc.tm_sec, time.ms);
}

} // namespace platform
