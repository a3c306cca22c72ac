// Tests of the PDF output, read back with poppler's pdfinfo and pdftotext: page count,
// paper, title and the page texts; an unwritable path and a report without pages.
#include "platform/report/pdf_output.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <ostream>

#include "platform/fs/paths.h"
#include "platform/report/report.h"
#include "report_test_support.h"
#include "temp_dir.h"

namespace platform::report {
namespace {

using report_test::pdf_info;
using report_test::pdf_page_texts;

TEST(PdfOutputTest, WritesEveryPageWithItsTextsInOrder) {
    testsupport::TempDir dir;
    const std::string path = dir.file("sales.pdf");
    ASSERT_TRUE(write_pdf(report_test::sample_pages(), path));
    const report_test::PdfInfo info = pdf_info(path);
    EXPECT_EQ(info.pages, 3);
    EXPECT_EQ(info.title, "Quarterly Sales");
    const std::vector<std::string> pages = pdf_page_texts(path);
    report_test::expect_rows(pages, {"Alpha 10.00", "Bravo 20.00", "Charlie 30.00"});
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_NE(pages[0].find("Quarterly Sales"), std::string::npos);
    EXPECT_NE(pages[2].find("Page 3 of 3"), std::string::npos);
    // Only the finished file is left in the folder.
    EXPECT_EQ(QDir(QString::fromStdString(dir.path())).entryList(QDir::Files), QStringList{"sales.pdf"});
}

TEST(PdfOutputTest, ReplacesAnExistingFileWhole) {
    testsupport::TempDir dir;
    const std::string path = dir.file("out.pdf");
    testsupport::write_text_file(path, std::string(200000, 'x'));
    ASSERT_TRUE(write_pdf(report_test::one_page({report_test::text_at(48, 48, 300, "Only line")}), path));
    EXPECT_EQ(pdf_info(path).pages, 1);
    EXPECT_EQ(testsupport::read_whole_file(path).find("xxxxxxxx"), std::string::npos);
}

// The paper of the PDF's pages by the set-up.
struct PdfPaperCase {
    const char* label;
    PaperSize paper;
    Orientation orientation;
    double width_pt, height_pt;
};

void PrintTo(const PdfPaperCase& c, std::ostream* out) {
    *out << c.label;
}

class PdfOutputPaperTest : public ::testing::TestWithParam<PdfPaperCase> {};

TEST_P(PdfOutputPaperTest, PagesHaveThePaperOfTheSetUp) {
    const PdfPaperCase& c = GetParam();
    testsupport::TempDir dir;
    PreparedReport report = report_test::sample_pages();
    report.page.paper = c.paper;
    report.page.orientation = c.orientation;
    const std::string path = dir.file("paper.pdf");
    ASSERT_TRUE(write_pdf(report, path));
    const report_test::PdfInfo info = pdf_info(path);
    EXPECT_EQ(info.pages, 3);
    EXPECT_NEAR(info.width_pt, c.width_pt, 0.5);
    EXPECT_NEAR(info.height_pt, c.height_pt, 0.5);
}

const PdfPaperCase kPdfPaperCases[] = {
    {"LetterPortrait", PaperSize::Letter, Orientation::Portrait, 612, 792},
    {"LetterLandscape", PaperSize::Letter, Orientation::Landscape, 792, 612},
    {"A4Portrait", PaperSize::A4, Orientation::Portrait, 595, 842},
    {"A4Landscape", PaperSize::A4, Orientation::Landscape, 842, 595},
    {"Legal", PaperSize::Legal, Orientation::Portrait, 612, 1008},
};

INSTANTIATE_TEST_SUITE_P(Papers, PdfOutputPaperTest, ::testing::ValuesIn(kPdfPaperCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(PdfOutputTest, TakesTheSuitesPathForms) {
    testsupport::TempDir dir;
    testsupport::make_dirs(dir.file("s/Reports"));
    const fs::DriveMap before = fs::drive_map();
    fs::set_drive_map(fs::DriveMap(dir.path()));
    bool written = false;
    try {
        written = write_pdf(report_test::sample_pages(), "S:\\REPORTS\\Sales.pdf");
    } catch (...) {
        fs::set_drive_map(before);
        throw;
    }
    fs::set_drive_map(before);
    EXPECT_TRUE(written);
    // The folder's own spelling, the file's as given.
    EXPECT_EQ(pdf_info(dir.file("s/Reports/Sales.pdf")).pages, 3);
}

TEST(PdfOutputTest, UnwritablePathIsAnErrorNamingItAndLeavesNoFile) {
    testsupport::TempDir dir;
    const std::string path = dir.file("no such folder/sales.pdf");
    try {
        write_pdf(report_test::sample_pages(), path);
        ADD_FAILURE() << "wrote into a folder that does not exist";
    } catch (const ReportError& e) {
        EXPECT_NE(std::string(e.what()).find("Cannot write the PDF file '" + path + "': "), std::string::npos)
            << e.what();
    }
    EXPECT_TRUE(QDir(QString::fromStdString(dir.path())).isEmpty());
}

TEST(PdfOutputTest, NoPagesWritesNothing) {
    testsupport::TempDir dir;
    PreparedReport empty;
    empty.title = "Nothing";
    EXPECT_FALSE(write_pdf(empty, dir.file("empty.pdf")));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(dir.file("empty.pdf"))));
}

} // namespace
} // namespace platform::report
