// Helper program for cross-process lock tests: opens a table and edits it on command.
// Arguments: directory, table name. Commands on stdin, one per line, each answered with
// "ok" or "error <message>" on stdout:
//   edit <code>         locate the row whose CODE is <code> and put it into edit
//   set <field> <text>  write a field
//   post | cancel | quit
#include <iostream>
#include <sstream>
#include <string>

#include "platform/data/table.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: table_editor <directory> <table>\n";
        return 2;
    }
    platform::data::Table table;
    table.SetDatabaseName(argv[1]);
    table.SetTableName(argv[2]);
    std::string line;
    try {
        table.Open();
    } catch (const std::exception& e) {
        std::cout << "error " << e.what() << std::endl;
        return 1;
    }
    std::cout << "ready" << std::endl;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string command;
        in >> command;
        try {
            if (command == "edit") {
                std::string code;
                in >> code;
                if (!table.Locate("CODE", {code})) throw std::runtime_error("no row " + code);
                table.Edit();
            } else if (command == "set") {
                std::string field, text;
                in >> field;
                std::getline(in >> std::ws, text);
                table.FieldByName(field).SetAsString(text);
            } else if (command == "post") {
                table.Post();
            } else if (command == "cancel") {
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
