// The category and air-miles windows over tables built by the table tool from the full
// layouts and from reduced ones: the category colour lists, change records of both modes and
// header and close texts; the air-miles optional group, new codes, code checks and delete.
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "backoffice/groups/airmiles_maintenance_form.h"
#include "backoffice/groups/category_maintenance_form.h"
#include "backoffice/groups/discount_maintenance_form.h"
#include "build_paths.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/db_grid.h"
#include "platform/ui/db_navigator.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_ui.h"
#include "shared/layouts/tablesmith.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/setup/xml_language.h"
#include "temp_dir.h"

namespace {

namespace pd = platform::data;
namespace pu = platform::ui;
using pu::ModalResult;

// The single byte written between the parts of an update line. Inside a name held as UTF-8 text
// the same character takes two bytes, C2 BA.
constexpr char kCategorySep = '\xBA';

// A layout without the named columns of its first section.
std::string without_columns(std::string def, const std::vector<std::string>& names) {
    // Each name must stand at the start of a line and be followed by a blank, as the search needs
    // both; the blank keeps a name from matching a longer one that begins with it. The first match
    // is taken, which is what limits the change to the first section.
    for (const std::string& name : names) {
        const std::size_t at = def.find("\n" + name + " ");
        // Removes the line from its first character through its own line break. With breaks at 10
        // and 30, 20 characters from 11 go, and the break at 10 still ends the line before.
        def.erase(at + 1, def.find('\n', at + 1) - at);
    }
    // The number after the first '#' is the field count, and it has to agree with the lines left:
    // a count of 12 with two names dropped becomes 10. The search stops at either CR or LF, so
    // both kinds of line ending are kept as they were.
    const std::size_t count = def.find('#') + 1;
    const std::size_t count_end = def.find_first_of("\r\n", count);
    const int fields = std::stoi(def.substr(count, count_end - count)) - static_cast<int>(names.size());
    def.replace(count, count_end - count, std::to_string(fields));
    return def;
}

// Common fixture for the three windows. Each test builds the tables it needs in its own data
// directory, calls open(), then drives the window by keys and reads the results from its table,
// the files or the scripted dialogs. The window type must offer SetCalledFromMenu, Show and a
// Table1.
template <class Window> class SmallMasterTest : public testsupport::DataDirTest {
protected:
    void SetUp() override {
        testsupport::make_dirs(data);
        setup.DataDir = data;
        setup.winprog = data;
        setup.Lang_Ext = "ENG";
        // The history table is built for every test, because history_rows() opens it even where no
        // row is expected.
        build("TERMHIST");
        Window::SetCalledFromMenu(true);
    }

    // Writes the layout into the data directory first, reduced if columns are to be dropped, and
    // then builds the table from there. A failed ASSERT leaves only this helper, not the calling
    // test, so later failures in the same test may stem from it.
    void build(const char* table, const std::vector<std::string>& dropped = {}) {
        const std::string def = std::string(table) + ".DEF";
        const std::string text = testsupport::read_whole_file(build_paths::schema_dir() + "/" + def);
        testsupport::write_text_file(data + "/" + def,
                                     dropped.empty() ? text : without_columns(text, dropped));
        shared::TablesmithOptions options;
        options.marker_directory = data;
        options.clock = &clock;
        const shared::BuildReport report = shared::build_table(table, data, options);
        ASSERT_EQ(report.status, shared::BuildStatus::Built) << report.message;
    }

    Window& open() {
        // The old window is destroyed before the next one is created, so two never work on the
        // tables together. References returned by an earlier open() are invalid from here on.
        window.reset();
        window = std::make_unique<Window>(bo::MaintenanceEnv{&setup, &clock, &ui});
        // The unique_ptr owns the window; if Qt also deleted it on close, it would be freed twice.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        window->Show();
        return *window;
    }
    void key(int vk, pu::ShiftState shift = pu::shift::None) { pu::press_key(*window, vk, shift); }
    pd::Field& field(const char* name) const { return window->Table1->FieldByName(name); }
    pd::DataSetState state() const { return window->Table1->State(); }
    // A missing file and an empty one both read as "", so comparing with "" means that no line was
    // written.
    std::string update_file() const {
        const std::string path = data + "/PLUUPD.DAT";
        return platform::fs::file_exists(path) ? testsupport::read_whole_file(path) : std::string();
    }
    // Opens a table object of its own and joins three columns per row, giving texts such as
    // "107,401|12|*" that can be compared whole.
    std::vector<std::string> history_rows() {
        std::vector<std::string> out;
        pd::Table t;
        t.SetDatabaseName(data);
        t.SetTableName("TERMHIST");
        t.Open();
        for (t.First(); !t.Eof(); t.Next())
            out.push_back(t.FieldByName("REC_ID").AsString() + "|" + t.FieldByName("CODE").AsString() + "|" +
                          t.FieldByName("CHANGES").AsString());
        return out;
    }
    // Texts of the scripted dialogs in the order they were raised; back() is the latest and needs
    // at least one call.
    std::vector<std::string> messages() const {
        std::vector<std::string> out;
        for (const auto& call : ui.calls())
            out.push_back(call.text);
        return out;
    }
    // Posts the setting to the store file in the data directory. The tests do this before open(),
    // so the window starts with the setting in place.
    void store_setting(bool on) {
        shared::TStoreTag store(data, "StoreTag.Dat");
        store.writeupdateho_category(on);
        ASSERT_TRUE(store.Post());
    }
    // The first F2 starts a new row and the second posts it. Only a return to Browse counts as
    // stored; otherwise the dialog transcript is printed to show what was refused.
    void post_code(const char* code, const char* name) {
        key(pu::vk::F2);
        field("CODE").SetAsString(code);
        field("DESC").SetAsString(name);
        key(pu::vk::F2);
        ASSERT_EQ(state(), pd::DataSetState::Browse) << ui.transcript();
    }

    // Members are destroyed in reverse order, so the window, declared last, goes before the
    // scripted dialogs, the clock and the setup it was given pointers to. Keep it last.
    std::string data = dir.file("data");
    shared::SetupContext setup;
    platform::FixedClock clock{platform::encode_date(2026, 3, 10) + platform::encode_time(9, 0, 0)};
    pu::ScriptedUi ui;
    pu::ScopedUi scoped{ui};
    std::unique_ptr<Window> window;
};

using CategoryWindowTest = SmallMasterTest<bo::TFrmCateman>;
using AirMilesWindowTest = SmallMasterTest<bo::TFrmAirMilesman>;
using DiscountWindowTest = SmallMasterTest<bo::TFrmDiscman>;

TEST_F(CategoryWindowTest, WithoutBothColourColumnsNoColourGroupIsShown) {
    build("CATEGORY", {"KDSCOLORFC", "KDSCOLORBG"});
    bo::TFrmCateman& w = open();
    EXPECT_FALSE(w.HasKdsColours());
    // isVisibleTo asks whether the group would show if the window did, so the answer does not hang
    // on the window really being on screen.
    EXPECT_FALSE(w.GroupBoxColours->isVisibleTo(&w));
    post_code("1", "Bakery");
    EXPECT_EQ(field("DESC").AsString(), "Bakery");
}

TEST_F(CategoryWindowTest, AColourChosenWhileBrowsingStartsAnEditAndIsStoredWithItsBlanks) {
    build("CATEGORY");
    bo::TFrmCateman& w = open();
    ASSERT_TRUE(w.HasKdsColours());
    EXPECT_TRUE(w.GroupBoxColours->isVisibleTo(&w));
    ASSERT_EQ(w.dbcbxFcColor->Items(0), "Blue ");
    ASSERT_EQ(w.dbcbxBgColor->Items(13), "Yellow ");
    post_code("3", "Deli");
    // The code and name edits are locked while browsing; the colour lists are not.
    EXPECT_TRUE(w.DBEdit1->isReadOnly());
    // activated is emitted by hand because Qt sends it only for a user's choice, not when code
    // sets the index. The first choice moves the table from Browse to Edit; the second then
    // arrives in a row already being edited.
    Q_EMIT w.dbcbxFcColor->activated(0);
    EXPECT_EQ(state(), pd::DataSetState::Edit);
    Q_EMIT w.dbcbxBgColor->activated(13);
    key(pu::vk::F2);
    ASSERT_EQ(state(), pd::DataSetState::Browse) << ui.transcript();
    // A second table object reads the row back from the data directory, not from the window's own
    // record buffer, which is why F2 has to post it first.
    pd::Table t;
    t.SetDatabaseName(data);
    t.SetTableName("CATEGORY");
    t.Open();
    // The item text is written as it stands; the table gives it back without trailing blanks
    // and the lists still show the chosen items.
    EXPECT_EQ(t.FieldByName("KdsColorFc").AsString(), "Blue");
    EXPECT_EQ(t.FieldByName("KdsColorBg").AsString(), "Yellow");
    key(pu::vk::Next);
    key(pu::vk::Home);
    EXPECT_EQ(w.dbcbxFcColor->currentIndex(), 0);
    EXPECT_EQ(w.dbcbxBgColor->currentIndex(), 13);
}

TEST_F(CategoryWindowTest, StoreModeAppendsTheCodeAndNameAndNothingForADelete) {
    build("CATEGORY");
    store_setting(true);
    open();
    post_code("12", "Produce");
    // Three fixed parts, then the code and the name, with the separator between them and CR LF at
    // the end. The second code must add its line after this one, not replace it.
    const std::string produce = std::string("107") + kCategorySep + "40" + kCategorySep + "1" + kCategorySep +
                                "12" + kCategorySep + "Produce\r\n";
    EXPECT_EQ(update_file(), produce);
    // An empty name still leaves its separator.
    post_code("13", "");
    const std::string empty = std::string("107") + kCategorySep + "40" + kCategorySep + "1" + kCategorySep +
                              "13" + kCategorySep + "\r\n";
    EXPECT_EQ(update_file(), produce + empty);
    // F4 deletes with Shift held too, and writes no line.
    ui.expect(ModalResult::Yes);
    key(pu::vk::F4, pu::shift::Shift);
    EXPECT_EQ(window->Table1->RecordCount(), 1);
    EXPECT_EQ(update_file(), produce + empty);
    // With only the store setting on, neither the two new codes nor the delete leaves a history
    // row.
    EXPECT_TRUE(history_rows().empty());
}

TEST_F(CategoryWindowTest, ANameHoldingTheSeparatorIsRefusedNamingTheField) {
    build("CATEGORY");
    store_setting(true);
    open();
    key(pu::vk::F2);
    field("CODE").SetAsString("14");
    // The literal is split because a hex escape takes in all hex digits that follow: in one piece,
    // the final B would be read as part of \xBA.
    field("DESC").SetAsString("A\xC2\xBA"
                              "B"); // the separator character, as text
    key(pu::vk::F2);
    EXPECT_NE(state(), pd::DataSetState::Browse);
    EXPECT_NE(ui.transcript().find("DESC"), std::string::npos) << ui.transcript();
    // The refusal comes before anything is written, so no partial line is left in the update file.
    EXPECT_EQ(update_file(), "");
    key(pu::vk::Escape);
}

TEST_F(CategoryWindowTest, HeadOfficeModeMarksTheHistoryRow) {
    build("CATEGORY");
    store_setting(true);
    // Both settings are on here, and head office mode decides: changes go to the history table and
    // the update file stays empty.
    setup.SysHeadOffice = true;
    open();
    post_code("12", "Produce");
    EXPECT_EQ(history_rows(), std::vector<std::string>{"107,401|12|*"});
    ui.expect(ModalResult::Yes);
    key(pu::vk::F4);
    // Still one row for code 12: the delete turns the mark of the existing row from * to ~ and
    // adds no second row.
    EXPECT_EQ(history_rows(), std::vector<std::string>{"107,401|12|~"});
    EXPECT_EQ(update_file(), "");
}

std::vector<std::uint8_t>
category_language_record(const std::vector<std::pair<std::size_t, std::string>>& texts) {
    // A fixed record of 55 zero bytes with the texts laid over it. "Nom" at offset 40 fills bytes
    // 40 to 42 and the zeros after it remain. Offset plus length must not exceed 55, as the copy
    // does not check it.
    std::vector<std::uint8_t> image(55, 0);
    for (const auto& [offset, text] : texts)
        std::copy(text.begin(), text.end(), image.begin() + static_cast<std::ptrdiff_t>(offset));
    return image;
}

TEST_F(CategoryWindowTest, TheLanguageStepNamesTheProgramAndTheCloseWord) {
    build("CATEGORY");
    testsupport::write_binary_file(
        data + "/L_CATMAN.ENG", category_language_record({{0, "Categories FR"}, {31, "Code"}, {40, "Nom"}}));
    setup.Message_Lang[2] = "Fermer";
    bo::TFrmCateman& unnamed = open();
    EXPECT_EQ(unnamed.Caption(), "Categories FR");
    // No program name has been set yet, so the header shows the built-in one.
    EXPECT_EQ(unnamed.LabelHdrName->text().toStdString(), "QuendaPOS Back Office");
    EXPECT_EQ(unnamed.BitBtn1->text().toStdString(), "Fermer");
    // The record holds "Code" without a colon; the window adds it.
    EXPECT_EQ(unnamed.LabelCode->text().toStdString(), "Code:");
    EXPECT_EQ(unnamed.LabelName->text().toStdString(), "Nom:");

    setup.SysProgramName = "Orvanta Office";
    // This open() replaces the window, so the reference taken above must not be used after it.
    EXPECT_EQ(open().LabelHdrName->text().toStdString(), "Orvanta Office");

    // Without a usable record the English texts stay.
    platform::fs::remove_file(data + "/L_CATMAN.ENG");
    bo::TFrmCateman& english = open();
    EXPECT_EQ(english.Caption(), "Category Maintenance");
    EXPECT_EQ(english.LabelCode->text().toStdString(), "Category Code:");
}

TEST_F(AirMilesWindowTest, WithoutStartDatesTheOptionalGroupStaysHidden) {
    build("BONUSAIR", {"MAX_MILES", "MIN_SALE", "SS_DATE", "SE_DATE"});
    bo::TFrmAirMilesman& w = open();
    // The list type is spelled out because edits and labels are different pointer types, from
    // which a plain braced list could not deduce a common one.
    for (QWidget* hidden : std::initializer_list<QWidget*>{w.DBEdit2, w.DBEdit3, w.DBEdit4, w.DBEdit5,
                                                           w.LabelMaxMiles, w.LabelEnd})
        EXPECT_FALSE(hidden->isVisibleTo(&w)) << hidden->objectName().toStdString();
    EXPECT_TRUE(w.EditMILES->isVisibleTo(&w));
}

TEST_F(AirMilesWindowTest, ANewCodeIsANotActiveBonusAndTheEndDateShows) {
    build("BONUSAIR");
    bo::TFrmAirMilesman& w = open();
    EXPECT_TRUE(w.DBEdit5->isVisibleTo(&w));
    EXPECT_EQ(field("SS_DATE").EditMask(), bo::kAirMilesDateMask);
    key(pu::vk::F2);
    // These values are there straight after F2, before the test fills in anything, and the list
    // and the check box have to agree with the fields.
    EXPECT_EQ(field("TYPE").AsInteger(), 0);
    EXPECT_FALSE(field("ACTIVE").AsBoolean());
    EXPECT_EQ(w.DBComboBox1->currentIndex(), 0);
    EXPECT_FALSE(w.CheckBoxACTIVE->isChecked());
    field("CODE").SetAsString("A1");
    field("DESC").SetAsString("Spring");
    field("SE_DATE").SetAsDateTime(platform::encode_date(2026, 4, 30));
    key(pu::vk::F2);
    ASSERT_EQ(state(), pd::DataSetState::Browse) << ui.transcript();
    EXPECT_EQ(pu::shown_text(*w.DBEdit5), field("SE_DATE").DisplayText());
    // Without this line the comparison above would also pass if both texts were blank.
    EXPECT_FALSE(pu::shown_text(*w.DBEdit5).empty());
}

TEST_F(AirMilesWindowTest, TheCodeChecksAndTheDeleteQuestionUseTheFixedTexts) {
    build("BONUSAIR");
    open();
    post_code("A1", "Spring");
    // An empty code.
    key(pu::vk::F2);
    key(pu::vk::F2);
    EXPECT_EQ(state(), pd::DataSetState::Insert);
    // The blanks at both ends belong to the message and are compared too. The refused row stays in
    // Insert, so the next step goes on with the same row.
    EXPECT_EQ(messages().back(), " Code # is Invalid ");
    // A code already in the table.
    field("CODE").SetAsString("A1");
    key(pu::vk::F2);
    EXPECT_EQ(state(), pd::DataSetState::Insert);
    EXPECT_EQ(messages().back(), " Code # Already Exists ");
    // Drops the unposted row, so that F4 acts on the stored A1 and leaves the table empty.
    key(pu::vk::Escape);
    // F4 with Ctrl held still asks.
    ui.expect(ModalResult::Yes);
    key(pu::vk::F4, pu::shift::Ctrl);
    EXPECT_EQ(messages().back(), "Delete record?");
    EXPECT_TRUE(window->Table1->IsEmpty());
}

// The shown texts of the coded columns, the level letter and the rounding value.
TEST(DiscountTexts, CodedColumnsShowTheirNames) {
    EXPECT_EQ(bo::DiscountBaseFieldText(1), "Price");
    EXPECT_EQ(bo::DiscountBaseFieldText(5), "Landed Cost");
    EXPECT_EQ(bo::DiscountBaseFieldText(9), "Global Stepwise");
    // 0 is "Cost", and a number past the known ones, such as 12, falls back to the same text.
    EXPECT_EQ(bo::DiscountBaseFieldText(0), "Cost");
    EXPECT_EQ(bo::DiscountBaseFieldText(12), "Cost");
    EXPECT_EQ(bo::DiscountSignText(1), "+");
    EXPECT_EQ(bo::DiscountSignText(0), "-");
    EXPECT_EQ(bo::DiscountRoundingText(2), "Down");
    EXPECT_EQ(bo::DiscountRoundingText(7), "None");
    // A lower-case level letter is shown doubled and a capital as it is, in line with the column
    // title "Type K-Z, aa-zz".
    EXPECT_EQ(bo::DiscountTypeText("k"), "kk");
    EXPECT_EQ(bo::DiscountTypeText("K"), "K");
    EXPECT_EQ(bo::DiscountTypeText(""), "");
}

// Adds three stored rows, L and M in department 1 and N in department 2. Sign and rounding method
// are left unset, so the grid test also covers how unset columns are shown.
class DiscountRows : public DiscountWindowTest {
protected:
    void SetUp() override {
        // Has to run first: it creates the data directory and the setup that build() works with.
        DiscountWindowTest::SetUp();
        build("DISCTABL");
        pd::Table t;
        t.SetDatabaseName(data);
        t.SetTableName("DISCTABL");
        t.Open();
        for (const auto& [type, dept] : {std::pair{"L", 1}, std::pair{"M", 1}, std::pair{"N", 2}}) {
            t.Append();
            t.FieldByName("TYPE").SetAsString(type);
            t.FieldByName("DEPT").SetAsInteger(dept);
            t.FieldByName("BASE_FIELD").SetAsInteger(0);
            t.FieldByName("ROUNDVALUE").SetAsFloat(0.5);
            t.Post();
        }
    }
    std::string cell(const char* name) { return field(name).DisplayText(); }
    // Moves to the column on the active row, or row 0 if there is none, and calls the key handler
    // directly. The handler takes the key by reference and sets it to 0 to swallow it, which
    // last_kept records. A kept key is only let through, not typed into the cell.
    void press(int column, char typed) {
        window->DBGrid1->setCurrentCell(std::max(0, window->DBGrid1->ActiveRow()), column);
        char key = typed;
        window->DBGrid1KeyPress(key);
        last_kept = key != 0;
    }
    bool last_kept = false;
};

TEST_F(DiscountRows, TheGridShowsTheTableColumnsWithTheirTitlesAndTexts) {
    bo::TFrmDiscman& w = open();
    std::vector<std::string> titles;
    // A column without a title is listed under its field name.
    for (const auto& column : w.DBGrid1->Columns())
        titles.push_back(column.title.empty() ? column.field_name : column.title);
    EXPECT_EQ(titles, (std::vector<std::string>{"Type K-Z, aa-zz", "Department", "Code", "Base Field", "Sign",
                                                "Percent", "Rounding", "Rounding Value", "METHOD"}));
    EXPECT_EQ(cell("BASE_FIELD"), "Cost");
    EXPECT_EQ(cell("PLUSMINUS"), "-");
    EXPECT_EQ(cell("ROUNDMETHD"), "None");
    EXPECT_EQ(cell("ROUNDVALUE"), "0.50");
    // Typed text does not change the coded columns.
    key(pu::vk::F3);
    field("BASE_FIELD").SetText("Price");
    EXPECT_EQ(field("BASE_FIELD").AsInteger(), 0);
    key(pu::vk::Escape);
    // The titles were made known to the window's language file.
    w.Language().SaveToFile();
    const std::string file = testsupport::read_whole_file(data + "/Language/Discount Table Maintenance.ENG");
    EXPECT_NE(file.find("<Cost>"), std::string::npos) << "display texts are looked up as they are shown";
    EXPECT_NE(file.find("Rounding_x0020_Value"), std::string::npos) << file;
}

TEST_F(DiscountRows, KeysStepTheCodedColumnsAndFilterTheOthers) {
    bo::TFrmDiscman& w = open();
    // Backspace steps down, the space bar steps up, and both wrap round: 0 goes to 9, and 9 back
    // to 0. The first such key also puts the browsing row into Edit.
    press(3, '\b'); // backspace on 0 steps back to 9
    EXPECT_FALSE(last_kept);
    EXPECT_EQ(state(), pd::DataSetState::Edit);
    EXPECT_EQ(cell("BASE_FIELD"), "Global Stepwise");
    press(3, ' ');
    EXPECT_EQ(cell("BASE_FIELD"), "Cost");
    press(3, 'x');
    EXPECT_FALSE(last_kept);
    press(4, ' ');
    EXPECT_EQ(cell("PLUSMINUS"), "+");
    press(4, '-');
    EXPECT_EQ(cell("PLUSMINUS"), "-");
    // The unset method counts as 0, so stepping back wraps to 2, "Down", and one step forward
    // returns to "None".
    press(6, '\b');
    EXPECT_EQ(cell("ROUNDMETHD"), "Down");
    press(6, ' ');
    EXPECT_EQ(cell("ROUNDMETHD"), "None");
    // Plus sets the sign even though the cell is in the rounding column.
    press(6, '+');
    EXPECT_EQ(field("PLUSMINUS").AsInteger(), 1);
    // The code column lets digits through and swallows letters, while the percent column leaves
    // even a letter to later handling.
    press(2, 'a');
    EXPECT_FALSE(last_kept);
    press(2, '7');
    EXPECT_TRUE(last_kept);
    press(5, 'a');
    EXPECT_TRUE(last_kept);
    press(0, 'K'); // a stored row's letter stays
    EXPECT_FALSE(last_kept);
    // A double click steps forward as the space bar does, from 0, "Cost", to 1, "Price".
    w.DBGrid1DblClick(3);
    EXPECT_EQ(cell("BASE_FIELD"), "Price");
    key(pu::vk::F2);
    ASSERT_EQ(state(), pd::DataSetState::Browse) << ui.transcript();
}

TEST_F(DiscountRows, AddPutsTheFocusOnTheNewRowsTypeInTheGrid) {
    bo::TFrmDiscman& w = open();
    w.Table1->First();
    QPushButton* add = w.DBNavigator1->Button(pu::NavigateButton::Insert);
    pu::set_focus(*add);
    pu::click(*add);
    ASSERT_EQ(state(), pd::DataSetState::Insert);
    // Runs the events still waiting, so that focus is checked where it finally settles and not
    // where the click left it.
    QApplication::processEvents();
    EXPECT_NE(QApplication::focusWidget(), w.BitBtn1);
    EXPECT_TRUE(w.DBGrid1->hasFocus()) << (QApplication::focusWidget()
                                               ? QApplication::focusWidget()->objectName().toStdString()
                                               : std::string("no focus"));
    EXPECT_EQ(w.DBGrid1->currentColumn(), 0);
    EXPECT_EQ(w.DBGrid1->currentRow(), w.DBGrid1->ActiveRow());
    key(pu::vk::Escape);
}

TEST_F(DiscountRows, NewRowsGoAtTheEndTakeLevelLettersAndAreChecked) {
    bo::TFrmDiscman& w = open();
    w.Table1->First();
    key(pu::vk::F2);
    ASSERT_EQ(state(), pd::DataSetState::Insert);
    EXPECT_TRUE(w.Table1->Eof()) << "appended after the last record";
    struct Letter {
        char key;
        bool kept;
    };
    // The cases sit at the edges of the range: J is just before K and [ just after Z, so both are
    // swallowed. Backspace passes so that a letter can be removed. On a new row the letter may be
    // typed, unlike on a stored one.
    for (const Letter& l : {Letter{'k', true}, Letter{'B', false}, Letter{'J', false}, Letter{'Z', true},
                            Letter{'[', false}, Letter{'~', false}, Letter{' ', false}, Letter{'\b', true}}) {
        press(0, l.key);
        EXPECT_EQ(last_kept, l.kept) << l.key;
    }
    field("TYPE").SetAsString("k");
    EXPECT_EQ(cell("TYPE"), "kk");
    // An empty type and a type and department already there are refused; the row stays new.
    field("TYPE").SetAsString("");
    key(pu::vk::F2);
    EXPECT_EQ(state(), pd::DataSetState::Insert);
    EXPECT_EQ(messages().back(), bo::kDiscTypeInvalid);
    // M with department 1 is one of the rows from SetUp. Type and department count together, so
    // changing only the department to 3 is enough for the row to be stored.
    field("TYPE").SetAsString("M");
    field("DEPT").SetAsInteger(1);
    key(pu::vk::F2);
    EXPECT_EQ(state(), pd::DataSetState::Insert);
    EXPECT_EQ(messages().back(), bo::kDiscTypeExists);
    field("DEPT").SetAsInteger(3);
    key(pu::vk::F2);
    ASSERT_EQ(state(), pd::DataSetState::Browse) << ui.transcript();
    EXPECT_EQ(w.Table1->RecordCount(), 4);
    // F4 with a modifier held still asks, with the window's text.
    ui.expect(ModalResult::Yes);
    key(pu::vk::F4, pu::shift::Shift);
    EXPECT_EQ(messages().back(), "Delete record?");
    EXPECT_EQ(w.Table1->RecordCount(), 3);
}

} // namespace
