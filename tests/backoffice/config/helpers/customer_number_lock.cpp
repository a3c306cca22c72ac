// Test helper: another program holding the lock of the next customer number file, as a
// customer form does while it takes a number.
// Usage: customer_number_lock <path>
// Prints "LOCKED" once the whole file is locked (or "ERROR <reason>" and exits 2), then obeys
// lines on stdin: "release" closes the file and prints "RELEASED"; end of input ends it.
#include <iostream>
#include <string>

#include "platform/core/error.h"
#include "platform/fs/files.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: customer_number_lock path\n";
        return 2;
    }
    platform::fs::File file;
    try {
        file.open(argv[1], platform::fs::OpenMode::ReadWrite);
        if (!file.try_lock(0, 0, platform::fs::LockKind::Exclusive)) {
            std::cout << "ERROR already locked" << std::endl;
            return 2;
        }
    } catch (const platform::Error& e) {
        std::cout << "ERROR " << e.what() << std::endl;
        return 2;
    }
    std::cout << "LOCKED" << std::endl;
    for (std::string line; std::getline(std::cin, line);) {
        if (line == "release") {
            file.close();
            std::cout << "RELEASED" << std::endl;
        }
    }
    return 0;
}
