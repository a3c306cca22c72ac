// The real register program on a fresh demo store, on a virtual X display, walked through the
// README's "Layaways and special orders" by its keys: a layaway of the coffee from its deposit
// to its pick-up, a cancelled layaway of a chocolate bar, and a special order of two bars paid
// and then activated. After each step the order tables, SALES.DAT, the stock in PLU.DBF and
// PLUSTORE.DBF and the receipts in RECEIPT.PRN are read back.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <cmath>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "demo_program_fixture.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "shared/sale/transaction_buffer.h"

namespace {

using namespace demo_program;

// Transaction types of SALES.DAT.
constexpr int kPlainSale = 0;
constexpr int kLayawaySaved = 2;
constexpr int kSpecialSaved = 3;
constexpr int kLayawayPayment = 10;
// The last payment of a layaway is followed by a record of this type, so clearing the balance adds
// two records to SALES.DAT: the payment, then the whole order.
constexpr int kLayawayCompleted = 11;
constexpr int kLayawayCancelled = 12;
// A special order that is activated ends as a kPlainSale record, which is why no completed type
// stands beside this one.
constexpr int kSpecialPayment = 13;

// Rounds to whole cents so that amounts can be compared with ==. A balance worked out as 8.49 -
// 2.00 may differ from 6.49 in its last bits; 649 / 100.0 gives the same double as the literal
// 6.49.
double cents(double value) {
    return std::round(value * 100.0) / 100.0;
}

// One record of SALES.DAT: its type, number, reference, total and the descriptions of its lines.
struct PostedSale {
    // -1 matches none of the types above, while 0 would read as a plain sale.
    int type = -1;
    std::string posnum, reference;
    double total = 0;
    std::vector<std::string> lines;
};

// An order's row in LAYAWAY.DBF or SPECIAL.DBF.
struct OrderRow {
    // While this is false the amounts stay 0, so a wait for a given payments value simply goes on
    // when the row is absent. Check it before reading a zero as a real amount.
    bool found = false;
    double total = 0, payments = 0, balance = 0;
};

// An item's on hand and allocated quantities in PLU.DBF and its on hand in store 1's row of
// PLUSTORE.DBF.
struct Stock {
    double on_hand = 0, allocated = 0, store_on_hand = 0;
    // Exact comparison is enough here because the tests move whole units, which a double holds
    // without rounding.
    bool operator==(const Stock&) const = default;
};
// GoogleTest finds this operator when an EXPECT_EQ on two Stock values fails and prints the
// quantities by their field names instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Stock& s) {
    return out << "{OH_QTY " << s.on_hand << ", ALLOC_QTY " << s.allocated << ", PLUSTORE OH_QTY "
               << s.store_on_hand << "}";
}

// Whether one line of `text` holds each of `parts`, in order.
bool has_line(const std::string& text, const std::vector<std::string>& parts) {
    // {"TOTAL", "8.49"} matches "TOTAL   8.49" but neither "8.49 TOTAL" nor the two words on
    // separate lines. An empty text has no line and gives false.
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // The position starts again for each line, so parts spread over several lines do not add
        // up to a match.
        std::size_t at = 0;
        bool all = true;
        for (const std::string& part : parts) {
            at = line.find(part, at);
            if (at == std::string::npos) {
                all = false;
                break;
            }
            // Stepping past the part just found keeps two parts from matching the same characters.
            at += part.size();
        }
        if (all) return true;
    }
    return false;
}

// Reads the store's tables and the register's files back, and drives the register through whole
// order steps. The helpers that use ASSERT_ return void, as GoogleTest requires, and a failure
// there leaves just the helper; the test has to look at HasFatalFailure() after calling one and
// return.
class DemoOrdersRoadTest : public DemoProgramTest {
protected:
    std::string data() const { return store + "/data"; }

    // Opens the table anew on each call and keeps no rows, so it can be polled while the register
    // works. The scan runs to the end: if two rows carried the same number, the later one would be
    // returned.
    OrderRow order_row(const char* table, const std::string& number) {
        platform::SystemClock clock;
        platform::data::Table t(&clock);
        t.SetDatabaseName(data());
        t.SetTableName(table);
        t.Open();
        OrderRow row;
        for (t.First(); !t.Eof(); t.Next()) {
            // The whole trimmed field is compared, so order 1 does not match order 10.
            if (platform::trim(t.FieldByName("POSNUM").AsString()) != number) continue;
            row.found = true;
            row.total = cents(t.FieldByName("TOTAL").AsFloat());
            row.payments = cents(t.FieldByName("PAYMENTS").AsFloat());
            row.balance = cents(t.FieldByName("BALANCE").AsFloat());
        }
        return row;
    }
    // The descriptions of an order's lines in LAYDETS.DBF or SPECDETS.DBF.
    std::vector<std::string> order_lines(const char* table, const std::string& number) {
        // An entry is the trimmed description, a space and the amount with two decimals: a payment
        // of 2 reads "Payment #1 2.00". No matching row gives an empty vector, which is how the
        // tests see that an order's lines are gone.
        platform::SystemClock clock;
        platform::data::Table t(&clock);
        t.SetDatabaseName(data());
        t.SetTableName(table);
        t.Open();
        std::vector<std::string> lines;
        for (t.First(); !t.Eof(); t.Next())
            if (platform::trim(t.FieldByName("POSNUM").AsString()) == number)
                lines.push_back(platform::trim(t.FieldByName("DESC").AsString()) + " " +
                                platform::format_c("%.2f", t.FieldByName("AMOUNT").AsFloat()));
        return lines;
    }
    // Missing rows leave zeros, so an unknown code looks the same as an item with no stock and
    // nothing allocated.
    Stock stock(const std::string& code) {
        platform::SystemClock clock;
        Stock s;
        {
            // The inner block ends this table's life before PLUSTORE.DBF is opened below.
            platform::data::Table t(&clock);
            t.SetDatabaseName(data());
            t.SetTableName("PLU.DBF");
            t.Open();
            for (t.First(); !t.Eof(); t.Next())
                if (platform::trim(t.FieldByName("CODE").AsString()) == code) {
                    s.on_hand = t.FieldByName("OH_QTY").AsFloat();
                    s.allocated = t.FieldByName("ALLOC_QTY").AsFloat();
                }
        }
        platform::data::Table t(&clock);
        t.SetDatabaseName(data());
        t.SetTableName("PLUSTORE.DBF");
        t.Open();
        // PLUSTORE.DBF is matched on code and store together; a row of the same item for another
        // store must not overwrite the figure.
        for (t.First(); !t.Eof(); t.Next())
            if (platform::trim(t.FieldByName("CODE").AsString()) == code && t.FieldByName("STORE_").AsInteger() == 1)
                s.store_on_hand = t.FieldByName("OH_QTY").AsFloat();
        return s;
    }
    // Records come back in file order, so the tests can address them by position: index 0 is the
    // first one posted.
    std::vector<PostedSale> sales() {
        std::vector<PostedSale> out;
        for (auto& record : demo_program_records(term + "/SALES.DAT")) {
            // A record shorter than the header cannot be read through header(), so it is passed
            // over and does not count towards sales_reach. The size has to be checked before the
            // record is moved from.
            if (record.size() < shared::kSaleHeaderSize) continue;
            const DemoProgramSale sale{std::move(record)};
            PostedSale p;
            p.type = static_cast<int>(sale.header().integer("type"));
            p.posnum = platform::trim(sale.header().text("posnum"));
            p.reference = platform::trim(sale.header().text("reference"));
            p.total = cents(sale.header().real("total"));
            for (int n = 0; n < sale.line_count(); ++n)
                p.lines.push_back(platform::trim(sale.line(n).text("desc")));
            out.push_back(std::move(p));
        }
        return out;
    }
    // Returns the whole receipt file, not the latest receipt. Callers remember its length before a
    // step and cut there afterwards to get what that step printed. A missing or unreadable file
    // counts as empty text.
    std::string receipt() {
        const std::string path = term + "/RECEIPT.PRN";
        try {
            return platform::fs::file_exists(path) ? platform::fs::read_file(path) : std::string();
        } catch (const std::exception&) {
            return {};
        }
    }

    // What a failed step leaves to look at: a picture of the screen and the log's last lines.
    std::string at_step(const std::string& step) {
        // Characters other than letters and digits become underscores to suit a file name: "5.00
        // Ctrl+P" gives "5_00_Ctrl_P". GoogleTest evaluates the streamed message just when the
        // assertion fails, so passing steps leave no picture or log.
        std::string name = step;
        for (char& c : name)
            if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
        const std::string base = ::testing::TempDir() + "demo_orders_road_" + name;
        // A value here is the reason the picture could not be taken, and the message then shows it
        // in place of the path.
        const std::optional<std::string> failed = screen.screenshot(base + ".png");
        std::string log_note = base + ".log";
        try {
            // A log that cannot be written must not throw out of the failure message and hide the
            // step that failed; the error text takes the place of the path.
            platform::fs::write_file(log_note, demo_program_log_text(term));
        } catch (const std::exception& e) {
            log_note = e.what();
        }
        return "\nat step: " + step + "\nscreen: " + (failed ? *failed : base + ".png") + "\nwhole log: " + log_note +
               demo_program_log_tail(term);
    }

    // How many "Find Order" prompts the register has shown.
    std::size_t find_order_prompts() {
        // The count comes from the log, which keeps earlier prompts, so a bare search for the text
        // would be satisfied by an old one. Callers take the count before they press a key and
        // wait for it to rise.
        const std::string log = demo_program_log_text(term);
        const std::string mark = "prompt search sys file rec";
        std::size_t count = 0;
        for (std::size_t at = log.find(mark); at != std::string::npos; at = log.find(mark, at + 1))
            ++count;
        return count;
    }
    // Waits for the "Find Order" prompt after `before` of them; the keys then go to it.
    bool find_order_shown(std::size_t before) {
        // The window is focused once the log shows a new prompt, not before, because && stops at
        // the first false condition.
        if (!demo_program_wait([&] { return find_order_prompts() > before && focus_window(is_main_name); }, 20000))
            return false;
        // The log line alone does not show that the prompt is ready for keys, hence the pause
        // before the caller types.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        return true;
    }
    // Waits for SALES.DAT to hold `count` records.
    bool sales_reach(std::size_t count) {
        // Once this returns true, indexes up to count - 1 exist in sales(), which the tests rely
        // on when they read posted[count - 1]. More records than asked for also pass.
        return demo_program_wait([&] { return sales().size() >= count; }, 20000);
    }
    // Rings an item typed on the entry line.
    void ring(const std::string& code, int times = 1) {
        for (int n = 0; n < times; ++n) {
            // Counting lines before typing lets the same code be rung repeatedly: the second 1003
            // is waited for as a rise from one line to two. This relies on a repeated item getting
            // its own line instead of a larger quantity.
            const std::size_t lines = open_lines(code);
            type(code);
            key("Return");
            ASSERT_TRUE(demo_program_wait([&] { return open_lines(code) > lines; }, 20000))
                << code << " did not ring" << at_step("ring " + code);
        }
    }
    // No open transaction counts as zero lines, so the first item of a sale is waited for in the
    // same way as later ones.
    std::size_t open_lines(const std::string& code) {
        const auto sale = demo_program_last_sale(term + "/CURRENT.DAT");
        std::size_t n = 0;
        if (sale)
            for (int i = 0; i < sale->line_count(); ++i)
                if (sale->line(i).text("code") == code) ++n;
        return n;
    }
    // The sale on the screen made an order by `keys` (Ctrl+F6 or Ctrl+F7): the customer C1 on the
    // prompt line, Return on the pickup date's dialog; the order's "Find Order" prompt shows.
    void make_order(const std::string& keys) {
        // Both counts are taken before the key is pressed. Taken afterwards they could already
        // include the new prompt, and the wait would then run out; the second layaway of a test
        // also finds the first one's lines in the log.
        const std::size_t prompts = find_order_prompts();
        const std::size_t customer_asked = log_count("Input Cust: b");
        key(keys);
        ASSERT_TRUE(demo_program_wait([&] { return log_count("Input Cust: b") > customer_asked; }, 20000))
            << "no customer asked" << at_step(keys);
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        type("C1");
        key("Return");
        // The pickup date is asked in a window of its own, so focus has to move there before the
        // Return that accepts the date.
        ASSERT_TRUE(demo_program_wait([&] { return focus_window(is_dialog_name); }, 20000))
            << "no pickup date dialog" << at_step(keys + " pickup date");
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        key("Return");
        ASSERT_TRUE(find_order_shown(prompts)) << "no \"Find Order\" prompt" << at_step(keys + " Find Order");
    }
    // A search list's "Select ..." window: the order number typed, Return moves to it, a second
    // Return takes it; its "Find Order" prompt shows.
    void recall(const std::string& keys, const char* title, const std::string& number) {
        // Taken before the search key for the same reason as in make_order: the recalled order
        // announces itself with one more prompt.
        const std::size_t prompts = find_order_prompts();
        key(keys);
        ASSERT_TRUE(demo_program_wait([&] { return focused_window_name().find(title) != std::string::npos; }, 20000))
            << "no " << title << " list" << at_step(keys);
        std::this_thread::sleep_for(std::chrono::milliseconds(700));
        type(number);
        key("Return");
        // The two Returns do different work, so the list gets time to move to the order before the
        // second one takes it.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        key("Return");
        ASSERT_TRUE(find_order_shown(prompts)) << "the order was not recalled" << at_step(keys + " recall");
    }
    // Counts over the whole log. A step that can happen twice in a test must compare with an
    // earlier count; "more than zero" is enough just for its first occurrence.
    std::size_t log_count(const std::string& text) {
        const std::string log = demo_program_log_text(term);
        std::size_t count = 0;
        for (std::size_t at = log.find(text); at != std::string::npos; at = log.find(text, at + 1))
            ++count;
        return count;
    }
    // The open transaction on the screen (CURRENT.DAT) once its total is `total`.
    bool open_total_is(double total) {
        return demo_program_wait(
            [&] {
                const auto sale = demo_program_last_sale(term + "/CURRENT.DAT");
                // Rounding the stored total makes the exact comparison with a literal such as 1.49
                // hold. A missing sale gives false and the wait goes on.
                return sale && cents(sale->header().real("total")) == total;
            },
            20000);
    }
};

// The steps build on one another and share one SALES.DAT, whose seven records are, in order:
// layaway saved, three payments, layaway completed, second layaway saved, layaway cancelled. The
// balance runs 8.49, 6.49, 1.49 and then zero. A step added in between shifts the expected numbers
// and indexes after it.
TEST_F(DemoOrdersRoadTest, ALayawayFromDepositToPickUpAndACancelledLayaway) {
    if (const std::optional<std::string> reason = start_display()) GTEST_SKIP() << *reason;
    start_signed_in();
    if (HasFatalFailure()) return;
    // Stock starts at zero, so the quantities expected later are the movements themselves, and
    // picked-up goods show as negative.
    ASSERT_EQ(stock("1004"), (Stock{0, 0, 0}));

    // 1. Made: 1004 Return, Ctrl+F6, C1 Return, Return.
    std::string printed = receipt();
    ring("1004");
    // A failed ASSERT_ inside ring() returned from ring() alone; without this check the test would
    // go on with no item on the sale.
    if (HasFatalFailure()) return;
    make_order("ctrl+F6");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(sales_reach(1)) << at_step("layaway saved");
    std::vector<PostedSale> posted = sales();
    ASSERT_EQ(posted.size(), 1u) << at_step("layaway saved");
    EXPECT_EQ(posted[0].type, kLayawaySaved);
    EXPECT_EQ(posted[0].total, 8.49);
    const std::string number = posted[0].posnum;
    EXPECT_EQ(number, "1");
    OrderRow row = order_row("LAYAWAY.DBF", number);
    ASSERT_TRUE(row.found) << at_step("LAYAWAY.DBF after the layaway");
    EXPECT_EQ(row.total, 8.49);
    EXPECT_EQ(row.payments, 0.00);
    EXPECT_EQ(row.balance, 8.49);
    const std::vector<std::string> saved_lines = order_lines("LAYDETS.DBF", number);
    // PrintToString turns the vector into a single line, so has_line here asks whether some order
    // line holds the text.
    EXPECT_TRUE(has_line(testing::PrintToString(saved_lines), {"COFFEE 300G"})) << testing::PrintToString(saved_lines);
    // Saving the layaway sets one unit aside: the allocated quantity rises while both on hand
    // figures stay.
    EXPECT_EQ(stock("1004"), (Stock{0, 1, 0}));
    std::string made = receipt().substr(printed.size());
    EXPECT_TRUE(has_line(made, {"COFFEE 300G"})) << made;
    EXPECT_TRUE(has_line(made, {"1004", "8.49"})) << made;
    EXPECT_TRUE(has_line(made, {"TOTAL", "8.49"})) << made;
    EXPECT_TRUE(has_line(made, {"JONES, MARY"})) << made;

    // 2. The deposit: 200 Ctrl+P, F5.
    type("200");
    key("ctrl+p");
    // 200 typed without a decimal point is taken as 2.00; the later payments are typed with the
    // point.
    ASSERT_TRUE(open_total_is(2.00)) << "no payment of 2.00 opened" << at_step("deposit 200 Ctrl+P");
    // Measured after the payment is opened and before F5, so the text cut off below belongs to
    // this tender.
    printed = receipt();
    key("F5");
    ASSERT_TRUE(sales_reach(2)) << "the deposit was not posted" << at_step("deposit F5");
    posted = sales();
    EXPECT_EQ(posted[1].type, kLayawayPayment);
    EXPECT_EQ(posted[1].posnum, "2");
    EXPECT_EQ(posted[1].total, 2.00);
    // The payment has its own number, 2, and points to the layaway through its reference.
    EXPECT_EQ(posted[1].reference, number);
    // SALES.DAT and LAYAWAY.DBF are separate files, so a posted record does not prove that the
    // order's row has been updated; the row is waited for as well.
    ASSERT_TRUE(demo_program_wait([&] { return order_row("LAYAWAY.DBF", number).payments == 2.00; }, 20000))
        << at_step("LAYAWAY.DBF after the deposit");
    row = order_row("LAYAWAY.DBF", number);
    EXPECT_EQ(row.balance, 6.49);
    std::vector<std::string> lines = order_lines("LAYDETS.DBF", number);
    // A payment is kept as one more line of the order, next to its items.
    EXPECT_EQ(lines.size(), saved_lines.size() + 1) << testing::PrintToString(lines);
    EXPECT_TRUE(has_line(testing::PrintToString(lines), {"Payment #1 2.00"})) << testing::PrintToString(lines);
    EXPECT_EQ(stock("1004"), (Stock{0, 1, 0}));
    ASSERT_TRUE(demo_program_wait([&] { return has_line(receipt().substr(printed.size()), {"CASH", "2.00"}); },
                                  20000))
        << receipt().substr(printed.size());
    std::string deposit = receipt().substr(printed.size());
    EXPECT_TRUE(has_line(deposit, {"Opening Balance", "8.49"})) << deposit;
    EXPECT_TRUE(has_line(deposit, {"Layaway Payment", "2.00"})) << deposit;
    EXPECT_TRUE(has_line(deposit, {"Closing Balance", "6.49"})) << deposit;

    // 3. A later payment: Ctrl+N 1 Return Return, 5.00 Ctrl+P, F5.
    recall("ctrl+n", "Select Layaway", number);
    if (HasFatalFailure()) return;
    type("5.00");
    key("ctrl+p");
    ASSERT_TRUE(open_total_is(5.00)) << "no payment of 5.00 opened" << at_step("5.00 Ctrl+P");
    key("F5");
    ASSERT_TRUE(sales_reach(3)) << "the payment was not posted" << at_step("5.00 F5");
    posted = sales();
    EXPECT_EQ(posted[2].type, kLayawayPayment);
    EXPECT_EQ(posted[2].posnum, "3");
    EXPECT_EQ(posted[2].total, 5.00);
    // Payments add up over the order: 2.00 + 5.00 = 7.00, which leaves 8.49 - 7.00 = 1.49 for the
    // pick-up.
    ASSERT_TRUE(demo_program_wait([&] { return order_row("LAYAWAY.DBF", number).payments == 7.00; }, 20000))
        << at_step("LAYAWAY.DBF after the payment");
    EXPECT_EQ(order_row("LAYAWAY.DBF", number).balance, 1.49);
    EXPECT_EQ(stock("1004"), (Stock{0, 1, 0}));

    // 4. The pick-up: Ctrl+N 1 Return Return, 1.49 Ctrl+P, F5; the coffee leaves the stock.
    recall("ctrl+n", "Select Layaway", number);
    if (HasFatalFailure()) return;
    type("1.49");
    key("ctrl+p");
    ASSERT_TRUE(open_total_is(1.49)) << "no payment of 1.49 opened" << at_step("1.49 Ctrl+P");
    printed = receipt();
    key("F5");
    // Five records, not four: the payment that brings the balance to zero also posts the completed
    // layaway.
    ASSERT_TRUE(sales_reach(5)) << "the payment and the completed layaway were not posted" << at_step("1.49 F5");
    posted = sales();
    EXPECT_EQ(posted[3].type, kLayawayPayment);
    EXPECT_EQ(posted[3].posnum, "4");
    EXPECT_EQ(posted[3].total, 1.49);
    EXPECT_EQ(posted[4].type, kLayawayCompleted);
    EXPECT_EQ(posted[4].posnum, "5");
    // The completed record carries the order's full value, not the 1.49 tendered last.
    EXPECT_EQ(posted[4].total, 8.49);
    int payment_lines = 0;
    // The completed layaway lists its payments of 2.00, 5.00 and 1.49 among its lines, hence
    // three.
    for (const std::string& line : posted[4].lines)
        if (line.find("Payment #") != std::string::npos) ++payment_lines;
    EXPECT_EQ(payment_lines, 3) << testing::PrintToString(posted[4].lines);
    ASSERT_TRUE(demo_program_wait([&] { return !order_row("LAYAWAY.DBF", number).found; }, 20000))
        << "the completed layaway stayed in LAYAWAY.DBF" << at_step("pick-up");
    EXPECT_TRUE(order_lines("LAYDETS.DBF", number).empty());
    // The pick-up releases the allocated unit and takes it from both on hand figures, 0 - 1 = -1.
    EXPECT_EQ(stock("1004"), (Stock{-1, 0, -1}));
    ASSERT_TRUE(demo_program_wait([&] { return has_line(receipt().substr(printed.size()), {"COFFEE 300G"}); },
                                  20000))
        << receipt().substr(printed.size());
    const std::string pick_up = receipt().substr(printed.size());
    EXPECT_TRUE(has_line(pick_up, {"Opening Balance", "1.49"})) << pick_up;
    EXPECT_TRUE(has_line(pick_up, {"Layaway Payment", "1.49"})) << pick_up;

    // A cancelled layaway: 1003 Return, Ctrl+F6, C1 Return, Return, Ctrl+Q, Y Return.
    printed = receipt();
    ring("1003");
    if (HasFatalFailure()) return;
    make_order("ctrl+F6");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(sales_reach(6)) << at_step("second layaway saved");
    posted = sales();
    EXPECT_EQ(posted[5].type, kLayawaySaved);
    EXPECT_EQ(posted[5].total, 1.40);
    const std::string second = posted[5].posnum;
    ASSERT_TRUE(order_row("LAYAWAY.DBF", second).found) << at_step("second layaway in LAYAWAY.DBF");
    EXPECT_EQ(stock("1003"), (Stock{0, 1, 0}));
    key("ctrl+q");
    // This is the first cancel question of the test, so a single occurrence in the log is enough.
    ASSERT_TRUE(demo_program_wait([&] { return log_count("CancelOrder: asking") > 0; }, 20000))
        << "no cancel question" << at_step("Ctrl+Q");
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    type("Y");
    key("Return");
    ASSERT_TRUE(sales_reach(7)) << "the cancel record was not posted" << at_step("Ctrl+Q Y Return");
    posted = sales();
    EXPECT_EQ(posted[6].type, kLayawayCancelled);
    EXPECT_EQ(posted[6].total, 1.40);
    ASSERT_TRUE(demo_program_wait([&] { return !order_row("LAYAWAY.DBF", second).found; }, 20000))
        << "the cancelled layaway stayed in LAYAWAY.DBF" << at_step("cancelled");
    // Cancelling gives the allocated unit back and leaves on hand alone, since the goods did not
    // go out.
    EXPECT_EQ(stock("1003"), (Stock{0, 0, 0}));
    ASSERT_TRUE(demo_program_wait(
        [&] {
            // This text starts before the second layaway was rung, so the chocolate bar may
            // already stand on the receipt for making it. Looking for the item after the banner
            // ties it to the cancellation. Unlike has_line, the search runs across lines.
            const std::string text = receipt().substr(printed.size());
            const std::size_t banner = text.find("COPY");
            return banner != std::string::npos && text.find("CHOCOLATE BAR", banner) != std::string::npos;
        },
        20000))
        << "no cancellation under the COPY banner:\n"
        << receipt().substr(printed.size());
    EXPECT_EQ(unexpected_unavailable(), "");
}

// Three records are expected: the saved order, one payment and a plain sale. Activation turns the
// order back into an open sale, so the ordinary tender finishes it and moves the stock.
TEST_F(DemoOrdersRoadTest, ASpecialOrderPaidThenActivated) {
    if (const std::optional<std::string> reason = start_display()) GTEST_SKIP() << *reason;
    start_signed_in();
    if (HasFatalFailure()) return;
    ASSERT_EQ(stock("1003"), (Stock{0, 0, 0}));

    // 1. 1003 Return twice, Ctrl+F7, C1 Return, Return.
    ring("1003", 2);
    if (HasFatalFailure()) return;
    make_order("ctrl+F7");
    if (HasFatalFailure()) return;
    ASSERT_TRUE(sales_reach(1)) << at_step("special order saved");
    std::vector<PostedSale> posted = sales();
    EXPECT_EQ(posted[0].type, kSpecialSaved);
    // Two bars come to 2.81, a cent more than twice the 1.40 of the single bar in the layaway
    // test, so this figure cannot be had by multiplying.
    EXPECT_EQ(posted[0].total, 2.81);
    const std::string number = posted[0].posnum;
    EXPECT_EQ(number, "1");
    OrderRow row = order_row("SPECIAL.DBF", number);
    ASSERT_TRUE(row.found) << at_step("SPECIAL.DBF after the order");
    EXPECT_EQ(row.total, 2.81);
    EXPECT_EQ(row.payments, 0.00);
    EXPECT_TRUE(has_line(testing::PrintToString(order_lines("SPECDETS.DBF", number)), {"CHOCOLATE BAR"}));
    // Each rung bar is allocated, so two lines of 1003 give an allocated quantity of 2.
    EXPECT_EQ(stock("1003"), (Stock{0, 2, 0}));

    // 2. 1.00 Ctrl+O, F5.
    type("1.00");
    key("ctrl+o");
    ASSERT_TRUE(open_total_is(1.00)) << "no payment of 1.00 opened" << at_step("1.00 Ctrl+O");
    key("F5");
    ASSERT_TRUE(sales_reach(2)) << "the payment was not posted" << at_step("1.00 F5");
    posted = sales();
    EXPECT_EQ(posted[1].type, kSpecialPayment);
    EXPECT_EQ(posted[1].total, 1.00);
    EXPECT_EQ(posted[1].reference, number);
    ASSERT_TRUE(demo_program_wait([&] { return order_row("SPECIAL.DBF", number).payments == 1.00; }, 20000))
        << at_step("SPECIAL.DBF after the payment");
    // 2.81 - 1.00 = 1.81, the amount still due when the order is activated.
    EXPECT_EQ(order_row("SPECIAL.DBF", number).balance, 1.81);
    EXPECT_EQ(stock("1003"), (Stock{0, 2, 0}));

    // 3. Ctrl+R 1 Return Return, Ctrl+G: a sale of 2.81 with 1.81 due; F5.
    recall("ctrl+r", "Select Special Order", number);
    if (HasFatalFailure()) return;
    key("ctrl+g");
    ASSERT_TRUE(demo_program_wait(
        [&] {
            const auto sale = demo_program_last_sale(term + "/CURRENT.DAT");
            // The type tells the activated sale from a special-order payment, and the item alone
            // would not show that the earlier payment came along; the loop below asks for its line
            // too.
            if (!sale || sale->header().integer("type") != kPlainSale || !sale->has_code("1003")) return false;
            for (int n = 0; n < sale->line_count(); ++n)
                if (platform::trim(sale->line(n).text("desc")).find("Payment #1") != std::string::npos) return true;
            return false;
        },
        20000))
        << "the order did not become a sale with its payment line" << at_step("Ctrl+G");
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // Taken after activation, so the text compared below starts with the final sale's receipt and
    // leaves out the order's and the payment's.
    const std::string printed = receipt();
    key("F5");
    ASSERT_TRUE(sales_reach(3)) << "the sale was not posted" << at_step("activated F5");
    posted = sales();
    EXPECT_EQ(posted[2].type, kPlainSale);
    // The sale's number is the same as the order's, 1, so a number alone does not identify a
    // record in SALES.DAT; the type has to be read with it.
    EXPECT_EQ(posted[2].posnum, "1");
    // The total remains the full value of the goods. The 1.00 already paid appears as a line of
    // the sale and does not lower it.
    EXPECT_EQ(posted[2].total, 2.81);
    ASSERT_TRUE(demo_program_wait([&] { return !order_row("SPECIAL.DBF", number).found; }, 20000))
        << "the activated order stayed in SPECIAL.DBF" << at_step("activated");
    EXPECT_TRUE(order_lines("SPECDETS.DBF", number).empty());
    // The sale clears the allocation of 2 and takes both bars from on hand, in PLU.DBF and in
    // store 1's row alike.
    EXPECT_EQ(stock("1003"), (Stock{-2, 0, -2}));
    ASSERT_TRUE(demo_program_wait([&] { return has_line(receipt().substr(printed.size()), {"CHOCOLATE BAR"}); },
                                  20000))
        << receipt().substr(printed.size());
    EXPECT_TRUE(has_line(receipt().substr(printed.size()), {"Payment #1", "1.00"})) << receipt().substr(printed.size());
    EXPECT_EQ(unexpected_unavailable(), "");
}

} // namespace
