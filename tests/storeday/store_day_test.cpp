// A store's day across all its programs, as its staff run it on a fresh demo store: the
// morning's item changes in the back office, two registers ringing the day's sales, the
// afternoon's purchase order and its receipt, the day's close and the end-of-day checks.
// STORE_DAY_STEPS (e.g. "1,2") runs only the steps it lists, for working on one of them.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

#include "build_paths.h"
#include "child_process.h"
#include "store_day.h"

namespace {

bool store_day_step_wanted(int number) {
    const char* steps = std::getenv("STORE_DAY_STEPS");
    if (!steps || !*steps) return true;
    return (std::string(",") + steps + ",").find("," + std::to_string(number) + ",") != std::string::npos;
}

TEST(StoreDayTest, AStoresDayAcrossAllItsPrograms) {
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
        builder.start(build_paths::demostore_program(), {day.root});
        builder.close_stdin();
        while (builder.read_line(60000)) {
        }
        ASSERT_EQ(builder.wait(), 0) << "the demo store builder failed in " << day.root;
    }
    storeday::count_start_on_hand(day);
    if (const std::optional<std::string> reason = day.screen.start()) GTEST_SKIP() << *reason;
    std::cout << "The demo store: " << day.root << ", the display " << day.screen.name() << "\n";

    using Step = void (*)(storeday::StoreDay&);
    const Step steps[] = {storeday::morning, storeday::registers, storeday::office_orders, storeday::close_day,
                          storeday::end_of_day};
    for (int n = 1; n <= 5; ++n) {
        if (!store_day_step_wanted(n)) continue;
        steps[n - 1](day);
        if (::testing::Test::HasFatalFailure()) {
            std::cout << "the screen at the failure: " << day.snapshot("store_day_step" + std::to_string(n))
                      << "\nthe store is kept in " << folder << "\n";
            return;
        }
    }
    day.screen.stop();
    if (!::testing::Test::HasFailure()) std::filesystem::remove_all(folder);
}

} // namespace
