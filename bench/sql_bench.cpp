// Benchmark of local SQL over .DBF files against plain SQLite on the same 1,000,000 rows: a
// parameterised select by an indexed key (through the session with the table kept open, and
// through the query data set that opens the table per statement) and an update of the rows
// (one in a hundred) chosen by a column without an index. Prints times, rates and, for each,
// our rate divided by SQLite's (above 1: ours is faster). The rows the update changed are
// counted afterwards on both sides from the stored values.
#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/data/query.h"
#include "platform/sql/sql_session.h"
#include "platform/xbase/cdx_index.h"
#include "platform/xbase/dbf_table.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace xb = platform::xbase;
namespace sql = platform::sql;

int kRows = 1000000; // the first argument overrides it (smaller runs)
constexpr int kLookups = 20000;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

std::string code_of(int i) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "IT%08d", i);
    return buf;
}

void check(int rc, sqlite3* db, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string(what) + ": " + sqlite3_errmsg(db));
}

void build_dbf(const std::string& path) {
    xb::CreateOptions options;
    options.exclusive = true;
    auto t = xb::DbfTable::create(
        path, {{"CODE", 'C', 10, 0}, {"NAME", 'C', 30, 0}, {"PRICE", 'N', 10, 2}, {"QTY", 'N', 6, 0}},
        options);
    t->append_batch(static_cast<std::size_t>(kRows), [&](std::size_t k) {
        const int i = static_cast<int>(k);
        t->set_text(0, code_of(i));
        t->set_text(1, "ARTICLE " + std::to_string((i * 7919) % 1000003));
        t->set_double(2, (i % 100000) / 100.0);
        t->set_integer(3, i % 100);
    });
    xb::create_production_index(*t, {{"CODE", "CODE", "", false, false}});
    t->flush();
}

void build_sqlite(sqlite3* db) {
    check(sqlite3_exec(db, "create table t(code text, name text, price real, qty integer); begin", nullptr,
                       nullptr, nullptr),
          db, "create");
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db, "insert into t values(?,?,?,?)", -1, &st, nullptr), db, "prepare insert");
    for (int i = 0; i < kRows; ++i) {
        const std::string code = code_of(i), name = "ARTICLE " + std::to_string((i * 7919) % 1000003);
        sqlite3_bind_text(st, 1, code.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, name.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(st, 3, (i % 100000) / 100.0);
        sqlite3_bind_int(st, 4, i % 100);
        check(sqlite3_step(st), db, "insert");
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    check(sqlite3_exec(db, "commit; create index t_code on t(code)", nullptr, nullptr, nullptr), db, "index");
}

std::vector<std::string> lookup_codes() {
    std::mt19937 rng(42);
    std::uniform_int_distribution<int> pick(0, kRows - 1);
    std::vector<std::string> codes;
    for (int i = 0; i < kLookups; ++i)
        codes.push_back(code_of(pick(rng)));
    return codes;
}

// `count` operations took `ours` seconds here and `plain` seconds in SQLite.
void report(const std::string& what, double count, double ours, double plain) {
    std::printf("%-52s %8.3f s %8.3f s %12.0f %12.0f %8.2f\n", what.c_str(), ours, plain, count / ours,
                count / plain, plain / ours);
}

// Rows whose price is no longer the one they were built with.
long long changed_in_sqlite(sqlite3* db) {
    sqlite3_stmt* st = nullptr;
    check(sqlite3_prepare_v2(db, "select count(*) from t where price <> ((rowid - 1) % 100000) / 100.0", -1,
                             &st, nullptr),
          db, "prepare count");
    check(sqlite3_step(st), db, "count");
    const long long n = sqlite3_column_int64(st, 0);
    sqlite3_finalize(st);
    return n;
}

long long changed_in_dbf(const std::string& path) {
    xb::OpenOptions o;
    o.read_only = true;
    auto t = xb::DbfTable::open(path, o);
    long long n = 0;
    for (std::uint32_t r = 1; r <= t->record_count(); ++r) {
        t->go_to(r);
        if (std::abs(t->get_double(2) - ((r - 1) % 100000) / 100.0) > 0.001) ++n;
    }
    return n;
}

} // namespace

int main(int argc, char** argv) {
    if (argc > 1) kRows = std::atoi(argv[1]);
    const std::string dir =
        (std::filesystem::temp_directory_path() / ("sql_bench_" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(dir);
    try {
        std::printf("building %d rows ...\n", kRows);
        build_dbf(dir + "/ITEMS.DBF");
        std::printf("dbf bytes %ju\n",
                    static_cast<std::uintmax_t>(std::filesystem::file_size(dir + "/ITEMS.DBF")));
        std::fflush(stdout);
        sqlite3* db = nullptr;
        check(sqlite3_open((dir + "/plain.db").c_str(), &db), db, "open");
        build_sqlite(db);
        const auto codes = lookup_codes();

        // Select by key.
        long long found_plain = 0, found_ours = 0, found_query = 0;
        auto start = Clock::now();
        sqlite3_stmt* st = nullptr;
        check(sqlite3_prepare_v2(db, "select * from t where code = :code", -1, &st, nullptr), db, "prepare");
        for (const auto& c : codes) {
            sqlite3_bind_text(st, 1, c.c_str(), -1, SQLITE_TRANSIENT);
            while (sqlite3_step(st) == SQLITE_ROW)
                found_plain += sqlite3_column_int(st, 3) + 1;
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        const double select_plain = seconds_since(start);

        sql::SqlSession session;
        start = Clock::now();
        auto ours = session.prepare("select * from \"ITEMS.DBF\" where code = :code", dir);
        std::vector<sql::SqlValue> row;
        std::int64_t recno = 0;
        for (const auto& c : codes) {
            ours->bind_all([&](const std::string&) { return std::optional<sql::SqlValue>(c); });
            while (ours->next_row(row, recno))
                found_ours += std::get<std::int64_t>(row[3]) + 1;
        }
        ours.reset();
        session.release_tables();
        const double select_ours = seconds_since(start);

        start = Clock::now();
        platform::data::Query query;
        query.SetDatabaseName(dir);
        query.SQL().Add("select * from \"ITEMS.DBF\" where code = :code");
        for (const auto& c : codes) {
            query.ParamByName("CODE").SetAsString(c);
            query.Open();
            for (query.First(); !query.Eof(); query.Next())
                found_query += query.FieldByName("QTY").AsInteger() + 1;
            query.Close();
        }
        const double select_query = seconds_since(start);

        long long found_kept = 0;
        start = Clock::now();
        query.session().set_keep_tables_open(true);
        for (const auto& c : codes) {
            query.ParamByName("CODE").SetAsString(c);
            query.Open();
            for (query.First(); !query.Eof(); query.Next())
                found_kept += query.FieldByName("QTY").AsInteger() + 1;
            query.Close();
        }
        query.session().set_keep_tables_open(false);
        query.session().release_tables();
        const double select_kept = seconds_since(start);
        if (found_plain != found_ours || found_plain != found_query || found_plain != found_kept)
            throw std::runtime_error("the selects found different rows");

        // Update of 10,000 rows by a column without an index.
        start = Clock::now();
        check(sqlite3_exec(db, "update t set price = price + 1 where qty = 42", nullptr, nullptr, nullptr),
              db, "update");
        const int changed_plain = sqlite3_changes(db);
        const double update_plain = seconds_since(start);

        start = Clock::now();
        platform::data::Query update;
        update.SetDatabaseName(dir);
        update.SQL().Add("update ITEMS set price = price + 1 where qty = :qty");
        update.ParamByName("qty").SetAsInteger(42);
        update.ExecSQL();
        const double update_ours = seconds_since(start);
        if (update.RowsAffected() != changed_plain)
            throw std::runtime_error("the updates changed different rows");

        const long long stored_plain = changed_in_sqlite(db);
        const long long stored_ours = changed_in_dbf(dir + "/ITEMS.DBF");
        std::printf(
            "%d lookups; the update changed %d rows in SQLite (%lld found changed), %d here (%lld found "
            "changed)\n",
            kLookups, changed_plain, stored_plain, update.RowsAffected(), stored_ours);
        if (stored_plain != changed_plain || stored_ours != update.RowsAffected())
            throw std::runtime_error("the rows found changed differ from the rows the updates reported");
        std::printf("%-52s %10s %10s %12s %12s %8s\n", "", "ours", "SQLite", "ours /s", "SQLite /s",
                    "ours/SQLite (rate, >1 = faster)");
        report("select by indexed key (session, table kept open)", kLookups, select_ours, select_plain);
        report("select by indexed key (query data set, Open/Close)", kLookups, select_query, select_plain);
        report("select by indexed key (query, tables kept open)", kLookups, select_kept, select_plain);
        report("update of " + std::to_string(changed_plain) + " rows, unindexed column", changed_plain,
               update_ours, update_plain);
        sqlite3_close(db);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sql_bench: %s\n", e.what());
        std::filesystem::remove_all(dir);
        return 1;
    }
    std::filesystem::remove_all(dir);
    return 0;
}
