// Tests of the layouts in schema/: each parses, its fields total its record size, no two
// names differ only in case, and the table tool builds every table the engine then opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "build_paths.h"
#include "platform/fs/files.h"
#include "platform/xbase/cdx_index.h"
#include "platform/xbase/dbf_table.h"
#include "platform/xbase/xbase_tool.h"
#include "shared/layouts/layout_file.h"
#include "shared/layouts/tablesmith.h"
#include "temp_dir.h"

namespace {

const std::string kSchemaDir = build_paths::schema_dir();

std::string upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// The layout files of schema/ (names ending in .def in any case).
std::vector<std::string> schema_layouts() {
    std::vector<std::string> names;
    for (const std::string& name : platform::fs::list_directory(kSchemaDir))
        if (name.size() > 4 && upper(name.substr(name.size() - 4)) == ".DEF") names.push_back(name);
    return names;
}

TEST(SchemaLayouts, EveryLayoutParsesAndItsFieldsTotalItsRecordSize) {
    const auto names = schema_layouts();
    ASSERT_FALSE(names.empty()) << "no layouts in " << kSchemaDir;
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        shared::LayoutResult result = shared::read_layout(kSchemaDir + "/" + name);
        ASSERT_TRUE(result.ok()) << result.error().message();
        const shared::Layout& layout = result.layout();
        int offset = 0;
        for (const auto& field : layout.fields) {
            EXPECT_EQ(field.offset, offset) << field.name;
            offset += field.size();
        }
        EXPECT_EQ(offset, layout.record_size);
        EXPECT_FALSE(layout.table_fields.empty());
    }
}

TEST(SchemaLayouts, NoTwoLayoutNamesDifferOnlyInCase) {
    std::map<std::string, std::string> seen;
    for (const std::string& name : schema_layouts()) {
        auto [it, added] = seen.emplace(upper(name), name);
        EXPECT_TRUE(added) << name << " and " << it->second << " name the same table";
    }
}

// The layouts installed in an empty data directory build every table; the engine opens each
// with the fields and tags of its layout, and the inspector's check finds no fault in it.
TEST(SchemaLayouts, TablesmithBuildsEveryTableTheEngineOpensWithItsTags) {
    testsupport::TempDir data;
    testsupport::TempDir work;
    shared::TablesmithOptions options;
    options.marker_directory = work.path();
    shared::InstallReport installed = shared::install_layouts(kSchemaDir, data.path());
    ASSERT_TRUE(installed.ok) << installed.message;
    EXPECT_EQ(installed.copied, schema_layouts());

    for (const shared::BuildReport& report : shared::build_all(data.path(), options))
        EXPECT_EQ(report.status, shared::BuildStatus::Built) << report.table << ": " << report.message;

    for (const std::string& name : schema_layouts()) {
        SCOPED_TRACE(name);
        shared::LayoutResult layout = shared::read_layout(data.file(name));
        ASSERT_TRUE(layout.ok()) << layout.error().message();
        const std::string table_name = name.substr(0, name.size() - 4);
        auto table = platform::xbase::DbfTable::open(data.file(table_name + ".DBF"));
        const auto& fields = layout.layout().table_fields;
        ASSERT_EQ(table->field_count(), static_cast<int>(fields.size()));
        for (std::size_t i = 0; i < fields.size(); ++i) {
            EXPECT_EQ(table->field(static_cast<int>(i)).name, fields[i].name);
            EXPECT_EQ(table->field(static_cast<int>(i)).type, fields[i].type) << fields[i].name;
        }
        std::ostringstream check_out, check_err;
        EXPECT_EQ(
            platform::xbase::run_xbase_tool({"check", data.file(table_name + ".DBF")}, check_out, check_err),
            0)
            << check_out.str() << check_err.str();
        auto production = platform::xbase::open_production_index(*table);
        ASSERT_TRUE(production.status.usable) << production.status.problem;
        const auto& tags = layout.layout().tags;
        if (tags.empty()) continue;
        ASSERT_TRUE(production.index);
        auto infos = production.index->tags();
        ASSERT_EQ(infos.size(), tags.size());
        for (std::size_t i = 0; i < tags.size(); ++i) {
            EXPECT_EQ(infos[i].name, upper(tags[i].index_name));
            EXPECT_EQ(infos[i].key_expression, tags[i].expression);
            EXPECT_EQ(infos[i].unique, tags[i].unique) << tags[i].name;
            EXPECT_TRUE(infos[i].problem.empty()) << tags[i].name << ": " << infos[i].problem;
        }
    }
}

} // namespace
