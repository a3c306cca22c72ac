// The size, colour and width list window and the style matrix window over fixture tables
// built by the table tool in a data directory the set-up loader finds: the change records
// of both modes, the code checks, the language texts, the axis types, the add rule, saving
// the axes to MATRIX2 and deleting a matrix.
#include <QApplication>
#include <QGroupBox>
#include <QLabel>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "backoffice/groups/matrix_list_form.h"
#include "backoffice/groups/matrix_maintenance_form.h"
#include "build_paths.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/edit_mask.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_ui.h"
#include "shared/layouts/tablesmith.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/settings/systag.h"
#include "temp_dir.h"

namespace {

namespace pd = platform::data;
namespace pu = platform::ui;
using pu::ModalResult;

// Kept as its own string and joined with +, so that digits after the separator cannot be read as
// part of the hex escape.
const std::string kMatrixSep = "\xBA";

// Holds both windows and the data directory they work on. The helpers write tables and settings
// directly on disk, open a window over them, drive its handlers, and then read the files back
// through separate table objects.
class MatrixFormsTest : public testsupport::DataDirTest {
protected:
    void SetUp() override {
        run = dir.file("run");
        prog = dir.file("prog");
        data = dir.file("data");
        for (const std::string& d : {run, prog, data})
            testsupport::make_dirs(d);
        // The terminal file in the run directory leads to the other two directories, so it has to
        // be posted before a window is opened.
        shared::TSysTag sys(run, shared::TermFile);
        sys.writewindows_program_directory(prog);
        sys.writedata_directory(data);
        ASSERT_TRUE(sys.Post());
        head_office(false);
        // Each table needs its definition in the data directory before it can be built there.
        for (const char* table : {"COLOUR", "SIZE", "WIDTH", "MATRIX", "MATRIX2", "TERMHIST", "SEARCH00"}) {
            ASSERT_TRUE(platform::fs::copy_file(build_paths::schema_dir() + "/" + table + ".DEF",
                                                data + "/" + table + ".DEF", true));
            build(table);
        }
        setup.current_directory = run;
        setup.program_file = prog + "/storedesk";
        setup.DataDir = data;
        setup.winprog = prog;
        // Entered out of code order on purpose: the pick list must show BLU, GRN, RED although RED
        // was added first.
        add("COLOUR", {{"RED", "Red"}, {"BLU", "Blue"}, {"GRN", "Green"}});
        add("SIZE", {{"S", "Small"}, {"M", "Medium"}, {"L", "Large"}});
    }
    // The windows are destroyed here, while setup, ui, texts and the table files still exist.
    void TearDown() override {
        matrix.reset();
        list.reset();
    }

    // For a search table beyond SEARCH00, which SetUp already builds.
    void build_search(const char* table) {
        ASSERT_TRUE(platform::fs::copy_file(build_paths::schema_dir() + "/" + table + ".DEF",
                                            data + "/" + table + ".DEF", true));
        build(table);
    }
    // Rewrites the whole ini file, not just one key. Tests call it before opening the window that
    // is to see the value.
    void head_office(bool on) {
        testsupport::write_text_file(data + "/Rarevova.ini",
                                     std::string("[String]\r\nProgName=Store Desk\r\nHeadOffice=") +
                                         (on ? "1" : "0") + "\r\n");
    }
    // Separate from the head office switch; the tests combine the two to get each mode. It has to
    // be written before the window opens.
    void store_setting(bool on) {
        shared::TStoreTag store(data, "STORETAG.DAT");
        store.writeupdateho_matrix(on);
        ASSERT_TRUE(store.Post());
    }
    void build(const char* table) {
        shared::TablesmithOptions options;
        options.marker_directory = data;
        options.clock = &clock;
        const shared::BuildReport report = shared::build_table(table, data, options);
        ASSERT_EQ(report.status, shared::BuildStatus::Built) << report.message;
    }
    // Works for tables that have CODE and DESC, such as COLOUR and SIZE.
    void add(const char* table, const std::vector<std::pair<std::string, std::string>>& rows) {
        pd::Table t;
        t.SetDatabaseName(data);
        t.SetTableName(table);
        t.Open();
        for (const auto& [code, desc] : rows) {
            t.Append();
            t.FieldByName("CODE").SetAsString(code);
            t.FieldByName("DESC").SetAsString(desc);
            t.Post();
        }
    }
    // Puts a raw MATRIX2 row in place without the window's checks, so stray rows can be planted
    // too. BASETYPE is the axis times 100 plus the position from 0: the second code of axis 1 has
    // 101, the first of axis 2 has 200.
    void add_axis_row(const std::string& code, int basetype, const std::string& item) {
        pd::Table t;
        t.SetDatabaseName(data);
        t.SetTableName("MATRIX2");
        t.Open();
        t.Append();
        t.FieldByName("CODE").SetAsString(code);
        t.FieldByName("BASETYPE").SetAsInteger(basetype);
        t.FieldByName("COMPCODE").SetAsString(item);
        t.Post();
    }
    // types has one character for each axis: "CS0" gives Colour on X, Size on Y and a disabled Z.
    void add_matrix(const std::string& code, const std::string& types) {
        pd::Table t;
        t.SetDatabaseName(data);
        t.SetTableName("MATRIX");
        t.Open();
        t.Append();
        t.FieldByName("CODE").SetAsString(code);
        t.FieldByName("DESC").SetAsString("Shirts");
        t.FieldByName("Z3COMPDESC").SetAsString(types);
        t.Post();
    }
    // "basetype:code" of the matrix's MATRIX2 rows in index order.
    std::vector<std::string> axis_rows(const std::string& code) {
        pd::Table t;
        t.SetDatabaseName(data);
        t.SetTableName("MATRIX2");
        // The index order makes the positions visible, so a test can compare the whole list and
        // catch a wrong order as well as a wrong row.
        t.SetIndexName("CODE");
        t.Open();
        std::vector<std::string> rows;
        for (t.First(); !t.Eof(); t.Next())
            if (t.FieldByName("CODE").AsString() == code)
                rows.push_back(t.FieldByName("BASETYPE").AsString() + ":" +
                               t.FieldByName("COMPCODE").AsString());
        return rows;
    }
    std::vector<std::string> history_rows() {
        pd::Table t;
        t.SetDatabaseName(data);
        t.SetTableName("TERMHIST");
        t.Open();
        std::vector<std::string> rows;
        for (t.First(); !t.Eof(); t.Next())
            rows.push_back(t.FieldByName("REC_ID").AsString() + "|" + t.FieldByName("CODE").AsString());
        return rows;
    }
    // Gives "" for a missing file as well, so an empty result means nothing was sent.
    std::string update_file() const {
        const std::string path = data + "/PLUUPD.DAT";
        return platform::fs::file_exists(path) ? testsupport::read_whole_file(path) : std::string();
    }
    std::vector<std::string> errors() const {
        std::vector<std::string> texts;
        for (const auto& call : ui.calls_of(pu::CallKind::Error))
            texts.push_back(call.text);
        return texts;
    }

    bo::TFrmMatrix_Listman& open_list(const std::string& table) {
        // The previous list is closed first, so that two windows never hold the table at once
        // here. References from an earlier call are no longer valid after this.
        list.reset();
        // The constructor is told its table through texts, so both names must be set before it
        // runs. texts is shared with the matrix window.
        texts.TableName = table;
        texts.IndexName = "CODE";
        list = std::make_unique<bo::TFrmMatrix_Listman>(bo::MaintenanceEnv{&setup, &clock, &ui}, texts);
        list->setAttribute(Qt::WA_DeleteOnClose, false);
        list->Show();
        return *list;
    }
    bo::TFrmMatrixman& open_matrix() {
        matrix.reset();
        // A static flag, set before construction because the constructor takes no such argument.
        bo::TFrmMatrixman::SetCalledFromMenu(true);
        matrix = std::make_unique<bo::TFrmMatrixman>(bo::MaintenanceEnv{&setup, &clock, &ui}, texts);
        // The unique_ptr owns the window, so Qt must not delete it on closing.
        matrix->setAttribute(Qt::WA_DeleteOnClose, false);
        matrix->Show();
        return *matrix;
    }
    std::string shown_type(int axis) const {
        const pu::ComboBox& combo = *matrix->Axis(axis).type;
        // Reads the item at the selected index, so the axis must have a selection; a disabled axis
        // has the item "Disabled".
        return combo.Items(combo.ItemIndex());
    }
    std::vector<std::string> offered(int axis) const {
        const pu::ComboBox& combo = *matrix->Axis(axis).type;
        std::vector<std::string> items;
        for (int i = 0; i < combo.ItemCount(); ++i)
            items.push_back(combo.Items(i));
        return items;
    }
    void choose(int axis, const std::string& type) {
        pu::ComboBox& combo = *matrix->Axis(axis).type;
        // The type must be among those currently offered for the axis. The change handler is
        // called directly after the index is set, and the same handler serves the three axes.
        combo.SetItemIndex(combo.IndexOf(type));
        matrix->ComboBox_XAxisChange();
    }
    // Types a code into the entry row of an axis grid and presses Enter.
    void type_code(int axis, const std::string& code) {
        pu::DrawGrid& grid = *matrix->Axis(axis).grid;
        // The last row is the entry row; in the other rows keys are refused. Its number grows with
        // each code added, so it is looked up anew on each call.
        grid.setCurrentCell(grid.rowCount() - 1, 0);
        for (char c : code) {
            // The handler takes the key by reference and may clear it, so it gets a copy.
            char key = c;
            matrix->DrawGrid_X_AxisKeyPress(grid, key);
        }
        int enter = pu::vk::Return;
        matrix->DrawGrid_X_AxisKeyDown(grid, enter);
    }
    std::vector<std::string> codes(int axis) const {
        std::vector<std::string> out;
        for (const auto& entry : matrix->AxisList(axis))
            out.push_back(entry.code);
        return out;
    }

    // Clicks a cell of the list's grid and types into it as a user does: the first key opens
    // the cell's editor, the rest go to that editor, Enter writes the cell.
    void type_cell(pu::DBGrid& grid, int col, const std::string& text) {
        // The clicked row is the active one, so the cell belongs to the record being entered.
        pu::click_cell(grid, grid.ActiveRow(), col);
        pu::type_text(grid, text.substr(0, 1));
        // The editor exists only after the first key, so it cannot be looked up any earlier. The
        // ASSERT also guards the dereference in the next lines.
        auto* editor = grid.findChild<pu::MaskEdit*>();
        ASSERT_NE(editor, nullptr) << "no editor opened in column " << col;
        pu::type_text(*editor, text.substr(1));
        pu::press_key(*editor, pu::vk::Return);
        QCoreApplication::processEvents();
        // processEvents alone does not carry out deferred deletions outside a running event loop.
        // Sending them here removes the closed editor, so that the next findChild cannot return
        // the old one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    std::string run, prog, data;
    shared::SetupContext setup;
    platform::FixedClock clock{platform::encode_date(2026, 3, 10) + platform::encode_time(9, 0, 0)};
    pu::ScriptedUi ui;
    pu::ScopedUi scoped{ui};
    // Declared before the windows built from it, and so destroyed after them.
    bo::MatrixListTexts texts;
    std::unique_ptr<bo::TFrmMatrix_Listman> list;
    std::unique_ptr<bo::TFrmMatrixman> matrix;
};

TEST_F(MatrixFormsTest, ListPostsWriteTheStoreLineEveryTimeAndDeletesWriteNothing) {
    store_setting(true);
    bo::TFrmMatrix_Listman& w = open_list("colour");
    EXPECT_TRUE(w.UpdateHoMatrix());
    w.Table1->Insert();
    w.Table1->FieldByName("CODE").SetAsString("PNK");
    w.Table1->FieldByName("DESC").SetAsString("Pink");
    w.Table1->Post();
    // The expected line ends with the code and the description, each behind a separator.
    const std::string line =
        "107" + kMatrixSep + "40" + kMatrixSep + "5" + kMatrixSep + "PNK" + kMatrixSep + "Pink\r\n";
    EXPECT_EQ(update_file(), line);
    // Unchanged, posted again: the line again. The code stays read-only in edit.
    w.Table1->Edit();
    // In edit the code is locked, unlike in the insert further down.
    EXPECT_TRUE(w.Table1->FieldByName("CODE").ReadOnly());
    w.Table1->Post();
    // Posting without a change still adds the line, so the file now holds it twice.
    EXPECT_EQ(update_file(), line + line);
    // An empty description still ends the line with its separator.
    w.Table1->Insert();
    EXPECT_FALSE(w.Table1->FieldByName("CODE").ReadOnly());
    w.Table1->FieldByName("CODE").SetAsString("TAN");
    w.Table1->Post();
    EXPECT_EQ(update_file(), line + line + "107" + kMatrixSep + "40" + kMatrixSep + "5" + kMatrixSep + "TAN" +
                                 kMatrixSep + "\r\n");
    const std::string before = update_file();
    // The answer is queued first because Ctrl+F4 asks before it deletes. Neither the update file
    // nor the history table may change afterwards.
    ui.expect(ModalResult::Yes);
    pu::press_key(w, pu::vk::F4, pu::shift::Ctrl);
    EXPECT_EQ(update_file(), before);
    EXPECT_TRUE(history_rows().empty());
}

// A new code as a user adds it: Add, a click on the Code cell, the code typed, a click on
// the Description cell, the description typed, Save. The code lands in SIZE.DBF and a matrix's size axis takes it;
// an existing row's code stays locked.
TEST_F(MatrixFormsTest, ANewSizeCodeIsTypedIntoTheGridSavedAndTakenByAMatrix) {
    bo::TFrmMatrix_Listman& w = open_list("SIZE");
    pu::DBGrid& grid = *w.DBGrid1;
    // The columns are found by field name, so the test does not depend on their order. A column
    // without a field gives null and is skipped.
    int code_col = -1, desc_col = -1;
    for (int col = 0; col < grid.columnCount(); ++col) {
        if (pd::Field* f = grid.ColumnField(col); f && f->FieldName() == "CODE") code_col = col;
        if (pd::Field* f = grid.ColumnField(col); f && f->FieldName() == "DESC") desc_col = col;
    }
    ASSERT_GE(code_col, 0);
    ASSERT_GE(desc_col, 0);
    // Browsing: typing on a saved row's code changes nothing.
    pu::click_cell(grid, grid.ActiveRow(), code_col);
    pu::type_text(grid, "Q");
    // No editor opens on a saved code, and the key does not start an edit either.
    EXPECT_EQ(grid.findChild<pu::MaskEdit*>(), nullptr);
    EXPECT_NE(w.Table1->State(), pd::DataSetState::Edit);
    // From here the test uses the navigator's real buttons, so the button wiring is covered
    // together with the grid.
    pu::click(*w.DBNavigator1->Button(pu::NavigateButton::Insert));
    ASSERT_EQ(w.Table1->State(), pd::DataSetState::Insert);
    type_cell(grid, code_col, "XL");
    EXPECT_EQ(w.Table1->FieldByName("CODE").AsString(), "XL");
    type_cell(grid, desc_col, "Extra Large");
    pu::click(*w.DBNavigator1->Button(pu::NavigateButton::Post));
    EXPECT_EQ(errors(), std::vector<std::string>{});
    EXPECT_EQ(w.Table1->State(), pd::DataSetState::Browse);
    // The window is closed before the file is read, so the rows come from disk and not from its
    // buffers.
    list.reset();
    pd::Table t;
    t.SetDatabaseName(data);
    t.SetTableName("SIZE");
    t.Open();
    std::vector<std::string> rows;
    for (t.First(); !t.Eof(); t.Next())
        rows.push_back(t.FieldByName("CODE").AsString() + "|" + t.FieldByName("DESC").AsString());
    // No index is set, so the rows come in the order they were added and XL is last.
    EXPECT_EQ(rows, (std::vector<std::string>{"S|Small", "M|Medium", "L|Large", "XL|Extra Large"}));
    t.Close();

    bo::TFrmMatrixman& m = open_matrix();
    m.Table1->Insert();
    m.Table1->FieldByName("CODE").SetAsString("M9");
    // The type comes first: a disabled axis takes no codes. With "Size" chosen, the code is looked
    // up in the SIZE table that was just extended.
    choose(1, "Size");
    type_code(1, "XL");
    EXPECT_EQ(codes(1), (std::vector<std::string>{"XL"}));
    ASSERT_EQ(m.AxisList(1).size(), 1u);
    EXPECT_EQ(m.AxisList(1)[0].description, "Extra Large");
    // Drops the new matrix; only its axis list was of interest.
    m.Table1->Cancel();
}

// One table and mode with the records expected from posting a single new code.
struct ListCase {
    const char* name;
    const char* table;
    bool head_office;
    const char* history; // the TERMHIST.DBF row written, empty: none
    bool line;           // whether PLUUPD.DAT got a line
};
// Found by argument-dependent lookup, so it must stay in this namespace; it makes failures print
// the case name.
void PrintTo(const ListCase& c, std::ostream* os) {
    *os << c.name;
}

class MatrixListKindTest : public MatrixFormsTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(MatrixListKindTest, TheTableNameChoosesTheChangeRecord) {
    const ListCase& c = GetParam();
    // On in each case, so that the outcome depends only on the table name and the head office
    // switch.
    store_setting(true);
    head_office(c.head_office);
    bo::TFrmMatrix_Listman& w = open_list(c.table);
    w.Table1->Insert();
    w.Table1->FieldByName("CODE").SetAsString("X1");
    w.Table1->Post();
    const std::vector<std::string> rows = history_rows();
    // Tests the first character, so an empty string means no row is expected.
    if (*c.history) {
        ASSERT_EQ(rows.size(), 1u);
        // A row reads "REC_ID|CODE", and only the part before the bar is compared.
        EXPECT_EQ(rows[0].substr(0, rows[0].find('|')), c.history);
    } else {
        EXPECT_TRUE(rows.empty());
    }
    EXPECT_EQ(!update_file().empty(), c.line);
}

// The search list writes nothing in either mode, while the others write a history row at head
// office or a line in a store. "colour" in small letters shows that the case of the table name
// does not matter.
INSTANTIATE_TEST_SUITE_P(Tables, MatrixListKindTest,
                         ::testing::Values(ListCase{"SearchListStore", "SEARCH00", false, "", false},
                                           ListCase{"SearchListHeadOffice", "SEARCH00", true, "", false},
                                           ListCase{"ColourHeadOffice", "colour", true, "107,405", false},
                                           ListCase{"SizeHeadOffice", "SIZE", true, "107,406", false},
                                           ListCase{"WidthStore", "WIDTH", false, "", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(MatrixFormsTest, CustomerSearchListsOpenOnTheirTableWithTheEntryCaption) {
    build_search("SEARCH03");
    // The number picks the table, here 3 for SEARCH03. The colon of the entry caption is dropped,
    // so "Region:" becomes "Region Maintenance".
    std::unique_ptr<bo::TFrmMatrix_Listman> w =
        bo::CreateCustomerSearchList(bo::MaintenanceEnv{&setup, &clock, &ui}, texts, 3, "Region:", nullptr);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->TableBaseName(), "SEARCH03");
    EXPECT_EQ(w->Caption(), "Region Maintenance");
    EXPECT_EQ(w->Panel1->Caption(), "Region");
    EXPECT_TRUE(w->Table1->Active());
    // For number 10 there is no such list, and the result is null instead of a window; a caller
    // has to check for it.
    EXPECT_EQ(bo::CreateCustomerSearchList(bo::MaintenanceEnv{&setup, &clock, &ui}, texts, 10, "X", nullptr),
              nullptr);
}

TEST_F(MatrixFormsTest, ListRefusesAnExistingNewCodeAndAnEmptyCode) {
    bo::TFrmMatrix_Listman& w = open_list("COLOUR");
    w.Table1->Insert();
    w.Table1->FieldByName("CODE").SetAsString("RED");
    EXPECT_THROW(w.Table1->Post(), pd::DataError);
    // The refused record stays in Insert, so its code can be changed and posted again without
    // starting over.
    EXPECT_EQ(w.Table1->State(), pd::DataSetState::Insert);
    w.Table1->FieldByName("CODE").SetAsString("");
    try {
        // The message matters here as well as the exception, so it is caught by hand; reaching the
        // line after the post means it was wrongly accepted.
        w.Table1->Post();
        ADD_FAILURE() << "an empty code was posted";
    } catch (const pd::DataError& e) {
        EXPECT_STREQ(e.what(), "Code Invalid");
    }
    w.Table1->Cancel();
}

TEST_F(MatrixFormsTest, ListLanguageTextsAreTakenAsTheyStandAndEmptyMessagesFallBack) {
    // The image starts as zeros, so a text that is not put into it reads as empty.
    std::vector<std::uint8_t> image(479, 0);
    const auto put = [&image](std::size_t offset, const std::string& text) {
        std::copy(text.begin(), text.end(), image.begin() + static_cast<std::ptrdiff_t>(offset));
    };
    put(31, "Code matrice:");
    put(208, "Code couleur");
    put(375, "Largeurs");
    testsupport::write_binary_file(data + "/L_STXMAN.ENG", image);
    setup.Lang_Ext = "ENG";
    // The colour title is empty in the file: taken as it stands.
    EXPECT_EQ(bo::TFrmMatrix_Listman::LoadLanguageTexts(texts, setup, "C"), "");
    // The letter picks the title: W for widths, C for colours, S for sizes. The same call also
    // fills texts, which open_list then hands to the window.
    EXPECT_EQ(bo::TFrmMatrix_Listman::LoadLanguageTexts(texts, setup, "W"), "Largeurs");
    EXPECT_EQ(texts.CodeTitle, "Code couleur");
    bo::TFrmMatrix_Listman& w = open_list("COLOUR");
    // Messages are treated unlike the titles: an empty one in the file falls back to English, so
    // no blank message is shown.
    EXPECT_EQ(w.TextAlreadyExists, "Already Exists");
    EXPECT_EQ(w.TextDeleteRecord, "Delete Record");
    EXPECT_EQ(w.Table1->FieldByName("DESC").DisplayLabel(), "Description");
    EXPECT_EQ(w.Table1->FieldByName("CODE").DisplayLabel(), "Code couleur");
    // Without the file: the English titles.
    ASSERT_TRUE(platform::fs::remove_file(data + "/L_STXMAN.ENG"));
    EXPECT_EQ(bo::TFrmMatrix_Listman::LoadLanguageTexts(texts, setup, "S"), "Size List Maintenance");
    // An unknown letter gets the general title when there is no language file.
    EXPECT_EQ(bo::TFrmMatrix_Listman::LoadLanguageTexts(texts, setup, "?"), "List Maintenance");
}

TEST_F(MatrixFormsTest, MatrixAxisTypesFollowTheRules) {
    // The type string has one character instead of three. Such a matrix shows its axes as
    // Disabled, even though an axis row exists for it.
    add_matrix("M1", "C");
    add_axis_row("M1", 100, "RED");
    bo::TFrmMatrixman& w = open_matrix();
    for (int axis = 1; axis <= 3; ++axis)
        EXPECT_EQ(shown_type(axis), "Disabled") << axis;
    // An existing matrix in edit keeps its types.
    w.Table1->Edit();
    // The types can be chosen only while a matrix is new, since stored axis rows already depend on
    // them.
    EXPECT_FALSE(w.ComboBox_XAxis->isEnabled());
    w.Table1->Cancel();
    w.Table1->Insert();
    EXPECT_TRUE(w.ComboBox_XAxis->isEnabled());
    EXPECT_TRUE(w.ComboBox_Zaxis->isEnabled());
    choose(1, "Colour");
    choose(2, "Size");
    choose(3, "Width");
    // An axis offers Disabled, its own type and the types no other axis uses. With Colour on X and
    // Width on Z, only Size is left for Y.
    EXPECT_EQ(offered(2), (std::vector<std::string>{"Disabled", "Size"}));
    EXPECT_EQ(offered(1), (std::vector<std::string>{"Disabled", "Colour"}));
    // Disabling the first axis disables the two after it as well, which frees the three types
    // again.
    choose(1, "Disabled");
    EXPECT_EQ(shown_type(2), "Disabled");
    EXPECT_EQ(shown_type(3), "Disabled");
    EXPECT_EQ(offered(1), (std::vector<std::string>{"Disabled", "Colour", "Size", "Width"}));
    w.Table1->Cancel();
}

TEST_F(MatrixFormsTest, MatrixLanguageTextsReplaceCaptionsAndTypeNames) {
    std::vector<std::uint8_t> image(479, 0);
    // Copies without a length check, so the offset plus the text length must stay within the
    // image.
    const auto put = [&image](std::size_t offset, const std::string& text) {
        std::copy(text.begin(), text.end(), image.begin() + static_cast<std::ptrdiff_t>(offset));
    };
    put(0, "Matrices");
    put(31, "Code matrice:");
    put(124, "Inactif");
    put(145, "Couleur");
    put(250, "Axe X");
    put(344, "Couleurs");
    put(458, "Genre");
    testsupport::write_binary_file(data + "/L_STXMAN.ENG", image);
    // "C00" gives one axis in use and two disabled, so both replaced type names can be seen.
    add_matrix("M9", "C00");
    bo::TFrmMatrixman& w = open_matrix();
    EXPECT_EQ(w.Caption(), "Matrices");
    EXPECT_EQ(w.GroupBox3->title().toStdString(), "Axe X");
    // The Y title was left empty in the file, so the English one stays.
    EXPECT_EQ(w.GroupBox5->title().toStdString(), "Y-Axis");
    EXPECT_EQ(w.GroupBox3->findChild<QLabel*>("TypeLabel")->text().toStdString(), "Genre");
    EXPECT_EQ(w.findChild<QLabel*>("Label1")->text().toStdString(), "Code matrice:");
    EXPECT_EQ(shown_type(1), "Couleur");
    EXPECT_EQ(shown_type(2), "Inactif");
    // The size type name is not in the file either and keeps its English text.
    EXPECT_EQ(w.ShortTexts()[2], "Size");
}

TEST_F(MatrixFormsTest, MatrixAddRuleRefusesDuplicatesAndUnknownCodes) {
    bo::TFrmMatrixman& w = open_matrix();
    w.Table1->Insert();
    w.Table1->FieldByName("CODE").SetAsString("M2");
    // A disabled axis takes no keys.
    type_code(1, "RED");
    // The keys were refused before they reached the entry text, so nothing is pending either.
    EXPECT_TRUE(codes(1).empty());
    EXPECT_EQ(w.PendingCode(1), "");
    choose(1, "Colour");
    type_code(1, "RED");
    EXPECT_EQ(codes(1), (std::vector<std::string>{"RED"}));
    EXPECT_EQ(w.AxisList(1)[0].description, "Red");
    // Outside the first column of the last row, keys do nothing.
    pu::DrawGrid& grid = *w.Axis(1).grid;
    // Row 1 holds RED, and the entry row is below it. A refused key comes back as 0.
    grid.setCurrentCell(1, 0);
    char key = 'Q';
    w.DrawGrid_X_AxisKeyPress(grid, key);
    EXPECT_EQ(key, 0);
    // "red" counts as the existing RED, so the case of the typed letters does not matter. PUR
    // fails for another reason: it is not in the colour table. Neither is added.
    type_code(1, "red");
    type_code(1, "PUR");
    EXPECT_EQ(errors(), (std::vector<std::string>{"Code Exists", "Invalid Code"}));
    EXPECT_EQ(codes(1), (std::vector<std::string>{"RED"}));
    // The pick list adds the chosen row.
    w.ShowPickList(1);
    ASSERT_TRUE(w.Panel8->isVisible());
    EXPECT_EQ(w.StringGrid1->rowCount(), 3); // BLU, GRN, RED in code order
    // Rows count from 0 in this grid, so row 1 is GRN. Enter adds it and closes the panel.
    w.StringGrid1->Select(0, 1);
    int enter = pu::vk::Return;
    w.StringGrid1KeyDown(enter);
    EXPECT_FALSE(w.Panel8->isVisible());
    EXPECT_EQ(codes(1), (std::vector<std::string>{"RED", "GRN"}));
    // Typed into the focused grid through the window's keys.
    pu::DrawGrid& x = *w.Axis(1).grid;
    // The earlier codes went straight to the handlers; these keys take the route through the
    // focused grid, which shows that the events are connected.
    pu::set_focus(x);
    x.setCurrentCell(x.rowCount() - 1, 0);
    pu::type_text(x, "BLU");
    EXPECT_EQ(w.PendingCode(1), "BLU");
    pu::press_key(x, pu::vk::Return);
    EXPECT_EQ(codes(1), (std::vector<std::string>{"RED", "GRN", "BLU"}));
    w.Table1->Post();
    // The positions follow the order of entry, not the alphabet: 100 for RED, 101 for GRN, 102 for
    // BLU.
    EXPECT_EQ(axis_rows("M2"), (std::vector<std::string>{"100:RED", "101:GRN", "102:BLU"}));
}

TEST_F(MatrixFormsTest, MatrixSaveRewritesPositionsAndDropsStrayRows) {
    add_matrix("M3", "CS0");
    add_axis_row("M3", 100, "RED");
    add_axis_row("M3", 101, "BLU");
    add_axis_row("M3", 102, "GRN");
    add_axis_row("M3", 200, "S");
    // The BASETYPE values 0 and 405 belong to none of the three axes; saving must remove such
    // rows. The M4 row shows that other matrices are left alone.
    add_axis_row("M3", 0, "ZZ");
    add_axis_row("M3", 405, "ZZ");
    add_axis_row("M4", 100, "RED");
    bo::TFrmMatrixman& w = open_matrix();
    EXPECT_EQ(shown_type(1), "Colour");
    EXPECT_EQ(shown_type(2), "Size");
    EXPECT_EQ(codes(1), (std::vector<std::string>{"RED", "BLU", "GRN"}));
    EXPECT_EQ(w.AxisList(1)[1].description, "Blue");
    w.Table1->Edit();
    // Row 1 is the first code, RED, as the codes begin below row 0.
    w.Axis(1).grid->setCurrentCell(1, 0);
    int del = pu::vk::Delete;
    w.DrawGrid_X_AxisKeyDown(*w.Axis(1).grid, del);
    // Emptying Y deletes its rows.
    w.Axis(2).grid->setCurrentCell(1, 0);
    w.Popup_Delete1Click(2);
    w.Table1->Post();
    // The codes after the deleted one move up: BLU goes from 101 to 100 and GRN from 102 to 101.
    // The size row and the two stray rows are gone.
    EXPECT_EQ(axis_rows("M3"), (std::vector<std::string>{"100:BLU", "101:GRN"}));
    EXPECT_EQ(axis_rows("M4"), (std::vector<std::string>{"100:RED"}));
    // Emptying an axis removes its rows but not its type, so the S stays.
    EXPECT_EQ(w.Table1->FieldByName("Z3COMPDESC").AsString(), "CS0");
    EXPECT_EQ(w.Table1->FieldByName("XCOMPDESC").AsString(), "Colour");
}

TEST_F(MatrixFormsTest, MatrixStoreLinesHeaderAndOneLinePerAxis) {
    store_setting(true);
    bo::TFrmMatrixman& w = open_matrix();
    w.Table1->Insert();
    w.Table1->FieldByName("CODE").SetAsString("M5");
    w.Table1->FieldByName("DESC").SetAsString("Tees");
    // Lengths are given for the base and X only; the fields left unset do not appear in the header
    // line.
    w.Table1->FieldByName("BASELEN").SetAsInteger(6);
    w.Table1->FieldByName("XCOMPLEN").SetAsInteger(3);
    choose(1, "Colour");
    choose(2, "Size");
    for (const char* c : {"RED", "BLU"})
        type_code(1, c);
    for (const char* s : {"S", "M", "L"})
        type_code(2, s);
    w.Table1->Post();
    const std::string head = "183" + kMatrixSep + "53" + kMatrixSep + "M5";
    // Each value follows its tag: "16" is tag 1 with BASELEN 6, "43" is tag 4 with XCOMPLEN 3, and
    // "ACS0" is tag A with the types CS0. Then comes one line for each axis in use, its codes
    // numbered from 1. The disabled Z has no line.
    EXPECT_EQ(update_file(), head + kMatrixSep + "16" + kMatrixSep + "43" + kMatrixSep + "5Colour" +
                                 kMatrixSep + "7Size" + kMatrixSep + "ACS0" + kMatrixSep + "3Tees\r\n" +
                                 head + kMatrixSep + "X1:RED" + kMatrixSep + "X2:BLU\r\n" + head +
                                 kMatrixSep + "Y1:S" + kMatrixSep + "Y2:M" + kMatrixSep + "Y3:L\r\n");
    EXPECT_TRUE(history_rows().empty());
}

TEST_F(MatrixFormsTest, MatrixHeadOfficeWritesOnlyTheHistoryRowAndBothOffNothing) {
    // The head office switch is kept in two places, the ini file and the set-up context, and the
    // test sets both alike.
    head_office(true);
    setup.SysHeadOffice = true;
    store_setting(true);
    bo::TFrmMatrixman& w = open_matrix();
    w.Table1->Insert();
    w.Table1->FieldByName("CODE").SetAsString("M6");
    w.Table1->Post();
    EXPECT_EQ(history_rows(), (std::vector<std::string>{"183,53|M6"}));
    // The store setting is on, yet no line is written: head office mode takes precedence.
    EXPECT_EQ(update_file(), "");
    // The window is closed before the switches change, so that the next one starts with the new
    // values.
    matrix.reset();
    head_office(false);
    store_setting(false);
    setup.SysHeadOffice = false;
    bo::TFrmMatrixman& off = open_matrix();
    off.Table1->Edit();
    off.Table1->Post();
    EXPECT_EQ(update_file(), "");
}

TEST_F(MatrixFormsTest, MatrixOpensTheListWindowModallyWithItsTitle) {
    bo::TFrmMatrixman& w = open_matrix();
    std::string caption, table;
    bool owned = false;
    // Queued before the call because OpenListMaintenance is modal. The values are copied out, as
    // the dialog may be gone when the call returns. The cast to a reference throws if another kind
    // of dialog opens.
    ui.expect_dialog([&](QDialog& d) {
        auto& opened = dynamic_cast<bo::TFrmMatrix_Listman&>(d);
        caption = opened.Caption();
        table = opened.TableBaseName();
        owned = opened.parentWidget() == &w;
        return ModalResult::Cancel;
    });
    w.OpenListMaintenance("S");
    EXPECT_EQ(caption, "Size List Maintenance");
    EXPECT_EQ(table, "SIZE");
    EXPECT_TRUE(owned);
}

TEST_F(MatrixFormsTest, AnAxisHoldsAtMostOneHundredCodes) {
    std::vector<std::pair<std::string, std::string>> many;
    // C0 to C100 make 101 codes, one more than an axis takes. The codes are looked up in the
    // table, so they have to exist there first.
    for (int i = 0; i < 101; ++i)
        many.emplace_back("C" + std::to_string(i), "");
    add("COLOUR", many);
    bo::TFrmMatrixman& w = open_matrix();
    w.Table1->Insert();
    w.Table1->FieldByName("CODE").SetAsString("M8");
    choose(1, "Colour");
    for (int i = 0; i < 101; ++i)
        type_code(1, "C" + std::to_string(i));
    EXPECT_EQ(codes(1).size(), 100u);
    // The single message belongs to the last code; the hundred before it were accepted silently.
    EXPECT_EQ(errors(), (std::vector<std::string>{bo::kMatrixAxisFull}));
    w.Table1->Post();
    const std::vector<std::string> rows = axis_rows("M8");
    ASSERT_EQ(rows.size(), 100u);
    // Position 99 gives 100 + 99 = 199. One more would be 200, the first position of axis 2, which
    // is why the limit matters.
    EXPECT_EQ(rows.back(), "199:C99");
}

TEST_F(MatrixFormsTest, DeletingAMatrixRemovesItsAxisRows) {
    add_matrix("M7", "C00");
    add_axis_row("M7", 100, "RED");
    add_axis_row("M7", 101, "BLU");
    bo::TFrmMatrixman& w = open_matrix();
    // The answer is queued before F4 asks its question.
    ui.expect(ModalResult::Yes);
    pu::press_key(w, pu::vk::F4);
    EXPECT_TRUE(w.Table1->IsEmpty());
    EXPECT_TRUE(axis_rows("M7").empty());
    // A new matrix under the old code would pick up leftover rows, so loading its axes checks from
    // the window's side that none remain.
    w.Table1->Insert();
    w.Table1->FieldByName("CODE").SetAsString("M7");
    w.LoadAxes();
    EXPECT_TRUE(codes(1).empty());
    w.Table1->Cancel();
}

} // namespace


