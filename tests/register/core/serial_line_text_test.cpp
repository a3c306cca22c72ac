// Tests of the serial line text reader: name, quantity and rate, and what a text without a
// ':' leaves alone.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "register/core/serial_line_text.h"

namespace {

struct serialtext_Case {
    const char* name;
    const char* text;
    const char* serial;
    double quantity;
    double rate;
    bool result;
};
void PrintTo(const serialtext_Case& c, std::ostream* out) {
    *out << c.name;
}

class serialtext_Test : public testing::TestWithParam<serialtext_Case> {};

TEST_P(serialtext_Test, ReadsNameQuantityAndRate) {
    const serialtext_Case& c = GetParam();
    std::string name = "old";
    double quantity = -1.0;
    double rate = -1.0;
    EXPECT_EQ(reg::ParseSerialLineText(c.text, name, quantity, rate), c.result);
    EXPECT_EQ(name, c.serial);
    EXPECT_DOUBLE_EQ(quantity, c.quantity);
    EXPECT_DOUBLE_EQ(rate, c.rate);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, serialtext_Test,
    testing::Values(
        serialtext_Case{"QuantityAndRate", "ITEM: AB-1 (Q2 R5)", "AB-1", 2, 5, true},
        serialtext_Case{"NoRateNoDash", "ITEM: AB1 (Q2)", "AB1", 2, 0, false},
        serialtext_Case{"NoCountsAtAll", "Pass:XY-9", "XY-9", 0, 0, true},
        serialtext_Case{"DecimalCounts", "Pass 10:AB-77 (Q1.5R2.25)", "AB-77", 1.5, 2.25, true},
        // The first R of the whole text is the name's: the numbers are upset.
        serialtext_Case{"AnRInTheNameUpsetsTheNumbers", "TICKET: RB-2 (Q3 R4)", "RB-2", 3, 0, true},
        serialtext_Case{"WithoutColonNothingButTheRate", "no serial here (Q2 R5)", "old", -1, 0, false}),
    [](const testing::TestParamInfo<serialtext_Case>& info) { return info.param.name; });

} // namespace
