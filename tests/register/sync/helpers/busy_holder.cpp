// Test helper: a feed pass of another register holding this terminal's busy flag.
// Usage: busy_holder <terminal dir>
// Takes UPDATES.STA with its kernel lock as a pass does and prints "HELD" (or "BUSY" when a
// live pass holds it, "ERROR <reason>" on failure, exiting 2). Then obeys lines on stdin:
// "clear" ends the hold as a pass that finished does and prints "CLEARED". At the end of
// input the process ends; a flag still held is left on disk, its lock freed by the kernel.
#include <iostream>
#include <string>

#include "platform/core/error.h"
#include "register/sync/feed_busy_flag.h"
#include "shared/feed/feed_files.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: " << argv[0] << " terminal-dir\n";
        return 2;
    }
    reg::FeedBusyFlag flag;
    try {
        if (!flag.take(shared::FeedFiles(argv[1], shared::kItemFeedExtension).busy)) {
            std::cout << "BUSY" << std::endl;
            return 1;
        }
    } catch (const platform::Error& e) {
        std::cout << "ERROR " << e.what() << std::endl;
        return 2;
    }
    std::cout << "HELD" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "clear") {
            flag.clear();
            std::cout << "CLEARED" << std::endl;
        }
    }
    flag.let_go();
    return 0;
}
