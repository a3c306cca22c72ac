// Test helper: holds the header lock of a record file (an exclusive byte-range lock on its
// first 32 bytes) until stdin sends a line or ends. Argument: the path. Prints "locked" (or
// "failed") once the lock is held.
#include <iostream>
#include <string>

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "register/data/record_file.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: header_locker path\n";
        return 2;
    }
    try {
        platform::fs::File file(argv[1], platform::fs::OpenMode::ReadWrite);
        if (!file.try_lock(0, reg::kRecordFileHeaderSize)) {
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
