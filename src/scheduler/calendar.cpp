#include "scheduler/calendar.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "scheduler/text_forms.h"

namespace scheduler {
namespace {

constexpr int kMaxHourEntries = 24;
constexpr int kMaxMinuteEntries = 60;

// A list entry as a number in [0, limit); nullopt when it is not one.
std::optional<int> entry_number(std::string_view text, int limit) {
    const auto value = ParseInteger(text);
    if (!value || text.front() == '+' || text.front() == '-' || *value < 0 || *value >= limit)
        return std::nullopt;
    return value;
}

std::int64_t whole_ms(platform::TDateTime value) {
    return std::llround(value * platform::kMsPerDay);
}

} // namespace

std::vector<int> ListedNumbers(std::string_view list, int max_entries, int limit) {
    std::vector<int> numbers;
    for (int i = 1; i <= max_entries; ++i) {
        const std::string entry = ListValue(list, i);
        if (entry.empty()) break;
        if (const auto n = entry_number(entry, limit)) numbers.push_back(*n);
    }
    std::sort(numbers.begin(), numbers.end());
    numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
    return numbers;
}

bool ValidMoment(platform::TDateTime value) {
    return std::isfinite(value) && value > -693594.0 && value < 2958466.0;
}

std::string TwoDigits(std::string_view text) {
    if (text.size() == 1) return "0" + std::string(text);
    return std::string(text);
}

std::string ListValue(std::string_view list, int n) {
    if (!list.empty() && list.front() == ',') list.remove_prefix(1);
    int count = 0;
    std::string_view entry;
    while (count < n) {
        const std::size_t comma = list.find(',');
        entry = list.substr(0, comma);
        ++count;
        list = comma == std::string_view::npos ? std::string_view{} : list.substr(comma + 1);
        if (count == n || entry.empty() || comma == std::string_view::npos) break;
    }
    return count == n && n >= 1 ? TwoDigits(entry) : std::string{};
}

bool YearIsLeap(int year) {
    return platform::is_leap_year(year);
}

int MonthDays(int year, int month) {
    if (month < 1 || month > 12) return 0;
    return platform::days_in_month(year, month);
}

int IsoWeekday(platform::TDateTime date) {
    if (!ValidMoment(date)) return 0;
    // day_of_week counts 1 = Sunday .. 7 = Saturday.
    return (platform::day_of_week(date) + 5) % 7 + 1;
}

bool WeekdayInSet(int weekday_set, platform::TDateTime date) {
    const int weekday = IsoWeekday(date);
    return weekday > 0 && (weekday_set & (1 << (weekday - 1))) != 0;
}

bool MonthInSet(int month, int month_set) {
    return month >= 1 && month <= 12 && (month_set & (1 << (month - 1))) != 0;
}

platform::TDateTime DateOnly(platform::TDateTime value) {
    return ValidMoment(value) ? platform::date_of(value) : value;
}

platform::TDateTime HourMinuteOnly(platform::TDateTime value) {
    if (!ValidMoment(value)) return 0.0;
    const platform::TimeParts t = platform::decode_time(value);
    return platform::encode_time(t.hour, t.minute, 0);
}

bool IsHoliday(platform::TDateTime date, const WorkCalendar& calendar) {
    const platform::TDateTime day = DateOnly(date);
    for (platform::TDateTime holiday : calendar.holidays)
        if (ValidMoment(holiday) && DateOnly(holiday) == day) return true;
    return false;
}

bool DayQualifies(int kind, platform::TDateTime date, const WorkCalendar& calendar) {
    switch (kind) {
    case 1:
        return WeekdayInSet(calendar.work_days, date);
    case 2:
        return !WeekdayInSet(calendar.work_days, date);
    case 3:
        return IsHoliday(date, calendar);
    default:
        return true;
    }
}

int DayOfMonthFor(int year, int month, int selector, int occurrence, const WorkCalendar& calendar) {
    const int last = MonthDays(year, month);
    platform::TDateTime first_day = 0.0;
    if (last == 0 || !platform::try_encode_date(year, month, 1, first_day)) return 0;
    const bool known_occurrence = (occurrence >= 0 && occurrence <= 3) || occurrence == kLastOccurrence;
    if (!known_occurrence) return 0;

    if (selector == 7) return occurrence == kLastOccurrence ? last : occurrence + 1;

    if (selector == 8 || selector == 9) {
        const auto qualifies = [&](int day) {
            const platform::TDateTime date = first_day + (day - 1);
            const bool work_day = DayQualifies(1, date, calendar);
            const bool holiday = IsHoliday(date, calendar);
            return selector == 8 ? (work_day && !holiday) : (!work_day || holiday);
        };
        if (occurrence == kLastOccurrence) {
            for (int day = last; day >= 1; --day)
                if (qualifies(day)) return day;
            return 0;
        }
        int count = 0;
        for (int day = 1; day <= last; ++day)
            if (qualifies(day) && ++count == occurrence + 1) return day;
        return 0;
    }

    if (selector >= 0 && selector <= 6) {
        const int weekday = selector + 1;
        const int first_weekday = IsoWeekday(first_day);
        const int c = 1 + ((weekday - first_weekday) % 7 + 7) % 7;
        if (occurrence == kLastOccurrence) return c + 28 <= last ? c + 28 : c + 21;
        return c + 7 * occurrence;
    }
    return 0;
}

ListedTimes ReadListedTimes(std::string_view hours, std::string_view minutes) {
    return {ListedNumbers(hours, kMaxHourEntries, 24), ListedNumbers(minutes, kMaxMinuteEntries, 60)};
}

std::optional<platform::TDateTime> FirstListedTime(const ListedTimes& times, platform::TDateTime after,
                                                   platform::TDateTime day) {
    if (!ValidMoment(day) || !ValidMoment(after)) return std::nullopt;
    const platform::TDateTime date = DateOnly(day);
    const std::int64_t after_ms = whole_ms(after);
    // Both lists ascend, so the first time after `after` is the earliest.
    for (int hour : times.hours)
        for (int minute : times.minutes) {
            const platform::TDateTime candidate = date + platform::encode_time(hour, minute, 0);
            if (whole_ms(candidate) > after_ms) return candidate;
        }
    return std::nullopt;
}

std::string NextSelectedTime(std::string_view hours, std::string_view minutes, platform::TDateTime after,
                             platform::TDateTime day) {
    const auto best = FirstListedTime(ReadListedTimes(hours, minutes), after, day);
    return best ? DateTimeText(*best) : std::string{};
}

} // namespace scheduler
