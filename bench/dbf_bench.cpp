// Benchmark of the xBase engine against SQLite on the same work: appending 1,000,000 records
// (one record per append, and in one batch as SQLite inserts in one transaction) and scanning
// them in order reading two fields per record. Prints records/s and, for each, our rate divided
// by SQLite's (above 1: ours is faster).
#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/xbase/dbf_table.h"

namespace {

using Clock = std::chrono::steady_clock;
namespace xb = platform::xbase;

// The same values for both engines: code, name, price, quantity, sale day.
struct Row {
    char code[16];
    char name[40];
    double price;
    int qty;
    int day;
};

Row make_row(int i) {
    Row r;
    std::snprintf(r.code, sizeof r.code, "IT%08d", i);
    std::snprintf(r.name, sizeof r.name, "Article number %d of the store", i);
    r.price = double(i % 100000) / 100.0;
    r.qty = i % 1000;
    r.day = 45000 + i % 3650;
    return r;
}

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Figures {
    double append_s = 0; // one record per append (ours only)
    double batch_s = 0;  // one batch (ours) or one transaction (SQLite)
    double scan_s = 0;
    double checksum = 0; // keeps the scan's reads from being optimised away
};

// `only` names one step to run alone for a profiler: "single", "batch" or "scan" (the scan
// after a batch, twenty times).
Figures run_dbf(const std::string& dir, int n, const std::string& only = "") {
    Figures f;
    const std::string path = dir + "/items.dbf";
    const std::vector<xb::FieldSpec> fields = {
        {"CODE", 'C', 10, 0}, {"NAME", 'C', 30, 0}, {"PRICE", 'N', 10, 2},
        {"QTY", 'N', 6, 0},   {"SOLD", 'D', 8, 0},
    };
    xb::CreateOptions options;
    options.exclusive = true;

    auto fill = [](xb::DbfTable& table, int i) {
        const Row r = make_row(i);
        table.set_text(0, r.code);
        table.set_text(1, r.name);
        table.set_double(2, r.price);
        table.set_integer(3, r.qty);
        table.set_date(4, double(r.day));
    };
    auto start = Clock::now();
    if (only.empty() || only == "single") {
        auto table = xb::DbfTable::create(dir + "/single.dbf", fields, options);
        for (int i = 0; i < n; ++i) {
            table->blank_buffer();
            fill(*table, i);
            table->append();
        }
        table->flush();
    }
    f.append_s = seconds_since(start);

    start = Clock::now();
    if (only != "single") {
        auto table = xb::DbfTable::create(path, fields, options);
        table->append_batch(static_cast<std::size_t>(n), [&](std::size_t i) { fill(*table, int(i)); });
        table->flush();
    }
    f.batch_s = seconds_since(start);
    if (only == "single" || only == "batch") return f;

    xb::OpenOptions open;
    open.share = xb::ShareMode::Shared;
    open.read_only = true;
    start = Clock::now();
    for (int round = 0; round < (only == "scan" ? 20 : 1); ++round) {
        auto table = xb::DbfTable::open(path, open);
        const std::uint32_t count = table->record_count();
        if (count != std::uint32_t(n)) throw std::runtime_error("dbf: wrong record count after append");
        std::size_t code_bytes = 0;
        double prices = 0;
        for (std::uint32_t r = 1; r <= count; ++r) {
            table->go_to(r);
            code_bytes += table->get_text(0).size();
            prices += table->get_double(2);
        }
        f.checksum = prices + double(code_bytes);
    }
    f.scan_s = seconds_since(start);
    return f;
}

void check(int rc, sqlite3* db, const char* what) {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        throw std::runtime_error(std::string("sqlite: ") + what + ": " + sqlite3_errmsg(db));
}

Figures run_sqlite(const std::string& dir, int n) {
    Figures f;
    const std::string path = dir + "/items.sqlite";
    sqlite3* db = nullptr;
    check(sqlite3_open(path.c_str(), &db), db, "open");
    std::unique_ptr<sqlite3, int (*)(sqlite3*)> guard(db, sqlite3_close);
    check(sqlite3_exec(db, "CREATE TABLE items(code TEXT, name TEXT, price REAL, qty INTEGER, sold INTEGER)",
                       nullptr, nullptr, nullptr),
          db, "create");

    auto start = Clock::now();
    {
        check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
        sqlite3_stmt* insert = nullptr;
        check(sqlite3_prepare_v2(db, "INSERT INTO items VALUES(?,?,?,?,?)", -1, &insert, nullptr), db,
              "prepare");
        for (int i = 0; i < n; ++i) {
            const Row r = make_row(i);
            sqlite3_bind_text(insert, 1, r.code, -1, SQLITE_TRANSIENT);
            sqlite3_bind_text(insert, 2, r.name, -1, SQLITE_TRANSIENT);
            sqlite3_bind_double(insert, 3, r.price);
            sqlite3_bind_int(insert, 4, r.qty);
            sqlite3_bind_int(insert, 5, r.day);
            check(sqlite3_step(insert), db, "insert");
            sqlite3_reset(insert);
        }
        sqlite3_finalize(insert);
        check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
    }
    f.batch_s = seconds_since(start);

    start = Clock::now();
    {
        sqlite3_stmt* select = nullptr;
        check(sqlite3_prepare_v2(db, "SELECT code, price FROM items", -1, &select, nullptr), db, "prepare");
        std::size_t code_bytes = 0;
        double prices = 0;
        int rows = 0;
        while (sqlite3_step(select) == SQLITE_ROW) {
            const unsigned char* code = sqlite3_column_text(select, 0);
            code_bytes += std::strlen(reinterpret_cast<const char*>(code));
            prices += sqlite3_column_double(select, 1);
            ++rows;
        }
        sqlite3_finalize(select);
        if (rows != n) throw std::runtime_error("sqlite: wrong row count after insert");
        f.checksum = prices + double(code_bytes);
    }
    f.scan_s = seconds_since(start);
    return f;
}

} // namespace

int main(int argc, char** argv) {
    const int n = argc > 1 ? std::atoi(argv[1]) : 1000000;
    const char* tmp = std::getenv("TMPDIR");
    std::string templ = std::string(tmp && *tmp ? tmp : "/tmp") + "/dbf_bench.XXXXXX";
    if (!mkdtemp(templ.data())) {
        std::perror("dbf_bench: cannot make a temporary directory");
        return 1;
    }
    const std::string dir = templ;
    int code = 0;
    try {
        if (argc > 2) {
            run_dbf(dir, n, argv[2]);
            std::filesystem::remove_all(dir);
            return 0;
        }
        const Figures dbf = run_dbf(dir, n);
        const Figures sql = run_sqlite(dir, n);
        if (std::abs(dbf.checksum - sql.checksum) > 1e-3 * std::abs(sql.checksum))
            std::printf("warning: checksums differ (dbf %.2f, sqlite %.2f)\n", dbf.checksum, sql.checksum);
        auto rate = [n](double s) { return s > 0 ? double(n) / s : 0.0; };
        std::printf("%d records, two fields read per record in the scan\n", n);
        std::printf("%-34s %14s %14s %14s\n", "", "ours rec/s", "SQLite rec/s", "ours/SQLite");
        auto row = [](const char* what, double ours, double sqlite) {
            std::printf("%-34s %14.0f %14.0f %14.2f\n", what, ours, sqlite, ours / sqlite);
        };
        row("append, one batch / transaction", rate(dbf.batch_s), rate(sql.batch_s));
        row("append, one record per append", rate(dbf.append_s), rate(sql.batch_s));
        row("scan, two fields per record", rate(dbf.scan_s), rate(sql.scan_s));
        std::printf("ours/SQLite (rate, >1 = faster): batch append %.2f (aim >= 1.0), single append %.2f, "
                    "scan %.2f (aim >= 1.5)\n",
                    rate(dbf.batch_s) / rate(sql.batch_s), rate(dbf.append_s) / rate(sql.batch_s),
                    rate(dbf.scan_s) / rate(sql.scan_s));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "dbf_bench: %s\n", e.what());
        code = 1;
    }
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return code;
}
