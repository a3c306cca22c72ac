// Helper process for cross-process index tests: opens a shared table with its production
// index and appends records with pseudo-random codes, then prints "done".
// Usage: cdx_appender <table.dbf> <count> <seed>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>

#include "platform/xbase/cdx_index.h"
#include "platform/xbase/dbf_table.h"

int main(int argc, char** argv) {
    using namespace platform::xbase;
    if (argc != 4) {
        std::cerr << "usage: cdx_appender <table.dbf> <count> <seed>\n";
        return 2;
    }
    try {
        auto table = DbfTable::open(argv[1]);
        ProductionIndex index = open_production_index(*table);
        if (!index.index) {
            std::cerr << "cdx_appender: " << index.status.problem << "\n";
            return 1;
        }
        const int count = std::atoi(argv[2]);
        std::mt19937 rng(static_cast<unsigned>(std::atoi(argv[3])));
        std::cout << "started" << std::endl;
        for (int i = 0; i < count; ++i) {
            char code[16];
            std::snprintf(code, sizeof code, "%08u", static_cast<unsigned>(rng() % 100000000u));
            table->blank_buffer();
            table->set_text(0, code);
            table->set_integer(1, i);
            table->append();
        }
        std::cout << "done" << std::endl;
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "cdx_appender: " << e.what() << "\n";
        return 1;
    }
}
