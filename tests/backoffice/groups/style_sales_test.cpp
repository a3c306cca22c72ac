// The style sales figures: months, weeks, totals and last year's weeks over plain rows, and
// the selection over SALES.DBF and PLU.DBF built by the table tool.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backoffice/groups/style_sales.h"
#include "build_paths.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "shared/layouts/tablesmith.h"
#include "shared/settings/setup_context.h"
#include "temp_dir.h"

namespace {

using platform::encode_date;

TEST(StyleSalesBucketsTest, NoSalesGivesThirteenMonthsAndNineWeeksOfZeros) {
    // The arguments after the date are the first week day, the store, the unit cost and the two
    // caption words. Here 1 is Sunday and -1 takes all stores.
    const auto f = bo::BucketStyleSales({}, encode_date(2024, 3, 15), 1, -1, 4.0, "", "");
    // The sizes are asserted, not just expected, because front() and back() on an empty list would
    // be undefined.
    ASSERT_EQ(f.monthly.size(), 13u);
    ASSERT_EQ(f.weekly.size(), 9u);
    EXPECT_EQ(f.monthly.front().month, "March");
    EXPECT_EQ(f.monthly.front().year, "2024");
    EXPECT_EQ(f.monthly.back().month, "March");
    EXPECT_EQ(f.monthly.back().year, "2023");
    // Weeks without sales are still listed, with zeros, so the grid keeps at least its nine lines.
    for (const auto& line : f.weekly)
        EXPECT_EQ(line.qty + line.val + line.cost, 0.0);
    // An empty word leaves its blanks standing: three before the colon here, one in last year's
    // caption.
    EXPECT_EQ(f.ytd_caption, "2024   :");
    EXPECT_EQ(f.last_caption, "2023 :");
    EXPECT_EQ(f.ytd_value, "0.00");
    EXPECT_EQ(f.last_value, "0.00");
    EXPECT_EQ(f.last_year[0].value, "0.00");
    EXPECT_EQ(f.last_year[0].qty, "0");
}

TEST(StyleSalesBucketsTest, MonthsTotalsAndOldestWeek) {
    // A row holds the day, the quantity, the value and the store. Store 0 does no harm here
    // because -1 switches the store filter off.
    const std::vector<bo::StyleSalesRow> rows{{encode_date(2023, 6, 20), 1, 5.0, 0},
                                              {encode_date(2024, 1, 3), 2, 10.0, 0}};
    const auto f = bo::BucketStyleSales(rows, encode_date(2024, 3, 15), 1, -1, 4.0, "YTD", "Totals");
    // Months run backwards from the current one: index 0 is March, 1 February and 2 January.
    const auto& jan = f.monthly[2];
    EXPECT_EQ(jan.month, "January");
    EXPECT_EQ(jan.qty, 2);
    EXPECT_EQ(jan.val, 10.0);
    // The cost is the quantity times the unit cost passed in, 2 x 4.0, and does not depend on the
    // value sold.
    EXPECT_EQ(jan.cost, 8.0);
    EXPECT_EQ(f.ytd_caption, "2024  YTD :");
    EXPECT_EQ(f.ytd_value, "10.00");
    EXPECT_EQ(f.ytd_qty, "2");
    EXPECT_EQ(f.last_caption, "2023 Totals:");
    EXPECT_EQ(f.last_value, "5.00");
    EXPECT_EQ(f.last_qty, "1");
    // 20 June 2023 was a Tuesday: its week starts on Sunday 18 June.
    EXPECT_EQ(f.weekly.back().start, encode_date(2023, 6, 18));
    // The nine standard weeks end in January 2024, so a sale in June 2023 must stretch the list
    // back to its own week.
    EXPECT_EQ(f.weekly.back().month, "Jun 18");
    EXPECT_EQ(f.weekly.back().qty, 1);
}

// Both sales fall on the last day of their period, 29 February for the month and Saturday 9 March
// for the week. An end bound one day short would drop them.
TEST(StyleSalesBucketsTest, LastDaysFallInTheirMonthAndWeek) {
    // Wednesday 13 March 2024; the week from Sunday 3 March ends on Saturday 9 March.
    const std::vector<bo::StyleSalesRow> rows{{encode_date(2024, 2, 29), 3, 6.0, 0},
                                              {encode_date(2024, 3, 9), 1, 2.0, 0}};
    const auto f = bo::BucketStyleSales(rows, encode_date(2024, 3, 13), 1, -1, 1.0, "", "");
    EXPECT_EQ(f.monthly[1].month, "February");
    EXPECT_EQ(f.monthly[1].qty, 3);
    // Wednesday 13 March lies in the week of Sunday 10 March at index 0, so index 1 starts on 3
    // March.
    EXPECT_EQ(f.weekly[1].start, encode_date(2024, 3, 3));
    EXPECT_EQ(f.weekly[1].qty, 1);
}

TEST(StyleSalesBucketsTest, FirstWeekDayChoosesTheWeekStart) {
    // First week day 2 is Monday, and the Monday on or before Wednesday 13 March is the 11th.
    const auto monday = bo::BucketStyleSales({}, encode_date(2024, 3, 13), 2, -1, 1.0, "", "");
    EXPECT_EQ(monday.weekly.front().start, encode_date(2024, 3, 11));
    // Values on either side of 1 to 7 count as Sunday, so both give 10 March.
    for (int day : {9, 0}) {
        const auto sunday = bo::BucketStyleSales({}, encode_date(2024, 3, 13), day, -1, 1.0, "", "");
        EXPECT_EQ(sunday.weekly.front().start, encode_date(2024, 3, 10)) << day;
    }
}

TEST(StyleSalesBucketsTest, LeapDayUsesTheTwentyEighthOfLastYear) {
    // 28 February 2023 was a Tuesday: W is Sunday 26 February 2023.
    const std::vector<bo::StyleSalesRow> rows{{encode_date(2023, 2, 27), 1, 7.5, 0}};
    // 2023 has no 29 February, so the day a year back must be replaced before a date can be made
    // from it.
    const auto f = bo::BucketStyleSales(rows, encode_date(2024, 2, 29), 1, -1, 1.0, "", "");
    // Last year's weeks run from newest to oldest, and index 2 is the one holding the matching
    // day. The sale on Monday 27 February falls in it.
    EXPECT_EQ(f.last_year[2].start, encode_date(2023, 2, 26));
    EXPECT_EQ(f.last_year[2].date, "Feb 26/2023");
    EXPECT_EQ(f.last_year[2].value, "7.50");
    EXPECT_EQ(f.last_year[2].qty, "1");
    // Index 0 is two weeks later: 26 February plus 14 days is 12 March in a year of 28 February
    // days.
    EXPECT_EQ(f.last_year[0].date, "Mar 12/2023");
}

TEST(StyleSalesBucketsTest, OneStoreOrAll) {
    const std::vector<bo::StyleSalesRow> rows{{encode_date(2024, 3, 1), 1, 5.0, 1},
                                              {encode_date(2024, 3, 1), 2, 3.0, 2}};
    // With -1 both rows count, 1 + 2 = 3. With store 2 only the second remains, giving 2 sold for
    // 3.00.
    const auto all = bo::BucketStyleSales(rows, encode_date(2024, 3, 15), 1, -1, 1.0, "", "");
    EXPECT_EQ(all.monthly.front().qty, 3);
    const auto two = bo::BucketStyleSales(rows, encode_date(2024, 3, 15), 1, 2, 1.0, "", "");
    EXPECT_EQ(two.monthly.front().qty, 2);
    EXPECT_EQ(two.monthly.front().val, 3.0);
}

// Fixture for the selection alone, with items of two styles and sales on both sides of the date
// limit. Rows that must be left out have large figures, so including one by mistake shows in the
// sums.
class StyleSalesSelectionTest : public testsupport::DataDirTest {
protected:
    void SetUp() override {
        testsupport::make_dirs(data);
        setup.DataDir = data;
        clock.set(encode_date(2024, 3, 15) + 0.5);
        // The build is asserted inside SetUp itself, so a failed table ends SetUp before a row is
        // added.
        for (const char* table : {"SALES", "PLU"}) {
            const std::string def = std::string(table) + ".DEF";
            testsupport::write_text_file(data + "/" + def,
                                         testsupport::read_whole_file(build_paths::schema_dir() + "/" + def));
            shared::TablesmithOptions options;
            options.marker_directory = data;
            // The options hold only a pointer to the clock, which must stay alive until
            // build_table returns.
            options.clock = &clock;
            const shared::BuildReport report = shared::build_table(table, data, options);
            ASSERT_EQ(report.status, shared::BuildStatus::Built) << report.message;
        }
        // The apostrophe would end a quoted literal if the style were pasted into the query text.
        add_item("A1", "O'NEIL");
        add_item("B1", "OTHER");
        // These two sales share the item and the day and differ in store, so they show whether the
        // selection groups by store.
        add_sale("A1", encode_date(2024, 1, 3), 1, 2, 10.0);
        add_sale("A1", encode_date(2024, 1, 3), 2, 1, 4.0);
        add_sale("A1", encode_date(2022, 12, 30), 1, 5, 50.0); // before beginmonth
        add_sale("B1", encode_date(2024, 1, 3), 1, 9, 90.0);   // another style
    }
    void add_item(const char* code, const char* style) {
        platform::data::Table t;
        t.SetDatabaseName(data);
        t.SetTableName("PLU");
        t.Open();
        t.Append();
        t.FieldByName("CODE").SetAsString(code);
        t.FieldByName("STYLE_").SetAsString(style);
        t.Post();
    }
    void add_sale(const char* code, platform::TDateTime day, int store, double qty, double value) {
        platform::data::Table t;
        t.SetDatabaseName(data);
        t.SetTableName("SALES");
        t.Open();
        t.Append();
        t.FieldByName("CODE").SetAsString(code);
        t.FieldByName("JDATE").SetAsDateTime(day);
        t.FieldByName("STORE_").SetAsInteger(store);
        t.FieldByName("QTY").SetAsFloat(qty);
        t.FieldByName("VALUE").SetAsFloat(value);
        t.Post();
    }
    std::string data = dir.file("data");
    shared::SetupContext setup;
    platform::FixedClock clock;
};

TEST_F(StyleSalesSelectionTest, StyleCodeWithQuoteGoesThroughTheParameter) {
    const auto rows = bo::ReadStyleSales(setup, clock, "O'NEIL", false);
    // Without the head office flag the stores are merged: quantity 2 + 1 = 3 and value 10 + 4 =
    // 14.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].qty, 3);
    EXPECT_EQ(rows[0].val, 14.0);
}

TEST_F(StyleSalesSelectionTest, HeadOfficeRowsPerStore) {
    const auto rows = bo::ReadStyleSales(setup, clock, "O'NEIL", true);
    ASSERT_EQ(rows.size(), 2u);
    // The same two sales now stay apart, store 1 before store 2.
    EXPECT_EQ(rows[0].store, 1);
    EXPECT_EQ(rows[1].store, 2);
    // Feeds the selected rows to the bucketing with store 2 chosen. January is index 2 and holds
    // only that store's single piece, and the noon time of the clock does not move the month.
    const auto f = bo::BucketStyleSales(rows, clock.now(), 1, 2, 4.0, "", "");
    EXPECT_EQ(f.monthly[2].qty, 1);
}

TEST_F(StyleSalesSelectionTest, MissingTableNamesTheFile) {
    ASSERT_TRUE(platform::fs::remove_file(data + "/PLU.DBF"));
    try {
        bo::ReadStyleSales(setup, clock, "X", false);
        // Reached only if the call returns normally. An error must come as an exception derived
        // from std::exception whose text names the table.
        FAIL() << "no error";
    } catch (const std::exception& e) {
        EXPECT_NE(std::string(e.what()).find("PLU"), std::string::npos) << e.what();
    }
}

} // namespace
