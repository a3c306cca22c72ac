// What the serial device tests share: a port registry over a fixed clock and the scripted UI,
// installed for the test, with the log lines it writes, and real-time waits for the bytes a
// far end sends through a socat pair.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/time/clock.h"
#include "platform/ui/scripted_ui.h"
#include "register/devices/serial_obj.h"

namespace devicestest {

class PortTestEnv {
public:
    explicit PortTestEnv(std::string settingsDirectory = {})
        : registry_(reg::PortEnvironment{clock, ui, {}, std::move(settingsDirectory),
                                         [this](std::string_view line) { add_log(line); }}),
          installed_(registry_) {}

    reg::PortRegistry& registry() { return registry_; }
    // Maps COMn to a device path (the near end of a pair).
    void map(int number, const std::string& device) { registry_.Environment().map.set_device(number, device); }

    std::vector<std::string> log_lines() const {
        std::lock_guard lock(log_mutex_);
        return log_;
    }
    std::size_t log_count_containing(std::string_view text) const {
        std::size_t n = 0;
        for (const std::string& line : log_lines())
            if (line.find(text) != std::string::npos) ++n;
        return n;
    }

    platform::FixedClock clock;
    platform::ui::ScriptedUi ui;

private:
    void add_log(std::string_view line) {
        std::lock_guard lock(log_mutex_);
        log_.emplace_back(line);
    }

    mutable std::mutex log_mutex_;
    std::vector<std::string> log_;
    reg::PortRegistry registry_;
    reg::ScopedPortRegistry installed_;
};

// Polls done() in real time until it answers true or 10 s have passed.
inline bool wait_real(const std::function<bool()>& done, int timeout_ms = 10000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace devicestest
