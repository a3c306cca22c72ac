// The places where the main window calls parts that come later (the login, the menus, the
// scanner and the timers, the initial set-up check). Each has the answer the program gives
// until that code exists; the program's wiring and tests set them.
#pragma once

#include <functional>
#include <string>

#include "platform/native/desktop_open.h"
#include "platform/ui/ui_service.h"

class QWidget;

namespace bo {

class TForm1;
class TForm_Login;
struct Session;

struct ShellHooks {
    // Shows the login; true when a user signed in (the session then holds the user). The
    // program gives the real login (storedesk_entry.cpp); unset: nobody signs in, and the
    // program ends after its start.
    std::function<bool(TForm1& main, TForm_Login& login, Session& session)> login =
        [](TForm1&, TForm_Login&, Session&) { return false; };
    // The new-password dialog of a password older than 90 days (user number, data folder):
    // OK once the dialog has stored the new password (returned in `password`); anything else
    // leaves the login open. storedesk shows TFormNewPasswordEntry; without it: Cancel.
    std::function<platform::ui::ModalResult(TForm1& main, int user, const std::string& data_dir,
                                            std::string& password)>
        new_password_entry = [](TForm1&, int, const std::string&, std::string&) {
            return platform::ui::ModalResult::Cancel;
        };
    // The user-maintenance variant of the new-password dialog (secure mode): user number and
    // the typed text; OK with the accepted password in `password`, which the caller stores.
    // storedesk shows TFormNewPasswordEntryUserMaint; without it: Cancel, and the stored
    // password stays.
    std::function<platform::ui::ModalResult(TForm1& main, int user, const std::string& typed,
                                            std::string& password)>
        new_password_entry_user_maint = [](TForm1&, int, const std::string&, std::string&) {
            return platform::ui::ModalResult::Cancel;
        };
    // The inventory synchronisation dialog shown when the stores or territories windows close
    // after a store or territory was added or deleted, owned by that window (storedesk shows
    // TFormInvFix). Without it: shows nothing.
    std::function<void(TForm1& main, QWidget& owner)> inventory_sync = [](TForm1&, QWidget&) {};
    // The check for an update package after the menus are built (the program starts the
    // main window's Timer_SP_check).
    std::function<void(TForm1& main)> check_update_package = [](TForm1&) {};
    // The initial set-up check: false ends the program.
    std::function<bool(TForm1& main)> initial_setup_check = [](TForm1&) { return true; };
    // Creates the menu loader, and the main menu window (at start and after each log-on).
    std::function<void(TForm1& main)> create_menu_loader = [](TForm1&) {};
    std::function<void(TForm1& main)> create_main_menu = [](TForm1&) {};
    // Scanner start (with the companions' relay) and stop, the sales-update timer and the
    // inactivity time-out: the program wires them to the main window's own members.
    std::function<void(TForm1& main)> start_scanner = [](TForm1&) {};
    std::function<void(TForm1& main)> stop_scanner = [](TForm1&) {};
    std::function<void(TForm1& main)> enable_sales_update_timer = [](TForm1&) {};
    std::function<void(TForm1& main)> start_inactivity_timeout = [](TForm1&) {};
    std::function<void(TForm1& main)> stop_inactivity_timeout = [](TForm1&) {};
    // Registers the back-office windows the menus open (codes 19, 22 to 61); each later
    // window adds itself here. Until then no window code is registered: its item is disabled.
    std::function<void(TForm1& main)> register_windows = [](TForm1&) {};
    // Hands a document (the manual) to the desktop's handler; true when handed over.
    std::function<bool(const std::string& file)> open_document = [](const std::string& file) {
        return platform::native::open_document(file);
    };
};

} // namespace bo
