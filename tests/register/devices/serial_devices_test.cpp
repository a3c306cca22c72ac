// The serial scanner, drawers and pole display over socat pseudo-terminal pairs: the far end
// plays the device, a receiver object catches message 1278 on the GUI thread.
#include "register/devices/serial_devices.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <memory>
#include <ostream>
#include <span>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/binary/record_image.h"
#include "platform/core/error.h"
#include "platform/ui/window_messages.h"
#include "pty_pair.h"
#include "serial_test_env.h"

namespace {

using devicestest::PortTestEnv;
using shared::TermTagField;

// Counts the scanner messages the main form would get.
class DevicesReceiver : public QObject {
public:
    // Runs on the GUI thread, when that thread processes its queue, so the plain counter needs no
    // lock. Returning true marks the message as handled; other events take QObject's own path.
    bool event(QEvent* e) override {
        if (e->type() == platform::ui::window_message_type(platform::ui::WM_SCANNER_DATA)) {
            ++posts;
            return true;
        }
        return QObject::event(e);
    }
    int posts = 0;
};

// Pumps the GUI thread's events until done() or timeout.
bool devices_pump_until(const std::function<bool()>& done, int timeout_ms = 10000) {
    // The deadline uses the steady clock, so a change of the system time cannot shorten or stretch
    // a wait.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    // The condition is tested before the deadline, so one that already holds returns true at once,
    // without processing any event. A condition may therefore depend on state that other threads
    // change as well as on posted messages.
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        QCoreApplication::processEvents();
        // A short sleep keeps the loop from using a whole core while the receive thread and the
        // far end do their work.
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

// The condition never holds, so the timeout becomes the length of the wait. Events keep being
// handled meanwhile, which lets a surplus message show up in the receiver's count.
void devices_pump_for(int ms) {
    devices_pump_until([] { return false; }, ms);
}

// A terminal record in memory, all zero at the start. A zero port number means that the device is
// not there, so each test switches on just the devices it sets a port for.
struct DevicesTerminal {
    std::vector<std::uint8_t> bytes = std::vector<std::uint8_t>(reg::kTerminalRecordBytes, 0);
    // Goes through the shared field table, so the tests hold no offsets of their own for number
    // fields.
    void set(TermTagField field, std::int64_t value) {
        platform::write_int(std::span<std::uint8_t>(bytes), shared::termtag_field(field), value);
    }
    // Codes lie in slots of seven bytes: one length byte, then room for six characters. Index 2,
    // for example, starts 14 bytes into the field, with its characters at bytes 15 to 20. The
    // length byte keeps zero bytes inside a code meaningful, which the drawer kick code needs.
    void set_code(TermTagField field, int index, const std::string& code) {
        const std::size_t at = shared::termtag_field(field).offset + static_cast<std::size_t>(index) * 7;
        bytes[at] = static_cast<std::uint8_t>(code.size());
        for (std::size_t i = 0; i < code.size() && i < 6; ++i) bytes[at + 1 + i] = static_cast<std::uint8_t>(code[i]);
    }
};

// One pseudo-terminal pair as COM3, the port environment and the device set over it.
class DevicesRig {
public:
    // The port environment is built from the pair's folder, so the pair has to be declared before
    // it.
    DevicesRig() : env(pair.dir().path()) {
        // Port number 3 in the record now leads to the near end of the pair; a test that needs a
        // second port maps it itself.
        env.map(3, pair.near_path());
        // The devices get a pointer into the record's bytes. The vector is never resized, so the
        // pointer stays good, and a later set() is seen by an already opened device; the scanner
        // command and display tests rely on that.
        devices.TerminalSettings = terminal.bytes.data();
        devices.MessageReceiver = &receiver;
        // The log and the settings files are looked for here, so each test works in the folder of
        // its own pair and finds nothing left by another.
        devices.Directory = pair.dir().path();
        terminal.set(TermTagField::bc_baud, 9600);
        terminal.set(TermTagField::bc_data_bits, 8);
        terminal.set(TermTagField::bc_stop_bits, 1);
        // The framing of both drawers and the display is filled in up front, while their ports
        // stay 0, so none of them is opened unless a test asks for it.
        for (const auto field : {TermTagField::cd_data_bits, TermTagField::cd2_data_bits, TermTagField::ad_data_bits})
            terminal.set(field, 8);
        for (const auto field : {TermTagField::cd_stop_bits, TermTagField::cd2_stop_bits, TermTagField::ad_stop_bits})
            terminal.set(field, 1);
    }
    // Reads in binary so that the line ends are compared byte for byte. A log that does not exist
    // gives an empty string.
    std::string serial_log() const {
        std::ifstream in(pair.dir().file("SerialLog.txt"), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    // Members are destroyed from the bottom up, so the pair outlives the environment, the record
    // and the receiver that the devices point to.
    testsupport::PtyPair pair;
    PortTestEnv env;
    DevicesTerminal terminal;
    DevicesReceiver receiver;
    reg::SerialDevices devices; // destroyed first: the ports are the registry's
};

// --- Scanner: what a scan delivers ---

struct ScanCase {
    const char* name;
    int scanner_type;
    int strip_lead;
    int strip_trail;
    std::string sent;
    // The exact number of messages expected, not a minimum.
    int posts;
    std::string fetched; // barcode_scan_text(true) after the posts
};

// Makes a failing case show its name instead of a dump of the structure's bytes.
void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name; }

class ScanDeliveryTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScanDeliveryTest, PostsOnceForEachFinishedCodeAndFetchesItStripped) {
    const ScanCase& c = GetParam();
    DevicesRig rig;
    rig.terminal.set(TermTagField::bc_reader_port, 3);
    rig.terminal.set(TermTagField::bc_scanner_type, c.scanner_type);
    rig.terminal.set(TermTagField::bc_strip_lead, c.strip_lead);
    rig.terminal.set(TermTagField::bc_strip_trail, c.strip_trail);
    ASSERT_EQ(rig.devices.barcode_scanner_open(), 0);
    ASSERT_TRUE(rig.devices.BarcodeScanner->Port()->IsOpen());
    EXPECT_FALSE(rig.devices.BarcodeScanner->PortShared);

    // The bytes cross the pseudo-terminal and are collected off the GUI thread; the message is
    // what tells the GUI thread that a code is finished.
    rig.pair.far_write(c.sent);
    // With no posts expected this is true at once, and the fixed wait after it does the checking.
    EXPECT_TRUE(devices_pump_until([&] { return rig.receiver.posts >= c.posts; }));
    devices_pump_for(150); // nothing more comes
    EXPECT_EQ(rig.receiver.posts, c.posts);
    // The text is fetched after the last message, so a case with several codes sees the newest
    // one. In LfAloneDiscards that is "Z", because the line feed threw "ABC" away.
    EXPECT_EQ(rig.devices.barcode_scan_text(true), c.fetched);
}

// 26 letters and nine digits make 35 characters, five more than a scan keeps. The cut leaves the
// letters and "0123".
const std::string kScan35 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ012345678";

// A carriage return ends a code, but on an empty buffer it is kept as the first character. A line
// feed empties the buffer without a message, so CR LF posts once. Types 1 and 2 drop control
// characters, type 0 keeps the tab. A code stripped to nothing still posts. In FilterOfType2 the
// literal is split because "\x01B" would be read as one hexadecimal escape.
INSTANTIATE_TEST_SUITE_P(
    Scans, ScanDeliveryTest,
    ::testing::Values(ScanCase{"PlainCr", 0, 0, 0, "A12345\r", 1, "A12345"},
                      ScanCase{"StripOneEachEnd", 0, 1, 1, "A12345\r", 1, "1234"},
                      ScanCase{"StripLetters", 0, 1, 1, "A12345B\r", 1, "12345"},
                      ScanCase{"StripEverything", 0, 3, 3, "ABCDEF\r", 1, ""},
                      ScanCase{"LongCodeCutTo30", 0, 0, 0, kScan35 + "\r", 1, kScan35.substr(0, 30)},
                      ScanCase{"CrLfOnce", 0, 0, 0, "ABC\r\n", 1, "ABC"},
                      ScanCase{"LfAloneDiscards", 0, 0, 0, "ABC\nZ\r", 1, "Z"},
                      ScanCase{"LfAloneNothing", 0, 0, 0, "ABC\n", 0, ""},
                      ScanCase{"CrOnEmptyStartsNextCode", 0, 0, 0, "\rXY\r", 1, "\rXY"},
                      ScanCase{"EtxEndsFilteredScan", 1, 0, 0, "AB\tC\x03", 1, "ABC"},
                      ScanCase{"FilterOfType2", 2, 0, 0, "A\x01" "B\r", 1, "AB"},
                      ScanCase{"Type0KeepsTab", 0, 0, 0, "AB\tC\r", 1, "AB\tC"}),
    [](const ::testing::TestParamInfo<ScanCase>& info) { return std::string(info.param.name); });

TEST(ScanFetchTest, StrippingTwiceStripsTwiceAndUnstrippedLeavesTheBuffer) {
    DevicesRig rig;
    rig.terminal.set(TermTagField::bc_reader_port, 3);
    rig.terminal.set(TermTagField::bc_strip_lead, 1);
    rig.terminal.set(TermTagField::bc_strip_trail, 1);
    ASSERT_EQ(rig.devices.barcode_scanner_open(), 0);
    rig.pair.far_write("A12345B\r");
    ASSERT_TRUE(devices_pump_until([&] { return rig.receiver.posts == 1; }));
    // Reading without stripping has to come first here, since a stripping read changes the stored
    // scan.
    EXPECT_EQ(rig.devices.scanner_data(false), "A12345B");
    EXPECT_EQ(rig.devices.BarcodeScanner->LastScan(), "A12345B");
    // The stripped text replaces the buffer: "A12345B" becomes "12345", and the next stripping
    // read takes one more character from each end, giving "234". A caller must therefore strip
    // once per scan.
    EXPECT_EQ(rig.devices.scanner_data(true), "12345");
    EXPECT_EQ(rig.devices.scanner_data(true), "234");
}

TEST(ScanOpenTest, NoScannerPortAnswersMinusOneAndCloseWithoutScannerToo) {
    DevicesRig rig;
    // The record's scanner port is still 0, so no scanner object is made. Open and close answer
    // -1, while send and enable answer 0 and do nothing.
    EXPECT_EQ(rig.devices.barcode_scanner_open(), -1);
    EXPECT_EQ(rig.devices.BarcodeScanner, nullptr);
    EXPECT_EQ(rig.devices.barcode_scanner_close(), -1);
    EXPECT_EQ(rig.devices.barcode_scanner_send("\x06"), 0);
    EXPECT_EQ(rig.devices.barcode_scanner_enable(), 0);
}

TEST(ScanOpenTest, APortThatCannotOpenKeepsTheScannerAndDeliversNothing) {
    DevicesRig rig;
    rig.terminal.set(TermTagField::bc_reader_port, 7);
    rig.env.map(7, rig.pair.dir().file("no-such-port")); // a device that cannot exist on any machine
    // The answer 0 means that a scanner is set up, not that its port is open; a caller has to ask
    // the port for that.
    ASSERT_EQ(rig.devices.barcode_scanner_open(), 0);
    ASSERT_NE(rig.devices.BarcodeScanner, nullptr);
    EXPECT_FALSE(rig.devices.BarcodeScanner->Port()->IsOpen());
    // Send answers the number 1 when the command went out, and 0 here because the port is closed.
    EXPECT_EQ(rig.devices.barcode_scanner_send("\x06"), 0);
    // The failed open makes no call to the test's user interface, so the cashier-side code would
    // learn of it from the port's state alone.
    EXPECT_TRUE(rig.env.ui.calls().empty());
    EXPECT_EQ(rig.devices.barcode_scanner_close(), 0);
}

TEST(ScanOpenTest, ALogThatCannotOpenRaisesTheFileError) {
    DevicesRig rig;
    rig.terminal.set(TermTagField::bc_reader_port, 3);
    rig.devices.Directory = rig.pair.dir().file("no_such_folder");
    // The log is opened as part of opening the scanner. Its failure leaves by exception rather
    // than by a return code, and no scanner object stays behind.
    EXPECT_THROW(rig.devices.barcode_scanner_open(), platform::FileError);
    EXPECT_EQ(rig.devices.BarcodeScanner, nullptr);
}

TEST(ScanOpenTest, AScannerSettingsFileIsTakenAfterAnOpenAndCloseWithThePlainSettings) {
    DevicesRig rig;
    rig.terminal.set(TermTagField::bc_reader_port, 3);
    {
        // The inner block closes the stream, which writes the bytes to disk before the scanner
        // looks for the file.
        std::ofstream dcb(rig.pair.dir().file("SCANNER.DCB"), std::ios::binary);
        dcb << std::string(44, '\0');
    }
    ASSERT_EQ(rig.devices.barcode_scanner_open(), 0);
    reg::TSerialObj* port = rig.devices.BarcodeScanner->Port();
    EXPECT_EQ(port->SettingsFile(), "SCANNER.DCB");
    // The file's name alone does not show that it was used; this flag does. The scan that follows
    // shows that the line still works after the settings were taken.
    EXPECT_TRUE(port->SettingsFileRead());
    EXPECT_TRUE(port->IsOpen());
    rig.pair.far_write("X1\r");
    EXPECT_TRUE(devices_pump_until([&] { return rig.receiver.posts == 1; }));
    EXPECT_EQ(rig.devices.barcode_scan_text(false), "X1");
}

TEST(ScanOpenTest, ABorrowedPortStaysOpenAtCloseAndLosesTheScannersHandler) {
    DevicesRig rig;
    rig.terminal.set(TermTagField::bc_reader_port, 3);
    // The port is opened beforehand and without a receive handler, so the scanner finds COM3 in
    // use, and the handler seen later can be none but the scanner's.
    reg::TSerialObj& port = reg::serial_open("COM3", 9600, 0, 8, 1, nullptr, nullptr);
    ASSERT_TRUE(port.Open(""));
    ASSERT_EQ(rig.devices.barcode_scanner_open(), 0);
    EXPECT_TRUE(rig.devices.BarcodeScanner->PortShared);
    EXPECT_TRUE(port.HasRxHandler());
    // Closing a shared port would cut off its other user, so the scanner takes back just its
    // handler. Leaving the handler would let received bytes reach a scanner that is gone.
    EXPECT_EQ(rig.devices.barcode_scanner_close(), 0);
    EXPECT_TRUE(port.IsOpen());
    EXPECT_FALSE(port.HasRxHandler());
}

// --- Scanner: SerialLog.txt ---

TEST(ScanLogTest, FirstStartCreatesNextAppendsAndScansAreEscaped) {
    DevicesRig rig;
    rig.terminal.set(TermTagField::bc_reader_port, 3);
    ASSERT_EQ(rig.devices.barcode_scanner_open(), 0);
    rig.pair.far_write(std::string("A \xE9") + "\r");
    ASSERT_TRUE(devices_pump_until([&] { return rig.receiver.posts == 1; }));
    ASSERT_EQ(rig.devices.barcode_scanner_close(), 0);
    // The second start finds the log of the first and must add to it, which is why the text below
    // holds both an open with Create and one with Append.
    ASSERT_EQ(rig.devices.barcode_scanner_open(), 0);
    ASSERT_EQ(rig.devices.barcode_scanner_close(), 0);

    // Each received byte first gets a line of its own, then comes the finished scan with its
    // length, 3 for "A", space and 0xE9. Numbers are those of a signed byte: 0xE9 is 233, and 233
    // - 256 gives -23. The space is escaped as well, as <32>.
    EXPECT_EQ(rig.serial_log(), "Log<32>File<32>Open<32>Create\r\n"
                                "A\r\n<32>\r\n<-23>\r\n<13>\r\n"
                                "Length:<32>3<32>\r\n"
                                "A<32><-23>\r\n"
                                "Final<32>:<32>A<32><-23>\r\n"
                                "\r\n"
                                "\r\n"
                                "Log<32>File<32>closing\r\n"
                                "Log<32>File<32>Open<32>Append\r\n"
                                "\r\n"
                                "Log<32>File<32>closing\r\n");
}

TEST(ScanLogTest, EscapesEveryByteOutsidePrintableAscii) {
    // The length 5 is given because the text holds a zero byte, which would otherwise end it after
    // "a". The tilde, 126, stays as it is, and 127 is the first value above it to be escaped.
    EXPECT_EQ(reg::serial_log_escape(std::string("a\0~\x7f!", 5)), "a<0>~<127>!");
    EXPECT_EQ(reg::serial_log_escape("\xff"), "<-1>");
    EXPECT_EQ(reg::serial_log_escape(""), "");
}

// --- Scanner: commands to the scanner ---

TEST(ScanCommandTest, AckEnableAndAlertReachTheLine) {
    DevicesRig rig;
    rig.terminal.set(TermTagField::bc_reader_port, 3);
    rig.terminal.set(TermTagField::sc_type, 1);
    ASSERT_EQ(rig.devices.barcode_scanner_open(), 0);

    EXPECT_EQ(rig.devices.barcode_scanner_enable(), 0);
    // Scanner type 1 has no enable command, so nothing may arrive. Types 5 and 8 both send theirs.
    EXPECT_EQ(rig.pair.far_read(1, 200), "");
    // The text given is six bytes long, but sending stops at the zero byte. Had the rest gone out,
    // it would turn up in front of "S339" in the read after next.
    EXPECT_EQ(rig.devices.barcode_scanner_send(std::string_view("\x06\0junk", 6)), 1);
    EXPECT_EQ(rig.pair.far_read(1), "\x06");
    // The type is changed in the record while the scanner is open; enable reads it anew on each
    // call.
    rig.terminal.set(TermTagField::sc_type, 5);
    EXPECT_EQ(rig.devices.barcode_scanner_enable(), 0);
    EXPECT_EQ(rig.pair.far_read(5), "S339\r");
    rig.terminal.set(TermTagField::sc_type, 8);
    EXPECT_EQ(rig.devices.barcode_scanner_enable(), 0);
    EXPECT_EQ(rig.pair.far_read(5), "S339\r");
    EXPECT_EQ(rig.devices.barcode_scanner_alert(1), 0);
    EXPECT_EQ(rig.devices.barcode_scanner_alert(2), 0);
    // Asks for four bytes where three are expected, so a surplus byte would be caught. The read
    // then ends by its 300 ms timeout.
    EXPECT_EQ(rig.pair.far_read(4, 300), "F E");
}

// --- Scanner: the receive thread against the GUI thread ---

TEST(ScanThreadTest, AThousandScansArriveWholeAndInOrder) {
    DevicesRig rig;
    rig.terminal.set(TermTagField::bc_reader_port, 3);
    ASSERT_EQ(rig.devices.barcode_scanner_open(), 0);
    int torn = 0;
    for (int i = 0; i < 1000; ++i) {
        // The number and the tail of 0 to 19 letters make neighbouring codes differ in content and
        // length, so remains of an earlier scan would show. The longest is 28 characters, for i =
        // 999, which stays below the cut at 30.
        const std::string code = "C" + std::to_string(i * 7919) + "-" + std::string(static_cast<std::size_t>(i % 20), 'x');
        rig.pair.far_write(code + "\r");
        // Each scan is awaited before the next is sent, so the buffer cannot be overwritten
        // between message and fetch. A lost or doubled message stops the test and names the scan.
        ASSERT_TRUE(devices_pump_until([&] { return rig.receiver.posts == i + 1; })) << "scan " << i;
        if (rig.devices.barcode_scan_text(false) != code) ++torn;
    }
    EXPECT_EQ(torn, 0);
    EXPECT_EQ(rig.receiver.posts, 1000);
}

// A receiver that handles each scanner message as the main form does: the scan the message
// was posted for is made the scanner's data first, then read.
class ScanReadingReceiver : public QObject {
public:
    explicit ScanReadingReceiver(reg::SerialDevices& devices) : devices_(devices) {}
    bool event(QEvent* e) override {
        if (e->type() != platform::ui::window_message_type(platform::ui::WM_SCANNER_DATA))
            return QObject::event(e);
        // Must come before the read: without it each message would read whatever scan came in
        // last, not its own.
        devices_.next_posted_scan();
        read.push_back(devices_.scanner_data(false));
        return true;
    }
    std::vector<std::string> read;

private:
    reg::SerialDevices& devices_;
};

TEST(ScanThreadTest, ScansThatComeFasterThanTheirMessagesAreHandledAreEachReadInTurn) {
    DevicesRig rig;
    ScanReadingReceiver reader(rig.devices);
    // Set before the scanner is opened, so that the first message already goes to this receiver.
    rig.devices.MessageReceiver = &reader;
    rig.terminal.set(TermTagField::bc_reader_port, 3);
    ASSERT_EQ(rig.devices.barcode_scanner_open(), 0);
    // Three codes while the register is busy (no message handled): each overwrites the
    // scanner's data.
    rig.pair.far_write("A100\rB200\rC300\r");
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits by sleeping alone, without processing events, so the three messages stay queued while
    // the receive thread carries on. The deadline keeps a lost scan from hanging the test.
    while (rig.devices.BarcodeScanner->LastScan() != "C300" && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(rig.devices.scanner_data(false), "C300");
    // The register is free: each message reads its own scan, in order.
    EXPECT_TRUE(devices_pump_until([&] { return reader.read.size() == 3; }));
    // All three codes come back although the scanner's data held just "C300" when the first
    // message was handled, so waiting scans are kept apart from that data.
    EXPECT_EQ(reader.read, (std::vector<std::string>{"A100", "B200", "C300"}));
    // With none waiting the data stays as it is; a scan put back is the data again.
    rig.devices.next_posted_scan();
    EXPECT_EQ(rig.devices.scanner_data(false), "C300");
    rig.devices.put_scan_data("B200");
    EXPECT_EQ(rig.devices.scanner_data(false), "B200");
}

// --- Drawers ---

// Holds the near end of a pair open while a drawer opens and closes its port for each kick:
// otherwise the last close hangs the pseudo-terminal up and socat ends before passing on the
// kick and before the next open.
class DrawerNearKeeper {
public:
    // O_NOCTTY keeps the terminal from becoming the test's controlling terminal, and O_NONBLOCK
    // keeps the open from waiting for a line signal.
    explicit DrawerNearKeeper(const std::string& path) : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK)) {}
    ~DrawerNearKeeper() {
        if (fd_ >= 0) ::close(fd_);
    }
    // A copy would close the same descriptor a second time, possibly after the number had been
    // given to another file.
    DrawerNearKeeper(const DrawerNearKeeper&) = delete;
    DrawerNearKeeper& operator=(const DrawerNearKeeper&) = delete;
    bool ok() const { return fd_ >= 0; }

private:
    int fd_;
};

TEST(DrawerKickTest, TheKickCodeBytesReachTheFarSideAndThePortIsClosedAgain) {
    DevicesRig rig;
    DrawerNearKeeper keeper(rig.pair.near_path());
    ASSERT_TRUE(keeper.ok());
    rig.terminal.set(TermTagField::cd_port, 3);
    rig.terminal.set(TermTagField::cd_baud, 9600);
    // The explicit length keeps the zero byte in the middle of the code; a plain literal would end
    // there after two bytes.
    rig.terminal.set_code(TermTagField::cd_control, 0, std::string("\x1b\x70\x00\x19\xfa", 5));
    ASSERT_EQ(rig.devices.serial_drawers_open(), 0);
    ASSERT_NE(rig.devices.SerialDrawer1, nullptr);
    EXPECT_EQ(rig.devices.SerialDrawer2, nullptr);
    reg::TSerialObj* port = rig.devices.SerialDrawer1->Port();
    // Setting up a drawer does not leave its port open; each kick opens it and closes it again.
    EXPECT_FALSE(port->IsOpen());

    EXPECT_EQ(rig.devices.serial_drawer_kick(0, 1), 1);
    // Six bytes are asked for and five expected, so anything sent after the code would be noticed.
    EXPECT_EQ(rig.pair.far_read(6, 300), std::string("\x1b\x70\x00\x19\xfa", 5));
    EXPECT_FALSE(port->IsOpen());

    // The first argument picks the kick code, the second the drawer. Drawer 2 is not set up and
    // gives -1, while 0 stands for all drawers and succeeds with the one there is.
    EXPECT_EQ(rig.devices.serial_drawer_kick(0, 2), -1);
    EXPECT_EQ(rig.devices.serial_drawer_kick(0, 0), 1);
    EXPECT_EQ(rig.pair.far_read(6, 300), std::string("\x1b\x70\x00\x19\xfa", 5));
    // After this the drawer objects are gone, so even a kick for all drawers answers -1.
    rig.devices.drawer_close_all();
    EXPECT_EQ(rig.devices.SerialDrawer1, nullptr);
    EXPECT_EQ(rig.devices.serial_drawer_kick(0, 0), -1);
}

TEST(DrawerKickTest, AnEmptyKickCodeWritesNothingButOpensAndClosesThePort) {
    DevicesRig rig;
    rig.terminal.set(TermTagField::cd_port, 3);
    ASSERT_EQ(rig.devices.serial_drawers_open(), 0);
    reg::TSerialObj* port = rig.devices.SerialDrawer1->Port();
    // The device is created at the first open. That it exists after the kick, with the port closed
    // again, proves that the port was opened although nothing was written.
    EXPECT_EQ(port->Device(), nullptr); // never opened yet
    EXPECT_EQ(rig.devices.serial_drawer_kick(1, 1), 1);
    EXPECT_NE(port->Device(), nullptr);
    EXPECT_FALSE(port->IsOpen());
    EXPECT_EQ(rig.pair.far_read(1, 200), "");
    EXPECT_EQ(port->SettingsFile(), "DRAWER.DCB");
}

TEST(DrawerKickTest, AKickOnABorrowedPortLeavesItOpenWithItsHandler) {
    DevicesRig rig;
    rig.terminal.set(TermTagField::cd_port, 3);
    rig.terminal.set_code(TermTagField::cd_control, 0, "K");
    int seen = 0;
    reg::TSerialObj& port = reg::serial_open("COM3", 9600, 0, 8, 1, nullptr, [&](reg::TSerialObj&) { ++seen; });
    ASSERT_TRUE(port.Open(""));
    // The owner's handler is remembered so that it can be compared after the kick; merely having
    // some handler would not show that it is the same one.
    const reg::RxHandlerRef owner = port.RxHandler();
    ASSERT_EQ(rig.devices.serial_drawers_open(), 0);
    EXPECT_TRUE(rig.devices.SerialDrawer1->PortShared);
    // No keeper is needed here: the borrowed port stays open across the kick, so the line never
    // hangs up.
    EXPECT_EQ(rig.devices.serial_drawer_kick(0, 1), 1);
    EXPECT_EQ(rig.pair.far_read(1), "K");
    EXPECT_TRUE(port.IsOpen());
    EXPECT_EQ(port.RxHandler(), owner);
    rig.devices.drawer_close_all();
    EXPECT_TRUE(port.IsOpen());
}

TEST(DrawerKickTest, StartUpKicksEachDrawerWithItsSelectCodeThenItsSecondKickCode) {
    DevicesRig rig;
    testsupport::PtyPair second;
    rig.env.map(4, second.near_path());
    DrawerNearKeeper keeper1(rig.pair.near_path());
    DrawerNearKeeper keeper2(second.near_path());
    rig.terminal.set(TermTagField::cd_port, 3);
    rig.terminal.set(TermTagField::cd2_port, 4);
    rig.terminal.set_code(TermTagField::cd_select, 0, "S1");
    rig.terminal.set_code(TermTagField::cd_control, 0, "first");
    rig.terminal.set_code(TermTagField::cd_control, 1, "K1");
    rig.terminal.set_code(TermTagField::cd2_select, 0, "T2");
    rig.terminal.set_code(TermTagField::cd2_control, 0, "other");
    ASSERT_EQ(rig.devices.serial_drawers_open(), 0);
    // Code index 1 for drawer 0, that is for both. Each drawer gets its select code first, then
    // its own code of that index, so "S1" and "K1" arrive as "S1K1" and the codes at index 0,
    // "first" and "other", stay unsent.
    EXPECT_EQ(rig.devices.serial_drawer_kick(1, 0), 1);
    EXPECT_EQ(rig.pair.far_read(5, 300), "S1K1");
    EXPECT_EQ(second.far_read(5, 300), "T2"); // its second code is empty
}

// --- Codes of the terminal record ---

TEST(DeviceCodeTest, ALengthAboveSixCountsAsSixAndNoCodeOutsideTheField) {
    DevicesTerminal t;
    const std::size_t at = shared::termtag_field(TermTagField::cd_select).offset;
    // A length of 200 must be read as six, the room in one slot; otherwise bytes of the following
    // fields would become part of the code.
    t.bytes[at] = 200;
    for (std::size_t i = 1; i < 7; ++i) t.bytes[at + i] = static_cast<std::uint8_t>('0' + i);
    t.bytes[at + 7] = 'X'; // the next field's first byte
    EXPECT_EQ(reg::terminal_code(t.bytes.data(), TermTagField::cd_select, 0), "123456");
    // The select field has one slot. Index 1 would take the 'X' set above as a length, so an empty
    // answer shows that the index is checked against the field's size. The control field of the
    // drawer ends after index 1 in the same way.
    EXPECT_EQ(reg::terminal_code(t.bytes.data(), TermTagField::cd_select, 1), "");
    EXPECT_EQ(reg::terminal_code(t.bytes.data(), TermTagField::cd_control, 2), "");
    EXPECT_EQ(reg::terminal_code(t.bytes.data(), TermTagField::cd_control, -1), "");
    t.set_code(TermTagField::ad_control, 6, "end");
    EXPECT_EQ(reg::terminal_code(t.bytes.data(), TermTagField::ad_control, 6), "end");
    EXPECT_EQ(reg::terminal_code(nullptr, TermTagField::ad_control, 6), "");
}

// --- Pole display ---

struct DisplayFormatCase {
    const char* name;
    std::string text;
    int width;
    // True puts the padding in front of the text, false behind it.
    bool right;
    // False means that the display shows a period inside the cell of the character before it, so
    // it takes no cell of the width.
    bool period_is_char;
    std::string formatted;
};

void PrintTo(const DisplayFormatCase& c, std::ostream* os) { *os << c.name; }

class DisplayFormatTest : public ::testing::TestWithParam<DisplayFormatCase> {};

TEST_P(DisplayFormatTest, FieldWidthCutAndPadding) {
    const DisplayFormatCase& c = GetParam();
    EXPECT_EQ(reg::pole_display_format(c.text, c.width, c.right, c.period_is_char), c.formatted);
}

// Periods among the first width characters widen the field by one each: "TOTAL 12.50" in 20 cells
// gives 21 characters, with ten spaces. "12.50" in 4 cells fits whole, but is cut to "12.5" when
// the period takes a cell. Whatever the width, the result ends at 51 characters. Percent signs
// pass through as text.
INSTANTIATE_TEST_SUITE_P(
    Lines, DisplayFormatTest,
    ::testing::Values(
        DisplayFormatCase{"PeriodWidensField", "TOTAL 12.50", 20, false, false, "TOTAL 12.50          "},
        DisplayFormatCase{"PeriodTakesACell", "TOTAL 12.50", 20, false, true, "TOTAL 12.50         "},
        DisplayFormatCase{"RightJustified", "12.50", 8, true, false, "    12.50"},
        DisplayFormatCase{"PeriodFitsOneMoreCharacter", "12.50", 4, false, false, "12.50"},
        DisplayFormatCase{"PeriodCountsWhenItIsACell", "12.50", 4, false, true, "12.5"},
        DisplayFormatCase{"PeriodsAfterTheWidthDoNotCount", "ABCD...", 4, false, false, "ABCD"},
        DisplayFormatCase{"CutToFiftyOne", std::string(60, 'x'), 60, false, true, std::string(51, 'x')},
        DisplayFormatCase{"PeriodsCutToFiftyOne", std::string(50, '.') + std::string(50, 'y'), 50, true, false,
                          std::string(50, '.') + "y"},
        DisplayFormatCase{"PercentIsData", "%s%n%d", 6, false, false, "%s%n%d"},
        DisplayFormatCase{"ZeroWidth", "abc", 0, false, false, ""}),
    [](const ::testing::TestParamInfo<DisplayFormatCase>& info) { return std::string(info.param.name); });

class PoleDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        rig.terminal.set(TermTagField::ad_port, 3);
        rig.terminal.set(TermTagField::ad_baud, 9600);
        rig.terminal.set(TermTagField::ad_height, 2);
        rig.terminal.set(TermTagField::ad_width, 20);
        rig.terminal.set_code(TermTagField::ad_control, 0, "\x1b@");
        rig.terminal.set_code(TermTagField::ad_control, 2, "\x1bS");
        rig.terminal.set_code(TermTagField::ad_control, 3, "L1");
        rig.terminal.set_code(TermTagField::ad_control, 4, "L2");
        rig.terminal.set_code(TermTagField::ad_control, 6, "\x0d");
    }
    DevicesRig rig;
};

TEST_F(PoleDisplayTest, OpenSendsCodeZeroAndLinesGoBetweenTheirCodes) {
    ASSERT_EQ(rig.devices.pole_display_open(), 0);
    EXPECT_EQ(rig.pair.far_read(2), "\x1b@");
    EXPECT_TRUE(rig.devices.PoleDisplay->Port()->IsOpen());
    EXPECT_EQ(rig.devices.PoleDisplay->Port()->SettingsFile(), "DISPLAY.DCB");

    EXPECT_EQ(rig.devices.pole_display_line(2, "TOTAL 12.50", true), 0);
    // Two bytes of line code, 21 of text and the closing carriage return make 24. The text is 21
    // long because its period takes no cell of the 20.
    EXPECT_EQ(rig.pair.far_read(24), "L2          TOTAL 12.50\r");
    // The setting is read for each line, not at open. With the period in a cell of its own, the
    // next line is one byte shorter, 23.
    rig.terminal.set(TermTagField::ad_PeriodIsChar, 1);
    EXPECT_EQ(rig.devices.pole_display_line(1, "TOTAL 12.50", false), 0);
    EXPECT_EQ(rig.pair.far_read(23), "L1TOTAL 12.50         \r");
    EXPECT_EQ(rig.devices.pole_display_close(), 0);
    EXPECT_EQ(rig.devices.pole_display_close(), -1);
}

TEST_F(PoleDisplayTest, LinesOutsideTheDisplayAndBadSelectsSendNothing) {
    ASSERT_EQ(rig.devices.pole_display_open(), 0);
    // Takes the opening code off the line first, so that the later read sees just what the refused
    // calls sent.
    ASSERT_EQ(rig.pair.far_read(2), "\x1b@");
    EXPECT_EQ(rig.devices.pole_display_line(3, "x", false), -1);
    EXPECT_EQ(rig.devices.pole_display_line(0, "x", false), -1);
    rig.terminal.set(TermTagField::ad_height, 4);
    EXPECT_EQ(rig.devices.pole_display_line(4, "x", false), -1);
    EXPECT_EQ(rig.devices.pole_display_select(7), -1);
    EXPECT_EQ(rig.devices.pole_display_select(0), 0);
    EXPECT_EQ(rig.devices.pole_display_control(1), 0); // length 0
    // One read covers all the calls above, both those refused with -1 and those that answer 0 with
    // nothing to send.
    EXPECT_EQ(rig.pair.far_read(1, 300), "");
    EXPECT_EQ(rig.devices.pole_display_select(2), 0);
    // The select code is followed by a digit one higher than the argument: 2 gives "3".
    EXPECT_EQ(rig.pair.far_read(3), "\x1bS3");
}

TEST_F(PoleDisplayTest, WithoutADisplayEveryCallSendsNothing) {
    // Overrides the port from SetUp before anything is opened, so no display object is made.
    rig.terminal.set(TermTagField::ad_port, 0);
    EXPECT_EQ(rig.devices.pole_display_open(), -1);
    EXPECT_EQ(rig.devices.pole_display_line(1, "x", false), -1);
    // Without a display the argument is not judged: 7 gives 0 here, but -1 when a display is open.
    // Line, open and close do answer -1.
    EXPECT_EQ(rig.devices.pole_display_select(7), 0);
    EXPECT_EQ(rig.devices.pole_display_control(0), 0);
    EXPECT_EQ(rig.devices.pole_display_close(), -1);
    EXPECT_EQ(rig.pair.far_read(1, 200), "");
}

} // namespace
