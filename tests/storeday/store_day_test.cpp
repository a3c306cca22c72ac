// A store's day across all its programs, as its staff run it on a fresh demo store: the
// morning's item changes in the back office, two registers ringing the day's sales (and a
// linked register beside them, selling through an outage of the store's data folder), the
// afternoon's purchase order and its receipt, the day's close and the end-of-day checks; then
// a second day on the same store. STORE_DAY_STEPS runs only the steps it lists, for working on
// one of them: the first day's by their number ("1,2"), the second day's as 2.N ("2.1").
#include <gtest/gtest.h>

#include <stdlib.h>

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <string>
#include <thread>

#include "build_paths.h"
#include "child_process.h"
#include "store_day.h"

namespace {

bool store_day_step_wanted(const std::string& id) {
    const char* steps = std::getenv("STORE_DAY_STEPS");
    if (!steps || !*steps) return true;
    return (std::string(",") + steps + ",").find("," + id + ",") != std::string::npos;
}

// The programs date the day's sales, journal and banking by the clock: a run that crossed
// midnight would close a day without sales. Close to midnight the test waits for the new day
// (a whole run takes well under the margin).
void store_day_wait_past_midnight() {
    constexpr int kMarginSeconds = 5 * 60;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    ::localtime_r(&now, &local);
    const int left = 24 * 3600 - (local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec);
    if (left > kMarginSeconds) return;
    std::cout << "midnight is " << left << " s away: the day starts after it\n" << std::flush;
    std::this_thread::sleep_for(std::chrono::seconds(left + 2));
}

TEST(StoreDayTest, AStoresDayAcrossAllItsPrograms) {
    store_day_wait_past_midnight();
    storeday::StoreDay day;
    // The settings records hold the store's paths in short fields: a short folder of its own.
    char folder[] = "/tmp/sdXXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    day.root = std::string(folder) + "/s";
    day.tmp = std::string(folder) + "/t";
    std::filesystem::create_directories(day.tmp);
    day.artefacts = (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "artefacts").string();
    {
        testsupport::ChildProcess builder;
        // Terminals 3 and 4 linked registers on tables of their own; 1 and 2 online.
        builder.start(build_paths::demostore_program(), {"--linked", day.root});
        builder.close_stdin();
        while (builder.read_line(60000)) {
        }
        ASSERT_EQ(builder.wait(), 0) << "the demo store builder failed in " << day.root;
    }
    storeday::count_start_on_hand(day);
    if (const std::optional<std::string> reason = day.screen.start()) GTEST_SKIP() << *reason;
    std::cout << "The demo store: " << day.root << ", the display " << day.screen.name() << "\n";

    using Step = void (*)(storeday::StoreDay&);
    struct DayStep {
        const char* id;
        Step run;
    };
    const DayStep steps[] = {
        {"1", storeday::morning},         {"2", storeday::registers}, {"3", storeday::office_orders},
        {"4", storeday::close_day},       {"5", storeday::end_of_day},
        // The second day.
        {"2.1", storeday::second_morning}, {"2.2", storeday::second_registers},
        {"2.3", storeday::second_linked},  {"2.4", storeday::second_office},
        {"2.5", storeday::second_close},
    };
    for (const DayStep& step : steps) {
        if (!store_day_step_wanted(step.id)) continue;
        step.run(day);
        if (::testing::Test::HasFatalFailure()) {
            std::string name = std::string("store_day_step") + step.id;
            for (char& c : name)
                if (c == '.') c = '_';
            std::cout << "the screen at the failure: " << day.snapshot(name) << "\nthe store is kept in " << folder
                      << "\n";
            return;
        }
    }
    day.screen.stop();
    if (!::testing::Test::HasFailure()) std::filesystem::remove_all(folder);
}

} // namespace
