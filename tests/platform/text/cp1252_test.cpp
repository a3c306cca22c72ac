// Windows-1252 <-> UTF-8: every byte round trips; unmappable and malformed input is replaced.
#include "platform/text/cp1252.h"

#include <gtest/gtest.h>

namespace {

TEST(Cp1252, AllBytesRoundTripThroughUtf8) {
    std::string all;
    for (int b = 0; b < 256; ++b)
        all += static_cast<char>(b);
    const std::string utf8 = platform::cp1252_to_utf8(all);
    EXPECT_EQ(platform::utf8_to_cp1252(utf8), all);
    EXPECT_EQ(platform::cp1252_length(utf8), 256u);
    for (int b = 0; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        EXPECT_EQ(platform::utf8_to_cp1252(platform::cp1252_to_utf8(one)), one) << "byte " << b;
    }
}

TEST(Cp1252, HighBytesFollowTheWindowsTable) {
    struct Case {
        unsigned char byte;
        const char* utf8;
    };
    const Case cases[] = {
        {0x80, "\u20AC"}, // euro
        {0x81, "\u0081"}, // undefined: C1 control of the same value
        {0x8A, "\u0160"}, {0x8D, "\u008D"},
        {0x8F, "\u008F"}, {0x90, "\u0090"},
        {0x91, "\u2018"}, {0x96, "\u2013"},
        {0x99, "\u2122"}, {0x9D, "\u009D"},
        {0x9F, "\u0178"}, {0xA0, "\u00A0"},
        {0xE9, "\u00E9"}, {0xFF, "\u00FF"},
        {0x41, "A"},      {0x00, std::string(1, '\0').c_str()},
    };
    for (const Case& c : cases) {
        const std::string expected = c.byte == 0 ? std::string(1, '\0') : std::string(c.utf8);
        EXPECT_EQ(platform::cp1252_to_utf8(std::string(1, static_cast<char>(c.byte))), expected)
            << "byte " << int(c.byte);
    }
}

TEST(Cp1252, UnmappableAndMalformedBecomeReplacement) {
    struct Case {
        const char* name;
        std::string utf8;
        std::string expected;
    };
    const Case cases[] = {
        {"cjk character", "a\u4E2Db", "a?b"},
        {"C1 control that cp1252 defines otherwise", "\u0080", "?"},
        {"astral character", "\U0001F600", "?"},
        {"stray continuation byte", "a\x80z", "a?z"},
        {"truncated sequence, one per byte", "x\xE2\x82", "x??"},
        {"overlong slash", "\xC0\xAF", "??"},
        {"encoded surrogate", "\xED\xA0\x80", "???"},
        {"lead byte before ascii",
         "\xC3"
         "A",
         "?A"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::utf8_to_cp1252(c.utf8), c.expected) << c.name;
    EXPECT_EQ(platform::utf8_to_cp1252("\u4E2D", '_'), "_");
    EXPECT_EQ(platform::cp1252_length("x\xE2\x82\u20AC"), 4u);
}

TEST(Cp1252, CodePointLookupBothWays) {
    EXPECT_EQ(platform::cp1252_code_point(0x80), U'\u20AC');
    EXPECT_EQ(platform::cp1252_byte(U'\u20AC'), 0x80);
    EXPECT_EQ(platform::cp1252_byte(U'\u0081'), 0x81);
    EXPECT_EQ(platform::cp1252_byte(U'\u0085'), -1);
    EXPECT_EQ(platform::cp1252_byte(U'\u0100'), -1);
}

} // namespace
