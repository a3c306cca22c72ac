// Tests of the customer-order look-ups over special and contract orders, and of the
// store-order gathering as the workbench drives it.
#include "orderdesk/helpers/data/po_tables.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "child_process.h"
#include "orderdesk/helpers/data/po_queries.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/ui/scripted_ui.h"
#include "table_classes_fixture.h"

namespace orderdesk {
namespace {

namespace pd = platform::data;

class PoTablesTest : public bo_test::TablesTest {
protected:
    void add_row(const char* table, const std::function<void(pd::Table&)>& fill) {
        pd::Table t(&clock);
        t.SetDatabaseName(dir.path());
        t.SetTableName(table);
        t.Open();
        t.Append();
        fill(t);
        t.Post();
    }
    platform::ui::ScriptedUi ui;
    platform::ui::ScopedUi scoped{ui};
};

// Names the pair of tables behind one kind of order. The order number has the same field name in
// master and detail, so one entry serves both.
struct OrderTables {
    const char* name;
    const char* master;
    const char* detail;
    const char* order_field;
};
void PrintTo(const OrderTables& c, std::ostream* os) {
    *os << c.name;
}

class ItemOnOrderTest : public PoTablesTest, public ::testing::WithParamInterface<OrderTables> {
protected:
    void add_order(const char* order, bool invoiced) {
        add_row(GetParam().master, [&](pd::Table& t) {
            t.FieldByName(GetParam().order_field).SetAsString(order);
            t.FieldByName("INVOICED").SetAsBoolean(invoiced);
        });
    }
    void add_line(const char* order, const char* code) {
        add_row(GetParam().detail, [&](pd::Table& t) {
            t.FieldByName(GetParam().order_field).SetAsString(order);
            t.FieldByName("CODE").SetAsString(code);
            t.FieldByName("TYPE").SetAsInteger(1);
        });
    }
    // Builds a new look-up object for each question, so no open table or cursor position carries
    // over from the question before.
    bool item_on_order(const char* code, bool invoiced) {
        if (std::string(GetParam().name) == "Contract") {
            TTableBrantelOrder t(setup, clock);
            return t.ItemOnOrder(code, invoiced);
        }
        TTableCustomerOrder t(setup, clock);
        return t.ItemOnOrder(code, invoiced);
    }
};

TEST_P(ItemOnOrderTest, FindsAnOrderInTheAskedInvoicedState) {
    make_tables({GetParam().master, GetParam().detail});
    // A1 has lines under an invoiced order, a missing one and an open one. Asking for an open
    // order must therefore go past orders 1 and 9 to reach 2; stopping at the first line would
    // answer false.
    add_order("1", true);
    add_order("2", false);
    add_line("1", "A1"); // invoiced order
    add_line("9", "A1"); // master missing: passed over
    add_line("2", "A1"); // open order
    add_line("", "B2");  // blank order numbers only
    add_line("  ", "B2");
    add_line("1", "C3");
    add_line("9", "D4");

    EXPECT_TRUE(item_on_order("A1", false));
    EXPECT_TRUE(item_on_order("A1", true));
    EXPECT_FALSE(item_on_order("B2", false));
    EXPECT_FALSE(item_on_order("C3", false));
    EXPECT_TRUE(item_on_order("C3", true));
    EXPECT_FALSE(item_on_order("D4", false));
    EXPECT_FALSE(item_on_order("E5", false)); // no line at all
}

// Checks the state left behind by a look-up: the tables remain open as long as their owner lives,
// and a second question on them must give the same answer despite the cursor having moved.
TEST_P(ItemOnOrderTest, TheTablesStayOpenForTheOwner) {
    make_tables({GetParam().master, GetParam().detail});
    add_order("2", false);
    add_line("2", "A1");
    if (std::string(GetParam().name) == "Contract") {
        TTableBrantelOrder t(setup, clock);
        EXPECT_TRUE(t.ItemOnOrder("A1", false));
        EXPECT_TRUE(t.BntOrdMt().Active());
        EXPECT_TRUE(t.BntOrdDt().Active());
        EXPECT_TRUE(t.ItemOnOrder("A1", false)); // asked again on the open tables
    } else {
        TTableCustomerOrder t(setup, clock);
        EXPECT_TRUE(t.ItemOnOrder("A1", false));
        EXPECT_TRUE(t.LookupSpecial().Active());
        EXPECT_TRUE(t.LookupSpecDets().Active());
        EXPECT_TRUE(t.ItemOnOrder("A1", false));
        // TTableCustomerOrder has separate look-up tables, so asking about an item does not open
        // Special or disturb a position in it.
        EXPECT_FALSE(t.Special().Active()); // the base pair is not used by the look-up
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, ItemOnOrderTest,
                         ::testing::Values(OrderTables{"Special", "SPECIAL", "SPECDETS", "POSNUM"},
                                           OrderTables{"Contract", "BNTORDMT", "BNTORDDT", "CONTRACTNM"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The workbench's gathering of store orders, in the current directory of the set-up.
class StoreOrdersTest : public PoTablesTest {
protected:
    void SetUp() override {
        PoTablesTest::SetUp();
        work = dir.file("work");
        testsupport::make_dirs(work);
        // Has to be set before a query or table object is built on setup: the scratch table
        // belongs in the current directory and not in the data directory, as the DatabaseName
        // check below shows.
        setup.current_directory = work;
    }
    // Adds qty of the item: the row found grows, else a new row.
    void order(TTableTempStoreOrders& t, const char* code, double qty, const char* vendor) {
        // A successful FindItem also leaves the table on the row found, and the Edit that follows
        // changes that row. This keeps one row per item.
        if (t.FindItem(code)) {
            t.Edit();
            t.FieldByName("QTY").SetAsFloat(t.FieldByName("QTY").AsFloat() + qty);
            t.Post();
            return;
        }
        t.Append();
        t.FieldByName("PCODE").SetAsString(code);
        t.FieldByName("QTY").SetAsFloat(qty);
        // An empty vendor is not stored, so the field stays null. SelectByVendor with an empty
        // vendor still has to find such rows, as C3 shows.
        if (*vendor) t.FieldByName("VENDOR").SetAsString(vendor);
        t.FieldByName("O_CASES").SetAsBoolean(false);
        t.FieldByName("O_UNITS").SetAsInteger(1);
        t.Post();
    }
    // Collects into a map, so the order of the rows does not matter to the comparison.
    std::map<std::string, double> rows_of(TQryTempStoreOrders& q, const char* vendor) {
        q.SelectByVendor(vendor);
        std::map<std::string, double> out;
        for (q.First(); !q.Eof(); q.Next())
            out[q.FieldByName("PCODE").AsString()] = q.FieldByName("QTY").AsFloat();
        q.Close();
        return out;
    }
    std::string work;
};

TEST_F(StoreOrdersTest, GatheringRecreatesTheTableAndSumsByItem) {
    TQryTempStoreOrders q(setup, clock);
    EXPECT_EQ(q.DatabaseName(), work);
    // Left over from an earlier gathering.
    testsupport::write_text_file(platform::fs::to_native(q.FullPathToTable()), "old");
    testsupport::write_text_file(platform::fs::to_native(FullPathToIndexFile(q)), "old");

    ASSERT_TRUE(platform::fs::remove_file(platform::fs::to_native(FullPathToIndexFile(q))));
    ASSERT_TRUE(platform::fs::remove_file(platform::fs::to_native(q.FullPathToTable())));
    q.CreateTable();
    q.CreateIndex();
    EXPECT_TRUE(platform::fs::file_exists(work + "/tempStoreOrders.CDX"));

    TTableTempStoreOrders t(setup, clock);
    ASSERT_TRUE(t.OpenForGathering());
    EXPECT_FALSE(t.FindItem("A1"));
    order(t, "A1", 2, "V1");
    order(t, "B2", 1, "V2");
    order(t, "A1", 3, "V1");
    order(t, "C3", 4, "");
    order(t, "D4", 5, "V1");
    EXPECT_TRUE(t.FindItem("A1"));
    // A1 was ordered as 2 and then 3. The second order found the first row and raised it to 5
    // instead of adding another.
    EXPECT_EQ(t.FieldByName("QTY").AsFloat(), 5.0);
    // Gathering holds the table for itself, so it is closed before the query reads the same file.
    t.Close();

    EXPECT_EQ(rows_of(q, "V1"), (std::map<std::string, double>{{"A1", 5.0}, {"D4", 5.0}}));
    EXPECT_EQ(rows_of(q, ""), (std::map<std::string, double>{{"C3", 4.0}}));
    EXPECT_TRUE(rows_of(q, "V1' or '1'='1").empty());
    EXPECT_TRUE(ui.calls().empty()) << ui.transcript();
}

TEST_F(StoreOrdersTest, ASecondCopyHoldingTheTableGetsTheInUseBox) {
    TQryTempStoreOrders q(setup, clock);
    q.CreateTable();
    q.CreateIndex();
    // Expects exactly one box and then clears the record, so that the next use starts counting
    // from zero again.
    auto expect_in_use_box = [&] {
        const auto boxes = ui.calls_of(platform::ui::CallKind::Error);
        ASSERT_EQ(boxes.size(), 1u) << ui.transcript();
        EXPECT_NE(boxes[0].text.find("tempStoreOrders"), std::string::npos) << boxes[0].text;
        EXPECT_NE(boxes[0].text.find("in use"), std::string::npos) << boxes[0].text;
        ui.clear();
    };
    {
        // Another copy of the program in the same directory.
        testsupport::ChildProcess other;
        other.start(testsupport::helper_path("STORE_ORDERS_HOLDER"), {work});
        // Waits until the other process reports that it holds the table; without this the attempt
        // below could come first and succeed.
        ASSERT_EQ(other.read_line(), "ready");
        TTableTempStoreOrders mine(setup, clock);
        EXPECT_FALSE(mine.OpenForGathering());
        EXPECT_FALSE(mine.Active());
        expect_in_use_box();
        // Closing its input makes the helper end. Waiting for the exit ensures that the table is
        // released before this process opens it below.
        other.close_stdin();
        EXPECT_EQ(other.wait(), 0);
    }
    // This copy holding it: a second table object is refused the same way.
    TTableTempStoreOrders first(setup, clock);
    ASSERT_TRUE(first.OpenForGathering());
    // The first object stays open in the same scope, so the refusal comes from within one process
    // and does not need a second program.
    TTableTempStoreOrders second(setup, clock);
    EXPECT_FALSE(second.OpenForGathering());
    expect_in_use_box();
}

} // namespace
} // namespace orderdesk
