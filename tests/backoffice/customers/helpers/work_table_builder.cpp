// Helper program for the transaction summary tests: another back office building the work
// table. Arguments: the data directory, the settings directory and a count. Prints "ready",
// waits for a line on stdin, then builds TmpSINV.DBF that many times and prints "done" with
// the rows of the last build.
#include <QCoreApplication>

#include <iostream>
#include <string>

#include "backoffice/customers/transaction_work_table.h"
#include "platform/time/clock.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: work_table_builder <data directory> <settings directory> <count>\n";
        return 2;
    }
    QCoreApplication app(argc, argv);
    platform::SystemClock clock;
    bo::TransactionWorkTableRequest request;
    request.data_dir = argv[1];
    request.settings_dir = argv[2];
    request.clock = &clock;
    const int count = std::stoi(argv[3]);
    std::cout << "ready" << std::endl;
    std::string line;
    std::getline(std::cin, line);
    int rows = 0;
    try {
        for (int i = 0; i < count; ++i)
            rows = bo::BuildTransactionWorkTable(request);
    } catch (const std::exception& error) {
        std::cout << "error " << error.what() << std::endl;
        return 1;
    }
    std::cout << "done " << rows << std::endl;
    return 0;
}
