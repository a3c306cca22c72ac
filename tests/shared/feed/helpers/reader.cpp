// Test helper: the register's feed pass, over and over, until a stop file appears.
// Usage: reader <stop file> <terminal dir>...
// Each pass takes a directory's feed, "applies" a varying number of its lines by appending
// them to <terminal dir>/PROCESSED.TXT, spills the rest to UPDATES.SAV and puts them back.
// At the end prints "PASSES <passes> SPILLS <passes that put lines back>".
#include <iostream>
#include <random>
#include <string>
#include <vector>

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/time/clock.h"
#include "shared/feed/feed_files.h"
#include "shared/feed/feed_reader.h"

namespace fs = platform::fs;

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: " << argv[0] << " stop-file terminal-dir...\n";
        return 2;
    }
    platform::Clock& clock = platform::system_clock();
    const std::vector<std::string> dirs(argv + 2, argv + argc);
    std::minstd_rand random(7);
    int passes = 0;
    int spills = 0;
    try {
        for (bool last = false; !last;) {
            last = fs::file_exists(argv[1]);
            for (const std::string& dir : dirs) {
                const shared::FeedFiles files(dir, shared::kItemFeedExtension);
                if (!shared::take_feed(dir)) continue;
                ++passes;
                const std::string taken = fs::read_file(files.taken);
                std::vector<std::string> lines;
                for (std::size_t pos = 0; pos < taken.size();) {
                    std::size_t end = taken.find('\n', pos);
                    if (end == std::string::npos) end = taken.size() - 1;
                    lines.push_back(taken.substr(pos, end + 1 - pos));
                    pos = end + 1;
                }
                const std::size_t batch = random() % (lines.size() + 1);
                std::string applied, spilled;
                for (std::size_t i = 0; i < lines.size(); ++i)
                    (i < batch ? applied : spilled) += lines[i];
                fs::append_file(fs::join(dir, "PROCESSED.TXT"), applied);
                if (!spilled.empty()) {
                    fs::write_file(files.spill, spilled);
                    shared::put_back_feed(dir);
                    ++spills;
                }
            }
            clock.sleep_ms(1);
        }
    } catch (const platform::Error& e) {
        std::cout << "ERROR " << e.what() << std::endl;
        return 2;
    }
    std::cout << "PASSES " << passes << " SPILLS " << spills << std::endl;
    return 0;
}
