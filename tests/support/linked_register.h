// A linked register beside a back-office test: a register over a folder of its own (its
// tables and storetag.dat in its own data directory, as a linked register keeps them) that
// takes the office's changes from the change feed of its terminal directory the way its
// synchronisation does: one feed pass over <terminal>/UPDATES/UPDATES.PLU, with the
// register's item, department and customer files open when its data directory has them and
// the product table handed to the item records.
#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>

#include "register_fixture.h"

namespace testsupport {

class LinkedRegister {
public:
    // `root`: the register's own folders (made); `terminal_dir`: its directory on the store's
    // drive, the one the store record lists and the office writes the feed into.
    LinkedRegister(const std::string& root, std::string terminal_dir);

    // Builds the tables of schema/<NAME>.DEF in the register's own data directory.
    void make_tables(std::initializer_list<std::string_view> names) { fx.make_tables(names); }
    // One feed pass (up to 1000 lines). Answers whether a feed was there to take.
    bool take_feed();
    // Whether the register's own table `file` holds a row whose `key` (trimmed) is `value`;
    // `read` is called on it.
    bool find_row(const std::string& file, const std::string& key, const std::string& value,
                  const std::function<void(platform::data::Table&)>& read = {});

    RegisterFixture fx;
    const std::string terminal_dir;
};

} // namespace testsupport
