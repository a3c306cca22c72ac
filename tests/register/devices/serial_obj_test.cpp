// The register's serial port layer over socat pseudo-terminal pairs: one port object per
// name, the settings an open applies (read back from our end of the pair), bytes through the
// receive handler and the 256-byte buffer on the receive thread, writes and their error box,
// closing, sharing a port and freeing the registry.
#include "register/devices/serial_obj.h"

#include <termios.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "pty_pair.h"
#include "serial_test_env.h"

namespace {

using devicestest::PortTestEnv;
using devicestest::wait_real;
using platform::io::Parity;
using platform::ui::CallKind;
using reg::TSerialObj;

// The handler's side of a test: every byte it saw, in order, and the threads it ran on.
struct SerialSeen {
    std::mutex mutex;
    std::string bytes;
    bool on_test_thread = false;
    std::size_t size() {
        std::lock_guard lock(mutex);
        return bytes.size();
    }
    std::string get() {
        std::lock_guard lock(mutex);
        return bytes;
    }
};

reg::TNotifyEvent serial_recorder(SerialSeen& seen, std::thread::id test_thread) {
    return [&seen, test_thread](TSerialObj& sender) {
        std::lock_guard lock(seen.mutex);
        seen.bytes.push_back(sender.LastByte());
        if (std::this_thread::get_id() == test_thread) seen.on_test_thread = true;
    };
}

termios serial_termios(TSerialObj& port) {
    termios tio {};
    EXPECT_EQ(::tcgetattr(port.Device()->descriptor(), &tio), 0);
    return tio;
}

// --- One object per name ---

TEST(SerialOpenTest, NamesInAnyCaseGiveOneObjectAndLaterCallsReplaceTheSettings) {
    PortTestEnv env;
    int first_calls = 0;
    TSerialObj& a = reg::serial_open("com1", 9600, 'N', 8, 1, "SCALE.DCB", [&](TSerialObj&) { ++first_calls; });
    TSerialObj& b = reg::serial_open("COM1", 19200, 2, 7, 2, nullptr, nullptr);
    EXPECT_EQ(&a, &b);
    EXPECT_EQ(a.Name(), "COM1");
    EXPECT_EQ(reg::port_registry_find("Com1"), &a);
    EXPECT_EQ(env.registry().Count(), 1u);
    EXPECT_FALSE(a.IsOpen()); // serial_open never opens
    EXPECT_EQ(a.BaudRate(), 19200);
    EXPECT_EQ(a.Parity(), 2);
    EXPECT_EQ(a.DataBits(), 7);
    EXPECT_EQ(a.StopBits(), 2);
    EXPECT_EQ(a.SettingsFile(), "SCALE.DCB"); // a null name keeps the stored one

    // No handler given: the first one stays.
    a.DoRxChar("x");
    EXPECT_EQ(first_calls, 1);
    // A handler given replaces it; an empty settings-file name clears the stored one.
    int second_calls = 0;
    reg::serial_open("cOm1", 9600, 0, 8, 1, "", [&](TSerialObj&) { ++second_calls; });
    a.DoRxChar("y");
    EXPECT_EQ(first_calls, 1);
    EXPECT_EQ(second_calls, 1);
    EXPECT_EQ(a.SettingsFile(), "");
    EXPECT_NE(&reg::serial_open("COM2", 9600, 0, 8, 1, nullptr, nullptr), &a);
}

TEST(SerialOpenTest, WithoutAnInstalledRegistryTheFactoryThrows) {
    EXPECT_THROW(reg::serial_open("COM1", 9600, 0, 8, 1, nullptr, nullptr), platform::Error);
    EXPECT_NO_THROW(reg::port_registry_free());
}

TEST(SerialOpenTest, APortWithNoDeviceStaysClosed) {
    testsupport::TempDir dir;
    PortTestEnv env;
    env.map(4, dir.file("no_such_tty"));
    TSerialObj& mapped_missing = reg::serial_open("COM4", 9600, 0, 8, 1, nullptr, nullptr);
    reg::port_set_open(&mapped_missing, true);
    EXPECT_FALSE(mapped_missing.IsOpen());
    TSerialObj& not_a_com_port = reg::serial_open("LPT1", 9600, 0, 8, 1, nullptr, nullptr);
    EXPECT_FALSE(not_a_com_port.Open(""));
    EXPECT_FALSE(not_a_com_port.IsOpen());
    EXPECT_EQ(env.log_count_containing("cannot open"), 2u);
    EXPECT_TRUE(env.ui.calls().empty());
    reg::port_set_open(nullptr, true); // a device without a port
}

// --- Settings applied at open, read back from our end ---

// A pseudo-terminal drops PARENB (and keeps 8 data bits), so the read-back covers the odd
// and mark bits and the second stop bit; what the port asked for is checked too.
struct SerialOpenSettingsCase {
    const char* name;
    int parity;
    int stop_bits;
    Parity asked;
    tcflag_t parity_bits; // PARODD | CMSPAR on the descriptor
    bool two_stop_bits;
};

void PrintTo(const SerialOpenSettingsCase& c, std::ostream* os) { *os << c.name; }

class SerialOpenSettingsTest : public ::testing::TestWithParam<SerialOpenSettingsCase> {};

TEST_P(SerialOpenSettingsTest, LineSettingsOfTheTerminalRecordReachTheDevice) {
    const SerialOpenSettingsCase& c = GetParam();
    testsupport::PtyPair pair;
    PortTestEnv env;
    env.map(1, pair.near_path());
    TSerialObj& port = reg::serial_open("COM1", 4800, c.parity, 8, c.stop_bits, "", nullptr);
    ASSERT_TRUE(port.Open(""));
    EXPECT_EQ(port.AppliedSetup().line.parity, c.asked);
    EXPECT_TRUE(port.IsOpen());
    if (c.asked == Parity::Even) {
        // QSerialPort reports even parity on a pseudo-terminal as an invalid argument (the
        // terminal drops PARENB): the port stays open with the settings reached so far.
        EXPECT_EQ(env.log_count_containing("cannot set parity"), 1u);
        return;
    }
    EXPECT_EQ(port.Device()->settings().parity, c.asked);
    const termios tio = serial_termios(port);
    EXPECT_EQ(::cfgetospeed(&tio), static_cast<speed_t>(B4800));
    EXPECT_EQ(tio.c_cflag & (PARODD | CMSPAR), c.parity_bits);
    EXPECT_EQ((tio.c_cflag & CSTOPB) != 0, c.two_stop_bits);
    EXPECT_EQ(tio.c_cflag & CRTSCTS, 0u);
    EXPECT_FALSE(port.ReceiveThreadRunning()); // no receive handler, no receive thread
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SerialOpenSettingsTest,
    ::testing::Values(SerialOpenSettingsCase{"parity_3_even", 3, 1, Parity::Even, 0, false},
                      SerialOpenSettingsCase{"parity_O_odd", 'O', 1, Parity::Odd, PARODD, false},
                      SerialOpenSettingsCase{"parity_M_mark", 'M', 1, Parity::Mark, PARODD | CMSPAR, false},
                      SerialOpenSettingsCase{"parity_4_mark", 4, 1, Parity::Mark, PARODD | CMSPAR, false},
                      SerialOpenSettingsCase{"stop_1_one", 0, 1, Parity::None, 0, false},
                      SerialOpenSettingsCase{"stop_0_one", 0, 0, Parity::None, 0, false},
                      SerialOpenSettingsCase{"stop_2_two", 0, 2, Parity::None, 0, true}));

class SerialSettingsFileTest : public ::testing::Test {
protected:
    void write_dcb(const std::string& name, const reg::dcb_file_record& r) {
        std::ofstream(pair.dir().file(name), std::ios::binary)
            .write(reinterpret_cast<const char*>(r.bytes.data()), static_cast<std::streamsize>(r.bytes.size()));
    }
    static reg::dcb_file_record lines_on() {
        reg::dcb_file_record r;
        r.set(reg::DcbField::dtr_control, 1);
        r.set(reg::DcbField::rts_control, 1);
        return r;
    }
    testsupport::PtyPair pair;
    PortTestEnv env{pair.dir().path()};
    void SetUp() override { env.map(1, pair.near_path()); }
};

TEST_F(SerialSettingsFileTest, CtsFlowInTheFileSetsHardwareFlowControl) {
    reg::dcb_file_record r = lines_on();
    r.set(reg::DcbField::outx_cts_flow, 1);
    write_dcb("SCALE.DCB", r);
    TSerialObj& port = reg::serial_open("COM1", 9600, 0, 8, 1, "scale.dcb", nullptr); // any case
    ASSERT_TRUE(port.Open(""));
    EXPECT_TRUE(port.SettingsFileRead());
    EXPECT_NE(serial_termios(port).c_cflag & CRTSCTS, 0u);
    EXPECT_EQ(port.Device()->timeouts().read_total_multiplier, 0u); // the file's time-outs
}

TEST_F(SerialSettingsFileTest, XonXoffDirectionsAndCharactersComeFromTheFile) {
    reg::dcb_file_record r = lines_on();
    r.set(reg::DcbField::outx, 1);
    r.set(reg::DcbField::xon_char, 'Q');
    r.set(reg::DcbField::xoff_char, 'S');
    r.set(reg::DcbField::read_interval, 7);
    r.set(reg::DcbField::write_constant, 900);
    write_dcb("DISPLAY.DCB", r);
    TSerialObj& port = reg::serial_open("COM1", 9600, 0, 8, 1, "DISPLAY.DCB", nullptr);
    ASSERT_TRUE(port.Open(""));
    const termios tio = serial_termios(port);
    EXPECT_NE(tio.c_iflag & IXON, 0u);
    EXPECT_EQ(tio.c_iflag & IXOFF, 0u);
    EXPECT_EQ(tio.c_cc[VSTART], 'Q');
    EXPECT_EQ(tio.c_cc[VSTOP], 'S');
    EXPECT_EQ(port.Device()->timeouts().read_interval, 7u);
    EXPECT_EQ(port.Device()->timeouts().write_total_constant, 900u);
}

TEST_F(SerialSettingsFileTest, AMissingOrShortFileLeavesTheDefaultTimeOuts) {
    std::ofstream(pair.dir().file("DRAWER.DCB"), std::ios::binary) << std::string(43, '\x01');
    for (const char* file : {"NO.DCB", "DRAWER.DCB"}) {
        SCOPED_TRACE(file);
        TSerialObj& port = reg::serial_open("COM1", 9600, 0, 8, 1, file, nullptr);
        ASSERT_TRUE(port.Open(""));
        EXPECT_FALSE(port.SettingsFileRead());
        const platform::io::Timeouts t = port.Device()->timeouts();
        EXPECT_EQ(t.read_interval, 0u);
        EXPECT_EQ(t.read_total_multiplier, 200u);
        EXPECT_EQ(t.read_total_constant, 50u);
        EXPECT_EQ(serial_termios(port).c_cflag & CRTSCTS, 0u); // the short file's CTS byte is not used
        port.Close();
    }
}

TEST_F(SerialSettingsFileTest, UnsupportedFieldsAreLoggedOncePerPort) {
    reg::dcb_file_record r = lines_on();
    r.set(reg::DcbField::rts_control, 3);
    r.set(reg::DcbField::null_discard, 1);
    write_dcb("MAGCARD.DCB", r);
    TSerialObj& port = reg::serial_open("COM1", 9600, 0, 8, 1, "MAGCARD.DCB", nullptr);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(port.Open(""));
        port.Close();
    }
    EXPECT_EQ(env.log_count_containing("not supported"), 1u);
    EXPECT_EQ(env.log_count_containing("RTS toggle, null discarding"), 1u);
    // A pseudo-terminal has no modem lines: said once too, and the port opens all the same.
    EXPECT_LE(env.log_count_containing("modem lines"), 1u);
}

// Pseudo-terminals have no modem lines: the port's own are replaced by ones that record.
class SerialRecordedLines final : public platform::io::ModemLines {
public:
    explicit SerialRecordedLines(std::vector<std::string>& calls) : calls_(calls) {}
    void set_dtr(bool on) override { calls_.push_back(on ? "DTR on" : "DTR off"); }
    void set_rts(bool on) override { calls_.push_back(on ? "RTS on" : "RTS off"); }
    bool cts() override { return true; }
    bool dsr() override { return true; }
    bool dcd() override { return true; }
    void set_break(bool) override {}

private:
    std::vector<std::string>& calls_;
};

struct SerialModemCase {
    const char* name;
    int dtr_control;
    int rts_control;
    bool with_file;
    std::vector<std::string> expected;
};

void PrintTo(const SerialModemCase& c, std::ostream* os) { *os << c.name; }

class SerialModemLinesTest : public SerialSettingsFileTest,
                             public ::testing::WithParamInterface<SerialModemCase> {};

TEST_P(SerialModemLinesTest, DtrAndRtsFollowTheFileOrStayOn) {
    const SerialModemCase& c = GetParam();
    reg::dcb_file_record r;
    r.set(reg::DcbField::dtr_control, static_cast<std::uint32_t>(c.dtr_control));
    r.set(reg::DcbField::rts_control, static_cast<std::uint32_t>(c.rts_control));
    write_dcb("DRAWER.DCB", r);
    TSerialObj& port = reg::serial_open("COM1", 9600, 0, 8, 1, c.with_file ? "DRAWER.DCB" : "", nullptr);
    ASSERT_TRUE(port.Open("")); // makes the device, whose lines are then replaced
    port.Close();
    std::vector<std::string> calls;
    port.Device()->set_modem_lines(std::make_unique<SerialRecordedLines>(calls));
    ASSERT_TRUE(port.Open(""));
    EXPECT_EQ(calls, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SerialModemLinesTest,
    ::testing::Values(SerialModemCase{"no_file", 0, 0, false, {"DTR on", "RTS on"}},
                      SerialModemCase{"both_off", 0, 0, true, {"DTR off", "RTS off"}},
                      SerialModemCase{"dtr_3_rts_toggle", 3, 3, true, {"DTR on", "RTS on"}},
                      SerialModemCase{"rts_handshake_left_to_the_kernel", 1, 2, true, {"DTR on"}}));

// --- Receiving ---

class SerialReceiveTest : public ::testing::Test {
protected:
    void SetUp() override { env.map(1, pair.near_path()); }
    TSerialObj& open_with(reg::TNotifyEvent handler) {
        TSerialObj& port = reg::serial_open("COM1", 9600, 0, 8, 1, "", std::move(handler));
        EXPECT_TRUE(port.Open(""));
        EXPECT_TRUE(port.ReceiveThreadRunning());
        return port;
    }
    testsupport::PtyPair pair;
    PortTestEnv env;
    SerialSeen seen;
    const std::thread::id test_thread = std::this_thread::get_id();
};

TEST_F(SerialReceiveTest, BurstsReachTheHandlerByteByByteInOrderOffTheTestThread) {
    std::mt19937 random(34);
    std::string sent(10000, '\0');
    for (char& c : sent) c = static_cast<char>(random() % 256);
    TSerialObj& port = open_with(serial_recorder(seen, test_thread));
    for (std::size_t at = 0; at < sent.size(); at += 977) {
        pair.far_write(std::string_view(sent).substr(at, 977));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(wait_real([&] { return seen.size() >= sent.size(); }));
    EXPECT_EQ(seen.get(), sent);
    EXPECT_FALSE(seen.on_test_thread);
    // The buffer keeps the last 256 bytes that are not 0.
    std::string nonzero;
    for (char c : sent)
        if (c != 0) nonzero.push_back(c);
    EXPECT_EQ(port.BufferedBytes(), nonzero.substr(nonzero.size() - 256));
}

TEST_F(SerialReceiveTest, The257thByteDropsTheFirst) {
    std::string sent;
    for (int i = 1; i <= 257; ++i) sent.push_back(static_cast<char>(i % 255 + 1));
    TSerialObj& port = open_with(serial_recorder(seen, test_thread));
    pair.far_write(sent);
    ASSERT_TRUE(wait_real([&] { return seen.size() == 257; }));
    EXPECT_EQ(port.BufferCount(), 256);
    std::string got;
    for (int b; (b = port.GetByte()) >= 0;) got.push_back(static_cast<char>(b));
    EXPECT_EQ(got, sent.substr(1));
    EXPECT_EQ(port.GetByte(), -1);
}

TEST_F(SerialReceiveTest, ZeroBytesAndBytesTheHandlerClearsAreNotBuffered) {
    std::atomic<int> calls{0};
    TSerialObj& port = open_with([&](TSerialObj& sender) {
        ++calls;
        if (sender.LastByte() == 'x') sender.SetLastByte(0);
        if (sender.LastByte() == 'u') sender.SetLastByte('U'); // a changed byte is buffered changed
    });
    pair.far_write(std::string("a\0bxcu\0", 7));
    ASSERT_TRUE(wait_real([&] { return calls == 7; }));
    EXPECT_EQ(port.BufferedBytes(), "abcU");
}

TEST_F(SerialReceiveTest, QueuedBytesWaitInTheDriverWithoutAReceiveHandler) {
    TSerialObj& port = reg::serial_open("COM1", 9600, 0, 8, 1, "", nullptr);
    ASSERT_TRUE(port.Open(""));
    EXPECT_FALSE(port.ReceiveThreadRunning());
    pair.far_write("hello");
    ASSERT_TRUE(wait_real([&] { return port.QueuedCount() == 5; }));
    EXPECT_EQ(port.BufferCount(), 0);
    // The receive event reads what the driver holds through the handler path.
    port.SetOnRxChar(serial_recorder(seen, test_thread));
    port.DoEvent(reg::CommEvent::RxChar);
    EXPECT_EQ(seen.get(), "hello");
    EXPECT_EQ(port.BufferedBytes(), "hello");
    EXPECT_EQ(port.QueuedCount(), 0);
}

TEST(SerialBufferTest, PutGetAndClearKeepTheOldest256BytesInOrder) {
    PortTestEnv env;
    TSerialObj& port = reg::serial_open("COM9", 9600, 0, 8, 1, nullptr, nullptr);
    EXPECT_EQ(port.GetByte(), -1);
    EXPECT_EQ(port.QueuedCount(), 0); // closed
    for (int i = 0; i < 300; ++i) port.PutByte(static_cast<std::uint8_t>(i % 256));
    EXPECT_EQ(port.BufferCount(), 256);
    EXPECT_EQ(port.GetByte(), 44); // bytes 0..43 dropped
    EXPECT_EQ(port.GetByte(), 45);
    EXPECT_EQ(port.BufferCount(), 254);
    port.PutByte(0xFF);
    EXPECT_EQ(static_cast<unsigned char>(port.BufferedBytes().back()), 0xFF);
    port.ClearBuffer();
    EXPECT_EQ(port.BufferCount(), 0);
    EXPECT_EQ(port.GetByte(), -1);
}

// --- Writing ---

TEST(SerialWriteTest, AClosedPortWritesNothingAndShowsNothing) {
    PortTestEnv env;
    TSerialObj& port = reg::serial_open("COM2", 9600, 0, 8, 1, nullptr, nullptr);
    EXPECT_EQ(port.Write("abc", 3), 0u);
    EXPECT_FALSE(reg::port_send(&port, "abc"));
    EXPECT_FALSE(reg::port_send(nullptr, "abc"));
    EXPECT_TRUE(env.ui.calls().empty());
    EXPECT_EQ(env.clock.ticks_ms(), 0);
}

TEST(SerialWriteTest, BytesReachTheFarEndInOrder) {
    testsupport::PtyPair pair;
    PortTestEnv env;
    env.map(2, pair.near_path());
    TSerialObj& port = reg::serial_open("COM2", 9600, 0, 8, 1, nullptr, nullptr);
    reg::port_set_open(&port, true);
    ASSERT_TRUE(port.IsOpen());
    EXPECT_TRUE(reg::port_send(&port, "first,"));
    EXPECT_EQ(port.Write("second", 6), 6u);
    EXPECT_EQ(pair.far_read(12), "first,second");
    EXPECT_TRUE(env.ui.calls().empty());
}

TEST(SerialWriteTest, AWriteThatCannotGoWithin3000msShowsOneErrorBoxAndAnswers0) {
    testsupport::PtyPair pair; // the far end never reads: the line backs up
    PortTestEnv env;
    env.map(2, pair.near_path());
    TSerialObj& port = reg::serial_open("COM2", 9600, 0, 8, 1, nullptr, nullptr);
    ASSERT_TRUE(port.Open(""));
    const std::string block(1 << 20, 'z');
    // Counted as written once started, like an overlapped write; what the driver cannot take
    // waits for the next write.
    EXPECT_EQ(port.Write(block.data(), block.size()), block.size());
    ASSERT_GT(port.PendingCount(), 0u);

    const std::int64_t start = env.clock.ticks_ms();
    EXPECT_EQ(port.Write("x", 1), 0u);
    EXPECT_GE(env.clock.ticks_ms() - start, reg::TCustomPort::kWritePendingMs);
    EXPECT_LT(env.clock.ticks_ms() - start, reg::TCustomPort::kWritePendingMs + 100);
    const auto errors = env.ui.calls_of(CallKind::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].text.find("COM2"), std::string::npos);
    EXPECT_EQ(errors[0].buttons, platform::ui::buttons::OK);
    EXPECT_GT(env.ui.pump_count(), 0); // the wait kept the interface alive
    EXPECT_EQ(port.LastError(), 0);    // cleared after the box

    // A purge drops the stuck output; the next write goes at once.
    EXPECT_TRUE(port.PurgeComm(reg::kPurgeTxAbort | reg::kPurgeTxClear));
    EXPECT_EQ(port.PendingCount(), 0u);
}

TEST(SerialWriteTest, AFailedLineShowsTheSystemErrorTextAtTheNextWrite) {
    testsupport::PtyPair pair;
    PortTestEnv env;
    env.map(2, pair.near_path());
    TSerialObj& port = reg::serial_open("COM2", 9600, 0, 8, 1, nullptr, nullptr);
    ASSERT_TRUE(port.Open(""));
    pair.hang_up(); // the far device goes away
    // The first block is counted as started; its failure shows at the next write.
    EXPECT_EQ(port.Write("abc", 3), 3u);
    EXPECT_EQ(port.Write("def", 3), 0u);
    const auto errors = env.ui.calls_of(CallKind::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].text, std::string("COM2: ") + std::strerror(EIO));
    EXPECT_LT(env.clock.ticks_ms(), reg::TCustomPort::kWritePendingMs); // no time-out wait
    port.Close();
}

// --- Closing, sharing, freeing ---

TEST(SerialCloseTest, ClosingWaitsForARunningHandlerBeforeTheDeviceCloses) {
    testsupport::PtyPair pair;
    PortTestEnv env;
    env.map(3, pair.near_path());
    std::atomic<bool> in_handler{false};
    std::atomic<int> calls{0};
    std::atomic<bool> open_after_wait{false};
    TSerialObj& port = reg::serial_open("COM3", 9600, 0, 8, 1, nullptr, [&](TSerialObj& sender) {
        ++calls;
        in_handler = true;
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        open_after_wait = sender.Device()->is_open();
    });
    ASSERT_TRUE(port.Open(""));
    pair.far_write("a");
    ASSERT_TRUE(wait_real([&] { return in_handler.load(); }));
    port.Close();
    EXPECT_TRUE(open_after_wait);
    EXPECT_FALSE(port.IsOpen());
    EXPECT_FALSE(port.ReceiveThreadRunning());
    EXPECT_FALSE(port.Device()->is_open());
    pair.far_write("bcd");
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(calls, 1);
    port.Close(); // closing again does nothing
    // Opened again, the port receives again.
    ASSERT_TRUE(port.Open(""));
    pair.far_write("e");
    EXPECT_TRUE(wait_real([&] { return calls == 2; }));
}

TEST(SerialShareTest, ABorrowingDeviceGetsTheBytesAndGivesTheKeptHandlerBack) {
    testsupport::PtyPair pair;
    PortTestEnv env;
    env.map(1, pair.near_path());
    SerialSeen owner;
    SerialSeen borrower;
    const auto test_thread = std::this_thread::get_id();
    TSerialObj& port = reg::serial_open("COM1", 9600, 0, 8, 1, "SCANNER.DCB", serial_recorder(owner, test_thread));
    reg::port_set_open(&port, true);
    // The second device finds the port open: it borrows it.
    TSerialObj& same = reg::serial_open("com1", 9600, 0, 8, 1, "", nullptr);
    ASSERT_EQ(&same, &port);
    ASSERT_TRUE(same.IsOpen());
    const reg::RxHandlerRef kept = same.RxHandler();
    {
        reg::RxHandlerSwap borrowed(same, serial_recorder(borrower, test_thread));
        pair.far_write("to borrower");
        ASSERT_TRUE(wait_real([&] { return borrower.size() == 11; }));
    }
    EXPECT_EQ(same.RxHandler(), kept);
    pair.far_write("to owner");
    ASSERT_TRUE(wait_real([&] { return owner.size() == 8; }));
    EXPECT_EQ(owner.get(), "to owner");
    EXPECT_EQ(borrower.get(), "to borrower");
    EXPECT_TRUE(port.IsOpen());
}

TEST(SerialRegistryTest, FreeClosesEveryPortOnceAndEmptiesTheRegistry) {
    testsupport::PtyPair pair1;
    testsupport::PtyPair pair2;
    PortTestEnv env;
    env.map(1, pair1.near_path());
    env.map(2, pair2.near_path());
    auto token = std::make_shared<int>(0);
    auto handler = [token](TSerialObj&) {};
    TSerialObj& one = reg::serial_open("COM1", 9600, 0, 8, 1, nullptr, handler);
    TSerialObj& two = reg::serial_open("COM2", 9600, 0, 8, 1, nullptr, handler);
    ASSERT_TRUE(one.Open("") && two.Open(""));
    reg::serial_open("COM3", 9600, 0, 8, 1, nullptr, nullptr); // never opened
    EXPECT_EQ(token.use_count(), 4); // ours, the lambda's copy and the two slots
    reg::port_registry_free();
    EXPECT_EQ(env.registry().Count(), 0u);
    EXPECT_EQ(reg::port_registry_find("COM1"), nullptr);
    EXPECT_EQ(token.use_count(), 2);
    reg::port_registry_free(); // nothing left to free
    EXPECT_EQ(env.registry().Count(), 0u);
}

} // namespace
