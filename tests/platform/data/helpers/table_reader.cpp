// Helper program for cross-process query tests: holds a table open in a tag's order and
// reports what it sees. Arguments: directory, table name, tag. Commands on stdin:
//   first               go to the first row; answers its CODE
//   refresh             read the current row again; answers its CODE
//   walk                answers every CODE in the tag's order, separated by blanks
//   quit
#include <iostream>
#include <string>

#include "platform/data/table.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: table_reader <directory> <table> <tag>\n";
        return 2;
    }
    platform::data::Table table;
    table.SetDatabaseName(argv[1]);
    table.SetTableName(argv[2]);
    try {
        table.Open();
        table.SetIndexName(argv[3]);
        table.First();
    } catch (const std::exception& e) {
        std::cout << "error " << e.what() << std::endl;
        return 1;
    }
    std::cout << "ready" << std::endl;
    std::string command;
    while (std::getline(std::cin, command)) {
        try {
            if (command == "first") {
                table.First();
                std::cout << table.FieldByName("CODE").AsString() << std::endl;
            } else if (command == "refresh") {
                table.Refresh();
                std::cout << table.FieldByName("CODE").AsString() << std::endl;
            } else if (command == "walk") {
                std::string out;
                for (table.First(); !table.Eof(); table.Next())
                    out += (out.empty() ? "" : " ") + table.FieldByName("CODE").AsString();
                std::cout << out << std::endl;
            } else if (command == "quit") {
                return 0;
            } else {
                std::cout << "error unknown command " << command << std::endl;
            }
        } catch (const std::exception& e) {
            std::cout << "error " << e.what() << std::endl;
        }
    }
    return 0;
}
