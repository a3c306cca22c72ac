// The item window's sales history by month and week, its price-change, sales and transaction
// grids, the order quantities and the order information dialog, over tables built by the
// table tool in a temp data directory.
#include <QLabel>
#include <QListWidget>

#include <ostream>
#include <string>
#include <vector>

#include "backoffice/items/plu_history.h"
#include "backoffice/items/plu_order_info_form.h"
#include "platform/ui/db_grid.h"
#include "plu_form_fixture.h"
#include "shared/tables/query_classes.h"
#include "shared/tables/table_classes.h"

namespace {

using plu_test::PluFormTest;
namespace pd = platform::data;
namespace pu = platform::ui;
using platform::encode_date;
using platform::TDateTime;

// --- Period arithmetic and display texts ---

struct DateCase {
    // Becomes part of the test's name, so it is limited to letters, digits and underscores.
    const char* name;
    TDateTime date;
    TDateTime first_of_year;
    // The day a week starts on: 1 for Sunday, 2 for Monday.
    int first_weekday;
    TDateTime same_week_last_year;
};
void PrintTo(const DateCase& c, std::ostream* os) {
    *os << c.name;
}

class PluHistoryDates : public ::testing::TestWithParam<DateCase> {};

TEST_P(PluHistoryDates, YearStartAndLastYearsWeek) {
    const DateCase& c = GetParam();
    // The comparison is exact and covers the time of day: for noon on 15 December 2026 the result
    // must be midnight of 1 January.
    EXPECT_EQ(bo::FirstDayOfYear(c.date), c.first_of_year);
    // The same calendar day a year earlier, moved back to the start of its week. From 1 January
    // 2027 this goes to Thursday, 1 January 2026, and then to Sunday, 28 December 2025.
    EXPECT_EQ(bo::SameWeekLastYearOf(c.first_weekday, c.date), c.same_week_last_year);
}

// The last two cases fix the guard for dates that are zero or negative: both functions return 0
// rather than counting back from them.
INSTANTIATE_TEST_SUITE_P(
    Cases, PluHistoryDates,
    ::testing::Values(
        // 15 December 2025 is a Monday: the Sunday week starts on the 14th, the Monday week on it.
        DateCase{"Sunday_weeks", encode_date(2026, 12, 15) + 0.5, encode_date(2026, 1, 1), 1,
                 encode_date(2025, 12, 14)},
        DateCase{"Monday_weeks", encode_date(2026, 12, 15), encode_date(2026, 1, 1), 2,
                 encode_date(2025, 12, 15)},
        DateCase{"New_year", encode_date(2027, 1, 1), encode_date(2027, 1, 1), 1, encode_date(2025, 12, 28)},
        // 28 February 2027 is a Sunday.
        DateCase{"Leap_day_takes_28_February", encode_date(2028, 2, 29), encode_date(2028, 1, 1), 1,
                 encode_date(2027, 2, 28)},
        DateCase{"No_date", 0, 0, 1, 0}, DateCase{"Negative_date", -5, 0, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct StoreCase {
    const char* name;
    bool list_shown;
    // A zero-based index into the lines; -1 means that no line is selected.
    int selected;
    // A store number, or -1 for no restriction to one store.
    int expected;
};
void PrintTo(const StoreCase& c, std::ostream* os) {
    *os << c.name;
}

class PluHistoryStoreChoice : public ::testing::TestWithParam<StoreCase> {};

TEST_P(PluHistoryStoreChoice, ByTheSelectedLine) {
    // The store number stands before the first tab. It is empty on the line for all stores and not
    // a number on the last one.
    const std::vector<std::string> lines{"\tAll Stores", "2\tNorth\t5", "14\tSouth\t0", "x\tBad"};
    const StoreCase& c = GetParam();
    // 7 is the own store. It comes back when the list is hidden, whatever line is selected.
    EXPECT_EQ(bo::HistoryStoreChoice(c.list_shown, 7, lines, c.selected), c.expected);
}

// The four lines have indexes 0 to 3, so 4 lies past the end. It gives -1 like a missing selection
// or an unreadable number, not an access beyond the list.
INSTANTIATE_TEST_SUITE_P(
    Cases, PluHistoryStoreChoice,
    ::testing::Values(StoreCase{"Hidden_list_own_store", false, 1, 7},
                      StoreCase{"All_stores_line", true, 0, -1}, StoreCase{"Store_line", true, 1, 2},
                      StoreCase{"Two_digits", true, 2, 14}, StoreCase{"Not_a_number", true, 3, -1},
                      StoreCase{"No_selection", true, -1, -1}, StoreCase{"Beyond_the_lines", true, 4, -1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PluHistoryTexts, TransactionTypesSourcesAndTimes) {
    // A type without a text, here 7, is shown as its number, so the row still tells something.
    const std::vector<std::pair<long long, std::string>> types{
        {0, "P/O RECEIPT"},   {1, "RECEIPT"},     {2, "TRANSFER"}, {3, "SALE"},
        {4, "PHYSICAL ADJ."}, {15, "STOCK ADJ."}, {7, "7"}};
    for (const auto& [type, text] : types)
        EXPECT_EQ(bo::TransactionTypeText(type), text) << type;
    // Unlike a transaction type, an unknown source gives an empty text, the same as source 0.
    const std::vector<std::pair<long long, std::string>> sources{
        {0, ""}, {1, "PLU"}, {2, "P.0."}, {3, "Catalogue"}, {101, "PLU Create"}, {7, ""}};
    for (const auto& [source, text] : sources)
        EXPECT_EQ(bo::PriceChangeSourceText(source), text) << source;
    // Seconds are cut off, an empty time counts as midnight, and a text without colons comes back
    // unchanged.
    EXPECT_EQ(bo::TransactionTimeText("14:05:33"), "14:05");
    EXPECT_EQ(bo::TransactionTimeText(""), "00:00");
    EXPECT_EQ(bo::TransactionTimeText("1405"), "1405");
}

// --- The window over fixture tables, on 15 December 2026 ---

class PluHistoryTest : public PluFormTest {
protected:
    void SetUp() override {
        // First, because it creates the directories and the PLU table that the steps below write
        // to.
        PluFormTest::SetUp();
        for (const char* t :
             {"MONTHLY", "PRICECHG", "TRANHIST", "PORDERS", "PDETAILS", "SPECIAL", "SPECDETS"})
            build(t);
        // The expected months, weeks and year totals in these tests count from this day, a
        // Tuesday. Tests for another day set the clock again before opening.
        clock.set(encode_date(2026, 12, 15) + platform::encode_time(10, 0, 0));
        // Both cost fields hold 2, so a sold quantity of 5 is expected to show an average cost of
        // 10.00. TYPE is left unset, which the tests of the missing pricing type use.
        add("PLU", [](pd::Table& t) {
            t.FieldByName("CODE").SetAsString("2001");
            t.FieldByName("DESC").SetAsString("Lamp");
            t.FieldByName("AVG_COST").SetAsFloat(2);
            t.FieldByName("COST").SetAsFloat(2);
        });
    }
    // Serves MONTHLY and WEEKLY alike, as the two tables share these field names.
    void sale(const char* table, const char* code, TDateTime day, int store, double qty, double value) {
        add(table, [&](pd::Table& t) {
            t.FieldByName("CODE").SetAsString(code);
            t.FieldByName("JDATE").SetAsDateTime(day);
            t.FieldByName("STORE_").SetAsInteger(store);
            t.FieldByName("QTY").SetAsFloat(qty);
            t.FieldByName("VALUE").SetAsFloat(value);
        });
    }
    bo::TFrmPLUman& open_on(const std::string& code) {
        bo::TFrmPLUman& w = open();
        // EXPECT rather than ASSERT, because an ASSERT can't be used in a function that returns a
        // value. A missing item is reported and the test goes on with another record.
        EXPECT_TRUE(w.Table1->Locate("CODE", {code}));
        return w;
    }
    // Reads the whole set into texts. In each row 0 is the month, 1 the year, 2 the start date, 3
    // the quantity, 4 the net sales and 5 the cost. The set is left at its end, so a test must
    // call First() before it reads a current row.
    static std::vector<std::vector<std::string>> rows(bo::TTextDataSet& set) {
        std::vector<std::vector<std::string>> out;
        for (set.First(); !set.Eof(); set.Next()) {
            std::vector<std::string> row;
            for (const char* f : {"MONTH", "Year", "StartDate", "Qty Sold", "Net $ Sold", "Avg Cost Sold"})
                row.push_back(set.FieldByName(f).AsString());
            out.push_back(row);
        }
        return out;
    }
    static std::string text(const QLabel* l) { return l->text().toStdString(); }
    // Fills the window's lines and both list boxes with the same entries, so that a selected row
    // finds its store: row 0 is all stores, row 2 is store 2. Call it before selecting a row.
    void head_office_store_lines(bo::TFrmPLUman& w) {
        w.HistoryStoreLines() = {"\tAll Stores", "1\tMain", "2\tNorth"};
        for (QListWidget* box : {w.ListBox1, w.ListBox2}) {
            box->clear();
            for (const std::string& line : w.HistoryStoreLines())
                box->addItem(QString::fromStdString(line));
        }
    }
};

TEST_F(PluHistoryTest, MonthlyRowsRunBackToTheOldestRowWithThisAndLastYearsFigures) {
    sale("MONTHLY", "2001", encode_date(2024, 3, 1), 0, 1, 10);
    sale("MONTHLY", "2001", encode_date(2025, 2, 1), 0, 2, 20);
    sale("MONTHLY", "2001", encode_date(2025, 12, 1), 0, 3, 30);
    sale("MONTHLY", "2001", encode_date(2026, 1, 1), 0, 4, 40);
    sale("MONTHLY", "2001", encode_date(2026, 12, 1), 0, 5, 50.5);
    sale("MONTHLY", "2002", encode_date(2026, 12, 1), 0, 100, 1000); // another item
    bo::TFrmPLUman& w = open_on("2001");
    w.LoadMonthlyHistory();
    const auto r = rows(*w.TextDataSetMonthly);
    // Ten months of 2024, March to December, and twelve each of 2025 and 2026 make 34.
    ASSERT_EQ(r.size(), 34u); // December 2026 back to March 2024
    EXPECT_EQ(r.front(), (std::vector<std::string>{"December", "2026", "12/01/2026", "5", "50.50", "10.00"}));
    EXPECT_EQ(r.back()[0], "March");
    EXPECT_EQ(r.back()[1], "2024");
    EXPECT_EQ(r.back()[3], "1");
    // The newest month is row 0, so January of the same year is row 11. Its 4 pieces at a cost of
    // 2 give 8.00.
    EXPECT_EQ(r[11], (std::vector<std::string>{"January", "2026", "01/01/2026", "4", "40.00", "8.00"}));
    EXPECT_EQ(text(w.LabelThisYtd), "2026  YTD :");
    // rows() left the set at its end, so it goes back to the first row before the grid reads its
    // cells.
    w.TextDataSetMonthly->First();
    w.dbgMonthly->RefreshRows();
    EXPECT_EQ(w.dbgMonthly->CellText(0, 0), "December");
    // The net sales are column 3 of the grid, but index 4 in the lists from rows().
    EXPECT_EQ(w.dbgMonthly->CellText(0, 3), "50.50");
    // January and December 2026 together: 40 + 50.50 is 90.50, and 4 + 5 pieces are 9.
    EXPECT_EQ(text(w.LabelThisYtdAmount), "90.50");
    EXPECT_EQ(text(w.LabelThisYtdQty), "9");
    EXPECT_EQ(text(w.LabelLastYear), "2025 Totals:");
    // February and December 2025: 20 + 30 is 50.00, with 2 + 3 pieces. The row of 2024 is in the
    // list but in neither total.
    EXPECT_EQ(text(w.LabelLastYearAmount), "50.00");
    EXPECT_EQ(text(w.LabelLastYearQty), "5");
}

TEST_F(PluHistoryTest, RecentSalesStillGiveThirteenMonthsAndNoQuantityGivesNoAverageCost) {
    sale("MONTHLY", "2001", encode_date(2026, 11, 1), 0, 0, 12); // a value without quantity
    bo::TFrmPLUman& w = open_on("2001");
    w.LoadMonthlyHistory();
    const auto r = rows(*w.TextDataSetMonthly);
    // The oldest row is from November 2026, yet the list still runs from December 2026 back to
    // December 2025.
    ASSERT_EQ(r.size(), 13u);
    EXPECT_EQ(r.front()[0], "December");
    EXPECT_EQ(r.back()[0] + " " + r.back()[1], "December 2025");
    // Quantity 0 must give 0.00 as the cost while the value of 12 is kept.
    EXPECT_EQ(r[1], (std::vector<std::string>{"November", "2026", "11/01/2026", "0", "12.00", "0.00"}));
    // Row 5 is July 2026, a month without sales; it is listed with zero figures rather than left
    // out.
    EXPECT_EQ(r[5][4], "0.00");
}

TEST_F(PluHistoryTest, StoreChoiceRestrictsEveryRow) {
    // Each store gets figures of its own, 10 and 20 pieces by month, 1 and 2 by week, so each sum
    // tells which stores were counted.
    for (int store : {1, 2}) {
        sale("MONTHLY", "2001", encode_date(2026, 12, 1), store, store * 10, store * 100);
        sale("WEEKLY", "2001", encode_date(2026, 12, 13), store, store, store * 2);
    }
    // Set before the window is opened. The selected line counts in head office; elsewhere the own
    // store applies.
    setup.SysHeadOffice = true;
    bo::TFrmPLUman& w = open_on("2001");
    head_office_store_lines(w);
    // The two lists are selected separately: ListBox1 for the monthly rows, ListBox2 for the
    // weekly ones.
    w.ListBox1->setCurrentRow(2);
    w.ListBox2->setCurrentRow(2);
    w.LoadMonthlyHistory();
    w.LoadWeeklyHistory();
    EXPECT_EQ(rows(*w.TextDataSetMonthly).front()[3], "20");
    EXPECT_EQ(rows(*w.TextDataSetWeekly).front()[3], "2");
    w.ListBox1->setCurrentRow(0); // "All Stores"
    w.ListBox2->setCurrentRow(0);
    w.LoadMonthlyHistory();
    w.LoadWeeklyHistory();
    // Both stores together: 10 + 20 pieces by month, and a weekly value of 2 + 4.
    EXPECT_EQ(rows(*w.TextDataSetMonthly).front()[3], "30");
    EXPECT_EQ(rows(*w.TextDataSetWeekly).front()[4], "6.00");
}

TEST_F(PluHistoryTest, OutsideHeadOfficeTheOwnStoreOnly) {
    // This window serves just to learn the own store number. It is closed again before the sales
    // rows are added.
    bo::TFrmPLUman& probe = open_on("2001");
    const int own = probe.Flags().StoreNum;
    window.reset();
    sale("MONTHLY", "2001", encode_date(2026, 12, 1), own, 3, 30);
    // Same item and month but the next store number; counted by mistake, it would give 10 pieces
    // instead of 3.
    sale("MONTHLY", "2001", encode_date(2026, 12, 1), own + 1, 7, 70);
    bo::TFrmPLUman& w = open_on("2001");
    w.LoadMonthlyHistory();
    EXPECT_EQ(rows(*w.TextDataSetMonthly).front()[3], "3");
    EXPECT_EQ(text(w.LabelThisYtdAmount), "30.00");
}

TEST_F(PluHistoryTest, WeeklyRowsWithoutOlderDataAndLastYearsFourWeeks) {
    bo::TFrmPLUman& w = open_on("2001");
    w.LoadWeeklyHistory();
    auto r = rows(*w.TextDataSetWeekly);
    // With no rows at all the list still covers nine weeks: from Sunday, 13 December back 8 x 7 =
    // 56 days to 18 October.
    ASSERT_EQ(r.size(), 9u);
    EXPECT_EQ(r.front()[0] + " " + r.front()[1], "Dec 13 2026");
    EXPECT_EQ(r.back()[0], "Oct 18");
    // Newest first, seven days apart. The week of the same day last year, starting on 14 December
    // 2025, is the third; two later weeks stand above it and one earlier below.
    const std::vector<std::string> captions{"Dec 28/2025", "Dec 21/2025", "Dec 14/2025", "Dec 07/2025"};
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(text(w.LabelWeekLastYear[i]), captions[i]);
        EXPECT_EQ(text(w.LabelWeekLastYearAmount[i]), "0.00");
        EXPECT_EQ(text(w.LabelWeekLastYearQty[i]), "0");
    }

    // Rows since 2025: the week of 15 December 2025, the week before and the two after.
    window.reset();
    // The oldest row sets the length of the list, which now has to reach back to this Sunday.
    sale("WEEKLY", "2001", encode_date(2025, 1, 5), 0, 1, 1);
    const std::vector<TDateTime> weeks{encode_date(2025, 12, 28), encode_date(2025, 12, 21),
                                       encode_date(2025, 12, 14), encode_date(2025, 12, 7)};
    // Two days after the week's start, so a row must be found by the week it falls in and not by
    // an equal date. Index 0 gets 1 piece and 10.00, index 3 gets 4 and 40.00, so swapped weeks
    // would show.
    for (std::size_t i = 0; i < weeks.size(); ++i)
        sale("WEEKLY", "2001", weeks[i] + 2, 0, static_cast<double>(i + 1),
             10.0 * static_cast<double>(i + 1));
    // A new reference, because the window behind `w` was destroyed by the reset above.
    bo::TFrmPLUman& again = open_on("2001");
    again.LoadWeeklyHistory();
    r = rows(*again.TextDataSetWeekly);
    EXPECT_EQ(r.back()[0] + " " + r.back()[1], "Jan 05 2025");
    for (std::size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(text(again.LabelWeekLastYearQty[i]), std::to_string(i + 1));
        EXPECT_EQ(text(again.LabelWeekLastYearAmount[i]), platform::format_bo("%.2f", {10.0 * (i + 1)}));
    }
}

TEST_F(PluHistoryTest, OnLeapDayTheCaptionsShowTheWeeksAround28February) {
    // The day has no counterpart in 2027, so the weeks are placed around 28 February, a Sunday: 14
    // and 7 days after it, the day itself and 7 days before.
    clock.set(encode_date(2028, 2, 29) + 0.4);
    bo::TFrmPLUman& w = open_on("2001");
    w.LoadWeeklyHistory();
    const std::vector<std::string> captions{"Mar 14/2027", "Mar 07/2027", "Feb 28/2027", "Feb 21/2027"};
    for (std::size_t i = 0; i < 4; ++i)
        EXPECT_EQ(text(w.LabelWeekLastYear[i]), captions[i]);
}

TEST_F(PluHistoryTest, PriceChangeGridShowsTheItemsChangesWithTheirSources) {
    // The time and the source vary by row, so each change can be told apart in the expected list.
    auto change = [&](const char* code, TDateTime day, const char* time, int source, double old_price,
                      double new_price) {
        add("PRICECHG", [&](pd::Table& t) {
            t.FieldByName("CODE").SetAsString(code);
            t.FieldByName("JDATE").SetAsDateTime(day);
            t.FieldByName("TIME").SetAsString(time);
            t.FieldByName("SOURCE").SetAsInteger(source);
            t.FieldByName("OLDPRICE").SetAsFloat(old_price);
            t.FieldByName("NEWPRICE").SetAsFloat(new_price);
        });
    };
    change("2001", encode_date(2025, 5, 1), "09:00:00", 2, 1, 2);
    change("2001", encode_date(2026, 6, 1), "10:00:00", 101, 2, 3);
    change("2001", encode_date(2026, 7, 1), "11:00:00", 7, 3, 4);
    change("2001", encode_date(2031, 1, 2), "12:00:00", 1, 4, 5.5); // past 2030
    change("1002", encode_date(2026, 1, 1), "08:00:00", 1, 9, 9);
    // Must come before the window opens, because opening it can post an item.
    main_ini("[PLU_MAINTENANCE]\r\nPriceChangeHistory=no\r\n"); // no rows of the window's own posts
    bo::TFrmPLUman& w = open_on("2001");
    w.RefreshPriceAndSales();
    bo::TTablePriceChg& changes = *w.PriceChanges();
    ASSERT_TRUE(changes.Active());
    // Four of the five rows added; the one for item 1002 stays out.
    EXPECT_EQ(changes.RecordCount(), 4);
    EXPECT_EQ(changes.FieldByName("JDATE").DisplayText(), "Jan 02 2031"); // the latest is current
    EXPECT_EQ(changes.FieldByName("NEWPRICE").DisplayText(), "5.50");
    std::vector<std::string> sources;
    for (changes.First(); !changes.Eof(); changes.Next())
        sources.push_back(changes.FieldByName("SOURCE").DisplayText());
    // Oldest first, with the codes turned into texts: 2, 101, 7 and 1. Code 7 has no text and
    // shows empty.
    EXPECT_EQ(sources, (std::vector<std::string>{"P.0.", "PLU Create", "", "PLU"}));
    std::vector<std::string> titles;
    for (const auto& c : w.dbgPriceChgGrid->Columns())
        titles.push_back(c.field_name);
    EXPECT_EQ(titles, (std::vector<std::string>{"JDATE", "TIME", "OLDCOST", "NEWCOST", "OLDPRICE", "NEWPRICE",
                                                "CLERK_", "NAME", "SOURCE"}));

    // An item without changes: an empty grid, no "0.00" rows.
    ASSERT_TRUE(w.Table1->Locate("CODE", {std::string("1001")}));
    // The same dataset object is filled again for the new item, so the reference `changes` stays
    // in use.
    w.RefreshPriceAndSales();
    EXPECT_TRUE(changes.IsEmpty());
    EXPECT_EQ(changes.FieldByName("NEWPRICE").DisplayText(), "");
}

// Items without a pricing type are given type 0 and posted as they are shown; that post
// changes no price, so the price-change history gains no row.
TEST_F(PluHistoryTest, ShowingItemsWithoutPricingTypeRecordsNoPriceChange) {
    // Has a price and a cost but no TYPE, so showing it brings about the post that this test is
    // about.
    add("PLU", [](pd::Table& t) {
        t.FieldByName("CODE").SetAsString("2002");
        t.FieldByName("DESC").SetAsString("Shade");
        t.FieldByName("PRICE").SetAsFloat(7.5);
        t.FieldByName("COST").SetAsFloat(3);
    });
    bo::TFrmPLUman& w = open_on("2001");
    ASSERT_TRUE(w.Table1->Locate("CODE", {std::string("2002")}));
    // Proves that the item was given its type; otherwise an empty history would mean nothing.
    EXPECT_EQ(w.Table1->FieldByName("TYPE").AsInteger(), 0);
    // A table of its own, so the count covers the rows of all items and not just those the window
    // shows. The history option isn't switched off here.
    pd::Table changes;
    changes.SetDatabaseName(data());
    changes.SetTableName("PRICECHG");
    changes.Open();
    EXPECT_EQ(changes.RecordCount(), 0);
}

// When that post fails (here the item change log cannot be written), the record is cancelled
// and shown again without posting again: the window opens and the item keeps no type.
TEST_F(PluHistoryTest, AFailingPostOfTheMissingPricingTypeIsNotRepeated) {
    // A directory takes the log's name, so the log can't be opened as a file and the post fails.
    std::filesystem::create_directories(data() + "/PluChangeLog.txt");
    bo::TFrmPLUman& w = open_on("2001");
    EXPECT_EQ(w.LastOpeningStep(), 49) << ui.transcript();
    // Browse state shows that the record wasn't left in edit after the failure.
    EXPECT_EQ(w.Table1->State(), pd::DataSetState::Browse);
    EXPECT_TRUE(w.Table1->FieldByName("TYPE").IsNull());
}

TEST_F(PluHistoryTest, ClerkColumnOnlyWithTheOption) {
    testsupport::write_text_file(data() + "/i_plumn.ini", "[i_plumn]\r\nShowClerkNumer=0\r\n");
    bo::TFrmPLUman& w = open_on("2001");
    w.SetPriceChangeColumns();
    for (const auto& c : w.dbgPriceChgGrid->Columns())
        EXPECT_NE(c.field_name, "CLERK_");
    // The nine columns of the full grid less CLERK_.
    EXPECT_EQ(w.dbgPriceChgGrid->Columns().size(), 8u);
}

TEST_F(PluHistoryTest, TransactionGridTextsAndTheBeforeAndAfterQuantities) {
    // Quantity, stock before and stock after are passed separately and stored as given; nothing
    // here derives one from another.
    auto move = [&](TDateTime day, const char* time, int type, double qty, double before, double after) {
        add("TRANHIST", [&](pd::Table& t) {
            t.FieldByName("CODE").SetAsString("2001");
            t.FieldByName("TRANSDATE").SetAsDateTime(day);
            t.FieldByName("TRANSTIME").SetAsString(time);
            t.FieldByName("TYPE").SetAsInteger(type);
            t.FieldByName("QTY").SetAsFloat(qty);
            t.FieldByName("OH_BEFORE").SetAsFloat(before);
            t.FieldByName("OH_AFTER").SetAsFloat(after);
            t.FieldByName("STORE_").SetAsInteger(3);
        });
    };
    // Type 15 has a text of its own, and 10 with a change of -2 gives 8. The other row has type 7,
    // which has no text, to cover the display as a number.
    move(encode_date(2026, 12, 1), "14:05:33", 15, -2, 10, 8);
    move(encode_date(2026, 11, 1), "09:00:00", 7, 1, 9, 10);
    bo::TFrmPLUman& w = open_on("2001");
    w.RefreshTransactions();
    bo::TQryTranHist& q = *w.TranHistQuery();
    ASSERT_TRUE(q.Active());
    // The newest transaction, of 1 December, is expected first.
    q.First();
    EXPECT_EQ(q.FieldByName("type").DisplayText(), "STOCK ADJ.");
    EXPECT_EQ(q.FieldByName("transtime").DisplayText(), "14:05");
    EXPECT_EQ(q.FieldByName("transdate").DisplayText(), "Dec 01 2026");
    EXPECT_EQ(q.FieldByName("oh_before").DisplayText(), "10.00");
    EXPECT_EQ(q.FieldByName("oh_after").DisplayText(), "8.00");
    q.Next();
    EXPECT_EQ(q.FieldByName("type").DisplayText(), "7");
    // Back to the December row, because the grid is read from row 0 next.
    q.First();
    w.InventoryHistoryGrid->RefreshRows();
    EXPECT_EQ(w.InventoryHistoryGrid->CellText(0, 5), "10.00");
    EXPECT_EQ(w.InventoryHistoryGrid->CellText(0, 6), "8.00");
}

// Without MONTHLY.DBF the item sales of SALES.DBF serve both lists; the table keeps its index.
TEST_F(PluFormTest, WithoutMonthlyTheSalesTableServesBothHistories) {
    // This test uses the base fixture on purpose: its SetUp() builds WEEKLY and SALES but not
    // MONTHLY. The clock is therefore set here.
    clock.set(encode_date(2026, 12, 15) + 0.5);
    // Opened just to read the own store number, and closed before the rows are written.
    bo::TFrmPLUman& probe = open();
    const int own = probe.Flags().StoreNum;
    window.reset();
    // Writes to SALES, which holds single days instead of months or weeks.
    auto sale = [&](TDateTime day, int store, double qty) {
        add("SALES", [&](pd::Table& t) {
            t.FieldByName("CODE").SetAsString("1001");
            t.FieldByName("JDATE").SetAsDateTime(day);
            t.FieldByName("STORE_").SetAsInteger(store);
            t.FieldByName("QTY").SetAsFloat(qty);
            t.FieldByName("VALUE").SetAsFloat(qty * 2);
        });
    };
    sale(encode_date(2026, 12, 14), own, 2);
    sale(encode_date(2026, 12, 3), own, 3);
    sale(encode_date(2026, 12, 14), own + 1, 50);
    sale(encode_date(2024, 6, 1), own + 1, 1); // another store's old row does not lengthen the list
    bo::TFrmPLUman& w = open();
    ASSERT_TRUE(w.Table1->Locate("CODE", {std::string("1001")}));
    w.LoadMonthlyHistory();
    w.LoadWeeklyHistory();
    w.TextDataSetMonthly->First();
    // Thirteen is the shortest monthly list. Were the other store's row of June 2024 counted, the
    // list would be longer.
    EXPECT_EQ(w.TextDataSetMonthly->RecordCount(), 13);
    // Both December sales of the own store, 2 + 3. The 50 pieces of the next store are left out.
    EXPECT_EQ(w.TextDataSetMonthly->FieldByName("Qty Sold").AsString(), "5");
    w.TextDataSetWeekly->First();
    // The current week starts on 13 December, so the sale of the 14th counts and that of the 3rd
    // doesn't.
    EXPECT_EQ(w.TextDataSetWeekly->FieldByName("Qty Sold").AsString(), "2");
    // The index begins with the store number and is still set after both lists were loaded.
    EXPECT_EQ(w.TableMonthly->IndexFieldNames(), "STORE_;CODE;JDATE");
}

class PluOrderTest : public PluHistoryTest {
protected:
    // Writes the order's header. Its lines are separate rows in PDETAILS, joined to it by PONUM.
    void order(const char* ponum, int status, bool posted, int store, TDateTime due) {
        add("PORDERS", [&](pd::Table& t) {
            t.FieldByName("PONUM").SetAsString(ponum);
            t.FieldByName("STATUS").SetAsInteger(status);
            t.FieldByName("POSTED_").SetAsBoolean(posted);
            t.FieldByName("STORE_").SetAsInteger(store);
            t.FieldByName("DDATE").SetAsDateTime(due);
        });
    }
    void line(const char* ponum, const char* code, double ordered, double received) {
        add("PDETAILS", [&](pd::Table& t) {
            t.FieldByName("PONUM").SetAsString(ponum);
            t.FieldByName("CODE").SetAsString(code);
            t.FieldByName("ORDERED").SetAsFloat(ordered);
            t.FieldByName("RECEIVED").SetAsFloat(received);
        });
    }
    // One order for each rule: P1 and P2 are placed and unposted in two stores, P3 has status 2,
    // P4 is posted. The line of P9 has no header, and the line for 1002 must not be added to item
    // 2001.
    void orders() {
        order("P1", 1, false, 1, encode_date(2026, 12, 20));
        order("P2", 1, false, 2, encode_date(2026, 12, 21));
        order("P3", 2, false, 1, encode_date(2026, 12, 22)); // received
        order("P4", 1, true, 1, encode_date(2026, 12, 23));  // posted
        line("P1", "2001", 10, 4);
        line("P2", "2001", 4, 4);
        line("P3", "2001", 50, 0);
        line("P4", "2001", 7, 0);
        line("P9", "2001", 30, 0); // no such order
        line("P1", "1002", 99, 0);
    }
};

TEST_F(PluOrderTest, OnOrderCountsPlacedUnpostedOrdersByStore) {
    orders();
    bo::TFrmPLUman& w = open_on("2001");
    // 0 asks for all stores. P1 with 10 and P2 with 4 make 14: the ordered quantities count in
    // full, with the received pieces not deducted.
    EXPECT_EQ(w.OnOrderQuantity(0), 14);
    // P1 alone. P3 and P4 belong to store 1 too, but would add 50 and 7 if their status or posting
    // were ignored.
    EXPECT_EQ(w.OnOrderQuantity(1), 10);
    EXPECT_EQ(w.OnOrderQuantity(2), 4);
    EXPECT_EQ(w.OnOrderQuantity(5), 0);
}

TEST_F(PluOrderTest, ANewItemWithoutItsCodeHasNothingOnOrder) {
    orders();
    add("SPECIAL", [&](pd::Table& t) {
        t.FieldByName("POSNUM").SetAsString("S1");
        t.FieldByName("INVOICED").SetAsBoolean(true);
        t.FieldByName("STORE").SetAsInteger(1);
    });
    add("SPECDETS", [&](pd::Table& t) {
        t.FieldByName("POSNUM").SetAsString("S1");
        t.FieldByName("CODE").SetAsString("2001");
        t.FieldByName("QTY").SetAsFloat(2);
    });
    bo::TFrmPLUman& w = open_on("2001");
    // The figures must be there before the insert, or the zeros below would prove nothing.
    ASSERT_EQ(w.OnOrderQuantity(0), 14);
    ASSERT_EQ(w.BackOrderQuantity(0), 2);
    // The new record has no code yet, so no order line can belong to it; the previous item's
    // figures must not linger.
    w.Table1->Insert();
    for (const int store : {0, 1, 2}) {
        EXPECT_EQ(w.OnOrderQuantity(store), 0) << store;
        EXPECT_EQ(w.BackOrderQuantity(store), 0) << store;
    }
    // The box follows the insert by itself; the test doesn't call ShowOrderQuantities().
    EXPECT_EQ(w.EditQtyOnOrder->text().toStdString(), "0");
    // Drops the new record, which brings item 2001 and its figures back.
    w.Table1->Cancel();
    EXPECT_EQ(w.OnOrderQuantity(0), 14) << "the item shown again after the cancel";
}

TEST_F(PluOrderTest, BackOrderCountsInvoicedSpecialOrders) {
    auto special = [&](const char* posnum, bool invoiced, int store) {
        add("SPECIAL", [&](pd::Table& t) {
            t.FieldByName("POSNUM").SetAsString(posnum);
            t.FieldByName("INVOICED").SetAsBoolean(invoiced);
            t.FieldByName("STORE").SetAsInteger(store);
        });
    };
    auto detail = [&](const char* posnum, const char* code, double qty) {
        add("SPECDETS", [&](pd::Table& t) {
            t.FieldByName("POSNUM").SetAsString(posnum);
            t.FieldByName("CODE").SetAsString(code);
            t.FieldByName("QTY").SetAsFloat(qty);
        });
    };
    // Two invoiced orders in different stores and one that isn't invoiced, so both conditions are
    // covered.
    special("S1", true, 1);
    special("S2", true, 2);
    special("S3", false, 1);
    detail("S1", "2001", 2);
    detail("S2", "2001", 3);
    detail("S3", "2001", 5);
    detail("S4", "2001", 8); // no such order
    detail("S1", "1002", 9);
    bo::TFrmPLUman& w = open_on("2001");
    // S1 with 2 and S2 with 3. S3 isn't invoiced, S4 has no header and the 9 pieces belong to
    // another item.
    EXPECT_EQ(w.BackOrderQuantity(0), 5);
    EXPECT_EQ(w.BackOrderQuantity(1), 2);
    EXPECT_EQ(w.BackOrderQuantity(2), 3);
}

TEST_F(PluOrderTest, MissingOrderTablesGiveNothingOnOrder) {
    // Removed before the window opens, so it never finds these tables.
    for (const char* f : {"/PORDERS.DBF", "/PDETAILS.DBF", "/SPECIAL.DBF", "/SPECDETS.DBF"})
        std::filesystem::remove(data() + f);
    bo::TFrmPLUman& w = open_on("2001");
    // Drops the calls recorded while the window opened, so the check at the end covers just the
    // two quantity queries.
    ui.clear();
    EXPECT_EQ(w.OnOrderQuantity(0), 0);
    EXPECT_EQ(w.BackOrderQuantity(0), 0);
    EXPECT_TRUE(ui.calls().empty()) << ui.transcript();
}

struct ShortfallCase {
    const char* name;
    double on_hand;
    // The box shows allocated less on hand, and never less than zero: 12 - 5 is 7, while 12 - 20
    // gives 0 and not -8.
    double allocated;
    const char* shown;
};
void PrintTo(const ShortfallCase& c, std::ostream* os) {
    *os << c.name;
}

// Combines the order fixture and its tables with a parameter, so the box is tested in a real
// window.
class PluBackOrderBox : public PluOrderTest, public ::testing::WithParamInterface<ShortfallCase> {};

TEST_P(PluBackOrderBox, ShowsTheAllocationShortfall) {
    const ShortfallCase& c = GetParam();
    // The item is added before open_on(), which looks it up by this code.
    add("PLU", [&](pd::Table& t) {
        t.FieldByName("CODE").SetAsString("3001");
        t.FieldByName("OH_QTY").SetAsFloat(c.on_hand);
        t.FieldByName("ALLOC_QTY").SetAsFloat(c.allocated);
    });
    bo::TFrmPLUman& w = open_on("3001");
    w.ShowOrderQuantities();
    EXPECT_EQ(text(w.EditQtyBackOrder), c.shown);
    // No orders were added, so a shortfall in stock must not appear as a quantity on order.
    EXPECT_EQ(text(w.EditQtyOnOrder), "0");
}

INSTANTIATE_TEST_SUITE_P(Cases, PluBackOrderBox,
                         ::testing::Values(ShortfallCase{"Short", 5, 12, "7"},
                                           ShortfallCase{"Enough", 20, 12, "0"},
                                           ShortfallCase{"Exact", 12, 12, "0"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PluOrderTest, OrderInfoButtonListsThePlacedOrdersLines) {
    orders();
    bo::TFrmPLUman& w = open_on("2001");
    std::vector<std::vector<std::string>> shown;
    std::string title;
    // The answer is registered before the click, because the click runs the dialog and this
    // function plays the user's part. The rows are copied out here, while the form still exists.
    ui.expect_dialog([&](QDialog& dialog) {
        // A cast to a reference throws if some other dialog is run, so the test can't read from
        // the wrong form.
        auto& form = dynamic_cast<bo::TI_PluLK2Form&>(dialog);
        title = form.windowTitle().toStdString();
        bo::TOrvantaTable& lines = *form.TablePDet();
        for (lines.First(); !lines.Eof(); lines.Next())
            shown.push_back(
                {lines.FieldByName("PONUM").AsString(), lines.FieldByName("ORDERED").DisplayText(),
                 lines.FieldByName("COMMENTS").DisplayText(), lines.FieldByName("LINETYPE_").DisplayText()});
        return pu::ModalResult::Cancel;
    });
    w.ButtonPO->click();
    EXPECT_EQ(title, "Order Information");
    // Here the quantity is what is still open: P1 has 10 - 4 = 6, and P2 with 4 - 4 shows an empty
    // text. The posted P4 is listed, although it doesn't count as on order; P3 and P9 are left
    // out.
    EXPECT_EQ(shown, (std::vector<std::vector<std::string>>{{"P1", "6", "Dec 20/2026", "Open"},
                                                            {"P2", "", "Dec 21/2026", "Open"},
                                                            {"P4", "7", "Dec 23/2026", "Posted"}}));
    // Shows that the prepared answer was used, that is, that the dialog was really run.
    EXPECT_EQ(ui.pending_answers(), 0u);
}

TEST_F(PluOrderTest, OrderInfoTakesThePurchaseOrderTexts) {
    orders();
    // Zeros everywhere but at the four texts put in below, so the other texts of the record are
    // empty.
    std::vector<std::uint8_t> record(3350, 0);
    // Checks no bounds: offset plus text length must stay within the record's size.
    auto put = [&](std::size_t offset, const std::string& text) {
        std::copy(text.begin(), text.end(), record.begin() + static_cast<std::ptrdiff_t>(offset));
    };
    put(31, "Bestellung");
    put(70, "Nr.");
    put(1920, "Offen");
    put(1974, "Gebucht");
    // Written before the window is opened, with the extension that SetUp() puts into Lang_Ext.
    testsupport::write_binary_file(data() + "/L_PORDER.ENG", record);
    bo::TFrmPLUman& w = open_on("2001");
    std::string title, number_title;
    std::vector<std::string> states;
    ui.expect_dialog([&](QDialog& dialog) {
        auto& form = dynamic_cast<bo::TI_PluLK2Form&>(dialog);
        title = form.windowTitle().toStdString();
        number_title = form.DBGrid1->Columns().front().title;
        bo::TOrvantaTable& lines = *form.TablePDet();
        for (lines.First(); !lines.Eof(); lines.Next())
            states.push_back(lines.FieldByName("LINETYPE_").DisplayText());
        return pu::ModalResult::Cancel;
    });
    // Calls the handler directly; the test before this one goes through the button's click.
    w.ButtonPOClick();
    EXPECT_EQ(title, "Bestellung");
    EXPECT_EQ(number_title, "Nr.");
    // P1 and P2 are open and P4 is posted, so the texts at 1920 and 1974 are both used.
    EXPECT_EQ(states, (std::vector<std::string>{"Offen", "Offen", "Gebucht"}));
}

TEST_F(PluOrderTest, OrderInfoWithoutTheLineTableShowsNothing) {
    // The order headers stay; the missing line table alone must keep the dialog from being run.
    std::filesystem::remove(data() + "/PDETAILS.DBF");
    bo::TFrmPLUman& w = open_on("2001");
    w.ButtonPOClick(); // no dialog is run: an unexpected one would fail the test
    EXPECT_TRUE(ui.calls_of(pu::CallKind::Dialog).empty()) << ui.transcript();
}

// The page refresh of the opened window: the Summary sheet loads the histories and the grids,
// Page 1 the order figures, Page 2 the transactions.
TEST_F(PluOrderTest, PagesOfTheOpenedWindowShowTheHistories) {
    // Takes the place of the empty file from SetUp() and must be written before open_on().
    main_ini("[SUMMARY_PAGE]\r\nSALESDATA=yes\r\nShowGrid=yes\r\n");
    orders();
    sale("MONTHLY", "2001", encode_date(2026, 12, 1), 0, 5, 50);
    add("PRICECHG", [](pd::Table& t) {
        t.FieldByName("CODE").SetAsString("2001");
        t.FieldByName("JDATE").SetAsDateTime(encode_date(2026, 12, 2));
        t.FieldByName("SOURCE").SetAsInteger(1);
    });
    bo::TFrmPLUman& w = open_on("2001");
    // Changing the page is what triggers the refresh; the test calls no load method itself.
    w.PageControl1->setCurrentWidget(w.TabSheet(1));
    // The same 10 + 4 pieces from P1 and P2 as in the direct query for all stores.
    EXPECT_EQ(text(w.EditQtyOnOrder), "14");
    w.PageControl1->setCurrentWidget(w.SummarySheet);
    // The lists have their shortest lengths, 13 months and 9 weeks, since the one sale lies in the
    // current month and WEEKLY has no rows.
    EXPECT_EQ(w.TextDataSetMonthly->RecordCount(), 13);
    EXPECT_EQ(w.TextDataSetWeekly->RecordCount(), 9);
    EXPECT_EQ(text(w.LabelThisYtdAmount), "50.00");
    // An assertion that stops the test, because the field below can't be read from a dataset that
    // isn't open.
    ASSERT_TRUE(w.PriceChanges()->Active());
    EXPECT_EQ(w.PriceChanges()->FieldByName("SOURCE").DisplayText(), "PLU");
}

} // namespace
