// The program entry of the back office (see storedesk_entry.h).
#include "backoffice/shell/storedesk_entry.h"

#include <cstdio>

#include "backoffice/shell/config_windows.h"
#include "backoffice/shell/customer_windows.h"
#include "backoffice/shell/initial_setup.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include "backoffice/config/inventory_sync_form.h"
#include "backoffice/daily/new_password_form.h"
#include "backoffice/language/session.h"
#include "backoffice/shell/daily_windows.h"
#include "backoffice/shell/journal_windows.h"
#include "backoffice/shell/login_form.h"
#include "backoffice/shell/main_form.h"
#include "backoffice/shell/main_menu_form.h"
#include "backoffice/shell/maintenance_windows.h"
#include "backoffice/shell/menu_util.h"
#include "backoffice/shell/single_copy.h"
#include "platform/time/clock.h"
#include "platform/ui/controls.h"
#include "platform/ui/desktop_program.h"
#include "platform/ui/desktop_ui.h"
#include "platform/ui/ui_service.h"
#include "shared/devices/office_ports.h"
#include "shared/settings/setup_context.h"

namespace bo {

// Connects the shell's hooks to the back office's windows and runs the program from the
// single-copy check to the end of the message loop. StoreDeskHooks fills a table of callbacks,
// each taking the main window as an argument, so the table holds no state of its own.
// StoreDeskMain puts the clock and the desktop into a StoreDeskRun, whose default hooks come from
// that table, and passes it to RunStoreDesk. There the main window gets the hooks when it is
// built, and the main menu is opened only after FormCreate succeeds.
ShellHooks StoreDeskHooks() {
    ShellHooks hooks;
    hooks.login = [](TForm1& main, TForm_Login& login, Session& session) {
        return login.ShowLogin(main, session);
    };
    hooks.create_menu_loader = [](TForm1& main) { main.SetMenuUtil(new TMenuUtil(&main)); };
    hooks.create_main_menu = [](TForm1& main) { OpenMainMenuWindow(main); };
    hooks.check_update_package = [](TForm1& main) { main.Timer_SP_check().start(); };
    hooks.start_scanner = [](TForm1& main) {
        main.StartScanRelay();
        main.StartScanner();
    };
    hooks.stop_scanner = [](TForm1& main) { main.StopScanner(); };
    hooks.enable_sales_update_timer = [](TForm1& main) { main.TimerI_Yakfrm().start(); };
    hooks.start_inactivity_timeout = [](TForm1& main) { main.StartInactivityTimer(); };
    hooks.stop_inactivity_timeout = [](TForm1& main) { main.StopInactivityTimer(); };
    hooks.register_windows = [](TForm1& main) {
        RegisterConfigWindows(main);
        RegisterDailyWindows(main);
        RegisterCustomerWindows(main);
        RegisterMaintenanceWindows(main);
        RegisterJournalWindows(main);
    };
    hooks.initial_setup_check = [](TForm1& main) { return CheckInitialSetup(main); };
    hooks.new_password_entry = [](TForm1& main, int user, const std::string&, std::string& password) {
        // The dialog lives only for this call. The chosen password goes back through the
        // reference, and the result tells the caller whether to use it.
        TFormNewPasswordEntry dialog(main.Setup(), main.GetClock(), main.Ui(), main.Passwords);
        dialog.SetUserNumber(user);
        return dialog.Execute(password);
    };
    hooks.new_password_entry_user_maint = [](TForm1& main, int user, const std::string& typed,
                                             std::string& password) {
        TFormNewPasswordEntryUserMaint dialog(main.Setup(), main.GetClock(), main.Ui(), main.Passwords);
        dialog.SetUserNumber(user);
        // What was already typed in user maintenance fills the first box, so the user only has to
        // repeat it in the box that gets the focus.
        dialog.edPassword->SetText(typed);
        dialog.FocusReenterPassword();
        return dialog.Execute(password);
    };
    hooks.inventory_sync = [](TForm1& main, QWidget& owner) {
        ShowInventorySync(MaintenanceEnv{&main.Setup(), &main.GetClock(), &main.Ui(), &main.Services()},
                          owner);
    };
    return hooks;
}

// The run's clock and ui must be set before the call, since both are dereferenced without a test.
int RunStoreDesk(StoreDeskRun& run) {
    const long long own_id =
        run.own_id ? run.own_id : static_cast<long long>(QCoreApplication::applicationPid());
    // Asked before any set-up or window exists, so a second copy leaves nothing to undo. With no
    // listener the call returns false at once or after a connection wait of up to 200 ms; a
    // listener that stays silent costs up to the default second, and then this copy starts
    // normally.
    if (AskRunningCopy(*run.clock, own_id, run.search_title)) {
        // The running copy has come to the front; this one ends as it should, but says why.
        std::fprintf(stderr,
                     "storedesk: a copy already runs for this user on this display; it has been brought "
                     "to the front\n");
        return 0;
    }

    QApplication::setApplicationName(QString::fromLatin1(kApplicationTitle));
    QApplication::setApplicationDisplayName(QString::fromLatin1(kApplicationTitle));
    shared::SetupContext setup;
    setup.current_directory = run.current_directory;
    setup.program_file = run.program_file;
    // Held in a named local so that it lasts until the function returns, after the main window is
    // gone.
    const shared::ScopedOfficePorts office_ports(setup);
    Session session;
    const ShellHooks hooks = run.hooks;
    {
        // The inner block destroys the form before the hooks, the session, the ports and the
        // set-up declared above it.
        TForm1 form(setup, *run.clock, *run.ui, session, hooks);
        form.setAttribute(Qt::WA_QuitOnClose, true);
        // When the start-up fails, no menu is opened and the message loop is never entered; the
        // cleanup below still runs.
        if (form.FormCreate()) {
            hooks.create_main_menu(form);
            form.Show();
            if (run.started) run.started(form);
            QCoreApplication::exec();
        }
        // Windows closed during the run are freed before the main window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return 0;
}

int StoreDeskMain(int argc, char** argv) {
    return platform::ui::RunDesktopProgram(argc, argv, nullptr, 0,
                                           [](platform::Clock& clock, platform::ui::DesktopUi& desktop) {
                                               // The untouched fields keep their defaults: an
                                               // own_id of 0 becomes the process id, and empty
                                               // paths leave the set-up loader to the process's
                                               // own.
                                               StoreDeskRun run;
                                               run.clock = &clock;
                                               run.ui = &desktop;
                                               return RunStoreDesk(run);
                                           });
}

} // namespace bo
