// The Moneris POSPAD pinpads over TCP: an in-process server speaks the pinpad's side on the
// test's own thread, driven by the register's event pump, on the fixture's fixed clock.
#include "register/devices/moneris_pospad.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "moneris_peer.h"
#include "platform/binary/record_image.h"
#include "platform/fs/files.h"
#include "register/core/card_auth_blocks.h"
#include "register/devices/serial_devices.h"
#include "register_fixture.h"
#include "shared/settings/termtag_layout.h"

namespace {

using monerispeer::frame;
using monerispeer::kFs;
using reg::CardAuthBlock;
using reg::TMonerisPospad;

// Sixteen digits, so the masked form that the log tests look for is twelve stars followed by 2222.
const std::string mp_kCard = "4111111111112222";
const std::string mp_kMerchant = "MERCH01";
const std::string mp_kTerminalId = "T1234";

// The identity the iPP320 shows before each purchase, with terminal number 3.
const std::string mp_kDisplay =
    frame({"42", "99", "Orvanta POS     ", "Terminal #: 3   ", "M: MERCH01      ", "T: T1234        "});
// The display request is accepted only by "099" as text: the refusal cases further down show that
// "001" and the two-digit "99" both leave the purchase unsent.
const std::string mp_kDisplayAccepted = frame({"099", "", ""});

// Purchase replies by named field, at each model's positions.
std::string mp_vx_reply(std::map<std::size_t, std::string> fields) {
    // The Vx810 reply has 23 fields. Positions missing from the map go out empty but keep their
    // separators, so the later fields stay in place; a position above 23 makes reply() throw
    // std::out_of_range.
    return monerispeer::reply(23, fields);
}
// The iPP320 reply has 45 fields, and the same data sits elsewhere than in a Vx810 reply: the
// amount is field 9 instead of 4 and the card number field 19 instead of 5.
std::string mp_ipp_reply(std::map<std::size_t, std::string> fields) {
    return monerispeer::reply(45, fields);
}

// Approved credit replies of 15.00 paid on 1 March 2025 at 14:30:05.
std::string mp_vx_approved(const std::string& condition = "007") {
    // The amount is in cents and the time reads as YYMMDDhhmmss, so "250301143005" must come out
    // as 01 Mar 2025, 14:30:05. Positions 2, 20, 22 and 23 are left out and travel empty.
    return mp_vx_reply({{1, condition},
                        {3, "250301143005"},
                        {4, "1500"},
                        {5, mp_kCard},
                        {6, "2512"},
                        {7, "00"},
                        {8, "027"},
                        {9, "AUTH42"},
                        {10, "D2"},
                        {11, "3"},
                        {12, "D1"},
                        {13, "S"},
                        {14, "4"},
                        {15, "VISA"},
                        {16, "S"},
                        {17, "A0000000031010"},
                        {18, "VISA CREDIT"},
                        {19, "Visa"},
                        {21, "0000008000"}});
}
std::string mp_ipp_approved(std::map<std::size_t, std::string> extra = {}) {
    // Positions 12 to 14, which carry the tip, cashback and surcharge, are absent here, so the
    // whole 1500 counts as the sale unless a test adds them through `extra`.
    std::map<std::size_t, std::string> fields{{1, "007"},
                                              {3, "D1"},
                                              {5, "027"},
                                              {6, "00"},
                                              {7, "3"},
                                              {8, "250301143005"},
                                              {9, "1500"},
                                              {19, mp_kCard},
                                              {20, "V"},
                                              {21, "VISA"},
                                              {22, "4"},
                                              {23, "F"},
                                              {24, "FFDT"},
                                              {25, "P"},
                                              {28, "AUTH42"},
                                              {29, "D2"},
                                              {34, "A0000000031010"},
                                              {35, "VISA CREDIT"},
                                              {36, "Visa"},
                                              {38, "0000008000"},
                                              {41, "E800"}};
    // An entry either adds a field or replaces a default one: {14, "100"} fills an empty position,
    // while {22, "1"} turns the default account code "4" into "1".
    for (const auto& [position, text] : extra)
        fields[position] = text;
    return mp_ipp_reply(fields);
}

// Ties the scripted peer to the register context. A test first scripts the peer with peer.on(),
// then calls make(), which writes the peer's port into the settings and creates the pinpad, and
// then runs an operation. While that operation waits, the UI pump drives the peer, so both sides
// advance on one thread and one clock. The peer records what it received and the test compares
// that with the block, the reply records and the log.
class MonerisPospadTest : public testsupport::RegisterContextTest {
protected:
    // Terminal number 3 and the terminal id end up in the lines of mp_kDisplay, so changing them
    // here means changing that expected message too. The values reach the context when make()
    // loads the records.
    MonerisPospadTest() {
        fx.set_terminal_number(shared::TermTagField::terminal_num, 3);
        fx.set_terminal_text(shared::TermTagField::network_terminal_num, mp_kTerminalId);
        fx.set_terminal_text(shared::TermTagField::language_descriptor, "ENG");
        // The peer runs before the test's hook, so the hook already sees a request that arrived in
        // this same pump. The hook is tested first because calling an empty std::function throws.
        fx.ui.set_pump([this](int) {
            peer.pump();
            if (onPump) onPump();
        });
    }
    // Catches wrong, surplus and unanswerable messages in every test of this fixture. A scripted
    // step that the register never reaches is no mismatch, so tests that depend on a request being
    // sent also compare peer.requests.
    void TearDown() override {
        EXPECT_TRUE(peer.mismatches.empty()) << ::testing::PrintToString(peer.mismatches);
    }

    // The pinpad of authorization type 'a' or 'd', made as the main form makes it.
    TMonerisPospad& make(char type, const std::string& merchant = mp_kMerchant) {
        // The type is stored as its character code, 'a' as 97 and 'd' as 100. The aux texts go
        // straight into the context's record and therefore follow LoadSettingsRecords(), and the
        // pinpad is created last because it copies its settings at creation. The peer must still
        // be listening here, since its port reads as 0 once closed. A second call replaces the
        // fixture's pinpad, so do not use an earlier reference after it.
        fx.set_terminal_number(shared::TermTagField::network_service, type);
        context.LoadSettingsRecords();
        context.Options.DiagnosticLog = true;
        aux(0, merchant);
        aux(1, "127.0.0.1");
        aux(2, std::to_string(peer.port()));
        pinpad = reg::CreateMonerisPospad(context);
        return *pinpad;
    }
    // Writes one of the texts held under cc_auxinfo: index 0 is the merchant id, 1 the address and
    // 2 the port as decimal text.
    void aux(std::size_t index, std::string_view text) {
        platform::write_text(std::span<std::uint8_t>(context.TerminalSettings, reg::kTerminalRecordBytes),
                             shared::termtag_field(shared::TermTagField::cc_auxinfo), text, index);
    }
    // Yields an empty text when no log has been written, so logged() is then false for every
    // non-empty text instead of failing on the missing file.
    std::string log_text() const {
        const std::string path = fx.term + "/ZuzLog20260615.txt";
        return platform::fs::file_exists(path) ? testsupport::read_whole_file(path) : std::string();
    }
    // A block as it stands before authorization. The result starts at 0, so a 1 seen afterwards
    // was set by the operation. A negative amount makes Purchase() send a refund.
    static CardAuthBlock prepared(std::int32_t cents) {
        CardAuthBlock block;
        block.SetRequestType(reg::kCardRequestType);
        block.SetAmount(cents);
        block.SetResult(0);
        return block;
    }
    bool logged(const std::string& text) const { return log_text().find(text) != std::string::npos; }

    // Shares the fixture's clock with the register, so the ticks stamped on requests can be
    // subtracted from the clock's reading after a wait. Being declared before `pinpad`, it is
    // destroyed after the fixture has let go of the pinpad.
    monerispeer::Peer peer{fx.clock};
    std::function<void()> onPump;
    std::shared_ptr<TMonerisPospad> pinpad;
};

// ---- Purchase and refund ----

struct MpRefundCase {
    // `requests` and `replies` are paired by index and must have the same length. The last request
    // must be the refund itself, because the test looks for that one in the log.
    const char* name;
    char type;
    std::vector<std::string> requests; // what the pinpad receives, in order
    std::vector<std::string> replies;  // its answer to each
};

// GoogleTest finds this overload by the argument's namespace and prints the case name in place of
// the raw bytes of the struct.
void PrintTo(const MpRefundCase& c, std::ostream* os) {
    *os << c.name;
}

class MonerisRefundTest : public MonerisPospadTest, public ::testing::WithParamInterface<MpRefundCase> {};

TEST_P(MonerisRefundTest, ARefundSendsCodeFourAndTheAmountAndTakesMinusTheReplysAmount) {
    const MpRefundCase& c = GetParam();
    // One step per request. For the iPP320 the display exchange is step 0 and the refund step 1;
    // the Vx810 has the refund alone.
    for (std::size_t i = 0; i < c.requests.size(); ++i)
        peer.on(c.requests[i], {c.replies[i]});
    TMonerisPospad& p = make(c.type);
    // The request carries the amount without its sign, "1234", and the code "04" marks the refund.
    // The reply deliberately holds another amount, 1500, so the expected -1500 proves that the
    // block takes the reply's figure and puts the sign back.
    CardAuthBlock block = prepared(-1234);
    p.Purchase(block);

    EXPECT_EQ(peer.requests, c.requests);
    EXPECT_EQ(peer.rest(), "");
    EXPECT_EQ(block.Result(), 1);
    EXPECT_EQ(block.ResponseText(), "Approved");
    EXPECT_EQ(block.Approval(), "AUTH42");
    EXPECT_EQ(block.Amount(), -1500);
    EXPECT_EQ(block.RequestType(), reg::kCardRequestType);
    // Both models' replies carry account code "4" here, for which function 33 is expected; the
    // debit purchase below sends "1" and expects 37.
    EXPECT_EQ(block.Function(), 33);
    EXPECT_EQ(block.CardNumber(), mp_kCard);
    EXPECT_EQ(block.DateText(), "01 Mar 2025");
    EXPECT_EQ(block.TimeText(), "14:30:05");
    EXPECT_FALSE(p.HostInitRequested);
    // The receipt grid does not paint while the pinpad is waited for.
    EXPECT_EQ(fx.form.calls_of("EnableReceiptPainting"),
              (std::vector<std::string>{"EnableReceiptPainting 0", "EnableReceiptPainting 1"}));
    const std::string log = log_text();
    for (const char* line :
         {"Refund Request", "Send Status Success", "valid response", "FillTransStructure - A",
          "FillTransStructure - J", "filled trans structure", "Socket on connect"})
        EXPECT_NE(log.find(line), std::string::npos) << line;
    // The display request is logged under a different wording, so this text identifies the refund
    // message alone.
    EXPECT_NE(log.find("send request: " + c.requests.back()), std::string::npos);
}

// The Vx810 refund has 7 fields and the iPP320 one 11, with a "0" in third place. The purchase
// requests in the other tests have the same shapes, with "00" in place of "04".
INSTANTIATE_TEST_SUITE_P(
    Models, MonerisRefundTest,
    ::testing::Values(MpRefundCase{"Vx810",
                                   'a',
                                   {"04" + kFs + "1234" + kFs + kFs + kFs + kFs + kFs + "\x04"},
                                   {mp_vx_approved()}},
                      MpRefundCase{"Ipp320",
                                   'd',
                                   {mp_kDisplay, "04" + kFs + "1234" + kFs + "0" + kFs + kFs + kFs + kFs +
                                                     kFs + kFs + kFs + kFs + "\x04"},
                                   {mp_kDisplayAccepted, mp_ipp_approved()}}),
    [](const ::testing::TestParamInfo<MpRefundCase>& info) { return std::string(info.param.name); });

TEST_F(MonerisPospadTest, AnIpp320PurchaseKeepsTheSaleAloneInTheAmountAndTheExtrasBeside) {
    peer.on(mp_kDisplay, {mp_kDisplayAccepted});
    // The reply's total of 1500 includes a tip of 200 (field 12), cashback of 0 (field 13) and a
    // surcharge of 100 (field 14), so the sale alone is 1500 - 200 - 0 - 100 = 1200.
    peer.on(frame({"00", "1500", "0", "", "", "", "", "", "", "", ""}),
            {mp_ipp_approved({{12, "200"}, {13, "0"}, {14, "100"}, {23, "Q"}, {22, "1"}})});
    TMonerisPospad& p = make('d');
    CardAuthBlock block = prepared(1500);
    // Preset so that the empty expiry expected afterwards shows that the purchase cleared the old
    // value.
    block.SetExpiry("0101");
    p.Purchase(block);

    EXPECT_EQ(block.Result(), 1);
    EXPECT_EQ(block.Amount(), 1200);
    EXPECT_EQ(block.Tip(), 200);
    EXPECT_EQ(block.Cashback(), 0);
    EXPECT_EQ(block.Surcharge(), 100);
    EXPECT_TRUE(block.Swiped());
    EXPECT_EQ(block.Expiry(), ""); // the iPP320 sends none
    // A debit card: its account kind goes into the block.
    EXPECT_EQ(block.Function(), 37);
    EXPECT_EQ(block.AccountKind(), 1);
    // The iPP320 reply is logged under two headings, whereas the Vx810 reply goes under the single
    // "(POS)".
    EXPECT_TRUE(logged("Response: (POS-A): "));
    EXPECT_TRUE(logged("Response: (POS-B): "));
    EXPECT_TRUE(logged("Purchase Request"));
}

TEST_F(MonerisPospadTest, TextsLongerThanTheirFieldsAreCutAndTheFrenchFlagFollowsTheReply) {
    // Twenty-two digits, two more than the block's card field keeps. The approval text in field 9
    // has 14 letters and is cut to 10.
    const std::string longCard = "4111222233334444555566";
    peer.on(frame({"00", "1500", "", "", "", "", ""}), {mp_vx_reply({{1, "007"},
                                                                     {3, "x"},
                                                                     {4, "1500"},
                                                                     {5, longCard},
                                                                     {7, "00"},
                                                                     {8, "027"},
                                                                     {9, "ABCDEFGHIJKLMN"},
                                                                     {11, "4"},
                                                                     {13, "M"},
                                                                     {14, "4"}})});
    TMonerisPospad& p = make('a');
    CardAuthBlock block = prepared(1500);
    p.Purchase(block);

    EXPECT_EQ(block.Result(), 1);
    EXPECT_EQ(block.CardNumber(), longCard.substr(0, 20));
    EXPECT_EQ(block.Approval(), "ABCDEFGHIJ");
    // Field 11 is "4" here; the replies treated as English carry "3".
    EXPECT_TRUE(block.French());
    EXPECT_FALSE(block.Swiped()); // keyed
    // A date that is no date reads as the zero date.
    EXPECT_EQ(block.DateText(), "30 Dec 1899");
    EXPECT_EQ(block.TimeText(), "00:00:00");
}

// ---- The wait ----

TEST_F(MonerisPospadTest, AReplyOfOnlyThreeZerosIsIgnoredAndTheWaitTakesTheNextReply) {
    // Both replies belong to the one request. If the register asked again after the "000", the
    // peer would find no step left for the second request and TearDown would report it.
    peer.on(frame({"00", "1500", "", "", "", "", ""}), {frame({"000"}), mp_vx_approved()});
    TMonerisPospad& p = make('a');
    CardAuthBlock block = prepared(1500);
    p.Purchase(block);

    EXPECT_EQ(block.Result(), 1);
    EXPECT_EQ(block.ResponseText(), "Approved");
    EXPECT_TRUE(logged("Response: (ignored)"));
}

TEST_F(MonerisPospadTest, NoReplyWithinThreeHundredSecondsIsNoResponse) {
    // The "000" is ignored like silence; the wait runs to its deadline.
    peer.on(frame({"00", "1500", "", "", "", "", ""}), {frame({"000"})});
    TMonerisPospad& p = make('a');
    CardAuthBlock block = prepared(1500);
    // A mark that must survive: without a usable reply the card fields of the block stay as they
    // were.
    block.SetCardNumber("kept");
    p.Purchase(block);

    // Guards the index on the next line, and shows that the purchase was sent once and not
    // repeated during the wait.
    ASSERT_EQ(peer.requestTicks.size(), 1u);
    // Counted from the pump in which the peer took the request. The register looks for a reply in
    // steps of kReplyStepMs, and the wait is expected to end one step after the 300 seconds. The
    // time passes on the test clock only.
    EXPECT_EQ(fx.clock.ticks_ms() - peer.requestTicks[0], 300 * 1000 + TMonerisPospad::kReplyStepMs);
    EXPECT_EQ(block.Result(), 0);
    EXPECT_EQ(block.ResponseText(), "Invalid or No Response From POSPAD");
    EXPECT_EQ(block.CardNumber(), "kept");
    EXPECT_EQ(fx.form.calls_of("EnableReceiptPainting"),
              (std::vector<std::string>{"EnableReceiptPainting 0", "EnableReceiptPainting 1"}));
}

// ---- Outcomes ----

struct MpOutcomeCase {
    // `condition` goes into field 1 of the reply and `responseCode` into field 8. Both matter:
    // "007" with "051" is a decline, and "304" is incomplete even though its response code is the
    // approving "027".
    const char* name;
    std::string condition;
    std::string responseCode;
    std::int32_t result;
    std::string text;
    bool filled; // type, function, amounts and card fields taken from the reply
    bool hostInit;
};

void PrintTo(const MpOutcomeCase& c, std::ostream* os) {
    *os << c.name;
}

class MonerisOutcomeTest : public MonerisPospadTest, public ::testing::WithParamInterface<MpOutcomeCase> {};

// The block is filled beforehand with values unlike those in the reply, so each check tells which
// side a value came from: the amount is 1000 from the request or 1500 from the reply, the expiry
// "0101" or "2512".
TEST_P(MonerisOutcomeTest, TheConditionCodeDecidesTheResultAndWhatTheBlockTakes) {
    const MpOutcomeCase& c = GetParam();
    peer.on(frame({"00", "1000", "", "", "", "", ""}), {mp_vx_reply({{1, c.condition},
                                                                     {3, "250301143005"},
                                                                     {4, "1500"},
                                                                     {5, mp_kCard},
                                                                     {6, "2512"},
                                                                     {7, "00"},
                                                                     {8, c.responseCode},
                                                                     {9, "AUTH42"},
                                                                     {13, "S"},
                                                                     {14, "4"}})});
    TMonerisPospad& p = make('a');
    CardAuthBlock block = prepared(1000);
    block.SetRequestType(7);
    block.SetFunction(5);
    block.SetCardNumber("before");
    block.SetExpiry("0101");
    // The Vx810 reply brings no tip, so a filled block must have this 9 reset to 0, while a
    // timeout or cancellation leaves it alone.
    block.SetTip(9);
    p.Purchase(block);

    EXPECT_EQ(block.Result(), c.result);
    EXPECT_EQ(block.ResponseText(), c.text);
    EXPECT_EQ(p.HostInitRequested, c.hostInit);
    // Filling is independent of approval: the declined and incomplete cases have result 0 and
    // still take the card, the amount and the expiry.
    if (c.filled) {
        EXPECT_EQ(block.RequestType(), reg::kCardRequestType);
        EXPECT_EQ(block.Function(), 33);
        EXPECT_EQ(block.Amount(), 1500);
        EXPECT_EQ(block.Tip(), 0);
        EXPECT_EQ(block.CardNumber(), mp_kCard);
        EXPECT_EQ(block.Expiry(), "2512");
        EXPECT_TRUE(block.Swiped());
    } else {
        EXPECT_EQ(block.RequestType(), 7);
        EXPECT_EQ(block.Function(), 5);
        EXPECT_EQ(block.Amount(), 1000);
        EXPECT_EQ(block.Tip(), 9);
        EXPECT_EQ(block.CardNumber(), "before");
        EXPECT_EQ(block.Expiry(), "0101");
        // The reply did hold "AUTH42", so an empty approval shows that nothing was copied from it.
        EXPECT_EQ(block.Approval(), "");
    }
}

// The "052" and "52" cases pin down that the condition is compared as text: both are approved, but
// only the three-digit form asks for a host initialization.
INSTANTIATE_TEST_SUITE_P(
    Conditions, MonerisOutcomeTest,
    ::testing::Values(MpOutcomeCase{"TimedOut", "400", "027", 0, "POSPAD Timed Out", false, false},
                      MpOutcomeCase{"UserCancelled", "401", "027", 0, "User Cancelled", false, false},
                      MpOutcomeCase{"HostAsksForInit", "052", "027", 1, "Approved", true, true},
                      MpOutcomeCase{"TwoDigit52IsNoInitRequest", "52", "027", 1, "Approved", true, false},
                      MpOutcomeCase{"Declined", "007", "051", 0, "Declined", true, false},
                      MpOutcomeCase{"NotCompleted", "304", "027", 0, "Incomplete Transaction", true, false}),
    [](const ::testing::TestParamInfo<MpOutcomeCase>& info) { return std::string(info.param.name); });

// ---- The iPP320's display request ----

struct MpDisplayCase {
    // An empty reply list means that the peer takes the request and says nothing, so the register
    // has to run out its wait.
    const char* name;
    std::vector<std::string> replies; // the pinpad's answers to the display request
};

void PrintTo(const MpDisplayCase& c, std::ostream* os) {
    *os << c.name;
}

class MonerisDisplayRefusedTest : public MonerisPospadTest,
                                  public ::testing::WithParamInterface<MpDisplayCase> {};

TEST_P(MonerisDisplayRefusedTest, AnIpp320ThatDoesNotAcceptTheDisplayGetsNoPurchase) {
    peer.on(mp_kDisplay, GetParam().replies);
    TMonerisPospad& p = make('d');
    CardAuthBlock block = prepared(1500);
    p.Purchase(block);

    // The display request is the only message, so no purchase followed it, and the empty rest
    // shows that not even part of one was written.
    EXPECT_EQ(peer.requests, std::vector<std::string>{mp_kDisplay});
    EXPECT_EQ(peer.rest(), "");
    EXPECT_EQ(block.Result(), 0);
    // The 44 characters of the text, cut to the block's 40.
    EXPECT_EQ(block.ResponseText(), "Moneris POSPAD Unavailable, Please try a");
    // Receipt painting is switched off only around the purchase wait, which is not reached here,
    // so there is no call to undo either.
    EXPECT_TRUE(fx.form.calls_of("EnableReceiptPainting").empty());
    // The display request's own log line reads "send display message request: ", which does not
    // contain this text.
    EXPECT_FALSE(logged("send request: "));
}

INSTANTIATE_TEST_SUITE_P(Answers, MonerisDisplayRefusedTest,
                         ::testing::Values(MpDisplayCase{"OtherCode", {frame({"001", "", ""})}},
                                           MpDisplayCase{"TwoDigits", {frame({"99", "", ""})}},
                                           MpDisplayCase{"Silence", {}}),
                         [](const ::testing::TestParamInfo<MpDisplayCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(MonerisPospadTest, TheDisplayLinesAreSixteenCharactersAndALongerTextIsEmpty) {
    // With its "M: " prefix this id makes 17 characters, one too many for a 16-character line, and
    // the whole line goes out empty instead of cut. A 13-letter id would just fit, and MERCH01 is
    // padded with six blanks.
    const std::string merchant14 = "ABCDEFGHIJKLMN";
    peer.on(frame({"42", "99", "Orvanta POS     ", "Terminal #: 3   ", "", "T: T1234        "}),
            {mp_kDisplayAccepted});
    // A Vx810 sends no display request before a purchase, so the test calls DisplayTerminalInfo()
    // directly.
    TMonerisPospad& p = make('a', merchant14);
    EXPECT_EQ(p.MerchantId, merchant14);
    EXPECT_EQ(p.TerminalNumber, "3");
    EXPECT_TRUE(p.DisplayTerminalInfo());
    // Fields count from 1: "42" and "99" are the first two, the name line is the third and the
    // terminal number the fourth.
    EXPECT_EQ(p.DisplayRequest.Field(4), "Terminal #: 3   ");
    EXPECT_EQ(p.DisplayRequest.Field(5), "");
    EXPECT_EQ(p.CommonReply.Field(1), "099");
    EXPECT_TRUE(logged("send display message request: 42"));
}

// ---- Connection ----

TEST_F(MonerisPospadTest, WithNoPinpadListeningTheConnectionIsGivenUpAfterThirtyTries) {
    // The pinpad is made while the peer still listens, because make() needs its port; closing
    // first would put port 0 into the settings.
    TMonerisPospad& p = make('a');
    peer.stop_listening();
    const std::int64_t start = fx.clock.ticks_ms();
    const int sleeps = fx.clock.sleeps();
    EXPECT_FALSE(p.WaitForConnection());
    // Thirty tries 100 ms apart come to 3000 ms of clock time, and the sleep count shows one sleep
    // per try.
    EXPECT_EQ(fx.clock.ticks_ms() - start, 30 * 100);
    EXPECT_EQ(fx.clock.sleeps() - sleeps, 30);

    CardAuthBlock block = prepared(1500);
    p.Purchase(block);
    EXPECT_EQ(block.Result(), 0);
    EXPECT_EQ(block.ResponseText(), "Moneris POSPAD Unavailable, Please try a");
    // Without a connection, aborting and sending a display message also report failure through
    // their return value.
    EXPECT_FALSE(p.AbortTransaction());
    EXPECT_FALSE(p.SendDisplayMessage());
    EXPECT_TRUE(logged("Socket on connecting"));
    EXPECT_TRUE(logged("Socket on Error: 10061"));
}

TEST_F(MonerisPospadTest, ADroppedConnectionIsOpenedAgainByTheNextOperation) {
    // The same request is scripted twice with different fifth fields, "3" and "4", so the reply
    // record tells which exchange filled it. The script position survives drop(), and the second
    // step waits for the reconnected register.
    const std::string batchClose = frame({"65", "", "C"});
    peer.on(batchClose, {frame({"099", "", "", "", "3"})});
    peer.on(batchClose, {frame({"099", "", "", "", "4"})});
    TMonerisPospad& p = make('a');
    p.BatchClose();
    EXPECT_EQ(p.BatchCloseReply.Field(5), "3");
    EXPECT_TRUE(logged("On Socket Write"));

    // The pinpad goes away: the request written before the register notices is lost and its
    // wait ends without a reply; the next operation connects again.
    peer.drop();
    p.BatchClose();
    // The record is emptied for the new request, so the "3" of the earlier batch close does not
    // linger as if it were this one's answer.
    EXPECT_EQ(p.BatchCloseReply.Field(1), "");
    EXPECT_TRUE(logged("Socket on disconnect"));
    EXPECT_FALSE(p.IsConnected());
    p.BatchClose();
    EXPECT_EQ(p.BatchCloseReply.Field(5), "4");
    // Three batch closes were made but only two arrived; the one written into the dropped
    // connection is not sent again.
    EXPECT_EQ(peer.requests, (std::vector<std::string>{batchClose, batchClose}));
}

TEST_F(MonerisPospadTest, AtStartUpTheFoundPinpadShowsTheTerminalAndAMissingOneIsNamed) {
    peer.on(mp_kDisplay, {mp_kDisplayAccepted});
    // The probe of an iPP320 also sends the display request, which is why the peer's script starts
    // with it.
    const reg::MonerisStartUp found = reg::ProbeMonerisPospad(make('d'));
    EXPECT_TRUE(found.found);
    EXPECT_EQ(found.text, "Found Moneris POSPAD (iPP320) :127.0.0.1");
    EXPECT_EQ(peer.requests, std::vector<std::string>{mp_kDisplay});

    // This replaces the first pinpad, and the peer is closed only afterwards so that the settings
    // hold a real port.
    TMonerisPospad& vx = make('a');
    peer.stop_listening();
    const reg::MonerisStartUp missing = reg::ProbeMonerisPospad(vx);
    EXPECT_FALSE(missing.found);
    EXPECT_EQ(missing.text, "Moneris POSPAD Not Found 127.0.0.1");
    // Still the one request from the first probe: nothing reached the peer from the pinpad
    // reported as missing.
    EXPECT_EQ(peer.requests.size(), 1u);
}

TEST_F(MonerisPospadTest, CreationCopiesTheSettingsOnceAndOnlyForTheTwoMonerisTypes) {
    TMonerisPospad& p = make('d');
    EXPECT_EQ(p.Model(), reg::MonerisModel::Ipp320);
    EXPECT_EQ(p.TerminalId, mp_kTerminalId);
    EXPECT_EQ(p.LanguageDescriptor, "ENG");
    EXPECT_EQ(p.Address, "127.0.0.1");
    EXPECT_EQ(p.Port, peer.port());
    EXPECT_EQ(p.StoreSettings, context.StoreSettings);
    // The context refers to the most recently created pinpad without keeping it alive; ownership
    // stays with the shared pointer that creation returns.
    EXPECT_EQ(context.MonerisSlip, &p);
    EXPECT_EQ(reg::MonerisPospadOf(context), &p);
    // A later change of the settings is not seen.
    aux(0, "OTHER");
    EXPECT_EQ(p.MerchantId, mp_kMerchant);

    // A port that is no number is port 1.
    aux(2, "pinpad");
    std::shared_ptr<TMonerisPospad> second = reg::CreateMonerisPospad(context);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Port, 1);
    EXPECT_EQ(second->Model(), reg::MonerisModel::Ipp320);
    EXPECT_EQ(context.MonerisSlip, second.get());
    // Freeing the pinpad the slips read clears their pointer.
    second.reset();
    // The pointer becomes null although the first pinpad still exists in the fixture: it does not
    // fall back to an earlier one.
    EXPECT_EQ(context.MonerisSlip, nullptr);
    EXPECT_EQ(reg::MonerisPospadOf(context), nullptr);

    // Any type other than 'a' and 'd' should give no pinpad; 'c' lies between the two and would
    // expose a range check.
    fx.set_terminal_number(shared::TermTagField::network_service, 'c');
    context.LoadSettingsRecords();
    EXPECT_EQ(reg::CreateMonerisPospad(context), nullptr);
    EXPECT_EQ(context.MonerisSlip, nullptr);
}

// ---- The card slips' read interface ----

TEST_F(MonerisPospadTest, AfterAPurchaseTheSlipsReadTheReplyThroughTheContext) {
    peer.on(mp_kDisplay, {mp_kDisplayAccepted});
    // Field 11 carries the card balance in cents, so "250" must reach the slip as 250.
    peer.on(frame({"00", "1500", "0", "", "", "", "", "", "", "", ""}), {mp_ipp_approved({{11, "250"}})});
    TMonerisPospad& p = make('d');
    CardAuthBlock block = prepared(1500);
    p.Purchase(block);
    ASSERT_EQ(block.Result(), 1);

    ASSERT_EQ(context.MonerisSlip, &p);
    EXPECT_TRUE(context.MonerisSlip->PrintsSlip());
    EXPECT_TRUE(context.MonerisSlip->PrintsHostMessage()); // an English reply
    const reg::MonerisResponse r = context.MonerisSlip->LastResponse();
    EXPECT_EQ(r.cardName, "VISA");
    EXPECT_TRUE(r.visa);
    EXPECT_FALSE(r.mastercard);
    EXPECT_EQ(r.languageCode, 3);
    EXPECT_EQ(r.accountCode, 4);
    EXPECT_EQ(r.isoCode, "00");
    EXPECT_EQ(r.monerisCode, "027");
    EXPECT_EQ(r.appName, "Visa");
    EXPECT_EQ(r.appLabel, "VISA CREDIT");
    EXPECT_EQ(r.aid, "A0000000031010");
    EXPECT_EQ(r.tvr, "0000008000");
    EXPECT_EQ(r.tsi, "E800");
    EXPECT_EQ(r.ffdt, "FFDT");
    EXPECT_EQ(r.verificationKind, "F");
    // Joined by blanks from three separate reply fields: 3 ("D1"), 29 ("D2") and 23 ("F").
    EXPECT_EQ(r.approvalText, "D1 D2 F");
    // The ISO code from field 6 comes first and the Moneris code from field 5 last, with the
    // decision wording between them.
    EXPECT_EQ(r.decisionText, "00 APPROVED - THANK YOU 027");
    EXPECT_EQ(r.balanceCents, 250);
    EXPECT_TRUE(r.approved);
    EXPECT_TRUE(r.pinVerified); // CVM "P"
    EXPECT_FALSE(r.disclaimersWanted);
    EXPECT_FALSE(r.declinedByCard);
    EXPECT_EQ(p.PurchaseReply.Get(reg::MonPurchaseField::CardNumber), mp_kCard);

    // The start of the next sale forgets the reply.
    p.ClearAllResponseMembers();
    EXPECT_TRUE(logged("Cleared All Response Members"));
    const reg::MonerisResponse cleared = context.MonerisSlip->LastResponse();
    EXPECT_FALSE(cleared.approved);
    EXPECT_EQ(cleared.cardName, "");
    // With both codes cleared only the wording is left, together with the blanks that would have
    // set it off from them.
    EXPECT_EQ(cleared.decisionText, " TRANSACTION NOT COMPLETED ");
    EXPECT_EQ(p.CommonReply.Field(1), "");
}

// ---- Abort during a purchase ----

TEST_F(MonerisPospadTest, AnAbortDuringThePurchaseWaitEndsItWithTheAbortsReply) {
    const std::string purchase = frame({"00", "1500", "", "", "", "", ""});
    // No reply is scripted, so the purchase is still waiting when the abort is sent.
    peer.on(purchase);
    peer.on(frame({"97"}), {frame({"098", "", ""})});
    TMonerisPospad& p = make('a');
    bool aborted = false;
    bool abortAnswer = false;
    // The authorization form's abort button, pressed once the pinpad has the purchase.
    onPump = [&] {
        // AbortTransaction() waits for its own reply and pumps while doing so, which enters this
        // hook again. The flag is therefore set before the call; otherwise each nested pump would
        // start another abort. The count check holds the abort back until the purchase has
        // arrived.
        if (aborted || peer.requests.size() != 1) return;
        aborted = true;
        p.RequestCancel();
        abortAnswer = p.AbortTransaction();
    };
    CardAuthBlock block = prepared(1500);
    p.Purchase(block);

    EXPECT_TRUE(aborted);
    EXPECT_TRUE(abortAnswer);
    EXPECT_EQ(peer.requests, (std::vector<std::string>{purchase, frame({"97"})}));
    // The inner wait of the abort receives "098" and returns true; the outer purchase wait then
    // ends on that same reply, which is no approval, hence the incomplete transaction.
    EXPECT_EQ(block.Result(), 0);
    EXPECT_EQ(block.ResponseText(), "Incomplete Transaction");
    EXPECT_FALSE(p.CancelRequested);
    EXPECT_EQ(p.CommonReply.Field(1), "098");
}

TEST_F(MonerisPospadTest, AnAbortTheHostAlreadyAnsweredLeavesThePurchaseWaitToTakeTheReply) {
    const std::string purchase = frame({"00", "1500", "", "", "", "", ""});
    peer.on(purchase);
    // Two replies to the abort: "163" makes AbortTransaction() return false, and the purchase's
    // real answer follows for the outer wait.
    peer.on(frame({"97"}), {frame({"163", "", ""}), mp_vx_approved()});
    TMonerisPospad& p = make('a');
    bool aborted = false;
    // Starts as true so that the false expected below can only come from the abort call.
    bool abortAnswer = true;
    onPump = [&] {
        if (aborted || peer.requests.size() != 1) return;
        aborted = true;
        p.RequestCancel();
        abortAnswer = p.AbortTransaction();
        // The form leaves a reply that is no reply, so the purchase wait goes on.
        if (!abortAnswer) p.ReplyBuffer = "000";
    };
    CardAuthBlock block = prepared(1500);
    p.Purchase(block);

    EXPECT_TRUE(aborted);
    EXPECT_FALSE(abortAnswer);
    EXPECT_EQ(block.Result(), 1);
    EXPECT_EQ(block.ResponseText(), "Approved");
    EXPECT_TRUE(logged("Response: (ignored)"));

    // Every logged reply shows only the card's last four digits and no expiry.
    const std::string log = log_text();
    // Masking covers the raw text as well as the split reply. In the Vx810 reply the card and the
    // expiry are neighbours, fields 5 and 6, so they appear as twelve stars with 2222 and then
    // four stars.
    EXPECT_EQ(log.find(mp_kCard), std::string::npos);
    EXPECT_EQ(log.find("2512"), std::string::npos);
    EXPECT_NE(log.find("Response: (raw): 007"), std::string::npos);
    EXPECT_NE(log.find("************2222" + kFs + "****" + kFs), std::string::npos);
    EXPECT_NE(log.find("Response: (POS): 007"), std::string::npos);
}

TEST_F(MonerisPospadTest, AReplyWhoseFirstFieldIsEmptyIsStillMaskedInTheLog) {
    // The trimming takes the leading 0x1C away and every field moves one place forward.
    peer.on(mp_kDisplay, {mp_kDisplayAccepted});
    // Field 1 is missing from the map and so goes out empty. After the trimming "x" is field 1,
    // the card moves from 19 to 18 and "V" from 20 to 19, which is where the card number is read.
    // Masking by position alone would miss the card at 18.
    peer.on(frame({"00", "1500", "0", "", "", "", "", "", "", "", ""}),
            {mp_ipp_reply({{2, "x"}, {9, "1500"}, {19, mp_kCard}, {20, "V"}})});
    TMonerisPospad& p = make('d');
    CardAuthBlock block = prepared(1500);
    p.Purchase(block);

    EXPECT_EQ(block.ResponseText(), "Incomplete Transaction"); // condition "x"
    EXPECT_EQ(block.CardNumber(), "V");
    const std::string log = log_text();
    EXPECT_EQ(log.find(mp_kCard), std::string::npos);
    EXPECT_NE(log.find("Response: (POS-A): x"), std::string::npos);
    EXPECT_NE(log.find("************2222" + kFs + "V"), std::string::npos);
}

// ---- The other operations ----

struct MpOperationCase {
    // One operation on one model. `logText` is the wording expected right before the request in
    // the log, and `seconds` the time the operation waits when no answer comes.
    const char* name;
    char type;
    std::function<void(TMonerisPospad&)> run;
    std::string request; // empty: nothing is sent
    std::string logText;
    int seconds;
};

void PrintTo(const MpOperationCase& c, std::ostream* os) {
    *os << c.name;
}

class MonerisOperationTest : public MonerisPospadTest,
                             public ::testing::WithParamInterface<MpOperationCase> {};

TEST_P(MonerisOperationTest, EachOperationSendsItsRequestAndWaitsItsTime) {
    const MpOperationCase& c = GetParam();
    // Scripted without a reply, so the operation has to use up its full wait, which is what the
    // test measures.
    if (!c.request.empty()) peer.on(c.request);
    TMonerisPospad& p = make(c.type);
    // A mark for the operations a model does not support: they must return without sending and
    // without clearing this record.
    p.CardTotalsReply.SetField(1, "kept");
    c.run(p);
    if (c.request.empty()) {
        EXPECT_TRUE(peer.requests.empty());
        EXPECT_EQ(p.CardTotalsReply.Field(1), "kept");
        return;
    }
    ASSERT_EQ(peer.requests, std::vector<std::string>{c.request});
    // The same rule as for the purchase: the operation's own limit plus one reply step, so an
    // abort gives up after 8 seconds and the others after 240.
    EXPECT_EQ(fx.clock.ticks_ms() - peer.requestTicks[0], c.seconds * 1000 + TMonerisPospad::kReplyStepMs);
    EXPECT_TRUE(logged(c.logText + c.request)) << c.logText;
}

// The models differ in form as well as in support: batch close has an empty field before the "C"
// on the Vx810 and none on the iPP320, while card totals send nothing on a Vx810.
INSTANTIATE_TEST_SUITE_P(
    Operations, MonerisOperationTest,
    ::testing::Values(MpOperationCase{"InitVx810", 'a', [](TMonerisPospad& p) { p.InitializePinpad(); },
                                      frame({"90", "T1234", "MERCH01", "", ""}),
                                      "send pinpad init message request (Vx810): ", 240},
                      MpOperationCase{"InitIpp320", 'd', [](TMonerisPospad& p) { p.InitializePinpad(); },
                                      frame({"90", "T1234", "MERCH01", "", ""}),
                                      "send pinpad init message request (iPP320): ", 240},
                      MpOperationCase{"BatchCloseVx810", 'a', [](TMonerisPospad& p) { p.BatchClose(); },
                                      frame({"65", "", "C"}), "Batch Close: ", 240},
                      MpOperationCase{"BatchCloseIpp320", 'd', [](TMonerisPospad& p) { p.BatchClose(); },
                                      frame({"65", "C"}), "Batch Close: ", 240},
                      MpOperationCase{"TotalsIpp320", 'd',
                                      [](TMonerisPospad& p) { p.RetrieveTotalsByCardPlan("AX"); },
                                      frame({"62", "AX"}), "Retrieve Totals By Card Plan: ", 240},
                      MpOperationCase{"TotalsVx810", 'a',
                                      [](TMonerisPospad& p) { p.RetrieveTotalsByCardPlan("AX"); }, "", "", 0},
                      MpOperationCase{"ConfigVx810", 'a',
                                      [](TMonerisPospad& p) { p.PinpadExtendedConfig({"A"}); }, "", "", 0},
                      MpOperationCase{"Abort", 'a',
                                      [](TMonerisPospad& p) { EXPECT_FALSE(p.AbortTransaction()); },
                                      frame({"97"}), "", 8}),
    [](const ::testing::TestParamInfo<MpOperationCase>& info) { return std::string(info.param.name); });

TEST_F(MonerisPospadTest, RepliesFillTheirRecordsAndTheConfigurationReplyIsShown) {
    // The peer answers strictly in order, so these four steps must match the order of the four
    // calls below.
    peer.on(frame({"90", "T1234", "MERCH01", "", ""}),
            {frame({"099", "I", "250301143005", "ECR9", "", "OK"})});
    peer.on(frame({"65", "C"}),
            {frame({"099", "x", "250301143005", "resp", "3", "ECR9", "B17", "4", "12345"})});
    peer.on(frame({"62", "V "}), {frame({"", "", "", "", "7", "7000", "1", "100"})});
    peer.on(frame({"CFG1", "CFG 2"}), {frame({"099", "T"})});
    TMonerisPospad& p = make('d');
    // Unlike a purchase, these operations are not preceded by the display request, even on an
    // iPP320; one would show up as a mismatch.
    p.InitializePinpad();
    p.BatchClose();
    p.RetrieveTotalsByCardPlan("V ");
    p.PinpadExtendedConfig({"CFG1", "CFG 2"});

    EXPECT_EQ(p.InitReply.Field(1), "099");
    EXPECT_EQ(p.InitReply.Field(6), "OK");
    EXPECT_EQ(p.BatchCloseReply.Field(7), "B17");
    EXPECT_EQ(p.BatchCloseReply.Field(9), "12345");
    // A first field that is empty is trimmed away with its 0x1C: the fields move forward.
    EXPECT_EQ(p.CardTotalsReply.Field(1), "7");
    EXPECT_EQ(p.ConfigReply.Field(1), "099");
    EXPECT_EQ(p.ConfigReply.Field(2), "T");
    // Only the configuration reply is shown to the user; the three operations before it leave no
    // call on the scripted UI.
    ASSERT_EQ(fx.ui.calls().size(), 1u);
    EXPECT_EQ(fx.ui.calls()[0].text, "PinpadExtendedConfig : aResponse=099" + kFs + "T");

    // An empty list sends nothing and clears the earlier answer.
    p.PinpadExtendedConfig({});
    EXPECT_EQ(p.ConfigReply.Field(1), "");
    EXPECT_EQ(peer.requests.size(), 4u);
}

} // namespace
