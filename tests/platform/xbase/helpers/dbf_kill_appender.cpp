// Test helper: appends to a table until it is killed, reporting every append that returned.
// Usage: dbf_kill_appender TABLE shared|exclusive [BATCH]. Opens the table in that mode (with
// its production index when the header names one), then appends records for ever: field 0 a
// pseudo-random code, field 1 the record's own number. After each append returns it prints the
// record number on a line of its own (unbuffered), so the test knows which appends were
// reported as saved when it kills the helper. With BATCH it appends batches of that many
// records (append_batch) and prints the number of each batch's last record.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <random>
#include <string>

#include "platform/xbase/cdx_index.h"
#include "platform/xbase/dbf_table.h"

int main(int argc, char** argv) {
    namespace xb = platform::xbase;
    const std::string mode = argc == 3 || argc == 4 ? argv[2] : "";
    const int batch = argc == 4 ? std::atoi(argv[3]) : 0;
    if ((mode != "shared" && mode != "exclusive") || (argc == 4 && batch < 1)) {
        std::cerr << "usage: dbf_kill_appender TABLE shared|exclusive [BATCH]\n";
        return 2;
    }
    try {
        xb::OpenOptions options;
        options.share = mode == "exclusive" ? xb::ShareMode::Exclusive : xb::ShareMode::Shared;
        auto table = xb::DbfTable::open(argv[1], options);
        xb::ProductionIndex index = xb::open_production_index(*table);
        if (!index.status.usable) {
            std::cerr << "dbf_kill_appender: " << index.status.problem << "\n";
            return 1;
        }
        std::mt19937 rng(static_cast<unsigned>(table->record_count()));
        auto code_of = [&rng] {
            char code[16];
            std::snprintf(code, sizeof code, "%08u", static_cast<unsigned>(rng() % 100000000u));
            return std::string(code);
        };
        while (batch > 0) {
            const std::uint32_t first = table->record_count() + 1;
            table->append_batch(static_cast<std::size_t>(batch), [&](std::size_t i) {
                table->set_text(0, code_of());
                table->set_integer(1, static_cast<std::int64_t>(first + i));
            });
            const std::string line = std::to_string(table->recno()) + "\n";
            if (write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 3;
        }
        for (;;) {
            char code[16];
            std::snprintf(code, sizeof code, "%08u", static_cast<unsigned>(rng() % 100000000u));
            table->blank_buffer();
            table->set_text(0, code);
            table->set_integer(1, static_cast<std::int64_t>(table->record_count()) + 1);
            const std::uint32_t n = table->append();
            const std::string line = std::to_string(n) + "\n";
            if (write(STDOUT_FILENO, line.data(), line.size()) != static_cast<ssize_t>(line.size())) return 3;
        }
    } catch (const std::exception& e) {
        std::cerr << "dbf_kill_appender: " << e.what() << "\n";
        return 1;
    }
}
