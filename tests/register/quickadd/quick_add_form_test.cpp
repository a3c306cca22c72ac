// Tests of the item quick add and edit form over a real PLU.DBF and look-up tables in the
// store's shared data directory, driven offscreen through the scripted UI: the rows that
// I_PLUMN.INI sets up, the defaults of a new item, add and edit preparation, the code entry's
// exit, the keys and touch keys, and the choice boxes' shown and stored values.
#include "register/quickadd/quick_add_form.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/data/field.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "platform/ui/window_messages.h"
#include "register/core/diagnostic_log.h"
#include "register/core/register_context.h"
#include "register/core/touch_ini.h"
#include "register/core/touch_layout.h"
#include "register/quickadd/quick_add_routes.h"
#include "register/signin/register_services.h"
#include "register_fixture.h"

namespace quick_add_form_test {

using platform::ui::CallKind;
using platform::ui::ModalResult;

class QuickAddFormTest : public testsupport::RegisterContextTest {
protected:
    void SetUp() override {
        // The form reads its settings from the context, so the records are loaded before a test
        // builds one. Both tables start empty in the shared data directory.
        context.LoadSettingsRecords();
        fx.make_tables({"PLU", "DEPT"}, fx.sharedData);
    }
    // Replaces the whole layout file. The rows are set up in the form's constructor, so a test
    // writes the file first and builds the form afterwards.
    void plumn(const std::string& text) {
        testsupport::write_text_file(fx.sharedData + "/I_PLUMN.INI", text);
    }
    // The fill callback runs after code and description are set, so it can add further fields or
    // overwrite these two.
    void add_item(const std::string& code, const std::function<void(platform::data::Table&)>& fill = {}) {
        fx.add_row(fx.sharedData, "PLU.DBF", [&](platform::data::Table& t) {
            t.FieldByName("CODE").SetAsString(code);
            t.FieldByName("DESC").SetAsString("ITEM " + code);
            if (fill) fill(t);
        });
    }
    void add_department(int code, const std::string& name) {
        fx.add_row(fx.sharedData, "DEPT.DBF", [&](platform::data::Table& t) {
            t.FieldByName("CODE").SetAsInteger(code);
            t.FieldByName("NAME").SetAsString(name);
        });
    }
    // Queues a script for the next dialog; the value it returns is the dialog's result. The cast
    // to a reference throws if another kind of dialog comes up, so a wrong dialog cannot pass
    // unnoticed.
    void expect_form(std::function<ModalResult(reg::TFormQuickAdd&)> script) {
        fx.ui.expect_dialog(
            [s = std::move(script)](QDialog& d) { return s(dynamic_cast<reg::TFormQuickAdd&>(d)); });
    }
    // Rows are numbered from 1 as in the layout file, while the control arrays start at 0.
    static std::string label(const reg::TFormQuickAdd& f, int row) {
        return f.lblQuickAdd[row - 1]->text().toStdString();
    }
    // A field of the record the rows edit: the new record in add mode, the copy of the item
    // as read in edit mode.
    static platform::data::Field& field(reg::TFormQuickAdd& f, const char* name) {
        return f.DataSourcePLU->GetDataSet()->FieldByName(name);
    }
    // Which rows show their panel.
    static std::vector<int> shown_rows(const reg::TFormQuickAdd& f) {
        // isHidden reads the panel's own flag. isVisible would be false for every panel while the
        // form itself has not been shown.
        std::vector<int> rows;
        for (int row = 1; row <= reg::kQuickAddRows; ++row)
            if (!f.pnlQuickAdd[row - 1]->isHidden()) rows.push_back(row);
        return rows;
    }
};

// ---- Rows ----

TEST_F(QuickAddFormTest, TheCountSetsUpAtMostTwentyRowsAndATextCountNone) {
    // Writes 25 good rows with a matching count, so only the form's own limit can stop it at 20. A
    // count that is not a number is taken as 0 and sets up no row, even though row 1 is present.
    std::string ini = "[I_PLUMN]\nQuickAddCount=25\n";
    for (int row = 1; row <= 25; ++row)
        ini += "QuickAdd" + std::to_string(row) + "=Row " + std::to_string(row) + ",DESC,30,x\n";
    plumn(ini);
    {
        reg::TFormQuickAdd form(context);
        EXPECT_EQ(shown_rows(form).size(), 20U);
        EXPECT_EQ(label(form, 20), "Row 20:");
    }
    plumn("[I_PLUMN]\nQuickAddCount=abc\nQuickAdd1=Code,CODE,16,x\n");
    {
        reg::TFormQuickAdd form(context);
        EXPECT_TRUE(shown_rows(form).empty());
        EXPECT_EQ(form.QuickAddCount, 0);
    }
}

// A missing layout file is no error for the form itself. It opens with its buttons and an empty
// record, and Done ends it with Cancel.
TEST_F(QuickAddFormTest, WithoutTheIniFileTheFormOpensWithItsButtonsOnly) {
    reg::TFormQuickAdd form(context);
    EXPECT_TRUE(shown_rows(form).empty());
    expect_form([](reg::TFormQuickAdd& f) {
        EXPECT_EQ(f.btnOk->text().toStdString(), "Save");
        // In a Qt button text a double ampersand shows as one; a single one would mark a shortcut
        // key.
        EXPECT_EQ(f.btnSaveAndPrintLabel->text().toStdString(), "Save && Print Label");
        EXPECT_FALSE(f.btnDone->isHidden());
        EXPECT_EQ(field(f, "CODE").AsString(), "");
        f.show();
        platform::ui::click(*f.btnDone);
        // Hands back the result that the button's handler has set, so the test covers the handler
        // and not a value of its own.
        return f.GetModalResult();
    });
    EXPECT_EQ(form.Prepare(reg::TFormQuickAdd::AddMode, ""), 0);
    EXPECT_EQ(form.GetModalResult(), ModalResult::Cancel);
}

TEST_F(QuickAddFormTest, CaptionsChoiceBoxesAndEntryWidthsFollowTheLines) {
    // Added with the higher code first, so that the list order checked below can only come from
    // sorting by code.
    add_department(12, "GROCERY");
    add_department(7, "");
    // Each line is caption, field, width and a fourth item. Row 2 has no caption, row 4 has a
    // blank before its field name, row 6 has the field in lower case and a width below the field's
    // size, and row 7 has only three items.
    plumn("[I_PLUMN]\nQuickAddCount=7\n"
          "QuickAdd1=Department,DEPT,6,x\n"
          "QuickAdd2=,DESC,30,x\n"
          "QuickAdd3=Qty:,OH_QTY,8,x\n"
          "QuickAdd4=, DESC,30,x\n"
          "QuickAdd5=Vendor item,VENDCODE1,30,x\n"
          "QuickAdd6=Vendor item,vendcode1,10,x\n"
          "QuickAdd7=Only three,DESC,5\n");
    reg::TFormQuickAdd form(context);
    // Row 4 is left out because " DESC" with its leading blank is not found as a field. The rows
    // after it keep their numbers and are still set up.
    EXPECT_EQ(shown_rows(form), (std::vector<int>{1, 2, 3, 5, 6, 7}));
    // A colon is added to a caption that has none; "Qty:" in row 3 keeps its single one.
    EXPECT_EQ(label(form, 1), "Department:");
    EXPECT_EQ(label(form, 2), "DESC:"); // the field's display label
    EXPECT_EQ(label(form, 3), "Qty:");
    // Row 1 shows the department list in a box where its entry was.
    reg::QuickAddChoiceBox& box = *form.DBcbQuickAdd[0];
    // A field with a list of choices hides the entry and shows the box at the same place, so
    // exactly one of the two is in view.
    EXPECT_FALSE(box.isHidden());
    EXPECT_TRUE(form.DBedtQuickAdd[0]->isHidden());
    EXPECT_EQ(box.x(), form.DBedtQuickAdd[0]->x());
    ASSERT_EQ(box.count(), 2);
    EXPECT_EQ(box.itemText(0).toStdString(), "7"); // no name: the key alone, in code order
    EXPECT_EQ(box.itemText(1).toStdString(), "12 - GROCERY");
    EXPECT_EQ(box.currentIndex(), -1) << "nothing chosen yet";
    // VENDCODE1 is 20 characters wide.
    const int c = form.CharWidth;
    EXPECT_GT(c, 1);
    // The width is the larger of the line's width and the field's size. Row 5 asks for 30 on a
    // field of 20 and gets 30, while row 6 asks for 10 and gets 20.
    EXPECT_EQ(form.DBedtQuickAdd[4]->width(), 30 * c);
    EXPECT_EQ(form.DBedtQuickAdd[4]->maxLength(), 30);
    EXPECT_EQ(form.DBedtQuickAdd[5]->width(), 20 * c);
    EXPECT_EQ(form.DBedtQuickAdd[5]->maxLength(), 20);
    EXPECT_EQ(form.DBedtQuickAdd[5]->DataField(), "VENDCODE1");
    // Fewer than four items: the previous row's caption, field and width.
    EXPECT_EQ(label(form, 7), "Vendor item:");
    EXPECT_EQ(form.DBedtQuickAdd[6]->DataField(), "VENDCODE1");

    // The maximum length stays when the record is shown again.
    expect_form([](reg::TFormQuickAdd& f) {
        // Showing a record could set the entry's limit back to the field's size of 20, so it is
        // checked again once the form runs.
        EXPECT_EQ(f.DBedtQuickAdd[4]->maxLength(), 30);
        platform::ui::save_picture_if_asked(f);
        return ModalResult::Cancel;
    });
    form.Prepare(reg::TFormQuickAdd::AddMode, "");
}

// Positions depend on the screen, so they are computed from the form's own size. A count of 0 is
// enough, because the controls exist and are placed whether or not a row is used.
TEST_F(QuickAddFormTest, TheFormFillsTheScreenLessTenEachSideInTwoColumns) {
    plumn("[I_PLUMN]\nQuickAddCount=0\n");
    reg::TFormQuickAdd form(context);
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    EXPECT_EQ(form.geometry(), QRect(10, 10, screen.width() - 20, screen.height() - 20));
    const int half = form.width() / 2;
    // Rows are 56 high and start at 28, so the tenth row's top is 28 + 56 * 9 = 532.
    EXPECT_EQ(form.pnlQuickAdd[0]->geometry(), QRect(10, 28, half - 23, 56));
    EXPECT_EQ(form.pnlQuickAdd[9]->geometry(), QRect(10, 28 + 56 * 9, half - 23, 56));
    // Row 11 starts the second column at the top again. The first column ends at 10 + half - 23 =
    // half - 13, which leaves 10 between the columns.
    EXPECT_EQ(form.pnlQuickAdd[10]->geometry(), QRect(half - 3, 28, half - 23, 56));
    EXPECT_EQ(form.lblQuickAdd[3]->x(), 14);
    EXPECT_EQ(form.lblQuickAdd[3]->width(), 100);
    // Entry and choice box share the left edge, just right of the label, which ends at 14 + 100 =
    // 114.
    EXPECT_EQ(form.DBedtQuickAdd[3]->x(), 120);
    EXPECT_EQ(form.DBcbQuickAdd[3]->x(), 120);
}

// The department list of row 2 cannot be read. The error ends the row set-up but does not leave
// the constructor, so the form still exists with the rows reached so far.
TEST_F(QuickAddFormTest, ALookupTableThatCannotOpenEndsTheRowsAndReachesTheErrorHandler) {
    // Both spellings are removed, as file names are case sensitive on some systems.
    std::remove((fx.sharedData + "/DEPT.dbf").c_str());
    std::remove((fx.sharedData + "/DEPT.DBF").c_str());
    // The error handler's entry is read from the diagnostic log, so logging is switched on before
    // the form is built.
    reg::SetDiagnosticLog(context, true);
    plumn("[I_PLUMN]\nQuickAddCount=3\nQuickAdd1=Code,CODE,16,x\nQuickAdd2=Dept,DEPT,4,x\n"
          "QuickAdd3=Desc,DESC,30,x\n");
    reg::TFormQuickAdd form(context);
    EXPECT_EQ(shown_rows(form), (std::vector<int>{1, 2})) << "the row set-up ends at row 2";
    EXPECT_TRUE(form.DBedtQuickAdd[2]->isHidden());
    const std::vector<std::string> log = fx.diagnostic_log_texts();
    ASSERT_FALSE(log.empty());
    // rfind with position 0 tests only whether the entry begins with this text. What follows may
    // differ and is not checked.
    EXPECT_EQ(log.back().rfind("App Except non ttimer class name: TFormQuickAdd", 0), 0U) << log.back();
}

// Without the item table there are no fields to bind, so no row is shown. Add mode then warns and
// returns 0, while edit mode goes to the error handler and opens no dialog.
TEST_F(QuickAddFormTest, WithoutTheItemTableAddModeFailsWithTheInsertMessage) {
    std::remove((fx.sharedData + "/PLU.dbf").c_str());
    std::remove((fx.sharedData + "/PLU.DBF").c_str());
    plumn("[I_PLUMN]\nQuickAddCount=1\nQuickAdd1=Code,CODE,16,x\n");
    reg::TFormQuickAdd form(context);
    EXPECT_TRUE(shown_rows(form).empty());
    EXPECT_EQ(form.Prepare(reg::TFormQuickAdd::AddMode, "1"), 0);
    const auto warnings = fx.ui.calls_of(CallKind::Warning);
    ASSERT_EQ(warnings.size(), 1U);
    const std::string suffix = "\rCan't place PLU database into Insert mode: ";
    // Guards the subtraction below, which would wrap around if the warning were shorter than the
    // expected ending.
    ASSERT_GE(warnings[0].text.size(), suffix.size());
    // Only the end of the message is compared; the text before it is left open.
    EXPECT_EQ(warnings[0].text.substr(warnings[0].text.size() - suffix.size()), suffix);
    // Edit mode: the search's error goes to the handler and nothing is shown.
    reg::TFormQuickAdd edit(context);
    EXPECT_EQ(edit.Prepare(reg::TFormQuickAdd::EditMode, "1"), 0);
    EXPECT_EQ(fx.ui.calls_of(CallKind::Dialog).size(), 0U);
}

// ---- Add and edit ----

TEST_F(QuickAddFormTest, AddModeAppliesTheDefaultsAndTheCodeToTheNewRecord) {
    // Each default is field, value and type. The seven lines cover the three types, an unknown
    // type, an unknown field, an empty line and a number with a letter after it.
    plumn("[I_PLUMN]\nQuickAddCount=1\nQuickAdd1=Code,CODE,16,x\n"
          "[tillpoint_DEFAULTS]\ntillpoint_DEFAULTS_COUNT=7\n"
          "tillpoint_DEFAULTS1=PRICE,2.5,FLOAT\n"
          "tillpoint_DEFAULTS2=TYPE,3,integer\n"
          "tillpoint_DEFAULTS3=DESC,NEW ITEM,ALPHA\n"
          "tillpoint_DEFAULTS4=OH_QTY,9,MONEY\n"
          "tillpoint_DEFAULTS5=NOSUCH,1,ALPHA\n"
          "tillpoint_DEFAULTS6=\n"
          "tillpoint_DEFAULTS7=SALE_PRICE,7.25x,Float\n");
    reg::TFormQuickAdd form(context);
    expect_form([](reg::TFormQuickAdd& f) {
        EXPECT_EQ(f.Caption(), "PLU Quick Add");
        // The record is already in Insert state when the form is shown, so the defaults and the
        // code are in place before the clerk types.
        EXPECT_EQ(f.TablePLU->State(), platform::data::DataSetState::Insert);
        EXPECT_DOUBLE_EQ(field(f, "PRICE").AsFloat(), 2.5);
        EXPECT_EQ(field(f, "TYPE").AsInteger(), 3);
        EXPECT_EQ(field(f, "DESC").AsString(), "NEW ITEM");
        EXPECT_TRUE(field(f, "OH_QTY").IsNull()) << "an unknown type does nothing";
        // "7.25x" is read up to the first character that is not part of a number. That this
        // seventh line is applied also shows that the bad ones before it do not end the loop, and
        // that "Float" matches whatever its case.
        EXPECT_DOUBLE_EQ(field(f, "SALE_PRICE").AsFloat(), 7.25);
        // The code handed to Prepare goes into both CODE and PLU_NUM.
        EXPECT_EQ(field(f, "CODE").AsString(), "4711");
        EXPECT_EQ(field(f, "PLU_NUM").AsString(), "4711");
        EXPECT_EQ(f.DBedtQuickAdd[0]->Text(), "4711");
        return ModalResult::Cancel;
    });
    EXPECT_EQ(form.Prepare(reg::TFormQuickAdd::AddMode, "4711"), 0);
    // The count is the one from the file, including the lines that set nothing.
    EXPECT_EQ(form.DefaultsCount, 7);

    // A new record gets the defaults again.
    form.TablePLU->Cancel();
    form.TablePLU->Insert();
    form.ApplyDefaults();
    EXPECT_EQ(form.TablePLU->FieldByName("DESC").AsString(), "NEW ITEM");
}

// Changes the record in both modes and cancels. The form is destroyed at the end of each pass, so
// whatever it does with a pending record on closing has happened before the table is read.
TEST_F(QuickAddFormTest, ClosingTheFormDropsARecordNotSaved) {
    add_item("100");
    plumn("[I_PLUMN]\nQuickAddCount=2\nQuickAdd1=Code,CODE,16,x\nQuickAdd2=Description,DESC,30,x\n");
    for (const int mode : {reg::TFormQuickAdd::AddMode, reg::TFormQuickAdd::EditMode}) {
        reg::TFormQuickAdd form(context);
        expect_form([](reg::TFormQuickAdd& f) {
            field(f, "CODE").SetAsString("200");
            field(f, "DESC").SetAsString("CHANGED");
            return ModalResult::Cancel;
        });
        form.Prepare(mode, "100");
    }
    // A separate table object reads what is stored, not the edit buffer of a form.
    platform::data::Table items(&fx.clock);
    items.SetDatabaseName(fx.sharedData);
    items.SetTableName("PLU.DBF");
    items.Open();
    // A kept insert would make this 2; a kept edit would show in the code or description below.
    EXPECT_EQ(items.RecordCount(), 1);
    EXPECT_EQ(items.FieldByName("CODE").AsString(), "100");
    EXPECT_EQ(items.FieldByName("DESC").AsString(), "ITEM 100");
}

// Editing needs an existing item. The warning names the code, Prepare returns 0 and the form is
// not shown.
TEST_F(QuickAddFormTest, EditOfAMissingCodeWarnsAndShowsNothing) {
    add_item("100");
    plumn("[I_PLUMN]\nQuickAddCount=1\nQuickAdd1=Code,CODE,16,x\n");
    reg::TFormQuickAdd form(context);
    EXPECT_EQ(form.Prepare(reg::TFormQuickAdd::EditMode, "999"), 0);
    const auto warnings = fx.ui.calls_of(CallKind::Warning);
    ASSERT_EQ(warnings.size(), 1U);
    EXPECT_EQ(warnings[0].text, "Product Code Does Not Exist\rUnable to edit PLU record: 999");
    EXPECT_EQ(fx.ui.calls_of(CallKind::Dialog).size(), 0U);
}

TEST_F(QuickAddFormTest, EditModeEditsTheItemAndItsSaveButtonsCloseTheForm) {
    add_item("100");
    plumn("[I_PLUMN]\nQuickAddCount=2\nQuickAdd1=Code,CODE,16,x\nQuickAdd2=Description,DESC,30,x\n");
    // Both buttons save and end the form with 1, so each runs on a form of its own. Nothing is
    // changed, so the second pass finds the item as the first one did.
    for (const char* button : {"btnOk", "btnSaveAndPrintLabel"}) {
        reg::TFormQuickAdd form(context);
        expect_form([button](reg::TFormQuickAdd& f) {
            EXPECT_EQ(f.Caption(), "PLU Quick Edit");
            // The rows edit the item while the item table holds no lock on it.
            EXPECT_EQ(f.DataSourcePLU->GetDataSet()->State(), platform::data::DataSetState::Edit);
            EXPECT_EQ(f.TablePLU->State(), platform::data::DataSetState::Browse);
            // Done belongs to adding several items in a row and is hidden for an edit.
            EXPECT_TRUE(f.btnDone->isHidden());
            EXPECT_EQ(f.DBedtQuickAdd[1]->Text(), "ITEM 100");
            f.show();
            // The button is looked up by its object name, so that name has to stay as it is in the
            // form.
            platform::ui::click(platform::ui::control<QAbstractButton>(f, button));
            return f.GetModalResult();
        });
        EXPECT_EQ(form.Prepare(reg::TFormQuickAdd::EditMode, "100"), 1) << button;
    }
}

// ---- The routes into the form ----

// The edit route on an item, and the add route on a code: with the layout file missing, or
// setting up no row, neither opens the form (no dialog is queued) and the clerk reads which
// file it is; with a row the form opens in its mode.
TEST_F(QuickAddFormTest, TheRoutesOpenTheFormOnlyWithRowsAndOtherwiseNameTheLayoutFile) {
    add_item("100");
    const std::string path = fx.sharedData + "/I_PLUMN.INI";
    // Both routes are run through the same steps, edit first. The code 200 does not exist yet, as
    // the add route expects.
    const std::function<int()> routes[] = {[this] { return reg::QuickEditItem(context, "100"); },
                                           [this] { return reg::QuickAddProduct(context, "200"); }};
    for (const auto& route : routes) {
        // Forgets the calls recorded for the previous route, so the two warnings counted below
        // belong to this one.
        fx.ui.clear();
        std::remove(path.c_str());
        EXPECT_EQ(route(), 0);
        // The file exists and counts one row, but the row's field is unknown, so no row is set up
        // and the second message applies.
        plumn("[I_PLUMN]\nQuickAddCount=1\nQuickAdd1=Code,NO_SUCH_FIELD,16,x\n");
        EXPECT_EQ(route(), 0);
        const auto warnings = fx.ui.calls_of(CallKind::Warning);
        ASSERT_EQ(warnings.size(), 2U) << fx.ui.transcript();
        EXPECT_EQ(warnings[0].text, reg::QuickAddLayoutMissingText(path));
        EXPECT_EQ(warnings[1].text, reg::QuickAddNoRowsText(path));
        EXPECT_EQ(fx.ui.calls_of(CallKind::Dialog).size(), 0U);
    }
    plumn("[I_PLUMN]\nQuickAddCount=1\nQuickAdd1=Code,CODE,16,x\n");
    std::vector<std::string> shown;
    // Both scripts are queued before the routes run, one for each form that will open.
    for (int i = 0; i < 2; ++i)
        expect_form([&shown](reg::TFormQuickAdd& f) {
            shown.push_back(f.Caption() + " " + f.DBedtQuickAdd[0]->Text());
            return ModalResult::Cancel;
        });
    for (const auto& route : routes)
        EXPECT_EQ(route(), 0);
    // The order follows the routes array, and each entry shows that the code reached the form in
    // the right mode.
    EXPECT_EQ(shown, (std::vector<std::string>{"PLU Quick Edit 100", "PLU Quick Add 200"}));
}

// ---- The code entry and the keys ----

TEST_F(QuickAddFormTest, LeavingTheCodeEntryTrimsTheCodeIntoRowTwo) {
    plumn("[I_PLUMN]\nQuickAddCount=3\nQuickAdd1=Code,CODE,16,x\nQuickAdd2=Number,PLU_NUM,16,x\n"
          "QuickAdd3=Description,DESC,30,x\n");
    reg::TFormQuickAdd form(context);
    expect_form([](reg::TFormQuickAdd& f) {
        f.show();
        platform::ui::set_focus(*f.DBedtQuickAdd[0]);
        // Leading zeros and the trailing blank both go, which leaves "123".
        platform::ui::type_text(*f.DBedtQuickAdd[0], "000123 ");
        // Goes straight to row 3, so row 2 can only have been filled by the code entry's exit.
        platform::ui::set_focus(*f.DBedtQuickAdd[2]);
        EXPECT_EQ(f.DBedtQuickAdd[0]->Text(), "123");
        EXPECT_EQ(f.DBedtQuickAdd[1]->Text(), "123");
        // The entries show the trimmed code, and the record behind them must hold it too, since
        // that is what is saved.
        EXPECT_EQ(field(f, "CODE").AsString(), "123");
        EXPECT_EQ(field(f, "PLU_NUM").AsString(), "123");
        return ModalResult::Cancel;
    });
    form.Prepare(reg::TFormQuickAdd::AddMode, "");

    // Row 2 a choice field: nothing is stored there.
    plumn("[I_PLUMN]\nQuickAddCount=3\nQuickAdd1=Code,CODE,16,x\nQuickAdd2=Type,TYPE,4,x\n"
          "QuickAdd3=Description,DESC,30,x\n");
    reg::TFormQuickAdd choice(context);
    expect_form([](reg::TFormQuickAdd& f) {
        f.show();
        platform::ui::set_focus(*f.DBedtQuickAdd[0]);
        platform::ui::type_text(*f.DBedtQuickAdd[0], "0042");
        platform::ui::set_focus(*f.DBedtQuickAdd[2]);
        EXPECT_EQ(field(f, "CODE").AsString(), "42");
        // Row 2 is bound to TYPE here, so the code is not copied. Its hidden entry stays empty and
        // the number 42 does not end up as an item type.
        EXPECT_EQ(f.DBedtQuickAdd[1]->Text(), "");
        EXPECT_EQ(field(f, "TYPE").AsInteger(), 0);
        return ModalResult::Cancel;
    });
    choice.Prepare(reg::TFormQuickAdd::AddMode, "");
}

// A scanner whose next code is set by the test.
class QuickAddScanner : public reg::RegisterDevices {
public:
    std::string code;
    // Records whether the form asked for the code to be stripped; the code itself is handed out
    // unchanged.
    bool stripped = false;
    std::string scanner_data(bool strip) override {
        stripped = strip;
        return code;
    }
};

TEST_F(QuickAddFormTest, KeysMoveTheFocusAndAScanFillsTheCodeEntry) {
    plumn("[I_PLUMN]\nQuickAddCount=3\nQuickAdd1=Code,CODE,16,x\nQuickAdd2=Type,TYPE,4,x\n"
          "QuickAdd3=Description,DESC,30,x\n");
    QuickAddScanner scanner;
    scanner.code = "0777";
    // The scanner is a local object and the context outlives it, so the pointer is taken back at
    // the end of the test.
    context.prompts().set_devices(&scanner);
    reg::TFormQuickAdd form(context);
    expect_form([&](reg::TFormQuickAdd& f) {
        using namespace platform::ui;
        f.show();
        set_focus(*f.DBedtQuickAdd[2]);
        // The key is passed by reference, and the handler sets it to 0 to say that it has been
        // used up. It needs a variable of its own for that reason.
        int key = VK_SCANNER_DATA;
        f.DBedtQuickAdd1KeyDown(*f.DBedtQuickAdd[2], key, shift::None);
        EXPECT_EQ(key, 0);
        // The code is stored as the device gave it, leading zero included. The focus never was in
        // the code entry, so its exit trimming does not run.
        EXPECT_EQ(f.DBedtQuickAdd[0]->Text(), "0777");
        EXPECT_EQ(field(f, "CODE").AsString(), "0777");
        EXPECT_TRUE(scanner.stripped);
        EXPECT_EQ(f.focusWidget(), f.DBedtQuickAdd[2]) << "the focus stays";

        press_key(*f.DBedtQuickAdd[2], vk::Up);
        // Up from row 3 lands on row 2's box, because the entry of a choice row is hidden.
        EXPECT_EQ(f.focusWidget(), f.DBcbQuickAdd[1]);
        // In the box Down changes the choice and keeps the focus; Enter moves on.
        EXPECT_EQ(f.DBcbQuickAdd[1]->currentIndex(), -1) << "row 2 is not loaded from the record";
        press_key(*f.DBcbQuickAdd[1], vk::Down);
        // The first Down selects the first choice and the second Down the next one, MIX & MATCH,
        // which is stored as 1.
        EXPECT_EQ(f.DBcbQuickAdd[1]->currentText().toStdString(), "NORMAL");
        press_key(*f.DBcbQuickAdd[1], vk::Down);
        EXPECT_EQ(f.focusWidget(), f.DBcbQuickAdd[1]);
        EXPECT_EQ(f.DBcbQuickAdd[1]->currentText().toStdString(), "MIX & MATCH");
        EXPECT_EQ(field(f, "TYPE").AsInteger(), 1);
        press_key(*f.DBcbQuickAdd[1], vk::Return);
        EXPECT_EQ(f.focusWidget(), f.DBedtQuickAdd[2]);
        press_key(*f.DBedtQuickAdd[2], vk::Down);
        // Checks only that Down leaves the last row; which control comes next is left open.
        EXPECT_NE(f.focusWidget(), f.DBedtQuickAdd[2]);
        return ModalResult::Cancel;
    });
    form.Prepare(reg::TFormQuickAdd::AddMode, "");
    // Unhooks the local scanner before it goes out of scope.
    context.prompts().set_devices(nullptr);
}

TEST_F(QuickAddFormTest, TouchKeysTypeIntoTheFocusedEntryWithAStickyShift) {
    // A keypad of two keys: the letter A and Shift.
    testsupport::write_text_file(fx.term + "/touch.ini",
                                 "[POSTAL_CODE]\nKEYCOUNT=2\nKEY01=0,0,A,A\nKEY02=1,0,[SHIFT],Shift\n");
    // A keypad layout read earlier is dropped here, so the form builds its keys from the file just
    // written. The cell sizes are set before the form is built as well.
    reg::FreeTouchIniCache(context);
    reg::SetTouchCellWidth(context, 50);
    reg::SetTouchCellHeight(context, 40);
    plumn("[I_PLUMN]\nQuickAddCount=2\nQuickAdd1=Code,CODE,16,x\nQuickAdd2=Description,DESC,30,x\n");
    reg::TFormQuickAdd form(context);
    expect_form([this](reg::TFormQuickAdd& f) {
        EXPECT_FALSE(f.PanelTouchScr->isHidden());
        EXPECT_EQ(f.PanelTouchScr->x(), 0);
        EXPECT_EQ(f.PanelTouchScr->width(), f.width());
        // The panel reaches 10 beyond the form's lower edge: its top plus its height equals the
        // form's height plus 10.
        EXPECT_EQ(f.PanelTouchScr->height(), f.height() - f.PanelTouchScr->y() + 10);
        QAbstractButton* letter = nullptr;
        QAbstractButton* shift_key = nullptr;
        for (QAbstractButton* key : f.PanelTouchScr->findChildren<QAbstractButton*>()) {
            // Keys are found by the tag they carry and not by caption or position; Shift carries
            // 0x10.
            if (reg::TouchKeyTag(*key) == 'A') letter = key;
            if (reg::TouchKeyTag(*key) == 0x10) shift_key = key;
        }
        // An ASSERT cannot be used in a function that returns a value, so a missing key is
        // reported and the script ends before the null pointers are used.
        if (!letter || !shift_key) {
            ADD_FAILURE() << "the keypad's keys";
            return ModalResult::Cancel;
        }
        f.show();
        platform::ui::set_focus(*f.DBedtQuickAdd[1]);
        // Shift acts on the next key only: the first letter comes out as A and the second as a.
        shift_key->click();
        letter->click();
        EXPECT_EQ(f.DBedtQuickAdd[1]->Text(), "A");
        letter->click();
        EXPECT_EQ(f.DBedtQuickAdd[1]->Text(), "Aa");
        // A second press takes the first one back, so no text is typed and the latch is off again.
        shift_key->click();
        shift_key->click();
        EXPECT_EQ(f.DBedtQuickAdd[1]->Text(), "Aa") << "Shift twice sends nothing";
        EXPECT_FALSE(context.DialogKeypadLatches.of(reg::kQuickAddLatches).shift);
        // The latch is kept for the run, for every form of this kind.
        shift_key->click();
        return ModalResult::Cancel;
    });
    form.Prepare(reg::TFormQuickAdd::AddMode, "");
    // The script's last click left Shift on. The latch belongs to the context and not to the form,
    // so it still holds after the dialog has closed.
    EXPECT_TRUE(context.DialogKeypadLatches.of(reg::kQuickAddLatches).shift);
}

// ---- Choice boxes ----

struct ChoiceCase {
    // Doubles as the test's name, so it may hold only letters and digits.
    const char* name;
    const char* field;
    // Puts the starting value into the item while it is being added.
    std::function<void(platform::data::Table&)> stored;
    std::string shown;   // the box's text after loading
    std::string display; // the field's display text after loading
    std::string choose;  // an item chosen ("" none), or
    std::string typed;   // a text typed into the box
    // Runs last, after the choice or the typed text. With neither given it checks that showing the
    // record left the stored value alone.
    std::function<void(platform::data::Field&)> check;
};

void PrintTo(const ChoiceCase& c, std::ostream* out) {
    *out << c.name;
}

class QuickAddChoiceTest : public QuickAddFormTest, public ::testing::WithParamInterface<ChoiceCase> {};

// Loads an item in edit mode, compares what the box shows with the field's display text, then
// picks or types a value and looks at what the record holds.
TEST_P(QuickAddChoiceTest, TheBoxShowsTheStoredValueAndStoresTheChoice) {
    const ChoiceCase& c = GetParam();
    add_department(12, "GROCERY");
    add_item("100", c.stored);
    plumn("[I_PLUMN]\nQuickAddCount=3\nQuickAdd1=Code,CODE,16,x\nQuickAdd2=Description,DESC,30,x\n"
          "QuickAdd3=Choice," +
          std::string(c.field) + ",4,x\n");
    reg::TFormQuickAdd form(context);
    expect_form([&](reg::TFormQuickAdd& f) {
        reg::QuickAddChoiceBox& box = *f.DBcbQuickAdd[2];
        platform::data::Field& value = field(f, c.field);
        EXPECT_FALSE(box.isHidden());
        EXPECT_EQ(box.CurrentText(), c.shown);
        EXPECT_EQ(value.DisplayText(), c.display);
        f.show();
        platform::ui::set_focus(box);
        if (!c.choose.empty()) {
            // findText gives -1 when the choice is not in the list, which the next check reports
            // together with the wanted text.
            const int index = box.findText(QString::fromStdString(c.choose));
            EXPECT_GE(index, 0) << c.choose;
            box.setCurrentIndex(index);
            // Qt sends activated only when a user picks an item, not when setCurrentIndex is
            // called. Without this call the form would not see the choice and nothing would be
            // stored.
            box.activated(index);
        }
        if (!c.typed.empty()) {
            box.lineEdit()->clear();
            platform::ui::type_text(box, c.typed);
            // A typed text is stored when the box loses the focus, so the focus goes to row 2.
            platform::ui::set_focus(*f.DBedtQuickAdd[1]);
        }
        c.check(value);
        return ModalResult::Cancel;
    });
    form.Prepare(reg::TFormQuickAdd::EditMode, "100");
}

// The coded fields store a number for each text, and YES and NO do not map alike: INV_TYPE has YES
// as 0 and NO as 1, while the Boolean fields have YES as true. A text not in a coded list stores
// -1, and a stored number outside it shows nothing. DEPT works by key: "12 - GROCERY" stores 12,
// and a typed 99 is kept although no such department exists.
INSTANTIATE_TEST_SUITE_P(
    Fields, QuickAddChoiceTest,
    ::testing::Values(
        ChoiceCase{"TypeThreeShowsTieredAndScaleStoresSix", "TYPE",
                   [](platform::data::Table& t) { t.FieldByName("TYPE").SetAsInteger(3); }, "TIERED STEPWISE",
                   "TIERED STEPWISE", "SCALE", "",
                   [](platform::data::Field& f) { EXPECT_EQ(f.AsInteger(), 6); }},
        ChoiceCase{"InventoryTypeZeroIsYesAndNoStoresOne", "INV_TYPE",
                   [](platform::data::Table& t) { t.FieldByName("INV_TYPE").SetAsInteger(0); }, "YES", "YES",
                   "NO", "", [](platform::data::Field& f) { EXPECT_EQ(f.AsInteger(), 1); }},
        ChoiceCase{"NotDiscountableTrueIsYesAndNoStoresFalse", "NON_DISC",
                   [](platform::data::Table& t) { t.FieldByName("NON_DISC").SetAsBoolean(true); }, "YES",
                   "YES", "NO", "", [](platform::data::Field& f) { EXPECT_FALSE(f.AsBoolean()); }},
        ChoiceCase{"BottleDepositTrueIsYesAndNoStoresFalse", "COST__BTTL",
                   [](platform::data::Table& t) { t.FieldByName("COST__BTTL").SetAsBoolean(true); }, "YES",
                   "YES", "NO", "", [](platform::data::Field& f) { EXPECT_FALSE(f.AsBoolean()); }},
        ChoiceCase{"OrderInCasesFalseIsNoAndYesStoresTrue", "O_CASES",
                   [](platform::data::Table& t) { t.FieldByName("O_CASES").SetAsBoolean(false); }, "NO", "NO",
                   "YES", "", [](platform::data::Field& f) { EXPECT_TRUE(f.AsBoolean()); }},
        ChoiceCase{"OrderInCasesTrueIsYesAndNoStoresFalse", "O_CASES",
                   [](platform::data::Table& t) { t.FieldByName("O_CASES").SetAsBoolean(true); }, "YES", "YES",
                   "NO", "", [](platform::data::Field& f) {
                       // Makes sure that the field is a real Boolean, so that the check below
                       // reads a stored value and not a converted one.
                       ASSERT_EQ(f.DataType(), platform::data::FieldType::Boolean);
                       EXPECT_FALSE(f.AsBoolean());
                   }},
        ChoiceCase{"TareTypeOutsideTheListSelectsNothing", "TARE_TYPE",
                   [](platform::data::Table& t) { t.FieldByName("TARE_TYPE").SetAsInteger(7); }, "", "", "",
                   "", [](platform::data::Field& f) { EXPECT_EQ(f.AsInteger(), 7); }},
        ChoiceCase{"ACodedFieldHoldingMinusOneShowsNothing", "STATUS",
                   [](platform::data::Table& t) { t.FieldByName("STATUS").SetAsInteger(-1); }, "", "",
                   "ACTIVE", "",
                   [](platform::data::Field& f) {
                       // ACTIVE is stored as 0. The field started at -1, so the 0 must come from
                       // the choice.
                       EXPECT_EQ(f.AsInteger(), 0);
                       EXPECT_EQ(f.DisplayText(), "ACTIVE");
                   }},
        ChoiceCase{"ATypedTextNotInTheListStoresMinusOne", "QTY_REQ",
                   [](platform::data::Table& t) { t.FieldByName("QTY_REQ").SetAsInteger(1); }, "QTY REQUIRED",
                   "QTY REQUIRED", "", "MAYBE",
                   [](platform::data::Field& f) { EXPECT_EQ(f.AsInteger(), -1); }},
        ChoiceCase{"DepartmentShowsItsKeyAndStoresTheChosenKey", "DEPT",
                   [](platform::data::Table& t) { t.FieldByName("DEPT").SetAsInteger(12); }, "12", "12",
                   "12 - GROCERY", "", [](platform::data::Field& f) { EXPECT_EQ(f.AsInteger(), 12); }},
        ChoiceCase{"DepartmentStoresATypedKeyAsTyped", "DEPT",
                   [](platform::data::Table& t) { t.FieldByName("DEPT").SetAsInteger(12); }, "12", "12", "",
                   "99", [](platform::data::Field& f) { EXPECT_EQ(f.AsInteger(), 99); }}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace quick_add_form_test
