// The registration of the maintenance windows (see maintenance_windows.h).
#include "backoffice/shell/maintenance_windows.h"

#include "backoffice/config/store_maintenance_form.h"
#include "backoffice/config/territory_maintenance_form.h"
#include "backoffice/daily/key_data_jobs_form.h"
#include "backoffice/daily/small_table_forms.h"
#include "backoffice/groups/airmiles_maintenance_form.h"
#include "backoffice/groups/category_maintenance_form.h"
#include "backoffice/groups/dept_maintenance_form.h"
#include "backoffice/groups/discount_maintenance_form.h"
#include "backoffice/groups/family_maintenance_form.h"
#include "backoffice/groups/matrix_list_form.h"
#include "backoffice/groups/matrix_maintenance_form.h"
#include "backoffice/groups/mixmatch_maintenance_form.h"
#include "backoffice/groups/style_maintenance_form.h"
#include "backoffice/groups/subdept_maintenance_form.h"
#include "backoffice/groups/vendor_maintenance_form.h"
#include "backoffice/items/plu_maintenance_form.h"
#include "backoffice/shell/main_form.h"
#include "backoffice/shell/menu_util.h"
#include "backoffice/shell/user_maintenance_form.h"
#include "platform/ui/form.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <memory>

namespace bo {

namespace {

// Fills the main window's registry with one entry per maintenance menu code, each saying how many
// windows may be open, how to recognise one and how to make one. Most entries have a create
// function that sets the class's called-from-menu flag and then constructs the window on an
// environment taken from the main window. Item maintenance and the size, colour and width lists
// also have a special function that makes the window and adds it to the MDI area itself. The style
// matrix and those lists share one texts object, kept alive by the functions that hold it.
ConfigWindowEnv config_env(TForm1& main) {
    ConfigWindowEnv env;
    // The environment holds addresses, not copies, so it is valid only while the objects the main
    // window hands out stay alive.
    env.maintenance = MaintenanceEnv{&main.Setup(), &main.GetClock(), &main.Ui(), &main.Services()};
    // The hook is looked up when the callback runs, not when the environment is made, so the one
    // installed at that moment is used. The callback refers to the main window, which must outlive
    // it.
    env.inventory_sync = [&main](QWidget& owner) { main.Hooks().inventory_sync(main, owner); };
    return env;
}

MaintenanceEnv maintenance_env(TForm1& main) {
    // Taken from config_env so that both kinds of window get the same four addresses; the
    // inventory callback is dropped.
    return config_env(main).maintenance;
}

// Item maintenance (30): one window. The menu probes the item table's optional fields before
// it makes the window; a second request fits the open window to the main window's area and
// maximises it.
WindowClass ItemMaintenanceWindow() {
    // The entry carries two ways to make the window. Both set the flag, the session and the shell,
    // but only special probes the fields, sets the help context and adds the window to the MDI
    // area, so a change to the common part has to be made in both.
    WindowClass window = MaintenanceWindowClass<TFrmPLUman>(
        "TFrmPLUman", 1, [](TForm1& m, bool from_menu) -> platform::ui::Form* {
            // The flag belongs to the class, not to one window, so it is set just before
            // construction; otherwise the value of the previous opening would still stand.
            TFrmPLUman::SetCalledFromMenu(from_menu);
            auto* form = new TFrmPLUman(maintenance_env(m));
            // A pointer to the main window's session, not a copy. It is assigned after
            // construction, so the constructor cannot use it, nor Shell.
            form->SignedInUser = &m.CurrentSession();
            form->Shell = &m;
            return form;
        });
    window.special = [](TForm1& main, const TMenuInfo& entry) -> platform::ui::Form* {
        try {
            // Probing comes first: if it throws, no window has been made and the called-from-menu
            // flag is unchanged.
            main.Services().ProbePluFields();
            TFrmPLUman::SetCalledFromMenu(true);
            auto* form = new TFrmPLUman(maintenance_env(main));
            form->SignedInUser = &main.CurrentSession();
            form->Shell = &main;
            form->setProperty("HelpContext", entry.HelpContext);
            platform::ui::add_mdi_child(main.MdiArea(), *form);
            return form;
        } catch (const std::exception& e) {
            // A failed probe or constructor is reported here and the caller gets null, so the
            // exception does not travel on into the menu code.
            main.Ui().show_message(std::string("PLU Maintenance error: ") + e.what());
            return nullptr;
        }
    };
    window.brought_forward = [](TForm1& main, platform::ui::Form& form) {
        // The callback receives a plain Form; one of another class is left alone.
        auto* item = dynamic_cast<TFrmPLUman*>(&form);
        if (!item) return;
        item->FitToForm(main);
        // A form that sits in no MDI subwindow is fitted but neither maximised nor raised.
        if (QMdiSubWindow* sub = item->MdiWindow()) {
            sub->showMaximized();
            sub->raise();
        }
    };
    return window;
}

// Codes 58 to 60: the list window on SIZE, COLOUR or WIDTH, a child window of the main
// window, titled in the current language and shown without waiting. Each list has its own
// window: choosing the colours while the sizes are open opens the colours. The shared texts live
// as long as the registry.
void register_list_window(TForm1& main, int code, const char* table, const char* kind,
                          const std::shared_ptr<MatrixListTexts>& texts) {
    // This create function makes nothing and returns null: a list needs its table name and texts,
    // which only the special function below holds.
    WindowClass window = MaintenanceWindowClass<TFrmMatrix_Listman>(
        "TFrmMatrix_Listman", 1, [](TForm1&, bool) -> platform::ui::Form* { return nullptr; });
    // One window per list: the one-window rule brings an open window of the same list forward.
    window.is_of_class = [table = std::string(table)](const platform::ui::Form& form) {
        const auto* list = dynamic_cast<const TFrmMatrix_Listman*>(&form);
        return list && list->TableBaseName() == table;
    };
    // The texts are held by shared pointer, but table and kind are captured as bare pointers and
    // must outlive the registry; the string literals passed in below do.
    window.special = [texts, table, kind](TForm1& m, const TMenuInfo& entry) -> platform::ui::Form* {
        // The lists write to the same texts object, so the names are put in before each
        // construction: opening the colours after the sizes overwrites SIZE with COLOUR.
        texts->TableName = table;
        texts->IndexName = "CODE";
        auto* form = new TFrmMatrix_Listman(maintenance_env(m), *texts, &m);
        // Runs at each opening, so the title follows the language in force at that time.
        const std::string title = TFrmMatrix_Listman::LoadLanguageTexts(*texts, m.Setup(), kind);
        form->SetCaption(title);
        form->Panel1->SetCaption(title);
        form->setProperty("HelpContext", entry.HelpContext);
        platform::ui::add_mdi_child(m.MdiArea(), *form);
        return form;
    };
    // The entry is moved into the registry and must not be used after this line.
    main.Windows().Register(code, std::move(window));
}

} // namespace

// Register stores by code, so the order of these calls does not matter, but a code registered
// twice keeps only the later entry. The create functions receive the main window as an argument
// when a window is opened and do not capture it here.
void RegisterMaintenanceWindows(TForm1& main) {
    main.Windows().Register(kMenuCodeUserMaintenance,
                            MaintenanceWindowClass<TFrmUserman>(
                                "TFrmUserman", 2, [](TForm1& m, bool from_menu) -> platform::ui::Form* {
                                    TFrmUserman::SetCalledFromMenu(from_menu);
                                    // User maintenance takes the main window itself, where the
                                    // other windows take an environment built from it.
                                    return new TFrmUserman(m);
                                }));
    main.Windows().Register(kMenuCodeStoresList,
                            MaintenanceWindowClass<TFrmStoreman>(
                                "TFrmStoreman", 1, [](TForm1& m, bool from_menu) -> platform::ui::Form* {
                                    TFrmStoreman::SetCalledFromMenu(from_menu);
                                    // The stores window takes the wider environment, which
                                    // includes the inventory callback.
                                    return new TFrmStoreman(config_env(m));
                                }));
    main.Windows().Register(kMenuCodeTerritoryMaintenance,
                            MaintenanceWindowClass<TFrmTerritoryman>(
                                "TFrmTerritoryman", 1, [](TForm1& m, bool from_menu) -> platform::ui::Form* {
                                    TFrmTerritoryman::SetCalledFromMenu(from_menu);
                                    // As for the stores, the environment with the inventory
                                    // callback is passed.
                                    return new TFrmTerritoryman(config_env(m));
                                }));
    // Up to two may be open together. They are counted by dynamic_cast, so a window of a class
    // derived from TFrmDeptman would count as well.
    main.Windows().Register(kMenuCodeDepartments,
                            MaintenanceWindowClass<TFrmDeptman>(
                                "TFrmDeptman", 2, [](TForm1& m, bool from_menu) -> platform::ui::Form* {
                                    TFrmDeptman::SetCalledFromMenu(from_menu);
                                    // The environment is built at each opening and not at
                                    // registration, so it carries what the main window returns at
                                    // that moment.
                                    return new TFrmDeptman(maintenance_env(m));
                                }));
    main.Windows().Register(kMenuCodeSubDepartments,
                            MaintenanceWindowClass<TFrmSUBDman>(
                                "TFrmSUBDman", 1, [](TForm1& m, bool from_menu) -> platform::ui::Form* {
                                    TFrmSUBDman::SetCalledFromMenu(from_menu);
                                    return new TFrmSUBDman(maintenance_env(m));
                                }));
    main.Windows().Register(kMenuCodeCategories,
                            MaintenanceWindowClass<TFrmCateman>(
                                "TFrmCateman", 2, [](TForm1& m, bool from_menu) -> platform::ui::Form* {
                                    TFrmCateman::SetCalledFromMenu(from_menu);
                                    return new TFrmCateman(maintenance_env(m));
                                }));
    main.Windows().Register(kMenuCodeAirMiles,
                            MaintenanceWindowClass<TFrmAirMilesman>(
                                "TFrmAirMilesman", 1, [](TForm1& m, bool from_menu) -> platform::ui::Form* {
                                    TFrmAirMilesman::SetCalledFromMenu(from_menu);
                                    return new TFrmAirMilesman(maintenance_env(m));
                                }));
    main.Windows().Register(kMenuCodeDiscountTable,
                            MaintenanceWindowClass<TFrmDiscman>(
                                "TFrmDiscman", 1, [](TForm1& m, bool from_menu) -> platform::ui::Form* {
                                    TFrmDiscman::SetCalledFromMenu(from_menu);
                                    return new TFrmDiscman(maintenance_env(m));
                                }));
    main.Windows().Register(kMenuCodeFamilies,
                            MaintenanceWindowClass<TFrmFmlyman>(
                                "TFrmFmlyman", 1, [](TForm1& m, bool from_menu) -> platform::ui::Form* {
                                    TFrmFmlyman::SetCalledFromMenu(from_menu);
                                    return new TFrmFmlyman(maintenance_env(m));
                                }));
    main.Windows().Register(kMenuCodeMixMatch,
                            MaintenanceWindowClass<TFrmMixnman>(
                                "TFrmMixnman", 2, [](TForm1& m, bool from_menu) -> platform::ui::Form* {
                                    TFrmMixnman::SetCalledFromMenu(from_menu);
                                    return new TFrmMixnman(maintenance_env(m));
                                }));
    main.Windows().Register(kMenuCodeVendors,
                            MaintenanceWindowClass<TFrmVendman>(
                                "TFrmVendman", 2, [](TForm1& m, bool from_menu) -> platform::ui::Form* {
                                    TFrmVendman::SetCalledFromMenu(from_menu);
                                    return new TFrmVendman(maintenance_env(m));
                                }));
    // Built by its own function because it needs the probe and the refit besides the usual create
    // function.
    main.Windows().Register(kMenuCodePluMaintenance, ItemMaintenanceWindow());
    // One object for four entries: the style matrix and the three lists. Each function holds a
    // share, so it lives until the last of them is destroyed.
    auto list_texts = std::make_shared<MatrixListTexts>();
    main.Windows().Register(
        kMenuCodeStyleMatrix,
        MaintenanceWindowClass<TFrmMatrixman>("TFrmMatrixman", 1,
                                              [list_texts](TForm1& m, bool from_menu) -> platform::ui::Form* {
                                                  TFrmMatrixman::SetCalledFromMenu(from_menu);
                                                  // The window is handed the shared object itself
                                                  // through a reference, while the lambda keeps the
                                                  // share.
                                                  return new TFrmMatrixman(maintenance_env(m), *list_texts);
                                              }));
    main.Windows().Register(kMenuCodeStyles,
                            MaintenanceWindowClass<TFrmSTYLEman>(
                                "TFrmSTYLEman", 1, [](TForm1& m, bool from_menu) -> platform::ui::Form* {
                                    TFrmSTYLEman::SetCalledFromMenu(from_menu);
                                    auto* form = new TFrmSTYLEman(maintenance_env(m));
                                    // The styles window needs the signed-in session too, but
                                    // unlike item maintenance it is given no shell.
                                    form->SignedInUser = &m.CurrentSession();
                                    return form;
                                }));
    // The table name serves twice: it selects the table the window opens, and it identifies the
    // window when open ones are counted.
    register_list_window(main, kMenuCodeSizeList, "SIZE", "S", list_texts);
    register_list_window(main, kMenuCodeColourList, "COLOUR", "C", list_texts);
    register_list_window(main, kMenuCodeWidthList, "WIDTH", "W", list_texts);
    main.Windows().Register(kMenuCodeKeyDataJobs,
                            MaintenanceWindowClass<TFrm_KeyData>(
                                "TFrm_KeyData", 1, [](TForm1& m, bool from_menu) -> platform::ui::Form* {
                                    TFrm_KeyData::SetCalledFromMenu(from_menu);
                                    return new TFrm_KeyData(maintenance_env(m));
                                }));
    // The tare table also has a limit of 2, so two of its windows can be open side by side.
    main.Windows().Register(kMenuCodeTareTable,
                            MaintenanceWindowClass<TFrmtareman>(
                                "TFrmtareman", 2, [](TForm1& m, bool from_menu) -> platform::ui::Form* {
                                    TFrmtareman::SetCalledFromMenu(from_menu);
                                    return new TFrmtareman(maintenance_env(m));
                                }));
    main.Windows().Register(kMenuCodeNegativeCheckFile,
                            MaintenanceWindowClass<TFrmnegaman>(
                                "TFrmnegaman", 1, [](TForm1& m, bool from_menu) -> platform::ui::Form* {
                                    TFrmnegaman::SetCalledFromMenu(from_menu);
                                    return new TFrmnegaman(maintenance_env(m));
                                }));
    main.Windows().Register(kMenuCodeUnitsOfMeasure,
                            MaintenanceWindowClass<TFrmUOMman>(
                                "TFrmUOMman", 1, [](TForm1& m, bool from_menu) -> platform::ui::Form* {
                                    TFrmUOMman::SetCalledFromMenu(from_menu);
                                    return new TFrmUOMman(maintenance_env(m));
                                }));
    main.Windows().Register(kMenuCodeClerkCommissions,
                            MaintenanceWindowClass<TFrmCCOMMman>(
                                "TFrmCCOMMman", 1, [](TForm1& m, bool from_menu) -> platform::ui::Form* {
                                    TFrmCCOMMman::SetCalledFromMenu(from_menu);
                                    return new TFrmCCOMMman(maintenance_env(m));
                                }));
}

} // namespace bo
