// Tests of the Moneris POSPAD messages: framing, requests, reply records, encodings, the code
// sets and queries of a purchase reply, the slip captions and the card's pay type.
#include "register/devices/moneris_messages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/binary/record_image.h"
#include "platform/time/datetime.h"
#include "register/devices/moneris_captions.h"
#include "shared/settings/storetag_layout.h"

namespace {

using reg::MonerisModel;
using reg::MonPurchaseField;
using reg::TMonPurchaseResponse;
using mon_Fields = std::vector<std::pair<MonPurchaseField, const char*>>;

// A purchase reply of a model with the named fields set (others empty).
TMonPurchaseResponse mon_reply(MonerisModel model, const mon_Fields& fields) {
    TMonPurchaseResponse reply(model);
    for (const auto& [field, text] : fields) reply.SetField(reply.PositionOf(field), text);
    return reply;
}

TEST(mon_Framing, BuildsTheExactBytes) {
    EXPECT_EQ(reg::BuildMessage({"00", "1234", "", "", "", "", ""}),
              std::string("00\x1C" "1234\x1C\x1C\x1C\x1C\x1C\x04"));
    EXPECT_EQ(reg::BuildMessage({"00", "1234", "", "", "", "", ""}).size(), 13u);
    EXPECT_EQ(reg::BuildMessage({"97"}), std::string("97\x04"));
    EXPECT_EQ(reg::BuildMessage({}), "");
    // Texts go out as Windows-1252 bytes.
    EXPECT_EQ(reg::BuildMessage({"\u00e9t\u00e9"}), std::string("\xE9t\xE9\x04"));
}

TEST(mon_Framing, RefusesAFieldHoldingAFramingByte) {
    for (const std::string& bad : {std::string("AB\x1C" "C"), std::string("A\x04")}) {
        try {
            reg::BuildMessage({"42", "99", bad});
            ADD_FAILURE() << "no error";
        } catch (const reg::MonerisMessageError& e) {
            EXPECT_NE(std::string(e.what()).find("field 3"), std::string::npos) << e.what();
        }
    }
}

TEST(mon_Framing, SplitsAtEitherTerminator) {
    EXPECT_EQ(reg::SplitMessage(std::string("006\x1C\x1CX")), (std::vector<std::string>{"006", "", "X"}));
    EXPECT_EQ(reg::SplitMessage(std::string("006\x1C" "A\x04")), (std::vector<std::string>{"006", "A"}));
    EXPECT_EQ(reg::SplitMessage(std::string("\x1C\x1C")), (std::vector<std::string>{"", ""}));
    EXPECT_TRUE(reg::SplitMessage("").empty());
    EXPECT_EQ(reg::SplitMessage(std::string("\xE0\x04")), std::vector<std::string>{"\u00e0"});
    // Round trip.
    const std::vector<std::string> fields{"65", "", "C"};
    EXPECT_EQ(reg::SplitMessage(reg::BuildMessage(fields)), fields);
}

TEST(mon_Records, ReplyFillsPositionsWithinBothCounts) {
    std::vector<std::string> thirty;
    for (int i = 1; i <= 30; ++i) thirty.push_back("f" + std::to_string(i));
    TMonPurchaseResponse vx(MonerisModel::Vx810);
    reg::ResponseToMembers(vx, reg::BuildMessage(thirty));
    ASSERT_EQ(vx.Count(), 23u);
    EXPECT_EQ(vx.Field(1), "f1");
    EXPECT_EQ(vx.Field(23), "f23");
    EXPECT_EQ(vx.Field(24), "");

    reg::ResponseToMembers(vx, reg::BuildMessage({"a", "b", "c", "d", "e"}));
    EXPECT_EQ(vx.Field(5), "e");
    for (std::size_t i = 6; i <= 23; ++i) EXPECT_EQ(vx.Field(i), "") << i;

    TMonPurchaseResponse ipp(MonerisModel::Ipp320);
    EXPECT_EQ(ipp.Count(), 45u);
    reg::TMonCommonResponse common;
    reg::ResponseToMembers(common, reg::BuildMessage({"099", "x", "y", "z"}));
    EXPECT_EQ(common.Fields(), (std::vector<std::string>{"099", "x", "y"}));
    common.Clear();
    EXPECT_EQ(common.Fields(), (std::vector<std::string>{"", "", ""}));
    EXPECT_EQ(reg::TMonBatchCloseResponse().Count(), 29u);
    EXPECT_EQ(reg::TMonRetrieveCardTotalsResponse().Count(), 26u);
    EXPECT_EQ(reg::TMonInitializationResponse().Count(), 6u);
    EXPECT_EQ(reg::TMonConfigurationResponse().Count(), 2u);
}

TEST(mon_Records, ModelsPlaceTheNamedFields) {
    const TMonPurchaseResponse vx = mon_reply(MonerisModel::Vx810, {{MonPurchaseField::CardNumber, "4111"}});
    EXPECT_EQ(vx.Field(5), "4111");
    EXPECT_EQ(vx.PositionOf(MonPurchaseField::Tip), 0u);
    EXPECT_EQ(vx.Get(MonPurchaseField::Tip), "");
    const TMonPurchaseResponse ipp = mon_reply(MonerisModel::Ipp320, {{MonPurchaseField::CardNumber, "4111"},
                                                                      {MonPurchaseField::Tsi, "E800"}});
    EXPECT_EQ(ipp.Field(19), "4111");
    EXPECT_EQ(ipp.Field(41), "E800");
    EXPECT_EQ(ipp.Get(MonPurchaseField::Expiry), "");
}

TEST(mon_Requests, FieldsInWireOrder) {
    reg::TMonPurchaseRequest request;
    request.Build(MonerisModel::Vx810, false, 1234);
    EXPECT_EQ(reg::BuildMessage(request.Fields()), std::string("00\x1C" "1234\x1C\x1C\x1C\x1C\x1C\x04"));
    request.Build(MonerisModel::Ipp320, true, -550);
    EXPECT_EQ(request.Fields(), (std::vector<std::string>{"04", "550", "0", "", "", "", "", "", "", "", ""}));

    EXPECT_EQ(reg::InitializationRequest("T66", "M77"), (std::vector<std::string>{"90", "T66", "M77", "", ""}));
    EXPECT_EQ(reg::BatchCloseRequest(MonerisModel::Ipp320), (std::vector<std::string>{"65", "C"}));
    EXPECT_EQ(reg::BatchCloseRequest(MonerisModel::Vx810), (std::vector<std::string>{"65", "", "C"}));
    EXPECT_EQ(reg::CardTotalsRequest("AX"), (std::vector<std::string>{"62", "AX"}));
    EXPECT_EQ(reg::AbortRequest(), std::vector<std::string>{"97"});
    EXPECT_EQ(reg::ConfigurationRequest({"a", "", "b"}), (std::vector<std::string>{"a", "", "b"}));

    reg::TMonDisplayMessageRequest display;
    display.SetLines("TERMINAL 3", "", "A LINE LONGER THAN SIXTEEN", "X");
    EXPECT_EQ(display.Fields(), (std::vector<std::string>{"42", "99", "TERMINAL 3      ", "                ",
                                                          "A LINE LONGER TH", "X               "}));
}

struct mon_QueryCase {
    const char* name;
    MonerisModel model;
    mon_Fields fields;
    bool (TMonPurchaseResponse::*query)() const;
    bool expected;
};
void PrintTo(const mon_QueryCase& c, std::ostream* os) {
    *os << c.name;
}

class mon_QueryTest : public ::testing::TestWithParam<mon_QueryCase> {};

TEST_P(mon_QueryTest, CodeSets) {
    const mon_QueryCase& c = GetParam();
    EXPECT_EQ((mon_reply(c.model, c.fields).*c.query)(), c.expected);
}

using R = TMonPurchaseResponse;
using F = MonPurchaseField;
constexpr MonerisModel kVx = MonerisModel::Vx810;
constexpr MonerisModel kIpp = MonerisModel::Ipp320;

INSTANTIATE_TEST_SUITE_P(
    Cases, mon_QueryTest,
    ::testing::Values(
        mon_QueryCase{"Condition52Completed", kVx, {{F::ConditionCode, "52"}}, &R::IsCompleted, true},
        mon_QueryCase{"Condition52NotInitRequest", kVx, {{F::ConditionCode, "52"}}, &R::IsHostInitRequested, false},
        mon_QueryCase{"Condition052InitRequest", kVx, {{F::ConditionCode, "052"}}, &R::IsHostInitRequested, true},
        mon_QueryCase{"Condition400TimedOut", kVx, {{F::ConditionCode, "400"}}, &R::IsPinpadTimedOut, true},
        mon_QueryCase{"Condition401Cancelled", kVx, {{F::ConditionCode, "401"}}, &R::IsUserCancelled, true},
        mon_QueryCase{"Response991Removed", kVx, {{F::ResponseCode, "991"}}, &R::IsCardRemoved, true},
        mon_QueryCase{"Condition607Removed", kIpp, {{F::ConditionCode, "607"}}, &R::IsCardRemoved, true},
        mon_QueryCase{"Response990Declined", kVx, {{F::ResponseCode, "990"}}, &R::IsDeclinedByCard, true},
        mon_QueryCase{"Condition608NotCompleted", kVx, {{F::ConditionCode, "608"}}, &R::IsConditionNotCompleted, true},
        mon_QueryCase{"Response821NotCompleted", kVx, {{F::ResponseCode, "821"}}, &R::IsResponseNotCompleted, true},
        mon_QueryCase{"Iso05NotApproved", kVx, {{F::IsoCode, "05"}}, &R::IsIsoNotApproved, true},
        mon_QueryCase{"Iso00Approved", kVx, {{F::IsoCode, "00"}}, &R::IsIsoNotApproved, false},
        mon_QueryCase{"ApprovedWithAllThree", kVx,
                      {{F::ConditionCode, "099"}, {F::ResponseCode, "027"}, {F::AuthNumber, "A1"}},
                      &R::IsApproved, true},
        mon_QueryCase{"NotApprovedWithoutAuthNumber", kVx,
                      {{F::ConditionCode, "099"}, {F::ResponseCode, "027"}, {F::AuthNumber, "  "}},
                      &R::IsApproved, false},
        mon_QueryCase{"NotApprovedResponse50", kVx,
                      {{F::ConditionCode, "099"}, {F::ResponseCode, "050"}, {F::AuthNumber, "A1"}},
                      &R::IsApproved, false},
        mon_QueryCase{"LettersResponseNotApproved", kIpp,
                      {{F::ConditionCode, "099"}, {F::ResponseCode, "AB"}, {F::AuthNumber, "A1"}},
                      &R::IsApproved, false},
        mon_QueryCase{"LettersCardKindIsDebit", kVx, {{F::CardKind, "XY"}}, &R::IsDebitCard, true},
        mon_QueryCase{"ClearedReplyIsDebit", kIpp, {}, &R::IsDebitCard, true},
        mon_QueryCase{"ClearedReplyNotApproved", kIpp, {}, &R::IsApproved, false},
        mon_QueryCase{"Kind4IsCredit", kVx, {{F::CardKind, "4"}}, &R::IsCreditCard, true},
        mon_QueryCase{"Kind4NotDebit", kVx, {{F::CardKind, "4"}}, &R::IsDebitCard, false},
        mon_QueryCase{"Language6English", kVx, {{F::LanguageCode, "6"}}, &R::IsReplyEnglish, true},
        mon_QueryCase{"Language5French", kIpp, {{F::LanguageCode, "5"}}, &R::IsReplyFrench, true},
        mon_QueryCase{"CvmB", kIpp, {{F::CvmIndicator, "B"}}, &R::IsCvmBoth, true},
        mon_QueryCase{"IppEntryQSwiped", kIpp, {{F::EntryIndicator, "Q"}}, &R::IsSwipedEntry, true},
        mon_QueryCase{"IppEntryFChipSwiped", kIpp, {{F::EntryIndicator, "F"}}, &R::IsChipCardSwiped, true},
        mon_QueryCase{"IppEntryH", kIpp, {{F::EntryIndicator, "H"}}, &R::IsEntryIndicatorH, true},
        mon_QueryCase{"VxEntrySwiped", kVx, {{F::EntryMode, "S"}}, &R::IsSwipedEntry, true},
        mon_QueryCase{"VxEntryKeyedNotSwiped", kVx, {{F::EntryMode, "M"}}, &R::IsSwipedEntry, false},
        mon_QueryCase{"IppChipDataByPin", kIpp, {{F::CvmIndicator, "P"}}, &R::HasChipData, true},
        mon_QueryCase{"IppNoChipDataBySignature", kIpp, {{F::CvmIndicator, "S"}}, &R::HasChipData, false},
        mon_QueryCase{"VxChipDataByTvr", kVx, {{F::Tvr, "0080"}}, &R::HasChipData, true},
        mon_QueryCase{"VxNoChipData", kVx, {{F::CvmIndicator, "P"}}, &R::HasChipData, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(mon_Language, ReplyLanguageThenTerminal) {
    const TMonPurchaseResponse french_reply = mon_reply(kVx, {{F::LanguageCode, "4"}});
    EXPECT_TRUE(reg::IsReplyLanguageFrench(french_reply, "EN"));
    EXPECT_FALSE(french_reply.IsEnglishReceipt("EN"));
    const TMonPurchaseResponse unknown = mon_reply(kVx, {{F::LanguageCode, "1"}});
    EXPECT_TRUE(reg::IsReplyLanguageFrench(unknown, "fr"));
    EXPECT_FALSE(reg::IsReplyLanguageFrench(unknown, "EN"));
    const TMonPurchaseResponse english = mon_reply(kVx, {{F::LanguageCode, "3"}});
    EXPECT_FALSE(reg::IsReplyLanguageFrench(english, "FR"));
    EXPECT_TRUE(english.IsEnglishReceipt("FR"));
    EXPECT_EQ(reg::GetCardRemovedCaption(french_reply, "EN"), " CARTEE RETIREE - 991 ");
    EXPECT_EQ(reg::GetCardRemovedCaption(english, "FR"), " CARD REMOVED - 991 ");
}

TEST(mon_Encodings, DatesAmountsAndCounts) {
    const platform::TDateTime decoded = reg::DecodePinpadDateTime("991231235959");
    EXPECT_EQ(platform::format_date_time("yyyy-mm-dd hh:nn:ss", decoded), "2099-12-31 23:59:59");
    EXPECT_EQ(reg::DecodePinpadDateTime("9912312359"), 0.0);
    EXPECT_EQ(reg::DecodePinpadDateTime("991331235959"), 0.0);
    EXPECT_EQ(reg::DecodePinpadDateTime("240230120000"), 0.0); // 30 February
    EXPECT_EQ(reg::DecodePinpadDateTime(""), 0.0);
    EXPECT_EQ(reg::FormatCentsAmount("5"), "0.05");
    EXPECT_EQ(reg::FormatCentsAmount(""), "0.00");
    EXPECT_EQ(reg::FormatCentsAmount("1234"), "12.34");
    EXPECT_EQ(reg::FormatCentsAmount("x1"), "0.00");
    EXPECT_EQ(reg::FormatCount("007"), "7");
    EXPECT_EQ(reg::FormatCount("abc"), "0");
}

struct mon_ResultCase {
    const char* name;
    mon_Fields fields;
    const char* english;
    const char* french;
};
void PrintTo(const mon_ResultCase& c, std::ostream* os) {
    *os << c.name;
}

class mon_ResultTest : public ::testing::TestWithParam<mon_ResultCase> {};

TEST_P(mon_ResultTest, FirstMatchingRowInTheSlipLanguage) {
    const mon_ResultCase& c = GetParam();
    for (MonerisModel model : {kVx, kIpp}) {
        const TMonPurchaseResponse reply = mon_reply(model, c.fields);
        EXPECT_EQ(reg::GetResultCaption(reply, false), c.english);
        EXPECT_EQ(reg::GetResultCaption(reply, true), c.french);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, mon_ResultTest,
    ::testing::Values(
        mon_ResultCase{"Approved",
                       {{F::ConditionCode, "099"}, {F::IsoCode, "00"}, {F::ResponseCode, "027"}, {F::AuthNumber, "X9"}},
                       "00 APPROVED - THANK YOU 027", "00 APPROUVEE - MERCI 027"},
        mon_ResultCase{"DeclinedCreditCardBeforeIsoRow",
                       {{F::ConditionCode, "099"}, {F::IsoCode, "05"}, {F::ResponseCode, "051"}, {F::CardKind, "4"}},
                       "05 TRANSACTION NOT APPROVED 051", "05 OPERATION REFUSEE 051"},
        mon_ResultCase{"CancelledWithoutCodes",
                       {{F::ConditionCode, "401"}, {F::IsoCode, "05"}, {F::ResponseCode, "051"}},
                       " Transaction Cancelled ", " Operation Annulee "},
        mon_ResultCase{"CardRemoved", {{F::ResponseCode, "991"}, {F::IsoCode, "05"}},
                       " TRANSACTION NOT COMPLETED ", " OPERATION NON EXECUTEE "},
        mon_ResultCase{"ResponseNotCompletedWithCodes", {{F::IsoCode, "12"}, {F::ResponseCode, "100"}, {F::CardKind, "4"}},
                       "12 TRANSACTION NOT COMPLETED 100", "12 OPERATION NON COMPLETEE 100"},
        mon_ResultCase{"ClearedReply", {}, " TRANSACTION NOT COMPLETED ", " OPERATION NON COMPLETEE "},
        mon_ResultCase{"UnknownKindMatchesNothing", {{F::CardKind, "7"}, {F::IsoCode, "00"}}, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(mon_Captions, VerificationEntryAndDetail) {
    EXPECT_EQ(reg::GetCvmCaption(mon_reply(kVx, {{F::CvmIndicator, "S"}}), "EN"), "Verified by Signature");
    EXPECT_EQ(reg::GetCvmCaption(mon_reply(kVx, {{F::CvmIndicator, "B"}, {F::LanguageCode, "4"}}), "EN"),
              "Verifiee Par NIP");
    EXPECT_EQ(reg::GetCvmCaption(mon_reply(kVx, {{F::CvmIndicator, "X"}}), "EN"), "");
    EXPECT_EQ(reg::GetEntryModeCaption(mon_reply(kVx, {{F::EntryMode, "S"}}), "FR"), "  ");
    EXPECT_EQ(reg::GetEntryModeCaption(mon_reply(kVx, {{F::EntryMode, "G"}}), "FR"), " Carte \u00e0 Puce Tap\u00e9e ");
    EXPECT_EQ(reg::GetEntryModeCaption(mon_reply(kVx, {{F::EntryMode, "G"}}), "EN"), " Chip Card Keyed ");
    EXPECT_EQ(reg::GetEntryModeCaption(mon_reply(kVx, {{F::EntryMode, "F"}}), "EN"), " CHIP CARD SWIPED ");
    EXPECT_EQ(reg::GetEntryModeCaption(mon_reply(kVx, {{F::EntryMode, "Z"}}), "EN"), "");
    EXPECT_EQ(reg::GetDeclinedByCardCaption(true), " REFUSEE PAR LA CARTE - 990");
    EXPECT_EQ(reg::GetChipMalfunctionCaption(mon_reply(kIpp, {}), "EN"), " Chip Card Malfunction ");
    EXPECT_EQ(reg::GetCardSlipDetail(mon_reply(
                  kIpp, {{F::SlipDetail1, "D1"}, {F::SlipDetail2, "D2"}, {F::EntryIndicator, "H"}})),
              "D1 D2 H");
    EXPECT_EQ(reg::GetCardSlipDetail(mon_reply(kVx, {{F::SlipDetail1, "D1"}, {F::SlipDetail2, "D2"}, {F::EntryMode, "S"}})),
              "D1D2S");
}

class mon_PayType : public ::testing::Test {
protected:
    std::vector<std::uint8_t> store = std::vector<std::uint8_t>(shared::kStoreTagSize, 0);
    void network(int index, const char* code) {
        platform::write_text(store, shared::storetag_field(shared::StoreTagField::network_pay_code), code,
                             static_cast<std::size_t>(index));
    }
    // The raw two bytes of an entry (a two-character code fills it without a terminator).
    void card_code(int index, std::string_view bytes) {
        platform::write_bytes(store, shared::storetag_field(shared::StoreTagField::pay_cc_code), bytes,
                              static_cast<std::size_t>(index));
    }
};

TEST_F(mon_PayType, IppCardTypeCodeSelectsTheNetworkCode) {
    network(1, "X");
    network(4, "3");
    network(6, "3");
    EXPECT_EQ(reg::CardPayTypeIndex(mon_reply(kIpp, {{F::CardTypeCode, "AX"}}), store), 4);
    EXPECT_EQ(reg::CardPayTypeIndex(mon_reply(kIpp, {{F::CardTypeCode, "ZZ"}}), store), -1);
    network(8, "2");
    EXPECT_EQ(reg::CardPayTypeIndex(mon_reply(kIpp, {{F::CardTypeCode, "ZZ"}}), store), 8);
    EXPECT_EQ(reg::CardPayTypeIndex(mon_reply(kIpp, {{F::CardTypeCode, "V"}}), store), 8);
}

TEST_F(mon_PayType, VxDinersByNetworkCodeOthersByFirstDigit) {
    network(2, "6");
    card_code(0, "41");
    card_code(3, std::string_view("4\0", 2));
    card_code(5, std::string_view("4\0", 2));
    EXPECT_EQ(reg::CardPayTypeIndex(mon_reply(kVx, {{F::CardName, " Diners "}, {F::CardNumber, "4111"}}), store), 2);
    EXPECT_EQ(reg::CardPayTypeIndex(mon_reply(kVx, {{F::CardName, "visa"}, {F::CardNumber, "4111"}}), store), 3);
    EXPECT_EQ(reg::CardPayTypeIndex(mon_reply(kVx, {{F::CardName, "master"}, {F::CardNumber, "5111"}}), store), -1);
    EXPECT_EQ(reg::CardPayTypeIndex(mon_reply(kVx, {{F::CardName, "visa"}}), store), -1);
}

} // namespace
