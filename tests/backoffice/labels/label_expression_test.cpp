// Tests of the label expression evaluator: the grammar levels, the branch search, division by
// zero, the error flag of the last operand, the rounding and evaluations nested in callbacks.
#include "backoffice/labels/label_expression.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace bo {
namespace {

// Knows BUFFLEN (7) and BUFFNBLEN (3); every other name is unknown.
double expression_test_variable(void*, std::string_view name, bool& unknown) {
    if (name == "BUFFLEN") return 7;
    if (name == "BUFFNBLEN") return 3;
    unknown = true;
    return 0;
}

struct ExpressionCase {
    const char* name;
    const char* expression;
    double value;   // of Evaluate
    int rounded;    // of EvaluateExpression
    bool error;     // the flag of the last operand
    bool variables; // with the callback (else none)
};

void PrintTo(const ExpressionCase& c, std::ostream* out) {
    *out << c.name << " \"" << c.expression << "\"";
}

class LabelExpressionTest : public ::testing::TestWithParam<ExpressionCase> {};

TEST_P(LabelExpressionTest, EvaluatesAndRounds) {
    const ExpressionCase& c = GetParam();
    const ExpressionVariable variable = c.variables ? ExpressionVariable(expression_test_variable) : nullptr;
    TParser1p parser(c.expression, variable, nullptr);
    EXPECT_DOUBLE_EQ(parser.Evaluate(), c.value);
    int result = -12345;
    EXPECT_EQ(EvaluateExpression(c.expression, result, variable, nullptr), c.error);
    EXPECT_EQ(result, c.rounded);
}

const ExpressionCase kExpressionCases[] = {
    {"Empty", "", 0, 0, false, true},
    {"BlanksOnly", "   ", 0, 0, false, true},
    {"TabsAndCommasAreBlanks", "\t, ,", 0, 0, false, true},
    {"HalfRoundsToEvenUp", "7 / 2", 3.5, 4, false, true},
    {"HalfRoundsToEvenDown", "5 / 2", 2.5, 2, false, true},
    {"ZeroByZero", "0 / 0", 0, 0, false, true},
    {"NegativeByZero", "-3 / 0", -999999.99, -1000000, false, true},
    {"PositiveByZero", "3 / 0", 999999.99, 1000000, false, true},
    {"ProductBindsTighter", "2 + 3 * 4", 14, 14, false, true},
    {"Parentheses", "(2 + 3) * 4", 20, 20, false, true},
    {"NegatedGroup", "-(2 + 3)", -5, -5, false, true},
    {"MissingClosingParenthesis", "(2 + 3", 5, 5, false, true},
    {"OperatorsNeedNoBlanks", "2+3*4-1", 13, 13, false, true},
    {"BranchTrue", "BUFFLEN > 5 ? 10 : 20", 10, 10, false, true},
    {"BranchFalse", "BUFFLEN < 5 ? 10 : 20", 20, 20, false, true},
    {"ComparisonWithoutBranch", "BUFFLEN > 5", 1, 1, false, true},
    {"FalseComparisonWithoutBranch", "BUFFLEN = 5", 0, 0, false, true},
    {"ComparisonNeedsBlanks", "BUFFLEN>5", 0, 0, true, true},
    {"SumAfterComparison", "BUFFLEN > 5 + 1", 2, 2, false, true},
    {"ChainedComparison", "BUFFLEN > 5 = 1", 1, 1, false, true},
    {"ComparisonIsNoRightFactor", "2 * BUFFLEN > 3", 14, 14, false, true},
    {"NotEqualAndLessOrEqual", "BUFFNBLEN <> 3 ? 1 : BUFFNBLEN <= 3", 1, 1, false, true},
    {"DecimalPointIsNoNumber", "1.5", 0, 0, false, true},
    {"CommaEndsTheNumber", "12,5", 12, 12, false, true},
    {"BeyondThirtyTwoBits", "4294967296", 0, 0, false, true},
    {"UnknownName", "QTY + 1", 1, 1, false, true},
    {"UnknownNameLast", "1 + QTY", 1, 1, true, true},
    {"NameWithoutCallback", "BUFFLEN", 0, 0, true, false},
    {"StrayCharacterStops", "4 + \"5", 4, 4, true, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, LabelExpressionTest, ::testing::ValuesIn(kExpressionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A variable callback that evaluates an expression of its own, in the middle of the outer one.
TEST(LabelExpressionNestingTest, ACallbackThatEvaluatesLeavesTheOuterScannerAlone) {
    int inner_calls = 0;
    const ExpressionVariable nested = [&](void*, std::string_view name, bool& unknown) -> double {
        if (name != "INNER") {
            unknown = true;
            return 0;
        }
        ++inner_calls;
        int inner = 0;
        EvaluateExpression("(1 + 2) * 3 / 2", inner, nullptr, nullptr);
        return inner; // 4.5 rounds to 4
    };
    int result = 0;
    EXPECT_FALSE(EvaluateExpression("10 + INNER * 2 - 1", result, nested, nullptr));
    EXPECT_EQ(result, 17);
    EXPECT_EQ(inner_calls, 1);

    // Each parser keeps its own state: a second one over another text leaves the first intact.
    TParser1p outer("6 * 7", nullptr, nullptr);
    TParser1p other("100", nullptr, nullptr);
    EXPECT_DOUBLE_EQ(other.Evaluate(), 100);
    EXPECT_DOUBLE_EQ(outer.Evaluate(), 42);
}

TEST(LabelExpressionRoundingTest, RoundsHalvesToEvenWithinThirtyTwoBits) {
    const struct {
        double value;
        int rounded;
    } cases[] = {{0.5, 0},   {1.5, 2},    {2.5, 2},           {-2.5, -2},
                 {-3.5, -4}, {2.4999, 2}, {1e12, 2147483647}, {-1e12, -2147483647 - 1}};
    for (const auto& c : cases)
        EXPECT_EQ(round_half_even(c.value), c.rounded) << c.value;
}

} // namespace
} // namespace bo
