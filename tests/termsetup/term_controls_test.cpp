// The page controls and pickers of the screen configuration form: colour lists, font fields,
// number fields, the screen area, the multi-monitor controls, the drawer picture and
// "Edit Panel" with its editor.
#include "termsetup/term_controls.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFontComboBox>
#include <QGroupBox>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>

#include <gtest/gtest.h>

#include "platform/ui/form_driver.h"
#include "term_form_fixture.h"
#include "termsetup/data_file_base_info.h"
#include "termsetup/term_dialogs.h"

namespace termsetup {
namespace {

using namespace testing_support;

// Drives the form through its widgets and checks what each action leaves in the control, in the
// model and in the layout file. A test calls open() to build the form over a temporary folder, so
// a layout file or extra service has to be set up before that call. Answers to questions and
// dialogs are queued on the scripted UI ahead of the click that raises them. An edit clears
// LayoutSaved(), and saving moves the control values into the model and then to disk, which is why
// many tests check all of these in turn.
class TermControlsTest : public TermFormTest {};

// ---- Colour lists and font fields ----

TEST_F(TermControlsTest, PickingLtgrayGivesSilverWhichColorIndexOfSelectsAsSilver) {
    open();
    TColorList& list = *form->Page2ComboBox1;
    ASSERT_EQ(list.count(), 18);
    EXPECT_EQ(list.itemText(15).toStdString(), "LTGRAY");
    EXPECT_EQ(list.view()->sizeHintForRow(0), 16);
    list.setCurrentIndex(15);
    // Qt emits activated() for a user's choice and not for setCurrentIndex(), so the test sends it
    // by hand. Without this line the pick would never reach the font field.
    Q_EMIT list.activated(15);
    EXPECT_EQ(form->Page2Edit2->Background(), shared::kSilver);
    EXPECT_FALSE(form->LayoutSaved());
    // Entries 8 and 15 stand for the same colour value. A lookup by colour can give back just one
    // of them, here 8, so a list set from a stored colour shows SILVER even when LTGRAY was
    // picked.
    EXPECT_EQ(ColorIndexOf(form->Page2Edit2->Background()), 8);
    list.SelectColor(form->Page2Edit2->Background());
    EXPECT_EQ(list.currentText().toStdString(), "SILVER");
}

TEST_F(TermControlsTest, APickOnTheCustomerImagePageIsKeptWithTheListAndSaved) {
    open();
    TColorList& list = *form->Page7bComboBox1;
    list.setCurrentIndex(9);
    Q_EMIT list.activated(9);
    // The pick is held in the list itself here, unlike the receipt page above, where it goes to
    // the background of a font field. Saving has to fetch it from the list.
    EXPECT_EQ(list.HeldColor, 0xFF0000);
    ASSERT_TRUE(form->SaveLayout());
    EXPECT_EQ(model().CustomerImage.Color, 0xFF0000);
    // No layout file existed before this save, so finding the section shows that the save wrote
    // it.
    EXPECT_NE(read_whole_file(layout_file()).find("[PANEL_CUSTOMER_IMAGE]"), std::string::npos);
}

TEST_F(TermControlsTest, TheFontDialogGivesTheFieldItsChoiceAndCancelKeepsTheFont) {
    open();
    TFontField& field = *form->Page3Edit2;
    const shared::LayoutFont before = field.FieldFont();
    // The first queued dialog changes nothing and answers Cancel, so both the font and the saved
    // state must survive it. The handler runs while the key press below is being processed.
    scripted.expect_dialog([](QDialog&) { return ui::ModalResult::Cancel; });
    ui::set_focus(field);
    ui::press_key(field, 0x20); // the space bar presses "..."
    EXPECT_EQ(field.FieldFont(), before);
    EXPECT_TRUE(form->LayoutSaved());

    scripted.expect_dialog([](QDialog& dialog) {
        // The cast to a reference throws std::bad_cast if another dialog was opened, so a wrong
        // dialog can't pass unnoticed.
        auto& query = dynamic_cast<TForm_FontQuery&>(dialog);
        query.Size->setValue(20);
        query.Bold->setChecked(true);
        query.FontColor->setCurrentIndex(12);
        return ui::ModalResult::OK;
    });
    field.BrowseButton->click();
    EXPECT_EQ(field.FieldFont().point_size, 20);
    EXPECT_TRUE(field.FieldFont().bold);
    EXPECT_EQ(field.FieldFont().color, 0x0000FF);
    // The field's text is the family name alone; size, bold and colour are carried by FieldFont()
    // and have to be checked there.
    EXPECT_EQ(field.text().toStdString(), field.FieldFont().family);
    EXPECT_FALSE(form->LayoutSaved());
    ASSERT_TRUE(form->SaveLayout());
    EXPECT_EQ(model().Entry.Font.point_size, 20);
}

// ---- Number fields ----

TEST_F(TermControlsTest, NumberFieldsTakeDigitsOnlyKeepPastedDigitsAndMoveOnWithEnter) {
    open();
    // Keyboard focus needs a visible window. The check near the end that Enter moves the focus
    // away depends on this.
    form->show();
    QLineEdit& field = *form->Page2Edit4;
    field.setText("12");
    ui::set_focus(field);
    // Puts the cursor behind the last digit without selecting anything, so typed text is appended.
    // With "12" selected, typing "3" would give "3" and not "123".
    field.end(false);
    // The minus sign is refused along with the letter, so a negative number can't be typed here.
    ui::type_text(field, "-a");
    EXPECT_EQ(field.text().toStdString(), "12");
    ui::type_text(field, "3");
    EXPECT_EQ(field.text().toStdString(), "123");

    field.clear();
    QApplication::clipboard()->setText(QStringLiteral("1a2"));
    // Ctrl+V arrives with the control character 0x16 as its text. The digit filter must let this
    // key through to the paste, which then drops the letter: "1a2" becomes "12".
    QKeyEvent paste(QEvent::KeyPress, Qt::Key_V, Qt::ControlModifier, QStringLiteral("\x16"));
    QApplication::sendEvent(&field, &paste);
    EXPECT_EQ(field.text().toStdString(), "12");

    // The field holds five characters. Typing "34567" after "12" fills it up to "12345", and the
    // last two digits are lost.
    ui::type_text(field, "34567");
    EXPECT_EQ(field.text().toStdString(), "12345");
    // Enter is taken as a move to another control, so it adds no text and the value stays as it
    // was.
    ui::press_key(field, 0x0D);
    EXPECT_NE(QApplication::focusWidget(), &field);
    EXPECT_EQ(field.text().toStdString(), "12345");
    // Backspace comes in as text too, and the filter has to accept it or digits could not be
    // deleted.
    EXPECT_TRUE(IsNumberFieldText(QStringLiteral("\b")));
    EXPECT_FALSE(IsNumberFieldText(QStringLiteral("+")));
}

// ---- Screen area ----

TEST_F(TermControlsTest, AnAreaEqualToTheScreenOpensTheDialogAndCancelChangesNothing) {
    // The same size as the fixture's screen. With nothing to gain from adopting the screen's size,
    // the form goes straight to the dialog.
    write_text_file(layout_file(), "[MAIN_FORM]\r\nAREA=1024,768\r\n");
    open();
    int shown_width = 0;
    // The handler writes to a local of the test by reference. This works because the dialog runs
    // inside the click, while the local is still alive.
    scripted.expect_dialog([&](QDialog& dialog) {
        auto& query = dynamic_cast<TForm_Area_Query&>(dialog);
        shown_width = query.Edit1->text().toInt();
        query.Edit1->setText("800");
        return ui::ModalResult::Cancel;
    });
    form->Edit1Button->click();
    EXPECT_EQ(shown_width, 1024);
    EXPECT_EQ(model().AreaWidth, 1024);
    EXPECT_EQ(form->Edit1->text().toStdString(), "1024 X 768");
    // An empty list of confirmations shows that the question about the screen size was skipped,
    // not just answered.
    EXPECT_TRUE(scripted.calls_of(ui::CallKind::Confirmation).empty());
}

TEST_F(TermControlsTest, NoToTheScreenQuestionOpensTheDialogWithTheOldValuesAndYesScales) {
    write_text_file(layout_file(), "[MAIN_FORM]\r\nAREA=800,600\r\n[PANEL_RECEIPT]\r\nWIDTH=400\r\n");
    open();
    int shown_width = 0, shown_height = 0;
    // The order of these two matters to the flow under test: 800 x 600 differs from the screen, so
    // the question comes first, and answering No leads on to the dialog.
    scripted.expect(ui::ModalResult::No);
    scripted.expect_dialog([&](QDialog& dialog) {
        auto& query = dynamic_cast<TForm_Area_Query&>(dialog);
        shown_width = query.Edit1->text().toInt();
        shown_height = query.Edit2->text().toInt();
        query.Edit1->setText("1600");
        query.Edit2->clear(); // not an integer: the old height stays
        return ui::ModalResult::OK;
    });
    form->EditScreenArea();
    EXPECT_EQ(scripted.calls()[0].text, "Change Screen Area to 1024 X 768");
    EXPECT_EQ(shown_width, 800);
    EXPECT_EQ(shown_height, 600);
    EXPECT_EQ(model().AreaWidth, 1600);
    EXPECT_EQ(model().AreaHeight, 600);
    // Accepting the new area rescales the pages as well. The width ratio is 1600 / 800 = 2, so the
    // receipt width of 400 becomes 800.
    EXPECT_EQ(form->Page2Edit7->text().toStdString(), "800");

    // Yes takes over the screen's size without a dialog. The ratio now starts from the area set
    // above: 1024 / 1600 = 0.64, and 800 * 0.64 = 512.
    scripted.expect(ui::ModalResult::Yes);
    form->EditScreenArea();
    EXPECT_EQ(model().AreaWidth, 1024);
    EXPECT_EQ(model().AreaHeight, 768);
    EXPECT_EQ(form->Edit1->text().toStdString(), "1024 X 768");
    EXPECT_EQ(form->Page2Edit7->text().toStdString(), "512");
}

// ---- Alignment and multi-monitor ----

TEST_F(TermControlsTest, OnlyTheReceiptsAlignmentChangedAndSavedWritesTheNewAlignment) {
    write_text_file(layout_file(), "[PANEL_RECEIPT]\r\nALIGNMENT=NONE\r\n");
    open();
    // Entry 2 is written to the file as "Right". The file starts with NONE, so the text found
    // after the save can't be left over from before.
    form->Page2ComboBox2->setCurrentIndex(2);
    EXPECT_FALSE(form->LayoutSaved());
    form->Save1Click();
    EXPECT_NE(read_whole_file(layout_file()).find("ALIGNMENT=Right"), std::string::npos);
}

TEST_F(TermControlsTest, TheEnableBoxAndUseDefaultCoordinatesEnableTheirControls) {
    open();
    form->EnableMultiMonitor->setChecked(true);
    EXPECT_TRUE(form->MonitorResolution->isEnabled());
    form->EnableMultiMonitor->setChecked(false);
    EXPECT_FALSE(form->MonitorResolution->isEnabled());
    // The box is back where it started, yet the layout counts as changed: a toggle marks it at
    // once and no comparison with the stored value takes it back.
    EXPECT_FALSE(form->LayoutSaved());

    // A frame built on its own, with no form filling it from a model, shows the state its
    // constructor leaves: both coordinate fields disabled.
    TGenericMultiMonitor fresh(nullptr, QStringLiteral("fresh"));
    EXPECT_FALSE(fresh.DefaultLeft->isEnabled());
    EXPECT_FALSE(fresh.DefaultTop->isEnabled());
    TGenericMultiMonitor& frame = *form->receiptMultiMonitor;
    frame.UseDefaultCoordinates->setChecked(true);
    EXPECT_TRUE(frame.DefaultLeft->isEnabled());
    frame.UseDefaultCoordinates->setChecked(false);
    EXPECT_FALSE(frame.DefaultLeft->isEnabled());
    EXPECT_FALSE(frame.DefaultTop->isEnabled());
}

// ---- The drawer picture ----

TEST_F(TermControlsTest, APictureFromAnotherFolderKeepsItsNameAndLoadsFromTheImagesFolder) {
    open();
    // The folder is replaced once the form exists and before the click, since both the file dialog
    // and the picture loading take it from here.
    form->ImagesDir = dir.file("images");
    testsupport::make_dirs(form->ImagesDir);
    testsupport::make_dirs(dir.file("elsewhere"));
    // Two pictures share one name but differ in width, 8 and 4. The width of the picture shown
    // then tells which folder it was loaded from.
    QImage red(8, 8, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(QString::fromStdString(form->ImagesDir + "/warn.png")));
    QImage blue(4, 4, QImage::Format_RGB32);
    blue.fill(Qt::blue);
    ASSERT_TRUE(blue.save(QString::fromStdString(dir.file("elsewhere/warn.png"))));

    scripted.expect_file(dir.file("elsewhere/warn.png"));
    form->Page14OpenButton->click();
    EXPECT_EQ(scripted.calls_of(ui::CallKind::FileDialog)[0].file.initial_dir, form->ImagesDir);
    // Just the file name is kept and the folder chosen in the dialog is dropped. The picture is
    // then looked up in ImagesDir, which gives the width of 8 below.
    EXPECT_EQ(form->DrawerImageName, "warn.png");
    EXPECT_EQ(form->Page14GroupBox1->title().toStdString(), "Image: warn.png");
    EXPECT_EQ(form->DrawerImage->pixmap().width(), 8);
    EXPECT_FALSE(form->LayoutSaved());
    form->Save1Click();
    EXPECT_NE(read_whole_file(layout_file()).find("IMAGENAME=warn.png"), std::string::npos);

    form->Page14ClearButton->click();
    EXPECT_EQ(form->DrawerImageName, "");
    EXPECT_EQ(form->Page14GroupBox1->title().toStdString(), "Image: ");
    EXPECT_TRUE(form->DrawerImage->pixmap().isNull());
    form->Save1Click();
    const std::string saved = read_whole_file(layout_file());
    // Searches for the start of the old value, so an IMAGENAME key left with an empty value
    // passes. The whole file is printed if the check fails.
    EXPECT_EQ(saved.find("IMAGENAME=warn"), std::string::npos) << saved;
}

TEST_F(TermControlsTest, APictureThatCannotBeLoadedIsReportedWithTheNameAlreadyShown) {
    open();
    form->ImagesDir = dir.file("images");
    testsupport::make_dirs(form->ImagesDir);
    // The file exists, so choosing it works and it is the decoding that fails.
    write_text_file(form->ImagesDir + "/broken.png", "not a picture");
    std::string caption_when_reported;
    scripted.expect_file(dir.file("images/broken.png"));
    form->Page14OpenButton->click();
    const auto errors = scripted.calls_of(ui::CallKind::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].text.find("broken.png"), std::string::npos);
    // The failed load does not undo the choice: caption and name both stay on the picked file.
    EXPECT_EQ(form->Page14GroupBox1->title().toStdString(), "Image: broken.png");
    EXPECT_EQ(form->DrawerImageName, "broken.png");
}

// ---- Edit Panel ----

struct FakeEditor : TouchPanelEditor {
    // What the editor was told, kept outside it because the form has released the editor by the
    // time the test looks.
    struct Seen {
        bool shown = false;
        int look_height = 0, look_width = 0;
        std::string file, section;
        // The alignment starts at -1, a value the test doesn't expect, so a call that never came
        // can't be mistaken for one.
        int width = 0, height = 0, alignment = -1;
        int edits = 0;
    };
    explicit FakeEditor(Seen& seen) : seen_(seen) {}
    void SetPanelShown(bool shown) override { seen_.shown = shown; }
    // Height comes before width here, while EditPanel takes width first. All are plain ints, so
    // swapping them would still compile.
    void SetPanelLook(int height, int width, const shared::LayoutFont&, shared::ScreenColor) override {
        seen_.look_height = height;
        seen_.look_width = width;
    }
    void EditPanel(const std::string& file, const std::string& section, int width, int height,
                   int alignment) override {
        seen_.file = file;
        seen_.section = section;
        seen_.width = width;
        seen_.height = height;
        seen_.alignment = alignment;
        ++seen_.edits;
    }
    // Refers to the test's record without owning it; the record has to outlive the editor.
    Seen& seen_;
};

TEST_F(TermControlsTest, EditPanelAsksToSaveFirstGivesTheEditorItsValuesAndKeepsANewName) {
    FakeEditor::Seen seen;
    // Has to be set before open(), which calls it once while it puts the services together.
    adjust = [&](TermSetupServices& s) {
        s.touch_editor = [&](TMan_Term_frm&) { return std::make_unique<FakeEditor>(seen); };
    };
    open();
    form->Page13CheckBox1->setChecked(true);
    // Height and width are left blank to reach the fallback values: the editor's look gets 530 by
    // 215, while EditPanel gets 50 by 50.
    form->Page13Edit4->setText("");
    form->Page13Edit7->setText("");
    form->Page13ComboBox2->setCurrentIndex(2); // Right
    form->P13bComboBox1->setEditText("NEWPANEL");
    scripted.expect(ui::ModalResult::OK);
    ui::click(*form->EditPanelButton);
    ASSERT_FALSE(scripted.calls().empty());
    EXPECT_EQ(scripted.calls()[0].text, "Save Changes?");
    EXPECT_TRUE(form->LayoutSaved());
    EXPECT_EQ(seen.edits, 1);
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(seen.look_width, 530);
    EXPECT_EQ(seen.look_height, 215);
    EXPECT_EQ(seen.width, 50);
    EXPECT_EQ(seen.height, 50);
    // The list index 2 arrives as 4, so the editor is given an alignment number of its own and not
    // the position in the list.
    EXPECT_EQ(seen.alignment, 4);
    EXPECT_EQ(seen.section, "NEWPANEL");
    EXPECT_EQ(seen.file, root().Directory + "\\touch.ini");
    // findText() returns -1 for an unknown text, so 0 or more means that the typed name has joined
    // the list.
    EXPECT_GE(form->P13bComboBox1->findText(QStringLiteral("NEWPANEL")), 0);
    // The editor exists just for the duration of the edit and is gone once the click returns.
    EXPECT_EQ(form->TouchEditor(), nullptr);
}

TEST_F(TermControlsTest, WithoutAnEditorEditPanelOnlySavesAndKeepsTheNewName) {
    open();
    form->P13bComboBox1->setEditText("OTHER");
    // Cancel turns down the save, so the layout stays unsaved. The typed name joins the list all
    // the same, and no further question or error follows.
    scripted.expect(ui::ModalResult::Cancel);
    ui::click(*form->EditPanelButton);
    EXPECT_EQ(scripted.calls().size(), 1u);
    EXPECT_FALSE(form->LayoutSaved());
    EXPECT_GE(form->P13bComboBox1->findText(QStringLiteral("OTHER")), 0);
}

} // namespace
} // namespace termsetup
