// Tests of the card stages of the tender step: the card check of a pay type against the card
// range table, the whole-amount rule of food stamps and the card entry, its prompts answered
// through the scripted UI (typed text, Enter, Escape and card swipes).
#include "register/tender/card_tenders.h"

#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>

#include <cmath>
#include <cstring>
#include <deque>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/binary/record_image.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"
#include "platform/ui/window_messages.h"
#include "register/cards/gift_void_reversal.h"
#include "register/core/main_form_tables.h"
#include "register/core/register_context.h"
#include "register/core/tender_facts.h"
#include "register/data/record_layer.h"
#include "register/data/record_view.h"
#include "register/devices/card_data.h"
#include "register/print/card_slip.h"
#include "register/sale/sale_hosts.h"
#include "register/sale/sale_transaction.h"
#include "register/sale/subtotal.h"
#include "register/signin/jinput.h"
#include "register/signin/register_services.h"
#include "register/tables/orvanta_queries.h"
#include "register/tender/bank_driver.h"
#include "register/tender/tender_features.h"
#include "register/tender/tender_stages.h"
#include "register/tender/tender_step.h"
#include "fake_sale_hosts.h"
#include "register_fixture.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/systag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace {

using platform::ui::ModalResult;
using shared::StoreTagField;
using shared::TermTagField;

// Pay types are numbered from 1, while the tender tables are indexed from 0, so the name, prefix
// and tendered total of pay type n sit at index n - 1.
constexpr int kCardCash = 1;
constexpr int kCardVisa = 2;
constexpr int kCardMaster = 3;
constexpr int kCardCertificate = 4;
constexpr int kCardGift = 5;
constexpr int kCardFoodStamps = 6;
constexpr int kCardHouse = 7;

// Swipes read by the test's card reader: the pay type each read answers, in order.
class card_Features : public testsupport::FakeTenderFeatures {
public:
    // A queued 0 stands for a read that matches no pay type, and so does a read past the end of
    // the list. With {0, kCardVisa} the first read is refused, the second gives VISA and a third
    // would give 0.
    std::vector<int> swipes;
    std::string swipedNumber = "4111111111111111";
    std::string swipedExpiry = "2612";
    int reads = 0;
    int ReadMagCard(reg::RegisterContext& context, int) override {
        const int found = reads < static_cast<int>(swipes.size()) ? swipes[static_cast<std::size_t>(reads)] : 0;
        ++reads;
        // Only a recognised read fills the card fields of the sale. After an answer of 0 they keep
        // what they held, so a test can tell a refused swipe from an accepted one by the number.
        if (found != 0) {
            context.Sale.tender.cardNumber = swipedNumber;
            context.Sale.tender.expiry = swipedExpiry;
        }
        return found;
    }

    // The gift-card host: each operation takes the next answer (1 when none is queued); a
    // redemption takes the next redeemed amount (the whole amount when none is queued).
    std::deque<int> valueAnswers;
    // Redemptions have their own queue, apart from the value operations, so a test that refuses
    // one kind leaves the other answering 1.
    std::deque<int> redeemAnswers;
    std::deque<double> redeemedAmounts;
    std::vector<std::string> hostCalls;
    std::vector<std::string> printed;
    std::string pinpadCard;
    // The call is kept as one line of text with two decimals, which lets a test compare card, code
    // and amount in a single expectation. A null card pointer is recorded as "-", so it can be
    // told from an empty number.
    int CardValueOperation(reg::RegisterContext&, const std::string* card, const std::string& kind,
                           double amount) override {
        hostCalls.push_back(platform::format_c("value %s '%s' %.2f", card ? card->c_str() : "-", kind.c_str(), amount));
        return next(valueAnswers);
    }
    int CardRedeemOperation(reg::RegisterContext&, const std::string* card, double& redeemed, const std::string& kind,
                            double amount) override {
        hostCalls.push_back(platform::format_c("redeem %s '%s' %.2f", card ? card->c_str() : "-", kind.c_str(), amount));
        const int answer = next(redeemAnswers);
        // The redeemed amount is written only on the answer 1. Any other answer leaves the
        // caller's variable untouched and the queued amount in place for the next accepted
        // redemption.
        if (answer == 1) {
            redeemed = redeemedAmounts.empty() ? amount : redeemedAmounts.front();
            if (!redeemedAmounts.empty()) redeemedAmounts.pop_front();
        }
        return answer;
    }
    // The pinpad number is empty unless a test sets it, which makes the card reader of the pinpad
    // answer with no card.
    std::string ReadMercuryCard(reg::RegisterContext&) override { return pinpadCard; }
    void PrintTextLines(reg::RegisterContext&, const std::vector<std::string>& lines) override {
        printed.insert(printed.end(), lines.begin(), lines.end());
    }

private:
    // An empty queue answers 1, the accepting answer, so a test queues answers only to refuse
    // something or to fix the order in which lines are answered.
    static int next(std::deque<int>& answers) {
        if (answers.empty()) return 1;
        const int answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

// The serial-number master's answer for certificates; each asked number is kept.
class card_Serials : public testsupport::FakeSaleFeatures {
public:
    int answer = 1;
    std::vector<std::string> asked;
    int ValidateSerialNumbers(reg::RegisterContext&, std::string_view item_code, std::string_view serial, int kind,
                              double, bool) override {
        // The three parts are joined with bars and the item code may be empty: a certificate
        // GC1001 asked with kind 2 and no item code is kept as "|GC1001|2".
        asked.push_back(std::string(item_code) + "|" + std::string(serial) + "|" + std::to_string(kind));
        return answer;
    }
};

class card_Test : public testsupport::RegisterContextTest {
protected:
    // Prepares the state shared by the card and gift tests: both hosts replaced by recording
    // fakes, seven named pay types and the settings that tell which of them are certificate, gift
    // card and food stamps. The language block is loaded before text() is called, because text()
    // writes into the loaded bytes and a later load would replace them.
    void SetUp() override {
        context.LoadSettingsRecords();
        features = std::make_shared<card_Features>();
        context.TenderFeatureHost = features;
        serials = std::make_shared<card_Serials>();
        context.SaleFeatureHost = serials;
        const char* names[] = {"CASH", "VISA", "MC", "CERT", "GIFT", "FOOD", "HOUSE"};
        for (std::size_t i = 0; i < 7; ++i)
            context.Tenders.names[i] = names[i];
        context.Tenders.count = 7;
        // These characters tie a pay type to the card numbers it takes: a number starting with 4
        // belongs to VISA and one starting with 5 to MC. The house card gets the letter Y, which
        // the card check treats apart from the digits.
        context.Tenders.cardPrefix[kCardVisa - 1] = '4';
        context.Tenders.cardPrefix[kCardMaster - 1] = '5';
        context.Tenders.cardPrefix[kCardHouse - 1] = 'Y';
        store(StoreTagField::gift_certificate_type, kCardCertificate);
        store(StoreTagField::giftcard_type, kCardGift);
        store(StoreTagField::food_stamp_type, kCardFoodStamps);
        context.LanguageTexts.LoadLanguageBlock(context.settings(), "I_REG.E40");
        text(reg::voucher_text::GiftCertificate, "Certificate #");
        text(reg::card_text::Expiry, "Expiry");
    }

    // The setting is written to the fixture and the records are loaded again at once, because the
    // code under test reads the settings held by the context. It can therefore be called in the
    // middle of a test, between two runs of the same stage.
    void store(StoreTagField field, std::int64_t value) {
        fx.set_store_number(field, value);
        context.LoadSettingsRecords();
    }
    void terminal(TermTagField field, std::int64_t value) {
        fx.set_terminal_number(field, value);
        context.LoadSettingsRecords();
    }
    // Overwrites one text of the language block in place. The terminating zero is copied too, so a
    // shorter text fully replaces a longer one; the value with that zero must fit the room the
    // block has at that position.
    void text(std::size_t position, const char* value) {
        std::memcpy(context.LanguageTexts.bytes().data() + position, value, std::strlen(value) + 1);
    }

    // One prompt answered: the text typed, then Enter, Escape or a card swipe.
    enum class End { Enter, Escape, Swipe, Scan };
    // Queues the reply to one prompt; nothing happens until the code under test opens the dialog.
    // Replies are used in the order queued, so they must be queued before the stage is called. The
    // text and the ending are captured by value because the handler runs after this method has
    // returned.
    void answer(const std::string& typed, End end) {
        fx.ui.expect_dialog([this, typed, end](QDialog& d) {
            auto* edit = d.findChild<platform::ui::Edit*>();
            EXPECT_NE(edit, nullptr);
            // Without an edit field the prompt is cancelled, so the test fails on the expectation
            // above and does not go on to use a null pointer.
            if (!edit) return ModalResult::Cancel;
            promptLengths.push_back(edit->maxLength());
            // The text is gathered from the labels with these two object names, wherever they sit
            // in the dialog; other labels do not disturb the comparison of captions.
            std::string caption;
            for (const QLabel* label : d.findChildren<QLabel*>())
                if (label->objectName() == "PromptLabel" || label->objectName() == "TitleLabel")
                    caption += label->text().toStdString();
            promptCaptions.push_back(caption);
            platform::ui::set_focus(*edit);
            platform::ui::type_text(*edit, typed);
            if ((end == End::Swipe || end == End::Scan) && edit->OnKeyDown) {
                // The main form hands the reader's and the scanner's keys to the field that reads.
                int key = end == End::Swipe ? platform::ui::VK_CARD_DATA : platform::ui::VK_SCANNER_DATA;
                edit->OnKeyDown(key, platform::ui::shift::None);
            }
            // A swipe or scan closes the prompt with OK just as Enter does, so the stage has to
            // tell them apart by the key passed to OnKeyDown. Only Escape cancels.
            return end == End::Escape ? ModalResult::Cancel : ModalResult::OK;
        });
    }
    // Runs the card entry for one pay type. The run object is kept between calls within a test, so
    // values such as the kept number carry over from one call to the next.
    reg::StageExit enter(int pay_type) {
        run.payType = pay_type;
        return reg::CardEntry(context, run);
    }
    // The register's alert beeps (each sounds twice).
    std::size_t beeps() const { return fx.ui.calls_of(platform::ui::CallKind::Beep).size() / 2; }

    // The context holds this same object as its host, so answers queued here after SetUp reach the
    // code under test and the recorded calls can be read back.
    std::shared_ptr<card_Features> features;
    std::shared_ptr<card_Serials> serials;
    reg::TenderRun run;
    std::vector<int> promptLengths; // the maximum length of each prompt, in order
    std::vector<std::string> promptCaptions; // the caption each prompt showed, in order
};

// ---- The card check ----

struct card_CheckCase {
    const char* name;
    const char* number;
    // The order of the digits depends on how the card was entered: a swipe gives year then month,
    // typing gives month then year. Swiped "2612" and typed "1226" are the same expiry.
    const char* expiry;
    bool swiped;
    int payType;
    // The expected answer of the check: 1 when the card is accepted for the pay type and -1 when
    // it is refused.
    int result;
};

// Makes the test framework show the case name in a failure message; without it the struct would be
// printed as raw bytes.
void PrintTo(const card_CheckCase& c, std::ostream* os) {
    *os << c.name;
}

class card_Check : public card_Test, public ::testing::WithParamInterface<card_CheckCase> {};

TEST_P(card_Check, RangeTableExpiryAndCardCharacter) {
    const card_CheckCase& c = GetParam();
    context.Sale.tender.cardNumber = c.number;
    context.Sale.tender.expiry = c.expiry;
    EXPECT_EQ(reg::CheckCardForTender(context, c.payType, c.swiped), c.result);
    run.payType = c.payType;
    // The run must carry swipe flags that agree with the case, since the pay type validation takes
    // its input from the run and the sale and not from arguments.
    run.swipeFlags = c.swiped ? 2 : 0;
    // The validation is compared only for swiped cards and must pass exactly when the direct check
    // answers 1. Typed cards are covered through the prompts of the card entry tests.
    if (c.swiped) {
        EXPECT_EQ(reg::ValidateCardForPayType(context, run), c.result == 1);
    }
}

// Each refused case differs from an accepted one in few points, so the cause is clear. For the
// check digit, the Luhn sum of 4111111111111111 is 8 + 7 x 2 + 8 = 30, a multiple of 10; ending in
// 2 it becomes 31 and is refused. Expiry "2222" passes although its year would be past, and the
// house card refuses a number that is valid elsewhere.
INSTANTIATE_TEST_SUITE_P(
    Cards, card_Check,
    ::testing::Values(card_CheckCase{"SwipedVisaOnItsCharacter", "4111111111111111", "2612", true, kCardVisa, 1},
                      card_CheckCase{"SwipedVisaOnAnotherCharacter", "4111111111111111", "2612", true, kCardMaster, -1},
                      card_CheckCase{"ExpiredOnItsCharacter", "4111111111111111", "2401", true, kCardVisa, -1},
                      card_CheckCase{"ExpiredOnAnotherCharacter", "4111111111111111", "2401", true, kCardMaster, -1},
                      card_CheckCase{"TypedExpiryIsReordered", "4111111111111111", "1226", false, kCardVisa, 1},
                      card_CheckCase{"TypedPastExpiry", "4111111111111111", "0524", false, kCardVisa, -1},
                      card_CheckCase{"NeverExpiring", "4111111111111111", "2222", true, kCardVisa, 1},
                      card_CheckCase{"WrongCheckDigit", "4111111111111112", "2612", true, kCardVisa, -1},
                      card_CheckCase{"CharacterYAcceptsNoNumber", "4111111111111111", "2612", true, kCardHouse, -1}));

// ---- Food stamps ----

TEST_F(card_Test, FoodStampsMustBeWholeUnlessExactTenderingIsAllowed) {
    struct Case {
        int payType;
        double amount;
        bool exact;
        bool passes;
    };
    // 12.50 food stamps fail only while exact tendering is off. The cash row shows that the rule
    // does not touch other pay types, even with the same fraction and the same setting.
    const Case cases[] = {{kCardFoodStamps, 12.00, false, true},
                          {kCardFoodStamps, 12.50, false, false},
                          {kCardFoodStamps, 12.50, true, true},
                          {kCardCash, 12.50, false, true}};
    for (const Case& c : cases) {
        // The setting is stored for every case, also when it is off, because the cash case follows
        // one that switched it on.
        store(StoreTagField::allow_exact_food_stamp_tendering, c.exact ? 1 : 0);
        run.payType = c.payType;
        run.tender = c.amount;
        EXPECT_EQ(reg::CheckFoodStampWholeAmount(context, run), c.passes)
            << c.payType << " " << c.amount << " exact " << c.exact;
    }
}

// ---- Card entry ----

TEST_F(card_Test, UnconfirmedCertificatePromptsAgainAndEscapeAborts) {
    // With -1 the serial check does not confirm the number, so the entry has to return to the
    // prompt and the second reply is needed to leave it.
    serials->answer = -1;
    // The expiry is filled beforehand so that the empty value expected below proves the abort
    // clears it.
    context.Sale.tender.expiry = "1226";
    answer("GC1001", End::Enter);
    answer("", End::Escape);
    const reg::StageExit exit = enter(kCardCertificate);
    EXPECT_TRUE(exit.ends);
    EXPECT_EQ(exit.result, -1);
    EXPECT_EQ(exit.reason, "key abort");
    // Two prompts but one question: Escape at the second prompt ends the entry before the serial
    // check is reached again.
    EXPECT_EQ(serials->asked, std::vector<std::string>{"|GC1001|2"});
    EXPECT_EQ(context.Sale.tender.cardNumber, "");
    EXPECT_EQ(context.Sale.tender.expiry, "");
    // Both prompts allow 20 characters, the length of the number prompt. A certificate has no
    // expiry, so no prompt of length 4 appears.
    EXPECT_EQ(promptLengths, (std::vector<int>{20, 20}));
}

TEST_F(card_Test, ConfirmedCertificateIsKeptAndTheCardFieldCleared) {
    answer("GC1001", End::Enter);
    const reg::StageExit exit = enter(kCardCertificate);
    EXPECT_FALSE(exit.ends);
    // The number moves to the run and leaves the sale's card field empty, so later stages must
    // look for a certificate in keptNumber and not among the card data.
    EXPECT_EQ(run.keptNumber, "GC1001");
    EXPECT_EQ(context.Sale.tender.cardNumber, "");
}

// The sale's own host checks the certificate against the serial master: one already redeemed
// (status 3) is refused and the number asked again; one sold and not yet redeemed, of the
// tendered amount, is taken.
TEST_F(card_Test, RedeemedCertificateIsRefusedByTheSerialMaster) {
    // Replaces the scripted serial answers of SetUp by the host that looks the number up in the
    // SNMASTER table, so the rows added below decide the outcome.
    context.SaleFeatureHost = std::make_shared<testsupport::FakeSaleFeatures>();
    fx.make_table("SNMASTER");
    const struct {
        const char* esn;
        int status;
    } certificates[] = {{"GC-REDEEMED", 3}, {"GC-SOLD", 2}};
    for (const auto& c : certificates)
        fx.add_row(fx.own, "snmaster.dbf", [&](platform::data::Table& t) {
            t.FieldByName("esn").SetAsString(c.esn);
            t.FieldByName("status").SetAsInteger(c.status);
            t.FieldByName("price").SetAsFloat(30.0);
        });
    // The tender equals the price of both rows, 30.00, so the status is the only difference
    // between the refused and the accepted certificate.
    context.Sale.totals.total = 30.0;
    run.tender = 30.0;

    answer("GC-REDEEMED", End::Enter);
    answer("", End::Escape);
    reg::StageExit exit = enter(kCardCertificate);
    EXPECT_TRUE(exit.ends);
    EXPECT_EQ(exit.result, -1);
    // The number is kept even though it was refused, so keptNumber does not show acceptance; the
    // exit does. The accepted certificate below overwrites it.
    EXPECT_EQ(run.keptNumber, "GC-REDEEMED");
    EXPECT_EQ(promptLengths.size(), 2u);

    answer("GC-SOLD", End::Enter);
    exit = enter(kCardCertificate);
    EXPECT_FALSE(exit.ends);
    EXPECT_EQ(run.keptNumber, "GC-SOLD");
    EXPECT_EQ(fx.ui.pending_answers(), 0u);
}

// The two aborts carry different reasons: "key abort" belongs to the number prompt and "key abort
// 2" to the expiry prompt. Aborting at the expiry also drops the number already accepted.
TEST_F(card_Test, TypedCardWithExpiryPassesAndEscapeAtTheExpiryAborts) {
    answer("4111111111111111", End::Enter);
    answer("1226", End::Enter);
    EXPECT_FALSE(enter(kCardVisa).ends);
    EXPECT_EQ(context.Sale.tender.cardNumber, "4111111111111111");
    // The expiry stays in the sale as it was typed, month first; the reordering to year and month
    // serves only the check.
    EXPECT_EQ(context.Sale.tender.expiry, "1226");
    EXPECT_EQ(promptLengths, (std::vector<int>{20, 4}));
    EXPECT_EQ(beeps(), 0u);

    // Empties the number and expiry left by the first pass, so that the second starts at the
    // number prompt again.
    ClearCardFields(context);
    answer("4111111111111111", End::Enter);
    answer("", End::Escape);
    const reg::StageExit exit = enter(kCardVisa);
    EXPECT_EQ(exit.reason, "key abort 2");
    EXPECT_EQ(exit.result, -1);
    EXPECT_EQ(context.Sale.tender.cardNumber, "");
    EXPECT_EQ(context.Sale.tender.expiry, "");
}

TEST_F(card_Test, RefusedTypedCardBeepsAndPromptsFromTheNumberAgain) {
    answer("4111111111111111", End::Enter);
    answer("0524", End::Enter); // May 2024: expired
    answer("", End::Escape);
    EXPECT_EQ(enter(kCardVisa).reason, "key abort");
    EXPECT_EQ(beeps(), 1u);
    // The lengths show the path taken: number (20), expiry (4), then the number again (20). A
    // refusal goes back to the start and does not ask for the expiry alone.
    EXPECT_EQ(promptLengths, (std::vector<int>{20, 4, 20}));
}

TEST_F(card_Test, UnattendedTerminalEndsAtTheCardPrompt) {
    terminal(TermTagField::unattended_operation, 1);
    answer("", End::Enter);
    const reg::StageExit exit = enter(kCardVisa);
    EXPECT_TRUE(exit.ends);
    // The result is 0 here and not the -1 of an operator's abort, so a caller can tell the two
    // endings apart.
    EXPECT_EQ(exit.result, 0);
    EXPECT_EQ(exit.reason, "unattended operation");
}

TEST_F(card_Test, EmptyNumberBeepsAndPromptsAgainUnlessTheDriverReadsCards) {
    // The empty number only leads back to the prompt, so the Escape queued next is what ends the
    // entry.
    answer("", End::Enter);
    answer("", End::Escape);
    EXPECT_EQ(enter(kCardVisa).reason, "key abort");
    EXPECT_EQ(beeps(), 1u);

    context.DriverCapabilityFlags = reg::kDriverReadsCards;
    answer("", End::Enter);
    EXPECT_FALSE(enter(kCardVisa).ends);
    // The count is still the one beep of the first half: with the driver reading cards, an empty
    // number is accepted silently and leads to no further prompt.
    EXPECT_EQ(beeps(), 1u);
    EXPECT_EQ(fx.ui.pending_answers(), 0u);
}

TEST_F(card_Test, EmptyGiftCardNumberBeepsAndGoesOnForTheHost) {
    answer("", End::Enter);
    EXPECT_FALSE(enter(kCardGift).ends);
    // The beep sounds as for a bank card, but no second prompt follows. The number may stay empty
    // here because the gift-card stage deals with it afterwards.
    EXPECT_EQ(beeps(), 1u);
    EXPECT_EQ(fx.ui.pending_answers(), 0u);
}

TEST_F(card_Test, SwipeReadsTheCardAndSkipsTheExpiry) {
    features->swipes = {0, kCardVisa};
    reg::TCardData data;
    // Both tracks are reported as read, yet the run ends with the Track2 flag alone, so the second
    // track takes precedence over the first.
    data.flags = reg::card_flag::Track1 | reg::card_flag::Track2;
    context.CardData = std::make_shared<reg::CardDataStore>();
    context.CardData->Write(data);
    answer("", End::Swipe); // not a card of any pay type: beep and prompt again
    answer("", End::Swipe);
    EXPECT_FALSE(enter(kCardVisa).ends);
    EXPECT_EQ(beeps(), 1u);
    EXPECT_EQ(features->reads, 2);
    EXPECT_EQ(run.swipeFlags, reg::card_flag::Track2);
    EXPECT_EQ(context.Sale.tender.cardNumber, "4111111111111111");
    // Two prompts for two swipes: the expiry came from the card, so no expiry prompt follows the
    // accepted one.
    EXPECT_EQ(promptLengths.size(), 2u);
}

// The number prompt of a voucher pay type shows its language text, or the pay type's name
// when that text is blank; other pay types show their name.
TEST_F(card_Test, NumberPromptCaptionIsTheVoucherTextOrThePayTypeName) {
    struct Case {
        int payType;
        const char* certificateText;
        const char* caption;
    };
    const Case cases[] = {
        {kCardCertificate, "Certificate #", "Certificate #"},
        {kCardCertificate, "   ", "CERT"},
        {kCardVisa, "Certificate #", "VISA"},
    };
    for (const Case& c : cases) {
        text(reg::voucher_text::GiftCertificate, c.certificateText);
        // The captions gather over the whole test, so they are emptied for each case to leave only
        // the caption of this prompt.
        promptCaptions.clear();
        answer("", End::Escape);
        enter(c.payType);
        // A fatal check, because the next line reads the first element and must not run on an
        // empty list.
        ASSERT_EQ(promptCaptions.size(), 1u) << c.caption;
        EXPECT_EQ(promptCaptions[0], c.caption);
    }
}

// ---- Gift cards ----

constexpr const char* kGiftPosnum = "000123";
// The three numbers share their first twelve digits and differ in the last four, so each card can
// be told apart in the host calls and the reference tables.
constexpr const char* kGiftCardA = "6050110000001111";
constexpr const char* kGiftCardB = "6050110000002222";
constexpr const char* kGiftCardC = "6050110000003333";
constexpr int kGiftItc = 8;

class gift_Test : public card_Test {
protected:
    // The multi-user text is set before the base SetUp runs, because that is where the settings
    // records are loaded into the context.
    void SetUp() override {
        fx.set_system_text(shared::SysTagField::multi_user, "Y");
        card_Test::SetUp();
        context.Options.DiagnosticLog = true;
        context.DiagnosticSwitchRead = true;
        context.Tenders.names[kGiftItc - 1] = "CAMPUS";
        context.Tenders.count = 8;
        // The header and every sale line live in this buffer, so the set-up stops here if it
        // cannot be allocated.
        ASSERT_EQ(reg::AllocateTransactionBuffer(context), 0);
        context.Transaction->new_transaction();
        // The reference rows are stored under this transaction number together with the card; the
        // lookups in the tests use the same two keys.
        context.Transaction->header().set_text("posnum", kGiftPosnum);
        context.Sale.open = true;
    }
    // Gives back what a test opened. The item, department and message files are open only in tests
    // that call item_line(), so each handle is checked before it is closed.
    void TearDown() override {
        for (reg::RecordHandle* h : {&context.Handles.items, &context.Handles.dept, &context.Handles.messages})
            if (h->open()) fx.layer.bp_close(h->handle);
        context.SaleTables.reset();
        context.CloseDiagnosticLog();
    }

    // The host is stored first and the reference tables opened afterwards, as which tables are
    // used depends on the host setting. Tests that look up a reference row need this call and not
    // store() alone.
    void host(int gc_host) {
        store(StoreTagField::GC_host, gc_host);
        reg::OpenGiftHostReferences(context);
    }
    // A gift-card text line of the sale: "#: " and the card.
    int gift_line(const std::string& card, double amount, const char* tag = "GC", int activated = 0) {
        shared::TransactionBuffer& sale = *context.Transaction;
        // The new line goes just past the last one, and the count is raised only after its fields
        // are filled. The buffer and the context each hold a line count, and both must be set to
        // the same value.
        const int index = sale.line_count();
        auto line = sale.line(index);
        line.set_integer("type", 5);
        line.set_text("dept", tag);
        line.set_text("desc", "#: " + card);
        line.set_real("amount", amount);
        // This field marks a card line as activated. A line that starts with 1 is skipped by the
        // reward stage; one that starts with 0 becomes 1 when the host accepts the card.
        line.set_integer("stock", activated);
        sale.set_line_count(index + 1);
        context.Sale.lineCount = index + 1;
        return index;
    }
    // The item file with item A1 of department 10, and a sale line of it.
    int item_line(double amount) {
        // The item and its department have to exist in real files, not only on the sale line,
        // because the correcting and reversing lines of the return tests are made from item A1.
        fx.make_table("PLU");
        fx.make_tables({"DEPT", "MESSAGES"});
        open_file(context.Handles.items, "PLU");
        open_file(context.Handles.dept, "DEPT");
        open_file(context.Handles.messages, "MESSAGES");
        reg::RecordHandle& dept = context.Handles.dept;
        // Each record buffer is cleared before its fields are set, so the appended record holds
        // nothing but the values given here.
        fx.layer.bp_clear_record(dept.handle, dept.buffer);
        reg::RecordView d = fx.layer.view(dept.handle, dept.buffer);
        d.set_text("CODE", "10");
        d.set_text("NAME", "DEPT 10");
        d.set_text("TAXCODE", "1");
        EXPECT_EQ(fx.layer.bp_append(dept.handle, dept.buffer), 1);
        // The index by code is selected on both files so that a record can be found by its code.
        fx.layer.bp_select_tag(dept.handle, "CODE");
        reg::RecordHandle& items = context.Handles.items;
        fx.layer.bp_clear_record(items.handle, items.buffer);
        reg::RecordView v = fx.layer.view(items.handle, items.buffer);
        v.set_text("CODE", "A1");
        v.set_text("DESC", "ITEM A1");
        v.set_text("DEPT", "10");
        v.set_number("PRICE", amount);
        EXPECT_EQ(fx.layer.bp_append(items.handle, items.buffer), 1);
        fx.layer.bp_select_tag(items.handle, "CODE");

        shared::TransactionBuffer& sale = *context.Transaction;
        const int index = sale.line_count();
        auto line = sale.line(index);
        line.set_integer("type", 0);
        line.set_text("code", "A1");
        line.set_text("dept", "10");
        line.set_text("desc", "ITEM A1");
        line.set_real("qty", 1);
        line.set_real("price", amount);
        line.set_real("amount", amount);
        sale.set_line_count(index + 1);
        context.Sale.lineCount = index + 1;
        return index;
    }
    void open_file(reg::RecordHandle& file, const char* name) {
        file.handle = fx.layer.bp_open(name);
        // A negative handle means the file could not be opened; the record buffer is allocated
        // only for a valid handle.
        ASSERT_GE(file.handle, 0) << name;
        file.buffer = fx.layer.bp_alloc_record(file.handle);
    }
    shared::ConstSaleFields line(int i) const { return std::as_const(*context.Transaction).line(i); }
    std::string log_text() const {
        // Without a log file the result is an empty text. A check that a card number is absent
        // from the log would then pass by itself, so it needs a check beside it that finds an
        // expected line.
        const std::string path = fx.term + "/ZuzLog20260615.txt";
        return platform::fs::file_exists(path) ? platform::fs::read_file(path) : std::string();
    }
    // The amount of the card's one row in a reference table (NaN when it has not one row).
    template <class Query> double reference_amount(const std::string& card) {
        Query query(context.settings());
        // NaN is used because 0 could be a real amount. It equals no number, so an expected amount
        // fails on it, while std::isnan confirms that a card has no row.
        if (query.Select(kGiftPosnum, card) != 1) return std::nan("");
        query.First();
        const double amount = query.FieldByName("Amount").AsFloat();
        query.Close();
        return amount;
    }
    std::vector<std::string> warnings() const {
        std::vector<std::string> out;
        for (const auto& call : fx.ui.calls_of(platform::ui::CallKind::Warning)) out.push_back(call.text);
        return out;
    }
};

TEST_F(gift_Test, SaleCardLinesAreActivatedAndARefusalChangesNothing) {
    host(2);
    const int a = gift_line(kGiftCardA, 25.0, "GC");
    const int b = gift_line(kGiftCardB, 10.0, "GR");
    const int done = gift_line(kGiftCardC, 5.0, "GC", 1);
    const int c = gift_line(kGiftCardC, 7.5, " GC ");
    // The answers go to the lines in order: card A is accepted, card B refused and the last line
    // of card C accepted. The line of 5.00 is already activated and takes no answer; if it did,
    // the last line would still be accepted but a fourth call would be recorded.
    features->valueAnswers = {1, -1, 1};
    // A refused activation does not end the tender; the stage goes on with the next line.
    EXPECT_FALSE(reg::RewardGiftCardLines(context, run).ends);
    EXPECT_EQ(features->hostCalls, (std::vector<std::string>{std::string("value ") + kGiftCardA + " 'GC' 25.00",
                                                             std::string("value ") + kGiftCardB + " 'GR' 10.00",
                                                             std::string("value ") + kGiftCardC + " 'GC' 7.50"}));
    // Only accepted lines change. Card B keeps 0 and gets no reference row, and the tag " GC "
    // with spaces counts as "GC", as the third host call shows.
    EXPECT_EQ(line(a).integer("stock"), 1);
    EXPECT_EQ(line(b).integer("stock"), 0);
    EXPECT_EQ(line(done).integer("stock"), 1);
    EXPECT_EQ(line(c).integer("stock"), 1);
    EXPECT_DOUBLE_EQ(reference_amount<reg::TQryEigenGcTransRefPurchase>(kGiftCardA), 25.0);
    EXPECT_TRUE(std::isnan(reference_amount<reg::TQryEigenGcTransRefPurchase>(kGiftCardB)));
    const std::string log = log_text();
    EXPECT_NE(log.find("tillpoint5(receive_payment) : activated giftcard (" + reg::MaskCardNumber(kGiftCardA) +
                       ":25.00) based on rewards awarded"),
              std::string::npos);
    // The log may show a card only in its masked form. The match just above proves that the log
    // was written, so these two searches are not passing on an empty text.
    EXPECT_EQ(log.find(kGiftCardA), std::string::npos);
    EXPECT_EQ(log.find(kGiftCardC), std::string::npos);
}

TEST_F(gift_Test, ReturnedCardRedeemedForLessGetsACorrectingLine) {
    host(4);
    const int item = item_line(50.0);
    const int card = gift_line(kGiftCardA, -50.0, "GC");
    // The return is worth 50.00 but the card gives back only 30.00. The difference, 30 - 50 =
    // -20.00, goes on a new line of the returned item, with quantity 1.
    features->redeemedAmounts = {30.0};
    EXPECT_FALSE(reg::RewardGiftCardLines(context, run).ends);
    // The line holds -50.00 while the host is asked for 50.00: the sign selects a redemption and
    // the amount is sent positive.
    EXPECT_EQ(features->hostCalls, std::vector<std::string>{std::string("redeem ") + kGiftCardA + " 'GC' 50.00"});
    EXPECT_EQ(line(card).integer("stock"), 1);
    ASSERT_EQ(context.Transaction->line_count(), 3);
    EXPECT_EQ(line(2).text("code"), line(item).text("code"));
    EXPECT_DOUBLE_EQ(line(2).real("qty"), 1.0);
    EXPECT_DOUBLE_EQ(line(2).real("amount"), -20.0);
    reg::TQryOrvantaGcTransRefPurchase purchases(context.settings());
    ASSERT_EQ(purchases.Select(kGiftPosnum, kGiftCardA), 1);
    purchases.First();
    EXPECT_EQ(platform::trim(purchases.FieldByName("RefNo").AsString()), "1"); // the line number
    EXPECT_DOUBLE_EQ(purchases.FieldByName("Amount").AsFloat(), -50.0);
    purchases.Close();
}

TEST_F(gift_Test, ReturnedCardThatCannotBeRedeemedIsVoidedReversedAndEndsTheTender) {
    host(4);
    item_line(50.0);
    const int card = gift_line(kGiftCardA, -50.0, "GC");
    features->redeemAnswers = {-1};
    const reg::StageExit exit = reg::RewardGiftCardLines(context, run);
    EXPECT_TRUE(exit.ends);
    EXPECT_EQ(exit.result, -1);
    EXPECT_EQ(exit.reason, "Gift Card invalid");
    // The refused card stays on the sale as a void line whose tag changes from GC to GX, so it no
    // longer counts as a gift card to activate.
    EXPECT_EQ(line(card).text("dept"), "GX");
    EXPECT_EQ(line(card).integer("void"), 1);
    EXPECT_EQ(line(card).integer("stock"), 0);
    ASSERT_EQ(context.Transaction->line_count(), 3);
    // The return itself is undone by a line of item A1 for -50.00, the amount of the card line,
    // after the two existing lines.
    EXPECT_EQ(line(2).text("code"), "A1");
    EXPECT_DOUBLE_EQ(line(2).real("amount"), -50.0);
    EXPECT_EQ(warnings(), std::vector<std::string>{std::string("Unable to Process Card: ") + kGiftCardA});
    EXPECT_EQ(beeps(), 1u);
}

TEST_F(gift_Test, PartialRedemptionRewritesTheTenderFromACutTrack) {
    host(2);
    context.Sale.totals.total = 80.0;
    reg::TCardData data;
    data.flags = reg::card_flag::Track1;
    // The number is cut to its first 20 characters: the 25 here become 60501100000011112222, which
    // is what the host, the run and the reference table all receive.
    reg::card_text_copy(data.track1Copy, "6050110000001111222223333"); // 25 characters
    context.CardData = std::make_shared<reg::CardDataStore>();
    context.CardData->Write(data);
    features->redeemedAmounts = {30.0};
    // No swipe is queued in the features, so the read matches no pay type; the number is then
    // taken from the stored card data.
    answer("", End::Swipe);
    run.payType = kCardGift;
    run.tender = 50.0;
    run.entry = "50.00";
    EXPECT_FALSE(reg::GiftCardTenders(context, run).ends);
    EXPECT_EQ(features->hostCalls, std::vector<std::string>{"redeem 60501100000011112222 'GC' 50.00"});
    // The card covers 30.00 of the 50.00 asked, so the amount and the entry text are both
    // rewritten, and the run is marked as typed. The rest of the 80.00 sale remains to be paid by
    // another tender.
    EXPECT_DOUBLE_EQ(run.tender, 30.0);
    EXPECT_EQ(run.entry, "30.00");
    EXPECT_TRUE(run.typed);
    EXPECT_EQ(run.keptNumber, "60501100000011112222");
    EXPECT_EQ(context.Sale.tender.authed, 3);
    // The authorisation value is written to the transaction header as well as to the sale, and the
    // two must agree.
    EXPECT_EQ(std::as_const(*context.Transaction).header().integer("authed"), 3);
    EXPECT_EQ(context.Sale.tender.cardNumber, "");
    EXPECT_DOUBLE_EQ(reference_amount<reg::TQryEigenGcTransRefTender>("60501100000011112222"), 30.0);
}

TEST_F(gift_Test, GivexTakesTheSecondTrackReadAloneAndKeepsTheHostsReference) {
    host(1);
    context.Sale.totals.total = 40.0;
    context.Sale.payment.amountDue = 40.0;
    reg::TCardData data;
    data.flags = reg::card_flag::Track2;
    // The cut at 20 characters takes no notice of the separator: "6050110000004444=2612" becomes
    // "6050110000004444=261", and the reference row is found only under that cut text.
    reg::card_text_copy(data.track2, "6050110000004444=2612"); // 21 characters
    context.CardData = std::make_shared<reg::CardDataStore>();
    context.CardData->Write(data);
    // The host's message carries the reference before the colon, so "GVX-881:Approved" is stored
    // as GVX-881.
    context.GiftHost.LastGivexResult.setHostMessage("GVX-881:Approved");
    answer("", End::Swipe);
    run.payType = kCardGift;
    EXPECT_FALSE(reg::GiftCardTenders(context, run).ends);
    EXPECT_EQ(features->reads, 1); // the swipe read without a pay type
    EXPECT_EQ(features->hostCalls, std::vector<std::string>{"redeem 6050110000004444=261 'GC' 40.00"});
    // The run was given no amount, so the 40.00 comes from the sale.
    EXPECT_DOUBLE_EQ(run.tender, 40.0);
    EXPECT_EQ(run.entry, "40.00");
    auto tenders = reg::MakeGivexTenderQuery(context);
    ASSERT_EQ(tenders->Select(kGiftPosnum, "6050110000004444=261"), 1);
    tenders->First();
    EXPECT_EQ(platform::trim(tenders->FieldByName("TransRef").AsString()), "GVX-881");
    EXPECT_DOUBLE_EQ(tenders->FieldByName("Amount").AsFloat(), 40.0);
    tenders->Close();
}

TEST_F(gift_Test, TenderWithASwipedCardOfAnotherCharacterEndsAsInvalid) {
    context.Taxes = {};
    shared::SaleLine item;
    const shared::SaleFields f = item.fields();
    f.set_integer("type", 0);
    f.set_text("code", "A1");
    f.set_text("dept", "10");
    f.set_text("tax", "1");
    f.set_real("qty", 1);
    f.set_real("amount", 20.0);
    context.Transaction->add_line(item);
    context.Sale.lineCount = context.Transaction->line_count();
    reg::CalculateSubtotal(context);
    // The card is already in the sale, as after a swipe, so no prompt is queued. Its number starts
    // with 4 while the tender is MC, whose character is 5, so the whole tender step is refused.
    context.Sale.tender.cardNumber = "4111111111111111";
    context.Sale.tender.expiry = "2612";
    std::string entry;
    EXPECT_EQ(reg::receive_payment(context, 20.0, kCardMaster, entry, 2, 9 + kCardMaster, false), -1);
    EXPECT_EQ(beeps(), 1u);
    EXPECT_NE(log_text().find("end receive payment by invalid credit card"), std::string::npos);
    // The refusal has to come before the totals are touched: nothing may be booked for the refused
    // pay type.
    EXPECT_DOUBLE_EQ(context.Sale.totals.tendered[kCardMaster - 1], 0.0);
}

// The scanner of the test: one code.
class gift_Scanner : public reg::RegisterDevices {
public:
    std::string code;
    std::string scanner_data(bool) override { return code; }
};

TEST_F(gift_Test, ScannedGiftCardIsCutToTwentyCharacters) {
    host(4);
    gift_Scanner scanner;
    scanner.code = "7000111122223333444455556"; // 25 characters
    // The prompts keep a pointer to this local scanner. It is taken away again right after the
    // call, before any expectation, so that the pointer does not outlive the scanner.
    context.prompts().set_devices(&scanner);
    context.Sale.totals.total = 15.0;
    context.Sale.payment.amountDue = 15.0;
    run.payType = kCardGift;
    answer("", End::Scan);
    const reg::StageExit exit = reg::GiftCardTenders(context, run);
    context.prompts().set_devices(nullptr);
    EXPECT_FALSE(exit.ends);
    // The 25 scanned characters are cut to 20 just like a swiped track, so a card gives the same
    // key in either way.
    EXPECT_EQ(features->hostCalls, std::vector<std::string>{"redeem 70001111222233334444 'GC' 15.00"});
    EXPECT_DOUBLE_EQ(reference_amount<reg::TQryOrvantaGcTransRefTender>("70001111222233334444"), 15.0);
}

struct gift_HostCase {
    int host;
    int payType;
    // Each host path has its own reason for an Escape and for a refusal, so the log tells which of
    // them ended the tender.
    const char* escapeReason;
    const char* failureReason;
    // Only one of the hosts shows the operator a warning with the card number; the others just
    // beep.
    bool warns;
};

void PrintTo(const gift_HostCase& c, std::ostream* os) {
    *os << "host" << c.host;
}

class gift_Hosts : public gift_Test, public ::testing::WithParamInterface<gift_HostCase> {};

TEST_P(gift_Hosts, EscapeAndRefusalEndWithTheHostsReasons) {
    const gift_HostCase& c = GetParam();
    fx.set_option("vivevuvazi", "tender8", "12,Campus");
    store(StoreTagField::GC_host, c.host); // a refusal writes no reference row
    context.Sale.totals.total = 20.0;
    context.Sale.payment.amountDue = 20.0;
    run.payType = c.payType;

    // Old values are put in so that the empty fields expected after the Escape prove they were
    // cleared.
    context.Sale.tender.cardNumber = "OLD";
    context.Sale.tender.expiry = "1226";
    answer("", End::Escape);
    reg::StageExit exit = reg::GiftCardTenders(context, run);
    EXPECT_TRUE(exit.ends);
    EXPECT_EQ(exit.result, -1);
    EXPECT_EQ(exit.reason, c.escapeReason);
    EXPECT_EQ(context.Sale.tender.cardNumber, "");
    EXPECT_EQ(context.Sale.tender.expiry, "");

    features->redeemAnswers = {-1};
    answer("7777", End::Enter);
    exit = reg::GiftCardTenders(context, run);
    EXPECT_EQ(exit.reason, c.failureReason);
    EXPECT_EQ(exit.result, -1);
    // One call in all: the Escape reached no host, and every host path sends the refused card with
    // the same code and the full 20.00.
    EXPECT_EQ(features->hostCalls, std::vector<std::string>{"redeem 7777 'GC' 20.00"});
    EXPECT_EQ(warnings(), c.warns ? std::vector<std::string>{"Unable to Process Card: 7777"} : std::vector<std::string>{});
    // The single beep belongs to the refusal; leaving by Escape is silent.
    EXPECT_EQ(beeps(), 1u);
    EXPECT_EQ(context.Sale.tender.authed, 0);
}

INSTANTIATE_TEST_SUITE_P(Hosts, gift_Hosts,
                         ::testing::Values(gift_HostCase{2, kCardGift, "key abort 3", "Gift Card", true},
                                           gift_HostCase{1, kCardGift, "key abort 4", "Gift Card 2", false},
                                           gift_HostCase{3, kCardGift, "key abort 5", "Gift Card 4", false},
                                           gift_HostCase{4, kCardGift, "key abort 6", "Gift Card 5", false},
                                           gift_HostCase{5, kGiftItc, "key abort 7", "ITC", false}));

TEST_F(gift_Test, EmptyNumberWithEnterEndsOnEigenAndReadsThePinpadOnMercury) {
    host(2);
    context.Sale.totals.total = 20.0;
    context.Sale.payment.amountDue = 20.0;
    run.payType = kCardGift;
    answer("", End::Enter);
    const reg::StageExit exit = reg::GiftCardTenders(context, run);
    EXPECT_EQ(exit.reason, "card swipe");
    // This host needs a number from the register, so an empty one ends the tender before any
    // operation is sent.
    EXPECT_TRUE(features->hostCalls.empty());

    host(3);
    // The next host takes the empty number as a request to read the card at the pinpad, and the
    // number read there goes into the redemption.
    features->pinpadCard = "6050110000009999";
    answer("", End::Enter);
    EXPECT_FALSE(reg::GiftCardTenders(context, run).ends);
    EXPECT_EQ(features->hostCalls, std::vector<std::string>{"redeem 6050110000009999 'GC' 20.00"});
    EXPECT_EQ(run.entry, "20.00");
}

TEST_F(gift_Test, RefundOnTheHouseHostAddsValueWithAnEmptyCode) {
    host(4);
    // A negative amount due makes the tender a refund: value is added to the card and not redeemed
    // from it.
    context.Sale.totals.total = -10.0;
    context.Sale.payment.amountDue = -10.0;
    run.payType = kCardGift;
    answer(kGiftCardA, End::Enter);
    EXPECT_FALSE(reg::GiftCardTenders(context, run).ends);
    // The amount is sent as positive 10.00 and the code is empty, unlike the 'GC' of the
    // redemptions.
    EXPECT_EQ(features->hostCalls, std::vector<std::string>{std::string("value ") + kGiftCardA + " '' 10.00"});
    EXPECT_DOUBLE_EQ(run.tender, 10.0);
    EXPECT_EQ(context.Sale.tender.authed, 3);
    // The sign is kept only in the reference row: -10.00 there marks the refund, while the run
    // holds 10.00.
    EXPECT_DOUBLE_EQ(reference_amount<reg::TQryOrvantaGcTransRefTender>(kGiftCardA), -10.0);
    EXPECT_NE(log_text().find("activated giftcard (" + reg::MaskCardNumber(kGiftCardA) +
                              ":10.00) based on Gift Card Tender"),
              std::string::npos);
}

} // namespace
