// The standard purchase order print (see po_print.h).
#include "orderdesk/helpers/prints/po_print.h"

#include <cmath>
#include <exception>
#include <optional>
#include <vector>

#include "backoffice/language/language_code.h"
#include "backoffice/language/porder_lang.h"
#include "backoffice/reporting/reporting_context.h"
#include "orderdesk/helpers/data/order_fields.h"
#include "orderdesk/helpers/data/workbench_host.h"
#include "orderdesk/helpers/prints/print_layout_edits.h"
#include "platform/data/dataset.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "platform/ui/ui_service.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/group_fields.h"
#include "shared/tables/history_fields.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/orvanta_utils.h"
#include "shared/tables/rounding.h"

namespace orderdesk {

namespace pr = platform::report;
using platform::data::Field;

// Two decimals and no thousands separator: 1234.5 gives "1234.50".
std::string amount_text(double value) {
    return platform::format_bo("%.2f", {value});
}

std::string quantity_text(double value) {
    return platform::float_to_str(value);
}

// Day 0 stands for "no date" and gives an empty text, so an unset date prints as a blank cell.
std::string order_date_text(double day) {
    return day == 0 ? std::string() : platform::format_date_time("mmm dd/yyyy", day);
}

namespace {

constexpr double kRowHeight = 17; // one row of 10-point text
constexpr const char* kPrintCaption = "Purchase Order";

// The null test comes first, so a null column gives an empty text without its date value being
// read.
std::string date_text(Field& field) {
    return field.IsNull() ? std::string() : order_date_text(field.AsDateTime());
}

// A displayed amount of the totals panel as a number ("$1,234.50" reads 1234.5).
double displayed_amount(const std::string& text) {
    // Only commas, dollar signs and blanks are dropped. The decimal point and a minus sign stay in
    // the text that leading_number reads.
    std::string digits;
    for (char c : text)
        if (c != ',' && c != '$' && c != ' ') digits += c;
    return platform::leading_number(digits);
}

// Turns a font size into the height of one text row. The steps are tested from the largest down,
// so a size between two steps takes the lower one: 12 points gives 17, 8 points gives 14.
// FillNotes uses the same table to size the notes.
double height_of(double points) {
    if (points >= 18) return 27;
    if (points >= 16) return 25;
    if (points >= 10) return kRowHeight;
    if (points >= 9) return 15;
    return 14;
}

// The height follows from the font size at this moment; code that enlarges the font later has to
// set the height itself.
pr::Label& label(pr::Band& band, const char* name, double left, double top, double width,
                 std::string caption = {}, double points = 10, bool bold = false,
                 pr::HAlign align = pr::HAlign::Left) {
    return place_label(band, name, left, top, width, height_of(points), std::move(caption), points, bold,
                       align);
}

pr::Shape& shape(pr::Band& band, const char* name, pr::ShapeKind kind, double left, double top, double width,
                 double height) {
    return place_shape(band, name, kind, left, top, width, height);
}

// A vertical rule with its line at x.
pr::Shape& vertical_rule(pr::Band& band, const char* name, double x, double top, double height) {
    return shape(band, name, pr::ShapeKind::VerticalLine, x, top, 0, height);
}

// A horizontal rule with its line at y.
pr::Shape& horizontal_rule(pr::Band& band, const char* name, double left, double y, double width) {
    return shape(band, name, pr::ShapeKind::HorizontalLine, left, y, width, 0);
}

// The x positions of the column borders, used by both the column header and the detail band so
// that the lines run on from one into the other. The texts of both bands start 3 or 4 units right
// of a border, and the totals box starts at the last one, 634. Moving a border means moving those
// as well.
constexpr double kColumnRules[] = {110, 361, 466, 519, 571, 634};

} // namespace

// Replaces whatever the pointer held with a new table on the CODE index and opens it. On failure
// the user has already seen the error box when false comes back, so the caller only has to stop.
// The pointer then still holds the table that did not open, and the caller clears it.
bool OpenPrintTable(const OrderPrintContext& context, std::unique_ptr<bo::TOrvantaTable>& table,
                    const char* file, const char* caption) {
    table = std::make_unique<bo::TOrvantaTable>(context.setup, context.clock);
    table->SetTableName(file);
    table->SetIndexName("CODE");
    try {
        table->Open();
        return true;
    } catch (const std::exception& e) {
        context.ui.error(caption, std::string("Cannot open the table ") + file + ": " + e.what());
        return false;
    }
}

// Adds the discount and subtotal rows in the order in which they were applied. With a discount and
// disc_gross set, the discount comes before the subtotal; with disc_gross off, the subtotal comes
// first. Without a discount, the subtotal appears only when currency_first is set, and otherwise
// nothing is added.
void AddDiscountRows(std::vector<TotalsLabel>& rows, const TotalsPanel& totals, bool disc_gross,
                     bool discount, bool currency_first) {
    if (disc_gross) {
        if (discount) rows.push_back(totals.LabelTTLDISC);
        if (discount || currency_first) rows.push_back(totals.LabelSUBTTLCOST);
    } else {
        if (discount || currency_first) rows.push_back(totals.LabelSUBTTLCOST);
        if (discount) rows.push_back(totals.LabelTTLDISC);
    }
}

// ---- creation ----

TPurchaseOrderForm::TPurchaseOrderForm(WorkbenchHost& host, const OrderPrintContext& context)
    : MatrixRows(QuickRep2, (build_layout(), *QRBand2), host), host_(host), context_(context) {
    // By now the layout exists: the initializer of MatrixRows runs build_layout through the comma
    // expression, because MatrixRows takes a reference to QRBand2 and that band is created there.
    // build_layout must therefore not rely on anything FormCreate sets up.
    FormCreate();
}

// Takes a matrix row layout of the caller's choosing and leaves FormCreate out, so the code that
// builds the form this way has to run it before Prepare. Until then there are no language texts,
// no Utils and no logo.
TPurchaseOrderForm::TPurchaseOrderForm(WorkbenchHost& host, const OrderPrintContext& context,
                                       const MatrixRowLayout& matrix)
    : MatrixRows(QuickRep2, (build_layout(), *QRBand2), host, matrix), host_(host), context_(context) {}

TPurchaseOrderForm::~TPurchaseOrderForm() = default;

// Creates the bands and their controls once and keeps pointers to those the handlers fill later.
// The report holds the controls, so the pointers are good as long as QuickRep2 lives. Texts that
// depend on the order stay empty here.
void TPurchaseOrderForm::build_layout() {
    QuickRep2.page.paper = pr::PaperSize::Letter;
    QuickRep2.page.orientation = pr::Orientation::Portrait;
    // 12.7 mm is half an inch, which leaves 7.5 inches of the 8.5 inch Letter width. At 96 units
    // to the inch that makes 720, the width that the summary and footer rules span.
    QuickRep2.page.top_mm = QuickRep2.page.bottom_mm = QuickRep2.page.left_mm = QuickRep2.page.right_mm =
        12.7;
    QuickRep2.font = pr::FontSpec{};
    QuickRep2.print_if_empty = false;
    QuickRep2.first_page_header = false;
    QuickRep2.last_page_footer = false;
    QuickRep2.title = kPrintCaption;

    // Page header, from page 2 on.
    PageHeaderBand = &QuickRep2.add_band(pr::BandKind::PageHeader, "PageHeaderBand1");
    PageHeaderBand->height = 49;
    QRLabelPHCompany = &label(*PageHeaderBand, "QRLabelPHCompany", 0, 17, 400, {}, 16, true);
    QRSysDataPage = &PageHeaderBand->add<pr::SystemData>("QRSysDataPage");
    QRSysDataPage->kind = pr::SystemDataKind::PageNumber;
    // The trailing blank separates this text from the page number.
    QRSysDataPage->text = "Page No ";
    QRSysDataPage->left = 613;
    QRSysDataPage->top = 5;
    QRSysDataPage->width = 107;
    QRSysDataPage->height = kRowHeight;
    QRSysDataPage->auto_size = false;
    QRLabelPHPONumCaption = &label(*PageHeaderBand, "QRLabelPHPONumCaption", 416, 26, 130, "P.O. NUMBER", 10,
                                   true, pr::HAlign::Right);
    vertical_rule(*PageHeaderBand, "QRShapePHRule", 548, 25, 20);
    QRLabelPHPONum = &label(*PageHeaderBand, "QRLabelPHPONum", 553, 26, 167);

    // Title band, page 1.
    TitleBand = &QuickRep2.add_band(pr::BandKind::Title, "TitleBand1");
    TitleBand->height = 370;
    pr::Band& title = *TitleBand;
    QRLabelCompany = &label(title, "QRLabelCompany", 0, 17, 255, {}, 16, true);
    const char* company_lines[] = {"QRLabelCompanyAddr1", "QRLabelCompanyAddr2", "QRLabelCompanyAddr3",
                                   "QRLabelCompanyAddr4"};
    const double company_tops[] = {47, 62, 77, 92};
    for (int i = 0; i < 4; ++i)
        QRLabelCompanyAddr[i] = &label(title, company_lines[i], 0, company_tops[i], 255, {}, 9);
    QRImageLogo = &title.add<pr::Picture>("QRImageLogo");
    QRImageLogo->left = 258;
    QRImageLogo->top = 4;
    QRImageLogo->width = 205;
    QRImageLogo->height = 120;
    QRImageLogo->stretch = true;
    QRLabelTitle = &label(title, "QRLabelTitle", 492, 10, 228, "PURCHASE ORDER", 18);
    QRLabelTitle->font.family = "Times New Roman";
    QRLabelCurrency = &label(title, "QRLabelCurrency", 488, 43, 113, {}, 18, false, pr::HAlign::Center);
    QRLabelCurrency->font.family = "Times New Roman";
    QRLabelCopy = &label(title, "QRLabelCopy", 603, 43, 113, "COPY", 18, false, pr::HAlign::Center);
    QRLabelCopy->font.family = "Times New Roman";

    shape(title, "QRShapeTo", pr::ShapeKind::Rectangle, 0, 138, 385, 97);
    label(title, "QRLabelTo", 2, 143, 70, "To:", 10, true);
    QRLabelVendCode = &label(title, "QRLabelVendCode", 300, 143, 80, {}, 10, false, pr::HAlign::Right);
    QRLabelVendName = &label(title, "QRLabelVendName", 78, 143, 251, {}, 9, true);
    const char* vendor_lines[] = {"QRLabelVendAddr1", "QRLabelVendAddr2", "QRLabelVendAddr3",
                                  "QRLabelVendAddr4"};
    for (int i = 0; i < 4; ++i)
        QRLabelVendAddr[i] = &label(title, vendor_lines[i], 78, 158 + 15 * i, 299, {}, 9);

    shape(title, "QRShapeShipTo", pr::ShapeKind::Rectangle, 0, 241, 385, 97);
    label(title, "QRLabelShipTo", 2, 246, 74, "Ship To:", 10, true);
    QRLabelStore = &label(title, "QRLabelStore", 274, 246, 106, {}, 10, true, pr::HAlign::Right);
    QRLabelShipName = &label(title, "QRLabelShipName", 78, 246, 196, {}, 9, true);
    const char* ship_lines[] = {"QRLabelShipAddr1", "QRLabelShipAddr2", "QRLabelShipAddr3",
                                "QRLabelShipAddr4"};
    for (int i = 0; i < 4; ++i)
        QRLabelShipAddr[i] = &label(title, ship_lines[i], 78, 261 + 15 * i, 299, {}, 9);

    // One caption and value pair of the block at the right. The caption is right-aligned and ends
    // at 410 + 130 = 540, the vertical rule stands at 548 and the value starts at 553, so the
    // texts stay clear of the rule.
    auto block_row = [&](const char* caption_name, const char* value_name, double top, std::string caption) {
        return BlockRow{
            &label(title, caption_name, 410, top, 130, std::move(caption), 10, true, pr::HAlign::Right),
            &label(title, value_name, 553, top, 130)};
    };
    PONumberRow = block_row("QRLabelPONumCaption", "QRLabelPONum", 131, "P.O. NUMBER");
    PODateRow = block_row("QRLabelPODateCaption", "QRLabelPODate", 147, "P.O. DATE");
    RequisitionRow = block_row("QRLabelReqByCaption", "QRLabelReqBy", 163, "REQUISITIONED BY");
    ShipByRow = block_row("QRLabelShipByCaption", "QRLabelShipBy", 179, "SHIP BY");
    ShipViaRow = block_row("QRLabelShipViaCaption", "QRLabelShipVia", 195, "SHIP VIA");
    FOBRow = block_row("QRLabelFOBCaption", "QRLabelFOB", 211, "F.O.B.");
    TermsRow = block_row("QRLabelTermsCaption", "QRLabelTerms", 227, "TERMS");
    const char* terms_lines[] = {"QRLabelTerms2", "QRLabelTerms3", "QRLabelTerms4"};
    // The lines lie at 243, 259 and 275; the last one is 17 high and ends at 292, where the
    // vertical rule stops when nothing follows.
    for (int i = 0; i < 3; ++i)
        QRLabelTermsLines[i] = &label(title, terms_lines[i], 553, 243 + 16 * i, 130);
    // The exemption rows get their captions in fill_block_rows, which also decides whether they
    // show. They occupy the place where CancelRow starts out, so that method moves CancelRow below
    // them when they are used.
    Exempt1Row = block_row("QRLabelExempt1Caption", "QRLabelExempt1", 291, {});
    Exempt2Row = block_row("QRLabelExempt2Caption", "QRLabelExempt2", 307, {});
    // The rule ends at the bottom of the last terms line (block_rule_end_).
    CancelRow = block_row("QRLabelCancelCaption", "QRLabelCancel", 292, "Cancellation Date");
    // The height is only a starting value; fill_block_rows sets it again for the rows the order
    // really shows.
    QRShapeBlockRule = &vertical_rule(title, "QRShapeBlockRule", 548, 130, 292 - 130);

    // Column header, every page.
    ColumnHeaderBand = &QuickRep2.add_band(pr::BandKind::ColumnHeader, "ColumnHeaderBand1");
    ColumnHeaderBand->height = 24;
    pr::Band& columns = *ColumnHeaderBand;
    shape(columns, "QRShapeColumns", pr::ShapeKind::Rectangle, 0, 3, 719, 20);
    for (double x : kColumnRules)
        vertical_rule(columns, "QRShapeColumnRule", x, 3, 20);
    QRLabelProductCode = &label(columns, "QRLabelProductCode", 3, 5, 105, "Product Code", 10, true);
    label(columns, "QRLabelDescription", 114, 5, 245, "Description", 10, true);
    QRLabelComments = &label(columns, "QRLabelComments", 365, 5, 99, "Comments", 10, true);
    label(columns, "QRLabelUOMTitle", 469, 5, 48, "UOM", 10, true);
    label(columns, "QRLabelQtyTitle", 522, 5, 44, "QTY", 10, true, pr::HAlign::Right);
    label(columns, "QRLabelCostTitle", 574, 5, 56, "Cost", 10, true, pr::HAlign::Right);
    label(columns, "QRLabelAmountTitle", 638, 5, 77, "Amount", 10, true, pr::HAlign::Right);

    // One line.
    QRBand2 = &QuickRep2.add_band(pr::BandKind::Detail, "QRBand2");
    QRBand2->height = 17;
    // The band frames only its sides, so that consecutive lines form one continuous table. Its
    // bottom edge is drawn by the rule at the top of the page footer or, after the last line, of
    // the summary.
    QRBand2->frame.left = QRBand2->frame.right = true;
    pr::Band& line = *QRBand2;
    for (double x : kColumnRules)
        vertical_rule(line, "QRShapeLineRule", x, 0, 17);
    QRLabelCode = &label(line, "QRLabelCode", 3, 1, 103, {}, 8);
    QRLabelDesc = &label(line, "QRLabelDesc", 114, 1, 245);
    QRLabelLineComments = &label(line, "QRLabelLineComments", 365, 1, 96, {}, 8);
    QRLabelUOM = &label(line, "QRLabelUOM", 469, 1, 45);
    QRLabelQty = &label(line, "QRLabelQty", 522, 1, 44, {}, 10, false, pr::HAlign::Right);
    QRLabelCost = &label(line, "QRLabelCost", 574, 0, 56, {}, 10, false, pr::HAlign::Right);
    QRLabelAmount = &label(line, "QRLabelAmount", 638, 0, 77, {}, 10, false, pr::HAlign::Right);

    // Summary, at the end.
    QRBand3 = &QuickRep2.add_band(pr::BandKind::Summary, "QRBand3");
    QRBand3->height = 208;
    pr::Band& summary = *QRBand3;
    horizontal_rule(summary, "QRShapeSummaryRule", 0, 0, 720);
    // No height is set here, because FillNotes derives it from the number of note lines.
    QRMemoNotes = &summary.add<pr::Memo>("QRMemoNotes");
    QRMemoNotes->left = 3;
    QRMemoNotes->top = 24;
    QRMemoNotes->width = 520;
    QRMemoNotes->font.size = 8;
    QRShapeTotals = &shape(summary, "QRShapeTotals", pr::ShapeKind::Rectangle, 634, 1, 85, 160);
    // Row i starts at 3 + 20 * i and is 17 high, so row 0 ends at 20, exactly where the first
    // separator lies. QRBand3BeforePrint relies on this spacing when it fits the box to the rows
    // in use.
    for (int i = 0; i < TotalRows; ++i) {
        const double top = 3 + 20 * i;
        TotalCaptions[i] =
            &label(summary, "QRLabelTotalCaption", 527, top, 100, {}, 10, true, pr::HAlign::Right);
        TotalValues[i] = &label(summary, "QRLabelTotalValue", 638, top, 77, {}, 10, false, pr::HAlign::Right);
    }
    for (int i = 0; i < 7; ++i)
        TotalSeparators[i] = &horizontal_rule(summary, "QRShapeTotalSeparator", 634, 20 + 20 * i, 85);
    // Both labels start on the first row. QRBand3BeforePrint moves the second one down to the last
    // total.
    QRLabelCurrencyFirst = &label(summary, "QRLabelCurrencyFirst", 527, 3, 41);
    QRLabelCurrencyLast = &label(summary, "QRLabelCurrencyLast", 527, 3, 41);
    horizontal_rule(summary, "QRShapeSignature", 347, 180, 361);
    label(summary, "QRLabelAuthorizedBy", 348, 182, 200, "Authorized by");
    label(summary, "QRLabelDate", 635, 182, 80, "Date");

    // Page footer, on every page but the last.
    PageFooterBand = &QuickRep2.add_band(pr::BandKind::PageFooter, "PageFooterBand1");
    PageFooterBand->height = 14;
    horizontal_rule(*PageFooterBand, "QRShapeFooterRule", 0, 1, 720);

    // The handlers capture the form's address, so the form has to stay in place and outlive each
    // run of QuickRep2.
    QuickRep2.before_print = [this](pr::Report&, bool& print) { QuickRep2BeforePrint(print); };
    QRBand2->before_print = [this](pr::Band&, bool& print) { QRBand2BeforePrint(print); };
    QRBand3->before_print = [this](pr::Band&, bool& print) { QRBand3BeforePrint(print); };
}

// Completes the form with what depends on the setup and the host: language texts, printer choice,
// logo and translated captions. It needs the controls from build_layout.
void TPurchaseOrderForm::FormCreate() {
    shared::SetupContext& setup = context_.setup;
    LangTexts = std::make_unique<bo::TI_L_PORDERlangtype>(
        setup, setup.DataDir, bo::lang_file_name(bo::PorderFileBase, setup.Lang_Ext));
    // An empty text keeps the built-in caption.
    ShipByRow.caption->caption =
        bo::TOrvantaUtils::SetCaption(ShipByRow.caption->caption, LangTexts->ShipByText());
    QRLabelComments->caption =
        bo::TOrvantaUtils::SetCaption(QRLabelComments->caption, LangTexts->CommentsText());
    QRLabelProductCode->caption =
        bo::TOrvantaUtils::SetCaption(QRLabelProductCode->caption, LangTexts->ProductCodeText());

    // No printer of its own: the report prints on the program's current printer.
    QuickRep2.printer = pr::PrinterChoice{};

    // Has to exist before place_logo, because LoadLogo asks it for the images folder.
    Utils = std::make_unique<bo::TOrvantaUtils>(setup, context_.clock);
    place_logo();
    host_.TranslatePrintCaptions(QuickRep2, "TPurchaseOrderForm");
}

void TPurchaseOrderForm::place_logo() {
    // LoadLogo stands first on purpose: it has to run for every client, and with the operands
    // swapped it would be skipped whenever the client test is false. For the one client tested
    // here the logo moves to the top left corner, where it would cover the company name, so the
    // name is switched off. If the logo fails to load, the name stays.
    if (LoadLogo() && host_.isClientCasavelPO()) {
        QRImageLogo->left = 0;
        QRImageLogo->top = 0;
        QRImageLogo->width = 139;
        QRImageLogo->height = 42;
        QRLabelCompany->enabled = false;
    }
}

// Loads the first file of the list that exists and returns true only when an image is in place.
// The order of the names is their priority: a PO_LOGO.JPG is taken even when a PO_LOGO.BMP lies
// beside it. A file that exists but cannot be loaded ends the search, and the names after it are
// not tried.
bool TPurchaseOrderForm::LoadLogo() {
    QRImageLogo->image.reset();
    const std::string folder = Utils ? Utils->GetImagesDir() : std::string();
    const std::vector<const char*> names =
        host_.isClientCasavelPO() ? std::vector<const char*>{"logo.bmp"}
                                  : std::vector<const char*>{"PO_LOGO.JPG", "PO_LOGO.JPEG", "PO_LOGO.BMP"};
    for (const char* name : names) {
        const std::string path = platform::fs::join(folder, name);
        if (!platform::fs::file_exists(path)) continue;
        try {
            QRImageLogo->load(path);
            return true;
        } catch (const std::exception&) {
            QRImageLogo->image.reset(); // the frame stays empty
            return false;
        }
    }
    return false;
}

// ---- the run ----

bool TPurchaseOrderForm::Prepare() {
    // Releases everything Prepare sets up, on every way out: a table that does not open, an error
    // during the run, or the normal end. It is declared before the first open so that a
    // half-finished setup is covered too.
    struct Tables {
        TPurchaseOrderForm& form;
        ~Tables() {
            // The order matters. MatrixRows lets go of the field objects before they are
            // destroyed, and the field objects, which were built on the table pointers, go before
            // the tables.
            form.MatrixRows.Attach(nullptr, nullptr);
            form.lookup_fields_.reset();
            form.matrix_fields_.reset();
            // Either pointer may still be null here, since the second table is not created when
            // the first fails to open.
            if (form.matrix_lookup_) form.matrix_lookup_->Close();
            if (form.table_matrix_) form.table_matrix_->Close();
            form.matrix_lookup_.reset();
            form.table_matrix_.reset();
        }
    } tables{*this};

    auto open = [&](std::unique_ptr<bo::TOrvantaTable>& table, const char* file) {
        return OpenPrintTable(context_, table, file, kPrintCaption);
    };
    // The second table is not tried once the first has failed, so the user sees one error box at
    // most.
    if (!open(table_matrix_, "MATRIX.DBF") || !open(matrix_lookup_, "COLOUR.DBF")) return false;
    matrix_fields_ = std::make_unique<bo::TMatrix_Tablefields>(table_matrix_.get(), table_matrix_.get());
    lookup_fields_ =
        std::make_unique<bo::TMatrixLookup_Tablefields>(matrix_lookup_.get(), matrix_lookup_.get());
    MatrixRows.Attach(matrix_fields_.get(), lookup_fields_.get());
    // The flag is copied here, so PrintOutstanding has to be set before Prepare is called; a later
    // change would not reach the matrix rows.
    MatrixRows.PrintOutstanding = PrintOutstanding;

    // The report walks the workbench's own table of working lines. The line handlers therefore
    // read the current line straight from host_.WorkingLines(), and nothing else may move that
    // table while the report runs.
    QuickRep2.set_data_set(host_.WorkingLines().Table);
    prepare_bands();

    try {
        // The report's handlers run inside this call, so an exception derived from std::exception
        // that they let through ends up in the catch below.
        if (!run_output()) return false;
    } catch (const std::exception& e) {
        // A database error while the lines are read ends the print.
        context_.ui.error(kPrintCaption, e.what());
        return false;
    }
    return true;
}

// Shows or hides caption and value together. The rows beneath do not move up, so a hidden Ship By
// leaves its place blank.
void TPurchaseOrderForm::prepare_bands() {
    const bool ship_date = host_.Settings().ShowShipDate;
    ShipByRow.caption->enabled = ShipByRow.value->enabled = ship_date;
}

// Uses the printer of the reporting context when there is one and otherwise leaves the choice to
// preview_modal. True means that the preview has closed, not that anything went to paper.
bool TPurchaseOrderForm::run_output() {
    if (context_.reporting.printer)
        QuickRep2.preview_modal(context_.ui, *context_.reporting.printer);
    else
        QuickRep2.preview_modal(context_.ui);
    return true;
}

void TPurchaseOrderForm::SetTermsCaption() {
    TermsRow.caption->caption = host_.TermsCaption();
}

// Reads a header column by name, for columns that an order table may lack. A missing or closed
// table, an unknown column and a value that fails to read all give an empty text, so callers need
// no checks of their own.
std::string TPurchaseOrderForm::header_column(const char* name) const {
    platform::data::DataSet* table = host_.OrderHeader().Table;
    if (!table || !table->Active()) return {};
    try {
        if (Field* field = table->FindField(name)) return field->AsString();
    } catch (const std::exception&) {
        // an unreadable column prints empty
    }
    return {};
}

void TPurchaseOrderForm::FillNotes() {
    // Cleared first, so that filling the notes again does not append to the lines of an earlier
    // pass.
    QRMemoNotes->lines.clear();
    for (const char* name : {"memo00", "memo01", "memo02", "memo03"}) {
        const std::string text = header_column(name);
        if (text.empty()) continue;
        // A note over 120 characters is cut once: 200 characters become lines of 120 and 80, while
        // exactly 120 stay on one line. The second line takes all the rest, whatever its length.
        QRMemoNotes->lines.push_back(text.substr(0, 120));
        if (text.size() > 120) QRMemoNotes->lines.push_back(text.substr(120));
    }
    // At 8 points a line is 14 high, so three lines give 42 and an order without notes gives 0.
    QRMemoNotes->height = static_cast<double>(QRMemoNotes->lines.size()) * height_of(QRMemoNotes->font.size);
}

// Takes the vendor from one of three sources: the address stored with the order, the vendor
// record, or, when neither applies, just the header's display text with name and address left
// blank.
void TPurchaseOrderForm::fill_vendor() {
    TPOrdersTablefields& header = host_.OrderHeader();
    std::string code = header.VENDOR().AsString();
    std::string name;
    std::array<std::string, 4> lines;
    bool vendor_address = false;
    try {
        vendor_address = host_.HasVendorAddress();
    } catch (const std::exception&) {
        vendor_address = false; // an order table without the vendor-address columns
    }
    bo::TVendor_Tablefields& vendors = host_.Vendors();
    // The order's own address wins when the order has one and use_order_vendor_address_ allows it.
    // The name then comes from the selector's text, with the code in front removed.
    if (vendor_address && use_order_vendor_address_) {
        name = host_.StripCodePrefix(host_.VendorSelectorText());
        const char* columns[] = {"VendAddr00", "VendAddr01", "VendAddr02", "VendAddr03"};
        for (int i = 0; i < 4; ++i)
            lines[i] = header_column(columns[i]);
    } else if (!code.empty() && vendors.CODE().AsString() == code) {
        // The vendor table is not searched here. Its current record is used only because its code
        // equals the order's, which keeps another vendor's address off the print.
        name = vendors.NAME().AsString();
        lines = {vendors.ADDRESS1().AsString(), vendors.ADDRESS2().AsString(), vendors.ADDRESS3().AsString(),
                 vendors.ADDRESS4().AsString()};
    } else {
        code = host_.HeaderDisplayText("VENDOR");
    }
    QRLabelVendCode->caption = code.empty() ? std::string() : "(" + code + ")";
    QRLabelVendName->caption = name;
    for (int i = 0; i < 4; ++i)
        QRLabelVendAddr[i]->caption = lines[i];
}

// Fills the ship-to box through the labels passed in, so that forms with different layouts can
// share the rules. All four entries of address must point to labels.
void FillShipToBox(WorkbenchHost& host, const shared::SetupContext& setup, platform::report::Label& store,
                   platform::report::Label& name, const std::array<platform::report::Label*, 4>& address) {
    TPOrdersTablefields& header = host.OrderHeader();
    // The brackets hold the store's number: at a head office the field's display text is the
    // store's name.
    std::string number;
    // A null or zero store number leaves the brackets out altogether. The display text is used
    // only when reading the number fails with an exception.
    try {
        if (!header.STORE_().IsNull() && header.STORE_().AsInteger() != 0)
            number = std::to_string(header.STORE_().AsInteger());
    } catch (const std::exception&) {
        number = host.HeaderDisplayText("STORE_");
    }
    store.caption = number.empty() ? std::string() : "(#" + number + ")";
    name.caption = setup.SysHeadOffice ? host.TablePOSTORE_GetText() : setup.SysCompanyName;
    Field* delivery[] = {&header.ADDRESS00(), &header.ADDRESS01(), &header.ADDRESS02(), &header.ADDRESS03()};
    bool any = false;
    // One filled line is enough to make the order's delivery address count as a whole. If only the
    // second line is filled, the other three print blank and are not topped up from the company's
    // address.
    for (Field* field : delivery)
        any = any || !field->IsNull();
    const std::array<std::string, 4> company{setup.SysAddress1, setup.SysAddress2, setup.SysAddress3,
                                             setup.SysAddress4};
    // Without a delivery address the company's own address is printed, except at a head office:
    // there the name above is the store's, so the company's address would not belong to it.
    for (int i = 0; i < 4; ++i)
        address[i]->caption = any                   ? delivery[i]->AsString()
                              : setup.SysHeadOffice ? std::string()
                                                    : company[i];
}

void TPurchaseOrderForm::fill_ship_to() {
    FillShipToBox(host_, context_.setup, *QRLabelStore, *QRLabelShipName, QRLabelShipAddr);
}

// Lays out the rows below the terms and follows their lower edge in rule_end. With the designed
// positions, one exemption ends at 291 + 17 = 308 and two end at 307 + 17 = 324. A cancellation
// date then starts at that edge and adds another 17, giving 325 or 341. The vertical rule is
// finally stretched to the result.
void TPurchaseOrderForm::fill_block_rows() {
    TPOrdersTablefields& header = host_.OrderHeader();
    const PordersSettings& settings = host_.Settings();
    double rule_end = block_rule_end_;
    BlockRow* free_rows[] = {&Exempt1Row, &Exempt2Row};
    int used = 0;
    // Both rows are switched off first, so that a repeated generation does not keep a row the
    // order no longer needs.
    for (BlockRow* row : free_rows)
        row->caption->enabled = row->value->enabled = false;
    auto exemption = [&](int tax, const std::string& number) {
        // Rows are handed out in order of use, not by tax: an order exempt from tax 2 alone gets
        // the first row, without a gap above it. There are two rows, so this may run twice at
        // most.
        BlockRow& row = *free_rows[used++];
        row.caption->caption = host_.TaxName(tax) + " Exemption #";
        row.value->caption = number;
        row.caption->enabled = row.value->enabled = true;
        rule_end = row.caption->top + kRowHeight;
    };
    if (header.TAX1EXEMPT().AsBoolean()) exemption(1, settings.TAX1EXEMPT);
    if (header.TAX2EXEMPT().AsBoolean()) exemption(2, settings.TAX2EXEMPT);

    CancelRow.caption->enabled = CancelRow.value->enabled = false;
    platform::data::DataSet* table = header.Table;
    // Looked up by name, because the column may be absent; a missing column is treated like an
    // empty date.
    Field* cancel = table && table->Active() ? table->FindField("CANCELDATE") : nullptr;
    if (cancel && !cancel->IsNull()) {
        CancelRow.caption->top = CancelRow.value->top = rule_end;
        CancelRow.value->caption = date_text(*cancel);
        CancelRow.caption->enabled = CancelRow.value->enabled = true;
        rule_end += kRowHeight;
    }
    QRShapeBlockRule->height = rule_end - block_rule_top_;
}

// Starts a generation: fills the title and page header from the order and resets the running total
// before the first line is read.
void TPurchaseOrderForm::QuickRep2BeforePrint(bool& print) {
    const shared::SetupContext& setup = context_.setup;
    TPOrdersTablefields& header = host_.OrderHeader();
    SetTermsCaption();

    QRLabelCompany->caption = QRLabelPHCompany->caption = setup.SysCompanyName;
    const std::array<std::string, 4> company{setup.SysAddress1, setup.SysAddress2, setup.SysAddress3,
                                             setup.SysAddress4};
    for (int i = 0; i < 4; ++i)
        QRLabelCompanyAddr[i]->caption = company[i];

    PONumberRow.value->caption = QRLabelPHPONum->caption = header.PONUM().AsString();
    PODateRow.value->caption = date_text(header.DATE());
    RequisitionRow.value->caption = host_.HeaderDisplayText("EMPLOYEE_");
    ShipByRow.value->caption = date_text(header.DDATE());
    ShipViaRow.value->caption = host_.HeaderDisplayText("SHIPINFO");
    FOBRow.value->caption = host_.HeaderDisplayText("FOB");
    TermsRow.value->caption = host_.HeaderDisplayText("TERMS");
    const char* terms[] = {"VendTerms2", "VendTerms3", "VendTerms4"};
    for (int i = 0; i < 3; ++i)
        QRLabelTermsLines[i]->caption = header_column(terms[i]);

    const bool alt = host_.OrderAltCurrency();
    QRLabelCurrency->enabled = alt;
    // The caption is emptied as well as switched off when the order is in the home currency.
    QRLabelCurrency->caption = alt ? host_.AltCurrency().gross_caption : std::string();
    QRLabelCopy->enabled = PrintOutstanding;

    fill_vendor();
    fill_ship_to();
    fill_block_rows();
    // The line handler only adds to this sum, so without the reset a second generation of the same
    // form would print a doubled net cost.
    NetCostTotal = 0;
    generation_notes();
    print = true;
}

// Decides for each working line whether it prints and with which quantity, fills its cells and
// adds its net cost to NetCostTotal, which the summary prints afterwards.
void TPurchaseOrderForm::QRBand2BeforePrint(bool& print) {
    TPWDet_Tablefields& line = host_.WorkingLines();
    TPOrdersTablefields& header = host_.OrderHeader();
    if (line.LINETYPE_().AsInteger() >= 91) { // the workbench's exception rows
        print = false;
        // Leaving print false is not enough on its own: MatrixRows has to be told as well, or it
        // would not know that this line has no rows.
        MatrixRows.NoRows();
        return;
    }
    const std::int64_t status = header.STATUS().AsInteger();
    const double ordered = line.ORDERED().AsFloat();
    double q = ordered;
    // Receipts are deducted only for a posted order with status 1 or for status 2: 10 ordered and
    // 4 received leave 6. In other states the outstanding print shows the full ordered quantity.
    if (PrintOutstanding && ((status == 1 && header.POSTED_().AsBoolean()) || status == 2))
        q = ordered - line.RECEIVED().AsFloat();
    // Rounding removes the tiny remainder a floating-point subtraction can leave, so that the
    // comparisons with 0 below work.
    q = bo::RoundToCents(q);
    print = true;
    // An outstanding print drops lines with nothing left, whatever the status. A line received
    // beyond its order has a negative quantity, not zero, and still prints: 10 ordered and 12
    // received show -2.
    if (PrintOutstanding && q == 0) print = false;
    // In the normal print, zero lines are dropped only for status 0 and 1; for other statuses a
    // line with quantity 0 stays on the page.
    if ((status == 0 || status == 1) && q == 0) print = false;

    fill_line_texts();
    QRLabelQty->caption = quantity_text(q);

    // A line dropped for its zero quantity still passes through here. Amount and deposit are
    // multiples of q, so it adds nothing to the total.
    const LineMoney money = line_money(q);
    const double a = money.amount, d = money.deposit;

    // The colour is set on every line, in both directions, so hidden cost cells show as grey
    // blocks and visible ones have no fill.
    for (pr::Label* cell : {QRLabelCost, QRLabelAmount})
        cell->color = HideCost ? std::optional<pr::Rgb>(kSilverColor) : std::nullopt;
    if (HideCost) {
        QRLabelCost->caption.clear();
        QRLabelAmount->caption.clear();
    } else {
        QRLabelCost->caption = amount_text(money.cost);
        QRLabelAmount->caption = amount_text(a);
    }

    // The line's net cost: without the deposit when costs include it, without tax 1 when
    // costs include tax.
    const double b = header.COST__BTTL().AsBoolean() ? d : 0;
    double t = 0;
    if (header.COST__TAX().AsBoolean() && !header.TAX1EXEMPT().AsBoolean()) {
        const TaxCodeList& codes = host_.TaxCodes();
        const auto found = codes.find(platform::trim(line.TAX_CODE().AsString()));
        // The minimum is compared with the whole line amount, deposit included, and by absolute
        // value, so a negative line is treated like a positive one. A tax code missing from the
        // list leaves the tax at 0.
        if (found != codes.end() && std::abs(a) > found->second.tax1_minimum) {
            // Takes the tax back out of a price that includes it. With a = 118, a deposit b = 5
            // and a rate of 13, f is 1.13 and the taxed part is 113; 113 - 113 / 1.13 gives a tax
            // of 13, and the net cost added below is 118 - 13 - 5 = 100.
            const double f = 1 + found->second.tax1_rate / 100;
            t = bo::RoundToCents((a - b) - (a - b) / f);
        }
    }
    NetCostTotal += a - t - b;

    // A line left out carries no matrix rows.
    if (print)
        MatrixRows.PrepareLine();
    else
        MatrixRows.NoRows();
}

// When the line has a vendor code, that code takes over the Comments column and the comments move
// behind the description. "Shirt" with comment "Blue" and code "V7" prints as "Shirt Blue" and
// "V7".
void TPurchaseOrderForm::fill_line_texts() {
    TPWDet_Tablefields& line = host_.WorkingLines();
    QRLabelCode->caption = line.CODE().AsString();
    if (line.VEND_CODE().IsNull()) {
        QRLabelDesc->caption = line.DESC().AsString();
        QRLabelLineComments->caption = line.COMMENTS().AsString();
    } else {
        QRLabelDesc->caption = line.DESC().AsString() + " " + line.COMMENTS().AsString();
        QRLabelLineComments->caption = line.VEND_CODE().AsString();
    }
    QRLabelUOM->caption = line.CASE_DESC().DisplayText();
}

// Works out deposit and amount for the quantity q, together with the cost of one ordering unit,
// which is a case or a single piece depending on O_CASES.
TPurchaseOrderForm::LineMoney TPurchaseOrderForm::line_money(double q) {
    TPWDet_Tablefields& line = host_.WorkingLines();
    const PordersSettings& settings = host_.Settings();
    const bool alt = host_.OrderAltCurrency();
    const bool in_cases = line.O_CASES().AsBoolean();
    LineMoney money;
    if (settings.USE_ACTUAL_COST) {
        money.amount = q * host_.LineOrderCost();
    } else if (in_cases) {
        // The deposit is held per piece, so an order in cases multiplies it by the pieces per
        // case: 2 cases of 12 at 0.10 make 12 * 0.10 * 2 = 2.40. O_COST is already the price of a
        // case and needs no such factor.
        money.deposit = line.O_UNITS().AsFloat() * line.BOTTLE_DEP().AsFloat() * q;
        money.amount = q * (alt ? line.ALT_COST().AsFloat() : line.O_COST().AsFloat());
    } else {
        money.deposit = line.BOTTLE_DEP().AsFloat() * q;
        money.amount = q * (alt ? line.ALT_COST().AsFloat() : line.UNIT_COST().AsFloat());
    }
    // This is the figure for the Cost column, per ordering unit, and is not multiplied by q.
    money.cost = alt                        ? line.ALT_COST().AsFloat()
                 : settings.USE_ACTUAL_COST ? host_.LineOrderCost()
                 : in_cases                 ? line.O_COST().AsFloat()
                                            : line.UNIT_COST().AsFloat();
    return money;
}

// Runs after the last line, when NetCostTotal is complete. It collects the rows to show first and
// then fits labels, separators and box to their number.
void TPurchaseOrderForm::QRBand3BeforePrint(bool& print) {
    print = true;
    // Everything is switched off first and only the parts in use are switched on again. With
    // hidden costs the method stops right after this, which leaves the notes and the signature
    // line.
    QRShapeTotals->enabled = false;
    QRLabelCurrencyFirst->enabled = QRLabelCurrencyLast->enabled = false;
    for (int i = 0; i < TotalRows; ++i)
        TotalCaptions[i]->enabled = TotalValues[i]->enabled = false;
    for (pr::Shape* separator : TotalSeparators)
        separator->enabled = false;
    if (HideCost) return;

    std::vector<TotalsLabel> rows;
    bool currency_first = false, usd_last = false;
    if (PrintOutstanding) {
        // The outstanding print shows this single row, because the totals panel describes the
        // whole order and not the quantities still open.
        rows.push_back({"Net Cost", amount_text(NetCostTotal)});
    } else {
        const TotalsPanel totals = host_.Totals();
        const AltCurrencyMarks marks = host_.AltCurrency();
        TPOrdersTablefields& header = host_.OrderHeader();
        currency_first = marks.gross_shown;
        QRLabelCurrencyFirst->caption = marks.gross_caption;
        // The caption comes from the panel, but the amount is the sum of the printed lines.
        rows.push_back({totals.LabelTTLCOST.caption, amount_text(NetCostTotal)});
        // The panel supplies formatted texts, so the discount has to be read back as a number.
        // "$0.00" rounds to 0 and counts as no discount.
        const bool discount = bo::RoundToCents(displayed_amount(totals.LabelTTLDISC.value)) != 0;
        AddDiscountRows(rows, totals, header.DISCGROSS().AsBoolean(), discount, currency_first);
        if (!header.TAX1EXEMPT().AsBoolean()) rows.push_back(totals.LabelTTLTAX1);
        if (!header.TAX2EXEMPT().AsBoolean()) rows.push_back(totals.LabelTTLTAX2);
        if (bo::RoundToCents(displayed_amount(totals.LabelTTLFGHT.value)) != 0)
            rows.push_back(totals.LabelTTLFGHT);
        if (host_.Settings().bottle_deposit) rows.push_back(totals.LabelTTLBDEP);
        rows.push_back(totals.LabelTTLOrderC);
        usd_last = marks.total_shown;
    }

    // Both branches add at least one row, so count - 1 is a valid index below. The longest case
    // has eight: net cost, discount, subtotal, two taxes, freight, deposit and order total. A
    // further kind of row needs TotalRows and the layout to grow first.
    const int count = static_cast<int>(rows.size());
    for (int i = 0; i < count; ++i) {
        TotalCaptions[i]->caption = rows[i].caption;
        TotalValues[i]->caption = rows[i].value;
        TotalCaptions[i]->enabled = TotalValues[i]->enabled = true;
    }
    // The lower edge of the last row in use. Five rows put the last one at 83 and the edge at 100;
    // the separators at 20 to 80 show, and the one at 100 stays off because the box closes there.
    // A single row gets no separator.
    const double end = TotalValues[count - 1]->top + kRowHeight;
    for (pr::Shape* separator : TotalSeparators)
        separator->enabled = separator->top + 3 < end;
    QRShapeTotals->enabled = true;
    QRShapeTotals->height = end - 2;
    QRLabelCurrencyFirst->enabled = currency_first;
    QRLabelCurrencyLast->top = TotalValues[count - 1]->top;
    QRLabelCurrencyLast->caption = "USD";
    QRLabelCurrencyLast->enabled = usd_last;
}

// ---- the workbench's calling protocol ----

bool PrintStandardPurchaseOrder(WorkbenchHost& host, const OrderPrintContext& context,
                                PurchaseOrderPrintKind kind, bool hide_cost) {
    // The flags are set between construction and Prepare because the run reads them: Prepare
    // passes PrintOutstanding on to the matrix rows, and the handlers test both.
    auto form = std::make_unique<TPurchaseOrderForm>(host, context);
    form->PrintOutstanding = kind == PurchaseOrderPrintKind::Outstanding;
    // A staff copy hides the costs whatever hide_cost says.
    form->HideCost = kind == PurchaseOrderPrintKind::StaffCopy || hide_cost;
    if (kind == PurchaseOrderPrintKind::StaffCopy) {
        // Set after construction, so that it replaces the title FormCreate has already passed
        // through the translation.
        form->QRLabelTitle->caption = "[ STAFF COPY ]";
        form->QRLabelTitle->font.color = kGrayTextColor;
    }
    const bool printed = form->Prepare();
    // The copy is made only after a successful run, never for a staff copy, and only when a
    // callback is set. The callback gets a reference into the form, which is freed on return, so
    // it must not keep it.
    if (printed && kind != PurchaseOrderPrintKind::StaffCopy && context.pdf_copy) context.pdf_copy(form->QuickRep2);
    return printed;
}

} // namespace orderdesk
