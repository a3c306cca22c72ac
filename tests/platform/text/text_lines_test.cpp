// Splitting a text into lines and joining lines as a text list does.
#include <gtest/gtest.h>

#include "platform/text/strings.h"

namespace {

using Lines = std::vector<std::string>;

TEST(TextLines, EveryLineEndCountsAndALastLineWithoutOneStill) {
    EXPECT_EQ(platform::split_text_lines(""), Lines{});
    EXPECT_EQ(platform::split_text_lines("a\r\nb\nc\rd"), (Lines{"a", "b", "c", "d"}));
    EXPECT_EQ(platform::split_text_lines("a\r\n\r\nb\r\n"), (Lines{"a", "", "b"}));
    EXPECT_EQ(platform::split_text_lines("\n\r"), (Lines{"", ""}));
}

TEST(TextLines, JoiningEndsEveryLineWithCrLf) {
    EXPECT_EQ(platform::join_text_lines({}), "");
    EXPECT_EQ(platform::join_text_lines({"a", "", "b"}), "a\r\n\r\nb\r\n");
    EXPECT_EQ(platform::split_text_lines(platform::join_text_lines({"x", "y"})), (Lines{"x", "y"}));
}

} // namespace
