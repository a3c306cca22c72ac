// The "dbf" virtual table: values and NULL rules per field type, record numbers, deleted
// records, writes through the engine with its index, tag use for key equality, and writes
// computed from a record made under its lock against other programs.
#include "platform/sql/dbf_vtab.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "child_process.h"
#include "platform/sql/sql_errors.h"
#include "platform/sql/sql_session.h"
#include "platform/time/clock.h"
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

// ---- writes computed from the record, against other programs ----

// Another program's open of the table holding record 1 locked, as a till does while it writes.
struct OtherProgram {
    explicit OtherProgram(const std::string& path)
        : table(xb::DbfTable::open(path)), index(xb::open_production_index(*table).index) {
        EXPECT_TRUE(table->lock_record(1));
    }
    // Writes QTY of record 1 and lets its lock go.
    void write_qty(std::int64_t qty) {
        table->go_to(1);
        table->set_integer(3, qty);
        table->write();
        table->unlock_record(1);
    }
    std::unique_ptr<xb::DbfTable> table;
    std::shared_ptr<xb::CdxIndex> index;
};

TEST_F(DbfVtabTest, AnUpdateComputesFromTheRecordAsItIsOnceLocked) {
    platform::FixedClock clock;
    SqlSession timed(&clock);
    // Record 1 is locked while the statement reaches it; the holder writes 40 and lets go
    // during the statement's wait: the sum is made from 40, not from the 3 it held before.
    OtherProgram other(path);
    clock.set_on_sleep([&, done = false](int) mutable {
        if (!std::exchange(done, true)) other.write_qty(40);
    });
    EXPECT_EQ(exec(timed, "update " + q() + " set qty = qty + 1 where code = 'A1'"), 2);
    EXPECT_GE(clock.sleeps(), 1);
    EXPECT_EQ(rows_of(timed, "select rowid, qty from " + q() + " where code = 'A1'"),
              (std::vector<std::string>{"1|41", "5|8"}));

    // Every lock of the statements went with them, those of the rows a scan passed over too.
    EXPECT_EQ(exec(timed, "update " + q() + " set qty = qty + 1 where descr = 'Apple'"), 1);
    EXPECT_EQ(exec(timed, "delete from " + q() + " where qty = 0"), 1);
    for (std::uint32_t n = 1; n <= 5; ++n)
        EXPECT_TRUE(other.table->lock_record(n)) << n;
}

TEST_F(DbfVtabTest, ARecordLockedLongerThanTheWaitFailsTheStatementBeforeItWrites) {
    platform::FixedClock clock;
    SqlSession timed(&clock);
    OtherProgram other(path); // keeps record 1
    try {
        exec(timed, "update " + q() + " set qty = qty + 1 where code = 'A1'");
        FAIL() << "the update went through a locked record";
    } catch (const SqlError& e) {
        EXPECT_NE(std::string(e.what()).find("record 1 is locked"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
    }
    EXPECT_GE(clock.sleeps(), platform::sql::kWriteLockWaitMs / platform::sql::kWriteLockRetryMs);
    other.table->unlock_record(1);
    EXPECT_EQ(rows_of(timed, "select rowid, qty from " + q() + " where code = 'A1'"),
              (std::vector<std::string>{"1|3", "5|7"}));
}

// Two programs adding 1 to the same record 1000 times each, at once: the record ends 2000
// higher, whether the statement finds it by its tag, by a scan or by its record number.
struct ConcurrentAddCase {
    const char* name;
    const char* where;
};
void PrintTo(const ConcurrentAddCase& c, std::ostream* out) {
    *out << c.name;
}

class DbfVtabConcurrentAddTest : public testsupport::DataDirTest,
                                 public ::testing::WithParamInterface<ConcurrentAddCase> {};

TEST_P(DbfVtabConcurrentAddTest, NoAdditionIsLost) {
    constexpr int kEach = 1000;
    const std::string table = dir.file("COUNTS.DBF");
    sqltest::make_table(table, {{"CODE", 'C', 4, 0}, {"DESCR", 'C', 10, 0}, {"QTY", 'N', 6, 0}},
                        {{"K0", "other", "0"}, {"K1", "count me", "0"}, {"K2", "other", "0"}},
                        {{"CODE", "CODE", "", false, false}});
    testsupport::ChildProcess first, second;
    for (testsupport::ChildProcess* adder : {&first, &second}) {
        adder->start(testsupport::helper_path("ADDER"), {table, GetParam().where, std::to_string(kEach)});
        ASSERT_EQ(adder->read_line(), "READY");
    }
    first.write_line("go");
    second.write_line("go");
    for (testsupport::ChildProcess* adder : {&first, &second}) {
        EXPECT_EQ(adder->read_line(60000), "DONE");
        EXPECT_EQ(adder->wait(), 0);
    }
    SqlSession session;
    EXPECT_EQ(rows_of(session, "select code, qty from \"" + table + "\""),
              (std::vector<std::string>{"K0|0", "K1|" + std::to_string(2 * kEach), "K2|0"}));
}

INSTANTIATE_TEST_SUITE_P(Plans, DbfVtabConcurrentAddTest,
                         ::testing::Values(ConcurrentAddCase{"tag", "code = 'K1'"},
                                           ConcurrentAddCase{"scan", "descr = 'count me'"},
                                           ConcurrentAddCase{"record_number", "rowid = 2"}),
                         [](const auto& info) { return std::string(info.param.name); });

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

namespace {

// Numbers and dates that repeat, end in the same bytes with other values, and are blank:
// every row reads what the field holds, however the column's earlier values ran.
TEST_F(DbfVtabTest, RepeatedNumbersAndDatesReadAsTheirFields) {
    const std::string table = dir.file("SALES.DBF");
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> expected, in_range;
    const char* const days[] = {"20240105", "20240115", "20240205", "20250105", ""};
    const char* const texts[] = {"2024-01-05", "2024-01-15", "2024-02-05", "2025-01-05", "NULL"};
    for (int i = 0; i < 300; ++i) {
        const int store = i % 7 == 0 ? 112 : i % 3 == 0 ? 12 : 2; // the same last bytes
        const double total = (i % 4) * 100 + 0.5;                 // "  0.50", "100.50", ...
        const int day = i % 17 == 0 ? 4 : (i / 2) % 4;            // runs of two, some blank
        const bool blank_store = i % 11 == 0;
        rows.push_back({"P" + std::to_string(i), blank_store ? "" : std::to_string(store),
                        std::to_string(total), days[day]});
        char total_text[32];
        std::snprintf(total_text, sizeof total_text, "%g", total);
        const std::string line = std::to_string(i + 1) + "|" +
                                 (blank_store ? "NULL" : std::to_string(store)) + "|" + total_text + "|" +
                                 texts[day];
        expected.push_back(line);
        if (day < 3) in_range.push_back(line);
    }
    sqltest::make_table(
        table, {{"POSNUM", 'C', 8, 0}, {"STORE_", 'N', 3, 0}, {"TOTAL", 'N', 8, 2}, {"JDATE", 'D', 8, 0}},
        rows);
    const std::string from = " from \"" + table + "\"";
    EXPECT_EQ(rows_of(session, "select rowid, store_, total, jdate" + from), expected);
    // The range reads the date twice a row.
    EXPECT_EQ(rows_of(session,
                      "select rowid, store_, total, jdate" + from + " where jdate >= :lo and jdate <= :hi",
                      {}, {{"lo", std::string("2024-01-01")}, {"hi", std::string("2024-12-31")}}),
              in_range);
    // A sort reads them as its keys.
    std::vector<std::string> sorted = expected;
    // The lines are in record order: a stable sort by the store keeps it among equal stores.
    std::stable_sort(sorted.begin(), sorted.end(), [](const std::string& a, const std::string& b) {
        const auto key = [](const std::string& line) {
            const auto first = line.find('|'), second = line.find('|', first + 1);
            const std::string store = line.substr(first + 1, second - first - 1);
            return store == "NULL" ? -1 : std::stoi(store);
        };
        return key(a) < key(b);
    });
    EXPECT_EQ(rows_of(session, "select rowid, store_, total, jdate" + from + " order by store_, rowid"),
              sorted);
}

// Record copies of one length, kept across blocks that grow: each is found at its place, the
// large blocks as the small ones.
TEST(DbfVtabRecordImages, EveryImageIsFoundAtItsPlace) {
    for (const std::size_t length : {std::size_t{7}, std::size_t{1000}}) {
        SCOPED_TRACE(length);
        platform::sql::RecordImages images;
        const auto image = [&](std::size_t n) {
            std::string out(length, static_cast<char>('a' + n % 26));
            const std::string number = std::to_string(n);
            out.replace(0, std::min(length, number.size()), number.substr(0, length));
            return out;
        };
        const std::size_t count = length == 7 ? 20000 : 9000; // the large ones pass 8 MB blocks
        for (std::size_t n = 0; n < count; ++n)
            images.append(image(n));
        ASSERT_EQ(images.count(), count);
        EXPECT_EQ(images.length(), length);
        for (std::size_t n = 0; n < count; ++n)
            ASSERT_EQ(images.at(n), image(n)) << n;
        images.clear();
        EXPECT_EQ(images.count(), 0u);
        for (std::size_t n = 0; n < 100; ++n)
            images.append(image(n + 5));
        for (std::size_t n = 0; n < 100; ++n)
            ASSERT_EQ(images.at(n), image(n + 5)) << n;
    }
}

} // namespace
