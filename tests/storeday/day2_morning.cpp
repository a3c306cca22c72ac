// The second day's morning in the office, on the first day's store: the manager signs in to
// storedesk and edits the chocolate bar's price in the item window, and while the edit waits
// for its save both online registers ring a sale of it; the save keeps the stock the sales
// took and the new price, which the next sale rings. Then the manager adds a size code in Setup > Sizes, applies the vendor V100's discount to its
// items with "Apply to PLU" and awards the customer C1 points on the customer form's Loyalty
// tab, then signs out and closes the program. SIZE.DBF holds the new code beside the others,
// each of V100's items in PLU.DBF the vendor's discount and the cost less it, and C1's record
// in CUSTOMER.DBF the points, with their row in the points log AT_POINT.DBF.
#include "store_day.h"
#include "store_desk.h"
#include "store_register.h"

#include <signal.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "build_paths.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"

namespace storeday {
namespace {

// Places relative to storedesk's main window (at the screen's top left, 1024 x 768): the
// "Main Menu" bar's first menu (Setup) and its Groups menu, the
// Groups menu's last entry "Vendors"; on the vendor window its "Apply to PLU" and Close
// buttons, the Yes of the apply question, and a point of its left edge, which is drawn over
// the grey of the desk while the window shows.
constexpr int kSetupX = kDeskSetupX, kMenuBarY = kDeskMenuBarY;
constexpr int kGroupsX = 144;
constexpr int kVendorsX = 170, kVendorsY = 336;
constexpr int kApplyX = 290, kApplyY = 556;
constexpr int kApplyYesX = 567, kApplyYesY = 362;
constexpr int kVendorCloseX = 967, kVendorCloseY = 720;
constexpr int kVendorEdgeX = 94, kVendorEdgeY = 400;
constexpr const char* kDeskGrey = "EFEFEF";
// The customer form (maximised): its "Loyalty" tab, the tab's "Award Points", the OK of the
// points box, the form's Close.
constexpr int kLoyaltyTabX = 222, kLoyaltyTabY = 258;
constexpr int kAwardX = 203, kAwardY = 434;
constexpr int kAwardOkX = 544, kAwardOkY = 396;
constexpr int kCustomerCloseX = 967, kCustomerCloseY = 720;
constexpr const char* kAwardTitle = "Award Points \u2014 Orvanta POS";
// Steps down the open Setup menu to "Sizes" (its disabled "Store" entry is passed over).
constexpr int kDownsToSizes = 15;

// The item the manager reprices while the registers sell it.
constexpr const char* kEditedItem = "1003"; // CHOCOLATE BAR, 1.25 in the demo store
constexpr double kEditedPrice = 1.35;
constexpr const char* kNewSize = "XL";
constexpr const char* kPointsCustomer = "C1";
constexpr double kPointsAwarded = 50;
constexpr const char* kPointsReason = "GOODWILL";

void settle(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// "CODE|DESC" of every row of the store's size list.
std::vector<std::string> day2_sizes(const StoreDay& day) {
    platform::data::Table t;
    t.SetDatabaseName(day.data());
    t.SetTableName("SIZE");
    t.Open();
    std::vector<std::string> rows;
    for (t.First(); !t.Eof(); t.Next())
        rows.push_back(platform::trim(t.FieldByName("CODE").AsString()) + "|" +
                       platform::trim(t.FieldByName("DESC").AsString()));
    return rows;
}

// A vendor's discount (DISC_PERC of VENDOR.DBF).
double day2_vendor_discount(const StoreDay& day, const std::string& code) {
    platform::data::Table t;
    t.SetDatabaseName(day.data());
    t.SetTableName("VENDOR");
    t.Open();
    for (t.First(); !t.Eof(); t.Next())
        if (platform::trim(t.FieldByName("CODE").AsString()) == code) return t.FieldByName("DISC_PERC").AsFloat();
    ADD_FAILURE() << "no vendor " << code;
    return -1;
}

// An item's cost, discount and cost after the discount.
struct Day2Cost {
    double cost = 0, discount = 0, actual = 0;
};
std::map<std::string, Day2Cost> day2_vendor_items(const StoreDay& day, const std::string& vendor) {
    platform::data::Table t;
    t.SetDatabaseName(day.data());
    t.SetTableName("PLU");
    t.Open();
    std::map<std::string, Day2Cost> items;
    for (t.First(); !t.Eof(); t.Next())
        if (platform::trim(t.FieldByName("VENDOR").AsString()) == vendor)
            items[platform::trim(t.FieldByName("CODE").AsString())] = {
                t.FieldByName("COST").AsFloat(), t.FieldByName("DISC_PERC").AsFloat(),
                t.FieldByName("ACTUALCOST").AsFloat()};
    return items;
}

// An item's price and on-hand, in PLU.DBF and in store 1's row of PLUSTORE.DBF.
struct Day2Stock {
    bool found = false;
    double price = 0, on_hand = 0, store_on_hand = 0;
};
Day2Stock day2_stock(const StoreDay& day, const std::string& code) {
    Day2Stock item;
    {
        platform::data::Table t;
        t.SetDatabaseName(day.data());
        t.SetTableName("PLU");
        t.Open();
        for (t.First(); !t.Eof(); t.Next())
            if (platform::trim(t.FieldByName("CODE").AsString()) == code) {
                item.found = true;
                item.price = t.FieldByName("PRICE").AsFloat();
                item.on_hand = t.FieldByName("OH_QTY").AsFloat();
            }
    }
    platform::data::Table t;
    t.SetDatabaseName(day.data());
    t.SetTableName("PLUSTORE");
    t.Open();
    for (t.First(); !t.Eof(); t.Next())
        if (platform::trim(t.FieldByName("CODE").AsString()) == code && t.FieldByName("STORE_").AsInteger() == 1)
            item.store_on_hand = t.FieldByName("OH_QTY").AsFloat();
    return item;
}

// A customer's points: balance, awarded and redeemed (CUSTOMER.DBF).
struct Day2Points {
    bool found = false;
    double balance = 0, awarded = 0, redeemed = 0;
};
Day2Points day2_points(const StoreDay& day, const std::string& code) {
    platform::data::Table t;
    t.SetDatabaseName(day.data());
    t.SetTableName("CUSTOMER");
    t.Open();
    for (t.First(); !t.Eof(); t.Next())
        if (platform::trim(t.FieldByName("CODE").AsString()) == code)
            return {true, t.FieldByName("PTS_BAL").AsFloat(), t.FieldByName("PTS_AWRD").AsFloat(),
                    t.FieldByName("PTS_REDM").AsFloat()};
    return {};
}

// The points log's rows of a customer: "TYPE|QTY|OLD_BAL|NEW_BAL|REASON".
std::vector<std::string> day2_points_log(const StoreDay& day, const std::string& code) {
    std::vector<std::string> rows;
    if (!platform::fs::file_exists(day.data() + "/AT_POINT.DBF")) return rows;
    platform::data::Table t;
    t.SetDatabaseName(day.data());
    t.SetTableName("AT_POINT");
    t.Open();
    for (t.First(); !t.Eof(); t.Next())
        if (platform::trim(t.FieldByName("CUSTCODE").AsString()) == code)
            rows.push_back(std::to_string(t.FieldByName("TYPE").AsInteger()) + "|" +
                           std::to_string(std::llround(t.FieldByName("QTY").AsFloat() * 100)) + "|" +
                           std::to_string(std::llround(t.FieldByName("OLD_BAL").AsFloat() * 100)) + "|" +
                           std::to_string(std::llround(t.FieldByName("NEW_BAL").AsFloat() * 100)) + "|" +
                           platform::trim(t.FieldByName("REASON").AsString()));
    return rows;
}

// Whether the vendor window shows: it opens inside storedesk's own window, where no window
// search finds it; its left edge is drawn over the grey of the desk.
bool day2_vendor_window_shown(StoreDesk& desk) {
    const std::string colour = desk.pixel(kVendorEdgeX, kVendorEdgeY);
    return !colour.empty() && colour != kDeskGrey;
}

std::string day2_money(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

} // namespace

void second_morning(StoreDay& day) {
    day.day_step(2, 1, "Morning in the office: a price edited while the registers sell, a size code, the vendor's discount on its items, a customer's points");
    const auto started = std::chrono::steady_clock::now();

    const std::vector<std::string> sizes_before = day2_sizes(day);
    for (const std::string& row : sizes_before)
        ASSERT_NE(row.rfind(std::string(kNewSize) + "|", 0), 0u) << kNewSize << " is already a size";
    const double discount = day2_vendor_discount(day, kVendor);
    ASSERT_GT(discount, 0) << "the demo vendor " << kVendor << " has no discount to apply";
    const std::map<std::string, Day2Cost> items_before = day2_vendor_items(day, kVendor);
    for (const char* code : kVendorItems)
        ASSERT_TRUE(items_before.count(code)) << code << " is not " << kVendor << "'s";

    // Both online registers and the back office start; the cashier signs in to each register,
    // the manager to storedesk.
    const auto edit_started = std::chrono::steady_clock::now();
    const Day2Stock stock_before = day2_stock(day, kEditedItem);
    ASSERT_TRUE(stock_before.found) << kEditedItem;
    StoreRegister t1(day, 1), t2(day, 2);
    StoreDesk desk(day);
    ASSERT_NO_FATAL_FAILURE(t1.start());
    ASSERT_NO_FATAL_FAILURE(t2.start());
    ASSERT_NO_FATAL_FAILURE(desk.start());
    ASSERT_GT(desk.pid(), 0);
    ASSERT_NO_FATAL_FAILURE(t1.sign_in());
    ASSERT_NO_FATAL_FAILURE(t2.sign_in());
    ASSERT_NO_FATAL_FAILURE(desk.sign_in_as_manager());
    day.figure("terminals 1 and 2 signed in as cashier 2, storedesk as the manager (user 1)");

    // Items > PLU Maintenance, the item by the active search, its record view (Esc), Page 1;
    // Edit (F3) and the new price typed into "Price:". The manager pauses: the edit is open.
    const int opened_before = desk.log_count(kItemWindowOpened);
    const int posted_before = desk.log_count(kItemPosted);
    ASSERT_NO_FATAL_FAILURE(desk.open_menu(kSetupX, kMenuBarY));
    for (const char* step : {"Right", "Right", "Right", "Return"})
        ASSERT_NO_FATAL_FAILURE(desk.key(step));
    ASSERT_TRUE(desk.logged(kItemWindowOpened, opened_before + 1, 30000))
        << "the item window did not open" << desk.log_tail();
    ASSERT_NO_FATAL_FAILURE(desk.click(kItemSearchX, kItemSearchY, 3));
    ASSERT_NO_FATAL_FAILURE(desk.type(kEditedItem));
    ASSERT_NO_FATAL_FAILURE(desk.key("Return"));
    const int keys_before = desk.log_count(kItemKeyDown);
    ASSERT_NO_FATAL_FAILURE(desk.key("Escape"));
    ASSERT_TRUE(desk.logged(kItemKeyDown, keys_before + 1, 10000)) << "the item window took no keys" << desk.log_tail();
    ASSERT_NO_FATAL_FAILURE(desk.click(kItemPage1X, kItemPage1Y));
    ASSERT_NO_FATAL_FAILURE(desk.key("F3"));
    ASSERT_NO_FATAL_FAILURE(desk.click(kItemDescriptionX, kItemDescriptionY));
    for (int n = 0; n < kItemTabsDescriptionToPrice; ++n)
        ASSERT_NO_FATAL_FAILURE(desk.key("Tab"));
    ASSERT_NO_FATAL_FAILURE(desk.key("ctrl+a"));
    ASSERT_NO_FATAL_FAILURE(desk.type(day2_money(kEditedPrice)));
    const std::string edit_picture = day.snapshot("day2_step1_price_edit");

    // Meanwhile each register sells one (in cash), at the price the item table still holds.
    const auto sell = [&](StoreRegister& reg) {
        const std::size_t before = reg.sales_count();
        ASSERT_NO_FATAL_FAILURE(reg.ring(kEditedItem));
        ASSERT_NO_FATAL_FAILURE(reg.tender({"F5"}));
        ASSERT_EQ(reg.sales_count(), before + 1);
        const auto record = demo_program::demo_program_last_sale(reg.dir() + "/SALES.DAT");
        ASSERT_TRUE(record);
        RungSale sale;
        sale.terminal = reg.terminal();
        sale.items = {{kEditedItem, 1}};
        sale.tender = "cash";
        sale.total = record->header().real("total");
        day.rung.push_back(sale);
    };
    ASSERT_NO_FATAL_FAILURE(sell(t1));
    ASSERT_NO_FATAL_FAILURE(sell(t2));
    for (StoreRegister* reg : {&t1, &t2}) {
        const auto record = demo_program::demo_program_last_sale(reg->dir() + "/SALES.DAT");
        EXPECT_NEAR(register_unit_price(*record, kEditedItem), stock_before.price, 0.005)
            << "terminal " << reg->terminal() << " rang the price of an edit not saved";
    }
    const Day2Stock during = day2_stock(day, kEditedItem);
    EXPECT_NEAR(during.on_hand, stock_before.on_hand - 2, 0.0005) << "the registers' sales did not take the stock";
    day.figure("during the edit (" + edit_picture + "): terminals 1 and 2 each sold " + kEditedItem + " at " +
               day2_money(stock_before.price) + "; on hand " + day2_money(stock_before.on_hand) + " -> " +
               day2_money(during.on_hand));

    // The manager saves (F2) in the item window.
    ASSERT_NO_FATAL_FAILURE(desk.focus_main());
    ASSERT_NO_FATAL_FAILURE(desk.key("F2"));
    ASSERT_TRUE(desk.logged(kItemPosted, posted_before + 1, 20000)) << "the price change was not saved" << desk.log_tail();
    const Day2Stock saved = day2_stock(day, kEditedItem);
    EXPECT_NEAR(saved.price, kEditedPrice, 0.005);
    EXPECT_NEAR(saved.on_hand, stock_before.on_hand - 2, 0.0005) << "the save wrote back the stock it read";
    EXPECT_NEAR(saved.store_on_hand, stock_before.store_on_hand - 2, 0.0005)
        << "the save wrote back store 1's stock it read";
    day.figure("the save: PLU " + std::string(kEditedItem) + " price " + day2_money(stock_before.price) + " -> " +
               day2_money(saved.price) + ", on hand " + day2_money(saved.on_hand) + " (store 1's row " +
               day2_money(stock_before.store_on_hand) + " -> " + day2_money(saved.store_on_hand) + ")");

    // The next sale rings the new price.
    ASSERT_NO_FATAL_FAILURE(sell(t1));
    {
        const auto record = demo_program::demo_program_last_sale(t1.dir() + "/SALES.DAT");
        EXPECT_NEAR(register_unit_price(*record, kEditedItem), kEditedPrice, 0.005)
            << "terminal 1 did not ring the saved price";
    }
    EXPECT_NEAR(day2_stock(day, kEditedItem).on_hand, stock_before.on_hand - 3, 0.0005);
    EXPECT_TRUE(t1.close()) << "terminal 1 did not close by Escape and OK";
    EXPECT_TRUE(t2.close()) << "terminal 2 did not close by Escape and OK";
    ASSERT_NO_FATAL_FAILURE(desk.focus_main());
    ASSERT_NO_FATAL_FAILURE(desk.key("Escape")); // the item window closes
    settle(500);
    day.figure("terminal 1's next sale rang " + std::string(kEditedItem) + " at " + day2_money(kEditedPrice) +
               "; both registers closed; the edit took " +
               day2_money(std::chrono::duration<double>(std::chrono::steady_clock::now() - edit_started).count()) +
               " s");

    // Setup > Sizes: F2 adds a row with its Code cell current, the code goes in, Enter writes
    // the cell and F2 saves. Escape closes the list.
    const auto sizes_started = std::chrono::steady_clock::now();
    ASSERT_NO_FATAL_FAILURE(desk.open_menu(kSetupX, kMenuBarY));
    for (int n = 0; n < kDownsToSizes; ++n)
        ASSERT_NO_FATAL_FAILURE(desk.key("Down"));
    ASSERT_NO_FATAL_FAILURE(desk.key("Return"));
    settle(3000); // the list window opens on its table
    ASSERT_NO_FATAL_FAILURE(desk.key("F2"));
    settle(500);
    ASSERT_NO_FATAL_FAILURE(desk.type(kNewSize));
    ASSERT_NO_FATAL_FAILURE(desk.key("Return"));
    settle(500);
    ASSERT_NO_FATAL_FAILURE(desk.key("F2"));
    std::vector<std::string> sizes_wanted = sizes_before;
    sizes_wanted.push_back(std::string(kNewSize) + "|");
    EXPECT_TRUE(testsupport::wait_until([&] { return day2_sizes(day) == sizes_wanted; }, 15000))
        << "SIZE.DBF holds " << platform::join_text_lines(day2_sizes(day));
    day.figure("Setup > Sizes: SIZE.DBF " + std::to_string(sizes_before.size()) + " -> " +
               std::to_string(day2_sizes(day).size()) + " sizes, the new one " + kNewSize + " (" +
               day.snapshot("day2_step1_sizes") + ")");
    ASSERT_NO_FATAL_FAILURE(desk.key("Escape"));
    settle(1000);
    day.figure("  the sizes took " +
               day2_money(std::chrono::duration<double>(std::chrono::steady_clock::now() - sizes_started).count()) +
               " s");

    // Groups > Vendors opens on V100. F3 edits; "Apply to PLU", Yes to its question, Return
    // on its summary; F3 saves the vendor and Close closes the window.
    const auto vendor_started = std::chrono::steady_clock::now();
    ASSERT_NO_FATAL_FAILURE(desk.open_menu(kGroupsX, kMenuBarY));
    ASSERT_NO_FATAL_FAILURE(desk.click(kVendorsX, kVendorsY));
    ASSERT_TRUE(testsupport::wait_until([&] { return day2_vendor_window_shown(desk); }, 15000))
        << "the vendor window did not open";
    settle(1500);
    ASSERT_NO_FATAL_FAILURE(desk.key("F3"));
    settle(800);
    ASSERT_NO_FATAL_FAILURE(desk.click(kApplyX, kApplyY));
    settle(1500);
    ASSERT_NO_FATAL_FAILURE(desk.click(kApplyYesX, kApplyYesY));
    const auto applied = [&] {
        for (const auto& [code, item] : day2_vendor_items(day, kVendor))
            if (std::fabs(item.discount - discount) > 0.005) return false;
        return true;
    };
    EXPECT_TRUE(testsupport::wait_until(applied, 15000)) << "Apply to PLU changed not every item of " << kVendor;
    settle(1000);
    const std::string summary_picture = day.snapshot("day2_step1_apply_summary");
    ASSERT_NO_FATAL_FAILURE(desk.key("Return"));
    settle(1000);
    ASSERT_NO_FATAL_FAILURE(desk.key("F3"));
    settle(1000);
    ASSERT_NO_FATAL_FAILURE(desk.click(kVendorCloseX, kVendorCloseY));
    EXPECT_TRUE(testsupport::wait_until([&] { return !day2_vendor_window_shown(desk); }, 15000))
        << "the vendor window did not close";
    const std::map<std::string, Day2Cost> items_after = day2_vendor_items(day, kVendor);
    EXPECT_EQ(items_after.size(), items_before.size());
    for (const auto& [code, item] : items_after) {
        SCOPED_TRACE(code);
        const Day2Cost& was = items_before.at(code);
        EXPECT_NEAR(item.cost, was.cost, 0.005) << "the cost itself stays";
        EXPECT_NEAR(item.discount, discount, 0.005);
        EXPECT_NEAR(item.actual, std::round((was.cost - was.cost * discount / 100) * 100) / 100, 0.005);
        day.figure("PLU " + code + ": cost " + day2_money(item.cost) + ", discount " + day2_money(was.discount) +
                   " -> " + day2_money(item.discount) + " %, actual cost " + day2_money(was.actual) + " -> " +
                   day2_money(item.actual));
    }
    day.figure("Groups > Vendors, Apply to PLU on " + std::string(kVendor) + " (its summary: " + summary_picture +
               ") took " +
               day2_money(std::chrono::duration<double>(std::chrono::steady_clock::now() - vendor_started).count()) +
               " s");

    // Items > Customers opens on C1: its Loyalty tab, "Award Points", the points and a reason
    // in the box, OK; the save adds them to what the customer holds. Close closes the form.
    const auto points_started = std::chrono::steady_clock::now();
    const Day2Points points_before = day2_points(day, kPointsCustomer);
    ASSERT_TRUE(points_before.found) << "no customer " << kPointsCustomer;
    const std::vector<std::string> log_before = day2_points_log(day, kPointsCustomer);
    ASSERT_NO_FATAL_FAILURE(desk.open_customers());
    settle(2500);
    ASSERT_NO_FATAL_FAILURE(desk.click(kLoyaltyTabX, kLoyaltyTabY));
    settle(500);
    ASSERT_NO_FATAL_FAILURE(desk.click(kAwardX, kAwardY));
    ASSERT_TRUE(testsupport::wait_until([&] { return desk.window_shown(kAwardTitle); }, 10000))
        << "\"Award Points\" showed no points box";
    settle(300);
    ASSERT_NO_FATAL_FAILURE(desk.type(std::to_string(static_cast<int>(kPointsAwarded))));
    ASSERT_NO_FATAL_FAILURE(desk.key("Tab"));
    ASSERT_NO_FATAL_FAILURE(desk.type(kPointsReason));
    ASSERT_NO_FATAL_FAILURE(desk.click(kAwardOkX, kAwardOkY));
    const auto awarded = [&] {
        const Day2Points now = day2_points(day, kPointsCustomer);
        return std::fabs(now.balance - points_before.balance - kPointsAwarded) < 0.005;
    };
    EXPECT_TRUE(testsupport::wait_until(awarded, 15000)) << kPointsCustomer << "'s points did not change";
    const std::string loyalty_picture = day.snapshot("day2_step1_loyalty");
    ASSERT_NO_FATAL_FAILURE(desk.click(kCustomerCloseX, kCustomerCloseY));
    settle(1000);
    const Day2Points points_after = day2_points(day, kPointsCustomer);
    EXPECT_NEAR(points_after.awarded, points_before.awarded + kPointsAwarded, 0.005);
    EXPECT_NEAR(points_after.redeemed, points_before.redeemed, 0.005);
    std::vector<std::string> log_wanted = log_before;
    log_wanted.push_back("2|" + std::to_string(std::llround(kPointsAwarded * 100)) + "|" +
                         std::to_string(std::llround(points_before.balance * 100)) + "|" +
                         std::to_string(std::llround(points_after.balance * 100)) + "|" + kPointsReason);
    EXPECT_EQ(day2_points_log(day, kPointsCustomer), log_wanted);
    day.figure("Items > Customers, " + std::string(kPointsCustomer) + " Loyalty > Award Points " +
               day2_money(kPointsAwarded) + ": balance " + day2_money(points_before.balance) + " -> " +
               day2_money(points_after.balance) + ", awarded " + day2_money(points_before.awarded) + " -> " +
               day2_money(points_after.awarded) + ", AT_POINT.DBF rows " + std::to_string(log_before.size()) +
               " -> " + std::to_string(day2_points_log(day, kPointsCustomer).size()) + " (" + loyalty_picture +
               ") took " +
               day2_money(std::chrono::duration<double>(std::chrono::steady_clock::now() - points_started).count()) +
               " s");

    ASSERT_NO_FATAL_FAILURE(desk.sign_out_and_close());
    day.figure("storedesk: signed out and closed");

    day.figure("day 2 step 1 took " +
               day2_money(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count()) + " s");
}

} // namespace storeday
