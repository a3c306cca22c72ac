// Test helper: the back office saving the store record again and again while registers change
// it: each save sets the store number (1, 2, ...) through a record read just before, as the
// store set-up does, and checks that the alternate exchange rate the registers raise never
// goes back.
// Usage: store_office <data directory> <count>
// Prints "READY", waits for a line on stdin, saves <count> times, prints "DONE";
// "ERROR <reason>" (exit 2) on a failure.
#include <cstdlib>
#include <iostream>
#include <string>

#include "shared/settings/storetag.h"

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: " << argv[0] << " data-directory count\n";
        return 2;
    }
    try {
        std::cout << "READY" << std::endl;
        std::string go;
        std::getline(std::cin, go);
        const int count = std::atoi(argv[2]);
        double rate = 0.0;
        for (int n = 1; n <= count; ++n) {
            shared::TStoreTag store(argv[1], "StoreTag.Dat");
            store.writestore_num(static_cast<std::int16_t>(n));
            if (!store.Post()) throw std::runtime_error("the store record was not saved");
            if (store.readalt_exchange_rate() < rate)
                throw std::runtime_error("the exchange rate went back from " + std::to_string(rate) + " to " +
                                         std::to_string(store.readalt_exchange_rate()));
            rate = store.readalt_exchange_rate();
        }
    } catch (const std::exception& e) {
        std::cout << "ERROR " << e.what() << std::endl;
        return 2;
    }
    std::cout << "DONE" << std::endl;
    return 0;
}
