// Card authorization requests of every kind against the driver hook and the terminal stand-ins
// (a scripted SoftPay terminal, a scripted Telium terminal, the Moneris pinpad against its
// in-process peer), the tip, cashback and surcharge lines, and the CCAUTH.DAT journal in a
// temporary directory.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "../devices/moneris_peer.h"
#include "../sale/item_input_fixture.h"
#include "fake_sale_hosts.h"
#include "platform/binary/record_image.h"
#include "platform/fs/files.h"
#include "platform/ui/scripted_ui.h"
#include "register/core/card_auth_blocks.h"
#include "register/devices/moneris_pospad.h"
#include "register/devices/serial_devices.h"
#include "register/devices/softpay_terminal.h"
#include "register/devices/telium_terminal.h"
#include "register/tender/bank_driver.h"
#include "register/tender/card_auth_requests.h"
#include "register/tender/tender_features.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace {

using reg::CardAuthBlock;
using shared::StoreTagField;
using shared::TermTagField;

// Pay types count from 1, while the settings arrays and `tendered` count from 0, hence the "- 1"
// wherever one of these is used as an index. Pay type 2, for example, has its amount in
// tendered[1].
constexpr int cardauth_kCash = 1;
constexpr int cardauth_kVisa = 2;
constexpr int cardauth_kDebit = 3;
constexpr int cardauth_kMaster = 4;

// One request the driver hook saw: a copy of its bytes.
struct cardauth_Seen {
    // Type and function are the first two little-endian 32-bit words of a block, at offsets 0 and
    // 4, decoded once here so that tests need not parse `bytes`.
    std::int32_t type = 0;
    std::int32_t function = 0;
    // Owned copy: the hook's span is only borrowed for the call, and the scripted answer then
    // writes into the same memory. What stays here is the block as it was sent.
    std::vector<std::uint8_t> bytes;
};

// Notes the slip copies asked for and can play a broken printer. The copy is recorded before the
// exception is thrown, so a failed attempt shows up in slipCopies too.
class cardauth_Features : public testsupport::FakeTenderFeatures {
public:
    std::vector<int> slipCopies;
    bool printerFails = false;
    void PrintCardSlipCopy(reg::RegisterContext&, int copy, bool) override {
        slipCopies.push_back(copy);
        if (printerFails) throw std::runtime_error("printer offline");
    }
};

// Base of the request and journal tests. A test fills context.Sale.tender and `form`, scripts the
// driver through `answer` or puts a terminal object into the context, and calls
// RequestAuthorization or one of the journal functions. The hook keeps each driver block in
// `requests`; results are read from the form, the sale, the journal file and the log.
class cardauth_Test : public input_Test {
protected:
    // Settings are written first and service(5) comes after them, because it reloads the records
    // that the context works from. A setting added below that call would need another reload to be
    // seen.
    void SetUp() override {
        input_Test::SetUp();
        add_department("10", 0);
        add_item("TIP", 0.0);
        add_item("CASHB", 0.0);
        add_item("SURCH", 0.0);
        fx.set_store_text(StoreTagField::tips_product_code, "TIP");
        // The cashback and surcharge items are named in tillpoint.INI.
        fx.set_option("CASHBACK_HANDLING", "CODE", "CASHB");
        fx.set_option("SURCHARGE_HANDLING", "CODE", "SURCH");
        // Pay types 1 and 4 share network code "1" on purpose: the terminal test that looks a
        // tender up by network code has to land on the first of them.
        fx.set_store_text(StoreTagField::network_pay_code, "1", cardauth_kCash - 1);
        fx.set_store_text(StoreTagField::network_pay_code, "2", cardauth_kVisa - 1);
        fx.set_store_text(StoreTagField::network_pay_code, "12", cardauth_kDebit - 1);
        fx.set_store_text(StoreTagField::network_pay_code, "1", cardauth_kMaster - 1);
        // A second set of codes, separate from the network codes: a terminal that reports card
        // code "5" selects pay type 4 through this table.
        fx.set_store_text(StoreTagField::pay_cc_code, "4", cardauth_kVisa - 1);
        fx.set_store_text(StoreTagField::pay_cc_code, "5", cardauth_kMaster - 1);
        fx.set_store_number(StoreTagField::debit_type, cardauth_kDebit);
        fx.set_terminal_text(TermTagField::network_terminal_num, "TERM0042");
        service(5);
        context.Transaction->header().set_text("posnum", "104233");
        context.Sale.open = true;
        context.Clerk = 12;
        context.Cashier = 7;
        context.TenderFeatureHost = features;
        // The block is recorded before `answer` runs, so `requests` shows what was sent and not
        // what came back. With no answer scripted, the block returns untouched and the hook still
        // reports 0.
        context.driver_request_hook = [this](reg::RegisterContext&, std::span<std::uint8_t> block) {
            cardauth_Seen seen;
            seen.type = static_cast<std::int32_t>(platform::get_u32le(block.data()));
            seen.function = static_cast<std::int32_t>(platform::get_u32le(block.data() + 4));
            seen.bytes.assign(block.begin(), block.end());
            requests.push_back(seen);
            if (answer) answer(block);
            return 0;
        };
        form.PayType = cardauth_kVisa;
    }
    // Both files may still be open when a test ends, since WriteAuthJournal keeps its handle for
    // the next record.
    void TearDown() override {
        reg::CloseAuthJournal(context);
        context.CloseDiagnosticLog();
    }

    // Writes the authorization type and reloads the records, which also brings in whatever
    // settings the test wrote before the call. Tests that change a setting therefore call this
    // afterwards.
    void service(int code) {
        fx.set_terminal_number(TermTagField::network_service, code);
        context.LoadSettingsRecords();
    }
    // The driver's answer written into a card block.
    void answer_card(const std::function<void(CardAuthBlock&)>& fill) {
        // `fill` is captured by value because the lambda outlives this call. The whole block is
        // copied in, changed and copied back, so fields that `fill` leaves alone keep the values
        // of the request.
        answer = [fill](std::span<std::uint8_t> bytes) {
            CardAuthBlock block;
            std::memcpy(block.bytes().data(), bytes.data(), CardAuthBlock::kSize);
            fill(block);
            std::memcpy(bytes.data(), block.bytes().data(), CardAuthBlock::kSize);
        };
    }
    // For card requests only; the cheque test copies its bytes into a ChequeAuthRequest instead.
    // at() throws for an index with no request behind it, which fails the test rather than reading
    // past the vector.
    CardAuthBlock seen_block(std::size_t i) const {
        CardAuthBlock block;
        std::memcpy(block.bytes().data(), requests.at(i).bytes.data(), CardAuthBlock::kSize);
        return block;
    }
    // A missing file reads as an empty string, so a size of 0 stands for "nothing was journalled".
    // The path follows form.JournalPath, and a test that changes it reads the new file from then
    // on.
    std::string journal_bytes() const {
        const std::string path = reg::AuthJournalPath(context, form.JournalPath);
        return platform::fs::file_exists(path) ? platform::fs::read_file(path) : std::string();
    }
    // The file name contains the day on which the fixture's clock stands; a clock started on
    // another day would need another name here.
    std::string log_text() const {
        const std::string path = fx.term + "/ZuzLog20260615.txt";
        return platform::fs::file_exists(path) ? platform::fs::read_file(path) : std::string();
    }
    // Codes in line order, trimmed of padding so that they compare with plain literals.
    std::vector<std::string> line_codes() const {
        std::vector<std::string> codes;
        for (int i = 0; i < context.Transaction->line_count(); ++i)
            codes.push_back(platform::trim(std::as_const(*context.Transaction).line(i).text("code")));
        return codes;
    }

    reg::CreditAuthForm form;
    std::vector<cardauth_Seen> requests;
    std::function<void(std::span<std::uint8_t>)> answer;
    // Shared with the context, so the test can still set printerFails and read slipCopies after
    // SetUp has handed the object over.
    std::shared_ptr<cardauth_Features> features = std::make_shared<cardauth_Features>();
};

// ---- Driver requests ----

TEST_F(cardauth_Test, AKeyedCreditRequestFillsTheBlockAndTakesTheApprovalBack) {
    // The approval field works in both directions: it carries the form's reference "REF77" out and
    // the driver's "AB1234" back, which ends up in the tender. The amount travels in cents, 12.34
    // as 1234.
    context.Sale.tender.cardNumber = "4500123412341234";
    context.Sale.tender.expiry = "2812";
    form.AuthReference = "REF77";
    answer_card([](CardAuthBlock& b) {
        b.SetResult(1);
        b.SetApproval("AB1234");
        b.SetResponseText("APPROVED 001");
    });
    EXPECT_EQ(reg::RequestAuthorization(context, form, reg::kAuthCredit, 0, 12.34), 1);

    ASSERT_EQ(requests.size(), 1u);
    CardAuthBlock sent = seen_block(0);
    EXPECT_EQ(sent.RequestType(), 22);
    EXPECT_EQ(sent.Function(), 33);
    EXPECT_EQ(sent.bytes()[8], 8);
    EXPECT_EQ(sent.bytes()[9], 0);
    EXPECT_EQ(sent.bytes()[10], 40);
    EXPECT_EQ(sent.TerminalNumber(), "TERM0042");
    EXPECT_EQ(sent.TransactionNumber(), 104233);
    EXPECT_EQ(sent.Amount(), 1234);
    EXPECT_FALSE(sent.Swiped());
    EXPECT_EQ(sent.CardNumber(), "4500123412341234");
    EXPECT_EQ(sent.Expiry(), "2812");
    EXPECT_EQ(sent.Approval(), "REF77");
    EXPECT_EQ(sent.Track(), "");

    EXPECT_EQ(context.Sale.tender.authNumber, "AB1234");
    EXPECT_EQ(form.StatusLine, "APPROVED 001");
    EXPECT_FALSE(form.Busy);
}

// For a swipe the card number field goes out empty. The number the driver returns replaces the
// tender's, minus the leading ";", and the full number must not appear in the diagnostic log.
TEST_F(cardauth_Test, ASwipedCardNumberFromTheBlockLosesItsStartSentinel) {
    context.Sale.tender.track = ";4500123412341234=28121010000000000?";
    answer_card([](CardAuthBlock& b) {
        b.SetResult(1);
        b.SetCardNumber(";4500123412341234");
        b.SetExpiry("2812");
        b.SetApproval("OK991");
    });
    EXPECT_EQ(reg::RequestAuthorization(context, form, reg::kAuthCredit, reg::kEntrySwiped, 5.00), 1);
    EXPECT_TRUE(seen_block(0).Swiped());
    EXPECT_EQ(seen_block(0).CardNumber(), "");
    EXPECT_EQ(context.Sale.tender.cardNumber, "4500123412341234");
    EXPECT_EQ(context.Sale.tender.expiry, "2812");
    EXPECT_EQ(context.Sale.tender.authNumber, "OK991");
    EXPECT_EQ(log_text().find("4500123412341234"), std::string::npos);
}

// Without the capability flag the request is turned down with -1 before the driver is called, and
// the reason stands in context.CardAuth. With the flag the same call goes out as function 37, and
// a pinpad flag of '1' in the answer sets PinpadInitRequested on the form.
TEST_F(cardauth_Test, DebitNeedsADriverThatReadsCards) {
    EXPECT_EQ(reg::RequestAuthorization(context, form, reg::kAuthDebit, 0, 20.00), -1);
    EXPECT_TRUE(requests.empty());
    EXPECT_EQ(context.CardAuth.ResponseText(), "DEBIT NOT SUPPORTED");

    context.DriverCapabilityFlags = reg::kDriverReadsCards;
    answer_card([](CardAuthBlock& b) {
        b.SetResult(1);
        b.SetPinpadFlag('1');
    });
    EXPECT_EQ(reg::RequestAuthorization(context, form, reg::kAuthDebit, 0, 20.00), 1);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].type, 22);
    EXPECT_EQ(requests[0].function, 37);
    EXPECT_TRUE(form.PinpadInitRequested);
}

TEST_F(cardauth_Test, TheBusyFlagIsClearedWhenTheDriverThrows) {
    // The return type is spelled out because the body only throws; it would otherwise be deduced
    // as void and not fit a hook that returns a number. Busy is checked inside the call, the one
    // moment at which it has to be set.
    context.driver_request_hook = [this](reg::RegisterContext&, std::span<std::uint8_t>) -> std::int32_t {
        EXPECT_TRUE(form.Busy);
        throw std::runtime_error("driver gone");
    };
    EXPECT_THROW(reg::RequestAuthorization(context, form, reg::kAuthCredit, 0, 1.00), std::runtime_error);
    EXPECT_FALSE(form.Busy);
}

// Three requests in a row show what decides the form of a cheque request. Reader texts give
// function 50; without them the card is used and the function is 49, with number and expiry when
// keyed, or with the whole track in the identification when swiped. One scripted answer serves all
// three.
TEST_F(cardauth_Test, AChequeGoesWithTheReadersTextsOrWithTheCard) {
    context.Cheque.micr = "T021000021T12345678O";
    context.Cheque.chequeCode = "000123";
    context.Cheque.shortCode = "04";
    answer = [](std::span<std::uint8_t> bytes) {
        reg::ChequeAuthRequest r;
        std::memcpy(r.bytes().data(), bytes.data(), r.kSize);
        r.SetResultCode(1);
        r.SetApproval("CHQ55");
        std::memcpy(bytes.data(), r.bytes().data(), r.kSize);
    };
    EXPECT_EQ(reg::RequestAuthorization(context, form, reg::kAuthChequeDriver, 0, 45.10), 1);
    ASSERT_EQ(requests.size(), 1u);
    reg::ChequeAuthRequest sent;
    std::memcpy(sent.bytes().data(), requests[0].bytes.data(), sent.kSize);
    EXPECT_EQ(sent.RequestType(), 6);
    EXPECT_EQ(sent.Function(), 50);
    EXPECT_EQ(sent.TerminalNumber(), "TERM0042");
    EXPECT_EQ(sent.TransactionNumber(), 104233);
    EXPECT_EQ(sent.Amount(), 4510);
    EXPECT_EQ(sent.MicrText(), "T021000021T12345678O");
    EXPECT_EQ(sent.ChequeCode(), "000123");
    EXPECT_EQ(sent.ShortCode(), "04");
    EXPECT_EQ(context.Sale.tender.authNumber, "CHQ55");

    // Clearing the reader's texts is what switches the next request to the card; left in place
    // they would keep it on function 50.
    context.Cheque = {};
    context.Sale.tender.cardNumber = "5500123412341234";
    context.Sale.tender.expiry = "2701";
    reg::RequestAuthorization(context, form, reg::kAuthChequeDriver, 0, 45.10);
    std::memcpy(sent.bytes().data(), requests.at(1).bytes.data(), sent.kSize);
    EXPECT_EQ(sent.Function(), 49);
    EXPECT_FALSE(sent.Swiped());
    EXPECT_EQ(sent.CardNumber(), "5500123412341234");
    EXPECT_EQ(sent.Expiry(), "2701");
    EXPECT_EQ(sent.MicrText(), "");

    // The keyed number from the step before is still in the tender, so the empty card number
    // checked below shows that the swipe flag decides, not the lack of a number.
    context.Sale.tender.track = ";5500123412341234=27011010000000000?";
    reg::RequestAuthorization(context, form, reg::kAuthChequeDriver, reg::kEntrySwiped, 45.10);
    std::memcpy(sent.bytes().data(), requests.at(2).bytes.data(), sent.kSize);
    EXPECT_EQ(sent.Function(), 49);
    EXPECT_TRUE(sent.Swiped());
    EXPECT_EQ(sent.CardNumber(), "");
    EXPECT_EQ(sent.Identification(), ";5500123412341234=27011010000000000?");
}

// One row per source of the approval: the form's reference comes first, then the tender's
// authorization number, and with both empty the field goes out empty.
struct cardauth_ForceCase {
    const char* name;
    const char* reference;
    const char* authnum;
    const char* approval; // what the force-post hands the driver
};

void PrintTo(const cardauth_ForceCase& c, std::ostream* os) {
    *os << c.name;
}

// Takes all of cardauth_Test and adds the parameter; the other parameterized classes below are
// built the same way.
class cardauth_Force : public cardauth_Test, public ::testing::WithParamInterface<cardauth_ForceCase> {};

TEST_P(cardauth_Force, TheForcePostHandsTheReferenceOrElseTheAuthorizationNumber) {
    const cardauth_ForceCase& c = GetParam();
    form.AuthReference = c.reference;
    context.Sale.tender.authNumber = c.authnum;
    context.Sale.tender.cardNumber = "4500123412341234";
    answer_card([](CardAuthBlock& b) { b.SetResult(1); });
    EXPECT_EQ(reg::RequestAuthorization(context, form, reg::kAuthForcePost, 0, 8.00), 1);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].function, 35);
    EXPECT_EQ(seen_block(0).Approval(), c.approval);
    EXPECT_EQ(seen_block(0).JournalText1(), "");
}

INSTANTIATE_TEST_SUITE_P(Approval, cardauth_Force,
                         ::testing::Values(cardauth_ForceCase{"Reference", "REF1", "VOICE9", "REF1"},
                                           cardauth_ForceCase{"AuthNumber", "", "VOICE9", "VOICE9"},
                                           cardauth_ForceCase{"Neither", "", "", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// Authorization type 14 leaves a slip copy in the terminal directory, and a force-post has to
// remove it. The second call finds the file already gone and must still reach the driver, hence
// two requests.
TEST_F(cardauth_Test, AForcePostOfACardReaderDriverDeletesThePendingSlipCopy) {
    service(14);
    const std::string slip = fx.term + "/$ccrcpt.prn";
    platform::fs::write_file(slip, "Card Number : 4500********1234\r\n");
    reg::RequestAuthorization(context, form, reg::kAuthForcePost, 0, 8.00);
    EXPECT_FALSE(platform::fs::file_exists(slip));
    // A missing file is no error.
    EXPECT_NO_THROW(reg::RequestAuthorization(context, form, reg::kAuthForcePost, 0, 8.00));
    EXPECT_EQ(requests.size(), 2u);
}

// ---- Tip, cashback and surcharge lines ----

TEST_F(cardauth_Test, ExtraAmountLinesNeedAPositiveAmountAndTheItem) {
    // Each helper adds a line with quantity 1 and the amount as its price, and returns false
    // without adding one when the amount is zero or negative or when the configured code names no
    // item.
    EXPECT_TRUE(reg::AddTipLine(context, 2.00));
    EXPECT_TRUE(reg::AddCashbackLine(context, 20.00));
    EXPECT_FALSE(reg::AddSurchargeLine(context, 0.0));
    EXPECT_FALSE(reg::AddTipLine(context, -1.00));
    fx.set_option("SURCHARGE_HANDLING", "CODE", "NOSUCH");
    // The changed option takes effect with this reload; the code it names was never added as an
    // item.
    context.LoadSettingsRecords();
    EXPECT_FALSE(reg::AddSurchargeLine(context, 1.50));
    EXPECT_EQ(line_codes(), (std::vector<std::string>{"TIP", "CASHB"}));
    const auto& sale = std::as_const(*context.Transaction);
    EXPECT_DOUBLE_EQ(sale.line(0).real("qty"), 1.0);
    EXPECT_DOUBLE_EQ(sale.line(0).real("price"), 2.00);
    EXPECT_DOUBLE_EQ(sale.line(1).real("price"), 20.00);
}

// ---- Semi-integrated terminals ----

// A SoftPay terminal that answers from its script: ready or not, and the response tags.
class cardauth_SoftPay : public reg::TGlobalSoftPayAuthorize {
public:
    using TGlobalSoftPayAuthorize::TGlobalSoftPayAuthorize;
    bool ready = true;
    std::vector<std::pair<int, std::string>> tags;
    int detectTries = 0;
    // Replaces the search for a device: it keeps the number of tries for the test to check and
    // answers at once.
    bool DetectTerminal(int tries) override {
        detectTries = tries;
        return ready;
    }
    // Only the exchange with the device is scripted. The tags go through the base class's own
    // SetTagText and FillTransStruct, so the translation into the card block is the real one.
    // Clearing first keeps tags of an earlier exchange out of this one.
    void GetAuthorize(CardAuthBlock& record) override {
        ClearFields();
        for (const auto& [tag, value] : tags)
            SetTagText(tag, value);
        FillTransStruct(record);
    }
};

// Two tries without a terminal end in a warning box whose only button is Abort. The result is 0, a
// refusal, and differs from the -1 of an authorization type that has no terminal at all.
TEST_F(cardauth_Test, ASoftPayTerminalThatIsNotReadyAsksForARestart) {
    service(96);
    auto terminal = std::make_shared<cardauth_SoftPay>(context);
    terminal->ready = false;
    context.SoftPayTerminal = terminal;
    fx.ui.expect(platform::ui::ModalResult::Abort);
    EXPECT_EQ(reg::RequestAuthorization(context, form, reg::kAuthTerminal, 0, 10.00), 0);
    EXPECT_EQ(terminal->detectTries, 2);
    EXPECT_FALSE(terminal->TerminalReady);
    const auto boxes = fx.ui.calls_of(platform::ui::CallKind::Warning);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "SoftPay Terminal Not Ready\nPlease Restart Pinpad");
    EXPECT_EQ(boxes[0].buttons, (platform::ui::Buttons{platform::ui::ModalResult::Abort}));
    EXPECT_FALSE(form.Busy);
    context.SoftPayTerminal.reset();
}

// Card code "5" in the brand tag belongs to pay type 4 in pay_cc_code, so the 25.00 tendered under
// pay type 2 moves from tendered[1] to tendered[3]. The expiry is stored as "****" although the
// terminal sent "2712".
TEST_F(cardauth_Test, ASoftPayApprovalMovesTheTenderToTheCardsPayTypeWithoutTheSummary) {
    service(96);
    auto terminal = std::make_shared<cardauth_SoftPay>(context);
    // The terminal keeps the card to itself: the number comes masked, and the card brand
    // (tag 11031) names the tender by its card code.
    terminal->tags = {{11001, "************1111"},
                      {11002, "2712"},
                      {11003, "2500"},
                      {11004, "MC7731"},
                      {11006, "0"},
                      {11010, "000"},
                      {11031, "5"}};
    context.SoftPayTerminal = terminal;
    context.Sale.totals.tendered[cardauth_kVisa - 1] = 25.00;
    // Counted before the call, since earlier steps may already have slept on the fake clock; only
    // the growth shows the pause.
    const std::int64_t sleeps = fx.clock.sleeps();
    EXPECT_EQ(reg::RequestAuthorization(context, form, reg::kAuthTerminal, 0, 25.00), 1);
    EXPECT_GT(fx.clock.sleeps(), sleeps); // the pause before the authorization
    EXPECT_EQ(context.Sale.tender.authed, 1);
    EXPECT_EQ(context.Sale.tender.cardNumber, "************1111");
    EXPECT_EQ(context.Sale.tender.authNumber, "MC7731");
    EXPECT_EQ(context.Sale.tender.expiry, "****");
    EXPECT_EQ(form.PayType, cardauth_kMaster);
    EXPECT_EQ(form.NetworkedPayType, cardauth_kMaster);
    EXPECT_DOUBLE_EQ(context.Sale.totals.tendered[cardauth_kVisa - 1], 0.0);
    EXPECT_DOUBLE_EQ(context.Sale.totals.tendered[cardauth_kMaster - 1], 25.00);
    EXPECT_FALSE(context.Sale.paymentSummaryShown);
    EXPECT_EQ(form.StatusLine, "Approved");
    // The sale grid's drawing is off around both exchanges.
    EXPECT_EQ(fx.form.calls_of("EnableReceiptPainting"),
              (std::vector<std::string>{"EnableReceiptPainting 0", "EnableReceiptPainting 1",
                                        "EnableReceiptPainting 0", "EnableReceiptPainting 1"}));
    context.SoftPayTerminal.reset();
}

// A Telium terminal that answers its authorization with a scripted response.
class cardauth_Telium : public reg::TGlobalTelium {
public:
    using TGlobalTelium::TGlobalTelium;
    std::string response;
    // Feeds the scripted text to the base class's parser and lets it fill the block, so these
    // tests cover the parsing and the mapping but not the line to the device.
    void GetAuthorize(CardAuthBlock& record) override {
        ClearTags();
        ParseResponse(response);
        FillTransStruct(record);
    }
};

// Card type 2 leads to network code 1, which pay types 1 and 4 both carry; the first one gets the
// tender. The tip is added to the 12.00, so tendered[1] drops to 0 and tendered[0] becomes 12.00 +
// 1.50 = 13.50.
TEST_F(cardauth_Test, ATeliumApprovalMovesTheTenderAndShowsThePaymentSummary) {
    service(99);
    auto terminal = std::make_shared<cardauth_Telium>(context);
    terminal->StoreSettings = context.StoreSettings;
    // The separator is a string of its own because a hex escape takes in every hex digit that
    // follows: written inline before "3002" it would run on into the digits. Each field between
    // separators is a three-digit tag and its value, so "1041200" is tag 104 with 1200 cents and
    // "105150" is tag 105 with 150.
    const std::string fs = "\x1c";
    // Card type 2 (network code 1), 12.00 with a 1.50 tip, card number, approval.
    terminal->response = "00" + std::string("0") + fs + "3002" + fs + "1041200" + fs + "105150" + fs +
                         "3025500000000001111" + fs + "400TL0042";
    context.TeliumTerminal = terminal;
    context.Sale.totals.tendered[cardauth_kVisa - 1] = 12.00;
    EXPECT_EQ(reg::RequestAuthorization(context, form, reg::kAuthTerminal, 0, 12.00), 1);
    EXPECT_EQ(context.Sale.tender.cardNumber, "5500000000001111");
    EXPECT_EQ(context.Sale.tender.authNumber, "TL0042");
    EXPECT_EQ(line_codes(), (std::vector<std::string>{"TIP"}));
    EXPECT_EQ(form.PayType, cardauth_kCash); // the first pay type of network code 1
    EXPECT_DOUBLE_EQ(context.Sale.totals.tendered[cardauth_kVisa - 1], 0.0);
    EXPECT_DOUBLE_EQ(context.Sale.totals.tendered[cardauth_kCash - 1], 13.50);
    EXPECT_TRUE(context.Sale.paymentSummaryShown);
    context.TeliumTerminal.reset();
}

// ---- The Moneris pinpad against its peer ----

class cardauth_Moneris : public cardauth_Test {
protected:
    // The order matters. Settings come before service('d'), which loads them; the aux lines come
    // after it, because they go straight into the loaded record; the pinpad is created once all of
    // this is in place. The replies are registered last, from `reply` as it stands at that moment.
    void SetUp() override {
        cardauth_Test::SetUp();
        // Lets the peer run whenever the program pumps the user interface, so that both ends of
        // the connection work within one process.
        fx.ui.set_pump([this](int) { peer.pump(); });
        fx.set_terminal_number(TermTagField::terminal_num, 3);
        fx.set_terminal_text(TermTagField::network_terminal_num, "T1234");
        fx.set_terminal_text(TermTagField::language_descriptor, "ENG");
        service('d');
        aux(0, "MERCH01");
        aux(1, "127.0.0.1");
        // The peer's own port is passed on, so no fixed port number is needed.
        aux(2, std::to_string(peer.port()));
        pinpad = reg::CreateMonerisPospad(context);
        peer.on(kDisplay, {monerispeer::frame({"099", "", ""})});
        // The peer answers a request that matches this frame exactly. "1000" is 10.00 in cents, so
        // tests on this fixture have to ask for 10.00; another amount would need a frame of its
        // own.
        peer.on(monerispeer::frame({"00", "1000", "0", "", "", "", "", "", "", "", ""}), {reply});
    }
    // A frame the peer did not expect fails the test here, even when the test's own checks passed.
    // The pinpad is let go before the base class closes the files.
    void TearDown() override {
        EXPECT_TRUE(peer.mismatches.empty()) << ::testing::PrintToString(peer.mismatches);
        pinpad.reset();
        cardauth_Test::TearDown();
    }
    // Writes one element of the aux text array directly into the record in memory, not into the
    // settings files.
    void aux(std::size_t index, std::string_view text) {
        platform::write_text(std::span<std::uint8_t>(context.TerminalSettings, reg::kTerminalRecordBytes),
                             shared::termtag_field(TermTagField::cc_auxinfo), text, index);
    }
    // An approved Visa credit purchase of 13.50 with a 2.00 tip and a 1.50 surcharge.
    static std::string purchase_reply(const std::string& response_code) {
        // The total includes both extras: 10.00 asked for, plus 2.00 tip and 1.50 surcharge, gives
        // "1350". Approval and decline differ only in the response code of field 5, "027" or
        // "051".
        return monerispeer::reply(45, {{1, "007"},
                                       {3, "D1"},
                                       {5, response_code},
                                       {6, "00"},
                                       {7, "3"},
                                       {8, "250301143005"},
                                       {9, "1350"},
                                       {12, "200"},
                                       {13, "0"},
                                       {14, "150"},
                                       {19, "4111111111112222"},
                                       {20, "V"},
                                       {21, "VISA"},
                                       {22, "4"},
                                       {23, "F"},
                                       {28, "AUTH42"}});
    }

    // The display frame repeats values from SetUp: terminal number 3, "MERCH01" and "T1234". Each
    // line is padded to 16 characters, and a change to any of those settings has to be made here
    // as well, or the frame no longer matches.
    const std::string kDisplay = monerispeer::frame(
        {"42", "99", "Orvanta POS     ", "Terminal #: 3   ", "M: MERCH01      ", "T: T1234        "});
    std::string reply = purchase_reply("027");
    monerispeer::Peer peer{fx.clock};
    std::shared_ptr<reg::TMonerisPospad> pinpad;
};

// The sale asked for 10.00 under pay type 1, but the card decides the pay type and the terminal
// the total. The old amount is cleared and the full 13.50 is entered under pay type 2, with a sale
// line each for tip and surcharge.
TEST_F(cardauth_Moneris, AnApprovalAddsTheTipAndSurchargeLinesAndMovesTheWholeAmount) {
    context.Sale.totals.tendered[cardauth_kCash - 1] = 10.00;
    form.PayType = cardauth_kCash;
    EXPECT_EQ(reg::RequestAuthorization(context, form, reg::kAuthTerminal, 0, 10.00), 1);
    EXPECT_EQ(line_codes(), (std::vector<std::string>{"TIP", "SURCH"}));
    EXPECT_EQ(form.PayType, cardauth_kVisa);
    EXPECT_DOUBLE_EQ(context.Sale.totals.tendered[cardauth_kCash - 1], 0.0);
    EXPECT_DOUBLE_EQ(context.Sale.totals.tendered[cardauth_kVisa - 1], 13.50);
    EXPECT_EQ(context.Sale.tender.authNumber, "AUTH42");
    EXPECT_EQ(context.Sale.tender.expiry, "****");
    EXPECT_FALSE(context.Sale.paymentSummaryShown);
    EXPECT_TRUE(features->slipCopies.empty());
    EXPECT_FALSE(form.Busy);
}

class cardauth_MonerisDecline : public cardauth_Moneris {
protected:
    // `reply` has to be replaced before the base SetUp runs, because that is where it is copied
    // into the peer's script.
    void SetUp() override {
        reply = purchase_reply("051");
        cardauth_Moneris::SetUp();
    }
};

// The reply still carries a tip and a surcharge, so the empty line list shows that a decline adds
// neither. The slips are asked for as copy 0 and then copy 1.
TEST_F(cardauth_MonerisDecline, ADeclinePrintsTheDeclinedSlipTwice) {
    EXPECT_EQ(reg::RequestAuthorization(context, form, reg::kAuthTerminal, 0, 10.00), 0);
    EXPECT_EQ(features->slipCopies, (std::vector<int>{0, 1}));
    EXPECT_TRUE(line_codes().empty());
    EXPECT_EQ(form.StatusLine, "Declined");
}

// The exception from the first copy stops the second one and goes no further than the log. The
// caller still gets the decline's 0, and the form is not left busy.
TEST_F(cardauth_MonerisDecline, APrinterFailureEndsTheSlipsAndIsLogged) {
    features->printerFails = true;
    EXPECT_EQ(reg::RequestAuthorization(context, form, reg::kAuthTerminal, 0, 10.00), 0);
    EXPECT_EQ(features->slipCopies, (std::vector<int>{0}));
    EXPECT_NE(log_text().find("MonPospad: printer offline"), std::string::npos);
    EXPECT_FALSE(form.Busy);
}

// The language has to be set before service(94) reloads the settings. The host's text is kept in
// LastHostResponse as well as in the status line, and the approved debit enters its 40.25 under
// the form's pay type. The scripted answer stays in force for both requests.
TEST_F(cardauth_Test, MercuryCreditKeepsTheHostsTextAndMercuryDebitSetsTheTender) {
    fx.set_terminal_text(TermTagField::language_descriptor, "FR ");
    service(94);
    context.Sale.tender.cardNumber = "4500123412341234";
    answer_card([](CardAuthBlock& b) {
        b.SetResult(1);
        b.SetResponseText("APPROVED MERC");
    });
    EXPECT_EQ(reg::RequestAuthorization(context, form, reg::kAuthCredit, 0, 9.99), 1);
    EXPECT_EQ(form.LastHostResponse, "APPROVED MERC");
    EXPECT_TRUE(context.CardAuth.French());
    EXPECT_EQ(form.StatusLine, "APPROVED MERC");

    form.PayType = cardauth_kDebit;
    EXPECT_EQ(reg::RequestAuthorization(context, form, reg::kAuthDebit, 0, 40.25), 1);
    EXPECT_EQ(requests.back().function, 37); // the driver layer serves Mercury debit itself
    EXPECT_DOUBLE_EQ(context.Sale.totals.tendered[cardauth_kDebit - 1], 40.25);
}

// The fixture's type 5 has no terminal of its own, so this kind of request ends with -1 and does
// not fall back on the driver.
TEST_F(cardauth_Test, AnotherAuthorizationTypeAsksNoTerminal) {
    EXPECT_EQ(reg::RequestAuthorization(context, form, reg::kAuthTerminal, 0, 10.00), -1);
    EXPECT_TRUE(requests.empty());
}

// ---- The journal ----

TEST(cardauth_Layout, TheJournalRecordsFieldsFillItsBytes) {
    // An empty text means that no gap or overlap was found between the fields. Together with the
    // size of 256 this pins the layout that the golden record spells out by offset.
    EXPECT_EQ(reg::AuthJournalLayout().check_contiguous(), "");
    EXPECT_EQ(reg::AuthJournalLayout().record_size(), 256u);
}

// The golden record, written out by hand.
std::string cardauth_golden_record() {
    // Starts as all zero bytes, so any byte not written below is expected to be zero in the file
    // too.
    std::string r(256, '\0');
    // Replaces as many bytes as it inserts, which keeps the record at 256 bytes and the later
    // offsets in place.
    auto put = [&r](std::size_t offset, std::string_view bytes) { r.replace(offset, bytes.size(), bytes); };
    // The length is given explicitly because a plain literal would end at its first zero byte.
    // Numbers are little-endian: 0x00019729 is 104233.
    put(0, std::string("\x29\x97\x01\x00", 4));  // 104233
    put(4, std::string("\xD2\x04\x00\x00", 4));  // 1234 cents
    put(8, std::string("\x01", 1));              // pay type 2 (network code 2)
    put(9, std::string("\x0C\x00", 2));          // clerk 12
    put(11, std::string("\x03\x0E\x00\x09", 4)); // 14:03:09.00 as minutes, hours, hundredths, seconds
    // The card number is journalled masked: the first six digits, six stars and the last four, 16
    // characters in all.
    put(15, "450012******1234");
    put(36, "2812");
    put(41, "AB1234");
    put(52, std::string("\x01", 1));
    put(53, std::string("\x03", 1));     // approved online
    put(54, std::string("\x07\x00", 2)); // cashier 7
    // Read as a little-endian word this is 0x34CF, or 13519 = 13312 + 192 + 15.
    put(58, std::string("\xCF\x34", 2)); // 26 x 512 + 6 x 32 + 15
    put(112, "APPROVED 001");
    put(153, "J1TEXT");
    put(170, "J2");
    put(183, "TERM0042");
    put(200, "DT2");
    put(217, "DT3");
    return r;
}

TEST_F(cardauth_Test, AKeyedCreditApprovalIsJournalledAsTheGoldenRecord) {
    context.Sale.tender.cardNumber = "4500123412341234";
    context.Sale.tender.expiry = "2812";
    answer_card([](CardAuthBlock& b) {
        b.SetResult(1);
        b.SetApproval("AB1234");
        b.SetResponseText("APPROVED 001");
        b.SetJournalText1("J1TEXT");
        b.SetJournalText2("J2");
        b.SetCardTypeCode(2);
        b.SetDriverText1("TERM0042");
        b.SetDriverText2("DT2");
        b.SetDriverText3("DT3");
    });
    ASSERT_EQ(reg::RequestAuthorization(context, form, reg::kAuthCredit, 0, 12.34), 1);
    // Set by hand, this becomes the 3 at offset 53 of the record.
    context.Sale.tender.authed = 3;
    EXPECT_EQ(reg::WriteAuthJournal(context, form, cardauth_kVisa, 0, 12.34), 1);
    const std::string bytes = journal_bytes();
    ASSERT_EQ(bytes.size(), 256u);
    const std::string golden = cardauth_golden_record();
    // Compares byte by byte so that a failure names the offset of each difference. The cast
    // through unsigned char prints bytes from 0x80 upwards as positive numbers.
    for (std::size_t i = 0; i < 256; ++i)
        EXPECT_EQ(static_cast<int>(static_cast<unsigned char>(bytes[i])),
                  static_cast<int>(static_cast<unsigned char>(golden[i])))
            << "byte " << i;
    EXPECT_EQ(bytes.find("4500123412341234"), std::string::npos);
    EXPECT_GE(context.Handles.ccAuthFile, 0); // open again for the next record
}

// `type` goes into the sale header, `amount` is what the caller passes, and `cents` is the signed
// value expected at offset 4 of the record.
struct cardauth_SignCase {
    const char* name;
    int type;
    double amount;
    std::int32_t cents;
};

void PrintTo(const cardauth_SignCase& c, std::ostream* os) {
    *os << c.name;
}

class cardauth_Sign : public cardauth_Test, public ::testing::WithParamInterface<cardauth_SignCase> {};

// Header types 7 and 33 reverse the sign, type 0 keeps it: -12.34 on type 7 is journalled as 1234,
// and 12.34 on type 33 as -1234. No request is made first, so the record has to be filled from the
// tender and the arguments.
TEST_P(cardauth_Sign, PaidOutsTurnTheSignOfTheJournalledAmount) {
    const cardauth_SignCase& c = GetParam();
    context.Transaction->header().set_integer("type", c.type);
    context.Sale.tender.cardNumber = "4500123412341234";
    EXPECT_EQ(reg::WriteAuthJournal(context, form, cardauth_kVisa, reg::kEntrySwiped, c.amount), 1);
    const std::string bytes = journal_bytes();
    ASSERT_EQ(bytes.size(), 256u);
    EXPECT_EQ(static_cast<std::int32_t>(
                  platform::get_u32le(reinterpret_cast<const std::uint8_t*>(bytes.data()) + 4)),
              c.cents);
    // Without an answer in the block: the form's pay type and entry flags.
    EXPECT_EQ(bytes[8], cardauth_kVisa - 1);
    EXPECT_EQ(bytes[60], 1);
    EXPECT_EQ(bytes.substr(15, 16), "450012******1234");
}

INSTANTIATE_TEST_SUITE_P(Amounts, cardauth_Sign,
                         ::testing::Values(cardauth_SignCase{"SaleCharge", 0, 12.34, 1234},
                                           cardauth_SignCase{"SaleRefund", 0, -12.34, -1234},
                                           cardauth_SignCase{"PaidOutRefund", 7, -12.34, 1234},
                                           cardauth_SignCase{"PaidOutCharge", 33, 12.34, -1234}),
                         [](const auto& info) { return std::string(info.param.name); });

// Pay type 5 has no network code and gives -1. A driver that keeps its own journal gives 1, so a
// result of 1 does not prove that a record was written; neither call may create the file.
TEST_F(cardauth_Test, NoJournalWithoutANetworkPayCodeOrForADriverThatKeepsItsOwn) {
    EXPECT_EQ(reg::WriteAuthJournal(context, form, 5, 0, 1.00), -1);
    context.DriverCapabilityFlags = reg::kDriverWritesNoJournal;
    EXPECT_EQ(reg::WriteAuthJournal(context, form, cardauth_kVisa, 0, 1.00), 1);
    EXPECT_FALSE(platform::fs::file_exists(reg::AuthJournalPath(context, form.JournalPath)));
}

struct cardauth_RuleCase {
    const char* name;
    int service;
    int authed;
    bool realTimeVoice;
    bool written;
};

void PrintTo(const cardauth_RuleCase& c, std::ostream* os) {
    *os << c.name;
}

class cardauth_Rule : public cardauth_Test, public ::testing::WithParamInterface<cardauth_RuleCase> {};

// JournalAuthorization returns 0 in all of these cases, whether it wrote or not, so only the size
// of the file tells them apart: one record of 256 bytes, or nothing.
TEST_P(cardauth_Rule, MercuryJournalsOnlyHandEnteredNumbersWithoutRealTimeVoice) {
    const cardauth_RuleCase& c = GetParam();
    fx.set_terminal_number(TermTagField::support_real_time_voice_auth, c.realTimeVoice ? 1 : 0);
    service(c.service);
    context.Sale.tender.authed = static_cast<std::uint8_t>(c.authed);
    EXPECT_EQ(reg::JournalAuthorization(context, form, cardauth_kVisa, 0, 3.00), 0);
    EXPECT_EQ(journal_bytes().size(), c.written ? 256u : 0u);
}

// The first two rows differ only in the real-time voice setting, which alone stops the record. The
// last two use the same driver type: authed 3 is journalled, authed 5 is not.
INSTANTIATE_TEST_SUITE_P(Types, cardauth_Rule,
                         ::testing::Values(cardauth_RuleCase{"MercuryHandEntered", 94, 2, false, true},
                                           cardauth_RuleCase{"MercuryRealTimeVoice", 94, 2, true, false},
                                           cardauth_RuleCase{"MercuryOnline", 95, 3, false, false},
                                           cardauth_RuleCase{"DriverOnline", 5, 3, false, true},
                                           cardauth_RuleCase{"PreAuthCompletion", 5, 5, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// With authorization type 7 and authed 2 the journal call itself sends a force-post first. The
// form has no reference, so the approval handed over is the tender's "VOICE9".
TEST_F(cardauth_Test, AHandEnteredNumberOfAVoiceDriverIsForcePostedFirst) {
    service(7);
    context.Sale.tender.authed = 2;
    context.Sale.tender.authNumber = "VOICE9";
    context.Sale.tender.cardNumber = "4500123412341234";
    answer_card([](CardAuthBlock& b) {
        b.SetResult(1);
        b.SetResponseText("POSTED");
    });
    EXPECT_EQ(reg::WriteAuthJournal(context, form, cardauth_kVisa, 0, 4.00), 1);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].function, 35);
    EXPECT_EQ(seen_block(0).Approval(), "VOICE9");
    const std::string bytes = journal_bytes();
    ASSERT_EQ(bytes.size(), 256u);
    EXPECT_EQ(bytes.substr(112, 6), "POSTED"); // the force-post's answer is journalled
}

// Three records make 3 x 256 = 768 bytes. The second half takes the folder away under an open
// journal: the write must not throw, the handle drops to -1 and the path is logged. That -1 makes
// the next call open the file again, and the new file holds one record, so the failed one is not
// written later.
TEST_F(cardauth_Test, RecordsAreAppendedAndAFailingFileOnlyReachesTheLog) {
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(reg::WriteAuthJournal(context, form, cardauth_kVisa, 0, 1.00 + i), 1);
    EXPECT_EQ(journal_bytes().size(), 768u);

    const std::string folder = dir.file("journal");
    testsupport::make_dirs(folder);
    form.JournalPath = folder + "/CCAUTH.DAT";
    EXPECT_GE(reg::OpenAuthJournal(context, form.JournalPath), 0);
    std::filesystem::remove_all(folder);
    EXPECT_NO_THROW(reg::WriteAuthJournal(context, form, cardauth_kVisa, 0, 1.00));
    EXPECT_EQ(context.Handles.ccAuthFile, -1);
    EXPECT_NE(log_text().find(folder + "/CCAUTH.DAT"), std::string::npos);
    // The next record tries the file again.
    testsupport::make_dirs(folder);
    EXPECT_EQ(reg::WriteAuthJournal(context, form, cardauth_kVisa, 0, 1.00), 1);
    EXPECT_EQ(journal_bytes().size(), 256u);
}

} // namespace
