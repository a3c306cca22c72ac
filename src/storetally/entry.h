// The store summary program: its parts for one run (settings, record layer, launch record,
// sign-in, diagnostic log) and the entry that main.cpp calls.
#pragma once
#include <memory>
#include <string>

#include "storetally/main_window.h"

namespace platform {
class Clock;
}
namespace platform::ui {
class UiService;
}
namespace platform::report {
class TPrinter;
}
namespace shared {
class TOrvantaLogFile;
}
namespace reg {
class LaunchParams;
class ProgramSignIn;
} // namespace reg

namespace storetally {

class RegisterParts;

// Everything the main window works with, built over a working directory (the program's own
// folder, holding systag.dat, termtag.dat and LRUN.SYS).
class StoreTallyProgram {
public:
    StoreTallyProgram(platform::Clock& clock, platform::ui::UiService& ui, std::string working_directory,
                      bool unattended);
    ~StoreTallyProgram();
    // The main window as the program shows it; it frees itself when it closes.
    TForm1* CreateMainWindow();
    // 1 after a start that needed the sign-in dialog while nobody could answer it, else 0.
    int ExitCode() const { return exit_code_; }
    void Log(const std::string& text);
    reg::ProgramSignIn& SignIn() { return *sign_in_; }

private:
    platform::Clock& clock_;
    platform::ui::UiService& ui_;
    bool unattended_;
    std::unique_ptr<reg::RegisterDataContext> context_;
    std::unique_ptr<reg::RegisterSettings> settings_;
    std::unique_ptr<reg::BpLayer> layer_;
    std::unique_ptr<reg::LaunchParams> launch_;
    std::unique_ptr<reg::ProgramSignIn> sign_in_;
    std::unique_ptr<RegisterParts> register_;
    std::unique_ptr<shared::TOrvantaLogFile> log_;
    std::unique_ptr<platform::report::TPrinter> printer_;
    int exit_code_ = 0;
};

// The program entry: the application titled "Store Summary Report", its main window and the
// message loop. An exception reaching it is shown through the UI service; answers 0 (1 after
// an unattended start that needed the sign-in dialog).
int StoreTallyMain(int argc, char** argv);

} // namespace storetally
