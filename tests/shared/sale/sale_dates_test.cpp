// Day numbers of the transaction record against the register's own date routines.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/core/error.h"
#include "platform/time/datetime.h"
#include "register/data/dates.h"
#include "shared/sale/transaction_buffer.h"

namespace {

struct DayCase {
    const char* label;
    int year, month, day;
    std::uint16_t day_number;
};

void PrintTo(const DayCase& c, std::ostream* out) {
    *out << c.label;
}

const DayCase kDays[] = {
    {"first_day", 1980, 1, 1, 1},
    {"first_leap_day", 1980, 2, 29, 60},
    {"after_leap_day", 1980, 3, 1, 61},
    {"end_of_1980", 1980, 12, 31, 366},
    {"start_of_1981", 1981, 1, 1, 367},
    {"start_of_2000", 2000, 1, 1, 7306},
    {"leap_day_2000", 2000, 2, 29, 7365},
    {"leap_day_2024", 2024, 2, 29, 16131},
    {"last_register_year", 2079, 12, 31, 36525},
};

class SaleDayNumber : public ::testing::TestWithParam<DayCase> {};

TEST_P(SaleDayNumber, BothWaysAndAsTheRegisterCountsIt) {
    const DayCase& c = GetParam();
    const platform::TDateTime date = platform::encode_date(c.year, c.month, c.day);
    EXPECT_EQ(shared::sale_day_number(date), c.day_number);
    EXPECT_EQ(shared::sale_day_number(date + 0.999), c.day_number);
    EXPECT_EQ(shared::sale_day_date(c.day_number), date);
    EXPECT_EQ(reg::packed_to_daynum(reg::pack_date(c.year, c.month, c.day)), c.day_number);
}

INSTANTIATE_TEST_SUITE_P(Cases, SaleDayNumber, ::testing::ValuesIn(kDays),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(SaleDayNumber, EveryDayTheRegisterKnowsGivesTheSameNumberBothWays) {
    // The register's packed dates run from 1980 to 2079.
    const platform::TDateTime first = platform::encode_date(1980, 1, 1);
    const platform::TDateTime last = platform::encode_date(2079, 12, 31);
    int mismatches = 0;
    for (platform::TDateTime date = first; date <= last && mismatches < 5; date += 1) {
        const platform::DateParts d = platform::decode_date(date);
        const std::uint16_t ours = shared::sale_day_number(date);
        const std::int32_t theirs = reg::packed_to_daynum(reg::pack_date(d.year, d.month, d.day));
        const reg::PackedDate back = reg::daynum_to_packed(ours);
        if (ours != theirs || reg::packed_year4(back) != d.year || reg::packed_month(back) != d.month ||
            reg::packed_day(back) != d.day) {
            ++mismatches;
            ADD_FAILURE() << d.year << "-" << d.month << "-" << d.day << ": " << ours << " here, " << theirs
                          << " in the register";
        }
    }
}

TEST(SaleDayNumber, DatesOutsideTheSixteenBitsAreRefusedAndZeroIsNoDate) {
    EXPECT_THROW(shared::sale_day_number(platform::encode_date(1979, 12, 31)), platform::Error);
    EXPECT_EQ(shared::sale_day_number(platform::encode_date(1980, 1, 1) + 65534), 65535);
    EXPECT_THROW(shared::sale_day_number(platform::encode_date(1980, 1, 1) + 65535), platform::Error);
    EXPECT_FALSE(shared::sale_day_date(0).has_value());
}

} // namespace
