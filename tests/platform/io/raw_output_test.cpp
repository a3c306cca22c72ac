#include "platform/io/raw_output.h"
#include "platform/io/serial_raw_sink.h"

#include <cups/cups.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

#include "child_process.h"
#include "private_cups.h"
#include "pty_pair.h"
#include "temp_dir.h"

using platform::io::open_raw_sink;
using platform::io::parse_raw_target;
using platform::io::RawOutputError;
using platform::io::RawSink;
using platform::io::RawTargetKind;
using platform::io::SerialSinkFactory;
using platform::io::set_serial_sink_factory;
using ::testing::HasSubstr;
using testsupport::ChildProcess;
using testsupport::TempDir;

namespace {

std::string raw_all_byte_values() {
    std::string bytes;
    for (int b = 0; b < 256; ++b)
        bytes += static_cast<char>(b);
    return bytes;
}

std::int64_t raw_elapsed_ms(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - since)
        .count();
}

struct RawTargetCase {
    const char* label; // the test's name
    const char* text;
    RawTargetKind kind;
    const char* name;
};

void PrintTo(const RawTargetCase& c, std::ostream* os) {
    *os << '"' << c.text << '"';
}

class RawTargetParseTest : public ::testing::TestWithParam<RawTargetCase> {};

TEST_P(RawTargetParseTest, ChoosesTheSinkKindAndName) {
    const RawTargetCase& c = GetParam();
    const auto target = parse_raw_target(c.text);
    EXPECT_EQ(static_cast<int>(target.kind), static_cast<int>(c.kind));
    EXPECT_EQ(target.name, c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Targets, RawTargetParseTest,
    ::testing::Values(
        RawTargetCase{"CupsQueue", "cups:Kitchen", RawTargetKind::CupsQueue, "Kitchen"},
        RawTargetCase{"CupsPrefixInAnyCaseTrimmed", " CUPS:Receipt_1 ", RawTargetKind::CupsQueue,
                      "Receipt_1"},
        RawTargetCase{"ComPort", "COM1", RawTargetKind::SerialPort, "COM1"},
        RawTargetCase{"ComPortLowerCaseWithColon", "com12:", RawTargetKind::SerialPort, "COM12"},
        RawTargetCase{"ComZeroIsAFile", "COM0", RawTargetKind::PlainFile, "COM0"},
        RawTargetCase{"NameStartingWithComIsAFile", "COMPANY.PRN", RawTargetKind::PlainFile, "COMPANY.PRN"},
        RawTargetCase{"DeviceUnderDev", "/dev/usb/lp0", RawTargetKind::DeviceFile, "/dev/usb/lp0"},
        RawTargetCase{"PlainFileName", "KESTO.PRN", RawTargetKind::PlainFile, "KESTO.PRN"},
        RawTargetCase{"PathOutsideDevIsAFile", "/tmp/receipt.out", RawTargetKind::PlainFile,
                      "/tmp/receipt.out"}),
    [](const ::testing::TestParamInfo<RawTargetCase>& info) { return std::string(info.param.label); });

TEST(RawOutputTest, FileSinkCreatesTheFileAndAppendsEachOutput) {
    TempDir dir;
    const std::string path = dir.file("receipt.prn");
    const std::string bytes = raw_all_byte_values();
    for (int copy = 0; copy < 2; ++copy) {
        auto sink = open_raw_sink(path, 1000);
        sink->write(bytes.substr(0, 100));
        sink->write(bytes.substr(100));
        sink->close();
    }
    EXPECT_EQ(testsupport::read_whole_file(path), bytes + bytes);

    try {
        open_raw_sink(dir.file("missing/folder/receipt.prn"), 1000);
        FAIL() << "a file in a missing folder cannot be opened";
    } catch (const RawOutputError& e) {
        EXPECT_THAT(e.what(), HasSubstr("missing/folder/receipt.prn"));
    }
}

TEST(RawOutputTest, PtyDeviceReceivesEveryByteUnchanged) {
    testsupport::PtyPair pty;
    const std::string device = std::filesystem::canonical(pty.near_path()).string();
    ASSERT_EQ(parse_raw_target(device).kind, RawTargetKind::DeviceFile) << device;

    const std::string bytes = raw_all_byte_values();
    auto sink = open_raw_sink(device, 2000);
    sink->write(bytes);
    const std::string got = pty.far_read(bytes.size(), 5000);
    sink->close();
    EXPECT_EQ(got, bytes);
}

TEST(RawOutputTest, DeviceThatDoesNotDrainGivesUpAfterTheTimeOut) {
    // The far end is open but never read: once socat and both terminals' buffers are full,
    // the near end stops taking bytes.
    testsupport::PtyPair pty;
    const std::string device = std::filesystem::canonical(pty.near_path()).string();
    auto sink = open_raw_sink(device, 300);
    const std::string block(4 << 20, 'x');
    const auto start = std::chrono::steady_clock::now();
    try {
        sink->write(block);
        FAIL() << "4 MB cannot fit in the buffers of an unread terminal";
    } catch (const RawOutputError& e) {
        EXPECT_THAT(e.what(), HasSubstr(device));
        EXPECT_THAT(e.what(), HasSubstr("did not take the output within 300 ms"));
    }
    const auto waited = raw_elapsed_ms(start);
    EXPECT_GE(waited, 300);
    EXPECT_LT(waited, 5000);
}

TEST(RawOutputTest, SerialTargetsGoThroughTheInstalledFactory) {
    const SerialSinkFactory previous = set_serial_sink_factory({});
    try {
        open_raw_sink("COM2", 1000);
        FAIL() << "no serial factory is installed";
    } catch (const RawOutputError& e) {
        EXPECT_THAT(e.what(), HasSubstr("COM2"));
        EXPECT_THAT(e.what(), HasSubstr("serial printer output is not available"));
    }

    std::string asked_port;
    int asked_timeout = 0;
    set_serial_sink_factory([&](const std::string& port, int timeout_ms) -> std::unique_ptr<RawSink> {
        asked_port = port;
        asked_timeout = timeout_ms;
        throw RawOutputError("port " + port + " is busy");
    });
    EXPECT_THROW(open_raw_sink(" com3 ", 750), RawOutputError);
    EXPECT_EQ(asked_port, "COM3");
    EXPECT_EQ(asked_timeout, 750);
    set_serial_sink_factory(previous);
}

TEST(RawOutputTest, CupsQueueErrorsCarryTheTargetAndTheCupsReason) {
    TempDir dir;
    // No scheduler listens on this socket: creating the job fails at once.
    cupsSetServer(dir.file("no-scheduler.sock").c_str());
    try {
        open_raw_sink("cups:Receipt", 1000);
        ADD_FAILURE() << "no CUPS scheduler is reachable";
    } catch (const RawOutputError& e) {
        EXPECT_THAT(e.what(), HasSubstr("cups:Receipt"));
        EXPECT_THAT(e.what(), HasSubstr("cannot create a job"));
        ASSERT_NE(cupsLastErrorString(), nullptr);
        EXPECT_STRNE(cupsLastErrorString(), "");
        EXPECT_THAT(e.what(), HasSubstr(cupsLastErrorString()));
    }
    cupsSetServer(nullptr);
}

// The same bytes through a real raw queue of a private CUPS scheduler, where CUPS is installed:
// the queue prints through CUPS's socket backend to a network printer the test plays.
TEST(RawOutputTest, CupsRawQueueWritesTheBytesUnchanged) {
    if (const std::string why = testsupport::PrivateCups::unavailable_reason(); !why.empty())
        GTEST_SKIP() << why;
    testsupport::PrivateCups cups;
    testsupport::RawPrinterPeer printer;
    cups.add_raw_queue("RawTest", printer);

    cupsSetServer(cups.server().c_str());
    const std::string bytes = raw_all_byte_values();
    const std::string receipt("\x1b@second job\x1dV\x00", 15); // ends in a zero byte
    {
        // Each sink is one job, its writes one document.
        auto first = open_raw_sink("cups:RawTest", 5000);
        first->write(bytes.substr(0, 100));
        first->write("");
        first->write(bytes.substr(100));
        first->close();
        auto second = open_raw_sink(" CUPS:RawTest ", 5000);
        second->write(receipt);
        second->close();
        EXPECT_THROW(second->write("late"), RawOutputError);
    }
    // A queue the scheduler does not have: the error names the target and CUPS's reason.
    try {
        open_raw_sink("cups:NoSuchQueue", 5000);
        ADD_FAILURE() << "a queue the scheduler does not have took a job";
    } catch (const RawOutputError& e) {
        EXPECT_THAT(e.what(), HasSubstr("cups:NoSuchQueue"));
        EXPECT_THAT(e.what(), HasSubstr("cannot create a job"));
    }
    cupsSetServer(nullptr);

    const auto jobs = printer.wait_for_jobs(2);
    ASSERT_EQ(jobs.size(), 2u) << cups.error_log_tail();
    EXPECT_EQ(jobs[0], bytes);
    EXPECT_EQ(jobs[1], receipt);
}

TEST(RawOutputTest, PagePrinterNamesAreMatchedWhole) {
    // Whatever is installed here, a made-up name and an empty one are not page printers,
    // and every listed printer is found under its own name in other case with blanks around.
    EXPECT_FALSE(platform::io::is_installed_page_printer("No Such Printer 7f3a"));
    EXPECT_FALSE(platform::io::is_installed_page_printer("   "));
    for (const std::string& name : platform::io::installed_page_printers()) {
        std::string other_case = name;
        for (char& c : other_case)
            c = static_cast<char>(std::islower(static_cast<unsigned char>(c)) ? std::toupper(c)
                                                                              : std::tolower(c));
        EXPECT_TRUE(platform::io::is_installed_page_printer(" " + other_case + " ")) << name;
    }
}

// Installs the serial factory for a test and puts the previous one back.
class SerialRawSinkTest : public ::testing::Test {
protected:
    void use(const platform::io::PortMap& map) { previous_ = platform::io::use_serial_ports_for_raw_output(map); }
    void TearDown() override { platform::io::set_serial_sink_factory(previous_); }

private:
    platform::io::SerialSinkFactory previous_;
};

TEST_F(SerialRawSinkTest, AComTargetReceivesEveryByteUnchanged) {
    testsupport::PtyPair pty;
    platform::io::PortMap map;
    map.set_device(5, pty.near_path());
    use(map);

    const std::string bytes = raw_all_byte_values();
    auto sink = open_raw_sink(" com5 ", 1000);
    sink->write(bytes);
    sink->write(bytes);
    EXPECT_EQ(pty.far_read(2 * bytes.size()), bytes + bytes);
    sink->close();
    EXPECT_THROW(sink->write("x"), RawOutputError);
}

TEST_F(SerialRawSinkTest, APortThatDoesNotDrainGivesUpAfterTheTimeOutNamingPortAndDevice) {
    testsupport::PtyPair pty; // the far end is never read
    platform::io::PortMap map;
    map.set_device(5, pty.near_path());
    use(map);

    auto sink = open_raw_sink("COM5", 300);
    const auto start = std::chrono::steady_clock::now();
    try {
        sink->write(std::string(4 << 20, 'A'));
        FAIL() << "a write to a port that does not drain ended";
    } catch (const RawOutputError& e) {
        EXPECT_THAT(e.what(), HasSubstr("COM5"));
        EXPECT_THAT(e.what(), HasSubstr(pty.near_path()));
    }
    const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    EXPECT_GE(waited.count(), 300);
    EXPECT_LT(waited.count(), 10000);
}

TEST_F(SerialRawSinkTest, AMissingDeviceIsAnErrorNamingPortAndPath) {
    testsupport::PtyPair pty;
    platform::io::PortMap map;
    map.set_device(6, pty.dir().file("no_such_tty"));
    use(map);
    try {
        open_raw_sink("COM6", 300);
        FAIL() << "a missing device opened";
    } catch (const RawOutputError& e) {
        EXPECT_THAT(e.what(), HasSubstr("COM6"));
        EXPECT_THAT(e.what(), HasSubstr("no_such_tty"));
    }
}

} // namespace
