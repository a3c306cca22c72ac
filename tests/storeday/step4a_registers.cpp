// The registers' close: on terminals 1 and 2 the cashier prints the terminal summary
// (Ctrl+F9, to RECEIPT.PRN) and leaves the register; its sales count, net sales, taxes and
// tenders must be the sums over the terminal's SALES.DAT. Then the manager does each
// terminal's daily banking in storedesk (Setup > Daily Banking): the expected cash it saves
// in the terminal's Banking.dat must be the cash the sales took in, the amounts handed over
// less the change given.
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "build_paths.h"
#include "demo_program_fixture.h"
#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "platform/text/strings.h"
#include "shared/sale/transaction_buffer.h"
#include "store_day.h"
#include "store_desk.h"

namespace storeday {
namespace {

// The demo store's tenders, in their numbering (the payment slots of a sale record).
const char* const kStep4aTenders[] = {"CASH", "CHECK", "CARD", "VISA", "GIFT", "ACCT"};
constexpr std::size_t kStep4aCash = 0;
// The items of the one cash sale this step rings on a terminal the day left without sales.
const char* const kStep4aOwnSaleItems[] = {"1002", "1007"};

// Transaction types: those the summary counts as sales, those that take money in or out at
// the drawer, and those that count a customer.
bool step4a_sale_type(int type) {
    for (int t : {0, 1, 11, 18, 26, 27, 28})
        if (t == type) return true;
    return false;
}
bool step4a_tendered_type(int type) {
    for (int t : {0, 1, 6, 7, 10, 13, 23, 26, 27, 28, 32, 33, 34, 35})
        if (t == type) return true;
    return false;
}
bool step4a_customer_type(int type) {
    for (int t : {0, 2, 3, 23, 26, 27, 28})
        if (t == type) return true;
    return false;
}

std::string step4a_money(double amount) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", amount);
    return text;
}

double step4a_cents(double amount) { return std::nearbyint(amount * 100.0) / 100.0; }

std::string step4a_file(const std::string& path) {
    try {
        return platform::fs::file_exists(path) ? platform::fs::read_file(path) : std::string();
    } catch (const std::exception&) {
        return {};
    }
}

// What one terminal's SALES.DAT adds up to.
struct Step4aSalesSums {
    int records = 0;   // transaction records
    int sales = 0;     // of the types the summary counts as sales
    int customers = 0; // of the types that count a customer
    double net = 0, tax1 = 0, tax2 = 0, with_taxes = 0;
    double sales_tendered[std::size(kStep4aTenders)] = {};
    int sales_tendered_count[std::size(kStep4aTenders)] = {};
    double total_tendered[std::size(kStep4aTenders)] = {};
    int total_tendered_count[std::size(kStep4aTenders)] = {};
    double change = 0; // the change given
};

Step4aSalesSums step4a_sum_sales(const std::string& term) {
    Step4aSalesSums s;
    for (auto& bytes : demo_program::demo_program_records(term + "/SALES.DAT")) {
        if (bytes.size() < shared::kSaleHeaderSize) continue;
        const demo_program::DemoProgramSale sale{std::move(bytes)};
        const shared::ConstSaleFields h = sale.header();
        if (h.integer("kind") != shared::kTransactionRecordKind) continue;
        ++s.records;
        const int type = static_cast<int>(h.integer("type"));
        if (step4a_customer_type(type)) ++s.customers;
        for (std::size_t n = 0; n < std::size(kStep4aTenders); ++n) {
            const double paid = h.real("payamoun", n);
            if (step4a_sale_type(type)) {
                s.sales_tendered[n] = step4a_cents(s.sales_tendered[n] + paid);
                if (paid != 0) ++s.sales_tendered_count[n];
            }
            if (step4a_tendered_type(type)) {
                s.total_tendered[n] = step4a_cents(s.total_tendered[n] + paid);
                if (paid != 0) ++s.total_tendered_count[n];
            }
        }
        if (!step4a_sale_type(type)) continue;
        ++s.sales;
        s.net = step4a_cents(s.net + h.real("taxable"));
        s.tax1 = step4a_cents(s.tax1 + h.real("tax1"));
        s.tax2 = step4a_cents(s.tax2 + h.real("tax2"));
        s.with_taxes = step4a_cents(s.with_taxes + h.real("total"));
        s.change = step4a_cents(s.change + h.real("change"));
    }
    return s;
}

// The numbers after the colon of the first line of `text` whose label is `label` (the label,
// then blanks or the dots that pad it, then the colon).
std::vector<double> step4a_numbers(const std::string& text, const std::string& label) {
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const std::string trimmed = platform::trim(line);
        if (trimmed.rfind(label, 0) != 0) continue;
        const std::size_t colon = trimmed.find(':', label.size());
        if (colon == std::string::npos) continue;
        const std::string between = trimmed.substr(label.size(), colon - label.size());
        if (between.find_first_not_of(" .") != std::string::npos) continue;
        std::istringstream values(trimmed.substr(colon + 1));
        std::vector<double> out;
        for (double v; values >> v;)
            out.push_back(v);
        return out;
    }
    return {};
}

// The block of the summary under `title` ("Sales Tendered :"), up to its "Total" line.
std::string step4a_block(const std::string& summary, const std::string& title) {
    const std::size_t at = summary.find(title);
    if (at == std::string::npos) return {};
    const std::size_t from = summary.find('\n', at);
    const std::size_t to = summary.find("\nTotal", from);
    return summary.substr(from, to == std::string::npos ? std::string::npos : to - from);
}

// Whether the process has ended (an ended child not yet reaped shows as a zombie).
bool step4a_ended(pid_t pid) {
    if (pid <= 0) return true;
    const std::string stat = step4a_file("/proc/" + std::to_string(pid) + "/stat");
    const std::size_t close = stat.rfind(')');
    return close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] == 'Z';
}

// Ends a program the step started: it was asked to close; after a bounded wait it is killed.
void step4a_reap(testsupport::ChildProcess& child, const std::string& what) {
    const bool closed = testsupport::wait_until([&] { return step4a_ended(child.pid()); }, 20000);
    EXPECT_TRUE(closed) << what << " did not close when asked";
    if (!closed && child.pid() > 0) child.kill(SIGKILL);
    child.wait();
}

// The register of one terminal on the day's display, driven through its keys.
class Step4aRegister {
public:
    Step4aRegister(StoreDay& day, int terminal) : day_(day), terminal_(terminal), term_(day.term(terminal)) {}
    ~Step4aRegister() {
        if (program_.pid() > 0 && !step4a_ended(program_.pid())) program_.kill(SIGKILL);
        program_.wait();
    }

    void key(const std::string& name) { ASSERT_EQ(day_.screen.xdotool({"key", name}), 0) << name; }
    void type(const std::string& text) {
        ASSERT_EQ(day_.screen.xdotool({"type", "--delay", "20", text}), 0) << text;
    }
    std::string log() const { return demo_program::demo_program_log_text(term_); }
    std::string log_tail() const { return demo_program::demo_program_log_tail(term_); }

    // Starts the register with its diagnostic log on and signs the cashier in.
    void start_and_sign_in() {
        platform::IniFile(term_ + "/tillpoint.INI").WriteString("Diagnostic", "LogFile", "YES");
        const std::size_t from = log().size();
        day_.launch(program_, term_, build_paths::tillpoint_program());
        const auto is_dialog = [](const std::string& name) {
            return name.find("Orvanta") != std::string::npos && name != "Orvanta Tallyhall";
        };
        // The main window is shown behind the sign-in; once it is there, the sign-in holds
        // the focus for good (keys typed before could reach the window behind it).
        const auto main_shown = [&] {
            for (const std::string& id : day_.screen.visible_windows("Orvanta"))
                if (day_.screen.window_name(id) == "Orvanta Tallyhall") return true;
            return false;
        };
        ASSERT_TRUE(testsupport::wait_until(
            [&] { return main_shown() && day_.screen.focus_window(is_dialog, "Orvanta"); }, 30000))
            << "terminal " << terminal_ << " did not reach its sign-in" << log_tail();
        type("2");
        key("Return");
        type("cashier2");
        key("Return");
        ASSERT_TRUE(testsupport::wait_until(
            [&] { return log().find("call RestoreTermKey() a", from) != std::string::npos; }, 30000))
            << "terminal " << terminal_ << ": the entry prompt did not open" << log_tail();
        const auto is_main = [](const std::string& name) { return name == "Orvanta Tallyhall"; };
        ASSERT_TRUE(testsupport::wait_until([&] { return day_.screen.focus_window(is_main, "Orvanta"); }, 20000))
            << "terminal " << terminal_ << ": the sign-in did not close";
    }

    // Presses `keys` and waits until the register has finished the function they run.
    void settled(const std::string& keys, const std::string& what) {
        const std::size_t from = log().size();
        key(keys);
        ASSERT_TRUE(testsupport::wait_until(
            [&] { return log().find("_Handle_KeyPress done", from) != std::string::npos; }, 30000))
            << "terminal " << terminal_ << ": " << what << " did not finish" << log_tail();
    }

    // One cash sale for a terminal the day left without sales: two items, subtotal, a 20.00
    // note handed over and the change given.
    void ring_one_cash_sale() {
        const std::size_t before = demo_program::demo_program_records(term_ + "/SALES.DAT").size();
        // RICE 2KG, which pays no tax, and POTATO CHIPS, which pays every tax.
        for (const char* code : kStep4aOwnSaleItems) {
            type(code);
            key("Return");
            ASSERT_TRUE(testsupport::wait_until(
                [&] {
                    const auto open = demo_program::demo_program_last_sale(term_ + "/CURRENT.DAT");
                    return open && open->has_code(code);
                },
                20000))
                << "terminal " << terminal_ << ": " << code << " did not ring" << log_tail();
        }
        ASSERT_NO_FATAL_FAILURE(settled("F4", "the subtotal"));
        type("20.00");
        ASSERT_NO_FATAL_FAILURE(settled("F5", "the cash tender"));
        std::optional<demo_program::DemoProgramSale> sale;
        ASSERT_TRUE(testsupport::wait_until(
            [&] {
                if (demo_program::demo_program_records(term_ + "/SALES.DAT").size() <= before) return false;
                sale = demo_program::demo_program_last_sale(term_ + "/SALES.DAT");
                return sale.has_value();
            },
            20000))
            << "terminal " << terminal_ << ": the cash sale reached no SALES.DAT record" << log_tail();
        const shared::ConstSaleFields h = sale->header();
        const double total = h.real("total");
        // The record keeps the cash the drawer took in; with the change it is the note.
        EXPECT_NEAR(h.real("payamoun", kStep4aCash) + h.real("change"), 20.00, 0.005);
        EXPECT_NEAR(h.real("payamoun", kStep4aCash), total, 0.005);
        RungSale rung;
        rung.terminal = terminal_;
        for (const char* code : kStep4aOwnSaleItems)
            rung.items[code] = 1;
        rung.total = total;
        rung.tender = "cash";
        day_.rung.push_back(rung);
        EXPECT_GT(h.real("tax1"), 0.0) << "the potato chips pay GST";
        day_.figure("terminal " + std::to_string(terminal_) + ": one cash sale of " + step4a_money(total) +
                    ", 20.00 handed over, " + step4a_money(h.real("change")) + " change");
    }

    // The terminal summary by Ctrl+F9: the text it appended to RECEIPT.PRN.
    std::string print_summary() {
        const std::string receipt = term_ + "/RECEIPT.PRN";
        const std::size_t printed = step4a_file(receipt).size();
        settled("ctrl+F9", "the terminal summary");
        if (::testing::Test::HasFatalFailure()) return {};
        std::string summary;
        const bool done = testsupport::wait_until(
            [&] {
                const std::string text = step4a_file(receipt);
                summary = text.size() > printed ? text.substr(printed) : std::string();
                return summary.find("Terminal Summary Report") != std::string::npos &&
                       summary.find("Sales Tendered :") != std::string::npos &&
                       summary.find("Department Sales") != std::string::npos;
            },
            20000);
        EXPECT_TRUE(done) << "terminal " << terminal_ << ": no terminal summary in RECEIPT.PRN" << log_tail();
        return summary;
    }

    // Escape, and OK to the question whether to leave.
    void leave() {
        const std::size_t from = log().size();
        key("Escape");
        const bool asked = testsupport::wait_until(
            [&] {
                const std::string name = day_.screen.focused_window_name();
                return name.find("Orvanta") != std::string::npos && name != "Orvanta Tallyhall";
            },
            10000);
        EXPECT_TRUE(asked) << "terminal " << terminal_ << ": Escape did not ask whether to leave"
                           << log().substr(from);
        if (asked) key("Return");
        step4a_reap(program_, "terminal " + std::to_string(terminal_));
    }

private:
    StoreDay& day_;
    int terminal_;
    std::string term_;
    testsupport::ChildProcess program_;
};

// The summary's figures against the terminal's SALES.DAT.
void step4a_check_summary(StoreDay& day, int terminal, const std::string& summary, const Step4aSalesSums& s) {
    const std::string who = "terminal " + std::to_string(terminal) + ": ";
    struct Figure {
        const char* label;
        double expected;
    };
    const Figure figures[] = {{"Net Sales", s.net},
                              {"GST", s.tax1},
                              {"PST", s.tax2},
                              {"Sales Including Taxes", s.with_taxes}};
    std::string line = who + std::to_string(s.sales) + " sales in SALES.DAT";
    for (const Figure& f : figures) {
        const std::vector<double> printed = step4a_numbers(summary, f.label);
        EXPECT_EQ(printed.size(), 1u) << who << f.label << " in\n" << summary;
        if (printed.size() != 1) continue;
        EXPECT_NEAR(printed[0], f.expected, 0.005) << who << f.label << "\n" << summary;
        line += std::string(", ") + f.label + " " + step4a_money(printed[0]) + " (SALES.DAT " +
                step4a_money(f.expected) + ")";
    }
    const std::vector<double> customers = step4a_numbers(summary, "Customer Count");
    EXPECT_EQ(customers.size(), 1u) << summary;
    if (customers.size() == 1) {
        EXPECT_EQ(static_cast<int>(customers[0]), s.customers) << who << "Customer Count\n" << summary;
        line += ", Customer Count " + std::to_string(static_cast<int>(customers[0])) + " (SALES.DAT " +
                std::to_string(s.customers) + ")";
    }
    day.figure(line);

    struct Block {
        const char* title;
        const double* amounts;
        const int* counts;
    };
    const Block blocks[] = {{"Sales Tendered :", s.sales_tendered, s.sales_tendered_count},
                            {"Total Tendered :", s.total_tendered, s.total_tendered_count}};
    for (const Block& b : blocks) {
        const std::string block = step4a_block(summary, b.title);
        EXPECT_FALSE(block.empty()) << who << "no " << b.title << " block\n" << summary;
        std::string shown = who + b.title;
        for (std::size_t n = 0; n < std::size(kStep4aTenders); ++n) {
            const std::vector<double> printed = step4a_numbers(block, kStep4aTenders[n]);
            // A tender with nothing taken may be left out of the block.
            const double count = printed.size() == 2 ? printed[0] : 0, amount = printed.size() == 2 ? printed[1] : 0;
            EXPECT_TRUE(printed.size() == 2 || (printed.empty() && b.counts[n] == 0))
                << who << kStep4aTenders[n] << " in " << b.title << "\n" << block;
            EXPECT_EQ(static_cast<int>(count), b.counts[n]) << who << kStep4aTenders[n] << " in " << b.title;
            EXPECT_NEAR(amount, b.amounts[n], 0.005) << who << kStep4aTenders[n] << " in " << b.title;
            shown += std::string(" ") + kStep4aTenders[n] + " " + std::to_string(static_cast<int>(count)) + " x " +
                     step4a_money(amount) + (std::fabs(amount - b.amounts[n]) < 0.005 ? "" : " (SALES.DAT " +
                     step4a_money(b.amounts[n]) + ")");
        }
        day.figure(shown);
    }
}


// storedesk on the day's display, the manager signed in; the daily banking of a terminal.
class Step4aOffice {
public:
    explicit Step4aOffice(StoreDay& day) : day_(day) {}
    ~Step4aOffice() {
        if (program_.pid() > 0 && !step4a_ended(program_.pid())) program_.kill(SIGKILL);
        program_.wait();
    }

    void key(const std::string& name) { ASSERT_EQ(day_.screen.xdotool({"key", name}), 0) << name; }
    void type(const std::string& text) {
        ASSERT_EQ(day_.screen.xdotool({"type", "--delay", "20", text}), 0) << text;
    }
    // A click at a place of the main window (which covers the screen).
    void click(int x, int y) {
        ASSERT_EQ(day_.screen.xdotool({"mousemove", "--window", main_window_, std::to_string(x), std::to_string(y),
                                       "click", "1"}),
                  0)
            << x << "," << y;
    }
    // The names of the shown windows but the main window and the popup menus (the dialogs).
    std::vector<std::string> others() {
        std::vector<std::string> out;
        for (const std::string& id : day_.screen.visible_windows(""))
            if (id != main_window_) {
                const std::string name = day_.screen.window_name(id);
                if (!name.empty() && name != "Orvanta POS") out.push_back(name);
            }
        return out;
    }
    bool menu_shown() {
        for (const std::string& id : day_.screen.visible_windows(""))
            if (day_.screen.window_name(id) == "Orvanta POS") return true;
        return false;
    }

    void start_and_sign_in() {
        day_.launch(program_, day_.office(), build_paths::storedesk_program());
        const auto is_login = [](const std::string& name) { return name.find("Orvanta POS Login") != std::string::npos; };
        ASSERT_TRUE(testsupport::wait_until([&] { return day_.screen.focus_window(is_login, "Orvanta"); }, 30000))
            << "storedesk did not show its login window";
        type("1");
        key("Tab");
        type("manager1");
        key("Return");
        const auto is_main = [](const std::string& name) { return name.rfind("DEMO STORE", 0) == 0; };
        ASSERT_TRUE(testsupport::wait_until([&] { return day_.screen.focus_window(is_main, "Orvanta"); }, 30000))
            << "the manager's login did not reach storedesk's main window";
        for (const std::string& id : day_.screen.visible_windows("Orvanta"))
            if (is_main(day_.screen.window_name(id))) main_window_ = id;
        ASSERT_FALSE(main_window_.empty());
    }

    // Setup > Daily Banking, Terminal #, the terminal, today's window; the drawer counted in the
    // calculator as `counted` (whole dollars and cents); Manager Mode (F9) shows the expected
    // amounts; Close, and No to the print: the banking is saved to the terminal's Banking.dat.
    void bank_terminal(int terminal, double counted) {
        ASSERT_NO_FATAL_FAILURE(desk_open_terminal_banking(*this, day_, terminal));
        // The $1.00 box is the ninth, the $.01 box the thirteenth.
        const long cents = std::max(0L, std::lround(counted * 100.0));
        for (int n = 0; n < 8; ++n)
            key("Tab");
        key("ctrl+a");
        type(std::to_string(cents / 100));
        for (int n = 0; n < 4; ++n)
            key("Tab");
        key("ctrl+a");
        type(std::to_string(cents % 100));
        ASSERT_NO_FATAL_FAILURE(desk_close_banking_calculator(*this));
        ASSERT_NO_FATAL_FAILURE(desk_save_banking(*this, day_, "step4a_banking_terminal" + std::to_string(terminal)));
    }

    // System > Exit signs out; the login window's Close ends the program.
    void leave() {
        ASSERT_NO_FATAL_FAILURE(click(30, 8));
        ASSERT_TRUE(testsupport::wait_until([&] { return menu_shown(); }, 5000)) << "the System menu did not open";
        key("Down");
        key("Down");
        key("Return");
        const auto is_login = [](const std::string& name) { return name.find("Orvanta POS Login") != std::string::npos; };
        const bool login = testsupport::wait_until([&] { return day_.screen.focus_window(is_login, "Orvanta"); }, 10000);
        EXPECT_TRUE(login) << "System > Exit did not sign the manager out";
        if (login) {
            // User number, password, Ok, Close.
            for (int n = 0; n < 3; ++n)
                key("Tab");
            key("space");
        }
        step4a_reap(program_, "storedesk");
    }

private:
    StoreDay& day_;
    testsupport::ChildProcess program_;
    std::string main_window_;
};

} // namespace

void close_registers(StoreDay& day) {
    const auto started = std::chrono::steady_clock::now();
    day.figure("The registers close: each terminal's summary against its SALES.DAT, then the daily banking");
    std::map<int, Step4aSalesSums> sums;
    for (int terminal : {1, 2}) {
        Step4aRegister till(day, terminal);
        ASSERT_NO_FATAL_FAILURE(till.start_and_sign_in());
        if (step4a_sum_sales(day.term(terminal)).sales == 0) {
            day.figure("terminal " + std::to_string(terminal) + ": no sales from step 2: one cash sale rung here");
            ASSERT_NO_FATAL_FAILURE(till.ring_one_cash_sale());
        }
        const std::string summary = till.print_summary();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        sums[terminal] = step4a_sum_sales(day.term(terminal));
        step4a_check_summary(day, terminal, summary, sums[terminal]);
        till.leave();
        if (::testing::Test::HasFatalFailure()) return;
    }

    // The daily banking of each terminal: what the manager counts is what the sales took in.
    Step4aOffice office(day);
    ASSERT_NO_FATAL_FAILURE(office.start_and_sign_in());
    for (int terminal : {1, 2}) {
        const Step4aSalesSums& s = sums[terminal];
        const double cash_in = s.total_tendered[kStep4aCash];
        ASSERT_NO_FATAL_FAILURE(office.bank_terminal(terminal, cash_in));
        // Banking.dat in the terminal's folder (a store of several terminals), banking id 100 +
        // the terminal; the cash row is the first.
        const std::string file = day.term(terminal) + "/Banking.dat";
        const std::optional<DeskBankingBlock> block = desk_saved_banking(day, terminal);
        ASSERT_TRUE(block && block->ended) << "no banking of terminal " << terminal << " in " << file;
        ASSERT_TRUE(block->tenders.count(1)) << file;
        const auto [counted, expected] = block->tenders.at(1);
        EXPECT_EQ(expected, std::lround(cash_in * 100.0))
            << "terminal " << terminal << ": the banking's expected cash against SALES.DAT";
        EXPECT_EQ(counted, std::lround(std::max(0.0, cash_in) * 100.0)) << "terminal " << terminal;
        day.figure("terminal " + std::to_string(terminal) + ": daily banking expects " + step4a_money(expected / 100.0) +
                   " cash; SALES.DAT took in " + step4a_money(cash_in) + " (handed over " +
                   step4a_money(s.total_tendered[kStep4aCash] + s.change) + ", change " + step4a_money(s.change) +
                   "); counted " + step4a_money(counted / 100.0));
        // The other tenders' rows, in the tenders' order, expect what the sales took by them.
        std::string others = "terminal " + std::to_string(terminal) + ": daily banking expects";
        for (std::size_t n = 0; n < std::size(kStep4aTenders); ++n) {
            const int row = static_cast<int>(n) + 1;
            ASSERT_TRUE(block->tenders.count(row)) << file << " has no tender row " << row;
            const long cents = block->tenders.at(row).second;
            EXPECT_EQ(cents, std::lround(s.total_tendered[n] * 100.0))
                << "terminal " << terminal << ": the banking's expected " << kStep4aTenders[n];
            others += std::string(" ") + kStep4aTenders[n] + " " + step4a_money(cents / 100.0);
        }
        day.figure(others);
    }
    office.leave();
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    day.figure("the registers' close took " + step4a_money(seconds) + " s");
}

} // namespace storeday
