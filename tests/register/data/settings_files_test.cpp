// Tests of the register's settings readers, directory rules, language blocks and tag-file
// transfer.
#include "register/data/settings_files.h"

#include <gtest/gtest.h>

#include "platform/binary/record_image.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "platform/ui/scripted_ui.h"
#include "register/data/data_context.h"
#include "shared/settings/appltag.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/systag_layout.h"
#include "shared/settings/termtag_layout.h"
#include "temp_dir.h"

namespace {

using shared::StoreTagField;
using shared::SysTagField;
using shared::TermTagField;

std::vector<std::uint8_t> image_of(std::size_t size) {
    return std::vector<std::uint8_t>(size, 0);
}
std::string as_text(const std::vector<std::uint8_t>& b) {
    return std::string(b.begin(), b.end());
}

class SettingsFilesTest : public testsupport::DataDirTest {
protected:
    platform::FixedClock clock;
    platform::ui::ScriptedUi ui;
    std::string work = dir.file("work");
    reg::RegisterDataContext context{clock, ui, work};
    reg::RegisterSettings settings{context};

    void SetUp() override { testsupport::make_dirs(work); }

    // Writes systag.dat into the working directory with the given directories.
    void write_system(const std::string& data, const std::string& alternate_data, const std::string& windows,
                      const std::string& program = "", const std::string& alternate_program = "") {
        auto image = image_of(shared::kSysTagSize);
        platform::write_text(image, shared::systag_field(SysTagField::data_directory), data);
        platform::write_text(image, shared::systag_field(SysTagField::alternate_data_directory),
                             alternate_data);
        platform::write_text(image, shared::systag_field(SysTagField::standard_windows_directory), windows);
        platform::write_text(image, shared::systag_field(SysTagField::program_directory), program);
        platform::write_text(image, shared::systag_field(SysTagField::alternate_program_directory),
                             alternate_program);
        testsupport::write_binary_file(work + "/systag.dat", image);
    }
};

TEST_F(SettingsFilesTest, DirectoryRules) {
    write_system("F:\\DATA", "C:\\POSDATA", "G:\\WIN", "F:\\PROG", "C:\\POS");
    ASSERT_NE(settings.read_system_tag(), nullptr);
    struct Case {
        bool alternate, windows;
        const char* data_path;
        const char* local_path;
    };
    const Case cases[] = {
        {false, false, "F:\\DATA\\x.dbf", "F:\\PROG\\x.dbf"},
        {true, false, "C:\\POSDATA\\x.dbf", "C:\\POS\\x.dbf"},
        {false, true, "G:\\WIN\\x.dbf", "F:\\PROG\\x.dbf"},
        {true, true, "C:\\POSDATA\\x.dbf", "C:\\POS\\x.dbf"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(context.set_data_dir_mode(c.alternate, c.windows), 0);
        EXPECT_EQ(settings.data_path("x.dbf"), c.data_path) << c.alternate << c.windows;
        EXPECT_EQ(settings.local_path("x.dbf"), c.local_path) << c.alternate << c.windows;
    }
}

TEST_F(SettingsFilesTest, WindowsModeWithoutWindowsDirectoryUsesTheDataDirectory) {
    write_system("F:\\DATA", "C:\\POSDATA", "");
    settings.read_system_tag();
    context.set_data_dir_mode(false, true);
    EXPECT_EQ(settings.data_path("STORETAG.DAT"), "F:\\DATA\\STORETAG.DAT");
    EXPECT_EQ(reg::path_join("A:\\B", "c"), "A:\\B\\c");
}

TEST_F(SettingsFilesTest, MissingSystemFileReadsAsZerosAndIsNotCreated) {
    ASSERT_NE(settings.read_system_tag(), nullptr);
    EXPECT_EQ(settings.system_block().size(), 1024u);
    EXPECT_FALSE(platform::fs::file_exists(work + "/systag.dat"));
    EXPECT_EQ(settings.data_directory(), "");
    testsupport::make_dirs(work + "/systag.dat"); // a folder: exists, cannot be read
    EXPECT_EQ(settings.read_system_tag(), nullptr);
}

TEST_F(SettingsFilesTest, SystemFileNameIsMatchedWithoutCase) {
    auto image = image_of(shared::kSysTagSize);
    platform::write_text(image, shared::systag_field(SysTagField::data_directory), "/store/data");
    testsupport::write_binary_file(work + "/SysTag.Dat", image);
    settings.read_system_tag();
    EXPECT_EQ(settings.data_directory(), "/store/data");
}

TEST_F(SettingsFilesTest, TerminalRecordReadsItsFirst1405BytesAndIsWrittenBackWhole) {
    auto image = image_of(shared::kTermTagSize);
    platform::write_int(image, shared::termtag_field(TermTagField::terminal_num), 7);
    image.back() = 0x5A; // byte 1405: not the register's
    testsupport::write_binary_file(work + "/termtag.dat", image);
    ASSERT_NE(settings.terminal_tag(), nullptr);
    EXPECT_EQ(settings.terminal_block().size(), 1405u);
    EXPECT_EQ(settings.number(settings.terminal_block(), shared::termtag_field(TermTagField::terminal_num)),
              7);
    platform::write_int(settings.terminal_block(), shared::termtag_field(TermTagField::terminal_num), 9);
    EXPECT_EQ(settings.save_terminal_tag(), 0);
    const std::string file = testsupport::read_whole_file(work + "/termtag.dat");
    ASSERT_EQ(file.size(), 1406u);
    EXPECT_EQ(static_cast<unsigned char>(file[1405]), 0x5A);
    EXPECT_EQ(file[51], 9);
}

TEST_F(SettingsFilesTest, MissingRecordFilesAreCreatedEmptyByTheRead) {
    write_system(dir.path(), "", "");
    settings.read_system_tag();
    settings.terminal_tag();
    settings.store_tag();
    settings.read_appl_tag();
    settings.read_keyboard_tag();
    for (const std::string& path :
         {work + "/termtag.dat", dir.file("storetag.dat"), dir.file("appltag.dat"), work + "/keybdtag.dat"}) {
        EXPECT_TRUE(platform::fs::file_exists(path)) << path;
        EXPECT_EQ(platform::fs::file_size(path), 0) << path;
    }
    EXPECT_EQ(settings.appl_block().size(), shared::kApplTagSize);
    EXPECT_EQ(settings.keyboard_block().size(), 8610u);
}

TEST_F(SettingsFilesTest, StoreRecordGivesThe33TerminalDirectories) {
    write_system(dir.path(), "", "");
    settings.read_system_tag();
    EXPECT_EQ(settings.store_tag_ptr(), nullptr);
    auto image = image_of(shared::kStoreTagSize);
    const auto& dirs = shared::storetag_field(StoreTagField::TerminalDirs);
    const auto& more = shared::storetag_field(StoreTagField::TerminalDirsMore);
    for (int i = 0; i < 16; ++i)
        platform::write_text(image, dirs, "F:\\TERM" + std::to_string(i), i);
    for (int i = 0; i < 17; ++i)
        platform::write_text(image, more, "F:\\MORE" + std::to_string(i), i);
    testsupport::write_binary_file(dir.file("STORETAG.DAT"), image);

    ASSERT_NE(settings.store_tag(), nullptr);
    EXPECT_EQ(settings.store_block().size(), 6739u);
    EXPECT_EQ(settings.terminal_directory(0), "F:\\TERM0");
    EXPECT_EQ(settings.terminal_directory(15), "F:\\TERM15");
    EXPECT_EQ(settings.terminal_directory(16), "F:\\MORE0");
    EXPECT_EQ(settings.terminal_directory(32), "F:\\MORE16");
    EXPECT_EQ(settings.terminal_directory(33), "");
    EXPECT_EQ(settings.terminal_directory(-1), "");

    // Every store_tag call reloads the file.
    platform::write_text(image, dirs, "F:\\CHANGED", 1);
    testsupport::write_binary_file(dir.file("STORETAG.DAT"), image);
    settings.store_tag();
    EXPECT_EQ(settings.terminal_directory(1), "F:\\CHANGED");
    settings.free_store_tag();
    EXPECT_EQ(settings.store_tag_ptr(), nullptr);
    EXPECT_EQ(settings.terminal_directory(0), "");
}

TEST_F(SettingsFilesTest, LanguageBlocks) {
    write_system(dir.path(), "", "");
    settings.read_system_tag();
    EXPECT_EQ(settings.lang_file_path("SECURE", ""), dir.path() + "\\SECURE.ENG");
    EXPECT_EQ(settings.lang_file_path("SECURE", "FRA"), dir.path() + "\\SECURE.FRA");
    testsupport::write_text_file(dir.file("SECURE.FRA"), "Utilisateur");
    const auto loaded = settings.load_language_block(22, "SECURE", "FRA");
    EXPECT_EQ(as_text(loaded), std::string("Utilisateur") + std::string(11, '\0'));
    const auto missing = settings.load_language_block(22, "SECURE", "");
    EXPECT_EQ(missing, std::vector<std::uint8_t>(22, 0));
    EXPECT_FALSE(platform::fs::file_exists(dir.file("SECURE.ENG")));
}

TEST_F(SettingsFilesTest, TagFileTransfer) {
    std::vector<std::uint8_t> block(8, 0xFF);
    testsupport::write_text_file(dir.file("short.dat"), "abc");
    EXPECT_EQ(reg::load_tag_file(dir.file("short.dat"), block), 0);
    EXPECT_EQ(as_text(block), std::string("abc") + std::string(5, '\0'));
    testsupport::make_dirs(dir.file("folder.dat"));
    EXPECT_EQ(reg::load_tag_file(dir.file("folder.dat"), block), 1);
    EXPECT_EQ(reg::save_tag_file(dir.file("folder.dat"), block), -1);
    EXPECT_EQ(reg::save_tag_file(dir.file("new.dat"), block), 0);
    EXPECT_EQ(platform::fs::file_size(dir.file("new.dat")), 8);
    EXPECT_FALSE(reg::open_or_create(false, true, dir.file("absent.dat")).is_open());
    EXPECT_FALSE(platform::fs::file_exists(dir.file("absent.dat")));
}

} // namespace
