// Test helper: another program changing a settings file through its update lock.
// Usage: record_writer <path> <slot> <count>   adds 1 to the 32-bit counters at offsets 0 and
//                                              4 * <slot>, and writes one new number into both
//                                              words at 12 and 16, <count> times in as many
//                                              locked changes
//        record_writer <path> hold             takes the update lock and keeps it until its
//                                              input ends
// Prints "READY" and waits for a line on stdin before it starts; then "DONE" (or "LOCKED" once
// it holds the lock); "ERROR <reason>" and exit 2 on a failure.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "shared/settings/settings_update.h"

namespace {

std::uint32_t word(const std::vector<std::uint8_t>& b, std::size_t at) {
    std::uint32_t v = 0;
    std::memcpy(&v, b.data() + at, 4);
    return v;
}
void set_word(std::vector<std::uint8_t>& b, std::size_t at, std::uint32_t v) {
    std::memcpy(b.data() + at, &v, 4);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: " << argv[0] << " path slot count | path hold\n";
        return 2;
    }
    try {
        std::cout << "READY" << std::endl;
        std::string line;
        std::getline(std::cin, line);
        if (std::string(argv[2]) == "hold") {
            shared::SettingsFileLock lock(argv[1]);
            std::cout << "LOCKED" << std::endl;
            while (std::getline(std::cin, line)) {
            }
            return 0;
        }
        const std::size_t slot = static_cast<std::size_t>(std::atoi(argv[2]));
        const long count = std::atol(argv[3]);
        for (long n = 0; n < count; ++n)
            shared::update_settings_file(argv[1], 64, [&](std::vector<std::uint8_t>& record) {
                set_word(record, 0, word(record, 0) + 1);
                set_word(record, 4 * slot, word(record, 4 * slot) + 1);
                const std::uint32_t stamp = static_cast<std::uint32_t>(slot * 1000000 + n);
                set_word(record, 12, stamp);
                set_word(record, 16, stamp);
                return true;
            });
    } catch (const std::exception& e) {
        std::cout << "ERROR " << e.what() << std::endl;
        return 2;
    }
    std::cout << "DONE" << std::endl;
    return 0;
}
