// Test helper for the rollback file of a compound index, one of three programs by its first
// argument:
//   write TABLE SEED shared|exclusive   appends and updates records of the kill test's table
//       for ever (layout in cdx_rollback_test.cpp): each step an append of one record, an
//       update of a record picked at random, or a batch of 20 appends; after each step returns
//       it prints "A n" (record n appended), "U n v" (record n now holds version v) or
//       "B n" (a batch up to record n), unbuffered, so the test knows what was reported saved
//       when it kills the program.
//   hold INDEX   takes the index's exclusive lock as a writer does during a change, prints
//       "held", and lets it go on a line "release" (printing "released"); ends at end of input.
//   open TABLE   prints "opening", opens the table shared with its production index, checks the
//       index and prints "opened F" with F the number of faults found (or "failed: why").
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <random>
#include <string>

#include "platform/fs/files.h"
#include "platform/xbase/cdx_file.h"
#include "platform/xbase/cdx_index.h"
#include "platform/xbase/dbf_table.h"

namespace xb = platform::xbase;

namespace {

bool say(const std::string& text) {
    const std::string line = text + "\n";
    return write(STDOUT_FILENO, line.data(), line.size()) == static_cast<ssize_t>(line.size());
}

// The fields of record n at version v, as the test computes them too.
std::string code_of(std::uint32_t n, std::uint32_t v) {
    return "C" + std::to_string(n) + "-" + std::to_string(v);
}
std::string name_of(std::uint32_t n, std::uint32_t v) {
    return "Name " + std::to_string((n * 7 + v) % 50);
}
std::string notes_of(std::uint32_t n, std::uint32_t v) {
    std::string text;
    for (std::uint32_t i = 0; i <= (n + v) % 9; ++i)
        text += "note of record " + std::to_string(n) + " version " + std::to_string(v) + ". ";
    return text;
}

void fill(xb::DbfTable& t, std::uint32_t n, std::uint32_t v) {
    t.set_integer(0, n);
    t.set_integer(1, v);
    t.set_text(2, code_of(n, v));
    t.set_text(3, name_of(n, v));
    t.set_text(4, notes_of(n, v));
}

int write_for_ever(const std::string& path, unsigned seed, bool exclusive) {
    xb::OpenOptions options;
    options.share = exclusive ? xb::ShareMode::Exclusive : xb::ShareMode::Shared;
    auto table = xb::DbfTable::open(path, options);
    xb::ProductionIndex index = xb::open_production_index(*table);
    if (!index.index) {
        std::cerr << "cdx_rollback_peer: " << index.status.problem << "\n";
        return 1;
    }
    std::mt19937 rng(seed);
    for (;;) {
        table->refresh_record_count();
        const std::uint32_t count = table->record_count();
        const unsigned pick = rng() % 10;
        if (pick < 5 || count == 0) {
            table->blank_buffer();
            fill(*table, count + 1, 0);
            const std::uint32_t n = table->append();
            if (!say("A " + std::to_string(n))) return 3;
        } else if (pick < 9) {
            const std::uint32_t n = 1 + rng() % count;
            if (!table->lock_record(n)) continue;
            table->go_to(n);
            const auto v = static_cast<std::uint32_t>(table->get_integer(1)) + 1;
            fill(*table, n, v);
            table->write();
            table->unlock_record(n);
            if (!say("U " + std::to_string(n) + " " + std::to_string(v))) return 3;
        } else {
            table->append_batch(
                20, [&](std::size_t i) { fill(*table, count + 1 + static_cast<std::uint32_t>(i), 0); });
            if (!say("B " + std::to_string(table->recno()))) return 3;
        }
    }
}

int hold(const std::string& index_path) {
    platform::fs::File file(index_path, platform::fs::OpenMode::ReadWrite);
    file.lock(xb::cdx::kLockOffset, 1, platform::fs::LockKind::Exclusive);
    std::cout << "held" << std::endl;
    std::string line;
    while (std::getline(std::cin, line)) {
        if (line == "release") {
            file.unlock(xb::cdx::kLockOffset, 1);
            std::cout << "released" << std::endl;
        }
    }
    return 0;
}

int open_and_check(const std::string& path) {
    std::cout << "opening" << std::endl;
    try {
        auto table = xb::DbfTable::open(path);
        xb::ProductionIndex index = xb::open_production_index(*table);
        if (!index.index) {
            std::cout << "failed: " << index.status.problem << std::endl;
            return 0;
        }
        std::cout << "opened " << index.index->check().size() << std::endl;
    } catch (const std::exception& e) {
        std::cout << "failed: " << e.what() << std::endl;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    try {
        if (mode == "write" && argc == 5)
            return write_for_ever(argv[2], static_cast<unsigned>(std::stoul(argv[3])),
                                  std::string(argv[4]) == "exclusive");
        if (mode == "hold" && argc == 3) return hold(argv[2]);
        if (mode == "open" && argc == 3) return open_and_check(argv[2]);
    } catch (const std::exception& e) {
        std::cerr << "cdx_rollback_peer: " << e.what() << "\n";
        return 1;
    }
    std::cerr << "usage: cdx_rollback_peer write TABLE SEED shared|exclusive | hold INDEX | open TABLE\n";
    return 2;
}
