// The customer sales analysis form offscreen over a data directory built by tablesmith: the
// filter slots of both modes, the selection (SQL and parameters compared as golden texts),
// the representative items of department sales, the range lines, the level totals through
// the text export, the unattended runs, the customer filter, a failing selection, and
// "Sales Analysis" through the customer form.
#include "backoffice/customers/customer_sales_analysis_form.h"

#include <QCheckBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "backoffice/customers/customer_form.h"
#include "backoffice/language/main_services.h"
#include "backoffice/language/session.h"
#include "backoffice/reporting/reporting_context.h"
#include "build_paths.h"
#include "platform/data/query.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/report/pdf_output.h"
#include "platform/report/report.h"
#include "platform/report/text_export.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/edit_mask.h"
#include "platform/ui/scripted_ui.h"
#include "shared/layouts/tablesmith.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "temp_dir.h"

namespace {

namespace pd = platform::data;
namespace pu = platform::ui;

// Five report orders as the form reads them from CUSTSAL1.INI. Each field is a label and a column
// name; DEPT_1 and CATEGORY_1 are columns taken from the joined item, while DEPT, CODE and CUST_ID
// come from the sales line itself. The fourth order lists seven fields on purpose, to exercise the
// limit of five levels.
constexpr const char* kCsOrders = "[CustSala]\r\n"
                                  "BreakoutCount=5\r\n"
                                  "Breakout1=Customer/Department/Product\r\n"
                                  "Breakout2=Item Dept\r\n"
                                  "Breakout3=Dept\r\n"
                                  "Breakout4=Product\r\n"
                                  "Breakout5=Item Category\r\n"
                                  "[CustSala01]\r\n"
                                  "FieldCount=3\r\n"
                                  "Field1=Customer,CUST_ID\r\n"
                                  "Field2=Department,DEPT\r\n"
                                  "Field3=Product,CODE\r\n"
                                  "[CustSala02]\r\n"
                                  "FieldCount=1\r\n"
                                  "Field1=Item Dept,DEPT_1\r\n"
                                  "[CustSala03]\r\n"
                                  "FieldCount=1\r\n"
                                  "Field1=Department,DEPT\r\n"
                                  "[CustSala04]\r\n"
                                  "FieldCount=7\r\n"
                                  "Field1=Product,CODE\r\n"
                                  "Field2=A,DEPT\r\nField3=B,DEPT\r\nField4=C,DEPT\r\nField5=D,DEPT\r\n"
                                  "Field6=E,DEPT\r\nField7=F,DEPT\r\n"
                                  "[CustSala05]\r\n"
                                  "FieldCount=1\r\n"
                                  "Field1=Item Category,CATEGORY_1\r\n";

// Every test starts with freshly built, empty tables for store 3 and adds only the lines it needs,
// so totals can be worked out by hand. The members are destroyed in reverse order, so scoped goes
// before the ui it refers to.
class CustomerSalesAnalysisTest : public testsupport::DataDirTest {
protected:
    // The fixed time shows up in golden texts: the heading prints "Mar 15/2024 2:05PM", and an
    // open upper date bound becomes this day.
    platform::FixedClock clock{platform::encode_date(2024, 3, 15) + platform::encode_time(14, 5, 0)};
    pu::ScriptedUi ui;
    pu::ScopedUi scoped{ui};
    shared::SetupContext setup;
    std::string data = dir.file("data");
    std::string work = dir.file("work");
    std::string run = dir.file("run");

    // The layouts go into the data directory before the tables are built there. A failed ASSERT
    // leaves SetUp at once, so the later steps can rely on the earlier ones.
    void SetUp() override {
        for (const std::string& folder : {data, work, run})
            testsupport::make_dirs(folder);
        ASSERT_TRUE(shared::install_layouts(build_paths::schema_dir(), data).ok);
        shared::TablesmithOptions options;
        options.marker_directory = data;
        options.clock = &clock;
        for (const char* table : {"PROFILE", "PLU", "DEPT", "CATEGORY", "CUSTOMER", "STORES", "PLUSTORE"})
            ASSERT_EQ(shared::build_table(table, data, options).status, shared::BuildStatus::Built) << table;
        // This record makes the shop store 3, "Main Street", which the heading prints. It is also
        // the default store of add_line, so lines added without a store count as this shop's own.
        shared::TStoreTag store(data, "STORETAG.DAT");
        store.AllocBuf(shared::kStoreTagSize);
        store.writestore_num(3);
        store.writecomments("Main Street");
        ASSERT_TRUE(store.Post());
        testsupport::write_text_file(data + "/Rarevova.ini", "[String]\r\nProgName=Store Desk\r\n");
        setup.DataDir = data;
        setup.DosData = work;
        setup.current_directory = run;
        setup.CompFile = "Rarevova.ini";
        setup.ShortDateFormat = "mm/dd/yy";
        setup.SysCompanyName = "Corner Store";
        setup.SysProgramName = "Store Desk";
        // The orders must be on disk before make() is called, since the form loads them while it
        // is built. A test that wants other orders overwrites this file first.
        testsupport::write_text_file(data + "/CUSTSAL1.INI", kCsOrders);
    }

    // The form gets pointers to the fixture's setup, clock and ui and owns none of them. Changes
    // to setup, such as SysHeadOffice, therefore belong before the call, because the filter rows
    // are laid out at construction.
    std::unique_ptr<bo::TFormCustsl1> make(std::vector<std::string> args = {},
                                           bo::ReportingContext* reporting = nullptr) {
        bo::BreakoutFormEnv env;
        env.setup = &setup;
        env.clock = &clock;
        env.ui = &ui;
        env.reporting = reporting;
        env.args = std::move(args);
        return std::make_unique<bo::TFormCustsl1>(std::move(env));
    }
    // Appends one sales line to PROFILE. An empty code makes it a department sale, which has no
    // item of its own and is matched through dept. To give a store other than 3, the type has to
    // be passed as well.
    void add_line(const std::string& customer, const std::string& code, int dept, double qty, double amount,
                  int type = 0, int store = 3, platform::TDateTime day = platform::encode_date(2024, 3, 1)) {
        pd::Table t(&clock);
        t.SetDatabaseName(data);
        t.SetTableName("PROFILE.DBF");
        t.Open();
        t.Append();
        t.FieldByName("STORE_").SetAsInteger(store);
        t.FieldByName("JDATE").SetAsDate(day);
        t.FieldByName("CUST_ID").SetAsString(customer);
        t.FieldByName("CODE").SetAsString(code);
        t.FieldByName("DEPT").SetAsInteger(dept);
        t.FieldByName("QTY").SetAsFloat(qty);
        t.FieldByName("AMOUNT").SetAsFloat(amount);
        t.FieldByName("TYPE").SetAsInteger(type);
        t.Post();
    }
    // Appends one item. Cost is per unit: a line of 3 with cost 4 is reported with a total cost of
    // 12. An empty category leaves the field as Append made it.
    void add_item(const std::string& code, int dept, const std::string& desc, double cost, double price,
                  double on_hand = 0, const std::string& category = {}) {
        pd::Table t(&clock);
        t.SetDatabaseName(data);
        t.SetTableName("PLU.DBF");
        t.Open();
        t.Append();
        t.FieldByName("CODE").SetAsString(code);
        t.FieldByName("DEPT").SetAsInteger(dept);
        t.FieldByName("DESC").SetAsString(desc);
        t.FieldByName("COST").SetAsFloat(cost);
        t.FieldByName("PRICE").SetAsFloat(price);
        t.FieldByName("OH_QTY").SetAsFloat(on_hand);
        if (!category.empty()) t.FieldByName("CATEGORY").SetAsString(category);
        t.Post();
    }
    void add_dept(int code, const std::string& name) {
        pd::Table t(&clock);
        t.SetDatabaseName(data);
        t.SetTableName("DEPT.DBF");
        t.Open();
        t.Append();
        t.FieldByName("CODE").SetAsInteger(code);
        t.FieldByName("NAME").SetAsString(name);
        t.Post();
    }
    // Collects errors and warnings from the start of the test, not just from the last action. A
    // check for exactly one text late in a test thus also proves that the earlier steps were
    // silent.
    std::vector<std::string> error_texts() const {
        std::vector<std::string> texts;
        for (const auto& call : ui.calls())
            if (call.kind == pu::CallKind::Error || call.kind == pu::CallKind::Warning) texts.push_back(call.text);
        return texts;
    }
    // Joins the SQL lines with a newline between them and none at the end, so the golden texts can
    // be compared as one string.
    static std::string sql_text(pd::Query& query) {
        std::string text;
        for (int i = 0; i < query.SQL().Count(); ++i)
            text += (i ? "\n" : "") + query.SQL()[i];
        return text;
    }
    static std::string param_text(pd::Query& query, const std::string& name) {
        pd::Param& p = query.ParamByName(name);
        return p.AsString();
    }
    // findText gives -1 for an unknown caption, so the caption must match the INI exactly. The
    // change handler is called directly, so the form takes up the order without depending on a
    // signal.
    static void choose(bo::TFormCustsl1& form, const std::string& caption) {
        form.ComboBox3->SetItemIndex(form.ComboBox3->findText(QString::fromStdString(caption)));
        form.ComboBox3Change();
    }
    // The text export of one run ("Print to &File" to a chosen file), lines without their ends.
    std::vector<std::string> export_lines(bo::TFormCustsl1& form) {
        // One path serves all exports of a test. The old file is removed first, so a run that
        // prints nothing gives an empty list instead of the lines of the run before.
        const std::string path = dir.file("report.PRN");
        std::filesystem::remove(path);
        // The answer to the file dialog has to be queued before the click, because the click asks
        // for the file at once.
        ui.expect_file(path);
        form.Button2Click();
        std::vector<std::string> lines;
        if (!platform::fs::file_exists(path)) return lines;
        std::istringstream in(testsupport::read_whole_file(path));
        std::string line;
        while (std::getline(in, line)) {
            // Carriage return, trailing blanks and empty lines go, so the tests don't depend on
            // page padding. Leading blanks stay until squeeze removes them.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            const auto last = line.find_last_not_of(' ');
            line = last == std::string::npos ? std::string() : line.substr(0, last + 1);
            if (!line.empty()) lines.push_back(line);
        }
        return lines;
    }
    // Drops leading blanks and reduces each run of blanks to one, so "  1   Grocery" becomes "1
    // Grocery" and column positions don't matter. One trailing blank may remain, and line ends are
    // kept, since only the space character is tested.
    static std::string squeeze(const std::string& line) {
        std::string out;
        for (char c : line)
            if (c != ' ' || (!out.empty() && out.back() != ' ')) out += c;
        return out;
    }
    static std::vector<std::string> squeezed(const std::vector<std::string>& lines) {
        std::vector<std::string> out;
        for (const auto& l : lines)
            out.push_back(squeeze(l));
        return out;
    }
};

// --- filter slots ---

TEST_F(CustomerSalesAnalysisTest, FilterSlotsInStoreAndHeadOfficeModes) {
    // A store has nine filter rows ending in Product. A head office puts Store and Territory in
    // front and has no Product row, which makes ten.
    const struct {
        bool head_office;
        std::vector<std::string> rows;
    } cases[] = {
        {false, {"Date", "Customer", "Vendor", "Department", "Sub-Dept", "Category", "Family", "Style", "Product"}},
        {true,
         {"Store", "Territory", "Date", "Customer", "Vendor", "Department", "Sub-Dept", "Category", "Family",
          "Style"}},
    };
    for (const auto& c : cases) {
        // The mode is switched before each form is made, so one test covers both layouts without
        // rebuilding the tables.
        setup.SysHeadOffice = c.head_office;
        auto form = make();
        std::vector<std::string> rows;
        for (const auto& row : form->FilterGroupList)
            rows.push_back(row->Name);
        EXPECT_EQ(rows, c.rows) << c.head_office;
        EXPECT_EQ(form->FilterRow("Product") == nullptr, c.head_office);
        EXPECT_EQ(form->FilterRow("Date")->EditMask1->EditMask(), "!99/99/9999;1;_");
        EXPECT_EQ(form->FilterRow("Customer")->EditMask1->maxLength(), 16);
        EXPECT_EQ(form->Panel3Label3->text().toStdString(), "Lo Range");
        EXPECT_EQ(form->Panel3Label4->text().toStdString(), "Hi Range");
        if (!c.head_office) {
            // In store mode Product is the ninth row, so its check box sits at index 8 of the
            // zero-based array.
            EXPECT_EQ(form->FilterRow("Product")->CheckBox1, form->CheckBox1Filter[8]);
        }
        // The orders of CUSTSAL1.INI, at most five levels each.
        EXPECT_EQ(form->BreakoutCount(), 5);
        // Breakout counts from 0 and the INI sections from 1, so Breakout(3) is [CustSala04]. It
        // declares seven fields and is cut to five.
        EXPECT_EQ(form->Breakout(3)->FieldCount, 5);
        EXPECT_EQ(form->Breakout(0)->FieldCount, 3);
        EXPECT_EQ(form->windowTitle().toStdString().find("Corner Store"), 0u);
        EXPECT_NE(form->windowTitle().toStdString().find("- [Customer Sales Analysis Report]"), std::string::npos);
        EXPECT_LE(form->width(), 1024);
        EXPECT_LE(form->height(), 768);
    }
}

// --- the selection ---

TEST_F(CustomerSalesAnalysisTest, DepartmentSalesJoinTheirDepartmentsFirstItem) {
    add_dept(1, "Grocery");
    add_dept(2, "Hardware");
    // The items are entered against their code order, A100 before A050. A representative picked by
    // record order would be A100, so the expected A050 proves that the code decides.
    add_item("B200", 2, "Hammer", 4, 9, 0, "TOOLS");
    add_item("A100", 1, "Bread", 1, 2, 0, "BAKE");
    add_item("A050", 1, "Rolls", 1, 2, 0, "ROLL");
    add_line("C1", "A100", 1, 1, 2);
    add_line("C1", "", 1, 1, 5);  // a department sale of department 1
    add_line("C1", "", 2, 2, 7);  // and of department 2
    auto form = make();
    choose(*form, "Item Dept");
    ASSERT_TRUE(form->BuildSQLScript(*form->Query1));
    // A line with a code joins its own item. A line without one joins a single chosen item of its
    // department; joining on the department alone would match both items of department 1 and count
    // that sale twice. The values are passed as parameters, one pair per department.
    EXPECT_EQ(sql_text(*form->Query1),
              "SELECT S.*, I.\"DEPT\" AS \"DEPT_1\"\n"
              "FROM \"PROFILE.DBF\" S\n"
              "LEFT OUTER JOIN \"PLU.DBF\" I ON (S.\"CODE\" = I.\"CODE\" OR ((S.\"CODE\" IS NULL OR S.\"CODE\" = '') AND (\n"
              "  (S.\"DEPT\" = :RDEPT1 AND I.\"CODE\" = :RCODE1)\n"
              "  OR (S.\"DEPT\" = :RDEPT2 AND I.\"CODE\" = :RCODE2)\n"
              ")))\n"
              "ORDER BY I.\"DEPT\"");
    // The first item of each department in item-code order, as parameters.
    EXPECT_EQ(param_text(*form->Query1, "RCODE1"), "A050");
    EXPECT_EQ(param_text(*form->Query1, "RCODE2"), "B200");
    EXPECT_EQ(form->Query1->ParamByName("RDEPT2").AsInteger(), 2);
    // Department 1 adds the item line of 2.00 and the department sale of 5.00: 7.00 of 14.00 is 50
    // percent. Its cost is 1.00, from the bread alone, although the department sale is joined to
    // an item with a cost. Profit 6.00 of 7.00 gives 85.71.
    const auto lines = squeezed(export_lines(*form));
    EXPECT_TRUE(error_texts().empty()) << ui.transcript();
    // Department 1 holds the item line and its department sale, department 2 its own.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "1 Grocery 2 7.00 50.00 1.00 6.00 85.71"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "2 Hardware 2 7.00 50.00 0.00 7.00 100.00"), lines.end());

    // The profile's own department needs no item join; the category of the item does.
    choose(*form, "Dept");
    ASSERT_TRUE(form->BuildSQLScript(*form->Query1));
    EXPECT_EQ(sql_text(*form->Query1), "SELECT S.*\nFROM \"PROFILE.DBF\" S\nORDER BY S.\"DEPT\"");
    choose(*form, "Item Category");
    ASSERT_TRUE(form->BuildSQLScript(*form->Query1));
    // The category exists only on the item, so the join and its parameters must come back after
    // the plain department order left them out.
    EXPECT_NE(sql_text(*form->Query1).find(":RCODE1"), std::string::npos);
    const auto by_category = squeezed(export_lines(*form));
    // The last four lines are the three categories and the grand total. The sale of 5.00 without a
    // code lands under ROLL because its representative item is A050, and the one of 7.00 under
    // TOOLS through B200.
    const std::vector<std::string> rows(by_category.end() - 4, by_category.end());
    EXPECT_EQ(rows, (std::vector<std::string>{"BAKE 1 2.00 14.29 1.00 1.00 50.00", "ROLL 1 5.00 35.71 0.00 5.00 100.00",
                                              "TOOLS 2 7.00 50.00 0.00 7.00 100.00",
                                              "Grand Total : 4 14.00 100.00 1.00 13.00 92.86"}));
}

// Follows the filter choices through three places that must agree: the WHERE clause with its
// parameters, the range lines of the heading, and the saved defaults.
TEST_F(CustomerSalesAnalysisTest, TypesBoundsAndDatesOfTheSelection) {
    add_line("C1", "", 1, 1, 5);
    auto form = make();
    choose(*form, "Dept");
    // "All Transaction Types" unticked with no type ticked: every type, "Transactions: All".
    form->GroupBox2CheckBox1->setChecked(false);
    // setChecked does not emit clicked in Qt, so the click handler is called by hand for the form
    // to react.
    form->GroupBox2CheckBox1Click();
    bo::TFilterGroupInfo* dept = form->FilterRow("Department");
    dept->writeChecked(true);
    // A blank lower bound adds no condition to the SQL, only DEPT <= 12 remains, yet the heading
    // prints the range as "0 - 12".
    dept->writeLoText("");
    dept->writeHiText("12");
    bo::TFilterGroupInfo* date = form->FilterRow("Date");
    date->writeChecked(true);
    // Dates behave differently: a ticked date row with both ends blank still selects with two
    // bounds, January 1, 1980 and the clock's current day.
    date->writeLoText("");
    date->writeHiText("");
    ASSERT_TRUE(form->BuildSQLScript(*form->Query1));
    EXPECT_EQ(sql_text(*form->Query1), "SELECT S.*\nFROM \"PROFILE.DBF\" S\n"
                                       "WHERE S.\"JDATE\" >= :LOJDATE\nAND S.\"JDATE\" <= :HIJDATE\n"
                                       "AND S.\"DEPT\" <= :HIDEPT\nORDER BY S.\"DEPT\"");
    EXPECT_EQ(form->Query1->ParamByName("HIDEPT").AsInteger(), 12);
    EXPECT_EQ(form->Query1->ParamByName("LOJDATE").AsDateTime(), platform::encode_date(1980, 1, 1));
    EXPECT_EQ(form->Query1->ParamByName("HIJDATE").AsDateTime(), platform::encode_date(2024, 3, 15));
    form->SetReportHeading();
    EXPECT_EQ(form->RangeMemo1->lines, (std::vector<std::string>{"Date", "Department", "Transactions"}));
    EXPECT_EQ(form->RangeMemo2->lines,
              (std::vector<std::string>{": Jan 01/1980 - Mar 15/2024", ": 0 - 12", ": All"}));
    // Three range lines give a height of 45, which is 15 for each line.
    EXPECT_EQ(form->RangeMemo2->height, 45);
    // Ticked types: their numbers, the captions in the report's order.
    form->TypeBox(5)->setChecked(true);
    // The boxes are ticked in the order 5, 1, 6, while the type numbers come out ascending and the
    // captions in report order. The order of ticking must not show in either.
    form->TypeBox(1)->setChecked(true);
    form->TypeBox(6)->setChecked(true);
    // Unticking a row is enough to drop its condition. The text "12" is still in the department
    // row, but the WHERE clause now holds only the types.
    dept->writeChecked(false);
    date->writeChecked(false);
    ASSERT_TRUE(form->BuildSQLScript(*form->Query1));
    EXPECT_EQ(sql_text(*form->Query1),
              "SELECT S.*\nFROM \"PROFILE.DBF\" S\nWHERE S.\"TYPE\" IN (0, 1, 28)\nORDER BY S.\"DEPT\"");
    form->SetReportHeading();
    EXPECT_EQ(form->RangeMemo2->lines, (std::vector<std::string>{": Sales, Refunds, Buy backs"}));
    // The choices are kept in DEFAULT.EXQ of the data directory.
    form->SaveReportDefaults();
    // C1 keeps the zero-based position of the chosen order, 2 for "Dept", while the section of
    // that order is numbered from 1 and so reads [CustSala03].
    const std::string saved = testsupport::read_whole_file(data + "/DEFAULT.EXQ");
    EXPECT_NE(saved.find("C1=2"), std::string::npos);
    EXPECT_NE(saved.find("[CustSala03]"), std::string::npos);
    EXPECT_NE(saved.find("D=0"), std::string::npos);
    EXPECT_NE(saved.find("D5=1"), std::string::npos);
    // A second form over the same directory must pick up the saved order and ticks, which proves
    // that reading and writing use the same keys.
    auto again = make();
    EXPECT_EQ(again->ComboBox3->ItemIndex(), 2);
    EXPECT_TRUE(again->TypeBox(5)->isChecked());
    EXPECT_FALSE(again->TypeBox(3)->isChecked());
}

// With no level printing, the totals must still be gathered for the last line. Running twice shows
// that they start from zero each time: totals carried over would print 6 and 31.00 in the second
// export.
TEST_F(CustomerSalesAnalysisTest, OnlyTheGrandTotalWhenNoLevelPrintsAndRunsRepeat) {
    add_line("C1", "", 1, 2, 10);
    add_line("C2", "", 1, 1, 5.5);
    auto form = make();
    choose(*form, "Customer/Department/Product");
    // This order has three levels, so three boxes are cleared.
    for (int i = 0; i < 3; ++i)
        form->PanelLevelCheckBox1[i]->setChecked(false);
    const auto first = squeezed(export_lines(*form));
    const auto second = squeezed(export_lines(*form));
    EXPECT_TRUE(error_texts().empty()) << ui.transcript();
    EXPECT_EQ(first, second);
    // The grand total is 2 + 1 = 3 pieces and 10 + 5.50 = 15.50. The lines have no item and so no
    // cost, which makes the profit equal to the amount and GP% 100.
    EXPECT_EQ(first, (std::vector<std::string>{
                         "Store Desk Corner Store",
                         "Store: 3 Customer Sales Analysis Report by Customer/Department/Product Mar 15/2024 2:05PM",
                         "Main Street Page 1",
                         "% of Amount", "Price Qty Amount Total Cost @ Cost Profit GP% Qty on Hand",
                         "Transactions : All", "Grand Total : 3 15.50 100.00 0.00 15.50 100.00"}));
    EXPECT_EQ(form->OutputsDone, 2);
}

// Covers the three kinds of line at product level: a known item, a department sale shown under the
// department's name, and a code that the item table doesn't hold.
TEST_F(CustomerSalesAnalysisTest, ItemCodeLevelsPriceCostAndDepartmentNames) {
    add_dept(4, "Deli");
    add_item("P1", 4, "Cheese", 4, 6, 9);
    add_line("C1", "P1", 4, 3, 18);
    add_line("C1", "", 4, 2, 5);   // a department sale
    add_line("C1", "P2", 4, 0, 0); // an unknown item without a sale amount
    auto form = make();
    choose(*form, "Product");
    // Only the first level, the product, stays ticked. The levels below it all group by DEPT and
    // would add further rows to the output.
    for (int i = 1; i < 5; ++i)
        form->PanelLevelCheckBox1[i]->setChecked(false);
    const auto lines = squeezed(export_lines(*form));
    EXPECT_TRUE(error_texts().empty()) << ui.transcript();
    const std::vector<std::string> rows(lines.end() - 4, lines.end());
    // The department sale has no item price, so its price is 5.00 / 2 = 2.50, and its share is 5
    // of 23, or 21.74. The cheese costs 3 x 4.00 = 12.00, leaving 6.00 of 18.00, or 33.33. P2 has
    // neither amount nor item, so some of its cells stay empty and the row has fewer values.
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "Deli 2.50 2 5.00 21.74 0.00 0.00 5.00 100.00 0.00",
                        "P1 Cheese 6.00 3 18.00 78.26 4.00 12.00 6.00 33.33 9.00",
                        "P2 0.00 0.00 0.00 0.00 0.00 0.00",
                        "Grand Total : 5 23.00 100.00 12.00 11.00 47.83"}));
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "Product Description Price Qty Amount Total Cost @ Cost Profit GP% Qty on Hand"),
              lines.end());
    // The same pages as PDF read back by pdftotext.
    auto pages = form->QuickRep1->prepared();
    ASSERT_TRUE(pages);
    const std::string pdf = dir.file("report.pdf");
    ASSERT_TRUE(platform::report::write_pdf(*pages, pdf));
    // The read-back runs only where pdftotext is installed. Elsewhere the test still checks that
    // the PDF could be written.
    if (std::system("command -v pdftotext > /dev/null 2>&1") == 0) {
        const std::string txt = dir.file("report.txt");
        ASSERT_EQ(std::system(("pdftotext -layout '" + pdf + "' '" + txt + "'").c_str()), 0);
        // Squeezing keeps the line ends, so each expected row must come out on one line of the PDF
        // text.
        const std::string text = squeeze(testsupport::read_whole_file(txt));
        EXPECT_NE(text.find("P1 Cheese 6.00 3 18.00 78.26 4.00 12.00 6.00 33.33 9.00"), std::string::npos) << text;
        EXPECT_NE(text.find("Grand Total : 5 23.00 100.00 12.00 11.00 47.83"), std::string::npos) << text;
    }
}

TEST_F(CustomerSalesAnalysisTest, EmptyCellsOfZeroTotalsAndAnotherStoresStock) {
    // At a head office the stock depends on the store of the line. Store 7 has no stock record of
    // its own here, so 0 is printed and not the 9 held on the item.
    setup.SysHeadOffice = true;
    add_item("P1", 4, "Cheese", 4, 6, 9);
    add_line("C1", "P1", 4, 1, 5, 0, 7);  // another store, no PLUSTORE record
    add_line("C1", "P1", 4, 1, -5, 0, 7); // refunded: the level amount is 0
    auto form = make();
    choose(*form, "Product");
    for (int i = 1; i < 5; ++i)
        form->PanelLevelCheckBox1[i]->setChecked(false);
    const auto lines = squeezed(export_lines(*form));
    EXPECT_TRUE(error_texts().empty()) << ui.transcript();
    const std::vector<std::string> rows(lines.end() - 2, lines.end());
    // Quantity 2, amount, share and GP% empty, on hand 0.
    EXPECT_EQ(rows, (std::vector<std::string>{"P1 Cheese 6.00 2 4.00 8.00 -8.00 0.00",
                                              "Grand Total : 2 8.00 -8.00"}));
    // The texts are also read from the form itself, because squeezed report lines don't show which
    // cells are empty.
    bo::TFormCustsl1::TotalTexts t = form->LevelTotalTexts(6);
    EXPECT_EQ(t.share, "");
    EXPECT_EQ(t.gp, "");
    EXPECT_EQ(t.amount, "");
}

TEST_F(CustomerSalesAnalysisTest, OnHandOfEachStoreAtAHeadOffice) {
    // Two sources of stock are compared in one report: the PLUSTORE record for a line of another
    // store, and the item's own field for a line of this store.
    setup.SysHeadOffice = true;
    add_item("P1", 4, "Cheese", 4, 6, 9);
    add_item("P2", 4, "Butter", 1, 2, 5);
    {
        // The inner block ends the life of this table object before the form runs its selection.
        pd::Table t(&clock);
        t.SetDatabaseName(data);
        t.SetTableName("PLUSTORE.DBF");
        t.Open();
        t.Append();
        t.FieldByName("CODE").SetAsString("P1");
        t.FieldByName("STORE_").SetAsInteger(7);
        t.FieldByName("OH_QTY").SetAsFloat(4);
        t.Post();
    }
    add_line("C1", "P1", 4, 1, 6, 0, 7); // another store with its record: 4 on hand
    add_line("C1", "P2", 4, 1, 2, 0, 3); // this store: the item's own 5
    auto form = make();
    choose(*form, "Product");
    for (int i = 1; i < 5; ++i)
        form->PanelLevelCheckBox1[i]->setChecked(false);
    const auto lines = squeezed(export_lines(*form));
    EXPECT_TRUE(error_texts().empty()) << ui.transcript();
    // Leaves out the grand total at the end. The shares are 6 of 8, or 75, and 2 of 8, or 25. P1
    // shows the 4 of store 7 and not the item's 9.
    const std::vector<std::string> rows(lines.end() - 3, lines.end() - 1);
    EXPECT_EQ(rows, (std::vector<std::string>{"P1 Cheese 6.00 1 6.00 75.00 4.00 4.00 2.00 33.33 4.00",
                                              "P2 Butter 2.00 1 2.00 25.00 1.00 1.00 1.00 50.00 5.00"}));
}

// Each unattended run builds a new form, prints once to the folder from DEFAULT.EXQ and asks to be
// closed. Earlier print files are kept under other extensions, which the print time in each file
// makes visible.
TEST_F(CustomerSalesAnalysisTest, ThreeUnattendedFileRunsRotateThePrintFile) {
    add_line("C1", "", 1, 1, 5, 0, 3, platform::encode_date(2024, 3, 10));
    const std::string out = dir.file("out");
    testsupport::make_dirs(out);
    // The literal is split after \xBA because a hex escape takes in all hex digits that follow, so
    // "\xBA03" would be read as one character. That byte separates the two dates, and the output
    // type from its folder.
    testsupport::write_text_file(data + "/DEFAULT.EXQ",
                                 "[CustSala]\r\nC1=2\r\n[ReportsBatch]\r\nDateRange=03/01/2024\xBA"
                                 "03/31/2024\r\nOutput_Type=2\xBA" + out + "\r\n");
    for (int run_number = 1; run_number <= 3; ++run_number) {
        // The minute is the run number, so the files carry 9:01, 9:02 and 9:03 and can be told
        // apart.
        clock.set(platform::encode_date(2024, 3, 15) + platform::encode_time(9, run_number, 0));
        // The /RB argument starts the form's timer during construction. No event loop runs in the
        // test, so the timer handler is called directly below.
        auto form = make({"/RB"});
        EXPECT_TRUE(form->Timer1->isActive());
        EXPECT_EQ(form->DateFilterObj->readLoText(), "03/01/2024");
        form->Timer1Timer();
        EXPECT_TRUE(form->CloseRequested);
        EXPECT_EQ(form->OutputsDone, 1);
    }
    EXPECT_TRUE(error_texts().empty()) << ui.transcript();
    // Takes four characters from the first "9:0", for example "9:03". A file without such a time
    // gives an empty text and fails the comparison.
    const auto stamp = [&](const char* ext) {
        const std::string text = testsupport::read_whole_file(out + "/CUSTSAL1." + ext);
        const auto at = text.find("9:0");
        return at == std::string::npos ? std::string() : text.substr(at, 4);
    };
    EXPECT_EQ(stamp("PRN"), "9:03");
    // Each run moves PRN to LA0 and LA0 to LA1 before it writes. After three runs the newest is in
    // PRN and the oldest in LA1, and nothing has reached LA2 yet.
    EXPECT_EQ(stamp("LA0"), "9:02");
    EXPECT_EQ(stamp("LA1"), "9:01");
    EXPECT_FALSE(platform::fs::file_exists(out + "/CUSTSAL1.LA2"));
}

TEST_F(CustomerSalesAnalysisTest, CustomerFilterKeepsTheLastOrderAndAFailedQueryIsShown) {
    // Replaces the five standard orders with two, Customer being the second, and saves position 1
    // as the last one used. The form must keep that order when a customer is set.
    testsupport::write_text_file(data + "/CUSTSAL1.INI",
                                 "[CustSala]\r\nBreakoutCount=2\r\nBreakout1=Dept\r\nBreakout2=Customer\r\n"
                                 "[CustSala01]\r\nFieldCount=1\r\nField1=Department,DEPT\r\n"
                                 "[CustSala02]\r\nFieldCount=1\r\nField1=Customer,CUST_ID\r\n");
    testsupport::write_text_file(data + "/DEFAULT.EXQ", "[CustSala]\r\nC1=1\r\n");
    auto form = make();
    bool shown = false;
    // SetCustomerFilter shows the form as a dialog, so the answer has to be queued first. Cancel
    // ends the dialog at once and leaves the form alive for the checks below.
    ui.expect_dialog([&](QDialog&) {
        shown = true;
        return pu::ModalResult::Cancel;
    });
    form->SetCustomerFilter("C9", false);
    EXPECT_TRUE(shown);
    EXPECT_EQ(form->ComboBox3->ItemIndex(), 1);
    EXPECT_TRUE(form->CustomerRun);
    // One customer is expressed as a range whose two ends are the same, here C9 to C9.
    EXPECT_EQ(form->FilterRow("Customer")->readLoText(), "C9");
    EXPECT_EQ(form->FilterRow("Customer")->readHiText(), "C9");
    // An empty result returns without a word; a missing table shows the engine's message.
    form->Panel2Button1Click();
    EXPECT_TRUE(error_texts().empty()) << ui.transcript();
    // The flags left by the customer run are cleared, so the final check of CloseRequested speaks
    // only for the failing run.
    form->CloseRequested = false;
    form->CustomerRun = false;
    // Removing the sales table makes the next query fail, where before it only found no lines.
    std::filesystem::remove(data + "/PROFILE.DBF");
    form->Panel2Button1Click();
    const auto errors = error_texts();
    ASSERT_EQ(errors.size(), 1u) << ui.transcript();
    EXPECT_NE(errors[0].find("PROFILE"), std::string::npos) << errors[0];
    // After a failed query the form returns to its first page, counts no output and stays open, so
    // the user can change the choices and try again.
    EXPECT_EQ(form->PageControl1->currentWidget(), form->Default);
    EXPECT_EQ(form->OutputsDone, 0);
    EXPECT_FALSE(form->CloseRequested);
}

// Money has two decimals, and a value that rounds to zero loses its sign: -0.001 gives "0.00".
// Quantities keep up to 15 significant digits without trailing zeros, so 2.5 stays "2.5" and a
// third has fifteen threes.
TEST_F(CustomerSalesAnalysisTest, NumbersAndDisplayTexts) {
    const struct {
        double value;
        const char* money;
        const char* qty;
    } cases[] = {{0, "0.00", "0"}, {1234567.891, "1234567.89", "1234567.891"}, {-0.001, "0.00", "-0.001"},
                 {2.5, "2.50", "2.5"}, {1.0 / 3, "0.33", "0.333333333333333"}};
    for (const auto& c : cases) {
        EXPECT_EQ(bo::CustSalesMoney(c.value), c.money);
        EXPECT_EQ(bo::CustSalesQuantity(c.value), c.qty);
    }
}

// --- through the customer form ---

TEST_F(CustomerSalesAnalysisTest, SalesAnalysisOnTheCustomerFormPreviewsTheCustomersLines) {
    setup.winprog = dir.file("prog");
    testsupport::make_dirs(setup.winprog);
    // The program folder gets a link to the built tablesmith program, so no copy has to be kept in
    // step with the build.
    std::filesystem::create_symlink(build_paths::tablesmith_program(), setup.winprog + "/tablesmith");
    {
        pd::Table t(&clock);
        t.SetDatabaseName(data);
        t.SetTableName("CUSTOMER.DBF");
        t.Open();
        t.Append();
        t.FieldByName("CODE").SetAsString("C1");
        t.FieldByName("LASTNAME").SetAsString("Smith");
        t.FieldByName("FIRSTNAME").SetAsString("Ann");
        t.Post();
    }
    add_dept(1, "Grocery");
    add_item("A1", 1, "Bread", 1, 2);
    add_line("C1", "A1", 1, 2, 4);
    add_line("C1", "", 1, 1, 3);
    // A larger sale to another customer. If the customer filter were lost, the grand total would
    // show 17.00 and not 7.00.
    add_line("C2", "A1", 1, 5, 10);
    auto services = std::make_unique<bo::MainServices>(setup, clock, ui);
    bo::TFrmCustman::SetCalledFromMenu(true);
    bo::Session session;
    bo::TFrmCustman customers(bo::MaintenanceEnv{&setup, &clock, &ui, services.get()}, &session);
    // The form lives on the stack, so Qt must not delete it when it closes at the end of the test.
    customers.setAttribute(Qt::WA_DeleteOnClose, false);
    bo::ReportingContext reporting(setup);
    customers.Reporting = &reporting;
    customers.Show();
    ASSERT_NE(customers.Button3, nullptr);
    EXPECT_EQ(customers.Button3->text().toStdString(), "Sales Analysis");
    EXPECT_TRUE(customers.tsAR->isAncestorOf(customers.Button3));
    bool shown = false;
    std::string preview_text;
    // The click on "Sales Analysis" returns only after the dialog has ended, so the report is run
    // inside this handler while the form is open. The text of the pages is copied out for the
    // checks that follow.
    ui.expect_dialog([&](QDialog& dialog) {
        shown = true;
        // The cast to a reference throws if the button opened any other dialog, so the test can't
        // go on with the wrong form.
        auto& form = dynamic_cast<bo::TFormCustsl1&>(dialog);
        EXPECT_NE(form.windowTitle().toStdString().find("Customer Sales Analysis Report"), std::string::npos);
        EXPECT_EQ(form.parent(), &customers);
        EXPECT_EQ(form.FilterRow("Customer")->readLoText(), "C1");
        EXPECT_EQ(form.ComboBox3->currentText().toStdString(), "Customer/Department/Product");
        form.Panel2Button1Click();
        EXPECT_EQ(form.OutputsDone, 1);
        EXPECT_TRUE(form.CloseRequested);
        if (auto pages = form.QuickRep1->prepared()) preview_text = platform::report::text_export(*pages);
        return pu::ModalResult::Cancel;
    });
    customers.Button3->click();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(error_texts().empty()) << ui.transcript();
    // The preview is still open after the analysis form has ended, so the test deletes it itself.
    // The context holds it as a plain handle, hence the cast to a widget.
    EXPECT_NE(reporting.open_preview, nullptr);
    delete reinterpret_cast<QWidget*>(reporting.open_preview);
    std::istringstream in(preview_text);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // This text doesn't pass through export_lines, so the single trailing blank that squeeze
        // may leave is cut here.
        line = squeeze(line);
        if (!line.empty() && line != " ") lines.push_back(line.back() == ' ' ? line.substr(0, line.size() - 1) : line);
    }
    // C1's two lines: the item and the department sale, under Smith,Ann and Grocery.
    const std::vector<std::string> rows(lines.end() - 7, lines.end());
    // The department sale comes before A1 because its code is blank. The shares are 3 of 7, or
    // 42.86, and 4 of 7, or 57.14. Only the bread has a cost, 2 x 1.00, so the profit is 5.00 of
    // 7.00, or 71.43. With one customer and one department, all three totals agree.
    EXPECT_EQ(rows, (std::vector<std::string>{
                        "Customer C1 (Smith,Ann)", "Department 1 (Grocery)",
                        "Grocery 3.00 1 3.00 42.86 0.00 0.00 3.00 100.00 0.00",
                        "A1 Bread 2.00 2 4.00 57.14 1.00 2.00 2.00 50.00 0.00",
                        "Total for Department 1 (Grocery) 3 7.00 100.00 2.00 5.00 71.43",
                        "Total for Customer C1 (Smith,Ann) 3 7.00 100.00 2.00 5.00 71.43",
                        "Grand Total : 3 7.00 100.00 2.00 5.00 71.43"}))
        << preview_text;
    customers.Close();
}

} // namespace
