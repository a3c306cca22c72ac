// Reading an event file's keys with the engine's defaults.
#include "scheduler/event_file.h"

#include "platform/core/error.h"
#include "platform/ini/ini_file.h"
#include "platform/text/strings.h"
#include "scheduler/text_forms.h"

namespace scheduler {

namespace {

// Reads EventInfo keys of one file, read once; never throws.
class EventKeys {
public:
    explicit EventKeys(std::string_view path) : values_(path) {}

    std::string text(std::string_view key, std::string_view def = "") const { return values_.text(key, def); }
    bool flag(std::string_view key, std::string_view def) const { return FlagSet(text(key, def)); }
    int integer(std::string_view key, int def) const { return IntegerOr(text(key), def); }

private:
    EventInfoValues values_;
};

} // namespace

EventInfoValues::EventInfoValues(std::string_view event_path) {
    try {
        const platform::IniFile ini{std::string(event_path)};
        for (const std::string& line : ini.ReadSectionValues(kEventInfoSection)) {
            const std::size_t eq = line.find('=');
            if (eq == std::string::npos) continue;
            values_.emplace(platform::upper_text(std::string_view(line).substr(0, eq)), line.substr(eq + 1));
        }
    } catch (const platform::Error&) {
        values_.clear();
    }
}

bool EventInfoValues::has(std::string_view key) const {
    return values_.contains(platform::upper_text(key));
}

std::string EventInfoValues::text(std::string_view key, std::string_view def) const {
    const auto it = values_.find(platform::upper_text(key));
    return it == values_.end() ? std::string(def) : it->second;
}

std::string CronTypeLogName(int cron_type) {
    switch (cron_type) {
    case kReminderKind:
        return "Reminder";
    case kRunTaskKind:
        return "Run Task";
    case kWindowWatcherKind:
        return "WindowWatcher";
    case kShutdownKind:
        return "Shutdown";
    case kLogonKind:
        return "Logon/off";
    case kLockKind:
        return "Lock/Unlock";
    case kSequenceKind:
        return "Sequence";
    case kFileWatcherKind:
        return "FileWatcher";
    case kEnableDisableKind:
        return "Enable/Disable";
    case kProcessWatcherKind:
        return "ProcessWatcher";
    case kRevokePrivilegeKind:
    case kGrantPrivilegeKind:
        return "TS Check";
    default:
        return {};
    }
}

std::string ReadEventText(std::string_view event_path, std::string_view key, std::string_view def) {
    try {
        return EventKeys(event_path).text(key, def);
    } catch (const platform::Error&) {
        return std::string(def);
    }
}

std::string StripQuotes(std::string_view text) {
    if (!text.empty() && text.front() == '"') text.remove_prefix(1);
    if (!text.empty() && text.back() == '"') text.remove_suffix(1);
    return std::string(text);
}

EventState ReadEventState(std::string_view event_path, const platform::Clock& clock) {
    EventState s;
    s.ex_time = default_date_time();
    try {
        const EventKeys k(event_path);
        s.cron_id = k.text("CronID", "0");
        s.cron_type = k.integer("CronType", kCorruptKind);
        s.task_name = k.text("TaskName");
        s.enabled = k.flag("Enabled", "1");
        s.executed = k.flag("Executed", "0");
        s.ex_time = ExTimeOrDefault(k.text("ExTime", kDefaultDateTimeText), clock);
        s.next_run = k.text("NextRun");
        s.missed_event = k.integer("MissedEvent", 0);
        if (s.missed_event < 0 || s.missed_event > 3) s.missed_event = 0;
        s.run_now = k.flag("RunNowFlag", "0");
        s.run_now_delete = k.flag("RunNowDelete", "0");
        s.keep_run_now = k.text("KeepRunNow", "99");
    } catch (const platform::Error&) {
    }
    return s;
}

ScheduleKeys ReadScheduleKeys(std::string_view event_path) {
    return ReadScheduleKeys(EventInfoValues(event_path));
}

ScheduleKeys ReadScheduleKeys(const EventInfoValues& k) {
    ScheduleKeys s;
    {
        s.repeat_type = k.text("RepeatType", s.repeat_type);
        s.date = k.text("Date", s.date);
        s.time_hh = k.text("TimeHH", s.time_hh);
        s.time_mm = k.text("TimeMM", s.time_mm);
        s.time_type = k.text("TimeType", s.time_type);
        s.hours_repeat_type = k.text("HoursRepeatType", s.hours_repeat_type);
        s.mins_repeat_type = k.text("MinsRepeatType", s.mins_repeat_type);
        s.selected_hours = k.text("SelectedHours");
        s.selected_mins = k.text("SelectedMins");
        s.multi_days = k.text("MultiDays", s.multi_days);
        s.multi_months = k.text("MultiMonths", s.multi_months);
        s.month_repeat_type = k.text("MonthRepeatType", s.month_repeat_type);
        s.selected_days = k.text("SelectedDays");
        s.special_month1 = k.text("SpecialMonth1", s.special_month1);
        s.special_month2 = k.text("SpecialMonth2", s.special_month2);
        s.start_date = k.text("StartDate", s.start_date);
        s.every_x_days = k.text("EveryXDays", s.every_x_days);
        s.date_type = k.text("DateType", s.date_type);
        s.include_work_days = k.text("IncludeWorkDays", s.include_work_days);
        s.include_non_work_days = k.text("IncludeNonWorkDays", s.include_non_work_days);
        s.include_holidays = k.text("IncludeHolidays", s.include_holidays);
        s.between_date = k.text("BetweenDate", s.between_date);
        if (FlagSet(s.between_date)) {
            s.between_start_date = k.text("BetweenStartDate");
            s.between_end_date = k.text("BetweenEndDate");
        }
        s.between_time = k.text("BetweenTime", s.between_time);
        if (FlagSet(s.between_time)) {
            s.between_start_time = k.text("BetweenStartTime");
            s.between_end_time = k.text("BetweenEndTime");
        }
        s.idle_mins = k.text("IdleMins", s.idle_mins);
    }
    return s;
}

RunPermissions ReadRunPermissions(std::string_view event_path) {
    RunPermissions p;
    try {
        const EventKeys k(event_path);
        p.use_credentials = k.integer("UseCredentials", 0);
        if (p.use_credentials < 0 || p.use_credentials > 2) p.use_credentials = 0;
        p.service_credentials = k.flag("ServiceCredentials", "0");
        p.run_logged_off = k.flag("RunLoggedOff", "1");
        p.run_logged_on = k.flag("RunLoggedOn", "1");
        p.run_user_only = k.flag("RunUserOnly", "0");
        p.run_user_name = k.text("RunUserName");
        p.owner_name = k.text("OwnerName");
    } catch (const platform::Error&) {
    }
    return p;
}

RunTaskKeys ReadRunTaskKeys(std::string_view event_path) {
    RunTaskKeys r;
    try {
        const EventKeys k(event_path);
        r.program = StripQuotes(k.text("ProgramName"));
        r.params = k.text("Params");
        r.working_dir = k.text("WorkingDir");
        r.send_keys = k.text("SendKeys");
        r.action2 = k.text("Action2");
        r.run_as_user_name = k.text("RunAsUserName");
        r.run_as_password = k.text("RunAsPassword");
        r.run_as_domain = k.text("RunAsDomain");
        r.load_profile = k.text("LoadProfile");
    } catch (const platform::Error&) {
    }
    return r;
}

WindowWatcherKeys ReadWindowWatcherKeys(std::string_view event_path) {
    WindowWatcherKeys w;
    try {
        const EventKeys k(event_path);
        w.window_title = k.text("WindowTitle");
        w.window_criteria = k.text("WindowCriteria");
        w.action1 = k.text("Action1");
        w.send_keys1 = k.text("SendKeys1");
        w.run_task1 = k.text("RunTask1");
        w.window_not_exists = k.text("WindowNotExists", "0");
        w.window_once = k.text("WindowOnce", "1");
    } catch (const platform::Error&) {
    }
    return w;
}

ShutdownKeys ReadShutdownKeys(std::string_view event_path) {
    ShutdownKeys s;
    try {
        const EventKeys k(event_path);
        s.computer_name = k.text("ComputerName");
        s.shutdown_computer = k.text("ShutdownComputer", "0");
        s.restart = k.text("Restart", "0");
        s.power_off = k.text("PowerOff", "0");
        s.force = k.text("Force", "0");
    } catch (const platform::Error&) {
    }
    return s;
}

SessionKeys ReadSessionKeys(std::string_view event_path) {
    SessionKeys s;
    try {
        const EventKeys k(event_path);
        s.logoff = k.text("Logoff");
        s.lock = k.text("Lock");
        s.user_name = k.text("Username");
        s.password = k.text("Password");
        s.domain = k.text("Domain");
        s.logoff_again = k.text("LogoffAgain");
    } catch (const platform::Error&) {
    }
    return s;
}

FileWatcherKeys ReadFileWatcherKeys(std::string_view event_path) {
    FileWatcherKeys f;
    try {
        const EventKeys k(event_path);
        f.watch_file_name = k.text("WatchFileName");
        f.criteria = k.text("Criteria");
        f.run_task1 = k.text("RunTask1");
        f.continue_processing = k.text("ContinueProcessing");
        f.first_occurance = k.text("FirstOccurance");
        f.criteria_match = k.text("CriteriaMatch");
    } catch (const platform::Error&) {
    }
    return f;
}

EnableDisableKeys ReadEnableDisableKeys(std::string_view event_path) {
    EnableDisableKeys e;
    try {
        const EventKeys k(event_path);
        e.enable_event = k.text("EnableEvent");
        e.run_task1 = k.text("RunTask1");
    } catch (const platform::Error&) {
    }
    return e;
}

ProcessWatcherKeys ReadProcessWatcherKeys(std::string_view event_path) {
    ProcessWatcherKeys p;
    try {
        const EventKeys k(event_path);
        p.process_name = k.text("Processname");
        p.process_criteria = k.text("ProcessCriteria");
        p.process_action = k.text("ProcessAction");
        p.run_task1 = k.text("RunTask1");
    } catch (const platform::Error&) {
    }
    return p;
}

PrivilegeKeys ReadPrivilegeKeys(std::string_view event_path) {
    PrivilegeKeys p;
    try {
        const EventKeys k(event_path);
        p.user_name = k.text("PrivilegeUserName");
        p.domain = k.text("PrivilegeDomain");
    } catch (const platform::Error&) {
    }
    return p;
}

ExecutionRecord ReadExecutionRecord(std::string_view event_path) {
    ExecutionRecord r;
    try {
        const platform::IniFile ini{std::string(event_path)};
        for (const std::string& key : ini.ReadSection(kEventExecutionSection)) {
            const std::string value = ini.ReadString(kEventExecutionSection, key, "");
            if (platform::upper_text(key) == "LASTRUNBY")
                r.last_run_by = value;
            else
                r.claims.push_back({key, value});
        }
    } catch (const platform::Error&) {
    }
    return r;
}

} // namespace scheduler
