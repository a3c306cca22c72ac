/*
 * Sends printer bytes unchanged to whatever a target text names. The text is first classified,
 * then opened as one of the sinks: devices and files share a base that owns the descriptor, a CUPS
 * queue gets a sink holding one job, and a serial port is left to an installed factory. Each sink
 * defined here is ready to write once constructed, refuses writes after close, and closes itself
 * on destruction. The factory is the only state shared between calls and is guarded by a mutex.
 */
#include "platform/io/raw_output.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <QPrinterInfo>
#include <QString>
#include <QStringList>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <mutex>

#include "platform/fs/paths.h"

namespace platform::io {

namespace {

std::string trim_blanks(std::string_view text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    // Text that is empty or all blanks gives an empty string; without this return, substr would
    // get npos as its start and throw.
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return std::string(text.substr(first, last - first + 1));
}

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        // Folds ASCII letters only, so the result does not depend on the locale; 'C' (67) becomes
        // 'c' (99).
        const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; };
        if (lower(text[i]) != lower(prefix[i])) return false;
    }
    return true;
}

// "COM1".."COM255", any case, with an optional trailing colon as Windows allows.
bool is_com_port_name(std::string_view text, std::string& port) {
    if (!text.empty() && text.back() == ':') text.remove_suffix(1);
    // At least four characters means at least one digit, so digits.front() below is valid.
    if (text.size() < 4 || !starts_with_ignoring_case(text, "com")) return false;
    const std::string_view digits = text.substr(3);
    if (digits.size() > 3 || digits.front() == '0') return false;
    for (char c : digits) {
        if (c < '0' || c > '9') return false;
    }
    // `port` is set only on success and without the colon: "com12:" gives "COM12". On a false
    // return it is left untouched.
    port = "COM" + std::string(digits);
    return true;
}

std::string errno_text(int error) {
    return std::strerror(error);
}

std::int64_t steady_ms() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// A sink over an open descriptor: a device or a plain file. `kind` names it in messages.
class DescriptorSink : public RawSink {
public:
    // Virtual dispatch in a destructor stops at this class, so this runs the close() below. It
    // does not run when the constructor throws, but then no descriptor was opened.
    ~DescriptorSink() override { close(); }

    void close() override {
        if (fd_ >= 0) {
            ::close(fd_);
            // The -1 makes a second close do nothing and lets write refuse a closed sink; without
            // it a number since reused for another file could be closed.
            fd_ = -1;
        }
    }

    const std::string& target() const override { return target_; }

protected:
    DescriptorSink(std::string target, std::string path, const char* kind, int flags)
        : target_(std::move(target)), path_(std::move(path)), kind_(kind) {
        // The mode counts only when O_CREAT makes a new file, and the umask reduces it. O_CLOEXEC
        // keeps programs started from this process from holding the device open.
        fd_ = ::open(path_.c_str(), flags | O_CLOEXEC, 0666);
        if (fd_ < 0) fail(std::string("cannot open the ") + kind_ + ": " + errno_text(errno));
    }

    [[noreturn]] void fail(const std::string& what) const {
        throw RawOutputError("printer output " + target_ + " (" + kind_ + " " + path_ + "): " + what);
    }

    std::string target_;
    std::string path_;
    // Not owned: the text must outlive the sink, which the string literals passed by the derived
    // classes do.
    const char* kind_;
    int fd_ = -1;
};

// A device file (a USB or parallel printer, a tty). Opened non-blocking so a device that
// stops taking bytes is noticed: a write waits on poll for at most the time-out without
// progress, then gives up.
class DeviceSink final : public DescriptorSink {
public:
    DeviceSink(std::string target, std::string path, int timeout_ms)
        : DescriptorSink(std::move(target), std::move(path), "device", O_WRONLY | O_NOCTTY | O_NONBLOCK),
          timeout_ms_(timeout_ms) {
        // A terminal device passes the bytes unchanged (no newline translation).
        termios settings{};
        // tcgetattr fails on a device that is not a terminal, such as a USB printer, and that
        // device is then used as it is. On a terminal, raw mode turns off output processing, which
        // could send "\n" as "\r\n" and corrupt binary printer data.
        if (::tcgetattr(fd_, &settings) == 0) {
            ::cfmakeraw(&settings);
            ::tcsetattr(fd_, TCSANOW, &settings);
        }
    }

    // The time-out limits a stall, not the whole write. With timeout_ms_ 5000, bytes accepted at
    // 4000 ms move the deadline to 9000 ms, so a slow printer may take far longer in total. When
    // it throws, part of the bytes may already have been sent.
    void write(std::string_view bytes) override {
        if (fd_ < 0) fail("the output is closed");
        std::size_t done = 0;
        std::int64_t deadline = steady_ms() + timeout_ms_;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
            if (n > 0) {
                done += static_cast<std::size_t>(n);
                deadline = steady_ms() + timeout_ms_;
                continue;
            }
            if (n < 0 && errno == EINTR) continue;
            if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) fail("write failed: " + errno_text(errno));
            // Reached when the device has no room now. The time left is worked out afresh each
            // round, so an interrupted or early-ending poll cannot lengthen the wait.
            const std::int64_t left = deadline - steady_ms();
            if (left <= 0) {
                fail("the device did not take the output within " + std::to_string(timeout_ms_) + " ms (" +
                     std::to_string(done) + " of " + std::to_string(bytes.size()) + " bytes written)");
            }
            pollfd waiting{fd_, POLLOUT, 0};
            const int ready = ::poll(&waiting, 1, static_cast<int>(left));
            if (ready < 0 && errno != EINTR) fail("waiting to write failed: " + errno_text(errno));
            // When POLLOUT is set along with an error flag, the loop goes on to write again, and
            // that call's errno gives a more exact reason.
            if (ready > 0 && (waiting.revents & (POLLERR | POLLHUP | POLLNVAL)) != 0 &&
                (waiting.revents & POLLOUT) == 0) {
                fail("the device reported an error or hang-up");
            }
        }
    }

private:
    int timeout_ms_;
};

// A plain file, appended to; created when missing.
class FileSink final : public DescriptorSink {
public:
    FileSink(std::string target, std::string path)
        : DescriptorSink(std::move(target), std::move(path), "file", O_WRONLY | O_APPEND | O_CREAT) {}

    void write(std::string_view bytes) override {
        if (fd_ < 0) fail("the output is closed");
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(fd_, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            // A write that takes nothing without an error is reported as EIO; repeating it could
            // loop forever.
            if (n <= 0) fail("write failed: " + errno_text(n < 0 ? errno : EIO));
            done += static_cast<std::size_t>(n);
        }
    }
};

// One raw job on a CUPS queue: created at open, its document streamed by write, submitted
// by close.
class CupsSink final : public RawSink {
public:
    CupsSink(std::string target, std::string queue) : target_(std::move(target)), queue_(std::move(queue)) {
        job_ = cupsCreateJob(CUPS_HTTP_DEFAULT, queue_.c_str(), "raw output", 0, nullptr);
        if (job_ == 0) fail("cannot create a job");
        // The job already exists at this point and a throwing constructor runs no destructor, so a
        // failed start has to cancel it here.
        if (cupsStartDocument(CUPS_HTTP_DEFAULT, queue_.c_str(), job_, "raw output", CUPS_FORMAT_RAW, 1) !=
            HTTP_STATUS_CONTINUE) {
            cancel();
            fail("cannot start the document");
        }
    }
    ~CupsSink() override {
        // An exception leaving a destructor would end the program.
        try {
            close();
        } catch (const RawOutputError&) {
            // A destroyed sink reports nothing; close() reports for callers that ask.
        }
    }

    void write(std::string_view bytes) override {
        if (job_ == 0) fail("the output is closed");
        if (bytes.empty()) return;
        if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, bytes.data(), bytes.size()) != HTTP_STATUS_CONTINUE) {
            // Cancelling also clears job_, so the later close() or destructor does not submit a
            // document cut short.
            cancel();
            fail("cannot send the job's data");
        }
    }

    void close() override {
        if (job_ == 0) return;
        // Cleared before the finish call, so that when finishing fails the destructor does not try
        // it a second time.
        job_ = 0;
        // Every successful status counts: a scheduler may answer that it ignored or
        // substituted an attribute and still print the job.
        if (cupsFinishDocument(CUPS_HTTP_DEFAULT, queue_.c_str()) > IPP_STATUS_OK_EVENTS_COMPLETE)
            fail("cannot finish the job");
    }

    const std::string& target() const override { return target_; }

private:
    void cancel() {
        if (job_ != 0) cupsCancelJob2(CUPS_HTTP_DEFAULT, queue_.c_str(), job_, 0);
        job_ = 0;
    }

    [[noreturn]] void fail(const std::string& what) const {
        const char* reason = cupsLastErrorString();
        throw RawOutputError("printer output " + target_ + " (CUPS queue " + queue_ + "): " + what + ": " +
                             (reason != nullptr ? reason : "unknown error"));
    }

    std::string target_;
    std::string queue_;
    int job_ = 0;
};

std::mutex serial_factory_mutex;
SerialSinkFactory serial_factory;

} // namespace

RawTarget parse_raw_target(std::string_view text) {
    const std::string trimmed = trim_blanks(text);
    std::string port;
    // The order decides: the prefix and port forms are tested before the path, and what matches
    // none is a file name. "CUPS:Labels" loses its five-character prefix and gives "Labels";
    // "cups:" alone gives an empty name, which opening refuses. The /dev/ test is case-sensitive,
    // as paths are.
    if (starts_with_ignoring_case(trimmed, "cups:")) return {RawTargetKind::CupsQueue, trimmed.substr(5)};
    if (is_com_port_name(trimmed, port)) return {RawTargetKind::SerialPort, port};
    if (trimmed.rfind("/dev/", 0) == 0) return {RawTargetKind::DeviceFile, trimmed};
    return {RawTargetKind::PlainFile, trimmed};
}

std::unique_ptr<RawSink> open_raw_sink(std::string_view target_text, int timeout_ms) {
    const std::string target = trim_blanks(target_text);
    const RawTarget parsed = parse_raw_target(target);
    switch (parsed.kind) {
    case RawTargetKind::DeviceFile:
        return std::make_unique<DeviceSink>(target, parsed.name, timeout_ms);
    case RawTargetKind::SerialPort: {
        SerialSinkFactory factory;
        {
            std::lock_guard lock(serial_factory_mutex);
            // Copied under the lock and called outside it, so a slow port open does not hold up
            // other threads and the factory may itself call set_serial_sink_factory.
            factory = serial_factory;
        }
        if (!factory)
            throw RawOutputError("printer output " + target + ": serial printer output is not available");
        return factory(parsed.name, timeout_ms);
    }
    case RawTargetKind::CupsQueue:
        if (parsed.name.empty()) throw RawOutputError("printer output " + target + ": no CUPS queue named");
        return std::make_unique<CupsSink>(target, parsed.name);
    case RawTargetKind::PlainFile:
        if (parsed.name.empty()) throw RawOutputError("printer output: no target named");
        // Only a plain file leaves the switch; the other kinds have returned or thrown.
        break;
    }
    std::string path;
    try {
        path = fs::resolve(parsed.name);
    } catch (const FileError& e) {
        // Turned into RawOutputError so that a path that cannot be resolved reaches the caller as
        // the same type as a failed open.
        throw RawOutputError("printer output " + target + ": " + e.what());
    }
    return std::make_unique<FileSink>(target, path);
}

void check_cups_queue(std::string_view target_text) {
    const std::string target = trim_blanks(target_text);
    const RawTarget parsed = parse_raw_target(target);
    if (parsed.kind != RawTargetKind::CupsQueue) return;
    if (parsed.name.empty()) throw RawOutputError("printer output " + target + ": no CUPS queue named");
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, parsed.name.c_str(), nullptr);
    if (dest == nullptr) {
        const char* reason = cupsLastErrorString();
        throw RawOutputError(
            "printer output " + target + " (CUPS queue " + parsed.name +
            "): no such queue: " + (reason != nullptr && *reason != '\0' ? reason : "not found"));
    }
    // cupsGetNamedDest hands over an allocated copy, which has to be freed here.
    cupsFreeDests(1, dest);
}

SerialSinkFactory set_serial_sink_factory(SerialSinkFactory factory) {
    std::lock_guard lock(serial_factory_mutex);
    // After the swap the parameter holds the previous factory, which is returned so a caller can
    // put it back later.
    std::swap(serial_factory, factory);
    return factory;
}

std::vector<std::string> installed_page_printers() {
    std::vector<std::string> names;
    for (const QString& name : QPrinterInfo::availablePrinterNames())
        names.push_back(name.toStdString());
    return names;
}

bool is_installed_page_printer(std::string_view name) {
    const QString wanted = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())).trimmed();
    // A blank name is no printer, and returning here saves asking the system for its list.
    if (wanted.isEmpty()) return false;
    for (const QString& installed : QPrinterInfo::availablePrinterNames()) {
        if (installed.compare(wanted, Qt::CaseInsensitive) == 0) return true;
    }
    return false;
}

} // namespace platform::io
