// xBase expressions as index keys and filters use them: compiled once against a table's
// fields into a typed tree, then evaluated quickly against each record.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/xbase/value.h"

namespace platform {
class Clock;
}

namespace platform::xbase {

namespace expr_detail {
struct Program;
}

// What an evaluation may need besides the record. DATE() reads the clock; without one it
// reads the system clock.
struct EvalContext {
    const platform::Clock* clock = nullptr;
};

// A compiled expression.
//
// Language (keywords and function names in any case; functions may be shortened to four
// letters when the prefix is unique, as xBase allows):
//   operands    field names (alias->field too), 'text' "text" [text], numbers (12, 1.5, .5),
//               .T. .F. .Y. .N., function calls
//   precedence  (high to low) unary - +; ^ **; * / %; + -; = == <> # != < <= > >= $;
//               .NOT. !; .AND.; .OR.
//   text        a + b joins; a - b joins with the trailing blanks of a moved to the end;
//               a = b compares a with b up to the length of b (a shorter a is padded with
//               blanks); a == b is byte-exact; < <= > >= compare in cp1252 byte order with
//               the shorter padded with blanks (<= and >= also hold when = holds);
//               a $ b is true when a occurs in b
//   dates       date + n, n + date, date - n give dates; date - date gives days; the empty
//               date sorts before every day and stays empty under arithmetic
//   numbers     x / 0 and x % 0 give 0; = compares with a relative tolerance of 1e-12
//   functions   UPPER LOWER STR VAL DTOS DTOC CTOD STOD DATE YEAR MONTH DAY LEFT RIGHT SUBSTR
//               TRIM RTRIM LTRIM ALLTRIM PADL PADR IIF DELETED RECNO LEN SPACE REPLICATE CHR
//               ASC AT STRZERO EMPTY INT ABS ROUND
// Every type is known at compile time, so type errors are compile errors. Evaluation never
// throws for data reasons: bad dates give the empty date, sizes are clamped to 0..65535.
// A compiled expression is immutable: copies share it, and threads may evaluate it at once.
class Expression {
public:
    // The empty expression: valid() is false and evaluating it throws ExpressionError.
    Expression() = default;

    // Parses `text` and resolves its field names through `schema` (find_field, field_info).
    // When `alias` is given, an alias->field reference must name it (in any case); otherwise
    // aliases are ignored. Throws ExpressionError naming the text and the 0-based position.
    static Expression compile(std::string_view text, const RecordSource& schema, std::string_view alias = {});

    Value evaluate(const RecordSource& record, const EvalContext& context = {}) const;
    // The same into `out`, reusing its text buffer (no allocation once warm, for keys).
    void evaluate_into(const RecordSource& record, Value& out, const EvalContext& context = {}) const;
    // For logical expressions (filters); throws ExpressionError for other types.
    bool evaluate_logical(const RecordSource& record, const EvalContext& context = {}) const;

    bool valid() const { return program_ != nullptr; }
    ValueType type() const;
    // The fixed length of the result as an index key. Character results: a field's width
    // (its text is padded to it), the sum for + and -, the longer branch for IIF (the shorter
    // is padded at evaluation), 8 for DTOS and DTOC, 1 for CHR, STR's length (10 when absent
    // or not a constant), PADL/PADR/SPACE's count, LEFT/RIGHT/SUBSTR's count but at most
    // what the argument holds, a constant part's own length. TRIM, RTRIM, LTRIM and ALLTRIM
    // keep their argument's width, as xBase tools report it, although their values may be
    // shorter: an index pads such keys with blanks. Numeric and Date results: 8; Logical: 1.
    int key_length() const;
    const std::string& text() const;
    // Indexes of the fields the expression reads, ascending, each once.
    const std::vector<int>& field_indexes() const;

private:
    std::shared_ptr<const expr_detail::Program> program_;
};

} // namespace platform::xbase
