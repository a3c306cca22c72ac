// Tests of the card prefix table, the card number check and the expiry checks.
#include "register/data/card_checks.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/scripted_ui.h"
#include "register/data/data_context.h"

namespace {

class CardChecksTest : public ::testing::Test {
protected:
    platform::FixedClock clock{platform::encode_date(2024, 6, 15) + platform::encode_time(12, 0, 0)};
    platform::ui::ScriptedUi ui;
    reg::RegisterDataContext context{clock, ui};

    void set_now(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int ms = 0) {
        clock.set(platform::encode_date(year, month, day) + platform::encode_time(hour, minute, second, ms));
    }
};

TEST_F(CardChecksTest, TableHasFifteenRowsAndAnEndRow) {
    const auto table = reg::card_prefix_table();
    ASSERT_EQ(table.size(), 16u);
    EXPECT_EQ(table[15].kind, 0);
    EXPECT_EQ(table[0].kind, 1);
    EXPECT_STREQ(table[13].to, "A00000");
    EXPECT_EQ(table[1].digits, 7);
    for (std::size_t i = 0; i < 15; ++i) {
        EXPECT_LE(std::strlen(table[i].from), 8u);
        EXPECT_LT(std::strcmp(table[i].from, table[i].to), 0) << "row " << i;
    }
}

TEST_F(CardChecksTest, NumbersGiveTheirRowKindAndStatus) {
    struct Case {
        const char* what;
        const char* number;
        int kind;
        int status;
    };
    const Case cases[] = {
        {"kind 1, lower bound", "5000000000000009", 1, reg::CardValid},
        {"kind 1", "5500000000000004", 1, reg::CardValid},
        {"kind 1 wrong length", "550000000000004", 1, reg::CardBadLength},
        {"kind 5 before the kind 2 row", "4520960000001", 5, reg::CardValid},
        {"just above the kind 5 range", "4520961000000", 2, reg::CardValid},
        {"kind 2, 16 digits", "4111111111111111", 2, reg::CardValid},
        {"kind 2, 19 digits", "4000000000000000006", 2, reg::CardValid},
        {"kind 2, 15 digits", "400000000000006", 2, reg::CardBadLength},
        {"kind 2 bad check digit", "4111111111111112", 2, reg::CardBadCheckDigit},
        {"kind 3 (37)", "378282246310005", 3, reg::CardValid},
        {"kind 3 (34)", "340000000000009", 3, reg::CardValid},
        {"kind 4 upper bound of kind 1", "6000000000000007", 4, reg::CardValid},
        {"kind 4 no check digit", "6011000000000005", 4, reg::CardValid},
        {"kind 6 no check digit", "201400000000001", 6, reg::CardValid},
        {"kind 6 (30)", "30569309025904", 6, reg::CardValid},
        {"kind 6 wrong length", "305693090259040", 6, reg::CardBadCheckDigit},
        {"kind 2 (9, up to A00000)", "9000000000000000001", 2, reg::CardValid},
        {"kind 7", "3530111333300000", 7, reg::CardValid},
        {"kind 7 wrong length", "3528000000000000007", 7, reg::CardBadLength},
        {"kind 7 upper bound excluded", "3590000000000000", 0, reg::CardNoRow},
        {"out of every range", "1234567890123452", 0, reg::CardNoRow},
        {"short: compared by its characters", "45", 2, reg::CardBadCheckDigit},
        {"short below every range", "1", 0, reg::CardNoRow},
    };
    for (const Case& c : cases)
        EXPECT_EQ(reg::card_number_check(context, c.number, "2712"), c.status << 8 | c.kind) << c.what;
}

TEST_F(CardChecksTest, ExpiryTurnsAValidNumberIntoExpired) {
    EXPECT_EQ(reg::card_number_check(context, "4111111111111111", "2405"), reg::CardExpired << 8 | 2);
    EXPECT_EQ(reg::card_number_check(context, "4111111111111111", "2406"), 2); // this month still valid
    EXPECT_EQ(reg::card_number_check(context, "4111111111111111", "2222"), 2); // the special expiry
    EXPECT_EQ(reg::card_number_check(context, "4111111111111111", "xx"), reg::CardExpired << 8 | 2);
    // Only a valid number is tested for its expiry.
    EXPECT_EQ(reg::card_number_check(context, "4111111111111112", "2405"), reg::CardBadCheckDigit << 8 | 2);
}

TEST_F(CardChecksTest, TrackTextsCarryTheirExpiryAndServiceCode) {
    EXPECT_EQ(reg::card_number_check(context, "4111111111111111=2712101123", "0000"), 2);
    EXPECT_EQ(reg::card_number_check(context, "4111111111111111=2405101123", "2712"),
              reg::CardExpired << 8 | 2);
    for (const char* service : {"120", "798", "799"})
        EXPECT_EQ(reg::card_number_check(context, std::string("1=2405") + service + "99", "2712"), 12)
            << service;
}

TEST_F(CardChecksTest, CheckDigit) {
    EXPECT_EQ(reg::check_digit_ok("4111111111111111"), 1);
    EXPECT_EQ(reg::check_digit_ok("79927398713"), 1);
    EXPECT_EQ(reg::check_digit_ok("79927398710"), 0);
    EXPECT_EQ(reg::check_digit_ok("4111 1111 1111 1111"), 0);
}

TEST_F(CardChecksTest, ExpiryTexts) {
    struct Case {
        const char* text;
        int years;
        int expected;
    };
    const Case cases[] = {
        {"2406", 20, 0},                                   // this month
        {"2405", 20, 1},                                   // last month
        {"0624", 20, 0},                                   // month first: second pair 24 is no month
        {"2412", 20, 0}, {"4406", 20, 0}, {"4412", 20, 0}, // 2044 is not more than 20 years ahead
        {"4501", 20, 1}, {"4501", 50, 0}, {"2300", 20, 2}, // month 23 either way
        {"1313", 20, 2}, {"12a4", 20, 2}, {"241", 20, 2},
        {"", 20, 2},     {"2312", 20, 1}, // last year: taken as 2123
    };
    for (const Case& c : cases)
        EXPECT_EQ(reg::expiry_check(context, c.text, c.years), c.expected) << c.text << " within " << c.years;
    EXPECT_EQ(reg::expiry_check_20(context, "4501"), 1);
    EXPECT_EQ(reg::expiry_check_50(context, "4501"), 0);
}

TEST_F(CardChecksTest, ExpiryAroundMonthAndYearEnds) {
    set_now(2024, 6, 30, 23, 59, 59, 999);
    EXPECT_EQ(reg::expiry_check_20(context, "2406"), 0);
    set_now(2024, 7, 1);
    EXPECT_EQ(reg::expiry_check_20(context, "2406"), 1);
    EXPECT_EQ(reg::expiry_check_20(context, "2407"), 0);
    set_now(2024, 12, 31, 23, 59, 59);
    EXPECT_EQ(reg::expiry_check_20(context, "2412"), 0);
    set_now(2025, 1, 1);
    EXPECT_EQ(reg::expiry_check_20(context, "2412"), 1);
    EXPECT_EQ(reg::expiry_check_20(context, "2501"), 0);
    set_now(2024, 2, 29);
    EXPECT_EQ(reg::expiry_check_20(context, "0224"), 0);
}

} // namespace
