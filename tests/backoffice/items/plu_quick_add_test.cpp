// The item window's quick-add page and quick edit, the record copy with its field list, the
// automatic codes from SYSVARS.DBF (two stations at once, the Quillan roll-back) and the
// remote-printer choices, through the window opened on fixture tables.
#include <QApplication>
#include <QCoreApplication>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "backoffice/items/plu_maintenance_form.h"
#include "backoffice/items/plu_quick_add.h"
#include "child_process.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/ini/ini_file.h"
#include "platform/ui/db_controls.h"
#include "plu_form_fixture.h"

namespace {

using plu_test::PluFormTest;
namespace pd = platform::data;
namespace pu = platform::ui;
using Caller = bo::TFrmPLUman::QuickAddCaller;

// Shared helpers for the quick-add tests. The table helpers open a `pd::Table` of their own on the
// fixture's data directory, so they see what is stored there and not the record the window is
// still editing.
class QuickAddTest : public PluFormTest {
protected:
    // Has to run before `open()` or `BuildQuickAddPanels()`, which turn the entries into rows. The
    // copy test writes the same file name in lower case, and the window is expected to find either
    // spelling.
    void options(const std::string& text) { testsupport::write_text_file(data() + "/I_PLUMN.INI", text); }
    // Sets a counter whether or not its row exists. `SettleCodeTest` relies on the overwrite: a
    // second call with the same name plays another station moving the counter while the window has
    // a record open.
    void counter(const std::string& name, const std::string& value) {
        pd::Table t;
        t.SetDatabaseName(data());
        t.SetTableName("SYSVARS");
        t.SetIndexName("VARCODE");
        t.Open();
        // `FindKey` searches by the current index, which is why VARCODE is chosen before the table
        // is opened.
        if (t.FindKey({name})) {
            t.Edit();
        } else {
            t.Append();
            t.FieldByName("VARCODE").SetAsString(name);
        }
        t.FieldByName("STRING").SetAsString(value);
        t.Post();
    }
    // The "(none)" result tells a counter that has no row from one whose STRING is empty.
    std::string counter_value(const std::string& name) {
        pd::Table t;
        t.SetDatabaseName(data());
        t.SetTableName("SYSVARS");
        t.SetIndexName("VARCODE");
        t.Open();
        return t.FindKey({name}) ? t.FieldByName("STRING").AsString() : std::string("(none)");
    }
    // Counts through a second table, so a record the window has begun but not posted does not
    // change the result.
    int item_count() {
        pd::Table t;
        t.SetDatabaseName(data());
        t.SetTableName("PLU");
        t.Open();
        return t.RecordCount();
    }
    static std::string text_of(bo::TFrmPLUman& w, const char* field) {
        return w.Table1->FieldByName(field).AsString();
    }
    // `isHidden()` asks whether the widget itself was hidden, while `isVisible()` would also be
    // false whenever the window or its page is not on screen. A null pointer counts as not shown.
    static bool shown(const QWidget* c) { return c && !c->isHidden(); }
    // The fixed code row is counted too, so the result is one more than the number of entries that
    // got a row.
    int rows_shown(bo::TFrmPLUman& w) {
        int n = 0;
        for (const auto& row : w.QuickAddRows)
            n += shown(row.Panel) ? 1 : 0;
        return n;
    }
};

// ---- the rows ----

TEST_F(QuickAddTest, RowsFollowTheEntriesSkippingMissingFieldsAndTheCode) {
    // A department has to exist before the window opens, or the list compared further down could
    // be empty on both sides.
    add("DEPT", [](pd::Table& t) {
        t.FieldByName("CODE").SetAsInteger(7);
        t.FieldByName("NAME").SetAsString("Hardware");
    });
    // Five entries that give three rows: 1 has no label, 2 names a field that does not exist, 4
    // repeats the code that row 0 already shows. In entry 5 the literal is broken before 12
    // because a hex escape takes every hex digit that follows, so 0xBA and 12 would run together.
    options("[i_PLUMN]\r\nQuickAddCount=5\r\nQuickAdd1=,DESC\r\nQuickAdd2=Colour,NOSUCH,5\r\n"
            "QuickAdd3=Dept,DEPT\r\nQuickAdd4=Code,CODE,8\r\nQuickAdd5=Size\xBASIZE.X\xBA"
            "12\r\n");
    bo::TFrmPLUman& w = open();
    ASSERT_EQ(w.LastOpeningStep(), 49) << ui.transcript();
    w.Button7->click();
    ASSERT_EQ(w.PageControl2->currentWidget(), w.TabSheet12);
    EXPECT_TRUE(w.Panel3->isHidden());
    EXPECT_EQ(w.Table1->State(), pd::DataSetState::Insert);

    // Skipped entries leave no gap: entry 3 lands in `rows[2]` and entry 5 in `rows[3]`.
    ASSERT_EQ(rows_shown(w), 4) << "the code, DESC, DEPT and SIZE";
    const auto& rows = w.QuickAddRows;
    EXPECT_EQ(rows[0].Label->text().toStdString(), "Code:");
    EXPECT_EQ(rows[0].Edit->DataField(), "CODE");
    // The code row has no entry of its own to give a width; its limit equals that of the code box
    // on the main form.
    EXPECT_EQ(rows[0].Edit->maxLength(), w.DBEditP1E1->maxLength());
    // With an empty label the field's display label is used, and the colon is added in either
    // case.
    EXPECT_EQ(rows[1].Label->text().toStdString(), w.Table1->FieldByName("DESC").DisplayLabel() + ":");
    EXPECT_EQ(rows[1].Edit->DataField(), "DESC");
    // The department list of the main form, on row 3's combo.
    EXPECT_EQ(rows[2].Label->text().toStdString(), "Dept:");
    // A row holds both an edit and a combo. A field with a list shows the combo and hides the
    // edit.
    EXPECT_TRUE(rows[2].Edit->isHidden());
    ASSERT_TRUE(shown(rows[2].Combo));
    EXPECT_EQ(rows[2].Combo->DataField(), "DEPT");
    EXPECT_EQ(items(*rows[2].Combo), items(*w.DBComboBoxP1E2));
    EXPECT_FALSE(items(*rows[2].Combo).empty());
    // Separated at byte 0xBA, the extension dropped.
    EXPECT_EQ(rows[3].Label->text().toStdString(), "Size:");
    EXPECT_EQ(rows[3].Edit->DataField(), "SIZE");
    // One character is taken as the width of an underscore plus one pixel, and the entry asks for
    // 12 of them.
    EXPECT_EQ(rows[3].Edit->width(), 12 * (QFontMetrics(w.font()).horizontalAdvance('_') + 1));
    // Rows without an entry still exist in `QuickAddRows`; their panels are just hidden.
    EXPECT_FALSE(shown(rows[4].Panel));
    // The buttons one pixel below the last row used.
    EXPECT_EQ(w.PanelQickAdd22->y(), rows[3].Panel->y() + rows[3].Panel->height() + 1);
    EXPECT_TRUE(shown(w.PanelQickAdd22));
    EXPECT_EQ(w.bitbtnPrintLabelQuickAdd->parentWidget(), w.PanelQickAdd22);
    // Ends the insert that the click began, so no unsaved record is left pending when the window
    // is closed.
    w.Table1->Cancel();
}

// One entry text set against one field width. The expected size is the larger of the two, with 10
// standing in for an entry that gives no usable number.
struct WidthCase {
    const char* name;
    const char* entry;
    int field_width; // display width given to SIZE
    int chars;       // expected width and maximum length
};

// GoogleTest finds this overload through the namespace of the type. Without it a failing case
// would be printed as raw bytes.
void PrintTo(const WidthCase& c, std::ostream* os) {
    *os << c.name << " (" << c.entry << ", field " << c.field_width << ")";
}

class QuickAddWidthTest : public QuickAddTest, public ::testing::WithParamInterface<WidthCase> {};

// The display width must be set after the window has opened its table and before the rows are
// built, so the rows are built again here from a separate file.
TEST_P(QuickAddWidthTest, EditTakesTheWiderOfEntryAndField) {
    const WidthCase& c = GetParam();
    bo::TFrmPLUman& w = open();
    w.Table1->FieldByName("SIZE").SetDisplayWidth(c.field_width);
    testsupport::write_text_file(
        data() + "/quick.ini", std::string("[i_PLUMN]\r\nQuickAddCount=1\r\nQuickAdd1=") + c.entry + "\r\n");
    const platform::IniFile ini(data() + "/quick.ini");
    w.BuildQuickAddPanels(&ini);
    // Row 0 is the code, so the single entry is row 1.
    const auto& row = w.QuickAddRows[1];
    const int char_width = QFontMetrics(w.font()).horizontalAdvance('_') + 1;
    EXPECT_EQ(row.Edit->maxLength(), c.chars);
    EXPECT_EQ(row.Edit->width(), c.chars * char_width);
}

// Traced: entry 4 against field 2 gives 4, entry 4 against field 10 gives 10, and a missing or
// non-numeric width counts as 10, which beats field 3. The lambda supplies the test names, which
// must be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(Widths, QuickAddWidthTest,
                         ::testing::Values(WidthCase{"NarrowFieldTakesTheEntry", "Size,SIZE,4", 2, 4},
                                           WidthCase{"WideFieldKeepsItsWidth", "Size,SIZE,4", 10, 10},
                                           WidthCase{"NoWidthMeansTen", "Size,SIZE", 3, 10},
                                           WidthCase{"WordWidthMeansTen", "Size,SIZE,wide", 3, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

// Row 0 takes the code, so entries 1 to 20 fill rows 1 to 20 and entries 21 to 25 find no row. The
// entries all name DESC, which shows that a field may be used more than once.
TEST_F(QuickAddTest, EntriesBeyondTheLastRowAreIgnored) {
    std::string text = "[i_PLUMN]\r\nQuickAddCount=25\r\n";
    for (int n = 1; n <= 25; ++n)
        text += "QuickAdd" + std::to_string(n) + "=Field " + std::to_string(n) + ",DESC\r\n";
    options(text);
    bo::TFrmPLUman& w = open();
    // Called directly, without the button, so no insert is begun and there is nothing to cancel at
    // the end.
    w.BuildQuickAddPanels();
    EXPECT_EQ(rows_shown(w), bo::TFrmPLUman::kQuickAddRowCount);
    EXPECT_EQ(w.QuickAddRows.back().Label->text().toStdString(), "Field 20:");
    const QWidget* last = w.QuickAddRows.back().Panel;
    EXPECT_EQ(w.PanelQickAdd22->y(), last->y() + last->height() + 1);
}

TEST_F(QuickAddTest, OkWidensTheListsExceptRowEightAndOrderInCases) {
    options("[i_PLUMN]\r\nQuickAddCount=3\r\nQuickAdd1=Dept,DEPT\r\nQuickAdd2=Type,TYPE\r\nQuickAdd3=Cases,O_"
            "CASES\r\n");
    bo::TFrmPLUman& w = open();
    w.Button7->click();
    // The number in a combo's object name is not its row index: row 1 carries `dbcombobox8`. Reach
    // the controls through `QuickAddRows`, not by name.
    EXPECT_EQ(w.QuickAddRows[1].Combo->objectName().toStdString(), "dbcombobox8");
    EXPECT_EQ(w.QuickAddRows[1].Combo->width(), 250);
    EXPECT_EQ(w.QuickAddRows[2].Combo->width(), 250);
    ASSERT_TRUE(shown(w.QuickAddRows[3].Combo)) << "O_CASES takes the yes/no list";
    EXPECT_NE(w.QuickAddRows[3].Combo->width(), 250);
    w.Table1->Cancel();
}

TEST_F(QuickAddTest, EnterInAFieldMovesToTheNextControl) {
    options("[i_PLUMN]\r\nQuickAddCount=1\r\nQuickAdd1=Description,DESC,20\r\n");
    bo::TFrmPLUman& w = open();
    // Qt reports a focus widget only for an active window, so the window must be shown and
    // activated before focus can be checked.
    w.show();
    w.activateWindow();
    w.Button7->click();
    pu::DBEdit* code = w.QuickAddRows[0].Edit;
    code->setFocus();
    QCoreApplication::processEvents();
    // Without this check the later comparison would also pass if the code box had never had the
    // focus.
    ASSERT_EQ(QApplication::focusWidget(), code);
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
    QApplication::sendEvent(code, &enter);
    QCoreApplication::processEvents();
    EXPECT_NE(QApplication::focusWidget(), code);
    EXPECT_EQ(w.Table1->State(), pd::DataSetState::Insert) << "the key is swallowed, nothing is posted";
    w.Table1->Cancel();
}

// ---- OK and Done ----

TEST_F(QuickAddTest, OkWithoutCodeCancelsAndOpensTheNextRecord) {
    // `BitBtn2` is OK. The state is Insert both before and after the click, so the emptied DESC is
    // what proves that the first record was dropped and another begun.
    bo::TFrmPLUman& w = open();
    const int before = item_count();
    w.Button7->click();
    ASSERT_EQ(w.Table1->State(), pd::DataSetState::Insert);
    w.Table1->FieldByName("DESC").SetAsString("no code yet");
    w.BitBtn2->click();
    EXPECT_EQ(w.Table1->State(), pd::DataSetState::Insert);
    EXPECT_EQ(text_of(w, "DESC"), "") << "a fresh record, not a copy of another item";
    EXPECT_EQ(item_count(), before);
    w.Table1->Cancel();
}

TEST_F(QuickAddTest, OkWithCodeSavesRemembersItAndStartsACopy) {
    main_ini("[PLU_Maintenance]\r\n");
    bo::TFrmPLUman& w = open();
    const int before = item_count();
    w.Button7->click();
    w.Table1->FieldByName("CODE").SetAsString("2001");
    w.Table1->FieldByName("DESC").SetAsString("Bolt");
    w.BitBtn2->click();
    EXPECT_EQ(item_count(), before + 1);
    // Read from the file on disk with a new `IniFile`, so the code must really have been written
    // and not just be held by the window.
    EXPECT_EQ(
        platform::IniFile(prog() + "/storedesk.INI").ReadString("PLU_Maintenance", "RecentQuickAdded", ""),
        "2001");
    ASSERT_EQ(w.Table1->State(), pd::DataSetState::Insert);
    // The next record starts as a copy of the saved one, but its code is cleared so that it cannot
    // be saved under 2001 again.
    EXPECT_EQ(text_of(w, "CODE"), "");
    EXPECT_EQ(text_of(w, "DESC"), "Bolt");
    EXPECT_FALSE(w.BitBtn2->isHidden());
    // Done with the copy still without a code: nothing saved, back to the record view.
    w.BitBtn3->click();
    EXPECT_EQ(w.Table1->State(), pd::DataSetState::Browse);
    EXPECT_EQ(item_count(), before + 1);
    // Done after quick add goes to `TabSheet10`, while Done after a quick edit from the list goes
    // to `TabSheet11`.
    EXPECT_EQ(w.PageControl2->currentWidget(), w.TabSheet10);
    EXPECT_FALSE(w.Panel3->isHidden());
}

TEST_F(QuickAddTest, RecentQuickAddedNeedsTheOptionsFileAndACode) {
    bo::TFrmPLUman& w = open();
    // A code made of blanks is not stored, so the value read back stays empty.
    w.WriteRecentQuickAdded("  ");
    EXPECT_EQ(w.ReadRecentQuickAdded(), "");
    w.WriteRecentQuickAdded("3003");
    EXPECT_EQ(w.ReadRecentQuickAdded(), "3003");
    // Writing does not bring a deleted options file back: 3004 is dropped without an error and
    // reading gives an empty string.
    std::filesystem::remove(prog() + "/storedesk.INI");
    w.WriteRecentQuickAdded("3004");
    EXPECT_FALSE(std::filesystem::exists(prog() + "/storedesk.INI"));
    EXPECT_EQ(w.ReadRecentQuickAdded(), "");
}

// For this client name a new quick-add record first brings up a prompt, and accepting it fills the
// record from the item remembered in RecentQuickAdded.
TEST_F(QuickAddTest, CasavelStartsAnEmptyRecordWithTheLastQuickAddedItem) {
    main_ini("[CLIENT]\r\nNAME=Casavel\r\n");
    add("PLU", [](pd::Table& t) {
        t.FieldByName("CODE").SetAsString("1500");
        t.FieldByName("DESC").SetAsString("Armchair");
        t.FieldByName("PLU_NUM").SetAsString("88");
        t.FieldByName("SIZE").SetAsString("L");
    });
    bo::TFrmPLUman& w = open();
    // The cast assumes that the dialog is this prompt, so the handler must be queued right before
    // the click that opens it.
    auto accept = [](QDialog& shown) {
        auto& prompt = static_cast<bo::TFormCasavelInitCreatePrompt&>(shown);
        prompt.btnOK->click();
        return prompt.GetModalResult();
    };
    // Must come before the click, because the remembered code decides which item fills the new
    // record.
    w.WriteRecentQuickAdded("1500");
    ui.expect_dialog(accept);
    w.Button7->click();
    ASSERT_EQ(w.Table1->State(), pd::DataSetState::Insert);
    EXPECT_EQ(text_of(w, "SIZE"), "L") << "the recently quick-added item's fields";
    EXPECT_EQ(text_of(w, "CODE"), "");
    EXPECT_EQ(text_of(w, "PLU_NUM"), "");
    w.Table1->FieldByName("CODE").SetAsString("1501");
    w.Table1->FieldByName("SIZE").SetAsString("XL");
    // The prompt appears again for the record that OK starts after saving, so a second answer is
    // queued.
    ui.expect_dialog(accept);
    w.BitBtn2->click();
    EXPECT_EQ(w.ReadRecentQuickAdded(), "1501");
    ASSERT_EQ(w.Table1->State(), pd::DataSetState::Insert);
    EXPECT_EQ(text_of(w, "SIZE"), "XL") << "now the item just saved";
    w.Table1->Cancel();
}

// Quick edit uses the same page on an existing record. OK is hidden because it would start another
// record, and Done posts the change.
TEST_F(QuickAddTest, QuickEditFromTheListShowsOnlyDoneAndReturnsToTheList) {
    bo::TFrmPLUman& w = open();
    ASSERT_TRUE(w.Table1->Locate("CODE", {std::string("1002")}));
    w.ShowQuickEdit();
    EXPECT_EQ(w.PageControl2->currentWidget(), w.TabSheet12);
    EXPECT_EQ(w.Table1->State(), pd::DataSetState::Edit);
    EXPECT_TRUE(w.BitBtn2->isHidden());
    w.Table1->FieldByName("DESC").SetAsString("Edited");
    w.BitBtn3->click();
    EXPECT_EQ(w.Table1->State(), pd::DataSetState::Browse);
    EXPECT_EQ(w.PageControl2->currentWidget(), w.TabSheet11);
    EXPECT_EQ(text_of(w, "DESC"), "Edited");
}

// ---- copying an item ----

TEST(CopyRecordFieldsTest, FirstLineOfANameDecides) {
    testsupport::TempDir dir;
    // The lines vary in case and spacing, and both "No" and "0" switch a field off. SIZE is listed
    // twice with opposite answers, and the first one counts.
    testsupport::write_text_file(
        dir.file("i_plumn.ini"),
        "[COPY_RECORD]\r\nPRICE = No \r\nDESC=0\r\nSIZE=yes\r\nsize=no\r\ncode=yes\r\n");
    bo::TListCopyRecordFields list;
    list.Load(platform::IniFile(dir.file("i_plumn.ini")));
    EXPECT_FALSE(list.IsCopied("price"));
    EXPECT_FALSE(list.IsCopied(" DESC "));
    EXPECT_TRUE(list.IsCopied("SIZE"));
    EXPECT_TRUE(list.IsCopied("COST")) << "not listed";
    EXPECT_TRUE(list.IsCopied("CODE")) << "a line of the section comes before the closing ones";
    // PLU_NUM is not in the section. It is refused by the closing lines that the list adds after
    // those of the file.
    EXPECT_FALSE(list.IsCopied("PLU_NUM"));
    EXPECT_EQ(list.Lines().back(), "plu_num=no");
}

TEST_F(QuickAddTest, CopyKeepsEveryFieldTheListAllowsAndClearsTheCodes) {
    testsupport::write_text_file(data() + "/i_plumn.ini", "[COPY_RECORD]\r\nprice=no\r\n");
    add("PLU", [](pd::Table& t) {
        t.FieldByName("CODE").SetAsString("4000");
        t.FieldByName("DESC").SetAsString("Hammer");
        t.FieldByName("PLU_NUM").SetAsString("4000999");
        t.FieldByName("PRICE").SetAsFloat(12.5);
        t.FieldByName("COST").SetAsFloat(6.25);
        t.FieldByName("NON_DISC").SetAsBoolean(true); // the insertion defaults set it false
    });
    // Gives the window a code it could hand out, so the empty CODE checked below shows that a copy
    // does not keep an automatic code.
    counter("PLU_CODE", "Z0001");
    bo::TFrmPLUman& w = open();
    ASSERT_TRUE(w.Table1->Locate("CODE", {std::string("4000")}));
    w.CopyRecord();
    ASSERT_EQ(w.Table1->State(), pd::DataSetState::Insert);
    EXPECT_EQ(text_of(w, "CODE"), "");
    EXPECT_EQ(text_of(w, "PLU_NUM"), "");
    // A field that is not copied is left null, which is different from a price of zero.
    EXPECT_TRUE(w.Table1->FieldByName("PRICE").IsNull());
    EXPECT_EQ(text_of(w, "DESC"), "Hammer");
    EXPECT_DOUBLE_EQ(w.Table1->FieldByName("COST").AsFloat(), 6.25);
    EXPECT_TRUE(w.Table1->FieldByName("NON_DISC").AsBoolean());
    EXPECT_TRUE(messages().empty()) << ui.transcript();
    w.Table1->Cancel();
}

TEST_F(QuickAddTest, AltF2CopiesTheShownItem) {
    add("PLU", [](pd::Table& t) {
        t.FieldByName("CODE").SetAsString("4000");
        t.FieldByName("DESC").SetAsString("Hammer");
    });
    bo::TFrmPLUman& w = open();
    ASSERT_TRUE(w.Table1->Locate("CODE", {std::string("4000")}));
    // The key is a variable because `FormKeyDown` takes it by reference and sets it to 0 once it
    // has handled it.
    int key = pu::vk::F2;
    w.FormKeyDown(key, pu::shift::Alt);
    EXPECT_EQ(key, 0);
    ASSERT_EQ(w.Table1->State(), pd::DataSetState::Insert);
    EXPECT_EQ(text_of(w, "CODE"), "");
    EXPECT_EQ(text_of(w, "DESC"), "Hammer");
    w.Table1->Cancel();
}

// ---- automatic codes ----

struct CounterCase {
    // One counter step: `stored` is the value before the insert, `handed_out` the code the new
    // item gets, `after` what the counter holds then.
    const char* name;
    const char* stored;
    const char* handed_out;
    const char* after;
};

void PrintTo(const CounterCase& c, std::ostream* os) {
    *os << c.name << " (" << c.stored << ")";
}

class AutoCodeTest : public QuickAddTest, public ::testing::WithParamInterface<CounterCase> {};

// Appending to the window's table is enough to take the codes, with no button involved. CODE and
// PLU_NUM draw on separate counters, and PLU_NUM goes from 0500 to 0501 in every case.
TEST_P(AutoCodeTest, NewItemTakesTheCounterAndAdvancesIt) {
    const CounterCase& c = GetParam();
    counter("PLU_CODE", c.stored);
    counter("PLU_NUM", "0500");
    bo::TFrmPLUman& w = open();
    w.Table1->Append();
    EXPECT_EQ(text_of(w, "CODE"), c.handed_out);
    EXPECT_EQ(text_of(w, "PLU_NUM"), "0500");
    EXPECT_EQ(counter_value("PLU_CODE"), c.after);
    EXPECT_EQ(counter_value("PLU_NUM"), "0501");
    EXPECT_EQ(w.AutoProductCode().Code, c.handed_out);
    w.Table1->Cancel();
    EXPECT_FALSE(w.AutoProductCode().HandedOut);
}

// The digits at the end are raised by one and padded to their old length: 0099 becomes 0100, while
// 99 grows to 100. AB1 ends in a single digit, so the counter stays put and would hand out AB1
// again.
INSTANTIATE_TEST_SUITE_P(Counters, AutoCodeTest,
                         ::testing::Values(CounterCase{"PrefixAndZeros", "A0099", "A0099", "A0100"},
                                           CounterCase{"ZerosOnly", "0999", "0999", "1000"},
                                           CounterCase{"WidthIsAMinimum", "A99", "A99", "A100"},
                                           CounterCase{"NoTwoDigitEndingStays", "AB1", "AB1", "AB1"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Shares the parameterised fixture but runs once without a parameter, so `GetParam()` must not be
// called here.
TEST_F(AutoCodeTest, NoCounterRowsLeaveTheCodesEmpty) {
    bo::TFrmPLUman& w = open();
    w.Table1->Append();
    EXPECT_EQ(text_of(w, "CODE"), "");
    EXPECT_EQ(counter_value("PLU_CODE"), "(none)") << "no counter is created";
    w.Table1->Cancel();
}

TEST(AutoCodeStationsTest, TwoStationsInsertingAtOnceGetDistinctCodes) {
    testsupport::TempDir dir;
    const std::string data = dir.file("data");
    testsupport::make_dirs(data);
    // This test has no fixture tables, so both are built from their schema definitions in an empty
    // directory.
    for (const char* table : {"SYSVARS", "PLU"}) {
        const std::string def = std::string(table) + ".DEF";
        ASSERT_TRUE(platform::fs::copy_file(build_paths::schema_dir() + "/" + def, data + "/" + def, true));
        shared::TablesmithOptions options;
        options.marker_directory = data;
        const shared::BuildReport report = shared::build_table(table, data, options);
        ASSERT_EQ(report.status, shared::BuildStatus::Built) << report.message;
    }
    {
        // The inner block closes this table before the two stations start, so the test itself
        // holds nothing open on the counter.
        pd::Table t;
        t.SetDatabaseName(data);
        t.SetTableName("SYSVARS");
        t.Open();
        t.Append();
        t.FieldByName("VARCODE").SetAsString("PLU_CODE");
        t.FieldByName("STRING").SetAsString("S0001");
        t.Post();
    }
    // Separate processes, so the counter must be guarded between programs and not just between
    // threads. Both are started before either is waited for, which lets their inserts overlap.
    testsupport::ChildProcess a, b;
    a.start(testsupport::helper_path("AUTOCODES"), {data, "200"});
    b.start(testsupport::helper_path("AUTOCODES"), {data, "200"});
    EXPECT_EQ(a.read_line(60000), "done");
    EXPECT_EQ(b.read_line(60000), "done");
    EXPECT_EQ(a.wait(), 0);
    EXPECT_EQ(b.wait(), 0);
    pd::Table items;
    items.SetDatabaseName(data);
    items.SetTableName("PLU");
    items.Open();
    std::set<std::string> codes;
    for (items.First(); !items.Eof(); items.Next())
        codes.insert(items.FieldByName("CODE").AsString());
    // Two stations with 200 items each make 400 records. The set drops repeats, so a single code
    // given out twice would leave it at 399.
    EXPECT_EQ(items.RecordCount(), 400);
    EXPECT_EQ(codes.size(), 400u);
    EXPECT_TRUE(codes.count("S0001"));
    EXPECT_TRUE(codes.count("S0400"));
    pd::Table vars;
    vars.SetDatabaseName(data);
    vars.SetTableName("SYSVARS");
    vars.Open();
    // S0001 plus 400 steps is S0401, so no number was skipped either. The row is read without a
    // search because PLU_CODE is the one counter this test adds.
    EXPECT_EQ(vars.FieldByName("STRING").AsString(), "S0401");
}

// What happens to a handed-out code once the record is finished. Each case starts from B0010,
// which the insert takes, leaving B0011 in the counter.
struct SettleCase {
    const char* name;
    const char* client;
    const char* other_station; // counter value another station leaves, empty: none
    const char* typed_code;    // empty: the record is cancelled
    const char* after;
};

void PrintTo(const SettleCase& c, std::ostream* os) {
    *os << c.name;
}

class SettleCodeTest : public QuickAddTest, public ::testing::WithParamInterface<SettleCase> {};

// The order matters: the insert takes the code, then the other station may move the counter, and
// then the record is posted or cancelled, which settles the counter.
TEST_P(SettleCodeTest, CounterMovesBackOnlyWhileItHoldsTheStoredSuccessor) {
    const SettleCase& c = GetParam();
    main_ini(std::string("[CLIENT]\r\nNAME=") + c.client + "\r\n");
    counter("PLU_CODE", "B0010");
    bo::TFrmPLUman& w = open();
    w.Table1->Append();
    ASSERT_EQ(text_of(w, "CODE"), "B0010");
    ASSERT_EQ(counter_value("PLU_CODE"), "B0011");
    // Writes the counter through a second table, as another program would, while the window still
    // has its insert open.
    if (*c.other_station) counter("PLU_CODE", c.other_station);
    if (*c.typed_code) {
        w.Table1->FieldByName("CODE").SetAsString(c.typed_code);
        w.Table1->FieldByName("DESC").SetAsString("typed");
        w.Table1->Post();
    } else {
        w.Table1->Cancel();
    }
    EXPECT_EQ(counter_value("PLU_CODE"), c.after);
    // Posting and cancelling both end the claim on the code, whether or not the counter moved.
    EXPECT_FALSE(w.AutoProductCode().HandedOut);
}

// The counter goes back to B0010 only if it still holds B0011 and the code was not used. At B0012
// another station already has B0011, and going back would hand that code out a second time. Typing
// B0010 itself counts as using it.
INSTANTIATE_TEST_SUITE_P(
    Editions, SettleCodeTest,
    ::testing::Values(SettleCase{"QuillanCancelPutsItBack", "Quillan", "", "", "B0010"},
                      SettleCase{"QuillanAfterAnotherStationTookOneStays", "Quillan", "B0012", "", "B0012"},
                      SettleCase{"QuillanTypedCodePutsItBack", "Quillan", "", "X77", "B0010"},
                      SettleCase{"QuillanKeptCodeKeepsTheCounter", "Quillan", "", "B0010", "B0011"},
                      SettleCase{"OtherEditionsNeverMoveBack", "Orvanta", "", "", "B0011"}),
    [](const auto& info) { return std::string(info.param.name); });

// Calls the routine directly and without a client name, so the edition check seen in the cases
// above is not part of it.
TEST_F(QuickAddTest, StepBackRoutineNeedsAHandedOutCode) {
    counter("PLU_CODE", "C0005");
    bo::TFrmPLUman& w = open();
    bo::TAutoProductCode none;
    EXPECT_FALSE(w.StepBackAutoProductCode(none));
    // The members are the code taken, the successor left in the counter, and the handed-out flag.
    // The counter holds C0005, so the first call matches and puts C0004 back.
    bo::TAutoProductCode taken{"C0004", "C0005", true};
    EXPECT_TRUE(w.StepBackAutoProductCode(taken));
    EXPECT_EQ(counter_value("PLU_CODE"), "C0004");
    EXPECT_FALSE(w.StepBackAutoProductCode(taken)) << "the counter no longer holds the successor";
    EXPECT_EQ(counter_value("PLU_CODE"), "C0004");
}

// ---- remote printers ----

TEST(RemotePrinterNamesTest, LinesReplaceTheFirstNames) {
    // The list has five names whatever the file holds. A missing file gives the defaults, three
    // lines replace the first three, and lines six and seven are dropped. Both line endings are
    // accepted.
    testsupport::TempDir dir;
    EXPECT_EQ(bo::RemotePrinterNames(dir.file("RemotePrinters.dat")), bo::DefaultRemotePrinterNames());
    testsupport::write_text_file(dir.file("three.dat"), "Bar\r\nKitchen\r\nPatio\r\n");
    EXPECT_EQ(bo::RemotePrinterNames(dir.file("three.dat")),
              (std::vector<std::string>{"Bar", "Kitchen", "Patio", "Remote A", "Remote B"}));
    testsupport::write_text_file(dir.file("seven.dat"), "1\n2\n3\n4\n5\n6\n7\n");
    EXPECT_EQ(bo::RemotePrinterNames(dir.file("seven.dat")),
              (std::vector<std::string>{"1", "2", "3", "4", "5"}));
}

TEST_F(QuickAddTest, PrintLocationShowsItsNameAndStoresTheChosenIndex) {
    testsupport::write_text_file(data() + "/RemotePrinters.dat", "Nowhere\r\nFront\r\nBack\r\n");
    add("PLU", [](pd::Table& t) {
        t.FieldByName("CODE").SetAsString("5000");
        // Index 3 lies just past the three names in the file, so it has to show the first default
        // that remains.
        t.FieldByName("SOPRINTLOC").SetAsInteger(3);
    });
    bo::TFrmPLUman& w = open();
    auto* orders = w.findChild<pu::DBComboBox*>("dbcmbxSoPrintLoc");
    // `findChild` returns null when no combo has that name, so this must stop the test before the
    // pointer is used.
    ASSERT_NE(orders, nullptr);
    EXPECT_EQ(items(*orders), (std::vector<std::string>{"Nowhere", "Front", "Back", "Remote A", "Remote B"}));
    ASSERT_TRUE(w.Table1->Locate("CODE", {std::string("5000")}));
    EXPECT_EQ(w.Table1->FieldByName("SOPRINTLOC").DisplayText(), "Remote A");
    w.Table1->Edit();
    // `SetText` turns the name back into its position counted from zero, so "Front", the second
    // line, is stored as 1. SAPRINTLOC uses the same list, where "Back" gives 2.
    w.Table1->FieldByName("SOPRINTLOC").SetText("Front");
    EXPECT_EQ(w.Table1->FieldByName("SOPRINTLOC").AsInteger(), 1);
    w.Table1->FieldByName("SAPRINTLOC").SetText("Back");
    EXPECT_EQ(w.Table1->FieldByName("SAPRINTLOC").AsInteger(), 2);
    w.Table1->Post();
}

} // namespace
