// Tests of xBase expressions: types, key lengths and values on a fixture record, error
// positions of bad expressions, and robustness against arbitrary input.
#include <gtest/gtest.h>

#include <charconv>
#include <random>
#include <string>
#include <vector>

#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/xbase/errors.h"
#include "platform/xbase/expr.h"

namespace platform::xbase {
namespace {

// A record with one field of each kind the expressions read; values set per test.
class FakeRecord final : public RecordSource {
public:
    FakeRecord() {
        fields_ = {{"NAME", 'C', 20, 0},  {"CODE", 'C', 6, 0},     {"PRICE", 'N', 10, 2},
                   {"QTY", 'N', 4, 0},    {"SOLD", 'D', 8, 0},     {"ACTIVE", 'L', 1, 0},
                   {"NOTES", 'M', 10, 0}, {"PICTURE", 'G', 10, 0}, {"NEXT_REC_", 'N', 11, 0}};
        values_.resize(fields_.size());
    }

    int find_field(std::string_view name) const override {
        for (std::size_t i = 0; i < fields_.size(); ++i) {
            const std::string& f = fields_[i].name;
            if (f.size() == name.size() && std::equal(f.begin(), f.end(), name.begin(), [](char a, char b) {
                    return std::toupper(static_cast<unsigned char>(a)) ==
                           std::toupper(static_cast<unsigned char>(b));
                }))
                return static_cast<int>(i);
        }
        return -1;
    }
    const FieldInfo& field_info(int index) const override { return fields_.at(index); }
    Value field_value(int index) const override { return values_.at(index); }
    bool is_deleted() const override { return deleted; }
    std::uint32_t record_number() const override { return recno; }

    void set(std::string_view name, Value v) { values_.at(find_field(name)) = std::move(v); }

    bool deleted = false;
    std::uint32_t recno = 42;

private:
    std::vector<FieldInfo> fields_;
    std::vector<Value> values_;
};

// NAME holds "Widget d\xE9luxe" (cp1252 e acute), padded to its width as stored.
FakeRecord fixture_record() {
    FakeRecord r;
    r.set("NAME", Value::of_text(std::string("Widget d\xE9luxe") + std::string(7, ' ')));
    r.set("CODE", Value::of_text("AB12  "));
    r.set("PRICE", Value::of_number(12.5));
    r.set("QTY", Value::of_number(-3));
    r.set("SOLD", Value::of_date(platform::encode_date(2024, 3, 5)));
    r.set("ACTIVE", Value::of_logical(true));
    r.set("NOTES", Value::of_text("memo text"));
    r.set("NEXT_REC_", Value::of_number(17));
    return r;
}

// A freshly appended record: blanks, zeros, the empty date, false.
FakeRecord blank_record() {
    FakeRecord r;
    r.set("NAME", Value::of_text(std::string(20, ' ')));
    r.set("CODE", Value::of_text(std::string(6, ' ')));
    r.set("PRICE", Value::of_number(0));
    r.set("QTY", Value::of_number(0));
    r.set("SOLD", Value::empty_date_value());
    r.set("ACTIVE", Value::of_logical(false));
    r.set("NOTES", Value::of_text(""));
    r.set("NEXT_REC_", Value::of_number(0));
    return r;
}

// One text per value: Character as is, numbers shortest, dates YYYY-MM-DD or "empty", T/F.
std::string render(const Value& v) {
    switch (v.type) {
    case ValueType::Character:
        return v.text;
    case ValueType::Numeric: {
        char buf[64];
        auto end = std::to_chars(buf, buf + sizeof buf, v.number).ptr;
        return std::string(buf, end);
    }
    case ValueType::Date: {
        if (v.empty_date) return "empty";
        DateParts p = platform::decode_date(v.date);
        char buf[32];
        std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", p.year, p.month, p.day);
        return buf;
    }
    case ValueType::Logical:
        return v.logical ? "T" : "F";
    }
    return "?";
}

constexpr ValueType C = ValueType::Character;
constexpr ValueType N = ValueType::Numeric;
constexpr ValueType D = ValueType::Date;
constexpr ValueType L = ValueType::Logical;

struct Case {
    const char* text;
    ValueType type;
    int key_length;
    std::string expected;
};

void check_cases(const std::vector<Case>& cases, const RecordSource& record,
                 const EvalContext& context = {}) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Expression e = Expression::compile(c.text, record);
        EXPECT_EQ(e.type(), c.type);
        EXPECT_EQ(e.key_length(), c.key_length);
        Value v = e.evaluate(record, context);
        EXPECT_EQ(v.type, c.type);
        EXPECT_EQ(render(v), c.expected);
    }
}

TEST(ExpressionTest, RecordLayerKeysAndFilter) {
    // The key components the register's record layer builds from layouts, joined by "+",
    // and the filter every one of its tags carries.
    check_cases(
        {
            {"UPPER(NAME)", C, 20, "WIDGET D\xC9LUXE       "},
            {"STR(PRICE,10,2)", C, 10, "     12.50"},
            {"STR(QTY,4,0)", C, 4, "  -3"},
            {"DTOS(SOLD)", C, 8, "20240305"},
            {"IIF(ACTIVE,\"1\",\"0\")", C, 1, "1"},
            {"CODE", C, 6, "AB12  "},
            {"UPPER(NAME)+STR(PRICE,10,2)+DTOS(SOLD)+IIF(ACTIVE,\"1\",\"0\")", C, 39,
             "WIDGET D\xC9LUXE            12.50202403051"},
            {".NOT. DELETED()", L, 1, "T"},
            {".not.deleted()", L, 1, "T"},
            // other forms used by the suite: lower-case names, blanks around "+", STR with
            // two arguments, simple filters
            {"STR(qty,4,0)+STR(price,4,0)", C, 8, "  -3  13"},
            {"CODE + STR(NEXT_REC_,11,0) + NAME", C, 37, "AB12           17Widget d\xE9luxe       "},
            {"STR(QTY,3)", C, 3, " -3"},
            {"UPPER(NAME)+CODE", C, 26, "WIDGET D\xC9LUXE       AB12  "},
            {"qty = -3", L, 1, "T"},
            {"qty = 0", L, 1, "F"},
        },
        fixture_record());
}

TEST(ExpressionTest, RecordLayerKeysOnBlankRecord) {
    check_cases(
        {
            {"UPPER(NAME)", C, 20, std::string(20, ' ')},
            {"STR(PRICE,10,2)", C, 10, "      0.00"},
            {"DTOS(SOLD)", C, 8, "        "},
            {"IIF(ACTIVE,\"1\",\"0\")", C, 1, "0"},
            {".NOT. DELETED()", L, 1, "T"},
        },
        blank_record());
}

TEST(ExpressionTest, DeletedAndRecno) {
    FakeRecord r = fixture_record();
    r.deleted = true;
    r.recno = 7;
    check_cases({{".NOT. DELETED()", L, 1, "F"},
                 {"!DELETED()", L, 1, "F"},
                 {"DELE()", L, 1, "T"},
                 {"RECNO()", N, 8, "7"},
                 {"RECNO() * 2 + 1", N, 8, "15"}},
                r);
}

TEST(ExpressionTest, Operators) {
    check_cases(
        {
            // precedence and grouping
            {"2+3*4", N, 8, "14"},
            {"(2+3)*4", N, 8, "20"},
            {"10-4-3", N, 8, "3"},
            {"-2^2", N, 8, "-4"},
            {"2**3", N, 8, "8"},
            {"7%3", N, 8, "1"},
            {"-7%3", N, 8, "2"},
            {"7/2", N, 8, "3.5"},
            {"7/0", N, 8, "0"},
            {".5*4", N, 8, "2"},
            {"-PRICE", N, 8, "-12.5"},
            {"+QTY", N, 8, "-3"},
            {"PRICE*QTY", N, 8, "-37.5"},
            {".T. .OR. .F. .AND. .F.", L, 1, "T"},
            {".NOT. .T. .OR. .T.", L, 1, "T"},
            {"!.F..AND..F.", L, 1, "F"},
            {"1+2=3 .AND. 'a'<'b'", L, 1, "T"},
            {"QTY=-3.AND.ACTIVE", L, 1, "T"},
            {".y. .and. .N.", L, 1, "F"},
            {".NOT. QTY > 0", L, 1, "T"},
            // text
            {"'ab  '+'cd'", C, 6, "ab  cd"},
            {"'ab  '-'cd'", C, 6, "abcd  "},
            {"CODE-NAME", C, 26, "AB12Widget d\xE9luxe         "},
            {"[it's]+\"[x]\"", C, 7, "it's[x]"},
            // dates
            {"SOLD+30", D, 8, "2024-04-04"},
            {"30+SOLD", D, 8, "2024-04-04"},
            {"SOLD-5", D, 8, "2024-02-29"},
            {"SOLD-CTOD('01/01/2024')", N, 8, "64"},
            {"STOD('20240305')-SOLD", N, 8, "0"},
            {"CTOD('')+1", D, 8, "empty"},
            {"SOLD-CTOD('')", N, 8, "0"},
            {"STOD('99991231')+1", D, 8, "empty"},
        },
        fixture_record());
}

TEST(ExpressionTest, Comparisons) {
    check_cases(
        {
            // "=" compares up to the length of the right side; "==" is exact
            {"NAME = 'Widget'", L, 1, "T"},
            {"NAME == 'Widget'", L, 1, "F"},
            {"NAME = ''", L, 1, "T"},
            {"'Wid' = NAME", L, 1, "F"},
            {"'abc' = 'abc  '", L, 1, "T"},
            {"'abc' == 'abc  '", L, 1, "F"},
            {"'abc' == 'abc'", L, 1, "T"},
            {"NAME <> 'Widget'", L, 1, "F"},
            {"NAME # 'Gadget'", L, 1, "T"},
            {"NAME != 'Gadget'", L, 1, "T"},
            // ordering: byte order, the shorter padded with blanks
            {"'abc' < 'abd'", L, 1, "T"},
            {"'ab' < 'ab '", L, 1, "F"},
            {"'ab' <= 'abc'", L, 1, "T"},
            {"'abc' >= 'ab'", L, 1, "T"},
            {"'abc' > 'ab'", L, 1, "F"},
            {"'b' > 'a'", L, 1, "T"},
            {"'\xE9' > 'z'", L, 1, "T"},
            {"'Z' < 'a'", L, 1, "T"},
            // contained
            {"'get' $ NAME", L, 1, "T"},
            {"'xyz' $ NAME", L, 1, "F"},
            {"'' $ NAME", L, 1, "F"},
            // numbers, dates, logicals
            {"QTY <> 3", L, 1, "T"},
            {"QTY # -3", L, 1, "F"},
            {"PRICE >= 12.5", L, 1, "T"},
            {"PRICE > 12.5", L, 1, "F"},
            {"0.1+0.2 = 0.3", L, 1, "T"},
            {"SOLD > CTOD('03/04/2024')", L, 1, "T"},
            {"SOLD = STOD('20240305')", L, 1, "T"},
            {"CTOD('') < SOLD", L, 1, "T"},
            {"CTOD('') = STOD('')", L, 1, "T"},
            {"ACTIVE = .T.", L, 1, "T"},
            {".F. < .T.", L, 1, "T"},
        },
        fixture_record());
}

TEST(ExpressionTest, TextFunctions) {
    check_cases(
        {
            {"LOWER('\xC9"
             "COLE Mixed')",
             C, 11,
             "\xE9"
             "cole mixed"},
            {"LOWER(NAME)", C, 20, "widget d\xE9luxe       "},
            {"UPPER('\x9A\xFF\xDF')", C, 3, "\x8A\x9F\xDF"},
            {"LEFT(NAME,6)", C, 6, "Widget"},
            {"LEFT(CODE,40)", C, 6, "AB12  "},
            {"RIGHT(CODE,4)", C, 4, "12  "},
            {"SUBSTR(NAME,8,6)", C, 6, "d\xE9luxe"},
            {"SUBSTR(NAME,8)", C, 13, "d\xE9luxe       "},
            {"SUBS(NAME,1,3)", C, 3, "Wid"},
            {"SUBSTR('abc',0,2)", C, 2, "ab"},
            {"SUBSTR('abc',5)", C, 0, ""},
            {"TRIM(NAME)", C, 20, "Widget d\xE9luxe"},
            {"RTRIM(NAME)+'|'", C, 21, "Widget d\xE9luxe|"},
            {"LTRIM('  ab ')", C, 3, "ab "},
            {"ALLTRIM('  ab  ')", C, 2, "ab"},
            {"ALLT(NAME)", C, 20, "Widget d\xE9luxe"},
            {"PADL('ab',5)", C, 5, "   ab"},
            {"PADR('ab',5,'*')", C, 5, "ab***"},
            {"PADL('abcdef',3)", C, 3, "abc"},
            {"PADL(TRIM(CODE),8,'0')", C, 8, "0000AB12"},
            {"IIF(ACTIVE,'yes','no')", C, 3, "yes"},
            {"IIF(.NOT. ACTIVE,'yes','no')", C, 3, "no "},
            {"IIF(ACTIVE,1,2)", N, 8, "1"},
            {"IIF(QTY<0,SOLD,CTOD(''))", D, 8, "2024-03-05"},
            {"SPACE(3)", C, 3, "   "},
            {"REPLICATE('ab',3)", C, 6, "ababab"},
            {"REPLICATE(CODE,2)", C, 12, "AB12  AB12  "},
            {"CHR(65)+CHR(233)", C, 2, "A\xE9"},
            {"NOTES", C, 10, "memo text"},
            {"NOTES+'!'", C, 11, "memo text!"},
        },
        fixture_record());
}

TEST(ExpressionTest, NumberFunctions) {
    check_cases(
        {
            {"STR(PRICE)", C, 10, "        13"},
            {"STR(2.675,4,2)", C, 4, "2.68"},
            {"STR(-1.5)", C, 10, "        -2"},
            {"STR(123456,5)", C, 5, "*****"},
            {"STR(123.456,5,2)", C, 5, "123.5"},
            {"STR(0.05,5,1)", C, 5, "  0.1"},
            {"STR(-0.001,6,2)", C, 6, "  0.00"},
            {"STR(-12.345,8,2)", C, 8, "  -12.35"},
            {"STR(1/3,12,10)", C, 12, "0.3333333333"},
            {"STRZERO(QTY,5)", C, 5, "-0003"},
            {"STRZERO(42,5)", C, 5, "00042"},
            {"STRZ(3.14159,6,2)", C, 6, "003.14"},
            {"STRZERO(7)", C, 10, "0000000007"},
            {"VAL('  12.5abc')", N, 8, "12.5"},
            {"VAL('-3')", N, 8, "-3"},
            {"VAL('abc')", N, 8, "0"},
            {"VAL(STR(PRICE,10,2))", N, 8, "12.5"},
            {"LEN(NAME)", N, 8, "20"},
            {"LEN(TRIM(NAME))", N, 8, "13"},
            {"ASC('A')", N, 8, "65"},
            {"ASC('')", N, 8, "0"},
            {"ASC(NAME)", N, 8, "87"},
            {"AT('get',NAME)", N, 8, "4"},
            {"AT('x','abc')", N, 8, "0"},
            {"AT('a','banana',2)", N, 8, "4"},
            {"AT('','abc')", N, 8, "0"},
            {"INT(-2.7)", N, 8, "-2"},
            {"ABS(QTY)", N, 8, "3"},
            {"ROUND(2.675,2)", N, 8, "2.68"},
            {"ROUND(1234,-2)", N, 8, "1200"},
            {"ROUND(-2.5,0)", N, 8, "-3"},
        },
        fixture_record());
}

TEST(ExpressionTest, DateFunctions) {
    check_cases(
        {
            {"DTOC(SOLD)", C, 8, "03/05/24"},
            {"DTOC(CTOD(''))", C, 8, "  /  /  "},
            {"DTOS(CTOD('  /  /  '))", C, 8, "        "},
            {"CTOD('03/05/2024')", D, 8, "2024-03-05"},
            {"CTOD('3/5/24')", D, 8, "1924-03-05"},
            {"CTOD(' 12-31-1999 ')", D, 8, "1999-12-31"},
            {"CTOD('13/01/2024')", D, 8, "empty"},
            {"CTOD('02/30/2024')", D, 8, "empty"},
            {"CTOD('02/29/2024x')", D, 8, "empty"},
            {"STOD('20240229')", D, 8, "2024-02-29"},
            {"STOD('20230229')", D, 8, "empty"},
            {"STOD('2024')", D, 8, "empty"},
            {"STOD('        ')", D, 8, "empty"},
            {"YEAR(SOLD)", N, 8, "2024"},
            {"MONTH(SOLD)", N, 8, "3"},
            {"DAY(SOLD)", N, 8, "5"},
            {"YEAR(CTOD(''))", N, 8, "0"},
            {"EMPTY(SOLD)", L, 1, "F"},
            {"EMPTY(CTOD(''))", L, 1, "T"},
            {"EMPTY(NAME)", L, 1, "F"},
            {"EMPTY('   ')", L, 1, "T"},
            {"EMPTY(0)", L, 1, "T"},
            {"EMPTY(QTY)", L, 1, "F"},
            {"EMPTY(.F.)", L, 1, "T"},
        },
        fixture_record());
}

TEST(ExpressionTest, DateFromTheInjectedClock) {
    platform::FixedClock clock(platform::encode_date(2024, 7, 1) + 0.75);
    EvalContext context{&clock};
    check_cases(
        {{"DATE()", D, 8, "2024-07-01"}, {"DATE() - SOLD", N, 8, "118"}, {"DTOS(DATE())", C, 8, "20240701"}},
        fixture_record(), context);
    clock.set(platform::encode_date(2025, 1, 2));
    Expression e = Expression::compile("DTOS(DATE())", fixture_record());
    EXPECT_EQ(e.evaluate(fixture_record(), context).text, "20250102");
}

TEST(ExpressionTest, EmptyFieldsOfABlankRecord) {
    check_cases({{"EMPTY(NAME)", L, 1, "T"},
                 {"EMPTY(SOLD)", L, 1, "T"},
                 {"EMPTY(PRICE)", L, 1, "T"},
                 {"EMPTY(ACTIVE)", L, 1, "T"},
                 {"DTOC(SOLD)", C, 8, "  /  /  "},
                 {"YEAR(SOLD)", N, 8, "0"},
                 {"SOLD+1", D, 8, "empty"}},
                blank_record());
}

TEST(ExpressionTest, AliasesAndCase) {
    FakeRecord r = fixture_record();
    EXPECT_EQ(Expression::compile("items->Code", r).evaluate(r).text, "AB12  ");
    EXPECT_EQ(Expression::compile("ITEMS->CODE+Items->code", r, "items").evaluate(r).text, "AB12  AB12  ");
    EXPECT_EQ(Expression::compile("upper(trim(Name))", r).evaluate(r).text, "WIDGET D\xC9LUXE");
    try {
        Expression::compile("NAME + other->CODE", r, "ITEMS");
        FAIL() << "expected an ExpressionError";
    } catch (const ExpressionError& e) {
        EXPECT_EQ(e.position(), 7u);
        EXPECT_NE(std::string(e.what()).find("other"), std::string::npos);
    }
}

TEST(ExpressionTest, TextAndFieldsAreReported) {
    FakeRecord r = fixture_record();
    Expression e = Expression::compile("STR(QTY,4)+CODE+UPPER(CODE)", r);
    EXPECT_EQ(e.text(), "STR(QTY,4)+CODE+UPPER(CODE)");
    EXPECT_EQ(e.field_indexes(), (std::vector<int>{r.find_field("CODE"), r.find_field("QTY")}));
    EXPECT_TRUE(Expression::compile("'a'+'b'", r).field_indexes().empty());
}

TEST(ExpressionTest, EvaluateIntoReusesTheValue) {
    FakeRecord a = fixture_record();
    FakeRecord b = blank_record();
    Expression e = Expression::compile("UPPER(NAME)+DTOS(SOLD)", a);
    Value out;
    e.evaluate_into(a, out);
    EXPECT_EQ(out.text, "WIDGET D\xC9LUXE       20240305");
    e.evaluate_into(b, out);
    EXPECT_EQ(out.text, std::string(28, ' '));
    EXPECT_EQ(out.type, ValueType::Character);
}

TEST(ExpressionTest, ShortFieldTextIsPaddedToTheFieldWidth) {
    FakeRecord r = fixture_record();
    r.set("CODE", Value::of_text("AB"));
    r.set("NOTES", Value::of_text("x"));
    EXPECT_EQ(Expression::compile("CODE+'|'", r).evaluate(r).text, "AB    |");
    EXPECT_EQ(Expression::compile("NOTES+'|'", r).evaluate(r).text, "x|"); // memos keep their length
}

TEST(ExpressionTest, LogicalEvaluationForFilters) {
    FakeRecord r = fixture_record();
    EXPECT_TRUE(Expression::compile(".NOT. DELETED() .AND. QTY < 0", r).evaluate_logical(r));
    r.deleted = true;
    EXPECT_FALSE(Expression::compile(".NOT. DELETED() .AND. QTY < 0", r).evaluate_logical(r));
    EXPECT_THROW(Expression::compile("NAME", r).evaluate_logical(r), ExpressionError);
}

TEST(ExpressionTest, EmptyExpression) {
    Expression e;
    FakeRecord r = fixture_record();
    EXPECT_FALSE(e.valid());
    EXPECT_EQ(e.text(), "");
    EXPECT_EQ(e.key_length(), 0);
    EXPECT_THROW(e.evaluate(r), ExpressionError);
    EXPECT_TRUE(Expression::compile("NAME", r).valid());
}

struct BadCase {
    const char* text;
    std::size_t position;
    const char* message_part;
};

TEST(ExpressionTest, BadExpressionsNameTheTextAndPosition) {
    const BadCase cases[] = {
        {"", 0, "empty"},
        {"   ", 0, "empty"},
        {"UPPER(NAM)", 6, "unknown field \"NAM\""},
        {"FOO(NAME)", 0, "unknown function FOO()"},
        {"STRX(NAME)", 0, "unknown function"},
        {"UPPER(NAME", 10, "missing \")\""},
        {"((QTY)", 6, "missing \")\""},
        {"UPPER(NAME))", 11, "\")\" without"},
        {"NAME +", 6, "ends where a value is expected"},
        {"NAME + 1", 5, "cannot add a number to text"},
        {"SOLD + SOLD", 5, "cannot add a date to a date"},
        {"1 - NAME", 2, "cannot subtract text from a number"},
        {"NAME * 2", 0, "needs numbers"},
        {"UPPER(PRICE)", 6, "UPPER() argument 1 must be text, found a number"},
        {"STR(NAME)", 4, "STR() argument 1 must be a number"},
        {"STR(PRICE,'10')", 10, "argument 2"},
        {"STR(PRICE,1,2,3)", 14, "STR() takes 1 to 3 arguments, found 4"},
        {"LEFT(NAME)", 9, "LEFT() takes 2 arguments"},
        {"DELETED(1)", 8, "takes 0 arguments"},
        {"IIF(ACTIVE,'a',1)", 15, "same type"},
        {"IIF(NAME,'a','b')", 4, "must be a logical value"},
        {"'abc", 0, "not closed"},
        {"[abc", 0, "not closed"},
        {"NAME = 1", 5, "cannot compare text with a number"},
        {".NOT. NAME", 6, ".NOT. needs logical"},
        {"ACTIVE .AND. 1", 13, ".AND. needs logical"},
        {"QTY .OR. ACTIVE", 0, ".OR. needs logical"},
        {"QTY $ QTY", 4, "\"$\" needs text"},
        {"PRICE @ 2", 6, "unexpected character \"@\""},
        {"NAME\x01", 4, "unexpected byte 1"},
        {".X.", 0, "unknown word"},
        {"-NAME", 0, "unary \"-\" needs a number"},
        {"NAME NAME", 5, "after a complete expression"},
        {"1e5", 1, "after a complete expression"},
        {"NAME,CODE", 4, "after a complete expression"},
        {"PICTURE", 0, "type G"},
        {"x->", 3, "a field name must follow"},
        {"()", 1, "expected a value"},
    };
    FakeRecord r = fixture_record();
    for (const BadCase& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            Expression::compile(c.text, r);
            ADD_FAILURE() << "compiled without an error";
        } catch (const ExpressionError& e) {
            EXPECT_EQ(e.position(), c.position);
            std::string message = e.what();
            EXPECT_NE(message.find(c.message_part), std::string::npos) << message;
            EXPECT_NE(message.find(std::string("\"") + c.text + "\""), std::string::npos) << message;
            EXPECT_NE(message.find("position " + std::to_string(c.position)), std::string::npos) << message;
        }
    }
}

TEST(ExpressionTest, DeepNestingIsRefusedNotOverflowed) {
    FakeRecord r = fixture_record();
    std::string parens = std::string(5000, '(') + "1" + std::string(5000, ')');
    EXPECT_THROW(Expression::compile(parens, r), ExpressionError);
    std::string negations(100000, '-');
    EXPECT_THROW(Expression::compile(negations + "1", r), ExpressionError);
    std::string sum = "QTY";
    for (int i = 0; i < 5000; ++i)
        sum += "+QTY";
    EXPECT_THROW(Expression::compile(sum, r), ExpressionError);
    EXPECT_THROW(Expression::compile(std::string(400, '9'), r), ExpressionError);
    // Moderate nesting still works.
    std::string fifty = std::string(50, '(') + "QTY" + std::string(50, ')');
    EXPECT_EQ(Expression::compile(fifty, r).evaluate(r).number, -3);
}

TEST(ExpressionTest, HugeSizesAreClamped) {
    FakeRecord r = fixture_record();
    Expression e = Expression::compile("REPLICATE(REPLICATE('ab',100000),100000)+SPACE(1000000000000)", r);
    EXPECT_EQ(e.key_length(), 65535);
    EXPECT_EQ(e.evaluate(r).text.size(), 65535u);
    Expression s = Expression::compile("SPACE(QTY)+PADL('x',QTY*1000000)+STR(10,-5)", r);
    EXPECT_EQ(s.evaluate(r).text, "*");
}

// Whatever the text, compiling gives an expression or an ExpressionError, and evaluating a
// compiled expression gives a value.
TEST(ExpressionTest, ArbitraryInputNeverCrashes) {
    FakeRecord full = fixture_record();
    FakeRecord blank = blank_record();
    platform::FixedClock clock(platform::encode_date(2024, 1, 1));
    const std::vector<std::string> pieces = {"NAME",
                                             "CODE",
                                             "PRICE",
                                             "QTY",
                                             "SOLD",
                                             "ACTIVE",
                                             "NOTES",
                                             "x->",
                                             "(",
                                             ")",
                                             ",",
                                             "+",
                                             "-",
                                             "*",
                                             "/",
                                             "%",
                                             "^",
                                             "**",
                                             "=",
                                             "==",
                                             "<>",
                                             "#",
                                             "!=",
                                             "<",
                                             "<=",
                                             ">",
                                             ">=",
                                             "$",
                                             "!",
                                             ".AND.",
                                             ".OR.",
                                             ".NOT.",
                                             ".T.",
                                             ".F.",
                                             "'ab '",
                                             "\"x\"",
                                             "[q",
                                             "'",
                                             "1",
                                             "2.5",
                                             ".5",
                                             "0",
                                             "-1e9",
                                             "UPPER(",
                                             "STR(",
                                             "VAL(",
                                             "DTOS(",
                                             "DTOC(",
                                             "CTOD(",
                                             "STOD(",
                                             "DATE()",
                                             "YEAR(",
                                             "LEFT(",
                                             "RIGHT(",
                                             "SUBSTR(",
                                             "TRIM(",
                                             "ALLTRIM(",
                                             "PADL(",
                                             "PADR(",
                                             "IIF(",
                                             "DELETED()",
                                             "RECNO()",
                                             "LEN(",
                                             "SPACE(",
                                             "REPLICATE(",
                                             "CHR(",
                                             "ASC(",
                                             "AT(",
                                             "STRZERO(",
                                             "EMPTY(",
                                             "INT(",
                                             "ROUND(",
                                             " ",
                                             "\xE9",
                                             std::string(1, '\0'),
                                             "99999999999999999999",
                                             "1e400"};
    std::mt19937 rng(20240305);
    int compiled = 0;
    auto attempt = [&](const std::string& text) {
        try {
            Expression e = Expression::compile(text, full);
            ++compiled;
            EvalContext context{&clock};
            (void)e.evaluate(full, context);
            (void)e.evaluate(blank, context);
        } catch (const ExpressionError&) {
        }
    };
    for (int i = 0; i < 20000; ++i) {
        std::string text;
        int n = 1 + static_cast<int>(rng() % 8);
        for (int k = 0; k < n; ++k)
            text += pieces[rng() % pieces.size()];
        attempt(text);
    }
    // Every prefix of well-formed expressions, and random bytes.
    const char* valid[] = {"UPPER(NAME)+STR(PRICE,10,2)+DTOS(SOLD)+IIF(ACTIVE,\"1\",\"0\")",
                           ".NOT. DELETED() .AND. (QTY > 0 .OR. 'get' $ NAME)",
                           "PADL(TRIM(CODE),8,'0')-SUBSTR(NAME,2,3)", "CTOD('03/05/2024')+30-SOLD"};
    for (const char* v : valid) {
        std::string s(v);
        for (std::size_t k = 0; k <= s.size(); ++k)
            attempt(s.substr(0, k));
    }
    for (int i = 0; i < 5000; ++i) {
        std::string text(rng() % 12, '\0');
        for (char& c : text)
            c = static_cast<char>(rng() % 256);
        attempt(text);
    }
    EXPECT_GT(compiled, 100);
}

} // namespace
} // namespace platform::xbase
