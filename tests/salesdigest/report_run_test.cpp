// The report run: the running totals of the query rows, the footer texts, the label offset,
// the .PRN generations, and whole runs through the window's buttons into text,
// comma-separated and PDF files over a small invoice-summary store on the fixed clock.
#include "salesdigest/report_run.h"

#include <QDialog>
#include <QPointer>
#include <QProcess>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "backoffice/reporting/print_file_rotation.h"
#include "digest_store.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/report/preview_window.h"
#include "platform/ui/controls.h"
#include "platform/ui/form_driver.h"
#include "salesdigest/main_window.h"
#include "shared/setup/test_setup.h"

namespace salesdigest_test {

namespace {

namespace ui = platform::ui;
using salesdigest::TForm1;

// --- the running totals ---

struct TotalsCase {
    const char* name;
    // The input row. The fields after it hold what this one row must add to totals that start at
    // zero.
    salesdigest::SaleAmounts sale;
    double sub, total, tender0, ra, po;
    int count;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the case name in a
// failure instead of the raw bytes of the struct.
void PrintTo(const TotalsCase& c, std::ostream* out) {
    *out << c.name;
}

class TotalsTest : public ::testing::TestWithParam<TotalsCase> {};

// The keys are the sale's type number written as text. VOID has 0 where the others have 1, and its
// row is subtracted. RA and PAID OUT have false for both flags, and their rows leave the subtotal,
// total and count alone. Type 99 must stay out of this list, because the unknown_type case relies
// on finding no entry.
bo::TTransTypeList test_types() {
    bo::TTransTypeList types;
    types.Add("0", std::make_unique<bo::TTransTypeInfo>("SALE", 1, true, true));
    types.Add("1", std::make_unique<bo::TTransTypeInfo>("REFUND", 1, true, true));
    types.Add("2", std::make_unique<bo::TTransTypeInfo>("VOID", 0, true, true));
    types.Add("6", std::make_unique<bo::TTransTypeInfo>("RA", 1, false, false));
    types.Add("32", std::make_unique<bo::TTransTypeInfo>("PAID OUT", 1, false, false));
    return types;
}

// The tax amounts are the same in each row and TotalsTest does not check them. Only the first
// tender slot is filled, which is why the test reads TenderTTLs[0].
salesdigest::SaleAmounts sale(int type, double taxable, double total, double pay0) {
    salesdigest::SaleAmounts s;
    s.type = type;
    s.taxable = taxable;
    s.total = total;
    s.tax = {1, 2, 3, 4};
    s.pay[0] = pay0;
    return s;
}

// One call must reach six entries at once. The row with 10 taxable and 11 total leaves 10, 11 and
// a count of 1 in each of them.
TEST_P(TotalsTest, OneRowGoesIntoEverySixEntries) {
    const TotalsCase& c = GetParam();
    // A new object per case starts from zero, so the entries afterwards hold exactly what the one
    // row contributed.
    bo::TCombobox3Info order;
    salesdigest::AddToTotals(test_types(), c.sale, order);
    // DetailInfo is read from 1 to 6 here, not from 0. The number is streamed into the failure so
    // that a single wrong entry can be told from the rest.
    for (int n = 1; n <= 6; ++n) {
        const bo::TCombobox3DetailInfo& e = order.DetailInfo(n);
        EXPECT_DOUBLE_EQ(e.SubTTL, c.sub) << n;
        EXPECT_DOUBLE_EQ(e.Total, c.total) << n;
        EXPECT_DOUBLE_EQ(e.TenderTTLs[0], c.tender0) << n;
        EXPECT_DOUBLE_EQ(e.RA_TTL, c.ra) << n;
        EXPECT_DOUBLE_EQ(e.PO_TTL, c.po) << n;
        EXPECT_EQ(e.TransCnt, c.count) << n;
    }
}

// The lambda turns the case name into the test's suffix, so names must be unique and made of
// letters, digits and underscores. An RA row of 40 shows up only in RA_TTL, and a paid-out row of
// 15 only in PO_TTL; neither raises the transaction count.
INSTANTIATE_TEST_SUITE_P(
    Rows, TotalsTest,
    ::testing::Values(TotalsCase{"sale", sale(0, 10, 11, 11), 10, 11, 11, 0, 0, 1},
                      // A refund's positive tender is negated as its total is below 0.
                      TotalsCase{"refund", sale(1, -20, -20, 20), -20, -20, -20, 0, 0, 1},
                      // A sale without Add subtracts and still counts.
                      TotalsCase{"subtracting_type", sale(2, 10, 11, 11), -10, -11, -11, 0, 0, 1},
                      TotalsCase{"received_on_account", sale(6, 40, 40, 40), 0, 0, 0, 40, 0, 0},
                      TotalsCase{"paid_out", sale(32, 15, 15, 15), 0, 0, 0, 0, 15, 0},
                      TotalsCase{"unknown_type", sale(99, 5, 5, 5), 0, 0, 0, 0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TotalsTexts, BlankAmountsZeroCountAndOnlyTendersWithATotal) {
    bo::TCombobox3DetailInfo level;
    // Nine of the twelve names stay empty. The position of a name matches the position of its
    // amount in TenderTTLs.
    std::array<std::string, 12> names{"CASH", "CHEQUE", "CARD"};
    // Nothing has been added to the level yet. The count is still written as 0, while the amount
    // and the average become empty text, so no division by a zero count may show up here.
    salesdigest::TotalsTexts empty = salesdigest::MakeTotalsTexts(level, true, names, false);
    EXPECT_EQ(empty.count, "0");
    EXPECT_EQ(empty.average, "");
    EXPECT_EQ(empty.amount, "");
    // With no tender to list, the names still hold one blank entry although media_lines is 0. Code
    // that needs the number of lines must use media_lines and not the size of the vector.
    EXPECT_EQ(empty.media_names, std::vector<std::string>{" "});
    EXPECT_EQ(empty.media_lines, 0);

    level.SubTTL = 100;
    level.Total = 113;
    level.TransCnt = 3;
    // Slot 2 belongs to CARD. CASH and CHEQUE keep a zero total and must therefore be left out of
    // the list.
    level.TenderTTLs[2] = 50.5;
    const salesdigest::TotalsTexts texts = salesdigest::MakeTotalsTexts(level, true, names, true);
    EXPECT_EQ(texts.amount, "100.00");
    // The average comes from SubTTL and not from Total: 100 / 3 gives 33.33, whereas 113 / 3 would
    // give 37.67.
    EXPECT_EQ(texts.average, "33.33");
    EXPECT_EQ(texts.count, "3");
    // The last argument is true in this call, and it puts the comma behind each media name and
    // amount. The amount and average above stay without one.
    EXPECT_EQ(texts.media_names, std::vector<std::string>{"CARD,"});
    EXPECT_EQ(texts.media_amounts, std::vector<std::string>{"50.50,"});
    // Without media totals nothing is listed.
    EXPECT_EQ(salesdigest::MakeTotalsTexts(level, false, names, false).media_lines, 0);
}

// The offset is half the difference of the two arguments. 30 and 15 give 7.5, which becomes 8; 16
// and 15 give 0.5, which becomes 0; 18 and 15 give 1.5, which becomes 2. Rounding halves upwards
// would turn the 0.5 into 1. 13 and 15 give -1, which is held at 0.
TEST(LabelOffset, HalvesRoundToEvenAndNeverBelowZero) {
    EXPECT_EQ(salesdigest::LabelOffset(30, 15), 8);
    EXPECT_EQ(salesdigest::LabelOffset(13, 15), 0);
    EXPECT_EQ(salesdigest::LabelOffset(16, 15), 0);
    EXPECT_EQ(salesdigest::LabelOffset(18, 15), 2);
}

// --- the generations of a .PRN file ---

class PrintFileRotationTest : public testsupport::DataDirTest {};

// The three files leave gaps at LA1, LA2 and LA3, so the rotation must also work when generations
// are absent. The current file becomes LA0, LA0 becomes LA1, and LA4 is dropped as the oldest.
TEST_F(PrintFileRotationTest, EachGenerationMovesOneStepBack) {
    const std::string prn = dir.file("salesdigest.PRN");
    testsupport::write_text_file(prn, "old");
    testsupport::write_text_file(dir.file("salesdigest.LA0"), "la0");
    testsupport::write_text_file(dir.file("salesdigest.LA4"), "la4");
    bo::RotatePrintFiles(prn);
    // The file is moved and not copied, which leaves its name free for the next report.
    EXPECT_FALSE(platform::fs::file_exists(prn));
    EXPECT_EQ(testsupport::read_whole_file(dir.file("salesdigest.LA0")), "old");
    EXPECT_EQ(testsupport::read_whole_file(dir.file("salesdigest.LA1")), "la0");
    EXPECT_FALSE(platform::fs::file_exists(dir.file("salesdigest.LA4")));
    // There was no LA1 to move here. An LA2 would mean that the text of LA0 had been carried two
    // steps in one rotation.
    EXPECT_FALSE(platform::fs::file_exists(dir.file("salesdigest.LA2")));
}

// --- whole runs through the window ---

class ReportRunTest : public DigestStore {
protected:
    // A QPointer becomes null when its widget is destroyed. Deleting through it is then a no-op,
    // both before the first make() and after the window has gone by another way.
    QPointer<TForm1> window;
    // The path is built from the base class's dir, which is constructed before this member. The
    // folder itself is only created in SetUp.
    std::string out = dir.file("out");

    // Layout, output folder and rows are written here, before a test calls make(), so the window
    // starts on a complete store.
    void SetUp() override {
        DigestStore::SetUp();
        write_layout(kTwoOrders);
        testsupport::make_dirs(out);
        add("USER.DBF", {"USER", "NAME"}, {{"1", "Alice"}, {"2", "Bob"}});
        // Two sales give 10 + 30 = 40 taxable and 11 + 33 = 44 in total, one for each clerk. The
        // third row has type 32, paid out, and its 15 must stay out of those sums. The exact
        // amounts expected by the tests below depend on these rows.
        add("salesdigest.DBF",
            {"POSNUM", "JDATE", "STORE_", "CLERK_", "TYPE", "TAXABLE", "TOTAL", "PAYAMOUN00"},
            {{"1", "03/15/2024", "12", "1", "0", "10", "11", "11"},
             {"2", "03/15/2024", "12", "2", "0", "30", "33", "33"},
             {"3", "03/15/2024", "12", "1", "32", "0", "15", "0"}});
    }
    // The window goes before the base fixture is torn down, as it was built over that fixture's
    // setup, scripted service and clock.
    void TearDown() override {
        delete window.data();
        DigestStore::TearDown();
    }
    // Appends rows to a table of the store. Each row needs at least as many values as there are
    // fields, because they are paired by position without a check.
    void add(const char* table_name, const std::vector<std::string>& fields,
             const std::vector<std::vector<std::string>>& rows) {
        platform::data::Table table(&clock);
        table.SetDatabaseName(data);
        table.SetTableName(table_name);
        table.Open();
        for (const auto& row : rows) {
            table.Append();
            for (std::size_t i = 0; i < fields.size(); ++i)
                table.FieldByName(fields[i]).SetAsString(row[i]);
            // Append starts a record and Post finishes it, so both belong inside the loop over the
            // rows.
            table.Post();
        }
        table.Close();
    }
    // Replaces the window of an earlier call, so a test has one window at a time. Empty arguments
    // stand for a run by hand; the unattended test passes a definition name and a date keyword.
    TForm1& make(std::vector<std::string> args = {}) {
        delete window.data();
        // The services are completed before the constructor, because they are moved into the
        // window and this local can no longer be used to change them.
        salesdigest::DigestServices services{setup, scripted, clock};
        services.args = std::move(args);
        services.current_directory = run;
        services.setup_check = [](shared::SetupContext& ctx, ui::UiService& service) {
            shared::TestSetup(ctx, service);
        };
        // The start goes on without a signed-in user.
        services.companion_sign_in = [](shared::SetupContext&) { return salesdigest::SignInAnswer{}; };
        window = new TForm1(std::move(services));
        window->Show();
        // A click toggles the box, so it is sent only when the box is off; on a checked box it
        // would turn the tenders off again. It is clicked like a user would do it, so the box's
        // click handling takes part.
        if (!window->chkbxAllTenderTypes->isChecked()) ui::click(*window->chkbxAllTenderTypes);
        return *window;
    }
    // Runs one export by its button and returns the file's text. A missing file and an empty file
    // both come back as an empty string.
    std::string export_to(TForm1& w, ui::Button& button, const std::string& name) {
        const std::string path = out + "/" + name;
        // The answer to the file dialog must be queued before the click, since the whole export,
        // dialog included, runs inside ui::click.
        scripted.expect_file(path);
        ui::click(button);
        // Whatever page the run shows meanwhile, the window must be back on its Default page when
        // the click returns.
        EXPECT_EQ(w.PageControl1->currentWidget(), w.Default);
        return platform::fs::file_exists(path) ? testsupport::read_whole_file(path) : std::string();
    }
    // Collects error messages only; warnings are a separate kind of call and do not appear here.
    std::vector<std::string> errors() const {
        std::vector<std::string> texts;
        for (const auto& call : scripted.calls_of(ui::CallKind::Error))
            texts.push_back(call.text);
        return texts;
    }
};

// Splits at line feeds and drops one carriage return from the end of each line. A last line
// without a line feed is kept, and a final line feed adds no empty line: "a\r\nb\r\n" gives "a"
// and "b".
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
        start = end + 1;
    }
    return lines;
}

// The text may stand anywhere in a line, so indentation in front of it does not matter.
bool has_line_starting(const std::vector<std::string>& lines, const std::string& start) {
    for (const std::string& line : lines)
        if (line.find(start) != std::string::npos) return true;
    return false;
}

TEST_F(ReportRunTest, StoreAndClerkLevelsPrintHeadersDetailLinesAndTotals) {
    TForm1& w = make();
    w.PanelLevelCheckBox1[0]->setChecked(true);
    w.PanelLevelCheckBox1[1]->setChecked(true);
    w.CheckBox1->setChecked(true); // Show Media Totals
    const std::string text = export_to(w, *w.btnPrintToFile, "report.txt");
    // GoogleTest evaluates the streamed message only when the expectation fails, so errors()[0] is
    // not read from an empty list.
    EXPECT_TRUE(errors().empty()) << errors()[0];
    const std::vector<std::string> lines = lines_of(text);
    ASSERT_FALSE(lines.empty());
    // The words after "by" are the caption of the selected order, here the first one of the
    // layout.
    EXPECT_NE(text.find("Sales Summary Report] by Store and Clerk"), std::string::npos);
    EXPECT_TRUE(has_line_starting(lines, "Store 12")) << text;
    EXPECT_NE(text.find(w.Settings().TotalForText + " Store 12"), std::string::npos) << text;
    EXPECT_NE(text.find("Alice"), std::string::npos) << text; // the clerk's name in the detail line
    EXPECT_NE(text.find("Bob"), std::string::npos) << text;
    EXPECT_NE(text.find("Grand Total:"), std::string::npos) << text;
    // 10 + 30 from the two sales. The paid-out 15 would make it 55 if it were counted as a sale.
    EXPECT_NE(text.find("40.00"), std::string::npos) << text; // the grand total of the sales
    EXPECT_NE(text.find("44.00"), std::string::npos) << text;
    EXPECT_NE(text.find("15.00"), std::string::npos) << text; // the paid-out line
    EXPECT_NE(text.find("Mar 15/2024   10:00AM"), std::string::npos) << text;
    // The work table is gone after the output; the folder is remembered.
    EXPECT_FALSE(platform::fs::file_exists(work + "/TmpSINV.DBF"));
    EXPECT_EQ(w.Settings().SaveDialogInitialDir, out + "/");
    const auto dialogs = scripted.calls_of(ui::CallKind::FileDialog);
    // This has to be an ASSERT, because the next line reads the first element.
    ASSERT_EQ(dialogs.size(), 1u);
    EXPECT_EQ(dialogs[0].file.filter, "Text files (*.txt)|*.TXT");
}

TEST_F(ReportRunTest, WithoutTheClerkTotalsTheStoreIsTheDetailLine) {
    TForm1& w = make();
    w.PanelLevelCheckBox1[0]->setChecked(true);
    // The clerk box is cleared explicitly since level totals are on when nothing has been saved.
    // The store then becomes the innermost level with a total, and its line replaces both the
    // clerk lines and the store's header and footer.
    w.PanelLevelCheckBox1[1]->setChecked(false);
    const std::string text = export_to(w, *w.btnPrintToFile, "store.txt");
    EXPECT_EQ(text.find(w.Settings().TotalForText), std::string::npos) << text;
    EXPECT_EQ(text.find("Alice"), std::string::npos) << text;
    EXPECT_EQ(text.find("Store 12"), std::string::npos) << text; // no header for the innermost level
    EXPECT_NE(text.find("12 "), std::string::npos) << text;
    // The paid-out line shows only with media totals.
    EXPECT_EQ(text.find("15.00"), std::string::npos) << text;
}

TEST_F(ReportRunTest, ExportToExcelEndsEveryLabelWithACommaAndTrimsTheFields) {
    TForm1& w = make();
    w.PanelLevelCheckBox1[0]->setChecked(true);
    w.PanelLevelCheckBox1[1]->setChecked(true);
    const std::string text = export_to(w, *w.bbtnExportToExcel, "report.csv");
    ASSERT_FALSE(text.empty());
    EXPECT_NE(text.find(w.Settings().TotalForText + " Store 12,"), std::string::npos) << text;
    EXPECT_NE(text.find("Alice,"), std::string::npos) << text;
    // Every field a comma ends carries no blanks around it.
    for (const std::string& line : lines_of(text)) {
        std::size_t start = 0;
        // Only text that ends in a comma is examined; what follows the last comma of a line is
        // ignored.
        for (std::size_t end = line.find(','); end != std::string::npos; end = line.find(',', start)) {
            const std::string field = line.substr(start, end - start);
            // Empty fields are normal in this output, and front() or back() on an empty string
            // would be undefined.
            if (!field.empty()) {
                EXPECT_NE(field.front(), ' ') << line;
                EXPECT_NE(field.back(), ' ') << line;
            }
            start = end + 1;
        }
    }
    // The leading line break requires the label to begin its line. Then come the count 2, the
    // amount 40.00, four empty fields, the total 44.00 and the average 40 / 2 = 20.00.
    EXPECT_NE(text.find("\r\nGrand Total:,2,40.00,,,,,44.00,20.00,"), std::string::npos) << text;
    EXPECT_EQ(scripted.calls_of(ui::CallKind::FileDialog)[0].file.filter, "CSV files (*.csv)|*.CSV");
}

TEST_F(ReportRunTest, AnEmptyResultWarnsAndKeepsTheWorkTable) {
    TForm1& w = make();
    w.FilterGroup(0)->writeChecked(true); // the date filter
    // The store's rows are all dated 03/15/2024, so this range selects none of them.
    w.FilterGroup(0)->writeLoText("01/01/2020");
    w.FilterGroup(0)->writeHiText("01/02/2020");
    const std::string text = export_to(w, *w.btnPrintToFile, "none.txt");
    EXPECT_TRUE(text.empty());
    const auto warnings = scripted.calls_of(ui::CallKind::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].text, "Result Table is Empty");
    // Runs that produce output remove the work table, as the text and preview tests check; the
    // empty result is the case that leaves it behind.
    EXPECT_TRUE(platform::fs::file_exists(work + "/TmpSINV.DBF"));
}

TEST_F(ReportRunTest, PdfCarriesTheReportAsText) {
    TForm1& w = make();
    w.PanelLevelCheckBox1[0]->setChecked(true);
    const std::string path = out + "/report.pdf";
    scripted.expect_file(path);
    ui::click(*w.bbtnPdf);
    ASSERT_TRUE(platform::fs::file_exists(path));
    QProcess pdftotext;
    // The dash makes pdftotext write to standard output, from which the text is read below.
    pdftotext.start("pdftotext", {QString::fromStdString(path), "-"});
    // waitForFinished also returns false when the program could not be started or needs more than
    // 30 seconds. The test is then skipped, after the existence of the PDF has already been
    // checked.
    if (!pdftotext.waitForFinished(30000)) GTEST_SKIP() << "pdftotext is not installed";
    const std::string text = pdftotext.readAllStandardOutput().toStdString();
    EXPECT_NE(text.find("Sales Summary Report] by Store and Clerk"), std::string::npos) << text;
    EXPECT_NE(text.find("Grand Total:"), std::string::npos) << text;
}

// View shows the pages in the preview window while the "QViewPage" page is up; the call
// returns when the window closes.
TEST_F(ReportRunTest, ViewShowsThePreviewUntilItCloses) {
    TForm1& w = make();
    bool on_view_page = false;
    int pages = 0;
    // The callback runs while the click below is still in progress. That is the only moment at
    // which the view page can be observed, so it is recorded in locals and checked afterwards.
    scripted.expect_dialog([&](QDialog& dialog) {
        on_view_page = w.PageControl1->currentWidget() == w.QViewPage;
        // If a different dialog came up, pages would stay 0 and the check for one page would fail.
        if (auto* preview = dynamic_cast<platform::report::ReportPreviewWindow*>(&dialog))
            pages = preview->page_count();
        return ui::ModalResult::Cancel;
    });
    ui::click(*w.Panel2Button1);
    EXPECT_TRUE(on_view_page);
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(w.PageControl1->currentWidget(), w.Default);
    EXPECT_TRUE(errors().empty());
    EXPECT_FALSE(platform::fs::file_exists(work + "/TmpSINV.DBF"));
}

TEST_F(ReportRunTest, AnUnwritableFileIsAnErrorNamingIt) {
    TForm1& w = make();
    // The folder "missing" is not created, so the file cannot be opened for writing.
    const std::string path = out + "/missing/report.txt";
    scripted.expect_file(path);
    ui::click(*w.btnPrintToFile);
    ASSERT_EQ(errors().size(), 1u);
    EXPECT_NE(errors()[0].find("report.txt"), std::string::npos) << errors()[0];
    EXPECT_TRUE(w.Failed());
}

// The unattended "Print to File" keeps the earlier generations beside the new report.
TEST_F(ReportRunTest, UnattendedPrintToFileRotatesTheGenerations) {
    // The defaults, the definition and the old generations must be on disk before make(), because
    // the run reads them on its own without further input. The folder after the comma is where the
    // report goes.
    write_defaults("[ReportsBatch]\r\nOutput_Type=2," + out + "\r\n");
    testsupport::write_text_file(work + "/daily.ini", "[salesdigest]\r\nC1=0\r\n");
    testsupport::write_text_file(out + "/salesdigest.PRN", "old");
    testsupport::write_text_file(out + "/salesdigest.LA0", "la0");
    testsupport::write_text_file(out + "/salesdigest.LA4", "la4");
    // "daily" selects daily.ini in the work folder. "/d today" sets the date range to the fixed
    // clock's day, which is the date of the rows in the store.
    TForm1& w = make({"daily", "/d", "today"});
    // Calling the timer's handler directly starts the unattended run at once, without waiting for
    // the event loop.
    w.Timer1Timer();
    EXPECT_FALSE(platform::fs::file_exists(out + "/salesdigest.LA4"));
    EXPECT_EQ(testsupport::read_whole_file(out + "/salesdigest.LA1"), "la0");
    EXPECT_EQ(testsupport::read_whole_file(out + "/salesdigest.LA0"), "old");
    // The old text has moved to LA0 by now, so the .PRN must hold the new report, not a mixture of
    // both.
    EXPECT_NE(testsupport::read_whole_file(out + "/salesdigest.PRN").find("Grand Total:"), std::string::npos);
}

} // namespace

} // namespace salesdigest_test
