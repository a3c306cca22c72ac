// Tests of the layout-file parser: sections, columns, the record image, table-field names,
// tag expressions, the line rules, and the errors that name the file, the line and the fault.
#include "shared/layouts/layout_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "temp_dir.h"

namespace {

using shared::Layout;
using shared::LayoutResult;

// Field columns start at these positions (name, text, type, count, record width, table width,
// decimals, sub-type, extra); tag columns at the positions of kTagCols.
const std::vector<int> kFieldCols = {0, 12, 30, 35, 40, 45, 50, 54, 58};
const std::vector<int> kTagCols = {0, 12, 26, 30};

std::string ruler(const std::vector<int>& cols) {
    std::string line;
    for (int c : cols) {
        line.resize(c, ' ');
        line += '!';
    }
    return line + "\r\n";
}

// One line with each cell starting at its column.
std::string row(const std::vector<std::string>& cells, const std::vector<int>& cols) {
    std::string line;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (line.size() < static_cast<std::size_t>(cols[i])) line.resize(cols[i], ' ');
        line += cells[i];
    }
    return line + "\r\n";
}

struct Layer {
    std::string text;
    Layer& header(const std::string& line) {
        text += line + "\r\n";
        return *this;
    }
    Layer& raw(const std::string& bytes) {
        text += bytes;
        return *this;
    }
    Layer& fields(int count) {
        text += "#" + std::to_string(count) + "\r\n" + ruler(kFieldCols);
        return *this;
    }
    Layer& field(const std::vector<std::string>& cells) {
        text += row(cells, kFieldCols);
        return *this;
    }
    Layer& tags(int count) {
        text += "#" + std::to_string(count) + "\r\n" + ruler(kTagCols);
        return *this;
    }
    Layer& tag(const std::vector<std::string>& cells) {
        text += row(cells, kTagCols);
        return *this;
    }
};

const Layout& parsed(const LayoutResult& result) {
    if (!result.ok()) ADD_FAILURE() << result.error().message();
    return result.layout();
}

// The store file of the register, in small: every column kind, a comment, an array and tags.
std::string stores_layout() {
    return Layer()
        .header("$Stores of the chain")
        .header("%NOCOMPRESS")
        .fields(5)
        .field({"STORE#", "store number", "21", "", "", "6"})
        .field({"'", "a comment line, not counted"})
        .field({"NAME", "store name", "12", "", "31", "30"})
        .field({"POLL?", "polled", "0", "", "", "", "", "1"})
        .field({"QTY", "quantities", "20", "120"})
        .field({"PRICE", "prices", "31", "3", "", "9", "3"})
        .tags(3)
        .tag({"STORE#", "STORE#", "", "0"})
        .tag({"NAMEPOLL", "NAME", "", "1"})
        .tag({"", "POLL?"})
        .tag({"QTYPRICE", "QTY[5]"})
        .tag({"", "PRICE[2]"})
        .text;
}

TEST(LayoutFile, ParsesFieldsRecordImageTableFieldsAndTags) {
    LayoutResult result = shared::parse_layout(stores_layout(), "STORES.def");
    const Layout& layout = parsed(result);

    EXPECT_EQ(layout.path, "STORES.def");
    EXPECT_EQ(layout.file_name, "Stores of the chain");
    EXPECT_TRUE(layout.no_compress());

    ASSERT_EQ(layout.fields.size(), 5u);
    struct Expect {
        const char* name;
        int type, count, offset, element_size, table_elements, first_table_field;
    };
    const Expect expected[] = {
        {"STORE#", 21, 1, 0, 4, 1, 0},   {"NAME", 12, 1, 4, 31, 1, 1},     {"POLL?", 0, 1, 35, 1, 1, 2},
        {"QTY", 20, 120, 36, 4, 120, 3}, {"PRICE", 31, 3, 516, 8, 3, 123},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const auto& f = layout.fields[i];
        SCOPED_TRACE(f.name);
        EXPECT_EQ(f.name, expected[i].name);
        EXPECT_EQ(f.type, expected[i].type);
        EXPECT_EQ(f.count, expected[i].count);
        EXPECT_EQ(f.offset, expected[i].offset);
        EXPECT_EQ(f.element_size, expected[i].element_size);
        EXPECT_EQ(f.table_elements, expected[i].table_elements);
        EXPECT_EQ(f.first_table_field, expected[i].first_table_field);
    }
    EXPECT_EQ(layout.fields[1].text, "store name");
    EXPECT_EQ(layout.fields[1].record_width, 31);
    EXPECT_EQ(layout.fields[1].table_width, 30);
    EXPECT_EQ(layout.fields[2].sub_type, 1);
    EXPECT_EQ(layout.fields[4].decimals, 3);
    EXPECT_EQ(layout.fields[0].decimals, -1);
    EXPECT_EQ(layout.record_size, 516 + 24);

    ASSERT_EQ(layout.table_fields.size(), 126u);
    auto table_field = [&](std::string_view name) {
        int i = layout.find_table_field(name);
        EXPECT_GE(i, 0) << name;
        return i >= 0 ? layout.table_fields[i] : shared::TableField{};
    };
    EXPECT_EQ(table_field("STORE_").type, 'N');
    EXPECT_EQ(table_field("STORE_").width, 6);
    EXPECT_EQ(table_field("NAME").width, 30);
    EXPECT_EQ(table_field("POLL_").type, 'L');
    EXPECT_EQ(table_field("QTY000").width, 4);
    EXPECT_EQ(table_field("QTY119").element, 119);
    EXPECT_EQ(table_field("PRICE02").width, 10);
    EXPECT_EQ(table_field("PRICE02").decimals, 3);

    ASSERT_EQ(layout.tags.size(), 3u);
    EXPECT_EQ(layout.tags[0].name, "STORE#");
    EXPECT_EQ(layout.tags[0].index_name, "STORE_");
    EXPECT_EQ(layout.tags[1].index_name, "NAMEPOLL");
    EXPECT_EQ(layout.tags[0].expression, "STR(STORE_,6,0)");
    EXPECT_TRUE(layout.tags[0].unique);
    EXPECT_EQ(layout.tags[1].expression, "UPPER(NAME)+IIF(POLL_,\"1\",\"0\")");
    EXPECT_FALSE(layout.tags[1].unique);
    EXPECT_EQ(layout.tags[2].expression, "STR(QTY005,4,0)+STR(PRICE02,10,3)");
    for (const auto& tag : layout.tags) {
        EXPECT_EQ(tag.filter, ".NOT. DELETED()");
        EXPECT_FALSE(tag.descending);
    }
    EXPECT_EQ(layout.find_field("POLL?"), 2);
    EXPECT_EQ(layout.find_field("poll?"), -1);
    EXPECT_EQ(layout.find_tag("QTYPRICE"), 2);
}

// Each type and sub-type: its bytes in the record, its table field and its key component.
TEST(LayoutFile, EachTypeGivesItsRecordFormTableFieldAndKey) {
    struct Case {
        const char* type;
        const char* count;
        const char* record_width;
        const char* table_width;
        const char* decimals;
        const char* sub_type;
        int size; // in the record, whole field
        char letter;
        int width;
        int dec;
        const char* key; // component of a tag on element 0
    };
    const Case cases[] = {
        {"0", "", "", "", "", "", 1, 'C', 1, 0, "F"},
        {"0", "", "", "", "", "1", 1, 'L', 1, 0, "IIF(F,\"1\",\"0\")"},
        {"0", "", "", "", "", "2", 1, 'N', 2, 0, "STR(F,2,0)"},
        {"0", "4", "", "", "", "3", 4, 'C', 6, 0, "F"},
        {"10", "", "11", "10", "", "", 11, 'C', 10, 0, "F"},
        {"12", "", "11", "10", "", "", 11, 'C', 10, 0, "UPPER(F)"},
        {"10", "", "16", "3", "", "9", 16, 'C', 16, 0, "F"},
        {"15", "", "8", "7", "", "", 8, 'N', 7, 0, "STR(F,7,0)"},
        {"20", "", "", "", "", "", 4, 'N', 4, 0, "STR(F,4,0)"},
        {"21", "", "", "", "", "", 4, 'N', 11, 0, "STR(F,11,0)"},
        {"21", "", "", "6", "", "", 4, 'N', 6, 0, "STR(F,6,0)"},
        {"30", "", "", "", "", "", 4, 'N', 12, 2, "STR(F,12,2)"},
        {"30", "", "", "7", "0", "", 4, 'N', 8, 0, "STR(F,8,0)"},
        {"31", "", "", "", "", "", 8, 'N', 16, 2, "STR(F,16,2)"},
        {"31", "", "", "9", "4", "", 8, 'N', 10, 4, "STR(F,10,4)"},
        {"120", "", "", "", "", "5", 4, 'D', 8, 0, "DTOS(F)"},
        {"120", "", "", "", "", "6", 4, 'D', 8, 0, "DTOS(F)"},
        {"120", "", "", "", "", "", 4, 'N', 4, 0, "STR(F,4,0)"},
        {"50", "", "", "", "", "", 0, 'M', 10, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("type ") + c.type + " sub-type " + c.sub_type);
        Layer layer;
        layer.fields(2)
            .field(
                {"F", "under test", c.type, c.count, c.record_width, c.table_width, c.decimals, c.sub_type})
            .field({"AFTER", "follows it", "20"});
        if (c.key) layer.tags(1).tag({"T", "F"});
        LayoutResult result = shared::parse_layout(layer.text, "T.def");
        const Layout& layout = parsed(result);
        if (!result.ok()) continue;
        EXPECT_EQ(layout.fields[0].size(), c.size);
        EXPECT_EQ(layout.fields[1].offset, c.size);
        EXPECT_EQ(layout.record_size, c.size + 4);
        const auto& t = layout.table_fields[0];
        EXPECT_EQ(t.name, "F");
        EXPECT_EQ(t.type, c.letter);
        EXPECT_EQ(t.width, c.width);
        EXPECT_EQ(t.decimals, c.dec);
        if (c.key) {
            ASSERT_EQ(layout.tags.size(), 1u);
            EXPECT_EQ(layout.tags[0].expression, c.key);
        }
    }
}

// A key component on a type-0 field with a sub-type above 3 adds nothing to the tag's
// expression: the other components make the key, and a tag of such components alone keeps
// its place with an empty expression.
TEST(LayoutFile, KeyOnACharacterFieldAboveSubType3AddsNothing) {
    std::string text = Layer()
                           .fields(3)
                           .field({"A", "", "20"})
                           .field({"MARK", "sub-type 4", "0", "", "", "", "", "4"})
                           .field({"CLASS", "sub-type 7", "0", "", "", "", "", "7"})
                           .tags(3)
                           .tag({"AM", "A"})
                           .tag({"", "MARK"})
                           .tag({"MA", "MARK"})
                           .tag({"", "A"})
                           .tag({"ONLY", "CLASS"})
                           .text;
    LayoutResult result = shared::parse_layout(text, "K.def");
    const Layout& layout = parsed(result);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(layout.table_fields[1].type, 'C');
    EXPECT_EQ(layout.table_fields[1].width, 1);
    ASSERT_EQ(layout.tags.size(), 3u);
    EXPECT_EQ(layout.tags[0].expression, "STR(A,4,0)");
    EXPECT_EQ(layout.tags[1].expression, "STR(A,4,0)");
    EXPECT_EQ(layout.tags[2].name, "ONLY");
    EXPECT_EQ(layout.tags[2].expression, "");
}

// Columns are cut at the ruler's marks; each column but the last loses its trailing blanks
// and nothing else, so leading blanks stay, and the last column runs to the end of the line
// with its blanks. Numbers read past the blanks around them.
TEST(LayoutFile, ColumnsLoseTrailingBlanksExceptTheLast) {
    // A field ruler without the extra column: the sub-type is the last column.
    const std::vector<int> cols = {0, 12, 30, 35, 40, 45, 50, 54};
    std::string text = "#2\r\n" + ruler(cols) + row({"A", " padded text  ", " 20"}, cols) +
                       row({"FLAG", "", "0", "", "", "", "", "1    "}, cols) + Layer().tags(1).text +
                       row({"T", "A"}, kTagCols);
    LayoutResult result = shared::parse_layout(text, "B.def");
    const Layout& layout = parsed(result);
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(layout.fields[0].text, " padded text");
    EXPECT_EQ(layout.fields[0].type, 20);
    EXPECT_EQ(layout.fields[1].sub_type, 1);
    EXPECT_EQ(layout.table_fields[1].type, 'L');

    // A tag ruler of two marks: the field named in the last column keeps its blanks.
    const std::string one_field = Layer().fields(1).field({"A", "", "20"}).text + "#1\r\n!     !\r\n";
    EXPECT_TRUE(shared::parse_layout(one_field + "T     A\r\n", "T.def").ok());
    LayoutResult blanks = shared::parse_layout(one_field + "T     A  \r\n", "T.def");
    ASSERT_FALSE(blanks.ok());
    EXPECT_NE(blanks.error().fault.find("unknown field 'A  '"), std::string::npos)
        << blanks.error().message();

    // A field name is taken as written: one that starts with a blank names no usable field.
    LayoutResult indented = shared::parse_layout(Layer().fields(1).field({" A", "", "20"}).text, "N.def");
    ASSERT_FALSE(indented.ok());
    EXPECT_NE(indented.error().fault.find("field ' A' must start with a letter"), std::string::npos)
        << indented.error().message();
}

TEST(LayoutFile, TableFieldNamesFollowTheNamingRule) {
    struct Case {
        const char* name;
        int element;
        int elements;
        const char* expected;
    };
    const Case cases[] = {
        {"POLL?", 0, 1, "POLL_"},
        {"STORE#", 0, 1, "STORE_"},
        {"PRICE", 0, 3, "PRICE00"},
        {"PRICE", 2, 3, "PRICE02"},
        {"QTY", 0, 120, "QTY000"},
        {"QTY", 119, 120, "QTY119"},
        {"DESCRIPTION", 0, 3, "DESCRIPT00"},
        {"DESCRIPTION", 2, 3, "DESCRIPT02"},
        {"LONGNAME12", 99, 100, "LONGNAM099"},
        {"DESCRIPTION", 0, 1, "DESCRIPTIO"},
        {"A-B C", 1, 99, "A_B_C01"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shared::table_field_name(c.name, c.element, c.elements), c.expected)
            << c.name << " element " << c.element << " of " << c.elements;
}

TEST(LayoutFile, ArraysAndDatesNameEveryElement) {
    std::string text = Layer()
                           .fields(4)
                           .field({"QTY", "", "20", "120"})
                           .field({"DESCRIPTION", "", "10", "3", "21", "20"})
                           .field({"SOLD", "one date", "0", "4", "", "", "", "3"})
                           .field({"DATES", "two dates", "0", "8", "", "", "", "3"})
                           .tags(1)
                           .tag({"BYDATE", "DATES[1]"})
                           .text;
    LayoutResult result = shared::parse_layout(text, "ARRAYS.def");
    const Layout& layout = parsed(result);
    ASSERT_TRUE(result.ok());
    std::vector<std::string> names;
    for (const auto& t : layout.table_fields)
        names.push_back(t.name);
    ASSERT_EQ(names.size(), 120u + 3 + 1 + 2);
    EXPECT_EQ(names[0], "QTY000");
    EXPECT_EQ(names[119], "QTY119");
    EXPECT_EQ(names[120], "DESCRIPT00");
    EXPECT_EQ(names[122], "DESCRIPT02");
    EXPECT_EQ(names[123], "SOLD");
    EXPECT_EQ(names[124], "DATES00");
    EXPECT_EQ(names[125], "DATES01");
    EXPECT_EQ(layout.fields[3].size(), 8);
    EXPECT_EQ(layout.record_size, 480 + 63 + 4 + 8);
    EXPECT_EQ(layout.tags[0].expression, "DATES01");
}

TEST(LayoutFile, CommentsShortLinesAndFreeHeaderTextAreNotCounted) {
    std::string text = "Header text the parser ignores\r\n"
                       "\r\n"
                       "%nocompress\r\n" +
                       Layer()
                           .fields(2)
                           .field({"'A", "comment before the first field"})
                           .field({"A", "", "20"})
                           .header("")
                           .raw("x\n")
                           .field({"'", "comment between fields"})
                           .field({"B", "", "20"})
                           .field({"'", "comment after the last field"})
                           .header("text between the sections")
                           .tags(1)
                           .tag({"AB", "A"})
                           .tag({"", "B"})
                           .text;
    LayoutResult result = shared::parse_layout(text, "C.def");
    const Layout& layout = parsed(result);
    ASSERT_TRUE(result.ok());
    ASSERT_EQ(layout.fields.size(), 2u);
    EXPECT_EQ(layout.fields[1].name, "B");
    EXPECT_TRUE(layout.no_compress());
    EXPECT_EQ(layout.tags[0].expression, "STR(A,4,0)+STR(B,4,0)");
}

TEST(LayoutFile, HeaderLinesSetNameAndFlag) {
    struct Case {
        std::string header;
        std::string file_name;
        bool no_compress;
    };
    const Case cases[] = {
        {"$Customer file", "Customer file", false},
        {"$A descriptive name longer than twenty-five", "A descriptive name longer", false},
        // The name is the line from its second character, only cut to 25 characters: blanks
        // stay, and a marker that is not the first character is part of the name.
        {"$Customer file   ", "Customer file   ", false},
        {"$  Stock items" + std::string(20, ' ') + "X", "  Stock items" + std::string(12, ' '), false},
        {"  $Indented", " $Indented", false},
        {"%NOCOMPRESS", "", true},
        {"%NoCompress and more", "", true},
        {"%COMPRESS", "", false},
        {"%NOCOMPRES", "", false},
        {" %NOCOMPRESS", "", false}, // characters 2 to 11 are "%NOCOMPRES"
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("[" + c.header + "]");
        LayoutResult result =
            shared::parse_layout(Layer().header(c.header).fields(1).field({"A", "", "20"}).text, "H.def");
        const Layout& layout = parsed(result);
        if (!result.ok()) continue;
        EXPECT_EQ(layout.file_name, c.file_name);
        EXPECT_EQ(layout.no_compress(), c.no_compress);
        EXPECT_TRUE(layout.tags.empty());
    }
}

TEST(LayoutFile, LineFeedOnlyFilesReadAsCrLfFiles) {
    std::string crlf = stores_layout();
    std::string lf;
    for (char c : crlf)
        if (c != '\r') lf += c;
    LayoutResult a = shared::parse_layout(crlf, "A.def");
    LayoutResult b = shared::parse_layout(lf, "B.def");
    ASSERT_TRUE(a.ok());
    ASSERT_TRUE(b.ok()) << b.error().message();
    EXPECT_EQ(a.layout().record_size, b.layout().record_size);
    EXPECT_EQ(a.layout().file_name, b.layout().file_name);
    ASSERT_EQ(a.layout().tags.size(), b.layout().tags.size());
    for (std::size_t i = 0; i < a.layout().tags.size(); ++i)
        EXPECT_EQ(a.layout().tags[i].expression, b.layout().tags[i].expression);
}

// A line of more than 199 characters is read as several lines: the part after the 199th
// character of an over-long comment is a line of its own, and here a field line too many.
TEST(LayoutFile, LinesLongerThan199CharactersAreReadAsSeveral) {
    auto spill = [](const std::vector<std::string>& cells) {
        std::string line = row(cells, kFieldCols);
        return "'" + std::string(198, '-') + line.substr(0, line.size() - 2);
    };
    // A field line past the 199th character of a comment is read as a field line.
    LayoutResult two = shared::parse_layout(
        Layer().fields(2).field({"A", "", "20"}).header(spill({"B", "spilled", "21"})).text, "TWO.def");
    ASSERT_TRUE(two.ok()) << two.error().message();
    ASSERT_EQ(two.layout().fields.size(), 2u);
    EXPECT_EQ(two.layout().fields[1].name, "B");
    EXPECT_EQ(two.layout().fields[1].line, 4);

    // Where that field line is one too many, the error names the line and its part.
    LayoutResult result = shared::parse_layout(
        Layer().fields(1).field({"A", "", "20"}).header(spill({"EXTRA", "spilled", "20"})).text, "LONG.def");
    ASSERT_FALSE(result.ok());
    EXPECT_EQ(result.error().line, 4);
    EXPECT_NE(result.error().fault.find("longer than 199 characters"), std::string::npos)
        << result.error().fault;
    EXPECT_NE(result.error().fault.find("more follow"), std::string::npos) << result.error().fault;

    // The same comment within 199 characters is one comment line.
    std::string comment = "'" + std::string(150, '-') + row({"EXTRA", "kept", "20"}, kFieldCols);
    EXPECT_TRUE(shared::parse_layout(Layer().fields(1).field({"A", "", "20"}).raw(comment).text, "OK.def"));
}

TEST(LayoutFile, FaultsNameTheFileTheLineAndTheFault) {
    struct Case {
        const char* what;
        std::string text;
        int line;
        const char* fault;
    };
    const Layer two_fields = Layer().fields(2).field({"A", "", "20"}).field({"B", "", "10", "", "11", "10"});
    const Case cases[] = {
        {"bad type", Layer().fields(2).field({"A", "", "20"}).field({"B", "", "7"}).text, 4, "bad type 7"},
        {"type not a number", Layer().fields(1).field({"A", "", "X"}).text, 3, "bad type 'X'"},
        {"type blank", Layer().fields(1).field({"A", "text"}).text, 3, "bad type ''"},
        {"type 110", Layer().fields(1).field({"A", "", "110", "", "4", "3"}).text, 3, "bad type 110"},
        {"unknown field in a tag", Layer(two_fields).tags(1).tag({"T", "A"}).tag({"", "C"}).text, 8,
         "unknown field 'C' in tag 'T'"},
        {"count above the field lines",
         Layer().fields(3).field({"A", "", "20"}).field({"B", "", "20"}).tags(0).text, 5,
         "announces 3 field lines but only 2"},
        {"count above the lines, end of file", Layer().fields(3).field({"A", "", "20"}).text, 1,
         "announces 3 field lines but the file has 1"},
        {"count below the field lines",
         Layer().fields(1).field({"A", "", "20"}).field({"B", "", "20"}).tags(1).tag({"T", "A"}).text, 4,
         "announces 1 field lines but more follow"},
        {"tag count above the tags", Layer(two_fields).tags(2).tag({"T", "A"}).text, 5,
         "announces 2 tags but the file has 1"},
        {"tag count below the tags", Layer(two_fields).tags(1).tag({"T", "A"}).tag({"U", "B"}).text, 8,
         "announces 1 tags but more follow"},
        {"element out of range",
         Layer().fields(1).field({"Q", "", "20", "3"}).tags(1).tag({"T", "Q[3]"}).text, 6,
         "element 3 of field 'Q'"},
        {"bad element selector", Layer(two_fields).tags(1).tag({"T", "A[x]"}).text, 7,
         "bad element selector"},
        {"key on a memo", Layer().fields(1).field({"NOTES", "", "50"}).tags(1).tag({"T", "NOTES"}).text, 6,
         "cannot be part of a key"},
        {"duplicate field", Layer().fields(2).field({"A", "", "20"}).field({"A", "", "21"}).text, 4,
         "'A' is listed twice"},
        {"duplicate tag", Layer(two_fields).tags(2).tag({"T", "A"}).tag({"T", "B"}).text, 8,
         "'T' is listed twice"},
        {"same table field name",
         Layer().fields(2).field({"LONGFIELD1X", "", "20"}).field({"LONGFIELD1Y", "", "20"}).text, 4,
         "LONGFIELD1"},
        {"no ruler", "#1\r\nA          20\r\n", 0, "no column ruler"},
        {"ruler before the count", ruler(kFieldCols) + row({"A", "", "20"}, kFieldCols), 1,
         "before a '#' line"},
        {"count not a number", "#two\r\n" + ruler(kFieldCols), 1, "'two'"},
        {"count in the tag section without ruler", Layer(two_fields).header("#1").text, 5, "no column ruler"},
        {"array count 0", Layer().fields(1).field({"A", "", "20", "0"}).text, 3, "outside 1 to 255"},
        {"array count 256", Layer().fields(1).field({"A", "", "20", "256"}).text, 3, "outside 1 to 255"},
        {"date count not a multiple of 4", Layer().fields(1).field({"D", "", "0", "6", "", "", "", "3"}).text,
         3, "multiple of 4"},
        {"text without record width", Layer().fields(1).field({"T", "", "10", "", "", "10"}).text, 3,
         "record width"},
        {"text without table width", Layer().fields(1).field({"T", "", "10", "", "11"}).text, 3,
         "table width"},
        {"decimals too many", Layer().fields(1).field({"P", "", "31", "", "", "5", "5"}).text, 3,
         "5 decimals do not fit a width of 6"},
        {"expression too long",
         Layer()
             .fields(1)
             .field({"P", "", "31", "9"})
             .tags(1)
             .tag({"T", "P[0]"})
             .tag({"", "P[1]"})
             .tag({"", "P[2]"})
             .tag({"", "P[3]"})
             .tag({"", "P[4]"})
             .tag({"", "P[5]"})
             .text,
         11, "longer than 80 characters"},
        {"tag name too long", Layer(two_fields).tags(1).tag({"TAGNAME1234", "A"}).text, 7, "longer than 10"},
        {"field name starting with a digit", Layer().fields(1).field({"1ST", "", "20"}).text, 3,
         "must start with a letter"},
        {"tag name starting with a digit", Layer(two_fields).tags(1).tag({"1ST", "A"}).text, 7,
         "must start with a letter"},
        {"tag names the same in the index", Layer(two_fields).tags(2).tag({"T#", "A"}).tag({"T?", "B"}).text,
         8, "same name in the index file, T_"},
        {"apostrophe tag", Layer(two_fields).tags(1).tag({"'T", "A"}).text, 7, "apostrophe"},
        {"component before a tag", Layer(two_fields).tags(1).tag({"", "A"}).text, 7, "before any tag name"},
        {"duplicates flag not a number", Layer(two_fields).tags(1).tag({"T", "A", "", "yes"}).text, 7,
         "must be a number, not 'yes'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LayoutResult result = shared::parse_layout(c.text, "BAD.def");
        ASSERT_FALSE(result.ok());
        const auto& e = result.error();
        EXPECT_EQ(e.file, "BAD.def");
        EXPECT_EQ(e.line, c.line) << e.message();
        EXPECT_NE(e.fault.find(c.fault), std::string::npos) << e.message();
        const std::string prefix =
            c.line > 0 ? "BAD.def, line " + std::to_string(c.line) + ": " : "BAD.def: ";
        EXPECT_EQ(e.message(), prefix + e.fault);
    }
}

TEST(LayoutFile, ReadsFilesByPathWithoutRegardToCase) {
    testsupport::TempDir dir;
    testsupport::write_text_file(dir.file("stores.def"), stores_layout());
    LayoutResult found = shared::read_layout(dir.file("STORES.DEF"));
    ASSERT_TRUE(found.ok()) << found.error().message();
    EXPECT_EQ(found.layout().fields.size(), 5u);

    LayoutResult missing = shared::read_layout(dir.file("NOTHERE.def"));
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(missing.error().file, dir.file("NOTHERE.def"));
    EXPECT_EQ(missing.error().line, 0);
    EXPECT_NE(missing.error().fault.find("cannot be read"), std::string::npos);
}

} // namespace
