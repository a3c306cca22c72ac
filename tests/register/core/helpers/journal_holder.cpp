// Test helper: holds a journal file open in a share mode, as the journal viewer or the store
// close would. Arguments: the path, then "exclusive" or "shared". Prints "held" once it holds
// the file or "refused" when a share conflict stops it, then waits: the line "close" closes
// the file and answers "closed"; end of input ends the process.
#include <iostream>
#include <string>

#include "platform/core/error.h"
#include "platform/fs/share_lock.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: journal_holder path exclusive|shared\n";
        return 2;
    }
    namespace fs = platform::fs;
    const fs::ShareMode mode =
        std::string(argv[2]) == "shared" ? fs::ShareMode::Shared : fs::ShareMode::Exclusive;
    fs::File file;
    try {
        file = fs::open_with_share(argv[1], {fs::ShareAccess::ReadWrite, true, false, false}, mode);
        std::cout << "held" << std::endl;
    } catch (const fs::ShareConflictError&) {
        std::cout << "refused" << std::endl;
    } catch (const platform::Error& e) {
        std::cout << "failed " << e.what() << std::endl;
        return 1;
    }
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "close") {
            file.close();
            std::cout << "closed" << std::endl;
        }
    }
    return 0;
}
