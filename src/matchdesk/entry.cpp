/*
 * Starts the matching program: it builds the main form, signs a user in and runs the message loop
 * until the form closes. MatchDeskMain creates the set-up context and a MatchDeskProgram over it,
 * whose Start hands back either a form ready to show or null. In the null case the exit code left
 * by the sign-in ends the program.
 */
#include "matchdesk/entry.h"

#include <QApplication>
#include <QDir>

#include <iostream>

#include "platform/time/clock.h"
#include "platform/ui/desktop_program.h"
#include "platform/ui/desktop_ui.h"
#include "platform/ui/terminate_close.h"
#include "shared/settings/lruntag.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/sys_text.h"
#include "shared/setup/test_setup.h"
#include "shared/signin/companion_sign_in.h"
#include "shared/tables/companion_users.h"
#include "shared/tables/user_table.h"

namespace matchdesk {

namespace ui = platform::ui;

MatchDeskProgram::MatchDeskProgram(platform::Clock& clock, ui::UiService& ui, shared::SetupContext& setup,
                                   bool unattended, bo::RecordLockWait* lock_wait)
    : clock_(clock), ui_(ui), setup_(setup), unattended_(unattended), lock_wait_(lock_wait) {}

void MatchDeskProgram::Report(const std::string& text) {
    std::cerr << text << std::endl;
}

bool MatchDeskProgram::sign_in() {
    const shared::CompanionSignInResult result = bo::SignInCompanionUser(
        setup_, clock_, ui_, kSignInPosition, kSignInLevel, kMatchDeskTitle, unattended_, &Report);
    // Only a refusal in an unattended run makes the exit code 1; a cancelled dialog leaves it 0.
    if (result.unattended_refusal) exit_code_ = 1;
    user_ = result.user;
    return result.user != 0 && !result.cancelled && !result.unattended_refusal;
}

std::unique_ptr<TForm1> MatchDeskProgram::Start() {
    MatchDeskServices services{setup_, ui_, clock_};
    services.setup_check = [](shared::SetupContext& setup, ui::UiService& service) {
        shared::TestSetup(setup, service);
    };
    services.lock_wait = lock_wait_;
    // The form comes before the sign-in because its constructor runs the set-up loader, which
    // works on the same set-up context the sign-in reads.
    auto form = std::make_unique<TForm1>(std::move(services));
    // Returning here destroys the form, which closes its tables.
    if (!sign_in()) return nullptr;
    return form;
}

int MatchDeskMain(int argc, char** argv) {
    return ui::RunDesktopProgram(
        argc, argv, kMatchDeskTitle, 1, [](platform::Clock& clock, ui::DesktopUi& desktop) {
            // The program keeps a reference to this context, so it is declared first and outlives
            // it.
            shared::SetupContext setup;
            setup.current_directory = QDir::currentPath().toStdString();
            MatchDeskProgram program(clock, desktop, setup, shared::running_unattended());
            std::unique_ptr<TForm1> form = program.Start();
            if (!form) return program.ExitCode();
            form->setAttribute(Qt::WA_QuitOnClose, true);
            ui::CloseOnTerminate terminate(*form);
            form->Show();
            QApplication::exec();
            form.reset();
            return 0;
        });
}

} // namespace matchdesk
