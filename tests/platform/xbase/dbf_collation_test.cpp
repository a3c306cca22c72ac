// Tests of key order and of the high sort value that ends text ranges.
#include "platform/xbase/dbf_collation.h"

#include <gtest/gtest.h>

namespace xb = platform::xbase;

namespace {

TEST(DbfCollationTest, KeysCompareInCp1252ByteOrder) {
    EXPECT_LT(xb::compare_keys("ABC", "ABD"), 0);
    EXPECT_LT(xb::compare_keys("AB", "ABC"), 0);
    EXPECT_EQ(xb::compare_keys("AB ", "AB "), 0);
    EXPECT_LT(xb::compare_keys("Z", "\xC9"), 0); // E acute after every ASCII letter
    EXPECT_LT(xb::compare_keys("a", "\x80"), 0); // the euro sign is byte 0x80
    EXPECT_GT(xb::compare_keys("\xFF", "\xFE\xFF"), 0);
}

TEST(DbfCollationTest, HighSortValueFollowsTheLanguageDriver) {
    struct Case {
        std::uint8_t driver;
        std::uint16_t identifier;
        const char* high;
    };
    const Case cases[] = {
        {0x00, 0, "\xFF\xFF"},     {0x03, 0, "\xFF\xFF"},     {0x57, 0, "\xFF\xFF"},
        {0x01, 13108, "\xA0\xA0"}, {0x65, 13880, "\xA0\xA0"}, {0x66, 13880, "\xA0\xA0"},
        {0x7B, 13113, "\xC7\xC7"}, {0x79, 13369, "\xC7\xC7"}, {0x78, 13625, "\xC7\xC7"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(xb::collation_identifier(c.driver), c.identifier) << int(c.driver);
        EXPECT_EQ(xb::high_sort_value_for(c.driver), c.high) << int(c.driver);
    }
}

TEST(DbfCollationTest, ByteOrderHighValueSortsAfterEveryText) {
    const std::string high = xb::high_sort_value_for(0x03);
    for (int b = 0; b < 256; ++b) {
        std::string key = "CODE" + std::string(1, static_cast<char>(b)) + "ZZ";
        EXPECT_LT(xb::compare_keys(key, "CODE" + high), 0) << b;
    }
}

} // namespace
