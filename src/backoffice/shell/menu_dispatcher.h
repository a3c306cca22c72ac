// The back office's menu dispatcher: what a menu entry's kind does once chosen (start an
// outside program, arrange the MDI windows, open the manual, open a back-office window under
// the one-window rule), the launch record LRUN.SYS handed to a started program, and the
// registry of the windows the menus open.
//
// LRUN.SYS (start directory, 274 bytes, see shared/settings/lruntag.h) as the dispatcher
// writes it before every action: read first so unwritten bytes keep their values; name[0]
// "HELPFILE" with data[0] the help file when there is one, else name[0] empty and data[0]
// untouched; name[1] "LUSER", data[1] the user number in decimal with "." and a zero byte at
// offset 128; data3 the user name; the entry's help context; the main window's handle, size
// and place (1 for values not above 0). Signed with LRUN.SIG under the program directory's key.
#pragma once

#include <functional>
#include <map>
#include <string>

namespace platform::ui {
class Form;
}

namespace bo {

class TForm1;
struct TMenuInfo;

inline constexpr int kMenuCodeManual = 20;
inline constexpr int kMenuCodeNothing = 999;

// One window class the menus open: its class name, how many may be open at once (1 or 2),
// how one is made (called_from_menu false: the window runs its own set-up check), and which
// open MDI children count as its class (by default those whose class name matches).
struct WindowClass {
    std::string class_name;
    int limit = 1;
    std::function<platform::ui::Form*(TForm1& main, bool called_from_menu)> create;
    std::function<bool(const platform::ui::Form&)> is_of_class;
    // Replaces the plain creation when set (store close, customers, the list windows, the
    // journal on "L*.*", item maintenance): runs after the one-window rule found no window
    // to bring forward and answers the window shown (or null).
    std::function<platform::ui::Form*(TForm1& main, const TMenuInfo& entry)> special;
    // Runs when the one-window rule brought an open window forward instead (item
    // maintenance: fitted to the main window's area and maximised).
    std::function<void(TForm1& main, platform::ui::Form& open)> brought_forward;
};

class WindowRegistry {
public:
    // Registers (or replaces) the window of a menu code.
    void Register(int code, WindowClass window);
    const WindowClass* Find(int code) const;
    bool Contains(int code) const { return Find(code) != nullptr; }

private:
    std::map<int, WindowClass> windows_;
};

// The command line of a code-3 entry: a path without "\" or ":" gets the program directory
// (with its "\") in front.
std::string MenuCommandLine(const std::string& path, const std::string& program_directory);

// Fills LRUN.SYS in the start directory for the entry and writes it with its signature.
// Answers whether the record was written.
bool WriteLaunchRecord(TForm1& main, const TMenuInfo& entry);

// Code 3: starts the entry's program detached from the start directory, with an argument
// list and never through a shell. A failure shows the start-failure warning.
void StartMenuProgram(TForm1& main, const TMenuInfo& entry);

// Code 20: opens the manual in the folder "manual" beside the data directory through the
// desktop's handler; no folder, nothing; a failure shows the short warning.
void OpenManual(TForm1& main, const TMenuInfo& entry);
// Whether the manual entry is enabled: the folder exists, or the help file does.
bool ManualAvailable(TForm1& main);
std::string ManualFolder(const std::string& data_directory);

} // namespace bo
