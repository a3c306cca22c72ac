// Event and settings files of the scheduler's tests: "Key=value" lines given with LF, written
// as one INI section with CR LF.
#pragma once

#include <string>

namespace scheduler_test {

inline std::string ini_text(const std::string& section, const std::string& keys) {
    std::string text = "[" + section + "]\r\n";
    std::size_t from = 0;
    while (from < keys.size()) {
        const std::size_t end = keys.find('\n', from);
        text += keys.substr(from, end - from) + "\r\n";
        if (end == std::string::npos) break;
        from = end + 1;
    }
    return text;
}

} // namespace scheduler_test
