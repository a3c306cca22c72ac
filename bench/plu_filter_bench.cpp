// Benchmark of the item window's record filter: the complex search text and three enabled
// product-selection filters (DESC text, a PRICE range, a DEPT range) over an item table of
// the suite's PLU layout, every record scanned through a cursor that uses the window's filter.
// Prints records per second. Optional argument: the number of items (default 100,000).
// The same items go into SQLite, where the same tests are one SELECT whose rows are stepped
// through; the bench prints both times and ours/SQLite as a rate (above 1: ours is faster).
#include <sqlite3.h>
#include <stdlib.h>

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>

#include "backoffice/items/plu_maintenance_form.h"
#include "bench_tables.h"
#include "item_window_bench.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"

namespace {

// The items in SQLite: ms to step through the rows the filter accepts, and their count.
std::pair<double, long> sqlite_filter(const std::string& path, long count) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    sqlite3_exec(db, "create table plu(code text, desc text, desc2 text, price real, dept integer); begin",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, "insert into plu values(?,?,?,?,?)", -1, &st, nullptr);
    for (long i = 0; i < count; ++i) {
        char code[24];
        std::snprintf(code, sizeof code, "I%07ld", i);
        const std::string desc = std::string(i % 3 ? "Blue " : "Red ") + code;
        sqlite3_bind_text(st, 1, code, -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 2, desc.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, 3, i % 2 ? "shirt" : "scarf", -1, SQLITE_STATIC);
        sqlite3_bind_double(st, 4, static_cast<double>(i % 100) + 0.5);
        sqlite3_bind_int(st, 5, static_cast<int>(i % 10));
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "commit", nullptr, nullptr, nullptr);
    const auto start = std::chrono::steady_clock::now();
    sqlite3_prepare_v2(db,
                       "select * from plu where (instr(upper(desc), 'SHIRT') > 0 or instr(upper(desc2), 'SHIRT') > 0 "
                       "or instr(upper(code), 'SHIRT') > 0) and instr(desc, 'Blue') > 0 and price >= 10 and "
                       "price <= 80 and dept >= 2 and dept <= 7",
                       -1, &st, nullptr);
    long accepted = 0;
    while (sqlite3_step(st) == SQLITE_ROW)
        ++accepted;
    sqlite3_finalize(st);
    const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    sqlite3_close(db);
    return {ms, accepted};
}

void append_items(const std::string& data, long count) {
    platform::data::Table plu;
    plu.SetDatabaseName(data);
    plu.SetTableName("PLU");
    plu.Open();
    for (long i = 0; i < count; ++i) {
        char code[24];
        std::snprintf(code, sizeof code, "I%07ld", i);
        plu.Append();
        plu.FieldByName("CODE").SetAsString(code);
        plu.FieldByName("DESC").SetAsString(std::string(i % 3 ? "Blue " : "Red ") + code);
        plu.FieldByName("DESC2").SetAsString(i % 2 ? "shirt" : "scarf");
        plu.FieldByName("PRICE").SetAsFloat(static_cast<double>(i % 100) + 0.5);
        plu.FieldByName("DEPT").SetAsInteger(i % 10);
        plu.Post();
    }
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const long item_count = argc > 1 ? std::atol(argv[1]) : 100'000L;

    const std::string root = bench::MakeScratchRoot("plu_filter_bench");
    if (root.empty()) return 1;
    const std::string data = root + "/data";
    platform::fs::make_directory(data);
    platform::SystemClock clock;
    if (!bench::BuildTablesFromLayouts(
            SUITE_SCHEMA_DIR, data,
            {"PLU", "DEPT", "STORES", "PLUSTORE", "SALES", "WEEKLY", "KITDETS", "SYSVARS"}, clock))
        return 1;
    append_items(data, item_count);
    platform::fs::write_file(data + "/i_plumn.ini",
                             "[filters]\r\na=Description,DESC\r\nb=Price,PRICE\r\nc=Dept,DEPT\r\n"
                             "[FilterValues]\r\nFilter1=true,Blue\r\nFilter2=true,10,80\r\n"
                             "Filter3=true,2,7\r\n");
    bench::ItemWindowEnv window(data, root, clock);

    int status = 0;
    {
        bo::TFrmPLUman form(window.env());
        form.Edit3->SetText("SHIRT");
        form.LoadProductFilters();
        platform::data::Table items;
        items.SetDatabaseName(data);
        items.SetTableName("PLU");
        items.Open();
        items.OnFilterRecord = [&form](platform::data::DataSet& set, bool& accept) {
            form.Table1FilterRecord(set, accept);
        };
        const auto start = std::chrono::steady_clock::now();
        items.SetFiltered(true);
        long accepted = 0;
        for (items.First(); !items.Eof(); items.Next())
            ++accepted;
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("item filter: %ld items scanned, %ld accepted in %.2f s, %.0f records/s\n", item_count,
                    accepted, seconds, seconds > 0 ? item_count / seconds : 0.0);
        // Odd items (shirt), not multiples of 3 (Blue), price 10..80, department 2..7.
        long expected = 0;
        for (long i = 0; i < item_count; ++i)
            if (i % 2 && i % 3 && i % 100 >= 10 && i % 100 + 0.5 <= 80 && i % 10 >= 2 && i % 10 <= 7)
                ++expected;
        const auto plain = sqlite_filter(root + "/plain.db", item_count);
        std::printf("%-14s %10s %10s %8s\n", "", "ours", "SQLite", "ours/SQLite (rate, >1 = faster)");
        std::printf("%-14s %7.1f ms %7.1f ms %8.2f   (%ld / %ld accepted)\n", "item filter", seconds * 1000,
                    plain.first, plain.first / (seconds * 1000), accepted, plain.second);
        if (accepted != expected) {
            std::fprintf(stderr, "accepted %ld, expected %ld\n", accepted, expected);
            status = 1;
        }
    }
    std::filesystem::remove_all(root);
    return status;
}
