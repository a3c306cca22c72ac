// Tests of the table tool: building a table and its index from a layout in the order a
// waiting caller relies on, leaving existing tables alone, rebuilding a lost index,
// refusing bad layouts, building a whole directory, installing layouts, and the command line.
#include "shared/layouts/tablesmith.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "platform/fs/files.h"
#include "platform/xbase/cdx_file.h"
#include "platform/xbase/cdx_index.h"
#include "platform/xbase/dbf_table.h"
#include "shared/layouts/layout_file.h"
#include "temp_dir.h"

namespace {

namespace xb = platform::xbase;
using shared::BuildStatus;
using shared::TablesmithStep;
using testsupport::TempDir;

std::string layout_row(const std::vector<std::string>& cells, const std::vector<int>& cols) {
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (line.size() < static_cast<std::size_t>(cols[i])) line.resize(cols[i], ' ');
        line += cells[i];
    }
    return line + "\r\n";
}

const std::vector<int> kF = {0, 8, 20, 25, 30, 35, 40, 44};
const std::vector<int> kT = {0, 8, 16, 20};

// Items with text, numbers, an array, a memo and a day-number date; a unique tag on the
// code and tags with several components.
std::string items_layout() {
    return "$Items\r\n#6\r\n" + layout_row({"!", "!", "!", "!", "!", "!", "!", "!"}, kF) +
           layout_row({"CODE", "code", "12", "", "16", "15"}, kF) + layout_row({"DESC", "name", "10", "", "31", "30"}, kF) +
           layout_row({"QTY", "on hand", "20"}, kF) + layout_row({"PRICE", "prices", "31", "3", "", "9", "2"}, kF) +
           layout_row({"NOTES", "notes", "50"}, kF) + layout_row({"SOLD", "last sale", "120", "", "", "", "", "6"}, kF) +
           "#3\r\n" + layout_row({"!", "!", "!", "!"}, kT) + layout_row({"CODE", "CODE", "", "0"}, kT) +
           layout_row({"DESC", "DESC", "", "1"}, kT) + layout_row({"", "QTY"}, kT) + layout_row({"SOLD#", "SOLD", "", "1"}, kT);
}

struct Fixture : ::testing::Test {
    TempDir data; // the data directory
    TempDir work; // the tool's current directory, where the marker lives
    shared::TablesmithOptions options;

    Fixture() { options.marker_directory = work.path(); }

    std::string marker() const { return work.file("TABLESMITH.TMP"); }

    int run(const std::vector<std::string>& args, std::string* out = nullptr, std::string* err = nullptr) {
        std::ostringstream o, e;
        int code = shared::run_tablesmith(args, o, e, options);
        if (out) *out = o.str();
        if (err) *err = e.str();
        return code;
    }

    std::vector<std::string> files() const { return platform::fs::list_directory(data.path()); }
};

// Snapshot of a file: its bytes and its modification time.
struct FileState {
    std::string bytes;
    std::filesystem::file_time_type mtime;
    bool operator==(const FileState&) const = default;
};

FileState state(const std::string& path) {
    return {testsupport::read_whole_file(path), std::filesystem::last_write_time(path)};
}

void append_items(const std::string& dbf, int count, int deleted) {
    auto table = xb::DbfTable::open(dbf);
    auto index = xb::open_production_index(*table);
    ASSERT_TRUE(index.status.usable) << index.status.problem;
    for (int i = 1; i <= count; ++i) {
        table->blank_buffer();
        table->set_text(table->find_field("CODE"), "item" + std::to_string(i));
        table->set_text(table->find_field("DESC"), i % 2 ? "odd" : "even");
        table->set_integer(table->find_field("QTY"), i);
        table->set_date(table->find_field("SOLD"), 40000.0 + i);
        table->set_text(table->find_field("NOTES"), "note " + std::to_string(i));
        table->append();
        if (i == deleted) table->mark_deleted();
    }
}

// Entries of every tag of the table's production index, after its own check found no fault.
std::vector<std::size_t> tag_entries(const std::string& dbf) {
    auto table = xb::DbfTable::open(dbf);
    auto production = xb::open_production_index(*table);
    EXPECT_TRUE(production.status.usable) << production.status.problem;
    std::vector<std::size_t> counts;
    if (!production.index) return counts;
    EXPECT_EQ(production.index->check(), std::vector<std::string>{});
    xb::cdx::ReadScope scope(production.index->file());
    for (std::size_t i = 0; i < production.index->tags().size(); ++i) {
        std::vector<xb::cdx::Entry> entries;
        production.index->tree(static_cast<int>(i)).check(&entries);
        counts.push_back(entries.size());
    }
    return counts;
}

using Tablesmith = Fixture;

TEST_F(Tablesmith, BuildsTheTableAndItsIndexFromTheLayout) {
    testsupport::write_text_file(data.file("items.def"), items_layout());
    std::vector<TablesmithStep> steps;
    options.on_step = [&](TablesmithStep s, std::string_view table) {
        EXPECT_EQ(table, "ITEMS");
        EXPECT_TRUE(platform::fs::file_exists(marker())) << "the marker exists at every step";
        const bool dbf = platform::fs::file_exists(data.file("ITEMS.DBF"));
        const bool cdx = platform::fs::file_exists(data.file("ITEMS.CDX"));
        switch (s) {
        case TablesmithStep::MarkerCreated:
        case TablesmithStep::FilesBuilt:
            EXPECT_FALSE(dbf || cdx) << "nothing is in place before the renames";
            break;
        case TablesmithStep::TableInPlace:
            EXPECT_TRUE(dbf);
            EXPECT_TRUE(platform::fs::file_exists(data.file("ITEMS.FPT")));
            EXPECT_FALSE(cdx) << "the index follows the table";
            break;
        case TablesmithStep::IndexInPlace:
            EXPECT_TRUE(dbf && cdx);
            break;
        }
        steps.push_back(s);
    };
    shared::BuildReport report = shared::build_table("ITEMS", data.path(), options);
    ASSERT_EQ(report.status, BuildStatus::Built) << report.message;
    EXPECT_EQ(steps,
              (std::vector<TablesmithStep>{TablesmithStep::MarkerCreated, TablesmithStep::FilesBuilt,
                                           TablesmithStep::TableInPlace, TablesmithStep::IndexInPlace}));
    EXPECT_FALSE(platform::fs::file_exists(marker())) << "the marker is deleted last";
    EXPECT_EQ(files(), (std::vector<std::string>{"ITEMS.CDX", "ITEMS.DBF", "ITEMS.FPT", "items.def"}));

    shared::LayoutResult layout = shared::read_layout(data.file("items.def"));
    ASSERT_TRUE(layout.ok());
    auto table = xb::DbfTable::open(data.file("ITEMS.DBF"));
    ASSERT_EQ(table->field_count(), static_cast<int>(layout.layout().table_fields.size()));
    for (const auto& f : layout.layout().table_fields) {
        SCOPED_TRACE(f.name);
        int i = table->find_field(f.name);
        ASSERT_GE(i, 0);
        EXPECT_EQ(table->field(i).type, f.type);
        if (f.type != 'M') {
            EXPECT_EQ(table->field(i).length, f.width);
        }
        EXPECT_EQ(table->field(i).decimals, f.decimals);
    }
    EXPECT_TRUE(table->has_production_index_flag());
    auto production = xb::open_production_index(*table);
    ASSERT_TRUE(production.status.usable) << production.status.problem;
    std::vector<xb::TagInfo> tags = production.index->tags();
    ASSERT_EQ(tags.size(), 3u);
    EXPECT_EQ(tags[0].name, "CODE");
    EXPECT_EQ(tags[0].key_expression, "UPPER(CODE)");
    EXPECT_TRUE(tags[0].unique);
    EXPECT_EQ(tags[1].key_expression, "DESC+STR(QTY,4,0)");
    EXPECT_FALSE(tags[1].unique);
    EXPECT_EQ(tags[2].name, "SOLD_");
    EXPECT_EQ(tags[2].key_expression, "DTOS(SOLD)");
    for (const auto& tag : tags)
        EXPECT_EQ(tag.filter, ".NOT. DELETED()");
}

TEST_F(Tablesmith, AnExistingTableIsNeverTouched) {
    testsupport::write_text_file(data.file("ITEMS.DEF"), items_layout());
    ASSERT_EQ(shared::build_table("ITEMS", data.path(), options).status, BuildStatus::Built);
    append_items(data.file("ITEMS.DBF"), 3, 0);
    const std::vector<std::string> names = {"ITEMS.DBF", "ITEMS.CDX", "ITEMS.FPT"};
    std::vector<FileState> before;
    for (const auto& n : names)
        before.push_back(state(data.file(n)));

    std::string out;
    EXPECT_EQ(run({"items", data.path()}, &out), 0);
    EXPECT_NE(out.find("left unchanged"), std::string::npos) << out;
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_TRUE(state(data.file(names[i])) == before[i]) << names[i] << " changed";

    // Whatever the state of its index: a table without its .CDX stays without it.
    platform::fs::remove_file(data.file("ITEMS.CDX"));
    EXPECT_EQ(run({"ITEMS.DBF", data.path()}), 0);
    EXPECT_FALSE(platform::fs::file_exists(data.file("ITEMS.CDX")));
    EXPECT_TRUE(state(data.file("ITEMS.DBF")) == before[0]);
    EXPECT_FALSE(platform::fs::file_exists(marker()));
}

TEST_F(Tablesmith, ReindexRestoresALostOrDamagedIndexWithEveryLiveRecord) {
    const struct {
        const char* what;
        bool remove;
    } cases[] = {{"deleted index", true}, {"damaged index", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        testsupport::write_text_file(dir.file("ITEMS.DEF"), items_layout());
        ASSERT_EQ(shared::build_table("ITEMS", dir.path(), options).status, BuildStatus::Built);
        append_items(dir.file("ITEMS.DBF"), 7, 3);
        if (c.remove)
            platform::fs::remove_file(dir.file("ITEMS.CDX"));
        else
            testsupport::write_text_file(dir.file("ITEMS.CDX"), std::string(1024, 'x'));

        std::string out, err;
        ASSERT_EQ(run({"--reindex", "ITEMS", dir.path()}, &out, &err), 0) << err;
        EXPECT_NE(out.find("rebuilt the index"), std::string::npos) << out;
        EXPECT_EQ(tag_entries(dir.file("ITEMS.DBF")), (std::vector<std::size_t>{6, 6, 6}));
        EXPECT_EQ(platform::fs::list_directory(dir.path()),
                  (std::vector<std::string>{"ITEMS.CDX", "ITEMS.DBF", "ITEMS.DEF", "ITEMS.FPT"}));
        EXPECT_FALSE(platform::fs::file_exists(marker()));
    }
}

TEST_F(Tablesmith, ReindexOfAMissingTableFails) {
    testsupport::write_text_file(data.file("ITEMS.DEF"), items_layout());
    std::string err;
    EXPECT_EQ(run({"--reindex", "ITEMS", data.path()}, nullptr, &err), 1);
    EXPECT_NE(err.find("ITEMS.DBF does not exist"), std::string::npos) << err;
    EXPECT_EQ(files(), std::vector<std::string>{"ITEMS.DEF"});
}

// A layout that does not parse builds nothing; the message names the file, the line and the fault.
TEST_F(Tablesmith, ABadLayoutBuildsNothingAndFails) {
    const std::string ruler = layout_row({"!", "!", "!", "!", "!", "!", "!", "!"}, kF);
    const std::string tag_ruler = layout_row({"!", "!", "!", "!"}, kT);
    const struct {
        const char* what;
        std::string text;
        const char* where;
        const char* fault;
    } cases[] = {
        {"bad type", "#2\r\n" + ruler + layout_row({"A", "", "20"}, kF) + layout_row({"B", "", "99"}, kF), "line 4",
         "bad type 99"},
        {"unknown field in a tag",
         "#1\r\n" + ruler + layout_row({"A", "", "20"}, kF) + "#1\r\n" + tag_ruler + layout_row({"T", "NOSUCH"}, kT),
         "line 6", "unknown field 'NOSUCH'"},
        {"count mismatch", "#3\r\n" + ruler + layout_row({"A", "", "20"}, kF), "line 1", "announces 3 field lines"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        testsupport::write_text_file(dir.file("BAD.DEF"), c.text);
        std::string err;
        EXPECT_EQ(run({"BAD", dir.path()}, nullptr, &err), 1);
        EXPECT_NE(err.find("BAD.DEF, " + std::string(c.where) + ": "), std::string::npos) << err;
        EXPECT_NE(err.find(c.fault), std::string::npos) << err;
        EXPECT_EQ(platform::fs::list_directory(dir.path()), std::vector<std::string>{"BAD.DEF"});
        EXPECT_FALSE(platform::fs::file_exists(marker()));
    }
    std::string err;
    EXPECT_EQ(run({"NOLAYOUT", data.path()}, nullptr, &err), 1);
    EXPECT_NE(err.find("NOLAYOUT.DEF: the layout file does not exist"), std::string::npos) << err;
}

TEST_F(Tablesmith, AllBuildsEveryMissingTableAndReportsTheFailures) {
    testsupport::write_text_file(data.file("ITEMS.DEF"), items_layout());
    testsupport::write_text_file(data.file("Other.def"), items_layout());
    testsupport::write_text_file(data.file("BAD.DEF"), "#1\r\n");
    ASSERT_EQ(shared::build_table("ITEMS", data.path(), options).status, BuildStatus::Built);
    const FileState items = state(data.file("ITEMS.DBF"));

    std::string out, err;
    EXPECT_EQ(run({"--all", data.path()}, &out, &err), 1);
    EXPECT_NE(err.find("BAD: "), std::string::npos) << err;
    EXPECT_NE(out.find("1 tables built"), std::string::npos) << out;
    EXPECT_TRUE(state(data.file("ITEMS.DBF")) == items);
    EXPECT_EQ(files(),
              (std::vector<std::string>{"BAD.DEF", "ITEMS.CDX", "ITEMS.DBF", "ITEMS.DEF", "ITEMS.FPT",
                                        "Other.CDX", "Other.DBF", "Other.FPT", "Other.def"}));
    EXPECT_FALSE(platform::fs::file_exists(marker()));
}

TEST_F(Tablesmith, InstallCopiesTheLayoutsReplacingThoseOfAnyCase) {
    TempDir schema;
    testsupport::write_text_file(schema.file("ITEMS.DEF"), items_layout());
    testsupport::write_text_file(schema.file("B.DEF"), "new b");
    testsupport::write_text_file(schema.file("README.md"), "not a layout");
    testsupport::write_text_file(data.file("items.def"), "old items");
    options.schema_directory = "/no/such/folder";

    std::string out;
    EXPECT_EQ(run({"--schema", schema.path(), "--install", data.path()}, &out), 0);
    EXPECT_NE(out.find("copied 2 layouts"), std::string::npos) << out;
    EXPECT_EQ(files(), (std::vector<std::string>{"B.DEF", "items.def"}));
    EXPECT_EQ(testsupport::read_whole_file(data.file("items.def")), items_layout());

    // Into a data directory that does not exist yet.
    EXPECT_EQ(run({"--schema", schema.path(), "--install", data.file("new/data")}), 0);
    EXPECT_TRUE(platform::fs::file_exists(data.file("new/data/B.DEF")));

    std::string err;
    EXPECT_EQ(run({"--install", data.path()}, nullptr, &err), 1);
    EXPECT_NE(err.find("no layout files (*.DEF) in /no/such/folder"), std::string::npos) << err;
}

TEST_F(Tablesmith, ABadCommandLineExitsWithUsage) {
    const std::vector<std::vector<std::string>> cases = {
        {},           {"ONLYTABLE"},   {"--all"}, {"--reindex", "T"}, {"--install"}, {"--bogus", "x"},
        {"--schema"}, {"A", "B", "C"},
    };
    for (const auto& args : cases) {
        std::string err;
        EXPECT_EQ(run(args, nullptr, &err), 2) << ::testing::PrintToString(args);
        EXPECT_NE(err.find("usage: tablesmith"), std::string::npos);
    }
}

TEST_F(Tablesmith, AMarkerThatCannotBeMadeBuildsNothing) {
    testsupport::write_text_file(data.file("ITEMS.DEF"), items_layout());
    options.marker_directory = data.file("missing");
    std::string err;
    EXPECT_EQ(run({"ITEMS", data.path()}, nullptr, &err), 1);
    EXPECT_NE(err.find("TABLESMITH.TMP could not be created"), std::string::npos) << err;
    EXPECT_EQ(files(), std::vector<std::string>{"ITEMS.DEF"});
}

} // namespace
