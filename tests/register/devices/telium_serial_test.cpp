// The Telium terminal on the pinpad's serial line: the far end of a socat pair reads what the
// register writes and writes the terminal's frames; the exchanges run on a test clock that
// stands still while bytes are on their way.
#include "register/devices/telium_transports.h"

#include <gtest/gtest.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/binary/record_image.h"
#include "platform/fs/files.h"
#include "pty_pair.h"
#include "register/core/card_auth_blocks.h"
#include "register/devices/serial_devices.h"
#include "register/devices/serial_obj.h"
#include "register_fixture.h"
#include "serial_test_env.h"
#include "shared/settings/termtag_layout.h"
#include "softpay_sim.h"
#include "temp_dir.h"

namespace {

using reg::TGlobalTeliumSerial;
using shared::TermTagField;

const std::string ts_kFs = "\x1c";

class TeliumSerialTest : public ::testing::Test {
protected:
    TeliumSerialTest() {
        context.TerminalSettings = terminal_record.data();
        context.Options.DiagnosticLog = true;
        set(TermTagField::pp_port, 2);
        set(TermTagField::pp_baud, 9600);
        set(TermTagField::pp_data_bits, 8);
        set(TermTagField::pp_stop_bits, 1);
        registry.Environment().map.set_device(2, pair.near_path());
    }
    void set(TermTagField field, std::int64_t value) {
        platform::write_int(std::span<std::uint8_t>(terminal_record), shared::termtag_field(field), value);
    }
    std::uint64_t delivered() const {
        reg::TSerialObj* port = registry.Find("COM2");
        return port && port->Device() ? port->Device()->received_total() : 0;
    }
    std::string log_text() const {
        const std::string path = fx.term + "/ZuzLog20260615.txt";
        return platform::fs::file_exists(path) ? testsupport::read_whole_file(path) : std::string();
    }

    testsupport::TempDir dir;
    testsupport::RegisterFixture fx{dir.path()};
    reg::RegisterContext& context = fx.context;
    std::vector<std::uint8_t> terminal_record = std::vector<std::uint8_t>(reg::kTerminalRecordBytes, 0);
    testsupport::PtyPair pair;
    // Declared after the pair and before installed. Destruction runs the other way, so the scoped
    // installation ends before the registry and the pair go away.
    reg::PortRegistry registry{reg::PortEnvironment{fx.clock, fx.ui, {}, {}, {}}};
    reg::ScopedPortRegistry installed{registry};
};

TEST_F(TeliumSerialTest, AFrameOnTheLineIsReadUpToItsCheckByte) {
    TGlobalTeliumSerial t(context);
    ASSERT_EQ(t.Port->Attach(), 0);
    // The digits 3, 0, 0 and ETX XOR to 0x33 ^ 0x03 = 0x30, so the check byte is itself the
    // character 0.
    const std::string frame = "\x02"
                              "300"
                              "\x03"
                              "\x30";
    pair.far_write("\x06" + frame + "more");
    // The ACK and the four letters after the frame are the 5 extra bytes. Waiting until all 11
    // have come in makes sure that "more" is there to be read, so the exact result below shows
    // that reading stops at the check byte.
    ASSERT_TRUE(devicestest::wait_real([&] { return delivered() >= frame.size() + 5; }));
    EXPECT_EQ(t.AwaitFrame(5), "\x06" + frame);
    EXPECT_NE(log_text().find("await Telium response"), std::string::npos);
    EXPECT_NE(log_text().find("Telium response: <6><2>300<3>0"), std::string::npos);

    // An abort gives "abort" and empties what was received.
    t.AbortRequested = true;
    EXPECT_EQ(t.AwaitFrame(5), "abort");
    t.AbortRequested = false;
    EXPECT_EQ(t.AwaitFrame(1), "");
}

// STX, the message, ETX and its check byte (every byte after STX through ETX).
std::string ts_frame(const std::string& message) {
    // Starting from 0x03 puts ETX in already, and STX stays out. For 990 the two 9s cancel and
    // 0x30 ^ 0x03 gives 0x33, so that frame ends in the character 3.
    std::uint8_t check = 0x03;
    for (const char c : message)
        check ^= static_cast<std::uint8_t>(c);
    return "\x02" + message + "\x03" + std::string(1, static_cast<char>(check));
}

const std::string ts_kAck = "\x06";
const std::string ts_kNak = "\x15";

// The same terminal with a scripted far end on a clock that waits for the bytes in flight.
class TeliumSerialLineTest : public TeliumSerialTest {
protected:
    TeliumSerialLineTest() {
        // The gate is asked while a test uses the clock, after construction is over, which is why
        // it may refer to sim although sim is declared after the clock.
        clock.set_gate([this] { return sim.busy(); });
    }
    void TearDown() override {
        // GoogleTest gets here after a failed ASSERT too. On their normal path the test bodies
        // have called finish already, so a second call has to be harmless.
        sim.finish();
        EXPECT_TRUE(sim.errors().empty()) << ::testing::PrintToString(sim.errors());
        EXPECT_FALSE(clock.gate_given_up()) << log_text();
    }
    std::uint64_t written() const {
        reg::TSerialObj* port = line.Find("COM2");
        return port ? port->WrittenTotal() : 0;
    }
    std::uint64_t line_delivered() const {
        reg::TSerialObj* port = line.Find("COM2");
        return port && port->Device() ? port->Device()->received_total() : 0;
    }

    softpaytest::GatedClock clock{testsupport::register_fixture_start()};
    // A second registry beside the one of the base class, this one on the gated clock. Both
    // counters given to sim read COM2 from here.
    reg::PortRegistry line{reg::PortEnvironment{clock, fx.ui, {}, {}, {}}};
    softpaytest::SoftPaySim sim{pair, [this] { return line_delivered(); }, [this] { return written(); }};
    // The tests call this before they make their terminal. It puts line in place of the base
    // class's registry; scoped is declared last, so it is undone before line is destroyed.
    void install() {
        line.Environment().map.set_device(2, pair.near_path());
        scoped = std::make_unique<reg::ScopedPortRegistry>(line);
    }
    std::unique_ptr<reg::ScopedPortRegistry> scoped;
};

struct PresenceCase {
    const char* name;
    std::string answer; // the terminal's message, or none
    bool ready;
    bool notSemiIntegrated;
};
void PrintTo(const PresenceCase& c, std::ostream* os) {
    *os << c.name;
}

// The line fixture already derives from ::testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class TeliumSerialPresenceTest : public TeliumSerialLineTest,
                                 public ::testing::WithParamInterface<PresenceCase> {};

TEST_P(TeliumSerialPresenceTest, ThePresenceTestIsFramedAndTheAnswerAcknowledged) {
    install();
    const PresenceCase& c = GetParam();
    TGlobalTeliumSerial t(context);
    sim.expect(ts_frame("00" + ts_kFs + "0010200"));
    if (!c.answer.empty()) {
        sim.send(ts_frame(c.answer));
        sim.expect(ts_kAck);
    }
    sim.start();
    EXPECT_EQ(t.DetectTerminal(), c.ready);
    sim.finish();
    EXPECT_EQ(t.IsNotSemiIntegrated(), c.notSemiIntegrated);
    // The script is done, so a byte found here would be one the register wrote beyond it.
    EXPECT_EQ(pair.far_read(1, 200), "");
    // Silence has to last the whole detection wait, measured on the test clock.
    if (c.answer.empty()) EXPECT_GE(clock.ticks_ms(), TGlobalTeliumSerial::kDetectSeconds * 1000);
}

// The first two digits are the status: 30 is ready, 95 is the terminal that is not
// semi-integrated. The case names become part of the test names, where GoogleTest allows letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Answers, TeliumSerialPresenceTest,
                         ::testing::Values(PresenceCase{"Ready", "300", true, false},
                                           PresenceCase{"NotSemiIntegrated", "950" + ts_kFs + "10130", false,
                                                        true},
                                           PresenceCase{"Silent", "", false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TeliumSerialLineTest, APurchaseIsFramedItsReceiptMessageAnsweredAndTheApprovalFillsTheRecord) {
    install();
    TGlobalTeliumSerial t(context);
    const std::string request = "00" + ts_kFs + "0011250";
    const std::string receipt = "990" + ts_kFs + "700GLOBAL STORE" + ts_kFs + "707APPROVED";
    // Each field is a three-digit tag and its value: 1041250 is tag 104 with 1250, 400AP7731 is
    // tag 400 with the approval AP7731.
    const std::string approval = "000" + ts_kFs + "1000" + ts_kFs + "1010" + ts_kFs + "1041250" + ts_kFs +
                                 "3002" + ts_kFs + "302************1111" + ts_kFs + "400AP7731" + ts_kFs +
                                 "500042";
    sim.expect(ts_frame(request));
    sim.send(ts_frame(receipt));
    sim.expect(ts_kAck);
    // A receipt message gets two things back: the ACK for its frame and then a 990 frame as the
    // answer, which the scripted terminal awaits before it sends the approval.
    sim.expect(ts_frame("990"));
    // A frame damaged on the line is refused and comes again.
    std::string damaged = ts_frame(approval);
    // Just the check byte changes, so the refusal is due to it and not to the message. The
    // register answers NAK, keeps waiting and takes the same frame when it comes intact.
    damaged.back() = static_cast<char>(damaged.back() ^ 0x55);
    sim.send(damaged);
    sim.expect(ts_kNak);
    sim.send(ts_frame(approval));
    sim.expect(ts_kAck);
    sim.start();
    reg::CardAuthBlock record;
    record.SetAmount(1250);
    t.GetAuthorize(record);
    sim.finish();
    EXPECT_EQ(pair.far_read(1, 200), "");
    EXPECT_EQ(record.Result(), 1);
    EXPECT_EQ(record.ResponseText(), "Approved");
    EXPECT_EQ(record.Approval(), "AP7731");
    EXPECT_EQ(record.Amount(), 1250);
    EXPECT_EQ(record.CardNumber(), "************1111");
    EXPECT_EQ(record.Function(), 33);
    EXPECT_TRUE(t.IsCreditCard());
    EXPECT_EQ(t.ReceiptLinesA, (std::vector<std::string>{"GLOBAL STORE"}));
    EXPECT_EQ(t.ReceiptLinesB, (std::vector<std::string>{"APPROVED"}));
    const std::string log = log_text();
    EXPECT_NE(log.find("Telium response refused: wrong check byte"), std::string::npos);
    EXPECT_NE(log.find("Telium response accepted"), std::string::npos);
}

TEST_F(TeliumSerialLineTest, APurchaseNobodyAnswersEndsUnavailable) {
    install();
    TGlobalTeliumSerial t(context);
    // The terminal reads the request and sends neither ACK nor answer, so the first wait runs out.
    sim.expect(ts_frame("00" + ts_kFs + "0011250"));
    sim.start();
    reg::CardAuthBlock record;
    record.SetAmount(1250);
    t.GetAuthorize(record);
    sim.finish();
    EXPECT_EQ(record.Result(), 0);
    EXPECT_EQ(record.ResponseText(), "Pinpad Unavailable, Please try again");
    EXPECT_GE(clock.ticks_ms(), reg::TTelium::kFirstWaitSeconds * 1000);
}

TEST_F(TeliumSerialTest, ThePortThatCannotBeAttachedSendsNothingAndIsNotFound) {
    set(TermTagField::pp_port, 7); // mapped to no device
    // A path in the test's own temporary directory, where no such file was made, so the open fails
    // whatever ports the machine has.
    registry.Environment().map.set_device(7, dir.path() + "/no-such-port");
    TGlobalTeliumSerial t(context);
    EXPECT_FALSE(t.DetectTerminal());
    EXPECT_NE(log_text().find("Telium port cannot be opened"), std::string::npos);
}

} // namespace
