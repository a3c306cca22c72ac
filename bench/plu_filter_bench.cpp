// Benchmark of the item window's record filter: the complex search text and three enabled
// product-selection filters (DESC text, a PRICE range, a DEPT range) over an item table of
// the suite's PLU layout, every record scanned through a cursor that uses the window's filter.
// Prints records per second. Optional argument: the number of items (default 100,000).
#include <stdlib.h>

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "backoffice/items/plu_maintenance_form.h"
#include "bench_tables.h"
#include "item_window_bench.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"

namespace {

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
        if (accepted != expected) {
            std::fprintf(stderr, "accepted %ld, expected %ld\n", accepted, expected);
            status = 1;
        }
    }
    std::filesystem::remove_all(root);
    return status;
}
