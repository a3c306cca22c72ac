// Tests of the removal of a table's files before a rebuild.
#include "register/data/table_files.h"

#include <gtest/gtest.h>

#include "platform/binary/record_image.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "platform/ui/scripted_ui.h"
#include "register/data/data_context.h"
#include "register/data/settings_files.h"
#include "shared/settings/systag_layout.h"
#include "temp_dir.h"

namespace {

using platform::ui::ModalResult;

class TableFilesTest : public testsupport::DataDirTest {
protected:
    platform::FixedClock clock;
    platform::ui::ScriptedUi ui;
    std::string data = dir.file("data");
    reg::RegisterDataContext context{clock, ui, dir.path()};
    reg::RegisterSettings settings{context};

    void SetUp() override {
        testsupport::make_dirs(data);
        std::vector<std::uint8_t> sys(shared::kSysTagSize, 0);
        platform::write_text(sys, shared::systag_field(shared::SysTagField::data_directory), data);
        testsupport::write_binary_file(dir.file("systag.dat"), sys);
        settings.read_system_tag();
        ui.require_answers_for_all(true);
    }
    void make(const char* name) { testsupport::write_text_file(data + "/" + name, "x"); }
};

TEST_F(TableFilesTest, RemovesEveryFileOfTheTable) {
    for (const char* name : {"PLU.dbf", "PLU.CDX", "PLU.MDX", "PLU.upd", "PLUS.dbf"})
        make(name);
    EXPECT_EQ(reg::delete_table_files(settings, "PLU", "Items"), 0);
    EXPECT_EQ(platform::fs::list_directory(data), (std::vector<std::string>{"PLUS.dbf"}));
    EXPECT_TRUE(ui.calls().empty());
    // Nothing left to remove is no error.
    EXPECT_EQ(reg::delete_table_files(settings, "PLU", "Items"), 0);
}

TEST_F(TableFilesTest, TableFileThatCannotBeRemovedAsksUntilCancel) {
    testsupport::make_dirs(data + "/PLU.dbf/held"); // cannot be removed as a file
    ui.expect(ModalResult::OK);
    ui.expect(ModalResult::Cancel);
    EXPECT_EQ(reg::delete_table_files(settings, "PLU", "Items"), 1);
    ASSERT_EQ(ui.calls().size(), 2u);
    EXPECT_EQ(ui.calls()[0].text, "This facility requires exclusive access to the Items file.");
    EXPECT_EQ(ui.calls()[0].buttons, platform::ui::buttons::OKCancel);
}

TEST_F(TableFilesTest, IndexThatCannotBeRemovedIsReported) {
    make("PLU.dbf");
    make("PLU.upd");
    testsupport::make_dirs(data + "/PLU.CDX/held");
    ui.expect(ModalResult::OK); // go on
    EXPECT_EQ(reg::delete_table_files(settings, "PLU", "Items"), 0);
    EXPECT_EQ(ui.calls().at(0).text, "Can't delete PLU.CDX");
    EXPECT_FALSE(platform::fs::file_exists(data + "/PLU.upd"));

    make("PLU.dbf");
    ui.expect(ModalResult::Cancel); // give up
    EXPECT_EQ(reg::delete_table_files(settings, "PLU", "Items"), 1);
}

TEST_F(TableFilesTest, FileExists) {
    make("a.txt");
    EXPECT_EQ(reg::file_exists(data + "/a.txt"), 1);
    EXPECT_EQ(reg::file_exists(data), 1);
    EXPECT_EQ(reg::file_exists(data + "/b.txt"), 0);
}

} // namespace
