// Test helper: opens a table shared, locks one record and holds the lock until its stdin
// ends, so a test can meet a record another program holds. Arguments: TABLE RECNO, and
// optionally FIELD NUMBER: the number is written into that field of the record, under the
// lock, when stdin ends (another program's change made while it held the record). Prints
// "locked" (or "refused") once the lock is taken.
#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/xbase/cdx_index.h"
#include "platform/xbase/dbf_table.h"

int main(int argc, char** argv) {
    if (argc != 3 && argc != 5) {
        std::cerr << "usage: recordlocker TABLE RECNO [FIELD NUMBER]\n";
        return 2;
    }
    try {
        auto table = platform::xbase::DbfTable::open(argv[1]);
        // Its tags follow a change it writes.
        const platform::xbase::ProductionIndex index = platform::xbase::open_production_index(*table);
        const auto recno = static_cast<std::uint32_t>(std::strtoul(argv[2], nullptr, 10));
        if (!table->lock_record(recno)) {
            std::cout << "refused" << std::endl;
            return 1;
        }
        std::cout << "locked" << std::endl;
        std::string line;
        while (std::getline(std::cin, line)) {
        }
        if (argc == 5) {
            const int field = table->find_field(argv[3]);
            if (field < 0) throw std::runtime_error(std::string("no field ") + argv[3]);
            table->go_to(recno);
            table->set_double(field, std::strtod(argv[4], nullptr));
            table->write();
        }
        table->unlock_record(recno);
    } catch (const std::exception& e) {
        std::cerr << "recordlocker: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
