// Tests of the journal viewer window offscreen: listing and showing files, moving between
// bookmarks by buttons and keys, find with its history, print on the program's current
// printer and copy, signature images, the options file and the captions.
#include "backoffice/daily/journal_form.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QImage>
#include <QMimeData>
#include <QPainter>
#include <QPointer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "../../platform/report/report_test_support.h"
#include "backoffice/reporting/reporting_context.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/report/printer.h"
#include "platform/text/strings.h"
#include "platform/ui/controls.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_ui.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "temp_dir.h"

namespace {

namespace ui = platform::ui;
namespace jr = bo::journal;

// Ends the last line with CR LF too, so a trailing "" in the list becomes a real blank line: {"A",
// ""} gives "A\r\n\r\n", which reads back as two lines. The row numbers expected in the tests
// count on this.
std::string crlf(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines)
        text += line + "\r\n";
    return text;
}

// Three sales behind a line of text; the last line is blank.
const std::vector<std::string> kThreeSales = {"STORE OPENED",
                                              "01/15/25 10:00 #1",
                                              "",
                                              "BREAD 2.00",
                                              "----------",
                                              "TOTAL 2.00",
                                              "",
                                              "01/15/25 10:05 #2",
                                              "",
                                              "MILK -1.00",
                                              "----------",
                                              "TOTAL 1.00",
                                              "",
                                              "01/15/25 10:10 #3",
                                              "",
                                              "EGGS 3.00",
                                              "----------",
                                              "TOTAL 3.00",
                                              ""};

// A 24-bit bitmap of the given size in one colour.
void write_bitmap(const std::string& path, int width, int height, QColor color) {
    // RGB32 carries no alpha, which is why the saved BMP has 24 bits a pixel.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(color);
    // QImage::save does not create folders, and the SigCap folder used by the signature test is
    // not made by SetUp.
    testsupport::make_dirs(platform::fs::ExtractFilePath(path));
    // A failed ASSERT here leaves this helper but not the calling test, which would go on without
    // its bitmap.
    ASSERT_TRUE(image.save(QString::fromStdString(path), "BMP"));
}

// Each test gets a temporary data folder whose store record names one terminal folder. Tests put
// journals into that folder with journal(), then call open(), which builds the window and runs its
// activation step. Files written after open() would come too late for the first listing.
class JournalFormTest : public testsupport::DataDirTest {
protected:
    // Declared before `scoped`, which refers to it: members are destroyed in reverse order, so the
    // script outlives the scope that uses it.
    ui::ScriptedUi script;
    ui::ScopedUi scoped{script};
    shared::SetupContext setup;
    std::string term;
    // A QPointer turns null when the window is destroyed. The closing tests read that as proof
    // that the window deleted itself, and TearDown then has nothing left to delete.
    QPointer<bo::TJrnl_frm> form;

    // The folders have to exist before the store record is posted into the data folder.
    void SetUp() override {
        setup.DataDir = dir.file("data");
        setup.current_directory = dir.file("office");
        term = dir.file("term1");
        testsupport::make_dirs(setup.DataDir);
        testsupport::make_dirs(setup.current_directory);
        testsupport::make_dirs(term);
        shared::TStoreTag store(setup.DataDir, "StoreTag.Dat");
        store.AllocBuf(static_cast<std::int32_t>(shared::kStoreTagSize));
        // This entry is where a viewer without an options file gets its starting folder; the first
        // test finds the same path in Edit1.
        store.writeTerminalDirs(0, term);
        ASSERT_TRUE(store.Post());
    }
    // The pointer is null after a test in which the window closed itself, and deleting null does
    // nothing.
    void TearDown() override { delete form.data(); }

    void journal(const std::string& name, const std::vector<std::string>& lines) {
        testsupport::write_text_file(term + "/" + name, crlf(lines));
    }
    // Nothing but the QPointer holds the new window, so a second call is right only after the
    // earlier window is gone; otherwise that one would never be deleted. `reporting` may stay null
    // for tests that do not print.
    bo::TJrnl_frm& open(bo::ReportingContext* reporting = nullptr) {
        form = new bo::TJrnl_frm(setup, script, reporting, true);
        form->resize(1000, 700);
        form->Show();
        // The timer's handler is called directly, so the files are listed on return without
        // running an event loop or waiting.
        form->Activation_timerTimer();
        return *form;
    }
    // FormKeyDown takes the code by reference and sets it to 0 when it has used the key. The
    // result is therefore 0 for a handled key and the same code for one left alone.
    int key(int code, ui::ShiftState shift) {
        form->FormKeyDown(code, shift);
        return code;
    }
};

TEST_F(JournalFormTest, ListsTheFirstTerminalsJournalsAndShowsTheFirstAtOnce) {
    journal("J250114.001", {"A"});
    journal("J250115.001", kThreeSales);
    bo::TJrnl_frm& f = open();
    EXPECT_EQ(f.Caption(), bo::kJournalDefaultCaption);
    EXPECT_EQ(f.TitlePanel->Caption(), bo::kJournalDefaultCaption);
    EXPECT_EQ(f.Panel3->Caption(), "Journals");
    EXPECT_EQ(f.Panel5->Caption(), "Journal Contents");
    EXPECT_TRUE(platform::same_text(f.Edit1->Text(), term)) << f.Edit1->Text();
    ASSERT_EQ(f.TreeView->topLevelItemCount(), 2);
    // The newest file comes first although it was written second. Sizes are cut to whole K, so a
    // journal of less than 1024 bytes shows 0K.
    EXPECT_EQ(f.TreeView->topLevelItem(0)->text(0).toStdString(), "Jan 15 25   0K");
    EXPECT_EQ(f.TreeView->currentItem(), f.TreeView->topLevelItem(0));
    EXPECT_EQ(f.View().lines.size(), kThreeSales.size());
    // Bookmarks are zero-based rows: the three sale headers stand at 1, 7 and 13 of kThreeSales.
    EXPECT_EQ(f.View().transactions, (std::vector<int>{1, 7, 13}));
    // Row 9 is "MILK -1.00", a negative amount before its sale's separator.
    EXPECT_EQ(f.View().exceptions, (std::vector<int>{9}));
    EXPECT_EQ(f.DrawGrid1->rowCount(), static_cast<int>(kThreeSales.size()));
    EXPECT_EQ(f.Panel6->Caption(), "Jan 15 25   0K");
    // The store number is taken from the extension .001.
    EXPECT_EQ(f.ShownStore(), 1);
    // The other file replaces the view.
    f.TreeView->setCurrentItem(f.TreeView->topLevelItem(1));
    // Selecting the item is enough to load its file; no button is pressed. One line left means the
    // nineteen old rows were replaced, not added to.
    EXPECT_EQ(f.View().lines.size(), 1u);
    EXPECT_EQ(f.Panel6->Caption(), "Jan 14 25   0K");
}

TEST_F(JournalFormTest, NextStopsOnTheLastBookmarkAndPreviousOnTheFirst) {
    journal("J250115.001", kThreeSales);
    bo::TJrnl_frm& f = open();
    // Row 0 lies before the first bookmark at 1, which sets up the edge case of the next click.
    ASSERT_EQ(f.CurrentRow(), 0);
    f.BitBtn3Click(); // previous before the first transaction: the first
    EXPECT_EQ(f.CurrentRow(), 1);
    f.BitBtn4Click();
    EXPECT_EQ(f.CurrentRow(), 7);
    f.BitBtn4Click();
    EXPECT_EQ(f.CurrentRow(), 13);
    f.BitBtn4Click(); // next on the last stays there
    EXPECT_EQ(f.CurrentRow(), 13);
    f.BitBtn3Click();
    EXPECT_EQ(f.CurrentRow(), 7);
    // The exception button starts from the current row, here 7, and finds the exception at 9.
    f.BitBtn6Click();
    EXPECT_EQ(f.CurrentRow(), 9);
    // The journal has no "$$$$$" line, so the summary list is empty and the row must stay as it
    // is.
    f.BitBtn2Click(); // no summaries: nothing moves
    EXPECT_EQ(f.CurrentRow(), 9);
}

TEST_F(JournalFormTest, AltOrCtrlAloneMoveBetweenTransactionsAndEscCloses) {
    journal("J250115.001", kThreeSales);
    bo::TJrnl_frm& f = open();
    // Alt+T goes to the next transaction and Alt+R to the previous one. The lower-case 'r' below
    // shows that the case of the letter does not matter.
    EXPECT_EQ(key('T', ui::shift::Alt), 0);
    EXPECT_EQ(f.CurrentRow(), 1);
    EXPECT_EQ(key(ui::vk::Down, ui::shift::Ctrl), 0);
    EXPECT_EQ(f.CurrentRow(), 7);
    EXPECT_EQ(key(ui::vk::Next, ui::shift::Ctrl), 0);
    EXPECT_EQ(f.CurrentRow(), 13);
    EXPECT_EQ(key('r', ui::shift::Alt), 0);
    EXPECT_EQ(f.CurrentRow(), 7);
    // Not exactly Alt or exactly Ctrl: nothing.
    EXPECT_EQ(key('T', ui::shift::Alt | ui::shift::Shift), 'T');
    // Ctrl and Alt together are refused although either alone would do; the code comes back
    // unchanged and the row stays at 7.
    EXPECT_EQ(key(ui::vk::Down, ui::shift::Ctrl | ui::shift::Alt), ui::vk::Down);
    EXPECT_EQ(f.CurrentRow(), 7);
    // Escape is not bound to the modifier rule: it closes the window even with Shift held.
    key(ui::vk::Escape, ui::shift::Shift);
    // The closed window is destroyed by a deferred delete, which waits for an event loop that this
    // test does not run. Sending those events by hand lets the QPointer turn null.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(form.isNull());
    // Closed without the options panel: no options file.
    EXPECT_FALSE(platform::fs::file_exists(setup.current_directory + "/Journal.INI"));
}

TEST_F(JournalFormTest, FindKeepsTenTextsNewestFirstAndAFailedFindDoesNothing) {
    journal("J250115.001", kThreeSales);
    bo::TJrnl_frm& f = open();
    // Typing into the edit field and pressing the button is one search. It starts behind the
    // current row, so the order of the calls below decides the rows they reach.
    auto find = [&](const std::string& text) {
        f.ComboBox1->setEditText(QString::fromStdString(text));
        f.BitBtn8Click();
    };
    find("total");
    EXPECT_EQ(f.CurrentRow(), 5);
    find("TOTAL");
    // The search goes on from row 5, so the match there is passed over and the next one, at 11, is
    // taken.
    EXPECT_EQ(f.CurrentRow(), 11);
    EXPECT_EQ(f.ComboBox1->ItemCount(), 1); // the same text without regard to case
    find("bread");                          // found only before the current row: searched again from the top
    EXPECT_EQ(f.CurrentRow(), 3);
    find("no such text");
    EXPECT_EQ(f.CurrentRow(), 3);
    // The empty call list shows that the failed search brought up no message.
    EXPECT_TRUE(script.calls().empty()) << script.transcript();
    // A text not found is kept too: ten items after seven more.
    for (int i = 0; i < 7; ++i)
        find("text " + std::to_string(i));
    // "total", "bread" and "no such text" make three, and "text 0" to "text 6" bring the list to
    // its limit of ten.
    ASSERT_EQ(f.ComboBox1->ItemCount(), 10);
    EXPECT_EQ(f.ComboBox1->Items(0), "text 6");
    EXPECT_EQ(f.ComboBox1->Items(7), "no such text");
    // The first spelling is kept: searching "TOTAL" later did not replace "total".
    EXPECT_EQ(f.ComboBox1->Items(9), "total");
    find("text 99"); // the eleventh distinct text drops the oldest
    ASSERT_EQ(f.ComboBox1->ItemCount(), 10);
    EXPECT_EQ(f.ComboBox1->Items(0), "text 99");
    // "total" fell off the end, so "bread" moved from place 8 to place 9.
    EXPECT_EQ(f.ComboBox1->Items(9), "bread");
    find("text 3"); // an older item moves to the top
    EXPECT_EQ(f.ComboBox1->Items(0), "text 3");
    // Moving an item must not leave its old copy behind, so the count stays at ten.
    EXPECT_EQ(f.ComboBox1->ItemCount(), 10);
    EXPECT_EQ(f.ComboBox1->ItemIndex(), 0);
    // An empty text is not added to the history.
    find("");
    EXPECT_EQ(f.ComboBox1->ItemCount(), 10);
}

TEST_F(JournalFormTest, PrintsEveryRowOnTheCurrentPrinterAndCopiesTheSameText) {
    journal("J250115.001", kThreeSales);
    // The fake printer writes its output to a PDF in this folder, which lets the test read back
    // what was printed. The test keeps its own shared pointer to ask for the file's name.
    auto installed = std::make_shared<platform::report::FakeInstalledPrinters>(
        std::vector<std::string>{"Office"}, "Office", dir.file("pdf"));
    testsupport::make_dirs(dir.file("pdf"));
    platform::report::TPrinter printer(installed);
    bo::ReportingContext reporting(setup);
    reporting.printer = &printer;
    bo::TJrnl_frm& f = open(&reporting);
    // A single empty row selected: every row.
    f.DrawGrid1->setCurrentCell(6, 0);
    const std::vector<std::string> lines = f.SelectedOutputLines();
    // The two extra lines are the store line and the blank one after it: 19 rows give 21 lines.
    ASSERT_EQ(lines.size(), kThreeSales.size() + 2);
    EXPECT_EQ(lines[0], "Store: 1");
    EXPECT_EQ(lines[1], "");
    EXPECT_EQ(lines[2], "STORE OPENED");

    std::string dialog_name;
    // The answer has to be queued before FilePrint, because the dialog is answered while that call
    // runs.
    script.expect_dialog([&dialog_name](QDialog& d) {
        dialog_name = d.objectName().toStdString();
        return ui::ModalResult::OK;
    });
    f.FilePrint();
    EXPECT_EQ(dialog_name, "PrintDialog");
    const std::vector<std::string> pages = report_test::pdf_page_texts(installed->pdf_file("Office"));
    ASSERT_EQ(pages.size(), 1u);
    for (const char* text : {"Store: 1", "STORE OPENED", "MILK -1.00", "01/15/25 10:10 #3", "TOTAL 3.00"})
        EXPECT_NE(pages[0].find(text), std::string::npos) << text << "\n" << pages[0];

    // A cancelled dialog prints nothing.
    std::filesystem::remove(installed->pdf_file("Office"));
    // The earlier PDF was removed first; otherwise its presence would hide whether the cancelled
    // run printed.
    script.expect_dialog([](QDialog&) { return ui::ModalResult::Cancel; });
    f.FilePrint();
    EXPECT_FALSE(std::filesystem::exists(installed->pdf_file("Office")));

    f.EditCopy();
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    std::string expected;
    for (std::size_t i = 0; i < lines.size(); ++i)
        expected += (i ? "\n" : "") + lines[i];
    // Copied lines are joined by a bare line feed with none after the last, unlike the CR LF of
    // the file.
    EXPECT_EQ(copied->text().toStdString(), expected);
    EXPECT_TRUE(copied->hasHtml());

    // A range of rows: only those.
    f.DrawGrid1->clearSelection();
    // The range is inclusive on both ends, so this selects rows 7 and 8: the second sale's header
    // and the blank line after it.
    f.DrawGrid1->setRangeSelected(QTableWidgetSelectionRange(7, 0, 8, 0), true);
    const std::vector<std::string> range = f.SelectedOutputLines();
    EXPECT_EQ(range, (std::vector<std::string>{"Store: 1", "", "01/15/25 10:05 #2", ""}));
}

TEST_F(JournalFormTest, ASignatureRowIsAsTallAsItsImageAndDrawsItMergedWithTheFill) {
    // The viewer looks for the images in the SigCap folder under the terminal's folder.
    write_bitmap(term + "/SigCap/SC_A.BMP", 40, 60, QColor(255, 0, 0));
    // Row 5 alone gets an image. Row 6 has a trailing blank, row 7 names a file that does not
    // exist, rows 8 and 9 hold path separators, and row 10 has no name at all.
    journal("J250115.001", {"01/15/25 10:00 #1", "", "A 1.00", "----------", "", "[SC_A.BMP]", "[SC_A.BMP] ",
                            "[SC_B.BMP]", "[SC_..\\x.bmp]", "[SC_/etc/x]", "[SC_]"});
    journal("J250114.001", {"[SC_A.BMP] plain", "after"});
    bo::TJrnl_frm& f = open();
    ASSERT_EQ(f.View().lines.size(), 11u);
    ASSERT_EQ(f.Signatures().Images().size(), 1u);
    // Images and heights are both keyed by the row number as text, so row 5 is found under "5"
    // with its height as "60".
    EXPECT_EQ(f.Signatures().Images()[0].first, "5");
    EXPECT_EQ(f.Signatures().Heights()[0].second, "60");
    EXPECT_EQ(f.DrawGrid1->rowHeight(5), 60);
    for (int row : {4, 6, 7, 8, 9, 10})
        EXPECT_EQ(f.DrawGrid1->rowHeight(row), 15) << row;

    // The image over the cell: red AND yellow stays red, red AND cyan is black.
    QImage canvas(200, 80, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    {
        // The inner block ends the painter before the test reads pixels from the canvas.
        QPainter painter(&canvas);
        f.Signatures().DisplaySignatureImage(5, painter, QRect(10, 10, 200, 60), QColor(255, 255, 0));
        f.Signatures().DisplaySignatureImage(5, painter, QRect(100, 10, 200, 60), QColor(0, 255, 255));
        // Row 6 has no image, so not even the black fill may be painted; the pixel at (160, 5) is
        // checked for that.
        f.Signatures().DisplaySignatureImage(6, painter, QRect(150, 0, 20, 20), QColor(0, 0, 0));
    }
    // The image is drawn at its own 40 by 60 pixels from the corner of the rectangle, so (20, 20)
    // lies inside the first copy and (110, 20) inside the second.
    EXPECT_EQ(canvas.pixel(20, 20), QColor(255, 0, 0).rgb());
    EXPECT_EQ(canvas.pixel(110, 20), QColor(0, 0, 0).rgb());
    EXPECT_EQ(canvas.pixel(5, 5), QColor(Qt::white).rgb());
    EXPECT_EQ(canvas.pixel(160, 5), QColor(Qt::white).rgb()); // the "[SC_A.BMP] " row has none

    // Another file: no image of the first.
    f.TreeView->setCurrentItem(f.TreeView->topLevelItem(1));
    EXPECT_TRUE(f.Signatures().Images().empty());
    QImage second(60, 60, QImage::Format_RGB32);
    second.fill(Qt::white);
    {
        QPainter painter(&second);
        // Row 5 had an image in the first journal. If the old list survived the change of file,
        // this call would paint it here.
        f.Signatures().DisplaySignatureImage(5, painter, QRect(0, 0, 60, 60), QColor(255, 255, 0));
    }
    EXPECT_EQ(second.pixel(10, 10), QColor(Qt::white).rgb());
    // The tag is followed by more text, so the row is ordinary and keeps the standard height.
    EXPECT_EQ(f.DrawGrid1->rowHeight(0), 15);
}

TEST_F(JournalFormTest, TheOptionsAreWrittenOnlyWhenThePanelWasShown) {
    bo::TJrnl_frm& f = open();
    // No journal: the tree stays empty and the caption panel keeps "No Files".
    EXPECT_EQ(f.TreeView->topLevelItemCount(), 0);
    EXPECT_EQ(f.Panel6->Caption(), "No Files");
    EXPECT_TRUE(f.DrawGrid1->isHidden());
    // Opening the options swaps the panels, and it is also what makes closing write the options
    // file.
    f.ToolButton5Click();
    EXPECT_FALSE(f.Panel1->isHidden());
    EXPECT_TRUE(f.Panel2->isHidden());
    f.Edit1->SetText(dir.file("elsewhere") + "\\");
    f.RadioGroup1->SetItemIndex(1);
    // This button saves the options and closes the window, which then waits for its deferred
    // delete.
    f.Button1Click();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(form.isNull());
    const std::string ini = testsupport::read_whole_file(setup.current_directory + "/Journal.INI");
    EXPECT_NE(ini.find("Directory=" + dir.file("elsewhere")), std::string::npos) << ini;
    // The trailing backslash typed above is cut off before the folder is written.
    EXPECT_EQ(ini.find(dir.file("elsewhere") + "\\"), std::string::npos) << ini;
    EXPECT_NE(ini.find("SortType=1"), std::string::npos) << ini;

    // The next viewer reads them: a missing folder lists nothing.
    bo::TJrnl_frm& again = open();
    // The folder now comes from the options file and no longer from the store record.
    EXPECT_EQ(again.Edit1->Text(), dir.file("elsewhere"));
    EXPECT_EQ(again.RadioGroup1->ItemIndex(), 1);
    EXPECT_EQ(again.TreeView->topLevelItemCount(), 0);
    EXPECT_EQ(again.Panel6->Caption(), "No Files");
}

TEST_F(JournalFormTest, TheLogMaskListsTheLFilesAndTheLanguageRecordGivesTheCaption) {
    journal("J250115.001", {"A"});
    journal("L250115.002", {"B"});
    // The title stands at the start of the record; the zero bytes behind it must not show up in
    // the caption.
    std::vector<std::uint8_t> record(382, 0);
    const std::string title = "JOURNAL VIEWER";
    std::copy(title.begin(), title.end(), record.begin());
    testsupport::write_binary_file(setup.DataDir + "/I_JRNL.ENG", record);
    // open() cannot be used here: the mask has to be set between building the window and the
    // activation step, which lists the files.
    form = new bo::TJrnl_frm(setup, script, nullptr, true);
    form->FileMask = jr::kLogMask;
    form->Show();
    form->Activation_timerTimer();
    EXPECT_EQ(form->Caption(), "JOURNAL VIEWER");
    EXPECT_EQ(form->TitlePanel->Caption(), "JOURNAL VIEWER");
    ASSERT_EQ(form->TreeView->topLevelItemCount(), 1);
    // A name that does not begin with J is shown as it stands, without turning its digits into a
    // date.
    EXPECT_EQ(form->TreeView->topLevelItem(0)->text(0).toStdString(), "L250115   0K");
    EXPECT_EQ(form->ShownStore(), 2);
}

} // namespace
