// The item window's side files driven offscreen through the real window over fixture tables:
// notes, slot pictures, the Image page, ingredients and nutrition facts, the change log (two
// real station processes) and the scale update table.
#include "backoffice/items/plu_change_log.h"
#include "backoffice/items/plu_side_files.h"
#include "child_process.h"
#include "platform/fs/paths.h"
#include "platform/ini/ini_file.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/db_controls.h"
#include "platform/ui/form_driver.h"
#include "plu_form_fixture.h"
#include "shared/settings/storetag.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPlainTextEdit>

#include <map>
#include <optional>

namespace plu_test {
namespace {

namespace fs = platform::fs;

// Splits on CR LF and drops the separators. A tail without a terminator gets a visible marker, so
// a comparison with the expected lines fails on it: "a\r\nb" gives "a" and "b<no CR LF>". Empty
// text gives no lines; a lone "\r\n" gives one empty string.
std::vector<std::string> crlf_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start) + "<no CR LF>");
            break;
        }
        lines.push_back(text.substr(start, end - start));
        // Steps over both separator characters. When the text ends in CR LF, start now equals the
        // size and the loop stops without adding an empty last line.
        start = end + 2;
    }
    return lines;
}

// Adds item 123 "Apple" to the base fixture and maps drive C to a folder of the test directory, so
// a Windows path such as C:\PICS\A.JPG reaches the real file c/PICS/A.JPG.
class SideFilesTest : public PluFormTest {
protected:
    void SetUp() override {
        PluFormTest::SetUp();
        add("PLU", [](pd::Table& t) {
            t.FieldByName("CODE").SetAsString("123");
            t.FieldByName("DESC").SetAsString("Apple");
            t.FieldByName("TYPE").SetAsInteger(0);
        });
        // The drive map is set through free functions and would outlive this test object, so the
        // old one is kept for TearDown to put back.
        saved_map = fs::drive_map();
        fs::DriveMap map;
        testsupport::make_dirs(dir.file("c/PICS"));
        map.set_drive('C', dir.file("c"));
        fs::set_drive_map(map);
    }
    // The base goes first, so drive C still points into the test directory while it tears down;
    // only then does the earlier map return.
    void TearDown() override {
        PluFormTest::TearDown();
        fs::set_drive_map(saved_map);
    }

    // A failed Locate is reported with EXPECT, because the ASSERT macros need a void function. The
    // test then runs on from whatever record is current.
    bo::TFrmPLUman& open_on_123() {
        bo::TFrmPLUman& w = open();
        EXPECT_TRUE(w.Table1->Locate("CODE", {std::string("123")}));
        return w;
    }
    std::string notes_file() const { return data() + "/NOTES/P_123.mmo"; }
    std::string images() const { return dir.file("IMAGES"); }
    // Void because ASSERT_TRUE needs it; a failed save leaves this helper only, not the calling
    // test. The 16 by 12 size lets a test tell a rescaled picture from the one written here.
    static void write_picture(const std::string& path, const char* format, Qt::GlobalColor colour = Qt::red) {
        QImage picture(16, 12, QImage::Format_RGB32);
        picture.fill(colour);
        ASSERT_TRUE(picture.save(QString::fromStdString(path), format)) << path;
    }
    // A null label counts as showing nothing, so a negative check alone does not prove that the
    // label exists.
    static bool shows_picture(const QLabel* label) { return label && !label->pixmap().isNull(); }
    std::string text_of_field(bo::TFrmPLUman& w, const char* name) {
        return w.Table1->FieldByName(name).AsString();
    }

    fs::DriveMap saved_map;
};

// ---- notes ----

TEST_F(SideFilesTest, NotesSaveWritesCrLfLinesAndAnEmptyMemoDeletesTheNote) {
    bo::TFrmPLUman& w = open_on_123();
    w.LoadNotes();
    w.mmoOverview->setPlainText("first line\nsecond line");
    pu::click(*w.bbtnNotesSave);
    // The memo holds "\n" between its lines, while the file gets CR LF after each of them, the
    // last included.
    EXPECT_EQ(testsupport::read_whole_file(notes_file()), "first line\r\nsecond line\r\n");

    w.mmoOverview->setPlainText("changed");
    pu::click(*w.bbtnNotesCancel); // Cancel reloads the note
    // Back to the text of the last save. The CR LF at the end of the file does not become an extra
    // empty line in the memo.
    EXPECT_EQ(w.mmoOverview->toPlainText().toStdString(), "first line\nsecond line");

    w.mmoOverview->clear();
    pu::click(*w.bbtnNotesSave);
    EXPECT_FALSE(std::filesystem::exists(notes_file()));
}

TEST_F(SideFilesTest, BrantelEditionKeepsAnEmptyNoteFile) {
    // With this client name in the ini, saving an empty memo leaves a zero-length file where the
    // previous test sees the file deleted.
    main_ini("[CLIENT]\r\nNAME=Brantel Outfitters\r\n");
    testsupport::write_text_file(notes_file(), "old\r\n");
    bo::TFrmPLUman& w = open_on_123();
    w.LoadNotes();
    w.mmoOverview->clear();
    w.SaveNotes();
    ASSERT_TRUE(std::filesystem::exists(notes_file()));
    EXPECT_EQ(testsupport::read_whole_file(notes_file()), "");
}

TEST_F(SideFilesTest, UntouchedMemoWithLoadingOffKeepsTheNote) {
    testsupport::write_text_file(data() + "/i_plumn.ini", "[memo]\r\nload=no\r\n");
    testsupport::write_text_file(notes_file(), "kept\r\n");
    bo::TFrmPLUman& w = open_on_123();
    w.LoadNotes(); // loading is off: the memo stays empty
    EXPECT_TRUE(w.mmoOverview->toPlainText().isEmpty());
    // The memo is empty because nothing was read, not because someone cleared it. The save has to
    // tell the two apart, or it would delete the note as it does for a cleared memo.
    w.SaveNotes();
    EXPECT_EQ(testsupport::read_whole_file(notes_file()), "kept\r\n");
}

TEST_F(SideFilesTest, DeletingTheItemDeletesItsNote) {
    testsupport::write_text_file(notes_file(), "note\r\n");
    bo::TFrmPLUman& w = open_on_123();
    // The record is deleted through the table and not through a button, so removing the note has
    // to be tied to the table's own deletion.
    w.Table1->Delete();
    EXPECT_FALSE(std::filesystem::exists(notes_file()));
}

TEST_F(SideFilesTest, CodesThatCannotNameAFileGetNoSideFiles) {
    // Refused are the empty code, both slashes, the colon, and two dots in a row even in the
    // middle of a name, as in "x..y".
    for (const char* code : {"", "a\\b", "a/b", "c:x", "..", "x..y"})
        EXPECT_FALSE(bo::IsSideFileCode(code)) << code;
    EXPECT_TRUE(bo::IsSideFileCode("123"));
    bo::TFrmPLUman& w = open();
    w.Table1->Append(); // a new item before its code is typed
    EXPECT_EQ(w.NotesFileName(), "");
    w.mmoOverview->setPlainText("text");
    w.SaveNotes();
    // Both pages have text to save at this point, so the empty folders below show that the missing
    // code is what stops the writing.
    w.NutriFactsEdits[0]->SetText("1 cup");
    w.bbtnIngredientSaveClick();
    EXPECT_TRUE(fs::list_directory(data() + "/NOTES").empty());
    EXPECT_TRUE(fs::list_directory(data() + "/NutriFacts").empty());
    // The name is built from the field as it stands, before any Post, so a code that is still
    // being typed is checked too.
    w.Table1->FieldByName("CODE").SetAsString("..\\evil");
    EXPECT_EQ(w.NotesFileName(), "");
    w.Table1->Cancel();
}

TEST_F(SideFilesTest, ShowingTheNotesPageLoadsTheNoteAndASaveThatFailsIsShown) {
    testsupport::write_text_file(notes_file(), "shown\r\n");
    bo::TFrmPLUman& w = open_on_123();
    w.PageControl1->setTabVisible(w.PageControl1->indexOf(w.NotesSheet), true);
    // Making the page current is what loads the note; the test does not call LoadNotes itself.
    w.PageControl1->setCurrentWidget(w.NotesSheet);
    EXPECT_EQ(w.mmoOverview->toPlainText().toStdString(), "shown");

    std::filesystem::remove_all(data() + "/NOTES"); // the folder has disappeared
    w.mmoOverview->setPlainText("new text");
    pu::click(*w.bbtnNotesSave);
    // The failure may come up as an error dialog or as a message. The sum must be one: neither
    // silent nor shown twice.
    EXPECT_EQ(ui.calls_of(pu::CallKind::Error).size() + messages().size(), 1u) << ui.transcript();
    EXPECT_EQ(w.Table1->State(), pd::DataSetState::Browse);
}

// ---- slot pictures ----

TEST_F(SideFilesTest, UpdateWhileEditingSavesTheSlotPictureUnderTheItemCode) {
    main_ini("[PLU_MAINTENANCE]\r\n");
    write_picture(dir.file("c/PICS/A.JPG"), "JPG");
    bo::TFrmPLUman& w = open_on_123();
    w.Table1->Edit();
    // The answer is queued before the click, because the dialog is opened and answered while the
    // click is being handled. The other dialog tests keep the same order.
    ui.expect_file("C:\\PICS\\A.JPG");
    pu::click(*w.UpdatePictureButtons[0]);
    // Slot 1 names its copy after the item code and keeps the extension, so A.JPG becomes 123.JPG.
    // The field gets the bare name without a folder.
    EXPECT_TRUE(std::filesystem::exists(images() + "/123.JPG"));
    EXPECT_EQ(text_of_field(w, "IMAGE"), "123.JPG");
    EXPECT_TRUE(shows_picture(w.TabSheet1Image(1)));
    EXPECT_TRUE(shows_picture(w.SummaryImage));
    // Stored without a trailing backslash, unlike the value LastPictureFolder gives on the Image
    // page.
    EXPECT_EQ(
        platform::IniFile(prog() + "/storedesk.INI").ReadString("PLU_MAINTENANCE", "LastPicturePath", ""),
        "C:\\PICS");
    const auto dialogs = ui.calls_of(pu::CallKind::FileDialog);
    ASSERT_EQ(dialogs.size(), 1u);
    // The dialog runs in Save mode although the file named in it is the source of the copy.
    EXPECT_EQ(dialogs[0].file.mode, pu::FileDialogMode::Save);
    EXPECT_NE(dialogs[0].file.filter.find("Metafiles (*.wmf)"), std::string::npos);
}

TEST_F(SideFilesTest, UpdateInBrowseOnlyRemembersTheFolderAndMetafilesAreRefused) {
    main_ini("[PLU_MAINTENANCE]\r\nLastPicturePath=" + dir.file("c") + "\r\n");
    write_picture(dir.file("c/PICS/A.JPG"), "JPG");
    testsupport::write_text_file(dir.file("c/PICS/B.WMF"), "not a picture Qt reads");
    bo::TFrmPLUman& w = open_on_123();
    ui.expect_file("C:\\PICS\\A.JPG");
    pu::click(*w.UpdatePictureButtons[1]);
    // The dialog starts in the folder read from the ini before the click; the same click then
    // replaces that entry with the folder just chosen.
    EXPECT_EQ(ui.calls_of(pu::CallKind::FileDialog).at(0).file.initial_dir, dir.file("c"));
    // This is the second slot's file name. In browse state nothing is copied, although the folder
    // is remembered.
    EXPECT_FALSE(std::filesystem::exists(images() + "/123_2.JPG"));
    EXPECT_EQ(
        platform::IniFile(prog() + "/storedesk.INI").ReadString("PLU_MAINTENANCE", "LastPicturePath", ""),
        "C:\\PICS");

    // The table is put into edit so that the refusal below comes from the picture's format and not
    // from the browse state.
    w.Table1->Edit();
    ui.expect_file("C:\\PICS\\B.WMF");
    pu::click(*w.UpdatePictureButtons[0]);
    EXPECT_EQ(messages(), std::vector<std::string>{"This picture format is not supported here"});
    EXPECT_EQ(text_of_field(w, "IMAGE"), "");
    EXPECT_FALSE(std::filesystem::exists(images() + "/123.WMF"));
}

// A pasted picture is always a JPEG named code, underscore, slot number, except that slot 1 leaves
// the number out: 123_.jpg for slot 1 and 123_3.jpg for slot 3.
TEST_F(SideFilesTest, PasteNamesTheJpegAfterTheSlotPressed) {
    bo::TFrmPLUman& w = open_on_123();
    QImage picture(10, 10, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    QGuiApplication::clipboard()->setImage(picture);
    w.Table1->Edit();
    w.PastePicture(); // no slot pressed yet
    EXPECT_FALSE(std::filesystem::exists(images() + "/123_.jpg"));

    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // The press goes straight to the picture label, whose handling records the slot that the next
    // paste uses.
    QCoreApplication::sendEvent(w.TabSheet1Image(1), &press);
    EXPECT_EQ(w.PressedPictureSlot(), 1);
    w.PastePicture();
    EXPECT_TRUE(std::filesystem::exists(images() + "/123_.jpg"));
    EXPECT_EQ(text_of_field(w, "IMAGE"), "123_.jpg");

    w.SetPressedPictureSlot(3);
    w.PastePicture();
    EXPECT_TRUE(std::filesystem::exists(images() + "/123_3.jpg"));
    EXPECT_TRUE(shows_picture(w.TabSheet1Image(3)));

    QGuiApplication::clipboard()->setText("no bitmap");
    // The earlier file is removed first, so a paste that wrote anything for slot 3 would show up
    // as a new file.
    std::filesystem::remove(images() + "/123_3.jpg");
    w.PastePicture();
    EXPECT_FALSE(std::filesystem::exists(images() + "/123_3.jpg"));
}

TEST_F(SideFilesTest, ClearingAPictureAsksAndClearsOnlyASavedItemsField) {
    testsupport::make_dirs(images());
    write_picture(images() + "/123.JPG", "JPG");
    bo::TFrmPLUman& w = open_on_123();
    w.Table1->Edit();
    w.Table1->FieldByName("IMAGE").SetAsString("123.JPG");
    w.Table1->Post();

    // A row that has not been posted yet keeps its picture name, even with a Yes queued for the
    // question.
    w.Table1->Append();
    w.Table1->FieldByName("CODE").SetAsString("777");
    w.Table1->FieldByName("IMAGE").SetAsString("123.JPG");
    ui.expect(pu::ModalResult::Yes);
    pu::click(*w.ClearPictureButtons[0]);
    EXPECT_EQ(text_of_field(w, "IMAGE"), "123.JPG"); // a new item: nothing happens
    w.Table1->Cancel();

    ASSERT_TRUE(w.Table1->Locate("CODE", {std::string("123")}));
    w.Table1->Edit();
    ui.expect(pu::ModalResult::No);
    pu::click(*w.ClearPictureButtons[0]);
    EXPECT_EQ(text_of_field(w, "IMAGE"), "123.JPG");
    ui.expect(pu::ModalResult::Yes);
    pu::click(*w.ClearPictureButtons[0]);
    EXPECT_EQ(text_of_field(w, "IMAGE"), "");
    EXPECT_FALSE(shows_picture(w.TabSheet1Image(1)));
    // Clearing a slot empties the field only. The file stays on disk, whereas Delete on the Image
    // page removes it.
    EXPECT_TRUE(std::filesystem::exists(images() + "/123.JPG"));
    const auto questions = ui.calls_of(pu::CallKind::Confirmation);
    ASSERT_FALSE(questions.empty());
    EXPECT_EQ(questions.back().text, "Delete Image?");
}

// ---- Image page ----

TEST_F(SideFilesTest, ImagePageCopiesAPictureFromAnotherFolderWithItsThumbnail) {
    write_picture(dir.file("c/PICS/shelf.bmp"), "BMP");
    bo::TFrmPLUman& w = open_on_123();
    ASSERT_NE(w.DBEdit_ImageName, nullptr);
    ui.expect_file("C:\\PICS\\shelf.bmp");
    w.DBEdit_ImageNameDblClick();
    // The double click puts a browsing table into edit by itself, so the caller need not do it
    // first.
    EXPECT_EQ(w.Table1->State(), pd::DataSetState::Edit);
    EXPECT_EQ(text_of_field(w, "IMAGE"), "shelf.bmp");
    EXPECT_TRUE(std::filesystem::exists(images() + "/shelf.bmp"));
    // The thumbnail is named after the picture plus "_sm.BMP". ASSERT is used because the size
    // check below needs a file to load.
    ASSERT_TRUE(std::filesystem::exists(images() + "/shelf_sm.BMP"));
    // The source is 16 by 12, so the thumbnail has been scaled to a fixed square size and is not a
    // plain copy.
    EXPECT_EQ(QImage(QString::fromStdString(images() + "/shelf_sm.BMP")).size(), QSize(32, 32));
    EXPECT_TRUE(shows_picture(w.Image_Product_Image));
    EXPECT_TRUE(shows_picture(w.Image2));
    EXPECT_EQ(w.LastPictureFolder(), "C:\\PICS\\");
    w.Table1->Post();

    testsupport::write_text_file(dir.file("c/PICS/plan.emf"), "metafile");
    ui.expect_file("C:\\PICS\\plan.emf");
    w.DBEdit_ImageNameDblClick();
    EXPECT_EQ(messages(), std::vector<std::string>{"This picture format is not supported here"});
    // Refusing the metafile leaves the name in the edited row empty, although "shelf.bmp" was
    // posted above.
    EXPECT_EQ(text_of_field(w, "IMAGE"), "");
    EXPECT_FALSE(std::filesystem::exists(images() + "/plan.emf"));
    // Brings "shelf.bmp" back into the row; the Delete steps below need that name.
    w.Table1->Cancel();

    pu::click(*w.Button2); // Delete: nothing while browsing, the name edit is read-only
    EXPECT_TRUE(std::filesystem::exists(images() + "/shelf.bmp"));
    w.Table1->Edit();
    pu::click(*w.Button2);
    EXPECT_FALSE(std::filesystem::exists(images() + "/shelf.bmp"));
    // Delete takes the picture, its thumbnail and the field value together, and the empty image
    // area falls back to the button face colour.
    EXPECT_FALSE(std::filesystem::exists(images() + "/shelf_sm.BMP"));
    EXPECT_EQ(text_of_field(w, "IMAGE"), "");
    EXPECT_FALSE(shows_picture(w.Image_Product_Image));
    EXPECT_EQ(pu::color_of(*w.Image_Product_Image), pu::button_face_color());
}

TEST_F(SideFilesTest, ImagePageShowsAFullPathButDeleteRefusesIt) {
    testsupport::make_dirs(dir.file("c/x"));
    write_picture(dir.file("c/x/y.bmp"), "BMP");
    bo::TFrmPLUman& w = open_on_123();
    w.Table1->Edit();
    // Setting the field is enough to refresh the page. A full path is resolved through the drive
    // map instead of the images folder.
    w.Table1->FieldByName("IMAGE").SetAsString("C:\\x\\y.bmp");
    EXPECT_TRUE(shows_picture(w.Image_Product_Image));
    // For a full path Delete gives one message and leaves both the file and the field alone.
    pu::click(*w.Button2);
    EXPECT_TRUE(std::filesystem::exists(dir.file("c/x/y.bmp")));
    EXPECT_EQ(text_of_field(w, "IMAGE"), "C:\\x\\y.bmp");
    ASSERT_EQ(messages().size(), 1u);

    // A name with no file behind it must also clear the picture shown before, on both image
    // controls.
    w.Table1->FieldByName("IMAGE").SetAsString("missing.jpg");
    EXPECT_FALSE(shows_picture(w.Image_Product_Image));
    EXPECT_FALSE(shows_picture(w.Image2));
    EXPECT_EQ(pu::color_of(*w.Image_Product_Image), pu::button_face_color());
    EXPECT_EQ(pu::color_of(*w.Image2), pu::button_face_color());
}

TEST_F(SideFilesTest, ImageNameTypedWithEnterAndResize) {
    testsupport::make_dirs(images());
    write_picture(images() + "/small.jpg", "JPG");
    bo::TFrmPLUman& w = open_on_123();
    // The window is shown and the page made current first, since keyboard focus needs a visible
    // control.
    w.show();
    w.PageControl1->setCurrentWidget(w.ImageSheet());
    w.Table1->Edit();
    pu::set_focus(*w.DBEdit_ImageName);
    pu::type_text(*w.DBEdit_ImageName, "small.jpg");
    pu::press_key(*w.DBEdit_ImageName, pu::vk::Return);
    EXPECT_EQ(text_of_field(w, "IMAGE"), "small.jpg");
    EXPECT_TRUE(shows_picture(w.Image_Product_Image));
    // The picture already lies in the images folder, so Enter only has to store the name and make
    // the thumbnail.
    EXPECT_TRUE(std::filesystem::exists(images() + "/small_sm.BMP"));

    pu::click(*w.Button1); // Resize to the picture panel
    // Resize rewrites the file on disk: the 16 by 12 picture takes on the size of the image
    // control.
    EXPECT_EQ(QImage(QString::fromStdString(images() + "/small.jpg")).size(), w.Image_Product_Image->size());

    // An empty answer stands for a cancelled dialog; only its title and filter are of interest
    // here.
    ui.expect_file(std::nullopt);
    pu::press_key(*w.DBEdit_ImageName, pu::vk::Return, pu::shift::Alt); // opens the dialog
    EXPECT_EQ(ui.calls_of(pu::CallKind::FileDialog).at(0).file.title, "Select Image File");
    EXPECT_EQ(ui.calls_of(pu::CallKind::FileDialog).at(0).file.filter,
              "*.bmp,*.jpg|*.bmp;*.jpg|All Files|*.*");
}

// ---- ingredients and nutrition facts ----

TEST_F(SideFilesTest, NutritionFileFillsAtMost26EditsAndSavingWrites26Lines) {
    // One file is shorter than the 26 edits and one is longer, to cover both ends of the fill.
    std::string ten, thirty;
    for (int i = 1; i <= 30; ++i) {
        if (i <= 10) ten += "v" + std::to_string(i) + "\r\n";
        thirty += "w" + std::to_string(i) + "\r\n";
    }
    testsupport::write_text_file(data() + "/NutriFacts/P_123.ntf", ten);
    testsupport::write_text_file(data() + "/Ingredients/P_123.ing", "flour\r\nsugar\r\n");
    bo::TFrmPLUman& w = open_on_123();
    ASSERT_EQ(w.NutriFactsEdits.size(), 26u);
    // Cancel reloads both files, so it serves here as the way to load them.
    w.bbtnIngredientCancelClick();
    EXPECT_EQ(w.mmoIngredient->toPlainText().toStdString(), "flour\nsugar");
    EXPECT_EQ(w.NutriFactsEdits[9]->Text(), "v10");
    // Ten lines fill indexes 0 to 9; the edits after them stay blank.
    EXPECT_EQ(w.NutriFactsEdits[10]->Text(), "");

    testsupport::write_text_file(data() + "/NutriFacts/P_123.ntf", thirty);
    w.bbtnIngredientCancelClick();
    EXPECT_EQ(w.NutriFactsEdits[25]->Text(), "w26");
    w.mmoIngredient->clear();
    pu::click(*w.bbtnIngredientSave);
    // An empty ingredient memo deletes its file, as an empty note does.
    EXPECT_FALSE(std::filesystem::exists(data() + "/Ingredients/P_123.ing"));
    const auto lines = crlf_lines(testsupport::read_whole_file(data() + "/NutriFacts/P_123.ntf"));
    ASSERT_EQ(lines.size(), 26u);
    EXPECT_EQ(lines.front(), "w1");
    EXPECT_EQ(lines.back(), "w26");

    for (pu::Edit* edit : w.NutriFactsEdits)
        edit->clear();
    w.bbtnIngredientSaveClick();
    std::string empty_lines;
    for (int i = 0; i < 26; ++i)
        empty_lines += "\r\n";
    // Unlike the ingredients, nutrition facts that are all blank are still written, as 26 empty
    // lines, which keeps each value at its line position.
    EXPECT_EQ(testsupport::read_whole_file(data() + "/NutriFacts/P_123.ntf"), empty_lines);
}

// One typing case: the suffix of the test name, the control's name on the ingredients page, the
// keys typed and the text that must remain.
struct TypedCase {
    const char* name;
    const char* control;
    const char* typed;
    const char* shown;
};
// GoogleTest finds this by its name and uses it to print the parameter, so a failure shows the
// control and the keys.
void PrintTo(const TypedCase& c, std::ostream* os) {
    *os << c.control << " typed \"" << c.typed << "\"";
}

class NutritionKeysTest : public SideFilesTest, public ::testing::WithParamInterface<TypedCase> {};

TEST_P(NutritionKeysTest, TypingKeepsOnlyTheKeysTheEditTakes) {
    bo::TFrmPLUman& w = open_on_123();
    auto& edit = pu::control<pu::Edit>(*w.IngredientsSheet, GetParam().control);
    pu::set_focus(edit);
    // Refused keys are dropped one by one and the rest kept, so "12.5%" in the integer edit ends
    // as "125", not as "12".
    pu::type_text(edit, GetParam().typed);
    EXPECT_EQ(edit.Text(), GetParam().shown);
}

// The generator turns the name member into the test's suffix, so the names must be unique and made
// of characters GoogleTest accepts.
INSTANTIATE_TEST_SUITE_P(Edits, NutritionKeysTest,
                         ::testing::Values(TypedCase{"CaloriesDropsComma", "edCalories", "1,5", "15"},
                                           TypedCase{"CaloriesDropsPoint", "edCalories", "2.5", "25"},
                                           TypedCase{"TotalFatKeepsPoint", "edTotalFat", "2.5", "2.5"},
                                           TypedCase{"TotalFatDropsLetters", "edTotalFat", "a1b", "1"},
                                           TypedCase{"ServingSizeDropsComma", "edServingSize", "1,5 cups",
                                                     "15 cups"},
                                           TypedCase{"PercentIsInteger", "edSodiumPerc", "12.5%", "125"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SideFilesTest, FiltersPassBackspaceAndCharacter16) {
    bo::TFrmPLUman& w = open();
    for (char key : {'\b', char(16), '7'}) {
        // A filter returns the key to let it through and '\0' to swallow it. Backspace has to
        // pass, or typed text could not be corrected.
        EXPECT_EQ(w.FilterNutriFactsDecimal(key), key);
        EXPECT_EQ(w.FilterNutriFactsInteger(key), key);
    }
    EXPECT_EQ(w.FilterNutriFactsInteger('.'), '\0');
    EXPECT_EQ(w.FilterNutriFactsAlphaNumeric(','), '\0');
    EXPECT_EQ(w.FilterNutriFactsAlphaNumeric('x'), 'x');
    pu::set_focus(*w.mmoIngredient);
    // The ingredient memo drops the comma as well but keeps the space.
    pu::type_text(*w.mmoIngredient, "salt, pepper");
    EXPECT_EQ(w.mmoIngredient->toPlainText().toStdString(), "salt pepper");
}

// ---- change log ----

TEST_F(SideFilesTest, SavingAChangedItemAppendsOneBlock) {
    // A fixed clock makes the Date and Time lines of the block predictable.
    clock.set(platform::encode_date(2026, 12, 15) + platform::encode_time(14, 5, 0));
    bo::Session user;
    user.SignIn(5, "Ann", 1);
    bo::TFrmPLUman& w = open_on_123();
    w.SignedInUser = &user;
    // The blanks around the name are deliberate: the log line below must show it trimmed.
    w.ComputerName = [] { return std::string(" ST1 "); };
    const std::string log = data() + "/PluChangeLog.txt";

    w.Table1->Edit();
    w.Table1->FieldByName("PRICE").SetAsFloat(2.5);
    w.Table1->Post();
    auto lines = crlf_lines(testsupport::read_whole_file(log));
    ASSERT_GE(lines.size(), 9u);
    // A block is nine lines, the last of them empty. Only the final nine are compared, as showing
    // items may already have logged saves of its own.
    lines.erase(lines.begin(), lines.end() - 9);
    EXPECT_EQ(lines,
              (std::vector<std::string>{"[PLU Maintenance]", "Date: Dec/15 2026", "Time: 14:05", "User: 5",
                                        "Name: Ann", "PC  : ST1", "Code: 123", "Desc: Apple", ""}));

    // Put into edit and saved unchanged: no block.
    const std::string before = testsupport::read_whole_file(log);
    w.Table1->Edit();
    w.Table1->Post();
    EXPECT_EQ(testsupport::read_whole_file(log), before);
}

TEST_F(SideFilesTest, AChangeLogThatCannotBeWrittenStopsTheSave) {
    // Opening a folder as a file fails, which makes each attempt to write the log fail.
    testsupport::make_dirs(data() + "/PluChangeLog.txt"); // a folder in the file's place
    {
        // Every item has its pricing type, so showing one saves nothing by itself.
        pd::Table t;
        t.SetDatabaseName(data());
        t.SetTableName("PLU");
        t.Open();
        for (t.First(); !t.Eof(); t.Next()) {
            t.Edit();
            t.FieldByName("TYPE").SetAsInteger(0);
            t.Post();
        }
    }
    bo::TFrmPLUman& w = open_on_123();
    w.Table1->Edit();
    w.Table1->FieldByName("DESC").SetAsString("Pear");
    // The log failure comes out of Post and stops it before the record is stored, so the table
    // stays in edit and the user's changes are still there.
    EXPECT_ANY_THROW(w.Table1->Post());
    EXPECT_EQ(w.Table1->State(), pd::DataSetState::Edit);
    w.Table1->Cancel();
    // A second table reads the stored record, independent of the window's own buffer.
    pd::Table t;
    t.SetDatabaseName(data());
    t.SetTableName("PLU");
    t.Open();
    ASSERT_TRUE(t.Locate("CODE", {std::string("123")}));
    EXPECT_EQ(platform::trim(t.FieldByName("DESC").AsString()), "Apple");
}

TEST_F(SideFilesTest, TwoStationsAppendingLeaveWholeBlocks) {
    const std::string log = data() + "/PluChangeLog.txt";
    const std::string helper = testsupport::helper_path("CHANGELOGWRITER");
    ASSERT_FALSE(helper.empty());
    testsupport::ChildProcess a, b;
    // Both writers are started before either is waited for, so that their appends can overlap.
    a.start(helper, {log, "A", "200"});
    b.start(helper, {log, "B", "200"});
    EXPECT_EQ(a.read_line(60000), std::optional<std::string>("done"));
    EXPECT_EQ(b.read_line(60000), std::optional<std::string>("done"));
    EXPECT_EQ(a.wait(), 0);
    EXPECT_EQ(b.wait(), 0);
    const auto lines = crlf_lines(testsupport::read_whole_file(log));
    // 200 blocks of nine lines from each station. A lost block or line changes this count, and a
    // block torn by the other station fails the checks in the loop.
    ASSERT_EQ(lines.size(), 400u * 9u);
    // The number expected next from each station. The stations may interleave in any order, but
    // each one's own blocks must come in sequence.
    std::map<std::string, int> next{{"A", 1}, {"B", 1}};
    for (std::size_t at = 0; at < lines.size(); at += 9) {
        ASSERT_EQ(lines[at], "[PLU Maintenance]") << "block at line " << at;
        // Skips the six characters of "PC  : " to leave the station name.
        const std::string station = lines[at + 5].substr(6);
        ASSERT_TRUE(next.count(station)) << lines[at + 5];
        EXPECT_EQ(lines[at + 6], "Code: " + station + "-" + std::to_string(next[station]++));
        EXPECT_EQ(lines[at + 7], "Desc: Item of station " + station);
        EXPECT_EQ(lines[at + 8], "");
    }
    // The counter moves on after each match, so 200 blocks starting at 1 end at 201.
    EXPECT_EQ(next["A"], 201);
    EXPECT_EQ(next["B"], 201);
}

// ---- scale update table ----

class ScaleFileTest : public SideFilesTest {
protected:
    // Turns on deli scale support in the store tag and builds the SCALEUPD table before a test
    // opens the window. The flag is set in the allocated buffer and Post stores it.
    void SetUp() override {
        SideFilesTest::SetUp();
        shared::TStoreTag s(data(), "StoreTag.Dat");
        s.AllocBuf(static_cast<std::int32_t>(shared::kStoreTagSize));
        s.writeSupportDeliScales(true);
        ASSERT_TRUE(s.Post());
        build("SCALEUPD");
    }
    // Opens its own table on each call, so it reads the stored rows and not a cursor left over
    // from an earlier check.
    std::vector<std::string> scale_codes() {
        pd::Table t;
        t.SetDatabaseName(data());
        t.SetTableName("SCALEUPD");
        t.Open();
        std::vector<std::string> codes;
        for (t.First(); !t.Eof(); t.Next())
            codes.push_back(platform::trim(t.FieldByName("CODE").AsString()));
        return codes;
    }
    // Goes through Edit and Post on the window's table, since the scale table is updated as part
    // of saving the item.
    void save(bo::TFrmPLUman& w, int type, bool send, bool price100 = false) {
        w.Table1->Edit();
        w.Table1->FieldByName("TYPE").SetAsInteger(type);
        w.Table1->FieldByName("SENDSCALE").SetAsBoolean(send);
        w.Table1->FieldByName("PRICE100").SetAsBoolean(price100);
        w.Table1->Post();
    }
};

// Steps one item through the classes. TYPE 6 gives 1, or 3 with PRICE100; TYPE 0 with SENDSCALE
// gives 2; TYPE 1 gives 0 even with SENDSCALE. A class other than 0 puts the code in the table,
// and 0 takes it out.
TEST_F(ScaleFileTest, SavesAddAndRemoveTheItemCodeByScaleClass) {
    bo::TFrmPLUman& w = open_on_123();
    save(w, 6, false);
    EXPECT_EQ(bo::TFrmPLUman::ScaleClass(*w.Table1), 1);
    save(w, 6, false, true);
    EXPECT_EQ(bo::TFrmPLUman::ScaleClass(*w.Table1), 3);
    EXPECT_EQ(scale_codes(), std::vector<std::string>{"123"}); // added once
    // TYPE 0 without SENDSCALE takes the code out again, so an item that stops being a scale item
    // leaves no row behind.
    save(w, 0, false);
    EXPECT_TRUE(scale_codes().empty());
    save(w, 0, true);
    EXPECT_EQ(bo::TFrmPLUman::ScaleClass(*w.Table1), 2);
    EXPECT_EQ(scale_codes(), std::vector<std::string>{"123"});
    save(w, 1, true);
    EXPECT_EQ(bo::TFrmPLUman::ScaleClass(*w.Table1), 0);
    EXPECT_TRUE(scale_codes().empty());
    // The Ingredient page's Save sends the item as it is being edited.
    w.Table1->Edit();
    w.Table1->FieldByName("TYPE").SetAsInteger(6);
    w.bbtnIngredientSaveClick();
    EXPECT_EQ(scale_codes(), std::vector<std::string>{"123"});
    // The row was never posted; the code was sent from the values still being edited.
    w.Table1->Cancel();
}

TEST_F(ScaleFileTest, NothingIsTouchedWithoutDeliScalesOrTheTable) {
    shared::TStoreTag s(data(), "StoreTag.Dat");
    s.writeSupportDeliScales(false);
    ASSERT_TRUE(s.Post());
    {
        bo::TFrmPLUman& w = open_on_123();
        save(w, 6, false);
        EXPECT_TRUE(scale_codes().empty());
    }
    s.writeSupportDeliScales(true);
    ASSERT_TRUE(s.Post());
    // Without the table (and its layout, from which the window would build it again).
    window.reset();
    std::vector<std::filesystem::path> scale_files;
    // Matches on the stem in any letter case, so the table, its layout and any other file of that
    // name are all caught.
    for (const auto& entry : std::filesystem::directory_iterator(data()))
        if (platform::upper_text(entry.path().stem().string()) == "SCALEUPD")
            scale_files.push_back(entry.path());
    // Without this check the test could pass with nothing removed.
    ASSERT_FALSE(scale_files.empty());
    for (const auto& path : scale_files)
        std::filesystem::remove(path);
    bo::TFrmPLUman& w = open_on_123();
    save(w, 6, false);
    // The save must go through without the table and must not create it again.
    for (const auto& entry : std::filesystem::directory_iterator(data()))
        EXPECT_NE(platform::upper_text(entry.path().stem().string()), "SCALEUPD") << entry.path();
}

TEST_F(ScaleFileTest, SendToScaleGroupOnlyForNormalPricing) {
    bo::TFrmPLUman& w = open_on_123();
    w.DBComboBoxP1E21->SetItemIndex(0);
    w.ShowSendScaleGroup();
    // isHidden reads the group's own flag. isVisible would also be false whenever the window
    // around it is not shown.
    EXPECT_FALSE(w.GroupBoxScale->isHidden());
    w.DBComboBoxP1E21->SetItemIndex(6);
    w.ShowSendScaleGroup();
    EXPECT_TRUE(w.GroupBoxScale->isHidden());
}

} // namespace
} // namespace plu_test
