// Tests of the terminal summary's builder over SALES.DAT and ONHOLD.DAT files built in code:
// the empty report, the type rules, zero suppression, the date range, the operator filters,
// the clerk table beyond 100 clerks, the held block and the printed end.
#include "register/print/terminal_summary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/data/table.h"
#include "register/data/totals_files.h"
#include "register/tables/table_classes.h"
#include "shared/sale/totals_records.h"
#include "summary_fixture.h"

namespace {

using summarytest::Line;
using summarytest::Record;
using summarytest::S;
using summarytest::T;

// Writes sale records to files, builds a report over them and compares its lines as whole texts.
// report() collects what the builder hands to memoLine, while money() and counted() rebuild the
// two 40-column layouts that most lines use. Changed settings take effect through
// LoadSettingsRecords(), so it has to run before report(). built tells how the latest report
// ended, whereas departmentCalls adds up over all reports of a test.
class summary_ReportTest : public summarytest::SummaryTest {
protected:
    // Builds a screen report; the lines it put into the text area.
    std::vector<std::string> report(std::optional<reg::SummaryDateRange> range = std::nullopt, int clerk = -1,
                                    int cashier = -1) {
        std::vector<std::string> lines;
        reg::TerminalSummary summary(context);
        // The view is copied into a string of its own, because the text behind it need not outlive
        // the call.
        summary.memoLine = [&](std::string_view text) { lines.emplace_back(text); };
        // An empty optional stands for a date question that was not confirmed. It matters only
        // when the terminal setting asks for a range; without that setting the report is built all
        // the same.
        summary.askDateRange = [range] { return range; };
        summary.departmentSections = [this](reg::TerminalSummary&) { ++departmentCalls; };
        // -1 lets every clerk through; a clerk's number limits the sales to that clerk. The
        // cashier filter has the same default.
        summary.clerkFilter = clerk;
        summary.cashierFilter = cashier;
        built = summary.BuildReport(false);
        return lines;
    }
    static bool has(const std::vector<std::string>& lines, const std::string& text) {
        // Compares whole lines, so a wrong padding or column width fails as surely as a wrong
        // amount.
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }
    static bool has_prefix(const std::vector<std::string>& lines, const std::string& prefix) {
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.rfind(prefix, 0) == 0; });
    }
    // The line whose padded label begins with the label.
    static std::string line_of(const std::vector<std::string>& lines, const std::string& label) {
        // The blank after the label keeps a label from matching a longer word that begins with it.
        // An empty result means that no line was found; the tests use it in failure messages.
        for (const std::string& l : lines)
            if (l.rfind(label + " ", 0) == 0) return l;
        return {};
    }
    static std::string money(const std::string& label, double amount) {
        // 25 columns of label, 3 for " : " and 12 for the amount make 40.
        return reg::PadLabel(label, 25) + " : " + platform_money(amount);
    }
    static std::string platform_money(double amount) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%12.2f", amount);
        return buffer;
    }
    static std::string counted(const std::string& label, long count, double amount) {
        char buffer[96];
        // The label gives up five columns to a four-digit count and a blank: 20 + 3 + 4 + 1 + 12
        // is again 40.
        std::snprintf(buffer, sizeof buffer, "%s : %4ld %12.2f", reg::PadLabel(label, 20).c_str(), count,
                      amount);
        return buffer;
    }
    void suppress_zeros() {
        fx.set_terminal_number(T::suppress_summary_zero_totals, 1);
        context.LoadSettingsRecords();
    }
    void tenders() {
        // Names are stored from index 0 but tenders are numbered from 1, so cash type 1 is the
        // "CASH" at index 0.
        store_text_at(S::pay_type, 0, "CASH");
        store_text_at(S::pay_type, 1, "VISA");
        fx.set_store_number(S::cash_type, 1);
        context.LoadSettingsRecords();
    }

    int departmentCalls = 0;
    bool built = false;
};

TEST_F(summary_ReportTest, LabelsArePaddedWithDotsAndTheCaptionWithDashes) {
    // The padding is a blank followed by dots: 7 letters, 1 blank and 17 dots fill the 25 columns.
    EXPECT_EQ(reg::PadLabel("Store #", 25), "Store # .................");
    // Padding needs two free columns, one for the blank and one for a dot. 24 letters leave only
    // one, so the label stays at 24; the 23 letters of the next case just fit.
    EXPECT_EQ(reg::PadLabel("abcdefghijklmnopqrstuvwx", 25), "abcdefghijklmnopqrstuvwx");
    EXPECT_EQ(reg::PadLabel("abcdefghijklmnopqrstuvw", 25), "abcdefghijklmnopqrstuvw .");
    // The caption has 25 characters, which leaves 15 for dashes. The odd one goes to the left: 8
    // before and 7 after.
    EXPECT_EQ(reg::PadCaption(" Terminal Summary Report "), "-------- Terminal Summary Report -------");
    EXPECT_EQ(reg::PadCaption(" Terminal Summary Report ").size(), 40u);
}

TEST_F(summary_ReportTest, EmptySalesFileGivesTheHeaderAndZeroTotals) {
    // The file exists but has no records, and the report is still built in full.
    sales({});
    const auto lines = report();
    ASSERT_TRUE(built);
    EXPECT_TRUE(has(lines, "Store # ................. :           12"));
    EXPECT_TRUE(has(lines, "Terminal # .............. :            3"));
    EXPECT_TRUE(has(lines, "-------- Terminal Summary Report -------"));
    EXPECT_TRUE(has(lines, "Report Time ............. :     14:03:09"));
    EXPECT_TRUE(has(lines, money("Net Sales", 0)));
    EXPECT_TRUE(has(lines, money("Voids (-)", 0)));
    EXPECT_TRUE(has(lines, money("Float In", 0)));
    for (const std::string& l : lines) {
        const std::size_t dot = l.rfind('.');
        // Picks the amount lines by a point in the third place from the end. The size test comes
        // first because the subtraction is unsigned and would wrap around on a shorter line.
        if (l.size() > 3 && dot == l.size() - 3 && l.find(" : ") != std::string::npos) {
            EXPECT_EQ(l.substr(l.size() - 4), "0.00") << l;
        }
    }
    EXPECT_FALSE(has(lines, "Transactions On Hold"));
    // Without a sale the department sections are not asked for; the next test shows one call once
    // there are sales.
    EXPECT_EQ(departmentCalls, 0);

    // Under zero suppression only the lines without a zero test remain.
    suppress_zeros();
    const auto suppressed = report();
    EXPECT_TRUE(has(suppressed, money("Net Sales", 0)));
    EXPECT_TRUE(has(suppressed, money("Sales Including Taxes", 0)));
    EXPECT_FALSE(has_prefix(suppressed, "Voids (-)"));
    EXPECT_FALSE(has_prefix(suppressed, "Float In"));
    EXPECT_FALSE(has_prefix(suppressed, "Customer Count"));
    EXPECT_FALSE(has_prefix(suppressed, "Total ...................... :"));
    // The tender block keeps its heading and its total of 0 even under suppression.
    EXPECT_TRUE(has(suppressed, "Total Tendered :"));
    EXPECT_TRUE(has(suppressed, counted("Total", 0, 0)));
    EXPECT_LT(suppressed.size(), lines.size());
}

TEST_F(summary_ReportTest, TypesCountAndAddByTheirRules) {
    tenders();
    sales({
        {.type = 0, .net = 0, .gross = 0, .posnum = "000001"},                             // no-sale
        {.type = 0, .net = -12.5, .gross = -12.5, .posnum = "000002", .tenders = {-12.5}}, // return
        {.type = 0, .net = 20, .gross = 22.6, .posnum = "000003", .tenders = {0, 22.6}, .tax1 = 2.6},
        {.type = 8, .net = 50, .gross = 50, .posnum = "000004"}, // float in
    });
    const auto lines = report();
    EXPECT_TRUE(has(lines, money("Returns (-)", 12.5)));
    EXPECT_TRUE(has(lines, money("Float In", 50)));
    // The float-in stays out of the sales: -12.50 + 20.00 = 7.50 net and -12.50 + 22.60 = 10.10
    // with taxes.
    EXPECT_TRUE(has(lines, money("Net Sales", 7.5)));
    EXPECT_TRUE(has(lines, money("Sales Including Taxes", 10.1)));
    // Positive sales go under the register's text (none loaded: an empty label).
    EXPECT_TRUE(has(lines, money("", 20)));
    // One customer per type-0 record, one no-sale for the net of 0.
    EXPECT_TRUE(has_prefix(lines, reg::PadLabel("Customer Count", 20) + " :    3"));
    EXPECT_EQ(departmentCalls, 1);

    // Total Tendered: the float-in on tender 1 with one more use; Sales Tendered without it.
    const auto total_at = std::find(lines.begin(), lines.end(), "Total Tendered :");
    const auto sales_at = std::find(lines.begin(), lines.end(), "Sales Tendered :");
    ASSERT_NE(total_at, lines.end());
    ASSERT_NE(sales_at, lines.end());
    // The return took 12.50 out of cash and the float-in put 50.00 in: 37.50 in two uses. The
    // Sales Tendered block below leaves the float-in out and shows -12.50 in one use.
    EXPECT_TRUE(std::find(total_at, sales_at, counted("CASH", 2, 37.5)) != sales_at);
    EXPECT_TRUE(std::find(total_at, sales_at, counted("VISA", 1, 22.6)) != sales_at);
    EXPECT_TRUE(std::find(sales_at, lines.end(), counted("CASH", 1, -12.5)) != lines.end());
    EXPECT_TRUE(std::find(sales_at, lines.end(), counted("VISA", 1, 22.6)) != lines.end());
}

TEST_F(summary_ReportTest, SubtotalDiscountIsSpreadInTheReportsOwnCopyOnly) {
    // Marks the open sale, so that the last check can tell whether building the report overwrote
    // it with a record from the file.
    context.Transaction->header().set_text("posnum", "OPEN01");
    // The discount of 4 on lines of 10 + 30 is a tenth, so the record's net is 36.
    sales({{.net = 36,
            .gross = 36,
            .lines = {{.amount = 10, .taxed = true}, {.amount = 30}, {.type = 4, .amount = -4}}}});
    const auto lines = report();
    EXPECT_TRUE(has(lines, counted("Clerk Discounts", 1, 4)));
    // 10 % off each line: the taxed line keeps 9.00, the other 27.00.
    EXPECT_TRUE(has(lines, money(std::string(), 36))) << "positive sales";
    // No label text is loaded for these lines, so they differ by amount alone. Counting exactly
    // one shows that each share is reported once.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), money(std::string(), 9)), 1) << "taxable sales";
    EXPECT_EQ(std::count(lines.begin(), lines.end(), money(std::string(), 27)), 1) << "non-taxable sales";
    // Neither the file nor the open sale changed.
    const auto stored = read_all("SALES.DAT");
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].line(0).real("amount"), 10.0);
    EXPECT_EQ(stored[0].line(2).real("amount"), -4.0);
    EXPECT_EQ(context.Transaction->header().text("posnum"), "OPEN01");
}

TEST_F(summary_ReportTest, ClerkDiscountsCountALineDiscountAndASubtotalDiscountOnceEach) {
    // Receipt: 2 x 5.00 with 1.00 off (kind 1), 1 x 5.00 with 10 % off (kind 2), then 1.40
    // off the subtotal. The receipts' discounts: 1.00 + 0.50 + 1.40 = 2.90.
    sales({{.net = 12.1,
            .gross = 12.1,
            .lines = {{.amount = 9, .qty = 2, .price = 5, .discount = 1, .disctype = 1},
                      {.amount = 4.5, .qty = 1, .price = 5, .discount = 0.5, .disctype = 2},
                      {.type = 4, .amount = -1.4}}}});
    const auto lines = report();
    // Counts: the two units of the first line, the unit of the second, the subtotal discount.
    EXPECT_TRUE(has(lines, counted("Clerk Discounts", 4, 2.9))) << line_of(lines, "Clerk Discounts");
}

TEST_F(summary_ReportTest, SuppressedPaidOutWithCapturedTaxesHidesItsLines) {
    store_text_at(S::tax_name, 0, "GST");
    store_text_at(S::tax_name, 1, "PST");
    fx.set_store_number(S::paidout_1_capture_taxes, 1);
    fx.set_store_number(S::paidout_2_capture_taxes, 1);
    context.LoadSettingsRecords();
    // Loads the settings again by itself, now with zero suppression on top of the store's.
    suppress_zeros();
    sales({
        {.type = 7, .net = 0, .gross = 1.3, .tax1 = 1.3},    // paid out 1: net 0
        {.type = 32, .net = 10, .gross = 11.3, .tax1 = 1.3}, // paid out 2
    });
    const auto lines = report();
    // The net of 0 decides for the whole block. Its tax of 1.30 and its total of 1.30 are not
    // zero, yet they disappear with it, since a tax line without its paid out would have nothing
    // to belong to.
    EXPECT_FALSE(has_prefix(lines, "Paid Out 1 (-)"));
    EXPECT_FALSE(has_prefix(lines, " Paid Out 1 (-) Total"));
    EXPECT_TRUE(has(lines, money("Paid Out 2 (-)", 10)));
    EXPECT_TRUE(has(lines, money(" GST", 1.3)));
    EXPECT_TRUE(has(lines, money(" Paid Out 2 (-) Total", 11.3)));
    // Only the second paid out's tax line shows.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), money(" GST", 1.3)), 1);
}

TEST_F(summary_ReportTest, DateRangeComparesTheDayFirstThenTheTime) {
    const int day = today();
    // Each net is a power of two, so the Net Sales line tells exactly which sales were let
    // through: 7 can only be 1 + 2 + 4.
    sales({
        {.net = 1, .gross = 1, .posnum = "000001", .day = day - 1, .hour = 8},               // kept
        {.net = 2, .gross = 2, .posnum = "000002", .day = day - 1, .hour = 8, .minute = 59}, // before from
        {.net = 4, .gross = 4, .posnum = "000003", .day = day, .hour = 17},                  // at the to-time
        {.net = 8, .gross = 8, .posnum = "000004", .day = day, .hour = 17, .second = 30},    // after it
        {.net = 16, .gross = 16, .posnum = "000005", .day = day - 2, .hour = 23},            // day before
    });
    // Makes the report ask for a range. From here on an empty answer cancels the report.
    fx.set_terminal_number(T::terminal_summary_date_range, 1);
    context.LoadSettingsRecords();
    // Days first, with times in seconds since midnight. The from-time limits only the first day
    // and the to-time only the last, and both limits are inclusive: 17:00:00 is in, 17:00:30 is
    // out. The sale at 23:00 two days back is out because of its day, whatever its time.
    reg::SummaryDateRange range{day - 1, 9 * 3600, day, 17 * 3600};
    // From 9:00 on the day before: the 8:00 and 8:59 sales are out.
    auto lines = report(range);
    ASSERT_TRUE(built);
    EXPECT_TRUE(has(lines, money("Net Sales", 4))) << line_of(lines, "Net Sales");
    // From 8:00: the 8:00 sale is in, the one of the day before the range is not.
    range.fromTime = 8 * 3600;
    lines = report(range);
    EXPECT_TRUE(has(lines, money("Net Sales", 7)));

    // Not confirmed: no report at all.
    lines = report(std::nullopt);
    EXPECT_FALSE(built);
    EXPECT_TRUE(lines.empty());
    // The range lines follow the operator line.
    lines = report(reg::SummaryDateRange{day, 0, day, 17 * 3600});
    EXPECT_TRUE(built);
    EXPECT_TRUE(has(lines, money("Net Sales", 4)));
    // Their labels are the language file's own (none here: empty).
    EXPECT_TRUE(has(lines, reg::PadLabel("", 25) + " :     17:00:00"));
}

TEST_F(summary_ReportTest, DateTextsConvertToDayNumbersAndTimes) {
    // Day numbers count from 1 January 1980 as day 1, which leaves 0 free to mean a text that is
    // no date, such as month 13 or an input mask left blank.
    EXPECT_EQ(reg::summary_day_number(context, "06/15/2026"), today());
    EXPECT_EQ(reg::summary_day_number(context, "01/01/1980"), 1);
    EXPECT_EQ(reg::summary_day_number(context, "13/45/2026"), 0);
    EXPECT_EQ(reg::summary_day_number(context, "  /  /    "), 0);
    EXPECT_EQ(reg::summary_time_of_day("23:59"), 23 * 3600 + 59 * 60);
    // An impossible or blank time also gives 0, which is the same value as midnight.
    EXPECT_EQ(reg::summary_time_of_day("25:00"), 0);
    EXPECT_EQ(reg::summary_time_of_day("  :  "), 0);
    // First and last day are the same here, so both times apply to it. The to-time means the exact
    // second 23:59:00: half a minute later is already outside, as is one second before 1:00.
    const reg::SummaryDateRange range{10, 3600, 10, 23 * 3600 + 59 * 60};
    EXPECT_TRUE(reg::summary_in_range(range, 10, 23 * 3600 + 59 * 60));
    EXPECT_FALSE(reg::summary_in_range(range, 10, 23 * 3600 + 59 * 60 + 30));
    EXPECT_FALSE(reg::summary_in_range(range, 10, 3599));
    EXPECT_FALSE(reg::summary_in_range(range, 11, 0));
}

TEST_F(summary_ReportTest, ClerkSummaryKeepsItsClerkAndAllHeldSales) {
    fx.set_store_number(S::EJ_clerk_report, 1);
    context.LoadSettingsRecords();
    context.Clerk = 7;
    sales({
        {.net = 5, .gross = 5, .posnum = "000001", .clerk = 7},
        {.net = 9, .gross = 9, .posnum = "000002", .clerk = 8},
    });
    // The clerk filter applies to the sales but not to the held ones: clerk 8's 3.25 is listed
    // beside clerk 7's, and the total is 3.25 + 4.50 = 7.75. The record with state 3 is neither
    // listed nor added.
    held({
        {.state = 0, .net = 3.25, .gross = 3.25, .posnum = "000010", .clerk = 8},
        {.state = 0, .net = 4.5, .gross = 4.5, .posnum = "000011", .clerk = 7},
        {.state = 3, .net = 99, .gross = 99, .posnum = "000012", .clerk = 7}, // recalled: not listed
    });
    const auto lines = report(std::nullopt, 7);
    EXPECT_TRUE(has(lines, money("Net Sales", 5)));
    EXPECT_TRUE(has(lines, "Trans#      Amount"));
    EXPECT_TRUE(has(lines, "000010        3.25"));
    EXPECT_TRUE(has(lines, "000011        4.50"));
    EXPECT_FALSE(has_prefix(lines, "000012"));
    EXPECT_TRUE(has(lines, "Total         7.75"));
    EXPECT_FALSE(has_prefix(lines, "Grand Total"));
    // The clerk table holds only clerk 7.
    EXPECT_TRUE(has_prefix(lines, "   7 "));
    EXPECT_FALSE(has_prefix(lines, "   8 "));
}

TEST_F(summary_ReportTest, GrandTotalsOnlyForAUserWithTheThirdSecurityByte) {
    // Two users who differ in security02: it is set to 1 for the first and left unset for the
    // second.
    fx.make_table("USER", fx.own);
    fx.add_row(fx.own, "user.dbf", [](platform::data::Table& t) {
        t.FieldByName("user").SetAsInteger(1);
        t.FieldByName("name").SetAsString("Anne");
        t.FieldByName("security02").SetAsInteger(1);
    });
    fx.add_row(fx.own, "user.dbf", [](platform::data::Table& t) {
        t.FieldByName("user").SetAsInteger(2);
        t.FieldByName("name").SetAsString("Bert");
    });
    std::vector<std::uint8_t> grand(shared::kGrandTotalsSize, 0);
    // GrandTotals writes into the bytes of the vector it is given, so the temporary objects can go
    // while the amounts stay for the file written below.
    shared::GrandTotals(grand).set_amount(shared::GrandField::positive_sales, 900.0);
    shared::GrandTotals(grand).set_amount(shared::GrandField::net_sales, 850.0);
    // The directory and both files have to be in place before open_totals(0), which is asserted
    // because the reports below take their grand totals from there.
    store_text_at(S::TerminalDirs, 0, fx.term);
    fx.write_file(fx.term, "grand.dat", grand);
    fx.write_file(fx.term, "summary.dat", std::vector<std::uint8_t>(shared::kTerminalTotalsSize, 0));
    ASSERT_NE(fx.totals.open_totals(0), nullptr);
    sales({});

    context.Clerk = 1;
    {
        // Checks the user row through the same table class first, so that a failure further down
        // points to the report and not to the test's data. The braces end the table object's life
        // before the report is built.
        reg::TTableUser u(context.settings());
        ASSERT_TRUE(u.FindCode(1));
        ASSERT_EQ(u.FieldByName("security02").AsInteger(), 1);
    }
    auto lines = report();
    EXPECT_TRUE(has(lines, money("Grand Total (+)", 900))) << line_of(lines, "Grand Total (+)");
    EXPECT_TRUE(has(lines, money("Net Grand Total", 850)));
    // Only the clerk changes; the files stay as they were, so the lines go away because of the
    // user's rights.
    context.Clerk = 2;
    lines = report();
    EXPECT_FALSE(has_prefix(lines, "Grand Total"));
}

TEST_F(summary_ReportTest, EveryClerkOfTheDayIsListed) {
    // With this value the report has a cashier table as well as the clerk table, which is why the
    // total is expected twice at the end.
    fx.set_store_number(S::EJ_clerk_report, 3);
    context.LoadSettingsRecords();
    std::vector<Record> records;
    // One sale for each of 101 clerks and a second one for the last, who lies beyond the hundredth
    // entry. All have the same cashier, so both tables must reach the same total.
    for (int clerk = 1; clerk <= 101; ++clerk)
        records.push_back({.net = 1, .gross = 1.5, .posnum = "000001", .clerk = clerk, .cashier = 900});
    records.push_back({.net = 1, .gross = 2.5, .posnum = "000002", .clerk = 101, .cashier = 900});
    sales(records);
    const auto lines = report();
    char last[64];
    // The tables add the gross and not the net: 1.50 + 2.50 = 4.00 in two sales for clerk 101.
    // These clerks have no name, so blanks follow the number up to the dots.
    std::snprintf(last, sizeof last, "%s :%5ld %12.2f", reg::PadLabel(" 101            ", 20).c_str(), 2L,
                  4.0);
    EXPECT_TRUE(has(lines, last));
    EXPECT_TRUE(has_prefix(lines, "   1             "));
    char total[64];
    // 101 + 1 = 102 sales and 101 x 1.50 + 2.50 = 154.00.
    std::snprintf(total, sizeof total, "%s :%5.0f %12.2f", reg::PadLabel("Total", 20).c_str(), 102.0, 154.0);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), std::string(total)), 2) << "clerk and cashier tables";
}

TEST_F(summary_ReportTest, PrintingEndsWithEmptyLinesAndTheCut) {
    write_printers({"PRINTER1.TXT", "PRINTER2.TXT", "PRINTER3.TXT", "PRINTER4.TXT"});
    fx.set_terminal_number(T::auto_cutter, 1);
    fx.set_terminal_number(T::si_paper_type, 1);
    context.LoadSettingsRecords();
    // The slot has to be open before the report is built, because the lines go to it and are read
    // back from its file afterwards.
    open_slot(context.PrinterSlotPrimary);
    held({{.state = 0, .net = 12.34, .gross = 12.34, .posnum = "000042"}});
    sales({{.net = 1, .gross = 1}});
    reg::TerminalSummary summary(context);
    ASSERT_TRUE(summary.BuildReport(true));
    const std::string printed = slot_file("PRINTER2.TXT");
    EXPECT_NE(printed.find("Store # ................. :           12<8>"), std::string::npos) << printed;
    // Heading, rule and held sale in one search text, which proves that they follow each other
    // with nothing in between.
    EXPECT_NE(printed.find("Trans#      Amount<8>------      ------<8>000042       12.34<8>"),
              std::string::npos);
    const std::string end = std::string("<8><8><8><8><8><8><8><8><15>");
    // Compares the tail only: eight line ends push the paper forward before the cut, so the last
    // printed line is clear of it.
    EXPECT_EQ(printed.substr(printed.size() - end.size()), end);
}

} // namespace
