// Tests of the prescription, lottery and held-order barcodes: the prescription reader's settings
// from the terminal record and its parse, the lottery kinds and amounts, the held-order number.
#include "register/core/special_barcodes.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/binary/record_image.h"
#include "platform/data/data_errors.h"
#include "shared/settings/termtag_layout.h"

namespace {

using shared::TermTagField;

// A terminal record with the pharmacy settings: sentinel "RX", number 3/6, amount 9/7,
// cents 14.
std::vector<std::uint8_t> pharmacy_record(const std::string& sentinel = "RX") {
    std::vector<std::uint8_t> record(shared::kTermTagSize, 0);
    auto set = [&](TermTagField f, int v) { platform::write_int(record, shared::termtag_field(f), v); };
    set(TermTagField::support_prescription_barcode, 1);
    platform::write_bytes(record, shared::termtag_field(TermTagField::prescription_sentinal), sentinel);
    set(TermTagField::prescription_start_position, 3);
    set(TermTagField::prescription_length, 6);
    set(TermTagField::prescription_amount_start_position, 9);
    set(TermTagField::prescription_amount_length, 7);
    set(TermTagField::prescription_cents_start_position, 14);
    return record;
}

TEST(rxBarcode_Test, SettingsComeFromTheTerminalRecordAndAreZeroWithoutOne) {
    const auto record = pharmacy_record();
    const reg::TPrescriptionBarcode reader(record);
    EXPECT_EQ(reader.Sentinel, "RX");
    EXPECT_EQ(reader.NumberStart, 3);
    EXPECT_EQ(reader.NumberLength, 6);
    EXPECT_EQ(reader.AmountStart, 9);
    EXPECT_EQ(reader.AmountLength, 7);
    EXPECT_EQ(reader.CentsStart, 14);
    EXPECT_EQ(reader.MinimumLength(), 15);

    const reg::TPrescriptionBarcode none;
    EXPECT_EQ(none.Sentinel, "");
    EXPECT_EQ(none.NumberStart + none.NumberLength + none.AmountStart + none.AmountLength + none.CentsStart,
              0);

    const auto full = pharmacy_record("ABCDEF");
    EXPECT_EQ(reg::TPrescriptionBarcode(full).Sentinel, "ABCDEF") << "six bytes without a terminator";
}

TEST(rxBarcode_Test, RecognisedByTheExactSentinelAndTheMinimumLength) {
    const auto record = pharmacy_record();
    const reg::TPrescriptionBarcode reader(record);
    EXPECT_TRUE(reader.IsPrescriptionBarcode("RX1234560001250"));
    EXPECT_TRUE(reader.IsPrescriptionBarcode("RX1234560001250999"));
    EXPECT_FALSE(reader.IsPrescriptionBarcode("rx1234560001250")) << "case matters";
    EXPECT_FALSE(reader.IsPrescriptionBarcode("RX123456000125")) << "14 characters";
    EXPECT_FALSE(reader.IsPrescriptionBarcode("XR1234560001250"));
}

TEST(rxBarcode_Test, ParseGivesTheNumberAndTheAmountAndClearEmptiesThem) {
    const auto record = pharmacy_record();
    reg::TPrescriptionBarcode reader(record);
    reader.Parse("RX1234560001250");
    EXPECT_EQ(reader.RxNumber, "123456");
    EXPECT_DOUBLE_EQ(reader.Dollars, 12.0);
    EXPECT_DOUBLE_EQ(reader.Cents, 0.50);
    EXPECT_DOUBLE_EQ(reader.Amount, 12.50);
    reader.Clear();
    EXPECT_EQ(reader.RxNumber, "");
    EXPECT_DOUBLE_EQ(reader.Dollars + reader.Cents + reader.Amount, 0.0);
}

TEST(rxBarcode_Test, DollarsThatAreNoNumberCountZeroCentsThatAreNoNumberRaise) {
    const auto record = pharmacy_record();
    reg::TPrescriptionBarcode reader(record);
    reader.Parse("RX123456ab12x75");
    EXPECT_DOUBLE_EQ(reader.Amount, 0.75);
    EXPECT_THROW(reader.Parse("RX12345600012x5"), platform::data::ConversionError);
    EXPECT_THROW(reader.Parse("RX12345600012-5"), platform::data::ConversionError);
}

TEST(rxBarcode_Test, PiecesPastTheEndOfTheCodeReadWhatIsThere) {
    EXPECT_EQ(reg::CodePiece("RX12", 3, 6), "12");
    EXPECT_EQ(reg::CodePiece("RX12", 5, 6), "");
    EXPECT_EQ(reg::CodePiece("RX12", 0, 2), "RX") << "a position before the first counts as 1";
    EXPECT_EQ(reg::CodePiece("RX12", 2, -1), "");
    const auto record = pharmacy_record();
    reg::TPrescriptionBarcode reader(record);
    reader.Parse("RX12345600012"); // cents position past the end: "0." reads 0
    EXPECT_EQ(reader.RxNumber, "123456");
    EXPECT_DOUBLE_EQ(reader.Amount, 12.0);
}

struct LotteryCase {
    const char* name;
    const char* code;
    const char* kind; // after Recognise
    bool lottery;
    const char* item;
    double amount;
};

void PrintTo(const LotteryCase& c, std::ostream* os) {
    *os << c.name;
}

class lottery_Test : public ::testing::TestWithParam<LotteryCase> {};

TEST_P(lottery_Test, KindCodeAndAmount) {
    const LotteryCase& c = GetParam();
    reg::TLotteryBarcode reader;
    EXPECT_EQ(reader.IsLotteryBarcode(c.code), c.lottery);
    EXPECT_EQ(reader.Kind, c.kind);
    reader.Parse(c.code);
    EXPECT_EQ(reader.ItemCode, c.item);
    EXPECT_DOUBLE_EQ(reader.Amount, c.amount);
    reader.Clear();
    EXPECT_EQ(reader.Kind + reader.ItemCode, "");
    EXPECT_DOUBLE_EQ(reader.Amount, 0.0);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, lottery_Test,
    ::testing::Values(LotteryCase{"TicketSold", "220042001500", "22", true, "0042", 15.00},
                      LotteryCase{"PrizePaid", "980004202500", "980", true, "0042", -25.00},
                      LotteryCase{"ShortKind22", "2200420", "22", false, "0042", 0.0},
                      LotteryCase{"AmountNotANumber", "2200420015x0", "22", true, "0042", 0.0},
                      LotteryCase{"ThreeCharacters", "980", "", false, "", 0.0},
                      LotteryCase{"OtherCode", "123456789012", "", false, "", 0.0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(heldOrder_Test, OhInAnyCaseWithAtLeastFourCharacters) {
    EXPECT_TRUE(reg::IsHeldOrderBarcode("oh12"));
    EXPECT_EQ(reg::HeldOrderNumber("oh12"), "12");
    EXPECT_TRUE(reg::IsHeldOrderBarcode("OH000123"));
    EXPECT_FALSE(reg::IsHeldOrderBarcode("OH1"));
    EXPECT_FALSE(reg::IsHeldOrderBarcode("XOH12"));
    EXPECT_EQ(reg::HeldOrderNumber("OH"), "");
    EXPECT_EQ(reg::HeldOrderNumber("OH1"), "1");
}

} // namespace
