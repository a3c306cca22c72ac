// The engine's settings in Preferences.ini (data folder, section Preferences) and the
// missed-event file Overdue.twp (events folder), read with their defaults; nothing throws.
//
// Preferences.ini [Preferences], switches "true"/"false" (on only when exactly "true"):
//   PDT change stamp (empty)            LogFile ("true")         LogFileName (empty)
//   LogFileSizeK (KB, no limit)         LogEventsOnly ("true"; anything but "false" is on)
//   StartBeforeLogon ("false")          MultiThreaded ("false")  TurnOffCaps ("true")
//   AutoPrivilege ("true")              GUIModifier, NewEventModifier (0-3, "0")
//   GUIHotKey, NewEventHotKey (0-12, "0")  WorkDays (bit 0 Monday .. bit 6 Sunday, "31")
//   Holidays (comma list of serial date numbers)
//   KeyUsername ("%u"), KeyPassword ("%p"), KeyDomain ("%d"), KeyLock ("{ENTER}"), KeysBefore
//   CtrlAltDel1, CtrlAltDel2 ("0"/"1", "0")  KeypressDelay2 ("3")  KeypressDelay ("1")
//   TrayIcon (path)                     HideTrayIcon ("false")
//   LaunchUser (the suite user number a started companion signs in as; "0": none)
//
// Overdue.twp: sections OnStartup, AfterLogon[<user>], PromptAfterLogon[<user>] (names in
// any case); key = event file name (for example 2005391457.INI), value = the missed NextRun
// text. A key is written only when absent and deleted once the event has been handled.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/time/datetime.h"
#include "scheduler/folders.h"

namespace scheduler {

inline constexpr const char* kPreferencesSection = "Preferences";

struct Preferences {
    std::string pdt;
    bool log_file = true;
    std::string log_file_name;
    std::optional<int> log_file_size_k; // no limit when missing or not a number
    bool log_events_only = true;
    bool start_before_logon = false;
    bool multi_threaded = false;
    bool turn_off_caps = true;
    bool auto_privilege = true;
    int gui_modifier = 0, new_event_modifier = 0;
    int gui_hot_key = 0, new_event_hot_key = 0;
    int work_days = 31;
    std::vector<platform::TDateTime> holidays; // unreadable entries are left out
    std::string key_username = "%u", key_password = "%p", key_domain = "%d";
    std::string key_lock = "{ENTER}";
    std::string keys_before;
    bool ctrl_alt_del1 = false, ctrl_alt_del2 = false;
    int keypress_delay2 = 3;
    int keypress_delay = 1;
    std::string tray_icon;
    bool hide_tray_icon = false;
    int launch_user = 0; // 0 or below, missing or no number: none
};

Preferences ReadPreferences(const SchedulerFolders& folders);

inline constexpr const char* kOnStartupSection = "OnStartup";
inline constexpr const char* kAfterLogonSection = "AfterLogon";
inline constexpr const char* kPromptAfterLogonSection = "PromptAfterLogon";

struct OverdueEntry {
    std::string event_file; // file name with ".INI", no folder
    std::string next_run;
};

// The entries of one section in file order; empty when the file or section is missing.
std::vector<OverdueEntry> ReadOverdueSection(const SchedulerFolders& folders, std::string_view section);
// Adds the entry unless the section already has the key (the file is created with mode 0660
// when missing). Answers whether the entry is in the file afterwards.
bool AddOverdueEntry(const SchedulerFolders& folders, std::string_view section, std::string_view event_file,
                     std::string_view next_run);
// Removes the entry; answers false only when a write failed.
bool RemoveOverdueEntry(const SchedulerFolders& folders, std::string_view section,
                        std::string_view event_file);

} // namespace scheduler
