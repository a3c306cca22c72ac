#include "shared/devices/scanner_thread.h"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>

#include "platform/io/serial_port.h"
#include "platform/ui/window_messages.h"
#include "shared/devices/scanner.h"

namespace shared {

namespace {

// A read that fills this many bytes may be followed at once by the rest of the code.
constexpr std::size_t kScanBytes = 20;
// How long a posted scan waits to be taken before a newer one replaces it.
constexpr auto kHandOff = std::chrono::milliseconds(1000);

} // namespace

TScannerThread::TScannerThread(int handle, QObject* receiver)
    : handle_(handle), receiver_(receiver), wake_fd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)) {}

TScannerThread::~TScannerThread() {
    Terminate();
    if (thread_.joinable()) thread_.join();
    if (wake_fd_ >= 0) ::close(wake_fd_);
}

void TScannerThread::Resume() {
    if (thread_.joinable() || terminated_) return;
    thread_ = std::thread([this] { Execute(); });
}

void TScannerThread::Terminate() {
    {
        std::lock_guard lock(mutex_);
        terminated_ = true;
    }
    taken_changed_.notify_all();
    if (wake_fd_ >= 0) {
        const std::uint64_t one = 1;
        while (::write(wake_fd_, &one, sizeof one) < 0 && errno == EINTR) {
        }
    }
}

std::string TScannerThread::last_scan() {
    std::string text;
    {
        std::lock_guard lock(mutex_);
        text = last_scan_;
        taken_ = true;
    }
    taken_changed_.notify_all();
    return text;
}

void TScannerThread::purge() {
    platform::io::SerialPort* port = comm_port(handle_);
    if (!port) return;
    try {
        port->purge_output();
        port->purge_input();
    } catch (const platform::io::PortError&) {
        // A purge that fails leaves old bytes; the wait that follows tells a dead port.
    }
}

void TScannerThread::store(const std::string& text) {
    std::unique_lock lock(mutex_);
    taken_changed_.wait_for(lock, kHandOff, [this] { return taken_ || terminated_.load(); });
    last_scan_ = text;
    taken_ = text.empty();
}

// Reads one code: a read that fills all 20 bytes is followed by another at once, each posted
// on its own, so a longer code is not cut by the purge. False when told to terminate.
bool TScannerThread::read_and_post() {
    for (;;) {
        const std::string bytes = read_comm_bytes(handle_);
        const std::string text = scan_text(bytes, keep_leading_zeros());
        store(text);
        if (terminated_) return false;
        if (!text.empty()) platform::ui::post_window_message(receiver_, platform::ui::WM_SCANNER_READ, 1, 0);
        if (bytes.size() < kScanBytes) return true;
    }
}

void TScannerThread::Execute() {
    while (!terminated_) {
        purge();
        waiting_ = true;
        const bool ready = WaitCommChar(handle_, wake_fd_);
        waiting_ = false;
        if (!ready) {
            if (!terminated_) platform::ui::post_window_message(receiver_, platform::ui::WM_SCANNER_READ, 0, 0);
            break;
        }
        if (!read_and_post()) break;
        purge();
    }
    finished_ = true;
}

} // namespace shared
