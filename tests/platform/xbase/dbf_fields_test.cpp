// Tests of field values in record images: numeric formatting and its refusals, the byte forms
// of dates, logicals and the Visual FoxPro binary types, and reading of odd stored bytes.
#include "platform/xbase/dbf_fields.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include "platform/time/datetime.h"
#include "platform/xbase/errors.h"

namespace xb = platform::xbase;

namespace {

xb::DbfField make_field(const char* name, char type, int width, int decimals = 0) {
    xb::DbfField f;
    f.info.name = name;
    f.info.type = type;
    f.info.length = width;
    f.info.decimals = decimals;
    f.offset = 1;
    return f;
}

struct NumericCase {
    const char* label;
    double value;
    int width;
    int decimals;
    const char* stored; // nullptr: refused
};

void PrintTo(const NumericCase& c, std::ostream* out) {
    *out << c.label;
}

class NumericFormatTest : public ::testing::TestWithParam<NumericCase> {};

TEST_P(NumericFormatTest, RightAlignedWithDecimalsOrRefused) {
    const auto& c = GetParam();
    auto s = xb::format_numeric(c.value, c.width, c.decimals);
    if (c.stored) {
        ASSERT_TRUE(s.has_value());
        EXPECT_EQ(*s, c.stored);
    } else {
        EXPECT_FALSE(s.has_value()) << *s;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, NumericFormatTest,
    ::testing::Values(
        NumericCase{"fits", 12.5, 8, 2, "   12.50"}, NumericCase{"exact_width", 12345.67, 8, 2, "12345.67"},
        NumericCase{"one_too_many", 123456.7, 8, 2, nullptr},
        NumericCase{"rounding_overflows", 99999.999, 8, 2, nullptr},
        NumericCase{"negative", -12, 3, 0, "-12"}, NumericCase{"negative_too_wide", -123, 3, 0, nullptr},
        NumericCase{"negative_zero", -0.001, 6, 2, "  0.00"},
        NumericCase{"rounds_half", 2.675, 6, 1, "   2.7"}, NumericCase{"integer", 5, 3, 0, "  5"},
        NumericCase{"nan", std::numeric_limits<double>::quiet_NaN(), 10, 2, nullptr},
        NumericCase{"infinite", std::numeric_limits<double>::infinity(), 10, 2, nullptr}),
    [](const auto& info) { return std::string(info.param.label); });

// The stored form is printf's "%.*f" in the C locale, right-aligned, without the sign of a
// value that rounds to zero: checked over values of every size and ties of rounding.
TEST(NumericFormat, SameAsPrintfForEveryValue) {
    std::mt19937_64 rng(7);
    auto expected = [](double v, int w, int decimals) -> std::optional<std::string> {
        char buf[512];
        std::snprintf(buf, sizeof buf, "%.*f", decimals, v);
        std::string s = buf;
        if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos) s.erase(0, 1);
        if (static_cast<int>(s.size()) > w) return std::nullopt;
        return std::string(static_cast<std::size_t>(w) - s.size(), ' ') + s;
    };
    std::vector<double> values = {0.0,  -0.0, 0.005, 0.015,      0.125, 2.675,
                                  1e15, 1e-7, -1e-7, 123456.785, 1e300};
    // Whole numbers of the last decimal, up to and past 10^15 of them.
    for (double v : {0.5, -0.5, 10.5, -1234567.25, 9999999999999.99, 99999999999999.9, 999999999999999.0,
                     1e14 + 0.5, 4503599627370495.5, -0.05, 0.01, 1e-4})
        values.push_back(v);
    for (int i = 0; i < 20000; ++i) {
        const int scale = static_cast<int>(rng() % 16);
        values.push_back(static_cast<double>(static_cast<std::int64_t>(rng() % 2000000001) - 1000000000) /
                         std::pow(10.0, scale));
        values.push_back(
            std::ldexp(static_cast<double>(rng() % (1ull << 53)), static_cast<int>(rng() % 80) - 60));
    }
    for (double v : values)
        for (int decimals : {0, 2, 4})
            for (int w : {6, 12, 20})
                ASSERT_EQ(xb::format_numeric(v, w, decimals), expected(v, w, decimals))
                    << v << " width " << w << " decimals " << decimals;
}

class DbfFieldsTest : public ::testing::Test {
protected:
    char buf[32] = {};
    xb::FieldRef ref(const xb::DbfField& f, bool vfp = false) { return xb::FieldRef{f, "t.dbf", vfp}; }
    std::string stored(int width) const { return std::string(buf, static_cast<std::size_t>(width)); }
};

TEST_F(DbfFieldsTest, NumericWritesNeverTruncateAndLeaveTheFieldAlone) {
    auto f = make_field("PRICE", 'N', 6, 2);
    xb::write_double(ref(f), buf, 1.5);
    EXPECT_EQ(stored(6), "  1.50");
    EXPECT_THROW(xb::write_double(ref(f), buf, 1000.0), xb::FieldValueError);
    EXPECT_THROW(xb::write_integer(ref(f), buf, 1000), xb::FieldValueError);
    EXPECT_THROW(xb::write_text(ref(f), buf, "12x"), xb::FieldValueError);
    EXPECT_EQ(stored(6), "  1.50");
    xb::write_integer(ref(f), buf, -99);
    EXPECT_EQ(stored(6), "-99.00");
    xb::write_text(ref(f), buf, " 7 ");
    EXPECT_EQ(stored(6), "  7.00");
    xb::write_text(ref(f), buf, "");
    EXPECT_TRUE(xb::field_is_null(ref(f), buf));
    EXPECT_FALSE(xb::read_number(ref(f), buf).has_value());
}

TEST_F(DbfFieldsTest, LargeIntegersKeepEveryDigit) {
    auto f = make_field("BIG", 'N', 20, 0);
    xb::write_integer(ref(f), buf, 1234567890123456789LL);
    EXPECT_EQ(stored(20), " 1234567890123456789");
    EXPECT_EQ(*xb::read_integer(ref(f), buf), 1234567890123456789LL);
}

TEST_F(DbfFieldsTest, NumbersStoredByOtherWritersRead) {
    auto f = make_field("QTY", 'N', 8, 2);
    struct Case {
        std::string stored;
        std::optional<double> value;
    };
    const Case cases[] = {{"    1.50", 1.5},
                          {"1.5     ", 1.5},
                          {"   -0.25", -0.25},
                          {"        ", std::nullopt},
                          {std::string(8, '\0'), std::nullopt}};
    for (const auto& c : cases) {
        std::memcpy(buf, c.stored.data(), 8);
        EXPECT_EQ(xb::read_number(ref(f), buf), c.value) << c.stored;
    }
    std::memcpy(buf, "********", 8); // an overflow mark some writers leave
    EXPECT_THROW(xb::read_number(ref(f), buf), xb::FieldValueError);
    EXPECT_EQ(xb::read_value(ref(f), buf).number, 0.0); // expressions never fail on it
}

// Every stored form reads as the C library's strtod reads the same text, bit for bit: short
// and long significands, many decimals, signs, zeros and padding on either side. Forms that
// are no plain decimal number are refused by the readers and read 0 in expressions.
TEST_F(DbfFieldsTest, NumbersReadAsStrtodReadsThem) {
    char field[24];
    auto f = make_field("AMOUNT", 'N', 24, 4);
    auto expect_same = [&](const std::string& stored) {
        ASSERT_LE(stored.size(), 24u);
        std::memset(field, ' ', sizeof field);
        std::memcpy(field + 24 - stored.size(), stored.data(), stored.size());
        std::string text = stored;
        while (!text.empty() && (text.front() == ' ' || text.front() == '\0'))
            text.erase(0, 1);
        const double want = std::strtod(text.c_str(), nullptr);
        const auto got = xb::read_number(ref(f), field);
        ASSERT_TRUE(got.has_value()) << stored;
        EXPECT_EQ(std::memcmp(&*got, &want, sizeof want), 0) << stored << ": " << *got << " vs " << want;
        EXPECT_EQ(xb::read_value(ref(f), field).number, want) << stored;
        // Whole numbers keep every digit; others round the double.
        if (text.find('.') == std::string::npos && std::fabs(want) < 9e18) {
            EXPECT_EQ(*xb::read_integer(ref(f), field), std::strtoll(text.c_str(), nullptr, 10)) << stored;
        } else if (std::fabs(want) < 9e18) {
            EXPECT_EQ(*xb::read_integer(ref(f), field), std::llround(want)) << stored;
        }
    };
    for (const char* stored : {"0",
                               "-0",
                               "+0",
                               "-0.00",
                               "1.5",
                               "+1.5",
                               "-.5",
                               ".5",
                               "5.",
                               "0.1",
                               "0.3",
                               "2.675",
                               "123456789.1234",
                               "9007199254740993",
                               "9007199254740992.5",
                               "12345678901234567890",
                               "-99999999999999999999",
                               "0.000000000000000001",
                               "1.0000000000000000001",
                               "3.14159265358979323846",
                               "999999999999999.9999",
                               "00000000000000000042"})
        expect_same(stored);
    std::mt19937_64 rng(20240315);
    for (int i = 0; i < 20000; ++i) {
        const int digits = 1 + static_cast<int>(rng() % 19);
        std::string s = (rng() % 3 == 0) ? "-" : "";
        for (int d = 0; d < digits; ++d)
            s += static_cast<char>('0' + rng() % 10);
        if (rng() % 4 != 0) s.insert(s.size() - static_cast<std::size_t>(rng() % digits), ".");
        expect_same(s);
    }

    for (const char* bad : {"*****", "1,5", "1.2.3", "1e5", "--1", "1 2", "-", ".", "+", "0x10", "1-"}) {
        std::memset(field, ' ', sizeof field);
        std::memcpy(field, bad, std::strlen(bad));
        EXPECT_THROW(xb::read_number(ref(f), field), xb::FieldValueError) << bad;
        EXPECT_THROW(xb::read_integer(ref(f), field), xb::FieldValueError) << bad;
        EXPECT_EQ(xb::read_value(ref(f), field).number, 0.0) << bad;
    }
}

TEST_F(DbfFieldsTest, DatesAndTheEmptyDate) {
    auto f = make_field("D", 'D', 8);
    const double day = platform::encode_date(2024, 2, 29);
    xb::write_date(ref(f), buf, day);
    EXPECT_EQ(stored(8), "20240229");
    EXPECT_EQ(xb::read_date(ref(f), buf), day);
    xb::write_date(ref(f), buf, std::nullopt);
    EXPECT_EQ(stored(8), "        ");
    EXPECT_FALSE(xb::read_date(ref(f), buf).has_value());
    EXPECT_TRUE(xb::read_value(ref(f), buf).empty_date);
    xb::write_date(ref(f), buf, 0.0); // day 0 is a day, not the empty date
    EXPECT_EQ(stored(8), "18991230");
    std::memcpy(buf, "20230230", 8);
    EXPECT_THROW(xb::read_date(ref(f), buf), xb::FieldValueError);
    EXPECT_THROW(xb::write_text(ref(f), buf, "2023-01-01"), xb::FieldValueError);
}

TEST_F(DbfFieldsTest, LogicalsAcceptTheUsualLetters) {
    auto f = make_field("OK", 'L', 1);
    for (char c : std::string("TtYy")) {
        buf[0] = c;
        EXPECT_EQ(xb::read_logical(ref(f), buf), true) << c;
    }
    for (char c : std::string("FfNn")) {
        buf[0] = c;
        EXPECT_EQ(xb::read_logical(ref(f), buf), false) << c;
    }
    for (char c : std::string(" ?")) {
        buf[0] = c;
        EXPECT_FALSE(xb::read_logical(ref(f), buf).has_value()) << c;
    }
    xb::write_text(ref(f), buf, ".T.");
    EXPECT_EQ(buf[0], 'T');
    EXPECT_THROW(xb::write_text(ref(f), buf, "maybe"), xb::FieldValueError);
    EXPECT_THROW(xb::read_date(ref(f), buf), xb::FieldValueError);
}

TEST_F(DbfFieldsTest, CharacterTextIsCp1252CutToWidth) {
    auto f = make_field("NAME", 'C', 6);
    xb::write_text(ref(f), buf,
                   "\xE2\x82\xAC"
                   "1 caf\xC3\xA9s");
    EXPECT_EQ(stored(6), "\x80"
                         "1 caf");
    EXPECT_EQ(xb::read_text(ref(f), buf), "\xE2\x82\xAC"
                                          "1 caf");
    xb::write_text(ref(f), buf, "ab");
    EXPECT_EQ(stored(6), "ab    ");
    EXPECT_EQ(xb::read_value(ref(f), buf).text, "ab    ");
}

TEST_F(DbfFieldsTest, VisualFoxProBinaryForms) {
    auto i = make_field("I", 'I', 4);
    xb::write_integer(ref(i, true), buf, -2);
    EXPECT_EQ(stored(4), std::string("\xFE\xFF\xFF\xFF", 4));
    EXPECT_THROW(xb::write_integer(ref(i, true), buf, 1LL << 31), xb::FieldValueError);
    EXPECT_THROW(xb::write_double(ref(i, true), buf, 1.5), xb::FieldValueError);

    auto y = make_field("Y", 'Y', 8, 4);
    xb::write_double(ref(y, true), buf, 1.5);
    EXPECT_EQ(stored(8), std::string("\x98\x3A\0\0\0\0\0\0", 8)); // 15000
    EXPECT_EQ(xb::read_text(ref(y, true), buf), "1.5000");
    xb::write_double(ref(y, true), buf, -0.25);
    EXPECT_EQ(xb::read_text(ref(y, true), buf), "-0.2500");

    auto t = make_field("T", 'T', 8);
    const double when =
        platform::compose_date_time(platform::encode_date(2024, 1, 2), platform::encode_time(3, 4, 5));
    xb::write_date(ref(t, true), buf, when);
    EXPECT_EQ(xb::read_u32le(buf), 2460312u);      // Julian day of 2024-01-02
    EXPECT_EQ(xb::read_u32le(buf + 4), 11045000u); // 03:04:05 in milliseconds
    EXPECT_EQ(xb::read_text(ref(t, true), buf), "20240102030405");
    xb::write_date(ref(t, true), buf, std::nullopt);
    EXPECT_EQ(stored(8), std::string(8, '\0'));
    EXPECT_TRUE(xb::field_is_null(ref(t, true), buf));

    auto m = make_field("M", 'M', 4);
    xb::write_memo_block(ref(m, true), buf, 300);
    EXPECT_EQ(stored(4), std::string("\x2C\x01\0\0", 4));
    auto m3 = make_field("M", 'M', 10);
    xb::write_memo_block(ref(m3), buf, 300);
    EXPECT_EQ(stored(10), "       300");
    EXPECT_EQ(xb::read_memo_block(ref(m3), buf), 300u);
}

} // namespace
