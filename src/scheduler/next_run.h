// The next-run evaluation: from one event file and a starting moment, the next whole minute
// at which the event runs. Pure logic over the file's schedule keys, the clock and the user's
// work days and holidays; the work is bounded by fixed limits whatever the file holds.
//
// Results (texts):
//   a date-time text   the next run (fixed form, seconds 00; the date alone at midnight)
//   empty              no next run: disabled, no rule, an unreadable file or key
//   "<Past"            the rule's only or last run lies before the start
//   ">Date Range"      the next candidate lies after the date window
//   ">1 Year"          nothing passes the filters within a year, or no day kind is included
//   "#..."             the event is triggered by an occurrence, not by the clock
// The first character tells the kinds apart: "#", "<" and ">" mark a result that is no time.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/time/datetime.h"
#include "scheduler/calendar.h"

namespace platform {
class Clock;
}

namespace scheduler {

inline constexpr const char* kPastResult = "<Past";
inline constexpr const char* kDateRangeResult = ">Date Range";
inline constexpr const char* kYearResult = ">1 Year";

// The passes and the days after the first start one evaluation may take.
inline constexpr int kMaxEvaluationPasses = 1807;
inline constexpr int kMaxEvaluationDays = 366;
// A restart begins this fraction of a day (about 59.6 seconds) before the minute it aims at,
// so that minute itself is the next candidate.
inline constexpr double kRestartLead = 0.00069;

// The repetition rules (RepeatType).
enum RepeatRule : int {
    kOnceRule = 0,
    kEveryMinuteRule = 1,
    kDailyRule = 2,
    kWeeklyRule = 3,
    kMonthlyRule = 5,
    kYearlyRule = 6,
    kEveryNDaysRule = 7,
    kNoRule = 8,
    kRunNowRule = 9,
    kServiceStartRule = 10,
    kLogonRule = 16,
};

// The schedule of one event, as section EventInfo holds it. Integers are read strictly;
// dates and date-times keep 0 when unreadable; the window bounds are read only behind their
// switches.
struct EventSchedule {
    int cron_type = 0;
    int repeat_type = kNoRule;
    platform::TDateTime date = 0;
    platform::TDateTime start_date = 0;
    int every_x_days = 14;
    int time_hh = 0, time_mm = 0;
    int multi_days = 0; // bit 0 Monday .. bit 6 Sunday
    int executed = 0;
    platform::TDateTime ex_time = 0;
    int multi_months = 0; // bit 0 January .. bit 11 December
    std::string selected_days, selected_hours, selected_mins;
    int date_type = 0, time_type = 0, month_repeat_type = 0, hours_repeat_type = 0, mins_repeat_type = 0;
    int special_month1 = 0; // 0 first .. 3 fourth, 4 last
    int special_month2 = 0; // 0 Monday .. 6 Sunday, 7 day, 8 work day, 9 non-work day
    std::string idle_mins = "1";
    std::string task_name;
    int enabled = 1;
    int include_work_days = 1, include_non_work_days = 1, include_holidays = 1;
    int between_date = 0, between_time = 0;
    platform::TDateTime between_start_date = 0, between_end_date = 0;
    platform::TDateTime between_start_time = 0, between_end_time = 0;
    int run_now_flag = 0, run_now_delete = 0;
};

// What an evaluation needs besides the file: the clock (the moment of a run-now event and
// the century of two-digit years) and the user's work days and holidays.
struct ScheduleContext {
    const platform::Clock& clock;
    const WorkCalendar& calendar;
};

// The schedule of an event file; nullopt when the file or its CronType is missing, or when
// an integer key (or a window bound behind its switch) does not read.
std::optional<EventSchedule> ReadEventSchedule(std::string_view event_path, const platform::Clock& clock);

// One step of the repetition rule from `start`, the filters left aside: a date-time text,
// a marker or empty.
std::string NextCandidate(const EventSchedule& schedule, platform::TDateTime start,
                          const ScheduleContext& context);

// The event's next run after `start` through its date window, time window and day kinds.
// With testOnly: the text of `start` when `start` itself passes the filters, else empty.
std::string EvaluateNextRun(std::string_view event_path, bool testOnly, platform::TDateTime start,
                            const ScheduleContext& context);

} // namespace scheduler
