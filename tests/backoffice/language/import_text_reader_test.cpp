// The import file reader: a table of files read to their end (layouts, line ends, the
// end-of-file mark, skipped lines, quotes, the 0xBA quantity split, zero and drop rules),
// the bounds that end an import with an error, positions, the header fields and a missing
// file.
#include "backoffice/language/import_text_reader.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/error.h"
#include "temp_dir.h"

namespace {

using bo::ImportTextReader;

using Records = std::vector<std::pair<std::string, std::string>>; // code, quantity

// One row of the table below. The name also becomes the gtest case name, so it must be a valid
// identifier part and unique. The bytes go to disk as they stand, and layout sets up the reader
// before it opens the file.
struct ImportCase {
    const char* name;
    std::string bytes;
    std::function<void(ImportTextReader&)> layout;
    Records want;
};

// Found by gtest through argument-dependent lookup. Without it a failing row would be reported as
// a raw byte dump of the struct.
void PrintTo(const ImportCase& c, std::ostream* os) {
    *os << c.name;
}

// The field numbers count from 1, unlike GetField, where "A1" of "A1,5" is field 0.
void comma(ImportTextReader& r) {
    r.LayoutKind = bo::ImportCommaDelimited;
    r.CodeField = 1;
    r.QtyField = 2;
}

// Positions count from 1: the code takes bytes 1 to 13 and the quantity bytes 14 to 20, which
// fills the 20-byte record with no room for a line end.
void fixed20(ImportTextReader& r) {
    r.LayoutKind = bo::ImportFixedLength;
    r.RecordLength = 20;
    r.CodePos = 1;
    r.CodeLen = 13;
    r.QtyPos = 14;
    r.QtyLen = 7;
}

// Reads the whole file as the callers' loop does.
Records read_all(ImportTextReader& reader) {
    Records got;
    // Opening already loads the first record, so the loop takes the fields before it asks for the
    // next one. Calling ReadNextRecord first would lose a record.
    reader.OpenImportFile();
    // The cap of 100 lies far above the longest expected list. It turns a reader that never
    // reports its end into a failed comparison instead of a hang.
    while (!reader.AtImportEnd() && got.size() < 100) {
        got.emplace_back(reader.GetItemCode(), reader.GetQuantity());
        reader.ReadNextRecord();
    }
    return got;
}

// DataDirTest already brings the gtest Test base, so the parameter comes in through
// WithParamInterface. TestWithParam would add a second Test base.
class ImportFileTest : public testsupport::DataDirTest, public ::testing::WithParamInterface<ImportCase> {};

TEST_P(ImportFileTest, YieldsItsRecordsThenTheEnd) {
    const ImportCase& c = GetParam();
    const std::string path = dir.file("import.txt");
    testsupport::write_text_file(path, c.bytes);
    ImportTextReader reader;
    reader.FileName = path;
    c.layout(reader);
    EXPECT_EQ(read_all(reader), c.want);
    EXPECT_TRUE(reader.AtImportEnd());
}

// Literals such as "\x1A" "C9" are split because a hex escape takes every hex digit that follows
// it. The two end-of-file mark rows differ: a mark at the start of a line ends the import, while
// one after "B2,3" drops the rest of that line and D4 is still read. Comma fields lose the spaces
// on both sides, but a fixed quantity keeps its leading ones, as in " 10".
INSTANTIATE_TEST_SUITE_P(
    Files, ImportFileTest,
    ::testing::Values(ImportCase{"CommaCrLf", "A1,5\r\nB2,3\r\n", comma, {{"A1", "5"}, {"B2", "3"}}},
                      ImportCase{"CommaLoneCr", "A1,5\rB2,3\r", comma, {{"A1", "5"}, {"B2", "3"}}},
                      ImportCase{"CommaLoneLf", "A1,5\nB2,3\n", comma, {{"A1", "5"}, {"B2", "3"}}},
                      ImportCase{"CommaNoFinalLineEnd", "A1,5\r\nB2,3", comma, {{"A1", "5"}, {"B2", "3"}}},
                      ImportCase{"EmptyLineEndsTheImport", "A1,5\r\n\r\nB2,3\r\n", comma, {{"A1", "5"}}},
                      ImportCase{
                          "EndOfFileMarkLineEndsTheImport", "A1,5\r\n\x1A\r\nB2,3\r\n", comma, {{"A1", "5"}}},
                      ImportCase{"EndOfFileMarkCutsTheLine",
                                 "A1,5\r\nB2,3\x1A"
                                 "C9\r\nD4,1\r\n",
                                 comma,
                                 {{"A1", "5"}, {"B2", "3"}, {"D4", "1"}}},
                      ImportCase{"SkipLinesSkipsTheHeading",
                                 "CODE,QTY\r\nA1,5\r\n",
                                 [](ImportTextReader& r) {
                                     // The base layout goes first, so that the line after it
                                     // changes just the one setting under test. The other lambdas
                                     // in this table follow the same order.
                                     comma(r);
                                     r.SkipLines = 1;
                                 },
                                 {{"A1", "5"}}},
                      ImportCase{"SpacesAroundFieldsAreRemoved", "  A1 , 5 \r\n", comma, {{"A1", "5"}}},
                      ImportCase{"TwoLines",
                                 "123\r\n4\r\n",
                                 [](ImportTextReader& r) {
                                     comma(r);
                                     // The code comes from one line and the quantity from the
                                     // next, so two lines make a single record.
                                     r.LayoutKind = bo::ImportTwoLines;
                                 },
                                 {{"123", "4"}}},
                      ImportCase{"FixedDropsLeadingZeros",
                                 "0000000012345      70000000000042 10   ",
                                 fixed20,
                                 {{"12345", "      7"}, {"42", " 10"}}},
                      ImportCase{"FixedKeepsLeadingZeros",
                                 "0000000012345      8",
                                 [](ImportTextReader& r) {
                                     fixed20(r);
                                     r.KeepLeadingZeros = true;
                                 },
                                 {{"0000000012345", "      8"}}},
                      ImportCase{"DropFirstTwo",
                                 "99123,1\r\n12,2\r\n77,3\r\n",
                                 [](ImportTextReader& r) {
                                     comma(r);
                                     // Dropping two characters turns "99123" into "123". The
                                     // two-character codes "12" and "77" become empty, yet their
                                     // records still count and do not end the import.
                                     r.CodeDropFirst = 2;
                                 },
                                 {{"123", "1"}, {"", "2"}, {"", "3"}}},
                      ImportCase{"DropLastTwo",
                                 "99123,1\r\n",
                                 [](ImportTextReader& r) {
                                     comma(r);
                                     // "99123" loses its last two characters and leaves "991".
                                     r.CodeDropLast = 2;
                                 },
                                 {{"991", "1"}}},
                      ImportCase{"QuotedFieldKeepsItsSeparator", "\"A,1\",2\r\n", comma, {{"A,1", "2"}}},
                      ImportCase{"FieldMarkSplitsTheQuantityButNotTheCode",
                                 "A,B\xBA"
                                 "7\r\n",
                                 comma,
                                 {{"A", "7"}}},
                      ImportCase{"CodesAreReadAsUtf8", "Caf\xE9,1\r\n", comma, {{"Caf\xC3\xA9", "1"}}}),
    [](const auto& info) { return std::string(info.param.name); });

class ImportReaderTest : public testsupport::DataDirTest {
protected:
    // Points the reader at the new file but does not open it, because the test still has to choose
    // a layout. The path is returned for tests that look for it in an error text.
    std::string write(const std::string& bytes) {
        const std::string path = dir.file("import.txt");
        testsupport::write_text_file(path, bytes);
        reader.FileName = path;
        return path;
    }
    ImportTextReader reader;
};

TEST_F(ImportReaderTest, AMissingFileLeavesTheReaderClosed) {
    reader.FileName = dir.file("none.txt");
    comma(reader);
    // A missing file does not throw here. Callers learn of it from IsOpen or from AtImportEnd,
    // which is true at once.
    reader.OpenImportFile();
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_TRUE(reader.AtImportEnd());
    EXPECT_EQ(reader.GetPosition(), 0);
    // On a closed reader, reading and moving do nothing: the position asked for, 5, is not kept.
    reader.ReadNextRecord();
    reader.SetPosition(5);
    EXPECT_EQ(reader.GetPosition(), 0);
}

// Lines are checked as they are read, so the file opens and yields A1. The error comes when the
// 70000-byte line is reached.
TEST_F(ImportReaderTest, ALineAboveTheBoundEndsTheImportWithAnErrorNamingTheFile) {
    const std::string path = write("A1,5\r\n" + std::string(70000, 'x') + "\r\n");
    comma(reader);
    reader.OpenImportFile();
    EXPECT_EQ(reader.GetItemCode(), "A1");
    try {
        reader.ReadNextRecord();
        FAIL() << "no error";
    } catch (const platform::FormatError& e) {
        EXPECT_NE(std::string(e.what()).find(path), std::string::npos) << e.what();
        // "A1,5\r\n" takes bytes 0 to 5, so the offset reported is the start of the long line,
        // counted from 0.
        EXPECT_NE(std::string(e.what()).find("at byte 6"), std::string::npos) << e.what();
    }
    // The error also closes the reader, so a caller that catches it and goes on with its loop
    // stops.
    EXPECT_FALSE(reader.IsOpen());
    EXPECT_TRUE(reader.AtImportEnd());
}

TEST_F(ImportReaderTest, ARecordLengthAboveTheBoundIsRefused) {
    const std::string path = write(std::string(100, '1'));
    reader.LayoutKind = bo::ImportFixedLength;
    // The configured length is what gets refused, at opening. The file itself holds just 100
    // bytes.
    reader.RecordLength = 70000;
    EXPECT_THROW(reader.OpenImportFile(), platform::FormatError);
    EXPECT_FALSE(reader.IsOpen());
}

TEST_F(ImportReaderTest, AFixedHeaderIsReadAndSplitIntoFields) {
    // The explicit length 12 keeps the zero byte and "pad" in the string. The header text stops at
    // that zero, while the first record starts after all 12 bytes.
    write(std::string("H1;H2;H3\0pad", 12) + "0000000012345     7");
    fixed20(reader);
    reader.HeaderLength = 12;
    reader.Separator = ';';
    reader.OpenImportFile();
    EXPECT_EQ(reader.HeaderLine, "H1;H2;H3");
    EXPECT_EQ(reader.GetField2(1), "H2");
    // Header fields count from 0, so three fields end at index 2 and index 3 gives an empty text.
    EXPECT_EQ(reader.GetField2(3), "");
    EXPECT_EQ(reader.GetItemCode(), "12345");
    // The record holds no ';', so field 0 is the whole record. Its zeros stay, because it is
    // GetItemCode that removes them.
    EXPECT_EQ(reader.GetField(0), "0000000012345     7");
}

// HeaderLine stays empty for a 300-byte header, but those bytes are still passed over: the code
// found is that of the record behind them.
TEST_F(ImportReaderTest, AHeaderOfMoreThan255BytesIsSkipped) {
    write(std::string(300, 'h') + "0000000012345     7");
    fixed20(reader);
    reader.HeaderLength = 300;
    reader.OpenImportFile();
    EXPECT_EQ(reader.HeaderLine, "");
    EXPECT_EQ(reader.GetItemCode(), "12345");
}

TEST_F(ImportReaderTest, PositionsMoveWithinTheFileAndClampToItsEnds) {
    write("A1,5\r\nB2,3\r\n");
    comma(reader);
    reader.OpenImportFile();
    // Opening has consumed the first six bytes, so the position is that of the next unread record,
    // not of the current one.
    EXPECT_EQ(reader.GetPosition(), 6);
    reader.SetPosition(-5);
    EXPECT_EQ(reader.GetPosition(), 0);
    // Moving does not load anything. The record at the new position becomes current with the next
    // read.
    reader.ReadNextRecord();
    EXPECT_EQ(reader.GetItemCode(), "A1");
    reader.SetPosition(1000);
    // The file has two lines of six bytes, so 1000 is cut to 12, and the read from there finds the
    // end.
    EXPECT_EQ(reader.GetPosition(), 12);
    reader.ReadNextRecord();
    EXPECT_TRUE(reader.AtImportEnd());
    reader.CloseImportFile();
    EXPECT_EQ(reader.GetPosition(), 0);
}

TEST_F(ImportReaderTest, FieldsOfTheRecordSplitAtTheSeparator) {
    write("A1;5;note\r\n");
    comma(reader);
    reader.Separator = ';';
    reader.OpenImportFile();
    EXPECT_EQ(reader.GetField(0), "A1");
    EXPECT_EQ(reader.GetField(2), "note");
    EXPECT_EQ(reader.GetField(3), "");
    EXPECT_EQ(reader.GetItemCode(), "A1");
    // The quantity ignores Separator: no 0xBA, so it splits at commas.
    EXPECT_EQ(reader.GetQuantity(), "");
}

TEST(GetDelimitedField, QuotesToggleAndTheSeparatorChoosesItself) {
    EXPECT_EQ(bo::GetDelimitedField(0, "\"A,1\",2", ','), "A,1");
    EXPECT_EQ(bo::GetDelimitedField(1, "\"A,1\",2", ','), "2");
    EXPECT_EQ(bo::GetDelimitedField(2, "\"A,1\",2", ','), "");
    // With no separator given, a 0xBA in the text is chosen over the comma. Field 0 is then "a,b"
    // and field 1 is "c".
    EXPECT_EQ(bo::GetDelimitedField(1, "a,b\xBA"
                                       "c"),
              "c");
    EXPECT_EQ(bo::GetDelimitedField(1, "a,b"), "b");
    // Neighbouring separators enclose an empty field. They are not merged, so "c" stays field 2.
    EXPECT_EQ(bo::GetDelimitedField(1, "a,,c"), "");
}

} // namespace
