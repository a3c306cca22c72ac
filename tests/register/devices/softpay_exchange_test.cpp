// The SoftPay terminal on a line: a scripted terminal on the far end of a socat pair checks
// the register's frames and answers, on a test clock that stands still while bytes are on
// their way; silent lines and the abort run on the same clock with nobody on the far end.
#include "register/devices/softpay_terminal.h"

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
using reg::TGlobalSoftPayAuthorize;
using shared::TermTagField;
using softpaytest::softpay_frame;
using softpaytest::softpay_frame_with;

const std::string kExCard = "4111111111111111";
const std::string kExAck = "\x06";
const std::string kExNak = "\x15";
// A hex escape takes in every hex digit after it, and the text starts with digits, so STX stands
// in a literal of its own. The last byte is the check byte, the XOR of the bytes after STX through
// ETX: the text gives 0x32, and 0x32 ^ 0x03 is 0x31.
const std::string kExSaleRequest =
    std::string("\x02") + "10001^1^10002^1^10007^1250^10010^7^10022^65613^" + "\x03" + "\x31";
// The refund of the same 1250 differs in 10002 and 10022, so its check byte differs too: the text
// gives 0x04, and 0x04 ^ 0x03 is 0x07. The amount goes out without a sign.
const std::string kExRefundRequest =
    std::string("\x02") + "10001^1^10002^16^10007^1250^10010^7^10022^65664^" + "\x03" + "\x07";

// Builds a complete answer as a flat list of tag, value, tag, value. A change replaces the value
// of a tag that is already listed, so {"11006", "1"} keeps order and length; a tag that is not
// listed is ignored. The right check byte of the unchanged answer is 0x60, which tests that need a
// wrong one must avoid.
std::vector<std::string> ex_answer(std::vector<std::pair<std::string, std::string>> changes = {}) {
    std::vector<std::pair<std::string, std::string>> tags = {
        {"11001", kExCard}, {"11002", "1228"}, {"11003", "1250"}, {"11004", "AB1234"},
        {"11005", ""},      {"11006", "0"},    {"11007", "x"},    {"11008", "y"},
        {"11009", "z"},     {"11010", "0"},    {"11011", "A"},    {"11031", "V"}};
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

// The test request of a model code: 10001 code, 10002 1, 10007 1, 10010 1, 10022 65613.
std::string ex_test_request(const std::string& code) {
    // The check byte is worked out from the items, so it follows the model code. 10010 is a fixed
    // 1 here, unlike the 7 in the sale request.
    return softpay_frame({"10001", code, "10002", "1", "10007", "1", "10010", "1", "10022", "65613"});
}

// A test queues script steps, starts the sim, makes one terminal call and finishes the sim before
// it reads the far end itself. Member order matters: the registry needs the clock and fx.ui, and
// the sim, whose callbacks look up ports in the registry, must be destroyed before it.
class SoftPayLineTest : public ::testing::Test {
protected:
    SoftPayLineTest() {
        // The context gets a pointer into the record, so later set() and set_text() calls change
        // the bytes it points at. The vector must keep its size, because growing it could move
        // them.
        context.TerminalSettings = terminal_record.data();
        context.Options.DiagnosticLog = true;
        context.Transaction = std::make_unique<shared::TransactionBuffer>(0);
        // This clerk number is the 7 that the sale and refund requests carry under 10010.
        context.Transaction->header().set_integer("clerk", 7);
        set(TermTagField::pp_port, 2);
        set(TermTagField::pp_baud, 9600);
        set(TermTagField::pp_data_bits, 8);
        set(TermTagField::pp_stop_bits, 1);
        // Device 2 has to agree with pp_port above and with the name COM2 that delivered() and
        // written() look up.
        registry.Environment().map.set_device(2, pair.near_path());
        // Without the gate, sleeping on this clock would use up a time-out almost instantly in
        // real time, before the pair had carried the bytes across.
        clock.set_gate([this] { return sim.busy(); });
    }
    void TearDown() override {
        // Joining the script thread first makes the error list final. A step still expecting bytes
        // waits out its read and is then reported as a difference.
        sim.finish();
        EXPECT_TRUE(sim.errors().empty()) << ::testing::PrintToString(sim.errors());
        // Once the gate is given up, time runs on while bytes travel, so the test's time limits
        // would prove nothing.
        EXPECT_FALSE(clock.gate_given_up()) << log_text();
    }

    void set(TermTagField field, std::int64_t value) {
        platform::write_int(std::span<std::uint8_t>(terminal_record), shared::termtag_field(field), value);
    }
    void set_text(TermTagField field, std::string_view text, std::size_t index = 0) {
        platform::write_text(std::span<std::uint8_t>(terminal_record), shared::termtag_field(field), text,
                             index);
    }
    // A log that was not written reads as empty text, so a search for an expected entry fails as
    // an ordinary check.
    std::string log_text() const {
        const std::string path = fx.term + "/ZuzLog20260615.txt";
        return platform::fs::file_exists(path) ? testsupport::read_whole_file(path) : std::string();
    }
    // Counts 0 until COM2 exists and has a device, because the gate can ask before the terminal
    // has opened it. The sim compares this with a running total of sent bytes, so it must not be
    // the current buffer fill.
    std::uint64_t delivered() const {
        reg::TSerialObj* port = registry.Find("COM2");
        return port && port->Device() ? port->Device()->received_total() : 0;
    }
    std::uint64_t written() const {
        reg::TSerialObj* port = registry.Find("COM2");
        return port ? port->WrittenTotal() : 0;
    }
    // The terminal is made on request, so that a test can change the settings or the port map
    // first.
    TGlobalSoftPayAuthorize& make() {
        terminal = std::make_unique<TGlobalSoftPayAuthorize>(context);
        return *terminal;
    }
    // A card record as the authorization dialog prepares it.
    CardAuthBlock prepared(std::int32_t cents) {
        // Result 0 is the starting value, so an approval has to change it to 1. The sign of cents
        // chooses the request: 1250 gives a sale, -1250 a refund.
        CardAuthBlock record;
        record.SetRequestType(reg::kCardRequestType);
        record.SetAmount(cents);
        record.SetTransactionNumber(4711);
        record.SetResult(0);
        return record;
    }
    // What the far end received after the script: nothing, when the register wrote no more.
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
    std::unique_ptr<TGlobalSoftPayAuthorize> terminal;
};

TEST_F(SoftPayLineTest, AGoodSaleAnswerIsAcknowledgedOnceAndFillsTheRecord) {
    // This setting is what French() reports below; the refund test leaves it empty and expects
    // false.
    set_text(TermTagField::language_descriptor, "FR");
    TGlobalSoftPayAuthorize& t = make();
    sim.expect(kExSaleRequest);
    // The terminal's own ACK of the request comes before the answer's STX.
    sim.send(kExAck + softpay_frame(ex_answer()));
    // One ACK in the script, together with an empty far_rest() afterwards, shows that the register
    // acknowledged exactly once.
    sim.expect(kExAck);
    sim.start();
    CardAuthBlock record = prepared(1250);
    t.GetAuthorize(record);
    // This must come before far_rest(): the script thread reads the same far end and could
    // otherwise take the bytes.
    sim.finish();
    EXPECT_EQ(far_rest(), "");
    EXPECT_EQ(record.Result(), 1);
    EXPECT_EQ(record.ResponseText(), "Approved");
    EXPECT_EQ(record.Approval(), "AB1234");
    EXPECT_EQ(record.CardNumber(), kExCard); // as the terminal sent it
    EXPECT_EQ(record.Expiry(), "1228");
    EXPECT_EQ(record.Function(), 33);
    EXPECT_EQ(record.Amount(), 1250);
    EXPECT_TRUE(record.Swiped());
    EXPECT_TRUE(record.French());
    EXPECT_EQ(t.TagText(11031), "V");
    EXPECT_TRUE(t.IsCreditAccount());
    // A single noted check byte shows that the ACK ahead of the STX did not count as an answer of
    // its own.
    EXPECT_EQ(t.TheirCheckBytes.size(), 1u);
    // The answer came at once; ACK's pause is the only time spent.
    EXPECT_GE(clock.ticks_ms(), reg::TGlobalSoftPay::kAckPauseMs);
    EXPECT_LT(clock.ticks_ms(), 1000);

    const std::string log = log_text();
    EXPECT_NE(log.find("SoftPay: 4711"), std::string::npos);
    EXPECT_NE(log.find("SoftPay request: <2>10001^1^10002^1^10007^1250^10010^7^10022^65613^<3>1"),
              std::string::npos);
    // The log masks the 16-digit number as twelve stars and its last four digits; the next check
    // makes sure the full number appears nowhere else in it.
    EXPECT_NE(log.find("11001^************1111^"), std::string::npos);
    EXPECT_EQ(log.find(kExCard), std::string::npos);
    EXPECT_NE(log.find("SoftPay response accepted: check byte matches"), std::string::npos);
    EXPECT_NE(log.find("Send ACK"), std::string::npos);
}

TEST_F(SoftPayLineTest, ARefundSendsTypeSixteenAndStoresTheApprovedAmountNegative) {
    TGlobalSoftPayAuthorize& t = make();
    sim.expect(kExRefundRequest);
    // The terminal approves 1200 of the 1250 asked for, so the stored -1200 must come from 11003
    // with the refund's sign put back. 11006 of 1 leads to function 37 and a debit account, where
    // the sale's 0 leads to 33 and credit.
    sim.send(softpay_frame(ex_answer({{"11006", "1"}, {"11003", "1200"}})));
    sim.expect(kExAck);
    sim.start();
    CardAuthBlock record = prepared(-1250);
    t.GetAuthorize(record);
    sim.finish();
    EXPECT_EQ(record.Result(), 1);
    EXPECT_EQ(record.Amount(), -1200);
    EXPECT_EQ(record.Function(), 37);
    EXPECT_FALSE(record.French());
    EXPECT_TRUE(t.IsDebitAccount());
}

TEST_F(SoftPayLineTest, WrongCheckBytesThreeTimesAcceptTheCompleteFirstAnswerAfterThreeNaks) {
    TGlobalSoftPayAuthorize& t = make();
    const std::vector<std::string> answer = ex_answer();
    sim.expect(kExSaleRequest);
    // The right byte would be 0x60. The three wrong ones also differ from each other, since a
    // repeated one would be accepted under the rule for the same answer twice. They are noted in
    // decimal, 0x10 as "16".
    for (std::uint8_t wrong : {0x10, 0x11, 0x12}) {
        sim.send(softpay_frame_with(answer, wrong));
        sim.expect(kExNak);
    }
    // The ACK follows the third NAK: the fallback to the first answer comes after the last attempt
    // has failed.
    sim.expect(kExAck);
    sim.start();
    CardAuthBlock record = prepared(1250);
    t.GetAuthorize(record);
    sim.finish();
    EXPECT_EQ(far_rest(), "");
    EXPECT_EQ(record.Result(), 1);
    EXPECT_EQ(record.CardNumber(), kExCard);
    EXPECT_EQ(t.TheirCheckBytes, (std::vector<std::string>{"16", "17", "18"}));
    EXPECT_NE(log_text().find("SoftPay response accepted: first response complete"), std::string::npos);
}

TEST_F(SoftPayLineTest, WrongCheckBytesOnAnIncompleteAnswerLeaveTheRecordAsPrepared) {
    TGlobalSoftPayAuthorize& t = make();
    // Approval and card number alone do not make a complete answer, so the fallback has nothing to
    // accept and the script ends without an ACK.
    const std::vector<std::string> partial{"11004", "AB1234", "11001", kExCard};
    sim.expect(kExSaleRequest);
    for (std::uint8_t wrong : {0x10, 0x11, 0x12}) {
        sim.send(softpay_frame_with(partial, wrong));
        sim.expect(kExNak);
    }
    sim.start();
    CardAuthBlock record = prepared(1250);
    // Set before the copy is taken, this text makes the byte comparison notice a cleared response
    // text as well.
    record.SetResponseText("as prepared");
    const CardAuthBlock before = record;
    t.GetAuthorize(record);
    sim.finish();
    EXPECT_EQ(far_rest(), "");
    EXPECT_TRUE(std::ranges::equal(record.bytes(), before.bytes()));
    EXPECT_NE(log_text().find("SoftPay: no response accepted"), std::string::npos);
}

struct SoftPayRepeatCase {
    const char* name;
    std::uint8_t check;
};

// GoogleTest finds this through the namespace of its argument, so it must stay beside the struct.
// Without it a failing case would be shown as raw bytes, pointer included.
void PrintTo(const SoftPayRepeatCase& c, std::ostream* os) {
    *os << c.name;
}

class SoftPayRepeatTest : public SoftPayLineTest, public ::testing::WithParamInterface<SoftPayRepeatCase> {};

// A check byte of 0 never reaches the frame (the serial layer never buffers a 0 byte, so its
// read times out and it counts as missing): only the repeat rule lets such an answer through.
TEST_P(SoftPayRepeatTest, TheSameTextWithTheSameCheckByteTwiceIsAcceptedOnTheSecond) {
    TGlobalSoftPayAuthorize& t = make();
    // The same string is sent twice, so text and check byte match exactly. Neither 0x7e nor 0x00
    // is the right 0x60, so the first copy gets a NAK.
    const std::string frame = softpay_frame_with(ex_answer(), GetParam().check);
    sim.expect(kExSaleRequest);
    sim.send(frame);
    sim.expect(kExNak);
    sim.send(frame);
    sim.expect(kExAck);
    sim.start();
    CardAuthBlock record = prepared(1250);
    t.GetAuthorize(record);
    sim.finish();
    EXPECT_EQ(far_rest(), "");
    EXPECT_EQ(record.Result(), 1);
    EXPECT_EQ(record.Approval(), "AB1234");
    EXPECT_EQ(t.Responses.size(), 2u);
    EXPECT_NE(log_text().find("SoftPay response accepted: same response and check byte twice"),
              std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(CheckBytes, SoftPayRepeatTest,
                         ::testing::Values(SoftPayRepeatCase{"wrong_byte", 0x7e},
                                           SoftPayRepeatCase{"zero_byte", 0x00}));

TEST_F(SoftPayLineTest, ALongStrayRunEndsAPassAndTheFrameAfterItIsRead) {
    TGlobalSoftPayAuthorize& t = make();
    sim.expect(kExSaleRequest);
    // The register's port holds 256 bytes: the frame follows once the run has been read, as it
    // would on a real line, so that no pass boundary falls inside it by chance.
    sim.send(std::string(300, 'z'));
    // Of the 300 stray bytes at most 256 fit in the port at once, so an empty buffer alone would
    // not mean the run is over; the sim also waits until the port has taken in everything sent.
    sim.wait_for([this] {
        reg::TSerialObj* port = registry.Find("COM2");
        return port && port->BufferCount() == 0;
    });
    // With 104 in 11010 the frame is sound but the sale is refused: the register sends its ACK,
    // yet the record ends with result 0 and a message.
    sim.send(softpay_frame(ex_answer({{"11010", "104"}})));
    sim.expect(kExAck);
    sim.start();
    CardAuthBlock record = prepared(1250);
    t.GetAuthorize(record);
    sim.finish();
    EXPECT_EQ(record.Result(), 0);
    EXPECT_EQ(record.ResponseText(), "Interface Rejects Current Transaction");
    // The stray run uses up no attempt: no check byte is noted for it, and the script has no NAK.
    EXPECT_EQ(t.TheirCheckBytes.size(), 1u);
}

TEST_F(SoftPayLineTest, ASilentTerminalGetsThreeNaksOverTheAttemptTimeouts) {
    TGlobalSoftPayAuthorize& t = make();
    sim.expect(kExSaleRequest);
    // While the sim expects bytes and none are travelling, the gate is open, so minutes of silence
    // pass quickly in real time.
    for (int i = 0; i < 3; ++i)
        sim.expect(kExNak);
    sim.start();
    CardAuthBlock record = prepared(1250);
    const CardAuthBlock before = record;
    t.GetAuthorize(record);
    sim.finish();
    EXPECT_TRUE(std::ranges::equal(record.bytes(), before.bytes()));
    // A missing check byte is noted as -1. Three equal entries do not count as a repeated answer,
    // as the unchanged record shows.
    EXPECT_EQ(t.TheirCheckBytes, (std::vector<std::string>{"-1", "-1", "-1"}));
    // 240 + 30 + 30 seconds of waiting (each ended by a 3-second read), and three NAK pauses.
    EXPECT_GE(clock.ticks_ms(), 300000 + 3 * reg::TGlobalSoftPay::kAckPauseMs);
    EXPECT_LT(clock.ticks_ms(), 300000 + 3 * 3005 + 3 * reg::TGlobalSoftPay::kAckPauseMs + 100);
}

TEST_F(SoftPayLineTest, AbortDuringTheLongWaitEndsWithinOnePassAndLeavesTheRecord) {
    TGlobalSoftPayAuthorize& t = make();
    std::int64_t abort_at = -1;
    std::string request;
    // The script is not started here, so unread bytes do not hold the clock and the pump has to
    // read the request itself. abort_at starts at -1 so that this happens once, at 10 seconds,
    // well inside the first 240-second wait.
    fx.ui.set_pump([&](int) {
        if (abort_at < 0 && clock.ticks_ms() >= 10000) {
            // The far end takes the request first: the purge after the abort would drop what
            // is still on its way, and the fixed clock reaches this point at once.
            request = pair.far_read(kExSaleRequest.size());
            abort_at = clock.ticks_ms();
            t.AbortRequested = true;
        }
    });
    CardAuthBlock record = prepared(1250);
    const CardAuthBlock before = record;
    t.GetAuthorize(record);
    // If the pump never got that far, the time difference below would mean nothing, so the test
    // stops.
    ASSERT_GE(abort_at, 0);
    EXPECT_LE(clock.ticks_ms() - abort_at, 3100); // at most one more pass of a silent line
    EXPECT_FALSE(t.AbortRequested);
    EXPECT_TRUE(std::ranges::equal(record.bytes(), before.bytes()));
    EXPECT_EQ(t.Port->BufferCount(), 0);
    // The far end got the request and nothing after it (no NAK, no ACK).
    EXPECT_EQ(request, kExSaleRequest);
    EXPECT_EQ(far_rest(), "");
    EXPECT_NE(log_text().find("SoftPay request aborted"), std::string::npos);
}

TEST_F(SoftPayLineTest, NoPortAfterTenTriesWritesNothingAndSaysSoInTheRecord) {
    // The path lies in the test's own temporary directory and no such file is made there, so every
    // try to open it fails.
    registry.Environment().map.set_device(2, dir.file("no_such_tty"));
    TGlobalSoftPayAuthorize& t = make();
    CardAuthBlock record = prepared(1250);
    t.GetAuthorize(record);
    // The record's response text holds the first 40 characters of the message.
    EXPECT_EQ(record.ResponseText(), std::string(reg::TGlobalSoftPay::kUnavailableMessage.substr(0, 40)));
    EXPECT_EQ(record.Result(), 0);
    // Ten tries have nine pauses between them, and nothing else spends time.
    EXPECT_EQ(clock.ticks_ms(), 9 * reg::TGlobalSoftPay::kAttachPauseMs);
    EXPECT_EQ(far_rest(), "");

    // A test without a port waits out its 3 seconds on the clock (a closed port answers every
    // read at once, so the wait sleeps between passes), then the failed ACK and its pauses.
    std::vector<std::uint8_t> aux(reg::kAuxInfoTexts * reg::kAuxInfoTextBytes, 0);
    const std::string model = "VX570";
    // The block is a row of fixed-width texts filled with zeros; the model goes at its start, into
    // the first text.
    std::copy(model.begin(), model.end(), aux.begin());
    t.SetAuxInfo(aux);
    // The clock already carries the pauses of the sale above, so the test request is measured as a
    // difference.
    const std::int64_t before = clock.ticks_ms();
    EXPECT_FALSE(t.DetectTerminal(1));
    const std::int64_t spent = clock.ticks_ms() - before;
    EXPECT_GE(spent, 9 * reg::TGlobalSoftPay::kAttachPauseMs + 3000 + 2 * reg::TGlobalSoftPay::kAckPauseMs);
    EXPECT_LT(spent,
              9 * reg::TGlobalSoftPay::kAttachPauseMs + 3000 + 2 * reg::TGlobalSoftPay::kAckPauseMs + 200);
    EXPECT_NE(log_text().find("Send ACK failed"), std::string::npos);
}

TEST_F(SoftPayLineTest, ResetGoesOutOnlyOnAnOpenPort) {
    TGlobalSoftPayAuthorize& t = make();
    t.SendReset();
    EXPECT_FALSE(t.Port->IsOpen());
    EXPECT_EQ(far_rest(), "");
    EXPECT_NE(log_text().find("SoftPay reset skipped"), std::string::npos);
    // SendReset does not open the port by itself, so it is attached first; 0 means success.
    ASSERT_EQ(t.Attach(), 0);
    t.SendReset();
    // Eleven bytes: STX, eight of text, ETX and the check byte. The text "10001^0^" XORs to 0, so
    // the check byte equals ETX.
    EXPECT_EQ(pair.far_read(11), std::string("\x02"
                                             "10001^0^\x03\x03"));
    EXPECT_EQ(far_rest(), "");
}

TEST_F(SoftPayLineTest, TheMainFormsTerminalIsMadeForTheGraveAccentTypeWithItsAuxInfo) {
    // Not a SoftPay type: no SoftPay object (the Paymentech type "b" has its own test).
    fx.set_terminal_number(TermTagField::network_service, 'c');
    // Changes made through fx are loaded into the context here, so the load is repeated after the
    // next ones.
    context.LoadSettingsRecords();
    EXPECT_EQ(reg::CreateSoftPayTerminal(context), nullptr);

    fx.set_terminal_number(TermTagField::network_service, 0x60);
    fx.set_terminal_number(TermTagField::pp_port, 2);
    fx.set_terminal_text(TermTagField::cc_auxinfo, "Vx810 lane 3");
    context.LoadSettingsRecords();
    std::shared_ptr<reg::TGlobalSoftPay> made = reg::CreateSoftPayTerminal(context);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->ApplicationId(), 1);
    EXPECT_EQ(made->Attempts, 3);
    EXPECT_EQ(made->AuxInfo[0], "Vx810 lane 3");
    EXPECT_TRUE(made->IsVx810());
    ASSERT_NE(made->Port, nullptr);
    EXPECT_EQ(made->Port, registry.Find("COM2"));
    EXPECT_FALSE(made->PortShared);
    EXPECT_NE(log_text().find("SoftPay reset skipped"), std::string::npos); // nothing opened the port
    // Dropping the terminal inside the test lets the next check show that its end writes nothing
    // to the unopened port.
    made.reset();
    EXPECT_EQ(far_rest(), "");
}

// The code depends on the model whatever its letter case: VX570 and vx570 both use 99. tries is
// the limit, so there may be fewer answers when the terminal is found early.
struct SoftPayTestCase {
    const char* name;
    std::string model;
    std::string code;                 // empty: no exchange
    std::vector<std::string> answers; // one per test; empty text: silence
    int tries;
    bool detected;
};

void PrintTo(const SoftPayTestCase& c, std::ostream* os) {
    *os << c.name;
}

class SoftPayDetectTest : public SoftPayLineTest, public ::testing::WithParamInterface<SoftPayTestCase> {};

TEST_P(SoftPayDetectTest, TheTerminalIsFoundByItsTestAnswer) {
    const SoftPayTestCase& c = GetParam();
    TGlobalSoftPayAuthorize& t = make();
    std::vector<std::uint8_t> aux(reg::kAuxInfoTexts * reg::kAuxInfoTextBytes, 0);
    std::copy(c.model.begin(), c.model.end(), aux.begin());
    t.SetAuxInfo(aux);
    for (const std::string& answer : c.answers) {
        sim.expect(ex_test_request(c.code));
        // Silence adds no send step, so the clock runs through the read's time-out; the register
        // sends its ACK even then.
        if (!answer.empty()) sim.send(answer);
        sim.expect(kExAck);
    }
    sim.start();
    EXPECT_EQ(t.DetectTerminal(c.tries), c.detected);
    sim.finish();
    EXPECT_EQ(far_rest(), "");
    // A model without a test code counts as found without opening the port or spending any time.
    if (c.code.empty()) {
        EXPECT_EQ(clock.ticks_ms(), 0);
        EXPECT_FALSE(t.Port->IsOpen());
    }
}

// The pair 11004, 1 matters in the good answers: 11010, 103 alone gives the check byte 0x00, which
// the serial layer drops, while the longer text gives 0x05. The answer with 102 has a right check
// byte, 0x01, and fails on its code alone.
INSTANTIATE_TEST_SUITE_P(
    Models, SoftPayDetectTest,
    ::testing::Values(
        SoftPayTestCase{"unknown_model_passes_at_once", "Ingenico", "", {}, 3, true},
        SoftPayTestCase{
            "vx570_answers_103", "VX570", "99", {softpay_frame({"11010", "103", "11004", "1"})}, 3, true},
        SoftPayTestCase{
            "vx820_answers_after_a_wrong_code",
            "vx820",
            "66",
            {softpay_frame({"11010", "102"}), "\x06" + softpay_frame({"11010", "103", "11004", "1"})},
            2,
            true},
        SoftPayTestCase{
            "check_byte_above_0x7f_is_no_answer",
            "vx810",
            "66",
            {softpay_frame_with({"11010", "103"}, 0x80), softpay_frame_with({"11010", "103"}, 0xfe)},
            2,
            false},
        SoftPayTestCase{"silent_line", "vx570", "99", {"", "", ""}, 3, false}));

} // namespace
