// The main window over a data directory: the options dialog filled from the settings and
// stored only as confirmed, the mode switches, the close rules, the later commands' answer and
// the reorder engine driver.
#include <QAction>
#include <QGroupBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "../support/demo_store_fixture.h"
#include "../support/fake_workbench.h"
#include "backoffice/reporting/reporting_context.h"
#include "build_paths.h"
#include "demo_store.h"
#include "orderdesk/helpers/data/order_fields.h"
#include "orderdesk/helpers/forms/po_option_dlg.h"
#include "orderdesk/helpers/reorder/reorder_engine.h"
#include "orderdesk/workbench/order_window.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/report/printer.h"
#include "platform/time/clock.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/systag.h"
#include "temp_dir.h"

namespace orderdesk {
namespace {

namespace pui = platform::ui;

// The tests drive a real TForm1 over a demo store, with a scripted interface taking the place of a
// user at dialogs and messages. SetUp writes the store and ponum.dat, Make builds a window from
// the shared setup, and a test then calls the window's handlers and reads back controls, tables or
// files. A dialog's answer is queued before the command that opens the dialog. A change to setup
// or to the files on disk has to come before the Make that should see it, since the window takes
// up its mode and its order number while it is built.
class MainWindowTest : public orderdesk_test::DemoStoreTest {
protected:
    pui::ScriptedUi scripted;
    // Declared after scripted because it refers to it: members are destroyed in reverse order, so
    // this one lets go while the script still exists.
    pui::ScopedUi scoped{scripted};

    // Multi-store orders are switched on for the whole fixture, so whether their group box shows
    // depends on SysHeadOffice alone. The number file holds the order number and its numeric part,
    // separated by a comma.
    void SetUp() override {
        BuildDemoStore("[PORDERS]\r\nSupportMultiStorePo=1\r\n");
        testsupport::write_text_file(dir.file("ponum.dat"), "PO-00123, 123\r\n");
    }
    std::unique_ptr<TForm1> Make() {
        OrderDeskServices services{setup, scripted, clock};
        // The window looks for ponum.dat in the current directory, so this must be the folder
        // SetUp wrote the file to, and it must be set before services is moved away.
        services.current_directory = dir.path();
        return std::make_unique<TForm1>(std::move(services));
    }
    // Confirms the options dialog after typing the number (empty: left as shown).
    void ConfirmOptions(TForm1& form, const std::string& number) {
        // The handler is queued here and runs inside Options1Click below, which is why it may
        // capture the local names by reference.
        scripted.expect_dialog([&](QDialog& d) {
            // The cast to a reference throws if some other dialog opens, so a wrong dialog ends
            // the test instead of being answered.
            auto& dlg = dynamic_cast<TPO_OptionDlg&>(d);
            // This ties the helper to stores whose number is still PO-00123; a test with another
            // starting number has to queue its own handler.
            EXPECT_EQ(dlg.AddrMaintEdit1->Text(), "PO-00123");
            if (!number.empty()) dlg.AddrMaintEdit1->SetText(number);
            dlg.show();
            pui::click(*dlg.OKBtn);
            // The dialog's own outcome after the click is handed back, not a fixed acceptance.
            return dlg.GetModalResult();
        });
        form.Options1Click();
    }
    std::string PoNumberFileText() const { return testsupport::read_whole_file(dir.file("ponum.dat")); }
};

// A confirmed number is stored as its successor just when it was changed. Were 123 treated as
// newly typed, the file would move on to PO-00124 and a number would be skipped at each visit to
// the options.
TEST_F(MainWindowTest, UnchangedNumberKeepsTheOrderNumberFile) {
    auto form = Make();
    ConfirmOptions(*form, "");
    EXPECT_EQ(PoNumberFileText(), "PO-00123, 123\r\n");
    // The rest of the options were stored.
    EXPECT_NE(testsupport::read_whole_file(data + "/Rarevova.ini").find("NARROW_RECEIPT=1"),
              std::string::npos);
}

TEST_F(MainWindowTest, ShippingLinesGoToTheApplicationRecordCut) {
    auto form = Make();
    const std::string long_line(90, 'x');
    scripted.expect_dialog([&](QDialog& d) {
        auto& dlg = dynamic_cast<TPO_OptionDlg&>(d);
        dlg.AddrMaintMemo1->setPlainText(QString::fromStdString("Demo Store\n" + long_line));
        dlg.show();
        pui::click(*dlg.OKBtn);
        return dlg.GetModalResult();
    });
    form->Options1Click();
    // The settings are loaded afresh from disk, so the checks cover what was stored and not what
    // the window still holds in memory.
    const OrderSettings back = LoadOrderSettings({data, "Rarevova.ini", dir.path()});
    EXPECT_EQ(back.shipping[0], "Demo Store");
    // Of the 90 characters typed, 76 are kept and the other 14 are dropped; they do not wrap into
    // the next shipping line, which stays empty.
    EXPECT_EQ(back.shipping[1], std::string(76, 'x'));
    EXPECT_EQ(back.shipping[2], "");
}

// The number typed is the one just used up: 200 goes in and both halves of the file move on to
// 201.
TEST_F(MainWindowTest, ChangedNumberWritesItsSuccessor) {
    auto form = Make();
    ConfirmOptions(*form, "PO-00200");
    EXPECT_EQ(PoNumberFileText(), "PO-00201, 201\r\n");
}

TEST_F(MainWindowTest, NumberWithoutDigitsIsRefusedAndNothingStored) {
    auto form = Make();
    // Taken after the window is built, so the later comparison shows the effect of the dialog
    // alone.
    const std::string before = testsupport::read_whole_file(data + "/Rarevova.ini");
    ConfirmOptions(*form, "PO-ABC");
    EXPECT_EQ(PoNumberFileText(), "PO-00123, 123\r\n");
    EXPECT_EQ(testsupport::read_whole_file(data + "/Rarevova.ini"), before);
    // Exactly one error is expected: the refusal has to be told to the user, and told once.
    ASSERT_EQ(scripted.calls_of(pui::CallKind::Error).size(), 1u) << scripted.transcript();
}

TEST_F(MainWindowTest, StoreModeHidesHeadOfficeCommands) {
    auto form = Make();
    // isVisibleTo asks whether the control would show if its ancestor did. The window is not shown
    // here, so plain isVisible would be false for every control in both modes.
    EXPECT_FALSE(form->dbchkbxSendUpdate->isVisibleTo(form->Panel4));
    EXPECT_FALSE(form->grpCreateMultiStorePO->isVisibleTo(form.get()));
    EXPECT_FALSE(form->ImportTextFile1->isEnabled()); // no Terminal.sys
    // The caption pads the product title to 45 characters, so position 45 is the space before the
    // program's own title. A shorter caption would make substr throw.
    EXPECT_EQ(form->Caption().substr(45), " Purchase Orders");

    // The mode is read when a window is built, so the change needs a second window; the first one
    // is still alive beside it.
    setup.SysHeadOffice = true;
    auto office = Make();
    EXPECT_TRUE(office->dbchkbxSendUpdate->isVisibleTo(office->Panel4));
    EXPECT_TRUE(office->grpCreateMultiStorePO->isVisibleTo(office.get()));
}

TEST_F(MainWindowTest, TheOrderTableOpensAndItsOptionalFieldsBindTheirControls) {
    auto form = Make();
    ASSERT_TRUE(form->TablePORDERS && form->TablePORDERS->Active());
    // The reference points into the workbench that the form owns, so it is good while the form
    // lives.
    const OptionalOrderFields& fields = form->Workbench()->Optional();
    EXPECT_TRUE(fields.VendAddr03 && fields.VendTerms2 && fields.memo00 && fields.memo02 &&
                fields.NoPrntCost);
    EXPECT_TRUE(form->TermsLine2->isEnabled());
    EXPECT_FALSE(form->Workbench()->NoteLines34Shown()); // not the Brantel edition
}

// Detection takes a function that answers for a field name, so it needs no table or store. Two of
// the five names are answered with yes, which shows that each flag follows its own field.
TEST(OptionalOrderFieldsTest, MissingFieldsAreOff) {
    const OptionalOrderFields fields =
        DetectOptionalFields([](std::string_view name) { return name == "memo00" || name == "VendTerms2"; });
    EXPECT_FALSE(fields.VendAddr03);
    EXPECT_TRUE(fields.VendTerms2);
    EXPECT_TRUE(fields.memo00);
    EXPECT_FALSE(fields.memo02);
    EXPECT_FALSE(fields.NoPrntCost);
}

TEST_F(MainWindowTest, ClosingOnTheOrderScreenReturnsToTheOpeningScreen) {
    auto form = Make();
    form->Show();
    // The workbench keeps its own page apart from the tab control, and both are put on the order
    // screen here so that they agree.
    form->Workbench()->SetPage(WorkbenchPage::Viewing);
    form->PageControl3->setCurrentWidget(form->Viewing);
    form->Close();
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->PageControl3->currentWidget(), form->Opening);
    form->Workbench()->SetBusy(true);
    // A busy workbench refuses to close even from the opening screen, where closing would
    // otherwise end the program.
    EXPECT_FALSE(form->Close());
    form->Workbench()->SetBusy(false);
    pui::click(*form->BitBtn2); // "&Close" on the opening screen ends the program
    EXPECT_FALSE(form->isVisible());
}

// The file says 2 is the next number, so the list opens on order 1, although the store also holds
// PO-00002. The serial number table is removed beforehand so that the last check proves that
// building the window makes it again.
TEST_F(MainWindowTest, TheListStandsOnTheOrderBeforeTheStoredNumber) {
    testsupport::write_text_file(dir.file("ponum.dat"), "PO-00002, 2\r\n");
    std::remove((data + "/POrderSerialNumbers.dbf").c_str());
    auto form = Make();
    // The host belongs to the form's workbench; the reference must not be used once the form is
    // gone.
    WorkbenchHost& host = *form->Workbench();
    EXPECT_EQ(host.OrderHeader().PONUM().AsString(), "PO-00001");
    // The helpers' view over the same tables and settings.
    EXPECT_EQ(host.Settings().BILLTO[0], "Demo Store");
    EXPECT_EQ(host.StoreNumber(), form->Workbench()->Options().store_num);
    EXPECT_EQ(host.POStatusKind(), 1);
    for (WorkbenchTable table :
         {WorkbenchTable::OrderSearch, WorkbenchTable::SavedLines, WorkbenchTable::Vendors,
          WorkbenchTable::Items, WorkbenchTable::SecondItems, WorkbenchTable::Styles})
        EXPECT_TRUE(form->Workbench()->TableOpen(table)) << static_cast<int>(table);
    EXPECT_DOUBLE_EQ(host.LineOrderCost(), 0); // no working lines yet
    EXPECT_TRUE(platform::fs::file_exists(data + "/POrderSerialNumbers.dbf"));
}

// Without the file the number comes from the orders: the highest is PO-00002, so the next is
// PO-00003. Confirming it unchanged stores nothing, while typing 200 moves the counter to 201 and
// still leaves ponum.dat uncreated.
TEST_F(MainWindowTest, WithoutTheNumberFileTheCounterHoldsTheNumber) {
    std::remove(dir.file("ponum.dat").c_str());
    auto form = Make();
    // No counter row yet: the number after the highest order; the list on the last order.
    EXPECT_EQ(form->Workbench()->LastPoNumber(), "PO-00003");
    EXPECT_EQ(form->Workbench()->OrderHeader().PONUM().AsString(), "PO-00002");
    scripted.expect_dialog([&](QDialog& d) {
        auto& dlg = dynamic_cast<TPO_OptionDlg&>(d);
        EXPECT_EQ(dlg.AddrMaintEdit1->Text(), "PO-00003");
        dlg.show();
        pui::click(*dlg.OKBtn);
        return dlg.GetModalResult();
    });
    form->Options1Click();
    EXPECT_EQ(form->Workbench()->CounterNumber(), "PO-00003"); // unchanged: nothing stored
    scripted.expect_dialog([&](QDialog& d) {
        auto& dlg = dynamic_cast<TPO_OptionDlg&>(d);
        dlg.AddrMaintEdit1->SetText("PO-00200");
        dlg.show();
        pui::click(*dlg.OKBtn);
        return dlg.GetModalResult();
    });
    form->Options1Click();
    EXPECT_EQ(form->Workbench()->CounterNumber(), "PO-00201");
    EXPECT_FALSE(platform::fs::file_exists(dir.file("ponum.dat")));
}

TEST_F(MainWindowTest, OrderListColumnsMenusAndFieldBindings) {
    auto form = Make();
    std::vector<std::string> names;
    for (const auto& column : form->DBGrid1->Columns())
        names.push_back(column.field_name);
    EXPECT_EQ(names, (std::vector<std::string>{"PONUM", "SOURCE", "STATUS", "VENDOR", "INVOICE_", "DATE",
                                               "DDATE", "STORENAME"}));
    EXPECT_EQ(form->TablePORDERS->FieldByName("DATE").EditMask(), "99/99/9999");
    EXPECT_EQ(form->TablePORDERS->FieldByName("VENDOR").DisplayWidth(), 15);
    EXPECT_EQ(form->TablePORDERS->FieldByName("STATUS").GetAlignment(), platform::data::Alignment::Left);
    EXPECT_TRUE(form->MainMenu2Merged());
    form->UnmergeMainMenu2();
    EXPECT_FALSE(form->MainMenu2Merged());

    setup.SysHeadOffice = true;
    auto office = Make();
    const auto& columns = office->DBGrid1->Columns();
    // Checked with ASSERT because the next lines index into the list. STORE_ and TYPE are not
    // among the store mode's eight columns, so at most seven of those eight can be among these
    // nine.
    ASSERT_EQ(columns.size(), 9u);
    EXPECT_EQ(columns[1].field_name, "STORE_");
    EXPECT_EQ(columns.back().field_name, "TYPE");
    EXPECT_EQ(columns.back().alignment, platform::data::Alignment::Center);
    EXPECT_EQ(columns.back().width, office->TablePORDERS->FieldByName("TYPE").DisplayWidth() + 5);
}

TEST_F(MainWindowTest, ActivationRunsTheFocusedEditsHandlers) {
    auto form = Make();
    form->Show();
    int entered = 0, left = 0;
    // The product code box: an edit of the order screen (the hidden second terms line takes no
    // focus).
    form->Edit1->OnEnter = [&] { ++entered; };
    form->Edit1->OnExit = [&] { ++left; };
    form->SetActiveControl(form->Edit1);
    // Giving the edit the focus may itself run OnEnter, so the count is taken afterwards and
    // activation is expected to add one to it.
    const int before = entered;
    form->FormActivate();
    form->FormDeactivate();
    EXPECT_EQ(entered, before + 1);
    EXPECT_EQ(left, 1);
}

// A width of 0 is accepted on saving but has no entry when read back, so callers must look a
// column up before using its width.
TEST_F(MainWindowTest, DetailGridColumnWidthsRoundTrip) {
    auto form = Make();
    ASSERT_TRUE(form->Workbench()->SaveDetailGridColumnWidths({{"CODE", 120}, {"DESC", 0}}));
    const auto widths = form->Workbench()->DetailGridColumnWidths();
    EXPECT_EQ(widths.at("CODE"), 120);
    EXPECT_EQ(widths.count("DESC"), 0u); // 0 keeps the column's own width
}

// CASES is worked out from O_CASES when the row is posted: "C" for a line ordered by the case,
// empty otherwise. The cost checks then use the posted row, with 4 ordered at 2.25 making a line
// cost of 9.
TEST_F(MainWindowTest, WorkingLinesShowCasesAndTheirColumnWidths) {
    // The window creates and opens this run's working table.
    auto form = Make();
    OrderWorkbench& bench = *form->Workbench();
    platform::data::Table& working = *bench.Table(WorkbenchTable::Working);
    ASSERT_TRUE(working.Active());
    working.Append();
    working.FieldByName("O_CASES").SetAsBoolean(true);
    working.Post();
    EXPECT_EQ(working.FieldByName("CASES").AsString(), "C");
    working.Edit();
    working.FieldByName("O_CASES").SetAsBoolean(false);
    working.Post();
    EXPECT_EQ(working.FieldByName("CASES").AsString(), "");
    EXPECT_EQ(working.FieldByName("VEND_CODE").DisplayWidth(), 12);
    EXPECT_EQ(working.FieldByName("COMMENTS").DisplayWidth(), 16);
    EXPECT_EQ(working.FieldByName("COSTCHANGE").DisplayLabel(), " ");
    // The helpers' line rules now read the working line.
    working.Edit();
    working.FieldByName("UNIT_COST").SetAsFloat(2.5);
    working.FieldByName("ACTUALCOST").SetAsFloat(2.25);
    working.FieldByName("ORDERED").SetAsFloat(4);
    working.Post();
    EXPECT_DOUBLE_EQ(bench.LineOrderCost(), 2.25); // the actual cost is used by default
    EXPECT_DOUBLE_EQ(bench.LineQuantity(), 4);
    EXPECT_DOUBLE_EQ(bench.LineActualCost(), 9);
    // The working table belongs to this run: closing the window deletes it.
    const std::string path = bench.WorkingTablePath();
    EXPECT_TRUE(platform::fs::file_exists(path));
    form.reset();
    EXPECT_FALSE(platform::fs::file_exists(path));
    EXPECT_TRUE(platform::fs::file_exists(data + "/PORDERS.DBF"));
}

TEST_F(MainWindowTest, ImportTextFileWithoutATerminalImportFileDoesNothing) {
    auto form = Make();
    EXPECT_FALSE(form->ImportTextFile1->isEnabled());
    // The handler is called directly although its menu entry is disabled, so it must make its own
    // check. An empty call list means that neither a dialog nor a message came up.
    form->ImportTextFile1Click();
    EXPECT_TRUE(scripted.calls().empty()) << scripted.transcript();
}

// The reorder engine driver: Generate and Print of a reorder definition over the demo store
// hand over the suggested order lines, the print going to the program's printer.
TEST_F(MainWindowTest, ReorderEngineDriverGeneratesAndPrintsTheSuggestions) {
    // The definition reads one table, PLU under the alias P, breaks by item code, and puts out two
    // columns, the code and a totalled quantity.
    testsupport::write_text_file(data + "/i_reord2.INI",
                                 "[i_reord2]\r\nTITLE=Reorder\r\nTableCount=1\r\n"
                                 "Table1=P:PLU\r\nBreakoutCount=1\r\nBreakout1=By Item\r\n"
                                 "OutputCount=2\r\nOUTPUT1=Code,P:CODE,16\r\n"
                                 "OUTPUT2=Qty,(QTY),8,TOTAL\r\n[i_reord201]\r\n"
                                 "FieldCount=1\r\nField1=Item,CODE\r\nDetailed=1\r\n");
    // This record carries the program and data directories, and it is posted before the window and
    // the reorder engine come into being.
    shared::TSysTag tag(dir.path(), "SysTag.Dat");
    tag.writewindows_program_directory(dir.path());
    tag.writedata_directory(data);
    ASSERT_TRUE(tag.Post());
    {
        // An item below its level, ordered in cases of 12.
        platform::data::Table items;
        // The table has its own block so that it is destroyed before the engine opens the same
        // file.
        items.SetDatabaseName(data);
        items.SetTableName("PLU.DBF");
        items.Open();
        items.Append();
        items.FieldByName("CODE").SetValue(std::string("RE-1"));
        // No stock is entered, so all 40 units are needed: 40 / 12 is 3.33 cases, raised to 4.
        // That is the "RE-1", 12, 4 line looked for below.
        items.FieldByName("REORD_LVL").SetValue(40.0);
        items.FieldByName("O_CASES").SetValue(true);
        items.FieldByName("O_UNITS").SetValue(12.0);
        items.Post();
    }
    // One pretend printer named Office is installed and is also the default; it writes into the
    // test directory, where Office.pdf is looked for at the end.
    platform::report::TPrinter printer(std::make_shared<platform::report::FakeInstalledPrinters>(
        std::vector<std::string>{"Office"}, "Office", dir.path()));
    bo::ReportingContext reporting(setup);
    reporting.printer = &printer;
    OrderDeskServices services{setup, scripted, clock};
    services.current_directory = dir.path();
    // Plain pointers are handed over here and below, so printer and reporting are declared before
    // the window and outlive it.
    services.printer = &printer;
    services.reporting = &reporting;
    TForm1 window(std::move(services));

    for (const int mode : {-1, 0}) {
        SCOPED_TRACE(mode);
        // Fresh lists for each mode, so the lines of the first run cannot satisfy the checks of
        // the second.
        std::vector<std::string> lines;
        TFormReOrd2Inputs choices;
        choices.HandOver = &lines;
        ASSERT_TRUE(window.RunReorderEngine(mode, choices)) << scripted.transcript();
        ASSERT_FALSE(lines.empty());
        // The first line is a heading that gives the column order: code, units, quantity. The rows
        // below must have the same three columns, hence exactly two tabs in each.
        EXPECT_EQ(lines.front(), "{CODE}\t{UNITS}\t{QTY}");
        EXPECT_NE(std::find(lines.begin(), lines.end(), "RE-1\t12\t4"), lines.end());
        for (const std::string& line : lines)
            EXPECT_EQ(std::count(line.begin(), line.end(), '\t'), 2) << line;
    }
    EXPECT_TRUE(platform::fs::file_exists(dir.file("Office.pdf")));
}

} // namespace
} // namespace orderdesk
