// The receiving program: the start's parts (set-up check, companion sign-in) and the entry
// that main.cpp calls.
#pragma once

#include <memory>
#include <string>

#include "receivedesk/app/receive_form.h"

namespace platform::report {
class TPrinter;
}

namespace receivedesk {

inline constexpr int kSignInPosition = 4;
inline constexpr int kSignInLevel = 0;

// One run of the program over a current directory (the back office's start directory with
// SysTag.Dat and LRUN.SYS).
class ReceiveDeskProgram {
public:
    ReceiveDeskProgram(platform::Clock& clock, platform::ui::UiService& desktop, shared::SetupContext& setup,
                       bool unattended);
    ~ReceiveDeskProgram();
    // The form as the program shows it (it quits the application when it closes).
    TForm1* CreateMainWindow();
    // The user of a valid signed launch record, else the companions' sign-in dialog.
    SignInAnswer SignIn(shared::SetupContext& setup);
    void Report(const std::string& text);
    // The program's report helpers, handed to the form.
    bo::ReportingContext* Reporting = nullptr;

private:
    platform::Clock& clock_;
    platform::ui::UiService& desktop_;
    shared::SetupContext& setup_;
    bool unattended_;
    // The program's current printer: the reporting context's and the form's.
    std::shared_ptr<platform::report::TPrinter> printer_;
};

// The program entry (no command line): the application, the preview registration, the form
// and the message loop; answers the exit code.
int ReceiveDeskMain(int argc, char** argv);

} // namespace receivedesk
