// Helper program for the record-lock wait tests: holds the lock of one record of a table for
// as long as the test says. Arguments: directory, table name. Commands on stdin, one per
// line, each answered with "ok" or "error <message>" on stdout:
//   lock <code>   locate the row whose first field is <code> and put it into edit (its lock)
//   release       cancel the edit (the lock goes)
//   quit
#include <iostream>
#include <sstream>
#include <string>

#include "platform/data/table.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: record_holder <directory> <table>\n";
        return 2;
    }
    platform::data::Table table;
    table.SetDatabaseName(argv[1]);
    table.SetTableName(argv[2]);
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
                std::string code;
                in >> code;
                if (!table.Locate(table.Fields(0).FieldName(), {code}))
                    throw std::runtime_error("no row " + code);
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
