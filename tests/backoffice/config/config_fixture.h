// Fixture of the configuration windows' tests: a data folder with the stores, territory and
// change-history tables built by the layout tool, a fixed clock, a scripted UI and the
// set-up context the windows read (opened as from the menu).
#pragma once

#include <QApplication>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "backoffice/config/config_env.h"
#include "build_paths.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/scripted_ui.h"
#include "shared/layouts/tablesmith.h"
#include "shared/settings/setup_context.h"
#include "temp_dir.h"

namespace config_test {

class ConfigWindowTest : public testsupport::DataDirTest {
protected:
    void SetUp() override {
        setup.DataDir = dir.path();
        setup.winprog = dir.path();
        for (const char* table : {"STORES", "TERRITRY", "TERMHIST"})
            build(table);
    }

    void build(const char* table) {
        const std::string def = std::string(table) + ".DEF";
        ASSERT_TRUE(platform::fs::copy_file(build_paths::schema_dir() + "/" + def, dir.file(def), true));
        shared::TablesmithOptions options;
        options.marker_directory = dir.path();
        options.clock = &clock;
        const shared::BuildReport report = shared::build_table(table, dir.path(), options);
        ASSERT_EQ(report.status, shared::BuildStatus::Built) << report.message;
    }

    bo::ConfigWindowEnv env() {
        bo::ConfigWindowEnv e;
        e.maintenance = bo::MaintenanceEnv{&setup, &clock, &ui};
        e.inventory_sync = [this](QWidget&) { ++inventory_syncs; };
        return e;
    }

    // Rows of a table as the fields' texts joined by "|", in the table's natural order.
    std::vector<std::string> rows(const char* table, const std::vector<const char*>& fields) {
        std::vector<std::string> out;
        platform::data::Table t;
        t.SetDatabaseName(dir.path());
        t.SetTableName(table);
        t.Open();
        for (t.First(); !t.Eof(); t.Next()) {
            std::string row;
            for (const char* f : fields)
                row += (row.empty() ? "" : "|") + t.FieldByName(f).AsString();
            out.push_back(row);
        }
        return out;
    }

    std::vector<std::string> errors() const {
        std::vector<std::string> texts;
        for (const auto& call : ui.calls_of(platform::ui::CallKind::Error))
            texts.push_back(call.text);
        return texts;
    }

    shared::SetupContext setup;
    platform::FixedClock clock{platform::encode_date(2026, 3, 10) + platform::encode_time(9, 0, 0)};
    platform::ui::ScriptedUi ui;
    platform::ui::ScopedUi scoped{ui};
    int inventory_syncs = 0;
};

} // namespace config_test
