// Tests of the style matrix entry driven offscreen over real tables: the grid a matrix builds
// (rows, columns, the members in their cells with their saved quantities, the Z1 choice), the
// header texts, the writes of OK through the order and the receipt binding, the view-only
// modes that write nothing, and Esc, Cancel and an unknown style that change nothing.
#include "orderdesk/helpers/forms/style_matrix_form.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../../support/fake_workbench.h"
#include "platform/data/field.h"
#include "platform/text/format.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "platform/ui/record_lock_window.h"
#include "platform/ui/scripted_ui.h"
#include "receivedesk/data/receipt_style_binding.h"
#include "shared/tables/orvanta_table.h"
#include "shared/tables/record_lock_wait.h"
#include "table_classes_fixture.h"

namespace orderdesk {
namespace {

namespace pui = platform::ui;
using Row = std::map<std::string, std::string>;

// Seeds table files with an order for one style, gives the form a binding over that order, and
// lets a script play the user while the dialog runs. A test takes a binding, passes it to run with
// a script that edits cells and closes the form by a button or key, then reads the outcome back
// from the tables, since the form is gone by then. Typed quantities sit in the form's own grid
// dataset until OK carries them over. They end up in the saved line of a member and in the working
// line of the whole style, so the tests check both. The parameterised suite reuses these tables
// and adds a second style and matrix.
class StyleMatrixFormTest : public bo_test::TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        make_tables({"PORDERS", "PLU", "PLUSTORE", "STYLE", "MATRIX", "MATRIX2", "SIZE", "COLOUR", "WIDTH",
                     "VENDOR", "DEPT", "CATEGORY", "PDETAILS", "RECDET", "SYSVARS"});
        orderdesk_test::create_working_copy(dir.file(orderdesk_test::kWorkingCopy));
        add("STYLE.DBF", {{"CODE", "AB"},
                          {"DESC", "Tee"},
                          {"MATRX_CODE", "M1"},
                          {"COST", "0.004"},
                          {"PRICE", "12.5"},
                          {"VENDOR", "V1"},
                          {"DEPT", "3"},
                          {"CATEGORY", "9"}});
        add("VENDOR.DBF", {{"CODE", "V1"}, {"NAME", "Acme"}});
        add("DEPT.DBF", {{"CODE", "3"}, {"NAME", "Knitwear"}});
        add("MATRIX.DBF", {{"CODE", "M1"},
                           {"XCOMPLEN", "1"},
                           {"XCOMPDESC", "Size"},
                           {"YCOMPLEN", "3"},
                           {"YCOMPDESC", "Colour"},
                           {"Z1COMPLEN", "1"},
                           {"Z1COMPDESC", "Width"},
                           {"Z3COMPDESC", "SCW"}});
        // The records go in as S, M, L and RED, BLU, while the grid is expected as Large, Medium,
        // Small and Blue, Red. The expected order is thus not the record order, and in every cell
        // index used below Blue is 1 and Red is 2.
        for (const char* size : {"S", "M", "L"})
            add("MATRIX2.DBF", {{"CODE", "M1"}, {"BASETYPE", "100"}, {"COMPCODE", size}});
        for (const char* colour : {"RED", "BLU"})
            add("MATRIX2.DBF", {{"CODE", "M1"}, {"BASETYPE", "200"}, {"COMPCODE", colour}});
        for (const char* width : {"N", "W"})
            add("MATRIX2.DBF", {{"CODE", "M1"}, {"BASETYPE", "300"}, {"COMPCODE", width}});
        add("SIZE.DBF", {{"CODE", "S"}, {"DESC", "Small"}});
        add("SIZE.DBF", {{"CODE", "M"}, {"DESC", "Medium"}});
        add("SIZE.DBF", {{"CODE", "L"}, {"DESC", "Large"}});
        add("COLOUR.DBF", {{"CODE", "RED"}, {"DESC", "Red"}});
        add("COLOUR.DBF", {{"CODE", "BLU"}, {"DESC", "Blue"}});
        add("WIDTH.DBF", {{"CODE", "N"}, {"DESC", "Narrow"}});
        add("WIDTH.DBF", {{"CODE", "W"}, {"DESC", "Wide"}});
        // The first two codes leave out the width although their records say N, while ABLREDW
        // spells it out. The expected cells follow the COMPCODE fields, so a code need not contain
        // all its components.
        member("ABSRED", "S", "RED", "N");
        member("ABMBLU", "M", "BLU", "N");
        member("ABLREDW", "L", "RED", "W"); // shown only with the Z1 choice "W"
        // The 10 is not the sum of the saved lines, which hold 4 and 1. That lets the expected
        // totals tell an adjustment by differences from a fresh sum: when 4 becomes 6 and a new
        // line of 3 appears, differences give 15 and a sum would give 10.
        add(orderdesk_test::kWorkingCopy,
            {{"PONUM", "PO1"}, {"STYLE_", "AB"}, {"CODE", "AB"}, {"ORDERED", "10"}, {"NEXT_REC_", "3"}});
        add("PDETAILS.DBF", {{"PONUM", "PO1"},
                             {"STYLE_", "AB"},
                             {"CODE", "ABSRED"},
                             {"ORDERED", "4"},
                             {"UNIT_COST", "2.5"},
                             {"NEXT_REC_", "3"}});
        add("PDETAILS.DBF", {{"PONUM", "PO1"}, {"STYLE_", "AB"}, {"CODE", "ABLREDW"}, {"ORDERED", "1"}});
    }

    void add(const std::string& table, const Row& row) { add_row(table, row); }
    void member(const char* code, const char* size, const char* colour, const char* width) {
        add("PLU.DBF", {{"CODE", code},
                        {"STYLE_", "AB"},
                        {"COMPCODE00", size},
                        {"COMPCODE01", colour},
                        {"COMPCODE02", width}});
    }
    // Opens the table anew and takes the first record with the code, whatever its order or style,
    // so codes must stay unique within a test's table. A "-" means there is no such record and
    // "null" means the record exists with an empty field, which keeps a deleted line apart from a
    // blank or zero one.
    std::string saved_value(const char* file, const std::string& code, const char* field) {
        auto t = open(file, "");
        for (t->First(); !t->Eof(); t->Next())
            if (t->FieldByName("CODE").AsString() == code)
                return t->FieldByName(field).IsNull() ? "null" : t->FieldByName(field).AsString();
        return "-";
    }

    // The order binding over the workbench's working line of style AB and its saved lines.
    OrderStyleBinding& order_binding() {
        // Every call replaces both the workbench and the binding, so a reference returned earlier
        // must not be used afterwards. The tables stay as they are, so a second call in a test
        // starts from what the first run saved.
        workbench = std::make_unique<orderdesk_test::FakeWorkbench>(setup, clock);
        workbench->working().First();
        // The form's caption quotes this label, which is where "Style Analysis [Ordered]" gets its
        // bracketed part.
        workbench->working().FieldByName("ORDERED").SetDisplayLabel("Ordered");
        binding = std::make_unique<OrderStyleBinding>(workbench->WorkingLines());
        return static_cast<OrderStyleBinding&>(*binding);
    }
    // Reads the current record of the latest workbench, so order_binding must have been called
    // first. The receipt test never calls it and reads its own working table instead.
    double style_line(const char* field) { return workbench->working().FieldByName(field).AsFloat(); }

    // Runs the form over the binding; the script sees it shown.
    void run(StyleLineBinding& lines, const std::string& style, int mode,
             const std::function<void(TFrmSTYLEmatrix&)>& script) {
        TFrmSTYLEmatrix form(context);
        form.FormCreate(false);
        // The script has to be registered before Execute, because the dialog is answered from
        // inside that call. The script must close the form itself, as the modal result it leaves
        // there becomes the dialog's answer.
        scripted.expect_dialog([&](QDialog& d) {
            // The cast to a reference throws if some other dialog turns up, so a script cannot run
            // against the wrong form.
            auto& shown = dynamic_cast<TFrmSTYLEmatrix&>(d);
            shown.show();
            QApplication::processEvents();
            script(shown);
            return shown.GetModalResult();
        });
        form.Execute(lines, style, mode);
    }

    // The grid's rows as the user sees them: the row header and each cell column's text.
    static std::vector<std::vector<std::string>> grid_texts(TFrmSTYLEmatrix& form) {
        std::vector<std::vector<std::string>> out;
        pui::DBGrid& grid = *form.DBGrid3;
        grid.RefreshRows();
        for (int r = 0; r < grid.rowCount(); ++r) {
            std::vector<std::string> row;
            for (int c = 0; c < static_cast<int>(grid.Columns().size()); ++c)
                row.push_back(grid.CellText(r, c));
            out.push_back(row);
        }
        return out;
    }
    static std::vector<std::string> titles(TFrmSTYLEmatrix& form) {
        std::vector<std::string> out;
        for (const auto& column : form.DBGrid3->Columns())
            out.push_back(column.title);
        return out;
    }
    // Types the text into the cell (1 = COMPCODE01) of the row whose X component is x.
    static void type_cell(TFrmSTYLEmatrix& form, const std::string& x, int cell, const std::string& text) {
        auto& grid = *form.TextDataSet1;
        // The break leaves the dataset on the matching row, and the edit below relies on that
        // position. Running off the end means the matrix has no such row.
        for (grid.First(); !grid.Eof(); grid.Next())
            if (grid.FieldByName("COMPCODE").AsString() == x) break;
        // A fatal assertion returns only from this helper, not from the calling script, which goes
        // on to its next step. It also requires the helper to return void.
        ASSERT_FALSE(grid.Eof()) << x;
        grid.Edit();
        grid.FieldByName(platform::format_c("COMPCODE%02d", cell)).SetText(text);
        grid.Post();
    }

    // The order of these members matters: each initialiser refers to members declared above it, as
    // context does to scripted and wait, and destruction runs in reverse. The binding is declared
    // after the workbench whose lines it uses, so it is destroyed before it.
    pui::ScriptedUi scripted;
    pui::ScopedUi scoped{scripted};
    platform::ui::RecordLockNotice notice;
    bo::RecordLockWait wait{clock, [](int) {}, notice};
    StyleMemberContext context{setup, clock, scripted, &wait};
    std::unique_ptr<orderdesk_test::FakeWorkbench> workbench;
    std::unique_ptr<StyleLineBinding> binding;
};

TEST_F(StyleMatrixFormTest, BuildsTheGridAndHeaderOfTheStyle) {
    run(order_binding(), "AB", 0, [&](TFrmSTYLEmatrix& form) {
        EXPECT_EQ(form.Caption(), "Style Analysis [Ordered]");
        EXPECT_EQ(form.LabelHeader->text().toStdString(), "Style AB  Tee");
        // The style's cost of 0.004 is expected as an empty text and not as "0.00", while the
        // price of 12.5 is filled up to two decimals.
        EXPECT_EQ(form.LabelCost->text().toStdString(), "");
        EXPECT_EQ(form.LabelPrice->text().toStdString(), "12.50");
        EXPECT_EQ(form.LabelVendor->text().toStdString(), "V1  Acme");
        EXPECT_EQ(form.LabelDept->text().toStdString(), "3  Knitwear");
        EXPECT_EQ(form.LabelCategory->text().toStdString(), "9"); // not in the list: the code
        EXPECT_EQ(form.Style().CODE().DisplayLabel(), "Style Code");
        EXPECT_EQ(form.Style().MATRX_CODE().DisplayLabel(), "Matrix Code");
        // The display type is fixed on the ordered quantities; it and the store panel stay hidden.
        EXPECT_EQ(form.ComboBoxDisplayType->ItemCount(), 1);
        EXPECT_EQ(form.ComboBoxDisplayType->Items(0), "Order Qty");
        EXPECT_EQ(form.ComboBoxDisplayType->ItemIndex(), 0);
        EXPECT_FALSE(form.ComboBoxDisplayType->isEnabled());
        EXPECT_FALSE(form.PanelDisplayType->isVisibleTo(&form));
        EXPECT_FALSE(form.PanelStore->isVisibleTo(&form));
        EXPECT_FALSE(form.PanelZ2->isVisibleTo(&form));
        // Widths in multiples of the width of "_": the row header 8, a cell at least 5 and
        // its title's width and 4 more; the row header is button-face coloured.
        const int w = form.fontMetrics().horizontalAdvance(QLatin1Char('_'));
        EXPECT_EQ(form.DBGrid3->columnWidth(0), 8 * w);
        EXPECT_EQ(form.DBGrid3->columnWidth(1),
                  std::max(5 * w, form.fontMetrics().horizontalAdvance(QStringLiteral("Blue")) + 4));
        EXPECT_EQ(form.DBGrid3->item(0, 0)->background().color(), pui::button_face_color());
        EXPECT_EQ(form.DBGrid3->item(0, 1)->background().color(), pui::window_color());
        EXPECT_EQ(form.ComboBoxP6LZ1->ShownText(1), "Wide");
        // Rows and columns in the order of the matrix's components.
        EXPECT_EQ(titles(form), (std::vector<std::string>{"Size", "Blue", "Red"}));
        EXPECT_EQ(grid_texts(form), (std::vector<std::vector<std::string>>{
                                        {"Large", "", ""}, {"Medium", "", ""}, {"Small", "", "4"}}));
        EXPECT_EQ(form.BitBtn1->text().toStdString(), "OK");
        // A cell with an existing member shows it in the header; the row header passes on.
        pui::click_cell(*form.DBGrid3, 2, 2);
        EXPECT_EQ(form.LabelProduct->text().toStdString(), "ABSRED");
        pui::click_cell(*form.DBGrid3, 1, 0);
        EXPECT_EQ(form.DBGrid3->currentColumn(), 1);
        EXPECT_EQ(form.LabelProduct->text().toStdString(), "ABMBLU"); // a member without quantity
        pui::click_cell(*form.DBGrid3, 0, 1);
        EXPECT_EQ(form.LabelProduct->text().toStdString(), ""); // no member
        EXPECT_TRUE(form.BitBtn1->isVisibleTo(&form));
        // The member of width W shows once that choice is selected.
        form.ComboBoxP6LZ1->SetItemIndex(1);
        EXPECT_EQ(grid_texts(form), (std::vector<std::vector<std::string>>{
                                        {"Large", "", "1"}, {"Medium", "", ""}, {"Small", "", ""}}));
        pui::click(*form.BitBtn2);
    });
    EXPECT_DOUBLE_EQ(style_line("ORDERED"), 10);
}

TEST_F(StyleMatrixFormTest, OkWritesTypedClearedAndNewQuantitiesOfTheOrder) {
    run(order_binding(), "AB", 0, [&](TFrmSTYLEmatrix& form) {
        // Small and Red is ABSRED, whose saved line goes from 4 to 6.
        type_cell(form, "S", 2, "6");
        type_cell(form, "M", 1, "3"); // a member without a saved line
        pui::click(*form.BitBtn1);
    });
    EXPECT_EQ(saved_value("PDETAILS.DBF", "ABSRED", "ORDERED"), "6");
    EXPECT_EQ(saved_value("PDETAILS.DBF", "ABMBLU", "ORDERED"), "3");
    // The new line carries the same NEXT_REC_ as the style's working line.
    EXPECT_EQ(saved_value("PDETAILS.DBF", "ABMBLU", "NEXT_REC_"), "3");
    // The working line moves by the differences: 10 plus 2 for ABSRED plus 3 for ABMBLU. The line
    // of ABLREDW, hidden under the other width, plays no part.
    EXPECT_DOUBLE_EQ(style_line("ORDERED"), 15);
    EXPECT_DOUBLE_EQ(style_line("ACTUALCOST"), 2.5);
    // The amount equals the 6 of ABSRED at its unit cost of 2.5.
    EXPECT_DOUBLE_EQ(style_line("NET_COST"), 15);

    run(order_binding(), "AB", 0, [&](TFrmSTYLEmatrix& form) {
        type_cell(form, "S", 2, "");
        type_cell(form, "M", 1, "x"); // not a number: 0, the line stays
        pui::click(*form.BitBtn1);
    });
    // Clearing a cell removes the saved line, whereas text that is not a number keeps the line
    // with a quantity of 0.
    EXPECT_EQ(saved_value("PDETAILS.DBF", "ABSRED", "ORDERED"), "-");
    EXPECT_EQ(saved_value("PDETAILS.DBF", "ABMBLU", "ORDERED"), "0");
    // This run starts from the 15 saved by the first one: 15 less 6 for the cleared cell and less
    // 3 for the one set to 0.
    EXPECT_DOUBLE_EQ(style_line("ORDERED"), 6);
}

// A quantity typed into a cell without a member creates the member from the style first.
TEST_F(StyleMatrixFormTest, TypingIntoAnEmptyCellCreatesTheMember) {
    run(order_binding(), "AB", 0, [&](TFrmSTYLEmatrix& form) {
        type_cell(form, "L", 1, "2");
        // The cell's field holds the member code, a tab and the quantity, while the grid shows the
        // quantity alone. The code is built from the style AB, size L, colour BLU and the selected
        // width N.
        EXPECT_EQ(form.TextDataSet1->FieldByName("COMPCODE01").AsString(), "ABLBLUN\t2");
        pui::click(*form.BitBtn1);
    });
    EXPECT_EQ(saved_value("PLU.DBF", "ABLBLUN", "STYLE_"), "AB") << scripted.transcript();
    EXPECT_EQ(saved_value("PDETAILS.DBF", "ABLBLUN", "ORDERED"), "2");
    EXPECT_DOUBLE_EQ(style_line("ORDERED"), 12);
}

TEST_F(StyleMatrixFormTest, ViewOnlyModesHaveNoOkAndAZ1ChangeWritesNothing) {
    // Both modes run over the same tables, so a write made in the first would also show in the
    // second.
    for (int mode : {2, 9}) {
        run(order_binding(), "AB", mode, [&](TFrmSTYLEmatrix& form) {
            EXPECT_FALSE(form.BitBtn1->isVisibleTo(&form)) << mode;
            EXPECT_TRUE(form.TextDataSet1->FieldByName("COMPCODE01").ReadOnly()) << mode;
            // Switching to W and back makes the form leave and rebuild the cells of width N.
            // ABMBLU has no saved line, so the "-" expected below shows that no zero line was
            // created on the way.
            form.ComboBoxP6LZ1->SetItemIndex(1);
            form.ComboBoxP6LZ1->SetItemIndex(0);
            pui::click(*form.BitBtn2);
        });
        EXPECT_EQ(saved_value("PDETAILS.DBF", "ABMBLU", "ORDERED"), "-") << mode;
        EXPECT_EQ(saved_value("PDETAILS.DBF", "ABSRED", "ORDERED"), "4") << mode;
        EXPECT_DOUBLE_EQ(style_line("ORDERED"), 10) << mode;
        // After OK in an editable run this field holds 15, so 0 shows that the line's cost was not
        // worked out either.
        EXPECT_DOUBLE_EQ(style_line("NET_COST"), 0) << mode;
    }
}

TEST_F(StyleMatrixFormTest, EscAndAnUnknownStyleChangeNothing) {
    run(order_binding(), "AB", 0, [&](TFrmSTYLEmatrix& form) {
        // This entry is posted, but only to the grid's dataset, so the saved line must still hold
        // 4 after Esc.
        type_cell(form, "S", 2, "9");
        // An entry not yet posted is dropped by the closing.
        form.TextDataSet1->First();
        form.TextDataSet1->Edit();
        form.TextDataSet1->FieldByName("COMPCODE02").SetText("5");
        pui::press_key(*form.DBGrid3, pui::vk::Escape);
        EXPECT_EQ(form.GetModalResult(), pui::ModalResult::Cancel);
        EXPECT_EQ(form.TextDataSet1->State(), platform::data::DataSetState::Browse);
    });
    EXPECT_EQ(saved_value("PDETAILS.DBF", "ABSRED", "ORDERED"), "4");
    // The count is taken after the first dialog, so the comparison below covers the unknown style
    // alone: neither a dialog nor a message may appear.
    const std::size_t calls = scripted.calls().size();
    // The form is driven directly here because run would register a script for a dialog that is
    // not expected to open.
    TFrmSTYLEmatrix form(context);
    form.FormCreate(false);
    form.Execute(order_binding(), "ZZ", 0);
    EXPECT_EQ(scripted.calls().size(), calls) << scripted.transcript();
    EXPECT_DOUBLE_EQ(style_line("ORDERED"), 10);
}

TEST_F(StyleMatrixFormTest, TheReceiptBindingWritesTheTransferredQuantity) {
    make_custom_table("RECWORK",
                      {{"IDNUM", 'C', 10, 0},
                       {"STYLE_", 'C', 12, 0},
                       {"CODE", 'C', 16, 0},
                       {"ESN", 'C', 15, 0},
                       {"XFER_QTY", 'N', 11, 3},
                       {"RECEIVED", 'N', 11, 3},
                       {"UNP_RCPT", 'N', 11, 3}},
                      {});
    add("RECWORK.DBF", {{"IDNUM", "R1"}, {"STYLE_", "AB"}, {"CODE", "AB"}, {"XFER_QTY", "4"}});
    add("RECDET.DBF", {{"IDNUM", "R1"}, {"STYLE_", "AB"}, {"CODE", "ABSRED"}, {"XFER_QTY", "4"}});
    auto working_table = open("RECWORK.DBF", "");
    auto saved_table = open("RECDET.DBF", "CODE");
    // The binding works on these field objects, and they work on the two tables, so the tables
    // must be declared first and outlive both.
    receivedesk::TREC_DetTablefields working(working_table.get(), working_table.get());
    receivedesk::TREC_DetTablefields saved(saved_table.get(), saved_table.get());
    // The working table must stand on the receipt's line before the binding is used. The last
    // check reads the same cursor again without moving it.
    working_table->First();
    receivedesk::ReceiptStyleBinding lines(working, saved);
    run(lines, "AB", 0, [&](TFrmSTYLEmatrix& form) {
        // The receipt's button text has an ampersand, Qt's mark for a shortcut letter, where the
        // order's is expected as plain "OK".
        EXPECT_EQ(form.BitBtn1->text().toStdString(), "&OK");
        EXPECT_EQ(form.BitBtn2->text().toStdString(), "Cancel");
        EXPECT_EQ(grid_texts(form)[2], (std::vector<std::string>{"Small", "", "4"}));
        type_cell(form, "S", 2, "7");
        pui::click(*form.BitBtn1);
    });
    EXPECT_EQ(saved_value("RECDET.DBF", "ABSRED", "XFER_QTY"), "7");
    // The transferred quantity follows the same differences: 4 plus the 3 by which ABSRED rose
    // gives 7.
    EXPECT_DOUBLE_EQ(working_table->FieldByName("XFER_QTY").AsFloat(), 7);
}

// Matrices of other shapes: M2's components and Z3COMPDESC are set by each case.
struct GridCase {
    // Also used as the suffix of the test's name, so it must be unique and hold no spaces or
    // dashes.
    const char* name;
    std::vector<std::pair<int, std::string>> components; // BASETYPE, COMPCODE
    const char* kinds;                                   // Z3COMPDESC
    std::vector<std::string> titles;
    std::vector<std::vector<std::string>> rows;
    // The last case has a blank title too but leaves this false, so its column width is not
    // checked. Being last and defaulted, the member can be left out of a case.
    bool unnamed = false; // the one cell column is unnamed: 6.5 times the width of "_"
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// GridCase. A failure then prints the case's name instead of the raw bytes of the struct.
void PrintTo(const GridCase& c, std::ostream* os) {
    *os << c.name;
}

std::vector<std::pair<int, std::string>> many_colours() {
    std::vector<std::pair<int, std::string>> out{{100, "S"}};
    // One colour more than the 25 cell columns the grid is expected to have.
    for (int n = 1; n <= 26; ++n)
        out.emplace_back(200, platform::format_c("C%02d", n));
    return out;
}

// The inherited SetUp runs before each case, so the descriptions of S and RED already exist and
// only the numbered colours need adding.
class StyleMatrixShapeTest : public StyleMatrixFormTest, public ::testing::WithParamInterface<GridCase> {};

TEST_P(StyleMatrixShapeTest, BuildsTheRowsAndColumnsOfTheMatrix) {
    const GridCase& c = GetParam();
    add("STYLE.DBF", {{"CODE", "CD"}, {"DESC", "Cap"}, {"MATRX_CODE", "M2"}});
    add("MATRIX.DBF", {{"CODE", "M2"}, {"XCOMPLEN", "1"}, {"XCOMPDESC", "Size"}, {"Z3COMPDESC", c.kinds}});
    for (const auto& [type, code] : c.components) {
        add("MATRIX2.DBF", {{"CODE", "M2"}, {"BASETYPE", std::to_string(type)}, {"COMPCODE", code}});
        if (code[0] == 'C') add("COLOUR.DBF", {{"CODE", code}, {"DESC", code}});
    }
    // Both members share size S. Without colour columns they compete for one cell, and the later
    // quantity of 5 replaces the 2. With the 26 colours neither shows, as RED is not a component
    // of M2 and C26 has no column.
    add("PLU.DBF", {{"CODE", "CDS1"}, {"STYLE_", "CD"}, {"COMPCODE00", "S"}, {"COMPCODE01", "RED"}});
    add("PLU.DBF", {{"CODE", "CDS2"}, {"STYLE_", "CD"}, {"COMPCODE00", "S"}, {"COMPCODE01", "C26"}});
    add("PDETAILS.DBF", {{"PONUM", "PO1"}, {"STYLE_", "CD"}, {"CODE", "CDS1"}, {"ORDERED", "2"}});
    add("PDETAILS.DBF", {{"PONUM", "PO1"}, {"STYLE_", "CD"}, {"CODE", "CDS2"}, {"ORDERED", "5"}});
    // The working line belongs to style AB, yet the grid is built for the style passed here, with
    // that style's saved lines on the same order.
    run(order_binding(), "CD", 0, [&](TFrmSTYLEmatrix& form) {
        std::vector<std::string> shown = titles(form);
        // With 26 titles this drops C02 to C23 and leaves Size, C01, C24 and C25. The rows are cut
        // the same way, so quantities in the dropped columns go unchecked.
        if (shown.size() > 4) shown.erase(shown.begin() + 2, shown.end() - 2); // the first and last two
        EXPECT_EQ(shown, c.titles);
        auto rows = grid_texts(form);
        for (auto& row : rows)
            if (row.size() > 4) row.erase(row.begin() + 2, row.end() - 2);
        EXPECT_EQ(rows, c.rows);
        if (c.unnamed) {
            const int w = form.fontMetrics().horizontalAdvance(QLatin1Char('_'));
            // Halves are rounded away from zero: an underscore 7 pixels wide gives 45.5 and so a
            // column of 46.
            EXPECT_EQ(form.DBGrid3->columnWidth(1), static_cast<int>(std::lround(6.5 * w)));
        }
        pui::click(*form.BitBtn2);
    });
}

// A matrix without sizes keeps its colour titles but has no rows. With the two-letter kinds text
// the components are not used either: one row with an empty header and one blank column remain,
// and neither member is placed.
INSTANTIATE_TEST_SUITE_P(
    Shapes, StyleMatrixShapeTest,
    ::testing::Values(
        GridCase{"NoXComponentsNoRows", {{200, "RED"}}, "SCW", {"Size", "Red"}, {}},
        // One unnamed column: the row's last member read fills it.
        GridCase{"NoYComponentsOneUnnamedColumn", {{100, "S"}}, "SCW", {"Size", " "}, {{"Small", "5"}}, true},
        GridCase{"TwentySixthColourHasNoColumn",
                 many_colours(),
                 "SCW",
                 {"Size", "C01", "C24", "C25"},
                 {{"Small", "", "", ""}}},
        GridCase{"ShortKindsPlaceNoMember", {{100, "S"}, {200, "RED"}}, "SC", {"Size", " "}, {{"", ""}}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace orderdesk
