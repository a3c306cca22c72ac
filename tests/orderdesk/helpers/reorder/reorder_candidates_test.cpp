// Tests of the reorder engine's candidate step over a temporary store: runs of the engine
// (RunReport) by each method over real item, store, order, sales and hand-held tables, the
// working table they leave, the suggested quantities and texts of the computed columns on the
// report query, and the candidate query's text and parameters.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "orderdesk/helpers/data/order_export_file.h"
#include "orderdesk/helpers/reorder/reorder_engine.h"
#include "platform/report/report.h"
#include "platform/time/datetime.h"
#include "platform/xbase/cdx_index.h"
#include "platform/xbase/dbf_table.h"
#include "reorder_test_fixture.h"
#include "shared/tables/item_fields.h"
#include "shared/tables/orvanta_query.h"

namespace orderdesk {
namespace {

using platform::encode_date;

// The working table, one breakout by item, and the computed columns.
constexpr const char* kWorkingTableDefinition = "[i_reord2]\r\n"
                                                "TITLE=Reorder\r\n"
                                                "FilterCount=2\r\n"
                                                "Filter1=Department,DEPT,4,NUM\r\n"
                                                "Filter2=Sales period,jdate,10,DATE\r\n"
                                                "TableCount=1\r\n"
                                                "Table1=P:TMPPLU\r\n"
                                                "BreakoutCount=1\r\n"
                                                "Breakout1=By Item\r\n"
                                                "OutputCount=5\r\n"
                                                "OUTPUT1=Code,P:CODE,12\r\n"
                                                "OUTPUT2=Qty,(QTY),8,TOTAL\r\n"
                                                "OUTPUT3=Cases,(CASES),6,TOTAL\r\n"
                                                "OUTPUT4=Value,(VALUE),10,TOTAL\r\n"
                                                "OUTPUT5=Case cost,(O_COST),8\r\n"
                                                "[i_reord201]\r\n"
                                                "FieldCount=1\r\n"
                                                "Field1=Item,CODE\r\n"
                                                "Detailed=1\r\n";

// One row of the working table.
struct WorkingRow {
    double cost, level, multiple, on_hand, allocated, units;
    bool multiple_empty;
};

class ReorderCandidatesTest : public ReorderEngineTest {
protected:
    void SetUp() override {
        ReorderEngineTest::SetUp();
        make_tables({"PLU", "PLUSTORE", "PORDERS", "PDETAILS", "SALES", "STORES"});
        testsupport::write_text_file(dir.file("i_reord2.INI"), kWorkingTableDefinition);
    }

    // An engine whose runs hand over their lines into `lines`.
    std::unique_ptr<TFormReOrd2> engine_collecting() {
        auto engine = make_engine();
        EXPECT_TRUE(engine->DefinitionUsable()) << ui.transcript();
        engine->Inputs.HandOver = &lines;
        return engine;
    }
    // Runs the engine as the workbench's Generate command does; `handed` gets the code and
    // the quantity of each hand-over line.
    void run(TFormReOrd2& engine) {
        handed.clear();
        ASSERT_TRUE(engine.RunReport(-1)) << ui.transcript();
        ASSERT_FALSE(lines.empty());
        for (std::size_t i = 1; i < lines.size(); ++i) {
            const std::vector<std::string> fields = split_tabs(lines[i]);
            ASSERT_GE(fields.size(), 3u) << lines[i];
            handed[fields[0]] = fields[2];
        }
    }
    static std::vector<std::string> split_tabs(const std::string& line) {
        std::vector<std::string> out(1);
        for (char c : line)
            if (c == '\t')
                out.emplace_back();
            else
                out.back() += c;
        return out;
    }

    std::map<std::string, WorkingRow> working_rows() {
        bo::TOrvantaTable t(setup, clock);
        t.SetDatabaseName(dir.file("run"));
        t.SetTableName("TMPPLU.DBF");
        t.Open();
        std::map<std::string, WorkingRow> out;
        for (t.First(); !t.Eof(); t.Next())
            out[t.FieldByName("CODE").AsString()] = {
                t.FieldByName("COST").AsFloat(),      t.FieldByName("REORD_LVL").AsFloat(),
                t.FieldByName("REORD_QTY").AsFloat(), t.FieldByName("OH_QTY").AsFloat(),
                t.FieldByName("ALLOC_QTY").AsFloat(), t.FieldByName("O_UNITS").AsFloat(),
                t.FieldByName("REORD_QTY").IsNull()};
        return out;
    }

    void add_item(const char* code, Values values) {
        values.insert(values.begin(), {"CODE", std::string(code)});
        append("PLU.DBF", values);
    }

    std::vector<std::string> lines;            // the hand-over list
    std::map<std::string, std::string> handed; // code and quantity of each hand-over line
};

using Handed = std::map<std::string, std::string>;

TEST_F(ReorderCandidatesTest, ByItemLevelSuggestsTheShortfallRaisedToTheMultiple) {
    add_item("A", {{"REORD_LVL", 10.0},
                   {"OH_QTY", 3.0},
                   {"ALLOC_QTY", 0.0},
                   {"REORD_QTY", 6.0},
                   {"COST", 1.5},
                   {"O_UNITS", 12.0}});
    add_item("B", {{"REORD_LVL", 10.0}, {"OH_QTY", 3.0}}); // no multiple
    add_item("C", {{"REORD_LVL", 10.0}, {"OH_QTY", 3.0}, {"REORD_QTY", 0.0}});
    add_item("D", {{"REORD_LVL", 10.4}, {"OH_QTY", 3.0}, {"REORD_QTY", 6.0}});
    add_item("E", {{"REORD_LVL", 5.0}, {"OH_QTY", 8.0}, {"REORD_QTY", 6.0}}); // enough on hand
    add_item("F", {{"OH_QTY", -2.0}});                                        // no level
    const auto engine = engine_collecting();
    run(*engine);
    EXPECT_EQ(handed, (Handed{{"A", "12"}, {"B", "7"}, {"C", "0"}, {"D", "12.4"}}));
    EXPECT_FALSE(engine->WorkingTable().Active()); // closed after the run

    const auto rows = working_rows();
    ASSERT_EQ(rows.size(), 4u);
    const WorkingRow& a = rows.at("A");
    EXPECT_DOUBLE_EQ(a.cost, 1.5); // PLU has no disc_perc: the item's COST
    EXPECT_DOUBLE_EQ(a.level, 10);
    EXPECT_DOUBLE_EQ(a.multiple, 6);
    EXPECT_DOUBLE_EQ(a.on_hand, 3);
    EXPECT_DOUBLE_EQ(a.allocated, 0);
    EXPECT_DOUBLE_EQ(a.units, 12);
    EXPECT_TRUE(rows.at("B").multiple_empty);
    EXPECT_FALSE(rows.at("C").multiple_empty);

    // A second run starts from an empty table.
    {
        bo::TOrvantaTable plu(setup, clock);
        plu.SetTableName("PLU.DBF");
        plu.Open();
        ASSERT_TRUE(plu.Locate("CODE", {std::string("A")}));
        plu.Edit();
        plu.FieldByName("OH_QTY").SetAsFloat(20);
        plu.Post();
    }
    run(*engine);
    EXPECT_EQ(working_rows().size(), 3u);
    EXPECT_EQ(handed.count("A"), 0u);
}

TEST_F(ReorderCandidatesTest, BySalesTheQuantitySoldIsTheLevel) {
    add_item("S0", {{"REORD_LVL", 0.0}}); // never suggested by sales
    add_item("S1", {});                   // empty level: by sales
    add_item("S2", {{"REORD_LVL", 5.0}});
    const auto sale = [&](const char* code, int store, double qty, platform::TDateTime day) {
        append("SALES.DBF",
               {{"CODE", std::string(code)}, {"STORE_", std::int64_t{store}}, {"QTY", qty}, {"JDATE", day}});
    };
    sale("S1", 1, 4, encode_date(2026, 3, 5));
    sale("S1", 2, 6, encode_date(2026, 3, 31));
    sale("S1", 2, 100, encode_date(2026, 2, 28)); // before the period
    sale("S1", 2, 50, encode_date(2026, 4, 1));   // after it
    sale("S2", 2, 3, encode_date(2026, 3, 1));
    sale("S0", 2, 9, encode_date(2026, 3, 2));
    FilterRow& period = add_row("Sales period,jdate,10,DATE", true, "03/01/2026", "03/31/2026");
    {
        const auto engine = engine_collecting();
        give_rows(*engine);
        engine->Inputs.SalesPeriod = &period.group;
        engine->Inputs.CheckBoxByItem = false;
        engine->Inputs.CheckBoxBySales = true;
        engine->Inputs.Store = 2;
        run(*engine);
        EXPECT_EQ(handed, (Handed{{"S1", "6"}, {"S2", "3"}}));
        EXPECT_DOUBLE_EQ(working_rows().at("S1").level, 6);
    }
    // Head office, no store: every store of the store list.
    write_program_settings(true);
    for (int store : {1, 2})
        append("STORES.DBF", {{"STORE_", std::int64_t{store}}});
    const auto engine = engine_collecting();
    give_rows(*engine);
    engine->Inputs.SalesPeriod = &period.group;
    engine->Inputs.CheckBoxByItem = false;
    engine->Inputs.CheckBoxBySales = true;
    run(*engine);
    EXPECT_EQ(handed, (Handed{{"S1", "10"}, {"S2", "3"}}));
    EXPECT_DOUBLE_EQ(engine->QtySoldInPeriod(1, "S1", "", ""), 4); // the whole history of store 1
    EXPECT_DOUBLE_EQ(engine->QtySoldInPeriod(-1, "S1", "bad", "03/05/2026"), 104);
}

// The run sums the sales of every item at once; each level must be the very figure the walk
// along the "S/C/D" tag (QtySoldInPeriod) gives: rows outside the period, deleted rows, rows
// without a date, other stores, codes that differ by case or a leading blank (the tag keys
// the code in capitals: the walk for "abc" stops at the "ABC" row before it), and sums whose
// value depends on the order of the additions (by date, not by record).
TEST_F(ReorderCandidatesTest, BySalesEveryLevelIsTheFigureOfTheWalkAlongTheTag) {
    write_program_settings(true);
    for (int store : {1, 2})
        append("STORES.DBF", {{"STORE_", std::int64_t{store}}});
    for (const char* code : {"X", "Y", "abc", "W"}) {
        add_item(code, {});
        append("PLUSTORE.DBF", {{"STORE_", std::int64_t{2}}, {"CODE", std::string(code)}});
    }
    add_item("Z", {{"REORD_LVL", 0.0}});
    const auto sale = [&](const char* code, int store, double qty, int day) {
        Values row{{"CODE", std::string(code)}, {"STORE_", std::int64_t{store}}, {"QTY", qty}};
        if (day > 0) row.push_back({"JDATE", encode_date(2026, 3, day)});
        append("SALES.DBF", row);
    };
    // Record order against date order: 0.3 + 0.2 + 0.1 is not 0.1 + 0.2 + 0.3.
    sale("X", 1, 0.3, 20);
    sale("X", 1, 0.2, 10);
    sale("X", 1, 0.1, 2);
    sale("X", 1, 1000, 0); // no date
    sale("W", 2, 5, 5);
    sale("X", 3, 11, 6); // a store outside the list
    sale("Y", 2, 2.5, 31);
    sale("Y", 2, 1.25, 1);
    sale("Y", 1, 4, 15); // deleted below
    sale("Y", 2, 0.7, 31);
    sale(" Y", 2, 100, 3);
    sale("abc", 1, 3, 3);
    sale("ABC", 1, 8, 2);
    sale("abc", 1, 0.5, 4);
    sale("ABC", 2, 0.1, 3);
    sale("Z", 1, 50, 3);
    {
        bo::TOrvantaTable sales(setup, clock);
        sales.SetTableName("SALES.DBF");
        sales.Open();
        ASSERT_TRUE(sales.Locate("QTY", {4.0}));
        sales.Delete();
    }
    // Outside the period: a day before it and a day after it.
    append("SALES.DBF", {{"CODE", std::string("X")},
                         {"STORE_", std::int64_t{2}},
                         {"QTY", 7.0},
                         {"JDATE", encode_date(2026, 2, 28)}});
    append("SALES.DBF", {{"CODE", std::string("Y")},
                         {"STORE_", std::int64_t{1}},
                         {"QTY", 9.0},
                         {"JDATE", encode_date(2026, 4, 1)}});
    const double x_store1 = ((0.0 + 0.1) + 0.2) + 0.3;
    ASSERT_NE(x_store1, ((0.0 + 0.3) + 0.2) + 0.1); // the order shows in the figure

    FilterRow& period = add_row("Sales period,jdate,10,DATE", true, "03/01/2026", "03/31/2026");
    struct Case {
        int store;
        std::map<std::string, double> levels;
    };
    const Case cases[] = {
        // "abc": nothing by the walk.
        {-1, {{"X", x_store1}, {"Y", 0.0 + 2.5 + 1.25 + 0.7}, {"W", 5}}},
        {2, {{"W", 5}, {"Y", 0.0 + 2.5 + 1.25 + 0.7}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("store " + std::to_string(c.store));
        const auto engine = engine_collecting();
        give_rows(*engine);
        engine->Inputs.SalesPeriod = &period.group;
        engine->Inputs.CheckBoxByItem = false;
        engine->Inputs.CheckBoxBySales = true;
        engine->Inputs.Store = c.store;
        run(*engine);
        const auto rows = working_rows();
        std::map<std::string, double> levels;
        for (const auto& [code, row] : rows)
            levels[code] = row.level;
        ASSERT_EQ(levels.size(), c.levels.size());
        for (const auto& [code, level] : c.levels)
            EXPECT_DOUBLE_EQ(levels[code], level) << code; // as the working table holds it
        // The figures themselves, bit for bit.
        for (const char* code : {"X", "Y", "abc", "W", "Z", " Y", "ABC"}) {
            const double walk = engine->QtySoldInPeriod(c.store, code, "03/01/2026", "03/31/2026");
            EXPECT_EQ(engine->PeriodSales(c.store, code), walk) << code;
            if (c.levels.count(code)) {
                EXPECT_EQ(walk, c.levels.at(code)) << code;
            }
        }
    }
}

TEST_F(ReorderCandidatesTest, ByStoreLevelsTheStoreRowGivesLevelAndMultiple) {
    add_item("A", {{"REORD_LVL", 100.0}, {"REORD_QTY", 50.0}, {"OH_QTY", 1.0}});
    add_item("B", {{"REORD_LVL", 5.0}, {"OH_QTY", 1.0}}); // no row for the store: the item's level
    append("PLUSTORE.DBF",
           {{"CODE", std::string("A")}, {"STORE_", std::int64_t{2}}, {"REORD_LVL", 8.0}, {"REORD_QTY", 4.0}});
    append("PLUSTORE.DBF", {{"CODE", std::string("B")}, {"STORE_", std::int64_t{3}}, {"REORD_LVL", 40.0}});
    const auto engine = engine_collecting();
    engine->Inputs.CheckBoxByItem = false;
    engine->Inputs.CheckBoxByStr = true;
    engine->Inputs.Store = 2;
    run(*engine);
    EXPECT_EQ(handed, (Handed{{"A", "8"}, {"B", "4"}})); // A: shortfall 7 raised to 8
    const auto rows = working_rows();
    EXPECT_DOUBLE_EQ(rows.at("A").level, 8);
    EXPECT_DOUBLE_EQ(rows.at("A").multiple, 4);
}

TEST_F(ReorderCandidatesTest, IgnoringOnHandSuggestsTheWholeLevel) {
    add_item("A", {{"REORD_LVL", 10.0}, {"OH_QTY", 50.0}, {"REORD_QTY", 6.0}});
    add_item("B", {{"REORD_LVL", 4.0}, {"OH_QTY", 1.0}});
    add_item("Z", {{"REORD_LVL", 0.0}, {"OH_QTY", 50.0}});
    const auto engine = engine_collecting();
    engine->Inputs.CheckBox3c = true;
    run(*engine);
    EXPECT_EQ(handed, (Handed{{"A", "12"}, {"B", "4"}}));
    EXPECT_DOUBLE_EQ(working_rows().at("A").on_hand, 0);
}

TEST_F(ReorderCandidatesTest, OnOrderCountsOpenLinesOfQualifyingOrders) {
    const auto order = [&](const char* ponum, int status, platform::TDateTime due) {
        append("PORDERS.DBF",
               {{"PONUM", std::string(ponum)}, {"STATUS", std::int64_t{status}}, {"DDATE", due}});
    };
    order("PO1", 1, encode_date(2026, 3, 20));
    order("PO0", 0, encode_date(2026, 3, 20));
    order("PO2", 2, encode_date(2026, 3, 20));
    order("PO3", 1, encode_date(2026, 4, 20)); // due after the delivery-before date
    const auto line = [&](const char* ponum, const char* code, double ordered, double received) {
        append("PDETAILS.DBF", {{"PONUM", std::string(ponum)},
                                {"CODE", std::string(code)},
                                {"ORDERED", ordered},
                                {"RECEIVED", received},
                                {"O_CASES", true},
                                {"O_UNITS", 12.0}});
    };
    for (const char* ponum : {"PO1", "PO0", "PO2", "PO3"})
        line(ponum, "X", 2, 1); // 2 cases of 12, 1 received
    line("PO1", "XA", 5, 0);    // another item
    line("PO1", "X", 3, 3);     // received in full
    add_item("X", {{"REORD_LVL", 30.0}, {"OH_QTY", 3.0}});
    add_item("XA", {});

    const auto engine = engine_collecting();
    engine->Inputs.CheckBox9 = true;
    engine->Inputs.MaskEdit1 = "04/01/2026";
    run(*engine);
    EXPECT_EQ(engine->QualifyingOrders, (std::vector<std::string>{"PO1"}));
    EXPECT_DOUBLE_EQ(working_rows().at("X").allocated, -12);
    EXPECT_EQ(handed, (Handed{{"X", "15"}}));

    // Without a date every open order counts; with the option off nothing is on order.
    engine->Inputs.MaskEdit1 = "  /  /    ";
    run(*engine);
    EXPECT_EQ(engine->QualifyingOrders, (std::vector<std::string>{"PO1", "PO3"}));
    EXPECT_DOUBLE_EQ(working_rows().at("X").allocated, -24);
    engine->Inputs.CheckBox9 = false;
    run(*engine);
    EXPECT_DOUBLE_EQ(working_rows().at("X").allocated, 0);
    EXPECT_DOUBLE_EQ(engine->OnOrderQty("X"), 0);
    EXPECT_EQ(handed, (Handed{{"X", "27"}}));
}

// A run over every item sums the quantities on order and the store rows' on hand in one
// pass each; the figures are those of each item's look-up along the tags, which key the
// code in capitals: lines and store rows of another spelling count, other orders, full
// receipts and stores out of the range do not.
TEST_F(ReorderCandidatesTest, OnOrderAndStoreOnHandOfEveryItemAreTheFiguresOfItsLookUps) {
    write_program_settings(true);
    for (int store : {3, 4, 9})
        append("STORES.DBF", {{"STORE_", std::int64_t{store}}});
    append("PORDERS.DBF", {{"PONUM", std::string("PO1")}, {"STATUS", std::int64_t{1}}});
    append("PORDERS.DBF", {{"PONUM", std::string("PO2")}, {"STATUS", std::int64_t{0}}});
    const auto line = [&](const char* ponum, const char* code, double ordered, double received, bool cases) {
        append("PDETAILS.DBF", {{"PONUM", std::string(ponum)},
                                {"CODE", std::string(code)},
                                {"ORDERED", ordered},
                                {"RECEIVED", received},
                                {"O_CASES", cases},
                                {"O_UNITS", 6.0}});
    };
    line("PO1", "A1", 2, 0.1, false);
    line("PO2", "A1", 5, 0, false); // not an open order
    line("PO1", "a1", 1.3, 0, false);
    line("PO1", "B2", 4, 4, false); // received in full
    line("PO1", "B2", 0.7, 0.2, false);
    line("PO1", "C3", 2, 1, true); // a case of 6 open
    line("PO1", "D4X", 9, 0, false); // another code that starts like one
    const auto store_row = [&](const char* code, int store, double on_hand) {
        append("PLUSTORE.DBF",
               {{"CODE", std::string(code)}, {"STORE_", std::int64_t{store}}, {"OH_QTY", on_hand}});
    };
    store_row("A1", 3, 1.1);
    store_row("a1", 4, 2.2);
    store_row("B2", 9, 0.3);
    store_row("B2", 1000, 7); // past the last store number
    store_row("D4X", 3, 5);
    for (const char* code : {"A1", "B2", "C3", "D4"})
        add_item(code, {{"REORD_LVL", 100.0}});

    const auto engine = engine_collecting();
    engine->Inputs.Store = -1;
    engine->Inputs.CheckBox9 = true;
    engine->Inputs.MaskEdit1 = "  /  /    ";
    run(*engine);
    const auto rows = working_rows();
    ASSERT_EQ(rows.size(), 4u);
    struct Figures {
        const char* code;
        double on_order, on_hand;
    };
    for (const Figures& f : {Figures{"A1", (2 - 0.1) + 1.3, 1.1 + 2.2}, Figures{"B2", 0.7 - 0.2, 0.3},
                             Figures{"C3", 6, 0}, Figures{"D4", 0, 0}}) {
        SCOPED_TRACE(f.code);
        EXPECT_DOUBLE_EQ(rows.at(f.code).allocated, -f.on_order);
        EXPECT_DOUBLE_EQ(rows.at(f.code).on_hand, f.on_hand);
    }
}

TEST_F(ReorderCandidatesTest, HandHeldRowsHandOverTheirQuantity) {
    // The layout's unique CODE tag keeps one row per code; an import written without it can
    // hold a code twice.
    make_table_without("IMPORTPO", {});
    const auto scan = [&](const char* code, double qty) {
        append("IMPORTPO.DBF", {{"CODE", std::string(code)}, {"QTY", qty}});
    };
    scan("H1", 5.004);
    scan("H2", 0);
    scan("H3", 3);
    scan("H4", 2);
    scan("H3", 4); // a second scan of one code
    for (const char* code : {"H1", "H2", "H3"})
        add_item(code, {{"OH_QTY", 40.0}, {"REORD_LVL", 1.0}});
    const auto engine = engine_collecting();
    engine->Inputs.CheckBoxByItem = false;
    engine->Inputs.CheckBoxByHandHld = true;
    run(*engine);
    // H4 is no item: its row of the import still is a candidate.
    EXPECT_EQ(handed, (Handed{{"H1", "5"}, {"H3", "7"}, {"H4", "2"}}));
    const auto rows = working_rows();
    EXPECT_DOUBLE_EQ(rows.at("H3").level, 7);
    EXPECT_DOUBLE_EQ(rows.at("H3").multiple, 7);
    EXPECT_DOUBLE_EQ(rows.at("H3").on_hand, 40); // added once
    EXPECT_DOUBLE_EQ(rows.at("H3").allocated, 0);
}

TEST_F(ReorderCandidatesTest, HeadOfficeStoreRunUsesTheStoreRows) {
    write_program_settings(true);
    for (int store : {3, 4, 9})
        append("STORES.DBF", {{"STORE_", std::int64_t{store}}});
    add_item("S1", {{"REORD_LVL", 10.0}}); // STATUS empty, no row for store 3
    add_item("S2", {{"REORD_LVL", 10.0}, {"OH_QTY", 50.0}});
    const auto store_row = [&](const char* code, int store, double on_hand) {
        append("PLUSTORE.DBF",
               {{"CODE", std::string(code)}, {"STORE_", std::int64_t{store}}, {"OH_QTY", on_hand}});
    };
    store_row("S1", 4, 1);
    store_row("S2", 3, 2);
    store_row("S2", 4, 5);
    store_row("S2", 9, 100);

    const auto engine = engine_collecting();
    engine->Inputs.Store = 3;
    run(*engine);
    EXPECT_EQ(handed, (Handed{{"S2", "8"}})); // the store's 2 on hand, not the item's 50
    EXPECT_DOUBLE_EQ(working_rows().at("S2").on_hand, 2);

    // No store: the central test on the item, on hand summed over every store row.
    engine->Inputs.Store = -1;
    run(*engine);
    EXPECT_EQ(handed.count("S1"), 1u);
    EXPECT_EQ(handed.count("S2"), 0u); // 50 on hand centrally
    EXPECT_DOUBLE_EQ(working_rows().at("S1").on_hand, 1);
}

TEST_F(ReorderCandidatesTest, ComputedColumnsOnTheReportRow) {
    add_item("K",
             {{"REORD_LVL", 30.0}, {"O_CASES", true}, {"O_UNITS", 12.0}, {"O_COST", 18.0}, {"COST", 1.5}});
    add_item("L", {{"REORD_LVL", 24.0}, {"O_UNITS", 12.0}, {"COST", 2.0}});
    add_item("M", {{"REORD_LVL", 5.0}, {"COST", 2.0}}); // no units
    const auto engine = make_engine();
    std::map<std::string, std::vector<std::string>> texts;
    std::map<std::string, std::string> net_costs;
    // Each printed detail row: its code and the texts of the shown columns' labels.
    platform::report::Band& detail = *engine->Bands().detail;
    detail.after_print = [&](platform::report::Band& band, bool printed) {
        ASSERT_TRUE(printed);
        const auto text = [&](const char* name) {
            auto* label = dynamic_cast<platform::report::Label*>(band.find_item(name));
            return label ? label->caption : std::string("(none)");
        };
        const std::string code = engine->Bands().detail_value->caption;
        texts[code] = {text("QRDTLLab2"), text("QRDTLLab3"), text("QRDTLLab4"), text("QRDTLLab5")};
        net_costs[code] = engine->ComputedColumnText("(NET_COST)", nullptr, 1);
    };
    ASSERT_TRUE(engine->RunReport(-1)) << ui.transcript();
    ASSERT_EQ(texts.size(), 3u);
    // Code, cases, value and case cost; K is ordered in cases.
    EXPECT_EQ(texts["K"], (std::vector<std::string>{"30", "3", "54.00", "18.00"}));
    EXPECT_EQ(texts["L"], (std::vector<std::string>{"24", "2", "48.00", ""}));
    EXPECT_EQ(texts["M"], (std::vector<std::string>{"5", "", "10.00", ""}));
    EXPECT_EQ(net_costs["L"], "2.00");
}

TEST_F(ReorderCandidatesTest, CandidateQueryTextParametersAndStoreRange) {
    const auto engine = make_engine();
    add_row("Department,DEPT,4,NUM", true, "3", "5");
    add_row("Colour,COMPCODE,5", true, "RED");
    add_row("Channel,CHANNEL,2", true, "A", "B");
    add_row("Store,STORE_,4,NUM", true, "2", "4");
    add_row("Last sold,LS_DATE,10,DATE", true, "13/45/2026", "  /  /    ");
    add_row("Sales period,jdate,10,DATE", true, "01/01/2026", "01/31/2026");
    give_rows(*engine);
    engine->Inputs.Store = 7;
    engine->Inputs.CheckBox9 = true;
    engine->Inputs.MaskEdit1 = "04/01/2026";

    engine->BuildCandidateQuery();
    bo::TOrvantaQuery& query = engine->CandidateQuery();
    EXPECT_EQ(query.SQL().Text(), "SELECT * FROM \"" + path_of("PLU.DBF") +
                                      "\" P\r\n"
                                      "WHERE P.\"DEPT\" >= :LODEPT and P.\"DEPT\" <= :HIDEPT and "
                                      "P.\"CHANNEL\" >= :LOCHANNEL and P.\"CHANNEL\" <= :HICHANNEL and "
                                      "P.\"STORE_\" >= :LOSTORE_ and P.\"STORE_\" <= :HISTORE_ and "
                                      "P.\"LS_DATE\" >= :LOLS_DATE and P.\"LS_DATE\" <= :HILS_DATE\r\n");
    EXPECT_EQ(query.ParamByName("LODEPT").AsInteger(), 3);
    EXPECT_EQ(query.ParamByName("LOCHANNEL").AsString(), "A");
    EXPECT_EQ(query.ParamByName("HICHANNEL").AsString(), "B~");
    EXPECT_EQ(engine->LoStore, 2);
    EXPECT_EQ(engine->HiStore, 4);
    EXPECT_EQ(query.ParamByName("LOLS_DATE").AsDateTime(), encode_date(1980, 1, 1));
    EXPECT_EQ(query.ParamByName("HILS_DATE").AsDateTime(), encode_date(2026, 3, 10));
    EXPECT_EQ(error_texts(), (std::vector<std::string>{"Invalid Date: 13/45/2026"}));
    EXPECT_EQ(engine->DeliveryBefore, encode_date(2026, 4, 1));

    // Hand-held: the import joined with the items; no groups, the workbench's store; a date
    // that does not convert sets none.
    engine->Inputs.AnyIncluded = false;
    engine->Inputs.CheckBoxByItem = false;
    engine->Inputs.CheckBoxByHandHld = true;
    engine->Inputs.MaskEdit1 = "99/99/2026";
    engine->BuildCandidateQuery();
    EXPECT_EQ(query.SQL().Text(), "SELECT * FROM \"" + path_of("IMPORTPO.DBF") + "\" O Left Join \"" +
                                      path_of("PLU.DBF") + "\" P ON O.CODE = P.CODE\r\n");
    EXPECT_EQ(engine->LoStore, 7);
    EXPECT_EQ(engine->HiStore, 7);
    EXPECT_EQ(engine->DeliveryBefore, 0);
}

TEST_F(ReorderCandidatesTest, NetCaseCostOfARow) {
    make_custom_table("COSTS",
                      {{"CODE", 'C', 16, 0},
                       {"O_CASES", 'L', 1, 0},
                       {"O_COST", 'N', 9, 2},
                       {"COST", 'N', 9, 2},
                       {"DISC_PERC", 'N', 5, 2}},
                      {});
    make_custom_table("PLAIN", {{"CODE", 'C', 16, 0}, {"O_COST", 'N', 9, 2}, {"COST", 'N', 9, 2}}, {});
    append("COSTS.DBF", {{"O_CASES", true}, {"O_COST", 24.0}, {"COST", 2.0}, {"DISC_PERC", 10.0}});
    append("COSTS.DBF", {{"O_CASES", false}, {"O_COST", 24.0}, {"COST", 2.0}, {"DISC_PERC", 50.0}});
    append("PLAIN.DBF", {{"O_COST", 24.0}, {"COST", 2.25}});
    const auto engine = make_engine();
    const auto costs = open("COSTS.DBF", "");
    costs->First();
    EXPECT_DOUBLE_EQ(engine->NetCaseCost(*costs), 21.6);
    costs->Next();
    EXPECT_DOUBLE_EQ(engine->NetCaseCost(*costs), 1);
    const auto plain = open("PLAIN.DBF", "");
    plain->First();
    EXPECT_DOUBLE_EQ(engine->NetCaseCost(*plain), 2.25);
}

// The run over every item reads PLU.DBF itself; a run whose candidate query has a condition
// that every item meets reads the same rows through the query. Both write the same working
// table, byte for byte, and every row copies its item's fields.
// The item table keeps its cases flag as its layout declares it, a logical field ('L'), or as
// a number ('N'), as item tables built from an older layout do.
class ReorderItemCasesFormTest : public ReorderCandidatesTest, public ::testing::WithParamInterface<char> {
protected:
    void SetUp() override {
        ReorderCandidatesTest::SetUp();
        if (GetParam() == 'N') {
            // The item table rebuilt from its layout with O_CASES as a number.
            const std::string def = dir.file("PLU.DEF");
            std::string text = testsupport::read_whole_file(def);
            const std::string flag_line = "O_CASES     order in cases                    0                       1";
            const std::size_t at = text.find(flag_line);
            ASSERT_NE(at, std::string::npos);
            text.replace(at, flag_line.size(),
                         "O_CASES     order in cases                    31             7    2");
            {
                std::ofstream out(def, std::ios::binary | std::ios::trunc);
                out << text;
            }
            for (const char* file : {"PLU.DBF", "PLU.CDX"})
                platform::fs::remove_file(dir.file(file), platform::fs::OnFailure::Report);
            shared::TablesmithOptions options;
            options.marker_directory = dir.path();
            options.clock = &clock;
            const shared::BuildReport report = shared::build_table("PLU", dir.path(), options);
            ASSERT_EQ(report.status, shared::BuildStatus::Built) << report.message;
        }
        const auto plu = open("PLU.DBF", "");
        ASSERT_EQ(plu->FieldByName("O_CASES").DataType(), GetParam() == 'N'
                                                                ? platform::data::FieldType::Float
                                                                : platform::data::FieldType::Boolean);
    }
};

INSTANTIATE_TEST_SUITE_P(CasesStored, ReorderItemCasesFormTest, ::testing::Values('L', 'N'),
                         [](const ::testing::TestParamInfo<char>& info) {
                             return std::string(info.param == 'N' ? "Number" : "Logical");
                         });

TEST_P(ReorderItemCasesFormTest, AllItemsReadDirectlyWriteTheFilesOfTheCandidateQuery) {
    append("PORDERS.DBF", {{"PONUM", std::string("PO1")}, {"STATUS", std::int64_t{1}}});
    {
        bo::TOrvantaTable plu(setup, clock);
        plu.SetTableName("PLU.DBF");
        plu.Open();
        const auto put = [&](const char* name, double number, const std::string& text) {
            platform::data::Field& field = plu.FieldByName(name);
            if (field.DataType() == platform::data::FieldType::String)
                field.SetAsString(text);
            else if (field.DataType() == platform::data::FieldType::Boolean)
                field.SetAsBoolean(number != 0);
            else
                field.SetAsFloat(number);
        };
        for (int i = 0; i < 60; ++i) {
            const std::string n = std::to_string(i);
            plu.Append();
            put("CODE", 0, (i < 10 ? "K0" : "K") + n);
            put("PLU_NUM", 0, "P" + n);
            put("DESC", 0, "Item number " + n);
            if (i % 7 != 0) put("PRICE", i * 1.25, "");
            put("COST", 0.5 + i, "");
            if (i % 5 != 0) put("AVG_COST", 0.3 * i, "");
            put("DISC_PERC", (i % 4) * 2.5, "");
            put("OH_QTY", i % 6, "");
            put("ALLOC_QTY", i % 3, "");
            put("TAGALONG", 0, i % 2 ? "T" + n : "");
            put("TAX_CODE", 0, std::to_string(i % 4));
            put("CATEGORY", 0, "C" + std::to_string(i % 3));
            put("VENDOR", 0, "V" + std::to_string(i % 5));
            put("FAMILY", 0, "F" + n);
            put("O_CASES", i % 2, "");
            put("CASE_DESC", 0, "Case " + n);
            put("O_COST", 10 + i, "");
            put("VENDCODE1", 0, "VC" + n);
            put("SIZE", 0, std::to_string(i) + "oz");
            put("DEPT", 1 + i % 9, "");
            if (i % 4 != 0) put("SUB_DEPT", i % 4, "");
            put("COST__TAX", i % 3 == 0, "");
            put("COST__BTTL", i % 5 == 0, "");
            if (i % 4 != 1) put("O_UNITS", 6, "");
            put("REORD_LVL", i % 8, "");
            if (i % 3 != 0) put("REORD_QTY", 4, "");
            if (i == 13) put("STATUS", 1, "");
            plu.Post();
            if (i % 4 == 0)
                append("PDETAILS.DBF", {{"PONUM", std::string("PO1")},
                                        {"CODE", (i < 10 ? "K0" : "K") + n},
                                        {"ORDERED", 2.0},
                                        {"RECEIVED", 0.5}});
        }
    }
    const auto working_files = [&] {
        std::map<std::string, std::string> files;
        for (const char* name : {"TMPPLU.DBF", "TMPPLU.CDX"})
            files[name] = testsupport::read_whole_file(dir.file("run/" + std::string(name)));
        return files;
    };
    const auto engine = engine_collecting();
    engine->Inputs.CheckBox9 = true;
    engine->Inputs.MaskEdit1 = "  /  /    ";
    run(*engine);
    const auto direct = working_files();
    const Handed direct_handed = handed;
    EXPECT_GT(direct_handed.size(), 20u);

    {
        // Every candidate row holds its item's copied fields.
        bo::TOrvantaTable item(setup, clock), working(setup, clock);
        item.SetTableName("PLU.DBF");
        item.Open();
        working.SetDatabaseName(dir.file("run"));
        working.SetTableName("TMPPLU.DBF");
        working.Open();
        ASSERT_EQ(static_cast<std::size_t>(working.RecordCount()), direct_handed.size());
        for (working.First(); !working.Eof(); working.Next()) {
            const std::string code = working.FieldByName("CODE").AsString();
            SCOPED_TRACE(code);
            ASSERT_TRUE(item.Locate("CODE", {code}));
            for (const char* name :
                 {"PLU_NUM", "DESC", "PRICE", "AVG_COST", "TAGALONG", "TAX_CODE", "CATEGORY", "VENDOR",
                  "FAMILY", "O_CASES", "CASE_DESC", "O_COST", "VENDCODE1", "SIZE", "DEPT", "SUB_DEPT",
                  "COST__TAX", "COST__BTTL", "O_UNITS"}) {
                const platform::data::Field& from = item.FieldByName(name);
                const platform::data::Field& to = working.FieldByName(name);
                if (from.DataType() == platform::data::FieldType::String) {
                    // Cut to the working field's width (CASE_DESC is narrower).
                    std::string text = from.AsString().substr(0, static_cast<std::size_t>(to.Size()));
                    while (!text.empty() && text.back() == ' ')
                        text.pop_back();
                    EXPECT_EQ(to.AsString(), text) << name;
                } else if (to.DataType() == platform::data::FieldType::Boolean)
                    EXPECT_EQ(to.AsBoolean(), FieldFlag(from)) << name;
                else if (from.IsNull())
                    EXPECT_TRUE(to.IsNull()) << name;
                else
                    EXPECT_DOUBLE_EQ(to.AsFloat(), from.AsFloat()) << name;
            }
            EXPECT_DOUBLE_EQ(working.FieldByName("COST").AsFloat(), engine->NetCaseCost(item));
        }
    }

    // The same run through the candidate query: a department range that holds every item.
    add_row("Department,DEPT,4,NUM", true, "1", "9");
    give_rows(*engine);
    run(*engine);
    EXPECT_EQ(handed, direct_handed);
    const auto through_query = working_files();
    for (const auto& [name, bytes] : direct) {
        EXPECT_GT(bytes.size(), 512u) << name;
        EXPECT_TRUE(through_query.at(name) == bytes) << name << " differs";
    }
}

TEST_F(ReorderCandidatesTest, MissingTablesLeaveNoCandidates) {
    add_item("A", {{"REORD_LVL", 10.0}});
    {
        // No hand-held import: the candidate query fails and the report reads an empty table.
        const auto engine = engine_collecting();
        engine->Inputs.CheckBoxByItem = false;
        engine->Inputs.CheckBoxByHandHld = true;
        run(*engine);
        EXPECT_TRUE(handed.empty());
        EXPECT_TRUE(working_rows().empty());
    }
    // No sales table: nothing was sold.
    platform::fs::remove_file(dir.file("SALES.DBF"), platform::fs::OnFailure::Throw);
    add_item("B", {});
    FilterRow& period = add_row("Sales period,jdate,10,DATE", true);
    const auto engine = engine_collecting();
    engine->Inputs.SalesPeriod = &period.group;
    engine->Inputs.CheckBoxByItem = false;
    engine->Inputs.CheckBoxBySales = true;
    run(*engine);
    EXPECT_TRUE(handed.empty());
    EXPECT_TRUE(ui.calls_of(platform::ui::CallKind::Error).empty()) << ui.transcript();
}

// Records the pass over the item bytes cannot take as they lie (numbers in other forms,
// texts outside printable ASCII, a deleted record, blank fields, records
// that fail the test) and one another program appends between runs: every run writes the
// files the candidate query writes.
TEST_F(ReorderCandidatesTest, ItemsInEveryStoredFormWriteTheFilesOfTheCandidateQuery) {
    append("PORDERS.DBF", {{"PONUM", std::string("PO1")}, {"STATUS", std::int64_t{1}}});
    struct RawCase {
        const char* code;
        const char* field;
        const char* bytes; // stored as they are, padded with blanks
    };
    const RawCase raw_cases[] = {
        {"R01", "REORD_LVL", "12.5"},        // left-aligned
        {"R02", "OH_QTY", "   0001.000"},    // leading zeros
        {"R03", "PRICE", "     -0.00"},      // a minus zero
        {"R04", "DESC", "Caf\xe9 cr\xe8me"}, // cp1252 letters
        {"R05", "FAMILY", "\x01" "CTRL"},    // a control byte
        {"R06", "O_CASES", "    1.5"},       // cases as a fraction
        {"R07", "STATUS", " 0"},             // active, stored plainly
        {"R08", "AVG_COST", "   3.5"},       // fewer decimals than the layout
        {"R09", "COST", "          "},       // blank cost
        {"R10", "CODE", "  R10"},            // a code with leading blanks
        {"R11", "REORD_QTY", "          "},  // blank multiple
        {"R12", "DESC", "Plain text \x7f"},  // a delete byte past the first eight
        {"R13", "DESC", "Twelve chars\x1f"}, // a control byte in the second eight
        {"R14", "DESC", "Twenty-five letters long \xe9"}, // a cp1252 letter in the last six
        {"R15", "REORD_LVL", "         9"},  // whole digits only, after nine blanks
        {"R16", "OH_QTY", "       2.000"},  // seven blanks, then the number
        {"R17", "ALLOC_QTY", "      -1.000"},  // a minus after six blanks
        {"R18", "DESC", "Unmapped \x81 and \x8d"},  // bytes cp1252 leaves undefined
    };
    for (const RawCase& c : raw_cases)
        add_item(c.code, {{"REORD_LVL", 9.0}, {"OH_QTY", 2.0}, {"COST", 1.25}, {"PRICE", 2.5},
                          {"DESC", std::string("Item ") + c.code}, {"REORD_QTY", 4.0}, {"DEPT", 1.0}});
    add_item("OK1", {{"DEPT", 1.0}, {"REORD_LVL", 9.0}, {"OH_QTY", 2.0}, {"DESC", std::string("Plain")}});
    add_item("FULL", {{"DEPT", 1.0}, {"REORD_LVL", 3.0}, {"OH_QTY", 30.0}});                 // fails the test
    add_item("GONE", {{"DEPT", 1.0}, {"REORD_LVL", 9.0}});                                    // deleted below
    add_item("BARE", {{"DEPT", 1.0}});                                                      // every field blank
    add_item("INACT", {{"DEPT", 1.0}, {"REORD_LVL", 9.0}, {"STATUS", 1.0}});
    add_item("ORD", {{"DEPT", 1.0}, {"REORD_LVL", 9.0}, {"OH_QTY", 1.0}});
    append("PDETAILS.DBF",
           {{"PONUM", std::string("PO1")}, {"CODE", std::string("ORD")}, {"ORDERED", 3.0}, {"RECEIVED", 1.0}});
    std::string plu_path;
    {
        bo::TOrvantaTable plu(setup, clock);
        plu.SetTableName("PLU.DBF");
        plu_path = plu.FullPath();
    }
    {
        auto table = platform::xbase::DbfTable::open(plu_path);
        const platform::xbase::ProductionIndex index = platform::xbase::open_production_index(*table);
        for (std::uint32_t n = 1; n <= table->record_count(); ++n) {
            table->go_to(n);
            const std::string code = table->get_text(table->find_field("CODE"));
            for (const RawCase& c : raw_cases) {
                if (code != c.code) continue;
                const int field = table->find_field(c.field);
                ASSERT_GE(field, 0) << c.field;
                std::string bytes = c.bytes;
                bytes.resize(static_cast<std::size_t>(table->field(field).length), ' ');
                table->set_raw(field, bytes);
                table->write();
            }
            if (code == "GONE") table->mark_deleted();
        }
    }
    const auto working_files = [&] {
        std::map<std::string, std::string> files;
        for (const char* name : {"TMPPLU.DBF", "TMPPLU.CDX"})
            files[name] = testsupport::read_whole_file(dir.file("run/" + std::string(name)));
        return files;
    };
    const auto compare_with_query = [&](const char* when) {
        SCOPED_TRACE(when);
        const auto engine = engine_collecting();
        engine->Inputs.CheckBox9 = true;
        engine->Inputs.MaskEdit1 = "  /  /    ";
        run(*engine);
        const auto direct = working_files();
        const Handed direct_handed = handed;
        EXPECT_GT(direct_handed.size(), 8u);
        EXPECT_EQ(direct_handed.count("FULL"), 0u);
        EXPECT_EQ(direct_handed.count("GONE"), 0u);
        // The same run through the candidate query: a department range that holds every item.
        add_row("Department,DEPT,4,NUM", true, "1", "9");
        give_rows(*engine);
        run(*engine);
        EXPECT_EQ(handed, direct_handed);
        const auto through_query = working_files();
        for (const auto& [name, bytes] : direct)
            EXPECT_TRUE(through_query.at(name) == bytes) << name << " differs";
        return direct_handed;
    };
    const Handed first = compare_with_query("first run");
    // Another program appends an item between runs: the next run reads it.
    add_item("LATE", {{"DEPT", 1.0}, {"REORD_LVL", 9.0}, {"OH_QTY", 1.0}});
    const Handed second = compare_with_query("after an append");
    EXPECT_EQ(first.count("LATE"), 0u);
    EXPECT_EQ(second.count("LATE"), 1u);
}

} // namespace
} // namespace orderdesk

namespace orderdesk {
namespace {

// An item table of a few megabytes, whose pass reads it ahead in blocks: plain records
// with, here and there and at the ends of blocks, records the pass hands to the data set
// (numbers in another form, cp1252 text, deleted ones). The run writes the files the
// candidate query writes.
TEST_F(ReorderCandidatesTest, LargeItemTablesReadAheadWriteTheFilesOfTheCandidateQuery) {
    std::string plu_path;
    {
        bo::TOrvantaTable plu(setup, clock);
        plu.SetTableName("PLU.DBF");
        plu_path = plu.FullPath();
    }
    {
        auto table = platform::xbase::DbfTable::open(plu_path);
        const platform::xbase::ProductionIndex index = platform::xbase::open_production_index(*table);
        // Three blocks of half a megabyte (whole batches of 32 records) and a part of a fourth.
        const std::size_t per_block =
            (std::size_t{512} << 10) / static_cast<std::size_t>(table->record_length()) / 32 * 32;
        const std::size_t count = 3 * per_block + per_block / 3 + 5;
        const auto field = [&](const char* name) {
            const int f = table->find_field(name);
            EXPECT_GE(f, 0) << name;
            return f;
        };
        const int code = field("CODE"), desc = field("DESC"), dept = field("DEPT"), level = field("REORD_LVL"),
                  on_hand = field("OH_QTY"), cost = field("COST"), price = field("PRICE"),
                  multiple = field("REORD_QTY");
        table->append_batch(count, [&](std::size_t i) {
            char text[16];
            std::snprintf(text, sizeof text, "L%06zu", i);
            table->set_text(code, text);
            table->set_text(desc, std::string("Large item ") + text);
            table->set_double(dept, 1.0);
            table->set_double(level, static_cast<double>(i % 13));
            table->set_double(on_hand, static_cast<double>(i % 7));
            table->set_double(cost, 0.25 * static_cast<double>(i % 11));
            table->set_double(price, 1.5);
            if (i % 5 != 0) table->set_double(multiple, static_cast<double>(i % 4));
        });
        // Odd records: every 97th, and those on each side of a block's end.
        const auto odd = [&](std::uint32_t n) {
            if (n % 97 == 0) return true;
            for (std::size_t b = 1; b <= 3; ++b)
                if (n + 1 >= b * per_block && n <= b * per_block + 1) return true;
            return false;
        };
        for (std::uint32_t n = 1; n <= table->record_count(); ++n) {
            if (!odd(n)) continue;
            table->go_to(n);
            switch (n % 3) {
            case 0: {
                std::string bytes = "   0002.000";
                bytes.resize(static_cast<std::size_t>(table->field(on_hand).length), ' ');
                table->set_raw(on_hand, bytes);
                table->write();
                break;
            }
            case 1:
                table->set_raw(desc, std::string("Caf\xe9 ") + std::to_string(n));
                table->write();
                break;
            default:
                table->mark_deleted();
            }
        }
        ASSERT_GT(static_cast<std::size_t>(table->record_count()) * static_cast<std::size_t>(table->record_length()),
                  std::size_t{3} << 19);
    }
    const auto working_files = [&] {
        std::map<std::string, std::string> files;
        for (const char* name : {"TMPPLU.DBF", "TMPPLU.CDX"})
            files[name] = testsupport::read_whole_file(dir.file("run/" + std::string(name)));
        return files;
    };
    const auto engine = engine_collecting();
    engine->Inputs.CheckBox9 = true;
    engine->Inputs.MaskEdit1 = "  /  /    ";
    run(*engine);
    const auto direct = working_files();
    const Handed direct_handed = handed;
    EXPECT_GT(direct_handed.size(), 300u);
    add_row("Department,DEPT,4,NUM", true, "1", "9");
    give_rows(*engine);
    run(*engine);
    EXPECT_EQ(handed, direct_handed);
    const auto through_query = working_files();
    for (const auto& [name, bytes] : direct)
        EXPECT_TRUE(through_query.at(name) == bytes) << name << " differs";
}

} // namespace
} // namespace orderdesk
