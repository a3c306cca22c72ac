// Tests of the label dialogs' page printer over a PDF printer: pages start only when drawn on,
// so a page break after the last label adds no blank sheet, and the job counts its drawn pages.
#include "backoffice/labels/label_page_printer.h"

#include <QPrinter>

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>

#include "backoffice/labels/label_canvas.h"
#include "platform/fs/files.h"
#include "temp_dir.h"

namespace bo {
namespace {

class LabelPagePrinterTest : public testsupport::DataDirTest {
protected:
    std::unique_ptr<LabelPagePrinter> make_job() {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromStdString(pdf()));
        return make_qt_label_page_printer(std::move(printer));
    }
    std::string pdf() const { return dir.file("job.pdf"); }

    // The page count pdfinfo reads from the file; -1 when it cannot.
    int pdf_pages() const {
        const std::string command = "pdfinfo '" + pdf() + "' 2>/dev/null";
        FILE* pipe = popen(command.c_str(), "r");
        if (pipe == nullptr) return -1;
        char line[512];
        int pages = -1;
        while (std::fgets(line, sizeof line, pipe) != nullptr)
            if (std::sscanf(line, "Pages: %d", &pages) == 1) break;
        pclose(pipe);
        return pages;
    }
};

TEST_F(LabelPagePrinterTest, APageBreakAfterTheLastLabelAddsNoSheet) {
    auto job = make_job();
    job->begin_job();
    ASSERT_TRUE(job->printing());
    LabelCanvas& canvas = job->canvas();
    EXPECT_EQ(job->drawn_pages(), 0);
    canvas.draw_text(QPoint(10, 10), "FIRST");
    canvas.end_page();
    canvas.begin_page();
    EXPECT_EQ(job->drawn_pages(), 1);
    job->end_job();
    EXPECT_FALSE(job->printing());
    EXPECT_EQ(pdf_pages(), 1);
}

TEST_F(LabelPagePrinterTest, DrawingAfterABreakStartsTheNextPage) {
    auto job = make_job();
    job->begin_job();
    LabelCanvas& canvas = job->canvas();
    canvas.set_font(QFont("Courier", 10)); // measuring draws nothing
    EXPECT_NE(canvas.device(), nullptr);
    EXPECT_EQ(job->drawn_pages(), 0);
    canvas.draw_text(QPoint(10, 10), "ONE");
    canvas.end_page();
    canvas.begin_page();
    canvas.painter().fillRect(QRect(0, 0, 20, 20), Qt::black);
    canvas.draw_text(QPoint(10, 40), "TWO");
    EXPECT_EQ(job->drawn_pages(), 2);
    job->end_job();
    EXPECT_EQ(pdf_pages(), 2);
}

TEST_F(LabelPagePrinterTest, AnAbortedJobEndsThePrinting) {
    auto job = make_job();
    job->begin_job();
    job->abort_job();
    EXPECT_FALSE(job->printing());
    EXPECT_EQ(job->drawn_pages(), 0);
}

} // namespace
} // namespace bo
