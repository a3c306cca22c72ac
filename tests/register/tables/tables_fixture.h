// Fixture of the register table tests: a terminal directory holding systag.dat, the store's
// shared data directory and the register's own data directory, a fixed clock, and tables built
// there from the suite's layouts.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "build_paths.h"
#include "platform/binary/record_image.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/scripted_ui.h"
#include "register/data/data_context.h"
#include "register/data/settings_files.h"
#include "shared/layouts/tablesmith.h"
#include "shared/settings/systag_layout.h"
#include "temp_dir.h"

namespace regtables_test {

// 15 June 2026, 14:03:09.
inline platform::TDateTime fixture_start() {
    return platform::encode_date(2026, 6, 15) + platform::encode_time(14, 3, 9);
}

class RegisterTablesTest : public testsupport::DataDirTest {
protected:
    platform::FixedClock clock{fixture_start()};
    platform::ui::ScriptedUi ui;
    std::string term = dir.file("term");   // working directory
    std::string data = dir.file("shared"); // data_directory
    std::string alt = dir.file("own");     // alternate_data_directory
    reg::RegisterDataContext context{clock, ui, term};
    reg::RegisterSettings settings{context};

    void SetUp() override {
        for (const std::string& d : {term, data, alt})
            testsupport::make_dirs(d);
        std::vector<std::uint8_t> sys(shared::kSysTagSize, 0);
        platform::write_text(sys, shared::systag_field(shared::SysTagField::data_directory), data);
        platform::write_text(sys, shared::systag_field(shared::SysTagField::alternate_data_directory), alt);
        testsupport::write_binary_file(term + "/systag.dat", sys);
    }

    // Builds the table of schema/<NAME>.DEF in the directory.
    void make_table(const char* name, const std::string& directory) {
        const std::string def = std::string(name) + ".DEF";
        ASSERT_TRUE(
            platform::fs::copy_file(build_paths::schema_dir() + "/" + def, directory + "/" + def, true));
        shared::TablesmithOptions options;
        options.marker_directory = directory;
        options.clock = &clock;
        shared::BuildReport report = shared::build_table(name, directory, options);
        ASSERT_EQ(report.status, shared::BuildStatus::Built) << report.message;
    }

    // Appends one record to directory/file through a plain table.
    void add_row(const std::string& directory, const std::string& file,
                 const std::function<void(platform::data::Table&)>& fill) {
        platform::data::Table table(&clock);
        table.SetDatabaseName(directory);
        table.SetTableName(file);
        table.Open();
        table.Append();
        fill(table);
        table.Post();
        table.Close();
    }
};

} // namespace regtables_test
