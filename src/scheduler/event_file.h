// Typed readers of an event file's keys, with the defaults the engine assumes for a missing
// key, and the kinds of event. Each reader opens the file, reads and closes it; none throws.
//
// Event file (events folder\<stem>.INI; INI, key names in any case), section EventInfo:
//   identity and state  CronID (date-time, "0"), CronType (integer, "99" = corrupt file),
//                       TaskName, Enabled ("1"), Executed ("0"), ExTime (date-time of the
//                       last run, "01/01/2001 12:00:00"; a later-than-now value reads as the
//                       default), NextRun (empty), MissedEvent ("0".."3", "0"), RunNowFlag,
//                       RunNowDelete ("0"), OldRunNowFlag, KeepRunNow ("99"), AutoDelete
//   schedule            RepeatType ("8"), Date ("01/01/2001"), TimeHH, TimeMM, TimeType,
//                       HoursRepeatType, MinsRepeatType ("0"), SelectedHours, SelectedMins
//                       (comma lists), MultiDays, MultiMonths, MonthRepeatType ("0"),
//                       SelectedDays, SpecialMonth1, SpecialMonth2 ("0"), StartDate
//                       ("01/01/2001"), EveryXDays ("14"), DateType ("0"), IncludeWorkDays,
//                       IncludeNonWorkDays, IncludeHolidays ("1"), BetweenDate, BetweenTime
//                       ("0"), BetweenStartDate, BetweenEndDate, BetweenStartTime,
//                       BetweenEndTime (serial date numbers), IdleMins ("1")
//   who runs it         UseCredentials ("0".."2", "0"), ServiceCredentials ("0"),
//                       RunLoggedOff, RunLoggedOn ("1"), RunUserOnly ("0"), RunUserName,
//                       OwnerName
//   kind-specific       see the structs below; RunAsUserName, RunAsPassword, RunAsDomain,
//                       Username, Password and Domain hold credentials in the stored form of
//                       credentials.h, returned here as stored
// Section EventExecution: one claim key per instance (instance name + session tag = the
// date-time of its claim) and LastRunBy (instance name + session tag of the last runner).
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/time/datetime.h"

namespace platform {
class Clock;
}

namespace scheduler {

inline constexpr const char* kEventInfoSection = "EventInfo";
inline constexpr const char* kEventExecutionSection = "EventExecution";
inline constexpr const char* kLastRunByKey = "LastRunBy";

// CronType values.
enum CronKind : int {
    kReminderKind = 0,
    kRunTaskKind = 1,
    kWindowWatcherKind = 2,
    kShutdownKind = 3,
    kLogonKind = 5,
    kLockKind = 6,
    kSequenceKind = 7,
    kFileWatcherKind = 8,
    kEnableDisableKind = 9,
    kProcessWatcherKind = 10,
    kRevokePrivilegeKind = 252,
    kGrantPrivilegeKind = 253,
    kLogonTestKind = 254,
    kCorruptKind = 99, // the default of a file without CronType
};

// The kind's name in the log: "Reminder", "Run Task", "WindowWatcher", "Shutdown",
// "Logon/off", "Lock/Unlock", "Sequence", "FileWatcher", "Enable/Disable", "ProcessWatcher",
// "TS Check" (252, 253); empty for 254 and any other value.
std::string CronTypeLogName(int cron_type);

struct EventState {
    std::string cron_id = "0";
    int cron_type = kCorruptKind; // also for a value that is not a number
    std::string task_name;
    bool enabled = true;
    bool executed = false;
    platform::TDateTime ex_time = 0; // the neutral default when missing
    std::string next_run;
    int missed_event = 0; // 0 nothing, 1 at the next start, 2 after the next logon, 3 offer it
    bool run_now = false;
    bool run_now_delete = false;
    std::string keep_run_now = "99";
};

// The schedule keys as texts with their defaults; evaluating them (and their strictness) is
// the next-run evaluation's work. The Between* serial dates are read only when their switch
// is "1" (empty otherwise).
struct ScheduleKeys {
    std::string repeat_type = "8";
    std::string date = "01/01/2001";
    std::string time_hh = "0", time_mm = "0", time_type = "0";
    std::string hours_repeat_type = "0", mins_repeat_type = "0";
    std::string selected_hours, selected_mins;
    std::string multi_days = "0", multi_months = "0", month_repeat_type = "0";
    std::string selected_days;
    std::string special_month1 = "0", special_month2 = "0";
    std::string start_date = "01/01/2001";
    std::string every_x_days = "14";
    std::string date_type = "0";
    std::string include_work_days = "1", include_non_work_days = "1", include_holidays = "1";
    std::string between_date = "0", between_start_date, between_end_date;
    std::string between_time = "0", between_start_time, between_end_time;
    std::string idle_mins = "1";
};

struct RunPermissions {
    int use_credentials = 0; // 0 the logged-on user's instance, 1 the service, 2 the stored account
    bool service_credentials = false;
    bool run_logged_off = true;
    bool run_logged_on = true;
    bool run_user_only = false;
    std::string run_user_name;
    std::string owner_name;
};

struct RunTaskKeys {
    std::string program; // ProgramName without its surrounding double quotes
    std::string params, working_dir, send_keys, action2;
    std::string run_as_user_name, run_as_password, run_as_domain; // stored form
    std::string load_profile;
};

struct WindowWatcherKeys {
    std::string window_title, window_criteria, action1, send_keys1, run_task1, window_not_exists, window_once;
};

struct ShutdownKeys {
    std::string computer_name, shutdown_computer, restart, power_off, force;
};

// Logon/off (5) and Lock/Unlock (6): Logoff and Lock are their switches; the credentials are
// in the stored form.
struct SessionKeys {
    std::string logoff, lock, user_name, password, domain, logoff_again;
};

struct FileWatcherKeys {
    std::string watch_file_name, criteria, run_task1, continue_processing, first_occurance, criteria_match;
};

struct EnableDisableKeys {
    std::string enable_event, run_task1;
};

struct ProcessWatcherKeys {
    std::string process_name, process_criteria, process_action, run_task1;
};

// TS Check (252, 253): the user and domain in the clear; logon test (254) and Run Task
// accounts: the RunAs* keys of RunTaskKeys.
struct PrivilegeKeys {
    std::string user_name, domain;
};

struct ExecutionClaim {
    std::string instance; // instance name + session tag
    std::string claimed_at;
};

struct ExecutionRecord {
    std::vector<ExecutionClaim> claims; // file order
    std::string last_run_by;
};

// Every EventInfo key of one event file with its value, read in one go (the first of
// duplicate keys; names compared without regard to case). A missing or unreadable file or
// section gives no keys.
class EventInfoValues {
public:
    explicit EventInfoValues(std::string_view event_path);
    bool has(std::string_view key) const;
    // The key's value, or def when the key is missing.
    std::string text(std::string_view key, std::string_view def = "") const;

private:
    std::map<std::string, std::string> values_; // upper-case name -> value
};

// Readers over one event file's path; a missing file, section or key gives the defaults.
EventState ReadEventState(std::string_view event_path, const platform::Clock& clock);
ScheduleKeys ReadScheduleKeys(std::string_view event_path);
ScheduleKeys ReadScheduleKeys(const EventInfoValues& values);
RunPermissions ReadRunPermissions(std::string_view event_path);
RunTaskKeys ReadRunTaskKeys(std::string_view event_path);
WindowWatcherKeys ReadWindowWatcherKeys(std::string_view event_path);
ShutdownKeys ReadShutdownKeys(std::string_view event_path);
SessionKeys ReadSessionKeys(std::string_view event_path);
FileWatcherKeys ReadFileWatcherKeys(std::string_view event_path);
EnableDisableKeys ReadEnableDisableKeys(std::string_view event_path);
ProcessWatcherKeys ReadProcessWatcherKeys(std::string_view event_path);
PrivilegeKeys ReadPrivilegeKeys(std::string_view event_path);
ExecutionRecord ReadExecutionRecord(std::string_view event_path);

// One EventInfo text with a default; never throws.
std::string ReadEventText(std::string_view event_path, std::string_view key, std::string_view def);

// The text with one leading and then one trailing double quote removed.
std::string StripQuotes(std::string_view text);

} // namespace scheduler
