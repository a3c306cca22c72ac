// The program entry of the back office: the single-copy check, the main window's start-up,
// the main menu window and the message loop.
#pragma once

#include <functional>
#include <string>

#include "backoffice/shell/shell_hooks.h"

namespace platform {
class Clock;
}
namespace platform::ui {
class UiService;
}

namespace bo {

class TForm1;

// The program's wiring of the shell hooks: the login window's ShowLogin, the menu loader
// TMenuUtil, the Main Menu window, the scanner, the sales-update and update-package timers
// and the inactivity time-out; the windows the menus open (config_windows.h, daily_windows.h,
// RegisterMaintenanceWindows).
ShellHooks StoreDeskHooks();

struct StoreDeskRun {
    platform::Clock* clock = nullptr;
    platform::ui::UiService* ui = nullptr;
    ShellHooks hooks = StoreDeskHooks();
    // Where the set-up loader looks (empty: the process's own current directory and file).
    std::string current_directory;
    std::string program_file;
    // The identifier this copy sends a running copy (the process id when 0).
    long long own_id = 0;
    // The login window title a running copy is looked for under.
    std::string search_title = "Orvanta POS Login";
    // Runs once the main window is up, before the message loop.
    std::function<void(TForm1&)> started;
};

// Needs the application object. A running copy that answers ends this one at once (0); a
// start that ends (no sign-in, a failed set-up check) answers 0 as well. A lock that cannot
// be taken ends the program through platform::fatal_exit.
int RunStoreDesk(StoreDeskRun& run);

// main(): the application, the system clock, the desktop UI and the default hooks.
int StoreDeskMain(int argc, char** argv);

} // namespace bo
