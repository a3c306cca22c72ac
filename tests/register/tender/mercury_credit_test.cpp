// The Mercury credit flows over the stand-in Datacap and RBA controls: the card read at the
// pinpad, sale, return and pre-authorization, the Datacap outcomes as results, the voice
// authorization, the pre-authorization capture, the pinpad card read, the RBA start-up and the
// dispatcher's route through the tender folder's device host.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "mercury_fixture.h"
#include "register/core/track_text.h"
#include "register/devices/driver_requests.h"

namespace {

using shared::TermTagField;

TEST_F(mercury_Test, ACanadianRequestWithoutCardReadsAtThePinpadThenSellsSwiped) {
    dsi->replies = {
        mercury_reply("Success", "Card read", std::string("<Track2>") + kMercuryTrack + "</Track2>"),
        mercury_approved("12.50")};
    reg::CardAuthBlock block = request(33, 1250);
    reg::mercury_credit_route(context, block, false);

    ASSERT_EQ(dsi->calls.size(), 2u);
    EXPECT_EQ(dsi->calls[0].name, "ProcessCanadianTransaction");
    EXPECT_EQ(sent(0, "Transaction/Amount/Purchase"), "0.00");
    EXPECT_EQ(sent(1, "Transaction/TranCode"), "Sale");
    EXPECT_EQ(sent(1, "Transaction/Account/Track2"), "4500123412341234=2812101123");
    EXPECT_EQ(sent(1, "Transaction/Amount/Purchase"), "12.50");
    EXPECT_EQ(sent(1, "Transaction/InvoiceNo"), "104233");
    EXPECT_EQ(sent(1, "Transaction/OperatorID"), "12");
    EXPECT_EQ(block.Result(), 1);
    EXPECT_EQ(block.Approval(), "A1234");
    EXPECT_EQ(block.ResponseText(), "AP*");
    EXPECT_TRUE(block.Swiped());
    EXPECT_EQ(context.Sale.tender.cardNumber, "4500123412341234");
    EXPECT_EQ(context.Sale.tender.expiry, "1228");
    for (const std::string& line : log_lines())
        EXPECT_EQ(line.find("4500123412341234"), std::string::npos) << line;
}

struct mercury_StopCase {
    const char* name;
    const char* text;
    const char* lowered;
    const char* padType;
    std::int64_t waitedMs;
};
void PrintTo(const mercury_StopCase& c, std::ostream* os) {
    *os << c.name;
}
class mercury_Stop : public mercury_Test, public ::testing::WithParamInterface<mercury_StopCase> {};

TEST_P(mercury_Stop, AStoppedPinpadReadEndsWithTheLowerCasedTextAndNoCreditRequest) {
    const mercury_StopCase& c = GetParam();
    form->Settings.CadDebit.PinPadType = c.padType;
    dsi->replies = {mercury_reply("Error", c.text)};
    reg::CardAuthBlock block = request(33, 1250);
    block.SetResult(9);
    const std::int64_t before = ticks();
    reg::mercury_credit_route(context, block, false);
    EXPECT_EQ(block.Result(), 0);
    EXPECT_EQ(block.ResponseText(), c.lowered);
    EXPECT_EQ(dsi->calls.size(), 1u);
    EXPECT_EQ(ticks() - before, c.waitedMs);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, mercury_Stop,
    ::testing::Values(mercury_StopCase{"Cancelled", "Cancelled", "cancelled", "Mercury1", 0},
                      mercury_StopCase{"NakError", "NAK Error", "nak error", "Mercury1", 0},
                      mercury_StopCase{"PinMismatch", "PIN does not match", "pin does not match", "Mercury1",
                                       0},
                      mercury_StopCase{"PinpadTimeoutOnMercury1", "Timeout waiting for pinpad",
                                       "timeout waiting for pinpad", "mercury1", 30000},
                      mercury_StopCase{"PinpadTimeoutOnOtherPad", "Timeout waiting for pinpad",
                                       "timeout waiting for pinpad", "iPP320", 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(mercury_Test, AUsTerminalReadsTheCardThroughTheRbaPinpad) {
    service('_');
    rba->replies = {mercury_rba_reply("Success", "Debit")};
    reg::CardAuthBlock block = request(33, 1500);
    reg::mercury_credit_route(context, block, false);
    EXPECT_EQ(block.Result(), 0);
    // The block's response text holds 40 characters.
    EXPECT_EQ(block.ResponseText(), std::string("Switch from Credit to Debit is not allowed").substr(0, 40));
    EXPECT_TRUE(dsi->calls.empty());
    ASSERT_EQ(rba->calls.size(), 1u);
    EXPECT_EQ(mercury_field(rba->calls[0].request, "TranType"), "Credit");
    EXPECT_EQ(mercury_field(rba->calls[0].request, "TranCode"), "Sale");
    EXPECT_EQ(mercury_field(rba->calls[0].request, "ComPort"), "3");

    rba->replies = {mercury_rba_reply("Error", "", "Card removed")};
    reg::CardAuthBlock failed = request(33, 1500);
    reg::mercury_credit_route(context, failed, false);
    EXPECT_EQ(failed.Result(), 0);
    EXPECT_EQ(failed.ResponseText(), "Card removed");

    rba->replies = {mercury_rba_reply("Success", "Credit")};
    dsi->replies = {mercury_approved("15.00")};
    reg::CardAuthBlock credit = request(33, 1500);
    reg::mercury_credit_route(context, credit, false);
    EXPECT_EQ(credit.Result(), 1);
    ASSERT_EQ(dsi->calls.size(), 1u);
    EXPECT_EQ(sent(0, "Transaction/Account/Track2"), "4500123412341234=2812101123");
    EXPECT_EQ(context.Sale.tender.cardNumber, "4500123412341234");
}

TEST_F(mercury_Test, ACreditWithoutTheRbaControlFailsClearly) {
    service('_');
    platform::native::ScopedControl none{
        reg::kIngenicoRbaControl, std::make_shared<reg::NotInstalledIngenicoRBAX>(reg::kIngenicoRbaControl)};
    reg::CardAuthBlock block = request(33, 1500);
    block.SetResult(1);
    reg::mercury_credit_route(context, block, false);
    EXPECT_EQ(block.Result(), 0);
    EXPECT_FALSE(block.ResponseText().empty());
}

TEST_F(mercury_Test, AnApprovedPreAuthorizationMarksTheHeaderAndKeepsTheCard) {
    flag(TermTagField::pre_auth_mode, true);
    dsi->replies = {mercury_approved("12.50")};
    reg::CardAuthBlock block = swiped(1250);
    reg::mercury_credit_route(context, block, true);

    EXPECT_EQ(sent(0, "Transaction/TranCode"), "PreAuth");
    EXPECT_EQ(sent(0, "Transaction/Amount/Authorize"), "12.50");
    EXPECT_EQ(block.Result(), 2);
    const auto header = std::as_const(*context.Transaction).header();
    EXPECT_EQ(header.integer("authed"), 5);
    EXPECT_EQ(header.text("authnum"), "A1234");
    EXPECT_EQ(header.text("custname"), "KAb01");
    EXPECT_DOUBLE_EQ(header.real("foid"), 1250.0);
    EXPECT_EQ(reg::mercury_state(context).PreAuthCards,
              (std::vector<std::string>{"104233,4500123412341234,1228"}));
}

TEST_F(mercury_Test, ARefundIsAKeyedReturnForTheAbsoluteAmount) {
    dsi->replies = {mercury_approved("10.00")};
    reg::CardAuthBlock block = keyed(-1000);
    reg::mercury_credit_route(context, block, false);
    EXPECT_EQ(sent(0, "Transaction/TranCode"), "Return");
    EXPECT_EQ(sent(0, "Transaction/Amount/Purchase"), "10.00");
    EXPECT_EQ(sent(0, "Transaction/Account/AcctNo"), "5500111122223333");
    EXPECT_EQ(sent(0, "Transaction/Account/ExpDate"), "0429");
    EXPECT_EQ(block.Result(), 1);
}

struct mercury_OutcomeCase {
    const char* name;
    std::string reply;
    bool voice;
    bool unattended;
    int result;
    const char* response;
};
void PrintTo(const mercury_OutcomeCase& c, std::ostream* os) {
    *os << c.name;
}
class mercury_Outcome : public mercury_Test, public ::testing::WithParamInterface<mercury_OutcomeCase> {};

TEST_P(mercury_Outcome, DatacapOutcomesBecomeResults) {
    const mercury_OutcomeCase& c = GetParam();
    flag(TermTagField::support_real_time_voice_auth, c.voice);
    flag(TermTagField::unattended_operation, c.unattended);
    if (c.reply.empty())
        dsi->failure = "link lost";
    else
        dsi->replies = {QString::fromStdString(c.reply)};
    reg::CardAuthBlock block = keyed(2000);
    reg::mercury_credit_route(context, block, false);
    EXPECT_EQ(block.Result(), c.result);
    EXPECT_EQ(block.ResponseText(), c.response);
}

const std::string kMercuryReferral =
    mercury_reply("Declined", "CALL CENTER", "<DSIXReturnCode>000000</DSIXReturnCode>").toStdString();
const std::string kMercuryNoConnection =
    mercury_reply("Error", "No Connection", "<DSIXReturnCode>003051</DSIXReturnCode>").toStdString();
const std::string kMercuryNoAuthCode = mercury_reply("Approved", "AP").toStdString();

INSTANTIATE_TEST_SUITE_P(
    Cases, mercury_Outcome,
    ::testing::Values(
        mercury_OutcomeCase{"Referral", kMercuryReferral, false, false, -1, "CALL CENTER"},
        mercury_OutcomeCase{"ReferralUnattended", kMercuryReferral, false, true, 0, "CALL CENTER"},
        mercury_OutcomeCase{"Declined", mercury_reply("Declined", "DECLINED").toStdString(), false, false, 0,
                            "DECLINED"},
        mercury_OutcomeCase{"NoConnectionWithVoice", kMercuryNoConnection, true, false, 0, "No Connection"},
        mercury_OutcomeCase{"NoConnectionWithoutVoice", kMercuryNoConnection, false, false, -1,
                            "No Connection"},
        mercury_OutcomeCase{"NoConnectionUnattended", kMercuryNoConnection, false, true, 0, "No Connection"},
        mercury_OutcomeCase{"ApprovedWithoutAuthCode", kMercuryNoAuthCode, false, false, 1, "AP"},
        mercury_OutcomeCase{"ControlFailure", "", false, false, 0, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(mercury_Test, AVoiceAuthorizationOfANegativeAmountIsAReturn) {
    flag(TermTagField::support_real_time_voice_auth, true);
    dsi->replies = {mercury_approved("25.00")};
    reg::CardAuthBlock block = swiped(-2500);
    // Through the credit form's hook, as the form calls it.
    EXPECT_EQ(reg::tender_features(context).MercuryVoiceAuth(context, block, true, "VA7788"), 1);
    EXPECT_EQ(sent(0, "Transaction/TranCode"), "Return");
    EXPECT_EQ(sent(0, "Transaction/Amount/Purchase"), "25.00");
    EXPECT_EQ(sent(0, "Transaction/TranInfo/AuthCode"), "VA7788");
    EXPECT_EQ(sent(0, "Transaction/Account/Track2"), "4500123412341234=2812101123");

    dsi->replies = {mercury_reply("Declined", "NO VOICE")};
    reg::CardAuthBlock keyedBlock = keyed(2500);
    EXPECT_EQ(reg::mercury_voice_auth(context, keyedBlock, false, "VA1"), 0);
    EXPECT_EQ(sent(1, "Transaction/TranCode"), "VoiceAuth");
    EXPECT_EQ(sent(1, "Transaction/Account/AcctNo"), "5500111122223333");
    EXPECT_EQ(keyedBlock.ResponseText(), "NO VOICE");
}

TEST_F(mercury_Test, ACaptureSendsTheKeptCardAndTheHeaderValues) {
    context.Transaction->header().set_real("foid", 4200.0);
    context.Transaction->header().set_text("authnum", "A1234");
    context.Transaction->header().set_text("custname", "KAb01");
    reg::mercury_state(context).PreAuthCards = {"104233,4500123412341234,1228"};
    dsi->replies = {mercury_approved("44.00")};
    double authorized = 0.0;
    const std::int64_t before = ticks();
    EXPECT_TRUE(reg::mercury_preauth_capture(context, 2.00, authorized));
    EXPECT_GE(ticks() - before, 100);
    EXPECT_DOUBLE_EQ(authorized, 44.00);
    const auto& call = dsi->calls.back();
    EXPECT_EQ(mercury_field(call.text, "Transaction/TranCode"), "PreAuthCapture");
    EXPECT_EQ(mercury_field(call.text, "Transaction/Account/AcctNo"), "4500123412341234");
    EXPECT_EQ(mercury_field(call.text, "Transaction/Account/ExpDate"), "1228");
    EXPECT_EQ(mercury_field(call.text, "Transaction/Amount/Purchase"), "42.00");
    EXPECT_EQ(mercury_field(call.text, "Transaction/Amount/Gratuity"), "2.00");
    EXPECT_EQ(mercury_field(call.text, "Transaction/TranInfo/AcqRefData"), "KAb01");
    EXPECT_EQ(mercury_field(call.text, "Transaction/InvoiceNo"), "104233");
    EXPECT_EQ(mercury_field(call.text, "Transaction/OperatorID"), "12");
    EXPECT_EQ(reg::mercury_state(context).LastResponseText, "AP*");

    // A sale not kept sends no card; a declined capture answers false.
    reg::mercury_state(context).PreAuthCards.clear();
    dsi->replies = {mercury_reply("Declined", "Invalid")};
    EXPECT_FALSE(reg::mercury_preauth_capture(context, 0.0, authorized));
    EXPECT_EQ(mercury_field(dsi->calls.back().text, "Transaction/Account/AcctNo"), "");
    EXPECT_EQ(mercury_field(dsi->calls.back().text, "Transaction/Account/ExpDate"), "");
    EXPECT_EQ(reg::mercury_state(context).LastResponseText, "Invalid");
}

TEST_F(mercury_Test, PreAuthorizedCardsAreFoundAndRemovedByTransactionNumber) {
    auto& cards = reg::mercury_state(context).PreAuthCards;
    cards = {reg::MakePreAuthEntry("10", "4111", "0127"), reg::MakePreAuthEntry("104", "5500", "0228")};
    EXPECT_EQ(cards[1], "104,5500,0228");
    EXPECT_EQ(reg::FindPreAuthCard(context, "104"), 1);
    EXPECT_EQ(reg::FindPreAuthCard(context, "1"), -1);
    EXPECT_EQ(reg::PreAuthKey(cards[1]), "104");
    EXPECT_EQ(reg::PreAuthAccount(cards[1]), "5500");
    EXPECT_EQ(reg::PreAuthExpiry(cards[1]), "0228");
    EXPECT_EQ(reg::PreAuthExpiry("7,4111"), "");
    reg::RemovePreAuthCard(context, "10");
    reg::RemovePreAuthCard(context, "999");
    EXPECT_EQ(cards, (std::vector<std::string>{"104,5500,0228"}));
}

TEST_F(mercury_Test, TheDispatcherRoutesAMercuryCreditThroughTheTenderDeviceHost) {
    context.DevicesHost = std::make_shared<reg::TenderDeviceHost>(context);
    dsi->replies = {mercury_approved("20.00")};
    reg::CardAuthBlock block = keyed(2000);
    EXPECT_EQ(reg::tsrrtf_call(context, block.bytes()), 1);
    EXPECT_EQ(block.Result(), 1);
    EXPECT_EQ(block.Approval(), "A1234");
    ASSERT_EQ(dsi->calls.size(), 1u);
    EXPECT_EQ(sent(0, "Transaction/TranCode"), "Sale");
    context.DevicesHost.reset();
}

TEST_F(mercury_Test, ThePinpadCardReadNeedsAPortAndAMercuryTerminal) {
    dsi->replies = {mercury_reply("Success", "", std::string("<Track2>") + kMercuryTrack + "</Track2>")};
    terminal(TermTagField::pp_port, 0);
    EXPECT_EQ(reg::ReadCardThroughPinpad(context), "");
    terminal(TermTagField::pp_port, 4);
    service(5);
    EXPECT_EQ(reg::ReadCardThroughPinpad(context), "");
    EXPECT_TRUE(dsi->calls.empty()) << "no Datacap form was made";

    service('_');
    EXPECT_EQ(reg::ReadCardThroughPinpad(context), kMercuryTrack);
    ASSERT_EQ(dsi->calls.back().name, "ProcessCanadianTransaction");
    EXPECT_EQ(sent(dsi->calls.size() - 1, "Transaction/Amount/Purchase"), "0.00");
    EXPECT_EQ(sent(dsi->calls.size() - 1, "Transaction/OperatorID"), "0");
    EXPECT_EQ(sent(dsi->calls.size() - 1, "Transaction/InvoiceNo"), "0");
    EXPECT_EQ(sent(dsi->calls.size() - 1, "Transaction/ComPort"), "4");
    EXPECT_EQ(sent(dsi->calls.size() - 1, "Transaction/Amount/Gratuity"), "");
}

TEST_F(mercury_Test, TheTenderStepsPinpadCardNumberIsTheTracksAccount) {
    dsi->replies = {mercury_reply("Success", "", std::string("<Track2>") + kMercuryTrack + "</Track2>")};
    EXPECT_EQ(reg::tender_features(context).ReadMercuryCard(context), "4500123412341234");
    terminal(TermTagField::pp_port, 0);
    EXPECT_EQ(reg::tender_features(context).ReadMercuryCard(context), "");
}

TEST_F(mercury_Test, TheRbaPinpadIsInitializedOnlyWithAPort) {
    terminal(TermTagField::pp_port, 0);
    reg::InitIngenicoRba(context);
    EXPECT_TRUE(rba->calls.empty());
    terminal(TermTagField::pp_port, 2);
    reg::InitIngenicoRba(context);
    ASSERT_EQ(rba->calls.size(), 1u);
    EXPECT_EQ(mercury_field(rba->calls[0].request, "Command"), "Init");
    EXPECT_EQ(mercury_field(rba->calls[0].request, "ComPort"), "2");
    EXPECT_EQ(mercury_field(rba->calls[0].request, "TranType1"), "Credit");
    EXPECT_EQ(mercury_field(rba->calls[0].request, "TranType2"), "Debit");
}

TEST_F(mercury_Test, ASwipedTrackGivesTheAccountTheMmyyExpiryAndTheServiceCode) {
    std::string track = kMercuryTrack;
    reg::CleanTrackText(track);
    EXPECT_EQ(track, "4500123412341234=2812101123");
    std::string account, expiry, service_code;
    reg::ParseTrack(track, &account, &expiry, &service_code);
    EXPECT_EQ(account, "4500123412341234");
    EXPECT_EQ(expiry, "1228");
    EXPECT_EQ(service_code, "101");
}

} // namespace
