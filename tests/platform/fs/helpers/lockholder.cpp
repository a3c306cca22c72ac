// Test helper: holds a byte-range lock on a file from another process.
// Usage: lockholder <path> <offset> <length> [exclusive|shared]
// Prints "LOCKED" once the lock is held (or "ERROR <reason>" and exits 2), then obeys lines on
// stdin: "close" closes the file and prints "CLOSED"; "exit" or end of input ends the process.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/core/error.h"
#include "platform/fs/files.h"

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s path offset length [exclusive|shared]\n", argv[0]);
        return 2;
    }
    const std::string mode = argc > 4 ? argv[4] : "exclusive";
    const auto kind = mode == "shared" ? platform::fs::LockKind::Shared : platform::fs::LockKind::Exclusive;
    platform::fs::File file;
    try {
        file.open(argv[1], platform::fs::OpenMode::ReadWrite);
        if (!file.try_lock(std::strtoull(argv[2], nullptr, 10), std::strtoull(argv[3], nullptr, 10), kind)) {
            std::cout << "ERROR range already locked" << std::endl;
            return 2;
        }
    } catch (const platform::Error& e) {
        std::cout << "ERROR " << e.what() << std::endl;
        return 2;
    }
    std::cout << "LOCKED" << std::endl;

    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "close") {
            file.close();
            std::cout << "CLOSED" << std::endl;
        } else if (line == "exit") {
            break;
        }
    }
    return 0;
}
