// Helper program for the order-number tests: another copy of the purchase-order program taking
// new order numbers from the same ponum.dat and order table. Arguments: the data directory,
// the current directory (ponum.dat's) and a count. Prints "ready", waits for a line on stdin,
// then makes `count` order headers, each under the number the lifecycle proposes and records
// (a number another copy took meanwhile is proposed anew), and prints "done".
#include <iostream>
#include <string>

#include "orderdesk/workbench/order_lifecycle.h"
#include "orderdesk/workbench/order_workbench.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/time/clock.h"
#include "shared/settings/setup_context.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: order_number_taker <data dir> <current dir> <count>\n";
        return 2;
    }
    try {
        shared::SetupContext setup;
        setup.DataDir = argv[1];
        setup.current_directory = argv[2];
        platform::SystemClock clock;
        orderdesk::WorkbenchDirs dirs;
        dirs.data_dir = argv[1];
        dirs.current_dir = argv[2];
        orderdesk::OrderWorkbench bench(dirs);
        bench.OpenTables(setup, clock, [](platform::data::Table& table) {
            try {
                table.Open();
            } catch (const std::exception&) {
            }
            return table.Active();
        });
        platform::data::Table& orders = *bench.Table(orderdesk::WorkbenchTable::Orders);
        orderdesk::OrderLifecycle lifecycle(bench);
        const int count = std::stoi(argv[3]);
        std::cout << "ready" << std::endl;
        std::string go;
        std::getline(std::cin, go);
        for (int n = 0; n < count; ++n) {
            for (int attempt = 0;; ++attempt) {
                const std::string number = lifecycle.ProposeNumber();
                const auto result = lifecycle.TakeNumber(number, [&] {
                    orders.Append();
                    orders.FieldByName("PONUM").SetAsString(number);
                    orders.FieldByName("STATUS").SetAsInteger(0);
                    orders.Post();
                });
                if (result == orderdesk::OrderLifecycle::TakeResult::Taken) break;
                if (attempt > 1000) {
                    std::cout << "error no number for order " << n << std::endl;
                    return 1;
                }
            }
        }
    } catch (const std::exception& e) {
        std::cout << "error " << e.what() << std::endl;
        return 1;
    }
    std::cout << "done" << std::endl;
    return 0;
}
