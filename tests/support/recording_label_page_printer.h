// A label page printer for tests: it notes how its job began and ended over a real one (the
// QPrinter job of a FakeInstalledPrinters printer, whose pages go to a PDF file).
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "backoffice/labels/label_page_printer.h"

namespace testsupport {

struct LabelJobLog {
    std::vector<std::string> steps; // "begin", "end", "abort"
    int drawn_at_end = -1;
};

class RecordingLabelPagePrinter final : public bo::LabelPagePrinter {
public:
    RecordingLabelPagePrinter(std::unique_ptr<bo::LabelPagePrinter> inner, LabelJobLog& log)
        : inner_(std::move(inner)), log_(log) {}
    void begin_job() override {
        log_.steps.push_back("begin");
        inner_->begin_job();
    }
    bool printing() const override { return inner_->printing(); }
    bo::LabelCanvas& canvas() override { return inner_->canvas(); }
    int drawn_pages() const override { return inner_->drawn_pages(); }
    void end_job() override {
        log_.steps.push_back("end");
        log_.drawn_at_end = inner_->drawn_pages();
        inner_->end_job();
    }
    void abort_job() override {
        log_.steps.push_back("abort");
        log_.drawn_at_end = inner_->drawn_pages();
        inner_->abort_job();
    }

private:
    std::unique_ptr<bo::LabelPagePrinter> inner_;
    LabelJobLog& log_;
};

// The page printers of a label dialog's context that record into `log`.
inline bo::LabelPagePrinterFactory recording_label_page_printers(LabelJobLog& log) {
    return [&log](platform::report::TPrinter& printer) {
        return std::make_unique<RecordingLabelPagePrinter>(bo::qt_label_page_printers()(printer), log);
    };
}

} // namespace testsupport
