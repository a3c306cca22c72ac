// Text routines of the section files: the secure scrambling, field splitting, trims, the
// number reader and backslashes.
#include "shared/settings/sys_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace shared;

TEST(SysText, EncodeAndDecodeKnownForms) {
    struct Case {
        const char* plain;
        const char* encoded;
    } cases[] = {
        {"abc", "bda"},             // odd places + 1 first, even places - 1 after
        {"", ""},                   //
        {"a", "b"},                 // one character is only increased
        {"abcd", "bdac"},           // a+1 c+1 | b-1 d-1
        {"Password1", "Qtxs2`rnc"}, // P+1 s+1 w+1 r+1 1+1 | a-1 s-1 o-1 d-1
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Encode(c.plain), c.encoded) << c.plain;
        EXPECT_EQ(Decode(c.encoded), c.plain) << c.plain;
    }
}

TEST(SysText, EncodeRoundTripsEightBitText) {
    for (const std::string text : {"Store #12, Main St.", "caf\xC3\xA9 cr\xC3\xA8me", "key=value;[x]"})
        EXPECT_EQ(Decode(Encode(text)), text) << text;
}

TEST(SysText, AZeroByteCutsTheResult) {
    // y diaeresis is byte 255: plus 1 wraps to 0 at an odd place and ends the text there.
    EXPECT_EQ(Encode("ab\xC3\xBF"), "b"); // a+1, 255+1 = 0 cuts before b-1
    // byte 1 at an even place minus 1 is 0: the odd places survive
    EXPECT_EQ(Encode("a\x01"), "b");
}

TEST(SysText, GetFieldSplitsAtTheSeparatorTheTextHolds) {
    struct Case {
        int index;
        const char* text;
        const char* expected;
    } cases[] = {
        {1, "one,two,three", "two"},
        {0, "one,two,three", "one"},
        {3, "one,two,three", ""},
        {-1, "one,two", ""},
        {1,
         "a,b\xC2\xBA"
         "c,d",
         "c,d"}, // with a 0xBA byte (the character U+00BA) commas are ordinary
        {0, "", ""},
        {1, "x,,y", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(GetField(c.index, c.text), c.expected) << c.text << " #" << c.index;
    EXPECT_EQ(GetFieldDel(2, "a|b|c", '|'), "c");
    EXPECT_EQ(GetFieldDel(1, "a,b|c", 0), "b|c");
}

TEST(SysText, TrimsRemoveOnlyTheGivenCharacter) {
    EXPECT_EQ(LTrim("000120", "0"), "120");
    EXPECT_EQ(RTrim("12.500", "0"), "12.5");
    EXPECT_EQ(LTrim("  x ", " "), "x ");
    EXPECT_EQ(RTrim("xxx", "x"), "");
    EXPECT_EQ(RTrim("abc", ""), "abc");
}

TEST(SysText, StrToFloatDef) {
    struct Case {
        const char* text;
        double expected;
    } cases[] = {
        {"12.5", 12.5}, {"   -3.25", -3.25}, {"", 0.0},   {"   ", 0.0},    {"1e5", 99.0},
        {"12,5", 99.0}, {"1.2.3", 99.0},     {"-", 99.0}, {"12.5 ", 99.0}, {"007", 7.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(StrToFloatDef(c.text, 99.0), c.expected) << '"' << c.text << '"';
}

TEST(SysText, BackSlashes) {
    EXPECT_EQ(SysAddBackSlash("C:\\DATA"), "C:\\DATA\\");
    EXPECT_EQ(SysAddBackSlash("C:\\DATA\\"), "C:\\DATA\\");
    EXPECT_EQ(SysAddBackSlash("/srv/store/"), "/srv/store/");
    EXPECT_EQ(SysAddBackSlash(""), "");
    // A shown path keeps the one separator it is written with.
    EXPECT_EQ(SysAddPathSeparator("/srv/store"), "/srv/store/");
    EXPECT_EQ(SysAddPathSeparator("/srv/store/"), "/srv/store/");
    EXPECT_EQ(SysAddPathSeparator("C:\\DATA"), "C:\\DATA\\");
    EXPECT_EQ(SysAddPathSeparator("DATA"), "DATA\\");
    EXPECT_EQ(SysAddPathSeparator(""), "");
    EXPECT_EQ(SysRemoveBackSlash("C:\\DATA\\"), "C:\\DATA");
    EXPECT_EQ(SysRemoveBackSlash("C:\\DATA"), "C:\\DATA");
    EXPECT_EQ(SysRemoveBackSlash("/"), "/");
    EXPECT_EQ(SysGetExeDir().back(), '/');
    EXPECT_NE(SysGetCurrDir().back(), '/');
}

} // namespace
