// Test helper: another program writing a terminal's feed. Arguments: terminal directory,
// feed extension, then the lines it writes. Takes the feed lock (one try), appends its lines
// to the feed while it holds the lock and prints "LOCKED" (or "ERROR <reason>" and exits 2);
// "release" on stdin ends the hold as a writer does and prints "RELEASED"; end of input ends
// the process (the kernel frees a lock still held).
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "shared/feed/feed_files.h"
#include "shared/feed/feed_line.h"
#include "shared/feed/feed_lock.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: feedholder <terminal dir> <extension> [line...]\n";
        return 2;
    }
    const shared::FeedFiles files(argv[1], argv[2]);
    std::unique_ptr<shared::FeedLock> lock;
    try {
        lock = std::make_unique<shared::FeedLock>(files, shared::FeedLockWait{&platform::system_clock(), 0});
        platform::fs::append_file(files.feed,
                                  shared::join_feed_lines(std::vector<std::string>(argv + 3, argv + argc)));
    } catch (const platform::Error& e) {
        std::cout << "ERROR " << e.what() << std::endl;
        return 2;
    }
    std::cout << "LOCKED" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "release") {
            lock->release();
            std::cout << "RELEASED" << std::endl;
        }
    }
    return 0;
}
