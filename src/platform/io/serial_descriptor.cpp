// Purge, output drain and byte reads on a serial descriptor owned elsewhere.
#include "platform/io/serial_descriptor.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace platform::io {

namespace {

// One step of a timed wait: up to a millisecond of real time for `events` on the descriptor
// (none: a plain pause), then the clock moved by at least a millisecond.
void wait_step(int fd, short events, Clock& clock) {
    const std::int64_t before = clock.ticks_ms();
    pollfd waiting{fd, events, 0};
    ::poll(&waiting, events != 0 ? 1 : 0, 1);
    if (clock.ticks_ms() == before) clock.sleep_ms(1);
}

} // namespace

bool purge_serial_input(int fd) {
    return fd >= 0 && ::tcflush(fd, TCIFLUSH) == 0;
}

bool purge_serial_output(int fd) {
    return fd >= 0 && ::tcflush(fd, TCOFLUSH) == 0;
}

bool wait_serial_output_sent(int fd, Clock& clock, int idle_ms) {
    int queued = 0;
    if (fd < 0 || ::ioctl(fd, TIOCOUTQ, &queued) != 0) return false;
    int last = queued;
    std::int64_t last_progress = clock.ticks_ms();
    while (queued > 0) {
        if (clock.ticks_ms() - last_progress >= idle_ms) return false;
        wait_step(fd, 0, clock);
        if (::ioctl(fd, TIOCOUTQ, &queued) != 0) return false;
        if (queued < last) {
            last = queued;
            last_progress = clock.ticks_ms();
        }
    }
    return true;
}

int read_serial_byte(int fd, Clock& clock, int timeout_ms) {
    if (fd < 0) return -1;
    const std::int64_t start = clock.ticks_ms();
    for (;;) {
        pollfd waiting{fd, POLLIN, 0};
        const int ready = ::poll(&waiting, 1, 0);
        if (ready > 0 && (waiting.revents & POLLIN) != 0) {
            unsigned char byte = 0;
            const ssize_t n = ::read(fd, &byte, 1);
            if (n == 1) return byte;
            if (n == 0 || (errno != EAGAIN && errno != EINTR)) return -1;
        } else if (ready > 0 && (waiting.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
            return -1;
        } else if (ready < 0 && errno != EINTR) {
            return -1;
        }
        if (clock.ticks_ms() - start >= timeout_ms) return -1;
        wait_step(fd, POLLIN, clock);
    }
}

} // namespace platform::io
