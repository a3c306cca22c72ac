#include "storetally/entry.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <cstdlib>
#include <iostream>

#include "platform/report/printer.h"
#include "platform/time/clock.h"
#include "platform/ui/desktop_program.h"
#include "platform/ui/desktop_ui.h"
#include "platform/ui/form.h"
#include "register/data/data_context.h"
#include "register/data/launch_params.h"
#include "register/data/settings_files.h"
#include "register/signin/program_sign_in.h"
#include "shared/security/password_check.h"
#include "shared/security/password_digest.h"
#include "shared/settings/log_file.h"
#include "storetally/register_parts.h"

namespace storetally {

StoreTallyProgram::StoreTallyProgram(platform::Clock& clock, platform::ui::UiService& ui,
                                     std::string working_directory, bool unattended)
    : clock_(clock), ui_(ui), unattended_(unattended) {
    context_ = std::make_unique<reg::RegisterDataContext>(clock, ui, working_directory);
    settings_ = std::make_unique<reg::RegisterSettings>(*context_);
    layer_ = std::make_unique<reg::BpLayer>(*settings_);
    // The menu's launch record stays for the programs started after this one.
    launch_ = std::make_unique<reg::LaunchParams>(*settings_, reg::LaunchRecordUse::ReadOnly);
    register_ = std::make_unique<RegisterParts>(*context_, *settings_, *layer_, *launch_);
    log_ = std::make_unique<shared::TOrvantaLogFile>(context_->local_file("storetally.txt"), clock);
    const shared::PasswordCheckRules rules(shared::kDefaultScramblerBase,
                                           shared::PasswordHashLimits::interactive(),
                                           shared::EmptyPassword::AcceptsAny);
    sign_in_ = std::make_unique<reg::ProgramSignIn>(
        *settings_, *layer_, *launch_, rules, [this](shared::CompanionUsers& users) {
            shared::CompanionSignInRequest request;
            request.record_path = launch_->record_path();
            request.program_directory = launch_->key_directory();
            request.clock = &clock_;
            request.users = &users;
            request.ui = &ui_;
            request.title = kTitle;
            request.unattended = unattended_;
            request.report = [this](const std::string& text) {
                std::cerr << text << std::endl;
                Log(text);
            };
            const std::string named = launch_->launch_user();
            const std::string why = shared::launch_record_refusal(
                launch_->last_check(), named.empty() ? 0 : std::atoi(named.c_str()), users);
            const shared::CompanionSignInResult result = shared::ask_companion_user(request, why);
            if (result.unattended_refusal) exit_code_ = 1;
            return result;
        });
}

StoreTallyProgram::~StoreTallyProgram() = default;

void StoreTallyProgram::Log(const std::string& text) {
    log_->WriteLine(text);
}

TForm1* StoreTallyProgram::CreateMainWindow() {
    StoreTallyServices services{*context_, *settings_, *layer_, register_->context()};
    services.sign_in_step = [this](const std::string& program, int position, int level) {
        return sign_in_->user_sign_in(program, position, level, 0);
    };
    services.may_exit = [this](const std::string& program) { return sign_in_->user_may_exit(program); };
    services.log = [this](const std::string& text) { Log(text); };
    if (!printer_) printer_ = std::make_unique<platform::report::TPrinter>();
    services.printer = printer_.get();
    TForm1* window = new TForm1(std::move(services));
    window->setAttribute(Qt::WA_QuitOnClose, true);
    return window;
}

int StoreTallyMain(int argc, char** argv) {
    return platform::ui::RunDesktopProgram(
        argc, argv, kTitle, 0, [](platform::Clock& clock, platform::ui::DesktopUi& desktop) {
            StoreTallyProgram program(clock, desktop, QDir::currentPath().toStdString(),
                                      shared::running_unattended());
            QPointer<TForm1> window = program.CreateMainWindow();
            window->Show();
            QApplication::exec();
            // The window logs through the program's parts: it goes before them.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            delete window.data();
            return program.ExitCode();
        });
}

} // namespace storetally
