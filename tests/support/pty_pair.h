// A pair of connected pseudo-terminals made by socat for the tests of serial devices: the port
// under test opens one end by its full path, the test plays the far device on the other end.
// Both ends are raw 8N1 and have no modem lines.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <stdexcept>
#include <string>
#include <string_view>
#include <thread>

#include "child_process.h"
#include "temp_dir.h"

namespace testsupport {

class PtyPair {
public:
    PtyPair() {
        // Link names carry the temporary folder's unique name: QSerialPort locks a port by its
        // file name, and test programs may run side by side.
        const std::string tag = dir_.path().substr(dir_.path().rfind('/') + 1);
        near_ = dir_.file(tag + "_near");
        far_path_ = dir_.file(tag + "_far");
        socat_.start("/usr/bin/socat", {"pty,raw,echo=0,link=" + near_, "pty,raw,echo=0,link=" + far_path_});
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        struct stat st {};
        while (::stat(near_.c_str(), &st) != 0 || ::stat(far_path_.c_str(), &st) != 0) {
            if (std::chrono::steady_clock::now() > until) throw std::runtime_error("socat made no pseudo-terminals");
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        far_fd_ = ::open(far_path_.c_str(), O_RDWR | O_NOCTTY);
        if (far_fd_ < 0) throw std::runtime_error("cannot open " + far_path_);
    }
    ~PtyPair() { hang_up(); }
    PtyPair(const PtyPair&) = delete;
    PtyPair& operator=(const PtyPair&) = delete;

    // The end the port under test opens.
    const std::string& near_path() const { return near_; }
    const testsupport::TempDir& dir() const { return dir_; }
    // The far end's descriptor (for queries such as the bytes waiting to be read).
    int far_fd() const { return far_fd_; }

    // Writes every byte to the far end.
    void far_write(std::string_view bytes) {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(far_fd_, bytes.data() + done, bytes.size() - done);
            if (n < 0) throw std::runtime_error("cannot write the far end");
            done += static_cast<std::size_t>(n);
        }
    }

    // Reads exactly count bytes from the far end, within timeout_ms of real time (a safety
    // net against a hang); fewer when they do not come.
    std::string far_read(std::size_t count, int timeout_ms = 5000) {
        std::string out;
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
        char chunk[4096];
        while (out.size() < count && std::chrono::steady_clock::now() < until) {
            pollfd pfd {far_fd_, POLLIN, 0};
            if (::poll(&pfd, 1, 20) <= 0) continue;
            const ssize_t n = ::read(far_fd_, chunk, std::min(sizeof chunk, count - out.size()));
            if (n > 0) out.append(chunk, static_cast<std::size_t>(n));
        }
        return out;
    }

    // The far device goes away: its end is closed and socat ends, which closes the near
    // end's master, so the near end sees a hang-up.
    void hang_up() {
        if (far_fd_ >= 0) ::close(far_fd_);
        far_fd_ = -1;
        if (!stopped_) {
            // SIGKILL: socat has been seen to stay in its wait after taking a SIGTERM. The
            // kernel closes its masters either way.
            socat_.kill(SIGKILL);
            socat_.wait();
            stopped_ = true;
        }
    }

private:
    testsupport::TempDir dir_;
    std::string near_;
    std::string far_path_;
    int far_fd_ = -1;
    testsupport::ChildProcess socat_;
    bool stopped_ = false;
};

// Waits (real time, at most 5 s) until the descriptor holds at least count unread bytes.
inline bool wait_for_input(int fd, int count) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < until) {
        int available = 0;
        if (::ioctl(fd, FIONREAD, &available) == 0 && available >= count) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return false;
}

} // namespace testsupport
