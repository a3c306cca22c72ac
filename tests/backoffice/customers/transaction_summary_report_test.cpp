// The printed transaction summary over invoice summaries made here: the text file of
// "Print to &File" compared with golden texts (tests/backoffice/customers/golden; run with
// TXN_SUMMARY_GOLDEN_UPDATE=1 to write them anew), the sums of the levels, the preview's pages
// written as PDF and read back with pdftotext.
#include "backoffice/customers/transaction_summary_form.h"

#include <QCheckBox>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/reporting/explicit_preview_form.h"
#include "backoffice/reporting/reporting_context.h"
#include "build_paths.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/report/pdf_output.h"
#include "platform/report/report.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/edit_mask.h"
#include "platform/ui/scripted_ui.h"
#include "shared/layouts/tablesmith.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "temp_dir.h"

namespace {

namespace tsr_pd = platform::data;
namespace tsr_pu = platform::ui;

// Both orders sort on the same two fields and differ in the second caption alone, "Receipt#"
// against "Receipt Number". The combo index counts from 0 and the Breakout keys from 1, so
// choosing index 1 takes Breakout2, whose caption with a blank is what the two-line heading test
// needs.
constexpr const char* kTsrOrders = "[SIVDETAIL]\r\n"
                                   "BreakoutCount=2\r\n"
                                   "Breakout1=Date/Receipt#\r\n"
                                   "Breakout2=Date/Receipt Number\r\n"
                                   "[SIVDETAIL01]\r\n"
                                   "FieldCount=2\r\n"
                                   "Field1=Date,JDATE\r\n"
                                   "Field2=Receipt#,POSNUM\r\n"
                                   "[SIVDETAIL02]\r\n"
                                   "FieldCount=2\r\n"
                                   "Field1=Date,JDATE\r\n"
                                   "Field2=Receipt Number,POSNUM\r\n";

// One invoice row as add_rows stores it. The literals below fill the members by position, so a
// member put in the middle would shift the values after it. Store, customer, month and year are
// not here because add_rows gives them to each row as constants.
struct TsrRow {
    const char* posnum;
    int day; // of January 2024
    int clerk;
    const char* time;
    int type;
    double taxable, tax1, total, paid; // paid in pay type 0
};

// Builds a fresh data directory for each test and drives the real form through its public
// controls. The usual path is rows into salesdigest.DBF, then make, then choose, then
// print_to_file, whose returned text the test examines. Members are constructed in the order they
// are declared and the paths come from the base class's dir, so keep users of a member below it.
class TxnSummaryReportTest : public testsupport::DataDirTest {
protected:
    // The run's date and time are printed in the heading, here as "Feb 01/2024   3:05PM". With a
    // running clock the golden texts would differ on each run.
    platform::FixedClock clock{platform::encode_date(2024, 2, 1) + platform::encode_time(15, 5, 0)};
    tsr_pu::ScriptedUi ui;
    // Holds a reference to ui, so it has to stay declared after it; destruction in reverse order
    // then ends the scope before ui goes away.
    tsr_pu::ScopedUi scoped{ui};
    shared::SetupContext setup;
    std::string data = dir.file("data");
    std::string work = dir.file("work");
    std::string run = dir.file("run");

    // Puts everything a form reads on disk before a form exists: layouts, empty tables, store tag,
    // settings and report orders. A failed ASSERT here makes GoogleTest skip the test body, so no
    // test runs on a half-built directory.
    void SetUp() override {
        for (const std::string& folder : {data, work, run})
            testsupport::make_dirs(folder);
        ASSERT_TRUE(shared::install_layouts(build_paths::schema_dir(), data).ok);
        shared::TablesmithOptions options;
        options.marker_directory = data;
        options.clock = &clock;
        for (const char* table : {"SALESDIGEST", "CUSTOMER", "USER", "STORES"})
            ASSERT_EQ(shared::build_table(table, data, options).status, shared::BuildStatus::Built) << table;
        // These values come back in the report: store number 3 in "Store: 3", the tax name GST as
        // a heading, and pay type 0 as the "Cash" tender. The buffer is allocated before the
        // fields are written into it, and Post comes last.
        shared::TStoreTag store(data, "StoreTag.Dat");
        store.AllocBuf(shared::kStoreTagSize);
        store.writestore_num(3);
        store.writecomments("Main Street");
        store.writetax_name(0, "GST");
        store.writetax_name(1, "PST");
        store.writepay_type(0, "Cash");
        store.writepay_type(1, "Visa");
        ASSERT_TRUE(store.Post());
        testsupport::write_text_file(data + "/Rarevova.ini", "[String]\r\nProgName=Store Desk\r\n");
        // A test that needs other orders overwrites this file before it calls make, as the clerk
        // test does.
        testsupport::write_text_file(data + "/salesdigest1.INI", kTsrOrders);
        setup.DataDir = data;
        setup.DosData = work;
        setup.current_directory = run;
        setup.CompFile = "Rarevova.ini";
        setup.ShortDateFormat = "mm/dd/yy";
        setup.SysCompanyName = "Corner Store";
        setup.SysProgramName = "Store Desk";
    }

    // The environment carries pointers to fixture members, so the form must not outlive the test.
    // The argument list is given as an empty one, so neither an order number nor the /rb switch
    // reaches the form. A reporting context is needed by the preview test; the runs to a text file
    // do without.
    std::unique_ptr<bo::TFormSalesdigest1> make(bo::ReportingContext* reporting = nullptr) {
        bo::BreakoutFormEnv env;
        env.setup = &setup;
        env.clock = &clock;
        env.ui = &ui;
        env.reporting = reporting;
        env.args = std::vector<std::string>{};
        return std::make_unique<bo::TFormSalesdigest1>(std::move(env));
    }

    // Appends to whatever the table already holds, so a second call in one test adds to the first.
    // Each row gets store 3 and customer C1, which keeps it inside the ranges that choose sets.
    // The table object ends with the call, before a form reads the file.
    void add_rows(const std::vector<TsrRow>& rows) {
        tsr_pd::Table t(&clock);
        t.SetDatabaseName(data);
        t.SetTableName("salesdigest.DBF");
        t.Open();
        for (const TsrRow& r : rows) {
            t.Append();
            t.FieldByName("POSNUM").SetAsString(r.posnum);
            t.FieldByName("JDATE").SetAsDate(platform::encode_date(2024, 1, r.day));
            t.FieldByName("TIME").SetAsString(r.time);
            t.FieldByName("STORE_").SetAsInteger(3);
            t.FieldByName("CLERK_").SetAsInteger(r.clerk);
            t.FieldByName("TYPE").SetAsInteger(r.type);
            t.FieldByName("TAXABLE").SetAsFloat(r.taxable);
            t.FieldByName("TAX1").SetAsFloat(r.tax1);
            t.FieldByName("TOTAL").SetAsFloat(r.total);
            t.FieldByName("PAYAMOUN00").SetAsFloat(r.paid);
            t.FieldByName("CUSTCODE").SetAsString("C1");
            t.Post();
        }
    }
    // The rows of the acceptance: a sale, a pay-out and a void on Jan 05; a no-sale and an
    // unknown type on Jan 06.
    void add_standard_rows() {
        // Jan 05 sums to 10.70 - 20.00 + 0 = -9.30 over three transactions; both rows of Jan 06
        // add nothing but still count, so the grand total is -9.30 over five. The tenders come to
        // 10.70 + 20.00 = 30.70. By clerk the split is three rows for 7 and two for 8. The tests
        // below expect these numbers, so a changed row changes them too.
        add_rows({
            {"1001", 5, 7, "101500", 0, 10.00, 0.70, 10.70, 10.70},
            {"1002", 5, 7, "112000", 7, 0, 0, 20.00, 20.00},
            {"1003", 5, 8, "120500", 19, 4.00, 0.28, 4.28, 0},
            {"1004", 6, 8, "090000", 15, 0, 0, 0, 0},
            {"1005", 6, 7, "093000", 40, 3.00, 0, 3.00, 3.00},
        });
    }

    // The choices of a run: the order, the two levels' boxes, media totals, the date and
    // customer rows checked.
    void choose(bo::TFormSalesdigest1& form, int order, bool date_total, bool receipt_total, bool media,
                bool date_page_break = false, bool ranges = true) {
        form.ComboBox3->SetItemIndex(order);
        // The handler is called by hand after the index is set. It runs before the level boxes are
        // set, so the values given below are the last ones written to them.
        form.ComboBox3Change();
        form.PanelLevelCheckBox1[0]->setChecked(date_total);
        form.PanelLevelCheckBox1[1]->setChecked(receipt_total);
        form.PanelLevelCheckBox2[0]->setChecked(date_page_break);
        form.PanelLevelCheckBox2[1]->setChecked(false);
        form.CheckBox1->setChecked(media);
        form.GroupBox2CheckBox1->setChecked(true);
        // QCheckBox::setChecked does not emit clicked, so the handler that carries "All" over to
        // the type boxes is called here.
        form.GroupBox2CheckBox1Click();
        form.UncheckAllFilterRows();
        // The filter rows were just unchecked, so leaving now gives a run without any range.
        if (!ranges) return;
        bo::TFilterGroupInfo* date = form.FilterRow("Date");
        date->writeChecked(true);
        // Both bounds take part in the selection, so a receipt dated 01/31 would still be in, and
        // a low and high bound of C1 select exactly that customer.
        date->writeLoText("01/01/2024");
        date->writeHiText("01/31/2024");
        bo::TFilterGroupInfo* customer = form.FilterRow("Customer");
        customer->writeChecked(true);
        customer->writeLoText("C1");
        customer->writeHiText("C1");
    }

    // The text file of one "Print to &File" run.
    std::string print_to_file(bo::TFormSalesdigest1& form, const std::string& name) {
        const std::string path = dir.file(name + ".PRN");
        // The reply has to be queued before the click, because Button2Click asks for the file name
        // while it runs.
        ui.expect_file(path);
        // The count is compared with its value before the click, so one form can be printed
        // several times in a test.
        const int before = form.OutputsDone;
        form.Button2Click();
        EXPECT_EQ(form.OutputsDone, before + 1) << ui.transcript();
        for (const auto& call : ui.calls())
            EXPECT_NE(call.kind, tsr_pu::CallKind::Error) << call.text;
        return testsupport::read_whole_file(path);
    }

    // With the environment variable set, to any value since the pointer alone is tested, the text
    // is written first and then compared with itself. Such a run shows nothing about the report;
    // the changed golden file has to be read by a person.
    static void expect_golden(const std::string& name, const std::string& text) {
        // Beside this test in the source tree (the layouts' folder is the tree's schema/).
        const std::string path = build_paths::schema_dir() + "/../tests/backoffice/customers/golden/" + name + ".txt";
        if (std::getenv("TXN_SUMMARY_GOLDEN_UPDATE")) testsupport::write_text_file(path, text);
        EXPECT_EQ(text, testsupport::read_whole_file(path)) << "golden " << path;
    }

    static bool holds(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }
};

// The substring checks after the golden comparison do not depend on the golden file, so they still
// hold the main facts when that file has just been written anew.
TEST_F(TxnSummaryReportTest, DateAndReceiptLinesWithMediaTotals) {
    add_standard_rows();
    auto form = make();
    choose(*form, 0, true, true, true);
    const std::string text = print_to_file(*form, "both");
    expect_golden("date_receipt_media", text);
    // The headings, the ranges and a line per receipt with clerk, number, date, time and type.
    EXPECT_TRUE(holds(text, "Transaction Summary Report by Date/Receipt#")) << text;
    // The caption and its values are two texts: the text file keeps a blank between them.
    EXPECT_TRUE(holds(text, "Date : Jan 01/2024 - Jan 31/2024")) << text;
    // Equal bounds print once: with low and high both C1 the line ends right after the first code,
    // while the two different dates above print as "low - high".
    EXPECT_TRUE(holds(text, "Customer : C1\r\n")) << text;
    EXPECT_TRUE(holds(text, "Store: 3")) << text;
    EXPECT_TRUE(holds(text, "Feb 01/2024   3:05PM")) << text;
    EXPECT_TRUE(holds(text, "Date Jan 05/2024")) << text;
    EXPECT_TRUE(holds(text, "Total for Date Jan 05/2024 (3 Transactions)")) << text;
    EXPECT_TRUE(holds(text, "Total for Date Jan 06/2024 (2 Transactions)")) << text;
    EXPECT_TRUE(holds(text, "Grand Total : (5 Transactions)")) << text;
    EXPECT_TRUE(holds(text, "PMT Media")) << text;
    EXPECT_TRUE(holds(text, "GST")) << text;
    // Receipt 1005 has type 40, for which there is no caption; the question marks stand in its
    // type column.
    EXPECT_TRUE(holds(text, "???")) << text;
}

// Runs one row at a time and reads the levels' sums while the report prints. A sale adds its
// amounts, type 7 takes its total off, types 9 and 32 take off taxable and total, and a void, a
// no-sale or an unknown type adds no money. The row count goes up by one in each case.
TEST_F(TxnSummaryReportTest, LevelSumsFollowTheTransactionTypes) {
    const struct {
        const char* what;
        TsrRow row;
        // What the levels should hold, not what is stored. The tender sum media0 stays positive
        // where the total turns negative: the pay-out gives -20.00 in total but 20.00 in media.
        double taxable, tax1, total, media0;
        int count;
    } cases[] = {
        {"sale", {"1", 5, 7, "1015", 0, 10.00, 0.70, 10.70, 10.70}, 10.00, 0.70, 10.70, 10.70, 1},
        {"pay-out", {"2", 5, 7, "1015", 7, 0, 0, 20.00, 20.00}, 0, 0, -20.00, 20.00, 1},
        {"float out", {"3", 5, 7, "1015", 9, 5.00, 0, 5.00, 5.00}, -5.00, 0, -5.00, 5.00, 1},
        {"float out 32", {"7", 5, 7, "1015", 32, 2.00, 0, 2.00, 2.00}, -2.00, 0, -2.00, 2.00, 1},
        {"void", {"4", 5, 7, "1015", 19, 4.00, 0.28, 4.28, 4.28}, 0, 0, 0, 0, 1},
        {"no sale", {"5", 5, 7, "1015", 15, 1.00, 0, 1.00, 1.00}, 0, 0, 0, 0, 1},
        {"unknown type", {"6", 5, 7, "1015", 40, 3.00, 0, 3.00, 3.00}, 0, 0, 0, 0, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        tsr_pd::Table t(&clock);
        t.SetDatabaseName(data);
        t.SetTableName("salesdigest.DBF");
        t.Open();
        // Clears the row of the case before. The cursor goes back to the first record before each
        // Delete, so there is a record under it as long as the table is not empty.
        while (!t.IsEmpty()) {
            t.First();
            t.Delete();
        }
        // The object stays in scope until the end of the loop pass, so it is closed here before
        // add_rows and the form open the same file.
        t.Close();
        add_rows({c.row});
        auto form = make();
        choose(*form, 0, true, true, true);
        std::vector<std::array<double, 4>> seen;
        // The sums of every level right after the row is taken in.
        platform::report::Band* detail = form->DetailBand1;
        // The form's own handler is copied and called first, because it is the one that takes the
        // row into the levels. Replacing it without that call would leave the sums at zero.
        auto before = detail->before_print;
        detail->before_print = [&](platform::report::Band& band, bool& print) {
            before(band, print);
            for (int n = 1; n <= 6; ++n) {
                const bo::TSalesDigestLevel* level = form->Level(n);
                if (n == 2) continue; // the receipt line was printed and reset
                seen.push_back({level->TaxableTTL, level->Tax1TTL, level->TotalTTL, level->MediaTTLs[0]});
                EXPECT_EQ(level->RowCount, c.count) << n;
            }
        };
        print_to_file(*form, "sums");
        // One detail row times six levels less the skipped second gives five entries. The
        // assertion also catches a handler that never ran, when the loop below would have nothing
        // to compare and would pass.
        ASSERT_EQ(seen.size(), 5u);
        for (const auto& sums : seen) {
            EXPECT_DOUBLE_EQ(sums[0], c.taxable);
            EXPECT_DOUBLE_EQ(sums[1], c.tax1);
            EXPECT_DOUBLE_EQ(sums[2], c.total);
            EXPECT_DOUBLE_EQ(sums[3], c.media0);
        }
    }
}

TEST_F(TxnSummaryReportTest, WithoutMediaTotalsAndWithoutReceiptLines) {
    add_standard_rows();
    auto form = make();
    choose(*form, 0, true, false, false);
    const std::string text = print_to_file(*form, "dates");
    expect_golden("date_only_no_media", text);
    EXPECT_FALSE(holds(text, "PMT Media")) << text;
    EXPECT_FALSE(holds(text, "PMT Amount")) << text;
    EXPECT_FALSE(holds(text, "Cash")) << text;
    // One line per date with its totals, no receipt lines, no "Total for" texts.
    EXPECT_FALSE(holds(text, "1001")) << text;
    EXPECT_FALSE(holds(text, "Total for")) << text;
    EXPECT_TRUE(holds(text, "Jan 05/2024")) << text;
    EXPECT_TRUE(holds(text, "-9.30")) << text; // 10.70 less 20.00
    EXPECT_TRUE(holds(text, "Grand Total : (5 Transactions)")) << text;
    // Zero amounts print as nothing.
    EXPECT_FALSE(holds(text, " 0.00")) << text;
    EXPECT_FALSE(holds(text, "-0.00")) << text;
}

TEST_F(TxnSummaryReportTest, NoRangesNoRangeBandAndACaptionWithABlankTakesTwoLines) {
    add_standard_rows();
    auto form = make();
    choose(*form, 1, true, true, false, false, false);
    const std::string text = print_to_file(*form, "noranges");
    expect_golden("no_ranges_two_line_caption", text);
    EXPECT_FALSE(holds(text, "Customer:")) << text;
    EXPECT_FALSE(holds(text, "Date:")) << text;
    EXPECT_TRUE(holds(text, "Receipt")) << text;
    EXPECT_TRUE(holds(text, "Number")) << text;
    EXPECT_TRUE(holds(text, "Transaction Summary Report by Date/Receipt Number")) << text;
    // The heading row holds "Receipt", the row under it "Number".
    const std::size_t clerk = text.find("Clerk");
    ASSERT_NE(clerk, std::string::npos) << text;
    const std::size_t row_end = text.find("\r\n", clerk);
    const std::string heading = text.substr(clerk, row_end - clerk);
    EXPECT_TRUE(holds(heading, "Receipt ")) << heading;
    EXPECT_FALSE(holds(heading, "Number")) << heading;
    // The 2 skips the line end. If the heading row ends at 160 and the next row at 190, the next
    // row starts at 162 and has 190 - 160 - 2 = 28 characters.
    const std::string next = text.substr(row_end + 2, text.find("\r\n", row_end + 2) - row_end - 2);
    EXPECT_EQ(platform::trim(next), "Number") << text;
}

TEST_F(TxnSummaryReportTest, NoPrintedLevelPrintsTheGrandTotalOnly) {
    add_standard_rows();
    auto form = make();
    // Turning both level boxes off hides lines but does not stop the summing: all five rows still
    // count in the grand total.
    choose(*form, 0, false, false, true);
    const std::string text = print_to_file(*form, "none");
    EXPECT_FALSE(holds(text, "1001")) << text;
    EXPECT_FALSE(holds(text, "Total for")) << text;
    EXPECT_TRUE(holds(text, "Grand Total : (5 Transactions)")) << text;
    // The tenders of the summed rows only: 10.70 + 20.00 (the unknown type is not summed).
    EXPECT_TRUE(holds(text, "Cash            30.70")) << text;
}

TEST_F(TxnSummaryReportTest, PageBreakPreviewPdfAndTwoRunsAgree) {
    add_standard_rows();
    // Declared before the form, so it is destroyed after the form that points to it.
    bo::ReportingContext reporting(setup);
    auto form = make(&reporting);
    choose(*form, 0, true, true, true, true);
    form->Panel2Button1Click();
    ASSERT_EQ(form->OutputsDone, 1) << ui.transcript();
    ASSERT_NE(reporting.open_preview, nullptr);
    const auto pages = reporting.open_preview->pages();
    ASSERT_NE(pages, nullptr);
    const std::string pdf = dir.file("break.pdf");
    ASSERT_TRUE(platform::report::write_pdf(*pages, pdf));
    const std::string pdf_text = dir.file("break.txt");
    // Needs the pdftotext program on the path; a non-zero exit status ends the test here.
    ASSERT_EQ(std::system(("pdftotext -layout '" + pdf + "' '" + pdf_text + "'").c_str()), 0);
    const std::string read = testsupport::read_whole_file(pdf_text);
    int page_count = 0;
    for (char c : read)
        if (c == '\f') ++page_count;
    // pdftotext writes a form feed after every page, the last included, so two feeds mean two
    // pages. The report's own text file puts one between pages instead.
    EXPECT_EQ(page_count, 2) << read;
    EXPECT_TRUE(holds(read, "Page 2")) << read;
    EXPECT_TRUE(holds(read, "Grand Total : (5 Transactions)")) << read;
    EXPECT_TRUE(holds(read, "Date: Jan 01/2024 - Jan 31/2024")) << read;
    EXPECT_TRUE(holds(read, "Customer: C1")) << read;
    // The preview stays open when the run is over, so the test disposes of it before printing
    // again.
    delete reinterpret_cast<QWidget*>(reporting.open_preview);

    // The text file after the preview: the same grand total, word for word.
    const std::string text = print_to_file(*form, "after");
    EXPECT_TRUE(holds(text, "Grand Total : (5 Transactions)")) << text;
    // Compares by words because the PDF text and the printed file space their columns differently.
    // If no line end follows, the length passed to substr is huge and substr stops at the end of
    // the text.
    const auto grand_total_words = [](const std::string& all) {
        const std::size_t at = all.find("Grand Total");
        std::vector<std::string> words;
        if (at == std::string::npos) return words;
        std::string line = all.substr(at, all.find_first_of("\r\n", at) - at), word;
        // The added blank pushes the last word, which otherwise would have no blank after it.
        for (char c : line + " ")
            if (c == ' ') {
                if (!word.empty()) words.push_back(word);
                word.clear();
            } else {
                word += c;
            }
        return words;
    };
    // Two texts without a grand total would give two empty lists and count as equal; the size
    // check that follows rules that out.
    EXPECT_EQ(grand_total_words(text), grand_total_words(read));
    EXPECT_EQ(grand_total_words(text).size(), 10u) << text; // with -9.30, GST, "Cash" and 30.70
    EXPECT_NE(text.find('\f'), std::string::npos) << text;
    // The same form prints the same bytes twice, so sums, counts and page numbers must start
    // afresh with each run.
    const std::string again = print_to_file(*form, "again");
    EXPECT_EQ(text, again);
}

TEST_F(TxnSummaryReportTest, ClerkHeadingsTakeTheClerkNameAndPageBreaksCountPages) {
    testsupport::write_text_file(data + "/salesdigest1.INI", "[SIVDETAIL]\r\nBreakoutCount=1\r\n"
                                                             "Breakout1=Clerk\r\n[SIVDETAIL01]\r\n"
                                                             "FieldCount=2\r\nField1=Clerk,CLERK_\r\n"
                                                             "Field2=Receipt#,POSNUM\r\n");
    {
        tsr_pd::Table users(&clock);
        users.SetDatabaseName(data);
        users.SetTableName("USER.DBF");
        users.Open();
        users.Append();
        users.FieldByName("USER").SetAsInteger(7);
        users.FieldByName("NAME").SetAsString("Pat Lee");
        users.Post();
    }
    add_standard_rows();
    auto form = make();
    choose(*form, 0, true, true, false, true);
    const std::string text = print_to_file(*form, "clerks");
    EXPECT_TRUE(holds(text, "Clerk 7   (Pat Lee)")) << text;
    EXPECT_TRUE(holds(text, "Total for Clerk 7   (Pat Lee) (3 Transactions)")) << text;
    // Clerk 8 has no name: no description.
    EXPECT_TRUE(holds(text, "Total for Clerk 8 (2 Transactions)")) << text;
    // One page per clerk.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 1) << text;
    EXPECT_TRUE(holds(text, "Page 2")) << text;
    EXPECT_FALSE(holds(text, "Page 3")) << text;
}

} // namespace
