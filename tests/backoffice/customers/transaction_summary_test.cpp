// The transaction summary report form offscreen over a data directory built by tablesmith:
// its report orders, saved choices, type captions, selection (SQL and parameters compared as
// golden texts), the customer filter, the unattended run, the work table against a second
// back office, and "Sales History" through the customer form.
#include "backoffice/customers/transaction_summary_form.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/customers/customer_form.h"
#include "backoffice/customers/transaction_work_table.h"
#include "backoffice/language/main_services.h"
#include "backoffice/language/session.h"
#include "backoffice/reporting/reporting_context.h"
#include "build_paths.h"
#include "child_process.h"
#include "platform/data/query.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/report/printer.h"
#include "platform/report/report.h"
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

// Three orders for three situations: the first has no POSNUM field, the second has one, and the
// third sorts on NAME, which comes from the store table and forces a join. The combo index is 0, 1
// or 2, while the section numbers run from 01 to 03.
constexpr const char* kTsOrders = "[SIVDETAIL]\r\n"
                                  "BreakoutCount=3\r\n"
                                  "Breakout1=Store/Clerk\r\n"
                                  "Breakout2=Date/Receipt#\r\n"
                                  "Breakout3=Store Name\r\n"
                                  "[SIVDETAIL01]\r\n"
                                  "FieldCount=2\r\n"
                                  "Field1=Store,STORE_\r\n"
                                  "Field2=Clerk,CLERK_\r\n"
                                  "[SIVDETAIL02]\r\n"
                                  "FieldCount=2\r\n"
                                  "Field1=Date,JDATE\r\n"
                                  "Field2=Receipt#,POSNUM\r\n"
                                  "[SIVDETAIL03]\r\n"
                                  "FieldCount=1\r\n"
                                  "Field1=Store Name,NAME\r\n";

// Gives each test its own data and work directories with empty tables. Report orders live in the
// data directory and saved choices in the work directory; a form reads both while it is made, so
// write_orders and write_defaults belong before make. SetUp writes neither, which lets tests cover
// their absence. Handlers are mostly called directly instead of through Qt events.
class TransactionSummaryTest : public testsupport::DataDirTest {
protected:
    // This day is also the upper bound the form takes for an empty high date, so the selection
    // test expects 2024-03-15 in its parameter.
    platform::FixedClock clock{platform::encode_date(2024, 3, 15) + platform::encode_time(10, 0, 0)};
    pu::ScriptedUi ui;
    pu::ScopedUi scoped{ui};
    shared::SetupContext setup;
    std::string data = dir.file("data");
    std::string work = dir.file("work");
    std::string run = dir.file("run");

    void SetUp() override {
        for (const std::string& folder : {data, work, run})
            testsupport::make_dirs(folder);
        ASSERT_TRUE(shared::install_layouts(build_paths::schema_dir(), data).ok);
        shared::TablesmithOptions options;
        options.marker_directory = data;
        options.clock = &clock;
        for (const char* table : {"SALESDIGEST", "CUSTOMER", "USER", "STORES"})
            ASSERT_EQ(shared::build_table(table, data, options).status, shared::BuildStatus::Built) << table;
        shared::TStoreTag store(data, "StoreTag.Dat");
        store.AllocBuf(shared::kStoreTagSize);
        store.writestore_num(3);
        ASSERT_TRUE(store.Post());
        testsupport::write_text_file(data + "/Rarevova.ini", "[String]\r\nProgName=Store Desk\r\n");
        setup.DataDir = data;
        setup.DosData = work;
        setup.current_directory = run;
        setup.CompFile = "Rarevova.ini";
        setup.ShortDateFormat = "mm/dd/yy";
        setup.SysCompanyName = "Corner Store";
        setup.SysProgramName = "Store Desk";
    }

    // The arguments stand for the program's command line: a number picks an order and /rb asks for
    // the unattended run. Without a reporting context the form has nowhere to keep an open
    // preview, so the preview test passes one.
    std::unique_ptr<bo::TFormSalesdigest1> make(std::vector<std::string> args = {},
                                                bo::ReportingContext* reporting = nullptr) {
        bo::BreakoutFormEnv env;
        env.setup = &setup;
        env.clock = &clock;
        env.ui = &ui;
        env.reporting = reporting;
        env.args = std::move(args);
        return std::make_unique<bo::TFormSalesdigest1>(std::move(env));
    }
    void write_orders(const std::string& text = kTsOrders) {
        testsupport::write_text_file(data + "/salesdigest1.INI", text);
    }
    // DEFAULT.EXQ is the file the form saves its choices to, so writing it by hand imitates an
    // earlier session.
    void write_defaults(const std::string& text) { testsupport::write_text_file(work + "/DEFAULT.EXQ", text); }
    std::string defaults_text() const { return testsupport::read_whole_file(work + "/DEFAULT.EXQ"); }

    // Leaves clerk, time and tenders unset and gives every sale a total of 10; the tests that use
    // it look at which rows are selected and not at amounts.
    void add_sale(const std::string& posnum, platform::TDateTime day, int store, int type,
                  const std::string& customer) {
        pd::Table t(&clock);
        t.SetDatabaseName(data);
        t.SetTableName("salesdigest.DBF");
        t.Open();
        t.Append();
        t.FieldByName("POSNUM").SetAsString(posnum);
        t.FieldByName("JDATE").SetAsDate(day);
        t.FieldByName("STORE_").SetAsInteger(store);
        t.FieldByName("TYPE").SetAsInteger(type);
        t.FieldByName("CUSTCODE").SetAsString(customer);
        t.FieldByName("TOTAL").SetAsFloat(10);
        t.Post();
    }
    void add_store(int number, const std::string& name) {
        pd::Table t(&clock);
        t.SetDatabaseName(data);
        t.SetTableName("STORES.DBF");
        t.Open();
        t.Append();
        t.FieldByName("STORE_").SetAsInteger(number);
        t.FieldByName("NAME").SetAsString(name);
        t.Post();
    }
    // Collects warnings as well as errors. Tests compare the whole list, so an additional message
    // fails them just as a missing one does.
    std::vector<std::string> error_texts() const {
        std::vector<std::string> texts;
        for (const auto& call : ui.calls())
            if (call.kind == pu::CallKind::Error || call.kind == pu::CallKind::Warning) texts.push_back(call.text);
        return texts;
    }
    // The statement's lines joined by "\n".
    static std::string sql_text(pd::Query& query) {
        std::string text;
        for (int i = 0; i < query.SQL().Count(); ++i)
            text += (i ? "\n" : "") + query.SQL()[i];
        return text;
    }
    // Returns names in the order of the form's list, which is why the expected lists name Date
    // before Terminal#.
    static std::vector<std::string> checked_rows(const bo::TFormSalesdigest1& form) {
        std::vector<std::string> rows;
        for (const auto& row : form.FilterGroupList)
            if (row->readChecked()) rows.push_back(row->Name);
        return rows;
    }
    // Boxes are found by their number from the shared table, not by position, and reported by that
    // table's caption even if the settings renamed the box.
    static std::vector<std::string> checked_types(const bo::TFormSalesdigest1& form) {
        std::vector<std::string> boxes;
        for (const bo::TransTypeBoxInfo& box_info : bo::TransactionSummaryTypeBoxes())
            if (form.TypeBox(box_info.number)->isChecked()) boxes.push_back(box_info.caption);
        return boxes;
    }
};

// --- report orders ---

TEST_F(TransactionSummaryTest, NoOrdersGiveAnEmptyComboAndRunsProduceNothing) {
    // The empty text stands for no orders file at all, the second for a file that lists none. In
    // both cases the three output buttons must return before they ask for anything, print or save
    // the choices; no scripted reply is queued for them.
    for (const char* orders : {"", "[SIVDETAIL]\r\nBreakoutCount=0\r\n"}) {
        if (*orders) write_orders(orders);
        auto form = make();
        EXPECT_EQ(form->ComboBox3->ItemCount(), 0) << orders;
        form->Panel2Button1Click();
        form->Panel2Button2Click();
        form->Button2Click();
        EXPECT_EQ(form->OutputsDone, 0);
        EXPECT_TRUE(ui.calls().empty()) << ui.transcript();
        EXPECT_FALSE(platform::fs::file_exists(work + "/DEFAULT.EXQ"));
    }
}

TEST_F(TransactionSummaryTest, OrdersGetTheReceiptLevelUnlessTheyHaveOne) {
    std::string orders = kTsOrders;
    // The 15 is the length of "BreakoutCount=3", and the line end after it stays in place to close
    // the Breakout4 line. The new section follows at the end, as kTsOrders ends with a line end.
    orders.replace(orders.find("BreakoutCount=3"), 15, "BreakoutCount=4\r\nBreakout4=Long");
    write_orders(orders + std::string("[SIVDETAIL04]\r\nFieldCount=7\r\nField1=A,STORE_\r\nField2=B,CLERK_\r\n"
                                         "Field3=C,TERMINAL_\r\nField4=D,JDATE\r\nField5=E,TYPE\r\n"
                                         "Field6=F,CUSTCODE\r\nField7=G,TIME\r\n"));
    auto form = make();
    ASSERT_EQ(form->BreakoutCount(), 4);
    EXPECT_EQ(form->ComboBox3->ItemIndex(), 0);
    // Breakout counts from 0 but DetailInfo from 1. Store and Clerk are details 1 and 2, so the
    // added receipt level is detail 3.
    const bo::TCombobox3Info& store = *form->Breakout(0);
    EXPECT_EQ(store.FieldCount, 3);
    EXPECT_EQ(store.DetailInfo(3).Caption, "Receipt#");
    EXPECT_EQ(store.DetailInfo(3).FieldName, "POSNUM");
    EXPECT_EQ(form->Breakout(1)->FieldCount, 2) << "a breakout holding POSNUM gets no added level";
    EXPECT_EQ(form->Breakout(1)->DetailInfo(2).FieldName, "POSNUM");
    // Five fields and the receipt level at most; the surplus is ignored.
    const bo::TCombobox3Info& surplus = *form->Breakout(3);
    // Seven fields are listed and the first five kept: STORE_, CLERK_, TERMINAL_, JDATE and TYPE.
    // POSNUM follows as the sixth, and CUSTCODE and TIME are dropped.
    EXPECT_EQ(surplus.FieldCount, 6);
    EXPECT_EQ(surplus.DetailInfo(5).FieldName, "TYPE");
    EXPECT_EQ(surplus.DetailInfo(6).FieldName, "POSNUM");
    // The level panels of the first order: two captioned, the rest hidden.
    EXPECT_EQ(form->PanelLevelCheckBox1[0]->text().toStdString(), "Store");
    EXPECT_EQ(form->PanelLevelCheckBox1[2]->text().toStdString(), "Receipt#");
    // The panels count from 0, so index 2 belongs to the third level, the added receipt, and index
    // 3 is the first without a field.
    EXPECT_FALSE(form->PanelLevel[2]->isHidden());
    EXPECT_TRUE(form->PanelLevel[3]->isHidden());
    // The group box ends where the first hidden panel would begin, so its height follows the
    // number of levels.
    EXPECT_EQ(form->GroupBox1->height(), form->PanelLevel[3]->y());
}

// --- saved choices ---

TEST_F(TransactionSummaryTest, FirstUseTakesTheDefaults) {
    write_orders();
    auto form = make();
    EXPECT_EQ(form->ComboBox3->ItemIndex(), 0);
    for (int n = 0; n < bo::BreakoutReportForm::kLevelPanels; ++n) {
        EXPECT_TRUE(form->PanelLevelCheckBox1[n]->isChecked()) << n;
        EXPECT_FALSE(form->PanelLevelCheckBox2[n]->isChecked()) << n;
    }
    EXPECT_TRUE(checked_rows(*form).empty());
    EXPECT_TRUE(form->GroupBox2CheckBox1->isChecked());
    EXPECT_EQ(checked_types(*form).size(), 22u);
    EXPECT_FALSE(form->CheckBox1->isChecked());
    EXPECT_TRUE(form->Panel3Label3->isHidden());
    // The rows outside head-office mode, and the caption.
    std::vector<std::string> names;
    for (const auto& row : form->FilterGroupList)
        names.push_back(row->Name);
    EXPECT_EQ(names, (std::vector<std::string>{"Date", "Terminal#", "Clerk", "Customer"}));
    // Four rows take the panels 0 to 3, so the panel at index 4 is the first one left over.
    EXPECT_TRUE(form->PanelFilter[4]->isHidden());
    // The company name is padded to 45 characters before the program name: "Corner Store" has 12,
    // so 33 blanks follow.
    EXPECT_EQ(form->windowTitle().toStdString(),
              std::string("Corner Store") + std::string(45 - 12, ' ') + " Store Desk - [Transaction Summary Report]");
    // Making a form changes the shared setup: the two-digit year becomes a four-digit one. Code
    // that uses the same SetupContext afterwards sees the new format.
    EXPECT_EQ(setup.ShortDateFormat, "mm/dd/yyyy");
}

// Loads a saved file in two notations and saves it again. Reading takes the character 0xBA or a
// comma between the parts of a filter row; writing uses 0xBA in both cases, so a comma file is
// converted by its first save.
TEST_F(TransactionSummaryTest, SavedFilterRowsAndTypesAreReadAndWrittenAgain) {
    write_orders();
    const struct {
        // The literals are broken after \xBA because a hex escape takes in all hex digits that
        // follow; "\xBA01" in one piece would be read as a single, too large character code.
        const char* value;
        const char* low;
        const char* high;
    } cases[] = {{"1\xBA" "01/01/2024\xBA" "01/31/2024", "01/01/2024", "01/31/2024"},
                 {"1,02/01/2024,02/29/2024", "02/01/2024", "02/29/2024"}};
    for (const auto& c : cases) {
        // C1=1 in the first section is the order's index from 0, so the choices come from section
        // 02, counted from 1. There A1 and B2 set a level's first and second box, C1 is the first
        // filter row, D is "All" and D1 to D22 are the type boxes. "yes" is not 1, so box 1 stays
        // unticked and is saved as D1=0.
        write_defaults(std::string("[SIVDETAIL]\r\nC1=1\r\nC2=1\r\n[SIVDETAIL02]\r\nA1=0\r\nB2=1\r\nC1=") + c.value +
                       "\r\nC4=0\r\nD=0\r\nD22=1\r\nD1=yes\r\n");
        auto form = make();
        EXPECT_EQ(form->ComboBox3->ItemIndex(), 1);
        EXPECT_TRUE(form->CheckBox1->isChecked());
        EXPECT_FALSE(form->PanelLevelCheckBox1[0]->isChecked());
        EXPECT_TRUE(form->PanelLevelCheckBox2[1]->isChecked());
        EXPECT_EQ(checked_rows(*form), std::vector<std::string>{"Date"});
        EXPECT_EQ(form->DateFilterObj->readLoText(), c.low);
        EXPECT_EQ(form->DateFilterObj->readHiText(), c.high);
        EXPECT_FALSE(form->DateFilterObj->EditMask1->isHidden());
        EXPECT_FALSE(form->Panel3Label3->isHidden());
        EXPECT_FALSE(form->GroupBox2CheckBox1->isChecked());
        EXPECT_EQ(checked_types(*form), std::vector<std::string>{"Refunds"});

        form->SaveReportDefaults();
        const std::string saved = defaults_text();
        EXPECT_NE(saved.find(std::string("C1=1\xBA") + c.low + "\xBA" + c.high), std::string::npos) << saved;
        EXPECT_NE(saved.find("D22=1"), std::string::npos) << saved;
        EXPECT_NE(saved.find("D1=0"), std::string::npos) << saved;
        EXPECT_NE(saved.find("D=0"), std::string::npos) << saved;
    }
}

TEST_F(TransactionSummaryTest, ASavedOrderOutsideTheListUsesTheDefaults) {
    write_orders();
    // Three orders have the indexes 0 to 2, so 7 points at none of them and the form ends up on
    // the first.
    write_defaults("[SIVDETAIL]\r\nC1=7\r\n[SIVDETAIL00]\r\nA1=0\r\n[SIVDETAIL01]\r\nA1=0\r\n");
    auto form = make();
    EXPECT_EQ(form->ComboBox3->ItemIndex(), 0) << "the order change selects the first";
    EXPECT_FALSE(form->PanelLevelCheckBox1[0]->isChecked()) << "section 00 was read";
}

// --- type captions ---

TEST_F(TransactionSummaryTest, SystemIniCaptionsRenameAndHideTypeBoxes) {
    write_orders();
    testsupport::write_text_file(data + "/Rarevova.ini",
                                 "[String]\r\nProgName=Store Desk\r\n[POSTYPES]\r\nCOUNT=5\r\n0=Sale,Sales\r\n1=\r\n"
                                 "4=QUOT,Quotes\r\n");
    auto form = make();
    QCheckBox* sale = form->TypeBox(1);
    EXPECT_EQ(sale->text().toStdString(), "Sales");
    EXPECT_FALSE(sale->isHidden());
    // The one shown box takes the first place in the group whatever other boxes are hidden, and
    // the group's width shrinks to a single column.
    EXPECT_EQ(sale->pos(), QPoint(7, 19));
    for (const bo::TransTypeBoxInfo& box_info : bo::TransactionSummaryTypeBoxes()) {
        if (box_info.number == 1) continue;
        EXPECT_TRUE(form->TypeBox(box_info.number)->isHidden()) << box_info.caption;
        EXPECT_FALSE(form->TypeBox(box_info.number)->isChecked()) << box_info.caption;
    }
    EXPECT_EQ(form->GroupBox2->width(), 7 + 157);
    EXPECT_TRUE(form->GroupBox2CheckBox1->isChecked()) << "All follows the Sale box";
    // The short name is the report's type caption.
    EXPECT_EQ(form->TransTypeInfoList.Objects(form->TransTypeInfoList.IndexOf("0"))->Caption, "Sale");

    // Unticking the one shown box unchecks All and the hidden boxes follow it.
    sale->setChecked(false);
    form->TransCheckBoxClick(sale);
    EXPECT_FALSE(form->GroupBox2CheckBox1->isChecked());
    sale->setChecked(true);
    form->TransCheckBoxClick(sale);
    EXPECT_TRUE(form->GroupBox2CheckBox1->isChecked());
    EXPECT_TRUE(form->TypeBox(22)->isChecked()) << "hidden boxes follow All";
}

// Covers both directions. Unticking one box clears "All" and leaves the other 21 ticked, while a
// click on "All" itself sets or clears all 22.
TEST_F(TransactionSummaryTest, TypeBoxesFollowTheClickRules) {
    write_orders();
    auto form = make();
    QCheckBox* refunds = form->TypeBox(22);
    refunds->setChecked(false);
    form->TransCheckBoxClick(refunds);
    EXPECT_FALSE(form->GroupBox2CheckBox1->isChecked());
    EXPECT_EQ(checked_types(*form).size(), 21u) << "the shown boxes keep the user's choice";
    form->GroupBox2CheckBox1->setChecked(false);
    form->GroupBox2CheckBox1Click();
    EXPECT_TRUE(checked_types(*form).empty());
    form->GroupBox2CheckBox1->setChecked(true);
    form->GroupBox2CheckBox1Click();
    EXPECT_EQ(checked_types(*form).size(), 22u);
}

// --- the selection ---

TEST_F(TransactionSummaryTest, SelectionTextsAndParameters) {
    write_orders();
    auto form = make();
    // The order change handler is not called; the statement follows the combo's index alone, here
    // Date and then Receipt#.
    form->ComboBox3->SetItemIndex(1);
    pd::Query query(&clock);

    // No row, All unchecked and no type ticked: every type.
    form->GroupBox2CheckBox1->setChecked(false);
    form->GroupBox2CheckBox1Click();
    ASSERT_TRUE(form->BuildSQLScript(query));
    EXPECT_EQ(sql_text(query), "SELECT *\nFROM \"salesdigest.DBF\" M\nORDER BY M.\"JDATE\", M.\"POSNUM\"");

    // Date with empty edits, a customer with trailing blanks, two types.
    form->DateFilterObj->writeChecked(true);
    bo::TFilterGroupInfo* customer = form->FilterRow("Customer");
    customer->writeChecked(true);
    customer->writeLoText("C1   ");
    // Box 1 stands for stored type 0 and box 22 for type 1, which is why the conditions read 0 and
    // 1.
    form->TypeBox(1)->setChecked(true);
    form->TypeBox(22)->setChecked(true);
    ASSERT_TRUE(form->BuildSQLScript(query));
    EXPECT_EQ(sql_text(query), "SELECT *\nFROM \"salesdigest.DBF\" M\n"
                                  "WHERE M.\"JDATE\" >= :LOJDATE\nAND M.\"JDATE\" <= :HIJDATE\n"
                                  "AND M.\"CUSTCODE\" >= :LOCUSTCODE\n"
                                  "AND (M.\"TYPE\" = 0 OR M.\"TYPE\" = 1)\nORDER BY M.\"JDATE\", M.\"POSNUM\"");
    EXPECT_TRUE(ui.calls().empty()) << ui.transcript();
    EXPECT_EQ(query.ParamByName("LOJDATE").DataType(), pd::ParamType::Date);
    EXPECT_EQ(query.ParamByName("LOJDATE").AsDateTime(), platform::encode_date(1980, 1, 1));
    EXPECT_EQ(query.ParamByName("HIJDATE").AsDateTime(), platform::encode_date(2024, 3, 15));
    // The blanks typed after C1 are gone from the parameter, and the edit is changed as well, so
    // the trimmed code is also what gets saved.
    EXPECT_EQ(query.ParamByName("LOCUSTCODE").AsString(), "C1");
    EXPECT_EQ(customer->readLoText(), "C1") << "trimmed in the edit";
    form->SaveReportDefaults();
    // The empty high bound is saved as an empty part, with the separator in front of it kept.
    EXPECT_NE(defaults_text().find("C4=1\xBA" "C1\xBA\r\n"), std::string::npos) << defaults_text();

    // Whole numbers: a text that is no number binds 0.
    bo::TFilterGroupInfo* clerk = form->FilterRow("Clerk");
    clerk->writeChecked(true);
    clerk->writeHiText("12");
    ASSERT_TRUE(form->BuildSQLScript(query));
    EXPECT_EQ(query.ParamByName("HICLERK_").DataType(), pd::ParamType::Integer);
    EXPECT_EQ(query.ParamByName("HICLERK_").AsInteger(), 12);
}

TEST_F(TransactionSummaryTest, AnInvalidDateStopsTheRunWithItsMessage) {
    write_orders();
    // With a matching sale in the table the run would have something to print, so the date message
    // is the sole reason for it to stop.
    add_sale("1", platform::encode_date(2024, 3, 15), 3, 0, "C1");
    auto form = make();
    form->DateFilterObj->writeChecked(true);
    form->DateFilterObj->writeLoText("13/45/2020");
    form->Panel2Button2Click();
    EXPECT_EQ(error_texts(), std::vector<std::string>{"Invalid Date: 13/45/2020"});
    EXPECT_EQ(form->OutputsDone, 0);
    // The date is checked before the work table is built, so a run stopped by it leaves no
    // TmpSINV.DBF behind and the form stays on its Default page.
    EXPECT_FALSE(platform::fs::file_exists(work + "/TmpSINV.DBF"));
    EXPECT_EQ(form->PageControl1->currentWidget(), form->Default);
}

TEST_F(TransactionSummaryTest, EmptyAnswerAndMissingTableAreReported) {
    write_orders();
    auto form = make();
    form->Panel2Button2Click();
    EXPECT_EQ(error_texts(), std::vector<std::string>{"Answer Table is Empty"});
    // The work table is created even when there are no rows; emptiness is reported afterwards, and
    // the form stays open for another choice.
    EXPECT_TRUE(platform::fs::file_exists(work + "/TmpSINV.DBF"));
    EXPECT_FALSE(form->CloseRequested);
}

TEST_F(TransactionSummaryTest, HeadOfficeStoreBoundsAndTheStoreJoin) {
    write_orders();
    // Set before the form is made, because the list of filter rows depends on it: Store and
    // Territory come in front of the four usual rows.
    setup.SysHeadOffice = true;
    add_store(3, "MAIN STREET");
    add_sale("1", platform::encode_date(2024, 3, 15), 3, 0, "C1");
    add_sale("2", platform::encode_date(2024, 3, 15), 9, 0, "C2");
    auto form = make();
    std::vector<std::string> names;
    for (const auto& row : form->FilterGroupList)
        names.push_back(row->Name);
    EXPECT_EQ(names, (std::vector<std::string>{"Store", "Territory", "Date", "Terminal#", "Clerk", "Customer"}));
    pd::Query query(&clock);
    // The other selection test compares texts alone; here the query is opened further down, so it
    // needs a database.
    query.SetDatabaseName(data);

    // Only a high bound: only the upper condition; no store-table field: no join.
    form->StoreFilterObj->writeChecked(true);
    form->StoreFilterObj->writeHiText("5");
    ASSERT_TRUE(form->BuildSQLScript(query));
    EXPECT_EQ(sql_text(query),
              "SELECT *\nFROM \"salesdigest.DBF\" M\nWHERE M.\"STORE_\" <= :HISTORE_\nORDER BY M.\"STORE_\", "
              "M.\"CLERK_\", M.\"POSNUM\"");
    // With an empty low edit and a high of 5 there is no lower limit: 0 and 5 are inside, the
    // upper bound included, and 6 is outside.
    EXPECT_TRUE(form->InFilterRange(0, 0));
    EXPECT_TRUE(form->InFilterRange(5, 0));
    EXPECT_FALSE(form->InFilterRange(6, 0));

    // A level on the store table's name joins STORES.DBF; a sale of an unknown store keeps
    // empty store columns.
    form->StoreFilterObj->writeChecked(false);
    // The third order's field NAME belongs to the store table, so the order by itself brings in
    // the join, without any store filter.
    form->ComboBox3->SetItemIndex(2);
    ASSERT_TRUE(form->BuildSQLScript(query));
    const std::string text = sql_text(query);
    EXPECT_NE(text.find("LEFT OUTER JOIN \"STORES.DBF\" Z ON M.\"STORE_\" = Z.\"STORE_\""), std::string::npos)
        << text;
    // STORE_ exists in both tables, so the joined one gets a name of its own and the sale's column
    // keeps the plain one.
    EXPECT_NE(text.find("Z.\"STORE_\" AS \"STORE__1\""), std::string::npos) << text;
    EXPECT_NE(text.find("ORDER BY Z.\"NAME\", M.\"POSNUM\""), std::string::npos) << text;
    query.Open();
    std::vector<std::string> stores;
    for (query.First(); !query.Eof(); query.Next())
        stores.push_back(query.FieldByName("POSNUM").AsString() + ":" + query.FieldByName("NAME").AsString());
    // Sale 2 belongs to store 9, which has no record. The outer join keeps it with an empty name,
    // and an empty name sorts ahead of MAIN STREET.
    EXPECT_EQ(stores, (std::vector<std::string>{"2:", "1:MAIN STREET"}));
    query.Close();
}

// --- the customer filter ---

TEST_F(TransactionSummaryTest, CustomerFilterChecksOnlyTheCustomerAndPicksDateReceipt) {
    write_orders();
    write_defaults("[SIVDETAIL]\r\nC1=0\r\n[SIVDETAIL01]\r\nC1=1,01/01/2024,01/31/2024\r\nC2=1,1,2\r\n");
    auto form = make();
    ASSERT_EQ(checked_rows(*form), (std::vector<std::string>{"Date", "Terminal#"}));
    bool shown = false;
    ui.expect_dialog([&](QDialog& dialog) {
        shown = true;
        EXPECT_EQ(&dialog, form.get());
        EXPECT_EQ(checked_rows(*form), std::vector<std::string>{"Customer"});
        EXPECT_EQ(form->FilterRow("Customer")->readLoText(), "C1");
        EXPECT_EQ(form->FilterRow("Customer")->readHiText(), "C1");
        EXPECT_EQ(form->ComboBox3->currentText().toStdString(), "Date/Receipt#");
        // The combo already shows Date/Receipt# while the panels still carry the captions of the
        // saved first order.
        EXPECT_EQ(form->PanelLevelCheckBox1[0]->text().toStdString(), "Store") << "no order change applied";
        return pu::ModalResult::Cancel;
    });
    form->SetCustomerFilter("C1", false);
    // Without this check a dialog that never opened would leave the expectations in the callback
    // unused.
    EXPECT_TRUE(shown);
    EXPECT_TRUE(form->RunOnce);

    // Without that breakout the saved one stays.
    write_orders("[SIVDETAIL]\r\nBreakoutCount=2\r\nBreakout1=A\r\nBreakout2=B\r\n[SIVDETAIL01]\r\nFieldCount=1\r\n"
                 "Field1=Store,STORE_\r\n[SIVDETAIL02]\r\nFieldCount=1\r\nField1=Clerk,CLERK_\r\n");
    // Index 1 is saved, so staying on the saved order can be told from falling back to the first.
    write_defaults("[SIVDETAIL]\r\nC1=1\r\n");
    auto other = make();
    ui.expect_dialog([&](QDialog&) {
        EXPECT_EQ(other->ComboBox3->ItemIndex(), 1);
        return pu::ModalResult::Cancel;
    });
    other->SetCustomerFilter("C1", false);
}

// With true as second argument the report goes straight to the printer: no dialog is scripted, and
// the form asks to be closed after one output.
TEST_F(TransactionSummaryTest, PrintNowRunsOnceAndCloses) {
    write_orders();
    add_sale("1", platform::encode_date(2024, 3, 15), 3, 0, "C1");
    add_sale("2", platform::encode_date(2024, 3, 15), 3, 0, "C2");
    // The environment is put together here because make has no parameter for a printer. The
    // printer is declared before the form, so it outlives the pointer the form holds.
    platform::report::TPrinter printer(std::make_shared<platform::report::FakeInstalledPrinters>(
        std::vector<std::string>{"Office"}, "Office", dir.path()));
    bo::BreakoutFormEnv env;
    env.setup = &setup;
    env.clock = &clock;
    env.ui = &ui;
    env.printer = &printer;
    env.args = std::vector<std::string>{};
    auto form = std::make_unique<bo::TFormSalesdigest1>(std::move(env));
    form->SetCustomerFilter("C1", true);
    EXPECT_TRUE(error_texts().empty()) << ui.transcript();
    EXPECT_EQ(form->OutputsDone, 1);
    EXPECT_TRUE(form->CloseRequested);
    pd::Table table(&clock);
    table.SetDatabaseName(work);
    table.SetTableName("TmpSINV.DBF");
    table.Open();
    // The form asked for C1 alone, yet the sale of C2 is in TmpSINV.DBF too. Code that reads this
    // table cannot take it for a list already cut down to the chosen customer.
    EXPECT_EQ(table.RecordCount(), 2) << "the work table keeps every row of the range";
}

TEST_F(TransactionSummaryTest, PrintToFileAsksForTheFileAndRestoresThePage) {
    write_orders();
    add_sale("1", platform::encode_date(2024, 3, 15), 3, 0, "C1");
    auto form = make();
    platform::report::Report& report = *form->QuickRep1;
    // An unusual page size and margin serve as marks: printing to a file works on the same report
    // object, and these values must be back afterwards.
    report.page.set_custom_size(7, 9);
    report.page.right_mm = 10;
    const auto size = report.font.size;
    const std::string path = dir.file("chosen.PRN");
    ui.expect_file(path);
    form->Button2Click();
    EXPECT_TRUE(error_texts().empty()) << ui.transcript();
    EXPECT_TRUE(platform::fs::file_exists(path));
    EXPECT_EQ(form->OutputsDone, 1);
    const auto files = ui.calls_of(pu::CallKind::FileDialog);
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].file.mode, pu::FileDialogMode::Save);
    EXPECT_EQ(report.page.width_in(), 7);
    EXPECT_EQ(report.page.right_mm, 10);
    EXPECT_EQ(report.font.size, size);
    EXPECT_TRUE(form->FileOutput.empty());
    // A cancelled dialog runs nothing.
    ui.expect_file(std::nullopt);
    form->Button2Click();
    EXPECT_EQ(form->OutputsDone, 1);
}

// The key handler gets the character by reference and sets it to 0 to drop it. Digits, backspace
// and delete pass. In ASCII the slash comes right before 0 and the colon right after 9, so those
// two test both ends of the digit range.
TEST_F(TransactionSummaryTest, DigitsKeyFilterAndRangeLabels) {
    const struct {
        char typed;
        bool kept;
    } keys[] = {{'5', true}, {'0', true}, {' ', false}, {'/', false}, {'A', false},
                {'~', false}, {'\b', true}, {'\x7f', true}, {':', false}};
    for (const auto& k : keys) {
        char key = k.typed;
        bo::BreakoutReportForm::MaskEdit1Filter1KeyPress(key);
        EXPECT_EQ(key != 0, k.kept) << static_cast<int>(k.typed);
    }
    write_orders();
    auto form = make();
    bo::TFilterGroupInfo* clerk = form->FilterRow("Clerk");
    // The edits and the range labels appear once a row is checked and are hidden before that.
    EXPECT_TRUE(clerk->EditMask1->isHidden());
    EXPECT_TRUE(form->Panel3Label4->isHidden());
    clerk->writeChecked(true);
    EXPECT_FALSE(clerk->EditMask1->isHidden());
    EXPECT_FALSE(form->Panel3Label4->isHidden());
    EXPECT_EQ(form->Panel3Label3->text().toStdString(), "Low Range");
    EXPECT_EQ(form->FilterRow("Customer")->EditMask1->maxLength(), 14);
    EXPECT_EQ(form->DateFilterObj->EditMask1->EditMask(), "!99/99/9999;1;_");
    // The form fits the screen with its buttons inside it.
    EXPECT_LE(form->width(), 1024);
    EXPECT_LE(form->height(), 768);
    // Maps the button's lower right corner into the form's coordinates, so the check holds
    // whatever panel the button sits in.
    EXPECT_LE(form->BitBtn1->mapTo(form.get(), QPoint(form->BitBtn1->width(), form->BitBtn1->height())).y(),
              form->height());
}

// --- the unattended run ---

TEST_F(TransactionSummaryTest, UnattendedRunWritesTheTextFileAndRotates) {
    write_orders();
    add_sale("1", platform::encode_date(2024, 3, 15), 3, 0, "C1");
    const std::string out = dir.file("out");
    testsupport::make_dirs(out);
    // Each file holds its own extension as text, which shows where it went. PRN moves to LA0, LA0
    // to LA1 and so on up to LA3 to LA4; the text of the old LA4 is gone.
    for (const char* ext : {"PRN", "LA0", "LA1", "LA2", "LA3", "LA4"})
        testsupport::write_text_file(out + "/salesdigest1." + ext, ext);
    // The saved customer row asks for C9, which has no sale. The unattended run drops that row and
    // takes its dates from ReportsBatch, so the sale of C1 is still printed. Output type 2 is
    // followed by the folder for the text file.
    write_defaults("[SIVDETAIL]\r\nC1=0\r\n[SIVDETAIL01]\r\nC4=1,C9,C9\r\n[ReportsBatch]\r\n"
                   "DateRange=03/15/2024\xBA" "03/15/2024\r\nOutput_Type=2\xBA" + out + "\r\n");
    auto form = make({"/rb"});
    EXPECT_TRUE(form->Timer1->isActive());
    EXPECT_EQ(checked_rows(*form), std::vector<std::string>{"Date"});
    EXPECT_EQ(form->DateFilterObj->readLoText(), "03/15/2024");
    form->Timer1Timer();
    EXPECT_TRUE(error_texts().empty()) << ui.transcript();
    EXPECT_TRUE(form->CloseRequested);
    EXPECT_EQ(form->OutputsDone, 1);
    ASSERT_TRUE(platform::fs::file_exists(out + "/salesdigest1.PRN"));
    EXPECT_EQ(testsupport::read_whole_file(out + "/salesdigest1.LA4"), "LA3");
    EXPECT_EQ(testsupport::read_whole_file(out + "/salesdigest1.LA1"), "LA0");
    EXPECT_EQ(testsupport::read_whole_file(out + "/salesdigest1.LA0"), "PRN");
}

TEST_F(TransactionSummaryTest, UnattendedRunWithoutOutputTypePreviews) {
    write_orders();
    add_sale("1", platform::encode_date(2024, 3, 15), 3, 0, "C1");
    bo::ReportingContext reporting(setup);
    // The switch is found behind another argument and in capitals. No ReportsBatch section exists,
    // so the output type falls back to 1, the preview.
    auto form = make({"x", "/RB"}, &reporting);
    EXPECT_EQ(form->DefOutPutType, 1);
    form->Timer1Timer();
    EXPECT_TRUE(error_texts().empty()) << ui.transcript();
    EXPECT_EQ(form->OutputsDone, 1);
    EXPECT_NE(reporting.open_preview, nullptr);
    // The form asks to be closed while the preview is still open, so the preview must not depend
    // on the form staying; the test deletes it itself.
    EXPECT_TRUE(form->CloseRequested);
    delete reinterpret_cast<QWidget*>(reporting.open_preview);
}

TEST_F(TransactionSummaryTest, ANumberArgumentSelectsAnOrder) {
    write_orders();
    // The argument is an index from 0, so 2 is the third order, and 5 lies past the end and leaves
    // the first. Each temporary form lives until the end of its statement.
    EXPECT_EQ(make({"2"})->ComboBox3->ItemIndex(), 2);
    EXPECT_EQ(make({"5"})->ComboBox3->ItemIndex(), 0);
    EXPECT_FALSE(make({"2"})->Timer1->isActive());
}

// --- the work table against a second back office ---

TEST_F(TransactionSummaryTest, ASecondBackOfficeNeverSeesAHalfBuiltWorkTable) {
    for (int n = 1; n <= 300; ++n)
        add_sale(std::to_string(n), platform::encode_date(2024, 3, 15), 3, 0, "C1");
    testsupport::ChildProcess other;
    // The 15 passes given to the helper match the loop below, so both sides keep building for
    // about the same time.
    other.start(testsupport::helper_path("WORK_TABLE_BUILDER"), {data, work, "15"});
    // The helper reports ready and waits for "go", so its start-up time does not eat into the
    // overlap.
    ASSERT_EQ(other.read_line(), "ready");
    bo::TransactionWorkTableRequest request;
    request.data_dir = data;
    request.settings_dir = work;
    request.clock = &clock;
    ASSERT_TRUE(other.write_line("go"));
    for (int i = 0; i < 15; ++i) {
        EXPECT_EQ(bo::BuildTransactionWorkTable(request), 300);
        pd::Table table(&clock);
        table.SetDatabaseName(work);
        table.SetTableName("TmpSINV.DBF");
        table.Open();
        EXPECT_EQ(table.RecordCount(), 300) << "pass " << i;
    }
    // Read after the loop: the helper's last count must be complete too, and its exit status
    // confirms that it ended normally.
    EXPECT_EQ(other.read_line(30000), "done 300");
    EXPECT_EQ(other.wait(), 0);
}

// --- through the customer form ---

TEST_F(TransactionSummaryTest, SalesHistoryOnTheCustomerFormOpensTheReport) {
    write_orders();
    setup.winprog = dir.file("prog");
    testsupport::make_dirs(setup.winprog);
    std::filesystem::create_symlink(build_paths::tablesmith_program(), setup.winprog + "/tablesmith");
    {
        pd::Table t(&clock);
        t.SetDatabaseName(data);
        t.SetTableName("CUSTOMER.DBF");
        t.Open();
        // This is the table's one record, so it is the customer the form stands on and whose code
        // the report receives.
        t.Append();
        t.FieldByName("CODE").SetAsString("C1");
        t.Post();
    }
    // Declared before the customer form, which is handed a plain pointer to it, so it is destroyed
    // after the form.
    auto services = std::make_unique<bo::MainServices>(setup, clock, ui);
    bo::TFrmCustman::SetCalledFromMenu(true);
    bo::Session session;
    bo::TFrmCustman customers(bo::MaintenanceEnv{&setup, &clock, &ui, services.get()}, &session);
    // The form is a local variable. With this attribute on, Qt would delete it when it closes and
    // it would be destroyed a second time at the end of the test.
    customers.setAttribute(Qt::WA_DeleteOnClose, false);
    customers.Show();
    ASSERT_NE(customers.Button2, nullptr);
    EXPECT_EQ(customers.Button2->text().toStdString(), "Sales History");
    EXPECT_EQ(customers.Button2->window(), &customers);
    EXPECT_TRUE(customers.tsAR->isAncestorOf(customers.Button2));
    bool shown = false;
    ui.expect_dialog([&](QDialog& dialog) {
        shown = true;
        // The cast to a reference throws if some other dialog was opened, so the checks below run
        // on the report form or not at all.
        auto& form = dynamic_cast<bo::TFormSalesdigest1&>(dialog);
        EXPECT_NE(form.windowTitle().toStdString().find("Transaction Summary Report"), std::string::npos);
        EXPECT_EQ(form.parent(), &customers);
        EXPECT_EQ(checked_rows(form), std::vector<std::string>{"Customer"});
        EXPECT_EQ(form.FilterRow("Customer")->readLoText(), "C1");
        return pu::ModalResult::Cancel;
    });
    // The click returns after the callback has answered Cancel, so the flag can be checked right
    // away.
    customers.Button2->click();
    EXPECT_TRUE(shown);
    customers.Close();
}

} // namespace
