// The tray menu's items, commands, hot keys, tip and icon file.
#include "scheduler/tray_menu.h"

#include <QDate>
#include <QLocale>
#include <QString>

#include <exception>

#include "platform/desktop/desktop_windows.h"
#include "platform/fs/files.h"
#include "platform/time/datetime.h"
#include "scheduler/editor_contract.h"
#include "scheduler/file_tests.h"
#include "scheduler/window_search.h"

namespace scheduler {

namespace {

// The editor window of that exact title told to come forward; whether one was there.
bool bring_editor_forward(platform::desktop::DesktopWindows* desktop, std::string_view title) {
    if (!desktop) return false;
    const std::optional<platform::desktop::WindowInfo> window = desktop->find_exact(title);
    if (!window) return false;
    desktop->post_message(window->id, kEditorBringForwardMessage, 0, 0);
    BringToFront(*desktop, window->id);
    return true;
}

void say(const TrayCommandServices& services, const std::string& text) {
    if (services.log) services.log(text);
}

void launch(const TrayCommandServices& services, std::string_view letter, std::string_view argument = {}) {
    if (services.launch_gui) services.launch_gui(letter, argument);
}

} // namespace

std::string HotKeyLabel(int modifier, int key) {
    if (key < 1 || key > 12) return {};
    std::string label;
    switch (modifier) {
    case 1:
        label = " (Ctrl+";
        break;
    case 2:
        label = " (Alt+";
        break;
    case 3:
        label = " (Ctrl+Alt+";
        break;
    default:
        // A key without a modifier: the key's text alone, in its brackets.
        label = " (";
        break;
    }
    return label + "F" + std::to_string(key) + ")";
}

std::vector<TrayMenuItem> TrayMenuItems(const HotKeySettings& keys) {
    return {
        {"&Help", kHelpCommand},
        {"&About...", kAboutCommand},
        {"", 0},
        {"&Preferences", kPreferencesCommand},
        {"&View All Events" + HotKeyLabel(keys.gui_modifier, keys.gui_hot_key), kViewEventsCommand},
        {"Schedule New &Event" + HotKeyLabel(keys.new_event_modifier, keys.new_event_hot_key),
         kNewEventCommand},
        {"", 0},
        {"E&xit", kExitCommand},
    };
}

std::vector<HotKeyGrab> HotKeyGrabs(const HotKeySettings& keys) {
    std::vector<HotKeyGrab> grabs;
    if (keys.gui_hot_key >= 1 && keys.gui_hot_key <= 12)
        grabs.push_back({kListHotKeyId, keys.gui_modifier, keys.gui_hot_key});
    if (keys.new_event_hot_key >= 1 && keys.new_event_hot_key <= 12)
        grabs.push_back({kNewEventHotKeyId, keys.new_event_modifier, keys.new_event_hot_key});
    return grabs;
}

int HotKeyCommand(int id) {
    if (id == kListHotKeyId) return kViewEventsCommand;
    if (id == kNewEventHotKeyId) return kNewEventCommand;
    return 0;
}

void DoTrayCommand(int id, const TrayCommandServices& services) {
    try {
        switch (id) {
        case kAboutCommand:
            launch(services, "B", kEditorVersion);
            break;
        case kNewEventCommand:
            launch(services, "N");
            break;
        case kHelpCommand: {
            // The help viewer is outside this system: the desktop's opener gets the file.
            const std::string help = JoinPath(services.program_folder, kHelpFileName);
            if (!platform::fs::file_exists(help))
                say(services, "Help file " + help + " not found");
            else if (!services.open_document || !services.open_document(help))
                say(services, "Help file " + help + " not opened: no program of this desktop opens it");
            break;
        }
        case kPreferencesCommand:
            if (!bring_editor_forward(services.desktop, kEditorPreferencesTitle)) launch(services, "P");
            break;
        case kViewEventsCommand:
            if (!bring_editor_forward(services.desktop, kEditorListTitle)) launch(services, "");
            break;
        case kExitCommand:
            if (services.close) services.close();
            break;
        default:
            break;
        }
    } catch (const std::exception& error) {
        say(services, "Tray command " + std::to_string(id) + " failed: " + error.what());
    }
}

std::string TrayTipText(platform::TDateTime today, std::string_view short_date_format) {
    const platform::DateParts day = platform::decode_date(today);
    const QString format =
        QString::fromUtf8(short_date_format.data(), static_cast<qsizetype>(short_date_format.size()));
    const QString date = QLocale(QLocale::English).toString(QDate(day.year, day.month, day.day), format);
    return date.toStdString() + " (" + kTrayTipVersion + kEditorVersion + ")";
}

std::string TrayIconFile(std::string_view program_folder, std::string_view tray_icon) {
    if (tray_icon.empty()) return {};
    std::string path(tray_icon);
    if (path.front() == '.') path = std::string(program_folder) + path.substr(1);
    try {
        if (platform::fs::file_exists(path)) return path;
    } catch (const std::exception&) {
    }
    return {};
}

bool TrayIconHiddenValue(std::string_view hide_tray_icon) {
    return hide_tray_icon == "true";
}

} // namespace scheduler
