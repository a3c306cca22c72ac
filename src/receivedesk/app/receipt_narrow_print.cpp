/*
 * Prints a receipt's lines on a narrow roll, with columns taken from the line grid. Each grid
 * column becomes a definition text, is parsed into a column description, fitted to the lines and
 * given its labels; this happens once, in the first Prepare, so the inputs must be set before it.
 * After that the report drives the handlers: next_line moves the cursor of Lines, the detail
 * handler fills the cells and adds to the sums, and the summary handler prints them. The fitting
 * pass and the print share that cursor and the same cell_text, so a column is judged by the very
 * text it would print.
 */
#include "receivedesk/app/receipt_narrow_print.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/report/text_measure.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/ui/db_grid.h"
#include "receivedesk/app/receipt_print_totals.h"
#include "shared/settings/sys_text.h"
#include "shared/tables/rounding.h"

namespace receivedesk {

namespace report = platform::report;
namespace data = platform::data;
using report::HAlign;
using report::ShapeKind;

namespace {

// The sizes are 3 by 11 inches in millimetres; with side margins of 6.35 mm each, 63.5 mm of the
// width is left for the columns.
constexpr double kPaperWidthMm = 76.2;
constexpr double kPaperLengthMm = 279.4;
constexpr double kRowHeight = 15;
constexpr double kCaptionWidth = 72;
constexpr double kValueLeft = 76;
constexpr double kColumnCaptionHeight = 33;
constexpr double kDetailHeight = 15;
constexpr double kSummaryTop = 4;
// The slot of a column's Totals that the detail handler adds to and the summary handler prints;
// both must use the same one.
constexpr std::size_t kGrandTotal = 5;

std::string upper(std::string_view text) {
    return platform::upper_cp1252(std::string(text));
}

bool in_parentheses(const std::string& key) {
    return key.size() >= 2 && key.front() == '(' && key.back() == ')';
}

// Call it only after in_parentheses has accepted the key: a key shorter than two characters would
// make the length wrap around.
std::string inner_of(const std::string& key) {
    return key.substr(1, key.size() - 2);
}

bool is_total(const orderdesk::TOutputFieldInfo& c) {
    return c.DisplayType == static_cast<int>(NarrowColumnKind::Total);
}

bool is_number(const orderdesk::TOutputFieldInfo& c) {
    return c.DisplayType == static_cast<int>(NarrowColumnKind::Number);
}

double read_number(const std::string& text) {
    return shared::StrToFloatDef(platform::trim(text), 0);
}

// A missing table, a missing field and a null value all count as 0, so callers can add fields
// without testing for them.
double field_number(const data::DataSet* set, const char* name) {
    if (!set) return 0;
    const data::Field* field = set->FindField(name);
    return field && !field->IsNull() ? field->AsFloat() : 0;
}

// The words of a text in lines no wider than width (a word wider than the line stands alone).
std::vector<std::string> wrap_words(const report::TextMeasurer& measurer, const report::FontSpec& font,
                                    const std::string& text, double width) {
    std::vector<std::string> lines;
    std::string line;
    for (const std::string& word : platform::split(text, ' ')) {
        if (word.empty()) continue;
        const std::string longer = line.empty() ? word : line + " " + word;
        // The test for a non-empty line lets a word that is too wide start a line of its own
        // instead of pushing out an empty one first.
        if (!line.empty() && measurer.text_width(font, longer) > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = longer;
        }
    }
    // An empty text still gives one empty line, so the result has at least one entry.
    if (!line.empty() || lines.empty()) lines.push_back(line);
    return lines;
}

} // namespace

std::vector<NarrowGridColumn> NarrowColumnsOfGrid(const platform::ui::DBGrid& grid) {
    std::vector<NarrowGridColumn> columns;
    const auto& shown = grid.Columns();
    for (std::size_t i = 0; i < shown.size(); ++i) {
        const data::Field* field = grid.ColumnField(static_cast<int>(i));
        if (!field) continue;
        NarrowGridColumn column;
        column.field = shown[i].field_name;
        // The grid's own title and width win; the field's label and display width stand in when
        // the title is empty or the width is not positive.
        column.display_name = shown[i].title.empty() ? field->DisplayLabel() : shown[i].title;
        column.display_width = shown[i].width > 0 ? shown[i].width : field->DisplayWidth();
        column.text =
            field->DataType() == data::FieldType::String || field->DataType() == data::FieldType::Memo;
        columns.push_back(std::move(column));
    }
    return columns;
}

// Decides where a column gets its value. A plain key is read from the stored line and a key in
// parentheses from the item, apart from the cost keys that cell_text computes itself. A CODE
// column, for example, gives "Code,CODE,-10,display".
std::string NarrowColumnDefinition(const NarrowGridColumn& column,
                                   const std::function<bool(const std::string&)>& has_line_field) {
    const std::string name = upper(platform::trim(column.field));
    // A comma inside the caption would shift the fields read back.
    std::string caption = column.display_name;
    std::replace(caption.begin(), caption.end(), ',', ' ');
    // The sign of the width carries the alignment: layout_columns sets negative widths to the left
    // and others to the right, so text columns are negative here.
    const int by_width = column.text ? -std::abs(column.display_width) : std::abs(column.display_width);
    std::string key = name;
    int width = by_width;
    std::string kind = "display";
    // The three quantity fields keep their plain key, so their cells and sums come from the stored
    // line, and get a width of 5, which SummaryBand1BeforePrint takes as the sign of a quantity.
    if (name == "RECEIVED" || name == "XFER_QTY" || name == "UNP_RCPT") {
        caption = "QTY";
        width = 5;
        kind = "TOTAL";
    } else if (name == "CODE") {
        caption = "Code";
        width = -10;
    } else if (name == "UNIT_COST") {
        // The parentheses are set even when the line table has the field, because cell_text and
        // the running sum recognise the cost column by this exact key.
        key = "(UNIT_COST)";
        width = 10;
        // Without a has_line_field function every column that gets this far counts as a field of
        // the item.
        kind = "TOTAL";
    } else if (!has_line_field || !has_line_field(name)) {
        key = name == "ALT_CODE" ? std::string("(VENDCODE1)") : "(" + name + ")";
    }
    // The description takes 17 characters of the roll whether the line or its item holds it.
    if (name == "DESC") width = -17;
    return platform::format_bo("%s,%s,%d,%s", {caption, key, static_cast<std::int64_t>(width), kind});
}

// The "display" of an ordinary column matches no keyword and ends up as Text, while any word
// beginning with NUM counts as Number.
NarrowColumnKind NarrowKindOf(std::string_view keyword) {
    const std::string word = upper(platform::trim(std::string(keyword)));
    if (word == "DATE") return NarrowColumnKind::Date;
    if (word == "TOTAL") return NarrowColumnKind::Total;
    if (word.starts_with("NUM")) return NarrowColumnKind::Number;
    return NarrowColumnKind::Text;
}

// Reads back what NarrowColumnDefinition writes: "QTY,RECEIVED,5,TOTAL" gives the title QTY, the
// key RECEIVED, width 5 and the kind Total. The fields are found by counting commas, so the
// caption must not contain one.
std::unique_ptr<orderdesk::TOutputFieldInfo> ParseNarrowColumn(std::string_view definition) {
    const std::string caption = shared::GetFieldDel(0, definition, ',');
    const std::string key = platform::trim(shared::GetFieldDel(1, definition, ','));
    const std::string width_text = platform::trim(shared::GetFieldDel(2, definition, ','));
    const std::string kind = upper(platform::trim(shared::GetFieldDel(3, definition, ',')));
    int width = 10;
    // An empty field has to be kept from strtol, which would return 0 with nothing left over and
    // so pass for a valid width of 0.
    if (!width_text.empty()) {
        char* end = nullptr;
        const long value = std::strtol(width_text.c_str(), &end, 10);
        // The whole text must be a number within 1000 either way: "-17" is taken, while "12x" or
        // "5000" leaves the width at 10.
        if (end && *end == '\0' && value >= -1000 && value <= 1000) width = static_cast<int>(value);
    }
    const NarrowColumnKind code = NarrowKindOf(kind);
    std::uint8_t kind_code = 1;
    if (code == NarrowColumnKind::Date) kind_code = 9;
    // Number and Total share one kind code, so only DisplayType, set below, tells them apart for
    // is_total and is_number.
    if (code == NarrowColumnKind::Number || code == NarrowColumnKind::Total) kind_code = 6;
    auto info = std::make_unique<orderdesk::TOutputFieldInfo>(key, "", kind_code, width, caption);
    info->Definition = kind;
    info->DisplayType = static_cast<int>(code);
    return info;
}

TReceiptForm::TReceiptForm() : QuickRep1("QuickRep1") {
    QuickRep1.page.set_custom_size(kPaperWidthMm / 25.4, kPaperLengthMm / 25.4);
    QuickRep1.page.orientation = report::Orientation::Portrait;
    QuickRep1.page.top_mm = 12.7;
    QuickRep1.page.bottom_mm = 12.7;
    QuickRep1.page.left_mm = 6.35;
    QuickRep1.page.right_mm = 6.35;
    QuickRep1.font = {"Times New Roman", 9, false};
    QuickRep1.first_page_header = true;
    QuickRep1.last_page_footer = true;
    QuickRep1.print_if_empty = true;
    QuickRep1.title = "Stock Receipts";
    build_bands();
}

TReceiptForm::~TReceiptForm() = default;

// Gives null when the band is missing, when it has no item of that name, or when the item is not a
// label.
report::Label* TReceiptForm::LabelOf(std::string_view band, std::string_view name) const {
    report::Band* b = QuickRep1.find_band(band);
    return b ? dynamic_cast<report::Label*>(b->find_item(name)) : nullptr;
}

std::string TReceiptForm::SummaryCaption() const {
    const report::Label* caption = LabelOf("SummaryBand1", "SummaryCaption");
    return caption ? caption->caption : std::string();
}

// Creates the bands and the items that do not depend on the receipt. The header rows and the
// column labels are added by fill_header and layout_columns once the inputs are known.
void TReceiptForm::build_bands() {
    PageHeaderBand = &QuickRep1.add_band(report::BandKind::PageHeader, "PageHeaderBand1");
    DetailBand = &QuickRep1.add_band(report::BandKind::Detail, "DetailBand1");
    DetailBand->height = kDetailHeight + 1;
    SummaryBand = &QuickRep1.add_band(report::BandKind::Summary, "SummaryBand1");
    SummaryBand->height = 30;
    PageFooterBand = &QuickRep1.add_band(report::BandKind::PageFooter, "PageFooterBand1");
    PageFooterBand->height = 18;
    report::SystemData& page = PageFooterBand->add<report::SystemData>("PageNo");
    page.kind = report::SystemDataKind::PageNumber;
    page.text = "Page ";
    page.top = 2;
    page.height = kRowHeight;

    report::Label& summary = SummaryBand->add<report::Label>("SummaryCaption");
    summary.caption = "End of Report :";
    summary.top = kSummaryTop;
    summary.height = kRowHeight;
    summary.font.bold = true;

    // The handlers capture this form, so they are valid only as long as it stays in place; the
    // class cannot be copied.
    QuickRep1.before_print = [this](report::Report&, bool& print) { QuickRep1BeforePrint(print); };
    QuickRep1.on_need_data = [this](report::Report&, bool& more) {
        // The first request of a run goes to the first line and later ones move on, because
        // line_ready_ is false only at the start of a run.
        more = next_line(!line_ready_);
        line_ready_ = true;
    };
    DetailBand->before_print = [this](report::Band&, bool& print) { DetailBand1BeforePrint(print); };
    SummaryBand->before_print = [this](report::Band&, bool& print) { SummaryBand1BeforePrint(print); };
}

// Puts Lines on the next row of this receipt and tells whether there is one. After the first step
// the loop tests the current row before it advances, so a matching first row is not skipped.
bool TReceiptForm::next_line(bool first) {
    if (!Lines || !Lines->Active()) return false;
    if (first)
        Lines->First();
    else
        Lines->Next();
    const std::string number = platform::trim(Header.idnum);
    for (; !Lines->Eof(); Lines->Next()) {
        const data::Field* idnum = Lines->FindField("IDNUM");
        // A blank receipt number, or a table without an IDNUM field, accepts every row.
        if (number.empty() || !idnum || platform::trim(idnum->AsString()) == number) return true;
    }
    return false;
}

// Needs Lines to be set, since the line table decides which keys are put in parentheses.
void TReceiptForm::build_columns() {
    columns_.clear();
    auto has_line_field = [this](const std::string& name) { return Lines && Lines->FindField(name); };
    for (const NarrowGridColumn& grid : GridColumns)
        columns_.push_back(ParseNarrowColumn(NarrowColumnDefinition(grid, has_line_field)));
}

// Stacks the receipt's rows and places the column captions below them. With five rows shown the
// rows end at 75, the rule stands at 78, the captions start at 85 and the band is 120 high.
void TReceiptForm::fill_header() {
    report::Band& band = *PageHeaderBand;
    const double width = QuickRep1.page.content_width();
    struct Row {
        const char* name;
        const char* caption;
        std::string value;
        bool shown;
    };
    const std::string invoice = platform::trim(Header.invoice);
    const std::string comment = platform::trim(Comment);
    const Row rows[] = {
        {"ReceiptNumber", "Receipt #:", platform::trim(Header.idnum), true},
        {"Date", "Date:", ReceiptDateText(Header.jdate), true},
        {"FromStore", "From Store::", Header.from_store, true},
        {"ToStore", "To Store:", Header.to_store, true},
        {"Status", "Status :", Header.status + (Header.posted ? " / POSTED" : " / UNPOSTED"), true},
        {"PONumber", "PO Number :", invoice, !invoice.empty()},
        {"Description", "Description:", comment, !comment.empty()}};
    double top = 0;
    for (const Row& row : rows) {
        report::Label& caption = band.add<report::Label>(std::string("Label") + row.name);
        caption.caption = row.caption;
        caption.alignment = HAlign::Right;
        caption.auto_size = false;
        caption.left = 0;
        caption.width = kCaptionWidth;
        caption.height = kRowHeight;
        report::Label& value = band.add<report::Label>(row.name);
        value.caption = row.value;
        value.auto_size = false;
        value.left = kValueLeft;
        value.width = width - kValueLeft;
        value.height = kRowHeight;
        // A row without a value keeps its labels, merely disabled, so LabelOf still finds them; it
        // takes no height, and the next row moves up.
        caption.enabled = value.enabled = row.shown;
        caption.top = value.top = top;
        if (row.shown) top += kRowHeight;
    }
    report::Shape& rule = band.add<report::Shape>("DoubleRule");
    rule.kind = ShapeKind::TopAndBottom;
    rule.pen_width = 2;
    rule.left = 0;
    rule.top = top + 3;
    rule.width = width;
    rule.height = 4;
    header_top_ = rule.top + rule.height + 3;
    band.height = header_top_ + kColumnCaptionHeight + 2;
}

const report::TextMeasurer& TReceiptForm::measurer() const {
    return Measurer ? *Measurer : report::default_measurer();
}

// Runs through all lines of the receipt before anything is laid out, to learn which columns hold
// text and how wide the codes are. It leaves the cursor of Lines behind the last line, so the
// print has to start over from the first.
void TReceiptForm::fit_columns_to_lines() {
    char_unit_ = measurer().text_width(QuickRep1.font, "_");
    // A width that is not positive would spoil the division below and every column width, so 6
    // stands in for it.
    if (char_unit_ <= 0) char_unit_ = 6;
    std::vector<bool> holds_text(columns_.size(), false);
    double widest_code = 0;
    for (bool more = next_line(true); more; more = next_line(false)) {
        const LineValues line = line_values();
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            const std::string text = cell_text(*columns_[i], line);
            if (!text.empty()) holds_text[i] = true;
            if (upper(columns_[i]->FieldName) == "CODE")
                widest_code = std::max(widest_code, measurer().text_width(QuickRep1.font, text));
        }
    }
    std::vector<std::unique_ptr<orderdesk::TOutputFieldInfo>> kept;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        orderdesk::TOutputFieldInfo& c = *columns_[i];
        const bool code = upper(c.FieldName) == "CODE";
        // A code prints whole: its column grows to the widest code of the receipt.
        if (code) {
            const int units = static_cast<int>(std::ceil(widest_code / char_unit_));
            // The column only grows, and its sign is kept so that the alignment stays. With a
            // widest code of 95 and a unit of 6, 95 / 6 is rounded up to 16, and a width of -10
            // becomes -16.
            if (units > std::abs(c.Width)) c.Width = c.Width < 0 ? -units : units;
        }
        // A text column no line fills tells nothing and would only push the rest off the
        // roll (the 60-character reason of an ordinary receipt): it is left out.
        if (!code && !is_total(c) && !holds_text[i]) {
            continue;
        }
        // Moving a column out leaves a null entry in columns_, so nothing may go through the old
        // list before it is replaced below.
        kept.push_back(std::move(columns_[i]));
    }
    columns_ = std::move(kept);
}

// Places the columns from left to right and gives each one a caption, a detail label and, for a
// total, a summary label with rules. It must follow fill_header, which sets header_top_, and
// fit_columns_to_lines, which sets the character unit and the final widths.
void TReceiptForm::layout_columns() {
    const report::TextMeasurer& measurer = this->measurer();
    if (Measurer) QuickRep1.set_measurer(Measurer);
    // Measured once, before the loop can change the orientation, so every column is compared with
    // the same width.
    const double band_width = QuickRep1.page.content_width();
    QuickRep1.page.orientation = report::Orientation::Portrait;
    report::Label* summary = LabelOf("SummaryBand1", "SummaryCaption");
    summary->caption = "End of Report :";
    // One total column is enough to change the caption, as the sums are printed on the same row.
    for (const auto& c : columns_)
        if (is_total(*c)) summary->caption = "Grand Total :";

    double left = 0;
    for (auto& owned : columns_) {
        orderdesk::TOutputFieldInfo& c = *owned;
        const double w = std::abs(c.Width) * char_unit_;
        const HAlign align = c.Width < 0 ? HAlign::Left : HAlign::Right;
        const std::string key = c.FieldName;

        report::Memo& caption = PageHeaderBand->add<report::Memo>("H" + key);
        caption.left = left;
        caption.top = header_top_;
        caption.width = w;
        caption.height = kColumnCaptionHeight;
        caption.alignment = align;
        caption.lines = wrap_words(measurer, caption.font, c.Title, w);
        // A single column that ends beyond the band turns the whole report to landscape; the
        // columns keep their places and widths.
        if (left + w > band_width) QuickRep1.page.orientation = report::Orientation::Landscape;

        if (is_total(c)) {
            report::Label& total = SummaryBand->add<report::Label>("S" + key);
            total.left = left;
            total.top = kSummaryTop;
            total.width = w;
            total.height = kRowHeight;
            total.alignment = align;
            total.auto_size = false;
            // Slot 6 is the label the summary handler fills and slot 7, set below, the one the
            // detail handler fills. The summary handler skips a column whose slot 6 is null.
            c.Labels[6] = &total;
            report::Shape& above = SummaryBand->add<report::Shape>("RA" + key);
            above.kind = ShapeKind::HorizontalLine;
            above.pen_width = 2;
            above.left = left + 5;
            above.top = 0;
            above.width = w - 5;
            above.height = 2;
            report::Shape& below = SummaryBand->add<report::Shape>("RB" + key);
            below.kind = ShapeKind::TopAndBottom;
            below.pen_width = 2;
            below.left = left + 5;
            below.top = 20;
            below.width = w - 5;
            below.height = 3;
            // Kept with the column so that the summary handler can hide both rules together with
            // an empty total.
            c.SummaryRules = {&above, &below};
        }
        report::Label& detail = DetailBand->add<report::Label>("D" + key);
        detail.left = left;
        detail.top = 0;
        detail.width = w;
        detail.height = kDetailHeight;
        detail.alignment = align;
        detail.auto_size = false;
        c.Labels[7] = &detail;
        // One character unit separates the columns: with a unit of 6, a column of width 5 takes 30
        // and the next one starts 36 further on.
        left += w + char_unit_;
    }
}

std::shared_ptr<const report::PreparedReport> TReceiptForm::Prepare() {
    if (!Lines) return nullptr;
    // The set-up adds labels to the bands, so a second pass would add them all again. A later call
    // only prepares the pages anew and does not take up changes to GridColumns or Comment.
    if (!started_) {
        started_ = true;
        build_columns();
        fill_header();
        fit_columns_to_lines();
        layout_columns();
    }
    // The fitting pass or an earlier run has moved the cursor, so the next request for data must
    // go back to the first line.
    line_ready_ = false;
    return QuickRep1.prepare();
}

bool TReceiptForm::Start(platform::ui::UiService& ui, report::TPrinter* printers) {
    if (!Prepare()) return false;
    if (printers)
        QuickRep1.preview_modal(ui, *printers);
    else
        QuickRep1.preview_modal(ui);
    return true;
}

void TReceiptForm::QuickRep1BeforePrint(bool&) {
    line_ready_ = false; // every run starts at the first line
    // The sums live in the columns and outlast a run; without the reset a second run would add the
    // same lines on top of the first.
    for (auto& c : columns_)
        if (is_total(*c)) c->Totals.fill(0);
}

std::string TReceiptForm::line_text(const std::string& key) const {
    const data::Field* field = Lines ? Lines->FindField(key) : nullptr;
    return field ? field->DisplayText() : std::string();
}

// Gathers what several cells of the current line need, so the item is looked up once per line and
// not per cell. Lines must be set. A line with RECEIVED 3 and UNP_RCPT 2 has a quantity of 5.
TReceiptForm::LineValues TReceiptForm::line_values() const {
    LineValues line;
    line.quantity = field_number(Lines, "RECEIVED") + field_number(Lines, "UNP_RCPT");
    const data::Field* code_field = Lines->FindField("CODE");
    const std::string code = code_field ? platform::trim(code_field->AsString()) : std::string();
    // The item stays null for a blank code or when no lookup function is given, and the cells that
    // depend on it are then blank.
    line.item = Item && !code.empty() ? Item(code) : nullptr;
    line.unit_cost = field_number(Lines, "UNIT_COST");
    return line;
}

// Gives the text of one cell without changing any sums, which lets the fitting pass call it too.
// The order of the tests matters: the two cost keys must come before the general test for
// parentheses, or they would be read as fields of the item.
std::string TReceiptForm::cell_text(const orderdesk::TOutputFieldInfo& c, const LineValues& line) const {
    const std::string& key = c.FieldName;
    const double q = line.quantity;
    std::string text;
    // The total-cost column: the line's quantity at its cost (a stored line keeps no total
    // cost of its own, so the same holds for the line table's field).
    if (upper(key) == "(TOT_COST)" || upper(key) == "TOT_COST") {
        // Needs no item, so a line whose code is unknown still shows its total cost: quantity 5 at
        // 2.50 gives 12.50.
        const double cost = UseActualCost ? field_number(Lines, "ACTUALCOST") : line.unit_cost;
        return platform::format_bo("%.2f", {q * cost});
    }
    // The unit-cost column prints the receipt's own cost of the line, the one its grand
    // total adds up.
    if (upper(key) == "(UNIT_COST)") {
        // Blank without an item, the same condition under which the detail handler leaves the line
        // out of the sum, so the cells and the total agree.
        if (line.item) text = platform::format_bo("%f", {q * line.unit_cost});
    } else if (in_parentheses(key)) {
        if (line.item)
            if (const data::Field* f = line.item->FindField(inner_of(key))) text = f->DisplayText();
    } else if (is_total(c)) {
        const std::string shown = line_text(key);
        // The number is read only to blank out zeros; otherwise the text is printed as the field
        // displays it.
        if (read_number(shown) != 0) text = shown;
    } else if (is_number(c)) {
        const data::Field* f = Lines->FindField(key);
        // Unlike a total column, a number column prints a zero for a null or missing field.
        text = platform::format_bo("%f", {f && !f->IsNull() ? f->AsFloat() : 0.0});
    } else {
        text = line_text(key);
        // A line entered by code, style or paste keeps no description of its own: the
        // item's, as the line grid shows it.
        if (upper(key) == "DESC" && platform::trim(text).empty() && line.item)
            if (const data::Field* f = line.item->FindField("DESC")) text = f->DisplayText();
    }
    return platform::trim(text);
}

// Runs for each printed line while Lines stands on it: adds the line to the sums and fills its
// cells.
void TReceiptForm::DetailBand1BeforePrint(bool&) {
    const LineValues line = line_values();
    for (auto& owned : columns_) {
        orderdesk::TOutputFieldInfo& c = *owned;
        const std::string& key = c.FieldName;
        // 1. The running sums.
        if (is_total(c)) {
            // This sum takes quantity times cost directly, before any formatting, and is rounded
            // to cents only when the summary prints it.
            if (upper(key) == "(UNIT_COST)") {
                if (line.item && line.quantity * line.unit_cost != 0)
                    c.Totals[kGrandTotal] += line.quantity * line.unit_cost;
            } else if (!in_parentheses(key)) {
                // Adds the value as read back from the displayed text, so the total matches the
                // quantities printed above it.
                c.Totals[kGrandTotal] += read_number(line_text(key));
            }
        }
        // 2. and 3. The cell, the total cost's from the line's cost.
        if (c.Labels[7]) c.Labels[7]->caption = cell_text(c, line);
    }
}

void TReceiptForm::SummaryBand1BeforePrint(bool&) {
    for (auto& owned : columns_) {
        orderdesk::TOutputFieldInfo& c = *owned;
        // Columns without a sum have no summary label, and a total whose label was not laid out is
        // skipped as well.
        if (!is_total(c) || !c.Labels[6]) continue;
        const double total = c.Totals[kGrandTotal];
        const bool shown = total != 0;
        c.Labels[6]->caption.clear();
        // The width tells money from quantities: the cost column has width 10 and is rounded to
        // cents, while a quantity column has width 5 and is printed with "%g".
        if (shown)
            c.Labels[6]->caption = std::abs(c.Width) > 5
                                       ? platform::format_bo("%f", {bo::RoundToCents(total)})
                                       : platform::format_bo("%g", {total});
        for (report::Shape* rule : c.SummaryRules)
            if (rule) rule->enabled = shown;
    }
}

} // namespace receivedesk
