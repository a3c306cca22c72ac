// What the configuration windows of the back office need from the program: the maintenance
// window's set-up, clock and UI service, and the inventory synchronisation dialog shown when
// a stores or territories window closes after a store or territory was added or deleted.
#pragma once

#include <functional>

#include "backoffice/language/maintenance_form.h"

namespace bo {

struct ConfigWindowEnv {
    MaintenanceEnv maintenance;
    // The inventory synchronisation dialog (shown modally and freed). Until it is built the
    // program's hook shows nothing.
    std::function<void()> inventory_sync = [] {};
};

} // namespace bo
