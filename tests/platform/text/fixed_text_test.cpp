// Fixed-width zero-terminated text fields: first w-1 characters, a zero, old tail kept.
#include "platform/text/fixed_text.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

std::string bytes_of(std::span<const std::uint8_t> s) {
    return std::string(s.begin(), s.end());
}

TEST(FixedText, LongValueKeepsFirstWidthMinusOneCharacters) {
    std::array<std::uint8_t, 31> field{};
    field.fill(0xEE);
    const std::string forty = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";
    ASSERT_EQ(forty.size(), 40u);
    platform::write_fixed_text(field, forty);
    EXPECT_EQ(bytes_of(field), forty.substr(0, 30) + std::string(1, '\0'));
    EXPECT_EQ(platform::read_fixed_text(field), forty.substr(0, 30));
}

TEST(FixedText, ShorterWriteKeepsOldTailAfterTheZero) {
    std::array<std::uint8_t, 31> field{};
    platform::write_fixed_text(field, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn");
    platform::write_fixed_text(field, "xyz");
    EXPECT_EQ(bytes_of(field), std::string("xyz\0EFGHIJKLMNOPQRSTUVWXYZabcd\0", 31));
    EXPECT_EQ(platform::read_fixed_text(field), "xyz");
}

TEST(FixedText, CountsCharactersAndStoresCp1252) {
    std::array<std::uint8_t, 5> field{};
    platform::write_fixed_text(field, "\u00E9t\u00E9\u20AC\u00E0!"); // 6 characters, 11 UTF-8 bytes
    EXPECT_EQ(bytes_of(field), std::string("\xE9t\xE9\x80\0", 5));
    EXPECT_EQ(platform::read_fixed_text(field), "\u00E9t\u00E9\u20AC");
}

TEST(FixedText, UnmappableCharacterTakesOnePlace) {
    std::array<std::uint8_t, 4> field{};
    platform::write_fixed_text(field, "a\u4E2Dbc");
    EXPECT_EQ(bytes_of(field), std::string("a?b\0", 4));
}

TEST(FixedText, EdgeWidths) {
    std::array<std::uint8_t, 1> one{0x41};
    platform::write_fixed_text(one, "hello");
    EXPECT_EQ(one[0], 0);
    std::span<std::uint8_t> none;
    platform::write_fixed_text(none, "hello"); // nothing to write, nothing broken
    EXPECT_EQ(platform::read_fixed_text(none), "");
    const std::array<std::uint8_t, 3> full{'a', 'b', 'c'}; // no zero byte: the whole field
    EXPECT_EQ(platform::read_fixed_text(full), "abc");
}

} // namespace
