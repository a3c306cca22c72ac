// The line grid in the window, offscreen, on the demo store: the list's "Last" and "First"
// buttons, a quantity typed in the ORDERED column and saved with Enter into PDETAILS.DBF with
// the totals following, keys dropped on a printed order, the refresh message of the costing
// boxes and its busy marks, the row colours, and the order screen's small commands.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTabBar>
#include <gtest/gtest.h>

#include "../support/demo_store_fixture.h"
#include "orderdesk/workbench/order_window.h"
#include "orderdesk/workbench/reorder_page.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_ui.h"
#include "shared/tables/orvanta_table.h"

namespace orderdesk {
namespace {

namespace pd = platform::data;
namespace pui = platform::ui;

class LineGridWindowTest : public orderdesk_test::DemoStoreTest {
protected:
    pui::ScriptedUi scripted;
    pui::ScopedUi scoped{scripted};

    void SetUp() override { BuildDemoStore("[PORDERS]\r\n"); }
    std::unique_ptr<TForm1> Make() {
        OrderDeskServices services{setup, scripted, clock};
        services.current_directory = dir.path();
        auto form = std::make_unique<TForm1>(std::move(services));
        form->Show();
        form->ApplyView(OrderView::All);
        return form;
    }
    static std::string Ponum(TForm1& form) {
        return platform::trim(form.TablePORDERS->FieldByName("PONUM").AsString());
    }
    static int Column(TForm1& form, const std::string& field) {
        const auto& columns = form.DBGrid2->Columns();
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (platform::upper_cp1252(columns[i].field_name) == field) return static_cast<int>(i);
        return -1;
    }
    static int Row(TForm1& form, const std::string& code) {
        const int col = Column(form, "CODE");
        for (int r = 0; r < form.DBGrid2->rowCount(); ++r)
            if (platform::trim(form.DBGrid2->CellText(r, col)) == code) return r;
        return -1;
    }
    // PDETAILS.DBF read afresh: the ORDERED of an order's line.
    double StoredOrdered(const std::string& ponum, const std::string& code) {
        bo::TOrvantaTable t(setup, clock);
        t.SetDatabaseName(data);
        t.SetTableName("PDETAILS.DBF");
        t.Open();
        double ordered = -1;
        for (t.First(); !t.Eof(); t.Next())
            if (platform::trim(t.FieldByName("PONUM").AsString()) == ponum &&
                platform::trim(t.FieldByName("CODE").AsString()) == code)
                ordered = t.FieldByName("ORDERED").AsFloat();
        t.Close();
        return ordered;
    }
    void OpenOrder(TForm1& form, const std::string& ponum) {
        ASSERT_TRUE(form.TablePORDERS->FindKey({pd::FieldValue{ponum}}));
        form.ButtonP8B8->click(); // "Edit"
        ASSERT_EQ(form.PageControl3->currentWidget(), form.Viewing);
    }
};

TEST_F(LineGridWindowTest, LastAndFirstMoveBetweenTheDemoOrdersAndEnterSavesATypedQuantity) {
    auto form = Make();
    pui::click(*form->ButtonP8B7); // "Last"
    EXPECT_EQ(Ponum(*form), "PO-00002");
    pui::click(*form->ButtonP8B6); // "First"
    EXPECT_EQ(Ponum(*form), "PO-00001");
    pui::click(*form->ButtonP8B4); // "Next"
    EXPECT_EQ(Ponum(*form), "PO-00002");
    pui::click(*form->ButtonP8B5); // "Prev"
    EXPECT_EQ(Ponum(*form), "PO-00001");

    pui::click(*form->ButtonP8B8); // "Edit" on the open order
    ASSERT_EQ(form->PageControl3->currentWidget(), form->Viewing);
    const std::string total_before = form->TotalsLabels.at("LabelTTLCOST")->text().toStdString();
    const int row = Row(*form, "1001");
    const int col = Column(*form, "ORDERED");
    ASSERT_GE(row, 0);
    ASSERT_GE(col, 0);
    form->DBGrid2->setCurrentCell(row, col);
    // The cell's editor commits its text into the cell (as the delegate does), then Enter.
    form->DBGrid2->item(row, col)->setText("30");
    pui::press_key(*form->DBGrid2, pui::vk::Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->Workbench()->Table(WorkbenchTable::Working)->State(), pd::DataSetState::Browse);
    EXPECT_EQ(StoredOrdered("PO-00001", "1001"), 30);
    // 24 at 1.10 became 30 at 1.10: the totals follow.
    EXPECT_NE(form->TotalsLabels.at("LabelTTLCOST")->text().toStdString(), total_before);
    EXPECT_EQ(form->TotalsLabels.at("LabelTTLCOST")->text().toStdString(),
              platform::trim(platform::format_bo("%.2f", {30 * 1.10 + 6 * 0.75})));
}

TEST_F(LineGridWindowTest, APrintedOrderDropsKeysOfAnItemCodeRow) {
    auto form = Make();
    OpenOrder(*form, "PO-00002"); // printed
    pd::Table& working = *form->Workbench()->Table(WorkbenchTable::Working);
    working.First();
    working.Edit();
    working.FieldByName("LINETYPE_").SetAsFloat(1);
    working.Post();
    working.First();
    const int col = Column(*form, "ORDERED");
    ASSERT_GE(col, 0);
    form->DBGrid2->setCurrentCell(form->DBGrid2->ActiveRow(), col);
    char key = '7';
    form->DBEditGrp4E1KeyPress(key);
    EXPECT_EQ(key, 0);
    working.Next(); // a one-line row takes it
    form->DBGrid2->setCurrentCell(form->DBGrid2->ActiveRow(), col);
    key = '7';
    form->DBEditGrp4E1KeyPress(key);
    EXPECT_EQ(key, '7');
}

TEST_F(LineGridWindowTest, CostingBoxesPostOneRefreshPerClickAndBusyMarksSwallowIt) {
    auto form = Make();
    OpenOrder(*form, "PO-00001");
    auto* gst = dynamic_cast<QCheckBox*>(form->HeaderControls.at("COST__TAX"));
    auto* deposit = dynamic_cast<QCheckBox*>(form->HeaderControls.at("COST__BTTL"));
    ASSERT_TRUE(gst && deposit);
    const int before = form->RefreshCount();
    gst->click();
    deposit->click();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(form->RefreshCount(), before + 2);
    EXPECT_EQ(form->PageControl3->currentWidget(), form->Viewing);
    // A refresh arriving while a long command runs does nothing.
    form->Workbench()->SetBusy(true);
    form->DBCheckBox5Click();
    QCoreApplication::processEvents();
    form->Workbench()->SetBusy(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(form->RefreshCount(), before + 2);
}

TEST_F(LineGridWindowTest, RowsOfItemsOnSpecialOrdersAreRedAndTheCursorRowIsTinted) {
    {
        bo::TOrvantaTable special(setup, clock), lines(setup, clock);
        special.SetDatabaseName(data);
        special.SetTableName("SPECIAL.DBF");
        special.Open();
        special.Append();
        special.FieldByName("POSNUM").SetAsString("SP9");
        special.Post();
        special.Close();
        lines.SetDatabaseName(data);
        lines.SetTableName("SPECDETS.DBF");
        lines.Open();
        lines.Append();
        lines.FieldByName("POSNUM").SetAsString("SP9");
        lines.FieldByName("CODE").SetAsString("1002");
        lines.FieldByName("QTY").SetAsFloat(1);
        lines.Post();
        lines.Close();
    }
    auto form = Make();
    OpenOrder(*form, "PO-00001");
    form->DBGrid2->RefreshRows();
    const int red = Row(*form, "1002");
    const int plain = Row(*form, "1001");
    ASSERT_GE(red, 0);
    ASSERT_GE(plain, 0);
    const int last = static_cast<int>(form->DBGrid2->Columns().size()) - 1;
    EXPECT_EQ(form->DBGrid2->item(red, 0)->foreground().color(), QColor(Qt::red));
    EXPECT_EQ(form->DBGrid2->item(red, last)->foreground().color(), QColor(Qt::red));
    EXPECT_EQ(form->DBGrid2->item(plain, 0)->foreground().color(), QColor(Qt::black));
    const int cursor = form->DBGrid2->ActiveRow();
    EXPECT_EQ(form->DBGrid2->item(cursor, 1)->background().color(), QColor(0xB9, 0xF8, 0xFF));
    const int other = cursor == red ? plain : red;
    EXPECT_NE(form->DBGrid2->item(other, 1)->background().color(), QColor(0xB9, 0xF8, 0xFF));
}

TEST_F(LineGridWindowTest, OrderScreenCommandsAreWired) {
    auto form = Make();
    OpenOrder(*form, "PO-00001");
    ASSERT_NE(form->DMFindItem1, nullptr);
    EXPECT_EQ(form->DMFindItem1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_F));
    form->DMFindItem1->trigger();
    EXPECT_TRUE(form->Edit4->hasFocus() || QApplication::focusWidget() == nullptr);
    // "Auto Generate" saves the order and shows the reorder page for it; its "&Close" goes
    // back to the order.
    scripted.clear();
    form->BitBtn4Click();
    ASSERT_EQ(form->PageControl3->currentWidget(), static_cast<QWidget*>(form->TabSheet2));
    EXPECT_EQ(form->TabSheet2->Tag, 1);
    form->TabSheet2->Button7->click();
    EXPECT_EQ(form->PageControl3->currentWidget(), form->Viewing);
    EXPECT_TRUE(scripted.calls_of(pui::CallKind::Error).empty()) << scripted.transcript();
    // "Delete Item" asks before deleting the current line; Cancel keeps it.
    QAction* del = form->OrderAction(OrderControl::MenuDeleteItem);
    ASSERT_NE(del, nullptr);
    const auto rows = form->Workbench()->Table(WorkbenchTable::Working)->RecordCount();
    scripted.expect(pui::ModalResult::Cancel);
    del->trigger();
    EXPECT_EQ(form->Workbench()->Table(WorkbenchTable::Working)->RecordCount(), rows);
    EXPECT_EQ(scripted.calls_of(pui::CallKind::Confirmation).size(), 1u);
}

// A multi-store order at a head office: the store tabs (a slot without store is empty and
// disabled), the vendor's minimum and the store's amount, and "Re-Order" through the panel.
TEST_F(LineGridWindowTest, TheMultiStorePanelShowsTheStoresAndReordersTheSelectedOne) {
    setup.SysHeadOffice = true;
    {
        bo::TOrvantaTable per_store(setup, clock);
        per_store.SetDatabaseName(data);
        per_store.SetTableName("PLUSTORE.DBF");
        per_store.Open();
        for (per_store.First(); !per_store.Eof(); per_store.Next())
            if (platform::trim(per_store.FieldByName("CODE").AsString()) == "1001" &&
                per_store.FieldByName("STORE_").AsInteger() == 1) {
                per_store.Edit();
                per_store.FieldByName("OH_QTY").SetAsFloat(3);
                per_store.FieldByName("REORD_LVL").SetAsFloat(10);
                per_store.FieldByName("REORD_QTY").SetAsFloat(4);
                per_store.Post();
            }
        per_store.Close();
    }
    auto form = Make();
    ASSERT_TRUE(form->TablePORDERS->FindKey({pd::FieldValue{std::string("PO-00001")}}));
    form->TablePORDERS->Edit();
    form->TablePORDERS->FieldByName("TYPE").SetAsInteger(2);
    form->TablePORDERS->Post();
    OpenOrder(*form, "PO-00001");
    ASSERT_NE(form->MultiStorePanel, nullptr);
    EXPECT_TRUE(form->MultiStorePanel->isVisible());
    ASSERT_EQ(form->StoreTabs->count(), 5);
    EXPECT_EQ(form->StoreTabs->tabText(0).toStdString(), "Demo Store");
    EXPECT_EQ(form->StoreTabs->tabText(1).toStdString(), "Demo North");
    for (int slot = 2; slot < 5; ++slot) {
        EXPECT_EQ(form->StoreTabs->tabText(slot).toStdString(), "") << slot;
        EXPECT_FALSE(form->StoreTabs->isTabEnabled(slot)) << slot;
    }
    EXPECT_EQ(form->LabelMinOrderAmt->text().toStdString(), "100.00");
    EXPECT_EQ(form->LabelStoreOrderAmt->text().toStdString(), "0.00");
    EXPECT_TRUE(form->LabelStoreOrderAmt->property("Red").toBool());
    // The panel lies inside the window.
    const QRect panel(form->MultiStorePanel->mapTo(form.get(), QPoint(0, 0)), form->MultiStorePanel->size());
    EXPECT_TRUE(form->rect().contains(panel)) << panel.x() << "," << panel.y() << " " << panel.width();
    pui::click(*form->StoreReorderButton);
    pd::Table& lines = *form->Workbench()->Table(WorkbenchTable::SavedLines);
    ASSERT_TRUE(lines.Locate("PONUM;CODE", {pd::FieldValue{std::string("PO-00001")}, pd::FieldValue{std::string("1001")}}));
    EXPECT_EQ(lines.FieldByName("STOREQTY00").AsFloat(), 8);
    EXPECT_EQ(form->LabelStoreOrderAmt->text().toStdString(), "8.80");
    EXPECT_TRUE(form->LabelStoreOrderAmt->property("Red").toBool());
    // The second store's tab shows its columns; its amount is 0.
    form->StoreTabs->setCurrentIndex(1);
    bool bound = false;
    for (const auto& column : form->DBGrid2->Columns())
        bound = bound || platform::upper_cp1252(column.field_name) == "STOREQTY01";
    EXPECT_TRUE(bound);
    EXPECT_EQ(form->LabelStoreOrderAmt->text().toStdString(), "0.00");
}

// A multi-store order at a head office: a quantity typed into the product code entry goes to
// the selected store tab's column, never to ORDERED (a code already on the order takes the
// quantity for that store too); "Create All Purchase Orders" says why it made no order, then
// makes each store's order with that store's quantities and names them.
TEST_F(LineGridWindowTest, TypedQuantitiesGoToTheSelectedStoreAndCreateAllSaysWhatItMade) {
    setup.SysHeadOffice = true;
    auto form = Make();
    ASSERT_TRUE(form->TablePORDERS->FindKey({pd::FieldValue{std::string("PO-00001")}}));
    form->TablePORDERS->Edit();
    form->TablePORDERS->FieldByName("TYPE").SetAsInteger(2);
    form->TablePORDERS->Post();
    const auto stored = [&](const std::string& table, const std::string& ponum, const std::string& code,
                            const std::string& field) {
        bo::TOrvantaTable t(setup, clock);
        t.SetDatabaseName(data);
        t.SetTableName(table);
        t.Open();
        std::string value = "(none)";
        for (t.First(); !t.Eof(); t.Next())
            if (platform::trim(t.FieldByName("PONUM").AsString()) == ponum &&
                (code.empty() || platform::trim(t.FieldByName("CODE").AsString()) == code))
                value = platform::trim(t.FieldByName(field).AsString());
        t.Close();
        return value;
    };
    const auto quantity = [&](const std::string& ponum, const std::string& code, const std::string& field) {
        const std::string text = stored("PDETAILS.DBF", ponum, code, field);
        return text == "(none)" ? -1.0 : text.empty() ? 0.0 : std::stod(text);
    };
    QPushButton* create_all = form->Viewing->findChild<QPushButton*>(
        ControlInfo(OrderControl::CreateAllPurchaseOrders).name);
    QPushButton* add = form->Panel23b->findChild<QPushButton*>(ControlInfo(OrderControl::Add).name);
    ASSERT_TRUE(create_all && add);

    // No store quantity yet: nothing is made, and the message says so for each store.
    OpenOrder(*form, "PO-00001");
    pui::click(*create_all);
    auto warnings = scripted.calls_of(pui::CallKind::Warning);
    ASSERT_EQ(warnings.size(), 1u) << scripted.transcript();
    EXPECT_NE(warnings[0].text.find("No store order was created"), std::string::npos) << warnings[0].text;
    EXPECT_NE(warnings[0].text.find("Demo North: no quantity on this order"), std::string::npos) << warnings[0].text;
    EXPECT_EQ(stored("PORDERS.DBF", "PO-00003", "", "PONUM"), "(none)");

    // 5 of 1001 for the first store; 2 of 1001 and 4 of 1003 (a new line) for Demo North.
    OpenOrder(*form, "PO-00001");
    ASSERT_EQ(form->StoreTabs->currentIndex(), 0);
    const auto enter = [&](const char* code, const char* qty) {
        form->Edit1->SetText(code);
        form->Edit3->SetText(qty);
        pui::click(*add);
    };
    enter("1001", "5");
    form->StoreTabs->setCurrentIndex(1);
    enter("1001", "2");
    enter("1003", "4");
    EXPECT_EQ(quantity("PO-00001", "1001", "STOREQTY00"), 5);
    EXPECT_EQ(quantity("PO-00001", "1001", "STOREQTY01"), 2);
    EXPECT_EQ(quantity("PO-00001", "1001", "ORDERED"), 24);
    EXPECT_EQ(quantity("PO-00001", "1003", "STOREQTY00"), 0);
    EXPECT_EQ(quantity("PO-00001", "1003", "STOREQTY01"), 4);
    EXPECT_EQ(quantity("PO-00001", "1003", "ORDERED"), 0);
    // The grid shows the selected store's column with the typed quantities.
    const int column = Column(*form, "STOREQTY01");
    ASSERT_GE(column, 0);
    EXPECT_EQ(form->DBGrid2->Columns()[static_cast<std::size_t>(column)].title, "Qty");
    EXPECT_EQ(platform::trim(form->DBGrid2->CellText(Row(*form, "1003"), column)), "4");

    pui::click(*create_all);
    const auto notes = scripted.calls_of(pui::CallKind::Information);
    ASSERT_EQ(notes.size(), 1u) << scripted.transcript();
    for (const char* part : {"Store orders created:", "Demo Store: PO-00003", "Demo North: PO-00004"})
        EXPECT_NE(notes[0].text.find(part), std::string::npos) << part << " in " << notes[0].text;
    EXPECT_EQ(stored("PORDERS.DBF", "PO-00003", "", "STORE_"), "1");
    EXPECT_EQ(stored("PORDERS.DBF", "PO-00004", "", "STORE_"), "2");
    EXPECT_EQ(quantity("PO-00003", "1001", "ORDERED"), 5);
    EXPECT_EQ(quantity("PO-00003", "1003", "ORDERED"), -1); // no line without the store's quantity
    EXPECT_EQ(quantity("PO-00004", "1001", "ORDERED"), 2);
    EXPECT_EQ(quantity("PO-00004", "1003", "ORDERED"), 4);
}

// Double-clicks: the first columns open the item detail dialog in mode 1, another column in
// mode 0; a title sorts when its column sorts; CODE opens the quick item form with
// AUTOPLUCREATE; the grid comes back to the same row after the rebuild.
TEST_F(LineGridWindowTest, DoubleClicksOpenTheDialogsAndComeBackToTheSameRow) {
    auto form = Make();
    OpenOrder(*form, "PO-00001");
    std::vector<int> modes;
    form->Workbench()->Rows().hooks.RunItemDetailDialog = [&](int mode) {
        modes.push_back(mode);
        return 1;
    };
    std::vector<std::string> sorted, quick;
    form->SortLinesByColumn = [&](const std::string& field) {
        sorted.push_back(field);
        return field == "CODE";
    };
    form->QuickItemEdit = [&](const std::string& code) {
        quick.push_back(code);
        return true;
    };
    pd::Table& working = *form->Workbench()->Table(WorkbenchTable::Working);
    const int code_col = Column(*form, "CODE");
    const int desc_col = Column(*form, "DESC");
    ASSERT_GE(code_col, 1);
    ASSERT_GE(desc_col, 1);
    const int second = Row(*form, "1002");
    form->DBGrid2->setCurrentCell(second, 0);
    form->DBGrid2DblClick(second, 0);
    EXPECT_EQ(modes, std::vector<int>{1});
    // The title of CODE sorts; nothing more.
    form->DBGrid2DblClick(-1, code_col);
    EXPECT_EQ(sorted, std::vector<std::string>{"CODE"});
    EXPECT_EQ(modes.size(), 1u);
    // Another column: the dialog in mode 0, then back on the row of 1002.
    form->DBGrid2->setCurrentCell(Row(*form, "1002"), desc_col);
    form->DBGrid2DblClick(Row(*form, "1002"), desc_col);
    EXPECT_EQ(modes, (std::vector<int>{1, 0}));
    EXPECT_EQ(platform::trim(working.FieldByName("CODE").AsString()), "1002");
    // CODE with AUTOPLUCREATE: the quick item form for the row's code.
    form->Workbench()->Options().AUTOPLUCREATE = true;
    form->DBGrid2->setCurrentCell(Row(*form, "1002"), code_col);
    form->DBGrid2DblClick(Row(*form, "1002"), code_col);
    EXPECT_EQ(quick, std::vector<std::string>{"1002"});
    EXPECT_EQ(modes.size(), 2u);
    EXPECT_EQ(platform::trim(working.FieldByName("CODE").AsString()), "1002");
    // The buttons are enabled again.
    EXPECT_TRUE(form->ButtonP8B8->isEnabled());
}

} // namespace
} // namespace orderdesk
