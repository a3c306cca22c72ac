// The register functions' host of the main window.
#include "register/app/app_keys_host.h"

#include <memory>
#include <string>

#include "register/app/main_form_objects.h"
#include "register/core/customer_tables.h"
#include "register/core/register_context.h"
#include "register/customers/customer_statement_run.h"
#include "register/features/drawer_close_watch.h"
#include "register/sale/order_browse.h"
#include "register/sale/order_tables.h"

namespace reg {

void AppKeysHost::SearchTransactions(RegisterContext& context, int function, std::string_view entry) {
    // form_ is a QPointer and turns null when the window is destroyed, so a late call stops here
    // instead of reaching freed tables.
    if (!form_ || !form_->Objects().CustomerTables) return;
    // The search works on its own copy, so whatever it does to number leaves the caller's entry as
    // it was.
    std::string number(entry);
    OrderOperation(context, function, *form_->Objects().CustomerTables, number);
}

void AppKeysHost::ShowDrawerState(RegisterContext& context) {
    if (!form_) return;
    // The reg:: is needed because this member hides the free function of the same name.
    reg::ShowDrawerState(context, form_->Objects().DrawerOpenWarning);
}

void AppKeysHost::LayawaySpecialMenu(RegisterContext& context, bool layaway, std::string_view entry) {
    if (!form_ || !form_->Objects().CustomerTables) return;
    std::string number(entry);
    OrderSearchMenu(context, layaway ? kLayawayKind : kSpecialOrderKind, *form_->Objects().CustomerTables,
                    number);
}

TOrvantaTable* AppKeysHost::BookingsTable(RegisterContext&) {
    if (!form_ || !form_->Objects().CustomerTables || !form_->Objects().CustomerTables->BookingsTableOpen)
        return nullptr;
    return &form_->Objects().CustomerTables->Bookings;
}

void AppKeysHost::DeletePendingOrder(RegisterContext& context, std::string_view key) {
    if (!form_ || !form_->Objects().CustomerTables) {
        // The qualified name calls the base routine directly; a plain call would dispatch back to
        // this override and never end.
        KeysHost::DeletePendingOrder(context, key);
        return;
    }
    CustomerTableSet& tables = *form_->Objects().CustomerTables;
    DeletePendingOrderRows(context, tables.Special, tables.SpecialDetails, key);
    // Cleared only after the rows are deleted: key is a view, and if it looked into
    // pendingOrderKey, clearing first would take its text away.
    pendingOrderKey.clear();
}

void AppKeysHost::CustomerStatement(RegisterContext& context) {
    if (!form_ || !form_->Objects().CustomerStatement) return;
    reg::CustomerStatement(context, *form_->Objects().CustomerStatement);
}

void AppKeysHost::RedrawMainPanels(RegisterContext&) {
    if (!form_) return;
    // Docking comes first because update() only queues a repaint, which then paints the new
    // layout.
    form_->ApplyDocking();
    form_->update();
}

void InstallAppKeysHost(TForm1& form) {
    // Replaces a host already installed, unlike InstallAppCustomerHost, and copies no state from
    // it.
    form.Context().KeyFunctionHost = std::make_shared<AppKeysHost>(form);
}

} // namespace reg
