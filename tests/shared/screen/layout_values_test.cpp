// Tests of the screen layout's value parsers that need no window system: integers with a
// floor, the colour table, colours, colour pairs and the border words.
#include "shared/screen/layout_values.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>

namespace {

// A colour that no row of the table has, to tell a default from a table colour.
const QColor kLayoutOddColor(1, 2, 3);

// Red, green and blue as "255,0,0", which makes a failed comparison readable. Alpha is left out,
// so comparisons made through this text do not notice it.
std::string layout_color_text(const QColor& c) {
    return std::to_string(c.red()) + "," + std::to_string(c.green()) + "," + std::to_string(c.blue());
}

// ---- ReadLayoutInt --------------------------------------------------------------------------

struct LayoutIntCase {
    const char* label;
    const char* text;
    // Both the result for unreadable text and the lowest result: "-3" with 0 gives 0, while "-20"
    // with -50 gives -20.
    int def;
    int expected;
};

void PrintTo(const LayoutIntCase& c, std::ostream* out) {
    *out << c.label << ": \"" << c.text << "\" default " << c.def;
}

// Blanks are accepted before the number but not after it. Both "$" and "0x" introduce hexadecimal,
// so "$1F" is 1 * 16 + 15 = 31. 2147483648 is one more than a 32-bit int can hold and gives the
// default rather than a wrapped value.
const LayoutIntCase kLayoutIntCases[] = {
    {"below_default_gives_default", "-3", 0, 0},
    {"empty_gives_default", "", 5, 5},
    {"above_default", "12", 5, 12},
    {"equal_to_default", "5", 5, 5},
    {"negative_above_negative_default", "-20", -50, -20},
    {"not_a_number", "abc", 4, 4},
    {"leading_blanks_read", "  7", 0, 7},
    {"trailing_blank_not_a_number", "7 ", 0, 0},
    {"plus_sign", "+9", 0, 9},
    {"sign_alone", "-", 2, 2},
    {"dollar_hexadecimal", "$1F", 0, 31},
    {"zero_x_hexadecimal", "0x10", 0, 16},
    {"decimal_point_not_an_integer", "12.5", 1, 1},
    {"largest_integer", "2147483647", 0, 2147483647},
    {"beyond_32_bits", "2147483648", 1, 1},
};

class LayoutInt : public ::testing::TestWithParam<LayoutIntCase> {};

TEST_P(LayoutInt, ReadsWithTheDefaultAsFloor) {
    const LayoutIntCase& c = GetParam();
    EXPECT_EQ(shared::ReadLayoutInt(c.text, c.def), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, LayoutInt, ::testing::ValuesIn(kLayoutIntCases),
                         [](const auto& info) { return std::string(info.param.label); });

// ---- Colour table and ParseLayoutColor -----------------------------------------------------

TEST(LayoutColorTable, RowsAreNumberedInOrderWithUniqueNames) {
    // Holds views of the rows' names, not copies, which is enough to find duplicates while the
    // table exists.
    std::set<std::string_view> names;
    for (std::size_t i = 0; i < shared::kLayoutColors.size(); ++i) {
        const shared::LayoutColor& row = shared::kLayoutColors[i];
        // A row's number must equal its index, so a row put in the middle of the table means
        // renumbering those after it.
        EXPECT_EQ(row.number, static_cast<int>(i));
        // insert reports false when the name is already in the set, which marks a duplicate; the
        // name is then printed.
        EXPECT_TRUE(names.insert(row.name).second) << row.name;
        // Number and name lead to the same row.
        EXPECT_EQ(shared::find_layout_color(std::to_string(i)), &row);
        // Compares addresses, not colours. Several rows share a colour, such as GRAY and DKGRAY,
        // so equal colours would not prove that the right row was found.
        EXPECT_EQ(shared::find_layout_color(row.name), &row);
    }
}

struct LayoutColorCase {
    const char* label;
    const char* text;
    QColor expected; // kLayoutOddColor: the default
};

void PrintTo(const LayoutColorCase& c, std::ostream* out) {
    *out << c.label << ": \"" << c.text << "\" -> " << layout_color_text(c.expected);
}

// This and the silver below must stand above the case table, which copies them: objects in one
// source file are initialised in the order of their definitions.
const QColor kLayoutGray(128, 128, 128);
const QColor kLayoutSilver(192, 192, 192);

// Names match only in upper case and without blanks. Text of one or two digits is a row number, so
// "09" is row 9, red, but "012" is looked up as a name and gives the default. Numbers end at 17.
// Gray and silver each appear under two numbers and two names.
const LayoutColorCase kLayoutColorCases[] = {
    {"number_12_blue", "12", QColor(0, 0, 255)},
    {"name_red", "RED", QColor(255, 0, 0)},
    {"mixed_case_name_default", "Red", kLayoutOddColor},
    {"number_99_default", "99", kLayoutOddColor},
    {"number_7_gray", "7", kLayoutGray},
    {"number_16_gray", "16", kLayoutGray},
    {"name_gray", "GRAY", kLayoutGray},
    {"name_dkgray", "DKGRAY", kLayoutGray},
    {"number_8_silver", "8", kLayoutSilver},
    {"number_15_silver", "15", kLayoutSilver},
    {"name_silver", "SILVER", kLayoutSilver},
    {"name_ltgray", "LTGRAY", kLayoutSilver},
    {"hexadecimal_code_default", "#FF0000", kLayoutOddColor},
    {"empty_default", "", kLayoutOddColor},
    {"number_0_black", "0", QColor(0, 0, 0)},
    {"number_17_white", "17", QColor(255, 255, 255)},
    {"number_18_default", "18", kLayoutOddColor},
    {"negative_default", "-1", kLayoutOddColor},
    {"leading_zero_number", "09", QColor(255, 0, 0)},
    {"three_digits_are_a_word", "012", kLayoutOddColor},
    {"name_with_blank_default", "NAVY ", kLayoutOddColor},
    {"name_fuchsia", "FUCHSIA", QColor(255, 0, 255)},
};

class LayoutColorParse : public ::testing::TestWithParam<LayoutColorCase> {};

// The default passed in is a colour no row has, so getting it back can only mean that nothing was
// found.
TEST_P(LayoutColorParse, GivesTheTableColourOrTheDefault) {
    const LayoutColorCase& c = GetParam();
    const QColor got = shared::ParseLayoutColor(c.text, kLayoutOddColor);
    EXPECT_EQ(layout_color_text(got), layout_color_text(c.expected));
    // Ties the two functions together: the lookup must return null for exactly those texts that
    // give the default, and a row for the others.
    EXPECT_EQ(shared::find_layout_color(c.text) == nullptr, c.expected == kLayoutOddColor);
}

INSTANTIATE_TEST_SUITE_P(Cases, LayoutColorParse, ::testing::ValuesIn(kLayoutColorCases),
                         [](const auto& info) { return std::string(info.param.label); });

// ---- ParseLayoutColorPair ------------------------------------------------------------------

struct LayoutPairCase {
    const char* label;
    const char* text;
    QColor text_color; // expected, both starting as kLayoutPairText and kLayoutPairBack
    QColor back_color;
};

// The two starting colours differ from each other and from every colour the cases set, so a
// swapped or wrongly changed one shows up.
const QColor kLayoutPairText(10, 20, 30);
const QColor kLayoutPairBack(40, 50, 60);

void PrintTo(const LayoutPairCase& c, std::ostream* out) {
    *out << c.label << ": \"" << c.text << "\" -> " << layout_color_text(c.text_color) << " on "
         << layout_color_text(c.back_color);
}

// Unlike a single colour, where "Red" gives the default, the items of a pair are upper-cased
// before the lookup. Blanks are not removed, so " RED, LIME" changes neither colour. Each item
// stands alone: in "PINK,4" the unknown name leaves the text colour, while 4 still sets the
// background to navy.
const LayoutPairCase kLayoutPairCases[] = {
    {"text_colour_only", "WHITE", QColor(255, 255, 255), kLayoutPairBack},
    {"background_only", ",BLUE", kLayoutPairText, QColor(0, 0, 255)},
    {"both", "YELLOW,NAVY", QColor(255, 255, 0), QColor(0, 0, 128)},
    {"items_upper_cased", "white,Navy", QColor(255, 255, 255), QColor(0, 0, 128)},
    {"numbers", "9,12", QColor(255, 0, 0), QColor(0, 0, 255)},
    {"empty_changes_nothing", "", kLayoutPairText, kLayoutPairBack},
    {"comma_alone_changes_nothing", ",", kLayoutPairText, kLayoutPairBack},
    {"unknown_text_colour_kept", "PINK,4", kLayoutPairText, QColor(0, 0, 128)},
    {"third_item_ignored", "RED,LIME,BLUE", QColor(255, 0, 0), QColor(0, 255, 0)},
    {"blank_before_name_kept", " RED, LIME", kLayoutPairText, kLayoutPairBack},
};

class LayoutColorPair : public ::testing::TestWithParam<LayoutPairCase> {};

// Both colours are passed in already set and both are checked in every case, so a change to the
// one that the text does not name is caught too.
TEST_P(LayoutColorPair, ChangesOnlyTheColoursItNames) {
    const LayoutPairCase& c = GetParam();
    QColor text = kLayoutPairText;
    QColor back = kLayoutPairBack;
    shared::ParseLayoutColorPair(c.text, text, back);
    EXPECT_EQ(layout_color_text(text), layout_color_text(c.text_color));
    EXPECT_EQ(layout_color_text(back), layout_color_text(c.back_color));
}

INSTANTIATE_TEST_SUITE_P(Cases, LayoutColorPair, ::testing::ValuesIn(kLayoutPairCases),
                         [](const auto& info) { return std::string(info.param.label); });

// ---- ParsePanelBorder ----------------------------------------------------------------------

struct LayoutBorderWordCase {
    // Used as the last part of the test's name, so it must be unique in this table and hold only
    // letters, digits and underscores.
    const char* label;
    const char* text;
    shared::PanelBorder expected;
};

void PrintTo(const LayoutBorderWordCase& c, std::ostream* out) {
    *out << c.label << ": \"" << c.text << "\"";
}

// The words must match exactly, in upper case and without blanks; anything else, including empty
// text, is expected to give Flat and not an error. "3D" and "RAISED" are two words for the same
// look.
const LayoutBorderWordCase kLayoutBorderWordCases[] = {
    {"line", "LINE", shared::PanelBorder::Line},
    {"three_d", "3D", shared::PanelBorder::Raised},
    {"raised", "RAISED", shared::PanelBorder::Raised},
    {"lowered", "LOWERED", shared::PanelBorder::Lowered},
    {"empty_flat", "", shared::PanelBorder::Flat},
    {"lower_case_flat", "line", shared::PanelBorder::Flat},
    {"unknown_flat", "SUNKEN", shared::PanelBorder::Flat},
    {"blank_after_flat", "LINE ", shared::PanelBorder::Flat},
};

class LayoutBorderWord : public ::testing::TestWithParam<LayoutBorderWordCase> {};

// An unknown word cannot be told from empty text by the result, since both give Flat.
TEST_P(LayoutBorderWord, NamesTheLook) {
    const LayoutBorderWordCase& c = GetParam();
    EXPECT_EQ(shared::ParsePanelBorder(c.text), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, LayoutBorderWord, ::testing::ValuesIn(kLayoutBorderWordCases),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace
