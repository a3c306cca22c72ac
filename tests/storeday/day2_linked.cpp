// The second day's linked register, on the first day's store. Terminal 3, on tables of its own
// in its own folder, opens with the store's data folder away: the cashier signs in and it rings
// two sales on its own tables, numbered from the numbers it reserved when it was last online,
// while the office's changes wait in its feed (the morning's price of the chocolate bar, the
// points awarded to the customer C1). The folder comes back: between sales the register finds
// it, goes back online and takes its feed into its own tables, and its next sale, C1's
// chocolate bar, rings the morning's price on the points the office gave C1 plus what the sale
// earns. Its synchronisation after that sale posts all three into the store's files: each once
// in the store's copy of its sales (term3/SALES.DAT) and in the transaction index
// (data/TRANSNUM.DBF), under a number no sale of terminals 1 and 2 has, the stock of PLU.DBF
// and of store 1's rows of PLUSTORE.DBF moved once by them, C1's points in the store's
// customer table raised once by what the sale earned.
#include "store_day.h"

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "backoffice/items/plu_change_records.h"
#include "demo_program_fixture.h"
#include "demo_store.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "shared/feed/feed_files.h"
#include "shared/feed/feed_line.h"
#include "shared/feed/feed_writer.h"
#include "shared/sale/transaction_buffer.h"
#include "store_register.h"

namespace storeday {
namespace {

// The morning's two office changes that reach the linked register (the second day's first
// step makes them in storedesk): the chocolate bar repriced, points awarded to C1.
constexpr const char* kLinkedRepriced = "1003"; // CHOCOLATE BAR
constexpr double kLinkedPriceFrom = 1.25, kLinkedPriceTo = 1.35;
constexpr const char* kLinkedCustomer = "C1";
constexpr double kLinkedPointsAwarded = 50;
constexpr double kLinkedPointsAfterAward = 150; // the demo's 100 and the award
constexpr const char* kLinkedAwardReason = "GOODWILL";
// What the sales ring: through the outage two loaves and a coffee; after it C1's chocolate bar.
constexpr const char* kLinkedBread = "1001";
constexpr const char* kLinkedCoffee = "1004";
// The receipt's points box: its first row's label.
constexpr const char* kPreviousPointsLabel = "Previous Points";

double linked_round(double amount) { return std::round(amount * 100.0) / 100.0; }

std::string linked_money(double amount) { return register_money(amount); }

std::string linked_file(const std::string& path) {
    try {
        return platform::fs::file_exists(path) ? platform::fs::read_file(path) : std::string();
    } catch (const std::exception&) {
        return {};
    }
}

// What a file gained since `before` (the whole file when it was started again).
std::string linked_gained(const std::string& path, const std::string& before) {
    const std::string now = linked_file(path);
    return now.rfind(before, 0) == 0 ? now.substr(before.size()) : now;
}

double linked_seconds(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

// A customer's points in a data folder's customer table: balance and awarded (NAN when the
// customer is not there).
std::pair<double, double> linked_points(const std::string& data, const std::string& code) {
    platform::data::Table t;
    t.SetDatabaseName(data);
    t.SetTableName("CUSTOMER");
    t.Open();
    for (t.First(); !t.Eof(); t.Next())
        if (platform::trim(t.FieldByName("CODE").AsString()) == code)
            return {t.FieldByName("PTS_BAL").AsFloat(), t.FieldByName("PTS_AWRD").AsFloat()};
    return {NAN, NAN};
}

// Whether the points log holds the morning's award to the customer.
bool linked_award_logged(const StoreDay& day) {
    if (!platform::fs::file_exists(day.data() + "/AT_POINT.DBF")) return false;
    platform::data::Table t;
    t.SetDatabaseName(day.data());
    t.SetTableName("AT_POINT");
    t.Open();
    for (t.First(); !t.Eof(); t.Next())
        if (platform::trim(t.FieldByName("CUSTCODE").AsString()) == kLinkedCustomer &&
            platform::trim(t.FieldByName("REASON").AsString()) == kLinkedAwardReason)
            return true;
    return false;
}

// The on hand of each item in PLU.DBF ("code") and in store 1's row of PLUSTORE.DBF ("code@1").
std::map<std::string, double> linked_stock(const StoreDay& day, const std::set<std::string>& codes) {
    std::map<std::string, double> out;
    {
        platform::data::Table t;
        t.SetDatabaseName(day.data());
        t.SetTableName("PLU");
        t.Open();
        for (t.First(); !t.Eof(); t.Next()) {
            const std::string code = platform::trim(t.FieldByName("CODE").AsString());
            if (codes.count(code)) out[code] = t.FieldByName("OH_QTY").AsFloat();
        }
    }
    platform::data::Table t;
    t.SetDatabaseName(day.data());
    t.SetTableName("PLUSTORE");
    t.Open();
    for (t.First(); !t.Eof(); t.Next()) {
        const std::string code = platform::trim(t.FieldByName("CODE").AsString());
        if (codes.count(code) && t.FieldByName("STORE_").AsInteger() == demostore::kStoreNumber)
            out[code + "@" + std::to_string(demostore::kStoreNumber)] = t.FieldByName("OH_QTY").AsFloat();
    }
    return out;
}

// The office's changes when the second day's morning has not made them, written as the office
// writes them for a linked register: the new price in PLU.DBF and the item's whole-record line
// in every terminal's feed; the points in CUSTOMER.DBF and the customer's change line (its
// points awarded and balance as saved) in the feed of each linked register.
void linked_write_morning_changes(StoreDay& day) {
    {
        platform::data::Table plu;
        plu.SetDatabaseName(day.data());
        plu.SetTableName("PLU.DBF");
        plu.Open();
        for (plu.First(); !plu.Eof(); plu.Next()) {
            if (platform::trim(plu.FieldByName("CODE").AsString()) != kLinkedRepriced) continue;
            if (std::fabs(plu.FieldByName("PRICE").AsFloat() - kLinkedPriceFrom) > 0.005) break;
            plu.Edit();
            plu.FieldByName("PRICE").SetAsFloat(kLinkedPriceTo);
            plu.Post();
            bo::ItemChangeLists lists;
            bo::FillWholeRecordLists(plu, lists);
            const std::vector<std::string> lines =
                shared::encode_feed_lines(bo::ItemChangeRecord(1, kLinkedRepriced, lists.reg));
            for (int n = 1; n <= demostore::kTerminalCount; ++n)
                shared::append_feed_lines(day.term(n), shared::kItemFeedExtension, lines);
            day.figure("the morning did not run: " + std::string(kLinkedRepriced) + " repriced " +
                       linked_money(kLinkedPriceFrom) + " -> " + linked_money(kLinkedPriceTo) +
                       " in PLU.DBF and every terminal's feed");
            break;
        }
    }
    if (linked_award_logged(day)) return;
    platform::data::Table customers;
    customers.SetDatabaseName(day.data());
    customers.SetTableName("CUSTOMER");
    customers.Open();
    for (customers.First(); !customers.Eof(); customers.Next()) {
        if (platform::trim(customers.FieldByName("CODE").AsString()) != kLinkedCustomer) continue;
        customers.Edit();
        customers.FieldByName("PTS_AWRD").SetAsFloat(customers.FieldByName("PTS_AWRD").AsFloat() + kLinkedPointsAwarded);
        customers.FieldByName("PTS_BAL").SetAsFloat(customers.FieldByName("PTS_BAL").AsFloat() + kLinkedPointsAwarded);
        customers.Post();
        const auto text = [](double value) {
            char out[32];
            std::snprintf(out, sizeof out, "%g", linked_round(value));
            return std::string(out);
        };
        shared::FeedRecord line(shared::kTaggedRecordCode, 41);
        line.add_key("CODE", kLinkedCustomer);
        line.add("PTS_AWRD", "N" + text(customers.FieldByName("PTS_AWRD").AsFloat()));
        line.add("PTS_BAL", "P" + text(customers.FieldByName("PTS_BAL").AsFloat()));
        const std::vector<std::string> lines = shared::encode_feed_lines(line);
        for (const int n : demostore::kLinkedTerminals)
            shared::append_feed_lines(day.term(n), shared::kItemFeedExtension, lines);
        std::string shown;
        for (const char c : lines.front())
            shown += c == shared::kFeedSeparator ? std::string("\u00ba") : std::string(1, c);
        day.figure("the morning did not run: " + std::string(kLinkedCustomer) + " awarded " +
                   linked_money(kLinkedPointsAwarded) + " points in CUSTOMER.DBF and the linked registers' feeds (" +
                   shown + ")");
        return;
    }
    ADD_FAILURE() << "the demo store has no customer " << kLinkedCustomer;
}

// The points balance the last change line of the customer in a terminal's feed gives (NAN
// when the feed has none).
double linked_feed_points(const StoreDay& day, int terminal) {
    const std::string feed = linked_file(shared::FeedFiles(day.term(terminal), shared::kItemFeedExtension).feed);
    double balance = NAN;
    for (const std::string& line : platform::split(feed, '\n')) {
        const std::vector<std::string> fields = platform::split(platform::trim(line), shared::kFeedSeparator);
        if (fields.size() < 4 || fields[0] != "183" || fields[1] != "41" || fields[2] != kLinkedCustomer) continue;
        for (std::size_t n = 3; n < fields.size(); ++n)
            if (fields[n].size() > 1 && fields[n][0] == 'P' && fields[n][1] != ':') balance = std::atof(fields[n].c_str() + 1);
    }
    return balance;
}

// The receipt's points box: previous points, the sale's, redeemed and the balance after, from
// the rows under "Previous Points" ("*<label>:<amount> *"). Empty when the receipt has none.
std::vector<double> linked_points_box(const std::string& receipt) {
    std::vector<double> rows;
    const std::size_t at = receipt.rfind(kPreviousPointsLabel);
    if (at == std::string::npos) return rows;
    const std::size_t line_start = receipt.rfind('\n', at);
    const std::vector<std::string> lines =
        platform::split(receipt.substr(line_start == std::string::npos ? 0 : line_start + 1), '\n');
    for (std::size_t n = 0; n < lines.size() && rows.size() < 4; ++n) {
        const std::size_t colon = lines[n].rfind(':');
        if (colon == std::string::npos) break;
        rows.push_back(std::atof(lines[n].c_str() + colon + 1));
    }
    return rows;
}

// The numbers a linked register holds for an outage (its POSNUM.RSV: the next and the last),
// {0, -1} when it holds none.
std::pair<long, long> linked_reserve(const std::string& folder) {
    const std::string bytes = linked_file(folder + "/POSNUM.RSV");
    if (bytes.size() < 8) return {0, -1};
    const auto i32 = [&](std::size_t at) { return record_i32(bytes, at); };
    const long next = i32(0), last = i32(4);
    return next < 1 || next > last ? std::pair<long, long>{0, -1} : std::pair<long, long>{next, last};
}

// The number of every sale in a terminal's SALES.DAT.
std::set<std::string> linked_sale_numbers(const std::string& path) {
    std::set<std::string> numbers;
    for (auto& record : demo_program::demo_program_records(path))
        if (record.size() >= shared::kSaleHeaderSize)
            numbers.insert(platform::trim(demo_program::DemoProgramSale{std::move(record)}.header().text("posnum")));
    return numbers;
}

// The rows of the store's transaction index by "day|posnum" (the sale's date as a day of
// the calendar).
std::map<std::string, int> linked_transaction_index(const StoreDay& day) {
    std::map<std::string, int> rows;
    if (!platform::fs::file_exists(day.data() + "/TRANSNUM.DBF")) return rows;
    platform::data::Table t;
    t.SetDatabaseName(day.data());
    t.SetTableName("TRANSNUM");
    t.Open();
    for (t.First(); !t.Eof(); t.Next())
        ++rows[std::to_string(static_cast<long>(std::floor(t.FieldByName("JDATE").AsDate()))) + "|" +
               platform::trim(t.FieldByName("POSNUM").AsString())];
    return rows;
}

std::string linked_index_key(const demo_program::DemoProgramSale& sale) {
    const std::optional<platform::TDateTime> date =
        shared::sale_day_date(static_cast<std::uint16_t>(sale.header().integer("date")));
    return std::to_string(date ? static_cast<long>(std::floor(*date)) : 0L) + "|" +
           platform::trim(sale.header().text("posnum"));
}

} // namespace

void second_linked(StoreDay& day) {
    day.day_step(2, 3, "The linked register: an outage, then the morning's price and C1's points at its next sale");
    const auto started = std::chrono::steady_clock::now();
    StoreRegister t3(day, kLinkedTerminal, day.own(kLinkedTerminal));
    struct Closer {
        StoreRegister& reg;
        ~Closer() { reg.close(); }
    } closer{t3};
    const std::string own_data = t3.dir() + "/data";
    const std::vector<LinkedSale> away = {{{{kLinkedBread, 2}}, ""}, {{{kLinkedCoffee, 1}}, ""}};
    const LinkedSale after = {{{kLinkedRepriced, 1}}, kLinkedCustomer};

    // C1's points as the office's last change line of C1 in the register's feed gives them.
    const shared::FeedFiles feed(day.term(kLinkedTerminal), shared::kItemFeedExtension);
    double fed_points = linked_feed_points(day, kLinkedTerminal);

    // Offline the register numbers its sales from the numbers it reserved when it was last
    // online (the first day's step 2 leaves them); a register never online has none.
    const std::pair<long, long> reserve = linked_reserve(t3.dir());
    if (reserve.second - reserve.first + 1 < static_cast<long>(away.size())) {
        const std::size_t waiting = register_count_of(linked_file(feed.feed), "\r\n");
        ASSERT_NO_FATAL_FAILURE(t3.start());
        ASSERT_NO_FATAL_FAILURE(t3.sign_in());
        EXPECT_TRUE(t3.close()) << "terminal 3 did not close on Escape and OK";
        const std::pair<long, long> filled = linked_reserve(t3.dir());
        ASSERT_GE(filled.second - filled.first + 1, static_cast<long>(away.size()))
            << "terminal 3 reserved no numbers for an outage in " << t3.dir() << "/POSNUM.RSV";
        day.figure("terminal 3 was never online: started online and closed once, it reserved the numbers " +
                   std::to_string(filled.first) + "-" + std::to_string(filled.second) + " (POSNUM.RSV)" +
                   (waiting ? " and took the " + std::to_string(waiting) + " lines its feed held" : std::string()));
    } else {
        day.figure("terminal 3's reserve for an outage: the numbers " + std::to_string(reserve.first) + "-" +
                   std::to_string(reserve.second) + " (POSNUM.RSV)");
    }
    linked_write_morning_changes(day);
    if (::testing::Test::HasFatalFailure()) return;

    // What the office's changes give the linked register: the store's price, and C1's points.
    const std::map<std::string, double> prices = register_prices(day.data());
    ASSERT_NEAR(prices.at(kLinkedRepriced), kLinkedPriceTo, 0.005) << "the morning's price is not in PLU.DBF";
    if (const double written = linked_feed_points(day, kLinkedTerminal); !std::isnan(written)) fed_points = written;
    ASSERT_FALSE(std::isnan(fed_points)) << "no change line of " << kLinkedCustomer << " in " << feed.feed;
    EXPECT_NEAR(fed_points, kLinkedPointsAfterAward, 0.005) << "the points the office's line gives";
    const std::size_t feed_lines = register_count_of(linked_file(feed.feed), "\r\n");
    const double own_price_before = register_prices(own_data).at(kLinkedRepriced);
    const std::pair<double, double> own_before = linked_points(own_data, kLinkedCustomer);
    const std::pair<double, double> store_points_before = linked_points(day.data(), kLinkedCustomer);
    const std::set<std::string> codes = {kLinkedBread, kLinkedCoffee, kLinkedRepriced};
    const std::map<std::string, double> stock_before = linked_stock(day, codes);
    std::set<std::string> others;
    for (int n : {1, 2})
        for (const std::string& number : linked_sale_numbers(day.term(n) + "/SALES.DAT"))
            others.insert(number);
    const std::size_t from = t3.sales_count();
    const std::size_t store_copy_before =
        demo_program::demo_program_records(day.term(kLinkedTerminal) + "/SALES.DAT").size();
    const std::string receipt_path = t3.dir() + "/RECEIPT.PRN";
    const std::string receipt_before = linked_file(receipt_path);

    // The outage from the opening: the register starts with the store's data folder away, the
    // cashier signs in and it rings two sales on its own tables; its feed waits.
    std::vector<RungSale> mine;
    {
        DataFolderOutage outage(day);
        ASSERT_NO_FATAL_FAILURE(t3.start());
        ASSERT_NO_FATAL_FAILURE(t3.sign_in());
        t3.answer_boxes = true;
        for (const LinkedSale& sale : away) {
            ASSERT_NO_FATAL_FAILURE(linked_ring(day, t3, sale, mine));
        }
        EXPECT_EQ(register_count_of(linked_file(feed.feed), "\r\n"), feed_lines)
            << "the register took its feed with the store's data folder away";
        EXPECT_EQ(demo_program::demo_program_records(day.term(kLinkedTerminal) + "/SALES.DAT").size(),
                  store_copy_before)
            << "sales reached the store's copy with the store's data folder away";
        day.figure("the store's data folder away from the start: terminal 3 signed in and rang " +
                   std::to_string(away.size()) + " sales on its own tables (" + std::to_string(t3.boxes_answered) +
                   " box shown; the screen " + day.snapshot("day2_step3_offline") + "); its feed of " +
                   std::to_string(feed_lines) + " lines waits");
    }
    // The folder back: between sales the register looks for it, goes back online, posts its
    // sales and takes its feed into its own tables.
    const auto back_at = std::chrono::steady_clock::now();
    const auto fed = [&] {
        return linked_file(feed.feed).empty() &&
               demo_program::demo_program_records(day.term(kLinkedTerminal) + "/SALES.DAT").size() >=
                   store_copy_before + away.size() &&
               std::fabs(register_prices(own_data).at(kLinkedRepriced) - kLinkedPriceTo) < 0.005 &&
               std::fabs(linked_points(own_data, kLinkedCustomer).first - fed_points) < 0.005;
    };
    EXPECT_TRUE(testsupport::wait_until(fed, kRegisterWaitMs))
        << "back online, the linked register did not post its sales to the store's copy and take its feed "
        << feed.feed << " into " << own_data << t3.log_tail();
    const double fed_after = linked_seconds(back_at);
    const double own_price = register_prices(own_data).at(kLinkedRepriced);
    const std::pair<double, double> own_fed = linked_points(own_data, kLinkedCustomer);
    day.figure("the folder back: within " + linked_money(fed_after) +
               " s terminal 3 posted the two sales to the store's copy and took its feed: its own " +
               kLinkedRepriced + " " + linked_money(own_price_before) + " -> " + linked_money(own_price) + ", " +
               kLinkedCustomer + "'s points " + linked_money(own_before.first) + " -> " +
               linked_money(own_fed.first));

    // Its next sale: C1's chocolate bar; the synchronisation after it posts all three.
    ASSERT_NO_FATAL_FAILURE(linked_ring(day, t3, after, mine));
    const std::vector<demo_program::DemoProgramSale> local = linked_check_posted(day, t3, mine, from, prices);
    ASSERT_EQ(local.size(), 3u) << t3.dir() << "/SALES.DAT";
    // An outage from the opening is shown in the status bar ("Offline"); a box tells it at most once.
    EXPECT_LE(t3.boxes_answered, 1) << "boxes the linked register showed through the outage";
    t3.answer_boxes = false;

    // The sale after the outage: the morning's price, the customer's points.
    const demo_program::DemoProgramSale& last = local.back();
    EXPECT_EQ(platform::trim(last.header().text("custcode")), kLinkedCustomer);
    EXPECT_NEAR(register_unit_price(last, kLinkedRepriced), kLinkedPriceTo, 0.005)
        << "the sale after the outage did not ring the morning's price";
    // The demo store gives a point a dollar of the sale's goods.
    const double earned = linked_round(register_unit_price(last, kLinkedRepriced));
    EXPECT_TRUE(testsupport::wait_until(
        [&] { return linked_points_box(linked_gained(receipt_path, receipt_before)).size() == 4; }, 10000))
        << "the receipt holds no points box:\n" << linked_gained(receipt_path, receipt_before);
    const std::vector<double> box = linked_points_box(linked_gained(receipt_path, receipt_before));
    const std::string screen = day.snapshot("day2_step3_points");
    if (box.size() == 4) {
        EXPECT_NEAR(box[0], fed_points, 0.005) << "the receipt's previous points";
        EXPECT_NEAR(box[1], earned, 0.005) << "the receipt's points of the sale";
        EXPECT_NEAR(box[2], 0, 0.005) << "the receipt's points redeemed";
        EXPECT_NEAR(box[3], fed_points + earned, 0.005) << "the receipt's points balance";
    }
    const std::pair<double, double> own_after = linked_points(own_data, kLinkedCustomer);
    EXPECT_NEAR(own_after.first, fed_points + earned, 0.005) << own_data << "/CUSTOMER.DBF: " << kLinkedCustomer;
    // The store's customer: raised once by the sale's points at the posting.
    EXPECT_TRUE(testsupport::wait_until(
        [&] { return std::fabs(linked_points(day.data(), kLinkedCustomer).first - store_points_before.first - earned) < 0.005; },
        10000))
        << "the store's CUSTOMER.DBF: " << kLinkedCustomer << "'s points " << linked_points(day.data(), kLinkedCustomer).first
        << ", were " << store_points_before.first << ", the sale earned " << earned;
    const std::pair<double, double> store_points_after = linked_points(day.data(), kLinkedCustomer);
    EXPECT_NEAR(store_points_after.second, store_points_before.second + earned, 0.005)
        << "the store's CUSTOMER.DBF: " << kLinkedCustomer << "'s points awarded";
    day.figure("after the outage: " + std::string(kLinkedCustomer) + "'s " + kLinkedRepriced + " at " +
               linked_money(register_unit_price(last, kLinkedRepriced)) + "; the receipt's points box " +
               (box.size() == 4 ? linked_money(box[0]) + " + " + linked_money(box[1]) + " = " + linked_money(box[3])
                                : std::string("missing")) +
               " (" + screen + "); own CUSTOMER.DBF " + linked_money(own_after.first) + ", the store's " +
               linked_money(store_points_before.first) + " -> " + linked_money(store_points_after.first));

    // Numbered apart, and each once in the store's transaction index.
    std::set<std::string> numbers;
    for (const demo_program::DemoProgramSale& sale : local) {
        const std::string posnum = platform::trim(sale.header().text("posnum"));
        EXPECT_TRUE(numbers.insert(posnum).second) << "terminal 3 numbered two sales " << posnum;
        EXPECT_FALSE(others.count(posnum)) << "sale " << posnum << " of terminal 3 has the number of a sale of "
                                           << "terminal 1 or 2";
    }
    const auto indexed = [&] {
        const std::map<std::string, int> rows = linked_transaction_index(day);
        for (const demo_program::DemoProgramSale& sale : local)
            if (!rows.count(linked_index_key(sale))) return false;
        return true;
    };
    EXPECT_TRUE(testsupport::wait_until(indexed, 10000)) << "terminal 3's sales are not all in TRANSNUM.DBF";
    const std::map<std::string, int> rows = linked_transaction_index(day);
    for (const demo_program::DemoProgramSale& sale : local) {
        const auto found = rows.find(linked_index_key(sale));
        EXPECT_EQ(found == rows.end() ? 0 : found->second, 1)
            << "TRANSNUM.DBF: sale " << platform::trim(sale.header().text("posnum")) << " of terminal 3";
    }
    std::string listed;
    for (const std::string& posnum : numbers)
        listed += (listed.empty() ? "" : ", ") + posnum;
    day.figure("terminal 3's sales " + listed + ": each once in TRANSNUM.DBF (" + std::to_string(rows.size()) +
               " rows), none of the " + std::to_string(others.size()) + " numbers of terminals 1 and 2's sales");

    // The store's stock moved once by the three sales.
    std::map<std::string, double> wanted = stock_before;
    for (const RungSale& sale : mine)
        for (const auto& [code, qty] : sale.items) {
            wanted[code] -= qty;
            wanted[code + "@" + std::to_string(demostore::kStoreNumber)] -= qty;
        }
    const auto moved = [&] {
        const std::map<std::string, double> now = linked_stock(day, codes);
        for (const auto& [key, qty] : wanted)
            if (!now.count(key) || std::fabs(now.at(key) - qty) > 0.0005) return false;
        return true;
    };
    EXPECT_TRUE(testsupport::wait_until(moved, 10000)) << "the store's stock did not move by terminal 3's sales once";
    const std::map<std::string, double> stock_after = linked_stock(day, codes);
    std::string stock_text;
    for (const auto& [key, qty] : stock_after) {
        EXPECT_NEAR(qty, wanted[key], 0.0005) << "on hand of " << key;
        stock_text += (stock_text.empty() ? "" : ", ") + key + " " + linked_money(stock_before.at(key)) + " -> " +
                      linked_money(qty);
    }
    day.figure("the store's on hand (PLU, store 1's PLUSTORE row): " + stock_text);

    EXPECT_TRUE(t3.close()) << "terminal 3 did not close on Escape and OK";
    day.figure("day 2 step 3 took " + linked_money(linked_seconds(started)) + " s");
}

} // namespace storeday
