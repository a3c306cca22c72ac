// Helper program for the customer form tests: another back office in the middle of taking a
// customer number. Argument: the number file. Locks the whole file, prints "ready" and keeps
// the lock until its stdin ends or says "quit".
#include <iostream>
#include <string>

#include "platform/fs/files.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: number_holder <file>\n";
        return 2;
    }
    platform::fs::File file;
    file.open(argv[1], platform::fs::OpenMode::ReadWrite);
    file.lock(0, 0, platform::fs::LockKind::Exclusive);
    std::cout << "ready" << std::endl;
    std::string line;
    while (std::getline(std::cin, line) && line != "quit") {
    }
    return 0;
}
