/*
 * Starts the purchase-order program and ends it in order. OrderDeskMain passes a lambda to the
 * desktop runner; it builds the set-up, the reporting context and an OrderDeskProgram, takes a
 * window from CreateMainWindow and runs the message loop. The window's sign-in and log services
 * are callbacks into the program object, so that object has to outlive the window. SIGTERM travels
 * through a flag that a timer polls inside the loop.
 */
#include "orderdesk/workbench/entry.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QTimer>
#include <csignal>
#include <iostream>

#include "backoffice/reporting/report_preview.h"
#include "backoffice/reporting/reporting_context.h"
#include "platform/report/printer.h"
#include "platform/time/clock.h"
#include "platform/ui/desktop_program.h"
#include "platform/ui/desktop_ui.h"
#include "shared/devices/office_ports.h"
#include "shared/settings/log_file.h"
#include "shared/settings/lruntag.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/sys_text.h"
#include "shared/setup/test_setup.h"
#include "shared/signin/companion_sign_in.h"
#include "shared/tables/companion_users.h"
#include "shared/tables/user_table.h"

namespace orderdesk {

namespace ui = platform::ui;

OrderDeskProgram::OrderDeskProgram(platform::Clock& clock, ui::UiService& desktop,
                                   shared::SetupContext& setup, bool unattended)
    : clock_(clock), desktop_(desktop), setup_(setup), unattended_(unattended) {
    log_ = std::make_unique<shared::TOrvantaLogFile>(
        shared::SysAddBackSlash(setup_.current_dir()) + "orderdesk.txt", clock_);
}

// Defaulted here, not in the header, because the header only forward-declares the log file class
// and unique_ptr needs the complete type to delete it.
OrderDeskProgram::~OrderDeskProgram() = default;

void OrderDeskProgram::Report(const std::string& text) {
    std::cerr << text << std::endl;
    log_->WriteLine(text);
}

SignInAnswer OrderDeskProgram::SignIn(shared::SetupContext& setup) {
    const shared::CompanionSignInResult result =
        bo::SignInCompanionUser(setup, clock_, desktop_, kSignInPosition, kSignInLevel, kOrderTitle,
                                unattended_, [this](const std::string& text) { Report(text); });
    return shared::SignInAnswerOf(result);
}

TForm1* OrderDeskProgram::CreateMainWindow(bo::ReportingContext* reporting) {
    OrderDeskServices services{setup_, desktop_, clock_};
    services.current_directory = setup_.current_dir();
    services.setup_check = shared::TestSetupWithFieldDates;
    services.companion_sign_in = [this](shared::SetupContext& setup) { return SignIn(setup); };
    // Made on the first call and reused later. The window's services and the reporting context get
    // the bare pointer; ownership stays here.
    if (!printer_) printer_ = std::make_unique<platform::report::TPrinter>();
    services.printer = printer_.get();
    services.reporting = reporting;
    services.log = [this](const std::string& line) { Report(line); };
    if (reporting) reporting->printer = printer_.get();
    auto* window = new TForm1(std::move(services));
    window->setAttribute(Qt::WA_QuitOnClose, true);
    return window;
}

namespace {

// The desktop's close request (SIGTERM) closes the window as its Close button does.
QPointer<TForm1> g_window;
// A signal handler may portably write only a flag of this kind, so the handler leaves all Qt work
// to the timer.
volatile std::sig_atomic_t g_terminate = 0;

void on_terminate(int) {
    g_terminate = 1;
}

} // namespace

int OrderDeskMain(int argc, char** argv) {
    return ui::RunDesktopProgram(
        argc, argv, kOrderTitle, 1, [](platform::Clock& clock, ui::DesktopUi& desktop) {
            // Locals are destroyed in reverse order: the program goes before the set-up, clock and
            // desktop it holds references to.
            shared::SetupContext setup;
            setup.current_directory = QDir::currentPath().toStdString();
            bo::ReportingContext reporting(setup);
            bo::register_report_preview(reporting);
            const shared::ScopedOfficePorts office_ports(setup);
            OrderDeskProgram program(clock, desktop, setup, shared::running_unattended());
            // A close request during start-up is kept for the running window, so the working
            // table the window creates is always removed again.
            std::signal(SIGTERM, on_terminate);
            // The QPointer turns null if the window is destroyed elsewhere, which the timer checks
            // and which makes the final delete do nothing.
            g_window = program.CreateMainWindow(&reporting);
            reporting.main_window = g_window.data();
            int code = 0;
            // A window that asked to end while being built is never shown; the run then answers 1
            // without entering the loop.
            if (g_window->EndRequested()) {
                code = 1;
            } else {
                QTimer watch;
                QObject::connect(&watch, &QTimer::timeout, [] {
                    if (!g_terminate) return;
                    // Cleared before closing, so one signal makes one close attempt; a later
                    // signal sets it again.
                    g_terminate = 0;
                    if (!g_window) return;
                    // Back to the opening page first, so the close ends the program.
                    g_window->Workbench()->SetPage(WorkbenchPage::Opening);
                    g_window->Workbench()->SetBusy(false);
                    g_window->Close();
                });
                // Polled every 100 ms once the loop runs; a signal from start-up is seen on the
                // first tick.
                watch.start(100);
                g_window->Show();
                QApplication::exec();
            }
            // The loop has ended, so objects given to deleteLater are deleted here, while window
            // and program still exist.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            delete g_window.data();
            return code;
        });
}

} // namespace orderdesk
