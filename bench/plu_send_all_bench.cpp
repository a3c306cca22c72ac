// Benchmark of the item window's "send all items": whole-record lines of every item of an
// item table of the suite's PLU layout to the change feeds of two terminals. Prints items per
// second. Optional argument: the number of items (default 100,000).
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
#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "shared/settings/storetag.h"

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const long item_count = argc > 1 ? std::atol(argv[1]) : 100'000L;

    const std::string root = bench::MakeScratchRoot("plu_send_all_bench");
    if (root.empty()) return 1;
    const std::string data = root + "/data";
    platform::fs::make_directory(data);
    platform::SystemClock clock;
    if (!bench::BuildTablesFromLayouts(
            SUITE_SCHEMA_DIR, data,
            {"PLU", "DEPT", "STORES", "PLUSTORE", "SALES", "WEEKLY", "KITDETS", "SYSVARS"}, clock))
        return 1;
    bench::AppendBenchItems(data, item_count);
    {
        // The block ends the life of the store record before the window environment is set up on
        // the same data directory.
        shared::TStoreTag store(data, "StoreTag.Dat");
        // The buffer gets the full record size before any field is written into it.
        store.AllocBuf(static_cast<std::int32_t>(shared::kStoreTagSize));
        store.writestore_num(1);
        for (int t = 1; t <= 2; ++t) {
            // Each feed directory is created before its path goes into the store record.
            const std::string term = root + "/term" + std::to_string(t);
            platform::fs::make_directory(term);
            store.writeTerminalDirs(t, term);
        }
        if (!store.Post()) {
            std::fprintf(stderr, "cannot write the store record\n");
            return 1;
        }
    }
    bench::ItemWindowEnv window(data, root, clock);

    int status = 0;
    {
        bo::TFrmPLUman form(window.env());
        int sent = 0;
        // Each call overwrites the count, so sent ends as the last progress reported and stays 0
        // if none is. The lambda holds a reference to sent, which therefore has to outlive the
        // sending.
        form.SendAllProgress = [&](int done, int) { sent = done; };
        const auto start = std::chrono::steady_clock::now();
        form.SendAllItems();
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("send all items: %d of %ld items to 2 terminals in %.2f s, %.0f items/s\n", sent,
                    item_count, seconds, seconds > 0 ? sent / seconds : 0.0);
        // The run fails when the last reported count falls short of the items, or when the
        // scripted interface recorded any call of the Custom kind. The timing is printed in either
        // case.
        if (sent != item_count || !window.ui.calls_of(platform::ui::CallKind::Custom).empty()) status = 1;
    }
    std::filesystem::remove_all(root);
    return status;
}
