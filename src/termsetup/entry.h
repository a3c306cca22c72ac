// termsetup's start: the main form over the current directory, the companions' sign-in before
// it shows, and the entry that main.cpp calls.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "termsetup/term_form.h"

namespace platform {
class Clock;
}

namespace termsetup {

inline constexpr int kSignInPosition = 4;
inline constexpr int kSignInLevel = 0;

// One run of the program over a setup context whose current directory is the back office's
// start directory (SysTag.Dat, LRUN.SYS).
class TermSetupProgram {
public:
    TermSetupProgram(platform::Clock& clock, platform::ui::UiService& ui, shared::SetupContext& setup,
                     const shared::ScreenInfo& screen, std::vector<std::string> arguments, bool unattended);
    // The main form (the set-up loader runs in it), then the sign-in: the user of a valid,
    // fresh, signed launch record, else the companions' dialog. Null when nobody signed in
    // (the form is then gone and nothing was written); ExitCode says how to end.
    std::unique_ptr<TMan_Term_frm> Start();
    int ExitCode() const { return exit_code_; }
    // Standard error.
    static void Report(const std::string& text);

private:
    bool sign_in();

    platform::Clock& clock_;
    platform::ui::UiService& ui_;
    shared::SetupContext& setup_;
    const shared::ScreenInfo& screen_;
    std::vector<std::string> arguments_;
    bool unattended_;
    int exit_code_ = 0;
};

// Shows the main form maximised: it takes the screen's free area first, so that it fills the
// screen where no window manager maximises it.
void ShowMaximised(QWidget& form);

// The application titled "POS Screen Configuration", the main form shown maximised, SIGTERM
// closing it as File > Close does, and the message loop; answers the exit code.
int TermSetupMain(int argc, char** argv);

} // namespace termsetup
