// Tests of the text data set: the line field and its 240-character limit, delimited lines
// with their quoting, the file written only after a change, lines given before opening,
// record ids as bookmarks, record numbers, deletes and Clear.
#include "shared/tables/text_dataset.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/data/data_errors.h"
#include "temp_dir.h"

namespace bo {
namespace {

using platform::data::FieldDef;
using platform::data::FieldType;
using Lines = std::vector<std::string>;

std::vector<FieldDef> two_fields() {
    return {{"CODE", FieldType::String, 10}, {"DESC", FieldType::String, 20}, {"QTY", FieldType::Integer, 0}};
}

Lines values(TTextDataSet& t) {
    Lines out;
    for (t.First(); !t.Eof(); t.Next())
        out.push_back(t.Fields(0).AsString());
    return out;
}

class TextDataSetTest : public testsupport::DataDirTest {};

TEST_F(TextDataSetTest, OpeningWithNoItemsAndNoFileGivesOneEmptyRecordAndAChangeWritesOneLine) {
    TTextDataSet t;
    t.SetFileName(dir.file("list.txt"));
    t.Open();
    EXPECT_EQ(t.RecordCount(), 1);
    EXPECT_EQ(t.FieldCount(), 1);
    EXPECT_EQ(t.Fields(0).FieldName(), "Line");
    EXPECT_TRUE(t.Fields(0).IsNull());
    t.Close();
    EXPECT_FALSE(std::ifstream(dir.file("list.txt")).good()); // unchanged: no file written

    t.Open();
    t.Edit();
    t.Fields(0).SetAsString("first");
    t.Post();
    t.Close();
    EXPECT_EQ(testsupport::read_whole_file(dir.file("list.txt")), "first\r\n");
}

TEST_F(TextDataSetTest, LinesAreReadFromTheFileAndCutTo240Characters) {
    std::string long_line(300, 'x');
    testsupport::write_text_file(dir.file("list.txt"), "one\r\ntwo\n\xE9t\xE9\r\n" + long_line + "\r\n");
    TTextDataSet t;
    t.SetFileName(dir.file("list.txt"));
    t.Open();
    EXPECT_EQ(values(t), (Lines{"one", "two", "\u00e9t\u00e9", std::string(240, 'x')}));
    EXPECT_EQ(t.Items(), (Lines{"", "", "", ""})); // the records hold the data while open
    t.Close();
    EXPECT_EQ(t.Items(), (Lines{"one", "two", "\u00e9t\u00e9", std::string(240, 'x')}));
    EXPECT_FALSE(t.ListModified());
}

TEST_F(TextDataSetTest, ItemsGivenBeforeOpeningTakePrecedenceOverTheFile) {
    testsupport::write_text_file(dir.file("list.txt"), "from file\r\n");
    TTextDataSet t;
    t.SetFileName(dir.file("list.txt"));
    t.SetItems({"given"});
    t.Open();
    EXPECT_EQ(values(t), (Lines{"given"}));
    EXPECT_THROW(t.SetItems({"x"}), platform::data::DataError);
}

TEST_F(TextDataSetTest, ACommaInsideAValueSurvivesAndADoubleQuoteDoesNot) {
    TTextDataSet t;
    t.SetFileName(dir.file("items.txt"));
    t.SetFieldDefs(two_fields());
    t.Open();
    t.Edit();
    t.FieldByName("CODE").SetAsString("A1");
    t.FieldByName("DESC").SetAsString("nuts, salted");
    t.FieldByName("QTY").SetAsInteger(12);
    t.Post();
    t.Append();
    t.FieldByName("CODE").SetAsString("B2");
    t.FieldByName("DESC").SetAsString("5\" pipe");
    t.Post();
    t.Close();
    EXPECT_EQ(testsupport::read_whole_file(dir.file("items.txt")),
              "\"A1\",\"nuts, salted\",\"12\"\r\n\"B2\",\"5\" pipe\",\"\"\r\n");

    TTextDataSet again;
    again.SetFileName(dir.file("items.txt"));
    again.SetFieldDefs(two_fields());
    again.Open();
    EXPECT_EQ(again.FieldByName("DESC").AsString(), "nuts, salted");
    EXPECT_EQ(again.FieldByName("QTY").AsInteger(), 12);
    again.Next();
    EXPECT_EQ(again.FieldByName("CODE").AsString(), "B2");
    EXPECT_NE(again.FieldByName("DESC").AsString(), "5\" pipe");
}

TEST_F(TextDataSetTest, ABackquoteIsReadAsADoubleQuoteAndBadValuesStayEmpty) {
    testsupport::write_text_file(dir.file("items.txt"), "\"C3\",\"12` ruler\",\"many\"\r\n\"D4\"\r\n");
    TTextDataSet t;
    t.SetFileName(dir.file("items.txt"));
    t.SetFieldDefs(two_fields());
    t.Open();
    EXPECT_EQ(t.FieldByName("DESC").AsString(), "12\" ruler");
    EXPECT_TRUE(t.FieldByName("QTY").IsNull()); // not a number: no value, the rest still read
    EXPECT_EQ(t.FieldByName("CODE").AsString(), "C3");
    t.Next();
    EXPECT_EQ(t.FieldByName("CODE").AsString(), "D4");
    EXPECT_TRUE(t.FieldByName("DESC").IsNull()); // fewer values than fields
}

TEST(TextLineTest, DelimitedValues) {
    struct Case {
        const char* line;
        int position;
        const char* value;
    };
    const Case cases[] = {
        {"\"a\",\"b,c\",\"d\"", 2, "b,c"},
        {"\"a\",\"b,c\",\"d\"", 3, "d"},
        {"a,b", 2, "b"},
        {"\"a\"", 2, ""},
        {"x`y", 1, "x\"y"},
        {"", 1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(text_line_value(c.line, c.position), c.value) << c.line << " @" << c.position;
    EXPECT_EQ(text_line_of({"a", "", "b,c"}), "\"a\",\"\",\"b,c\"");
}

TEST_F(TextDataSetTest, DeletingTheLastLineMovesToTheNewLastLine) {
    TTextDataSet t;
    t.SetItems({"a", "b", "c"});
    t.Open();
    t.Last();
    t.Delete();
    EXPECT_EQ(t.Fields(0).AsString(), "b");
    EXPECT_EQ(t.RecNo(), 2);
    EXPECT_EQ(t.RecordCount(), 2);
    EXPECT_TRUE(t.ListModified());
}

TEST_F(TextDataSetTest, RecordNumbersAndBookmarks) {
    TTextDataSet t;
    t.SetItems({"a", "b", "c"});
    t.Open();
    t.SetRecNo(t.RecordCount()); // the record count: the last line
    EXPECT_EQ(t.Fields(0).AsString(), "c");
    EXPECT_EQ(t.RecNo(), 3);
    t.SetRecNo(7); // out of range: ignored
    EXPECT_EQ(t.RecNo(), 3);
    t.First();
    auto mark = t.GetBookmark();
    ASSERT_TRUE(mark);
    EXPECT_EQ(*mark, 1u); // the line number at open
    // A record inserted before "a" gets the next id; the bookmark still finds "a".
    t.Insert();
    t.Fields(0).SetAsString("new");
    t.Post();
    EXPECT_EQ(*t.GetBookmark(), 4u);
    EXPECT_EQ(t.RecNo(), 1);
    t.GotoBookmark(mark);
    EXPECT_EQ(t.Fields(0).AsString(), "a");
    EXPECT_EQ(t.RecNo(), 2);
    t.Close();
    EXPECT_EQ(t.Items(), (Lines{"new", "a", "b", "c"}));
}

TEST_F(TextDataSetTest, WritingOutsideEditIsRefused) {
    TTextDataSet t;
    t.Open();
    EXPECT_THROW(t.Fields(0).SetAsString("x"), platform::data::DataError);
}

TEST_F(TextDataSetTest, ClearDeletesEveryLineAndTheNextCloseWritesAnEmptyFile) {
    testsupport::write_text_file(dir.file("items.txt"), "\"A\",\"x\",\"1\"\r\n\"B\",\"y\",\"2\"\r\n");
    TTextDataSet t;
    t.SetFileName(dir.file("items.txt"));
    t.SetFieldDefs(two_fields());
    t.Open();
    t.Clear();
    EXPECT_EQ(t.RecordCount(), 0);
    EXPECT_TRUE(t.IsEmpty());
    t.Close();
    EXPECT_EQ(testsupport::read_whole_file(dir.file("items.txt")), "");
    t.Open(); // an existing empty file: no records
    EXPECT_EQ(t.RecordCount(), 0);
}

TEST_F(TextDataSetTest, TheFieldLimit) {
    TTextDataSet t;
    std::vector<FieldDef> many(TTextDataSet::kMaxFields + 1, FieldDef{"F", FieldType::String, 1});
    EXPECT_THROW(t.SetFieldDefs(many), platform::data::DataError);
}

} // namespace
} // namespace bo
