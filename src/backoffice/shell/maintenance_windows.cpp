// The registration of the maintenance windows (see maintenance_windows.h).
#include "backoffice/shell/maintenance_windows.h"

#include "backoffice/config/store_maintenance_form.h"
#include "backoffice/config/territory_maintenance_form.h"
#include "backoffice/shell/main_form.h"
#include "backoffice/shell/user_maintenance_form.h"

namespace bo {

namespace {

ConfigWindowEnv config_env(TForm1& main) {
    ConfigWindowEnv env;
    env.maintenance = MaintenanceEnv{&main.Setup(), &main.GetClock(), &main.Ui()};
    env.inventory_sync = [&main](QWidget& owner) { main.Hooks().inventory_sync(main, owner); };
    return env;
}

} // namespace

void RegisterMaintenanceWindows(TForm1& main) {
    WindowClass users;
    users.class_name = "TFrmUserman";
    users.is_of_class = [](const platform::ui::Form& f) {
        return dynamic_cast<const TFrmUserman*>(&f) != nullptr;
    };
    users.limit = 2;
    users.create = [](TForm1& m, bool from_menu) -> platform::ui::Form* {
        TFrmUserman::SetCalledFromMenu(from_menu);
        return new TFrmUserman(m);
    };
    main.Windows().Register(kMenuCodeUserMaintenance, users);

    WindowClass stores;
    stores.class_name = "TFrmStoreman";
    stores.is_of_class = [](const platform::ui::Form& f) {
        return dynamic_cast<const TFrmStoreman*>(&f) != nullptr;
    };
    stores.create = [](TForm1& m, bool from_menu) -> platform::ui::Form* {
        TFrmStoreman::SetCalledFromMenu(from_menu);
        return new TFrmStoreman(config_env(m));
    };
    main.Windows().Register(kMenuCodeStoresList, stores);

    WindowClass territories;
    territories.class_name = "TFrmTerritoryman";
    territories.is_of_class = [](const platform::ui::Form& f) {
        return dynamic_cast<const TFrmTerritoryman*>(&f) != nullptr;
    };
    territories.create = [](TForm1& m, bool from_menu) -> platform::ui::Form* {
        TFrmTerritoryman::SetCalledFromMenu(from_menu);
        return new TFrmTerritoryman(config_env(m));
    };
    main.Windows().Register(kMenuCodeTerritoryMaintenance, territories);
}

} // namespace bo
