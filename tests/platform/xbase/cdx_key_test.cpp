// Tests of the compound index's key encodings: byte order equals value order.
#include "platform/xbase/cdx_key.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace platform::xbase::cdx {
namespace {

TEST(CdxKey, NumbersSortAsBytesInValueOrder) {
    const std::vector<double> ascending = {-1e300, -12345.678, -5.5, -1, -0.5,  -1e-300, 0,
                                           1e-300, 0.5,        1,    2,  99.99, 1e10,    1e300};
    for (std::size_t i = 0; i + 1 < ascending.size(); ++i)
        EXPECT_LT(encode_number(ascending[i]), encode_number(ascending[i + 1]))
            << ascending[i] << " vs " << ascending[i + 1];
    for (double v : ascending)
        EXPECT_EQ(decode_number(encode_number(v)), v);
    EXPECT_EQ(encode_number(-0.0), encode_number(0.0));
    EXPECT_EQ(encode_number(1.0), std::string("\xBF\xF0\0\0\0\0\0\0", 8)); // 3FF0... with the sign bit set
    EXPECT_EQ(encode_number(-1.0), std::string("\x40\x0F\xFF\xFF\xFF\xFF\xFF\xFF", 8));
}

TEST(CdxKey, DatesUseJulianDaysAndTheEmptyDateSortsFirst) {
    // Day 2 of platform/time is 1 January 1900, Julian day 2415021.
    EXPECT_EQ(encode_date(2), encode_number(2415021.0));
    EXPECT_LT(encode_empty_date(), encode_date(-100000));
    EXPECT_LT(encode_date(-1), encode_date(0));
    EXPECT_LT(encode_date(45000), encode_date(45001));
    bool empty = false;
    EXPECT_EQ(decode_date(encode_date(45123), empty), 45123);
    EXPECT_FALSE(empty);
    decode_date(encode_empty_date(), empty);
    EXPECT_TRUE(empty);
}

TEST(CdxKey, ValuesOfEachTypeBecomeKeysOfTheTagLength) {
    std::string key;
    encode_value(Value::of_text("AB"), 5, key);
    EXPECT_EQ(key, "AB   ");
    encode_value(Value::of_text("ABCDEFG"), 5, key);
    EXPECT_EQ(key, "ABCDE");
    encode_value(Value::of_logical(true), 1, key);
    EXPECT_EQ(key, "T");
    encode_value(Value::of_logical(false), 1, key);
    EXPECT_EQ(key, "F");
    encode_value(Value::empty_date_value(), 8, key);
    EXPECT_EQ(key, encode_empty_date());
    encode_value(Value::of_number(-3), 8, key);
    EXPECT_EQ(key, encode_number(-3));
}

TEST(CdxKey, DescribeKeyGivesReadableText) {
    EXPECT_EQ(describe_key("ABC  ", 'C'), "ABC");
    EXPECT_EQ(describe_key(encode_number(-2.5), 'N'), "-2.5");
    EXPECT_EQ(describe_key(encode_date(2), 'D'), "19000101");
    EXPECT_EQ(describe_key(encode_empty_date(), 'D'), "(empty date)");
    EXPECT_EQ(describe_key("T", 'L'), "T");
}

} // namespace
} // namespace platform::xbase::cdx
