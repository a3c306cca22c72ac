// A payment terminal played on the far end of a socat pseudo-terminal pair, for the tests that
// run the real register with its card tenders on a serial terminal: STX-framed messages with
// their check byte, answered by a responder the test gives.
#pragma once

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "pty_pair.h"

namespace demo_program {

inline constexpr char kStx = 0x02, kEtx = 0x03, kAck = 0x06, kFs = 0x1c;

// STX, the body, ETX and the check byte (every byte after STX through ETX).
inline std::string card_frame(const std::string& body) {
    std::uint8_t check = kEtx;
    for (const char c : body)
        check ^= static_cast<std::uint8_t>(c);
    return std::string(1, kStx) + body + kEtx + static_cast<char>(check);
}

// A SoftPay body: each item followed by "^". A check byte of 0 never reaches the register
// (the port drops zero bytes), so a response whose check byte would be 0 gets one more tag.
inline std::string softpay_frame(std::vector<std::string> items) {
    for (;;) {
        std::string body;
        for (const std::string& item : items)
            body += item + "^";
        const std::string frame = card_frame(body);
        if (frame.back() != '\0') return frame;
        items.insert(items.end(), {"11008", "y"});
    }
}

// The far end of the pair as a payment terminal: each frame the register writes (STX..ETX and
// its check byte) is kept and handed to the responder, whose bytes are written back; bytes
// outside frames (ACK, NAK) are kept apart.
class FarTerminal {
public:
    using Responder = std::function<std::string(const std::string& body)>;
    FarTerminal(testsupport::PtyPair& pair, Responder responder)
        : pair_(pair), responder_(std::move(responder)), thread_([this] { run(); }) {}
    ~FarTerminal() {
        stop_ = true;
        thread_.join();
    }
    std::vector<std::string> bodies() const {
        std::lock_guard lock(mutex_);
        return bodies_;
    }
    std::string loose() const {
        std::lock_guard lock(mutex_);
        return loose_;
    }
    bool got(const std::function<bool(const std::string&)>& match) const {
        for (const std::string& body : bodies())
            if (match(body)) return true;
        return false;
    }

private:
    void run() {
        std::string buffer;
        char chunk[512];
        while (!stop_) {
            pollfd pfd{pair_.far_fd(), POLLIN, 0};
            if (::poll(&pfd, 1, 20) <= 0) continue;
            const ssize_t n = ::read(pair_.far_fd(), chunk, sizeof chunk);
            if (n <= 0) continue;
            buffer.append(chunk, static_cast<std::size_t>(n));
            for (;;) {
                const std::size_t stx = buffer.find(kStx);
                {
                    std::lock_guard lock(mutex_);
                    loose_ += buffer.substr(0, stx == std::string::npos ? buffer.size() : stx);
                }
                if (stx == std::string::npos) {
                    buffer.clear();
                    break;
                }
                buffer.erase(0, stx);
                const std::size_t etx = buffer.find(kEtx);
                if (etx == std::string::npos || buffer.size() < etx + 2) break;
                const std::string body = buffer.substr(1, etx - 1);
                buffer.erase(0, etx + 2);
                {
                    std::lock_guard lock(mutex_);
                    bodies_.push_back(body);
                }
                const std::string answer = responder_(body);
                if (!answer.empty()) pair_.far_write(answer);
            }
        }
    }

    testsupport::PtyPair& pair_;
    Responder responder_;
    std::atomic<bool> stop_{false};
    mutable std::mutex mutex_;
    std::vector<std::string> bodies_;
    std::string loose_;
    std::thread thread_;
};

// The value after `tag` in a SoftPay body ("tag^value^..."); empty when absent.
inline std::string softpay_tag(const std::string& body, const std::string& tag) {
    std::vector<std::string> items;
    std::string item;
    for (const char c : body) {
        if (c == '^') {
            items.push_back(item);
            item.clear();
        } else {
            item += c;
        }
    }
    for (std::size_t i = 0; i + 1 < items.size(); i += 2)
        if (items[i] == tag) return items[i + 1];
    return {};
}

} // namespace demo_program
