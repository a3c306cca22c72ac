// Benchmark of local SQL over .DBF files against plain SQLite on the same 1,000,000 rows: a
// parameterised select by an indexed key (through the session with the table kept open, and
// through the query data set that opens the table per statement) and an update of 10,000
// rows chosen by a column without an index. Prints figures and ratios.
#include <sqlite3.h>

#include <chrono>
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
    for (int i = 0; i < kRows; ++i) {
        t->blank_buffer();
        t->set_text(0, code_of(i));
        t->set_text(1, "ARTICLE " + std::to_string((i * 7919) % 1000003));
        t->set_double(2, (i % 100000) / 100.0);
        t->set_integer(3, i % 100);
        t->append();
    }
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

void report(const char* what, double ours, double plain) {
    std::printf("%-52s %9.3f s  SQLite %9.3f s  ratio %5.2f\n", what, ours, plain, ours / plain);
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
        sqlite3_close(db);

        std::printf("%d lookups, %d rows updated\n", kLookups, changed_plain);
        report("select by indexed key (session, table kept open)", select_ours, select_plain);
        report("select by indexed key (query data set, Open/Close)", select_query, select_plain);
        report("select by indexed key (query, tables kept open)", select_kept, select_plain);
        report("update of 10,000 rows by a column without index", update_ours, update_plain);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "sql_bench: %s\n", e.what());
        std::filesystem::remove_all(dir);
        return 1;
    }
    std::filesystem::remove_all(dir);
    return 0;
}
