// Fixture of the table-layer tests: a temporary data directory as the set-up's data
// directory, a fixed clock, and tables built there from the suite's own layouts.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <string>

#include "build_paths.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "shared/layouts/tablesmith.h"
#include "shared/settings/setup_context.h"
#include "temp_dir.h"

namespace bo_test {

// 10 March 2026, 09:00:00.
inline platform::TDateTime fixture_start() {
    return platform::encode_date(2026, 3, 10) + platform::encode_time(9, 0, 0);
}

// The table tool the creation tests start: SUITE_TABLESMITH when set, else the one this
// build made (tools/tablesmith/tablesmith of the build tree).
inline std::string tablesmith_path() {
    const char* env = std::getenv("SUITE_TABLESMITH");
    return env && *env ? std::string(env) : build_paths::tablesmith_program();
}

class TablesTest : public testsupport::DataDirTest {
protected:
    void SetUp() override { setup.DataDir = dir.path(); }

    // Copies each layout from schema/ and builds the table (name as in schema/, "USER").
    void make_tables(std::initializer_list<const char*> names) {
        for (const char* name : names) {
            copy_layout(name);
            shared::TablesmithOptions options;
            options.marker_directory = dir.path();
            options.clock = &clock;
            shared::BuildReport report = shared::build_table(name, dir.path(), options);
            ASSERT_EQ(report.status, shared::BuildStatus::Built) << report.message;
        }
    }
    void copy_layout(const char* name) {
        const std::string def = std::string(name) + ".DEF";
        ASSERT_TRUE(platform::fs::copy_file(build_paths::schema_dir() + "/" + def, dir.file(def), true));
    }

    shared::SetupContext setup;
    platform::FixedClock clock{fixture_start()};
};

} // namespace bo_test
