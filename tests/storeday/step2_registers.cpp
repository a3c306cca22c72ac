// Two registers of the store ring the day's sales at the same time: terminals 1 and 2, each in
// its own folder on the one data directory, signed in by the cashier, take the morning's item
// changes from their feeds and ring the sales the day's plan names, keys to one window and then
// the other. Terminal 1 is killed in the middle of a sale and started again: the sale comes back
// from its mirror and is finished. Each terminal's SALES.DAT then holds exactly the sales that
// were finished, with their prices, taxes, totals and tenders. Beside them the linked register
// of terminal 3 takes the morning's changes from its feed into its own tables and rings a sale;
// once the two are closed the store's data folder goes away, it rings two sales on its own
// tables, the folder comes back and one more sale posts all of them into the store's copy of
// its sales.
#include <gtest/gtest.h>

#include <sys/types.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <cstdio>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "backoffice/items/plu_change_records.h"
#include "demo_program_fixture.h"
#include "demo_store.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "platform/text/strings.h"
#include "shared/feed/feed_files.h"
#include "shared/feed/feed_line.h"
#include "shared/feed/feed_writer.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/tables/change_codes.h"
#include "store_day.h"
#include "store_register.h"

namespace storeday {

namespace {

using demo_program::DemoProgramSale;

// The demo store's taxes: tax code 1 pays both, the other codes neither.
constexpr double kStep2Gst = 0.05;
constexpr double kStep2Pst = 0.07;

std::string step2_money(double amount) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", amount);
    return text;
}

double step2_round(double amount) { return std::round(amount * 100.0) / 100.0; }

std::string step2_file_text(const std::string& path) {
    try {
        return platform::fs::file_exists(path) ? platform::fs::read_file(path) : std::string();
    } catch (const std::exception&) {
        return {};
    }
}



// Item prices and tax codes of the store's item table, by code.
struct Step2Item {
    double price = 0;
    std::string tax;
};
std::map<std::string, Step2Item> step2_items_table(const std::string& data) {
    platform::data::Table t;
    t.SetDatabaseName(data);
    t.SetTableName("PLU.DBF");
    t.Open();
    std::map<std::string, Step2Item> out;
    for (t.First(); !t.Eof(); t.Next())
        out[platform::trim(t.FieldByName("CODE").AsString())] = {t.FieldByName("PRICE").AsFloat(),
                                                                 platform::trim(t.FieldByName("TAX_CODE").AsString())};
    return out;
}

// The morning's two item changes, written as the back office writes them when the morning's
// step has not: the repriced item and the new item in PLU.DBF, and each one's whole-record
// line appended to every terminal's feed under its lock. Nothing when the item table already
// holds the new price.
void step2_write_morning_changes(StoreDay& day) {
    platform::data::Table plu;
    plu.SetDatabaseName(day.data());
    plu.SetTableName("PLU.DBF");
    plu.Open();
    bool repriced_due = false;
    std::vector<platform::data::FieldValue> household;
    for (plu.First(); !plu.Eof(); plu.Next()) {
        const std::string code = platform::trim(plu.FieldByName("CODE").AsString());
        if (code == kRepricedItem && std::fabs(plu.FieldByName("PRICE").AsFloat() - kRepricedFrom) < 0.005)
            repriced_due = true;
        if (household.empty() && plu.FieldByName("DEPT").AsInteger() == kNewItemDepartment &&
            platform::trim(plu.FieldByName("TAX_CODE").AsString()) == kNewItemTax)
            for (int i = 0; i < plu.FieldCount(); ++i)
                household.push_back(plu.Fields(i).Value());
    }
    if (!repriced_due) return;
    ASSERT_FALSE(household.empty()) << "the demo store has no item of department " << kNewItemDepartment;
    day.figure("step 1 did not run: the morning's changes written directly");

    std::vector<std::string> lines;
    const auto whole_record_line = [&](const std::string& code) {
        bo::ItemChangeLists lists;
        bo::FillWholeRecordLists(plu, lists);
        for (std::string& line : shared::encode_feed_lines(bo::ItemChangeRecord(1, code, lists.reg)))
            lines.push_back(std::move(line));
    };
    for (plu.First(); !plu.Eof(); plu.Next())
        if (platform::trim(plu.FieldByName("CODE").AsString()) == kRepricedItem) {
            plu.Edit();
            plu.FieldByName("PRICE").SetAsFloat(kRepricedTo);
            plu.Post();
            whole_record_line(kRepricedItem);
            break;
        }
    plu.Append();
    for (int i = 0; i < plu.FieldCount(); ++i)
        plu.Fields(i).SetValue(household[static_cast<std::size_t>(i)]);
    plu.FieldByName("CODE").SetAsString(kNewItem);
    plu.FieldByName("DESC").SetAsString(kNewItemDescription);
    plu.FieldByName("DEPT").SetAsInteger(kNewItemDepartment);
    plu.FieldByName("TAX_CODE").SetAsString(kNewItemTax);
    plu.FieldByName("PRICE").SetAsFloat(kNewItemPrice);
    plu.FieldByName("OH_QTY").SetAsFloat(0);
    plu.Post();
    whole_record_line(kNewItem);
    plu.Close();
    for (int n = 1; n <= demostore::kTerminalCount; ++n)
        shared::append_feed_lines(day.term(n), shared::kItemFeedExtension, lines);
}


// What the sale should be, from the item table's prices and tax codes.
struct Step2Expected {
    double goods = 0, gst = 0, pst = 0;
    double total() const { return step2_round(goods) + step2_round(gst) + step2_round(pst); }
};
Step2Expected step2_expected(const RungSale& rung, const std::map<std::string, Step2Item>& items, bool exempt) {
    Step2Expected e;
    for (const auto& [code, qty] : rung.items) {
        const Step2Item& item = items.at(code);
        e.goods += item.price * qty;
        if (item.tax == "1") {
            if (!exempt) e.gst += item.price * qty * kStep2Gst;
            e.pst += item.price * qty * kStep2Pst;
        }
    }
    return e;
}

int step2_pay_index(const std::string& tender) {
    if (tender == "cash") return demostore::kCashTender - 1;
    if (tender == "cheque") return demostore::kChequeTender - 1;
    return demostore::kVisaTender - 1;
}

} // namespace

void registers(StoreDay& day) {
    day.step(2, "Two registers ring the day's sales");
    const auto started = std::chrono::steady_clock::now();
    step2_write_morning_changes(day);
    if (::testing::Test::HasFatalFailure()) return;
    const std::map<std::string, Step2Item> items = step2_items_table(day.data());
    ASSERT_TRUE(items.count(kNewItem)) << "the new item is not in the item table";
    ASSERT_NEAR(items.at(kRepricedItem).price, kRepricedTo, 0.005);
    ASSERT_NEAR(items.at(kNewItem).price, kNewItemPrice, 0.005);

    std::map<int, std::string> feeds_before;
    for (int n : {1, 2})
        feeds_before[n] = step2_file_text(shared::FeedFiles(day.term(n), shared::kItemFeedExtension).feed);

    StoreRegister t1(day, 1), t2(day, 2), t3(day, kLinkedTerminal, day.own(kLinkedTerminal));
    const auto closing = [&] {
        t1.close();
        t2.close();
        t3.close();
    };
    struct Closer {
        std::function<void()> run;
        ~Closer() { run(); }
    } closer{closing};

    // Both registers start at the same moment, then the cashier signs in to each.
    t1.start();
    t2.start();
    t3.start();
    if (::testing::Test::HasFatalFailure()) return;
    t1.sign_in();
    if (::testing::Test::HasFatalFailure()) return;
    t2.sign_in();
    if (::testing::Test::HasFatalFailure()) return;
    t3.sign_in();
    if (::testing::Test::HasFatalFailure()) return;
    day.figure("terminals 1 and 2 signed in as cashier 2 (pids " + std::to_string(t1.pid()) + ", " +
               std::to_string(t2.pid()) + ")");

    // The morning's changes: an online register reads the store's item table itself; its
    // change feed is taken only by a register linked to tables of its own.
    for (int n : {1, 2}) {
        const shared::FeedFiles files(day.term(n), shared::kItemFeedExtension);
        const std::string feed = step2_file_text(files.feed);
        if (feed.empty() && platform::fs::file_exists(files.taken)) {
            day.figure("terminal " + std::to_string(n) + ": feed taken (" +
                       std::to_string(register_count_of(step2_file_text(files.taken), "\r\n")) + " lines in UPDATES.LAR)");
        } else {
            EXPECT_EQ(feed, feeds_before[n]) << "terminal " << n << "'s feed changed without being taken";
            day.figure("left out: terminal " + std::to_string(n) + "'s feed (" +
                       std::to_string(register_count_of(feed, "\r\n")) +
                       " lines) is not taken: the demo store's registers work online on the store's tables "
                       "(support_network_offline 0), which hold the changes; the prices below are checked instead");
        }
    }

    // The sales as they are finished: what was rung, and whether the customer was exempt.
    std::vector<std::pair<RungSale, bool>> finished;
    const auto finish = [&](StoreRegister& reg, std::map<std::string, double> rung_items, const std::string& tender,
                            bool exempt = false) {
        RungSale sale;
        sale.terminal = reg.terminal();
        sale.items = std::move(rung_items);
        sale.tender = tender;
        const auto record = demo_program::demo_program_last_sale(reg.dir() + "/SALES.DAT");
        if (record) sale.total = record->header().real("total");
        finished.emplace_back(sale, exempt);
        day.rung.push_back(sale);
    };
#define STEP2_DO(call)                                                                                          \
    do {                                                                                                       \
        call;                                                                                                  \
        if (::testing::Test::HasFatalFailure()) return;                                                        \
    } while (0)

    // Terminal 1: the repriced item and two chocolate bars, in cash; terminal 2 meanwhile the
    // exempt customer with the new item and the coffee, in cash.
    STEP2_DO(t1.ring(kRepricedItem));
    STEP2_DO(t2.customer(kExemptCustomer));
    STEP2_DO(t1.ring(kVendorItems[0], 2));
    STEP2_DO(t2.ring(kNewItem));
    STEP2_DO(t2.ring(kVendorItems[1]));
    STEP2_DO(t1.tender({"F5"}));
    finish(t1, {{kRepricedItem, 1}, {kVendorItems[0], 2}}, "cash");
    STEP2_DO(t2.tender({"F5"}));
    finish(t2, {{kNewItem, 1}, {kVendorItems[1], 1}}, "cash", true);
    day.figure("first sales: terminal 1 " + step2_money(day.rung[0].total) + " cash, terminal 2 (customer " +
               kExemptCustomer + ") " + step2_money(day.rung[1].total) + " cash");

    // The linked register rings the morning's changes from its own tables, which its feed gave
    // them: the repriced item and the new item.
    STEP2_DO(t3.ring(kRepricedItem));
    STEP2_DO(t3.ring(kNewItem));
    STEP2_DO(t3.tender({"F5"}));
    finish(t3, {{kRepricedItem, 1}, {kNewItem, 1}}, "cash");
    {
        const shared::FeedFiles files(day.term(kLinkedTerminal), shared::kItemFeedExtension);
        EXPECT_EQ(step2_file_text(files.feed), "") << "the linked register's feed is not taken";
    }
    day.figure("linked terminal 3 (own tables in " + day.own(kLinkedTerminal) + "/data): " +
               step2_money(day.rung.back().total) + " cash");

    // Terminal 1 parks a coffee and recalls it, adds the new item and pays by card number;
    // terminal 2 meanwhile rings three chocolate bars, takes a loaf back and is paid by cheque.
    STEP2_DO(t1.ring(kVendorItems[1]));
    STEP2_DO(t1.park());
    STEP2_DO(t2.ring(kVendorItems[0], 3));
    STEP2_DO(t1.recall(kVendorItems[1]));
    STEP2_DO(t2.ring(kRepricedItem, -1));
    STEP2_DO(t1.ring(kNewItem));
    STEP2_DO(t2.tender({"F6"}));
    finish(t2, {{kVendorItems[0], 3}, {kRepricedItem, -1}}, "cheque");
    STEP2_DO(t1.tender_card(kCardNumber, kCardExpiry));
    finish(t1, {{kVendorItems[1], 1}, {kNewItem, 1}}, "card");
    day.figure("parked and recalled on terminal 1, paid by card " + step2_money(day.rung.back().total) +
               "; a return on terminal 2, paid by cheque " + step2_money(day.rung[2].total));

    // Terminal 1 is killed in the middle of a sale; terminal 2 rings on meanwhile.
    STEP2_DO(t1.ring(kVendorItems[0]));
    STEP2_DO(t1.ring(kVendorItems[1], 2));
    STEP2_DO(t1.kill());
    const std::size_t t1_sales = t1.sales_count();
    STEP2_DO(t2.ring(kRepricedItem, 2));
    STEP2_DO(t2.ring(kVendorItems[1]));
    STEP2_DO(t2.tender({"F5"}));
    finish(t2, {{kRepricedItem, 2}, {kVendorItems[1], 1}}, "cash");
    STEP2_DO(t1.start());
    STEP2_DO(t1.sign_in());
    STEP2_DO(t1.wait_for(
        [&] {
            return std::fabs(t1.open_qty(kVendorItems[0]) - 1) < 0.0005 &&
                   std::fabs(t1.open_qty(kVendorItems[1]) - 2) < 0.0005;
        },
        "the sale open at the kill did not come back"));
    EXPECT_EQ(t1.sales_count(), t1_sales) << "the sale open at the kill was posted";
    STEP2_DO(t1.ring(kNewItem));
    STEP2_DO(t1.tender({"F6"}));
    finish(t1, {{kVendorItems[0], 1}, {kVendorItems[1], 2}, {kNewItem, 1}}, "cheque");
    day.figure("terminal 1 killed in a sale and started again: the sale came back and was paid by cheque " +
               step2_money(day.rung.back().total));
#undef STEP2_DO

    // Each terminal's SALES.DAT: exactly the finished sales, in order, once each.
    for (int n : {1, 2}) {
        const std::vector<std::vector<std::uint8_t>> records =
            demo_program::demo_program_records(day.term(n) + "/SALES.DAT");
        std::vector<const std::pair<RungSale, bool>*> mine;
        for (const auto& entry : finished)
            if (entry.first.terminal == n) mine.push_back(&entry);
        EXPECT_EQ(records.size(), mine.size()) << "terminal " << n << "'s SALES.DAT";
        double cash = 0, cheque = 0, card = 0;
        for (std::size_t i = 0; i < std::min(records.size(), mine.size()); ++i) {
            const DemoProgramSale sale{records[i]};
            const RungSale& rung = mine[i]->first;
            const std::string which = "terminal " + std::to_string(n) + ", sale " + std::to_string(i + 1);
            const shared::ConstSaleFields header = sale.header();
            EXPECT_EQ(header.integer("terminal"), n) << which;
            EXPECT_EQ(header.integer("type"), 0) << which;
            EXPECT_EQ(register_items_of(sale), rung.items) << which;
            for (const auto& [code, qty] : rung.items)
                EXPECT_NEAR(register_unit_price(sale, code), items.at(code).price, 0.005) << which << ", item " << code;
            const Step2Expected expected = step2_expected(rung, items, mine[i]->second);
            EXPECT_NEAR(header.real("tax1"), expected.gst, 0.011) << which << ": GST";
            EXPECT_NEAR(header.real("tax2"), expected.pst, 0.011) << which << ": PST";
            if (mine[i]->second) {
                EXPECT_EQ(header.real("tax1"), 0.0) << which << ": the exempt customer paid GST";
                EXPECT_EQ(platform::trim(header.text("custcode")), kExemptCustomer) << which;
            }
            EXPECT_NEAR(header.real("total"), expected.total(), 0.015) << which;
            const int pay = step2_pay_index(rung.tender);
            EXPECT_NEAR(header.real("payamoun", pay), header.real("total"), 0.005) << which << ": " << rung.tender;
            for (int k = 0; k < 12; ++k) {
                if (k == pay) continue;
                EXPECT_NEAR(header.real("payamoun", k), 0.0, 0.005) << which << ": tender " << k + 1;
            }
            (rung.tender == "cash" ? cash : rung.tender == "cheque" ? cheque : card) += header.real("total");
        }
        day.figure("terminal " + std::to_string(n) + ": " + std::to_string(records.size()) + " sales in SALES.DAT, " +
                   step2_money(cash) + " cash, " + step2_money(cheque) + " cheque, " + step2_money(card) + " card");
        std::string unexpected;
        for (const std::string& line : demo_program::demo_program_unavailable(day.term(n)))
            if (line != "Windows printer output not available") unexpected += line + "\n";
        EXPECT_EQ(unexpected, "") << "terminal " << n << "'s log";
    }

    // Both close as a cashier closes them: Escape, then OK.
    EXPECT_TRUE(t1.close()) << "terminal 1 did not close on Escape and OK";
    EXPECT_TRUE(t2.close()) << "terminal 2 did not close on Escape and OK";

    // The outage: the store's data folder goes away while the linked register sells on.
    std::vector<RungSale> linked;
    for (const auto& [sale, exempt] : finished)
        if (sale.terminal == kLinkedTerminal) linked.push_back(sale);
    linked_register_outage(day, t3, {{{{kVendorItems[0], 1}}, ""}, {{{kRepricedItem, 2}}, ""}},
                           {{{kVendorItems[1], 1}}, ""}, linked);
    EXPECT_TRUE(t3.close()) << "terminal 3 did not close on Escape and OK";
    day.figure("both registers closed; step 2 took " +
               std::to_string(std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() -
                                                                               started)
                                  .count()) +
               " s");
}

} // namespace storeday
