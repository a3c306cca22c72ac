// Test helper: packs a table and stops half-way, to be killed there. Usage: dbf_packer TABLE.
// Opens the table exclusively and packs it; once the packed copies are written and synced,
// and before they replace the old files, prints "written" and waits for its stdin to close
// (the test kills it instead). Prints "packed" if the pack runs to the end.
#include <unistd.h>

#include <iostream>
#include <string>

#include "platform/xbase/dbf_table.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: dbf_packer TABLE\n";
        return 2;
    }
    namespace xb = platform::xbase;
    try {
        xb::OpenOptions options;
        options.share = xb::ShareMode::Exclusive;
        auto table = xb::DbfTable::open(argv[1], options);
        table->pack([](xb::PackStage stage) {
            if (stage != xb::PackStage::NewFilesWritten) return;
            std::cout << "written" << std::endl;
            std::string line;
            while (std::getline(std::cin, line)) {
            }
            _exit(4); // ends without the renames, as a crash would
        });
        std::cout << "packed" << std::endl;
    } catch (const std::exception& e) {
        std::cerr << "dbf_packer: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
