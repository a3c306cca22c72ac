// The tray instance's menu, its commands, its hot keys and its icon: the menu items with
// their command ids and hot-key labels, what each command does, the tip and which picture the
// icon shows. The program's window (taskwarden_window.h) puts them on the desktop's tray and
// the X server's key grabs; everything here is plain and testable without either.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/time/datetime.h"
#include "scheduler/engine_host.h"

namespace platform::desktop {
class DesktopWindows;
}

namespace scheduler {

// Menu command ids.
inline constexpr int kHelpCommand = 72;
inline constexpr int kAboutCommand = 65;
inline constexpr int kPreferencesCommand = 80;
inline constexpr int kViewEventsCommand = 86;
inline constexpr int kNewEventCommand = 69;
inline constexpr int kExitCommand = 88;
// The hot keys' ids: the event list and a new event.
inline constexpr int kListHotKeyId = 3025;
inline constexpr int kNewEventHotKeyId = 3026;
inline constexpr int kHelpContext = 1000;
inline constexpr const char* kHelpFileName = "taskwarden.HLP";
inline constexpr const char* kTrayTipVersion = "Tp v";

// " (Ctrl+", " (Alt+" or " (Ctrl+Alt+" for modifiers 1 to 3 (nothing for another), then
// "F1)" ... "F12)"; empty for a key outside 1 to 12.
std::string HotKeyLabel(int modifier, int key);

struct TrayMenuItem {
    std::string text; // empty: a separator
    int id = 0;
    friend bool operator==(const TrayMenuItem&, const TrayMenuItem&) = default;
};
// The menu in order, the two editor items carrying their hot keys' labels.
std::vector<TrayMenuItem> TrayMenuItems(const HotKeySettings& keys);

// A hot key to grab: its id, the modifiers (1 Ctrl, 2 Alt, 3 both, 0 none) and F1 to F12.
struct HotKeyGrab {
    int id = 0;
    int modifier = 0;
    int key = 0;
    friend bool operator==(const HotKeyGrab&, const HotKeyGrab&) = default;
};
// The grabs of the settings: 3025 and 3026 where their key is 1 to 12.
std::vector<HotKeyGrab> HotKeyGrabs(const HotKeySettings& keys);
// The command of a hot key's id: 86 for 3025, 69 for 3026, 0 for another.
int HotKeyCommand(int id);

// What the commands act through.
struct TrayCommandServices {
    platform::desktop::DesktopWindows* desktop = nullptr;
    std::string program_folder;
    std::function<void(std::string_view letter, std::string_view argument)> launch_gui;
    std::function<bool(const std::string& path)> open_document;
    std::function<void()> close; // WM_CLOSE to the own window
    // A line for the log (written whenever logging is on): why a command did nothing.
    std::function<void(std::string_view text)> log;
};
// Does the menu command; an unknown id does nothing.
void DoTrayCommand(int id, const TrayCommandServices& services);

// The tip: the date in the short date format (Qt's date format letters, English names), then
// " (", "Tp v", "3.73", ")".
std::string TrayTipText(platform::TDateTime today, std::string_view short_date_format);
// The icon file of the TrayIcon value: a value beginning with "." lies in the program folder
// (the rest of the value after the dot, its backslashes as folder separators); the path when
// that file exists, else empty (the program's own icon).
std::string TrayIconFile(std::string_view program_folder, std::string_view tray_icon);
// Whether HideTrayIcon hides the icon: exactly "true".
bool TrayIconHiddenValue(std::string_view hide_tray_icon);

} // namespace scheduler
