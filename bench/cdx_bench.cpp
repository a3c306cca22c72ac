// Benchmark of the compound index against SQLite on the same 1,000,000 records with the same
// three indexes: appends with the indexes maintained (one record per append, and in one batch
// as SQLite inserts in one transaction), seeks of random keys, an ordered walk of a whole
// index, and a rebuild of every tag. Prints figures and, for each, our rate divided by
// SQLite's (above 1: ours is faster).
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <numeric>
#include <random>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/xbase/cdx_cursor.h"
#include "platform/xbase/cdx_index.h"
#include "platform/xbase/dbf_table.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace xb = platform::xbase;

struct Row {
    char code[16];
    char name[40];
    double price;
};

// Codes in shuffled order, so that every index receives its keys out of order.
std::vector<int> shuffled(int n) {
    std::vector<int> order(static_cast<std::size_t>(n));
    std::iota(order.begin(), order.end(), 0);
    std::shuffle(order.begin(), order.end(), std::mt19937(12345));
    return order;
}

Row make_row(int i) {
    Row r;
    std::snprintf(r.code, sizeof r.code, "IT%08d", i);
    std::snprintf(r.name, sizeof r.name, "ARTICLE %d OF THE STORE", (i * 7919) % 1000003);
    r.price = double(i % 100000) / 100.0;
    return r;
}

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Figures {
    double append_s = 0; // one record per append (ours only)
    double batch_s = 0;  // one batch (ours) or one transaction (SQLite)
    double seek_s = 0;
    double walk_s = 0;
    double reindex_s = 0;
    long long checksum = 0;
};

// `only` names one step to run alone for a profiler: "single" or "batch".
Figures run_cdx(const std::string& dir, const std::vector<int>& order, const std::vector<int>& probes,
                const std::string& only = "") {
    Figures f;
    const std::vector<xb::FieldSpec> fields = {
        {"CODE", 'C', 10, 0}, {"NAME", 'C', 30, 0}, {"PRICE", 'N', 10, 2}};
    const std::vector<xb::TagSpec> tags = {{"CODE", "CODE", "", false, false},
                                           {"NAME", "NAME", "", false, false},
                                           {"PRICE", "STR(PRICE,10,2)", "", false, false}};
    xb::CreateOptions options;
    options.exclusive = true;
    auto fill = [](xb::DbfTable& table, int i) {
        const Row r = make_row(i);
        table.set_text(0, r.code);
        table.set_text(1, r.name);
        table.set_double(2, r.price);
    };
    auto start = Clock::now();
    if (only.empty() || only == "single") {
        auto table = xb::DbfTable::create(dir + "/single.dbf", fields, options);
        auto index = xb::create_production_index(*table, tags);
        for (int i : order) {
            table->blank_buffer();
            fill(*table, i);
            table->append();
        }
        table->flush();
    }
    f.append_s = seconds_since(start);
    if (only == "single") return f;

    auto table = xb::DbfTable::create(dir + "/items.dbf", fields, options);
    auto index = xb::create_production_index(*table, tags);
    start = Clock::now();
    table->append_batch(order.size(), [&](std::size_t k) { fill(*table, order[k]); });
    table->flush();
    f.batch_s = seconds_since(start);
    if (only == "batch") return f;

    xb::CdxCursor cursor(*table);
    cursor.add_index(index);
    cursor.select_tag("CODE");
    start = Clock::now();
    for (int i : probes) {
        const Row r = make_row(i);
        if (!cursor.seek_exact(r.code)) throw std::runtime_error("cdx: key not found");
        f.checksum += cursor.recno();
    }
    f.seek_s = seconds_since(start);

    start = Clock::now();
    long long rows = 0;
    for (bool ok = cursor.first(); ok; ok = cursor.next()) {
        f.checksum += static_cast<long long>(table->get_raw(0)[9]);
        ++rows;
    }
    f.walk_s = seconds_since(start);
    if (rows != static_cast<long long>(order.size())) throw std::runtime_error("cdx: walk missed records");

    start = Clock::now();
    index->reindex();
    f.reindex_s = seconds_since(start);
    return f;
}

void check(int rc, sqlite3* db, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string("sqlite: ") + what + ": " + sqlite3_errmsg(db));
}

Figures run_sqlite(const std::string& dir, const std::vector<int>& order, const std::vector<int>& probes) {
    Figures f;
    const std::string path = dir + "/items.sqlite";
    sqlite3* db = nullptr;
    check(sqlite3_open(path.c_str(), &db), db, "open");
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> guard(db, sqlite3_close);
    check(sqlite3_exec(db,
                       "CREATE TABLE items(code TEXT, name TEXT, price REAL);"
                       "CREATE INDEX items_code ON items(code);"
                       "CREATE INDEX items_name ON items(name);"
                       "CREATE INDEX items_price ON items(price);",
                       nullptr, nullptr, nullptr),
          db, "create");
    auto start = Clock::now();
    check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
    sqlite3_stmt* insert = nullptr;
    check(sqlite3_prepare_v2(db, "INSERT INTO items VALUES(?,?,?)", -1, &insert, nullptr), db, "prepare");
    for (int i : order) {
        const Row r = make_row(i);
        sqlite3_bind_text(insert, 1, r.code, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(insert, 2, r.name, -1, SQLITE_TRANSIENT);
        sqlite3_bind_double(insert, 3, r.price);
        check(sqlite3_step(insert), db, "insert");
        sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
    f.batch_s = seconds_since(start);

    sqlite3_stmt* seek = nullptr;
    check(sqlite3_prepare_v2(db, "SELECT rowid, name FROM items WHERE code = ?", -1, &seek, nullptr), db,
          "prepare");
    start = Clock::now();
    for (int i : probes) {
        const Row r = make_row(i);
        sqlite3_bind_text(seek, 1, r.code, -1, SQLITE_TRANSIENT);
        if (sqlite3_step(seek) != SQLITE_ROW) throw std::runtime_error("sqlite: key not found");
        f.checksum += sqlite3_column_int64(seek, 0);
        sqlite3_reset(seek);
    }
    sqlite3_finalize(seek);
    f.seek_s = seconds_since(start);

    sqlite3_stmt* walk = nullptr;
    check(sqlite3_prepare_v2(db, "SELECT code, name FROM items ORDER BY code", -1, &walk, nullptr), db,
          "prepare");
    start = Clock::now();
    long long rows = 0;
    while (sqlite3_step(walk) == SQLITE_ROW) {
        f.checksum += reinterpret_cast<const char*>(sqlite3_column_text(walk, 0))[9];
        ++rows;
    }
    sqlite3_finalize(walk);
    f.walk_s = seconds_since(start);
    if (rows != static_cast<long long>(order.size())) throw std::runtime_error("sqlite: walk missed rows");

    start = Clock::now();
    check(sqlite3_exec(db, "REINDEX", nullptr, nullptr, nullptr), db, "reindex");
    f.reindex_s = seconds_since(start);
    return f;
}

} // namespace

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const int seeks = std::min(n, 200000);
    const char* tmp = std::getenv("TMPDIR");
    std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/cdx_bench.XXXXXX";
    if (!mkdtemp(templ.data())) {
        std::perror("cdx_bench: cannot make a temporary directory");
        return 1;
    }
    const std::string dir = templ;
    int code = 0;
    try {
        const std::vector<int> order = shuffled(n);
        std::vector<int> probes(static_cast<std::size_t>(seeks));
        std::mt19937 rng(777);
        for (auto& p : probes)
            p = static_cast<int>(rng() % static_cast<unsigned>(n));
        if (argc > 2) {
            run_cdx(dir, order, probes, argv[2]);
            std::filesystem::remove_all(dir);
            return 0;
        }
        const Figures cdx = run_cdx(dir, order, probes);
        const Figures sql = run_sqlite(dir, order, probes);
        auto rate = [](double count, double s) { return s > 0 ? count / s : 0.0; };
        std::printf("%d records, 3 indexes (code, name, price); %d random seeks by code\n", n, seeks);
        std::printf("%-34s %14s %14s %14s\n", "", "ours /s", "SQLite /s", "ours/SQLite");
        auto row = [](const char* what, double ours, double sqlite) {
            std::printf("%-34s %14.0f %14.0f %14.2f\n", what, ours, sqlite, ours / sqlite);
        };
        row("append, one batch / transaction", rate(n, cdx.batch_s), rate(n, sql.batch_s));
        row("append, one record per append", rate(n, cdx.append_s), rate(n, sql.batch_s));
        row("seek by code", rate(seeks, cdx.seek_s), rate(seeks, sql.seek_s));
        row("ordered walk by code", rate(n, cdx.walk_s), rate(n, sql.walk_s));
        row("reindex (records/s)", rate(n, cdx.reindex_s), rate(n, sql.reindex_s));
        std::printf("ours/SQLite (rate, >1 = faster): batch append %.2f (aim >= 1.0), single append %.2f, "
                    "seek %.2f, walk %.2f, reindex %.2f (%.2f s, aim < 5 s)\n",
                    rate(n, cdx.batch_s) / rate(n, sql.batch_s), rate(n, cdx.append_s) / rate(n, sql.batch_s),
                    rate(seeks, cdx.seek_s) / rate(seeks, sql.seek_s),
                    rate(n, cdx.walk_s) / rate(n, sql.walk_s),
                    rate(n, cdx.reindex_s) / rate(n, sql.reindex_s), cdx.reindex_s);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cdx_bench: %s\n", e.what());
        code = 1;
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return code;
}
