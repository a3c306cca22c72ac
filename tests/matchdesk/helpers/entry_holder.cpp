// Helper program of the matching tests: holds the record lock of one receivable entry for as
// long as the test says. Arguments: directory. Commands on stdin, one per line, each
// answered with "ok" or "error <message>" on stdout:
//   lock <reference>   put the entry with that REFERENCE into edit (its lock)
//   release            cancel the edit (the lock goes)
//   quit
#include <iostream>
#include <sstream>
#include <string>

#include "platform/data/table.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: entry_holder <directory>\n";
        return 2;
    }
    platform::data::Table table;
    table.SetDatabaseName(argv[1]);
    table.SetTableName("AR.DBF");
    try {
        table.Open();
    } catch (const std::exception& e) {
        std::cout << "error " << e.what() << std::endl;
        return 1;
    }
    std::cout << "ready" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string command;
        in >> command;
        try {
            if (command == "lock") {
                std::string reference;
                in >> reference;
                if (!table.Locate("REFERENCE", {reference})) throw std::runtime_error("no entry " + reference);
                table.Edit();
            } else if (command == "release") {
                table.Cancel();
            } else if (command == "quit") {
                std::cout << "ok" << std::endl;
                return 0;
            } else {
                throw std::runtime_error("unknown command " + command);
            }
            std::cout << "ok" << std::endl;
        } catch (const std::exception& e) {
            std::cout << "error " << e.what() << std::endl;
        }
    }
    return 0;
}
