// Helper program for the history clearing tests: another program holding a table or a file
// open. Arguments: "table" or "file", directory, name. It prints "ready" once the table is
// open (shared) or the file is open in the shared share mode, and keeps it open until its
// stdin ends or says "quit".
#include <iostream>
#include <string>

#include "platform/data/table.h"
#include "platform/fs/paths.h"
#include "platform/fs/share_lock.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: file_holder table|file <directory> <name>\n";
        return 2;
    }
    const std::string mode = argv[1];
    platform::data::Table table;
    platform::fs::File file;
    try {
        if (mode == "table") {
            table.SetDatabaseName(argv[2]);
            table.SetTableName(argv[3]);
            table.Open();
        } else {
            platform::fs::ShareOpen how;
            how.access = platform::fs::ShareAccess::Read;
            file = platform::fs::open_with_share(platform::fs::join(argv[2], argv[3]), how,
                                                 platform::fs::ShareMode::Shared);
        }
    } catch (const std::exception& e) {
        std::cout << "error " << e.what() << std::endl;
        return 1;
    }
    std::cout << "ready" << std::endl;
    std::string line;
    while (std::getline(std::cin, line) && line != "quit") {
    }
    return 0;
}
