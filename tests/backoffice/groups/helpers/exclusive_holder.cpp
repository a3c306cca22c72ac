// Holds a table open exclusively, as a program that packs or rebuilds it does:
// exclusive_holder <table file> prints "ready" once it holds the table (or "error <why>") and
// lets it go when its input ends or reads "quit".
#include <iostream>
#include <string>

#include "platform/xbase/dbf_table.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: exclusive_holder <table file>\n";
        return 2;
    }
    namespace xb = platform::xbase;
    try {
        xb::OpenOptions options;
        options.share = xb::ShareMode::Exclusive;
        auto table = xb::DbfTable::open(argv[1], options);
        std::cout << "ready" << std::endl;
        std::string line;
        while (std::getline(std::cin, line))
            if (line == "quit") break;
    } catch (const std::exception& e) {
        std::cout << "error " << e.what() << std::endl;
        return 1;
    }
    return 0;
}
