// Helper program for the reorder engine tests: another copy of the purchase-order program
// running a reorder in the same directory. Argument: the directory. Holds its TMPPLU.DBF
// exclusively, prints "ready" (or "error <message>") and keeps it until stdin ends.
#include <iostream>
#include <string>

#include "platform/time/clock.h"
#include "shared/settings/setup_context.h"
#include "shared/tables/orvanta_table.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: working_table_holder <directory>\n";
        return 2;
    }
    shared::SetupContext setup;
    setup.DataDir = argv[1];
    platform::SystemClock clock;
    bo::TOrvantaTable table(setup, clock);
    table.SetTableName("TMPPLU.DBF");
    table.SetExclusive(true);
    try {
        table.Open();
    } catch (const std::exception& e) {
        std::cout << "error " << e.what() << std::endl;
        return 1;
    }
    std::cout << "ready" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return 0;
}
