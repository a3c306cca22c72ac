// Helper program for the posting tests: a register selling an item while the purchase-order
// program posts it. Arguments: the data directory, the item code and the quantity sold. Locks
// the item's record (edit state), prints "locked", waits for a line on stdin, then lowers
// OH_QTY by the quantity as read under its lock, saves (which lets the lock go) and prints
// "sold".
#include <iostream>
#include <string>

#include "platform/data/field.h"
#include "platform/data/table.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: register_stock_sale <data dir> <code> <qty>\n";
        return 2;
    }
    try {
        platform::data::Table plu;
        plu.SetDatabaseName(argv[1]);
        plu.SetTableName("PLU.DBF");
        plu.Open();
        plu.SetIndexName("CODE");
        if (!plu.FindKey({platform::data::FieldValue{std::string(argv[2])}}))
            throw std::runtime_error("no item");
        plu.Edit();
        std::cout << "locked" << std::endl;
        std::string go;
        std::getline(std::cin, go);
        plu.FieldByName("OH_QTY").SetAsFloat(plu.FieldByName("OH_QTY").AsFloat() - std::stod(argv[3]));
        plu.Post();
        std::cout << "sold" << std::endl;
    } catch (const std::exception& e) {
        std::cout << "error " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
