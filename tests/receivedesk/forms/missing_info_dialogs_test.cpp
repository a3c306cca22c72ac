// The receiving program's small dialogs driven offscreen through the scripted UI over tables
// made by tablesmith: the yes/no question, the Quillan dialog for an item's missing accounting
// fields (its per-store row, revenue letters, status and OK rule) and detaching a data-aware
// edit from its data.
#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <gtest/gtest.h>

#include "platform/data/data_source.h"
#include "platform/data/field.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_ui.h"
#include "receivedesk/forms/confirmation_form.h"
#include "receivedesk/forms/db_util.h"
#include "receivedesk/forms/quillan_info_form.h"
#include "shared/settings/storetag.h"
#include "table_classes_fixture.h"

namespace receivedesk {
namespace {

namespace ui = platform::ui;

// One way of closing the yes/no question and the answer it must give. A case uses either a key or
// a button; the unused one stays 0 or null and is skipped by the handler.
struct ConfirmCase {
    const char* name;
    int key;            // pressed on the dialog; 0: none
    const char* button; // clicked; null: none
    ui::ModalResult answer;
};
// GoogleTest finds this by the argument's type and prints the case's name in place of its raw
// bytes.
void PrintTo(const ConfirmCase& c, std::ostream* os) {
    *os << c.name;
}

class ConfirmationTest : public ::testing::TestWithParam<ConfirmCase> {};

// Escape counts as No, not as Cancel, so callers need to handle just the two answers.
TEST_P(ConfirmationTest, AnswersByTheButtonOrEscape) {
    const ConfirmCase& c = GetParam();
    ui::ScriptedUi scripted;
    TFormConfirmation form(scripted);
    form.Label1->setText("Send Head Office");
    QWidget* focused = nullptr;
    scripted.expect_dialog([&](QDialog& d) {
        auto& dialog = dynamic_cast<TFormConfirmation&>(d);
        dialog.show();
        QApplication::processEvents();
        // Taken while the dialog is open, since the focus moves on once it closes. It has to be on
        // No, so that a stray key press doesn't confirm.
        focused = QApplication::focusWidget();
        if (c.key) ui::press_key(dialog, c.key);
        if (c.button) ui::click(ui::control<QPushButton>(dialog, c.button));
        return dialog.GetModalResult();
    });
    EXPECT_EQ(form.Execute(), c.answer);
    EXPECT_EQ(focused, form.ButtonNo);
    // The form is built from the UI alone, without a set-up, and these are its captions even so.
    EXPECT_EQ(form.ButtonYes->text().toStdString(), "Oui");
    EXPECT_EQ(form.ButtonNo->text().toStdString(), "Non");
}

INSTANTIATE_TEST_SUITE_P(Answers, ConfirmationTest,
                         ::testing::Values(ConfirmCase{"Escape", ui::vk::Escape, nullptr,
                                                       ui::ModalResult::No},
                                           ConfirmCase{"Oui", 0, "ButtonYes", ui::ModalResult::Yes},
                                           ConfirmCase{"Non", 0, "ButtonNo", ui::ModalResult::No}),
                         [](const auto& info) { return std::string(info.param.name); });

// Gives the dialog one item, 123, without accounting fields, in store 3, and three revenue entries
// to choose from. The tests fill the dialog in a handler and then read PLU and PLUSTORE through
// tables of their own, so they see what was really written.
class QuillanDialogTest : public bo_test::TablesTest {
protected:
    void SetUp() override {
        TablesTest::SetUp();
        make_tables({"PLU", "PLUSTORE"});
        // The number the dialog puts into STORE_ of the row it makes, which is why the expected
        // rows begin with "3:".
        shared::TStoreTag store(setup.DataDir, "STORETAG.DAT");
        store.writestore_num(3);
        ASSERT_TRUE(store.Post());
        // The last entry has no letter, yet it must still be offered in the list.
        testsupport::write_text_file(dir.file("i_plumn.ini"),
                                     "[revenue_code]\r\nA=Admissions\r\nB=Bookings\r\nCatering\r\n");
        add_row("PLU.DBF", {{"CODE", "123"}, {"DESC", "Widget"}, {"STATUS", "0"}});
    }
    // The store rows of the item as "rev_letter|rev_code".
    std::vector<std::string> store_rows(const std::string& code) {
        // Each text also starts with the store number, as in "3:B|R77"; a row created without
        // values gives "3:|". Every match is collected, so a second row for the same store would
        // show up as a failure.
        std::vector<std::string> out;
        auto t = open("PLUSTORE.DBF", "");
        for (t->First(); !t->Eof(); t->Next())
            if (platform::trim(t->FieldByName("CODE").AsString()) == code)
                out.push_back(platform::trim(t->FieldByName("STORE_").AsString()) + ":" +
                              platform::trim(t->FieldByName("REV_LETTER").AsString()) + "|" +
                              platform::trim(t->FieldByName("REV_CODE").AsString()));
        return out;
    }
    // Reads one field of item 123 through a newly opened table. EXPECT is used because ASSERT
    // needs a function returning void.
    std::string item(const char* field) {
        auto t = open("PLU.DBF", "CODE");
        EXPECT_TRUE(t->FindKey({platform::data::FieldValue(std::string("123"))}));
        return platform::trim(t->FieldByName(field).AsString());
    }
    // The letter is a position in the list, not a letter: 0 is the blank entry, 1 Admissions, 2
    // Bookings, 3 Catering. The status is left as the dialog set it.
    static void fill(TFormQuillanMissingInfoEntry& d, int letter) {
        d.EditCategory->SetText("CAT1");
        d.ComboRevLetter->SetItemIndex(letter);
        d.EditRevCode->SetText("R77");
        d.EditGlEntity->SetText("12");
        d.EditGlNumber->SetText("4000");
    }
    ui::ScriptedUi scripted;
};

TEST_F(QuillanDialogTest, CancelKeepsTheNewStoreRowAndInactiveCannotBeConfirmed) {
    std::vector<std::string> letters;
    bool stayed_open = false;
    QWidget* focused = nullptr;
    scripted.expect_dialog([&](QDialog& d) {
        auto& dialog = dynamic_cast<TFormQuillanMissingInfoEntry&>(d);
        dialog.show();
        QApplication::processEvents();
        focused = QApplication::focusWidget();
        for (int i = 0; i < dialog.ComboRevLetter->ItemCount(); ++i)
            letters.push_back(dialog.ComboRevLetter->Items(i));
        // All values are present, so the inactive status is the one thing left that can refuse OK.
        fill(dialog, 2);
        dialog.ComboStatus->SetItemIndex(1); // "Inactive"
        ui::click(*dialog.ButtonOK);
        // Noted before Escape, which closes the dialog and sets the result to Cancel.
        stayed_open = dialog.isVisible() && dialog.GetModalResult() == ui::ModalResult::None;
        ui::press_key(dialog, ui::vk::Escape);
        return dialog.GetModalResult();
    });
    {
        TFormQuillanMissingInfoEntry dialog(setup, clock, scripted);
        // Tells the dialog which item to load, so it is set ahead of Execute.
        dialog.Code = "123";
        EXPECT_EQ(dialog.Execute(), ui::ModalResult::Cancel);
        // Compared inside the block, while the dialog and its button still exist.
        EXPECT_EQ(focused, dialog.ButtonCancel);
    }
    EXPECT_TRUE(stayed_open);
    EXPECT_EQ(letters, (std::vector<std::string>{"", "Admissions", "Bookings", "Catering"}));
    EXPECT_EQ(store_rows("123"), std::vector<std::string>{"3:|"}); // created empty, kept
    // The values typed before Cancel must not reach the item.
    EXPECT_EQ(item("STATUS"), "0");
    EXPECT_EQ(item("FAMILY"), "");
}

// The dialog runs twice and the handlers answer in the order they were queued: the first is
// refused once and then saves, the second just looks at what a reopened dialog shows.
TEST_F(QuillanDialogTest, OkStoresTheLetterAndCopiesTheValuesIntoTheItem) {
    std::string shown_again;
    scripted.expect_dialog([&](QDialog& d) {
        auto& dialog = dynamic_cast<TFormQuillanMissingInfoEntry&>(d);
        fill(dialog, 2); // "Bookings"
        // One empty field is enough to refuse OK; the dialog stays usable, and the same button
        // works after the value is filled in.
        dialog.EditGlNumber->clear();
        ui::click(*dialog.ButtonOK); // a value missing: refused
        EXPECT_EQ(dialog.GetModalResult(), ui::ModalResult::None);
        dialog.EditGlNumber->SetText("4000");
        ui::click(*dialog.ButtonOK);
        return dialog.GetModalResult();
    });
    scripted.expect_dialog([&](QDialog& d) {
        auto& dialog = dynamic_cast<TFormQuillanMissingInfoEntry&>(d);
        shown_again = dialog.ComboRevLetter->currentText().toStdString();
        ui::click(*dialog.ButtonCancel);
        return dialog.GetModalResult();
    });
    for (ui::ModalResult expected : {ui::ModalResult::OK, ui::ModalResult::Cancel}) {
        TFormQuillanMissingInfoEntry dialog(setup, clock, scripted);
        dialog.Code = "123";
        EXPECT_EQ(dialog.Execute(), expected) << scripted.transcript();
    }
    // List position 2 is "B=Bookings": the row stores the letter B, and the second run turns it
    // back into the name.
    EXPECT_EQ(store_rows("123"), std::vector<std::string>{"3:B|R77"});
    EXPECT_EQ(shown_again, "Bookings");
    // The item's fields take values their names don't suggest: FAMILY gets the revenue code,
    // WEIGHT the entity and LENGTH the account number. Category alone goes into a field of its own
    // name.
    EXPECT_EQ(item("FAMILY"), "R77");
    EXPECT_EQ(item("CATEGORY"), "CAT1");
    EXPECT_EQ(item("WEIGHT"), "12");
    EXPECT_EQ(item("LENGTH"), "4000");
    EXPECT_EQ(item("STATUS"), "0");
}

// The dialog holds no lock while open: a value another program changed meanwhile in the store
// row, which the person changed too, refuses OK with both values and keeps the dialog open; a
// second OK writes the person's values, and what the person left alone keeps the other's.
TEST_F(QuillanDialogTest, AValueChangedMeanwhileIsToldAndASecondOkWritesThePersons) {
    // The row exists beforehand, so the dialog opens on R10 and 12. Typing 12 again later counts
    // as no change, while R77 does.
    add_row("PLUSTORE.DBF", {{"CODE", "123"}, {"STORE_", "3"}, {"REV_CODE", "R10"}, {"GL_ENTITY", "12"}});
    std::vector<std::string> told;
    bool stayed_open = false;
    scripted.expect_dialog([&](QDialog& d) {
        auto& dialog = dynamic_cast<TFormQuillanMissingInfoEntry&>(d);
        fill(dialog, 1); // "Admissions", revenue code R77, entity 12 as shown
        {
            // Plays the other program. The inner block closes this table before OK is clicked, so
            // the dialog meets a finished change and not an open edit.
            auto row = open("PLUSTORE.DBF", "");
            EXPECT_TRUE(row->Locate("CODE", {std::string("123")}));
            row->Edit();
            row->FieldByName("REV_CODE").SetAsString("R99");
            row->FieldByName("GL_ENTITY").SetAsString("55");
            row->Post();
        }
        ui::click(*dialog.ButtonOK);
        stayed_open = dialog.GetModalResult() == ui::ModalResult::None;
        // Collected between the two clicks, so that these are the messages of the first OK.
        for (const auto& call : scripted.calls_of(ui::CallKind::Error))
            told.push_back(call.text);
        ui::click(*dialog.ButtonOK);
        return dialog.GetModalResult();
    });
    TFormQuillanMissingInfoEntry dialog(setup, clock, scripted);
    dialog.Code = "123";
    EXPECT_EQ(dialog.Execute(), ui::ModalResult::OK) << scripted.transcript();
    EXPECT_TRUE(stayed_open);
    ASSERT_EQ(told.size(), 1u) << scripted.transcript();
    // REV_CODE went from R10 to R77 here and to R99 there: a clash, told with both values.
    EXPECT_NE(told[0].find("REV_CODE: yours R77, now R99"), std::string::npos) << told[0];
    // The entity went from 12 to 55 on one side only, so it is no clash and isn't mentioned.
    EXPECT_EQ(told[0].find("GL_ENTITY"), std::string::npos) << told[0];
    EXPECT_EQ(store_rows("123"), std::vector<std::string>{"3:A|R77"});
    auto row = open("PLUSTORE.DBF", "");
    ASSERT_TRUE(row->Locate("CODE", {std::string("123")}));
    // The second OK writes just what the person changed. Writing the whole record as shown would
    // put 12 back over the 55.
    EXPECT_EQ(platform::trim(row->FieldByName("GL_ENTITY").AsString()), "55");
    EXPECT_EQ(item("FAMILY"), "R77");
}

TEST_F(QuillanDialogTest, DetachLeavesAnEditWithoutDataOrText) {
    auto table = open("PLU.DBF", "CODE");
    // The source uses the table and the edit uses the source, so they are declared in this order
    // and destroyed in reverse.
    platform::data::DataSource source(table.get());
    ui::DBEdit edit(nullptr, "EditDesc");
    edit.SetDataSource(&source);
    edit.SetDataField("DESC");
    ASSERT_EQ(edit.Text(), "Widget");
    TOrvantaDbUtil::Detach(edit);
    EXPECT_EQ(edit.DataSource(), nullptr);
    EXPECT_EQ(edit.DataField(), "");
    EXPECT_EQ(edit.Text(), "");
    // Clearing the edit must not pass the empty text on to the record; the field keeps its value
    // only if the link is cut without a write.
    EXPECT_EQ(platform::trim(table->FieldByName("DESC").AsString()), "Widget");
}

} // namespace
} // namespace receivedesk
