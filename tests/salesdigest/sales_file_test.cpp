// The work table of a sales summary run over invoice summaries on disk: the date range on the
// JDATE index (rows read counted), blank and invalid dates, the store, type and staff-purchase
// filters, the copy by kind with the store's territory code, and the failures.
#include "salesdigest/sales_file.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <tuple>
#include <typeinfo>
#include <vector>

#include "platform/data/field.h"
#include "platform/fs/files.h"
#include "platform/xbase/dbf_table.h"
#include "sales_rows.h"
#include "temp_dir.h"

namespace salesdigest_test {

namespace {

using salesdigest::BuildSalesFile;

// Adds two helpers to the shared run fixture: a week of sales whose names tell store and day, and
// a filter handler that notes which invoice rows the run fetches. Together they let a test tell
// the rows read from the rows copied, so a run that scans too much fails even when its work table
// is right.
class SalesFileTest : public SalesRunTest {
protected:
    // Stores 4 to 8 sell once a day from 29 February to 6 March ("<store>-<day>").
    void add_week() {
        std::vector<Sale> sales;
        for (int d = 0; d < 7; ++d)
            for (int store = 4; store <= 8; ++store) {
                // Whole units of a TDateTime are days and 2024 is a leap year, so d = 0 gives 29
                // February and d = 1 gives 1 March.
                const platform::TDateTime when = day(2, 29) + d;
                const platform::DateParts parts = platform::decode_date(when);
                // Only the day of the month goes into the name: store 5 on 1 March is "5-1", and
                // 29 February gives "5-29". The seven days have different numbers, so no name is
                // used twice.
                sales.push_back({std::to_string(store) + "-" + std::to_string(parts.day), when, store});
            }
        add_sales(sales);
    }
    // Records the rows the table hands out (every row within its range passes the filter).
    // The table is open on a row of the range, as the window may have left it.
    void record_reads(platform::TDateTime first_day, int first_store) {
        // This first handler accepts without recording, so the rows touched by Open and
        // FindNearest below don't count as reads of the run.
        invoices.OnFilterRecord = [](platform::data::DataSet&, bool& accept) { accept = true; };
        invoices.SetFiltered(true);
        invoices.Open();
        // The key is given in the order of the JDATE index, date first and then store.
        invoices.FindNearest(
            {platform::data::FieldValue(first_day), platform::data::FieldValue(std::int64_t{first_store})});
        // Swapped in only after the table is positioned. From here on, each row offered to the
        // filter is noted by its POSNUM.
        invoices.OnFilterRecord = [this](platform::data::DataSet& table, bool& accept) {
            reads.insert(table.FieldByName("POSNUM").AsString());
            accept = true;
        };
    }
    // A set drops order and repeats, so a row fetched twice shows only in the step count, which
    // the test compares with the size of this set.
    std::set<std::string> reads;
};

// Stores can narrow the scan only when the date is a single value. For 1 March alone and stores 5
// to 7, three rows are read and three copied. For 1 to 5 March, the 5 x 5 = 25 rows of those days
// are read and the store filter then keeps 15.
TEST_F(SalesFileTest, TheDateRangeReadsOnlyItsDaysAndAOneDayRangeOnlyItsStores) {
    struct Case {
        const char* name;
        const char* low;
        const char* high;
        std::set<std::string> rows_read;
        std::vector<std::string> copied;
    };
    // Stores 4 and 8 belong here although the filter asks for 5 to 7: over several days their rows
    // lie between the wanted ones in the index.
    std::set<std::string> five_days;
    for (int d = 1; d <= 5; ++d)
        for (int store = 4; store <= 8; ++store)
            five_days.insert(std::to_string(store) + "-" + std::to_string(d));
    const Case cases[] = {
        {"one_day", "03/01/2024", "03/01/2024", {"5-1", "6-1", "7-1"}, {"5-1", "6-1", "7-1"}},
        {"five_days",
         "03/01/2024",
         "03/05/2024",
         five_days,
         {"5-1", "6-1", "7-1", "5-2", "6-2", "7-2", "5-3", "6-3", "7-3", "5-4", "6-4", "7-4", "5-5", "6-5",
          "7-5"}},
    };
    add_week();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New settings for each case, so the filters of the case before are gone.
        make_settings();
        filter("Store", "5", "7");
        filter("Date", c.low, c.high);
        reads.clear();
        // Opens the invoice table ahead of the run, so the run also has to cope with a table that
        // is already active and standing inside the range.
        record_reads(day(3, 1), 5);
        // The counter belongs to the fixture and runs on across builds, so it is set back for each
        // case.
        steps = 0;
        ASSERT_EQ(build(), 1);
        EXPECT_EQ(reads, c.rows_read);
        EXPECT_EQ(steps, static_cast<int>(c.rows_read.size())); // one progress step per scanned row
        // The recording handler stays assigned; switching the filter off keeps it from being
        // called until record_reads turns it on again.
        invoices.SetFiltered(false);
        EXPECT_EQ(work_posnums(), c.copied);
        EXPECT_TRUE(errors.empty());
        // The run must leave its three tables closed, including the invoice table that was open
        // when it began.
        EXPECT_FALSE(invoices.Active());
        EXPECT_FALSE(stores.Active());
        EXPECT_FALSE(work_table.Active());
    }
}

// Thousands of summaries in an order far from the date order: every one of the range is
// copied once, in the order of the JDATE index, with its total, past every batch of the read
// and of the writes.
TEST_F(SalesFileTest, AManyDayRangeCopiesEverySaleOfItInTheIndexOrder) {
    std::vector<Sale> sales;
    for (int i = 0; i < 9000; ++i) {
        // 7919 has no common factor with 9000, so n takes each value from 0 to 8999 once, in
        // scattered order: i = 1 gives 7919 and i = 2 gives 15838 - 9000 = 6838.
        const int n = (i * 7919) % 9000;
        char posnum[8];
        std::snprintf(posnum, sizeof posnum, "P%05d", n);
        // The day follows n modulo 10 and the store n modulo 9, so the days 1 to 10 March and the
        // stores 1 to 9 meet in every pairing equally often. Totals are quarters from 0 to 124.75,
        // which a double holds exactly and two decimals show in full.
        sales.push_back({posnum, day(3, 1) + (n * 31) % 10, 1 + (n * 13) % 9, 0, "", (n % 500) / 4.0});
    }
    add_sales(sales);
    make_settings();
    filter("Store", "2", "7");
    filter("Date", "03/02/2024", "03/08/2024");
    ASSERT_EQ(build(), 1);
    // Holds pointers into sales, so that vector must not grow after this point.
    std::vector<const Sale*> kept;
    for (const Sale& sale : sales)
        if (sale.store >= 2 && sale.store <= 7 && sale.day >= day(3, 2) && sale.day <= day(3, 8))
            kept.push_back(&sale);
    // The order expected of the index: day, then store, then POSNUM. The numbers are padded to
    // five digits, so comparing them as text gives the numeric order.
    std::sort(kept.begin(), kept.end(), [](const Sale* a, const Sale* b) {
        return std::tie(a->day, a->store, a->posnum) < std::tie(b->day, b->store, b->posnum);
    });
    // Seven of ten days and six of nine stores remain, which is 9000 x 42 / 90 = 4200 sales.
    // Changing the row count or the filters can bring this under the limit and stop the test here.
    ASSERT_GT(kept.size(), 4096u);
    std::vector<std::string> posnums, totals;
    for (const Sale* sale : kept) {
        posnums.push_back(sale->posnum);
        char total[32];
        std::snprintf(total, sizeof total, "%.2f", sale->total);
        totals.push_back(total);
    }
    EXPECT_EQ(work_posnums(), posnums);
    std::vector<std::string> copied_totals;
    // The stored text is turned into a number and printed again with two decimals, so that only
    // the value counts and not how the field writes it.
    for (const std::string& text : work_posnums("TOTAL")) {
        char total[32];
        std::snprintf(total, sizeof total, "%.2f", std::stod(text));
        copied_totals.push_back(total);
    }
    EXPECT_EQ(copied_totals, totals);
    EXPECT_TRUE(errors.empty());
}

// With the Date group left as the defaults have it, the sale of 29 February must come through
// along with those of March.
TEST_F(SalesFileTest, WithoutADateFilterEveryStoreOfTheRangeIsCopied) {
    add_week();
    make_settings();
    filter("Store", "8", "");
    ASSERT_EQ(build(), 1);
    // The rows are in date order, not in the order of their names, so 29 February stands before 1
    // March.
    EXPECT_EQ(work_posnums(), (std::vector<std::string>{"8-29", "8-1", "8-2", "8-3", "8-4", "8-5", "8-6"}));
}

// The blank case passes only while the fixture's clock stands at 15 March 2024. An invalid date
// makes the build answer 0 with a single message that quotes the text as it was entered.
TEST_F(SalesFileTest, BlankDatesMeanTodayAndInvalidOnesStopTheRun) {
    struct Case {
        const char* name;
        const char* format;
        const char* low;
        const char* high;
        int result;
        std::vector<std::string> errors;
    };
    // 31 February is tried in both day and month orders to show that the date is read by the
    // format in force. The last case has a good lower date, so the upper one must be checked as
    // well.
    const Case cases[] = {
        {"blank", "m/d/yyyy", "  /  /    ", "  /  /    ", 1, {}},
        {"month_first", "m/d/yyyy", "02/31/2024", "03/15/2024", 0, {"Invalid Date: 02/31/2024"}},
        {"day_first", "dd/mm/yyyy", "31/02/2024", "15/03/2024", 0, {"Invalid Date: 31/02/2024"}},
        {"bad_high", "m/d/yyyy", "03/15/2024", "3/15/x", 0, {"Invalid Date: 3/15/x"}},
    };
    // The days on either side of today show that two blank dates select that one day and not an
    // open range.
    add_sales({{"today", day(3, 15)}, {"yesterday", day(3, 14)}, {"tomorrow", day(3, 16)}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The blank case leaves a work table behind; without this removal the next case would find
        // that file and fail its check that none was made.
        platform::fs::remove_file(work + "/" + salesdigest::kWorkTable, platform::fs::OnFailure::Report);
        errors.clear();
        setup.ShortDateFormat = c.format;
        make_settings();
        filter("Date", c.low, c.high);
        EXPECT_EQ(build(), c.result);
        EXPECT_EQ(errors, c.errors);
        if (c.result == 1) {
            EXPECT_EQ(work_posnums(), (std::vector<std::string>{"today"}));
        } else {
            EXPECT_FALSE(platform::fs::file_exists(work + "/" + salesdigest::kWorkTable));
        }
        EXPECT_FALSE(invoices.Active());
    }
}

// Paid-outs are expected in every case, whatever is ticked, while the other types need their box.
// Type 5 is in the data but in none of the expected lists, so it comes through only when the run
// takes every type.
TEST_F(SalesFileTest, TransactionTypesAndPaidOutsFollowTheBoxes) {
    struct Case {
        const char* name;
        std::array<bool, 4> boxes;
        bool sale_visible;
        std::vector<std::string> copied;
    };
    const std::vector<std::string> paid_outs = {"t7", "t32", "t33", "t34", "t35"};
    const auto with_paid_outs = [&](std::vector<std::string> types) {
        types.insert(types.end(), paid_outs.begin(), paid_outs.end());
        return types;
    };
    // The first box brings types 0, 11 and 18, and the other three together bring 1, 26 and 27. In
    // "hidden_sale" the box is ticked but not visible, and it must then count as unticked.
    const Case cases[] = {
        {"sale", {true, false, false, false}, true, with_paid_outs({"t0", "t11", "t18"})},
        {"hidden_sale", {true, false, false, false}, false, paid_outs},
        {"none", {false, false, false, false}, true, paid_outs},
        {"others", {false, true, true, true}, true, with_paid_outs({"t1", "t26", "t27"})},
    };
    std::vector<Sale> sales;
    for (int type : {0, 11, 18, 1, 26, 27, 5, 7, 32, 33, 34, 35})
        sales.push_back({"t" + std::to_string(type), day(3, 1), 1, type});
    add_sales(sales);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        make_settings();
        // While this flag is on the boxes have no say, so it is cleared before they are set.
        settings->AllTransactionTypes = false;
        settings->TransTypes = c.boxes;
        settings->TransTypeVisible[0] = c.sale_visible;
        ASSERT_EQ(build(), 1);
        std::vector<std::string> copied = work_posnums();
        std::vector<std::string> expected = c.copied;
        // Only which rows were copied matters here, so both lists are sorted as text, which puts
        // "t11" before "t7".
        std::sort(copied.begin(), copied.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(copied, expected);
    }
    // Fresh settings bring back the default of taking every type, so all 12 sales are expected,
    // type 5 among them.
    make_settings();
    ASSERT_EQ(build(), 1);
    EXPECT_EQ(work_posnums().size(), sales.size()); // All Transaction Types
}

TEST_F(SalesFileTest, StaffPurchasesAreLeftOutOnRequestAndStoresGiveTheTerritory) {
    // STAFFX begins with the staff category but is a different one, so sales to EMP2 must stay
    // when staff purchases are left out.
    add_rows("customer.dbf", {{{"CODE", "EMP1"}, {"CATEGORY", "STAFF"}},
                              {{"CODE", "EMP2"}, {"CATEGORY", "STAFFX"}},
                              {{"CODE", "CUST"}, {"CATEGORY", "RETAIL"}}});
    add_rows("STORES.DBF",
             {{{"STORE_", "1"}, {"COMPCODE", "WEST"}}, {{"STORE_", "2"}, {"COMPCODE", "EAST"}}});
    // Store 9 has no row in the store table. Its sales e and f must still be copied, with a blank
    // territory code.
    add_sales({{"a", day(3, 1), 1, 0, "EMP1"},
               {"b", day(3, 1), 1, 0, "CUST"},
               {"c", day(3, 1), 2, 0, ""},
               {"d", day(3, 1), 2, 0, "EMP1"},
               {"e", day(3, 1), 9, 0, "EMP2"},
               {"f", day(3, 1), 9, 0, "NOBODY"}});
    make_settings();
    ASSERT_EQ(build(), 1);
    EXPECT_EQ(work_posnums(), (std::vector<std::string>{"a", "b", "c", "d", "e", "f"}));
    EXPECT_EQ(work_posnums("COMPCODE"), (std::vector<std::string>{"WEST", "WEST", "EAST", "EAST", "", ""}));

    // The same settings are used again with one flag changed. Sales a and d go because EMP1 is
    // staff; f stays, since a code without a customer row is not taken for staff.
    settings->ExcludeStaffPurchases = true;
    ASSERT_EQ(build(), 1);
    EXPECT_EQ(work_posnums(), (std::vector<std::string>{"b", "c", "e", "f"}));
    EXPECT_EQ(work_posnums("COMPCODE"), (std::vector<std::string>{"WEST", "EAST", "", ""}));
}

TEST_F(SalesFileTest, StaffPurchaseNeedsACustomerOfExactlyTheStaffCategory) {
    add_rows("customer.dbf", {{{"CODE", "EMP1"}, {"CATEGORY", "STAFF"}}});
    add_sales({{"a", day(3, 1), 1, 0, "EMP1"}, {"b", day(3, 1), 1, 0, ""}, {"c", day(3, 1), 1, 0, "GHOST"}});
    invoices.Open();
    // One field object serves the whole loop: it is tied to the table, so it reads whichever row
    // the table stands on.
    bo::Tinvoice_summaryTablefields fields(&invoices, nullptr);
    std::vector<bool> staff, staff_lower;
    for (invoices.First(); !invoices.Eof(); invoices.Next()) {
        staff.push_back(salesdigest::isStaffPurchase(fields, *customers, "STAFF"));
        staff_lower.push_back(salesdigest::isStaffPurchase(fields, *customers, "staff"));
    }
    EXPECT_EQ(staff, (std::vector<bool>{true, false, false}));
    // The category is compared with regard to case, so "staff" matches nothing, not even the
    // customer whose category is "STAFF".
    EXPECT_EQ(staff_lower, (std::vector<bool>{false, false, false}));
}

TEST_F(SalesFileTest, TheWorkTableHasItsFieldsInOrderAndTheRowCopiedByKind) {
    add_rows("STORES.DBF", {{{"STORE_", "4"}, {"COMPCODE", "NORTH"}}});
    {
        // The row is written by hand because add_sales fills only seven fields, and this test
        // needs a value of each kind: text, date, whole number and decimals.
        platform::data::Table t(&clock);
        t.SetDatabaseName(data);
        t.SetTableName(salesdigest::kInvoiceTable);
        t.Open();
        t.Append();
        t.FieldByName("POSNUM").SetAsString("00001234");
        t.FieldByName("JDATE").SetAsDate(day(3, 1));
        t.FieldByName("PDATE").SetAsDate(day(3, 2));
        t.FieldByName("TIME").SetAsString("101500");
        t.FieldByName("STORE_").SetAsInteger(4);
        t.FieldByName("TERMINAL_").SetAsInteger(2);
        t.FieldByName("TYPE").SetAsInteger(11);
        // Eleven characters wide with its decimals, so a field made too narrow or a value passed
        // through a float of lower precision would show here.
        t.FieldByName("SUB").SetAsFloat(99999999.99);
        t.FieldByName("QTY").SetAsFloat(1.125);
        t.FieldByName("PAYAMOUN11").SetAsFloat(-12.5);
        t.FieldByName("TAX4").SetAsFloat(0.07);
        t.FieldByName("CUSTCODE").SetAsString("C-77");
        t.FieldByName("TIPS").SetAsFloat(3); // not a work table field
        t.Post();
        // The row is posted and the table closed before the run opens the same file through its
        // own table object.
        t.Close();
    }
    // This is not a readable table, so the run succeeds only if it replaces the file without
    // trying to open it.
    testsupport::write_text_file(work + "/TmpSINV.DBF", "an older work file");
    make_settings();
    ASSERT_EQ(build(), 1) << (errors.empty() ? "" : errors[0]);
    // The work table has no index file, so readers get its rows in the order they were written.
    EXPECT_FALSE(platform::fs::file_exists(work + "/TmpSINV.CDX"));

    work_table.SetDatabaseName(work);
    work_table.SetTableName(salesdigest::kWorkTable);
    work_table.Open();
    std::vector<std::string> names;
    for (int i = 0; i < work_table.FieldCount(); ++i)
        names.push_back(work_table.Fields(i).FieldName());
    std::vector<std::string> expected = {"POSNUM",   "JDATE",   "TIME", "PDATE", "SUB",  "FOID",
                                         "DISCOUNT", "TAXABLE", "TAX1", "TAX2",  "TOTAL"};
    // Builds PAYAMOUN00 to PAYAMOUN11: n = 7 gives "PAYAMOUN0" and "7", n = 11 gives "PAYAMOUN1"
    // and "1".
    for (int n = 0; n < 12; ++n)
        expected.push_back((n < 10 ? "PAYAMOUN0" : "PAYAMOUN1") + std::to_string(n % 10));
    for (const char* name : {"CUSTCODE", "PTS_AWRD", "PTS_REDM", "QTY", "STORE_", "TERMINAL_", "CLERK_",
                             "CASHIER_", "TYPE", "COMPCODE", "TAX3", "TAX4"})
        expected.push_back(name);
    // Position counts as well as name. COMPCODE is the one field here filled from the store table,
    // and TAX3 and TAX4 stand at the end, apart from TAX1 and TAX2.
    EXPECT_EQ(names, expected);
    EXPECT_EQ(work_table.FieldByName("POSNUM").Size(), 8);
    EXPECT_EQ(work_table.FieldByName("CUSTCODE").Size(), 15);
    EXPECT_EQ(work_table.FieldByName("COMPCODE").Size(), 5);

    ASSERT_EQ(work_table.RecordCount(), 1);
    work_table.First();
    EXPECT_EQ(work_table.FieldByName("POSNUM").AsString(), "00001234");
    EXPECT_EQ(work_table.FieldByName("JDATE").AsDateTime(), day(3, 1));
    EXPECT_EQ(work_table.FieldByName("PDATE").AsDateTime(), day(3, 2));
    EXPECT_EQ(work_table.FieldByName("TIME").AsString(), "101500");
    EXPECT_EQ(work_table.FieldByName("STORE_").AsInteger(), 4);
    EXPECT_EQ(work_table.FieldByName("TERMINAL_").AsInteger(), 2);
    EXPECT_EQ(work_table.FieldByName("TYPE").AsInteger(), 11);
    EXPECT_DOUBLE_EQ(work_table.FieldByName("SUB").AsFloat(), 99999999.99);
    EXPECT_DOUBLE_EQ(work_table.FieldByName("QTY").AsFloat(), 1.125);
    EXPECT_DOUBLE_EQ(work_table.FieldByName("PAYAMOUN11").AsFloat(), -12.5);
    EXPECT_DOUBLE_EQ(work_table.FieldByName("TAX4").AsFloat(), 0.07);
    EXPECT_EQ(work_table.FieldByName("CUSTCODE").AsString(), "C-77");
    EXPECT_EQ(work_table.FieldByName("COMPCODE").AsString(), "NORTH");
    // The field was never set in the source row; a null and a stored zero are both accepted.
    EXPECT_TRUE(work_table.FieldByName("PTS_AWRD").IsNull() ||
                work_table.FieldByName("PTS_AWRD").AsFloat() == 0);
    // The next build binds this same table object and replaces its file, so it is closed first.
    work_table.Close();

    ASSERT_EQ(build(), 1); // replaced, not added to
    EXPECT_EQ(work_posnums().size(), 1u);
}

// The build still answers 1: the failure is reported through the feedback, and the work table is
// left in place with no rows.
TEST_F(SalesFileTest, AMissingInvoiceTableLeavesAnEmptyWorkTable) {
    make_settings();
    filter("Date", "03/01/2024", "03/01/2024");
    ASSERT_TRUE(platform::fs::remove_file(data + "/salesdigest.DBF"));
    EXPECT_EQ(build(), 1);
    ASSERT_EQ(errors.size(), 2u);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The wording after "Error: " is left open.
    EXPECT_EQ(errors[0].rfind("Error: ", 0), 0u) << errors[0];
    EXPECT_EQ(errors[1], "Unable to open " + data + "/salesdigest.DBF");
    EXPECT_TRUE(work_posnums().empty());
}

// The invoices could be read here, yet no sale is copied without the store table, and the invoice
// table must be closed again afterwards.
TEST_F(SalesFileTest, AMissingStoreTableCopiesNothing) {
    add_sales({{"a", day(3, 1)}});
    make_settings();
    ASSERT_TRUE(platform::fs::remove_file(data + "/STORES.DBF"));
    EXPECT_EQ(build(), 1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("Error: ", 0), 0u) << errors[0];
    EXPECT_TRUE(work_posnums().empty());
    EXPECT_FALSE(invoices.Active());
}

// The build answers 0 before any table is left open, and its one message must name the directory.
TEST_F(SalesFileTest, AWorkDirectoryWithADoubleQuoteIsRefused) {
    add_sales({{"a", day(3, 1)}});
    const std::string odd = dir.file("say \"hi\"");
    // The directory really exists, so the refusal comes from its name and not from a missing path.
    testsupport::make_dirs(odd);
    make_settings(false, odd);
    EXPECT_EQ(build(), 0);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(odd), std::string::npos) << errors[0];
    EXPECT_FALSE(invoices.Active());
}

// The work table of a run made through the tables' fields (Append, SetAs, Post) and made by
// the direct copy of the records, over invoice summaries with every field set or left blank
// by turns: the files must be the same bytes, and a number that cannot be read must stop both
// at the same record with the same error.
struct CopyCase {
    const char* name;
    bool leave_out_staff = false;
    bool one_store_day = false;
    bool bad_number = false;
    bool too_wide = false; // a number the work table's field cannot hold
};

// GoogleTest finds this overload through the argument's namespace and prints the case name in its
// messages instead of the raw bytes of the struct.
void PrintTo(const CopyCase& c, std::ostream* out) {
    *out << c.name;
}

// The base fixture is already a GoogleTest fixture, so the parameter comes in through the
// interface class alone. Tests call run twice over the same data, once for each way of copying,
// and compare what it returns.
class SalesFileCopyTest : public SalesRunTest, public ::testing::WithParamInterface<CopyCase> {
protected:
    // 60 summaries over five days and stores 1 to 4 and 9, every field of the table given a
    // value of its kind (texts as long as the field or longer, with cp1252 letters; negative,
    // rounded, widest and repeated numbers) or left blank.
    void add_varied_sales() {
        platform::data::Table t(&clock);
        t.SetDatabaseName(data);
        t.SetTableName(salesdigest::kInvoiceTable);
        t.Open();
        const int types[] = {0, 1, 11, 18, 26, 27, 7, 32, 35, 40};
        // The code and the date both go by n modulo 5, so each customer code falls on a single
        // day: EMP1 on 1 March, CUST on 2 March.
        const char* codes[] = {"EMP1", "CUST", "", "NOBODY", "EMP2"};
        for (int n = 0; n < 60; ++n) {
            t.Append();
            for (int i = 0; i < t.FieldCount(); ++i) {
                platform::data::Field& f = t.Fields(i);
                const std::string name = f.FieldName();
                // The four fields that decide whether a sale is kept are set first and never left
                // blank; otherwise the varied data could empty the work table.
                if (name == "JDATE") {
                    f.SetAsDate(day(3, 1) + n % 5);
                    continue;
                }
                if (name == "STORE_") {
                    // n = 4 gives store 9 and n = 5 gives 1 + 1 = store 2.
                    f.SetAsInteger(n % 5 == 4 ? 9 : 1 + n % 4);
                    continue;
                }
                if (name == "TYPE") {
                    f.SetAsInteger(types[n % 10]);
                    continue;
                }
                if (name == "CUSTCODE") {
                    f.SetAsString(codes[n % 5]);
                    continue;
                }
                // The blanks move one field to the left with each row, so a field is blank in one
                // row of seven and its neighbours are not blank in that same row.
                if ((n + i) % 7 == 0) continue; // left blank
                using platform::data::FieldType;
                switch (f.DataType()) {
                case FieldType::String: {
                    std::string text =
                        "Caf\xC3\xA9-" + std::to_string(n * 7 + i) + " \xC3\xBC" + std::string(20, 'x');
                    // The size is counted in bytes. A third of the texts run four bytes over the
                    // field, the others fill it or fall up to three bytes short.
                    text.resize(static_cast<std::size_t>(
                        std::max(1, (n + i) % 3 == 0 ? f.Size() + 4 : f.Size() - n % 4)));
                    // The cut may fall inside a two-byte letter. Trailing continuation bytes go
                    // first and then the lead byte left without them, so the text stays valid
                    // UTF-8: "Caf", C3, A9 cut at five bytes becomes "Caf".
                    while (!text.empty() && (static_cast<unsigned char>(text.back()) & 0xC0) == 0x80)
                        text.pop_back();
                    if (!text.empty() && static_cast<unsigned char>(text.back()) >= 0xC0) text.pop_back();
                    f.SetAsString(text);
                    break;
                }
                case FieldType::SmallInt:
                case FieldType::Integer:
                    f.SetAsInteger(n % 3 == 0 ? 7 : (n * 37 + i * 11) % 1999 - 990);
                    break;
                case FieldType::Float: {
                    // Runs from about -1000 to 1000, and a third of the rows get an extra half
                    // cent that has to be rounded to two decimals. For n = 4 and i = 11 this is
                    // 568.38 - 1000 + 0.005 = -431.615.
                    double value = ((n * 12345 + i * 678) % 200000) / 100.0 - 1000 + (n % 3) * 0.005;
                    if (n % 4 == 1) value = 12.5; // figures met again
                    // Rows 13 and 17 also satisfy n % 4 == 1, so these two lines must come after
                    // the 12.5 or it would overwrite them. Fields too narrow for the eleven
                    // characters get 9.99.
                    if (n == 13) value = f.Size() >= 11 ? 99999999.99 : 9.99;
                    if (n == 17) value = -0.5;
                    f.SetAsFloat(value);
                    break;
                }
                case FieldType::Date:
                    f.SetAsDate(day(2, 1) + n);
                    break;
                default:
                    break;
                }
            }
            t.Post();
        }
        t.Close();
    }
    // TOTAL of the 23rd summary becomes `text`.
    void spoil_a_number(const std::string& text) {
        std::size_t at = 0;
        std::string path;
        {
            auto table = platform::xbase::DbfTable::open(data + "/salesdigest.DBF");
            path = table->path();
            // Skips the header, 22 whole records and the deletion flag that starts each DBF
            // record; the loop then adds the widths of the fields before TOTAL.
            at = static_cast<std::size_t>(table->header_length()) +
                 22u * static_cast<std::size_t>(table->record_length()) + 1;
            for (int i = 0; i < table->find_field("TOTAL"); ++i)
                at += static_cast<std::size_t>(table->field(i).length);
        }
        // Read only after the block above has ended, so the table object is gone before its file
        // is rewritten.
        std::string bytes = testsupport::read_whole_file(path);
        bytes.replace(at, 11, text);
        testsupport::write_binary_file(path, std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    }
    // Runs the copy and answers the work file's bytes and the error that stopped it, if any.
    std::pair<std::string, std::string> run(bool through_fields) {
        salesdigest::SalesFileTables t = tables();
        t.copy_through_fields = through_fields;
        std::string error;
        try {
            EXPECT_EQ(salesdigest::BuildSalesFile(*settings, t, feedback), 1);
        } catch (const std::exception& e) {
            // The type goes in with the message, so two different exceptions with the same text
            // don't pass as equal.
            error = std::string(typeid(e).name()) + ": " + e.what();
        }
        EXPECT_FALSE(work_table.Active());
        // Read at once, because the next run replaces the file. After an error this is what had
        // been written up to that point, and that part is compared too.
        return {testsupport::read_whole_file(work + "/" + salesdigest::kWorkTable), error};
    }
};

TEST_P(SalesFileCopyTest, TheDirectCopyWritesTheFileOfTheCopyThroughTheFields) {
    const CopyCase& c = GetParam();
    add_rows("customer.dbf", {{{"CODE", "EMP1"}, {"CATEGORY", "STAFF"}},
                              {{"CODE", "EMP2"}, {"CATEGORY", "STAFFX"}},
                              {{"CODE", "CUST"}, {"CATEGORY", "RETAIL"}}});
    // EASTERN is longer than the five characters of COMPCODE, so both ways must cut it alike.
    // Stores 4 and 9 have no row at all.
    add_rows("STORES.DBF", {{{"STORE_", "1"}, {"COMPCODE", "WEST"}},
                            {{"STORE_", "2"}, {"COMPCODE", "EASTERN"}},
                            {{"STORE_", "3"}, {"COMPCODE", ""}}});
    add_varied_sales();
    if (c.bad_number) spoil_a_number("   12x34.00");
    if (c.too_wide) spoil_a_number("99999999999");
    make_settings();
    settings->AllTransactionTypes = false;
    settings->ExcludeStaffPurchases = c.leave_out_staff;
    if (c.one_store_day) {
        // 2 March needs n % 5 == 1 and store 2 needs n % 4 == 1, which leaves the summaries n = 1,
        // 21 and 41.
        filter("Date", "3/2/2024", "3/2/2024");
        filter("Store", "2", "2");
    } else {
        filter("Date", "3/1/2024", "3/5/2024");
    }
    const auto [fields_bytes, fields_error] = run(true);
    const auto [direct_bytes, direct_error] = run(false);
    EXPECT_EQ(direct_error, fields_error);
    // An error is expected exactly in the two spoiled cases, so two runs that fail alike for
    // another reason don't pass.
    EXPECT_EQ(c.bad_number || c.too_wide, !direct_error.empty()) << direct_error;
    ASSERT_EQ(direct_bytes.size(), fields_bytes.size());
    // Compared inside EXPECT_TRUE so that a difference doesn't print two binary files.
    EXPECT_TRUE(direct_bytes == fields_bytes);
    const std::vector<std::string> posnums = work_posnums();
    // Keeps two equally empty files from passing. In the spoiled cases the 24 summaries of 1 and 2
    // March come before the bad one in date order, so 20 rows can still be reached.
    EXPECT_GE(posnums.size(), c.one_store_day ? 1u : 20u);
}

// The flags are given by position, in the order of the struct's members. Tests are named by index
// because GoogleTest doesn't allow the spaces of the case names in a test name.
INSTANTIATE_TEST_SUITE_P(
    Cases, SalesFileCopyTest,
    ::testing::Values(CopyCase{"every kept sale"}, CopyCase{"staff purchases left out", true},
                      CopyCase{"one day of one store", false, true},
                      CopyCase{"a number that is no number", false, false, true},
                      CopyCase{"a number too wide for the work table", false, false, false, true}),
    [](const auto& info) { return "Case" + std::to_string(info.index); });

// The range takes in the neighbours 6, 8, 31 and 36 and a negative number, so a bound that is off
// by one shows.
TEST(PaidOutTypes, AreSevenAndThirtyTwoToThirtyFive) {
    std::vector<int> paid_outs;
    for (int type = -1; type <= 40; ++type)
        if (salesdigest::isPosPaidOutType(type)) paid_outs.push_back(type);
    EXPECT_EQ(paid_outs, (std::vector<int>{7, 32, 33, 34, 35}));
}

} // namespace

} // namespace salesdigest_test
