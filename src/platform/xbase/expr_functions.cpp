// The evaluator of compiled xBase expressions: operators and built-in functions, one
// function per result type, walking the node array built by the parser.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/xbase/errors.h"
#include "platform/xbase/expr.h"
#include "platform/xbase/expr_program.h"

namespace platform::xbase {
namespace expr_detail {
namespace {

// The day numbers of 1 January 0001 and 31 December 9999: dates outside are empty.
constexpr double kMinDay = -693593.0;
constexpr double kMaxDay = 2958465.0;

// Length of a STR/STRZERO result is clamped to this (xBase numbers are far shorter).
constexpr int kMaxNumberText = 255;

// cp1252 case maps as tables, built once from platform/text's rules (UPPER runs per key).
struct CaseTables {
    unsigned char upper[256];
    unsigned char lower[256];
    CaseTables() {
        for (int c = 0; c < 256; ++c) {
            upper[c] = platform::upper_cp1252(static_cast<unsigned char>(c));
            lower[c] = platform::lower_cp1252(static_cast<unsigned char>(c));
        }
    }
};

const CaseTables& case_tables() {
    static const CaseTables tables;
    return tables;
}

Day make_day(double d) {
    if (!(d >= kMinDay && d <= kMaxDay)) return {};
    return {d, false};
}

// A count taken from a number (a length, a repeat count): negative or NaN is 0.
int count_of(double x) {
    if (!(x > 0)) return 0;
    if (x >= kMaxText) return kMaxText;
    return static_cast<int>(x);
}

void cut(std::string& out, std::size_t start) {
    if (out.size() - start > static_cast<std::size_t>(kMaxText)) out.resize(start + kMaxText);
}

void pad_to(std::string& out, std::size_t start, int width) {
    std::size_t len = out.size() - start;
    if (len < static_cast<std::size_t>(width)) out.append(width - len, ' ');
}

// The text of a Character node: constants are read in place, others evaluated into scratch.
std::string_view text_of(const Program& p, int n, const EvalState& st, std::string& scratch) {
    const Node& node = p.nodes[n];
    if (node.op == Op::Const) return node.text;
    scratch.clear();
    eval_text(p, n, st, scratch);
    return scratch;
}

double pow10(int n) {
    static constexpr double table[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8, 1e9,
                                       1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};
    if (n >= 0 && n <= 18) return table[n];
    return std::pow(10.0, n);
}

// |x| scaled by 10^dec and rounded half away from zero. The small relative nudge makes
// decimal halves that binary cannot hold (2.675) round up, as xBase's decimal arithmetic does.
double rounded_scaled(double x, int dec) {
    double scaled = std::fabs(x) * pow10(dec);
    return std::floor(scaled + 0.5 + scaled * 1e-15);
}

// Appends x with exactly `dec` decimals (rounded half away from zero), a leading "-" when
// the rounded value is negative.
void decimal_text(double x, int dec, std::string& s) {
    double r = rounded_scaled(x, dec);
    if (r == 0.0) x = 0.0; // no "-0"
    char buf[400];
    if (r < 9e17) {
        auto digits = static_cast<unsigned long long>(r);
        char* end = std::to_chars(buf, buf + 32, digits).ptr;
        std::size_t len = end - buf;
        if (x < 0) s += '-';
        if (dec == 0) {
            s.append(buf, len);
            return;
        }
        if (len <= static_cast<std::size_t>(dec)) { // 0.05
            s += '0';
            s += '.';
            s.append(dec - len, '0');
            s.append(buf, len);
            return;
        }
        s.append(buf, len - dec);
        s += '.';
        s.append(buf + len - dec, dec);
        return;
    }
    int n = std::snprintf(buf, sizeof buf, "%.*f", dec, x);
    if (n > 0 && n < static_cast<int>(sizeof buf))
        s.append(buf, n);
    else
        s.append(sizeof buf, '*');
}

// STR(x, len, dec) and STRZERO: right-aligned in len characters with dec decimals; when the
// decimals do not fit they are dropped one by one; when the integer part does not fit the
// result is len asterisks, as xBase shows a numeric overflow.
void format_number(double x, double len_arg, double dec_arg, bool zero_fill, std::string& out) {
    int len = 10;
    if (!std::isnan(len_arg)) len = static_cast<int>(std::clamp(len_arg, 1.0, double(kMaxNumberText)));
    int dec = 0;
    if (!std::isnan(dec_arg)) dec = static_cast<int>(std::clamp(dec_arg, 0.0, 18.0));
    if (std::isfinite(x)) {
        std::string s;
        for (int d = dec; d >= 0; --d) {
            s.clear();
            decimal_text(x, d, s);
            if (s.size() <= static_cast<std::size_t>(len)) {
                std::size_t pad = len - s.size();
                if (!zero_fill) {
                    out.append(pad, ' ');
                    out += s;
                } else if (s[0] == '-') {
                    out += '-';
                    out.append(pad, '0');
                    out.append(s, 1);
                } else {
                    out.append(pad, '0');
                    out += s;
                }
                return;
            }
        }
    }
    out.append(len, '*');
}

double round_to(double x, double places) {
    if (!std::isfinite(x)) return x;
    int d = std::isnan(places) ? 0 : static_cast<int>(std::clamp(places, -18.0, 18.0));
    double r = rounded_scaled(x, d);
    double v = d >= 0 ? r / pow10(d) : r * pow10(-d);
    return x < 0 ? -v : v;
}

// VAL: leading blanks, a sign, digits and one decimal point; the rest is ignored; none is 0.
double parse_val(std::string_view s) {
    std::size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
        ++i;
    std::string num;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
        if (s[i] == '-') num += '-';
        ++i;
    }
    bool point = false, digits = false;
    for (; i < s.size(); ++i) {
        char c = s[i];
        if (c >= '0' && c <= '9') {
            num += c;
            digits = true;
        } else if (c == '.' && !point) {
            num += c;
            point = true;
        } else {
            break;
        }
    }
    if (!digits) return 0.0;
    double v = 0.0;
    std::from_chars(num.data(), num.data() + num.size(), v);
    return v;
}

// Reads 1 to max_digits digits at s[i]; false when there are none.
bool read_int(std::string_view s, std::size_t& i, int max_digits, int& value, int& count) {
    value = 0;
    count = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9' && count < max_digits) {
        value = value * 10 + (s[i] - '0');
        ++i;
        ++count;
    }
    return count > 0;
}

// CTOD: MM/DD/YY or MM/DD/YYYY ("-" and "." also separate); a two-digit year is 19YY, as
// xBase's default epoch gives. Anything else, a blank text included, is the empty date.
Day parse_ctod(std::string_view s) {
    std::size_t b = s.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    std::size_t e = s.find_last_not_of(' ');
    s = s.substr(b, e - b + 1);
    std::size_t i = 0;
    int month, day, year, n;
    auto sep = [&] {
        if (i < s.size() && (s[i] == '/' || s[i] == '-' || s[i] == '.')) {
            ++i;
            return true;
        }
        return false;
    };
    if (!read_int(s, i, 2, month, n) || !sep() || !read_int(s, i, 2, day, n) || !sep() ||
        !read_int(s, i, 4, year, n) || i != s.size())
        return {};
    if (n <= 2) year += 1900;
    double out;
    if (!platform::try_encode_date(year, month, day, out)) return {};
    return make_day(out);
}

// STOD: "YYYYMMDD" (trailing blanks allowed); anything else is the empty date.
Day parse_stod(std::string_view s) {
    if (s.size() < 8) return {};
    for (int k = 0; k < 8; ++k)
        if (s[k] < '0' || s[k] > '9') return {};
    for (std::size_t k = 8; k < s.size(); ++k)
        if (s[k] != ' ') return {};
    auto num = [&](int from, int len) {
        int v = 0;
        for (int k = from; k < from + len; ++k)
            v = v * 10 + (s[k] - '0');
        return v;
    };
    double out;
    if (!platform::try_encode_date(num(0, 4), num(4, 2), num(6, 2), out)) return {};
    return make_day(out);
}

void append_two(std::string& out, int v) {
    out += static_cast<char>('0' + v / 10 % 10);
    out += static_cast<char>('0' + v % 10);
}

// cp1252 byte order, the shorter side read as padded with blanks.
int compare_padded(std::string_view a, std::string_view b) {
    std::size_t n = std::min(a.size(), b.size());
    if (n > 0) {
        int c = std::memcmp(a.data(), b.data(), n);
        if (c != 0) return c < 0 ? -1 : 1;
    }
    for (std::size_t i = n; i < a.size(); ++i)
        if (a[i] != ' ') return static_cast<unsigned char>(a[i]) < ' ' ? -1 : 1;
    for (std::size_t i = n; i < b.size(); ++i)
        if (b[i] != ' ') return static_cast<unsigned char>(b[i]) < ' ' ? 1 : -1;
    return 0;
}

// xBase "=" with SET EXACT OFF: a equals b when a begins with b; a shorter a is padded.
bool equal_prefix(std::string_view a, std::string_view b) {
    if (b.size() <= a.size()) return b.empty() || std::memcmp(a.data(), b.data(), b.size()) == 0;
    return compare_padded(a, b) == 0;
}

bool nearly_equal(double a, double b) {
    if (a == b) return true;
    double scale = std::max({1.0, std::fabs(a), std::fabs(b)});
    return std::fabs(a - b) <= 1e-12 * scale;
}

// Orders and equality turned into the answer of one comparison operator.
bool decide(Cmp cmp, int order, bool equal) {
    switch (cmp) {
    case Cmp::Equal:
    case Cmp::Exact:
        return equal;
    case Cmp::NotEqual:
        return !equal;
    case Cmp::Less:
        return order < 0 && !equal;
    case Cmp::LessEqual:
        return order <= 0 || equal;
    case Cmp::Greater:
        return order > 0 && !equal;
    case Cmp::GreaterEqual:
        return order >= 0 || equal;
    case Cmp::Contains:
        return false;
    }
    return false;
}

bool compare(const Program& p, const Node& node, const EvalState& st) {
    int a = node.arg[0], b = node.arg[1];
    switch (node.operand_type) {
    case ValueType::Character: {
        std::string sa, sb;
        std::string_view va = text_of(p, a, st, sa);
        std::string_view vb = text_of(p, b, st, sb);
        switch (node.cmp) {
        case Cmp::Contains:
            return !va.empty() && vb.find(va) != std::string_view::npos;
        case Cmp::Exact:
            return va == vb;
        default:
            return decide(node.cmp, compare_padded(va, vb), equal_prefix(va, vb));
        }
    }
    case ValueType::Numeric: {
        double x = eval_number(p, a, st), y = eval_number(p, b, st);
        bool eq = nearly_equal(x, y);
        return decide(node.cmp, x < y ? -1 : (x > y ? 1 : 0), eq);
    }
    case ValueType::Date: {
        Day x = eval_date(p, a, st), y = eval_date(p, b, st);
        double kx = x.empty ? -HUGE_VAL : x.day, ky = y.empty ? -HUGE_VAL : y.day;
        return decide(node.cmp, kx < ky ? -1 : (kx > ky ? 1 : 0), kx == ky);
    }
    case ValueType::Logical: {
        bool x = eval_logical(p, a, st), y = eval_logical(p, b, st);
        return decide(node.cmp, int(x) - int(y), x == y);
    }
    }
    return false;
}

bool is_blank_text(std::string_view s) {
    for (char c : s)
        if (c != ' ' && c != '\t' && c != '\r' && c != '\n') return false;
    return true;
}

double optional_number(const Program& p, const Node& node, int k, const EvalState& st) {
    return node.argc > k ? eval_number(p, node.arg[k], st) : NAN;
}

} // namespace

void eval_text(const Program& p, int n, const EvalState& st, std::string& out) {
    const Node& node = p.nodes[n];
    const std::size_t start = out.size();
    switch (node.op) {
    case Op::Const:
        out += node.text;
        return;
    case Op::Field: {
        Value v = st.record.field_value(node.field);
        if (v.type != ValueType::Character) {
            out.append(node.width, ' ');
        } else if (out.empty()) {
            out = std::move(v.text);
        } else {
            out += v.text;
        }
        if (node.flag) pad_to(out, start, node.width); // trimmed text from a record still gives full keys
        cut(out, start);
        return;
    }
    case Op::Concat:
        eval_text(p, node.arg[0], st, out);
        eval_text(p, node.arg[1], st, out);
        cut(out, start);
        return;
    case Op::ConcatTrim: {
        eval_text(p, node.arg[0], st, out);
        std::size_t end = out.size();
        while (end > start && out[end - 1] == ' ')
            --end;
        std::size_t blanks = out.size() - end;
        out.resize(end);
        eval_text(p, node.arg[1], st, out);
        out.append(blanks, ' ');
        cut(out, start);
        return;
    }
    case Op::Upper:
    case Op::Lower: {
        eval_text(p, node.arg[0], st, out);
        const unsigned char* map = node.op == Op::Upper ? case_tables().upper : case_tables().lower;
        for (std::size_t i = start; i < out.size(); ++i)
            out[i] = static_cast<char>(map[static_cast<unsigned char>(out[i])]);
        return;
    }
    case Op::Str:
    case Op::Strzero:
        format_number(eval_number(p, node.arg[0], st), optional_number(p, node, 1, st),
                      optional_number(p, node, 2, st), node.op == Op::Strzero, out);
        return;
    case Op::Dtos:
    case Op::Dtoc: {
        Day d = eval_date(p, node.arg[0], st);
        if (d.empty) {
            out += node.op == Op::Dtos ? "        " : "  /  /  ";
            return;
        }
        DateParts parts = platform::decode_date(d.day);
        if (node.op == Op::Dtos) {
            append_two(out, parts.year / 100);
            append_two(out, parts.year % 100);
            append_two(out, parts.month);
            append_two(out, parts.day);
        } else {
            append_two(out, parts.month);
            out += '/';
            append_two(out, parts.day);
            out += '/';
            append_two(out, parts.year % 100);
        }
        return;
    }
    case Op::Left: {
        eval_text(p, node.arg[0], st, out);
        std::size_t keep = count_of(eval_number(p, node.arg[1], st));
        if (out.size() - start > keep) out.resize(start + keep);
        return;
    }
    case Op::Right: {
        eval_text(p, node.arg[0], st, out);
        std::size_t keep = count_of(eval_number(p, node.arg[1], st));
        std::size_t len = out.size() - start;
        if (len > keep) out.erase(start, len - keep);
        return;
    }
    case Op::Substr: {
        eval_text(p, node.arg[0], st, out);
        std::size_t len = out.size() - start;
        double from = eval_number(p, node.arg[1], st);
        std::size_t skip = from > 1 ? static_cast<std::size_t>(std::min<double>(from - 1, double(len))) : 0;
        std::size_t take = len - skip;
        if (node.argc > 2) take = std::min<std::size_t>(take, count_of(eval_number(p, node.arg[2], st)));
        out.resize(start + skip + take);
        out.erase(start, skip);
        return;
    }
    case Op::Rtrim:
    case Op::Ltrim:
    case Op::Alltrim: {
        eval_text(p, node.arg[0], st, out);
        if (node.op != Op::Ltrim) {
            std::size_t end = out.size();
            while (end > start && out[end - 1] == ' ')
                --end;
            out.resize(end);
        }
        if (node.op != Op::Rtrim) {
            std::size_t b = start;
            while (b < out.size() && out[b] == ' ')
                ++b;
            out.erase(start, b - start);
        }
        return;
    }
    case Op::Padl:
    case Op::Padr: {
        eval_text(p, node.arg[0], st, out);
        std::size_t want = count_of(eval_number(p, node.arg[1], st));
        char fill = ' ';
        if (node.argc > 2) {
            std::string scratch;
            std::string_view f = text_of(p, node.arg[2], st, scratch);
            if (!f.empty()) fill = f[0];
        }
        std::size_t len = out.size() - start;
        if (len >= want)
            out.resize(start + want);
        else if (node.op == Op::Padr)
            out.append(want - len, fill);
        else
            out.insert(start, want - len, fill);
        return;
    }
    case Op::Iif:
        eval_text(p, eval_logical(p, node.arg[0], st) ? node.arg[1] : node.arg[2], st, out);
        pad_to(out, start, node.width);
        return;
    case Op::Space:
        out.append(count_of(eval_number(p, node.arg[0], st)), ' ');
        return;
    case Op::Replicate: {
        eval_text(p, node.arg[0], st, out);
        std::size_t len = out.size() - start;
        int times = count_of(eval_number(p, node.arg[1], st));
        if (times == 0 || len == 0) {
            out.resize(start);
            return;
        }
        std::size_t total = std::min<std::size_t>(len * times, kMaxText);
        out.reserve(start + total); // appending from itself must not reallocate
        while (out.size() - start < total)
            out.append(out, start, std::min(len, total - (out.size() - start)));
        cut(out, start);
        return;
    }
    case Op::Chr: {
        double c = eval_number(p, node.arg[0], st);
        double code = std::isfinite(c) ? std::fmod(std::trunc(c), 256.0) : 0.0; // the low byte, as xBase
        out += static_cast<char>(static_cast<int>(code < 0 ? code + 256.0 : code));
        return;
    }
    default:
        return; // the parser gives every Character node one of the operations above
    }
}

double eval_number(const Program& p, int n, const EvalState& st) {
    const Node& node = p.nodes[n];
    auto num = [&](int k) { return eval_number(p, node.arg[k], st); };
    switch (node.op) {
    case Op::Const:
        return node.number;
    case Op::Field: {
        Value v = st.record.field_value(node.field);
        return v.type == ValueType::Numeric ? v.number : 0.0;
    }
    case Op::Neg:
        return -num(0);
    case Op::Add:
        return num(0) + num(1);
    case Op::Sub:
        return num(0) - num(1);
    case Op::Mul:
        return num(0) * num(1);
    case Op::Div: {
        double a = num(0), b = num(1);
        return b == 0.0 ? 0.0 : a / b;
    }
    case Op::Mod: {
        // xBase MOD: the result takes the sign of the divisor.
        double a = num(0), b = num(1);
        if (b == 0.0) return 0.0;
        double r = std::fmod(a, b);
        if (r != 0.0 && ((r < 0) != (b < 0))) r += b;
        return r;
    }
    case Op::Pow: {
        double r = std::pow(num(0), num(1));
        return std::isnan(r) ? 0.0 : r;
    }
    case Op::DateMinusDate: {
        Day a = eval_date(p, node.arg[0], st), b = eval_date(p, node.arg[1], st);
        return a.empty || b.empty ? 0.0 : a.day - b.day;
    }
    case Op::Val: {
        std::string scratch;
        return parse_val(text_of(p, node.arg[0], st, scratch));
    }
    case Op::Year:
    case Op::Month:
    case Op::Day: {
        Day d = eval_date(p, node.arg[0], st);
        if (d.empty) return 0.0;
        DateParts parts = platform::decode_date(d.day);
        return node.op == Op::Year ? parts.year : (node.op == Op::Month ? parts.month : parts.day);
    }
    case Op::Recno:
        return static_cast<double>(st.record.record_number());
    case Op::Len: {
        std::string scratch;
        return static_cast<double>(text_of(p, node.arg[0], st, scratch).size());
    }
    case Op::Asc: {
        std::string scratch;
        std::string_view s = text_of(p, node.arg[0], st, scratch);
        return s.empty() ? 0.0 : static_cast<unsigned char>(s[0]);
    }
    case Op::At: {
        std::string s1, s2;
        std::string_view needle = text_of(p, node.arg[0], st, s1);
        std::string_view hay = text_of(p, node.arg[1], st, s2);
        int occurrence = node.argc > 2 ? count_of(num(2)) : 1;
        if (needle.empty() || occurrence == 0) return 0.0;
        std::size_t at = std::string_view::npos, from = 0;
        for (int k = 0; k < occurrence; ++k) {
            at = hay.find(needle, from);
            if (at == std::string_view::npos) return 0.0;
            from = at + 1;
        }
        return static_cast<double>(at + 1);
    }
    case Op::Int:
        return std::trunc(num(0));
    case Op::Abs:
        return std::fabs(num(0));
    case Op::Round:
        return round_to(num(0), num(1));
    case Op::Iif:
        return eval_logical(p, node.arg[0], st) ? num(1) : num(2);
    default:
        return 0.0;
    }
}

Day eval_date(const Program& p, int n, const EvalState& st) {
    const Node& node = p.nodes[n];
    switch (node.op) {
    case Op::Const:
        return node.flag ? Day{} : Day{node.number, false};
    case Op::Field: {
        Value v = st.record.field_value(node.field);
        if (v.type != ValueType::Date || v.empty_date || !(v.date > kMinDay - 1 && v.date < kMaxDay + 1))
            return {};
        return make_day(platform::date_of(v.date));
    }
    case Op::DatePlusNum:
    case Op::DateMinusNum:
    case Op::NumPlusDate: {
        int di = node.op == Op::NumPlusDate ? 1 : 0;
        Day d = eval_date(p, node.arg[di], st);
        double days = std::trunc(eval_number(p, node.arg[1 - di], st));
        if (d.empty) return d;
        return make_day(node.op == Op::DateMinusNum ? d.day - days : d.day + days);
    }
    case Op::Ctod:
    case Op::Stod: {
        std::string scratch;
        std::string_view s = text_of(p, node.arg[0], st, scratch);
        return node.op == Op::Ctod ? parse_ctod(s) : parse_stod(s);
    }
    case Op::Date:
        return make_day(platform::date_of(st.clock.now()));
    case Op::Iif:
        return eval_date(p, eval_logical(p, node.arg[0], st) ? node.arg[1] : node.arg[2], st);
    default:
        return {};
    }
}

bool eval_logical(const Program& p, int n, const EvalState& st) {
    const Node& node = p.nodes[n];
    switch (node.op) {
    case Op::Const:
        return node.flag;
    case Op::Field: {
        Value v = st.record.field_value(node.field);
        return v.type == ValueType::Logical && v.logical;
    }
    case Op::Not:
        return !eval_logical(p, node.arg[0], st);
    case Op::And:
        return eval_logical(p, node.arg[0], st) && eval_logical(p, node.arg[1], st);
    case Op::Or:
        return eval_logical(p, node.arg[0], st) || eval_logical(p, node.arg[1], st);
    case Op::Compare:
        return compare(p, node, st);
    case Op::Deleted:
        return st.record.is_deleted();
    case Op::Empty:
        switch (node.operand_type) {
        case ValueType::Character: {
            std::string scratch;
            return is_blank_text(text_of(p, node.arg[0], st, scratch));
        }
        case ValueType::Numeric:
            return eval_number(p, node.arg[0], st) == 0.0;
        case ValueType::Date:
            return eval_date(p, node.arg[0], st).empty;
        case ValueType::Logical:
            return !eval_logical(p, node.arg[0], st);
        }
        return false;
    case Op::Iif:
        return eval_logical(p, node.arg[0], st) ? eval_logical(p, node.arg[1], st)
                                                : eval_logical(p, node.arg[2], st);
    default:
        return false;
    }
}

} // namespace expr_detail

namespace {

const expr_detail::Program& checked(const std::shared_ptr<const expr_detail::Program>& p) {
    if (!p) throw ExpressionError("an empty xBase expression cannot be evaluated", 0);
    return *p;
}

const platform::Clock& clock_of(const EvalContext& context) {
    return context.clock ? *context.clock : platform::system_clock();
}

} // namespace

void Expression::evaluate_into(const RecordSource& record, Value& out, const EvalContext& context) const {
    using namespace expr_detail;
    const Program& p = checked(program_);
    EvalState st{record, clock_of(context)};
    const Node& root = p.nodes[p.root];
    out.type = root.type;
    switch (root.type) {
    case ValueType::Character:
        out.text.clear();
        eval_text(p, p.root, st, out.text);
        break;
    case ValueType::Numeric:
        out.number = eval_number(p, p.root, st);
        break;
    case ValueType::Date: {
        Day d = eval_date(p, p.root, st);
        out.empty_date = d.empty;
        out.date = d.empty ? 0.0 : d.day;
        break;
    }
    case ValueType::Logical:
        out.logical = eval_logical(p, p.root, st);
        break;
    }
}

Value Expression::evaluate(const RecordSource& record, const EvalContext& context) const {
    Value v;
    evaluate_into(record, v, context);
    return v;
}

bool Expression::evaluate_logical(const RecordSource& record, const EvalContext& context) const {
    const expr_detail::Program& p = checked(program_);
    if (p.nodes[p.root].type != ValueType::Logical)
        throw ExpressionError("xBase expression \"" + p.text + "\" is not a logical expression", 0);
    expr_detail::EvalState st{record, clock_of(context)};
    return expr_detail::eval_logical(p, p.root, st);
}

} // namespace platform::xbase
