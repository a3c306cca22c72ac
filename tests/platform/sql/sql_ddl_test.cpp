// DDL on .DBF files: CREATE TABLE types, CREATE INDEX as a tag of the production index,
// DROP TABLE and DROP INDEX, and the register's work-table cycle through the session.
#include "platform/sql/sql_ddl.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "platform/sql/sql_errors.h"
#include "platform/sql/sql_session.h"
#include "sql_fixtures.h"
#include "temp_dir.h"

namespace {

using platform::sql::DdlKind;
using platform::sql::parse_ddl;
using platform::sql::SqlError;
using platform::sql::SqlSession;
using platform::sql::SqlValue;
using sqltest::exec;
using sqltest::rows_of;
namespace xb = platform::xbase;
using Params = std::vector<std::pair<std::string, SqlValue>>;

TEST(SqlDdlParse, ColumnTypesBecomeFields) {
    struct Case {
        const char* type;
        char field_type;
        int length, decimals;
    };
    const Case cases[] = {
        {"varchar(30)", 'C', 30, 0}, {"char(3)", 'C', 3, 0},  {"decimal(12, 2)", 'N', 12, 2},
        {"decimal(4)", 'N', 4, 0},   {"numeric", 'N', 20, 4}, {"integer", 'N', 11, 0},
        {"smallint", 'N', 6, 0},     {"float", 'F', 20, 4},   {"Date", 'D', 0, 0},
        {"Boolean", 'L', 0, 0}};
    for (const auto& c : cases) {
        auto d = parse_ddl(std::string(" create table 'C:\\X\\T.DBF' ( Col  ") + c.type + " ) ");
        ASSERT_TRUE(d) << c.type;
        EXPECT_EQ(d->kind, DdlKind::CreateTable);
        EXPECT_EQ(d->table, "C:\\X\\T.DBF");
        ASSERT_EQ(d->fields.size(), 1u);
        EXPECT_EQ(d->fields[0].name, "Col");
        EXPECT_EQ(d->fields[0].type, c.field_type) << c.type;
        if (c.length) {
            EXPECT_EQ(d->fields[0].length, c.length) << c.type;
        }
        EXPECT_EQ(d->fields[0].decimals, c.decimals) << c.type;
    }
}

TEST(SqlDdlParse, OtherStatementsAndErrors) {
    EXPECT_FALSE(parse_ddl("select * from T"));
    EXPECT_FALSE(parse_ddl("create view v as select 1"));
    auto index = parse_ddl(" create index posnum on 'C:\\X\\A.DBF' (PosNum) ");
    ASSERT_TRUE(index);
    EXPECT_EQ(index->kind, DdlKind::CreateIndex);
    EXPECT_EQ(index->index_name, "posnum");
    EXPECT_EQ(index->index_columns, (std::vector<std::string>{"PosNum"}));
    auto drop = parse_ddl("DROP TABLE TMPPLU.DBF");
    ASSERT_TRUE(drop);
    EXPECT_EQ(drop->table, "TMPPLU.DBF");
    auto drop_index = parse_ddl("drop index \"TMPPLU.DBF\".CODE");
    ASSERT_TRUE(drop_index);
    EXPECT_EQ(drop_index->kind, DdlKind::DropIndex);
    EXPECT_EQ(drop_index->index_name, "CODE");

    EXPECT_THROW(parse_ddl("create table T (a varchar(3), b money)"), SqlError);
    EXPECT_THROW(parse_ddl("create table T (a varchar(3)"), SqlError);
    EXPECT_THROW(parse_ddl("create table T a varchar(3))"), SqlError);
}

class SqlDdlTest : public testsupport::DataDirTest {
protected:
    std::string p(const std::string& file) const { return "'" + dir.path() + "\\" + file + "'"; }
    SqlSession session;
};

// The register's reference-table cycle: create table and index, insert, select, delete.
TEST_F(SqlDdlTest, WorkTableCycleLeavesATableTheEngineOpens) {
    const std::string table = p("OrvantaGcTransPurchase.dbf");
    exec(session,
         " create table " + table +
             " ( \r\n PosNum varchar(30), \r\n CardNum varchar(30), \r\n RefNo varchar(30), \r\n AuthCode "
             "varchar(30), \r\n Amount decimal(12, 2), \r\n TransDate Date, \r\n NewIssue Boolean \r\n ) ");
    exec(session, " create index posnum on " + table + " (PosNum) ");
    const std::string insert = " insert into " + table +
                               " (posnum, cardnum, refno, authcode, amount, transdate, newissue) values "
                               " (:posnum, :cardnum, :refno, :authCode, :amount, :transdate, :newissue) ";
    for (const char* pos : {"P1", "P2", "P1"})
        EXPECT_EQ(exec(session, insert, {},
                       Params{{"posnum", std::string(pos)},
                              {"cardnum", std::string("6001")},
                              {"refno", std::string("R")},
                              {"authcode", std::string("")},
                              {"amount", 12.5},
                              {"transdate", std::string("2024-03-05")},
                              {"newissue", std::int64_t{1}}}),
                  1);
    EXPECT_EQ(
        rows_of(session, " select * from " + table + " where posnum = :posnum ", {},
                Params{{"posnum", std::string("P1")}}),
        (std::vector<std::string>{"P1|6001|R|NULL|12.5|2024-03-05|1", "P1|6001|R|NULL|12.5|2024-03-05|1"}));
    EXPECT_EQ(exec(session, " delete from " + table + " where posnum = :posnum ", {},
                   Params{{"posnum", std::string("P1")}}),
              2);

    auto t = xb::DbfTable::open(dir.file("OrvantaGcTransPurchase.dbf"));
    ASSERT_EQ(t->field_count(), 7);
    EXPECT_EQ(t->field(0).name, "POSNUM");
    EXPECT_EQ(t->field(0).type, 'C');
    EXPECT_EQ(t->field(0).length, 30);
    EXPECT_EQ(t->field(4).type, 'N');
    EXPECT_EQ(t->field(4).length, 12);
    EXPECT_EQ(t->field(4).decimals, 2);
    EXPECT_EQ(t->field(5).type, 'D');
    EXPECT_EQ(t->field(6).type, 'L');
    auto index = xb::open_production_index(*t).index;
    ASSERT_TRUE(index);
    ASSERT_EQ(index->tags().size(), 1u);
    EXPECT_EQ(index->tags()[0].name, "POSNUM");
    EXPECT_TRUE(index->check().empty());
}

TEST_F(SqlDdlTest, IndexCreatedAfterUseIsUsedByTheNextStatement) {
    sqltest::make_table(dir.file("T.DBF"), {{"A", 'C', 4, 0}, {"B", 'N', 4, 0}}, {{"x", "1"}, {"y", "2"}});
    auto plan = [&] {
        return rows_of(session, "explain query plan select * from T where a = 'y'", dir.path()).at(0);
    };
    EXPECT_NE(plan().find("INDEX 0:"), std::string::npos);
    exec(session, "create index a on T (a)", dir.path());
    exec(session, "create index ab on T (a, b)", dir.path());
    EXPECT_EQ(plan().find("INDEX 0:"), std::string::npos);
    EXPECT_EQ(rows_of(session, "select b from T where a = 'y'", dir.path()), (std::vector<std::string>{"2"}));
    auto t = xb::DbfTable::open(dir.file("T.DBF"));
    auto index = xb::open_production_index(*t).index;
    ASSERT_TRUE(index);
    EXPECT_EQ(index->tags()[1].key_expression, "A+STR(B,4,0)");
    t.reset();
    index.reset();
    EXPECT_THROW(exec(session, "create index a on T (a)", dir.path()), SqlError);
    EXPECT_THROW(exec(session, "create index c on T (nosuch)", dir.path()), SqlError);
    exec(session, "drop index T.a", dir.path());
    EXPECT_NE(plan().find("INDEX 0:"), std::string::npos);
}

TEST_F(SqlDdlTest, DropTableRemovesTableAndIndexAndCreateRefusesAnExistingTable) {
    exec(session, "create table W (a varchar(3))", dir.path());
    exec(session, "create index a on W (a)", dir.path());
    exec(session, "insert into W values ('x')", dir.path());
    EXPECT_THROW(exec(session, "create table W (a varchar(3))", dir.path()), SqlError);
    exec(session, "drop table W", dir.path());
    EXPECT_FALSE(std::filesystem::exists(dir.file("W.DBF")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("W.CDX")));
    EXPECT_THROW(exec(session, "select * from W", dir.path()), SqlError);
    EXPECT_THROW(exec(session, "drop table W", dir.path()), SqlError);
    // Created again with other columns, the same session sees the new ones.
    exec(session, "create table W (a varchar(3), b integer)", dir.path());
    exec(session, "insert into W values ('y', 4)", dir.path());
    EXPECT_EQ(rows_of(session, "select * from W", dir.path()), (std::vector<std::string>{"y|4"}));
}

TEST_F(SqlDdlTest, BadColumnNamesTheTable) {
    try {
        exec(session, "create table W (averyveryverylongname varchar(3))", dir.path());
        FAIL();
    } catch (const SqlError& e) {
        EXPECT_NE(std::string(e.what()).find("W.DBF"), std::string::npos) << e.what();
    }
}

} // namespace
