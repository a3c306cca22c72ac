// The scale driver against a small scale simulator on the far side of a socat pseudo-terminal
// pair: the simulator answers each expected request from a script and records every byte it
// gets. The register context comes from the register fixture; its fixed clock runs the waits.
#include "register/devices/scale.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <memory>
#include <mutex>
#include <ostream>
#include <span>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/binary/record_image.h"
#include "pty_pair.h"
#include "register/core/register_context.h"
#include "register/devices/serial_devices.h"
#include "register_fixture.h"
#include "serial_test_env.h"
#include "temp_dir.h"

namespace {

using devicestest::PortTestEnv;
using devicestest::wait_real;
using shared::TermTagField;

// One request the scale expects and its answer.
struct ScaleStep {
    // Must not be empty on a last step that repeats: an empty request matches at once, and Match()
    // would answer it without end.
    std::string expect;
    // Empty means the request is taken and counted but nothing is sent back, which is how a script
    // plays a scale that falls silent.
    std::string reply;
};

// Plays the scale on the far end of a pair: answers the script's steps in order (the last one
// again and again when told), records every byte received.
class ScaleSimulator {
public:
    // Keeps only a reference, so the pair must outlive the simulator. The thread starts here and
    // may call Run() before the constructor returns; the other members are ready by then because
    // thread_ is declared last.
    explicit ScaleSimulator(testsupport::PtyPair& pair) : pair_(pair), thread_([this] { Run(); }) {}
    // Run() looks at the flag between two short reads, so the join waits for at most the read and
    // match under way. The join has to come before the members go, since the thread uses them.
    ~ScaleSimulator() {
        stop_ = true;
        thread_.join();
    }
    ScaleSimulator(const ScaleSimulator&) = delete;
    ScaleSimulator& operator=(const ScaleSimulator&) = delete;

    // Starts a new script from its first step and drops half-matched bytes of the one before.
    // Received() and Answered() are not reset; they keep counting over the whole life of the
    // simulator.
    void Script(std::vector<ScaleStep> steps, bool repeatLast = false) {
        std::lock_guard lock(mutex_);
        steps_ = std::move(steps);
        repeatLast_ = repeatLast;
        next_ = 0;
        pending_.clear();
    }
    std::string Received() const {
        std::lock_guard lock(mutex_);
        return received_;
    }
    int Answered() const {
        std::lock_guard lock(mutex_);
        return answered_;
    }

private:
    // The read happens outside the lock, so Script() and the getters don't wait for a silent line.
    // Recording the byte and answering it happen under one hold of the lock, so a test sees both
    // or neither.
    void Run() {
        while (!stop_) {
            const std::string b = pair_.far_read(1, 10);
            if (b.empty()) continue;
            std::lock_guard lock(mutex_);
            received_ += b;
            pending_ += b;
            Match();
        }
    }
    // Compares as much of the expected request as has arrived. With "W\r" expected, pending "XW"
    // first loses its X, then "W" agrees over one byte but is too short, so the method returns;
    // the next "\r" completes it. An empty pending_ agrees over zero bytes and returns the same
    // way. Once the steps are used up, bytes still go into received_ but are no longer answered.
    void Match() {
        while (next_ < steps_.size()) {
            const std::string& expect = steps_[next_].expect;
            const std::size_t n = std::min(expect.size(), pending_.size());
            if (expect.compare(0, n, pending_, 0, n) != 0) {
                pending_.erase(0, 1); // not what the scale expects: dropped
                continue;
            }
            if (pending_.size() < expect.size()) return;
            pending_.erase(0, expect.size());
            // The reply leaves before the count rises, but both happen under the mutex that
            // Answered() takes. A test whose reading has just ended on this reply therefore gets
            // the count with this step included.
            if (!steps_[next_].reply.empty()) pair_.far_write(steps_[next_].reply);
            ++answered_;
            // With repeatLast_ the index stays on the last step, so each further identical request
            // gets the same reply; otherwise next_ ends at steps_.size() and the scale is silent.
            if (!(repeatLast_ && next_ + 1 == steps_.size())) ++next_;
        }
    }

    testsupport::PtyPair& pair_;
    mutable std::mutex mutex_;
    std::vector<ScaleStep> steps_;
    bool repeatLast_ = false;
    std::size_t next_ = 0;
    // Bytes received but not yet matched to a step; unlike received_, it shrinks as requests are
    // taken or stray bytes are dropped.
    std::string pending_;
    std::string received_;
    int answered_ = 0;
    // Atomic because the loop in Run() reads it without holding the mutex.
    std::atomic<bool> stop_{false};
    // Has to stay the last member: it is initialized last, and its thread uses the members above
    // from its first moment.
    std::thread thread_;
};

// Keeps the near end of a pair open while the driver opens and closes its own port for each
// exchange: the last close would hang the pseudo-terminal up and end socat.
class ScaleNearKeeper {
public:
    // O_NOCTTY keeps the terminal from becoming the test process's controlling terminal, and
    // O_NONBLOCK keeps the open from waiting for a carrier. A failed open leaves -1, which the
    // destructor skips.
    explicit ScaleNearKeeper(const std::string& path)
        : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK)) {}
    ~ScaleNearKeeper() {
        if (fd_ >= 0) ::close(fd_);
    }
    ScaleNearKeeper(const ScaleNearKeeper&) = delete;
    ScaleNearKeeper& operator=(const ScaleNearKeeper&) = delete;

private:
    int fd_;
};

// The scale on COM3 (a pair with its simulator), a second pair as COM4 for a scanner of its
// own, and a register context whose terminal record the test fills.
class ScaleRig {
public:
    // Fills only the line settings of both ports. Scale type, scale port and scanner port stay 0
    // in the zeroed record until a test sets them, so a fresh rig has neither a scale nor a
    // scanner configured.
    ScaleRig() : env(pair.dir().path()) {
        env.map(3, pair.near_path());
        env.map(4, scannerPair.near_path());
        set(TermTagField::sc_baud, 9600);
        set(TermTagField::sc_data_bits, 8);
        set(TermTagField::sc_stop_bits, 1);
        set(TermTagField::bc_baud, 9600);
        set(TermTagField::bc_data_bits, 8);
        set(TermTagField::bc_stop_bits, 1);
        // Context and devices hold bare pointers into the vector, so a later set() shows through
        // both without reloading. The vector must not be resized while the rig lives.
        context.TerminalSettings = terminal.data();
        // The tests that check the driver's steps through log_in_order() read the file this option
        // turns on.
        context.Options.DiagnosticLog = true;
        devices->TerminalSettings = terminal.data();
        devices->Directory = pair.dir().path();
        context.Devices = devices;
    }
    // The body runs before the members are destroyed, so the driver is closed while the port's
    // pair, the devices and the simulator still exist.
    ~ScaleRig() {
        reg::scale_close(context);
        context.Devices.reset();
    }

    void set(TermTagField field, std::int64_t value) {
        platform::write_int(std::span<std::uint8_t>(terminal), shared::termtag_field(field), value);
    }
    // The scale of a type on COM3.
    void scale(int type, int uom = 2) {
        set(TermTagField::sc_type, type);
        set(TermTagField::sc_port, 3);
        set(TermTagField::scale_uom, uom);
    }
    // Time of the fixture's clock, not real time: differences between two calls measure the waits
    // the driver asked for, however long the test really ran.
    std::int64_t ticks() const { return fx.clock.ticks_ms(); }
    // The log is closed first so that lines still buffered reach the file before it is read. A
    // file that does not exist gives an empty string.
    std::string diagnostic_log() {
        context.CloseDiagnosticLog();
        std::ifstream in(fx.term + "/ZuzLog20260615.txt", std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    // Whether the log holds the lines in this order (each after the one before).
    ::testing::AssertionResult log_in_order(const std::vector<std::string>& lines) {
        const std::string log = diagnostic_log();
        // The search goes on behind the last hit, so a line listed twice must be in the log twice.
        // Lines are matched as plain substrings, and other lines may stand between them.
        std::size_t at = 0;
        for (const std::string& line : lines) {
            const std::size_t found = log.find(line, at);
            if (found == std::string::npos)
                return ::testing::AssertionFailure() << "missing in order: " << line << "\n" << log;
            at = found + line.size();
        }
        return ::testing::AssertionSuccess();
    }
    std::string serial_log() const {
        std::ifstream in(pair.dir().file("SerialLog.txt"), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // The order of the members carries meaning: env, the keepers and sim are built from the pairs,
    // and context refers into fx. Destruction runs backwards, so the simulator's thread is joined
    // first and the pairs close last.
    testsupport::PtyPair pair;
    testsupport::PtyPair scannerPair;
    PortTestEnv env;
    testsupport::TempDir registerDir;
    std::vector<std::uint8_t> terminal = std::vector<std::uint8_t>(reg::kTerminalRecordBytes, 0);
    testsupport::RegisterFixture fx{registerDir.path()};
    reg::RegisterContext& context = fx.context;
    std::shared_ptr<reg::SerialDevices> devices = std::make_shared<reg::SerialDevices>();
    ScaleNearKeeper keeper{pair.near_path()};
    ScaleNearKeeper scannerKeeper{scannerPair.near_path()};
    // Built after the keeper, so the near end is already held open when the thread starts to read
    // the far end.
    ScaleSimulator sim{pair};
};

// --- Weight text ---

TEST(ScaleWeightTextTest, WholePartAndDecimalsAsTenThousandths) {
    // Weights are whole numbers of ten-thousandths, so 1.5 is 15000.
    EXPECT_EQ(reg::scale_weight_from_text("1.5"), 15000);
    // A fifth decimal is cut, not rounded: 0.12345 gives 1234.
    EXPECT_EQ(reg::scale_weight_from_text("0.12345"), 1234);
    EXPECT_EQ(reg::scale_weight_from_text("12.345"), 123450);
    // Decimals count by their place, so the zero after the point matters: 0.05 is 500, not 5000.
    EXPECT_EQ(reg::scale_weight_from_text("0.05"), 500);
    EXPECT_EQ(reg::scale_weight_from_text("3"), 30000);
    // Leading blanks are skipped and the number ends at the first character that cannot belong to
    // it.
    EXPECT_EQ(reg::scale_weight_from_text(" 2.5kg"), 25000);
    // The sign applies to the decimals too: -1.5 is -15000, not -10000 plus 5000.
    EXPECT_EQ(reg::scale_weight_from_text("-1.5"), -15000);
    EXPECT_EQ(reg::scale_weight_from_text(""), 0);
    // The check byte is the XOR of the characters: 0x31 ^ 0x33 = 0x02, and 0x02 ^ 0x0D = 0x0F.
    EXPECT_EQ(reg::TScaleEnabled::Lrc("13\r"), 0x0F);
    // A text of one character gives 0 and not the character's own code.
    EXPECT_EQ(reg::TScaleEnabled::Lrc("1"), 0);
    // 0x32 ^ 0x0B ^ 0x33 = 0x0A is put at the end, which makes the request that type 10 sends
    // below. The literal is split because "\x0b3" would be read as one longer hex escape.
    EXPECT_EQ(reg::TScaleEnabled::AppendLrc("2\x0b"
                                            "3"),
              std::string("2\x0b"
                          "3\x0a"));
}

// --- Type 1 ---

TEST(ScaleType1Test, AReadingGivesItsWeightAndLogsEveryStepInOrder) {
    ScaleRig rig;
    rig.scale(1);
    // The reply is a weight line, a status line and a closing ETX; 12.345 becomes 123450.
    rig.sim.Script({{"W\r", "12.345\rS00\r\x03"}});
    const reg::ScaleReading r = reg::scale_read(rig.context, 2);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.weight, 123450);
    // Two seconds were allowed, yet one request went out: a good reading ends the exchange at
    // once.
    EXPECT_EQ(rig.sim.Received(), "W\r");
    ASSERT_NE(rig.context.ScaleDriver, nullptr);
    EXPECT_FALSE(rig.context.ScaleDriver->PortShared);
    EXPECT_FALSE(rig.context.ScaleDriver->Port->IsOpen()); // an own port is closed between readings
    EXPECT_EQ(rig.context.ScaleDriver->Port->SettingsFile(), "SCALE.DCB");
    EXPECT_TRUE(rig.log_in_order({"scale: attempt serial_enable()", "scale: success serial_enable()",
                                  "serial_out : val=W\r", "scale 3", "scale 4", "scale: 5",
                                  "scale L: final return 0"}));
}

struct ScaleStatusCase {
    const char* name;
    std::string reply;
    int status;
    int weight;
    bool repeated; // asked again until the seconds ran out
    // Empty when the case checks no log line.
    std::string logLine;
};

// Lets the test framework print a failing case by its name instead of its raw bytes.
void PrintTo(const ScaleStatusCase& c, std::ostream* os) {
    *os << c.name;
}

class ScaleType1StatusTest : public ::testing::TestWithParam<ScaleStatusCase> {};

TEST_P(ScaleType1StatusTest, TheStatusLineDecides) {
    const ScaleStatusCase& c = GetParam();
    ScaleRig rig;
    rig.scale(1);
    // The same reply waits for each new request, so a case that is asked again never runs out of
    // script and turns into a time-out.
    rig.sim.Script({{"W\r", c.reply}}, true);
    const std::int64_t start = rig.ticks();
    const reg::ScaleReading r = reg::scale_read(rig.context, 1);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.weight, c.weight);
    // Asking again must use up the one second given, on the fixture's clock. A final answer shows
    // as exactly one request, although time for more was left.
    if (c.repeated) {
        EXPECT_GE(rig.sim.Answered(), 2);
        EXPECT_GE(rig.ticks() - start, 1000);
    } else {
        EXPECT_EQ(rig.sim.Answered(), 1);
        EXPECT_EQ(rig.sim.Received(), "W\r");
    }
    if (!c.logLine.empty()) {
        EXPECT_TRUE(rig.log_in_order({c.logLine}));
    }
}

// In a two-character status, a first digit 2 or a second digit 1 ends the reading with status 1,
// while another nonzero digit has the scale asked again; 20 ends, 10 repeats. Three characters
// starting with S follow the same rule one place further on, so S20 ends and S10 repeats. Three
// characters without the S are not judged: X99 still gives 22500. Lengths of one or four repeat. A
// missing status line is accepted, a weight without a point is not, even with S00.
INSTANTIATE_TEST_SUITE_P(
    Lines, ScaleType1StatusTest,
    ::testing::Values(
        ScaleStatusCase{"S20NoWeight", "12.345\rS20\r\x03", 1, 0, false, "scale f: Field 1[2] == 2"},
        ScaleStatusCase{"S10InMotion", "12.345\rS10\r\x03", 1, 0, true, "scale g: Field 1[2] != 0"},
        ScaleStatusCase{"S01NoWeight", "12.345\rS01\r\x03", 1, 0, false, "scale h: Field 1[3] == 1"},
        ScaleStatusCase{"S02Again", "12.345\rS02\r\x03", 1, 0, true, "scale i: Field 1[3] != 0"},
        ScaleStatusCase{"NoPointAgain", "12345\rS00\r\x03", 1, 0, true, "scale k: !period"},
        ScaleStatusCase{"TwoCharacters00", "1.5\r00\r\x03", 0, 15000, false, ""},
        ScaleStatusCase{"TwoCharacters20", "1.5\r20\r\x03", 1, 0, false, "scale b: Field 1[1] == 2"},
        ScaleStatusCase{"TwoCharacters10", "1.5\r10\r\x03", 1, 0, true, "scale c: Field 1[1] != 0"},
        ScaleStatusCase{"TwoCharacters01", "1.5\r01\r\x03", 1, 0, false, "scale d: Field 1[2] == 1"},
        ScaleStatusCase{"TwoCharacters02", "1.5\r02\r\x03", 1, 0, true, "scale e: Field 1[2] != 0"},
        ScaleStatusCase{"ThreeWithoutSIsWeight", "2.25\rX99\r\x03", 0, 22500, false, ""},
        ScaleStatusCase{"FourCharacters", "1.5\rS000\r\x03", 1, 0, true, "scale j: default return 1"},
        ScaleStatusCase{"OneCharacter", "1.5\rS\r\x03", 1, 0, true, ""},
        ScaleStatusCase{"WeightLineOnlyLfSkipped", "\n0.5\r\n\x03", 0, 5000, false,
                        "scale L: final return 0"},
        ScaleStatusCase{"NothingButEtx", "\x03", 1, 0, true, "scale a: NumFields < 1"}),
    [](const ::testing::TestParamInfo<ScaleStatusCase>& info) { return std::string(info.param.name); });

TEST(ScaleType1Test, ASilentScaleTimesOutWithStatusFive) {
    ScaleRig rig;
    rig.scale(1);
    const std::int64_t start = rig.ticks();
    // Zero seconds still allow one complete exchange; they only rule out a second one.
    const reg::ScaleReading r = reg::scale_read(rig.context, 0);
    EXPECT_EQ(r.status, 5);
    EXPECT_EQ(r.weight, 0);
    // The wait for the first byte is run out in full although the reading itself was given no
    // seconds.
    EXPECT_GE(rig.ticks() - start, reg::TScaleEnabled::kReadByteMs);
    EXPECT_EQ(rig.sim.Received(), "W\r");
    EXPECT_TRUE(rig.log_in_order({"scale 3", "scale 4", "scale: 5", "scale: C==-1 return 1"}));
}

TEST(ScaleType1Test, APortThatCannotOpenAnswersAndLogsTheFailure) {
    ScaleRig rig;
    rig.scale(1);
    // Must come after scale(), which has just set port 3.
    rig.set(TermTagField::sc_port, 7);
    rig.env.map(7, rig.pair.dir().file("no-such-port")); // a device that cannot exist on any machine
    const reg::ScaleReading r = reg::scale_read(rig.context, 0);
    // The same status as a silent scale; only the log tells the two failures apart.
    EXPECT_EQ(r.status, 5);
    EXPECT_TRUE(
        rig.log_in_order({"scale: attempt serial_enable()", "scale: fail serial_enable()...return -1"}));
}

TEST(ScaleType1Test, OnABorrowedPortTheOwnersHandlerComesBackAndThePortStaysOpen) {
    ScaleRig rig;
    rig.scale(1);
    int owner_calls = 0;
    // Opening COM3 before the reading makes the test the owner; the driver then finds the port in
    // use and borrows it instead of opening its own.
    reg::TSerialObj& port =
        reg::serial_open("COM3", 9600, 0, 8, 1, nullptr, [&](reg::TSerialObj&) { ++owner_calls; });
    ASSERT_TRUE(port.Open(""));
    const reg::RxHandlerRef owner = port.RxHandler();
    rig.sim.Script({{"W\r", "1.25\rS00\r\x03"}});
    const reg::ScaleReading r = reg::scale_read(rig.context, 1);
    EXPECT_EQ(r.weight, 12500);
    EXPECT_TRUE(rig.context.ScaleDriver->PortShared);
    EXPECT_TRUE(port.IsOpen());
    // The handler is already back when the reading ends, not only once the driver is closed.
    EXPECT_EQ(port.RxHandler(), owner);
    EXPECT_EQ(owner_calls, 0); // the reply went to the scale alone
    // Closing a driver on a borrowed port succeeds but leaves the port alone; both the open state
    // and the handler still belong to the owner.
    EXPECT_EQ(reg::scale_close(rig.context), 0);
    EXPECT_TRUE(port.IsOpen());
    EXPECT_EQ(port.RxHandler(), owner);
}

// --- Types 6 and 12 ---

struct ScaleRoundCase {
    const char* name;
    int type;
    int decimals;
    std::string reply;
    // Expected weight in ten-thousandths, after the rounding.
    int weight;
};

void PrintTo(const ScaleRoundCase& c, std::ostream* os) {
    *os << c.name;
}

class ScaleRoundTest : public ::testing::TestWithParam<ScaleRoundCase> {};

// Two decimals turn 1.236 into 1.24, so 12400, and three turn 1.2346 into 1.235, so 12350. The tie
// 0.125 goes up to 0.13, so 1300, where rounding to even would give 1200.
TEST_P(ScaleRoundTest, TheWeightIsRoundedToTheDecimalsOfTheScalePanel) {
    const ScaleRoundCase& c = GetParam();
    ScaleRig rig;
    rig.scale(c.type);
    rig.context.WeightDecimals = c.decimals;
    rig.sim.Script({{"W\r", c.reply}});
    const reg::ScaleReading r = reg::scale_read(rig.context, 1);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.weight, c.weight);
    // A failed search is the expected result here: it shows that the line is absent.
    EXPECT_FALSE(rig.log_in_order({"scale 3"})); // no log lines of type 1
}

INSTANTIATE_TEST_SUITE_P(
    Types, ScaleRoundTest,
    ::testing::Values(ScaleRoundCase{"Type6TwoDecimals", 6, 2, "1.236\rS00\r\x03", 12400},
                      ScaleRoundCase{"Type6HalfAwayFromZero", 6, 2, "0.125\r\x03", 1300},
                      ScaleRoundCase{"Type12ThreeDecimals", 12, 3, "1.2346\rS00\r\x03", 12350}),
    [](const ::testing::TestParamInfo<ScaleRoundCase>& info) { return std::string(info.param.name); });

// Differs from type 1, where the same silence gives status 5.
TEST(ScaleType6Test, ATimeOutEndsWithStatusOne) {
    ScaleRig rig;
    rig.scale(6);
    const reg::ScaleReading r = reg::scale_read(rig.context, 0);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(rig.sim.Received(), "W\r");
}

// --- Types 2, 4, 9, 10 and 11 ---

struct ScaleDecodeCase {
    const char* name;
    int type;
    std::string request;
    std::string reply;
    int weight;
};

void PrintTo(const ScaleDecodeCase& c, std::ostream* os) {
    *os << c.name;
}

class ScaleDecodeTest : public ::testing::TestWithParam<ScaleDecodeCase> {};

TEST_P(ScaleDecodeTest, OneScriptedReplyGivesItsWeight) {
    const ScaleDecodeCase& c = GetParam();
    ScaleRig rig;
    rig.scale(c.type);
    rig.sim.Script({{c.request, c.reply}});
    const reg::ScaleReading r = reg::scale_read(rig.context, 1);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.weight, c.weight);
    // Equality, not a prefix: one request was sent and nothing after the reply, no acknowledgement
    // either.
    EXPECT_EQ(rig.sim.Received(), c.request);
}

// Type 2 reads the text between STX and CR and turns a negative weight into 0 while the status
// stays 0. Type 4 takes 01250 behind three other characters as thousandths, 1.250, so 12500. Types
// 9 and 11 pass over the leading LF, and type 11 cuts the fifth decimal of 0.12345. Type 10 gets
// 1234 from the digits 123456.
INSTANTIATE_TEST_SUITE_P(
    Types, ScaleDecodeTest,
    ::testing::Values(ScaleDecodeCase{"Type2", 2, "W",
                                      "\x02"
                                      "12.345\r",
                                      123450},
                      ScaleDecodeCase{"Type2NegativeIsZero", 2, "W", "\x02-1.5\r", 0},
                      ScaleDecodeCase{"Type4", 4, std::string("\x06\x05\x06\x11"), "ABC01250\r", 12500},
                      ScaleDecodeCase{"Type9", 9, "W\r", "\n1.5\r", 15000},
                      ScaleDecodeCase{"Type10", 10,
                                      "2\x0b"
                                      "3\x0a",
                                      "\x02\x0bS123456\x03", 1234},
                      ScaleDecodeCase{"Type11", 11, "W\r", "\n0.12345\r", 1234}),
    [](const ::testing::TestParamInfo<ScaleDecodeCase>& info) { return std::string(info.param.name); });

TEST(ScaleType2Test, AReplyLongerThanTheBufferIsCutAtSixtyThree) {
    ScaleRig rig;
    rig.scale(2);
    // The reply is 105 bytes long, and what the cut drops is zeros and the CR. The weight can
    // therefore stay 15000 while the length shows the limit.
    rig.sim.Script({{"W", "\x02"
                          "1.5" +
                              std::string(100, '0') + "\r"}});
    const reg::ScaleReading r = reg::scale_read(rig.context, 0);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.weight, 15000);
    EXPECT_EQ(rig.context.ScaleDriver->ReplyLength, 63);
    EXPECT_EQ(rig.context.ScaleDriver->Reply().size(), 63u);
}

TEST(ScaleType2Test, AReplyWithoutStxIsAskedAgain) {
    ScaleRig rig;
    rig.scale(2);
    // The reply is complete up to its CR and lacks only the STX, so the repeat comes from the
    // missing start and not from a time-out.
    rig.sim.Script({{"W", "1.5\r"}}, true);
    const reg::ScaleReading r = reg::scale_read(rig.context, 1);
    EXPECT_EQ(r.status, 5);
    EXPECT_GE(rig.sim.Answered(), 2);
}

// --- Type 3 ---

TEST(ScaleType3Test, NakTwiceThenAckSendsThreeEnqBeforeDc2AndAcksTheReply) {
    ScaleRig rig;
    rig.scale(3);
    // Each NAK must bring a new ENQ, and only the ACK lets the driver send DC2. The reply holds
    // six characters between STX and ETX; behind the leading 0, 12 and 345 are whole part and
    // thousandths. The last step has an empty reply and takes in the driver's own ACK.
    rig.sim.Script({{"\x05", "\x15"},
                    {"\x05", "\x15"},
                    {"\x05", "\x06"},
                    {"\x12", "\x02"
                             "0"
                             "12"
                             "345"
                             "\x03"},
                    {"\x06", ""}});
    const reg::ScaleReading r = reg::scale_read(rig.context, 2);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.weight, 123450);
    // Nothing answers the final ACK, so the reading can return before the simulator's thread has
    // seen that byte. The wait runs in real time, as the fixture's clock does not drive that
    // thread.
    EXPECT_TRUE(wait_real([&] { return rig.sim.Received().size() == 5; }));
    EXPECT_EQ(rig.sim.Received(), "\x05\x05\x05\x12\x06");
}

TEST(ScaleType3Test, AnEndlessNakStopsAtTheReadingsDeadlineWithStatusFive) {
    ScaleRig rig;
    rig.scale(3);
    rig.sim.Script({{"\x05", "\x15"}}, true);
    const std::int64_t start = rig.ticks();
    const reg::ScaleReading r = reg::scale_read(rig.context, 1);
    EXPECT_EQ(r.status, 5);
    EXPECT_GE(rig.ticks() - start, 1000);
    // The NAKs arrive promptly, so the overrun past the one second stays below a single byte wait.
    EXPECT_LT(rig.ticks() - start, 1000 + reg::TScaleEnabled::kReadByteMs);
    const std::string received = rig.sim.Received();
    EXPECT_GE(received.size(), 2u);
    // Without an ACK the weight must never be asked for.
    EXPECT_EQ(received.find('\x12'), std::string::npos);
}

TEST(ScaleType3Test, AReplyOfTheWrongLengthFails) {
    ScaleRig rig;
    rig.scale(3);
    // Nine characters stand between STX and ETX where the good reply above has six.
    rig.sim.Script({{"\x05", "\x06"},
                    {"\x12", "\x02"
                             "012345678\x03"}});
    const reg::ScaleReading r = reg::scale_read(rig.context, 0);
    EXPECT_EQ(r.status, 5);
    EXPECT_EQ(rig.sim.Received(), "\x05\x12"); // no ACK for it
}

// --- Type 5 (Magellan) ---

struct ScaleMagellanCase {
    const char* name;
    int uom;
    // Kept without its CR: the test adds that when scripting the reply, and looks for the bare
    // text in the log.
    std::string statusReply;
    std::string weightReply; // empty: no weight request expected
    int status;
    int weight;
};

void PrintTo(const ScaleMagellanCase& c, std::ostream* os) {
    *os << c.name;
}

class ScaleMagellanTest : public ::testing::TestWithParam<ScaleMagellanCase> {};

TEST_P(ScaleMagellanTest, StatusThenWeightWithTheScannerClosedAround) {
    const ScaleMagellanCase& c = GetParam();
    ScaleRig rig;
    rig.scale(5, c.uom);
    // A port other than the scale's own, so the scanner has to be closed and opened again around
    // the exchange; with a shared port it would stay open.
    rig.set(TermTagField::bc_reader_port, 4); // the scanner's own cable
    ASSERT_EQ(rig.devices->barcode_scanner_open(), 0);
    std::vector<ScaleStep> steps{{"S13\r", c.statusReply + "\r"}};
    // Without a scripted S11 step, the exact check of the received bytes also shows that the
    // weight was not requested.
    if (!c.weightReply.empty()) steps.push_back({"S11\r", c.weightReply + "\r"});
    rig.sim.Script(steps);

    const reg::ScaleReading r = reg::scale_read(rig.context, 0); // one exchange
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.weight, c.weight);
    EXPECT_EQ(rig.sim.Received(), c.weightReply.empty() ? "S13\r" : "S13\rS11\r");
    // Closed before the exchange, opened again after it.
    ASSERT_NE(rig.devices->BarcodeScanner, nullptr);
    EXPECT_TRUE(rig.devices->BarcodeScanner->Port()->IsOpen());
    // The serial log writes a blank as <32>. The text searched for is a closing entry followed
    // directly by a new opening, so the scanner's port was really closed and not merely still
    // open.
    EXPECT_NE(rig.serial_log().find("Log<32>File<32>closing\r\nLog<32>File<32>Open<32>Append"),
              std::string::npos);
    EXPECT_TRUE(rig.log_in_order({"get_MagellanPSC: 1", "get_Magellan : 9 : InBuff=" + c.statusReply}));
}

// Status S1300004 leads to the weight request, S1300003 ends with status 1 before it. The unit
// sets the scale of the digits: with unit 1, 0125 behind S11 is 125 hundredths; with unit 2, 01250
// is 1250 thousandths; both are 1.25, so 12500. S1101 is too short and gives status 1 instead of a
// small weight.
INSTANTIATE_TEST_SUITE_P(
    Replies, ScaleMagellanTest,
    ::testing::Values(ScaleMagellanCase{"PoundsInHundredths", 1, "S1300004", "S110125", 0, 12500},
                      ScaleMagellanCase{"KilogramsInThousandths", 2, "S1300004", "S1101250", 0, 12500},
                      ScaleMagellanCase{"NoWeightState", 1, "S1300003", "", 1, 0},
                      ScaleMagellanCase{"ShortWeightReply", 1, "S1300004", "S1101", 1, 0}),
    [](const ::testing::TestParamInfo<ScaleMagellanCase>& info) { return std::string(info.param.name); });

TEST(ScaleMagellanPortTest, AWeightTimeOutSendsS12AndReopensTheScanner) {
    ScaleRig rig;
    rig.scale(5);
    rig.set(TermTagField::bc_reader_port, 4);
    ASSERT_EQ(rig.devices->barcode_scanner_open(), 0);
    // S11 is taken but left unanswered, which runs the driver into its time-out; S12 must follow
    // it on the line.
    rig.sim.Script({{"S13\r", "S1300004\r"}, {"S11\r", ""}, {"S12\r", "x"}});
    const reg::ScaleReading r = reg::scale_read(rig.context, 0);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(rig.sim.Received(), "S13\rS11\rS12\r");
    ASSERT_NE(rig.devices->BarcodeScanner, nullptr);
    // The failing path has to bring the scanner back as well, or it would stay closed after the
    // reading.
    EXPECT_TRUE(rig.devices->BarcodeScanner->Port()->IsOpen());
}

TEST(ScaleMagellanPortTest, OnTheScannersOwnPortTheScannerStaysAndGetsItsHandlerBack) {
    ScaleRig rig;
    rig.scale(5, 1);
    rig.set(TermTagField::bc_reader_port, 3); // one cable: the scanner opened the port
    ASSERT_EQ(rig.devices->barcode_scanner_open(), 0);
    reg::TSerialObj* port = rig.devices->BarcodeScanner->Port();
    // Taken before the reading, to be compared with the handler in place after it.
    const reg::RxHandlerRef scanner = port->RxHandler();
    rig.sim.Script({{"S13\r", "S1300004\r"}, {"S11\r", "S110125\r"}});
    const reg::ScaleReading r = reg::scale_read(rig.context, 0);
    EXPECT_EQ(r.weight, 12500);
    EXPECT_TRUE(rig.context.ScaleDriver->PortShared);
    EXPECT_TRUE(port->IsOpen());
    EXPECT_EQ(port->RxHandler(), scanner);
    EXPECT_EQ(rig.serial_log().find("closing"), std::string::npos); // never closed
    EXPECT_EQ(rig.devices->BarcodeScanner->LastScan(), "");         // the replies were no scans
}

// --- Types 7 and 8 ---

TEST(ScaleType7Test, StatusFourAsksTheWeightAndStatusFiveReusesIt) {
    ScaleRig rig;
    rig.scale(7);
    // Each request ends in the XOR of its own characters: "13\r" gives 0x0F and "11\r" gives 0x0D.
    const std::string status = std::string("13\r") + '\x0f';
    const std::string weight = std::string("11\r") + '\x0d';
    rig.sim.Script({{status, "1300004\r"}, {weight, "1101250\r"}, {status, "1300005\r"}});
    reg::ScaleReading r = reg::scale_read(rig.context, 1);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.weight, 12500);
    // The weight reply is kept whole, not as a number; the next reading decodes it again. Behind
    // its first two characters, 01250 is 1.250.
    EXPECT_EQ(rig.context.ScaleDriver->PreviousReply, "1101250");
    r = reg::scale_read(rig.context, 1);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.weight, 12500);
    // Three requests for two readings: the second one got its weight from PreviousReply without
    // sending the weight request.
    EXPECT_EQ(rig.sim.Received(), status + weight + status);
}

TEST(ScaleType7Test, AShortStatusReplyIsAskedAgain) {
    ScaleRig rig;
    rig.scale(7);
    // Too short to hold the status digit that stands last in 1300004, so the driver cannot choose
    // a step and asks anew.
    rig.sim.Script({{std::string("13\r") + '\x0f', "130\r"}}, true);
    const reg::ScaleReading r = reg::scale_read(rig.context, 1);
    EXPECT_EQ(r.status, 1);
    EXPECT_GE(rig.sim.Answered(), 2);
}

TEST(ScaleType8Test, ASixCharacterWeightGetsANineInFrontAndTheStepsAreLogged) {
    ScaleRig rig;
    rig.scale(8);
    const std::string status = std::string("13\r") + '\x0f';
    const std::string weight = std::string("11\r") + '\x0d';
    // One script serves all three readings: status and weight for the first, then a status alone
    // for each of the other two.
    rig.sim.Script(
        {{status, "1300004\r"}, {weight, "101250\r"}, {status, "1300005\r"}, {status, "1300002\r"}});
    reg::ScaleReading r = reg::scale_read(rig.context, 1);
    EXPECT_EQ(r.weight, 12500);
    // The 9 brings the six characters to the seven of the type 7 reply, so the weight digits 01250
    // stand in the same places.
    EXPECT_EQ(rig.context.ScaleDriver->PreviousReply, "9101250");
    r = reg::scale_read(rig.context, 1);
    EXPECT_EQ(r.weight, 12500);
    r = reg::scale_read(rig.context, 1); // status "2" asks nothing on type 8
    EXPECT_EQ(r.status, 0);
    // The weight kept from before must not leak into this reading: only status 5 may reuse it.
    EXPECT_EQ(r.weight, 0);
    EXPECT_EQ(rig.sim.Received(), status + weight + status + status);
    EXPECT_TRUE(rig.log_in_order({"scale: 7878: InBuff=1300004", "scale: captured: <9101250> len: 7",
                                  "scale: 7878: InBuff=1300005", "scale: repeat by previous <9101250>"}));
}

// --- Type 10 ---

TEST(ScaleType10Test, ATimeOutStillOpensTheScannerAgain) {
    ScaleRig rig;
    rig.scale(10);
    rig.set(TermTagField::bc_reader_port, 4);
    ASSERT_EQ(rig.devices->barcode_scanner_open(), 0);
    const reg::ScaleReading r = reg::scale_read(rig.context, 0);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(rig.sim.Received(), "2\x0b"
                                  "3\x0a");
    ASSERT_NE(rig.devices->BarcodeScanner, nullptr);
    EXPECT_TRUE(rig.devices->BarcodeScanner->Port()->IsOpen());
    // The scale's own port is closed after a time-out too, not only after a good reading.
    EXPECT_FALSE(rig.context.ScaleDriver->Port->IsOpen());
}

// --- Unknown types and the module functions ---

TEST(ScaleModuleTest, UnknownTypesAnswerStatusOneAfterTheRetryTime) {
    // The values just outside the types 1 to 12; each gets a fresh rig, so ticks, sleeps and
    // received bytes start anew.
    for (const int type : {0, 13}) {
        ScaleRig rig;
        rig.scale(type);
        const std::int64_t start = rig.ticks();
        const reg::ScaleReading r = reg::scale_read(rig.context, 2);
        EXPECT_EQ(r.status, 1) << type;
        EXPECT_EQ(r.weight, 0) << type;
        EXPECT_GE(rig.ticks() - start, 2000) << type;
        EXPECT_GT(rig.fx.clock.sleeps(), 1) << type; // it slept between tries
        EXPECT_EQ(rig.sim.Received(), "") << type;
    }
}

TEST(ScaleModuleTest, NoPortNegativeSecondsOrNoRecordMakeNoDriver) {
    ScaleRig rig;
    rig.set(TermTagField::sc_type, 1);
    reg::ScaleReading r = reg::scale_read(rig.context, 2);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.weight, 0);
    EXPECT_EQ(rig.context.ScaleDriver, nullptr);
    // An alert without a scale port counts as done and returns 0, but must not create a driver
    // either.
    EXPECT_EQ(reg::scale_device(rig.context, 3), 0);
    EXPECT_EQ(rig.context.ScaleDriver, nullptr);

    rig.set(TermTagField::sc_port, 3);
    // Zero seconds would still give one exchange; a negative number stops the reading before a
    // driver is made.
    r = reg::scale_read(rig.context, -1);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(rig.context.ScaleDriver, nullptr);
    rig.context.TerminalSettings = nullptr;
    r = reg::scale_read(rig.context, 2);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(rig.context.ScaleDriver, nullptr);
    // -1 means there was no driver to close.
    EXPECT_EQ(reg::scale_close(rig.context), -1);
    EXPECT_EQ(rig.sim.Received(), "");
}

TEST(ScaleModuleTest, CloseDestroysTheDriverAndItsPortStaysClosed) {
    ScaleRig rig;
    rig.scale(1);
    rig.sim.Script({{"W\r", "1.0\r\x03"}});
    EXPECT_EQ(reg::scale_read(rig.context, 1).weight, 10000);
    // Fetched while the driver still exists; the port object outlives it, so its state can be
    // checked after the close.
    reg::TSerialObj* port = rig.context.ScaleDriver->Port;
    EXPECT_EQ(reg::scale_close(rig.context), 0);
    EXPECT_EQ(rig.context.ScaleDriver, nullptr);
    EXPECT_FALSE(port->IsOpen());
    // The handler must be gone with the driver, or a later byte would call into a destroyed
    // object.
    EXPECT_FALSE(port->HasRxHandler());
    EXPECT_EQ(reg::scale_close(rig.context), -1);
}

// --- Alerts ---

TEST(ScaleAlertTest, Type2SendsFeOnTheScannersPortCountTimesApart) {
    ScaleRig rig;
    rig.set(TermTagField::sc_type, 2);
    rig.set(TermTagField::sc_port, 7); // the scale's own line is not used by the alert
    // Puts the scanner on the simulator's port, so the bytes of the alert can be seen there.
    rig.set(TermTagField::bc_reader_port, 3);
    ASSERT_EQ(rig.devices->barcode_scanner_open(), 0);
    const std::int64_t start = rig.ticks();
    EXPECT_EQ(reg::scale_device(rig.context, 3), 0);
    // A pause follows each signal, the last one included, so three signals take three pauses.
    EXPECT_EQ(rig.ticks() - start, 3 * reg::TScaleEnabled::kAlertPauseMs);
    EXPECT_TRUE(wait_real([&] { return rig.sim.Received().size() >= 9; }));
    EXPECT_EQ(rig.sim.Received(), "F EF EF E");
    // A count of 0 still sounds one signal: three more bytes, twelve in all.
    EXPECT_EQ(reg::scale_device(rig.context, 0), 0); // once
    EXPECT_TRUE(wait_real([&] { return rig.sim.Received().size() >= 12; }));
    EXPECT_EQ(rig.sim.Received(), "F EF EF EF E");
}

TEST(ScaleAlertTest, Type5SendsS334OnItsOwnExchangeAndOtherTypesNothing) {
    ScaleRig rig;
    rig.scale(5);
    const std::int64_t start = rig.ticks();
    EXPECT_EQ(reg::scale_device(rig.context, 3), 0);
    EXPECT_EQ(rig.ticks() - start, 3 * reg::TScaleEnabled::kAlertPauseMs);
    // Three signals of five bytes each.
    EXPECT_TRUE(wait_real([&] { return rig.sim.Received().size() >= 15; }));
    EXPECT_EQ(rig.sim.Received(), "S334\rS334\rS334\r");
    EXPECT_FALSE(rig.context.ScaleDriver->Port->IsOpen());
    // A negative count is treated like 0 and sends one signal, which brings the total to 20 bytes.
    EXPECT_EQ(reg::scale_device(rig.context, -2), 0);
    EXPECT_TRUE(wait_real([&] { return rig.sim.Received().size() >= 20; }));
    // Ends the type 5 driver before the record changes to type 1, so the next call cannot go on
    // with the old one.
    EXPECT_EQ(reg::scale_close(rig.context), 0);

    rig.scale(1);
    EXPECT_EQ(reg::scale_device(rig.context, 3), 0);
    EXPECT_EQ(rig.sim.Received(), "S334\rS334\rS334\rS334\r");
}

TEST(ScaleAlertTest, TheDevicesScaleSignalSoundsTheRegistersScale) {
    ScaleRig rig;
    rig.scale(5);
    reg::RegisterDevices& devices = *rig.devices;
    // Without a register there is no scale to signal; the call still returns 0 and creates
    // nothing.
    EXPECT_EQ(devices.scale_signal(2), 0); // the devices know no register yet
    EXPECT_EQ(rig.context.ScaleDriver, nullptr);
    rig.devices->Register = &rig.context;
    EXPECT_EQ(devices.scale_signal(2), 0);
    EXPECT_TRUE(wait_real([&] { return rig.sim.Received().size() >= 10; }));
    EXPECT_EQ(rig.sim.Received(), "S334\rS334\r");
    // Register points at the rig's own context, so the link is cut before the rig is taken down.
    rig.devices->Register = nullptr;
}

TEST(ScaleAlertTest, Type2WithAScannerWhosePortIsClosedSendsNothing) {
    ScaleRig rig;
    rig.set(TermTagField::sc_type, 2);
    rig.set(TermTagField::sc_port, 7);
    // The scanner's port is 0 in the record and none was opened, so the alert has no line to use;
    // it still returns 0 and does not fall back to the scale's port.
    EXPECT_EQ(reg::scale_device(rig.context, 2), 0); // no scanner at all
    EXPECT_EQ(rig.sim.Received(), "");
}

} // namespace
