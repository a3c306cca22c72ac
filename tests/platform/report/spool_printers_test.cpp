// Tests of the spool printer on the recording canvas: binding slots to installed printers,
// fonts, the spool codes, pictures, page breaks, line heights and the abort request; and of
// the Qt canvas's measures.
#include "platform/report/spool_printers.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>
#include <string>

#include "platform/report/printer_canvas.h"
#include "temp_dir.h"

namespace platform::report {
namespace {

using Step = RecordingPrinterCanvas::Step;

// A spool stream holding `text`, positioned at its end as the slot layer leaves it.
struct prtwind_Spool {
    explicit prtwind_Spool(std::string_view text) : stream(std::tmpfile()) {
        std::fwrite(text.data(), 1, text.size(), stream);
    }
    ~prtwind_Spool() { std::fclose(stream); }
    std::FILE* stream;
};

class prtwind_Test : public ::testing::Test {
protected:
    prtwind_Test() {
        canvas.installed = {"EPSON TM-T88V", "HP LaserJet 4", "\\\\srv\\EPSON"};
        canvas.set_font("Arial", 10);
    }
    // Binds slot 2 to the HP with `lines` lines per page and forgets the binding's steps.
    void bind(int lines = 0) {
        ASSERT_EQ(printers.bind_windows_printer(2, "HP", lines), 2);
        canvas.set_font("Arial", 10);
        canvas.steps.clear();
    }
    std::vector<Step> texts() const { return canvas.steps_of("text"); }
    void print(std::string_view spool) {
        prtwind_Spool file(spool);
        printers.print_spool_file(2, file.stream);
    }

    RecordingPrinterCanvas canvas;
    SpoolPrinters printers{canvas};
};

TEST_F(prtwind_Test, BindingWalksTheInstalledListFromTheLastEntry) {
    EXPECT_EQ(printers.bind_windows_printer(1, "EPSON ", 30), 3); // the network entry
    EXPECT_EQ(printers.slot(1).printer_number, 3);
    EXPECT_EQ(printers.slot(1).lines_per_page, 30);
    EXPECT_EQ(printers.slot(1).printer_name, "EPSON ");
    EXPECT_EQ(canvas.selected, 2);
    EXPECT_EQ(printers.bind_windows_printer(3, "hp", 5), 2);
    EXPECT_EQ(printers.bind_windows_printer(3, "CANON", 9), 0);
    EXPECT_EQ(printers.slot(3).printer_number, 2); // as it was
    EXPECT_EQ(printers.slot(3).lines_per_page, 5);
    EXPECT_EQ(printers.bind_windows_printer(4, "   ", 9), 0);
    EXPECT_EQ(printers.bind_windows_printer(4, "EPSON TM-T88V PLUS", 9), 0);
}

TEST_F(prtwind_Test, BindingChoosesTheFirstCourierFontOrSlotTwosOwn) {
    canvas.families = {"Arial", "Courier New", "Courier", "Verdana"};
    printers.bind_windows_printer(1, "EPSON", 0);
    EXPECT_EQ(canvas.font_name(), "Courier New");
    EXPECT_EQ(canvas.font_size(), 10);

    printers.set_windows_printer_font(2, "verdana", 14); // unbound: kept only
    EXPECT_EQ(canvas.font_name(), "Courier New");
    printers.bind_windows_printer(2, "HP", 0);
    EXPECT_EQ(canvas.font_name(), "Verdana");
    EXPECT_EQ(canvas.font_size(), 14);
    // The font of another slot is not used when binding it.
    printers.set_windows_printer_font(1, "Arial", 9);
    EXPECT_EQ(canvas.font_name(), "Arial"); // a bound slot's printer takes it at once
    printers.bind_windows_printer(1, "EPSON", 0);
    EXPECT_EQ(canvas.font_name(), "Courier New");
}

TEST_F(prtwind_Test, FontAndLinesOnlyChangeWhatTheyMay) {
    printers.set_windows_printer_font(1, "", 0); // no font
    EXPECT_EQ(printers.slot(1).font_size, 0);
    printers.set_windows_printer_lines(1, 40); // unbound
    EXPECT_EQ(printers.slot(1).lines_per_page, 0);
    printers.bind_windows_printer(1, "EPSON", 10);
    printers.set_windows_printer_lines(1, 40);
    EXPECT_EQ(printers.slot(1).lines_per_page, 40);
}

TEST_F(prtwind_Test, SpoolEntriesSplitAtEscapePairs) {
    prtwind_Spool file("\033BHEAD  \033F\033GTAIL  \r\nplain line   \r\n\032after\r\n");
    const std::vector<std::string> expected = {"\033B", "HEAD", "\033F", "\033G", "TAIL", "plain line"};
    const SpoolContent content = read_spool(file.stream);
    EXPECT_EQ(content.entries, expected);
    EXPECT_EQ(content.lines, 2);
    // A line longer than 511 characters is read in pieces.
    prtwind_Spool longer(std::string(600, 'x') + "\r\n");
    const std::vector<std::string> pieces = read_spool(longer.stream).entries;
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].size(), 511u);
    EXPECT_EQ(pieces[1].size(), 89u);
}

TEST_F(prtwind_Test, NothingIsPrintedForAnUnboundSlotOrAnAlmostEmptySpool) {
    bind();
    print("\033B");             // one line
    print("\033BONE LINE\r\n"); // still one
    prtwind_Spool empty("");
    printers.print_spool_file(2, empty.stream);
    prtwind_Spool unbound("A\r\nB\r\n");
    printers.print_spool_file(1, unbound.stream);
    printers.print_spool_file(2, nullptr);
    EXPECT_TRUE(canvas.steps_of("begin").empty());
}

TEST_F(prtwind_Test, DoubleWidthWordThenTheEmptyTailOnTheNextLine) {
    bind();
    print("\033BHEAD\r\n\033FTOTAL\033G\r\n");
    const int lh = static_cast<int>(20 * 1.15); // "|" is 20 high at size 10
    const std::vector<Step> expected = {{"text", 0, lh, "HEAD", "Arial", 10, false},
                                        {"text", 0, 2 * lh, "TOTAL", "Arial", 20, false},
                                        {"text", 0, 3 * lh, " ", "Arial", 10, false}};
    EXPECT_EQ(texts(), expected);
    ASSERT_FALSE(canvas.steps.empty());
    EXPECT_EQ(canvas.steps.front().kind, "select");
    EXPECT_EQ(canvas.steps.back().kind, "end");
}

TEST_F(prtwind_Test, CodesChangeSizeBoldAndPage) {
    bind();
    print("A\r\n\033HB\r\n\033DC\r\n\033ED\r\n\033JE\033K\r\n\033CF\r\n\033QG\r\n");
    const std::vector<Step> t = texts();
    ASSERT_EQ(t.size(), 8u);
    EXPECT_EQ(canvas.steps_of("page").size(), 1u);
    EXPECT_EQ(t[1].text, "B");
    EXPECT_EQ(t[1].y, 0); // a new page starts with the counter at 0
    EXPECT_EQ(t[2].size, 10);
    EXPECT_EQ(t[3].size, 8);
    EXPECT_TRUE(t[4].bold);
    EXPECT_FALSE(t[5].bold);
    EXPECT_EQ(t[5].text, " ");
    EXPECT_EQ(t[6].size, 12);  // no font name: 12, forty "_" fit the 800 page
    EXPECT_EQ(t[7].text, "G"); // an unknown code draws nothing
    // The job font comes back after the job.
    EXPECT_EQ(canvas.font_size(), 10);
    EXPECT_FALSE(canvas.bold());
}

TEST_F(prtwind_Test, NormalSizeShrinksUntilFortyColumnsFit) {
    bind();
    canvas.pageWidth = 300; // 40 x 12 = 480, 400, 320, then 240 fits
    print("\033CA\r\n\033FB\r\n");
    const std::vector<Step> t = texts();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].size, 6);
    EXPECT_EQ(t[1].size, 12); // twice the new base size
    EXPECT_EQ(printers.slot(2).font_size, 6);
}

TEST_F(prtwind_Test, PicturesAreDrawnAtTheirSizeAndMissingOnesSkipped) {
    testsupport::TempDir dir;
    QImage picture(30, 50, QImage::Format_RGB32);
    picture.fill(Qt::black);
    ASSERT_TRUE(picture.save(QString::fromStdString(dir.file("logo.png"))));
    bind();
    print("<image=" + dir.file("missing.png") + ">\r\nA\r\n<IMAGE=" + dir.file("logo.png") + ">\r\nB\r\n");
    const int lh = 23;
    const std::vector<Step> pictures = canvas.steps_of("picture");
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].y, 2 * lh);
    const std::vector<Step> t = texts();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].y, lh); // the missing picture did not advance
    EXPECT_EQ(t[1].y, ((2 * lh + 50) / lh + 1) * lh);
}

struct prtwind_HeightCase {
    const char* name;
    int lines;
    int expected;
};
void PrintTo(const prtwind_HeightCase& c, std::ostream* os) {
    *os << c.name;
}

class prtwind_LineHeight : public prtwind_Test, public ::testing::WithParamInterface<prtwind_HeightCase> {};

TEST_P(prtwind_LineHeight, FollowsTheLinesPerPage) {
    bind(GetParam().lines);
    print("A\r\nB\r\n");
    const std::vector<Step> t = texts();
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].y, GetParam().expected);
    EXPECT_EQ(t[1].y, 2 * GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(prtwind, prtwind_LineHeight,
                         ::testing::Values(prtwind_HeightCase{"Twenty", 20, 23},
                                           prtwind_HeightCase{"Forty", 40, 25}, // 1000 / 40
                                           prtwind_HeightCase{"Hundred", 100, 10},
                                           prtwind_HeightCase{"TooMany", 200, 20}), // 5 < 20 / 2
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(prtwind_Test, AFullPageStartsANewOne) {
    bind();
    canvas.pageHeight = 100; // lines at 23, 46, 69, 92; then 115 > 100
    print("1\r\n2\r\n3\r\n4\r\n5\r\n");
    const std::vector<Step> t = texts();
    ASSERT_EQ(t.size(), 5u);
    EXPECT_EQ(t[3].y, 92);
    EXPECT_EQ(t[4].y, 0);
    EXPECT_EQ(canvas.steps_of("page").size(), 1u);
}

TEST_F(prtwind_Test, AbortDiscardsTheNextJobOnly) {
    bind();
    printers.abort_windows_printer(2);
    EXPECT_TRUE(printers.abort_requested());
    print("A\r\nB\r\n");
    EXPECT_FALSE(printers.abort_requested());
    EXPECT_EQ(canvas.steps.back().kind, "abort");
    print("A\r\nB\r\n");
    EXPECT_EQ(canvas.steps.back().kind, "end");
}

TEST_F(prtwind_Test, BarcodeMarkersSwitchTheFont) {
    bind();
    print("A\r\nbcodebegin\r\n*123*\r\nbcodeend\r\nB\r\n");
    std::vector<Step> t = texts();
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[1].font, "Arial"); // no barcode font: the job font
    EXPECT_EQ(t[1].y, 2 * 23);     // markers do not advance
    printers.set_barcode_font("Code 39", 24);
    canvas.steps.clear();
    print("A\r\nbcodebegin\r\n*123*\r\nbcodeend\r\nB\r\n");
    t = texts();
    ASSERT_EQ(t.size(), 3u);
    EXPECT_EQ(t[1].font, "Code 39");
    EXPECT_EQ(t[1].size, 24);
    EXPECT_EQ(t[2].font, "Arial");
    EXPECT_EQ(t[2].size, 10);
}

TEST_F(prtwind_Test, StoretallyVariantHasNoMarkersAndNoAbort) {
    SpoolPrinters plain(canvas, SpoolPrinterOptions{false, false});
    ASSERT_EQ(plain.bind_windows_printer(1, "EPSON", 0), 3);
    canvas.steps.clear();
    plain.abort_windows_printer(1);
    EXPECT_FALSE(plain.abort_requested());
    prtwind_Spool file("A\r\nbcodebegin\r\n");
    plain.print_spool_file(1, file.stream);
    ASSERT_EQ(texts().size(), 2u);
    EXPECT_EQ(texts()[1].text, "bcodebegin");
    EXPECT_EQ(canvas.steps.back().kind, "end");
}

TEST(prtwind_QtCanvas, MeasuresTextAndPageOfThePrinter) {
    const auto canvas = make_qt_printer_canvas();
    canvas->set_font("Courier", 10);
    EXPECT_GT(canvas->text_height("|"), 1);
    EXPECT_GT(canvas->text_width("____"), canvas->text_width("_"));
    EXPECT_GT(canvas->page_height(), canvas->page_width());
    EXPECT_FALSE(canvas->printing());
}

} // namespace
} // namespace platform::report
