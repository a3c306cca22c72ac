#include "receivedesk/app/entry.h"

#include <QApplication>
#include <QDir>
#include <iostream>

#include "backoffice/reporting/report_preview.h"
#include "backoffice/reporting/reporting_context.h"
#include "platform/report/printer.h"
#include "platform/time/clock.h"
#include "platform/ui/desktop_program.h"
#include "platform/ui/desktop_ui.h"
#include "platform/ui/terminate_close.h"
#include "shared/devices/office_ports.h"
#include "shared/settings/lruntag.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/sys_text.h"
#include "shared/setup/test_setup.h"
#include "shared/signin/companion_sign_in.h"
#include "shared/tables/companion_users.h"
#include "shared/tables/user_table.h"

namespace receivedesk {

namespace ui = platform::ui;

ReceiveDeskProgram::ReceiveDeskProgram(platform::Clock& clock, ui::UiService& desktop,
                                       shared::SetupContext& setup, bool unattended)
    : clock_(clock), desktop_(desktop), setup_(setup), unattended_(unattended) {}

ReceiveDeskProgram::~ReceiveDeskProgram() = default;

void ReceiveDeskProgram::Report(const std::string& text) {
    std::cerr << text << std::endl;
}

SignInAnswer ReceiveDeskProgram::SignIn(shared::SetupContext& setup) {
    const shared::CompanionSignInResult result =
        bo::SignInCompanionUser(setup, clock_, desktop_, kSignInPosition, kSignInLevel, kReceiveTitle,
                                unattended_, [this](const std::string& text) { Report(text); });
    return shared::SignInAnswerOf(result);
}

TForm1* ReceiveDeskProgram::CreateMainWindow() {
    ReceiveDeskServices services{setup_, desktop_, clock_};
    services.current_directory = setup_.current_dir();
    services.setup_check = [](shared::SetupContext& setup, ui::UiService& service) {
        shared::TestSetup(setup, service);
    };
    services.companion_sign_in = [this](shared::SetupContext& setup) { return SignIn(setup); };
    services.open_working_lines = [](TForm1& form) { form.OpenWorkingLines(); };
    services.reporting = Reporting;
    if (!printer_) printer_ = std::make_shared<platform::report::TPrinter>();
    services.printer = printer_;
    if (Reporting) Reporting->printer = printer_.get();
    services.prepare_auto_generate = [](TForm1& form) { return form.LoadAutoGenerateSettings(); };
    // The options dialog's next receipt number, from the form's numbering.
    auto shown = std::make_shared<TForm1*>(nullptr);
    services.proposed_receipt_number = [shown] {
        return *shown ? (*shown)->NextReceiptNumber() : std::string();
    };
    services.store_receipt_number = [shown](const std::string& number) {
        if (*shown) (*shown)->SetNextReceiptNumber(number);
    };
    auto* window = new TForm1(std::move(services));
    *shown = window;
    window->setAttribute(Qt::WA_QuitOnClose, true);
    return window;
}

int ReceiveDeskMain(int argc, char** argv) {
    return ui::RunDesktopProgram(
        argc, argv, kReceiveTitle, 1, [](platform::Clock& clock, ui::DesktopUi& desktop) {
            shared::SetupContext setup;
            setup.current_directory = QDir::currentPath().toStdString();
            bo::ReportingContext reporting(setup);
            bo::register_report_preview(reporting);
            const shared::ScopedOfficePorts office_ports(setup);
            ReceiveDeskProgram program(clock, desktop, setup, shared::running_unattended());
            program.Reporting = &reporting;
            std::unique_ptr<TForm1> window(program.CreateMainWindow());
            reporting.main_window = window.get();
            int code = 0;
            if (window->EndRequested()) {
                code = window->EndCode();
            } else {
                ui::CloseOnTerminate terminate(*window);
                window->Show();
                QApplication::exec();
            }
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            window.reset();
            return code;
        });
}

} // namespace receivedesk
