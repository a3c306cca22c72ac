// The tender, card and loyalty functions through the dispatcher: the card tender of a
// semi-integrated terminal, the card prompt left by Escape (without a screen a prompt ends as
// Escape), ROA_NEGATIVE's refusals and its customer, the gift-card and loyalty balances, the
// loyalty number line, the pinpad functions and the points partner's form.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "fake_sale_hosts.h"
#include "keys_fixture.h"
#include "platform/text/strings.h"
#include "register/keys/card_menu_keys.h"
#include "register/keys/function_dispatch.h"
#include "register/sale/sale_hosts.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace {

using shared::StoreTagField;
using shared::TermTagField;

// Stands in for the terminals, gift hosts and points partners behind the card functions. Each
// override adds one line of text with its arguments to the inherited call list, and the tests look
// for that exact text, so changing a word here breaks the expectations that quote it.
class cardkeys_Host : public keystest::RecordingKeysHost {
public:
    // The suffix is added only for a negative entry, so "SpecialAmountEntry 6 negative" proves
    // both the type and the sign the dispatcher passed.
    int SpecialAmountEntry(reg::RegisterContext&, int type, bool negative) override {
        calls.push_back("SpecialAmountEntry " + std::to_string(type) + (negative ? " negative" : ""));
        return 0;
    }
    int GiftCardBalance(reg::RegisterContext&, std::string& card) override {
        calls.push_back("GiftCardBalance " + card);
        return 1;
    }
    int LoyaltyBalance(reg::RegisterContext&, std::string& card) override {
        calls.push_back("LoyaltyBalance " + card);
        return 1;
    }
    void MonerisPospadInit(reg::RegisterContext&, int mode) override {
        calls.push_back("MonerisPospadInit " + std::to_string(mode));
    }
    void MonerisBatchClose(reg::RegisterContext&, int mode) override {
        calls.push_back("MonerisBatchClose " + std::to_string(mode));
    }
    // std::to_string writes a double with six decimals: an amount of 20.5 is recorded as
    // "20.500000", which is the text the points test expects.
    void PontelAwardPoints(reg::RegisterContext&, std::string_view number, double amount) override {
        calls.push_back("PontelAwardPoints " + std::string(number) + " " + std::to_string(amount));
    }
    void QuickPoints(reg::RegisterContext&) override { calls.push_back("QuickPoints"); }
};

// The customer entry attaches a customer.
class cardkeys_Sale : public testsupport::FakeSaleFeatures {
public:
    int entries = 0;
    // Sets the loaded flag itself, because ROA_NEGATIVE goes on to the amount only with a customer
    // attached; without it the press would end in the refusal.
    int EnterCustomer(reg::RegisterContext& context) override {
        ++entries;
        context.Sale.customerLoaded = true;
        return 1;
    }
};

// Puts the recording host in the place of the base fixture's one and offers one press per function
// number, with the settings and sale state prepared by the test.
class cardkeys_Test : public keystest::KeysTest {
protected:
    // The base set-up runs first, then its host is replaced. One object goes to the context, to
    // the base fixture's pointer and to the typed pointer, so what the dispatcher calls and what
    // the tests count stay the same list.
    void SetUp() override {
        KeysTest::SetUp();
        keys = std::make_shared<cardkeys_Host>();
        context.KeyFunctionHost = keys;
        host = keys;
    }
    int asked = 0;
    // Sends one function with its entry text through the dispatcher. The dispatcher changes its
    // arguments by reference, so they are locals made new for each press; only the authorization
    // answer is a member, set back to 0 here so that a test reads the value of its last press.
    void press(int f, const std::string& entry = "") {
        context.SetEntryText(entry);
        int function = f;
        int tender_flags = 0;
        asked = 0;
        int key = 0;
        int card_position = 0;
        reg::Reg_Function_operation(context, function, tender_flags, asked, key, card_position);
    }
    // Pay types count from 1 and the setting's texts from 0: pay type 4 is written at index 3. A
    // pay type of 0 would wrap round in the unsigned index, so pass 1 or more. The settings are
    // loaded again because the functions read the loaded records.
    void pay_code(int pay_type, const std::string& code) {
        fx.set_store_text(StoreTagField::network_pay_code, code, static_cast<std::size_t>(pay_type - 1));
        context.LoadSettingsRecords();
    }
    std::shared_ptr<cardkeys_Host> keys;
};

// ---- The card tender ----

TEST_F(cardkeys_Test, CardTenderWithoutAnOpenSaleBeeps) {
    press(101);
    EXPECT_EQ(beeps(), 2) << "the refusal: two message beeps";
    EXPECT_TRUE(keys->payments.empty());
}

// One kind of terminal: its service letter, kept as an integer like the setting, and the function
// pressed on it.
struct cardkeys_SemiCase {
    const char* name;
    int service;
    int function;
};

// GoogleTest finds this overload by argument type and prints the case's name in a failure instead
// of the bytes of the struct.
void PrintTo(const cardkeys_SemiCase& c, std::ostream* os) {
    *os << c.name;
}

class cardkeys_SemiTest : public cardkeys_Test, public ::testing::WithParamInterface<cardkeys_SemiCase> {};

// Three different functions, each on its own service letter, must end in the same payment: one
// call with function 13 and the authorization asked, whatever number was pressed.
TEST_P(cardkeys_SemiTest, TheTerminalReadsTheCardForTheFirstCreditPayType) {
    terminal(TermTagField::network_service, GetParam().service);
    // Code 2 marks the credit pay type. Pay type 2 has code 1 and is passed over, pay type 4
    // matches in spite of its leading blank, and pay type 6 matches too but comes later, so 4 is
    // expected.
    pay_code(2, "1");
    pay_code(4, " 2");
    pay_code(6, "2");
    open_sale(3);
    press(GetParam().function);
    ASSERT_EQ(keys->payments.size(), 1u);
    EXPECT_EQ(keys->payments[0].payType, 4);
    EXPECT_EQ(keys->payments[0].function, 13);
    EXPECT_EQ(keys->payments[0].authorizationAsked, 1);
    EXPECT_EQ(asked, 1);
}

INSTANTIATE_TEST_SUITE_P(Terminals, cardkeys_SemiTest,
                         ::testing::Values(cardkeys_SemiCase{"Vx810CreditCard", 'a', 101},
                                           cardkeys_SemiCase{"SoftPayDebitCashback", 'b', 234},
                                           cardkeys_SemiCase{"TeliumManualCredit", 'c', 235}),
                         [](const ::testing::TestParamInfo<cardkeys_SemiCase>& info) {
                             // The name becomes part of the test's name, where GoogleTest takes
                             // only letters, digits and underscores, and it must be unique within
                             // the suite.
                             return std::string(info.param.name);
                         });

// The sale is open and the terminal is set, but no pay type has the credit code. The function then
// ends silently, unlike the press without a sale, which beeps twice.
TEST_F(cardkeys_Test, ASemiIntegratedTerminalWithoutACreditPayTypeTendersNothing) {
    terminal(TermTagField::network_service, 'a');
    open_sale(3);
    press(101);
    EXPECT_TRUE(keys->payments.empty());
    EXPECT_EQ(beeps(), 0);
}

TEST_F(cardkeys_Test, AnEscapedCardPromptEmptiesBothCardTexts) {
    open_sale(3);
    // Both texts start filled, so finding them empty afterwards shows that the escaped prompt
    // cleared them and that no old card number is left for a later tender.
    context.Sale.tender.cardNumber = "4111111111111111";
    context.Sale.tender.expiry = "1230";
    press(234); // another terminal than the iPP320: as CREDIT_CARD
    EXPECT_EQ(context.Sale.tender.cardNumber, "");
    EXPECT_EQ(context.Sale.tender.expiry, "");
    EXPECT_TRUE(keys->payments.empty());
}

TEST_F(cardkeys_Test, CardLettersAndCreditPayTypes) {
    context.Tenders.count = 5;
    // A letter's position plus one is its pay type. '4' stands at positions 1, 3 and 5, but a
    // count of 5 leaves out position 5, so the last match is position 3 and the answer is 4. '5'
    // at position 2 gives 3, and a letter not in the list gives 0.
    context.Tenders.cardPrefix = {'1', '4', '5', '4', '6', '4'};
    EXPECT_EQ(reg::PayTypeOfCardLetter(context, '4'), 4) << "the last one in use";
    EXPECT_EQ(reg::PayTypeOfCardLetter(context, '5'), 3);
    EXPECT_EQ(reg::PayTypeOfCardLetter(context, '9'), 0);
    // 0 means that no pay type has the credit code, so callers must test for it before they use
    // the result as a pay type.
    EXPECT_EQ(reg::CreditCardPayType(context), 0);
    pay_code(12, "2");
    EXPECT_EQ(reg::CreditCardPayType(context), 12);
}

// ---- ROA_NEGATIVE ----

TEST_F(cardkeys_Test, NegativePaymentOnAccountIsRefusedOnASaleWithATotal) {
    // The customer is attached here so that the total of 12.5 is the only ground for refusal. The
    // second half turns this round: a total of 0 and no customer. The beeps add up over both
    // presses, hence 2 and then 4.
    open_sale(3);
    context.Sale.customerLoaded = true;
    context.Transaction->header().set_real("total", 12.5);
    press(231);
    EXPECT_EQ(beeps(), 2);
    EXPECT_EQ(keys->count("SpecialAmountEntry 6 negative"), 0);

    context.Transaction->header().set_real("total", 0.0);
    context.Sale.customerLoaded = false;
    press(231);
    EXPECT_EQ(beeps(), 4) << "no customer attached";
    EXPECT_EQ(keys->count("RunKeyCustomJob 29"), 0);
}

// Without an open sale the function opens one, has the customer entered and then asks for the
// amount with type 6, negative. The job that runs is number 29, not that of the pressed function
// 231.
TEST_F(cardkeys_Test, NegativePaymentOnAnEmptySaleAsksForTheCustomerFirst) {
    auto sale = std::make_shared<cardkeys_Sale>();
    context.SaleFeatureHost = sale;
    context.CustomerBpOpen = true;
    press(231);
    EXPECT_TRUE(context.Sale.open);
    EXPECT_EQ(sale->entries, 1);
    EXPECT_EQ(keys->count("SpecialAmountEntry 6 negative"), 1);
    EXPECT_EQ(keys->count("RunKeyCustomJob 29"), 1);
    EXPECT_EQ(beeps(), 0);
}

// ---- Balances and the loyalty number ----

TEST_F(cardkeys_Test, GiftCardBalanceLooksUpTheEntryWithoutAPromptAndNothingWithoutAHost) {
    press(170, "6000123");
    EXPECT_FALSE(context.Sale.open);
    EXPECT_EQ(keys->calls.size(), 0u) << "GC_host 0 does nothing";

    store(StoreTagField::GC_host, 1);
    press(170, "6000123");
    EXPECT_TRUE(context.Sale.open);
    EXPECT_EQ(keys->count("GiftCardBalance 6000123"), 1);
    EXPECT_EQ(context.EntryText(), "6000123");
}

TEST_F(cardkeys_Test, GiftCardPromptCaptionsAndLengths) {
    EXPECT_EQ(reg::GiftCardPromptCaption(context), "Card# : ");
    // Gift-card type 3 takes its caption from the pay type name at index 2. "Gift" gets a # added,
    // while "GC#1" has one already and is shown as it is.
    store(StoreTagField::giftcard_type, 3);
    fx.set_store_text(StoreTagField::pay_type, "Gift", 2);
    context.LoadSettingsRecords();
    EXPECT_EQ(reg::GiftCardPromptCaption(context), " Gift # :");
    fx.set_store_text(StoreTagField::pay_type, "GC#1", 2);
    context.LoadSettingsRecords();
    EXPECT_EQ(reg::GiftCardPromptCaption(context), " GC#1 :");

    // The three arrays are read in parallel: host 2 stands at index 2 and gives 40 for both
    // lengths. Hosts 0 and 6 share 15 and 16, the only rows where the swipe length differs from
    // the typed one.
    const int hosts[] = {0, 1, 2, 3, 4, 5, 6};
    const int lengths[] = {15, 22, 40, 31, 22, 20, 15};
    const int swipes[] = {16, 22, 40, 31, 22, 20, 16};
    for (std::size_t i = 0; i < std::size(hosts); ++i) {
        int length = 0;
        int swipe = 0;
        reg::GiftCardPromptLengths(hosts[i], length, swipe);
        EXPECT_EQ(length, lengths[i]) << "host " << hosts[i];
        EXPECT_EQ(swipe, swipes[i]) << "host " << hosts[i];
    }
}

TEST_F(cardkeys_Test, LoyaltyEntryAddsTheNumberAsAnMlpLine) {
    press(210, "778899");
    ASSERT_TRUE(context.Sale.open);
    ASSERT_EQ(context.Transaction->line_count(), 1);
    // The constant view selects the reading form of the line, so the check cannot change the
    // transaction.
    const shared::ConstSaleFields line = std::as_const(*context.Transaction).line(0);
    EXPECT_EQ(line.integer("type"), 5);
    EXPECT_EQ(platform::trim(line.text("desc")), "778899");
}

// ---- Pinpad and points ----

TEST_F(cardkeys_Test, PinpadFunctionsRunOnlyOnAMonerisTerminal) {
    press(211);
    press(212);
    EXPECT_EQ(keys->calls.size(), 0u);
    terminal(TermTagField::network_service, 'd');
    press(211);
    press(212);
    EXPECT_EQ(keys->count("MonerisPospadInit 1"), 1);
    EXPECT_EQ(keys->count("MonerisBatchClose 1"), 1);
}

TEST_F(cardkeys_Test, PointsFormsGetTheSaleAndTheCustomer) {
    open_sale(3);
    context.Transaction->header().set_text("posnum", "4711");
    context.Transaction->header().set_real("subtotal", 20.5);
    press(255);
    EXPECT_EQ(keys->count("PontelAwardPoints 4711 20.500000"), 1);
    // Function 254 depends on the customer, while 255 before it ran without one. The refused press
    // must also leave the primary printer slot current, so that later printing does not go
    // elsewhere.
    press(254);
    EXPECT_EQ(keys->count("QuickPoints"), 0) << "no customer attached";
    EXPECT_EQ(context.CurrentPrinterSlot, context.PrinterSlotPrimary);
    context.Sale.customerLoaded = true;
    press(254);
    EXPECT_EQ(keys->count("QuickPoints"), 1);
}

} // namespace
