// The stock movement of a posted receipt line over tables made by tablesmith in a temporary
// store on a fixed clock: unit conversion, head-office and single-store movements with their
// history rows, costs and average cost, kits, lines of nothing, the sending store of the
// multi-store switch, transfers in transit, the first receipt date, and items another
// program holds (a real child process keeping the record's lock).
#include "receivedesk/app/line_stock.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "child_process.h"
#include "platform/data/field.h"
#include "platform/text/strings.h"
#include "platform/time/datetime.h"
#include "platform/ui/record_lock_window.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/record_lock_wait.h"
#include "table_classes_fixture.h"

namespace receivedesk {
namespace {

namespace pd = platform::data;

using StockRow = std::vector<std::pair<std::string, pd::FieldValue>>;

pd::FieldValue sv(const char* text) {
    return pd::FieldValue{std::string(text)};
}
pd::FieldValue iv(int value) {
    return pd::FieldValue{static_cast<std::int64_t>(value)};
}
pd::FieldValue dv(double value) {
    return pd::FieldValue{value};
}
pd::FieldValue bv(bool value) {
    return pd::FieldValue{value};
}

// One stock history row as read back.
struct StockHistoryRow {
    int type = 0;
    std::string code;
    int store = 0;
    double qty = 0;
    std::optional<double> before, after;
    std::string reference;
    double cur_cost = 0;
    double cur_price = 0;
};

class LineStockTest : public bo_test::TablesTest {
protected:
    LineStockTest()
        : wait(
              clock, [this](int) { pumped(); }, notice) {}

    void SetUp() override {
        TablesTest::SetUp();
        make_tables({"RECHEAD", "RECDET", "PLU", "PLUSTORE", "TRANHIST", "KITDETS"});
        settings.store_num = 3;
    }
    void put(const std::string& table, const StockRow& row) {
        bo::TOrvantaTable t(setup, clock);
        t.SetTableName(table);
        t.Open();
        t.Append();
        for (const auto& [name, value] : row)
            t.FieldByName(name).SetValue(value);
        t.Post();
    }
    void header(int store, int from_store) {
        put("RECHEAD.DBF", {{"IDNUM", sv("000007")}, {"STORE_", iv(store)}, {"FSTORE_", iv(from_store)}});
    }
    void line(const char* code, double quantity, double unit_cost = 1.5, StockRow more = {}) {
        StockRow row{{"IDNUM", sv("000007")},      {"CODE", sv(code)}, {"UNP_RCPT", dv(quantity)},
                     {"UNIT_COST", dv(unit_cost)}, {"ESN", sv("")},    {"POSTED_", bv(false)}};
        row.insert(row.end(), more.begin(), more.end());
        put("RECDET.DBF", row);
    }
    void item(const char* code, double on_hand, StockRow more = {}) {
        StockRow row{{"CODE", sv(code)}, {"OH_QTY", dv(on_hand)}, {"PRICE", dv(4.25)}, {"COST", dv(1.0)}};
        row.insert(row.end(), more.begin(), more.end());
        put("PLU.DBF", row);
    }
    void store_row(const char* code, int store, double on_hand) {
        put("PLUSTORE.DBF",
            {{"CODE", sv(code)}, {"STORE_", iv(store)}, {"OH_QTY", dv(on_hand)}, {"UPDATE", bv(false)}});
    }

    // PostLineStock on the first header and line.
    void post() {
        auto head = open("RECHEAD.DBF", "IDNUM");
        auto lines = open("RECDET.DBF", "CODE");
        auto items = open("PLU.DBF", "CODE");
        bo::TOrvantaTable rows(setup, clock);
        rows.SetTableName("PLUSTORE.DBF");
        auto history = MakeStockHistoryTable(setup, clock);
        bo::TOrvantaTable kits(setup, clock);
        kits.SetTableName("KITDETS.DBF");
        head->First();
        lines->First();
        LineStockHooks hooks;
        hooks.store_known = [this](int store) { return store != 0 && store != unknown_store; };
        hooks.write_line_feeds = [this, &lines] {
            feeds.push_back(platform::trim(lines->FieldByName("CODE").AsString()));
        };
        hooks.log = [this](const std::string& text) { log.push_back(text); };
        hooks.show_error = [this](const std::string& text) { shown.push_back(text); };
        LineStockPoster poster({*head, *lines, *items, rows, *history, kits}, settings, hooks, clock, wait);
        poster.PostLineStock();
    }

    double item_value(const char* code, const char* field) {
        auto t = open("PLU.DBF", "CODE");
        EXPECT_TRUE(t->FindKey({sv(code)})) << code;
        const pd::Field& f = t->FieldByName(field);
        return f.IsNull() ? -999 : f.AsFloat();
    }
    platform::TDateTime item_date(const char* code, const char* field) {
        auto t = open("PLU.DBF", "CODE");
        EXPECT_TRUE(t->FindKey({sv(code)})) << code;
        const pd::Field& f = t->FieldByName(field);
        return f.IsNull() ? -1 : f.AsDateTime();
    }
    bool item_null(const char* code, const char* field) {
        auto t = open("PLU.DBF", "CODE");
        EXPECT_TRUE(t->FindKey({sv(code)})) << code;
        return t->FieldByName(field).IsNull();
    }
    double store_on_hand(const char* code, int store) {
        auto t = open("PLUSTORE.DBF", "CODE");
        EXPECT_TRUE(t->FindKey({sv(code), dv(store)})) << code << " " << store;
        return t->FieldByName("OH_QTY").AsFloat();
    }
    bool store_updated(const char* code, int store) {
        auto t = open("PLUSTORE.DBF", "CODE");
        EXPECT_TRUE(t->FindKey({sv(code), dv(store)}));
        const pd::Field& f = t->FieldByName("UPDATE");
        return !f.IsNull() && f.AsBoolean();
    }
    bool line_posted() {
        auto t = open("RECDET.DBF", "");
        t->First();
        const pd::Field& f = t->FieldByName("POSTED_");
        return !f.IsNull() && f.AsBoolean();
    }
    std::vector<StockHistoryRow> history_rows() {
        auto t = open("TRANHIST.DBF", "");
        std::vector<StockHistoryRow> out;
        for (t->First(); !t->Eof(); t->Next()) {
            StockHistoryRow r;
            r.type = static_cast<int>(t->FieldByName("TYPE").AsInteger());
            r.code = platform::trim(t->FieldByName("CODE").AsString());
            r.store = static_cast<int>(t->FieldByName("STORE_").AsInteger());
            r.qty = t->FieldByName("QTY").AsFloat();
            if (!t->FieldByName("OH_BEFORE").IsNull()) r.before = t->FieldByName("OH_BEFORE").AsFloat();
            if (!t->FieldByName("OH_AFTER").IsNull()) r.after = t->FieldByName("OH_AFTER").AsFloat();
            r.reference = platform::trim(t->FieldByName("REFERENCE").AsString());
            r.cur_cost = t->FieldByName("CUR_COST").AsFloat();
            r.cur_price = t->FieldByName("CUR_PRICE").AsFloat();
            out.push_back(r);
        }
        return out;
    }
    std::string log_text() const {
        std::string out;
        for (const auto& l : log)
            out += l + "\n";
        return out;
    }
    // Each pump of the record-lock wait: the window noted, the holder let go at its time.
    void pumped() {
        ++pumps;
        if (notice.Window()) window_seen = true;
        if (release_at_ms >= 0 && clock.ticks_ms() >= release_at_ms && holder.running()) {
            holder.close_stdin();
            EXPECT_EQ(holder.wait(), 0);
            release_at_ms = -1;
        }
    }

    LineStockSettings settings;
    int unknown_store = -1;
    std::vector<std::string> feeds, log, shown;
    platform::ui::RecordLockNotice notice;
    bo::RecordLockWait wait;
    testsupport::ChildProcess holder;
    std::int64_t release_at_ms = -1;
    int pumps = 0;
    bool window_seen = false;
};

// ---- unit conversion ----

struct UomCase {
    const char* name;
    int uom;
    double quantity;
    double moved;
};
void PrintTo(const UomCase& c, std::ostream* os) {
    *os << c.name;
}
class LineStockUomTest : public LineStockTest, public ::testing::WithParamInterface<UomCase> {};

TEST_P(LineStockUomTest, TheItemsUnitConvertsTheQuantityMoved) {
    const UomCase& c = GetParam();
    header(3, 0);
    line("A", c.quantity);
    item("A", 1, {{"UOM_CONV", iv(c.uom)}});
    post();
    const auto rows = history_rows();
    ASSERT_EQ(rows.size(), 1u) << log_text();
    EXPECT_DOUBLE_EQ(rows[0].qty, c.moved);
    EXPECT_NEAR(item_value("A", "OH_QTY"), 1 + c.moved, 1e-4);
    EXPECT_TRUE(line_posted());
}

INSTANTIATE_TEST_SUITE_P(Units, LineStockUomTest,
                         ::testing::Values(UomCase{"PoundsToKilograms", 1, 11, 5.0},
                                           UomCase{"KilogramsToPounds", 2, 1, 2.2},
                                           UomCase{"NoConversion", 0, 4, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- head-office mode ----

TEST_F(LineStockTest, HeadOfficeTransferMovesBetweenTheStoresRowsWithTwoHistoryRows) {
    settings.head_office = true;
    header(3, 1);
    line("A", 4, 2.5);
    item("A", 12);
    store_row("A", 1, 10);
    store_row("A", 3, 2);
    post();
    EXPECT_DOUBLE_EQ(store_on_hand("A", 1), 6);
    EXPECT_DOUBLE_EQ(store_on_hand("A", 3), 6);
    EXPECT_DOUBLE_EQ(item_value("A", "OH_QTY"), 12);
    EXPECT_TRUE(store_updated("A", 1));
    EXPECT_TRUE(store_updated("A", 3));
    const auto rows = history_rows();
    ASSERT_EQ(rows.size(), 2u) << log_text();
    EXPECT_EQ(rows[0].type, 2);
    EXPECT_EQ(rows[0].store, 1);
    EXPECT_EQ(rows[0].before, 10);
    EXPECT_EQ(rows[0].after, 6);
    EXPECT_EQ(rows[1].type, 1);
    EXPECT_EQ(rows[1].store, 3);
    EXPECT_EQ(rows[1].before, 2);
    EXPECT_EQ(rows[1].after, 6);
    for (const auto& r : rows) {
        EXPECT_EQ(r.code, "A");
        EXPECT_DOUBLE_EQ(r.qty, 4);
        EXPECT_EQ(r.reference, "000007");
        EXPECT_DOUBLE_EQ(r.cur_cost, 2.5);
        EXPECT_DOUBLE_EQ(r.cur_price, 4.25);
    }
    EXPECT_TRUE(line_posted());
    // Each successful movement sends the line's records.
    EXPECT_EQ(feeds, (std::vector<std::string>{"A", "A"}));
    EXPECT_NE(log_text().find("look for: A\nfound: A\n"), std::string::npos) << log_text();
}

TEST_F(LineStockTest, HeadOfficeStoreWithoutARowGetsAHistoryRowWithoutOnHands) {
    settings.head_office = true;
    header(3, 0);
    line("A", 4);
    item("A", 99);
    store_row("A", 1, 10);
    store_row("A", 2, 5);
    post();
    const auto rows = history_rows();
    ASSERT_EQ(rows.size(), 1u) << log_text();
    EXPECT_EQ(rows[0].store, 3);
    EXPECT_FALSE(rows[0].before.has_value());
    EXPECT_FALSE(rows[0].after.has_value());
    EXPECT_DOUBLE_EQ(store_on_hand("A", 1), 10);
    EXPECT_DOUBLE_EQ(store_on_hand("A", 2), 5);
    EXPECT_FALSE(store_updated("A", 1));
    EXPECT_DOUBLE_EQ(item_value("A", "OH_QTY"), 15);
    EXPECT_TRUE(line_posted());
}

TEST_F(LineStockTest, AnUnknownSendingStoreIsNotMoved) {
    settings.head_office = true;
    unknown_store = 1;
    header(3, 1);
    line("A", 4);
    item("A", 12);
    store_row("A", 1, 10);
    store_row("A", 3, 2);
    post();
    EXPECT_DOUBLE_EQ(store_on_hand("A", 1), 10);
    EXPECT_DOUBLE_EQ(store_on_hand("A", 3), 6);
    EXPECT_DOUBLE_EQ(item_value("A", "OH_QTY"), 16);
    EXPECT_EQ(history_rows().size(), 1u);
}

// ---- single-store mode: quantities and costs ----

TEST_F(LineStockTest, SingleStoreReceiptRaisesOnHandChangesCostAndAveragesIt) {
    header(3, 0);
    line("A", 5, 3.0, {{"COSTCHANGE", bv(true)}});
    item("A", 5, {{"AVG_COST", dv(2.0)}, {"COST", dv(2.0)}});
    store_row("A", 3, 5);
    post();
    EXPECT_DOUBLE_EQ(item_value("A", "OH_QTY"), 10);
    EXPECT_DOUBLE_EQ(item_value("A", "COST"), 3.0);
    EXPECT_DOUBLE_EQ(item_value("A", "AVG_COST"), 2.5);
    EXPECT_DOUBLE_EQ(store_on_hand("A", 3), 10); // this store's row kept in step
    const auto rows = history_rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].type, 1);
    EXPECT_EQ(rows[0].before, 5);
    EXPECT_EQ(rows[0].after, 10);
    EXPECT_TRUE(line_posted());
    EXPECT_EQ(feeds, std::vector<std::string>{"A"});
}

TEST_F(LineStockTest, WithoutCostChangeTheCostStaysAndTheAverageUsesIt) {
    header(3, 0);
    line("A", 5, 3.0);
    item("A", 5, {{"COST", dv(2.0)}});
    post();
    EXPECT_DOUBLE_EQ(item_value("A", "COST"), 2.0);
    // (2 x 5 + 5 x 2) / 10: no average yet, the cost is the base.
    EXPECT_DOUBLE_EQ(item_value("A", "AVG_COST"), 2.0);
}

struct ActualCostCase {
    const char* name;
    double line_actual;
    double posted_at;
};
void PrintTo(const ActualCostCase& c, std::ostream* os) {
    *os << c.name;
}
class LineStockActualCostTest : public LineStockTest, public ::testing::WithParamInterface<ActualCostCase> {};

TEST_P(LineStockActualCostTest, TheActualCostOptionPostsAtTheLinesActualCost) {
    const ActualCostCase& c = GetParam();
    settings.use_actual_cost = true;
    header(3, 0);
    line("A", 2, 10.0, {{"ACTUALCOST", dv(c.line_actual)}, {"COSTCHANGE", bv(true)}});
    item("A", 0, {{"COST", dv(8.0)}, {"ACTUALCOST", dv(7.0)}});
    post();
    const auto rows = history_rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_DOUBLE_EQ(rows[0].cur_cost, c.posted_at);
    EXPECT_DOUBLE_EQ(item_value("A", "ACTUALCOST"), c.posted_at);
    EXPECT_DOUBLE_EQ(item_value("A", "COST"), 8.0);
}

INSTANTIATE_TEST_SUITE_P(ActualCost, LineStockActualCostTest,
                         ::testing::Values(ActualCostCase{"LinesActualCost", 9.0, 9.0},
                                           ActualCostCase{"ZeroActualCostTakesTheUnitCost", 0.0, 10.0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LineStockTest, OnHandOfMinusTwoReceivingTwoClearsTheAverageCost) {
    header(3, 0);
    line("A", 2, 3.0);
    item("A", -2, {{"AVG_COST", dv(2.0)}});
    post();
    EXPECT_DOUBLE_EQ(item_value("A", "OH_QTY"), 0);
    EXPECT_TRUE(item_null("A", "AVG_COST"));
}

// ---- average cost of an item with no cost ----

struct AverageCostCase {
    const char* name;
    double on_hand;
    pd::FieldValue avg_cost, cost;
    double quantity, unit_cost;
    bool cost_change;
    double average;
};
void PrintTo(const AverageCostCase& c, std::ostream* os) {
    *os << c.name;
}
class LineStockAverageCostTest : public LineStockTest, public ::testing::WithParamInterface<AverageCostCase> {};

TEST_P(LineStockAverageCostTest, TheReceivedUnitsOfAnItemWithNoCostStandAtThePostingCost) {
    const AverageCostCase& c = GetParam();
    header(3, 0);
    line("A", c.quantity, c.unit_cost, {{"COSTCHANGE", bv(c.cost_change)}});
    item("A", c.on_hand, {{"AVG_COST", c.avg_cost}, {"COST", c.cost}});
    post();
    ASSERT_TRUE(line_posted()) << log_text();
    EXPECT_NEAR(item_value("A", "AVG_COST"), c.average, 1e-9);
}

const pd::FieldValue kNull{};

INSTANTIATE_TEST_SUITE_P(
    AverageCost, LineStockAverageCostTest,
    ::testing::Values(
        // 12 x 1.10 / 12
        AverageCostCase{"NoStockAndNoCost", 0, kNull, kNull, 12, 1.10, false, 1.1},
        AverageCostCase{"NoStockAndACostOfZero", 0, kNull, dv(0), 12, 1.10, false, 1.1},
        // (12 x 1.10 + 24 x 0) / 36: the stock brought in at no cost keeps its average of 0
        AverageCostCase{"StockAtNoCostAndNoCost", 24, dv(0), kNull, 12, 1.10, false, 0.367},
        AverageCostCase{"StockAtNoCostAndACostOfZero", 24, dv(0), dv(0), 12, 1.10, false, 0.367},
        // An item with a cost keeps the rule: (2 x 5 + 5 x 2) / 10, the cost as the base
        AverageCostCase{"ACostWithoutAverage", 5, kNull, dv(2.0), 5, 3.0, false, 2.0},
        // An average of 0 with a cost: the cost is the base, (2 x 6 + 6 x 2) / 12
        AverageCostCase{"AZeroAverageWithACost", 6, dv(0), dv(2.0), 6, 3.0, false, 2.0},
        // The cost the line sets: (3 x 5 + 5 x 2) / 10
        AverageCostCase{"TheCostTheLineSets", 5, dv(2.0), kNull, 5, 3.0, true, 2.5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LineStockTest, TwentyFourAtNoCostThenTwelveAtOneTenAverageToPointThreeSixSeven) {
    header(3, 0);
    line("A", 24, 0);
    item("A", 0, {{"COST", kNull}});
    post();
    ASSERT_TRUE(line_posted()) << log_text();
    ASSERT_FALSE(item_null("A", "AVG_COST"));
    EXPECT_DOUBLE_EQ(item_value("A", "AVG_COST"), 0);
    {
        // The same line received again: 12 units at 1.10.
        auto lines = open("RECDET.DBF", "");
        lines->First();
        lines->Edit();
        lines->FieldByName("UNP_RCPT").SetAsFloat(12);
        lines->FieldByName("UNIT_COST").SetAsFloat(1.10);
        lines->FieldByName("POSTED_").SetAsBoolean(false);
        lines->Post();
    }
    post();
    ASSERT_TRUE(line_posted()) << log_text();
    EXPECT_DOUBLE_EQ(item_value("A", "OH_QTY"), 36);
    EXPECT_DOUBLE_EQ(item_value("A", "AVG_COST"), 0.367);
    EXPECT_TRUE(item_null("A", "COST")); // the cost is left as it was
}

// ---- single-store mode: the store's own row ----

TEST_F(LineStockTest, TheStoresRowTakesTheReceiptOntoItsOwnQuantity) {
    header(3, 0);
    line("A", 4);
    item("A", 5);
    store_row("A", 3, 7);
    store_row("A", 4, 2);
    post();
    EXPECT_DOUBLE_EQ(item_value("A", "OH_QTY"), 9);
    EXPECT_DOUBLE_EQ(store_on_hand("A", 3), 11);
    EXPECT_DOUBLE_EQ(store_on_hand("A", 4), 2);
    const auto rows = history_rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].before, 5); // the item's on-hand, as single-store mode keeps it
    EXPECT_EQ(rows[0].after, 9);
    EXPECT_TRUE(line_posted());
}

TEST_F(LineStockTest, TheStoresRowChangedByAnotherProgramWhileHeldTakesTheReceiptOntoThatChange) {
    header(3, 0);
    line("A", 4);
    item("A", 5);
    store_row("A", 3, 7);
    // Another program holds the store's row and sets it to 20 before letting go.
    holder.start(testsupport::helper_path("RECORDLOCKER"), {dir.file("PLUSTORE.DBF"), "1", "OH_QTY", "20"});
    ASSERT_EQ(holder.read_line(), std::optional<std::string>("locked"));
    release_at_ms = 1500;
    post();
    EXPECT_TRUE(window_seen);
    EXPECT_DOUBLE_EQ(store_on_hand("A", 3), 24);
    EXPECT_DOUBLE_EQ(item_value("A", "OH_QTY"), 9);
    EXPECT_TRUE(line_posted());
    EXPECT_TRUE(shown.empty());
}

// ---- kits ----

TEST_F(LineStockTest, AKitMovesItsComponentsAtNoCostAndIsMarkedPosted) {
    settings.kit_handling = true;
    header(3, 0);
    line("KIT", 3, 12.0);
    item("KIT", 1, {{"KIT_", iv(2)}});
    item("A", 10);
    item("B", 0);
    put("KITDETS.DBF", {{"KITCODE", sv("KIT")}, {"CODE", sv("A")}, {"QTY", dv(2)}});
    put("KITDETS.DBF", {{"KITCODE", sv("KIT")}, {"CODE", sv("B")}, {"QTY", dv(1)}});
    put("KITDETS.DBF", {{"KITCODE", sv("KIT2")}, {"CODE", sv("A")}, {"QTY", dv(5)}});
    post();
    EXPECT_DOUBLE_EQ(item_value("A", "OH_QTY"), 16);
    EXPECT_DOUBLE_EQ(item_value("B", "OH_QTY"), 3);
    EXPECT_DOUBLE_EQ(item_value("KIT", "OH_QTY"), 1);
    const auto rows = history_rows();
    ASSERT_EQ(rows.size(), 2u) << log_text();
    EXPECT_EQ(rows[0].code, "A");
    EXPECT_DOUBLE_EQ(rows[0].qty, 6);
    EXPECT_EQ(rows[1].code, "B");
    EXPECT_DOUBLE_EQ(rows[1].qty, 3);
    for (const auto& r : rows)
        EXPECT_DOUBLE_EQ(r.cur_cost, 0);
    EXPECT_TRUE(line_posted());
}

struct NothingMovedCase {
    const char* name;
    bool kit;
    double quantity;
};
void PrintTo(const NothingMovedCase& c, std::ostream* os) {
    *os << c.name;
}
class LineStockNothingMovedTest : public LineStockTest,
                                  public ::testing::WithParamInterface<NothingMovedCase> {};

TEST_P(LineStockNothingMovedTest, TheLineIsPostedWithoutHistoryOrFeed) {
    const NothingMovedCase& c = GetParam();
    settings.kit_handling = true;
    header(3, 0);
    line("K", c.quantity);
    item("K", 4, {{"KIT_", iv(c.kit ? 2 : 0)}});
    post();
    EXPECT_TRUE(line_posted());
    EXPECT_TRUE(history_rows().empty());
    EXPECT_TRUE(feeds.empty());
    EXPECT_DOUBLE_EQ(item_value("K", "OH_QTY"), 4);
}

INSTANTIATE_TEST_SUITE_P(NothingMoved, LineStockNothingMovedTest,
                         ::testing::Values(NothingMovedCase{"KitWithoutComponents", true, 3},
                                           NothingMovedCase{"QuantityZero", false, 0},
                                           NothingMovedCase{"KitOfQuantityZero", true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LineStockTest, WithoutKitHandlingAKitIsAPlainItem) {
    header(3, 0);
    line("KIT", 3);
    item("KIT", 1, {{"KIT_", iv(2)}});
    item("A", 0);
    put("KITDETS.DBF", {{"KITCODE", sv("KIT")}, {"CODE", sv("A")}, {"QTY", dv(2)}});
    post();
    EXPECT_DOUBLE_EQ(item_value("KIT", "OH_QTY"), 4);
    EXPECT_DOUBLE_EQ(item_value("A", "OH_QTY"), 0);
}

// ---- sending store, transit ----

TEST_F(LineStockTest, MultiStoreSwitchTakesTheQuantityFromTheSendingStoresRowWithoutHistory) {
    settings.multi_store_qvm = true;
    header(3, 4);
    line("A", 2);
    item("A", 1);
    store_row("A", 4, 7);
    post();
    EXPECT_DOUBLE_EQ(store_on_hand("A", 4), 5);
    const auto rows = history_rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].store, 3);
    EXPECT_DOUBLE_EQ(item_value("A", "OH_QTY"), 3);
}

struct TransitCase {
    const char* name;
    int store, from;
    double allocated;
};
void PrintTo(const TransitCase& c, std::ostream* os) {
    *os << c.name;
}
class LineStockTransitTest : public LineStockTest, public ::testing::WithParamInterface<TransitCase> {};

TEST_P(LineStockTransitTest, TheAllocatedQuantityRisesOnlyWhenThisStoreIsNeitherEnd) {
    const TransitCase& c = GetParam();
    header(c.store, c.from);
    line("A", 2);
    item("A", 0, {{"ALLOC_QTY", dv(1)}});
    post();
    EXPECT_DOUBLE_EQ(item_value("A", "ALLOC_QTY"), c.allocated);
    EXPECT_DOUBLE_EQ(item_value("A", "OH_QTY"), 2);
}

INSTANTIATE_TEST_SUITE_P(Transit, LineStockTransitTest,
                         ::testing::Values(TransitCase{"InTransit", 5, 4, 3},
                                           TransitCase{"ReceivedHere", 3, 4, 1},
                                           TransitCase{"SentFromHere", 5, 3, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- the first receipt date ----

TEST_F(LineStockTest, TheFirstReceiptDateIsSetOnceOnly) {
    header(3, 0);
    line("A", 1);
    item("A", 0);
    const platform::TDateTime earlier = platform::encode_date(2025, 1, 2);
    item("B", 0, {{"DATE1RCPT", dv(earlier)}});
    put("RECDET.DBF", {{"IDNUM", sv("000007")}, {"CODE", sv("B")}, {"UNP_RCPT", dv(1)}});
    post();
    EXPECT_DOUBLE_EQ(item_date("A", "DATE1RCPT"), platform::date_of(clock.now()));
    // The second line, B, already has its date.
    {
        auto lines = open("RECDET.DBF", "");
        lines->First();
        lines->Delete();
    }
    post();
    EXPECT_DOUBLE_EQ(item_date("B", "DATE1RCPT"), earlier);
    EXPECT_DOUBLE_EQ(item_value("B", "OH_QTY"), 1);
}

// ---- the stock history's times ----

TEST_F(LineStockTest, HistoryRowsCarryTheClocksDateAndTime) {
    header(3, 0);
    line("A", 1);
    item("A", 0);
    clock.set(platform::encode_date(2026, 3, 10) + platform::encode_time(14, 5, 9));
    post();
    auto t = open("TRANHIST.DBF", "");
    t->First();
    EXPECT_DOUBLE_EQ(t->FieldByName("TRANSDATE").AsDateTime(), platform::encode_date(2026, 3, 10));
    EXPECT_EQ(platform::trim(t->FieldByName("TRANSTIME").AsString()), "14:05:09");
}

// ---- records another program holds ----

TEST_F(LineStockTest, AnItemAnotherProgramHoldsIsWaitedForAndMovedOnce) {
    header(3, 0);
    line("A", 5, 3.0);
    item("A", 5);
    holder.start(testsupport::helper_path("RECORDLOCKER"), {dir.file("PLU.DBF"), "1"});
    ASSERT_EQ(holder.read_line(), std::optional<std::string>("locked"));
    release_at_ms = 2000;
    post();
    EXPECT_TRUE(window_seen);
    EXPECT_EQ(notice.Window(), nullptr); // closed when the wait ended
    EXPECT_GE(clock.ticks_ms(), 2000);
    EXPECT_DOUBLE_EQ(item_value("A", "OH_QTY"), 10);
    EXPECT_EQ(history_rows().size(), 1u);
    EXPECT_TRUE(line_posted());
    EXPECT_TRUE(shown.empty());
}

TEST_F(LineStockTest, AnItemHeldThroughoutMovesNothingAndLeavesTheLineUnposted) {
    header(3, 0);
    line("A", 5, 3.0);
    item("A", 5, {{"AVG_COST", dv(2.0)}});
    holder.start(testsupport::helper_path("RECORDLOCKER"), {dir.file("PLU.DBF"), "1"});
    ASSERT_EQ(holder.read_line(), std::optional<std::string>("locked"));
    post();
    holder.close_stdin();
    EXPECT_EQ(holder.wait(), 0);
    EXPECT_TRUE(history_rows().empty());
    EXPECT_FALSE(line_posted());
    EXPECT_DOUBLE_EQ(item_value("A", "OH_QTY"), 5);
    EXPECT_DOUBLE_EQ(item_value("A", "AVG_COST"), 2.0); // not averaged for a line not received
    EXPECT_TRUE(feeds.empty());
}

TEST_F(LineStockTest, AHeadOfficeItemHeldAfterTheHistoryRowIsLoggedForReconciliation) {
    settings.head_office = true;
    header(3, 0);
    line("A", 4);
    item("A", 2);
    store_row("A", 3, 2);
    holder.start(testsupport::helper_path("RECORDLOCKER"), {dir.file("PLU.DBF"), "1"});
    ASSERT_EQ(holder.read_line(), std::optional<std::string>("locked"));
    post();
    holder.close_stdin();
    EXPECT_EQ(holder.wait(), 0);
    // The history row and the store's row went through; the item's total did not.
    EXPECT_EQ(history_rows().size(), 1u);
    EXPECT_DOUBLE_EQ(store_on_hand("A", 3), 6);
    EXPECT_DOUBLE_EQ(item_value("A", "OH_QTY"), 2);
    EXPECT_FALSE(line_posted());
    const std::string text = log_text();
    EXPECT_NE(text.find("except: "), std::string::npos) << text;
    EXPECT_NE(text.find("item A store 3"), std::string::npos) << text;
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].find("item A store 3"), std::string::npos) << shown[0];
}

TEST_F(LineStockTest, AnUnknownItemMovesNothing) {
    header(3, 0);
    line("NOPE", 5);
    item("A", 5);
    post();
    EXPECT_TRUE(history_rows().empty());
    EXPECT_FALSE(line_posted());
    EXPECT_DOUBLE_EQ(item_value("A", "OH_QTY"), 5);
}

TEST_F(LineStockTest, AnAlternateNumberFindsTheItem) {
    header(3, 0);
    line("ALT9", 2);
    item("A", 5, {{"PLU_NUM", sv("ALT9")}});
    post();
    const auto rows = history_rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].code, "A");
    EXPECT_DOUBLE_EQ(item_value("A", "OH_QTY"), 7);
}

} // namespace
} // namespace receivedesk
