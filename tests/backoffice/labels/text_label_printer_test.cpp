// Tests of the text label printer's format language, printed to a raw file: token fields
// (width, alignment, pad, decimals, prefix and suffix, hexadecimal), numeric fields, the
// commands and character maps, output forms, the section reader's bytes, comments and
// directives, the long-line rule, PLUSTAX and callbacks that fail.
#include "backoffice/labels/text_label_printer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>
#include <vector>

#include "label_test_support.h"

namespace bo {
namespace {

using label_test::LabelFormatTest;

// One label section and the line it prints, with the description the text callback gives.
struct LabelFieldCase {
    const char* name;
    // A std::string rather than a pointer, because one case builds its section from a run of
    // repeated characters.
    std::string section;
    const char* description;
    std::string expected;
};

void PrintTo(const LabelFieldCase& c, std::ostream* out) {
    *out << c.name << " " << c.section;
}

class LabelFieldTest : public LabelFormatTest, public ::testing::WithParamInterface<LabelFieldCase> {};

TEST_P(LabelFieldTest, PrintsTheField) {
    const LabelFieldCase& c = GetParam();
    // Set before printing, because the text callback reads values.text each time it is asked.
    values.text = c.description;
    EXPECT_EQ(print_line(c.section), c.expected);
}

// The parts after the name are width, alignment with pad character, decimals, prefix, suffix and X
// for hexadecimal. A width of 0 neither pads nor cuts. The prefix counts towards the width:
// "$5.00" in 8 columns gets 3 spaces. Centring AB in 5 columns leaves 3 pads, 1 on the left and 2
// on the right. A numeric field keeps its low eight bits, so 321 gives 321 - 256 = 65, the letter
// A. In a[[DESC]b the name read is "[DESC", which is unknown and prints nothing. The last case has
// 8 + 247 = 255 bytes between its brackets.
const LabelFieldCase kLabelFieldCases[] = {
    {"RightWithAsterisks", "[DESC,10,R*]", "ABC", "*******ABC"},
    {"LongerTextIsCut", "[DESC,5]", "ABCDEFG", "ABCDE"},
    {"CutWhateverTheAlignment", "[DESC,3,R]", "ABCDEFG", "ABC"},
    {"CentredOddPadGoesRight", "[DESC,5,C]", "AB", " AB  "},
    {"CentredEvenPad", "[DESC,6,C]", "AB", "  AB  "},
    {"EmptyPartEndsTheList", "[DESC,10,,2]", "ABC", "ABC       "},
    {"LeftWithDots", "[DESC,6,L.]", "ABC", "ABC..."},
    {"NameInAnyCase", "[desc]", "ABC", "ABC"},
    {"PrefixAndSuffix", "[DESC,0,L,0,<,>]", "ABC", "<ABC>"},
    {"EmptyTextHasNoPrefix", "[DESC,0,L,0,<,>]", "", ""},
    {"EmptyTextIsStillPadded", "[DESC,4,R]", "", "    "},
    {"TextConvertedToCp1252", "[DESC]", "Caf\xC3\xA9", "Caf\xE9"},
    {"StoreInHexadecimal", "[STORE,0,L,0,<,>,X]", "", "<1A>"},
    {"StoreInDecimal", "[STORE]", "", "26"},
    {"PriceRightWithDollar", "[PRICE,8,R,2,$]", "", "   $5.00"},
    {"PriceWithoutDecimals", "[PRICE,8,R,0,$]", "", "      $5"},
    {"PriceDefaultsToTwoDecimals", "[PRICE]", "", "5.00"},
    {"NumberCut", "[COST,3]", "", "5.0"},
    {"LinesAndColumnsOfTheRawTarget", "[LPP]/[TLPP]/[CPL]", "", "66/66/256"},
    {"NumericFieldIsOneByte", "[27]", "", "\x1B"},
    {"NumericFieldLowEightBits", "[321]", "", "A"},
    {"NumericFieldIgnoresFurtherParts", "[2,9]x", "", "\x02x"},
    {"UnknownTokenPrintsNothing", "a[NOSUCH,5]b", "", "ab"},
    {"EmptyFieldIsIgnored", "a[]b[,5]c", "", "abc"},
    {"BracketInsideAFieldIsText", "a[[DESC]b", "ABC", "ab"},
    {"FieldTextOf255BytesEndingAtTheLastColumn", "[DESC,3,L" + std::string(247, 'x') + "]", "ABC", "ABC"},
};

// GoogleTest builds the test names from these, so each name must be unique in the table and hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, LabelFieldTest, ::testing::ValuesIn(kLabelFieldCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Synonyms reach the callback with the name as written and the shared identifier.
TEST_F(LabelFormatTest, CallbacksReceiveTheTokenNameAndIdentifier) {
    // Both callbacks append to this one list, so the order of the requests is checked across text
    // and number fields.
    std::vector<std::pair<std::string, int>> asked;
    // QTY and LPP are absent from the expected list because the printer answers them itself. The
    // name arrives in capitals, [colour] as COLOUR, but is not replaced by its synonym COLOR; only
    // the identifier 48 is shared.
    write_format("", "[COLOR][colour][PRICE_DESC][STORE][PRICE][PLUSTAX,T][QTY][LPP]");
    {
        TTextBarcodePrn printer(
            setup, nullptr, raw_path(), "SHELF",
            [&](const std::string& name, int id) {
                asked.emplace_back(name, id);
                return 1.0;
            },
            [&](const std::string& name, int id) {
                asked.emplace_back(name, id);
                return std::string();
            });
        printer.PrintLabels(1);
    }
    const std::vector<std::pair<std::string, int>> expected = {
        {"COLOR", 48}, {"COLOUR", 48}, {"PRICE_DESC", 67}, {"STORE", 11}, {"PRICE", 12}, {"PLUSTAX", 87}};
    EXPECT_EQ(asked, expected);
}

// A section and what one label of it prints, for commands, maps and output forms.
struct LabelCommandCase {
    const char* name;
    // A map set here still applies to the label, while a divisor does not: with [$TAGSPERQTY,4] in
    // the set-up, a quantity of 10 prints as 10.
    const char* setup_section;
    const char* label_section;
    // [QTY] prints this number divided by the divisor, with halves going to the even neighbour: 10
    // / 4 = 2.5 prints 2, and 14 / 4 = 3.5 prints 4.
    int quantity;
    std::string expected;
};

void PrintTo(const LabelCommandCase& c, std::ostream* out) {
    *out << c.name << " " << c.label_section;
}

class LabelCommandTest : public LabelFormatTest, public ::testing::WithParamInterface<LabelCommandCase> {};

TEST_P(LabelCommandTest, PrintsAsTheCommandsSay) {
    const LabelCommandCase& c = GetParam();
    write_format(c.setup_section, c.label_section);
    std::string out = print_raw({c.quantity});
    // Stops the test when the ending is missing, since taking 5 from the size of a shorter string
    // would wrap around to a huge length.
    ASSERT_THAT(out, ::testing::EndsWith("\r\n \r\n"));
    out.resize(out.size() - 5);
    EXPECT_EQ(out, c.expected);
}

// $MAPC changes literal text and token values but not CALC results, so '1 to 'X turns 1[CALC,12]
// into X12; $MAPV does the reverse and gives 1X2. Codes may be a quoted character, decimal or
// hexadecimal; a wrong number of parts or a code above 255 leaves the text unmapped. Output form 1
// writes the tilde and bytes such as 0 and 200 as a tilde and three decimal digits. Form 2 codes
// ASCII such as A, as ~065, and passes 0xC8 and 0x7F through. The hexadecimal quantity 255 is FF,
// and #FFh already fills its 4 columns, so no zero is added.
const LabelCommandCase kLabelCommandCases[] = {
    {"TagsPerQuantityRoundsDown", "", "[$TAGSPERQTY,4][QTY]", 10, "2"},
    {"TagsPerQuantityRoundsUp", "", "[$TAGSPERQTY,4][QTY]", 14, "4"},
    {"TagsPerQuantityExpression", "", "[$TAGSPERQTY,2 * 2][QTY]", 10, "2"},
    {"QuantityWithoutDivisor", "", "[QTY]", 10, "10"},
    {"DivisorIsResetForEveryLabel", "[$TAGSPERQTY,4]", "[QTY]", 10, "10"},
    {"QuantityInHexadecimal", "", "[QTY,4,R0,0,#,h,x]", 255, "#FFh"},
    {"MapBoth", "", "[$MAP,'a,'A]abc", 1, "Abc"},
    {"MapsLastFromTheSetUp", "[$MAP,'a,'A]", "abc", 1, "Abc"},
    {"MapHexadecimalCodes", "", "[$MAP,0x62,0X42]abc", 1, "aBc"},
    {"MapDecimalCodes", "", "[$MAPC,99,67]abc", 1, "abC"},
    {"MapMapsTokenValues", "", "[$MAPC,'B,'b][DESC]", 1, "AbC"},
    {"MapNeedsExactlyThreeParts", "", "[$MAP,'a,'A,'b]abc", 1, "abc"},
    {"MapOutsideTheByteRange", "", "[$MAP,256,65]abc", 1, "abc"},
    {"BufferMapLeavesLiteralText", "", "[$MAPV,'1,'X]1[CALC,12]", 1, "1X2"},
    {"TextMapLeavesCalc", "", "[$MAPC,'1,'X]1[CALC,12]", 1, "X12"},
    {"CalcRoundsHalfToEven", "", "[CALC,5 / 2] [CALC,7 / 2] [CALC,-(3)]", 1, "2 4 -3"},
    {"CalcWithoutExpression", "", "[CALC]", 1, "0"},
    {"BuffersStayEmpty", "", "[MAKE][DESC][BUFF][BUFFNB][CALC,BUFFLEN + BUFFNBLEN + 1]", 1, "ABC1"},
    {"OutputFormOneCodesTheTilde", "", "[$OUTFORM,1]a~}\xC8[0]", 1, "a~126}~200~000"},
    {"OutputFormTwoCodesAscii", "", "[$OUTFORM,2]A\xC8\x7F", 1, "~065\xC8\x7F"},
    {"OutputFormTwoCodesTheLineFeed", "", "[$OUTFORM,2]A\\nB", 1, "~065~010~066"},
    {"OutputFormAppliesToValues", "", "[$OUTFORM,1 + 1][PRICE,0,L,0]", 1, "~053"},
};

INSTANTIATE_TEST_SUITE_P(Cases, LabelCommandTest, ::testing::ValuesIn(kLabelCommandCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Section bytes and the raw output of one label (every line with its CR LF, the closing
// blank left out).
struct LabelSectionCase {
    const char* name;
    // Kept as bytes: \n in a literal is a real line feed in the file, while \\n is the
    // two-character escape of the format language.
    std::string section;
    std::string expected;
};

void PrintTo(const LabelSectionCase& c, std::ostream* out) {
    *out << c.name;
}

class LabelSectionTest : public LabelFormatTest, public ::testing::WithParamInterface<LabelSectionCase> {};

TEST_P(LabelSectionTest, ReadsTheSection) {
    const LabelSectionCase& c = GetParam();
    write_format("", c.section);
    std::string out = print_raw();
    ASSERT_THAT(out, ::testing::EndsWith(" \r\n"));
    // Removes only the closing blank line, so the CR LF of the last label line stays in the
    // comparison.
    out.resize(out.size() - 3);
    EXPECT_EQ(out, c.expected);
}

// A field still open at a line feed is dropped, and the rest of it on the next line is plain text.
// A semicolon starts a comment at the beginning of a line or right after an escaped line end, not
// in mid-line. Of 300 letters, 256 fill the first line, one more goes to a second, and the rest
// and the B are lost. With 255 letters the B still fits as column 256; with 256 it does not print.
// Carriage returns are not printed but use up columns: 250 + 10 passes 256, so xyz is dropped.
const LabelSectionCase kLabelSectionCases[] = {
    {"FieldSplitOverTwoLinesIsDropped", "AB[DESC\nCD]EF", "ABCD]EF\r\n"},
    {"EscapedBracketPrints", "\\[DESC\\]", "[DESC]\r\n"},
    {"EscapeRPrintsNothing", "a\\rb", "ab\r\n"},
    {"EscapedBackslashAndSemicolon", "a\\\\b\\;c", "a\\b;c\r\n"},
    {"EscapeTIsATab", "a\\tb", "a\tb\r\n"},
    {"EscapeNEndsTheLine", "a\\nb\\n\\nc", "a\r\nb\r\n\r\nc\r\n"},
    {"SemicolonInMidLinePrints", "a;b", "a;b\r\n"},
    {"CommentLine", ";a comment [DESC]\nX", "X\r\n"},
    {"CommentAfterEscapeN", "A\\n;comment\nB", "A\r\nB\r\n"},
    {"LineFeedsAreNotOutput", "A\r\nB\r\n", "AB\r\n"},
    {"LineFeedCancelsTheEscape", "x\\\ny", "xy\r\n"},
    {"CarriageReturnInsideAFieldIsKept", "[DESC\r]|[DESC]", "|ABC\r\n"},
    {"LongLineIsCutAtTheColumns", std::string(300, 'a') + "\nB", std::string(256, 'a') + "\r\n" + "a\r\n"},
    {"LineOf255BytesIsReadWhole", std::string(255, 'a') + "\nB", std::string(255, 'a') + "B\r\n"},
    {"LineOf256BytesEndsTheSection", std::string(256, 'b') + "\nB", std::string(256, 'b') + "\r\n"},
    {"CarriageReturnsCountAsColumns", std::string(250, 'c') + std::string(10, '\r') + "xyz",
     std::string(250, 'c') + "\r\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, LabelSectionTest, ::testing::ValuesIn(kLabelSectionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Records the directives of comment lines.
class DirectiveRecorder : public TTextBarcodePrn {
public:
    using TTextBarcodePrn::TTextBarcodePrn;
    // Output is finished here while the overrides and the vector below still exist. Once the base
    // destructor runs, virtual calls no longer reach this class.
    ~DirectiveRecorder() override { finish_output(); }
    void Directive(const std::string& text) override { directives.push_back(text); }
    void BeginRun() override { ++runs; }
    std::vector<std::string> directives;
    int runs = 0;
};

TEST_F(LabelFormatTest, CommentLinesPassTheirDirectives) {
    // A directive is the text after the second semicolon of a comment line, without the line end.
    // Later semicolons belong to it, so ;x;BAR 1;2 gives "BAR 1;2". A comment with one semicolon
    // gives none, and the last line needs no line feed.
    write_format(";;GRID 3,4\r\n", "; plain comment\n;x;BAR 1;2\r\nA\n;;LAST");
    DirectiveRecorder printer(setup, nullptr, raw_path(), "SHELF", values.number_callback(),
                              values.text_callback());
    printer.PrintLabels(1);
    EXPECT_EQ(printer.directives, (std::vector<std::string>{"GRID 3,4", "BAR 1;2", "LAST"}));
    // The single PrintLabels call also runs the set-up section first, which is why its GRID
    // directive leads the list.
    EXPECT_EQ(printer.runs, 2) << "the set-up run and one label run";
}

TEST_F(LabelFormatTest, MissingAndEmptyFilesPrintNothing) {
    // The set-up file exists but is empty, and the label file is not written at all.
    write_format("", std::nullopt);
    {
        TTextBarcodePrn printer(setup, nullptr, raw_path(), "SHELF", values.number_callback(),
                                values.text_callback());
        EXPECT_NO_THROW(printer.PrintLabels(3));
        EXPECT_NO_THROW(printer.PrintLabels(1));
        EXPECT_EQ(printer.line_buffer(), "");
        EXPECT_EQ(printer.raw_target_error(), "");
    }
    // Not even the closing blank line is written when no label produced output.
    EXPECT_EQ(testsupport::read_whole_file(raw_path()), "");

    // A format that does not exist at all.
    {
        TTextBarcodePrn printer(setup, nullptr, raw_path(), "NOSUCH", values.number_callback(),
                                values.text_callback());
        EXPECT_NO_THROW(printer.PrintLabels(1));
    }
    EXPECT_EQ(testsupport::read_whole_file(raw_path()), "");
}

TEST_F(LabelFormatTest, QuantityAndDivisorFollowTheRuns) {
    write_format("[$TAGSPERQTY,3]", "[QTY]");
    TTextBarcodePrn printer(setup, nullptr, raw_path(), "SHELF", values.number_callback(),
                            values.text_callback());
    // Before any run the quantity is 0 and the divisor 1, so the values checked after LoadFormat
    // come from the set-up run.
    EXPECT_EQ(printer.quantity(), 0);
    EXPECT_EQ(printer.divisor(), 1);
    printer.LoadFormat();
    EXPECT_EQ(printer.divisor(), 3) << "set by the set-up section";
    EXPECT_EQ(printer.quantity(), 1) << "a quantity of 0 becomes 1 after a run";
    // A label run starts again from divisor 1, which discards the 3 from the set-up, and a
    // quantity of 0 ends up as 1 here too.
    printer.PrintLabels(0);
    EXPECT_EQ(printer.divisor(), 1);
    EXPECT_EQ(printer.quantity(), 1);
    printer.PrintLabels(8);
    EXPECT_EQ(printer.quantity(), 8);
}

// PLUSTAX and callbacks that throw: each field on its own, the label goes on.
struct LabelCallbackCase {
    const char* name;
    const char* section;
    // Answered for identifier 87 only; every other number is 5.
    double plus_tax;
    bool text_throws;
    bool number_throws;
    std::string expected;
};

void PrintTo(const LabelCallbackCase& c, std::ostream* out) {
    *out << c.name << " " << c.section;
}

class LabelCallbackTest : public LabelFormatTest, public ::testing::WithParamInterface<LabelCallbackCase> {};

TEST_P(LabelCallbackTest, PrintsWhatTheCallbacksAllow) {
    const LabelCallbackCase& c = GetParam();
    write_format("", c.section);
    {
        TTextBarcodePrn printer(
            setup, nullptr, raw_path(), "SHELF",
            [&](const std::string&, int id) -> double {
                if (c.number_throws) throw std::runtime_error("no price");
                return id == 87 ? c.plus_tax : 5;
            },
            [&](const std::string&, int) -> std::string {
                if (c.text_throws) throw std::runtime_error("no item");
                return "ABC";
            });
        printer.PrintLabels(1);
    }
    // The line end and the closing blank line are expected in every case, so a throwing callback
    // costs its own field and not the label.
    EXPECT_EQ(testsupport::read_whole_file(raw_path()), c.expected + "\r\n \r\n");
}

// PLUSTAX prints its first part when the number is above 0 and nothing otherwise. That part is
// read as the width as well, so [PLUSTAX,6] prints "6" and 5 spaces. A text callback that throws
// counts as empty text: no prefix or suffix, but still padded to its width. A number callback that
// throws counts as 0, giving 0.00 for the price, 0 for the store and no PLUSTAX text.
const LabelCallbackCase kLabelCallbackCases[] = {
    {"PlusTaxAboveZero", "[PLUSTAX,+TAX]|[PLUSTAX,PLUS,<]", 0.01, false, false, "+TAX|PLUS"},
    {"PlusTaxZero", "a[PLUSTAX,+TAX]b", 0, false, false, "ab"},
    {"PlusTaxNegative", "a[PLUSTAX,+TAX]b", -2, false, false, "ab"},
    {"PlusTaxTextIsItsWidth", "[PLUSTAX,6]|", 1, false, false, "6     |"},
    {"TextCallbackThrows", "[DESC,0,L,0,<,>]|[PRICE]|[DESC,3,R]", 1, true, false, "|5.00|   "},
    {"NumberCallbackThrows", "[DESC]|[PRICE,6,R]|[STORE]|[PLUSTAX,T]", 1, false, true, "ABC|  0.00|0|"},
};

INSTANTIATE_TEST_SUITE_P(Cases, LabelCallbackTest, ::testing::ValuesIn(kLabelCallbackCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LabelFormatTest, AlignmentOfTheLastTokenFieldIsKept) {
    write_format("", "[DESC,5,R]");
    TTextBarcodePrn printer(setup, nullptr, raw_path(), "SHELF", values.number_callback(),
                            values.text_callback());
    // Left is the value before any field is read. The R of the last token field outlasts the run
    // and is not put back to L.
    EXPECT_EQ(printer.Alignment(), 'L');
    printer.PrintLabels(1);
    EXPECT_EQ(printer.Alignment(), 'R');
}

} // namespace
} // namespace bo
