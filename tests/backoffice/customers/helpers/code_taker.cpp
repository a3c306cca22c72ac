// Helper program for the customer code tests: another back office adding customers. Arguments:
// the data directory and a count. Waits for a line on stdin, then takes that many codes from
// NextCustomerNum.dat (skipping codes already on file), appends each customer to CUSTOMER.DBF
// and prints each code on a line, then "done".
#include <iostream>
#include <string>

#include "backoffice/customers/customer_codes.h"
#include "platform/data/table.h"
#include "platform/fs/paths.h"
#include "platform/time/clock.h"
#include "shared/tables/next_customer_number.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: code_taker <data directory> <count>\n";
        return 2;
    }
    const std::string data = argv[1];
    const int count = std::stoi(argv[2]);
    platform::SystemClock clock;
    platform::data::Table customers;
    customers.SetDatabaseName(data);
    customers.SetTableName("CUSTOMER.DBF");
    customers.Open();
    customers.SetIndexName("CODE");
    platform::data::Table lookup;
    lookup.SetDatabaseName(data);
    lookup.SetTableName("CUSTOMER.DBF");
    lookup.Open();
    lookup.SetIndexName("CODE");
    std::string go;
    std::getline(std::cin, go);
    bo::NextCustomerNumberFile file(platform::fs::join(data, bo::kNextCustomerNumberFileName), clock);
    for (int i = 0; i < count; ++i) {
        const std::string code = bo::TakeNewCustomerCode(
            file, [&](const std::string& n) { return bo::FormatNewCustomerCode(n, false, clock.now()); },
            [&](const std::string& c) {
                lookup.SetKey();
                lookup.FieldByName("CODE").SetAsString(c);
                return lookup.GotoKey();
            });
        if (code.empty()) {
            std::cout << "none" << std::endl;
            return 1;
        }
        customers.Append();
        customers.FieldByName("CODE").SetAsString(code);
        customers.Post();
        std::cout << code << std::endl;
    }
    std::cout << "done" << std::endl;
    return 0;
}
