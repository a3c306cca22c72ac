// The narrow receiving receipt of the open order (TReceiptForm): the order's identification in
// the page header, one row per saved line with its ordered and received quantities and a mark
// on every line received short, and the two quantity totals. About three inches wide on Letter
// paper; the preview opens from Prepare and the user prints from it.
#pragma once

#include "orderdesk/helpers/prints/po_print.h"
#include "platform/report/report.h"

namespace orderdesk {

class WorkbenchHost;

class TReceiptForm {
public:
    // Builds the layout and runs FormCreate.
    TReceiptForm(WorkbenchHost& host, const OrderPrintContext& context);
    TReceiptForm(const TReceiptForm&) = delete;
    TReceiptForm& operator=(const TReceiptForm&) = delete;

    // The program's current printer, then the form to the workbench's caption hook.
    void FormCreate();
    // Binds the report to the saved lines, fills the header and runs the preview until it is
    // closed. A database error while the report runs is shown and ends the print: false.
    bool Prepare();
    // The mark column: "***" when the line's RECEIVED is below its ORDERED.
    void QrLabelStarsPrint(std::string& text);

    platform::report::Report QuickRep1{"QuickRep1"};
    platform::report::Band* PageHeaderBand1;
    platform::report::Band* DetailBand1;
    platform::report::Band* SummaryBand1;

    platform::report::Label *QRLabelPONum, *QRLabelDate, *QRLabelSource, *QRLabelEmployee, *QRLabelStatus,
        *QRLabelDelivery;
    platform::report::Label *QRLabelCode, *QRLabelDesc, *QRLabelOrdered, *QRLabelReceived, *QrLabelStars;
    platform::report::Label *QRLabelOrderedTotal, *QRLabelReceivedTotal;

    // The running sums of the lines printed so far.
    double OrderedTotal = 0, ReceivedTotal = 0;

private:
    void build_layout();
    void fill_header();

    WorkbenchHost& host_;
    OrderPrintContext context_;
};

// The workbench's calling protocol: creates the form, runs Prepare, frees the form.
bool PrintNarrowReceipt(WorkbenchHost& host, const OrderPrintContext& context);

} // namespace orderdesk
