// INI files with Windows profile semantics: reads of hand-written files, writes that keep
// every other byte, deletes, the typed readers and the drive map section.
#include "platform/ini/ini_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/error.h"
#include "child_process.h"
#include "temp_dir.h"

namespace {

using testsupport::read_whole_file;
using testsupport::write_text_file;

class IniFileTest : public testsupport::DataDirTest {
protected:
    std::string path() const { return dir.file("store.ini"); }
    platform::IniFile ini() const { return platform::IniFile(path()); }
};

// Odd spacing, mixed case, comments, quotes, duplicates and lines that mean nothing.
const char kHandWritten[] = "orphan=before any section\r\n"
                            "; Store settings, edited by hand\r\n"
                            "[  Store ]\r\n"
                            "   Name   =   Main Street Market   \r\n"
                            "NUMBER=0042\r\n"
                            "# a hash comment=not a key\r\n"
                            "this line has no equals sign\r\n"
                            "[broken section\r\n"
                            "Quoted = \"  padded  \"\r\n"
                            "Single='x'\r\n"
                            "HalfQuoted=\"open\r\n"
                            "Empty=\r\n"
                            "number=second of a duplicate\r\n"
                            "=value without key\r\n"
                            "\r\n"
                            "[PRINTERS]\r\n"
                            "port=COM1\r\n"
                            "[store]\r\n"
                            "Name=second section of the same name\r\n"
                            "Late=only in the second section\r\n";

struct Lookup {
    const char* section;
    const char* key;
    const char* expected; // nullptr: the default
};

TEST_F(IniFileTest, HandWrittenFileReadsRight) {
    write_text_file(path(), kHandWritten);
    const Lookup lookups[] = {
        {"Store", "Name", "Main Street Market"},
        {"sTORE", "nAME", "Main Street Market"},
        {" Store ", " Name ", "Main Street Market"},
        {"Store", "Number", "0042"},
        {"Store", "Quoted", "  padded  "},
        {"Store", "Single", "x"},
        {"Store", "HalfQuoted", "\"open"},
        {"Store", "Empty", ""},
        {"Store", "# a hash comment", nullptr},
        {"Store", "this line has no equals sign", nullptr},
        {"Store", "Late", nullptr},
        {"", "orphan", nullptr},
        {"Printers", "Port", "COM1"},
        {"Printers", "Name", nullptr},
        {"Missing", "Name", nullptr},
    };
    const auto file = ini();
    for (const auto& l : lookups) {
        SCOPED_TRACE(std::string(l.section) + "/" + l.key);
        EXPECT_EQ(file.ReadString(l.section, l.key, "<default>"), l.expected ? l.expected : "<default>");
        EXPECT_EQ(file.ValueExists(l.section, l.key), l.expected != nullptr);
    }
    EXPECT_EQ(file.ReadInteger("Store", "number", -1), 42);
    EXPECT_TRUE(file.SectionExists("printers"));
    EXPECT_FALSE(file.SectionExists("broken section"));
    EXPECT_EQ(file.ReadSections(), (std::vector<std::string>{"Store", "PRINTERS"}));
    EXPECT_EQ(file.ReadSection("STORE"),
              (std::vector<std::string>{"Name", "NUMBER", "Quoted", "Single", "HalfQuoted", "Empty"}));
    EXPECT_EQ(file.ReadSectionValues("store"),
              (std::vector<std::string>{"Name=Main Street Market", "NUMBER=0042", "Quoted=  padded  ",
                                        "Single=x", "HalfQuoted=\"open", "Empty="}));
    EXPECT_TRUE(file.ReadSection("Missing").empty());
}

TEST_F(IniFileTest, MissingFileGivesDefaultsAndTheFirstWriteCreatesIt) {
    auto file = ini();
    EXPECT_EQ(file.ReadString("Store", "Name", "none"), "none");
    EXPECT_EQ(file.ReadInteger("Store", "Number", 7), 7);
    EXPECT_TRUE(file.ReadBool("Store", "Open", true));
    EXPECT_EQ(file.ReadFloat("Store", "Rate", 1.5), 1.5);
    EXPECT_FALSE(file.SectionExists("Store"));
    EXPECT_TRUE(file.ReadSections().empty());
    file.DeleteKey("Store", "Name");
    file.EraseSection("Store");
    EXPECT_FALSE(std::filesystem::exists(path())) << "a delete created the file";

    file.WriteString("Store", "Name", "Corner Shop");
    EXPECT_EQ(read_whole_file(path()), "[Store]\r\nName=Corner Shop\r\n");
    EXPECT_EQ(file.ReadString("store", "name", ""), "Corner Shop");
}

TEST_F(IniFileTest, WriteReplacesOnlyTheFirstMatchingKeyLine) {
    write_text_file(path(), kHandWritten);
    auto file = ini();
    file.WriteString("STORE", "number", "43");
    std::string expected = kHandWritten;
    expected.replace(expected.find("NUMBER=0042"), 11, "NUMBER=43");
    EXPECT_EQ(read_whole_file(path()), expected);
    EXPECT_EQ(file.ReadInteger("Store", "Number", 0), 43);
}

TEST_F(IniFileTest, MissingKeyGoesAfterTheLastNonBlankLineOfItsSection) {
    const std::string before = "[A]\nx=1\n; note\n\n\n[B]\ny=2\n";
    write_text_file(path(), before);
    auto file = ini();
    file.WriteString("a", "NewKey", "v");
    EXPECT_EQ(read_whole_file(path()), "[A]\nx=1\n; note\nNewKey=v\n\n\n[B]\ny=2\n");
    file.WriteInteger("B", "z", -5);
    EXPECT_EQ(read_whole_file(path()), "[A]\nx=1\n; note\nNewKey=v\n\n\n[B]\ny=2\nz=-5\n");
}

TEST_F(IniFileTest, MissingSectionIsAppendedInTheFileLineEndStyle) {
    struct Case {
        const char* name;
        const char* before;
        const char* after;
    };
    const Case cases[] = {
        {"crlf", "[A]\r\nx=1\r\n", "[A]\r\nx=1\r\n\r\n[New]\r\nk=v\r\n"},
        {"lf", "[A]\nx=1\n", "[A]\nx=1\n\n[New]\nk=v\n"},
        {"no final line end", "[A]\r\nx=1", "[A]\r\nx=1\r\n\r\n[New]\r\nk=v\r\n"},
        {"ends with a blank line", "[A]\nx=1\n\n", "[A]\nx=1\n\n[New]\nk=v\n"},
        {"empty file", "", "[New]\r\nk=v\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_text_file(path(), c.before);
        ini().WriteString("New", "k", "v");
        EXPECT_EQ(read_whole_file(path()), c.after);
    }
}

TEST_F(IniFileTest, ReplacedLineKeepsItsOwnLineEnd) {
    write_text_file(path(), "[A]\r\nx=1\ny=2");
    auto file = ini();
    file.WriteString("A", "x", "10");
    file.WriteString("A", "y", "20");
    EXPECT_EQ(read_whole_file(path()), "[A]\r\nx=10\ny=20");
}

TEST_F(IniFileTest, DeleteKeyRemovesItsLinesOnly) {
    write_text_file(path(), "[A]\r\nx=1\r\n; keep me\r\nX = 2\r\ny=3\r\n[B]\r\nx=4\r\n");
    auto file = ini();
    file.DeleteKey("a", "x");
    EXPECT_EQ(read_whole_file(path()), "[A]\r\n; keep me\r\ny=3\r\n[B]\r\nx=4\r\n");
    EXPECT_FALSE(file.ValueExists("A", "x"));
    EXPECT_EQ(file.ReadString("B", "x", ""), "4");

    file.DeleteKey("A", "missing");
    file.DeleteKey("Missing", "y");
    EXPECT_EQ(read_whole_file(path()), "[A]\r\n; keep me\r\ny=3\r\n[B]\r\nx=4\r\n");
}

TEST_F(IniFileTest, EraseSectionRemovesHeaderAndLines) {
    write_text_file(path(), "; top\n[A]\nx=1\n\n[B]\ny=2\n; about B\n[a]\nz=3\n[C]\nw=4\n");
    auto file = ini();
    file.EraseSection("A");
    EXPECT_EQ(read_whole_file(path()), "; top\n[B]\ny=2\n; about B\n[C]\nw=4\n");
    EXPECT_FALSE(file.SectionExists("a"));
    EXPECT_EQ(file.ReadSections(), (std::vector<std::string>{"B", "C"}));
}

TEST_F(IniFileTest, ReadsSeeChangesMadeByOthersAtOnce) {
    auto file = ini();
    write_text_file(path(), "[A]\nx=1\n");
    EXPECT_EQ(file.ReadInteger("A", "x", 0), 1);
    write_text_file(path(), "[A]\nx=2\n");
    EXPECT_EQ(file.ReadInteger("A", "x", 0), 2);
}

struct TypedCase {
    const char* value;       // nullptr: key missing
    bool as_bool;            // default false
    std::int64_t as_integer; // default -1
    double as_float;         // default -1.5
};

TEST_F(IniFileTest, TypedReaders) {
    const TypedCase cases[] = {
        {"yes", true, -1, -1.5},
        {"YES", true, -1, -1.5},
        {"True", true, -1, -1.5},
        {"1", true, 1, 1.0},
        {"0", false, 0, 0.0},
        {"no", false, -1, -1.5},
        {"2", false, 2, 2.0},
        {"", false, -1, -1.5},
        {"y", false, -1, -1.5},
        {"\"yes\"", true, -1, -1.5},
        {"-17", false, -17, -17.0},
        {"$1F", false, 31, -1.5},
        {"0x1f", false, 31, -1.5},
        {"12abc", false, -1, -1.5},
        {"3.25", false, -1, 3.25},
        {"-0.5e1", false, -1, -5.0},
        {"1,5", false, -1, -1.5},
        {"nan", false, -1, -1.5},
        {"9223372036854775807", false, INT64_MAX, 9223372036854775807.0},
        {"9223372036854775808", false, -1, 9223372036854775808.0},
    };
    auto file = ini();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        write_text_file(path(), std::string("[T]\r\nv = ") + c.value + "\r\n");
        EXPECT_EQ(file.ReadBool("T", "v", false), c.as_bool);
        EXPECT_EQ(file.ReadInteger("T", "v", -1), c.as_integer);
        EXPECT_EQ(file.ReadFloat("T", "v", -1.5), c.as_float);
    }
    write_text_file(path(), "[T]\r\n");
    EXPECT_TRUE(file.ReadBool("T", "v", true));
    EXPECT_FALSE(file.ReadBool("T", "v", false));
}

TEST_F(IniFileTest, WriteBoolAndIntegerUseTheClassLibraryForms) {
    auto file = ini();
    file.WriteBool("T", "on", true);
    file.WriteBool("T", "off", false);
    file.WriteInteger("T", "n", -1234567890123);
    EXPECT_EQ(read_whole_file(path()), "[T]\r\non=1\r\noff=0\r\nn=-1234567890123\r\n");
    EXPECT_TRUE(file.ReadBool("T", "on", false));
    EXPECT_FALSE(file.ReadBool("T", "off", true));
}

TEST_F(IniFileTest, TextIsCp1252OnDiskAndUtf8InCode) {
    // "Café" with e acute (0xE9) and the euro sign (0x80) as stored by Windows programs.
    write_text_file(path(), "[Caf\xE9]\r\nPr\xEFx=5 \x80\r\n");
    auto file = ini();
    EXPECT_EQ(file.ReadString("Café", "Prïx", ""), "5 €");
    EXPECT_EQ(file.ReadString("CAFÉ", "PRÏX", ""), "5 €") << "accented letters match without regard to case";
    EXPECT_EQ(file.ReadSections(), (std::vector<std::string>{"Café"}));

    file.WriteString("Café", "Owner", "Zoë Müller");
    EXPECT_EQ(read_whole_file(path()), "[Caf\xE9]\r\nPr\xEFx=5 \x80\r\nOwner=Zo\xEB M\xFCller\r\n");
    EXPECT_EQ(file.ReadString("café", "owner", ""), "Zoë Müller");
}

TEST_F(IniFileTest, UnwritableFileThrowsFileErrorNamingIt) {
    platform::IniFile missing_folder(dir.file("no/such/folder/store.ini"));
    EXPECT_EQ(missing_folder.ReadString("A", "x", "d"), "d");
    EXPECT_THROW(missing_folder.WriteString("A", "x", "1"), platform::FileError);

    // A folder where the file should be: reads give defaults, writes fail.
    testsupport::make_dirs(path());
    auto file = ini();
    EXPECT_EQ(file.ReadString("A", "x", "d"), "d");
    try {
        file.WriteString("A", "x", "1");
        ADD_FAILURE() << "no exception";
    } catch (const platform::FileError& e) {
        EXPECT_NE(std::string(e.what()).find("store.ini"), std::string::npos) << e.what();
    }
}

TEST_F(IniFileTest, DriveMapSection) {
    write_text_file(path(), "[Drives]\r\nRoot = /srv/store\r\nf=/data/files\r\nG=\"/mnt/g drive\"\r\n"
                            "Network=ignored\r\n[Other]\r\nH=/not/a/drive\r\n");
    const auto map = platform::load_drive_map(path());
    EXPECT_EQ(map.root(), "/srv/store");
    EXPECT_EQ(map.folder_for('F'), "/data/files");
    EXPECT_EQ(map.folder_for('g'), "/mnt/g drive");

    const auto empty = platform::load_drive_map(dir.file("missing.ini"));
    EXPECT_EQ(empty.root(), "");
}

} // namespace

namespace {

TEST_F(IniFileTest, BatchWritesApplyInOrderInOneReplacement) {
    write_text_file(path(), "; kept\r\n[A]\r\nx=1\r\nother=keep me\r\n\r\n[B]\r\ny=2\r\n");
    ini().WriteStrings(
        {{"a", "X", "10"}, {"A", "new", "n"}, {"C", "z", "3"}, {"b", "y", "20"}, {"A", "x", "11"}});
    EXPECT_EQ(read_whole_file(path()),
              "; kept\r\n[A]\r\nx=11\r\nother=keep me\r\nnew=n\r\n\r\n[B]\r\ny=20\r\n\r\n[C]\r\nz=3\r\n");

    // The same batch again changes no byte; an empty batch does not touch the file.
    const std::string before = read_whole_file(path());
    ini().WriteStrings({{"a", "X", "11"}, {"A", "new", "n"}, {"C", "z", "3"}, {"b", "y", "20"}});
    ini().WriteStrings({});
    EXPECT_EQ(read_whole_file(path()), before);
}

TEST_F(IniFileTest, BatchRemovalsGoInTheSameReplacement) {
    write_text_file(path(), "[A]\r\nx=1\r\nold=1\r\nOLD=2\r\nkeep=3\r\n[B]\r\nold=4\r\n");
    ini().WriteStrings({{"A", "x", "2"}}, {{"a", "old"}, {"A", "missing"}, {"C", "old"}});
    EXPECT_EQ(read_whole_file(path()), "[A]\r\nx=2\r\nkeep=3\r\n[B]\r\nold=4\r\n");

    // Removals alone write; nothing to remove and nothing to write leaves the file untouched.
    ini().WriteStrings({}, {{"B", "old"}});
    EXPECT_EQ(read_whole_file(path()), "[A]\r\nx=2\r\nkeep=3\r\n[B]\r\n");
    const auto stamp = std::filesystem::last_write_time(path());
    ini().WriteStrings({}, {{"B", "old"}});
    EXPECT_EQ(std::filesystem::last_write_time(path()), stamp);
}

TEST_F(IniFileTest, AFailedBatchLeavesTheFileAsItWas) {
    write_text_file(path(), "[A]\r\nx=1\r\n");
    // An empty key name in the middle of the batch: nothing of it is stored.
    EXPECT_THROW(ini().WriteStrings({{"A", "x", "2"}, {"A", "", "3"}}), platform::Error);
    EXPECT_EQ(read_whole_file(path()), "[A]\r\nx=1\r\n");

    // A target whose folder is a plain file cannot be replaced.
    const std::string blocked = dir.file("blocked");
    write_text_file(blocked, "not a folder");
    platform::IniFile inside(blocked + "/store.ini");
    try {
        inside.WriteStrings({{"A", "x", "2"}});
        ADD_FAILURE() << "no exception";
    } catch (const platform::FileError& e) {
        EXPECT_NE(std::string(e.what()).find("store.ini"), std::string::npos) << e.what();
    }
    EXPECT_EQ(read_whole_file(blocked), "not a folder");
}

// Writers in several processes, each adding its own keys one write at a time to one file:
// no write may save over another's, so every key of every writer is there at the end.
TEST(IniFileProcesses, WritersInOtherProcessesLoseNoKey) {
    testsupport::TempDir dir;
    const std::string path = dir.file("shared.ini");
    constexpr int kWriters = 3;
    constexpr int kKeys = 150;
    std::vector<std::unique_ptr<testsupport::ChildProcess>> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.push_back(std::make_unique<testsupport::ChildProcess>());
        writers.back()->start(testsupport::helper_path("INIWRITER"),
                              {path, "W" + std::to_string(w) + "_", std::to_string(kKeys)});
    }
    for (auto& writer : writers)
        ASSERT_TRUE(writer->write_line("go"));
    for (auto& writer : writers) {
        EXPECT_EQ(writer->read_line(60000), std::optional<std::string>("DONE"));
        EXPECT_EQ(writer->wait(), 0);
    }
    const platform::IniFile ini(path);
    int missing = 0;
    for (int w = 0; w < kWriters; ++w)
        for (int n = 0; n < kKeys; ++n)
            if (ini.ReadString("Keys", "W" + std::to_string(w) + "_" + std::to_string(n), "") != std::to_string(n))
                ++missing;
    EXPECT_EQ(missing, 0);
    // No lock file is left beside the INI file.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"shared.ini"});
}

} // namespace
