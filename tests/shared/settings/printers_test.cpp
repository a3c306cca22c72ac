// Printer records, the next transaction number file and the A/R settings record: layouts,
// padding of missing or short files, slot and code ranges, and the stored bytes.
#include "shared/settings/printers.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "shared/settings/acctag.h"
#include "shared/settings/holders.h"
#include "temp_dir.h"

namespace {

using testsupport::read_whole_file;
using testsupport::write_binary_file;

TEST(PrintrsLayout, FieldsAreContiguousAndFillTheRecord) {
    EXPECT_EQ(shared::printrs_slot_layout().check_contiguous(), "");
    EXPECT_EQ(shared::posnum_layout().check_contiguous(), "");
    EXPECT_EQ(shared::acctag_layout().check_contiguous(), "");
    EXPECT_EQ(shared::printrs_slot_layout().field("Codes").offset, 139u);
    EXPECT_EQ(shared::acctag_layout().field("ReceiptType").offset, 748u);
}

class PrintersTest : public testsupport::DataDirTest {};

TEST_F(PrintersTest, MissingFileGivesZeroRecordAndNoFileUntilPost) {
    shared::TPRINTRS rec(dir.path(), "Printers.dat");
    ASSERT_EQ(rec.size(), 1876);
    EXPECT_EQ(std::vector<std::uint8_t>(rec.image().begin(), rec.image().end()),
              std::vector<std::uint8_t>(1876, 0));
    EXPECT_FALSE(std::filesystem::exists(dir.file("Printers.dat")));
    EXPECT_TRUE(rec.Post());
    EXPECT_EQ(read_whole_file(dir.file("Printers.dat")), std::string(1876, '\0'));
}

TEST_F(PrintersTest, SlotAccessorsStoreAtTheirOffsetsAndIgnoreOutOfRange) {
    shared::TPRINTRS rec(dir.path(), "Printers.dat");
    rec.writeOutputTo(2, std::string(90, 'o'));
    rec.writePrinterName(3, "A printer name longer than twenty");
    rec.writeLinesPerPage(1, -5);
    rec.writeIbmCharset(0, true);
    rec.writeIbmCharset(1, false);
    rec.writePageBreaks(3, 1);
    EXPECT_EQ(rec.readOutputTo(2), std::string(79, 'o'));
    EXPECT_EQ(rec.readPrinterName(3), "A printer name longe");
    EXPECT_EQ(rec.readLinesPerPage(1), -5);
    EXPECT_TRUE(rec.readIbmCharset(0));
    EXPECT_FALSE(rec.readIbmCharset(1));
    EXPECT_EQ(rec.GetBuf()[469 + 129], 'N');
    EXPECT_EQ(rec.GetBuf()[129], 'Y');
    EXPECT_EQ(rec.GetBuf()[130], 0);
    EXPECT_EQ(rec.GetBuf()[3 * 469 + 86], 1);
    EXPECT_EQ(rec.CodePtr(1, 29), rec.GetBuf() + 469 + 139 + 11 * 29);

    const std::vector<std::uint8_t> before(rec.image().begin(), rec.image().end());
    rec.writePrinterName(-1, "X");
    rec.writeOutputTo(4, "X");
    rec.writeLinesPerPage(4, 9);
    EXPECT_EQ(std::vector<std::uint8_t>(rec.image().begin(), rec.image().end()), before);
    EXPECT_EQ(rec.readPrinterName(4), "");
    EXPECT_EQ(rec.readLinesPerPage(-1), 0);
    EXPECT_FALSE(rec.readIbmCharset(4));
    EXPECT_EQ(rec.CodePtr(4, 0), nullptr);
    EXPECT_EQ(rec.CodePtr(0, 30), nullptr);
    EXPECT_EQ(rec.CodePtr(0, -1), nullptr);
}

TEST_F(PrintersTest, ShortFileKeepsItsBytesAndLowerCaseFlagReadsSet) {
    std::vector<std::uint8_t> bytes(131, 0);
    bytes[0] = 'L';
    bytes[129] = 'y';
    write_binary_file(dir.file("Printers.dat"), bytes);
    shared::TPOSPrinters holder("prog", dir.path());
    EXPECT_EQ(holder.Printers().size(), 1876);
    EXPECT_EQ(holder.Printers().readOutputTo(0), "L");
    EXPECT_TRUE(holder.Printers().readIbmCharset(0));
}

struct PosNumCase {
    const char* name;
    std::vector<std::uint8_t> file; // empty: no file
    std::int32_t expected;
};
void PrintTo(const PosNumCase& c, std::ostream* os) {
    *os << c.name;
}

class PosNumTest : public testsupport::DataDirTest, public ::testing::WithParamInterface<PosNumCase> {};

TEST_P(PosNumTest, ReadsTheNumberOrOne) {
    if (!GetParam().file.empty()) write_binary_file(dir.file("POSNUM.Dat"), GetParam().file);
    shared::TPOSNUMtype rec(dir.path(), "POSNUM.Dat");
    EXPECT_EQ(rec.readPosNum(), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Files, PosNumTest,
                         ::testing::Values(PosNumCase{"missing", {}, 1},
                                           PosNumCase{"three_bytes", {9, 9, 9}, 1},
                                           PosNumCase{"whole", {0xA1, 0x86, 0x01, 0x00}, 100001},
                                           PosNumCase{"negative", {0xFF, 0xFF, 0xFF, 0xFF}, -1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PosNumTest, WriteIsInMemoryUntilPost) {
    shared::TPOSNUMtype rec(dir.path(), "POSNUM.Dat");
    rec.writePosNum(200001);
    EXPECT_FALSE(std::filesystem::exists(dir.file("POSNUM.Dat")));
    ASSERT_TRUE(rec.Post());
    EXPECT_EQ(read_whole_file(dir.file("POSNUM.Dat")), std::string("\x41\x0d\x03\x00", 4));
}

class AccTagTest : public testsupport::DataDirTest {};

TEST_F(AccTagTest, MissingFileReadsZeroAndNextBatchIsStoredAsText) {
    shared::TRECVBLE holder("prog", dir.path());
    auto& rec = holder.AccTag();
    EXPECT_EQ(rec.size(), 1024);
    EXPECT_EQ(rec.readNextBatch(), 0);
    EXPECT_EQ(rec.readInvoiceType(), 0);
    EXPECT_EQ(rec.readCreditNoteType(), 0);
    EXPECT_EQ(rec.readReceiptType(), 0);

    rec.writeNextBatch(123);
    rec.writeInvoiceType(7);
    rec.writeCreditNoteType(-2);
    rec.writeReceiptType(300);
    ASSERT_TRUE(rec.Post());
    const std::string file = read_whole_file(dir.file("AccTag.Dat"));
    ASSERT_EQ(file.size(), 1024u);
    EXPECT_EQ(file.substr(112, 4), std::string("123\0", 4));
    EXPECT_EQ(file.substr(120, 2), std::string("\x07\x00", 2));
    EXPECT_EQ(file.substr(688, 2), std::string("\xfe\xff", 2));
    EXPECT_EQ(file.substr(748, 2), std::string("\x2c\x01", 2));

    shared::TACCTag again(dir.path(), "AccTag.Dat");
    EXPECT_EQ(again.readNextBatch(), 123);
    EXPECT_EQ(again.readReceiptType(), 300);
}

TEST_F(AccTagTest, NegativeBatchKeepsFiveCharactersAndTextReadsZero) {
    shared::TACCTag rec(dir.path(), "AccTag.Dat");
    rec.writeNextBatch(-1234);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(rec.GetBuf() + 112), 6), std::string("-1234\0", 6));
    EXPECT_EQ(rec.readNextBatch(), -1234);
    std::copy_n("12x", 4, reinterpret_cast<char*>(rec.GetBuf() + 112));
    EXPECT_EQ(rec.readNextBatch(), 0);
}

TEST_F(PrintersTest, HoldersOwnTheirRecords) {
    shared::TSystem sys(dir.path());
    sys.SysTag().writedata_directory("D:\\DATA");
    ASSERT_TRUE(sys.SysTag().Post());
    EXPECT_EQ(shared::TSystem(dir.path()).SysTag().readdata_directory(), "D:\\DATA");
    shared::TStore store("prog", dir.path());
    EXPECT_EQ(store.StoreTag().size(), static_cast<std::int32_t>(shared::kStoreTagSize));
    shared::TTerminal term("prog", dir.path());
    EXPECT_EQ(term.TermTag().size(), static_cast<std::int32_t>(shared::kTermTagSize));
    EXPECT_EQ(term.Sys, dir.path());
}

} // namespace
