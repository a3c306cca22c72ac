// The receiving program's product list over PLU.DBF, DEPT.DBF and VENDOR.DBF made by the
// table tool: the remembered row, the hand-back list for one and several chosen rows, the
// active-items filter, the department and vendor names and the columns per index.
#include "receivedesk/forms/prod_list_form.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/data/table.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"
#include "table_classes_fixture.h"

namespace receivedesk {
namespace {

// One row for PLU.DBF. The rows in kItems differ just where a test needs it, and SetUp writes them
// through a table before the form opens its own. STYLE_, COMPCODE00 and COMPCODE01 take the style,
// size and colour.
struct Item {
    const char* code;
    const char* desc;
    int dept;
    const char* vendor;
    const char* style;
    const char* size;
    const char* colour;
    int status; // -1: empty
};

// A200 has a department without a DEPT row and no status, B300 has a status that the active filter
// drops, C400 has a vendor without a VENDOR row, and the two shirts share a style. Changing a row
// here changes the expected lists of several tests.
const std::vector<Item> kItems = {
    {"A100", "Apple", 12, "V1", "", "", "", 0},
    {"A200", "Apricot", 99, "V1", "", "", "", -1},
    {"B300", "Banana", 12, "V2", "", "", "", 2},
    {"C400", "Cherry", 12, "V9", "", "", "", 0},
    {"S101", "Shirt S Red", 12, "V1", "SHIRT", "S", "RED", 0},
    {"S102", "Shirt M Red", 12, "V1", "SHIRT", "M", "RED", 0},
};

// Holds the product list form with the tables and the result list it borrows. A test queues what
// happens inside the dialog with answer(), then calls SelectProduct, which runs it; the chosen
// rows arrive in result, the single code as the return value.
class ReceivingProdListTest : public bo_test::TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        make_tables({"PLU", "DEPT", "VENDOR"});
        auto plu = open("PLU", "CODE");
        for (const Item& i : kItems) {
            plu->Append();
            plu->FieldByName("CODE").SetAsString(i.code);
            plu->FieldByName("DESC").SetAsString(i.desc);
            plu->FieldByName("DEPT").SetAsInteger(i.dept);
            plu->FieldByName("VENDOR").SetAsString(i.vendor);
            plu->FieldByName("STYLE_").SetAsString(i.style);
            plu->FieldByName("COMPCODE00").SetAsString(i.size);
            plu->FieldByName("COMPCODE01").SetAsString(i.colour);
            // A status of -1 leaves the field empty, which is not the same as 0 in the file; the
            // list has to treat both as active.
            if (i.status >= 0) plu->FieldByName("STATUS").SetAsInteger(i.status);
            plu->Post();
        }
        // The form reads PLU through its own TablePLU. The department and vendor tables stay open,
        // because the form is handed pointers to them.
        plu->Close();
        dept = open("DEPT", "CODE");
        dept->Append();
        dept->FieldByName("CODE").SetAsInteger(12);
        dept->FieldByName("NAME").SetAsString("Grocery");
        dept->Post();
        vendors = open("VENDOR", "CODE");
        vendors->Append();
        vendors->FieldByName("CODE").SetAsString("V1");
        vendors->FieldByName("NAME").SetAsString("Acme");
        vendors->Post();
        // The environment is filled before the form is built from it.
        env.setup = &setup;
        env.ui = &ui;
        form = std::make_unique<TFormProdList>(env);
        form->DeptTable = dept.get();
        form->VendTable = vendors.get();
        form->ResultList = &result;
    }
    // The form goes first, while the tables, the result list and the UI it points to still exist.
    void TearDown() override { form.reset(); }

    // Moves the form's current row without marking any, and tells whether the code was found among
    // the listed items.
    static bool go_to(TFormProdList& f, const char* code) {
        return f.TablePLU->Locate("CODE", {std::string(code)});
    }
    // Answers the next modal run by running `inside` on the shown form, then Ok or Cancel.
    void answer(std::function<void(TFormProdList&)> inside, bool ok = true) {
        // The function is moved into the handler because answer() returns long before
        // SelectProduct runs it. Locals that a test captures by reference must therefore live
        // until that call.
        ui.expect_dialog([inside = std::move(inside), ok](QDialog& shown) {
            auto& f = static_cast<TFormProdList&>(shown);
            f.show();
            // Ten rows are more than the six items, so each listed item has a grid row that can be
            // found and clicked.
            f.DBGrid1->SetVisibleRows(10);
            QApplication::processEvents();
            if (inside) inside(f);
            (ok ? f.BitBtnOk : f.BitBtnCancel)->click();
            f.hide();
            return f.GetModalResult();
        });
    }
    // The grid row that shows the code (-1 when none).
    static int row_of(TFormProdList& f, const std::string& code) {
        // Looks at the first column, so it works only while CODE stands there; under the style
        // index that column is STYLE_.
        for (int r = 0; r < f.DBGrid1->rowCount(); ++r)
            if (f.DBGrid1->CellText(r, 0) == code) return r;
        return -1;
    }
    std::vector<std::string> column_fields() const {
        std::vector<std::string> out;
        for (const auto& c : form->DBGrid1->Columns())
            out.push_back(c.field_name);
        return out;
    }

    platform::ui::ScriptedUi ui;
    platform::ui::ScopedUi scoped{ui};
    bo::ProdListEnv env;
    std::unique_ptr<bo::TOrvantaTable> dept, vendors;
    std::vector<std::string> result;
    // Declared last, so it is also the first member destroyed.
    std::unique_ptr<TFormProdList> form;
};

TEST_F(ReceivingProdListTest, PlacedAndSizedOnTheScreen) {
    EXPECT_EQ(form->size(), QSize(830, 285));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    EXPECT_EQ(form->y(), screen.top() + screen.height() / 10);
    // Centred on the form's width: on a screen 1920 wide it starts (1920 - 830) / 2 = 545 from the
    // left edge.
    EXPECT_EQ(form->x(), screen.left() + (screen.width() - 830) / 2);
    EXPECT_EQ(form->Caption(), "Product List");
    EXPECT_FALSE(form->TablePLU->ReadOnly());
}

TEST_F(ReceivingProdListTest, ListsActiveItemsAndNamesDepartmentsAndVendors) {
    std::vector<std::string> codes, depts, vends;
    answer(
        [&](TFormProdList& f) {
            // Walks the form's own table, so the filter in force during the dialog applies.
            // AsString would give the bare number of the department; DisplayText is what the grid
            // shows, with the name added.
            platform::data::Table& t = *f.TablePLU;
            for (t.First(); !t.Eof(); t.Next()) {
                codes.push_back(t.FieldByName("CODE").AsString());
                depts.push_back(t.FieldByName("DEPT").DisplayText());
                vends.push_back(t.FieldByName("VENDOR").DisplayText());
            }
        },
        false);
    // Cancel returns an empty code, as a choice of several rows does; the result list tells the
    // two apart.
    EXPECT_EQ(form->SelectProduct(""), "");
    EXPECT_EQ(codes, (std::vector<std::string>{"A100", "A200", "C400", "S101", "S102"})); // not B300
    EXPECT_EQ(depts[0], "12 - Grocery");
    EXPECT_EQ(depts[1], "99"); // no such department
    EXPECT_EQ(vends[0], "V1 - Acme");
    EXPECT_EQ(vends[2], "V9");
    EXPECT_TRUE(result.empty()); // Cancel leaves the list
    EXPECT_EQ(form->TablePLU->FieldByName("CODE").DisplayLabel(), "Product Code");

    answer(
        [&](TFormProdList& f) {
            codes.clear();
            for (f.TablePLU->First(); !f.TablePLU->Eof(); f.TablePLU->Next())
                codes.push_back(f.TablePLU->FieldByName("CODE").AsString());
        },
        false);
    // The argument narrows the list to one vendor, on top of the active filter.
    form->SelectProduct("V9");
    EXPECT_EQ(codes, (std::vector<std::string>{"C400"}));
}

TEST_F(ReceivingProdListTest, OneRowOrNoneSelectedHandsBackTheCurrentRow) {
    answer([](TFormProdList& f) {
        // Marks A100 and then moves to C400 without marking it. A single marked row doesn't count
        // as a choice of several, so the current row wins over it.
        platform::ui::click_cell(*f.DBGrid1, row_of(f, "A100"), 0, platform::ui::shift::Ctrl);
        ASSERT_TRUE(go_to(f, "C400"));
    });
    EXPECT_EQ(form->SelectProduct(""), "C400");
    // The list starts with a line naming the fields, in braces and separated by tabs; each chosen
    // row follows in the same layout.
    EXPECT_EQ(result, (std::vector<std::string>{"{CODE}\t{VENDOR}", "C400\tV9"}));

    // The next look-up opens on the row chosen last.
    std::string opened_on;
    // Emptied so that the size below counts this look-up alone: the heading and one row.
    result.clear();
    // Nothing is moved here, so Ok hands back the very row the form opened on.
    answer([&](TFormProdList& f) { opened_on = f.TablePLU->FieldByName("CODE").AsString(); });
    EXPECT_EQ(form->SelectProduct(""), "C400");
    EXPECT_EQ(opened_on, "C400");
    EXPECT_EQ(result.size(), 2u);
}

TEST_F(ReceivingProdListTest, SeveralRowsSelectedHandBackEachAndTheCurrentRow) {
    answer([](TFormProdList& f) {
        // Marked out of code order, which shows that the rows come back in the order of marking;
        // the unmarked current row A200 is added at the end.
        for (const char* code : {"S102", "A100", "C400"})
            platform::ui::click_cell(*f.DBGrid1, row_of(f, code), 0, platform::ui::shift::Ctrl);
        ASSERT_TRUE(go_to(f, "A200"));
    });
    EXPECT_EQ(form->SelectProduct(""), "");
    EXPECT_EQ(result,
              (std::vector<std::string>{"{CODE}\t{VENDOR}", "S102\tV1", "A100\tV1", "C400\tV9", "A200\tV1"}));

    // The current row among the selected ones is not repeated.
    result.clear();
    // The last click leaves S101 both marked and current, the case in which it could be listed
    // twice.
    answer([](TFormProdList& f) {
        for (const char* code : {"A100", "S101"})
            platform::ui::click_cell(*f.DBGrid1, row_of(f, code), 0, platform::ui::shift::Ctrl);
    });
    EXPECT_EQ(form->SelectProduct(""), "");
    EXPECT_EQ(result, (std::vector<std::string>{"{CODE}\t{VENDOR}", "A100\tV1", "S101\tV1"}));
}

TEST_F(ReceivingProdListTest, ColumnsFollowTheChosenIndex) {
    // The empty name at the end is a column that belongs to no field.
    EXPECT_EQ(column_fields(), (std::vector<std::string>{"CODE", "DEPT", "VENDOR", "DESC", ""}));
    // The form opens with a width and alignment of its own for the department column. Once an
    // index is chosen the columns are built anew and follow the fields, as the last two checks
    // show.
    EXPECT_EQ(form->DBGrid1->Columns()[1].width, 29);
    EXPECT_EQ(form->DBGrid1->Columns()[1].alignment, platform::data::Alignment::Left);
    // The chooser shows each index by its field's label.
    auto choose = [&](const char* label) {
        // Searches by the text shown, so the order of the entries doesn't matter. A label that
        // isn't there ends this helper alone, not the test.
        int i = 0;
        while (i < form->ComboBoxIndex->ItemCount() && form->ComboBoxIndex->ShownText(i) != label)
            ++i;
        ASSERT_LT(i, form->ComboBoxIndex->ItemCount()) << label;
        form->ComboBoxIndex->SetItemIndex(i);
        form->ComboBoxIndexChange();
    };
    choose("Style#");
    EXPECT_EQ(column_fields(), (std::vector<std::string>{"STYLE_", "COMPCODE00", "COMPCODE01", "CODE", "DESC",
                                                         "DEPT", "VENDOR", ""}));
    EXPECT_EQ(form->DBGrid1->Columns()[1].title, "Size");
    choose("Description");
    EXPECT_EQ(column_fields(), (std::vector<std::string>{"CODE", "DEPT", "VENDOR", "DESC", ""}));
    EXPECT_EQ(form->DBGrid1->Columns()[0].width, form->TablePLU->FieldByName("CODE").DisplayWidth());
    EXPECT_EQ(form->DBGrid1->Columns()[1].alignment, platform::data::Alignment::Right); // a number
}

} // namespace
} // namespace receivedesk
