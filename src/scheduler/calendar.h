// The calendar routines of the next-run evaluation: comma lists of hours and minutes,
// weekday and month bit sets, positions in a month (the second Tuesday, the last work day)
// and the next listed time of a day. Pure functions of their arguments and of the work days
// and holidays passed in; none of them reads a file or throws.
//
// Weekdays: Monday = 1 .. Sunday = 7; weekday bit sets: bit 0 Monday .. bit 6 Sunday.
// Month bit sets: bit 0 January .. bit 11 December.
// Occurrences: 0 first, 1 second, 2 third, 3 fourth, 99 last.
// Day selectors: 0 Monday .. 6 Sunday, 7 a day by position, 8 a work day that is not a
// holiday, 9 a non-work day or a holiday.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/time/datetime.h"

namespace scheduler {

inline constexpr int kLastOccurrence = 99;
inline constexpr int kDefaultWorkDays = 31; // Monday to Friday

// The user's work days (a weekday bit set) and holidays (only their date part counts).
struct WorkCalendar {
    int work_days = kDefaultWorkDays;
    std::vector<platform::TDateTime> holidays;
};

// "0" put in front of a text of exactly one character.
std::string TwoDigits(std::string_view text);
// The n-th entry (from 1) of a comma list, by TwoDigits; empty when the list has fewer
// entries. One leading comma is dropped; an empty entry ends the list.
std::string ListValue(std::string_view list, int n);

bool WeekdayInSet(int weekday_set, platform::TDateTime date);
// False for a month outside 1..12.
bool MonthInSet(int month, int month_set);
bool YearIsLeap(int year);
int MonthDays(int year, int month);
int IsoWeekday(platform::TDateTime date);
// The same day at midnight.
platform::TDateTime DateOnly(platform::TDateTime value);
// The time of day with the seconds dropped, no date part.
platform::TDateTime HourMinuteOnly(platform::TDateTime value);

bool IsHoliday(platform::TDateTime date, const WorkCalendar& calendar);
// Kind 1: a work day; 2: not a work day; 3: a holiday; any other kind: true.
bool DayQualifies(int kind, platform::TDateTime date, const WorkCalendar& calendar);
// The day (1..31) of the selected day in the month, or 0 when there is none.
int DayOfMonthFor(int year, int month, int selector, int occurrence, const WorkCalendar& calendar);

// Whether a value is a moment of the years 1..9999 (the range the date-time texts hold).
bool ValidMoment(platform::TDateTime value);

// The entries of a comma list (by ListValue, at most `max_entries` up to the first empty one)
// that are numbers from 0 to limit - 1; ascending, each once.
std::vector<int> ListedNumbers(std::string_view list, int max_entries, int limit);

// The hours and minutes of two comma lists as NextSelectedTime takes them: at most 24 hour
// and 60 minute entries up to the first empty one, those that are no hour (0..23) or minute
// (0..59) left out; ascending, each once.
struct ListedTimes {
    std::vector<int> hours, minutes;
};
ListedTimes ReadListedTimes(std::string_view hours, std::string_view minutes);
// The earliest moment of `day` at a listed hour and minute that lies after `after`.
std::optional<platform::TDateTime> FirstListedTime(const ListedTimes& times, platform::TDateTime after,
                                                   platform::TDateTime day);

// The date-time text of the earliest moment of `day` at one of the listed hours and minutes
// (at most 24 hours and 60 minutes are taken) that lies after `after`; empty when there is
// none. Entries that do not form a time are skipped.
std::string NextSelectedTime(std::string_view hours, std::string_view minutes, platform::TDateTime after,
                             platform::TDateTime day);

} // namespace scheduler
