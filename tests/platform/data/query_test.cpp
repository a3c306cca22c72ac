// The query data set: statement lines and parameters, selects read into a read-only data
// set with typed fields, ExecSQL with rows affected and DDL, deletes through a one-table
// result, errors, and an update seen by a table object of another process.
#include "platform/data/query.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "child_process.h"
#include "platform/data/data_errors.h"
#include "platform/data/table.h"
#include "platform/xbase/cdx_index.h"
#include "platform/xbase/dbf_table.h"
#include "temp_dir.h"

namespace {

using platform::data::DataError;
using platform::data::FieldType;
using platform::data::Query;
namespace xb = platform::xbase;

// Rows of texts per field (C text, N number, D YYYYMMDD, L T/F; "" blank).
void make_table(const std::string& path, const std::vector<xb::FieldSpec>& fields,
                const std::vector<std::vector<std::string>>& rows,
                const std::vector<xb::TagSpec>& tags = {}) {
    auto t = xb::DbfTable::create(path, fields);
    for (const auto& row : rows) {
        t->blank_buffer();
        for (std::size_t i = 0; i < row.size(); ++i) {
            const auto& v = row[i];
            const int f = static_cast<int>(i);
            if (v.empty()) continue;
            if (fields[i].type == 'N')
                t->set_double(f, std::stod(v));
            else if (fields[i].type == 'D')
                t->set_date(f, platform::encode_date(std::stoi(v.substr(0, 4)), std::stoi(v.substr(4, 2)),
                                                     std::stoi(v.substr(6, 2))));
            else if (fields[i].type == 'L')
                t->set_logical(f, v == "T");
            else
                t->set_text(f, v);
        }
        t->append();
    }
    if (!tags.empty()) xb::create_production_index(*t, tags);
}

class QueryTest : public testsupport::DataDirTest {
protected:
    void SetUp() override {
        make_table(dir.file("TRANHIST.DBF"),
                   {{"CODE", 'C', 8, 0},
                    {"TRANSDATE", 'D', 8, 0},
                    {"TRANSTIME", 'C', 4, 0},
                    {"AMOUNT", 'N', 10, 2},
                    {"QTY", 'N', 4, 0},
                    {"PAID", 'L', 1, 0}},
                   {{"K1", "20240301", "0900", "1.5", "1", "T"},
                    {"K2", "20240301", "1000", "2", "2", "F"},
                    {"K1", "20240302", "0800", "3.25", "3", ""},
                    {"K1", "20240302", "1100", "", "", "T"}},
                   {{"CODE", "CODE", "", false, false}});
        q.SetDatabaseName(dir.path());
    }
    std::string quoted(const std::string& file) const { return "'" + dir.path() + "\\" + file + "'"; }
    std::vector<std::string> codes_and_times() {
        std::vector<std::string> out;
        for (q.First(); !q.Eof(); q.Next())
            out.push_back(q.FieldByName("code").AsString() + "@" + q.FieldByName("transtime").AsString());
        return out;
    }
    Query q;
};

TEST_F(QueryTest, SelectOpensAsATypedReadOnlyDataSet) {
    q.SQL().Clear();
    q.SQL().Add(" select * from " + quoted("TRANHIST.DBF") + " a");
    q.SQL().Add(" where code = :aCode ");
    q.SQL().Add(" order by a.transdate desc, a.transtime desc ");
    ASSERT_EQ(q.Params().Count(), 1);
    q.ParamByName("ACODE").SetAsString("K1"); // case differs from the statement
    q.Open();
    EXPECT_EQ(q.RecordCount(), 3);
    EXPECT_EQ(codes_and_times(), (std::vector<std::string>{"K1@1100", "K1@0800", "K1@0900"}));

    q.First();
    EXPECT_EQ(q.FieldByName("CODE").DataType(), FieldType::String);
    EXPECT_EQ(q.FieldByName("CODE").Size(), 8);
    EXPECT_EQ(q.FieldByName("AMOUNT").DataType(), FieldType::Float);
    EXPECT_EQ(q.FieldByName("AMOUNT").Precision(), 2);
    EXPECT_EQ(q.FieldByName("QTY").DataType(), FieldType::Integer);
    EXPECT_EQ(q.FieldByName("TRANSDATE").DataType(), FieldType::Date);
    EXPECT_EQ(q.FieldByName("PAID").DataType(), FieldType::Boolean);
    EXPECT_TRUE(q.FieldByName("AMOUNT").IsNull());
    q.Next();
    EXPECT_DOUBLE_EQ(q.FieldByName("AMOUNT").AsFloat(), 3.25);
    EXPECT_EQ(q.FieldByName("QTY").AsInteger(), 3);
    EXPECT_EQ(q.FieldByName("TRANSDATE").AsDateTime(), platform::encode_date(2024, 3, 2));
    EXPECT_THROW(q.Edit(), DataError);
    EXPECT_EQ(q.State(), platform::data::DataSetState::Browse);
    q.Close();
}

TEST_F(QueryTest, ProbeWithFalseConditionTellsWhetherAFieldExists) {
    q.SQL().Add(" select * from " + quoted("TRANHIST.DBF"));
    q.SQL().Add(" where true = false");
    q.Open();
    EXPECT_EQ(q.RecordCount(), 0);
    EXPECT_NE(q.FindField("transtime"), nullptr);
    EXPECT_EQ(q.FindField("newcolumn"), nullptr);
    q.Close();

    q.SQL().Clear();
    q.SQL().Add(" select * from " + quoted("NOPE.DBF") + " where true = false");
    try {
        q.Open();
        FAIL();
    } catch (const DataError& e) {
        EXPECT_NE(std::string(e.what()).find("NOPE.DBF"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(q.Active());
}

TEST_F(QueryTest, ParametersBindByTheirTypes) {
    struct Case {
        const char* name;
        const char* where;
        std::function<void(platform::data::Param&)> set;
        int rows;
    };
    const Case cases[] = {
        {"text", "code = :p", [](auto& p) { p.SetAsString("K2"); }, 1},
        {"integer", "qty = :p", [](auto& p) { p.SetAsInteger(3); }, 1},
        {"float", "amount = :p", [](auto& p) { p.SetAsFloat(1.5); }, 1},
        {"currency", "amount >= :p", [](auto& p) { p.SetAsCurrency(2); }, 2},
        {"boolean", "paid = :p", [](auto& p) { p.SetAsBoolean(true); }, 2},
        {"date", "transdate = :p", [](auto& p) { p.SetAsDate(platform::encode_date(2024, 3, 2) + 0.5); }, 2},
        {"date-time at midnight", "transdate = :p",
         [](auto& p) { p.SetAsDateTime(platform::encode_date(2024, 3, 1)); }, 2},
        {"date-time with a time", "transdate = :p",
         [](auto& p) { p.SetAsDateTime(platform::encode_date(2024, 3, 1) + 0.25); }, 0},
        {"null", "amount is :p", [](auto& p) { p.Clear(); }, 1},
    };
    for (const auto& c : cases) {
        q.SQL().Clear();
        q.SQL().Add("select * from TRANHIST where " + std::string(c.where));
        c.set(q.ParamByName("P"));
        q.Open();
        EXPECT_EQ(q.RecordCount(), c.rows) << c.name;
        q.Close();
    }
}

TEST_F(QueryTest, ExecSqlAnswersRowsAffectedAndAnUnsetParameterWritesNothing) {
    q.SQL().Add(" update " + quoted("TRANHIST.DBF"));
    q.SQL().Add(" set amount = :amount");
    q.SQL().Add(" where code = :code");
    q.ParamByName("amount").SetAsFloat(9);
    try {
        q.ExecSQL();
        FAIL();
    } catch (const DataError& e) {
        EXPECT_NE(std::string(e.what()).find("code"), std::string::npos) << e.what();
    }
    q.ParamByName("code").SetAsString("K1");
    q.ExecSQL();
    EXPECT_EQ(q.RowsAffected(), 3);

    // Lines added to a statement keep the values of parameters already set.
    q.SQL().Clear();
    q.SQL().Add("select count(*) as cnt, sum(amount) as total from TRANHIST");
    q.SQL().Add("where code = :CODE");
    q.ParamByName("code").SetAsString("K1");
    q.SQL().Add("and transtime is not null");
    q.Open();
    EXPECT_EQ(q.FieldByName("cnt").DataType(), FieldType::Integer);
    EXPECT_EQ(q.FieldByName("cnt").AsInteger(), 3);
    EXPECT_DOUBLE_EQ(q.FieldByName("total").AsFloat(), 27);

    // Changing the statement closes the query.
    q.SQL().Add("");
    EXPECT_FALSE(q.Active());
}

TEST_F(QueryTest, RegisterWorkTableCycleThroughExecSql) {
    const std::string table = quoted("CurrTransRentals.DBF");
    q.SQL().Add(" create table " + table);
    q.SQL().Add(" ( ");
    q.SQL().Add(" PosNum  varchar(30), ");
    q.SQL().Add(" PCode  varchar(16) ");
    q.SQL().Add(" ) ");
    q.ExecSQL();
    q.SQL().Clear();
    q.SQL().Add(" create index posnum on " + table);
    q.SQL().Add(" (PosNum) ");
    q.ExecSQL();

    auto run = [&](std::initializer_list<std::string> lines, bool open) {
        q.Close();
        q.SQL().Clear();
        for (const auto& l : lines)
            q.SQL().Add(l);
        if (q.Params().FindParam("posnum")) q.ParamByName("posnum").SetAsString("T1");
        if (q.Params().FindParam("pcode")) q.ParamByName("pcode").SetAsString("I9");
        if (open)
            q.Open();
        else
            q.ExecSQL();
    };
    auto exists = [&] {
        run({" select count(*) as aCount from " + table, " where PosNum = :PosNum ",
             " and   PCode = :PCode "},
            true);
        return q.FieldByName("aCount").AsInteger() > 0;
    };
    EXPECT_FALSE(exists());
    run({" insert into " + table, " (posnum, pcode) ", " values ", " (:posnum, :pcode) "}, false);
    EXPECT_EQ(q.RowsAffected(), 1);
    EXPECT_TRUE(exists());
    run({" delete from " + table, " where posnum = :posnum and pcode = :pcode "}, false);
    EXPECT_EQ(q.RowsAffected(), 1);
    EXPECT_FALSE(exists());
    q.Close();

    auto t = xb::DbfTable::open(dir.file("CurrTransRentals.DBF"));
    EXPECT_EQ(t->field_count(), 2);
    auto index = xb::open_production_index(*t).index;
    ASSERT_TRUE(index);
    EXPECT_EQ(index->tags().at(0).name, "POSNUM");
}

// Bookmarks find their rows in the result, also after a delete left a gap, and a deleted
// row's bookmark is refused.
TEST_F(QueryTest, BookmarksFindTheirRowsAfterADelete) {
    q.SQL().Add("select * from TRANHIST order by transdate, transtime");
    q.Open();
    std::vector<std::pair<platform::data::Bookmark, std::string>> marks;
    for (q.First(); !q.Eof(); q.Next())
        marks.emplace_back(q.GetBookmark(),
                           q.FieldByName("code").AsString() + "@" + q.FieldByName("transtime").AsString());
    ASSERT_EQ(marks.size(), 4u);
    q.GotoBookmark(marks[1].first);
    q.Delete(); // K2@1000
    for (std::size_t i : {3u, 0u, 2u}) {
        q.GotoBookmark(marks[i].first);
        EXPECT_EQ(q.FieldByName("code").AsString() + "@" + q.FieldByName("transtime").AsString(),
                  marks[i].second);
    }
    q.Prior();
    EXPECT_EQ(q.FieldByName("transtime").AsString(), "0900"); // the neighbour across the gap
    EXPECT_THROW(q.GotoBookmark(marks[1].first), DataError);
}

TEST_F(QueryTest, DeleteThroughAOneTableResultDeletesTheRecord) {
    q.SQL().Add("select * from TRANHIST where code = 'K1' order by transtime");
    q.Open();
    ASSERT_EQ(q.RecordCount(), 3);
    q.Next(); // K1@0900
    q.Delete();
    EXPECT_EQ(q.RecordCount(), 2);
    EXPECT_EQ(q.FieldByName("transtime").AsString(), "1100");
    q.Close();
    q.Open();
    EXPECT_EQ(codes_and_times(), (std::vector<std::string>{"K1@0800", "K1@1100"}));
    q.Close();

    // Grouped and joined results cannot delete.
    for (const char* sql : {"select code, count(*) from TRANHIST group by code",
                            "select * from TRANHIST a, TRANHIST b where a.code = b.code"}) {
        q.SQL().Clear();
        q.SQL().Add(sql);
        q.Open();
        EXPECT_THROW(q.Delete(), DataError) << sql;
        q.Close();
    }
}

TEST_F(QueryTest, UpdateIsSeenByATableObjectOfAnotherProcess) {
    testsupport::ChildProcess reader;
    reader.start(testsupport::helper_path("TABLE_READER"), {dir.path(), "TRANHIST", "CODE"});
    ASSERT_EQ(reader.read_line(), "ready");
    reader.write_line("walk");
    EXPECT_EQ(reader.read_line(), "K1 K1 K1 K2");
    reader.write_line("first");
    EXPECT_EQ(reader.read_line(), "K1");

    q.SQL().Add("update TRANHIST set code = 'K9' where transtime = :t");
    q.ParamByName("t").SetAsString("0900");
    q.ExecSQL();
    ASSERT_EQ(q.RowsAffected(), 1);

    reader.write_line("refresh");
    EXPECT_EQ(reader.read_line(), "K9");
    reader.write_line("walk");
    EXPECT_EQ(reader.read_line(), "K1 K1 K2 K9");
    reader.write_line("quit");
    EXPECT_EQ(reader.wait(), 0);
}

// A record another process holds in edit is refused to an SQL update, with the lock's words.
TEST_F(QueryTest, UpdateOfARecordLockedByAnotherProcessIsRefused) {
    testsupport::ChildProcess editor;
    editor.start(testsupport::helper_path("TABLE_EDITOR"), {dir.path(), "TRANHIST"});
    ASSERT_EQ(editor.read_line(), "ready");
    editor.write_line("edit K2");
    ASSERT_EQ(editor.read_line(), "ok");

    q.SQL().Add("update TRANHIST set transtime = '1234' where code = :code");
    q.ParamByName("code").SetAsString("K2");
    try {
        q.ExecSQL();
        FAIL() << "update of a locked record";
    } catch (const DataError& e) {
        EXPECT_NE(std::string(e.what()).find("locked"), std::string::npos) << e.what();
    }
    editor.write_line("cancel");
    ASSERT_EQ(editor.read_line(), "ok");
    q.ExecSQL();
    EXPECT_EQ(q.RowsAffected(), 1);
    editor.write_line("quit");
    EXPECT_EQ(editor.read_line(), "ok");
}

// Tables are released after each statement unless the session keeps them open.
TEST_F(QueryTest, TablesAreReleasedBetweenStatementsUnlessKeptOpen) {
    auto exclusive_open_works = [&] {
        xb::OpenOptions options;
        options.share = xb::ShareMode::Exclusive;
        try {
            xb::DbfTable::open(dir.file("TRANHIST.DBF"), options);
            return true;
        } catch (const platform::Error&) {
            return false;
        }
    };
    q.SQL().Add("select * from TRANHIST");
    q.Prepare();
    EXPECT_TRUE(q.Prepared());
    EXPECT_TRUE(exclusive_open_works());
    q.Open();
    EXPECT_TRUE(exclusive_open_works());
    q.Close();
    q.session().set_keep_tables_open(true);
    q.Open();
    q.Close();
    EXPECT_FALSE(exclusive_open_works());
    q.session().release_tables();
    EXPECT_TRUE(exclusive_open_works());
}

// Between statements another program may take the table exclusively and change it in place,
// or put a new file with other rows under its name; the next statement reads what is there.
TEST_F(QueryTest, AStatementAfterAnExclusiveChangeOrANewFileReadsTheTableAsItIsNow) {
    q.SQL().Add("select * from TRANHIST where code = :code");
    const auto count = [&](const char* code) {
        q.ParamByName("code").SetAsString(code);
        q.Open();
        const auto n = q.RecordCount();
        q.Close();
        return n;
    };
    EXPECT_EQ(count("K1"), 3);
    {
        platform::data::Table t; // emptied through an exclusive open, its index with it
        t.SetDatabaseName(dir.path());
        t.SetTableName("TRANHIST");
        t.EmptyTable();
    }
    EXPECT_EQ(count("K1"), 0);
    {
        platform::data::Table t;
        t.SetDatabaseName(dir.path());
        t.SetTableName("TRANHIST");
        t.Open();
        t.Append();
        t.FieldByName("CODE").SetAsString("K2");
        t.Post();
    }
    EXPECT_EQ(count("K2"), 1);
    // A new table put in place of the old one, as a pack does.
    make_table(dir.file("NEWHIST.DBF"),
               {{"CODE", 'C', 8, 0},
                {"TRANSDATE", 'D', 8, 0},
                {"TRANSTIME", 'C', 4, 0},
                {"AMOUNT", 'N', 10, 2},
                {"QTY", 'N', 4, 0},
                {"PAID", 'L', 1, 0}},
               {{"K2", "20240301", "0900", "1", "1", "T"},
                {"K2", "20240302", "0900", "1", "1", "T"},
                {"K3", "20240302", "0900", "1", "1", "T"}},
               {{"CODE", "CODE", "", false, false}});
    std::filesystem::rename(dir.file("NEWHIST.CDX"), dir.file("TRANHIST.CDX"));
    std::filesystem::rename(dir.file("NEWHIST.DBF"), dir.file("TRANHIST.DBF"));
    EXPECT_EQ(count("K2"), 2);
    EXPECT_EQ(count("K3"), 1);
}

// A scan counts the records as the table is when the statement runs: records appended by
// another handle between Opens, and between Prepare and Open, are read.
TEST_F(QueryTest, AScanAfterAnAppendReadsTheAppendedRecords) {
    const auto append = [&](const std::string& table, const char* code) {
        platform::data::Table t;
        t.SetDatabaseName(dir.path());
        t.SetTableName(table);
        t.Open();
        t.Append();
        t.FieldByName("CODE").SetAsString(code);
        t.FieldByName("QTY").SetAsInteger(9);
        t.Post();
    };
    const auto codes = [&] {
        q.Open();
        std::string out;
        for (q.First(); !q.Eof(); q.Next())
            out += q.FieldByName("code").AsString() + ",";
        q.Close();
        return out;
    };
    const struct {
        const char* table;
        const char* columns; // every column: the whole-record form
    } cases[] = {{"SCANALL", "*"}, {"SCANSOME", "code, qty"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.table);
        make_table(dir.file(std::string(c.table) + ".DBF"), {{"CODE", 'C', 8, 0}, {"QTY", 'N', 4, 0}},
                   {{"K1", "1"}, {"K2", "2"}}, {{"CODE", "CODE", "", false, false}});
        q.SQL().Clear();
        q.SQL().Add(std::string("select ") + c.columns + " from " + c.table + " where qty >= :low");
        q.ParamByName("low").SetAsInteger(0);
        EXPECT_EQ(codes(), "K1,K2,");
        append(c.table, "K3");
        EXPECT_EQ(codes(), "K1,K2,K3,");
        q.Prepare();
        append(c.table, "K4");
        EXPECT_EQ(codes(), "K1,K2,K3,K4,");
        append(c.table, "K5");
        EXPECT_EQ(codes(), "K1,K2,K3,K4,K5,");
    }
}

// A table of many records and every kind of column the whole-record form reads: ties in the
// orders, blanks, cp1252 text, deleted records, and more records of one key than a batch of
// tag entries holds.
void make_wide_table(const std::string& path) {
    auto t = xb::DbfTable::create(path, {{"CODE", 'C', 6, 0},
                                         {"NAME", 'C', 12, 0},
                                         {"PRICE", 'N', 9, 2},
                                         {"QTY", 'N', 5, 0},
                                         {"DAY", 'D', 8, 0},
                                         {"PAID", 'L', 1, 0},
                                         {"RATE", 'F', 8, 3}});
    for (int i = 0; i < 900; ++i) {
        t->blank_buffer();
        t->set_text(0, "K" + std::to_string(i % 3));
        if (i % 6 != 0) t->set_text(1, (i % 2 ? "Caf\xc3\xa9 " : "cafe ") + std::to_string(i % 5));
        if (i % 7 != 0) t->set_double(2, (i % 50) / 4.0);
        if (i % 4 != 0) t->set_integer(3, i % 10);
        if (i % 9 != 0) t->set_date(4, platform::encode_date(2024, 1, 1) + i % 40);
        if (i % 3 != 2) t->set_logical(4 + 1, i % 3 == 0);
        t->set_double(6, -(i % 13) / 8.0);
        t->append();
        if (i % 11 == 5) t->mark_deleted();
    }
    xb::create_production_index(*t, {{"CODE", "CODE", "", false, false}});
}

// Every row of an open query, field by field, with the field definitions.
std::vector<std::string> rows_of(Query& q) {
    std::vector<std::string> out;
    std::string defs;
    for (int i = 0; i < q.FieldCount(); ++i) {
        const auto& f = q.Fields(i);
        defs += f.FieldName() + ":" + std::to_string(static_cast<int>(f.DataType())) + ":" +
                std::to_string(f.Size()) + ":" + std::to_string(f.Precision()) + " ";
    }
    out.push_back(defs);
    for (q.First(); !q.Eof(); q.Next()) {
        std::string row;
        for (int i = 0; i < q.FieldCount(); ++i) {
            const auto& f = q.Fields(i);
            row += f.IsNull() ? std::string("<null>") : f.AsString();
            if (f.DataType() == FieldType::Float && !f.IsNull()) row += "=" + std::to_string(f.AsFloat());
            row += "|";
        }
        out.push_back(row);
    }
    return out;
}

TEST_F(QueryTest, ASelectOfWholeRecordsGivesWhatTheSelectOfEveryColumnGives) {
    make_wide_table(dir.file("WIDE.DBF"));
    const std::string columns = "M.CODE, M.NAME, M.PRICE, M.QTY, M.DAY, M.PAID, M.RATE";
    const struct {
        const char* select; // "%" stands for the select list
        const char* code;   // the :c parameter, or null
    } cases[] = {
        {"select % from WIDE M where M.CODE = :c order by M.NAME, M.QTY desc", "K0"},
        {"select % from WIDE M where M.CODE = :c", "K2"},
        {"select % from WIDE M where M.DAY >= :lo and M.DAY <= :hi order by M.PAID, M.PRICE", nullptr},
        {"select % from WIDE M", nullptr},
        {"select % from WIDE M order by M.DAY desc, M.RATE limit 50", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.select);
        std::vector<std::string> got[2];
        for (int form = 0; form < 2; ++form) {
            std::string sql = c.select;
            sql.replace(sql.find('%'), 1, form == 0 ? "*" : columns);
            Query query;
            query.SetDatabaseName(dir.path());
            query.SQL().Add(sql);
            if (c.code) query.ParamByName("c").SetAsString(c.code);
            if (query.Params().FindParam("lo")) {
                query.ParamByName("lo").SetAsDate(platform::encode_date(2024, 1, 5));
                query.ParamByName("hi").SetAsDate(platform::encode_date(2024, 1, 30));
            }
            query.Open();
            got[form] = rows_of(query);
            query.Close();
        }
        EXPECT_GT(got[0].size(), 40u);
        EXPECT_EQ(got[0], got[1]);
    }
}

TEST_F(QueryTest, AWholeRecordRowShowsTheRecordAsTheStatementReadIt) {
    make_wide_table(dir.file("WIDE.DBF"));
    q.SQL().Add("select * from WIDE where code = 'K1'");
    q.Open();
    const auto count = q.RecordCount();
    {
        platform::data::Table t; // another writer changes the second row's record (5) meanwhile
        t.SetDatabaseName(dir.path());
        t.SetTableName("WIDE");
        t.Open();
        t.First();
        for (int n = 0; n < 4; ++n)
            t.Next();
        ASSERT_EQ(t.FieldByName("NAME").AsString(), "cafe 4");
        t.Edit();
        t.FieldByName("NAME").SetAsString("CHANGED");
        t.Post();
        t.Append();
        t.FieldByName("CODE").SetAsString("K1");
        t.Post();
    }
    q.First();
    q.Next();
    EXPECT_EQ(q.FieldByName("NAME").AsString(), "cafe 4");
    EXPECT_EQ(q.RecordCount(), count);
    q.Close();

    // A record the engine cannot read fails the statement as the select of every column does.
    {
        auto t = xb::DbfTable::open(dir.file("WIDE.DBF"));
        const auto production = xb::open_production_index(*t);
        t->go_to(3);
        t->set_raw(2, "  12x");
        t->write();
    }
    std::string messages[2];
    for (int form = 0; form < 2; ++form) {
        q.SQL().Clear();
        q.SQL().Add(form == 0 ? "select * from WIDE"
                              : "select CODE, NAME, PRICE, QTY, DAY, PAID, RATE from WIDE");
        try {
            q.Open();
            ADD_FAILURE() << "opened";
        } catch (const DataError& e) {
            const std::string m = e.what();
            messages[form] = m.substr(0, m.find(" in: "));
        }
    }
    EXPECT_NE(messages[0].find("is not a number"), std::string::npos) << messages[0];
    EXPECT_EQ(messages[0], messages[1]);
}

} // namespace
