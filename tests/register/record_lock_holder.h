// The body of the test helpers that play another program (the back office editing a record)
// holding one record's lock of a table until told to let go.
//
// Arguments: the table's path, a field name and a value: the first record whose field holds the
// value (blanks trimmed) is locked through the xBase engine. Prints "locked" (or "failed:
// <why>"); then on each line of stdin: "release" lets the lock go and prints "released"; end of
// input ends the program (which lets every lock go).
#pragma once

#include <cstdint>
#include <exception>
#include <iostream>
#include <memory>
#include <string>

#include "platform/text/strings.h"
#include "platform/xbase/dbf_table.h"

namespace testsupport {

inline int record_lock_holder_main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: record_lock_holder table field value\n";
        return 2;
    }
    try {
        const std::unique_ptr<platform::xbase::DbfTable> table = platform::xbase::DbfTable::open(argv[1]);
        const int field = table->find_field(argv[2]);
        if (field < 0) {
            std::cout << "failed: no field " << argv[2] << std::endl;
            return 1;
        }
        std::uint32_t found = 0;
        for (std::uint32_t r = 1; r <= table->record_count() && found == 0; ++r) {
            table->go_to(r);
            if (!table->is_deleted() && platform::trim(table->get_text(field)) == argv[3]) found = r;
        }
        if (found == 0 || !table->lock_record(found)) {
            std::cout << "failed: " << (found == 0 ? "no such record" : "the lock is held elsewhere")
                      << std::endl;
            return 1;
        }
        std::cout << "locked" << std::endl;
        std::string line;
        while (std::getline(std::cin, line)) {
            if (line == "release") {
                table->unlock_record(found);
                std::cout << "released" << std::endl;
            }
        }
    } catch (const std::exception& e) {
        std::cout << "failed: " << e.what() << std::endl;
        return 1;
    }
    return 0;
}

} // namespace testsupport
