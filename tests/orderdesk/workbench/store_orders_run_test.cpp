// The store-orders run over real special-order, item and order-line tables: the needs netted
// against the own store's on hand, the temporary rows, one order per vendor with its lines,
// the date range, an error part-way and a second run refused while another program holds
// tempStoreOrders.dbf.
#include "orderdesk/workbench/store_orders_run.h"

#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "child_process.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/time/datetime.h"
#include "platform/ui/scripted_ui.h"
#include "shared/tables/orvanta_table.h"
#include "table_classes_fixture.h"
#include "temp_dir.h"

namespace orderdesk {
namespace {

// Tests the run that turns open special orders into vendor orders, from the netting of one item up
// to the whole run on real tables. The fixture fills the special-order, item and stock tables;
// RunStoreOrdersByVendor reads them, writes its needs to tempStoreOrders.dbf in the work folder,
// asks the create_order callback for an order number per vendor and adds lines through the
// PDETAILS table it is lent. The tests then compare the vendors recorded in created, the temporary
// rows and the order lines, which are copied into this struct.
struct StoreOrderLineRow {
    std::string ponum, code, desc, vend_code, dept;
    double ordered = 0, unit_cost = 0;
};

// lines is one open table with two users: the run adds to it and order_lines reads it back. It is
// opened by PONUM, so rows come out by order number.
class StoreOrdersRunTest : public bo_test::TablesTest {
protected:
    testsupport::TempDir work;
    platform::ui::ScriptedUi scripted;
    std::unique_ptr<platform::ui::ScopedUi> scoped;
    std::unique_ptr<bo::TOrvantaTable> lines;
    std::vector<std::string> created; // vendors, in the order their orders were made
    void SetUp() override {
        bo_test::TablesTest::SetUp();
        scoped = std::make_unique<platform::ui::ScopedUi>(scripted);
        setup.current_directory = work.path();
        setup.ShortDateFormat = "mm/dd/yyyy";
        make_tables({"SORDERS", "SDETAILS", "PLU", "PLUSTORE", "PDETAILS"});
        lines = open("PDETAILS", "PONUM");
    }
    // Writes a header and its detail rows, joined by SONUM. O_UNITS is 1, so ORDER_QTY is also the
    // number of units.
    void special_order(const std::string& sonum, double date, bool posted,
                       const std::vector<std::pair<std::string, double>>& items) {
        bo::TOrvantaTable orders(setup, clock);
        orders.SetTableName("SORDERS");
        orders.Open();
        orders.Append();
        orders.FieldByName("SONUM").SetAsString(sonum);
        orders.FieldByName("POSTED_").SetAsBoolean(posted);
        orders.FieldByName("DATE").SetAsDate(date);
        orders.Post();
        bo::TOrvantaTable details(setup, clock);
        details.SetTableName("SDETAILS");
        details.Open();
        for (const auto& [code, qty] : items) {
            details.Append();
            details.FieldByName("SONUM").SetAsString(sonum);
            details.FieldByName("CODE").SetAsString(code);
            details.FieldByName("ORDER_QTY").SetAsFloat(qty);
            details.FieldByName("O_UNITS").SetAsFloat(1);
            details.Post();
        }
    }
    // These fields come back on the order line: DESC and DEPT under their own names, VENDCODE1 as
    // VEND_CODE and COST as UNIT_COST.
    void item(const std::string& code, const std::string& vendor, double cost = 1.5) {
        add_row("PLU", {{"CODE", code},
                        {"DESC", "Item " + code},
                        {"VENDOR", vendor},
                        {"VENDCODE1", "V-" + code},
                        {"DEPT", "7"},
                        {"COST", std::to_string(cost)}});
    }
    void on_hand(const std::string& code, long store, double qty) {
        add_row("PLUSTORE", {{"CODE", code}, {"STORE_", std::to_string(store)}, {"OH_QTY", std::to_string(qty)}});
    }
    // Each call gives fresh inputs, but they point at the fixture's own setup, clock and lines.
    // The order number comes from the length of created after the vendor is added: the first is
    // SO1, the third SO3. Clearing created starts the numbers at SO1 again.
    StoreOrdersInputs inputs() {
        StoreOrdersInputs in;
        in.setup = &setup;
        in.clock = &clock;
        in.store = 1;
        in.lines = lines.get();
        in.create_order = [this](const std::string& vendor) {
            created.push_back(vendor);
            return "SO" + std::to_string(created.size());
        };
        return in;
    }
    std::map<std::string, double> temp_rows() {
        platform::data::Table t(&clock);
        t.SetDatabaseName(work.path());
        t.SetTableName("tempStoreOrders.dbf");
        t.Open();
        std::map<std::string, double> out;
        for (t.First(); !t.Eof(); t.Next())
            out[t.FieldByName("PCODE").AsString()] = t.FieldByName("QTY").AsFloat();
        return out;
    }
    std::vector<StoreOrderLineRow> order_lines() {
        std::vector<StoreOrderLineRow> out;
        for (lines->First(); !lines->Eof(); lines->Next())
            out.push_back({lines->FieldByName("PONUM").AsString(), lines->FieldByName("CODE").AsString(),
                           lines->FieldByName("DESC").AsString(), lines->FieldByName("VEND_CODE").AsString(),
                           lines->FieldByName("DEPT").AsString(), lines->FieldByName("ORDERED").AsFloat(),
                           lines->FieldByName("UNIT_COST").AsFloat()});
        return out;
    }
    // Deleting moves the table on to the following row, so the loop has no Next; with one, every
    // second row would be left.
    void empty_table(const char* name) {
        bo::TOrvantaTable t(setup, clock);
        t.SetTableName(name);
        t.Open();
        t.First();
        while (!t.Eof())
            t.Delete();
    }
    void empty_lines() {
        lines->First();
        while (!lines->Eof())
            lines->Delete();
    }
    double day(int month, int d) { return platform::encode_date(2026, month, d); }
};

TEST_F(StoreOrdersRunTest, TheOnHandIsUsedUpLineByLine) {
    struct Case {
        double on_hand;
        double need;
    } cases[] = {{5, 2}, {2, 5}, {0, 7}, {9, 0}};
    for (const Case& c : cases) {
        SpecialOrderNetting netting;
        int asked = 0;
        const auto stock = [&] {
            ++asked;
            return c.on_hand;
        };
        // With 5 on hand the 3 is covered and leaves 2, so 2 of the 4 remain to be ordered. C++
        // doesn't fix which call is made first, but the total is the same: taking 4 first leaves
        // 1, and 3 less 1 is 2 again.
        const double total = netting.Need("A", 3, stock) + netting.Need("A", 4, stock);
        EXPECT_EQ(total, c.need) << c.on_hand;
        EXPECT_EQ(asked, 1); // asked once per item
        // Item B starts its own count. Were -3 taken as it is, the need would be 7 instead of 4.
        EXPECT_EQ(netting.Need("B", 4, [] { return -3.0; }), 4); // a negative on hand counts 0
    }
}

TEST_F(StoreOrdersRunTest, NeedsAgainstTheOwnStoresOnHandGiveOneRowPerItem) {
    for (const auto& [stock, need] : std::vector<std::pair<double, double>>{{5, 2}, {2, 5}}) {
        SCOPED_TRACE(stock);
        // Both passes use the same codes and order numbers, so rows left from the first would be
        // counted in the second.
        for (const char* table : {"PLU", "PLUSTORE", "SORDERS", "SDETAILS"})
            empty_table(table);
        empty_lines();
        created.clear();
        item("1001", "V100");
        on_hand("1001", 1, stock);
        on_hand("1001", 2, 50); // another store's stock does not count
        special_order("S1", day(3, 1), false, {{"1001", 3}});
        special_order("S2", day(3, 2), false, {{"1001", 4}});
        const StoreOrdersResult result = RunStoreOrdersByVendor(inputs());
        EXPECT_TRUE(result.error.empty()) << result.error;
        // The orders ask for 3 + 4 = 7; store 1 has 5, then 2, which leaves 2 and 5. Had the 50 of
        // store 2 counted, nothing would be needed.
        EXPECT_EQ(temp_rows(), (std::map<std::string, double>{{"1001", need}}));
        ASSERT_EQ(created, std::vector<std::string>{"V100"});
        const auto made = order_lines();
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(made[0].ponum, "SO1");
        EXPECT_EQ(made[0].code, "1001");
        EXPECT_EQ(made[0].ordered, need);
        EXPECT_EQ(made[0].desc, "Item 1001");
        EXPECT_EQ(made[0].vend_code, "V-1001");
        EXPECT_EQ(made[0].dept, "7");
        EXPECT_DOUBLE_EQ(made[0].unit_cost, 1.5);
    }
}

TEST_F(StoreOrdersRunTest, OneOrderPerVendorAndTheEmptyVendorForUnknownItems) {
    item("1001", "V100");
    item("1002", "V200");
    item("1003", "V100");
    // None of these items has a stock row, so their full quantities are ordered. 9999 is not in
    // PLU and falls to the empty vendor.
    special_order("S1", day(3, 1), false, {{"1001", 2}, {"1002", 1}, {"9999", 4}});
    special_order("S2", day(3, 2), false, {{"1003", 6}, {"1001", 1}});
    special_order("S3", day(3, 3), true, {{"1002", 50}}); // posted: not ordered again
    const StoreOrdersResult result = RunStoreOrdersByVendor(inputs());
    EXPECT_TRUE(result.error.empty()) << result.error;
    EXPECT_EQ(created, (std::vector<std::string>{"V100", "V200", ""}));
    ASSERT_EQ(result.orders.size(), 3u);
    EXPECT_EQ(result.orders[2], (std::pair<std::string, std::string>{"", "SO3"}));
    std::map<std::string, std::map<std::string, double>> by_order;
    for (const StoreOrderLineRow& line : order_lines())
        by_order[line.ponum][line.code] = line.ordered;
    // 1001 is wanted twice, 2 in S1 and 1 in S2, which makes one line of 3.
    EXPECT_EQ(by_order["SO1"], (std::map<std::string, double>{{"1001", 3}, {"1003", 6}}));
    // 1 and not 51, as the 50 of the posted S3 stay out.
    EXPECT_EQ(by_order["SO2"], (std::map<std::string, double>{{"1002", 1}}));
    EXPECT_EQ(by_order["SO3"], (std::map<std::string, double>{{"9999", 4}}));
    EXPECT_TRUE(scripted.calls().empty()) << scripted.transcript();
}

TEST_F(StoreOrdersRunTest, TheDateRangeAndItsDefaults) {
    item("1001", "V100");
    special_order("S1", day(2, 10), false, {{"1001", 1}});
    special_order("S2", day(3, 10), false, {{"1001", 10}});
    // The quantities 1 and 10 make each sum tell which orders were in range: 1 is February, 10 is
    // March, 11 both. An empty bound, or a date mask with only its slashes, leaves that side open.
    // -1 stands for no order at all.
    struct Case {
        const char* lo;
        const char* hi;
        double ordered;
    } cases[] = {{"03/01/2026", "03/31/2026", 10}, {"02/01/2026", "02/28/2026", 1},
                 {"  /  /    ", "02/28/2026", 1},  {"03/01/2026", "", 10},
                 {"", "", 11},                     {"04/01/2026", "04/30/2026", -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lo) + " - " + c.hi);
        empty_lines();
        created.clear();
        StoreOrdersInputs in = inputs();
        // Switched on for every case, so that empty bounds are tested as defaults of the filter
        // and not as a filter left off.
        in.date_filter = true;
        in.lo_date = c.lo;
        in.hi_date = c.hi;
        const StoreOrdersResult result = RunStoreOrdersByVendor(in);
        EXPECT_TRUE(result.error.empty()) << result.error;
        const auto made = order_lines();
        if (c.ordered < 0) {
            EXPECT_TRUE(made.empty());
            EXPECT_TRUE(created.empty());
        } else {
            ASSERT_EQ(made.size(), 1u);
            EXPECT_EQ(made[0].ordered, c.ordered);
        }
    }
}

TEST_F(StoreOrdersRunTest, TheQueryTakesItsRangeAsParameters) {
    const auto plain = SpecialOrderSql(false);
    ASSERT_EQ(plain.size(), 3u);
    EXPECT_EQ(plain[0], " select * from sorders so, sdetails sd ");
    // The range adds a fourth part, with the dates as named parameters, so their written format
    // plays no part in the query text. DATE is a keyword in SQL, hence the quotes around the
    // column name.
    const auto ranged = SpecialOrderSql(true);
    ASSERT_EQ(ranged.size(), 4u);
    EXPECT_EQ(ranged[3], " and (so.\"date\" between :aLoDate and :aHiDate) ");
}

TEST_F(StoreOrdersRunTest, AnErrorPartWayNamesTheOrdersAlreadyMade) {
    item("1001", "V100");
    item("1002", "V200");
    special_order("S1", day(3, 1), false, {{"1001", 2}, {"1002", 1}});
    StoreOrdersInputs in = inputs();
    // V100 gets its order, then the callback fails for V200. The run has to turn the exception
    // into result.error rather than let it through, and keep what it has made so far.
    in.create_order = [this](const std::string& vendor) -> std::string {
        if (vendor == "V200") throw std::runtime_error("Record locked by another user");
        created.push_back(vendor);
        return "SO1";
    };
    const StoreOrdersResult result = RunStoreOrdersByVendor(in);
    EXPECT_EQ(result.error, "Record locked by another user");
    ASSERT_EQ(result.orders.size(), 1u);
    const auto made = order_lines();
    ASSERT_EQ(made.size(), 1u); // the first vendor's order and line stay
    EXPECT_EQ(made[0].code, "1001");
    const std::string text = StoreOrdersErrorText(result);
    EXPECT_NE(text.find("Record locked by another user"), std::string::npos) << text;
    EXPECT_NE(text.find("SO1 (V100)"), std::string::npos) << text;
    // With no orders in the result the text says so instead of listing them.
    EXPECT_NE(StoreOrdersErrorText(StoreOrdersResult{false, {}, "x"}).find("No order was made"), std::string::npos);
    // The temporary table was closed: a new run opens it again.
    created.clear();
    EXPECT_TRUE(RunStoreOrdersByVendor(inputs()).error.empty());
}

TEST_F(StoreOrdersRunTest, ARunHoldingTheTemporaryTableRefusesASecondOne) {
    item("1001", "V100");
    special_order("S1", day(3, 1), false, {{"1001", 2}});
    // The first run leaves tempStoreOrders.dbf behind, so that the other program has a file to
    // hold.
    ASSERT_TRUE(RunStoreOrdersByVendor(inputs()).error.empty());
    empty_lines();
    created.clear();
    {
        testsupport::ChildProcess other;
        other.start(testsupport::helper_path("TEMP_STORE_ORDERS_HOLDER"), {work.path()});
        // Waiting for this line keeps the run from trying the table before the other program has
        // reported.
        ASSERT_EQ(other.read_line(), "ready");
        const StoreOrdersResult result = RunStoreOrdersByVendor(inputs());
        // A refusal has its own flag and comes before create_order is called, so neither orders
        // nor lines are made.
        EXPECT_TRUE(result.refused);
        EXPECT_TRUE(created.empty());
        EXPECT_TRUE(order_lines().empty());
        const auto boxes = scripted.calls_of(platform::ui::CallKind::Error);
        ASSERT_EQ(boxes.size(), 1u) << scripted.transcript();
        EXPECT_NE(boxes[0].text.find("tempStoreOrders"), std::string::npos) << boxes[0].text;
        EXPECT_TRUE(platform::fs::file_exists(work.file("tempStoreOrders.dbf"))); // left as it was
        // Closing its input lets the helper finish, and wait returns once it has ended; the run
        // after this block needs the table to be free again.
        other.close_stdin();
        EXPECT_EQ(other.wait(), 0);
    }
    EXPECT_FALSE(RunStoreOrdersByVendor(inputs()).refused);
    EXPECT_EQ(created, std::vector<std::string>{"V100"});
}

} // namespace
} // namespace orderdesk
