// The receipt page's line grid over tables made by tablesmith, driven offscreen with the form
// driver and the scripted UI: a style row opens the style matrix (on a double-click and on a
// typed key), serial numbers entered for a serial-numbered item become its stored lines, a
// posted receipt's serialized line cannot be typed, the code column opens the quick item form,
// and the code box's item search adds one item through the code box or several through the
// item list.
#include "receivedesk/app/receive_form.h"

#include <QApplication>
#include <QDialog>
#include <QMouseEvent>
#include <QPushButton>
#include <gtest/gtest.h>

#include <cstdio>
#include <ostream>

#include "orderdesk/helpers/forms/serial_entry_form.h"
#include "orderdesk/helpers/forms/style_matrix_form.h"
#include "platform/data/field.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_ui.h"
#include "receivedesk/forms/prod_list_form.h"
#include "receivedesk/forms/quick_plu_form.h"
#include "shared/layouts/tablesmith.h"
#include "shared/settings/systag.h"
#include "shared/tables/table_classes.h"
#include "shared/tables/text_dataset.h"
#include "table_classes_fixture.h"

namespace receivedesk {
namespace {

namespace ui = platform::ui;
namespace data = platform::data;
using Row = std::vector<std::pair<std::string, std::string>>;

class GridEditingTest : public bo_test::TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        setup.winprog = dir.path();
        setup.DosData = dir.file("alt");
        testsupport::make_dirs(setup.DosData);
        // The quick item form loads the set-up from the start directory.
        testsupport::make_dirs(dir.file("run"));
        setup.current_directory = dir.file("run");
        shared::TSysTag tag(setup.current_directory, "SysTag.Dat");
        tag.writewindows_program_directory(dir.path());
        tag.writedata_directory(dir.path());
        ASSERT_TRUE(tag.Post());
        testsupport::write_text_file(dir.file("Rarevova.ini"), "[String]\r\nProgName=Receiving\r\n");
        testsupport::write_text_file(dir.file("receivedesk.ini"), "[diagnostic]\r\nlogfile=yes\r\n");
        make_tables({"RECHEAD", "RECDET", "PLU", "DEPT", "VENDOR", "STYLE", "PLUSTORE", "MATRIX", "MATRIX2",
                     "SYSVARS", "CATEGORY", "SIZE", "COLOUR", "WIDTH", "SNMASTER", "STORES", "TERMHIST"});
        add_row("DEPT.DBF", {{"CODE", "12"}, {"NAME", "Grocery"}});
        add_row("VENDOR.DBF", {{"CODE", "V1"}, {"NAME", "Acme"}});
        const Row items[] = {{{"CODE", "A"}, {"DESC", "Scanner"}, {"SERIAL_", "1"}, {"VENDOR", "V1"}},
                             {{"CODE", "B1"}, {"DESC", "Bolt"}, {"VENDOR", "V1"}, {"COST", "0.5"}},
                             {{"CODE", "B2"}, {"DESC", "Nut"}, {"VENDOR", "V1"}},
                             {{"CODE", "B3"}, {"DESC", "Washer"}, {"VENDOR", "V1"}},
                             {{"CODE", "SHIRT-M"}, {"STYLE_", "SHIRT"}}};
        for (const Row& item : items)
            add_row("PLU.DBF", item);
        add_row("STYLE.DBF", {{"CODE", "SHIRT"}, {"DESC", "Plain shirt"}, {"COST", "4"}});
    }
    std::unique_ptr<TForm1> open_receipt(int status = 0) {
        add_row("RECHEAD.DBF", {{"IDNUM", "000001"}, {"TYPE", "1"}, {"STATUS", std::to_string(status)}});
        ReceiveDeskServices services{setup, scripted, clock};
        services.current_directory = dir.path();
        services.open_working_lines = [](TForm1& form) { form.OpenWorkingLines(); };
        auto form = std::make_unique<TForm1>(std::move(services));
        EXPECT_FALSE(form->EndRequested()) << scripted.transcript();
        if (status != 0) form->CheckBox1Click(ReceiptView::All); // the list shows it
        EXPECT_TRUE(form->OpenReceiptPage());
        form->show();
        QApplication::processEvents();
        return form;
    }
    static void add(TForm1& form, const std::string& code, const std::string& qty = "") {
        form.EditCode->SetText(code);
        form.EditQty->SetText(qty);
        ui::click(*form.Button5);
    }
    // A style row as the code box makes it, without its matrix.
    static void add_style_row(TForm1& form, const std::string& style) {
        auto& row = *form.TableDetailSearch;
        row.Append();
        row.FieldByName("IDNUM").SetAsString("000001");
        row.FieldByName("CODE").SetAsString(style);
        row.FieldByName("STYLE_").SetAsString(style);
        row.FieldByName("UNP_RCPT").SetAsFloat(0);
        row.Post();
        form.TableDetail->Refresh();
        form.DBGrid2->RefreshRows();
    }
    // The stored lines as "CODE:UNP_RCPT:ESN:STYLE_" in natural order.
    std::vector<std::string> stored() {
        std::vector<std::string> out;
        auto t = open("RECDET.DBF", "");
        for (t->First(); !t->Eof(); t->Next())
            out.push_back(platform::trim(t->FieldByName("CODE").AsString()) + ":" +
                          t->FieldByName("UNP_RCPT").AsString() + ":" +
                          platform::trim(t->FieldByName("ESN").AsString()) + ":" +
                          platform::trim(t->FieldByName("STYLE_").AsString()));
        return out;
    }
    static std::vector<std::string> rows(TForm1& form) {
        std::vector<std::string> out;
        auto& t = *form.TableDetail;
        for (t.First(); !t.Eof(); t.Next())
            out.push_back(platform::trim(t.FieldByName("CODE").AsString()) + ":" +
                          t.FieldByName("UNP_RCPT").AsString());
        return out;
    }
    static int column_of(TForm1& form, const char* name) {
        const auto& columns = form.DBGrid2->Columns();
        for (std::size_t i = 0; i < columns.size(); ++i)
            if (platform::same_text(columns[i].field_name, name)) return static_cast<int>(i);
        return -1;
    }
    // The grid on the row of the code and in the column.
    static void go_to(TForm1& form, const std::string& code, const char* column) {
        ASSERT_TRUE(form.TableDetail->Locate("CODE", {data::FieldValue(code)})) << code;
        form.DBGrid2->RefreshRows();
        const int col = column_of(form, column);
        ASSERT_GE(col, 0) << column;
        form.DBGrid2->setFocus();
        form.DBGrid2->setCurrentCell(form.DBGrid2->ActiveRow(), col);
    }
    // A double-click on the grid's current cell, as the mouse gives it.
    static void double_click(TForm1& form) {
        ui::DBGrid& grid = *form.DBGrid2;
        const int row = grid.currentRow();
        const int col = grid.currentColumn();
        ui::click_cell(grid, row, col);
        const QRect cell = grid.visualRect(grid.model()->index(row, col));
        const QPointF at(cell.center());
        QMouseEvent twice(QEvent::MouseButtonDblClick, at, grid.viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(grid.viewport(), &twice);
        QApplication::processEvents();
    }
    static bool cell_editor_open(TForm1& form) {
        QWidget* focus = QApplication::focusWidget();
        return focus && focus != form.DBGrid2 && form.DBGrid2->isAncestorOf(focus);
    }
    std::string log_text(TForm1& form) { return platform::fs::read_file(form.Log()->FileName()); }

    ui::ScriptedUi scripted;
    ui::ScopedUi scoped{scripted};
};

// ---- the style matrix ----

// What the matrix was opened with: its window caption and whether it takes quantities.
struct MatrixSeen {
    int times = 0;
    std::string caption;
    bool ok_shown = false;
};
ui::ScriptedUi::DialogScript look_at_matrix(MatrixSeen& seen) {
    return [&seen](QDialog& d) {
        auto& matrix = dynamic_cast<orderdesk::TFrmSTYLEmatrix&>(d);
        ++seen.times;
        seen.caption = matrix.windowTitle().toStdString();
        seen.ok_shown = !matrix.BitBtn1->isHidden();
        return ui::ModalResult::Cancel;
    };
}

TEST_F(GridEditingTest, AStyleRowsQuantityOpensTheMatrixAndItsRowGoesWithoutQuantities) {
    auto form = open_receipt();
    add_style_row(*form, "SHIRT");
    ASSERT_EQ(rows(*form), std::vector<std::string>{"SHIRT:0"});
    go_to(*form, "SHIRT", "UNP_RCPT");
    MatrixSeen seen;
    scripted.expect_dialog(look_at_matrix(seen));
    double_click(*form);
    EXPECT_EQ(seen.times, 1) << scripted.transcript();
    EXPECT_NE(seen.caption.find("Style Analysis ["), std::string::npos) << seen.caption;
    EXPECT_TRUE(seen.ok_shown); // mode 1 takes the quantities to receive
    EXPECT_FALSE(cell_editor_open(*form));
    EXPECT_TRUE(rows(*form).empty());
    EXPECT_TRUE(stored().empty());
}

TEST_F(GridEditingTest, AQuantityGivenInTheMatrixBecomesTheMembersStoredLine) {
    // The style on a matrix of one colour down and one size across, with its member.
    add_row("MATRIX.DBF", {{"CODE", "TEE"},
                           {"XCOMPLEN", "3"},
                           {"XCOMPDESC", "Colour"},
                           {"YCOMPLEN", "1"},
                           {"YCOMPDESC", "Size"},
                           {"Z3COMPDESC", "CS0"}});
    add_row("MATRIX2.DBF", {{"CODE", "TEE"}, {"BASETYPE", "100"}, {"COMPCODE", "BLK"}});
    add_row("MATRIX2.DBF", {{"CODE", "TEE"}, {"BASETYPE", "200"}, {"COMPCODE", "M"}});
    add_row("COLOUR.DBF", {{"CODE", "BLK"}, {"DESC", "Black"}});
    add_row("SIZE.DBF", {{"CODE", "M"}, {"DESC", "Medium"}});
    add_row("STYLE.DBF", {{"CODE", "TEE"}, {"DESC", "Tee"}, {"MATRX_CODE", "TEE"}});
    add_row("PLU.DBF", {{"CODE", "TEEBLKM"}, {"STYLE_", "TEE"}, {"COMPCODE00", "M"}, {"COMPCODE01", "BLK"}});
    auto form = open_receipt();
    std::string cell;
    scripted.expect_dialog([&](QDialog& d) {
        auto& matrix = dynamic_cast<orderdesk::TFrmSTYLEmatrix&>(d);
        auto& grid = *matrix.TextDataSet1;
        grid.First();
        cell = grid.FieldByName("COMPCODE01").AsString();
        grid.Edit();
        grid.FieldByName("COMPCODE01").SetText("3");
        grid.Post();
        ui::click(*matrix.BitBtn1);
        return ui::ModalResult::OK;
    });
    add(*form, "TEE");
    EXPECT_EQ(cell, "TEEBLKM\t") << scripted.transcript();
    EXPECT_EQ(stored(), std::vector<std::string>{"TEEBLKM:3::TEE"});
    // The style row carries the total of its members' stored lines, and stays.
    ASSERT_TRUE(form->TableDetail->Locate("CODE", {data::FieldValue(std::string("TEE"))}));
    EXPECT_EQ(form->TableDetail->FieldByName("UNP_RCPT").AsFloat(), 3);
    ASSERT_TRUE(form->TableDetail->Locate("CODE", {data::FieldValue(std::string("TEEBLKM"))}));
    EXPECT_EQ(form->TableDetail->FieldByName("UNP_RCPT").AsFloat(), 3);
}

TEST_F(GridEditingTest, ADigitTypedIntoAStyleRowOpensTheMatrixAndIsDropped) {
    add_row("RECDET.DBF", {{"IDNUM", "000001"}, {"CODE", "SHIRT-L"}, {"STYLE_", "SHIRT"}, {"UNP_RCPT", "1"}});
    auto form = open_receipt();
    add_style_row(*form, "SHIRT");
    go_to(*form, "SHIRT", "UNP_RCPT");
    MatrixSeen seen;
    scripted.expect_dialog(look_at_matrix(seen));
    ui::type_text(*form->DBGrid2, "7");
    QApplication::processEvents();
    EXPECT_EQ(seen.times, 1) << scripted.transcript();
    EXPECT_FALSE(cell_editor_open(*form));
    // A stored member carries the style: its row stays, the digit went nowhere.
    ASSERT_TRUE(form->TableDetail->Locate("CODE", {data::FieldValue(std::string("SHIRT"))}));
    EXPECT_EQ(form->TableDetail->FieldByName("UNP_RCPT").AsFloat(), 0);
    EXPECT_EQ(stored(), std::vector<std::string>{"SHIRT-L:1::SHIRT"});
    // A plain line lets the grid edit: no dialog, the key goes on.
    char key = '3';
    go_to(*form, "SHIRT-L", "UNP_RCPT");
    form->DBGrid2KeyPress(key);
    EXPECT_EQ(key, '3');
    EXPECT_EQ(scripted.calls_of(ui::CallKind::Dialog).size(), 1u);
}

TEST_F(GridEditingTest, APostedReceiptsReceivedColumnShowsTheMatrixInViewMode) {
    add_row("RECDET.DBF", {{"IDNUM", "000001"}, {"CODE", "SHIRT-L"}, {"STYLE_", "SHIRT"}, {"RECEIVED", "1"}});
    auto form = open_receipt(1);
    add_style_row(*form, "SHIRT");
    go_to(*form, "SHIRT", "RECEIVED");
    MatrixSeen seen;
    scripted.expect_dialog(look_at_matrix(seen));
    double_click(*form);
    EXPECT_EQ(seen.times, 1) << scripted.transcript();
    EXPECT_FALSE(seen.ok_shown); // mode 2 only shows the received quantities
    EXPECT_FALSE(cell_editor_open(*form));
}

TEST_F(GridEditingTest, APlainLineDoubleClickedInItsQuantityIsEditedInTheGrid) {
    add_row("RECDET.DBF", {{"IDNUM", "000001"}, {"CODE", "B1"}, {"UNP_RCPT", "2"}});
    auto form = open_receipt();
    go_to(*form, "B1", "UNP_RCPT");
    EXPECT_TRUE(form->CheckLineEdit(0));
    double_click(*form);
    EXPECT_TRUE(scripted.calls_of(ui::CallKind::Dialog).empty()) << scripted.transcript();
    EXPECT_TRUE(cell_editor_open(*form));
}

TEST_F(GridEditingTest, EscAndEnterPostTheLine) {
    add_row("RECDET.DBF", {{"IDNUM", "000001"}, {"CODE", "B1"}, {"UNP_RCPT", "2"}});
    auto form = open_receipt();
    for (const char typed : {'\x1b', '\r'}) {
        go_to(*form, "B1", "UNP_RCPT");
        form->TableDetail->Edit();
        form->TableDetail->FieldByName("REASON").SetAsString("late");
        char key = typed;
        form->DBGrid2KeyPress(key);
        EXPECT_EQ(form->TableDetail->State(), data::DataSetState::Browse) << int(typed);
    }
    EXPECT_TRUE(scripted.calls_of(ui::CallKind::Dialog).empty()) << scripted.transcript();
}

// ---- serial numbers ----

// Adds a number to the serial entry's list as a person types it and presses "Add".
void add_number(orderdesk::TFrm_StrcptESN& entry, const std::string& esn) {
    auto& list = *entry.TextDataESN;
    if (list.State() == data::DataSetState::Browse) list.Append();
    list.FieldByName("ESN").SetAsString(esn);
    ui::click(*entry.ButtonP8B9);
}

TEST_F(GridEditingTest, SerialNumbersBecomeTheItemsStoredLines) {
    auto form = open_receipt();
    form->Settings().serialized_inventory = true;
    std::string code_shown, ctrl_shown;
    std::vector<std::string> listed;
    scripted.expect_dialog([&](QDialog& d) {
        auto& entry = dynamic_cast<orderdesk::TFrm_StrcptESN&>(d);
        entry.show();
        QApplication::processEvents();
        code_shown = entry.TextDataItem->FieldByName("CODE").AsString();
        ctrl_shown = entry.TextDataItem->FieldByName("ctrlQTY").AsString();
        EXPECT_EQ(ui::shown_text(*entry.ButtonP8B11), "&Receive");
        listed = entry.Serials();
        add_number(entry, "S1");
        add_number(entry, "S2");
        entry.TextDataESN->Cancel();
        ui::click(*entry.ButtonP8B11);
        return entry.GetModalResult();
    });
    add(*form, "A", "2");
    EXPECT_EQ(platform::trim(code_shown), "A");
    EXPECT_EQ(ctrl_shown, "2");
    EXPECT_TRUE(listed.empty());
    // The placeholder went; one line per number.
    EXPECT_EQ(stored(), (std::vector<std::string>{"A:1:S1:A", "A:1:S2:A"})) << scripted.transcript();
    EXPECT_EQ(rows(*form), std::vector<std::string>{"A:2"});
    EXPECT_EQ(form->EditCode->Text(), "");
    EXPECT_EQ(form->EditQty->Text(), "");
    // The receipt's numbers are no longer new for it.
    EXPECT_FALSE(form->IsNewSerialForReceipt("A", "S1"));
    EXPECT_TRUE(form->IsNewSerialForReceipt("A", "S3"));
    EXPECT_TRUE(form->IsNewSerialForReceipt("B1", "S1"));

    // Opened again from the grid: the numbers are listed, S1 again is refused, Cancel keeps
    // everything.
    scripted.clear();
    std::vector<std::string> after_refusal;
    scripted.expect_dialog([&](QDialog& d) {
        auto& entry = dynamic_cast<orderdesk::TFrm_StrcptESN&>(d);
        entry.show();
        QApplication::processEvents();
        listed = entry.Serials();
        ctrl_shown = entry.TextDataItem->FieldByName("ctrlQTY").AsString();
        add_number(entry, "S1");
        entry.TextDataESN->Cancel();
        after_refusal = entry.Serials();
        ui::click(*entry.ButtonP8B12);
        return entry.GetModalResult();
    });
    go_to(*form, "A", "UNP_RCPT");
    double_click(*form);
    EXPECT_EQ(listed, (std::vector<std::string>{"S1", "S2"})) << scripted.transcript();
    EXPECT_EQ(ctrl_shown, ""); // the control quantity was cleared before
    EXPECT_EQ(after_refusal, (std::vector<std::string>{"S1", "S2"}));
    ASSERT_EQ(scripted.calls_of(ui::CallKind::Warning).size(), 1u) << scripted.transcript();
    EXPECT_EQ(scripted.calls_of(ui::CallKind::Warning)[0].text, "S/N Already Exists");
    EXPECT_EQ(stored(), (std::vector<std::string>{"A:1:S1:A", "A:1:S2:A"}));
    EXPECT_EQ(rows(*form), std::vector<std::string>{"A:2"});

    // Once more: S2 kept, S3 added, S1 deleted from the list.
    scripted.clear();
    scripted.expect_dialog([&](QDialog& d) {
        auto& entry = dynamic_cast<orderdesk::TFrm_StrcptESN&>(d);
        entry.show();
        QApplication::processEvents();
        entry.TextDataESN->Cancel();
        entry.TextDataESN->First();
        ui::click(*entry.ButtonP8B10); // Del on S1
        add_number(entry, "S3");
        entry.TextDataESN->Cancel();
        ui::click(*entry.ButtonP8B11);
        return entry.GetModalResult();
    });
    go_to(*form, "A", "UNP_RCPT");
    double_click(*form);
    EXPECT_EQ(stored(), (std::vector<std::string>{"A:1:S2:A", "A:1:S3:A"})) << scripted.transcript();
    EXPECT_EQ(rows(*form), std::vector<std::string>{"A:2"});
    // The lines as the receipt is opened again.
    form->LoadWorkingLines();
    EXPECT_EQ(rows(*form), std::vector<std::string>{"A:2"});
}

TEST_F(GridEditingTest, TheSerialEntryShowsTheLinesOwnItem) {
    auto form = open_receipt();
    form->Settings().serialized_inventory = true;
    // Other items entered first leave the form's item record elsewhere.
    add(*form, "B1", "3");
    add(*form, "B2", "1");
    std::vector<std::string> shown;
    const auto look = [&](QDialog& d) {
        auto& entry = dynamic_cast<orderdesk::TFrm_StrcptESN&>(d);
        entry.show();
        QApplication::processEvents();
        shown.push_back(platform::trim(ui::shown_text(*entry.DBEditCODE)) + " " +
                        platform::trim(ui::shown_text(*entry.DBEditDESC)));
        ui::click(*entry.ButtonP8B12);
        return entry.GetModalResult();
    };
    scripted.expect_dialog(look);
    add(*form, "A", "1");
    // Opened again from the grid after standing on another line.
    go_to(*form, "B1", "UNP_RCPT");
    double_click(*form);
    scripted.expect_dialog(look);
    go_to(*form, "A", "UNP_RCPT");
    double_click(*form);
    EXPECT_EQ(shown, (std::vector<std::string>{"A Scanner", "A Scanner"})) << scripted.transcript();
}

TEST_F(GridEditingTest, ASerializedLineOfAPostedReceiptCannotBeTyped) {
    add_row("RECDET.DBF",
            {{"IDNUM", "000001"}, {"CODE", "A"}, {"STYLE_", "A"}, {"ESN", "S1"}, {"RECEIVED", "1"}});
    auto form = open_receipt(1);
    form->Settings().serialized_inventory = true;
    go_to(*form, "A", "RECEIVED");
    // The received column asks for no serial numbers and refuses the key.
    char key = '4';
    form->DBGrid2KeyPress(key);
    EXPECT_EQ(key, 0);
    EXPECT_TRUE(scripted.calls_of(ui::CallKind::Dialog).empty()) << scripted.transcript();
    double_click(*form);
    EXPECT_FALSE(cell_editor_open(*form));
    // The quantity to receive (request 1, the status) offers the serial entry; the grid
    // still may not edit.
    scripted.expect(ui::ModalResult::Cancel);
    EXPECT_FALSE(form->CheckLineEdit(1));
    EXPECT_EQ(scripted.calls_of(ui::CallKind::Dialog).size(), 1u) << scripted.transcript();
    EXPECT_EQ(stored(), std::vector<std::string>{"A::S1:A"});
}

// ---- numbers longer than an older receipt line table keeps ----

// The receipt line table rebuilt from the suite's layout with its serial number `width`
// characters wide, as an older store's table is.
void make_older_line_table(const std::string& directory, int width) {
    for (const char* file : {"RECDET.DBF", "RECDET.CDX", "RECDET.DEF"})
        platform::fs::remove_file(directory + "/" + file, platform::fs::OnFailure::Report);
    std::string layout = platform::fs::read_file(build_paths::schema_dir() + "/RECDET.DEF");
    const std::string wide = "serial number                     10        21   20";
    const std::size_t at = layout.find(wide);
    ASSERT_NE(at, std::string::npos);
    char narrow[64];
    std::snprintf(narrow, sizeof narrow, "serial number                     10        %-5d%d", width + 1, width);
    layout.replace(at, wide.size(), narrow);
    testsupport::write_text_file(directory + "/RECDET.DEF", layout);
    shared::TablesmithOptions options;
    options.marker_directory = directory;
    const shared::BuildReport report = shared::build_table("RECDET", directory, options);
    ASSERT_EQ(report.status, shared::BuildStatus::Built) << report.message;
}

struct LongSerialCase {
    const char* name;
    const char* number;
    int older_width; // 0: the table as the suite's layout makes it
    const char* refusal;
};
void PrintTo(const LongSerialCase& c, std::ostream* os) {
    *os << c.name;
}
class GridEditingLongSerialTest : public GridEditingTest, public ::testing::WithParamInterface<LongSerialCase> {};

TEST_P(GridEditingLongSerialTest, ALongNumberIsKeptWholeOrRefusedBeforeAnythingIsStored) {
    const LongSerialCase& c = GetParam();
    const std::string card = c.number;
    if (c.older_width != 0) ASSERT_NO_FATAL_FAILURE(make_older_line_table(dir.path(), c.older_width));
    auto form = open_receipt();
    form->Settings().serialized_inventory = true;
    std::vector<std::string> listed;
    scripted.expect_dialog([&](QDialog& d) {
        auto& entry = dynamic_cast<orderdesk::TFrm_StrcptESN&>(d);
        entry.show();
        QApplication::processEvents();
        add_number(entry, card);
        entry.TextDataESN->Cancel();
        listed = entry.Serials();
        // Refused, the number is not in the list: the user cancels the entry.
        ui::click(*(*c.refusal ? entry.ButtonP8B12 : entry.ButtonP8B11)); // "&Cancel" or "&Receive"
        return entry.GetModalResult();
    });
    add(*form, "A", "1");
    const auto warnings = scripted.calls_of(ui::CallKind::Warning);
    if (*c.refusal) {
        ASSERT_EQ(warnings.size(), 1u) << scripted.transcript();
        EXPECT_EQ(warnings[0].text, c.refusal);
        EXPECT_TRUE(listed.empty());
        // No line holds the number, whole or cut.
        for (const std::string& line : stored())
            EXPECT_EQ(line.find(card.substr(0, 15)), std::string::npos) << line;
        return;
    }
    EXPECT_TRUE(warnings.empty()) << scripted.transcript();
    EXPECT_EQ(listed, std::vector<std::string>{card});
    EXPECT_EQ(stored(), std::vector<std::string>{"A:1:" + card + ":A"}) << scripted.transcript();
    // The working line of the receipt opened again shows it whole too.
    form->LoadWorkingLines();
    ASSERT_TRUE(form->TableDetail->Locate("CODE", {data::FieldValue(std::string("A"))}));
    EXPECT_EQ(platform::trim(form->TableDetail->FieldByName("ESN").AsString()), card);
}

INSTANTIATE_TEST_SUITE_P(
    LongSerials, GridEditingLongSerialTest,
    ::testing::Values(
        LongSerialCase{"TheSuitesLayoutKeepsItWhole", "7000000000000099", 0, ""},
        LongSerialCase{"TheSuitesLayoutKeepsTwentyWhole", "70000000000000000099", 0, ""},
        LongSerialCase{"TheSuitesLayoutRefusesTwentyOne", "700000000000000000099", 0,
                       "S/N is longer than 20 characters"},
        LongSerialCase{"AnOlderFifteenCharacterTableRefusesIt", "7000000000000099", 15,
                       "S/N is longer than 15 characters"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GridEditingTest, ALostSerialEntryIsLogged) {
    auto form = open_receipt();
    form->Settings().serialized_inventory = true;
    // No answer scripted: the dialog's failure is swallowed and written to the log.
    add(*form, "A", "1");
    EXPECT_EQ(stored(), std::vector<std::string>{"A::XXXXXX:A"});
    EXPECT_NE(log_text(*form).find("except: "), std::string::npos) << log_text(*form);
}

// ---- the quick item form ----

TEST_F(GridEditingTest, TheCodeColumnOpensTheQuickItemFormAndFillsTheLine) {
    auto form = open_receipt();
    scripted.expect(ui::ModalResult::No); // not made now
    add(*form, "Z9", "1");
    ASSERT_EQ(stored(), std::vector<std::string>{"Z9:1::"});
    std::string code_shown, number_shown;
    scripted.expect_dialog([&](QDialog& d) {
        auto& f = dynamic_cast<TFrmQUKPLU_man&>(d);
        f.show();
        QApplication::processEvents();
        code_shown = f.Table1->FieldByName("CODE").AsString();
        number_shown = f.Table1->FieldByName("PLU_NUM").AsString();
        f.Table1->FieldByName("DESC").SetAsString("Zinc plate");
        f.Table1->FieldByName("DEPT").SetAsString("12");
        f.Table1->FieldByName("VENDOR").SetAsString("V1");
        f.Table1->FieldByName("SIZE").SetAsString("XL");
        f.Table1->FieldByName("COST").SetAsFloat(3.25);
        ui::click(*f.BitBtn1);
        return f.GetModalResult();
    });
    go_to(*form, "Z9", "CODE");
    double_click(*form);
    EXPECT_EQ(platform::trim(code_shown), "Z9") << scripted.transcript();
    EXPECT_EQ(platform::trim(number_shown), "Z9");
    auto& line = *form->TableDetail;
    EXPECT_EQ(line.State(), data::DataSetState::Browse);
    EXPECT_EQ(platform::trim(line.FieldByName("DESC").AsString()), "Zinc plate");
    EXPECT_EQ(platform::trim(line.FieldByName("Dept").AsString()), "12");
    EXPECT_EQ(platform::trim(line.FieldByName("Vendor").AsString()), "V1");
    EXPECT_EQ(platform::trim(line.FieldByName("SIZE").AsString()), "XL");
    EXPECT_DOUBLE_EQ(line.FieldByName("UNIT_COST").AsFloat(), 3.25);
    auto t = open("RECDET.DBF", "");
    t->First();
    EXPECT_DOUBLE_EQ(t->FieldByName("UNIT_COST").AsFloat(), 3.25);
    EXPECT_FALSE(cell_editor_open(*form));

    // The pop-up entry: the line takes the item's new cost, the stored line keeps its own and
    // the line is left in edit.
    scripted.expect_dialog([&](QDialog& d) {
        auto& f = dynamic_cast<TFrmQUKPLU_man&>(d);
        f.show();
        QApplication::processEvents();
        ui::click(*f.bbtnEdit);
        f.Table1->FieldByName("COST").SetAsFloat(4.5);
        ui::click(*f.BitBtn1);
        return f.GetModalResult();
    });
    go_to(*form, "Z9", "CODE");
    EXPECT_EQ(form->DBGrid2PopupMenuEdit->text().toStdString(), "Create/Edit PLU Master Record");
    EXPECT_TRUE(form->DBGrid2->actions().contains(form->DBGrid2PopupMenuEdit));
    form->DBGrid2PopupMenuEdit->trigger();
    EXPECT_EQ(scripted.calls_of(ui::CallKind::Dialog).size(), 2u) << scripted.transcript();
    EXPECT_EQ(line.State(), data::DataSetState::Edit);
    EXPECT_DOUBLE_EQ(line.FieldByName("UNIT_COST").AsFloat(), 4.5);
    t->Refresh();
    EXPECT_DOUBLE_EQ(t->FieldByName("UNIT_COST").AsFloat(), 3.25);
}

// ---- the item search ----

// Picks the codes in the product list (the last one current) and presses Ok; none: Cancel.
ui::ScriptedUi::DialogScript pick(std::vector<std::string> codes, TFormProdList** shown = nullptr) {
    return [codes, shown](QDialog& d) {
        auto& f = dynamic_cast<TFormProdList&>(d);
        if (shown) *shown = &f;
        f.show();
        f.DBGrid1->SetVisibleRows(10);
        QApplication::processEvents();
        for (std::size_t i = 0; i < codes.size(); ++i) {
            int row = -1;
            for (int r = 0; r < f.DBGrid1->rowCount(); ++r)
                if (platform::trim(f.DBGrid1->CellText(r, 0)) == codes[i]) row = r;
            EXPECT_GE(row, 0) << codes[i];
            ui::click_cell(*f.DBGrid1, row, 0, codes.size() > 1 ? ui::shift::Ctrl : ui::shift::None);
        }
        (codes.empty() ? f.BitBtnCancel : f.BitBtnOk)->click();
        f.hide();
        return f.GetModalResult();
    };
}

TEST_F(GridEditingTest, OneItemPickedGoesThroughTheCodeBox) {
    auto form = open_receipt();
    TFormProdList* shown = nullptr;
    scripted.expect_dialog(pick({"B2"}, &shown));
    ui::set_focus(*form->EditCode);
    ui::click(*form->Button5); // "Add" with a blank code box
    ASSERT_NE(shown, nullptr) << scripted.transcript();
    EXPECT_EQ(shown, form->ProdList());
    EXPECT_NE(shown->DeptTable, nullptr);
    EXPECT_NE(shown->VendTable, nullptr);
    // As typed and Enter pressed: the code in its box, the quantity box next.
    EXPECT_EQ(form->EditCode->Text(), "B2");
    EXPECT_EQ(form->focusWidget(), form->EditQty);
    EXPECT_TRUE(stored().empty());
    form->EditQty->SetText("3");
    ui::click(*form->Button5);
    EXPECT_EQ(stored(), std::vector<std::string>{"B2:3::"}) << scripted.transcript();

    // Cancelled: nothing; the same product list again.
    scripted.expect_dialog(pick({}, &shown));
    form->EditCode->clear();
    form->Edit1DblClick();
    EXPECT_EQ(shown, form->ProdList());
    EXPECT_EQ(form->EditCode->Text(), "");
    EXPECT_EQ(stored(), std::vector<std::string>{"B2:3::"});
    EXPECT_EQ(rows(*form), std::vector<std::string>{"B2:3"});
}

TEST_F(GridEditingTest, SeveralItemsPickedBecomeLinesThroughTheItemList) {
    auto form = open_receipt();
    scripted.expect_dialog(pick({"B1", "B2", "B3"}));
    ui::set_focus(*form->EditCode);
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(2, 2), form->EditCode->mapToGlobal(QPointF(2, 2)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(form->EditCode, &twice);
    QApplication::processEvents();
    EXPECT_EQ(stored(), (std::vector<std::string>{"B1:::", "B2:::", "B3:::"})) << scripted.transcript();
    EXPECT_EQ(rows(*form).size(), 3u);
    EXPECT_EQ(form->ItemList().front(), "{CODE}\t{VENDOR}");
    // A code in the box: no look-up.
    form->EditCode->SetText("B1");
    form->Edit1DblClick();
    EXPECT_EQ(scripted.calls_of(ui::CallKind::Dialog).size(), 1u);
    EXPECT_EQ(stored().size(), 3u);
}

} // namespace
} // namespace receivedesk
