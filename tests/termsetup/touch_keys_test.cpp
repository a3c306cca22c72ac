// Tests of the touch key editor's key half: the property rules worked out without widgets,
// then the editor over a register table directory made here (DEPT, PLU, MODIFIER and the
// store record) with touch files written by the tests: the property panel, the change
// handler with its look-ups, the key commands and saving the open menu.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "backoffice/language/prod_list_form.h"
#include "platform/data/table.h"
#include "platform/ui/controls.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_ui.h"
#include "shared/screen/screen_info.h"
#include "shared/screen/touch_file.h"
#include "shared/settings/storetag.h"
#include "table_classes_fixture.h"
#include "term_form_fixture.h"
#include "termsetup/touch_editor.h"
#include "termsetup/touch_layout.h"

namespace termsetup {
namespace {

namespace ui = platform::ui;
using testing_support::test_family;

// ---- The property rules ----

struct NumberCase {
    const char* name;
    // The text the key's field holds before the edit. An empty field counts as zero.
    const char* field;
    // The text as typed. It need not be a readable number: a lone minus sign counts as zero.
    const char* edit;
    // The text to store, or nullopt when the edit has the same numeric value as the field and the
    // key line is to stay as it is.
    std::optional<std::string> stored;
};
// GoogleTest finds this function by argument-dependent lookup, so it has to stay in the namespace
// of NumberCase. Without it a failing case is printed as raw bytes.
void PrintTo(const NumberCase& c, std::ostream* os) {
    *os << c.name;
}
class TouchNumberEditTest : public ::testing::TestWithParam<NumberCase> {};

// The comparison is made on numbers, not on text: "2.0" typed over "2" gives nothing to store,
// while "2.0" typed over "1" is stored in its short form "2".
TEST_P(TouchNumberEditTest, ANumberIsStoredRoundedOnlyWhenItDiffers) {
    EXPECT_EQ(TouchNumberEdit(GetParam().field, GetParam().edit), GetParam().stored);
}

INSTANTIATE_TEST_SUITE_P(Edits, TouchNumberEditTest,
                         ::testing::Values(NumberCase{"ThreeDecimals", "1", "1.2345", "1.235"},
                                           NumberCase{"WholeNumber", "1", "2.0", "2"},
                                           NumberCase{"EqualNumber", "2", "2.0", std::nullopt},
                                           NumberCase{"NoNumberCountsZero", "0", "-", std::nullopt},
                                           NumberCase{"EmptyFieldIsZero", "", "0.5", "0.5"},
                                           NumberCase{"Negative", "1", "-1", "-1"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TouchKeyRulesTest, NudgesJustificationDepartmentsFunctionsAndShortCuts) {
    // A step from 0.1 down to 0 is refused rather than stored, which is what stops the arrow
    // buttons there. 0.3 less 0.1 is slightly under 0.2 in binary, so the result has to be rounded
    // before it becomes text.
    EXPECT_EQ(TouchNudged("0.1", -0.1), std::nullopt);
    EXPECT_EQ(TouchNudged("0.1", 0.1), "0.2");
    EXPECT_EQ(TouchNudged("0.3", -0.1), "0.2");
    EXPECT_EQ(TouchNudged("", 0.1), "0.1");

    // An empty field means left and the case of the word does not matter. A word that names no
    // justification gives nullopt instead of falling back to left.
    EXPECT_EQ(TouchJustificationLetter(""), "L");
    EXPECT_EQ(TouchJustificationLetter("centered"), "C");
    EXPECT_EQ(TouchJustificationLetter("Right"), "R");
    EXPECT_EQ(TouchJustificationLetter("Middle"), std::nullopt);

    // The entry is split at its comma and the blank after it stays in the caption, so a key line
    // later reads "12[DEPT], Produce" with that blank.
    const TouchDepartmentChoice produce = TouchDepartmentOf("12, Produce");
    EXPECT_EQ(produce.Code, "12");
    EXPECT_EQ(produce.Caption, " Produce");
    // Without a comma there is no caption to take over, and the key keeps the one it has.
    EXPECT_EQ(TouchDepartmentOf("7").Caption, std::nullopt);
    EXPECT_EQ(TouchDepartmentOf(", Nameless").Caption, std::nullopt);
    // The blank and forty letters would make 41 characters, and the caption is cut to 32.
    EXPECT_EQ(TouchDepartmentOf("3, " + std::string(40, 'x')).Caption->size(), 32u);
    // The way back from code and name to a list entry. An empty name leaves out the comma as well,
    // so that splitting the entry again finds no caption.
    EXPECT_EQ(TouchDepartmentEntry("12", "Produce"), "12, Produce");
    EXPECT_EQ(TouchDepartmentEntry("5", ""), "5");

    // The array counts from 0 and the tenders from 1, so "Visa" at index 2 belongs to TENDER_3.
    // The empty texts at index 1 and index 11 make TENDER_2 and TENDER_12 fall back to a caption
    // built from the function's own name.
    std::array<std::string, 12> pay_types{"Cash", "", "Visa"};
    const TouchTenderNames tenders = TouchTenderCaptions(pay_types);
    EXPECT_EQ(TouchFunctionCaption("TENDER_3", tenders), "Visa");
    EXPECT_EQ(TouchFunctionCaption("TENDER_2", tenders), "Tender_2");
    EXPECT_EQ(TouchFunctionCaption("TENDER_12", tenders), "Tender_12");
    // Functions other than tenders get their words joined by a bar, which stands for a line break
    // in a key caption.
    EXPECT_EQ(TouchFunctionCaption("VOID_SALE", tenders), "VOID|SALE");

    // The code is the virtual key plus one amount for each modifier: F5 is 116 and Ctrl adds
    // 16384, which makes 16500. Shift adds 8192 and Alt 32768.
    EXPECT_EQ(TouchShortCutCode(ui::vk::F5, false, true, false), 16500);
    EXPECT_EQ(TouchShortCutCode('A', true, true, true), 'A' + 8192 + 16384 + 32768);
    EXPECT_EQ(TouchFontColorNames().size(), 16u);
    EXPECT_EQ(TouchKeyColorNames().size(), 18u);
}

// ---- The editor over a register's tables ----

constexpr const char* kThreeKeys = "[SALES]\nCOMMENT=Till keys\nSIZE=60,40\nMARGIN=5\nKEYCOUNT=3\n"
                                   "KEY01=0,0,A,Apple,RED,2,1.5\n"
                                   "KEY02=2,0,B,Banana\n"
                                   "KEY03=3,0,C,Cherry,,,,,,,C\n"
                                   "BACKGROUND=wood.bmp\n"
                                   "[DRINKS]\nSIZE=50,50\nMARGIN=2\nKEYCOUNT=1\nKEY01=0,0,D,Drink\n";

// Members are destroyed in reverse order, so the editor goes first, then the scoped UI, and the
// scripted UI and the screen they refer to last. Keep the editor declared below everything it is
// built from.
class TouchKeysTest : public bo_test::TablesTest {
protected:
    std::string file = dir.file("touch.ini");
    std::string images = dir.file("images");
    // The installed font list holds just the test family, so a key without a font of its own has
    // one family to fall back to.
    shared::FixedScreenInfo screen{1024, 768, {test_family(), 8}, {test_family()}};
    // Size 10 differs from the 8 expected for a key without a font size, so a key that wrongly
    // took the area's size would show up in the panel.
    shared::LayoutFont area_font{test_family(), 10};
    ui::ScriptedUi scripted;
    ui::ScopedUi scoped{scripted};
    std::unique_ptr<TForm_TouchScreen> editor;

    // The tables and the store record are written before a test makes its editor, because the
    // editor's department list, tender names and look-ups come from them.
    void SetUp() override {
        TablesTest::SetUp();
        setup.DosData = dir.path();
        make_tables({"DEPT", "PLU", "MODIFIER"});
        auto dept = open("DEPT", "");
        // The departments go in as 12 and then 5, so that the list order checked later can't be
        // mere insertion order. Department 5 has no name, which covers the entry made of a code
        // alone.
        for (const auto& [code, name] : std::vector<std::pair<int, const char*>>{{12, "Produce"}, {5, ""}}) {
            dept->Append();
            dept->FieldByName("CODE").SetAsInteger(code);
            dept->FieldByName("NAME").SetAsString(name);
            dept->Post();
        }
        dept->Close();
        auto plu = open("PLU", "");
        plu->Append();
        plu->FieldByName("CODE").SetAsString("A100");
        plu->FieldByName("DESC").SetAsString("Green apples");
        plu->Post();
        plu->Close();
        auto modifier = open("MODIFIER", "");
        modifier->Append();
        modifier->FieldByName("CODE").SetAsString("M1");
        modifier->FieldByName("DESC").SetAsString("Extra cheese");
        modifier->Post();
        modifier->Close();
        shared::TStoreTag store(dir.path(), "StoreTag.Dat");
        // Pay types are numbered from 0: these are tenders 1 and 3. Tender 2 is left without a
        // name for the fallback caption.
        store.writepay_type(0, "Cash");
        store.writepay_type(2, "Visa");
        // A fatal failure in SetUp keeps the test body from running, so no test goes on with a
        // store record that was not written.
        ASSERT_TRUE(store.Post());
    }

    // Writes the text as the touch file and opens one section of it in a new editor. Each call
    // replaces the editor, so a reference returned by an earlier call dangles afterwards; tests
    // that call this twice go on through `editor` or take the new reference.
    TForm_TouchScreen& edit(const std::string& text, const std::string& section = "SALES") {
        testsupport::write_text_file(file, text);
        editor = std::make_unique<TForm_TouchScreen>(scripted, screen, nullptr,
                                                     TouchEditorSources{&setup, &clock, images});
        editor->SetPanelShown(true);
        editor->SetPanelLook(215, 530, area_font, 0xFFFFFF);
        // The answer has to be queued before EditPanel runs the dialog. The scripted dialog ends
        // at once, and the form stays filled for the test to work on.
        scripted.expect_dialog([](QDialog&) { return ui::ModalResult::OK; });
        editor->EditPanel(file, section, 530, 215, 0);
        return *editor;
    }
    // Clicks the key entry at `position` of the entry list.
    void click_key(std::size_t position) {
        // Entry 0 is the menu itself, so position 1 is the first shown key. A position past the
        // end throws from at(), while the cast to a tool button is not checked.
        static_cast<QToolButton*>(editor->Entries.at(position).Info.Control)->click();
    }
    // The key line as it stands in memory, with edits that are not yet saved.
    std::string line_of(std::size_t position) const { return editor->Entries.at(position).Info.Text; }
    std::string selected_line() const { return editor->SelectedKey ? editor->SelectedKey->Text : "(none)"; }
    void save() {
        // Save1 asks for confirmation while it is being triggered, so the answer must be waiting
        // beforehand.
        scripted.expect(ui::ModalResult::Yes);
        editor->Save1->trigger();
    }
    // Returns the lines under a header, including the last line end but without the next header. A
    // missing section gives an empty text.
    std::string section_text(const std::string& section) const {
        const std::string text = testsupport::read_whole_file(file);
        const std::size_t start = text.find("[" + section + "]\n");
        if (start == std::string::npos) return {};
        // Skips the header: the name plus its two brackets and the line end. For SALES that is 5 +
        // 3 = 8 characters.
        const std::size_t body = start + section.size() + 3;
        // A header is recognised by a bracket right after a line end, so brackets inside a key
        // line, as in KEYBDTAG[PLU], do not end the section. The added 1 keeps the final line end
        // in the result.
        return text.substr(body, text.find("\n[", body) == std::string::npos
                                     ? std::string::npos
                                     : text.find("\n[", body) + 1 - body);
    }
    QRect holder_of(std::size_t position) const {
        // The button sits in a holder widget, and it is the holder that is placed on the grid. The
        // button's own geometry would be relative to that holder.
        return editor->Entries.at(position).Info.Control->parentWidget()->geometry();
    }
};

// Checks that the panel shows defaults for fields a key line lacks without writing them into the
// line, and that a line of three fields leaves the panel empty and disabled.
TEST_F(TouchKeysTest, SelectingAKeyFillsThePanelAndAShortLineEmptiesIt) {
    TForm_TouchScreen& form = edit(kThreeKeys);
    EXPECT_FALSE(form.GroupBox2->isEnabled());
    click_key(1);
    EXPECT_TRUE(form.GroupBox2->isEnabled());
    EXPECT_EQ(form.Edit5->text().toStdString(), "Apple");
    EXPECT_EQ(form.ComboBox2->currentText().toStdString(), "RED");
    EXPECT_EQ(form.Edit10->text().toStdString(), "2");
    EXPECT_EQ(form.Edit9->text().toStdString(), "1.5");
    EXPECT_EQ(form.ComboBox3->currentText().toStdString(), test_family()); // the button's font
    EXPECT_EQ(form.Edit11->text().toStdString(), "8");
    EXPECT_EQ(form.ComboBox4->currentText().toStdString(), "BLACK");
    EXPECT_EQ(form.ComboBox5->currentText().toStdString(), "Left");
    EXPECT_EQ(form.ComboBox6->currentText().toStdString(), "KeyPress");
    EXPECT_EQ(form.ComboBox8a->currentText().toStdString(), "A");
    EXPECT_EQ(form.ComboBox7->currentText().toStdString(), "1");
    EXPECT_EQ(form.LabelKeyCount->text().toStdString(), "of 3 Keys");
    EXPECT_TRUE(form.Saved); // filling the panel stores nothing

    click_key(2);
    // Banana has no colour field. The panel shows the default by name, yet the line stays at four
    // fields.
    EXPECT_EQ(form.ComboBox2->currentText().toStdString(), "SILVER");
    EXPECT_EQ(line_of(2), "2,0,B,Banana");
    // The list of key numbers counts its items from 0, so item 2 selects key 3.
    form.ComboBox7->activated(2);
    EXPECT_EQ(selected_line(), "3,0,C,Cherry,,,,,,,C");
    EXPECT_EQ(form.ComboBox5->currentText().toStdString(), "Centered");

    // This key has position and action but no caption field. The call also destroys the editor
    // behind `form`, hence the checks through `editor`.
    edit("[SALES]\nSIZE=60,40\nKEYCOUNT=1\nKEY01=1,2,X\n");
    click_key(1);
    EXPECT_FALSE(editor->GroupBox2->isEnabled());
    EXPECT_TRUE(editor->Edit5->text().isEmpty());
    EXPECT_EQ(editor->ComboBox6->currentIndex(), -1);
}

TEST_F(TouchKeysTest, NewButtonWithNoKeySelectedAddsTheNextKeyAtTheOrigin) {
    TForm_TouchScreen& form = edit(kThreeKeys);
    form.NewButton1->trigger();
    // The menu, the three keys of the file and the new one.
    ASSERT_EQ(form.Entries.size(), 5u);
    // The new key goes to cell 0,0 although Apple already stands there; a taken cell does not
    // prevent adding.
    EXPECT_EQ(line_of(4), "0,0,NEW,New");
    EXPECT_EQ(form.Entries[4].Info.KeyNumber, 4);
    // The selection points at the entry inside the list and not at a copy, so edits in the panel
    // reach the line that is saved.
    EXPECT_EQ(form.SelectedKey, &form.Entries[4].Info);
    EXPECT_EQ(form.ComboBox6->currentText().toStdString(), "KeyPress");
    EXPECT_EQ(form.ComboBox8a->currentText().toStdString(), "NEW");
    EXPECT_EQ(form.Edit5->text().toStdString(), "New");
    EXPECT_EQ(form.LabelKeyCount->text().toStdString(), "of 4 Keys");
    // The margin of 5 gives the corner. One unit of 60 by 40, less a gap of 5 pixels between keys,
    // gives 55 by 35.
    EXPECT_EQ(holder_of(4), QRect(5, 5, 55, 35));
    EXPECT_FALSE(form.Saved);

    // A menu without keys gets its scrolling area and the first number.
    edit("[EMPTY]\nSIZE=60,40\nMARGIN=5\nKEYCOUNT=0\n", "EMPTY");
    editor->NewButton1->trigger();
    ASSERT_EQ(editor->Entries.size(), 2u);
    EXPECT_EQ(editor->Entries[1].Info.KeyNumber, 1);
    EXPECT_EQ(editor->Entries[0].Info.Container, editor->Scroller);
}

TEST_F(TouchKeysTest, ThePopupFindsTheCellAndAddCopiesTheSelectedKeyThere) {
    TForm_TouchScreen& form = edit(kThreeKeys);
    click_key(1); // the red key, 2 by 1.5
    // The margin comes off first: x is 195, and 190 / 60 gives column 3; y is 55, and 50 / 40
    // gives row 1.
    form.KeyPopup(QPoint(5 + 3 * 60 + 10, 5 + 40 + 10), false);
    EXPECT_EQ(form.ClickColumn, 3);
    EXPECT_EQ(form.ClickRow, 1);
    EXPECT_TRUE(form.AddButton2->isEnabled());
    EXPECT_FALSE(form.DeleteButton2->isEnabled());
    // Move is offered because Apple is still selected from the click, and the popup opened on
    // empty ground.
    EXPECT_TRUE(form.MoveButton2->isEnabled());
    form.AddButton2->trigger();
    ASSERT_EQ(form.Entries.size(), 5u);
    // The copy takes colour and size from the selected key, but gets the popup's cell, the action
    // NEW and the caption New.
    EXPECT_EQ(line_of(4), "3,1,NEW,New,RED,2,1.5");
    EXPECT_EQ(holder_of(4).size(), holder_of(1).size());
    EXPECT_EQ(holder_of(4).topLeft(), QPoint(5 + 180, 5 + 40));

    // Over a key: that key is selected and only Delete is offered.
    form.KeyPopup(QPoint(5 + 2 * 60 + 10, 10), false);
    // The popup was opened at x 135. Apple is two units wide and ends at 120, so the point falls
    // on Banana.
    EXPECT_EQ(selected_line(), "2,0,B,Banana");
    EXPECT_FALSE(form.AddButton2->isEnabled());
    EXPECT_TRUE(form.DeleteButton2->isEnabled());
    EXPECT_FALSE(form.MoveButton2->isEnabled());

    // Move takes the selected key to the cell of the last popup on empty ground.
    form.KeyPopup(QPoint(5 + 5 * 60 + 1, 5 + 2 * 40 + 1), false);
    form.MoveButton2->trigger();
    // Moving rewrites the first two fields and leaves the action and caption alone.
    EXPECT_EQ(selected_line(), "5,2,B,Banana");
    EXPECT_EQ(holder_of(2).topLeft(), QPoint(5 + 300, 5 + 80));

    // The mouse: a right button going up on a key, any button on the area, opens the popup.
    auto release = [](QWidget& target, QPoint at, Qt::MouseButton button) {
        // On a release Qt reports the button that went up, and no button as still held.
        QMouseEvent event(QEvent::MouseButtonRelease, QPointF(at), target.mapToGlobal(QPointF(at)), button,
                          Qt::NoButton, Qt::NoModifier);
        // sendEvent delivers at once, so the popup's effects can be checked on the next line
        // without running the event loop.
        QApplication::sendEvent(&target, &event);
    };
    release(*form.Entries[3].Info.Control, QPoint(3, 3), Qt::RightButton);
    EXPECT_EQ(selected_line(), "3,0,C,Cherry,,,,,,,C");
    EXPECT_TRUE(form.PopupMenu1->isVisible());
    EXPECT_TRUE(form.DeleteButton2->isEnabled());
    // The menu is hidden again so that the next release can prove that it opens it anew.
    form.PopupMenu1->hide();
    // x 66 less the margin is 61, just inside column 1; y 86 less the margin is 81, just inside
    // row 2.
    release(*form.Scroller->widget(), QPoint(5 + 60 + 1, 5 + 2 * 40 + 1), Qt::LeftButton);
    EXPECT_EQ(form.ClickColumn, 1);
    EXPECT_EQ(form.ClickRow, 2);
    EXPECT_TRUE(form.AddButton2->isEnabled());
    form.PopupMenu1->hide();
}

TEST_F(TouchKeysTest, DeletingTheFirstOfThreeKeysRenumbersAndSaveWritesTwoInOrder) {
    TForm_TouchScreen& form = edit(kThreeKeys);
    click_key(1);
    form.DeleteButton1->trigger();
    ASSERT_EQ(form.Entries.size(), 3u);
    EXPECT_EQ(form.Entries[1].Info.KeyNumber, 1);
    EXPECT_EQ(form.Entries[2].Info.KeyNumber, 2);
    // The tag holds the place in the entry list counted from 1, with the menu as 1. Cherry moved
    // from fourth to third place, so its button's tag must be rewritten too, or a click would pick
    // the wrong entry.
    EXPECT_EQ(TouchTagEntryPosition(form.Entries[2].Info.Control->property("tag").toInt()), 3);
    EXPECT_EQ(selected_line(), "2,0,B,Banana"); // the key now at the removed place
    EXPECT_EQ(form.KeyButtons().size(), 2u);
    EXPECT_FALSE(form.Saved);

    save();
    EXPECT_TRUE(form.Saved);
    // KEY03 must be gone and not just left uncounted. The comment and background lines stay where
    // they were.
    EXPECT_EQ(section_text("SALES"), "COMMENT=Till keys\nSIZE=60,40\nMARGIN=5\nKEYCOUNT=2\n"
                                     "KEY01=2,0,B,Banana\nKEY02=3,0,C,Cherry,,,,,,,C\nBACKGROUND=wood.bmp\n");
    EXPECT_EQ(section_text("DRINKS"), "SIZE=50,50\nMARGIN=2\nKEYCOUNT=1\nKEY01=0,0,D,Drink\n");

    // Every key deleted: no key is left and none is counted.
    click_key(1);
    // The second delete needs no click, because the first one selects the key that moves into the
    // removed place.
    form.DeleteButton1->trigger();
    form.DeleteButton1->trigger();
    EXPECT_EQ(form.SelectedKey, nullptr);
    save();
    EXPECT_EQ(section_text("SALES"),
              "COMMENT=Till keys\nSIZE=60,40\nMARGIN=5\nKEYCOUNT=0\nBACKGROUND=wood.bmp\n");
}

TEST_F(TouchKeysTest, AKeyboardTagKeyKeepsItsPlaceAndStaysHiddenFromTheRegister) {
    TForm_TouchScreen& form = edit("[SALES]\nSIZE=60,40\nMARGIN=5\nKEYCOUNT=3\n"
                                   "KEY01=0,0,A,Apple\nKEY02=0,1,KEYBDTAG[PLU],Tag\nKEY03=1,0,C,Cherry\n");
    // The menu, Apple and Cherry: the keyboard tag key has a number but no entry and no button.
    ASSERT_EQ(form.Entries.size(), 3u);
    click_key(1);
    form.DeleteButton1->trigger();
    ASSERT_EQ(form.Entries.size(), 2u);
    // The hidden key moves up to number 1, so Cherry becomes 2 although it is now the first shown
    // key. Numbering by entry place would overwrite the hidden key's line.
    EXPECT_EQ(form.Entries[1].Info.KeyNumber, 2); // never the hidden key's number
    form.NewButton1->trigger();
    EXPECT_EQ(form.Entries[2].Info.KeyNumber, 3);
    save();
    // A key missing from the section (COMMENT here) is added at its end.
    EXPECT_EQ(section_text("SALES"), "SIZE=60,40\nMARGIN=5\nKEYCOUNT=3\nKEY01=0,1,KEYBDTAG[PLU],Tag\n"
                                     "KEY02=1,0,C,Cherry\nKEY03=0,0,NEW,New\nCOMMENT=\n");

    shared::TouchIniFile ini(file);
    ASSERT_TRUE(ini.SelectSection("SALES"));
    // The saved line is read back with the shared parser. The action is the third field, index 2,
    // and must still be recognised as a keyboard tag.
    const std::vector<std::string> first =
        shared::SplitTouchKeyLine(shared::TouchIniFile::ReadSectionValue(ini.SectionLines(), "KEY01", ""));
    EXPECT_TRUE(shared::ParseTouchAction(first.at(2), {}).keyboard_tag);
    edit(testsupport::read_whole_file(file));
    ASSERT_EQ(editor->Entries.size(), 3u);
    // The gap left by the hidden key survives loading the file again.
    EXPECT_EQ(editor->Entries[1].Info.KeyNumber, 2);
}

TEST_F(TouchKeysTest, FunctionsWriteTheirTagAndTheTenderOrWordCaptions) {
    TForm_TouchScreen& form = edit(kThreeKeys);
    click_key(2);
    // The kind's numeric value serves as the list index, so the items of ComboBox6 must stay in
    // the order of TouchKeyKind.
    form.ComboBox6->setCurrentIndex(static_cast<int>(TouchKeyKind::Function));
    EXPECT_EQ(form.PageControl1->currentWidget()->objectName().toStdString(), "TabSheet3");
    EXPECT_EQ(line_of(2), "2,0,B,Banana"); // nothing before a function is chosen
    struct Choice {
        const char* name;
        const char* line;
    };
    // Each choice runs the change handler, which rewrites action and caption together. TENDER_2
    // has no stored name and gets its own as caption; CLERK_AUTO_LOGIN is written in brackets of
    // its own without the [FUNC] ending.
    for (const Choice& c :
         {Choice{"TENDER_3", "2,0,TENDER_3[FUNC],Visa"}, Choice{"TENDER_2", "2,0,TENDER_2[FUNC],Tender_2"},
          Choice{"VOID_SALE", "2,0,VOID_SALE[FUNC],VOID|SALE"},
          Choice{"CLERK_AUTO_LOGIN", "2,0,[CLERK_AUTO_LOGIN],CLERK|AUTO|LOGIN"}}) {
        form.ComboBox8c->setCurrentIndex(form.ComboBox8c->findText(QString::fromLatin1(c.name)));
        EXPECT_EQ(line_of(2), c.line) << c.name;
    }
    EXPECT_EQ(form.Edit5->text().toStdString(), "CLERK|AUTO|LOGIN");
    // Selecting another key and coming back refills the panel from the line, which proves that the
    // written action can be read again.
    click_key(1);
    click_key(2);
    EXPECT_EQ(form.ComboBox6->currentText().toStdString(), "Function");
    EXPECT_EQ(form.ComboBox8c->currentText().toStdString(), "CLERK_AUTO_LOGIN");

    // Kinds without a value write at once; the rental kinds leave the action.
    form.ComboBox6->setCurrentIndex(static_cast<int>(TouchKeyKind::PrevMenu));
    EXPECT_EQ(TouchKeyLine(line_of(2)).Action(), "[PREVMENU]");
    form.ComboBox6->setCurrentIndex(static_cast<int>(TouchKeyKind::CurrentRental));
    EXPECT_EQ(TouchKeyLine(line_of(2)).Action(), "[PREVMENU]");
    form.ComboBox6->setCurrentIndex(static_cast<int>(TouchKeyKind::FrontEndScreen));
    EXPECT_EQ(TouchKeyLine(line_of(2)).Action(), "[FRONT_SCREEN]");
    form.ComboBox6->setCurrentIndex(static_cast<int>(TouchKeyKind::SubMenu));
    EXPECT_EQ(form.ComboBox8b->count(), 2); // PANEL_MAINMENU and DRINKS, not SALES itself
    form.ComboBox8b->setCurrentIndex(form.ComboBox8b->findText(QStringLiteral("DRINKS")));
    EXPECT_EQ(TouchKeyLine(line_of(2)).Action(), "DRINKS[MENU]");
}

TEST_F(TouchKeysTest, DepartmentsItemsAndModifiersTakeTheirCaptionsFromTheTables) {
    TForm_TouchScreen& form = edit(kThreeKeys);
    ASSERT_EQ(form.ComboBox8f->count(), 2);
    // Department 5 comes before 12 although it was added later, and without a comma because it has
    // no name.
    EXPECT_EQ(form.ComboBox8f->itemText(0).toStdString(), "5");
    EXPECT_EQ(form.ComboBox8f->itemText(1).toStdString(), "12, Produce");
    EXPECT_EQ(form.TenderNames[0], "Cash");
    click_key(2);
    form.ComboBox6->setCurrentIndex(static_cast<int>(TouchKeyKind::Department));
    form.ComboBox8f->setCurrentIndex(1);
    EXPECT_EQ(line_of(2), "2,0,12[DEPT], Produce");
    form.ComboBox8f->setCurrentIndex(0);
    EXPECT_EQ(line_of(2), "2,0,5[DEPT], Produce"); // a code alone leaves the caption
    click_key(1);
    click_key(2);
    EXPECT_EQ(form.ComboBox8f->currentText().toStdString(), "5");

    form.ComboBox6->setCurrentIndex(static_cast<int>(TouchKeyKind::PresetPlu));
    // Changing the kind empties the code, so a department number is not taken for an item code.
    EXPECT_TRUE(form.Edit8e->text().isEmpty());
    form.Edit8e->setText(QStringLiteral("A100"));
    EXPECT_EQ(line_of(2), "2,0,A100[PLU],Green apples");
    // The caption is changed by hand first, so that the unknown code ZZ9 can be seen to leave it
    // alone.
    form.Edit5->setText(QStringLiteral("Apples"));
    form.Edit8e->setText(QStringLiteral("ZZ9"));
    EXPECT_EQ(line_of(2), "2,0,ZZ9[PLU],Apples");

    form.ComboBox6->setCurrentIndex(static_cast<int>(TouchKeyKind::Modifier));
    form.Edit8e->setText(QStringLiteral("M1"));
    // The same edit box serves both kinds; the kind decides that M1 is looked up in MODIFIER and
    // not in PLU.
    EXPECT_EQ(line_of(2), "2,0,M1[MOD],Extra cheese");
    form.ComboBox6->setCurrentIndex(static_cast<int>(TouchKeyKind::Program));
    // isVisibleTo asks whether the button would show if the form did; isVisible would depend on
    // the form itself being on screen.
    EXPECT_TRUE(form.bbtnOpenFileDialog->isVisibleTo(&form));
    scripted.expect_file(std::string("/opt/tools/scale.sh"));
    form.bbtnOpenFileDialog->click();
    // A program path has no table to take a caption from, so the modifier's caption stays.
    EXPECT_EQ(line_of(2), "2,0,/opt/tools/scale.sh[PROGRAM],Extra cheese");
}

TEST_F(TouchKeysTest, ADoubleClickOnTheCodePicksAnItemFromTheProductList) {
    TForm_TouchScreen& form = edit(kThreeKeys);
    ASSERT_TRUE(form.ProductList);
    click_key(2);
    form.ComboBox6->setCurrentIndex(static_cast<int>(TouchKeyKind::PresetPlu));
    auto double_click = [&form] {
        QMouseEvent event(QEvent::MouseButtonDblClick, QPointF(2, 2), form.Edit8e->mapToGlobal(QPointF(2, 2)),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form.Edit8e, &event);
    };
    scripted.expect_dialog([](QDialog& shown) {
        auto& list = dynamic_cast<bo::TFormProdList&>(shown);
        // OK takes the record the list stands on, so the cursor is put on A100 before the click.
        EXPECT_TRUE(list.TablePLU->Locate("CODE", {std::string("A100")}));
        list.BitBtnOk->click();
        // Returning the list's own result makes the outcome depend on what the button did, not on
        // a value chosen by the test.
        return list.GetModalResult();
    });
    double_click();
    EXPECT_EQ(form.Edit8e->text().toStdString(), "A100");
    EXPECT_EQ(line_of(2), "2,0,A100[PLU],Green apples");
    // Cancel keeps the code.
    scripted.expect_dialog([](QDialog& shown) {
        auto& list = dynamic_cast<bo::TFormProdList&>(shown);
        list.BitBtnCancel->click();
        return list.GetModalResult();
    });
    double_click();
    EXPECT_EQ(form.Edit8e->text().toStdString(), "A100");
}

TEST_F(TouchKeysTest, NumbersAreRoundedNudgedAndCaptionsLoseTheirCommas) {
    TForm_TouchScreen& form = edit(kThreeKeys);
    click_key(2);
    form.Edit6->setText(QStringLiteral("1.2345"));
    EXPECT_EQ(line_of(2), "1.235,0,B,Banana");
    form.Edit6->setText(QStringLiteral("2.0"));
    // Compared with the stored 1.235, "2.0" is a new value and goes into the line as "2".
    EXPECT_EQ(line_of(2), "2,0,B,Banana");
    form.Edit7->setText(QStringLiteral("0.1"));
    // One step up from 0.1 would reach 0 and is refused, so the edit keeps its text.
    form.UpButton->click();
    EXPECT_EQ(form.Edit7->text().toStdString(), "0.1");
    form.DownButton->click();
    EXPECT_EQ(line_of(2), "2,0.2,B,Banana");
    form.LeftButton->click();
    EXPECT_EQ(line_of(2), "1.9,0.2,B,Banana");
    // 1.9 * 60 is 114 and 0.2 * 40 is 8, each added to the margin of 5: the holder follows the
    // edit at once.
    EXPECT_EQ(holder_of(2).topLeft(), QPoint(5 + 114, 5 + 8));
    form.Edit5->setText(QStringLiteral("Ripe, yellow"));
    // A comma would split the caption into two fields, so it becomes a blank; with the blank
    // already there that makes two.
    EXPECT_EQ(TouchKeyLine(line_of(2)).Caption(), "Ripe  yellow");
    // Item 2 is right justification and goes to field 11 as R. The check box puts HOME into field
    // 12, and the unused fields between are padded with commas.
    form.ComboBox5->setCurrentIndex(2);
    form.CheckBox1->setChecked(true);
    EXPECT_EQ(line_of(2), "1.9,0.2,B,Ripe  yellow,,,,,,,R,HOME");
    // Only the permitted characters can be typed in a number edit.
    form.Edit9->clear();
    ui::type_text(*form.Edit9, "1a.5");
    EXPECT_EQ(form.Edit9->text().toStdString(), "1.5");
}

TEST_F(TouchKeysTest, TheShortCutIsCapturedAsFieldThirteenAndThePictureAsFourteen) {
    TForm_TouchScreen& form = edit(kThreeKeys);
    click_key(2);
    ASSERT_TRUE(ui::press_key(*form.edKeyCode, ui::vk::F5, ui::shift::Ctrl));
    EXPECT_EQ(line_of(2), "2,0,B,Banana,,,,,,,,,sckey16500");
    EXPECT_EQ(form.edKeyCode->text().toStdString(), "Ctrl+F5");
    EXPECT_EQ(form.KeyShortCut, 16500);
    form.SpeedButton2->click();
    // Clearing writes code 0 into the field instead of emptying it.
    EXPECT_EQ(line_of(2), "2,0,B,Banana,,,,,,,,,sckey0");
    EXPECT_TRUE(form.edKeyCode->text().isEmpty());

    testsupport::make_dirs(images);
    form.ImagesDir = images;
    // The file chosen lies in the images folder, and just its name goes into field 14.
    scripted.expect_file(images + "/fruit.bmp");
    form.Image2->trigger();
    EXPECT_EQ(line_of(2), "2,0,B,Banana,,,,,,,,,sckey0,fruit.bmp");
    EXPECT_EQ(scripted.calls_of(ui::CallKind::FileDialog).at(0).file.initial_dir, images);
    click_key(1);
    click_key(2);
    // A stored code of 0 reads back as no short-cut and shows an empty text.
    EXPECT_EQ(form.edKeyCode->text().toStdString(), "");
}

TEST_F(TouchKeysTest, NoToSaveChangesKeepsTheFileAndYesKeepsTheGridAsLaidOut) {
    TForm_TouchScreen& form = edit(kThreeKeys);
    click_key(2);
    form.Edit5->setText(QStringLiteral("Changed"));
    // Changing the menu with unsaved edits asks first; the answer No drops them.
    scripted.expect(ui::ModalResult::No);
    form.ComboBox1->setCurrentIndex(form.ComboBox1->findText(QStringLiteral("DRINKS")));
    EXPECT_EQ(testsupport::read_whole_file(file), kThreeKeys);
    EXPECT_EQ(form.LoadedSection, "DRINKS");

    // A width of 1.5 and a grid width of 50.4: the key stands where it stood.
    form.ComboBox1->setCurrentIndex(form.ComboBox1->findText(QStringLiteral("SALES")));
    click_key(2);
    form.Edit10->setText(QStringLiteral("1.5"));
    form.Edit3->setText(QStringLiteral("50.4"));
    // Edits of the grid size are not laid out at once. This applies the waiting one, so that the
    // geometry read next belongs to the new width.
    form.ApplyPendingLayoutEdit();
    const QRect laid_out = holder_of(2);
    scripted.expect(ui::ModalResult::Yes);
    ASSERT_TRUE(form.Close());
    // 50.4 is saved as 50. The key's own width of 1.5 is kept as a fraction in field 6.
    EXPECT_EQ(section_text("SALES"), "COMMENT=Till keys\nSIZE=50,40\nMARGIN=5\nKEYCOUNT=3\n"
                                     "KEY01=0,0,A,Apple,RED,2,1.5\nKEY02=2,0,B,Banana,,1.5\n"
                                     "KEY03=3,0,C,Cherry,,,,,,,C\nBACKGROUND=wood.bmp\n");
    edit(testsupport::read_whole_file(file));
    // Both layouts have to use the whole pixel width: 1.5 * 50 less the gap is 70 pixels. A layout
    // made with 50.4 would shift the keys on the next load.
    EXPECT_EQ(holder_of(2), laid_out);

    // A new menu is written at the end of the file in the writing order.
    TForm_TouchScreen& fresh = edit(kThreeKeys, "NEWMENU");
    fresh.NewButton1->trigger();
    save();
    // The sizes are taken from the form's edits, so this check does not depend on which defaults a
    // new menu starts with.
    EXPECT_EQ(section_text("NEWMENU"), "SIZE=" + fresh.Edit3->text().toStdString() + "," +
                                           fresh.Edit2->text().toStdString() +
                                           "\nMARGIN=" + fresh.Edit4->text().toStdString() +
                                           "\nCOMMENT=New Panel\nKEYCOUNT=1\nKEY01=0,0,NEW,New\n");
    // The old content has to come through byte for byte, as a prefix of the new file.
    EXPECT_EQ(testsupport::read_whole_file(file).substr(0, std::string(kThreeKeys).size()), kThreeKeys);
}

TEST_F(TouchKeysTest, AFileThatCannotBeWrittenIsReportedAndTheChangesStayUnsaved) {
    // A folder where the file should be: it reads as empty and cannot be replaced.
    file = dir.file("folder.ini");
    testsupport::make_dirs(file);
    // The editor is made by hand here because edit() would first write the touch file, and that
    // path is now a folder.
    editor = std::make_unique<TForm_TouchScreen>(scripted, screen, nullptr,
                                                 TouchEditorSources{&setup, &clock, images});
    editor->SetPanelShown(true);
    scripted.expect_dialog([](QDialog&) { return ui::ModalResult::OK; });
    editor->EditPanel(file, "SALES", 530, 215, 0);
    editor->NewButton1->trigger();
    save();
    EXPECT_FALSE(editor->Saved);
    // The failure is reported once, and the transcript is printed if the count is wrong.
    ASSERT_EQ(scripted.calls_of(ui::CallKind::Error).size(), 1u) << scripted.transcript();
    EXPECT_NE(scripted.calls_of(ui::CallKind::Error)[0].text.find("folder.ini"), std::string::npos);
}

} // namespace
} // namespace termsetup
