// Test helper: another program holding the totals lock, byte 0 of a terminal totals file.
// Argument: the file's path. Takes the lock, prints "locked", and on each line of stdin:
// "release" releases it and prints "released"; end of input ends the program.
#include <chrono>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>

#include "platform/fs/files.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: totals_locker totals-file\n");
        return 2;
    }
    platform::fs::File file(argv[1], platform::fs::OpenMode::ReadWrite);
    while (!file.try_lock(0, 1, platform::fs::LockKind::Exclusive))
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    std::cout << "locked" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "release") {
            file.unlock(0, 1);
            std::cout << "released" << std::endl;
        }
    }
    return 0;
}
