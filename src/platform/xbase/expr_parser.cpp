// The parser of xBase expressions: a lexer and a precedence-climbing parser that resolves
// field names, checks every operand's type, folds constant parts and records key widths.
#include <algorithm>
#include <charconv>
#include <cstring>

#include "platform/time/clock.h"
#include "platform/xbase/errors.h"
#include "platform/xbase/expr.h"
#include "platform/xbase/expr_program.h"

namespace platform::xbase {
namespace expr_detail {
namespace {

// Nesting of parentheses, unary operators and calls the parser follows, and the height of
// the finished tree; deeper input is refused rather than risking the stack.
constexpr int kMaxNesting = 200;
constexpr int kMaxDepth = 1000;

enum class Tok {
    End,
    Ident,
    Number,
    String,
    True,
    False,
    And,
    Or,
    Not,
    LParen,
    RParen,
    Comma,
    Arrow,
    Plus,
    Minus,
    Star,
    Slash,
    Percent,
    Power,
    Compare, // with a Cmp
};

struct Token {
    Tok kind = Tok::End;
    std::size_t pos = 0;
    std::size_t len = 0;
    Cmp cmp = Cmp::Equal;
    double number = 0.0;
    std::string text; // String: the literal's bytes; Ident: the name as spelled
};

bool is_alpha(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
bool is_digit(char c) {
    return c >= '0' && c <= '9';
}
char ascii_upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string upper_ascii(std::string_view s) {
    std::string r(s);
    for (char& c : r)
        c = ascii_upper(c);
    return r;
}

const char* type_name(ValueType t) {
    switch (t) {
    case ValueType::Character:
        return "text";
    case ValueType::Numeric:
        return "a number";
    case ValueType::Date:
        return "a date";
    case ValueType::Logical:
        return "a logical value";
    }
    return "?";
}

struct FunctionSpec {
    const char* name;
    Op op;
    int min_args;
    int max_args;
};

constexpr FunctionSpec kFunctions[] = {
    {"ABS", Op::Abs, 1, 1},
    {"ALLTRIM", Op::Alltrim, 1, 1},
    {"ASC", Op::Asc, 1, 1},
    {"AT", Op::At, 2, 3},
    {"CHR", Op::Chr, 1, 1},
    {"CTOD", Op::Ctod, 1, 1},
    {"DATE", Op::Date, 0, 0},
    {"DAY", Op::Day, 1, 1},
    {"DELETED", Op::Deleted, 0, 0},
    {"DTOC", Op::Dtoc, 1, 1},
    {"DTOS", Op::Dtos, 1, 1},
    {"EMPTY", Op::Empty, 1, 1},
    {"IIF", Op::Iif, 3, 3},
    {"INT", Op::Int, 1, 1},
    {"LEFT", Op::Left, 2, 2},
    {"LEN", Op::Len, 1, 1},
    {"LOWER", Op::Lower, 1, 1},
    {"LTRIM", Op::Ltrim, 1, 1},
    {"MONTH", Op::Month, 1, 1},
    {"PADL", Op::Padl, 2, 3},
    {"PADR", Op::Padr, 2, 3},
    {"RECNO", Op::Recno, 0, 0},
    {"REPLICATE", Op::Replicate, 2, 2},
    {"RIGHT", Op::Right, 2, 2},
    {"ROUND", Op::Round, 2, 2},
    {"RTRIM", Op::Rtrim, 1, 1},
    {"SPACE", Op::Space, 1, 1},
    {"STOD", Op::Stod, 1, 1},
    {"STR", Op::Str, 1, 3},
    {"STRZERO", Op::Strzero, 1, 3},
    {"SUBSTR", Op::Substr, 2, 3},
    {"TRIM", Op::Rtrim, 1, 1},
    {"UPPER", Op::Upper, 1, 1},
    {"VAL", Op::Val, 1, 1},
    {"YEAR", Op::Year, 1, 1},
};

// The exact name, or (as xBase allows) a unique prefix of at least four letters.
const FunctionSpec* find_function(const std::string& upper) {
    for (const auto& f : kFunctions)
        if (upper == f.name) return &f;
    if (upper.size() < 4) return nullptr;
    const FunctionSpec* found = nullptr;
    for (const auto& f : kFunctions) {
        if (std::strncmp(f.name, upper.c_str(), upper.size()) == 0) {
            if (found && found->op != f.op) return nullptr;
            found = &f;
        }
    }
    return found;
}

// Stands in for a record while constant parts are folded: they read nothing from it.
class NoRecord final : public RecordSource {
public:
    int find_field(std::string_view) const override { return -1; }
    const FieldInfo& field_info(int) const override { return info_; }
    Value field_value(int) const override { return {}; }
    bool is_deleted() const override { return false; }
    std::uint32_t record_number() const override { return 0; }

private:
    FieldInfo info_;
};

class Parser {
public:
    Parser(std::string_view text, const RecordSource& schema, std::string_view alias)
        : text_(text), schema_(schema), alias_(upper_ascii(alias)) {
        program_.text = std::string(text);
    }

    Program run() {
        advance();
        if (tok_.kind == Tok::End) fail(0, "the expression is empty");
        int root = parse_or();
        if (tok_.kind != Tok::End) {
            if (tok_.kind == Tok::RParen) fail(tok_.pos, "\")\" without a matching \"(\"");
            fail(tok_.pos, "unexpected " + describe(tok_) + " after a complete expression");
        }
        program_.root = root;
        std::sort(program_.fields.begin(), program_.fields.end());
        program_.fields.erase(std::unique(program_.fields.begin(), program_.fields.end()),
                              program_.fields.end());
        return std::move(program_);
    }

private:
    [[noreturn]] void fail(std::size_t pos, const std::string& what) const {
        throw ExpressionError(
            "xBase expression \"" + program_.text + "\", position " + std::to_string(pos) + ": " + what, pos);
    }

    std::string describe(const Token& t) const {
        if (t.kind == Tok::End) return "end of the expression";
        return "\"" + std::string(text_.substr(t.pos, std::min<std::size_t>(t.len, 20))) + "\"";
    }

    // ---- lexer -------------------------------------------------------------------------

    void advance() {
        std::size_t i = pos_;
        while (i < text_.size() &&
               (text_[i] == ' ' || text_[i] == '\t' || text_[i] == '\r' || text_[i] == '\n'))
            ++i;
        tok_ = Token{};
        tok_.pos = i;
        if (i >= text_.size()) {
            pos_ = i;
            return;
        }
        char c = text_[i];
        auto at = [&](std::size_t k) { return k < text_.size() ? text_[k] : '\0'; };
        auto set = [&](Tok kind, std::size_t len) {
            tok_.kind = kind;
            tok_.len = len;
            pos_ = i + len;
        };
        auto set_cmp = [&](Cmp cmp, std::size_t len) {
            tok_.cmp = cmp;
            set(Tok::Compare, len);
        };
        if (is_alpha(c)) {
            std::size_t j = i;
            while (j < text_.size() && (is_alpha(text_[j]) || is_digit(text_[j])))
                ++j;
            tok_.text = std::string(text_.substr(i, j - i));
            set(Tok::Ident, j - i);
            return;
        }
        if (is_digit(c) || (c == '.' && is_digit(at(i + 1)))) {
            lex_number(i);
            return;
        }
        if (c == '.') {
            std::size_t j = i + 1;
            while (j < text_.size() && is_alpha(text_[j]))
                ++j;
            if (at(j) == '.' && j > i + 1) {
                std::string word = upper_ascii(text_.substr(i + 1, j - i - 1));
                std::size_t len = j - i + 1;
                if (word == "T" || word == "Y") return set(Tok::True, len);
                if (word == "F" || word == "N") return set(Tok::False, len);
                if (word == "AND") return set(Tok::And, len);
                if (word == "OR") return set(Tok::Or, len);
                if (word == "NOT") return set(Tok::Not, len);
            }
            fail(i, "unknown word after \".\" (expected .T., .F., .AND., .OR. or .NOT.)");
        }
        if (c == '\'' || c == '"' || c == '[') {
            char close = c == '[' ? ']' : c;
            std::size_t end = text_.find(close, i + 1);
            if (end == std::string_view::npos) fail(i, "text literal is not closed");
            tok_.text = std::string(text_.substr(i + 1, end - i - 1));
            set(Tok::String, end - i + 1);
            return;
        }
        switch (c) {
        case '(':
            return set(Tok::LParen, 1);
        case ')':
            return set(Tok::RParen, 1);
        case ',':
            return set(Tok::Comma, 1);
        case '+':
            return set(Tok::Plus, 1);
        case '-':
            if (at(i + 1) == '>') return set(Tok::Arrow, 2);
            return set(Tok::Minus, 1);
        case '*':
            if (at(i + 1) == '*') return set(Tok::Power, 2);
            return set(Tok::Star, 1);
        case '/':
            return set(Tok::Slash, 1);
        case '%':
            return set(Tok::Percent, 1);
        case '^':
            return set(Tok::Power, 1);
        case '=':
            if (at(i + 1) == '=') return set_cmp(Cmp::Exact, 2);
            return set_cmp(Cmp::Equal, 1);
        case '#':
            return set_cmp(Cmp::NotEqual, 1);
        case '$':
            return set_cmp(Cmp::Contains, 1);
        case '!':
            if (at(i + 1) == '=') return set_cmp(Cmp::NotEqual, 2);
            return set(Tok::Not, 1);
        case '<':
            if (at(i + 1) == '>') return set_cmp(Cmp::NotEqual, 2);
            if (at(i + 1) == '=') return set_cmp(Cmp::LessEqual, 2);
            return set_cmp(Cmp::Less, 1);
        case '>':
            if (at(i + 1) == '=') return set_cmp(Cmp::GreaterEqual, 2);
            return set_cmp(Cmp::Greater, 1);
        default:
            break;
        }
        auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x21 && byte < 0x7F) fail(i, std::string("unexpected character \"") + c + "\"");
        fail(i, "unexpected byte " + std::to_string(byte));
    }

    // Digits with at most one decimal point. A point followed by a letter is not taken, so
    // "1.AND." reads as 1 followed by .AND.
    void lex_number(std::size_t i) {
        std::size_t j = i;
        while (j < text_.size() && is_digit(text_[j]))
            ++j;
        if (j < text_.size() && text_[j] == '.' && !(j + 1 < text_.size() && is_alpha(text_[j + 1]))) {
            ++j;
            while (j < text_.size() && is_digit(text_[j]))
                ++j;
        }
        double v = 0.0;
        auto r = std::from_chars(text_.data() + i, text_.data() + j, v);
        if (r.ec != std::errc() || r.ptr != text_.data() + j) fail(i, "number out of range");
        tok_.kind = Tok::Number;
        tok_.number = v;
        tok_.len = j - i;
        pos_ = j;
    }

    // ---- nodes -------------------------------------------------------------------------

    int add(Node node) {
        int depth = 0;
        for (int k = 0; k < node.argc; ++k)
            depth = std::max(depth, program_.nodes[node.arg[k]].depth);
        node.depth = depth + 1;
        if (node.depth > kMaxDepth) fail(node.position, "the expression is nested too deeply");
        if (node.type == ValueType::Character) node.width = std::clamp(node.width, 0, kMaxText);
        program_.nodes.push_back(std::move(node));
        int index = static_cast<int>(program_.nodes.size()) - 1;
        fold(index);
        return index;
    }

    // Replaces a node whose operands are all constants by its value (fields, DATE(),
    // DELETED() and RECNO() are never constant).
    void fold(int index) {
        Node& node = program_.nodes[index];
        switch (node.op) {
        case Op::Const:
        case Op::Field:
        case Op::Date:
        case Op::Deleted:
        case Op::Recno:
            return;
        default:
            break;
        }
        for (int k = 0; k < node.argc; ++k)
            if (program_.nodes[node.arg[k]].op != Op::Const) return;
        NoRecord none;
        EvalState st{none, platform::system_clock()};
        Node folded;
        folded.op = Op::Const;
        folded.type = node.type;
        folded.position = node.position;
        switch (node.type) {
        case ValueType::Character:
            eval_text(program_, index, st, folded.text);
            folded.width = static_cast<int>(folded.text.size());
            break;
        case ValueType::Numeric:
            folded.number = eval_number(program_, index, st);
            break;
        case ValueType::Date: {
            Day d = eval_date(program_, index, st);
            folded.flag = d.empty;
            folded.number = d.day;
            break;
        }
        case ValueType::Logical:
            folded.flag = eval_logical(program_, index, st);
            break;
        }
        program_.nodes[index] = std::move(folded);
    }

    const Node& node(int index) const { return program_.nodes[index]; }

    int constant(ValueType type, std::size_t pos) {
        Node n;
        n.op = Op::Const;
        n.type = type;
        n.position = pos;
        return add(std::move(n));
    }

    int make(Op op, ValueType type, std::size_t pos, std::initializer_list<int> args, int width = 0) {
        Node n;
        n.op = op;
        n.type = type;
        n.position = pos;
        n.width = width;
        for (int a : args)
            n.arg[n.argc++] = a;
        return add(std::move(n));
    }

    // A constant number operand's value, when it is one.
    bool constant_number(int index, double& value) const {
        const Node& n = node(index);
        if (n.op != Op::Const || n.type != ValueType::Numeric) return false;
        value = n.number;
        return true;
    }

    static int width_from(double v, int limit) {
        if (!(v > 0)) return 0;
        return v >= limit ? limit : static_cast<int>(v);
    }

    // ---- grammar -----------------------------------------------------------------------

    struct Nest {
        explicit Nest(Parser& p, std::size_t pos) : p_(p) {
            if (++p_.nesting_ > kMaxNesting) p_.fail(pos, "the expression is nested too deeply");
        }
        ~Nest() { --p_.nesting_; }
        Parser& p_;
    };

    int parse_or() {
        int left = parse_and();
        while (tok_.kind == Tok::Or) {
            std::size_t op = tok_.pos;
            advance();
            int right = parse_and();
            require_logical(left, op, ".OR.");
            require_logical(right, op, ".OR.");
            left = make(Op::Or, ValueType::Logical, node(left).position, {left, right});
        }
        return left;
    }

    int parse_and() {
        int left = parse_not();
        while (tok_.kind == Tok::And) {
            std::size_t op = tok_.pos;
            advance();
            int right = parse_not();
            require_logical(left, op, ".AND.");
            require_logical(right, op, ".AND.");
            left = make(Op::And, ValueType::Logical, node(left).position, {left, right});
        }
        return left;
    }

    int parse_not() {
        if (tok_.kind == Tok::Not) {
            std::size_t op = tok_.pos;
            Nest nest(*this, op);
            advance();
            int operand = parse_not();
            require_logical(operand, op, ".NOT.");
            return make(Op::Not, ValueType::Logical, op, {operand});
        }
        return parse_relation();
    }

    void require_logical(int index, std::size_t op_pos, const char* op) {
        if (node(index).type != ValueType::Logical) {
            std::string message = op;
            message += " needs logical operands, found ";
            message += type_name(node(index).type);
            fail(node(index).position, message);
        }
    }

    int parse_relation() {
        int left = parse_additive();
        while (tok_.kind == Tok::Compare) {
            Cmp cmp = tok_.cmp;
            std::size_t op = tok_.pos;
            advance();
            int right = parse_additive();
            ValueType lt = node(left).type, rt = node(right).type;
            if (lt != rt) fail(op, "cannot compare " + std::string(type_name(lt)) + " with " + type_name(rt));
            if (cmp == Cmp::Contains && lt != ValueType::Character)
                fail(op, std::string("\"$\" needs text on both sides, found ") + type_name(lt));
            Node n;
            n.op = Op::Compare;
            n.type = ValueType::Logical;
            n.operand_type = lt;
            n.cmp = cmp;
            n.position = node(left).position;
            n.arg = {left, right, -1};
            n.argc = 2;
            left = add(std::move(n));
        }
        return left;
    }

    int parse_additive() {
        int left = parse_multiplicative();
        while (tok_.kind == Tok::Plus || tok_.kind == Tok::Minus) {
            bool plus = tok_.kind == Tok::Plus;
            std::size_t op = tok_.pos;
            advance();
            int right = parse_multiplicative();
            ValueType lt = node(left).type, rt = node(right).type;
            std::size_t pos = node(left).position;
            using VT = ValueType;
            if (lt == VT::Character && rt == VT::Character) {
                left = make(plus ? Op::Concat : Op::ConcatTrim, VT::Character, pos, {left, right},
                            node(left).width + node(right).width);
            } else if (lt == VT::Numeric && rt == VT::Numeric) {
                left = make(plus ? Op::Add : Op::Sub, VT::Numeric, pos, {left, right});
            } else if (lt == VT::Date && rt == VT::Numeric) {
                left = make(plus ? Op::DatePlusNum : Op::DateMinusNum, VT::Date, pos, {left, right});
            } else if (plus && lt == VT::Numeric && rt == VT::Date) {
                left = make(Op::NumPlusDate, VT::Date, pos, {left, right});
            } else if (!plus && lt == VT::Date && rt == VT::Date) {
                left = make(Op::DateMinusDate, VT::Numeric, pos, {left, right});
            } else {
                fail(op, std::string(plus ? "cannot add " : "cannot subtract ") + type_name(rt) +
                             (plus ? " to " : " from ") + type_name(lt));
            }
        }
        return left;
    }

    int parse_multiplicative() {
        int left = parse_unary();
        while (tok_.kind == Tok::Star || tok_.kind == Tok::Slash || tok_.kind == Tok::Percent) {
            Op op = tok_.kind == Tok::Star ? Op::Mul : (tok_.kind == Tok::Slash ? Op::Div : Op::Mod);
            std::size_t op_pos = tok_.pos;
            std::string op_text(text_.substr(tok_.pos, tok_.len));
            advance();
            int right = parse_unary();
            left = arithmetic(op, op_text, op_pos, left, right);
        }
        return left;
    }

    int arithmetic(Op op, const std::string& op_text, std::size_t op_pos, int left, int right) {
        for (int operand : {left, right})
            if (node(operand).type != ValueType::Numeric)
                fail(node(operand).position,
                     "\"" + op_text + "\" needs numbers, found " + type_name(node(operand).type));
        return make(op, ValueType::Numeric, node(left).position, {left, right});
    }

    int parse_unary() {
        if (tok_.kind == Tok::Minus || tok_.kind == Tok::Plus) {
            bool minus = tok_.kind == Tok::Minus;
            std::size_t op = tok_.pos;
            Nest nest(*this, op);
            advance();
            int operand = parse_unary();
            if (node(operand).type != ValueType::Numeric)
                fail(op, std::string("unary \"") + (minus ? "-" : "+") + "\" needs a number, found " +
                             type_name(node(operand).type));
            return minus ? make(Op::Neg, ValueType::Numeric, op, {operand}) : operand;
        }
        return parse_power();
    }

    int parse_power() {
        int left = parse_primary();
        while (tok_.kind == Tok::Power) {
            std::size_t op_pos = tok_.pos;
            std::string op_text(text_.substr(tok_.pos, tok_.len));
            advance();
            int right = parse_primary();
            left = arithmetic(Op::Pow, op_text, op_pos, left, right);
        }
        return left;
    }

    int parse_primary() {
        Token t = tok_;
        switch (t.kind) {
        case Tok::Number: {
            advance();
            int n = constant(ValueType::Numeric, t.pos);
            program_.nodes[n].number = t.number;
            return n;
        }
        case Tok::String: {
            advance();
            Node n;
            n.op = Op::Const;
            n.type = ValueType::Character;
            n.position = t.pos;
            n.width = static_cast<int>(std::min<std::size_t>(t.text.size(), kMaxText));
            n.text = std::move(t.text);
            return add(std::move(n));
        }
        case Tok::True:
        case Tok::False: {
            advance();
            int n = constant(ValueType::Logical, t.pos);
            program_.nodes[n].flag = t.kind == Tok::True;
            return n;
        }
        case Tok::LParen: {
            Nest nest(*this, t.pos);
            advance();
            int inner = parse_or();
            if (tok_.kind != Tok::RParen)
                fail(tok_.pos, "missing \")\" for the \"(\" at position " + std::to_string(t.pos) +
                                   ", found " + describe(tok_));
            advance();
            return inner;
        }
        case Tok::Ident: {
            advance();
            if (tok_.kind == Tok::LParen) return parse_call(t);
            if (tok_.kind == Tok::Arrow) {
                advance();
                if (!alias_.empty() && upper_ascii(t.text) != alias_)
                    fail(t.pos, "alias \"" + t.text + "\" is not this table's alias " + alias_);
                Token field = tok_;
                if (field.kind != Tok::Ident) fail(field.pos, "a field name must follow \"->\"");
                advance();
                return field_node(field);
            }
            return field_node(t);
        }
        case Tok::End:
            fail(t.pos, "the expression ends where a value is expected");
        default:
            fail(t.pos, "expected a value, found " + describe(t));
        }
    }

    int field_node(const Token& t) {
        int index = schema_.find_field(t.text);
        if (index < 0) fail(t.pos, "unknown field \"" + t.text + "\"");
        const FieldInfo& info = schema_.field_info(index);
        Node n;
        n.op = Op::Field;
        n.field = index;
        n.position = t.pos;
        switch (ascii_upper(info.type)) {
        case 'C':
        case 'V':
            n.type = ValueType::Character;
            n.width = info.length;
            n.flag = true; // padded to the width
            break;
        case 'M':
            n.type = ValueType::Character;
            n.width = 10; // a memo's key length is its block pointer's width; memos are not keys
            break;
        case 'N':
        case 'F':
        case 'I':
        case 'B':
        case 'Y':
            n.type = ValueType::Numeric;
            break;
        case 'D':
        case 'T':
            n.type = ValueType::Date;
            break;
        case 'L':
            n.type = ValueType::Logical;
            break;
        default:
            fail(t.pos, "field \"" + t.text + "\" has type " + std::string(1, info.type) +
                            ", which expressions cannot read");
        }
        program_.fields.push_back(index);
        return add(std::move(n));
    }

    int parse_call(const Token& name) {
        Nest nest(*this, name.pos);
        std::string upper = upper_ascii(name.text);
        const FunctionSpec* fn = find_function(upper);
        if (!fn) fail(name.pos, "unknown function " + upper + "()");
        std::size_t open = tok_.pos;
        advance(); // (
        std::vector<int> args;
        if (tok_.kind != Tok::RParen) {
            for (;;) {
                args.push_back(parse_or());
                if (tok_.kind != Tok::Comma) break;
                advance();
            }
        }
        if (tok_.kind != Tok::RParen)
            fail(tok_.pos, "missing \")\" for the \"(\" at position " + std::to_string(open) + ", found " +
                               describe(tok_));
        std::size_t close = tok_.pos;
        advance();
        int count = static_cast<int>(args.size());
        if (count < fn->min_args || count > fn->max_args) {
            std::string want = fn->min_args == fn->max_args
                                   ? std::to_string(fn->min_args)
                                   : std::to_string(fn->min_args) + " to " + std::to_string(fn->max_args);
            fail(count > fn->max_args ? node(args[fn->max_args]).position : close,
                 std::string(fn->name) + "() takes " + want + " argument" +
                     (fn->max_args == 1 && fn->min_args == 1 ? "" : "s") + ", found " +
                     std::to_string(count));
        }
        return build_call(*fn, name.pos, args);
    }

    void want(const FunctionSpec& f, const std::vector<int>& args, int k, ValueType type) {
        if (k >= static_cast<int>(args.size())) return;
        const Node& n = node(args[k]);
        if (n.type != type)
            fail(n.position, std::string(f.name) + "() argument " + std::to_string(k + 1) + " must be " +
                                 type_name(type) + ", found " + type_name(n.type));
    }

    int build_call(const FunctionSpec& f, std::size_t pos, const std::vector<int>& args) {
        using VT = ValueType;
        Node n;
        n.op = f.op;
        n.position = pos;
        n.argc = static_cast<int>(args.size());
        for (int k = 0; k < n.argc; ++k)
            n.arg[k] = args[k];
        auto width_of = [&](int k) { return node(args[k]).width; };
        double c = 0, c2 = 0;
        const VT C = VT::Character, N = VT::Numeric, D = VT::Date, L = VT::Logical;
        switch (f.op) {
        case Op::Upper:
        case Op::Lower:
        case Op::Rtrim:
        case Op::Ltrim:
        case Op::Alltrim:
            want(f, args, 0, C);
            n.type = C;
            n.width = width_of(0);
            break;
        case Op::Str:
        case Op::Strzero:
            want(f, args, 0, N);
            want(f, args, 1, N);
            want(f, args, 2, N);
            n.type = C;
            n.width = 10;
            if (n.argc > 1 && constant_number(args[1], c)) n.width = std::clamp(width_from(c, 255), 1, 255);
            break;
        case Op::Val:
        case Op::Len:
        case Op::Asc:
            want(f, args, 0, C);
            n.type = N;
            break;
        case Op::Dtos:
        case Op::Dtoc:
            want(f, args, 0, D);
            n.type = C;
            n.width = 8;
            break;
        case Op::Ctod:
        case Op::Stod:
            want(f, args, 0, C);
            n.type = D;
            break;
        case Op::Date:
            n.type = D;
            break;
        case Op::Year:
        case Op::Month:
        case Op::Day:
            want(f, args, 0, D);
            n.type = N;
            break;
        case Op::Left:
        case Op::Right:
            want(f, args, 0, C);
            want(f, args, 1, N);
            n.type = C;
            n.width = width_of(0);
            if (constant_number(args[1], c)) n.width = std::min(n.width, width_from(c, kMaxText));
            break;
        case Op::Substr: {
            want(f, args, 0, C);
            want(f, args, 1, N);
            want(f, args, 2, N);
            n.type = C;
            n.width = width_of(0);
            if (constant_number(args[1], c) && c > 1)
                n.width = std::max(0, n.width - width_from(c - 1, kMaxText));
            if (n.argc > 2 && constant_number(args[2], c2))
                n.width = std::min(n.width, width_from(c2, kMaxText));
            break;
        }
        case Op::Padl:
        case Op::Padr:
            want(f, args, 0, C);
            want(f, args, 1, N);
            want(f, args, 2, C);
            n.type = C;
            n.width = constant_number(args[1], c) ? width_from(c, kMaxText) : width_of(0);
            break;
        case Op::Iif: {
            want(f, args, 0, L);
            const Node& a = node(args[1]);
            const Node& b = node(args[2]);
            if (a.type != b.type)
                fail(b.position, "IIF() branches must have the same type, found " +
                                     std::string(type_name(a.type)) + " and " + type_name(b.type));
            n.type = a.type;
            n.width = std::max(a.width, b.width);
            break;
        }
        case Op::Deleted:
            n.type = L;
            break;
        case Op::Recno:
            n.type = N;
            break;
        case Op::Space:
            want(f, args, 0, N);
            n.type = C;
            n.width = constant_number(args[0], c) ? width_from(c, kMaxText) : 0;
            break;
        case Op::Replicate:
            want(f, args, 0, C);
            want(f, args, 1, N);
            n.type = C;
            n.width = width_of(0);
            if (constant_number(args[1], c))
                n.width = static_cast<int>(std::min<long long>(
                    static_cast<long long>(width_of(0)) * width_from(c, kMaxText), kMaxText));
            break;
        case Op::Chr:
            want(f, args, 0, N);
            n.type = C;
            n.width = 1;
            break;
        case Op::At:
            want(f, args, 0, C);
            want(f, args, 1, C);
            want(f, args, 2, N);
            n.type = N;
            break;
        case Op::Empty:
            n.type = L;
            n.operand_type = node(args[0]).type;
            break;
        case Op::Int:
        case Op::Abs:
        case Op::Round:
            want(f, args, 0, N);
            want(f, args, 1, N);
            n.type = N;
            break;
        default:
            fail(pos, std::string("function ") + f.name + "() is not available");
        }
        return add(std::move(n));
    }

    std::string_view text_;
    const RecordSource& schema_;
    std::string alias_;
    Program program_;
    Token tok_;
    std::size_t pos_ = 0;
    int nesting_ = 0;
};

} // namespace
} // namespace expr_detail

Expression Expression::compile(std::string_view text, const RecordSource& schema, std::string_view alias) {
    expr_detail::Parser parser(text, schema, alias);
    Expression e;
    e.program_ = std::make_shared<const expr_detail::Program>(parser.run());
    return e;
}

ValueType Expression::type() const {
    return program_ ? program_->nodes[program_->root].type : ValueType::Character;
}

int Expression::key_length() const {
    if (!program_) return 0;
    const expr_detail::Node& root = program_->nodes[program_->root];
    switch (root.type) {
    case ValueType::Character:
        return root.width;
    case ValueType::Numeric:
    case ValueType::Date:
        return 8;
    case ValueType::Logical:
        return 1;
    }
    return 0;
}

const std::string& Expression::text() const {
    static const std::string none;
    return program_ ? program_->text : none;
}

const std::vector<int>& Expression::field_indexes() const {
    static const std::vector<int> none;
    return program_ ? program_->fields : none;
}

} // namespace platform::xbase
