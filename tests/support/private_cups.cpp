// The private CUPS scheduler of the tests and the raw network printer its queues print to.
#include "private_cups.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace testsupport {

namespace {

constexpr const char* kCupsd = "/usr/sbin/cupsd";
constexpr const char* kLpadmin = "/usr/sbin/lpadmin";
constexpr const char* kSocketBackend = "/usr/lib/cups/backend/socket";
constexpr int kStartTimeoutMs = 10000;
constexpr int kStopTimeoutMs = 5000;

std::runtime_error system_error(const std::string& what) {
    return std::runtime_error(what + ": " + std::strerror(errno));
}

} // namespace

// ---- RawPrinterPeer ----

RawPrinterPeer::RawPrinterPeer() {
    listen_fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listen_fd_ < 0) throw system_error("raw printer peer: socket");
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (::bind(listen_fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(listen_fd_, 4) != 0 ||
        ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
        ::pipe2(stop_pipe_, O_CLOEXEC) != 0) {
        const auto error = system_error("raw printer peer: listening on 127.0.0.1");
        ::close(listen_fd_);
        throw error;
    }
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] { serve(); });
}

RawPrinterPeer::~RawPrinterPeer() {
    const char stop = 's';
    if (::write(stop_pipe_[1], &stop, 1) != 1) {
        // The thread also ends when the pipe's write end closes below.
    }
    ::close(stop_pipe_[1]);
    thread_.join();
    ::close(stop_pipe_[0]);
    ::close(listen_fd_);
}

void RawPrinterPeer::serve() {
    for (;;) {
        pollfd waiting[2] = {{stop_pipe_[0], POLLIN, 0}, {listen_fd_, POLLIN, 0}};
        if (::poll(waiting, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (waiting[0].revents != 0) return;
        if ((waiting[1].revents & POLLIN) == 0) continue;
        const int job = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
        if (job < 0) continue;
        std::string bytes;
        for (;;) {
            pollfd reading[2] = {{stop_pipe_[0], POLLIN, 0}, {job, POLLIN, 0}};
            if (::poll(reading, 2, -1) < 0 && errno != EINTR) break;
            if (reading[0].revents != 0) {
                ::close(job);
                return;
            }
            char buffer[4096];
            const ssize_t n = ::read(job, buffer, sizeof(buffer));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            bytes.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(job);
        {
            std::lock_guard lock(mutex_);
            jobs_.push_back(std::move(bytes));
        }
        changed_.notify_all();
    }
}

std::vector<std::string> RawPrinterPeer::wait_for_jobs(std::size_t count, int timeout_ms) {
    std::unique_lock lock(mutex_);
    changed_.wait_for(lock, std::chrono::milliseconds(timeout_ms), [&] { return jobs_.size() >= count; });
    return jobs_;
}

// ---- PrivateCups ----

std::string PrivateCups::unavailable_reason() {
    for (const char* program : {kCupsd, kLpadmin, kSocketBackend}) {
        if (!std::filesystem::exists(program))
            return std::string(program) + " is not installed (Debian's cups): no private CUPS scheduler";
    }
    return {};
}

PrivateCups::PrivateCups() : socket_(dir_.file("cups.sock")) {
    for (const char* sub : {"spool", "tmp", "cache", "state", "log", "ssl"})
        make_dirs(dir_.file(sub));
    // The backends run as the scheduler's user, who must reach the spooled files.
    ::chmod(dir_.path().c_str(), 0755);
    write_text_file(dir_.file("cupsd.conf"), "Listen " + socket_ +
                                                 "\nBrowsing No\nWebInterface No\nLogLevel debug\n"
                                                 "<Location />\nOrder allow,deny\nAllow all\n</Location>\n");
    write_text_file(dir_.file("cups-files.conf"),
                    "ServerRoot " + dir_.path() + "\nRequestRoot " + dir_.file("spool") + "\nTempDir " +
                        dir_.file("tmp") + "\nCacheDir " + dir_.file("cache") + "\nStateDir " +
                        dir_.file("state") + "\nServerKeychain " + dir_.file("ssl") + "\nPrintcap " +
                        dir_.file("state/printcap") + "\nAccessLog " + dir_.file("log/access_log") +
                        "\nErrorLog " + dir_.file("log/error_log") + "\nPageLog " +
                        dir_.file("log/page_log") + "\n");
    cupsd_.start(kCupsd, {"-f", "-c", dir_.file("cupsd.conf"), "-s", dir_.file("cups-files.conf")});
    const auto start = std::chrono::steady_clock::now();
    while (!std::filesystem::exists(socket_)) {
        if (const auto ended = cupsd_.wait_for(10)) {
            throw std::runtime_error("cupsd ended (" + std::to_string(*ended) + ") before it listened:\n" +
                                     error_log_tail());
        }
        if (std::chrono::steady_clock::now() - start > std::chrono::milliseconds(kStartTimeoutMs))
            throw std::runtime_error("cupsd did not listen on " + socket_ + " within 10 s:\n" +
                                     error_log_tail());
    }
}

PrivateCups::~PrivateCups() {
    if (!cupsd_.running()) return;
    cupsd_.kill(SIGTERM);
    if (!cupsd_.wait_for(kStopTimeoutMs)) {
        cupsd_.kill(SIGKILL);
        cupsd_.wait();
    }
}

void PrivateCups::add_raw_queue(const std::string& name, const RawPrinterPeer& printer) {
    ChildProcess lpadmin;
    lpadmin.start(kLpadmin, {"-h", socket_, "-p", name, "-E", "-v",
                             "socket://127.0.0.1:" + std::to_string(printer.port())});
    const auto added = lpadmin.wait_for(kStartTimeoutMs);
    if (!added) lpadmin.kill();
    if (added != 0)
        throw std::runtime_error("lpadmin could not add the raw queue " + name + ":\n" + error_log_tail());
}

std::string PrivateCups::error_log_tail() const {
    const std::string log = read_whole_file(dir_.file("log/error_log"));
    if (log.empty()) return "(no error log)";
    std::size_t from = log.size();
    for (int lines = 0; lines < 30 && from > 0; ++lines) {
        const auto newline = log.rfind('\n', from - 1);
        if (newline == std::string::npos) {
            from = 0;
            break;
        }
        from = newline;
    }
    return log.substr(from);
}

} // namespace testsupport
