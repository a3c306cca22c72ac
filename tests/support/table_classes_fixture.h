// Fixture of the tests of the back office's table layer and of the programs over it: a
// temporary data directory as the set-up's data directory, a fixed clock, and tables built
// there from the suite's own layouts (a test target using it names schema_dir in its
// suite_build_paths).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "build_paths.h"
#include "platform/data/query.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/xbase/dbf_table.h"
#include "shared/layouts/layout_file.h"
#include "shared/layouts/tablesmith.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/orvanta_table.h"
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

    // A table of the data directory, opened on the index (empty: natural order).
    std::unique_ptr<bo::TOrvantaTable> open(const std::string& name, const char* index) {
        auto t = std::make_unique<bo::TOrvantaTable>(setup, clock);
        t->SetTableName(name);
        t->SetIndexName(index);
        t->Open();
        return t;
    }

    // Builds <name>.DBF in the data directory with the table fields of the suite's layout of
    // that name but those named in `without`, and no index: an older table than the layout.
    void make_table_without(const char* name, const std::vector<std::string>& without) {
        shared::LayoutResult layout = shared::read_layout(build_paths::schema_dir() + "/" + name + ".DEF");
        ASSERT_TRUE(layout.ok()) << layout.error().message();
        std::vector<platform::xbase::FieldSpec> fields;
        for (const shared::TableField& f : layout.layout().table_fields)
            if (std::find(without.begin(), without.end(), f.name) == without.end())
                fields.push_back({f.name, f.type, f.width, f.decimals});
        ASSERT_EQ(fields.size() + without.size(), layout.layout().table_fields.size())
            << "unknown field left out";
        make_custom_table(name, fields, {});
    }
    // Builds <name>.DBF in the data directory with these fields and one tag per entry of
    // `tags` (tag name, its columns separated by commas), made by local SQL.
    void make_custom_table(const std::string& name, const std::vector<platform::xbase::FieldSpec>& fields,
                           std::initializer_list<std::pair<const char*, const char*>> tags) {
        platform::xbase::DbfTable::create(dir.file(name + ".DBF"), fields);
        for (const auto& [tag, columns] : tags) {
            platform::data::Query ddl(&clock);
            ddl.SetDatabaseName(dir.path());
            ddl.SQL().Add(std::string(" create index ") + tag + " on \"" + dir.file(name + ".DBF") + "\" (" +
                          columns + ") ");
            ddl.ExecSQL();
        }
    }

    // Appends one row to a table of the data directory, each field set from its text (row:
    // field names and texts, as pairs or a map).
    void add_row(const std::string& table, const std::vector<std::pair<std::string, std::string>>& row) {
        add_row<std::vector<std::pair<std::string, std::string>>>(table, row);
    }
    template <class Fields> void add_row(const std::string& table, const Fields& row) {
        bo::TOrvantaTable t(setup, clock);
        t.SetTableName(table);
        t.Open();
        t.Append();
        for (const auto& [name, value] : row)
            t.FieldByName(name).SetAsString(value);
        t.Post();
    }

    shared::SetupContext setup;
    platform::FixedClock clock{fixture_start()};
};

} // namespace bo_test
