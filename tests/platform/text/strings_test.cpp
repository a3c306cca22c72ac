// Trimming, cp1252 case mapping (accented letters included), case-blind equality and ordering,
// split.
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

// Plain ASCII is compared in place and the rest through the cp1252 map, so the two must agree
// at the seam: a case difference only after an accented letter, a letter against a symbol one
// case bit away, and a text that is a prefix of the other.
TEST(Strings, SameTextAtTheSeamOfAsciiAndAccentedLetters) {
    struct Case {
        const char* a;
        const char* b;
        bool same;
    };
    const Case cases[] = {
        {"PLU_codeéx", "plu_CODEÉX", true},
        {"éa", "ÉA", true},
        {"abé", "ABè", false},
        {"@", "`", false},
        {"[", "{", false},
        {"DESC", "DESC2", false},
        {"DESCé", "DESC", false},
        {"", "", true},
        {"", "a", false},
        {"ÿ", "Ÿ", true},
        {"az", "AZ", true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(platform::same_text(c.a, c.b), c.same) << c.a << " / " << c.b;
        EXPECT_EQ(platform::same_text(c.b, c.a), c.same) << c.b << " / " << c.a;
    }
}

TEST(Strings, CompareTextOrdersAsASortedStringList) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    const Case cases[] = {
        {"ann", "ANN", 0},             // case does not count
        {"amy", "Ann", -1},            // nor does it order: m before n
        {"Ann", "bea", -1},            // a lower-case name is not sent after Z
        {"Ann (#1)", "Anna (#4)", -1}, // a blank before a letter
        {"Ann", "Anna", -1},           // a shorter text first
        {"#1", "1", -1},               // symbols before digits
        {"9", "a", -1},                // digits before letters
        {"Émile", "Eddy", 1},          // E acute is an e: m after d
        {"Émile", "Fred", -1},         // and comes before f
        {"été", "ete", 1},             // accents only break ties
        {"été", "ETE", 1},             // whatever the case
        {"été", "ÉTÉ", 0},
        {"ša", "sb", -1},    // s caron with s
        {"zoe", "þorn", -1}, // thorn after z
        {"zz", "中", -1},    // characters cp1252 does not hold come last
        {"", "a", -1},
        {"", "", 0},
    };
    const auto sign = [](int v) { return (v > 0) - (v < 0); };
    for (const Case& c : cases) {
        EXPECT_EQ(sign(platform::compare_text(c.a, c.b)), c.sign) << c.a << " / " << c.b;
        EXPECT_EQ(sign(platform::compare_text(c.b, c.a)), -c.sign) << c.b << " / " << c.a;
    }
}

TEST(Strings, SplitKeepsEmptyPieces) {
    using V = std::vector<std::string>;
    EXPECT_EQ(platform::split("a,,b,", ','), (V{"a", "", "b", ""}));
    EXPECT_EQ(platform::split("abc", ','), (V{"abc"}));
    EXPECT_EQ(platform::split("", ','), (V{""}));
}

TEST(Strings, WholeNumberOrZero) {
    struct Case {
        const char* text;
        int value;
    };
    const Case cases[] = {
        {"12", 12},         {"  7", 7}, {"-3", -3}, {"+4", 4},  {"", 0},      {"  ", 0},
        {"-", 0},           {"12 ", 0}, {"1a", 0},  {"1.5", 0}, {"0030", 30}, {"999999999", 999999999},
        {"99999999999", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(platform::whole_number_or_zero(c.text), c.value) << '"' << c.text << '"';
}

TEST(Strings, LeadingNumberReadsTheNumberATextStartsWith) {
    struct Case {
        const char* text;
        double value;
    };
    const Case cases[] = {
        {"12.5", 12.5},  {"  12.5 points", 12.5},
        {"\t-5", -5.0},  {"+3", 3.0},
        {"-.25", -0.25}, {"7.", 7.0},
        {"1e2x", 100.0}, {"2E-1", 0.2},
        {"3e", 3.0},     {"4e+", 4.0},
        {"12,50", 12.0}, {"", 0.0},
        {"abc", 0.0},    {".", 0.0},
        {"-", 0.0},      {"+-1", 0.0},
        {"x12", 0.0},    {"inf", 0.0},
        {"nan", 0.0},    {"0x10", 0.0},
        {"1e999", 0.0},  {"1e-999", 0.0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(platform::leading_number(c.text), c.value) << '"' << c.text << '"';
}

} // namespace
