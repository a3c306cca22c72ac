// The alternate purchase order layouts (see alternate_po_print.h).
#include "orderdesk/helpers/prints/alternate_po_print.h"

#include <exception>
#include <initializer_list>

#include "backoffice/language/language_code.h"
#include "backoffice/language/porder_lang.h"
#include "backoffice/reporting/reporting_context.h"
#include "orderdesk/helpers/data/order_fields.h"
#include "orderdesk/helpers/data/workbench_host.h"
#include "orderdesk/helpers/prints/print_layout_edits.h"
#include "platform/report/printer.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/group_fields.h"
#include "shared/tables/orvanta_utils.h"

namespace orderdesk {

namespace pr = platform::report;

namespace {

constexpr double kRowStep = 16; // one row of the right-hand block

// A function, because the base class takes its MatrixRowLayout in the constructor's initializer
// list, where no statement could clear show_code first. The second layout passes a default
// MatrixRowLayout instead.
MatrixRowLayout first_matrix_layout() {
    MatrixRowLayout layout;
    layout.show_code = false;
    return layout;
}

// What both alternate layouts change of the standard design.
void alternate_common(TPurchaseOrderForm& form, double title_left, double title_top,
                      std::initializer_list<double> company_tops) {
    form.QRLabelTitle->left = title_left;
    form.QRLabelTitle->top = title_top;
    form.QRLabelTitle->width = 720 - title_left;
    for (pr::Label* box : {form.QRLabelTitle, form.QRLabelCurrency, form.QRLabelCopy}) {
        box->font.size = 24;
        box->height = 37;
    }
    // company_tops is read through a bare pointer: its first value goes to the company name, the
    // next ones to the address lines in order. The list must hold one value more than there are
    // address lines, or the loop reads past its end; both callers pass five.
    const double* top = company_tops.begin();
    form.QRLabelCompany->top = *top++;
    for (pr::Label* line : form.QRLabelCompanyAddr)
        line->top = *top++;
    form.QRImageLogo->enabled = false;
    for (pr::Label* line : form.QRLabelTermsLines)
        line->enabled = false;
    form.QRMemoNotes->enabled = false;

    // The right-hand block: captions in 416..546, the rule ending at the terms row, the
    // exemption rows right under it.
    for (TPurchaseOrderForm::BlockRow* row :
         {&form.PONumberRow, &form.PODateRow, &form.RequisitionRow, &form.ShipByRow, &form.ShipViaRow,
          &form.FOBRow, &form.TermsRow, &form.Exempt1Row, &form.Exempt2Row, &form.CancelRow}) {
        row->caption->left = 416;
        row->caption->width = 130;
    }
    form.Exempt1Row.caption->top = form.Exempt1Row.value->top = 244;
    form.Exempt2Row.caption->top = form.Exempt2Row.value->top = 261;
    form.QRShapeBlockRule->height = 113;

    // The totals box.
    for (int i = 0; i < TPurchaseOrderForm::TotalRows; ++i) {
        form.TotalCaptions[i]->left = 504;
        form.TotalCaptions[i]->width = 128;
        form.TotalValues[i]->left = 636;
    }
    for (pr::Label* code : {form.QRLabelCurrencyFirst, form.QRLabelCurrencyLast}) {
        code->left = 432;
        code->width = 113;
        code->alignment = pr::HAlign::Right;
    }
    // No comments or unit-of-measure column.
    for (const char* name : {"QRLabelComments", "QRLabelUOMTitle"})
        disable_item(*form.ColumnHeaderBand, name);
    form.QRLabelLineComments->enabled = false;
    form.QRLabelUOM->enabled = false;
}

} // namespace

// ---- the first alternate layout ----

TFormAlternatePrint::TFormAlternatePrint(WorkbenchHost& host, const OrderPrintContext& context)
    : TPurchaseOrderForm(host, context, first_matrix_layout()) {
    // The base constructor has already built the bands and labels that are adjusted from here on.
    // block_rule_end_ at 243 sits one unit above the first exemption row, which alternate_common
    // puts at 244; HideRequisitioner takes 16 off both and so keeps that gap.
    use_order_vendor_address_ = false;
    block_rule_end_ = 243;
    alternate_common(*this, 404, 4, {16, 41, 56, 71, 86});

    // The "To:" box, taller, with the vendor's fax line.
    if (auto* box = TitleBand->find_item("QRShapeTo")) {
        box->top = 135;
        box->height = 100;
    }
    if (auto* to = TitleBand->find_item("QRLabelTo")) to->top = 140;
    QRLabelVendCode->top = 140;
    QRLabelVendName->top = 140;
    for (int i = 0; i < 4; ++i)
        QRLabelVendAddr[i]->top = 155 + 15 * i;
    // Continues the address lines' 15-unit step: they sit at 155, 170, 185 and 200, this line at
    // 215, and the box now reaches down to 135 + 100 = 235. The caption starts empty because
    // QuickRep2BeforePrint fills it.
    QRLabelVendFax = &add_label(*TitleBand, "QRLabelVendFax", 78, 215, 299, {}, 9);

    // Columns: quantity, code, description, cost, amount.
    const double rules[] = {67, 192, 571, 634};
    // The same four positions go to the column header, the order lines and both matrix bands, so
    // the rules meet in straight columns down the page. Text has to stay between them: quantity
    // runs from 12 to 62, code from 86 to 183 and description from 199 to 532, against rules at
    // 67, 192 and 571.
    replace_rules(*ColumnHeaderBand, "QRShapeColumnRule", rules, 3, 20);
    replace_rules(*QRBand2, "QRShapeLineRule", rules, 0, 17);
    replace_rules(*MatrixRows.QRSubDetail1Header, "QRShapeMatrixRule", rules, 0, 14);
    replace_rules(*MatrixRows.QRSubDetail1, "QRShapeMatrixRule", rules, 0, 14);
    if (auto* qty = ColumnHeaderBand->find_item("QRLabelQtyTitle")) {
        qty->left = 12;
        qty->width = 50;
    }
    QRLabelProductCode->left = 86;
    QRLabelProductCode->width = 97;
    if (auto* desc = ColumnHeaderBand->find_item("QRLabelDescription")) {
        desc->left = 199;
        desc->width = 333;
    }
    QRLabelQty->left = 12;
    QRLabelQty->width = 50;
    QRLabelCode->left = 86;
    QRLabelCode->width = 97;
    QRLabelDesc->left = 199;
    QRLabelDesc->width = 333;
    QRLabelDesc->height = 18;
    FormCreate();
}

void TFormAlternatePrint::FormCreate() {
    // No printer of its own: the report prints on the program's current printer.
    QuickRep2.printer = pr::PrinterChoice{};
}

// Works once per form: without the flag a second call would lift the rows by another 16. The
// number and date rows are left where they are. The first exemption row goes from 244 to 228 and
// block_rule_end_ from 243 to 227.
void TFormAlternatePrint::HideRequisitioner() {
    if (requisitioner_hidden_) return;
    requisitioner_hidden_ = true;
    RequisitionRow.caption->enabled = RequisitionRow.value->enabled = false;
    for (BlockRow* row :
         {&ShipByRow, &ShipViaRow, &FOBRow, &TermsRow, &Exempt1Row, &Exempt2Row, &CancelRow}) {
        row->caption->top -= kRowStep;
        row->value->top -= kRowStep;
    }
    block_rule_end_ -= kRowStep;
}

void TFormAlternatePrint::prepare_bands() {
    // The ship-by row always prints.
    ShipByRow.caption->enabled = ShipByRow.value->enabled = true;
    // PrintRequisitionBy starts false, so the row is hidden unless the caller sets the flag before
    // the run. Setting it after a run that hid the row does not bring the row back.
    if (!PrintRequisitionBy) HideRequisitioner();
}

void TFormAlternatePrint::generation_notes() {
    QRMemoNotes->lines.clear();
}

// The base handler runs first, so the captions set here are the ones left standing. The code
// column's heading follows the same grid flag that fill_line_texts reads, which keeps heading and
// codes in step.
void TFormAlternatePrint::QuickRep2BeforePrint(bool& print) {
    TPurchaseOrderForm::QuickRep2BeforePrint(print);
    QRLabelProductCode->caption = host_.GridShowsVendCode() ? "Vendor Code" : "Product Code";
    QRLabelVendFax->enabled = PrintFaxNumber;
    QRLabelVendFax->caption.clear();
    if (PrintFaxNumber) {
        const std::string code = host_.OrderHeader().VENDOR().AsString();
        bo::TVendor_Tablefields& vendors = host_.Vendors();
        // No look-up is made here: the fax number comes from the record the vendor table stands
        // on, and just when that record's code equals the order's. Otherwise the label stays empty
        // rather than showing another vendor's number.
        if (!code.empty() && vendors.CODE().AsString() == code)
            QRLabelVendFax->caption = "Fax: " + vendors.FAX().AsString();
    }
}

void TFormAlternatePrint::fill_line_texts() {
    TPWDet_Tablefields& line = host_.WorkingLines();
    QRLabelCode->caption = host_.GridShowsVendCode() ? line.VEND_CODE().AsString() : line.CODE().AsString();
    QRLabelDesc->caption = line.VEND_CODE().IsNull()
                               ? line.DESC().AsString()
                               : line.DESC().AsString() + " " + line.COMMENTS().AsString();
}

TPurchaseOrderForm::LineMoney TFormAlternatePrint::line_money(double q) {
    TPWDet_Tablefields& line = host_.WorkingLines();
    const double line_cost = host_.LineOrderCost();
    LineMoney money;
    money.amount = q * line_cost;
    // In cases, BOTTLE_DEP is multiplied by O_UNITS as well: q = 2, O_UNITS = 12 and a deposit of
    // 0.10 give 2.40, while the same q outside cases gives 0.20.
    money.deposit = line.O_CASES().AsBoolean() ? line.O_UNITS().AsFloat() * line.BOTTLE_DEP().AsFloat() * q
                                               : line.BOTTLE_DEP().AsFloat() * q;
    money.cost = host_.OrderAltCurrency() ? line.ALT_COST().AsFloat() : line_cost;
    return money;
}

// Without the direct-print command the base class's output runs unchanged. Otherwise the report
// goes straight to the context's printer, or to print() without an argument when that pointer is
// null. A ReportError becomes a message and a false result; other exceptions pass through to the
// caller.
bool TFormAlternatePrint::run_output() {
    if (!host_.DirectPrint()) return TPurchaseOrderForm::run_output();
    pr::TPrinter* printers = context_.reporting.printer;
    try {
        if (printers)
            QuickRep2.print(*printers);
        else
            QuickRep2.print();
    } catch (const pr::ReportError& e) {
        std::string name = printers ? printers->PrinterName() : std::string();
        if (name.empty()) name = "the default printer";
        context_.ui.error("Purchase Order",
                          "The purchase order could not be printed on " + name + ": " + e.what());
        return false;
    }
    return true;
}

// ---- the second alternate layout ----

TFormAlternatePrint_2::TFormAlternatePrint_2(WorkbenchHost& host, const OrderPrintContext& context)
    : TPurchaseOrderForm(host, context, MatrixRowLayout{}) {
    use_order_vendor_address_ = false;
    block_rule_end_ = 243;
    alternate_common(*this, 403, 3, {17, 42, 57, 72, 87});

    // Columns: vendor code, description, quantity, cost, amount.
    const double rules[] = {265, 519, 571, 634};
    replace_rules(*ColumnHeaderBand, "QRShapeColumnRule", rules, 3, 20);
    replace_rules(*QRBand2, "QRShapeLineRule", rules, 0, 17);
    const double matrix_rules[] = {110, 362, 466, 519, 571, 634};
    // The matrix rows have their own columns on the left, but the last three rules, 519, 571 and
    // 634, equal those of the order lines above, so the quantity, cost and amount columns run on
    // unbroken. Move one of these in one array and the other has to follow.
    replace_rules(*MatrixRows.QRSubDetail1Header, "QRShapeMatrixRule", matrix_rules, 0, 14);
    replace_rules(*MatrixRows.QRSubDetail1, "QRShapeMatrixRule", matrix_rules, 0, 14);
    QRLabelProductCode->left = 5;
    QRLabelProductCode->width = 255;
    QRLabelProductCode->caption = "Vendor Code";
    if (auto* desc = ColumnHeaderBand->find_item("QRLabelDescription")) {
        desc->left = 270;
        desc->width = 245;
    }
    QRLabelCode->left = 5;
    QRLabelCode->width = 255;
    QRLabelCode->font.size = 10;
    QRLabelDesc->left = 270;
    QRLabelDesc->width = 245;
    // Comes last because FormCreate passes the present captions to SetCaption, which keeps them
    // for an empty language text; the heading "Vendor Code" therefore has to be in place already.
    FormCreate();
}

void TFormAlternatePrint_2::FormCreate() {
    shared::SetupContext& setup = context_.setup;
    LangTexts = std::make_unique<bo::TI_L_PORDERlangtype>(
        setup, setup.DataDir, bo::lang_file_name(bo::PorderFileBase, setup.Lang_Ext));
    // An empty text keeps the built-in caption.
    ShipByRow.caption->caption =
        bo::TOrvantaUtils::SetCaption(ShipByRow.caption->caption, LangTexts->ShipByText());
    QRLabelProductCode->caption =
        bo::TOrvantaUtils::SetCaption(QRLabelProductCode->caption, LangTexts->VendorCodeText());
    QuickRep2.printer = pr::PrinterChoice{};
}

void TFormAlternatePrint_2::prepare_bands() {
    ShipByRow.caption->enabled = ShipByRow.value->enabled = true;
}

void TFormAlternatePrint_2::generation_notes() {
    QRMemoNotes->lines.clear();
}

void TFormAlternatePrint_2::fill_line_texts() {
    TPWDet_Tablefields& line = host_.WorkingLines();
    QRLabelCode->caption = line.VEND_CODE().AsString();
    QRLabelDesc->caption = line.DESC().AsString();
}

} // namespace orderdesk
