// The card authorization block, the driver set-up block and request, the cheque request, the
// cents helper, the unset driver hook and the forced-tender approval.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "register/core/card_auth_blocks.h"
#include "register_fixture.h"

namespace {

struct CardBlockLayoutCase {
    const platform::BinaryLayout* layout;
    std::size_t size;
};
void PrintTo(const CardBlockLayoutCase& c, std::ostream* os) {
    *os << c.layout->name();
}

class CardBlockLayoutTest : public ::testing::TestWithParam<CardBlockLayoutCase> {};

TEST_P(CardBlockLayoutTest, FieldTableIsContiguousAndFillsTheRecord) {
    EXPECT_EQ(GetParam().layout->check_contiguous(), "");
    EXPECT_EQ(GetParam().layout->record_size(), GetParam().size);
}

INSTANTIATE_TEST_SUITE_P(Blocks, CardBlockLayoutTest,
                         ::testing::Values(CardBlockLayoutCase{&reg::CardAuthBlock::layout(), 576},
                                           CardBlockLayoutCase{&reg::BankDriverSetup::layout(), 544},
                                           CardBlockLayoutCase{&reg::BankDriverRequest::layout(), 60},
                                           CardBlockLayoutCase{&reg::ChequeAuthRequest::layout(), 216}),
                         [](const auto& info) { return std::string(info.param.layout->name()); });

void card_block_put32(std::vector<std::uint8_t>& image, std::size_t at, std::int32_t v) {
    const auto u = static_cast<std::uint32_t>(v);
    for (int i = 0; i < 4; ++i)
        image[at + i] = static_cast<std::uint8_t>(u >> (8 * i));
}
void card_block_puttext(std::vector<std::uint8_t>& image, std::size_t at, const char* text) {
    std::memcpy(image.data() + at, text, std::strlen(text));
}

TEST(CardAuthBlockBytes, KeyedCreditRequestMatchesTheHandWrittenImage) {
    reg::CardAuthBlock block;
    block.SetResult(7); // left from an earlier answer
    block.Clear();
    block.SetRequestType(22);
    block.SetFunction(33);
    block.SetDriverParameters();
    block.SetTerminalNumber("TERM0001");
    block.SetTransactionNumber(104233);
    block.SetAmount(reg::AmountToCents(25.10));
    block.SetSwiped(false);
    block.SetCardNumber("4111111111111111");
    block.SetExpiry("1228");

    std::vector<std::uint8_t> want(576, 0);
    card_block_put32(want, 0, 22);
    card_block_put32(want, 4, 33);
    want[8] = 8;
    want[9] = 0;
    want[10] = 40;
    card_block_puttext(want, 12, "TERM0001");
    card_block_put32(want, 32, 104233);
    card_block_put32(want, 36, 2510);
    card_block_puttext(want, 41, "4111111111111111");
    card_block_puttext(want, 62, "1228");
    const std::span<const std::uint8_t> got = std::as_const(block).bytes();
    EXPECT_EQ(std::vector<std::uint8_t>(got.begin(), got.end()), want);
}

TEST(CardAuthBlockBytes, RefundAmountIsNegativeCents) {
    reg::CardAuthBlock block;
    block.SetAmount(reg::AmountToCents(-12.34));
    EXPECT_EQ(block.Amount(), -1234);
    const auto b = std::as_const(block).bytes();
    EXPECT_EQ(b[36], 0x2E);
    EXPECT_EQ(b[37], 0xFB);
    EXPECT_EQ(b[38], 0xFF);
    EXPECT_EQ(b[39], 0xFF);
}

TEST(CardAuthBlockBytes, TextsAreCutToTheirFieldLessOneAndNeverReachTheNext) {
    reg::CardAuthBlock block;
    block.SetExpiry("9999");
    block.SetCardNumber("12345678901234567890"); // 20 characters: one NUL left
    const auto b = std::as_const(block).bytes();
    EXPECT_EQ(b[60], '0');
    EXPECT_EQ(b[61], 0);
    EXPECT_EQ(block.Expiry(), "9999");

    block.SetCardNumber("1234567890123456789012345"); // too long: cut at 20
    EXPECT_EQ(block.CardNumber(), "12345678901234567890");
    EXPECT_EQ(b[61], 0);
    EXPECT_EQ(block.Expiry(), "9999");

    block.SetJournalText1("J");
    block.SetResponseText(std::string(60, 'R'));
    EXPECT_EQ(block.ResponseText(), std::string(40, 'R'));
    EXPECT_EQ(b[244], 0);
    EXPECT_EQ(block.JournalText1(), "J");

    block.SetCardNumber("55"); // a shorter text leaves no tail of the longer one
    EXPECT_EQ(b[43], 0);
    EXPECT_EQ(b[50], 0);
}

TEST(CardAuthBlockBytes, SetupBlockAndRequestOffsets) {
    reg::BankDriverSetup setup;
    setup.SetRequestType(18);
    setup.SetFunction(1);
    setup.SetNumber("modem_baud", 9600);
    setup.SetPayCodeMode(3, 1);
    setup.SetPayCodeMode(0, 9);
    setup.SetPayCodeMode(13, 9);
    setup.SetAuxLine(5, "AUX6");
    setup.SetSetupAnswer(1);
    const auto b = std::as_const(setup).bytes();
    EXPECT_EQ(platform::get_u32le(b.data() + 9), 9600u);
    EXPECT_EQ(b[50 + 2], 1);
    EXPECT_EQ(b[49], 0);
    EXPECT_EQ(b[62], 0);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(b.data()) + 86 + 5 * 31), "AUX6");
    EXPECT_EQ(platform::get_u32le(b.data() + 327), 1u);

    reg::BankDriverRequest request;
    request.SetAnswerText(std::string(80, 'x'));
    EXPECT_EQ(request.AnswerText().size(), 47u);
}

TEST(CardAuthBlockCents, AmountToCentsFormatsWholeCents) {
    EXPECT_EQ(reg::AmountToCents(0.0), 0);
    EXPECT_EQ(reg::AmountToCents(19.99), 1999);
    EXPECT_EQ(reg::AmountToCents(0.285), 28); // 28.499999... formats as 28
    EXPECT_EQ(reg::AmountToCents(-0.5), -50);
}

class CardAuthBlockContextTest : public testsupport::RegisterContextTest {};

TEST_F(CardAuthBlockContextTest, UnsetHookAnswersZeroWithoutADriver) {
    reg::BankDriverSetup& setup = context.DriverSetup;
    setup.Clear();
    setup.SetRequestType(18);
    setup.SetSetupAnswer(5);
    EXPECT_EQ(reg::bank_driver_request(context, setup.bytes()), 0);
    EXPECT_EQ(setup.SetupAnswer(), 0);

    reg::ChequeAuthRequest& cheque = context.ChequeRequest;
    cheque.SetRequestType(6);
    cheque.SetResultCode(-1);
    reg::bank_driver_request(context, cheque.bytes());
    EXPECT_EQ(cheque.ResultCode(), 0);

    int calls = 0;
    context.driver_request_hook = [&](reg::RegisterContext&, std::span<std::uint8_t> block) {
        ++calls;
        return static_cast<std::int32_t>(block.size());
    };
    EXPECT_EQ(reg::bank_driver_request(context, context.DriverRequest.bytes()), 60);
    EXPECT_EQ(calls, 1);
}

struct ForcedTenderCase {
    const char* label;
    const char* language;
    bool french;
};
void PrintTo(const ForcedTenderCase& c, std::ostream* os) {
    *os << '"' << c.language << '"';
}

class CardAuthBlockForcedTest : public testsupport::RegisterContextTest,
                                public ::testing::WithParamInterface<ForcedTenderCase> {};

TEST_P(CardAuthBlockForcedTest, ApprovesWithAMaskedCardAndNoCardNumberKept) {
    fx.set_terminal_text(shared::TermTagField::language_descriptor, GetParam().language);
    context.LoadSettingsRecords();
    context.Transaction = std::make_unique<shared::TransactionBuffer>(10);
    context.Transaction->header().set_text("posnum", "104233");
    reg::CardAuthBlock& block = context.CardAuth;
    block.SetCardNumber("4111111111111111");
    block.SetTrack("%B4111111111111111^X^2812?");
    block.SetAmount(500);
    context.CardAuthResult.SetCardNumber("4111111111111111");

    reg::FillForcedTenderApproval(context);

    EXPECT_EQ(block.CardNumber(), "***************");
    EXPECT_EQ(block.Track(), "");
    EXPECT_EQ(block.Amount(), 0);
    const reg::CardAuthBlock& result = context.CardAuthResult;
    EXPECT_EQ(result.CardNumber(), "***************");
    EXPECT_EQ(result.Expiry(), "****");
    EXPECT_EQ(result.Result(), 1);
    EXPECT_EQ(result.ResponseText(), "Approved");
    EXPECT_EQ(result.TransactionNumber(), 104233);
    EXPECT_EQ(result.Approval(), "");
    EXPECT_EQ(result.French(), GetParam().french);
    const std::span<const std::uint8_t> b = std::as_const(block).bytes();
    const std::string image(b.begin(), b.end());
    EXPECT_EQ(image.find("4111"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Languages, CardAuthBlockForcedTest,
                         ::testing::Values(ForcedTenderCase{"UpperFr", "FR", true},
                                           ForcedTenderCase{"LowerFr", "fr", true},
                                           ForcedTenderCase{"FrWithBlank", "fr ", false},
                                           ForcedTenderCase{"English", "ENG", false}),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace
