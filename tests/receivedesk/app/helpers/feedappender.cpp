// Test helper: another program appending to a terminal's feed through the suite's feed
// writer while the test posts. Arguments: terminal directory, number of lines, line prefix.
// Writes "<prefix><n>" (n from 0) one write at a time, 2 ms apart; prints "STARTED" after the
// first and "DONE" after the last (or "ERROR <reason>" and exits 2).
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include "platform/core/error.h"
#include "shared/feed/feed_writer.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: feedappender <terminal dir> <count> <prefix>\n";
        return 2;
    }
    const int count = std::atoi(argv[2]);
    const std::string prefix = argv[3];
    shared::FeedWriter writer;
    writer.set_directories({argv[1]});
    writer.set_extension("PLU");
    try {
        for (int n = 0; n < count; ++n) {
            writer.write_lines({prefix + std::to_string(n)});
            if (n == 0) std::cout << "STARTED" << std::endl;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    } catch (const platform::Error& e) {
        std::cout << "ERROR " << e.what() << std::endl;
        return 2;
    }
    std::cout << "DONE" << std::endl;
    return 0;
}
