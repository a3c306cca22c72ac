// The wide receipt of a purchase order (TPurchaseOrderWideReceipt), printed by "Print Receipt"
// when the narrow receipt is off: the standard purchase order's design on a portrait Letter
// page in receipt form, with the title "PO Receipt", an ordered ("Ord'd") and a received
// ("Rec'd") column, the mark "***" on every line received short, the style-matrix rows with
// both quantities, and the net cost of what was received as the only total.
#pragma once

#include "orderdesk/helpers/prints/po_print.h"

namespace orderdesk {

class WorkbenchHost;

class TPurchaseOrderWideReceipt : public TPurchaseOrderForm {
public:
    // Builds the receipt's layout and runs FormCreate.
    TPurchaseOrderWideReceipt(WorkbenchHost& host, const OrderPrintContext& context);

    // The program's current printer, the fixed texts, the workbench's caption hook.
    void FormCreate();
    // The receipt captions: no signature, "UOM", "Ord'd" and "Rec'd" titles, no "Ship To:"
    // box, the title band cut below the exemption rows. Prepare applies them.
    void ApplyReceiptCaptions();

    void QuickRep2BeforePrint(bool& print) override;
    void QRBand2BeforePrint(bool& print) override;
    void QRBand3BeforePrint(bool& print) override;
    void SetTermsCaption() override {} // the designed "TERMS"
    bool LoadLogo() override { return false; }

    // The fixed texts.
    std::string TitleText = "PO Receipt";
    std::string OrderedText = "Ord'd";
    std::string ReceivedText = "Rec'd";
    std::string NetCostText = "Net Cost";

    platform::report::Label* QrLabelStars;      // the mark column, after the frame
    platform::report::Label* QRLabelRowOrdered; // a style-matrix row's ordered quantity

    // The title band's designed end: 15 units below the second exemption row.
    static constexpr double TitleEnd = 293;

protected:
    void prepare_bands() override;
    void generation_notes() override;
};

// The workbench's calling protocol: creates the form, runs Prepare (until the preview closes)
// and frees it. False when the print ended on an error.
bool PrintWideOrderReceipt(WorkbenchHost& host, const OrderPrintContext& context);

} // namespace orderdesk
