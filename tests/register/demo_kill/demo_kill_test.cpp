// The register killed (SIGKILL) again and again at random moments while it rings and tenders
// cash sales on a demo store, started again each time: afterwards every sale whose tender
// returned is in SALES.DAT once, every posted line took its item's stock exactly once, and the
// terminal and grand totals hold what SALES.DAT sums to.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "demo_register.h"
#include "demo_store.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "platform/xbase/dbf_table.h"
#include "shared/sale/totals_records.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag.h"
#include "temp_dir.h"

namespace {

using shared::TotalsField;

// Rounds of the register started and killed, and the sales a round would ring unkilled.
constexpr int kKillRounds = 24;
constexpr int kSalesPerRound = 100000;
// Safety net for a hung register (real milliseconds); the rounds never wait that long.
constexpr int kKillLineTimeoutMs = 60000;
// The highest line kind of an item line.
constexpr int kKillLastItemKind = 3;
constexpr double kKillCent = 0.005;

// A sale as SALES.DAT holds it: the header's figures that the totals take, and its item lines.
struct KillSale {
    std::string posnum;
    int type = 0;
    int status = 0;
    double taxable = 0.0;
    double tax1 = 0.0;
    double tax2 = 0.0;
    double total = 0.0;
    double pay[shared::kTotalsTenders] = {};
    struct Line {
        std::string code;
        int kind = 0;
        int dept = 0;
        int tax = 0;
        double qty = 0.0;
        double amount = 0.0;
        double deposit = 0.0;
    };
    std::vector<Line> items;
};

KillSale kill_sale_of(const std::vector<std::uint8_t>& record) {
    shared::TransactionBuffer buffer = shared::TransactionBuffer::for_reading();
    EXPECT_TRUE(buffer.load(record, "SALES.DAT", 0));
    const shared::ConstSaleFields h = buffer.header();
    KillSale sale;
    sale.posnum = platform::trim(h.text("posnum"));
    sale.type = static_cast<int>(h.integer("type"));
    sale.status = static_cast<int>(h.integer("status"));
    sale.taxable = h.real("taxable");
    sale.tax1 = h.real("tax1");
    sale.tax2 = h.real("tax2");
    sale.total = h.real("total");
    for (int t = 0; t < shared::kTotalsTenders; ++t)
        sale.pay[t] = h.real("payamoun", static_cast<std::size_t>(t));
    for (int i = 0; i < buffer.line_count(); ++i) {
        const shared::ConstSaleFields l = buffer.line(i);
        const int kind = static_cast<int>(l.integer("type"));
        if (kind > kKillLastItemKind || l.text("code").empty()) continue;
        sale.items.push_back({l.text("code"), kind, std::atoi(l.text("dept").c_str()),
                              std::atoi(l.text("tax").c_str()), l.real("qty"), l.real("amount"),
                              l.real("hashprice")});
    }
    return sale;
}

double kill_round(double value) {
    return std::round(value * 100.0) / 100.0;
}

// The on-hand quantity of every item of the store's item table, by code.
std::map<std::string, double> kill_on_hand(const std::string& store) {
    std::map<std::string, double> on_hand;
    platform::xbase::OpenOptions options;
    options.read_only = true;
    const auto table = platform::xbase::DbfTable::open(store + "/data/PLU.DBF", options);
    const int code = table->find_field("CODE");
    const int quantity = table->find_field("OH_QTY");
    EXPECT_GE(code, 0);
    EXPECT_GE(quantity, 0);
    if (code < 0 || quantity < 0) return on_hand;
    for (std::uint32_t r = 1; r <= table->record_count(); ++r) {
        table->go_to(r);
        if (!table->is_deleted()) on_hand[table->get_text(code)] = table->get_double(quantity);
    }
    return on_hand;
}

// The totals records as the starting records plus the sales, each figure a cash sale of plain
// items moves; the figures no such sale touches stay as they were.
struct KillTotals {
    std::vector<std::uint8_t> terminal;
    std::vector<std::uint8_t> grand;
};

KillTotals kill_expected_totals(const KillTotals& start, const std::vector<KillSale>& sales, int cash) {
    KillTotals out = start;
    const shared::TerminalTotals t(out.terminal);
    const shared::GrandTotals g(out.grand);
    const auto add = [&](TotalsField f, double amount, int index = 0) {
        t.set_amount(f, kill_round(t.amount(f, index) + amount), index);
    };
    const auto count = [&](TotalsField f, int index = 0) { t.add_one(f, index); };
    for (const KillSale& sale : sales) {
        // Every posting clears these two.
        t.set_count(TotalsField::cleared_count, 0.0f);
        t.set_amount(TotalsField::cleared_amount, 0.0);
        for (int n = 0; n < shared::kTotalsTenders; ++n)
            if (sale.status == 1 && sale.pay[n] != 0.0) {
                count(TotalsField::completed_tender_count, n);
                add(TotalsField::completed_tender, sale.pay[n], n);
            }
        const double positive = g.amount(shared::GrandField::positive_sales);
        const double negative = g.amount(shared::GrandField::negative_sales);
        if (sale.total >= 0)
            g.set_amount(shared::GrandField::positive_sales, kill_round(positive + sale.total));
        else
            g.set_amount(shared::GrandField::negative_sales, kill_round(negative - sale.total));
        g.set_amount(shared::GrandField::net_sales, kill_round(g.amount(shared::GrandField::positive_sales) -
                                                               g.amount(shared::GrandField::negative_sales)));
        // The taxes' bases: in the demo store tax code 1 carries both taxes, 2 the first only.
        double base1 = 0.0;
        double base2 = 0.0;
        for (const KillSale::Line& line : sale.items) {
            if ((line.amount != 0.0 || line.qty != 0.0) && line.dept >= 1 && line.dept <= 200) {
                t.set_count(TotalsField::dept_quantity,
                            static_cast<float>(
                                kill_round(t.count(TotalsField::dept_quantity, line.dept - 1) + line.qty)),
                            line.dept - 1);
                add(TotalsField::dept_amount, line.amount, line.dept - 1);
            }
            const TotalsField bucket[] = {TotalsField::kind0_amount, TotalsField::kind1_amount,
                                          TotalsField::kind2_amount, TotalsField::kind3_amount};
            add(bucket[line.kind], line.amount);
            if (line.tax <= 2) base1 += line.amount;
            if (line.tax <= 1) base2 += line.amount;
        }
        t.set_amount(TotalsField::non_hash_net,
                     kill_round(t.amount(TotalsField::kind0_amount) + t.amount(TotalsField::kind1_amount)));
        add(TotalsField::taxable, sale.taxable);
        t.set_amount(TotalsField::net_sales,
                     kill_round(t.amount(TotalsField::non_hash_net) + t.amount(TotalsField::kind2_amount) +
                                t.amount(TotalsField::kind3_amount)));
        if (base1 != 0.0) add(TotalsField::tax1_base, base1);
        if (base2 != 0.0) add(TotalsField::tax2_base, base2);
        add(sale.tax1 >= 0 ? TotalsField::tax1_positive : TotalsField::tax1_negative, sale.tax1);
        add(sale.tax2 >= 0 ? TotalsField::tax2_positive : TotalsField::tax2_negative, sale.tax2);
        t.set_amount(TotalsField::tax1_net,
                     kill_round(t.amount(TotalsField::tax1_positive) + t.amount(TotalsField::tax1_negative)));
        t.set_amount(TotalsField::tax2_net,
                     kill_round(t.amount(TotalsField::tax2_positive) + t.amount(TotalsField::tax2_negative)));
        add(TotalsField::sales_total, sale.total);
        for (int n = 0; n < shared::kTotalsTenders; ++n)
            if (sale.pay[n] != 0.0) {
                count(TotalsField::tender_sales_count, n);
                add(TotalsField::tender_sales, sale.pay[n], n);
            }
        t.set_amount(TotalsField::cash_in_drawer,
                     kill_round(t.amount(TotalsField::completed_tender, cash - 1) +
                                t.amount(TotalsField::float_in) - t.amount(TotalsField::float_out)));
    }
    return out;
}

std::uintmax_t kill_file_size(const std::string& path) {
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    return error ? 0 : size;
}

std::vector<std::uint8_t> kill_file_bytes(const std::string& path) {
    const std::string text = testsupport::read_whole_file(path);
    return {text.begin(), text.end()};
}

// Where in a sale a round's kill falls.
enum class KillMoment { AnywhereInASale, InTheTender, AfterTheSaleRecord };

class DemoKillTest : public ::testing::Test {
protected:
    void SetUp() override {
        const shared::TStoreTag tag(store + "/data", "storetag.dat");
        cash = tag.readcash_type();
        ASSERT_EQ(cash, demostore::kCashTender);
        // The expected figures below are those of plain cash sales: no alternate currency, food
        // stamps or separate deposit department comes into them.
        ASSERT_EQ(tag.readalt_cash_type(), 0);
        ASSERT_EQ(tag.readfood_stamp_type(), 0);
    }

    // One round: the register started, a few sales let through, then killed at a random moment
    // of the next sale: anywhere in it, while its tender runs, or once its record has reached
    // SALES.DAT (the posting under way). The tenders it reported returned are kept.
    void run_round(int round, std::mt19937& random) {
        testsupport::ChildProcess till;
        till.start(testsupport::helper_path("POSTING_LOOP"),
                   {store, std::to_string(random()), std::to_string(kSalesPerRound)});
        const std::optional<std::string> ready = till.read_line(kKillLineTimeoutMs);
        ASSERT_TRUE(ready && *ready == "ready") << "round " << round << ": " << ready.value_or("(nothing)");

        std::uniform_int_distribution<int> let_through(0, 2);
        std::uniform_int_distribution<int> moments(0, 2);
        int passes = let_through(random);
        const auto moment = static_cast<KillMoment>(moments(random));
        const auto kill_within = [&](std::chrono::microseconds span) {
            std::uniform_int_distribution<long> delay(0, span.count());
            std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
            till.kill();
        };
        using Clock = std::chrono::steady_clock;
        const auto since = [](Clock::time_point from) {
            return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - from);
        };
        const std::string sales_file = demo.term(1) + "/SALES.DAT";
        Clock::time_point tender_started = Clock::now();
        Clock::time_point sale_started = tender_started;
        std::optional<Clock::time_point> recorded; // when this tender's record reached SALES.DAT
        std::optional<std::string> early;          // a line read while SALES.DAT was watched
        bool killed = false;
        while (!killed) {
            std::optional<std::string> line = std::move(early);
            early.reset();
            if (!line) line = till.read_line(kKillLineTimeoutMs);
            ASSERT_TRUE(line) << "round " << round << ": the register stopped reporting";
            ASSERT_EQ(line->rfind("failed", 0), std::string::npos) << "round " << round << ": " << *line;
            if (line->starts_with("TENDERED ")) {
                tendered.push_back(line->substr(9));
                tender_time = since(tender_started);
                sale_time = since(sale_started);
                if (recorded) posting_time = since(*recorded);
                sale_started = Clock::now();
                if (passes-- > 0 || moment != KillMoment::AnywhereInASale) continue;
                kill_within(sale_time);
                killed = true;
            } else if (line->starts_with("TENDER ")) {
                tender_started = Clock::now();
                recorded.reset();
                if (moment == KillMoment::InTheTender) {
                    if (passes > 0) continue;
                    kill_within(tender_time);
                    killed = true;
                } else if (moment == KillMoment::AfterTheSaleRecord) {
                    // Watched until SALES.DAT grows, or the register reports first.
                    const std::uintmax_t size = kill_file_size(sales_file);
                    const Clock::time_point give_up =
                        Clock::now() + std::chrono::milliseconds(kKillLineTimeoutMs);
                    while (kill_file_size(sales_file) == size && Clock::now() < give_up) {
                        early = till.read_line(0);
                        if (early) break;
                    }
                    if (kill_file_size(sales_file) == size) continue;
                    recorded = Clock::now();
                    if (passes > 0) continue;
                    kill_within(posting_time);
                    killed = true;
                }
            }
        }
        EXPECT_EQ(till.wait(), 128 + SIGKILL) << "round " << round;
        // What it reported before it died.
        if (early && early->starts_with("TENDERED ")) tendered.push_back(early->substr(9));
        while (const std::optional<std::string> line = till.read_line(kKillLineTimeoutMs))
            if (line->starts_with("TENDERED ")) tendered.push_back(line->substr(9));
    }

    testsupport::TempDir tmp;
    std::string store = tmp.file("demo");
    testsupport::DemoTill demo{store, platform::encode_date(2026, 6, 15) + platform::encode_time(9, 0, 0)};
    int cash = 0;
    std::vector<std::string> tendered;
    // The real durations of the last tender, the last whole sale and the last stretch from a
    // record reaching SALES.DAT to its tender's return, to place the kills (first guesses until
    // the register has shown them).
    std::chrono::microseconds tender_time{20000};
    std::chrono::microseconds sale_time{40000};
    std::chrono::microseconds posting_time{5000};
};

TEST_F(DemoKillTest, EverySaleIsPostedWholeOnceWhereverTheRegisterIsKilled) {
    // A fresh seed each run; DEMO_KILL_SEED repeats the choices of a run (the kills' real
    // moments still vary a little).
    const char* given = std::getenv("DEMO_KILL_SEED");
    const unsigned seed =
        given ? static_cast<unsigned>(std::strtoul(given, nullptr, 10)) : std::random_device{}();
    std::printf("random seed %u\n", seed);
    SCOPED_TRACE("random seed " + std::to_string(seed));
    std::mt19937 random(seed);

    const std::string term = demo.term(1);
    const std::map<std::string, double> stock_before = kill_on_hand(store);
    const KillTotals totals_before{kill_file_bytes(term + "/summary.dat"),
                                   kill_file_bytes(term + "/grand.dat")};
    ASSERT_EQ(totals_before.terminal.size(), shared::kTerminalTotalsSize);
    ASSERT_EQ(totals_before.grand.size(), shared::kGrandTotalsSize);

    for (int round = 0; round < kKillRounds; ++round)
        ASSERT_NO_FATAL_FAILURE(run_round(round, random));
    // Started once more, the register recovers what the last kill left, and ends.
    {
        testsupport::ChildProcess till;
        till.start(testsupport::helper_path("POSTING_LOOP"), {store, "0", "0"});
        const std::optional<std::string> ready = till.read_line(kKillLineTimeoutMs);
        EXPECT_TRUE(ready && *ready == "ready") << ready.value_or("(nothing)");
        EXPECT_EQ(till.wait(), 0);
    }

    // Every sale in SALES.DAT once, and every tender that returned among them.
    std::vector<KillSale> sales;
    std::map<std::string, int> posted;
    for (const std::vector<std::uint8_t>& record : testsupport::record_file_records(term + "/SALES.DAT")) {
        sales.push_back(kill_sale_of(record));
        ++posted[sales.back().posnum];
    }
    std::printf("%d kills, %zu sales posted, %zu tenders returned\n", kKillRounds, sales.size(),
                tendered.size());
    ASSERT_FALSE(tendered.empty());
    for (const auto& [posnum, times] : posted)
        EXPECT_EQ(times, 1) << "register number " << posnum << " in SALES.DAT";
    const std::set<std::string> returned(tendered.begin(), tendered.end());
    EXPECT_EQ(returned.size(), tendered.size()) << "a register number tendered twice";
    for (const std::string& posnum : returned)
        EXPECT_EQ(posted.count(posnum), 1u) << "the tendered sale " << posnum << " is not in SALES.DAT";
    for (const KillSale& sale : sales) {
        EXPECT_EQ(sale.type, 0) << sale.posnum;
        EXPECT_EQ(sale.status, 1) << sale.posnum;
        EXPECT_FALSE(sale.items.empty()) << sale.posnum;
        for (const KillSale::Line& line : sale.items)
            EXPECT_EQ(line.deposit, 0.0) << sale.posnum << " " << line.code;
    }

    // The stock: each item down by what its posted lines sold, once.
    std::map<std::string, double> sold;
    for (const KillSale& sale : sales)
        for (const KillSale::Line& line : sale.items)
            sold[line.code] += line.qty;
    const std::map<std::string, double> stock_after = kill_on_hand(store);
    for (const auto& [code, before] : stock_before) {
        const double expected = before - (sold.count(code) ? sold.at(code) : 0.0);
        ASSERT_EQ(stock_after.count(code), 1u) << code;
        EXPECT_NEAR(stock_after.at(code), expected, 0.0005)
            << "item " << code << ": on hand " << before << ", sold " << sold[code] << " in SALES.DAT";
    }

    // The totals: every figure of both records.
    const KillTotals expected = kill_expected_totals(totals_before, sales, cash);
    const std::vector<std::uint8_t> terminal = kill_file_bytes(term + "/summary.dat");
    const std::vector<std::uint8_t> grand = kill_file_bytes(term + "/grand.dat");
    ASSERT_EQ(terminal.size(), shared::kTerminalTotalsSize);
    ASSERT_EQ(grand.size(), shared::kGrandTotalsSize);
    const shared::ConstTerminalTotals want(expected.terminal);
    const shared::ConstTerminalTotals have(terminal);
    for (std::size_t f = 0; f < std::size(shared::kTerminalTotalsFields); ++f) {
        const shared::BinaryField& field = shared::kTerminalTotalsFields[f];
        const auto entry = static_cast<TotalsField>(f);
        for (int i = 0; i < static_cast<int>(field.count); ++i) {
            if (field.kind == platform::FieldKind::Float)
                EXPECT_NEAR(have.count(entry, i), want.count(entry, i), kKillCent)
                    << field.name << "[" << i << "]";
            else
                EXPECT_NEAR(have.amount(entry, i), want.amount(entry, i), kKillCent)
                    << field.name << "[" << i << "]";
        }
    }
    const shared::ConstGrandTotals want_grand(expected.grand);
    const shared::ConstGrandTotals have_grand(grand);
    for (std::size_t f = 0; f < std::size(shared::kGrandTotalsFields); ++f) {
        const auto entry = static_cast<shared::GrandField>(f);
        EXPECT_NEAR(have_grand.amount(entry), want_grand.amount(entry), kKillCent)
            << "grand " << shared::kGrandTotalsFields[f].name;
    }
}

} // namespace
