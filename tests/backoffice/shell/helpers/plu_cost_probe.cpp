// Test helper: another program on the item table PLU.DBF.
// Usage: plu_cost_probe <directory> read
//          prints "<CODE> <O_COST> <COST> <LANDEDCOST>" per record in file order ("null" for an
//          empty field), then "END"
//        plu_cost_probe <directory> lock <code>
//          puts the item into edit (its record lock), prints "LOCKED" (or "ERROR <reason>" and
//          exits 2), and holds it until its input ends
#include <cstdio>
#include <iostream>
#include <string>

#include "platform/data/table.h"

namespace {
std::string probe_value(platform::data::Table& table, const char* name) {
    platform::data::Field& field = table.FieldByName(name);
    if (field.IsNull()) return "null";
    char text[64];
    std::snprintf(text, sizeof text, "%.4f", field.AsFloat());
    return text;
}
} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: plu_cost_probe directory read|lock [code]\n";
        return 2;
    }
    const std::string mode = argv[2];
    platform::data::Table table;
    table.SetDatabaseName(argv[1]);
    table.SetTableName("PLU");
    try {
        table.Open();
        if (mode == "read") {
            for (table.First(); !table.Eof(); table.Next())
                std::cout << table.FieldByName("CODE").AsString() << ' ' << probe_value(table, "O_COST") << ' '
                          << probe_value(table, "COST") << ' ' << probe_value(table, "LANDEDCOST") << '\n';
            std::cout << "END" << std::endl;
            return 0;
        }
        if (mode != "lock" || argc != 4) throw std::runtime_error("bad arguments");
        if (!table.Locate("CODE", {std::string(argv[3])})) throw std::runtime_error("no item");
        table.Edit();
    } catch (const std::exception& e) {
        std::cout << "ERROR " << e.what() << std::endl;
        return 2;
    }
    std::cout << "LOCKED" << std::endl;
    for (std::string line; std::getline(std::cin, line);) {
    }
    table.Cancel();
    return 0;
}
