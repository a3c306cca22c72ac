// Helper program for the update writer's tests: holds a terminal's feed lock from another
// program. Arguments: terminal directory, feed extension. Prints "LOCKED" once the lock is
// held (or "ERROR <reason>" and exits 2); "release" on stdin ends the hold as a writer does
// and prints "RELEASED"; end of input ends the process (the kernel frees a lock still held).
#include <iostream>
#include <memory>
#include <string>

#include "platform/core/error.h"
#include "platform/time/clock.h"
#include "shared/feed/feed_files.h"
#include "shared/feed/feed_lock.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: feed_holder <terminal dir> <extension>\n";
        return 2;
    }
    std::unique_ptr<shared::FeedLock> lock;
    try {
        lock = std::make_unique<shared::FeedLock>(shared::FeedFiles(argv[1], argv[2]),
                                                  shared::FeedLockWait{&platform::system_clock(), 0});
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
