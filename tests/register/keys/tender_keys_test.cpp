// Tests of the tender keys, the cash keys and AUTHORIZE: the pay type of a tender key and its
// authorization number, the cash keys' job before the tender, the pre-authorized sale's tip,
// the saved card of the digest mode, a refused and a successful capture; and the card-track
// split and the saved-card list.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

#include "fake_keys_host.h"
#include "keys_fixture.h"
#include "platform/time/datetime.h"
#include "register/keys/function_dispatch.h"
#include "register/keys/saved_cards.h"
#include "register/keys/tender_keys.h"
#include "sale_end_host.h"
#include "shared/sale/transaction_buffer.h"

namespace {

using keystest::KeysTest;
using keystest::SaleEndHost;
using platform::ui::ModalResult;
using shared::StoreTagField;

struct TenderCall {
    int tenderFlags = 0;
    int authorizationAsked = 0;
};

class TenderKeysTest : public KeysTest {
protected:
    void SetUp() override {
        KeysTest::SetUp();
        end = std::make_shared<SaleEndHost>();
        end->beepCount = [this] { return beeps(); };
        host = end;
        context.KeyFunctionHost = end;
    }
    TenderCall run(int function) {
        int f = function, key = 0, position = 0;
        TenderCall call;
        reg::Reg_Function_operation(context, f, call.tenderFlags, call.authorizationAsked, key, position);
        return call;
    }
    void answer(const std::string& text, int key = 13) { end->promptAnswers.emplace_back(text, key); }
    int refusals() const { return beeps() / 2; }
    // A sale put on hold after a card pre-authorization.
    void held_preauthorized_sale(const std::string& posnum = "000900") {
        open_sale(0);
        context.Transaction->header().set_integer("authed", 5);
        context.Transaction->header().set_text("posnum", posnum);
        context.Transaction->header().set_integer("date", 1);
    }
    int header(const char* field) const {
        return static_cast<int>(std::as_const(*context.Transaction).header().integer(field));
    }

    std::shared_ptr<SaleEndHost> end;
};

TEST_F(TenderKeysTest, TenderKeyTendersItsPayType) {
    open_sale(3);
    context.Sale.totals.total = 12.34;

    const TenderCall call = run(12);

    ASSERT_EQ(host->payments.size(), 1u);
    EXPECT_EQ(host->payments[0].payType, 3);
    EXPECT_EQ(host->payments[0].function, 12);
    EXPECT_EQ(call.authorizationAsked, 0);
    EXPECT_EQ(host->count("IsTenderAuthNumberRequired 2"), 1);
    EXPECT_FALSE(end->marks.authorizationPending);
}

TEST_F(TenderKeysTest, PlainHostHandsTheTenderKeyToTheTenderStep) {
    // The register's own host (no recording): the key reaches receive_payment, which ends
    // here because the sale has no record to pay yet.
    context.KeyFunctionHost = std::make_shared<testsupport::FakeKeysHost>();
    open_sale(3);
    context.Sale.totals.total = 12.34;
    run(10);
    EXPECT_TRUE(logged("begin receive payment"));
    EXPECT_FALSE(logged("StartPayment not available"));
    EXPECT_FALSE(context.inPayment);
}

TEST_F(TenderKeysTest, EmptyAuthorizationNumberTendersNothing) {
    open_sale(3);
    end->authNumberRequired = true;

    const TenderCall call = run(12);

    EXPECT_TRUE(host->payments.empty());
    EXPECT_EQ(call.authorizationAsked, 1);
    EXPECT_FALSE(end->marks.authorizationPending);

    end->authAnswer = "A77";
    const TenderCall asked = run(21);
    ASSERT_EQ(host->payments.size(), 1u);
    EXPECT_EQ(host->payments[0].payType, 12);
    EXPECT_EQ(host->payments[0].authorizationAsked, 1);
    EXPECT_EQ(asked.authorizationAsked, 1);
    EXPECT_EQ(context.Sale.tender.authNumber, "A77");
}

struct CashCase {
    const char* name;
    int function;
    int cashType;
    int altCashType;
    int payType; // 0: refused
    const char* entry;
};

void PrintTo(const CashCase& c, std::ostream* out) {
    *out << c.name;
}

class CashKeysTest : public TenderKeysTest, public ::testing::WithParamInterface<CashCase> {};

TEST_P(CashKeysTest, JobFirstThenTheCashTender) {
    const CashCase& c = GetParam();
    store(StoreTagField::cash_type, c.cashType);
    store(StoreTagField::alt_cash_type, c.altCashType);
    open_sale(3);

    run(c.function);

    EXPECT_EQ(host->count("RunKeyCustomJob " + std::to_string(c.function)), 1);
    EXPECT_EQ(end->beepsAtJob, 0) << "the job runs before the tender's refusal";
    if (c.payType == 0) {
        EXPECT_EQ(refusals(), 1);
        EXPECT_TRUE(host->payments.empty());
    } else {
        ASSERT_EQ(host->payments.size(), 1u);
        EXPECT_EQ(host->payments[0].payType, c.payType);
        EXPECT_EQ(host->payments[0].entry, c.entry);
    }
}

INSTANTIATE_TEST_SUITE_P(Cash, CashKeysTest,
                         ::testing::Values(CashCase{"Cash20WithoutCashType", 47, 0, 4, 0, ""},
                                           CashCase{"Cash5", 45, 1, 4, 1, "5."},
                                           CashCase{"AltCash100", 54, 1, 4, 4, "100."},
                                           CashCase{"AltCash10", 51, 1, 4, 4, "10."}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TenderKeysTest, AuthorizeRefusesASaleBeingRungUp) {
    open_sale(3);
    context.Transaction->header().set_integer("authed", 5);
    run(55);
    EXPECT_EQ(refusals(), 1);
    EXPECT_TRUE(end->promptCaptions.empty());
}

TEST_F(TenderKeysTest, EscapeAtTheTipPromptChangesNothing) {
    held_preauthorized_sale();
    answer("", 27);

    run(55);

    EXPECT_EQ(end->promptCaptions, (std::vector<std::string>{reg::kTipAmountCaption}));
    EXPECT_EQ(host->count("CapturePreAuthorization 0.00"), 0);
    EXPECT_EQ(header("status"), 0);
    EXPECT_EQ(header("authed"), 5);
    EXPECT_EQ(refusals(), 0);
}

TEST_F(TenderKeysTest, NoLiveCardDropsTheSavedCardSoTheNextAuthorizeAsksAgain) {
    context.SecurePasswordMode = true;
    held_preauthorized_sale("000901");
    end->captureSucceeds = false;
    end->captureResponse = "Declined: No Live Card";

    fx.ui.expect(ModalResult::OK);    // re-enter the card
    answer("500");                    // tip 5.00
    answer("4111111111111111");       // card
    answer("2612");                   // expiry
    fx.ui.expect(ModalResult::Abort); // the response box
    run(55);

    const auto infos = fx.ui.calls_of(platform::ui::CallKind::Information);
    ASSERT_EQ(infos.size(), 1u);
    EXPECT_EQ(infos[0].text, reg::kCardNoLongerAvailable);
    EXPECT_EQ(end->capturedCard, "4111111111111111");
    EXPECT_EQ(host->count("CapturePreAuthorization 5.00"), 1);
    EXPECT_EQ(end->savedCards.Count(), 0u);
    const auto warnings = fx.ui.calls_of(platform::ui::CallKind::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].text, "Declined: No Live Card");
    EXPECT_EQ(header("status"), 0) << "the held sale is unchanged";
    for (const std::string& line : log_lines())
        EXPECT_EQ(line.find("4111111111111111"), std::string::npos) << "a card number was logged: " << line;

    // The next AUTHORIZE asks for the card again; Abort ends it.
    fx.ui.expect(ModalResult::Abort);
    answer("100");
    run(55);
    EXPECT_EQ(fx.ui.calls_of(platform::ui::CallKind::Information).size(), 2u);
    EXPECT_EQ(host->count("CapturePreAuthorization 1.00"), 0);
}

TEST_F(TenderKeysTest, OtherRefusalKeepsTheSavedCard) {
    context.SecurePasswordMode = true;
    held_preauthorized_sale("000902");
    end->savedCards.Add("000902", "5500000000000004", "2701");
    end->captureSucceeds = false;
    end->captureResponse = "Host timeout";
    answer("0");
    fx.ui.expect(ModalResult::Abort);

    run(55);

    EXPECT_TRUE(fx.ui.calls_of(platform::ui::CallKind::Information).empty()) << "the saved card is used";
    EXPECT_EQ(end->capturedCard, "5500000000000004");
    EXPECT_EQ(end->savedCards.Count(), 1u);
}

TEST_F(TenderKeysTest, SuccessfulCaptureFinishesTheSale) {
    context.SecurePasswordMode = true;
    context.Cashier = 42;
    held_preauthorized_sale("000903");
    end->savedCards.Add("000903", "4111111111111111", "2612");
    answer("250");

    run(55);

    EXPECT_EQ(host->count("CapturePreAuthorization 2.50"), 1);
    EXPECT_EQ(host->count("PrintGratuitySlip 2.50"), 1);
    EXPECT_EQ(header("authed"), 3);
    EXPECT_EQ(header("status"), 1);
    EXPECT_EQ(header("cashier"), 42);
    EXPECT_EQ(header("date"), shared::sale_day_number(fx.clock.now()));
    EXPECT_EQ(context.Sale.tender.authed, 3);
    EXPECT_EQ(host->count("LogSale 1"), 1);
    EXPECT_EQ(host->count("PrintTransaction 0"), 1);
    EXPECT_EQ(host->count("RunKeyCustomJob 55"), 1);
    for (const char* call :
         {"CheckOnline", "UpdateCustomerAccount", "AllocateOrderStock", "RegisterCardNumber"})
        EXPECT_EQ(host->count(call), 1) << call;
    EXPECT_EQ(end->savedCards.Count(), 0u);
}

TEST_F(TenderKeysTest, EnterOnAnEmptyCardPromptReadsTheCardReader) {
    context.SecurePasswordMode = true;
    held_preauthorized_sale("000904");
    fx.ui.expect(ModalResult::OK);
    answer("0");
    answer("");
    fx.ui.expect(ModalResult::Abort); // "Unable to read card"

    run(55);

    EXPECT_EQ(host->count("ReadCardTrack"), 1);
    const auto warnings = fx.ui.calls_of(platform::ui::CallKind::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].text, reg::kUnableToReadCard);
    EXPECT_EQ(end->savedCards.Count(), 0u);

    end->cardTrack = ";4111111111111111=26121010000?";
    fx.ui.expect(ModalResult::OK);
    answer("0");
    answer("");
    run(55);
    EXPECT_EQ(end->capturedCard, "4111111111111111");
    EXPECT_EQ(header("status"), 1);
    EXPECT_EQ(end->savedCards.Count(), 0u) << "the captured sale's card is wiped";
}

struct TrackCase {
    const char* name;
    const char* track;
    const char* card;
    const char* expiry;
};

void PrintTo(const TrackCase& c, std::ostream* out) {
    *out << c.name;
}

class CardTrackTest : public ::testing::TestWithParam<TrackCase> {};

TEST_P(CardTrackTest, SplitsNumberAndExpiry) {
    std::string card, expiry;
    reg::ParseCardTrack(GetParam().track, card, expiry);
    EXPECT_EQ(card, GetParam().card);
    EXPECT_EQ(expiry, GetParam().expiry);
}

INSTANTIATE_TEST_SUITE_P(
    Tracks, CardTrackTest,
    ::testing::Values(TrackCase{"Track2", ";4111111111111111=26121010?", "4111111111111111", "2612"},
                      TrackCase{"Track1", "%B5500000000000004^DOE/JANE^27011010?", "5500000000000004",
                                "2701"},
                      TrackCase{"PlainNumber", "4111111111111111", "4111111111111111", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SavedCardListTest, FindsReadsAndDeletesByTransactionNumber) {
    reg::SavedCardList list;
    list.Add("000001", "4111111111111111", "2612");
    list.Add("000002", "", "");
    EXPECT_TRUE(list.Find("000001"));
    EXPECT_TRUE(list.Find("000002"));
    EXPECT_FALSE(list.Find("00000"));
    std::string card, expiry;
    ASSERT_TRUE(list.Card("000001", card, expiry));
    EXPECT_EQ(card, "4111111111111111");
    EXPECT_EQ(expiry, "2612");
    list.Delete("000001");
    EXPECT_FALSE(list.Find("000001"));
    EXPECT_EQ(list.Count(), 1u);
    list.Clear();
    EXPECT_EQ(list.Count(), 0u);
}

} // namespace
