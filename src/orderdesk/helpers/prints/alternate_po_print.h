// The two alternate layouts of the printed purchase order, chosen by the POFORMAT setting (2:
// TFormAlternatePrint, 3: TFormAlternatePrint_2). Both are the standard print's design (its
// bands, header, "To:" and "Ship To:" boxes, right-hand block, line quantities, net cost and
// totals box, and the style-matrix rows) with the differences stated here; neither prints a
// logo, the further terms lines or the notes, and neither hides costs.
#pragma once

#include "orderdesk/helpers/prints/po_print.h"

namespace orderdesk {

// The first alternate layout: quantity first, the code column by the workbench's grid, the
// vendor's fax line, the requisition row on demand; under the workbench's direct-print command
// it prints at once on the program's current printer.
class TFormAlternatePrint : public TPurchaseOrderForm {
public:
    TFormAlternatePrint(WorkbenchHost& host, const OrderPrintContext& context);

    void FormCreate();
    // Hides the "REQUISITIONED BY" row and moves every row below it up by one row.
    void HideRequisitioner();

    void QuickRep2BeforePrint(bool& print) override;
    void SetTermsCaption() override {} // the designed "TERMS"
    bool LoadLogo() override { return false; }

    bool PrintRequisitionBy = false;
    bool PrintFaxNumber = false;

    platform::report::Label* QRLabelVendFax;

protected:
    LineMoney line_money(double q) override;
    void fill_line_texts() override;
    void prepare_bands() override;
    bool run_output() override;
    void generation_notes() override;

private:
    bool requisitioner_hidden_ = false;
};

// The second alternate layout: the vendor code first, its own language texts.
class TFormAlternatePrint_2 : public TPurchaseOrderForm {
public:
    TFormAlternatePrint_2(WorkbenchHost& host, const OrderPrintContext& context);

    void FormCreate();
    bool LoadLogo() override { return false; }

protected:
    void fill_line_texts() override;
    void prepare_bands() override;
    void generation_notes() override;
};

} // namespace orderdesk
