#include "platform/io/serial_raw_sink.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "serial_pty_pair.h"

namespace {

using platform::io::open_raw_sink;
using platform::io::PortMap;
using platform::io::RawOutputError;
using platform::io::use_serial_ports_for_raw_output;
using ::testing::HasSubstr;

std::string every_byte_value() {
    std::string bytes;
    for (int b = 0; b < 256; ++b)
        bytes.push_back(static_cast<char>(b));
    return bytes;
}

// Installs the serial factory for a test and puts the previous one back.
class SerialRawSinkTest : public ::testing::Test {
protected:
    void use(const PortMap& map) { previous_ = use_serial_ports_for_raw_output(map); }
    void TearDown() override { platform::io::set_serial_sink_factory(previous_); }

private:
    platform::io::SerialSinkFactory previous_;
};

TEST_F(SerialRawSinkTest, AComTargetReceivesEveryByteUnchanged) {
    serialtest::PtyPair pty;
    PortMap map;
    map.set_device(5, pty.near_path());
    use(map);

    const std::string bytes = every_byte_value();
    auto sink = open_raw_sink(" com5 ", 1000);
    sink->write(bytes);
    sink->write(bytes);
    EXPECT_EQ(pty.far_read(2 * bytes.size()), bytes + bytes);
    sink->close();
    EXPECT_THROW(sink->write("x"), RawOutputError);
}

TEST_F(SerialRawSinkTest, APortThatDoesNotDrainGivesUpAfterTheTimeOutNamingPortAndDevice) {
    serialtest::PtyPair pty; // the far end is never read
    PortMap map;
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
    serialtest::PtyPair pty;
    PortMap map;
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
