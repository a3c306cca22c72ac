// The membership letter settings file w_MemLtr.ini: its keys, the flags' one true text, the
// file written when the object is freed, and a round trip through a second object.
#include "backoffice/config/membership_letters.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "temp_dir.h"

namespace {

// Fixture that gives each test its own folder with the ini file in it. Freeing the settings object
// writes the file, so the tests control when it is freed and read the file before or after that
// point.
class MembershipLettersTest : public testsupport::DataDirTest {
protected:
    std::string ini_path() const { return dir.file("w_MemLtr.ini"); }
    void write_ini(const std::string& text) { testsupport::write_text_file(ini_path(), text); }
    // Returns an owning pointer so that a test can free the object with reset() or by leaving a
    // block, and so choose when the write on freeing happens.
    std::unique_ptr<bo::Tw_MemLtrtype> open() {
        return std::make_unique<bo::Tw_MemLtrtype>(dir.path(), bo::kMembershipLetterFileName);
    }
    // Opens the file anew for each key. The default text tells a key that is absent from one that
    // is present but empty.
    std::string key(const char* name) const {
        return platform::IniFile(ini_path()).ReadString("String", name, "<missing>");
    }
};

struct MemLtrFlagCase {
    const char* text;
    bool set;
};

// The flag is compared as text, not converted to a number or trimmed: 01 and a 1 followed by a
// blank are both clear, as are yes and True.
TEST_F(MembershipLettersTest, AFlagIsSetOnlyByTheTextOne) {
    const std::vector<MemLtrFlagCase> cases = {
        {"1", true}, {"yes", false}, {"True", false}, {"1 ", false}, {"0", false},
        {"", false}, {"2", false},   {"01", false},   {"-1", false},
    };
    for (const MemLtrFlagCase& c : cases) {
        // Two flags get the same text, and the warning flag is left out to show how a missing key
        // reads.
        write_ini(std::string("[String]\r\nWELCOME_APPEND=") + c.text + "\r\nRENEWAL_APPEND=" + c.text +
                  "\r\n");
        auto letters = open();
        EXPECT_EQ(letters->WelcomeAppend, c.set) << "'" << c.text << "'";
        EXPECT_FALSE(letters->WarningAppend) << "a missing key is clear";
        letters.reset();
    }
}

TEST_F(MembershipLettersTest, AMissingFileReadsEmptyAndFreeingCreatesItWithTheSixKeys) {
    auto letters = open();
    EXPECT_EQ(letters->WelcomeFile, "");
    EXPECT_EQ(letters->RenewalFile, "");
    EXPECT_EQ(letters->WarningFile, "");
    EXPECT_FALSE(letters->WelcomeAppend);
    EXPECT_FALSE(letters->RenewalAppend);
    EXPECT_FALSE(letters->WarningAppend);
    EXPECT_FALSE(platform::fs::file_exists(ini_path())) << "nothing is written before the object goes";
    letters.reset();
    ASSERT_TRUE(platform::fs::file_exists(ini_path()));
    // Defaults are written out in full: paths as present but empty keys, flags as 0 and never as
    // an empty text.
    for (const char* name : {"WECOME_FILE", "RENEWAL_FILE", "WARNING_FILE"})
        EXPECT_EQ(key(name), "") << name;
    for (const char* name : {"WELCOME_APPEND", "RENEWAL_APPEND", "WARNING_APPEND"})
        EXPECT_EQ(key(name), "0") << name;
    EXPECT_EQ(key("WELCOME_FILE"), "<missing>");
}

// Write must store the values at once, and a second object must read the same ones. The inner
// block frees the first object before the raw bytes are examined.
TEST_F(MembershipLettersTest, WrittenValuesComeBackThroughANewObject) {
    {
        auto letters = open();
        letters->WelcomeFile = "C:\\LETTERS\\WELCOME.DOC";
        letters->RenewalFile = "\\\\OFFICE\\LETTERS\\Renewal Letter.doc";
        letters->WarningFile = "C:\\LETTERS\\EXPIRE\xc3\xa9.DOC"; // cp1252 on disk
        letters->WelcomeAppend = true;
        letters->RenewalAppend = false;
        letters->WarningAppend = true;
        letters->Write();
        EXPECT_EQ(key("WECOME_FILE"), "C:\\LETTERS\\WELCOME.DOC") << "written at once";
    }
    const std::string raw = testsupport::read_whole_file(ini_path());
    // In memory the accented letter is the two UTF-8 bytes C3 A9; on disk it must be the single
    // byte E9. The raw file is searched because reading through the ini class could hide the
    // conversion.
    EXPECT_NE(raw.find("WARNING_FILE=C:\\LETTERS\\EXPIRE\xe9.DOC"), std::string::npos) << raw;
    EXPECT_NE(raw.find("WELCOME_APPEND=1"), std::string::npos) << raw;
    EXPECT_NE(raw.find("RENEWAL_APPEND=0"), std::string::npos) << raw;

    auto again = open();
    EXPECT_EQ(again->WelcomeFile, "C:\\LETTERS\\WELCOME.DOC");
    EXPECT_EQ(again->RenewalFile, "\\\\OFFICE\\LETTERS\\Renewal Letter.doc");
    // The single byte on disk has become the two UTF-8 bytes again.
    EXPECT_EQ(again->WarningFile, "C:\\LETTERS\\EXPIRE\xc3\xa9.DOC");
    EXPECT_TRUE(again->WelcomeAppend);
    EXPECT_FALSE(again->RenewalAppend);
    EXPECT_TRUE(again->WarningAppend);
}

// Freeing writes the values last read or written, not the current members, so edits without a
// Write call are dropped. Keys and sections that the object does not own survive.
TEST_F(MembershipLettersTest, FreeingKeepsTheFileAsReadOrWrittenAndOtherKeys) {
    write_ini("[String]\r\nWECOME_FILE=A.DOC\r\nWARNING_APPEND=1\r\nNOTE=kept\r\n[Other]\r\nX=1\r\n");
    {
        auto letters = open();
        EXPECT_EQ(letters->WelcomeFile, "A.DOC");
        // Changed but never written: freeing keeps what the file held.
        letters->WelcomeFile = "B.DOC";
        letters->WarningAppend = false;
    }
    EXPECT_EQ(key("WECOME_FILE"), "A.DOC");
    EXPECT_EQ(key("WARNING_APPEND"), "1");
    // This key was not in the file; freeing adds it with the value it was read as, a clear flag.
    EXPECT_EQ(key("RENEWAL_APPEND"), "0");
    EXPECT_EQ(key("NOTE"), "kept");
    EXPECT_EQ(platform::IniFile(ini_path()).ReadString("Other", "X", ""), "1");
}

TEST_F(MembershipLettersTest, TheWelcomePathIsReadOnlyFromItsOwnSpelling) {
    write_ini("[String]\r\nWELCOME_FILE=C:\\LETTERS\\WELCOME.DOC\r\nRENEWAL_FILE=R.DOC\r\n");
    auto letters = open();
    // The path under WELCOME_FILE is not picked up, while RENEWAL_FILE from the same section is,
    // so the section itself was read.
    EXPECT_EQ(letters->WelcomeFile, "");
    EXPECT_EQ(letters->RenewalFile, "R.DOC");
    // Freed before the next file is written, because freeing writes to the same path.
    letters.reset();
    // The keys live in [String] only.
    write_ini("[Strings]\r\nWECOME_FILE=W.DOC\r\n");
    EXPECT_EQ(open()->WelcomeFile, "");
}

// An object on a folder that does not exist can still be built and read. An explicit Write reports
// the failure by throwing, but freeing must not, since an exception leaving a destructor would end
// the program.
TEST_F(MembershipLettersTest, AFolderThatIsNotThereReadsEmptyAndWritesNothing) {
    auto letters = std::make_unique<bo::Tw_MemLtrtype>(dir.file("gone"), bo::kMembershipLetterFileName);
    EXPECT_EQ(letters->WelcomeFile, "");
    EXPECT_FALSE(letters->WelcomeAppend);
    letters->WelcomeFile = "X.DOC";
    EXPECT_ANY_THROW(letters->Write());
    letters.reset(); // freeing drops the failure
    // Neither the failed Write nor the freeing may create the folder or the file.
    EXPECT_FALSE(platform::fs::file_exists(dir.file("gone/w_MemLtr.ini")));
}

} // namespace
