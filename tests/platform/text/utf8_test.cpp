// Strict UTF-8 decoding and character counting.
#include "platform/text/utf8.h"

#include <gtest/gtest.h>

namespace {

TEST(Utf8, DecodesWellFormedAndRejectsMalformed) {
    struct Case {
        const char* name;
        std::string text;
        std::size_t length; // 0: malformed
        char32_t cp;
    };
    const Case cases[] = {
        {"ascii", "A", 1, U'A'},
        {"two bytes", "\u00E9", 2, U'\u00E9'},
        {"three bytes", "\u20AC", 3, U'\u20AC'},
        {"four bytes", "\U0001F600", 4, U'\U0001F600'},
        {"stray continuation", "\x80", 0, 0},
        {"overlong two bytes", "\xC1\x81", 0, 0},
        {"overlong three bytes", "\xE0\x80\xAF", 0, 0},
        {"surrogate", "\xED\xB0\x80", 0, 0},
        {"above U+10FFFF", "\xF4\x90\x80\x80", 0, 0},
        {"truncated", "\xE2\x82", 0, 0},
    };
    for (const Case& c : cases) {
        char32_t cp = 0;
        EXPECT_EQ(platform::decode_utf8(c.text, 0, cp), c.length) << c.name;
        if (c.length) {
            EXPECT_EQ(cp, c.cp) << c.name;
        }
    }
}

TEST(Utf8, EncodeRoundTrips) {
    for (char32_t cp :
         {U'\0', U'\u007F', U'\u0080', U'\u07FF', U'\u0800', U'\uFFFF', U'\U00010000', U'\U0010FFFF'}) {
        std::string s;
        platform::append_utf8(s, cp);
        char32_t back = 0;
        EXPECT_EQ(platform::decode_utf8(s, 0, back), s.size());
        EXPECT_EQ(back, cp);
    }
}

TEST(Utf8, LengthAndPrefixCountMalformedBytesAsCharacters) {
    EXPECT_EQ(platform::utf8_length("a\u00E9\x80\u20AC"), 4u);
    EXPECT_EQ(platform::utf8_prefix("a\u00E9\x80\u20AC", 2), "a\u00E9");
    EXPECT_EQ(platform::utf8_prefix("a\u00E9\x80\u20AC", 3), "a\u00E9\x80");
    EXPECT_EQ(platform::utf8_prefix("ab", 10), "ab");
}

} // namespace
