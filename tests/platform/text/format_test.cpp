// printf-style and Format-style formatting, and FloatToStr / IntToStr, as tables of cases.
#include "platform/text/format.h"

#include "platform/core/error.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct Case {
    const char* format;
    std::string actual;
    const char* expected;
};

void expect_cases(const std::vector<Case>& cases) {
    for (const Case& c : cases)
        EXPECT_EQ(c.actual, c.expected) << "format \"" << c.format << "\"";
}

TEST(FormatC, PrintfSemantics) {
    using platform::format_c;
    expect_cases({
        {"%f", format_c("%f", 1.5), "1.500000"},
        {"%.2f", format_c("%.2f", 0.125), "0.12"}, // the C library rounds an exact tie to even
        {"%08.3f", format_c("%08.3f", -3.14159), "-003.142"},
        {"%5d|%-5d|", format_c("%5d|%-5d|", 42, 42), "   42|42   |"},
        {"%x %X", format_c("%x %X", 255, 255), "ff FF"},
        {"%e", format_c("%e", 1000.0), "1.000000e+03"},
        {"%g", format_c("%g %g", 0.0001, 0.00001), "0.0001 1e-05"},
        {"%s", format_c("[%s]", "text"), "[text]"},
        {"%c%%", format_c("%c%%", 'A'), "A%"},
    });
}

TEST(FormatC, LongOutputIsComplete) {
    const std::string long_text(1000, 'x');
    EXPECT_EQ(platform::format_c("<%s>", long_text.c_str()), "<" + long_text + ">");
}

TEST(FormatBo, IntegerSpecifiers) {
    using platform::format_bo;
    expect_cases({
        {"%d", format_bo("%d", {42}), "42"},
        {"%d", format_bo("%d", {-42}), "-42"},
        {"%5d", format_bo("%5d", {42}), "   42"},
        {"%-5d|", format_bo("%-5d|", {42}), "42   |"},
        {"%.5d", format_bo("%.5d", {-42}), "-00042"},
        {"%d int64", format_bo("%d", {std::int64_t{-9000000000}}), "-9000000000"},
        {"%u", format_bo("%u", {42}), "42"},
        {"%u negative", format_bo("%u", {-1}), "4294967295"},
        {"%x", format_bo("%x", {255}), "FF"},
        {"%.4x", format_bo("%.4x", {255}), "00FF"},
        {"%x negative", format_bo("%x", {-1}), "FFFFFFFF"},
        {"%D upper case type", format_bo("%D", {7}), "7"},
    });
}

TEST(FormatBo, FloatSpecifiers) {
    using platform::format_bo;
    expect_cases({
        {"%f", format_bo("%f", {1234.5}), "1234.50"},
        {"%f half away from zero", format_bo("%f", {-0.125}), "-0.13"},
        {"%.0f", format_bo("%.0f", {2.5}), "3"},
        {"%.3f", format_bo("%.3f", {2.0}), "2.000"},
        {"%f tiny negative", format_bo("%f", {-0.001}), "0.00"},
        {"%8.1f", format_bo("%8.1f", {-3.14159}), "    -3.1"},
        {"%n", format_bo("%n", {1234567.891}), "1,234,567.89"},
        {"%n negative", format_bo("%n", {-1234.5}), "-1,234.50"},
        {"%.0n carry", format_bo("%.0n", {999.5}), "1,000"},
        {"%n small", format_bo("%n", {0.5}), "0.50"},
        {"%10.3n", format_bo("%10.3n", {1234.5678}), " 1,234.568"},
        {"%m", format_bo("%m", {1234.5}), "$1,234.50"},
        {"%m negative", format_bo("%m", {-1234.5}), "-$1,234.50"},
        {"%g", format_bo("%g", {1234.5}), "1234.5"},
        {"%g tenth", format_bo("%g", {0.1}), "0.1"},
        {"%g large", format_bo("%g", {1e20}), "1E20"},
        {"%.3g", format_bo("%.3g", {1234.5}), "1.23E3"},
        {"%e", format_bo("%e", {1000.0}), "1.00000000000000E+003"},
        {"%e negative small", format_bo("%e", {-0.00123}), "-1.23000000000000E-003"},
        {"%.3e", format_bo("%.3e", {1234.5}), "1.23E+003"},
        {"%e zero", format_bo("%e", {0.0}), "0.00000000000000E+000"},
    });
}

TEST(FormatBo, TextIndexAndStar) {
    using platform::format_bo;
    expect_cases({
        {"%s", format_bo("%s", {"abc"}), "abc"},
        {"%5s|", format_bo("%5s|", {"ab"}), "   ab|"},
        {"%-5s|", format_bo("%-5s|", {"ab"}), "ab   |"},
        {"%.2s", format_bo("%.2s", {"abc"}), "ab"},
        {"%4s counts characters", format_bo("%4s", {"\u00E9\u20AC"}), "  \u00E9\u20AC"},
        {"%%", format_bo("100%% %s", {"sure"}), "100% sure"},
        {"index", format_bo("%1:s %0:s %s", {"a", "b"}), "b a b"},
        {"index with width", format_bo("[%0:-3s][%0:3s]", {"x"}), "[x  ][  x]"},
        {"%*d", format_bo("%*d", {5, 42}), "   42"},
        {"%-*.*f|", format_bo("%-*.*f|", {8, 1, 3.14159}), "3.1     |"},
        {"%.*s", format_bo("%.*s", {2, "abcdef"}), "ab"},
        {"mixed", format_bo("Item %s: %d @ %.2f", {"PLU", 3, 1.5}), "Item PLU: 3 @ 1.50"},
    });
}

TEST(FormatBo, WrongOrMissingArgumentNamesTheFormat) {
    struct Bad {
        const char* format;
        std::function<std::string()> call;
    };
    using platform::format_bo;
    const Bad cases[] = {
        {"%d", [] { return format_bo("%d", {1.5}); }},
        {"%x", [] { return format_bo("%x", {"ff"}); }},
        {"%f", [] { return format_bo("%f", {1}); }},
        {"%s", [] { return format_bo("%s", {1}); }},
        {"%s and %s", [] { return format_bo("%s and %s", {"one"}); }},
        {"%2:d", [] { return format_bo("%2:d", {1}); }},
        {"%q", [] { return format_bo("%q", {1}); }},
        {"50%", [] { return format_bo("50%", {}); }},
        {"%*d",
         [] {
             return format_bo("%*d", {"5", 1});
         }},
    };
    for (const Bad& c : cases) {
        try {
            c.call();
            ADD_FAILURE() << "no error for \"" << c.format << "\"";
        } catch (const platform::Error& e) {
            EXPECT_NE(std::string(e.what()).find(std::string("'") + c.format + "'"), std::string::npos)
                << e.what();
        }
    }
}

TEST(FloatToStr, FifteenDigitsNoTrailingZeros) {
    using platform::float_to_str;
    struct Value {
        double value;
        const char* expected;
    };
    const Value cases[] = {
        {0.0, "0"},
        {1.0, "1"},
        {100.0, "100"},
        {-1.5, "-1.5"},
        {0.1, "0.1"},
        {0.1 + 0.2, "0.3"},
        {1.0 / 3, "0.333333333333333"},
        {2.0 / 3, "0.666666666666667"},
        {1234.5678, "1234.5678"},
        {1e14, "100000000000000"},
        {123456789012345.0, "123456789012345"},
        {999999999999999.9, "1E15"},
        {1e15, "1E15"},
        {1.5e20, "1.5E20"},
        {0.0001, "0.0001"},
        {0.00001, "1E-5"},
        {-1.25e-7, "-1.25E-7"},
        {std::numeric_limits<double>::quiet_NaN(), "NAN"},
        {std::numeric_limits<double>::infinity(), "INF"},
        {-std::numeric_limits<double>::infinity(), "-INF"},
    };
    for (const Value& c : cases)
        EXPECT_EQ(float_to_str(c.value), c.expected) << "value " << c.value;
}

TEST(IntToStr, WholeRange) {
    EXPECT_EQ(platform::int_to_str(0), "0");
    EXPECT_EQ(platform::int_to_str(-5), "-5");
    EXPECT_EQ(platform::int_to_str(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808");
}

} // namespace
