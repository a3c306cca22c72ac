// Benchmark of the sales history clearing's sales summary step (seek form): a SALES.DBF of
// 500,000 records over 1,000 days, half of them (the first 500 days) cleared by date, then the
// table packed. Prints records per second for the scan and for the pack. Optional argument:
// the number of records (default 500,000).
#include <stdlib.h>

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "backoffice/daily/history_clearing.h"
#include "bench_tables.h"
#include "platform/data/table.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/scripted_ui.h"
#include "shared/settings/setup_context.h"

namespace {

using Clock = std::chrono::steady_clock;

double seconds_between(Clock::time_point a, Clock::time_point b) {
    return std::chrono::duration<double>(b - a).count();
}

struct QuietProgress : bo::HistClearProgress {
    void ShowProgressPage(int) override {}
    void ShowCounts(const std::string&, const std::string&) override {}
    void ShowCleared(const std::string&) override {}
};

} // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    const long records = argc > 1 ? std::atol(argv[1]) : 500'000L;
    constexpr int kDays = 1000;
    const std::string dir = bench::MakeScratchRoot("histclear_bench");
    if (dir.empty()) return 1;
    platform::SystemClock clock;
    int result = 0;
    {
        if (!bench::BuildTablesFromLayouts(SUITE_SCHEMA_DIR, dir, {"SALES"}, clock)) return 1;
        const platform::TDateTime first = platform::encode_date(2020, 1, 1);
        {
            platform::data::Table sales(&clock);
            sales.SetDatabaseName(dir);
            sales.SetTableName("SALES.DBF");
            sales.Open();
            char code[32];
            for (long i = 0; i < records; ++i) {
                std::snprintf(code, sizeof code, "I%06ld", i % 5000);
                sales.Append();
                sales.FieldByName("CODE").SetAsString(code);
                sales.FieldByName("STORE_").SetAsInteger(1 + i % 3);
                sales.FieldByName("JDATE").SetAsDate(first + static_cast<double>(i % kDays));
                sales.FieldByName("QTY").SetAsFloat(1);
                sales.Post();
            }
        }
        const std::uintmax_t before = std::filesystem::file_size(dir + "/SALES.DBF");

        shared::SetupContext setup;
        setup.DataDir = dir;
        setup.winprog = dir;
        platform::ui::ScriptedUi ui;
        Clock::time_point last_record{};
        ui.set_pump([&](int) { last_record = Clock::now(); }); // runs after every record
        QuietProgress progress;
        bo::THistClearEngine engine(setup, clock, ui, progress);
        const auto start = Clock::now();
        const std::string error = engine.Run({{bo::kClearSalesSummary, first, first + kDays / 2 - 1}});
        const auto end = Clock::now();
        if (!error.empty()) {
            std::fprintf(stderr, "%s\n", error.c_str());
            result = 1;
        }
        const double scan = seconds_between(start, last_record);
        const double pack = seconds_between(last_record, end);
        const long kept = records - engine.Cleared();
        std::printf("history clearing, sales summary: %ld records, %d cleared, %ld kept\n", records,
                    engine.Cleared(), kept);
        std::printf("  scan: %.0f records per second (%.2f s for %d records looked at)\n",
                    (engine.Cleared() + 1) / scan, scan, engine.Cleared() + 1);
        std::printf("  pack: %.0f records per second (%.2f s for %ld records in the file)\n",
                    static_cast<double>(records) / pack, pack, records);
        std::printf("  file: %ju bytes before, %ju after\n", before,
                    static_cast<std::uintmax_t>(std::filesystem::file_size(dir + "/SALES.DBF")));
        if (engine.Cleared() != records / 2) {
            std::fprintf(stderr, "cleared %d, expected %ld\n", engine.Cleared(), records / 2);
            result = 1;
        }
    }
    std::filesystem::remove_all(dir);
    return result;
}
