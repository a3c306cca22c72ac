// Tests of the touch key editor: the key layout worked out without widgets, then the editor
// window opened through its "Edit Panel" calls on touch files written here, with grabbed
// pixels for the key faces.
#include "termsetup/touch_editor.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/ui/scripted_ui.h"
#include "shared/screen/screen_info.h"
#include "temp_dir.h"
#include "term_form_fixture.h"
#include "termsetup/term_controls.h"
#include "termsetup/touch_layout.h"

namespace termsetup {
namespace {

namespace ui = platform::ui;
using testing_support::test_family;

// ---- The layout without widgets ----

class TouchLayoutTest : public testsupport::DataDirTest {
protected:
    std::string file = dir.file("touch.ini");
    // Replaces the whole file with the text and reads one menu back, so a test controls every line
    // the reader sees.
    TouchMenu read(const std::string& text, const std::string& name = "SALES") {
        testsupport::write_text_file(file, text);
        return ReadTouchMenu(file, name);
    }
};

TEST_F(TouchLayoutTest, AKeyOnTheGridGetsItsRectangleFromColumnRowAndUnits) {
    // Left is 5 + 2 * 60 = 125 and top is 5 + 1 * 40 = 45. The size is the units less one margin,
    // which leaves the gap to the next key: 1.5 * 60 - 5 = 85 by 40 - 5 = 35.
    const TouchMenu menu = read("[SALES]\nSIZE=60,40\nMARGIN=5\nKEYCOUNT=1\nKEY01=2,1,A,Caption,,1.5,1\n");
    const std::vector<TouchKeyPlacement> keys = PlaceTouchKeys(menu, menu.Grid());
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].Rect.Left, 125);
    EXPECT_EQ(keys[0].Rect.Top, 45);
    EXPECT_EQ(keys[0].Rect.Width, 85);
    EXPECT_EQ(keys[0].Rect.Height, 35);
}

TEST_F(TouchLayoutTest, NumbersCountLinesOfThreeFieldsAndTagsCarryEntryModifiersAndHome) {
    const TouchMenu menu = read("[SALES]\nSIZE=60,40\nMARGIN=5\nKEYCOUNT=6\n"
                                "KEY01=0,0,A,First\n"
                                "KEY02=1,0\n" // too short: no number
                                "KEY03=1,0,[CTRL]F5,Second,,1,1,,,,,HOME\n"
                                "KEY04=2,0,[SHIFT]\n"           // exactly a modifier word: a key press
                                "KEY05=3,0,KEYBDTAG[PLU],Tag\n" // keyboard tag: a number, no button
                                "KEY06=4,0,,Bare\n");           // no action: a button, no entry
    const std::vector<TouchKeyPlacement> keys = PlaceTouchKeys(menu, menu.Grid());
    ASSERT_EQ(keys.size(), 5u);
    std::vector<int> numbers, positions;
    for (const TouchKeyPlacement& key : keys) {
        numbers.push_back(key.Number);
        positions.push_back(key.EntryPosition);
    }
    // KEY02 is skipped, so KEY03 gets number 2 and the six lines yield five keys. Entry positions
    // start at 2, as the editor's list holds the menu itself first, and 0 stands for a key without
    // an entry.
    EXPECT_EQ(numbers, (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(positions, (std::vector<int>{2, 3, 4, 0, 0}));
    // The low twelve bits of a tag hold the entry position, here 3. Above them stand 0x40000,
    // which both tags checked here carry, the modifier, 0x4000 for [CTRL], and 0x80000 for HOME.
    // The 4095 below fills all twelve bits, the largest position that leaves the higher ones
    // alone.
    EXPECT_EQ(keys[1].Tag, 0x40000 + 0x4000 + 0x80000 + 3);
    EXPECT_EQ(TouchTagEntryPosition(keys[1].Tag), 3);
    EXPECT_FALSE(keys[3].Button);
    EXPECT_TRUE(keys[4].Button);
    EXPECT_FALSE(keys[4].Entry);
    EXPECT_EQ(TouchKeyTag(4095, 0x2000 | 0x8000, false), 0x40000 + 0x2000 + 0x8000 + 4095);
}

TEST_F(TouchLayoutTest, AKeyCountBeyondTwelveBitsReadsAsTheMostATagHolds) {
    std::string text = "[SALES]\nKEYCOUNT=5000\n";
    for (int n = 4094; n <= 4097; ++n)
        text += "KEY" + std::to_string(n) + "=0,0,A\n";
    const TouchMenu menu = read(text);
    // Of KEY4094 to KEY4097 only the first two fit in twelve bits, and the numbers without a line
    // add no empty keys. Number is the one written in the file here, whereas a placement's Number
    // is counted over the usable lines.
    ASSERT_EQ(menu.Keys.size(), 2u);
    EXPECT_EQ(menu.Keys.back().Number, kMaxTouchKeys);
}

struct FieldsCase {
    const char* name;
    const char* section;
    // The order is comment, height, width, margin: the height comes before the width although SIZE
    // gives the width first.
    TouchGridFields fields;
};
void PrintTo(const FieldsCase& c, std::ostream* os) {
    *os << c.name;
}
class FileMenuFieldsTest : public ::testing::TestWithParam<FieldsCase> {};

TEST_P(FileMenuFieldsTest, CommentMarginAndSizeSplitAtItsComma) {
    std::vector<std::string> lines;
    std::string text = GetParam().section;
    // Each section text ends in a newline, which this loop relies on to reach the end.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    EXPECT_EQ(FileMenuFields(lines), GetParam().fields);
}

// SIZE=60 without a comma fills neither height nor width. A height longer than six characters is
// cut, 123456789 to 123456. A missing line leaves its field empty.
INSTANTIATE_TEST_SUITE_P(Sections, FileMenuFieldsTest,
                         ::testing::Values(FieldsCase{"Full",
                                                      "COMMENT=Drinks\nMARGIN=5\nSIZE=60,40\n",
                                                      {"Drinks", "40", "60", "5"}},
                                           FieldsCase{"NoComma", "MARGIN=3\nSIZE=60\n", {"", "", "", "3"}},
                                           FieldsCase{
                                               "LongHeight", "SIZE=6,123456789\n", {"", "123456", "6", ""}},
                                           FieldsCase{"Empty", "KEYCOUNT=0\n", {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TouchGridFieldsTest, ANewMenuTakesItsGridFromTheFontAndFieldsReadRounded) {
    // The margin is the first argument, the width five times that, and the height 2.5 times the
    // second argument: 37.5 gives 38 but 32.5 gives 32, so halves go to the even number.
    EXPECT_EQ(NewMenuFields(7, 15), (TouchGridFields{"New Panel", "38", "35", "7"}));
    EXPECT_EQ(NewMenuFields(6, 13), (TouchGridFields{"New Panel", "32", "30", "6"}));
    // Text that is not a number and an empty field both read as 0, without an error.
    const TouchGrid grid = GridOfFields({"", "40.6", "x", ""});
    EXPECT_EQ(grid.UnitHeight, 41);
    EXPECT_EQ(grid.UnitWidth, 0);
    EXPECT_EQ(grid.Margin, 0);
    EXPECT_EQ(CentredCaptionOffset(100, 15), 37);
    EXPECT_EQ(CentredCaptionOffset(20, 17), 0);
}

// ---- The editor window ----

class TouchEditorTest : public testsupport::DataDirTest {
protected:
    std::string file = dir.file("touch.ini");
    shared::FixedScreenInfo screen{1024, 768, {test_family(), 8}, {test_family()}};
    shared::LayoutFont area_font{test_family(), 10};
    ui::ScriptedUi scripted;
    ui::ScopedUi scoped{scripted};
    // Declared after the scripted interface and the screen it is built on, so that it is destroyed
    // before them.
    std::unique_ptr<TForm_TouchScreen> editor;
    bool shown_modally = false;

    // The shown state and the look are set before EditPanel, which loads the section and runs the
    // dialog. The scripted answer closes it at once, and the tests then work on the editor as it
    // stands after closing. Comparing addresses shows that the editor itself ran modally and not
    // some other dialog.
    TForm_TouchScreen& open(const std::string& section, bool panel_shown = true) {
        editor = std::make_unique<TForm_TouchScreen>(scripted, screen);
        if (panel_shown) editor->SetPanelShown(true);
        editor->SetPanelLook(215, 530, area_font, 0xFFFFFF);
        scripted.expect_dialog([this](QDialog& dialog) {
            shown_modally = &dialog == editor.get();
            return ui::ModalResult::OK;
        });
        editor->EditPanel(file, section, 530, 215, 4);
        EXPECT_TRUE(shown_modally);
        return *editor;
    }
    // A key's button sits in a holder widget, and it is the holder that carries the key's
    // rectangle on the panel. Index 0 is the menu's own entry, so the keys start at 1.
    QWidget* holder_of(int entry) const {
        return editor->Entries[static_cast<std::size_t>(entry)].Info.Control->parentWidget();
    }
    std::vector<std::string> menu_names() const {
        std::vector<std::string> names;
        for (int i = 0; i < editor->ComboBox1->count(); ++i)
            names.push_back(editor->ComboBox1->itemText(i).toStdString());
        return names;
    }
};

// With KEY02 too short and KEY04 a keyboard tag, the four key lines of SALES yield two buttons.
// FRONT is no section of its own but a name that the table maps to SALES.
constexpr const char* kTwoMenus = "[CROSS_REF_TABLE]\nFRONT=SALES\n"
                                  "[SALES]\nCOMMENT=Till keys\nSIZE=60,40\nMARGIN=5\nKEYCOUNT=4\n"
                                  "KEY01=0,0,A,Apple\n"
                                  "KEY02=1,0\n"
                                  "KEY03=2,1,[CTRL]F5,Fkey,,1.5,1,,,,,HOME\n"
                                  "KEY04=0,1,KEYBDTAG[PLU],Hidden\n"
                                  "[DRINKS]\nSIZE=50,50\nMARGIN=2\nKEYCOUNT=1\nKEY01=0,0,B,Beer\n";

TEST_F(TouchEditorTest, ANewMenuNameIsAddedWithTheGridOfTheAreaFont) {
    testsupport::write_text_file(file, kTwoMenus);
    TForm_TouchScreen& form = open("TYPED_PANEL");
    EXPECT_EQ(form.ComboBox1->currentText().toStdString(), "TYPED_PANEL");
    EXPECT_TRUE(form.KeyButtons().empty());
    // The expected grid is worked out from the same font the editor was given, so the test does
    // not depend on the metrics of one particular font. By default nearbyint rounds halves to
    // even, as NewMenuFields does.
    const QFontMetrics metrics(ToQFont(area_font));
    const int margin = metrics.horizontalAdvance(QStringLiteral("_"));
    EXPECT_EQ(form.Edit1->text().toStdString(), "New Panel");
    EXPECT_EQ(form.Edit4->text().toInt(), margin);
    EXPECT_EQ(form.Edit3->text().toInt(), 5 * margin);
    EXPECT_EQ(form.Edit2->text().toInt(), static_cast<int>(std::nearbyint(2.5 * metrics.height())));
    EXPECT_EQ(form.Margin, margin);
    EXPECT_EQ(form.UnitWidth, 5 * margin);
    EXPECT_EQ(form.UnitHeight, form.Edit2->text().toInt());
    EXPECT_TRUE(form.Saved);
}

TEST_F(TouchEditorTest, TheMainMenuWithoutItsSectionStandsFirstAndOpensEmpty) {
    testsupport::write_text_file(file, kTwoMenus);
    TForm_TouchScreen& form = open("PANEL_MAINMENU");
    // DRINKS stands before SALES though the file has them the other way round, and the cross
    // reference table is not listed as a menu.
    EXPECT_EQ(menu_names(), (std::vector<std::string>{"PANEL_MAINMENU", "DRINKS", "SALES"}));
    EXPECT_EQ(form.ComboBox1->currentIndex(), 0);
    for (QLineEdit* edit : {form.Edit1, form.Edit2, form.Edit3, form.Edit4})
        EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_EQ(form.UnitWidth, 0);
    EXPECT_EQ(form.UnitHeight, 0);
    EXPECT_EQ(form.Margin, 0);
    EXPECT_TRUE(form.KeyButtons().empty());
}

TEST_F(TouchEditorTest, AMappedNameShowsItsSectionWithGridKeysAndTags) {
    testsupport::write_text_file(file, kTwoMenus);
    TForm_TouchScreen& form = open("FRONT");
    // SectionName keeps the name that was asked for, while LoadedSection is the section it maps
    // to.
    EXPECT_EQ(form.SectionName, "FRONT");
    EXPECT_EQ(form.LoadedSection, "SALES");
    EXPECT_EQ(form.ComboBox1->currentText().toStdString(), "SALES");
    EXPECT_EQ(form.Edit1->text().toStdString(), "Till keys");
    EXPECT_EQ(form.UnitWidth, 60);
    EXPECT_EQ(form.UnitHeight, 40);
    EXPECT_EQ(form.Margin, 5);
    // The keyboard-tag key has no button; the short line takes no number.
    ASSERT_EQ(form.KeyButtons().size(), 2u);
    ASSERT_EQ(form.Entries.size(), 3u);
    EXPECT_EQ(form.Entries[0].Info.Kind, TMenuList_info::kMenu);
    EXPECT_EQ(form.Entries[0].Info.Container->objectName().toStdString(), "sDrawbox_0_0Mc");
    EXPECT_EQ(form.Entries[2].Name, "F5");
    // The file's KEY03 is number 2, as KEY02 takes none, yet its tag holds position 3, because
    // positions count from 1 and the menu's entry comes first.
    EXPECT_EQ(form.Entries[2].Info.KeyNumber, 2);
    EXPECT_EQ(holder_of(2)->geometry(), QRect(125, 45, 85, 35));
    auto* key = static_cast<QToolButton*>(form.Entries[2].Info.Control);
    EXPECT_EQ(key->property("tag").toInt(), 0x40000 + 0x4000 + 0x80000 + 3);
    key->click();
    // SelectedKey points into Entries, so it holds only as long as these entries do; switching
    // menus has to reset it.
    EXPECT_EQ(form.SelectedKey, &form.Entries[2].Info);
    static_cast<QToolButton*>(form.Entries[1].Info.Control)->click();
    EXPECT_EQ(form.SelectedKey, &form.Entries[1].Info);
}

TEST_F(TouchEditorTest, GridEditsWaitTheirDelayAndRelayoutTheKeys) {
    testsupport::write_text_file(file, kTwoMenus);
    TForm_TouchScreen& form = open("SALES");
    EXPECT_EQ(form.PendingLayoutEdit, nullptr); // the load's own field changes are ignored
    EXPECT_TRUE(form.Saved);

    // The comment is not part of the grid, so changing it neither waits for the timer nor marks
    // the menu as unsaved.
    form.Edit1->setText(QStringLiteral("Other comment"));
    EXPECT_EQ(form.PendingLayoutEdit, nullptr);
    EXPECT_TRUE(form.Saved);

    // Typing 6 then 65 within the delay applies only 65.
    form.Edit3->setText(QStringLiteral("6"));
    form.Edit3->setText(QStringLiteral("65"));
    EXPECT_EQ(form.UnitWidth, 60);
    EXPECT_EQ(form.PendingLayoutEdit, form.Edit3);
    EXPECT_TRUE(form.LayoutTimer->isActive());
    // Called directly, so the test need not wait for the timer to run out.
    form.ApplyPendingLayoutEdit();
    EXPECT_EQ(form.UnitWidth, 65);
    EXPECT_FALSE(form.Saved);
    // Left is 5 + 2 * 65 = 135, and the width 1.5 * 65 - 5 = 92.5 comes out as 93.
    EXPECT_EQ(holder_of(2)->geometry(), QRect(5 + 130, 45, 93, 35));
    EXPECT_EQ(holder_of(1)->geometry(), QRect(5, 5, 60, 35));

    // Another field applies the waiting one at once.
    form.Edit3->setText(QStringLiteral("70"));
    form.Edit2->setText(QStringLiteral("50"));
    EXPECT_EQ(form.UnitWidth, 70);
    EXPECT_EQ(form.UnitHeight, 40);
    EXPECT_EQ(form.PendingLayoutEdit, form.Edit2);
    form.ApplyPendingLayoutEdit();
    EXPECT_EQ(holder_of(2)->geometry(), QRect(5 + 140, 5 + 50, 100, 45));

    // An empty margin changes nothing; a value equal to the grid is no change either.
    scripted.expect(ui::ModalResult::Yes); // "Save Changes"
    form.SaveOpenMenu();
    form.Edit4->setText(QString());
    form.ApplyPendingLayoutEdit();
    EXPECT_EQ(form.Margin, 5);
    EXPECT_TRUE(form.Saved);
    form.Edit4->setText(QStringLiteral("5"));
    form.ApplyPendingLayoutEdit();
    EXPECT_TRUE(form.Saved);
    form.Edit4->setText(QStringLiteral("8"));
    form.ApplyPendingLayoutEdit();
    // Only the position follows the new margin here: the size stays 70 - 5 = 65 by 50 - 5 = 45.
    EXPECT_EQ(holder_of(1)->geometry(), QRect(8, 8, 65, 45));
    EXPECT_FALSE(form.Saved);
}

TEST_F(TouchEditorTest, SwitchingMenusClearsTheOldKeysAndTheListKeepsItsIndexAcrossARebuild) {
    testsupport::write_text_file(file, kTwoMenus);
    TForm_TouchScreen& form = open("SALES");
    static_cast<QToolButton*>(form.Entries[1].Info.Control)->click();
    form.Edit3->setText(QStringLiteral("99"));
    form.ApplyPendingLayoutEdit();
    ASSERT_FALSE(form.Saved);

    scripted.expect(ui::ModalResult::No); // "Save Changes": the edits are dropped
    form.ComboBox1->setCurrentIndex(form.ComboBox1->findText(QStringLiteral("DRINKS")));
    EXPECT_EQ(form.LoadedSection, "DRINKS");
    EXPECT_EQ(form.SelectedKey, nullptr);
    EXPECT_TRUE(form.Saved);
    ASSERT_EQ(form.KeyButtons().size(), 1u);
    EXPECT_EQ(form.Entries.size(), 2u);
    // A second scroll area would mean that the old menu's keys were still on the panel.
    EXPECT_EQ(form.sDrawbox_0_0M->findChildren<QScrollArea*>().size(), 1);
    EXPECT_EQ(form.UnitWidth, 50);
    // Nothing was written.
    EXPECT_EQ(testsupport::read_whole_file(file), kTwoMenus);
    EXPECT_EQ(scripted.calls_of(ui::CallKind::Confirmation).size(), 1u);

    const int index = form.ComboBox1->currentIndex();
    // A new file object makes the editor rebuild its list. With no unsaved edits there is nothing
    // to ask, so no answer is queued.
    form.SetIniFile(std::make_unique<Tmy_IniFile>(file));
    EXPECT_EQ(form.ComboBox1->currentIndex(), index);
    EXPECT_EQ(form.LoadedSection, "DRINKS");
}

TEST_F(TouchEditorTest, WithTheTouchPanelHiddenTheEditorOpensEmpty) {
    testsupport::write_text_file(file, kTwoMenus);
    // Without SetPanelShown the dialog still opens, but nothing is loaded, not even the menu's own
    // entry.
    TForm_TouchScreen& form = open("SALES", false);
    EXPECT_EQ(form.ComboBox1->count(), 0);
    EXPECT_TRUE(form.KeyButtons().empty());
    EXPECT_TRUE(form.Entries.empty());
}

TEST_F(TouchEditorTest, AMissingFileOpensANewMenu) {
    // With no file at all the main menu starts with the new panel's values, unlike a file that
    // merely lacks the section, where the fields stay empty.
    TForm_TouchScreen& form = open("PANEL_MAINMENU");
    EXPECT_EQ(form.Edit1->text().toStdString(), "New Panel");
    EXPECT_GT(form.UnitWidth, 0);
    EXPECT_TRUE(form.KeyButtons().empty());
}

// ---- Key faces ----

std::vector<int> dark_rows(const QImage& image) {
    // A row is listed once, at its first dark pixel, and from the top down, so front() and back()
    // are the caption's upper and lower edge. The yellow key colour comes to a grey of 215, so of
    // the colours used here only the black caption falls below 100. A picture without dark pixels
    // gives an empty list, which has no front() or back().
    std::vector<int> rows;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 100) {
                rows.push_back(y);
                break;
            }
    return rows;
}

QImage face(int width, int height, char justification, const std::string& caption) {
    QImage image(width, height, QImage::Format_RGB32);
    // The white ground makes the pixels that DrawKeyFace leaves alone stand out from the yellow it
    // fills with.
    image.fill(Qt::white);
    QPainter canvas(&image);
    QFont font(QString::fromStdString(test_family()));
    font.setPointSize(10);
    TForm_TouchScreen::DrawKeyFace(canvas, width, height, justification, font, Qt::black, QColor(255, 255, 0),
                                   caption);
    return image;
}

TEST(TouchKeyFaceTest, TheKeyColourFillsInsideTheBorderAndCaptionsStandByJustification) {
    test_family();
    const QImage centred = face(80, 120, 'C', "Ab");
    EXPECT_EQ(centred.pixel(0, 0), QColor(Qt::white).rgb());
    EXPECT_EQ(centred.pixel(1, 1), QColor(255, 255, 0).rgb());
    // On a key of 80 x 120 the fill runs from 1, 1 to 76, 116, which leaves one pixel free at the
    // left and top and three at the right and bottom.
    EXPECT_EQ(centred.pixel(76, 116), QColor(255, 255, 0).rgb());
    EXPECT_EQ(centred.pixel(77, 117), QColor(Qt::white).rgb());
    const std::vector<int> rows = dark_rows(centred);
    ASSERT_FALSE(rows.empty());
    const int middle = (rows.front() + rows.back()) / 2;
    EXPECT_NEAR(middle, 60, 12);

    const std::vector<int> left = dark_rows(face(80, 120, 'L', "Ab"));
    ASSERT_FALSE(left.empty());
    // With 'L' the caption stands at the top of the key: its last dark row lies above 25, where
    // the centred one is near 60.
    EXPECT_LT(left.back(), 25);

    // "|" breaks lines: two lines reach lower than one.
    EXPECT_GT(dark_rows(face(80, 120, 'L', "Ab|Cd")).back(), left.back() + 8);
}

} // namespace
} // namespace termsetup
