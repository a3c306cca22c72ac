// The label expression evaluator: scanner, grammar levels and the rounding of the result.
#include "backoffice/labels/label_expression.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdint>

namespace bo {

namespace {

// Evaluates a label format's arithmetic text in one pass of recursive descent, without building a
// tree. The scanner holds one current token; the grammar methods consume what they can use and
// leave the next token to their caller, with an empty token marking the end of input. Control runs
// from sum down to operand, and comparisons and parentheses lead back into sum. Unreadable input
// does not stop the run: operand supplies 0 and sets a flag that the caller reads after
// evaluation.
bool is_blank(char c) {
    return c == '\t' || c == ' ' || c == ',';
}

bool is_one_byte_token(char c) {
    return c == '(' || c == ')' || c == '*' || c == '+' || c == '-' || c == '/';
}

bool is_delimiter(char c) {
    switch (c) {
    case '\0':
    case '\t':
    case '\n':
    case 14:
    case 26:
    case ' ':
    case '"':
    case '(':
    case ')':
    case '*':
    case '+':
    case ',':
    case '-':
    case '/':
        return true;
    default:
        return false;
    }
}

bool is_digit(char c) {
    return c >= '0' && c <= '9';
}

bool is_letter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

bool is_comparison(const std::string& token) {
    return token == "=" || token == "<>" || token == "<" || token == ">" || token == "<=" || token == ">=";
}

bool compare(const std::string& op, double left, double right) {
    if (op == "=") return left == right;
    if (op == "<>") return left != right;
    if (op == "<") return left < right;
    if (op == ">") return left > right;
    if (op == "<=") return left <= right;
    return left >= right;
}

// A token of digits only, within 32 bits; anything else reads 0.
double read_integer_token(const std::string& token) {
    std::int32_t value = 0;
    const char* last = token.data() + token.size();
    const auto [end, ec] = std::from_chars(token.data(), last, value, 10);
    // A decimal point is no delimiter, so "2.5" arrives as one token; parsing stops at the point
    // and the whole token counts as 0.
    if (ec != std::errc() || end != last) return 0;
    return value;
}

double divide(double x, double y) {
    if (y != 0) return x / y;
    if (x == 0) return 0;
    return x < 0 ? -999999.99 : 999999.99;
}

} // namespace

TParser1p::TParser1p(std::string_view expression, ExpressionVariable variable, void* host_data)
    : source_(std::string(expression) + ' '), variable_(std::move(variable)), host_data_(host_data) {
    // The grammar methods expect a current token on entry, so the first one is read before
    // Evaluate can run.
    next_token();
}

void TParser1p::next_token() {
    token_.clear();
    while (position_ < source_.size() && is_blank(source_[position_]))
        ++position_;
    if (position_ >= source_.size()) return;
    const char first = source_[position_];
    // A delimiter that is no blank, such as a line feed or a quote, must become a token of its
    // own. The scan below would stop on it at once and yield an empty token, which means end of
    // input.
    if (is_one_byte_token(first) || is_delimiter(first)) {
        token_.assign(1, first);
        ++position_;
        return;
    }
    const std::size_t start = position_;
    while (position_ < source_.size() && !is_delimiter(source_[position_]))
        ++position_;
    token_ = source_.substr(start, position_ - start);
}

double TParser1p::Evaluate() {
    if (token_.empty()) return 0;
    return sum();
}

double TParser1p::sum() {
    double value = product();
    while (!token_.empty() && (token_[0] == '+' || token_[0] == '-')) {
        const bool add = token_[0] == '+';
        next_token();
        const double right = product();
        // Folding into value as it goes makes the level left-associative: 10 - 4 - 3 is 3, not 9.
        value = add ? value + right : value - right;
    }
    return value;
}

double TParser1p::product() {
    double value = comparison();
    while (!token_.empty() && (token_[0] == '*' || token_[0] == '/')) {
        const bool multiply = token_[0] == '*';
        next_token();
        // Comparisons bind only on the left: "3 > 1 * 2" compares first and gives 1 * 2 = 2, while
        // "2 * 3 > 1" stops at ">" with 6.
        const double right = signed_operand();
        value = multiply ? value * right : divide(value, right);
    }
    return value;
}

double TParser1p::comparison() {
    double value = signed_operand();
    while (is_comparison(token_)) {
        const std::string op = token_;
        next_token();
        const double right = signed_operand();
        // With QTY 3, "QTY > 1 ? 5 : 7" skips to "?" and gives 5, and reading stops at ":". With
        // QTY 1 it skips past ":" and gives 7.
        value = branch(compare(op, value, right));
    }
    return value;
}

// Looks for the branch mark from the current token on; without one, the scanner goes back
// to where it was and the comparison's truth is the value.
double TParser1p::branch(bool truth) {
    const char* mark = truth ? "?" : ":";
    const std::size_t saved_position = position_;
    const std::string saved_token = token_;
    while (!token_.empty() && token_ != mark)
        next_token();
    if (token_.empty()) {
        // Position and token go back together, because the position already lies behind the saved
        // token.
        position_ = saved_position;
        token_ = saved_token;
        return truth ? 1 : 0;
    }
    next_token();
    return sum();
}

double TParser1p::signed_operand() {
    bool negate = false;
    if (token_ == "+" || token_ == "-") {
        negate = token_ == "-";
        next_token();
    }
    const double value = group();
    return negate ? -value : value;
}

double TParser1p::group() {
    if (token_ != "(") return operand();
    next_token();
    const double value = sum();
    if (token_ == ")") next_token();
    return value;
}

double TParser1p::operand() {
    error_ = 0;
    if (token_.empty()) return 0;
    const char first = token_[0];
    if (is_digit(first)) {
        const double value = read_integer_token(token_);
        next_token();
        return value;
    }
    if (is_letter(first)) {
        double value = 0;
        if (!variable_) {
            error_ = 1;
        } else {
            bool unknown = false;
            value = variable_(host_data_, token_, unknown);
            if (unknown) {
                error_ = 1;
                value = 0;
            }
        }
        next_token();
        return value;
    }
    // A stray character: flagged and left for the levels above, which stop at it.
    error_ = 1;
    return 0;
}

int round_half_even(double value) {
    if (std::isnan(value)) return 0;
    const double rounded = std::nearbyint(value);
    // The limits are tested before the cast, since converting an out-of-range double to int is
    // undefined. NaN would pass both tests, hence the earlier return. Under the default rounding
    // mode 2.5 gives 2 and 3.5 gives 4.
    if (rounded >= static_cast<double>(INT_MAX)) return INT_MAX;
    if (rounded <= static_cast<double>(INT_MIN)) return INT_MIN;
    return static_cast<int>(rounded);
}

// The result is written even when the answer is true, so a caller that needs a valid number must
// check the answer first.
bool EvaluateExpression(std::string_view expression, int& result, const ExpressionVariable& variable,
                        void* host_data) {
    TParser1p parser(expression, variable, host_data);
    result = round_half_even(parser.Evaluate());
    return parser.error();
}

} // namespace bo
