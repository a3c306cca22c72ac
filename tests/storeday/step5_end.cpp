// The end of the day: every item's on-hand against the morning's, the sales of both terminals
// and the receipt; every sale the registers finished on file once; every table of the store
// read by the suite's own table class, by the xBase inspector and by python3-dbf. The same
// checks close the second day, over both days: they work from every sale rung and every
// receipt since the store was built.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "build_paths.h"
#include "child_process.h"
#include "demo_program_fixture.h"
#include "demo_store.h"
#include "platform/data/table.h"
#include "platform/text/strings.h"
#include "store_day.h"

namespace storeday {

namespace {

namespace fs = std::filesystem;

// The terminals whose sales the store holds in their terminal folders: the online registers'
// own SALES.DAT, and the store's copy of the linked register's, which its posting fills.
constexpr int kEndTerminals[] = {1, 2, kLinkedTerminal};
constexpr int kEndKitItem = 2; // an item whose sale moves its components' stock

// The steps of a layaway or a special order that leave the stock on the shelf: the order saved
// (its items put aside in ALLOC_QTY) and the payments taken on it. The stock leaves at the
// layaway's completion (a record of its own) and at the special order's activation (a sale);
// what was put aside goes back then.
constexpr int kEndLayawaySaved = 2, kEndSpecialSaved = 3, kEndLayawayPayment = 10, kEndSpecialPayment = 13;
bool end_order_step(int type) {
    return type == kEndLayawaySaved || type == kEndSpecialSaved || type == kEndLayawayPayment ||
           type == kEndSpecialPayment;
}

std::string end_number(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", std::abs(value) < 5e-7 ? 0.0 : value);
    return text;
}

std::string end_money(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

std::string end_store_key(const std::string& code, int store) { return code + "@" + std::to_string(store); }

// Every record of one table of the data directory through the suite's table class, read-only.
template <typename Row>
void end_each_row(const std::string& folder, const std::string& name, Row&& row) {
    platform::data::Table table;
    table.SetDatabaseName(folder);
    table.SetTableName(name);
    table.SetReadOnly(true);
    table.Open();
    for (table.First(); !table.Eof(); table.Next())
        row(table);
    table.Close();
}

std::string end_text(platform::data::Table& table, const char* field) {
    return platform::trim(table.FieldByName(field).AsString());
}

// The item file's on-hand of every item, and each store row's ("code@store"); the item file's
// quantities put aside for orders.
struct EndStock {
    std::map<std::string, double> items;
    std::map<std::string, double> store_rows;
    std::map<std::string, double> allocated;
};

EndStock end_read_stock(const std::string& data) {
    EndStock stock;
    end_each_row(data, "PLU", [&](platform::data::Table& t) {
        stock.items[end_text(t, "CODE")] = t.FieldByName("OH_QTY").AsFloat();
        stock.allocated[end_text(t, "CODE")] = t.FieldByName("ALLOC_QTY").AsFloat();
    });
    end_each_row(data, "PLUSTORE", [&](platform::data::Table& t) {
        stock.store_rows[end_store_key(end_text(t, "CODE"), t.FieldByName("STORE_").AsInteger())] =
            t.FieldByName("OH_QTY").AsFloat();
    });
    return stock;
}

// One sale record of a terminal's SALES.DAT: who rang it, its number, and its items' net
// quantities as the register's stock posting moves them (lines of kinds 0 to 3; a voided
// line and its counter-line cancel out).
struct EndSale {
    int store = 0;
    int terminal = 0;
    int type = 0;          // the transaction's type: a sale, an order saved, a payment on one, ...
    std::string posnum;
    long day = 0;          // the sale's date as a day of the calendar (0 for none)
    bool uploaded = false; // posted to the store's files
    double total = 0;
    std::map<std::string, double> items;
};

std::vector<EndSale> end_read_sales(const std::string& path) {
    std::vector<EndSale> sales;
    for (std::vector<std::uint8_t>& bytes : demo_program::demo_program_records(path)) {
        if (bytes.size() < shared::kSaleHeaderSize) {
            ADD_FAILURE() << path << ": a record of " << bytes.size() << " bytes is shorter than a sale's header";
            continue;
        }
        const demo_program::DemoProgramSale record{std::move(bytes)};
        EndSale sale;
        sale.store = static_cast<int>(record.header().integer("store"));
        sale.terminal = static_cast<int>(record.header().integer("terminal"));
        sale.type = static_cast<int>(record.header().integer("type"));
        sale.posnum = platform::trim(record.header().text("posnum"));
        sale.total = record.header().real("total");
        if (const std::optional<platform::TDateTime> date =
                shared::sale_day_date(static_cast<std::uint16_t>(record.header().integer("date"))))
            sale.day = static_cast<long>(std::floor(*date));
        sale.uploaded = record.header().integer("uploaded") != 0;
        for (int n = 0; n < record.line_count(); ++n) {
            const auto line = record.line(n);
            const auto kind = line.integer("type");
            const std::string code = platform::trim(line.text("code"));
            if (kind < 0 || kind > 3 || code.empty()) continue;
            sale.items[code] += line.real("qty");
        }
        std::erase_if(sale.items, [](const auto& item) { return std::abs(item.second) < 1e-6; });
        sales.push_back(std::move(sale));
    }
    return sales;
}

bool end_same_items(const std::map<std::string, double>& a, const std::map<std::string, double>& b) {
    std::map<std::string, double> rung = a;
    std::erase_if(rung, [](const auto& item) { return std::abs(item.second) < 1e-6; });
    if (rung.size() != b.size()) return false;
    for (const auto& [code, quantity] : rung) {
        const auto found = b.find(code);
        if (found == b.end() || std::abs(found->second - quantity) > 1e-6) return false;
    }
    return true;
}

// A sale the registers finished: anything but an order's saving or a payment on it.
bool end_is_rung(const RungSale& rung, const EndSale& sale) {
    return !end_order_step(sale.type) && rung.terminal == sale.terminal && std::abs(rung.total - sale.total) < 0.005 &&
           end_same_items(rung.items, sale.items);
}

// A record file's frame, walked on its own: the blocks run back to back from the header to the
// file's end, each block's trailer repeats its length, and the header counts the live and the
// free blocks there are. The register's reader stops at a broken block without a word: a
// record behind it would be lost to every check here.
void end_check_record_frame(StoreDay& day, const fs::path& path) {
    std::string bytes;
    {
        std::ifstream in(path, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::string name = fs::relative(path, day.root).string();
    const auto u16 = [&](std::size_t at) {
        return static_cast<std::size_t>(static_cast<unsigned char>(bytes[at]) |
                                        static_cast<unsigned char>(bytes[at + 1]) << 8);
    };
    const auto i32 = [&](std::size_t at) { return record_i32(bytes, at); };
    if (bytes.empty()) {
        day.figure(name + ": empty");
        return;
    }
    ASSERT_GE(bytes.size(), 32u) << name << ": shorter than its header";
    long live = 0, free = 0;
    std::size_t at = 32;
    while (at < bytes.size()) {
        if (at + 10 > bytes.size()) {
            ADD_FAILURE() << name << ": " << bytes.size() - at << " bytes after the last block at " << at;
            break;
        }
        const std::size_t length = u16(at);
        if (length < 10 || at + length > bytes.size() || u16(at + length - 2) != length) {
            ADD_FAILURE() << name << ": the block at " << at << " is broken (length " << length << ")";
            break;
        }
        (bytes[at + 2] == 0 ? live : free) += 1;
        at += length;
    }
    EXPECT_EQ(i32(0), live) << name << ": the header's record count";
    EXPECT_EQ(i32(4), free) << name << ": the header's free block count";
    day.figure(name + ": " + std::to_string(live) + " records, " + std::to_string(free) + " free, " +
               std::to_string(bytes.size()) + " bytes, the blocks run to its end");
}

// A sale record's key: no two records of the day may share it. A special order's activation
// is the sale of the order's own number: the order's saving and its sale are told apart.
using EndSaleKey = std::tuple<int, int, std::string, bool>;
EndSaleKey end_key(const EndSale& sale) {
    return {sale.store, sale.terminal, sale.posnum, end_order_step(sale.type)};
}

// The kits' components (kit code -> component code, quantity per kit).
std::map<std::string, std::vector<std::pair<std::string, double>>> end_read_kits(const std::string& data,
                                                                                 const std::set<std::string>& kits) {
    std::map<std::string, std::vector<std::pair<std::string, double>>> components;
    if (kits.empty()) return components;
    end_each_row(data, "KITDETS", [&](platform::data::Table& t) {
        const std::string kit = end_text(t, "KITCODE");
        if (kits.count(kit)) components[kit].emplace_back(end_text(t, "CODE"), t.FieldByName("QTY").AsFloat());
    });
    return components;
}

// The order numbers still open in LAYAWAY.DBF or SPECIAL.DBF.
std::set<std::string> end_open_orders(const std::string& data, const char* table) {
    std::set<std::string> open;
    if (!fs::exists(data + "/" + table + ".DBF")) return open;
    end_each_row(data, table, [&](platform::data::Table& t) { open.insert(end_text(t, "POSNUM")); });
    return open;
}

// What the item file holds put aside: the start's, plus the items of each order saved since
// that is still open. An order picked up or activated gave its items back (their stock left
// then).
void end_check_allocated(StoreDay& day, const EndStock& stock, const std::vector<EndSale>& sales) {
    const std::set<std::string> layaways = end_open_orders(day.data(), "LAYAWAY");
    const std::set<std::string> specials = end_open_orders(day.data(), "SPECIAL");
    std::map<std::string, double> still_aside;
    int saved = 0, open = 0, payments = 0;
    for (const EndSale& sale : sales) {
        if (sale.type == kEndLayawayPayment || sale.type == kEndSpecialPayment) ++payments;
        if (sale.type != kEndLayawaySaved && sale.type != kEndSpecialSaved) continue;
        ++saved;
        const std::set<std::string>& orders = sale.type == kEndLayawaySaved ? layaways : specials;
        if (!orders.count(sale.posnum)) continue;
        ++open;
        for (const auto& [code, quantity] : sale.items) still_aside[code] += quantity;
    }
    int moved = 0;
    for (const auto& [code, allocated] : stock.allocated) {
        const auto start = day.start_allocated.find(code);
        const double from = start == day.start_allocated.end() ? 0.0 : start->second;
        const auto aside = still_aside.find(code);
        const double kept = aside == still_aside.end() ? 0.0 : aside->second;
        if (std::abs(allocated - from) > 1e-6 || std::abs(kept) > 1e-6) ++moved;
        EXPECT_NEAR(allocated, from + kept, 1e-6)
            << "item " << code << ": ALLOC_QTY " << allocated << ", expected " << from << " + " << kept
            << " put aside by orders still open";
    }
    day.figure("orders: " + std::to_string(saved) + " layaways and special orders saved, " + std::to_string(payments) +
               " payments on them, " + std::to_string(open) + " still open; ALLOC_QTY of " +
               std::to_string(stock.allocated.size()) + " items checked (" + std::to_string(moved) +
               " differ from the start by what open orders hold)");
}

void end_check_stock(StoreDay& day, const std::vector<EndSale>& sales) {
    const EndStock stock = end_read_stock(day.data());
    std::set<std::string> kits;
    end_each_row(day.data(), "PLU", [&](platform::data::Table& t) {
        if (t.FieldByName("KIT_").AsInteger() == kEndKitItem) kits.insert(end_text(t, "CODE"));
    });
    const auto components = end_read_kits(day.data(), kits);

    // What left the shelves: by item, and by item in each store.
    std::map<std::string, double> sold;
    std::map<std::string, double> sold_in_store;
    double units_sold = 0;
    double units_returned = 0;
    for (const EndSale& sale : sales) {
        if (end_order_step(sale.type)) continue;
        for (const auto& [code, quantity] : sale.items) {
            (quantity > 0 ? units_sold : units_returned) += std::abs(quantity);
            std::vector<std::pair<std::string, double>> moved = {{code, quantity}};
            if (const auto kit = components.find(code); kit != components.end()) {
                moved.clear();
                for (const auto& [component, per_kit] : kit->second) moved.emplace_back(component, quantity * per_kit);
            }
            for (const auto& [item, q] : moved) {
                sold[item] += q;
                sold_in_store[end_store_key(item, sale.store)] += q;
            }
        }
    }
    double units_received = 0;
    for (const auto& [code, quantity] : day.received) units_received += quantity;
    day.figure("stock moved today: " + end_number(units_sold) + " units sold, " + end_number(units_returned) +
               " returned, " + end_number(units_received) + " received (" + std::to_string(day.received.size()) +
               " items)");

    const auto start_of = [](const std::map<std::string, double>& start, const std::string& key) {
        const auto found = start.find(key);
        return found == start.end() ? 0.0 : found->second;
    };
    const auto moved_of = [](const std::map<std::string, double>& moved, const std::string& key) {
        const auto found = moved.find(key);
        return found == moved.end() ? 0.0 : found->second;
    };
    int items_checked = 0;
    int items_moved = 0;
    for (const auto& [code, on_hand] : stock.items) {
        const double start = start_of(day.start_on_hand, code);
        const double out = moved_of(sold, code);
        const double in = moved_of(day.received, code);
        const double expected = start - out + in;
        ++items_checked;
        if (std::abs(out) > 1e-6 || std::abs(in) > 1e-6) {
            ++items_moved;
            day.figure("item " + code + ": on hand " + end_number(on_hand) + " = " + end_number(start) + " - " +
                       end_number(out) + " sold + " + end_number(in) + " received");
        }
        EXPECT_NEAR(on_hand, expected, 1e-6)
            << "item " << code << ": on hand " << on_hand << ", expected " << start << " - " << out << " + " << in;
    }
    for (const auto& [code, quantity] : sold)
        EXPECT_TRUE(stock.items.count(code)) << "item " << code << " sold " << quantity << " is not in the item file";
    for (const auto& [code, quantity] : day.received)
        EXPECT_TRUE(stock.items.count(code)) << "item " << code << " received " << quantity
                                             << " is not in the item file";
    day.figure("item file: " + std::to_string(items_checked) + " items' on-hand checked, " +
               std::to_string(items_moved) + " moved today");

    // Each store's row: its start, less what that store's registers sold, plus what the
    // office's store received.
    int rows_checked = 0;
    for (const auto& [key, on_hand] : stock.store_rows) {
        const std::string code = key.substr(0, key.rfind('@'));
        const int store = std::stoi(key.substr(key.rfind('@') + 1));
        const double start = start_of(day.start_store_on_hand, key);
        const double out = moved_of(sold_in_store, key);
        const double in = store == demostore::kStoreNumber ? moved_of(day.received, code) : 0.0;
        ++rows_checked;
        if (std::abs(out) > 1e-6 || std::abs(in) > 1e-6)
            day.figure("item " + code + " in store " + std::to_string(store) + ": on hand " + end_number(on_hand) +
                       " = " + end_number(start) + " - " + end_number(out) + " + " + end_number(in));
        EXPECT_NEAR(on_hand, start - out + in, 1e-6) << "item " << code << " in store " << store << ": on hand "
                                                     << on_hand << ", expected " << start << " - " << out << " + "
                                                     << in;
    }
    // A store without a row for an item keeps no on-hand of it there: the register's posting
    // moves the item file's alone.
    for (const auto& [key, quantity] : sold_in_store)
        if (!stock.store_rows.count(key))
            day.figure("item " + key.substr(0, key.rfind('@')) + " has no row in store " +
                       key.substr(key.rfind('@') + 1) + " (PLUSTORE): its " + end_number(quantity) +
                       " sold moved the item file only");
    day.figure("store rows: " + std::to_string(rows_checked) + " rows' on-hand checked");
    end_check_allocated(day, stock, sales);
}

void end_check_sales(StoreDay& day, const std::vector<EndSale>& sales) {
    std::map<int, std::pair<int, double>> by_terminal; // sales, total
    std::map<int, int> order_steps;                    // orders saved and payments, by terminal
    for (const EndSale& sale : sales) {
        if (end_order_step(sale.type)) {
            ++order_steps[sale.terminal];
            continue;
        }
        ++by_terminal[sale.terminal].first;
        by_terminal[sale.terminal].second += sale.total;
    }
    for (const int terminal : kEndTerminals)
        day.figure("terminal " + std::to_string(terminal) + ": SALES.DAT holds " +
                   std::to_string(by_terminal[terminal].first) + " sales, " +
                   end_money(by_terminal[terminal].second) + " in all" +
                   (order_steps[terminal] ? " (and " + std::to_string(order_steps[terminal]) +
                                                " records of orders saved and paid on)"
                                          : std::string()));

    // No record twice.
    std::map<EndSaleKey, int> seen;
    for (const EndSale& sale : sales) ++seen[end_key(sale)];
    int doubled = 0;
    for (const auto& [key, count] : seen) {
        if (count == 1) continue;
        ++doubled;
        ADD_FAILURE() << "sale " << std::get<2>(key) << " of store " << std::get<0>(key) << " terminal "
                      << std::get<1>(key) << " is in SALES.DAT " << count << " times";
    }

    // Every sale the registers finished: in its terminal's file, matched to one record each.
    std::set<std::size_t> matched;
    int found = 0;
    for (std::size_t n = 0; n < day.rung.size(); ++n) {
        const RungSale& rung = day.rung[n];
        int candidates = 0;
        std::size_t first = sales.size();
        for (std::size_t at = 0; at < sales.size(); ++at) {
            if (!end_is_rung(rung, sales[at])) continue;
            ++candidates;
            if (first == sales.size() && !matched.count(at)) first = at;
        }
        if (first == sales.size()) {
            ADD_FAILURE() << "sale " << n + 1 << " of the day (terminal " << rung.terminal << ", "
                          << end_money(rung.total) << ", " << rung.tender << ") is not in its SALES.DAT";
            continue;
        }
        matched.insert(first);
        ++found;
    }
    // The same sale rung twice matches two records; a record more than the sales rung is a
    // sale written twice under two numbers.
    std::map<int, int> rung_per_terminal;
    for (const RungSale& rung : day.rung) ++rung_per_terminal[rung.terminal];
    for (const int terminal : kEndTerminals)
        EXPECT_EQ(by_terminal[terminal].first, rung_per_terminal[terminal])
            << "terminal " << terminal << ": SALES.DAT holds " << by_terminal[terminal].first << " sales, "
            << rung_per_terminal[terminal] << " were finished";
    day.figure("sales finished today: " + std::to_string(day.rung.size()) + ", found once each: " +
               std::to_string(found) + ", records held twice: " + std::to_string(doubled));
}

// The copies of the sales the registers post for the store (every SALES.DAT outside the
// folders the registers run in): none held twice, none more than once.
void end_check_store_sales(StoreDay& day) {
    std::set<fs::path> own;
    for (int terminal = 1; terminal <= demostore::kTerminalCount; ++terminal)
        own.insert(fs::path(demostore::register_folder(day.root, terminal)) / "SALES.DAT");
    int copies = 0;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(day.root)) {
        if (!entry.is_regular_file() || platform::upper_text(entry.path().filename().string()) != "SALES.DAT") continue;
        if (own.count(entry.path())) continue;
        ++copies;
        end_check_record_frame(day, entry.path());
        const std::vector<EndSale> held = end_read_sales(entry.path().string());
        std::map<EndSaleKey, int> seen;
        for (const EndSale& sale : held) ++seen[end_key(sale)];
        for (const auto& [key, count] : seen)
            EXPECT_EQ(count, 1) << entry.path() << ": sale " << std::get<2>(key) << " of terminal " << std::get<1>(key)
                                << " is held " << count << " times";
        // A sale rung alike more than once (the same items and total on the same terminal, on
        // either day) may be held once for each time it was rung, never more.
        int of_today = 0;
        for (const RungSale& rung : day.rung) {
            const auto times = std::count_if(held.begin(), held.end(),
                                             [&](const EndSale& sale) { return end_is_rung(rung, sale); });
            const auto alike = std::count_if(day.rung.begin(), day.rung.end(), [&](const RungSale& other) {
                return other.terminal == rung.terminal && std::abs(other.total - rung.total) < 0.005 &&
                       end_same_items(other.items, rung.items);
            });
            EXPECT_LE(times, alike) << entry.path() << ": a sale of terminal " << rung.terminal << " ("
                                    << end_money(rung.total) << ") rung " << alike << " time(s) is held " << times
                                    << " times";
            of_today += times > 0;
        }
        day.figure("the store's sales " + fs::relative(entry.path(), day.root).string() + ": " +
                   std::to_string(held.size()) + " sales, " + std::to_string(of_today) + " of today's, none twice");
    }
    if (copies == 0) day.figure("the store's sales: no copy outside the terminals (the registers keep their own)");
}

// The store's transaction index (TRANSNUM of the data directory), which the registers' posting
// fills from their sales: no sale indexed twice, each posted sale indexed once.
void end_check_transaction_index(StoreDay& day, const std::vector<EndSale>& sales) {
    if (!fs::exists(day.data() + "/TRANSNUM.DBF")) {
        day.figure("the store's transaction index: none in the data directory");
        return;
    }
    std::map<std::pair<long, std::string>, int> indexed;
    long rows = 0;
    end_each_row(day.data(), "TRANSNUM", [&](platform::data::Table& t) {
        ++rows;
        ++indexed[{static_cast<long>(std::floor(t.FieldByName("JDATE").AsDate())), end_text(t, "POSNUM")}];
    });
    for (const auto& [key, count] : indexed)
        EXPECT_EQ(count, 1) << "TRANSNUM: sale " << key.second << " is indexed " << count << " times";
    int of_today = 0;
    int posted = 0;
    for (const EndSale& sale : sales) {
        const auto found = indexed.find({sale.day, sale.posnum});
        const int times = found == indexed.end() ? 0 : found->second;
        of_today += times > 0;
        // The store's copy of the linked register's sales holds each as it was before its
        // posting marked it: every one of them was posted.
        if (!sale.uploaded && sale.terminal != kLinkedTerminal) continue;
        ++posted;
        EXPECT_EQ(times, 1) << "TRANSNUM: sale " << sale.posnum << " of terminal " << sale.terminal
                            << " is marked posted and indexed " << times << " times";
    }
    day.figure("the store's transaction index TRANSNUM: " + std::to_string(rows) + " rows, " +
               std::to_string(of_today) + " of today's sales (" + std::to_string(posted) +
               " marked posted), none twice");
}

// Every .DBF file under the store's folders.
std::vector<std::string> end_tables(const StoreDay& day) {
    std::vector<std::string> tables;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(day.root)) {
        if (!entry.is_regular_file()) continue;
        if (platform::upper_text(entry.path().extension().string()) == ".DBF") tables.push_back(entry.path().string());
    }
    std::sort(tables.begin(), tables.end());
    return tables;
}

// python3-dbf over every table in one run: per table its path, "ok", all records and the
// live ones (every field of every record read), or "fail" and the reason.
constexpr const char* kEndPythonReader = R"(import sys, dbf
for path in sys.argv[1:]:
    try:
        t = dbf.Table(path)
        t.open(dbf.READ_ONLY)
        try:
            live = 0
            for r in t:
                values = [v for v in r]
                if not dbf.is_deleted(r): live += 1
            print('%s\tok\t%d\t%d' % (path, len(t), live))
        finally:
            t.close()
    except Exception as e:
        print('%s\tfail\t%s: %s' % (path, type(e).__name__, str(e).replace('\n', ' ')))
    sys.stdout.flush()
)";

struct EndCounts {
    long python_all = -1, python_live = -1, inspector = -1, suite = -1;
    int indexes = 0; // the indexes the inspector found every record's keys in
    std::string python_fault, inspector_fault, suite_fault;
};

bool end_python_reader_installed() {
    testsupport::ChildProcess probe;
    probe.start("/usr/bin/python3", {"-c", "import dbf; print('ok')"});
    probe.close_stdin();
    const std::optional<std::string> line = probe.read_line(30000);
    return probe.wait() == 0 && line == "ok";
}

void end_read_with_python(const std::vector<std::string>& tables, std::map<std::string, EndCounts>& counts) {
    if (!end_python_reader_installed()) {
        ADD_FAILURE() << "/usr/bin/python3 has no python3-dbf (scripts/setup-and-build installs it)";
        return;
    }
    testsupport::ChildProcess python;
    std::vector<std::string> args = {"-c", kEndPythonReader};
    args.insert(args.end(), tables.begin(), tables.end());
    python.start("/usr/bin/python3", args);
    python.close_stdin();
    while (const std::optional<std::string> line = python.read_line(60000)) {
        const std::vector<std::string> columns = platform::split(*line, '\t');
        if (columns.size() < 3 || !counts.count(columns[0])) continue;
        EndCounts& c = counts[columns[0]];
        if (columns[1] == "ok" && columns.size() == 4) {
            c.python_all = std::stol(columns[2]);
            c.python_live = std::stol(columns[3]);
        } else {
            c.python_fault = columns[2];
        }
    }
    EXPECT_EQ(python.wait(), 0) << "python3-dbf did not read the tables to the end";
}

void end_read_with_inspector(const std::string& table, EndCounts& c) {
    testsupport::ChildProcess inspector;
    // Its complaints on stderr read with its report, to name the fault.
    inspector.start("/bin/sh", {"-c", "exec \"$0\" check \"$1\" 2>&1", build_paths::xbase_program(), table});
    inspector.close_stdin();
    std::string faults;
    while (const std::optional<std::string> line = inspector.read_line(60000)) {
        long records = 0;
        if (std::sscanf(line->c_str(), "ok: %ld records", &records) == 1) c.inspector = records;
        if (line->rfind("ok: index ", 0) == 0 && line->find("hold the keys of every record") != std::string::npos)
            ++c.indexes;
        if (line->rfind("FAULT: ", 0) == 0 || line->rfind("xbase: ", 0) == 0)
            faults += (faults.empty() ? "" : "; ") + line->substr(7);
    }
    const int code = inspector.wait();
    if (code != 0) c.inspector_fault = faults.empty() ? "exit code " + std::to_string(code) : faults;
}

void end_read_with_suite(const std::string& table, EndCounts& c) {
    try {
        platform::data::Table t;
        const fs::path path(table);
        t.SetDatabaseName(path.parent_path().string());
        t.SetTableName(path.filename().string());
        t.SetReadOnly(true);
        t.Open();
        c.suite = static_cast<long>(t.RecordCount());
        t.Close();
    } catch (const std::exception& e) {
        c.suite_fault = e.what();
    }
}

// The readers' own check: a copy of a table of the store, intact and damaged as a crashed
// writer leaves it, outside the store's folders. The intact copy reads alike; the inspector
// and python3-dbf refuse every damaged one (else their "ok" above would say nothing).
struct EndDamage {
    const char* name;
    void (*damage)(std::string& bytes);
};

std::uint32_t end_u32(const std::string& b, std::size_t at) {
    return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8 |
           static_cast<unsigned char>(b[at + 2]) << 16 | static_cast<std::uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}
void end_put_u32(std::string& b, std::size_t at, std::uint32_t v) {
    for (int n = 0; n < 4; ++n) b[at + n] = static_cast<char>((v >> (8 * n)) & 0xFF);
}

const EndDamage kEndDamages[] = {
    {"INTACT", [](std::string&) {}},
    // The header counts more records than the file holds.
    {"COUNTED", [](std::string& b) { end_put_u32(b, 4, end_u32(b, 4) + 5); }},
    // The file cut inside its records.
    {"CUT", [](std::string& b) { b.resize(b.size() - 40); }},
    // The header's length points past the field list.
    {"HEADLEN", [](std::string& b) { b[8] = static_cast<char>(static_cast<unsigned char>(b[8]) + 7); }},
    // A field of a type no reader knows.
    {"FIELDTYPE", [](std::string& b) { b[32 + 11] = 'Z'; }},
};

void end_check_readers_refuse_damage(StoreDay& day) {
    const fs::path source = fs::path(day.data()) / "DEPT.DBF";
    const fs::path folder = fs::path(day.tmp) / "step5_damaged";
    fs::create_directories(folder);
    std::map<std::string, EndCounts> counts;
    std::vector<std::string> copies;
    std::string original;
    {
        std::ifstream in(source, std::ios::binary);
        original.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    ASSERT_GT(original.size(), 200u) << source << " is too short for the readers' check";
    for (const EndDamage& d : kEndDamages) {
        std::string bytes = original;
        d.damage(bytes);
        const fs::path copy = folder / (std::string(d.name) + ".DBF");
        std::ofstream(copy, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        // The production index goes along, so that only the damage differs.
        fs::copy_file(fs::path(source).replace_extension(".CDX"), fs::path(copy).replace_extension(".CDX"),
                      fs::copy_options::overwrite_existing);
        copies.push_back(copy.string());
        counts[copy.string()];
    }
    end_read_with_python(copies, counts);
    int refused = 0;
    for (std::size_t n = 0; n < copies.size(); ++n) {
        EndCounts& c = counts[copies[n]];
        end_read_with_inspector(copies[n], c);
        const bool python_read = c.python_fault.empty() && c.python_all >= 0;
        if (n == 0) {
            EXPECT_TRUE(python_read && c.inspector_fault.empty())
                << "the intact copy of DEPT.DBF: python3-dbf " << c.python_fault << ", inspector " << c.inspector_fault;
            continue;
        }
        EXPECT_FALSE(python_read) << kEndDamages[n].name << ": python3-dbf reads the damaged copy";
        EXPECT_FALSE(c.inspector_fault.empty()) << kEndDamages[n].name << ": the inspector finds no fault in it";
        refused += !python_read && !c.inspector_fault.empty();
    }
    day.figure("the readers' check: an intact copy of DEPT.DBF read by both, " + std::to_string(refused) + " of " +
               std::to_string(copies.size() - 1) + " damaged copies refused by both");
    fs::remove_all(folder);
}

void end_check_tables(StoreDay& day) {
    const std::vector<std::string> tables = end_tables(day);
    std::map<std::string, EndCounts> counts;
    for (const std::string& table : tables) counts[table];
    end_read_with_python(tables, counts);
    std::map<std::string, int> per_folder;
    long records = 0;
    int read_by_all = 0;
    int indexes = 0;
    for (const std::string& table : tables) {
        EndCounts& c = counts[table];
        end_read_with_inspector(table, c);
        end_read_with_suite(table, c);
        indexes += c.indexes;
        const std::string name = fs::relative(table, day.root).string();
        ++per_folder[fs::path(name).begin()->string()];
        const bool python_read = c.python_fault.empty() && c.python_all >= 0;
        EXPECT_TRUE(python_read) << name << ": python3-dbf refuses it: "
                                 << (c.python_fault.empty() ? "no answer" : c.python_fault);
        EXPECT_TRUE(c.inspector_fault.empty()) << name << ": the xBase inspector finds " << c.inspector_fault;
        EXPECT_TRUE(c.suite_fault.empty()) << name << ": the suite's table class refuses it: " << c.suite_fault;
        if (!python_read || !c.inspector_fault.empty() || !c.suite_fault.empty()) continue;
        EXPECT_EQ(c.inspector, c.python_all) << name << ": records by the inspector and by python3-dbf";
        EXPECT_EQ(c.suite, c.python_live) << name << ": live records by the suite's table class and by python3-dbf";
        if (c.inspector == c.python_all && c.suite == c.python_live) ++read_by_all;
        records += c.suite;
    }
    std::string folders;
    for (const auto& [folder, count] : per_folder)
        folders += (folders.empty() ? "" : ", ") + folder + " " + std::to_string(count);
    day.figure("tables: " + std::to_string(tables.size()) + " .DBF files (" + folders + "), " +
               std::to_string(read_by_all) + " read alike by the suite, the xBase inspector and python3-dbf, " +
               std::to_string(records) + " live records");
    day.figure("indexes: xbase check found the keys of every record in every tag of " + std::to_string(indexes) +
               " .CDX files, no index fault");
    for (const char* name : {"PLU", "PLUSTORE", "PORDERS", "PDETAILS", "RECHEAD", "RECDET", "TRANSNUM"}) {
        const auto found = std::find_if(tables.begin(), tables.end(), [&](const std::string& t) {
            return fs::path(t).parent_path() == fs::path(day.data()) &&
                   platform::upper_text(fs::path(t).stem().string()) == name;
        });
        if (found == tables.end()) continue;
        const EndCounts& c = counts[*found];
        day.figure(std::string(name) + ": " + std::to_string(c.suite) + " records (suite), " +
                   std::to_string(c.inspector) + " (inspector), " + std::to_string(c.python_live) +
                   " live of " + std::to_string(c.python_all) + " (python3-dbf)");
    }
}

} // namespace

void count_start_on_hand(StoreDay& day) {
    const EndStock stock = end_read_stock(day.data());
    day.start_on_hand = stock.items;
    day.start_store_on_hand = stock.store_rows;
    day.start_allocated = stock.allocated;
}

void end_of_day_checks(StoreDay& day) {
    std::vector<EndSale> sales;
    for (const int terminal : kEndTerminals) {
        end_check_record_frame(day, fs::path(day.term(terminal)) / "SALES.DAT");
        std::vector<EndSale> of_terminal = end_read_sales(day.term(terminal) + "/SALES.DAT");
        for (const EndSale& sale : of_terminal)
            EXPECT_EQ(sale.terminal, terminal) << day.term(terminal) << "/SALES.DAT: sale " << sale.posnum
                                               << " names terminal " << sale.terminal;
        sales.insert(sales.end(), of_terminal.begin(), of_terminal.end());
    }
    end_check_sales(day, sales);
    end_check_store_sales(day);
    end_check_transaction_index(day, sales);
    end_check_stock(day, sales);
    end_check_tables(day);
    end_check_readers_refuse_damage(day);
}

void end_of_day(StoreDay& day) {
    const auto began = std::chrono::steady_clock::now();
    day.step(5, "The end of the day: stock, sales and files");
    end_of_day_checks(day);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - began).count();
    char took[48];
    std::snprintf(took, sizeof took, "step 5 took %.1f s", seconds);
    day.figure(took);
}

} // namespace storeday
