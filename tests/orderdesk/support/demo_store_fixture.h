// A demo store in a temporary directory for the purchase-order program's tests: the set-up
// context over its data directory, with the system INI's text as each test file wants it.
#pragma once

#include <gtest/gtest.h>
#include <string>

#include "build_paths.h"
#include "demo_store.h"
#include "platform/time/clock.h"
#include "shared/settings/setup_context.h"
#include "temp_dir.h"

namespace orderdesk_test {

class DemoStoreTest : public testsupport::DataDirTest {
protected:
    platform::SystemClock clock;
    shared::SetupContext setup;
    std::string data = dir.file("store/data");

    // Builds the store and points the set-up at it; the system INI "Rarevova.ini" gets the text.
    void BuildDemoStore(const std::string& system_ini) {
        demostore::BuildOptions options;
        options.schema_directory = build_paths::schema_dir();
        options.minimum_hash_limits = true;
        const demostore::BuildResult built = demostore::build_demo_store(dir.file("store"), options);
        ASSERT_TRUE(built.ok) << built.message;
        setup.DataDir = data;
        setup.winprog = dir.path();
        setup.current_directory = dir.path();
        setup.CompFile = "Rarevova.ini";
        testsupport::write_text_file(data + "/Rarevova.ini", system_ini);
    }
};

} // namespace orderdesk_test
