// The real receivedesk in a real window on a fresh demo store: the store receives a 16-digit
// gift card, an item with no cost (the demo's 1001, 12 at 1.10), an item brought in at no cost
// and then at 1.10 (1003: 24 at 0 on a second open receipt, then the demo receipt's 12 at
// 1.10) and an item whose store row differs from the item's on-hand (1002: 8 in PLU, 5 in
// PLUSTORE). The manager opens the second receipt from the list and posts it, goes back to the
// list, opens the demo receipt, adds the gift card 5004 typing its number into the serial
// entry, and posts it; the tables and the feed then hold the card whole, the average costs
// read 1.100 and 0.367, and each stock row holds its own sum.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "build_paths.h"
#include "office_road.h"
#include "platform/data/table.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "shared/settings/storetag.h"
#include "temp_dir.h"

namespace stock_and_cards_road_test {
namespace {

namespace pd = platform::data;

// Places relative to the main window (900 x 600 at the screen's top left): the list's "Next"
// and "First", "Edit", the receipt page's "Post Receipt", "Product Code:" box, and its File
// menu's "Exit".
constexpr int kNextX = 62, kNextY = 546;
constexpr int kEditX = 406, kEditY = 546;
constexpr int kPostX = 812, kPostY = 284;
constexpr int kListFirstX = 234, kListFirstY = 546;
constexpr int kFileX = 20, kFileY = 8, kExitX = 45, kExitY = 119;
constexpr int kCodeX = 223, kCodeY = 310;
// The serial entry's "Add" and "Receive", relative to its window.
constexpr int kEntryAddX = 317, kEntryAddY = 105;
constexpr int kEntryReceiveX = 317, kEntryReceiveY = 161;

constexpr const char* kCard = "7000000000000099";

class StockAndCardsRoad : public testsupport::OfficeRoad {
protected:
    std::unique_ptr<pd::Table> open_table(const std::string& name) {
        auto table = std::make_unique<pd::Table>(&clock);
        table->SetDatabaseName(data);
        table->SetTableName(name);
        table->Open();
        return table;
    }
    static std::string text(const pd::DataSet& table, const char* field) {
        return platform::trim(table.FieldByName(field).AsString());
    }
    // The first row whose fields read the texts given; false when none.
    static bool find_row(pd::DataSet& table, const std::vector<std::pair<const char*, std::string>>& where) {
        for (table.First(); !table.Eof(); table.Next()) {
            bool all = true;
            for (const auto& [field, value] : where)
                all = all && text(table, field) == value;
            if (all) return true;
        }
        return false;
    }
    void set_number(const std::string& table_name, const std::vector<std::pair<const char*, std::string>>& where,
                    const char* field, double value) {
        auto table = open_table(table_name);
        ASSERT_TRUE(find_row(*table, where)) << table_name;
        table->Edit();
        table->FieldByName(field).SetAsFloat(value);
        table->Post();
    }
    std::optional<double> number(const std::string& table_name,
                                 const std::vector<std::pair<const char*, std::string>>& where, const char* field) {
        auto table = open_table(table_name);
        if (!find_row(*table, where) || table->FieldByName(field).IsNull()) return std::nullopt;
        return table->FieldByName(field).AsFloat();
    }
    int receipt_status(const std::string& idnum) {
        auto headers = open_table("RECHEAD.DBF");
        if (!find_row(*headers, {{"IDNUM", idnum}})) return -1;
        return headers->FieldByName("STATUS").AsInteger();
    }

    // The demo store made ready: serialized inventory on, item 5004 a gift card (serial kind
    // 5; the demo's gift-card host keeps the cards in GIFTCARD.DBF), 1002 with 8 in PLU and 5
    // in its store row, and a second open receipt 000003 of 24 x 1003 at no cost.
    void prepare_store() {
        {
            shared::TStoreTag store(data, "storetag.dat");
            store.writesupport_serialized_inventory(true);
            ASSERT_TRUE(store.Post());
        }
        ASSERT_NO_FATAL_FAILURE(set_number("PLU.DBF", {{"CODE", "5004"}}, "SERIAL_", 5));
        ASSERT_NO_FATAL_FAILURE(set_number("PLU.DBF", {{"CODE", "1002"}}, "OH_QTY", 8));
        ASSERT_NO_FATAL_FAILURE(set_number("PLUSTORE.DBF", {{"CODE", "1002"}, {"STORE_", "1"}}, "OH_QTY", 5));
        {
            auto headers = open_table("RECHEAD.DBF");
            ASSERT_TRUE(find_row(*headers, {{"IDNUM", "000001"}}));
            std::vector<pd::FieldValue> values;
            for (int i = 0; i < headers->FieldCount(); ++i)
                values.push_back(headers->Fields(i).Value());
            headers->Append();
            for (int i = 0; i < headers->FieldCount(); ++i)
                headers->Fields(i).SetValue(values[static_cast<std::size_t>(i)]);
            headers->FieldByName("IDNUM").SetAsString("000003");
            headers->FieldByName("INVOICE_").SetAsString("");
            headers->FieldByName("DESC").SetAsString("Free samples");
            headers->Post();
        }
        auto lines = open_table("RECDET.DBF");
        lines->Append();
        lines->FieldByName("IDNUM").SetAsString("000003");
        lines->FieldByName("CODE").SetAsString("1003");
        lines->FieldByName("XFER_QTY").SetAsFloat(24);
        lines->FieldByName("UNP_RCPT").SetAsFloat(24);
        lines->FieldByName("UNIT_COST").SetAsFloat(0);
        lines->Post();
    }

    // The text of every register feed file of the store.
    std::string feeds() {
        std::string all;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(store))
            if (entry.path().filename() == "UPDATES.PLU") all += testsupport::read_whole_file(entry.path().string());
        return all;
    }

    platform::SystemClock clock;
};

TEST_F(StockAndCardsRoad, PostingKeepsTheCardWholeAveragesAtThePostingCostAndMovesEachStockRowFromItsOwn) {
    ASSERT_NO_FATAL_FAILURE(start_screen_and_store());
    if (IsSkipped()) return;
    ASSERT_NO_FATAL_FAILURE(prepare_store());
    const std::string feeds_before = feeds();
    start_in_office(build_paths::receivedesk_program());
    // The program's sign-in window bears the program's title.
    ASSERT_TRUE(testsupport::wait_until(
        [&] { return screen.focus_window([](const std::string& name) { return name == "Stock Receipts"; }, ""); },
        30000))
        << "no sign-in window";
    settle(500);
    type("1");
    key("Tab");
    type("manager1");
    key("Return");
    settle(2500);
    ASSERT_NO_FATAL_FAILURE(find_main_window("Stock Receipts"));
    settle(500);

    // The list's second open receipt, 000003: Edit, Post Receipt.
    ASSERT_NO_FATAL_FAILURE(click(kNextX, kNextY));
    settle(500);
    ASSERT_NO_FATAL_FAILURE(click(kEditX, kEditY));
    settle(1500);
    keep_screen("stock_road_000003.png");
    ASSERT_NO_FATAL_FAILURE(click(kPostX, kPostY));
    ASSERT_TRUE(testsupport::wait_until([&] { return receipt_status("000003") == 1; }, 20000))
        << "receipt 000003 was not posted";
    settle(800);
    EXPECT_EQ(number("PLU.DBF", {{"CODE", "1003"}}, "OH_QTY"), 24.0);
    EXPECT_EQ(number("PLU.DBF", {{"CODE", "1003"}}, "AVG_COST"), 0.0);

    // File > Exit to the list, "First" (000001, the demo receipt) and "Edit".
    ASSERT_NO_FATAL_FAILURE(click(kFileX, kFileY));
    settle(700);
    ASSERT_NO_FATAL_FAILURE(click(kExitX, kExitY));
    settle(1200);
    ASSERT_NO_FATAL_FAILURE(click(kListFirstX, kListFirstY));
    settle(500);
    ASSERT_NO_FATAL_FAILURE(click(kEditX, kEditY));
    settle(1500);
    ASSERT_EQ(receipt_status("000001"), 0);

    // The gift card 5004 with quantity 1: the serial entry opens; the card typed, "Add",
    // "Receive".
    ASSERT_NO_FATAL_FAILURE(click(kCodeX, kCodeY));
    type("5004");
    key("Return");
    settle(300);
    type("1");
    key("Return");
    settle(300);
    key("Return"); // "Add", which has the focus
    std::string entry;
    ASSERT_TRUE(testsupport::wait_until(
        [&] {
            for (const std::string& id : screen.visible_windows(""))
                if (screen.window_name(id).rfind("Serial Number Entry", 0) == 0) entry = id;
            return !entry.empty();
        },
        10000))
        << "the serial entry did not open";
    settle(800);
    type(kCard);
    key("Return");
    settle(300);
    const auto click_entry = [&](int x, int y) {
        ASSERT_EQ(screen.xdotool({"mousemove", "--window", entry, std::to_string(x), std::to_string(y), "click", "1"}),
                  0);
    };
    ASSERT_NO_FATAL_FAILURE(click_entry(kEntryAddX, kEntryAddY));
    settle(700);
    keep_screen("stock_road_serial_entry.png");
    ASSERT_NO_FATAL_FAILURE(click_entry(kEntryReceiveX, kEntryReceiveY));
    settle(1200);
    EXPECT_FALSE(window_shown("Warning — Stock Receipts")) << "the card was refused";
    {
        // Stored whole as typed, before posting.
        auto lines = open_table("RECDET.DBF");
        ASSERT_TRUE(find_row(*lines, {{"IDNUM", "000001"}, {"CODE", "5004"}, {"ESN", kCard}}));
    }
    keep_screen("stock_road_000001.png");

    // Post Receipt.
    ASSERT_NO_FATAL_FAILURE(click(kPostX, kPostY));
    ASSERT_TRUE(testsupport::wait_until([&] { return receipt_status("000001") == 1; }, 20000))
        << "receipt 000001 was not posted";
    settle(800);
    keep_screen("stock_road_posted.png");

    // 12 at 1.10 into an item with no stock and no cost.
    EXPECT_EQ(number("PLU.DBF", {{"CODE", "1001"}}, "OH_QTY"), 12.0);
    EXPECT_EQ(number("PLU.DBF", {{"CODE", "1001"}}, "AVG_COST"), 1.1);
    EXPECT_EQ(number("PLU.DBF", {{"CODE", "1001"}}, "COST"), std::nullopt);
    // 24 at no cost, then 12 at 1.10: (24 x 0 + 12 x 1.10) / 36.
    EXPECT_EQ(number("PLU.DBF", {{"CODE", "1003"}}, "OH_QTY"), 36.0);
    EXPECT_EQ(number("PLU.DBF", {{"CODE", "1003"}}, "AVG_COST"), 0.367);
    // Each stock row takes the 12 onto its own quantity.
    EXPECT_EQ(number("PLU.DBF", {{"CODE", "1002"}}, "OH_QTY"), 20.0);
    EXPECT_EQ(number("PLUSTORE.DBF", {{"CODE", "1002"}, {"STORE_", "1"}}, "OH_QTY"), 17.0);
    EXPECT_EQ(number("PLUSTORE.DBF", {{"CODE", "1002"}, {"STORE_", "2"}}, "OH_QTY"), 0.0);
    EXPECT_EQ(number("PLUSTORE.DBF", {{"CODE", "1001"}, {"STORE_", "1"}}, "OH_QTY"), 12.0);

    // The gift card, whole, in the card table, the line, the history and the feed.
    {
        auto cards = open_table("GIFTCARD.DBF");
        EXPECT_TRUE(find_row(*cards, {{"CARDNUM", kCard}}));
        EXPECT_FALSE(find_row(*cards, {{"CARDNUM", std::string(kCard).substr(0, 15)}}));
    }
    {
        auto lines = open_table("RECDET.DBF");
        ASSERT_TRUE(find_row(*lines, {{"IDNUM", "000001"}, {"CODE", "5004"}}));
        EXPECT_EQ(text(*lines, "ESN"), kCard);
        EXPECT_TRUE(lines->FieldByName("POSTED_").AsBoolean());
    }
    {
        auto history = open_table("TRANHIST.DBF");
        EXPECT_TRUE(find_row(*history, {{"CODE", "5004"}, {"ESN", kCard}}));
    }
    EXPECT_EQ(feeds_before.find(kCard), std::string::npos);
    const std::string feed = feeds();
    EXPECT_NE(feed.find(kCard), std::string::npos) << feed;
}

} // namespace
} // namespace stock_and_cards_road_test
