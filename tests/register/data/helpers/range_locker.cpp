// Test helper: holds an exclusive byte-range lock on a file until stdin sends a line or ends.
// Arguments: path, offset, length. Prints "locked" (or "failed") once the lock is held.
#include <iostream>
#include <string>

#include "platform/core/error.h"
#include "platform/fs/files.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: range_locker path offset length\n";
        return 2;
    }
    try {
        platform::fs::File file(argv[1], platform::fs::OpenMode::ReadWrite);
        if (!file.try_lock(std::stoull(argv[2]), std::stoull(argv[3]))) {
            std::cout << "failed" << std::endl;
            return 1;
        }
        std::cout << "locked" << std::endl;
        std::string line;
        std::getline(std::cin, line);
    } catch (const platform::Error& e) {
        std::cout << "failed " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
