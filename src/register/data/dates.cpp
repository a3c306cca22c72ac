// The register's packed dates and day numbers, their parsing and their printed pictures.
#include "register/data/dates.h"

#include <cctype>
#include <cstdio>

#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "register/data/data_context.h"

namespace reg {
namespace {

constexpr const char* kEnglishMonths[12] = {"January",   "February", "March",    "April",
                                            "May",       "June",     "July",     "August",
                                            "September", "October",  "November", "December"};
constexpr const char* kFrenchMonths[12] = {"janvier",   "fevrier", "mars",     "avril",
                                           "mai",       "juin",    "juillet",  "aout",
                                           "septembre", "octobre", "novembre", "decembre"};
constexpr const char* kDayNames[7] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                      "Friday", "Saturday", "Sunday"};
constexpr int kDaysPerMonth[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
constexpr int kDaysBefore[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};

// Days in the 1461-day cycle that starts with a leap year.
constexpr int kCycleDays = 1461;

bool leap(int year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

} // namespace

PackedDate today_packed(const RegisterDataContext& context) {
    const platform::DateParts d = platform::decode_date(context.clock().now());
    return pack_date(d.year, d.month, d.day);
}

PackedDate pack_date(int year, int month, int day) {
    return static_cast<PackedDate>(((year % 100) << 9) | (month << 5) | day);
}

int packed_year2(PackedDate packed) {
    return packed >> 9;
}
int packed_year4(PackedDate packed) {
    const int yy = packed_year2(packed);
    return yy >= 80 ? 1900 + yy : 2000 + yy;
}
int packed_month(PackedDate packed) {
    return (packed >> 5) & 0x0F;
}
int packed_day(PackedDate packed) {
    return packed & 0x1F;
}

std::int32_t packed_to_daynum(PackedDate packed) {
    if (packed == 0) return 0;
    int y = packed_year2(packed) - 80;
    if (y < 0) y += 100;
    const int month = packed_month(packed);
    const int before = month >= 1 && month <= 12 ? kDaysBefore[month - 1] : 0;
    std::int32_t n = 365 * y + y / 4 + 1 + before + packed_day(packed);
    if (y % 4 == 0 && month <= 2) --n;
    return n;
}

PackedDate daynum_to_packed(std::int32_t daynum) {
    if (daynum == 0) return 0;
    const int q = daynum / kCycleDays;
    int r = daynum % kCycleDays;
    int year_in_cycle = 0, month = 0, day = 0;
    if (r == 60) {
        month = 2;
        day = 29;
    } else {
        if (r > 59) --r;
        year_in_cycle = r / 365;
        const int day_of_year = r % 365;
        if (day_of_year == 0) {
            --year_in_cycle;
            month = 12;
            day = 31;
        } else {
            month = 12;
            while (month > 1 && kDaysBefore[month - 1] >= day_of_year)
                --month;
            day = day_of_year - kDaysBefore[month - 1];
        }
    }
    int yy = 4 * q + year_in_cycle - 20;
    if (yy < 0) yy += 100;
    return pack_date(yy, month, day);
}

int weekday_of(PackedDate packed) {
    return packed_to_daynum(packed) % 7 + 1;
}

int days_in_month(int month, int year) {
    if (month < 1 || month > 12) return 0;
    if (month == 2 && leap(year)) return 29;
    return kDaysPerMonth[month - 1];
}

PackedDate parse_date(const RegisterDataContext& context, std::string_view text) {
    if (text.empty() || text.front() == ' ') return 0;
    std::size_t at = 0;
    // The next number: skips what is not a digit, takes at most max_digits digits.
    auto next_number = [&](int max_digits) {
        while (at < text.size() && !std::isdigit(static_cast<unsigned char>(text[at])))
            ++at;
        int value = 0;
        for (int taken = 0;
             taken < max_digits && at < text.size() && std::isdigit(static_cast<unsigned char>(text[at]));
             ++taken, ++at)
            value = value * 10 + (text[at] - '0');
        return value;
    };
    int day = 0, month = 0, year = 0;
    switch (context.date_order()) {
    case DayMonthYear:
        day = next_number(2);
        month = next_number(2);
        year = next_number(4);
        break;
    case YearMonthDay:
        year = next_number(4);
        month = next_number(2);
        day = next_number(2);
        break;
    default:
        month = next_number(2);
        day = next_number(2);
        year = next_number(4);
        break;
    }
    if (year > 99) {
        if (year < 1980 || year > 2079) return 0;
        year %= 100;
    }
    if (month < 1 || month > 12 || day < 1 || day > days_in_month(month, year)) return 0;
    return pack_date(year, month, day);
}

std::string& format_date(const RegisterDataContext& context, std::string& out, PackedDate packed,
                         int picture) {
    if (packed == 0) {
        out.clear();
        return out;
    }
    const int d = packed_day(packed);
    const int m = packed_month(packed);
    const int yy = packed_year2(packed);
    const int yyyy = packed_year4(packed);
    const bool french = context.french_dates();
    const char* mon = m >= 1 && m <= 12 ? (french ? kFrenchMonths : kEnglishMonths)[m - 1] : "";
    const char* day_name = kDayNames[(weekday_of(packed) + 6) % 7];
    const int order = context.date_order();
    if (french && picture == 7) picture = 22;

    char buf[128];
    int n = -1;
    switch (picture) {
    case 0:
        n = std::snprintf(buf, sizeof buf, "%02d-%.3s-%02d", d, mon, yy);
        break;
    case 1:
        n = std::snprintf(buf, sizeof buf, "%.3s %02d-%.3s-%02d", day_name, d, mon, yy);
        break;
    case 2:
        n = std::snprintf(buf, sizeof buf, "%s %02d-%.3s-%02d", day_name, d, mon, yy);
        break;
    case 3:
        if (order == DayMonthYear)
            n = std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", d, m, yy);
        else if (order == YearMonthDay)
            n = std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", yy, m, d);
        else
            n = std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", m, d, yy);
        break;
    case 4:
        n = std::snprintf(buf, sizeof buf, "%s %d, %d", mon, d, yyyy);
        break;
    case 5:
        n = std::snprintf(buf, sizeof buf, "%s, %s %d, %d", day_name, mon, d, yyyy);
        break;
    case 6:
        n = std::snprintf(buf, sizeof buf, "%.3s %02d/%02d", mon, d, yy);
        break;
    case 7:
        n = std::snprintf(buf, sizeof buf, "%.3s %d/%d", mon, d, yyyy);
        break;
    case 8:
        n = std::snprintf(buf, sizeof buf, "%02d%02d%02d", yy, m, d);
        break;
    case 9:
        n = std::snprintf(buf, sizeof buf, "%02d%02d%02d", m, d, yy);
        break;
    case 10:
        if (order == DayMonthYear)
            n = std::snprintf(buf, sizeof buf, "%02d/%02d/%d", d, m, yyyy);
        else if (order == YearMonthDay)
            n = std::snprintf(buf, sizeof buf, "%d/%02d/%02d", yyyy, m, d);
        else
            n = std::snprintf(buf, sizeof buf, "%02d/%02d/%d", m, d, yyyy);
        break;
    case 11:
        n = std::snprintf(buf, sizeof buf, "%.3s %02d/%02d/%02d", day_name, m, d, yy);
        break;
    case 12:
        n = std::snprintf(buf, sizeof buf, "%.3s %02d/%02d/%d", day_name, m, d, yyyy);
        break;
    case 17:
        n = std::snprintf(buf, sizeof buf, "%.3s %2d/%d", mon, d, yyyy);
        break;
    case 18:
        n = std::snprintf(buf, sizeof buf, "%d%02d%02d", yyyy, m, d);
        break;
    case 19:
        n = std::snprintf(buf, sizeof buf, "%02d%02d%02d", d, m, yy);
        break;
    case 20:
        n = std::snprintf(buf, sizeof buf, "%.3s/%02d", mon, yy);
        break;
    case 21:
        n = std::snprintf(buf, sizeof buf, "%02d%02d", m, yy);
        break;
    case 22:
        n = std::snprintf(buf, sizeof buf, "%d %s %d", d, mon, yyyy);
        break;
    case 29:
        n = std::snprintf(buf, sizeof buf, "%02d%02d%02d", m, d, yyyy);
        break;
    default:
        return out;
    }
    if (n >= 0) out.assign(buf);
    return out;
}

} // namespace reg
