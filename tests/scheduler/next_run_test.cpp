// The next-run evaluation over event files written here, with a fixed clock.
#include "scheduler/next_run.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "moments.h"
#include "platform/time/clock.h"
#include "scheduler/text_forms.h"
#include "temp_dir.h"

namespace {

using platform::TDateTime;
using schedtest::at;

std::string serial(TDateTime value) {
    return scheduler::SerialDateText(value);
}

std::string time_serial(int hour, int minute) {
    return serial(platform::encode_time(hour, minute, 0));
}

std::string numbers_up_to(int last) {
    std::string list;
    for (int i = 0; i <= last; ++i)
        list += (i == 0 ? "" : ",") + std::to_string(i);
    return list;
}

// Writes the event file: section EventInfo with the given "Key=value" lines, and CronType 1
// unless they give one.
void write_event_file(const std::string& path, const std::string& keys) {
    std::string text =
        keys.find("CronType=") == std::string::npos ? "[EventInfo]\r\nCronType=1\r\n" : "[EventInfo]\r\n";
    std::size_t from = 0;
    while (from < keys.size()) {
        const std::size_t end = keys.find('\n', from);
        text += keys.substr(from, end - from) + "\r\n";
        if (end == std::string::npos) break;
        from = end + 1;
    }
    testsupport::write_text_file(path, text);
}

struct RunCase {
    std::string name;
    std::string keys;
    TDateTime start;
    std::string expected;
    std::vector<TDateTime> holidays = {};
    int work_days = 31;
    bool test_only = false;
};

void PrintTo(const RunCase& c, std::ostream* os) {
    *os << c.name << " from " << scheduler::DateTimeText(c.start) << (c.test_only ? " (test)" : "") << ": "
        << c.keys;
}

class NextRunFileTest : public testsupport::DataDirTest {
protected:
    platform::FixedClock clock{at(2026, 3, 6, 10)};
    scheduler::WorkCalendar calendar;
    std::string path = dir.file("Events/2026361000.INI");

    std::string evaluate(TDateTime start, bool test_only = false) {
        clock.set(start);
        return scheduler::EvaluateNextRun(path, test_only, start, {clock, calendar});
    }
};

class EvaluateNextRunTest : public NextRunFileTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(EvaluateNextRunTest, GivesTheNextRunOrItsMarker) {
    const RunCase& c = GetParam();
    calendar.work_days = c.work_days;
    calendar.holidays = c.holidays;
    write_event_file(path, c.keys);
    EXPECT_EQ(evaluate(c.start, c.test_only), c.expected);
}

const std::string kFullHours = numbers_up_to(23);
const std::string kFullMinutes = numbers_up_to(59);
const std::string kDailyAt0830 =
    "RepeatType=2\nHoursRepeatType=1\nSelectedHours=8\nMinsRepeatType=1\nSelectedMins=30";
const std::string kWorkDaysOnly = "\nIncludeNonWorkDays=0\nIncludeHolidays=0";
const std::string kNineToFive =
    "\nBetweenTime=1\nBetweenStartTime=" + time_serial(9, 0) + "\nBetweenEndTime=" + time_serial(17, 0);
const std::string kYearly = "RepeatType=6\nDate=29/02/24\nTimeHH=6\nTimeMM=15";
const std::string kMonthlyLastWorkDay =
    "RepeatType=5\nMultiMonths=16\nMonthRepeatType=1\nSpecialMonth1=4\nSpecialMonth2=8\nTimeHH=18";

INSTANTIATE_TEST_SUITE_P(
    OneTimeAndRunNow, EvaluateNextRunTest,
    ::testing::Values(
        RunCase{"once_at_the_current_minute_is_past", "RepeatType=0\nDate=06/03/26\nTimeHH=10\nTimeMM=0",
                at(2026, 3, 6, 10, 0, 30), "<Past"},
        RunCase{"once_later_today", "RepeatType=0\nDate=06/03/26\nTimeHH=10\nTimeMM=1",
                at(2026, 3, 6, 10, 0, 30), "06/03/26 10:01:00"},
        RunCase{"once_tomorrow", "RepeatType=0\nDate=07/03/26\nTimeHH=9\nTimeMM=5", at(2026, 3, 6, 10),
                "07/03/26 09:05:00"},
        RunCase{"once_yesterday_is_past", "RepeatType=0\nDate=05/03/26\nTimeHH=23", at(2026, 3, 6, 10),
                "<Past"},
        RunCase{"once_with_no_time_of_day", "RepeatType=0\nDate=07/03/26\nTimeHH=24", at(2026, 3, 6, 10), ""},
        RunCase{"disabled_has_none", "RepeatType=0\nDate=07/03/26\nTimeHH=9\nEnabled=0", at(2026, 3, 6, 10),
                ""},
        RunCase{"disabled_run_now_is_the_current_moment",
                "RepeatType=0\nDate=07/03/26\nTimeHH=9\nEnabled=0\nRunNowFlag=1", at(2026, 3, 6, 10, 7, 23),
                "06/03/26 10:07:23"},
        RunCase{"run_now_ignores_the_filters", "RepeatType=2\nRunNowFlag=1" + kWorkDaysOnly,
                at(2026, 3, 7, 10, 7, 23), "07/03/26 10:07:23"},
        RunCase{"unreadable_run_now_flag_counts_as_off",
                "RepeatType=0\nDate=07/03/26\nTimeHH=9\nRunNowFlag=yes", at(2026, 3, 6, 10),
                "07/03/26 09:00:00"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    MinutesDaysAndWeeks, EvaluateNextRunTest,
    ::testing::Values(
        RunCase{"every_minute_drops_the_seconds", "RepeatType=1", at(2026, 3, 6, 10, 15, 40),
                "06/03/26 10:16:00"},
        RunCase{"every_minute_at_a_whole_minute", "RepeatType=1", at(2026, 3, 6, 10, 15),
                "06/03/26 10:16:00"},
        RunCase{"every_day_no_lists_past_midnight", "RepeatType=2", at(2026, 3, 6, 23, 59, 10), "07/03/26"},
        RunCase{"every_day_no_lists_next_hour", "RepeatType=2", at(2026, 3, 6, 10, 59, 10),
                "06/03/26 11:00:00"},
        RunCase{"every_day_listed_time_tomorrow", kDailyAt0830, at(2026, 3, 6, 8, 30), "07/03/26 08:30:00"},
        RunCase{"full_hour_list_reaches_hour_23",
                "RepeatType=2\nHoursRepeatType=1\nSelectedHours=" + kFullHours +
                    "\nMinsRepeatType=1\nSelectedMins=30",
                at(2026, 3, 6, 22, 45), "06/03/26 23:30:00"},
        RunCase{"full_minute_list_reaches_minute_59",
                "RepeatType=2\nHoursRepeatType=1\nSelectedHours=23\nMinsRepeatType=1\nSelectedMins=" +
                    kFullMinutes,
                at(2026, 3, 6, 23, 58, 10), "06/03/26 23:59:00"},
        RunCase{"weekly_without_a_weekday_has_none", "RepeatType=3\nMultiDays=0\nTimeHH=9",
                at(2026, 3, 6, 10), ""},
        RunCase{"weekly_monday_and_friday_after_friday_s_run", "RepeatType=3\nMultiDays=17\nTimeHH=9",
                at(2026, 3, 6, 10), "09/03/26 09:00:00"},
        RunCase{"weekly_friday_only_a_week_on", "RepeatType=3\nMultiDays=16\nTimeHH=9", at(2026, 3, 6, 10),
                "13/03/26 09:00:00"},
        RunCase{"weekly_with_time_lists",
                "RepeatType=3\nMultiDays=16\nTimeType=1\nHoursRepeatType=1\nSelectedHours=9,"
                "14\nMinsRepeatType=1\n"
                "SelectedMins=0",
                at(2026, 3, 6, 10), "06/03/26 14:00:00"}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    MonthsYearsAndDayCounts, EvaluateNextRunTest,
    ::testing::Values(
        RunCase{"monthly_without_a_month_is_past", "RepeatType=5\nMultiMonths=0\nSelectedDays=1",
                at(2026, 3, 6, 10), "<Past"},
        RunCase{"monthly_second_tuesday",
                "RepeatType=5\nMultiMonths=4\nMonthRepeatType=1\nSpecialMonth1=1\nSpecialMonth2=1\nTimeHH=8",
                at(2026, 3, 1), "10/03/26 08:00:00"},
        RunCase{"monthly_listed_day_missing_in_april_skipped",
                "RepeatType=5\nMultiMonths=8\nSelectedDays=31,15\nTimeHH=7", at(2026, 4, 1),
                "15/04/26 07:00:00"},
        RunCase{"monthly_listed_days_earliest_first",
                "RepeatType=5\nMultiMonths=8\nSelectedDays=15,3\nTimeHH=7", at(2026, 4, 1),
                "03/04/26 07:00:00"},
        RunCase{"monthly_31st_passes_over_february",
                "RepeatType=5\nMultiMonths=4095\nSelectedDays=31\nTimeHH=7", at(2026, 1, 31, 8),
                "31/03/26 07:00:00"},
        RunCase{"monthly_only_month_again_a_year_on",
                "RepeatType=5\nMultiMonths=2048\nSelectedDays=31\nTimeHH=7", at(2026, 12, 31, 8),
                "31/12/27 07:00:00"},
        RunCase{"monthly_last_work_day_before_a_sunday", kMonthlyLastWorkDay, at(2026, 5, 1),
                "29/05/26 18:00:00"},
        RunCase{"monthly_last_work_day_friday_holiday",
                kMonthlyLastWorkDay,
                at(2026, 5, 1),
                "28/05/26 18:00:00",
                {at(2026, 5, 29)}},
        RunCase{"yearly_29_february_in_a_common_year", kYearly, at(2025, 1, 10), "28/02/25 06:15:00"},
        RunCase{"yearly_29_february_in_a_leap_year", kYearly, at(2027, 3, 1), "29/02/28 06:15:00"},
        RunCase{"yearly_on_the_day_after_its_time", kYearly, at(2026, 2, 28, 7), "28/02/27 06:15:00"},
        RunCase{"yearly_on_the_day_before_its_time", kYearly, at(2026, 2, 28, 6, 14, 59),
                "28/02/26 06:15:00"},
        RunCase{"yearly_dated_ahead", "RepeatType=6\nDate=01/06/27\nTimeHH=6", at(2026, 3, 6),
                "01/06/27 06:00:00"},
        RunCase{"every_14_days_from_20_days_ago", "RepeatType=7\nEveryXDays=14\nStartDate=14/02/26\nTimeHH=9",
                at(2026, 3, 6, 10), "14/03/26 09:00:00"},
        RunCase{"every_14_days_from_today_later",
                "RepeatType=7\nEveryXDays=14\nStartDate=06/03/26\nTimeHH=11", at(2026, 3, 6, 10),
                "06/03/26 11:00:00"},
        RunCase{"every_14_days_from_today_passed",
                "RepeatType=7\nEveryXDays=14\nStartDate=06/03/26\nTimeHH=9", at(2026, 3, 6, 10),
                "20/03/26 09:00:00"},
        RunCase{"every_14_days_start_ahead", "RepeatType=7\nEveryXDays=14\nStartDate=01/05/26\nTimeHH=9",
                at(2026, 3, 6, 10), "01/05/26 09:00:00"},
        RunCase{"every_7_days_unreadable_start_counts_from_1899",
                "RepeatType=7\nEveryXDays=7\nStartDate=soon\nTimeHH=9", at(2026, 3, 6, 10),
                "07/03/26 09:00:00"},
        RunCase{"every_0_days_has_none", "RepeatType=7\nEveryXDays=0\nTimeHH=9", at(2026, 3, 6, 10), ""},
        RunCase{"every_negative_days_has_none", "RepeatType=7\nEveryXDays=-3\nTimeHH=9", at(2026, 3, 6, 10),
                ""}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Windows, EvaluateNextRunTest,
    ::testing::Values(RunCase{"date_window_ended_yesterday",
                              "RepeatType=1\nBetweenDate=1\nBetweenStartDate=" + serial(at(2026, 1, 1)) +
                                  "\nBetweenEndDate=" + serial(at(2026, 3, 5)),
                              at(2026, 3, 6, 10), ">Date Range"},
                      RunCase{"date_window_ends_today",
                              "RepeatType=1\nBetweenDate=1\nBetweenStartDate=" + serial(at(2026, 1, 1)) +
                                  "\nBetweenEndDate=" + serial(at(2026, 3, 6, 0, 0, 1)),
                              at(2026, 3, 6, 10), "06/03/26 10:01:00"},
                      RunCase{"date_window_opens_in_ten_days",
                              "RepeatType=1\nBetweenDate=1\nBetweenStartDate=" + serial(at(2026, 3, 16)) +
                                  "\nBetweenEndDate=" + serial(at(2026, 4, 1)),
                              at(2026, 3, 6, 10), "16/03/26"},
                      RunCase{"date_window_opens_after_a_year",
                              "RepeatType=1\nBetweenDate=1\nBetweenStartDate=" + serial(at(2028, 1, 1)) +
                                  "\nBetweenEndDate=" + serial(at(2028, 4, 1)),
                              at(2026, 3, 6, 10), ">1 Year"},
                      RunCase{"time_window_closed_for_today", "RepeatType=1" + kNineToFive,
                              at(2026, 3, 6, 17, 30), "07/03/26 09:00:00"},
                      RunCase{"time_window_first_minute_kept", "RepeatType=1" + kNineToFive,
                              at(2026, 3, 6, 8, 59, 30), "06/03/26 09:00:00"},
                      RunCase{"time_window_last_minute_included", "RepeatType=1" + kNineToFive,
                              at(2026, 3, 6, 16, 59, 10), "06/03/26 17:00:00"},
                      RunCase{"time_window_inside", "RepeatType=1" + kNineToFive, at(2026, 3, 6, 12, 0, 10),
                              "06/03/26 12:01:00"},
                      RunCase{"time_window_over_midnight_never_passes",
                              "RepeatType=1\nBetweenTime=1\nBetweenStartTime=" + time_serial(22, 0) +
                                  "\nBetweenEndTime=" + time_serial(6, 0),
                              at(2026, 3, 6, 10), ">1 Year"},
                      RunCase{"run_now_rule_outside_its_window_ends_by_the_pass_limit",
                              "RepeatType=9" + kNineToFive, at(2026, 3, 6, 18), ">1 Year"},
                      RunCase{"time_window_unreadable_bound",
                              "RepeatType=1\nBetweenTime=1\nBetweenStartTime=nine\nBetweenEndTime=0.7",
                              at(2026, 3, 6, 10), ""},
                      RunCase{"date_window_switched_on_without_bounds", "RepeatType=1\nBetweenDate=1",
                              at(2026, 3, 6, 10), ""}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    DayKinds, EvaluateNextRunTest,
    ::testing::Values(RunCase{"work_days_from_friday_evening", kDailyAt0830 + kWorkDaysOnly,
                              at(2026, 3, 6, 19), "09/03/26 08:30:00"},
                      RunCase{"work_days_monday_holiday",
                              kDailyAt0830 + kWorkDaysOnly,
                              at(2026, 3, 6, 19),
                              "10/03/26 08:30:00",
                              {at(2026, 3, 9)}},
                      RunCase{"non_work_days_from_friday_evening",
                              kDailyAt0830 + "\nIncludeWorkDays=0\nIncludeHolidays=0", at(2026, 3, 6, 19),
                              "07/03/26 08:30:00"},
                      RunCase{"holidays_only",
                              kDailyAt0830 + "\nIncludeWorkDays=0\nIncludeNonWorkDays=0",
                              at(2026, 3, 6, 19),
                              "20/03/26 08:30:00",
                              {at(2026, 3, 20)}},
                      RunCase{"no_day_kind_included",
                              kDailyAt0830 + "\nIncludeWorkDays=0\nIncludeNonWorkDays=0\nIncludeHolidays=0",
                              at(2026, 3, 6, 19), ">1 Year"},
                      RunCase{"work_days_when_none_are_set",
                              kDailyAt0830 + kWorkDaysOnly,
                              at(2026, 3, 6, 19),
                              ">1 Year",
                              {},
                              0},
                      RunCase{"every_minute_lists_when_none_are_set",
                              "RepeatType=2\nHoursRepeatType=1\nSelectedHours=" + kFullHours +
                                  "\nMinsRepeatType=1\nSelectedMins=" + kFullMinutes + kWorkDaysOnly,
                              at(2026, 3, 6, 19),
                              ">1 Year",
                              {},
                              0},
                      RunCase{"test_saturday_is_no_work_day",
                              "RepeatType=2" + kWorkDaysOnly,
                              at(2026, 3, 7, 11, 20, 5),
                              "",
                              {},
                              31,
                              true},
                      RunCase{"test_monday_passes_as_it_is",
                              "RepeatType=2" + kWorkDaysOnly,
                              at(2026, 3, 9, 11, 20, 5),
                              "09/03/26 11:20:05",
                              {},
                              31,
                              true},
                      RunCase{"test_outside_the_time_window",
                              "RepeatType=16" + kNineToFive,
                              at(2026, 3, 9, 18),
                              "",
                              {},
                              31,
                              true},
                      RunCase{"test_inside_the_time_window",
                              "RepeatType=16" + kNineToFive,
                              at(2026, 3, 9, 10, 30),
                              "09/03/26 10:30:00",
                              {},
                              31,
                              true}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    OccurrencesAndBadFiles, EvaluateNextRunTest,
    ::testing::Values(
        RunCase{"rule_4_has_none", "RepeatType=4", at(2026, 3, 6, 10), ""},
        RunCase{"rule_8_has_none", "RepeatType=8", at(2026, 3, 6, 10), ""},
        RunCase{"rule_10", "RepeatType=10", at(2026, 3, 6, 10), "#Service Start"},
        RunCase{"rule_11", "RepeatType=11", at(2026, 3, 6, 10), "#Scheduler Start"},
        RunCase{"rule_12", "RepeatType=12", at(2026, 3, 6, 10), "#Scheduler Exit"},
        RunCase{"rule_13", "RepeatType=13", at(2026, 3, 6, 10), "#Shutdown/Logoff"},
        RunCase{"rule_14", "RepeatType=14", at(2026, 3, 6, 10), "#Computer Idle"},
        RunCase{"rule_15", "RepeatType=15", at(2026, 3, 6, 10), "#Computer Cease Idle"},
        RunCase{"rule_16_before_the_filters", "RepeatType=16" + kWorkDaysOnly, at(2026, 3, 7, 10), "#Logon"},
        RunCase{"rule_17_has_none", "RepeatType=17", at(2026, 3, 6, 10), ""},
        RunCase{"default_rule_has_none", "", at(2026, 3, 6, 10), ""},
        RunCase{"repeat_type_no_number", "RepeatType=x", at(2026, 3, 6, 10), ""},
        RunCase{"empty_hour_no_number", "RepeatType=1\nTimeHH=", at(2026, 3, 6, 10), ""},
        RunCase{"include_flag_no_number", "RepeatType=1\nIncludeHolidays=true", at(2026, 3, 6, 10), ""},
        RunCase{"cron_type_no_number", "CronType=x\nRepeatType=1", at(2026, 3, 6, 10), ""}),
    [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    FarFuture, EvaluateNextRunTest,
    ::testing::Values(
        RunCase{"every_day_into_2100", "RepeatType=2", at(2099, 12, 31, 23, 59, 10), "01/01/00"},
        RunCase{"every_minute_past_year_9999", "RepeatType=1", at(9999, 12, 31, 23, 59, 30), ""},
        RunCase{"every_day_past_year_9999", "RepeatType=2", at(9999, 12, 31, 23, 59, 30), ""},
        RunCase{"yearly_past_year_9999", kYearly, at(9999, 3, 1), ""},
        RunCase{"monthly_past_year_9999", "RepeatType=5\nMultiMonths=1\nSelectedDays=1", at(9999, 2, 1), ""},
        RunCase{"every_n_days_past_year_9999", "RepeatType=7\nEveryXDays=2147483647\nStartDate=01/01/2001",
                at(9999, 2, 1), ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(NextRunFileTest, AFileWithoutCronTypeOrNoFileHasNone) {
    EXPECT_EQ(evaluate(at(2026, 3, 6, 10)), "");
    testsupport::write_text_file(path, "[EventInfo]\r\nRepeatType=1\r\n");
    EXPECT_EQ(evaluate(at(2026, 3, 6, 10)), "");
}

TEST_F(NextRunFileTest, TheScheduleIsReadWithItsDefaults) {
    write_event_file(path, "RepeatType=7\nDate=nowhen\nIdleMins=\nTaskName=Backup\nRunNowDelete=x");
    const auto s = scheduler::ReadEventSchedule(path, clock);
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->repeat_type, 7);
    EXPECT_EQ(s->every_x_days, 14);
    EXPECT_DOUBLE_EQ(s->date, 0.0);
    EXPECT_DOUBLE_EQ(s->start_date, at(2001, 1, 1));
    EXPECT_DOUBLE_EQ(s->ex_time, at(2001, 1, 1, 12));
    EXPECT_EQ(s->idle_mins, "1");
    EXPECT_EQ(s->task_name, "Backup");
    EXPECT_EQ(s->enabled, 1);
    EXPECT_EQ(s->include_holidays, 1);
    EXPECT_EQ(s->run_now_delete, 0);
}

TEST_F(NextRunFileTest, RunNowIsTheClocksMomentWhateverTheStart) {
    clock.set(at(2026, 3, 6, 10, 7, 23));
    scheduler::EventSchedule s;
    s.run_now_flag = 1;
    EXPECT_EQ(scheduler::NextCandidate(s, at(2026, 3, 1), {clock, calendar}), "06/03/26 10:07:23");
    s.run_now_flag = 0;
    s.repeat_type = scheduler::kEveryMinuteRule;
    s.enabled = 0;
    EXPECT_EQ(scheduler::NextCandidate(s, at(2026, 3, 1), {clock, calendar}), "");
}

} // namespace
