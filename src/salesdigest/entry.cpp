/*
 * Starts the sales digest window as a desktop program, with a user at the screen or in a run
 * nobody watches. SalesDigestMain sets up the reporting context and the program object, which
 * hands its services to the window, and then runs the event loop. In an unattended run, boxes,
 * prompts and dialogs sent to UnattendedUi are answered at once and reported to stderr and the
 * log. Failures are gathered in flags along the way, so the exit code must be read after the loop
 * and before the window is deleted.
 */
#include "salesdigest/entry.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <iostream>

#include "backoffice/reporting/report_preview.h"
#include "backoffice/reporting/reporting_context.h"
#include "platform/report/printer.h"
#include "platform/time/clock.h"
#include "platform/ui/desktop_program.h"
#include "platform/ui/desktop_ui.h"
#include "shared/settings/log_file.h"
#include "shared/settings/lruntag.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/sys_text.h"
#include "shared/setup/test_setup.h"
#include "shared/signin/companion_sign_in.h"
#include "shared/tables/companion_users.h"
#include "shared/tables/user_table.h"

namespace salesdigest {

namespace ui = platform::ui;

// Answers with the request's default button, so the run goes on without waiting. Only an Error box
// sets failed_, which later turns the exit code to 1.
ui::ModalResult UnattendedUi::show_box(const ui::MessageBoxRequest& request) {
    if (request.type == ui::DialogType::Error) failed_ = true;
    const std::string caption = request.caption.empty() ? std::string(kDesignCaption) : request.caption;
    if (report_) report_(caption + ": " + request.text);
    return request.default_button;
}

// Answers false and leaves the caller's string untouched.
bool UnattendedUi::input_query(const std::string& caption, const std::string& prompt, std::string&) {
    if (report_) report_(caption + ": " + prompt + " (no answer in a run nobody watches)");
    return false;
}

// The dialog is never executed; its caller gets Cancel, and failed_ is not set.
ui::ModalResult UnattendedUi::run_modal(QDialog& dialog) {
    if (report_) report_(dialog.windowTitle().toStdString() + ": not shown in a run nobody watches");
    return ui::ModalResult::Cancel;
}

std::optional<std::string> UnattendedUi::file_dialog(const ui::FileDialogRequest& request) {
    if (report_) report_(request.title + ": no file chosen in a run nobody watches");
    return std::nullopt;
}

SalesDigestProgram::SalesDigestProgram(platform::Clock& clock, ui::UiService& desktop,
                                       shared::SetupContext& setup, std::vector<std::string> args,
                                       bool unattended)
    : clock_(clock), desktop_(desktop), setup_(setup), args_(std::move(args)), unattended_(unattended) {
    // The log is created before the unattended interface because Report, which that interface
    // calls back, writes to it without a null test.
    log_ = std::make_unique<shared::TOrvantaLogFile>(
        shared::SysAddBackSlash(setup_.current_dir()) + "salesdigest.txt", clock_);
    if (unattended_)
        unattended_ui_ =
            std::make_unique<UnattendedUi>(desktop_, [this](const std::string& text) { Report(text); });
}

SalesDigestProgram::~SalesDigestProgram() = default;

void SalesDigestProgram::Report(const std::string& text) {
    std::cerr << text << std::endl;
    log_->WriteLine(text);
}

SignInAnswer SalesDigestProgram::SignIn(shared::SetupContext& setup) {
    const shared::CompanionSignInResult result =
        bo::SignInCompanionUser(setup, clock_, desktop_, kSignInPosition, kSignInLevel, kDesignCaption,
                                unattended_, [this](const std::string& text) { Report(text); });
    SignInAnswer answer;
    answer.user = result.user;
    // A refusal in an unattended run is tested before a cancel and is also remembered in
    // sign_in_refused_, since ExitCode has no access to this answer.
    if (result.unattended_refusal) {
        sign_in_refused_ = true;
        answer.kind = SignInAnswer::Kind::Refused;
    } else if (result.cancelled) {
        answer.kind = SignInAnswer::Kind::Cancelled;
    } else {
        answer.kind = SignInAnswer::Kind::SignedIn;
    }
    return answer;
}

// The window keeps references to setup_ and clock_, a bare printer pointer and callbacks that
// capture this, so the program object must outlive it. The window has no parent here, and the
// caller deletes it.
TForm1* SalesDigestProgram::CreateMainWindow() {
    ui::UiService& boxes = unattended_ui_ ? static_cast<ui::UiService&>(*unattended_ui_) : desktop_;
    DigestServices services{setup_, boxes, clock_};
    services.args = args_;
    services.current_directory = setup_.current_dir();
    services.unattended = unattended_;
    services.report = [this](const std::string& text) { Report(text); };
    services.setup_check = shared::TestSetupWithFieldDates;
    services.companion_sign_in = [this](shared::SetupContext& setup) { return SignIn(setup); };
    if (!printer_) printer_ = std::make_unique<platform::report::TPrinter>();
    services.printer = printer_.get();
    auto* window = new TForm1(std::move(services));
    window->setAttribute(Qt::WA_QuitOnClose, true);
    return window;
}

// A refused sign-in gives 1 in either mode. Otherwise an attended run gives 0 even if the window
// failed, and an unattended one gives 1 if the window or an error box reported failure.
int SalesDigestProgram::ExitCode(const TForm1& window) const {
    if (sign_in_refused_) return 1;
    if (!unattended_) return 0;
    return window.Failed() || (unattended_ui_ && unattended_ui_->Failed()) ? 1 : 0;
}

int SalesDigestMain(int argc, char** argv) {
    return ui::RunDesktopProgram(
        argc, argv, kDesignCaption, 1, [&argc, argv](platform::Clock& clock, ui::DesktopUi& desktop) {
            std::vector<std::string> args;
            for (int i = 1; i < argc; ++i)
                args.emplace_back(argv[i]);
            shared::SetupContext setup;
            setup.current_directory = QDir::currentPath().toStdString();
            bo::ReportingContext reporting(setup);
            bo::register_report_preview(reporting);
            SalesDigestProgram program(clock, desktop, setup, std::move(args), shared::running_unattended());
            // QPointer turns null if the window is destroyed during the loop; code then stays 0
            // and the final delete does nothing.
            QPointer<TForm1> window = program.CreateMainWindow();
            reporting.main_window = window.data();
            int code = 0;
            // The window can ask to end while it is being built; it is then neither shown nor
            // given an event loop.
            if (!window->EndRequested()) {
                window->Show();
                QApplication::exec();
            }
            if (window) code = program.ExitCode(*window);
            // Carries out deleteLater requests still waiting now that the loop has ended. This may
            // destroy the window, which is why its exit code is read before.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            delete window.data();
            return code;
        });
}

} // namespace salesdigest
