// Tests of the summary page report over a report-line table built in code, laid out on the
// report kit's page model and rendered offscreen: 120 lines over Letter pages, a long line cut
// at the label's edge, and the page print step with a recording printer (installed, not
// installed, names that try to leave the working directory, none), then a printed summary
// of paper type 4 from SALES.DAT to its export file.
#include "register/print/summary_page_report.h"

#include <QColor>
#include <QImage>

#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "../print/summary_fixture.h"
#include "platform/binary/record_image.h"
#include "platform/fs/files.h"
#include "platform/report/page_painter.h"
#include "register/core/printer_slots.h"
#include "register/print/summary_window.h"
#include "register/tables/orvanta_queries.h"
#include "register/tables/table_classes.h"
#include "shared/settings/termtag_layout.h"

namespace {

namespace report = platform::report;

// Keeps what the step asked of the printer; the default printer is the empty selection.
class pagereport_Printer : public reg::PageReportPrinter {
public:
    // Names that InstalledPrinters reports. It starts empty, so a test that leaves it alone has no
    // installed printer at all.
    std::vector<std::string> installed;
    // One entry for each Print call, holding the selection at that moment. The step puts the
    // default printer back afterwards, so the selection alone could not show where the pages went.
    std::vector<std::string> printedOn;
    std::size_t pages = 0;
    std::vector<std::string> InstalledPrinters() override { return installed; }
    void SelectPrinter(std::string_view name) override { selected = std::string(name); }
    std::string SelectedPrinter() const override { return selected; }
    void Print(report::Report& r) override {
        // Preparing lays the report out from the table, so the page count is the one a real
        // printer would get.
        pages = r.prepare()->pages.size();
        printedOn.push_back(selected);
    }
    void SelectDefaultPrinter() override { selected.clear(); }

private:
    std::string selected;
};

// Gathers the texts page by page in drawing order. get_if yields null for other kinds of drawing
// operation, so those are skipped, and comparing the result with the input lines checks both
// content and order.
std::vector<std::string> pagereport_texts(const report::PreparedReport& prepared) {
    std::vector<std::string> out;
    for (const auto& page : prepared.pages)
        for (const auto& op : page.ops)
            if (const auto* t = std::get_if<report::TextOp>(&op)) out.push_back(t->text);
    return out;
}

class pagereport_Test : public summarytest::SummaryTest {
protected:
    // The base fixture is built first, so its context is ready here. The table file is created
    // before the table object that the tests fill and print.
    pagereport_Test() {
        reg::TQryTempVuvoDeza create(context.settings());
        create.CreateTable();
        lines = std::make_unique<reg::TTableTempVuvoDeza>(context.settings());
    }
    ~pagereport_Test() override {
        // A test that never calls fill may leave the table closed, hence the check. Closing
        // happens before the members and the base fixture go away.
        if (lines->Active()) lines->Close();
    }
    void fill(const std::vector<std::string>& texts) {
        lines->EnsureActive();
        for (const std::string& text : texts) {
            // Each text becomes a record of its own, posted before the next Append, so record
            // order is print order.
            lines->Append();
            lines->FieldByName("line").SetAsString(text);
            lines->Post();
        }
    }
    // printers.dat whose primary slot (2) prints on that device.
    void primary_printer(const std::string& device) {
        std::vector<std::uint8_t> bytes(reg::kPrintersFileBytes, 0);
        // Slot numbers start at 1, so slot 2 is the record one record length into the file. The
        // other bytes stay zero.
        std::span<std::uint8_t> record(bytes.data() + reg::kPrinterRecordBytes * 1, reg::kPrinterRecordBytes);
        platform::write_text(record, reg::printer_field("device"), device);
        testsupport::write_binary_file(fx.term + "/printers.dat", bytes);
        // Drops any slots the context already holds, so that the new file counts even when
        // printers were looked up earlier.
        context.PrinterSlots.reset();
    }
    std::string file(const std::string& name) const {
        return testsupport::read_whole_file(fx.term + "/" + name);
    }
    bool exists(const std::string& path) const { return platform::fs::file_exists(path); }

    std::unique_ptr<reg::TTableTempVuvoDeza> lines;
    pagereport_Printer printer;
};

// Checks the page set-up, the number of pages and the order of the lines. The expected page count
// is computed from the page's own measures rather than written down.
TEST_F(pagereport_Test, HundredTwentyLinesPrintAsDetailBandsInOrderOverLetterPages) {
    std::vector<std::string> texts;
    for (int i = 1; i <= 120; ++i)
        texts.push_back("Summary line " + std::to_string(i));
    fill(texts);
    reg::TFormQrGraphicsVuvoDeza form(context, *lines);
    const auto prepared = form.QuickRep.prepare();

    const report::PageSetup& page = prepared->page;
    EXPECT_EQ(page.paper, report::PaperSize::Letter);
    EXPECT_EQ(page.orientation, report::Orientation::Portrait);
    // Half an inch on each side. Letter is 215.9 mm wide, so 215.9 - 2 * 12.7 leaves the 190.5 mm
    // checked below.
    for (double margin : {page.top_mm, page.bottom_mm, page.left_mm, page.right_mm})
        EXPECT_DOUBLE_EQ(margin, 12.7);
    EXPECT_NEAR(page.content_width(), report::mm_to_units(190.5), 0.01) << "the band's width";

    const double band = report::mm_to_units(4.5);
    // Only whole bands fit on a page. Letter is 279.4 mm high, less 25.4 mm of margins leaves 254
    // mm, and 254 / 4.5 = 56.4 gives 56 lines.
    const int per_page = static_cast<int>(std::floor(page.content_height() / band));
    // Division rounded up: (120 + 55) / 56 = 3 pages, which hold 56, 56 and 8 lines.
    const std::size_t expected_pages = static_cast<std::size_t>((120 + per_page - 1) / per_page);
    ASSERT_EQ(prepared->pages.size(), expected_pages);
    EXPECT_GT(expected_pages, 1u);
    int bands = 0;
    for (const auto& p : prepared->pages)
        for (const auto& placed : p.bands) {
            // The count per page holds only while no title, header or footer band takes room, so a
            // band of another kind fails here.
            EXPECT_EQ(placed.kind, report::BandKind::Detail);
            EXPECT_NEAR(placed.height, band, 0.01);
            ++bands;
        }
    EXPECT_EQ(bands, 120);
    EXPECT_EQ(prepared->pages[0].bands.size(), static_cast<std::size_t>(per_page));
    EXPECT_EQ(pagereport_texts(*prepared), texts);
}

// Checks the cut twice: in the prepared text operation, and in the pixels of the rendered page.
TEST_F(pagereport_Test, ALongLineIsCutAtTheLabelsRightEdge) {
    // A Courier New character at 10 points is 6 points wide, about 2.12 mm. 100 of them need about
    // 212 mm, twice the label's 105.8 mm, so the text must run over.
    fill({std::string(100, 'W')});
    reg::TFormQrGraphicsVuvoDeza form(context, *lines);
    const auto prepared = form.QuickRep.prepare();
    ASSERT_EQ(prepared->pages.size(), 1u);
    const report::TextOp* text = nullptr;
    for (const auto& op : prepared->pages[0].ops)
        if (const auto* t = std::get_if<report::TextOp>(&op)) text = t;
    ASSERT_NE(text, nullptr);
    // The operation keeps the whole text. Clipping cuts it at drawing time, so nothing is
    // shortened in the prepared page.
    EXPECT_EQ(text->text, std::string(100, 'W'));
    EXPECT_TRUE(text->clip);
    EXPECT_EQ(text->font.family, "Courier New");
    EXPECT_DOUBLE_EQ(text->font.size, 10);
    // Page margin plus the label's own left offset: 14.8 mm from the paper's edge, which puts the
    // right edge at 120.6 mm.
    const double left = report::mm_to_units(12.7 + 2.1);
    const double right = left + report::mm_to_units(105.8);
    EXPECT_NEAR(text->x, left, 0.01);
    EXPECT_NEAR(text->x + text->width, right, 0.01);

    // Drawn: ink up to the label's right edge and none after it on the line's rows.
    const QImage image = report::render_page(*prepared, 0, 1.0);
    // Looks for a dark pixel in columns from up to, but not including, to, on the text's rows. The
    // page is rendered at scale 1.0, so page units serve directly as pixel positions. Lightness
    // below 128 leaves out the paper and faint edge smoothing.
    auto ink_between = [&](int from, int to) {
        for (int y = static_cast<int>(text->y); y < static_cast<int>(text->y + text->height); ++y)
            for (int x = from; x < to; ++x)
                if (QColor(image.pixel(x, y)).lightness() < 128) return true;
        return false;
    };
    EXPECT_TRUE(ink_between(static_cast<int>(left), static_cast<int>(right)));
    // Starts one column past the rounded-up edge, so a pixel that the edge itself runs through
    // does not count as overrun.
    EXPECT_FALSE(ink_between(static_cast<int>(std::ceil(right)) + 1, image.width()));
}

// With the named printer not among the installed ones, the step writes the report as text, prints
// no page and leaves the selection as it was.
TEST_F(pagereport_Test, AnUnknownPrinterGetsATextFileOfItsNameAndNoPage) {
    fill({"First line", "Second line"});
    primary_printer("Office Laser");
    printer.installed = {"Other"};
    const std::string before = printer.SelectedPrinter();
    reg::PrintSummaryPages(context, *lines, printer);
    EXPECT_TRUE(printer.printedOn.empty());
    EXPECT_EQ(printer.SelectedPrinter(), before);
    const std::string exported = file("Office Laser");
    EXPECT_NE(exported.find("First line"), std::string::npos);
    EXPECT_NE(exported.find("Second line"), std::string::npos);
    // The same text also goes to the fixed export file, whatever the printer is called.
    EXPECT_EQ(file(reg::kPageReportExportFile), exported);
    const std::string log = diagnostic_log();
    EXPECT_NE(log.find("Printer Name: Office Laser"), std::string::npos);
    EXPECT_EQ(log.find("found printer: "), std::string::npos);
}

// The installed list spells the name in lower case and the slot does not, so the match must ignore
// case. The printer is then selected under the slot's spelling, as printedOn shows.
TEST_F(pagereport_Test, AnInstalledPrinterPrintsAndTheDefaultComesBack) {
    fill({"Only line"});
    primary_printer("Office Laser");
    printer.installed = {"Other", "office laser"};
    reg::PrintSummaryPages(context, *lines, printer);
    EXPECT_EQ(printer.printedOn, std::vector<std::string>{"Office Laser"});
    EXPECT_EQ(printer.pages, 1u);
    EXPECT_EQ(printer.SelectedPrinter(), "") << "the default printer again";
    // The file named after the printer stands in for a missing printer only. The fixed export file
    // is written here as well.
    EXPECT_FALSE(exists(fx.term + "/Office Laser"));
    EXPECT_NE(file(reg::kPageReportExportFile).find("Only line"), std::string::npos);
    EXPECT_NE(diagnostic_log().find("found printer: Office Laser"), std::string::npos);
}

// An empty device name stops the step early: no print, and not even the fixed export file. The log
// still gets its printer line, with nothing after the label.
TEST_F(pagereport_Test, NoPrinterNameMeansNothingIsPrinted) {
    fill({"Only line"});
    primary_printer("");
    reg::PrintSummaryPages(context, *lines, printer);
    EXPECT_TRUE(printer.printedOn.empty());
    EXPECT_FALSE(exists(fx.term + "/" + reg::kPageReportExportFile));
    const std::string log = diagnostic_log();
    const std::size_t at = log.find("Printer Name: ");
    // Must stop the test here, because the position is used for substr below and npos would make
    // no sense there.
    ASSERT_NE(at, std::string::npos);
    // "Printer Name: " is 14 characters long, so this takes what follows it up to the end of the
    // line. Blanks and a carriage return are allowed in the rest.
    const std::string rest = log.substr(at + 14, log.find('\n', at) - at - 14);
    EXPECT_EQ(rest.find_first_not_of(" \r"), std::string::npos) << "no name after it: " << rest;
}

struct pagereport_NameCase {
    const char* printer;
    // The expected export file name, also used to read the file back.
    const char* file;
};
// GoogleTest finds this overload by the argument's type and shows the printer name in messages
// instead of the raw bytes of two pointers.
void PrintTo(const pagereport_NameCase& c, std::ostream* os) {
    *os << c.printer;
}

class pagereport_NameTest : public pagereport_Test,
                            public ::testing::WithParamInterface<pagereport_NameCase> {};

// No printer is installed in these cases, so each name takes the text file route. The name mapping
// is checked by itself first, then through the whole print step.
TEST_P(pagereport_NameTest, PrinterNamesNeverWriteOutsideTheWorkingDirectory) {
    const pagereport_NameCase& c = GetParam();
    EXPECT_EQ(reg::PrinterExportFileName(c.printer), c.file);
    fill({"Report text"});
    primary_printer(c.printer);
    reg::PrintSummaryPages(context, *lines, printer);
    EXPECT_NE(file(c.file).find("Report text"), std::string::npos) << c.file;
    EXPECT_FALSE(exists(fx.root + "/up"));
    EXPECT_FALSE(exists(fx.root + "/escape"));
    EXPECT_FALSE(exists(fx.term + "/a/b"));
}

INSTANTIATE_TEST_SUITE_P(Cases, pagereport_NameTest,
                         ::testing::Values(pagereport_NameCase{"..\\up", "__up"},
                                           pagereport_NameCase{"../up", "__up"},
                                           pagereport_NameCase{"..\\..\\escape", "____escape"},
                                           pagereport_NameCase{"C:\\temp\\x", "C__temp_x"},
                                           pagereport_NameCase{"a/b", "a_b"}, pagereport_NameCase{"..", "_"},
                                           pagereport_NameCase{"\\\\server\\queue", "__server_queue"}),
                         [](const auto& info) {
                             std::string name;
                             // Test names may not hold punctuation, so such characters become x.
                             // The index keeps names unique: "__up" occurs twice and gives xxup0
                             // and xxup1.
                             for (const char ch : std::string(info.param.file))
                                 name += std::isalnum(static_cast<unsigned char>(ch)) ? ch : 'x';
                             return name + std::to_string(info.index);
                         });

// The whole path of a printed summary on paper type 4: the lines go into the report-line
// table and the page print exports them to the file named after the (uninstalled) printer.
TEST_F(pagereport_Test, APrintedSummaryOfPaperType4ReachesThePageReport) {
    // The paper type has to be stored before LoadSettingsRecords reads the settings, otherwise the
    // summary would run with the old type.
    fx.set_terminal_number(summarytest::T::si_paper_type, 4);
    context.LoadSettingsRecords();
    // ShowTerminalSummary takes no printer object, so the recording printer plays no part. The
    // name must be one that no machine running the test has installed.
    primary_printer("NoSuchPrinterT93");
    // One sale of 12.5 with one line in department 3, which the report prints with two decimals as
    // 12.50.
    sales({{.net = 12.5, .gross = 12.5, .lines = {{.amount = 12.5, .code = "A1", .dept = "3", .stock = 1}}}});
    EXPECT_TRUE(reg::ShowTerminalSummary(context, true));
    const std::string exported = file("NoSuchPrinterT93");
    EXPECT_NE(exported.find("-------- Terminal Summary Report -------"), std::string::npos);
    EXPECT_NE(exported.find("Department Sales"), std::string::npos);
    EXPECT_NE(exported.find("12.50"), std::string::npos);
    EXPECT_EQ(file(reg::kPageReportExportFile), exported);
}

} // namespace
