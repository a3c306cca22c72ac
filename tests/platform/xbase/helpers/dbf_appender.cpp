// Test helper: appends records to a shared table at the same time as another process.
// Usage: dbf_appender TABLE TAG COUNT. Opens the table shared, prints "ready", waits for the
// line "go", then appends COUNT records (field 0 = TAG, field 1 = 1..COUNT) and prints "done".
#include <iostream>
#include <string>

#include "platform/xbase/dbf_table.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: dbf_appender TABLE TAG COUNT\n";
        return 2;
    }
    namespace xb = platform::xbase;
    try {
        auto table = xb::DbfTable::open(argv[1]);
        const int count = std::stoi(argv[3]);
        std::cout << "ready" << std::endl;
        std::string line;
        if (!std::getline(std::cin, line) || line != "go") return 3;
        for (int i = 1; i <= count; ++i) {
            table->blank_buffer();
            table->set_text(0, argv[2]);
            table->set_integer(1, i);
            table->append();
        }
        std::cout << "done" << std::endl;
    } catch (const std::exception& e) {
        std::cerr << "dbf_appender: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
