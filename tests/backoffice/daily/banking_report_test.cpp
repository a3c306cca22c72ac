// The banking report on the recording canvas (geometry, page breaks, copies, left-out
// amounts), its journal copy byte for byte, its failures, and real PDF pages read back with
// pdftotext through the PDF canvas and through the program's printer object.
#include "backoffice/daily/banking_report.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "../../platform/report/report_test_support.h"
#include "../../support/temp_dir.h"
#include "backoffice/language/lang_records.h"
#include "platform/core/error.h"
#include "platform/report/printer.h"
#include "platform/report/printer_canvas.h"
#include "platform/report/report.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"

namespace {

using bo::SummaryAmount;
using platform::report::RecordingPrinterCanvas;

// Prints a small banking summary through PrintBanking and compares what reaches the page and the
// journal with exact positions and bytes. The fixture supplies a fixed clock, a data directory, a
// summary and a canvas that records its drawing steps; add_tenders fills the rows and the summary
// together, print sends them, and drawn_text and journal read the two results back. A finished
// print marks the summary, so a second print of it is a copy and the order of prints matters. The
// failure tests pin the order in which printer, journal and print job are touched.
bo::BankingReportTexts full_texts() {
    bo::BankingReportTexts t;
    t.report_title = "BANKING";
    t.store_label = "STORE";
    t.terminal_label = "TERM";
    t.cashier_label = "CASHIER";
    t.from_label = "FROM";
    t.to_label = "TO";
    t.tender_heading = "TENDER";
    t.counted_heading = "COUNTED";
    t.expected_heading = "EXPECTED";
    t.over_short_heading = "OVER/SHORT";
    t.totals_caption = "TOTALS";
    t.summary_heading = "SUMMARY";
    // Each label carries its index, so finding Amount5 in the output also shows which slot it came
    // from. None is empty, because an empty label leaves its amount out of the report.
    for (std::size_t i = 0; i < t.amount_labels.size(); ++i)
        t.amount_labels[i] = "Amount" + std::to_string(i);
    return t;
}

class BankingReportTest : public testsupport::DataDirTest {
protected:
    // 14.5 / 24 of a day is 14:30, which the report writes as 02:30:00 p.
    platform::FixedClock clock{platform::encode_date(2026, 5, 6) + 14.5 / 24};
    shared::SetupContext setup;
    // Held by pointer because the record is constructed from setup, and SetUp fills setup.DataDir
    // first. It is declared after clock and setup, so it is destroyed before them.
    std::unique_ptr<bo::TSummary_Record> summary;
    bo::TBankTenderRows rows;
    RecordingPrinterCanvas canvas;
    bo::BankingReportInput input;

    void SetUp() override {
        setup.DataDir = dir.path();
        summary = std::make_unique<bo::TSummary_Record>(setup, clock);
        summary->store_number = 4;
        summary->date_from = summary->date_to = platform::encode_date(2026, 5, 6);
        // Times are fractions of a day, kept apart from the dates: 9.0 / 24 appears as 09:00 a and
        // 17.5 / 24 as 05:30 p.
        summary->time_from = 9.0 / 24;
        summary->time_to = 17.5 / 24;
        canvas.pageWidth = 2400;
        canvas.pageHeight = 1290; // 43 lines of 30: 40 a page
        input.data_directory = dir.path();
        input.company_name = "Harbour Goods";
        input.texts = full_texts();
    }

    // Numbers the tenders from 1 and fills the summary slot one lower, so tender 12 has
    // counted[11] = 120.00 and expected[11] = 119.75. Every difference is 0.25, which a double
    // holds exactly. Rows are appended while the amounts are written from slot 0, so call it once,
    // on an empty list.
    void add_tenders(int count) {
        for (int i = 0; i < count; ++i) {
            rows.rows.push_back({"T" + std::to_string(i + 1), i + 1});
            summary->counted[static_cast<std::size_t>(i)] = 10.0 * (i + 1);
            summary->expected[static_cast<std::size_t>(i)] = 10.0 * (i + 1) - 0.25;
        }
    }
    void print() { bo::PrintBanking(canvas, clock, input, *summary, rows); }
    // Reads the file afresh on each call, so a size taken between two prints can be compared with
    // the size after the second.
    std::string journal() const { return testsupport::read_whole_file(dir.file("Journal.Dat")); }

    // The texts drawn, with the page each is on (1 first).
    struct Drawn {
        int page;
        RecordingPrinterCanvas::Step step;
    };
    // The canvas records a "page" step for a break but none for the first sheet, so the count
    // starts at 1 and goes up before the texts that follow a break.
    std::vector<Drawn> drawn() const {
        std::vector<Drawn> out;
        int page = 1;
        for (const auto& step : canvas.steps) {
            if (step.kind == "page") ++page;
            if (step.kind == "text") out.push_back({page, step});
        }
        return out;
    }
    // Compares the whole text, so a longer text that merely contains it is not found. Results keep
    // the drawing order, which is how the tests tell the heading on page 1, at [0], from its
    // repeat at [1].
    std::vector<Drawn> drawn_text(const std::string& text) const {
        std::vector<Drawn> out;
        for (const Drawn& d : drawn())
            if (d.step.text == text) out.push_back(d);
        return out;
    }
};

// ---- Geometry ----

struct GeometryCase {
    // Also becomes the suffix of the test's name, where googletest accepts letters, digits and
    // underscores.
    const char* name;
    int width, height;
    // The expected measures; a, b and c are the right edges at which the three amount columns end.
    int font_size, line_height, margin, lines_per_page, column1, a, b, c;
};

// googletest finds this through the namespace of GeometryCase, so the two must stay together.
// Without it a failing case would be shown as raw bytes.
void PrintTo(const GeometryCase& c, std::ostream* os) {
    *os << c.name << " (" << c.width << " x " << c.height << ")";
}

class BankingGeometryTest : public ::testing::TestWithParam<GeometryCase> {};

TEST_P(BankingGeometryTest, ColumnsAndLinesFollowTheFontMeasures) {
    const GeometryCase& c = GetParam();
    RecordingPrinterCanvas canvas;
    canvas.pageWidth = c.width;
    canvas.pageHeight = c.height;
    const bo::BankingReportGeometry g = bo::MeasureBankingPage(canvas);
    EXPECT_EQ(g.font_size, c.font_size);
    // Measuring also sets the font on the canvas, since the column positions hold for that font
    // alone. The canvas is therefore asked as well as the result.
    EXPECT_EQ(canvas.font_size(), c.font_size);
    EXPECT_EQ(canvas.font_name(), "MS Sans Serif");
    EXPECT_EQ(g.line_height, c.line_height);
    // A hundredth of the page width in both cases: 2400 gives 24 and 400 gives 4.
    EXPECT_EQ(g.margin, c.margin);
    // Three lines fewer than the height holds: 3000 / 30 is 100 and leaves 97, 600 / 30 is 20 and
    // leaves 17.
    EXPECT_EQ(g.lines_per_page, c.lines_per_page);
    EXPECT_EQ(g.column1, c.column1);
    EXPECT_EQ(g.columnA, c.a);
    EXPECT_EQ(g.columnB, c.b);
    EXPECT_EQ(g.columnC, c.c);
}

// Normal page: X 10 wide, "{_}" 20 high. Narrow: 400 / 90 is below 5, so 8 points (X 8 wide)
// and the amounts at half, three quarters and the whole width.
INSTANTIATE_TEST_SUITE_P(Pages, BankingGeometryTest,
                         ::testing::Values(GeometryCase{"normal", 2400, 3000, 10, 30, 24, 97, 138, 332, 486,
                                                        640},
                                           GeometryCase{"narrow", 400, 600, 8, 30, 4, 17, 80, 200, 300, 400}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Pages ----

TEST_F(BankingReportTest, TwelveTendersBreakToASecondPageWithTheFullHeading) {
    // Twelve tenders with the labelled summary amounts need more than the 40 lines of one page and
    // fit on two.
    add_tenders(12);
    print();
    ASSERT_EQ(canvas.steps_of("begin").size(), 1u);
    // "begin" opens the first sheet, so a single "page" step means two pages.
    ASSERT_EQ(canvas.steps_of("page").size(), 1u);
    ASSERT_EQ(canvas.steps_of("end").size(), 1u);
    const auto page_no = drawn_text("Page No. 2");
    ASSERT_EQ(page_no.size(), 1u);
    EXPECT_EQ(page_no[0].page, 2);
    // A character is 10 wide in this font, so the ten characters of "Page No. 2" take 100 and end
    // at the right edge.
    EXPECT_EQ(page_no[0].step.x, 2400 - 100);
    EXPECT_EQ(page_no[0].step.y, 30);
    EXPECT_TRUE(drawn_text("Page No. 1").empty());
    for (const char* heading :
         {"Harbour Goods", "BANKING STORE 4", "May 6 2026       02:30:00 p", "FROM", "TO"}) {
        const auto found = drawn_text(heading);
        // Once on each page; the loop then requires the same height on both, so the second page
        // repeats the heading rather than a shortened one.
        ASSERT_EQ(found.size(), 2u) << heading;
        EXPECT_EQ(found[1].page, 2) << heading;
        EXPECT_EQ(found[0].step.y, found[1].step.y) << heading;
    }
    const auto company = drawn_text("Harbour Goods");
    EXPECT_TRUE(company[0].step.bold);
    // Thirteen characters take 130, which centred on 2400 starts at 1135.
    EXPECT_EQ(company[0].step.x, (2400 - 130) / 2);
    EXPECT_EQ(company[0].step.y, 60);
    // The first print is no copy on any page, and marks the summary.
    EXPECT_TRUE(drawn_text("Copy").empty());
    EXPECT_TRUE(summary->printed);
    // Tender 12 on line 24: name at the margin, amounts ending at A, B and C.
    const auto t12 = drawn_text("T12");
    ASSERT_EQ(t12.size(), 1u);
    EXPECT_EQ(t12[0].step.x, 24);
    EXPECT_EQ(t12[0].step.y, 24 * 30);
    const auto counted = drawn_text("120.00");
    ASSERT_FALSE(counted.empty());
    // Six characters take 60, so the amount starts at 272 to end at column A.
    EXPECT_EQ(counted[0].step.x + 60, 332);
    const auto difference = drawn_text("0.25");
    // One for each tender. The total difference, 12 times 0.25, is 3.00 and so is not counted
    // here.
    EXPECT_EQ(difference.size(), 12u);
    EXPECT_EQ(difference[0].step.x + 40, 640);
    // The rules: line 5 and below the window lines on each page, and under the tenders.
    const auto rules = canvas.steps_of("rule");
    ASSERT_EQ(rules.size(), 5u);
    EXPECT_EQ(rules[0].y, 5 * 30 + 15);
    EXPECT_EQ(rules[0].x, 0);
    EXPECT_EQ(rules[0].x_end, 2400);
}

TEST_F(BankingReportTest, ASecondPrintShowsCopyOnEveryPage) {
    add_tenders(12);
    print();
    // Taken before the second print, because the journal grows by one block with each print.
    const std::size_t first_block = journal().size();
    // drawn() counts breaks from the start of the list, so leftover steps would mix the first
    // print's texts in and push the page numbers of the second one up.
    canvas.steps.clear();
    print();
    const auto copies = drawn_text("Copy");
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_EQ(copies[0].page, 1);
    EXPECT_EQ(copies[1].page, 2);
    EXPECT_EQ(copies[0].step.x, 2400 - 40);
    EXPECT_EQ(copies[0].step.y, 60);
    // Two prints, two journal blocks of the same size.
    EXPECT_EQ(journal().size(), 2 * first_block);
}

TEST_F(BankingReportTest, AnAmountWithAnEmptyLabelIsLeftOutOfPageAndJournal) {
    add_tenders(2);
    summary->amount(SummaryAmount::Gift) = 7.77;
    summary->amount(SummaryAmount::FloatIn) = 6.66;
    // The amount stays at 7.77, so the missing label alone decides. FloatIn keeps its label and
    // shows that the other amounts are still printed.
    input.texts.amount_labels[static_cast<std::size_t>(SummaryAmount::Gift)].clear();
    print();
    EXPECT_TRUE(drawn_text("7.77").empty());
    EXPECT_EQ(journal().find("7.77"), std::string::npos);
    const auto float_in = drawn_text("6.66");
    ASSERT_EQ(float_in.size(), 1u);
    // Four characters take 40, so a summary amount ends at column B.
    EXPECT_EQ(float_in[0].step.x + 40, 486);
    // The label stands after one tab and the amount after four, the position of the EXPECTED
    // heading in the journal, which matches column B on the page.
    EXPECT_NE(journal().find("\tAmount5\t\t\t6.66\t"), std::string::npos);
    EXPECT_EQ(drawn_text("Amount8").size(), 0u);
}

// ---- Journal copy ----

TEST_F(BankingReportTest, JournalCopyOfACashierBankingByteForByte) {
    rows.rows = {{"CASH", 1}, {"VISA", 2}};
    summary->counted[0] = 100.5;
    summary->expected[0] = 100;
    summary->counted[1] = 20;
    summary->expected[1] = 25;
    summary->amount(SummaryAmount::Exchange) = 1.25;
    summary->amount(SummaryAmount::Tax1) = 3.5;
    // Empties all the labels, so the two set next give the only summary lines in the expected
    // block.
    input.texts.amount_labels = {};
    input.texts.amount_labels[static_cast<std::size_t>(SummaryAmount::Tax1)] = "GST";
    input.texts.amount_labels[static_cast<std::size_t>(SummaryAmount::Exchange)] = "Exchange";
    // With terminal 2 and cashier 7 both given, the terminal shares its line with the time and the
    // cashier gets the next one.
    input.choice = {bo::BankingKind::Cashier, 2, "7"};
    print();
    // A line with content ends in a tab and an empty line has none. Over/short is counted less
    // expected, so VISA gives 20.00 - 25.00 = -5.00 and the totals 120.50 - 125.00 = -4.50. The
    // caption stands after one tab, counted after three, expected after four and over/short after
    // five.
    const std::vector<std::string> lines = {
        "",
        "",
        "Harbour Goods\t",
        "BANKING STORE 4\t",
        "",
        "TERM  2       May 6 2026       02:30:00 p\t",
        "CASHIER  7\t",
        "",
        "FROM\tMay 6 2026\t\t09:00 a\t",
        "TO\tMay 6 2026\t\t05:30 p\t",
        "",
        "",
        "\tTENDER\t\tCOUNTED\tEXPECTED\tOVER/SHORT\t",
        "\tCASH\t\t100.50\t100.00\t0.50\t",
        "\tVISA\t\t20.00\t25.00\t-5.00\t",
        "",
        "\tTOTALS\t\t120.50\t125.00\t-4.50\t",
        "",
        "SUMMARY\t",
        "",
        "\tExchange\t\t\t1.25\t",
        "\tGST\t\t\t3.50\t",
    };
    // The last line ends with CR LF too, so a following block starts on a line of its own.
    std::string expected;
    for (const std::string& line : lines)
        expected += line + "\r\n";
    EXPECT_EQ(journal(), expected);
    // The page shows the same mode lines; the totals line carries no caption there.
    EXPECT_EQ(drawn_text("TERM  2       May 6 2026       02:30:00 p").size(), 1u);
    EXPECT_EQ(drawn_text("CASHIER  7").size(), 1u);
    EXPECT_TRUE(drawn_text("TOTALS").empty());
}

TEST_F(BankingReportTest, ModeLinesByBankingKind) {
    struct Case {
        bo::BankingReportChoice choice;
        std::vector<std::string> lines;
    };
    const std::string time = "May 6 2026       02:30:00 p";
    // Terminal 0 means no terminal: the terminal kind then shows the time alone, while the cashier
    // kind keeps the seven blanks that would have parted the terminal from the time.
    const Case cases[] = {
        {{bo::BankingKind::Store, 0, ""}, {time}},
        {{bo::BankingKind::Terminal, 3, ""}, {time, "TERM  3"}},
        {{bo::BankingKind::Terminal, 0, ""}, {time}},
        {{bo::BankingKind::Cashier, 0, "12"}, {"       " + time, "CASHIER  12"}},
        {{bo::BankingKind::Clerk, 5, "9"}, {"TERM  5       " + time, "Clerk #  9"}},
    };
    for (const Case& c : cases) {
        input.choice = c.choice;
        const auto lines = bo::BankingJournalLines(input, *summary, rows, clock.now());
        // Index 5 is the first mode line, after two empty lines, the company, the title and
        // another empty line. The strict comparison leaves room for the line read after the loop.
        ASSERT_GT(lines.size(), 5 + c.lines.size());
        for (std::size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_EQ(lines[5 + i], c.lines[i] + "\t") << static_cast<int>(c.choice.kind);
        // The empty line right after the expected ones shows that no further mode line was added.
        EXPECT_EQ(lines[5 + c.lines.size()], "");
    }
}

// The position is the number of tabs that should stand before the value, and tabs already in the
// line count. After A and B the line holds three, so position 5 adds two before C. An empty value
// changes nothing, not even the tabs.
TEST(PlaceAtTabTest, TabsUpToThePositionThenTheValueAndOneTab) {
    std::string line;
    bo::PlaceAtTab(line, 1, "A");
    EXPECT_EQ(line, "\tA\t");
    bo::PlaceAtTab(line, 4, "");
    EXPECT_EQ(line, "\tA\t");
    bo::PlaceAtTab(line, 1, "B"); // already past: no tab added
    EXPECT_EQ(line, "\tA\tB\t");
    bo::PlaceAtTab(line, 5, "C");
    EXPECT_EQ(line, "\tA\tB\t\t\tC\t");
}

// ---- Failures ----

TEST_F(BankingReportTest, AJournalThatCannotBeOpenedStopsThePrintUnmarked) {
    add_tenders(2);
    // A folder with the journal's name makes opening it as a file fail, whatever rights the
    // account running the test has.
    testsupport::make_dirs(dir.file("Journal.Dat"));
    try {
        print();
        FAIL() << "printed over a journal that is a folder";
    } catch (const platform::FileError& e) {
        EXPECT_NE(std::string(e.what()).find("Journal.Dat"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(summary->printed);
    // No job was begun: the journal is opened before the printer is started, so this failure costs
    // no paper.
    EXPECT_TRUE(canvas.steps_of("begin").empty());
}

TEST_F(BankingReportTest, WithoutAnyPrinterTheErrorSaysSoAndNothingIsWritten) {
    add_tenders(2);
    platform::report::TPrinter printer(std::make_shared<platform::report::FakeInstalledPrinters>(
        std::vector<std::string>{}, "", dir.path()));
    try {
        bo::PrintBanking(printer, clock, input, *summary, rows);
        FAIL() << "printed without a printer";
    } catch (const platform::report::ReportError& e) {
        EXPECT_STREQ(e.what(), "No printer is installed");
    }
    EXPECT_FALSE(summary->printed);
    // The file is absent, not just empty, because the printer is looked for before the journal is
    // opened.
    EXPECT_FALSE(std::filesystem::exists(dir.file("Journal.Dat")));
}

TEST_F(BankingReportTest, APrinterThatCannotStartTheJobLeavesTheSummaryAndJournalUnwritten) {
    add_tenders(2);
    // Creating the canvas for a folder that does not exist raises nothing here; the failure comes
    // when the print job starts, inside the try.
    const auto pdf = platform::report::make_pdf_printer_canvas(dir.file("no such folder/banking.pdf"));
    try {
        bo::PrintBanking(*pdf, clock, input, *summary, rows);
        FAIL() << "printed on a printer that cannot start";
    } catch (const platform::report::ReportError& e) {
        EXPECT_STREQ(e.what(), "The printer could not start the print job");
    }
    EXPECT_FALSE(summary->printed);
    // No block is in the journal, so it is not written before the job has started.
    EXPECT_EQ(journal(), "");
}

// ---- Texts ----

TEST_F(BankingReportTest, TextsComeFromTheBankingRecordAndTheStoreTaxNames) {
    std::vector<std::uint8_t> image(1146, 0);
    // Copies the text without a length check; the offset plus the text must stay inside the 1146
    // bytes of the image.
    auto put = [&image](std::size_t at, const std::string& text) {
        std::copy(text.begin(), text.end(), image.begin() + static_cast<std::ptrdiff_t>(at));
    };
    using L = bo::TI_BANKlangtype;
    // The record holds two titles with different texts, which shows that the report takes
    // kReportTitle and not this one.
    put(L::kTitle, "DAILY BANKING");
    put(L::kReportTitle, "BANK REPORT");
    put(L::kStoreLabel, "Store");
    put(L::kTerminalLabel, "Terminal");
    put(L::kExchangeLabel, "Exchange");
    put(L::kGift, "Gift");
    put(L::kSpecialOrderComplete, "S.O. Complete");
    put(L::kReportSummaryHeading, "SUMMARY");
    testsupport::write_binary_file(dir.file("I_BANK.ENG"), image);
    const L lang(setup, dir.path(), "I_BANK.ENG");
    ASSERT_TRUE(lang.Valid());
    shared::TStoreTag store("", "");
    // The store numbers its tax names from 0, so name 0 labels Tax1 and name 1 labels Tax2.
    store.writetax_name(0, "GST");
    store.writetax_name(1, "PST");
    const bo::BankingReportTexts texts = bo::BankingReportTextsFrom(lang, store);
    EXPECT_EQ(texts.report_title, "BANK REPORT");
    EXPECT_EQ(texts.store_label, "Store");
    EXPECT_EQ(texts.terminal_label, "Terminal");
    EXPECT_EQ(texts.summary_heading, "SUMMARY");
    auto label = [&texts](SummaryAmount a) { return texts.amount_labels[static_cast<std::size_t>(a)]; };
    EXPECT_EQ(label(SummaryAmount::Exchange), "Exchange");
    EXPECT_EQ(label(SummaryAmount::Gift), "Gift");
    EXPECT_EQ(label(SummaryAmount::SpecialOrderComplete), "S.O. Complete");
    EXPECT_EQ(label(SummaryAmount::Tax1), "GST");
    EXPECT_EQ(label(SummaryAmount::Tax2), "PST");
    EXPECT_EQ(label(SummaryAmount::FloatIn), "");
}

// ---- Real pages ----

TEST_F(BankingReportTest, PdfPagesThroughARealPrinterAndTheProgramsPrinter) {
    add_tenders(12);
    for (std::size_t i = 0; i < bo::kSummaryAmountCount; ++i)
        summary->amounts[i] = 1.0 + static_cast<double>(i);
    const std::string first = dir.file("first.pdf");
    {
        // The inner block destroys the canvas before the file is read back.
        const auto pdf = platform::report::make_pdf_printer_canvas(first);
        // This print marks the summary, which is what turns the later print of the same summary
        // into a copy.
        bo::PrintBanking(*pdf, clock, input, *summary, rows);
    }
    const std::vector<std::string> pages = report_test::pdf_page_texts(first);
    ASSERT_EQ(pages.size(), 2u);
    // The pages are joined because the amounts below may stand on either of them.
    std::string all;
    for (const std::string& page : pages)
        all += page;
    EXPECT_NE(pages[0].find("Harbour Goods"), std::string::npos) << pages[0];
    EXPECT_EQ(all.find("Copy"), std::string::npos);
    for (const char* amounts : {"10.00", "9.75", "120.00", "119.75"})
        EXPECT_NE(all.find(amounts), std::string::npos) << amounts;
    EXPECT_NE(all.find("0.25"), std::string::npos);
    // The reprint on the program's current printer.
    auto installed = std::make_shared<platform::report::FakeInstalledPrinters>(
        std::vector<std::string>{"Office"}, "Office", dir.path());
    platform::report::TPrinter printer(installed);
    bo::PrintBanking(printer, clock, input, *summary, rows);
    const std::vector<std::string> reprint = report_test::pdf_page_texts(installed->pdf_file("Office"));
    // Without this check the loop below would also pass for a document with no pages.
    ASSERT_FALSE(reprint.empty());
    for (const std::string& page : reprint)
        EXPECT_NE(page.find("Copy"), std::string::npos) << page;
    EXPECT_NE(pages[1].find("Page No. 2"), std::string::npos) << pages[1];
    EXPECT_NE(pages[1].find("Harbour Goods"), std::string::npos) << pages[1];
}

} // namespace
