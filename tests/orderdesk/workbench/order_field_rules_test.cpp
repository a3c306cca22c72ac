// The order header's and working lines' field rules over a demo store: freight distribution by
// quantity, value and evenly, the unit cost entry on unit and case lines and for an
// alternate-currency vendor, the ordered-side recomputation for each cost flag, the cost-change
// mark, the discount entry, the line search; and a unit cost typed through the window's grid.
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "../support/costing_fixture.h"
#include "orderdesk/workbench/order_field_rules.h"
#include "orderdesk/workbench/order_window.h"
#include "platform/ui/controls.h"
#include "platform/ui/desktop_ui.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_ui.h"

namespace orderdesk {
namespace {

using orderdesk_test::Item;
using orderdesk_test::Line;
using orderdesk_test::OrderFlags;
namespace pui = platform::ui;

using orderdesk_test::cents;

// Fixture for rules called straight on the bench, with no window. A test seeds items and an order,
// opens it with Open, then calls a rule and reads back both the working row and the saved line.
class OrderFieldRulesTest : public orderdesk_test::OrderCostingTest {
protected:
    // Declared before the scope that refers to it, so it is destroyed after that scope ends.
    // Warnings, beeps and questions raised during a test land in its call list.
    pui::ScriptedUi scripted;
    pui::ScopedUi scoped{scripted};

    OrderFieldRules& Rules() { return bench->FieldRules(); }
    // The saved line of a code.
    pd::Table& SavedLine(const std::string& code) {
        // Returns the shared table itself, positioned on the line, not a copy. A later call for
        // another code moves the cursor under any reference kept from an earlier one.
        pd::Table& l = lines();
        for (l.First(); !l.Eof(); l.Next())
            if (platform::trim(l.FieldByName("CODE").AsString()) == code) return l;
        // A missing code records a failure but does not stop the test. The table comes back
        // standing past its last line, so whatever the caller then reads or edits is not the
        // wanted line.
        ADD_FAILURE() << "no line " << code;
        return l;
    }
    // Writes one field of a saved line directly, going round the entry rules, which makes it
    // suitable for seeding values that a rule must later change or leave alone.
    void SetLine(const std::string& code, const char* field, double value) {
        pd::Table& l = SavedLine(code);
        l.Edit();
        l.FieldByName(field).SetAsFloat(value);
        l.Post();
    }
    // Changes the header as a complete edit and post. The callers read the lines and the order
    // total straight after it, so the distribution has to be finished when this returns.
    void SetFreight(double freight) {
        orders().Edit();
        orders().FieldByName("FREIGHT").SetAsFloat(freight);
        orders().Post();
    }
    double Num(pd::DataSet& ds, const char* field) { return ds.FieldByName(field).AsFloat(); }
};

// One distribution case. The vectors ordered, costs and expected_cents run in parallel, one entry
// per line, and must have the same length because they are indexed together.
struct FreightCase {
    const char* name;
    int mode;
    std::vector<double> ordered, costs;
    double freight;
    std::vector<long> expected_cents; // -1: the line keeps its freight
};
// GoogleTest picks this up by its name and signature, so a failing case is reported by its name
// instead of as a dump of the struct's bytes.
void PrintTo(const FreightCase& c, std::ostream* os) {
    *os << c.name;
}

class FreightDistributionTest : public OrderFieldRulesTest,
                                public ::testing::WithParamInterface<FreightCase> {};

TEST_P(FreightDistributionTest, SharesTheHeaderFreightOverTheLines) {
    const FreightCase& c = GetParam();
    // The distribution mode is a store setting, so it is written while the store is being made,
    // before any order is opened.
    Make([&](shared::TStoreTag& store) { store.writeauto_freight_dist(static_cast<unsigned char>(c.mode)); });
    std::vector<Line> rows;
    std::vector<Item> items;
    for (std::size_t i = 0; i < c.ordered.size(); ++i) {
        // Codes run F1, F2, F3 in the order of the vectors, so the last code is also the line that
        // takes the rounding remainder in the expected cents.
        const std::string code = "F" + std::to_string(i + 1);
        items.push_back({code, "3", c.costs[i]});
        rows.push_back({code, c.ordered[i], c.costs[i], c.costs[i]});
    }
    AddItems(items);
    AddOrder("PO-00201", {}, rows);
    // Seeds each line with a freight of 0.50 before the order is opened. No expected share equals
    // 50 cents, so a line the distribution left alone can be told from one it wrote.
    for (std::size_t i = 0; i < rows.size(); ++i)
        SetLine(rows[i].code, "FREIGHT", 0.5);
    Open("PO-00201");
    bench->BindOrderDisplayTexts();
    SetFreight(c.freight);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // A line stores its freight per unit. The share is recovered by multiplying with the
        // quantity, and comparing in whole cents keeps the unrounded per-unit value from
        // mattering.
        const double per_unit = Num(SavedLine(rows[i].code), "FREIGHT");
        // An expected -1 becomes the seeded 50 cents. That works because the case using -1 orders
        // one unit per line, so 0.50 * 1 = 50.
        const long expected = c.expected_cents[i] < 0 ? 50 : c.expected_cents[i];
        // A line with nothing ordered counts as one unit, otherwise its share would multiply out
        // to zero whatever was stored.
        const double quantity = c.ordered[i] == 0 ? 1 : c.ordered[i];
        EXPECT_EQ(cents(per_unit * quantity), expected) << rows[i].code;
    }
    // The order total follows the freight.
    EXPECT_EQ(cents(Num(orders(), "ORDER_TTL")), cents(c.freight));
}

// Shares must add up to the freight: 10.00 over three equal lines gives 333 + 333 + 334 = 1000
// cents, the odd cent going to the last line. By value, costs of 10, 20 and 70 out of 100 give
// 1.00, 2.00 and 7.00. Mode 1 with no quantities falls back to equal shares, and 0.004 leaves the
// lines untouched.
INSTANTIATE_TEST_SUITE_P(
    Modes, FreightDistributionTest,
    ::testing::Values(FreightCase{"ByQuantity", 1, {1, 1, 1}, {5, 5, 5}, 10.00, {333, 333, 334}},
                      FreightCase{"ByValue", 2, {1, 1, 1}, {10, 20, 70}, 10.00, {100, 200, 700}},
                      FreightCase{"EvenWithoutQuantities", 1, {0, 0, 0}, {5, 5, 5}, 10.00, {333, 333, 334}},
                      FreightCase{"AlmostZeroIsNoFreight", 1, {1, 1, 1}, {5, 5, 5}, 0.004, {-1, -1, -1}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OrderFieldRulesTest, FreightWithinACentOfZeroShowsEmptyOrTheDistributedTotalOnTheOrderScreen) {
    Make([](shared::TStoreTag& store) { store.writeauto_freight_dist(1); });
    AddItems({{"F1", "3", 5}});
    AddOrder("PO-00202", {}, {{"F1", 2, 5, 5}});
    // Two units at 1.50 make the 3.00 that the Viewing page is expected to show below.
    SetLine("F1", "FREIGHT", 1.5);
    Open("PO-00202");
    bench->BindOrderDisplayTexts();
    // 0.004 counts as no freight, so the line keeps its 1.50 and there is still a distributed
    // total to show.
    SetFreight(0.004);
    // The field's value does not change between the next two checks, just the page. The display
    // text therefore depends on the page current at the moment it is read.
    bench->SetPage(WorkbenchPage::Opening);
    EXPECT_EQ(orders().FieldByName("FREIGHT").DisplayText(), "");
    bench->SetPage(WorkbenchPage::Viewing);
    EXPECT_EQ(orders().FieldByName("FREIGHT").DisplayText(), "3.00");
    // A real freight is shown as itself, with two decimals, in place of the total summed from the
    // lines.
    SetFreight(12.5);
    EXPECT_EQ(orders().FieldByName("FREIGHT").DisplayText(), "12.50");
}

// expected_unit is the resulting UNIT_COST and expected_case the resulting O_COST, both after 12
// has been typed on a line of 6 units per case.
struct CostEntryCase {
    const char* name;
    bool in_cases, case_cost_shown;
    double expected_unit, expected_case;
};
void PrintTo(const CostEntryCase& c, std::ostream* os) {
    *os << c.name;
}
class UnitCostEntryTest : public OrderFieldRulesTest, public ::testing::WithParamInterface<CostEntryCase> {};

TEST_P(UnitCostEntryTest, StoresTheCostOnTheRowAndEveryLineOfTheCode) {
    const CostEntryCase& c = GetParam();
    Make();
    AddItems({{"C6", "3", 1}});
    AddOrder("PO-00203", {}, {{"C6", 2, 1, 1}});
    orders().Edit();
    orders().FieldByName("POST_COST").SetAsBoolean(true);
    orders().Post();
    {
        // Prepared before Open so that the working row is loaded with the case data. The starting
        // figures agree with each other: 6 units at a cost of 1 make a case cost of 6.
        pd::Table& l = SavedLine("C6");
        l.Edit();
        l.FieldByName("O_CASES").SetAsBoolean(c.in_cases);
        l.FieldByName("O_UNITS").SetAsFloat(6);
        l.FieldByName("O_COST").SetAsFloat(6);
        l.Post();
    }
    Open("PO-00203");
    // Replaces the rules' question about the case cost with the case's own answer. It is set after
    // Open and before the first entry, since the entry's meaning depends on it.
    Rules().case_cost_shown = [&] { return c.case_cost_shown; };
    pd::Table& row = Row("C6");
    // The return value tells whether the text was accepted. An assertion is used because the
    // remaining checks mean nothing if the entry was refused.
    ASSERT_TRUE(Rules().TablePDetUNIT_COSTSetText(row, "12"));
    EXPECT_DOUBLE_EQ(Num(row, "UNIT_COST"), c.expected_unit);
    EXPECT_DOUBLE_EQ(Num(row, "O_COST"), c.expected_case);
    EXPECT_TRUE(row.FieldByName("COSTCHANGE").AsBoolean());
    EXPECT_EQ(Rules().CostChangeText(row), "C");
    // The saved line is read without any post by the test, so the entry itself must have carried
    // the new cost and the mark through to it.
    pd::Table& line = SavedLine("C6");
    EXPECT_DOUBLE_EQ(Num(line, "UNIT_COST"), c.expected_unit);
    EXPECT_TRUE(line.FieldByName("COSTCHANGE").AsBoolean());
    if (c.in_cases) {
        EXPECT_DOUBLE_EQ(Num(line, "O_COST"), c.expected_case);
    }
    // The same cost again leaves a cleared mark cleared.
    pd::Table& again = Row("C6");
    // Blanks count as an empty entry and clear the mark, which gives the re-entry below a clean
    // starting point.
    Rules().CostChangeSetText(again, "  ");
    EXPECT_FALSE(again.FieldByName("COSTCHANGE").AsBoolean());
    // The comparison has to be made on the converted cost, not on the typed text: on a case line
    // with the case cost hidden, 12 is again 12 / 6 = 2, equal to the stored unit cost, so no
    // change is marked.
    ASSERT_TRUE(Rules().TablePDetUNIT_COSTSetText(again, "12"));
    EXPECT_FALSE(again.FieldByName("COSTCHANGE").AsBoolean());
}

INSTANTIATE_TEST_SUITE_P(Lines, UnitCostEntryTest,
                         ::testing::Values(CostEntryCase{"UnitLine", false, false, 12, 6},
                                           CostEntryCase{"CaseLineCaseCostShown", true, true, 12, 72},
                                           CostEntryCase{"CaseLineCaseCostHidden", true, false, 2, 12}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OrderFieldRulesTest, AnAlternateCurrencyEntryIsConvertedAndACommaIsRefused) {
    Make();
    AddItems({{"A1", "3", 1}});
    AddOrder("PO-00204", {}, {{"A1", 1, 4, 4}});
    Open("PO-00204");
    // With this rate an entry of 10 becomes 10 * 1.3250 = 13.25 in the store's currency, the 1325
    // cents expected below.
    bench->Options().purch_exchange_rate = 1.3250;
    Rules();
    bench->Costing().options.alt_currency = true;
    pd::Table& row = Row("A1");
    ASSERT_TRUE(Rules().TablePDetUNIT_COSTSetText(row, "10"));
    // ALT_COST keeps the figure as typed, in the vendor's currency, while UNIT_COST holds the
    // converted one. Both must change together or the two would disagree about the rate.
    EXPECT_DOUBLE_EQ(Num(row, "ALT_COST"), 10);
    EXPECT_EQ(cents(Num(row, "UNIT_COST")), 1325);
    EXPECT_DOUBLE_EQ(Num(SavedLine("A1"), "ALT_COST"), 10);

    // A refused entry must leave the row as it was. The comma is not read as a decimal point,
    // because 12,50 could otherwise turn silently into a different amount.
    EXPECT_FALSE(Rules().TablePDetUNIT_COSTSetText(Row("A1"), "12,50"));
    EXPECT_EQ(cents(Num(Row("A1"), "UNIT_COST")), 1325);
    ASSERT_FALSE(scripted.calls().empty());
    EXPECT_EQ(scripted.calls().back().kind, pui::CallKind::Warning);
    EXPECT_EQ(scripted.calls().back().text, "12,50 is not a number: use a point for decimals");
}

TEST_F(OrderFieldRulesTest, TheCostChangeColumnIsClearedOnlyByAnEmptyEntry) {
    Make();
    AddItems({{"K1", "3", 1}});
    AddOrder("PO-00205", {}, {{"K1", 1, 4, 4}});
    {
        // The mark is put on the saved line before Open, so the working row starts out marked
        // without a cost entry having taken place.
        pd::Table& l = SavedLine("K1");
        l.Edit();
        l.FieldByName("COSTCHANGE").SetAsBoolean(true);
        l.Post();
    }
    Open("PO-00205");
    pd::Table& row = Row("K1");
    // Typing something into the column neither clears the mark nor puts other text in its place,
    // as the field is a flag and not free text.
    Rules().CostChangeSetText(row, "x");
    EXPECT_TRUE(row.FieldByName("COSTCHANGE").AsBoolean());
    Rules().CostChangeSetText(row, "");
    EXPECT_FALSE(row.FieldByName("COSTCHANGE").AsBoolean());
    EXPECT_EQ(Rules().CostChangeText(row), "");
}

// The flags say what the 10.00 unit cost already contains, tax or deposit, and whether shelf
// prices carry tax. The fields o, n and retail are the expected ORD_TAX01, NET_COST and RETLCOST,
// the last one per unit.
struct OrderedSideCase {
    const char* name;
    bool cost_tax, cost_bottle, included_pricing;
    long o, n, retail; // cents
};
void PrintTo(const OrderedSideCase& c, std::ostream* os) {
    *os << c.name;
}
class OrderedSideTest : public OrderFieldRulesTest, public ::testing::WithParamInterface<OrderedSideCase> {};

// Two units at 10.00 with a deposit of 0.50 and tax code 4 (tax 1 at 15 %): g 20.00, f 1.00.
TEST_P(OrderedSideTest, TaxesNetAndRetailBasisByTheCostFlags) {
    const OrderedSideCase& c = GetParam();
    Make([&](shared::TStoreTag& store) { store.writetax_included_pricing(c.included_pricing); });
    AddItems({{"T4", "4", 10, 0.5}, {"T11", "11", 10, 0.5}});
    AddOrder("PO-00206", {c.cost_tax, c.cost_bottle}, {{"T4", 2, 10, 10, 0.5}, {"T11", 2, 10, 10, 0.5}});
    for (const char* code : {"T4", "T11"}) {
        pd::Table& l = SavedLine(code);
        l.Edit();
        // Skips the leading T, so T4 gets tax code 4 and T11 gets tax code 11.
        l.FieldByName("TAX_CODE").SetAsString(code + 1);
        l.Post();
    }
    Open("PO-00206");
    pd::Table& row = Row("T4");
    // The recomputation works on the row it is handed, so the row must already be positioned on
    // the wanted line.
    Rules().RecalcOrderedSide(row);
    EXPECT_EQ(cents(Num(row, "ORD_COST")), 2000);
    EXPECT_EQ(cents(Num(row, "ORD_BDEP")), 100);
    EXPECT_EQ(cents(Num(row, "ORD_TAX01")), c.o);
    EXPECT_EQ(cents(Num(row, "ORD_TAX02")), 0);
    EXPECT_EQ(cents(Num(row, "NET_COST")), c.n);
    EXPECT_EQ(cents(Num(row, "RETLCOST")), c.retail);
    // Tax code 11 is not in the table: no tax.
    pd::Table& untaxed = Row("T11");
    Rules().RecalcOrderedSide(untaxed);
    EXPECT_EQ(cents(Num(untaxed, "ORD_TAX01")), 0);
}

// Tax included: 2000 * 15 / 115 = 261, net 1739, per unit 870. Deposit included: it comes off
// first, 2000 - 100 = 1900, then 15 % is 285. Both: 1900 / 1.15 = 1652 net and 248 tax. Neither:
// 300 on top of 2000. Shelf prices with tax raise the per-unit net by 15 %, as in 950 * 1.15 =
// 1092.50, rounded to 1093.
INSTANTIATE_TEST_SUITE_P(
    Flags, OrderedSideTest,
    ::testing::Values(OrderedSideCase{"TaxIncluded", true, false, false, 261, 1739, 870},
                      OrderedSideCase{"TaxIncludedShelfWithTax", true, false, true, 261, 1739, 1000},
                      OrderedSideCase{"DepositIncluded", false, true, false, 285, 1900, 950},
                      OrderedSideCase{"DepositIncludedShelfWithTax", false, true, true, 285, 1900, 1093},
                      OrderedSideCase{"BothIncluded", true, true, false, 248, 1652, 826},
                      OrderedSideCase{"BothIncludedShelfWithTax", true, true, true, 248, 1652, 950},
                      OrderedSideCase{"NeitherIncluded", false, false, false, 300, 2000, 1000},
                      OrderedSideCase{"NeitherIncludedShelfWithTax", false, false, true, 300, 2000, 1150}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(OrderFieldRulesTest, APercentageDiscountIsStoredAsTypedAndAnAmountAboveTheGrossCostAsZero) {
    Make();
    AddItems({{"D1", "3", 100}});
    // Four units at 100 give a gross cost of 400, the limit that the discount amounts below are
    // measured against. The order starts with a percentage discount.
    AddOrder("PO-00207", {false, false, 0, true}, {{"D1", 4, 100, 100}});
    Open("PO-00207");
    bench->BindOrderDisplayTexts();
    orders().Edit();
    // SetText is the route of a typed entry, so the entry rule applies. As a percentage, 500 is
    // not compared with the gross cost and stays.
    orders().FieldByName("DISCOUNT").SetText("500");
    EXPECT_DOUBLE_EQ(Num(orders(), "DISCOUNT"), 500);
    orders().FieldByName("DISCTYPE").SetAsBoolean(false);
    // The same text is now an amount. 500 is above 400 and is stored as 0, not cut down to 400,
    // while the 40 entered next fits and is kept.
    orders().FieldByName("DISCOUNT").SetText("500");
    EXPECT_DOUBLE_EQ(Num(orders(), "DISCOUNT"), 0);
    orders().FieldByName("DISCOUNT").SetText("40");
    EXPECT_DOUBLE_EQ(Num(orders(), "DISCOUNT"), 40);
    // The order total follows the header's amounts.
    orders().FieldByName("TTL_COST").SetAsFloat(400);
    orders().FieldByName("TAX01").SetAsFloat(20);
    orders().FieldByName("TTL_BTLDEP").SetAsFloat(1.5);
    // Read before the post, so the total must follow each field as it is set: 400 + 20 + 1.50 =
    // 421.50. The discount of 40 still on the header is not taken off this figure.
    EXPECT_EQ(cents(Num(orders(), "ORDER_TTL")), 42150);
    orders().Post();
}

TEST_F(OrderFieldRulesTest, TheLineSearchFindsACodeThenTextAndElseReturns) {
    Make();
    AddItems({{"S1", "3", 1}, {"S2", "3", 1}, {"S3", "3", 1}});
    AddOrder("PO-00208", {}, {{"S1", 1, 1, 1}, {"S2", 1, 1, 1}, {"S3", 1, 1, 1}});
    {
        pd::Table& l = SavedLine("S3");
        l.Edit();
        // The text is in mixed case and the search below uses capitals, so a match by text has to
        // ignore case.
        l.FieldByName("DESC").SetAsString("Acme widget");
        l.Post();
    }
    Open("PO-00208");
    std::vector<std::string> focused;
    // Stands in for the grid and records which column the search asks to focus. The list lives in
    // the test, so the hook must not be called after the test ends.
    Rules().FocusGridColumn = [&](const std::string& field) { focused.push_back(field); };
    // An exact code comes first and sends the user to the ORDERED column, ready to type a
    // quantity.
    EXPECT_EQ(Rules().Edit4KeyPress("S2"), LineSearchResult::Found);
    EXPECT_EQ(platform::trim(working().FieldByName("CODE").AsString()), "S2");
    EXPECT_EQ(focused, std::vector<std::string>{"ORDERED"});
    // No line has the code ACME, so the search goes on to the description. The result differs from
    // a code match and comes with a beep, which tells the user that the hit was by text.
    EXPECT_EQ(Rules().Edit4KeyPress("ACME"), LineSearchResult::FoundByText);
    EXPECT_EQ(platform::trim(working().FieldByName("CODE").AsString()), "S3");
    ASSERT_FALSE(scripted.calls().empty());
    EXPECT_EQ(scripted.calls().back().kind, pui::CallKind::Beep);
    // Places the cursor on a known line first. A search that finds nothing walks the lines and
    // must then put the cursor back here.
    Row("S1");
    EXPECT_EQ(Rules().Edit4KeyPress("nothing"), LineSearchResult::NotFound);
    EXPECT_EQ(platform::trim(working().FieldByName("CODE").AsString()), "S1");
}

TEST(OrderFieldRulesKeys, TheQuantityBoxTakesDigitsSignAndPointAndEnterPressesAdd) {
    // True means that Enter is to press Add. With the second argument set, the same key does
    // nothing.
    EXPECT_TRUE(OrderFieldRules::Edit3KeyDown(0x0D, false));
    EXPECT_FALSE(OrderFieldRules::Edit3KeyDown(0x0D, true));
    EXPECT_EQ(OrderFieldRules::Edit3KeyPress('7'), '7');
    EXPECT_EQ(OrderFieldRules::Edit3KeyPress('-'), '-');
    EXPECT_EQ(OrderFieldRules::Edit3KeyPress('.'), '.');
    // A result of 0 swallows the character. Enter is swallowed here too, as it has already been
    // dealt with on key down.
    EXPECT_EQ(OrderFieldRules::Edit3KeyPress('a'), 0);
    EXPECT_EQ(OrderFieldRules::Edit3KeyPress('\r'), 0);
    EXPECT_TRUE(PlainNumberText("  12.50"));
    // Leading blanks and an empty text pass. A comma is refused in either role, as a decimal sign
    // in 12,50 and as a thousands separator in 1,234.50.
    EXPECT_TRUE(PlainNumberText(""));
    EXPECT_FALSE(PlainNumberText("12,50"));
    EXPECT_FALSE(PlainNumberText("1,234.50"));
}

} // namespace
} // namespace orderdesk

namespace orderdesk {
namespace {

// Fixture that runs the same rules through the whole order window over a demo store, so the wiring
// between grid, search box and rules is covered as well as the rules themselves.
class FieldRulesWindowTest : public orderdesk_test::DemoStoreTest {
protected:
    pui::ScriptedUi scripted;
    pui::ScopedUi scoped{scripted};
    std::vector<std::string> logged;

    void SetUp() override { BuildDemoStore("[PORDERS]\r\n"); }
    // The form is handed to the test as a local, so it is destroyed before the fixture members
    // that its services and its log hook use.
    std::unique_ptr<TForm1> Make() {
        OrderDeskServices services{setup, scripted, clock};
        services.current_directory = dir.path();
        services.log = [this](const std::string& line) { logged.push_back(line); };
        auto form = std::make_unique<TForm1>(std::move(services));
        form->Show();
        return form;
    }
    // Looks the column up by field name, since its position depends on the grid's layout. Gives -1
    // when the grid has no such column, which a caller must check before using it as an index.
    int Column(TForm1& form, const std::string& field) {
        const auto& columns = form.DBGrid2->Columns();
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (columns[i].field_name == field) return static_cast<int>(i);
        return -1;
    }
};

// A unit cost typed into the order screen's grid reaches the order's line and its recomputed
// cost; Enter in the search box moves the grid to a typed code's ORDERED column.
TEST_F(FieldRulesWindowTest, AUnitCostTypedInTheGridAndASearchedCode) {
    auto form = Make();
    pd::Table& orders = *form->TablePORDERS;
    orders.Append();
    orders.FieldByName("PONUM").SetAsString("PO-00301");
    orders.FieldByName("STATUS").SetAsInteger(0);
    orders.FieldByName("VENDOR").SetAsString("V100");
    orders.Post();
    // The lines are written straight to the saved table before the order is opened, because
    // opening is what brings them into the grid.
    pd::Table& lines = *form->Workbench()->Table(WorkbenchTable::SavedLines);
    double next = 0;
    for (const char* code : {"1001", "1002"}) {
        lines.Append();
        lines.FieldByName("PONUM").SetAsString("PO-00301");
        lines.FieldByName("CODE").SetAsString(code);
        lines.FieldByName("ORDERED").SetAsFloat(6);
        lines.FieldByName("NEXT_REC_").SetAsFloat(++next);
        lines.Post();
    }
    form->ApplyView(OrderView::All);
    // The Edit button works on the order the cursor stands on, so the key is looked up after the
    // view has been applied.
    ASSERT_TRUE(orders.FindKey({pd::FieldValue{std::string("PO-00301")}}));
    form->ButtonP8B8->click(); // "Edit"
    ASSERT_EQ(form->PageControl3->currentWidget(), form->Viewing);

    pd::DataSet& grid = *form->DBGrid2->DataSource()->GetDataSet();
    grid.First();
    ASSERT_EQ(platform::trim(grid.FieldByName("CODE").AsString()), "1001");
    const int cost_column = Column(*form, "UNIT_COST");
    ASSERT_GE(cost_column, 0);
    grid.Edit();
    // Goes through the column's own field, as typed text does, so the entry rule runs. Setting the
    // number directly would not show that the grid is wired to it.
    form->DBGrid2->ColumnField(cost_column)->SetText("12");
    grid.Post();
    EXPECT_DOUBLE_EQ(grid.FieldByName("UNIT_COST").AsFloat(), 12);
    // The line recomputed: its retail-basis cost is the new unit cost (no cost flags).
    EXPECT_EQ(cents(grid.FieldByName("RETLCOST").AsFloat()), 1200);
    // This index is keyed by order number and then code, which is why the search passes two values
    // in that order.
    lines.SetIndexName("PONUM");
    ASSERT_TRUE(
        lines.FindKey({pd::FieldValue{std::string("PO-00301")}, pd::FieldValue{std::string("1001")}}));
    EXPECT_DOUBLE_EQ(lines.FieldByName("UNIT_COST").AsFloat(), 12);

    // "12,50" is refused with a warning and the cost stays.
    grid.Edit();
    form->DBGrid2->ColumnField(cost_column)->SetText("12,50");
    grid.Post();
    EXPECT_DOUBLE_EQ(grid.FieldByName("UNIT_COST").AsFloat(), 12);
    ASSERT_FALSE(scripted.calls().empty());
    EXPECT_EQ(scripted.calls().back().kind, pui::CallKind::Warning);

    form->Edit4->SetText("1002");
    // The handler takes the key by reference and sets it to 0, so that Enter is used up by the
    // search and is not processed further by the box.
    char enter = '\r';
    form->Edit4KeyPress(enter);
    EXPECT_EQ(enter, 0);
    EXPECT_EQ(platform::trim(grid.FieldByName("CODE").AsString()), "1002");
    EXPECT_EQ(form->DBGrid2->SelectedIndex(), Column(*form, "ORDERED"));
}

} // namespace
} // namespace orderdesk

namespace orderdesk {
namespace {

// Adds the invoice dialog to the window fixture. AddOrder leaves a new order open on the Viewing
// page, Run works the dialog through the scripted UI, and Register reads which order an invoice
// number belongs to.
class InvoiceDetailsWindowTest : public FieldRulesWindowTest {
protected:
    void Reopen(TForm1& form, const std::string& ponum) {
        // The order on screen is closed first, so the next one is opened afresh from its saved
        // header. A failed assertion in this helper ends the helper but not the calling test.
        form.MMClose1Click();
        ASSERT_TRUE(form.TablePORDERS->FindKey({pd::FieldValue{ponum}}));
        form.ButtonP8B8->click(); // "Edit"
        ASSERT_EQ(form.PageControl3->currentWidget(), form.Viewing);
    }
    void AddOrder(TForm1& form, const std::string& ponum, double taxes, const std::string& invoice = "") {
        pd::Table& orders = *form.TablePORDERS;
        orders.Append();
        orders.FieldByName("PONUM").SetAsString(ponum);
        orders.FieldByName("INVOICE_").SetAsString(invoice);
        orders.FieldByName("STATUS").SetAsInteger(1);
        orders.FieldByName("VENDOR").SetAsString("V100");
        orders.FieldByName("TTL_COST").SetAsFloat(100);
        orders.FieldByName("TAX01").SetAsFloat(taxes);
        orders.FieldByName("TAX02").SetAsFloat(taxes);
        orders.FieldByName("DISCOUNT").SetAsFloat(1);
        // With taxes of 5 this is 100 + 2 * 5 = 110. The discount of 1 is not taken into it.
        orders.FieldByName("ORDER_TTL").SetAsFloat(100 + 2 * taxes);
        orders.Post();
        form.ApplyView(OrderView::All);
        ASSERT_TRUE(orders.FindKey({pd::FieldValue{ponum}}));
        form.ButtonP8B8->click(); // "Edit"
        ASSERT_EQ(form.PageControl3->currentWidget(), form.Viewing);
    }
    static pui::Edit& Box(QDialog& d, const char* name) {
        auto* edit = d.findChild<pui::Edit*>(name);
        // The function returns a reference and has no way to hand back nothing, so an unknown box
        // name is raised as an error that carries the name.
        if (!edit) throw std::runtime_error(std::string("no box ") + name);
        return *edit;
    }
    // Runs the dialog from the button with the boxes filled by `fill`, closed with `answer`.
    // `question`: the answer to a question the OK asks.
    QPushButton* Run(TForm1& form, const std::function<void(QDialog&)>& fill,
                     pui::ModalResult answer = pui::ModalResult::OK,
                     pui::ModalResult question = pui::ModalResult::None) {
        auto* button = form.findChild<QPushButton*>(ControlInfo(OrderControl::EnterInvoiceDetails).name);
        // The script must be queued before the click below, since that call runs the dialog and
        // does not return until it is finished.
        scripted.expect_dialog([fill, answer](QDialog& d) {
            fill(d);
            // The user presses Ok, or closes the window to cancel.
            d.show();
            if (answer == pui::ModalResult::OK) {
                auto* ok = d.findChild<QPushButton*>("OKBtn");
                EXPECT_TRUE(ok && ok->isEnabled());
                if (ok) pui::click(*ok);
            } else {
                d.close();
            }
            // Reports how the dialog really ended, not the answer asked for. An Ok that the dialog
            // did not take therefore counts as a cancel.
            return d.result() == QDialog::Accepted ? pui::ModalResult::OK : pui::ModalResult::Cancel;
        });
        // Queued after the dialog, in the order in which the two come up. Without a question
        // nothing is queued.
        if (question != pui::ModalResult::None) scripted.expect(question);
        form.Button8Click(button);
        return button;
    }
    pd::Table& Register(TForm1& form) { return *form.Workbench()->InvoiceRegister(); }
};

TEST_F(InvoiceDetailsWindowTest, AnOrderWithoutTaxesOpensWithTheScreensFiguresAndTheOrderNumber) {
    auto form = Make();
    AddOrder(*form, "PO-00401", 0);
    // Taken before the dialog runs, so the comparison is with the figures the user saw when
    // pressing the button.
    const TotalsPanel panel = form->Workbench()->Costing().View().panel;
    std::string invoice, subtotal, total;
    QPushButton* button = Run(*form, [&](QDialog& d) {
        invoice = Box(d, "InvoiceEdit").Text();
        subtotal = Box(d, "SubTotalEdit").Text();
        total = Box(d, "TotalEdit").Text();
        EXPECT_EQ(d.windowTitle().toStdString(), "Enter Invoice Details");
    });
    // With no taxes and no invoice number on the header, the order number is offered as the
    // invoice number.
    EXPECT_EQ(invoice, "PO-00401");
    EXPECT_EQ(subtotal, panel.LabelSUBTTLCOST.value);
    EXPECT_EQ(total, panel.LabelTTLOrderC.value);
    // Tag is 0 after an Ok and 1 after a cancel, so code that runs the dialog can tell from the
    // button how it ended.
    EXPECT_EQ(button->property("Tag").toInt(), 0);
}

// Once the invoice is entered, the dialog (at the closing, say) shows it again, taxes 0 or not.
TEST_F(InvoiceDetailsWindowTest, AnEnteredInvoiceWithoutTaxesIsShownAsEntered) {
    auto form = Make();
    // Same zero taxes as above, but an invoice number is already present. That alone must keep the
    // order number and the screen's totals from replacing what was entered.
    AddOrder(*form, "PO-00408", 0, "INV-9");
    std::string invoice, subtotal;
    Run(*form, [&](QDialog& d) {
        invoice = Box(d, "InvoiceEdit").Text();
        subtotal = Box(d, "SubTotalEdit").Text();
    });
    EXPECT_EQ(invoice, "INV-9");
    EXPECT_EQ(subtotal, "100.00");
}

TEST_F(InvoiceDetailsWindowTest, OnlyNumbersOtherThanZeroAreStoredAndABadDateIsIgnored) {
    auto form = Make();
    AddOrder(*form, "PO-00402", 5);
    pd::Table& orders = *form->TablePORDERS;
    const std::string date_before = orders.FieldByName("INVDATE").AsString();
    Run(*form, [&](QDialog& d) {
        // An order that has taxes gets no suggested invoice number, so the box starts empty.
        EXPECT_EQ(Box(d, "InvoiceEdit").Text(), "");
        EXPECT_EQ(Box(d, "SubTotalEdit").Text(), "100.00");
        Box(d, "InvoiceEdit").SetText("INV-77");
        // The thousands comma makes this no plain number, so the sub-total stays at 100 while the
        // valid tax beside it is stored. One bad box does not hold back the others.
        Box(d, "SubTotalEdit").SetText("1,234.50");
        Box(d, "Tax1Edit").SetText("6.25");
        Box(d, "FreightEdit").SetText("0");
        Box(d, "InvDateEdit").setText("99/99/9999");
    });
    // The order is looked up again before its fields are read, so the checks do not depend on
    // where the dialog left the cursor.
    ASSERT_TRUE(orders.FindKey({pd::FieldValue{std::string("PO-00402")}}));
    EXPECT_EQ(platform::trim(orders.FieldByName("INVOICE_").AsString()), "INV-77");
    EXPECT_DOUBLE_EQ(orders.FieldByName("TTL_COST").AsFloat(), 100);
    EXPECT_DOUBLE_EQ(orders.FieldByName("TAX01").AsFloat(), 6.25);
    EXPECT_EQ(orders.FieldByName("INVDATE").AsString(), date_before);
    ASSERT_TRUE(Register(*form).Active());
    // An Ok also enters the invoice in the register, keyed by invoice number, with the order
    // number in REFNUM.
    ASSERT_TRUE(Register(*form).FindKey({pd::FieldValue{std::string("INV-77")}}));
    EXPECT_EQ(platform::trim(Register(*form).FieldByName("REFNUM").AsString()), "PO-00402");
}

TEST_F(InvoiceDetailsWindowTest, CancelLeavesTheTagAtOneAndStoresNothing) {
    auto form = Make();
    AddOrder(*form, "PO-00403", 5);
    QPushButton* button = Run(
        *form, [&](QDialog& d) { Box(d, "InvoiceEdit").SetText("INV-78"); }, pui::ModalResult::Cancel);
    EXPECT_EQ(button->property("Tag").toInt(), 1);
    pd::Table& orders = *form->TablePORDERS;
    ASSERT_TRUE(orders.FindKey({pd::FieldValue{std::string("PO-00403")}}));
    EXPECT_EQ(platform::trim(orders.FieldByName("INVOICE_").AsString()), "");
    EXPECT_EQ(orders.FieldByName("STATUS").AsInteger(), 1);
}

TEST_F(InvoiceDetailsWindowTest, ASecondOrderWithTheSameInvoiceAsksBeforeRepointing) {
    auto form = Make();
    AddOrder(*form, "PO-00404", 5);
    Run(*form, [&](QDialog& d) { Box(d, "InvoiceEdit").SetText("INV-90"); });
    // The first order must be closed before the next is added and opened on the same screen.
    form->MMClose1Click();
    AddOrder(*form, "PO-00405", 5);
    const auto same_number = [](QDialog& d) { Box(d, "InvoiceEdit").SetText("INV-90"); };
    Run(*form, same_number, pui::ModalResult::OK, pui::ModalResult::No);
    // Answering No leaves the register entry with the first order, although the second order's
    // header does take the number.
    ASSERT_TRUE(Register(*form).FindKey({pd::FieldValue{std::string("INV-90")}}));
    EXPECT_EQ(platform::trim(Register(*form).FieldByName("REFNUM").AsString()), "PO-00404");
    EXPECT_EQ(scripted.calls().back().text,
              "Invoice INV-90 is recorded for order PO-00404. Record it for this order?");
    // The header is saved all the same.
    pd::Table& orders = *form->TablePORDERS;
    ASSERT_TRUE(orders.FindKey({pd::FieldValue{std::string("PO-00405")}}));
    EXPECT_EQ(platform::trim(orders.FieldByName("INVOICE_").AsString()), "INV-90");
    Reopen(*form, "PO-00405");
    Run(*form, same_number, pui::ModalResult::OK, pui::ModalResult::Yes);
    ASSERT_TRUE(Register(*form).FindKey({pd::FieldValue{std::string("INV-90")}}));
    EXPECT_EQ(platform::trim(Register(*form).FieldByName("REFNUM").AsString()), "PO-00405");
}

// The dialog as it runs for a person: shown modal over the order screen, its boxes and Ok
// worked with the keyboard and the mouse.
class InvoiceDetailsByHandTest : public InvoiceDetailsWindowTest {
protected:
    // This UI goes to the form through its services, so the dialog runs in a real modal event loop
    // instead of being answered by a script.
    pui::DesktopUi desktop;
    std::unique_ptr<TForm1> MakeOnDesktop() {
        OrderDeskServices services{setup, desktop, clock};
        services.current_directory = dir.path();
        auto form = std::make_unique<TForm1>(std::move(services));
        form->Show();
        return form;
    }
    // Once the invoice dialog is the modal window, `act` works it; a dialog still open two
    // seconds after is closed (its Ok did not take) and counted.
    int left_open = 0, seen = 0;
    void WhenDialogShows(std::function<void(QDialog&)> act) {
        // Must be armed before the click that opens the dialog, because that click blocks the
        // test. The timer then fires inside the dialog's own event loop and polls until the dialog
        // is up.
        auto* timer = new QTimer(qApp);
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, [this, timer, act] {
            auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            // Nothing modal yet, or some other modal window: keep polling.
            if (!d || d->objectName() != "InvoiceDetailsDialog") return;
            // Stopped before the action runs, because the action's key presses can process events
            // and a second tick would start it again.
            timer->stop();
            timer->deleteLater();
            ++seen;
            act(*d);
            // The dialog is the context object, so if it is destroyed within the two seconds the
            // call is dropped and the pointer is never used. Without this limit a refused Ok would
            // hang the test.
            QTimer::singleShot(2000, d, [this, d] {
                if (d->isVisible()) {
                    ++left_open;
                    d->reject();
                }
            });
        });
        timer->start();
    }
    // Asks the dialog for its own focus widget, which Qt keeps even when the window is not the
    // active one, so the checks do not depend on the desktop giving it focus.
    static QWidget* Focused(QDialog& d) { return d.focusWidget(); }
};

TEST_F(InvoiceDetailsByHandTest, OkSavesTheTypedInvoiceAndCloseOrderClosesAfterIt) {
    auto form = MakeOnDesktop();
    AddOrder(*form, "PO-00406", 5);
    auto* details = form->findChild<QPushButton*>(ControlInfo(OrderControl::EnterInvoiceDetails).name);
    ASSERT_TRUE(details);
    bool ok_enabled = false;
    WhenDialogShows([&](QDialog& d) {
        auto* ok = d.findChild<QPushButton*>("OKBtn");
        ok_enabled = ok && ok->isEnabled();
        EXPECT_EQ(Focused(d), &Box(d, "InvoiceEdit"));
        pui::type_text(d, "INV-55");
        pui::press_key(d, pui::vk::Return); // to the sub-total
        EXPECT_EQ(Focused(d), &Box(d, "SubTotalEdit"));
        // Selects the 100.00 already in the box so that the typed figure replaces it. Otherwise
        // the new digits would be inserted into the old text.
        Box(d, "SubTotalEdit").selectAll();
        pui::type_text(d, "98.40");
        if (ok) pui::click(*ok);
    });
    // Returns once the dialog is closed, so the locals that the action fills by reference are
    // still alive while it runs and are complete here.
    pui::click(*details);
    EXPECT_EQ(seen, 1);
    EXPECT_TRUE(ok_enabled);
    EXPECT_EQ(left_open, 0);
    EXPECT_EQ(details->property("Tag").toInt(), 0);
    pd::Table& orders = *form->TablePORDERS;
    ASSERT_TRUE(orders.FindKey({pd::FieldValue{std::string("PO-00406")}}));
    EXPECT_EQ(platform::trim(orders.FieldByName("INVOICE_").AsString()), "INV-55");
    EXPECT_DOUBLE_EQ(orders.FieldByName("TTL_COST").AsFloat(), 98.40);
    ASSERT_TRUE(Register(*form).FindKey({pd::FieldValue{std::string("INV-55")}}));
    EXPECT_EQ(platform::trim(Register(*form).FieldByName("REFNUM").AsString()), "PO-00406");
    // The form's buttons are back once the dialog is gone.
    EXPECT_TRUE(details->isEnabled());

    // "Close Purchase Order": the same dialog first, its Ok reached with Enter from box to box.
    auto* close = form->findChild<QPushButton*>(ControlInfo(OrderControl::ClosePurchaseOrder).name);
    ASSERT_TRUE(close && close->isEnabled());
    std::string shown_invoice;
    WhenDialogShows([&](QDialog& d) {
        shown_invoice = Box(d, "InvoiceEdit").Text();
        auto* ok = d.findChild<QPushButton*>("OKBtn");
        // Enter moves on one box at a time until Ok has the focus. The limit of 12 keeps a box
        // that holds on to the focus from looping forever, and the check after it then reports the
        // failure.
        for (int i = 0; i < 12 && Focused(d) != ok; ++i)
            pui::press_key(d, pui::vk::Return);
        EXPECT_EQ(Focused(d), ok);
        pui::press_key(d, pui::vk::Return); // Enter on Ok
    });
    pui::click(*close);
    // The counter runs on through the test: one dialog from the details button and one from the
    // closing.
    EXPECT_EQ(seen, 2);
    EXPECT_EQ(left_open, 0);
    EXPECT_EQ(shown_invoice, "INV-55");
    ASSERT_TRUE(orders.FindKey({pd::FieldValue{std::string("PO-00406")}}));
    // The closing takes the order from status 1 to 2, and does so after the dialog's Ok. The
    // invoice number entered earlier is unchanged.
    EXPECT_EQ(orders.FieldByName("STATUS").AsInteger(), 2);
    EXPECT_EQ(platform::trim(orders.FieldByName("INVOICE_").AsString()), "INV-55");
}

TEST_F(InvoiceDetailsByHandTest, ClosingTheDialogWindowLeavesTheOrderOpen) {
    auto form = MakeOnDesktop();
    AddOrder(*form, "PO-00407", 5);
    auto* close = form->findChild<QPushButton*>(ControlInfo(OrderControl::ClosePurchaseOrder).name);
    ASSERT_TRUE(close);
    WhenDialogShows([&](QDialog& d) {
        // A number is typed first, so the empty INVOICE_ checked below shows that it was dropped
        // and not that there was nothing to save.
        pui::type_text(d, "INV-57");
        d.close(); // the window's close box
    });
    pui::click(*close);
    EXPECT_EQ(seen, 1);
    pd::Table& orders = *form->TablePORDERS;
    ASSERT_TRUE(orders.FindKey({pd::FieldValue{std::string("PO-00407")}}));
    // Cancelling the dialog cancels the closing as well: the status stays at 1 and the button is
    // enabled for another try.
    EXPECT_EQ(orders.FieldByName("STATUS").AsInteger(), 1);
    EXPECT_EQ(platform::trim(orders.FieldByName("INVOICE_").AsString()), "");
    EXPECT_TRUE(close->isEnabled());
}

} // namespace
} // namespace orderdesk
