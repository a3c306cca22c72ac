// The wide order receipt (see wide_receipt_print.h).
#include "orderdesk/helpers/prints/wide_receipt_print.h"

#include <algorithm>
#include <optional>

#include "orderdesk/helpers/data/order_fields.h"
#include "orderdesk/helpers/data/workbench_host.h"
#include "orderdesk/helpers/prints/fashion_po_print.h"
#include "orderdesk/helpers/prints/print_layout_edits.h"
#include "platform/data/dataset.h"
#include "shared/tables/rounding.h"

namespace orderdesk {

namespace pr = platform::report;

namespace {

// The x positions of the vertical column rules, used alike for the column titles, the line band
// and both matrix bands. Text columns are placed between them: the received quantity runs from 465
// to 515, between the rules at 463 and 516. Moving a rule means moving the labels in every one of
// these bands.
constexpr double kReceiptRules[] = {110, 361, 405, 463, 516, 573};
constexpr double kReceiptFrameRight = 659;

// Four component columns of 41 stand edge to edge from 196 to 360, just inside the rule at 361.
// The quantity shares left and width with the line band's QRLabelQty, so a variant's received
// quantity stands under that of its style line.
MatrixRowLayout receipt_matrix_layout() {
    MatrixRowLayout layout;
    layout.code_left = 114;
    layout.code_width = 80;
    layout.component_left = {196, 237, 278, 319, 365};
    layout.component_width = 41;
    layout.empty_left = 0;
    layout.empty_width = 0;
    layout.quantity_left = 465;
    layout.quantity_width = 50;
    return layout;
}

// Accepts null, so the result of find_item can be passed directly. The height stays as it was.
void receipt_place(pr::ReportItem* item, double left, double top, double width) {
    if (!item) return;
    item->left = left;
    item->top = top;
    item->width = width;
}

// A band framed 659 wide with the column rules.
void receipt_frame(pr::Band& band, double height) {
    // The band's own side borders are replaced by drawn lines at 0 and 659, which leaves room to
    // the right of the frame for the mark at 666.
    band.frame.left = band.frame.right = false;
    for (double x : {0.0, kReceiptFrameRight}) {
        pr::Shape& border = band.add<pr::Shape>("QRShapeReceiptBorder");
        border.kind = pr::ShapeKind::VerticalLine;
        border.left = x;
        border.top = 0;
        border.height = height;
    }
}

} // namespace

// Reworks the layout the base form has built: items are moved, restyled or disabled, and only the
// mark, the ordered column of the matrix rows and the frame lines are added. Other handlers still
// reach the base form's labels, so unwanted ones are disabled and not removed.
TPurchaseOrderWideReceipt::TPurchaseOrderWideReceipt(WorkbenchHost& host, const OrderPrintContext& context)
    : TPurchaseOrderForm(host, context, receipt_matrix_layout()) {
    use_order_vendor_address_ = false; // the "To:" block always comes from the vendor table
    block_rule_end_ = 243;

    // Title band: the company's lines, the title, the currency box; no logo, no "COPY".
    const double company_tops[] = {42, 57, 72, 87};
    for (int i = 0; i < 4; ++i)
        QRLabelCompanyAddr[i]->top = company_tops[i];
    QRImageLogo->enabled = false;
    QRLabelCopy->enabled = false;
    for (pr::Label* box : {QRLabelTitle, QRLabelCurrency}) {
        box->font.family = "Times New Roman";
        box->font.size = 24;
        box->height = 37;
    }
    receipt_place(QRLabelTitle, 403, 3, 317);
    QRLabelTitle->height = 40; // room for the descenders of "PO Receipt"
    receipt_place(QRLabelCurrency, 488, 43, 113);
    // Only the horizontal positions change here: captions run from 416 to 546 and values start at
    // 553. Each row keeps its top, except the two exemption rows set below.
    for (BlockRow* row : {&PONumberRow, &PODateRow, &RequisitionRow, &ShipByRow, &ShipViaRow, &FOBRow,
                          &TermsRow, &Exempt1Row, &Exempt2Row, &CancelRow}) {
        row->caption->left = 416;
        row->caption->width = 130;
        row->value->left = 553;
        row->value->width = 130;
    }
    Exempt1Row.caption->top = Exempt1Row.value->top = 244;
    Exempt2Row.caption->top = Exempt2Row.value->top = 261;
    for (pr::Label* line : QRLabelTermsLines)
        line->enabled = false;
    QRShapeBlockRule->height = 113;

    // Column header: bold, 9 points.
    if (auto* box = ColumnHeaderBand->find_item("QRShapeColumns")) {
        box->top = 4;
        box->width = 660;
        box->height = 20;
    }
    replace_rules(*ColumnHeaderBand, "QRShapeColumnRule", kReceiptRules, 4, 20);
    receipt_place(QRLabelProductCode, 6, 6, 100);
    receipt_place(ColumnHeaderBand->find_item("QRLabelDescription"), 113, 6, 245);
    receipt_place(QRLabelComments, 365, 6, 35);
    receipt_place(ColumnHeaderBand->find_item("QRLabelUOMTitle"), 408, 6, 50);
    receipt_place(ColumnHeaderBand->find_item("QRLabelQtyTitle"), 462, 6, 50);
    receipt_place(ColumnHeaderBand->find_item("QRLabelCostTitle"), 520, 6, 50);
    receipt_place(ColumnHeaderBand->find_item("QRLabelAmountTitle"), 576, 6, 77);
    // Covers every label of the band, including those not placed by name above; the cast passes
    // over the rules and the box.
    for (const auto& item : ColumnHeaderBand->items())
        if (auto* text = dynamic_cast<pr::Label*>(item.get())) {
            text->font.size = 9;
            text->font.bold = true;
            text->height = 15;
        }

    // One line: the frame 659 wide, the mark after it.
    receipt_frame(*QRBand2, 17);
    replace_rules(*QRBand2, "QRShapeLineRule", kReceiptRules, 0, 17);
    receipt_place(QRLabelCode, 8, 1, 97);
    QRLabelCode->font.size = 10;
    receipt_place(QRLabelDesc, 114, 1, 245);
    receipt_place(QRLabelLineComments, 365, 1, 35);
    QRLabelLineComments->font.size = 10;
    receipt_place(QRLabelUOM, 408, 1, 50);
    receipt_place(QRLabelQty, 465, 1, 50);
    receipt_place(QRLabelCost, 521, 1, 50);
    receipt_place(QRLabelAmount, 576, 1, 77);
    QrLabelStars = &add_label(*QRBand2, "QrLabelStars", 666, 1, 30);

    // The style-matrix rows, both quantities under their titles.
    for (pr::Band* band : {MatrixRows.QRSubDetail1Header, MatrixRows.QRSubDetail1}) {
        receipt_frame(*band, band->height);
        replace_rules(*band, "QRShapeMatrixRule", kReceiptRules, 0, band->height);
    }
    MatrixRows.RowEmpty->enabled = false;
    // Has the same left and width as QRLabelUOM, which carries the ordered quantity on this
    // receipt, so both stand in one column.
    QRLabelRowOrdered = &add_label(*MatrixRows.QRSubDetail1, "QRLabelRowOrdered", 408, 0, 50, {}, 8, false,
                                   pr::HAlign::Right);
    QRLabelRowOrdered->height = MatrixRows.QRSubDetail1->height;
    MatrixRows.RowOrdered = QRLabelRowOrdered;
    // Makes the rows show ordered and received side by side whatever the order's status, and print
    // even when both are zero.
    MatrixRows.ReceiptQuantities = true;

    // Summary: the rule 660 wide, no notes, a one-row totals box.
    if (auto* rule = QRBand3->find_item("QRShapeSummaryRule")) rule->width = 660;
    QRMemoNotes->enabled = false;
    // The box spans 574 to 660, ending level with the summary rule, and the caption ends at 573,
    // just outside it.
    receipt_place(QRShapeTotals, 574, 1, 86);
    receipt_place(TotalValues[0], 577, 3, 77);
    receipt_place(TotalCaptions[0], 445, 3, 128);

    // Runs last, so that the caption hook receives the report with the labels added above already
    // in it.
    FormCreate();
}

void TPurchaseOrderWideReceipt::FormCreate() {
    // No printer of its own: the report prints on the program's current printer.
    QuickRep2.printer = pr::PrinterChoice{};
    // These texts are only stored here. ApplyReceiptCaptions and QRBand3BeforePrint put them into
    // the labels later.
    TitleText = "PO Receipt";
    OrderedText = "Ord'd";
    ReceivedText = "Rec'd";
    NetCostText = "Net Cost";
    host_.TranslatePrintCaptions(QuickRep2, "TPurchaseOrderWideReceipt");
}

void TPurchaseOrderWideReceipt::ApplyReceiptCaptions() {
    for (const char* name : {"QRShapeSignature", "QRLabelAuthorizedBy", "QRLabelDate"})
        disable_item(*QRBand3, name);
    QRLabelTitle->caption = TitleText;
    pr::ReportItem* uom_title = ColumnHeaderBand->find_item("QRLabelUOMTitle");
    if (auto* uom = dynamic_cast<pr::Label*>(uom_title)) {
        // The columns shift by one: the comments column takes over the unit, the unit column shows
        // the ordered quantity and the quantity column the received one. The unit title has to be
        // copied before it is overwritten, or both columns would be titled "Ord'd".
        // QRBand2BeforePrint fills the lines in the same arrangement.
        QRLabelComments->caption = uom->caption;
        uom->caption = OrderedText;
        uom->alignment = pr::HAlign::Right;
    }
    QRLabelUOM->alignment = pr::HAlign::Right;
    if (auto* quantity = dynamic_cast<pr::Label*>(ColumnHeaderBand->find_item("QRLabelQtyTitle")))
        quantity->caption = ReceivedText;
    for (const char* name : {"QRShapeShipTo", "QRLabelShipTo"})
        disable_item(*TitleBand, name);
    QRLabelStore->enabled = QRLabelShipName->enabled = false;
    for (pr::Label* line : QRLabelShipAddr)
        line->enabled = false;
    // With the ship-to block disabled, the band is cut back to TitleEnd.
    TitleBand->height = TitleEnd;
}

void TPurchaseOrderWideReceipt::prepare_bands() {
    // The base step comes first, so the receipt's captions, disabled items and band height have
    // the last word.
    TPurchaseOrderForm::prepare_bands();
    ApplyReceiptCaptions();
}

void TPurchaseOrderWideReceipt::generation_notes() {
    QRMemoNotes->lines.clear();
}

void TPurchaseOrderWideReceipt::QuickRep2BeforePrint(bool& print) {
    TPurchaseOrderForm::QuickRep2BeforePrint(print);
    // Applied after the base handler, so that nothing it puts into these labels or the band height
    // stays on the receipt.
    QRLabelCopy->enabled = false;
    for (pr::Label* line : QRLabelTermsLines)
        line->caption.clear();
    // A cancellation date under the second exemption row stays inside the band.
    TitleBand->height = TitleEnd;
    if (CancelRow.caption->enabled)
        TitleBand->height = std::max(TitleEnd, CancelRow.caption->top + CancelRow.caption->height + 2);
}

void TPurchaseOrderWideReceipt::QRBand2BeforePrint(bool& print) {
    TPWDet_Tablefields& line = host_.WorkingLines();
    const double ordered = line.ORDERED().AsFloat(), received = line.RECEIVED().AsFloat();
    // Compares the unrounded values, so 9.999 received of 10 is marked although it prints as 10
    // after rounding to cents. Equal or over-received lines get no mark.
    QrLabelStars->caption = received < ordered ? "***" : "";
    if (line.LINETYPE_().AsInteger() >= 91) { // the workbench's exception rows
        print = false;
        // Every path that does not print the line also clears its matrix rows, so no variants
        // appear under a line that is left out.
        MatrixRows.NoRows();
        return;
    }
    const double q = bo::RoundToCents(received);
    fill_line_texts();
    QRLabelLineComments->caption = line.CASE_DESC().DisplayText();
    QRLabelUOM->caption = quantity_text(bo::RoundToCents(ordered));
    QRLabelQty->caption = quantity_text(q);

    // The amounts are worked out on the received quantity, not the ordered one.
    const FashionLineMoney money = FashionLineAmounts(host_, q);
    QRLabelCost->caption = amount_text(money.unit);
    QRLabelAmount->caption = amount_text(money.cost);
    // Added before the print decision below, and once per call, so running this handler twice for
    // one line would count it twice.
    NetCostTotal += money.net;

    // On an order of status 1, a line with nothing received is dropped; 0.004 received rounds to 0
    // and is dropped as well. With any other status it prints with a zero.
    print = !(host_.OrderHeader().STATUS().AsInteger() == 1 && q == 0);
    if (print)
        MatrixRows.PrepareLine();
    else
        MatrixRows.NoRows();
}

void TPurchaseOrderWideReceipt::QRBand3BeforePrint(bool& print) {
    print = true;
    // Switches off every totals row and separator first, then turns on just the first row, so the
    // box holds the net cost alone.
    for (int i = 0; i < TotalRows; ++i)
        TotalCaptions[i]->enabled = TotalValues[i]->enabled = false;
    for (pr::Shape* separator : TotalSeparators)
        separator->enabled = false;
    QRLabelCurrencyFirst->enabled = QRLabelCurrencyLast->enabled = false;
    TotalCaptions[0]->caption = NetCostText;
    TotalValues[0]->caption = amount_text(NetCostTotal);
    TotalCaptions[0]->enabled = TotalValues[0]->enabled = true;
    QRShapeTotals->enabled = true;
    // The height follows the single row: with the value at 3 and the box at 1 it is 3 + 17 - 1 + 1
    // = 20.
    QRShapeTotals->height = TotalValues[0]->top + 17 - QRShapeTotals->top + 1;
}

bool PrintWideOrderReceipt(WorkbenchHost& host, const OrderPrintContext& context) {
    // The form lives only for this call: it is freed on return, also when Prepare throws, and
    // Prepare's result is passed on unchanged.
    auto form = std::make_unique<TPurchaseOrderWideReceipt>(host, context);
    return form->Prepare();
}

} // namespace orderdesk
