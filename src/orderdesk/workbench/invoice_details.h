// The vendor invoice details of an order: the texts of the dialog's boxes (with the proposal
// from the order screen's figures), the header fields set from them on OK, and the invoice
// register row pointing at the order.
#pragma once

#include <string>

#include "orderdesk/helpers/data/workbench_host.h"

namespace platform::data {
class DataSet;
class Table;
} // namespace platform::data

namespace orderdesk {

// The dialog's boxes, top to bottom.
struct InvoiceBoxes {
    bool has_date = false; // the order table has INVDATE
    std::string date, invoice, subtotal, tax1, tax2, discount, freight, total;
};

// The boxes as the dialog opens on the order: the header's values (the invoice date, or
// `today` when empty), replaced but for the date by the order screen's figures (and the
// order number as the invoice number) when any of the amounts reads as 0.
InvoiceBoxes InitialInvoiceBoxes(platform::data::DataSet& orders, const TotalsPanel& panel,
                                 const std::string& today);

// OK: the header (put in edit) takes the date when it parses, the invoice number, and each
// amount whose box reads as a number other than 0; FREIGHT runs its change rules before
// ORDER_TTL is taken. The discount box is not stored. The header is left in edit.
void ApplyInvoiceBoxes(platform::data::DataSet& orders, const InvoiceBoxes& boxes);

// The invoice register row of the number points at the order (TYPE 0). A number recorded for
// another order is re-pointed only when the user agrees. Errors while filling the row are
// ignored; an empty number or a closed register does nothing.
void RecordInvoice(platform::data::Table& invoices, const std::string& invoice, const std::string& ponum);

} // namespace orderdesk
