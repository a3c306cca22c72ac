// The customer windows the back-office menus open (see customer_windows.h).
#include "backoffice/shell/customer_windows.h"

#include "backoffice/customers/customer_form.h"
#include "backoffice/shell/main_form.h"
#include "backoffice/shell/maintenance_windows.h"
#include "backoffice/shell/menu_util.h"

namespace bo {

void RegisterCustomerWindows(TForm1& main) {
    main.Windows().Register(
        kCustomersMenuCode,
        MaintenanceWindowClass<TFrmCustman>(
            "TFrmCustman", 1, [](TForm1& m, bool from_menu) -> platform::ui::Form* {
                TFrmCustman::SetCalledFromMenu(from_menu);
                return new TFrmCustman(MaintenanceEnv{&m.Setup(), &m.GetClock(), &m.Ui(), &m.Services()},
                                       &m.CurrentSession());
            }));
}

} // namespace bo
