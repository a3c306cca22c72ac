// The item window's edition sheets over built tables: the Summary page's prices from margins
// and its sale display, the Tidemoor marine page over BmPluEx.dbf, the Brantel page's field
// texts and the Quillan revenue and ledger fields kept per store.
#include "plu_form_fixture.h"

#include "backoffice/language/tidemoor.h"
#include "shared/tables/table_classes.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_controls.h"
#include "shared/settings/storetag.h"

#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabBar>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <utility>

namespace plu_test {
namespace {

// Shared base of the page tests below. Its helpers fill the lookup tables, imitate the user's
// input and read results back from disk, so that a test can tell what the window shows from what
// has been posted.
class PluEditionSheetTest : public PluFormTest {
protected:
    void department(int code, const char* name, double target) {
        add("DEPT", [&](pd::Table& t) {
            t.FieldByName("CODE").SetAsInteger(code);
            t.FieldByName("NAME").SetAsString(name);
            t.FieldByName("TARGETGM").SetAsFloat(target);
        });
    }
    void category(const char* code, const char* desc) {
        add("CATEGORY", [&](pd::Table& t) {
            t.FieldByName("CODE").SetAsString(code);
            t.FieldByName("DESC").SetAsString(desc);
        });
    }
    // The event goes straight to the widget and is handled before this returns, so no focus,
    // visible window or event loop is needed, and the caller can check the result on its next
    // line.
    static void press(QWidget* w, Qt::Key key, const QString& text) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(w, &event);
    }
    // Setting the index from code does not make Qt emit activated, which stands for a choice by
    // the user, so it is emitted by hand. The ASSERT leaves only this helper; callers wrap the
    // call in ASSERT_NO_FATAL_FAILURE to stop as well.
    static void choose(pu::ComboBox* combo, const std::string& item) {
        const int index = combo->IndexOf(item);
        ASSERT_GE(index, 0) << item;
        combo->setCurrentIndex(index);
        Q_EMIT combo->activated(index);
    }
    // Reads the window's own current row, including values not yet posted. The window must have
    // been opened first.
    double value(const char* name) const { return window->Table1->FieldByName(name).AsFloat(); }
    // PLU.DBF read again from the file (another cursor than the window's).
    template <class Check> void read_item(const std::string& code, Check&& check, const char* table = "PLU") {
        pd::Table t;
        t.SetDatabaseName(data());
        t.SetTableName(table);
        t.Open();
        bool found = false;
        // The scan does not stop at the first hit: check runs for each row with this code. In
        // PLUSTORE an item may have rows for several stores, so a check there must look at STORE_
        // itself if it means one store.
        for (t.First(); !t.Eof(); t.Next())
            if (platform::trim(t.FieldByName("CODE").AsString()) == code) {
                found = true;
                check(t);
            }
        EXPECT_TRUE(found) << code << " in " << table;
    }
    // Counts posted rows through a cursor of its own. Codes are trimmed before comparing, so an
    // empty code counts the rows whose CODE is blank.
    int rows_with(const char* table, const std::string& code) {
        pd::Table t;
        t.SetDatabaseName(data());
        t.SetTableName(table);
        t.Open();
        int n = 0;
        for (t.First(); !t.Eof(); t.Next())
            if (platform::trim(t.FieldByName("CODE").AsString()) == code) ++n;
        return n;
    }
};

// --- Summary page ---

TEST_F(PluEditionSheetTest, ANewItemTakesItsDepartmentsTargetMarginUntilAPriceIsKeyed) {
    // Two targets are needed: 40 gives an ordinary price, while 100 is the limit at which cost /
    // (1 - margin) would divide by zero.
    department(12, "Produce", 40);
    department(14, "Bakery", 100);
    bo::TFrmPLUman& w = open();
    ASSERT_NE(w.SheetVerdellGMPerc, nullptr);
    ASSERT_NE(w.SheetVerdellSellingPrice, nullptr);
    EXPECT_EQ(w.SheetVerdellSellingPrice->DataField(), "PRICE");
    EXPECT_EQ(w.SheetVerdellCurrentCost->DataField(), "ACTUALCOST");
    EXPECT_EQ(w.SheetVerdellListPrice->DataField(), "COST");
    EXPECT_EQ(w.SheetVerdellSaleStart->DataField(), "SALE_SDATE");
    EXPECT_TRUE(w.SummarySheet->isAncestorOf(w.SheetVerdellSaleStart)) << "moved beside its caption";
    EXPECT_EQ(w.findChild<QLabel*>("Label74")->buddy(), w.SheetVerdellGMPerc);
    EXPECT_FALSE(w.NewItemFlag());

    w.Table1->Append();
    EXPECT_TRUE(w.NewItemFlag());
    w.Table1->FieldByName("CODE").SetAsString("5001");
    // Picking the department copies its target into the margin box at once, but a price needs a
    // cost too, so PRICE stays 0 until ACTUALCOST is set.
    ASSERT_NO_FATAL_FAILURE(choose(w.SheetVerdellDept, "12 - Produce"));
    EXPECT_EQ(w.Table1->FieldByName("DEPT").AsInteger(), 12) << "the page's list edits the department";
    EXPECT_EQ(w.SheetVerdellGMPerc->Text(), "40.00");
    EXPECT_DOUBLE_EQ(value("PRICE"), 0) << "no current cost yet";
    // The cost change alone recalculates the price while the item is new: 6 / (1 - 0.40) = 10. No
    // key or Enter is involved.
    w.Table1->FieldByName("ACTUALCOST").SetAsFloat(6);
    EXPECT_NEAR(value("PRICE"), 10, 1e-9);
    EXPECT_EQ(w.SheetVerdellGMPerc->Text(), "40.00");
    // A target margin of 100 gives no price.
    ASSERT_NO_FATAL_FAILURE(choose(w.SheetVerdellDept, "14 - Bakery"));
    EXPECT_EQ(w.SheetVerdellGMPerc->Text(), "100.00");
    EXPECT_DOUBLE_EQ(value("PRICE"), 0);
    // Going back to 40 restores the price from the unchanged cost of 6, so the 0 given by the
    // other department is not a lasting state.
    ASSERT_NO_FATAL_FAILURE(choose(w.SheetVerdellDept, "12 - Produce"));
    EXPECT_NEAR(value("PRICE"), 10, 1e-9);

    // A key in the selling price ends the new-item pricing.
    press(w.SheetVerdellSellingPrice, Qt::Key_1, "1");
    EXPECT_FALSE(w.NewItemFlag());
    // The key press above ended the automatic pricing; the price itself is set through the field.
    // With the pricing still on, choosing the department with target 100 would turn 12.5 back into
    // 0, and that is what the next steps rule out.
    w.Table1->FieldByName("PRICE").SetAsFloat(12.5);
    ASSERT_NO_FATAL_FAILURE(choose(w.SheetVerdellDept, "14 - Bakery"));
    w.Table1->FieldByName("ACTUALCOST").SetAsFloat(7);
    EXPECT_DOUBLE_EQ(value("PRICE"), 12.5);
    w.Table1->Post();
    EXPECT_FALSE(w.NewItemFlag());
    read_item("5001", [](pd::Table& t) { EXPECT_DOUBLE_EQ(t.FieldByName("PRICE").AsFloat(), 12.5); });
}

TEST_F(PluEditionSheetTest, TheSummaryHistoryTitlesShowTheirTextsNotTheirNames) {
    bo::TFrmPLUman& w = open();
    const std::pair<const char*, const char*> titles[] = {{"Label78", "Monthly Sales"},
                                                          {"Label79", "Weekly Sales"},
                                                          {"Label82", "Product Change History"},
                                                          {"lblSalesHistory", "Sales History"}};
    // A title that has lost its text would show its component name, so each label is looked up by
    // name and its text compared with the wording expected on the page.
    for (const auto& [name, text] : titles) {
        SCOPED_TRACE(name);
        auto* title = w.findChild<QLabel*>(QString::fromLatin1(name));
        ASSERT_NE(title, nullptr);
        EXPECT_EQ(title->text().toStdString(), text);
    }
}

TEST_F(PluEditionSheetTest, TheDepartmentCodeIsTheTextBeforeTheDash) {
    department(12, "Produce", 40);
    bo::TFrmPLUman& w = open();
    w.Table1->Edit();
    // The list entry has the form code, dash, name. SheetDeptCode returns the trimmed part before
    // the dash, here 12.
    ASSERT_NO_FATAL_FAILURE(choose(w.SheetVerdellDept, "12 - Produce"));
    EXPECT_EQ(w.SheetDeptCode(), "12");
    w.Table1->Cancel();
    // An entry with no dash has no code part, so the result is empty rather than the whole text.
    w.SheetVerdellDept->AddItem("Produce");
    w.SheetVerdellDept->SetItemIndex(w.SheetVerdellDept->IndexOf("Produce"));
    EXPECT_EQ(w.SheetDeptCode(), "");
    // Without a dash a new item's margin stays where it was.
    w.Table1->Append();
    w.Table1->FieldByName("ACTUALCOST").SetAsFloat(6);
    // The change handler is called directly while the dashless entry is selected. The item is new
    // and has a cost of 6, so any target margin taken from a department would show up as a price
    // other than 0.
    w.SheetVerdellDeptChange();
    EXPECT_DOUBLE_EQ(value("PRICE"), 0);
    // Department 0 and the unknown department 99 both give 0, so a caller cannot tell a missing
    // department from one whose target is 0.
    EXPECT_DOUBLE_EQ(w.DeptTargetGM(12), 40);
    EXPECT_DOUBLE_EQ(w.DeptTargetGM(0), 0);
    EXPECT_DOUBLE_EQ(w.DeptTargetGM(99), 0);
    w.Table1->Cancel();
    EXPECT_FALSE(w.NewItemFlag());
}

TEST_F(PluEditionSheetTest, MarkupAndSaleDiscountSetThePrices) {
    bo::TFrmPLUman& w = open();
    ASSERT_EQ(w.Table1->FieldByName("CODE").AsString(), "1001");
    w.Table1->Edit();
    // Markup is counted on cost, margin on price. A markup of 25 on a cost of 8 gives 8 * 1.25 =
    // 10, whereas a margin of 25 would give 10.67.
    w.Table1->FieldByName("ACTUALCOST").SetAsFloat(8);
    w.SheetVerdellMarkupPerc->SetText("25");
    EXPECT_DOUBLE_EQ(w.LastMarkup(), 25);
    w.SheetVerdellMarkupPerc->SetText("abc");
    EXPECT_DOUBLE_EQ(w.LastMarkup(), 25) << "not a number: the last markup stays";
    // Typing only updates the remembered markup; Enter applies it. The box still holds abc here,
    // so the price comes from the last valid number, 25.
    press(w.SheetVerdellMarkupPerc, Qt::Key_Return, "\r");
    EXPECT_NEAR(value("PRICE"), 10, 1e-9);

    // Margin % at Enter: the price for that margin; not a number changes nothing.
    w.Table1->FieldByName("ACTUALCOST").SetAsFloat(6);
    w.SheetVerdellGMPerc->SetText("x");
    press(w.SheetVerdellGMPerc, Qt::Key_Return, "\r");
    EXPECT_NEAR(value("PRICE"), 10, 1e-9);
    w.SheetVerdellGMPerc->SetText("50");
    press(w.SheetVerdellGMPerc, Qt::Key_Return, "\r");
    EXPECT_NEAR(value("PRICE"), 12, 1e-9);

    w.Table1->FieldByName("PRICE").SetAsFloat(20);
    // Setting the sale price fills the discount box in the other direction: (20 - 15) / 20 = 25
    // percent, shown with one decimal.
    w.Table1->FieldByName("SALE_PRICE").SetAsFloat(15);
    EXPECT_EQ(w.SheetVerdellSaleDiscPerc->Text(), "25.0") << "the sale price's change shows its discount";
    // At Enter the discount is taken from the regular price, not from the current sale price: 20 *
    // (1 - 0.10) = 18. Taken from the old sale price of 15 it would be 13.5.
    w.SheetVerdellSaleDiscPerc->SetText("10");
    press(w.SheetVerdellSaleDiscPerc, Qt::Key_Return, "\r");
    EXPECT_NEAR(value("SALE_PRICE"), 18, 1e-9);
    EXPECT_EQ(w.SheetVerdellSaleDiscPerc->Text(), "10.0");
    // A discount of 0 does not raise the sale price to the full 20. The price stays at 18, and the
    // box is merely reformatted to 0.0.
    w.SheetVerdellSaleDiscPerc->SetText("0");
    press(w.SheetVerdellSaleDiscPerc, Qt::Key_Return, "\r");
    EXPECT_NEAR(value("SALE_PRICE"), 18, 1e-9);
    EXPECT_EQ(w.SheetVerdellSaleDiscPerc->Text(), "0.0");
    // A read-only field takes no key at all.
    w.SheetVerdellSaleDiscPerc->SetText("50");
    // Were Enter handled, 50 would give a sale price of 10 and the text would become 50.0. Both
    // staying as they were shows that neither the calculation nor the formatting ran.
    w.SheetVerdellSaleDiscPerc->setReadOnly(true);
    press(w.SheetVerdellSaleDiscPerc, Qt::Key_Return, "\r");
    EXPECT_NEAR(value("SALE_PRICE"), 18, 1e-9);
    EXPECT_EQ(w.SheetVerdellSaleDiscPerc->Text(), "50");
    w.Table1->Post();
    read_item("1001", [](pd::Table& t) {
        EXPECT_NEAR(t.FieldByName("SALE_PRICE").AsFloat(), 18, 1e-9);
        EXPECT_NEAR(t.FieldByName("PRICE").AsFloat(), 20, 1e-9);
    });
}

// The label has three looks: green while the sale is on, red when a sale price exists but today is
// outside its dates or there are none, and the plain button colour without a sale price.
TEST_F(PluEditionSheetTest, TheSalePriceLabelShowsWhetherTheSaleIsOn) {
    bo::TFrmPLUman& w = open();
    ASSERT_NE(w.lblSalePrice, nullptr);
    EXPECT_EQ(w.lblSalePrice->text().toStdString(), "Sale Price:");
    struct Case {
        const char* name;
        double sale_price;
        double first, last; // days from today (the clock's 2026-03-10); 1e9: no date
        QColor back, text;
    };
    // Marks a missing date. It is assigned and compared but never calculated with, so the exact
    // floating-point comparison in the loop is reliable.
    const double none = 1e9;
    // The last day counts as part of the sale, hence the case ending at day 0. The final case has
    // dates that include today but a price of 0, so the price is tested ahead of the dates.
    const Case cases[] = {
        {"during the sale", 5, -3, 4, QColor(0, 128, 0), Qt::white},
        {"on its last day", 5, -3, 0, QColor(0, 128, 0), Qt::white},
        {"before it", 5, 2, 9, QColor(200, 0, 0), Qt::white},
        {"after it", 5, -9, -1, QColor(200, 0, 0), Qt::white},
        {"without dates", 5, none, none, QColor(200, 0, 0), Qt::white},
        {"without a sale price", 0, -3, 4, pu::button_face_color(), Qt::black},
    };
    // Dates are day numbers, so adding a case's offset moves by whole days: -3 gives 7 March and 4
    // gives 14 March.
    const double today = platform::encode_date(2026, 3, 10);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.Table1->Edit();
        w.Table1->FieldByName("SALE_PRICE").SetAsFloat(c.sale_price);
        for (const auto& [field, day] : {std::pair{"SALE_SDATE", c.first}, std::pair{"SALE_EDATE", c.last}}) {
            // All cases reuse the same item. A missing date has to be cleared explicitly, or the
            // dates posted by the preceding case would still apply.
            if (day == none) w.Table1->FieldByName(field).Clear();
            else w.Table1->FieldByName(field).SetAsDateTime(today + day);
        }
        w.Table1->Post();
        EXPECT_EQ(w.lblSalePrice->palette().color(QPalette::Window), c.back);
        EXPECT_EQ(w.lblSalePrice->palette().color(QPalette::WindowText), c.text);
    }
}

// --- Tidemoor marine page ---

class PluMarineTest : public PluEditionSheetTest {
protected:
    void SetUp() override {
        // The base set-up runs first, as the steps after it write into the environment it
        // prepares.
        PluEditionSheetTest::SetUp();
        build("BMPLUEX");
        // Four categories are tied to marine roles by their codes. G1 is added to the CATEGORY
        // table below but has no entry here, which makes it the ordinary category the tests
        // compare with.
        main_ini("[CLIENT]\r\nNAME=Tidemoor Marine\r\n[category]\r\nBoat=B1\r\nMotor=M1\r\nMotor2=M2\r\n"
                 "Trailer=T1\r\n");
        for (const auto& [code, desc] : {std::pair{"B1", "Boats"}, std::pair{"M1", "Motors"},
                                         std::pair{"M2", "Second Motors"}, std::pair{"T1", "Trailers"},
                                         std::pair{"G1", "Gear"}})
            category(code, desc);
    }
    // The window as the main window opens it in the Tidemoor edition (with its categories).
    bo::TFrmPLUman& open_marine() {
        // The old window goes before the services are replaced, because a window is given a plain
        // pointer to them and must not outlive them.
        window.reset();
        services = std::make_unique<bo::MainServices>(setup, clock, ui);
        // The options are read anew on each call, so a test that wants other category codes must
        // write its main ini before it calls open_marine.
        services->ReadMainIniOptions();
        services->ProbePluFields();
        services->CreateTidemoor();
        bo::TFrmPLUman::SetCalledFromMenu(true);
        window = std::make_unique<bo::TFrmPLUman>(bo::MaintenanceEnv{&setup, &clock, &ui, services.get()});
        // The unique_ptr owns the window. If Qt also deleted it on close, it would be destroyed
        // twice.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        return *window;
    }
    // Looks the tab up through its page, so the result does not depend on the tab order.
    std::string tab_text(bo::TFrmPLUman& w) {
        return w.PageControl1->tabText(w.PageControl1->indexOf(w.BoatSheet)).toStdString();
    }
    // isHidden reports the widget's own flag. isVisible would be false for every group in tests
    // that never show the window or select this page.
    bool shown(QWidget* g) { return !g->isHidden(); }
};

TEST_F(PluMarineTest, AMotorTwoCategoryCreatesTheMarineRowAndShowsItsGroup) {
    bo::TFrmPLUman& w = open_marine();
    ASSERT_NE(w.MarineTable(), nullptr);
    ASSERT_NE(w.gbxMotor2, nullptr);
    EXPECT_TRUE(w.PageControl1->isTabVisible(w.PageControl1->indexOf(w.BoatSheet)));
    ASSERT_EQ(w.Table1->FieldByName("CODE").AsString(), "1001");
    EXPECT_EQ(rows_with("BmPluEx", "1001"), 0);
    EXPECT_EQ(tab_text(w), "") << "no marine category: no caption, no group";
    w.Table1->Edit();
    // SetText takes the text of a list entry and stores just its code, as a choice on the screen
    // does. SetAsString would put the raw value into the field.
    w.Table1->FieldByName("CATEGORY").SetText("G1 - Gear");
    EXPECT_EQ(rows_with("BmPluEx", "1001"), 0) << "not a marine category";
    w.Table1->FieldByName("CATEGORY").SetText("M2 - Second Motors");
    EXPECT_EQ(w.Table1->FieldByName("CATEGORY").AsString(), "M2");
    // The marine row is already on disk while the item itself is still being edited. The second
    // cursor in rows_with can count it only because it has been posted.
    EXPECT_EQ(rows_with("BmPluEx", "1001"), 1) << "the marine row is appended and posted";
    w.Table1->Post();
    EXPECT_EQ(tab_text(w), "Motor II");
    EXPECT_TRUE(shown(w.gbxMotor2));
    EXPECT_FALSE(shown(w.gbxBoat));
    EXPECT_FALSE(shown(w.gbxMotor));
    EXPECT_FALSE(shown(w.gbxTrailer));
    // The row is not appended twice.
    w.Table1->Edit();
    w.Table1->FieldByName("CATEGORY").SetText("M2 - Second Motors");
    w.Table1->Post();
    EXPECT_EQ(rows_with("BmPluEx", "1001"), 1);
    // Each marine category shows its caption and groups.
    struct Case {
        const char* category;
        const char* caption;
        bool boat, motor, motor2, trailer;
    };
    for (const Case& c : {Case{"B1 - Boats", "Boat", true, true, true, true},
                          Case{"M1 - Motors", "Motor I", false, true, false, false},
                          Case{"T1 - Trailers", "Trailer", false, false, false, true}}) {
        SCOPED_TRACE(c.caption);
        w.Table1->Edit();
        // Each round moves the same item to another category, so groups shown by the previous
        // round must also be hidden again.
        w.Table1->FieldByName("CATEGORY").SetText(c.category);
        w.Table1->Post();
        EXPECT_EQ(tab_text(w), c.caption);
        EXPECT_EQ(shown(w.gbxBoat), c.boat);
        EXPECT_EQ(shown(w.gbxMotor), c.motor);
        EXPECT_EQ(shown(w.gbxMotor2), c.motor2);
        EXPECT_EQ(shown(w.gbxTrailer), c.trailer);
    }
}

TEST_F(PluMarineTest, NewAndUsedAreExclusiveAndAPendingEditIsSavedAtClose) {
    bo::TFrmPLUman& w = open_marine();
    w.Table1->Edit();
    w.Table1->FieldByName("CATEGORY").SetText("B1 - Boats");
    w.Table1->Post();
    ASSERT_EQ(tab_text(w), "Boat");
    // The marine table belongs to the window, so this reference is good only as long as the window
    // lives.
    bo::TTableBmPluEx& marine = *w.MarineTable();
    // The boxes are addressed by position: 0 and 1 are the boat's New and Used, 3 is the first
    // motor's Used. The text checks below catch a change of order for the boat's pair.
    QCheckBox* boat_new = w.MarineChecks[0];
    ASSERT_EQ(boat_new->text().toStdString(), "New");
    ASSERT_EQ(w.MarineChecks[1]->text().toStdString(), "Used");
    boat_new->click();
    EXPECT_TRUE(marine.FieldByName("BOATNEW").AsBoolean());
    EXPECT_FALSE(marine.FieldByName("BOATUSED").AsBoolean());
    // The pair works like radio buttons. Clicking New a second time clears it and sets Used, so
    // after a click exactly one of the two is set.
    boat_new->click();
    EXPECT_FALSE(marine.FieldByName("BOATNEW").AsBoolean());
    EXPECT_TRUE(marine.FieldByName("BOATUSED").AsBoolean());
    EXPECT_TRUE(w.MarineChecks[1]->isChecked());
    // A motor's Used box clears its New box.
    w.MarineChecks[3]->click();
    EXPECT_TRUE(marine.FieldByName("MTR1USED").AsBoolean());
    EXPECT_FALSE(marine.FieldByName("MTR1NEW").AsBoolean());
    // No Edit call is needed, since the clicks above have already put the marine row into editing.
    marine.FieldByName("BOAT").SetAsString("Skiff");
    ASSERT_NE(marine.State(), pd::DataSetState::Browse) << "the marine row is still being edited";
    // The action starts as Hide so that Free can only have come from FormClose. The handler is
    // called directly, which leaves the window alive for the rest of the test.
    pu::CloseAction action = pu::CloseAction::Hide;
    w.FormClose(action);
    EXPECT_EQ(action, pu::CloseAction::Free);
    // These values are read through another cursor, so they are found only if closing posted the
    // pending marine row.
    read_item(
        "1001",
        [](pd::Table& t) {
            EXPECT_EQ(platform::trim(t.FieldByName("BOAT").AsString()), "Skiff");
            EXPECT_TRUE(t.FieldByName("BOATUSED").AsBoolean());
            EXPECT_FALSE(t.FieldByName("BOATNEW").AsBoolean());
            EXPECT_TRUE(t.FieldByName("MTR1USED").AsBoolean());
        },
        "BmPluEx");
}

TEST_F(PluMarineTest, AQuickAddedMarineItemGetsItsRowAndMovingOnKeepsAPendingEdit) {
    // Two items differing in category, one trailer and one plain, are stored before the window
    // opens and have no marine rows yet.
    add("PLU", [](pd::Table& t) {
        t.FieldByName("CODE").SetAsString("3001");
        t.FieldByName("CATEGORY").SetAsString("T1");
    });
    add("PLU", [](pd::Table& t) {
        t.FieldByName("CODE").SetAsString("3002");
        t.FieldByName("CATEGORY").SetAsString("G1");
    });
    bo::TFrmPLUman& w = open_marine();
    // The quick add's hook, as its save runs it for the saved code.
    struct QuickAddHook : bo::TFrmPLUman {
        // The hook is not open to the test, so a derived struct names it. The pointer still has
        // the base class's member type, which is why it can be called on w, a window that is not a
        // QuickAddHook.
        static auto hook() { return &QuickAddHook::AddQuickAddMarineRow; }
    };
    const auto quick_added = [&](const std::string& code) { (w.*QuickAddHook::hook())(code); };
    quick_added("3002");
    EXPECT_EQ(rows_with("BmPluEx", "3002"), 0) << "not a marine category";
    quick_added("3001");
    EXPECT_EQ(rows_with("BmPluEx", "3001"), 1);
    // Saving the same code again must find the existing row instead of appending a second one.
    quick_added("3001");
    EXPECT_EQ(rows_with("BmPluEx", "3001"), 1) << "once";
    // The trailer row edited, then the window moves to another item: the edit is posted.
    ASSERT_TRUE(w.Table1->Locate("CODE", {std::string("3001")}, {}));
    EXPECT_EQ(tab_text(w), "Trailer");
    // Only the marine table is put into editing; the item stays in browse. Moving to item 1002
    // below therefore has no item post that could carry the trailer's serial number along, and the
    // move itself must save it.
    w.MarineTable()->Edit();
    w.MarineTable()->FieldByName("TRLSN").SetAsString("SN-77");
    ASSERT_TRUE(w.Table1->Locate("CODE", {std::string("1002")}, {}));
    EXPECT_EQ(tab_text(w), "");
    read_item("3001", [](pd::Table& t) { EXPECT_EQ(platform::trim(t.FieldByName("TRLSN").AsString()), "SN-77"); },
              "BmPluEx");
}

TEST_F(PluMarineTest, WithoutConfiguredCodesNoCategoryIsMarine) {
    // Replaces the set-up's ini with one that names the boat code alone. M2 is still in the
    // CATEGORY table but now has no marine role, so choosing it makes no row and leaves the tab
    // without a caption.
    main_ini("[CLIENT]\r\nNAME=Tidemoor Marine\r\n[category]\r\nBoat=B1\r\n");
    bo::TFrmPLUman& w = open_marine();
    w.Table1->Edit();
    w.Table1->FieldByName("CATEGORY").SetText("");
    w.Table1->FieldByName("CATEGORY").SetText("M2 - Second Motors");
    w.Table1->Post();
    EXPECT_EQ(rows_with("BmPluEx", "1001"), 0);
    EXPECT_EQ(tab_text(w), "");
}

// The Boat page as the office screen shows it: a boat item's four groups with every box
// readable beside its caption, nothing overlapping, the page scrolling rather than squeezing,
// and the tab captioned as soon as the category is chosen.
TEST_F(PluMarineTest, TheBoatPageIsReadableAtTheOfficeScreenSizeAndCaptionedBeforeTheSave) {
    bo::TFrmPLUman& w = open_marine();
    // Real geometry is needed here, unlike in the tests above: the window must be shown and its
    // events processed before sizes, positions and isVisible mean anything.
    w.show();
    QApplication::processEvents();
    w.resize(1024, 768); // the office screen
    w.PageControl2->setCurrentWidget(w.TabSheet10); // the window opens on the product list
    QApplication::processEvents();
    // Qt does not shrink a window below its minimum size, so these checks fail if the contents
    // force it to be larger than the screen.
    ASSERT_LE(w.width(), 1024);
    ASSERT_LE(w.height(), 768);
    EXPECT_EQ(tab_text(w), "");

    w.Table1->Edit();
    // The category is chosen through the list the user sees, not through the field, so that the
    // test also covers the path from the control to the caption.
    ASSERT_NO_FATAL_FAILURE(choose(w.DBComboBoxP1E5E, "B1 - Boats"));
    ASSERT_EQ(w.Table1->FieldByName("CATEGORY").AsString(), "B1");
    ASSERT_NE(w.Table1->State(), pd::DataSetState::Browse) << "the item is not saved yet";
    EXPECT_EQ(tab_text(w), "Boat") << "the tab is captioned before the first save";

    // The user clicks the tab.
    QTabBar* tabs = w.PageControl1->tabBar();
    const QPoint at = tabs->tabRect(w.PageControl1->indexOf(w.BoatSheet)).center();
    // The click is built from a press and a release at the tab's centre, sent to the tab bar.
    // Inside this test the name press means this event, not the fixture's key helper.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at), tabs->mapToGlobal(QPointF(at)), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), tabs->mapToGlobal(QPointF(at)), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(tabs, &press);
    QApplication::sendEvent(tabs, &release);
    QApplication::processEvents();
    ASSERT_EQ(w.PageControl1->currentWidget(), w.BoatSheet);
    // isVisible is wanted here instead of shown: it also requires the page and the window around
    // the group to be visible.
    for (QWidget* g : {w.gbxBoat, w.gbxMotor, w.gbxMotor2, w.gbxTrailer}) EXPECT_TRUE(g->isVisible());

    auto* scroll = w.BoatSheet->findChild<QScrollArea*>();
    ASSERT_NE(scroll, nullptr) << "the page scrolls when it must";
    QWidget* form = scroll->widget();
    ASSERT_NE(form, nullptr);
    // Positions are mapped to the window first, because a widget's own coordinates start at its
    // own corner.
    EXPECT_TRUE(w.rect().contains(QRect(scroll->mapTo(&w, QPoint(0, 0)), scroll->size())))
        << "the page's scroll area lies inside the window";
    // Compares the narrowest width the form can take with the width on view. A wider form would
    // need a horizontal bar or would be cut off.
    EXPECT_LE(form->minimumSizeHint().width(), scroll->viewport()->width()) << "no sideways scrolling";

    // The boxes sit in different groups with their own origins. Mapping each one to the form gives
    // coordinates that can be compared with one another.
    auto rect_in_form = [&](QWidget* c) { return QRect(c->mapTo(form, QPoint(0, 0)), c->size()); };
    std::vector<std::pair<std::string, QRect>> placed;
    int edits = 0, checks = 0;
    for (QWidget* c : form->findChildren<QWidget*>()) {
        // Skips what is not on screen. The totals after the loop make sure that this does not
        // quietly skip controls that ought to be visible.
        if (!c->isVisible()) continue;
        auto* edit = qobject_cast<QLineEdit*>(c);
        auto* check = qobject_cast<QCheckBox*>(c);
        if (!edit && !check) continue;
        const std::string name = c->objectName().toStdString();
        SCOPED_TRACE(name);
        const QRect box = rect_in_form(c);
        EXPECT_TRUE(form->rect().contains(box)) << "inside the page's scroll area";
        EXPECT_GE(c->height(), c->minimumSizeHint().height()) << "not squeezed";
        placed.emplace_back(name, box);
        if (check) {
            ++checks;
            EXPECT_FALSE(check->text().isEmpty());
            // A check box carries its own caption, so its width is compared with its full size
            // hint and the search for a separate label is skipped.
            EXPECT_GE(check->width(), check->sizeHint().width()) << "its caption is whole";
            continue;
        }
        ++edits;
        EXPECT_GE(edit->width(), 120) << "wide enough to read";
        // The caption is found by its buddy link, not by position, so a label that merely happens
        // to stand nearby does not count.
        QLabel* caption = nullptr;
        for (QLabel* l : form->findChildren<QLabel*>())
            if (l->buddy() == edit && l->isVisible()) caption = l;
        ASSERT_NE(caption, nullptr) << "a caption beside the box";
        EXPECT_FALSE(caption->text().isEmpty());
        const QRect label = rect_in_form(caption);
        EXPECT_GE(caption->width(), caption->sizeHint().width()) << "the caption is whole";
        // QRect::right is the last column inside the rectangle. A label at 10 with width 100 ends
        // at 109, so a box starting at 120 lies 11 away, within the 40 allowed.
        EXPECT_LE(label.right(), box.left()) << "the caption stands left of its box";
        EXPECT_LE(box.left() - label.right(), 40) << "and close to it";
        // The vertical centre of the box must fall strictly within the label's height; the two
        // need not have the same top or height.
        EXPECT_TRUE(label.top() < box.center().y() && box.center().y() < label.bottom()) << "on its row";
        EXPECT_TRUE(form->rect().contains(label));
        placed.emplace_back(caption->objectName().toStdString(), label);
    }
    // Exact totals keep the loop from passing on an empty page. Whoever adds or removes a marine
    // field has to change them here.
    EXPECT_EQ(edits, 22);
    EXPECT_EQ(checks, 8);
    // Compares each pair once. With 22 edits, their 22 captions and 8 check boxes there are 52
    // rectangles, thus 52 * 51 / 2 = 1326 pairs. Rectangles that merely touch do not intersect.
    for (std::size_t i = 0; i < placed.size(); ++i)
        for (std::size_t j = i + 1; j < placed.size(); ++j)
            EXPECT_FALSE(placed[i].second.intersects(placed[j].second))
                << placed[i].first << " overlaps " << placed[j].first;

    // Optional: a picture of the page is saved when the variable names a directory. Its result is
    // not checked, so it cannot fail the test.
    if (const char* dir = std::getenv("PLU_PAGE_SHOTS"))
        w.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath("boat.png"));

    // A motor alone starts at the top left of the page, and a short window scrolls the page.
    ASSERT_NO_FATAL_FAILURE(choose(w.DBComboBoxP1E5E, "M1 - Motors"));
    QApplication::processEvents();
    EXPECT_EQ(tab_text(w), "Motor I");
    EXPECT_FALSE(w.gbxBoat->isVisible());
    // Being within the first quarter in both directions shows that the hidden boat group leaves no
    // gap where it stood.
    EXPECT_LT(rect_in_form(w.gbxMotor).left(), form->width() / 4);
    EXPECT_LT(rect_in_form(w.gbxMotor).top(), form->height() / 4);
    ASSERT_NO_FATAL_FAILURE(choose(w.DBComboBoxP1E5E, "B1 - Boats"));
    // All four groups are back before the window becomes shorter, so the content no longer fits.
    // The last group must keep its minimum height and the vertical bar must appear.
    w.resize(1024, 420);
    QApplication::processEvents();
    EXPECT_GE(w.gbxTrailer->height(), w.gbxTrailer->minimumSizeHint().height()) << "scrolled, not squeezed";
    EXPECT_TRUE(scroll->verticalScrollBar()->isVisible());
    w.Table1->Cancel();
}

TEST_F(PluEditionSheetTest, OutsideTidemoorTheBoatPageIsHiddenAndNoMarineRowIsMade) {
    // The marine table and a Motor2 code are both present, so the absent row can only be due to
    // the edition, not to missing data or settings.
    build("BMPLUEX");
    main_ini("[category]\r\nMotor2=M2\r\n");
    category("M2", "Second Motors");
    bo::TFrmPLUman& w = open();
    EXPECT_FALSE(w.PageControl1->isTabVisible(w.PageControl1->indexOf(w.BoatSheet)));
    EXPECT_EQ(w.MarineTable(), nullptr);
    w.Table1->Edit();
    w.Table1->FieldByName("CATEGORY").SetText("M2 - Second Motors");
    w.Table1->Post();
    EXPECT_EQ(rows_with("BmPluEx", "1001"), 0);
}

// --- Brantel page ---

TEST_F(PluEditionSheetTest, BrantelFieldTextsShowAndStoreTheirLists) {
    main_ini("[CLIENT]\r\nNAME=Brantel\r\n");
    // A1 has a description and A2 has none; ZZ, used below, is no item at all. These are the three
    // outcomes of the lookup behind the display text.
    add("PLU", [](pd::Table& t) {
        t.FieldByName("CODE").SetAsString("A1");
        t.FieldByName("DESC").SetAsString("Apple");
    });
    add("PLU", [](pd::Table& t) {
        t.FieldByName("CODE").SetAsString("A2");
    });
    bo::TFrmPLUman& w = open();
    ASSERT_EQ(w.Table1->FieldByName("CODE").AsString(), "1001");
    EXPECT_EQ(w.PageControl1->tabText(w.PageControl1->indexOf(w.BrantelSheet)).toStdString(), "Brantel");
    w.Table1->Edit();
    pd::Field& related = w.Table1->FieldByName("RELATEDPC1");
    // The field stores the bare code, and the description is added for display only.
    related.SetAsString("A1");
    EXPECT_EQ(related.DisplayText(), "A1 - Apple");
    related.SetAsString("A2");
    EXPECT_EQ(related.DisplayText(), "A2") << "no description: the code alone";
    related.SetAsString("ZZ");
    EXPECT_EQ(related.DisplayText(), "ZZ");

    pd::Field& condition = w.Table1->FieldByName("NEW_USED");
    struct Typed {
        const char* text;
        int stored;
    };
    // A listed name gives its number, and a number typed as text is kept if it is in the list.
    // Anything else, such as 7 or junk, becomes 0, the value of New.
    for (const Typed& t : {Typed{"Used", 1}, Typed{"New", 0}, Typed{"7", 0}, Typed{"1", 1}, Typed{"junk", 0}}) {
        condition.SetText(t.text);
        EXPECT_EQ(condition.AsInteger(), t.stored) << t.text;
    }
    condition.SetAsInteger(1);
    EXPECT_EQ(condition.DisplayText(), "Used");
    // SetAsInteger bypasses the text conversion, so a number outside the list can be stored. It is
    // then shown as its digits, not as New.
    condition.SetAsInteger(5);
    EXPECT_EQ(condition.DisplayText(), "5");

    pd::Field& classify = w.Table1->FieldByName("CLASSIFY");
    // The stored number is the entry's position in the list checked below, counting the blank
    // first entry as 0: Restricted is 2 and Antique is 4. Reordering the list would change the
    // meaning of stored items.
    classify.SetAsInteger(2);
    EXPECT_EQ(classify.DisplayText(), "Restricted");
    classify.SetText("Antique");
    EXPECT_EQ(classify.AsInteger(), 4);
    // An unlisted text falls back to 0, the blank entry, and so replaces the 4 stored just before.
    classify.SetText("Unknown");
    EXPECT_EQ(classify.AsInteger(), 0);
    auto* list = w.findChild<pu::DBComboBox*>("dbcmbxClassify");
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(items(*list), (std::vector<std::string>{"", "Non-Restricted", "Restricted", "Prohibited", "Antique"}));
    w.Table1->Cancel();
}

TEST_F(PluEditionSheetTest, ADoubleClickInARelatedProductPicksItFromTheProductList) {
    main_ini("[CLIENT]\r\nNAME=Brantel\r\n");
    bo::TFrmPLUman& w = open();
    auto* related = w.findChild<pu::DBEdit*>("dbedRelatedPc1");
    ASSERT_NE(related, nullptr);
    ASSERT_EQ(related->DataField(), "RELATEDPC1");
    // Registered before the double click, because the dialog runs inside that event. The callback
    // plays the user: it goes to item 1002, presses the button and hands back the dialog's result.
    // The static_cast relies on this being the dialog that opens.
    ui.expect_dialog([](QDialog& shown) {
        auto& look_up = static_cast<bo::TFormProdListBrant&>(shown);
        EXPECT_TRUE(look_up.Table1->Locate("CODE", {std::string("1002")}));
        look_up.Button1->click();
        return look_up.GetModalResult();
    });
    // The item is put into editing first, and the picked code then goes into the field without
    // being posted, so the explicit Post below is needed before the file is read.
    w.Table1->Edit();
    QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(related, &click);
    EXPECT_EQ(w.Table1->FieldByName("RELATEDPC1").AsString(), "1002");
    EXPECT_EQ(w.Table1->FieldByName("RELATEDPC1").DisplayText(), "1002 - Item 1002");
    w.Table1->Post();
    read_item("1001", [](pd::Table& t) { EXPECT_EQ(platform::trim(t.FieldByName("RELATEDPC1").AsString()), "1002"); });
}

// The page is the same widget in both editions; its caption and the caliber field with its label
// are what change.
TEST_F(PluEditionSheetTest, OtherEditionsShowTheWebsitePageWithoutCaliber) {
    bo::TFrmPLUman& w = open();
    EXPECT_EQ(w.PageControl1->tabText(w.PageControl1->indexOf(w.BrantelSheet)).toStdString(), "Website");
    EXPECT_TRUE(w.dbedCaliber->isHidden());
    EXPECT_TRUE(w.Label129->isHidden());
}

// --- Quillan revenue and ledger fields ---

class PluQuillanTest : public PluEditionSheetTest {
protected:
    // Gives the machine store number 1 and adds the matching STORES row. The tests below look for
    // that number in the STORE_ field of the PLUSTORE rows.
    void SetUp() override {
        PluEditionSheetTest::SetUp();
        main_ini("[CLIENT]\r\nNAME=Quillan\r\n");
        shared::TStoreTag store(data(), "StoreTag.Dat");
        store.writestore_num(1);
        ASSERT_TRUE(store.Post());
        add("STORES", [](pd::Table& t) { t.FieldByName("STORE_").SetAsInteger(1); });
        category("C7", "Camping");
    }
    // PLU.DBF as the Quillan stores keep it: WIDTH a one-letter text.
    void letter_width_layout() {
        // Opened as binary so that the line ends stay as they are. The WIDTH line must match
        // character for character, spaces included; if the schema file changes, the ASSERT stops
        // here instead of testing with the unchanged layout.
        std::ifstream in(build_paths::schema_dir() + "/PLU.DEF", std::ios::binary);
        std::string layout((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::string number = "WIDTH       width                             31             9    3";
        const std::size_t at = layout.find(number);
        ASSERT_NE(at, std::string::npos);
        layout.replace(at, number.size(), "WIDTH       width                             10        2    1");
        // Must run before the window opens the table. The two standard items are added after the
        // rebuild.
        ASSERT_NO_FATAL_FAILURE(rebuild_item_table(layout));
        add_items({"1001", "1002"});
    }
    void revenue_codes() {
        // The order matters: Bar comes before Bistro, so the letter B has two candidates and the
        // tests can show that the first one wins.
        testsupport::write_text_file(data() + "/i_plumn.ini",
                                     "[revenue_code]\r\nR1=Cafe\r\nR2=Bar\r\nR3=Bistro\r\n");
    }
    // A cross cast from the widget to its data-aware side. It gives null for a missing widget and
    // for a control that is not data-aware, so callers check the result before using it.
    static pd::Field* field_of(QWidget* control) {
        auto* data = dynamic_cast<pu::DataControl*>(control);
        return data ? data->GetField() : nullptr;
    }
    // Gives an empty name where field_of gives null, so a missing control shows as a difference in
    // the compared list instead of a crash.
    static std::string field_name(QWidget* control) {
        auto* data = dynamic_cast<pu::DataControl*>(control);
        return data ? data->DataField() : std::string();
    }
    QWidget* named(const char* name) { return window->findChild<QWidget*>(name); }
    // The order is fixed: category, revenue letter, revenue code, ledger entity, ledger number. A
    // later test picks the revenue code as index 2.
    std::vector<std::string> bound_fields() {
        return {field_name(window->QuillanCategoryList()), field_name(window->dbcmbxQuillanRevenueLetter),
                field_name(named("dbedQuillanRevenueCode")), field_name(named("dbedQuillanGLEntity")),
                field_name(named("dbedQuillanGLNumber"))};
    }
};

TEST_F(PluQuillanTest, WithoutARevenueSectionTheLetterListIsEmptyAndALetterShowsNothing) {
    bo::TFrmPLUman& w = open();
    ASSERT_NE(w.QuillanGroup(), nullptr);
    EXPECT_FALSE(w.QuillanGroup()->isHidden());
    EXPECT_EQ(w.dbcmbxQuillanRevenueLetter->ItemCount(), 0);
    ASSERT_EQ(w.Table1->FieldByName("CODE").AsString(), "1001");
    EXPECT_EQ(bound_fields(),
              (std::vector<std::string>{"CATEGORY", "REV_LETTER", "REV_CODE", "GL_ENTITY", "GL_NUMBER"}));
    pd::Field* letter = field_of(w.dbcmbxQuillanRevenueLetter);
    ASSERT_NE(letter, nullptr);
    // The letter belongs to the item's store row, so its own dataset is put into editing, not
    // Table1, and the Cancel at the end drops the change there.
    letter->dataset().Edit();
    letter->SetAsString("B");
    EXPECT_EQ(letter->DisplayText(), "");
    letter->dataset().Cancel();
}

TEST_F(PluQuillanTest, TheStoreRowsRevenueLetterShowsItsEntryAndStoresItsFirstLetter) {
    revenue_codes();
    bo::TFrmPLUman& w = open();
    EXPECT_EQ(items(*w.dbcmbxQuillanRevenueLetter), (std::vector<std::string>{"Cafe", "Bar", "Bistro"}));
    pd::Field* letter = field_of(w.dbcmbxQuillanRevenueLetter);
    ASSERT_NE(letter, nullptr);
    EXPECT_EQ(letter->FieldName(), "REV_LETTER");
    letter->dataset().Edit();
    letter->SetAsString("B");
    EXPECT_EQ(letter->DisplayText(), "Bar") << "the first entry beginning with B";
    // Only the first letter of the chosen entry is stored, which is why entries with the same
    // initial cannot be told apart afterwards.
    letter->SetText("Cafe");
    EXPECT_EQ(letter->AsString(), "C");
    letter->SetText("");
    EXPECT_EQ(letter->AsString(), "C") << "an empty choice stores nothing";
    // Bistro is stored as B, the same value as Bar. Shown again, the row would therefore read Bar.
    letter->SetText("Bistro");
    letter->dataset().Post();
    read_item("1001", [](pd::Table& t) { EXPECT_EQ(platform::trim(t.FieldByName("REV_LETTER").AsString()), "B"); },
              "PLUSTORE");
}

TEST_F(PluQuillanTest, ANewItemsValuesReachItsStoreRowAtThePost) {
    revenue_codes();
    // The letter has to fit into WIDTH while the item is new, so the table gets the one-letter
    // layout before the window opens it.
    ASSERT_NO_FATAL_FAILURE(letter_width_layout());
    bo::TFrmPLUman& w = open();
    w.Table1->Append();
    // A new item has no store row yet, so the controls borrow fields of the item itself: WIDTH for
    // the letter, FAMILY for the revenue code, WEIGHT and LENGTH for the two ledger numbers.
    EXPECT_EQ(bound_fields(), (std::vector<std::string>{"CATEGORY", "WIDTH", "FAMILY", "WEIGHT", "LENGTH"}));
    w.Table1->FieldByName("CODE").SetAsString("7001");
    w.Table1->FieldByName("CATEGORY").SetAsString("C7");
    w.Table1->FieldByName("WIDTH").SetText("Bar");
    EXPECT_EQ(w.Table1->FieldByName("WIDTH").AsString(), "B");
    EXPECT_EQ(w.Table1->FieldByName("WIDTH").DisplayText(), "Bar");
    w.Table1->FieldByName("FAMILY").SetAsString("RC9");
    // The borrowed fields are numbers while the store row keeps text. 120 and 4410 must arrive
    // without decimals.
    w.Table1->FieldByName("WEIGHT").SetAsFloat(120);
    w.Table1->FieldByName("LENGTH").SetAsFloat(4410);
    w.Table1->Post();
    read_item(
        "7001",
        [](pd::Table& t) {
            // The check is called for each store row of the item; rows of other stores are passed
            // over.
            if (t.FieldByName("STORE_").AsInteger() != 1) return;
            EXPECT_EQ(platform::trim(t.FieldByName("CATEGORY").AsString()), "C7");
            EXPECT_EQ(platform::trim(t.FieldByName("REV_LETTER").AsString()), "B");
            EXPECT_EQ(platform::trim(t.FieldByName("REV_CODE").AsString()), "RC9");
            EXPECT_EQ(platform::trim(t.FieldByName("GL_ENTITY").AsString()), "120");
            EXPECT_EQ(platform::trim(t.FieldByName("GL_NUMBER").AsString()), "4410");
        },
        "PLUSTORE");
    // Shown again, the item's controls edit its store row.
    EXPECT_EQ(bound_fields(),
              (std::vector<std::string>{"CATEGORY", "REV_LETTER", "REV_CODE", "GL_ENTITY", "GL_NUMBER"}));
    EXPECT_EQ(rows_with("PLUSTORE", ""), 0) << "no store row without a code";
}

TEST_F(PluQuillanTest, AnExistingItemTakesItsStoreRowsValuesAtEachPost) {
    ASSERT_NO_FATAL_FAILURE(letter_width_layout());
    bo::TFrmPLUman& w = open();
    ASSERT_EQ(w.Table1->FieldByName("CODE").AsString(), "1001");
    EXPECT_EQ(rows_with("PLUSTORE", "1001"), 1) << "the shown item's own store row is made";
    pd::Field* code = field_of(named("dbedQuillanRevenueCode"));
    ASSERT_NE(code, nullptr);
    pd::DataSet& row = code->dataset();
    // The store row is edited and posted on its own, through the dataset behind one of its
    // controls, while the item stays in browse.
    row.Edit();
    row.FieldByName("REV_LETTER").SetAsString("K");
    row.FieldByName("REV_CODE").SetAsString("RX");
    row.FieldByName("GL_ENTITY").SetAsString("12");
    row.FieldByName("GL_NUMBER").SetAsString("3400");
    row.Post();
    // Two rounds show that the copy happens at each post and not just at the first one after the
    // store row changed.
    for (const char* desc : {"First change", "Second change"}) {
        SCOPED_TRACE(desc);
        w.Table1->Edit();
        // Z is put in on purpose. At the post the store row's K replaces it, so for a stored item
        // the store row wins over these item fields.
        w.Table1->FieldByName("WIDTH").SetAsString("Z");
        w.Table1->FieldByName("DESC").SetAsString(desc);
        w.Table1->Post();
        read_item("1001", [&](pd::Table& t) {
            EXPECT_EQ(platform::trim(t.FieldByName("DESC").AsString()), desc);
            EXPECT_EQ(platform::trim(t.FieldByName("WIDTH").AsString()), "K");
            EXPECT_EQ(platform::trim(t.FieldByName("FAMILY").AsString()), "RX");
            EXPECT_DOUBLE_EQ(t.FieldByName("WEIGHT").AsFloat(), 12);
            EXPECT_DOUBLE_EQ(t.FieldByName("LENGTH").AsFloat(), 3400);
        });
    }
}

TEST_F(PluQuillanTest, ALetterCannotBeKeptInANumberWidth) {
    revenue_codes();
    bo::TFrmPLUman& w = open();
    w.Table1->Append();
    w.Table1->FieldByName("CODE").SetAsString("7002");
    // Here WIDTH has its ordinary numeric layout, so storing the letter B raises an exception. The
    // append survives it: the revenue code can still be set and reaches the store row at the post.
    EXPECT_THROW(w.Table1->FieldByName("WIDTH").SetText("Bar"), std::exception);
    w.Table1->FieldByName("FAMILY").SetAsString("RC1");
    w.Table1->Post();
    read_item(
        "7002",
        [](pd::Table& t) {
            if (t.FieldByName("STORE_").AsInteger() == 1) {
                EXPECT_EQ(platform::trim(t.FieldByName("REV_CODE").AsString()), "RC1");
            }
        },
        "PLUSTORE");
}

TEST_F(PluQuillanTest, ABindingAskedForWhileTheItemsAreFilteredRunsAfterwards) {
    bo::TFrmPLUman& w = open();
    ASSERT_EQ(bound_fields()[2], "REV_CODE");
    w.Table1->Append();
    ASSERT_EQ(bound_fields()[2], "FAMILY");
    w.Table1->Cancel();
    ASSERT_EQ(bound_fields()[2], "REV_CODE");
    // Asked for from inside the filter evaluation: nothing changes until it has ended.
    bool asked = false;
    // Kept so that it can be put back at the end: the handler set next refers to local variables
    // and must not remain in the window after the test.
    auto previous = w.Table1->OnFilterRecord;
    w.Table1->OnFilterRecord = [&](pd::DataSet& set, bool& accept) {
        if (!asked) {
            asked = true;
            for (QWidget* c : {static_cast<QWidget*>(named("dbedQuillanRevenueCode"))})
                if (auto* data = dynamic_cast<pu::DataControl*>(c)) data->SetDataField("");
            // Runs once, guarded by asked, while a record is being judged. Rebinding now would
            // touch the data in the middle of the evaluation, so the request is put off.
            w.BindQuillanFields();
            EXPECT_EQ(bound_fields()[2], "") << "not bound while the filter runs";
        }
        accept = !platform::trim(set.FieldByName("CODE").AsString()).empty();
    };
    w.Table1->SetFiltered(true);
    w.Table1->First();
    // Makes sure that the filter really ran and the request was made; otherwise the checks below
    // would prove nothing.
    ASSERT_TRUE(asked);
    // Replaced by a version without the request before the event loop runs, keeping the same rule
    // of accepting rows with a code.
    w.Table1->OnFilterRecord = [](pd::DataSet& set, bool& accept) {
        accept = !platform::trim(set.FieldByName("CODE").AsString()).empty();
    };
    ASSERT_EQ(w.Table1->FieldByName("CODE").AsString(), "1001");
    // The postponed binding is carried out from the event loop, so it does not happen until events
    // are processed.
    QCoreApplication::processEvents();
    EXPECT_EQ(bound_fields()[2], "REV_CODE") << "bound once the evaluation ended";
    w.Table1->OnFilterRecord = previous;
    w.Table1->SetFiltered(false);
}

} // namespace
} // namespace plu_test
