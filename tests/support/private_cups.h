// A private CUPS scheduler for tests that print through a real cupsd: its own configuration,
// spool, state and logs in a temporary directory, listening only on a socket there (no TCP
// port), so tests run in parallel never meet each other's scheduler or the machine's own.
// Its raw queues print through CUPS's socket backend to a RawPrinterPeer: a network printer
// played by the test on a loopback port the kernel chooses. (A raw queue cannot print to a
// file: device, since CUPS starts neither a filter nor a backend for it and ends the job
// with nothing written.)
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "temp_dir.h"

namespace testsupport {

// A raw network printer (the AppSocket protocol of port 9100): each connection is one job,
// read to its end, then closed.
class RawPrinterPeer {
public:
    // Listens on 127.0.0.1, on a free port. Throws std::runtime_error when it cannot.
    RawPrinterPeer();
    ~RawPrinterPeer();
    RawPrinterPeer(const RawPrinterPeer&) = delete;
    RawPrinterPeer& operator=(const RawPrinterPeer&) = delete;

    int port() const { return port_; }
    // The jobs received so far, once `count` of them have ended or timeout_ms of real time
    // has passed (a safety net, not a way to wait for time to pass).
    std::vector<std::string> wait_for_jobs(std::size_t count, int timeout_ms = 10000);

private:
    void serve();

    int listen_fd_ = -1;
    int port_ = 0;
    int stop_pipe_[2] = {-1, -1};
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> jobs_;
    std::thread thread_;
};

class PrivateCups {
public:
    // Why no private scheduler can run on this machine, or "" when one can.
    static std::string unavailable_reason();

    // Starts cupsd and waits (10 s at most) for its socket. Throws std::runtime_error with the
    // end of the scheduler's error log when it does not come up.
    PrivateCups();
    // Stops the scheduler: SIGTERM, then SIGKILL when it has not ended within 5 s.
    ~PrivateCups();
    PrivateCups(const PrivateCups&) = delete;
    PrivateCups& operator=(const PrivateCups&) = delete;

    // The scheduler's socket: for cupsSetServer or CUPS_SERVER.
    const std::string& server() const { return socket_; }
    // Adds a raw queue, enabled and accepting jobs, that prints to `printer`. Throws
    // std::runtime_error when lpadmin fails.
    void add_raw_queue(const std::string& name, const RawPrinterPeer& printer);
    // The last lines of the scheduler's error log, for a failing test's message.
    std::string error_log_tail() const;

private:
    TempDir dir_;
    std::string socket_;
    ChildProcess cupsd_;
};

} // namespace testsupport
