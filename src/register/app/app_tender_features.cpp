// The tender step's store features on the main window (see app_tender_features.h).
#include "register/app/app_tender_features.h"

#include <memory>

#include "register/app/main_form_objects.h"
#include "register/core/customer_files.h"
#include "register/core/customer_tables.h"
#include "register/core/register_context.h"
#include "register/core/setting_numbers.h"
#include "register/features/pinpad_actions.h"
#include "register/keys/key_input_path.h"
#include "register/keys/sale_state_keys.h"
#include "register/sale/order_functions.h"
#include "shared/settings/storetag_layout.h"

namespace reg {

void AppTenderFeatures::UpdateOrderFromSale(RegisterContext& context, int kind, double total) {
    // The window makes its customer tables with itself; a window already gone posts nothing.
    if (!form_ || !form_->Objects().CustomerTables) return;
    CustomerTableSet& tables = *form_->Objects().CustomerTables;
    // The customer files are opened before the payment is posted, and the order's tables are then
    // chosen by kind as a header and lines pair.
    OpenCustomerFiles(context);
    const OrderTables order = OrderTablesOf(tables, kind);
    PostOrderPayment(context, kind, order.header, order.lines, total);
    // Closing has to follow the posting, which works on these same tables. With a setting of 0
    // this method leaves files and tables open; any other value closes both.
    if (StoreNumber(context, shared::StoreTagField::support_network_offline) != 0) {
        CloseCustomerFiles(context);
        CloseCustomerTables(context, tables);
    }
}

void AppTenderFeatures::ProcesPostTransFlags(RegisterContext& context) {
    InitPospadIfRequested(context);
}

void AppTenderFeatures::ClearTransaction(RegisterContext& context) {
    ClearSale(context);
}

void AppTenderFeatures::CancelShift(RegisterContext& context) {
    ClearShiftScanFlags(context);
}

void InstallAppTenderFeatures(TForm1& form) {
    RegisterContext& context = form.Context();
    auto host = std::make_shared<AppTenderFeatures>(form);
    // The old host's states are copied before the assignment below, which may release its last
    // owner. On a first installation there is nothing to copy and the new host keeps its initial
    // states.
    if (context.TenderFeatureHost) {
        host->finish = context.TenderFeatureHost->finish;
        host->mercury = context.TenderFeatureHost->mercury;
    }
    context.TenderFeatureHost = std::move(host);
}

} // namespace reg
