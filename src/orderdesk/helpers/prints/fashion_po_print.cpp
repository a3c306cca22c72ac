// The fashion purchase order print (see fashion_po_print.h).
#include "orderdesk/helpers/prints/fashion_po_print.h"

#include <cmath>
#include <cstdlib>
#include <exception>

#include "backoffice/reporting/reporting_context.h"
#include "orderdesk/helpers/data/order_fields.h"
#include "orderdesk/helpers/data/workbench_host.h"
#include "orderdesk/helpers/prints/print_layout_edits.h"
#include "platform/data/dataset.h"
#include "platform/report/text_measure.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/group_fields.h"
#include "shared/tables/history_fields.h"
#include "shared/tables/item_fields.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/rounding.h"

namespace orderdesk {

namespace pr = platform::report;
using platform::data::Field;

namespace {

constexpr const char* kFashionCaption = "Purchase Order";

// Label height for a font size, by the largest threshold the size reaches: 10 points give 17, 9
// give 15, and 8 fall through to 14. fashion_label uses it so that the layout code states just the
// font size.
double fashion_text_height(double points) {
    if (points >= 24) return 37;
    if (points >= 16) return 25;
    if (points >= 10) return 17;
    if (points >= 9) return 15;
    return 14;
}

pr::Label& fashion_label(pr::Band& band, const char* name, double left, double top, double width,
                         std::string caption = {}, double points = 10, bool bold = false,
                         pr::HAlign align = pr::HAlign::Left) {
    return place_label(band, name, left, top, width, fashion_text_height(points), std::move(caption), points,
                       bold, align);
}

pr::Shape& fashion_shape(pr::Band& band, const char* name, pr::ShapeKind kind, double left, double top,
                         double width, double height) {
    return place_shape(band, name, kind, left, top, width, height);
}

std::string fashion_trimmed(Field& field) {
    return platform::trim(field.AsString());
}

std::string fashion_date_text(Field& field) {
    return field.IsNull() ? std::string() : order_date_text(field.AsDateTime());
}

// The text without its first character (UTF-8).
std::string fashion_drop_first_character(const std::string& text) {
    // Starts at 1 and steps over continuation bytes, those of the form 10xxxxxx, so a character of
    // several bytes is removed whole: the bytes C3 A9 34 lose two and leave "4". The text must not
    // be empty, or substr(1) throws; fill_size_captions checks that first.
    std::size_t next = 1;
    while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80)
        ++next;
    return text.substr(next);
}

// A line's quantity by the order's state: outstanding on a printed order, received on a closed
// one, ordered otherwise.
double fashion_quantity_by_status(std::int64_t status, double ordered, double received) {
    // With 10 ordered and 4 received, state 1 gives 6, state 2 gives 4 and other states 10. The
    // printed line and the grid cells both use this function, so a style's line and its grid
    // follow the same rule.
    if (status == 1) return ordered - received;
    if (status == 2) return received;
    return ordered;
}

} // namespace

// ---- the component lists ----

TMyStringList::TMyStringList() = default;
TMyStringList::~TMyStringList() = default;

// A linear search that returns the first match or -1. BuildStyleGrid relies on it twice: to skip a
// component already listed and to turn an item's component code into a grid position.
int TMyStringList::IndexOf(const std::string& code) const {
    for (std::size_t i = 0; i < codes_.size(); ++i)
        if (platform::same_text(codes_[i], code)) return static_cast<int>(i);
    return -1;
}

int TMyStringList::Add(const std::string& code, const std::string& description) {
    // codes_ and objects_ grow together, so one index serves both. Duplicates are not looked for
    // here; BuildStyleGrid asks IndexOf before it adds a component.
    codes_.push_back(code);
    objects_.push_back(std::make_unique<bo::TStringObj>(description));
    return Count() - 1;
}

std::string TMyStringList::Description(int index) const {
    if (index < 0 || index >= Count()) return {};
    return objects_[static_cast<std::size_t>(index)]->Text;
}

// ---- the line's money ----

FashionLineMoney FashionLineAmounts(WorkbenchHost& host, double q) {
    TPWDet_Tablefields& line = host.WorkingLines();
    TPOrdersTablefields& header = host.OrderHeader();
    const bool alt = host.OrderAltCurrency();
    const bool in_cases = line.O_CASES().AsBoolean();
    FashionLineMoney m;
    // The alternate currency is asked first, so ALT_COST is used even for a line in cases; O_COST
    // and UNIT_COST apply to the rest. QRBand2BeforePrint keeps the result in LineUnitCost, which
    // prices the grid rows as well.
    m.unit = alt        ? line.ALT_COST().AsFloat()
             : in_cases ? line.O_COST().AsFloat()
                        : line.UNIT_COST().AsFloat();
    m.deposit = in_cases ? line.BOTTLE_DEP().AsFloat() * q * line.O_UNITS().AsFloat()
                         : line.BOTTLE_DEP().AsFloat() * q;
    m.cost = m.unit * q;
    m.freight = line.FREIGHT().AsFloat() * q;

    bool r1_applies = false, r2_applies = false;
    double r1 = 1, r2 = 1;
    const TaxCodeList& codes = host.TaxCodes();
    // A code not in the list leaves both flags false, so the line carries no tax. The cost must
    // exceed the minimum, not just reach it: with a minimum of 20, a cost of 20 is untaxed. The
    // absolute value puts negative lines to the same test. Rates are percentages, so 13 becomes
    // the factor 1.13.
    if (const auto found = codes.find(fashion_trimmed(line.TAX_CODE())); found != codes.end()) {
        const TaxCodeRates& rates = found->second;
        r1_applies = std::abs(m.cost) > rates.tax1_minimum;
        r2_applies = std::abs(m.cost) > rates.tax2_minimum;
        r1 = 1 + rates.tax1_rate / 100;
        r2 = 1 + rates.tax2_rate / 100;
    }
    // When COST__BTTL is set, the deposit counts as part of the cost and comes off before tax.
    // With a cost of 100 and a deposit of 10, tax is worked out on 90, and net is 90 as well when
    // tax is not included.
    const double e = header.COST__BTTL().AsBoolean() ? m.deposit : 0;
    const double b = m.cost - e;
    const bool tax_included = header.COST__TAX().AsBoolean();
    if (tax_included) {
        // Takes the tax out of a cost that contains it: 113 at 13 percent gives 113 - 113 / 1.13 =
        // 13, and net becomes 100. When tax goes on top instead, a base of 100 gives 113 - 100 =
        // 13 and net stays 100.
        m.tax1 = r1_applies ? bo::RoundToCents(b - b / r1) : 0;
        m.tax2 = 0; // only the first tax is taken out of a tax-inclusive cost
    } else {
        m.tax1 = r1_applies ? bo::RoundToCents(r1 * b - b) : 0;
        m.tax2 = r2_applies ? bo::RoundToCents(r2 * b - b) : 0;
    }
    // Exemptions come after the calculation and before net. In a tax-inclusive order an exempt
    // first tax is therefore not taken out, and net keeps the full cost less the deposit.
    if (header.TAX1EXEMPT().AsBoolean()) m.tax1 = 0;
    if (header.TAX2EXEMPT().AsBoolean()) m.tax2 = 0;
    m.net = tax_included ? m.cost - m.tax1 - m.tax2 - e : m.cost - e;
    return m;
}

// Reads an amount back from the text of a totals label. Digits, dots and minus signs pass; another
// character, or a form strtod does not read to its end, such as "1-2" or a lone "-", makes the
// result 0. The finite check catches digit strings too long for a double. QRBand3BeforePrint takes
// 0 to mean no discount or no freight.
double PlainAmount(const std::string& text) {
    const std::string number = platform::trim(text);
    if (number.empty()) return 0;
    for (char c : number)
        if (!(c >= '0' && c <= '9') && c != '.' && c != '-') return 0;
    char* end = nullptr;
    const double value = std::strtod(number.c_str(), &end);
    if (end != number.c_str() + number.size() || !std::isfinite(value)) return 0;
    return bo::RoundToCents(value);
}

// ---- creation ----

TPOFashionForm::TPOFashionForm(WorkbenchHost& host, const OrderPrintContext& context)
    : host_(host), context_(context) {
    // Layout first: FormCreate reads the height of QRBand2 and hands the finished report to the
    // caption translation, and both need the bands that build_layout adds.
    build_layout();
    FormCreate();
}

// Defined here, where the types held by the form's unique_ptr members are complete.
TPOFashionForm::~TPOFashionForm() = default;

// k counts from 1. The first fourteen columns are 34 apart, the later ones 33. Column 14 starts at
// 669 and is 33 wide, so it ends at 702, and column 15 starts at 703: the gap of 1 holds across
// the change of step. SizeColumnWidth switches at the same k, so change both together.
double TPOFashionForm::SizeColumnLeft(int k) {
    return k <= 14 ? 227 + 34.0 * (k - 1) : 703 + 33.0 * (k - 15);
}

double TPOFashionForm::SizeColumnWidth(int k) {
    return k <= 14 ? 33 : 32;
}

void TPOFashionForm::build_layout() {
    QuickRep2.page.paper = pr::PaperSize::Letter;
    QuickRep2.page.orientation = pr::Orientation::Landscape;
    QuickRep2.page.top_mm = QuickRep2.page.bottom_mm = QuickRep2.page.left_mm = QuickRep2.page.right_mm =
        12.7;
    QuickRep2.font = pr::FontSpec{};
    QuickRep2.print_if_empty = false;
    // Page 1 has the title band with the same company name and order number, so the page header
    // starts on page 2.
    QuickRep2.first_page_header = false;
    QuickRep2.title = kFashionCaption;

    // Title band, page 1.
    TitleBand = &QuickRep2.add_band(pr::BandKind::Title, "TitleBand1");
    TitleBand->height = 246;
    pr::Band& title = *TitleBand;
    QRLabelCompany = &fashion_label(title, "QRLabelCompany", 0, 2, 400, {}, 16, true);
    QRLabelTitle =
        &fashion_label(title, "QRLabelTitle", 560, 0, 393, "PURCHASE ORDER", 24, false, pr::HAlign::Right);
    QRLabelTitle->font.family = "Times New Roman";
    QRLabelCurrency =
        &fashion_label(title, "QRLabelCurrency", 760, 38, 193, "USD", 10, true, pr::HAlign::Right);

    const double box_top = 60, box_height = 97;
    fashion_shape(title, "QRShapeTo", pr::ShapeKind::Rectangle, 0, box_top, 313, box_height);
    fashion_label(title, "QRLabelTo", 3, box_top + 4, 60, "To:", 10, true);
    QRLabelVendCode =
        &fashion_label(title, "QRLabelVendCode", 200, box_top + 4, 108, {}, 10, false, pr::HAlign::Right);
    QRLabelVendName = &fashion_label(title, "QRLabelVendName", 3, box_top + 21, 305, {}, 9, true);
    const char* vendor_lines[] = {"QRLabelVendAddr1", "QRLabelVendAddr2", "QRLabelVendAddr3",
                                  "QRLabelVendAddr4"};
    for (int i = 0; i < 4; ++i)
        QRLabelVendAddr[i] = &fashion_label(title, vendor_lines[i], 3, box_top + 36 + 15 * i, 305, {}, 9);

    fashion_shape(title, "QRShapeShipTo", pr::ShapeKind::Rectangle, 320, box_top, 313, box_height);
    fashion_label(title, "QRLabelShipTo", 323, box_top + 4, 70, "Ship To:", 10, true);
    QRLabelStore =
        &fashion_label(title, "QRLabelStore", 520, box_top + 4, 108, {}, 10, true, pr::HAlign::Right);
    QRLabelShipName = &fashion_label(title, "QRLabelShipName", 323, box_top + 21, 305, {}, 9, true);
    const char* ship_lines[] = {"QRLabelShipAddr1", "QRLabelShipAddr2", "QRLabelShipAddr3",
                                "QRLabelShipAddr4"};
    for (int i = 0; i < 4; ++i)
        QRLabelShipAddr[i] = &fashion_label(title, ship_lines[i], 323, box_top + 36 + 15 * i, 305, {}, 9);

    fashion_shape(title, "QRShapeBillTo", pr::ShapeKind::Rectangle, 640, box_top, 313, box_height);
    QRLabelBillTo = &fashion_label(title, "QRLabelBillTo", 643, box_top + 4, 70, "Bill To:", 10, true);
    const char* bill_lines[] = {"QRLabelBillTo1", "QRLabelBillTo2", "QRLabelBillTo3", "QRLabelBillTo4"};
    for (int i = 0; i < 4; ++i)
        QRLabelBillLines[i] =
            &fashion_label(title, bill_lines[i], 643, box_top + 21 + 15 * i, 305, {}, 9, i == 0);

    // The table of seven headed cells.
    const double table_top = 166, cell = 953.0 / 7;
    fashion_shape(title, "QRShapeOrderTable", pr::ShapeKind::Rectangle, 0, table_top, 953, 40);
    fashion_shape(title, "QRShapeOrderTableRule", pr::ShapeKind::HorizontalLine, 0, table_top + 20, 953, 0);
    const char* headings[] = {"P.O. NUMBER", "P.O. DATE", "REQUISITIONED BY", "SHIP BY", "SHIP VIA",
                              "F.O.B.",      "TERMS"};
    const char* heading_names[] = {"QRLabelPONumCaption",  "QRLabelPODateCaption",  "QRLabelReqByCaption",
                                   "QRLabelShipByCaption", "QRLabelShipViaCaption", "QRLabelFOBCaption",
                                   "QRLabelTermsCaption"};
    const char* value_names[] = {"QRLabelPONum",   "QRLabelPODate", "QRLabelReqBy", "QRLabelShipBy",
                                 "QRLabelShipVia", "QRLabelFOB",    "QRLabelTerms"};
    std::array<pr::Label*, 7> values{};
    for (int i = 0; i < 7; ++i) {
        const double left = cell * i;
        if (i > 0)
            fashion_shape(title, "QRShapeOrderTableColumn", pr::ShapeKind::VerticalLine, left, table_top, 0,
                          40);
        fashion_label(title, heading_names[i], left + 2, table_top + 2, cell - 4, headings[i], 10, true,
                      pr::HAlign::Center);
        values[i] = &fashion_label(title, value_names[i], left + 2, table_top + 22, cell - 4, {}, 10, false,
                                   pr::HAlign::Center);
    }
    QRLabelPONum = values[0];
    QRLabelPODate = values[1];
    QRLabelReqBy = values[2];
    QRLabelShipBy = values[3];
    QRLabelShipVia = values[4];
    QRLabelFOB = values[5];
    QRLabelTerms = values[6];

    // The two exemption entries, the first at the right.
    const double exempt_top = 214;
    // Slot 0 is the right-hand one. fill_exemptions hands out slots in order of use, not by tax
    // number, so a single exemption prints at the right whichever tax it is for.
    ExemptCaptions[0] =
        &fashion_label(title, "QRLabelExempt1Caption", 640, exempt_top, 180, {}, 10, true, pr::HAlign::Right);
    ExemptValues[0] = &fashion_label(title, "QRLabelExempt1", 824, exempt_top, 129);
    ExemptCaptions[1] =
        &fashion_label(title, "QRLabelExempt2Caption", 320, exempt_top, 180, {}, 10, true, pr::HAlign::Right);
    ExemptValues[1] = &fashion_label(title, "QRLabelExempt2", 504, exempt_top, 129);

    // Page header, from page 2 on.
    PageHeaderBand = &QuickRep2.add_band(pr::BandKind::PageHeader, "PageHeaderBand1");
    PageHeaderBand->height = 30;
    QRLabelPHCompany = &fashion_label(*PageHeaderBand, "QRLabelPHCompany", 0, 2, 400, {}, 16, true);
    fashion_label(*PageHeaderBand, "QRLabelPHPONumCaption", 480, 6, 130, "P.O. NUMBER", 10, true,
                  pr::HAlign::Right);
    QRLabelPHPONum = &fashion_label(*PageHeaderBand, "QRLabelPHPONum", 616, 6, 160);
    pr::SystemData& page = PageHeaderBand->add<pr::SystemData>("QRSysDataPage");
    page.kind = pr::SystemDataKind::PageNumber;
    page.text = "Page No ";
    page.left = 800;
    page.top = 6;
    page.width = 153;
    page.height = 17;
    page.auto_size = false;

    // Column header, every page.
    ColumnHeaderBand = &QuickRep2.add_band(pr::BandKind::ColumnHeader, "ColumnHeaderBand1");
    ColumnHeaderBand->height = 24;
    pr::Band& columns = *ColumnHeaderBand;
    fashion_shape(columns, "QRShapeColumns", pr::ShapeKind::Rectangle, 0, 2, 953, 20);
    for (double x : {75.0, 226.0, 801.0, 866.0, 933.0})
        fashion_shape(columns, "QRShapeColumnRule", pr::ShapeKind::VerticalLine, x, 2, 0, 20);
    fashion_label(columns, "QRLabelStyleTitle", 3, 4, 70, "Style", 10, true);
    fashion_label(columns, "QRLabelDescTitle", 78, 4, 147, "Description", 10, true);
    fashion_label(columns, "QRLabelCostTitle", 808, 4, 56, "Cost", 10, true, pr::HAlign::Right);
    fashion_label(columns, "QRLabelQtyTitle", 873, 4, 57, "QTY", 10, true, pr::HAlign::Right);

    // One working line: row 1, and row 2 of a style with its grid.
    QRBand2 = &QuickRep2.add_band(pr::BandKind::Detail, "QRBand2");
    QRBand2->height = 38;
    pr::Band& line = *QRBand2;
    QRLabelCode = &fashion_label(line, "QRLabelCode", 3, 1, 70);
    QRLabelDesc = &fashion_label(line, "QRLabelDesc", 78, 1, 147);
    QRLabelVendorCode = &fashion_label(line, "QRLabelVendorCode", 229, 1, 120);
    QRLabelAmount = &fashion_label(line, "QRLabelAmount", 808, 1, 56, {}, 10, false, pr::HAlign::Right);
    QRLabelQty = &fashion_label(line, "QRLabelQty", 873, 1, 57, {}, 10, false, pr::HAlign::Right);
    QRLabelCostCaption =
        &fashion_label(line, "QRLabelCostCaption", 13, 18, 56, "Cost", 10, true, pr::HAlign::Right);
    QRLabelQtyCaption =
        &fashion_label(line, "QRLabelQtyCaption", 79, 18, 42, "QTY", 10, true, pr::HAlign::Right);
    // HeaderLabels and GridLabels are indexed like a row of Grid: 0 total, 1 colour, 2 width, 3
    // onwards the sizes, hence k + 2 for size column k. Slot 0 here is the line's own quantity
    // label, so the code that clears or disables the grid captions starts after it.
    HeaderLabels[0] = QRLabelQty;
    HeaderLabels[1] = &fashion_label(line, "QRLabelColourCaption", 124, 18, 57, "Colour", 10, true);
    HeaderLabels[2] = &fashion_label(line, "QRLabelWidthCaption", 184, 18, 41, "Width", 10, true);
    for (int k = 1; k <= SizeColumns; ++k)
        HeaderLabels[k + 2] = &fashion_label(line, "QRLabelSizeCaption", SizeColumnLeft(k), 18,
                                             SizeColumnWidth(k), {}, 8, false, pr::HAlign::Center);

    // The grid rows under a style line.
    QRSubDetail1 = &QuickRep2.add_sub_detail("QRSubDetail1", *QRBand2);
    QRSubDetail1->height = 17;
    pr::Band& row = *QRSubDetail1;
    QRLabelRowAmount = &fashion_label(row, "QRLabelRowAmount", 13, 1, 56, {}, 8, false, pr::HAlign::Right);
    GridLabels[0] = &fashion_label(row, "QRLabelRowTotal", 79, 1, 42, {}, 8, false, pr::HAlign::Right);
    GridLabels[1] = &fashion_label(row, "QRLabelRowColour", 124, 1, 57, {}, 8);
    GridLabels[2] = &fashion_label(row, "QRLabelRowWidth", 184, 1, 41, {}, 8);
    for (int k = 1; k <= SizeColumns; ++k)
        GridLabels[k + 2] = &fashion_label(row, "QRLabelRowSize", SizeColumnLeft(k), 1, SizeColumnWidth(k),
                                           {}, 8, false, pr::HAlign::Center);

    // Summary.
    QRBand3 = &QuickRep2.add_band(pr::BandKind::Summary, "QRBand3");
    QRBand3->height = 174;
    pr::Band& summary = *QRBand3;
    QRShapeTotals = &fashion_shape(summary, "QRShapeTotals", pr::ShapeKind::Rectangle, 867, 1, 85, 160);
    for (int i = 0; i < TotalRows; ++i) {
        const double top = 3 + 20 * i;
        TotalCaptions[i] =
            &fashion_label(summary, "QRLabelTotalCaption", 737, top, 128, {}, 10, true, pr::HAlign::Right);
        TotalValues[i] =
            &fashion_label(summary, "QRLabelTotalValue", 869, top, 77, {}, 10, false, pr::HAlign::Right);
    }
    for (int i = 0; i < TotalRows - 1; ++i)
        TotalSeparators[i] = &fashion_shape(summary, "QRShapeTotalSeparator", pr::ShapeKind::HorizontalLine,
                                            867, 21 + 20 * i, 85, 0);
    QRLabelCurrencyFirst =
        &fashion_label(summary, "QRLabelCurrencyFirst", 665, 3, 113, {}, 10, false, pr::HAlign::Right);
    QRLabelCurrencyLast =
        &fashion_label(summary, "QRLabelCurrencyLast", 665, 3, 113, {}, 10, false, pr::HAlign::Right);
    fashion_shape(summary, "QRShapeSignature", pr::ShapeKind::HorizontalLine, 4, 98, 310, 0);
    fashion_shape(summary, "QRShapeSignatureDate", pr::ShapeKind::HorizontalLine, 452, 98, 155, 0);
    fashion_label(summary, "QRLabelAuthorizedBy", 5, 100, 200, "Authorized by");
    fashion_label(summary, "QRLabelDate", 452, 100, 100, "Date");

    // Page footer: empty.
    PageFooterBand = &QuickRep2.add_band(pr::BandKind::PageFooter, "PageFooterBand1");
    PageFooterBand->height = 14;

    // The handlers capture this, so the form has to outlive the report's run and must stay at the
    // same address.
    QuickRep2.before_print = [this](pr::Report&, bool& print) { QuickRep2BeforePrint(print); };
    QRBand2->before_print = [this](pr::Band&, bool& print) { QRBand2BeforePrint(print); };
    QRSubDetail1->on_need_data = [this](pr::Band&, bool& more) { QRSubDetail1NeedData(more); };
    QRBand3->before_print = [this](pr::Band&, bool& print) { QRBand3BeforePrint(print); };
}

void TPOFashionForm::FormCreate() {
    // No printer of its own: the report prints on the program's current printer.
    QuickRep2.printer = pr::PrinterChoice{};
    // Kept before the first clear_grid halves the band: 38 for a style with its captions, 38 / 2 =
    // 19 for a line alone. Reading it later could take the halved height for the full one.
    DesignedDetailHeight = QRBand2->height;
    host_.TranslatePrintCaptions(QuickRep2, "TPOFashionForm");
}

// ---- the run ----

bool TPOFashionForm::Prepare() {
    // A scope guard: its destructor runs on every way out of Prepare, including a failed open. The
    // field wrappers go first, because they were built on raw pointers to the tables. Exceptions
    // from Close are caught there, since one that left a destructor would end the program.
    struct Tables {
        TPOFashionForm& form;
        ~Tables() {
            form.lookup_fields_.reset();
            form.matrix2_fields_.reset();
            form.matrix_fields_.reset();
            for (auto* table : {&form.matrix_lookup_, &form.table_matrix2_, &form.table_matrix_})
                if (*table) {
                    try {
                        (*table)->Close();
                    } catch (const std::exception&) {
                        // closing a table that failed to open
                    }
                    table->reset();
                }
        }
    } tables{*this};

    auto open = [&](std::unique_ptr<bo::TOrvantaTable>& table, const char* file) {
        return OpenPrintTable(context_, table, file, kFashionCaption);
    };
    // The || stops at the first table that does not open, and the guard then closes those already
    // open. COLOUR.DBF is just the starting list for matrix_lookup_; component_description
    // switches it to the list it needs.
    if (!open(table_matrix_, "MATRIX.DBF") || !open(table_matrix2_, "MATRIX2.DBF") ||
        !open(matrix_lookup_, "COLOUR.DBF"))
        return false;
    matrix_fields_ = std::make_unique<bo::TMatrix_Tablefields>(table_matrix_.get(), table_matrix_.get());
    matrix2_fields_ = std::make_unique<bo::TMatrix2_Tablefields>(table_matrix2_.get(), table_matrix2_.get());
    lookup_fields_ =
        std::make_unique<bo::TMatrixLookup_Tablefields>(matrix_lookup_.get(), matrix_lookup_.get());

    // The report steps through the workbench's own working lines, so the handlers read the current
    // line through host_.WorkingLines(). The three tables must stay open until preview_modal
    // returns, since the detail handler searches them while the bands are produced.
    QuickRep2.set_data_set(host_.WorkingLines().Table);
    try {
        if (context_.reporting.printer)
            QuickRep2.preview_modal(context_.ui, *context_.reporting.printer);
        else
            QuickRep2.preview_modal(context_.ui);
    } catch (const std::exception& e) {
        // A database error while the lines are read ends the print.
        context_.ui.error(kFashionCaption, e.what());
        return false;
    }
    return true;
}

// ---- the header ----

void TPOFashionForm::QuickRep2BeforePrint(bool& print) {
    const shared::SetupContext& setup = context_.setup;
    TPOrdersTablefields& header = host_.OrderHeader();
    QRLabelCompany->caption = QRLabelPHCompany->caption = setup.SysCompanyName;
    QRLabelPONum->caption = QRLabelPHPONum->caption = header.PONUM().AsString();
    QRLabelPODate->caption = fashion_date_text(header.DATE());
    QRLabelShipBy->caption = fashion_date_text(header.DDATE());
    QRLabelReqBy->caption = host_.HeaderDisplayText("EMPLOYEE_");
    QRLabelShipVia->caption = host_.HeaderDisplayText("SHIPINFO");
    QRLabelFOB->caption = host_.HeaderDisplayText("FOB");
    QRLabelTerms->caption = host_.HeaderDisplayText("TERMS");

    const bool alt = host_.OrderAltCurrency();
    QRLabelCurrency->enabled = alt;
    if (alt) QRLabelCurrency->caption = host_.AltCurrency().gross_caption;

    fill_vendor();
    fill_ship_to();
    fill_bill_to();
    fill_exemptions();
    // QRBand2BeforePrint adds to these sums line by line. They start from zero here, or a second
    // run of the same form would print the sums of both.
    TotalNetCost = TotalDeposit = TotalFreight = TotalTax1 = TotalTax2 = 0;
    clear_grid();
    print = true;
}

void TPOFashionForm::fill_vendor() {
    const std::string code = host_.OrderHeader().VENDOR().AsString();
    bo::TVendor_Tablefields& vendors = host_.Vendors();
    std::array<std::string, 4> lines;
    // Uses the vendor record the host already stands on and checks that it is the order's; no
    // search is made here. On a mismatch the code and address stay blank and the name falls back
    // to the header's display text.
    if (!platform::trim(code).empty() && vendors.CODE().AsString() == code) {
        QRLabelVendCode->caption = code;
        QRLabelVendName->caption = vendors.NAME().AsString();
        lines = {vendors.ADDRESS1().AsString(), vendors.ADDRESS2().AsString(), vendors.ADDRESS3().AsString(),
                 vendors.ADDRESS4().AsString()};
    } else {
        QRLabelVendCode->caption.clear();
        QRLabelVendName->caption = host_.HeaderDisplayText("VENDOR");
    }
    for (int i = 0; i < 4; ++i)
        QRLabelVendAddr[i]->caption = lines[i];
}

void TPOFashionForm::fill_ship_to() {
    FillShipToBox(host_, context_.setup, *QRLabelStore, *QRLabelShipName, QRLabelShipAddr);
}

void TPOFashionForm::fill_bill_to() {
    const std::array<std::string, 4>& lines = host_.Settings().BILLTO;
    // One non-empty line is enough to show the caption and all four lines, and a blank one among
    // them keeps its place. The box's frame is not touched here.
    bool any = false;
    for (const std::string& text : lines)
        any = any || !text.empty();
    QRLabelBillTo->enabled = any;
    for (int i = 0; i < 4; ++i) {
        QRLabelBillLines[i]->enabled = any;
        QRLabelBillLines[i]->caption = lines[i];
    }
}

void TPOFashionForm::fill_exemptions() {
    TPOrdersTablefields& header = host_.OrderHeader();
    const PordersSettings& settings = host_.Settings();
    for (int i = 0; i < 2; ++i) {
        ExemptCaptions[i]->enabled = ExemptValues[i]->enabled = false;
        ExemptCaptions[i]->caption.clear();
        ExemptValues[i]->caption.clear();
    }
    int used = 0;
    auto exemption = [&](int tax, const std::string& number) {
        ExemptCaptions[used]->caption = host_.TaxName(tax) + " Exemption #";
        ExemptValues[used]->caption = number;
        ExemptCaptions[used]->enabled = ExemptValues[used]->enabled = true;
        ++used;
    };
    if (header.TAX1EXEMPT().AsBoolean()) exemption(1, settings.TAX1EXEMPT);
    if (header.TAX2EXEMPT().AsBoolean()) exemption(2, settings.TAX2EXEMPT);
}

// ---- one working line ----

void TPOFashionForm::clear_grid() {
    // Puts the form back to a line without a grid. GridRow -1 makes QRSubDetail1NeedData start at
    // row 1, and a GridRowCount of 0 makes it end at once. The halved height takes away the space
    // for the captions of row 2.
    Grid.clear();
    sums_.clear();
    GridRowCount = 0;
    GridRow = -1;
    QRBand2->height = DesignedDetailHeight / 2;
    for (int k = 1; k <= SizeColumns; ++k)
        HeaderLabels[k + 2]->caption.clear();
    for (pr::Label* cell : GridLabels)
        cell->caption.clear();
    QRLabelRowAmount->caption.clear();
    for (pr::Label* caption : {QRLabelCostCaption, QRLabelQtyCaption, HeaderLabels[1], HeaderLabels[2]})
        caption->enabled = false;
}

void TPOFashionForm::QRBand2BeforePrint(bool& print) {
    // Clearing comes before the tests that can leave a line out, so such a line has no rows left
    // over from the style before it. Exception rows return ahead of the money and add nothing to
    // the totals.
    clear_grid();
    TPWDet_Tablefields& line = host_.WorkingLines();
    TPOrdersTablefields& header = host_.OrderHeader();
    const std::int64_t linetype = line.LINETYPE_().AsInteger();
    if (linetype > 90) { // the workbench's exception rows
        print = false;
        return;
    }
    QRLabelAmount->caption.clear();
    QRLabelQty->caption.clear();
    QRLabelVendorCode->caption.clear();

    const std::int64_t status = header.STATUS().AsInteger();
    const double q = fashion_quantity_by_status(status, line.ORDERED().AsFloat(), line.RECEIVED().AsFloat());

    const std::string code = line.CODE().AsString();
    const std::string style = line.STYLE_().AsString();
    QRLabelCode->caption = code;
    // A line whose style equals its code takes its vendor code from the style record, and when
    // that is blank the label stays empty; the line's own VEND_CODE is used for other lines.
    if (!platform::trim(style).empty() && style == code) {
        bo::TStyle_Tablefields& styles = host_.Styles();
        if (styles.CODE_Exists(style) && !fashion_trimmed(styles.VENDCODE1()).empty())
            QRLabelVendorCode->caption = styles.VENDCODE1().AsString();
    } else if (!line.VEND_CODE().IsNull()) {
        QRLabelVendorCode->caption = line.VEND_CODE().AsString();
    }
    QRLabelDesc->caption = line.VEND_CODE().IsNull()
                               ? line.DESC().AsString()
                               : line.DESC().AsString() + " " + line.COMMENTS().AsString();

    const FashionLineMoney money = FashionLineAmounts(host_, q);
    TotalNetCost += money.net;
    TotalDeposit += money.deposit;
    TotalFreight += money.freight;
    TotalTax1 += money.tax1;
    TotalTax2 += money.tax2;

    QRLabelQty->caption = quantity_text(q);
    // Kept for the grid rows, which print after this handler and price their own totals with it.
    LineUnitCost = money.unit;
    QRLabelAmount->caption = amount_text(money.unit * q);

    // In state 1 a line with nothing outstanding, say 5 ordered and 5 received, is left out. Its
    // cost, deposit and freight are multiples of q = 0, so the totals do not change.
    print = !(status == 1 && q == 0);
    // A line left out carries no grid: its rows are never printed under another line.
    if (print && linetype == 2) prepare_style_grid();
}

// A check that fails returns with the band still at half height and no grid, so the line prints
// alone. The look-ups also place the records read later: styles and matrix_fields_ have to stand
// on the style and its matrix. The scan moves the saved lines' position, which is not put back.
void TPOFashionForm::prepare_style_grid() {
    if (!matrix_fields_ || !matrix2_fields_ || !lookup_fields_) return;
    const std::string style = host_.WorkingLines().STYLE_().AsString();
    TPDetailsTablefields& saved = host_.SavedLines();
    platform::data::DataSet* rows = saved.Table;
    if (!rows || !rows->Active()) return;
    rows->First();
    while (!rows->Eof() && saved.STYLE_().AsString() != style)
        rows->Next();
    if (rows->Eof() || !saved.StyleItemMatches(style)) return;

    bo::TStyle_Tablefields& styles = host_.Styles();
    if (!styles.CODE_Exists(style)) return;
    const std::string matrix_code = styles.MATRX_CODE().AsString();
    if (!matrix_fields_->CODE_Exists(matrix_code)) return;
    if (!BuildStyleGrid(styles.CODE().AsString(), matrix_code)) return;

    fill_size_captions();
    for (pr::Label* caption : {QRLabelCostCaption, QRLabelQtyCaption, HeaderLabels[1], HeaderLabels[2]})
        caption->enabled = true;
    QRBand2->height = DesignedDetailHeight;
}

void TPOFashionForm::fill_size_captions() {
    const pr::TextMeasurer& measurer = Measurer ? *Measurer : pr::default_measurer();
    const int columns = Grid.empty() ? 0 : static_cast<int>(Grid[0].size());
    for (int k = SizeColumns; k >= 1; --k) {
        pr::Label& caption = *HeaderLabels[k + 2];
        std::string text = k + 2 < columns ? Grid[0][k + 2] : std::string();
        // A description wider than its column loses its first character, once; what is still too
        // wide stays as it is. Row 0 of Grid keeps the full text, as just the label is changed.
        if (!text.empty() && measurer.text_width(caption.font, text) > caption.width)
            text = fashion_drop_first_character(text);
        caption.caption = text;
    }
}

// The axis letter picks the list table, to which the one shared lookup is switched before the
// search. An axis without a letter, an unknown code or an unreadable table gives an empty
// description, so the grid is built with a blank text instead of failing.
std::string TPOFashionForm::component_description(char axis, const std::string& code) {
    const char* list = axis == 'C'   ? "COLOUR.DBF"
                       : axis == 'S' ? "SIZE.DBF"
                       : axis == 'W' ? "WIDTH.DBF"
                                     : nullptr;
    if (!list || !lookup_fields_) return {};
    try {
        lookup_fields_->SetListTable(list);
        if (lookup_fields_->CODE_Exists(code)) return lookup_fields_->DESC().AsString();
    } catch (const std::exception&) {
        // a list that cannot be read describes nothing
    }
    return {};
}

bool TPOFashionForm::BuildStyleGrid(const std::string& style, const std::string& matrix_code) {
    Grid.clear();
    sums_.clear();
    GridRowCount = 0;
    GridRow = -1;
    if (!matrix_fields_ || !table_matrix2_) return false;

    TMyStringList x, y, z;
    std::array<TMyStringList*, 3> lists{&x, &y, &z};
    // By default x holds colours, y sizes and z widths. Z3COMPDESC can reassign them when the
    // matrix record is the wanted one and the text has at least three characters: "SCW" makes x
    // the sizes and y the colours.
    x.Axis = 'C';
    y.Axis = 'S';
    z.Axis = 'W';
    const std::string kinds = matrix_fields_->Z3COMPDESC().AsString();
    if (matrix_fields_->CODE().AsString() == matrix_code && kinds.size() > 2) {
        for (TMyStringList* list : lists)
            list->Axis = 0;
        // Read third, second, first: an axis named twice keeps the list of its earlier character.
        std::array<TMyStringList*, 3> by_axis{}; // colour, size, width
        const std::string axes = "CSW";
        for (int i = 2; i >= 0; --i) {
            const auto found = axes.find(kinds[static_cast<std::size_t>(i)]);
            if (found != std::string::npos) by_axis[found] = lists[static_cast<std::size_t>(i)];
        }
        // "CCW" shows the steps: read backwards, C ends on x and W on z, and S has no list. x and
        // z are marked here, and the loop below gives S to y, the one list left with axis 0. Thus
        // each of the three axes ends up with its own list.
        for (std::size_t a = 0; a < 3; ++a)
            if (by_axis[a] && by_axis[a]->Axis == 0)
                by_axis[a]->Axis = axes[a];
            else
                by_axis[a] = nullptr;
        // Every axis still unassigned takes the first unmarked list.
        for (std::size_t a = 0; a < 3; ++a) {
            bool assigned = false;
            for (TMyStringList* list : lists)
                assigned = assigned || list->Axis == axes[a];
            if (assigned) continue;
            for (TMyStringList* list : lists)
                if (list->Axis == 0) {
                    list->Axis = axes[a];
                    break;
                }
        }
    }

    // The matrix's components, in the table's index order.
    for (table_matrix2_->First(); !table_matrix2_->Eof(); table_matrix2_->Next()) {
        if (matrix2_fields_->CODE().AsString() != matrix_code) continue;
        // The hundreds of BASETYPE choose the list: 100 to 199 x, 200 to 299 y, 300 to 399 z. They
        // select a list, not an axis, so 150 is a size when Z3COMPDESC is "SCW". Components with
        // other values are skipped.
        const int base = platform::whole_number_or_zero(fashion_trimmed(matrix2_fields_->BASETYPE()));
        TMyStringList* list = base >= 100 && base <= 199   ? &x
                              : base >= 200 && base <= 299 ? &y
                              : base >= 300 && base <= 399 ? &z
                                                           : nullptr;
        if (!list) continue;
        const std::string code = platform::trim(matrix2_fields_->COMPCODE().DisplayText());
        if (list->IndexOf(code) >= 0) continue;
        list->Add(code, component_description(list->Axis, code));
    }
    // An unused list gets one blank entry, so the row product does not become zero: 3 colours and
    // no widths make 3 * 1 = 3 rows. With no components at all the lists stay empty, rows is 0 and
    // the method returns false.
    if (x.Count() + y.Count() + z.Count() > 0)
        for (TMyStringList* list : lists)
            if (list->Count() == 0) list->Add({}, {});

    auto list_of = [&](char axis) -> TMyStringList& {
        for (TMyStringList* list : lists)
            if (list->Axis == axis) return *list;
        return x; // every axis has a list once assigned
    };
    TMyStringList& colours = list_of('C');
    TMyStringList& sizes = list_of('S');
    TMyStringList& widths = list_of('W');

    const int columns = sizes.Count() > 0 ? sizes.Count() + 3 : 4;
    const int rows = colours.Count() * widths.Count();
    if (rows == 0) return false;
    // One heading row plus one row for each pair of width and colour, and three columns ahead of
    // the sizes. sums_ has the same shape and holds the numbers behind the quantity texts in Grid.
    Grid.assign(static_cast<std::size_t>(rows + 1),
                std::vector<std::string>(static_cast<std::size_t>(columns)));
    sums_.assign(Grid.size(), std::vector<double>(static_cast<std::size_t>(columns), 0));
    for (int s = 0; s < sizes.Count(); ++s)
        Grid[0][static_cast<std::size_t>(s + 3)] = sizes.Description(s);
    for (int w = 0; w < widths.Count(); ++w)
        for (int c = 0; c < colours.Count(); ++c) {
            // Colours run within a width: with 3 colours, width 1 and colour 2, both counted from
            // 0, land in row 1 * 3 + 2 + 1 = 6. The same formula places the quantities further
            // down. The width's description goes to the first row of its group.
            auto& row = Grid[static_cast<std::size_t>(w * colours.Count() + c + 1)];
            row[1] = colours.Description(c);
            if (c == 0) row[2] = widths.Description(w);
        }
    GridRowCount = rows;

    // The order's saved lines of the style, each counted in its cell and its row's total; a
    // cell shows the sum of the lines it stands for.
    TPDetailsTablefields& saved = host_.SavedLines();
    bo::TPLU_Tablefields& items = host_.Items();
    const std::int64_t status = host_.OrderHeader().STATUS().AsInteger();
    // A component that is null or not in the list counts as position 0, so the line goes into the
    // first size, colour or width and stays in the totals.
    auto position = [](const TMyStringList& list, Field& field) {
        if (field.IsNull()) return 0;
        const int found = list.IndexOf(platform::trim(field.AsString()));
        return found < 0 ? 0 : found;
    };
    platform::data::DataSet* lines = saved.Table;
    for (lines->First(); !lines->Eof(); lines->Next()) {
        if (saved.STYLE_().AsString() != style) continue;
        bool found = false;
        try {
            found = items.CODE_Exists(saved.CODE().AsString());
        } catch (const std::exception&) {
            found = false; // a failed look-up counts nothing
        }
        if (!found) continue;
        const int size = position(sizes, items.COMPCODE00());
        const int colour = position(colours, items.COMPCODE01());
        const int width = position(widths, items.COMPCODE02());
        const auto r = static_cast<std::size_t>(width * colours.Count() + 1 + colour);
        const auto col = static_cast<std::size_t>(size + 3);
        const double q = bo::RoundToDecimals(
            3, fashion_quantity_by_status(status, saved.ORDERED().AsFloat(), saved.RECEIVED().AsFloat()));
        sums_[r][col] = bo::RoundToDecimals(3, sums_[r][col] + q);
        if (col < Grid[r].size()) Grid[r][col] = quantity_text(sums_[r][col]);
        // The text in column 0 also marks the row as ordered: QRSubDetail1NeedData skips rows
        // where it is empty.
        const bool had_total = !Grid[r][0].empty();
        sums_[r][0] = had_total ? bo::RoundToDecimals(3, sums_[r][0] + q) : q;
        Grid[r][0] = quantity_text(sums_[r][0]);
    }
    return true;
}

// ---- the grid rows ----

void TPOFashionForm::QRSubDetail1NeedData(bool& more) {
    // Finds one row per call and sets more to false at the end. With totals in rows 2 and 4 of 4,
    // the calls give 2, then 4, then end with GridRow at 5, so a further call finds nothing.
    // clear_grid resets GridRow for the next line.
    more = false;
    for (int next = GridRow < 1 ? 1 : GridRow + 1; next <= GridRowCount; ++next) {
        if (Grid[static_cast<std::size_t>(next)][0].empty()) continue; // nothing of the row ordered
        GridRow = next;
        QRSubDetail1BeforePrint();
        more = true;
        return;
    }
    GridRow = GridRowCount + 1;
}

void TPOFashionForm::QRSubDetail1BeforePrint() {
    if (GridRow < 1 || GridRow > GridRowCount) return;
    const auto& row = Grid[static_cast<std::size_t>(GridRow)];
    QRLabelRowAmount->caption =
        amount_text(bo::RoundToCents(sums_[static_cast<std::size_t>(GridRow)][0] * LineUnitCost));
    for (std::size_t i = 0; i < GridLabels.size(); ++i)
        GridLabels[i]->caption = i < row.size() ? row[i] : std::string();
}

// ---- the summary ----

void TPOFashionForm::QRBand3BeforePrint(bool& print) {
    print = true;
    for (int i = 0; i < TotalRows; ++i)
        TotalCaptions[i]->enabled = TotalValues[i]->enabled = false;
    const TotalsPanel totals = host_.Totals();
    const AltCurrencyMarks marks = host_.AltCurrency();
    TPOrdersTablefields& header = host_.OrderHeader();
    const bool tax1_exempt = header.TAX1EXEMPT().AsBoolean();
    const bool tax2_exempt = header.TAX2EXEMPT().AsBoolean();

    std::vector<TotalsLabel> rows;
    // A posted order is totalled from the sums gathered while its lines printed; for other orders
    // the captions and values of the workbench's totals panel are used.
    if (header.POSTED_().AsBoolean()) {
        double due = 0;
        auto add = [&](const std::string& caption, double value) {
            // Adds the rounded figures, so the printed rows sum to the printed total: two amounts
            // of 10.004 show as 10.00 and total 20.00, where the raw sum 20.008 would round to
            // 20.01.
            const double shown = bo::RoundToCents(value);
            rows.push_back({caption, amount_text(shown)});
            due += shown;
        };
        add(totals.LabelTTLCOST.caption, TotalNetCost);
        if (!tax1_exempt) add(totals.LabelTTLTAX1.caption, TotalTax1);
        if (!tax2_exempt) add(totals.LabelTTLTAX2.caption, TotalTax2);
        if (bo::RoundToCents(TotalFreight) != 0) add(totals.LabelTTLFGHT.caption, TotalFreight);
        if (host_.Settings().bottle_deposit) add(totals.LabelTTLBDEP.caption, TotalDeposit);
        rows.push_back({totals.LabelTTLOrderC.caption, amount_text(bo::RoundToCents(due))});
    } else {
        rows.push_back(totals.LabelTTLCOST);
        const bool discount = PlainAmount(totals.LabelTTLDISC.value) != 0;
        const bool currency_first = marks.gross_shown;
        AddDiscountRows(rows, totals, header.DISCGROSS().AsBoolean(), discount, currency_first);
        if (!tax1_exempt) rows.push_back(totals.LabelTTLTAX1);
        if (!tax2_exempt) rows.push_back(totals.LabelTTLTAX2);
        if (PlainAmount(totals.LabelTTLFGHT.value) != 0) rows.push_back(totals.LabelTTLFGHT);
        if (host_.Settings().bottle_deposit) rows.push_back(totals.LabelTTLBDEP);
        rows.push_back(totals.LabelTTLOrderC);
    }

    // rows must not outgrow TotalRows, as the label arrays are indexed without a check. It has at
    // least two entries, the cost and the order total, so count - 1 is a valid index.
    const int count = static_cast<int>(rows.size());
    for (int i = 0; i < count; ++i) {
        TotalCaptions[i]->caption = rows[i].caption;
        TotalValues[i]->caption = rows[i].value;
        TotalCaptions[i]->enabled = TotalValues[i]->enabled = true;
    }
    // Traced for three rows: the last top is 3 + 2 * 20 = 43, end is 61 and the box becomes 61 - 1
    // = 60 high. Separator tops 21 and 41 are less than 58 and stay on; the one at 61 goes off.
    const double end = TotalValues[count - 1]->top + 18;
    for (pr::Shape* separator : TotalSeparators)
        separator->enabled = separator->top < end - 3; // only where a row follows
    QRShapeTotals->height = end - QRShapeTotals->top;
    QRLabelCurrencyFirst->caption = marks.gross_caption;
    QRLabelCurrencyFirst->enabled = marks.gross_shown;
    QRLabelCurrencyLast->top = TotalValues[count - 1]->top;
    QRLabelCurrencyLast->caption = "USD";
    QRLabelCurrencyLast->enabled = marks.total_shown;
}

// ---- the workbench's calling protocol ----

bool PrintFashionOrder(WorkbenchHost& host, const OrderPrintContext& context) {
    // The form, with its report and tables, lives for this one call. False means that a table did
    // not open or that an error ended the preview.
    auto form = std::make_unique<TPOFashionForm>(host, context);
    return form->Prepare();
}

} // namespace orderdesk
