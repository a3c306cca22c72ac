// The order screen in the window, offscreen: opening an order from the list switches to the
// order screen with its caption, grid, menus and the stacked button column; an order without a
// number leaves the opening screen.
#include <QAction>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <gtest/gtest.h>

#include "../support/demo_store_fixture.h"
#include "orderdesk/workbench/i_ordr1p.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/time/clock.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/scripted_ui.h"
#include "shared/settings/setup_context.h"
#include "temp_dir.h"

namespace orderdesk {
namespace {

namespace pd = platform::data;
namespace pui = platform::ui;

class OrderScreenWindowTest : public orderdesk_test::DemoStoreTest {
protected:
    pui::ScriptedUi scripted;
    pui::ScopedUi scoped{scripted};

    void SetUp() override { BuildDemoStore("[PORDERS]\r\n"); }
    std::unique_ptr<TForm1> Make() {
        OrderDeskServices services{setup, scripted, clock};
        services.current_directory = dir.path();
        auto form = std::make_unique<TForm1>(std::move(services));
        form->Show();
        return form;
    }
    void AddOrder(TForm1& form, const std::string& ponum, long status) {
        pd::Table& orders = *form.TablePORDERS;
        orders.Append();
        orders.FieldByName("PONUM").SetAsString(ponum);
        orders.FieldByName("STATUS").SetAsInteger(status);
        orders.FieldByName("VENDOR").SetAsString("V100");
        orders.Post();
        pd::Table& lines = *form.Workbench()->Table(WorkbenchTable::SavedLines);
        for (const char* code : {"1001", "1002"}) {
            lines.Append();
            lines.FieldByName("PONUM").SetAsString(ponum);
            lines.FieldByName("CODE").SetAsString(code);
            lines.FieldByName("ORDERED").SetAsFloat(6);
            lines.Post();
        }
        form.ApplyView(OrderView::All);
        ASSERT_TRUE(orders.FindKey({pd::FieldValue{ponum}}));
    }
    QPushButton* Button(TForm1& form, OrderControl control) {
        return form.Panel23b->findChild<QPushButton*>(ControlInfo(control).name);
    }
};

TEST_F(OrderScreenWindowTest, EditOpensThePrintedOrderOnTheOrderScreen) {
    auto form = Make();
    AddOrder(*form, "PO-00007", 1);
    form->ButtonP8B8->click(); // "Edit"
    EXPECT_EQ(form->PageControl3->currentWidget(), form->Viewing);
    EXPECT_EQ(form->Caption(), form->Workbench()->Title() + "  [Order#: PO-00007]");
    EXPECT_TRUE(form->MainMenu3Merged());
    EXPECT_FALSE(form->MainMenu2Merged());
    EXPECT_EQ(form->DBGrid2->DataSource()->GetDataSet()->RecordCount(), 2);
    const auto& columns = form->DBGrid2->Columns();
    int code_column = -1;
    for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].field_name == "CODE") code_column = static_cast<int>(i);
    ASSERT_GE(code_column, 0);
    EXPECT_EQ(form->DBGrid2->CellText(0, code_column), "1001");
    // The header follows the order; a printed order's vendor is read-only, its delivery date not.
    EXPECT_TRUE(form->HeaderControls.at("VENDOR")->ReadOnly());
    EXPECT_FALSE(form->HeaderControls.at("DDATE")->ReadOnly());
    QAction* unpost = form->OrderAction(OrderControl::MenuUnPost);
    EXPECT_TRUE(unpost->isVisible());
    EXPECT_EQ(unpost->text().toStdString(), "Reopen");
    // The button column: stacked from 5 pixels below Panel7, 2 apart, "Add" first, "Close" last.
    QPushButton* add = Button(*form, OrderControl::Add);
    QPushButton* close = Button(*form, OrderControl::Close);
    ASSERT_TRUE(add->isVisible() && close->isVisible());
    EXPECT_EQ(add->y(), form->Panel7->geometry().bottom() + 1 + 5);
    EXPECT_EQ(add->property("TabOrder").toInt(), 1);
    int last_bottom = add->y() - 2;
    int last_tab = 0;
    for (int i = 0; i < kOrderButtonCount; ++i) {
        QPushButton* button = Button(*form, static_cast<OrderControl>(i));
        if (!button->isVisible()) continue;
        EXPECT_EQ(button->y(), last_bottom + 2) << button->objectName().toStdString();
        EXPECT_EQ(button->property("TabOrder").toInt(), last_tab + 1);
        last_bottom = button->y() + button->height();
        last_tab = button->property("TabOrder").toInt();
    }
    EXPECT_EQ(close->property("TabOrder").toInt(), last_tab);
    for (OrderControl hidden :
         {OrderControl::Del, OrderControl::AutoGenerate, OrderControl::PrintPurchaseOrder})
        EXPECT_FALSE(Button(*form, hidden)->isVisible());
    // "Close" leaves the order screen for the list.
    close->click();
    EXPECT_EQ(form->PageControl3->currentWidget(), form->Opening);
    EXPECT_TRUE(form->MainMenu2Merged());
    EXPECT_FALSE(form->MainMenu3Merged());
}

TEST_F(OrderScreenWindowTest, AnOrderWithoutNumberStaysOnTheList) {
    auto form = Make();
    form->TablePORDERS->SetRange({pd::FieldValue{std::string("ZZ")}}, {pd::FieldValue{std::string("ZZ")}});
    form->MMOrderDetails1Click();
    EXPECT_EQ(form->PageControl3->currentWidget(), form->Opening);
    EXPECT_EQ(form->Caption(), form->Workbench()->Title());
}

} // namespace
} // namespace orderdesk
