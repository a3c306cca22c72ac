// The report query of a sales summary run: the SQL text line by line (the head office's
// example, the WHERE and ORDER BY rules, the greywold parks join), the parameters bound by
// kind with the substitutes of invalid dates, and the query run over a work table built from
// invoice summaries on disk.
#include "salesdigest/report_query.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "platform/data/field.h"
#include "platform/data/query.h"
#include "sales_rows.h"
#include "shared/layouts/tablesmith.h"

namespace salesdigest_test {

namespace {

using platform::data::ParamType;
using salesdigest::BuildSQLScript;
using salesdigest::ReportSettings;

// Checks the script as text, as bound parameters and by running it. The work table named in FROM
// has its own full path, while the shift table of the join is named without a directory and is
// found through the database name set in SetUp().
class ReportQueryTest : public SalesRunTest {
protected:
    platform::data::Query query{&clock};

    void SetUp() override {
        SalesRunTest::SetUp();
        query.SetDatabaseName(data);
    }
    // A copy of the script line by line, so a test compares the line breaks and the blanks at the
    // line ends too.
    std::vector<std::string> lines() {
        std::vector<std::string> text;
        for (int i = 0; i < query.SQL().Count(); ++i)
            text.push_back(query.SQL()[i]);
        return text;
    }
    // The alias M is what the conditions and the sort refer to, and the blank after it belongs to
    // the expected text.
    std::string from_line() const { return "FROM \"" + work + "\\tmpSinv.DBF\" M "; }
    // Settings that leave every row in: no filter, every type and tender.
    ReportSettings& open_settings(bool greywold = false) {
        // Each call makes new settings, and filter() and group() work on the latest ones, so tests
        // call them after this.
        ReportSettings& s = make_settings(greywold);
        s.AllTransactionTypes = true;
        s.AllTenderTypes = true;
        return s;
    }
    // The POSNUM and STORE_ of the query's rows, in its order.
    std::vector<std::string> result() {
        query.Open();
        std::vector<std::string> rows;
        for (query.First(); !query.Eof(); query.Next())
            rows.push_back(query.FieldByName("POSNUM").AsString());
        // Closed so that a test can build another script on the same query and open it again.
        query.Close();
        return rows;
    }
};

TEST_F(ReportQueryTest, TheHeadOfficeExampleGivesItsFourLinesAndThreeParameters) {
    // The work directory is only a text here; the query is not opened, so the path need not exist.
    ReportSettings& s = make_settings(false, "C:\\WORK");
    // The blank upper limit gives no condition and no parameter. Together with the two dates that
    // makes three parameters, not four.
    filter("Store", "5", "");
    filter("Date", "03/01/2024", "03/31/2024");
    s.AllTransactionTypes = false;
    s.TransTypes = {true, true, false, false};
    s.AllTenderTypes = false;
    // The index of a ticked tender becomes the two digits of its column: 0 gives payamoun00 and 3
    // gives payamoun03. The conditions are joined with "or", so one tender with an amount is
    // enough.
    s.TenderTypes[0] = true;
    s.TenderTypes[3] = true;
    s.ComboBox3Index = 0; // Store, Clerk

    EXPECT_TRUE(BuildSQLScript(s, query, feedback));
    EXPECT_EQ(lines(),
              (std::vector<std::string>{
                  "SELECT *",
                  "FROM \"C:\\WORK\\tmpSinv.DBF\" M ",
                  "WHERE M.\"STORE_\" >= :LOSTORE_ and M.\"JDATE\" >= :LOJDATE and M.\"JDATE\" <= :HIJDATE "
                  "and (M.\"TYPE\" = 0 or M.\"TYPE\" = 11 or M.\"TYPE\" = 18 or M.\"TYPE\" = 1 or "
                  "M.\"TYPE\" in (7, 32, 33, 34, 35) ) and (  M.payamoun00 <> 0.0  or  M.payamoun03 <> "
                  "0.0  )",
                  "ORDER BY M.\"STORE_\",M.\"CLERK_\",M.\"POSNUM\"",
              }));
    ASSERT_EQ(query.Params().Count(), 3);
    EXPECT_EQ(query.ParamByName("LOSTORE_").AsInteger(), 5);
    EXPECT_EQ(query.ParamByName("LOSTORE_").DataType(), ParamType::Integer);
    EXPECT_EQ(query.ParamByName("LOJDATE").AsDateTime(), day(3, 1));
    EXPECT_EQ(query.ParamByName("LOJDATE").DataType(), ParamType::Date);
    EXPECT_EQ(query.ParamByName("HIJDATE").AsDateTime(), day(3, 31));
    EXPECT_TRUE(errors.empty());
}

TEST_F(ReportQueryTest, ConditionsAndSortFollowTheChoices) {
    const std::string order = "ORDER BY M.\"STORE_\",M.\"CLERK_\",M.\"POSNUM\"";
    struct Case {
        const char* name;
        std::function<void(ReportSettings&)> arrange;
        std::vector<std::string> tail; // the lines after SELECT and FROM
        std::vector<std::string> parameters;
    };
    // Points the second level of the first order at another field. The index into the master
    // fields is set along with the name, so the two agree; a name that is not in the list has no
    // place there, and the case for it expects the level to be left out of the sort.
    const auto level_two = [](ReportSettings& s, const std::string& field) {
        bo::TCombobox3DetailInfo& level = s.ComboBox3[0].Info->DetailInfo(2);
        level.FieldName = field;
        level.MasterIndex = s.MasterFieldsList.IndexOf(field);
    };
    // The receipt number closes the sort in each case, and a level on POSNUM does not name it
    // twice. Without a selected order the first one is used. A ticked group gives a condition only
    // for the limits that are filled in.
    const Case cases[] = {
        {"nothing_chosen", [](ReportSettings&) {}, {order}, {}},
        {"no_order_selected", [](ReportSettings& s) { s.ComboBox3Index = -1; }, {order}, {}},
        {"level_on_posnum",
         [&](ReportSettings& s) { level_two(s, "POSNUM"); },
         {"ORDER BY M.\"STORE_\",M.\"POSNUM\""},
         {}},
        {"level_outside_the_master_fields",
         [&](ReportSettings& s) { level_two(s, "NOSUCH"); },
         {"ORDER BY M.\"STORE_\",M.\"POSNUM\""},
         {}},
        {"no_tender_box",
         [](ReportSettings& s) { s.AllTenderTypes = false; },
         {"WHERE (  true = false  )", order},
         {}},
        {"no_type_box",
         [](ReportSettings& s) {
             // No ticked type leaves the type condition out and lets every row through, whereas no
             // ticked tender gives a condition that no row can meet.
             s.AllTransactionTypes = false;
             s.TransTypes = {false, false, false, false};
         },
         {order},
         {}},
        {"exchange_only",
         [](ReportSettings& s) {
             s.AllTransactionTypes = false;
             s.TransTypes = {false, false, false, true};
         },
         {"WHERE (M.\"TYPE\" = 27 or M.\"TYPE\" in (7, 32, 33, 34, 35) )", order},
         {}},
        {"high_only",
         [this](ReportSettings&) { filter("Clerk", "", "12"); },
         {"WHERE M.\"CLERK_\" <= :HICLERK_", order},
         {"HICLERK_"}},
        {"unchecked_group",
         [this](ReportSettings&) {
             // The texts stay filled in while the group is unticked, so the tick alone decides
             // whether the limits count.
             filter("Clerk", "1", "12");
             group("Clerk").Checked = false;
         },
         {order},
         {}},
        {"group_without_alias",
         [this](ReportSettings&) {
             // The group without an alias is passed over, and the Clerk group beside it must still
             // get its condition.
             filter("Customer", "A", "B");
             group("Customer").Alias.clear();
             filter("Clerk", "3", "");
         },
         {"WHERE M.\"CLERK_\" >= :LOCLERK_", order},
         {"LOCLERK_"}},
        {"tender_tags",
         [](ReportSettings& s) {
             s.AllTenderTypes = false;
             s.TenderTypes[11] = true;
         },
         {"WHERE (  M.payamoun11 <> 0.0  )", order},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // New settings for each case keep one case's changes out of the next. The query is shared
        // on purpose: lines or parameters left from the preceding script would show up in the
        // comparisons below.
        ReportSettings& s = open_settings();
        c.arrange(s);
        EXPECT_TRUE(BuildSQLScript(s, query, feedback));
        std::vector<std::string> expected = {"SELECT *", from_line()};
        expected.insert(expected.end(), c.tail.begin(), c.tail.end());
        EXPECT_EQ(lines(), expected);
        std::vector<std::string> names;
        for (int i = 0; i < query.Params().Count(); ++i)
            names.push_back(query.Params().Items(i).Name());
        EXPECT_EQ(names, c.parameters);
    }
}

TEST_F(ReportQueryTest, TrailingBlanksLeaveTheTextsAndNumbersBindAsNumbers) {
    ReportSettings& s = open_settings();
    // Blanks at the end are cut in the settings themselves, not just in the bound value, as the
    // two LoText checks show. The group name's "#" becomes "_" in the parameter name.
    filter("Terminal#", "5   ", "x7");
    filter("Customer", "AB ", "");
    EXPECT_TRUE(BuildSQLScript(s, query, feedback));
    EXPECT_EQ(group("Terminal#").LoText, "5");
    EXPECT_EQ(group("Customer").LoText, "AB");
    EXPECT_EQ(query.ParamByName("LOTERMINAL_").AsInteger(), 5);
    EXPECT_EQ(query.ParamByName("HITERMINAL_").AsInteger(), 0); // not a number
    EXPECT_EQ(query.ParamByName("LOCUSTCODE").AsString(), "AB");
    EXPECT_EQ(query.ParamByName("LOCUSTCODE").DataType(), ParamType::String);
}

TEST_F(ReportQueryTest, InvalidDatesBindTheirSubstitutes) {
    struct Case {
        const char* name;
        const char* low;
        const char* high;
        bool result;
        platform::TDateTime bound_low, bound_high;
        std::vector<std::string> errors;
    };
    const platform::TDateTime today = day(3, 15);
    const platform::TDateTime first = platform::encode_date(1980, 1, 1);
    // An invalid date makes the result false and is reported, but both parameters are bound all
    // the same: a low one to 01/01/1980, a high one to the clock's today. A blank mask gets the
    // same substitutes without a message and counts as valid.
    const Case cases[] = {
        {"valid", "3/2/2024", "3/9/2024", true, day(3, 2), day(3, 9), {}},
        {"bad_low", "02/31/2024", "3/9/2024", false, first, day(3, 9), {"Invalid Date: 02/31/2024"}},
        {"bad_high", "3/2/2024", "13/01/2024", false, day(3, 2), today, {"Invalid Date: 13/01/2024"}},
        {"blank", "  /  /    ", "  /  /    ", true, first, today, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The list collects across the cases, so it is emptied before each script.
        errors.clear();
        ReportSettings& s = open_settings();
        filter("Date", c.low, c.high);
        EXPECT_EQ(BuildSQLScript(s, query, feedback), c.result);
        EXPECT_EQ(query.ParamByName("LOJDATE").AsDateTime(), c.bound_low);
        EXPECT_EQ(query.ParamByName("HIJDATE").AsDateTime(), c.bound_high);
        EXPECT_EQ(errors, c.errors);
    }
}

TEST_F(ReportQueryTest, AWorkDirectoryWithADoubleQuoteIsRefused) {
    // The path stands between double quotes in the FROM line, where a quote of its own would end
    // the name early. It is refused with an exception, not with a false result as for a bad date.
    ReportSettings& s = make_settings(false, "C:\\WO\"RK");
    EXPECT_THROW(BuildSQLScript(s, query, feedback), salesdigest::WorkDirectoryError);
}

TEST_F(ReportQueryTest, TheQueryOverTheWorkTableGivesTheFilteredRowsInBreakoutOrder) {
    // The values are receipt, date, store, type, customer, amount and clerk. Store 1 comes first,
    // with clerk 3 (r0, r3, r5) before clerk 9 (r2); store 2 follows with clerk 1 (r4) and clerk 7
    // (r1).
    std::vector<Sale> sales = {
        {"r1", day(3, 1), 2, 0, "", 10, 7}, {"r2", day(3, 1), 1, 0, "", 20, 9},
        {"r3", day(3, 2), 1, 1, "", 30, 3}, {"r4", day(3, 2), 2, 7, "", 40, 1},
        {"r5", day(3, 3), 1, 0, "", 50, 3}, {"r0", day(3, 3), 1, 26, "", 5, 3},
    };
    add_sales(sales);
    {
        platform::data::Table t(&clock);
        t.SetDatabaseName(data);
        t.SetTableName(salesdigest::kInvoiceTable);
        t.Open();
        for (t.First(); !t.Eof(); t.Next()) {
            t.Edit();
            // Gives each invoice an amount for tender 3 except r5. This has to happen before
            // BuildSalesFile(), since the query reads the work table built from these rows.
            t.FieldByName("PAYAMOUN03").SetAsFloat(t.FieldByName("POSNUM").AsString() == "r5" ? 0 : 1);
            t.Post();
        }
        t.Close();
    }
    ReportSettings& s = open_settings();
    ASSERT_EQ(salesdigest::BuildSalesFile(s, tables(), feedback), 1);
    ASSERT_TRUE(BuildSQLScript(s, query, feedback));
    EXPECT_EQ(result(),
              (std::vector<std::string>{"r0", "r3", "r5", "r2", "r4", "r1"})); // store, clerk, receipt

    // The work table is not built again; the new script alone narrows its rows. The dates leave
    // r3, r4, r5 and r0, and r4 passes the type condition through type 7, which is in the list
    // added to any type choice.
    filter("Date", "3/2/2024", "3/3/2024");
    s.AllTransactionTypes = false;
    s.TransTypes = {true, false, false, false};
    s.AllTenderTypes = false;
    s.TenderTypes[3] = true;
    ASSERT_TRUE(BuildSQLScript(s, query, feedback));
    EXPECT_EQ(result(), (std::vector<std::string>{"r4"})); // r5 has no tender 3, r3 and r0 are other types

    // With the last tender unticked the condition is "true = false", so the query still runs but
    // gives no rows.
    s.TenderTypes[3] = false;
    ASSERT_TRUE(BuildSQLScript(s, query, feedback));
    EXPECT_TRUE(result().empty());
}

TEST_F(ReportQueryTest, TheGreywoldParksShiftFilterJoinsTheShiftTable) {
    shared::TablesmithOptions options;
    options.marker_directory = data;
    options.clock = &clock;
    // The shift table is built from its layout first, so that rows can be added to it and the join
    // finds it in the data directory.
    ASSERT_EQ(shared::build_table("SHIFT", data, options).status, shared::BuildStatus::Built);
    add_rows("SHIFT.DBF", {{{"JDATE", "03/01/2024"}, {"CLERK_", "7"}, {"SHIFT_", "2"}},
                           {{"JDATE", "03/01/2024"}, {"CLERK_", "9"}, {"SHIFT_", "1"}}});
    // Only "a" belongs to shift 2. "b" is joined to shift 1, and "c" has the right clerk on a day
    // without a shift row: the outer join leaves its shift empty, and the WHERE limits then drop
    // it.
    add_sales({{"a", day(3, 1), 1, 0, "", 1, 7},
               {"b", day(3, 1), 1, 0, "", 1, 9},
               {"c", day(3, 2), 1, 0, "", 1, 7}});
    ReportSettings& s = open_settings(true);
    filter("Shift#", "2", "2");
    ASSERT_EQ(salesdigest::BuildSalesFile(s, tables(), feedback), 1);
    ASSERT_TRUE(BuildSQLScript(s, query, feedback));
    // The join takes two lines between FROM and WHERE. The shift conditions use the SHIFT table's
    // name instead of M, because the column comes from there.
    EXPECT_EQ(lines(), (std::vector<std::string>{
                           "SELECT *", from_line(), "LEFT OUTER JOIN \"SHIFT.DBF\" SHIFT ON ",
                           "(M.JDATE = SHIFT.JDATE and M.CLERK_ = SHIFT.CLERK_) ",
                           "WHERE SHIFT.\"SHIFT_\" >= :LOSHIFT_ and SHIFT.\"SHIFT_\" <= :HISHIFT_",
                           "ORDER BY M.\"STORE_\",M.\"CLERK_\",M.\"POSNUM\""}));
    EXPECT_EQ(result(), (std::vector<std::string>{"a"}));
}

} // namespace

} // namespace salesdigest_test
