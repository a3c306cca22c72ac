// The customer windows the back-office menus open (see customer_windows.h).
#include "backoffice/shell/customer_windows.h"

#include <QMdiSubWindow>

#include "backoffice/customers/customer_form.h"
#include "backoffice/customers/statement_run_form.h"
#include "backoffice/reporting/reporting_context.h"
#include "backoffice/shell/main_form.h"
#include "backoffice/shell/maintenance_windows.h"
#include "backoffice/shell/menu_util.h"

namespace bo {

// Registers the customer maintenance and statement run windows with the main window's registry.
// Each entry starts from MaintenanceWindowClass, which is given a class name, the number 1 and a
// function that builds the form; a special function is then added for opening from the menu. That
// one builds the form through the same create function, so both ways give the form the same
// services, and then adds the help context and the maximised MDI window.
void RegisterCustomerWindows(TForm1& main) {
    WindowClass customers = MaintenanceWindowClass<TFrmCustman>(
        "TFrmCustman", 1, [](TForm1& m, bool from_menu) -> platform::ui::Form* {
            TFrmCustman::SetCalledFromMenu(from_menu);
            // The environment holds addresses of objects reached through the main window, so they
            // must stay alive as long as the form uses them.
            auto* form = new TFrmCustman(MaintenanceEnv{&m.Setup(), &m.GetClock(), &m.Ui(), &m.Services()},
                                         &m.CurrentSession());
            // These three are set after construction, so the constructor can't rely on them;
            // create has to set them before it hands the form out.
            form->Reporting = &m.Reporting();
            form->Printer = m.Reporting().printer;
            form->Launcher = &m.Launcher();
            return form;
        });
    // From the menu: a maximised window with the entry's help context.
    customers.special = [create = customers.create](TForm1& owner,
                                                    const TMenuInfo& entry) -> platform::ui::Form* {
        // The lambda carries its own copy of create, because the entry it was taken from is moved
        // into the registry below.
        platform::ui::Form* form = create(owner, true);
        form->setProperty("HelpContext", entry.HelpContext);
        // The sub-window pointer is tested first, so a null result skips the maximising and the
        // form is still returned.
        if (QMdiSubWindow* sub = platform::ui::add_mdi_child(owner.MdiArea(), *form)) sub->showMaximized();
        return form;
    };
    main.Windows().Register(kCustomersMenuCode, std::move(customers));

    // Menu code 45: the statement run, a maximised window.
    WindowClass statements = MaintenanceWindowClass<TFormStatmast>(
        "TFormStatmast", 1, [](TForm1& m, bool from_menu) -> platform::ui::Form* {
            TFormStatmast::SetCalledFromMenu(from_menu);
            StatementRunEnv env;
            env.setup = &m.Setup();
            env.clock = &m.GetClock();
            env.ui = &m.Ui();
            env.reporting = &m.Reporting();
            env.printer = m.Reporting().printer;
            // The log function captures the main window by reference and finds the services at the
            // time of each line, so it must not be called once that window is gone.
            env.diagnostic_log = [&m](std::string_view line) { m.Services().WriteDiagnosticLog(line); };
            return new TFormStatmast(std::move(env));
        });
    statements.special = [create = statements.create](TForm1& owner,
                                                      const TMenuInfo& entry) -> platform::ui::Form* {
        platform::ui::Form* form = create(owner, true);
        form->setProperty("HelpContext", entry.HelpContext);
        if (QMdiSubWindow* sub = platform::ui::add_mdi_child(owner.MdiArea(), *form)) sub->showMaximized();
        return form;
    };
    main.Windows().Register(kStatementPrintingMenuCode, std::move(statements));
}

} // namespace bo
