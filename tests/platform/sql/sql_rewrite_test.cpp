// Statement rewriting: each dialect point of the old engine's local SQL, in and out of
// string literals, as a table of statements and the SQLite text they become.
#include "platform/sql/sql_rewrite.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/text/strings.h"

namespace {

using platform::sql::rewrite_statement;
using platform::sql::RewriteResult;

// Tables become vt1, vt2, ... in order of first appearance (without regard to case).
RewriteResult rewrite(const std::string& sql) {
    std::vector<std::string> seen;
    return rewrite_statement(sql, [&](std::string_view text) {
        for (std::size_t i = 0; i < seen.size(); ++i)
            if (platform::same_text(seen[i], text)) return "vt" + std::to_string(i + 1);
        seen.emplace_back(text);
        return "vt" + std::to_string(seen.size());
    });
}

struct Case {
    const char* name;
    const char* sql;
    const char* expected;
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

const Case kCases[] = {
    {"double_quoted_path", R"( select * from "C:\DATA\PLU.dbf" where code = :pcode )",
     R"( select * , "PLU".rowid AS "__recno" from vt1 AS "PLU" where code = :pcode )"},
    {"single_quoted_path_with_alias", R"( select name from 'C:\DATA\USER' a  where a.'user' = :user )",
     R"( select name , a.rowid AS "__recno" from vt1 a  where a."user" = :user )"},
    {"bare_name_with_extension", "SELECT * FROM PLU.DBF P WHERE P.CODE = 'PLU.DBF'",
     R"(SELECT * , P.rowid AS "__recno" FROM vt1 P WHERE P.CODE = 'PLU.DBF')"},
    {"bare_name_without_extension", "select count(*) as cnt from plu",
     R"(select count(*) as cnt from vt1 AS "plu")"},
    {"path_inside_literal_untouched", R"(select * from "X.DBF" where descr = 'from "Y.DBF" a.''date''')",
     R"(select * , "X".rowid AS "__recno" from vt1 AS "X" where descr = 'from "Y.DBF" a.''date''')"},
    {"quoted_columns_after_alias",
     R"( select contractnm, a.'date', a.'time' from 'D:\S\BNTORDMT.DBF' a  order by a.'date', a.'time' )",
     R"( select contractnm, a."date", a."time" , a.rowid AS "__recno" from vt1 a  order by a."date", a."time" )"},
    {"set_target_qualified_by_path",
     " update \"C:\\D\\TERMHIST.dbf\" set updated = null, \"C:\\D\\TERMHIST.dbf\".\"delete\" = null  "
     ",changes = "
     ":changes where code = :code",
     " update vt1 AS \"TERMHIST\" set updated = null, \"delete\" = null  ,changes = :changes where code = "
     ":code"},
    {"path_qualifier_outside_set",
     R"(select "C:\D\T.DBF"."delete" from "C:\D\T.DBF" where "c:\d\t.dbf".code = 1)",
     R"(select "T"."delete" , "T".rowid AS "__recno" from vt1 AS "T" where "T".code = 1)"},
    {"insert_by_position", R"( insert into "C:\D\MARKDOWN.dbf" values  (:jdate, :style_, :price, :user ))",
     R"( insert into vt1 AS "MARKDOWN" values  (:jdate, :style_, :price, :user ))"},
    {"delete", R"( delete from 'C:\D\X.DBF' where posnum = :posnum )",
     R"( delete from vt1 AS "X" where posnum = :posnum )"},
    {"group_by_gets_order", "select dept from 'T.DBF' where sub_dept <> 0 group by dept ",
     R"(select dept from vt1 AS "T" where sub_dept <> 0 group by dept ORDER BY dept )"},
    {"group_by_with_order_kept", "select dept, count(*) from T group by dept order by 2 desc",
     R"(select dept, count(*) from vt1 AS "T" group by dept order by 2 desc)"},
    {"group_by_having", "select a, b from T group by a, b having count(*) > 1",
     R"(select a, b from vt1 AS "T" group by a, b having count(*) > 1 ORDER BY a, b )"},
    {"left_outer_join",
     R"(SELECT * FROM "C:\W\tmpSinv.DBF" M LEFT OUTER JOIN "SHIFT.DBF" SHIFT ON (M.JDATE = SHIFT.JDATE) WHERE M."TYPE" = 0)",
     R"(SELECT * FROM vt1 M LEFT OUTER JOIN vt2 SHIFT ON (M.JDATE = SHIFT.JDATE) WHERE M."TYPE" = 0)"},
    {"comma_join", "select * from A.DBF a, B.DBF b where a.k = b.k",
     "select * from vt1 a, vt2 b where a.k = b.k"},
    {"left_join_list",
     "SELECT * FROM PLU.DBF P Left Join TMPPLU.DBF Q on P.CODE = Q.CODE ORDER BY P.\"CODE\"",
     "SELECT * FROM vt1 P Left Join vt2 Q on P.CODE = Q.CODE ORDER BY P.\"CODE\""},
    {"distinct_has_no_record_numbers", "select distinct dept from T",
     R"(select distinct dept from vt1 AS "T")"},
    {"function_from_is_no_table", "select trim(both ' ' from descr) from T",
     R"(select trim(both ' ' from descr) from vt1 AS "T")"},
    {"subquery", "select * from A where k in (select k from B)",
     R"(select * from vt1 AS "A" where k in (select k from vt2 AS "B"))"},
    {"same_base_name_twice", R"(select * from "C:\X\T.DBF", "C:\Y\T.DBF")",
     R"(select * from vt1 AS "T", vt2 AS "T_2")"},
    {"comment_kept_out", "select * from T -- from U\n",
     "select * , \"T\".rowid AS \"__recno\" from vt1 AS \"T\" -- from U\n"},
};

class SqlRewriteTest : public ::testing::TestWithParam<Case> {};

TEST_P(SqlRewriteTest, Rewrites) {
    EXPECT_EQ(rewrite(GetParam().sql).sql, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Statements, SqlRewriteTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SqlRewrite, ParametersAreDistinctWithoutRegardToCaseAndNeverInLiterals) {
    auto r =
        rewrite(" select * from T where PosNum = :PosNum and x = ':fake' and posnum = :posnum and c = :Code");
    EXPECT_EQ(r.parameters, (std::vector<std::string>{"PosNum", "Code"}));
}

TEST(SqlRewrite, TablesAreListedOnceAsWritten) {
    auto r = rewrite(R"(select * from "C:\D\A.DBF" a left outer join "c:\d\a.dbf" b on a.x = b.x, B)");
    EXPECT_EQ(r.tables, (std::vector<std::string>{R"(C:\D\A.DBF)", "B"}));
    EXPECT_FALSE(r.record_numbers);
    EXPECT_TRUE(rewrite("select * from A").record_numbers);
}

TEST(SqlRewrite, ASelectOfEveryColumnOfOneTableGetsItsRecordNumberForm) {
    const struct {
        const char* sql;
        const char* records; // "" when the statement has no such form
    } cases[] = {
        {"select * from A where x = :x order by y",
         R"(select "A".rowid AS "__recno" from vt1 AS "A" where x = :x order by y)"},
        {"SELECT M.* FROM \"tmp.DBF\" M WHERE M.\"JDATE\" >= :LO ORDER BY M.STORE_ LIMIT 3",
         R"(SELECT M.rowid AS "__recno" FROM vt1 M WHERE M."JDATE" >= :LO ORDER BY M.STORE_ LIMIT 3)"},
        {"select code, name from A", ""},
        {"select *, code from A", ""},
        {"select distinct * from A", ""},
        {"select * from A group by code", ""},
        {"select * from A a join B b on a.x = b.x", ""},
        {"select * from A where x in (select x from A)", ""},
        {"select * from A union select * from A", ""},
        {"update A set x = 1", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(rewrite(c.sql).records_sql, c.records);
    }
}

TEST(SqlRewrite, TokensKeepLiteralsWhole) {
    auto t = platform::sql::tokenize("a.'it''s' \"q\"\"x\" :p1 <> 1.5e3 /* c */");
    ASSERT_GE(t.size(), 10u);
    EXPECT_EQ(t[2].kind, platform::sql::TokenKind::String);
    EXPECT_EQ(t[2].value, "it's");
    EXPECT_EQ(t[4].value, "q\"x");
    EXPECT_EQ(t[6].kind, platform::sql::TokenKind::Parameter);
    EXPECT_EQ(t[6].value, "p1");
    EXPECT_EQ(t[8].text, "<>");
    EXPECT_EQ(t[10].text, "1.5e3");
}

} // namespace
