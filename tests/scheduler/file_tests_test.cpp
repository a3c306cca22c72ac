// Paths, the current user and the directory searches behind the FileWatcher criteria.
#include "scheduler/file_tests.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace {

using testsupport::make_dirs;
using testsupport::write_text_file;

struct PathCase {
    const char* name;
    const char* folder;
    const char* file;
    const char* expected;
};

void PrintTo(const PathCase& c, std::ostream* os) {
    *os << c.name << ": \"" << c.folder << "\" + \"" << c.file << "\"";
}

class JoinPathTest : public ::testing::TestWithParam<PathCase> {};

TEST_P(JoinPathTest, PutsOneBackslashBetween) {
    EXPECT_EQ(scheduler::JoinPath(GetParam().folder, GetParam().file), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Paths, JoinPathTest,
    ::testing::Values(PathCase{"folder_with_backslash", "C:\\data\\", "a.txt", "C:\\data\\a.txt"},
                      PathCase{"folder_without_backslash", "C:\\data", "a.txt", "C:\\data\\a.txt"},
                      PathCase{"empty_folder", "", "a.txt", "a.txt"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StripQuotesTest, RemovesOneQuoteAtEachEnd) {
    EXPECT_EQ(scheduler::StripQuotes("\"C:\\Program Files\\app.exe\""), "C:\\Program Files\\app.exe");
    EXPECT_EQ(scheduler::StripQuotes("C:\\app.exe\""), "C:\\app.exe");
    EXPECT_EQ(scheduler::StripQuotes("\""), "");
    EXPECT_EQ(scheduler::StripQuotes(""), "");
    EXPECT_EQ(scheduler::ShortPath("C:\\Program Files\\x"), "C:\\Program Files\\x");
}

TEST(CurrentUserTest, ComparesLettersWithoutRegardToCase) {
    EXPECT_TRUE(scheduler::IsCurrentUser("ANN", "ann"));
    EXPECT_TRUE(scheduler::IsCurrentUser("ann", "Ann"));
    EXPECT_FALSE(scheduler::IsCurrentUser("anna", "ann"));
    EXPECT_FALSE(scheduler::IsCurrentUser("", "ann"));
    EXPECT_TRUE(scheduler::IsCurrentUser("", ""));
    EXPECT_FALSE(scheduler::IsCurrentUser("ann", ""));

    const std::string me = scheduler::CurrentUserName();
    ASSERT_FALSE(me.empty());
    EXPECT_TRUE(scheduler::IsCurrentUser(scheduler::CurrentUserUpper()));
    EXPECT_FALSE(scheduler::IsCurrentUser(""));
    for (char c : scheduler::CurrentUserUpper())
        EXPECT_FALSE(c >= 'a' && c <= 'z');
}

class FileSearchTest : public testsupport::DataDirTest {};

TEST_F(FileSearchTest, FolderTestsSeeTheDotEntryFirst) {
    make_dirs(dir.file("only_subfolders/a"));
    make_dirs(dir.file("only_subfolders/b"));
    write_text_file(dir.file("with_file/x.txt"), "x");
    const std::string root = dir.path();

    EXPECT_TRUE(scheduler::FolderExists(root));
    EXPECT_FALSE(scheduler::FolderExists(dir.file("with_file/x.txt")));
    EXPECT_TRUE(scheduler::EntryIsFolder("*.*", dir.file("with_file")));
    EXPECT_TRUE(scheduler::EntryIsFolder("with_file", root));
    EXPECT_FALSE(scheduler::EntryIsFolder("x.txt", dir.file("with_file")));
    EXPECT_FALSE(scheduler::EntryIsFolder("*.*", dir.file("missing")));

    bool exists = false;
    EXPECT_TRUE(scheduler::FolderHasNoFiles("*.*", dir.file("only_subfolders"), exists));
    EXPECT_TRUE(exists);
    EXPECT_FALSE(scheduler::FolderHasNoFiles("*.*", dir.file("with_file"), exists));
    EXPECT_TRUE(exists);
    EXPECT_FALSE(scheduler::FolderHasNoFiles("*.*", dir.file("missing"), exists));
    EXPECT_FALSE(exists);
}

TEST_F(FileSearchTest, MatchesWildcardsWithoutRegardToCaseFoldersIncluded) {
    make_dirs(dir.file("logs/old.log"));
    write_text_file(dir.file("logs/readme.txt"), "r");
    const std::string logs = dir.file("logs");

    EXPECT_TRUE(scheduler::FileMatchExists("*.LOG", logs));
    EXPECT_TRUE(scheduler::FileMatchExists("README.TXT", logs));
    EXPECT_TRUE(scheduler::FileMatchExists("r?adme.*", logs));
    EXPECT_FALSE(scheduler::FileMatchExists("*.dat", logs));
    EXPECT_FALSE(scheduler::FileMatchExists("*.*", dir.file("missing")));
    // Wildcards count only in the last component.
    EXPECT_FALSE(scheduler::FileMatchExists("readme.txt", dir.file("lo*")));
}

TEST_F(FileSearchTest, ListFilesAppendsFilesInNameOrder) {
    write_text_file(dir.file("events/b.INI"), "");
    write_text_file(dir.file("events/A.ini"), "");
    write_text_file(dir.file("events/c.INI"), "");
    write_text_file(dir.file("events/notes.txt"), "");
    make_dirs(dir.file("events/folder.INI"));
    const std::string events = dir.file("events");

    std::vector<std::string> work{"kept"};
    scheduler::ListFiles("*.INI", events, work);
    const std::vector<std::string> expected{"kept", scheduler::JoinPath(events, "A.ini"),
                                            scheduler::JoinPath(events, "b.INI"),
                                            scheduler::JoinPath(events, "c.INI")};
    EXPECT_EQ(work, expected);
}

TEST(WildcardMatchTest, StarAndQuestionMark) {
    EXPECT_TRUE(scheduler::WildcardMatch("*.*", "noextension"));
    EXPECT_TRUE(scheduler::WildcardMatch("*", "."));
    EXPECT_TRUE(scheduler::WildcardMatch("a*b*c", "AxxBc"));
    EXPECT_FALSE(scheduler::WildcardMatch("a*b*c", "abx"));
    EXPECT_TRUE(scheduler::WildcardMatch("???", "abc"));
    EXPECT_FALSE(scheduler::WildcardMatch("???", "ab"));
    EXPECT_FALSE(scheduler::WildcardMatch("[a]", "a"));
}

} // namespace
