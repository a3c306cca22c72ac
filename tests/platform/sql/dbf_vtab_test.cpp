// The "dbf" virtual table: values and NULL rules per field type, record numbers, deleted
// records, writes through the engine with its index, and tag use for key equality.
#include "platform/sql/dbf_vtab.h"

#include <gtest/gtest.h>

#include "platform/sql/sql_errors.h"
#include "platform/sql/sql_session.h"
#include "platform/xbase/cdx_cursor.h"
#include "sql_fixtures.h"
#include "temp_dir.h"

namespace {

using platform::sql::SqlError;
using platform::sql::SqlSession;
using sqltest::exec;
using sqltest::rows_of;
namespace xb = platform::xbase;

const std::vector<xb::FieldSpec> kItemFields = {
    {"CODE", 'C', 8, 0}, {"DESCR", 'C', 20, 0}, {"PRICE", 'N', 10, 2},
    {"QTY", 'N', 5, 0},  {"JDATE", 'D', 8, 0},  {"ACTIVE", 'L', 1, 0},
};

class DbfVtabTest : public testsupport::DataDirTest {
protected:
    void SetUp() override {
        path = dir.file("ITEMS.DBF");
        sqltest::make_table(path, kItemFields,
                            {{"A1", "Apple  ", "1.5", "3", "20240301", "T"},
                             {"B2", "", "", "", "", ""},
                             {"*C3", "Gone", "9", "9", "20240101", "F"},
                             {"D4", "  Lead blank", "2", "0", "20231231", "F"},
                             {"A1", "Second apple", "2.25", "7", "20240302", "T"}},
                            {{"CODE", "CODE", "", false, false}, {"QTY", "QTY", "", false, false}});
    }
    std::string q() const { return "\"" + path + "\""; }
    std::string path;
    SqlSession session;
};

TEST_F(DbfVtabTest, ValuesFollowFieldTypesAndBlankFieldsReadNull) {
    EXPECT_EQ(rows_of(session, "select rowid, * from " + q()),
              (std::vector<std::string>{"1|A1|Apple|1.5|3|2024-03-01|1", "2|B2|NULL|NULL|NULL|NULL|NULL",
                                        "4|D4|  Lead blank|2|0|2023-12-31|0",
                                        "5|A1|Second apple|2.25|7|2024-03-02|1"}));
    EXPECT_EQ(rows_of(session, "select typeof(price), typeof(qty), typeof(jdate), typeof(active) from " +
                                   q() + " where code = 'A1' and rowid = 1"),
              (std::vector<std::string>{"real|integer|text|integer"}));
    EXPECT_EQ(rows_of(session,
                      "select code from " + q() + " where descr is null and price is null and jdate is null"),
              (std::vector<std::string>{"B2"}));
}

TEST_F(DbfVtabTest, InsertUpdateDeleteGoThroughTheEngineAndItsIndex) {
    EXPECT_EQ(exec(session, "insert into " + q() +
                                " (code, price, qty, jdate, active) values ('Z9', 4.5, 2, '2024-05-06', 1)"),
              1);
    EXPECT_EQ(exec(session, "update " + q() + " set qty = 99, descr = 'Changed' where code = 'A1'"), 2);
    EXPECT_EQ(exec(session, "delete from " + q() + " where code = 'D4'"), 1);

    auto t = xb::DbfTable::open(path);
    auto index = xb::open_production_index(*t).index;
    ASSERT_TRUE(index);
    EXPECT_TRUE(index->check().empty());
    ASSERT_EQ(t->record_count(), 6u);
    t->go_to(6);
    EXPECT_EQ(t->get_text(0), "Z9");
    EXPECT_DOUBLE_EQ(t->get_double(2), 4.5);
    EXPECT_EQ(t->get_date(4), platform::encode_date(2024, 5, 6));
    EXPECT_EQ(t->get_logical(5), true);
    EXPECT_TRUE(t->is_null(1));
    t->go_to(1);
    EXPECT_EQ(t->get_integer(3), 99);
    EXPECT_EQ(t->get_text(1), "Changed");
    EXPECT_DOUBLE_EQ(t->get_double(2), 1.5); // untouched column kept
    t->go_to(4);
    EXPECT_TRUE(t->is_deleted());

    // The tag follows the changed key.
    xb::CdxCursor cursor(*t);
    cursor.add_index(index);
    ASSERT_TRUE(cursor.select_tag("QTY"));
    EXPECT_TRUE(cursor.seek_exact(cursor.key_of(xb::Value::of_number(99))));
}

TEST_F(DbfVtabTest, EqualityOnAKeyedColumnWalksTheTag) {
    auto plan = rows_of(session, "explain query plan select * from " + q() + " where code = 'A1'");
    ASSERT_EQ(plan.size(), 1u);
    EXPECT_EQ(plan[0].find("INDEX 0:"), std::string::npos) << plan[0];
    auto scan = rows_of(session, "explain query plan select * from " + q() + " where descr = 'A1'");
    EXPECT_NE(scan[0].find("INDEX 0:"), std::string::npos) << scan[0];

    // The tag walk answers what a scan answers: duplicates found, deleted records hidden.
    struct Case {
        std::string where;
        std::vector<std::string> rowids;
    };
    const Case cases[] = {
        {"code = 'A1'", {"1", "5"}}, {"code = 'C3'", {}}, {"code = 'a1'", {}},  {"qty = 7", {"5"}},
        {"qty = '3'", {"1"}},        {"qty = 3.5", {}},   {"code = 'A1 '", {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rows_of(session, "select rowid from " + q() + " where " + c.where), c.rowids) << c.where;
}

TEST_F(DbfVtabTest, KeyChangedThroughItsOwnTagVisitsEveryRowOnce) {
    EXPECT_EQ(exec(session, "update " + q() + " set code = 'A0', qty = qty + 1 where code = 'A1'"), 2);
    EXPECT_EQ(rows_of(session, "select rowid, qty from " + q() + " where code = 'A0'"),
              (std::vector<std::string>{"1|4", "5|8"}));
    EXPECT_TRUE(rows_of(session, "select rowid from " + q() + " where code = 'A1'").empty());
    auto t = xb::DbfTable::open(path);
    EXPECT_TRUE(xb::open_production_index(*t).index->check().empty());
}

TEST_F(DbfVtabTest, AValueThatDoesNotFitNamesTheField) {
    try {
        exec(session, "update " + q() + " set qty = 'many' where code = 'B2'");
        FAIL();
    } catch (const SqlError& e) {
        EXPECT_NE(std::string(e.what()).find("QTY"), std::string::npos) << e.what();
    }
    try {
        exec(session, "update " + q() + " set jdate = '31/12/2024' where code = 'B2'");
        FAIL();
    } catch (const SqlError& e) {
        EXPECT_NE(std::string(e.what()).find("JDATE"), std::string::npos) << e.what();
    }
}

TEST_F(DbfVtabTest, MemoTextIsReadAndWritten) {
    const std::string memo = dir.file("NOTES.DBF");
    sqltest::make_table(memo, {{"ID", 'N', 4, 0}, {"NOTE", 'M', 10, 0}}, {{"1"}});
    const std::string long_text(700, 'x');
    EXPECT_EQ(exec(session, "insert into \"" + memo + "\" values (2, '" + long_text + "')"), 1);
    EXPECT_EQ(exec(session, "update \"" + memo + "\" set note = 'short' where id = 1"), 1);
    EXPECT_EQ(rows_of(session, "select id, length(note), note is null from \"" + memo + "\""),
              (std::vector<std::string>{"1|5|0", "2|700|0"}));
    auto t = xb::DbfTable::open(memo);
    t->go_to(2);
    EXPECT_EQ(t->get_text(1), long_text);
}

TEST(DbfVtabDeclaredType, MapsEveryFieldType) {
    struct Case {
        char type;
        int length, decimals;
        const char* declared;
    };
    const Case cases[] = {{'C', 30, 0, "VARCHAR(30)"}, {'N', 12, 2, "DECIMAL(12,2)"},
                          {'N', 4, 0, "INTEGER(4)"},   {'D', 8, 0, "DATE"},
                          {'L', 1, 0, "BOOLEAN"},      {'M', 10, 0, "CLOB"}};
    for (const auto& c : cases)
        EXPECT_EQ(platform::sql::declared_type(c.type, c.length, c.decimals), c.declared);
}

} // namespace
