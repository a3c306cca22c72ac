// The receipt page's working line table over tables made by tablesmith in a temporary data
// directory: loading the stored lines (group rows, alternate numbers), the mirror of typed
// quantities, costs, reasons, new and deleted lines, the line texts and the linked costs.
#include "receivedesk/app/receive_form.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>

#include "platform/data/field.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "platform/ui/scripted_ui.h"
#include "shared/settings/storetag.h"
#include "table_classes_fixture.h"

namespace receivedesk {
namespace {

using Row = std::vector<std::pair<std::string, std::string>>;

// Each test stores lines in RECDET.DBF first, then opens the form, changes one side and reads the
// other. TableDetail is the working table behind the grid and TableDetail_org the stored lines;
// stored() reads the file through a table of its own.
class WorkingLinesTest : public bo_test::TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        setup.winprog = dir.path();
        setup.DosData = dir.file("alt");
        testsupport::make_dirs(setup.DosData);
        make_tables({"RECHEAD", "RECDET", "PLU", "DEPT", "VENDOR"});
        add_row("RECHEAD.DBF", {{"IDNUM", "000001"}, {"TYPE", "1"}, {"STATUS", "0"}});
        // PLU_NUM lets a line stored as ALT9 be found as item 123. The 7 in DISC_PERC is there for
        // LineCostTest, where it must not leak into another item's line.
        add_row("PLU.DBF", {{"CODE", "123"},
                            {"PLU_NUM", "ALT9"},
                            {"DESC", "Widget"},
                            {"DESC2", "Blue widget"},
                            {"DEPT", "5"},
                            {"VENDOR", "V1"},
                            {"COMPCODE00", "M"},
                            {"COMPCODE01", "RED"},
                            {"PRICE", "4.50"},
                            {"COST", "2.00"},
                            {"DISC_PERC", "7"}});
        add_row("DEPT.DBF", {{"CODE", "5"}, {"NAME", "Grocery"}});
        add_row("VENDOR.DBF", {{"CODE", "V1"}, {"NAME", "Acme"}});
    }
    // Lines have to be stored before open_receipt(), which loads the working table from them once.
    void line(const std::string& code, const Row& more = {}) {
        Row row{{"IDNUM", "000001"}, {"CODE", code}};
        row.insert(row.end(), more.begin(), more.end());
        add_row("RECDET.DBF", row);
    }
    // A global percentage counts under definition 1 only: the case with definition 7 and a global
    // 10 expects no discount at all.
    void store_settings(int definition, float global = 0) {
        shared::TStoreTag store(setup.DataDir, "STORETAG.DAT");
        store.writeActualCostDefinition(definition);
        store.writeActualCostGlobalDiscPerc(global);
        store.writetax_rate(0, 0, 5); // tax code 1: rates 5 and 0
        ASSERT_TRUE(store.Post());
    }
    // The form as the program makes it, on the receipt with its lines loaded.
    std::unique_ptr<TForm1> open_receipt() {
        ReceiveDeskServices services{setup, ui, clock};
        services.current_directory = dir.path();
        // The form gets its working table through this hook, so OpenWorkingLines has run by the
        // time LoadWorkingLines fills the table below.
        services.open_working_lines = [](TForm1& form) { form.OpenWorkingLines(); };
        auto form = std::make_unique<TForm1>(std::move(services));
        // These checks cannot be ASSERTs: a fatal gtest assertion needs a function that returns
        // void, and this one returns the form.
        EXPECT_FALSE(form->EndRequested()) << ui.transcript();
        // The receipt must be current before LoadWorkingLines, which takes the lines of that
        // receipt alone; a line of 000002 never shows among the rows.
        EXPECT_TRUE(form->TableMaster->Locate("IDNUM", {platform::data::FieldValue(std::string("000001"))}));
        form->LoadWorkingLines();
        form->ShowReceiptPage();
        return form;
    }
    // The working rows as "CODE:UNP_RCPT:ESN" in the grid's order.
    static std::vector<std::string> rows(TForm1& form) {
        // The walk leaves the working table at its end, so a test has to call go_to() again before
        // it types into a row.
        std::vector<std::string> out;
        auto& t = *form.TableDetail;
        for (t.First(); !t.Eof(); t.Next())
            out.push_back(platform::trim(t.FieldByName("CODE").AsString()) + ":" +
                          t.FieldByName("UNP_RCPT").AsString() + ":" +
                          platform::trim(t.FieldByName("ESN").AsString()));
        return out;
    }
    // The stored lines as "CODE:ESN" -> the field's value.
    std::map<std::string, std::string> stored(const char* field) {
        // Two stored lines with the same code and serial number would share one key, and the later
        // would replace the earlier. Tests that count entries therefore give each line its own
        // pair.
        std::map<std::string, std::string> out;
        auto t = open("RECDET.DBF", "");
        for (t->First(); !t->Eof(); t->Next())
            out[platform::trim(t->FieldByName("CODE").AsString()) + ":" +
                platform::trim(t->FieldByName("ESN").AsString())] = t->FieldByName(field).AsString();
        return out;
    }
    // The result has to be asserted, because type() and Delete() act on whatever row the table
    // stands on.
    static bool go_to(TForm1& form, const std::string& code) {
        return form.TableDetail->Locate("CODE", {platform::data::FieldValue(code)});
    }
    // Edits the current row by text, as a user's entry would be read. The stored line is compared
    // only after Post, when the edit is complete.
    static void type(TForm1& form, const char* field, const char* text) {
        form.TableDetail->Edit();
        form.TableDetail->FieldByName(field).SetText(text);
        form.TableDetail->Post();
    }
    // As a fixture member it outlives the forms, which the tests hold in local variables, so a
    // form can still use it while being destroyed.
    platform::ui::ScriptedUi ui;
};

// Three stored serial lines of 1 each make one group row with their sum, 3, and the first serial,
// A1. A quantity typed there could not be divided among the serials, so 5 is dropped and 3 stays,
// while 4 typed on the plain row reaches its stored line.
TEST_F(WorkingLinesTest, SerialLinesShowAsOneRowAndOnlyPlainRowsTakeATypedQuantity) {
    for (const char* serial : {"A1", "A2", "A3"})
        line("SER", {{"STYLE_", "SER"}, {"ESN", serial}, {"UNP_RCPT", "1"}});
    line("ALT9", {{"UNP_RCPT", "2"}});
    auto form = open_receipt();
    // SER was stored first yet comes last: the rows stand in code order, and NEW later falls
    // between the two.
    EXPECT_EQ(rows(*form), (std::vector<std::string>{"123:2:", "SER:3:A1"}));
    // The alternate number became the item's code in the stored line.
    EXPECT_EQ(stored("UNP_RCPT"), (std::map<std::string, std::string>{
                                      {"123:", "2"}, {"SER:A1", "1"}, {"SER:A2", "1"}, {"SER:A3", "1"}}));
    ASSERT_TRUE(go_to(*form, "SER"));
    type(*form, "UNP_RCPT", "5");
    EXPECT_EQ(form->TableDetail->FieldByName("UNP_RCPT").AsFloat(), 3);
    ASSERT_TRUE(go_to(*form, "123"));
    type(*form, "UNP_RCPT", "4");
    EXPECT_EQ(stored("UNP_RCPT"), (std::map<std::string, std::string>{
                                      {"123:", "4"}, {"SER:A1", "1"}, {"SER:A2", "1"}, {"SER:A3", "1"}}));
    // The item's fields filled the row.
    EXPECT_EQ(platform::trim(form->TableDetail->FieldByName("DESC").AsString()), "Widget");
    // The alternate code is filled from the item's VENDCODE1, not from PLU_NUM, and item 123 has
    // none, so ALT9 does not turn up here.
    EXPECT_EQ(platform::trim(form->TableDetail->FieldByName("ALT_CODE").AsString()), "");

    // A new stored line appears in the working table.
    form->TableDetail_org->Append();
    // Without the receipt's number the new line would not belong to 000001 and could not appear
    // among its rows.
    form->TableDetail_org->FieldByName("IDNUM").SetAsString("000001");
    form->TableDetail_org->FieldByName("CODE").SetAsString("NEW");
    form->TableDetail_org->FieldByName("UNP_RCPT").SetAsFloat(6);
    form->TableDetail_org->Post();
    EXPECT_EQ(rows(*form), (std::vector<std::string>{"123:4:", "NEW:6:", "SER:3:A1"}));
    // rows() has just run the working table to its end, past NEW, so the NEW read below can only
    // come from the position set here in the stored table.
    form->TableDetail_org->Locate("CODE", {platform::data::FieldValue(std::string("NEW"))});
    form->DMOpeningScreen1Click(); // back to the list: the grid stays on that line
    EXPECT_EQ(platform::trim(form->TableDetail->FieldByName("CODE").AsString()), "NEW");
}

TEST_F(WorkingLinesTest, DeletingARowRemovesItsStoredLines) {
    for (const char* serial : {"A1", "A2", "A3"})
        line("SER", {{"STYLE_", "SER"}, {"ESN", serial}, {"UNP_RCPT", "1"}});
    line("123", {{"UNP_RCPT", "2"}});
    line("777", {{"UNP_RCPT", "1"}});
    // Same code and style but another receipt: deleting the SER row must match the receipt number
    // too, or this line would go with it.
    add_row("RECDET.DBF", {{"IDNUM", "000002"}, {"CODE", "SER"}, {"ESN", "Z9"}, {"STYLE_", "SER"}});
    auto form = open_receipt();
    ASSERT_TRUE(go_to(*form, "SER"));
    form->TableDetail->Delete();
    // Six lines were stored and the group row stands for three of them, so one Delete leaves 6 - 3
    // = 3.
    EXPECT_EQ(stored("IDNUM").size(), 3u); // 123, 777 and the other receipt's line
    EXPECT_EQ(stored("IDNUM").count("SER:Z9"), 1u);
    ASSERT_TRUE(go_to(*form, "123"));
    form->TableDetail->Delete();
    EXPECT_EQ(stored("IDNUM"),
              (std::map<std::string, std::string>{{"777:", "000001"}, {"SER:Z9", "000002"}}));
    EXPECT_EQ(rows(*form), std::vector<std::string>{"777:1:"});
    form->DMOpeningScreen1Click(); // back to the list: the stored lines' range goes
    // Only 777 is left on receipt 000001; a count of 2 includes the line of 000002, which shows
    // that the range no longer limits the table.
    EXPECT_EQ(form->TableDetail_org->RecordCount(), 2);
    // The grid cannot add rows.
    form->TableDetail->Append();
    // The refused Append raises nothing and leaves the table browsing, with the row count
    // unchanged.
    EXPECT_EQ(form->TableDetail->State(), platform::data::DataSetState::Browse);
    EXPECT_EQ(rows(*form).size(), 1u);
}

// A typed cost is written through to the stored line together with the percentage and actual cost
// worked out from it. Under definition 1 with a global 10, 20.00 gives 20 x 0.90 = 18.
TEST_F(WorkingLinesTest, TypedCostAndReasonReachTheStoredLineWithoutASerialNumber) {
    store_settings(1, 10);
    line("123", {{"UNP_RCPT", "1"}, {"UNIT_COST", "1"}});
    line("SER", {{"STYLE_", "SER"}, {"ESN", "A1"}, {"UNP_RCPT", "1"}, {"UNIT_COST", "1"}});
    auto form = open_receipt();
    ASSERT_TRUE(go_to(*form, "123"));
    type(*form, "UNIT_COST", "20.00");
    EXPECT_EQ(stored("UNIT_COST")["123:"], "20");
    EXPECT_EQ(stored("DISC_PERC")["123:"], "10");
    EXPECT_EQ(stored("ACTUALCOST")["123:"], "18");
    type(*form, "XFER_QTY", "7"); // a typed transfer quantity is kept with the costs
    EXPECT_EQ(stored("XFER_QTY")["123:"], "7");
    // Writing the quantity must not put back the cost the line was loaded with, which was 1.
    EXPECT_EQ(stored("UNIT_COST")["123:"], "20");
    type(*form, "REASON", "Damaged box");
    EXPECT_EQ(stored("REASON")["123:"], "Damaged box");
    // A group row's stored lines carry serial numbers: only the working table changes.
    ASSERT_TRUE(go_to(*form, "SER"));
    type(*form, "UNIT_COST", "9.00");
    // The linked costs are still worked out on the group row, 9.00 less 10 percent, although its
    // stored line keeps the cost of 1.
    EXPECT_EQ(form->TableDetail->FieldByName("ActualCost").AsFloat(), 8.1);
    EXPECT_EQ(stored("UNIT_COST")["SER:A1"], "1");
    EXPECT_TRUE(ui.calls_of(platform::ui::CallKind::Error).empty()) << ui.transcript();
}

// One line and the text one of its columns must show.
struct TextCase {
    // Also the test's name suffix, so it must be unique and hold only letters and digits.
    const char* name;
    // CODE has to be the first pair: the test passes its value as the line's code and the
    // remaining pairs as further fields.
    Row line;
    bool use_ship_qty;
    bool use_actual_cost;
    const char* field;
    const char* text;
};
void PrintTo(const TextCase& c, std::ostream* os) {
    *os << c.name;
}

class LineTextTest : public WorkingLinesTest, public ::testing::WithParamInterface<TextCase> {};

TEST_P(LineTextTest, ShowsTheLinesTextOfTheColumn) {
    const TextCase& c = GetParam();
    // An item whose department 9 and vendor V8 have no rows in DEPT and VENDOR, for the cases
    // where only the bare code can be shown.
    add_row("PLU.DBF", {{"CODE", "NODEPT"}, {"DEPT", "9"}, {"VENDOR", "V8"}, {"PRICE", "1"}});
    line(c.line[0].second, Row(c.line.begin() + 1, c.line.end()));
    auto form = open_receipt();
    // The options are set after the lines are loaded and still take effect, because the column
    // texts are worked out when they are read.
    form->Options().use_ship_qty = c.use_ship_qty;
    form->Options().use_actual_cost = c.use_actual_cost;
    form->TableDetail->First();
    EXPECT_EQ(form->TableDetail->FieldByName(c.field).DisplayText(), c.text);
}

// Totals are quantity times cost. TotCostByShipQty takes SHIP_QTY 2 x 2.50 = 5.00, where UNP_RCPT
// 5 would give 12.50. An actual cost of 0 counts as not set, so 2 x 2.50 = 5.00 again, while an
// actual cost of 2 gives 4.00. TotPrice uses the item's price, 3 x 4.50 = 13.50. An item not in
// PLU leaves its columns empty rather than failing, and a zero ship quantity shows as nothing, not
// as 0.
INSTANTIATE_TEST_SUITE_P(
    Columns, LineTextTest,
    ::testing::Values(
        TextCase{"TotCostByReceived",
                 {{"CODE", "123"}, {"RECEIVED", "5"}, {"UNIT_COST", "2.50"}},
                 false,
                 false,
                 "tot_cost",
                 "12.50"},
        TextCase{"TotCostByShipQty",
                 {{"CODE", "123"}, {"UNP_RCPT", "5"}, {"SHIP_QTY", "2"}, {"UNIT_COST", "2.50"}},
                 true,
                 false,
                 "tot_cost",
                 "5.00"},
        TextCase{"TotCostZeroActualCostTakesUnitCost",
                 {{"CODE", "123"}, {"UNP_RCPT", "2"}, {"UNIT_COST", "2.50"}, {"ACTUALCOST", "0"}},
                 false,
                 true,
                 "tot_cost",
                 "5.00"},
        TextCase{"TotCostByActualCost",
                 {{"CODE", "123"}, {"UNP_RCPT", "2"}, {"UNIT_COST", "2.50"}, {"ACTUALCOST", "2"}},
                 false,
                 true,
                 "tot_cost",
                 "4.00"},
        TextCase{"TotPrice", {{"CODE", "123"}, {"UNP_RCPT", "3"}}, false, false, "tot_price", "13.50"},
        TextCase{"UnitPrice", {{"CODE", "123"}}, false, false, "unit_price", "4.50"},
        TextCase{"Size", {{"CODE", "123"}}, false, false, "SIZE", "M"},
        TextCase{"Colour", {{"CODE", "123"}}, false, false, "Colour", "RED"},
        TextCase{"Dept", {{"CODE", "123"}}, false, false, "Dept", "5 - Grocery"},
        TextCase{"Vendor", {{"CODE", "123"}}, false, false, "Vendor", "V1 - Acme"},
        TextCase{"Desc2", {{"CODE", "123"}}, false, false, "DESC2", "Blue widget"},
        TextCase{"UnknownDeptShowsTheNumber", {{"CODE", "NODEPT"}}, false, false, "Dept", "9"},
        TextCase{"UnknownVendorShowsTheCode", {{"CODE", "NODEPT"}}, false, false, "Vendor", "V8"},
        TextCase{"UnknownItemSize", {{"CODE", "NONE"}}, false, false, "SIZE", ""},
        TextCase{"UnknownItemColour", {{"CODE", "NONE"}}, false, false, "Colour", ""},
        TextCase{"UnknownItemDept", {{"CODE", "NONE"}}, false, false, "Dept", ""},
        TextCase{"UnknownItemVendor", {{"CODE", "NONE"}}, false, false, "Vendor", ""},
        TextCase{"UnknownItemPrice", {{"CODE", "NONE"}}, false, false, "unit_price", ""},
        TextCase{"ShipQtyWhole", {{"CODE", "123"}, {"SHIP_QTY", "3"}}, false, false, "SHIP_QTY", "3"},
        TextCase{"ShipQtyZeroEmpty", {{"CODE", "123"}}, false, false, "SHIP_QTY", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The fill functions are static and copy from the source's current row into the line's current
// row, so plain tables are enough and no form is opened.
TEST_F(WorkingLinesTest, LinesAreFilledFromTheItemOrStyleOnlyWhileEdited) {
    make_tables({"STYLE"});
    add_row("STYLE.DBF",
            {{"CODE", "ST1"}, {"DESC", "Shirt"}, {"DEPT", "6"}, {"VENDOR", "V2"}, {"COST", "7.25"}});
    add_row("PLU.DBF",
            {{"CODE", "P2"}, {"STYLE_", "ST1"}, {"TAX_CODE", "1"}, {"VENDCODE1", "VC-9"}, {"SIZE", "XL"}});
    // DESC is exactly as wide as "Shirt", and the department, vendor and cost fields are absent,
    // so the fill has to skip what it cannot place.
    make_custom_table("SHORT", {{"CODE", 'C', 16, 0}, {"DESC", 'C', 5, 0}}, {});
    auto item = open("PLU.DBF", "CODE");
    ASSERT_TRUE(item->Locate("CODE", {platform::data::FieldValue(std::string("P2"))}));
    auto style = open("STYLE.DBF", "CODE");
    auto lines = open("RECDET.DBF", "CODE");
    // Append puts the table into an editing state, without which the fills below would write
    // nothing.
    lines->Append();
    TForm1::FillLineFromItem(*lines, *item);
    EXPECT_EQ(lines->FieldByName("STYLE_").AsString(), "ST1");
    EXPECT_EQ(lines->FieldByName("TAX_CODE").AsString(), "1");
    EXPECT_EQ(lines->FieldByName("ALT_CODE").AsString(), "VC-9");
    EXPECT_EQ(lines->FieldByName("SIZE").AsString(), "XL");
    TForm1::FillLineFromStyle(*lines, *style);
    EXPECT_EQ(lines->FieldByName("DESC").AsString(), "Shirt");
    EXPECT_EQ(lines->FieldByName("DEPT").AsString(), "6");
    EXPECT_EQ(lines->FieldByName("VENDOR").AsString(), "V2");
    EXPECT_EQ(lines->FieldByName("UNIT_COST").AsFloat(), 7.25);
    lines->Post();
    // P2 has no description of its own, so a fill that wrote here would lose the "Shirt" taken
    // from the style.
    TForm1::FillLineFromItem(*lines, *item); // browsing: nothing written
    EXPECT_EQ(lines->FieldByName("DESC").AsString(), "Shirt");
    // A line table with fewer and narrower fields takes what fits.
    auto short_lines = open("SHORT.DBF", "");
    short_lines->Append();
    TForm1::FillLineFromStyle(*short_lines, *style);
    EXPECT_EQ(short_lines->FieldByName("DESC").AsString(), "Shirt");
}

struct LineCostCase {
    const char* name;
    // In the cases, 0 takes the percentage from the line or its item, 1 the global one, and 2
    // works back from the cost without deposit and tax; 7 stands for a value the form does not
    // know.
    int definition;
    float global;
    Row item; // the line's item
    const char* cost;
    // Empty means nothing more is typed. It must not be null, since the test looks at its first
    // character.
    const char* typed_field; // typed after the cost
    const char* typed;
    double disc_perc;
    double actual_cost;
    const char* disc_text;
};
void PrintTo(const LineCostCase& c, std::ostream* os) {
    *os << c.name;
}

class LineCostTest : public WorkingLinesTest, public ::testing::WithParamInterface<LineCostCase> {};

// The settings and the item are stored before the form opens; then the cost is typed, and after it
// one more field if the case has one, so the second entry works on values already linked.
TEST_P(LineCostTest, ChangesOfOneCostValueSetTheOthers) {
    const LineCostCase& c = GetParam();
    store_settings(c.definition, c.global);
    Row item{{"CODE", "C1"}};
    item.insert(item.end(), c.item.begin(), c.item.end());
    add_row("PLU.DBF", item);
    line("C1", {{"UNP_RCPT", "1"}});
    line("123", {{"UNP_RCPT", "1"}});
    auto form = open_receipt();
    // Another item looked up last (with its own percentage) lends nothing to the line.
    ASSERT_TRUE(go_to(*form, "123"));
    // Reading the size makes the form look up item 123, whose percentage is 7. Should that stay in
    // use, PerLineTakesTheLinesItem would get 10.00 x 0.93 = 9.30 instead of 8.00.
    EXPECT_EQ(form->TableDetail->FieldByName("SIZE").DisplayText(), "M");
    ASSERT_TRUE(go_to(*form, "C1"));
    type(*form, "UNIT_COST", c.cost);
    if (*c.typed_field) type(*form, c.typed_field, c.typed);
    auto& row = *form->TableDetail;
    EXPECT_NEAR(row.FieldByName("DISC_PERC").AsFloat(), c.disc_perc, 0.0001);
    // The tolerance is far below a cent, so the actual cost must be rounded to cents: 9.99 less
    // 12.5 percent is 8.74125, and only 8.74 passes.
    EXPECT_NEAR(row.FieldByName("ActualCost").AsFloat(), c.actual_cost, 0.0001);
    EXPECT_EQ(row.FieldByName("DISC_PERC").DisplayText(), c.disc_text);
}

// Definition 2 takes off the deposit, then the tax: (12.20 - 0.20) / 1.05 = 11.43, and the
// percentage comes from that rounded cost, 0.77 / 12.20 = 6.3. By the case the deposit counts for
// each of the 12 units: 13.20 - 12 x 0.10 = 12.00. A zero cost gives 0 percent, with no division
// by it. A typed actual cost of 15 stands as typed and leaves the percentage at 7, although 15 is
// 25 percent below 20.
INSTANTIATE_TEST_SUITE_P(
    Definitions, LineCostTest,
    ::testing::Values(
        LineCostCase{"GlobalTen", 1, 10, {}, "20.00", "", "", 10, 18, "10.0"},
        LineCostCase{"GlobalZero", 1, 0, {}, "20.00", "", "", 0, 20, "0.0"},
        LineCostCase{"PerLineTypedPercentage", 0, 0, {}, "9.99", "DISC_PERC", "12.5", 12.5, 8.74, "12.5"},
        LineCostCase{"PerLineTakesTheLinesItem", 0, 0, {{"DISC_PERC", "20"}}, "10.00", "", "", 20, 8, "20.0"},
        LineCostCase{"NetOfDepositAndTax",
                 2,
                 0,
                 {{"BOTTLE_DEP", "0.20"}, {"TAX_CODE", "1"}},
                 "12.20",
                 "",
                 "",
                 (12.20 - 11.43) / 12.20 * 100,
                 11.43,
                 "6.3"},
        LineCostCase{"NetByTheCase",
                 2,
                 0,
                 {{"BOTTLE_DEP", "0.10"}, {"O_CASES", "T"}, {"O_UNITS", "12"}},
                 "13.20",
                 "",
                 "",
                 (13.20 - 12.00) / 13.20 * 100,
                 12.00,
                 "9.1"},
        LineCostCase{"NetOfZeroCost", 2, 0, {{"TAX_CODE", "1"}}, "0", "", "", 0, 0, "0.0"},
        LineCostCase{"TypedActualCostSetsOnlyThePercentage",
                 0,
                 0,
                 {{"DISC_PERC", "7"}},
                 "20.00",
                 "ACTUALCOST",
                 "15",
                 7,
                 15,
                 "7.0"},
        LineCostCase{"OtherDefinition", 7, 10, {}, "20.00", "", "", 0, 0, "0.0"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace receivedesk
