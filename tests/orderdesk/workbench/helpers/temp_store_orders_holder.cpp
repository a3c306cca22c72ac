// Helper program of the store-orders run tests: another copy of the purchase-order program
// gathering store orders. Argument: the directory. Opens its tempStoreOrders.dbf as the
// gathering does, prints "ready" (or "error <message>") and holds it until stdin ends.
#include <iostream>
#include <string>

#include "orderdesk/helpers/data/po_tables.h"
#include "platform/time/clock.h"
#include "shared/settings/setup_context.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: temp_store_orders_holder <directory>\n";
        return 2;
    }
    shared::SetupContext setup;
    setup.current_directory = argv[1];
    setup.DataDir = argv[1];
    platform::SystemClock clock;
    orderdesk::TTableTempStoreOrders table(setup, clock);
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
