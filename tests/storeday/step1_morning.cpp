// Morning: the manager signs in to the back office, changes one item's price and adds a new
// item in the item window reached through storedesk's own menu, then closes the window and
// leaves the program as a person would. The item table holds both, each register's change
// feed one item line for each with the fields the register's feed pass applies.
#include "store_day.h"
#include "store_desk.h"

#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "build_paths.h"
#include "demo_register.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "platform/text/strings.h"
#include "register/sync/sync_engine.h"
#include "shared/feed/feed_files.h"
#include "shared/feed/feed_line.h"

namespace storeday {
namespace {

// Places in storedesk's windows, relative to its main window (shown at the screen's top left
// corner over the whole screen on a display without a window manager).
constexpr int kMorningSystemMenuX = 30, kMorningSystemMenuY = 8; // the main window's "System"
constexpr int kMorningFirstMenuX = 30, kMorningMenuBarY = 51;     // "Main Menu": "Setup"
constexpr int kMorningCodeX = 260, kMorningCodeY = 182;           // Page 1's "Item Code:"

// Lines of the item window's diagnostic log that mark its steps.
constexpr const char* kMorningInsert = "Before insert";

std::string morning_money(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

// One item of the item table, each field read by its layout's type.
struct MorningItem {
    bool found = false;
    std::string description;
    long long department = 0;
    std::string tax;
    double price = 0;
};

MorningItem morning_item(const StoreDay& day, const std::string& code) {
    platform::data::Table t;
    t.SetDatabaseName(day.data());
    t.SetTableName("PLU");
    t.SetIndexName("CODE");
    t.Open();
    MorningItem item;
    if (!t.FindKey({platform::data::FieldValue(code)})) return item;
    item.found = true;
    item.description = platform::trim(t.FieldByName("DESC").AsString());
    item.department = t.FieldByName("DEPT").AsInteger();
    item.tax = platform::trim(t.FieldByName("TAX_CODE").AsString());
    item.price = t.FieldByName("PRICE").AsFloat();
    return item;
}

// The store numbers of the item's rows in the item-by-store table.
std::vector<long long> morning_store_rows(const StoreDay& day, const std::string& code) {
    platform::data::Table t;
    t.SetDatabaseName(day.data());
    t.SetTableName("PLUSTORE");
    t.Open();
    std::vector<long long> stores;
    for (t.First(); !t.Eof(); t.Next())
        if (platform::trim(t.FieldByName("CODE").AsString()) == code)
            stores.push_back(t.FieldByName("STORE_").AsInteger()); // STORE# in the layout
    return stores;
}

// An item line of a terminal's feed as its feed pass reads it: record 183, kind 1 (amounts in
// cents), the item code, then tagged values (tag character + value).
struct MorningFeedLine {
    std::string file;
    std::vector<std::string> fields;
    std::optional<std::string> tag(char t) const {
        for (std::size_t n = 3; n < fields.size(); ++n)
            if (!fields[n].empty() && fields[n][0] == t) return fields[n].substr(1);
        return std::nullopt;
    }
};

// The item lines of `code` in a terminal's feed and in its pending file (the lines a writer
// leaves there while another program holds the feed's lock).
std::vector<MorningFeedLine> morning_feed_lines(const std::string& terminal, const std::string& code) {
    const shared::FeedFiles files(terminal, shared::kItemFeedExtension);
    std::vector<MorningFeedLine> out;
    for (const std::string& path : {files.feed, files.pending}) {
        if (!platform::fs::file_exists(path)) continue;
        for (const std::string& line : platform::split_text_lines(platform::fs::read_file(path))) {
            std::vector<std::string> fields = platform::split(line, shared::kFeedSeparator);
            if (fields.size() > 3 && fields[0] == "183" && fields[1] == "1" && platform::trim(fields[2]) == code)
                out.push_back({path.substr(path.find_last_of("/\\") + 1), std::move(fields)});
        }
    }
    return out;
}

using MorningDesk = StoreDesk;

} // namespace

void morning(StoreDay& day) {
    day.step(1, "Morning: the manager changes a price and adds an item");
    const auto started = std::chrono::steady_clock::now();

    const MorningItem before = morning_item(day, kRepricedItem);
    ASSERT_TRUE(before.found) << kRepricedItem;
    ASSERT_NEAR(before.price, kRepricedFrom, 0.005) << "the demo store's " << kRepricedItem;
    ASSERT_FALSE(morning_item(day, kNewItem).found) << kNewItem << " is already in the demo store";

    MorningDesk desk(day);
    ASSERT_NO_FATAL_FAILURE(desk.start());
    ASSERT_GT(desk.pid(), 0);

    // The manager at the login window: user number, Tab, password, Return.
    ASSERT_TRUE(testsupport::wait_until([&] { return desk.login_shown(); }, 30000))
        << "storedesk did not show its login window";
    desk.type("1");
    desk.key("Tab");
    desk.type("manager1");
    desk.key("Return");
    const auto is_main = [](const std::string& name) { return name.rfind("DEMO STORE", 0) == 0; };
    ASSERT_TRUE(testsupport::wait_until(
        [&] {
            return platform::fs::file_exists(day.office() + "/UserInfo.dat") &&
                   desk.screen().focus_window(is_main, "Orvanta");
        },
        30000))
        << "the manager's login did not reach the main window";
    for (const std::string& id : desk.screen().visible_windows("Orvanta"))
        if (is_main(desk.screen().window_name(id))) desk.main_window = id;
    ASSERT_FALSE(desk.main_window.empty());
    day.figure("storedesk: manager (user 1) signed in");

    // Items > PLU Maintenance: the first menu of "Main Menu" opens, three steps right reach
    // Items with its first entry chosen.
    ASSERT_NO_FATAL_FAILURE(desk.open_menu(kMorningFirstMenuX, kMorningMenuBarY));
    for (const char* step : {"Right", "Right", "Right", "Return"})
        ASSERT_NO_FATAL_FAILURE(desk.key(step));
    ASSERT_TRUE(desk.logged(kItemWindowOpened, 1, 30000)) << "the item window did not open" << desk.log_tail();

    // The repriced item by the active search, its record view (Esc), Page 1.
    ASSERT_NO_FATAL_FAILURE(desk.click(kItemSearchX, kItemSearchY, 3));
    desk.type(kRepricedItem);
    desk.key("Return");
    const int keys_before = desk.log_count(kItemKeyDown);
    desk.key("Escape");
    ASSERT_TRUE(desk.logged(kItemKeyDown, keys_before + 1, 10000)) << "the item window took no keys" << desk.log_tail();
    ASSERT_NO_FATAL_FAILURE(desk.click(kItemPage1X, kItemPage1Y));

    // Edit (F3), the new price in "Price:", save (F2).
    desk.key("F3");
    ASSERT_NO_FATAL_FAILURE(desk.click(kItemDescriptionX, kItemDescriptionY));
    for (int n = 0; n < kItemTabsDescriptionToPrice; ++n)
        desk.key("Tab");
    desk.key("ctrl+a");
    desk.type(morning_money(kRepricedTo));
    desk.key("F2");
    ASSERT_TRUE(desk.logged(kItemPosted, 1, 20000)) << "the price change was not saved" << desk.log_tail();

    // A new item (F2 in the record view): its code, the description two steps on (past the
    // UPC), the department by its number in the department list, the price and the tax code;
    // save (F2).
    desk.key("F2");
    ASSERT_TRUE(desk.logged(kMorningInsert, 1, 10000)) << "F2 made no new item" << desk.log_tail();
    ASSERT_NO_FATAL_FAILURE(desk.click(kMorningCodeX, kMorningCodeY));
    desk.type(kNewItem);
    desk.key("Tab");
    desk.key("Tab");
    desk.type(kNewItemDescription);
    desk.key("Tab");
    desk.type(std::to_string(kNewItemDepartment));
    for (int n = 0; n < kItemTabsDescriptionToPrice - 1; ++n)
        desk.key("Tab");
    desk.key("ctrl+a");
    desk.type(morning_money(kNewItemPrice));
    desk.key("Tab");
    desk.key("ctrl+a");
    desk.type(kNewItemTax);
    const std::string picture = day.snapshot("step1_new_item");
    desk.key("F2");
    ASSERT_TRUE(desk.logged(kItemPosted, 2, 20000)) << "the new item was not saved" << desk.log_tail();
    day.figure("the new item's Page 1 before its save: " + picture);

    // The window closes (Esc in the record view), System > Exit signs the manager out to the
    // login window, whose Close ends the program.
    desk.key("Escape");
    ASSERT_NO_FATAL_FAILURE(desk.open_menu(kMorningSystemMenuX, kMorningSystemMenuY));
    for (const char* step : {"Down", "Down", "Return"})
        ASSERT_NO_FATAL_FAILURE(desk.key(step));
    EXPECT_TRUE(testsupport::wait_until([&] { return desk.login_shown(); }, 10000))
        << "System > Exit did not sign the manager out";
    for (const char* step : {"Tab", "Tab", "Tab", "space"}) // User Number, Password, Ok, Close
        ASSERT_NO_FATAL_FAILURE(desk.key(step));
    const pid_t pid = desk.pid();
    const bool ended = testsupport::wait_until([&] { return !process_running(pid); }, 10000);
    EXPECT_TRUE(ended) << "storedesk did not end from its login window's Close";
    if (!ended && pid > 0) ::kill(pid, SIGKILL);
    const int status = desk.wait();
    EXPECT_EQ(status, 0) << "storedesk's exit status";
    day.figure("storedesk: signed out and closed, exit status " + std::to_string(status));
    desk.restore_log_setting();

    // The item table: the new price, the new item with its department, tax and price.
    const MorningItem repriced = morning_item(day, kRepricedItem);
    EXPECT_NEAR(repriced.price, kRepricedTo, 0.005);
    EXPECT_EQ(repriced.description, before.description);
    EXPECT_EQ(repriced.department, before.department);
    EXPECT_EQ(repriced.tax, before.tax);
    day.figure(std::string("PLU ") + kRepricedItem + " " + repriced.description + ": price " +
               morning_money(before.price) + " -> " + morning_money(repriced.price));
    const MorningItem added = morning_item(day, kNewItem);
    ASSERT_TRUE(added.found) << kNewItem << " is not in the item table";
    EXPECT_EQ(added.description, kNewItemDescription);
    EXPECT_EQ(added.department, kNewItemDepartment);
    EXPECT_EQ(added.tax, kNewItemTax);
    EXPECT_NEAR(added.price, kNewItemPrice, 0.005);
    day.figure(std::string("PLU ") + kNewItem + " added: \"" + added.description + "\", department " +
               std::to_string(added.department) + ", tax code " + added.tax + ", price " +
               morning_money(added.price));
    // The new item's rows by store, one for each store of the store table, as the item form
    // makes them; nothing on hand yet.
    const std::vector<long long> stores = morning_store_rows(day, kNewItem);
    const std::vector<long long> repriced_stores = morning_store_rows(day, kRepricedItem);
    EXPECT_EQ(stores, repriced_stores) << "the new item's rows by store differ from an existing item's";
    std::string store_list;
    for (const long long s : stores)
        store_list += (store_list.empty() ? "" : ", ") + std::to_string(s);
    day.figure("PLUSTORE rows of " + std::string(kNewItem) + ": stores " + store_list);

    // Every register's change feed: one item line for each item, with the fields the
    // register's feed pass applies to its item table (tag 3 description, 4 department, 5 price
    // in cents, a tax code).
    struct Expected {
        const char* code;
        std::string description;
        long long department;
        std::string tax;
        double price;
    };
    const Expected expected[] = {
        {kRepricedItem, before.description, before.department, before.tax, kRepricedTo},
        {kNewItem, kNewItemDescription, kNewItemDepartment, kNewItemTax, kNewItemPrice},
    };
    for (int terminal = 1; terminal <= 4; ++terminal) {
        std::string summary = "term" + std::to_string(terminal) + ":";
        for (const Expected& e : expected) {
            SCOPED_TRACE("term" + std::to_string(terminal) + " item " + e.code);
            const std::vector<MorningFeedLine> lines = morning_feed_lines(day.term(terminal), e.code);
            EXPECT_EQ(lines.size(), 1u);
            if (lines.empty()) {
                summary += std::string(" ") + e.code + " missing;";
                continue;
            }
            const MorningFeedLine& line = lines.front();
            const long long cents = std::llround(e.price * 100);
            EXPECT_EQ(line.tag('3'), e.description);
            EXPECT_EQ(line.tag('4'), std::to_string(e.department));
            EXPECT_EQ(line.tag('5'), std::to_string(cents));
            EXPECT_EQ(line.tag('a'), e.tax);
            summary += std::string(" ") + line.file + " " + e.code + " [3]" + line.tag('3').value_or("-") +
                       " [4]" + line.tag('4').value_or("-") + " [5]" + line.tag('5').value_or("-") + " [a]" +
                       line.tag('a').value_or("-") + " (" + std::to_string(line.fields.size()) + " fields);";
        }
        day.figure(summary);
    }

    // The register's own feed pass applies these lines. The day's feeds stay for the day's
    // registers: a scratch demo store's terminal 1 gets term1's two item lines, one pass runs,
    // and its item table then holds both items as the office saved them.
    {
        const std::string scratch = day.tmp + "/fc";
        testsupport::ChildProcess builder;
        builder.start(build_paths::demostore_program(), {scratch});
        builder.close_stdin();
        while (builder.read_line(60000)) {
        }
        ASSERT_EQ(builder.wait(), 0) << "the scratch demo store was not built in " << scratch;
        testsupport::make_demo_store_synchronise(scratch, reg::link_mode::DirectStock);
        std::string feed;
        for (const Expected& e : expected)
            for (const MorningFeedLine& line : morning_feed_lines(day.term(1), e.code)) {
                for (std::size_t n = 0; n < line.fields.size(); ++n)
                    feed += (n ? std::string(1, shared::kFeedSeparator) : std::string()) + line.fields[n];
                feed += "\r\n";
            }
        platform::fs::write_file(shared::FeedFiles(scratch + "/term1", shared::kItemFeedExtension).feed, feed);
        testsupport::ChildProcess till;
        till.start(build_paths::item_feed_pass(), {scratch, "1"});
        ASSERT_GT(till.pid(), 0);
        ASSERT_EQ(till.read_line(30000), "ready");
        ASSERT_TRUE(till.write_line("pass"));
        ASSERT_EQ(till.read_line(30000), "PASSED");
        std::string applied;
        for (const Expected& e : expected) {
            SCOPED_TRACE(std::string("the register's item ") + e.code);
            ASSERT_TRUE(till.write_line(std::string("item ") + e.code));
            const std::string answer = till.read_line(30000).value_or("(nothing)");
            applied += " " + std::string(e.code) + " " + answer + ";";
            ASSERT_EQ(answer.rfind("ITEM ", 0), 0u) << answer;
            const std::vector<std::string> values = platform::split(answer.substr(5), '|');
            ASSERT_EQ(values.size(), 4u) << answer;
            EXPECT_EQ(values[0], e.description);
            EXPECT_EQ(values[1], std::to_string(e.department));
            EXPECT_EQ(values[2], e.tax);
            EXPECT_NEAR(std::stod(values[3]), e.price, 0.005);
        }
        till.close_stdin();
        EXPECT_EQ(till.wait(), 0);
        day.figure("the register's feed pass applies term1's lines (on a scratch store):" + applied);
        std::error_code ignored;
        std::filesystem::remove_all(scratch, ignored);
    }

    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    char wall[64];
    std::snprintf(wall, sizeof wall, "step 1 took %.1f s", seconds);
    day.figure(wall);
}

} // namespace storeday
