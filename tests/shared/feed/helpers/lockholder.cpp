// Test helper: holds a terminal's feed lock from another process.
// Usage: lockholder <terminal dir> <extension> [wait]
// Takes the lock with one try, or with "wait" waits for it in the kernel as the writers do.
// Prints "LOCKED" once the lock is held (or "ERROR <reason>" and exits 2), then obeys lines
// on stdin: "release" ends the hold as a writer does and prints "RELEASED"; end of input
// ends the process (the kernel frees a lock still held).
#include <iostream>
#include <memory>
#include <string>

#include "platform/core/error.h"
#include "platform/time/clock.h"
#include "shared/feed/feed_files.h"
#include "shared/feed/feed_lock.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: " << argv[0] << " terminal-dir extension\n";
        return 2;
    }
    std::unique_ptr<shared::FeedLock> lock;
    try {
        shared::FeedLockWait wait;
        if (argc < 4 || std::string(argv[3]) != "wait") wait = {&platform::system_clock(), 0};
        lock = std::make_unique<shared::FeedLock>(shared::FeedFiles(argv[1], argv[2]), wait);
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
