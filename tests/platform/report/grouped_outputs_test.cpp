// One grouped report of 250 rows through every output: the preview's page pictures, a PDF
// printer, the PDF writer and the text export all carry the same pages.
#include <QImage>
#include <QPointer>
#include <QPrinter>

#include <gtest/gtest.h>

#include "platform/fs/files.h"
#include "platform/report/preview_window.h"
#include "platform/report/text_export.h"
#include "platform/ui/form.h"
#include "platform/ui/form_driver.h"
#include "report_fixture.h"
#include "report_test_support.h"
#include "temp_dir.h"

namespace platform::report {
namespace {

// Finds each expected text in order, as a whole number at its end (so "last 10" is not
// found inside "last 100").
void grouped_expect_in_order(const std::string& text, const std::vector<std::string>& expected) {
    std::size_t at = 0;
    for (const std::string& want : expected) {
        std::size_t found = text.find(want, at);
        while (found != std::string::npos && found + want.size() < text.size() &&
               std::isdigit(static_cast<unsigned char>(text[found + want.size()])))
            found = text.find(want, found + 1);
        ASSERT_NE(found, std::string::npos) << "'" << want << "' missing or out of order";
        at = found + want.size();
    }
}

std::string grouped_join(const std::vector<std::string>& pages) {
    std::string all;
    for (const auto& p : pages)
        all += p + "\n";
    return all;
}

std::vector<std::string> grouped_page_numbers(int count) {
    std::vector<std::string> rows;
    for (int i = 1; i <= count; ++i)
        rows.push_back("Page " + std::to_string(i) + " of " + std::to_string(count));
    return rows;
}

TEST(GroupedReportOutputs, EveryOutputCarriesTheSamePages) {
    testsupport::TempDir dir;
    reporttest::GroupedReport g;
    const auto expected = reporttest::expected_group_texts();

    g.report.export_pdf(dir.file("grouped.pdf"));
    EXPECT_EQ(report_test::pdf_info(dir.file("grouped.pdf")).pages, 8);
    const auto pdf_pages = report_test::pdf_page_texts(dir.file("grouped.pdf"));
    report_test::expect_rows(pdf_pages, grouped_page_numbers(8));
    grouped_expect_in_order(grouped_join(pdf_pages), expected);

    g.grand_sum = 0;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(dir.file("printed.pdf")));
    g.report.print_on(printer);
    EXPECT_EQ(report_test::pdf_info(dir.file("printed.pdf")).pages, 8);
    const auto printed_pages = report_test::pdf_page_texts(dir.file("printed.pdf"));
    report_test::expect_rows(printed_pages, grouped_page_numbers(8));
    grouped_expect_in_order(grouped_join(printed_pages), expected);

    g.grand_sum = 0;
    g.report.export_text(dir.file("grouped.txt"));
    const std::string text = platform::fs::read_file(dir.file("grouped.txt"));
    EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 7);
    grouped_expect_in_order(text, expected);
    grouped_expect_in_order(text, grouped_page_numbers(8));

    // The preview shows the same prepared pages; page 1 and the last page as pictures.
    g.grand_sum = 0;
    QPointer<ui::Form> shown = g.report.preview();
    auto* window = dynamic_cast<ReportPreviewWindow*>(shown.data());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->page_count(), 8);
    EXPECT_EQ(ui::shown_text(*window->statusLabel), "Page 1 of 8");
    ASSERT_TRUE(ui::render_png(*window->pageView, dir.file("first.png")));
    window->show_page(8);
    EXPECT_EQ(ui::shown_text(*window->statusLabel), "Page 8 of 8");
    ASSERT_TRUE(ui::render_png(*window->pageView, dir.file("last.png")));
    const QImage first(QString::fromStdString(dir.file("first.png")));
    const QImage last(QString::fromStdString(dir.file("last.png")));
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(last.isNull());
    EXPECT_NE(first, last);
    // Each picture has ink: something is drawn on the white page.
    for (const QImage* image : {&first, &last}) {
        bool ink = false;
        for (int y = 0; y < image->height() && !ink; y += 2)
            for (int x = 0; x < image->width() && !ink; x += 2)
                ink = qGray(image->pixel(x, y)) < 128;
        EXPECT_TRUE(ink);
    }
    ui::save_picture_if_asked(*window);
    window->Close();
}

} // namespace
} // namespace platform::report
