// The sales summary program: the start's parts (set-up, sign-in, dated log, printer), the
// box service of runs nobody watches, and the entry that main.cpp calls.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/ui_service.h"
#include "salesdigest/main_window.h"

namespace platform::report {
class TPrinter;
}
namespace shared {
struct SetupContext;
class TOrvantaLogFile;
} // namespace shared

namespace salesdigest {

inline constexpr int kSignInPosition = 4;
inline constexpr int kSignInLevel = 0;

// The boxes of a run nobody watches: each is written through report (standard error and the
// dated log) instead of shown and answers its default button; an error box marks the run
// failed. Everything else goes to the inner service.
class UnattendedUi final : public platform::ui::UiService {
public:
    UnattendedUi(platform::ui::UiService& inner, std::function<void(const std::string&)> report)
        : inner_(inner), report_(std::move(report)) {}
    platform::ui::ModalResult show_box(const platform::ui::MessageBoxRequest& request) override;
    bool input_query(const std::string& caption, const std::string& prompt, std::string& value) override;
    void beep() override {}
    platform::ui::ModalResult run_modal(QDialog& dialog) override;
    std::optional<std::string> file_dialog(const platform::ui::FileDialogRequest& request) override;
    void pump_events(int max_ms) override { inner_.pump_events(max_ms); }
    bool Failed() const { return failed_; }

private:
    platform::ui::UiService& inner_;
    std::function<void(const std::string&)> report_;
    bool failed_ = false;
};

// One run of the program over a current directory (the back office's start directory with
// SysTag.Dat and LRUN.SYS).
class SalesDigestProgram {
public:
    SalesDigestProgram(platform::Clock& clock, platform::ui::UiService& desktop, shared::SetupContext& setup,
                       std::vector<std::string> args, bool unattended);
    ~SalesDigestProgram();
    // The window as the program shows it (it quits the application when it closes).
    TForm1* CreateMainWindow();
    // 0, or 1 after a failed step or output of a run nobody watches.
    int ExitCode(const TForm1& window) const;
    void Report(const std::string& text);
    // The sign-in of the start: the user of a valid signed launch record, else the dialog.
    SignInAnswer SignIn(shared::SetupContext& setup);

private:
    platform::Clock& clock_;
    platform::ui::UiService& desktop_;
    shared::SetupContext& setup_;
    std::vector<std::string> args_;
    bool unattended_;
    std::unique_ptr<UnattendedUi> unattended_ui_;
    std::unique_ptr<shared::TOrvantaLogFile> log_;
    std::unique_ptr<platform::report::TPrinter> printer_;
    bool sign_in_refused_ = false;
};

// The program entry: the application, the preview registration, the window and the message
// loop; answers the exit code.
int SalesDigestMain(int argc, char** argv);

} // namespace salesdigest
