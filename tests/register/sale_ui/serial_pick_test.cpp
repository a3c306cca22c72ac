// The serial-number pick list and the kit scan check over real serial-master, kit and item
// tables in a temporary directory; the scanner's acknowledgements are caught by a stand-in
// writer.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QPointer>
#include <QTableWidget>

#include <string>
#include <vector>

#include "platform/data/table.h"
#include "register/core/main_form_tables.h"
#include "register/sale/serial_pick.h"
#include "register/tables/table_classes.h"
#include "register_fixture.h"

namespace {

using platform::ui::ModalResult;

// Drops the sale tables in the destructor, ahead of the base fixture and the context it holds.
class pick_Test : public testsupport::RegisterContextTest {
protected:
    ~pick_Test() override { context.SaleTables.reset(); }
    void add_serial(const char* code, const char* esn, int status) {
        fx.add_row(fx.own, "snmaster.dbf", [&](platform::data::Table& t) {
            t.FieldByName("code").SetAsString(code);
            t.FieldByName("esn").SetAsString(esn);
            t.FieldByName("status").SetAsInteger(status);
        });
    }
    std::vector<std::string> listed(const reg::TFormESN_Search& form) {
        std::vector<std::string> out;
        for (int i = 0; i < form.ListBox1->count(); ++i)
            out.push_back(form.ListBox1->item(i)->text().toStdString());
        return out;
    }
};

// Of the five numbers E2 is already selected, E3 has status 2 and E4 belongs to another item,
// which leaves E1 and E5.
TEST_F(pick_Test, OnlyTheItemsNumbersOfTheStatusNotYetSelectedAreOfferedAndEnterPressesOk) {
    fx.make_table("SNMASTER");
    add_serial("ITEM", "E1", 0);
    add_serial("ITEM", "E2", 0);
    add_serial("ITEM", "E3", 2);
    add_serial("OTHER", "E4", 0);
    add_serial("ITEM", "E5", 0);
    reg::TQrySerialNumberAlreadySelected& selected = reg::main_form_tables(context).SelectedSerials;
    selected.CreateTable();
    ASSERT_EQ(selected.Insert("ITEM", "E2"), 1);

    reg::TFormESN_Search form(context);
    // The form gets a plain pointer, so the table of selected serials has to outlive the search.
    form.Selected = &selected;
    std::vector<std::string> shown;
    fx.ui.expect_dialog([&](QDialog& d) {
        auto& f = dynamic_cast<reg::TFormESN_Search&>(d);
        shown = listed(f);
        EXPECT_EQ(f.ListBox1->currentRow(), 0);
        // Row 1 instead of the preselected row 0, so that E5 as the result proves that the chosen
        // row is returned.
        f.ListBox1->setCurrentRow(1);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        // The key goes to the dialog itself, and sendEvent delivers it before it returns, so
        // f.result() already holds what Enter caused.
        QCoreApplication::sendEvent(&f, &enter);
        return static_cast<ModalResult>(f.result());
    });
    reg::TTableSnMasterFrnt serials(context.settings());
    EXPECT_TRUE(form.Execute("ITEM", 0, serials));
    EXPECT_EQ(shown, (std::vector<std::string>{"E1", "E5"}));
    EXPECT_EQ(form.Result, "E5");
    EXPECT_EQ(form.LabelCode->text().toStdString(), "ITEM");
}

TEST_F(pick_Test, AnEmptyListAnswersFalseEvenWithOkAndCancelAnswersFalse) {
    fx.make_table("SNMASTER");
    add_serial("ITEM", "E1", 2);
    reg::TQrySerialNumberAlreadySelected& selected = reg::main_form_tables(context).SelectedSerials;
    selected.CreateTable();
    reg::TFormESN_Search form(context);
    form.Selected = &selected;
    reg::TTableSnMasterFrnt serials(context.settings());
    // E1 has status 2, so asking for status 0 lists nothing and OK has no row to return.
    fx.ui.expect_dialog([](QDialog&) { return ModalResult::OK; });
    EXPECT_FALSE(form.Execute("ITEM", 0, serials));
    EXPECT_TRUE(form.Result.empty());
    fx.ui.expect_dialog([](QDialog&) { return ModalResult::Cancel; });
    // Status 2 does match E1, so this false comes from Cancel and not from an empty list.
    EXPECT_FALSE(form.Execute("ITEM", 2, serials));
}

// Sets up an order of three kits, each of two COMP1 and one COMP2. The bytes for the scanner are
// collected in sent and the closings counted in closed, so both can still be checked when the form
// is gone.
class shooter_Test : public testsupport::RegisterContextTest {
protected:
    void SetUp() override {
        fx.make_tables({"KITDETS", "PLU"});
        add_component("KIT", "COMP1", 2);
        add_component("KIT", "COMP2", 1);
        fx.add_row(fx.own, "PLU.dbf", [](platform::data::Table& t) {
            t.FieldByName("code").SetAsString("COMP1");
            t.FieldByName("desc").SetAsString("FIRST PART");
        });
        form = new reg::TFormShooter(context);
        // Kit code and quantity have to be set before FillKit, which builds the grid's rows from
        // them.
        form->KitCode = "KIT";
        form->KitQuantity = 3;
        form->SendToScanner = [this](std::string_view bytes) { sent += std::string(bytes); };
        form->OnClosed = [this] { ++closed; };
        form->FillKit();
    }
    // The QPointer turns null when the form is destroyed earlier, and deleting a null pointer does
    // nothing, so the form is not deleted twice.
    ~shooter_Test() override { delete form.data(); }
    void add_component(const char* kit, const char* code, double qty) {
        fx.add_row(fx.own, "KITDETS.dbf", [&](platform::data::Table& t) {
            t.FieldByName("kitcode").SetAsString(kit);
            t.FieldByName("code").SetAsString(code);
            t.FieldByName("qty").SetAsFloat(qty);
        });
    }
    void scan(const char* code) {
        form->ScannedCode = code;
        form->ScanComponent();
    }
    std::string cell(int row, int column) { return form->SGrid->item(row, column)->text().toStdString(); }

    QPointer<reg::TFormShooter> form;
    std::string sent;
    int closed = 0;
};

TEST_F(shooter_Test, TheGridListsEachComponentWithTheQuantityTheKitsNeed) {
    // Row 0 holds the headings, so the two components stand in rows 1 and 2.
    ASSERT_EQ(form->SGrid->rowCount(), 3);
    ASSERT_EQ(form->SGrid->columnCount(), 4);
    EXPECT_EQ(cell(0, 0), "Code");
    EXPECT_EQ(cell(0, 1), "Description");
    EXPECT_EQ(cell(0, 2), "QTY");
    EXPECT_EQ(cell(0, 3), "Filled");
    EXPECT_EQ(cell(1, 0), "COMP1");
    EXPECT_EQ(cell(1, 1), "FIRST PART");
    // 2 per kit times 3 kits makes 6; COMP2 needs 1 times 3.
    EXPECT_EQ(cell(1, 2), "6");
    EXPECT_EQ(cell(1, 3), "0");
    EXPECT_EQ(cell(2, 1), ""); // not in the item file
    EXPECT_EQ(cell(2, 2), "3");
    EXPECT_EQ(form->windowTitle().toStdString(), "Shooter");
    EXPECT_FALSE(form->AllFilled());
}

TEST_F(shooter_Test, EachCountedScanIsAcknowledgedAndTheFormClosesWhenTheKitIsComplete) {
    for (int i = 0; i < 6; ++i)
        scan("COMP1");
    // One 0x06 byte goes out per counted scan. A scan of a full row or of a code outside the kit
    // sends nothing, so the size is still 6 after the next two scans.
    EXPECT_EQ(sent, std::string(6, '\x06'));
    EXPECT_EQ(cell(1, 3), "6");
    scan("COMP1"); // a seventh scan of a full row
    scan("NOTINKIT");
    EXPECT_EQ(sent.size(), 6u);
    EXPECT_EQ(cell(1, 3), "6");
    EXPECT_EQ(closed, 0);
    scan("COMP2");
    scan("COMP2");
    EXPECT_EQ(closed, 0);
    // The ninth counted scan, 6 plus 3, fills the last row and closes the form exactly once.
    scan("COMP2");
    EXPECT_EQ(sent, std::string(9, '\x06'));
    EXPECT_EQ(closed, 1);
    // isNull() is asked first, because the form may be destroyed after closing and must not be
    // read then.
    EXPECT_TRUE(form.isNull() || form->Closed());
}

TEST_F(shooter_Test, CancelClosesTheFormAndTheMainFormForgetsIt) {
    // Cancel reports through OnClosed just as a complete kit does, but nothing is sent to the
    // scanner.
    form->bbtnCancel->click();
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(sent.empty());
}

} // namespace
