// Test helper: another program adding to one record through local SQL, many times over.
// Usage: adder <table path> <where clause> <count>
// Prints "READY", waits for a line on stdin, then runs `UPDATE <table> SET qty = qty + 1
// WHERE <where clause>` <count> times on the real clock, ending each statement as callers do;
// prints "DONE" (or "ERROR <reason>" and exits 2).
#include <cstdlib>
#include <exception>
#include <iostream>
#include <string>

#include "platform/sql/sql_session.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: " << argv[0] << " table where count\n";
        return 2;
    }
    try {
        platform::sql::SqlSession session;
        auto statement =
            session.prepare(std::string("update \"") + argv[1] + "\" set qty = qty + 1 where " + argv[2]);
        std::cout << "READY" << std::endl;
        std::string go;
        std::getline(std::cin, go);
        const long count = std::atol(argv[3]);
        for (long n = 0; n < count; ++n) {
            if (statement->execute() != 1) throw std::runtime_error("an update changed no row");
            session.end_statement();
        }
    } catch (const std::exception& e) {
        std::cout << "ERROR " << e.what() << std::endl;
        return 2;
    }
    std::cout << "DONE" << std::endl;
    return 0;
}
