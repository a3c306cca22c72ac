// The report model and its layout: running the bands over the rows into pages.
#include "platform/report/report.h"

#include <QImage>
#include <QString>

#include <algorithm>
#include <cmath>
#include <map>

#include "platform/data/dataset.h"
#include "platform/data/field_record.h"
#include "platform/fs/paths.h"
#include "platform/report/text_measure.h"
#include "platform/text/cp1252.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/xbase/expr.h"

namespace platform::report {

// Turns a report's bands and the rows of its data into pages of drawing operations. The report
// owns its bands, which point to each other as parent, header and footer, and prepare() hands them
// to a single-use layout run. The run checks fields and expressions, walks the rows, and prints
// bands downwards from a current position, starting a page when one no longer fits. Handlers are
// called along the way and may veto a band or change its height and texts. Texts that need the
// page count are left empty and filled in after the last page is closed.
const char* band_kind_name(BandKind kind) {
    switch (kind) {
    case BandKind::Title:
        return "Title";
    case BandKind::PageHeader:
        return "PageHeader";
    case BandKind::ColumnHeader:
        return "ColumnHeader";
    case BandKind::GroupHeader:
        return "GroupHeader";
    case BandKind::Detail:
        return "Detail";
    case BandKind::GroupFooter:
        return "GroupFooter";
    case BandKind::Child:
        return "Child";
    case BandKind::Summary:
        return "Summary";
    case BandKind::PageFooter:
        return "PageFooter";
    case BandKind::SubDetail:
        return "SubDetail";
    case BandKind::SubDetailHeader:
        return "SubDetailHeader";
    }
    return "Unknown";
}

// --- items and bands ---

void Memo::set_text(std::string_view text) {
    // The old lines are replaced, not added to. Every line break ends a line, so "a\n\nb" gives
    // three lines with an empty one in the middle.
    lines.clear();
    std::string line;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            // "\r\n" is one break: the '\n' is skipped here, or each such break would add an empty
            // line.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line += c;
        }
    }
    // Text after the last break is a line of its own, but a closing break adds none: "a\n" gives
    // one line, and empty text gives no lines.
    if (!line.empty()) lines.push_back(line);
}

// The path is first turned into a native one. A failure in either step becomes a ReportError with
// the path as the caller wrote it, and the image is assigned last, so a failed load leaves the
// earlier picture in place.
void Picture::load(const std::string& path) {
    std::string native;
    try {
        native = fs::resolve(path);
    } catch (const std::exception& e) {
        throw ReportError("Cannot read the picture file '" + path + "': " + e.what());
    }
    QImage loaded;
    if (!loaded.load(QString::fromStdString(native)))
        throw ReportError("Cannot read the picture file '" + path + "'");
    // Shared and constant, because prepared pages hold the same image; loading another file
    // replaces this pointer and leaves theirs alone.
    image = std::make_shared<const QImage>(std::move(loaded));
}

Band::Band(Report& report, BandKind kind, std::string name)
    : report_(&report), kind_(kind), name_(std::move(name)) {}

void Band::init_item(ReportItem& item) {
    // The font is taken as the report has it at this moment; items that are not text items are
    // left as they are.
    if (auto* text = dynamic_cast<TextItem*>(&item)) text->font = report_->font;
}

ReportItem* Band::find_item(std::string_view item_name) const {
    for (const auto& item : items_)
        if (same_text(item->name, item_name)) return item.get();
    return nullptr;
}

Report::Report(std::string name) : name_(std::move(name)) {}
Report::~Report() = default;

Band& Report::add_band(BandKind kind, std::string band_name) {
    // Bands are held by pointer, so the references returned here and the parent, header and footer
    // links stay valid while the vector grows.
    bands_.push_back(std::make_unique<Band>(*this, kind, std::move(band_name)));
    return *bands_.back();
}

// Groups nest in the order they are added, the first one outermost, since the layout collects
// group headers in band order. The footer is reached through the header's link, not by searching.
Band& Report::add_group(std::string header_name, std::string expression, std::string footer_name) {
    Band& header = add_band(BandKind::GroupHeader, std::move(header_name));
    header.expression = std::move(expression);
    header.footer = &add_band(BandKind::GroupFooter, std::move(footer_name));
    return header;
}

Band& Report::add_sub_detail(std::string band_name, Band& master, std::string header_name) {
    // An empty header name means no header band. The link to the master is what makes the layout
    // print this band after it.
    Band* header =
        header_name.empty() ? nullptr : &add_band(BandKind::SubDetailHeader, std::move(header_name));
    Band& band = add_band(BandKind::SubDetail, std::move(band_name));
    band.parent = &master;
    band.header = header;
    return band;
}

Band* Report::find_band(std::string_view band_name) const {
    for (const auto& band : bands_)
        if (same_text(band->name(), band_name)) return band.get();
    return nullptr;
}

void append_commas_to_labels(Report& report, const std::function<bool(const TextItem&)>& skip) {
    // Replaces whatever handler a label had. The caption itself stays the same, and the comma is
    // added to the printed text each time: "Name" prints as "Name,". A second call still gives one
    // comma, because the handler is replaced rather than chained.
    for (const auto& band : report.bands())
        for (const auto& item : band->items())
            if (auto* label = dynamic_cast<Label*>(item.get())) {
                if (skip && skip(*label)) continue;
                label->on_print = [](TextItem&, std::string& text) { text += ","; };
            }
}

void clear_label_actions(Report& report) {
    // Removes the print handler of every label, including ones that were not set for commas.
    for (const auto& band : report.bands())
        for (const auto& item : band->items())
            if (auto* label = dynamic_cast<Label*>(item.get())) label->on_print = nullptr;
}

// --- layout ---

namespace {

// Decides whether a group goes on. Values of different types differ, numbers must match exactly,
// and two empty dates are equal whatever their date members hold.
bool same_value(const xbase::Value& a, const xbase::Value& b) {
    if (a.type != b.type) return false;
    switch (a.type) {
    case xbase::ValueType::Character:
        return a.text == b.text;
    case xbase::ValueType::Numeric:
        return a.number == b.number;
    case xbase::ValueType::Date:
        return a.empty_date == b.empty_date && (a.empty_date || a.date == b.date);
    case xbase::ValueType::Logical:
        return a.logical == b.logical;
    }
    return false;
}

// The text a data text shows for an expression's value.
std::string display_text(const xbase::Value& v) {
    switch (v.type) {
    case xbase::ValueType::Character:
        // Trailing blanks are dropped, so a value padded to its field width prints without them.
        return trim_right(cp1252_to_utf8(v.text));
    case xbase::ValueType::Numeric:
        return float_to_str(v.number);
    case xbase::ValueType::Date:
        return v.empty_date ? std::string() : data::date_to_text(v.date, false);
    case xbase::ValueType::Logical:
        return v.logical ? "True" : "False";
    }
    return {};
}

// Replaces the first two "%d" of a pattern with a and b.
std::string page_of_pages(std::string pattern, int a, int b) {
    if (pattern.empty()) pattern = "Page %d of %d";
    // Each search starts at the front and finds the next "%d", because the one before has become
    // digits. "Page %d of %d" with 2 and 5 gives "Page 2 of 5"; a pattern with a single "%d" gets
    // only the first number.
    for (int value : {a, b}) {
        const auto at = pattern.find("%d");
        if (at == std::string::npos) break;
        pattern.replace(at, 2, std::to_string(value));
    }
    return pattern;
}

} // namespace

// One preparation of a report: the page being filled, the position on it and the texts that
// wait for the page count.
class LayoutRun {
public:
    // The clock is read once, so date and time items show the same moment on every page however
    // long the run takes. A report without its own measurer or clock uses the default ones.
    explicit LayoutRun(Report& report)
        : r_(report), measurer_(report.measurer_ ? *report.measurer_ : default_measurer()),
          now_((report.clock_ ? *report.clock_ : system_clock()).now()) {
        out_ = std::make_shared<PreparedReport>();
        out_->title = r_.title;
        out_->page = r_.page;
        out_->font = r_.font;
    }

    std::shared_ptr<PreparedReport> run();

private:
    // The operation is remembered by page and operation index, not by pointer, because both
    // vectors grow after it is stored. The box is the item's own one, before any auto-size shift.
    struct Pending {
        std::size_t page;
        std::size_t op;
        const SystemData* item;
        int page_number;
        double box_left;
        double box_width;
    };

    // Answers the first band of a kind whether or not it is enabled; the callers check that.
    // Further bands of the same kind are not found here.
    Band* first_of(BandKind kind) const {
        for (const auto& b : r_.bands_)
            if (b->kind() == kind) return b.get();
        return nullptr;
    }
    void compile_expressions();
    void compile_band(Band& band);
    const xbase::Expression& expression_of(Band& band);
    xbase::Value group_value(Band& band);
    std::string data_text(DataText& item);

    void new_page();
    void end_page(bool last);
    double body_bottom() const;
    bool print_band(Band& band);
    bool print_fixed(Band& band, double at_y);
    void print_children(Band& band);
    void print_sub_details(Band& master);
    void place(Band& band, double top, double height, bool clipped);
    void emit_item(ReportItem& item, double x0, double y0);
    // Answers the index of the text operation among the page's operations.
    std::size_t emit_text(TextItem& item, std::string text, double x0, double y);
    void emit_frame(const Frame& frame, double x, double y, double w, double h);
    void emit_fill(double x, double y, double w, double h, Rgb color);
    void resolve_page_counts();

    Report& r_;
    const TextMeasurer& measurer_;
    TDateTime now_;
    std::shared_ptr<PreparedReport> out_;
    // Points into the vector of pages, so new_page() must set it again after each page it adds.
    PageImage* page_ = nullptr;
    double y_ = 0;
    // True from the start of a page until print_band() places something; the page's header bands
    // leave it true. It keeps a band too tall for any page from starting pages without end.
    bool fresh_ = true;
    std::vector<Pending> pending_;
    // The row as expressions see it, there only when the report has a data set. It is declared
    // before the expression maps and so is destroyed after them.
    std::unique_ptr<data::FieldRecord> record_;
    std::map<const Band*, xbase::Expression> group_expressions_;
    std::map<const DataText*, xbase::Expression> text_expressions_;
};

// Checks a band's fields and compiles its expressions. For bands enabled at the start this happens
// before the first page, so a wrong name stops the run with an error that names band and item.
void LayoutRun::compile_band(Band& band) {
    data::DataSet* ds = r_.data_set_;
    // Throws in every case, so the code after a check may use the data set without testing it
    // again.
    auto fail = [&](const std::string& what, const std::string& why) {
        throw ReportError("Band '" + band.name() + "': " + what + " " + why);
    };
    if (band.kind() == BandKind::GroupHeader && !band.expression.empty()) {
        if (!ds) fail("expression '" + band.expression + "'", "needs a data set");
        try {
            group_expressions_[&band] = xbase::Expression::compile(band.expression, *record_);
        } catch (const std::exception& e) {
            fail("expression '" + band.expression + "'",
                 "cannot be read over the data set '" + ds->describe() + "': " + e.what());
        }
    }
    for (const auto& item : band.items()) {
        auto* text = dynamic_cast<DataText*>(item.get());
        if (!text) continue;
        // A field takes precedence: when both are set, the expression is not even compiled.
        if (!text->field.empty()) {
            if (!ds) fail("field '" + text->field + "' of '" + text->name + "'", "needs a data set");
            if (!ds->FindField(text->field))
                fail("field '" + text->field + "' of '" + text->name + "'",
                     "is not in the data set '" + ds->describe() + "'");
        } else if (!text->expression.empty()) {
            if (!ds)
                fail("expression '" + text->expression + "' of '" + text->name + "'", "needs a data set");
            try {
                text_expressions_[text] = xbase::Expression::compile(text->expression, *record_);
            } catch (const std::exception& e) {
                fail("expression '" + text->expression + "' of '" + text->name + "'",
                     "cannot be read over the data set '" + ds->describe() + "': " + e.what());
            }
        }
    }
}

void LayoutRun::compile_expressions() {
    if (r_.data_set_) record_ = std::make_unique<data::FieldRecord>(*r_.data_set_);
    // Disabled bands are not checked, so a wrong name in one does no harm until a handler enables
    // it; its expressions are then compiled on first use.
    for (const auto& band : r_.bands_)
        if (band->enabled) compile_band(*band);
}

// Only for bands with an expression: compile_band() stores nothing for an empty one, and the
// second lookup would then find no entry. group_value() tests this first.
const xbase::Expression& LayoutRun::expression_of(Band& band) {
    auto it = group_expressions_.find(&band);
    if (it == group_expressions_.end()) {
        compile_band(band); // enabled by a handler after the start
        it = group_expressions_.find(&band);
    }
    return it->second;
}

xbase::Value LayoutRun::group_value(Band& band) {
    // A group without an expression has a constant value and so never breaks: its header prints
    // once before the rows and its footer once after them.
    if (band.expression.empty()) return xbase::Value::of_logical(true);
    return expression_of(band).evaluate(*record_);
}

std::string LayoutRun::data_text(DataText& item) {
    data::DataSet* ds = r_.data_set_;
    if (!item.field.empty()) {
        data::Field* f = ds ? ds->FindField(item.field) : nullptr;
        if (!f) compile_band(item.band()); // throws the error naming band and field
        return f->AsString();
    }
    if (item.expression.empty()) return {};
    auto it = text_expressions_.find(&item);
    if (it == text_expressions_.end()) {
        compile_band(item.band());
        it = text_expressions_.find(&item);
    }
    return display_text(it->second.evaluate(*record_));
}

double LayoutRun::body_bottom() const {
    // Room for the page footer is kept free at its present height: a content bottom of 1000 and a
    // footer of 80 let the body run to 920.
    double bottom = r_.page.content_bottom();
    if (Band* footer = first_of(BandKind::PageFooter); footer && footer->enabled)
        bottom -= std::max(0.0, footer->height);
    return bottom;
}

void LayoutRun::new_page() {
    // The page before must be closed while page_ still points to it, so that its footer lands
    // there.
    if (page_) end_page(false);
    out_->pages.emplace_back();
    page_ = &out_->pages.back();
    page_->number = static_cast<int>(out_->pages.size());
    // Number and position are set before the start handler and the header bands run, since both
    // may use them.
    r_.page_number_ = page_->number;
    y_ = r_.page.content_top();
    fresh_ = true;
    if (r_.on_start_page) r_.on_start_page(r_);
    // Page header, title and column header follow each other downwards, each moving the position
    // for the next. The title belongs to page 1 only, and the page header can be left out there.
    if (Band* header = first_of(BandKind::PageHeader); header && (page_->number > 1 || r_.first_page_header))
        print_fixed(*header, y_);
    if (page_->number == 1)
        if (Band* title = first_of(BandKind::Title)) print_fixed(*title, y_);
    if (Band* columns = first_of(BandKind::ColumnHeader)) print_fixed(*columns, y_);
}

void LayoutRun::end_page(bool last) {
    Band* footer = first_of(BandKind::PageFooter);
    if (footer && (!last || r_.last_page_footer)) {
        // The footer sits at the bottom of the page, whatever the height its handler gives it.
        if (footer->enabled) {
            bool print = true;
            // The handler runs before the height is read, because it may change it.
            if (footer->before_print) footer->before_print(*footer, print);
            if (print) {
                const double h = std::max(0.0, footer->height);
                // With content ending at 1000 and the body at 900, a footer of 80 starts at 920.
                // If its handler raises it to 150 it would start at 850, over the body, so it
                // starts at 900 instead and is cut to 100.
                const double top = std::max(y_, r_.page.content_bottom() - h);
                place(*footer, top, std::min(h, r_.page.content_bottom() - top), false);
            }
            if (footer->after_print) footer->after_print(*footer, print);
        }
    }
    if (r_.on_end_page) r_.on_end_page(r_);
}

// Header bands of a page (page header, title, column header): printed where the page stands,
// cut at its end when too tall; they never start a page.
bool LayoutRun::print_fixed(Band& band, double at_y) {
    // A disabled band is passed over entirely: no handlers are called and its children are not
    // printed.
    if (!band.enabled) return false;
    bool print = true;
    if (band.before_print) band.before_print(band, print);
    if (print) {
        const double h = std::max(0.0, band.height);
        // Measured to the end of the content, not to the footer. A header of 100 at 950 on a page
        // ending at 1000 is placed 50 high and marked as clipped.
        const double room = std::max(0.0, r_.page.content_bottom() - at_y);
        place(band, at_y, std::min(h, room), h > room);
        y_ = at_y + std::min(h, room);
    }
    if (band.after_print) band.after_print(band, print);
    if (print) print_children(band);
    return print;
}

bool LayoutRun::print_band(Band& band) {
    if (!band.enabled) return false;
    bool print = true;
    if (band.before_print) band.before_print(band, print);
    if (print) {
        // On a page that is still fresh the wish for a new page is already met; without that test
        // a blank page would come out.
        if (band.force_new_page && !fresh_) new_page();
        const double h = std::max(0.0, band.height);
        // With the body ending at 920, a band of 50 at 900 moves to the next page. On a fresh page
        // it stays and is cut instead, because another page would give no more room.
        if (y_ + h > body_bottom() && !fresh_) new_page();
        // Worked out after the possible page change, which moves the position and may change the
        // footer's height.
        const double room = std::max(0.0, body_bottom() - y_);
        const bool clipped = h > room;
        place(band, y_, clipped ? room : h, clipped);
        y_ += clipped ? room : h;
        fresh_ = false;
    }
    // Called for a vetoed band as well, with the veto in its argument. Children, in contrast,
    // print only when the band itself did.
    if (band.after_print) band.after_print(band, print);
    if (print) print_children(band);
    return print;
}

void LayoutRun::print_children(Band& band) {
    for (const auto& b : r_.bands_)
        if (b->kind() == BandKind::Child && b->parent == &band) {
            const BandKind parent_kind = band.kind();
            // Children of header bands are placed without starting a page, because they are
            // printed while new_page() is still at work and print_band() could call it again.
            const bool fixed = parent_kind == BandKind::PageHeader || parent_kind == BandKind::Title ||
                               parent_kind == BandKind::ColumnHeader;
            if (fixed)
                print_fixed(*b, y_);
            else
                print_band(*b);
        }
}

void LayoutRun::print_sub_details(Band& master) {
    for (const auto& b : r_.bands_) {
        Band& sub = *b;
        // A sub-detail has no rows of its own except through its handler, so one without a handler
        // is skipped.
        if (sub.kind() != BandKind::SubDetail || sub.parent != &master || !sub.enabled || !sub.on_need_data)
            continue;
        for (bool first = true;; first = false) {
            // The handler is asked before every row, the first included, and must set this to go
            // on; leaving it alone ends the loop.
            bool more = false;
            sub.on_need_data(sub, more);
            if (!more) break;
            // The header waits for the first row, so a master without sub-rows shows no header.
            if (first && sub.header) print_band(*sub.header);
            print_band(sub);
        }
    }
}

void LayoutRun::place(Band& band, double top, double height, bool clipped) {
    page_->bands.push_back(PlacedBand{band.kind(), band.name(), band.tag, top, height, clipped});
    const double left = r_.page.content_left();
    const double width = r_.page.content_width();
    // Operations are drawn in the order they are added: background first, then the items, then the
    // frame on top.
    if (band.color) emit_fill(left, top, width, height, *band.color);
    // The height is the one left after cutting. In a band cut to 50, an item at 50 or lower is
    // dropped, while one at 40 is emitted in full.
    for (const auto& item : band.items())
        if (item->enabled && item->top < height) emit_item(*item, left, top);
    emit_frame(band.frame, left, top, width, height);
}

void LayoutRun::emit_frame(const Frame& frame, double x, double y, double w, double h) {
    auto line = [&](double x1, double y1, double x2, double y2) {
        page_->ops.emplace_back(std::in_place_type<LineOp>, x1, y1, x2, y2, frame.width, frame.color);
    };
    // Each side is a separate line, so a frame may have any mix of sides.
    if (frame.top) line(x, y, x + w, y);
    if (frame.bottom) line(x, y + h, x + w, y + h);
    if (frame.left) line(x, y, x, y + h);
    if (frame.right) line(x + w, y, x + w, y + h);
}

void LayoutRun::emit_fill(double x, double y, double w, double h, Rgb color) {
    RectOp fill;
    fill.x = x;
    fill.y = y;
    fill.width = w;
    fill.height = h;
    fill.fill = color;
    page_->ops.push_back(fill);
}

// Handlers get a copy of the text to change; the item keeps its own, so the next row starts from
// the original again. The text branches pass on x0 because emit_text() adds the item's left offset
// itself.
void LayoutRun::emit_item(ReportItem& item, double x0, double y0) {
    const double x = x0 + item.left;
    const double y = y0 + item.top;
    if (auto* label = dynamic_cast<Label*>(&item)) {
        std::string text = label->caption;
        if (label->on_print) label->on_print(*label, text);
        emit_text(*label, std::move(text), x0, y);
    } else if (auto* data = dynamic_cast<DataText*>(&item)) {
        std::string text = data_text(*data);
        if (data->on_print) data->on_print(*data, text);
        emit_text(*data, std::move(text), x0, y);
    } else if (auto* sys = dynamic_cast<SystemData*>(&item)) {
        std::string text;
        switch (sys->kind) {
        case SystemDataKind::PageNumber:
            text = sys->text + std::to_string(r_.page_number_);
            break;
        // An empty text operation is emitted now to keep its place in the drawing order, and its
        // index is stored for resolve_page_counts().
        case SystemDataKind::PageCount:
        case SystemDataKind::PageOfPages:
            // Known once every page is laid out.
            pending_.push_back(Pending{out_->pages.size() - 1, emit_text(*sys, {}, x0, y), sys,
                                       r_.page_number_, x, sys->width});
            // Returns before the handler call below, so on_print does not run for these two kinds.
            return;
        case SystemDataKind::Date:
            text = sys->text + format_date_time(sys->date_format, now_);
            break;
        case SystemDataKind::Time:
            text = sys->text + format_date_time(sys->time_format, now_);
            break;
        case SystemDataKind::DateTime:
            text = sys->text + format_date_time(sys->date_format + " " + sys->time_format, now_);
            break;
        case SystemDataKind::ReportTitle:
            text = sys->text + r_.title;
            break;
        case SystemDataKind::DetailNumber:
            text = sys->text + std::to_string(r_.record_number_);
            break;
        }
        if (sys->on_print) sys->on_print(*sys, text);
        emit_text(*sys, std::move(text), x0, y);
    } else if (auto* memo = dynamic_cast<Memo*>(&item)) {
        std::vector<std::string> lines = memo->lines;
        if (memo->on_print) {
            // The handler sees a single string with lines joined by "\n", and its answer is split
            // by the same rules as set_text(). It may therefore return more or fewer lines than it
            // got.
            std::string joined;
            for (std::size_t i = 0; i < lines.size(); ++i)
                joined += (i ? "\n" : "") + lines[i];
            memo->on_print(*memo, joined);
            Memo split(memo->band());
            split.set_text(joined);
            lines = std::move(split.lines);
        }
        if (memo->color) emit_fill(x, y, memo->width, memo->height, *memo->color);
        const double step = measurer_.line_height(memo->font);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const double line_top = y + step * static_cast<double>(i);
            // With a height of 50 and a step of 20, lines start at 0, 20 and 40 and a fourth at 60
            // is left out. The third reaches past the end, which is why the operations are marked
            // to be clipped.
            if (line_top - y >= memo->height) break; // cut at the memo's height
            TextOp op;
            op.x = x;
            op.y = line_top;
            op.width = memo->width;
            op.height = step;
            op.align = memo->alignment;
            op.font = memo->font;
            op.text = lines[i];
            op.clip = true;
            page_->ops.push_back(std::move(op));
        }
        emit_frame(memo->frame, x, y, memo->width, memo->height);
    } else if (auto* shape = dynamic_cast<Shape*>(&item)) {
        auto line = [&](double x1, double y1, double x2, double y2) {
            page_->ops.emplace_back(std::in_place_type<LineOp>, x1, y1, x2, y2, shape->pen_width,
                                    shape->pen_color);
        };
        const double w = shape->width, h = shape->height;
        switch (shape->kind) {
        case ShapeKind::Rectangle:
        case ShapeKind::Circle: {
            RectOp rect;
            rect.x = x;
            rect.y = y;
            rect.width = w;
            rect.height = h;
            // A circle is the ellipse that fills the item's box, round only when width and height
            // are equal.
            rect.ellipse = shape->kind == ShapeKind::Circle;
            rect.pen_width = shape->pen_width;
            rect.pen = shape->pen_color;
            rect.fill = shape->fill;
            page_->ops.push_back(rect);
            break;
        }
        case ShapeKind::HorizontalLine:
            // A single line runs through the middle of the box, not along its edge.
            line(x, y + h / 2, x + w, y + h / 2);
            break;
        case ShapeKind::VerticalLine:
            line(x + w / 2, y, x + w / 2, y + h);
            break;
        case ShapeKind::TopAndBottom:
            line(x, y, x + w, y);
            line(x, y + h, x + w, y + h);
            break;
        case ShapeKind::RightAndLeft:
            line(x, y, x, y + h);
            line(x + w, y, x + w, y + h);
            break;
        }
    } else if (auto* picture = dynamic_cast<Picture*>(&item)) {
        // A picture that was never loaded draws nothing and is no error.
        if (picture->image)
            page_->ops.push_back(ImageOp{x, y, picture->width, picture->height, picture->image,
                                         picture->stretch, picture->center});
    }
}

std::size_t LayoutRun::emit_text(TextItem& item, std::string text, double x0, double y) {
    double x = x0 + item.left;
    double width = item.width;
    // A height of 0 or less means one line in the item's font.
    const double height = item.height > 0 ? item.height : measurer_.line_height(item.font);
    // The box shrinks or grows to the text while its aligned edge stays put. For a left of 100, a
    // width of 80 and a measured 50, right alignment gives x = 130 and centring gives 115; left
    // alignment keeps 100.
    if (item.auto_size) {
        const double measured = measurer_.text_width(item.font, text);
        if (item.alignment == HAlign::Right)
            x += item.width - measured;
        else if (item.alignment == HAlign::Center)
            x += (item.width - measured) / 2;
        width = measured;
    }
    if (item.color) emit_fill(x, y, width, height, *item.color);
    TextOp op;
    op.x = x;
    op.y = y;
    op.width = width;
    op.height = height;
    op.align = item.alignment;
    op.font = item.font;
    op.text = std::move(text);
    op.clip = !item.auto_size;
    page_->ops.push_back(std::move(op));
    // Taken before the frame is emitted, because its lines would follow the text and the last
    // index would no longer be the text's.
    const std::size_t index = page_->ops.size() - 1;
    emit_frame(item.frame, x, y, width, height);
    return index;
}

void LayoutRun::resolve_page_counts() {
    // The number of pages must be final here, so run() calls this after closing the last page.
    const int count = static_cast<int>(out_->pages.size());
    for (const Pending& p : pending_) {
        // The stored index has to lead to a text operation, which holds as long as nothing is
        // inserted or removed before it on its page.
        auto& op = std::get<TextOp>(out_->pages[p.page].ops[p.op]);
        const SystemData& item = *p.item;
        op.text = item.kind == SystemDataKind::PageCount ? item.text + std::to_string(count)
                                                         : page_of_pages(item.text, p.page_number, count);
        if (item.auto_size) {
            const double measured = measurer_.text_width(item.font, op.text);
            // Starts again from the item's own box, because the position was first worked out for
            // an empty text: a right-aligned box at 100, 80 wide, had put it at 180.
            op.x = p.box_left;
            if (item.alignment == HAlign::Right)
                op.x += p.box_width - measured;
            else if (item.alignment == HAlign::Center)
                op.x += (p.box_width - measured) / 2;
            op.width = measured;
        }
    }
}

std::shared_ptr<PreparedReport> LayoutRun::run() {
    bool print = true;
    if (r_.before_print) r_.before_print(r_, print);
    // A veto gives a prepared report without pages, not a null pointer.
    if (!print) return out_;

    data::DataSet* ds = r_.data_set_;
    // Opened before the expressions are compiled against its fields. The run does not close it
    // again.
    if (ds && !ds->Active()) ds->Open();
    compile_expressions();

    // A report with neither data set nor handler counts as having one row, so its detail prints
    // once.
    bool has_rows = true;
    if (ds) {
        ds->First();
        has_rows = !ds->Eof();
    } else if (r_.on_need_data) {
        has_rows = false;
        // This first call only asks whether there is a first row; later calls come after each
        // printed one.
        r_.on_need_data(r_, has_rows);
    }
    // With print_if_empty set, an empty report still gets its page bands and summary, but no
    // groups or detail.
    if (!has_rows && !r_.print_if_empty) return out_;

    // Fixed for the whole run, outermost first; a group header enabled later by a handler does not
    // join.
    std::vector<Band*> groups;
    for (const auto& b : r_.bands_)
        if (b->kind() == BandKind::GroupHeader && b->enabled) groups.push_back(b.get());
    Band* detail = first_of(BandKind::Detail);

    // The data set already stands on its first row, so data in the first page's header bands comes
    // from that row.
    new_page();
    if (has_rows) {
        std::vector<xbase::Value> values;
        for (Band* g : groups) {
            values.push_back(group_value(*g));
            print_band(*g);
        }
        for (;;) {
            // Counted before the detail prints, so numbering starts at 1, and counted even when
            // there is no detail band.
            ++r_.record_number_;
            if (detail) {
                print_band(*detail);
                print_sub_details(*detail);
            }
            if (r_.on_progress) r_.on_progress(r_, r_.record_number_);
            if (ds) {
                ds->Next();
                if (ds->Eof()) break;
            } else if (r_.on_need_data) {
                bool more = false;
                r_.on_need_data(r_, more);
                if (!more) break;
            } else {
                break;
            }
            // Groups break only over a data set. With a handler as the source, their headers print
            // once before all rows and their footers once after them.
            if (!ds || groups.empty()) continue;
            // The index of the outermost group whose value changed; the number of groups stands
            // for no change. All groups inside it break too, even with equal values: from
            // France/Paris to Texas/Paris it is 0, so both groups close and open again.
            std::size_t changed = groups.size();
            std::vector<xbase::Value> next;
            for (std::size_t i = 0; i < groups.size(); ++i) {
                next.push_back(group_value(*groups[i]));
                if (changed == groups.size() && !same_value(next[i], values[i])) changed = i;
            }
            if (changed == groups.size()) continue;
            // The footers see the group's last row.
            ds->Prior();
            // Footers close from the innermost group outwards. With two groups and changed = 0 the
            // loop visits 1, then 0.
            for (std::size_t i = groups.size(); i-- > changed;)
                if (groups[i]->footer) print_band(*groups[i]->footer);
            // Back to the row that began the new group, for the headers and the next detail.
            // Footer handlers must leave the data set's position alone, or this step lands on
            // another row.
            ds->Next();
            for (std::size_t i = changed; i < groups.size(); ++i) {
                values[i] = next[i];
                print_band(*groups[i]);
            }
        }
        // After the last row every group is closed, innermost first, with no comparison of values.
        for (std::size_t i = groups.size(); i-- > 0;)
            if (groups[i]->footer) print_band(*groups[i]->footer);
    }
    // The summary may itself start a page, so it comes before the last page is closed and the
    // pages are counted.
    if (Band* summary = first_of(BandKind::Summary)) print_band(*summary);
    end_page(true);
    resolve_page_counts();
    return out_;
}

std::shared_ptr<const PreparedReport> Report::prepare() {
    // Dropped first, so a run that throws leaves no result instead of the one from an earlier run.
    prepared_.reset();
    // Clears the preparing mark on every way out, a thrown ReportError included. Page and record
    // numbers start from 0 for each run and keep their last values afterwards.
    struct Running {
        Report& r;
        explicit Running(Report& report) : r(report) {
            r.preparing_ = true;
            r.page_number_ = 0;
            r.record_number_ = 0;
        }
        ~Running() { r.preparing_ = false; }
    } running(*this);
    LayoutRun run(*this);
    prepared_ = run.run();
    return prepared_;
}

} // namespace platform::report
