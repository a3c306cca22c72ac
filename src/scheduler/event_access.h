// Access to single events for the actions and the dispatcher: an event's file name from its
// identity, the few keys one action needs, a watcher's last result, and the one event the
// engine writes itself (the run-now privilege event). Every call opens the file, reads or
// writes, and closes it; nothing is cached, nothing is logged and nothing throws.
//
// File name: the stem is year, month, day, hour, minute and second of the identity as
// decimal numbers without leading zeros, one after the other (15 Dec 2026 05:43:21 gives
// "2026121554321"), or "99999" when the identity is no date-time; the file is events
// folder\<stem>.INI. Two identities may give one stem (11 Jan and 1 Nov 2026 01:02:03 both
// give "2026111123"); the engine's only own event never takes a name that is in use.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/time/datetime.h"
#include "scheduler/folders.h"

namespace platform {
class Clock;
}

namespace scheduler {

inline constexpr const char* kStampFailure = "99999";
// How many seconds past the first choice a run-now privilege event looks for a free name.
inline constexpr int kRunNowNameTries = 60;

std::string EventStamp(platform::TDateTime when);
// The identity parsed in the fixed date-time form, then EventStamp; "99999" when it does
// not parse. The clock gives the century of two-digit years.
std::string EventFileName(std::string_view identity, const platform::Clock& clock);

// Writes a new event asking the service to grant (enable) or take away the user's privilege:
// identity = now plus 999 days, moved on by one second at a time (at most 60 tries) while its
// stem's file exists. Keys of EventInfo in this order: CronID, CronType ("253" grant, "252"
// take away), RepeatType "0", KeepRunNow "99", Executed "0", Enabled "1", AutoDelete "0",
// UseCredentials "1", PrivilegeUserName, PrivilegeDomain, RunNowFlag "1", RunNowDelete "1".
// The file appears whole (written beside it, then linked to its name), mode 0660. False when
// no free name was found or the file could not be written; the caller logs it and then asks
// the instances to reload their lists.
bool WriteRunNowPrivilegeEvent(const SchedulerFolders& folders, const platform::Clock& clock, bool enable,
                               std::string_view user_name, std::string_view domain);

// TaskName of the event whose identity is `when`; empty when the file is missing.
std::string ReadEventTitle(const SchedulerFolders& folders, platform::TDateTime when);
// KeypressDelay of Preferences.ini in seconds; 1 when missing, empty or not a number.
int ReadKeypressDelay(const SchedulerFolders& folders);
// IdleMins of the event; 0 when the file or key is missing or the value is no number.
int ReadIdleMinutes(const SchedulerFolders& folders, platform::TDateTime when);

struct ShutdownSettings {
    int repeat_kind = 8;
    std::string computer;
    bool local = true; // false only for ShutdownComputer "1": the named computer
    bool restart = false;
    bool power_off = false;
    bool force = false;
};
// 1 when the event file exists (its values read into `settings`), 0 when it is missing
// (`settings` as the caller gave them).
int ReadShutdownSettings(const SchedulerFolders& folders, const platform::Clock& clock,
                         std::string_view identity, ShutdownSettings& settings);

// Each slot holding a key name is replaced by that key's EventInfo value (empty when
// missing); empty slots stay empty. 1 when the file exists, else 0 and the slots unchanged.
int ReadEventKeys(const SchedulerFolders& folders, const platform::Clock& clock, std::string_view identity,
                  std::array<std::string, 6>& slots);

// Writes CriteriaMatch = value into an existing event; 0 (and no file created) when missing.
int WriteCriteriaMatch(const SchedulerFolders& folders, const platform::Clock& clock,
                       std::string_view identity, std::string_view value);

struct EventAction {
    std::string kind_text;
    int repeat_kind = 8;
    std::string title;
    bool not_once = false;
    bool window_missing = false;
    std::string working_folder, window_action, keys, parameters, program;
};
// 0 when the file is missing or has no CronType; 1 otherwise, also when a RepeatType that is
// no number ends the reading. The first character of the kind text decides what is read:
// "1" (Run Task, ProcessWatcher) the program keys, "2" (WindowWatcher, TS Check) the watcher
// keys with the title replaced by WindowTitle; what is not read keeps the caller's values.
int ReadEventAction(const SchedulerFolders& folders, const platform::Clock& clock, std::string_view identity,
                    EventAction& action);

} // namespace scheduler
