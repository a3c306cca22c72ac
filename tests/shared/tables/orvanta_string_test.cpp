// The settings-free text helpers: padding, leading zeros, letter and digit tests, and the
// clean-up of a comma-delimited file.
#include "shared/tables/orvanta_string.h"

#include <gtest/gtest.h>

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "temp_dir.h"

namespace {

using bo::TOrvantaString;

TEST(OrvantaStringTest, LeftPaddingFillsToTheLength) {
    struct Case {
        const char* s;
        const char* pad;
        int length;
        const char* expected;
    } cases[] = {
        {"7", "0", 3, "007"}, {"123", "0", 3, "123"},  {"1234", "0", 3, "1234"},
        {"", "*", 2, "**"},   {"x", "ab", 3, "ababx"}, {"7", "0", -1, "7"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TOrvantaString::StrLeftPadding(c.s, c.pad, c.length), c.expected) << c.s << " " << c.length;
}

TEST(OrvantaStringTest, LeftPaddingCountsStoredCharacters) {
    // "é" is one cp1252 byte (two in UTF-8).
    EXPECT_EQ(TOrvantaString::StrLeftPadding("\xC3\xA9", " ", 3), "  \xC3\xA9");
}

TEST(OrvantaStringTest, TrimLeadingZerosKeepsTheLastCharacter) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {{"000", "0"}, {"0012", "12"}, {"", ""}, {"0", "0"}, {"120", "120"}, {"00a0", "a0"}};
    for (const Case& c : cases)
        EXPECT_EQ(TOrvantaString::TrimLeadingZeros(c.in), c.out) << c.in;
}

TEST(OrvantaStringTest, LetterAndDigitTests) {
    EXPECT_TRUE(TOrvantaString::ContainsLetter("12a"));
    EXPECT_TRUE(TOrvantaString::ContainsLetter("Z"));
    EXPECT_FALSE(TOrvantaString::ContainsLetter("12-34 \xC3\xA9")); // accented letters do not count
    EXPECT_TRUE(TOrvantaString::ContainsDigit("abc9"));
    EXPECT_FALSE(TOrvantaString::ContainsDigit("abc"));
    EXPECT_FALSE(TOrvantaString::ContainsDigit(""));
}

TEST(OrvantaStringTest, TrimCommaDelimitedFileDropsBlanksAfterDelimiters) {
    testsupport::TempDir dir;
    const std::string path = dir.file("export.csv");
    testsupport::write_text_file(path, "  a,  b , c\r\n   d,e  ,\n  f");
    TOrvantaString::TrimCommaDelimitedFile(path);
    // Blanks at the very start and before a delimiter stay; after a comma or line end they go.
    EXPECT_EQ(testsupport::read_whole_file(path), "  a,b ,c\r\nd,e  ,\nf");
    EXPECT_FALSE(platform::fs::file_exists(dir.file("TempBeforeExcel.txt")));
}

TEST(OrvantaStringTest, TrimCommaDelimitedFileOfAMissingFileNamesIt) {
    testsupport::TempDir dir;
    try {
        TOrvantaString::TrimCommaDelimitedFile(dir.file("missing.csv"));
        FAIL() << "no error";
    } catch (const platform::FileError& e) {
        EXPECT_NE(std::string(e.what()).find("missing.csv"), std::string::npos) << e.what();
    }
}

} // namespace
