// What the configuration windows of the back office need from the program: the maintenance
// window's set-up, clock and UI service, and the inventory synchronisation dialog shown when
// a stores or territories window closes after a store or territory was added or deleted.
#pragma once

#include <functional>

class QWidget;

#include "backoffice/language/maintenance_form.h"

namespace bo {

struct ConfigWindowEnv {
    MaintenanceEnv maintenance;
    // The inventory synchronisation dialog (TFormInvFix), owned by the closing window, shown
    // modally and freed; the program's wiring sets it.
    std::function<void(QWidget& owner)> inventory_sync = [](QWidget&) {};
};

} // namespace bo
