// Tests of the printer slot table over printers.dat files made in a temporary working
// directory: loading, shared streams, serial ports (a socat pseudo-terminal as COM1), raw
// parallel output, control sequences of device and Windows-printer slots, and the spool-file
// names, with a recording Windows printer output; CUPS queue slots print to a private CUPS
// scheduler where CUPS is installed.
#include "register/core/printer_slots.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/binary/record_image.h"
#include "private_cups.h"
#include "pty_pair.h"
#include "register/core/register_context.h"
#include "register_fixture.h"
#include "shared/settings/termtag_layout.h"

namespace {

using testsupport::read_whole_file;
using testsupport::write_text_file;

// One printer record of printers.dat as a test writes it.
struct slots_Printer {
    // Goes into the record's device field. An empty text leaves the field zero, which stands for a
    // slot without a device.
    std::string device;
    int linesPerPage = 0;
    // The number is the index in the record's control sequence table, counted from 0. The first
    // stored byte says how many of the following bytes are sent: {4, "\x02OK"} makes sequence 4
    // send "OK".
    std::vector<std::pair<int, std::string>> sequences; // number, stored bytes (length byte first)
};

// Builds a complete printers.dat image, four records of 469 bytes, or 1876 in all. The buffer
// starts as zeros, so records and fields a test does not mention read as empty.
std::vector<std::uint8_t> slots_printers_file(const std::vector<slots_Printer>& printers) {
    std::vector<std::uint8_t> bytes(reg::kPrintersFileBytes, 0);
    for (std::size_t i = 0; i < printers.size() && i < 4; ++i) {
        // Narrows the view to one record, since field offsets count from the start of a record.
        // Element i of the list becomes slot i + 1, because slot 0 is not in the file.
        std::span<std::uint8_t> record(bytes.data() + reg::kPrinterRecordBytes * i, reg::kPrinterRecordBytes);
        platform::write_text(record, reg::printer_field("device"), printers[i].device);
        platform::write_int(record, reg::printer_field("lines_per_page"), printers[i].linesPerPage);
        // Each table entry is 11 bytes wide, a length and up to 10 bytes, and the table starts at
        // offset 139. Sequence 4 therefore lands at 139 + 4 * 11 = 183 within its record.
        for (const auto& [number, stored] : printers[i].sequences)
            platform::write_bytes(record, reg::printer_field("control_sequences"), stored,
                                  static_cast<std::size_t>(number));
    }
    return bytes;
}

// A Windows printer output that records every call; the printers it knows match by prefix of
// the trimmed, upper-cased device. A printed spool file's content is kept.
class slots_FakeWindows : public reg::WindowsPrinterOutput {
public:
    std::vector<std::string> printers{"EPSON TM-T88", "HP LaserJet 4"};
    std::vector<std::string> calls;
    std::vector<std::string> printed;

    // Answers with the 1-based number of the printer that matches, or 0 for none. " epson tm-t88"
    // is trimmed and upper-cased to "EPSON TM-T88" and gives 1; "HP" gives 2.
    int windows_printer_setup(int slot, std::string_view device, std::int16_t value) override {
        // Recorded before the device is trimmed or looked up, so the list also shows calls that
        // found nothing, with the device text exactly as it was passed.
        calls.push_back("setup " + std::to_string(slot) + " " + std::string(device) + " " +
                        std::to_string(value));
        std::string wanted(device);
        while (!wanted.empty() && wanted.back() == ' ')
            wanted.pop_back();
        while (!wanted.empty() && wanted.front() == ' ')
            wanted.erase(0, 1);
        // std::toupper is undefined for negative values other than EOF, and a plain char may be
        // negative, hence the cast to unsigned char first.
        for (char& c : wanted)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        // An empty text is a prefix of every name. Without this return a slot with no device would
        // be bound to the last printer in the list.
        if (wanted.empty()) return 0;
        // Runs from the last printer to the first, so the later one wins when several names match.
        // The test comes before the decrement takes effect in the body, which keeps the unsigned
        // index from wrapping below 0.
        for (std::size_t i = printers.size(); i-- > 0;) {
            std::string name = printers[i];
            for (char& c : name)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            // With a start position of 0, rfind can match only at the front, which makes it a
            // prefix test.
            if (name.rfind(wanted, 0) == 0) return static_cast<int>(i) + 1;
        }
        return 0;
    }
    void windows_print_spool(int slot, std::FILE* stream) override {
        calls.push_back("print " + std::to_string(slot));
        // Text may still sit in the stream's buffer. It is flushed and the stream rewound before
        // the first read, because a C stream needs that step between writing and reading. The
        // stream must therefore be open for both.
        std::fflush(stream);
        std::rewind(stream);
        std::string content;
        char chunk[256];
        std::size_t n;
        while ((n = std::fread(chunk, 1, sizeof chunk, stream)) > 0)
            content.append(chunk, n);
        printed.push_back(content);
    }
    void windows_abort_job(int slot) override { calls.push_back("abort " + std::to_string(slot)); }
    void SetPrinterSlotFont(int slot, const reg::FontSpec& font) override {
        calls.push_back("font " + std::to_string(slot) + " " + font.name + " " + std::to_string(font.size));
    }
    void windows_set_value(int slot, std::int16_t value) override {
        calls.push_back("value " + std::to_string(slot) + " " + std::to_string(value));
    }
    std::vector<std::string> installed_printers() override { return printers; }

    // Compares whole entries, so a test has to give the full text of a call, including the slot
    // number and the value.
    int count(const std::string& call) const {
        return static_cast<int>(std::count(calls.begin(), calls.end(), call));
    }
};

class slots_TableTest : public testsupport::RegisterContextTest {
protected:
    // The table goes into the context because open_printer, send_printer_control and the other
    // functions under test are handed only the context. The recording output has to be set before
    // the first load, as loading asks it about the slots.
    slots_TableTest() {
        context.PrinterSlots = std::make_unique<reg::PrinterSlotTable>(context);
        table().SetWindowsOutput(windows);
    }
    // Looks the table up in the context at each call, so a test may put a new table there and go
    // on using this function.
    reg::PrinterSlotTable& table() { return *context.PrinterSlots; }
    void write_printers(const std::vector<slots_Printer>& printers) {
        testsupport::write_binary_file(fx.term + "/printers.dat", slots_printers_file(printers));
    }
    // Reads the file from disk, so text that is still in a stream's buffer does not show. Tests
    // use this to tell what has been flushed.
    std::string term_file(const std::string& name) { return read_whole_file(fx.term + "/" + name); }

    slots_FakeWindows windows;
};

TEST(slots_Layout, FieldTableCoversThe469ByteRecord) {
    const platform::BinaryLayout& layout = reg::printer_record_layout();
    // The last field ends the record exactly: 139 + 30 entries * 11 bytes = 469.
    EXPECT_EQ(layout.record_size(), 469u);
    EXPECT_EQ(layout.check_contiguous(), "");
    const platform::BinaryField& sequences = reg::printer_field("control_sequences");
    EXPECT_EQ(sequences.offset, 139u);
    EXPECT_EQ(sequences.width, 11u);
    EXPECT_EQ(sequences.count, 30u);
    EXPECT_EQ(reg::printer_field("model_name").offset, 108u);
    EXPECT_EQ(reg::printer_field("ibm_flag").offset, 129u);
    EXPECT_EQ(reg::printer_field("text_lines_per_page").offset, 84u);
    // The work area holds five records, 5 * 469 = 2345 bytes: the four from the file and record 0
    // in front of them.
    EXPECT_EQ(reg::kPrinterWorkAreaBytes, 2345u);
}

TEST_F(slots_TableTest, LoadBuildsRecordZeroAndKeepsTheFilesRecords) {
    write_printers({{"out1.prn", 66, {{1, "\x02\x1b@"}}}, {"COM1", 0, {}}, {"", 0, {}}, {"out4.prn", 0, {}}});
    // The answer is the number of bytes read from the file, here 4 * 469 = 1876. Record 0 is not
    // part of it.
    EXPECT_EQ(table().LoadPrinterRecords(), 1876);
    EXPECT_TRUE(table().Loaded());
    const auto work = table().WorkArea();
    const auto text_slot = table().Record(0);
    // Nothing in the file describes slot 0. Its device, line count, flag and sequence 8 are filled
    // in by the load.
    EXPECT_EQ(table().Device(0), "KESTO.PRN");
    EXPECT_EQ(platform::read_int(text_slot, reg::printer_field("lines_per_page")), 5);
    EXPECT_EQ(platform::read_text(text_slot, reg::printer_field("ibm_flag")), "Y");
    EXPECT_EQ(platform::read_bytes(text_slot, reg::printer_field("control_sequences"), 8).substr(0, 3),
              std::string("\x02\r\n", 3));
    // Everything else of record 0 is zero.
    int nonzero = 0;
    for (std::size_t i = 0; i < reg::kPrinterRecordBytes; ++i)
        nonzero += work[i] != 0;
    EXPECT_EQ(nonzero, 9 + 1 + 1 + 3); // "KESTO.PRN", 5, "Y", 2 13 10
    EXPECT_EQ(table().Device(1), "out1.prn");
    EXPECT_EQ(platform::read_int(table().Record(1), reg::printer_field("lines_per_page")), 66);
    EXPECT_EQ(table().FileDevice(2), "COM1");
    EXPECT_EQ(table().FileDevice(4), "out4.prn");
    // None of these device names is the beginning of an installed printer's name, so each slot
    // stays an ordinary device.
    for (int slot = 0; slot < 5; ++slot)
        EXPECT_FALSE(table().IsWindowsPrinter(slot)) << slot;
    // Slots 1 to 4 are asked about once each and in order, slot 3 with its empty device included,
    // which is why two blanks stand before its 0. Slot 0 is not asked about.
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"setup 1 out1.prn 66", "setup 2 COM1 0", "setup 3  0",
                                                       "setup 4 out4.prn 0"}));
}

TEST_F(slots_TableTest, ShortFileLeavesTheRestZeroAndDeviceNamesStopAtTheirField) {
    // 469 + 100 = 569 bytes: the first record in full and the first 100 bytes of the second. That
    // is enough to fill the second record's device field and the line count after it.
    std::vector<std::uint8_t> bytes(reg::kPrinterRecordBytes + 100, 'A'); // no zero byte in device 1
    testsupport::write_binary_file(fx.term + "/printers.dat", bytes);
    EXPECT_EQ(table().LoadPrinterRecords(), 569);
    // The field has no zero byte to end the name, so reading must stop at the field's 80 bytes and
    // not run on into the next field.
    EXPECT_EQ(table().Device(1), std::string(80, 'A'));
    EXPECT_EQ(table().Device(3), "");
    // On writing, the name is cut to 79 characters, so the last byte of the field is left for the
    // terminating zero.
    table().SetDevice(2, std::string(100, 'B'));
    EXPECT_EQ(table().Device(2), std::string(79, 'B'));
    // The record's next field is untouched.
    EXPECT_EQ(platform::read_int(table().Record(2), reg::printer_field("lines_per_page")), 0x4141);
}

TEST_F(slots_TableTest, MissingFileGivesNoStreamsUntilItIsWritten) {
    // Each open attempts the load and fails, for slot 0 as well, because its record is built only
    // as part of a load that works.
    for (int slot = 0; slot < 5; ++slot)
        EXPECT_EQ(reg::open_printer(context, slot, false), nullptr) << slot;
    EXPECT_FALSE(table().Loaded());
    EXPECT_EQ(reg::create_printer_slot_table(context), -1);
    EXPECT_EQ(reg::send_printer_control(context, 1, 1), -1);
    write_printers({{"out1.prn", 0, {}}});
    // A failed load is not remembered. The next open tries again, so a file that appears later is
    // picked up without making a new table.
    EXPECT_NE(reg::open_printer(context, 1, false), nullptr);
    EXPECT_TRUE(table().Loaded());
    EXPECT_EQ(reg::create_printer_slot_table(context), 0);
}

TEST_F(slots_TableTest, SlotsNamingOneDeviceShareItsStreamAndTheSecondOpenKeepsTheBytes) {
    write_text_file(fx.term + "/out1.prn", "stale");
    // The names differ only in case and still count as one device. Sequence 4 differs between the
    // two slots, so the file shows which slot's record was used.
    write_printers({{"out1.prn", 0, {{4, "\x01X"}}}, {"OUT1.PRN", 0, {{4, "\x01Y"}}}});
    std::FILE* first = reg::open_printer(context, 1, false);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(::fcntl(::fileno(first), F_GETFD) & FD_CLOEXEC);
    EXPECT_EQ(term_file("out1.prn"), ""); // the first open empties the file
    EXPECT_EQ(reg::send_printer_control(context, 1, 4), 0);
    // The same stream comes back. Opening the file a second time would empty it again and lose the
    // "X" already written.
    EXPECT_EQ(reg::open_printer(context, 2, false), first);
    EXPECT_EQ(reg::send_printer_control(context, 2, 4), 0);
    EXPECT_EQ(term_file("out1.prn"), "XY");

    EXPECT_EQ(reg::close_printer(context, 1), 0);
    // The slot that shared the stream has lost it with the device.
    EXPECT_EQ(table().SlotStream(2), nullptr);
    // Closing slot 1 closed the stream for slot 2 as well. Slot 2 has to answer -1, and EOF on its
    // own close, instead of using or closing a stream that no longer exists.
    EXPECT_EQ(reg::send_printer_control(context, 2, 4), -1);
    EXPECT_EQ(reg::close_printer(context, 2), EOF);
}

TEST_F(slots_TableTest, AppendKeepsTheFileAndInitialiseSendsSequenceOne) {
    write_text_file(fx.term + "/out1.prn", "old ");
    write_printers({{"out1.prn", 0, {{1, "\x03INI"}}}});
    // With both flags on, the existing text is kept and sequence 1 is sent before the caller's
    // first byte, which gives "old INIline".
    std::FILE* stream = reg::open_printer_channel(context, 1, true, true);
    ASSERT_NE(stream, nullptr);
    std::fputs("line", stream);
    reg::close_printer(context, 1);
    EXPECT_EQ(term_file("out1.prn"), "old INIline");
    // The flag of open_printer asks only for sequence 1 and not for appending, so the file is
    // emptied first and ends up holding just "INI".
    ASSERT_NE(reg::open_printer(context, 1, true), nullptr);
    reg::close_printer(context, 1);
    EXPECT_EQ(term_file("out1.prn"), "INI");
}

struct slots_SequenceCase {
    const char* name;
    // May hold more bytes than the length byte announces. The surplus must not be sent.
    std::string stored; // length byte and the 10 bytes
    std::string written;
};

void PrintTo(const slots_SequenceCase& c, std::ostream* os) {
    *os << c.name;
}

class slots_SequenceTest : public slots_TableTest, public testing::WithParamInterface<slots_SequenceCase> {};

TEST_P(slots_SequenceTest, DeviceSlotWritesTheFirstLengthBytes) {
    write_printers({{"seq.prn", 0, {{4, GetParam().stored}}}});
    ASSERT_NE(reg::open_printer(context, 1, false), nullptr);
    EXPECT_EQ(reg::send_printer_control(context, 1, 4), 0);
    EXPECT_EQ(term_file("seq.prn"), GetParam().written); // flushed at once
}

// Values with zero bytes are built with an explicit length, as a plain literal would end at the
// first zero. In "Three" the length 3 sends 1b 21 01 and leaves out 55 66. "Ten" joins two
// literals because a hex escape would take the digits after it as its own.
INSTANTIATE_TEST_SUITE_P(
    Sequences, slots_SequenceTest,
    testing::Values(slots_SequenceCase{"Three", std::string("\x03\x1b\x21\x01\x55\x66", 6),
                                       std::string("\x1b\x21\x01", 3)},
                    slots_SequenceCase{"Empty", std::string("\x00\x1b\x21", 3), ""},
                    slots_SequenceCase{"Ten", std::string("\x0a") + "0123456789", "0123456789"},
                    slots_SequenceCase{"ZeroBytes", std::string("\x02\x00\x00", 3), std::string(2, '\0')}),
    [](const testing::TestParamInfo<slots_SequenceCase>& info) { return info.param.name; });

TEST_F(slots_TableTest, SlotsThatAreNotOpenAnswerMinusOne) {
    // Slot 2 names a folder that does not exist, so its open fails although its record is there.
    // Slots 3 and 4 have empty records.
    write_printers({{"out1.prn", 0, {}}, {"no/such/folder/out2.prn", 0, {}}});
    EXPECT_EQ(reg::send_printer_control(context, 1, 4), -1);
    EXPECT_EQ(reg::open_printer(context, 2, false), nullptr);
    EXPECT_EQ(reg::send_printer_control(context, 2, 4), -1);
    // Slots run from 0 to 4. Numbers outside that range are answered like slots that can't be
    // opened, and no record is touched.
    EXPECT_EQ(reg::open_printer(context, 5, false), nullptr);
    EXPECT_EQ(reg::open_printer(context, -1, false), nullptr);
    EXPECT_EQ(reg::send_printer_control(context, 7, 1), -1);
    EXPECT_EQ(reg::close_printer(context, 3), EOF);
    EXPECT_EQ(reg::abort_windows_job(context, 1), 0);
}

// Line settings of a terminal device, read back through a descriptor of its own.
struct slots_Line {
    speed_t speed;
    tcflag_t size;
    bool parity;
    bool twoStops;
};

// O_NOCTTY keeps the terminal from becoming the test's controlling terminal, and O_NONBLOCK keeps
// open() from waiting for a carrier. The settings belong to the device, so this second descriptor
// sees what the slot's stream has set.
slots_Line slots_read_line(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    termios t{};
    ::tcgetattr(fd, &t);
    ::close(fd);
    return {::cfgetospeed(&t), t.c_cflag & CSIZE, (t.c_cflag & PARENB) != 0, (t.c_cflag & CSTOPB) != 0};
}

void slots_set_line(const std::string& path, speed_t speed, bool two_stops) {
    const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    termios t{};
    ::tcgetattr(fd, &t);
    ::cfsetispeed(&t, speed);
    ::cfsetospeed(&t, speed);
    // Clears the stop-bit flag and then sets it if asked, so a setting left from before does not
    // remain. The other control flags stay as they were read.
    t.c_cflag &= ~static_cast<tcflag_t>(CSTOPB);
    t.c_cflag |= two_stops ? CSTOPB : 0;
    ::tcsetattr(fd, TCSANOW, &t);
    ::close(fd);
}

TEST_F(slots_TableTest, OnlyThePrimarySlotSetsUpItsComPort) {
    testsupport::PtyPair pty;
    platform::io::PortMap ports;
    ports.set_device(1, pty.near_path());
    table().SetPortMap(ports);
    // Slot 1 checks that "COM10" is not taken for COM1. Slots 2 and 3 name the same port in
    // different case, so what differs between them comes from the slot number and not from the
    // device.
    write_printers({{"COM10", 0, {}}, {"COM1", 0, {{4, "\x02OK"}}}, {"com1", 0, {}}});
    // A pseudo-terminal always keeps 8 data bits without parity; speed and stop bits show
    // whether a slot set the port up.
    slots_set_line(pty.near_path(), B4800, true);

    // Slot 3 opens the port as it is.
    std::FILE* remote = reg::open_printer(context, 3, false);
    ASSERT_NE(remote, nullptr);
    EXPECT_TRUE(::fcntl(::fileno(remote), F_GETFD) & FD_CLOEXEC);
    slots_Line line = slots_read_line(pty.near_path());
    EXPECT_EQ(line.speed, static_cast<speed_t>(B4800));
    EXPECT_TRUE(line.twoStops);
    EXPECT_FALSE(table().HasPrimaryPort());
    // Closed before slot 2 opens the same port, so that slot 2 opens it itself and the new line
    // settings can be put down to that.
    reg::close_printer(context, 3);

    // "COM10" is a file of the working directory.
    ASSERT_NE(reg::open_printer(context, 1, false), nullptr);
    EXPECT_TRUE(platform::fs::file_exists(fx.term + "/COM10"));

    // Slot 2 sets 9600-8-N-1 and keeps the port for the byte calls.
    ASSERT_NE(reg::open_printer(context, 2, false), nullptr);
    line = slots_read_line(pty.near_path());
    EXPECT_EQ(line.speed, static_cast<speed_t>(B9600));
    EXPECT_EQ(line.size, static_cast<tcflag_t>(CS8));
    EXPECT_FALSE(line.parity);
    EXPECT_FALSE(line.twoStops);
    ASSERT_TRUE(table().HasPrimaryPort());

    EXPECT_EQ(reg::send_printer_control(context, 2, 4), 0);
    EXPECT_EQ(pty.far_read(2), "OK");
    EXPECT_TRUE(table().WritePrimaryPort("\x1bp"));
    EXPECT_EQ(pty.far_read(2), "\x1bp");
    // 255 is the answer when no byte arrives within the time-out.
    EXPECT_EQ(table().ReadPrimaryPortByte(), 255); // nothing came
    pty.far_write("\x12");
    // The byte needs a moment to cross the pseudo-terminal. Without this wait the read could time
    // out and give 255 instead of 0x12.
    ASSERT_TRUE(testsupport::wait_for_input(::fileno(table().SlotStream(2)), 1));
    EXPECT_EQ(table().ReadPrimaryPortByte(), 0x12);

    reg::close_printer(context, 2);
    // Closing slot 2 also gives up the port behind the byte calls. From then on they answer false
    // or 255 and do not reach for a closed descriptor.
    EXPECT_FALSE(table().HasPrimaryPort());
    EXPECT_FALSE(table().WritePrimaryPort("x"));
    EXPECT_EQ(table().ReadPrimaryPortByte(), 255);
}

TEST_F(slots_TableTest, PrimaryPortReadWaitsOnTheClockAndPurgeSendsWhatWasPrinted) {
    testsupport::PtyPair pty;
    platform::io::PortMap ports;
    ports.set_device(1, pty.near_path());
    table().SetPortMap(ports);
    write_printers({{"", 0, {}}, {"COM1", 0, {}}});
    std::FILE* primary = reg::open_printer(context, 2, false);
    ASSERT_NE(primary, nullptr);

    // A silent printer: one read waits the port's read time-out, on the clock.
    const std::int64_t before = fx.clock.ticks_ms();
    EXPECT_EQ(table().ReadPrimaryPortByte(), 255);
    // The wait is measured on the fixture's clock. The time-out is 50 ms, and one more is allowed.
    EXPECT_GE(fx.clock.ticks_ms() - before, 50);
    EXPECT_LE(fx.clock.ticks_ms() - before, 51);

    // A byte left from earlier, and the end of a receipt still in the stream's buffer: the
    // receipt reaches the printer, the old byte is gone.
    pty.far_write("\x55");
    // The old byte must have arrived before the purge. If it came in afterwards it would be read
    // below, and the test would fail although the purge had worked.
    ASSERT_TRUE(testsupport::wait_for_input(::fileno(primary), 1));
    std::fputs("TOTAL 5.00\r\n", primary);
    EXPECT_TRUE(table().PurgePrimaryPort());
    // Twelve bytes: ten of text and the CR LF. Purging drops what has come in but first sends what
    // is waiting to go out.
    EXPECT_EQ(pty.far_read(12), "TOTAL 5.00\r\n");
    const std::int64_t purged = fx.clock.ticks_ms();
    // The full time-out passes again, which shows that 0x55 was dropped and not merely delayed.
    EXPECT_EQ(table().ReadPrimaryPortByte(), 255);
    EXPECT_GE(fx.clock.ticks_ms() - purged, 50);

    reg::close_printer(context, 2);
    EXPECT_FALSE(table().PurgePrimaryPort());
}

TEST_F(slots_TableTest, ComPortThatDoesNotExistGivesNoStream) {
    platform::io::PortMap ports;
    ports.set_device(1, fx.root + "/no-such-port");
    table().SetPortMap(ports);
    write_printers({{"", 0, {}}, {"COM1", 0, {}}});
    EXPECT_EQ(reg::open_printer(context, 2, true), nullptr);
    // A port that is missing must not be created as an ordinary file, or receipts would pile up
    // there while the slot seemed to work.
    EXPECT_FALSE(platform::fs::file_exists(fx.root + "/no-such-port"));
    EXPECT_EQ(reg::send_printer_control(context, 2, 1), -1);
}

TEST_F(slots_TableTest, ParallelPortPrintsThroughItsRawOutput) {
    // An ordinary file stands in for the parallel port's device, so what was sent can be read
    // back.
    const std::string target = fx.root + "/lpt1.out";
    table().SetParallelPorts({{1, target}});
    write_printers({{"lpt1", 0, {{4, "\x02\x1bM"}}}});
    std::FILE* stream = reg::open_printer(context, 1, false);
    ASSERT_NE(stream, nullptr);
    EXPECT_EQ(reg::send_printer_control(context, 1, 4), 0);
    EXPECT_EQ(read_whole_file(target), "\x1bM");
    // Plain text may stay in the buffer, while the control sequence above was on the target at
    // once. The close delivers the rest, in the order it was written.
    std::fputs("text", stream);
    EXPECT_EQ(reg::close_printer(context, 1), 0);
    EXPECT_EQ(read_whole_file(target), "\x1bMtext");
}

// A slot naming "cups:QUEUE", and an LPT port mapped to one, print raw to the queue: each
// receipt is its own job, submitted by the cutter, a drawer kick or the slot's close.
TEST_F(slots_TableTest, CupsQueueSlotsPrintEachReceiptAsItsOwnJob) {
    if (const std::string why = testsupport::PrivateCups::unavailable_reason(); !why.empty())
        GTEST_SKIP() << why;
    testsupport::PrivateCups cups;
    testsupport::RawPrinterPeer receipts;
    testsupport::RawPrinterPeer kitchen;
    cups.add_raw_queue("Receipt", receipts);
    cups.add_raw_queue("Kitchen", kitchen);
    // Points the CUPS library at the private scheduler for the calls made from here on. It is set
    // back to the default further down so that later tests are not sent there.
    cupsSetServer(cups.server().c_str());

    windows.printers.push_back("Receipt"); // an installed page printer of the same name is not used
    // The blank before "cups:" is there on purpose: the mapping is still recognised as a queue.
    table().SetParallelPorts({{1, " cups:Kitchen"}});
    write_printers({{"LPT1", 0, {}},
                    {"CUPS:Receipt",
                     40,
                     {{1, std::string("\x02\x1b@", 3)},
                      {8, "\x02\r\n"},
                      {11, std::string("\x03\x1bp\x00", 4)},
                      {15, std::string("\x03\x1dV\x00", 4)}}}});
    std::FILE* stream = reg::open_printer(context, 2, true);
    ASSERT_NE(stream, nullptr);
    EXPECT_FALSE(table().IsWindowsPrinter(2));
    EXPECT_EQ(table().Device(2), "CUPS:Receipt");
    // A queue slot is not offered to the Windows output at all, so no setup call for it is
    // recorded.
    EXPECT_EQ(windows.count("setup 2 CUPS:Receipt 40"), 0);

    std::fputs("SALE 1", stream);
    EXPECT_EQ(reg::send_printer_control(context, 2, 8), 0); // a line end submits nothing
    std::fputs("TOTAL 4.50", stream);
    EXPECT_EQ(reg::send_printer_control(context, 2, 15), 0);
    const auto first = receipts.wait_for_jobs(1);
    ASSERT_EQ(first.size(), 1u) << cups.error_log_tail();
    // The job is everything since the open: sequence 1 (2 bytes), "SALE 1" (6), the line end (2),
    // "TOTAL 4.50" (10) and the cutter sequence (3), 23 bytes with the final zero.
    EXPECT_EQ(first[0], std::string("\x1b@SALE 1\r\nTOTAL 4.50\x1dV\x00", 23));

    EXPECT_EQ(reg::send_printer_control(context, 2, 11), 0); // the drawer opens at once
    // The drawer kick has already gone out as a job of its own, so this text starts a new one,
    // which the close submits. It carries no sequence 1, since that is sent only when the slot is
    // opened.
    std::fputs("SALE 2", stream);
    EXPECT_EQ(reg::close_printer(context, 2), 0);

    std::FILE* order = reg::open_printer(context, 1, false);
    ASSERT_NE(order, nullptr);
    std::fputs("2 x SOUP\r\n", order);
    EXPECT_EQ(reg::close_printer(context, 1), 0);
    cupsSetServer(nullptr);

    const auto jobs = receipts.wait_for_jobs(3);
    ASSERT_EQ(jobs.size(), 3u) << cups.error_log_tail();
    EXPECT_EQ(jobs[1], std::string("\x1bp\x00", 3));
    EXPECT_EQ(jobs[2], "SALE 2");
    const auto orders = kitchen.wait_for_jobs(1);
    ASSERT_EQ(orders.size(), 1u) << cups.error_log_tail();
    EXPECT_EQ(orders[0], "2 x SOUP\r\n");
}

TEST_F(slots_TableTest, CupsQueueThatCannotTakeJobsGivesNoStreamAndSaysWhy) {
    // Turned on first, because the callers see only a null stream; the reason is found in the log.
    context.Options.DiagnosticLog = true;
    // No scheduler listens on this socket.
    cupsSetServer((fx.root + "/no-scheduler.sock").c_str());
    write_printers({{"cups:Kitchen", 0, {}}, {"cups:", 0, {}}});
    EXPECT_EQ(reg::open_printer(context, 1, false), nullptr);
    EXPECT_EQ(reg::open_printer(context, 2, false), nullptr);
    cupsSetServer(nullptr);
    // A queue that can't be used must not fall back to a file of that name in the working
    // directory.
    EXPECT_FALSE(platform::fs::file_exists(fx.term + "/cups:Kitchen"));
    context.CloseDiagnosticLog();
    const std::string log = read_whole_file(fx.term + "/ZuzLog20260615.txt");
    EXPECT_NE(
        log.find("printer 1 (cups:Kitchen): printer output cups:Kitchen (CUPS queue Kitchen): no such queue"),
        std::string::npos)
        << log;
    EXPECT_NE(log.find("printer 2 (cups:): printer output cups:: no CUPS queue named"), std::string::npos)
        << log;
}

// The till's own tillpoint.INI says where its ports are; a table made afterwards prints there.
TEST_F(slots_TableTest, TheTillsOwnIniMapsItsSerialAndParallelPorts) {
    testsupport::PtyPair pty;
    const std::string lpt = fx.root + "/lpt2.out";
    testsupport::write_text_file(fx.term + "/tillpoint.INI",
                                 "[Ports]\r\nCOM3=" + pty.near_path() + "\r\nLPT2=" + lpt + "\r\n");
    // The fixture's own table was made before this tillpoint.INI existed, so it knows nothing of
    // the ports. The new table has no recording output yet and is given it again.
    context.PrinterSlots = std::make_unique<reg::PrinterSlotTable>(context);
    table().SetWindowsOutput(windows);
    write_printers({{"COM3", 0, {}}, {"", 0, {}}, {"LPT2", 0, {}}});

    std::FILE* serial = reg::open_printer(context, 1, false);
    ASSERT_NE(serial, nullptr);
    std::fputs("to the pty", serial);
    // Text written straight to the stream is sent only when the buffer is flushed; without this
    // the read on the far end would wait for nothing.
    std::fflush(serial);
    EXPECT_EQ(pty.far_read(10, 2000), "to the pty");
    reg::close_printer(context, 1);

    std::FILE* parallel = reg::open_printer(context, 3, false);
    ASSERT_NE(parallel, nullptr);
    std::fputs("to lpt2", parallel);
    EXPECT_EQ(reg::close_printer(context, 3), 0);
    EXPECT_EQ(read_whole_file(lpt), "to lpt2");
}

TEST_F(slots_TableTest, WindowsSlotSpoolsCodesAndPrintsTheSpoolFile) {
    // "epson" is the beginning of an installed name, which makes slot 2 a Windows slot. Its stored
    // sequence 3, "XX", is there to show that such a slot does not send the bytes of its record.
    write_printers({{"", 0, {}}, {"epson", 40, {{3, "\x02XX"}}}});
    std::FILE* stream = reg::open_printer(context, 2, false);
    ASSERT_NE(stream, nullptr);
    EXPECT_TRUE(table().IsWindowsPrinter(2));
    // Device gives the spool file that the stream writes to, while FileDevice keeps the name from
    // the record.
    EXPECT_EQ(table().Device(2), "PRINTER2.TXT");
    EXPECT_EQ(table().FileDevice(2), "epson");
    EXPECT_EQ(windows.count("setup 2 epson 40"), 1);

    EXPECT_EQ(reg::send_printer_control(context, 2, 3), 0);
    std::fflush(stream);
    // The literal is split because D is a hex digit and would otherwise be read as part of the
    // escape.
    EXPECT_EQ(term_file("PRINTER2.TXT"), "\x1b"
                                         "D");
    reg::send_printer_control(context, 2, 8);
    reg::send_printer_control(context, 2, 11);
    reg::send_printer_control(context, 2, 0);
    std::fflush(stream);
    EXPECT_EQ(term_file("PRINTER2.TXT"), "\x1b"
                                         "D\r\n\x1b"
                                         "A");

    // On a Windows slot this number writes no code: it hands the spool file to the output and
    // empties it. The same stream stays open for the next receipt, as the "TOTAL" below shows.
    EXPECT_EQ(reg::send_printer_control(context, 2, 7), 0);
    ASSERT_EQ(windows.printed.size(), 1u);
    EXPECT_EQ(windows.printed[0], "\x1b"
                                  "D\r\n\x1b"
                                  "A");
    EXPECT_EQ(term_file("PRINTER2.TXT"), ""); // an empty spool file again
    std::fputs("TOTAL", stream);
    EXPECT_EQ(reg::send_printer_control(context, 2, 15), 0);
    ASSERT_EQ(windows.printed.size(), 2u);
    EXPECT_EQ(windows.printed[1], "TOTAL");

    std::fputs("last", stream);
    // Aborting tells the output but does not discard the spooled text: "last" is still printed by
    // the close. That makes three prints in all, from sequence 7, sequence 15 and the close.
    EXPECT_EQ(reg::abort_windows_job(context, 2), 1);
    EXPECT_EQ(windows.count("abort 2"), 1);
    EXPECT_EQ(reg::close_printer(context, 2), 0);
    EXPECT_EQ(windows.count("print 2"), 3);
    EXPECT_EQ(windows.printed.back(), "last");
    EXPECT_EQ(table().SlotStream(2), nullptr);
}

TEST_F(slots_TableTest, FontAndValueGoToTheWindowsOutput) {
    table().SetWindowsFont(2, {"Courier New", 12});
    table().SetWindowsValue(2, 67);
    // The list holds these two calls and nothing else, so both settings pass straight through
    // without loading printers.dat or looking up a printer.
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"font 2 Courier New 12", "value 2 67"}));
}

TEST_F(slots_TableTest, InstalledPrinterTestIsExactTrimmedAndCaseBlind) {
    EXPECT_TRUE(table().IsInstalledWindowsPrinter("  epson tm-t88 "));
    EXPECT_TRUE(table().IsInstalledWindowsPrinter("HP LASERJET 4"));
    // The beginning of a name is enough to bind a slot, but not here: this question needs the full
    // name.
    EXPECT_FALSE(table().IsInstalledWindowsPrinter("EPSON"));
    EXPECT_FALSE(table().IsInstalledWindowsPrinter(""));
}

struct slots_SpoolCase {
    const char* name;
    int slot;
    std::string device;
    // In the cases below this number matters for slot 1 and the next one for slot 2. "Slot2" sets
    // both to 3 and still gets its spool file.
    int paperLpt2 = 0;
    int paper = 0;
    bool lodgeTarr = false;
    std::string expected;
    bool windowsSlot = true;
    // Says whether the output should have been asked about the slot during the load.
    bool asked = true;
};

void PrintTo(const slots_SpoolCase& c, std::ostream* os) {
    *os << c.name;
}

class slots_SpoolTest : public slots_TableTest, public testing::WithParamInterface<slots_SpoolCase> {};

TEST_P(slots_SpoolTest, SpoolFileNamesFollowTheSlotsRules) {
    const slots_SpoolCase& c = GetParam();
    fx.set_terminal_number(shared::TermTagField::si_paper_type_lpt2, c.paperLpt2);
    fx.set_terminal_number(shared::TermTagField::si_paper_type, c.paper);
    // The paper types are taken from the loaded settings records, so they have to be written and
    // loaded before the printer records, whose load decides the spool names.
    context.LoadSettingsRecords();
    context.lodgeTarr = c.lodgeTarr;
    std::vector<slots_Printer> printers(4);
    // Slots count from 1 and the vector from 0. The other three records stay empty.
    printers[c.slot - 1].device = c.device;
    write_printers(printers);
    ASSERT_GE(table().LoadPrinterRecords(), 0);
    EXPECT_EQ(table().Device(c.slot), c.expected);
    EXPECT_EQ(table().IsWindowsPrinter(c.slot), c.windowsSlot);
    EXPECT_EQ(table().FileDevice(c.slot), c.device);
    EXPECT_EQ(windows.count("setup " + std::to_string(c.slot) + " " + c.device + " 0"), c.asked ? 1 : 0);
}

// A Windows slot normally gets PRINTERn.TXT. It keeps its own name for paper type 3 on slot 1, for
// 4 or 5 on slot 2, and on slot 3 when the full printer name is given: "EPSON" gives PRINTER3.TXT,
// " epson tm-t88" does not. With lodgeTarr, slot 4 counts as a Windows slot without being looked
// up.
INSTANTIATE_TEST_SUITE_P(
    Spool, slots_SpoolTest,
    testing::Values(slots_SpoolCase{"Slot1", 1, "EPSON", 0, 0, false, "PRINTER1.TXT"},
                    slots_SpoolCase{"Slot1GraphicsInvoice", 1, "EPSON", 3, 0, false, "EPSON"},
                    slots_SpoolCase{"Slot1File", 1, "out1.prn", 0, 0, false, "out1.prn", false},
                    slots_SpoolCase{"Slot2", 2, "HP", 3, 3, false, "PRINTER2.TXT"},
                    slots_SpoolCase{"Slot2GraphicsInvoice", 2, "HP", 0, 4, false, "HP"},
                    slots_SpoolCase{"Slot2SmartGraphicsInvoice", 2, "HP", 0, 5, false, "HP"},
                    slots_SpoolCase{"Slot3Prefix", 3, "EPSON", 0, 0, false, "PRINTER3.TXT"},
                    slots_SpoolCase{"Slot3ExactName", 3, " epson tm-t88", 0, 0, false, " epson tm-t88"},
                    slots_SpoolCase{"Slot4", 4, "HP LaserJet", 0, 0, false, "PRINTER4.TXT"},
                    slots_SpoolCase{"Slot4File", 4, "out4.prn", 0, 0, false, "out4.prn", false},
                    slots_SpoolCase{"Slot4LodgeTarr", 4, "Kitchen Laser", 0, 0, true, "Kitchen Laser", true,
                                    false}),
    [](const testing::TestParamInfo<slots_SpoolCase>& info) { return info.param.name; });

TEST_F(slots_TableTest, DefaultWindowsOutputBindsNothingAndSaysSo) {
    context.Options.DiagnosticLog = true;
    // A local table that hides the fixture's function of the same name. SetWindowsOutput is not
    // called on it, so it works with the default output.
    reg::PrinterSlotTable table(context);
    write_printers({{"EPSON", 0, {}}});
    ASSERT_EQ(table.LoadPrinterRecords(), 1876);
    // The recording output would have bound "EPSON". The default one binds nothing, so the slot
    // keeps the name as an ordinary device.
    EXPECT_FALSE(table.IsWindowsPrinter(1));
    EXPECT_EQ(table.Device(1), "EPSON");
    context.CloseDiagnosticLog();
    const std::string log = read_whole_file(fx.term + "/ZuzLog20260615.txt");
    EXPECT_NE(log.find("Windows printer output not available: printer 1 (EPSON)"), std::string::npos) << log;
}

} // namespace
