// The scanner's port helpers and reader thread on one end of a socat pseudo-terminal pair,
// with the test playing the scanner on the other end and a receiver that records the posted
// messages.
#include "shared/devices/scanner.h"
#include "shared/devices/scanner_thread.h"

#include <termios.h>

#include <QCoreApplication>
#include <QObject>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/io/serial_port.h"
#include "platform/ui/window_messages.h"
#include "pty_pair.h"

namespace {

using platform::io::SerialPort;
using shared::TScannerThread;

// One WM_SCANNER_READ as the receiver saw it: the word parameter and, for a scan, the reader's
// last-scan text at that moment.
struct ScanMessage {
    qintptr word;
    qintptr long_param;
    std::string text;
    bool operator==(const ScanMessage&) const = default;
};

void PrintTo(const ScanMessage& m, std::ostream* os) {
    *os << "{word " << m.word << ", long " << m.long_param << ", \"" << m.text << "\"}";
}

class ScanReceiver : public QObject {
public:
    TScannerThread* reader = nullptr;
    std::vector<ScanMessage> messages;

    bool event(QEvent* e) override {
        const auto* message = platform::ui::as_window_message(e);
        if (!message || message->number() != platform::ui::WM_SCANNER_READ) return QObject::event(e);
        std::string text;
        if (message->wparam() == 1 && reader) text = reader->last_scan();
        messages.push_back({message->wparam(), message->lparam(), text});
        return true;
    }
};

// Pumps the event loop until the condition holds or five seconds of real time pass.
bool pump_until(const std::function<bool()>& done) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// Pumps for a while so that a message that should not come has had the time to.
void pump_for(int ms) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < until) {
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// COM1 is the near end of a fresh pseudo-terminal pair; every port is closed afterwards.
class ScannerPortTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::io::PortMap map;
        map.set_device(1, pair.near_path());
        shared::set_comm_port_map(map);
        shared::set_keep_leading_zeros(false);
    }
    void TearDown() override {
        shared::CloseCommPort(-1);
        shared::set_comm_port_map({});
        shared::set_keep_leading_zeros(false);
    }

    // Opens COM1 at 9600,N,8,1 with a reader that reports to `receiver`, and starts it.
    std::unique_ptr<TScannerThread> start_reader() {
        const int handle = shared::OpenCommPort(0, 0, 8, 9600, 1);
        EXPECT_GE(handle, 0) << shared::comm_last_error();
        auto reader = std::make_unique<TScannerThread>(handle, &receiver);
        receiver.reader = reader.get();
        reader->Resume();
        // Bytes sent before the reader's first purge would be dropped.
        EXPECT_TRUE(pump_until([&] { return reader->Waiting(); }));
        return reader;
    }

    testsupport::PtyPair pair;
    ScanReceiver receiver;
};

// --- The reader thread ---

struct LeadingZeroReaderCase {
    bool keep;
    const char* expected;
};

void PrintTo(const LeadingZeroReaderCase& c, std::ostream* os) { *os << (c.keep ? "kept" : "dropped"); }

class ScannerReaderZerosTest : public ScannerPortTest,
                               public ::testing::WithParamInterface<LeadingZeroReaderCase> {};

TEST_P(ScannerReaderZerosTest, ScanIsPostedWithItsText) {
    shared::set_keep_leading_zeros(GetParam().keep);
    auto reader = start_reader();
    pair.far_write("000123\r");
    ASSERT_TRUE(pump_until([&] { return !receiver.messages.empty(); }));
    EXPECT_EQ(receiver.messages.front(), (ScanMessage{1, 0, GetParam().expected}));
    pump_for(150);
    EXPECT_EQ(receiver.messages.size(), 1u);
    EXPECT_FALSE(reader->Finished());
}

INSTANTIATE_TEST_SUITE_P(LeadingZeros, ScannerReaderZerosTest,
                         ::testing::Values(LeadingZeroReaderCase{false, "123\r"},
                                           LeadingZeroReaderCase{true, "000123\r"}),
                         [](const auto& info) { return std::string(info.param.keep ? "Kept" : "Dropped"); });

TEST_F(ScannerPortTest, LongBurstArrivesAsTwentyByteTextsInOrder) {
    auto reader = start_reader();
    const std::string code = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrs";
    ASSERT_EQ(code.size(), 45u);
    pair.far_write(code);
    ASSERT_TRUE(pump_until([&] { return receiver.messages.size() >= 3; }));
    ASSERT_TRUE(pump_until([&] { return reader->Waiting(); }));
    pump_for(100);
    const std::vector<ScanMessage> expected = {
        {1, 0, code.substr(0, 20)}, {1, 0, code.substr(20, 20)}, {1, 0, code.substr(40)}};
    EXPECT_EQ(receiver.messages, expected);
    // The reader goes on with the next scan.
    pair.far_write("42\r");
    ASSERT_TRUE(pump_until([&] { return receiver.messages.size() >= 4; }));
    EXPECT_EQ(receiver.messages.back(), (ScanMessage{1, 0, "42\r"}));
}

TEST_F(ScannerPortTest, ScanNotTakenIsReplacedByTheNextOne) {
    auto reader = start_reader();
    receiver.reader = nullptr; // the receiver does not take the texts
    pair.far_write("11\r");
    ASSERT_TRUE(pump_until([&] { return receiver.messages.size() == 1; }));
    ASSERT_TRUE(pump_until([&] { return reader->Waiting(); }));
    pair.far_write("22\r");
    ASSERT_TRUE(pump_until([&] { return receiver.messages.size() == 2; }));
    EXPECT_EQ(reader->last_scan(), "22\r");
    EXPECT_EQ(receiver.messages.back(), (ScanMessage{1, 0, ""}));
}

TEST_F(ScannerPortTest, FarSideGoneEndsTheReaderWithWordZero) {
    auto reader = start_reader();
    pair.far_write("7\r");
    ASSERT_TRUE(pump_until([&] { return receiver.messages.size() == 1; }));
    ASSERT_TRUE(pump_until([&] { return reader->Waiting(); }));
    pair.hang_up();
    ASSERT_TRUE(pump_until([&] { return receiver.messages.size() == 2; }));
    EXPECT_EQ(receiver.messages.back(), (ScanMessage{0, 0, ""}));
    EXPECT_TRUE(pump_until([&] { return reader->Finished(); }));
    pump_for(100);
    EXPECT_EQ(receiver.messages.size(), 2u);
}

TEST_F(ScannerPortTest, TerminateWakesAWaitingReaderWhichPostsNothing) {
    auto reader = start_reader();
    reader->Terminate();
    EXPECT_TRUE(pump_until([&] { return reader->Finished(); }));
    const auto start = std::chrono::steady_clock::now();
    reader.reset();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    pump_for(100);
    EXPECT_TRUE(receiver.messages.empty());
    // A reader never resumed ends without a thread.
    TScannerThread idle(shared::registered_comm_handle(0), &receiver);
}

// --- The port registry ---

TEST_F(ScannerPortTest, ReopeningReusesTheHandleAndAppliesTheNewSettings) {
    const int handle = shared::OpenCommPort(0, 0, 8, 9600, 1);
    ASSERT_GE(handle, 0) << shared::comm_last_error();
    EXPECT_EQ(shared::registered_comm_handle(0), handle);

    const int again = shared::OpenCommPort(0, 1, 8, 19200, 2); // COM1:19200,O,8,2,p
    EXPECT_EQ(again, handle);
    EXPECT_EQ(shared::comm_registry_size(), 1);
    SerialPort* port = shared::comm_port(handle);
    ASSERT_NE(port, nullptr);
    EXPECT_EQ(port->settings().baud, 19200);
    EXPECT_EQ(port->settings().parity, platform::io::Parity::Odd);
    EXPECT_EQ(port->settings().stop_bits, platform::io::StopBits::Two);
    EXPECT_EQ(port->settings().handshake, platform::io::Handshake::Hardware);
    termios tio {};
    ASSERT_EQ(::tcgetattr(port->descriptor(), &tio), 0);
    EXPECT_EQ(::cfgetispeed(&tio), B19200);
    EXPECT_NE(tio.c_cflag & PARODD, 0u);
    EXPECT_NE(tio.c_cflag & CSTOPB, 0u);
    EXPECT_NE(tio.c_cflag & CRTSCTS, 0u);
    const platform::io::Timeouts& t = port->timeouts();
    EXPECT_EQ(t.read_interval, 50u);
    EXPECT_EQ(t.read_total_multiplier, 50u);
    EXPECT_EQ(t.read_total_constant, 100u);
    EXPECT_EQ(t.write_total_multiplier, 100u);
    EXPECT_EQ(t.write_total_constant, 100u);

    // Closing everything empties the registry and frees the port; it opens again afterwards.
    shared::CloseCommPort(-1);
    EXPECT_EQ(shared::comm_registry_size(), 0);
    EXPECT_EQ(shared::comm_port(handle), nullptr);
    EXPECT_FALSE(shared::WaitCommChar(handle));
    EXPECT_EQ(shared::ReadCommPort(handle), "");
    const int reopened = shared::OpenCommPort(0, 0, 8, 4800, 1);
    ASSERT_GE(reopened, 0) << shared::comm_last_error();
    EXPECT_EQ(shared::comm_port(reopened)->settings().baud, 4800);

    // Closing one handle removes its entry and closes its port, and a new open succeeds.
    shared::CloseCommPort(reopened);
    EXPECT_EQ(shared::comm_registry_size(), 0);
    EXPECT_EQ(shared::registered_comm_handle(0), shared::kInvalidCommHandle);
    EXPECT_GE(shared::OpenCommPort(0, 0, 8, 9600, 1), 0) << shared::comm_last_error();
}

TEST_F(ScannerPortTest, ReadCommPortTakesAtMostTwentyBytes) {
    const int handle = shared::OpenCommPort(0, 0, 8, 9600, 1);
    ASSERT_GE(handle, 0) << shared::comm_last_error();
    pair.far_write("00000000000000000000" "0042\r");
    ASSERT_TRUE(shared::WaitCommChar(handle));
    EXPECT_EQ(shared::ReadCommPort(handle), ""); // twenty zeros
    EXPECT_EQ(shared::ReadCommPort(handle), "42\r");
}

struct FailedOpenCase {
    const char* name;
    int port_index;
    int parity_index;
    int data_bits;
    int baud;
    int stop_bits;
    std::vector<std::string> error_names; // "<path>" stands for the missing device's path
};

void PrintTo(const FailedOpenCase& c, std::ostream* os) { *os << c.name; }

class ScannerFailedOpenTest : public ScannerPortTest, public ::testing::WithParamInterface<FailedOpenCase> {};

TEST_P(ScannerFailedOpenTest, GivesTheInvalidHandleAndKeepsTheReason) {
    const FailedOpenCase& c = GetParam();
    const std::string missing = pair.near_path() + "_missing";
    platform::io::PortMap map;
    map.set_device(1, pair.near_path());
    map.set_device(5, missing);
    shared::set_comm_port_map(map);

    EXPECT_EQ(shared::OpenCommPort(c.port_index, c.parity_index, c.data_bits, c.baud, c.stop_bits),
              shared::kInvalidCommHandle);
    EXPECT_EQ(shared::comm_registry_size(), 0);
    const std::string error = shared::comm_last_error();
    for (std::string name : c.error_names) {
        if (name == "<path>") name = missing;
        EXPECT_NE(error.find(name), std::string::npos) << "\"" << error << "\" lacks " << name;
    }
    // A later good open clears the reason.
    EXPECT_GE(shared::OpenCommPort(0, 0, 8, 9600, 1), 0);
    EXPECT_EQ(shared::comm_last_error(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScannerFailedOpenTest,
    ::testing::Values(FailedOpenCase{"NoScanner", -1, 0, 8, 9600, 1, {}},
                      FailedOpenCase{"MissingDevice", 4, 0, 8, 9600, 1, {"COM5", "<path>"}},
                      FailedOpenCase{"BeyondCom99", 99, 0, 8, 9600, 1, {"99", "COM99"}},
                      FailedOpenCase{"BadParityIndex", 0, 5, 8, 9600, 1, {"COM1", "parity"}},
                      FailedOpenCase{"NineDataBits", 0, 0, 9, 9600, 1, {"COM1:9600,N,9,1,p"}},
                      FailedOpenCase{"ModeTextCutAtThirty", 0, 0, 8, 1234567890, 1234567890,
                                     {"\"COM1:1234567890,N,8,1234567890\""}}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The leading-zero rule ---

struct ScanTextCase {
    const char* bytes;
    bool keep;
    const char* expected;
};

void PrintTo(const ScanTextCase& c, std::ostream* os) {
    *os << '"' << c.bytes << '"' << (c.keep ? " kept" : "");
}

class ScanTextTest : public ::testing::TestWithParam<ScanTextCase> {};

TEST_P(ScanTextTest, StartsAtTheFirstByteThatIsNotZero) {
    EXPECT_EQ(shared::scan_text(GetParam().bytes, GetParam().keep), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ScanTextTest,
                         ::testing::Values(ScanTextCase{"000123\r", false, "123\r"},
                                           ScanTextCase{"000123\r", true, "000123\r"},
                                           ScanTextCase{"0000", false, ""}, ScanTextCase{"0000", true, "0000"},
                                           ScanTextCase{"", false, ""}, ScanTextCase{"0", false, ""},
                                           ScanTextCase{"1200", false, "1200"},
                                           ScanTextCase{"0\r\n", false, "\r\n"}));

} // namespace
