// PDF output of prepared pages through QPdfWriter.
#include "platform/report/pdf_output.h"

#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QString>

#include "platform/fs/paths.h"
#include "platform/report/page_painter.h"
#include "platform/report/report.h"

namespace platform::report {

namespace {

// Dots per inch of the PDF's drawing: fine enough that positions in design units keep
// their fractions.
constexpr int kPdfResolution = 1200;

[[noreturn]] void fail(const std::string& path, const std::string& reason) {
    throw ReportError("Cannot write the PDF file '" + path + "': " + reason);
}

} // namespace

bool write_pdf(const PreparedReport& report, const std::string& path) {
    if (report.pages.empty()) return false;
    std::string native;
    try {
        native = fs::resolve(path);
    } catch (const Error& e) {
        fail(path, e.what());
    }
    QSaveFile file(QString::fromStdString(native));
    if (!file.open(QIODevice::WriteOnly)) fail(path, file.errorString().toStdString());
    {
        QPdfWriter writer(&file);
        writer.setTitle(QString::fromStdString(report.title));
        writer.setResolution(kPdfResolution);
        writer.setPageLayout(qt_page_layout(report.page));
        QPainter painter;
        if (!painter.begin(&writer)) {
            file.cancelWriting();
            fail(path, "the PDF writer could not start");
        }
        const double scale = kPdfResolution / kUnitsPerInch;
        for (std::size_t i = 0; i < report.pages.size(); ++i) {
            if (i > 0) writer.newPage();
            paint_page(painter, report, report.pages[i], scale);
        }
        painter.end();
    }
    if (!file.commit()) fail(path, file.errorString().toStdString());
    return true;
}

} // namespace platform::report
