// Tests of the per-table queries: each statement run against real tables, values given
// only as parameters (a value holding a quote stays a value).
#include "shared/tables/query_classes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/error.h"
#include "platform/data/table.h"
#include "table_classes_fixture.h"

namespace {

namespace pd = platform::data;

class QueryClassesTest : public bo_test::TablesTest {
protected:
    // Appends one row to a table of the data directory.
    void add_row(const char* table, const std::function<void(pd::Table&)>& fill) {
        pd::Table t(&clock);
        t.SetDatabaseName(dir.path());
        t.SetTableName(table);
        t.Open();
        t.Append();
        fill(t);
        t.Post();
    }
    // Reads one field of every row in natural order.
    std::vector<std::string> column(const char* table, const char* field) {
        pd::Table t(&clock);
        t.SetDatabaseName(dir.path());
        t.SetTableName(table);
        t.Open();
        std::vector<std::string> out;
        for (t.First(); !t.Eof(); t.Next())
            out.push_back(t.FieldByName(field).AsString());
        return out;
    }
    void add_item(const char* code, const char* style, double price) {
        add_row("PLU", [&](pd::Table& t) {
            t.FieldByName("CODE").SetAsString(code);
            t.FieldByName("STYLE_").SetAsString(style);
            t.FieldByName("PRICE").SetAsFloat(price);
        });
    }
};

TEST_F(QueryClassesTest, ItemStatementsSelectAndUpdateByCodeAndStyle) {
    make_tables({"PLU"});
    add_item("A1", "S1", 1.0);
    add_item("A2", "S1", 2.0);
    add_item("B1", "S'2", 3.0);

    bo::TQryPlu qry(setup, clock);
    EXPECT_EQ(qry.SelectByCode("A2"), 1);
    EXPECT_EQ(qry.FieldByName("PRICE").AsFloat(), 2.0);
    EXPECT_EQ(qry.SelectByCode(""), 3); // empty code: every row
    EXPECT_EQ(qry.SelectByStyle("S'2"), 1);
    EXPECT_TRUE(qry.Active());

    EXPECT_EQ(qry.UpdatePriceByStyle("S1", 9.5), 2);
    EXPECT_FALSE(qry.Active());
    EXPECT_EQ(column("PLU", "PRICE"), (std::vector<std::string>{"9.5", "9.5", "3"}));

    const double day = platform::encode_date(2026, 3, 10);
    EXPECT_EQ(qry.UpdateMarkdownDateByStyle("S'2", day + 0.75), 1);
    ASSERT_EQ(qry.SelectByCode("B1"), 1);
    EXPECT_DOUBLE_EQ(qry.FieldByName("MD_DATE").AsDateTime(), day); // no time of day
}

TEST_F(QueryClassesTest, OriginalPriceIsSetOnlyWhereUnsetWhenAsked) {
    make_tables({"STYLE"});
    struct Row {
        const char* code;
        bool has_orig;
        double orig;
    };
    for (Row r : {Row{"S0", true, 0.0}, Row{"S5", true, 5.0}, Row{"SN", false, 0.0}}) {
        add_row("STYLE", [&](pd::Table& t) {
            t.FieldByName("CODE").SetAsString(r.code);
            if (r.has_orig) t.FieldByName("ORIGPRICE").SetAsFloat(r.orig);
        });
    }

    bo::TQryStyle qry(setup, clock);
    qry.OrigPrice = 7.0;
    struct Case {
        const char* code;
        bool only_unset;
        std::int64_t affected;
    };
    for (Case c : {Case{"S0", true, 1}, Case{"S5", true, 0}, Case{"SN", true, 1}, Case{"S5", false, 1}}) {
        qry.Code = c.code;
        EXPECT_EQ(qry.SetOrigPriceIfUnset(c.only_unset), c.affected) << c.code << " " << c.only_unset;
    }
    EXPECT_EQ(column("STYLE", "ORIGPRICE"), (std::vector<std::string>{"7", "7", "7"}));
    qry.Code = "S5";
    qry.Price = 4.25;
    EXPECT_EQ(qry.UpdatePrice(), 1);
    EXPECT_EQ(column("STYLE", "PRICE"), (std::vector<std::string>{"", "4.25", ""}));
}

TEST_F(QueryClassesTest, MarkdownInsertStoresTheDateWithoutItsTime) {
    make_tables({"MARKDOWN"});
    bo::TQryMarkdown qry(setup, clock);
    qry.JDate = platform::encode_date(2026, 3, 10) + 0.4;
    qry.Style = "S1";
    qry.Price = 12.5;
    qry.UserNo = 7;
    EXPECT_EQ(qry.InsertMarkdown(), 1);

    pd::Table t(&clock);
    t.SetDatabaseName(dir.path());
    t.SetTableName("MARKDOWN");
    t.Open();
    ASSERT_EQ(t.RecordCount(), 1);
    EXPECT_DOUBLE_EQ(t.FieldByName("JDATE").AsDateTime(), platform::encode_date(2026, 3, 10));
    EXPECT_EQ(t.FieldByName("STYLE_").AsString(), "S1");
    EXPECT_EQ(t.FieldByName("PRICE").AsFloat(), 12.5);
    EXPECT_EQ(t.FieldByName("USER").AsInteger(), 7);
}

TEST_F(QueryClassesTest, ChangeHistoryInsertAndUpdate) {
    make_tables({"TERMHIST"});
    bo::TQryTermHist qry(setup, clock);
    EXPECT_EQ(qry.InsertChange("A1", "183,1"), 1);
    EXPECT_EQ(qry.InsertChange("A2", "183,1"), 1);
    add_row("TERMHIST", [&](pd::Table& t) {
        t.FieldByName("REC_ID").SetAsString("183,1");
        t.FieldByName("CODE").SetAsString("A1");
        t.FieldByName("UPDATED").SetAsBoolean(true);
        t.FieldByName("DELETE").SetAsBoolean(true);
        t.FieldByName("CHANGES").SetAsString("old");
    });
    EXPECT_EQ(column("TERMHIST", "CHANGES"), (std::vector<std::string>{"*", "*", "old"}));
    EXPECT_TRUE(column("TERMHIST", "JDATE")[0].empty());

    EXPECT_EQ(qry.UpdateChange("A1"), 2);
    EXPECT_EQ(column("TERMHIST", "CHANGES"), (std::vector<std::string>{"*", "*", "*"}));
    EXPECT_EQ(column("TERMHIST", "DELETE")[2], "");
    EXPECT_EQ(column("TERMHIST", "UPDATED")[2], "");
}

TEST_F(QueryClassesTest, ChangeHistoryUpdateSwallowsFailures) {
    bo::TQryTermHist qry(setup, clock); // no table at all
    EXPECT_EQ(qry.UpdateChange("A1"), 0);
    EXPECT_THROW(qry.InsertChange("A1", "183,1"), platform::Error);
}

TEST_F(QueryClassesTest, HistorySelectsAreNewestFirst) {
    make_tables({"SYSVARS", "TRANHIST", "SALES"});
    add_row("SYSVARS", [&](pd::Table& t) {
        t.FieldByName("VARCODE").SetAsString("PLU_CODE");
        t.FieldByName("STRING").SetAsString("A0099");
    });
    for (int day : {3, 9, 5}) {
        add_row("TRANHIST", [&](pd::Table& t) {
            t.FieldByName("CODE").SetAsString("A1");
            t.FieldByName("TRANSDATE").SetAsDateTime(platform::encode_date(2026, 3, day));
        });
        add_row("SALES", [&](pd::Table& t) {
            t.FieldByName("CODE").SetAsString("A1");
            t.FieldByName("JDATE").SetAsDateTime(platform::encode_date(2026, 2, day));
        });
    }

    bo::TQrySysVars vars(setup, clock);
    EXPECT_EQ(vars.SelectByVarCode("PLU_CODE"), 1);
    EXPECT_EQ(vars.FieldByName("STRING").AsString(), "A0099");

    bo::TQryTranHist hist(setup, clock);
    EXPECT_EQ(hist.SelectByCode("A1"), 3);
    EXPECT_DOUBLE_EQ(hist.FieldByName("TRANSDATE").AsDateTime(), platform::encode_date(2026, 3, 9));

    bo::TQrySalesLite sales(setup, clock);
    EXPECT_EQ(sales.SelectByCode("A1"), 3);
    EXPECT_DOUBLE_EQ(sales.FieldByName("JDATE").AsDateTime(), platform::encode_date(2026, 2, 9));
    EXPECT_EQ(sales.SelectByCode("B9"), 0);
}

TEST_F(QueryClassesTest, ItemsByVendorLookInAllThreeVendorColumns) {
    make_tables({"PLU"});
    struct Item {
        const char* code;
        const char* v1;
        const char* v2;
        const char* v3;
    };
    for (const Item& i : {Item{"A1", "V1", "", ""}, Item{"A2", "", "V1", ""}, Item{"A3", "V2", "", "V1"},
                          Item{"A4", "V2", "", ""}, Item{"A5", "", "", ""}, Item{"A6", "", "", "V3"}})
        add_row("PLU", [&](pd::Table& t) {
            t.FieldByName("CODE").SetAsString(i.code);
            if (*i.v1) t.FieldByName("VENDOR").SetAsString(i.v1);
            if (*i.v2) t.FieldByName("VENDOR_2").SetAsString(i.v2);
            if (*i.v3) t.FieldByName("VENDOR_3").SetAsString(i.v3);
        });
    bo::TQryPlu qry(setup, clock);
    auto codes = [&] {
        std::vector<std::string> out;
        for (qry.First(); !qry.Eof(); qry.Next())
            out.push_back(qry.FieldByName("CODE").AsString());
        std::sort(out.begin(), out.end());
        return out;
    };
    EXPECT_EQ(qry.SelectByVendor("V1"), 3);
    EXPECT_EQ(codes(), (std::vector<std::string>{"A1", "A2", "A3"}));
    EXPECT_EQ(qry.SelectByVendor(""), 1); // only items with no vendor at all
    EXPECT_EQ(codes(), std::vector<std::string>{"A5"});
    EXPECT_EQ(qry.SelectByVendor("V1' or '1'='1"), 0);
}

TEST_F(QueryClassesTest, SalesSumByItemOverTheDaysOfTheWindow) {
    make_tables({"SALES"});
    const platform::TDateTime day = platform::encode_date(2026, 3, 10);
    struct Sale {
        const char* code;
        int day_offset;
        double qty;
    };
    for (const Sale& s : {Sale{"A1", 0, 1.0}, Sale{"A1", 2, 2.5}, Sale{"B2", 1, 4.0}, Sale{"A1", 3, 100.0},
                          Sale{"B2", -1, 100.0}, Sale{"C3", 5, 1.0}})
        add_row("SALES", [&](pd::Table& t) {
            t.FieldByName("CODE").SetAsString(s.code);
            t.FieldByName("JDATE").SetAsDateTime(day + s.day_offset);
            t.FieldByName("QTY").SetAsFloat(s.qty);
        });
    bo::TQrySalesLite qry(setup, clock);
    // Times of day are dropped from both bounds: the window is the 10th to the 12th.
    EXPECT_EQ(qry.SumQtyByItem(day + 0.75, day + 2 + 0.25), 2);
    std::map<std::string, double> sums;
    for (qry.First(); !qry.Eof(); qry.Next())
        sums[qry.FieldByName("code").AsString()] = qry.FieldByName("qty").AsFloat();
    EXPECT_EQ(sums, (std::map<std::string, double>{{"A1", 3.5}, {"B2", 4.0}}));
}

} // namespace
