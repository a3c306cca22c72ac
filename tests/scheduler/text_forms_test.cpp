// The scheduler's date-time, serial date, flag, preference and integer texts.
#include "scheduler/text_forms.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

#include "moments.h"
#include "platform/time/clock.h"

namespace {

using platform::encode_date;
using platform::encode_time;
using platform::TDateTime;
using schedtest::at;

// 19 December 2026 14:05:07.
platform::FixedClock clock_now() {
    return platform::FixedClock(at(2026, 12, 19, 14, 5, 7));
}

TEST(DateTimeTextTest, MidnightIsWrittenAsTheDateAloneAndReadBackAsMidnight) {
    const auto clock = clock_now();
    const TDateTime midnight = encode_date(2005, 12, 31);
    EXPECT_EQ(scheduler::DateTimeText(midnight), "31/12/05");
    const auto back = scheduler::ParseDateTimeText("31/12/05", clock);
    ASSERT_TRUE(back.has_value());
    EXPECT_DOUBLE_EQ(*back, midnight);
}

TEST(DateTimeTextTest, OtherMomentsKeepTheirTimeInTwentyFourHours) {
    EXPECT_EQ(scheduler::DateTimeText(at(2027, 1, 5, 21, 3, 7)), "05/01/27 21:03:07");
    EXPECT_EQ(scheduler::DateTimeText(at(2027, 1, 5, 0, 0, 1)), "05/01/27 00:00:01");
}

struct ParseCase {
    const char* name;
    const char* text;
    std::optional<TDateTime> expected;
};

void PrintTo(const ParseCase& c, std::ostream* os) {
    *os << c.name << " \"" << c.text << "\"";
}

class ParseDateTimeTextTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseDateTimeTextTest, ReadsTheFixedFormOnly) {
    const auto clock = clock_now();
    const ParseCase& c = GetParam();
    const auto got = scheduler::ParseDateTimeText(c.text, clock);
    ASSERT_EQ(got.has_value(), c.expected.has_value());
    if (got) {
        EXPECT_NEAR(*got, *c.expected, 1e-9);
    }
    // The reader's default stands in for every unreadable text.
    EXPECT_NEAR(scheduler::DateTimeOrDefault(c.text, clock),
                c.expected.value_or(scheduler::default_date_time()), 1e-9);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ParseDateTimeTextTest,
    ::testing::Values(ParseCase{"FourDigitYearOneDigitHour", "05/01/2027 9:03:07", at(2027, 1, 5, 9, 3, 7)},
                      ParseCase{"TwoDigitYear", "05/01/27 09:03:07", at(2027, 1, 5, 9, 3, 7)},
                      ParseCase{"TwoDigitYearInTheClocksCentury", "01/02/99", at(2099, 2, 1)},
                      ParseCase{"WithoutSeconds", "05/01/27 09:03", at(2027, 1, 5, 9, 3, 0)},
                      ParseCase{"SingleDigitDayAndMonth", "5/1/27 23:59:59", at(2027, 1, 5, 23, 59, 59)},
                      ParseCase{"BlanksAround", "  05/01/27  ", at(2027, 1, 5)},
                      ParseCase{"TheNeutralDefault", "01/01/2001 12:00:00", at(2001, 1, 1, 12)},
                      ParseCase{"DayThirtyTwo", "32/01/26", std::nullopt},
                      ParseCase{"FebruaryThirtieth", "30/02/26", std::nullopt},
                      ParseCase{"Hour24", "05/01/27 24:00:00", std::nullopt},
                      ParseCase{"ThreeDigitYear", "05/01/027", std::nullopt},
                      ParseCase{"DashSeparator", "05-01-27", std::nullopt},
                      ParseCase{"TrailingText", "05/01/27 09:03:07 PM", std::nullopt},
                      ParseCase{"NotADate", "not a date", std::nullopt},
                      ParseCase{"Empty", "", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ExTimeTest, AMomentLaterThanNowReadsAsTheNeutralDefault) {
    const auto clock = clock_now();
    EXPECT_DOUBLE_EQ(scheduler::ExTimeOrDefault("20/12/26 09:00:00", clock), scheduler::default_date_time());
    EXPECT_DOUBLE_EQ(scheduler::ExTimeOrDefault("19/12/26 14:05:06", clock), at(2026, 12, 19, 14, 5, 6));
    EXPECT_DOUBLE_EQ(scheduler::ExTimeOrDefault("garbage", clock), scheduler::default_date_time());
}

TEST(SerialDateTest, DaysSinceTheEndOf1899WithADecimalPoint) {
    EXPECT_EQ(scheduler::SerialDateText(at(2026, 12, 19, 12)), "46375.5");
    EXPECT_DOUBLE_EQ(scheduler::ParseSerialDate("46375.5").value(), at(2026, 12, 19, 12));
    EXPECT_DOUBLE_EQ(scheduler::ParseSerialDate("46375").value(), encode_date(2026, 12, 19));
    EXPECT_FALSE(scheduler::ParseSerialDate("46375,5").has_value());
    EXPECT_FALSE(scheduler::ParseSerialDate("").has_value());
    EXPECT_FALSE(scheduler::ParseSerialDate("1e5").has_value());
}

struct SwitchCase {
    const char* name;
    const char* text;
    bool flag_set;
    bool preference_on;
};

void PrintTo(const SwitchCase& c, std::ostream* os) {
    *os << c.name;
}

class SwitchTextTest : public ::testing::TestWithParam<SwitchCase> {};

TEST_P(SwitchTextTest, CountOnlyTheExactTexts) {
    EXPECT_EQ(scheduler::FlagSet(GetParam().text), GetParam().flag_set);
    EXPECT_EQ(scheduler::PreferenceOn(GetParam().text), GetParam().preference_on);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SwitchTextTest,
    ::testing::Values(SwitchCase{"One", "1", true, false}, SwitchCase{"LeadingZero", "01", false, false},
                      SwitchCase{"LeadingBlank", " 1", false, false},
                      SwitchCase{"LowerTrue", "true", false, true},
                      SwitchCase{"CapitalTrue", "True", false, false}, SwitchCase{"Yes", "yes", false, false},
                      SwitchCase{"Zero", "0", false, false}, SwitchCase{"Empty", "", false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(IntegerTextTest, OnlySignAndDigits) {
    EXPECT_EQ(scheduler::ParseInteger("42"), 42);
    EXPECT_EQ(scheduler::ParseInteger("-7"), -7);
    EXPECT_EQ(scheduler::ParseInteger("+7"), 7);
    for (const char* bad : {"", "x", "4x", "4 ", " 4", "0x10", "$10", "1.5", "+-1", "99999999999"})
        EXPECT_FALSE(scheduler::ParseInteger(bad).has_value()) << bad;
    EXPECT_EQ(scheduler::IntegerOr("x", 8), 8);
}

} // namespace
