// Benchmark of the item window's sales history: LoadMonthlyHistory and LoadWeeklyHistory for
// one item over MONTHLY.DBF and WEEKLY.DBF of 500,000 rows each (500 items in 10 stores, 100
// rows per item and store over three years). Prints milliseconds per call. Optional argument:
// the calls to time (default 20).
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
#include "platform/time/datetime.h"
#include "shared/settings/storetag.h"
#include "shared/tables/text_dataset.h"

namespace {

// The three sizes multiply to the rows of each history table: 500 x 10 x 100 = 500,000.
constexpr int kItems = 500;
constexpr int kStores = 10;
constexpr int kRowsPerItemStore = 100;

// Rows of every item and store, spread over the three years before `today`.
void fill_history(const std::string& data, const char* table_name, platform::TDateTime today) {
    platform::data::Table table;
    table.SetDatabaseName(data);
    table.SetTableName(table_name);
    table.Open();
    for (int item = 0; item < kItems; ++item) {
        char code[24];
        // The same code pattern as the item that main locates: item 250 gives I0000250.
        std::snprintf(code, sizeof code, "I%07d", item);
        for (int store = 1; store <= kStores; ++store)
            for (int row = 0; row < kRowsPerItemStore; ++row) {
                table.Append();
                table.FieldByName("CODE").SetAsString(code);
                table.FieldByName("STORE_").SetAsInteger(store);
                // One row every 11 days: row 0 falls 1,095 days before today and row 99 at -1095 +
                // 1089, six days before today. A larger step or more rows could pass today.
                table.FieldByName("JDATE").SetAsDateTime(today - 1095 + row * 11);
                // Quantities cycle through 1 to 5 and the value follows at 2.5 a unit, so row 7
                // has quantity 3 and value 7.5.
                table.FieldByName("QTY").SetAsFloat(1 + row % 5);
                table.FieldByName("VALUE").SetAsFloat(2.5 * (1 + row % 5));
                table.Post();
            }
    }
}

// Times the whole loop once and divides by the number of calls, so the result is a mean that
// includes the first call.
template <class Fn> double ms_per_call(int calls, Fn&& fn) {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < calls; ++i)
        fn();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() /
           calls;
}

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const int calls = argc > 1 ? std::atoi(argv[1]) : 20;

    const std::string root = bench::MakeScratchRoot("item_history_bench");
    if (root.empty()) return 1;
    // The tables go into a subdirectory, while root itself serves as the program directory of the
    // window.
    const std::string data = root + "/data";
    platform::fs::make_directory(data);
    platform::SystemClock clock;
    if (!bench::BuildTablesFromLayouts(
            SUITE_SCHEMA_DIR, data,
            {"PLU", "DEPT", "STORES", "PLUSTORE", "SALES", "MONTHLY", "WEEKLY", "KITDETS", "SYSVARS"}, clock))
        return 1;
    bench::AppendBenchItems(data, kItems);
    // date_of drops the time of day, so the rows are dated on whole days.
    const platform::TDateTime today = platform::date_of(clock.now());
    fill_history(data, "MONTHLY", today);
    fill_history(data, "WEEKLY", today);
    {
        shared::TStoreTag store(data, "StoreTag.Dat"); // the own store: store 1
        // The buffer is allocated before the store number is written into it, and Post then stores
        // the record. This happens before the window's environment is made.
        store.AllocBuf(static_cast<std::int32_t>(shared::kStoreTagSize));
        store.writestore_num(1);
        if (!store.Post()) {
            std::fprintf(stderr, "cannot write the store record\n");
            return 1;
        }
    }
    bench::ItemWindowEnv window(data, root, clock);

    int status = 0;
    {
        bo::TFrmPLUman form(window.env());
        // The calls below take no item argument, so the form's item table is first placed on an
        // item from the middle of the range. If it is not found the exit status becomes 1, but the
        // timings are still printed.
        if (!form.Table1->Locate("CODE", {std::string("I0000250")})) status = 1;
        const double monthly = ms_per_call(calls, [&] { form.LoadMonthlyHistory(); });
        const double weekly = ms_per_call(calls, [&] { form.LoadWeeklyHistory(); });
        // The row count is read after the last timed call and shows how much that call loaded.
        std::printf("LoadMonthlyHistory: %.2f ms per call (%lld rows)\n", monthly,
                    static_cast<long long>(form.TextDataSetMonthly->RecordCount()));
        std::printf("LoadWeeklyHistory: %.2f ms per call (%lld rows)\n", weekly,
                    static_cast<long long>(form.TextDataSetWeekly->RecordCount()));
    }
    std::filesystem::remove_all(root);
    return status;
}
