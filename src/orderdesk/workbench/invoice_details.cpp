/*
 * Carries the vendor invoice of an order from the order row into box texts, back into that row,
 * and on to a separate register table. InitialInvoiceBoxes turns the row into texts, which
 * ApplyInvoiceBoxes parses again after editing, so amounts travel as text with two decimals.
 * ApplyInvoiceBoxes leaves posting the order to its caller, while RecordInvoice posts its own row.
 * The functions share no state beyond the tables and boxes passed in.
 */
#include "orderdesk/workbench/invoice_details.h"

#include <exception>

#include "orderdesk/workbench/working_rows.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/sys_text.h"

namespace orderdesk {

namespace pd = platform::data;
using namespace working_fields;

namespace {
// The test against 0 also catches negative zero, which would otherwise print as -0.00.
std::string two_decimals(double x) {
    return platform::format_bo("%.2f", {x == 0 ? 0.0 : x});
}
// Works on the printed text, so an amount below half a cent counts as zero as well: 0.004 was
// printed as 0.00.
bool reads_zero(const std::string& text) {
    return shared::StrToFloatDef(text, 0) == 0;
}
} // namespace

InvoiceBoxes InitialInvoiceBoxes(pd::DataSet& orders, const TotalsPanel& panel, const std::string& today) {
    InvoiceBoxes b;
    if (const pd::Field* date = orders.FindField("INVDATE")) {
        b.has_date = true;
        // A date that is null and one whose text is only blanks both end up as today, hence the
        // second test below.
        b.date = date->IsNull() ? today : date->Text();
        if (platform::trim(b.date).empty()) b.date = today;
    }
    b.invoice = platform::trim(wr_text(orders, "INVOICE_"));
    b.subtotal = two_decimals(wr_num(orders, "TTL_COST"));
    b.tax1 = two_decimals(wr_num(orders, "TAX01"));
    b.tax2 = two_decimals(wr_num(orders, "TAX02"));
    b.discount = two_decimals(wr_num(orders, "DISCOUNT"));
    b.freight = two_decimals(wr_num(orders, "FREIGHT"));
    b.total = two_decimals(wr_num(orders, "ORDER_TTL"));
    // The screen's figures are proposed until an invoice is entered: once the order has its
    // invoice number, the dialog shows what was entered (an order without tax or discount
    // would otherwise lose its invoice at the closing).
    if (b.invoice.empty() && (reads_zero(b.subtotal) || reads_zero(b.tax1) || reads_zero(b.tax2) ||
                              reads_zero(b.discount) || reads_zero(b.total))) {
        b.invoice = platform::trim(wr_text(orders, "PONUM"));
        b.subtotal = panel.LabelSUBTTLCOST.value;
        b.tax1 = panel.LabelTTLTAX1.value;
        b.tax2 = panel.LabelTTLTAX2.value;
        b.discount = panel.LabelTTLDISC.value;
        b.freight = panel.LabelTTLFGHT.value;
        b.total = panel.LabelTTLOrderC.value;
    }
    return b;
}

void ApplyInvoiceBoxes(pd::DataSet& orders, const InvoiceBoxes& boxes) {
    if (!in_edit(orders)) orders.Edit();
    if (boxes.has_date) {
        // A date text that does not parse leaves the stored INVDATE as it was.
        platform::TDateTime date{};
        if (pd::Field* f = orders.FindField("INVDATE");
            f && pd::text_to_date(platform::trim(boxes.date), date))
            f->SetAsDate(date);
    }
    wr_put_text(orders, "INVOICE_", boxes.invoice);
    // A zero box is skipped rather than written, so with 12.50 stored and 0.00 in the box the
    // order keeps 12.50.
    const auto amount = [&](const char* name, const std::string& text) {
        const double value = shared::StrToFloatDef(text, 0);
        if (value != 0) wr_put_num(orders, name, value);
    };
    amount("TTL_COST", boxes.subtotal);
    amount("TAX01", boxes.tax1);
    amount("TAX02", boxes.tax2);
    amount("FREIGHT", boxes.freight);
    amount("ORDER_TTL", boxes.total);
}

void RecordInvoice(pd::Table& invoices, const std::string& invoice, const std::string& ponum) {
    const std::string number = platform::trim(invoice);
    if (number.empty() || !invoices.Active()) return;
    try {
        // A successful find stands on the row that is then read and edited, so REFNUM below
        // belongs to this invoice number.
        if (invoices.FindKey({pd::FieldValue{number}})) {
            const std::string other = platform::trim(wr_text(invoices, "REFNUM"));
            if (!other.empty() && other != ponum &&
                platform::ui::ui().confirm(
                    "Invoice",
                    "Invoice " + number + " is recorded for order " + other + ". Record it for this order?",
                    platform::ui::Buttons{platform::ui::ModalResult::Yes, platform::ui::ModalResult::No}) !=
                    platform::ui::ModalResult::Yes)
                return;
            invoices.Edit();
        } else {
            invoices.Append();
            wr_put_text(invoices, "INVOICE_", number);
        }
        wr_put_num(invoices, "TYPE", 0);
        wr_put_text(invoices, "REFNUM", ponum);
        invoices.Post();
    } catch (const std::exception&) {
        // Cancel can itself throw, for instance when the row never came into edit. The inner catch
        // keeps that from reaching the caller, for whom the register is only a side record.
        try {
            invoices.Cancel();
        } catch (const std::exception&) {
        }
    }
}

} // namespace orderdesk
