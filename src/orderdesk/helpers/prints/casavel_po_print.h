// The purchase order print of the Casavel edition (TFormCasavelPurchaseOrderPrint): the
// standard print's design with a vendor-code column, the vendor's own description of each
// item, a bill-to box in head-office mode, the edition's logo in place of the company name, the
// order's notes from one of two memo fields, and every cost, amount and total left blank once
// the order has been printed or received.
#pragma once

#include <string>
#include <vector>

#include "orderdesk/helpers/prints/po_print.h"

namespace orderdesk {

class TFormCasavelPurchaseOrderPrint : public TPurchaseOrderForm {
public:
    TFormCasavelPurchaseOrderPrint(WorkbenchHost& host, const OrderPrintContext& context);

    void FormCreate();
    // The seven column and block captions from the workbench's language record, each only for
    // a text of 1 to 255 characters.
    void ApplyColumnCaptions();
    // "logo.bmp" of the images folder: whether it was loaded.
    bool LoadLogo() override;
    // Head-office mode: the company name and its four address lines; otherwise the box hidden.
    void FillBillTo();
    // Head-office mode: memo00; otherwise memo01 for a printed order (state 2); else empty.
    void FillNotes() override;
    // The item's venddesc1 when the item is found and the text is not empty, else DESC.
    std::string VendorDescription();
    // The labels the cost hiding switches off, collected anew.
    void CollectCostLabels();
    // Switches off every label of the list.
    void HideCosts();

    void QuickRep2BeforePrint(bool& print) override;
    void QRBand3BeforePrint(bool& print) override;
    void SetTermsCaption() override {} // the designed "TERMS"

    std::vector<platform::report::Label*> CostLabels;

    platform::report::Shape* QRShapeBillTo;
    platform::report::Label* QRLabelBillToCaption;
    std::array<platform::report::Label*, 5> QRLabelBillTo{};
    platform::report::Label* QRLabelVendorCodeTitle;
    platform::report::Memo* QRMemoCode; // the three text cells, wrapping words
    platform::report::Memo* QRMemoVendorCode;
    platform::report::Memo* QRMemoDesc;

protected:
    void fill_line_texts() override;
    void prepare_bands() override;
    void generation_notes() override {} // the notes come from FillNotes

private:
    bool costs_hidden() { return host_.POStatusKind() == 2 || host_.POStatusKind() == 4; }
    void show_costs();
};

} // namespace orderdesk
