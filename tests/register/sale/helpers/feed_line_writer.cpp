// Test helper: a back-office writer appending numbered lines to terminals' change feeds while
// a register relays its items to the same feeds.
// Usage: feed_line_writer <writer id> <line count> <terminal dir>...
// Writes the lines 183/1 "BO<id>" <n> for n = 0 .. count-1, each to every directory through the
// feed writer; prints "STARTED" after the first line and "DONE" at the end (or "ERROR <reason>"
// and exits 2).
#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "platform/core/error.h"
#include "shared/feed/feed_line.h"
#include "shared/feed/feed_writer.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::cerr << "usage: " << argv[0] << " writer-id count terminal-dir...\n";
        return 2;
    }
    const std::string id = argv[1];
    const int count = std::atoi(argv[2]);
    shared::FeedWriter writer;
    writer.set_directories(std::vector<std::string>(argv + 3, argv + argc));
    writer.set_extension("PLU");
    try {
        for (int n = 0; n < count; ++n) {
            shared::FeedRecord record(183, 1);
            record.add_key("CODE", "BO" + id).add_tagged("SEQ", "3", std::to_string(n));
            writer.write(record);
            if (n == 0) std::cout << "STARTED" << std::endl;
        }
    } catch (const platform::Error& e) {
        std::cout << "ERROR " << e.what() << std::endl;
        return 2;
    }
    std::cout << "DONE" << std::endl;
    return 0;
}
