// The QPrinter page printer of the label dialogs.
#include "backoffice/labels/label_page_printer.h"

#include <QPainter>
#include <QPrinter>

#include "backoffice/labels/label_canvas.h"
#include "platform/core/error.h"
#include "platform/io/raw_output.h"
#include "platform/report/printer.h"
#include "platform/text/strings.h"
#include "shared/settings/sys_file.h"

namespace bo {

namespace {

// Runs a print job through a QPainter on an owned QPrinter and chooses which installed printer
// that is. begin_job starts the painter; from then on a page break only sets a flag, and the next
// drawing call goes through drawing(), which turns the page and counts it. close_label_job later
// uses that count to decide between ending and aborting. The free functions at the end supply the
// default factory, match a printer name and read the setting for empty jobs.
class QtLabelPagePrinter final : public LabelPagePrinter {
public:
    explicit QtLabelPagePrinter(std::unique_ptr<QPrinter> printer)
        : printer_(std::move(printer)), canvas_(*this) {}
    ~QtLabelPagePrinter() override {
        if (painter_.isActive()) painter_.end();
    }

    void begin_job() override {
        // A second call during a running job changes nothing, so the page count survives.
        if (painter_.isActive()) return;
        if (!printer_ || !painter_.begin(printer_.get()))
            throw platform::Error("The printer " +
                                  (printer_ ? printer_->printerName().toStdString() : std::string("(none)")) +
                                  " cannot start a print job");
        // The painter's begin already provides the first page, so no page break is pending; the
        // resets let the same object run another job.
        page_pending_ = false;
        page_drawn_ = false;
        drawn_pages_ = 0;
    }
    bool printing() const override { return painter_.isActive(); }
    LabelCanvas& canvas() override { return canvas_; }
    int drawn_pages() const override { return drawn_pages_; }
    void end_job() override {
        if (painter_.isActive()) painter_.end();
    }
    void abort_job() override {
        if (!painter_.isActive()) return;
        // The abort must come while the painter is active, because ending the painter completes
        // the job.
        printer_->abort();
        if (painter_.isActive()) painter_.end();
    }

private:
    // Draws through the job's painter; drawing starts the page a page break left pending.
    class JobCanvas final : public PainterLabelCanvas {
    public:
        explicit JobCanvas(QtLabelPagePrinter& job) : PainterLabelCanvas(job.painter_), job_(job) {}
        void draw_text(QPoint top_left, std::string_view bytes) override {
            // Empty text must not reach drawing(), or it would start and count a blank page.
            if (bytes.empty()) return;
            job_.drawing();
            PainterLabelCanvas::draw_text(top_left, bytes);
        }
        void end_page() override {}
        // Only a flag, so two breaks in a row still give one new page.
        void begin_page() override { job_.page_pending_ = true; }
        // Asking for the painter counts as drawing; fetch it only when something will be drawn.
        // Setting the font or reading the device below leaves the page untouched.
        QPainter& painter() override {
            job_.drawing();
            return job_.painter_;
        }
        void set_font(const QFont& font) override { job_.painter_.setFont(font); }
        const QPaintDevice* device() override { return job_.painter_.device(); }

    private:
        QtLabelPagePrinter& job_;
    };

    void drawing() {
        // Two texts, a break, one text and a final break give a count of 2: the last break stays
        // pending and no third sheet is started.
        if (page_pending_) {
            printer_->newPage();
            page_pending_ = false;
            page_drawn_ = false;
        }
        if (!page_drawn_) {
            page_drawn_ = true;
            ++drawn_pages_;
        }
    }

    // The printer is declared before the painter so that it is destroyed after it; a paint device
    // must outlive its painter.
    std::unique_ptr<QPrinter> printer_;
    QPainter painter_;
    JobCanvas canvas_;
    bool page_pending_ = false;
    bool page_drawn_ = false;
    int drawn_pages_ = 0;
};

} // namespace

std::unique_ptr<LabelPagePrinter> make_qt_label_page_printer(std::unique_ptr<QPrinter> printer) {
    return std::make_unique<QtLabelPagePrinter>(std::move(printer));
}

LabelPagePrinterFactory qt_label_page_printers() {
    return [](platform::report::TPrinter& printer) { return make_qt_label_page_printer(printer.open()); };
}

void close_label_job(LabelPagePrinter& job, bool end_empty) {
    if (!job.printing()) return;
    if (job.drawn_pages() > 0 || end_empty)
        job.end_job();
    else
        job.abort_job();
}

bool choose_label_printer(platform::report::TPrinter& printer, const std::string& name) {
    const std::string trimmed = platform::trim(name);
    if (trimmed.empty()) return false;
    // The whole text is tried first, so a printer whose name looks like a target still matches.
    // Otherwise "cups:labels" is tried again as "labels"; other kinds of target give false.
    if (printer.choose(trimmed)) return true;
    const platform::io::RawTarget target = platform::io::parse_raw_target(trimmed);
    return target.kind == platform::io::RawTargetKind::CupsQueue && !target.name.empty() &&
           printer.choose(target.name);
}

bool EndPrintSetting(const std::string& data_dir, const std::string& settings_file) {
    shared::TSysFile settings(settings_file, data_dir);
    // A missing entry reads as "abort" and any word but "enddoc" also gives false, so empty jobs
    // are aborted unless the setting says otherwise.
    const std::string terminate = settings.file().ReadString("Handle_end_print", "Terminate", "abort");
    return platform::same_text(platform::trim(terminate), "enddoc");
}

} // namespace bo
