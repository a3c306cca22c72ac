// The line grid's rules over a demo store: the quantity columns' keys by row kind and order
// state, the style matrix's row, row colours, the vendor and store of the order, the store
// slots, suggested per-store quantities, store amounts against the vendor's minimum, the
// multi-store vendor fill, the Vendor Fill options and the vendor export's item line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../support/costing_fixture.h"
#include "orderdesk/workbench/order_lifecycle.h"
#include "orderdesk/workbench/order_line_grid.h"
#include "orderdesk/workbench/order_field_rules.h"
#include "platform/ini/ini_file.h"
#include "platform/text/format.h"
#include "platform/fs/paths.h"
#include "platform/xbase/dbf_table.h"
#include "shared/tables/orvanta_table.h"

namespace orderdesk {
namespace {

namespace pd = platform::data;
using orderdesk_test::Item;
using orderdesk_test::Line;
using orderdesk_test::OrderFlags;

// Runs the grid's rules against real tables of a demo store, without a window. A test usually
// changes the store's tables, calls MakeGrid, opens an order and then calls the grid, whose
// callbacks are replaced by lambdas that record what was asked. Results are read in two places:
// the working rows the grid shows and the stored order lines behind them, which have to agree.
// Most grid calls act on the current record of a shared table, so the tests place the cursor just
// before them, and the helpers that search a table move it.
class LineGridRulesTest : public orderdesk_test::OrderCostingTest {
protected:
    std::unique_ptr<OrderLineGrid> grid;
    int refreshes = 0;
    std::vector<std::string> messages;

    // Builds in a fixed order: directories, settings, open tables, working table, pick lists, and
    // last the grid, which is made from the finished workbench. Store rows a test needs in the
    // slots are added before this call.
    void MakeGrid(bool head_office = false) {
        WorkbenchDirs dirs;
        dirs.data_dir = data;
        dirs.current_dir = dir.path();
        dirs.program_dir = dir.path();
        dirs.system_ini = "Rarevova.ini";
        dirs.head_office = head_office;
        bench = std::make_unique<OrderWorkbench>(dirs);
        bench->Load("Demo");
        // The opener reports Active() after Open, so the workbench learns from the return value
        // whether the table is really open.
        bench->OpenTables(setup, clock, [](pd::Table& table) {
            table.Open();
            return table.Active();
        });
        bench->CreateWorkingTable();
        bench->LoadPickLists(setup, clock, [](pd::Table& table) {
            table.Open();
            return table.Active();
        });
        grid = std::make_unique<OrderLineGrid>(*bench, setup, clock);
        grid->PostRefresh = [this] { ++refreshes; };
        grid->Message = [this](const std::string& text) { messages.push_back(text); };
    }
    // A table of the data directory edited through `fill` for each of its rows (or appended).
    void EditTable(const char* name, const char* index, const std::function<void(pd::Table&)>& fill) {
        // `fill` runs once with the table open. A callback that changes many rows walks them
        // itself, and it has to post its edits before it returns because the table is closed
        // straight after.
        bo::TOrvantaTable t(setup, clock);
        t.SetDatabaseName(data);
        t.SetTableName(name);
        t.SetIndexName(index);
        t.Open();
        fill(t);
        t.Close();
    }
    void SetOrderType(const std::string& ponum, long type) {
        // Leaves the cursor on this order, which the OpenOrder calls after it rely on. A failed
        // ASSERT in a helper ends the helper only, not the test that called it.
        ASSERT_TRUE(orders().FindKey({pd::FieldValue{ponum}}));
        orders().Edit();
        orders().FieldByName("TYPE").SetAsInteger(type);
        orders().Post();
    }
    void SetStatus(long status) {
        // Works on whichever order is current, so the order has to be opened or found first.
        orders().Edit();
        orders().FieldByName("STATUS").SetAsInteger(status);
        orders().Post();
    }
    void SetRowKind(pd::Table& row, WorkingRowKind kind, const std::string& style = {}) {
        row.Edit();
        row.FieldByName("LINETYPE_").SetAsFloat(static_cast<double>(kind));
        // An empty style leaves STYLE_ as it was; it does not clear the field.
        if (!style.empty()) row.FieldByName("STYLE_").SetAsString(style);
        row.Post();
    }
    // Updates the row for this item and store if there is one and appends it otherwise, so
    // repeated calls do not pile up duplicates. The return inside the loop is what keeps the
    // append from running after an update.
    void SetPerStore(const std::string& code, int store, double oh, double level, double reorder) {
        EditTable("PLUSTORE.DBF", "CODE", [&](pd::Table& t) {
            for (t.First(); !t.Eof(); t.Next())
                if (platform::trim(t.FieldByName("CODE").AsString()) == code &&
                    t.FieldByName("STORE_").AsInteger() == store) {
                    t.Edit();
                    t.FieldByName("OH_QTY").SetAsFloat(oh);
                    t.FieldByName("REORD_LVL").SetAsFloat(level);
                    t.FieldByName("REORD_QTY").SetAsFloat(reorder);
                    t.Post();
                    return;
                }
            t.Append();
            t.FieldByName("CODE").SetAsString(code);
            t.FieldByName("STORE_").SetAsInteger(store);
            t.FieldByName("OH_QTY").SetAsFloat(oh);
            t.FieldByName("REORD_LVL").SetAsFloat(level);
            t.FieldByName("REORD_QTY").SetAsFloat(reorder);
            t.Post();
        });
    }
    // Finds the stored line by item code and by the number of the current order, as other orders
    // may hold the same item. It moves the line table's cursor. A missing line fails the test and
    // gives -1, which matches none of the expected values.
    double LineField(const std::string& code, const char* field) {
        pd::Table& l = lines();
        for (l.First(); !l.Eof(); l.Next())
            if (platform::trim(l.FieldByName("CODE").AsString()) == code &&
                platform::trim(l.FieldByName("PONUM").AsString()) ==
                    platform::trim(orders().FieldByName("PONUM").AsString()))
                return l.FieldByName(field).AsFloat();
        ADD_FAILURE() << "no line " << code;
        return -1;
    }
};

// The shortfall is level minus on hand, rounded up to a multiple of the reorder quantity: 3 on
// hand against 10 is 7 short, so two lots of 4 make 8. Exactly 8 short also gives 8, and -2 on
// hand is 12 short, two lots of 6. Stock at or above the level gives 0, as does a reorder quantity
// of 0, which could not be divided by.
TEST_F(LineGridRulesTest, SuggestedStoreQuantityRoundsTheShortfallUpToWholeReorderQuantities) {
    const struct {
        double on_hand, level, reorder, expected;
    } cases[] = {{3, 10, 4, 8}, {10, 10, 4, 0}, {12, 10, 4, 0}, {3, 10, 0, 0}, {-2, 10, 6, 12}, {2, 10, 4, 8},
                 {9.5, 10, 1, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(OrderLineGrid::SuggestedStoreQty(c.on_hand, c.level, c.reorder), c.expected)
            << c.on_hand << " " << c.level << " " << c.reorder;
}

// The code is padded with zeros to six characters and the quantity to four; kind 0 puts a D in
// front, kinds 1 and 2 do not. Halves go to the even number: 2.5 becomes 0002 and 3.5 becomes
// 0004. A code that does not fit yields no text, hence the ASSERT before the result is
// dereferenced.
TEST_F(LineGridRulesTest, ExportItemLineKindsPaddingAndRounding) {
    const struct {
        const char* code;
        double qty;
        int kind;
        const char* expected;
    } cases[] = {{"123", 5, 0, "D000123|0005"}, {"123", 5, 1, "000123|0005"}, {"123", 5, 2, "000123|0005"},
                 {"123", 2.5, 0, "D000123|0002"}, {"123", 3.5, 0, "D000123|0004"}, {"654321", 12, 1, "654321|0012"}};
    for (const auto& c : cases) {
        const auto line = OrderLineGrid::ItemOrderLineText(c.code, '|', c.qty, c.kind);
        ASSERT_TRUE(line) << c.code;
        EXPECT_EQ(*line, c.expected);
    }
    EXPECT_FALSE(OrderLineGrid::ItemOrderLineText("12345678", '|', 5, 0));
}

TEST_F(LineGridRulesTest, ExportItemLineSkipsInactiveAndRefusesLongCodes) {
    MakeGrid();
    // The eight-character code is a real item on purpose: its refusal at the end then comes from
    // its length and not from the silent skip for unknown items.
    AddItems({{"123", "1", 1.0}, {"456", "1", 1.0}, {"654", "1", 1.0}, {"12345678", "1", 1.0}});
    std::vector<std::string> warnings, written;
    grid->WarnOkIgnore = [&](const std::string& text) {
        warnings.push_back(text);
        return true; // OK: skip
    };
    const auto write = [&](const std::string& line) { written.push_back(line); };
    // The confirmed list (CODE, QTY) and the export's import table (CODE, STATUS).
    {
        // Both tables are created in a block of their own so that these objects are gone before
        // the same files are opened again through the other table class.
        auto list_file = platform::xbase::DbfTable::create(
            dir.file("SELLIST.DBF"), {{"CODE", 'C', 16, 0}, {"QTY", 'N', 10, 2}}, {});
        auto import_file = platform::xbase::DbfTable::create(
            dir.file("VNDITEMS.DBF"), {{"CODE", 'C', 16, 0}, {"STATUS", 'C', 1, 0}}, {});
    }
    bo::TOrvantaTable lst(setup, clock);
    lst.SetDatabaseName(dir.path());
    lst.SetTableName("SELLIST.DBF");
    lst.Open();
    // After Post the new row is the current one, and that is the row WriteSelectedItemOrderLine
    // reads, so each call below is paired with the row added just before it.
    const auto list_row = [&](const std::string& code, double qty) {
        lst.Append();
        lst.FieldByName("CODE").SetAsString(code);
        lst.FieldByName("QTY").SetAsFloat(qty);
        lst.Post();
    };
    list_row("123", 5);
    EXPECT_EQ(grid->WriteSelectedItemOrderLine(lst, 0, '|', nullptr, write), ExportLineResult::Written);
    ASSERT_EQ(written.size(), 1u);
    EXPECT_EQ(written[0], "D000123|0005");
    // Quantity 0 and codes that are not items: skipped without a word.
    list_row("123", 0);
    EXPECT_EQ(grid->WriteSelectedItemOrderLine(lst, 0, '|', nullptr, write), ExportLineResult::Skipped);
    list_row("999", 3);
    EXPECT_EQ(grid->WriteSelectedItemOrderLine(lst, 0, '|', nullptr, write), ExportLineResult::Skipped);
    EXPECT_TRUE(warnings.empty());
    // With an import table that lacks the code: the "Inactive" warning, OK skips.
    bo::TOrvantaTable imp(setup, clock);
    imp.SetDatabaseName(dir.path());
    imp.SetTableName("VNDITEMS.DBF");
    imp.Open();
    // Item 456 is listed here with status N while 123 has a blank status, so the warning for 456
    // below comes from its status. Item 654 is left out to cover the absent case.
    for (const auto& [code, status] : {std::pair{"123", ""}, std::pair{"456", "N"}}) {
        imp.Append();
        imp.FieldByName("CODE").SetAsString(code);
        imp.FieldByName("STATUS").SetAsString(status);
        imp.Post();
    }
    list_row("456", 2);
    EXPECT_EQ(grid->WriteSelectedItemOrderLine(lst, 1, '|', &imp, write), ExportLineResult::Skipped);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "code invalid : 456 Inactive\nPress OK to Skip");
    // Ignore writes it.
    grid->WarnOkIgnore = [&](const std::string& text) {
        warnings.push_back(text);
        return false;
    };
    // The callback's answer decides: true skips the line, false writes it. The row and the import
    // table are the same as in the skipped call above.
    EXPECT_EQ(grid->WriteSelectedItemOrderLine(lst, 1, '|', &imp, write), ExportLineResult::Written);
    EXPECT_EQ(written.back(), "000456|0002");
    // An item absent from the import table: the same warning.
    list_row("654", 1);
    EXPECT_EQ(grid->WriteSelectedItemOrderLine(lst, 0, '|', &imp, write), ExportLineResult::Written);
    EXPECT_EQ(warnings.back(), "code invalid : 654 Inactive\nPress OK to Skip");
    // A code longer than six characters is refused whatever the answer; nothing is written.
    imp.SetFiltered(false);
    list_row("12345678", 4);
    const std::size_t before = written.size();
    // No import table is passed and the callback still answers false, which wrote the lines above.
    // The result is Skipped all the same, so the length rule does not depend on the answer.
    EXPECT_EQ(grid->WriteSelectedItemOrderLine(lst, 0, '|', nullptr, write), ExportLineResult::Skipped);
    EXPECT_EQ(written.size(), before);
    EXPECT_EQ(warnings.back(), "Item code 12345678 does not fit the vendor's 6-character item code");
    imp.Close();
    lst.Close();
}

TEST_F(LineGridRulesTest, KeysInQuantityColumnsByRowKindAndOrderState) {
    MakeGrid();
    AddItems({{"A1", "1", 1.0}, {"A2", "1", 1.0}});
    AddOrder("PO-00077", {}, {{"A1", 3, 1.0}, {"A2", 4, 1.0}});
    Open("PO-00077");
    std::vector<std::pair<std::string, int>> matrix;
    grid->OpenStyleMatrix = [&](const std::string& style, int mode) { matrix.push_back({style, mode}); };
    // A printed order: ORDERED of a one-item-code row is dropped, of a one-line row taken.
    SetStatus(1);
    SetRowKind(Row("A1"), WorkingRowKind::ItemCode);
    // KeyPress looks at the working table's current row, so Row is called again before a key to
    // put the cursor where the test needs it.
    Row("A1");
    // A result of 0 means the key is swallowed; otherwise the same character comes back and typing
    // goes on.
    EXPECT_EQ(grid->KeyPress("ORDERED", '5'), 0);
    Row("A2");
    EXPECT_EQ(grid->KeyPress("ORDERED", '5'), '5');
    // RECEIVED and UNP_RCPT of a one-item-code row on a printed order: dropped.
    Row("A1");
    EXPECT_EQ(grid->KeyPress("UNP_RCPT", '1'), 0);
    EXPECT_EQ(grid->KeyPress("DESC", 'x'), 'x');
    EXPECT_TRUE(matrix.empty());
    // An open order: a style summary row opens the matrix; the key is dropped while lines are
    // summarised by style, taken otherwise.
    SetStatus(0);
    SetRowKind(Row("A2"), WorkingRowKind::Style, "S1");
    // A line of style S1 keeps the row.
    ASSERT_TRUE(lines().Locate("CODE", {pd::FieldValue{std::string("A2")}}));
    lines().Edit();
    lines().FieldByName("STYLE_").SetAsString("S1");
    lines().Post();
    bench->Options().SUMMARIZE_BY_STYLE = true;
    Row("A2");
    EXPECT_EQ(grid->KeyPress("ORDERED", '7'), 0);
    ASSERT_EQ(matrix.size(), 1u);
    EXPECT_EQ(matrix[0], (std::pair<std::string, int>{"S1", 0}));
    // With summarising off the ORDERED key is let through, yet the matrix still opens, as the
    // count of 2 shows. The two receipt columns below drop the key even in this setting.
    bench->Options().SUMMARIZE_BY_STYLE = false;
    Row("A2");
    EXPECT_EQ(grid->KeyPress("ORDERED", '7'), '7');
    EXPECT_EQ(matrix.size(), 2u);
    // Any quantity column of the style row opens the matrix.
    for (const char* column : {"UNP_RCPT", "RECEIVED"}) {
        Row("A2");
        EXPECT_EQ(grid->KeyPress(column, '1'), 0) << column;
    }
    // Two openings from ORDERED plus one for each receipt column. The last came from RECEIVED and
    // passed mode 2, where ORDERED passed 0.
    EXPECT_EQ(matrix.size(), 4u);
    EXPECT_EQ(matrix.back().second, 2);
    // One refresh for each opening of the matrix; the keys pressed earlier on ordinary rows added
    // none.
    EXPECT_EQ(refreshes, 4);
    EXPECT_EQ(working().RecordCount(), 2);
    // The matrix removes the style's last line: the row disappears.
    grid->OpenStyleMatrix = [&](const std::string& style, int) {
        // The loop header has no step because Delete already leaves the cursor on the following
        // record; calling Next as well would skip a line.
        for (lines().First(); !lines().Eof();) {
            if (platform::trim(lines().FieldByName("STYLE_").AsString()) == style)
                lines().Delete();
            else
                lines().Next();
        }
    };
    Row("A2");
    // With no line of S1 left, the working row goes too and the cursor ends on A1, the one row
    // still there.
    EXPECT_EQ(grid->KeyPress("RECEIVED", '1'), 0);
    EXPECT_EQ(working().RecordCount(), 1);
    EXPECT_EQ(platform::trim(working().FieldByName("CODE").AsString()), "A1");
}

TEST_F(LineGridRulesTest, RowFontsRedForCustomerOrdersBlueForShortLinesOfFinishedOrders) {
    MakeGrid();
    AddItems({{"B1", "1", 1.0}, {"B2", "1", 1.0}});
    AddOrder("PO-00078", {}, {{"B1", 5, 1.0}, {"B2", 5, 1.0}});
    // B1 is on an open special order.
    EditTable("SPECIAL.DBF", "POSNUM", [](pd::Table& t) {
        t.Append();
        t.FieldByName("POSNUM").SetAsString("SP1");
        t.Post();
    });
    // The detail row names the item and is tied to the order in SPECIAL.DBF by the shared number
    // SP1. Both are written before the purchase order is opened.
    EditTable("SPECDETS.DBF", "CODE", [](pd::Table& t) {
        t.Append();
        t.FieldByName("POSNUM").SetAsString("SP1");
        t.FieldByName("CODE").SetAsString("B1");
        t.FieldByName("QTY").SetAsFloat(1);
        t.Post();
    });
    bool finished = false;
    // The lambda reads `finished` by reference, so changing the variable later changes the grid's
    // answer without opening the order again.
    grid->OrderWasFinished = [&] { return finished; };
    Open("PO-00078");
    EXPECT_EQ(grid->RowFontOf(Row("B1")), RowFont::Red);
    EXPECT_EQ(grid->RowFontOf(Row("B2")), RowFont::Black);
    finished = true;
    // B2 has 5 ordered and nothing received yet, so it turns blue once the order counts as
    // finished. Receiving all 5 below makes it black again.
    EXPECT_EQ(grid->RowFontOf(Row("B2")), RowFont::Blue);
    pd::Table& b2 = Row("B2");
    b2.Edit();
    b2.FieldByName("RECEIVED").SetAsFloat(5);
    b2.Post();
    EXPECT_EQ(grid->RowFontOf(Row("B2")), RowFont::Black);
    EXPECT_EQ(kCursorRowRgb, 0xB9F8FFu);
}

TEST_F(LineGridRulesTest, VendorAndStoreOfTheOrder) {
    MakeGrid();
    ASSERT_TRUE(orders().FindKey({pd::FieldValue{std::string("PO-00001")}}));
    bench->Costing().options.alt_currency = false;
    // The order stays in edit state from here to the Cancel further down, because the setters
    // change nothing otherwise. Cash serves as a marker: it shows whether a call replaced the
    // terms or left them alone.
    orders().Edit();
    orders().FieldByName("TERMS").SetAsString("Cash");
    // A code not in the list: stored as typed, terms and flag kept.
    grid->TablePOVENDORSetText("V999");
    EXPECT_EQ(platform::trim(orders().FieldByName("VENDOR").AsString()), "V999");
    EXPECT_EQ(platform::trim(orders().FieldByName("TERMS").AsString()), "Cash");
    EXPECT_FALSE(bench->Costing().options.alt_currency);
    // A listed one (V200 is an alternate-currency vendor): both set.
    grid->TablePOVENDORSetText("V200");
    EXPECT_EQ(platform::trim(orders().FieldByName("TERMS").AsString()), "Net 30");
    EXPECT_TRUE(bench->Costing().options.alt_currency);
    // The change handler from the stored code.
    orders().FieldByName("TERMS").SetAsString("Cash");
    bench->Costing().options.alt_currency = false;
    // VENDOR still holds V200 from the call above, while the terms and the flag were put back by
    // hand. The handler has to work both out again from the stored code.
    grid->TablePOVENDORChange();
    EXPECT_EQ(platform::trim(orders().FieldByName("TERMS").AsString()), "Net 30");
    EXPECT_TRUE(bench->Costing().options.alt_currency);
    // A store not in the list: this store's number and shipping lines.
    bench->Options().shipping = {"Ship 1", "Ship 2", "Ship 3", "Ship 4"};
    grid->TablePOSTORE_SetText("77");
    EXPECT_EQ(orders().FieldByName("STORE_").AsInteger(), bench->Options().store_num);
    EXPECT_EQ(platform::trim(orders().FieldByName("ADDRESS00").AsString()), "Ship 1");
    EXPECT_EQ(platform::trim(orders().FieldByName("ADDRESS03").AsString()), "Ship 4");
    // Drops every field change made above, which is why the vendor is V100 again at the end.
    orders().Cancel();
    // Outside editing nothing changes.
    grid->TablePOVENDORSetText("V999");
    EXPECT_EQ(platform::trim(orders().FieldByName("VENDOR").AsString()), "V100");
}

TEST_F(LineGridRulesTest, StoreSlotsWithoutStoreHaveNoNumberAndTheSplitSkipsThem) {
    EditTable("STORES.DBF", "STORE#", [](pd::Table& t) {
        t.Append();
        t.FieldByName("STORE_").SetAsInteger(3);
        t.FieldByName("NAME").SetAsString("Demo South");
        t.Post();
    });
    MakeGrid(true);
    // Slots count from 0 and follow the store list: slot 0 is store 1 and slot 2 is store 3. Slots
    // past the last store give number 0 and an empty name.
    EXPECT_EQ(grid->StoreNumberOfSlot(0), 1);
    EXPECT_EQ(grid->StoreNumberOfSlot(2), 3);
    EXPECT_EQ(grid->StoreNumberOfSlot(3), 0);
    EXPECT_EQ(grid->StoreNumberOfSlot(4), 0);
    EXPECT_EQ(grid->StoreNameOfSlot(2), "Demo South");
    EXPECT_EQ(grid->StoreNameOfSlot(3), "");
    // The last two digits of the field name are the slot, so 01 means slot 1, which is store 2. A
    // name too short to carry them gives 0.
    EXPECT_EQ(grid->StoreNumberOfField("STRONORD01"), 2);
    EXPECT_EQ(grid->StoreNumberOfField("ST"), 0);
    EXPECT_TRUE(OrderLineGrid::IsStoreQtyField("storeqty04"));
    EXPECT_FALSE(OrderLineGrid::IsStoreQtyField("storeqty05"));
    EXPECT_FALSE(OrderLineGrid::IsStoreQtyField("storeamt00"));
    // Re-order for a slot without store writes nothing.
    SetOrderType("PO-00001", 2);
    ASSERT_TRUE(bench->OpenOrder());
    SetPerStore("1001", 3, 0, 10, 5);
    // The argument is a slot and not a store number. Store 3 has a shortfall of 10 on file, so
    // mixing up the two would write 10 into slot 3; the quantity belongs in slot 2, as the next
    // call shows.
    grid->FillStoreReorderQty(3);
    EXPECT_EQ(LineField("1001", "STOREQTY03"), 0);
    grid->FillStoreReorderQty(2);
    EXPECT_EQ(LineField("1001", "STOREQTY02"), 10);
    // The split makes one order per store with quantities, at most three.
    pd::Table& l = lines();
    for (l.First(); !l.Eof(); l.Next()) {
        l.Edit();
        // Fills all five slots, including the two without a store, so the split has something to
        // skip there.
        for (int s = 0; s < 5; ++s)
            l.FieldByName("STOREQTY0" + std::to_string(s)).SetAsFloat(2);
        l.Post();
    }
    ASSERT_TRUE(orders().FindKey({pd::FieldValue{std::string("PO-00001")}}));
    EXPECT_LE(OrderLifecycle(*bench).SplitMultiStoreOrder(46000).size(), 3u);
}

TEST_F(LineGridRulesTest, ReorderFillsPerStoreQuantitiesAndAmountsAgainstTheMinimum) {
    MakeGrid(true);
    SetOrderType("PO-00001", 2);
    ASSERT_TRUE(bench->OpenOrder());
    // Slot 0 is store 1: 1001 short by 7 with reorder quantity 4; 1002 has no row for it.
    SetPerStore("1001", 1, 3, 10, 4);
    EditTable("PLUSTORE.DBF", "CODE", [](pd::Table& t) {
        for (t.First(); !t.Eof();)
            if (platform::trim(t.FieldByName("CODE").AsString()) == "1002")
                t.Delete();
            else
                t.Next();
    });
    // 1002 keeps what it had.
    pd::Table& row = Row("1002");
    row.Edit();
    // The 6 is a value the reorder could not have worked out, as 1002 has no per-store row any
    // more. Finding it unchanged proves the item was passed over and not set to 0.
    row.FieldByName("STOREQTY00").SetAsFloat(6);
    row.Post();
    ASSERT_TRUE(grid->StoreReorderClick(0));
    EXPECT_EQ(Row("1001").FieldByName("STOREQTY00").AsFloat(), 8);
    EXPECT_EQ(LineField("1001", "STOREQTY00"), 8);
    EXPECT_EQ(Row("1002").FieldByName("STOREQTY00").AsFloat(), 6);
    // Amounts: quantity times the cost basis, ORD_COST their sum, copied to the line.
    const double c1 = bench->Costing().LineCostBasis(Row("1001"));
    EXPECT_EQ(orderdesk_test::cents(Row("1001").FieldByName("STOREAMT00").AsFloat()), orderdesk_test::cents(8 * c1));
    EXPECT_EQ(orderdesk_test::cents(Row("1001").FieldByName("ORD_COST").AsFloat()), orderdesk_test::cents(8 * c1));
    EXPECT_EQ(orderdesk_test::cents(LineField("1001", "ORD_COST")), orderdesk_test::cents(8 * c1));
    EXPECT_EQ(orderdesk_test::cents(LineField("1001", "STOREAMT00")), orderdesk_test::cents(8 * c1));
    // A second store's quantity adds to ORD_COST.
    pd::Table& r1 = Row("1001");
    r1.Edit();
    r1.FieldByName("STOREQTY01").SetAsFloat(2);
    r1.Post();
    // Puts the cursor back on 1001 after the post, since SaveStoreAmounts works on the current
    // row. The line's cost then covers 8 pieces for slot 0 and 2 for slot 1, ten times the cost
    // basis.
    Row("1001");
    grid->SaveStoreAmounts();
    EXPECT_EQ(orderdesk_test::cents(LineField("1001", "ORD_COST")), orderdesk_test::cents(10 * c1));
    // The demo's minimum is 100.00; without a minimum: black; a minimum above the amount: red;
    // equal: black.
    EXPECT_EQ(grid->VendorMinimumOrderAmount(), 100.0);
    const auto set_minimum = [&](double minimum) {
        // The minimum is changed through a second table object, so the checks that follow also
        // show that the grid picks up a new value without the order being opened again.
        EditTable("VENDOR.DBF", "CODE", [&](pd::Table& t) {
            ASSERT_TRUE(t.FindKey({pd::FieldValue{std::string("V100")}}));
            t.Edit();
            t.FieldByName("MINORDAMT").SetAsFloat(minimum);
            t.Post();
        });
    };
    set_minimum(0);
    EXPECT_EQ(grid->VendorMinimumOrderAmount(), 0);
    const double amount = grid->StoreOrderAmount(0);
    EXPECT_FALSE(grid->ShowStoreOrderAmount(0).red);
    set_minimum(amount + 0.01);
    EXPECT_TRUE(grid->ShowStoreOrderAmount(0).red);
    set_minimum(amount);
    const auto shown = grid->ShowStoreOrderAmount(0);
    EXPECT_FALSE(shown.red);
    EXPECT_EQ(shown.text, platform::format_bo("%.2f", {amount}));
    // Clear: every quantity of the slot 0, rows and lines.
    ASSERT_TRUE(grid->StoreClearClick(0));
    EXPECT_EQ(LineField("1001", "STOREQTY00"), 0);
    EXPECT_EQ(LineField("1002", "STOREQTY00"), 0);
    // Only slot 0 was cleared. The 2 pieces in slot 1 remain, so the cost falls from ten times the
    // basis to twice.
    EXPECT_EQ(orderdesk_test::cents(LineField("1001", "ORD_COST")), orderdesk_test::cents(2 * c1));
    EXPECT_TRUE(messages.empty());
}

TEST_F(LineGridRulesTest, MinimumOrderAmountComparesInCents) {
    MakeGrid(true);
    SetOrderType("PO-00001", 2);
    EditTable("VENDOR.DBF", "CODE", [&](pd::Table& t) {
        ASSERT_TRUE(t.FindKey({pd::FieldValue{std::string("V100")}}));
        t.Edit();
        t.FieldByName("MINORDAMT").SetAsFloat(100.00);
        t.Post();
    });
    ASSERT_TRUE(bench->OpenOrder());
    // Puts the whole total on the first row and 0 on the rest, so the slot's sum is exactly the
    // number given. The amounts are written directly, without going through quantities and costs.
    const auto amounts_to = [&](double total) {
        pd::Table& w = working();
        bool first = true;
        for (w.First(); !w.Eof(); w.Next()) {
            w.Edit();
            w.FieldByName("STOREAMT00").SetAsFloat(first ? total : 0);
            w.Post();
            first = false;
        }
    };
    // One cent under the minimum of 100.00 is red, and exactly 100.00 is not.
    amounts_to(99.99);
    EXPECT_TRUE(grid->ShowStoreOrderAmount(0).red);
    EXPECT_EQ(grid->ShowStoreOrderAmount(0).text, "99.99");
    amounts_to(100.00);
    EXPECT_FALSE(grid->ShowStoreOrderAmount(0).red);
    // A vendor missing from the table: minimum 0.
    orders().Edit();
    orders().FieldByName("VENDOR").SetAsString("NOSUCH");
    orders().Post();
    EXPECT_EQ(grid->VendorMinimumOrderAmount(), 0);
}

TEST_F(LineGridRulesTest, StoreQuantityTypedInTheGridUpdatesAmountsThroughTheFieldRules) {
    MakeGrid(true);
    SetOrderType("PO-00001", 2);
    ASSERT_TRUE(bench->OpenOrder());
    // Connects the field rules to the grid, so that setting a quantity field is enough to update
    // the amounts. Slot 0 can be fixed here because STOREQTY00 is the one quantity this test
    // changes.
    bench->FieldRules().StoreQuantityChanged = [this](pd::DataSet& row, const std::string&) {
        grid->StoreQuantityChanged(row, 0);
    };
    pd::Table& row = Row("1001");
    const double c = bench->Costing().LineCostBasis(row);
    row.Edit();
    row.FieldByName("STOREQTY00").SetAsFloat(3);
    // The hook may already have posted the row while the field was being set, so Post is called
    // only if the row is still being edited.
    if (row.State() != pd::DataSetState::Browse) row.Post();
    EXPECT_EQ(orderdesk_test::cents(LineField("1001", "STOREAMT00")), orderdesk_test::cents(3 * c));
    EXPECT_EQ(orderdesk_test::cents(Row("1001").FieldByName("ORD_COST").AsFloat()), orderdesk_test::cents(3 * c));
    EXPECT_EQ(orderdesk_test::cents(LineField("1001", "ORD_COST")), orderdesk_test::cents(3 * c));
    // Empty lines by layout.
    EXPECT_FALSE(grid->IsLineEmpty(Row("1001")));
    EXPECT_TRUE(grid->IsLineEmpty(Row("1002")));
    // Slot 0 adds up to 3 over all rows, the quantity typed for 1001, and slot 1 has no quantity
    // at all.
    EXPECT_EQ(OrderLineGrid::FieldTotal(working(), "STOREQTY00"), 3);
    EXPECT_FALSE(OrderLineGrid::FieldTotalNotZero(working(), "STOREQTY01"));
}

TEST_F(LineGridRulesTest, MultiStoreVendorFillAddsOnlyOrderableItemsNotOnTheOrder) {
    MakeGrid(true);
    // V100's items: 1003 and 1004 (demo), plus four more of which three may not be ordered
    // and one is already on the order.
    pd::Table& plu = *bench->Table(WorkbenchTable::Items);
    const struct {
        const char* code;
        const char* field;
    } extra[] = {{"V1", nullptr}, {"V2", "STATUS"}, {"V3", "NPC"}, {"V4", "DISCONT"}};
    for (const auto& e : extra) {
        plu.Append();
        plu.FieldByName("CODE").SetAsString(e.code);
        plu.FieldByName("DESC").SetAsString(e.code);
        plu.FieldByName("VENDOR").SetAsString("V100");
        plu.FieldByName("COST").SetAsFloat(2.5);
        if (e.field) {
            pd::Field& f = plu.FieldByName(e.field);
            // The blocking fields are not all of one type, so the field's own type decides whether
            // true or 1 is stored.
            if (f.DataType() == pd::FieldType::Boolean)
                f.SetAsBoolean(true);
            else
                f.SetAsInteger(1);
        }
        plu.Post();
    }
    // Item 1001 is already on the order; giving it to V100 makes it a candidate that the fill has
    // to leave out.
    ASSERT_TRUE(plu.FindKey({pd::FieldValue{std::string("1001")}}));
    plu.Edit();
    plu.FieldByName("VENDOR").SetAsString("V100");
    plu.Post();
    SetOrderType("PO-00001", 2);
    ASSERT_TRUE(bench->OpenOrder());
    // Starting at -1 tells a ProgressStart that was never called from one called with 0.
    int steps = 0, started = -1;
    grid->ProgressStart = [&](int maximum) { started = maximum; };
    grid->ProgressStep = [&] { ++steps; };
    EXPECT_EQ(grid->VendorFillMultiStore(), 3); // 1003, 1004, V1
    // Progress counts all of the vendor's items, not just the added ones: 1001, 1003, 1004 and V1
    // to V4 make 7, of which 3 become lines.
    EXPECT_EQ(started, 7);
    EXPECT_EQ(steps, 7);
    std::vector<std::string> codes;
    pd::Table& l = lines();
    for (l.First(); !l.Eof(); l.Next()) {
        if (platform::trim(l.FieldByName("PONUM").AsString()) != "PO-00001") continue;
        const std::string code = platform::trim(l.FieldByName("CODE").AsString());
        codes.push_back(code);
        if (code == "V1" || code == "1003" || code == "1004") {
            EXPECT_EQ(l.FieldByName("ORDERED").AsFloat(), 0) << code;
            for (int s = 0; s < 5; ++s)
                EXPECT_EQ(l.FieldByName("STOREQTY0" + std::to_string(s)).AsFloat(), 0) << code;
        }
        if (code == "1001") {
            // The line that was there before keeps its 24; only new lines start with zero
            // quantities.
            EXPECT_EQ(l.FieldByName("ORDERED").AsFloat(), 24);
        }
    }
    // Sorting makes the comparison independent of the order in the table, and an item added twice
    // would still show as an extra entry.
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(codes, (std::vector<std::string>{"1001", "1002", "1003", "1004", "V1"}));
    // The field rules' data changes are attached again.
    EXPECT_FALSE(bench->FieldRules().DataChangesHeld());
}

TEST_F(LineGridRulesTest, VendorFillOptionsDefaultAndRoundTrip) {
    MakeGrid();
    const VendorFillOptions defaults = grid->LoadVendorFillOptions();
    EXPECT_TRUE(defaults.by_date);
    EXPECT_FALSE(defaults.all);
    // Both values are the opposite of the defaults, so reading them back cannot succeed by falling
    // back on defaults.
    ASSERT_TRUE(grid->SaveVendorFillOptions({false, true}));
    const VendorFillOptions back = grid->LoadVendorFillOptions();
    EXPECT_FALSE(back.by_date);
    EXPECT_TRUE(back.all);
    platform::IniFile ini(platform::fs::join(data, "PORDERS.INI"));
    // The question mark is returned if the key is missing, which keeps an unwritten key apart from
    // a stored 0.
    EXPECT_EQ(ini.ReadString("PORDERS", "VendorFillByDate", "?"), "0");
    EXPECT_EQ(ini.ReadString("PORDERS", "VendorFillAll", "?"), "1");
}

TEST_F(LineGridRulesTest, OrderListMovesByTag) {
    MakeGrid();
    pd::Table& o = orders();
    // Each call starts where the previous one left the cursor, so their order matters: 9 goes to
    // PO-00002 and -9 back to PO-00001, then 1 and -1 make the same trip.
    grid->MoveOrderList(9);
    EXPECT_EQ(platform::trim(o.FieldByName("PONUM").AsString()), "PO-00002");
    grid->MoveOrderList(-9);
    EXPECT_EQ(platform::trim(o.FieldByName("PONUM").AsString()), "PO-00001");
    grid->MoveOrderList(1);
    EXPECT_EQ(platform::trim(o.FieldByName("PONUM").AsString()), "PO-00002");
    grid->MoveOrderList(-1);
    EXPECT_EQ(platform::trim(o.FieldByName("PONUM").AsString()), "PO-00001");
}

} // namespace
} // namespace orderdesk
