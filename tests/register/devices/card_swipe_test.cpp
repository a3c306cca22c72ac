// The last swipe as the sale reads it: the kinds of its tracks, the account matched with the
// pay types (ReadMagCard) and the Air Miles collector number.
#include "register/devices/card_swipe.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>

#include "register/core/register_context.h"
#include "register/devices/card_data.h"
#include "register_fixture.h"
#include "shared/settings/termtag_layout.h"

namespace {

// The card area as a serial swipe of that text leaves it.
reg::TCardData cardswipe_read(std::string_view text) {
    reg::TCardData data;
    data.SetRawText(text);
    data.flags = reg::card_flag::Track2;
    reg::magcard_parse(data, reg::tmag_card_class(0, false), text.front());
    return data;
}

struct cardswipe_KindCase {
    const char* name;
    const char* swipe;
    bool track1;
    bool track2;
    int track1Kind;
    int track2Kind;
    const char* track2Text;
    const char* track2Expiry;
    const char* airMiles;
};

void PrintTo(const cardswipe_KindCase& c, std::ostream* os) {
    *os << c.name;
}

class cardswipe_KindTest : public ::testing::TestWithParam<cardswipe_KindCase> {};

TEST_P(cardswipe_KindTest, TheTracksAreReadWithTheirKinds) {
    const cardswipe_KindCase& c = GetParam();
    const reg::TCardData data = cardswipe_read(c.swipe);
    reg::SwipedCard card;
    EXPECT_EQ(reg::SwipedCardOf(data, card), c.track1 || c.track2);
    EXPECT_EQ(card.track1, c.track1);
    EXPECT_EQ(card.track2, c.track2);
    EXPECT_EQ(card.track1Kind, c.track1Kind);
    EXPECT_EQ(card.track2Kind, c.track2Kind);
    EXPECT_EQ(card.track2Text, c.track2Text);
    EXPECT_EQ(card.track2Expiry, c.track2Expiry);
    EXPECT_EQ(reg::SwipedAirMilesNumber(data), c.airMiles);
}

using reg::swipe_kind::Payment;
using reg::swipe_kind::PaymentTrack1;
using reg::swipe_kind::Plain;

INSTANTIATE_TEST_SUITE_P(
    Swipes, cardswipe_KindTest,
    ::testing::Values(cardswipe_KindCase{"PaymentCardBothTracks",
                                         "%B4111111111111111^DOE/JOHN^2512101?;4111111111111111=2512101?",
                                         true, true, PaymentTrack1, Payment, "4111111111111111", "2512", ""},
                      cardswipe_KindCase{"PaymentCardTrack2", ";5500111122223333=2611101?", false, true, 0,
                                         Payment, "5500111122223333", "2611", ""},
                      cardswipe_KindCase{"StoreCardPrefix901", ";901=123456789?", false, true, 0, Plain,
                                         "901=123456789", "", ""},
                      cardswipe_KindCase{"ShortNumberWithoutExpiryIsPlain", ";123456?", false, true, 0, Plain,
                                         "123456", "", ""},
                      cardswipe_KindCase{"AirMilesCardOnTrack2", ";80012345678=0000?", false, true, 0, Plain,
                                         "80012345678=0000", "", "80012345678"},
                      cardswipe_KindCase{"AirMilesNumberAfter901", ";901=80012345678?", false, true, 0, Plain,
                                         "901=80012345678", "", "80012345678"},
                      cardswipe_KindCase{"Track1OfOneFieldIsPlain", "%B80012345678?", true, false, Plain, 0,
                                         "", "", "80012345678"},
                      cardswipe_KindCase{"NothingRead", ";?", false, false, 0, 0, "", "", ""}),
    [](const testing::TestParamInfo<cardswipe_KindCase>& info) { return info.param.name; });

TEST(cardswipe_Cheque, AChequeLineIsNoSwipe) {
    reg::TCardData data;
    data.flags = reg::card_flag::Cheque | reg::card_flag::Track2;
    data.track2Count = 2;
    reg::SwipedCard card;
    EXPECT_FALSE(reg::SwipedCardOf(data, card));
}

class cardswipe_ReadMagCardTest : public testsupport::RegisterContextTest {
protected:
    void SetUp() override {
        context.LoadSettingsRecords();
        context.Tenders.count = 3;
        context.Tenders.cardPrefix[1] = '5';
        context.Tenders.cardPrefix[2] = '4';
    }
    void swipe(std::string_view text) { reg::card_data(context).Write(cardswipe_read(text)); }
};

TEST_F(cardswipe_ReadMagCardTest, TheAccountIsMatchedWithThePayTypesCardCharacters) {
    swipe(";5500111122223333=2611101?");
    EXPECT_EQ(reg::ReadMagCard(context, 0), 2);
    EXPECT_EQ(context.Sale.tender.cardNumber, "5500111122223333");
    EXPECT_EQ(context.Sale.tender.expiry, "2611");
    EXPECT_EQ(reg::ReadMagCard(context, 3), 0) << "only pay type 3 is compared";
    EXPECT_EQ(context.Sale.tender.cardNumber, "");
    EXPECT_EQ(context.Sale.tender.expiry, "");
    EXPECT_EQ(reg::card_data(context).Read().flags, reg::card_flag::Track2)
        << "the buffers are left as they are";
}

TEST_F(cardswipe_ReadMagCardTest, Track1AloneIsReadUnlessTheTerminalRejectsIt) {
    swipe("%B4111111111111111^DOE/JOHN^2512101?");
    EXPECT_EQ(reg::ReadMagCard(context, 0), 3);
    EXPECT_EQ(context.Sale.tender.cardNumber, "4111111111111111");
    EXPECT_EQ(context.Sale.tender.expiry, "2512");
    fx.set_terminal_number(shared::TermTagField::MagStripeRejectTrack1, 1);
    context.LoadSettingsRecords();
    EXPECT_EQ(reg::ReadMagCard(context, 0), 0);
    EXPECT_EQ(context.Sale.tender.cardNumber, "");
}

TEST_F(cardswipe_ReadMagCardTest, NothingSwipedMatchesNoPayType) {
    context.Sale.tender.cardNumber = "5500111122223333";
    EXPECT_EQ(reg::ReadMagCard(context, 0), 0);
    EXPECT_EQ(context.Sale.tender.cardNumber, "");
}

} // namespace
