// A SoftPay terminal on the far end of a socat pair for the SoftPay tests: it follows a script
// of steps (expect these exact bytes from the register, send these bytes), records every
// difference, and tells the test clock when bytes are on their way (counted at both ends), so
// that the register's time-outs on the fixed clock never run out while they travel.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/time/clock.h"
#include "pty_pair.h"
#include "register/tables/orvanta_utilities.h"

namespace softpaytest {

// A fixed clock (sleeping moves it at once) that stands still, waiting a little in real time
// instead, while its gate answers true. A gate that stays true for more than 5 s of real time
// is given up on for good (gate_given_up) and the clock runs free from then on.
class GatedClock final : public platform::Clock {
public:
    explicit GatedClock(platform::TDateTime start) : start_(start) {}

    platform::TDateTime now() const override {
        return start_ + static_cast<double>(ticks_.load()) / 86400000.0;
    }
    std::int64_t ticks_ms() const override { return ticks_.load(); }
    void sleep_ms(int ms) override {
        if (gate_ && !given_up_ && gate_()) {
            const auto real = std::chrono::steady_clock::now();
            if (!stalled_) {
                stalled_ = true;
                stall_start_ = real;
            }
            if (real - stall_start_ < std::chrono::seconds(5)) {
                std::this_thread::sleep_for(std::chrono::microseconds(100));
                return;
            }
            given_up_ = true; // the script went wrong: let the rest of the test run free
        }
        stalled_ = false;
        ticks_ += ms;
    }

    void set_gate(std::function<bool()> gate) { gate_ = std::move(gate); }
    bool gate_given_up() const { return given_up_; }

private:
    platform::TDateTime start_;
    std::atomic<std::int64_t> ticks_{0};
    std::function<bool()> gate_;
    bool stalled_ = false;
    std::chrono::steady_clock::time_point stall_start_;
    bool given_up_ = false;
};

// STX, the items each followed by "^", ETX and the given check byte.
inline std::string softpay_frame_with(const std::vector<std::string>& items, std::uint8_t check) {
    std::string frame = "\x02";
    for (const std::string& item : items)
        frame += item + "^";
    frame += '\x03';
    frame += static_cast<char>(check);
    return frame;
}

// The same with the right check byte (every byte after STX through ETX).
inline std::string softpay_frame(const std::vector<std::string>& items) {
    std::uint8_t check = 0;
    for (const std::string& item : items)
        for (const char c : item + "^")
            check ^= static_cast<std::uint8_t>(c);
    return softpay_frame_with(items, check ^ 0x03);
}

class SoftPaySim {
public:
    // delivered: the bytes the register's port has taken in so far; written: the bytes it has
    // written so far.
    SoftPaySim(testsupport::PtyPair& pair, std::function<std::uint64_t()> delivered,
               std::function<std::uint64_t()> written)
        : pair_(pair), delivered_(std::move(delivered)), written_(std::move(written)) {}
    ~SoftPaySim() { finish(); }
    SoftPaySim(const SoftPaySim&) = delete;
    SoftPaySim& operator=(const SoftPaySim&) = delete;

    // Expects exactly these bytes next.
    void expect(std::string bytes) { steps_.push_back({Kind::Expect, std::move(bytes), {}}); }
    // Sends the bytes.
    void send(std::string bytes) { steps_.push_back({Kind::Send, std::move(bytes), {}}); }
    // Waits (real time, bounded) until everything sent has reached the port and the condition
    // holds, e.g. that the register has read its buffer empty; the clock stands still meanwhile.
    void wait_for(std::function<bool()> condition) {
        steps_.push_back({Kind::Wait, {}, std::move(condition)});
    }

    void start() {
        running_ = true;
        thread_ = std::thread([this] { run(); });
    }
    // Waits for the script's end (real time, bounded) and stops.
    void finish() {
        if (thread_.joinable()) thread_.join();
        running_ = false;
    }

    // For the clock's gate (GUI thread): bytes on their way either way (sent here and not yet
    // taken in by the port; while the script runs, written by the register and not yet read
    // here), or a send that is due.
    bool busy() const {
        if (sent_.load() > delivered_()) return true;
        if (!running_.load()) return false;
        if (written_() > read_.load()) return true;
        const std::size_t step = step_.load();
        return step < steps_.size() && steps_[step].kind != Kind::Expect;
    }

    // Differences from the script ("expected ... got ..."), empty when it went as written.
    std::vector<std::string> errors() const {
        std::lock_guard lock(mutex_);
        return errors_;
    }

private:
    enum class Kind { Expect, Send, Wait };
    struct Step {
        Kind kind;
        std::string bytes;
        std::function<bool()> condition;
    };

    void run() {
        for (std::size_t i = 0; i < steps_.size(); ++i) {
            const Step& step = steps_[i];
            if (step.kind == Kind::Send) {
                pair_.far_write(step.bytes);
                sent_ += step.bytes.size();
            } else if (step.kind == Kind::Wait) {
                const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
                while (!(delivered_() >= sent_.load() && step.condition())) {
                    if (std::chrono::steady_clock::now() > until) {
                        std::lock_guard lock(mutex_);
                        errors_.push_back("step " + std::to_string(i) + ": the wait never ended");
                        break;
                    }
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                }
            } else {
                const std::string got = pair_.far_read(step.bytes.size(), 10000);
                read_ += got.size();
                if (got != step.bytes) {
                    std::lock_guard lock(mutex_);
                    errors_.push_back("step " + std::to_string(i) + ": expected " +
                                      reg::TOrvantaUtils::ShowControlChars(step.bytes) + " got " +
                                      reg::TOrvantaUtils::ShowControlChars(got));
                    break;
                }
            }
            step_ = i + 1;
        }
        running_ = false;
    }

    testsupport::PtyPair& pair_;
    std::function<std::uint64_t()> delivered_;
    std::function<std::uint64_t()> written_;
    std::vector<Step> steps_;
    std::thread thread_;
    std::atomic<bool> running_{false};
    std::atomic<std::size_t> step_{0};
    std::atomic<std::uint64_t> sent_{0};
    std::atomic<std::uint64_t> read_{0};
    mutable std::mutex mutex_;
    std::vector<std::string> errors_;
};

} // namespace softpaytest
