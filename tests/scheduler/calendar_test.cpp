// The calendar routines: list entries, positions in a month and the next listed time.
#include "scheduler/calendar.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "moments.h"
#include "scheduler/text_forms.h"

namespace {

using schedtest::at;
using scheduler::WorkCalendar;

struct ListCase {
    const char* name;
    const char* list;
    int position;
    const char* expected;
};

void PrintTo(const ListCase& c, std::ostream* os) {
    *os << c.name << ": \"" << c.list << "\" at " << c.position;
}

class ListValueTest : public ::testing::TestWithParam<ListCase> {};

TEST_P(ListValueTest, GivesTheEntryInTwoDigits) {
    EXPECT_EQ(scheduler::ListValue(GetParam().list, GetParam().position), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Lists, ListValueTest,
                         ::testing::Values(ListCase{"second_padded", "1,5,12", 2, "05"},
                                           ListCase{"third_kept", "1,5,12", 3, "12"},
                                           ListCase{"past_the_end", "1,5,12", 4, ""},
                                           ListCase{"leading_comma_dropped", ",7", 1, "07"},
                                           ListCase{"empty_entry_ends_the_list", "1,,5", 3, ""},
                                           ListCase{"empty_list", "", 1, ""},
                                           ListCase{"position_zero", "1,2", 0, ""}),
                         [](const auto& info) { return std::string(info.param.name); });

struct MonthCase {
    const char* name;
    int year, month, selector, occurrence;
    int expected;
};

void PrintTo(const MonthCase& c, std::ostream* os) {
    *os << c.name << ": " << c.year << "-" << c.month << " selector " << c.selector << " occurrence "
        << c.occurrence;
}

class DayOfMonthForTest : public ::testing::TestWithParam<MonthCase> {};

TEST_P(DayOfMonthForTest, FindsTheSelectedDayWithDefaultWorkDays) {
    const MonthCase& c = GetParam();
    EXPECT_EQ(scheduler::DayOfMonthFor(c.year, c.month, c.selector, c.occurrence, WorkCalendar{}),
              c.expected);
}

// August 2026 begins on a Saturday.
INSTANTIATE_TEST_SUITE_P(Months, DayOfMonthForTest,
                         ::testing::Values(MonthCase{"last_day_february", 2026, 2, 7, 99, 28},
                                           MonthCase{"last_day_leap_february", 2028, 2, 7, 99, 29},
                                           MonthCase{"fourth_day_by_position", 2026, 5, 7, 3, 4},
                                           MonthCase{"second_tuesday", 2026, 3, 1, 1, 10},
                                           MonthCase{"last_tuesday", 2026, 3, 1, 99, 31},
                                           MonthCase{"last_monday_falls_back_a_week", 2026, 3, 0, 99, 30},
                                           MonthCase{"first_sunday", 2026, 3, 6, 0, 1},
                                           MonthCase{"first_work_day_after_a_weekend_start", 2026, 8, 8, 0,
                                                     3},
                                           MonthCase{"last_work_day", 2026, 8, 8, 99, 31},
                                           MonthCase{"second_non_work_day", 2026, 8, 9, 1, 2},
                                           MonthCase{"unknown_occurrence", 2026, 3, 1, 4, 0},
                                           MonthCase{"unknown_selector", 2026, 3, 10, 0, 0},
                                           MonthCase{"bad_month", 2026, 13, 7, 0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(DayOfMonthForWorkCalendarTest, HolidaysAndWorkDaysShiftTheSelection) {
    WorkCalendar every_day{127, {}};
    for (int occurrence : {0, 1, 2, 3, 99})
        EXPECT_EQ(scheduler::DayOfMonthFor(2026, 8, 9, occurrence, every_day), 0) << occurrence;

    // Monday 3 August a holiday: the first work day is Tuesday 4, the first day off Saturday 1,
    // and the holiday counts as a day off.
    WorkCalendar with_holiday{31, {at(2026, 8, 3, 10, 30)}};
    EXPECT_EQ(scheduler::DayOfMonthFor(2026, 8, 8, 0, with_holiday), 4);
    EXPECT_EQ(scheduler::DayOfMonthFor(2026, 8, 9, 2, with_holiday), 3);
    EXPECT_TRUE(scheduler::IsHoliday(at(2026, 8, 3, 23, 59), with_holiday));
    EXPECT_FALSE(scheduler::IsHoliday(at(2026, 8, 4), with_holiday));
    EXPECT_TRUE(scheduler::DayQualifies(3, at(2026, 8, 3), with_holiday));
    EXPECT_TRUE(scheduler::DayQualifies(2, at(2026, 8, 1), with_holiday));
    EXPECT_FALSE(scheduler::DayQualifies(1, at(2026, 8, 1), with_holiday));
    EXPECT_TRUE(scheduler::DayQualifies(0, at(2026, 8, 1), with_holiday));
}

TEST(CalendarSetsTest, WeekdaysMonthsAndYears) {
    EXPECT_EQ(scheduler::IsoWeekday(at(2026, 8, 3)), 1); // Monday
    EXPECT_EQ(scheduler::IsoWeekday(at(2026, 8, 2)), 7); // Sunday
    EXPECT_TRUE(scheduler::WeekdayInSet(1 << 6, at(2026, 8, 2)));
    EXPECT_FALSE(scheduler::WeekdayInSet(31, at(2026, 8, 2)));
    EXPECT_TRUE(scheduler::MonthInSet(12, 1 << 11));
    EXPECT_FALSE(scheduler::MonthInSet(11, 1 << 11));
    EXPECT_FALSE(scheduler::MonthInSet(0, 0xFFFF));
    EXPECT_FALSE(scheduler::MonthInSet(13, 0xFFFF));
    EXPECT_TRUE(scheduler::YearIsLeap(2000));
    EXPECT_FALSE(scheduler::YearIsLeap(1900));
    EXPECT_EQ(scheduler::MonthDays(2024, 2), 29);
    EXPECT_EQ(scheduler::MonthDays(2026, 4), 30);
    EXPECT_EQ(scheduler::TwoDigits("7"), "07");
    EXPECT_EQ(scheduler::TwoDigits("123"), "123");
    EXPECT_EQ(scheduler::TwoDigits(""), "");
    EXPECT_DOUBLE_EQ(scheduler::DateOnly(at(2026, 8, 3, 17, 45, 12)), at(2026, 8, 3));
    EXPECT_DOUBLE_EQ(scheduler::HourMinuteOnly(at(2026, 8, 3, 17, 45, 12)), platform::encode_time(17, 45, 0));
}

TEST(NextSelectedTimeTest, EarliestListedMomentAfterTheStart) {
    const auto day = at(2026, 5, 1);
    EXPECT_EQ(scheduler::NextSelectedTime("08,17", "00,30", at(2026, 5, 1, 8, 10), day), "01/05/26 08:30:00");
    EXPECT_EQ(scheduler::NextSelectedTime("17,08", "30,00", at(2026, 5, 1, 8, 30), day), "01/05/26 17:00:00");
    EXPECT_EQ(scheduler::NextSelectedTime("08,17", "00,30", at(2026, 5, 1, 17, 30), day), "");
    // The start on an earlier day: the first listed time of the day; midnight as the date alone.
    EXPECT_EQ(scheduler::NextSelectedTime("0,12", "0", at(2026, 4, 30, 23), day), "01/05/26");
    // Entries that are no time are skipped, the others still count.
    EXPECT_EQ(scheduler::NextSelectedTime("24,x,09", "75,15", at(2026, 5, 1), day), "01/05/26 09:15:00");
    EXPECT_EQ(scheduler::NextSelectedTime("", "00", at(2026, 5, 1), day), "");
}

TEST(NextSelectedTimeTest, FullListsReachTheLastHourAndMinute) {
    std::string hours, minutes;
    for (int h = 0; h < 24; ++h)
        hours += (h ? "," : "") + std::to_string(h);
    for (int m = 0; m < 60; ++m)
        minutes += (m ? "," : "") + std::to_string(m);
    const auto day = at(2026, 5, 1);
    EXPECT_EQ(scheduler::NextSelectedTime(hours, minutes, at(2026, 5, 1, 23, 58, 30), day),
              "01/05/26 23:59:00");
    EXPECT_EQ(scheduler::NextSelectedTime(hours, minutes, at(2026, 5, 1, 23, 59), day), "");
    // Entries past 24 hours and 60 minutes are not taken.
    EXPECT_EQ(scheduler::NextSelectedTime(hours + ",23", minutes + ",59", at(2026, 5, 1, 23, 59), day), "");
}

} // namespace
