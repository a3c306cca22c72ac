// The serial terminal base over socat pseudo-terminal pairs: the LRC, attaching to an own or
// a borrowed port, reading with its 3-second time-out on the fixed clock, writing, purging,
// the pinpad port of the terminal record and the release at destruction.
#include "register/devices/ov_serial.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/binary/record_image.h"
#include "pty_pair.h"
#include "serial_test_env.h"
#include "shared/settings/termtag_layout.h"

namespace {

using devicestest::PortTestEnv;
using devicestest::wait_real;
using reg::TOvSerial;
using reg::TSerialObj;

struct OvLrcCase {
    const char* name;
    std::string text;
    std::uint8_t lrc;
};

void PrintTo(const OvLrcCase& c, std::ostream* os) { *os << c.name; }

class OvLrcTest : public ::testing::TestWithParam<OvLrcCase> {};

TEST_P(OvLrcTest, XorOfEveryCharacterAfterTheFirstIntoTheFirst) {
    const OvLrcCase& c = GetParam();
    EXPECT_EQ(TOvSerial::Lrc(c.text), c.lrc);
    EXPECT_EQ(TOvSerial::AppendLrc(c.text), c.text + static_cast<char>(c.lrc));
}

INSTANTIATE_TEST_SUITE_P(Texts, OvLrcTest,
                         ::testing::Values(OvLrcCase{"empty", "", 0}, OvLrcCase{"one_character", "A", 0},
                                           OvLrcCase{"two_characters", "AB", 'A' ^ 'B'},
                                           OvLrcCase{"same_twice", "ZZ", 0},
                                           OvLrcCase{"frame", "01.0\x1c" "100\x03", '0' ^ '1' ^ '.' ^ '0' ^ 0x1c ^ '1' ^ '0' ^ '0' ^ 0x03},
                                           OvLrcCase{"high_bytes", std::string("\xff\x0f\x00", 3), 0xf0}));

// The terminal record with the pinpad's port fields.
std::vector<std::uint8_t> ov_terminal_record(int port, int baud, int parity, int data_bits, int stop_bits) {
    std::vector<std::uint8_t> record(shared::termtag_layout().record_size(), 0);
    platform::write_int(record, shared::termtag_field(shared::TermTagField::pp_port), port);
    platform::write_int(record, shared::termtag_field(shared::TermTagField::pp_baud), baud);
    platform::write_int(record, shared::termtag_field(shared::TermTagField::pp_parity), parity);
    platform::write_int(record, shared::termtag_field(shared::TermTagField::pp_data_bits), data_bits);
    platform::write_int(record, shared::termtag_field(shared::TermTagField::pp_stop_bits), stop_bits);
    return record;
}

TEST(OvSerialPortTest, ThePinpadPortOfTheTerminalRecordIsObtainedUnopened) {
    PortTestEnv env;
    const auto record = ov_terminal_record(3, 19200, 'E', 7, 2);
    TOvSerial link(record.data());
    link.UsePinpadPort();
    ASSERT_NE(link.Port, nullptr);
    EXPECT_EQ(link.Port, reg::port_registry_find("COM3"));
    EXPECT_EQ(link.Port->BaudRate(), 19200);
    EXPECT_EQ(link.Port->Parity(), 'E');
    EXPECT_EQ(link.Port->DataBits(), 7);
    EXPECT_EQ(link.Port->StopBits(), 2);
    EXPECT_EQ(link.Port->SettingsFile(), "");
    EXPECT_FALSE(link.Port->HasRxHandler());
    EXPECT_FALSE(link.PortShared);

    const auto no_port = ov_terminal_record(0, 9600, 0, 8, 1);
    TOvSerial without(no_port.data());
    without.UsePinpadPort();
    EXPECT_EQ(without.Port, nullptr);
    TOvSerial no_record(nullptr);
    no_record.UsePinpadPort();
    EXPECT_EQ(no_record.Port, nullptr);
    EXPECT_EQ(no_record.Attach(), -1);
    EXPECT_EQ(no_record.ReadByte(), -1);
    EXPECT_EQ(no_record.WriteByte('a'), 0);
    EXPECT_FALSE(no_record.Purge());
}

TEST(OvSerialPortTest, AnOwnPortThatCannotOpenAnswersMinusOneWithIgnoreRxInstalled) {
    testsupport::TempDir dir;
    PortTestEnv env;
    env.map(5, dir.file("no_such_tty"));
    const auto record = ov_terminal_record(5, 9600, 0, 8, 1);
    {
        TOvSerial link(record.data());
        link.UsePinpadPort();
        ASSERT_NE(link.Port, nullptr);
        EXPECT_EQ(link.Attach(), -1);
        EXPECT_TRUE(link.Port->HasRxHandler());
        EXPECT_FALSE(link.Port->IsOpen());
        // Closed port: reads give up at once, writes and purges fail.
        EXPECT_EQ(link.ReadByte(), -1);
        EXPECT_EQ(env.clock.ticks_ms(), 0);
        EXPECT_EQ(link.WriteByte('a'), 0);
        link.WriteText("abc");
        EXPECT_FALSE(link.Purge());
    }
    // The handler bound to the destroyed link left the port with it.
    EXPECT_FALSE(reg::port_registry_find("COM5")->HasRxHandler());
    EXPECT_TRUE(env.ui.calls().empty());
}

class OvSerialLineTest : public ::testing::Test {
protected:
    void SetUp() override { env.map(2, pair.near_path()); }
    testsupport::PtyPair pair;
    PortTestEnv env;
    std::vector<std::uint8_t> record = ov_terminal_record(2, 9600, 'N', 8, 1);
};

TEST_F(OvSerialLineTest, AnOwnPortOpensBuffersBytesAndClosesWithTheLink) {
    TSerialObj* port = nullptr;
    {
        TOvSerial link(record.data());
        link.UsePinpadPort();
        port = link.Port;
        pair.far_write("stale");
        // Give the relay time to put the bytes on our side, so the attach finds them there.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ASSERT_EQ(link.Attach(), 0);
        EXPECT_TRUE(port->IsOpen());
        EXPECT_TRUE(port->ReceiveThreadRunning());
        EXPECT_EQ(port->BufferCount(), 0); // bytes before the attach are never seen

        link.WriteText("\x02" "REQ\x03");
        EXPECT_EQ(link.WriteByte(TOvSerial::Lrc("REQ\x03")), 1);
        EXPECT_EQ(pair.far_read(6), std::string("\x02" "REQ\x03") + static_cast<char>(TOvSerial::Lrc("REQ\x03")));

        pair.far_write("OK");
        ASSERT_TRUE(wait_real([&] { return port->BufferCount() == 2; }));
        const std::int64_t before = env.clock.ticks_ms();
        EXPECT_EQ(link.ReadByte(), 'O');
        EXPECT_EQ(link.ReadByte(), 'K');
        EXPECT_EQ(env.clock.ticks_ms(), before); // buffered bytes come at once

        // A silent line: -1 once the clock passes 3 seconds.
        EXPECT_EQ(link.ReadByte(), -1);
        EXPECT_GT(env.clock.ticks_ms() - before, TOvSerial::kReadByteMs);
        EXPECT_LT(env.clock.ticks_ms() - before, TOvSerial::kReadByteMs + 10);

        pair.far_write("zz");
        ASSERT_TRUE(wait_real([&] { return port->BufferCount() == 2; }));
        link.ClearInput();
        EXPECT_EQ(port->BufferCount(), 0);
        EXPECT_TRUE(link.Purge());
    }
    EXPECT_FALSE(port->IsOpen());
    EXPECT_FALSE(port->ReceiveThreadRunning());
    EXPECT_FALSE(port->HasRxHandler());
}

TEST_F(OvSerialLineTest, ABorrowedPortStaysOpenAndGetsItsOwnersHandlerBack) {
    std::atomic<int> owner_calls{0};
    TSerialObj& port = reg::serial_open("COM2", 9600, 0, 8, 1, "MAGCARD.DCB", [&](TSerialObj&) { ++owner_calls; });
    reg::port_set_open(&port, true);
    ASSERT_TRUE(port.IsOpen());
    const reg::RxHandlerRef owners = port.RxHandler();
    {
        TOvSerial link(record.data());
        link.UsePinpadPort();
        ASSERT_EQ(link.Port, &port);
        EXPECT_TRUE(link.PortShared);
        port.PutByte('s'); // left from before
        ASSERT_EQ(link.Attach(), 0);
        ASSERT_EQ(link.Attach(), 0); // attaching again keeps the owner's handler, not IgnoreRx
        EXPECT_EQ(link.KeptRxHandler, owners);
        EXPECT_EQ(port.BufferCount(), 0);
        pair.far_write("AB");
        ASSERT_TRUE(wait_real([&] { return port.BufferCount() == 2; }));
        EXPECT_EQ(link.ReadByte(), 'A');
        EXPECT_EQ(link.ReadByte(), 'B');
        EXPECT_EQ(owner_calls, 0); // IgnoreRx took the bytes
        pair.far_write("left");
        ASSERT_TRUE(wait_real([&] { return port.BufferCount() == 4; }));
    }
    EXPECT_TRUE(port.IsOpen());
    EXPECT_EQ(port.RxHandler(), owners);
    EXPECT_EQ(port.BufferCount(), 0); // emptied at release
    pair.far_write("C");
    ASSERT_TRUE(wait_real([&] { return owner_calls == 1; }));
}

} // namespace
