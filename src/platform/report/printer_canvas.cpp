// The Qt printer canvas (QPrinter, QPainter) and the recording canvas of the tests.
#include "platform/report/printer_canvas.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QString>

#include "platform/text/cp1252.h"

namespace platform::report {

namespace {

// Measures, draws and prints through Qt on a page printer, and offers a second canvas that writes
// each step into a list instead of printing. The Qt canvas keeps one printer, made on first need,
// and a painter that exists only while a job is open, so the painter itself is the job state. A
// caller sets the font, measures, begins a job, draws and then ends or aborts it; drawing calls
// outside a job do nothing there. Measuring and drawing build the same font against the same
// printer, which keeps measured positions true on paper. The factories differ only in the printer
// they hand to that canvas.
QString from_cp1252(std::string_view bytes) {
    return QString::fromStdString(cp1252_to_utf8(bytes));
}

// The cast gives null both without any application object and with a plain QCoreApplication. Font
// families and metrics need the GUI one, so the methods that use them ask here first.
bool gui_available() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

// The order of the tests decides names that hold several of the words: "DejaVu Sans Mono" is
// fixed-pitch because "Mono" is tried before "Sans", and "MS Sans Serif" is sans-serif because
// "Sans" is tried before "Serif".
QFont::StyleHint style_hint_of(const std::string& family) {
    const QString name = QString::fromStdString(family);
    if (name.contains("Courier", Qt::CaseInsensitive) || name.contains("Mono", Qt::CaseInsensitive))
        return QFont::TypeWriter;
    if (name.contains("Sans", Qt::CaseInsensitive)) return QFont::SansSerif;
    if (name.contains("Serif", Qt::CaseInsensitive) || name.contains("Roman", Qt::CaseInsensitive))
        return QFont::Serif;
    return QFont::SansSerif;
}

class QtPrinterCanvas final : public PrinterCanvas {
public:
    QtPrinterCanvas() = default;
    explicit QtPrinterCanvas(std::unique_ptr<QPrinter> printer) : printer_(std::move(printer)) {}

    std::vector<std::string> printers() override {
        std::vector<std::string> names;
        if (QCoreApplication::instance() == nullptr) return names;
        for (const QString& name : QPrinterInfo::availablePrinterNames())
            names.push_back(name.toStdString());
        return names;
    }

    void select_printer(int index) override {
        // The index counts in a list fetched anew at this call. An index outside it is ignored and
        // the printer stays as it was.
        const std::vector<std::string> names = printers();
        if (index < 0 || index >= static_cast<int>(names.size())) return;
        if (printing()) return; // a job keeps its printer
        printer().setPrinterName(QString::fromStdString(names[static_cast<std::size_t>(index)]));
    }

    std::vector<std::string> fonts() override {
        std::vector<std::string> names;
        if (!gui_available()) return names;
        for (const QString& family : QFontDatabase::families())
            names.push_back(family.toStdString());
        return names;
    }

    std::string font_name() const override { return name_; }
    int font_size() const override { return size_; }
    void set_font(const std::string& name, int size) override {
        name_ = name;
        size_ = size;
    }
    void set_font_size(int size) override { size_ = size; }
    bool bold() const override { return bold_; }
    void set_bold(bool bold) override { bold_ = bold; }

    // The text plays no part: the height is that of a line in the current font, equal for an empty
    // and a full string. Passing the printer to the metrics gives device pixels of the printer,
    // not of the screen.
    int text_height(std::string_view) override {
        if (!gui_available()) return 0;
        return QFontMetrics(font(), &printer()).height();
    }
    int text_width(std::string_view text) override {
        if (!gui_available()) return 0;
        return QFontMetrics(font(), &printer()).horizontalAdvance(from_cp1252(text));
    }
    int page_width() override { return page_rect().width(); }
    int page_height() override { return page_rect().height(); }

    void begin_job() override {
        painter_ = std::make_unique<QPainter>();
        // A painter that cannot start is dropped at once, so printing() answers false and the
        // drawing calls that follow do nothing. Callers learn of the failure by asking printing().
        if (!painter_->begin(&printer())) painter_.reset();
    }
    bool printing() const override { return painter_ != nullptr && painter_->isActive(); }
    void new_page() override {
        if (printing()) printer().newPage();
    }
    void end_job() override {
        // Ending the painter is what completes the document; without an open job nothing happens.
        if (painter_) painter_->end();
        painter_.reset();
    }
    void abort_job() override {
        if (!painter_) return;
        // The abort has to come before the painter ends, because ending it would complete the job
        // and leave nothing to abort.
        printer().abort();
        painter_->end();
        painter_.reset();
    }
    void draw_text(int x, int y, std::string_view text) override {
        if (!printing()) return;
        const QFont f = font();
        painter_->setFont(f);
        // Qt places text by its baseline while the canvas takes the top edge, so the ascent is
        // added: with y = 100 and an ascent of 40 the baseline lies at 140.
        painter_->drawText(x, y + QFontMetrics(f, &printer()).ascent(), from_cp1252(text));
    }
    void draw_rule(int x1, int x2, int y) override {
        if (!printing()) return;
        painter_->drawLine(x1, y, x2, y);
    }
    std::optional<int> draw_picture(int x, int y, const std::string& path) override {
        if (!printing()) return std::nullopt;
        const QImage picture(QString::fromStdString(path));
        if (picture.isNull()) return std::nullopt;
        painter_->drawImage(x, y, picture);
        // The height is counted in the picture's own pixels.
        return picture.height();
    }

private:
    QPrinter& printer() {
        // Made on first use, so building a canvas, listing printers or setting the font creates no
        // printer.
        if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
        return *printer_;
    }
    // The area inside the margins, in pixels at the printer's own resolution. The empty rectangle
    // answered without a GUI application has width and height 0.
    QRect page_rect() {
        if (!gui_available()) return {};
        QPrinter& p = printer();
        return p.pageLayout().paintRectPixels(p.resolution());
    }
    QFont font() const {
        QFont f(QString::fromStdString(name_));
        f.setStyleHint(style_hint_of(name_));
        // Qt accepts only point sizes above 0; for other values the font keeps Qt's default size,
        // though font_size() still answers the stored number.
        if (size_ > 0) f.setPointSize(size_);
        f.setBold(bold_);
        return f;
    }

    // Declared before the painter so that it is destroyed after it: a painter must not outlive the
    // device it paints on.
    std::unique_ptr<QPrinter> printer_;
    std::unique_ptr<QPainter> painter_;
    std::string name_ = "Courier";
    int size_ = 10;
    bool bold_ = false;
};

} // namespace

std::unique_ptr<PrinterCanvas> make_qt_printer_canvas() {
    return std::make_unique<QtPrinterCanvas>();
}

std::unique_ptr<PrinterCanvas> make_qt_printer_canvas(std::unique_ptr<QPrinter> printer) {
    // A null printer is not an error; the canvas then makes its own on first use.
    if (!printer) return std::make_unique<QtPrinterCanvas>();
    return std::make_unique<QtPrinterCanvas>(std::move(printer));
}

std::unique_ptr<PrinterCanvas> make_pdf_printer_canvas(const std::string& path) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    // The format is set explicitly, so a path that does not end in ".pdf" still gets a PDF.
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(QString::fromStdString(path));
    return std::make_unique<QtPrinterCanvas>(std::move(printer));
}

// ---- The recording canvas ----

std::vector<RecordingPrinterCanvas::Step> RecordingPrinterCanvas::steps_of(std::string_view kind) const {
    std::vector<Step> found;
    for (const Step& step : steps)
        if (step.kind == kind) found.push_back(step);
    return found;
}

// Each step takes a copy of the font name, size and bold in force at that moment. Setting the font
// records nothing by itself; it shows only in the steps that follow.
void RecordingPrinterCanvas::record(std::string kind, int x, int y, std::string text) {
    steps.push_back({std::move(kind), x, y, std::move(text), font_, size_, bold_});
}

void RecordingPrinterCanvas::select_printer(int index) {
    // Kept without a range check, so the index is seen exactly as the caller passed it, even when
    // it names no installed printer.
    selected = index;
    record("select", 0, 0, std::to_string(index));
}

void RecordingPrinterCanvas::set_font(const std::string& name, int size) {
    font_ = name;
    size_ = size;
}

int RecordingPrinterCanvas::text_height(std::string_view) {
    return 2 * size_;
}

int RecordingPrinterCanvas::text_width(std::string_view text) {
    // One byte is one character in cp1252, so the byte count is the length: "Total" at size 10 is
    // 50 wide, and any text at that size is 20 high.
    return static_cast<int>(text.size()) * size_;
}

void RecordingPrinterCanvas::begin_job() {
    printing_ = true;
    record("begin");
}

void RecordingPrinterCanvas::new_page() {
    // Recorded whether or not a job is open, as are the drawing steps, so a call made outside a
    // job is visible in the list.
    record("page");
}

void RecordingPrinterCanvas::end_job() {
    printing_ = false;
    record("end");
}

void RecordingPrinterCanvas::abort_job() {
    printing_ = false;
    record("abort");
}

void RecordingPrinterCanvas::draw_text(int x, int y, std::string_view text) {
    record("text", x, y, std::string(text));
}

void RecordingPrinterCanvas::draw_rule(int x1, int x2, int y) {
    record("rule", x1, y);
    // record() has no parameter for the far end, so it is filled in on the step just appended.
    steps.back().x_end = x2;
}

std::optional<int> RecordingPrinterCanvas::draw_picture(int x, int y, const std::string& path) {
    const QImage picture(QString::fromStdString(path));
    // A file that cannot be loaded leaves no step behind.
    if (picture.isNull()) return std::nullopt;
    record("picture", x, y, path);
    return picture.height();
}

} // namespace platform::report
