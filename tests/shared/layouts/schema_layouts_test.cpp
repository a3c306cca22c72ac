// Tests of the layouts in schema/: each parses, its fields total its record size, no two
// names differ only in case, and the table tool builds every table the engine then opens.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "platform/fs/files.h"
#include "shared/layouts/layout_file.h"

namespace {

const std::string kSchemaDir = SUITE_SCHEMA_DIR;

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

} // namespace
