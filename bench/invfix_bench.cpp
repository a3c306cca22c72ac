// Benchmark of the forced inventory synchronisation (TInvFixRun): 20,000 items and 5 stores,
// the item rows of stores 1 to 4 present and store 5 just added, so the run checks 100,000
// store rows and adds 20,000. Prints records per second and the total time. Optional
// argument: the number of items (default 20,000).
#include <stdlib.h>

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "backoffice/config/inventory_sync.h"
#include "platform/data/table.h"
#include "platform/time/clock.h"
#include "platform/ui/scripted_ui.h"
#include "shared/layouts/tablesmith.h"
#include "shared/settings/setup_context.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Copies the table's .DEF layout into the scratch directory, then builds the table there. Any
// status other than Built prints the report's message and returns false, and main then stops
// before it opens a table. The clock type is written with its namespace because plain Clock means
// the steady clock here.
bool build(const char* table, const std::string& dir, platform::Clock& clock) {
    const std::string def = std::string(table) + ".DEF";
    // This overload of copy_file throws when the layout cannot be copied, so a missing .DEF does
    // not come back as false.
    std::filesystem::copy_file(std::string(INVFIX_SCHEMA_DIR) + "/" + def, dir + "/" + def,
                               std::filesystem::copy_options::overwrite_existing);
    shared::TablesmithOptions options;
    options.marker_directory = dir;
    options.clock = &clock;
    const shared::BuildReport report = shared::build_table(table, dir, options);
    if (report.status != shared::BuildStatus::Built) {
        std::fprintf(stderr, "%s: %s\n", table, report.message.c_str());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // Must come before QApplication, which picks its platform plugin while it is constructed. The
    // final 0 keeps a value already set in the environment.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const long items = argc > 1 ? std::atol(argv[1]) : 20'000L;
    constexpr int kStores = 5;

    // A writable array, because mkdtemp replaces the X characters in place.
    char root_template[] = "/tmp/invfix_bench_XXXXXX";
    if (mkdtemp(root_template) == nullptr) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string dir = root_template;
    platform::SystemClock clock;
    int result = 0;
    {
        // The block around this code ends before remove_all, so the run and its tables are
        // destroyed while their directory still exists.
        for (const char* table : {"STORES", "TERRITRY", "PLU", "PLUSTORE", "PLUZONE"})
            if (!build(table, dir, clock)) return 1;
        auto table = [&](const char* name) {
            auto t = std::make_unique<platform::data::Table>(&clock);
            t->SetDatabaseName(dir);
            t->SetTableName(name);
            t->Open();
            return t;
        };
        {
            // These three tables live in a block of their own and are gone before the run is
            // constructed.
            auto stores = table("STORES.DBF");
            for (int s = 1; s <= kStores; ++s) {
                stores->Append();
                stores->FieldByName("STORE_").SetAsInteger(s);
                stores->Post();
            }
            auto plu = table("PLU.DBF");
            auto rows = table("PLUSTORE.DBF");
            char code[32];
            for (long i = 0; i < items; ++i) {
                // Item 42 becomes B0000042; the zero padding keeps the codes in numeric order.
                std::snprintf(code, sizeof code, "B%07ld", i);
                plu->Append();
                plu->FieldByName("CODE").SetAsString(code);
                plu->Post();
                // Stops before kStores, so store 5 gets no rows: 20,000 items give 80,000 rows
                // present and 20,000 to add.
                for (int s = 1; s < kStores; ++s) {
                    rows->Append();
                    rows->FieldByName("CODE").SetAsString(code);
                    rows->FieldByName("STORE_").SetAsInteger(s);
                    rows->Post();
                }
            }
        }
        shared::SetupContext setup;
        setup.DataDir = dir;
        setup.winprog = dir;
        platform::ui::ScriptedUi ui;
        ui.set_pump([](int) {});
        bo::TInvFixRun run(setup, clock, ui);
        // Building the tables and constructing the run are not timed; Start, the batches and
        // CloseTables are.
        const auto start = Clock::now();
        run.Start();
        // Batch does the work in its condition and returns false when nothing is left.
        while (run.Batch()) {
        }
        run.CloseTables();
        const double total = seconds_since(start);
        // Counts each item once per store, 20,000 x 5 = 100,000, whether its row was present or
        // added.
        const double records = static_cast<double>(items) * kStores;
        std::printf("inventory synchronisation: %ld items, %d stores: %.0f store rows checked, %ld added\n",
                    items, kStores, records, items);
        std::printf("  %.0f records per second, total %.2f s\n", records / total, total);
        // A wrong count is kept in result instead of returning here, so the directory is still
        // removed.
        if (run.ItemsCounted() != items) {
            std::fprintf(stderr, "counted %d items\n", run.ItemsCounted());
            result = 1;
        }
    }
    std::filesystem::remove_all(dir);
    return result;
}
