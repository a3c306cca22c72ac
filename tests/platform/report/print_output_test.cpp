// Tests of printing on a QPrinter (a PDF printer stands in for a real one): the pages, the
// page range, copies, the printer choice's errors and a job that cannot start.
#include "platform/report/print_output.h"

#include <QFileInfo>
#include <QPrinter>
#include <QPrinterInfo>

#include <gtest/gtest.h>

#include <ostream>

#include "platform/report/report.h"
#include "report_test_support.h"
#include "temp_dir.h"

namespace platform::report {
namespace {

using report_test::pdf_info;
using report_test::pdf_page_texts;

const std::vector<std::string> kPrintRows = {"Alpha 10.00", "Bravo 20.00", "Charlie 30.00"};

void print_to_pdf_file(QPrinter& printer, const std::string& path) {
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QString::fromStdString(path));
}

TEST(PrintOutputTest, PrintsEveryPageOnThePrinter) {
    testsupport::TempDir dir;
    QPrinter printer(QPrinter::HighResolution);
    print_to_pdf_file(printer, dir.file("printed.pdf"));
    PreparedReport report = report_test::sample_pages();
    report.page.paper = PaperSize::A4;
    print_pages(report, printer);
    const report_test::PdfInfo info = pdf_info(dir.file("printed.pdf"));
    EXPECT_EQ(info.pages, 3);
    EXPECT_NEAR(info.width_pt, 595, 0.5);
    EXPECT_NEAR(info.height_pt, 842, 0.5);
    report_test::expect_rows(pdf_page_texts(dir.file("printed.pdf")), kPrintRows);
    EXPECT_TRUE(printer.fullPage());
}

// Pages from..to (0 = the last) and the rows that come out.
struct PrintRangeCase {
    const char* label;
    int from, to;
    std::vector<std::string> rows; // none: nothing is printed
};

void PrintTo(const PrintRangeCase& c, std::ostream* out) {
    *out << c.label;
}

class PrintOutputRangeTest : public ::testing::TestWithParam<PrintRangeCase> {};

TEST_P(PrintOutputRangeTest, PrintsOnlyThePagesOfTheRange) {
    const PrintRangeCase& c = GetParam();
    testsupport::TempDir dir;
    QPrinter printer(QPrinter::HighResolution);
    print_to_pdf_file(printer, dir.file("range.pdf"));
    print_pages(report_test::sample_pages(), printer, c.from, c.to);
    if (c.rows.empty()) {
        EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(dir.file("range.pdf"))));
        return;
    }
    EXPECT_EQ(pdf_info(dir.file("range.pdf")).pages, static_cast<int>(c.rows.size()));
    report_test::expect_rows(pdf_page_texts(dir.file("range.pdf")), c.rows);
}

const PrintRangeCase kPrintRangeCases[] = {
    {"AllByDefault", 1, 0, kPrintRows},
    {"FromTheSecondToTheLast", 2, 0, {"Bravo 20.00", "Charlie 30.00"}},
    {"OnlyTheSecond", 2, 2, {"Bravo 20.00"}},
    {"FirstTwo", 1, 2, {"Alpha 10.00", "Bravo 20.00"}},
    {"EndsOutOfRangeAreClamped", 0, 99, kPrintRows},
    {"EmptyRange", 3, 2, {}},
};

INSTANTIATE_TEST_SUITE_P(Ranges, PrintOutputRangeTest, ::testing::ValuesIn(kPrintRangeCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(PrintOutputTest, CopiesThePrinterCannotMakeArePrintedCollatedOrNot) {
    testsupport::TempDir dir;
    for (const bool collate : {true, false}) {
        const std::string path = dir.file(collate ? "collated.pdf" : "uncollated.pdf");
        QPrinter printer(QPrinter::HighResolution);
        print_to_pdf_file(printer, path);
        ASSERT_FALSE(printer.supportsMultipleCopies());
        printer.setCopyCount(2);
        printer.setCollateCopies(collate);
        print_pages(report_test::sample_pages(), printer, 1, 2);
        EXPECT_EQ(pdf_info(path).pages, 4);
        const std::vector<std::string> rows =
            collate ? std::vector<std::string>{"Alpha", "Bravo", "Alpha", "Bravo"}
                    : std::vector<std::string>{"Alpha", "Alpha", "Bravo", "Bravo"};
        report_test::expect_rows(pdf_page_texts(path), rows);
    }
}

TEST(PrintOutputTest, AJobThatCannotStartIsAnErrorNamingItsTarget) {
    testsupport::TempDir dir;
    QPrinter printer(QPrinter::HighResolution);
    const std::string path = dir.file("missing/printed.pdf");
    print_to_pdf_file(printer, path);
    try {
        print_pages(report_test::sample_pages(), printer);
        ADD_FAILURE() << "printed into a folder that does not exist";
    } catch (const ReportError& e) {
        EXPECT_NE(std::string(e.what()).find("Cannot print on the file '" + path + "'"), std::string::npos)
            << e.what();
    }
}

TEST(PrintOutputTest, PrinterNotInstalledIsAnErrorNamingIt) {
    PrinterChoice choice;
    choice.name = "Back Office Laser 9";
    try {
        make_printer(choice);
        ADD_FAILURE() << "made a printer that is not installed";
    } catch (const ReportError& e) {
        EXPECT_STREQ(e.what(), "Printer 'Back Office Laser 9' is not installed");
    }

    const int installed = static_cast<int>(QPrinterInfo::availablePrinters().size());
    EXPECT_EQ(installed_printer_names().size(), static_cast<std::size_t>(installed));
    PrinterChoice by_index;
    by_index.index = installed + 3;
    try {
        make_printer(by_index);
        ADD_FAILURE() << "made a printer from an index out of range";
    } catch (const ReportError& e) {
        const std::string message = e.what();
        if (installed == 0)
            EXPECT_EQ(message, "No printer is installed");
        else
            EXPECT_NE(message.find("Printer number " + std::to_string(installed + 3) + " is not installed"),
                      std::string::npos)
                << message;
    }
}

TEST(PrintOutputTest, DefaultPrinterWhenNoneIsInstalledIsAnError) {
    if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "this machine has printers";
    EXPECT_THROW(
        {
            try {
                make_printer(PrinterChoice{});
            } catch (const ReportError& e) {
                EXPECT_STREQ(e.what(), "No printer is installed");
                throw;
            }
        },
        ReportError);
}

} // namespace
} // namespace platform::report
