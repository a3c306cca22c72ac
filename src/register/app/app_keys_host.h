// The register functions' host as register/app provides it: the calls that need the main
// window's own objects run here; every other call runs the keys folder's routine.
#pragma once

#include <QPointer>

#include <string_view>

#include "register/app/main_form.h"
#include "register/keys/keys_host.h"

namespace reg {

class AppKeysHost : public KeysHost {
public:
    explicit AppKeysHost(TForm1& form) : form_(&form) {}

    // The order searches and the layaway and special-order creation over the window's customer
    // table set (nothing once the window or its tables are gone).
    void SearchTransactions(RegisterContext& context, int function, std::string_view entry) override;
    // The cash drawer close watch with the window's drawer-warning looks (ShowDrawerState of
    // register/features; nothing once the window is gone).
    void ShowDrawerState(RegisterContext& context) override;
    // The layaway and special-order search menus over the window's customer table set.
    void LayawaySpecialMenu(RegisterContext& context, bool layaway, std::string_view entry) override;
    // The window's bookings table while it is open.
    TOrvantaTable* BookingsTable(RegisterContext& context) override;
    // The pending order deleted over the window's special-order tables, each opened for it
    // when closed and closed again (without the window's tables, the keys folder's own).
    void DeletePendingOrder(RegisterContext& context, std::string_view key) override;
    // The customer statement over the window's statement state.
    void CustomerStatement(RegisterContext& context) override;
    // The window's areas laid out again from the layout read at start-up (the docked touch
    // menu and receipt) and repainted (nothing once the window is gone).
    void RedrawMainPanels(RegisterContext& context) override;

private:
    QPointer<TForm1> form_;
};

// Installs the window's host of the register functions on its context (KeyFunctionHost).
void InstallAppKeysHost(TForm1& form);

} // namespace reg
