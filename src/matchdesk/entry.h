// matchdesk's start: the main form over the current directory (the back office's start
// directory), the companions' sign-in before it shows, and the entry main.cpp calls.
#pragma once

#include <memory>
#include <string>

#include "matchdesk/match_form.h"

namespace matchdesk {

inline constexpr int kSignInPosition = 4;
inline constexpr int kSignInLevel = 0;

class MatchDeskProgram {
public:
    MatchDeskProgram(platform::Clock& clock, platform::ui::UiService& ui, shared::SetupContext& setup,
                     bool unattended, bo::RecordLockWait* lock_wait = nullptr);
    // The main form (the set-up loader runs in it), then the sign-in: the user of a valid,
    // fresh, signed launch record, else the companions' dialog. Null when nobody signed in
    // (the form is gone again and nothing was written); ExitCode says how to end.
    std::unique_ptr<TForm1> Start();
    int ExitCode() const { return exit_code_; }
    int SignedInUser() const { return user_; }
    static void Report(const std::string& text);

private:
    bool sign_in();

    platform::Clock& clock_;
    platform::ui::UiService& ui_;
    shared::SetupContext& setup_;
    bool unattended_;
    bo::RecordLockWait* lock_wait_;
    int exit_code_ = 0;
    int user_ = 0;
};

// The application titled "AR INVOICE - CREDIT MATCHING", the main form, SIGTERM closing it as
// its Close does, and the message loop; answers the exit code.
int MatchDeskMain(int argc, char** argv);

} // namespace matchdesk
