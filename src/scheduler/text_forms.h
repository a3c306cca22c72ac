// The text forms of every scheduler file: date-time texts, serial date numbers, flags,
// preference switches and integers. The forms never follow the user's locale.
//
//   date-time   "dd/MM/yy hh:mm:ss", 24-hour, "/" and ":"; a moment at exactly 00:00:00 is
//               written as the date alone. Read back: day and month of one or two digits, a
//               year of two digits (in the clock's current century) or four, and optionally
//               a blank and h:mm or h:mm:ss (hours, minutes and seconds of one or two digits).
//   defaults    "01/01/2001 12:00:00" for a date-time, "01/01/2001" for a date alone
//   serial date days since 30 December 1899 with the time of day as fraction, "." as
//               decimal point (FloatToStr form when written)
//   flag        "0" / "1" in event files: set only when exactly "1"
//   preference  "true" / "false" in Preferences.ini: on only when exactly "true"
//   integer     an optional sign and decimal digits, nothing else, within the int range
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "platform/time/datetime.h"

namespace platform {
class Clock;
}

namespace scheduler {

inline constexpr const char* kDefaultDateTimeText = "01/01/2001 12:00:00";
inline constexpr const char* kDefaultDateText = "01/01/2001";

// 1 January 2001 12:00:00 and 1 January 2001.
platform::TDateTime default_date_time();
platform::TDateTime default_date();

// The fixed date-time text of a moment (the date alone at exactly midnight); empty when the
// value is outside the years 1..9999.
std::string DateTimeText(platform::TDateTime value);
// The date alone, "dd/MM/yy".
std::string DateText(platform::TDateTime value);

// The moment a fixed-form text names; nullopt for anything else (an impossible date or time
// included). Blanks around the text are ignored.
std::optional<platform::TDateTime> ParseDateTimeText(std::string_view text, const platform::Clock& clock);
// The same with the neutral default for an unreadable text.
platform::TDateTime DateTimeOrDefault(std::string_view text, const platform::Clock& clock);
// A last-run moment (`ExTime`): the neutral default also when the text names a moment later
// than now (and later than the default).
platform::TDateTime ExTimeOrDefault(std::string_view text, const platform::Clock& clock);

// Serial date numbers.
std::string SerialDateText(platform::TDateTime value);
std::optional<platform::TDateTime> ParseSerialDate(std::string_view text);

// Flags and preference switches, compared exactly.
bool FlagSet(std::string_view text);
bool PreferenceOn(std::string_view text);
inline const char* FlagText(bool set) {
    return set ? "1" : "0";
}
inline const char* PreferenceText(bool on) {
    return on ? "true" : "false";
}

// Strict integers.
std::optional<int> ParseInteger(std::string_view text);
int IntegerOr(std::string_view text, int def);

} // namespace scheduler
