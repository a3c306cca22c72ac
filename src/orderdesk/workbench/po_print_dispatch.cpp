// The purchase order print's choice of layout (see po_print_dispatch.h).
#include "orderdesk/workbench/po_print_dispatch.h"

#include <exception>
#include <memory>

#include "orderdesk/helpers/data/order_fields.h"
#include "orderdesk/helpers/prints/alternate_po_print.h"
#include "orderdesk/helpers/prints/casavel_po_print.h"
#include "orderdesk/helpers/prints/fashion_po_print.h"
#include "orderdesk/workbench/order_workbench.h"
#include "platform/data/dataset.h"
#include "platform/text/strings.h"
#include "shared/tables/group_fields.h"

namespace orderdesk {

namespace {

// The order's "Hide Cost on Output" box, false when the order table has no NoPrntCost.
bool order_hides_cost(OrderWorkbench& workbench) {
    try {
        platform::data::DataSet* orders = workbench.OrderHeader().Table;
        if (!orders || !orders->Active()) return false;
        platform::data::Field* field = orders->FindField("NoPrntCost");
        return field && field->AsBoolean();
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

void PositionVendorsOnOrder(OrderWorkbench& workbench) {
    // A code the vendor table does not hold leaves it where it stood; the prints compare its
    // CODE with the order's vendor before they use its name and address.
    try {
        const std::string vendor = platform::trim(workbench.OrderHeader().VENDOR().AsString());
        if (!vendor.empty()) workbench.Vendors().CODE_Exists(vendor);
    } catch (const std::exception&) {
        // a vendor that cannot be read prints the vendor field's text
    }
}

bool PrintFashionPurchaseOrder(OrderWorkbench& workbench, const OrderPrintContext& context, bool) {
    // "Print Purchase Order" and "Print Outstanding" give the same fashion print.
    PositionVendorsOnOrder(workbench);
    return PrintFashionOrder(workbench, context);
}

bool PrintOrderByFormat(OrderWorkbench& workbench, const OrderPrintContext& context, bool outstanding) {
    if (workbench.isClientCasavelPO()) {
        auto form = std::make_unique<TFormCasavelPurchaseOrderPrint>(workbench, context);
        form->PrintOutstanding = outstanding;
        return form->Prepare();
    }
    // Every layout's "To:" box reads the vendor table standing on the order's vendor.
    PositionVendorsOnOrder(workbench);
    const PordersSettings& settings = workbench.Settings();
    switch (settings.POFORMAT) {
    case 1:
        return PrintFashionPurchaseOrder(workbench, context, outstanding);
    case 2: {
        auto form = std::make_unique<TFormAlternatePrint>(workbench, context);
        form->PrintOutstanding = outstanding;
        form->PrintRequisitionBy = settings.PrintRequisitionBy;
        form->PrintFaxNumber = settings.PrintFaxNumber;
        return form->Prepare();
    }
    case 3: {
        auto form = std::make_unique<TFormAlternatePrint_2>(workbench, context);
        form->PrintOutstanding = outstanding;
        return form->Prepare();
    }
    case 0:
        return PrintStandardPurchaseOrder(workbench, context,
                                          outstanding ? PurchaseOrderPrintKind::Outstanding
                                                      : PurchaseOrderPrintKind::PurchaseOrder,
                                          order_hides_cost(workbench));
    default: // no such layout: nothing is printed
        return true;
    }
}

} // namespace orderdesk
