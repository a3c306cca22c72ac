// Serial devices played on the far end of a socat pseudo-terminal pair, for the tests that run
// the real register with its devices on mapped ports: a device that keeps every byte the till
// sends and may answer, and a payment terminal speaking STX-framed messages with their check
// byte.
#pragma once

#include <fcntl.h>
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

// A device on the far end of `pair`: every byte the till sends is kept; with a responder, the
// bytes not yet answered are handed to it after each read and what it returns is written
// back (it removes from the text what it has answered). With keep_near_open, the near end is
// held open for the device's life, for a till that opens and closes its port around each
// exchange (the scale's), so the pair never sees its reader gone.
class FarDevice {
public:
    using Responder = std::function<std::string(std::string& pending)>;
    explicit FarDevice(testsupport::PtyPair& pair, Responder responder = {}, bool keep_near_open = false)
        : pair_(pair), responder_(std::move(responder)),
          near_keeper_(keep_near_open ? ::open(pair.near_path().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK)
                                      : -1),
          thread_([this] { run(); }) {}
    ~FarDevice() {
        stop_ = true;
        thread_.join();
        if (near_keeper_ >= 0) ::close(near_keeper_);
    }
    FarDevice(const FarDevice&) = delete;
    FarDevice& operator=(const FarDevice&) = delete;

    std::string received() const {
        std::lock_guard lock(mutex_);
        return received_;
    }

private:
    void run() {
        std::string pending;
        char chunk[512];
        while (!stop_) {
            pollfd pfd{pair_.far_fd(), POLLIN, 0};
            if (::poll(&pfd, 1, 20) <= 0) continue;
            const ssize_t n = ::read(pair_.far_fd(), chunk, sizeof chunk);
            if (n <= 0) continue;
            {
                std::lock_guard lock(mutex_);
                received_.append(chunk, static_cast<std::size_t>(n));
            }
            if (!responder_) continue;
            pending.append(chunk, static_cast<std::size_t>(n));
            const std::string answer = responder_(pending);
            if (!answer.empty()) pair_.far_write(answer);
        }
    }

    testsupport::PtyPair& pair_;
    Responder responder_;
    int near_keeper_;
    mutable std::mutex mutex_;
    std::string received_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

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

// The far end of the pair as a payment terminal: each frame the register writes (STX..ETX and
// its check byte) is kept and handed to the responder, whose bytes are written back; bytes
// outside frames (ACK, NAK) are kept apart.
class FarTerminal {
public:
    using Responder = std::function<std::string(const std::string& body)>;
    FarTerminal(testsupport::PtyPair& pair, Responder responder)
        : responder_(std::move(responder)),
          device_(pair, [this](std::string& pending) { return take_frames(pending); }) {}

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
    // Takes every whole frame from the front of `pending` and gives the answers to them.
    std::string take_frames(std::string& pending) {
        std::string answers;
        for (;;) {
            const std::size_t stx = pending.find(kStx);
            {
                std::lock_guard lock(mutex_);
                loose_ += pending.substr(0, stx == std::string::npos ? pending.size() : stx);
            }
            if (stx == std::string::npos) {
                pending.clear();
                break;
            }
            pending.erase(0, stx);
            const std::size_t etx = pending.find(kEtx);
            if (etx == std::string::npos || pending.size() < etx + 2) break;
            const std::string body = pending.substr(1, etx - 1);
            pending.erase(0, etx + 2);
            {
                std::lock_guard lock(mutex_);
                bodies_.push_back(body);
            }
            answers += responder_(body);
        }
        return answers;
    }

    Responder responder_;
    mutable std::mutex mutex_;
    std::vector<std::string> bodies_;
    std::string loose_;
    // Last: its reader ends before the state it fills goes.
    FarDevice device_;
};

} // namespace demo_program
