// Tests of the code trimming: leading zeros by the application settings' keep flag, trailing
// blanks always, leading blanks never, and codes longer than the old work area.
#include "register/customers/code_trimming.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "customers_fixture.h"

namespace {

struct trim_Case {
    const char* name;
    bool keepZeros;
    std::string code;
    std::string expected;
};

void PrintTo(const trim_Case& c, std::ostream* os) {
    *os << c.name;
}

class trim_CodeTest : public custfx::CustomersTest, public ::testing::WithParamInterface<trim_Case> {
protected:
    // ApplTag.Dat of the register's data directory with the keep flag (offset 1210).
    void keep_zeros(bool keep) {
        std::vector<std::uint8_t> bytes(1319, 0);
        bytes[1210] = keep ? 1 : 0;
        fx.write_file(fx.own, "appltag.dat", bytes);
    }
};

TEST_P(trim_CodeTest, LeadingZerosByTheFlagTrailingBlanksAlways) {
    const trim_Case& c = GetParam();
    keep_zeros(c.keepZeros);
    std::string code = c.code;
    EXPECT_EQ(reg::normalize_code(context, code), 1);
    EXPECT_EQ(code, c.expected);
}

const trim_Case kCases[] = {
    {"OnlyZerosBecomeEmpty", false, "000", ""},
    {"ZerosAndTrailingBlankGo", false, "00123 ", "123"},
    {"LeadingBlankStays", false, " 0123", " 0123"},
    {"KeptZerosLoseOnlyTheBlank", true, "00123 ", "00123"},
    {"InnerZerosStay", false, "0102  ", "102"},
    {"LongCodeTrimmedWhole", false, "000" + std::string(37, '7') + "   ", std::string(37, '7')},
    {"EmptyCode", false, "", ""},
};

INSTANTIATE_TEST_SUITE_P(Codes, trim_CodeTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

class trim_FlagTest : public custfx::CustomersTest {};

// The settings record is read at every call: a changed flag counts at once.
TEST_F(trim_FlagTest, TheFlagIsReadAtEveryCall) {
    std::vector<std::uint8_t> bytes(1319, 0);
    bytes[1210] = 1;
    fx.write_file(fx.own, "appltag.dat", bytes);
    std::string code = "007";
    reg::normalize_code(context, code);
    EXPECT_EQ(code, "007");
    bytes[1210] = 0;
    fx.write_file(fx.own, "appltag.dat", bytes);
    reg::normalize_code(context, code);
    EXPECT_EQ(code, "7");
}

} // namespace
