// Reading single events for the actions and writing the run-now privilege event.
#include "scheduler/event_access.h"

#include <unistd.h>

#include <cerrno>
#include <utility>
#include <vector>

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/ini/ini_file.h"
#include "platform/time/clock.h"
#include "scheduler/event_file.h"
#include "scheduler/preferences.h"
#include "scheduler/text_forms.h"

namespace scheduler {

namespace fs = platform::fs;

namespace {

constexpr double kSecond = 1.0 / 86400.0;

// The path of an existing event file, or empty.
std::string existing_event(const SchedulerFolders& folders, std::string_view stem) {
    const std::string path = event_file_path(folders, stem);
    return fs::file_exists(path) ? path : std::string();
}

// The moment without its milliseconds.
platform::TDateTime whole_seconds(platform::TDateTime when) {
    const platform::TimeParts t = platform::decode_time(when);
    return platform::compose_date_time(platform::date_of(when),
                                       platform::encode_time(t.hour, t.minute, t.second));
}

bool has_line_break(std::string_view s) {
    return s.find_first_of("\r\n") != std::string_view::npos;
}

// Writes the whole event beside its final name, then gives it that name only when the name
// is still free (link fails on an existing name, unlike rename). 1 placed, 0 the name was
// taken meanwhile, -1 a failure.
int place_new_event(const SchedulerFolders& folders, const std::string& stem, const std::string& path,
                    const std::vector<std::pair<const char*, std::string>>& keys) {
    const std::string temp =
        fs::join(folders.events_folder, ".runnow-" + std::to_string(::getpid()) + "-" + stem + ".tmp");
    fs::remove_file(temp);
    if (!create_private_file(temp)) return -1;
    int result = -1;
    try {
        platform::IniFile ini(temp);
        for (const auto& [key, value] : keys)
            ini.WriteString(kEventInfoSection, key, value);
        if (::link(fs::resolve(temp).c_str(), fs::resolve(path).c_str()) == 0)
            result = 1;
        else if (errno == EEXIST)
            result = 0;
    } catch (const platform::Error&) {
    }
    fs::remove_file(temp);
    return result;
}

} // namespace

std::string EventStamp(platform::TDateTime when) {
    try {
        const platform::DateParts d = platform::decode_date(when);
        const platform::TimeParts t = platform::decode_time(when);
        return std::to_string(d.year) + std::to_string(d.month) + std::to_string(d.day) +
               std::to_string(t.hour) + std::to_string(t.minute) + std::to_string(t.second);
    } catch (const std::exception&) {
        return kStampFailure;
    }
}

std::string EventFileName(std::string_view identity, const platform::Clock& clock) {
    const auto when = ParseDateTimeText(identity, clock);
    return when ? EventStamp(*when) : std::string(kStampFailure);
}

bool WriteRunNowPrivilegeEvent(const SchedulerFolders& folders, const platform::Clock& clock, bool enable,
                               std::string_view user_name, std::string_view domain) {
    try {
        if (has_line_break(user_name) || has_line_break(domain)) return false;
        if (!ensure_events_folder(folders)) return false;
        const platform::TDateTime first = whole_seconds(clock.now() + 999.0);
        for (int attempt = 0; attempt < kRunNowNameTries; ++attempt) {
            const std::string identity = DateTimeText(first + attempt * kSecond);
            const std::string stem = EventFileName(identity, clock);
            if (identity.empty() || stem == kStampFailure) return false;
            const std::string path = event_file_path(folders, stem);
            if (fs::file_exists(path)) continue;
            const int placed = place_new_event(folders, stem, path,
                                               {{"CronID", identity},
                                                {"CronType", enable ? "253" : "252"},
                                                {"RepeatType", "0"},
                                                {"KeepRunNow", "99"},
                                                {"Executed", "0"},
                                                {"Enabled", "1"},
                                                {"AutoDelete", "0"},
                                                {"UseCredentials", "1"},
                                                {"PrivilegeUserName", std::string(user_name)},
                                                {"PrivilegeDomain", std::string(domain)},
                                                {"RunNowFlag", "1"},
                                                {"RunNowDelete", "1"}});
            if (placed == 1) return true;
            if (placed < 0) return false;
        }
    } catch (const std::exception&) {
    }
    return false;
}

std::string ReadEventTitle(const SchedulerFolders& folders, platform::TDateTime when) {
    try {
        const std::string path = existing_event(folders, EventStamp(when));
        if (path.empty()) return {};
        return ReadEventText(path, "TaskName", "");
    } catch (const std::exception&) {
        return {};
    }
}

int ReadKeypressDelay(const SchedulerFolders& folders) {
    try {
        const platform::IniFile ini(preferences_path(folders));
        return IntegerOr(ini.ReadString(kPreferencesSection, "KeypressDelay", ""), 1);
    } catch (const std::exception&) {
        return 1;
    }
}

int ReadIdleMinutes(const SchedulerFolders& folders, platform::TDateTime when) {
    try {
        const std::string path = existing_event(folders, EventStamp(when));
        if (path.empty()) return 0;
        return IntegerOr(ReadEventText(path, "IdleMins", ""), 0);
    } catch (const std::exception&) {
        return 0;
    }
}

int ReadShutdownSettings(const SchedulerFolders& folders, const platform::Clock& clock,
                         std::string_view identity, ShutdownSettings& settings) {
    std::string path;
    try {
        path = existing_event(folders, EventFileName(identity, clock));
        if (path.empty()) return 0;
        const platform::IniFile ini(path);
        const auto read = [&](const char* key, const char* def) {
            return ini.ReadString(kEventInfoSection, key, def);
        };
        settings.repeat_kind = IntegerOr(read("RepeatType", "8"), 8);
        settings.computer = read("ComputerName", "");
        settings.local = read("ShutdownComputer", "0") != "1";
        settings.restart = FlagSet(read("Restart", "0"));
        settings.power_off = FlagSet(read("PowerOff", "0"));
        settings.force = FlagSet(read("Force", "0"));
    } catch (const std::exception&) {
    }
    return path.empty() ? 0 : 1;
}

int ReadEventKeys(const SchedulerFolders& folders, const platform::Clock& clock, std::string_view identity,
                  std::array<std::string, 6>& slots) {
    std::string path;
    try {
        path = existing_event(folders, EventFileName(identity, clock));
        if (path.empty()) return 0;
        const platform::IniFile ini(path);
        for (std::string& slot : slots)
            if (!slot.empty()) slot = ini.ReadString(kEventInfoSection, slot, "");
    } catch (const std::exception&) {
    }
    return path.empty() ? 0 : 1;
}

int WriteCriteriaMatch(const SchedulerFolders& folders, const platform::Clock& clock,
                       std::string_view identity, std::string_view value) {
    std::string path;
    try {
        path = existing_event(folders, EventFileName(identity, clock));
        if (path.empty()) return 0;
        platform::IniFile(path).WriteString(kEventInfoSection, "CriteriaMatch", value);
    } catch (const std::exception&) {
    }
    return path.empty() ? 0 : 1;
}

int ReadEventAction(const SchedulerFolders& folders, const platform::Clock& clock, std::string_view identity,
                    EventAction& action) {
    std::string path;
    try {
        path = existing_event(folders, EventFileName(identity, clock));
        if (path.empty()) return 0;
        const platform::IniFile ini(path);
        const auto read = [&](const char* key, const char* def = "") {
            return ini.ReadString(kEventInfoSection, key, def);
        };
        action.kind_text = read("CronType", "99");
        if (action.kind_text == "99") return 0;
        std::string repeat = read("RepeatType", "8");
        if (repeat.empty()) repeat = "8";
        const auto repeat_kind = ParseInteger(repeat);
        if (!repeat_kind) return 1;
        action.repeat_kind = *repeat_kind;
        action.title = read("TaskName");
        switch (action.kind_text.empty() ? '\0' : action.kind_text.front()) {
        case '1':
            action.program = StripQuotes(read("ProgramName"));
            action.parameters = read("Params");
            action.working_folder = read("WorkingDir");
            action.keys = read("SendKeys");
            action.window_action = read("Action2");
            break;
        case '2': {
            action.title = read("WindowTitle");
            action.program = read("RunTask1");
            action.parameters = read("Action1");
            action.keys = read("SendKeys1");
            // A switch that is no number ends the reading, as a failed conversion does.
            const auto missing = ParseInteger(read("WindowNotExists", "0"));
            if (!missing) return 1;
            action.window_missing = *missing == 1;
            const auto once = ParseInteger(read("WindowOnce", "1"));
            if (!once) return 1;
            action.not_once = *once != 1;
            break;
        }
        default:
            break;
        }
    } catch (const std::exception&) {
    }
    return path.empty() ? 0 : 1;
}

} // namespace scheduler
