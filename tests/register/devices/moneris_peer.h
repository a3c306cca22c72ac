// A Moneris POSPAD pinpad's side of the TCP link for the pinpad tests: an in-process server on
// the test's own thread, driven by the register's event pump (the scripted UI's pump calls
// pump()). It reads the register's messages up to their 0x04, compares each with the next
// step of its script and then writes that step's replies, one write per pump, so every
// exchange happens at a known step of the register's waits on the fixed clock.
#pragma once

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include <sys/socket.h>

#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "platform/time/clock.h"

namespace monerispeer {

inline const std::string kFs = "\x1c";
inline const std::string kEot = "\x04";

// The wire bytes of a message: fields joined by 0x1C, closed by 0x04.
inline std::string frame(const std::vector<std::string>& fields) {
    std::string text;
    for (std::size_t i = 0; i < fields.size(); ++i)
        text += fields[i] + (i + 1 < fields.size() ? kFs : kEot);
    return text;
}

// A reply of `count` fields with the given 1-based positions filled.
inline std::string reply(std::size_t count, const std::map<std::size_t, std::string>& fields) {
    std::vector<std::string> all(count);
    for (const auto& [position, text] : fields)
        all.at(position - 1) = text;
    return frame(all);
}

class Peer {
public:
    explicit Peer(platform::Clock& clock) : clock_(clock) { server_.listen(QHostAddress::LocalHost, 0); }

    std::uint16_t port() const { return server_.serverPort(); }
    // Stops listening: connecting to the port is refused from then on.
    void stop_listening() { server_.close(); }

    // Drops the connection; the next one the register opens is accepted.
    void drop() {
        if (!socket_) return;
        socket_->abort();
        delete socket_;
        socket_ = nullptr;
        buffer_.clear();
        pending_.clear();
    }

    // The next message expected from the register and what to answer it with.
    void on(std::string request, std::vector<std::string> replies = {}) {
        steps_.push_back({std::move(request), std::move(replies)});
    }

    void pump() {
        if (!socket_) {
            if (!server_.isListening() || !server_.waitForNewConnection(0)) return;
            socket_ = server_.nextPendingConnection();
            socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
        }
        // The pinpad's side reads and writes the descriptor itself, without waiting.
        const int fd = static_cast<int>(socket_->socketDescriptor());
        char bytes[4096];
        for (ssize_t n; (n = ::recv(fd, bytes, sizeof bytes, MSG_DONTWAIT)) > 0;)
            buffer_.append(bytes, static_cast<std::size_t>(n));
        for (std::size_t end; (end = buffer_.find('\x04')) != std::string::npos;) {
            const std::string request = buffer_.substr(0, end + 1);
            buffer_.erase(0, end + 1);
            requests.push_back(request);
            requestTicks.push_back(clock_.ticks_ms());
            if (next_ >= steps_.size()) {
                mismatches.push_back("unexpected [" + request + "]");
                continue;
            }
            if (request != steps_[next_].request)
                mismatches.push_back("expected [" + steps_[next_].request + "], got [" + request + "]");
            for (const std::string& text : steps_[next_].replies)
                pending_.push_back(text);
            ++next_;
        }
        if (!pending_.empty()) {
            const std::string& text = pending_.front();
            if (::send(fd, text.data(), text.size(), MSG_NOSIGNAL) != static_cast<ssize_t>(text.size()))
                mismatches.push_back("could not write [" + text + "]");
            pending_.pop_front();
        }
    }
    // Bytes received that are not a whole message.
    const std::string& rest() const { return buffer_; }

    std::vector<std::string> requests;
    std::vector<std::int64_t> requestTicks;
    std::vector<std::string> mismatches;

private:
    struct Step {
        std::string request;
        std::vector<std::string> replies;
    };
    platform::Clock& clock_;
    QTcpServer server_;
    QTcpSocket* socket_ = nullptr;
    std::vector<Step> steps_;
    std::size_t next_ = 0;
    std::deque<std::string> pending_;
    std::string buffer_;
};

} // namespace monerispeer
