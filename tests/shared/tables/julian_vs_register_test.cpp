// The back office's day numbers (datetojul) against the register's (packed_to_daynum): both
// number the same days the same way, because sales written by one are read by the other.
// The register's library is linked into this test executable only; neither library
// includes the other.
#include <gtest/gtest.h>

#include "platform/time/datetime.h"
#include "register/data/dates.h"
#include "shared/tables/orvanta_utils.h"

namespace {

using bo::TOrvantaUtils;

// Every real day from 1 January 1980 to 31 December 2079: the same packed date, the same day
// number, day numbers one apart on consecutive days, and the register's reverse conversion
// gives the date back.
TEST(JulianVsRegisterTest, EveryDayFrom1980To2079AgreesExactly) {
    int expected = 1;
    for (int year = 1980; year <= 2079; ++year) {
        for (int month = 1; month <= 12; ++month) {
            for (int day = 1; day <= platform::days_in_month(year, month); ++day, ++expected) {
                const bo::PackedDate packed = TOrvantaUtils::makeadate(year, month, day);
                ASSERT_EQ(packed, reg::pack_date(year, month, day)) << year << "-" << month << "-" << day;
                const int ours = TOrvantaUtils::datetojul(packed);
                ASSERT_EQ(ours, expected) << year << "-" << month << "-" << day;
                ASSERT_EQ(reg::packed_to_daynum(packed), ours) << year << "-" << month << "-" << day;
                ASSERT_EQ(reg::daynum_to_packed(ours), packed) << year << "-" << month << "-" << day;
            }
        }
    }
    EXPECT_EQ(expected - 1, 36525); // 100 years, 25 of them leap years
    EXPECT_EQ(TOrvantaUtils::datetojul(0), reg::packed_to_daynum(0));
}

// Every other 16-bit value (day 0, months 0 and 13 to 15, days past the month's end) has no
// date behind it, and both still compute a number. They agree on all of them except month 0
// in a year divisible by 4: the register takes a leap day off for every month up to 2
// (month <= 2), the back office only for January and February (month 1 or 2), so there the
// register's number is one less.
TEST(JulianVsRegisterTest, ValuesThatAreNoDateDifferOnlyForMonthZeroOfLeapYears) {
    int differing = 0;
    for (int value = 1; value <= 0xFFFF; ++value) {
        const auto packed = static_cast<bo::PackedDate>(value);
        const int month = (value >> 5) & 0x0F;
        int y = (value >> 9) - 80;
        if (y < 0) y += 100;
        const int ours = TOrvantaUtils::datetojul(packed);
        const int theirs = reg::packed_to_daynum(packed);
        if (month == 0 && y % 4 == 0) {
            ASSERT_EQ(theirs, ours - 1) << "packed " << value;
            ++differing;
        } else {
            ASSERT_EQ(theirs, ours) << "packed " << value;
        }
    }
    // The 7-bit year field holds 0..127; in 32 of those values y is divisible by 4. Days 0..31
    // of month 0 in each, packed 0 (no date, 0 in both) excluded.
    EXPECT_EQ(differing, 32 * 32 - 1);
}

} // namespace
