// Benchmark of opening the item maintenance window, from construction to the ready state,
// over an item table of the suite's PLU layout with 50 stores, offscreen. Prints the time.
// Optional argument: the number of items (default 100,000).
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
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "shared/layouts/tablesmith.h"

int main(int argc, char** argv) {
    // Set before QApplication is constructed, since Qt reads it then; a platform chosen by the
    // caller is kept.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const long item_count = argc > 1 ? std::atol(argv[1]) : 100'000L;

    const std::string root = bench::MakeScratchRoot("item_form_bench");
    if (root.empty()) return 1;
    platform::SystemClock clock;
    if (!bench::BuildTablesFromLayouts(
            SUITE_SCHEMA_DIR, root,
            {"PLU", "DEPT", "STORES", "PLUSTORE", "SALES", "WEEKLY", "KITDETS", "SYSVARS"}, clock))
        return 1;
    // Items and stores are written before the window's environment exists, so opening finds full
    // tables.
    bench::AppendBenchItems(root, item_count);
    {
        platform::data::Table stores;
        stores.SetDatabaseName(root);
        stores.SetTableName("STORES");
        stores.Open();
        // Store numbers run from 1 to 50, each with a name such as "Store 7". The table object is
        // destroyed at the end of its block, before the window opens.
        for (int s = 1; s <= 50; ++s) {
            stores.Append();
            stores.FieldByName("STORE_").SetAsInteger(s);
            stores.FieldByName("NAME").SetAsString("Store " + std::to_string(s));
            stores.Post();
        }
    }
    bench::ItemWindowEnv window(root, root, clock);

    // Started after the environment is set up, so the time covers the form's constructor and not
    // the services.
    const auto start = std::chrono::steady_clock::now();
    int steps = 0;
    {
        bo::TFrmPLUman form(window.env());
        steps = form.LastOpeningStep();
        // Taken while the form is still alive, which keeps its destruction out of the figure.
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        std::printf("item window opened over %ld items and 50 stores in %.1f ms (%d steps)\n", item_count, ms,
                    steps);
    }
    std::filesystem::remove_all(root);
    // The time is printed in any case; the exit status is 0 only when the last opening step was
    // 49.
    return steps == 49 ? 0 : 1;
}
