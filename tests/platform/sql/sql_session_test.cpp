// The local-SQL session: the back office's fixed statements run verbatim against fixture
// tables, errors before anything is written, the old engine's result rules (group order,
// repeated column names), cp1252 text rules, and a join checked against plain SQLite.
#include "platform/sql/sql_session.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

#include "platform/sql/sql_errors.h"
#include "platform/sql/sql_functions.h"
#include "platform/text/cp1252.h"
#include "sql_fixtures.h"
#include "temp_dir.h"

namespace {

using platform::sql::SqlError;
using platform::sql::SqlSession;
using platform::sql::SqlValue;
using sqltest::exec;
using sqltest::rows_of;
namespace xb = platform::xbase;
using Params = std::vector<std::pair<std::string, SqlValue>>;

std::string lines(std::initializer_list<std::string> parts) {
    std::string out;
    for (const auto& p : parts)
        out += p + "\r\n";
    return out;
}

std::uint32_t live_records(const std::string& path) {
    auto t = xb::DbfTable::open(path);
    std::uint32_t n = 0;
    for (std::uint32_t r = 1; r <= t->record_count(); ++r) {
        t->go_to(r);
        n += t->is_deleted() ? 0 : 1;
    }
    return n;
}

// The back office's tables, named as its statements name them: the data directory, a
// backslash and the file name, in double quotes.
class BackOfficeStatements : public testsupport::DataDirTest {
protected:
    void SetUp() override {
        sqltest::make_table(
            dir.file("PLU.dbf"),
            {{"CODE", 'C', 16, 0}, {"STYLE_", 'C', 12, 0}, {"PRICE", 'N', 10, 2}, {"MD_DATE", 'D', 8, 0}},
            {{"P1", "S1", "10", ""}, {"P2", "S1", "10", ""}, {"P3", "S2", "5", "20240101"}},
            {{"CODE", "CODE", "", false, false}, {"STYLE_", "STYLE_", "", false, false}});
        sqltest::make_table(dir.file("STYLE.dbf"),
                            {{"CODE", 'C', 12, 0}, {"PRICE", 'N', 10, 2}, {"ORIGPRICE", 'N', 10, 2}},
                            {{"S1", "10", "0"}, {"S1", "10", ""}, {"S1", "10", "12"}, {"S2", "5", ""}});
        sqltest::make_table(
            dir.file("MARKDOWN.dbf"),
            {{"JDATE", 'D', 8, 0}, {"STYLE_", 'C', 12, 0}, {"PRICE", 'N', 10, 2}, {"USER", 'N', 6, 0}}, {});
        sqltest::make_table(dir.file("TERMHIST.dbf"),
                            {{"JDATE", 'D', 8, 0},
                             {"REC_ID", 'C', 10, 0},
                             {"CODE", 'C', 20, 0},
                             {"UPDATED", 'L', 1, 0},
                             {"NEW", 'L', 1, 0},
                             {"DELETE", 'L', 1, 0},
                             {"CHANGES", 'C', 60, 0},
                             {"FILLER", 'C', 10, 0}},
                            {}, {{"CODE", "CODE", "", false, false}});
    }
    std::string quoted(const std::string& file) const { return "\"" + dir.path() + "\\" + file + "\""; }
    SqlSession session;
};

TEST_F(BackOfficeStatements, ItemAndStyleUpdatesChangeTheRowsTheyName) {
    EXPECT_EQ(exec(session,
                   lines({" update " + quoted("PLU.dbf"), " set price = :price", " where style_ = :style_"}),
                   {}, Params{{"price", 7.5}, {"style_", std::string("S1")}}),
              2);
    EXPECT_EQ(rows_of(session, lines({" select * from " + quoted("PLU.dbf"), " where code = :pcode "}), {},
                      Params{{"pcode", std::string("P2")}}),
              (std::vector<std::string>{"P2|S1|7.5|NULL"}));
    // SelectByCode with an empty code: every row.
    EXPECT_EQ(rows_of(session, lines({" select * from " + quoted("PLU.dbf")})).size(), 3u);
    EXPECT_EQ(exec(session,
                   lines({" update " + quoted("PLU.dbf"), " set md_date = :date", " where style_ = :style_"}),
                   {}, Params{{"date", std::string("2024-03-05")}, {"style_", std::string("S2")}}),
              1);
    EXPECT_EQ(rows_of(session, " Select * from " + quoted("PLU.dbf") + " where style_ = :style", {},
                      Params{{"style", std::string("S2")}}),
              (std::vector<std::string>{"P3|S2|5|2024-03-05"}));

    // SetOrigPriceIfUnset with the flag: only rows whose original price is 0 or null.
    EXPECT_EQ(exec(session,
                   lines({" update " + quoted("STYLE.dbf"), " set origprice = :origprice",
                          " where code = :code", " and (origprice = 0.0 or origprice is null)"}),
                   {}, Params{{"origprice", 9.0}, {"code", std::string("S1")}}),
              2);
    EXPECT_EQ(rows_of(session, "select origprice from " + quoted("STYLE.dbf") + " order by rowid"),
              (std::vector<std::string>{"9", "9", "12", "NULL"}));
}

TEST_F(BackOfficeStatements, MarkdownInsertGivesValuesByPosition) {
    EXPECT_EQ(exec(session,
                   lines({" insert into " + quoted("MARKDOWN.dbf"), " values ",
                          " (:jdate, :style_, :price, :user )"}),
                   {},
                   Params{{"jdate", std::string("2024-03-05")},
                          {"style_", std::string("S1")},
                          {"price", 4.25},
                          {"user", 12.0}}),
              1);
    auto t = xb::DbfTable::open(dir.file("MARKDOWN.dbf"));
    ASSERT_EQ(t->record_count(), 1u);
    t->go_to(1);
    EXPECT_EQ(t->get_date(0), platform::encode_date(2024, 3, 5));
    EXPECT_EQ(t->get_text(1), "S1");
    EXPECT_EQ(t->get_integer(3), 12);
}

TEST_F(BackOfficeStatements, ChangeHistoryUpdateNamesTheReservedColumnThroughThePath) {
    const std::string insert =
        lines({" insert into " + quoted("TERMHIST.dbf"), " values ",
               " (null,    :rec_id, :code,  null,     null, null,    :changes, :filler  )"});
    for (const char* code : {"A", "B"})
        exec(session, insert, {},
             Params{{"code", std::string(code)},
                    {"rec_id", std::string("183,1")},
                    {"changes", std::string("*")},
                    {"filler", std::string("")}});
    exec(session, "update " + quoted("TERMHIST.dbf") + " set updated = true, new = true, \"delete\" = true");

    const std::string update = lines({" update " + quoted("TERMHIST.dbf"), " set updated = null, ",
                                      quoted("TERMHIST.dbf") + ".\"delete\" = null ", " ,changes = :changes",
                                      " where code = :code", " and rec_id = :rec_id"});
    EXPECT_EQ(exec(session, update, {},
                   Params{{"code", std::string("A")},
                          {"rec_id", std::string("183,1")},
                          {"changes", std::string("*")}}),
              1);
    EXPECT_EQ(
        rows_of(session, "select code, updated, new, \"delete\", changes from " + quoted("TERMHIST.dbf")),
        (std::vector<std::string>{"A|NULL|1|NULL|*", "B|1|1|1|*"}));
    EXPECT_EQ(live_records(dir.file("TERMHIST.dbf")), 2u);
}

TEST_F(BackOfficeStatements, ProbeWithFalseConditionGivesColumnsWithoutRows) {
    auto st = session.prepare(lines({" select * from " + quoted("PLU.dbf"), " where true = false"}));
    std::vector<std::string> names;
    for (const auto& c : st->columns())
        names.push_back(c.name);
    EXPECT_EQ(names, (std::vector<std::string>{"CODE", "STYLE_", "PRICE", "MD_DATE"}));
    std::vector<SqlValue> row;
    std::int64_t recno = 0;
    EXPECT_FALSE(st->next_row(row, recno));
}

TEST_F(BackOfficeStatements, BadStatementsFailBeforeAnythingIsWritten) {
    struct Case {
        const char* name;
        std::string sql;
        Params params;
        const char* named; // what the message must name
    };
    const Case cases[] = {
        {"syntax", " update " + quoted("PLU.dbf") + " sett price = 1", {}, "sett"},
        {"missing table", " update " + quoted("NOPE.dbf") + " set price = 1", {}, "NOPE.dbf"},
        {"missing column", " update " + quoted("PLU.dbf") + " set prize = 1", {}, "prize"},
        {"missing column in where", " delete from " + quoted("PLU.dbf") + " where colour = 1", {}, "colour"},
        {"unset parameter", " update " + quoted("PLU.dbf") + " set price = :price where code = :code",
         Params{{"price", 1.0}}, "code"},
    };
    for (const auto& c : cases) {
        try {
            exec(session, c.sql, {}, c.params);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const SqlError& e) {
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << c.name << ": " << e.what();
        }
    }
    EXPECT_EQ(rows_of(session, "select price from " + quoted("PLU.dbf")),
              (std::vector<std::string>{"10", "10", "5"}));
}

class SessionRules : public testsupport::DataDirTest {
protected:
    SqlSession session;
};

TEST_F(SessionRules, TablesResolveAgainstTheDatabaseDirectoryWithoutRegardToCase) {
    sqltest::make_table(dir.file("User.dbf"), {{"USER", 'N', 4, 0}, {"NAME", 'C', 20, 0}}, {{"7", "Ann"}});
    struct Case {
        std::string sql;
    };
    const Case cases[] = {{"select name from USER a where a.'user' = 7"},
                          {"select name from user.dbf"},
                          {"select name from \"USER.DBF\""},
                          {"select name from '" + dir.path() + "\\USER' a where a.\"user\" = 7"}};
    for (const auto& c : cases)
        EXPECT_EQ(rows_of(session, c.sql, dir.path()), (std::vector<std::string>{"Ann"})) << c.sql;
}

TEST_F(SessionRules, GroupByWithoutOrderComesSortedByGroupKeys) {
    std::vector<std::vector<std::string>> rows;
    for (const char* d : {"9", "3", "7", "3", "1", "9", "5"})
        rows.push_back({d, "1"});
    sqltest::make_table(dir.file("SUB.DBF"), {{"DEPT", 'N', 4, 0}, {"SUB_DEPT", 'N', 4, 0}}, rows);
    EXPECT_EQ(rows_of(session,
                      "select dept from SUB where sub_dept <> 0 and not sub_dept is null  group by dept ",
                      dir.path()),
              (std::vector<std::string>{"1", "3", "5", "7", "9"}));
}

TEST_F(SessionRules, RepeatedColumnNamesOfAJoinGetSuffixes) {
    sqltest::make_table(dir.file("A.DBF"), {{"CODE", 'C', 4, 0}, {"QTY", 'N', 4, 0}}, {{"X", "1"}});
    sqltest::make_table(dir.file("B.DBF"), {{"CODE", 'C', 4, 0}, {"QTY", 'N', 4, 0}}, {{"X", "2"}});
    sqltest::make_table(dir.file("C.DBF"), {{"CODE", 'C', 4, 0}}, {{"X"}});
    auto st =
        session.prepare("select * from A a, B b, C c where a.code = b.code and c.code = a.code", dir.path());
    std::vector<std::string> names;
    for (const auto& c : st->columns())
        names.push_back(c.name);
    EXPECT_EQ(names, (std::vector<std::string>{"CODE", "QTY", "CODE_1", "QTY_1", "CODE_2"}));
}

TEST_F(SessionRules, TextCaseAndOrderFollowCp1252) {
    sqltest::make_table(dir.file("T.DBF"), {{"DESCR", 'C', 10, 0}},
                        {{"\xC3\xA9"
                          "cole"},
                         {"zeta"},
                         {"\xE2\x82\xAC"
                          "uro"},
                         {"Alpha"},
                         {"\xC5\x93uvre"}});
    EXPECT_EQ(rows_of(session,
                      "select upper(descr) from T where lower(descr) = '\xC3\xA9"
                      "cole'",
                      dir.path()),
              (std::vector<std::string>{"\xC3\x89"
                                        "COLE"}));
    EXPECT_EQ(rows_of(session, "select upper(descr) from T where descr like '\xC5\x93%'", dir.path()),
              (std::vector<std::string>{"\xC5\x92UVRE"}));
    // cp1252 byte order: Alpha, zeta, euro sign (0x80), oe (0x9C), e acute (0xE9).
    EXPECT_EQ(rows_of(session, "select descr from T order by descr", dir.path()),
              (std::vector<std::string>{"Alpha", "zeta",
                                        "\xE2\x82\xAC"
                                        "uro",
                                        "\xC5\x93uvre",
                                        "\xC3\xA9"
                                        "cole"}));
}

TEST_F(SessionRules, ATableReplacedWithOtherFieldsIsDeclaredAgain) {
    sqltest::make_table(dir.file("W.DBF"), {{"A", 'C', 4, 0}}, {{"x"}});
    EXPECT_EQ(rows_of(session, "select * from W", dir.path()), (std::vector<std::string>{"x"}));
    std::filesystem::remove(dir.file("W.DBF"));
    sqltest::make_table(dir.file("W.DBF"), {{"A", 'C', 4, 0}, {"B", 'N', 3, 0}}, {{"y", "5"}});
    EXPECT_EQ(rows_of(session, "select * from W", dir.path()), (std::vector<std::string>{"y|5"}));
}

// The same join with a parameter and a descending date order, over .DBF files and over
// plain SQLite tables holding the same data.
TEST_F(SessionRules, JoinAnswersWhatPlainSqliteAnswers) {
    std::vector<std::vector<std::string>> hist, users;
    for (int i = 0; i < 60; ++i) {
        char date[9];
        std::snprintf(date, sizeof date, "2024%02d%02d", 1 + i % 12, 1 + (i * 7) % 28);
        hist.push_back({i % 3 == 0 ? "K1" : "K2", date, std::to_string(i % 5), std::to_string(i * 1.25)});
    }
    for (int u = 0; u < 5; ++u)
        users.push_back({std::to_string(u), "User " + std::to_string(u)});
    sqltest::make_table(
        dir.file("TRANHIST.DBF"),
        {{"CODE", 'C', 8, 0}, {"TRANSDATE", 'D', 8, 0}, {"CLERK", 'N', 3, 0}, {"AMOUNT", 'N', 10, 2}}, hist,
        {{"CODE", "CODE", "", false, false}});
    sqltest::make_table(dir.file("USER.DBF"), {{"USER", 'N', 4, 0}, {"NAME", 'C', 20, 0}}, users);

    const std::string statement = " select a.code, a.transdate, a.amount, u.name from %H a, %U u "
                                  " where a.code = :aCode and u.'user' = a.clerk "
                                  " order by a.transdate desc, a.amount desc ";
    auto with = [&](const std::string& h, const std::string& u) {
        std::string s = statement;
        s.replace(s.find("%H"), 2, h);
        s.replace(s.find("%U"), 2, u);
        return s;
    };
    const auto dbf_rows = rows_of(session, with("\"TRANHIST.DBF\"", "\"USER.DBF\""), dir.path(),
                                  Params{{"acode", std::string("K1")}});

    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    std::string load = "create table h(code text, transdate text, clerk integer, amount real);"
                       "create table u(user integer, name text);";
    for (const auto& r : hist)
        load += "insert into h values('" + r[0] + "','" + r[1].substr(0, 4) + "-" + r[1].substr(4, 2) + "-" +
                r[1].substr(6, 2) + "'," + r[2] + "," + r[3] + ");";
    for (const auto& r : users)
        load += "insert into u values(" + r[0] + ",'" + r[1] + "');";
    ASSERT_EQ(sqlite3_exec(db, load.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    std::string plain = with("h", "u");
    plain.replace(plain.find("u.'user'"), 8, "u.\"user\"");
    plain.replace(plain.find(":aCode"), 6, "'K1'");
    std::vector<std::string> sqlite_rows;
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, plain.c_str(), -1, &st, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    while (sqlite3_step(st) == SQLITE_ROW) {
        char amount[32];
        std::snprintf(amount, sizeof amount, "%g", sqlite3_column_double(st, 2));
        sqlite_rows.push_back(std::string(reinterpret_cast<const char*>(sqlite3_column_text(st, 0))) + "|" +
                              reinterpret_cast<const char*>(sqlite3_column_text(st, 1)) + "|" + amount + "|" +
                              reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    EXPECT_EQ(dbf_rows.size(), 20u);
    EXPECT_EQ(dbf_rows, sqlite_rows);
}

// Statement shapes of the report queries: a work table by full path with alias M left-joined
// to a relative table, quoted columns after the alias, typed parameters, an always-false
// tender condition, and a two-table special-order count with TRIM and BETWEEN on a quoted
// date column.
TEST_F(SessionRules, ReportQueryShapesRun) {
    sqltest::make_table(dir.file("tmpSinv.DBF"),
                        {{"STORE_", 'N', 4, 0},
                         {"CLERK_", 'N', 4, 0},
                         {"JDATE", 'D', 8, 0},
                         {"POSNUM", 'C', 8, 0},
                         {"TYPE", 'N', 3, 0},
                         {"PAYAMOUN00", 'N', 10, 2},
                         {"PAYAMOUN03", 'N', 10, 2}},
                        {{"5", "2", "20240305", "T3", "0", "10", ""},
                         {"5", "1", "20240310", "T2", "1", "", "4"},
                         {"6", "1", "20240311", "T1", "11", "2", ""},
                         {"4", "1", "20240311", "T0", "0", "1", ""},
                         {"5", "1", "20240402", "T4", "0", "3", ""},
                         {"5", "1", "20240306", "T5", "26", "3", ""}});
    sqltest::make_table(dir.file("SHIFT.DBF"),
                        {{"JDATE", 'D', 8, 0}, {"CLERK_", 'N', 4, 0}, {"SHIFT_", 'N', 2, 0}},
                        {{"20240310", "1", "2"}});
    const std::string sql =
        "SELECT *\r\nFROM \"" + dir.path() + "\\tmpSinv.DBF\" M \r\n" +
        "LEFT OUTER JOIN \"SHIFT.DBF\" SHIFT ON \r\n(M.JDATE = SHIFT.JDATE and M.CLERK_ = SHIFT.CLERK_) "
        "\r\n" +
        "WHERE M.\"STORE_\" >= :LOSTORE_ and M.\"JDATE\" >= :LOJDATE and M.\"JDATE\" <= :HIJDATE" +
        " and ( M.\"TYPE\" = 0 or M.\"TYPE\" = 11 or M.\"TYPE\" = 18 or M.\"TYPE\" = 1 or M.\"TYPE\" in " +
        "(7, 32, 33, 34, 35) ) and (  M.payamoun00 <> 0.0  or  M.payamoun03 <> 0.0  )\r\n" +
        "ORDER BY M.\"STORE_\",M.\"CLERK_\",M.\"POSNUM\"\r\n";
    const Params params{{"LOSTORE_", std::int64_t{5}},
                        {"LOJDATE", std::string("2024-03-01")},
                        {"HIJDATE", std::string("2024-03-31")}};
    EXPECT_EQ(rows_of(session, sql, dir.path(), params),
              (std::vector<std::string>{"5|1|2024-03-10|T2|1|NULL|4|2024-03-10|1|2",
                                        "5|2|2024-03-05|T3|0|10|NULL|NULL|NULL|NULL",
                                        "6|1|2024-03-11|T1|11|2|NULL|NULL|NULL|NULL"}));
    auto st = session.prepare(sql, dir.path());
    std::vector<std::string> names;
    for (const auto& c : st->columns())
        names.push_back(c.name);
    EXPECT_EQ(names, (std::vector<std::string>{"STORE_", "CLERK_", "JDATE", "POSNUM", "TYPE", "PAYAMOUN00",
                                               "PAYAMOUN03", "JDATE_1", "CLERK__1", "SHIFT_"}));
    st.reset();
    session.release_tables();
    std::string none = sql;
    none.replace(none.find("(  M.payamoun00"),
                 std::string("(  M.payamoun00 <> 0.0  or  M.payamoun03 <> 0.0  )").size(),
                 "(  true = false  )");
    EXPECT_TRUE(rows_of(session, none, dir.path(), params).empty());

    sqltest::make_table(dir.file("SORDERS.DBF"),
                        {{"POSNUM", 'C', 8, 0}, {"DATE", 'D', 8, 0}, {"POSTED_", 'L', 1, 0}},
                        {{"  A1", "20240105", "F"}, {"B2", "20240210", ""}, {"C3", "20240301", "T"}});
    sqltest::make_table(dir.file("SDETAILS.DBF"),
                        {{"POSNUM", 'C', 8, 0}, {"CODE", 'C', 16, 0}, {"TYPE", 'N', 2, 0}},
                        {{"A1", " X", "1"}, {"B2", "X", ""}, {"C3", "X", "2"}, {"B2", "Y", "5"}});
    EXPECT_EQ(
        rows_of(
            session,
            " select count(code) as CountCode from sorders h , sdetails d \r\n"
            " where trim(h.posnum) = trim(d.posnum) \r\n and (h.posted_ = false or h.posted_ is null) \r\n"
            " and (d.type between 0 and 3 or d.type is null) \r\n and trim(d.code) = :pcode \r\n"
            " and (h.\"date\" between :aLoDate and :aHiDate) ",
            dir.path(),
            Params{{"pcode", std::string("X")},
                   {"aLoDate", std::string("1999-01-01")},
                   {"aHiDate", std::string("2030-01-01")}}),
        (std::vector<std::string>{"2"}));
}

// The register's statements over its reference and work tables, as their lines are built.
TEST_F(SessionRules, RegisterStatementsRun) {
    std::vector<xb::FieldSpec> special = {{"POSNUM", 'C', 8, 0},
                                          {"DATE", 'D', 8, 0},
                                          {"TIME", 'C', 6, 0},
                                          {"TOTAL", 'N', 10, 2},
                                          {"CUSTCODE", 'C', 8, 0}};
    for (int i = 0; i < 12; ++i)
        special.push_back({"ROAAMT" + std::string(i < 10 ? "0" : "") + std::to_string(i), 'N', 10, 2});
    sqltest::make_table(dir.file("SPECIAL.DBF"), special,
                        {{"S2", "20240302", "0900", "20", "C1", "1"},
                         {"S1", "20240301", "1000", "10", "C1"},
                         {"S3", "20240302", "0800", "30", "C1"},
                         {"S4", "20240101", "0800", "40", "C2"}});
    sqltest::make_table(dir.file("TempInvoice.dbf"), {{"DIRECTIVE", 'C', 30, 0}, {"DEPT", 'C', 3, 0}},
                        {{"", "1"}, {"X", "2"}, {"", "3"}});
    sqltest::make_table(dir.file("RENTALS.DBF"), {{"CODE", 'C', 16, 0}, {"RETDATE", 'D', 8, 0}},
                        {{"R1", "20240101"}, {"R2", ""}});
    sqltest::make_table(dir.file("TARE.DBF"), {{"TARE_NUM", 'N', 3, 0}, {"WEIGHT", 'N', 8, 3}},
                        {{"4", "0.125"}});
    const auto p = [&](const std::string& file) { return "'" + dir.path() + "\\" + file + "'"; };

    EXPECT_EQ(
        rows_of(
            session,
            lines(
                {" select POSNUM , a.'date', a.'time', total,  total as payments, total as balance, ",
                 " roaamt00, roaamt01, roaamt02, roaamt03, roaamt04, roaamt05, roaamt06, roaamt07, roaamt08, "
                 "roaamt09, roaamt10, roaamt11 ",
                 " from " + p("SPECIAL.DBF") + " a ", " where custcode = :aCustCode ",
                 " order by a.'date', a.'time' "}),
            {}, Params{{"aCustCode", std::string("C1")}})
            .size(),
        3u);
    EXPECT_EQ(rows_of(session,
                      lines({" select POSNUM , a.'date', a.'time' from " + p("SPECIAL.DBF") + " a ",
                             " where custcode = :aCustCode ", " order by a.'date', a.'time' "}),
                      {}, Params{{"aCustCode", std::string("C1")}}),
              (std::vector<std::string>{"S1|2024-03-01|1000", "S3|2024-03-02|0800", "S2|2024-03-02|0900"}));
    EXPECT_EQ(exec(session, lines({" delete from " + p("TempInvoice.dbf"),
                                   " where directive = '' or directive is null "})),
              2);
    EXPECT_EQ(rows_of(session,
                      lines({" select count(*) as aCount from " + p("RENTALS.DBF"),
                             " where code = :code and retdate is NULL "}),
                      {}, Params{{"code", std::string("R1")}}),
              (std::vector<std::string>{"0"}));
    EXPECT_EQ(rows_of(session, lines({" select * from " + p("TARE.DBF"), " where tare_num = :tare_num "}), {},
                      Params{{"tare_num", std::int64_t{4}}}),
              (std::vector<std::string>{"4|0.125"}));
}

} // namespace

namespace {

// The collation orders texts as their cp1252 bytes, however much of them is ASCII: every pair
// of a set of texts (prefixes of one another, differing in ASCII or after it, accented, a euro
// sign, a malformed byte) compares as their converted bytes do.
TEST(Cp1252Collation, OrdersEveryPairAsTheirCp1252Bytes) {
    const std::vector<std::string> texts = {"",
                                            "A",
                                            "AB",
                                            "ABC",
                                            "ABD",
                                            "Ab",
                                            "a",
                                            "\xc3\xa9",          // é
                                            "A\xc3\xa9",         // Aé
                                            "AB\xc3\xa9",        // ABé
                                            "AC\xc3\xa9",        // ACé
                                            "A\xe2\x82\xac",     // A€
                                            "A\xe2\x82\xac" "B", // A€B
                                            "A\xc3\xa9Z",
                                            "A\xc3",             // a malformed end
                                            "A\xc3Z",
                                            "A\x7f",
                                            "~"};
    const auto reference = [](const std::string& a, const std::string& b) {
        const std::string x = platform::utf8_to_cp1252(a), y = platform::utf8_to_cp1252(b);
        const int r = x.compare(y);
        return r < 0 ? -1 : (r > 0 ? 1 : 0);
    };
    for (const auto& a : texts)
        for (const auto& b : texts) {
            const int r = platform::sql::compare_cp1252(a, b);
            EXPECT_EQ(r < 0 ? -1 : (r > 0 ? 1 : 0), reference(a, b)) << "'" << a << "' against '" << b << "'";
        }
}

} // namespace
