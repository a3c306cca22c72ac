// Several registers selling at the same time on the terminals of one demo store, each a child
// program on its own terminal, all on the store's one data directory: what every till sold is
// in its terminal's SALES.DAT once under a register number no other sale has, and the shared
// records the sales change end up changed by all of them: the items' on-hand quantities in the
// item table and in the store's rows of the item-by-store table, the house gift card's balance
// and the account customer's balance.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "demo_register.h"
#include "demo_store.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "platform/xbase/dbf_table.h"
#include "shared/sale/totals_records.h"
#include "shared/sale/transaction_buffer.h"
#include "temp_dir.h"

namespace {

// Safety net for a hung register (real milliseconds); no line takes that long.
constexpr int kTillsLineTimeoutMs = 60000;
// The highest line kind of an item line.
constexpr int kTillsLastItemKind = 3;
constexpr double kTillsQuantity = 0.0005;
constexpr double kTillsCent = 0.005;

// A sale as SALES.DAT holds it: the header's figures and the quantity of each item sold.
struct TillsSale {
    std::string posnum;
    int status = 0;
    int store = 0;
    std::string customer;
    double total = 0.0;
    double pay[shared::kTotalsTenders] = {};
    std::map<std::string, double> sold;
};

TillsSale tills_sale_of(const std::vector<std::uint8_t>& record) {
    shared::TransactionBuffer buffer = shared::TransactionBuffer::for_reading();
    EXPECT_TRUE(buffer.load(record, "SALES.DAT", 0));
    const shared::ConstSaleFields h = buffer.header();
    TillsSale sale;
    sale.posnum = platform::trim(h.text("posnum"));
    sale.status = static_cast<int>(h.integer("status"));
    sale.store = static_cast<int>(h.integer("store"));
    sale.customer = platform::trim(h.text("custcode"));
    sale.total = h.real("total");
    for (int t = 0; t < shared::kTotalsTenders; ++t)
        sale.pay[t] = h.real("payamoun", static_cast<std::size_t>(t));
    for (int i = 0; i < buffer.line_count(); ++i) {
        const shared::ConstSaleFields l = buffer.line(i);
        const std::string code = platform::trim(l.text("code"));
        if (l.integer("type") > kTillsLastItemKind || code.empty()) continue;
        sale.sold[code] += l.real("qty");
    }
    return sale;
}

// A table of the store's data directory opened to read, as another program sees it.
std::unique_ptr<platform::xbase::DbfTable> tills_table(const std::string& store, const std::string& name) {
    platform::xbase::OpenOptions options;
    options.read_only = true;
    return platform::xbase::DbfTable::open(store + "/data/" + name, options);
}

// A number field of every live row of a table, by the row's key: the trimmed texts of the key
// fields joined with '/'.
std::map<std::string, double> tills_numbers(const std::string& store, const std::string& name,
                                            const std::vector<std::string>& key, const std::string& value) {
    std::map<std::string, double> out;
    const auto table = tills_table(store, name);
    std::vector<int> keys;
    for (const std::string& field : key) {
        keys.push_back(table->find_field(field));
        EXPECT_GE(keys.back(), 0) << name << " has no field " << field;
    }
    const int number = table->find_field(value);
    EXPECT_GE(number, 0) << name << " has no field " << value;
    if (number < 0) return out;
    for (std::uint32_t r = 1; r <= table->record_count(); ++r) {
        table->go_to(r);
        if (table->is_deleted()) continue;
        std::string row;
        for (int k : keys)
            if (k >= 0) row += (row.empty() ? "" : "/") + platform::trim(table->get_text(k));
        out[row] = table->get_double(number);
    }
    return out;
}

std::map<std::string, double> tills_item_stock(const std::string& store) {
    return tills_numbers(store, "PLU.DBF", {"CODE"}, "OH_QTY");
}
// Keys "<code>/<store number>".
std::map<std::string, double> tills_store_stock(const std::string& store) {
    return tills_numbers(store, "PLUSTORE.DBF", {"CODE", "STORE_"}, "OH_QTY");
}
double tills_card_balance(const std::string& store) {
    const auto cards = tills_numbers(store, "GIFTCARD.DBF", {"CARDNUM"}, "BALANCE");
    const auto card = cards.find(demostore::kGiftCardNumber);
    EXPECT_NE(card, cards.end()) << "no gift card " << demostore::kGiftCardNumber;
    return card == cards.end() ? NAN : card->second;
}
double tills_customer_balance(const std::string& store) {
    const auto customers = tills_numbers(store, "CUSTOMER.DBF", {"CODE"}, "BALANCE");
    const auto customer = customers.find(demostore::kAccountCustomerCode);
    EXPECT_NE(customer, customers.end()) << "no customer " << demostore::kAccountCustomerCode;
    return customer == customers.end() ? NAN : customer->second;
}

double tills_round(double value) {
    return std::round(value * 100.0) / 100.0;
}

// How many registers sell, how many sales each rings and how each pays them (the helper's
// words: cash, gift or account).
struct TillsCase {
    const char* name;
    int tills;
    int sales;
    const char* payment;
};

void PrintTo(const TillsCase& c, std::ostream* out) {
    *out << c.name << " (" << c.tills << " tills, " << c.sales << " " << c.payment << " sales each)";
}

// What the registers reported, by terminal, and what their terminals' SALES.DAT hold.
struct TillsRun {
    std::map<int, std::vector<std::string>> reported; // register numbers of the closed sales
    std::map<int, std::vector<TillsSale>> posted;
};

class DemoTillsTest : public ::testing::TestWithParam<TillsCase> {
protected:
    // The registers of terminals 1 to `c.tills` started on the store and signed in, then told to
    // go all at once, and run until each has rung its sales. They start one after the other:
    // each register's start-up makes its serial-number work table SNTEMP afresh in the shared
    // data directory, and two start-ups at the same moment trip over each other there.
    TillsRun run_tills(const TillsCase& c) {
        TillsRun run;
        std::vector<std::unique_ptr<testsupport::ChildProcess>> tills;
        // A till that stopped reporting or failed: every till is ended, no wait for the rest.
        const auto give_up = [&](int terminal, const std::string& why) {
            ADD_FAILURE() << "terminal " << terminal << ": " << why;
            for (const auto& till : tills)
                till->kill();
            for (const auto& till : tills)
                till->wait();
        };
        for (int terminal = 1; terminal <= c.tills; ++terminal) {
            tills.push_back(std::make_unique<testsupport::ChildProcess>());
            tills.back()->start(testsupport::helper_path("TILL_SALES"),
                                {store, std::to_string(terminal), c.payment, std::to_string(c.sales)});
            const std::optional<std::string> ready = tills.back()->read_line(kTillsLineTimeoutMs);
            if (!ready || *ready != "ready") {
                give_up(terminal, ready.value_or("no ready line"));
                return run;
            }
        }
        for (const auto& till : tills)
            EXPECT_TRUE(till->write_line("go"));
        for (std::size_t t = 0; t < tills.size(); ++t) {
            const int terminal = static_cast<int>(t) + 1;
            for (;;) {
                const std::optional<std::string> line = tills[t]->read_line(kTillsLineTimeoutMs);
                if (!line) {
                    give_up(terminal, "stopped reporting");
                    return run;
                }
                if (*line == "done") break;
                std::istringstream words(*line);
                std::string word;
                std::string posnum;
                words >> word >> posnum;
                if (word != "SOLD") {
                    give_up(terminal, *line);
                    return run;
                }
                run.reported[terminal].push_back(posnum);
            }
            EXPECT_EQ(tills[t]->wait(), 0) << "terminal " << terminal;
        }
        for (int terminal = 1; terminal <= c.tills; ++terminal)
            for (const std::vector<std::uint8_t>& record :
                 testsupport::record_file_records(demo.term(terminal) + "/SALES.DAT"))
                run.posted[terminal].push_back(tills_sale_of(record));
        return run;
    }

    // Every till rang all its sales, each is in its own terminal's SALES.DAT once, closed, and
    // no two sales of the store share a register number.
    void expect_every_sale_posted_once(const TillsCase& c, const TillsRun& run) {
        std::map<std::string, int> numbers;
        for (int terminal = 1; terminal <= c.tills; ++terminal) {
            SCOPED_TRACE("terminal " + std::to_string(terminal));
            const auto reported = run.reported.find(terminal);
            const auto posted = run.posted.find(terminal);
            ASSERT_NE(reported, run.reported.end());
            ASSERT_NE(posted, run.posted.end());
            EXPECT_EQ(reported->second.size(), static_cast<std::size_t>(c.sales));
            std::multiset<std::string> in_file;
            for (const TillsSale& sale : posted->second) {
                in_file.insert(sale.posnum);
                ++numbers[sale.posnum];
                EXPECT_EQ(sale.status, 1) << sale.posnum;
                EXPECT_EQ(sale.store, demostore::kStoreNumber) << sale.posnum;
            }
            EXPECT_EQ(posted->second.size(), reported->second.size());
            for (const std::string& posnum : reported->second)
                EXPECT_EQ(in_file.count(posnum), 1u) << "register number " << posnum << " in SALES.DAT";
        }
        for (const auto& [posnum, times] : numbers)
            EXPECT_EQ(times, 1) << "register number " << posnum << " among the terminals' sales";
    }

    // The sum of one tender over every sale of the run.
    static double paid_with(const TillsRun& run, int pay_type) {
        double sum = 0.0;
        for (const auto& [terminal, sales] : run.posted)
            for (const TillsSale& sale : sales)
                sum = tills_round(sum + sale.pay[pay_type - 1]);
        return sum;
    }

    testsupport::TempDir tmp;
    std::string store = tmp.file("demo");
    testsupport::DemoTill demo{store, platform::encode_date(2026, 6, 15) + platform::encode_time(9, 0, 0)};
};

// The stock: each item's on-hand quantity, in the item table and in the store's item-by-store
// row, falls by what every terminal's sales sold; the second store's rows stay as they were.
class DemoTillsStockTest : public DemoTillsTest {};

TEST_P(DemoTillsStockTest, EveryTillsSalesTakeTheirStock) {
    const TillsCase& c = GetParam();
    ASSERT_LE(c.tills, demostore::kTerminalCount);
    const std::map<std::string, double> items_before = tills_item_stock(store);
    const std::map<std::string, double> stores_before = tills_store_stock(store);
    for (const char* code : {"1001", "1003"}) {
        ASSERT_EQ(items_before.count(code), 1u) << code;
        ASSERT_EQ(stores_before.count(std::string(code) + "/" + std::to_string(demostore::kStoreNumber)), 1u)
            << code;
    }

    const TillsRun run = run_tills(c);
    ASSERT_FALSE(HasFailure());
    expect_every_sale_posted_once(c, run);

    std::map<std::string, double> sold;
    for (const auto& [terminal, sales] : run.posted)
        for (const TillsSale& sale : sales) {
            EXPECT_NEAR(sale.pay[demostore::kCashTender - 1], sale.total, kTillsCent) << sale.posnum;
            for (const auto& [code, quantity] : sale.sold)
                sold[code] += quantity;
        }
    EXPECT_NEAR(sold["1001"], c.tills * c.sales, kTillsQuantity);
    EXPECT_NEAR(sold["1003"], c.tills * c.sales, kTillsQuantity);

    const std::map<std::string, double> items_after = tills_item_stock(store);
    for (const auto& [code, before] : items_before) {
        const double expected = before - (sold.count(code) ? sold.at(code) : 0.0);
        ASSERT_EQ(items_after.count(code), 1u) << code;
        const double after = items_after.at(code);
        if (sold.count(code)) std::printf("PLU %s: on hand %.0f, sold %.0f, now %.0f\n", code.c_str(), before,
                                          sold.at(code), after);
        EXPECT_NEAR(after, expected, kTillsQuantity)
            << "item " << code << ": on hand " << before << ", sold " << sold[code]
            << " in the terminals' SALES.DAT; " << after - expected << " against what they sold";
    }
    const std::map<std::string, double> stores_after = tills_store_stock(store);
    const std::string ours = "/" + std::to_string(demostore::kStoreNumber);
    for (const auto& [row, before] : stores_before) {
        const std::string code = row.substr(0, row.find('/'));
        const bool this_store = row.ends_with(ours);
        const double expected = before - (this_store && sold.count(code) ? sold.at(code) : 0.0);
        ASSERT_EQ(stores_after.count(row), 1u) << row;
        const double after = stores_after.at(row);
        if (this_store && sold.count(code))
            std::printf("PLUSTORE %s: on hand %.0f, sold %.0f, now %.0f\n", row.c_str(), before, sold.at(code),
                        after);
        EXPECT_NEAR(after, expected, kTillsQuantity)
            << "item and store " << row << ": on hand " << before << "; " << after - expected
            << " against what the terminals' SALES.DAT sold";
    }
}

const TillsCase kTillsStockCases[] = {
    {"TwoTills", 2, 25, "cash"},
    {"FourTills", 4, 25, "cash"},
};

INSTANTIATE_TEST_SUITE_P(Cases, DemoTillsStockTest, ::testing::ValuesIn(kTillsStockCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The shared balances: the house gift card redeemed from two tills at once falls by every sale
// paid with it; the customer's account charged from two tills at once rises by every sale
// charged to it.
class DemoTillsBalanceTest : public DemoTillsTest {
protected:
    bool gift() const { return std::string(GetParam().payment) == "gift"; }
    double balance() { return gift() ? tills_card_balance(store) : tills_customer_balance(store); }
};

TEST_P(DemoTillsBalanceTest, TheBalanceMovesByEveryTillsSales) {
    const TillsCase& c = GetParam();
    const double before = balance();
    ASSERT_FALSE(std::isnan(before));
    const int tender = gift() ? demostore::kGiftCardTender : demostore::kAccountTender;

    const TillsRun run = run_tills(c);
    ASSERT_FALSE(HasFailure());
    expect_every_sale_posted_once(c, run);

    for (const auto& [terminal, sales] : run.posted)
        for (const TillsSale& sale : sales) {
            EXPECT_GT(sale.total, 0.0) << sale.posnum;
            EXPECT_NEAR(sale.pay[tender - 1], sale.total, kTillsCent) << sale.posnum << " paid whole";
            if (!gift()) {
                EXPECT_EQ(sale.customer, demostore::kAccountCustomerCode) << sale.posnum;
            }
        }
    const double paid = paid_with(run, tender);
    const double expected = tills_round(gift() ? before - paid : before + paid);
    const double after = balance();
    std::printf("%s: balance %.2f, %.2f paid with it, now %.2f\n", c.name, before, paid, after);
    EXPECT_NEAR(after, expected, kTillsCent)
        << "balance " << before << ", " << paid << " paid in the terminals' SALES.DAT; " << after - expected
        << " against it";
}

const TillsCase kTillsBalanceCases[] = {
    {"GiftCardRedeemedFromTwoTills", 2, 25, "gift"},
    {"AccountChargedFromTwoTills", 2, 25, "account"},
};

INSTANTIATE_TEST_SUITE_P(Cases, DemoTillsBalanceTest, ::testing::ValuesIn(kTillsBalanceCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
