// A demo store with items, an order and its lines for the workbench's costing tests: the
// workbench over the store's tables, the working table created, and the grid moved by code.
#pragma once

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "demo_store_fixture.h"
#include "orderdesk/workbench/order_workbench.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/text/strings.h"
#include "shared/settings/storetag.h"

namespace orderdesk_test {

namespace pd = platform::data;
using orderdesk::OrderAccumulators;
using orderdesk::OrderWorkbench;
using orderdesk::WorkbenchDirs;
using orderdesk::WorkbenchTable;

// Amounts compared in cents.
inline long cents(double x) {
    // Rounds to the nearest cent, so amounts carrying binary error still compare equal: 0.1 + 0.2
    // and 0.3 both give 30.
    return std::lround(x * 100);
}

struct Item {
    std::string code, tax_code;
    double cost = 0, deposit = 0;
};
// A row for AddOrder; actual_cost and deposit may be left off its braces and are then stored as 0.
struct Line {
    std::string code;
    double ordered, unit_cost, actual_cost = 0, deposit = 0;
};
// The defaults make a plain order. The values go into the header unchanged, percentage as DISCTYPE
// and gross as DISCGROSS.
struct OrderFlags {
    bool cost_tax = false, cost_bottle = false;
    double discount = 0;
    bool percentage = false, gross = false;
};

// A test calls Make first, then AddItems and AddOrder, then Open, and only then reads Row or
// Totals. The workbench pointer is null until Make has run, and the other helpers dereference it
// without a check.
class OrderCostingTest : public orderdesk_test::DemoStoreTest {
protected:
    std::unique_ptr<OrderWorkbench> bench;

    void SetUp() override {
        BuildDemoStore("[PORDERS]\r\n");
        // A failed ASSERT inside BuildDemoStore returns only from that function, so this check
        // keeps the set-up from going on without a store.
        if (HasFatalFailure()) return;
        // Tax code 4: 15 %; tax code 5: 10 % (codes 1: 5 % and 7 %, 2: 5 %, 3: none).
        shared::TStoreTag store(data, "STORETAG.DAT");
        // The second argument counts from 0: 3 is the place of tax code 4, and 4 that of tax code
        // 5.
        store.writetax_rate(0, 3, 15);
        store.writetax_rate(0, 4, 10);
        ASSERT_TRUE(store.Post());
    }
    // The store values are posted before the workbench is constructed, so it never starts from the
    // older ones. Without an argument the tags stay as SetUp left them. A failed Post returns
    // early and leaves the workbench pointer null.
    void Make(const std::function<void(shared::TStoreTag&)>& store_values = {}) {
        if (store_values) {
            shared::TStoreTag store(data, "STORETAG.DAT");
            store_values(store);
            ASSERT_TRUE(store.Post());
        }
        WorkbenchDirs dirs;
        dirs.data_dir = data;
        dirs.current_dir = dir.path();
        dirs.program_dir = dir.path();
        dirs.system_ini = "Rarevova.ini";
        bench = std::make_unique<OrderWorkbench>(dirs);
        bench->Load("Demo");
        bench->OpenTables(setup, clock, [](pd::Table& table) {
            table.Open();
            return table.Active();
        });
        bench->CreateWorkingTable();
    }
    pd::Table& orders() { return *bench->Table(WorkbenchTable::Orders); }
    pd::Table& lines() { return *bench->Table(WorkbenchTable::SavedLines); }
    pd::Table& working() { return *bench->Table(WorkbenchTable::Working); }

    // The description is made from the code, so "1001" becomes "ITEM 1001"; the department is "1"
    // on each item.
    void AddItems(const std::vector<Item>& items) {
        pd::Table& plu = *bench->Table(WorkbenchTable::Items);
        for (const Item& i : items) {
            plu.Append();
            plu.FieldByName("CODE").SetAsString(i.code);
            plu.FieldByName("DESC").SetAsString("ITEM " + i.code);
            plu.FieldByName("DEPT").SetAsString("1");
            plu.FieldByName("TAX_CODE").SetAsString(i.tax_code);
            plu.FieldByName("COST").SetAsFloat(i.cost);
            plu.FieldByName("BOTTLE_DEP").SetAsFloat(i.deposit);
            plu.Post();
        }
    }
    // Posts the header before its lines, which are tied to it by the same PONUM.
    void AddOrder(const std::string& ponum, const OrderFlags& flags, const std::vector<Line>& rows) {
        orders().Append();
        orders().FieldByName("PONUM").SetAsString(ponum);
        orders().FieldByName("STATUS").SetAsInteger(0);
        orders().FieldByName("VENDOR").SetAsString("V100");
        orders().FieldByName("COST__TAX").SetAsBoolean(flags.cost_tax);
        orders().FieldByName("COST__BTTL").SetAsBoolean(flags.cost_bottle);
        orders().FieldByName("DISCOUNT").SetAsFloat(flags.discount);
        orders().FieldByName("DISCTYPE").SetAsBoolean(flags.percentage);
        orders().FieldByName("DISCGROSS").SetAsBoolean(flags.gross);
        orders().Post();
        double next = 0;
        for (const Line& l : rows) {
            lines().Append();
            lines().FieldByName("PONUM").SetAsString(ponum);
            lines().FieldByName("CODE").SetAsString(l.code);
            lines().FieldByName("ORDERED").SetAsFloat(l.ordered);
            lines().FieldByName("UNIT_COST").SetAsFloat(l.unit_cost);
            lines().FieldByName("ACTUALCOST").SetAsFloat(l.actual_cost);
            lines().FieldByName("BOTTLE_DEP").SetAsFloat(l.deposit);
            // The increment comes first, so three rows get 1, 2 and 3, and each order starts again
            // at 1.
            lines().FieldByName("NEXT_REC_").SetAsFloat(++next);
            lines().Post();
        }
    }
    void Open(const std::string& ponum) {
        // OpenOrder takes no number, so the header table must already stand on the order.
        ASSERT_TRUE(orders().FindKey({pd::FieldValue{ponum}}));
        ASSERT_TRUE(bench->OpenOrder());
    }
    // Moves the grid to the row of a code.
    pd::Table& Row(const std::string& code) {
        // Hands back the working table itself, standing on the row, not a copy of the row; the
        // next Row call moves it.
        pd::Table& w = working();
        for (w.First(); !w.Eof(); w.Next())
            if (platform::trim(w.FieldByName("CODE").AsString()) == code) return w;
        // FAIL() would need a void function, so the failure is added and the table is returned at
        // its end.
        ADD_FAILURE() << "no row " << code;
        return w;
    }
    const OrderAccumulators& Totals() { return bench->Costing().Totals(); }
};

} // namespace orderdesk_test
