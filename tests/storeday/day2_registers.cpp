// The second day's registers, on the first day's store. In the morning terminal 1 makes the
// coffee the customer C1's layaway and takes its deposit (the coffee is put aside, the stock
// stays); terminal 2 takes a payment on C1's special order and activates it at the pick-up;
// later in the day the layaway is recalled, its balance paid and it is picked up (the
// coffee leaves the stock then). Between them terminal 1 with its serial devices on
// socat pseudo-terminals that its tillpoint.INI maps in [Ports], as the store wires them: the
// cashier presses Escape and then Cancel at the exit question and the register stays; then a
// sale with the bread scanned at the scanner and the tomatoes weighed at the scale as they
// ring, paid in cash with change: the pole display gets each line, the total and the change,
// and the drawer (the receipt printer's, in RECEIPT.PRN) opens after the cash and only then.
// Then CLERK on the touch menu, and the floor clerk signs in with the touch menu's numeric pad
// alone: the next sale (scanned) is the clerk's, under the cashier who signed in.
#include "store_day.h"

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "demo_layouts.h"
#include "demo_store.h"
#include "far_devices.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "platform/text/strings.h"
#include "pty_pair.h"
#include "store_register.h"
#include "virtual_display.h"

namespace storeday {
namespace {

// The demo receipt printer's drawer kick (ESC p 0 25 250): the demo's drawer is on it.
const std::string kDay2DrawerKick("\x1bp\x00\x19\xfa", 5);
// The weight the scale answers for the weighed item.
constexpr double kDay2Weight = 1.25;
constexpr const char* kDay2ScannedItem = "1001";

// A line of the pole display: the label on the left and the amount on the right of its 20
// characters, after the line's tag.
std::string day2_pole_line(const std::string& tag, const std::string& label, double amount) {
    const std::string money = register_money(amount);
    std::string line = label;
    if (line.size() + money.size() < 20) line += std::string(20 - line.size() - money.size(), ' ');
    return tag + line + money + "\r";
}

// The pole display's bytes made readable.
std::string day2_shown(const std::string& bytes) {
    std::string out;
    for (const char c : bytes) {
        if (c == '\r')
            out += "\\r";
        else if (static_cast<unsigned char>(c) < 32 || static_cast<unsigned char>(c) > 126) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(c));
            out += hex;
        } else
            out += c;
    }
    return out;
}

std::string day2_file(const std::string& path) {
    try {
        return platform::fs::file_exists(path) ? platform::fs::read_file(path) : std::string();
    } catch (const std::exception&) {
        return {};
    }
}

// What a file gained since `before` (the whole file when it was started again).
std::string day2_gained(const std::string& path, const std::string& before) {
    const std::string now = day2_file(path);
    return now.rfind(before, 0) == 0 ? now.substr(before.size()) : now;
}

std::size_t day2_count(const std::string& text, const std::string& part) { return register_count_of(text, part); }

double day2_price(const StoreDay& day, const std::string& code) {
    platform::data::Table t;
    t.SetDatabaseName(day.data());
    t.SetTableName("PLU");
    t.SetIndexName("CODE");
    t.Open();
    if (!t.FindKey({platform::data::FieldValue(code)})) return NAN;
    return t.FieldByName("PRICE").AsFloat();
}

// A click on a key of the register's touch menu (its main window over the screen from its top
// left corner), by the key's function.
void day2_touch(StoreDay& day, const std::string& function) {
    for (const demostore::DemoTouchKey& k : demostore::demo_touch_keys()) {
        if (function != k.function) continue;
        const demostore::TouchKeyCentre at = demostore::demo_touch_key_centre(k);
        ASSERT_EQ(day.screen.xdotool({"mousemove", std::to_string(at.x), std::to_string(at.y), "click", "1"}), 0)
            << function;
        return;
    }
    FAIL() << "the demo touch menu has no key for " << function;
}
// A click on a key of the touch menu's numeric pad (columns 0 to 2 of rows 0 to 3: 7 8 9,
// 4 5 6, 1 2 3, 0 <- ENTER; 'E' is ENTER).
void day2_pad(StoreDay& day, char key) {
    static const char* const kRows[] = {"789", "456", "123", "0<E"};
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 3; ++column) {
            if (kRows[row][column] != key) continue;
            const int x = demostore::kTouchMenuLeft + column * demostore::kTouchCellWidth + demostore::kTouchCellWidth / 2;
            const int y = demostore::kTouchMenuTop + row * demostore::kTouchCellHeight + demostore::kTouchCellHeight / 2;
            ASSERT_EQ(day.screen.xdotool({"mousemove", std::to_string(x), std::to_string(y), "click", "1"}), 0) << key;
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            return;
        }
    FAIL() << "the numeric pad has no key " << key;
}

std::string day2_seconds(std::chrono::steady_clock::time_point since) {
    return register_money(std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count());
}


// The sale records of a terminal's SALES.DAT: "type|posnum|reference|total in cents".
std::vector<std::string> day2_records(const StoreDay& day, int terminal) {
    std::vector<std::string> out;
    for (auto& record : demo_program::demo_program_records(day.term(terminal) + "/SALES.DAT")) {
        if (record.size() < shared::kSaleHeaderSize) continue;
        const demo_program::DemoProgramSale sale{std::move(record)};
        out.push_back(std::to_string(sale.header().integer("type")) + "|" +
                      platform::trim(sale.header().text("posnum")) + "|" +
                      platform::trim(sale.header().text("reference")) + "|" +
                      std::to_string(std::llround(sale.header().real("total") * 100)));
    }
    return out;
}

// A layaway's row in LAYAWAY.DBF (by its order number).
struct Day2Order {
    bool found = false;
    std::string customer;
    long long total = 0, payments = 0, balance = 0; // cents
};
Day2Order day2_order(const StoreDay& day, const char* table, const std::string& number) {
    platform::data::Table t;
    t.SetDatabaseName(day.data());
    t.SetTableName(table);
    t.Open();
    Day2Order row;
    for (t.First(); !t.Eof(); t.Next()) {
        if (platform::trim(t.FieldByName("POSNUM").AsString()) != number) continue;
        row.found = true;
        row.customer = platform::trim(t.FieldByName("CUSTCODE").AsString());
        row.total = std::llround(t.FieldByName("TOTAL").AsFloat() * 100);
        row.payments = std::llround(t.FieldByName("PAYMENTS").AsFloat() * 100);
        row.balance = std::llround(t.FieldByName("BALANCE").AsFloat() * 100);
    }
    return row;
}
Day2Order day2_layaway(const StoreDay& day, const std::string& number) { return day2_order(day, "LAYAWAY", number); }

// An item's on hand and the quantity put aside for orders (PLU.DBF).
std::pair<double, double> day2_on_hand(const StoreDay& day, const std::string& code) {
    platform::data::Table t;
    t.SetDatabaseName(day.data());
    t.SetTableName("PLU");
    t.SetIndexName("CODE");
    t.Open();
    if (!t.FindKey({platform::data::FieldValue(code)})) return {NAN, NAN};
    return {t.FieldByName("OH_QTY").AsFloat(), t.FieldByName("ALLOC_QTY").AsFloat()};
}

// The "Find Order" prompts the register has shown, by its log.
std::size_t day2_find_order_prompts(const StoreRegister& reg) {
    return register_count_of(reg.log(), "prompt search sys file rec");
}

// The open transaction's total in cents (CURRENT.DAT).
long long day2_open_total(const StoreRegister& reg) {
    const auto sale = reg.open_sale();
    return sale ? std::llround(sale->header().real("total") * 100) : -1;
}

constexpr const char* kDay2LayawayItem = "1004"; // COFFEE 300G, no tax
constexpr const char* kDay2LayawayCustomer = "C1";
constexpr int kDay2LayawaySaved = 2, kDay2LayawayPayment = 10, kDay2LayawayCompleted = 11;

// Terminal 1 in the morning: the coffee rung, Ctrl+F6 makes it C1's layaway (the customer on the
// prompt line, Return on the pickup date), and at its "Find Order" prompt 200 Ctrl+P F5 takes a
// deposit of 2.00 in cash. Its order number is returned.
std::string day2_layaway_deposit(StoreDay& day, StoreRegister& t1) {
    const auto started = std::chrono::steady_clock::now();
    const std::pair<double, double> stock_before = day2_on_hand(day, kDay2LayawayItem);
    const std::vector<std::string> before = day2_records(day, 1);
    EXPECT_NO_FATAL_FAILURE(t1.ring(kDay2LayawayItem));
    if (::testing::Test::HasFatalFailure()) return {};
    const std::size_t prompts = day2_find_order_prompts(t1);
    const std::size_t customer_asked = register_count_of(t1.log(), "Input Cust: b");
    EXPECT_NO_FATAL_FAILURE(t1.keys({"ctrl+F6"}));
    EXPECT_NO_FATAL_FAILURE(t1.wait_for([&] { return register_count_of(t1.log(), "Input Cust: b") > customer_asked; },
                                        "Ctrl+F6 asked no customer"));
    if (::testing::Test::HasFatalFailure()) return {};
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    EXPECT_NO_FATAL_FAILURE(t1.type(kDay2LayawayCustomer, StoreRegister::Any));
    EXPECT_NO_FATAL_FAILURE(t1.keys({"Return"}, StoreRegister::Any));
    EXPECT_NO_FATAL_FAILURE(t1.wait_focus(StoreRegister::Dialog, "no pickup date was asked"));
    if (::testing::Test::HasFatalFailure()) return {};
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    EXPECT_NO_FATAL_FAILURE(t1.keys({"Return"}, StoreRegister::Dialog));
    EXPECT_NO_FATAL_FAILURE(t1.wait_for(
        [&] { return day2_find_order_prompts(t1) > prompts && day2_records(day, 1).size() > before.size(); },
        "the layaway was not saved"));
    if (::testing::Test::HasFatalFailure()) return {};
    const std::vector<std::string> saved = day2_records(day, 1);
    const std::vector<std::string> made = platform::split(saved.back(), '|');
    EXPECT_EQ(made[0], std::to_string(kDay2LayawaySaved)) << saved.back();
    const std::string number = made[1];
    const Day2Order order = day2_layaway(day, number);
    EXPECT_TRUE(order.found) << "layaway " << number << " is not in LAYAWAY.DBF";
    EXPECT_EQ(order.customer, kDay2LayawayCustomer);
    EXPECT_EQ(order.payments, 0);
    EXPECT_EQ(order.balance, order.total);
    const std::pair<double, double> put_aside = day2_on_hand(day, kDay2LayawayItem);
    EXPECT_NEAR(put_aside.first, stock_before.first, 0.0005) << "the layaway took the stock at once";
    EXPECT_NEAR(put_aside.second, stock_before.second + 1, 0.0005) << "the layaway put nothing aside";

    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_NO_FATAL_FAILURE(t1.type("200", StoreRegister::Any));
    EXPECT_NO_FATAL_FAILURE(t1.keys({"ctrl+p"}, StoreRegister::Any));
    EXPECT_NO_FATAL_FAILURE(t1.wait_for([&] { return day2_open_total(t1) == 200; }, "200 Ctrl+P opened no payment of 2.00"));
    if (::testing::Test::HasFatalFailure()) return {};
    const std::size_t count = day2_records(day, 1).size();
    EXPECT_NO_FATAL_FAILURE(t1.keys({"F5"}, StoreRegister::Any));
    EXPECT_NO_FATAL_FAILURE(t1.wait_for([&] { return day2_records(day, 1).size() > count; }, "the deposit was not posted"));
    if (::testing::Test::HasFatalFailure()) return {};
    EXPECT_EQ(day2_records(day, 1).back(), std::to_string(kDay2LayawayPayment) + "|" +
                                               platform::split(day2_records(day, 1).back(), '|')[1] + "|" + number +
                                               "|200");
    EXPECT_TRUE(testsupport::wait_until([&] { return day2_layaway(day, number).payments == 200; }, 10000));
    const Day2Order paid = day2_layaway(day, number);
    EXPECT_EQ(paid.balance, order.total - 200);
    EXPECT_NEAR(day2_on_hand(day, kDay2LayawayItem).first, stock_before.first, 0.0005);
    day.figure("layaway " + number + " for " + kDay2LayawayCustomer + ": " + kDay2LayawayItem + " put aside (ALLOC_QTY " +
               register_money(stock_before.second) + " -> " + register_money(put_aside.second) + "), total " +
               register_money(order.total / 100.0) + ", deposit 2.00 cash, balance " +
               register_money(paid.balance / 100.0) + "; on hand stays " + register_money(put_aside.first) + " (" +
               day2_seconds(started) + " s)");
    return number;
}

// Later in the day: Ctrl+N, the order number, Return, Return bring the layaway back; its balance
// typed, Ctrl+P, F5 pays it off: the payment and the completed layaway are posted, the order
// leaves LAYAWAY.DBF and the coffee leaves the stock.
void day2_layaway_pick_up(StoreDay& day, StoreRegister& t1, const std::string& number) {
    const auto started = std::chrono::steady_clock::now();
    const Day2Order order = day2_layaway(day, number);
    ASSERT_TRUE(order.found) << "layaway " << number;
    const std::pair<double, double> stock_before = day2_on_hand(day, kDay2LayawayItem);
    const std::size_t prompts = day2_find_order_prompts(t1);
    ASSERT_NO_FATAL_FAILURE(t1.keys({"ctrl+n"}));
    ASSERT_NO_FATAL_FAILURE(t1.wait_focus(StoreRegister::Dialog, "Ctrl+N showed no layaway list"));
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    ASSERT_NO_FATAL_FAILURE(t1.type(number, StoreRegister::Dialog));
    ASSERT_NO_FATAL_FAILURE(t1.keys({"Return"}, StoreRegister::Dialog));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_NO_FATAL_FAILURE(t1.keys({"Return"}, StoreRegister::Dialog));
    ASSERT_NO_FATAL_FAILURE(t1.wait_for([&] { return day2_find_order_prompts(t1) > prompts; }, "the layaway was not recalled"));
    ASSERT_NO_FATAL_FAILURE(t1.wait_focus(StoreRegister::Main, "the layaway list did not close"));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_NO_FATAL_FAILURE(t1.type(register_money(order.balance / 100.0), StoreRegister::Any));
    ASSERT_NO_FATAL_FAILURE(t1.keys({"ctrl+p"}, StoreRegister::Any));
    ASSERT_NO_FATAL_FAILURE(t1.wait_for([&] { return day2_open_total(t1) == order.balance; }, "no payment of the balance opened"));
    const std::vector<std::string> before = day2_records(day, 1);
    ASSERT_NO_FATAL_FAILURE(t1.keys({"F5"}, StoreRegister::Any));
    ASSERT_NO_FATAL_FAILURE(t1.wait_for([&] { return day2_records(day, 1).size() >= before.size() + 2; },
                                        "the last payment and the completed layaway were not posted"));
    const std::vector<std::string> after = day2_records(day, 1);
    const std::vector<std::string> payment = platform::split(after[before.size()], '|');
    const std::vector<std::string> completed = platform::split(after[before.size() + 1], '|');
    EXPECT_EQ(payment[0], std::to_string(kDay2LayawayPayment)) << after[before.size()];
    EXPECT_EQ(payment[2], number);
    EXPECT_EQ(payment[3], std::to_string(order.balance));
    EXPECT_EQ(completed[0], std::to_string(kDay2LayawayCompleted)) << after[before.size() + 1];
    EXPECT_EQ(completed[3], std::to_string(order.total));
    EXPECT_TRUE(testsupport::wait_until([&] { return !day2_layaway(day, number).found; }, 10000))
        << "the completed layaway stays in LAYAWAY.DBF";
    const std::pair<double, double> stock_after = day2_on_hand(day, kDay2LayawayItem);
    EXPECT_NEAR(stock_after.first, stock_before.first - 1, 0.0005) << "the pick-up did not take the stock";
    EXPECT_NEAR(stock_after.second, stock_before.second - 1, 0.0005) << "the pick-up left the coffee put aside";
    RungSale rung;
    rung.terminal = 1;
    rung.items = {{kDay2LayawayItem, 1}};
    rung.total = order.total / 100.0;
    rung.tender = "layaway";
    day.rung.push_back(rung);
    day.figure("later: layaway " + number + " recalled (Ctrl+N), its balance " + register_money(order.balance / 100.0) +
               " paid in cash: payment and completed layaway posted, the order gone from LAYAWAY.DBF; " +
               kDay2LayawayItem + " on hand " + register_money(stock_before.first) + " -> " +
               register_money(stock_after.first) + ", ALLOC_QTY " + register_money(stock_before.second) + " -> " +
               register_money(stock_after.second) + " (" + day2_seconds(started) + " s)");
}

// Terminal 1 with its serial devices: the exit question cancelled, a sale through the scanner
// and the scale with the pole display and the drawer, and the clerk signed in by touch keys.
// Skipped, saying so, where socat is not installed.
void day2_devices_and_clerk(StoreDay& day) {
    if (!testsupport::program_on_path("socat")) {
        day.figure("SKIPPED: the serial scanner, scale and pole display need socat, which is not installed here");
        std::cout << "[  SKIPPED ] day 2 step 2's serial devices: socat is not installed\n";
        return;
    }

    // The devices: each on a pseudo-terminal pair, the far ends played here, the near ends
    // mapped in terminal 1's tillpoint.INI. A type 1 scale: "W" CR asks; the weight, CR, the
    // status S00, CR and ETX answer.
    testsupport::PtyPair scanner_pair, scale_pair, pole_pair;
    demo_program::FarDevice scanner(scanner_pair);
    std::atomic<int> weighings{0};
    demo_program::FarDevice scale(
        scale_pair,
        [&weighings](std::string& pending) {
            std::string answers;
            for (std::size_t at = pending.find("W\r"); at != std::string::npos; at = pending.find("W\r")) {
                pending.erase(0, at + 2);
                ++weighings;
                char weight[32];
                std::snprintf(weight, sizeof weight, "%.3f\rS00\r\x03", kDay2Weight);
                answers += weight;
            }
            return answers;
        },
        true);
    demo_program::FarDevice pole(pole_pair);
    const std::string ini = day.term(1) + "/tillpoint.INI";
    struct PortMap {
        int port;
        std::string path;
    };
    const PortMap ports[] = {{demostore::kDemoScannerPort, scanner_pair.near_path()},
                             {demostore::kScalePort, scale_pair.near_path()},
                             {demostore::kPoleDisplayPort, pole_pair.near_path()}};
    for (const PortMap& p : ports)
        platform::IniFile(ini).WriteString("Ports", "COM" + std::to_string(p.port), p.path);
    // The pseudo-terminals go with the step: the mapping goes too, whatever the step's end.
    struct Unmap {
        std::string ini;
        ~Unmap() {
            for (int port : {demostore::kDemoScannerPort, demostore::kScalePort, demostore::kPoleDisplayPort})
                platform::IniFile(ini).DeleteKey("Ports", "COM" + std::to_string(port));
        }
    } unmap{ini};
    day.figure("terminal 1's [Ports]: COM" + std::to_string(demostore::kDemoScannerPort) + " scanner, COM" +
               std::to_string(demostore::kScalePort) + " scale, COM" + std::to_string(demostore::kPoleDisplayPort) +
               " pole display, each a socat pseudo-terminal");

    StoreRegister t1(day, 1);
    ASSERT_NO_FATAL_FAILURE(t1.start());
    ASSERT_NO_FATAL_FAILURE(t1.sign_in());
    ASSERT_TRUE(testsupport::wait_until([&] { return pole.received().rfind("\x1b@", 0) == 0; }, 10000))
        << "the pole display was not reset at the start: " << day2_shown(pole.received());
    EXPECT_EQ(weighings, 0) << "the scale was asked before an item needed a weight";

    // Escape asks whether to leave; Cancel (Tab to it, Space) stays at the prompt.
    const auto exit_started = std::chrono::steady_clock::now();
    ASSERT_NO_FATAL_FAILURE(t1.keys({"Escape"}));
    ASSERT_NO_FATAL_FAILURE(t1.wait_focus(StoreRegister::Dialog, "Escape asked no exit question"));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::string question_picture = day.snapshot("day2_step2_exit_question");
    ASSERT_NO_FATAL_FAILURE(t1.keys({"Tab", "space"}, StoreRegister::Dialog));
    ASSERT_NO_FATAL_FAILURE(t1.wait_focus(StoreRegister::Main, "Cancel did not close the exit question"));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    EXPECT_FALSE(t1.exited()) << "Cancel at the exit question ended the register";
    day.figure("Escape, then Cancel at the exit question (" + question_picture + "): the register stays (" +
               day2_seconds(exit_started) + " s)");

    // The sale: the bread at the scanner, the tomatoes typed and weighed at the scale.
    const auto sale_started = std::chrono::steady_clock::now();
    const double bread = day2_price(day, kDay2ScannedItem);
    ASSERT_FALSE(std::isnan(bread)) << kDay2ScannedItem;
    const std::size_t pole_before = pole.received().size();
    scanner_pair.far_write(std::string(kDay2ScannedItem) + "\r");
    ASSERT_NO_FATAL_FAILURE(t1.wait_for([&] { return std::fabs(t1.open_qty(kDay2ScannedItem) - 1) < 0.0005; },
                                        "the scan did not ring"));
    ASSERT_TRUE(testsupport::wait_until(
        [&] { return pole.received().find("<1>WHITE BREAD", pole_before) != std::string::npos; }, 10000))
        << day2_shown(pole.received().substr(pole_before));
    EXPECT_NE(pole.received().find(day2_pole_line("<1>", "WHITE BREAD", bread), pole_before), std::string::npos)
        << day2_shown(pole.received().substr(pole_before));
    ASSERT_NO_FATAL_FAILURE(t1.type(demostore::kScaleWeighedItemCode));
    ASSERT_NO_FATAL_FAILURE(t1.keys({"Return"}));
    ASSERT_NO_FATAL_FAILURE(
        t1.wait_for([&] { return std::fabs(t1.open_qty(demostore::kScaleWeighedItemCode) - kDay2Weight) < 0.0005; },
                    "the weighed item did not ring with the scale's weight"));
    EXPECT_GE(weighings, 1);
    ASSERT_TRUE(testsupport::wait_until(
        [&] { return pole.received().find("TOMATOES", pole_before) != std::string::npos; }, 10000))
        << day2_shown(pole.received().substr(pole_before));

    // Cash with change: 20.00 handed over. The drawer opens once the cash is taken.
    const std::string receipt_path = day.term(1) + "/RECEIPT.PRN";
    const std::string receipt_before = day2_file(receipt_path);
    EXPECT_EQ(day2_count(day2_gained(receipt_path, receipt_before), kDay2DrawerKick), 0u);
    const std::size_t pole_before_tender = pole.received().size();
    ASSERT_NO_FATAL_FAILURE(t1.tender({"2", "0", "period", "0", "0", "F5"}));
    const auto sale = demo_program::demo_program_last_sale(day.term(1) + "/SALES.DAT");
    ASSERT_TRUE(sale);
    const double total = sale->header().real("total");
    RungSale rung;
    rung.terminal = 1;
    rung.items = {{kDay2ScannedItem, 1}, {demostore::kScaleWeighedItemCode, kDay2Weight}};
    rung.total = total;
    rung.tender = "cash";
    day.rung.push_back(rung);
    EXPECT_EQ(register_items_of(*sale), rung.items);
    const std::string total_line = day2_pole_line("<2>", "TOTAL", total);
    const std::string change_line = day2_pole_line("<1>", "Change", 20.00 - total);
    EXPECT_TRUE(testsupport::wait_until(
        [&] { return pole.received().find(change_line + "\x1bS3" + total_line, pole_before_tender) != std::string::npos; },
        10000))
        << "the pole display showed no change and total: " << day2_shown(pole.received().substr(pole_before_tender));
    ASSERT_TRUE(testsupport::wait_until(
        [&] { return day2_count(day2_gained(receipt_path, receipt_before), kDay2DrawerKick) > 0; }, 10000))
        << "the drawer did not open after the cash" << t1.log_tail();
    const std::string receipt = day2_gained(receipt_path, receipt_before);
    EXPECT_EQ(day2_count(receipt, kDay2DrawerKick), 1u) << "the drawer was kicked more than once";
    day.figure("sale: " + std::string(kDay2ScannedItem) + " scanned at " + register_money(bread) + ", " +
               demostore::kScaleWeighedItemCode + " weighed " + register_money(kDay2Weight) + " kg (" +
               std::to_string(weighings.load()) + " weighing(s)); total " + register_money(total) +
               ", 20.00 cash, change " + register_money(20.00 - total) +
               "; the pole display showed the lines, the total and the change; the drawer kick reached RECEIPT.PRN "
               "once, after the cash (" +
               day2_seconds(sale_started) + " s)");

    // CLERK signs the clerk out and asks for the next one on the prompt line; the floor clerk's
    // number, ENTER, password, ENTER, all on the numeric pad.
    const auto clerk_started = std::chrono::steady_clock::now();
    const demostore::DemoUser& floor = demostore::demo_users().back();
    const std::string asked_mark = "promp user reg user input";
    const std::size_t asked = day2_count(t1.log(), asked_mark);
    const std::size_t password_asked = day2_count(t1.log(), asked_mark + " magcard");
    ASSERT_NO_FATAL_FAILURE(t1.wait_focus(StoreRegister::Main, "the register's window did not take the focus"));
    // Pressed right after the last sale: a touch key pressed while the payment finishes (the
    // receipt printing, the drawer) runs when it is over, once.
    ASSERT_NO_FATAL_FAILURE(day2_touch(day, "CHANGE_CLERK"));
    const bool clerk_asked =
        testsupport::wait_until([&] { return day2_count(t1.log(), asked_mark) > asked; }, 8000);
    ASSERT_TRUE(clerk_asked) << "CLERK asked no clerk" << t1.log_tail();
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    for (const char digit : std::to_string(floor.number))
        ASSERT_NO_FATAL_FAILURE(day2_pad(day, digit));
    ASSERT_NO_FATAL_FAILURE(day2_pad(day, 'E'));
    ASSERT_NO_FATAL_FAILURE(t1.wait_for([&] { return day2_count(t1.log(), asked_mark + " magcard") > password_asked; },
                                        "no password was asked"));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    for (const char digit : floor.password)
        ASSERT_NO_FATAL_FAILURE(day2_pad(day, digit));
    ASSERT_NO_FATAL_FAILURE(day2_pad(day, 'E'));
    ASSERT_NO_FATAL_FAILURE(t1.wait_focus(StoreRegister::Main, "the clerk's sign-in did not close"));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    scanner_pair.far_write(std::string(kVendorItems[0]) + "\r");
    ASSERT_NO_FATAL_FAILURE(t1.wait_for([&] { return std::fabs(t1.open_qty(kVendorItems[0]) - 1) < 0.0005; },
                                        "the clerk's scan did not ring"));
    ASSERT_NO_FATAL_FAILURE(t1.tender({"F5"}));
    const auto clerk_sale = demo_program::demo_program_last_sale(day.term(1) + "/SALES.DAT");
    ASSERT_TRUE(clerk_sale);
    EXPECT_EQ(clerk_sale->header().integer("clerk"), floor.number) << "the sale is not the clerk's";
    EXPECT_EQ(clerk_sale->header().integer("cashier"), 2) << "the sale is not under the cashier";
    RungSale clerk_rung;
    clerk_rung.terminal = 1;
    clerk_rung.items = {{kVendorItems[0], 1}};
    clerk_rung.total = clerk_sale->header().real("total");
    clerk_rung.tender = "cash";
    day.rung.push_back(clerk_rung);
    EXPECT_EQ(day2_count(t1.log(), asked_mark) - asked, 2u) << "one clerk question and one password question";
    day.figure("CLERK pressed once right after the sale, then the numeric pad alone: clerk " + std::to_string(floor.number) + " (" + floor.name +
               ") signed in; the next sale (" + kVendorItems[0] + " scanned, " + register_money(clerk_rung.total) +
               " cash) is the clerk's under cashier 2 (" + day2_seconds(clerk_started) + " s)");

    EXPECT_TRUE(t1.close()) << "terminal 1 did not close by Escape and OK";
}

constexpr const char* kDay2HouseCard = "7000000000000001";
constexpr const char* kDay2HouseCardMasked = "700000******0001";

// A gift card's balance in cents (GIFTCARD.DBF), -1 without its row.
long long day2_card_balance(const StoreDay& day, const std::string& number) {
    platform::data::Table t;
    t.SetDatabaseName(day.data());
    t.SetTableName("GIFTCARD");
    t.Open();
    for (t.First(); !t.Eof(); t.Next())
        if (platform::trim(t.FieldByName("CARDNUM").AsString()) == number)
            return std::llround(t.FieldByName("BALANCE").AsFloat() * 100);
    return -1;
}

// A sale paid with the house gift card: the coffee, F4, its amount typed, Shift+F5, the card's
// number, Return. The card's balance in GIFTCARD.DBF goes down by the sale; the receipt
// (RECEIPT.PRN) and the journal (JOURNAL.DAT) hold the redemption: "Gift Card Redeem" and the
// card masked.
void day2_gift_card_sale(StoreDay& day, StoreRegister& reg) {
    const auto started = std::chrono::steady_clock::now();
    const long long balance_before = day2_card_balance(day, kDay2HouseCard);
    ASSERT_GT(balance_before, 0) << "the house gift card " << kDay2HouseCard << " in GIFTCARD.DBF";
    const std::string receipt_path = reg.dir() + "/RECEIPT.PRN";
    const std::string journal_path = reg.dir() + "/JOURNAL.DAT";
    const std::string receipt_before = day2_file(receipt_path);
    const std::string journal_before = day2_file(journal_path);
    ASSERT_NO_FATAL_FAILURE(reg.ring(kDay2LayawayItem));
    const std::size_t count = reg.sales_count();
    ASSERT_NO_FATAL_FAILURE(reg.keys({"F4"}));
    ASSERT_NO_FATAL_FAILURE(reg.wait_for([&] { return day2_open_total(reg) > 0; }, "F4 showed no total"));
    const long long due = day2_open_total(reg);
    ASSERT_NO_FATAL_FAILURE(reg.type(register_money(due / 100.0)));
    ASSERT_NO_FATAL_FAILURE(reg.keys({"shift+F5"}));
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    ASSERT_NO_FATAL_FAILURE(reg.type(kDay2HouseCard, StoreRegister::Any));
    ASSERT_NO_FATAL_FAILURE(reg.keys({"Return"}, StoreRegister::Any));
    ASSERT_NO_FATAL_FAILURE(reg.wait_for([&] { return reg.sales_count() > count; }, "the gift card sale was not posted"));
    EXPECT_TRUE(testsupport::wait_until(
        [&] {
            const std::string printed = day2_gained(receipt_path, receipt_before);
            return printed.find("Gift Card Redeem") != std::string::npos &&
                   printed.find(kDay2HouseCardMasked) != std::string::npos;
        },
        10000))
        << "the receipt holds no redemption:\n" << day2_gained(receipt_path, receipt_before);
    const std::string journal = day2_gained(journal_path, journal_before);
    EXPECT_NE(journal.find("Gift Card Redeem"), std::string::npos) << "the journal holds no redemption";
    EXPECT_NE(journal.find(kDay2HouseCardMasked), std::string::npos) << "the journal holds no masked card";
    EXPECT_EQ(journal.find(kDay2HouseCard), std::string::npos) << "the journal holds the card's whole number";
    EXPECT_TRUE(testsupport::wait_until([&] { return day2_card_balance(day, kDay2HouseCard) == balance_before - due; },
                                        10000))
        << "the card's balance in GIFTCARD.DBF: " << day2_card_balance(day, kDay2HouseCard) << " cents, from "
        << balance_before << " less " << due;
    const long long balance_after = day2_card_balance(day, kDay2HouseCard);
    RungSale rung;
    rung.terminal = reg.terminal();
    rung.items = {{kDay2LayawayItem, 1}};
    rung.total = due / 100.0;
    rung.tender = "gift card";
    day.rung.push_back(rung);
    day.figure("terminal " + std::to_string(reg.terminal()) + ": " + kDay2LayawayItem + " paid " +
               register_money(due / 100.0) + " with the house gift card: \"Gift Card Redeem\" and " +
               kDay2HouseCardMasked + " on the receipt and in JOURNAL.DAT; the card's balance " +
               register_money(balance_before / 100.0) + " -> " + register_money(balance_after / 100.0) + " (" +
               day2_seconds(started) + " s)");
}

constexpr const char* kDay2SpecialItem = "1003"; // CHOCOLATE BAR, taxed
constexpr int kDay2SpecialSaved = 3, kDay2SpecialPayment = 13, kDay2Sale = 0;

// Terminal 2: two chocolate bars made C1's special order (Ctrl+F7), a payment of 1.00 taken at
// its "Find Order" prompt (1.00 Ctrl+O F5); then the order recalled (Ctrl+R, its number, Return,
// Return) and activated (Ctrl+G): it is a sale again with the payment on it, and F5 pays the
// rest. The order leaves SPECIAL.DBF and the bars leave the stock then.
void day2_special_order(StoreDay& day) {
    const auto started = std::chrono::steady_clock::now();
    StoreRegister t2(day, 2);
    ASSERT_NO_FATAL_FAILURE(t2.start());
    ASSERT_NO_FATAL_FAILURE(t2.sign_in());
    const std::pair<double, double> stock_before = day2_on_hand(day, kDay2SpecialItem);
    const std::vector<std::string> before = day2_records(day, 2);
    ASSERT_NO_FATAL_FAILURE(t2.ring(kDay2SpecialItem));
    ASSERT_NO_FATAL_FAILURE(t2.ring(kDay2SpecialItem));
    std::size_t prompts = day2_find_order_prompts(t2);
    const std::size_t customer_asked = register_count_of(t2.log(), "Input Cust: b");
    ASSERT_NO_FATAL_FAILURE(t2.keys({"ctrl+F7"}));
    ASSERT_NO_FATAL_FAILURE(t2.wait_for([&] { return register_count_of(t2.log(), "Input Cust: b") > customer_asked; },
                                        "Ctrl+F7 asked no customer"));
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    ASSERT_NO_FATAL_FAILURE(t2.type(kDay2LayawayCustomer, StoreRegister::Any));
    ASSERT_NO_FATAL_FAILURE(t2.keys({"Return"}, StoreRegister::Any));
    ASSERT_NO_FATAL_FAILURE(t2.wait_focus(StoreRegister::Dialog, "no pickup date was asked"));
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    ASSERT_NO_FATAL_FAILURE(t2.keys({"Return"}, StoreRegister::Dialog));
    ASSERT_NO_FATAL_FAILURE(t2.wait_for(
        [&] { return day2_find_order_prompts(t2) > prompts && day2_records(day, 2).size() > before.size(); },
        "the special order was not saved"));
    const std::vector<std::string> made = platform::split(day2_records(day, 2).back(), '|');
    ASSERT_EQ(made[0], std::to_string(kDay2SpecialSaved)) << day2_records(day, 2).back();
    const std::string number = made[1];
    const Day2Order order = day2_order(day, "SPECIAL", number);
    ASSERT_TRUE(order.found) << "special order " << number << " is not in SPECIAL.DBF";
    EXPECT_EQ(order.customer, kDay2LayawayCustomer);
    EXPECT_NEAR(day2_on_hand(day, kDay2SpecialItem).second, stock_before.second + 2, 0.0005)
        << "the special order put nothing aside";

    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_NO_FATAL_FAILURE(t2.type("1.00", StoreRegister::Any));
    ASSERT_NO_FATAL_FAILURE(t2.keys({"ctrl+o"}, StoreRegister::Any));
    ASSERT_NO_FATAL_FAILURE(t2.wait_for([&] { return day2_open_total(t2) == 100; }, "1.00 Ctrl+O opened no payment"));
    std::size_t count = day2_records(day, 2).size();
    ASSERT_NO_FATAL_FAILURE(t2.keys({"F5"}, StoreRegister::Any));
    ASSERT_NO_FATAL_FAILURE(t2.wait_for([&] { return day2_records(day, 2).size() > count; }, "the payment was not posted"));
    const std::vector<std::string> payment = platform::split(day2_records(day, 2).back(), '|');
    EXPECT_EQ(payment[0], std::to_string(kDay2SpecialPayment));
    EXPECT_EQ(payment[2], number);
    EXPECT_EQ(payment[3], "100");
    EXPECT_TRUE(testsupport::wait_until([&] { return day2_order(day, "SPECIAL", number).payments == 100; }, 10000));

    // The pick-up: recalled and activated.
    prompts = day2_find_order_prompts(t2);
    ASSERT_NO_FATAL_FAILURE(t2.keys({"ctrl+r"}));
    ASSERT_NO_FATAL_FAILURE(t2.wait_focus(StoreRegister::Dialog, "Ctrl+R showed no special order list"));
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    ASSERT_NO_FATAL_FAILURE(t2.type(number, StoreRegister::Dialog));
    ASSERT_NO_FATAL_FAILURE(t2.keys({"Return"}, StoreRegister::Dialog));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_NO_FATAL_FAILURE(t2.keys({"Return"}, StoreRegister::Dialog));
    ASSERT_NO_FATAL_FAILURE(t2.wait_for([&] { return day2_find_order_prompts(t2) > prompts; }, "the order was not recalled"));
    ASSERT_NO_FATAL_FAILURE(t2.wait_focus(StoreRegister::Main, "the special order list did not close"));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_NO_FATAL_FAILURE(t2.keys({"ctrl+g"}, StoreRegister::Any));
    ASSERT_NO_FATAL_FAILURE(t2.wait_for([&] { return std::fabs(t2.open_qty(kDay2SpecialItem) - 2) < 0.0005 &&
                                                   day2_open_total(t2) == order.total; },
                                        "Ctrl+G did not make the order a sale again"));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    count = day2_records(day, 2).size();
    ASSERT_NO_FATAL_FAILURE(t2.keys({"F5"}, StoreRegister::Any));
    ASSERT_NO_FATAL_FAILURE(t2.wait_for([&] { return day2_records(day, 2).size() > count; }, "the activated sale was not posted"));
    const std::vector<std::string> sale = platform::split(day2_records(day, 2).back(), '|');
    EXPECT_EQ(sale[0], std::to_string(kDay2Sale)) << day2_records(day, 2).back();
    EXPECT_EQ(sale[3], std::to_string(order.total));
    EXPECT_TRUE(testsupport::wait_until([&] { return !day2_order(day, "SPECIAL", number).found; }, 10000))
        << "the activated order stays in SPECIAL.DBF";
    const std::pair<double, double> stock_after = day2_on_hand(day, kDay2SpecialItem);
    EXPECT_NEAR(stock_after.first, stock_before.first - 2, 0.0005) << "the pick-up did not take the stock";
    EXPECT_NEAR(stock_after.second, stock_before.second, 0.0005) << "the bars stay put aside";
    RungSale rung;
    rung.terminal = 2;
    rung.items = {{kDay2SpecialItem, 2}};
    rung.total = order.total / 100.0;
    rung.tender = "special order";
    day.rung.push_back(rung);
    const std::string special_seconds = day2_seconds(started);
    ASSERT_NO_FATAL_FAILURE(day2_gift_card_sale(day, t2));
    EXPECT_TRUE(t2.close()) << "terminal 2 did not close by Escape and OK";
    day.figure("terminal 2: special order " + number + " for " + kDay2LayawayCustomer + " (2 x " + kDay2SpecialItem +
               ", " + register_money(order.total / 100.0) + "), 1.00 paid, recalled (Ctrl+R) and activated (Ctrl+G), " +
               "the rest paid in cash: a sale of " + register_money(order.total / 100.0) +
               ", the order gone from SPECIAL.DBF; on hand " + register_money(stock_before.first) + " -> " +
               register_money(stock_after.first) + " (" + special_seconds + " s)");
}

} // namespace

void second_registers(StoreDay& day) {
    day.day_step(2, 2, "Registers: C1's layaway, the exit question cancelled, the serial devices, a clerk by touch keys");
    const auto started = std::chrono::steady_clock::now();

    // Terminal 1's morning: C1's layaway and its deposit.
    std::string layaway;
    {
        StoreRegister t1(day, 1);
        ASSERT_NO_FATAL_FAILURE(t1.start());
        ASSERT_NO_FATAL_FAILURE(t1.sign_in());
        layaway = day2_layaway_deposit(day, t1);
        if (::testing::Test::HasFatalFailure()) return;
        // The payment stays on the screen until the next item: the next session starts clean.
        EXPECT_TRUE(t1.close()) << "terminal 1 did not close by Escape and OK";
    }
    ASSERT_NO_FATAL_FAILURE(day2_special_order(day));
    ASSERT_NO_FATAL_FAILURE(day2_devices_and_clerk(day));

    // Later in the day: the layaway's last payment and its pick-up.
    if (!layaway.empty()) {
        StoreRegister t1(day, 1);
        ASSERT_NO_FATAL_FAILURE(t1.start());
        ASSERT_NO_FATAL_FAILURE(t1.sign_in());
        ASSERT_NO_FATAL_FAILURE(day2_layaway_pick_up(day, t1, layaway));
        EXPECT_TRUE(t1.close()) << "terminal 1 did not close by Escape and OK";
    }
    day.figure("day 2 step 2 took " + day2_seconds(started) + " s");
}

} // namespace storeday
