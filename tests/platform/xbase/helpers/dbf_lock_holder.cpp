// Test helper: opens a table shared and takes, tests and releases record locks on command,
// so a test can hold a lock in another process. Reads commands from stdin, one per line:
//   lock N | unlock N | state N | write N TEXT | quit
// and answers each with one line on stdout. Prints "ready" once the table is open.
#include <iostream>
#include <sstream>
#include <string>

#include "platform/xbase/dbf_table.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: dbf_lock_holder TABLE\n";
        return 2;
    }
    namespace xb = platform::xbase;
    try {
        auto table = xb::DbfTable::open(argv[1]);
        std::cout << "ready" << std::endl;
        std::string line;
        while (std::getline(std::cin, line)) {
            std::istringstream in(line);
            std::string command;
            std::uint32_t n = 0;
            in >> command >> n;
            if (command == "quit") return 0;
            if (command == "lock") {
                std::cout << (table->lock_record(n) ? "locked" : "refused") << std::endl;
            } else if (command == "unlock") {
                table->unlock_record(n);
                std::cout << "unlocked" << std::endl;
            } else if (command == "state") {
                auto s = table->record_lock_state(n);
                std::cout << (s == xb::DbfTable::LockState::Free            ? "free"
                              : s == xb::DbfTable::LockState::ByThisProgram ? "this"
                                                                            : "other")
                          << std::endl;
            } else if (command == "write") {
                std::string text;
                in >> text;
                try {
                    table->go_to(n);
                    table->set_text(0, text);
                    table->write();
                    std::cout << "written" << std::endl;
                } catch (const xb::RecordLockedError&) {
                    std::cout << "record-locked" << std::endl;
                }
            } else {
                std::cout << "unknown command" << std::endl;
            }
        }
    } catch (const std::exception& e) {
        std::cerr << "dbf_lock_holder: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
