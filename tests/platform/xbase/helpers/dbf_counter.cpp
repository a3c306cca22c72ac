// Test helper: adds 1 to counters of a shared table under record locks while moving through the
// table, so that a read-ahead block is live whenever it takes a lock.
// Usage: dbf_counter TABLE ROUNDS SEED. Opens the table shared, prints "ready", waits for the line
// "go", then does ROUNDS rounds and prints "done". A round picks a record k from 3 to the last
// record, moves record by record from 1 to k - 1 (filling the read-ahead), waits for the lock of
// record k, moves to it, adds 1 to field 0 (numeric), writes and unlocks.
#include <sched.h>

#include <iostream>
#include <random>
#include <string>

#include "platform/xbase/dbf_table.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: dbf_counter TABLE ROUNDS SEED\n";
        return 2;
    }
    namespace xb = platform::xbase;
    try {
        auto table = xb::DbfTable::open(argv[1]);
        const int rounds = std::stoi(argv[2]);
        std::mt19937 rng(static_cast<unsigned>(std::stoul(argv[3])));
        const std::uint32_t last = table->record_count();
        if (last < 3) {
            std::cerr << "dbf_counter: the table needs at least 3 records\n";
            return 2;
        }
        std::cout << "ready" << std::endl;
        std::string line;
        if (!std::getline(std::cin, line) || line != "go") return 3;
        for (int r = 0; r < rounds; ++r) {
            const std::uint32_t k = 3 + static_cast<std::uint32_t>(rng() % (last - 2));
            for (std::uint32_t n = 1; n < k; ++n)
                table->go_to(n);
            while (!table->lock_record(k))
                sched_yield();
            table->go_to(k);
            table->set_integer(0, table->get_integer(0) + 1);
            table->write();
            table->unlock_record(k);
        }
        std::cout << "done" << std::endl;
    } catch (const std::exception& e) {
        std::cerr << "dbf_counter: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
