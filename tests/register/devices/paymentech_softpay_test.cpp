// The Paymentech SoftPay terminal: its code tables and response texts, and on a line (a
// scripted terminal on the far end of a socat pair, on a clock that stands still while bytes
// travel) the gift-tender refund, the terminal test and the three gift-card operations.
#include "register/devices/paymentech_softpay.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "platform/binary/record_image.h"
#include "platform/fs/files.h"
#include "register/core/card_auth_blocks.h"
#include "register/devices/serial_devices.h"
#include "register/devices/serial_obj.h"
#include "register_fixture.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/termtag_layout.h"
#include "softpay_sim.h"
#include "temp_dir.h"

namespace {

using reg::CardAuthBlock;
using reg::TPaymentechSoftPayAuthorize;
using shared::TermTagField;
using softpaytest::softpay_frame;
using softpaytest::softpay_frame_with;

const std::string kPtCard = "6035710000001234";
const std::string kPtAck = "\x06";
const std::string kPtNak = "\x15";

// A complete approved gift-card answer; tags may be replaced by name.
std::vector<std::string> pt_answer(std::vector<std::pair<std::string, std::string>> changes = {}) {
    std::vector<std::pair<std::string, std::string>> tags = {
        {"11001", kPtCard}, {"11002", "0000"}, {"11003", "2500"}, {"11004", "GA7781"},
        {"11005", ""},      {"11006", "12"},   {"11007", "x"},    {"11008", "y"},
        {"11009", "z"},     {"11010", "0"},    {"11011", ""},     {"11031", "G"}};
    for (const auto& [tag, value] : changes)
        for (auto& entry : tags)
            if (entry.first == tag) entry.second = value;
    std::vector<std::string> items;
    for (const auto& [tag, value] : tags) {
        items.push_back(tag);
        items.push_back(value);
    }
    return items;
}

// A request frame: 10001, 10002, 10007, 10010, 10022 with these values.
std::string pt_request(const std::string& application, const std::string& type, const std::string& cents,
                       const std::string& clerk, const std::string& code) {
    return softpay_frame(
        {"10001", application, "10002", type, "10007", cents, "10010", clerk, "10022", code});
}

// ---------------------------------------------------------------------------------------
// Tables, without a line.

class PaymentechTablesTest : public ::testing::Test {
protected:
    PaymentechTablesTest() { context.TerminalSettings = terminal_record.data(); }

    testsupport::TempDir dir;
    testsupport::RegisterFixture fx{dir.path()};
    reg::RegisterContext& context = fx.context;
    std::vector<std::uint8_t> terminal_record = std::vector<std::uint8_t>(reg::kTerminalRecordBytes, 0);
    TPaymentechSoftPayAuthorize terminal{context};
};

TEST_F(PaymentechTablesTest, TransactionCodesTakeTheBaseTableFirstThenPaymentechs) {
    const std::pair<int, int> cases[] = {{1, 65613},        {2, 65623},
                                         {12, 65663},       {16, 65664},
                                         {0, 1918894093},   {261, 1918894085},
                                         {262, 1918894209}, {263, 1918894392},
                                         {264, 1918894211}, {265, 1918894087},
                                         {268, 1918894091}, {269, 1918894213},
                                         {270, 1918894215}, {5, 0},
                                         {266, 0},          {267, 0},
                                         {271, 0},          {-1, 0}};
    for (const auto& [type, code] : cases)
        EXPECT_EQ(terminal.TransactionCode(260, type), code) << "type " << type;
    EXPECT_EQ(terminal.ApplicationId(), 260);
    EXPECT_EQ(terminal.Attempts, 3);
}

TEST_F(PaymentechTablesTest, ResponseCodesAreTheLastTwoDigitsOfAFiveCharacterText) {
    struct Case {
        const char* text;
        int number;
        const char* response;
    };
    for (const Case& c : {Case{"00051", 51, "Amount Mismatch"}, Case{"00000", 0, "Approved Transaction"},
                          Case{"ABC46", 46, "Maximum Redemptions Occured for Day"}, Case{"0051", -1, ""},
                          Case{"000051", -1, ""}, Case{"000AB", -1, ""}, Case{"0005x", -1, ""},
                          Case{"", -1, ""}, Case{"00099", 99, ""}}) {
        EXPECT_EQ(terminal.ResponseCodeNumber(c.text), c.number) << c.text;
        EXPECT_EQ(terminal.ResponseText(c.text), c.response) << c.text;
    }
}

TEST_F(PaymentechTablesTest, TwentySevenResponseTextsWithTheTerminalsOwnSpelling) {
    int known = 0;
    for (int code = -5; code < 200; ++code)
        if (!terminal.ResponseCodeText(code).empty()) ++known;
    EXPECT_EQ(known, 27);
    EXPECT_EQ(terminal.ResponseCodeText(1), "Approved-Completion as Standard Redemption");
    EXPECT_EQ(terminal.ResponseCodeText(15), "Account Not Active / Card Not Found");
    EXPECT_EQ(terminal.ResponseCodeText(40), "Account Already On File - Card Previously Activated");
    EXPECT_EQ(terminal.ResponseCodeText(52), "Decined = Issuance does not meet minimum amount required");
    EXPECT_EQ(terminal.ResponseCodeText(53), "Declined - no riginal auth found, redemption declined");
    EXPECT_EQ(terminal.ResponseCodeText(54), "Declined - outstanding auth, funds on hold");
    EXPECT_EQ(terminal.ResponseCodeText(10), "");
}

TEST_F(PaymentechTablesTest, AGiftCardAccountIsTypeTwelveAndTheDeclineTextComesFromTag11005) {
    for (const auto& [type, gift] : {std::pair{"12", true}, {"1", false}, {"0", false}, {"120", false}}) {
        terminal.SetTagText(11006, type);
        EXPECT_EQ(terminal.IsGiftCardAccount(), gift) << type;
    }
    terminal.SetTagText(11005, "00045");
    EXPECT_EQ(terminal.DeclineText(), "Insufficient Fund");
    terminal.SetTagText(11005, "");
    EXPECT_EQ(terminal.DeclineText(), "");
}

// ---------------------------------------------------------------------------------------
// On a line.

class PaymentechLineTest : public ::testing::Test {
protected:
    PaymentechLineTest() {
        context.TerminalSettings = terminal_record.data();
        context.Options.DiagnosticLog = true;
        context.Transaction = std::make_unique<shared::TransactionBuffer>(0);
        context.Transaction->header().set_integer("clerk", 7);
        set(TermTagField::pp_port, 2);
        set(TermTagField::pp_baud, 9600);
        set(TermTagField::pp_data_bits, 8);
        set(TermTagField::pp_stop_bits, 1);
        registry.Environment().map.set_device(2, pair.near_path());
        clock.set_gate([this] { return sim.busy(); });
    }
    void TearDown() override {
        sim.finish();
        EXPECT_TRUE(sim.errors().empty()) << ::testing::PrintToString(sim.errors());
        EXPECT_FALSE(clock.gate_given_up()) << log_text();
    }

    void set(TermTagField field, std::int64_t value) {
        platform::write_int(std::span<std::uint8_t>(terminal_record), shared::termtag_field(field), value);
    }
    std::string log_text() const {
        const std::string path = fx.term + "/ZuzLog20260615.txt";
        return platform::fs::file_exists(path) ? testsupport::read_whole_file(path) : std::string();
    }
    std::uint64_t delivered() const {
        reg::TSerialObj* port = registry.Find("COM2");
        return port && port->Device() ? port->Device()->received_total() : 0;
    }
    std::uint64_t written() const {
        reg::TSerialObj* port = registry.Find("COM2");
        return port ? port->WrittenTotal() : 0;
    }
    TPaymentechSoftPayAuthorize& make() {
        terminal = std::make_unique<TPaymentechSoftPayAuthorize>(context);
        return *terminal;
    }
    void set_model(std::string_view model) {
        std::vector<std::uint8_t> aux(reg::kAuxInfoTexts * reg::kAuxInfoTextBytes, 0);
        std::copy(model.begin(), model.end(), aux.begin());
        terminal->SetAuxInfo(aux);
    }
    CardAuthBlock prepared(std::int32_t cents) {
        CardAuthBlock record;
        record.SetRequestType(reg::kCardRequestType);
        record.SetAmount(cents);
        record.SetTransactionNumber(815);
        record.SetResult(0);
        return record;
    }
    std::string far_rest() { return pair.far_read(1, 200); }

    testsupport::TempDir dir;
    testsupport::RegisterFixture fx{dir.path()};
    reg::RegisterContext& context = fx.context;
    std::vector<std::uint8_t> terminal_record = std::vector<std::uint8_t>(reg::kTerminalRecordBytes, 0);
    testsupport::PtyPair pair;
    softpaytest::GatedClock clock{testsupport::register_fixture_start()};
    reg::PortRegistry registry{reg::PortEnvironment{clock, fx.ui, {}, {}, {}}};
    reg::ScopedPortRegistry installed{registry};
    softpaytest::SoftPaySim sim{pair, [this] { return delivered(); }, [this] { return written(); }};
    std::unique_ptr<TPaymentechSoftPayAuthorize> terminal;
};

struct PaymentechAuthorizeCase {
    const char* name;
    std::int32_t cents;
    bool giftTender;
    std::string request;
};

void PrintTo(const PaymentechAuthorizeCase& c, std::ostream* os) {
    *os << c.name;
}

class PaymentechAuthorizeTest : public PaymentechLineTest,
                                public ::testing::WithParamInterface<PaymentechAuthorizeCase> {};

TEST_P(PaymentechAuthorizeTest, TheRequestCarriesTheCaseTagsAndTheAnswerFillsTheRecord) {
    const PaymentechAuthorizeCase& c = GetParam();
    TPaymentechSoftPayAuthorize& t = make();
    t.GiftTenderActive = c.giftTender;
    sim.expect(c.request);
    sim.send(softpay_frame(pt_answer({{"11003", "1250"}})));
    sim.expect(kPtAck);
    sim.start();
    CardAuthBlock record = prepared(c.cents);
    t.GetAuthorize(record);
    sim.finish();
    EXPECT_EQ(far_rest(), "");
    EXPECT_EQ(record.Result(), 1);
    EXPECT_EQ(record.Approval(), "GA7781");
    EXPECT_EQ(record.Amount(), c.cents < 0 ? -1250 : 1250);
    EXPECT_TRUE(t.IsGiftCardAccount());
    EXPECT_NE(log_text().find("SoftPay: 815"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PaymentechAuthorizeTest,
    ::testing::Values(
        PaymentechAuthorizeCase{"sale", 1250, false, pt_request("260", "1", "1250", "7", "65613")},
        PaymentechAuthorizeCase{"sale_in_gift_tender", 1250, true,
                                pt_request("260", "1", "1250", "7", "65613")},
        PaymentechAuthorizeCase{"refund", -1250, false, pt_request("1", "16", "1250", "7", "65664")},
        PaymentechAuthorizeCase{"refund_in_gift_tender_goes_back_onto_the_card", -1250, true,
                                pt_request("264", "262", "1250", "7", "1918894209")}));

struct PaymentechTestCase {
    const char* name;
    std::string model;
    std::string code; // empty: no exchange
    std::string result;
    bool detected;
};

void PrintTo(const PaymentechTestCase& c, std::ostream* os) {
    *os << c.name;
}

class PaymentechDetectTest : public PaymentechLineTest,
                             public ::testing::WithParamInterface<PaymentechTestCase> {};

TEST_P(PaymentechDetectTest, TheTestUsesTheModelsCodeAndExpectsResult106) {
    const PaymentechTestCase& c = GetParam();
    TPaymentechSoftPayAuthorize& t = make();
    set_model(c.model);
    if (!c.code.empty()) {
        sim.expect(pt_request(c.code, "1", "1", "1", "65613"));
        sim.send(kPtAck + softpay_frame({"11010", c.result}));
        sim.expect(kPtAck);
    }
    sim.start();
    EXPECT_EQ(t.SendTest(), c.detected);
    sim.finish();
    EXPECT_EQ(far_rest(), "");
    if (c.code.empty()) {
        EXPECT_EQ(clock.ticks_ms(), 0);
        EXPECT_FALSE(t.Port->IsOpen());
    } else {
        EXPECT_NE(log_text().find("Send Test"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Models, PaymentechDetectTest,
    ::testing::Values(PaymentechTestCase{"vx570_answers_106", "Vx570", "99", "106", true},
                      PaymentechTestCase{"vx810_answers_106", "VX810", "err", "106", true},
                      PaymentechTestCase{"vx820_answers_106", "vx820 lane 2", "err", "106", true},
                      PaymentechTestCase{"the_global_answer_103_is_no_terminal", "vx820", "err", "103",
                                         false},
                      PaymentechTestCase{"unknown_model_passes_at_once", "Ingenico", "", "", true}));

struct PaymentechGiftCase {
    const char* name;
    bool (TPaymentechSoftPayAuthorize::*operation)(double);
    double amount;
    std::string request;
    std::string logLine;
};

void PrintTo(const PaymentechGiftCase& c, std::ostream* os) {
    *os << c.name;
}

class PaymentechGiftTest : public PaymentechLineTest,
                           public ::testing::WithParamInterface<PaymentechGiftCase> {};

TEST_P(PaymentechGiftTest, AnApprovedOperationLeavesTheCardAuthorizationAndAmountReadable) {
    const PaymentechGiftCase& c = GetParam();
    TPaymentechSoftPayAuthorize& t = make();
    t.SetTagText(11005, "left over");
    sim.expect(c.request);
    sim.send(softpay_frame(pt_answer()));
    sim.expect(kPtAck);
    sim.start();
    EXPECT_TRUE((t.*c.operation)(c.amount));
    sim.finish();
    EXPECT_EQ(far_rest(), "");
    EXPECT_EQ(t.TagText(11001), kPtCard);
    EXPECT_EQ(t.TagText(11004), "GA7781");
    EXPECT_EQ(t.TagText(11003), "2500");
    EXPECT_EQ(t.TagText(11005), ""); // emptied before the request
    const std::string log = log_text();
    EXPECT_NE(log.find(c.logLine), std::string::npos) << log;
    EXPECT_NE(log.find("11001^************1234^"), std::string::npos);
    EXPECT_EQ(log.find(kPtCard), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(
    Operations, PaymentechGiftTest,
    ::testing::Values(
        PaymentechGiftCase{"redeem", &TPaymentechSoftPayAuthorize::RedeemGiftCard, 25.00,
                           pt_request("260", "1", "2500", "7", "65613"), "Paymentech redeem: 25.00"},
        PaymentechGiftCase{"activate_rounds_to_whole_cents", &TPaymentechSoftPayAuthorize::ActivateGiftCard,
                           0.29, pt_request("264", "262", "29", "7", "1918894209"),
                           "Paymentech GC Activate: 0.29"},
        PaymentechGiftCase{"reload_sends_the_absolute_amount", &TPaymentechSoftPayAuthorize::AddGiftCardValue,
                           -40.5, pt_request("264", "261", "4050", "7", "1918894085"),
                           "Paymentech GC Activate: -40.50"}));

TEST_F(PaymentechLineTest, ADeclinedRedemptionAnswersFalseWithTheDeclineText) {
    TPaymentechSoftPayAuthorize& t = make();
    sim.expect(pt_request("260", "1", "2500", "7", "65613"));
    sim.send(softpay_frame(pt_answer({{"11004", ""}, {"11005", "00051"}, {"11003", "0"}})));
    sim.expect(kPtAck);
    sim.start();
    EXPECT_FALSE(t.RedeemGiftCard(25.0));
    sim.finish();
    EXPECT_EQ(far_rest(), "");
    EXPECT_EQ(t.DeclineText(), "Amount Mismatch");
}

// Wrong check bytes on three incomplete answers: nothing is accepted, and the last answer is
// still read as it came (here a decline).
TEST_F(PaymentechLineTest, WithoutAnAcceptedAnswerTheLastTextIsReadAsItCame) {
    TPaymentechSoftPayAuthorize& t = make();
    sim.expect(pt_request("264", "262", "1000", "7", "1918894209"));
    for (std::uint8_t wrong : {0x10, 0x11, 0x12}) {
        sim.send(softpay_frame_with({"11005", "00040"}, wrong));
        sim.expect(kPtNak);
    }
    sim.start();
    EXPECT_FALSE(t.ActivateGiftCard(10.0));
    sim.finish();
    EXPECT_EQ(far_rest(), "");
    EXPECT_EQ(t.TheirCheckBytes, (std::vector<std::string>{"16", "17", "18"}));
    EXPECT_EQ(t.DeclineText(), "Account Already On File - Card Previously Activated");
    EXPECT_NE(log_text().find("SoftPay: no response accepted"), std::string::npos);
}

// Three damaged answers that each carry an authorization: none passes the check-byte rules,
// so the redemption is not approved although the last text reads as an approval.
TEST_F(PaymentechLineTest, AnApprovalInAnAnswerNotAcceptedApprovesNothing) {
    TPaymentechSoftPayAuthorize& t = make();
    sim.expect(pt_request("260", "1", "2500", "7", "65613"));
    for (std::uint8_t wrong : {0x10, 0x11, 0x12}) {
        sim.send(softpay_frame_with({"11004", "AUTH0" + std::to_string(wrong)}, wrong));
        sim.expect(kPtNak);
    }
    sim.start();
    EXPECT_FALSE(t.RedeemGiftCard(25.0));
    sim.finish();
    EXPECT_EQ(far_rest(), "");
    EXPECT_TRUE(t.IsApproved()); // the text was read as it came
    EXPECT_FALSE(t.LastResponseAccepted);
    EXPECT_NE(log_text().find("an approval in an answer not accepted is ignored"), std::string::npos);
}

TEST_F(PaymentechLineTest, WithoutAPortEveryGiftOperationAnswersFalseWithoutAnExchange) {
    registry.Environment().map.set_device(2, dir.file("no_such_tty"));
    TPaymentechSoftPayAuthorize& t = make();
    for (bool (TPaymentechSoftPayAuthorize::*operation)(double) :
         {&TPaymentechSoftPayAuthorize::RedeemGiftCard, &TPaymentechSoftPayAuthorize::ActivateGiftCard,
          &TPaymentechSoftPayAuthorize::AddGiftCardValue}) {
        const std::int64_t before = clock.ticks_ms();
        EXPECT_FALSE((t.*operation)(5.0));
        // The ten tries to attach are the only time spent: no wait for an answer.
        EXPECT_EQ(clock.ticks_ms() - before, 9 * reg::TGlobalSoftPay::kAttachPauseMs);
    }
    EXPECT_EQ(far_rest(), "");
    EXPECT_EQ(log_text().find("await Softpay response"), std::string::npos);
}

TEST_F(PaymentechLineTest, AnAbortDuringTheWaitAnswersFalse) {
    TPaymentechSoftPayAuthorize& t = make();
    const std::string expected = pt_request("260", "1", "2500", "7", "65613");
    std::string request;
    bool aborted = false;
    fx.ui.set_pump([&](int) {
        if (!aborted && clock.ticks_ms() >= 10000) {
            // The far end takes the request before the purge that follows the abort.
            request = pair.far_read(expected.size());
            aborted = true;
            t.AbortRequested = true;
        }
    });
    EXPECT_FALSE(t.RedeemGiftCard(25.0));
    ASSERT_TRUE(aborted);
    EXPECT_FALSE(t.AbortRequested);
    EXPECT_EQ(request, expected);
    EXPECT_EQ(far_rest(), ""); // no NAK, no ACK
    EXPECT_LT(clock.ticks_ms(), 10000 + 3100);
    EXPECT_NE(log_text().find("SoftPay request aborted"), std::string::npos);
}

TEST_F(PaymentechLineTest, TheMainFormsTerminalForTypeBIsThePaymentechOne) {
    fx.set_terminal_number(TermTagField::network_service, 'b');
    fx.set_terminal_number(TermTagField::pp_port, 2);
    fx.set_terminal_text(TermTagField::cc_auxinfo, "VX570");
    context.LoadSettingsRecords();
    std::shared_ptr<reg::TGlobalSoftPay> made = reg::CreateSoftPayTerminal(context);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(dynamic_cast<TPaymentechSoftPayAuthorize*>(made.get()), nullptr);
    EXPECT_EQ(made->ApplicationId(), 260);
    EXPECT_TRUE(made->IsVx570());
    EXPECT_EQ(made->Port, registry.Find("COM2"));
    made.reset();
    EXPECT_EQ(far_rest(), "");
}

} // namespace
