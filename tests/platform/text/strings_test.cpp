// Trimming, cp1252 case mapping (accented letters included), case-blind equality, split.
#include "platform/text/strings.h"

#include <gtest/gtest.h>

namespace {

TEST(Strings, TrimRemovesControlsAndSpacesAtTheEnds) {
    const std::string s = "\t \x01 a b \r\n";
    EXPECT_EQ(platform::trim(s), "a b");
    EXPECT_EQ(platform::trim_left(s), "a b \r\n");
    EXPECT_EQ(platform::trim_right(s), "\t \x01 a b");
    EXPECT_EQ(platform::trim("   "), "");
    EXPECT_EQ(platform::trim(""), "");
    EXPECT_EQ(platform::trim(" \u00E9 "), "\u00E9"); // UTF-8 bytes are above the space
}

TEST(Strings, Cp1252CaseMapping) {
    struct Case {
        unsigned char lower;
        unsigned char upper;
    };
    const Case pairs[] = {{'a', 'A'},   {'z', 'Z'},   {0xE9, 0xC9}, {0xE0, 0xC0}, {0xFE, 0xDE},
                          {0x9A, 0x8A}, {0x9C, 0x8C}, {0x9E, 0x8E}, {0xFF, 0x9F}};
    for (const Case& c : pairs) {
        EXPECT_EQ(platform::upper_cp1252(c.lower), c.upper) << int(c.lower);
        EXPECT_EQ(platform::lower_cp1252(c.upper), c.lower) << int(c.upper);
    }
    // No case partner: sharp s, micro, the multiplication and division signs, digits.
    for (unsigned char c : {0xDF, 0xB5, 0xD7, 0xF7, 0x31, 0x80}) {
        EXPECT_EQ(platform::upper_cp1252(c), c) << int(c);
        EXPECT_EQ(platform::lower_cp1252(c), c) << int(c);
    }
    EXPECT_EQ(platform::upper_cp1252(std::string_view("caf\xE9 \x9C")), "CAF\xC9 \x8C");
    EXPECT_EQ(platform::lower_cp1252(std::string_view("CAF\xC9 \x8C")), "caf\xE9 \x9C");
}

TEST(Strings, Utf8CaseMappingAndComparison) {
    EXPECT_EQ(platform::upper_text("caf\u00E9 \u0153uvre \u00FF \u00DF \u4E2D"),
              "CAF\u00C9 \u0152UVRE \u0178 \u00DF \u4E2D");
    EXPECT_EQ(platform::lower_text("\u00C9T\u00C9 \u0160"), "\u00E9t\u00E9 \u0161");
    EXPECT_EQ(platform::upper_text("a\x80z"), "A\x80Z"); // malformed bytes pass unchanged
    EXPECT_TRUE(platform::same_text("Data\\PLU.dbf", "DATA\\plu.DBF"));
    EXPECT_TRUE(platform::same_text("\u00C9t\u00E9", "\u00E9T\u00C9"));
    EXPECT_FALSE(platform::same_text("abc", "abd"));
    EXPECT_FALSE(platform::same_text("abc", "abc "));
}

TEST(Strings, SplitKeepsEmptyPieces) {
    using V = std::vector<std::string>;
    EXPECT_EQ(platform::split("a,,b,", ','), (V{"a", "", "b", ""}));
    EXPECT_EQ(platform::split("abc", ','), (V{"abc"}));
    EXPECT_EQ(platform::split("", ','), (V{""}));
}

} // namespace
