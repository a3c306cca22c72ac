// The Casavel edition's purchase order print (see casavel_po_print.h).
#include "orderdesk/helpers/prints/casavel_po_print.h"

#include <exception>

#include "backoffice/language/porder_lang.h"
#include "orderdesk/helpers/data/order_fields.h"
#include "orderdesk/helpers/data/workbench_host.h"
#include "orderdesk/helpers/prints/print_layout_edits.h"
#include "platform/data/dataset.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/orvanta_utils.h"
#include "shared/tables/table_classes.h"

namespace orderdesk {

namespace pr = platform::report;

namespace {

pr::Memo& text_cell(pr::Band& band, const char* name, double left, double width) {
    pr::Memo& cell = band.add<pr::Memo>(name);
    cell.left = left;
    cell.top = 1;
    cell.width = width;
    cell.height = 16; // one line: the cell does not stretch
    cell.font.size = 9;
    return cell;
}

// Wraps with the cell's own width and font, so both have to be set before the first call, as
// text_cell does.
void set_cell(pr::Memo& cell, const std::string& text) {
    cell.lines = wrap_words(text, cell.width, cell.font);
}

} // namespace

TFormCasavelPurchaseOrderPrint::TFormCasavelPurchaseOrderPrint(WorkbenchHost& host,
                                                               const OrderPrintContext& context)
    : TPurchaseOrderForm(host, context, MatrixRowLayout{}) {
    use_order_vendor_address_ = false;
    // Top and end of the block rule agree with the shape's own numbers further down: it starts at
    // 48 and is 113 high, so it ends at 161, just above the first exemption row at 162. The three
    // values change together.
    block_rule_top_ = 48;
    block_rule_end_ = 161;

    // Title band.
    TitleBand->height = 359;
    QRLabelTitle->top = 3;
    const double company_tops[] = {42, 57, 72, 87};
    for (int i = 0; i < 4; ++i)
        QRLabelCompanyAddr[i]->top = company_tops[i];
    QRLabelCurrency->enabled = QRLabelCopy->enabled = false;
    for (pr::Label* line : QRLabelTermsLines)
        line->enabled = false;
    // Paired by position with the list of rows in the loop below, so the two must keep the same
    // order and length: ten tops for ten rows. With captions ending at 444 + 130 = 574, the rule
    // at 576 and the values at 581, the columns do not touch.
    const double row_tops[] = {49, 65, 81, 97, 113, 129, 145, 162, 179, 161};
    int i = 0;
    for (BlockRow* row : {&PONumberRow, &PODateRow, &RequisitionRow, &ShipByRow, &ShipViaRow, &FOBRow,
                          &TermsRow, &Exempt1Row, &Exempt2Row, &CancelRow}) {
        row->caption->left = 444;
        row->caption->width = 130;
        row->value->left = 581;
        row->caption->top = row->value->top = row_tops[i++];
    }
    QRShapeBlockRule->left = 576;
    QRShapeBlockRule->top = 48;
    QRShapeBlockRule->height = 113;

    QRShapeBillTo = &TitleBand->add<pr::Shape>("QRShapeBillTo");
    QRShapeBillTo->kind = pr::ShapeKind::Rectangle;
    QRShapeBillTo->left = 403;
    QRShapeBillTo->top = 241;
    QRShapeBillTo->width = 308;
    QRShapeBillTo->height = 97;
    QRLabelBillToCaption = &add_label(*TitleBand, "QRLabelBillToCaption", 407, 246, 60, "Bill To:", 10, true);
    const char* bill_names[] = {"QRLabelBillTo1", "QRLabelBillTo2", "QRLabelBillTo3", "QRLabelBillTo4",
                                "QRLabelBillTo5"};
    for (int n = 0; n < 5; ++n)
        QRLabelBillTo[n] = &add_label(*TitleBand, bill_names[n], 469, 246 + 15 * n, 230, {}, 9, n == 0);

    // Columns: product code, vendor code, description, quantity, cost, amount.
    const double rules[] = {133, 265, 519, 571, 634};
    replace_rules(*ColumnHeaderBand, "QRShapeColumnRule", rules, 3, 20);
    replace_rules(*QRBand2, "QRShapeLineRule", rules, 0, 17);
    for (const char* name : {"QRLabelComments", "QRLabelUOMTitle"})
        disable_item(*ColumnHeaderBand, name);
    // Lifts the header items designed at 5 to 4, the top given to the vendor-code title added
    // further down. Items at other tops stay where they are.
    for (const auto& item : ColumnHeaderBand->items())
        item->top = item->top == 5 ? 4 : item->top;
    QRLabelProductCode->left = 7;
    QRLabelProductCode->width = 122;
    QRLabelProductCode->caption = "Product Code";
    QRLabelVendorCodeTitle =
        &add_label(*ColumnHeaderBand, "QRLabelVendorCodeTitle", 139, 4, 84, "Vendor Code", 10, true);
    if (auto* desc = ColumnHeaderBand->find_item("QRLabelDescription")) {
        desc->left = 270;
        desc->width = 245;
    }
    // The base class's text labels give way to the three memo cells below, which fill_line_texts
    // fills. The cells have to stay within the column rules: they run from 7 to 129, 139 to 261
    // and 270 to 515, against rules at 133, 265 and 519.
    for (pr::Label* cell : {QRLabelCode, QRLabelDesc, QRLabelLineComments, QRLabelUOM})
        cell->enabled = false;
    QRMemoCode = &text_cell(*QRBand2, "QRMemoCode", 7, 122);
    QRMemoVendorCode = &text_cell(*QRBand2, "QRMemoVendorCode", 139, 122);
    QRMemoDesc = &text_cell(*QRBand2, "QRMemoDesc", 270, 245);

    // Summary: the notes block keeps its size; no signature.
    QRMemoNotes->left = 18;
    QRMemoNotes->top = 24;
    QRMemoNotes->width = 405;
    QRMemoNotes->height = 89;
    QRMemoNotes->font = QuickRep2.font;
    for (int n = 0; n < TotalRows; ++n) {
        TotalCaptions[n]->left = 504;
        TotalCaptions[n]->width = 128;
        TotalValues[n]->left = 636;
    }
    for (pr::Label* code : {QRLabelCurrencyFirst, QRLabelCurrencyLast}) {
        code->left = 432;
        code->width = 113;
        code->alignment = pr::HAlign::Right;
    }
    for (const char* name : {"QRShapeSignature", "QRLabelAuthorizedBy", "QRLabelDate"})
        disable_item(*QRBand3, name);
    // Needs the finished layout: ApplyColumnCaptions writes to QRLabelVendorCodeTitle, a pointer
    // without an initial value in the class, which is set earlier in this constructor.
    FormCreate();
}

void TFormCasavelPurchaseOrderPrint::FormCreate() {
    CostLabels.clear();
    ApplyColumnCaptions();
    PrintOutstanding = false;
    QuickRep2.printer = pr::PrinterChoice{};
    // Created before place_logo because LoadLogo asks Utils for the images folder; without it the
    // folder would be an empty text.
    Utils = std::make_unique<bo::TOrvantaUtils>(context_.setup, context_.clock);
    place_logo();
    // The workbench's caption translation is not applied to this print.
}

void TFormCasavelPurchaseOrderPrint::ApplyColumnCaptions() {
    const bo::TI_L_PORDERlangtype* lang = host_.PorderLanguage();
    if (!lang) return;
    // A missing item arrives as a null pointer, for which dynamic_cast yields null, and an item of
    // another type gives null too, so both are skipped. A text of unfit length leaves the present
    // caption in place.
    auto apply = [](pr::ReportItem* item, const std::string& text) {
        auto* label = dynamic_cast<pr::Label*>(item);
        if (label && bo::TOrvantaUtils::isValidCaptionLength(text)) label->caption = text;
    };
    apply(ShipByRow.caption, lang->ShipByText());
    apply(QRLabelProductCode, lang->ProductCodeText());
    apply(QRLabelVendorCodeTitle, lang->VendorCodeText());
    apply(ColumnHeaderBand->find_item("QRLabelDescription"), lang->DescriptionText());
    apply(ColumnHeaderBand->find_item("QRLabelQtyTitle"), lang->QtyText());
    apply(ColumnHeaderBand->find_item("QRLabelCostTitle"), lang->CostText());
    apply(ColumnHeaderBand->find_item("QRLabelAmountTitle"), lang->AmountText());
}

// Clears the old picture first, so a missing or unreadable file cannot leave an earlier logo
// standing. A failed load counts as no logo, not as an error of the print.
bool TFormCasavelPurchaseOrderPrint::LoadLogo() {
    QRImageLogo->image.reset();
    const std::string folder = Utils ? Utils->GetImagesDir() : std::string();
    const std::string path = platform::fs::join(folder, "logo.bmp");
    if (!platform::fs::file_exists(path)) return false;
    try {
        QRImageLogo->load(path);
        return true;
    } catch (const std::exception&) {
        QRImageLogo->image.reset(); // the frame stays empty
        return false;
    }
}

void TFormCasavelPurchaseOrderPrint::FillBillTo() {
    const shared::SetupContext& setup = context_.setup;
    const bool shown = setup.SysHeadOffice;
    QRShapeBillTo->enabled = QRLabelBillToCaption->enabled = shown;
    const std::array<std::string, 5> lines{setup.SysCompanyName, setup.SysAddress1, setup.SysAddress2,
                                           setup.SysAddress3, setup.SysAddress4};
    for (int n = 0; n < 5; ++n) {
        QRLabelBillTo[n]->enabled = shown;
        QRLabelBillTo[n]->caption = shown ? lines[n] : std::string();
    }
}

void TFormCasavelPurchaseOrderPrint::FillNotes() {
    QRMemoNotes->lines.clear();
    // A column the order table lacks reads empty: the notes stay empty and the print goes on.
    std::string text;
    // Head-office mode is asked first and wins over the order's state: in that mode a printed
    // order still takes memo00, even when that field is empty.
    if (context_.setup.SysHeadOffice)
        text = header_column("memo00");
    else if (host_.POStatusKind() == 2)
        text = header_column("memo01");
    if (!text.empty()) QRMemoNotes->lines = wrap_words(text, QRMemoNotes->width, QRMemoNotes->font);
}

// These cases end at the line's own DESC: an empty code, an unknown item, a table without the
// venddesc1 column, an empty text there, and a look-up that throws.
std::string TFormCasavelPurchaseOrderPrint::VendorDescription() {
    TPWDet_Tablefields& line = host_.WorkingLines();
    const std::string code = line.CODE().AsString();
    try {
        bo::TTablePlu& items = host_.SecondItems();
        if (!code.empty() && items.FindRecordByCode(code))
            if (platform::data::Field* field = items.FindField("venddesc1"))
                if (std::string text = field->AsString(); !text.empty()) return text;
    } catch (const std::exception&) {
        // a look-up that fails counts as one that found nothing
    }
    return line.DESC().AsString();
}

// Rebuilds the list from empty, so repeated runs do not add the same labels twice. The list holds
// plain pointers and owns nothing. The two headings are found by name and left out when the band
// lacks them.
void TFormCasavelPurchaseOrderPrint::CollectCostLabels() {
    CostLabels.clear();
    CostLabels.push_back(QRLabelCost);
    CostLabels.push_back(QRLabelAmount);
    for (const char* name : {"QRLabelCostTitle", "QRLabelAmountTitle"})
        if (auto* title = dynamic_cast<pr::Label*>(ColumnHeaderBand->find_item(name)))
            CostLabels.push_back(title);
    for (int n = 0; n < TotalRows; ++n) {
        CostLabels.push_back(TotalCaptions[n]);
        CostLabels.push_back(TotalValues[n]);
    }
}

void TFormCasavelPurchaseOrderPrint::HideCosts() {
    for (pr::Label* label : CostLabels)
        label->enabled = false;
}

// Undoes HideCosts for the cost and amount labels and their headings, so a run with visible costs
// after one with hidden costs prints them again. The totals are not handled here, since filling
// them for the summary band switches their rows on.
void TFormCasavelPurchaseOrderPrint::show_costs() {
    QRLabelCost->enabled = QRLabelAmount->enabled = true;
    for (const char* name : {"QRLabelCostTitle", "QRLabelAmountTitle"})
        if (auto* title = ColumnHeaderBand->find_item(name)) title->enabled = true;
}

void TFormCasavelPurchaseOrderPrint::prepare_bands() {
    // No ship-by setting: the row always prints.
    ShipByRow.caption->enabled = ShipByRow.value->enabled = true;
    FillBillTo();
    FillNotes();
}

// The order matters: the base handler first, then costs back on, then off again for states 2 and
// 4. CollectCostLabels has to run here, as QRBand3BeforePrint later calls HideCosts on the list
// without rebuilding it.
void TFormCasavelPurchaseOrderPrint::QuickRep2BeforePrint(bool& print) {
    TPurchaseOrderForm::QuickRep2BeforePrint(print);
    QRLabelCurrency->enabled = QRLabelCopy->enabled = false;
    show_costs();
    if (costs_hidden()) {
        CollectCostLabels();
        HideCosts();
    }
}

void TFormCasavelPurchaseOrderPrint::fill_line_texts() {
    TPWDet_Tablefields& line = host_.WorkingLines();
    set_cell(*QRMemoCode, line.CODE().AsString());
    set_cell(*QRMemoVendorCode, line.VEND_CODE().AsString());
    set_cell(*QRMemoDesc, VendorDescription());
}

void TFormCasavelPurchaseOrderPrint::QRBand3BeforePrint(bool& print) {
    TPurchaseOrderForm::QRBand3BeforePrint(print);
    // Filling the totals switches their rows on again.
    if (costs_hidden()) HideCosts();
}

} // namespace orderdesk
