// Card-number masks and the receipt-copy mask over real files.

#include "register/core/card_masks.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <sys/stat.h>

#include "temp_dir.h"

namespace {

struct cm_MaskCase {
    const char* name;
    std::function<std::string(std::string_view)> mask;
    std::string input;
    std::string expected;
};

void PrintTo(const cm_MaskCase& c, std::ostream* os) {
    *os << c.name << "(" << c.input << ")";
}

class cm_MaskTest : public ::testing::TestWithParam<cm_MaskCase> {};

TEST_P(cm_MaskTest, MasksAsTheHostWants) {
    const cm_MaskCase& c = GetParam();
    const std::string out = c.mask(c.input);
    EXPECT_EQ(out, c.expected);
    EXPECT_EQ(out.size(), c.input.size());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, cm_MaskTest,
    ::testing::Values(cm_MaskCase{"givex", reg::MaskGivexCard, "ABCDEFGHIJKLMNOP", "ABCDEF*****LMNO*"},
                      cm_MaskCase{"givex", reg::MaskGivexCard, "ABCDE", "ABCD*"},
                      cm_MaskCase{"givex", reg::MaskGivexCard, "ABC", "AB*"},
                      cm_MaskCase{"givex", reg::MaskGivexCard, "ABCDEFG", "ABCDEF*"},
                      cm_MaskCase{"givex", reg::MaskGivexCard, "", ""},
                      cm_MaskCase{"eigen", reg::MaskEigenCard, "ABCDEFGHIJKLMNOP", "ABCDEF*****LMNO*"},
                      cm_MaskCase{"eigen", reg::MaskEigenCard, "A", "*"},
                      cm_MaskCase{"house", reg::MaskHouseCard, "ABCDEFGHIJKLMNOP", "ABCDEF******MNOP"},
                      cm_MaskCase{"house", reg::MaskHouseCard, "ABCDEFGHIJ", "*****FGHIJ"},
                      cm_MaskCase{"house", reg::MaskHouseCard, "ABCDE", "***DE"},
                      cm_MaskCase{"house", reg::MaskHouseCard, "ABCD", "ABCD"},
                      cm_MaskCase{"house", reg::MaskHouseCard, "ABCDEFGHIJKLMNO", "ABCDEF*****LMNO"},
                      cm_MaskCase{"house", reg::MaskHouseCard, "ABCDEFGHIJKLMN", "*******HIJKLMN"},
                      cm_MaskCase{"itc", reg::MaskItcCard, "ABCDE", "***DE"},
                      cm_MaskCase{"itc", reg::MaskItcCard, "ABC", "ABC"},
                      cm_MaskCase{"mercury", reg::MaskMercuryCard, "ABCD", "**CD"},
                      cm_MaskCase{"mercury", reg::MaskMercuryCard, "AB", "*B"},
                      cm_MaskCase{"mercury", reg::MaskMercuryCard, "A", "A"},
                      cm_MaskCase{"mercury", reg::MaskMercuryCard, "", ""}),
    [](const auto& info) { return std::string(info.param.name) + "_" + std::to_string(info.index); });

struct cm_LineCase {
    const char* name;
    std::string line;
    std::string expected;
};

void PrintTo(const cm_LineCase& c, std::ostream* os) {
    *os << c.name;
}

class cm_LineTest : public ::testing::TestWithParam<cm_LineCase> {};

TEST_P(cm_LineTest, KeepsFirstFourDigitsAndLastFour) {
    EXPECT_EQ(reg::MaskReceiptCardLine(GetParam().line), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, cm_LineTest,
    ::testing::Values(
        cm_LineCase{"SixteenDigits", "Card Number : 4510123456789012", "Card Number : 4510********9012"},
        cm_LineCase{"FrenchLabel", "Numero Carte : 4510123456789012", "Numero Carte : 4510********9012"},
        cm_LineCase{"ShorterThanPPlusEight", "Card Number : 4510123", "Card Number : 4510123"},
        cm_LineCase{"ExactlyPPlusEight", "Card Number : 45101234", "Card Number : 45101234"},
        cm_LineCase{"PPlusNine", "Card Number : 451012345", "Card Number : 4510*2345"},
        cm_LineCase{"NoDigit", "Card Number : ****", "Card Number : ****"}, cm_LineCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

class cm_ReceiptFileTest : public testsupport::DataDirTest {
protected:
    std::string path() const { return dir.file("$ccrcpt.prn"); }
};

TEST_F(cm_ReceiptFileTest, MasksEveryLabelledLineAndSavesTheWholeList) {
    testsupport::write_text_file(path(), "STORE\r\nCard Number : 4510123456789012\r\nTOTAL 5.00\n"
                                         "Numero Carte : 5500111122223333\r\n");
    reg::MaskCardReceiptCopy(path());
    EXPECT_EQ(testsupport::read_whole_file(path()),
              "STORE\r\nCard Number : 4510********9012\r\nTOTAL 5.00\r\n"
              "Numero Carte : 5500********3333\r\n");
}

TEST_F(cm_ReceiptFileTest, TwoCopiesOfASlipAreBothMasked) {
    const std::string slip = "Card Number : 4510123456789012\r\n";
    testsupport::write_text_file(path(), slip + "----\r\n" + slip);
    reg::MaskCardReceiptCopy(path());
    const std::string text = testsupport::read_whole_file(path());
    EXPECT_EQ(text.find("4510123456789012"), std::string::npos);
    EXPECT_EQ(text, "Card Number : 4510********9012\r\n----\r\nCard Number : 4510********9012\r\n");
}

TEST_F(cm_ReceiptFileTest, FileWithoutCardLineIsNotRewritten) {
    // Bare LF line ends would become CR LF on a rewrite; they stay.
    const std::string text = "STORE\nAmount 4510123456789012\n";
    testsupport::write_text_file(path(), text);
    reg::MaskCardReceiptCopy(path());
    EXPECT_EQ(testsupport::read_whole_file(path()), text);
}

TEST_F(cm_ReceiptFileTest, MissingFileIsLeftAlone) {
    EXPECT_NO_THROW(reg::MaskCardReceiptCopy(path()));
    struct stat st {};
    EXPECT_NE(::stat(path().c_str(), &st), 0);
}

} // namespace
