// The order screen in the window, offscreen: opening an order from the list switches to the
// order screen with its caption, grid, menus and the stacked button column; an order without a
// number leaves the opening screen; the order screen fits a 1024 x 768 screen.
#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTabWidget>
#include <gtest/gtest.h>

#include "../support/demo_store_fixture.h"
#include "orderdesk/workbench/order_window.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/text/strings.h"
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
    // The demo order PO-00001 of the given type on the order screen, in a 1024 x 768 window.
    void CheckOrderScreenAt1024By768(TForm1& form, long type);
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

// The demo order on a 1024 x 768 screen: the window fits, every totals and header label stands
// beside its control, and the vendor box, the totals and the visible buttons lie inside it.
TEST_F(OrderScreenWindowTest, TheOrderScreenFitsA1024By768Screen) {
    auto form = Make();
    EXPECT_LE(form->width(), 1024);
    EXPECT_LE(form->height(), 768);
    form->ApplyView(OrderView::All);
    for (const long type : {0L, 1L}) {
        SCOPED_TRACE("order type " + std::to_string(type));
        CheckOrderScreenAt1024By768(*form, type);
        Button(*form, OrderControl::Close)->click();
    }
}

// At a head office: the list, a vendor order (with "Send To Store") and a multi-store order
// (its store panel beside the product code entry) each fit 1024 x 768; on the multi-store
// order nothing overlaps, the grid's scroll bar is inside the window and scrolls to the store
// columns.
TEST_F(OrderScreenWindowTest, AtAHeadOfficeTheListAndBothOrderLayoutsFitA1024By768Screen) {
    setup.SysHeadOffice = true;
    auto form = Make();
    form->ApplyView(OrderView::All);
    EXPECT_LE(form->minimumSizeHint().width(), 1024);
    EXPECT_LE(form->minimumSizeHint().height(), 768);
    form->resize(1024, 768);
    for (QLayout* layout : form->findChildren<QLayout*>())
        layout->activate();
    const auto rect_of = [&](QWidget* w) { return QRect(w->mapTo(form.get(), QPoint(0, 0)), w->size()); };
    EXPECT_TRUE(form->rect().contains(rect_of(form->CheckBox1))) << "View All";
    for (const long type : {1L, 2L}) {
        SCOPED_TRACE("order type " + std::to_string(type));
        CheckOrderScreenAt1024By768(*form, type);
        if (type == 2) {
            ASSERT_NE(form->MultiStorePanel, nullptr);
            ASSERT_TRUE(form->MultiStorePanel->isVisible());
            const QRect panel = rect_of(form->MultiStorePanel);
            EXPECT_TRUE(form->rect().contains(panel));
            QWidget* others[] = {form->Panel6, form->GroupBoxNewCodes, form->DBGrid2, form->Panel4,
                                 form->PanelTotals, form->Panel23b};
            for (QWidget* other : others)
                EXPECT_FALSE(panel.intersects(rect_of(other))) << other->objectName().toStdString();
            for (QWidget* child : form->Panel6->findChildren<QWidget*>())
                if (child->isVisible()) EXPECT_FALSE(panel.intersects(rect_of(child))) << "on the search row";
            auto* create_all = form->Viewing->findChild<QPushButton*>(
                ControlInfo(OrderControl::CreateAllPurchaseOrders).name);
            ASSERT_TRUE(create_all && create_all->isVisible());
            EXPECT_TRUE(form->rect().contains(rect_of(create_all)));
            for (QWidget* w : std::initializer_list<QWidget*>{form->StoreReorderButton, form->StoreClearButton,
                                                             form->LabelMinOrderAmt, form->LabelStoreOrderAmt}) {
                EXPECT_TRUE(panel.contains(rect_of(w))) << w->objectName().toStdString();
                EXPECT_GE(w->width(), w->minimumSizeHint().width()) << w->objectName().toStdString();
            }
            // The grid scrolls sideways to the store's quantity column, its bar inside the window.
            QScrollBar* bar = form->DBGrid2->horizontalScrollBar();
            int quantity = -1;
            const auto& columns = form->DBGrid2->Columns();
            for (std::size_t i = 0; i < columns.size(); ++i)
                if (platform::upper_cp1252(columns[i].field_name) == "STOREQTY00") quantity = static_cast<int>(i);
            ASSERT_GE(quantity, 0);
            bar->setValue(bar->maximum());
            const int right_edge = form->DBGrid2->columnViewportPosition(quantity) +
                                   form->DBGrid2->columnWidth(quantity);
            EXPECT_LE(right_edge, form->DBGrid2->viewport()->width());
            EXPECT_GE(form->DBGrid2->columnViewportPosition(quantity), 0);
            if (bar->maximum() > 0) {
                EXPECT_TRUE(bar->isVisible());
                EXPECT_TRUE(form->rect().contains(rect_of(bar)));
            }
        }
        Button(*form, OrderControl::Close)->click();
    }
}

void OrderScreenWindowTest::CheckOrderScreenAt1024By768(TForm1& f, long type) {
    TForm1* form = &f;
    pd::Table& orders = *form->TablePORDERS;
    ASSERT_TRUE(orders.FindKey({pd::FieldValue{"PO-00001"}}));
    // The program keeps the type of an order with a vendor at 1: a warehouse order has none.
    orders.Edit();
    orders.FieldByName("VENDOR").SetAsString(type == 0 ? "" : "V100");
    orders.FieldByName("TYPE").SetAsInteger(type);
    orders.Post();
    form->ButtonP8B8->click(); // "Edit"
    ASSERT_EQ(form->PageControl3->currentWidget(), form->Viewing);
    EXPECT_LE(form->minimumSizeHint().width(), 1024);
    EXPECT_LE(form->minimumSizeHint().height(), 768);
    form->resize(1024, 768);
    form->layout()->activate();
    for (QLayout* layout : form->findChildren<QLayout*>())
        layout->activate();
    ASSERT_EQ(form->size(), QSize(1024, 768));
    const QRect window = form->rect();
    const auto rect_of = [&](QWidget* w) { return QRect(w->mapTo(form, QPoint(0, 0)), w->size()); };
    const auto expect_beside = [&](QWidget* label, QWidget* control, const std::string& what) {
        SCOPED_TRACE(what);
        ASSERT_TRUE(label->isVisible() && control->isVisible());
        const QRect l = rect_of(label), c = rect_of(control);
        EXPECT_TRUE(window.contains(l)) << l.x() << "," << l.y() << " " << l.width() << "x" << l.height();
        EXPECT_TRUE(window.contains(c)) << c.x() << "," << c.y() << " " << c.width() << "x" << c.height();
        EXPECT_LT(l.right(), c.left());
        EXPECT_LE(c.left() - l.right(), 40);
        EXPECT_LE(std::abs(l.center().y() - c.center().y()), 3);
        EXPECT_GE(l.width(), label->minimumSizeHint().width());
    };
    for (const char* name : {"LabelTTLCOST", "LabelTTLDISC", "LabelSUBTTLCOST", "LabelTTLFGHT", "LabelTTLBDEP",
                             "LabelTTLTAX1", "LabelTTLTAX2", "LabelTTLOrderC"}) {
        QLabel* value = form->TotalsLabels.at(name);
        QLabel* caption = form->PanelTotals->findChild<QLabel*>(QString(name) + "Caption");
        ASSERT_NE(caption, nullptr) << name;
        expect_beside(caption, value, name);
        EXPECT_GE(value->width(), value->minimumSizeHint().width()) << name;
    }
    // A multi-store order costs its store quantities (none on the demo order).
    EXPECT_EQ(form->TotalsLabels.at("LabelTTLOrderC")->text().toStdString(), type == 2 ? "0.00" : "30.90");
    // The header: each caption in the column before its control.
    auto* header = qobject_cast<QGridLayout*>(form->Panel4->layout());
    ASSERT_NE(header, nullptr);
    int pairs = 0;
    for (int row = 0; row < header->rowCount(); ++row)
        for (int column = 0; column + 1 < header->columnCount(); column += 2) {
            // The visible widget of a cell (the vendor box and "Warehouse" share one).
            const auto shown_at = [&](int r, int c) -> QWidget* {
                for (int i = 0; i < header->count(); ++i) {
                    int at_row = 0, at_column = 0, rows = 0, columns = 0;
                    header->getItemPosition(i, &at_row, &at_column, &rows, &columns);
                    QWidget* w = header->itemAt(i)->widget();
                    if (at_row == r && at_column == c && w && w->isVisible()) return w;
                }
                return nullptr;
            };
            auto* label = qobject_cast<QLabel*>(shown_at(row, column));
            if (!label || label == form->lblVendName) continue; // the vendor's name line, no caption
            QWidget* control = shown_at(row, column + 1);
            ASSERT_NE(control, nullptr) << label->text().toStdString() << " stands alone";
            expect_beside(label, control, label->text().toStdString());
            ++pairs;
        }
    EXPECT_GE(pairs, 8);
    // The date boxes show their whole date.
    for (const char* name : {"DBEdit2", "DBEdit6"}) {
        auto* box = form->Panel4->findChild<QLineEdit*>(name);
        ASSERT_NE(box, nullptr) << name;
        EXPECT_GE(box->width(), box->fontMetrics().horizontalAdvance(QStringLiteral("12/31/2026")) + 8)
            << name << " " << box->width();
    }
    // A vendor order shows the vendor box; any other shows "Warehouse" in its place.
    EXPECT_EQ(form->DBLookupComboBox2->isVisible(), type != 0);
    EXPECT_EQ(form->Label15->isVisible(), type == 0);
    if (type != 0) {
        EXPECT_TRUE(window.contains(rect_of(form->DBLookupComboBox2)));
        EXPECT_GE(form->DBLookupComboBox2->width(), form->DBLookupComboBox2->minimumSizeHint().width());
    }
    const auto cell = [&](QWidget* w) {
        int row = -1, column = -1, rows = 0, columns = 0;
        header->getItemPosition(header->indexOf(w), &row, &column, &rows, &columns);
        return std::pair{row, column};
    };
    EXPECT_EQ(cell(form->Label15), cell(form->DBLookupComboBox2));
    EXPECT_TRUE(window.contains(rect_of(form->DBGrid2)));
    int shown = 0;
    for (int i = 0; i < kOrderButtonCount; ++i) {
        QPushButton* button = Button(*form, static_cast<OrderControl>(i));
        if (!button->isVisible()) continue;
        ++shown;
        EXPECT_TRUE(window.contains(rect_of(button))) << button->objectName().toStdString();
    }
    EXPECT_GT(shown, 5);
}

} // namespace
} // namespace orderdesk
