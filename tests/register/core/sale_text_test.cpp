// Tests of the sale's text routines: typed amounts, amount, unit-price and register-number
// texts, quantities and unit prices with their units over the loaded settings and options,
// the store's rounding and years added to day numbers.
#include "register/core/sale_text.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/time/datetime.h"
#include "register/core/register_context.h"
#include "register_fixture.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace {

struct SaleTextParseCase {
    const char* text;
    double value;
};
void PrintTo(const SaleTextParseCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class SaleTextParse : public ::testing::TestWithParam<SaleTextParseCase> {};

TEST_P(SaleTextParse, ReadsTypedAmount) {
    EXPECT_DOUBLE_EQ(reg::ParseAmountText(GetParam().text), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Amounts, SaleTextParse,
                         ::testing::Values(SaleTextParseCase{"1234", 12.34}, SaleTextParseCase{"12.5", 12.5},
                                           SaleTextParseCase{"5", 0.05}, SaleTextParseCase{" 250 ", 2.5},
                                           SaleTextParseCase{"-1234", -12.34}, SaleTextParseCase{"abc", 0.0},
                                           SaleTextParseCase{"12a", 0.0}, SaleTextParseCase{"", 0.0},
                                           // Only the 15 characters of the entry buffer count.
                                           SaleTextParseCase{"000000000012345678", 123.45}));

TEST(SaleTextFormat, UnitPriceDropsAtMostTwoZeros) {
    EXPECT_EQ(reg::format_unit_price(1.25), "1.25");
    EXPECT_EQ(reg::format_unit_price(1.234), "1.234");
    EXPECT_EQ(reg::format_unit_price(2.0), "2.00");
    EXPECT_EQ(reg::format_unit_price(1.2345), "1.2345");
    EXPECT_EQ(reg::format_unit_price(1.5, "$"), "$1.50");
}

TEST(SaleTextFormat, ZeroGivesEmptyAmountAndNumber) {
    EXPECT_EQ(reg::format_amount(0.0, 2), "");
    EXPECT_EQ(reg::format_amount(-3.456, 2), "-3.46");
    EXPECT_EQ(reg::format_amount(3.0, 0), "3");
    EXPECT_EQ(reg::posnum_to_text(0), "");
    EXPECT_EQ(reg::posnum_to_text(123456), "123456");
    // The header's field holds six characters.
    EXPECT_EQ(reg::posnum_to_text(12345678), "123456");
}

TEST(SaleTextFormat, EnglishStatusDates) {
    const platform::TDateTime moment = platform::encode_date(2026, 1, 5) + platform::encode_time(7, 8, 9);
    EXPECT_EQ(reg::StatusDateText(moment), "Jan 5/2026");
    EXPECT_EQ(reg::StatusDateTimeText(moment), "Jan 05/2026 07:08:09");
}

class SaleTextContext : public testsupport::RegisterContextTest {
protected:
    void SetUp() override {
        context.LoadSettingsRecords();
        context.SaleDisplayTexts.units = {"kg", "lb", "L", "ea"};
    }
    void terminal(shared::TermTagField field, std::int64_t value) {
        fx.set_terminal_number(field, value);
        context.LoadSettingsRecords();
    }
};

TEST_F(SaleTextContext, QuantityByUnitCode) {
    context.Sale.weightPrecision = 3;
    EXPECT_EQ(reg::FormatQuantityPrice(context, 1, 1.5), "1.500kg");
    // Bits 0x10 and 0x80 are not part of the unit code.
    EXPECT_EQ(reg::FormatQuantityPrice(context, 0x91, 1.5), "1.500kg");
    EXPECT_EQ(reg::FormatQuantityPrice(context, 2, 0.25), "0.250lb");
    EXPECT_EQ(reg::FormatQuantityPrice(context, 3, 2.5), "2.5L");
    EXPECT_EQ(reg::FormatQuantityPrice(context, 4, 3.0), "3ea");
    EXPECT_EQ(reg::FormatQuantityPrice(context, 0, 3.0), "3");
    EXPECT_EQ(reg::FormatQuantityPrice(context, 5, 1.25), "1.25");
    context.Sale.weightPrecision = 2;
    EXPECT_EQ(reg::FormatQuantityPrice(context, 1, 1.5), "1.50kg");
}

TEST_F(SaleTextContext, QuantitySeparatorAndScaleFormat) {
    terminal(shared::TermTagField::receipt_format, 2);
    EXPECT_EQ(reg::FormatQuantityPrice(context, 2, 0.25), "0.250 lb");
    EXPECT_EQ(reg::FormatQuantityPrice(context, 4, 3.0), "3 ea");

    terminal(shared::TermTagField::receipt_format, 1);
    fx.set_option("scale", "receiptformat", "stp-6");
    EXPECT_EQ(reg::FormatQuantityPrice(context, 2, 0.25), "0.250lb @");
    fx.set_option("scale", "region", "WeightsAndMeasureCanada");
    EXPECT_EQ(reg::FormatQuantityPrice(context, 2, 0.25), "0.250 lb @");
    // The region alone changes nothing.
    fx.set_option("scale", "receiptformat", "");
    EXPECT_EQ(reg::FormatQuantityPrice(context, 2, 0.25), "0.250lb");
}

TEST_F(SaleTextContext, UnitPriceByUnitCode) {
    context.Options.ReceiptCurrency = "$";
    EXPECT_EQ(reg::FormatUnitPrice(context, 1, 2.0), "$2.00/kg");
    EXPECT_EQ(reg::FormatUnitPrice(context, 2, 1.234), "$1.234/lb");
    EXPECT_EQ(reg::FormatUnitPrice(context, 3, 1.5), "1.5/L");
    EXPECT_EQ(reg::FormatUnitPrice(context, 4, 2.0), "2/ea");
    EXPECT_EQ(reg::FormatUnitPrice(context, 0, 2.5), "2.5");
    EXPECT_EQ(reg::FormatCurrencyAmount(context, 12.5, 2), "$12.50");
}

TEST_F(SaleTextContext, StoreDecimals) {
    EXPECT_DOUBLE_EQ(reg::RoundByStoreDecimals(context, 1.2346), 1.235);
    EXPECT_DOUBLE_EQ(reg::RoundByStoreDecimals(context, -1.2346), -1.235);
    EXPECT_DOUBLE_EQ(reg::RoundByStoreDecimals(context, 1.2344), 1.234);
    fx.set_store_number(shared::StoreTagField::two_decimal_places_implied, 1);
    context.LoadSettingsRecords();
    EXPECT_DOUBLE_EQ(reg::RoundByStoreDecimals(context, 1.2346), 1.23);
    EXPECT_DOUBLE_EQ(reg::RoundByStoreDecimals(context, -1.236), -1.24);
}

TEST_F(SaleTextContext, YearsAddedToDayNumber) {
    constexpr double kBase = 29220.0; // day 0 as a date-time
    const auto day = [&](int y, int m, int d) {
        return static_cast<std::int32_t>(platform::encode_date(y, m, d) - kBase);
    };
    EXPECT_EQ(reg::AddYearsToDayNumber(context, day(2024, 2, 29), 1), day(2025, 2, 28));
    EXPECT_EQ(reg::AddYearsToDayNumber(context, day(2024, 2, 29), 4), day(2028, 2, 29));
    EXPECT_EQ(reg::AddYearsToDayNumber(context, day(2025, 3, 1), -1), day(2024, 3, 1));
    // Day 0 is today (the fixture's clock: 15 June 2026).
    EXPECT_EQ(reg::AddYearsToDayNumber(context, 0, 2), day(2028, 6, 15));
    // Before 1980 there is no day number.
    EXPECT_EQ(reg::AddYearsToDayNumber(context, day(1981, 1, 1), -5), 0);
}

} // namespace
