// The purchase-order program: the start's parts (set-up check, companion sign-in, dated log,
// printer) and the entry that main.cpp calls.
#pragma once

#include <memory>
#include <string>

#include "orderdesk/workbench/order_window.h"

namespace bo {
struct ReportingContext;
}
namespace shared {
class TOrvantaLogFile;
}

namespace orderdesk {

inline constexpr int kSignInPosition = 4;
inline constexpr int kSignInLevel = 0;

// One run of the program over a current directory (the back office's start directory with
// SysTag.Dat and LRUN.SYS).
class OrderDeskProgram {
public:
    OrderDeskProgram(platform::Clock& clock, platform::ui::UiService& desktop, shared::SetupContext& setup,
                     bool unattended);
    ~OrderDeskProgram();
    // The window as the program shows it (it quits the application when it closes), with the
    // program's report helpers, which print on the program's printer.
    TForm1* CreateMainWindow(bo::ReportingContext* reporting = nullptr);
    // The user of a valid signed launch record, else the companions' sign-in dialog.
    SignInAnswer SignIn(shared::SetupContext& setup);
    void Report(const std::string& text);

private:
    platform::Clock& clock_;
    platform::ui::UiService& desktop_;
    shared::SetupContext& setup_;
    bool unattended_;
    std::unique_ptr<shared::TOrvantaLogFile> log_;
    std::unique_ptr<platform::report::TPrinter> printer_;
};

// The program entry: the application, the preview registration, the window and the message
// loop; answers the exit code.
int OrderDeskMain(int argc, char** argv);

} // namespace orderdesk
