// The settings-record base: whole-file image, padding and cutting, Post and Refresh, the
// path rule, AddBackSlash, and a file that exists but cannot be read.
#include "shared/settings/settings_record.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/core/error.h"
#include "temp_dir.h"

namespace {

using shared::TTess_Conf_readwrite;
using testsupport::read_whole_file;
using testsupport::write_binary_file;

std::vector<std::uint8_t> counting_bytes(std::size_t n) {
    std::vector<std::uint8_t> bytes(n);
    for (std::size_t i = 0; i < n; ++i)
        bytes[i] = static_cast<std::uint8_t>(i % 251 + 1);
    return bytes;
}

class SettingsRecord : public testsupport::DataDirTest {};

TEST_F(SettingsRecord, MissingFileHoldsNoImageUntilAllocated) {
    TTess_Conf_readwrite rec(dir.path(), "SysTag.Dat");
    EXPECT_EQ(rec.size(), 0);
    EXPECT_EQ(rec.GetBuf(), nullptr);
    EXPECT_FALSE(rec.ReadVal());
    rec.AllocBuf(1024);
    ASSERT_EQ(rec.size(), 1024);
    ASSERT_NE(rec.GetBuf(), nullptr);
    EXPECT_TRUE(rec.WriteVal());
    for (std::uint8_t b : rec.image())
        ASSERT_EQ(b, 0);
}

TEST_F(SettingsRecord, ShortFileIsPaddedAndPostWritesTheWholeImage) {
    const auto bytes = counting_bytes(300);
    write_binary_file(dir.file("SysTag.Dat"), bytes);
    TTess_Conf_readwrite rec(dir.path(), "SysTag.Dat");
    ASSERT_EQ(rec.size(), 300);
    rec.AllocBuf(1024);
    ASSERT_TRUE(rec.Post());
    const std::string file = read_whole_file(dir.file("SysTag.Dat"));
    ASSERT_EQ(file.size(), 1024u);
    EXPECT_EQ(file.substr(0, 300), std::string(bytes.begin(), bytes.end()));
    EXPECT_EQ(file.substr(300), std::string(724, '\0'));
}

TEST_F(SettingsRecord, AllocBufCutsALongerImage) {
    const auto bytes = counting_bytes(300);
    write_binary_file(dir.file("a.dat"), bytes);
    TTess_Conf_readwrite rec(dir.path(), "a.dat");
    rec.AllocBuf(100);
    ASSERT_EQ(rec.size(), 100);
    EXPECT_TRUE(std::equal(rec.image().begin(), rec.image().end(), bytes.begin()));
    rec.AllocBuf(0); // does nothing
    EXPECT_EQ(rec.size(), 100);
    rec.FreeBuf();
    EXPECT_EQ(rec.size(), 0);
    EXPECT_EQ(rec.GetBuf(), nullptr);
}

TEST_F(SettingsRecord, PostOfAnEmptyObjectCreatesNoFile) {
    TTess_Conf_readwrite rec(dir.path(), "a.dat");
    EXPECT_FALSE(rec.Post());
    struct stat st {};
    EXPECT_NE(::stat(dir.file("a.dat").c_str(), &st), 0);
}

TEST_F(SettingsRecord, PostIntoAMissingFolderWritesNothingAndSaysSo) {
    TTess_Conf_readwrite rec(dir.file("nowhere"), "a.dat");
    rec.AllocBuf(16);
    bool wrote = true;
    EXPECT_NO_THROW(wrote = rec.Post());
    EXPECT_FALSE(wrote);
    struct stat st {};
    EXPECT_NE(::stat(dir.file("nowhere").c_str(), &st), 0);
    EXPECT_EQ(rec.size(), 16); // the image stays
}

TEST_F(SettingsRecord, AFolderOfTheFilesNameFailsConstructionNamingTheFile) {
    testsupport::make_dirs(dir.file("SysTag.Dat"));
    try {
        TTess_Conf_readwrite rec(dir.path(), "SysTag.Dat");
        FAIL() << "construction should fail";
    } catch (const platform::FileError& e) {
        EXPECT_NE(std::string(e.what()).find("SysTag.Dat"), std::string::npos) << e.what();
    }
}

TEST_F(SettingsRecord, FileNamesMatchWithoutRegardToCase) {
    write_binary_file(dir.file("SYSTAG.DAT"), counting_bytes(10));
    TTess_Conf_readwrite rec(dir.path(), "Systag.dat");
    EXPECT_EQ(rec.size(), 10);
}

TEST_F(SettingsRecord, RefreshSeesAnotherObjectsPostAndIgnoresAMissingFile) {
    write_binary_file(dir.file("a.dat"), {1, 2, 3});
    TTess_Conf_readwrite reader(dir.path(), "a.dat");
    TTess_Conf_readwrite writer(dir.path(), "a.dat");
    writer.image()[0] = 9;
    ASSERT_TRUE(writer.Post());
    EXPECT_EQ(reader.image()[0], 1);
    reader.Refresh();
    EXPECT_EQ(reader.image()[0], 9);

    TTess_Conf_readwrite missing(dir.path(), "b.dat");
    missing.AllocBuf(4);
    missing.image()[0] = 7;
    missing.Refresh();
    EXPECT_EQ(missing.image()[0], 7);
}

TEST(SettingsRecordPath, JoinsBaseAndNameByTheSuiteRule) {
    struct Case {
        const char* base;
        const char* name;
        const char* path;
    } cases[] = {
        {"", "SysTag.Dat", "SysTag.Dat"},
        {"C:", "SysTag.Dat", "C:SysTag.Dat"},
        {"C:\\Data\\", "SysTag.Dat", "C:\\Data\\SysTag.Dat"},
        {"C:\\Data", "SysTag.Dat", "C:\\Data\\SysTag.Dat"},
    };
    for (const Case& c : cases) {
        // Paths on an unmapped drive simply do not exist, so nothing is loaded.
        TTess_Conf_readwrite rec(c.base, c.name);
        EXPECT_EQ(rec.full_path(), c.path) << "base '" << c.base << "'";
    }
}

TEST(SettingsRecordPath, AddBackSlash) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {"", ""},
        {"C:\\Data\\", "C:\\Data\\"},
        {"C:\\Data", "C:\\Data\\"},
        {"C:", "C:\\"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TTess_Conf_readwrite::AddBackSlash(c.in), c.out) << "'" << c.in << "'";
}

TEST(SettingsRecordBase, SetDataDirectoryCutsToItsWidths) {
    shared::TTess_Conf_readwriteBase d;
    d.SetDataDirectory(std::string(120, 'd'), "EXTENSION-OF-20CHARS");
    EXPECT_EQ(d.Sys, std::string(100, 'd'));
    EXPECT_EQ(d.Ext, "EXTENSION-OF-20C");
    d.ReadLangFile();
    EXPECT_EQ(d.Sys.size(), 100u);
}

} // namespace
