// A serial port on one end of a socat pseudo-terminal pair: line settings read back from the
// descriptor, bytes both ways, the Windows read and write time-outs on a fixed clock, purge,
// and errors that name the port and its device.
#include "platform/io/serial_port.h"

#include <termios.h>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <thread>

#include "pty_pair.h"

namespace {

using platform::io::Handshake;
using platform::io::LineSettings;
using platform::io::Parity;
using platform::io::SerialPort;
using platform::io::StopBits;
using platform::io::Timeouts;

constexpr std::uint32_t kMax = Timeouts::kMaxTimeout;

// --- Settings read back with tcgetattr ---

// A pseudo-terminal keeps 8 data bits and clears PARENB whatever it is told, so the read-back
// covers what it does keep: speed, the odd and mark/space parity bits, the second stop bit
// and the handshake.
struct SerialSettingsCase {
    const char* mode;
    speed_t speed;
    tcflag_t parity_bits; // of PARODD | CMSPAR
    bool stop_bit_two;
    bool rts_cts;
    bool xon_xoff;
};

void PrintTo(const SerialSettingsCase& c, std::ostream* os) { *os << '"' << c.mode << '"'; }

class SerialSettingsTest : public ::testing::TestWithParam<SerialSettingsCase> {};

TEST_P(SerialSettingsTest, ModeTextSettingsReachTheDescriptor) {
    const SerialSettingsCase& c = GetParam();
    testsupport::PtyPair pair;
    SerialPort port("COM3", pair.near_path());
    port.open(); // opened with the defaults, then changed
    const LineSettings settings = platform::io::parse_mode_text(c.mode).settings;
    port.apply(settings);
    EXPECT_EQ(port.settings(), settings);

    termios tio {};
    ASSERT_EQ(::tcgetattr(port.descriptor(), &tio), 0);
    EXPECT_EQ(::cfgetospeed(&tio), c.speed);
    EXPECT_EQ(::cfgetispeed(&tio), c.speed);
    EXPECT_EQ(tio.c_cflag & (PARODD | CMSPAR), c.parity_bits);
    EXPECT_EQ((tio.c_cflag & CSTOPB) != 0, c.stop_bit_two);
    EXPECT_EQ((tio.c_cflag & CRTSCTS) != 0, c.rts_cts);
    EXPECT_EQ((tio.c_iflag & IXON) != 0, c.xon_xoff);
    EXPECT_EQ((tio.c_iflag & IXOFF) != 0, c.xon_xoff);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, SerialSettingsTest,
    ::testing::Values(SerialSettingsCase{"9600,N,8,1", B9600, 0, false, false, false},
                      SerialSettingsCase{"19200,O,8,2,p", B19200, PARODD, true, true, false},
                      SerialSettingsCase{"1200,N,8,1.5,x", B1200, 0, true, false, true},
                      SerialSettingsCase{"115200,M,8,1", B115200, PARODD | CMSPAR, false, false, false},
                      SerialSettingsCase{"4800,S,8,1,p", B4800, CMSPAR, false, true, false}));

TEST(SerialPortTest, XonXoffCharactersReachTheDescriptorAndSurviveReopening) {
    testsupport::PtyPair pair;
    SerialPort port("COM3", pair.near_path());
    port.set_xon_xoff({100, 200, 'A', 'B'});
    port.open(platform::io::parse_mode_text("9600,N,8,1,x").settings);
    termios tio {};
    ASSERT_EQ(::tcgetattr(port.descriptor(), &tio), 0);
    EXPECT_EQ(tio.c_cc[VSTART], 'A');
    EXPECT_EQ(tio.c_cc[VSTOP], 'B');
    EXPECT_EQ(port.xon_xoff().xon_limit, 100);
    EXPECT_EQ(port.xon_xoff().xoff_limit, 200);
}

// --- Bytes both ways ---

TEST(SerialPortTest, WriteAndReadRoundTripEveryByteValue) {
    testsupport::PtyPair pair;
    SerialPort port("COM3", pair.near_path());
    port.open();
    std::string all;
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));

    EXPECT_EQ(port.write(all), all.size());
    EXPECT_EQ(pair.far_read(all.size()), all);

    // No time-outs: a read waits until every byte asked for has come, here in two bursts.
    std::thread far([&] {
        pair.far_write(all.substr(0, 100));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        pair.far_write(all.substr(100));
    });
    const std::string got = port.read(all.size());
    far.join();
    EXPECT_EQ(got, all);
}

TEST(SerialPortTest, PurgeInputDropsBytesNotYetRead) {
    testsupport::PtyPair pair;
    SerialPort port("COM3", pair.near_path());
    port.open();
    pair.far_write("stale");
    ASSERT_TRUE(testsupport::wait_for_input(port.descriptor(), 5));
    port.purge_input();
    port.set_timeouts({kMax, 0, 0, 0, 0});
    EXPECT_EQ(port.read(10), "");
    pair.far_write("fresh");
    ASSERT_TRUE(testsupport::wait_for_input(port.descriptor(), 5));
    EXPECT_EQ(port.read(10), "fresh");
}

// --- Read time-outs, timed on a fixed clock ---

struct SerialReadTimeoutCase {
    const char* name;
    Timeouts timeouts;
    const char* waiting; // bytes already at the port when the read starts
    std::size_t asked;
    const char* expected;
    std::int64_t elapsed_ms;
};

void PrintTo(const SerialReadTimeoutCase& c, std::ostream* os) { *os << c.name; }

class SerialReadTimeoutTest : public ::testing::TestWithParam<SerialReadTimeoutCase> {};

TEST_P(SerialReadTimeoutTest, ReturnsWhatCameWhenTheTimeOutRunsOut) {
    const SerialReadTimeoutCase& c = GetParam();
    testsupport::PtyPair pair;
    platform::FixedClock clock;
    SerialPort port("COM3", pair.near_path(), clock);
    port.open();
    port.set_timeouts(c.timeouts);
    const std::string waiting = c.waiting;
    if (!waiting.empty()) {
        pair.far_write(waiting);
        ASSERT_TRUE(testsupport::wait_for_input(port.descriptor(), static_cast<int>(waiting.size())));
    }
    const std::int64_t start = clock.ticks_ms();
    EXPECT_EQ(port.read(c.asked), c.expected);
    EXPECT_EQ(clock.ticks_ms() - start, c.elapsed_ms);
}

INSTANTIATE_TEST_SUITE_P(
    Timeouts, SerialReadTimeoutTest,
    ::testing::Values(
        // total = 10 ms x 10 bytes + 100 ms
        SerialReadTimeoutCase{"TotalRunsOut", {0, 10, 100, 0, 0}, "abc", 10, "abc", 200},
        SerialReadTimeoutCase{"TotalWithNothing", {0, 0, 300, 0, 0}, "", 5, "", 300},
        SerialReadTimeoutCase{"AllAskedCameInTime", {0, 10, 100, 0, 0}, "abc", 3, "abc", 0},
        SerialReadTimeoutCase{"IntervalAfterLastByte", {50, 0, 0, 0, 0}, "abc", 10, "abc", 50},
        SerialReadTimeoutCase{"IntervalBeforeTotal", {20, 10, 100, 0, 0}, "abc", 10, "abc", 20},
        SerialReadTimeoutCase{"TotalBeforeInterval", {500, 0, 30, 0, 0}, "abc", 10, "abc", 30},
        SerialReadTimeoutCase{"AtOnce", {kMax, 0, 0, 0, 0}, "abc", 10, "abc", 0},
        SerialReadTimeoutCase{"AtOnceWithNothing", {kMax, 0, 0, 0, 0}, "", 10, "", 0},
        SerialReadTimeoutCase{"AnyByteEndsTheWait", {kMax, kMax, 250, 0, 0}, "abc", 10, "abc", 0},
        SerialReadTimeoutCase{"AnyByteWithNothing", {kMax, kMax, 250, 0, 0}, "", 10, "", 250}));

TEST(SerialPortTest, WriteTimeOutReturnsTheBytesWrittenWhenTheFarSideStopsReading) {
    testsupport::PtyPair pair;
    platform::FixedClock clock;
    SerialPort port("COM3", pair.near_path(), clock);
    port.open();
    port.set_timeouts({0, 0, 0, 0, 100});
    const std::string lots(4 * 1024 * 1024, 'w');
    const std::size_t written = port.write(lots);
    EXPECT_GT(written, 0u);
    EXPECT_LT(written, lots.size());
    EXPECT_EQ(clock.ticks_ms(), 100);
}

// --- Modem lines through a stand-in (pseudo-terminals have none) ---

class SerialFakeModemLines final : public platform::io::ModemLines {
public:
    explicit SerialFakeModemLines(std::string& log) : log_(log) {}
    void set_dtr(bool on) override { log_ += on ? "DTR+ " : "DTR- "; }
    void set_rts(bool on) override { log_ += on ? "RTS+ " : "RTS- "; }
    bool cts() override { return true; }
    bool dsr() override { return false; }
    bool dcd() override { return true; }
    void set_break(bool on) override { log_ += on ? "BRK+ " : "BRK- "; }

private:
    std::string& log_;
};

TEST(SerialPortTest, ReplacementModemLinesOutliveReopening) {
    testsupport::PtyPair pair;
    SerialPort port("COM3", pair.near_path());
    std::string log;
    port.set_modem_lines(std::make_unique<SerialFakeModemLines>(log));
    port.open();
    port.set_dtr(true);
    port.close();
    port.open();
    port.set_rts(false);
    port.set_break(true);
    port.set_break(false);
    EXPECT_EQ(log, "DTR+ RTS- BRK+ BRK- ");
    EXPECT_TRUE(port.cts());
    EXPECT_FALSE(port.dsr());
    EXPECT_TRUE(port.dcd());
}

// --- Errors ---

TEST(SerialPortTest, ErrorsNameThePortAndTheDevice) {
    testsupport::PtyPair pair;
    SerialPort port("COM4", pair.near_path());
    const auto expect_named = [&](const auto& action, const char* what) {
        try {
            action();
            ADD_FAILURE() << what << " did not fail";
        } catch (const platform::io::PortError& e) {
            const std::string message = e.what();
            EXPECT_NE(message.find("COM4"), std::string::npos) << what << ": " << message;
            EXPECT_NE(message.find(pair.near_path()), std::string::npos) << what << ": " << message;
        }
    };
    expect_named([&] { port.read(1); }, "read before open");
    expect_named([&] { port.write("x"); }, "write before open");
    port.open();
    expect_named([&] { port.open(); }, "second open");
    // A pseudo-terminal has no modem lines (it does take a break).
    EXPECT_NO_THROW(port.set_break(true));
    EXPECT_NO_THROW(port.set_break(false));
    expect_named([&] { port.set_dtr(true); }, "DTR");
    expect_named([&] { (void)port.cts(); }, "CTS");
    LineSettings bad;
    bad.data_bits = 9;
    expect_named([&] { port.apply(bad); }, "nine data bits");
    // The pseudo-terminal does not take 7 data bits; the port reads the setting back.
    LineSettings seven;
    seven.data_bits = 7;
    expect_named([&] { port.apply(seven); }, "seven data bits on a pseudo-terminal");
}

} // namespace
