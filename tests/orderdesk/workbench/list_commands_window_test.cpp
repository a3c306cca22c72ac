// The order list's File menu, "Send To Store", "Print Screen", "Compress" with its progress bar,
// the scanner edit hook of the code boxes and the order lines' table events, each driven
// through the window over the demo store.
#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "../support/demo_store_fixture.h"
#include "orderdesk/workbench/order_screen_layout.h"
#include "orderdesk/workbench/order_window.h"
#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"
#include "recording_scan_sink.h"
#include "shared/security/launch_signature.h"
#include "shared/settings/lruntag.h"
#include "shared/settings/termtag.h"
#include "shared/tables/orvanta_table.h"
#include "temp_dir.h"

namespace orderdesk {
namespace {

namespace pd = platform::data;
namespace pui = platform::ui;

class ListCommandsWindowTest : public orderdesk_test::DemoStoreTest {
protected:
    pui::ScriptedUi scripted;
    pui::ScopedUi scoped{scripted};

    void SetUp() override { BuildDemoStore("[PORDERS]\r\n"); }
    void TearDown() override {
        if (HasFailure()) std::cerr << scripted.transcript();
    }
    std::unique_ptr<TForm1> Make(bo::TCommObj2::SinkFactory sink = {}) {
        OrderDeskServices services{setup, scripted, clock};
        services.current_directory = dir.path();
        services.scan_sink = std::move(sink);
        auto form = std::make_unique<TForm1>(std::move(services));
        form->Show();
        form->ApplyView(OrderView::All);
        return form;
    }
    // The demo's open order PO-00001 on the order screen.
    void OpenDemoOrder(TForm1& form) {
        ASSERT_TRUE(form.TablePORDERS->FindKey({pd::FieldValue{std::string("PO-00001")}}));
        form.ButtonP8B8->click(); // "Edit"
        ASSERT_EQ(form.PageControl3->currentWidget(), form.Viewing);
    }
    QPushButton* Button(TForm1& form, OrderControl control) {
        return form.Panel23b->findChild<QPushButton*>(ControlInfo(control).name);
    }
    // A field of PORDERS.DBF or PDETAILS.DBF as stored, read through a table of its own.
    std::string Stored(const char* table, const char* index, const std::string& key, const char* field) {
        bo::TOrvantaTable t(setup, clock);
        t.SetDatabaseName(data);
        t.SetTableName(table);
        t.SetIndexName(index);
        t.Open();
        const std::string value =
            t.FindKey({pd::FieldValue{key}}) ? platform::trim(t.FieldByName(field).AsString()) : "(none)";
        t.Close();
        return value;
    }
    std::string ItemField(const std::string& code, const char* field) {
        return Stored("PLU.DBF", "CODE", code, field);
    }
};

// ---- the File menu of the list ----

struct ListMenuCase {
    const char* name;    // the entry's design name
    const char* caption; // its caption
};
void PrintTo(const ListMenuCase& c, std::ostream* os) {
    *os << c.name << " \"" << c.caption << "\"";
}

class ListMenuEntries : public ListCommandsWindowTest, public testing::WithParamInterface<ListMenuCase> {};

TEST_P(ListMenuEntries, AreInTheListsFileMenuWithTheirCaptions) {
    auto form = Make();
    auto* entry = form->MainMenu2File->findChild<QAction*>(GetParam().name);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->text().toStdString(), GetParam().caption);
    EXPECT_TRUE(entry->isVisible() && entry->isEnabled());
}

INSTANTIATE_TEST_SUITE_P(Cases, ListMenuEntries,
                         testing::Values(ListMenuCase{"MMNewOrder1", "&New Purchase Order"},
                                         ListMenuCase{"MMOrderDetails1", "&Edit P/O Details"},
                                         ListMenuCase{"MMDeleteOrder1", "Delete Purchase Order"},
                                         ListMenuCase{"MMCopyItems1", "Copy Items to Clipboard"}));

TEST_F(ListCommandsWindowTest, TheFileMenuCreatesOpensAndDeletesOrders) {
    auto form = Make();
    pd::Table& orders = *form->TablePORDERS;
    const auto before = orders.RecordCount();
    // "&New Purchase Order": "Confirm P/O #" taken as proposed; the new order is saved.
    std::string proposed;
    scripted.expect_dialog([&](QDialog& dialog) {
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Confirm P/O #");
        if (auto* edit = dialog.findChild<pui::Edit*>("edPONum")) proposed = edit->Text();
        return pui::ModalResult::OK;
    });
    form->MMNewOrder1->trigger();
    ASSERT_FALSE(proposed.empty()) << scripted.transcript();
    EXPECT_EQ(orders.RecordCount(), before + 1);
    EXPECT_EQ(Stored("PORDERS.DBF", "PONUM", proposed, "PONUM"), proposed);
    EXPECT_TRUE(scripted.calls_of(pui::CallKind::Information).empty()); // no "not available"
    if (form->PageControl3->currentWidget() == form->Viewing) form->DMOpeningScreen1Click();

    // "Delete Purchase Order" on the new (open) order, confirmed: it is gone.
    ASSERT_TRUE(orders.FindKey({pd::FieldValue{proposed}}));
    scripted.expect(pui::ModalResult::OK);
    form->MMDeleteOrder1->trigger();
    EXPECT_EQ(orders.RecordCount(), before);
    EXPECT_EQ(Stored("PORDERS.DBF", "PONUM", proposed, "PONUM"), "(none)");

    // "&Edit P/O Details" opens the current order on the order screen.
    ASSERT_TRUE(orders.FindKey({pd::FieldValue{std::string("PO-00001")}}));
    form->MMOrderDetails1->trigger();
    EXPECT_EQ(form->PageControl3->currentWidget(), form->Viewing);
    EXPECT_EQ(form->Caption(), form->Workbench()->Title() + "  [Order#: PO-00001]");
    EXPECT_EQ(form->DBGrid2->DataSource()->GetDataSet()->RecordCount(), 2);
}

// ---- "Send To Store" ----

TEST_F(ListCommandsWindowTest, SendToStoreIsTheOpenOrdersMarkAtAHeadOffice) {
    setup.SysHeadOffice = true;
    auto form = Make();
    ASSERT_TRUE(form->dbchkbxSendUpdate->isVisibleTo(form->Panel4));
    OpenDemoOrder(*form);
    ASSERT_TRUE(form->dbchkbxSendUpdate->isVisible());
    ASSERT_TRUE(form->dbchkbxSendUpdate->isEnabled());
    EXPECT_FALSE(form->dbchkbxSendUpdate->isChecked());
    form->dbchkbxSendUpdate->click();
    form->MainMenu3File->findChild<QAction*>("DMSave1")->trigger();
    EXPECT_EQ(Stored("PORDERS.DBF", "PONUM", "PO-00001", "SENDUPDATE"), "True");
    EXPECT_TRUE(scripted.calls_of(pui::CallKind::Information).empty());
    form.reset();

    // A closed order (display state 3) keeps the box off.
    form = Make();
    pd::Table& orders = *form->TablePORDERS;
    ASSERT_TRUE(orders.FindKey({pd::FieldValue{std::string("PO-00002")}}));
    orders.Edit();
    orders.FieldByName("STATUS").SetAsInteger(2);
    orders.Post();
    form->ButtonP8B8->click();
    ASSERT_EQ(form->PageControl3->currentWidget(), form->Viewing);
    EXPECT_TRUE(form->dbchkbxSendUpdate->isVisible());
    EXPECT_FALSE(form->dbchkbxSendUpdate->isEnabled());
}

// ---- "Print Screen" ----

TEST_F(ListCommandsWindowTest, PrintScreenIsShownInTheOrderMenuOfTheOrderScreen) {
    auto form = Make();
    OpenDemoOrder(*form);
    ASSERT_NE(form->mnuPrintScreen, nullptr);
    EXPECT_TRUE(form->MainMenu3Order->actions().contains(form->mnuPrintScreen));
    EXPECT_TRUE(form->mnuPrintScreen->isVisible());
    EXPECT_TRUE(form->mnuPrintScreen->isEnabled());
}

// ---- "Compress" ----

TEST_F(ListCommandsWindowTest, CompressDeletesTheEmptyLinesWhileItsProgressBarSteps) {
    auto form = Make();
    OpenDemoOrder(*form);
    pd::DataSet& working = *form->DBGrid2->DataSource()->GetDataSet();
    ASSERT_EQ(working.RecordCount(), 2);
    working.First();
    const std::string emptied = platform::trim(working.FieldByName("CODE").AsString());
    working.Edit();
    working.FieldByName("ORDERED").SetAsFloat(0);
    working.Post();
    std::vector<int> values;
    bool shown_while_running = true;
    QObject::connect(form->ProgressBar1, &QProgressBar::valueChanged, [&](int value) {
        values.push_back(value);
        shown_while_running = shown_while_running && form->PanelProgress->isVisible() &&
                              form->LabelProgress->text() == "Compress" && !form->isEnabled();
    });
    QPushButton* compress = Button(*form, OrderControl::Compress);
    ASSERT_NE(compress, nullptr);
    compress->setEnabled(true);
    compress->click();
    EXPECT_EQ(working.RecordCount(), 1);
    working.First();
    EXPECT_NE(platform::trim(working.FieldByName("CODE").AsString()), emptied);
    ASSERT_FALSE(values.empty());
    EXPECT_TRUE(shown_while_running);
    EXPECT_EQ(form->ProgressBar1->maximum(), 2);
    EXPECT_EQ(values.back(), 2);
    EXPECT_FALSE(form->PanelProgress->isVisible());
    EXPECT_TRUE(form->isEnabled());
    form->MainMenu3File->findChild<QAction*>("DMSave1")->trigger();
    // The emptied line's order line went with it.
    pd::Table& lines = *form->Workbench()->Table(WorkbenchTable::SavedLines);
    int left = 0;
    for (lines.First(); !lines.Eof(); lines.Next())
        if (platform::trim(lines.FieldByName("PONUM").AsString()) == "PO-00001") {
            ++left;
            EXPECT_NE(platform::trim(lines.FieldByName("CODE").AsString()), emptied);
        }
    EXPECT_EQ(left, 1);
}

// ---- the scanner edit hook ----

using RecordingSink = testsupport::RecordingScanSink;

TEST_F(ListCommandsWindowTest, TheCodeBoxesTellTheLaunchingProgramOfTheirFocus) {
    ASSERT_TRUE(shared::ensure_launch_key(dir.path()));
    {
        shared::TLRUNTag record(dir.path(), shared::kLRUNFileName, dir.path(), clock);
        record.writename(1, "LUSER");
        record.writedata(1, "1");
        record.writeWINHandle(77);
        ASSERT_TRUE(record.Post());
    }
    shared::TTermTag term(dir.path(), shared::kTerminalSysFileName);
    term.writebc_reader_port(2);
    ASSERT_TRUE(term.Post());
    std::vector<std::string> log;
    auto form = Make([&](const bo::ScanBoxRegistry&) { return std::make_unique<RecordingSink>(log); });
    ASSERT_NE(form->CommObj2(), nullptr);
    EXPECT_TRUE(form->CommObj2()->Enabled());
    EXPECT_EQ(form->CommObj2()->WindowHandle(), 77u);
    OpenDemoOrder(*form);
    log.clear();
    pui::set_focus(*form->Edit1);
    pui::set_focus(*form->Edit4);
    EXPECT_EQ(log, (std::vector<std::string>{"1043 1", "1044", "1043 2"}));
    form.reset();
    EXPECT_EQ(log.back(), "1044"); // the hook's end tells the focus left
}

TEST_F(ListCommandsWindowTest, WithoutALaunchRecordTheEditHookStaysSilent) {
    std::vector<std::string> log;
    auto form = Make([&](const bo::ScanBoxRegistry&) { return std::make_unique<RecordingSink>(log); });
    ASSERT_NE(form->CommObj2(), nullptr);
    EXPECT_FALSE(form->CommObj2()->Enabled());
    OpenDemoOrder(*form);
    pui::set_focus(*form->Edit1);
    EXPECT_TRUE(log.empty());
}

// ---- the order lines' table events ----

TEST_F(ListCommandsWindowTest, ALineInsertedForTheOpenOrderJoinsItsRowsAndTotals) {
    auto form = Make();
    OpenDemoOrder(*form);
    pd::DataSet& working = *form->DBGrid2->DataSource()->GetDataSet();
    const std::string gross_before = form->TotalsLabels.at("LabelTTLCOST")->text().toStdString();
    EXPECT_EQ(gross_before, "30.90");
    pd::Table& lines = *form->Workbench()->Table(WorkbenchTable::SavedLines);
    // A line of another order changes nothing on the screen.
    lines.Append();
    lines.FieldByName("PONUM").SetAsString("PO-00002");
    lines.FieldByName("CODE").SetAsString("1003");
    lines.FieldByName("ORDERED").SetAsFloat(5);
    lines.FieldByName("UNIT_COST").SetAsFloat(2);
    lines.Post();
    EXPECT_EQ(working.RecordCount(), 2);
    EXPECT_EQ(form->TotalsLabels.at("LabelTTLCOST")->text().toStdString(), gross_before);
    // A line of the open order gets its working row and its cost in the totals.
    lines.Append();
    lines.FieldByName("PONUM").SetAsString("PO-00001");
    lines.FieldByName("CODE").SetAsString("1003");
    lines.FieldByName("NEXT_REC_").SetAsInteger(3);
    lines.FieldByName("ORDERED").SetAsFloat(5);
    lines.FieldByName("UNIT_COST").SetAsFloat(2);
    lines.Post();
    EXPECT_EQ(working.RecordCount(), 3);
    bool found = false;
    for (working.First(); !working.Eof(); working.Next())
        if (platform::trim(working.FieldByName("CODE").AsString()) == "1003") {
            found = true;
            EXPECT_DOUBLE_EQ(working.FieldByName("ORDERED").AsFloat(), 5);
        }
    EXPECT_TRUE(found);
    EXPECT_EQ(form->TotalsLabels.at("LabelTTLCOST")->text().toStdString(), "40.90");
}

TEST_F(ListCommandsWindowTest, ANewLinesCodeSeedsItFromItsItemAndACorrectedCodeKeepsTheLine) {
    auto form = Make();
    pd::Table& lines = *form->Workbench()->Table(WorkbenchTable::SavedLines);
    lines.Append();
    lines.FieldByName("PONUM").SetAsString("PO-00009");
    lines.FieldByName("CODE").SetAsString("1004");
    EXPECT_EQ(platform::trim(lines.FieldByName("DESC").AsString()), ItemField("1004", "DESC"));
    EXPECT_DOUBLE_EQ(lines.FieldByName("UNIT_COST").AsFloat(), std::stod("0" + ItemField("1004", "COST")));
    lines.FieldByName("ORDERED").SetAsFloat(7);
    lines.FieldByName("UNIT_COST").SetAsFloat(3.33);
    lines.Post();
    // A stored line's code changed: its quantity, cost and description stay.
    lines.Edit();
    lines.FieldByName("CODE").SetAsString("1005");
    lines.Post();
    EXPECT_DOUBLE_EQ(lines.FieldByName("ORDERED").AsFloat(), 7);
    EXPECT_DOUBLE_EQ(lines.FieldByName("UNIT_COST").AsFloat(), 3.33);
    EXPECT_EQ(platform::trim(lines.FieldByName("DESC").AsString()), ItemField("1004", "DESC"));
    // A code that is no item leaves a new line as typed.
    lines.Append();
    lines.FieldByName("PONUM").SetAsString("PO-00009");
    lines.FieldByName("DESC").SetAsString("hand typed");
    lines.FieldByName("CODE").SetAsString("NOSUCH");
    EXPECT_EQ(platform::trim(lines.FieldByName("DESC").AsString()), "hand typed");
    lines.Cancel();
}

} // namespace
} // namespace orderdesk
