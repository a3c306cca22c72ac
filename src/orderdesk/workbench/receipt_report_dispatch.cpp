// The receipt and report commands of the order screen (see receipt_report_dispatch.h).
#include "orderdesk/workbench/receipt_report_dispatch.h"

#include <exception>

#include "orderdesk/helpers/data/order_fields.h"
#include "orderdesk/helpers/prints/purchase_report.h"
#include "orderdesk/helpers/prints/receipt_print.h"
#include "orderdesk/helpers/prints/wide_receipt_print.h"
#include "orderdesk/workbench/order_workbench.h"
#include "platform/data/dataset.h"
#include "platform/text/strings.h"
#include "shared/tables/group_fields.h"

namespace orderdesk {

bool PrintWideReceipt(OrderWorkbench& workbench, const OrderPrintContext& context) {
    // The "To:" block reads the vendor table standing on the order's vendor.
    try {
        const std::string vendor = platform::trim(workbench.OrderHeader().VENDOR().AsString());
        if (!vendor.empty()) workbench.Vendors().CODE_Exists(vendor);
    } catch (const std::exception&) {
        // a vendor that cannot be read prints the vendor field's text
    }
    return PrintWideOrderReceipt(workbench, context);
}

bool PrintOrderReceipt(OrderWorkbench& workbench, const OrderPrintContext& context) {
    if (!workbench.Settings().NARROW_RECEIPT) return PrintWideReceipt(workbench, context);
    return PrintNarrowReceipt(workbench, context);
}

bool ReportShowsOrderColumn(OrderWorkbench& workbench) {
    const PordersSettings& settings = workbench.Settings();
    if (!settings.EODEnable && !settings.LCDEnable && !settings.BDLEnable) return false;
    try {
        platform::data::DataSet* orders = workbench.OrderHeader().Table;
        if (!orders || !orders->Active()) return false;
        platform::data::Field* confirmed = orders->FindField("CONFIRMD_");
        return confirmed && confirmed->AsBoolean();
    } catch (const std::exception&) {
        return false;
    }
}

bool PrintOrderReport(OrderWorkbench& workbench, const OrderPrintContext& context) {
    // The vendor block reads the vendor table standing on the order's vendor.
    try {
        const std::string vendor = platform::trim(workbench.OrderHeader().VENDOR().AsString());
        if (!vendor.empty()) workbench.Vendors().CODE_Exists(vendor);
    } catch (const std::exception&) {
        // a vendor that cannot be read prints the vendor field's text
    }
    return PrintPurchaseOrderReport(workbench, context, ReportShowsOrderColumn(workbench));
}

} // namespace orderdesk
