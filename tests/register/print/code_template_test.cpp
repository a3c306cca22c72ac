// Tests of the code templates (the receipt's barcode data, tags, line ends, long lines, the
// end-of-file byte, a missing template) and of the gift-receipt digits.
#include "register/print/code_template.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <ostream>
#include <string>

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "print_fixture.h"
#include "shared/sale/transaction_buffer.h"

namespace {

using shared::TermTagField;

// Writes a small BARCODE.PRN, expands it with given data or with data built from the sale, and
// compares the bytes. For the sale's own barcode, sale() and options() decide which parts the data
// has, and printed() runs the print into a temporary stream. Other tests call the text functions
// directly to pin down tags, line ends and length limits. The settings are loaded again after each
// change, because the context works from loaded records.
class code_TemplateTest : public print_SlotTest {
protected:
    void barcode_template(const std::string& text) {
        testsupport::write_text_file(fx.own + "/BARCODE.PRN", text);
    }
    void sale(const std::string& posnum, int clerk, int type = 0) {
        context.Transaction = std::make_unique<shared::TransactionBuffer>(0);
        context.Transaction->header().set_text("posnum", posnum);
        context.Transaction->header().set_integer("clerk", clerk);
        context.Transaction->header().set_integer("type", type);
    }
    // Sets the four switches together and loads once at the end, so no switch keeps its value from
    // an earlier call.
    void options(bool trans, bool clerk, bool eligible, bool awarded) {
        fx.set_terminal_number(TermTagField::bc_receipt_trans, trans);
        fx.set_terminal_number(TermTagField::bc_receipt_clerk, clerk);
        fx.set_terminal_number(TermTagField::bc_receipt_pts_elig, eligible);
        fx.set_terminal_number(TermTagField::bc_receipt_pts_awrd, awarded);
        context.LoadSettingsRecords();
    }
    // What PrintBarcodeTemplate writes to a stream of its own, and its result.
    std::string printed(int& result) {
        // A temporary binary stream of its own keeps the control bytes exactly as written, apart
        // from anything on the printer slot.
        std::FILE* out = std::tmpfile();
        result = reg::PrintBarcodeTemplate(context, 2, out, reg::kBarcodeTemplateFile);
        // C requires repositioning or flushing between writing and reading the same stream.
        std::rewind(out);
        std::string text;
        // c is an int so that a byte of value 255 is not taken for EOF.
        for (int c = std::getc(out); c != EOF; c = std::getc(out))
            text.push_back(static_cast<char>(c));
        std::fclose(out);
        return text;
    }
};

// The first four flags switch the parts of the data on, and held gives the sale header type 16
// instead of 0.
struct code_DataCase {
    const char* name;
    bool trans, clerk, eligible, awarded, held;
    const char* expected; // empty: no option on
};
void PrintTo(const code_DataCase& c, std::ostream* os) {
    *os << c.name;
}

class code_Data : public code_TemplateTest, public ::testing::WithParamInterface<code_DataCase> {};

TEST_P(code_Data, JoinsTheChosenPartsWithDashes) {
    const code_DataCase& c = GetParam();
    barcode_template("[DATA]");
    sale("1234", 7, c.held ? 16 : 0);
    // Points appear in hundredths without a decimal point: 12.5 becomes 1250, and 3.004 becomes
    // 300.
    context.Sale.pointsEligible = 12.5;
    context.Sale.pointsAwarded = 3.004;
    options(c.trans, c.clerk, c.eligible, c.awarded);
    EXPECT_EQ(reg::BuildReceiptBarcodeData(context), c.expected);
    int result = 0;
    EXPECT_EQ(printed(result), c.expected);
    // With no data to print, the call returns -1 and writes nothing, even though the template
    // exists.
    EXPECT_EQ(result, std::string(c.expected).empty() ? -1 : 0);
}

// The parts come in a fixed order: transaction, clerk, eligible, awarded. A part that is off
// leaves no empty place, as in "1234-300". The held sale puts "OH" before the transaction number,
// and with no option on that prefix is missing too.
INSTANTIATE_TEST_SUITE_P(
    code, code_Data,
    ::testing::Values(code_DataCase{"ClerkOnly", false, true, false, false, false, "7"},
                      code_DataCase{"EligiblePointsOnly", false, false, true, false, false, "1250"},
                      code_DataCase{"HeldSaleWithClerk", true, true, false, false, true, "OH1234-7"},
                      code_DataCase{"EveryPart", true, true, true, true, false, "1234-7-1250-300"},
                      code_DataCase{"AwardedAfterTransaction", true, false, false, true, false, "1234-300"},
                      code_DataCase{"NoOption", false, false, false, false, true, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(code_TemplateTest, LengthAndDataTagsWithTheBytesAroundThem) {
    EXPECT_EQ(reg::BuildBarcodeText(context, "BARCODE.PRN", "1234-5"), "-1"); // no template yet
    barcode_template("[LENGTH][DATA]");
    // The octal escape ends after three digits, so this is byte 6 followed by "1234-5", and 6 is
    // the length of that data.
    EXPECT_EQ(reg::BuildBarcodeText(context, "BARCODE.PRN", "1234-5"), "\0061234-5");
    EXPECT_EQ(reg::BuildBarcodeText(context, "BARCODE.PRN", ""), ""); // no length byte for nothing

    // The octal \111 is the letter I. Unknown, empty and overlong tags must vanish, while the
    // bracket that is never closed stays as text. The byte \032 ends the template.
    barcode_template("\035k\111[LENGTH][DATA]\r\n"
                     "END[OTHER][][" +
                     std::string(21, 'D') +
                     "] [ OPEN\n"
                     "\032AFTER THE END\r\n");
    EXPECT_EQ(reg::BuildBarcodeText(context, "BARCODE.PRN", "AB"), "\035kI\002ABEND [ OPEN");
    std::string kept;
    // With true as the fourth argument the line ends are kept as they stand in the file, CR LF and
    // LF alike. BuildBarcodeText above drops them.
    EXPECT_EQ(reg::ExpandCodeTemplate(context, "BARCODE.PRN", "AB", true, kept), 0);
    EXPECT_EQ(kept, "\035kI\002AB\r\nEND [ OPEN\n");
}

TEST_F(code_TemplateTest, LinesAreReadInChunksOfSeventyNine) {
    // The tag straddles the end of the first piece, so neither piece holds a whole tag.
    barcode_template(std::string(76, 'x') + "[DATA]\r\n[DATA]\r\n");
    // The first piece ends in "[DA" and the next begins with "TA]", so both print as plain text.
    // The tag on the second line is whole and becomes "Z".
    EXPECT_EQ(reg::BuildBarcodeText(context, "BARCODE.PRN", "Z"), std::string(76, 'x') + "[DATA]Z");
}

TEST_F(code_TemplateTest, ReceiptBarcodeGoesToTheGivenStream) {
    barcode_template("<[LENGTH]>[DATA]\r\n");
    sale("1234", 5);
    options(true, true, false, false);
    // Starts at -1, so the 0 expected below must really have been returned by the print.
    int result = -1;
    EXPECT_EQ(printed(result), "<\006>1234-5");
    EXPECT_EQ(result, 0);
    // A missing template gives -1, here even with a null stream.
    EXPECT_EQ(reg::PrintBarcodeTemplate(context, 2, nullptr, "NOSUCH.PRN"), -1);
}

TEST_F(code_TemplateTest, LongDataIsCutToTwentyThreeAndLogged) {
    barcode_template("[LENGTH][DATA]");
    sale("123456", 7);
    context.Sale.pointsEligible = 1000000;
    context.Sale.pointsAwarded = 2000000;
    options(true, true, true, true);
    int result = -1;
    // The full data would be "123456-7-100000000-200000000" with 28 characters. It is cut to 23,
    // and the length byte, octal 27, counts the data after the cut.
    EXPECT_EQ(printed(result), "\027" + std::string("123456-7-100000000-2000"));
    EXPECT_NE(diagnostic_log().find("barcode data cut to 23 characters"), std::string::npos);
}

TEST_F(code_TemplateTest, UnreadableTemplateIsAnErrorForTheTextAndMinusOneForThePrint) {
    // A directory with the template's name exists but cannot be read as a file, which differs from
    // the missing template that gives the text "-1".
    ASSERT_TRUE(platform::fs::make_directory(fx.own + "/BARCODE.PRN"));
    EXPECT_THROW(reg::BuildBarcodeText(context, "BARCODE.PRN", "1"), platform::FileError);
    sale("1", 1);
    options(true, false, false, false);
    int result = 0;
    EXPECT_EQ(printed(result), "");
    EXPECT_EQ(result, -1);
}

TEST_F(code_TemplateTest, GiftReceiptDigitsAreCodedByTheStoreSetting) {
    fx.set_store_text(shared::StoreTagField::gift_receipt_encryption, "ABCDEFGHIJ");
    context.LoadSettingsRecords();
    struct Case {
        const char* text;
        const char* coded;
    };
    // The setting's characters stand for 0 to 9 in order, so 12.50 becomes "BC.FA". Blanks are
    // dropped and the point is kept. Another character ends the text there, so "12a34" gives "BC"
    // and "-3.00" gives nothing.
    for (const Case& c : {Case{"  12.50", "BC.FA"}, Case{"-3.00", ""}, Case{"1 234", "BCDE"},
                          Case{"12a34", "BC"}, Case{"9.09", "J.AJ"}, Case{"", ""}}) {
        std::string text = c.text;
        reg::CodeGiftReceiptDigits(context, text);
        EXPECT_EQ(text, c.coded) << c.text;
    }
    // A digit the setting has no character for ends the text.
    fx.set_store_text(shared::StoreTagField::gift_receipt_encryption, "ABCDE");
    context.LoadSettingsRecords();
    // Five characters cover the digits 0 to 4. The 7 has none, so the result stops after the
    // point.
    std::string text = "12.75";
    reg::CodeGiftReceiptDigits(context, text);
    EXPECT_EQ(text, "BC.");
}

} // namespace
