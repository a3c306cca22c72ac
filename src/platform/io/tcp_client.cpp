#include "platform/io/tcp_client.h"

#include <QElapsedTimer>
#include <QString>
#include <QTcpSocket>

#include <algorithm>

#include "platform/time/clock.h"

namespace platform::io {

namespace {

// Real waits are cut into slices so every deadline is judged on the clock, not on Qt's timer.
constexpr int kRealSliceMs = 10;
// On a clock that stands still each step waits this long in real time and moves the clock
// by kStillClockStepMs, so a time-out of n ms takes about n/25 ms of real time.
constexpr int kStillRealSliceMs = 1;
constexpr int kStillClockStepMs = 25;

} // namespace

TcpClient::TcpClient(Clock& clock) : clock_(clock) {}

TcpClient::TcpClient() : TcpClient(system_clock()) {}

TcpClient::~TcpClient() {
    close();
}

void TcpClient::fail(const std::string& what) const {
    throw TcpError("TCP peer " + peer_ + ": " + what);
}

void TcpClient::time_out(const std::string& what, int timeout_ms) const {
    throw TcpTimeout("TCP peer " + peer_ + ": " + what + " timed out after " + std::to_string(timeout_ms) +
                     " ms");
}

// Receiving still works after the peer closed, for the bytes it sent before closing.
void TcpClient::require_connected(const char* action) const {
    if (!socket_) fail(std::string("cannot ") + action + ": not connected");
}

bool TcpClient::is_connected() const {
    return socket_ && socket_->state() == QAbstractSocket::ConnectedState;
}

void TcpClient::close() {
    if (socket_) {
        socket_->abort();
        socket_.reset();
    }
    pending_.clear();
}

namespace {

// Runs one real wait of a step toward `deadline` and, when the clock did not move during a
// wait that took real time (a clock that stands still), moves it on so the deadline still
// comes. Answers the wait's result.
template <typename Wait>
bool wait_slice(Clock& clock, bool& stands_still, std::int64_t deadline, Wait&& wait) {
    const std::int64_t before = clock.ticks_ms();
    const std::int64_t remaining = std::max<std::int64_t>(deadline - before, 1);
    const int real_ms =
        static_cast<int>(std::min<std::int64_t>(remaining, stands_still ? kStillRealSliceMs : kRealSliceMs));
    QElapsedTimer real;
    real.start();
    const bool done = wait(real_ms);
    if (!done && clock.ticks_ms() == before && (stands_still || real.elapsed() >= real_ms)) {
        stands_still = true;
        clock.sleep_ms(static_cast<int>(std::min<std::int64_t>(remaining, kStillClockStepMs)));
    }
    return done;
}

} // namespace

void TcpClient::connect(std::string_view host, std::uint16_t port, int timeout_ms) {
    close();
    peer_ = std::string(host) + ":" + std::to_string(port);
    socket_ = std::make_unique<QTcpSocket>();
    socket_->connectToHost(QString::fromUtf8(host.data(), static_cast<qsizetype>(host.size())), port);
    const std::int64_t deadline = clock_.ticks_ms() + std::max(timeout_ms, 0);
    for (;;) {
        const auto state = socket_->state();
        if (state == QAbstractSocket::ConnectedState) return;
        if (state == QAbstractSocket::UnconnectedState) {
            const std::string reason = socket_->errorString().toStdString();
            socket_.reset();
            fail("cannot connect: " + reason);
        }
        if (clock_.ticks_ms() >= deadline) {
            socket_.reset();
            time_out("connecting", timeout_ms);
        }
        wait_slice(clock_, clock_stands_still_, deadline,
                   [this](int ms) { return socket_->waitForConnected(ms); });
    }
}

void TcpClient::send(std::string_view bytes, int timeout_ms) {
    require_connected("send");
    const char* data = bytes.data();
    qint64 left = static_cast<qint64>(bytes.size());
    while (left > 0) {
        const qint64 written = socket_->write(data, left);
        if (written < 0) fail("cannot send: " + socket_->errorString().toStdString());
        data += written;
        left -= written;
    }
    const std::int64_t deadline = clock_.ticks_ms() + std::max(timeout_ms, 0);
    while (socket_->bytesToWrite() > 0) {
        if (!is_connected()) fail("connection lost while sending: " + socket_->errorString().toStdString());
        if (clock_.ticks_ms() >= deadline) time_out("sending", timeout_ms);
        wait_slice(clock_, clock_stands_still_, deadline,
                   [this](int ms) { return socket_->waitForBytesWritten(ms); });
    }
}

void TcpClient::take_available() {
    const QByteArray bytes = socket_->readAll();
    pending_.append(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

TcpClient::WaitResult TcpClient::wait_step(std::int64_t deadline) {
    take_available();
    bool closed = false;
    const bool ready = wait_slice(clock_, clock_stands_still_, deadline, [&](int ms) {
        if (socket_->waitForReadyRead(ms)) return true;
        closed = socket_->state() != QAbstractSocket::ConnectedState;
        return closed;
    });
    take_available(); // bytes that came with the close are still the peer's answer
    if (closed) return WaitResult::Closed;
    return ready ? WaitResult::Data : WaitResult::Nothing;
}

std::string TcpClient::receive_until(char terminator, int timeout_ms) {
    require_connected("receive");
    const std::int64_t deadline = clock_.ticks_ms() + std::max(timeout_ms, 0);
    take_available();
    for (;;) {
        const auto end = pending_.find(terminator);
        if (end != std::string::npos) {
            std::string answer = pending_.substr(0, end + 1);
            pending_.erase(0, end + 1);
            return answer;
        }
        if (clock_.ticks_ms() >= deadline) {
            time_out("waiting for an answer (" + std::to_string(pending_.size()) +
                         " bytes received, no terminator)",
                     timeout_ms);
        }
        if (wait_step(deadline) == WaitResult::Closed && pending_.find(terminator) == std::string::npos) {
            fail("connection closed before the answer was complete (" + std::to_string(pending_.size()) +
                 " bytes received)");
        }
    }
}

std::string TcpClient::receive_exactly(std::size_t count, int timeout_ms) {
    require_connected("receive");
    const std::int64_t deadline = clock_.ticks_ms() + std::max(timeout_ms, 0);
    take_available();
    for (;;) {
        if (pending_.size() >= count) {
            std::string answer = pending_.substr(0, count);
            pending_.erase(0, count);
            return answer;
        }
        if (clock_.ticks_ms() >= deadline) {
            time_out("waiting for " + std::to_string(count) + " bytes (" + std::to_string(pending_.size()) +
                         " received)",
                     timeout_ms);
        }
        if (wait_step(deadline) == WaitResult::Closed && pending_.size() < count) {
            fail("connection closed after " + std::to_string(pending_.size()) + " of " +
                 std::to_string(count) + " bytes");
        }
    }
}

std::string TcpClient::receive_for(int timeout_ms) {
    require_connected("receive");
    const std::int64_t deadline = clock_.ticks_ms() + std::max(timeout_ms, 0);
    while (clock_.ticks_ms() < deadline) {
        if (wait_step(deadline) == WaitResult::Closed) break;
    }
    take_available();
    std::string answer;
    answer.swap(pending_);
    return answer;
}

} // namespace platform::io
