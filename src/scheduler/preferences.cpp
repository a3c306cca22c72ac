// Reading Preferences.ini and keeping Overdue.twp.
#include "scheduler/preferences.h"

#include <algorithm>

#include "platform/core/error.h"
#include "platform/ini/ini_file.h"
#include "platform/text/strings.h"
#include "scheduler/text_forms.h"

namespace scheduler {

namespace {

class PreferenceKeys {
public:
    explicit PreferenceKeys(std::string path) : ini_(std::move(path)) {}

    std::string text(std::string_view key, std::string_view def = "") const {
        try {
            return ini_.ReadString(kPreferencesSection, key, def);
        } catch (const platform::Error&) {
            return std::string(def);
        }
    }
    bool on(std::string_view key, std::string_view def) const { return PreferenceOn(text(key, def)); }
    int integer(std::string_view key, int def) const { return IntegerOr(text(key), def); }
    int ranged(std::string_view key, int def, int low, int high) const {
        const int v = integer(key, def);
        return v < low || v > high ? def : v;
    }

private:
    platform::IniFile ini_;
};

} // namespace

Preferences ReadPreferences(const SchedulerFolders& folders) {
    Preferences p;
    try {
        const PreferenceKeys k(preferences_path(folders));
        p.pdt = k.text("PDT");
        p.log_file = k.on("LogFile", "true");
        p.log_file_name = k.text("LogFileName");
        p.log_file_size_k = ParseInteger(k.text("LogFileSizeK"));
        p.log_events_only = k.text("LogEventsOnly", "true") != "false";
        p.start_before_logon = k.on("StartBeforeLogon", "false");
        p.multi_threaded = k.on("MultiThreaded", "false");
        p.turn_off_caps = k.on("TurnOffCaps", "true");
        p.auto_privilege = k.on("AutoPrivilege", "true");
        p.gui_modifier = k.ranged("GUIModifier", 0, 0, 3);
        p.new_event_modifier = k.ranged("NewEventModifier", 0, 0, 3);
        p.gui_hot_key = k.ranged("GUIHotKey", 0, 0, 12);
        p.new_event_hot_key = k.ranged("NewEventHotKey", 0, 0, 12);
        p.work_days = k.integer("WorkDays", 31);
        for (const std::string& entry : platform::split(k.text("Holidays"), ','))
            if (const auto day = ParseSerialDate(entry)) p.holidays.push_back(*day);
        p.key_username = k.text("KeyUsername", "%u");
        p.key_password = k.text("KeyPassword", "%p");
        p.key_domain = k.text("KeyDomain", "%d");
        p.key_lock = k.text("KeyLock", "{ENTER}");
        p.keys_before = k.text("KeysBefore");
        p.ctrl_alt_del1 = FlagSet(k.text("CtrlAltDel1", "0"));
        p.ctrl_alt_del2 = FlagSet(k.text("CtrlAltDel2", "0"));
        p.keypress_delay2 = k.integer("KeypressDelay2", 3);
        p.keypress_delay = k.integer("KeypressDelay", 1);
        p.tray_icon = k.text("TrayIcon");
        p.hide_tray_icon = k.on("HideTrayIcon", "false");
        p.launch_user = std::max(0, k.integer("LaunchUser", 0));
    } catch (const platform::Error&) {
    }
    return p;
}

std::vector<OverdueEntry> ReadOverdueSection(const SchedulerFolders& folders, std::string_view section) {
    std::vector<OverdueEntry> entries;
    try {
        const platform::IniFile ini(overdue_path(folders));
        for (const std::string& key : ini.ReadSection(section))
            entries.push_back({key, ini.ReadString(section, key, "")});
    } catch (const platform::Error&) {
    }
    return entries;
}

bool AddOverdueEntry(const SchedulerFolders& folders, std::string_view section, std::string_view event_file,
                     std::string_view next_run) {
    try {
        const std::string path = overdue_path(folders);
        platform::IniFile ini(path);
        if (ini.ValueExists(section, event_file)) return true;
        if (!ensure_events_folder(folders) || !create_private_file(path)) return false;
        ini.WriteString(section, event_file, next_run);
        return true;
    } catch (const platform::Error&) {
        return false;
    }
}

bool RemoveOverdueEntry(const SchedulerFolders& folders, std::string_view section,
                        std::string_view event_file) {
    try {
        platform::IniFile ini(overdue_path(folders));
        ini.DeleteKey(section, event_file);
        return true;
    } catch (const platform::Error&) {
        return false;
    }
}

} // namespace scheduler
