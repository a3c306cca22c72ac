// A register of the day's store on the day's display: the real tillpoint in its terminal's
// folder (or a linked register's own), signed in by the cashier, its sales rung by keys as a
// cashier rings them and each step waited for in its files (CURRENT.DAT, SALES.DAT,
// ONHOLD.DAT) and in its diagnostic log.
#pragma once

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "build_paths.h"
#include "demo_program_fixture.h"
#include "platform/data/table.h"
#include "platform/ini/ini_file.h"
#include "platform/text/strings.h"
#include "store_day.h"

namespace storeday {

inline constexpr int kRegisterWaitMs = 20000;
inline constexpr const char* kRegisterMainName = "Orvanta Tallyhall";

inline std::string register_money(double amount) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", amount);
    return text;
}

inline std::size_t register_count_of(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// The item lines of a sale record (kinds up to 3 with a code): code -> quantity.
inline std::map<std::string, double> register_items_of(const demo_program::DemoProgramSale& sale) {
    std::map<std::string, double> items;
    for (int n = 0; n < sale.line_count(); ++n) {
        const shared::ConstSaleFields line = sale.line(n);
        const int kind = static_cast<int>(line.integer("type") & 0xFF);
        const std::string code = platform::trim(line.text("code"));
        if (kind > 3 || code.empty()) continue;
        items[code] += line.real("qty");
    }
    return items;
}

// The amount of a sale's item lines of `code` per unit (NAN when it has none).
inline double register_unit_price(const demo_program::DemoProgramSale& sale, const std::string& code) {
    double amount = 0, qty = 0;
    for (int n = 0; n < sale.line_count(); ++n) {
        const shared::ConstSaleFields line = sale.line(n);
        if (platform::trim(line.text("code")) != code || (line.integer("type") & 0xFF) > 3) continue;
        amount += line.real("amount");
        qty += line.real("qty");
    }
    return qty == 0 ? NAN : amount / qty;
}

// The prices of a data folder's item table, by code.
inline std::map<std::string, double> register_prices(const std::string& data) {
    platform::data::Table t;
    t.SetDatabaseName(data);
    t.SetTableName("PLU.DBF");
    t.Open();
    std::map<std::string, double> out;
    for (t.First(); !t.Eof(); t.Next())
        out[platform::trim(t.FieldByName("CODE").AsString())] = t.FieldByName("PRICE").AsFloat();
    return out;
}

// A sale's date and number ("date|posnum"): what no two sales of a store share where the
// store numbers its receipts uniquely.
inline std::string register_sale_key(const demo_program::DemoProgramSale& sale) {
    return std::to_string(sale.header().integer("date")) + "|" + platform::trim(sale.header().text("posnum"));
}

// One register: the program in its terminal's folder on the day's display, its windows found
// by its process id, keys given to them after the focus.
class StoreRegister {
public:
    // The register runs in `folder`: its terminal's folder, or a linked register's own.
    StoreRegister(StoreDay& day, int terminal, std::string folder = {})
        : day_(day), terminal_(terminal), dir_(folder.empty() ? day.term(terminal) : std::move(folder)) {}

    int terminal() const { return terminal_; }
    const std::string& dir() const { return dir_; }
    std::string log() const { return demo_program::demo_program_log_text(dir_); }
    std::string log_tail() const { return demo_program::demo_program_log_tail(dir_); }
    pid_t pid() const { return program_.pid(); }

    void start() {
        platform::IniFile(dir_ + "/tillpoint.INI").WriteString("Diagnostic", "LogFile", "YES");
        day_.launch(program_, dir_, build_paths::tillpoint_program());
        ASSERT_GT(program_.pid(), 0);
    }

    // The shown windows of this register (its main window, a dialog over it).
    std::vector<std::string> windows() {
        std::vector<std::string> ids;
        if (program_.pid() <= 0) return ids;
        // By the process alone: a search by name misses the dialogs, whose names start with a dash.
        for (const std::string& line :
             day_.screen.xdotool_lines({"search", "--onlyvisible", "--pid", std::to_string(program_.pid())}))
            if (!line.empty()) ids.push_back(line);
        return ids;
    }
    // Which of its windows a key is for: the main window, a dialog over it, or whichever of
    // its windows holds the focus (a prompt that may open a dialog, keys typed ahead).
    enum Target { Main, Dialog, Any };
    // Whether a window of this register of the kind wanted holds the focus; if not, the focus
    // is given to one.
    bool focus(Target target) {
        // A prompt of the main window can hand the keys to the key-buffer window, which carries
        // neither a name nor the process id: Any keys go where the last key of this register
        // left the focus.
        if (target == Any) return true;
        if (target == Main && answer_box()) return false;
        const auto wanted = [&](const std::string& name) {
            if (name.find("Orvanta") == std::string::npos) return false;
            return (target == Dialog) == (name != kRegisterMainName);
        };
        const std::vector<std::string> ids = windows();
        const std::vector<std::string> focused = day_.screen.xdotool_lines({"getwindowfocus"});
        const std::string focus_id = focused.empty() ? std::string() : focused.front();
        for (const std::string& id : ids)
            if (id == focus_id && wanted(day_.screen.window_name(id))) return true;
        // Else the focus goes to a wanted window.
        std::string chosen;
        for (const std::string& id : ids) {
            const std::string name = day_.screen.window_name(id);
            if (!wanted(name)) continue;
            if (chosen.empty() || name != kRegisterMainName) chosen = id;
        }
        // Raised too, so that a screenshot shows the register being worked.
        if (!chosen.empty()) day_.screen.xdotool({"windowraise", chosen, "windowfocus", chosen});
        return false; // looked at again on the next round
    }
    void wait_focus(Target target, const std::string& what) {
        if (testsupport::wait_until([&] { return focus(target); }, kRegisterWaitMs)) return;
        FAIL() << "terminal " << terminal_ << ": " << what << log_tail() << "\nthe screen: "
               << day_.snapshot("register_terminal" + std::to_string(terminal_));
    }
    void keys(const std::vector<std::string>& names, Target target = Main) {
        wait_focus(target, "its window did not take the focus");
        for (const std::string& name : names)
            ASSERT_EQ(day_.screen.xdotool({"key", "--delay", "40", name}), 0) << name;
    }
    void type(const std::string& text, Target target = Main) {
        wait_focus(target, "its window did not take the focus");
        ASSERT_EQ(day_.screen.xdotool({"type", "--delay", "20", text}), 0) << text;
    }
    // With answer_boxes set, a box the register shows over its window (the offline notice) is
    // answered with Return as a cashier does, and counted: whether one was answered.
    bool answer_boxes = false;
    int boxes_answered = 0;
    bool answer_box() {
        if (!answer_boxes) return false;
        for (const std::string& id : windows()) {
            if (day_.screen.window_name(id) == kRegisterMainName) continue;
            day_.screen.xdotool({"windowraise", id, "windowfocus", id});
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            day_.screen.xdotool({"key", "Return"});
            ++boxes_answered;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            return true;
        }
        return false;
    }
    void wait_for(const std::function<bool()>& done, const std::string& what) {
        if (testsupport::wait_until(
                [&] {
                    if (done()) return true;
                    answer_box();
                    return false;
                },
                kRegisterWaitMs))
            return;
        FAIL() << "terminal " << terminal_ << ": " << what << log_tail() << "\nthe screen: "
               << day_.snapshot("register_terminal" + std::to_string(terminal_));
    }

    // The sign-in dialog: user number, Return, password, Return; then the entry prompt.
    void sign_in() {
        const std::string ready = "call RestoreTermKey() a";
        const std::size_t before = register_count_of(log(), ready);
        wait_focus(Dialog, "the register did not reach its sign-in");
        // The display gives the dialog the focus before the program has taken it in: on a busy
        // machine keys typed at once can reach the window behind it.
        std::this_thread::sleep_for(std::chrono::milliseconds(1000));
        type("2", Dialog);
        keys({"Return"}, Dialog);
        type("cashier2", Dialog);
        keys({"Return"}, Dialog);
        wait_for([&] { return register_count_of(log(), ready) > before; }, "the entry prompt did not open");
        wait_focus(Main, "the sign-in did not close");
    }

    std::optional<demo_program::DemoProgramSale> open_sale() const {
        return demo_program::demo_program_last_sale(dir_ + "/CURRENT.DAT");
    }
    double open_qty(const std::string& code) const {
        const auto sale = open_sale();
        if (!sale) return 0;
        const auto items = register_items_of(*sale);
        const auto found = items.find(code);
        return found == items.end() ? 0 : found->second;
    }
    std::size_t sales_count() const { return demo_program::demo_program_records(dir_ + "/SALES.DAT").size(); }
    std::size_t held_count() const { return demo_program::demo_program_records(dir_ + "/ONHOLD.DAT").size(); }

    // An item rung (a quantity first when not one, a refund by Ctrl+F4 first): waits until the
    // open sale holds it.
    void ring(const std::string& code, double qty = 1) {
        // The mirror keeps the last sale until the next one starts.
        const double before = sale_open_ ? open_qty(code) : 0;
        sale_open_ = true;
        if (qty < 0) keys({"ctrl+F4"});
        if (std::fabs(qty) != 1) {
            type(std::to_string(static_cast<int>(std::fabs(qty))));
            keys({"F1"});
        }
        type(code);
        keys({"Return"});
        wait_for([&] { return std::fabs(open_qty(code) - (before + qty)) < 0.0005; },
                 code + " x " + register_money(qty) + " did not ring");
    }
    // The customer by code on the open sale.
    void customer(const std::string& code) {
        const std::string prompt = "Input Cust: b";
        const std::size_t before = register_count_of(log(), prompt);
        keys({"shift+F4"});
        wait_for([&] { return register_count_of(log(), prompt) > before; }, "no customer code was asked for");
        type(code, Any);
        keys({"Return"}, Any);
        wait_for(
            [&] {
                const auto sale = open_sale();
                return sale && platform::trim(sale->header().text("custcode")) == code;
            },
            "the customer " + code + " was not put on the sale");
    }
    // Subtotal and a tender key for the amount due: the sale lands in SALES.DAT.
    void tender(const std::vector<std::string>& tender_keys) {
        const std::size_t before = sales_count();
        std::vector<std::string> all = {"F4"};
        all.insert(all.end(), tender_keys.begin(), tender_keys.end());
        keys(all);
        wait_for([&] { return sales_count() > before; }, "the sale did not land in SALES.DAT");
        sale_open_ = false;
    }
    // The card by number: Shift+F7 asks for the number, then the expiry.
    void tender_card(const std::string& number, const std::string& expiry) {
        const std::size_t before = sales_count();
        keys({"F4", "shift+F7"});
        type(number, Any);
        keys({"Return"}, Any);
        type(expiry, Any);
        keys({"Return"}, Any);
        wait_for([&] { return sales_count() > before; }, "the card sale did not land in SALES.DAT");
        sale_open_ = false;
    }
    void park() {
        const std::size_t before = held_count();
        keys({"F8"});
        wait_for([&] { return held_count() > before; }, "the sale was not parked");
        sale_open_ = false;
    }
    void recall(const std::string& code) {
        // The held record stays in ONHOLD.DAT: the recall is seen in the open sale once the
        // register is back at its prompt.
        const std::string prompt = "select_operation_conintue()";
        const std::size_t before = register_count_of(log(), prompt);
        keys({"F9"});
        wait_for([&] { return register_count_of(log(), prompt) > before && open_qty(code) > 0; },
                 "the parked sale was not recalled");
        sale_open_ = true;
    }
    bool open_sale_has_items() const {
        const auto sale = open_sale();
        return sale && !register_items_of(*sale).empty();
    }

    // Ends the program at once, as a power cut does.
    void kill() {
        ASSERT_GT(program_.pid(), 0);
        program_.kill(SIGKILL);
        program_.wait();
    }
    bool exited() const {
        if (program_.pid() <= 0) return true;
        std::ifstream stat("/proc/" + std::to_string(program_.pid()) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const std::size_t paren = text.rfind(')');
        return text.empty() || (paren != std::string::npos && paren + 2 < text.size() && text[paren + 2] == 'Z');
    }
    // Escape, then OK of the exit question; SIGKILL only after a bounded wait. Whether it
    // closed by itself.
    bool close() {
        if (program_.pid() <= 0) return true;
        bool closed = false;
        if (testsupport::wait_until([&] { return focus(Main); }, 5000)) {
            day_.screen.xdotool({"key", "Escape"});
            if (testsupport::wait_until([&] { return focus(Dialog); }, 10000)) {
                day_.screen.xdotool({"key", "Return"});
                closed = testsupport::wait_until([&] { return exited(); }, 30000);
            }
        }
        if (!closed && program_.pid() > 0) program_.kill(SIGKILL);
        program_.wait();
        return closed;
    }

private:
    StoreDay& day_;
    int terminal_;
    std::string dir_;
    testsupport::ChildProcess program_;
    bool sale_open_ = false;
};

// A sale the linked register rings: its items in the order rung, paid in cash, with the
// customer put on it first when one is named.
struct LinkedSale {
    std::vector<std::pair<std::string, double>> items;
    std::string customer;
};

// An outage of the store's data folder: renamed away while this lasts, back at end() or when
// it ends.
class DataFolderOutage {
public:
    explicit DataFolderOutage(const StoreDay& day) : data_(day.data()), away_(day.data() + ".away") {
        std::filesystem::rename(data_, away_);
    }
    ~DataFolderOutage() { end(); }
    DataFolderOutage(const DataFolderOutage&) = delete;
    DataFolderOutage& operator=(const DataFolderOutage&) = delete;
    void end() {
        std::error_code ec;
        if (std::filesystem::exists(away_)) std::filesystem::rename(away_, data_, ec);
    }

private:
    std::string data_, away_;
};

// Rings a sale on a register and pays it in cash: the sale as rung is added to `mine` and to
// the day's.
inline void linked_ring(StoreDay& day, StoreRegister& reg, const LinkedSale& wanted, std::vector<RungSale>& mine) {
    if (!wanted.customer.empty()) {
        ASSERT_NO_FATAL_FAILURE(reg.customer(wanted.customer));
    }
    RungSale sale;
    sale.terminal = reg.terminal();
    for (const auto& [code, qty] : wanted.items) {
        ASSERT_NO_FATAL_FAILURE(reg.ring(code, qty));
        sale.items[code] += qty;
    }
    ASSERT_NO_FATAL_FAILURE(reg.tender({"F5"}));
    sale.tender = "cash";
    const auto record = demo_program::demo_program_last_sale(reg.dir() + "/SALES.DAT");
    if (record) sale.total = record->header().real("total");
    mine.push_back(sale);
    day.rung.push_back(sale);
}

// After a linked register's last sale, its synchronisation posts every sale into the store's
// copy of its sales in its terminal folder. `mine` are its sales whose records start at `from`
// in its local SALES.DAT: checked, those records are these sales, each at the price `prices`
// give its items and each once in the store's copy. The local records from `from` are returned.
inline std::vector<demo_program::DemoProgramSale> linked_check_posted(StoreDay& day, StoreRegister& reg,
                                                                      const std::vector<RungSale>& mine,
                                                                      std::size_t from,
                                                                      const std::map<std::string, double>& prices) {
    const std::string local_path = reg.dir() + "/SALES.DAT";
    std::vector<demo_program::DemoProgramSale> local;
    {
        std::vector<std::vector<std::uint8_t>> records = demo_program::demo_program_records(local_path);
        for (std::size_t n = from; n < records.size(); ++n)
            local.push_back(demo_program::DemoProgramSale{std::move(records[n])});
    }
    const std::string store_copy = day.term(reg.terminal()) + "/SALES.DAT";
    const auto copied = [&] {
        std::map<std::string, int> out;
        for (auto& record : demo_program::demo_program_records(store_copy))
            ++out[register_sale_key(demo_program::DemoProgramSale{std::move(record)})];
        return out;
    };
    const auto all_copied = [&] {
        const std::map<std::string, int> in_store = copied();
        for (const demo_program::DemoProgramSale& sale : local)
            if (!in_store.count(register_sale_key(sale))) return false;
        return true;
    };
    // Not fatal: the day goes on, and its end checks the store's files again.
    EXPECT_TRUE(testsupport::wait_until(all_copied, kRegisterWaitMs))
        << "the linked register's sales did not reach " << store_copy << reg.log_tail();
    EXPECT_EQ(local.size(), mine.size()) << local_path << " from record " << from + 1;
    const std::map<std::string, int> in_store = copied();
    for (const demo_program::DemoProgramSale& sale : local) {
        const auto found = in_store.find(register_sale_key(sale));
        EXPECT_EQ(found == in_store.end() ? 0 : found->second, 1)
            << "sale " << platform::trim(sale.header().text("posnum")) << " in " << store_copy;
    }
    for (std::size_t at = 0; at < std::min(local.size(), mine.size()); ++at) {
        const std::string which = "terminal " + std::to_string(reg.terminal()) + ", sale " + std::to_string(at + 1);
        EXPECT_EQ(register_items_of(local[at]), mine[at].items) << which;
        for (const auto& [code, qty] : mine[at].items)
            EXPECT_NEAR(register_unit_price(local[at], code), prices.at(code), 0.005) << which << ", item " << code;
    }
    day.figure("terminal " + std::to_string(reg.terminal()) + ": " + std::to_string(local.size()) + " sales, " +
               std::to_string(in_store.size()) + " in the store's copy " + store_copy);
    return local;
}

// The linked register through an outage while it sells: the store's data folder renamed
// away, the `away` sales on its own tables, the folder back, the `after` sale; then every sale
// of `mine` (its sales before the outage from record `from` of its local SALES.DAT, and
// these) is posted once into the store's copy, at the prices of the store's item table, and
// the register told the cashier once that it works offline.
inline void linked_register_outage(StoreDay& day, StoreRegister& reg, const std::vector<LinkedSale>& away,
                                   const LinkedSale& after, std::vector<RungSale>& mine, std::size_t from = 0) {
    const std::map<std::string, double> prices = register_prices(day.data());
    {
        DataFolderOutage outage(day);
        reg.answer_boxes = true;
        for (const LinkedSale& sale : away) {
            linked_ring(day, reg, sale, mine);
            if (::testing::Test::HasFatalFailure()) return;
        }
        day.figure("the store's data folder away: terminal " + std::to_string(reg.terminal()) + " rang " +
                   std::to_string(away.size()) + " sales on its own tables");
    }
    linked_ring(day, reg, after, mine);
    if (::testing::Test::HasFatalFailure()) return;
    linked_check_posted(day, reg, mine, from, prices);
    // The register tells the cashier once that it works offline.
    EXPECT_EQ(reg.boxes_answered, 1) << "boxes the linked register showed through the outage";
    reg.answer_boxes = false;
    day.figure(std::to_string(reg.boxes_answered) + " box answered through the outage");
}

} // namespace storeday
