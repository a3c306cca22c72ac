/*
 * Lays out and fills the full-page receipt and transfer prints. A derived constructor hands its
 * columns to Build, which creates every band and label by name and attaches the report's handlers.
 * Prepare then collects the notes, decides on the deposit column and runs the report, whose
 * handlers find the labels by those names again and set text, position and visibility. The
 * handlers share row_, next_, totals_ and deposit_column_, so the deposit decision has to come
 * before the report runs. Both store and vendor data arrive through callbacks in source_, and a
 * failed store lookup still gives a printable page.
 */
#include "receivedesk/app/receipt_print.h"

#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/ui/ui_service.h"
#include "receivedesk/data/xfer_lang.h"
#include "shared/settings/setup_context.h"
#include "shared/setup/xml_language.h"
#include "shared/tables/orvanta_utils.h"

namespace receivedesk {

namespace report = platform::report;
using report::HAlign;
using report::ShapeKind;

namespace {

// Both widths match Letter paper within the margins set in the constructor, at 96 units to the
// inch. Upright: 215.9 - 19.05 - 6.35 = 190.5 mm, or 7.5 inches, gives 720. Landscape: 279.4 -
// 25.4 = 254 mm, or 10 inches, gives 960. Change margins and widths together.
constexpr double kPortraitWidth = 720;
constexpr double kLandscapeWidth = 960;
// The right block starts at 40 and takes 17 per row, so the five rows of the actual-cost print end
// at 125, just above its second address box at 130.
constexpr double kRightBlockTop = 40;
constexpr double kRightRowHeight = 17;
constexpr double kRightCaptionLeft = 410;
constexpr double kRightValueLeft = 565;
constexpr double kPartyTop = 100;

// The result is the section the language object is created with, so the style print looks up its
// texts in a different section from the other two.
const char* section_of(ReceiptPrintKind kind) {
    return kind == ReceiptPrintKind::Fashion ? "Stock Transfers" : "Stock Receipts";
}

std::string number_text(int n) {
    return platform::format_bo("%d", {n});
}

// The right block's rows of each print, in order: caption label name, caption.
struct RightRow {
    // The value label bears this name as it stands and the caption label bears it with "Label" in
    // front. Build and QuickRep1BeforePrint both depend on that pairing.
    const char* name;
    const char* caption;
};

// Build creates labels from this list and QuickRep1BeforePrint walks the same list to fill them,
// so a row added here also needs a case in the handler's value lambda, or it prints with an empty
// value.
std::vector<RightRow> right_rows(ReceiptPrintKind kind) {
    switch (kind) {
    case ReceiptPrintKind::ActualCost:
        return {{"ReceiptNumber", "RECEIPT NUMBER"},
                {"ShipDate", "SHIP DATE"},
                {"DeliveryDate", "DELIVERY DATE"},
                {"PONumber", "P.O. NUMBER"},
                {"Description", "DESCRIPTION"}};
    case ReceiptPrintKind::Fashion:
        return {{"ReceiptNumber", "RECEIPT NUMBER"}, {"Date", "Date"}, {"Description", "Description"}};
    // Leaves the switch for the return below, which also serves as the result for a kind without a
    // case.
    case ReceiptPrintKind::Standard:
        break;
    }
    return {{"ReceiptNumber", "RECEIPT NUMBER"},
            {"Date", "DATE"},
            {"PONumber", "P.O. NUMBER"},
            {"Description", "DESCRIPTION"}};
}

// The summary's captions and value labels.
struct SummaryRow {
    // Same naming as in the right block: the amount is called name, its caption "Label" plus name.
    // SummaryBeforePrint and hide_cost_parts look both up by these strings.
    const char* name;
    const char* caption;
};
constexpr SummaryRow kSummaryRows[] = {
    {"Subtotal", "Subtotal"}, {"Tax", "Tax"},         {"BottleDeposit", "Bottle Deposit"},
    {"Total", "Total"},       {"Freight", "Freight"}, {"GrandTotal", "Grand Total"}};

} // namespace

// Sets up only the page. The bands come from Build, which each derived constructor calls once
// source_ and language_ exist. totals_ starts without a deposit column here and is replaced in
// QuickRep1BeforePrint, when that decision is known.
TReceiptPrintForm::TReceiptPrintForm(ReceiptPrintKind kind, const shared::SetupContext& setup,
                                     ReceiptPrintSource source)
    : QuickRep1("QuickRep1"), kind_(kind), source_(std::move(source)),
      language_(std::make_unique<shared::TXMLLanguage>(setup, section_of(kind))), totals_(kind, false) {
    QuickRep1.page.paper = report::PaperSize::Letter;
    QuickRep1.page.orientation =
        kind == ReceiptPrintKind::Fashion ? report::Orientation::Landscape : report::Orientation::Portrait;
    QuickRep1.page.top_mm = 12.7;
    QuickRep1.page.bottom_mm = 12.7;
    QuickRep1.page.left_mm = 19.05;
    QuickRep1.page.right_mm = 6.35;
    // The first page has the title band with the same company name and receipt number, so the
    // shorter page header is kept off it.
    QuickRep1.first_page_header = false;
    QuickRep1.print_if_empty = false;
    QuickRep1.title = kind == ReceiptPrintKind::Fashion ? "Stock Transfers" : "Stock Receipts";
}

// Defined here and not in the header because the header only declares TXMLLanguage, and destroying
// the unique_ptr needs the complete type.
TReceiptPrintForm::~TReceiptPrintForm() = default;

std::string TReceiptPrintForm::Translate(std::string_view english) {
    return language_->Load(english);
}

double TReceiptPrintForm::band_width() const {
    return kind_ == ReceiptPrintKind::Fashion ? kLandscapeWidth : kPortraitWidth;
}

// The style print shows its costs whatever the option says, so hide_cost_parts runs for the other
// two prints only.
bool TReceiptPrintForm::shows_cost() const {
    return kind_ == ReceiptPrintKind::Fashion || source_.options.show_cost;
}

// Adds a label of fixed size. With auto_size off the given width stays, so a right-aligned text
// ends at left + width however long it is. Callers adjust font or height through the returned
// reference.
report::Label& TReceiptPrintForm::label(report::Band& band, std::string name, std::string caption,
                                        double left, double top, double width, HAlign align) {
    report::Label& l = band.add<report::Label>(std::move(name));
    l.caption = std::move(caption);
    l.left = left;
    l.top = top;
    l.width = width;
    l.height = 15;
    l.alignment = align;
    l.auto_size = false;
    return l;
}

report::Shape& TReceiptPrintForm::rule(report::Band& band, std::string name, double left, double top,
                                       double width, double height, ShapeKind kind) {
    report::Shape& s = band.add<report::Shape>(std::move(name));
    s.kind = kind;
    s.left = left;
    s.top = top;
    s.width = width;
    s.height = height;
    return s;
}

// Gives null when the band is missing, the item is missing or the item is not a Label. Many
// callers use the result without a test, so the names they pass must be ones that Build creates
// for that kind of print.
report::Label* TReceiptPrintForm::LabelOf(std::string_view band, std::string_view name) const {
    report::Band* b = QuickRep1.find_band(band);
    return b ? dynamic_cast<report::Label*>(b->find_item(name)) : nullptr;
}

// Must run once per form, since it adds bands and labels each time. The columns must include the
// keys "Qty" and "Amount": the summary takes its positions from them without a null test, and
// hide_cost_parts relies on "Amount" too.
void TReceiptPrintForm::Build(const std::vector<ReceiptPrintColumn>& columns) {
    columns_ = columns;
    const double width = band_width();
    const bool actual = kind_ == ReceiptPrintKind::ActualCost;
    // Null for the other two prints even when the source carries these texts, which leaves them
    // with the translated captions.
    const TL_XferLangtype* xfer = actual ? source_.xfer : nullptr;
    // The receiving language texts of the actual-cost print, where they are valid captions.
    auto caption = [&](const std::string& english, std::string (TL_XferLangtype::*text)() const) {
        std::string result = Translate(english);
        if (xfer && text) result = bo::TOrvantaUtils::SetCaption(result, (xfer->*text)());
        return result;
    };

    // Title band of the first page.
    report::Band& title = QuickRep1.add_band(report::BandKind::Title, "TitleBand");
    title.height = 224;
    TitleBand = &title;
    report::Label& company = label(title, "CompanyName", {}, 0, 0, 380);
    company.font = {"Arial", 16, true};
    company.height = 26;
    // Names run from CompanyAddress1 to CompanyAddress4 and line up with company[1] to company[4];
    // entry 0 is the company name above.
    for (int i = 0; i < 4; ++i) {
        report::Label& line =
            label(title, "CompanyAddress" + std::to_string(i + 1), {}, 0, 28 + 14.0 * i, 380);
        line.font.size = 9;
        line.height = 14;
    }
    report::Label& big = label(title, "Title", {}, width - 360, 0, 360, HAlign::Right);
    big.font = {"Times New Roman", 24, false};
    big.height = 36;
    rule(title, "PartyBox", 0, kPartyTop, 385, 82, ShapeKind::Rectangle);
    label(title, "PartyCaption", {}, 4, kPartyTop + 3, 58).font.bold = true;
    // Five lines of 15 from 103 end at 178, inside the box that spans 100 to 182. The first holds
    // number and name, the other four the address.
    for (int i = 0; i < 5; ++i)
        label(title, "Party" + std::to_string(i + 1), {}, 64, kPartyTop + 3 + 15.0 * i, 316);
    const std::vector<RightRow> rows = right_rows(kind_);
    // Drawn for the full number of rows; QuickRep1BeforePrint shortens it to the rows that have a
    // value.
    rule(title, "RightRule", kRightValueLeft - 6, kRightBlockTop, 1, kRightRowHeight * rows.size(),
         ShapeKind::VerticalLine);
    for (const RightRow& row : rows) {
        std::string (TL_XferLangtype::*text)() const = nullptr;
        const std::string name = row.name;
        if (name == "ReceiptNumber") text = &TL_XferLangtype::ReceiptNumberText;
        if (name == "ShipDate") text = &TL_XferLangtype::ShipDateText;
        if (name == "DeliveryDate") text = &TL_XferLangtype::DeliveryDateText;
        label(title, "Label" + name, caption(row.caption, text), kRightCaptionLeft, kRightBlockTop, 145)
            .font.bold = true;
        // Every row is placed at the block's top for now. The final positions depend on which
        // values are present and are set when the report starts.
        label(title, name, {}, kRightValueLeft, kRightBlockTop, width - kRightValueLeft);
    }
    if (actual) {
        // The second box runs from 400 to 720, the right edge of the upright page, and from 130 to
        // 212, within the title height of 224. The To labels exist in this kind only, so
        // fill_second_party_block may be called for no other.
        rule(title, "ToBox", 400, kPartyTop + 30, 320, 82, ShapeKind::Rectangle);
        label(title, "ToCaption", {}, 404, kPartyTop + 33, 40).font.bold = true;
        for (int i = 0; i < 5; ++i)
            label(title, "To" + std::to_string(i + 1), {}, 446, kPartyTop + 33 + 15.0 * i, 270);
    }

    // Page header of the later pages.
    report::Band& header = QuickRep1.add_band(report::BandKind::PageHeader, "PageHeaderBand");
    header.height = 49;
    PageHeaderBand = &header;
    label(header, "PHCompanyName", {}, 0, 0, 400).font.bold = true;
    label(header, "PHLabelReceiptNumber", caption("RECEIPT NUMBER", &TL_XferLangtype::ReceiptNumberText),
          kRightCaptionLeft, 0, 145)
        .font.bold = true;
    label(header, "PHReceiptNumber", {}, kRightValueLeft, 0, width - kRightValueLeft);
    report::SystemData& page = header.add<report::SystemData>("PageNo");
    page.kind = report::SystemDataKind::PageNumber;
    page.text = "Page No ";
    page.left = kRightValueLeft;
    page.top = 20;
    page.width = width - kRightValueLeft;
    page.height = 15;

    // Column header.
    report::Band& column_header = QuickRep1.add_band(report::BandKind::ColumnHeader, "ColumnHeaderBand");
    column_header.height = 24;
    column_header.frame.set_all(true);
    ColumnHeaderBand = &column_header;
    report::Band& detail = QuickRep1.add_band(report::BandKind::Detail, "DetailBand");
    detail.height = 17;
    DetailBand = &detail;
    // Header and detail labels share left, width and alignment, so a value stands under its
    // caption. The key also picks the receiving text; keys without one, such as Deposit, keep the
    // translation.
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        const ReceiptPrintColumn& c = columns_[i];
        std::string (TL_XferLangtype::*text)() const = nullptr;
        if (c.key == "Code") text = &TL_XferLangtype::ProductCodeText;
        if (c.key == "Desc") text = &TL_XferLangtype::DescriptionText;
        if (c.key == "Qty") text = &TL_XferLangtype::QtyText;
        if (c.key == "UnitCost") text = &TL_XferLangtype::UnitCostText;
        if (c.key == "Disc") text = &TL_XferLangtype::DiscPercText;
        if (c.key == "Actual") text = &TL_XferLangtype::ActualText;
        if (c.key == "Amount") text = &TL_XferLangtype::AmountText;
        label(column_header, "H" + c.key, caption(c.caption, text), c.left, 4, c.width, c.align).font.bold =
            true;
        // The line sits in the gap of 2 before a column. The first column needs none because the
        // band's frame draws the left edge.
        if (i > 0) rule(column_header, "R" + c.key, c.left - 2, 0, 1, 24, ShapeKind::VerticalLine);
        label(detail, "D" + c.key, {}, c.left, 1, c.width, c.align);
    }
    if (actual && source_.casavel)
        rule(detail, "DetailRule", 0, detail.height - 5, width - 3, 1, ShapeKind::HorizontalLine);

    // Summary.
    report::Band& summary = QuickRep1.add_band(report::BandKind::Summary, "SummaryBand");
    summary.height = 198;
    SummaryBand = &summary;
    rule(summary, "SummaryRule", 0, 0, width, 1, ShapeKind::HorizontalLine);
    const ReceiptPrintColumn* qty = nullptr;
    const ReceiptPrintColumn* amount = nullptr;
    for (const ReceiptPrintColumn& c : columns_) {
        if (c.key == "Qty") qty = &c;
        if (c.key == "Amount") amount = &c;
    }
    report::Label& qty_total = label(summary, "QtyTotal", {}, qty->left, 4, qty->width, HAlign::Right);
    qty_total.frame.set_all(true);
    int n = 0;
    for (const SummaryRow& row : kSummaryRows) {
        const std::string name = row.name;
        std::string (TL_XferLangtype::*text)() const = nullptr;
        if (name == "Subtotal") text = &TL_XferLangtype::SubtotalText;
        if (name == "BottleDeposit") text = &TL_XferLangtype::BottleDepositText;
        if (name == "Total") text = &TL_XferLangtype::TotalText;
        // Rows are 20 apart, at 4, 24, 44, 64, 84 and 104. The order of kSummaryRows therefore
        // decides the layout, and the two rows switched off below are the last ones, so they leave
        // no gap.
        const double top = 4 + 20.0 * n++;
        report::Label& c = label(summary, "Label" + name, caption(row.caption, text), amount->left - 125, top,
                                 120, HAlign::Right);
        c.font.bold = true;
        report::Label& v = label(summary, name, {}, amount->left, top, amount->width, HAlign::Right);
        v.frame.set_all(true);
        if (name == "Freight" || name == "GrandTotal") c.enabled = v.enabled = false;
    }
    // The memo ends at 449, left of the summary captions, which start at Amount minus 125: 485 in
    // the standard print and 471 in the actual-cost one. The style print has no memo, so NotesMemo
    // stays null there.
    if (kind_ != ReceiptPrintKind::Fashion) {
        NotesMemo = &summary.add<report::Memo>("NotesMemo");
        NotesMemo->left = 0;
        NotesMemo->top = 30;
        NotesMemo->width = 449;
        NotesMemo->height = 71;
    }
    rule(summary, "SignatureLine", 0, 160, 300, 1, ShapeKind::HorizontalLine);
    label(summary, "LabelAuthorized", caption("Authorized by", &TL_XferLangtype::AuthorizedByText), 0, 164,
          200);
    rule(summary, "DateLine", 330, 160, 150, 1, ShapeKind::HorizontalLine);
    label(summary, "LabelSignatureDate", caption("Date", &TL_XferLangtype::SignatureDateText), 330, 164, 150);

    // The handlers capture this, so the form must stay where it is while the report exists; the
    // deleted copy operations see to that.
    QuickRep1.before_print = [this](report::Report&, bool& print) { QuickRep1BeforePrint(print); };
    // Moves to the next line and says whether it exists. With three lines the calls set row_ to 0,
    // 1 and 2 with more true, then to 3 with more false.
    QuickRep1.on_need_data = [this](report::Report&, bool& more) {
        row_ = next_++;
        more = row_ < source_.lines.size();
    };
    detail.before_print = [this](report::Band&, bool& print) { DetailBeforePrint(print); };
    summary.before_print = [this](report::Band&, bool& print) { SummaryBeforePrint(print); };
}

// Clears the memo first so that a second Prepare does not add the notes twice. Blank notes are
// dropped, and the others lose only trailing spaces, which keeps their indentation.
void TReceiptPrintForm::collect_notes() {
    if (!NotesMemo) return;
    NotesMemo->lines.clear();
    for (const std::string& note : source_.header.notes)
        if (!platform::trim(note).empty()) NotesMemo->lines.push_back(platform::trim_right(note));
}

// One line whose item needs it is enough to show the column for the whole print. The item callback
// has to be set whenever there are lines, since it is called without a test here and in
// DetailBeforePrint.
void TReceiptPrintForm::decide_deposit_column() {
    deposit_column_ = false;
    if (kind_ == ReceiptPrintKind::Fashion) return;
    for (const ReceiptPrintLine& line : source_.lines)
        if (ItemNeedsDepositColumn(source_.item(line.code))) {
            deposit_column_ = true;
            break;
        }
    // Taking show_cost in here matters later: QuickRep1BeforePrint sets the deposit items from
    // this flag after hide_cost_parts, and a true value would bring them back.
    deposit_column_ = deposit_column_ && source_.options.show_cost;
}

// The deposit decision must precede prepare, because the start handler uses it for the visible
// items and for the totals object.
std::shared_ptr<const report::PreparedReport> TReceiptPrintForm::Prepare() {
    collect_notes();
    if (source_.lines.empty()) return nullptr;
    decide_deposit_column();
    return QuickRep1.prepare();
}

bool TReceiptPrintForm::Start(platform::ui::UiService& ui) {
    if (!Prepare()) return false;
    QuickRep1.preview_modal(ui);
    return true;
}

// Empties have three causes: no callback, a callback that threw, or a store that was not found. In
// the last case opened is true, in the first two it is false.
std::optional<ReceiptPrintAddress> TReceiptPrintForm::find_store(int number, bool& opened) {
    opened = false;
    if (!source_.store) return std::nullopt;
    try {
        std::optional<ReceiptPrintAddress> found = source_.store(number);
        opened = true;
        return found;
    } catch (const std::exception&) {
        return std::nullopt; // the store table cannot be opened: the number alone
    }
}

// Fills the first address box and the title. A stock receipt (type 1) names the source store under
// "From:", any other type the destination store under "To:". A vendor takes precedence over both,
// except in the style print.
void TReceiptPrintForm::fill_party_block() {
    const ReceiptPrintHeader& h = source_.header;
    std::array<std::string, 5> lines;
    const bool receipt = h.type == 1;
    std::string title_text = receipt ? "STOCK RECEIPT" : "STOCK TRANSFER";
    std::string caption = receipt ? "From:" : "To:";
    const int number = receipt ? h.fstore : h.store;
    lines[0] = number_text(number);
    const std::string vendor = platform::trim(h.vendor);
    if (vendor.empty() || kind_ == ReceiptPrintKind::Fashion) {
        bool opened = false;
        // Store 12 named Main gives "12 - Main" followed by its address. Without a store the line
        // becomes the translated "Store:" with the number, as in "Store: 12", and the address
        // lines stay empty.
        if (std::optional<ReceiptPrintAddress> store = find_store(number, opened)) {
            lines[0] = number_text(number) + " - " + platform::trim(store->name);
            for (int i = 0; i < 4; ++i)
                lines[i + 1] = platform::trim(store->lines[i]);
        } else {
            const char* blank = kind_ == ReceiptPrintKind::Fashion ? "" : " ";
            lines[0] = Translate("Store:") + blank + number_text(number);
        }
    } else {
        // A vendor code makes the title a stock receipt whatever the type is. If the vendor lookup
        // gives nothing, the code alone is printed.
        title_text = "STOCK RECEIPT";
        caption = "Vendor:";
        lines[0] = vendor;
        if (source_.vendor)
            if (std::optional<ReceiptPrintAddress> v = source_.vendor(vendor)) {
                lines[0] = vendor + " - " + platform::trim(v->name);
                for (int i = 0; i < 4; ++i)
                    lines[i + 1] = platform::trim(v->lines[i]);
            }
    }
    LabelOf("TitleBand", "Title")->caption = Translate(title_text);
    // "Vendor:" is printed as it stands, while the two store captions go through the translation.
    LabelOf("TitleBand", "PartyCaption")->caption = caption == "Vendor:" ? caption : Translate(caption);
    for (int i = 0; i < 5; ++i)
        LabelOf("TitleBand", "Party" + std::to_string(i + 1))->caption = lines[i];
}

// Shows the destination store in the second box. When the store cannot be found, all five lines
// stay blank, without the number that the first box would fall back to.
void TReceiptPrintForm::fill_second_party_block() {
    std::array<std::string, 5> lines;
    bool opened = false;
    const int number = source_.header.store;
    if (std::optional<ReceiptPrintAddress> store = find_store(number, opened)) {
        lines[0] = number_text(number) + " - " + platform::trim(store->name);
        for (int i = 0; i < 4; ++i)
            lines[i + 1] = platform::trim(store->lines[i]);
    }
    LabelOf("TitleBand", "ToCaption")->caption = Translate("To:");
    for (int i = 0; i < 5; ++i)
        LabelOf("TitleBand", "To" + std::to_string(i + 1))->caption = lines[i];
}

// Runs at the start of the report and again before the summary. Repeating it changes nothing,
// because the new positions come from columns_ and not from where the labels stand now.
void TReceiptPrintForm::hide_cost_parts() {
    const ReceiptPrintColumn* amount = nullptr;
    for (const ReceiptPrintColumn& c : columns_)
        if (c.key == "Amount") amount = &c;
    // Tries each prefix on both bands and skips names that do not exist, since the standard print
    // has no Disc or Actual column and separators are only on the header band.
    for (const char* key : {"Deposit", "Amount", "UnitCost", "Disc", "Actual"}) {
        for (report::Band* band : {ColumnHeaderBand, DetailBand})
            for (const std::string prefix : {"H", "D", "R"})
                if (report::ReportItem* item = band->find_item(prefix + key)) item->enabled = false;
    }
    for (const SummaryRow& row : kSummaryRows) {
        LabelOf("SummaryBand", row.name)->enabled = false;
        LabelOf("SummaryBand", std::string("Label") + row.name)->enabled = false;
    }
    // The quantity takes the place of the amounts.
    const double left = amount->left;
    ColumnHeaderBand->find_item("HQty")->left = left;
    DetailBand->find_item("DQty")->left = left;
    if (report::ReportItem* r = ColumnHeaderBand->find_item("RQty")) r->left = left - 2;
    report::ReportItem* total = SummaryBand->find_item("QtyTotal");
    total->left = left;
    // The total's box reaches to the edge of the page: in the standard print Amount starts at 610,
    // which gives a width of 110.
    total->width = band_width() - left;
}

// Runs before any line is printed and brings the form to its starting state, so that a report
// prepared again begins at the first line with fresh totals.
void TReceiptPrintForm::QuickRep1BeforePrint(bool&) {
    const ReceiptPrintHeader& h = source_.header;
    const ReceiveOptions& o = source_.options;
    row_ = next_ = 0;
    if (!shows_cost()) hide_cost_parts();
    if (kind_ != ReceiptPrintKind::Fashion) {
        // These replace the header captions that Build set, including any receiving text used
        // there.
        if (o.use_vendor_product_code)
            LabelOf("ColumnHeaderBand", "HCode")->caption = Translate("Vendor Code");
        if (o.use_actual_cost) LabelOf("ColumnHeaderBand", "HUnitCost")->caption = Translate("Cost");
    }
    for (int i = 0; i < 5; ++i)
        LabelOf("TitleBand", i == 0 ? "CompanyName" : "CompanyAddress" + std::to_string(i))->caption =
            source_.company[i];

    // The right block: the rows shown, one under the other.
    auto value = [&](const char* name) -> std::optional<std::string> {
        const std::string n = name;
        if (n == "ReceiptNumber") return platform::trim(h.idnum);
        if (n == "Date") return ReceiptDateText(h.jdate);
        if (n == "PONumber") {
            if (platform::trim(h.invoice).empty()) return std::nullopt;
            return platform::trim(h.invoice);
        }
        if (n == "Description") {
            if (platform::trim(source_.description).empty()) return std::nullopt;
            return platform::trim(source_.description);
        }
        if (n == "ShipDate") {
            // The receipt's own date stands in only when the header has no ship date at all. A
            // ship date that is present but zero hides the row.
            const double day = h.ship_date ? *h.ship_date : h.jdate;
            if (day <= 0) return std::nullopt;
            return ReceiptDateText(day);
        }
        if (n == "DeliveryDate") {
            if (!h.delv_date || *h.delv_date <= 0) return std::nullopt;
            return ReceiptDateText(*h.delv_date);
        }
        return std::string();
    };
    // Counts visible rows so that hidden ones leave no gap. In the standard print without an
    // invoice, number, date and description land at 40, 57 and 74, and the rule becomes 51 high.
    int shown = 0;
    for (const RightRow& row : right_rows(kind_)) {
        report::Label* caption = LabelOf("TitleBand", std::string("Label") + row.name);
        report::Label* text = LabelOf("TitleBand", row.name);
        const std::optional<std::string> v = value(row.name);
        caption->enabled = text->enabled = v.has_value();
        if (!v) continue;
        text->caption = *v;
        caption->top = text->top = kRightBlockTop + kRightRowHeight * shown++;
    }
    TitleBand->find_item("RightRule")->height = kRightRowHeight * shown;

    fill_party_block();
    if (kind_ == ReceiptPrintKind::ActualCost) fill_second_party_block();

    // A name may be absent from a band, and the style print has no Deposit column at all, hence
    // the null test. The summary's deposit labels exist in every kind and are set directly.
    for (const char* name : {"HDeposit", "DDeposit", "RDeposit"})
        for (report::Band* band : {ColumnHeaderBand, DetailBand})
            if (report::ReportItem* item = band->find_item(name)) item->enabled = deposit_column_;
    LabelOf("SummaryBand", "BottleDeposit")->enabled = LabelOf("SummaryBand", "LabelBottleDeposit")->enabled =
        deposit_column_;
    if (kind_ == ReceiptPrintKind::Fashion && !platform::trim(source_.tax1_name).empty())
        LabelOf("SummaryBand", "LabelTax")->caption = platform::trim(source_.tax1_name);

    LabelOf("PageHeaderBand", "PHCompanyName")->caption = source_.company[0];
    LabelOf("PageHeaderBand", "PHReceiptNumber")->caption = platform::trim(h.idnum);
    // Replaces the object from the constructor, which was made before the deposit column was
    // decided.
    totals_ = ReceiptPrintTotals(kind_, deposit_column_);
    totals_.Reset();
}

// Computes the current line once and uses the same quantity and costs for both the totals and the
// printed cells, so the two agree.
void TReceiptPrintForm::DetailBeforePrint(bool& print) {
    if (row_ >= source_.lines.size()) {
        print = false;
        return;
    }
    const ReceiptPrintHeader& h = source_.header;
    const ReceiptPrintLine& line = source_.lines[row_];
    const ReceiptPrintItem item = source_.item(line.code);
    const double q = ReceiptLineQuantity(kind_, h.type, h.status, line);
    const ReceiptLineCosts costs =
        ComputeReceiptLineCosts(kind_, line, item, source_.options.use_actual_cost);
    totals_.Add(q, costs);
    const ReceiptLineCells cells =
        ReceiptLineCellTexts(kind_, line, item, costs, q, source_.alt_code_shown, deposit_column_);
    const std::pair<const char*, const std::string*> texts[] = {{"DCode", &cells.code},
                                                                {"DDesc", &cells.description},
                                                                {"DQty", &cells.quantity},
                                                                {"DUnitCost", &cells.unit_cost},
                                                                {"DDisc", &cells.disc_perc},
                                                                {"DActual", &cells.actual},
                                                                {"DDeposit", &cells.deposit},
                                                                {"DAmount", &cells.amount},
                                                                {"DStyle", &cells.style},
                                                                {"DSize", &cells.size},
                                                                {"DColour", &cells.colour},
                                                                {"DUnitPrice", &cells.unit_price},
                                                                {"DTotalPrice", &cells.total_price}};
    // The list covers the cells of all three prints. Labels a print did not build come back null
    // and are skipped.
    for (const auto& [name, text] : texts)
        if (report::Label* l = LabelOf("DetailBand", name)) l->caption = *text;
    // The line separates neighbours, so the last line goes without it.
    if (report::ReportItem* r = DetailBand->find_item("DetailRule"))
        r->enabled = row_ + 1 < source_.lines.size();
    // Drops a line with zero quantity when the status is 1. It has already passed through
    // totals_.Add at this point, so hiding it does not take it out of the totals.
    if (h.status == 1 && q == 0) print = false;
}

// Reads the totals the detail handler has gathered, so it depends on running after the last line.
void TReceiptPrintForm::SummaryBeforePrint(bool&) {
    const ReceiptSummaryTexts s = totals_.Summary();
    LabelOf("SummaryBand", "QtyTotal")->caption = s.quantity;
    LabelOf("SummaryBand", "Subtotal")->caption = s.subtotal;
    LabelOf("SummaryBand", "Tax")->caption = s.tax;
    LabelOf("SummaryBand", "BottleDeposit")->caption = s.deposit;
    LabelOf("SummaryBand", "Total")->caption = s.total;
    if (!shows_cost()) hide_cost_parts();
    // The style print has its signature part regardless of the option.
    const bool signature = kind_ == ReceiptPrintKind::Fashion || source_.options.show_signature;
    for (const char* name : {"SignatureLine", "LabelAuthorized", "DateLine", "LabelSignatureDate"})
        SummaryBand->find_item(name)->enabled = signature;
}

TReceiptForm2::TReceiptForm2(const shared::SetupContext& setup, ReceiptPrintSource source)
    : TReceiptPrintForm(ReceiptPrintKind::Standard, setup, std::move(source)) {
    // Each column starts 2 after the previous one ends, which leaves room for the separator: Code
    // covers 2 to 125 and Desc starts at 127. The last ends at 718, within the width of 720.
    Build({{"Code", "Product Code", 2, 123},
           {"Desc", "Description", 127, 245},
           {"Qty", "QTY", 374, 70, HAlign::Right},
           {"UnitCost", "Unit Cost", 446, 80, HAlign::Right},
           {"Deposit", "Deposit", 528, 80, HAlign::Right},
           {"Amount", "Amount", 610, 108, HAlign::Right}});
}

TReceiptForm2ActualCost::TReceiptForm2ActualCost(const shared::SetupContext& setup, ReceiptPrintSource source)
    : TReceiptPrintForm(ReceiptPrintKind::ActualCost, setup, std::move(source)) {
    // Two more columns than the standard print, for discount and actual cost, fit in the same 718
    // because Code, Desc, Qty and UnitCost are narrower.
    Build({{"Code", "Product Code", 2, 100},
           {"Desc", "Description", 104, 190},
           {"Qty", "QTY", 296, 55, HAlign::Right},
           {"UnitCost", "Unit Cost", 353, 65, HAlign::Right},
           {"Disc", "Disc%", 420, 45, HAlign::Right},
           {"Actual", "Actual", 467, 65, HAlign::Right},
           {"Deposit", "Deposit", 534, 60, HAlign::Right},
           {"Amount", "Amount", 596, 122, HAlign::Right}});
}

TFormXferPrintFashion::TFormXferPrintFashion(const shared::SetupContext& setup, ReceiptPrintSource source)
    : TReceiptPrintForm(ReceiptPrintKind::Fashion, setup, std::move(source)) {
    // The columns end at 958 within the landscape width of 960. The key "Amount" carries the
    // caption "Total Cost" here, because Build places the summary amounts by that key.
    Build({{"Code", "Product Code", 2, 110},
           {"Style", "Style#", 114, 90},
           {"Size", "Size", 206, 50},
           {"Colour", "Colour", 258, 60},
           {"Desc", "Description", 320, 240},
           {"Qty", "QTY", 562, 60, HAlign::Right},
           {"UnitPrice", "Unit Price", 624, 80, HAlign::Right},
           {"UnitCost", "Unit Cost", 706, 80, HAlign::Right},
           {"TotalPrice", "Total Price", 788, 85, HAlign::Right},
           {"Amount", "Total Cost", 875, 83, HAlign::Right}});
}

std::unique_ptr<TReceiptPrintForm> MakeReceiptPrint(const shared::SetupContext& setup,
                                                    ReceiptPrintSource source) {
    // The options are read before source is moved, and each move is part of a return, so no test
    // sees an emptied object.
    if (source.options.fashion) return std::make_unique<TFormXferPrintFashion>(setup, std::move(source));
    if (source.options.use_actual_cost)
        return std::make_unique<TReceiptForm2ActualCost>(setup, std::move(source));
    return std::make_unique<TReceiptForm2>(setup, std::move(source));
}

} // namespace receivedesk
