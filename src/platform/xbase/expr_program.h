// The compiled form of an xBase expression, shared by its parser (expr_parser.cpp) and its
// evaluator (expr_functions.cpp): a flat array of typed nodes, children by index.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/xbase/value.h"

namespace platform {
class Clock;
}

namespace platform::xbase::expr_detail {

// Longest text any step produces; longer results are cut (sizes are clamped, never trusted).
constexpr int kMaxText = 65535;

enum class Op : std::uint8_t {
    Const,
    Field,
    // numbers
    Neg,
    Add,
    Sub,
    Mul,
    Div,
    Mod,
    Pow,
    // text
    Concat,
    ConcatTrim,
    // dates
    DatePlusNum,
    NumPlusDate,
    DateMinusNum,
    DateMinusDate,
    // logic
    Compare,
    Not,
    And,
    Or,
    // functions
    Upper,
    Lower,
    Str,
    Strzero,
    Val,
    Dtos,
    Dtoc,
    Ctod,
    Stod,
    Date,
    Year,
    Month,
    Day,
    Left,
    Right,
    Substr,
    Rtrim,
    Ltrim,
    Alltrim,
    Padl,
    Padr,
    Iif,
    Deleted,
    Recno,
    Len,
    Space,
    Replicate,
    Chr,
    Asc,
    At,
    Empty,
    Int,
    Abs,
    Round,
};

enum class Cmp : std::uint8_t { Equal, Exact, NotEqual, Less, LessEqual, Greater, GreaterEqual, Contains };

struct Node {
    Op op = Op::Const;
    ValueType type = ValueType::Character;
    ValueType operand_type = ValueType::Character; // Compare, Empty: the type of the operands
    Cmp cmp = Cmp::Equal;
    int argc = 0;
    std::array<int, 3> arg{-1, -1, -1};
    int field = -1;      // Field: index in the record
    int width = 0;       // Character: key length (see Expression::key_length)
    int depth = 1;       // height of the subtree, bounded so evaluation cannot overflow the stack
    double number = 0.0; // Const: Numeric value, or Date day number
    bool flag = false;   // Const: Logical value, or Date is empty; Field: pad text to width
    std::string text;    // Const: Character value
    std::size_t position = 0;
};

struct Program {
    std::string text;
    std::vector<Node> nodes;
    int root = -1;
    std::vector<int> fields;
};

// A date value: a whole day number, or the empty date.
struct Day {
    double day = 0.0;
    bool empty = true;
};

struct EvalState {
    const RecordSource& record;
    const platform::Clock& clock;
};

// The evaluator, one function per result type. eval_text appends to `out`.
void eval_text(const Program& p, int n, const EvalState& st, std::string& out);
double eval_number(const Program& p, int n, const EvalState& st);
Day eval_date(const Program& p, int n, const EvalState& st);
bool eval_logical(const Program& p, int n, const EvalState& st);

} // namespace platform::xbase::expr_detail
