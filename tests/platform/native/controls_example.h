// A worked example of a control stand-in, for the control registry tests: a check reader
// control's interface (as its users would declare it), the shipped "not installed"
// implementation, and a fake that answers scripted requests.
#pragma once

#include "platform/native/controls.h"

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace controls_example {

// What the tender code asks of a check reader.
class CheckReader : public platform::native::NativeControl {
public:
    using NativeControl::NativeControl;
    // Reads the check in the slot: its MICR line, or nullopt with last_error() set.
    virtual std::optional<std::string> read_check(int timeout_ms) = 0;
};

// Shipped: no check reader control on this platform.
class ShippedCheckReader : public CheckReader {
public:
    using CheckReader::CheckReader;
    bool installed() const override { return false; }
    std::optional<std::string> read_check(int) override {
        fail_not_installed();
        return std::nullopt;
    }
};

// Test fake: answers each read with the next scripted MICR line (an empty script entry is
// a failed read with error text) and records the timeouts asked for.
class FakeCheckReader : public CheckReader {
public:
    using CheckReader::CheckReader;
    bool installed() const override { return true; }
    std::optional<std::string> read_check(int timeout_ms) override {
        timeouts.push_back(timeout_ms);
        if (script.empty() || !script.front()) {
            if (!script.empty()) script.pop_front();
            set_last_error("no check in the slot");
            return std::nullopt;
        }
        std::string line = *script.front();
        script.pop_front();
        clear_last_error();
        return line;
    }

    std::deque<std::optional<std::string>> script;
    std::vector<int> timeouts;
};

} // namespace controls_example
