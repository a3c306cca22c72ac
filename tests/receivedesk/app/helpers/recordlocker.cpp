// Test helper: opens a table shared, locks one record and holds the lock until its stdin
// ends, so a test can meet a record another program holds. Arguments: TABLE RECNO. Prints
// "locked" (or "refused") once the lock is taken.
#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/xbase/dbf_table.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: recordlocker TABLE RECNO\n";
        return 2;
    }
    try {
        auto table = platform::xbase::DbfTable::open(argv[1]);
        const auto recno = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
        if (!table->lock_record(recno)) {
            std::cout << "refused" << std::endl;
            return 1;
        }
        std::cout << "locked" << std::endl;
        std::string line;
        while (std::getline(std::cin, line)) {
        }
        table->unlock_record(recno);
    } catch (const std::exception& e) {
        std::cerr << "recordlocker: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
