// The registration of the maintenance windows (see maintenance_windows.h).
#include "backoffice/shell/maintenance_windows.h"

#include "backoffice/config/store_maintenance_form.h"
#include "backoffice/config/territory_maintenance_form.h"
#include "backoffice/groups/dept_maintenance_form.h"
#include "backoffice/groups/subdept_maintenance_form.h"
#include "backoffice/shell/main_form.h"
#include "backoffice/shell/user_maintenance_form.h"

namespace bo {

namespace {

ConfigWindowEnv config_env(TForm1& main) {
    ConfigWindowEnv env;
    env.maintenance = MaintenanceEnv{&main.Setup(), &main.GetClock(), &main.Ui(), &main.Services()};
    env.inventory_sync = [&main](QWidget& owner) { main.Hooks().inventory_sync(main, owner); };
    return env;
}

MaintenanceEnv maintenance_env(TForm1& main) {
    return config_env(main).maintenance;
}

} // namespace

void RegisterMaintenanceWindows(TForm1& main) {
    main.Windows().Register(kMenuCodeUserMaintenance,
                            MaintenanceWindowClass<TFrmUserman>(
                                "TFrmUserman", 2, [](TForm1& m, bool from_menu) -> platform::ui::Form* {
                                    TFrmUserman::SetCalledFromMenu(from_menu);
                                    return new TFrmUserman(m);
                                }));
    main.Windows().Register(kMenuCodeStoresList,
                            MaintenanceWindowClass<TFrmStoreman>(
                                "TFrmStoreman", 1, [](TForm1& m, bool from_menu) -> platform::ui::Form* {
                                    TFrmStoreman::SetCalledFromMenu(from_menu);
                                    return new TFrmStoreman(config_env(m));
                                }));
    main.Windows().Register(kMenuCodeTerritoryMaintenance,
                            MaintenanceWindowClass<TFrmTerritoryman>(
                                "TFrmTerritoryman", 1, [](TForm1& m, bool from_menu) -> platform::ui::Form* {
                                    TFrmTerritoryman::SetCalledFromMenu(from_menu);
                                    return new TFrmTerritoryman(config_env(m));
                                }));
    main.Windows().Register(kMenuCodeDepartments,
                            MaintenanceWindowClass<TFrmDeptman>(
                                "TFrmDeptman", 2, [](TForm1& m, bool from_menu) -> platform::ui::Form* {
                                    TFrmDeptman::SetCalledFromMenu(from_menu);
                                    return new TFrmDeptman(maintenance_env(m));
                                }));
    main.Windows().Register(kMenuCodeSubDepartments,
                            MaintenanceWindowClass<TFrmSUBDman>(
                                "TFrmSUBDman", 1, [](TForm1& m, bool from_menu) -> platform::ui::Form* {
                                    TFrmSUBDman::SetCalledFromMenu(from_menu);
                                    return new TFrmSUBDman(maintenance_env(m));
                                }));
}

} // namespace bo
