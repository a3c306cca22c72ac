// The customer windows the back-office menus open (see customer_windows.h).
#include "backoffice/shell/customer_windows.h"

#include <QMdiSubWindow>

#include "backoffice/customers/customer_form.h"
#include "backoffice/reporting/reporting_context.h"
#include "backoffice/shell/main_form.h"
#include "backoffice/shell/maintenance_windows.h"
#include "backoffice/shell/menu_util.h"

namespace bo {

void RegisterCustomerWindows(TForm1& main) {
    WindowClass customers = MaintenanceWindowClass<TFrmCustman>(
        "TFrmCustman", 1, [](TForm1& m, bool from_menu) -> platform::ui::Form* {
            TFrmCustman::SetCalledFromMenu(from_menu);
            auto* form = new TFrmCustman(MaintenanceEnv{&m.Setup(), &m.GetClock(), &m.Ui(), &m.Services()},
                                         &m.CurrentSession());
            form->Reporting = &m.Reporting();
            form->Printer = m.Reporting().printer;
            form->Launcher = &m.Launcher();
            return form;
        });
    // From the menu: a maximised window with the entry's help context.
    customers.special = [create = customers.create](TForm1& owner,
                                                    const TMenuInfo& entry) -> platform::ui::Form* {
        platform::ui::Form* form = create(owner, true);
        form->setProperty("HelpContext", entry.HelpContext);
        if (QMdiSubWindow* sub = platform::ui::add_mdi_child(owner.MdiArea(), *form)) sub->showMaximized();
        return form;
    };
    main.Windows().Register(kCustomersMenuCode, std::move(customers));
}

} // namespace bo
