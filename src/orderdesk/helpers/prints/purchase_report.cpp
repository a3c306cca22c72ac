// The purchase order report (see purchase_report.h).
#include "orderdesk/helpers/prints/purchase_report.h"

#include <cmath>
#include <exception>
#include <memory>

#include "backoffice/reporting/reporting_context.h"
#include "orderdesk/helpers/data/order_fields.h"
#include "orderdesk/helpers/data/workbench_host.h"
#include "orderdesk/helpers/prints/print_layout_edits.h"
#include "platform/data/dataset.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/tables/group_fields.h"
#include "shared/tables/rounding.h"

namespace orderdesk {

namespace pr = platform::report;
using platform::data::Field;

namespace {

// Builds and previews a report of one order: page header, vendor and order block, one row per
// working line, then totals. The constructor lays out the bands and sets the captions; Prepare
// binds the line table and runs the preview. At the start of a generation QuickRep3BeforePrint
// fills the heading and zeroes the totals, each printed line adds its share through LineMoney, and
// the group footer turns the sums into the totals block. The totals are members shared by these
// handlers, so they are right only when the handlers run in that order. Order data is read live
// from the workbench host.
constexpr const char* kReportCaption = "Purchase Order Report";
constexpr const char* kProgramFile = "orderdesk";
constexpr double kTitleMemoTop = 104;
constexpr double kMemoLine = 17;

// Uses the same steps as add_label for the sizes up to 10 points, so labels of equal size line up
// across the order prints.
double text_height(double points) {
    return points >= 10 ? 17 : points >= 9 ? 15 : 14;
}

pr::Label& report_label(pr::Band& band, const char* name, double left, double top, double width,
                        std::string caption = {}, double points = 8, bool bold = false,
                        pr::HAlign align = pr::HAlign::Left) {
    return place_label(band, name, left, top, width, text_height(points), std::move(caption), points, bold,
                       align);
}

pr::Label& right_label(pr::Band& band, const char* name, double left, double top, double width,
                       std::string caption = {}, double points = 8, bool bold = false) {
    return report_label(band, name, left, top, width, std::move(caption), points, bold, pr::HAlign::Right);
}

// A shape 3 high whose top and bottom edges are drawn, which gives a thin double line. The default
// width of 720 spans the whole printable width.
pr::Shape& double_rule(pr::Band& band, const char* name, double top, double width = 720) {
    pr::Shape& item = band.add<pr::Shape>(name);
    item.kind = pr::ShapeKind::TopAndBottom;
    item.left = 0;
    item.top = top;
    item.width = width;
    item.height = 3;
    return item;
}

// A null date prints as blank, without being converted to a day number first.
std::string header_date(Field& field) {
    return field.IsNull() ? std::string() : order_date_text(field.AsDateTime());
}

// Answers false for a null or closed table, so callers can ask about a column without checking the
// table first.
bool has_column(platform::data::DataSet* table, const char* name) {
    return table && table->Active() && table->FindField(name) != nullptr;
}

} // namespace

// The layout must come first: FormCreate writes captions through the label pointers that
// build_layout sets.
TPurchaseDetailReportForm::TPurchaseDetailReportForm(WorkbenchHost& host, const OrderPrintContext& context)
    : host_(host), context_(context) {
    build_layout();
    FormCreate();
}

void TPurchaseDetailReportForm::build_layout() {
    pr::PageSetup& page = QuickRep3.page;
    page.paper = pr::PaperSize::Letter;
    page.orientation = pr::Orientation::Portrait;
    // Letter is 215.9 mm wide, so 12.7 mm at each side leaves 190.5 mm, or 7.5 inches. The 720
    // units used for full-width items are therefore 96 to the inch.
    page.top_mm = page.bottom_mm = page.left_mm = page.right_mm = 12.7;
    QuickRep3.font = pr::FontSpec{};
    QuickRep3.font.size = 8;
    QuickRep3.print_if_empty = false;
    QuickRep3.title = kReportCaption;

    // Page header, every page.
    PageHeaderBand1 = &QuickRep3.add_band(pr::BandKind::PageHeader, "PageHeaderBand1");
    PageHeaderBand1->height = 73;
    pr::Band& header = *PageHeaderBand1;
    QRLabelProgram = &report_label(header, "QRLabelProgram", 0, 8, 300, {}, 10);
    QRLabelStore = &report_label(header, "QRLabelStore", 0, 28, 240, {}, 10);
    QRLabelComments = &report_label(header, "QRLabelComments", 0, 48, 240, {}, 10);
    QRLabelTitle = &report_label(header, "QRLabelTitle", 0, 48, 720, {}, 10, false, pr::HAlign::Center);
    QRLabelCompany = &right_label(header, "QRLabelCompany", 420, 8, 300, {}, 10);
    QRLabelDateTime = &right_label(header, "QRLabelDateTime", 420, 28, 300, {}, 10);
    QRSysDataPage = &header.add<pr::SystemData>("QRSysDataPage");
    QRSysDataPage->kind = pr::SystemDataKind::PageNumber;
    QRSysDataPage->text = "Page ";
    QRSysDataPage->left = 560;
    QRSysDataPage->top = 48;
    QRSysDataPage->width = 160;
    QRSysDataPage->height = 17;
    QRSysDataPage->auto_size = false;
    QRSysDataPage->alignment = pr::HAlign::Right;
    QRSysDataPage->font.size = 10;
    double_rule(header, "QRShapeHeaderRule", 69);

    // Column titles, under the page header until the line list has ended.
    ChildBand1 = &QuickRep3.add_band(pr::BandKind::Child, "ChildBand1");
    ChildBand1->parent = PageHeaderBand1;
    ChildBand1->height = 42;
    pr::Band& titles = *ChildBand1;
    // A memo and not a label, because this title takes two lines; its height of 34 holds both at
    // 10 points.
    pr::Memo& code_title = titles.add<pr::Memo>("QRLabelProductCode");
    code_title.left = 0;
    code_title.top = 5;
    code_title.width = 72;
    code_title.height = 34;
    code_title.font.size = 10;
    code_title.set_text("Product\nCode");
    report_label(titles, "QRLabelDescription", 72, 22, 190, "Description", 10);
    report_label(titles, "QRLabelUOMTitle", 269, 22, 45, "UOM", 10);
    QRLabelOrderTitle = &right_label(titles, "QRLabelOrderTitle", 316, 22, 45, "Order", 10);
    QRLabelConfTitle = &right_label(titles, "QRLabelConfTitle", 364, 22, 45, "Conf.", 10);
    right_label(titles, "QRLabelRcvdTitle", 411, 22, 45, "Rcvd", 10);
    right_label(titles, "QRLabelShortTitle", 458, 22, 45, "Short", 10);
    right_label(titles, "QRLabelCostTitle", 506, 22, 65, "Cost", 10);
    right_label(titles, "QRLabelAmountTitle", 572, 22, 65, "Amount", 10);
    right_label(titles, "QRLabelDepositTitle", 638, 22, 65, "Deposit", 10);

    // Title band, page 1.
    TitleBand1 = &QuickRep3.add_band(pr::BandKind::Title, "TitleBand1");
    TitleBand1->height = 108;
    pr::Band& title = *TitleBand1;
    report_label(title, "QRLabelVendor", 44, 11, 70, "Vendor:", 9, true);
    QRLabelVendCode = &report_label(title, "QRLabelVendCode", 120, 11, 280, {}, 9);
    QRLabelVendName = &report_label(title, "QRLabelVendName", 120, 26, 280, {}, 9, true);
    const char* address_names[] = {"QRLabelVendAddr1", "QRLabelVendAddr2", "QRLabelVendAddr3",
                                   "QRLabelVendAddr4"};
    // The address rows stand at 41, 56, 71 and 86. The last ends at 101, just above the rule at
    // 104.
    for (int i = 0; i < 4; ++i)
        QRLabelVendAddr[i] = &report_label(title, address_names[i], 120, 41 + 15 * i, 280, {}, 9);
    right_label(title, "QRLabelPONumCaption", 416, 11, 130, "P/O Number", 9, true);
    QRLabelPONum = &report_label(title, "QRLabelPONum", 553, 11, 167, {}, 9);
    right_label(title, "QRLabelInvoiceCaption", 416, 27, 130, "Invoice Number", 9, true);
    QRLabelInvoice = &report_label(title, "QRLabelInvoice", 553, 27, 167, {}, 9);
    right_label(title, "QRLabelPODateCaption", 416, 43, 130, "P/O Date", 9, true);
    QRLabelPODate = &report_label(title, "QRLabelPODate", 553, 43, 167, {}, 9);
    right_label(title, "QRLabelReferenceCaption", 416, 75, 130, "Reference", 9, true);
    QRLabelReference = &report_label(title, "QRLabelReference", 553, 75, 167, {}, 9);
    pr::Shape& block_rule = title.add<pr::Shape>("QRShapeBlockRule");
    block_rule.kind = pr::ShapeKind::VerticalLine;
    block_rule.left = 548;
    block_rule.top = 10;
    block_rule.height = 83;
    // The memo starts empty with no height, at the same top as the rule below it. fill_memo gives
    // it its height and moves the rule down to match.
    QRMemoOrder = &title.add<pr::Memo>("QRMemoOrder");
    QRMemoOrder->left = 553;
    QRMemoOrder->top = kTitleMemoTop;
    QRMemoOrder->width = 161;
    QRMemoOrder->height = 0;
    QRMemoOrder->font.size = 8;
    QRShapeTitleRule = &double_rule(title, "QRShapeTitleRule", kTitleMemoTop);

    // The line list: a group that never breaks, so that its footer ends the list.
    GroupHeaderBand1 = &QuickRep3.add_group("GroupHeaderBand1", "", "GroupFooterBand1");
    // The group header prints nothing itself; it exists for its footer, which carries the totals.
    GroupHeaderBand1->height = 0;
    GroupFooterBand1 = GroupHeaderBand1->footer;

    QRSubDetail1 = &QuickRep3.add_band(pr::BandKind::Detail, "QRSubDetail1");
    QRSubDetail1->height = 16;
    pr::Band& line = *QRSubDetail1;
    QRLabelCode = &report_label(line, "QRLabelCode", 0, 1, 72);
    QRLabelComment = &report_label(line, "QRLabelComment", 72, 1, 43);
    QRLabelDesc = &report_label(line, "QRLabelDesc", 115, 1, 152);
    QRLabelUOM = &report_label(line, "QRLabelUOM", 269, 1, 45);
    QRLabelConfirmed = &right_label(line, "QRLabelConfirmed", 316, 1, 45);
    QRLabelOrdered = &right_label(line, "QRLabelOrdered", 364, 1, 45);
    QRLabelReceived = &right_label(line, "QRLabelReceived", 411, 1, 45);
    QRLabelShort = &right_label(line, "QRLabelShort", 458, 1, 45);
    QRLabelCost = &right_label(line, "QRLabelCost", 506, 1, 65);
    QRLabelAmount = &right_label(line, "QRLabelAmount", 572, 1, 65);
    QRLabelDeposit = &right_label(line, "QRLabelDeposit", 638, 1, 65);

    // The totals.
    GroupFooterBand1->height = 143;
    pr::Band& totals = *GroupFooterBand1;
    QRLabelDepositCaption = &right_label(totals, "QRLabelDepositCaption", 477, 5, 94, "Deposit");
    QRLabelDepositTotal = &right_label(totals, "QRLabelDepositTotal", 572, 5, 65);
    QRLabelFreightCaption = &right_label(totals, "QRLabelFreightCaption", 477, 21, 94, "Freight");
    QRLabelFreightTotal = &right_label(totals, "QRLabelFreightTotal", 572, 21, 65);
    QRLabelDiscountCaption = &right_label(totals, "QRLabelDiscountCaption", 477, 37, 94, "Discount");
    QRLabelDiscountTotal = &right_label(totals, "QRLabelDiscountTotal", 572, 37, 65);
    double_rule(totals, "QRShapeTotalsRule1", 56);
    QRLabelUnitsCaption = &right_label(totals, "QRLabelUnitsCaption", 261, 62, 94, "Total Units:");
    QRLabelOrderedTotal = &right_label(totals, "QRLabelOrderedTotal", 364, 62, 45);
    QRLabelReceivedTotal = &right_label(totals, "QRLabelReceivedTotal", 411, 62, 45);
    QRLabelShortTotal = &right_label(totals, "QRLabelShortTotal", 458, 62, 45);
    QRLabelCostCaption = &right_label(totals, "QRLabelCostCaption", 521, 62, 50, "Cost:");
    QRLabelNetCostTotal = &right_label(totals, "QRLabelNetCostTotal", 572, 62, 65);
    double_rule(totals, "QRShapeTotalsRule2", 80);
    const char* caption_names[] = {"QRLabelTaxCaption1", "QRLabelTaxCaption2", "QRLabelTaxCaption3"};
    const char* value_names[] = {"QRLabelTaxValue1", "QRLabelTaxValue2", "QRLabelTaxValue3"};
    // The rows stand at 86, 102 and 118, so the last ends at 132, inside the footer's height of
    // 143. A fourth row would need a taller band.
    for (int i = 0; i < 3; ++i) {
        TaxRowCaptions[i] = &right_label(totals, caption_names[i], 477, 86 + 16 * i, 94);
        TaxRowValues[i] = &right_label(totals, value_names[i], 572, 86 + 16 * i, 65);
    }

    // The handlers capture this form's address, so the form must stay alive and in place for as
    // long as the report can run.
    QuickRep3.before_print = [this](pr::Report&, bool& print) { QuickRep3BeforePrint(print); };
    QRSubDetail1->before_print = [this](pr::Band&, bool& print) { QRSubDetail1BeforePrint(print); };
    GroupFooterBand1->before_print = [this](pr::Band&, bool& print) { GroupFooterBand1BeforePrint(print); };
    GroupFooterBand1->after_print = [this](pr::Band&, bool printed) { GroupFooterBand1AfterPrint(printed); };
}

// Sets the plain captions first and then lets the host translate them. A caption assigned after
// the TranslatePrintCaptions call would overwrite its translation.
void TPurchaseDetailReportForm::FormCreate() {
    // No printer of its own: the report prints on the program's current printer.
    QuickRep3.printer = pr::PrinterChoice{};
    QRLabelTitle->caption = TitleText;
    QRLabelDepositCaption->caption = "Deposit";
    QRLabelFreightCaption->caption = "Freight";
    QRLabelDiscountCaption->caption = "Discount";
    QRLabelUnitsCaption->caption = "Total Units:";
    QRLabelCostCaption->caption = "Cost:";
    TaxRowCaptions[2]->caption = "Total:";
    QRLabelConfTitle->caption = "Conf.";
    QRLabelOrderTitle->caption = "Order";
    host_.TranslatePrintCaptions(QuickRep3, "TPurchaseDetailReportForm");
    // The title word as the hook left it.
    if (!QRLabelTitle->caption.empty()) TitleText = QRLabelTitle->caption;
}

// Runs the report over the workbench's own line table and returns when the preview is closed. An
// exception derived from std::exception is shown in an error box and answered with false, so it
// does not reach the caller.
bool TPurchaseDetailReportForm::Prepare() {
    QuickRep3.set_data_set(host_.WorkingLines().Table);
    // The preview window takes its caption from the report title.
    QuickRep3.title = platform::format_bo("%s (PO# %s)", {TitleText, host_.OrderHeader().PONUM().AsString()});
    try {
        // Without a current printer in the reporting context, the preview is opened without naming
        // one.
        if (context_.reporting.printer)
            QuickRep3.preview_modal(context_.ui, *context_.reporting.printer);
        else
            QuickRep3.preview_modal(context_.ui);
    } catch (const std::exception& e) {
        context_.ui.error(kReportCaption, e.what());
        return false;
    }
    return true;
}

// Uses the record the vendor table stands on and does not search for one, so the name and address
// appear only when that record's code equals the order's.
void TPurchaseDetailReportForm::fill_vendor() {
    TPOrdersTablefields& header = host_.OrderHeader();
    bo::TVendor_Tablefields& vendors = host_.Vendors();
    const std::string code = header.VENDOR().AsString();
    if (!code.empty() && vendors.CODE().AsString() == code) {
        QRLabelVendCode->caption = code;
        QRLabelVendName->caption = vendors.NAME().AsString();
        Field* lines[] = {&vendors.ADDRESS1(), &vendors.ADDRESS2(), &vendors.ADDRESS3(), &vendors.ADDRESS4()};
        for (int i = 0; i < 4; ++i)
            QRLabelVendAddr[i]->caption = lines[i]->AsString();
    } else {
        // With an empty code or another vendor's record, only the order's own vendor text is
        // shown. Name and address are cleared so that nothing from an earlier generation stays in
        // the labels.
        QRLabelVendCode->caption = host_.HeaderDisplayText("VENDOR");
        QRLabelVendName->caption.clear();
        for (pr::Label* line : QRLabelVendAddr)
            line->caption.clear();
    }
}

// Writes up to three remarks and fits the title band to them. With two lines the memo is 34 high,
// the rule moves to 138 and the band grows to 142; with none they return to the designed 104 and
// 108.
void TPurchaseDetailReportForm::fill_memo() {
    TPOrdersTablefields& header = host_.OrderHeader();
    // The form can generate more than once, and without this the remarks would pile up.
    QRMemoOrder->lines.clear();
    if (header.COST__TAX().AsBoolean()) QRMemoOrder->lines.push_back(CostTaxText);
    if (header.COST__BTTL().AsBoolean()) QRMemoOrder->lines.push_back(CostDepositText);
    Field& terms = header.TERMS();
    if (!terms.IsNull()) QRMemoOrder->lines.push_back(PostedText + " " + terms.AsString());
    const double lines = static_cast<double>(QRMemoOrder->lines.size());
    QRMemoOrder->enabled = lines > 0;
    QRMemoOrder->height = kMemoLine * lines;
    QRShapeTitleRule->top = kTitleMemoTop + kMemoLine * lines;
    TitleBand1->height = QRShapeTitleRule->top + 4;
}

// Everything that depends on the order is set here and not in the constructor, so each generation
// shows the workbench's current values.
void TPurchaseDetailReportForm::QuickRep3BeforePrint(bool& print) {
    const shared::SetupContext& setup = context_.setup;
    TPOrdersTablefields& header = host_.OrderHeader();

    const std::string title = platform::format_bo("%s (PO# %s)", {TitleText, header.PONUM().AsString()});
    QRLabelTitle->caption = title;
    QuickRep3.title = title;

    QRLabelProgram->caption = setup.SysProgramName + "     (" + kProgramFile + ")";
    QRLabelStore->caption = platform::format_bo("%s: %d", {host_.StoreCaption(), host_.StoreNumber()});
    try {
        const shared::TStoreTag store(setup.DataDir, "StoreTag.Dat");
        QRLabelComments->caption = store.readcomments();
    } catch (const std::exception&) {
        QRLabelComments->caption.clear(); // no store settings: no comments
    }
    QRLabelCompany->caption = setup.SysCompanyName;
    QRLabelDateTime->caption = platform::format_date_time("mmm dd/yyyy   h:nnampm", context_.clock.now());

    fill_vendor();
    QRLabelPONum->caption = header.PONUM().AsString();
    QRLabelInvoice->caption = header.INVOICE_().AsString();
    QRLabelPODate->caption = header_date(header.DATE());
    QRLabelReference->caption = header.STORENAME().AsString();
    fill_memo();

    // The tax names are kept for the footer, which chooses its rows only once the tax sums are
    // known.
    tax1_caption_ = host_.TaxName(1);
    tax2_caption_ = host_.TaxName(2);

    // GroupFooterBand1AfterPrint switches these bands off, so they must be switched on again here,
    // or a second generation would have no lines and no totals.
    QRSubDetail1->enabled = GroupFooterBand1->enabled = ChildBand1->enabled = true;
    // The line handler only adds to these sums, so without the reset a second generation would
    // show doubled totals.
    OrderedTotal = ReceivedTotal = ShortTotal = NetCostTotal = FreightTotal = DepositTotal = Tax1Total =
        Tax2Total = Discount = 0;
    QRLabelOrderTitle->enabled = QRLabelConfirmed->enabled = ShowOrderColumn;
    print = true;
}

// Works out quantity, deposit, freight, taxes and net cost of the line the working table stands
// on. It changes no totals; QRSubDetail1BeforePrint adds the result to them.
ReportLineMoney TPurchaseDetailReportForm::LineMoney() {
    TPWDet_Tablefields& line = host_.WorkingLines();
    TPOrdersTablefields& header = host_.OrderHeader();
    ReportLineMoney m;
    const double q = host_.LineQuantity(LineQuantityMode::Report);
    m.quantity = q;
    if (line.O_CASES().AsBoolean()) {
        // For a line ordered by the case the deposit is counted per unit: 12 units at 0.10 and a
        // quantity of 3 give 3.60.
        m.deposit = line.O_UNITS().AsFloat() * line.BOTTLE_DEP().AsFloat() * q;
        m.amount = line.O_COST().AsFloat() * q;
    } else {
        m.deposit = line.BOTTLE_DEP().AsFloat() * q;
        // The USE_ACTUAL_COST setting matters only on this branch; lines by the case are priced
        // from O_COST either way.
        m.amount = host_.Settings().USE_ACTUAL_COST ? q * host_.LineOrderCost() : q * line.UNIT_COST().AsFloat();
    }
    m.freight = line.FREIGHT().AsFloat() * q;

    // The factors 1 + rate / 100 of the taxes that apply; 0 for one that does not.
    double f1 = 0, f2 = 0;
    const TaxCodeList& codes = host_.TaxCodes();
    // The code is trimmed before the lookup, so padding blanks do not matter. A code that is not
    // in the list leaves both factors 0, and the line carries no tax.
    const auto found = codes.find(platform::trim(line.TAX_CODE().AsString()));
    if (found != codes.end()) {
        const TaxCodeRates& rates = found->second;
        // The amount must exceed the minimum, not just reach it: with a minimum of 50, an amount
        // of 50.00 is not taxed. The absolute value lets negative amounts qualify in the same way.
        if (rates.tax1_minimum < std::abs(m.amount)) f1 = 1 + rates.tax1_rate / 100;
        if (rates.tax2_minimum < std::abs(m.amount)) f2 = 1 + rates.tax2_rate / 100;
    }
    const bool cost_tax = header.COST__TAX().AsBoolean();
    // When the order's costs include the deposit, it is taken out before tax is worked out: an
    // amount of 113.60 with a deposit of 3.60 leaves 110.00 as the base. Otherwise b is 0 and the
    // full amount is the base.
    const double b = header.COST__BTTL().AsBoolean() ? m.deposit : 0;
    const double x = m.amount - b;
    if (cost_tax) {
        // Here the base already contains the tax, which is extracted: 110.00 at 10 percent gives
        // 110 - 110 / 1.1 = 10.00.
        if (f1 != 0) m.tax1 = bo::RoundToCents(x - x / f1);
        if (f2 != 0 && has_column(header.Table, "TAX2EXEMPT")) m.tax2 = bo::RoundToCents(x - x / f2);
    } else {
        // Here the tax comes on top of the base: 100.00 at 10 percent gives 110 - 100 = 10.00.
        // Each tax is rounded to cents per line, so the totals add up rounded amounts.
        if (f1 != 0) m.tax1 = bo::RoundToCents(f1 * x - x);
        if (f2 != 0) m.tax2 = bo::RoundToCents(f2 * x - x);
    }
    // The exemptions must be applied before the net is computed: for tax-included costs, an exempt
    // tax then stays in the net cost.
    if (header.TAX1EXEMPT().AsBoolean()) m.tax1 = 0;
    if (header.TAX2EXEMPT().AsBoolean()) m.tax2 = 0;
    // The net leaves out whatever the footer adds back separately, so nothing counts twice. An
    // amount of 113.60 that includes a 3.60 deposit and 10.00 tax has a net of 100.00; for costs
    // without tax only the included deposit is taken off.
    m.net = cost_tax ? m.amount - m.tax1 - m.tax2 - b : m.amount - b;
    return m;
}

void TPurchaseDetailReportForm::QRSubDetail1BeforePrint(bool& print) {
    TPWDet_Tablefields& line = host_.WorkingLines();
    if (line.LINETYPE_().AsInteger() >= 91) { // the workbench's exception rows
        // Returning here keeps the row out of the totals as well as off the page.
        print = false;
        return;
    }
    print = true;
    QRLabelCode->caption = line.CODE().DisplayText();
    QRLabelComment->caption = line.COMMENTS().DisplayText();
    QRLabelDesc->caption = line.DESC().DisplayText();
    QRLabelUOM->caption = line.CASE_DESC().DisplayText();

    const double ordered = line.ORDERED().AsFloat();
    const double received = line.RECEIVED().AsFloat();
    QRLabelOrdered->caption = quantity_text(ordered);
    QRLabelReceived->caption = quantity_text(received);
    OrderedTotal += ordered;
    ReceivedTotal += received;
    const double short_qty = ordered - received;
    // Ordered 10 and received 4 shows 6. Ordered 10 and received 12 leaves the cell blank, though
    // -2 still goes into the total.
    QRLabelShort->caption = short_qty > 0 ? quantity_text(short_qty) : std::string();
    ShortTotal += short_qty; // an over-received line lowers the short total
    QRLabelConfirmed->caption = ShowOrderColumn ? quantity_text(line.CONFIRMED().AsFloat()) : std::string();

    const ReportLineMoney m = LineMoney();
    // The sums take the unrounded line values, except for the taxes, which LineMoney has already
    // rounded.
    NetCostTotal += m.net;
    FreightTotal += m.freight;
    DepositTotal += m.deposit;
    Tax1Total += m.tax1;
    Tax2Total += m.tax2;

    // The cost and amount cells come straight from the host and not from LineMoney. A change to
    // LineMoney therefore moves the totals but not these two columns.
    QRLabelCost->caption = amount_text(host_.LineOrderCost());
    QRLabelAmount->caption = amount_text(host_.LineActualCost());
    // A zero or negative deposit is left blank in the row, yet it has been added to the deposit
    // total above.
    QRLabelDeposit->caption = m.deposit > 0 ? amount_text(m.deposit) : std::string();
}

// Relies on the sums of all printed lines, so it must run after the last of them.
void TPurchaseDetailReportForm::GroupFooterBand1BeforePrint(bool& print) {
    // The discount the order screen works out for these quantities: a percentage discount is
    // that share of the received lines' cost, not the percentage taken as an amount.
    const double discount = -host_.OrderDiscount();
    // The host's value has its sign turned, so -8.60 becomes a discount of 8.60 that is subtracted
    // below. One that rounds to zero cents is dropped, which keeps a stray fraction out of the
    // grand total.
    Discount = bo::RoundToCents(discount) != 0 ? discount : 0;
    // With net 100.00, deposit 3.60, freight 5.00, tax 10.00 and discount 8.60, the grand total is
    // 110.00.
    const double grand =
        NetCostTotal + DepositTotal + FreightTotal + Tax1Total + Tax2Total - Discount;

    QRLabelDepositTotal->caption = amount_text(DepositTotal);
    QRLabelFreightTotal->caption = amount_text(FreightTotal);
    QRLabelDiscountTotal->caption = amount_text(Discount);
    QRLabelOrderedTotal->caption = quantity_text(OrderedTotal);
    QRLabelReceivedTotal->caption = quantity_text(ReceivedTotal);
    QRLabelShortTotal->caption = quantity_text(ShortTotal);
    QRLabelNetCostTotal->caption = amount_text(NetCostTotal);

    const std::string total_caption = "Total:";
    const bool tax1 = bo::RoundToCents(Tax1Total) != 0;
    const bool tax2 = bo::RoundToCents(Tax2Total) != 0;
    std::array<std::pair<std::string, std::string>, 3> rows;
    // The total follows directly under the taxes that are shown. With both taxes all three rows
    // are used; with one, the total moves up to the second row and the third stays blank.
    if (tax2 && tax1) {
        rows = {{{tax1_caption_, amount_text(Tax1Total)},
                 {tax2_caption_, amount_text(Tax2Total)},
                 {total_caption, amount_text(grand)}}};
    } else if (tax2) {
        rows = {{{tax2_caption_, amount_text(Tax2Total)}, {total_caption, amount_text(grand)}, {}}};
    } else {
        // This branch also serves an order without any tax, which then shows the first tax's name
        // with a zero amount.
        rows = {{{tax1_caption_, amount_text(Tax1Total)}, {total_caption, amount_text(grand)}, {}}};
    }
    // All three rows are written, blank ones too. This clears the "Total:" caption that FormCreate
    // puts in the third row, which would otherwise appear a second time.
    for (int i = 0; i < 3; ++i) {
        TaxRowCaptions[i]->caption = rows[i].first;
        TaxRowValues[i]->caption = rows[i].second;
    }
    print = true;
}

void TPurchaseDetailReportForm::GroupFooterBand1AfterPrint(bool) {
    // Nothing follows the totals.
    QRSubDetail1->enabled = false;
    // These bands stay off until QuickRep3BeforePrint starts the next generation.
    GroupFooterBand1->enabled = false;
    ChildBand1->enabled = false;
}

// ShowOrderColumn has to be set before Prepare, because the handlers read it while the report
// generates. The form lives until the preview is closed and is then freed, and false means that an
// error box was shown.
bool PrintPurchaseOrderReport(WorkbenchHost& host, const OrderPrintContext& context, bool show_order_column) {
    auto form = std::make_unique<TPurchaseDetailReportForm>(host, context);
    form->ShowOrderColumn = show_order_column;
    return form->Prepare();
}

} // namespace orderdesk
