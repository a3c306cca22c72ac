// The statement run window over a data directory built by tablesmith, with a fixed clock and
// the scripted UI answering its questions and closing its previews: the state at creation, the
// two selections and the code range, empty selections and Cancel, the PDF and main passes on a
// printer whose pages go to PDF files, closing only with a valid cutoff date, "Preview only",
// the options file and dialog, and the diagnostic trace of a run in which another program
// holds one customer's A/R line locked.
#include "backoffice/customers/statement_run_form.h"

#include <QCheckBox>
#include <QListWidget>
#include <QLabel>
#include <QPrinter>
#include <QRadioButton>

#include <gtest/gtest.h>

#include <ostream>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/customers/statement_report.h"
#include "backoffice/language/main_services.h"
#include "build_paths.h"
#include "child_process.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "platform/report/preview_window.h"
#include "platform/report/printer.h"
#include "platform/report/printer_setup_dialog.h"
#include "platform/report/text_export.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/edit_mask.h"
#include "platform/ui/record_lock_window.h"
#include "platform/ui/scripted_ui.h"
#include "shared/layouts/tablesmith.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/tables/record_lock_wait.h"
#include "temp_dir.h"

namespace {

namespace pd = platform::data;
namespace pu = platform::ui;
using bo::TFormStatmast;

// Gives the start of the day, with no time part. The fixture's clock adds a time of day to it, and
// the expected cutoff date is compared with it as it stands.
platform::TDateTime sr_day(int y, int m, int d) {
    return platform::encode_date(y, m, d);
}

// Installed printers whose every print becomes a PDF file of its own (print-1.pdf, ...).
class SrPdfPrinters final : public platform::report::InstalledPrinters {
public:
    SrPdfPrinters(std::vector<std::string> names, std::string directory)
        : names_(std::move(names)), directory_(std::move(directory)) {}
    std::vector<std::string> names() override { return names_; }
    // The first name in the list is the default, so "Office Laser" is the current printer until a
    // test picks another one.
    std::string default_name() override { return names_.empty() ? std::string() : names_.front(); }
    // The name is recorded before the file name is built, so the length of the list is the number
    // of the file: the first call writes print-1.pdf, the second print-2.pdf, whichever printer
    // was asked for. Recording it afterwards would start the files at print-0.pdf and break the
    // tests that read file(1) and file(2).
    std::unique_ptr<QPrinter> open(const std::string& name) override {
        opened.push_back(name);
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QString::fromStdString(file(static_cast<int>(opened.size()))));
        return printer;
    }
    std::string file(int n) const { return directory_ + "/print-" + std::to_string(n) + ".pdf"; }
    // Serves both as the record of which printers were opened, in order, and as the counter behind
    // the file numbers. A test must not clear it between runs, or later prints would reuse the
    // earlier names.
    std::vector<std::string> opened;

private:
    std::vector<std::string> names_;
    std::string directory_;
};

// One A/R line to be written by add_line. The defaults describe an open item, posted and not yet
// history, so a test names the last fields only to depart from that: {"C3", day, "OLD", 5, true,
// true} is a posted line already moved to history.
struct SrLine {
    std::string code;
    platform::TDateTime date;
    std::string reference;
    double total;
    bool posted = true;
    bool history = false;
    int dr_cr = 0;
};

class StatementRunTest : public testsupport::DataDirTest {
protected:
    // Builds a complete data directory for each test. A failed ASSERT here makes GoogleTest skip
    // the test body, so no test runs on half-built tables.
    void SetUp() override {
        setup.DataDir = dir.file("data");
        setup.winprog = dir.file("prog");
        setup.current_directory = dir.file("run");
        setup.ShortDateFormat = "mm/dd/yyyy";
        setup.SysCompanyName = "DEMO COMPANY";
        // The folders come first because the link, the layouts and the tables are put into them.
        // "printed" is needed as well, since it is where the PDF printers write their files.
        for (const std::string& d : {setup.DataDir, setup.winprog, setup.current_directory, dir.file("printed")})
            testsupport::make_dirs(d);
        std::filesystem::create_symlink(build_paths::tablesmith_program(), setup.winprog + "/tablesmith");
        // Each layout is copied next to the place where its table is built. The .DEF files stay
        // there afterwards, and the rebuilding test depends on them once it has deleted the
        // tables.
        for (const char* table : {"AR", "ARTYPES", "CUSTOMER", "STATMAST"}) {
            ASSERT_TRUE(platform::fs::copy_file(build_paths::schema_dir() + "/" + table + ".DEF",
                                                setup.DataDir + "/" + table + ".DEF", true));
            shared::TablesmithOptions options;
            options.marker_directory = setup.DataDir;
            options.clock = &clock;
            ASSERT_EQ(shared::build_table(table, setup.DataDir, options).status, shared::BuildStatus::Built) << table;
        }
        // Type 0 is the open item system, so the aging summary is on offer unless a test sets
        // another type before it makes its window.
        set_ar_type(0);
        installed = std::make_shared<SrPdfPrinters>(std::vector<std::string>{"Office Laser", "Back Room"},
                                                    dir.file("printed"));
        printer = std::make_unique<platform::report::TPrinter>(installed);
        // The lock wait is given a pause that moves the fixed clock forward instead of sleeping,
        // so waiting out a locked record takes no real time. A pause of 0 ms still advances the
        // clock by 1 ms; otherwise a loop waiting for time to pass could go round without end.
        wait = std::make_unique<bo::RecordLockWait>(
            clock, [this](int ms) { clock.advance_ms(ms > 0 ? ms : 1); }, notice);
    }

    // The ASSERT leaves only this helper. When a test body calls it and the store cannot be
    // written, the failure is recorded but the test carries on.
    void set_ar_type(int type) {
        shared::TStoreTag store(setup.DataDir, "STORETAG.DAT");
        store.writeDefault_AR_Type(static_cast<std::uint8_t>(type));
        ASSERT_TRUE(store.Post());
    }

    // Makes the window with its environment pointing at the fixture's own members, so the window
    // must not outlive the fixture. Without an argument the trace lines go to log; a test that
    // passes its own function finds log empty. Data, options files and the A/R type that creation
    // is to see must be in place before this call.
    std::unique_ptr<TFormStatmast> make_window(std::function<void(std::string_view)> diagnostic = {}) {
        bo::StatementRunEnv env;
        env.setup = &setup;
        env.clock = &clock;
        env.ui = &ui;
        env.lock_wait = wait.get();
        env.printer = printer.get();
        env.diagnostic_log = diagnostic ? std::move(diagnostic)
                                        : [this](std::string_view line) { log.emplace_back(line); };
        TFormStatmast::SetCalledFromMenu(true);
        auto window = std::make_unique<TFormStatmast>(std::move(env));
        // The unique_ptr owns the window. With delete-on-close left on, a test that calls Close()
        // would have Qt delete the window, and the pointer would then delete it a second time.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        return window;
    }

    // The balance is simply stored and is not worked out from any lines. A test can therefore give
    // a customer a zero balance and open lines at the same time. A false maintain flag keeps the
    // customer out of the selections by balance and out of "All Customers".
    void add_customer(const std::string& code, double balance, bool maintain = true) {
        pd::Table t;
        t.SetDatabaseName(setup.DataDir);
        t.SetTableName("CUSTOMER.DBF");
        t.Open();
        t.Append();
        t.FieldByName("CODE").SetAsString(code);
        t.FieldByName("LASTNAME").SetAsString("NAME " + code);
        t.FieldByName("BALANCE").SetAsFloat(balance);
        t.FieldByName("MAINTAIN").SetAsBoolean(maintain);
        t.Post();
    }
    // Writes the line alone: the customer's balance is not touched, and no customer record need
    // exist for the code. Net and total amounts are the same, so no tax is involved.
    void add_line(const SrLine& l) {
        pd::Table t;
        t.SetDatabaseName(setup.DataDir);
        t.SetTableName("AR.DBF");
        t.Open();
        t.Append();
        t.FieldByName("CUSTCODE").SetAsString(l.code);
        t.FieldByName("JDATE").SetAsDate(l.date);
        t.FieldByName("TRANSTYPE").SetAsInteger(1);
        t.FieldByName("DR_CR").SetAsInteger(l.dr_cr);
        t.FieldByName("REFERENCE").SetAsString(l.reference);
        t.FieldByName("NARRATIVE").SetAsString("LINE " + l.reference);
        t.FieldByName("AMOUNT").SetAsFloat(l.total);
        t.FieldByName("TOTAMT").SetAsFloat(l.total);
        t.FieldByName("POSTED_AR").SetAsBoolean(l.posted);
        t.FieldByName("HISTORY").SetAsBoolean(l.history);
        t.Post();
    }
    // Customers and lines of the selection cases (cutoff 31 March 2024).
    void add_selection_data() {
        // The balances lie one cent either side of zero and exactly on it, so a comparison that is
        // off by the smallest amount, or that takes in zero by mistake, changes a result. C5 has a
        // balance of 50 but the flag off, so only the flag can be what leaves it out.
        add_customer("C1", 10);
        add_customer("C2", 0.01);
        add_customer("C3", -0.01);
        add_customer("C4", 0);
        add_customer("C5", 50, false);
        // Three open lines for one customer, so that a selection made from the lines has to reduce
        // them to a single C1.
        for (const char* ref : {"INV1", "INV2", "INV3"})
            add_line({"C1", sr_day(2024, 3, 1), ref, 10});
        add_line({"C2", sr_day(2024, 4, 2), "LATE", 5});                  // after the cutoff
        add_line({"C3", sr_day(2024, 3, 2), "OLD", 5, true, true});       // history
        add_line({"C4", sr_day(2024, 3, 2), "UNPOSTED", 5, false, false}); // not posted
        add_line({"C6", sr_day(2024, 3, 31), "EDGE", 5});                 // on the cutoff day
    }
    // Counts the rows of STATMAST, which gains one for each statement closed. An empty table ends
    // the loop at once and gives 0.
    int statement_count() {
        pd::Table t;
        t.SetDatabaseName(setup.DataDir);
        t.SetTableName("STATMAST.DBF");
        t.Open();
        int n = 0;
        for (t.First(); !t.Eof(); t.Next())
            ++n;
        return n;
    }
    // The codes come back in the order in which the table is read, with no sorting here. The
    // expected lists therefore also depend on the order in which statements were closed.
    std::vector<std::string> statement_codes() {
        pd::Table t;
        t.SetDatabaseName(setup.DataDir);
        t.SetTableName("STATMAST.DBF");
        t.Open();
        std::vector<std::string> codes;
        for (t.First(); !t.Eof(); t.Next())
            codes.push_back(t.FieldByName("CUSTCODE").AsString());
        return codes;
    }
    // Closing a statement marks its lines as history, so this count over all customers tells how
    // many lines a run has closed. The selection data starts with one such line, the other tests
    // with none.
    int history_lines() {
        pd::Table t;
        t.SetDatabaseName(setup.DataDir);
        t.SetTableName("AR.DBF");
        t.Open();
        int n = 0;
        for (t.First(); !t.Eof(); t.Next())
            if (t.FieldByName("HISTORY").AsBoolean()) ++n;
        return n;
    }
    // A preview the script closes, its pages kept as text.
    void expect_preview() {
        // Only queues the handler; it runs later, while the click that opens the preview is still
        // being processed. It must be called before that click, once for each preview expected.
        ui.expect_dialog([this](QDialog& d) {
            auto* window = dynamic_cast<platform::report::ReportPreviewWindow*>(&d);
            EXPECT_NE(window, nullptr) << d.objectName().toStdString();
            // With some other dialog, or a preview without pages, nothing is added to previews.
            // The tests that check its size then fail on the count, while the dialog is still
            // answered and cannot hold up the run.
            if (window && window->pages()) {
                platform::report::TextExportOptions options;
                options.encoding = platform::report::TextEncoding::Utf8;
                options.line_end = "\n";
                previews.push_back(platform::report::text_export(*window->pages(), options));
            }
            return pu::ModalResult::Cancel;
        });
    }
    // The texts of the boxes of one kind shown so far.
    std::vector<std::string> boxes(pu::CallKind kind) const {
        // The calls pile up over the whole test and are returned in the order shown. A test with
        // several runs therefore looks at back() for the latest box.
        std::vector<std::string> texts;
        for (const auto& call : ui.calls())
            if (call.kind == kind) texts.push_back(call.text);
        return texts;
    }
    static bool has(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }
    // Converts a PDF with the system's pdftotext, which must be installed at that path, and leaves
    // the text beside it with ".txt" added. The checks are EXPECT because ASSERT cannot be used in
    // a function that returns a value.
    std::string pdf_text(const std::string& pdf) {
        testsupport::ChildProcess pdftotext;
        pdftotext.start("/usr/bin/pdftotext", {"-layout", pdf, pdf + ".txt"});
        EXPECT_GT(pdftotext.pid(), 0);
        EXPECT_EQ(pdftotext.wait(), 0) << pdf;
        return testsupport::read_whole_file(pdf + ".txt");
    }

    // The run's day: 10 April 2024, 14:05.
    platform::FixedClock clock{sr_day(2024, 4, 10) + platform::encode_time(14, 5, 0)};
    // The order of these members matters, since they are destroyed from the last to the first. The
    // scope goes before the UI it refers to, the lock wait before its notice and clock, and the
    // printer before the list of installed printers.
    pu::ScriptedUi ui;
    pu::ScopedUi scoped{ui};
    pu::RecordLockNotice notice;
    std::unique_ptr<bo::RecordLockWait> wait;
    shared::SetupContext setup;
    std::shared_ptr<SrPdfPrinters> installed;
    std::unique_ptr<platform::report::TPrinter> printer;
    std::vector<std::string> log;
    std::vector<std::string> previews;
};

// --- creation ---

TEST_F(StatementRunTest, CreationSelectsAllCustomersTodayAndTheSavedOptions) {
    // The options file spelled in another case is found.
    testsupport::write_text_file(setup.DataDir + "/ARSTATEMENT.INI",
                                 "[general]\r\nAmountOnly=1\r\nAmountAndTaxes=0\r\nAmountNoDescription=0\r\n"
                                 "PdfDir=/srv/statements\r\n");
    auto window = make_window();
    EXPECT_EQ(window->windowTitle().toStdString(), "Statement Printing");
    EXPECT_EQ(window->RadioGroup1->ItemIndex(), 4);
    ASSERT_EQ(window->RadioGroup1->ItemCount(), 5);
    EXPECT_EQ(window->RadioGroup1->Button(0)->text().toStdString(), "&All Active Customers");
    EXPECT_EQ(window->RadioGroup1->Button(4)->text().toStdString(), "All Customers");
    EXPECT_EQ(window->MaskEditCloseDate->EditMask(), "!99/99/0099;1;_");
    EXPECT_EQ(window->MaskEditCloseDate->Text(), "04/10/2024");
    // The clock stands at 14:05, yet the cutoff is the bare date: it is read back from the text of
    // the edit, which holds no time.
    EXPECT_DOUBLE_EQ(window->CutoffDate(), sr_day(2024, 4, 10));
    EXPECT_EQ(window->LabelMaskEditCloseDate->text().toStdString(), "Statment Cutoff Date:");
    EXPECT_TRUE(window->AmountOnly);
    EXPECT_FALSE(window->AmountAndTaxes);
    EXPECT_FALSE(window->AmountNoDescription);
    EXPECT_EQ(window->edPdfDir->Text(), "/srv/statements");
    EXPECT_TRUE(window->Edit1->Text().empty());
    EXPECT_TRUE(window->chkbxPrintAgingSummary->isChecked());
    EXPECT_FALSE(window->chkbxPrintAgingSummary->isHidden());
    EXPECT_FALSE(window->CheckBoxCloseStatements->isChecked());
    // The hidden printer list: the printers, then "Preview only", preset to the current one.
    EXPECT_TRUE(window->ComboBox1->isHidden());
    // Two installed printers and the extra entry make three, which puts "Preview only" at index 2.
    // Later tests look the entry up by its text and so do not depend on that position.
    ASSERT_EQ(window->ComboBox1->count(), 3);
    EXPECT_EQ(window->ComboBox1->itemText(2).toStdString(), "Preview only");
    EXPECT_EQ(window->ComboBox1->currentText().toStdString(), "Office Laser");
    // The one filter row, the next row's panel hidden and the group shrunk to it.
    ASSERT_EQ(window->FilterGroupList.size(), 1u);
    EXPECT_EQ(window->Panel3CheckBox1->text().toStdString(), "Customer Code");
    EXPECT_EQ(window->Panel3MaskEdit1->maxLength(), 15);
    EXPECT_EQ(window->FilterGroupList[0]->myFieldName, "CODE");
    EXPECT_EQ(window->FilterGroupList[0]->myAlias, "C");
    EXPECT_TRUE(window->Panel3Panel2->isHidden());
    EXPECT_EQ(window->Panel3->height(), window->Panel3Panel2->y() + 2);
    EXPECT_TRUE(window->Panel3MaskEdit1->isHidden());
    EXPECT_TRUE(window->Panel3Label1->isHidden());
    // Checking the row through its filter group, not by clicking the box, is enough to show the
    // bounds and their labels, which are hidden until then.
    window->FilterGroupList[0]->writeChecked(true);
    EXPECT_FALSE(window->Panel3MaskEdit1->isHidden());
    EXPECT_FALSE(window->Panel3Label2->isHidden());
    // The field list: the customer's fields under "C", then the A/R line's under "A".
    ASSERT_GT(window->MasterFieldsList.Count(), 0);
    EXPECT_EQ(window->MasterFieldsList.Objects(0)->Alias, "C");
    EXPECT_EQ(window->MasterFieldsList.Objects(0)->Name, "CODE");
    for (const char* name : {"CUSTCODE", "JDATE", "TOTAMT", "POSTED_AR", "HISTORY"}) {
        // The index is asserted before it is used, because a name not in the list would otherwise
        // be passed on to Objects as a negative position. Being placed after BALANCE, a customer
        // field, shows that the line's fields follow the customer's.
        const int at = window->MasterFieldsList.IndexOf(name);
        ASSERT_GE(at, 0) << name;
        EXPECT_EQ(window->MasterFieldsList.Objects(at)->Alias, "A") << name;
        EXPECT_GT(at, window->MasterFieldsList.IndexOf("BALANCE")) << name;
    }
}

TEST_F(StatementRunTest, MissingTablesAreRebuiltFromTheirLayouts) {
    // Both the table and its index file are removed. std::filesystem::remove just returns false
    // for a file that does not exist, so a table without a .CDX is no error here.
    for (const char* table : {"CUSTOMER", "AR", "STATMAST"}) {
        std::filesystem::remove(setup.DataDir + "/" + std::string(table) + ".DBF");
        std::filesystem::remove(setup.DataDir + "/" + std::string(table) + ".CDX");
    }
    auto window = make_window();
    for (const char* table : {"CUSTOMER", "AR", "STATMAST"})
        EXPECT_TRUE(std::filesystem::exists(setup.DataDir + "/" + std::string(table) + ".DBF")) << table;
    EXPECT_GE(window->MasterFieldsList.IndexOf("CUSTCODE"), 0);
}

// The A/R system type decides the aging summary: offered and printed for open item only.
struct SrAgingCase {
    const char* name;
    int ar_type;
    bool aging;
};
// GoogleTest finds this by its name and the argument type and prints the case's name when a test
// fails, where it would otherwise dump the bytes of the struct.
[[maybe_unused]] void PrintTo(const SrAgingCase& c, std::ostream* os) { *os << c.name; }

class StatementRunAgingTest : public StatementRunTest, public ::testing::WithParamInterface<SrAgingCase> {};

TEST_P(StatementRunAgingTest, TheArSystemTypeDecidesTheAgingSummary) {
    const SrAgingCase& c = GetParam();
    // Replaces the type stored by SetUp. It has to come before make_window, because the check box
    // is examined as soon as the window exists.
    set_ar_type(c.ar_type);
    add_customer("C1", 30);
    // The cutoff is left at the clock's day, so this line is 40 days old: 30 days from 1 to 31
    // March and 10 more to 10 April. The test looks only for the headings of the aging ranges, not
    // for the amounts under them.
    add_line({"C1", sr_day(2024, 3, 1), "INV1", 30});
    auto window = make_window();
    EXPECT_EQ(window->chkbxPrintAgingSummary->isHidden(), !c.aging);
    window->ComboBox1->setCurrentIndex(window->ComboBox1->findText("Preview only"));
    ui.expect(pu::ModalResult::OK); // "1 Active Customers Found"
    expect_preview();
    // The whole run happens inside click(), including the count box and the preview. That is why
    // both answers are queued beforehand and the results can be checked on the next line.
    window->Panel2Button1->click();
    ASSERT_EQ(previews.size(), 1u) << ui.transcript();
    EXPECT_TRUE(has(previews[0], "INV1")) << previews[0];
    EXPECT_EQ(has(previews[0], "Over 90"), c.aging) << previews[0];
    EXPECT_EQ(has(previews[0], "31-60"), c.aging) << previews[0];
    ASSERT_NE(window->Report, nullptr);
    EXPECT_EQ(window->Report->AgingSummary, c.aging);
}

const SrAgingCase kSrAgingCases[] = {{"OpenItem", 0, true}, {"BroughtForward", 1, false}};
INSTANTIATE_TEST_SUITE_P(Types, StatementRunAgingTest, ::testing::ValuesIn(kSrAgingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the selections ---

struct SrSelectionCase {
    const char* name;
    int selection;
    bool checked;
    const char* low;
    const char* high;
    std::vector<std::string> codes;
};
[[maybe_unused]] void PrintTo(const SrSelectionCase& c, std::ostream* os) { *os << c.name; }

class StatementRunSelectionTest : public StatementRunTest,
                                  public ::testing::WithParamInterface<SrSelectionCase> {};

TEST_P(StatementRunSelectionTest, SelectsTheCustomersInCodeOrder) {
    const SrSelectionCase& c = GetParam();
    add_selection_data();
    auto window = make_window();
    window->MaskEditCloseDate->SetText("03/31/2024");
    window->FilterGroupList[0]->writeChecked(c.checked);
    // The bounds are written even when the row is unchecked. That lets one case show that leftover
    // text, here "C3" in both, has no effect without the check mark.
    window->FilterGroupList[0]->writeLoText(c.low);
    window->FilterGroupList[0]->writeHiText(c.high);
    // Selection 0 reads the open lines and takes no argument; 1 to 4 read the customers and are
    // passed on as the index of the radio button. Calling these directly shows no boxes, so no
    // answers are queued.
    const std::vector<std::string> codes =
        c.selection == 0 ? window->RunByOpenItems() : window->RunByCustomers(c.selection);
    EXPECT_EQ(codes, c.codes);
    // The expected text is cut at the first blank: "C5  " becomes "C5". Without a blank, find
    // gives npos and substr keeps the whole text. This works only for codes that contain no blank
    // themselves.
    if (c.checked) {
        // The bounds are trimmed and written back.
        EXPECT_EQ(window->FilterGroupList[0]->readLoText(), std::string(c.low).substr(0, std::string(c.low).find(' ')));
        EXPECT_EQ(window->FilterGroupList[0]->readHiText(),
                  std::string(c.high).substr(0, std::string(c.high).find(' ')));
    }
}

// With the open item selection C2 drops out for its date, C3 as history and C4 as unposted, while
// C6 counts because its line falls on the cutoff day itself. C6 has no customer record, so it
// appears in no selection by customer. C5 is missing from every list because its flag is off.
const SrSelectionCase kSrSelectionCases[] = {
    {"OpenItemsOncePerCustomerUpToTheCutoff", 0, false, "", "", {"C1", "C6"}},
    {"OpenItemsFromALowBound", 0, true, "C2", "", {"C6"}},
    {"OpenItemsUpToAHighBound", 0, true, "", "C5  ", {"C1"}},
    {"BalanceNotZero", 1, false, "", "", {"C1", "C2", "C3"}},
    {"BalanceGreaterThanZero", 2, false, "", "", {"C1", "C2"}},
    {"BalanceLessThanZero", 3, false, "", "", {"C3"}},
    {"AllCustomersWhoKeepABalance", 4, false, "", "", {"C1", "C2", "C3", "C4"}},
    {"LowBoundAlone", 4, true, "C3 ", "", {"C3", "C4"}},
    {"HighBoundAlone", 4, true, "", "C2", {"C1", "C2"}},
    {"BothBounds", 4, true, "C2", "C4", {"C2", "C3", "C4"}},
    {"UncheckedRowAddsNoCondition", 4, false, "C3", "C3", {"C1", "C2", "C3", "C4"}},
};
INSTANTIATE_TEST_SUITE_P(Cases, StatementRunSelectionTest, ::testing::ValuesIn(kSrSelectionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- empty selections and Cancel ---

TEST_F(StatementRunTest, AnEmptySelectionOrCancelMakesNoReport) {
    add_selection_data();
    auto window = make_window();
    window->ComboBox1->setCurrentIndex(window->ComboBox1->findText("Preview only"));

    // No customer with a balance below zero in that range.
    window->RadioGroup1->SetItemIndex(3);
    window->FilterGroupList[0]->writeChecked(true);
    // Only C3 has a negative balance, and it lies below this low bound, so the two conditions
    // together leave nobody.
    window->FilterGroupList[0]->writeLoText("C4");
    window->Panel2Button1->click();
    EXPECT_EQ(boxes(pu::CallKind::Information), std::vector<std::string>{"No Active Customers Found"});
    EXPECT_EQ(window->Report, nullptr);

    // An invalid cutoff date finds no open lines.
    window->FilterGroupList[0]->writeChecked(false);
    window->RadioGroup1->SetItemIndex(0);
    window->MaskEditCloseDate->SetText("13/45/2024");
    // Text that is not a date gives a cutoff of 0. Every line of the data is dated later than
    // that, so the open item selection finds none although C1 and C6 have open lines.
    EXPECT_DOUBLE_EQ(window->CutoffDate(), 0);
    window->Panel2Button1->click();
    EXPECT_EQ(boxes(pu::CallKind::Information).back(), "No Active Statements Found");
    EXPECT_EQ(window->Report, nullptr);

    // Cancel on the count.
    window->RadioGroup1->SetItemIndex(4);
    ui.expect(pu::ModalResult::Cancel);
    window->Panel2Button1->click();
    // Four are C1 to C4: C5 does not keep a balance and C6 has only a line. The count is shown
    // before any report is made, which is why Cancel leaves Report null.
    EXPECT_EQ(boxes(pu::CallKind::Information).back(), "4 Active Customers Found");
    EXPECT_EQ(window->Report, nullptr);
    EXPECT_TRUE(previews.empty());
    EXPECT_TRUE(window->Panel2Button1->isEnabled());
    EXPECT_TRUE(window->BitBtn1->isEnabled());
    // The boxes saying that nothing was found use up no scripted answer. The one Cancel queued
    // above was taken by the count box, and none is left over.
    EXPECT_EQ(ui.pending_answers(), 0u);
}

// --- the passes ---

TEST_F(StatementRunTest, PrintWithPdfWritesEveryPdfFirstThenPrintsAndCloses) {
    add_customer("C1", 0);
    add_customer("C2", 0);
    add_line({"C1", sr_day(2024, 3, 1), "INV1", 40});
    add_line({"C1", sr_day(2024, 3, 5), "INV2", 2});
    add_line({"C2", sr_day(2024, 3, 3), "INV3", 7});
    auto window = make_window();
    // SetUp makes no such folder, so the files found in it later also show that the run creates
    // it.
    window->edPdfDir->SetText(dir.file("pdf"));
    window->MaskEditCloseDate->SetText("03/31/2024");
    window->CheckBoxCloseStatements->setChecked(true);
    window->ComboBox1->setCurrentIndex(window->ComboBox1->findText("Back Room"));
    // The answers are used up in the order queued, so the Yes must come before the OK, just as the
    // question about the PDF files comes before the count.
    ui.expect(pu::ModalResult::Yes); // "Create PDF file also?"
    ui.expect(pu::ModalResult::OK);  // "2 Active Customers Found"
    window->Panel2Button2->click();

    ASSERT_EQ(ui.calls().size(), 2u) << ui.transcript();
    EXPECT_EQ(ui.calls()[0].text, "Create PDF file also?");
    EXPECT_EQ(ui.calls()[0].buttons, pu::buttons::YesNo);
    EXPECT_EQ(ui.calls()[1].buttons, pu::buttons::OKCancel);
    // The chosen printer became the program's current printer and printed both statements.
    EXPECT_EQ(printer->PrinterName(), "Back Room");
    // The printer is opened once for each statement, not once for the run, so C1 is in the first
    // print file and C2 in the second.
    EXPECT_EQ(installed->opened, (std::vector<std::string>{"Back Room", "Back Room"}));
    // Both PDF files were written before closing: they hold the lines.
    for (const char* code : {"C1", "C2"}) {
        // The name is made of the customer code, the day of the run and a number starting at 0.
        // The day comes from the clock, 10 April, and not from the cutoff date of 31 March.
        const std::string pdf = dir.file("pdf") + "/" + code + "~20240410~0.PDF";
        ASSERT_TRUE(std::filesystem::exists(pdf)) << pdf;
        // The code is compared as a std::string; comparing two char pointers would test their
        // addresses instead of the letters. INV2 is the second line of C1, so finding it shows
        // that the file holds more than the first line.
        EXPECT_TRUE(has(pdf_text(pdf), code == std::string("C1") ? "INV2" : "INV3")) << code;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.file("pdf") + "/C1~20240410~1.PDF"));
    // The printed statements came after the PDF pass, with their lines, and closed them.
    EXPECT_TRUE(has(pdf_text(installed->file(1)), "INV1"));
    EXPECT_TRUE(has(pdf_text(installed->file(2)), "INV3"));
    EXPECT_EQ(statement_codes(), (std::vector<std::string>{"C1", "C2"}));
    EXPECT_EQ(history_lines(), 3);
    EXPECT_TRUE(window->FailedCustomers.empty());
    EXPECT_TRUE(window->Panel2Button2->isEnabled());
    // The trace of switching the current printer.
    EXPECT_EQ(log, (std::vector<std::string>{"button", "a-1", "a-2", "a-4", "a-5", "a-6", "a-7: 4", "a-8"}));
}

TEST_F(StatementRunTest, PrinterSetupChoosesThePrinterOfTheRunAndOfTheReport) {
    add_customer("C1", 0);
    add_line({"C1", sr_day(2024, 3, 1), "INV1", 40});
    auto window = make_window();
    // This first run is there to leave a report in the window. Only then can the test see that the
    // setup dialog changes the printer of an existing report as well as that of the next run.
    window->ComboBox1->setCurrentIndex(window->ComboBox1->findText("Preview only"));
    ui.expect(pu::ModalResult::OK);
    expect_preview();
    window->Panel2Button1->click();
    ASSERT_NE(window->Report, nullptr);
    EXPECT_TRUE(window->Report->PrinterName.empty());

    ui.expect_dialog([](QDialog& d) {
        // Casting to a reference throws if another dialog turns up, whereas expect_preview casts
        // to a pointer and records a failure.
        auto& setup_dialog = dynamic_cast<platform::report::TPrinterSetupDialog&>(d);
        const auto found = setup_dialog.PrinterList->findItems("Back Room", Qt::MatchExactly);
        EXPECT_EQ(found.size(), 1);
        // EXPECT does not stop the handler, so the list is tested again before front() is called
        // on it.
        if (!found.isEmpty()) setup_dialog.PrinterList->setCurrentItem(found.front());
        return pu::ModalResult::OK;
    });
    window->Button3->click();
    EXPECT_EQ(printer->PrinterName(), "Back Room");
    EXPECT_EQ(window->Report->PrinterName, "Back Room");
    EXPECT_EQ(window->ComboBox1->currentText().toStdString(), "Back Room");

    // Cancel keeps the choice.
    ui.expect_dialog([](QDialog&) { return pu::ModalResult::Cancel; });
    window->Button3->click();
    EXPECT_EQ(printer->PrinterName(), "Back Room");

    // The next run prints there.
    ui.expect(pu::ModalResult::No);
    ui.expect(pu::ModalResult::OK);
    window->Panel2Button2->click();
    // One name in all: the preview run opened no printer, and this run printed the single
    // statement of C1.
    EXPECT_EQ(installed->opened, std::vector<std::string>{"Back Room"});
}

struct SrNoCloseCase {
    const char* name;
    const char* cutoff;
    const char* printer;
    int button; // 0 View, 1 Print (answered No), 2 PDF
    int previews;
};
[[maybe_unused]] void PrintTo(const SrNoCloseCase& c, std::ostream* os) { *os << c.name; }

class StatementRunNoCloseTest : public StatementRunTest, public ::testing::WithParamInterface<SrNoCloseCase> {};

TEST_P(StatementRunNoCloseTest, NothingIsClosed) {
    const SrNoCloseCase& c = GetParam();
    add_customer("C1", 0);
    add_customer("C2", 0);
    add_line({"C1", sr_day(2024, 3, 1), "INV1", 40});
    auto window = make_window();
    window->edPdfDir->SetText(dir.file("pdf"));
    window->MaskEditCloseDate->SetText(c.cutoff);
    window->CheckBoxCloseStatements->setChecked(true);
    window->ComboBox1->setCurrentIndex(window->ComboBox1->findText(c.printer));
    // Only the Print button asks about PDF files. Queuing this No for the other buttons would
    // shift the answers by one and give No to the count box.
    if (c.button == 1) ui.expect(pu::ModalResult::No);
    ui.expect(pu::ModalResult::OK);
    for (int i = 0; i < c.previews; ++i)
        expect_preview();
    // The order must match the numbers used in the case's button field, since that field is the
    // index into this array.
    pu::Button* buttons[] = {window->Panel2Button1, window->Panel2Button2, window->bbtnPdf};
    buttons[c.button]->click();
    EXPECT_EQ(static_cast<int>(previews.size()), c.previews) << ui.transcript();
    EXPECT_EQ(ui.pending_answers(), 0u) << ui.transcript();
    // Closing was asked for in each of these cases, so the empty table and the unmarked line show
    // that the run itself declined to do it.
    EXPECT_EQ(statement_count(), 0);
    EXPECT_EQ(history_lines(), 0);
    if (std::string(c.printer) == "Preview only") {
        EXPECT_TRUE(installed->opened.empty());
        EXPECT_FALSE(std::filesystem::exists(dir.file("pdf") + "/C1~20240410~0.PDF"));
    }
}

// The first three cases have no usable cutoff: empty, a day that February 2024 does not have, and
// a month 13. The last two have a valid one and are held back by "Preview only" alone. Two
// previews are expected although only C1 has a line, because C2 gets a statement too.
const SrNoCloseCase kSrNoCloseCases[] = {
    {"EmptyCutoffPrinted", "", "Office Laser", 1, 0},
    {"InvalidCutoffPrinted", "02/30/2024", "Office Laser", 1, 0},
    {"InvalidCutoffPreviewed", "13/45/2024", "Office Laser", 0, 2},
    {"PreviewOnlyView", "03/31/2024", "Preview only", 0, 2},
    {"PreviewOnlyPrint", "03/31/2024", "Preview only", 1, 2},
};
INSTANTIATE_TEST_SUITE_P(Cases, StatementRunNoCloseTest, ::testing::ValuesIn(kSrNoCloseCases),
                         [](const auto& info) { return std::string(info.param.name); });

// "PDF" needs no printer: with "Preview only" (or no printer entry at all) each statement is
// written to its file, nothing is previewed, and the statements are closed when asked.
struct SrNoPrinterPdfCase {
    const char* name;
    bool no_entry; // no printer entry chosen rather than "Preview only"
    bool close;
};
[[maybe_unused]] void PrintTo(const SrNoPrinterPdfCase& c, std::ostream* os) { *os << c.name; }

class StatementRunNoPrinterPdfTest : public StatementRunTest,
                                     public ::testing::WithParamInterface<SrNoPrinterPdfCase> {};

TEST_P(StatementRunNoPrinterPdfTest, WritesTheFilesWithoutAPreview) {
    const SrNoPrinterPdfCase& c = GetParam();
    add_customer("C1", 0);
    add_customer("C2", 0);
    add_line({"C1", sr_day(2024, 3, 1), "INV1", 40});
    add_line({"C2", sr_day(2024, 3, 3), "INV3", 7});
    // This file takes the number 0 for C1, so the run must move on to C1~20240410~1.PDF and leave
    // the earlier file in place. C2 has none yet and still starts at 0.
    testsupport::write_text_file(dir.file("pdf") + "/C1~20240410~0.PDF", "%PDF"); // an earlier run today
    auto window = make_window();
    window->edPdfDir->SetText(dir.file("pdf"));
    window->MaskEditCloseDate->SetText("03/31/2024");
    window->CheckBoxCloseStatements->setChecked(c.close);
    window->ComboBox1->setCurrentIndex(c.no_entry ? -1 : window->ComboBox1->findText("Preview only"));
    ui.expect(pu::ModalResult::OK); // "2 Active Customers Found"
    window->bbtnPdf->click();

    // A single box, the count: the PDF button does not ask whether to create PDF files.
    EXPECT_EQ(ui.calls().size(), 1u) << ui.transcript();
    EXPECT_EQ(ui.pending_answers(), 0u) << ui.transcript();
    EXPECT_TRUE(previews.empty());
    EXPECT_TRUE(installed->opened.empty());
    const std::string c1 = dir.file("pdf") + "/C1~20240410~1.PDF";
    const std::string c2 = dir.file("pdf") + "/C2~20240410~0.PDF";
    ASSERT_TRUE(std::filesystem::exists(c1));
    ASSERT_TRUE(std::filesystem::exists(c2));
    EXPECT_TRUE(has(pdf_text(c1), "INV1"));
    EXPECT_TRUE(has(pdf_text(c2), "INV3"));
    EXPECT_EQ(statement_codes(), c.close ? (std::vector<std::string>{"C1", "C2"}) : std::vector<std::string>{});
    EXPECT_EQ(history_lines(), c.close ? 2 : 0);
    EXPECT_TRUE(window->FailedCustomers.empty());
    EXPECT_TRUE(window->bbtnPdf->isEnabled());
    // Having no printer is traced as a-3, and the steps a-4 to a-6 seen when a printer is switched
    // do not occur. The trace is the same for "Preview only" and for no entry at all.
    EXPECT_EQ(log, (std::vector<std::string>{"button", "a-1", "a-2", "a-3", "a-7: 4", "a-8"}));
}

const SrNoPrinterPdfCase kSrNoPrinterPdfCases[] = {
    {"PreviewOnlyClosing", false, true},
    {"PreviewOnlyNotClosing", false, false},
    {"NoPrinterEntryClosing", true, true},
};
INSTANTIATE_TEST_SUITE_P(Cases, StatementRunNoPrinterPdfTest, ::testing::ValuesIn(kSrNoPrinterPdfCases),
                         [](const auto& info) { return std::string(info.param.name); });

// --- the options ---

TEST_F(StatementRunTest, TheOptionsFileKeepsTheFolderTypedLast) {
    const std::string file = setup.DataDir + "/Arstatement.ini";
    {
        // This window lives in a block of its own, so it is closed and destroyed before the second
        // one reads the folder back from the file.
        auto window = make_window();
        window->edPdfDir->SetText("/srv/first");
        window->Close();
    }
    EXPECT_EQ(platform::IniFile(file).ReadString("general", "PdfDir", ""), "/srv/first");
    // The default passed is an empty text, so "0" can only come from the file: options that are
    // off are written out too, not left out.
    EXPECT_EQ(platform::IniFile(file).ReadString("general", "AmountOnly", ""), "0");

    auto window = make_window();
    EXPECT_EQ(window->edPdfDir->Text(), "/srv/first");
    window->edPdfDir->SetText("/srv/second");
    ui.expect_dialog([](QDialog& d) {
        auto& options = dynamic_cast<bo::TFormArStatementOption&>(d);
        EXPECT_EQ(options.windowTitle().toStdString(), "Options");
        // Qt reads a single ampersand in a button's text as the mark of a shortcut key. The
        // doubled one is shown as one ampersand.
        EXPECT_EQ(options.rbAmountAndTaxes->text().toStdString(), "Amount && Taxes");
        EXPECT_FALSE(options.rbAmountOnly->isChecked());
        options.rbAmountAndTaxes->setChecked(true);
        // The dialog's own button is clicked and its result handed back, so the code behind OK
        // runs as it would for a user. Returning a result without the click would skip it.
        options.bbtnOk->click();
        return options.GetModalResult();
    });
    window->bbtnOption->click();
    EXPECT_TRUE(window->AmountAndTaxes);
    // OK in the dialog saves the folder now in the window along with the options, with no need to
    // close the window first.
    EXPECT_EQ(platform::IniFile(file).ReadString("general", "PdfDir", ""), "/srv/second");
    EXPECT_EQ(platform::IniFile(file).ReadString("general", "AmountAndTaxes", ""), "1");
    EXPECT_EQ(platform::IniFile(file).ReadString("general", "AmountOnly", ""), "0");

    // Cancel changes nothing, in the window or the file.
    const std::string before = testsupport::read_whole_file(file);
    window->edPdfDir->SetText("/srv/third");
    ui.expect_dialog([](QDialog& d) {
        auto& options = dynamic_cast<bo::TFormArStatementOption&>(d);
        EXPECT_TRUE(options.rbAmountAndTaxes->isChecked());
        options.rbAmountNoDescription->setChecked(true);
        options.bbtnCancel->click();
        return options.GetModalResult();
    });
    window->bbtnOption->click();
    EXPECT_TRUE(window->AmountAndTaxes);
    EXPECT_FALSE(window->AmountNoDescription);
    // The file is compared as a whole, so neither the option picked before Cancel nor the folder
    // "/srv/third" may have reached it.
    EXPECT_EQ(testsupport::read_whole_file(file), before);
}

// --- the diagnostic trace and a failing statement ---

TEST_F(StatementRunTest, TheTraceAndALockedCustomerListedInTheClosingWarning) {
    testsupport::write_text_file(setup.winprog + "/storedesk.INI", "[DIAGNOSTIC]\r\nLOGFILE=yes\r\n");
    // Declared before the window because the window's trace function refers to it, so it is
    // destroyed after the window. The INI file above must be written before ReadMainIniOptions,
    // which is what turns the log on.
    bo::MainServices services(setup, clock, ui);
    services.ReadMainIniOptions();
    add_customer("C1", 0);
    add_customer("C2", 0);
    add_customer("C3", 0);
    add_line({"C1", sr_day(2024, 3, 1), "INV1", 40});
    add_line({"C2", sr_day(2024, 3, 2), "INV2", 20});
    add_line({"C3", sr_day(2024, 3, 3), "INV3", 10});
    testsupport::ChildProcess holder;
    // The lock is held by a separate process, as another program would hold it. Waiting for
    // "ready" and then for "ok" makes sure that the line is locked before the run starts; without
    // that the result would depend on timing.
    holder.start(build_paths::record_holder(), {setup.DataDir, "AR"});
    ASSERT_GT(holder.pid(), 0);
    ASSERT_EQ(holder.read_line(), "ready");
    holder.write_line("lock C2");
    ASSERT_EQ(holder.read_line(), "ok");

    auto window = make_window([&services](std::string_view line) { services.WriteDiagnosticLog(line); });
    window->MaskEditCloseDate->SetText("03/31/2024");
    window->CheckBoxCloseStatements->setChecked(true);
    ui.expect(pu::ModalResult::No);
    ui.expect(pu::ModalResult::OK);
    window->Panel2Button2->click();
    // The holder is let go only after click() has returned, so C2's line stays locked for the
    // whole run, however often it is tried.
    holder.write_line("quit");
    holder.wait();

    EXPECT_EQ(window->FailedCustomers, std::vector<std::string>{"C2"});
    const auto warnings = boxes(pu::CallKind::Warning);
    ASSERT_EQ(warnings.size(), 1u) << ui.transcript();
    EXPECT_TRUE(has(warnings[0], "C2")) << warnings[0];
    EXPECT_FALSE(has(warnings[0], "C1")) << warnings[0];
    EXPECT_TRUE(has(warnings[0], "see the diagnostic log")) << warnings[0];
    // All three statements were printed, that of C2 included: the lock prevents only its closing.
    // C3 comes after C2 and is closed, so one failure does not end the run.
    EXPECT_EQ(installed->opened.size(), 3u);
    EXPECT_EQ(statement_codes(), (std::vector<std::string>{"C1", "C3"}));

    // The dated log of the run's day.
    const std::string text = testsupport::read_whole_file(setup.current_directory + "/storedesk20240410.txt");
    std::size_t at = 0;
    for (const char* step : {"button", "a-1", "a-2", "a-4", "a-7: 4", "a-8"}) {
        // Each search starts just after the place where the previous step was found, so the steps
        // must appear in this order, with other text allowed between them. The log holds more than
        // the steps, such as the failing customer, and so cannot be compared as a whole list.
        const std::size_t found = text.find(step, at);
        ASSERT_NE(found, std::string::npos) << step << " after " << at << "\n" << text;
        at = found + 1;
    }
    EXPECT_FALSE(has(text, "a-3")) << text;
    EXPECT_TRUE(has(text, "C2")) << "the failing customer is logged\n" << text;
}

TEST_F(StatementRunTest, WithoutAPrinterTheTraceSaysSoAndTheButtonsComeBack) {
    add_customer("C1", 0);
    auto window = make_window();
    window->ComboBox1->setCurrentIndex(-1);
    ui.expect(pu::ModalResult::OK);
    bool disabled_while_running = false;
    // A handler of its own, because the buttons have to be looked at while the preview is open, in
    // the middle of the run. The local flag is captured by reference and is read only after
    // click() has returned.
    ui.expect_dialog([&](QDialog&) {
        disabled_while_running = !window->Panel2Button1->isEnabled() && !window->Panel2Button2->isEnabled() &&
                                 !window->bbtnPdf->isEnabled() && !window->BitBtn1->isEnabled();
        // An empty entry is enough here: only the number of previews is checked, not their text.
        previews.emplace_back();
        return pu::ModalResult::Cancel;
    });
    window->Panel2Button1->click(); // "&View"
    EXPECT_EQ(previews.size(), 1u);
    EXPECT_TRUE(disabled_while_running);
    EXPECT_EQ(log, (std::vector<std::string>{"button", "a-1", "a-2", "a-3", "a-7: 4", "a-8"}));
    // The buttons are of different classes, so each is cast to QWidget* to give the list a single
    // element type.
    for (QWidget* button : {static_cast<QWidget*>(window->Panel2Button1), static_cast<QWidget*>(window->bbtnPdf),
                            static_cast<QWidget*>(window->BitBtn1)})
        EXPECT_TRUE(button->isEnabled());
}

} // namespace
