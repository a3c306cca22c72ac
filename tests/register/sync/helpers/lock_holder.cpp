// Test helper: another program holding a terminal's feed lock (UPDATES\LOCK.PLU).
// Usage: lock_holder <terminal dir>
// Prints "LOCKED" once the lock is held (or "ERROR <reason>" and exits 2) and keeps it until
// the end of its input; the kernel frees the lock when the process ends.
#include <iostream>
#include <string>

#include "platform/core/error.h"
#include "shared/feed/feed_files.h"
#include "shared/feed/feed_lock.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: " << argv[0] << " terminal-dir\n";
        return 2;
    }
    try {
        shared::FeedLock lock(shared::FeedFiles(argv[1], shared::kItemFeedExtension));
        std::cout << "LOCKED" << std::endl;
        std::string line;
        while (std::getline(std::cin, line)) {
        }
    } catch (const platform::Error& e) {
        std::cout << "ERROR " << e.what() << std::endl;
        return 2;
    }
    return 0;
}
