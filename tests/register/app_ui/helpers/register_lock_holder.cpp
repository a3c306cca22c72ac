// Helper program for the register entry's tests: holds the register's single-copy lock of a
// directory until its stdin ends. Arguments: directory, lock name. Prints "held" once the lock
// is taken ("busy" when another process holds it).
#include <iostream>
#include <string>

#include "platform/native/single_copy.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: register_lock_holder <directory> <name>\n";
        return 2;
    }
    platform::native::SingleCopyLock lock(argv[1], argv[2]);
    if (!lock.try_acquire()) {
        std::cout << "busy" << std::endl;
        return 1;
    }
    std::cout << "held" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return 0;
}
