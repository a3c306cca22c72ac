// Test fixtures of the sales-file tests, shared by the test files and their helper processes:
// transaction records whose bytes follow from a seed (so a helper and the test build the same
// sale), and a register working directory with its settings records in a temporary store.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/binary/record_image.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/systag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace saletest {

// A stored transaction record of `lines` lines: record kind 1, the register number `posnum`
// (zero-filled field), the line count, and every other byte from a small generator seeded
// with `seed`.
inline std::vector<std::uint8_t> make_sale(std::string_view posnum, int lines, std::uint32_t seed) {
    std::vector<std::uint8_t> record(shared::kSaleHeaderSize +
                                     shared::kSaleLineSize * static_cast<std::size_t>(lines));
    std::uint32_t state = seed * 2654435761u + 1;
    for (std::uint8_t& byte : record) {
        state = state * 1664525u + 1013904223u;
        byte = static_cast<std::uint8_t>(state >> 24);
    }
    const shared::SaleFields header({record.data(), shared::kSaleHeaderSize}, shared::kSaleHeaderFields);
    header.set_integer("kind", shared::kTransactionRecordKind);
    header.set_text("posnum", posnum); // clears the field after the number
    header.set_integer("line_count", lines);
    return record;
}

// The n-th sale (from 0) of a helper process tagged `tag`: register number "<tag><n>",
// n % 6 lines, bytes seeded by the tag and n so that no two processes write the same sale.
inline std::vector<std::uint8_t> appender_sale(std::string_view tag, int n) {
    std::uint32_t seed = static_cast<std::uint32_t>(n);
    for (char c : tag)
        seed = seed * 131u + static_cast<unsigned char>(c);
    return make_sale(std::string(tag) + std::to_string(n), n % 6, seed);
}

// The record's register number as text.
inline std::string posnum_of(const std::vector<std::uint8_t>& record) {
    return shared::ConstSaleFields({record.data(), shared::kSaleHeaderSize}, shared::kSaleHeaderFields)
        .text("posnum");
}

// The settings records of one register: systag.dat and termtag.dat in `work` (the register's
// working directory, which names `data` as its data directory) and storetag.dat in `data`
// with the terminal directory list entries given (entry n = terminal_dirs[n]).
struct StoreSetup {
    std::string work;
    std::string data;
    int terminal_num = 1;
    int support_network_offline = 0;
    std::vector<std::string> terminal_dirs;
};

inline void write_file(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) throw std::runtime_error("cannot write " + path);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}

inline void write_store_setup(const StoreSetup& setup) {
    std::vector<std::uint8_t> sys(shared::kSysTagSize, 0);
    platform::write_text(sys, shared::systag_field(shared::SysTagField::data_directory), setup.data);
    write_file(setup.work + "/systag.dat", sys);

    std::vector<std::uint8_t> term(shared::kTermTagSize, 0);
    platform::write_int(term, shared::termtag_field(shared::TermTagField::terminal_num), setup.terminal_num);
    write_file(setup.work + "/termtag.dat", term);

    std::vector<std::uint8_t> store(shared::kStoreTagSize, 0);
    platform::write_int(store, shared::storetag_field(shared::StoreTagField::support_network_offline),
                        setup.support_network_offline);
    const platform::BinaryField& first = shared::storetag_field(shared::StoreTagField::TerminalDirs);
    const platform::BinaryField& more = shared::storetag_field(shared::StoreTagField::TerminalDirsMore);
    for (std::size_t n = 0; n < setup.terminal_dirs.size(); ++n) {
        if (n < first.count)
            platform::write_text(store, first, setup.terminal_dirs[n], n);
        else
            platform::write_text(store, more, setup.terminal_dirs[n], n - first.count);
    }
    write_file(setup.data + "/storetag.dat", store);
}

} // namespace saletest
