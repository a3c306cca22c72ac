// Tests of the register's small text routines and TStringObj.
#include "register/data/text_routines.h"

#include <gtest/gtest.h>

namespace {

TEST(TextRoutinesTest, TrimAndCut) {
    std::string t = "  two words  ";
    EXPECT_EQ(reg::trim_blanks(t), "two words");
    std::string blanks = "   ";
    EXPECT_EQ(reg::trim_blanks(blanks), "");
    std::string c = "[abc]";
    EXPECT_EQ(reg::cut_ends(c, 1, 1), 3);
    EXPECT_EQ(c, "abc");
    EXPECT_EQ(reg::cut_ends(c, 2, 2), 0);
    EXPECT_EQ(c, "");
    EXPECT_EQ(reg::split_words("  one two   three "), (std::vector<std::string>{"one", "two", "three"}));
    EXPECT_TRUE(reg::split_words("   ").empty());
}

TEST(TStringObjTest, SeparatorIsChosenAtTheFirstSplit) {
    reg::TStringObj feed;
    feed.SetText("183\xBA"
                 "1\xBA"
                 "A,B\xBA");
    ASSERT_EQ(feed.Count(), 4);
    EXPECT_EQ(feed.Item(2), "A,B");
    EXPECT_EQ(feed.Item(3), ""); // the text ends with the separator
    EXPECT_EQ(feed.Item(4), "");
    feed.SetText("x,y\xBAz"); // the separator stays 0xBA
    EXPECT_EQ(feed.Count(), 2);

    reg::TStringObj csv("a,,c");
    csv.Parse();
    EXPECT_EQ(csv.Count(), 3);
    EXPECT_EQ(csv.Item(1), "");
    EXPECT_EQ(csv.Item(-1), "");
    csv.SetText("");
    EXPECT_EQ(csv.Count(), 0);
}

TEST(TStringObjTest, APresetSeparatorIsKeptEvenWhenTheTextHoldsByte0xBA) {
    reg::TStringObj parsed;
    parsed.SetSeparator(',');
    parsed.SetText("Size \xBA"
                   ",SIZE,6,x");
    ASSERT_EQ(parsed.Count(), 4);
    EXPECT_EQ(parsed.Item(0), "Size \xBA");
    EXPECT_EQ(parsed.Item(1), "SIZE");
}

TEST(TStringObjTest, SplitStopsAtTheLimit) {
    reg::TStringObj s;
    s.Split("1,2,3,4", 2);
    EXPECT_EQ(s.Count(), 2);
    EXPECT_EQ(s.Item(1), "2");
    std::string many;
    for (int i = 0; i < 120; ++i)
        many += std::to_string(i) + ",";
    s.SetText(many);
    EXPECT_EQ(s.Count(), 99);
    EXPECT_EQ(s.Item(98), "98");
}

} // namespace
