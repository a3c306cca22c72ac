// The calls on a serial descriptor owned elsewhere, on the near end of a socat pseudo-terminal
// pair opened the way a printer slot opens its COM port (blocking, read and write): byte reads
// timed on a fixed clock, purge of unread input and the wait for written output to leave.
#include "platform/io/serial_descriptor.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <thread>

#include "pty_pair.h"

namespace {

using platform::io::purge_serial_input;
using platform::io::purge_serial_output;
using platform::io::read_serial_byte;
using platform::io::wait_serial_output_sent;

// The near end of a pair, opened blocking as a printer slot keeps it.
class SerialNearEnd {
public:
    explicit SerialNearEnd(const std::string& path)
        : fd_(::open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC)) {}
    ~SerialNearEnd() {
        if (fd_ >= 0) ::close(fd_);
    }
    SerialNearEnd(const SerialNearEnd&) = delete;
    SerialNearEnd& operator=(const SerialNearEnd&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

class SerialDescriptorTest : public ::testing::Test {
protected:
    testsupport::PtyPair pair;
    SerialNearEnd near{pair.near_path()};
    platform::FixedClock clock;
};

TEST_F(SerialDescriptorTest, BytesWaitingAreReadOneAtATimeWithoutWaiting) {
    ASSERT_GE(near.fd(), 0);
    pair.far_write(std::string("\x00\x7f\xff", 3));
    ASSERT_TRUE(testsupport::wait_for_input(near.fd(), 3));
    EXPECT_EQ(read_serial_byte(near.fd(), clock, 50), 0x00);
    EXPECT_EQ(read_serial_byte(near.fd(), clock, 50), 0x7f);
    EXPECT_EQ(read_serial_byte(near.fd(), clock, 0), 0xff); // a time-out of 0 still looks once
    EXPECT_EQ(clock.ticks_ms(), 0);
    EXPECT_EQ(clock.sleeps(), 0);
}

struct SilentReadCase {
    int timeoutMs;
};

void PrintTo(const SilentReadCase& c, std::ostream* os) {
    *os << c.timeoutMs << " ms";
}

class SerialSilentReadTest : public SerialDescriptorTest,
                             public ::testing::WithParamInterface<SilentReadCase> {};

TEST_P(SerialSilentReadTest, NothingSentEndsAtTheTimeOutOnTheClock) {
    const int timeout = GetParam().timeoutMs;
    EXPECT_EQ(read_serial_byte(near.fd(), clock, timeout), -1);
    EXPECT_GE(clock.ticks_ms(), timeout);
    EXPECT_LE(clock.ticks_ms(), timeout + 1);
}

INSTANTIATE_TEST_SUITE_P(Timeouts, SerialSilentReadTest,
                         ::testing::Values(SilentReadCase{0}, SilentReadCase{1}, SilentReadCase{3},
                                           SilentReadCase{50}));

TEST_F(SerialDescriptorTest, ByteSentWhileWaitingIsReadWhenItComes) {
    std::thread far_device([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        pair.far_write("\x12");
    });
    const int byte = read_serial_byte(near.fd(), clock, 60000);
    far_device.join();
    EXPECT_EQ(byte, 0x12);
    EXPECT_LT(clock.ticks_ms(), 60000);
}

TEST_F(SerialDescriptorTest, HungUpLineAnswersAtOnce) {
    pair.hang_up();
    EXPECT_EQ(read_serial_byte(near.fd(), clock, 60000), -1);
    EXPECT_LT(clock.ticks_ms(), 60000);
}

TEST_F(SerialDescriptorTest, PurgesDropUnreadInputAndTheLineGoesOn) {
    pair.far_write("abc");
    ASSERT_TRUE(testsupport::wait_for_input(near.fd(), 3));
    EXPECT_TRUE(purge_serial_output(near.fd())); // leaves the input alone
    EXPECT_EQ(read_serial_byte(near.fd(), clock, 0), 'a');
    EXPECT_TRUE(purge_serial_input(near.fd()));
    EXPECT_EQ(read_serial_byte(near.fd(), clock, 0), -1);
    pair.far_write("d");
    EXPECT_EQ(read_serial_byte(near.fd(), clock, 60000), 'd');
    ASSERT_EQ(::write(near.fd(), "e", 1), 1);
    EXPECT_EQ(pair.far_read(1), "e");
}

TEST_F(SerialDescriptorTest, WrittenOutputHasLeftWhenTheWaitReturns) {
    ASSERT_EQ(::write(near.fd(), "receipt end", 11), 11);
    EXPECT_TRUE(wait_serial_output_sent(near.fd(), clock, 500));
    EXPECT_EQ(pair.far_read(11), "receipt end");
}

TEST(SerialDescriptorNoLineTest, FilesPipesAndClosedDescriptorsAreNoLine) {
    int pipe_ends[2] = {-1, -1};
    ASSERT_EQ(::pipe(pipe_ends), 0);
    platform::FixedClock clock;
    EXPECT_FALSE(purge_serial_input(pipe_ends[0]));
    EXPECT_FALSE(purge_serial_output(pipe_ends[1]));
    EXPECT_FALSE(wait_serial_output_sent(pipe_ends[1], clock, 500));
    EXPECT_FALSE(purge_serial_input(-1));
    EXPECT_FALSE(purge_serial_output(-1));
    EXPECT_FALSE(wait_serial_output_sent(-1, clock, 500));
    EXPECT_EQ(read_serial_byte(-1, clock, 500), -1);
    ::close(pipe_ends[0]);
    ::close(pipe_ends[1]);
    EXPECT_EQ(clock.ticks_ms(), 0);
}

} // namespace
