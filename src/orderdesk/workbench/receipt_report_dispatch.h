// "Print Receipt" and "Purchase Order Report" of the order screen: the narrow receipt of the
// order's saved lines, and the purchase order report of its working lines.
#pragma once

#include "orderdesk/workbench/po_print_dispatch.h"

namespace orderdesk {

class OrderWorkbench;

// The narrow receipt when the NARROW_RECEIPT setting is on; otherwise the wide receipt. False
// when the print ended on an error.
bool PrintOrderReceipt(OrderWorkbench& workbench, const OrderPrintContext& context);

// The wide receipt of NARROW_RECEIPT off (TPurchaseOrderWideReceipt).
bool PrintWideReceipt(OrderWorkbench& workbench, const OrderPrintContext& context);

// Whether the report shows the "Order" column: a vendor-order export (EOD, LCD or BDL) is
// enabled and the order is confirmed (CONFIRMD_; false when the order table lacks it).
bool ReportShowsOrderColumn(OrderWorkbench& workbench);

// The purchase order report of the open order.
bool PrintOrderReport(OrderWorkbench& workbench, const OrderPrintContext& context);

} // namespace orderdesk
