// Benchmark set-up of the item maintenance window: the set-up, scripted interface and program
// services over a scratch data directory, as the menu opens the window.
#pragma once

#include <memory>
#include <string>

#include "backoffice/items/plu_maintenance_form.h"
#include "backoffice/language/main_services.h"
#include "platform/time/clock.h"
#include "platform/ui/scripted_ui.h"
#include "shared/settings/setup_context.h"

namespace bench {

struct ItemWindowEnv {
    ItemWindowEnv(const std::string& data_dir, const std::string& program_dir, platform::Clock& clock)
        : clock_(clock) {
        setup.DataDir = data_dir;
        setup.winprog = program_dir;
        services = std::make_unique<bo::MainServices>(setup, clock, ui);
        services->ReadMainIniOptions();
        bo::TFrmPLUman::SetCalledFromMenu(true);
    }
    bo::MaintenanceEnv env() { return bo::MaintenanceEnv{&setup, &clock_, &ui, services.get()}; }

    shared::SetupContext setup;
    platform::ui::ScriptedUi ui;
    platform::ui::ScopedUi scoped{ui};
    std::unique_ptr<bo::MainServices> services;

private:
    platform::Clock& clock_;
};

} // namespace bench
