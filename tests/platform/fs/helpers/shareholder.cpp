// Test helper: opens a file in a share mode from another process and keeps it open.
// Usage: shareholder <path> exclusive|shared
// Prints "HELD" once the file is open (the file is created when missing), "REFUSED" when a
// conflicting share mode stops the open, or "ERROR <reason>"; then obeys lines on stdin:
// "close" closes the file and prints "CLOSED"; "exit" or end of input ends the process.
#include <iostream>
#include <string>

#include "platform/core/error.h"
#include "platform/fs/share_lock.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: shareholder path exclusive|shared\n";
        return 2;
    }
    namespace fs = platform::fs;
    const fs::ShareMode mode =
        std::string(argv[2]) == "shared" ? fs::ShareMode::Shared : fs::ShareMode::Exclusive;
    fs::File file;
    try {
        file = fs::open_with_share(argv[1], {fs::ShareAccess::ReadWrite, true, false, false}, mode);
        std::cout << "HELD" << std::endl;
    } catch (const fs::ShareConflictError&) {
        std::cout << "REFUSED" << std::endl;
    } catch (const platform::Error& e) {
        std::cout << "ERROR " << e.what() << std::endl;
        return 2;
    }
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
