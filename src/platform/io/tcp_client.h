// A TCP peer (payment hosts, kitchen systems, other programs) spoken to in blocking steps:
// connect, send, and receive up to a terminator byte, a length or a time-out. It needs no
// running event loop. Every time-out is judged on the injectable clock. A client is used
// from one thread: the one that connects it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/error.h"

class QTcpSocket;

namespace platform {
class Clock;
}

namespace platform::io {

// Connecting, sending or receiving failed. The message names the peer (host:port) and what
// failed.
class TcpError : public Error {
public:
    using Error::Error;
};

// The wait for a connection, for bytes to leave or for an answer ran out of time.
class TcpTimeout : public TcpError {
public:
    using TcpError::TcpError;
};

class TcpClient {
public:
    explicit TcpClient(Clock& clock);
    TcpClient();  // on the system clock
    ~TcpClient(); // closes the connection
    TcpClient(const TcpClient&) = delete;
    TcpClient& operator=(const TcpClient&) = delete;

    // Connects, dropping any earlier connection and anything received on it. Throws
    // TcpTimeout when no connection is made within timeout_ms, TcpError when it is refused
    // or the host is unknown.
    void connect(std::string_view host, std::uint16_t port, int timeout_ms);
    bool is_connected() const;
    // Closes the connection; bytes received and not yet taken are dropped.
    void close();
    // "host:port" of the last connect (empty before the first).
    const std::string& peer() const { return peer_; }

    // Sends all the bytes, waiting up to timeout_ms for them to leave.
    void send(std::string_view bytes, int timeout_ms);

    // The bytes up to and including the first `terminator`; bytes after it are kept for the
    // next receive. Throws TcpTimeout when it has not arrived within timeout_ms, TcpError
    // when the peer closes first.
    std::string receive_until(char terminator, int timeout_ms);
    // Exactly `count` bytes, under the same rules.
    std::string receive_exactly(std::size_t count, int timeout_ms);
    // Everything that arrives until timeout_ms have passed or the peer closes; never throws
    // for a time-out (an empty answer is the caller's to judge).
    std::string receive_for(int timeout_ms);

private:
    enum class WaitResult { Data, Nothing, Closed };
    // Waits one short real slice for data and moves the deadline's clock.
    WaitResult wait_step(std::int64_t deadline);
    // Takes what the socket holds into pending_.
    void take_available();
    [[noreturn]] void fail(const std::string& what) const;
    [[noreturn]] void time_out(const std::string& what, int timeout_ms) const;
    void require_connected(const char* action) const;

    Clock& clock_;
    std::unique_ptr<QTcpSocket> socket_;
    std::string peer_;
    std::string pending_;
    // Set once a real wait passed without the clock moving (a test's fixed clock): from then
    // on each step waits only briefly in real time and moves the clock itself.
    bool clock_stands_still_ = false;
};

} // namespace platform::io
