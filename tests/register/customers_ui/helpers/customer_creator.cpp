// Helper program of the customer creation tests: another register that adds a customer.
// Arguments: the directory of customer.dbf, the customer code. Appends one record with that
// code and exits 0, or prints the error and exits 1.
#include <exception>
#include <iostream>

#include "platform/data/table.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: customer_creator <directory> <code>\n";
        return 2;
    }
    try {
        platform::data::Table table;
        table.SetDatabaseName(argv[1]);
        table.SetTableName("customer.dbf");
        table.Open();
        table.Append();
        table.FieldByName("code").SetAsString(argv[2]);
        table.FieldByName("lastname").SetAsString("Other Register");
        table.Post();
        table.Close();
    } catch (const std::exception& e) {
        std::cout << "error " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
