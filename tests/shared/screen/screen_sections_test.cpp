// Tests of the screen layout sections' value forms: the two readings of integers and VISIBLE,
// colour numbers, alignment and the multi-monitor flags, and a panel section's written keys.
#include "shared/screen/screen_sections.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "shared/screen/layout_values.h"
#include "shared/screen/screen_info.h"

namespace {

using shared::LayoutReading;

struct IntCase {
    const char* name;
    const char* text;
    // Under the Register reading this is also the lowest result; under the Editor reading it only
    // replaces unreadable text.
    int def;
    int register_reads;
    int editor_reads;
};

void PrintTo(const IntCase& c, std::ostream* os) {
    *os << c.name;
}

// "-3" with default 0 is raised to 0 by Register but stays -3 for Editor; with default -10 both
// give -3. Register also reads "$10" as 16 and skips the blank in " 8", where Editor falls back to
// the default.
const IntCase kIntCases[] = {
    {"Decimal", "42", 0, 42, 42},     {"Negative", "-3", 0, 0, -3}, {"NegativeFloor", "-3", -10, -3, -3},
    {"Hexadecimal", "$10", 0, 16, 0}, {"Fraction", "1.5", 7, 7, 7}, {"Empty", "", 5, 5, 5},
    {"LeadingBlank", " 8", 1, 8, 1},  {"Word", "ten", 3, 3, 3},
};

class LayoutIntReadings : public testing::TestWithParam<IntCase> {};

TEST_P(LayoutIntReadings, RegisterAndEditorReadings) {
    const IntCase& c = GetParam();
    EXPECT_EQ(shared::ReadLayoutInt(c.text, c.def, LayoutReading::Register), c.register_reads);
    EXPECT_EQ(shared::ReadLayoutInt(c.text, c.def, LayoutReading::Editor), c.editor_reads);
}

INSTANTIATE_TEST_SUITE_P(Cases, LayoutIntReadings, testing::ValuesIn(kIntCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The calls without a second argument accept numbers, so "1" shows and "0" hides. The Editor
// reading takes "Yes" in mixed case but treats "1" and empty text as not visible.
TEST(LayoutVisibleReadings, OnlyTheRegisterTakesNumbers) {
    EXPECT_TRUE(shared::LayoutVisible("yes"));
    EXPECT_TRUE(shared::LayoutVisible("1"));
    EXPECT_FALSE(shared::LayoutVisible("0"));
    EXPECT_TRUE(shared::LayoutVisible("Yes", LayoutReading::Editor));
    EXPECT_FALSE(shared::LayoutVisible("1", LayoutReading::Editor));
    EXPECT_FALSE(shared::LayoutVisible("", LayoutReading::Editor));
}

TEST(LayoutColorNumbers, EachColourHasOneNumber) {
    // Gray and silver each have two numbers in the colour table, 7 and 16, 8 and 15. Going from
    // colour to number gives the lower one.
    EXPECT_EQ(shared::ColorToIndex(shared::kSilver), 8);
    EXPECT_EQ(shared::ColorToIndex(shared::kGray), 7);
    EXPECT_EQ(shared::ColorToIndex(shared::kWhite), 17);
    EXPECT_EQ(shared::ColorToIndex(shared::kSystemTextColor), 0);
    // A colour without a number gives 0, which is also black's number, so a result of 0 does not
    // prove that the colour was found.
    EXPECT_EQ(shared::ColorToIndex(0x123456), 0);
    for (int i = 0; i < 18; ++i) {
        const shared::ScreenColor color = shared::ColorOfIndex(i);
        EXPECT_EQ(shared::ColorFromText(std::to_string(i), -2), color) << i;
        // The round trip is checked on the colour, not the number, because 16 becomes gray and
        // gray becomes 7.
        EXPECT_EQ(shared::ColorOfIndex(shared::ColorToIndex(color)), color) << i;
    }
    EXPECT_EQ(shared::ColorFromText("LTGRAY", -2), shared::kSilver);
    EXPECT_EQ(shared::ColorFromText("silver", -2), -2); // callers upper-case first
    EXPECT_EQ(shared::YesNoText(true), "YES");
    EXPECT_EQ(shared::YesNoText(false), "NO");
}

TEST(LayoutWords, AlignmentAndFlags) {
    EXPECT_EQ(shared::AlignmentFromText("bottom"), 4);
    EXPECT_EQ(shared::AlignmentFromText("Centre"), 0);
    EXPECT_EQ(shared::AlignmentToText(3), "Top");
    EXPECT_EQ(shared::AlignmentToText(9), "NONE");
    EXPECT_TRUE(shared::LayoutFlagFromText("TRUE", false));
    // "-0" is read as a number equal to zero and so gives false in spite of the default true; "x"
    // is neither word nor number and gives the default.
    EXPECT_FALSE(shared::LayoutFlagFromText("-0", true));
    EXPECT_TRUE(shared::LayoutFlagFromText("x", true));
    EXPECT_EQ(shared::LayoutFlagText(true), "True");
}

TEST(PanelSections, FourteenInReadingOrderWithTheirKeys) {
    // ASSERT stops the test here when the count is wrong, since the lines below index the table up
    // to 10.
    ASSERT_EQ(shared::kPanelSections.size(), 14u);
    EXPECT_STREQ(shared::kPanelSections.front().name, "PANEL_RECEIPT");
    EXPECT_STREQ(shared::kPanelSections[2].name, "PANEL_MAINMENU");
    EXPECT_STREQ(shared::kPanelSections.back().name, "PANEL_DRAWER_OPEN_WARNING");
    // The name is found whatever its case, and the address shows that it is the table's own row
    // and not a copy.
    EXPECT_EQ(shared::FindPanelSection("panel_scale"), &shared::kPanelSections[10]);
    EXPECT_EQ(shared::FindPanelSection("PANEL_DISPLAY_SUMMARY"), nullptr);

    shared::TPanelLayout panel;
    // The only field set; the other values expected below are those of a fresh panel.
    panel.ImageName = "drawer.bmp";
    std::vector<std::string> keys;
    for (const platform::IniWrite& write : shared::PanelSectionWrites(shared::kPanelSections.back(), panel))
        keys.push_back(write.key + "=" + write.value);
    // Comparing whole vectors checks order and number of keys as well as values. "FONT=,8" is an
    // empty font name followed by size 8, and COLOR=8 is silver's number.
    EXPECT_EQ(keys, (std::vector<std::string>{"VISIBLE=NO", "COLOR=8", "FONT=,8", "FONTCOLOR=0", "HEIGHT=0",
                                              "LEFT=0", "TOP=0", "WIDTH=0", "IMAGENAME=drawer.bmp"}));
}

} // namespace
