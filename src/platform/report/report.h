// Banded reports: a report holds its page set-up, its font and its bands (title, page
// header, column header, group headers and footers, detail, child bands, summary, page
// footer); bands hold items (labels, data texts, system data, memos, shapes, pictures).
// prepare() runs the report over its data set (or the need-data event) and lays it out into
// pages, firing the events in the class library's order; the outputs draw those pages.
//
// Events, in order:
//   report before_print (may cancel: no pages)
//   for each page: on_start_page, page header, [title on page 1], column header, ...,
//                  page footer, on_end_page
//   groups: when a group's value changes, the footers of it and the groups inside it print
//           (inner first, the data set on the group's last row), then the headers (outer
//           first, on the new row); at the end every footer prints, then the summary
//   each band: before_print (may suppress the band for this pass and change its height or
//           its items), then after_print (told whether it printed); a printed band's child
//           bands follow it
//   sub-detail bands of the detail band after each detail row, each while its need-data
//           event says there is a row (its header before the first)
//   on_progress after each detail row
//
// Page flow: a band that does not fit in the space left above the page footer starts a new
// page; a band taller than a fresh page's space is printed on it, cut at its end. A band with
// force_new_page starts a new page unless nothing but the page's header bands is on it yet.
// A report over an empty data set prints its title, headers, footers of the page and summary
// once (print_if_empty, the default).
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/error.h"
#include "platform/report/page_image.h"
#include "platform/report/page_setup.h"

class QImage;
class QPrinter;
class QWidget;

namespace platform {
class Clock;
}
namespace platform::data {
class DataSet;
}
namespace platform::ui {
class UiService;
class Form;
enum class ModalResult : int;
} // namespace platform::ui

namespace platform::report {

class TextMeasurer;
class Band;
class Report;
class TPrinter;

// A report that cannot be laid out or written (bad expression, unwritable file, printer
// not installed). The message names what failed.
class ReportError : public Error {
public:
    using Error::Error;
};

// Lines around a band or an item.
struct Frame {
    bool top = false, bottom = false, left = false, right = false;
    double width = 1;
    Rgb color = kBlack;
    bool any() const { return top || bottom || left || right; }
    void set_all(bool on) { top = bottom = left = right = on; }
};

class ReportItem {
public:
    explicit ReportItem(Band& band) : band_(&band) {}
    virtual ~ReportItem() = default;
    ReportItem(const ReportItem&) = delete;
    ReportItem& operator=(const ReportItem&) = delete;

    Band& band() const { return *band_; }

    std::string name;
    double left = 0, top = 0, width = 0, height = 0; // design units, from the band's top left
    bool enabled = true;
    std::string tag_text; // free for callers (e.g. to tell items apart in a handler)

private:
    Band* band_;
};

// Items that print text: one line (labels, data texts, system data) or several (memos).
class TextItem : public ReportItem {
public:
    using PrintEvent = std::function<void(TextItem& item, std::string& text)>;
    using ReportItem::ReportItem;

    FontSpec font; // the report's font when the item is added
    HAlign alignment = HAlign::Left;
    // The width follows the text (growing away from the alignment side); otherwise the
    // text is cut at the item's edges.
    bool auto_size = true;
    std::optional<Rgb> color; // background, none = transparent
    Frame frame;
    // Called as the item prints, with the text it is about to print; may change it.
    PrintEvent on_print;
};

class Label final : public TextItem {
public:
    using TextItem::TextItem;
    std::string caption;
};

// The value of a field (its display text) or of an xBase expression over the fields of the
// report's data set, read on the row being printed.
class DataText final : public TextItem {
public:
    using TextItem::TextItem;
    std::string field;
    std::string expression;
};

enum class SystemDataKind {
    PageNumber,
    PageCount,
    PageOfPages,
    Date,
    Time,
    DateTime,
    ReportTitle,
    DetailNumber
};

// Page number, page count, date, time, report title or detail number after the prefix
// `text`. PageOfPages reads `text` as a pattern whose first %d is the page and second the
// page count ("Page %d of %d" when empty). Items showing the page count get their text
// once the report is laid out; their on_print does not run.
class SystemData final : public TextItem {
public:
    using TextItem::TextItem;
    SystemDataKind kind = SystemDataKind::PageNumber;
    std::string text;
    std::string date_format = "mm/dd/yyyy";
    std::string time_format = "h:nn am/pm";
};

// Several lines, one under the other at the font's line spacing, cut at the item's height.
class Memo final : public TextItem {
public:
    explicit Memo(Band& band) : TextItem(band) { auto_size = false; }
    std::vector<std::string> lines;
    void set_text(std::string_view text); // split at line ends
};

enum class ShapeKind { Rectangle, Circle, HorizontalLine, VerticalLine, TopAndBottom, RightAndLeft };

class Shape final : public ReportItem {
public:
    using ReportItem::ReportItem;
    ShapeKind kind = ShapeKind::Rectangle;
    double pen_width = 1;
    Rgb pen_color = kBlack;
    std::optional<Rgb> fill;
};

class Picture final : public ReportItem {
public:
    using ReportItem::ReportItem;
    std::shared_ptr<const QImage> image;
    bool stretch = false;
    bool center = false;
    // Loads a picture file (JPEG, PNG, BMP, ...); ReportError naming the file when it
    // cannot be read.
    void load(const std::string& path);
};

class Band {
public:
    using BeforePrintEvent = std::function<void(Band& band, bool& print)>;
    using AfterPrintEvent = std::function<void(Band& band, bool printed)>;

    Band(Report& report, BandKind kind, std::string name);
    Band(const Band&) = delete;
    Band& operator=(const Band&) = delete;

    Report& report() const { return *report_; }
    BandKind kind() const { return kind_; }
    const std::string& name() const { return name_; }

    bool enabled = true;
    double height = 20;
    int tag = 0;
    Frame frame;
    std::optional<Rgb> color; // background
    bool force_new_page = false;

    // Group headers: the field name or xBase expression whose change starts a new group
    // (empty: the group never breaks), and the footer printed when the group ends.
    std::string expression;
    Band* footer = nullptr;
    // Child bands: the band they follow. Sub-detail bands: their master band.
    Band* parent = nullptr;

    // Sub-detail bands: asked before each row whether one follows under the master's current
    // row (and to fill it); the header band printed before the first row.
    using NeedDataEvent = std::function<void(Band& band, bool& more)>;
    NeedDataEvent on_need_data;
    Band* header = nullptr;

    BeforePrintEvent before_print;
    AfterPrintEvent after_print;

    template <class T> T& add(std::string item_name = {}) {
        auto item = std::make_unique<T>(*this);
        T& ref = *item;
        ref.name = std::move(item_name);
        init_item(ref);
        items_.push_back(std::move(item));
        return ref;
    }
    const std::vector<std::unique_ptr<ReportItem>>& items() const { return items_; }
    ReportItem* find_item(std::string_view item_name) const;

private:
    void init_item(ReportItem& item);

    Report* report_;
    BandKind kind_;
    std::string name_;
    std::vector<std::unique_ptr<ReportItem>> items_;
};

// Which printer print() uses: by name (exact, any case), else by its index in the list of
// installed printers, else the default printer.
struct PrinterChoice {
    std::string name;
    int index = -1;
    int copies = 1;
};

class Report {
public:
    using ReportEvent = std::function<void(Report&)>;
    using BeforePrintEvent = std::function<void(Report&, bool& print)>;
    using NeedDataEvent = std::function<void(Report&, bool& more)>;
    using ProgressEvent = std::function<void(Report&, int record_number)>;

    explicit Report(std::string name = "QuickRep");
    ~Report();
    Report(const Report&) = delete;
    Report& operator=(const Report&) = delete;

    const std::string& name() const { return name_; }

    PageSetup page;
    FontSpec font; // items added afterwards start with it
    std::string title;
    bool print_if_empty = true;
    bool first_page_header = true;
    bool last_page_footer = true;
    PrinterChoice printer;

    // The rows the detail band runs over (not owned; opened by prepare when closed). Without
    // a data set the detail band runs while on_need_data says there is more, or once.
    void set_data_set(data::DataSet* data_set) { data_set_ = data_set; }
    data::DataSet* data_set() const { return data_set_; }

    // Bands are kept in the order added; group headers nest in that order (outer first).
    Band& add_band(BandKind kind, std::string band_name);
    // A group header with its footer.
    Band& add_group(std::string header_name, std::string expression, std::string footer_name);
    // A sub-detail band under master (a detail band): after each of the master's rows it
    // prints while its on_need_data says there is more, its header (when header_name is not
    // empty) before the first of those rows.
    Band& add_sub_detail(std::string band_name, Band& master, std::string header_name = {});
    Band* find_band(std::string_view band_name) const;
    const std::vector<std::unique_ptr<Band>>& bands() const { return bands_; }

    BeforePrintEvent before_print;
    ReportEvent on_start_page;
    ReportEvent on_end_page;
    NeedDataEvent on_need_data;
    ProgressEvent on_progress;

    // While preparing: the page being laid out (1-based) and the detail rows printed so far.
    int page_number() const { return page_number_; }
    int record_number() const { return record_number_; }
    bool preparing() const { return preparing_; }

    // The clock of system data's date and time (default: the system clock).
    void set_clock(const Clock* clock) { clock_ = clock; }
    // The measurer of auto-sized texts and memo lines (default: the Qt measurer).
    void set_measurer(const TextMeasurer* measurer) { measurer_ = measurer; }

    // Lays the whole report out again (every event runs again) and keeps the pages.
    // ReportError before any page is made when an expression of an enabled band cannot be
    // read over the data set; a handler's exception ends the preparation and reaches the
    // caller (no pages are kept).
    std::shared_ptr<const PreparedReport> prepare();
    std::shared_ptr<const PreparedReport> prepared() const { return prepared_; }
    void clear_prepared() { prepared_.reset(); }

    // --- outputs (each prepares the report first) ---

    // Prints on the printer of `printer`; ReportError when it is not installed.
    void print();
    // Prints on a printer the caller set up (a PDF printer too).
    void print_on(QPrinter& target);
    // Asks for the printer and the copies with the printer set-up dialog (through ui);
    // answers whether the user confirmed (the choice is then kept in `printer`).
    bool printer_setup(ui::UiService& ui);
    // The same on the program's printer object: a report without a printer name (or index)
    // prints on its current printer ("No printer is installed" when there is none); the
    // set-up starts from the current printer, and a printer picked there becomes current
    // (the report's own choice is then cleared so it follows), the copies kept in `printer`.
    void print(const TPrinter& printers);
    bool printer_setup(ui::UiService& ui, TPrinter& printers);
    // Writes the pages as a PDF file (text stays text); ReportError naming the path when it
    // cannot be written. Nothing is left half-written.
    void export_pdf(const std::string& path);
    // Writes the text export (see text_export.h) of the pages to path.
    void export_text(const std::string& path);
    void export_text(const std::string& path, const struct TextExportOptions& options);
    // Shows the pages in the registered preview window (see preview.h): without waiting
    // (answers the window), or modally through ui.
    ui::Form* preview();
    ui::ModalResult preview_modal(ui::UiService& ui);
    // Modally, with the program's printer object for the window's print.
    ui::ModalResult preview_modal(ui::UiService& ui, TPrinter& printers);

private:
    friend class Band;
    friend class LayoutRun;

    std::string name_;
    std::vector<std::unique_ptr<Band>> bands_;
    data::DataSet* data_set_ = nullptr;
    const Clock* clock_ = nullptr;
    const TextMeasurer* measurer_ = nullptr;
    std::shared_ptr<const PreparedReport> prepared_;
    int page_number_ = 0;
    int record_number_ = 0;
    bool preparing_ = false;
};

// The comma-separated form: every label of the report except those `skip` names gets an
// on-print action that appends "," to its printed text (replacing any it had). The caller
// trims the blanks around the fields of the exported file afterwards.
void append_commas_to_labels(Report& report, const std::function<bool(const TextItem&)>& skip = {});
// Removes those actions again.
void clear_label_actions(Report& report);

} // namespace platform::report
