// Tests of the definition-report core's parsing and checks: table, font, filter and output
// entries, and the checks of the pieces that go into SQL text.
#include "orderdesk/helpers/reorder/definition_report.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace orderdesk {
namespace {

// One table entry and the three parts expected from it. The name becomes part of the generated
// test name, so it must be unique and hold only letters, digits and underscores; the same goes for
// the other case tables below.
struct TableCase {
    const char* name;
    const char* value;
    const char* tag;
    const char* file;
    const char* join;
};
// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the struct's
// namespace. A failing case then prints its entry text instead of the struct's raw bytes.
void PrintTo(const TableCase& c, std::ostream* os) {
    *os << c.value;
}

class TableEntryTest : public ::testing::TestWithParam<TableCase> {};

TEST_P(TableEntryTest, GivesTagFileAndJoin) {
    const TableEntry entry = ParseTableEntry(GetParam().value);
    EXPECT_EQ(entry.tag, GetParam().tag);
    EXPECT_EQ(entry.file_name, GetParam().file);
    EXPECT_EQ(entry.join, GetParam().join);
}

// A digit tag moves up 31 character codes, so "1" (49) becomes "P" (80) and "2" becomes "Q", and
// in the join the colon after a tag turns into a dot. Without a colon the tag is the file name's
// first letter. ".DBF" is added only to a name without an extension. The character U+00BA
// separates file and join just as a comma does, and a later comma stays in the join.
INSTANTIATE_TEST_SUITE_P(
    Entries, TableEntryTest,
    ::testing::Values(
        TableCase{"DigitTagAndJoin", "1:PLU,ON P.CODE = Q.CODE", "P", "PLU.DBF", "ON P.CODE = Q.CODE"},
        TableCase{"NoColonTakesFirstLetter", "PLUSTORE", "P", "PLUSTORE.DBF", ""},
        TableCase{"DigitTagsInTheJoin", "2:PLUSTORE,ON 1:CODE = 2:CODE", "Q", "PLUSTORE.DBF",
                  "ON P.CODE = Q.CODE"},
        TableCase{"ExtensionKept", "S:Sales.dbf,ON P:CODE = S:CODE", "S", "Sales.dbf", "ON P.CODE = S.CODE"},
        TableCase{"ListSeparator", "1:PLU\u00BAON P:A = Q:B, x", "P", "PLU.DBF", "ON P.A = Q.B, x"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(RaiseTableTagTest, RaisesOnlyLowCharactersBeforeAColon) {
    // The same step of 31 takes "9" (57) to "X" (88). A digit with no colon after it, or a colon
    // with nothing before it, leaves the text alone.
    EXPECT_EQ(RaiseTableTag("1:A 2:B 9:C"), "P:A Q:B X:C");
    EXPECT_EQ(RaiseTableTag("P:A z:B"), "P:A z:B"); // letters are above 64
    EXPECT_EQ(RaiseTableTag("12"), "12");
    EXPECT_EQ(RaiseTableTag(":"), ":");
}

TEST(FontValueTest, NameSizeAndStyleWords) {
    DefinitionFont font;
    // Set beforehand so that the later check can tell a replaced style from one that was merely
    // added to.
    font.underline = true;
    ApplyFontValue("Arial,10,BOLD,ITALIC", font);
    EXPECT_EQ(font.name, "Arial");
    EXPECT_EQ(font.size, 10);
    EXPECT_TRUE(font.bold);
    EXPECT_TRUE(font.italic);
    EXPECT_FALSE(font.underline); // listed words are the whole style

    // The same font object runs through the whole test, so size 10 and bold here are left over
    // from the first call.
    ApplyFontValue("Arial,x", font); // a size that is no number, no style words
    EXPECT_EQ(font.name, "Arial");
    EXPECT_EQ(font.size, 10);
    EXPECT_TRUE(font.bold);

    // Bold stands after the empty word and is not read; since "underline" was read, the earlier
    // bold is cleared as well.
    ApplyFontValue("Times,12,underline,,bold", font); // words end at the first empty one
    EXPECT_EQ(font.size, 12);
    EXPECT_TRUE(font.underline);
    EXPECT_FALSE(font.bold);

    ApplyFontValue("", font);
    EXPECT_EQ(font.name, "Times");
}

// The width keeps its sign: a negative one stands for a left-aligned column. Kind and display type
// are checked apart because columns of one kind can differ in display type.
struct OutputCase {
    const char* name;
    const char* value;
    const char* title;
    const char* tag;
    const char* field;
    int width;
    int kind;
    int display_type;
};
void PrintTo(const OutputCase& c, std::ostream* os) {
    *os << c.value;
}

class OutputEntryTest : public ::testing::TestWithParam<OutputCase> {};

TEST_P(OutputEntryTest, GivesTheColumn) {
    const OutputCase& c = GetParam();
    const auto column = ParseOutputEntry(c.value);
    EXPECT_EQ(column->Title, c.title);
    EXPECT_EQ(column->Tag, c.tag);
    EXPECT_EQ(column->FieldName, c.field);
    EXPECT_EQ(column->Width, c.width);
    EXPECT_EQ(column->Kind, c.kind);
    EXPECT_EQ(OutputDisplayType(column->Definition), c.display_type);
}

// TOTAL and NUMERIC share kind 6 but give display types 9 and 2. An empty width, or one that is no
// number, becomes 10. A field without a tag takes its first letter, so JDATE gives "J", while a
// bracketed expression gives "G" and keeps its brackets. "1:COST" gets tag "P" by the same raise
// as a table entry.
INSTANTIATE_TEST_SUITE_P(
    Entries, OutputEntryTest,
    ::testing::Values(
        OutputCase{"ComputedTotalLeftAligned", "Qty,(QTY),-8,TOTAL", "Qty", "G", "(QTY)", -8, 6, 9},
        OutputCase{"TaggedTextDefaultKind", "Code,P:CODE,12", "Code", "P", "CODE", 12, 1, 0},
        OutputCase{"DateWithoutTag", "Date,JDATE,10,DATE", "Date", "J", "JDATE", 10, 9, 1},
        OutputCase{"DigitTagNumber", "Cost,1:COST,,NUMERIC", "Cost", "P", "COST", 10, 6, 2},
        OutputCase{"DisplayIsText", "Vendor,Q:VENDOR,x,DISPLAY", "Vendor", "Q", "VENDOR", 10, 1, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FilterEntryTest, KindsLengthsAndMasks) {
    const FilterEntry number = ParseFilterEntry("Department,DEPT,4,NUMBER");
    EXPECT_EQ(number.caption, "Department");
    EXPECT_EQ(number.field_name, "DEPT");
    EXPECT_EQ(number.max_length, 4);
    EXPECT_EQ(number.field_type, 3);
    EXPECT_TRUE(number.digits_only);
    EXPECT_EQ(number.tag, "P");

    // Kind words and the period field's name are recognised in lower case too. With the length
    // left empty, a date gets 10, the length of a full 99/99/9999 text.
    const FilterEntry date = ParseFilterEntry("Period,jdate,,dates");
    EXPECT_EQ(date.field_type, 9);
    EXPECT_EQ(date.edit_mask, "!99/99/0099;1;_");
    EXPECT_EQ(date.max_length, 10);
    EXPECT_TRUE(IsSalesPeriodField(date.field_name));

    const FilterEntry text = ParseFilterEntry("Vendor,VENDOR");
    EXPECT_EQ(text.field_type, 1);
    EXPECT_TRUE(text.edit_mask.empty());
    EXPECT_FALSE(text.digits_only);
}

struct JoinCase {
    const char* name;
    const char* join;
    bool accepted;
};
void PrintTo(const JoinCase& c, std::ostream* os) {
    *os << c.join;
}

class JoinCheckTest : public ::testing::TestWithParam<JoinCase> {};

TEST_P(JoinCheckTest, AcceptsOnlyConditionsOnKnownFields) {
    // The tables P (CODE, STORE_) and Q (CODE, QTY).
    const auto known = [](std::string_view tag, std::string_view field) {
        if (tag == "P") return field == "CODE" || field == "STORE_";
        if (tag == "Q") return field == "CODE" || field == "QTY";
        return false;
    };
    // CheckJoinText returns an empty text for an accepted join and a non-empty one otherwise,
    // hence the comparison of empty() with the flag.
    EXPECT_EQ(CheckJoinText(GetParam().join, known).empty(), GetParam().accepted);
}

// Fields are checked per table: STORE_ belongs to P, so Q.STORE_ is refused. Lower-case words,
// brackets and decimal numbers pass; a quoted text, a semicolon, a field without its tag or a word
// such as UNION does not.
INSTANTIATE_TEST_SUITE_P(
    Joins, JoinCheckTest,
    ::testing::Values(JoinCase{"Empty", "", true}, JoinCase{"Equal", "ON P.CODE = Q.CODE", true},
                      JoinCase{"Brackets", "on (P.CODE=Q.CODE) and (Q.QTY >= 1.5 OR P.STORE_ <> 3)", true},
                      JoinCase{"Statement", "ON P.CODE = Q.CODE; DROP TABLE PLU", false},
                      JoinCase{"Comment", "ON P.CODE = Q.CODE --", false},
                      JoinCase{"Quote", "ON P.CODE = 'A'", false},
                      JoinCase{"UnknownField", "ON P.CODE = Q.STORE_", false},
                      JoinCase{"UnknownTag", "ON P.CODE = R.CODE", false},
                      JoinCase{"OtherWord", "ON P.CODE = Q.CODE UNION SELECT", false},
                      JoinCase{"BareField", "ON CODE = 1", false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NameCheckTest, FileNamesTagsAndFields) {
    for (const char* good : {"PLU.DBF", "TMP_PLU-2.dbf", "PLUSTORE"})
        EXPECT_TRUE(IsPlainTableFileName(good)) << good;
    // Each name breaks one rule or more: no path separator or drive colon, no blank or quote, at
    // most one dot, and something before that dot.
    for (const char* bad : {"..\\X.DBF", "../X.DBF", "A.B.DBF", ".DBF", "C:X.DBF", "X Y.DBF", "X\".DBF", ""})
        EXPECT_FALSE(IsPlainTableFileName(bad)) << bad;
    EXPECT_TRUE(IsTableTag("P"));
    EXPECT_TRUE(IsTableTag("1"));
    EXPECT_FALSE(IsTableTag(""));
    EXPECT_FALSE(IsTableTag("PQ"));
    EXPECT_FALSE(IsTableTag("."));
    EXPECT_TRUE(IsPlainFieldName("SUB_DEPT"));
    EXPECT_FALSE(IsPlainFieldName("CODE\"--"));
    EXPECT_FALSE(IsPlainFieldName(""));
}

// A text that is no number, a negative number and an empty text all give 0, so a caller cannot
// tell them from a real zero.
TEST(CountValueTest, NumbersOnly) {
    EXPECT_EQ(CountValue("3"), 3);
    EXPECT_EQ(CountValue(" 2 "), 2);
    EXPECT_EQ(CountValue("x"), 0);
    EXPECT_EQ(CountValue("-1"), 0);
    EXPECT_EQ(CountValue(""), 0);
}

TEST(BlankDateTest, BlanksAndSeparatorsOnly) {
    EXPECT_TRUE(IsBlankDateText("  /  /    "));
    // Two blanks, a slash, two blanks, a slash and one blank make up the seven characters, so the
    // year is never looked at.
    EXPECT_TRUE(IsBlankDateText("  /  / 2026")); // the first seven characters decide
    EXPECT_TRUE(IsBlankDateText("  /  /"));
    EXPECT_TRUE(IsBlankDateText(""));
    // Only blankness is judged, not validity: an impossible date still counts as filled in.
    EXPECT_FALSE(IsBlankDateText("13/45/2026"));
    EXPECT_FALSE(IsBlankDateText(" 1/  /    "));
}

} // namespace
} // namespace orderdesk
