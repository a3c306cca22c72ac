// Tests of Windows-style path texts: drive map, native mapping, case-insensitive resolution and
// the file-name helpers.
#include "platform/fs/paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <climits>
#include <string>

#include "platform/core/error.h"
#include "temp_dir.h"

namespace fs = platform::fs;
using testsupport::make_dirs;
using testsupport::write_text_file;

namespace {

// Runs the test in a current directory of its own and puts the old one back afterwards.
class InDirectory {
public:
    explicit InDirectory(const std::string& dir) {
        char buf[PATH_MAX];
        old_ = getcwd(buf, sizeof buf) ? buf : "/";
        EXPECT_EQ(chdir(dir.c_str()), 0) << dir;
    }
    ~InDirectory() { (void)chdir(old_.c_str()); }

private:
    std::string old_;
};

// The throwing call's message, or "" when it did not throw FileError.
template <typename Call> std::string path_error_of(Call&& call) {
    try {
        call();
    } catch (const platform::FileError& e) {
        return e.what();
    }
    return "";
}

} // namespace

TEST(DriveMapTest, DefaultFolderIsLowercaseLetterUnderRootAndEntriesOverride) {
    fs::DriveMap map("/srv/store/");
    map.set_drive('g', "/mnt/shared");
    EXPECT_EQ(map.folder_for('F'), "/srv/store/f");
    EXPECT_EQ(map.folder_for('f'), "/srv/store/f");
    EXPECT_EQ(map.folder_for('G'), "/mnt/shared");
    EXPECT_EQ(fs::DriveMap().folder_for('C'), "");
    EXPECT_EQ(fs::DriveMap("/").folder_for('C'), "/c");
    EXPECT_THROW(map.set_drive('1', "/x"), platform::Error);
}

TEST(DriveMapTest, ProcessMapIsReplacedBySetDriveMap) {
    fs::DriveMap old = fs::drive_map();
    fs::set_drive_map(fs::DriveMap("/srv/a"));
    EXPECT_EQ(fs::drive_map().folder_for('Q'), "/srv/a/q");
    fs::set_drive_map(old);
}

class ToNativeTest : public testsupport::DataDirTest {};

TEST_F(ToNativeTest, MapsDrivesAndSlashesAndLeavesNativeAndRelativePaths) {
    make_dirs(dir.file("f"));
    make_dirs(dir.file("other"));
    fs::DriveMap map(dir.path());
    map.set_drive('G', dir.file("other"));
    struct Case {
        std::string input, expected;
    };
    const Case cases[] = {
        {"F:\\DATA\\plu.dbf", dir.file("f/DATA/plu.dbf")},
        {"f:\\Data\\", dir.file("f/Data/")},
        {"F:", dir.file("f")},
        {"F:plu.dbf", dir.file("f/plu.dbf")},
        {"G:\\x.txt", dir.file("other/x.txt")},
        {"/usr/lib/x.so", "/usr/lib/x.so"},
        {"..\\data\\specs.dat", "../data/specs.dat"},
        {"DATA/sub\\a.b", "DATA/sub/a.b"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fs::to_native(c.input, map), c.expected) << c.input;
}

TEST_F(ToNativeTest, BadDrivesAndNetworkPathsAreErrorsNamingWhatIsWrong) {
    fs::DriveMap map(dir.path());
    map.set_drive('H', dir.file("missing-folder"));
    std::string missing = path_error_of([&] { fs::to_native("H:\\DATA\\PLU.DBF", map); });
    EXPECT_NE(missing.find("H:"), std::string::npos) << missing;
    EXPECT_NE(missing.find(dir.file("missing-folder")), std::string::npos) << missing;
    EXPECT_NE(missing.find("does not exist"), std::string::npos) << missing;

    // The default folder of a letter counts too: nothing made "<root>/k".
    std::string unmade = path_error_of([&] { fs::to_native("K:\\x", map); });
    EXPECT_NE(unmade.find("K:"), std::string::npos) << unmade;
    EXPECT_NE(unmade.find(dir.file("k")), std::string::npos) << unmade;

    std::string unmapped = path_error_of([&] { fs::to_native("c:\\x", fs::DriveMap()); });
    EXPECT_NE(unmapped.find("C:"), std::string::npos) << unmapped;
    EXPECT_NE(unmapped.find("not mapped"), std::string::npos) << unmapped;

    std::string unc = path_error_of([&] { fs::to_native("\\\\server\\share\\x.dbf", map); });
    EXPECT_NE(unc.find("not supported"), std::string::npos) << unc;
}

// The store's tree: <tmp>/Data/PLU.DBF, <tmp>/Data/SPECS.DAT, <tmp>/Programs, drive F at <tmp>.
class ResolveTest : public testsupport::DataDirTest {
protected:
    void SetUp() override {
        write_text_file(dir.file("Data/PLU.DBF"), "x");
        write_text_file(dir.file("Data/SPECS.DAT"), "x");
        write_text_file(dir.file("Data/\xC3\x84pfel.txt"), "x"); // "Äpfel.txt"
        make_dirs(dir.file("Programs"));
        map.set_drive('F', dir.path());
    }
    fs::DriveMap map;
};

TEST_F(ResolveTest, PathTable) {
    InDirectory cwd(dir.file("Programs"));
    struct Case {
        std::string input, expected;
    };
    const Case cases[] = {
        {"F:\\DATA\\plu.dbf", dir.file("Data/PLU.DBF")},      // existing file, case differs
        {"F:\\Data\\PLU.DBF", dir.file("Data/PLU.DBF")},      // exact spelling
        {"F:\\DATA\\NEW.TXT", dir.file("Data/NEW.TXT")},      // new file in the existing folder
        {"F:\\NOPE\\Sub\\x.txt", dir.file("NOPE/Sub/x.txt")}, // nothing exists: kept as spelled
        {"..\\data\\specs.dat", dir.file("Data/SPECS.DAT")},  // relative to the current directory
        {"plu.dbf", dir.file("Programs/plu.dbf")},
        {".", dir.file("Programs")},
        {"F:\\.\\data\\..\\DATA\\.\\plu.dbf", dir.file("Data/PLU.DBF")},
        {"F:\\nope\\..\\data\\plu.dbf", dir.file("Data/PLU.DBF")},
        {"F:\\DATA\\\\plu.dbf", dir.file("Data/PLU.DBF")},
        {dir.file("Data/PLU.DBF"), dir.file("Data/PLU.DBF")}, // native absolute, exact
        {"/nonexistent-folder-of-the-suite/A.txt", "/nonexistent-folder-of-the-suite/A.txt"},
        {"F:\\data\\\xC3\xA4PFEL.TXT", dir.file("Data/\xC3\x84pfel.txt")}, // Latin-1 letters fold too
        {"/..", "/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fs::resolve(c.input, map), c.expected) << c.input;
}

TEST_F(ResolveTest, SeveralMatchesPickTheFirstInByteOrder) {
    make_dirs(dir.file("Data/logs"));
    make_dirs(dir.file("Data/LOGS"));
    EXPECT_EQ(fs::resolve("F:\\DATA\\Logs", map), dir.file("Data/LOGS"));
}

TEST_F(ResolveTest, BadDriveIsReportedByResolveToo) {
    map.set_drive('X', dir.file("gone"));
    std::string message = path_error_of([&] { fs::resolve("X:\\a", map); });
    EXPECT_NE(message.find("X:"), std::string::npos) << message;
    EXPECT_NE(message.find(dir.file("gone")), std::string::npos) << message;
}

TEST(PathTextTest, JoinAndAddBackSlash) {
    struct Case {
        std::string dir, name, expected;
    };
    const Case joins[] = {
        {"", "PLU.DBF", "PLU.DBF"},
        {"C:", "PLU.DBF", "C:PLU.DBF"},
        {"C:\\DATA\\", "PLU.DBF", "C:\\DATA\\PLU.DBF"},
        {"C:\\DATA", "PLU.DBF", "C:\\DATA\\PLU.DBF"},
        {"/srv/data/", "PLU.DBF", "/srv/data/PLU.DBF"},
    };
    for (const auto& c : joins)
        EXPECT_EQ(fs::join(c.dir, c.name), c.expected) << c.dir;

    EXPECT_EQ(fs::AddBackSlash(""), "");
    EXPECT_EQ(fs::AddBackSlash("C:\\DATA\\"), "C:\\DATA\\");
    EXPECT_EQ(fs::AddBackSlash("C:\\DATA"), "C:\\DATA\\");
    EXPECT_EQ(fs::AddBackSlash("/srv/data/"), "/srv/data/");
}

TEST(PathTextTest, ExtractPartsAndChangeExtension) {
    struct Case {
        std::string path, dir, name, ext, as_ntx;
    };
    const Case cases[] = {
        {"C:\\DATA\\PLU.DBF", "C:\\DATA\\", "PLU.DBF", ".DBF", "C:\\DATA\\PLU.ntx"},
        {"/srv/data/plu.dbf", "/srv/data/", "plu.dbf", ".dbf", "/srv/data/plu.ntx"},
        {"C:PLU", "C:", "PLU", "", "C:PLU.ntx"},
        {"C:\\DIR.X\\NAME", "C:\\DIR.X\\", "NAME", "", "C:\\DIR.X\\NAME.ntx"},
        {"a.b.c", "", "a.b.c", ".c", "a.b.ntx"},
        {"name.", "", "name.", ".", "name.ntx"},
        {"C:\\DATA\\", "C:\\DATA\\", "", "", "C:\\DATA\\.ntx"},
        {"", "", "", "", ".ntx"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(fs::ExtractFilePath(c.path), c.dir) << c.path;
        EXPECT_EQ(fs::ExtractFileName(c.path), c.name) << c.path;
        EXPECT_EQ(fs::ExtractFileExt(c.path), c.ext) << c.path;
        EXPECT_EQ(fs::ChangeFileExt(c.path, ".ntx"), c.as_ntx) << c.path;
    }
}
