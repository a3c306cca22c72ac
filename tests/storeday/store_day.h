// A store's day across all its programs: the demo store built fresh, a virtual X display, and
// the real programs started on it one after another, each through its own wiring, with the
// files checked after every step. The steps share this day: the store's folders, the display,
// the plan of what the staff do, and what each step leaves for the next.
#pragma once

#include <gtest/gtest.h>

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "child_process.h"
#include "virtual_display.h"

namespace storeday {

// What the staff do today (the demo store's items, customers and vendor).
// The linked register: terminal 3 of the demo store built with its linked registers, on tables
// of its own in its own folder; its store copy of the sales is the store's terminal folder's.
inline constexpr int kLinkedTerminal = 3;
// Morning: the manager changes one item's price and adds a new item.
inline constexpr const char* kRepricedItem = "1001"; // WHITE BREAD, 2.49 at the start
inline constexpr double kRepricedFrom = 2.49;
inline constexpr double kRepricedTo = 2.79;
inline constexpr const char* kNewItem = "6001";
inline constexpr const char* kNewItemDescription = "SPONGES 3PK";
inline constexpr int kNewItemDepartment = 5; // HOUSEHOLD
inline constexpr const char* kNewItemTax = "1";
inline constexpr double kNewItemPrice = 3.75;
// The customer with a Tax1 (GST) exemption number.
inline constexpr const char* kExemptCustomer = "C3";
// The vendor whose two items sell today and are ordered and received in the afternoon.
inline constexpr const char* kVendor = "V100";
inline constexpr const char* kVendorItems[] = {"1003", "1004"}; // CHOCOLATE BAR, COFFEE 300G
// The card the card-by-number tender takes.
inline constexpr const char* kCardNumber = "4111111111111111";
inline constexpr const char* kCardExpiry = "1228";

// One sale a register finished today, as the step that rang it saw it.
struct RungSale {
    int terminal = 0;
    std::map<std::string, double> items; // code -> quantity (a return counts negative)
    double total = 0;                     // what the customer paid (negative for money back)
    std::string tender;                   // "cash", "cheque", "card", ...
};

// The whole day: the store, the display and what the steps leave for the next ones.
struct StoreDay {
    std::string root;                     // the demo store (a short path: the settings hold it)
    std::string data() const { return root + "/data"; }
    std::string office() const { return root + "/office"; }
    std::string programs() const { return root + "/programs"; }
    std::string term(int n) const { return root + "/term" + std::to_string(n); }
    // The folder a linked register runs in (the store is built with linked registers).
    std::string own(int n) const { return root + "/own" + std::to_string(n); }
    std::string artefacts;                // screenshots and copies kept beside the test program
    std::string tmp;                      // a short folder for the programs' sockets and temporary files
    testsupport::VirtualDisplay screen;

    // On hand of every item at the start of the day (code -> quantity), as the step that
    // checks the end of the day reads it.
    std::map<std::string, double> start_on_hand;
    // The same for each item's row in each store ("code@store" -> quantity).
    std::map<std::string, double> start_store_on_hand;
    // What the item file held put aside for orders at the start (code -> ALLOC_QTY).
    std::map<std::string, double> start_allocated;
    // The sales the registers finished, in the order they were finished.
    std::vector<RungSale> rung;
    // What the afternoon's receipt brought in (code -> quantity received).
    std::map<std::string, double> received;

    // Prints a step's heading and a figure it checked, to the test's log.
    void step(int number, const std::string& title) const;
    // The same for a step of a later day ("Day 2, step 1").
    void day_step(int day_number, int number, const std::string& title) const;
    void figure(const std::string& text) const;
    // Starts `program` with `args` in `folder` on the day's display, as a person's desktop
    // would: its own temporary folder and runtime folder, the X platform.
    void launch(testsupport::ChildProcess& child, const std::string& folder, const std::string& program,
                const std::vector<std::string>& args = {});
    // A screenshot of the display kept in the artefacts folder; its path or the reason.
    std::string snapshot(const std::string& name);
};

// The little-endian 32-bit signed number at `at` of a record file's bytes (the caller keeps
// `at` + 4 within them).
inline long record_i32(const std::string& bytes, std::size_t at) {
    return static_cast<long>(static_cast<std::int32_t>(
        static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at])) |
        static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 1])) << 8 |
        static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 2])) << 16 |
        static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[at + 3])) << 24));
}

// Whether the process runs (an ended one its parent has not yet collected does not).
bool process_running(pid_t pid);

// The steps, in the order of the day; each checks the files it changed.
void morning(StoreDay& day);        // storedesk: a price change and a new item reach every feed
void registers(StoreDay& day);      // terminals 1 and 2 ring the day's sales, and the linked
                                    // register of terminal 3 beside them, through an outage
void office_orders(StoreDay& day);  // orderdesk and receivedesk: an order raised, printed and received
void close_day(StoreDay& day);      // the registers' close, then the office's
void close_registers(StoreDay& day); // each terminal's summary against its SALES.DAT, the daily banking
void close_office(StoreDay& day);    // the store close, the journal viewer, storetally, salesdigest
void end_of_day(StoreDay& day);     // stock, sales and every file checked at the end
// The end of the day's checks over every day so far: the stock against the start, every sale
// rung on file once, every table read alike by three readers, no index fault.
void end_of_day_checks(StoreDay& day);
// The second day, on the first day's store: the roads mended since, run as the staff run them.
void second_morning(StoreDay& day);   // storedesk: a price edited while both registers sell, a size code,
                                      // a vendor's discount applied to its items, a customer's points
void second_registers(StoreDay& day); // terminal 1: the exit question cancelled, serial scanner, scale,
                                      // pole display and drawer
void second_linked(StoreDay& day);    // the linked register of terminal 3 through an outage, then the
                                      // morning's price and C1's points at its next sale
void second_office(StoreDay& day);    // the office: orderdesk's order, then receivedesk's direct receipt
void second_orders(StoreDay& day);    // orderdesk: an order of two lines printed with its vendor's name and
                                      // address, its invoice entered, received with Post Order and closed
void second_receipt(StoreDay& day);   // receivedesk: a direct receipt of a gift card and an item with no
                                      // cost, posted; its price tags to a file and a CUPS queue
void second_close(StoreDay& day);     // the daily banking's calculator, C1's statement to PDF, the
                                      // scheduler's unattended sales summary, the checks of both days
// Reads the on-hand of every item (and of its store rows) into the day's start, as the
// store stands before the day's first step.
void count_start_on_hand(StoreDay& day);

} // namespace storeday
