// The account statement report over a data directory built by tablesmith: aging, the
// figures, the customer block, closing into STATMAST.DBF, the statement numbers, the PDF file
// names, the column styles (through the text export), a line held locked by another program,
// and C1's statement of the demo store written as a PDF file.
#include "backoffice/customers/statement_report.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/language/main_services.h"
#include "build_paths.h"
#include "child_process.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/ini/ini_file.h"
#include "platform/report/report.h"
#include "platform/report/text_export.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/record_lock_window.h"
#include "platform/ui/scripted_ui.h"
#include "shared/layouts/tablesmith.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/record_lock_wait.h"
#include "temp_dir.h"

namespace {

namespace pd = platform::data;
using bo::StatementOutput;
using bo::TQrepArColumnStyle;
using bo::TStatementAging;

// The result is a whole day at midnight. The tests add and subtract plain integers to move by
// days, so `st_day(2024, 4, 10) - 31` is 10 March.
platform::TDateTime st_day(int y, int m, int d) {
    return platform::encode_date(y, m, d);
}

// One AR record as the tests describe it. The tests fill it positionally with braces, so the
// member order is part of its use: a new member in the middle would silently shift the values of
// existing calls. The trailing members have defaults and may be left out.
struct StArLine {
    std::string code;
    platform::TDateTime date;
    // 0 is a charge, which raises the balance, and 1 a payment or credit, which lowers it. The
    // amounts are positive in both cases; the sign comes from here.
    int dr_cr;
    // Nothing checks that total equals amount plus taxes. The statement figures follow total, so a
    // payment can leave the first three at 0 and set just total.
    double amount, tax0, tax1, total;
    std::string reference = "R";
    std::string narrative = "LINE";
    // A line that is not posted stays off the statement and is not closed.
    bool posted = true;
    // Closing sets this flag in the table, and a line that has it no longer appears on later
    // statements.
    bool history = false;
    int type = 1;
};

// Gives each test its own data directory with freshly built tables, a report wired to in-memory
// outputs, and helpers that write and read the tables directly. The helpers bypass the report, so
// a test can prepare any record and then check what closing really stored.
class AccountStatementTest : public testsupport::DataDirTest {
protected:
    // The directories come first, then the tables, then the receipt types, which need a built
    // ARTYPES. A failed ASSERT in here makes googletest skip the test body, so no test runs on
    // half a set of tables.
    void SetUp() override {
        setup.DataDir = dir.path();
        setup.winprog = dir.file("prog");
        setup.current_directory = dir.path();
        setup.ShortDateFormat = "mm/dd/yyyy";
        setup.SysCompanyName = "DEMO COMPANY";
        setup.SysAddress1 = "1 MAIN STREET";
        testsupport::make_dirs(setup.winprog);
        // The link gives the program directory a tablesmith without copying the binary.
        // create_symlink throws if the name is already there, so the directory must be new for
        // each test.
        std::filesystem::create_symlink(build_paths::tablesmith_program(), setup.winprog + "/tablesmith");
        for (const char* table : {"AR", "ARTYPES", "CUSTOMER", "STATMAST"}) {
            // The layout file has to be in the data directory before build_table runs there. It
            // also stays behind after the build, which the missing table test relies on.
            ASSERT_TRUE(platform::fs::copy_file(build_paths::schema_dir() + "/" + table + ".DEF",
                                                dir.file(std::string(table) + ".DEF"), true));
            shared::TablesmithOptions options;
            options.marker_directory = dir.path();
            options.clock = &clock;
            ASSERT_EQ(shared::build_table(table, dir.path(), options).status, shared::BuildStatus::Built) << table;
        }
        add_type(1, "INVOICE", "INV");
        // The empty abbreviation is deliberate: it lets a test see the statement fall back to the
        // full name RECEIPT, while type 1 shows as INV.
        add_type(2, "RECEIPT", "");
        // The wait function moves the fixed clock instead of sleeping, so a wait of 30 seconds
        // passes almost at once. It advances at least 1 ms even when asked for 0; otherwise a loop
        // that waits for a deadline could stand still forever.
        wait = std::make_unique<bo::RecordLockWait>(
            clock, [this](int ms) { clock.advance_ms(ms > 0 ? ms : 1); }, notice);
    }

    // The environment points into the fixture (setup, clock, ui, wait), and the callbacks capture
    // `this`, so the report must not outlive the test. The tests keep it in a local variable,
    // which is gone before the fixture is destroyed.
    std::unique_ptr<TQrepArColumnStyle> make_report() {
        bo::StatementEnv env;
        env.setup = &setup;
        env.clock = &clock;
        env.ui = &ui;
        env.lock_wait = wait.get();
        env.diagnostic_log = [this](std::string_view line) { log.emplace_back(line); };
        auto report = std::make_unique<TQrepArColumnStyle>(env);
        // Preview is captured as text, so the tests can search what a user would see. A fixed
        // encoding and line end keep those searches and the line splitting in line_with
        // predictable.
        report->preview_output = [this](platform::report::Report& r) {
            platform::report::TextExportOptions options;
            options.encoding = platform::report::TextEncoding::Utf8;
            options.line_end = "\n";
            previews.push_back(platform::report::text_export(*r.prepare(), options));
        };
        // Printing lays the report out but keeps nothing except a count. A test that wants to look
        // at the page must use preview or PDF output.
        report->print_output = [this](platform::report::Report& r) {
            r.prepare();
            ++prints;
        };
        return report;
    }

    void add_type(int code, const std::string& name, const std::string& abbreviation) {
        pd::Table t;
        t.SetDatabaseName(dir.path());
        t.SetTableName("ARTYPES.DBF");
        t.Open();
        t.Append();
        t.FieldByName("TYPECODE").SetAsInteger(code);
        t.FieldByName("NAME").SetAsString(name);
        t.FieldByName("ABR_NAME").SetAsString(abbreviation);
        t.Post();
    }
    // The business name, address and phone are the same for every customer, so tests can expect
    // them literally. `balance` is what CUSTOMER holds before closing; a statement does not start
    // from it, since the previous balance comes from STATMAST.
    void add_customer(const std::string& code, const std::string& last, const std::string& first,
                      double balance = 0) {
        pd::Table t;
        t.SetDatabaseName(dir.path());
        t.SetTableName("CUSTOMER.DBF");
        t.Open();
        t.Append();
        t.FieldByName("CODE").SetAsString(code);
        t.FieldByName("LASTNAME").SetAsString(last);
        t.FieldByName("FIRSTNAME").SetAsString(first);
        t.FieldByName("BUS_NAME").SetAsString("ACME LTD");
        t.FieldByName("ADDRESS00").SetAsString("12 ELM STREET");
        t.FieldByName("PHONE").SetAsString("555-0101");
        t.FieldByName("BALANCE").SetAsFloat(balance);
        t.Post();
    }
    void add_line(const StArLine& l) {
        pd::Table t;
        t.SetDatabaseName(dir.path());
        t.SetTableName("AR.DBF");
        t.Open();
        t.Append();
        t.FieldByName("CUSTCODE").SetAsString(l.code);
        t.FieldByName("JDATE").SetAsDate(l.date);
        // The code must match a row from add_type for the statement to show a type name. Payments
        // that keep the default of 1 are still payments, because DR_CR decides that and not the
        // type.
        t.FieldByName("TRANSTYPE").SetAsInteger(l.type);
        t.FieldByName("DR_CR").SetAsInteger(l.dr_cr);
        t.FieldByName("NARRATIVE").SetAsString(l.narrative);
        t.FieldByName("REFERENCE").SetAsString(l.reference);
        t.FieldByName("AMOUNT").SetAsFloat(l.amount);
        t.FieldByName("TAXAMTS00").SetAsFloat(l.tax0);
        t.FieldByName("TAXAMTS01").SetAsFloat(l.tax1);
        t.FieldByName("TOTAMT").SetAsFloat(l.total);
        t.FieldByName("POSTED_AR").SetAsBoolean(l.posted);
        t.FieldByName("HISTORY").SetAsBoolean(l.history);
        t.Post();
    }
    // Plants an earlier closing. Just the number, customer, date and new balance are set, since
    // the next statement takes its previous balance from NEW_BAL.
    void add_statement(const std::string& code, int number, platform::TDateTime date, double new_bal) {
        pd::Table t;
        t.SetDatabaseName(dir.path());
        t.SetTableName("STATMAST.DBF");
        t.Open();
        t.Append();
        t.FieldByName("INV_NUM").SetAsInteger(number);
        t.FieldByName("CUSTCODE").SetAsString(code);
        t.FieldByName("INV_DATE").SetAsDate(date);
        t.FieldByName("NEW_BAL").SetAsFloat(new_bal);
        t.Post();
    }
    // The member order matches the braces in statements(); the two must change together.
    struct StStat {
        int number;
        std::string code;
        platform::TDateTime date;
        double prev, charges, payments, new_bal;
    };
    // Returns the records of all customers without choosing an index. The tests read row 0 and row
    // 1 as the order in which the records were written.
    std::vector<StStat> statements() {
        pd::Table t;
        t.SetDatabaseName(dir.path());
        t.SetTableName("STATMAST.DBF");
        t.Open();
        std::vector<StStat> rows;
        for (t.First(); !t.Eof(); t.Next())
            rows.push_back({static_cast<int>(t.FieldByName("INV_NUM").AsInteger()), t.FieldByName("CUSTCODE").AsString(),
                            t.FieldByName("INV_DATE").AsDate(), t.FieldByName("PREV_BAL").AsFloat(),
                            t.FieldByName("CHARGES").AsFloat(), t.FieldByName("PAYMENTS").AsFloat(),
                            t.FieldByName("NEW_BAL").AsFloat()});
        return rows;
    }
    struct StLineState {
        std::string reference, narrative;
        bool history;
    };
    // Reads the lines of all customers, in the order add_line wrote them, so a test can also check
    // that lines of other customers were left alone.
    std::vector<StLineState> lines() {
        pd::Table t;
        t.SetDatabaseName(dir.path());
        t.SetTableName("AR.DBF");
        t.Open();
        std::vector<StLineState> rows;
        for (t.First(); !t.Eof(); t.Next())
            rows.push_back({t.FieldByName("REFERENCE").AsString(), t.FieldByName("NARRATIVE").AsString(),
                            t.FieldByName("HISTORY").AsBoolean()});
        return rows;
    }
    double balance(const std::string& code) {
        pd::Table t;
        t.SetDatabaseName(dir.path());
        t.SetTableName("CUSTOMER.DBF");
        t.Open();
        for (t.First(); !t.Eof(); t.Next())
            if (t.FieldByName("CODE").AsString() == code) return t.FieldByName("BALANCE").AsFloat();
        // An unlikely figure rather than 0, so a missing customer fails the comparison instead of
        // passing for one with a zero balance.
        return -999999;
    }
    // A plain substring search: "0.00" is also found inside "100.00". Figures used in checks
    // therefore have to be chosen so that one does not contain another.
    static bool has(const std::string& text, const std::string& part) {
        return text.find(part) != std::string::npos;
    }
    // The line of the text export that holds `part` (empty when none).
    static std::string line_with(const std::string& text, const std::string& part) {
        // The first match decides, so `part` should be text that does not occur earlier on the
        // page.
        std::size_t at = text.find(part);
        if (at == std::string::npos) return {};
        const std::size_t begin = text.rfind('\n', at);
        const std::size_t end = text.find('\n', at);
        // For "ab\ncd\nef" and "cd", begin is 2 and end is 5, which gives substr(3, 2), or "cd".
        // On the first line begin is npos; the unsigned subtraction then wraps round and `end -
        // begin - 1` comes out as end, the right length for a start at 0.
        return text.substr(begin == std::string::npos ? 0 : begin + 1,
                           end == std::string::npos ? std::string::npos : end - begin - 1);
    }

    // The run's day: 10 April 2024, 14:05.
    platform::FixedClock clock{st_day(2024, 4, 10) + platform::encode_time(14, 5, 0)};
    platform::ui::ScriptedUi ui;
    platform::ui::RecordLockNotice notice;
    // Declared after clock and notice, which it is built with. Members are destroyed in reverse
    // order, so it goes before them.
    std::unique_ptr<bo::RecordLockWait> wait;
    shared::SetupContext setup;
    std::vector<std::string> log;
    // One entry for each preview, in the order of the runs. Tests also use its size to tell
    // whether a preview happened at all.
    std::vector<std::string> previews;
    int prints = 0;
};

// --- aging ---

struct StAgingCase {
    // Becomes the suffix of the test name, where googletest accepts only letters, digits and
    // underscores.
    const char* name;
    int days_old; // negative: in the future
    int bucket;
};
// googletest finds this by argument-dependent lookup, so it has to stay in the namespace of
// StAgingCase. Without it a failure would print the raw bytes of the case.
[[maybe_unused]] void PrintTo(const StAgingCase& c, std::ostream* os) { *os << c.name; }

// WithParamInterface adds the parameter to a fixture that is already a googletest fixture;
// TestWithParam would bring in a second Test base.
class AccountStatementAgingTest : public AccountStatementTest,
                                  public ::testing::WithParamInterface<StAgingCase> {};

TEST_P(AccountStatementAgingTest, AChargeLandsInTheBucketOfItsAge) {
    auto report = make_report();
    const StAgingCase& c = GetParam();
    // False marks a charge. A negative age moves the date forward: -5 gives 15 April. The run's
    // clock stands at 14:05 while these dates are midnight, so the case of 30 days is really 30
    // days and 14 hours old and must still count as 30.
    report->AgeAmount(false, 12.5, st_day(2024, 4, 10) - c.days_old);
    const TStatementAging& aging = report->Aging();
    // Checks all four buckets, so an amount that landed in two of them would fail as well.
    for (int b = 0; b < 4; ++b)
        EXPECT_DOUBLE_EQ(aging.amount[b], b == c.bucket ? 12.5 : 0.0) << c.name << " bucket " << b;
    EXPECT_DOUBLE_EQ(aging.balance, 12.5);
}

// Each limit is tested from both sides: 30 and 31, 60 and 61, 90 and 91. A date in the future
// counts as current.
const StAgingCase kStAgingCases[] = {
    {"today", 0, TStatementAging::Current},        {"thirty", 30, TStatementAging::Current},
    {"thirtyone", 31, TStatementAging::Days31To60}, {"sixty", 60, TStatementAging::Days31To60},
    {"sixtyone", 61, TStatementAging::Days61To90},  {"ninety", 90, TStatementAging::Days61To90},
    {"ninetyone", 91, TStatementAging::Over90},     {"future", -5, TStatementAging::Current},
};
INSTANTIATE_TEST_SUITE_P(Cases, AccountStatementAgingTest, ::testing::ValuesIn(kStAgingCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AccountStatementTest, CreditsPayTheOldestDebtsAndChargesUseUpCreditsFirst) {
    auto report = make_report();
    const platform::TDateTime today = st_day(2024, 4, 10);
    report->AgeAmount(false, 100, today - 95); // over 90
    report->AgeAmount(false, 40, today - 45);  // 31-60
    report->AgeAmount(true, 120, today - 2);   // pays all of over 90, 20 of 31-60
    // A reference and not a copy: the checks further down see the effect of the later AgeAmount
    // calls through it.
    const auto& a = report->Aging();
    EXPECT_DOUBLE_EQ(a.amount[TStatementAging::Over90], 0);
    EXPECT_DOUBLE_EQ(a.amount[TStatementAging::Days31To60], 20);
    EXPECT_DOUBLE_EQ(a.amount[TStatementAging::Current], 0);
    // A payment larger than what is owed leaves a negative amount in its own bucket.
    report->AgeAmount(true, 50, today - 65);
    // Of the 50, 20 pays what was left in 31-60. The other 30 finds no debt and stays as -30 in
    // 61-90, the bucket of the payment's own age.
    EXPECT_DOUBLE_EQ(a.amount[TStatementAging::Days31To60], 0);
    EXPECT_DOUBLE_EQ(a.amount[TStatementAging::Days61To90], -30);
    // A later charge uses it up before filling its own bucket.
    report->AgeAmount(false, 45, today);
    EXPECT_DOUBLE_EQ(a.amount[TStatementAging::Days61To90], 0);
    // 30 of the 45 goes to clear the credit, which leaves 15 as a current debt.
    EXPECT_DOUBLE_EQ(a.amount[TStatementAging::Current], 15);
    // A charge smaller than the credit leaves the rest of the credit.
    report->AgeAmount(true, 40, today - 65);
    // The payment of 40 first paid the 15 in Current and left -25 in 61-90. This charge of 10 is
    // taken wholly from that credit, so -15 remains and Current stays at 0.
    report->AgeAmount(false, 10, today);
    EXPECT_DOUBLE_EQ(a.amount[TStatementAging::Current], 0);
    EXPECT_DOUBLE_EQ(a.amount[TStatementAging::Days61To90], -15);
    // The sum is -15, the same as the four buckets together. Moving amounts between buckets must
    // never change the balance.
    EXPECT_DOUBLE_EQ(a.balance, 100 + 40 - 120 - 50 + 45 - 40 + 10);
    // A negative charge counts as a credit.
    report->AgeAmount(false, -5, today);
    // With no debt to pay, the 5 stays as a credit in its own bucket. It is not merged into the
    // -15 that 61-90 still holds.
    EXPECT_DOUBLE_EQ(a.amount[TStatementAging::Current], -5);
}

TEST_F(AccountStatementTest, ANegativePreviousBalanceAgesAsACreditAndTheBalanceMatchesTheStatement) {
    add_customer("C1", "JONES", "MARY");
    // The NEW_BAL of this record is the previous balance of the statement below. It ages from the
    // date of the record, which puts the credit in the oldest bucket.
    add_statement("C1", 900, st_day(2024, 1, 1), -40); // 100 days before the run
    add_line({"C1", st_day(2024, 4, 5), 0, 90, 10, 0, 100});
    add_line({"C1", st_day(2024, 2, 20), 1, 0, 0, 0, 30, "R", "LINE", true, false, 2}); // 50 days old
    auto report = make_report();
    report->AgingSummary = true;
    // The third argument asks for closing, the fourth says whether a printer is available. With no
    // closing asked for, the run leaves STATMAST and the lines as they are.
    const bo::StatementOutcome out = report->PrintStatement("C1", st_day(2024, 4, 10), false, true);
    ASSERT_TRUE(out.ok) << out.error;
    EXPECT_TRUE(report->HasPreviousStatement());
    EXPECT_DOUBLE_EQ(report->PreviousBalance(), -40);
    const auto& a = report->Aging();
    // The previous credit of 40 (over 90) and the payment of 30 (31-60) are used up by the
    // charge of 100, which leaves 30 current.
    EXPECT_DOUBLE_EQ(a.amount[TStatementAging::Over90], 0);
    EXPECT_DOUBLE_EQ(a.amount[TStatementAging::Days31To60], 0);
    EXPECT_DOUBLE_EQ(a.amount[TStatementAging::Current], 30);
    // -40 + 100 - 30 = 30.
    EXPECT_DOUBLE_EQ(report->Balance(), 30);
    // The aging keeps its own running balance. It can match the statement only if the previous
    // balance was aged along with the lines.
    EXPECT_DOUBLE_EQ(a.balance, report->Balance());
    ASSERT_EQ(previews.size(), 1u);
    const std::string page = previews[0];
    EXPECT_TRUE(has(page, "-40.00")) << page;
    EXPECT_TRUE(has(line_with(page, "Final Balance"), "Final Balance"));
    EXPECT_TRUE(has(page, "INV")) << "the type's abbreviated name";
    EXPECT_TRUE(has(page, "RECEIPT")) << "the type's name when it has no abbreviation";
}

// --- empty and unknown customers ---

TEST_F(AccountStatementTest, ACustomerWithoutLinesGetsAStatementOfZeros) {
    add_customer("C2", "BROWN", "PAUL");
    auto report = make_report();
    const bo::StatementOutcome out = report->PrintStatement("C2", st_day(2024, 3, 31), false, true);
    ASSERT_TRUE(out.ok) << out.error;
    EXPECT_EQ(out.detail_lines, 0);
    ASSERT_EQ(previews.size(), 1u);
    const std::string& page = previews[0];
    EXPECT_TRUE(has(page, "STATEMENT"));
    EXPECT_TRUE(has(page, "BROWN, PAUL"));
    EXPECT_TRUE(has(page, "ACME LTD"));
    EXPECT_TRUE(has(page, "TEL: 555-0101"));
    EXPECT_TRUE(has(page, "03/31/2024"));
    // The "Account" name is a fallback for codes that CUSTOMER does not hold.
    EXPECT_FALSE(has(page, "Account C2"));
    // Every figure is 0.00 and no amount other than 0.00 is printed.
    for (const char* figure : {"1", "2", "3", "4", "5", "6", "7", "8", "9"})
        EXPECT_FALSE(has(page, std::string(figure) + ".00")) << page;
    EXPECT_TRUE(has(page, "0.00"));
    // The block closes up over empty address fields: just the first address line is filled, so the
    // phone follows at once in row 3 and the rest is blank.
    EXPECT_EQ(report->CustomerBlock()[0], "ACME LTD");
    EXPECT_EQ(report->CustomerBlock()[1], "BROWN, PAUL");
    EXPECT_EQ(report->CustomerBlock()[2], "12 ELM STREET");
    EXPECT_EQ(report->CustomerBlock()[3], "TEL: 555-0101");
    EXPECT_EQ(report->CustomerBlock()[4], "");
}

TEST_F(AccountStatementTest, AnUnknownCodeIsNamedAccountAndItsCode) {
    auto report = make_report();
    // No output mode is set, so this run is a preview. With a printer available, a preview closes
    // too when closing is asked for.
    const bo::StatementOutcome out = report->PrintStatement("Z9", st_day(2024, 3, 31), true, true);
    ASSERT_TRUE(out.ok) << out.error;
    EXPECT_EQ(report->AccountName(), "Account Z9");
    EXPECT_EQ(report->CustomerBlock()[0], "Account Z9");
    for (int i = 1; i < 8; ++i)
        EXPECT_EQ(report->CustomerBlock()[i], "");
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_TRUE(has(previews[0], "Account Z9"));
    // Closed all the same: the record is written, no customer gets a balance.
    ASSERT_EQ(statements().size(), 1u);
    EXPECT_DOUBLE_EQ(statements()[0].new_bal, 0);
}

// --- closing ---

TEST_F(AccountStatementTest, ClosingStampsTheLinesUpToTheCutoffAndCarriesTheNewBalance) {
    // The opening balance of 5 has no earlier statement behind it. It must not reach the figures,
    // and closing replaces it instead of adding to it.
    add_customer("C1", "JONES", "MARY", 5);
    add_line({"C1", st_day(2024, 3, 10), 0, 90, 10, 0, 100, "INV1"});
    add_line({"C1", st_day(2024, 3, 20), 1, 0, 0, 0, 30, "RCT1"});
    add_line({"C1", st_day(2024, 4, 2), 0, 18, 2, 0, 20, "INV2"}); // after the cutoff
    add_line({"C1", st_day(2024, 3, 5), 0, 9, 1, 0, 10, "UNPOSTED", "LINE", false});
    add_line({"C2", st_day(2024, 3, 5), 0, 9, 1, 0, 10, "OTHER"});
    auto report = make_report();
    report->OutputMode = StatementOutput::Print;
    const bo::StatementOutcome out = report->PrintStatement("C1", st_day(2024, 3, 31), true, true);
    ASSERT_TRUE(out.ok) << out.error;
    EXPECT_EQ(prints, 1);
    // INV1 and RCT1. The other three drop out for three different reasons: dated after the cutoff,
    // not posted, and belonging to another customer.
    EXPECT_EQ(out.detail_lines, 2);
    ASSERT_TRUE(out.closing.done);
    // The stamp is made from the cutoff of 31 March, not from the run's day of 10 April.
    EXPECT_EQ(out.closing.stamp, "20240331,0000");
    EXPECT_EQ(out.closing.lines_closed, 2);
    const auto rows = lines();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_TRUE(rows[0].history);
    // The stamp replaces the narrative of the line, so the original text is no longer in AR after
    // closing.
    EXPECT_EQ(rows[0].narrative, "20240331,0000");
    EXPECT_TRUE(rows[1].history);
    EXPECT_EQ(rows[1].narrative, "20240331,0000");
    for (int i = 2; i < 5; ++i) {
        EXPECT_FALSE(rows[i].history) << rows[i].reference;
        EXPECT_EQ(rows[i].narrative, "LINE") << rows[i].reference;
    }
    const auto stats = statements();
    ASSERT_EQ(stats.size(), 1u);
    // The number follows the run's time of day: 14:05 gives 1405.
    EXPECT_EQ(stats[0].number, 1405);
    EXPECT_EQ(stats[0].code, "C1");
    EXPECT_DOUBLE_EQ(stats[0].date, st_day(2024, 3, 31));
    // 0 and not 5: without an earlier record in STATMAST the statement starts from nothing.
    EXPECT_DOUBLE_EQ(stats[0].prev, 0);
    EXPECT_DOUBLE_EQ(stats[0].charges, 100);
    EXPECT_DOUBLE_EQ(stats[0].payments, 30);
    EXPECT_DOUBLE_EQ(stats[0].prev + stats[0].charges - stats[0].payments, stats[0].new_bal);
    // 0 + 100 - 30 = 70, and not 75 with the old 5 added.
    EXPECT_DOUBLE_EQ(balance("C1"), 70);

    // The next statement starts from that new balance and shows only the later line.
    previews.clear();
    report->OutputMode = StatementOutput::Preview;
    const bo::StatementOutcome next = report->PrintStatement("C1", st_day(2024, 4, 30), false, true);
    ASSERT_TRUE(next.ok) << next.error;
    EXPECT_DOUBLE_EQ(report->PreviousBalance(), 70);
    // INV2 alone. The closed lines are history, and the unposted one still does not count,
    // although its date is well before the cutoff.
    EXPECT_EQ(next.detail_lines, 1);
    // 70 carried forward plus the 20 of INV2.
    EXPECT_DOUBLE_EQ(report->Balance(), 90);
    ASSERT_EQ(previews.size(), 1u);
    EXPECT_TRUE(has(previews[0], "INV2"));
    EXPECT_FALSE(has(previews[0], "INV1"));
    EXPECT_TRUE(has(previews[0], "70.00"));
    EXPECT_TRUE(has(previews[0], "90.00"));
}

TEST_F(AccountStatementTest, TwoClosingsInOneMinuteKeepTwoRecords) {
    add_customer("C1", "JONES", "MARY");
    add_line({"C1", st_day(2024, 3, 10), 0, 90, 10, 0, 100});
    auto report = make_report();
    report->OutputMode = StatementOutput::Print;
    ASSERT_TRUE(report->PrintStatement("C1", st_day(2024, 3, 31), true, true).ok);
    // Dated inside the period that was just closed. It is not history yet, so the next closing for
    // the same cutoff still picks it up.
    add_line({"C1", st_day(2024, 3, 15), 1, 0, 0, 0, 40});
    const bo::StatementOutcome second = report->PrintStatement("C1", st_day(2024, 3, 31), true, true);
    ASSERT_TRUE(second.ok) << second.error;
    const auto stats = statements();
    ASSERT_EQ(stats.size(), 2u);
    EXPECT_EQ(stats[0].number, 1405);
    // The clock has not moved, so 1405 is already taken and the next free number is used. The
    // first record must stay as it was.
    EXPECT_EQ(stats[1].number, 1406);
    EXPECT_DOUBLE_EQ(stats[0].new_bal, 100);
    // The second closing starts from the new balance of the first: 100 - 40 = 60.
    EXPECT_DOUBLE_EQ(stats[1].prev, 100);
    EXPECT_DOUBLE_EQ(stats[1].payments, 40);
    EXPECT_DOUBLE_EQ(stats[1].new_bal, 60);
    EXPECT_DOUBLE_EQ(balance("C1"), 60);
}

TEST_F(AccountStatementTest, NothingIsClosedWithoutAPrinterOrWithoutAnOutput) {
    add_customer("C1", "JONES", "MARY");
    add_line({"C1", st_day(2024, 3, 10), 0, 90, 10, 0, 100});
    auto report = make_report();
    report->OutputMode = StatementOutput::Print;
    // Closing is asked for, but no printer is available. The statement falls back to a preview,
    // and that fallback must not close the account, since nothing was put on paper.
    bo::StatementOutcome out = report->PrintStatement("C1", st_day(2024, 3, 31), true, false);
    ASSERT_TRUE(out.ok) << out.error;
    EXPECT_EQ(prints, 0);
    EXPECT_EQ(previews.size(), 1u) << "shown on screen instead";
    EXPECT_FALSE(out.closing.done);
    // PDF mode without a folder writes nothing and closes nothing.
    report->OutputMode = StatementOutput::Pdf;
    // A folder name of blanks counts as no folder.
    report->PdfDir = "   ";
    out = report->PrintStatement("C1", st_day(2024, 3, 31), true, true);
    // A run without output is not an error, so `ok` stays true. `produced` is what tells the two
    // apart.
    ASSERT_TRUE(out.ok) << out.error;
    EXPECT_FALSE(out.produced);
    EXPECT_FALSE(out.closing.done);
    EXPECT_TRUE(statements().empty());
    EXPECT_FALSE(lines()[0].history);
}

// --- PDF files ---

TEST_F(AccountStatementTest, PdfNamesTakeTheFirstFreeNumberOfTheDay) {
    auto report = make_report();
    report->PdfDir = dir.file("stmt");
    testsupport::make_dirs(dir.file("stmt"));
    testsupport::write_text_file(dir.file("stmt/C1~20240410~0.PDF"), "x");
    testsupport::write_text_file(dir.file("stmt/C1~20240410~1.PDF"), "x");
    testsupport::write_text_file(dir.file("stmt/C1~20240409~2.PDF"), "x");
    // 0 and 1 are taken for this day, so 2 is the first free number. The file of 9 April does not
    // count, although it also ends in 2. The name comes back with a backslash before the file
    // part, whatever separators the folder had.
    EXPECT_EQ(report->PdfFileName("C1"), dir.file("stmt") + "\\C1~20240410~2.PDF");
    // The numbers run separately for each customer.
    EXPECT_EQ(report->PdfFileName("C2"), dir.file("stmt") + "\\C2~20240410~0.PDF");

    report->PdfDir = "";
    EXPECT_EQ(report->PdfFileName("C1"), "");
    testsupport::write_text_file(dir.file("afile"), "x");
    report->PdfDir = dir.file("afile") + "/sub";
    // A folder cannot be made below an ordinary file, and the failure shows as an empty name.
    EXPECT_EQ(report->PdfFileName("C1"), "");

    platform::fs::DriveMap map;
    map.set_drive('X', dir.file("xdrive"));
    testsupport::make_dirs(dir.file("xdrive"));
    // The drive map is shared by the whole process. It is saved here and put back before the
    // checks, so later tests do not run with a drive X that points into a deleted directory.
    const platform::fs::DriveMap before = platform::fs::drive_map();
    platform::fs::set_drive_map(map);
    // The blanks around the folder are trimmed, as the expected name shows.
    report->PdfDir = "  X:\\STMT\\2024  ";
    const std::string name = report->PdfFileName("C1");
    platform::fs::set_drive_map(before);
    EXPECT_EQ(name, "X:\\STMT\\2024\\C1~20240410~0.PDF");
    // Asking for the name creates the folder, including its missing parents; the test itself made
    // just the root of the drive.
    EXPECT_TRUE(std::filesystem::is_directory(dir.file("xdrive/STMT/2024")));
}

TEST_F(AccountStatementTest, APdfStatementIsWrittenAndClosed) {
    add_customer("C1", "JONES", "MARY");
    // 1200 + 34.5 = 1234.5. A figure above a thousand with cents also shows the thousands
    // separator in the PDF.
    add_line({"C1", st_day(2024, 3, 10), 0, 1200, 34.5, 0, 1234.5, "INV77"});
    add_line({"C1", st_day(2024, 3, 12), 1, 0, 0, 0, 200, "RCT88"});
    auto report = make_report();
    report->OutputMode = StatementOutput::Pdf;
    // The folder does not exist yet; the run has to create it.
    report->PdfDir = dir.file("pdf");
    const bo::StatementOutcome out = report->PrintStatement("C1", st_day(2024, 3, 31), true, true);
    ASSERT_TRUE(out.ok) << out.error;
    EXPECT_TRUE(out.produced);
    EXPECT_EQ(out.pdf_file, dir.file("pdf") + "\\C1~20240410~0.PDF");
    // The same file as the line above, written with forward slashes so that std::filesystem can
    // find it.
    const std::string native = dir.file("pdf/C1~20240410~0.PDF");
    ASSERT_TRUE(std::filesystem::exists(native));
    EXPECT_TRUE(out.closing.done);
    testsupport::ChildProcess pdftotext;
    // Reads the PDF back with a separate program, so the test checks text that a reader can
    // extract and not the report's own idea of it. -layout keeps the columns in their places. The
    // test needs pdftotext at this path.
    pdftotext.start("/usr/bin/pdftotext", {"-layout", native, dir.file("out.txt")});
    ASSERT_GT(pdftotext.pid(), 0);
    ASSERT_EQ(pdftotext.wait(), 0);
    const std::string text = testsupport::read_whole_file(dir.file("out.txt"));
    EXPECT_TRUE(has(text, "STATEMENT"));
    EXPECT_TRUE(has(text, "INV77"));
    EXPECT_TRUE(has(text, "RCT88"));
    EXPECT_TRUE(has(text, "1,234.50")) << text;
    // The final balance: 1,234.50 - 200.00.
    EXPECT_TRUE(has(text, "1,034.50")) << text;
}

// --- column styles and the summary ---

struct StStyleCase {
    const char* name;
    // The switches set on the report. The cases turn on at most one of them.
    bool amount_only, amount_and_taxes, no_description;
    // What the page should then show. The cases fill these by position, so the order matters.
    bool description, tax_headings, amount_heading_first, narrative;
};
[[maybe_unused]] void PrintTo(const StStyleCase& c, std::ostream* os) { *os << c.name; }

class AccountStatementStyleTest : public AccountStatementTest,
                                  public ::testing::WithParamInterface<StStyleCase> {};

TEST_P(AccountStatementStyleTest, TheColumnsFollowTheStyle) {
    const StStyleCase& c = GetParam();
    add_customer("C1", "JONES", "MARY");
    // The figures are picked so that none is a substring of another: 90.00, 6.00, 4.00 and 100.00
    // can each be found on their own in one line.
    add_line({"C1", st_day(2024, 3, 10), 0, 90, 6, 4, 100, "INV1", "WIDGETS"});
    // Taxes of 7 and 3 on a payment are there just to prove that they stay off the page. "3.00" is
    // not part of "30.00", so the check below is not fooled by the total.
    add_line({"C1", st_day(2024, 3, 12), 1, 0, 7, 3, 30, "RCT1", "PAID"});
    auto report = make_report();
    report->AmountOnly = c.amount_only;
    report->AmountAndTaxes = c.amount_and_taxes;
    report->AmountNoDescription = c.no_description;
    ASSERT_TRUE(report->PrintStatement("C1", st_day(2024, 3, 31), false, true).ok);
    ASSERT_EQ(previews.size(), 1u);
    const std::string& page = previews[0];
    // Set ST_DUMP in the environment to see the whole page of each style on stderr.
    if (std::getenv("ST_DUMP")) std::fprintf(stderr, "%s\n", page.c_str());
    // This heading appears in every style, so it serves to find the row of column headings.
    const std::string heading = line_with(page, "Receipt Type");
    EXPECT_EQ(has(heading, "Description"), c.description) << heading;
    EXPECT_EQ(has(heading, "Tax1"), c.tax_headings) << heading;
    EXPECT_EQ(has(heading, "Tax2"), c.tax_headings) << heading;
    EXPECT_EQ(has(heading, "Total"), c.tax_headings) << heading;
    EXPECT_TRUE(has(heading, "Amount")) << heading;
    EXPECT_TRUE(has(heading, "PAYMENT")) << heading;
    const std::string charge = line_with(page, "INV1");
    EXPECT_EQ(has(charge, "WIDGETS"), c.narrative) << charge;
    // The amount before tax belongs to the styles with tax columns. The others show just the total
    // of 100.00.
    EXPECT_EQ(has(charge, "90.00"), c.tax_headings) << charge;
    EXPECT_EQ(has(charge, "6.00"), c.tax_headings) << charge;
    EXPECT_EQ(has(charge, "4.00"), c.tax_headings) << charge;
    EXPECT_TRUE(has(charge, "100.00")) << charge;
    // A credit line shows no taxes, whatever its record holds.
    const std::string credit = line_with(page, "RCT1");
    EXPECT_FALSE(has(credit, "7.00")) << credit;
    EXPECT_FALSE(has(credit, "3.00")) << credit;
    EXPECT_TRUE(has(credit, "30.00")) << credit;
    EXPECT_EQ(has(credit, "PAID"), c.narrative) << credit;
}

// With no switch set, the page is expected to look the same as with AmountAndTaxes.
const StStyleCase kStStyleCases[] = {
    {"AmountOnly", true, false, false, true, false, false, true},
    {"AmountNoDescription", false, false, true, false, false, false, false},
    {"AmountAndTaxes", false, true, false, false, true, true, false},
    {"NoStyle", false, false, false, false, true, true, false},
};
INSTANTIATE_TEST_SUITE_P(Cases, AccountStatementStyleTest, ::testing::ValuesIn(kStStyleCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AccountStatementTest, MessageLinesAndTheAgingBoxComeAndGo) {
    add_customer("C1", "JONES", "MARY");
    add_line({"C1", st_day(2024, 3, 10), 0, 90, 10, 0, 100});
    auto report = make_report();
    report->MessagePresent = true;
    report->MessageLine1 = "THANK YOU FOR YOUR BUSINESS";
    report->MessageLine2 = "PAYMENT DUE IN 30 DAYS";
    report->AgingSummary = true;
    ASSERT_TRUE(report->PrintStatement("C1", st_day(2024, 3, 31), false, true).ok);
    // The same report object runs again, so this also checks that the boxes of the first run do
    // not linger in the layout.
    report->MessagePresent = false;
    report->AgingSummary = false;
    ASSERT_TRUE(report->PrintStatement("C1", st_day(2024, 3, 31), false, true).ok);
    ASSERT_EQ(previews.size(), 2u);
    const std::string& with = previews[0];
    const std::string& without = previews[1];
    EXPECT_TRUE(has(with, "THANK YOU FOR YOUR BUSINESS"));
    EXPECT_TRUE(has(with, "PAYMENT DUE IN 30 DAYS"));
    EXPECT_TRUE(has(with, "Over 90"));
    EXPECT_TRUE(has(with, "31-60"));
    EXPECT_FALSE(has(without, "THANK YOU"));
    EXPECT_FALSE(has(without, "Over 90"));
    EXPECT_FALSE(has(without, "31-60"));
    // The totals move up into the message boxes' place.
    const auto row_of = [](const std::string& text, const std::string& part) {
        const std::size_t at = text.find(part);
        // The row is the number of line ends before the match, counted from 0, or -1 when the text
        // is missing.
        return at == std::string::npos ? -1 : static_cast<int>(std::count(text.begin(), text.begin() + at, '\n'));
    };
    // These two guards matter: a missing "Final Balance" would give -1 and slip through the "less
    // than" checks below.
    ASSERT_GE(row_of(with, "Final Balance"), 0);
    ASSERT_GE(row_of(without, "Final Balance"), 0);
    EXPECT_LT(row_of(without, "Final Balance"), row_of(with, "Final Balance"));
    EXPECT_LT(row_of(with, "THANK YOU"), row_of(with, "Final Balance"));
    EXPECT_LT(row_of(with, "Final Balance"), row_of(with, "Over 90"));
}

TEST_F(AccountStatementTest, BoxesAreThickOnlyForThePrinter) {
    add_customer("C1", "JONES", "MARY");
    auto report = make_report();
    std::vector<double> widths;
    // Goes through the items of all bands and looks at the shapes alone; the result is 0 when
    // there are none.
    const auto widest = [](platform::report::Report& r) {
        double w = 0;
        for (const auto& band : r.bands())
            for (const auto& item : band->items())
                if (auto* shape = dynamic_cast<platform::report::Shape*>(item.get())) w = std::max(w, shape->pen_width);
        return w;
    };
    // Both callbacks are replaced, so this test fills neither `previews` nor `prints`. Each just
    // measures the report as it is handed over.
    report->print_output = [&](platform::report::Report& r) { widths.push_back(widest(r)); };
    report->preview_output = [&](platform::report::Report& r) { widths.push_back(widest(r)); };
    report->OutputMode = StatementOutput::Print;
    ASSERT_TRUE(report->PrintStatement("C1", st_day(2024, 3, 31), false, true).ok);
    // Preview comes second on purpose: the thin pen has to be restored after the thick one was set
    // for printing.
    report->OutputMode = StatementOutput::Preview;
    ASSERT_TRUE(report->PrintStatement("C1", st_day(2024, 3, 31), false, true).ok);
    ASSERT_EQ(widths.size(), 2u);
    EXPECT_DOUBLE_EQ(widths[0], 6);
    EXPECT_DOUBLE_EQ(widths[1], 1);
}

TEST_F(AccountStatementTest, ALongStatementRepeatsTheColumnsAndHeadsLaterPages) {
    add_customer("C1", "JONES", "MARY");
    // The dates cycle through 1 to 28 March, so all 70 lines fall before the cutoff. References
    // run from L100 to L169; their equal length keeps one from matching inside another.
    for (int i = 0; i < 70; ++i)
        add_line({"C1", st_day(2024, 3, 1) + i % 28, 0, 9, 1, 0, 10, "L" + std::to_string(100 + i)});
    auto report = make_report();
    ASSERT_TRUE(report->PrintStatement("C1", st_day(2024, 3, 31), false, true).ok);
    ASSERT_EQ(previews.size(), 1u);
    std::vector<std::string> pages;
    std::size_t start = 0;
    // The text export separates pages with a form feed. For "A\fB" the loop stores "A" and moves
    // start to 2; the last page has no form feed after it and is added below.
    for (std::size_t at; (at = previews[0].find('\f', start)) != std::string::npos; start = at + 1)
        pages.push_back(previews[0].substr(start, at - start));
    pages.push_back(previews[0].substr(start));
    // With a single page the loop over later pages would check nothing and the test would pass
    // without proving anything.
    ASSERT_GE(pages.size(), 2u);
    EXPECT_FALSE(has(pages[0], "Page No:"));
    EXPECT_TRUE(has(pages[0], "Amount Paid:"));
    for (std::size_t p = 1; p < pages.size(); ++p) {
        EXPECT_TRUE(has(pages[p], "Page No:")) << p;
        EXPECT_TRUE(has(pages[p], "Account Name")) << p;
        EXPECT_TRUE(has(pages[p], "JONES, MARY")) << p;
        EXPECT_FALSE(has(pages[p], "Amount Paid:")) << p;
    }
    for (const std::string& page : pages)
        EXPECT_TRUE(has(page, "Receipt Type"));
    for (int i = 0; i < 70; ++i)
        EXPECT_TRUE(has(previews[0], "L" + std::to_string(100 + i))) << i;
    EXPECT_TRUE(has(pages.back(), "Final Balance"));
    // 70 lines of 10 each.
    EXPECT_TRUE(has(pages.back(), "700.00"));
}

TEST_F(AccountStatementTest, AMissingTableIsRebuiltFromItsLayout) {
    add_customer("C1", "JONES", "MARY");
    // The index goes along with the table, so both have to be made anew. STATMAST.DEF stays in the
    // directory as the source for the rebuild.
    for (const char* file : {"STATMAST.DBF", "STATMAST.CDX"})
        std::filesystem::remove(dir.file(file));
    auto report = make_report();
    report->OutputMode = StatementOutput::Print;
    const bo::StatementOutcome out = report->PrintStatement("C1", st_day(2024, 3, 31), true, true);
    // The transcript of the scripted dialogs helps to explain a failure.
    ASSERT_TRUE(out.ok) << out.error << ui.transcript();
    EXPECT_TRUE(std::filesystem::exists(dir.file("STATMAST.DBF")));
    ASSERT_EQ(statements().size(), 1u);
    EXPECT_EQ(statements()[0].number, 1405);
}

// --- a line held by another program ---

TEST_F(AccountStatementTest, ALockedLineFailsThatClosingOnlyAndNothingIsHalfWritten) {
    add_customer("C1", "JONES", "MARY", 5);
    add_customer("C2", "BROWN", "PAUL", 0);
    add_line({"C1", st_day(2024, 3, 10), 0, 90, 10, 0, 100, "INV1"});
    add_line({"C2", st_day(2024, 3, 11), 0, 45, 5, 0, 50, "INV2"});
    // The lock is held by a real second process, as it would be by another program in use at the
    // same time.
    testsupport::ChildProcess holder;
    holder.start(build_paths::record_holder(), {dir.path(), "AR"});
    ASSERT_GT(holder.pid(), 0);
    // Each command waits for its answer. Without reading "ok" below, the report could reach the
    // line before the lock is in place.
    ASSERT_EQ(holder.read_line(), "ready");
    holder.write_line("lock C1");
    ASSERT_EQ(holder.read_line(), "ok");

    auto report = make_report();
    report->OutputMode = StatementOutput::Print;
    const std::int64_t before = clock.ticks_ms();
    const bo::StatementOutcome failed = report->PrintStatement("C1", st_day(2024, 3, 31), true, true);
    EXPECT_FALSE(failed.ok);
    // This is time on the fixed clock, moved on by the wait function from SetUp, so the test
    // itself does not take that long.
    EXPECT_GE(clock.ticks_ms() - before, bo::RecordLockWait::kWaitMs) << "the wait ran its 30 seconds";
    // The lock stops the closing before anything is stored: no statement record, and the customer
    // keeps the old balance of 5.
    EXPECT_TRUE(statements().empty());
    EXPECT_DOUBLE_EQ(balance("C1"), 5);
    // The one log line names the customer and the stamp, so the failed closing can be identified
    // afterwards.
    ASSERT_EQ(log.size(), 1u);
    EXPECT_TRUE(has(log[0], "C1")) << log[0];
    EXPECT_TRUE(has(log[0], "20240331,0000")) << log[0];

    // The same report carries on with the next customer; a failed closing must leave no state
    // behind that blocks it.
    const bo::StatementOutcome next = report->PrintStatement("C2", st_day(2024, 3, 31), true, true);
    ASSERT_TRUE(next.ok) << next.error;
    // Two prints, because the statement of C1 was already printed when its closing failed.
    EXPECT_EQ(prints, 2);
    const auto stats = statements();
    ASSERT_EQ(stats.size(), 1u);
    EXPECT_EQ(stats[0].code, "C2");
    EXPECT_DOUBLE_EQ(balance("C2"), 50);

    holder.write_line("release");
    // Waits for the answer, so the lock is gone before the closing below is tried.
    holder.read_line();
    holder.write_line("quit");
    holder.wait();
    // Once the line is free the customer closes.
    ASSERT_TRUE(report->PrintStatement("C1", st_day(2024, 3, 31), true, true).ok);
    // The retry closes the line in full: 100 replaces the 5, with no trace of the failed attempt.
    EXPECT_DOUBLE_EQ(balance("C1"), 100);
}

} // namespace
