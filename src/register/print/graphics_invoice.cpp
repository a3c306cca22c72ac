// The graphic invoice report and the graphic print dispatch (see graphics_invoice.h).
#include "register/print/graphics_invoice.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <optional>
#include <cmath>
#include <cstdint>
#include <exception>
#include <string>
#include <utility>

#include "platform/core/error.h"
#include "platform/data/field.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/ui_service.h"
#include "register/core/file_bindings.h"
#include "register/core/main_form_tables.h"
#include "register/core/printer_slots.h"
#include "register/core/register_context.h"
#include "register/core/screen_options.h"
#include "register/core/tax_model.h"
#include "register/core/tender_facts.h"
#include "register/data/data_context.h"
#include "register/print/card_slip.h"
#include "register/print/page_invoice.h"
#include "register/print/page_printing.h"
#include "register/print/receipt_support.h"
#include "register/print/summary_page_report.h"
#include "register/tables/orvanta_queries.h"
#include "register/tables/table_classes.h"
#include "shared/sale/transaction_buffer.h"

namespace reg {

namespace report = platform::report;
using namespace receipt;

namespace {

// Columns of the detail band: code, description, size, price, quantity, amount, tax code.
constexpr double kCodeLeft = 0, kCodeWidth = 127;
constexpr double kDescLeft = 130;
constexpr double kSizeLeft = 393, kSizeWidth = 80;
// Each number column is 60 wide and starts 63 after the one before it. The vertical rules stand 2
// left of a column's edge, so the quantity rule at 544 falls between the price column's end at 543
// and the quantity at 546.
constexpr double kPriceLeft = 483, kQtyLeft = 546, kAmountLeft = 609, kNumberWidth = 60;
constexpr double kTaxLeft = 672, kTaxWidth = 25;
constexpr double kTextTop = 1, kTextHeight = 16;
constexpr double kLineStep = 18;
// The band and labels of a department heading row (the system's 3-D light colour).
constexpr report::Rgb kHeadingGrey = 0xE3E3E3;
constexpr const char* kSignatureRule = " :_______________________________________________";

std::string amount_text(double value) {
    return fmt("%.2f", value);
}

bool contains(std::string_view text, std::string_view part) {
    return text.find(part) != std::string_view::npos;
}

// A field the table does not have and a null field both read as empty text, so callers can read
// any table by name without checking its structure, but cannot tell the two cases apart.
std::string field_text(platform::data::DataSet& data, std::string_view name) {
    platform::data::Field* f = data.FindField(name);
    return f && !f->IsNull() ? f->AsString() : std::string();
}
// The same rule for numbers: a missing or null field reads as 0. The summary rows depend on it,
// because they leave Type, Price and Qty unset.
double field_number(platform::data::DataSet& data, std::string_view name) {
    platform::data::Field* f = data.FindField(name);
    return f && !f->IsNull() ? f->AsFloat() : 0.0;
}

// Automatic sizing is switched off so that the label keeps the given box whatever its caption;
// right-aligned figures need that fixed right edge. The callers store the address of the returned
// label and change it for the rest of the form's life.
report::Label& add_label(report::Band& band, const std::string& name, double left, double top, double width,
                         double height, report::HAlign align = report::HAlign::Left) {
    report::Label& l = band.add<report::Label>(name);
    l.left = left;
    l.top = top;
    l.width = width;
    l.height = height;
    l.alignment = align;
    l.auto_size = false;
    return l;
}

report::Shape& add_rule(report::Band& band, const std::string& name, report::ShapeKind kind, double left, double top,
                        double width, double height) {
    report::Shape& s = band.add<report::Shape>(name);
    s.kind = kind;
    s.left = left;
    s.top = top;
    s.width = width;
    s.height = height;
    return s;
}

// Removes the work table's data and index files.
void delete_table_files(const std::string& path) {
    // Cuts the last four characters as the extension, so a path ending in "work.DBF" gives the
    // stem "work" and from it "work.MDX" and "work.CDX". Both index names are removed, as an index
    // left from earlier rows would not match a newly created table.
    const std::string stem = path.substr(0, path.size() >= 4 ? path.size() - 4 : path.size());
    platform::fs::remove_file(path, platform::fs::OnFailure::Report);
    platform::fs::remove_file(stem + ".MDX", platform::fs::OnFailure::Report);
    platform::fs::remove_file(stem + ".CDX", platform::fs::OnFailure::Report);
}

// Pay types count from 1 and the stored array from 0, so pay type 3 reads element 2. A number
// outside 1 to 12 gives 0, which lets a caller pass the store's on-account pay type without
// checking it first.
double header_tender(const shared::ConstSaleFields& header, int pay_type) {
    if (pay_type < 1 || pay_type > 12) return 0.0;
    return header.real("payamoun", static_cast<std::size_t>(pay_type - 1));
}

} // namespace

double TFormQrGraphicsInvoice::AddressBlock::left() const {
    return frame ? frame->left : 0.0;
}

// ---- Creation ----

TFormQrGraphicsInvoice::TFormQrGraphicsInvoice(RegisterContext& context) : context_(context) {
    // The handlers set below and in the band builders capture this form's address, so the form has
    // to stay where it was built for as long as its report can run.
    SetLetterPageReport(QuickRep);
    QuickRep.print_if_empty = true;
    QuickRep.font = report::FontSpec{.family = "Arial", .size = 10};
    QuickRep.before_print = [this](report::Report& r, bool& print) { QuickRepBeforePrint(r, print); };
    QuickRep.on_end_page = [this](report::Report& r) { QuickRepEndPage(r); };

    products_ = std::make_unique<TTablePlu>(context.settings());
    departments_ = std::make_unique<TTableDept>(context.settings());
    auth_ = std::make_unique<AuthTexts>(context, IsTerminalFrench(context));

    // The bands come first because the address swap and FormCreate below work through the label
    // pointers that the builders set.
    build_title_band();
    build_column_header();
    build_detail_band();
    build_summary_band();

    // The address layout can put the ship-to block on the right.
    if (contains(platform::lower_text(context.Options.InvoiceAddressLayout), "billtoshipto")) {
        auto move_block = [](AddressBlock& block, double left) {
            // The distance is taken from the frame before the frame moves. Heading, name and
            // address lines then shift by the same amount and keep their 6 unit inset.
            const double shift = left - block.frame->left;
            block.frame->left = left;
            block.heading->left += shift;
            block.name->left += shift;
            for (report::Label* l : block.address)
                l->left += shift;
        };
        move_block(ShipTo, kInvoiceRightBlock);
        move_block(BillTo, kInvoiceLeftBlock);
    }
    // Runs after the swap, since the extra address labels it creates copy their left edge from the
    // fourth address line, which must already be in its final place.
    FormCreate();
}

// FormDestroy catches standard exceptions itself, so a table that fails to close does not throw
// out of this destructor.
TFormQrGraphicsInvoice::~TFormQrGraphicsInvoice() {
    FormDestroy();
}

// Lays out the title band at fixed positions: company name and address at the left, title and sale
// facts at the right, the two address blocks below. The captions set here are starting values;
// QuickRepBeforePrint writes them again for each pass.
void TFormQrGraphicsInvoice::build_title_band() {
    qrTitleBand = &QuickRep.add_band(report::BandKind::Title, "qrTitleBand");
    report::Band& band = *qrTitleBand;
    qrlblCompanyName = &add_label(band, "qrlblCompanyName", 0, 0, 380, 24);
    qrlblCompanyName->font = report::FontSpec{.family = "Tahoma", .size = 14, .bold = true};
    for (std::size_t i = 0; i < qrlblCompanyAddress.size(); ++i)
        qrlblCompanyAddress[i] = &add_label(band, "qrlblCompanyAddress" + std::to_string(i + 1), 0,
                                            26 + kLineStep * static_cast<double>(i), 380, kLineStep);

    qrlblTitle = &add_label(band, "qrlblTitle", 420, 0, 300, 36, report::HAlign::Right);
    qrlblTitle->font = report::FontSpec{.family = "Arial", .size = 22};
    qrlblTitle->caption = "Invoice";
    qrlblTransCaption = &add_label(band, "qrlblTransCaption", 430, 40, 120, kLineStep);
    qrlblTransNo = &add_label(band, "qrlblTransNo", 555, 40, 165, kLineStep);
    qrlblDateCaption = &add_label(band, "qrlblDateCaption", 430, 58, 120, kLineStep);
    qrlblDate = &add_label(band, "qrlblDate", 555, 58, 165, kLineStep);
    qrlblClerkCaption = &add_label(band, "qrlblClerkCaption", 430, 76, 120, kLineStep);
    qrlblClerk = &add_label(band, "qrlblClerk", 555, 76, 165, kLineStep);
    qrlblCustNameCaption = &add_label(band, "qrlblCustNameCaption", 430, 94, 120, kLineStep);
    qrlblCustName = &add_label(band, "qrlblCustName", 555, 94, 165, kLineStep);

    qrimgLogo = &band.add<report::Picture>("qrimgLogo");
    qrimgLogo->left = 250;
    qrimgLogo->top = 0;
    qrimgLogo->width = 160;
    qrimgLogo->height = 100;
    qrimgLogo->center = true;
    // Off until LoadLogo switches it on, so an invoice without a logo file prints no picture.
    qrimgLogo->enabled = false;

    // Places one address block: the frame at 120, the heading 4 and the name 24 below its top,
    // then the address lines from 42 down in steps of 18, which puts the first at 162 and the
    // fourth at 216.
    auto block = [&](AddressBlock& b, const std::string& prefix, double left, const char* heading) {
        constexpr double top = 120;
        b.frame = &add_rule(band, "qrshp" + prefix, report::ShapeKind::Rectangle, left, top, 310, 160);
        b.heading = &add_label(band, "qrlbl" + prefix + "Heading", left + 6, top + 4, 200, kLineStep);
        b.heading->caption = heading;
        b.name = &add_label(band, "qrlbl" + prefix + "Name", left + 6, top + 24, 298, kLineStep);
        for (std::size_t i = 0; i < b.address.size(); ++i)
            b.address[i] = &add_label(band, "qrlbl" + prefix + "Address" + std::to_string(i + 1), left + 6,
                                      top + 42 + kLineStep * static_cast<double>(i), 298, kLineStep);
    };
    block(ShipTo, "ShipTo", kInvoiceLeftBlock, " Ship To ");
    block(BillTo, "BillTo", kInvoiceRightBlock, " Bill To ");
}

// Builds two rows of six heading labels over the columns. The size column has labels of its own,
// because the language headings fill just the other six and the size column can be hidden as a
// whole.
void TFormQrGraphicsInvoice::build_column_header() {
    qrColumnHeaderBand = &QuickRep.add_band(report::BandKind::ColumnHeader, "qrColumnHeaderBand");
    report::Band& band = *qrColumnHeaderBand;
    band.height = 36;
    band.frame.set_all(true);
    const double lefts[6] = {kCodeLeft, kDescLeft, kPriceLeft, kQtyLeft, kAmountLeft, kTaxLeft};
    const double widths[6] = {kCodeWidth, kInvoiceDescriptionWidth, kNumberWidth, kNumberWidth, kNumberWidth,
                              kTaxWidth};
    for (std::size_t row = 0; row < 2; ++row)
        for (std::size_t c = 0; c < 6; ++c) {
            // Names join row and column, counted from 1: the price heading of the lower row is
            // "qrlblHeading23". Columns 2 to 4 (price, quantity, amount) align right, like the
            // figures under them.
            report::Label& l = add_label(band, "qrlblHeading" + std::to_string(row + 1) + std::to_string(c + 1),
                                         lefts[c] + 2, 2 + kTextHeight * static_cast<double>(row), widths[c] - 2,
                                         kTextHeight, c >= 2 && c <= 4 ? report::HAlign::Right : report::HAlign::Left);
            qrlblHeading[row][c] = &l;
        }
    qrlblSizeHeading1 = &add_label(band, "qrlblSizeHeading1", kSizeLeft + 2, 2, kSizeWidth - 2, kTextHeight);
    qrlblSizeHeading2 = &add_label(band, "qrlblSizeHeading2", kSizeLeft + 2, 18, kSizeWidth - 2, kTextHeight);
    qrlblSizeHeading2->caption = "Size";
    // The rule before the size column is tagged "size" so that place_columns can find and hide it.
    // Comparing the doubles for equality works here because both sides come from the same constant
    // expression.
    for (double x : {kDescLeft - 2, kSizeLeft - 2, kPriceLeft - 2, kQtyLeft - 2, kAmountLeft - 2, kTaxLeft - 2})
        add_rule(band, "qrshpHeadingRule", report::ShapeKind::VerticalLine, x, 0, 1, 36).tag_text =
            x == kSizeLeft - 2 ? "size" : "";
}

// Creates one set of labels that is reused for each row: qrDetailBandBeforePrint fills them from
// the table's current row just before the band prints.
void TFormQrGraphicsInvoice::build_detail_band() {
    qrDetailBand = &QuickRep.add_band(report::BandKind::Detail, "qrDetailBand");
    report::Band& band = *qrDetailBand;
    band.height = kInvoiceDetailBandHeight;
    band.before_print = [this](report::Band& b, bool& print) { qrDetailBandBeforePrint(b, print); };
    qrlblCode = &add_label(band, "qrlblCode", kCodeLeft + 2, kTextTop, kCodeWidth - 2, kTextHeight);
    qrlblDesc = &add_label(band, "qrlblDesc", kDescLeft, kTextTop, kInvoiceDescriptionWidth, kTextHeight);
    qrlblSize = &add_label(band, "qrlblSize", kSizeLeft, kTextTop, kSizeWidth, kTextHeight);
    qrlblPrice = &add_label(band, "qrlblPrice", kPriceLeft, kTextTop, kNumberWidth, kTextHeight, report::HAlign::Right);
    qrlblQty = &add_label(band, "qrlblQty", kQtyLeft, kTextTop, kNumberWidth, kTextHeight, report::HAlign::Right);
    qrlblAmount =
        &add_label(band, "qrlblAmount", kAmountLeft, kTextTop, kNumberWidth, kTextHeight, report::HAlign::Right);
    qrlblTaxCode = &add_label(band, "qrlblTaxCode", kTaxLeft, kTextTop, kTaxWidth, kTextHeight);
    // A short line at the top of the amount column, from 619 to 669, so it ends where the
    // right-aligned figures end. It starts disabled; the detail handler enables it for the
    // subtotal and total due rows.
    qrshpAmountRule = &add_rule(band, "qrshpAmountRule", report::ShapeKind::HorizontalLine, kAmountLeft + 10, 0,
                                kNumberWidth - 10, 1);
    qrshpAmountRule->enabled = false;
    for (double x : {kDescLeft - 2, kSizeLeft - 2, kPriceLeft - 2, kQtyLeft - 2, kAmountLeft - 2, kTaxLeft - 2}) {
        report::Shape& s =
            add_rule(band, "qrshpDetailRule", report::ShapeKind::VerticalLine, x, 0, 1, kInvoiceDetailBandHeight);
        s.tag_text = x == kSizeLeft - 2 ? "size" : "";
        // Kept in a list so that a total row can hide the size rule directly while its description
        // runs across that column.
        DetailRules.push_back(&s);
    }
}

void TFormQrGraphicsInvoice::build_summary_band() {
    qrSummaryBand = &QuickRep.add_band(report::BandKind::Summary, "qrSummaryBand");
    qrSummaryBand->frame.top = true;
    qrSummaryBand->before_print = [this](report::Band& b, bool& print) { qrSummaryBandBeforePrint(b, print); };
    qrmemoSummary = &qrSummaryBand->add<report::Memo>("qrmemoSummary");
    qrmemoSummary->left = 0;
    qrmemoSummary->top = kInvoiceSummaryMargin;
    qrmemoSummary->width = kInvoiceMemoWidth;
    qrmemoSummary->height = kInvoiceMemoLineHeight;
    // A fixed-width font is needed here: the balance lines built for this memo line up their
    // figures by padding with blanks.
    qrmemoSummary->font = report::FontSpec{.family = "Courier New", .size = 10, .bold = true};
}

void TFormQrGraphicsInvoice::FormCreate() {
    // The query and the table object both work on the temporary invoice table: the query creates
    // it and reads it sorted, the table object appends rows and feeds the report.
    query_ = std::make_unique<TQryTempInvoice>(context_.settings());
    table_ = std::make_unique<TTableTempInvoice>(context_.settings());
    qrTitleBand->height = kInvoiceTitleBandHeight;
    ShipTo.frame->height = BillTo.frame->height = kInvoiceAddressFrameHeight;
    // Three more lines under each block's fourth address line (never filled).
    for (AddressBlock* b : {&ShipTo, &BillTo}) {
        // The extra lines continue from the fourth address line in steps of 18, with the name
        // label's width and height.
        const report::Label& last = *b->address[3];
        for (std::size_t i = 0; i < b->extra.size(); ++i) {
            b->extra[i] = &add_label(*qrTitleBand, b->name->name + "Extra" + std::to_string(i + 1), last.left,
                                     last.top + kLineStep * static_cast<double>(i + 1), b->name->width,
                                     b->name->height);
        }
    }
    // Extra company lines push the address blocks down.
    if (HasCompanyInfoEx(context_)) {
        // The band grows by the same amount as the blocks move down, so the space below the blocks
        // stays as it was. The extra labels have to move too, which is why they are created before
        // this step.
        qrTitleBand->height += kInvoiceCompanyInfoExGrowth;
        for (AddressBlock* b : {&ShipTo, &BillTo}) {
            b->frame->top += kInvoiceCompanyInfoExGrowth;
            b->heading->top += kInvoiceCompanyInfoExGrowth;
            b->name->top += kInvoiceCompanyInfoExGrowth;
            for (report::Label* l : b->address)
                l->top += kInvoiceCompanyInfoExGrowth;
            for (report::Label* l : b->extra)
                l->top += kInvoiceCompanyInfoExGrowth;
        }
        const report::Label& last = *qrlblCompanyAddress[3];
        // The two labels go under the fourth company address line. When fewer than two values come
        // back, the remaining label stays without a caption.
        const std::vector<std::string> values = ReadCompanyInfoEx(context_);
        for (std::size_t i = 0; i < 2; ++i) {
            report::Label& l = add_label(*qrTitleBand, "qrlblCompanyInfoEx" + std::to_string(i + 1), last.left,
                                         last.top + kLineStep * static_cast<double>(i + 1), last.width, last.height);
            if (i < values.size()) l.caption = values[i];
            CompanyInfoExLabels.push_back(&l);
        }
    }
}

// Closes just what is open, so calling it again does no harm. The work files stay on disk;
// recreate_rows deletes them before the next invoice is built.
void TFormQrGraphicsInvoice::FormDestroy() {
    try {
        if (table_ && table_->Active()) table_->Close();
        if (query_ && query_->Active()) query_->Close();
        if (products_ && products_->Active()) products_->Close();
        if (departments_ && departments_->Active()) departments_->Close();
    } catch (const std::exception&) {
        // Closing work tables at the end of a print: nothing is left to save.
    }
}

// ---- Preparation ----

std::string TFormQrGraphicsInvoice::Title() const {
    // The packing slip test comes first and matches any kind text that contains the packing slip
    // kind, so such a slip gets this title whatever the sale type is.
    if (contains(Kind, kPackingSlipKind)) return "PACKING SLIP";
    std::size_t offset = graphics_text::SaleTitle;
    if (context_.Transaction) {
        // Each listed sale type picks a text offset; types 3 and 18 share 941. A type not listed,
        // or no sale at all, keeps the plain sale title.
        switch (std::as_const(*context_.Transaction).header().integer("type")) {
        case 2: offset = 733; break;
        case 3: offset = 941; break;
        case 4: offset = 4849; break;
        case 6: offset = 1097; break;
        case 10: offset = 785; break;
        case 11: offset = 889; break;
        case 12: offset = 837; break;
        case 13: offset = 993; break;
        case 14: offset = 1045; break;
        case 18: offset = 941; break;
        case 19: offset = 2201; break;
        default: break;
        }
    }
    return lang(context_, offset);
}

// Sets up everything the bands read later, from the current sale and options: captions, work table
// rows, page ends, messages and the size column switch. It starts anew in each pass, so the text
// export, the counting pass and the output each rebuild their rows.
void TFormQrGraphicsInvoice::QuickRepBeforePrint(report::Report& r, bool& /*print*/) {
    DetailCount = 0;
    qrlblTitle->caption = Title();
    qrlblTransCaption->caption = auth_->at(graphics_text::TransactionLabel);
    qrlblDateCaption->caption = "Date";
    qrlblClerkCaption->caption = lang(context_, graphics_text::ClerkLabel);
    qrlblCustNameCaption->caption.clear();
    qrlblCustName->caption.clear();
    // Cleared first because fill_addresses returns early without a customer; text from an earlier
    // pass would otherwise stay in the blocks.
    for (AddressBlock* b : {&ShipTo, &BillTo}) {
        b->name->caption.clear();
        for (report::Label* l : b->address)
            l->caption.clear();
    }

    // For this kind the rows already in the work table are used as they stand. Calling build_rows
    // here would delete them.
    if (Kind == kPackingSlipPluKind) {
        table_->EnsureActive();
    } else {
        build_rows(contains(Kind, kPackingSlipKind));
    }
    // Set after the rows are built, since building them closes, deletes and reopens the table.
    r.set_data_set(table_.get());

    fill_addresses();
    qrlblCompanyName->caption = CompanyName;
    for (std::size_t i = 0; i < qrlblCompanyAddress.size(); ++i)
        qrlblCompanyAddress[i]->caption = CompanyAddress[i];

    if (context_.Transaction) {
        const auto header = std::as_const(*context_.Transaction).header();
        qrlblTransNo->caption = header.stored_text("posnum");
        std::string date;
        // A stored day that does not convert leaves the date empty. The time beside it is the
        // clock's at the moment of this pass, not the time of the sale.
        if (const auto day = shared::sale_day_date(static_cast<std::uint16_t>(header.integer("date"))))
            date = platform::format_date_time("mmm dd/yyyy", *day);
        qrlblDate->caption = date + "  " + platform::format_date_time("hh:nn:ss am/pm", context_.clock().now());
    }
    qrlblClerk->caption = clerk_text();
    fill_column_captions();

    const std::string ship = lang(context_, graphics_text::ShipToHeading);
    const std::string bill = lang(context_, graphics_text::BillToHeading);
    // The language text replaces the caption from the title band, with a blank on either side; the
    // English words remain for a language block without these texts.
    ShipTo.heading->caption = ship.empty() ? " Ship To " : " " + ship + " ";
    BillTo.heading->caption = bill.empty() ? " Bill To " : " " + bill + " ";

    // The counting pass collects the page ends anew. Other passes drop the last entry, which
    // belongs to the end of the final page, where no row needs a closing line. Each such pass
    // drops one more, so CountPageEnds has to run again before another output.
    if (CountingPass)
        PageEnds.clear();
    else if (!PageEnds.empty())
        PageEnds.pop_back();

    StoreMessages.clear();
    // Up to six messages, three from each field. Blank ones are left out so they make no gaps in
    // the summary memo; the others keep their own leading blanks.
    for (S field : {S::si_message, S::si_message_new})
        for (int i = 0; i < 3; ++i)
            if (std::string m = store_text(context_, field, i); !platform::trim(m).empty()) StoreMessages.push_back(m);
    OnAccountMessages.clear();
    for (int i = 0; i < 3; ++i)
        if (std::string m = store_text(context_, S::si_on_account_message, i); !platform::trim(m).empty())
            OnAccountMessages.push_back(m);
    SalesTrailer.clear();
    // Extra lines for the end of the invoice come from this optional text file. It is read again
    // in each pass, and without it the list stays empty.
    const std::string trailer = context_.settings().data_path("sales.prn");
    if (platform::fs::file_exists(trailer)) SalesTrailer = platform::split_text_lines(platform::fs::read_file(trailer));

    // Either option turns the size column on. The detail band reads the flag for each row, so it
    // must be set before the first row prints.
    SizeColumn = term(context_, F::nbliquor_format) != 0 || term(context_, F::print_unit_size) != 0;
    place_columns(SizeColumn);
}

// Gives the description its normal or wide width and shows or hides the size column in both bands.
// The detail band calls it for each row to undo what a total row before it changed: the wide,
// right-aligned description and the hidden size parts.
void TFormQrGraphicsInvoice::place_columns(bool size_column) {
    const double width = size_column ? kInvoiceDescriptionWidth : kInvoiceWideDescriptionWidth;
    qrlblDesc->width = width;
    qrlblDesc->alignment = report::HAlign::Left;
    qrlblHeading[0][1]->width = qrlblHeading[1][1]->width = width - 2;
    qrlblSize->enabled = size_column;
    qrlblSizeHeading1->enabled = qrlblSizeHeading2->enabled = size_column;
    for (report::Band* band : {qrColumnHeaderBand, qrDetailBand})
        for (const auto& item : band->items())
            if (item->tag_text == "size") item->enabled = size_column;
}

// Fills both address blocks and the customer name from the sale's customer code. Without a sale, a
// code or a matching customer the blocks stay blank. An exception is logged and the invoice prints
// with what was filled so far.
void TFormQrGraphicsInvoice::fill_addresses() {
    if (!context_.Transaction) return;
    const auto header = std::as_const(*context_.Transaction).header();
    const std::string code = platform::trim(header.stored_text("custcode"));
    if (code.empty()) return;
    try {
        // This is the main form's own customer table, not a copy, so the lookup below changes its
        // current row.
        TTableCustomer& customers = main_form_tables(context_).Customers;
        const int ship_to = static_cast<int>(header.integer("shipto"));
        TTableShipAddr addresses(context_.settings());
        bool use_ship_to = false;
        // The ship-to file is opened just for a sale with a ship-to number above 0 and when the
        // file exists. If the lookup fails or finds nothing, the customer's own address is used
        // for both blocks.
        if (ship_to > 0 && platform::fs::file_exists(addresses.FullPathToTable())) {
            try {
                use_ship_to = addresses.FindShipTo(code, ship_to);
            } catch (const std::exception&) {
                use_ship_to = false;
            }
        }
        if (!customers.FindKey(code)) {
            if (addresses.Active()) addresses.Close();
            return;
        }
        // Name and code are joined with four blanks, as in "Corner Cafe    (C100)".
        const std::string name = platform::trim(header.stored_text("custname")) + "    (" + code + ")";
        platform::data::DataSet& source = use_ship_to ? static_cast<platform::data::DataSet&>(addresses)
                                                      : static_cast<platform::data::DataSet&>(customers);
        // A ship-to address prints without the customer's name above it, and the name line in the
        // title area, copied from this label, is then empty too. The bill-to block keeps the name
        // in either case.
        ShipTo.name->caption = use_ship_to ? std::string() : name;
        qrlblCustNameCaption->caption = lang(context_, graphics_text::CustomerNameLabel);
        qrlblCustName->caption = ShipTo.name->caption;
        for (std::size_t i = 0; i < 4; ++i)
            ShipTo.address[i]->caption = field_text(source, "address0" + std::to_string(i));
        BillTo.name->caption = name;
        for (std::size_t i = 0; i < 4; ++i)
            BillTo.address[i]->caption = field_text(customers, "address0" + std::to_string(i));
        if (addresses.Active()) addresses.Close();
    } catch (const std::exception& e) {
        context_.LogDiagnostic(std::string("graphics invoice address except: ") + e.what());
    }
}

std::string TFormQrGraphicsInvoice::clerk_text() const {
    if (!context_.Transaction) return {};
    const int clerk = static_cast<int>(std::as_const(*context_.Transaction).header().integer("clerk"));
    try {
        TTableUser users(context_.settings());
        // The user must exist even when just the number is wanted: an unknown clerk prints nothing
        // in both formats. Format 0 gives the name, 1 the number, any other value nothing.
        if (!users.FindCode(clerk)) return {};
        switch (term(context_, F::clerk_format)) {
        case 0: return platform::trim(field_text(users, "name"));
        case 1: return std::to_string(clerk);
        default: return {};
        }
    } catch (const std::exception&) {
        return {};
    }
}

// Splits two language texts into up to six column headings. With "Code,Description,Unit|Price" the
// third entry puts "Unit" in the upper row and "Price" in the lower; an entry without a bar goes
// to the lower row alone.
void TFormQrGraphicsInvoice::fill_column_captions() {
    for (auto& row : qrlblHeading)
        for (report::Label* l : row)
            l->caption.clear();
    qrlblSizeHeading1->caption.clear();
    const std::string first = lang(context_, graphics_text::Headings);
    const std::string second = lang(context_, graphics_text::SecondHeadings);
    // The first text decides the separator for both: a comma when it has one, otherwise a blank.
    // The same character joins the texts, so the last entry of the first and the first entry of
    // the second stay apart.
    const char separator = first.find(',') != std::string::npos ? ',' : ' ';
    const std::string joined = first + separator + second;
    std::vector<std::string> entries;
    std::size_t start = 0;
    while (start <= joined.size()) {
        std::size_t end = joined.find(separator, start);
        if (end == std::string::npos) end = joined.size();
        std::string entry = joined.substr(start, end - start);
        // Empty entries, as repeated separators give them, are dropped so they do not push later
        // headings one column to the right. The kept entries are not trimmed.
        if (!platform::trim(entry).empty()) entries.push_back(entry);
        start = end + 1;
    }
    for (std::size_t c = 0; c < 6 && c < entries.size(); ++c) {
        const std::string& e = entries[c];
        const std::size_t bar = e.find('|');
        qrlblHeading[0][c]->caption = bar == std::string::npos ? std::string() : e.substr(0, bar);
        qrlblHeading[1][c]->caption = bar == std::string::npos ? e : e.substr(bar + 1);
    }
}

// ---- Rows ----

void TFormQrGraphicsInvoice::recreate_rows() {
    // Both objects are closed before the files are deleted, because they work on the same table.
    // The query then creates it empty and the table object opens it for the rows to come.
    if (table_->Active()) table_->Close();
    if (query_->Active()) query_->Close();
    delete_table_files(query_->FullPathToTable());
    query_->CreateTable();
    table_->EnsureActive();
}

std::string TFormQrGraphicsInvoice::department_name(std::string_view dept) {
    const std::string text = platform::trim(dept);
    // The department field of a line can also hold a tag such as "X" or "pvb", so anything but
    // digits has no name. A number too large for stoi throws and ends in the same empty answer.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isdigit(c) != 0; }))
        return {};
    try {
        if (!departments_->FindCode(std::stoi(text))) return {};
        return platform::trim(field_text(*departments_, "name"));
    } catch (const std::exception&) {
        return {};
    }
}

// An unknown code or a failed lookup gives an empty size, so a product file problem costs the size
// text and not the invoice.
std::string TFormQrGraphicsInvoice::product_size(std::string_view code) {
    try {
        if (!products_->FindCode(platform::trim(code))) return {};
        return platform::trim(field_text(*products_, "size"));
    } catch (const std::exception&) {
        return {};
    }
}

// Copies the sale lines into the work table, then groups them and adds the totals as options ask.
// A packing slip gets neither amounts nor totals. Without a sale the table is left empty but open,
// so the report can still run on it.
void TFormQrGraphicsInvoice::build_rows(bool packing_slip) {
    recreate_rows();
    if (!context_.Transaction) return;
    const shared::TransactionBuffer& sale = *context_.Transaction;
    const bool deposit_apart = term(context_, F::invoice_subtotal) == 1;
    for (int i = 0; i < sale.line_count(); ++i) {
        const auto line = sale.line(i);
        const int type = static_cast<int>(line.integer("type"));
        const std::string tag = platform::trim(line.stored_text("dept"));
        // Leaves out text lines tagged X or C, any line whose tag contains Z, and lines tagged T.
        // After this, a T in the table marks the tender and change rows that append_summary_rows
        // adds.
        if ((type == 5 && (tag == "X" || tag == "C")) || contains(tag, "Z") || tag == "T") continue;
        table_->Append();
        table_->FieldByName("Directive").SetAsString("");
        table_->FieldByName("Type").SetAsInteger(type);
        table_->FieldByName("Dept").SetAsString(tag.substr(0, 3));
        table_->FieldByName("PCode").SetAsString(line.stored_text("code"));
        table_->FieldByName("Descript").SetAsString(line.stored_text("desc"));
        table_->FieldByName("Price").SetAsFloat(line.real("price"));
        table_->FieldByName("Qty").SetAsFloat(line.real("qty"));
        table_->FieldByName("DeptName").SetAsString(department_name(tag));
        if (!packing_slip) {
            // A blank or unreadable tax code reads as 0 and is raised to 1, the lowest code.
            const int code = std::max(1, std::atoi(line.stored_text("tax").c_str()));
            const double amount = line.real("amount");
            const bool included = StorePricesIncludeBottleDeposit(context_, code) || deposit_apart;
            // Unless the price already includes the deposit, or the deposit gets its own summary
            // row, it is added here. An amount of 10.00 with a hashprice of 0.05 and a quantity of
            // 6 is stored as 10.30.
            table_->FieldByName("Amount").SetAsFloat(included ? amount : amount + line.real("hashprice") * line.real("qty"));
            table_->FieldByName("TaxCode").SetAsString(TaxMarkOfLine(context_, i));
        }
        table_->Post();
    }
    if (packing_slip) return;
    // Grouping has to come before the totals: it moves the rows with an empty directive, and the
    // tender rows have an empty directive as well.
    if (term(context_, F::si_paper_type) == 5) group_by_department();
    append_summary_rows();
}

void TFormQrGraphicsInvoice::append_summary_rows() {
    const auto header = std::as_const(*context_.Transaction).header();
    const double deposit = context_.Sale.totals.deposit;
    const std::int64_t deposit_mode = term(context_, F::invoice_subtotal);
    // Appends one row that is no item. Type, Price and Qty stay unset and the detail band reads
    // them as 0, so such a row is not taken for a text line of type 5.
    auto row = [&](const char* directive, std::string_view dept, const std::string& label, double amount) {
        table_->Append();
        table_->FieldByName("Directive").SetAsString(directive);
        table_->FieldByName("Dept").SetAsString(std::string(dept));
        table_->FieldByName("Descript").SetAsString(label);
        table_->FieldByName("Amount").SetAsFloat(amount);
        table_->Post();
    };
    // With a taxable amount of 100.00 and a deposit of 5.00, mode 0 shows 100.00 here and the
    // deposit after the total, while mode 1 shows 95.00 and the deposit as a row of its own right
    // below.
    const double subtotal = header.real("taxable") - (deposit_mode != 0 ? deposit : 0.0);
    row(invoice_directive::Subtotal, "", lang(context_, graphics_text::Subtotal), subtotal);
    if (deposit_mode == 1 && deposit != 0.0)
        row(invoice_directive::Summary, "", lang(context_, graphics_text::Deposit), deposit);
    const std::string names[4] = {store_text(context_, S::tax_name, 0), store_text(context_, S::tax_name, 1),
                                  store_text(context_, S::tax_name2, 0), store_text(context_, S::tax_name2, 1)};
    const char* amounts[4] = {"tax1", "tax2", "tax3", "tax4"};
    for (std::size_t t = 0; t < 4; ++t) {
        const double amount = header.real(amounts[t]);
        // A tax with a name prints even at 0.00, and a tax without a name prints when it has an
        // amount, so no charged tax is missing from the invoice.
        if (!platform::trim(names[t]).empty() || amount != 0.0) row(invoice_directive::Summary, "", names[t], amount);
    }
    row(invoice_directive::TotalDue, "", lang(context_, graphics_text::TotalDue), header.real("total"));
    // Each pay type with an amount gets a row. The tag T, not the directive, makes the detail band
    // lay it out as a total.
    for (int p = 1; p <= 12; ++p)
        if (const double amount = header_tender(header, p); amount != 0.0)
            row("", "T", store_text(context_, S::pay_type, p - 1), amount);
    if (const double change = header.real("change"); change != 0.0)
        row("", "T", lang(context_, graphics_text::Change), change);
    // In mode 0 the subtotal was not lowered by the deposit, so the deposit is shown for
    // information after the payments, set off by a blank row.
    if (deposit_mode == 0 && deposit != 0.0) {
        row(invoice_directive::Blank, "", "", 0.0);
        row(invoice_directive::Summary, "", lang(context_, graphics_text::Deposit), deposit);
    }
}

// Sorts the item rows by department and puts a heading before each group. The rows go through a
// second table because the invoice table is emptied of them before they are written back in order.
void TFormQrGraphicsInvoice::group_by_department() {
    // A column missing from this list would be lost: the original rows are deleted between the two
    // copies.
    static const char* const kFields[] = {"Directive", "Type", "Dept", "PCode", "Descript",
                                          "Price", "Qty", "Amount", "TaxCode", "DeptName"};
    try {
        const bool by_name = GraphicalInvoiceSortByDeptName(context_);
        TQryTempInvoice sort_query(context_.settings());
        sort_query.TableName = kDeptSortTable;
        delete_table_files(sort_query.FullPathToTable());
        sort_query.CreateTable();
        TTableTempInvoice sorted(context_.settings());
        sorted.SetTableName(kDeptSortTable);
        sorted.EnsureActive();

        // The item rows in department order, copied into the sort table.
        table_->Close();
        if (by_name)
            query_->OpenByDeptName();
        else
            query_->OpenByDept();
        for (query_->First(); !query_->Eof(); query_->Next()) {
            sorted.Append();
            for (const char* f : kFields)
                sorted.FieldByName(f).SetValue(query_->FieldByName(f).Value());
            sorted.Post();
        }
        // The sorted reading ends before the rows are deleted, and the invoice table is opened
        // again after that. By now the sort table has the full copy.
        query_->Close();
        query_->DeleteBlankDirectives();
        table_->EnsureActive();

        // Back into the invoice table with a heading before each department.
        std::string previous;
        // Needed for a first row whose key is empty: it equals the empty starting value of the
        // previous key and would otherwise get no heading.
        bool first = true;
        for (sorted.First(); !sorted.Eof(); sorted.Next()) {
            // When sorting by name, departments that share a name form one group: 3 and 7 both
            // named "WINE" print under a single heading.
            const std::string key = platform::trim(field_text(sorted, by_name ? "DeptName" : "Dept"));
            if (first || key != previous) {
                table_->Append();
                table_->FieldByName("Directive").SetAsString(invoice_directive::DeptHeading);
                // Type 5 sends the heading through the text line branch of the detail band, which
                // clears its figures.
                table_->FieldByName("Type").SetAsInteger(5);
                table_->FieldByName("Descript").SetAsString(department_name(field_text(sorted, "Dept")));
                table_->Post();
            }
            first = false;
            previous = key;
            table_->Append();
            for (const char* f : kFields)
                table_->FieldByName(f).SetValue(sorted.FieldByName(f).Value());
            table_->Post();
        }
        sorted.Close();
    } catch (const std::exception& e) {
        context_.LogDiagnostic(std::string("Smart Graphics Invoice ") + e.what());
        // The summary rows are appended after this method whether it worked or not, and they need
        // an open table.
        if (!table_->Active()) table_->EnsureActive();
    }
}

// ---- Bands ----

void TFormQrGraphicsInvoice::qrDetailBandBeforePrint(report::Band& band, bool& print) {
    TTableTempInvoice& row = *table_;
    place_columns(SizeColumn);
    qrshpAmountRule->enabled = false;

    const std::string directive = field_text(row, "Directive");
    const std::string dept = platform::trim(field_text(row, "Dept"));
    const int type = static_cast<int>(field_number(row, "Type"));
    const double qty = field_number(row, "Qty");
    std::string code = field_text(row, "PCode");
    std::string desc = field_text(row, "Descript");
    std::string price = amount_text(field_number(row, "Price"));
    std::string quantity =
        std::fmod(std::round(qty * 100.0), 100.0) != 0.0 ? amount_text(qty) : fmt("%.0f", qty);
    std::string amount = amount_text(field_number(row, "Amount"));
    std::string tax = field_text(row, "TaxCode");
    std::string size = SizeColumn && !platform::trim(code).empty() ? product_size(code) : std::string();
    if (contains(Kind, kPackingSlipKind)) price.clear(), amount.clear(), tax.clear();

    // The previous balance line is not an item; the summary band prints its amount. Returning here
    // also keeps it out of DetailCount, so it does not shift the page end numbers.
    if (dept == "pvb") {
        print = false;
        return;
    }
    // Total and tender rows right-align their label next to the amount and let it run across the
    // size column, so the size label and its rule are hidden for this row.
    if (dept == "T" || contains(directive, invoice_directive::Summary)) {
        qrlblDesc->alignment = report::HAlign::Right;
        qrlblDesc->width = kInvoiceWideDescriptionWidth;
        price.clear(), quantity.clear(), tax.clear(), size.clear();
        qrlblSize->enabled = false;
        for (report::Shape* s : DetailRules)
            if (s->tag_text == "size") s->enabled = false;
        qrshpAmountRule->enabled = contains(directive, "subtotal") || contains(directive, "total due");
    } else if (dept == "PIF" || dept == "P") {
        const std::string figure = amount_text(field_number(row, "Amount"));
        std::string padded = desc;
        if (padded.size() < 50) padded.resize(50, ' ');
        // Writes the amount into the description so that it ends at character 45: "12.50" has 5
        // characters and starts at position 40. Description text at those positions is
        // overwritten; a figure longer than 45 characters starts at 0.
        const std::size_t start = figure.size() <= 45 ? 45 - figure.size() : 0;
        padded.replace(start, figure.size(), figure);
        desc = padded;
        price.clear(), quantity.clear(), amount.clear(), tax.clear(), size.clear();
    } else if (type == 5) {
        price.clear(), quantity.clear(), amount.clear(), tax.clear(), size.clear();
        // Text lines carry on in the code field, so it is appended to the description. Department
        // headings pass here too, with an empty code.
        if (!code.empty()) desc += code;
        code.clear();
    } else if (contains(directive, invoice_directive::Blank)) {
        code.clear(), desc.clear(), price.clear(), quantity.clear(), amount.clear(), tax.clear(), size.clear();
    }

    qrlblCode->caption = code;
    qrlblDesc->caption = desc;
    qrlblPrice->caption = price;
    qrlblQty->caption = quantity;
    qrlblAmount->caption = amount;
    qrlblTaxCode->caption = tax;
    qrlblSize->caption = size;

    // White is set explicitly for ordinary rows, as the band would otherwise keep the grey of the
    // heading before it.
    const std::optional<report::Rgb> colour =
        contains(directive, invoice_directive::DeptHeading) ? kHeadingGrey : report::kWhite;
    band.color = colour;
    for (report::Label* l : {qrlblCode, qrlblDesc, qrlblSize, qrlblPrice, qrlblQty, qrlblAmount, qrlblTaxCode})
        l->color = colour;

    ++DetailCount;
    // Draws the line under the last row of a page. The page ends are known just after a counting
    // pass, so nothing is drawn while that pass runs.
    band.frame.bottom = !CountingPass && std::find(PageEnds.begin(), PageEnds.end(), DetailCount) != PageEnds.end();
}

void TFormQrGraphicsInvoice::QuickRepEndPage(report::Report& /*report*/) {
    // The row that no longer fitted has already been counted when the page ends, hence the 1 less:
    // a DetailCount of 31 stores 30, and row 30 gets the bottom line in the output pass.
    if (CountingPass) PageEnds.push_back(DetailCount - 1);
}

// Needs a current sale, which the caller checks. If no pay type has a name, just sale type 3 asks
// for a signature. Otherwise the terminal option, a used pay type with its signature flag set, or
// sale type 3 is enough.
bool TFormQrGraphicsInvoice::signature_due() const {
    const auto header = std::as_const(*context_.Transaction).header();
    const bool type3 = header.integer("type") == 3;
    bool any_pay_type = false;
    for (int p = 0; p < 12; ++p)
        if (!platform::trim(store_text(context_, S::pay_type, p)).empty()) any_pay_type = true;
    if (!any_pay_type) return type3;
    if (term(context_, F::print_signature_line) != 0) return true;
    for (int p = 1; p <= 12; ++p)
        if (header_tender(header, p) != 0.0 && store(context_, S::pay_print_signature, p - 1) != 0) return true;
    return type3;
}

// Collects the closing text in printing order: balance block, on-account messages, store messages,
// the sales.prn lines, and the signature line last. The memo and band are then sized to the number
// of lines.
void TFormQrGraphicsInvoice::qrSummaryBandBeforePrint(report::Band& band, bool& /*print*/) {
    band.height = 1;
    std::vector<std::string> lines;
    if (context_.Transaction) {
        const shared::TransactionBuffer& sale = *context_.Transaction;
        const auto header = sale.header();
        const int type = static_cast<int>(header.integer("type"));
        // A store setting outside 1 to 12 gives 0 here, which also keeps the on-account messages
        // away.
        const double on_account = header_tender(header, static_cast<int>(store(context_, S::on_acct_type)));

        // The balance block of an on-account customer.
        std::optional<double> previous;
        // Takes the first line tagged "pvb". Without one there is no balance block, since the new
        // balance is worked out from it.
        for (int i = 0; i < sale.line_count() && !previous; ++i) {
            const auto line = sale.line(i);
            if (platform::trim(line.stored_text("dept")) == "pvb") previous = line.real("amount");
        }
        if (!platform::trim(header.stored_text("custcode")).empty() && term(context_, F::double_width_on_acct_trans) != 0 &&
            term(context_, F::double_width_on_acct_balance) != 0 && previous) {
            auto balance_line = [](const char* label, double value) {
                // Label and figure are right-aligned in 20 and 12 characters, so every balance
                // line is 32 wide and the decimal points stand under each other.
                return fmt("%20s%12s", label, fmt("%.2f", value).c_str());
            };
            const double total = header.real("total");
            lines.push_back(balance_line("Previous Balance", *previous));
            if (type == 6)
                lines.push_back(balance_line("Received On Account", std::fabs(total)));
            else
                lines.push_back(balance_line("On Account", std::fabs(on_account)));
            // A payment of type 6 lowers the balance: 120.00 before and 50.00 received leave
            // 70.00. Any other sale adds its on-account part: 120.00 and 30.00 make 150.00.
            lines.push_back(balance_line("Balance", type == 6 ? *previous - total : *previous + on_account));
            lines.emplace_back();
        }
        if (on_account != 0.0) lines.insert(lines.end(), OnAccountMessages.begin(), OnAccountMessages.end());
    }
    lines.insert(lines.end(), StoreMessages.begin(), StoreMessages.end());
    lines.insert(lines.end(), SalesTrailer.begin(), SalesTrailer.end());
    if (context_.Transaction && signature_due()) {
        // Two lines of a single blank leave room to sign above the rule.
        lines.emplace_back(" ");
        lines.emplace_back(" ");
        lines.push_back(lang(context_, graphics_text::Signature) + kSignatureRule);
    }

    qrmemoSummary->lines = lines;
    qrmemoSummary->enabled = !lines.empty();
    qrmemoSummary->height = kInvoiceMemoLineHeight * static_cast<double>(lines.size());
    // The memo starts one margin below the band's top, and the second margin leaves the same space
    // under it. With no lines the band stays at height 1.
    if (qrmemoSummary->enabled) band.height = qrmemoSummary->height + 2 * kInvoiceSummaryMargin;
}

// ---- Outputs ----

void TFormQrGraphicsInvoice::LoadLogo(const std::string& path) {
    context_.LogDiagnostic("graphics invoice logo: " + path);
    // Enabled before the file is loaded, so a caller that catches a failed load has to disable the
    // picture again, as PrintGraphicsInvoice does.
    qrimgLogo->enabled = true;
    qrimgLogo->load(path);
}

std::string TFormQrGraphicsInvoice::ExportText(const std::string& path) {
    // The old file goes first, so an export that fails early does not leave the text of an earlier
    // sale behind. The path is returned even when the export failed.
    platform::fs::remove_file(path, platform::fs::OnFailure::Report);
    try {
        QuickRep.export_text(path);
    } catch (const platform::FatalExitRequested&) {
        // A requested program exit must pass through, so it is caught ahead of the general
        // handler, which swallows other errors.
        throw;
    } catch (const std::exception&) {
        // An export of a report that failed to prepare may be incomplete.
    }
    // Drops the prepared pages so that the next output prepares the report again from the start.
    QuickRep.clear_prepared();
    return path;
}

std::string TFormQrGraphicsInvoice::ExportPdf(std::string_view transaction_number) {
    const std::string path =
        context_.data().local_file(PrinterExportFileName(platform::trim(transaction_number)) + ".pdf");
    // Errors are not caught here; they reach the handler of PrintGraphicsInvoice, which logs them.
    QuickRep.export_pdf(path);
    return path;
}

// Prepares the report once just to learn which row ends each page. The flag must go back to false
// on an exception too, or the next real pass would count again and draw no lines at the page ends.
void TFormQrGraphicsInvoice::CountPageEnds() {
    CountingPass = true;
    try {
        QuickRep.prepare();
    } catch (...) {
        CountingPass = false;
        throw;
    }
    CountingPass = false;
}

// ---- Dispatch ----

namespace {

// Installed printers are matched by name in any case.
bool installed(PageReportPrinter& printer, const std::string& name) {
    for (const std::string& p : printer.InstalledPrinters())
        if (platform::same_text(p, name)) return true;
    return false;
}

} // namespace

// Prints the current sale's invoice on the printer named for the slot. The title becomes the
// form's kind and so selects invoice or packing slip. The answer is 1 even without a printer name
// or after a logged error, so it does not tell whether anything was printed.
int PrintGraphicsInvoice(RegisterContext& context, int slot, int /*copy*/, std::string_view title,
                         PageReportPrinter& printer) {
    const std::string name = SlotPrinterName(context, slot);
    if (name.empty()) return 1;
    // Declared outside the try block, so it outlives the form and is still there when an exception
    // is handled.
    const PrinterSelectionKeeper keep(printer);
    try {
        TFormQrGraphicsInvoice form(context);
        form.Kind = std::string(title);
        form.CompanyName = system_text(context, shared::SysTagField::company_name);
        const shared::SysTagField lines[4] = {shared::SysTagField::address1, shared::SysTagField::address2,
                                              shared::SysTagField::address3, shared::SysTagField::address4};
        for (std::size_t i = 0; i < 4; ++i)
            form.CompanyAddress[i] = system_text(context, lines[i]);
        const bool found = installed(printer, name);
        const std::string logo = platform::trim(GraphicsInvoiceLogoFileName(context));
        if (!logo.empty()) {
            const std::string path = PictureImagesFolder(context) + logo;
            // The logo is optional: a missing file is passed over, and one that fails to load is
            // switched off and logged while the invoice still prints.
            if (platform::fs::file_exists(path)) {
                try {
                    form.LoadLogo(path);
                } catch (const std::exception& e) {
                    form.qrimgLogo->enabled = false;
                    context.LogDiagnostic(std::string("graphics invoice logo except: ") + e.what());
                }
            }
        }
        // The text copy is written on every run, whatever happens with the printer. When the
        // printer is not installed, a second copy named after that printer takes the place of the
        // printout.
        form.ExportText(context.data().local_file(kPageReportExportFile));
        if (!found) {
            form.ExportText(context.data().local_file(PrinterExportFileName(name)));
        } else {
            printer.SelectPrinter(name);
            // Has to come right before the output, because the pass that follows uses up the page
            // ends collected here.
            form.CountPageEnds();
            // One output is chosen: preview goes before PDF, and PDF before paper. The PDF takes
            // its name from the sale's number, which is empty without a sale.
            if (GraphicalInvoicePreviewOption(context)) {
                printer.Preview(form.QuickRep, context.ui());
            } else if (GraphicalInvoiceExportPdf(context)) {
                std::string number;
                if (context.Transaction) number = std::as_const(*context.Transaction).header().stored_text("posnum");
                form.ExportPdf(number);
            } else {
                printer.Print(form.QuickRep);
            }
        }
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("PrintGraphicsInvoice except: ") + e.what());
    }
    return 1;
}

// Uses the context's own page printer; the longer form lets a caller supply another one.
int PrintGraphicsInvoice(RegisterContext& context, int slot, int copy, std::string_view title) {
    return PrintGraphicsInvoice(context, slot, copy, title, page_report_printer(context));
}

// Follows the same course as the invoice for the caller's summary rows: a text export on every
// run, then the printer or, if it is not installed, a copy named after it. It has no preview, PDF
// or counting pass, and it too answers 1 after a logged error.
int PrintGraphicsSummary(RegisterContext& context, TTableTempVuvoDeza& lines, int slot, std::string_view title,
                         PageReportPrinter& printer) {
    const std::string name = SlotPrinterName(context, slot);
    context.LogDiagnostic("Printer Name: " + name);
    if (name.empty()) return 1;
    const PrinterSelectionKeeper keep(printer);
    try {
        TFormQrGraphicsVuvoDeza form(context, lines);
        form.TargetName = name;
        form.QuickRep.title = std::string(title);
        form.ExportToFile(context.data().local_file(kPageReportExportFile));
        if (!installed(printer, name)) {
            form.ExportToFile(context.data().local_file(PrinterExportFileName(name)));
        } else {
            context.LogDiagnostic("found printer: " + name);
            printer.SelectPrinter(name);
            printer.Print(form.QuickRep);
        }
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("summary page print except: ") + e.what());
    }
    return 1;
}

} // namespace reg
