// The item window's kit sheet (components from KITDETS.DBF, totals, "Add Item" through the
// product list picker, "Remove Item", quantity changes), the product list view ("Table",
// opening a row), the look-up and fixed-list field texts and the key rules of the edits and
// combos.
#include "platform/ui/keys.h"
#include "plu_form_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QRadioButton>

#include "backoffice/language/prod_list_form.h"
#include "platform/data/data_errors.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"

namespace {

using plu_test::PluFormTest;
namespace pd = platform::data;
namespace pu = platform::ui;

// Components are written straight into KITDETS here, while the tests read and change them through
// the window. The same rows can therefore be checked from both sides, as shown by the window and
// as stored in the table.
class PluKitsLookupTest : public PluFormTest {
protected:
    void SetUp() override {
        PluFormTest::SetUp();
        // The order matters: the KITDETS table must exist before component() adds to it, and
        // item() only edits rows that are already there, so add_items comes first.
        build("KITDETS");
        add_items({"A", "B", "K"});
        item("1001", 0, 0, 1);
        item("1002", 0, 0, 0);
        item("A", 1.50, 1.00, 0);
        item("B", 2.00, 0.50, 0);
        item("K", 9.00, 4.00, 1);
        // Z is not among the items added above, so it stands for a component without an item. 1002
        // gets a component although its KIT_ is 0, which lets a test tell "not a kit" from "a kit
        // without components".
        component("1001", "A", 2);
        component("1001", "Z", 5);
        component("1002", "A", 1);
    }
    // Price, cost and kit kind of an item (with a pricing type, so the opening leaves it be).
    void item(const std::string& code, double price, double cost, int kit) {
        // Scans the table and edits the rows whose CODE matches. A code that is not found changes
        // nothing and reports nothing, so a mistyped code only shows up later as a wrong price or
        // total.
        pd::Table t;
        t.SetDatabaseName(data());
        t.SetTableName("PLU");
        t.Open();
        for (t.First(); !t.Eof(); t.Next())
            if (t.FieldByName("CODE").AsString() == code) {
                t.Edit();
                t.FieldByName("PRICE").SetAsFloat(price);
                t.FieldByName("COST").SetAsFloat(cost);
                t.FieldByName("KIT_").SetAsInteger(kit);
                t.FieldByName("TYPE").SetAsInteger(0);
                t.Post();
            }
    }
    void component(const std::string& kit, const std::string& code, double qty) {
        add("KITDETS", [&](pd::Table& t) {
            t.FieldByName("KITCODE").SetAsString(kit);
            t.FieldByName("CODE").SetAsString(code);
            t.FieldByName("QTY").SetAsFloat(qty);
        });
    }
    // Reads through a table of its own, not the window's data set, so it shows what has reached
    // storage. Entries come in table order as code, "x" and quantity, for example "Ax2".
    std::vector<std::string> stored_components(const std::string& kit) {
        pd::Table t;
        t.SetDatabaseName(data());
        t.SetTableName("KITDETS");
        t.Open();
        std::vector<std::string> out;
        for (t.First(); !t.Eof(); t.Next())
            if (t.FieldByName("KITCODE").AsString() == kit)
                out.push_back(t.FieldByName("CODE").AsString() + "x" + t.FieldByName("QTY").AsString());
        return out;
    }
    // The kit grid's rows as shown.
    static std::vector<std::string> kit_rows(bo::TFrmPLUman& w) {
        std::vector<std::string> out;
        // This walks the window's own data set and leaves it at the end. A test that needs a
        // particular current row has to Locate it after calling this.
        pd::DataSet& grid = *w.TextDataKitdets;
        for (grid.First(); !grid.Eof(); grid.Next()) {
            std::string line;
            // The separator is added only once the line has text, and empty fields still get
            // theirs. Z with quantity 5 and no item data becomes "Z||5||||": one blank for DESC,
            // then four for prices and costs.
            for (const char* f : {"CODE", "DESC", "QTY", "PRICE", "COST", "TTLPrice", "TTLCost"})
                line += (line.empty() ? "" : "|") + grid.FieldByName(f).DisplayText();
            out.push_back(line);
        }
        return out;
    }
    bo::TFrmPLUman& open_kit(const std::string& code) {
        bo::TFrmPLUman& w = open();
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns a reference. A missing code is reported, but the test runs on.
        EXPECT_TRUE(w.Table1->FindKey({code}));
        w.PageControl1->setCurrentWidget(w.KitDetailsSheet());
        return w;
    }
    // The product list picker answered with the row of `code` (empty: cancelled).
    void pick(const std::string& code) {
        // Only queues the answer, so it must be called before the click that opens the picker. The
        // handler runs after pick() has returned, hence the copy of `code`. The cast relies on the
        // next dialog being the product list.
        ui.expect_dialog([code](QDialog& shown) {
            auto& form = static_cast<bo::TFormProdList&>(shown);
            form.show();
            QApplication::processEvents();
            if (!code.empty()) {
                EXPECT_TRUE(form.TablePLU->Locate("CODE", {code}));
            }
            (code.empty() ? form.BitBtnCancel : form.BitBtnOk)->click();
            form.hide();
            return form.GetModalResult();
        });
    }
    static std::string current_code(bo::TFrmPLUman& w) {
        return w.TextDataKitdets->FieldByName("CODE").AsString();
    }
};

TEST_F(PluKitsLookupTest, TheKitSheetShowsComponentsAndTotalsOfKnownItems) {
    bo::TFrmPLUman& w = open_kit("1001");
    // A has quantity 2, price 1.50 and cost 1.00, giving 3.00 and 2.00. Z has no item, so its row
    // stays visible with blank amounts and adds nothing to the totals.
    EXPECT_EQ(kit_rows(w), (std::vector<std::string>{"A|Item A|2|1.50|1.00|3.00|2.00", "Z||5||||"}));
    EXPECT_EQ(w.LabelKitTotalPrice->text(), "3.00");
    EXPECT_EQ(w.LabelKitTotalCost->text(), "2.00");
    EXPECT_TRUE(w.Button3->isEnabled());
    EXPECT_TRUE(w.Button4->isEnabled());
    // Rows cannot be typed into the grid.
    EXPECT_THROW(w.TextDataKitdets->Append(), pd::DataError);

    // A quantity typed into the grid is written at once.
    ASSERT_TRUE(w.TextDataKitdets->Locate("CODE", {std::string("A")}));
    w.TextDataKitdets->Edit();
    w.TextDataKitdets->FieldByName("QTY").SetAsString("3");
    // There is no Post before this check: setting the quantity alone must have stored it. The
    // total follows as 3 x 1.50 = 4.50, and the cursor has to stay on A after the recalculation.
    EXPECT_EQ(stored_components("1001"), (std::vector<std::string>{"Ax3", "Zx5"}));
    EXPECT_EQ(w.LabelKitTotalPrice->text(), "4.50");
    EXPECT_EQ(current_code(w), "A");
}

TEST_F(PluKitsLookupTest, AnItemThatIsNoKitShowsNothing) {
    bo::TFrmPLUman& w = open_kit("1002");
    // KITDETS does hold A for 1002, so the empty grid comes from the item's kit kind and not from
    // missing rows.
    EXPECT_TRUE(kit_rows(w).empty());
    EXPECT_EQ(w.LabelKitTotalPrice->text(), "0.00");
    EXPECT_EQ(w.LabelKitTotalCost->text(), "0.00");
    EXPECT_FALSE(w.Button3->isEnabled());
    EXPECT_FALSE(w.Button4->isEnabled());
}

TEST_F(PluKitsLookupTest, AddItemTakesPlainItemsOnce) {
    bo::TFrmPLUman& w = open_kit("1001");
    ASSERT_TRUE(w.TextDataKitdets->Locate("CODE", {std::string("Z")}));
    // A component already in the kit: the grid moves to it.
    pick("A");
    // The cursor was put on Z beforehand, so finding it on A afterwards proves that the grid
    // moved.
    w.Button4->click();
    EXPECT_EQ(stored_components("1001"), (std::vector<std::string>{"Ax2", "Zx5"}));
    EXPECT_EQ(current_code(w), "A");
    // A kit item, or a cancelled picker, adds nothing.
    pick("K");
    w.Button4->click();
    pick("");
    w.Button4->click();
    EXPECT_EQ(stored_components("1001"), (std::vector<std::string>{"Ax2", "Zx5"}));
    // A plain item comes in once.
    pick("B");
    w.Button4->click();
    // The new component starts with quantity 1, which makes the total 2 x 1.50 + 1 x 2.00 = 5.00.
    EXPECT_EQ(stored_components("1001"), (std::vector<std::string>{"Ax2", "Zx5", "Bx1"}));
    EXPECT_EQ(w.LabelKitTotalPrice->text(), "5.00");
    // Nothing left in the queue means that each of the four clicks really opened the picker,
    // including those that added nothing.
    EXPECT_EQ(ui.pending_answers(), 0u);
}

TEST_F(PluKitsLookupTest, RemoveItemAsksFirst) {
    bo::TFrmPLUman& w = open_kit("1001");
    ASSERT_TRUE(w.TextDataKitdets->Locate("CODE", {std::string("A")}));
    // The answer has to be queued before the click, since the question is asked while the click is
    // being handled.
    ui.expect(pu::ModalResult::No);
    w.Button3->click();
    EXPECT_EQ(ui.calls().back().text, "Remove Kit Item: A");
    EXPECT_EQ(stored_components("1001"), (std::vector<std::string>{"Ax2", "Zx5"}));
    ui.expect(pu::ModalResult::Yes);
    w.Button3->click();
    EXPECT_EQ(stored_components("1001"), (std::vector<std::string>{"Zx5"}));
    EXPECT_EQ(kit_rows(w), (std::vector<std::string>{"Z||5||||"}));
    // Z remains but has no price, so the total drops to zero although the kit is not empty.
    EXPECT_EQ(w.LabelKitTotalPrice->text(), "0.00");
}

TEST_F(PluKitsLookupTest, TableAndOpeningARowFromTheList) {
    testsupport::write_text_file(data() + "/i_plumn.ini", "[General]\r\nReturnToTableViewOptions=1\r\n");
    bo::TFrmPLUman& w = open();
    w.show();
    // Qt reports a focus widget only for the active window, so the window is shown and activated
    // before the focus check below.
    QApplication::setActiveWindow(&w);
    ASSERT_TRUE(w.Table1->FindKey({std::string("1001")}));
    // Starts on the record view with the kit sheet in front, so that both page changes made by the
    // Table button can be seen.
    w.PageControl2->setCurrentWidget(w.TabSheet10);
    w.PageControl1->setCurrentWidget(w.KitDetailsSheet());
    w.bbtnTable->click();
    EXPECT_EQ(w.PageControl2->currentWidget(), w.TabSheet11);
    EXPECT_EQ(w.PageControl1->currentWidget(), w.TabSheet(1)) << "the kit sheet gives way to page 1";
    EXPECT_EQ(w.DBGridProdList->DataSource(), &w.DataSource1) << "the shown list reads the item table";
    EXPECT_EQ(QApplication::focusWidget(), w.Edit2) << "the search text has the cursor";
    EXPECT_TRUE(w.RadioButtonNormal->isChecked());

    // Quick edit: the quick view with the item in edit; Esc of an unchanged item goes back to
    // the list.
    w.RadioButtonQuickEdit->setChecked(true);
    char enter = '\r';
    w.DBGridProdListKeyPress(enter);
    // The handler takes the key by reference and sets it to 0 to mark it as used.
    EXPECT_EQ(enter, 0);
    EXPECT_EQ(w.PageControl2->currentWidget(), w.TabSheet12);
    EXPECT_EQ(w.Table1->State(), pd::DataSetState::Edit);
    int esc = platform::ui::vk::Escape;
    w.FormKeyDown(esc, platform::ui::shift::None);
    EXPECT_EQ(w.PageControl2->currentWidget(), w.TabSheet11);
    EXPECT_EQ(w.Table1->State(), pd::DataSetState::Browse);

    // Normal: the record view with the item in edit.
    w.RadioButtonNormal->setChecked(true);
    // Emitting the signal stands in for a double click on the grid. The item opened must still be
    // 1001, as checked below.
    w.DBGridProdList->cellDoubleClicked(0, 0);
    EXPECT_EQ(w.PageControl2->currentWidget(), w.TabSheet10);
    EXPECT_EQ(w.Table1->State(), pd::DataSetState::Edit);
    EXPECT_EQ(w.DBGridProdList->DataSource(), nullptr) << "the hidden list does not";
    EXPECT_EQ(w.Table1->FieldByName("CODE").AsString(), "1001");
    // Leaves edit state without storing, so the window is not hidden with an open edit.
    w.Table1->Cancel();
    w.hide();
}

TEST_F(PluKitsLookupTest, DepartmentsAreChosenFromTheList) {
    // The department is stored before the window opens, because the combo's list is checked right
    // after opening.
    add("DEPT", [](pd::Table& t) {
        t.FieldByName("CODE").SetAsInteger(12);
        t.FieldByName("NAME").SetAsString("Produce");
    });
    main_ini("[DIAGNOSTIC]\r\nLOGFILE=YES\r\n");
    setup.current_directory = prog();
    bo::TFrmPLUman& w = open();
    ASSERT_TRUE(w.Table1->FindKey({std::string("1001")}));
    ASSERT_EQ(items(*w.DBComboBoxP1E2), (std::vector<std::string>{"12 - Produce"}));
    pd::Field& dept = w.Table1->FieldByName("DEPT");
    w.Table1->Edit();
    // The list text is reduced to its code, so "12 - Produce" stores 12. The bare code "12" is
    // accepted further down as well.
    dept.SetText("12 - Produce");
    EXPECT_EQ(dept.AsInteger(), 12);
    EXPECT_EQ(dept.DisplayText(), "12 - Produce");
    EXPECT_THROW(dept.SetText("99"), pd::DataError) << "a department the list lacks";
    EXPECT_EQ(dept.AsInteger(), 12);
    // Setting the integer directly skips the list check that SetText makes, which is how a code
    // outside the list gets into the field.
    dept.SetAsInteger(7);
    EXPECT_EQ(dept.DisplayText(), "7") << "a code the list lacks shows as stored";
    dept.SetText("12");
    EXPECT_EQ(dept.AsInteger(), 12);
    // The entries are traced in the diagnostic log, the refusal with its message.
    const std::string log = testsupport::read_whole_file(prog() + "/storedesk20260310.txt");
    std::size_t at = 0;
    for (const char* line : {"Dept Set Text value: 12", "Dept Set Text value: ",
                             "Dept set text abort except: ", "Dept Set Text value: 12"}) {
        at = log.find(line, at);
        ASSERT_NE(at, std::string::npos) << line << "\n" << log;
        // The search resumes behind each match, which enforces the order. Without this step the
        // second pattern, a prefix of the first, would match the same entry again instead of the
        // one for the refused 99.
        at += std::string_view(line).size();
    }
    // Vendors: the code and the vendor's name.
    add("VENDOR", [](pd::Table& t) {
        t.FieldByName("CODE").SetAsString("V1");
        t.FieldByName("NAME").SetAsString("Fresh Farms");
    });
    w.Table1->FieldByName("VENDOR").SetAsString("V1");
    EXPECT_EQ(w.Table1->FieldByName("VENDOR").DisplayText(), "V1 - Fresh Farms");
    w.Table1->FieldByName("VENDOR").SetAsString("V9");
    EXPECT_EQ(w.Table1->FieldByName("VENDOR").DisplayText(), "V9");
    w.Table1->Cancel();
}

// `name` becomes part of the test's name, so it must be unique and made of letters and digits
// only.
struct ListCase {
    const char* name;
    const char* field;
    int stored;
    const char* shown;
};
// Lets GoogleTest print the case name instead of the raw bytes of the struct. It is found by
// argument lookup, so it must stay in the namespace of ListCase.
void PrintTo(const ListCase& c, std::ostream* os) {
    *os << c.name;
}

class FixedListTextTest : public PluKitsLookupTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(FixedListTextTest, ShowsTheListItemOfTheStoredValue) {
    bo::TFrmPLUman& w = open();
    auto fill = [](pu::ComboBox& c, std::vector<std::string> texts) {
        c.Clear();
        for (const std::string& t : texts)
            c.AddItem(t);
    };
    // The stored value is the zero-based position in these lists, so STATUS 2 shows "NPC". Filling
    // them here keeps the expected texts independent of what the window loaded.
    fill(*w.DBComboBox4, {"ACTIVE", "INACTIVE", "NPC", "DISCONTINUE"});
    fill(*w.DBComboBoxQTY_REQ, {"No", "QTY REQUIRED", "QTY NOT ALLOWED"});
    fill(*w.DBComboBox3, {"Regular", "Service"});
    ASSERT_TRUE(w.Table1->FindKey({std::string("1001")}));
    w.Table1->Edit();
    pd::Field& f = w.Table1->FieldByName(GetParam().field);
    f.SetAsInteger(GetParam().stored);
    EXPECT_EQ(f.DisplayText(), GetParam().shown);
    w.Table1->Cancel();
}

// Values outside the list differ by field: STATUS 7 and QTY_REQ 5 or -1 fall back to the first
// entry, while INV_TYPE 9 shows the number itself.
INSTANTIATE_TEST_SUITE_P(Values, FixedListTextTest,
                         ::testing::Values(ListCase{"StatusInList", "STATUS", 2, "NPC"},
                                           ListCase{"StatusOutside", "STATUS", 7, "ACTIVE"},
                                           ListCase{"QtyRequired", "QTY_REQ", 1, "QTY REQUIRED"},
                                           ListCase{"QtyAboveTwo", "QTY_REQ", 5, "No"},
                                           ListCase{"QtyNegative", "QTY_REQ", -1, "No"},
                                           ListCase{"InventoryType", "INV_TYPE", 1, "Service"},
                                           ListCase{"InventoryOutside", "INV_TYPE", 9, "9"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PluKitsLookupTest, FixedListEntriesAndTheInventoryCombo) {
    bo::TFrmPLUman& w = open();
    w.DBComboBox4->Clear();
    for (const char* t : {"ACTIVE", "INACTIVE", "NPC", "DISCONTINUE"})
        w.DBComboBox4->AddItem(t);
    w.DBComboBox3->Clear();
    for (const char* t : {"Regular", "Service"})
        w.DBComboBox3->AddItem(t);
    ASSERT_TRUE(w.Table1->FindKey({std::string("1001")}));
    w.Table1->Edit();
    pd::Field& status = w.Table1->FieldByName("STATUS");
    status.SetText("DISCONTINUE");
    EXPECT_EQ(status.AsInteger(), 3);
    // Unlike a department, an unknown status text is not refused: it stores 0, the position of
    // "ACTIVE".
    status.SetText("GONE");
    EXPECT_EQ(status.AsInteger(), 0);
    pd::Field& inv = w.Table1->FieldByName("INV_TYPE");
    // Asking for the display text has a side effect here, moving the combo's selection. That is
    // why the calls below discard their result.
    inv.SetAsInteger(1);
    (void)inv.DisplayText();
    EXPECT_EQ(w.DBComboBox3->ItemIndex(), 1) << "the display selects the item";
    inv.SetAsInteger(9);
    (void)inv.DisplayText();
    EXPECT_EQ(w.DBComboBox3->ItemIndex(), -1) << "a value outside the list selects nothing";
    // The field still holds 9 and the text matches no entry, yet 0 is stored, the same as the
    // index selected here.
    w.DBComboBox3->SetItemIndex(0);
    inv.SetText("anything");
    EXPECT_EQ(inv.AsInteger(), 0);
    w.Table1->Cancel();
}

TEST_F(PluKitsLookupTest, KeyRulesOfTheEditsAndCombos) {
    bo::TFrmPLUman& w = open();
    // The department combos take digits only.
    struct Key {
        char typed;
        char passed;
    };
    // A passed value of 0 means the key was swallowed. Backspace has to get through although it is
    // no digit, or typed codes could not be corrected.
    for (const Key& k : {Key{'a', 0}, Key{'-', 0}, Key{'5', '5'}, Key{'\b', '\b'}}) {
        char key = k.typed;
        w.DBComboBoxP1E2KeyPress(w.DBComboBoxP1E2, key);
        EXPECT_EQ(key, k.passed) << int(k.typed);
    }
    char enter = '\r';
    w.StdKeyPress(w.DBEditP1E1, enter);
    EXPECT_EQ(enter, 0) << "Enter moves on and is swallowed";
    char letter = 'x';
    w.DBEdit1KeyPress(w.DBEditP1E1, letter);
    EXPECT_EQ(letter, 'x');

    // A combo bound to a field never holds more than the field's width.
    ASSERT_TRUE(w.Table1->FindKey({std::string("1001")}));
    // The combo is a local with the window as its parent. It is destroyed first and Qt then drops
    // it from the parent's children, so the window does not delete it again.
    pu::DBComboBox combo(&w, "TestVendorCombo");
    combo.setEditable(true);
    combo.SetDataSource(&w.DataSource1);
    combo.SetDataField("VENDOR");
    const int width = w.Table1->FieldByName("VENDOR").DisplayWidth();
    combo.setEditText(QString(width + 1, 'A'));
    // setEditText produces no key event, so the handler is called directly. It cuts the text from
    // width + 1 to width, and the second call shows that a text of exactly that width is left
    // alone.
    w.ComboKeyUp(combo, Qt::Key_A);
    EXPECT_EQ(combo.currentText().size(), width);
    w.ComboKeyUp(combo, Qt::Key_B);
    EXPECT_EQ(combo.currentText().size(), width);

    // The volume-discount fields show only without a group.
    w.Grp4DBComboBox1->setEditable(true);
    w.Grp4DBComboBox1->setEditText("G1");
    QWidget* desc = w.findChild<QWidget*>("Grp4bDBEdit2");
    ASSERT_TRUE(desc);
    // The window is never shown in this test, so isVisible() would be false in either case.
    // isHidden() tells whether the field itself was hidden.
    EXPECT_TRUE(desc->isHidden());
    w.Grp4DBComboBox1->setEditText("");
    EXPECT_FALSE(desc->isHidden());
}

} // namespace
