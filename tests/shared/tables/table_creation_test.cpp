// Tests of table creation: the real table tool builds a missing table, an existing one is
// never touched, missing layouts and tools are reported, the wait ends at its deadline on
// the clock, and the repair step tells a busy table from a lost index.
#include "shared/tables/table_creation.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "build_paths.h"
#include "platform/ui/scripted_ui.h"
#include "shared/tables/user_table.h"
#include "table_classes_fixture.h"

namespace {

namespace stdfs = std::filesystem;
using platform::ui::CallKind;

class TableCreationTest : public bo_test::TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        tool_dir = stdfs::path(bo_test::tablesmith_path()).parent_path().string();
        // The real tool runs in real time while the clock stands still: each pump gives it
        // a moment (the clock's own steps still decide the deadline).
        ui.set_pump([](int) { std::this_thread::sleep_for(std::chrono::milliseconds(2)); });
    }
    bo::TableCreationContext context() { return {clock, ui, dir.path()}; }
    std::vector<std::string> error_texts() const {
        std::vector<std::string> out;
        for (const auto& call : ui.calls_of(CallKind::Error))
            out.push_back(call.text);
        return out;
    }

    std::string tool_dir;
    platform::ui::ScriptedUi ui;
};

TEST_F(TableCreationTest, BuildsAMissingTableWithTheTool) {
    copy_layout("USER");
    copy_layout("USERLOG");
    auto ctx = context();
    bo::CreateTableFromDef("USER", dir.path(), tool_dir, ctx);
    bo::CreateTableFromDef("USERLOG", dir.path() + "\\", tool_dir + "/", ctx); // trailing separators
    for (const char* file : {"USER.DBF", "USER.CDX", "USERLOG.DBF", "USERLOG.CDX"})
        EXPECT_TRUE(platform::fs::file_exists(dir.file(file))) << file;
    EXPECT_FALSE(platform::fs::file_exists(dir.file("TABLESMITH.TMP")));
    EXPECT_TRUE(ui.calls().empty()) << ui.transcript();

    bo::TTableUser users(setup, clock);
    EXPECT_FALSE(users.FindRecordByUser(1)); // opens with its index
}

TEST_F(TableCreationTest, AnExistingTableIsNeverTouched) {
    make_tables({"USER"});
    platform::fs::remove_file(dir.file("USER.CDX")); // whatever the state of its index
    const std::string before = testsupport::read_whole_file(dir.file("USER.DBF"));
    auto ctx = context();
    bo::CreateTableFromDef("USER", dir.path(), tool_dir, ctx);
    EXPECT_EQ(testsupport::read_whole_file(dir.file("USER.DBF")), before);
    EXPECT_FALSE(platform::fs::file_exists(dir.file("USER.CDX")));
    EXPECT_EQ(clock.sleeps(), 0); // nothing started, nothing waited for
}

TEST_F(TableCreationTest, MissingLayoutOrToolIsReported) {
    auto ctx = context();
    bo::CreateTableFromDef("NOPE", dir.path(), tool_dir, ctx);
    copy_layout("USER");
    bo::CreateTableFromDef("USER", dir.path(), dir.path(), ctx); // no tool there
    EXPECT_EQ(error_texts(),
              (std::vector<std::string>{"File Doesn't Exist: " + dir.path() + "\\NOPE.DEF",
                                        "File Doesn't Exist: " + dir.path() + "\\tablesmith"}));
    EXPECT_FALSE(platform::fs::file_exists(dir.file("USER.DBF")));
}

TEST_F(TableCreationTest, WaitForAnIndexThatNeverComesEndsAfterThirtyMinutesAlsoAcrossMidnight) {
    // A tool that does nothing, started shortly before midnight.
    ui.set_pump([](int) {}); // nothing real to wait for
    testsupport::TempDir idle_dir;
    stdfs::copy_file(testsupport::helper_path("TABLE_CREATION_IDLE_TOOL"), idle_dir.file("tablesmith"));
    copy_layout("USER");
    clock.set(platform::encode_date(2026, 3, 10) + platform::encode_time(23, 50, 0));
    const auto start = clock.ticks_ms();
    auto ctx = context();
    bo::CreateTableFromDef("USER", dir.path(), idle_dir.path(), ctx);
    const auto waited = clock.ticks_ms() - start;
    EXPECT_GE(waited, 30 * 60 * 1000);
    EXPECT_LT(waited, 31 * 60 * 1000);
    EXPECT_FALSE(platform::fs::file_exists(dir.file("USER.DBF")));
    EXPECT_TRUE(ui.calls_of(CallKind::Error).empty());
}

TEST_F(TableCreationTest, CheckTableAvailableBuildsAMissingTableFirst) {
    auto ctx = context();
    EXPECT_FALSE(bo::CheckTableAvailable(nullptr, false, tool_dir, ctx));
    copy_layout("USER");
    bo::TTableUser users(setup, clock);
    EXPECT_TRUE(bo::CheckTableAvailable(&users, false, tool_dir, ctx));
    EXPECT_TRUE(platform::fs::file_exists(dir.file("USER.DBF")));
    users.Open();
}

TEST_F(TableCreationTest, RepairReportsABusyTableAndClosesTheObject) {
    make_tables({"USER"});
    bo::TTableUser holder(setup, clock);
    holder.Open(); // another open: the table cannot be had exclusively
    bo::TTableUser users(setup, clock);
    users.Open();
    auto ctx = context();
    EXPECT_FALSE(bo::CheckTableAvailable(&users, true, tool_dir, ctx));
    EXPECT_FALSE(users.Active());
    EXPECT_EQ(error_texts(), std::vector<std::string>{"Table is Busy: user.dbf"});

    holder.Close();
    EXPECT_TRUE(bo::CheckTableAvailable(&users, true, tool_dir, ctx));
    EXPECT_EQ(error_texts().size(), 1u);
}

TEST_F(TableCreationTest, RepairRebuildsAMissingOrDamagedIndexWithTheTool) {
    struct Case {
        const char* name;
        bool damaged; // else missing
    };
    for (Case c : {Case{"missing", false}, Case{"damaged", true}}) {
        SCOPED_TRACE(c.name);
        testsupport::TempDir data;
        setup.DataDir = data.path();
        ASSERT_TRUE(platform::fs::copy_file(build_paths::schema_dir() + "/USER.DEF",
                                            data.file("USER.DEF"), true));
        shared::TablesmithOptions options;
        options.marker_directory = data.path();
        ASSERT_EQ(shared::build_table("USER", data.path(), options).status, shared::BuildStatus::Built);
        if (c.damaged)
            testsupport::write_text_file(data.file("USER.CDX"), std::string(1024, 'x'));
        else
            platform::fs::remove_file(data.file("USER.CDX"));

        bo::TTableUser users(setup, clock);
        EXPECT_THROW(users.FindRecordByUser(1), platform::Error);
        bo::TableCreationContext ctx{clock, ui, data.path()};
        EXPECT_TRUE(bo::CheckTableAvailable(&users, true, tool_dir, ctx));
        EXPECT_FALSE(users.FindRecordByUser(1)); // the index is usable again
        EXPECT_TRUE(ui.calls().empty()) << ui.transcript();
    }
}

} // namespace
