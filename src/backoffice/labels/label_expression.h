// The small arithmetic expressions of label format commands ($TAGSPERQTY, $OUTFORM, CALC):
// a recursive-descent evaluator over doubles that never raises, and the call that rounds its
// value to an integer.
//
// Grammar, lowest binding first (a level stops at the first token it cannot use; whatever is
// left at the end is ignored):
//   sum        := product { ("+" | "-") product }
//   product    := comparison { ("*" | "/") signed }      (the right side is no comparison)
//   comparison := signed { op signed branch }            op: = <> < > <= >=
//   branch     := true: skip to "?", false: skip to ":", then a sum is the value; when the
//                 mark is missing the value is 1 or 0 and reading resumes after the operand
//   signed     := ["+" | "-"] group
//   group      := "(" sum [")"] | operand
//   operand    := 32-bit decimal integer | name (the variable callback) | nothing
// Tokens: tab, space and comma are blanks; ( ) * + - / are one-byte tokens; any other token
// runs to the next delimiter (byte 0, tab, LF, 14, 26, space, ", ( ) * + , - /). "=", "<",
// ">", "?" and ":" are no delimiters, so operators need blanks round them ("QTY>1" is a name).
// x / 0 gives 0, -999999.99 or 999999.99 by the sign of x.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace bo {

// Resolves a name of an expression: its value, with unknown set when the name means nothing
// to the host (the value is then 0).
using ExpressionVariable = std::function<double(void* host_data, std::string_view name, bool& unknown)>;

// One evaluation. Each parser keeps its own scanner, so a variable callback may evaluate
// another expression while this one runs.
class TParser1p {
public:
    // Sets up the scanner over expression and reads the first token.
    TParser1p(std::string_view expression, ExpressionVariable variable, void* host_data);

    // 0 when the expression holds no token, else the value of its sum.
    double Evaluate();
    // Whether the last operand read was unknown or unreadable.
    bool error() const { return error_ != 0; }

private:
    void next_token();
    double sum();
    double product();
    double comparison();
    double branch(bool truth);
    double signed_operand();
    double group();
    double operand();

    std::string source_; // the expression with one space appended
    std::size_t position_ = 0;
    std::string token_;
    int error_ = 0;
    ExpressionVariable variable_;
    void* host_data_ = nullptr;
};

// Evaluates expression and stores its value rounded half to even in result (limited to the
// 32-bit range). Answers the error flag: true when the last operand read was unknown.
bool EvaluateExpression(std::string_view expression, int& result, const ExpressionVariable& variable,
                        void* host_data);

// The value rounded to the nearest integer with halves to the even neighbour, limited to the
// 32-bit range (label quantities and expressions round this way).
int round_half_even(double value);

} // namespace bo
