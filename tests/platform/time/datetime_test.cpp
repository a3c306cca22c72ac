// Day-number date-times: encoding, decoding, the day of the week and pattern formatting.
#include "platform/time/datetime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/core/error.h"
#include "time_zone.h"

namespace {

using platform::TDateTime;

// One row drives three checks, encoding, decoding and the weekday, so a shift shared by
// encode_date and decode_date still fails against the fixed numbers.
struct KnownDay {
    int year, month, day;
    // Whole days from 1899-12-30, which is 0. Earlier dates are negative: 1899-12-29 is -1 and the
    // year 1 starts at -693593.
    double serial;
    int weekday; // 1 = Sunday
};

// Day numbers as the class library gives them.
const KnownDay kKnownDays[] = {
    {1899, 12, 30, 0, 7},  {1899, 12, 31, 1, 1},       {1899, 12, 29, -1, 6},   {1900, 1, 1, 2, 2},
    {1900, 3, 1, 61, 5},   {2000, 2, 29, 36585, 3},    {2000, 3, 1, 36586, 4},  {2012, 3, 5, 40973, 2},
    {1, 1, 1, -693593, 2}, {9999, 12, 31, 2958465, 6}, {1800, 1, 1, -36522, 4},
};

TEST(DateEncoding, KnownDaysEncodeDecodeAndNameTheirWeekday) {
    for (const auto& k : kKnownDays) {
        SCOPED_TRACE(std::to_string(k.year) + "-" + std::to_string(k.month) + "-" + std::to_string(k.day));
        // Exact comparison is right here, because whole numbers of this size have an exact double.
        EXPECT_EQ(platform::encode_date(k.year, k.month, k.day), k.serial);
        const auto d = platform::decode_date(k.serial);
        EXPECT_EQ(d.year, k.year);
        EXPECT_EQ(d.month, k.month);
        EXPECT_EQ(d.day, k.day);
        EXPECT_EQ(platform::day_of_week(k.serial), k.weekday);
    }
}

// Walks the calendar with a running day number that starts at 1800-01-01 and grows by one per
// date, so a day skipped or counted twice at a month end shows at once. The range crosses day 0
// and holds century years of both kinds: 1800, 1900 and 2100 have no 29 February, 2000 has one.
TEST(DateEncoding, EveryDayOfFourCenturiesRoundTrips) {
    double expected = platform::encode_date(1800, 1, 1);
    for (int y = 1800; y < 2200; ++y)
        for (int m = 1; m <= 12; ++m)
            for (int d = 1; d <= platform::days_in_month(y, m); ++d) {
                // ASSERT ends the test at the first wrong date; after one slip the running number
                // would disagree on later dates too and bury the cause.
                ASSERT_EQ(platform::encode_date(y, m, d), expected) << y << "-" << m << "-" << d;
                const auto parts = platform::decode_date(expected);
                ASSERT_TRUE(parts.year == y && parts.month == m && parts.day == d) << expected;
                expected += 1;
            }
}

// 1900 divides by 100 but not by 400 and is a common year; 2000 divides by 400 and is a leap year.
TEST(DateEncoding, LeapYears) {
    EXPECT_TRUE(platform::is_leap_year(2000));
    EXPECT_TRUE(platform::is_leap_year(2024));
    EXPECT_FALSE(platform::is_leap_year(1900));
    EXPECT_FALSE(platform::is_leap_year(2023));
    EXPECT_EQ(platform::days_in_month(2024, 2), 29);
    EXPECT_EQ(platform::days_in_month(1900, 2), 28);
    EXPECT_EQ(platform::days_in_month(2023, 4), 30);
}

struct BadDate {
    int year, month, day;
    const char* named; // the part the error message names
};

// The upper limit of the day depends on both month and year: day 29 fails in February 1900 and
// 2023, day 31 in April. Years run from 1 to 9999, and the rows 0 and 10000 lie just outside.
const BadDate kBadDates[] = {
    {2023, 2, 29, "day 29"},   {1900, 2, 29, "day 29"}, {2023, 4, 31, "day 31"}, {2023, 1, 0, "day 0"},
    {2023, 13, 1, "month 13"}, {2023, 0, 1, "month 0"}, {0, 1, 1, "year 0"},     {10000, 1, 1, "year 10000"},
};

TEST(DateEncoding, InvalidDatesAreRefusedNamingTheBadPart) {
    for (const auto& b : kBadDates) {
        SCOPED_TRACE(b.named);
        // 123 is a marker: a refused date must leave the caller's variable as it was. Starting
        // from 0 would not tell an untouched variable from one reset to day 0.
        TDateTime out = 123;
        EXPECT_FALSE(platform::try_encode_date(b.year, b.month, b.day, out));
        EXPECT_EQ(out, 123);
        try {
            platform::encode_date(b.year, b.month, b.day);
            // Reached when encode_date returned instead of throwing. ADD_FAILURE records that
            // without leaving the loop, so the remaining rows still run.
            ADD_FAILURE() << "no exception";
        } catch (const platform::Error& e) {
            // Searches inside the message, so its wording may change as long as the part and its
            // value, such as "month 13", stay in it.
            EXPECT_NE(std::string(e.what()).find(b.named), std::string::npos) << e.what();
        }
    }
}

struct BadTime {
    int hour, minute, second, ms;
    const char* named;
};

// Apart from hour -1, the rows go one past the last valid value: 23 hours, 59 minutes, 59 seconds,
// 999 milliseconds. Neither hour 24 nor a leap second 60 is accepted.
const BadTime kBadTimes[] = {
    {24, 0, 0, 0, "hour 24"},
    {-1, 0, 0, 0, "hour -1"},
    {12, 60, 0, 0, "minute 60"},
    {12, 0, 60, 0, "second 60"},
    {12, 0, 0, 1000, "millisecond 1000"},
};

TEST(TimeEncoding, InvalidTimesAreRefusedNamingTheBadPart) {
    for (const auto& b : kBadTimes) {
        SCOPED_TRACE(b.named);
        TDateTime out = 0;
        EXPECT_FALSE(platform::try_encode_time(b.hour, b.minute, b.second, b.ms, out));
        try {
            platform::encode_time(b.hour, b.minute, b.second, b.ms);
            ADD_FAILURE() << "no exception";
        } catch (const platform::Error& e) {
            EXPECT_NE(std::string(e.what()).find(b.named), std::string::npos) << e.what();
        }
    }
}

TEST(TimeEncoding, EncodesFractionOfDayAndDecodesBack) {
    // A half and a quarter are exact in binary and are compared exactly. The last millisecond of
    // the day is not, so it gets the tolerance of EXPECT_DOUBLE_EQ.
    EXPECT_EQ(platform::encode_time(12, 0, 0), 0.5);
    EXPECT_EQ(platform::encode_time(6, 0, 0), 0.25);
    EXPECT_DOUBLE_EQ(platform::encode_time(23, 59, 59, 999), 86399999.0 / 86400000.0);
    // Every millisecond of a day survives date + time and back, on a date far from day 0.
    const double day = platform::encode_date(2024, 2, 29);
    // A step of 999 samples the day at 86,487 points. It shares no factor with 1000, so the
    // millisecond part still takes each value from 0 to 999.
    for (int ms = 0; ms < 86400000; ms += 999) {
        // The sum with a day number in the tens of thousands costs the fraction some low bits, so
        // decode_time must round to the millisecond; cutting off would give results one too low.
        const auto t = platform::decode_time(day + ms / 86400000.0);
        ASSERT_EQ(((t.hour * 60 + t.minute) * 60 + t.second) * 1000 + t.ms, ms);
    }
}

TEST(TimeDecoding, RoundsToTheNearestMillisecondWithoutReaching24Hours) {
    const double day = platform::encode_date(2023, 12, 31);
    // 0.3 ms past 23:59:59.999 rounds down, so the last millisecond of the day stays in that day.
    const auto last = platform::decode_time(day + platform::encode_time(23, 59, 59, 999) + 0.3 / 86400000.0);
    EXPECT_EQ(last.hour, 23);
    EXPECT_EQ(last.ms, 999);

    // Less than half a millisecond before midnight is midnight of the next day.
    const double almost = day + 1 - 0.2 / 86400000.0;
    // 0.2 ms before midnight rounds up, and the carry has to reach the date as well. If
    // decode_time rounded but decode_date did not, the two halves would name a moment a whole day
    // too early. New Year's Eve makes the carry run through day, month and year.
    const auto t = platform::decode_time(almost);
    EXPECT_EQ(t.hour, 0);
    EXPECT_EQ(t.minute, 0);
    EXPECT_EQ(t.ms, 0);
    const auto d = platform::decode_date(almost);
    EXPECT_EQ(d.year, 2024);
    EXPECT_EQ(d.month, 1);
    EXPECT_EQ(d.day, 1);
    EXPECT_EQ(platform::date_of(almost), day + 1);
    EXPECT_EQ(platform::time_of(almost), 0.0);
}

TEST(TimeDecoding, BeforeDayZeroTheFractionCountsForwardFromTheDayStart) {
    const auto d = platform::decode_date(-1.25);
    EXPECT_EQ(d.year, 1899);
    EXPECT_EQ(d.month, 12);
    EXPECT_EQ(d.day, 29);
    const auto t = platform::decode_time(-1.25);
    EXPECT_EQ(t.hour, 6);
    EXPECT_EQ(t.minute, 0);
    EXPECT_EQ(platform::date_of(-1.25), -1.0);
    EXPECT_EQ(platform::time_of(-1.25), 0.25);
    // For a negative day the time is subtracted, -1 - 0.25. Plain addition would give -0.75, which
    // reads as 18:00 on 1899-12-30.
    EXPECT_EQ(platform::compose_date_time(-1, 0.25), -1.25);
    EXPECT_EQ(platform::compose_date_time(40973, 0.75), 40973.75);
    EXPECT_EQ(platform::format_date_time("yyyy-mm-dd hh:nn", -1.25), "1899-12-29 06:00");
    // Between -1 and 0 the day is still 1899-12-30.
    EXPECT_EQ(platform::format_date_time("yyyy-mm-dd hh:nn", -0.75), "1899-12-30 18:00");
}

TEST(TimeDecoding, ValuesOutsideTheCalendarThrow) {
    // The first whole day below 0001-01-01 (-693593); the next line takes the first one above
    // 9999-12-31 (2958465).
    EXPECT_THROW(platform::decode_date(-693594.0), platform::Error);
    EXPECT_THROW(platform::decode_date(2958466.0), platform::Error);
    // NaN compares false with both limits, so a plain test for "too low or too high" would let it
    // through.
    EXPECT_THROW(platform::decode_time(NAN), platform::Error);
    EXPECT_THROW(platform::format_date_time("yyyy", INFINITY), platform::Error);
    // The upper limit applies to the day, not the raw number: .999 is still 23:58:33.6 on the last
    // day.
    EXPECT_NO_THROW(platform::decode_date(2958465.999));
}

struct FormatCase {
    const char* name;
    const char* pattern;
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// FormatCase. It makes a failure show the case name instead of the raw struct.
void PrintTo(const FormatCase& c, std::ostream* out) {
    *out << c.name;
}

class DateTimeFormat : public ::testing::TestWithParam<FormatCase> {};

// Monday 5 March 2012, 14:07:09.042 unless the pattern name says otherwise.
TEST_P(DateTimeFormat, Formats) {
    // The moment is picked to tell patterns apart: one-digit month, day, minute and second show
    // padding, hour 14 separates the two clocks, and 42 ms gives "042" for zzz but "42" for z.
    const double value = platform::encode_date(2012, 3, 5) + platform::encode_time(14, 7, 9, 42);
    EXPECT_EQ(platform::format_date_time(GetParam().pattern, value), GetParam().expected);
}

// Two rules need context. "mm" is minutes after an hour ("hh:mm" gives 14:07) and the month
// elsewhere ("mm hh" gives 03 14). An am/pm mark switches the hour to twelve-hour form even though
// it comes later in the pattern, and its letters keep the pattern's case.
const FormatCase kFormatCases[] = {
    {"ShortDayDate", "ddd mm/dd/yy", "Mon 03/05/12"},
    {"CompactTime", "hhnnss", "140709"},
    {"UsDate", "mm/dd/yyyy", "03/05/2012"},
    {"SortableDate", "yyyymmdd", "20120305"},
    {"HoursMinutesLowerAmPm", "hh:nn am/pm", "02:07 pm"},
    {"ShortHourUpperAmPm", "h:nn:ss AM/PM", "2:07:09 PM"},
    {"LongDate", "dddd, mmmm d, yyyy", "Monday, March 5, 2012"},
    {"UnpaddedParts", "d/m/yy h:n:s", "5/3/12 14:7:9"},
    {"MinutesAfterHours", "hh:mm", "14:07"},
    {"MonthNotAfterHours", "mm hh", "03 14"},
    {"Milliseconds", "ss.zzz|z", "09.042|42"},
    {"DatedLogLine", "hh:nn:ss:zzzam/pm", "02:07:09:042pm"},
    {"SyncLogLine", "yyyymmdd hh:nn:ssam/pm", "20120305 02:07:09pm"},
    {"AmPmKeepsMixedCase", "hh Am/pM", "02 pM"},
    {"SingleLetterAmPm", "hh:nna/p", "02:07p"},
    {"AmPmWord", "h ampm", "2 PM"},
    {"ShortMonthJournal", "mmm dd/yyyy hh:nn:ss", "Mar 05/2012 14:07:09"},
    {"DoubleQuotedLiteral", "\"day\" d \"at\" hh", "day 5 at 14"},
    {"SingleQuotedLiteral", "'mm/dd' mm/dd", "mm/dd 03/05"},
    {"UnterminatedLiteral", "yyyy 'rest", "2012 rest"},
    {"OtherCharactersCopied", "[yyyy]-#", "[2012]-#"},
    {"WeekdayWithAaaa", "aaaa aaa", "Monday Mon"},
    {"ShortDateLongTime", "c", "3/5/2012 2:07:09 PM"},
    {"TwentyFourHourWithoutAmPm", "hh", "14"},
};

INSTANTIATE_TEST_SUITE_P(Patterns, DateTimeFormat, ::testing::ValuesIn(kFormatCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct HourCase {
    int hour;
    const char* twelve;      // "hh am/pm"
    const char* twenty_four; // "hh"
};

TEST(DateTimeFormatHours, TwelveHourClockAroundMidnightAndNoon) {
    // Hours 0 and 12 are the edges: both leave 0 when divided by 12, yet must show as 12, one am
    // and the other pm.
    const HourCase cases[] = {
        {0, "12 am", "00"},  {1, "01 am", "01"},  {11, "11 am", "11"},
        {12, "12 pm", "12"}, {13, "01 pm", "13"}, {23, "11 pm", "23"},
    };
    for (const auto& c : cases) {
        const double value = platform::encode_date(2020, 1, 1) + platform::encode_time(c.hour, 0, 0);
        EXPECT_EQ(platform::format_date_time("hh am/pm", value), c.twelve) << c.hour;
        EXPECT_EQ(platform::format_date_time("hh", value), c.twenty_four) << c.hour;
    }
}

TEST(DateTimeFormatDates, DateOnlyValueShowsMidnightAndCLeavesOutTheTime) {
    // "c" drops a time of exactly midnight, while spelled-out time parts print it as zeros. Value
    // 0 is a real date, not a blank.
    EXPECT_EQ(platform::format_date_time("c", platform::encode_date(2012, 3, 5)), "3/5/2012");
    EXPECT_EQ(platform::format_date_time("yyyymmdd hhnnss", 0), "18991230 000000");
}

} // namespace

TEST(LocalFromUnixMs, MatchesTheCalendarInUtc) {
    const char* saved = std::getenv("TZ");
    // Copied at once, since the setenv below may overwrite the storage that getenv's pointer
    // refers to.
    std::string saved_value = saved ? saved : "";
    setenv("TZ", "UTC", 1);
    // Makes the C library read TZ again; the same call after the restore brings back the earlier
    // zone.
    tzset();
    // 2001-09-09 01:46:40.250 UTC; and a moment before 1970.
    EXPECT_DOUBLE_EQ(platform::local_from_unix_ms(1000000000250LL),
                     platform::encode_date(2001, 9, 9) + platform::encode_time(1, 46, 40, 250));
    // 1.5 seconds before 1970 is second -2 plus 500 ms. Rounding toward zero would split it into
    // second -1 and a negative millisecond part.
    EXPECT_DOUBLE_EQ(platform::local_from_unix_ms(-1500LL),
                     platform::encode_date(1969, 12, 31) + platform::encode_time(23, 59, 58, 500));
    // An unset TZ and an empty one mean different things, so a variable that did not exist is
    // removed rather than set to "". The checks above use EXPECT, which lets a failing run still
    // get here.
    if (saved)
        setenv("TZ", saved_value.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

TEST(UtcFromLocal, ConvertsByTheZoneAndItsDaylightSavingTime) {
    // Eastern time: five hours behind UTC in winter, four in summer (from 2 a.m. on the
    // second Sunday of March).
    const testsupport::ScopedTimeZone zone("EST5EDT,M3.2.0,M11.1.0");
    struct Case {
        int month, day, hour, minute, ms;
        int utc_month, utc_day, utc_hour;
    };
    // Worked out: 8:00 + 5 h = 13:00 in winter, 9:30 + 4 h = 13:30 in summer, and 21:00 + 5 h =
    // 02:00 the next day.
    const Case cases[] = {
        {1, 15, 8, 0, 0, 1, 15, 13},    // winter
        {7, 15, 9, 30, 250, 7, 15, 13}, // summer, milliseconds kept
        {3, 10, 13, 5, 0, 3, 10, 17},   // the afternoon of the change
        {12, 31, 21, 0, 0, 1, 1, 2},    // into the next day (and year)
    };
    for (const Case& c : cases) {
        const TDateTime local =
            platform::encode_date(2024, c.month, c.day) + platform::encode_time(c.hour, c.minute, 0, c.ms);
        // The UTC month is smaller than the local one just in the row that passes New Year, from
        // December to January.
        const int utc_year = c.utc_month < c.month ? 2025 : 2024;
        EXPECT_DOUBLE_EQ(platform::utc_from_local(local),
                         platform::encode_date(utc_year, c.utc_month, c.utc_day) +
                             platform::encode_time(c.utc_hour, c.minute, 0, c.ms))
            << c.month << "/" << c.day << " " << c.hour << ":" << c.minute;
    }
}

TEST(UtcFromLocal, UndoesTheLocalTimeOfAMoment) {
    // POSIX zone strings count hours west of UTC as positive, so -3 lies three hours east.
    const testsupport::ScopedTimeZone zone("XYZ-3");
    // 2001-09-09 01:46:40.250 UTC is 04:46:40.250 three hours east.
    const TDateTime local = platform::local_from_unix_ms(1000000000250LL);
    EXPECT_DOUBLE_EQ(local, platform::encode_date(2001, 9, 9) + platform::encode_time(4, 46, 40, 250));
    EXPECT_DOUBLE_EQ(platform::utc_from_local(local),
                     platform::encode_date(2001, 9, 9) + platform::encode_time(1, 46, 40, 250));
}
