// The next-run evaluation: the repetition rules and the filters around them.
#include "scheduler/next_run.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "platform/core/error.h"
#include "platform/time/clock.h"
#include "scheduler/event_file.h"
#include "scheduler/text_forms.h"

namespace scheduler {
namespace {

using platform::TDateTime;

constexpr int kMaxListedDays = 31;
// Moments are doubles counted in days, so minutes over this number give the fraction of a day: 90
// minutes is 0.0625.
constexpr double kMinutesPerDay = 1440.0;

// A candidate of the repetition rule: a moment, a marker, or nothing (no marker).
struct Candidate {
    // The helpers below fill at most one of the two members. With both empty, the text is empty
    // too, which callers take as no next run.
    std::optional<TDateTime> moment;
    std::string marker;
};

Candidate no_candidate() {
    return {};
}

Candidate marker(const char* text) {
    return {std::nullopt, text};
}

// A moment outside the texts' years counts as no candidate.
Candidate moment(std::optional<TDateTime> value) {
    if (!value || !ValidMoment(*value)) return {};
    return {value, {}};
}

std::string candidate_text(const Candidate& c) {
    return c.moment ? DateTimeText(*c.moment) : c.marker;
}

// Whole day numbers as integers, so the rules can add and compare days without fractions creeping
// in.
std::int64_t day_number(TDateTime value) {
    return std::llround(platform::date_of(value));
}

// Seconds are dropped: 10:30:59 gives 630, the same as 10:30:00. The time window is compared on
// this scale.
int minute_of_day(TDateTime value) {
    const platform::TimeParts t = platform::decode_time(value);
    return t.hour * 60 + t.minute;
}

// The start's day, hour and minute (rounded to the millisecond as texts round it).
struct StartParts {
    std::int64_t day = 0;
    int year = 0, month = 0;
    int hour = 0, minute = 0;
};

StartParts start_parts(TDateTime start) {
    const platform::DateParts d = platform::decode_date(start);
    const platform::TimeParts t = platform::decode_time(start);
    return {day_number(start), d.year, d.month, t.hour, t.minute};
}

std::string two_digits(int value) {
    return TwoDigits(std::to_string(value));
}

// The hour and minute lists of a rule. Without selected lists: "00", the start hour and the
// next ("00" at 23), and "00" with the next minute (only "00" at 59), which gives every
// minute from the start on. `single_time` rules use TimeHH and TimeMM alone unless TimeType
// is set.
ListedTimes rule_times(const EventSchedule& s, const StartParts& p, bool single_time) {
    // These rules keep to the event's own time here, so the start hour and minute play no part in
    // the list.
    if (single_time && s.time_type == 0)
        return ReadListedTimes(std::to_string(s.time_hh), std::to_string(s.time_mm));
    // Traced for a start at 14:37: the hours are "00,14,15" and the minutes "00,38", which offers
    // 14:38. At 14:59 the minutes shrink to "00", which offers 15:00. The "00" hour lets a
    // following day begin at midnight.
    const std::string hours = s.hours_repeat_type != 0 ? s.selected_hours
                                                       : "00," + two_digits(p.hour) + "," +
                                                             (p.hour == 23 ? "00" : two_digits(p.hour + 1));
    // Hours and minutes switch separately, so selected hours can go with the default minutes. With
    // hours "9" and a start at 08:20 the minutes are "00,21", and the first time offered is 09:00.
    const std::string minutes = s.mins_repeat_type != 0
                                    ? s.selected_mins
                                    : (p.minute == 59 ? "00" : "00," + two_digits(p.minute + 1));
    return ReadListedTimes(hours, minutes);
}

std::optional<TDateTime> first_time(const ListedTimes& times, TDateTime start, std::int64_t day) {
    return FirstListedTime(times, start, static_cast<TDateTime>(day));
}

// TimeHH:TimeMM as a time of day; nullopt when it is no time.
std::optional<TDateTime> event_time(const EventSchedule& s) {
    TDateTime t = 0;
    if (!platform::try_encode_time(s.time_hh, s.time_mm, 0, 0, t)) return std::nullopt;
    return t;
}

// Strictly later by whole minutes: a start anywhere inside 09:30 counts a 09:30 event as already
// passed, so a run is not offered again within its own minute.
bool time_after_start(const EventSchedule& s, const StartParts& p) {
    return s.time_hh > p.hour || (s.time_hh == p.hour && s.time_mm > p.minute);
}

Candidate once(const EventSchedule& s, const StartParts& p) {
    const std::int64_t date = day_number(s.date);
    // A past date is settled before the time is looked at, so a bad TimeHH or TimeMM gives an
    // empty result only for today or a later date.
    if (p.day > date) return marker(kPastResult);
    const auto time = event_time(s);
    if (!time) return no_candidate();
    // For an event today at 09:30, a start at 09:29 gives today 09:30, while a start at 09:30
    // falls through to "<Past". On an earlier day the time needs no comparison.
    if (p.day < date || time_after_start(s, p)) return moment(static_cast<TDateTime>(date) + *time);
    return marker(kPastResult);
}

Candidate every_minute(const StartParts& p) {
    // No special case at the end of the day: at 23:59 the sum is 1440 / 1440 = 1, which is
    // midnight of the next day.
    return moment(static_cast<TDateTime>(p.day) + (p.hour * 60 + p.minute + 1) / kMinutesPerDay);
}

Candidate daily(const EventSchedule& s, const StartParts& p, TDateTime start) {
    // TimeHH and TimeMM are never used by this rule; the lists come from the selections or from
    // the start. Both days tried below share the same lists.
    const ListedTimes times = rule_times(s, p, false);
    if (auto t = first_time(times, start, p.day)) return moment(t);
    return moment(first_time(times, start, p.day + 1));
}

Candidate weekly(const EventSchedule& s, const StartParts& p, TDateTime start) {
    const ListedTimes times = rule_times(s, p, true);
    // Eight days, not seven: k = 7 comes back to the start's weekday. With only Monday set, at
    // 09:00, and a start on Monday at 10:00, today has no time left and the last step finds next
    // Monday.
    for (int k = 0; k <= 7; ++k) {
        const std::int64_t day = p.day + k;
        if (!WeekdayInSet(s.multi_days, static_cast<TDateTime>(day))) continue;
        if (auto t = first_time(times, start, day)) return moment(t);
    }
    return no_candidate();
}

// The first time in one month: on the n-th selected day, or on the earliest listed day that
// exists in the month and has a time.
std::optional<TDateTime> month_time(const EventSchedule& s, const ListedTimes& times,
                                    const std::vector<int>& days, int year, int month, TDateTime start,
                                    const WorkCalendar& calendar) {
    TDateTime first_day = 0;
    if (!platform::try_encode_date(year, month, 1, first_day)) return std::nullopt;
    // The day before the first, so that base + 1 is the first of the month and base + day needs no
    // further correction.
    const std::int64_t base = std::llround(first_day) - 1;
    if (s.month_repeat_type != 0) {
        // The file's 4 stands for the last occurrence and is translated here; 0 to 3 go through
        // unchanged.
        const int occurrence = s.special_month1 == 4 ? kLastOccurrence : s.special_month1;
        const int day = DayOfMonthFor(year, month, s.special_month2, occurrence, calendar);
        // Zero means this month has no such day; monthly then goes on to the next selected month.
        if (day == 0) return std::nullopt;
        return first_time(times, start, base + day);
    }
    const int last = MonthDays(year, month);
    for (int day : days) {
        // Days the month lacks are skipped, not moved to its end: a list holding only 31 gives
        // nothing in April.
        if (day < 1 || day > last) continue;
        if (auto t = first_time(times, start, base + day)) return t;
    }
    return std::nullopt;
}

// Every month whose bit is set, from the start month over a year and a month (the start
// month again a year later), until one gives a time.
Candidate monthly(const EventSchedule& s, const StartParts& p, TDateTime start,
                  const WorkCalendar& calendar) {
    bool any_month = false;
    for (int month = 1; month <= 12; ++month)
        any_month = any_month || MonthInSet(month, s.multi_months);
    // With no month selected the result is the "<Past" marker rather than an empty text, and the
    // loop below is never entered.
    if (!any_month) return marker(kPastResult);
    const ListedTimes times = rule_times(s, p, true);
    // Left empty when a special day is chosen, because month_time then returns before it reads the
    // list.
    const std::vector<int> days =
        s.month_repeat_type != 0 ? std::vector<int>{} : ListedNumbers(s.selected_days, kMaxListedDays, 32);
    // A two-digit year is moved into the 2000s before months are built from it: 24 becomes 2024.
    const int year = p.year < 100 ? p.year + 2000 : p.year;
    for (int i = 0; i <= 12; ++i) {
        // Months are counted from zero to wrap past December. From November, i = 2 gives (10 + 2)
        // % 12 + 1 = 1, January, and the next line adds 12 / 12 = 1 to the year.
        const int month = (p.month - 1 + i) % 12 + 1;
        const int month_year = year + (p.month - 1 + i) / 12;
        if (!MonthInSet(month, s.multi_months)) continue;
        if (auto t = month_time(s, times, days, month_year, month, start, calendar)) return moment(t);
    }
    return no_candidate();
}

// The event's month and day in `year`: 28 February in a year without the 29th.
std::optional<std::int64_t> anniversary(int year, const platform::DateParts& date) {
    TDateTime day = 0;
    // Limiting the day to the month's length keeps 29 February valid in each year; a date that
    // still cannot be encoded gives nullopt.
    if (!platform::try_encode_date(year, date.month, std::min(date.day, MonthDays(year, date.month)), day))
        return std::nullopt;
    return std::llround(day);
}

Candidate yearly(const EventSchedule& s, const StartParts& p) {
    const auto time = event_time(s);
    // The stored date is checked here because it is decoded below, whereas moment() checks only
    // the finished result.
    if (!time || !ValidMoment(s.date)) return no_candidate();
    const std::int64_t date = day_number(s.date);
    // The first run is the date itself while that lies ahead; anniversaries matter only from that
    // day on.
    if (date > p.day) return moment(static_cast<TDateTime>(date) + *time);
    const platform::DateParts parts = platform::decode_date(s.date);
    int year = p.year;
    auto day = anniversary(year, parts);
    // For 15 June and a start on 1 August 2024, this year's day has passed, so the year moves to
    // 2025.
    if (day && *day < p.day) day = anniversary(++year, parts);
    if (!day) return no_candidate();
    // True only when the anniversary is today and its time has passed. The year was not advanced
    // above in that case, so year + 1 is the next one.
    if (*day == p.day && !time_after_start(s, p)) day = anniversary(year + 1, parts);
    if (!day) return no_candidate();
    return moment(static_cast<TDateTime>(*day) + *time);
}

Candidate every_n_days(const EventSchedule& s, const StartParts& p, TDateTime start) {
    const std::int64_t n = s.every_x_days;
    // n is the divisor and the loop step below: zero would divide by zero, and a negative step
    // would never reach the loop's end.
    if (n <= 0) return no_candidate();
    // Days from the start's day to the event's start date, negative once that date has passed.
    // With n = 3 and a date 10 days back, c = -10 becomes -10 + 3 * (7 / 3 + 1) = -1, which keeps
    // the rhythm of every third day.
    std::int64_t c = day_number(s.start_date) - p.day;
    // The first c + j·n (j >= 0) above -n, as adding n while c is not above -n gives it.
    if (c <= -n) c += n * ((-n - c) / n + 1);
    const ListedTimes times = rule_times(s, p, true);
    // The first day tried can lie before the start's day and then yields no time, so later steps
    // are needed. With c = -1 and n = 3 the days tried are -1, 2 and 5 from the start's day.
    for (std::int64_t k = 0; k <= 2 * n; k += n)
        if (auto t = first_time(times, start, p.day + c + k)) return moment(t);
    return no_candidate();
}

// Picks the rule and hands it the start. EvaluateNextRun calls this again with a later start
// whenever a filter turns the candidate down.
Candidate next_candidate(const EventSchedule& s, TDateTime start, const ScheduleContext& context) {
    if (!ValidMoment(start)) return no_candidate();
    int rule = s.repeat_type;
    // The order of these two lines matters: a disabled event loses its rule first, then a set
    // run-now flag overrides that, so a disabled event with the flag still runs.
    if (s.enabled == 0 && rule != kRunNowRule) rule = kNoRule;
    if (s.run_now_flag == 1) rule = kRunNowRule;
    const StartParts p = start_parts(start);
    switch (rule) {
    case kOnceRule:
        return once(s, p);
    case kEveryMinuteRule:
        return every_minute(p);
    case kDailyRule:
        return daily(s, p, start);
    case kWeeklyRule:
        return weekly(s, p, start);
    case kMonthlyRule:
        return monthly(s, p, start, context.calendar);
    case kYearlyRule:
        return yearly(s, p);
    case kEveryNDaysRule:
        return every_n_days(s, p, start);
    case kRunNowRule:
        // Taken from the clock, not from the start, so moving the start does not move this
        // candidate.
        return moment(context.clock.now());
    // The markers from here on carry no moment, so EvaluateNextRun returns them before its windows
    // and day kinds are looked at.
    case 10:
        return marker("#Service Start");
    case 11:
        return marker("#Scheduler Start");
    case 12:
        return marker("#Scheduler Exit");
    case 13:
        return marker("#Shutdown/Logoff");
    case 14:
        return marker("#Computer Idle");
    case 15:
        return marker("#Computer Cease Idle");
    case kLogonRule:
        return marker("#Logon");
    default: // 4, 8 and anything above 16
        return no_candidate();
    }
}

// A restart this lead before the midnight that ends the candidate's day.
TDateTime next_day_restart(TDateTime candidate) {
    // For a candidate at any time on day 45000 this gives 45000.99931, inside the minute 23:59, so
    // midnight of day 45001 can be the next candidate.
    return static_cast<TDateTime>(day_number(candidate) + 1) - kRestartLead;
}

// Reads one integer key; false when it does not read.
bool read_integer(std::string_view text, int& out) {
    const auto value = ParseInteger(text);
    if (!value) return false;
    out = *value;
    return true;
}

// A window bound: a serial date number of the texts' years.
bool read_bound(const EventInfoValues& values, std::string_view key, TDateTime& out) {
    // The bounds are stored as serial numbers, unlike Date and StartDate, which are read as
    // date-time texts.
    const auto value = ParseSerialDate(values.text(key));
    if (!value || !ValidMoment(*value)) return false;
    out = *value;
    return true;
}

} // namespace

// Reads everything before judging anything: a caller gets a complete schedule or nullopt, never a
// partly filled one.
std::optional<EventSchedule> ReadEventSchedule(std::string_view event_path, const platform::Clock& clock) {
    try {
        const EventInfoValues values(event_path);
        if (!values.has("CronType")) return std::nullopt;
        const ScheduleKeys k = ReadScheduleKeys(values);
        EventSchedule s;
        // The chain stops at the first key that does not read, and the whole event is then
        // refused. Executed and Enabled have defaults for a missing key, so only unreadable text
        // fails there.
        const bool integers_read =
            read_integer(values.text("CronType"), s.cron_type) &&
            read_integer(k.repeat_type, s.repeat_type) && read_integer(k.every_x_days, s.every_x_days) &&
            read_integer(k.time_hh, s.time_hh) && read_integer(k.time_mm, s.time_mm) &&
            read_integer(k.multi_days, s.multi_days) &&
            read_integer(values.text("Executed", "0"), s.executed) &&
            read_integer(k.multi_months, s.multi_months) && read_integer(k.date_type, s.date_type) &&
            read_integer(k.time_type, s.time_type) &&
            read_integer(k.month_repeat_type, s.month_repeat_type) &&
            read_integer(k.hours_repeat_type, s.hours_repeat_type) &&
            read_integer(k.mins_repeat_type, s.mins_repeat_type) &&
            read_integer(k.special_month1, s.special_month1) &&
            read_integer(k.special_month2, s.special_month2) &&
            read_integer(values.text("Enabled", "1"), s.enabled) &&
            read_integer(k.include_work_days, s.include_work_days) &&
            read_integer(k.include_non_work_days, s.include_non_work_days) &&
            read_integer(k.include_holidays, s.include_holidays) &&
            read_integer(k.between_date, s.between_date) && read_integer(k.between_time, s.between_time);
        if (!integers_read) return std::nullopt;
        // The run-now keys are lenient: bad text counts as 0 and does not refuse the event.
        s.run_now_flag = IntegerOr(values.text("RunNowFlag", "0"), 0);
        s.run_now_delete = IntegerOr(values.text("RunNowDelete", "0"), 0);
        // An unreadable date becomes 0 instead of refusing the event, so rules that do not use the
        // date still work.
        s.date = ParseDateTimeText(k.date, clock).value_or(0);
        s.start_date = ParseDateTimeText(k.start_date, clock).value_or(0);
        s.ex_time = ParseDateTimeText(values.text("ExTime", kDefaultDateTimeText), clock).value_or(0);
        s.selected_days = k.selected_days;
        s.selected_hours = k.selected_hours;
        s.selected_mins = k.selected_mins;
        s.idle_mins = k.idle_mins.empty() ? "1" : k.idle_mins;
        s.task_name = values.text("TaskName");
        // Only the value 1 turns a window on. With any other value its bounds may be missing or
        // malformed without harm.
        if (s.between_date == 1 && (!read_bound(values, "BetweenStartDate", s.between_start_date) ||
                                    !read_bound(values, "BetweenEndDate", s.between_end_date)))
            return std::nullopt;
        if (s.between_time == 1 && (!read_bound(values, "BetweenStartTime", s.between_start_time) ||
                                    !read_bound(values, "BetweenEndTime", s.between_end_time)))
            return std::nullopt;
        return s;
    } catch (const platform::Error&) {
        return std::nullopt;
    }
}

std::string NextCandidate(const EventSchedule& schedule, platform::TDateTime start,
                          const ScheduleContext& context) {
    try {
        return candidate_text(next_candidate(schedule, start, context));
    } catch (const platform::Error&) {
        return {};
    }
}

// Loops over candidates: each one is tested against the date window, the time window and the day
// kinds, and a refusal moves the start forward to where the next acceptable candidate could be.
// Any platform error on the way gives an empty result.
std::string EvaluateNextRun(std::string_view event_path, bool testOnly, platform::TDateTime start,
                            const ScheduleContext& context) {
    try {
        const auto schedule = ReadEventSchedule(event_path, context.clock);
        if (!schedule || !ValidMoment(start)) return {};
        const EventSchedule& s = *schedule;
        const bool all_kinds =
            s.include_work_days == 1 && s.include_non_work_days == 1 && s.include_holidays == 1;
        const bool no_kind =
            s.include_work_days != 1 && s.include_non_work_days != 1 && s.include_holidays != 1;
        const bool windows = s.between_date == 1 || s.between_time == 1;
        TDateTime current = start;
        // Two limits are needed because one day can take several passes: a time window may first
        // move the start within a day before the day kind refuses that day.
        for (int pass = 1; pass <= kMaxEvaluationPasses && current - start <= kMaxEvaluationDays; ++pass) {
            // A test has a single pass, so a window check that moves on with `continue` ends here
            // with an empty result.
            if (testOnly && pass > 1) return {};
            const Candidate c = testOnly ? moment(start) : next_candidate(s, current, context);
            if (!c.moment) return c.marker; // empty, or a marker that is the result
            const TDateTime at = *c.moment;
            // A set run-now flag skips both windows and the day kinds. The second half is a
            // shortcut for when no filter could refuse the candidate.
            if (s.run_now_flag == 1 || (all_kinds && !windows)) return candidate_text(c);

            if (s.between_date == 1) {
                // Final, since later candidates only lie further on. Whole days are compared, so
                // 18:00 on the end date is still inside.
                if (day_number(at) > day_number(s.between_end_date)) return kDateRangeResult;
                if (day_number(s.between_start_date) > day_number(at)) {
                    // Goes on from the day after the refused candidate, so a daily event whose
                    // window opens ten days ahead spends about ten passes getting there.
                    current = next_day_restart(at);
                    continue;
                }
            }
            if (s.between_time == 1) {
                const int minute = minute_of_day(at);
                const TDateTime window_start = HourMinuteOnly(s.between_start_time);
                // The end minute belongs to the window: with an end of 17:00, a candidate at 17:00
                // stays and 17:01 is refused.
                if (minute > minute_of_day(s.between_end_time)) {
                    // With a window from 08:00 to 17:00, a candidate at 18:30 moves the start to
                    // about 07:59:00 the next day, so 08:00 itself can be found.
                    current = static_cast<TDateTime>(day_number(at) + 1) + window_start - kRestartLead;
                    continue;
                }
                if (minute < minute_of_day(s.between_start_time)) {
                    // Same step without the extra day: a candidate at 05:00 moves the start to
                    // just before 08:00 today.
                    current = static_cast<TDateTime>(day_number(at)) + window_start - kRestartLead;
                    continue;
                }
            }
            // Checked after the windows, so an event past its end date reports ">Date Range"
            // rather than ">1 Year".
            if (no_kind) return kYearResult;
            const bool holiday = IsHoliday(at, context.calendar);
            const bool work_day = DayQualifies(1, at, context.calendar);
            // An excluded holiday is refused even when it would count as a work day; an included
            // holiday passes even with both other kinds off. With only work days included, a
            // holiday on a Wednesday is refused.
            const bool passes =
                !(s.include_holidays != 1 && holiday) &&
                ((s.include_work_days == 1 && work_day) || (s.include_non_work_days == 1 && !work_day) ||
                 (s.include_holidays == 1 && holiday));
            if (passes) return candidate_text(c);
            if (testOnly) return {};
            // The day kind holds for the whole day, so the rest of it is skipped; otherwise an
            // every-minute event could spend 1440 passes on one refused day.
            current = next_day_restart(at);
        }
        // Reached when the passes or the days run out without an accepted candidate.
        return kYearResult;
    } catch (const platform::Error&) {
        return {};
    }
}

} // namespace scheduler
