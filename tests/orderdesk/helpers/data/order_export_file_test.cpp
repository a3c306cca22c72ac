// Tests of the PharmaClick order file, byte for byte, of the byte file stream and of the
// report column record.
#include "orderdesk/helpers/data/order_export_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/error.h"
#include "temp_dir.h"

namespace orderdesk {
namespace {

// One order line. A blank vendor code, empty or just spaces, makes the item code stand in for it.
struct Line {
    const char* vendor_code;
    const char* code;
    const char* quantity;
    // Decides between the two quantity records: with cases a quantity of 3 ends in "3C+",
    // otherwise in "3+".
    bool cases;
};

// The input of one order and the complete file it must give. The expected text has no line breaks,
// because every record ends with a plus sign instead.
struct OrderCase {
    const char* name;
    const char* account;
    const char* order;
    std::vector<Line> lines;
    const char* expected;
};
void PrintTo(const OrderCase& c, std::ostream* os) {
    *os << c.name;
}

// Writes the order as the workbench does: the vendor code when not blank, else the code.
void write_order(TPharmaClickOrderFile& file, const OrderCase& c) {
    // The file has no index or record lengths, so the order of these calls is the format: header,
    // customer, order number, items, trailer.
    file.WriteHeader();
    file.WriteCustomer(c.account);
    file.WriteOrderNumber(c.order);
    for (const Line& line : c.lines) {
        const std::string vendor = line.vendor_code;
        // An item is filled up with zeros to six characters and the quantity follows with nothing
        // in between: "12" with a quantity of 3 gives 0000123.
        file.WriteItem(vendor.find_first_not_of(' ') != std::string::npos ? vendor : line.code);
        if (line.cases)
            file.WriteCaseQuantity(line.quantity);
        else
            file.WriteUnitQuantity(line.quantity);
    }
    file.WriteTrailer();
}

class PharmaClickFileTest : public ::testing::TestWithParam<OrderCase> {
protected:
    testsupport::TempDir dir;
};

// Compares the whole file, so a missing or an extra byte anywhere fails the case.
TEST_P(PharmaClickFileTest, WritesTheOrderByteForByte) {
    const OrderCase& c = GetParam();
    const std::string path = dir.file("order.txt");
    // The old content is longer than the order, so any of it left over would show at the end of
    // the file.
    testsupport::write_text_file(path, "an older and much longer file of the same name");
    TPharmaClickOrderFile file;
    file.OpenFile(path);
    EXPECT_EQ(file.FileName(), path);
    write_order(file, c);
    // The file is closed before it is read, so that everything written has reached it.
    file.CloseFile();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(testsupport::read_whole_file(path), c.expected);
}

// Account and item are padded to six places but never cut: "12" becomes 000012, while 1234567 and
// 12345678 stay whole. The order number is not padded, so PO-88 after the PO mark reads POPO-88.
// In the same case V55 with 10 cases gives 000V5510C, and 4711 with one unit gives 0047111. An
// empty identifier becomes six zeros.
INSTANTIATE_TEST_SUITE_P(
    Orders, PharmaClickFileTest,
    ::testing::Values(
        OrderCase{"OneLineInCases",
                  "12",
                  "7",
                  {{" ", "12", "3", true}},
                  "ACE0000000+CU000012+PO7+0000123C+AAAAAAAAAA+"},
        OrderCase{
            "NotInCases", "12", "7", {{"", "12", "3", false}}, "ACE0000000+CU000012+PO7+0000123+AAAAAAAAAA+"},
        OrderCase{"LongAccountWrittenWhole", "1234567", "7", {}, "ACE0000000+CU1234567+PO7+AAAAAAAAAA+"},
        OrderCase{"EmptyIdentifier",
                  "12",
                  "7",
                  {{"", "", "2", false}},
                  "ACE0000000+CU000012+PO7+0000002+AAAAAAAAAA+"},
        OrderCase{"VendorCodeBeforeItemCode",
                  "12",
                  "PO-88",
                  {{"V55", "12", "10", true}, {"", "4711", "1", false}},
                  "ACE0000000+CU000012+POPO-88+000V5510C+0047111+AAAAAAAAAA+"},
        OrderCase{"LongIdentifierWrittenWhole",
                  "123456",
                  "7",
                  {{"12345678", "1", "1", false}},
                  "ACE0000000+CU123456+PO7+123456781+AAAAAAAAAA+"},
        OrderCase{"NoLines", "12", "7", {}, "ACE0000000+CU000012+PO7+AAAAAAAAAA+"}),
    [](const auto& info) { return std::string(info.param.name); });

// The first file can be read in full while the second is still open, and it holds the header
// alone: switching files does not add a trailer.
TEST(PharmaClickFile, OpeningASecondFileClosesTheFirst) {
    testsupport::TempDir dir;
    TPharmaClickOrderFile file;
    file.OpenFile(dir.file("first.txt"));
    file.WriteHeader();
    file.OpenFile(dir.file("second.txt"));
    file.WriteTrailer();
    EXPECT_EQ(testsupport::read_whole_file(dir.file("first.txt")), "ACE0000000+");
    EXPECT_EQ(file.FileName(), dir.file("second.txt"));
    file.CloseFile();
    EXPECT_EQ(testsupport::read_whole_file(dir.file("second.txt")), "AAAAAAAAAA+");
}

TEST(PharmaClickFile, AFileThatCannotBeCreatedRaisesAnErrorNamingIt) {
    testsupport::TempDir dir;
    TPharmaClickOrderFile file;
    // The directory "missing" does not exist, so the file cannot be created in it.
    const std::string path = dir.file("missing/order.txt");
    try {
        file.OpenFile(path);
        // Reached only if no error was raised; it records the failure and leaves the test.
        FAIL() << "no error";
    } catch (const platform::FileError& e) {
        EXPECT_NE(std::string(e.what()).find("order.txt"), std::string::npos) << e.what();
    }
    // A failed open leaves the object closed, and writing to it then raises the same type of
    // error.
    EXPECT_FALSE(file.IsOpen());
    EXPECT_THROW(file.WriteHeader(), platform::FileError);
}

TEST(OvFileStream, WritesOneBytePerCharacterAndOpensSharedForWriting) {
    testsupport::TempDir dir;
    const std::string path = dir.file("updates.txt");
    {
        // The stream lives in a block of its own, so it is closed before the file is read back.
        TOvFileStream s(path, TOvFileStream::Mode::Create);
        // Five bytes of UTF-8 go in and four come out: the accented letter, C3 A9 in the source,
        // is written as the single byte E9.
        s.WriteString("caf\xC3\xA9");
        // An empty string writes nothing and is no error, so the position stays at 4.
        s.WriteString("");
        EXPECT_EQ(s.Position(), 4u);
    }
    EXPECT_EQ(testsupport::read_whole_file(path), "caf\xE9");
    {
        TOvFileStream a(path, TOvFileStream::Mode::OpenReadWriteShared);
        // The second open is the check: it would raise an error if the first stream had locked the
        // file for itself.
        TOvFileStream b(path, TOvFileStream::Mode::OpenReadWriteShared);
        // Writing starts at the current position, so the stream moves to the end first; the
        // exclamation mark becomes the fifth byte and the old four remain.
        a.SetPosition(a.Size());
        a.WriteString("!");
    }
    EXPECT_EQ(testsupport::read_whole_file(path), "caf\xE9!");
    // Unlike Create, this mode needs an existing file and raises an error for a missing one.
    EXPECT_THROW(TOvFileStream(dir.file("none.txt"), TOvFileStream::Mode::OpenReadWriteShared),
                 platform::FileError);
}

// The constructor sets the five values it is given. The rest must have defined starting values, as
// the loops check over the full arrays: null pointers for labels and summary rules, zero for
// totals.
TEST(OutputFieldInfo, StartsShownWithoutLabelsAndWithZeroTotals) {
    TOutputFieldInfo info("OH_QTY", "P", 6, 9, "On hand");
    EXPECT_EQ(info.FieldName, "OH_QTY");
    EXPECT_EQ(info.Tag, "P");
    EXPECT_EQ(info.Kind, 6);
    EXPECT_EQ(info.Width, 9);
    EXPECT_EQ(info.Title, "On hand");
    EXPECT_TRUE(info.Shown);
    for (const auto* label : info.Labels)
        EXPECT_EQ(label, nullptr);
    for (const auto* rule : info.SummaryRules)
        EXPECT_EQ(rule, nullptr);
    for (double total : info.Totals)
        EXPECT_EQ(total, 0.0);
}

} // namespace
} // namespace orderdesk
