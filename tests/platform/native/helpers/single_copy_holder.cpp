// Helper program for the single-copy tests: takes the single-copy lock <directory>/<name>.
// When another process holds it, ends at once with the "already running" exit code and no
// output. Otherwise prints "held" and keeps the lock until its stdin ends (or it is killed).
#include <QCoreApplication>

#include <iostream>
#include <string>

#include "platform/native/single_copy.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: single_copy_holder <directory> <name>\n";
        return 2;
    }
    // The lock records the program's path, which needs the application object.
    QCoreApplication app(argc, argv);
    platform::native::SingleCopyLock lock(argv[1], argv[2]);
    if (!lock.try_acquire())
        return platform::native::already_running_exit_code;
    std::cout << "held" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return 0;
}
