// "Print Purchase Order": the print of the current layout for the order on the order screen.
// The Casavel edition always prints its own layout; otherwise the POFORMAT setting chooses:
// 0 the standard print, 1 the fashion print, 2 and 3 the alternate layouts; any other value
// prints nothing.
#pragma once

#include "orderdesk/helpers/prints/po_print.h"

namespace orderdesk {

class OrderWorkbench;

// Puts the vendor table on the order's vendor, for the prints' "To:" box; a vendor the table
// does not hold leaves it where it stood.
void PositionVendorsOnOrder(OrderWorkbench& workbench);

// The print POFORMAT and the edition choose; outstanding: "Print Outstanding". False when the
// print ended on an error.
bool PrintOrderByFormat(OrderWorkbench& workbench, const OrderPrintContext& context, bool outstanding);

// The fashion print of POFORMAT 1 (TPOFashionForm), for both commands.
bool PrintFashionPurchaseOrder(OrderWorkbench& workbench, const OrderPrintContext& context, bool outstanding);

} // namespace orderdesk
