// Tests of the short-date reader: the pattern's order and separator, blanks, the clock's year
// for two numbers and the two-digit-year window.
#include "platform/time/short_date.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace platform {
namespace {

struct ShortDateCase {
    const char* name;
    const char* pattern;
    const char* text;
    int year, month, day; // year 0: no date
};

void PrintTo(const ShortDateCase& c, std::ostream* out) {
    *out << c.name;
}

class ShortDateTest : public ::testing::TestWithParam<ShortDateCase> {};

TEST_P(ShortDateTest, Reads) {
    const ShortDateCase& c = GetParam();
    // Supplies the year for texts with two numbers, so "3/15" reads as 2026-03-15 whatever the
    // real date is. The clock stands at 10:00 to show that its time of day does not get into the
    // result.
    FixedClock clock(encode_date(2026, 6, 1) + encode_time(10, 0, 0));
    TDateTime out = -1;
    const bool ok = read_short_date(c.text, c.pattern, clock, out);
    if (c.year == 0) {
        EXPECT_FALSE(ok);
        return;
    }
    ASSERT_TRUE(ok);
    EXPECT_DOUBLE_EQ(out, encode_date(c.year, c.month, c.day));
}

// With the clock in 2026 the two-digit window runs from 1976 to 2075: 75 becomes 2075, 76 becomes
// 1976, and a lone 5 becomes 2005. The pattern's order is binding: 12/31/2024 under dd/mm is
// refused as month 31, not swapped round. Blanks around numbers are accepted, a wrong separator or
// an extra one is not.
const ShortDateCase kShortDateCases[] = {
    {"mdy", "m/d/yyyy", "3/15/2024", 2024, 3, 15},
    {"blanks_around", "m/d/yyyy", " 3/15/2024 ", 2024, 3, 15},
    {"blanks_inside", "m/d/yyyy", " 3/ 5/2024", 2024, 3, 5},
    {"no_such_day", "m/d/yyyy", "02/31/2024", 0, 0, 0},
    {"two_numbers_clock_year", "m/d/yyyy", "3/15", 2026, 3, 15},
    {"window_top", "m/d/yyyy", "3/15/75", 2075, 3, 15},
    {"window_bottom", "m/d/yyyy", "3/15/76", 1976, 3, 15},
    {"one_digit_year", "m/d/yyyy", "3/15/5", 2005, 3, 15},
    {"dmy", "dd/mm/yyyy", "31/12/2024", 2024, 12, 31},
    {"dmy_refuses_mdy", "dd/mm/yyyy", "12/31/2024", 0, 0, 0},
    {"dmy_two_numbers", "dd/mm/yyyy", "15/3", 2026, 3, 15},
    {"ymd", "yyyy/mm/dd", "2024/03/15", 2024, 3, 15},
    {"pattern_separator", "dd.mm.yyyy", "15.03.2024", 2024, 3, 15},
    {"other_separator_refused", "dd.mm.yyyy", "15/03/2024", 0, 0, 0},
    {"one_number", "m/d/yyyy", "15", 0, 0, 0},
    {"letters", "m/d/yyyy", "abc", 0, 0, 0},
    {"empty", "m/d/yyyy", "", 0, 0, 0},
    {"trailing_separator", "m/d/yyyy", "3/15/", 0, 0, 0},
    {"four_numbers", "m/d/yyyy", "3/15/2024/1", 0, 0, 0},
    {"long_number", "m/d/yyyy", "20240315", 0, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Texts, ShortDateTest, ::testing::ValuesIn(kShortDateCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The order comes from which letter group appears first, in either letter case. A pattern without
// a separator, such as mmddyyyy, falls back to '/'.
TEST(ShortDatePatternTest, OrderAndSeparator) {
    EXPECT_EQ(read_short_date_pattern("m/d/yy").order, DateOrder::MonthDayYear);
    EXPECT_EQ(read_short_date_pattern("DD/MM/YYYY").order, DateOrder::DayMonthYear);
    EXPECT_EQ(read_short_date_pattern("yyyy-mm-dd").order, DateOrder::YearMonthDay);
    EXPECT_EQ(read_short_date_pattern("yyyy-mm-dd").separator, '-');
    EXPECT_EQ(read_short_date_pattern("mmddyyyy").separator, '/');
}

} // namespace
} // namespace platform
