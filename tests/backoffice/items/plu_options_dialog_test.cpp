// The item window's options dialog, opened by its "Options" button: the general options,
// the per-page check boxes of the captioned controls, the tab headings, OK and Cancel, and
// "Send All Plu".
#include <QCheckBox>
#include <QProgressBar>
#include <QScreen>
#include <QTabWidget>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "backoffice/items/plu_caption_lists.h"
#include "backoffice/items/plu_maintenance_form.h"
#include "backoffice/items/plu_options_dialog.h"
#include "platform/ini/ini_file.h"
#include "platform/ui/controls.h"
#include "plu_form_fixture.h"
#include "shared/feed/feed_reader.h"
#include "shared/settings/storetag.h"
#include "temp_dir.h"

namespace {

namespace pu = platform::ui;

using plu_test::PluFormTest;

// Fixture for tests that go through the options dialog: options() opens it from the window, runs a
// test's code inside it and closes it, and read() then shows what reached the option file.
class PluOptionsTest : public PluFormTest {
protected:
    std::string ini_path() const { return data() + "/i_plumn.ini"; }
    std::string read(const char* section, const std::string& key) const {
        return platform::IniFile(ini_path()).ReadString(section, key, "<none>");
    }
    // "Options" clicked; the dialog runs `inside` and closes with `button`.
    void options(bo::TFrmPLUman& w, std::function<void(bo::TFormPluOption&)> inside, bool ok = true) {
        // The answer is queued before the click on Button8, because the dialog runs inside that
        // click and the test gets no other turn while it is open. The lambda copies `inside` and
        // `ok`, so it does not depend on the parameters of options().
        ui.expect_dialog([inside, ok](QDialog& shown) {
            auto& d = static_cast<bo::TFormPluOption&>(shown);
            if (inside) inside(d);
            (ok ? d.bbtnOk : d.bbtnClose)->click();
            // Hands back the result the button's own click left in the dialog, not a fixed code,
            // so OK and Cancel are both tested through their handlers.
            return d.GetModalResult();
        });
        w.Button8->click();
        // An answer still pending means the dialog did not open. Without this check the
        // expectations in `inside` would be skipped and the test could still pass.
        EXPECT_EQ(ui.pending_answers(), 0u) << ui.transcript();
    }
};

TEST(PluOptionBoxes, ThirtySixInTheFirstColumnThirtyFiveInEachFurther) {
    struct Case {
        int i;
        QPoint at;
    };
    // Rows are 15 apart from y = 10 and columns 240 apart from x = 10. Box 35 is the 36th row, at
    // 10 + 35 * 15 = 535. Box 36 starts the second column, so box 39 is at y = 10 + 3 * 15 = 55.
    // Further columns start every 35 boxes: 36, 71, 106.
    for (const Case& c : std::vector<Case>{{0, {10, 10}},
                                           {1, {10, 25}},
                                           {35, {10, 535}},
                                           {36, {250, 10}},
                                           {39, {250, 55}},
                                           {70, {250, 520}},
                                           {71, {490, 10}},
                                           {106, {730, 10}}}) {
        SCOPED_TRACE(c.i);
        EXPECT_EQ(bo::TFormPluOption::PageBoxPosition(c.i), c.at);
    }
}

TEST_F(PluOptionsTest, TheDialogMirrorsTheWindow) {
    // Written before open(), since the window takes its switches from the file while opening. Each
    // value given here differs from what a missing key yields, so a pass cannot come from the
    // defaults.
    testsupport::write_text_file(ini_path(),
                                 "[Labels]\r\nPriceChangeLabelBatch=1\r\n[General]\r\n"
                                 "ReturnToTableViewOptions=1\r\n[i_plumn]\r\nShowClerkNumer=0\r\n");
    bo::TFrmPLUman& w = open();
    const int pages = w.PageControl1->count();
    options(
        w,
        [&](bo::TFormPluOption& d) {
            EXPECT_EQ(d.width(), bo::TFormPluOption::kClientWidth);
            // The expected height follows the screen the test runs on, so the test holds on a
            // display of 768 lines or fewer as well as on a taller one.
            const bool small_screen = d.screen() && d.screen()->geometry().height() <= 768;
            EXPECT_EQ(d.height(), small_screen ? bo::TFormPluOption::kSmallScreenHeight
                                               : bo::TFormPluOption::kClientHeight);
            // Switches and choice from the window, the general options from the file.
            EXPECT_TRUE(d.chkbxPriceChangeLabelBatch->isChecked());
            EXPECT_FALSE(d.chkbxEditAlloc_Qty->isChecked());
            EXPECT_EQ(d.cmbxReturnToTableViewOptions->ItemIndex(), 1);
            // This key is not in the file and counts as on, while the missing key for the global
            // price counts as off. The clerk number is off because the file says 0.
            EXPECT_TRUE(d.ckbxShowReorderLevel->isChecked());
            EXPECT_FALSE(d.chkbxShowClerkNumber->isChecked());
            EXPECT_FALSE(d.ckbxAutoApplyGlobalPrice->isChecked());
            // Outside head-office mode the two head-office groups are hidden.
            EXPECT_TRUE(d.gbxAutoApplyGlobalPrice->isHidden());
            EXPECT_TRUE(d.gbxQvms->isHidden());
            // While the dialog is open the window's progress pointer leads to the dialog's bar,
            // which is how work started in the window can show its progress there.
            EXPECT_EQ(w.ProgressBar, d.PBar);
            // General, Tab Headings, then one sheet per item page with its caption.
            ASSERT_EQ(d.pctrlPluOptions->count(), pages + 2);
            for (int p = 0; p < pages; ++p)
                EXPECT_EQ(d.pctrlPluOptions->tabText(p + 2), w.PageControl1->tabText(p));
            // One box per captioned control, with its caption, checked when it is visible.
            ASSERT_EQ(static_cast<int>(d.PageCheckBoxes().size()), pages);
            for (int p = 0; p < pages; ++p) {
                const bo::TListControlCaptions* list = w.CaptionsLists()->Page(p);
                const auto& boxes = d.PageCheckBoxes()[static_cast<std::size_t>(p)];
                // The counts must agree before the inner loop uses list positions to index the
                // boxes. A failed ASSERT leaves just this lambda; options() still presses the
                // button, so the dialog closes.
                ASSERT_EQ(static_cast<int>(boxes.size()), list->Count());
                for (int i = 0; i < list->Count(); ++i) {
                    const QCheckBox* box = boxes[static_cast<std::size_t>(i)];
                    EXPECT_EQ(box->text().toStdString(), bo::ControlCaption(*list->Items(i)));
                    // isHidden() tells whether the control itself was hidden. isVisible() would
                    // also be false for a control on a sheet that is not the current one.
                    EXPECT_EQ(box->isChecked(), !list->Items(i)->isHidden());
                    // A box is as high as the row step of 15, so neighbours touch without
                    // overlapping, and its width of 200 stays within the column step of 240.
                    EXPECT_EQ(box->geometry(), QRect(bo::TFormPluOption::PageBoxPosition(i), QSize(200, 15)));
                    EXPECT_EQ(box->parentWidget(), d.PageSheet(p));
                }
            }
            // Tab rows: every page but the Ingredient page (ingredients not supported).
            ASSERT_EQ(static_cast<int>(d.TabCheckBoxes().size()), pages - 1);
            // Row n is compared with tab n, which works because the page left out is the last one.
            // Were a page left out in the middle, the later rows would no longer match their tab
            // index.
            for (int n = 0; n < pages - 1; ++n) {
                const QCheckBox* box = d.TabCheckBoxes()[static_cast<std::size_t>(n)];
                EXPECT_EQ(box->text(), w.PageControl1->tabText(n));
                EXPECT_EQ(box->isChecked(), w.PageControl1->isTabVisible(n));
                // The first row is one step down, at y = 25, and the fourth (n = 3) is at y = 100.
                EXPECT_EQ(box->geometry().topLeft(), QPoint(15, 25 * (n + 1)));
                EXPECT_EQ(d.TabEdits()[static_cast<std::size_t>(n)]->geometry().topLeft(),
                          QPoint(150, 25 * (n + 1)));
                // The edit does not show the current heading. It starts empty and takes a new one,
                // so leaving it alone must not count as a request for an empty heading.
                EXPECT_EQ(d.TabEdits()[static_cast<std::size_t>(n)]->Text(), "");
            }
        },
        false);
    // The pointer is valid only while the dialog is open, so it has to be null again once the
    // dialog has closed, also after Cancel.
    EXPECT_EQ(w.ProgressBar, nullptr);
}

TEST_F(PluOptionsTest, CancelWritesNothingAndChangesNoSwitch) {
    bo::TFrmPLUman& w = open();
    options(
        w,
        [](bo::TFormPluOption& d) {
            // Each box is set against its starting state (off, on and on), so a change that
            // slipped through Cancel would show below.
            d.chkbxPriceChangeLabelBatch->setChecked(true);
            d.chkbxShowClerkNumber->setChecked(false);
            d.TabCheckBoxes()[0]->setChecked(false);
        },
        false);
    // No option file existed before the dialog, so its absence proves that nothing at all was
    // written.
    EXPECT_FALSE(platform::fs::file_exists(ini_path()));
    EXPECT_FALSE(w.FormOptions().PriceChangeLabelBatch);
    EXPECT_TRUE(w.PageControl1->isTabVisible(0));
}

TEST_F(PluOptionsTest, OkWritesTheGeneralOptionsAlsoOutsideHeadOffice) {
    // Both values are the opposite of what missing keys give (off and on). They can be found again
    // after OK only if the hidden boxes were filled from the file and written back.
    testsupport::write_text_file(ini_path(),
                                 "[i_plumn]\r\nauto apply global price=1\r\nShowReOrderLevel=0\r\n");
    bo::TFrmPLUman& w = open();
    options(w, [](bo::TFormPluOption& d) {
        d.chkbxPriceChangeLabelBatch->setChecked(true);
        d.chkbxEditAlloc_Qty->setChecked(true);
        d.cmbxReturnToTableViewOptions->SetItemIndex(1);
    });
    // The hidden head-office options go back as they were read.
    EXPECT_EQ(read("i_plumn", "auto apply global price"), "1");
    EXPECT_EQ(read("i_plumn", "ShowReOrderLevel"), "0");
    // This key was not in the file. OK writes the state of its box, so the default that applied
    // silently is now stored as "1".
    EXPECT_EQ(read("i_plumn", "ShowClerkNumer"), "1");
    EXPECT_EQ(read("Labels", "PriceChangeLabelBatch"), "1");
    EXPECT_EQ(read("EDIT", "EditAlloc_Qty"), "1");
    EXPECT_EQ(read("General", "ReturnToTableViewOptions"), "1");
    // The open window takes over the new switches at once, without being opened again.
    EXPECT_TRUE(w.FormOptions().PriceChangeLabelBatch);
    EXPECT_TRUE(w.FormOptions().EditAllocQty);
    EXPECT_EQ(w.FormOptions().ReturnToTableViewOptions, 1);
}

TEST_F(PluOptionsTest, UncheckedControlAndTabAreWrittenAndHiddenAfterOk) {
    // A stored heading for tab 2, whose edit stays empty below, to show what OK does with it.
    testsupport::write_text_file(ini_path(), "[TabHeadings]\r\nTabCaption2=Prices\r\n");
    bo::TFrmPLUman& w = open();
    const bo::TListControlCaptions* page1 = w.CaptionsLists()->Page(1);
    int label52 = -1;
    // The control is looked up by name because its position in the list ties everything together:
    // the same number indexes its check box and forms its key, "control" plus the position.
    for (int i = 0; i < page1->Count(); ++i)
        if (page1->Items(i)->objectName() == "Label52") label52 = i;
    ASSERT_GE(label52, 0);
    // The control and the tab must be showing at the start; otherwise finding them hidden after OK
    // would prove nothing.
    ASSERT_FALSE(page1->Items(label52)->isHidden());
    ASSERT_TRUE(w.PageControl1->isTabVisible(3));
    options(w, [&](bo::TFormPluOption& d) {
        d.PageCheckBoxes()[1][static_cast<std::size_t>(label52)]->setChecked(false);
        d.TabCheckBoxes()[3]->setChecked(false);
        d.TabEdits()[1]->SetText("Second");
    });
    // An entry is the flag, a comma and the object name: 0 for the cleared box, 1 for one left
    // checked. The section number is the zero-based page index, the same one used for
    // PageCheckBoxes().
    EXPECT_EQ(read("PageNum1", "control" + std::to_string(label52)), "0,Label52");
    EXPECT_EQ(read("PageNum1", "control0"), "1," + page1->Items(0)->objectName().toStdString());
    EXPECT_EQ(read("TabHeadings", "TabVisible3"), "0");
    EXPECT_EQ(read("TabHeadings", "TabVisible0"), "1");
    // An empty heading edit keeps the stored heading.
    EXPECT_EQ(read("TabHeadings", "TabCaption2"), "Prices");
    EXPECT_EQ(read("TabHeadings", "TabCaption1"), "Second");
    // Tab 0 had no stored heading and nothing was typed for it, so no key is created.
    EXPECT_EQ(read("TabHeadings", "TabCaption0"), "<none>");
    // OK also applies the lists to the open window: the control and the tab disappear and the
    // typed heading shows on its tab.
    EXPECT_TRUE(page1->Items(label52)->isHidden());
    EXPECT_FALSE(w.PageControl1->isTabVisible(3));
    EXPECT_EQ(w.PageControl1->tabText(1), "Second");
    EXPECT_EQ(w.PageControl1->tabText(2), "Prices");
}

TEST_F(PluOptionsTest, HeadOfficeShowsItsOptionsAndTheReorderLevelFollowsThem) {
    // Set before open(), so the window and the dialog both start in head-office mode.
    setup.SysHeadOffice = true;
    bo::TFrmPLUman& w = open();
    EXPECT_FALSE(w.LabelP1L13->isHidden());
    options(w, [](bo::TFormPluOption& d) {
        EXPECT_FALSE(d.gbxAutoApplyGlobalPrice->isHidden());
        EXPECT_FALSE(d.gbxQvms->isHidden());
        // There is no option file yet, so this is the default for a missing key. Clearing the box
        // gives OK something to change.
        EXPECT_TRUE(d.ckbxShowReorderLevel->isChecked());
        d.ckbxShowReorderLevel->setChecked(false);
        d.ckbxAutoApplyGlobalPrice->setChecked(true);
    });
    EXPECT_EQ(read("i_plumn", "ShowReOrderLevel"), "0");
    EXPECT_EQ(read("i_plumn", "auto apply global price"), "1");
    // The label and its edit must go together; hiding one alone would leave a stray control on the
    // page.
    EXPECT_TRUE(w.LabelP1L13->isHidden());
    EXPECT_TRUE(w.DBEditP1E13->isHidden());
}

TEST_F(PluOptionsTest, SendAllPluFillsTheProgressBarAndWritesOneLinePerItem) {
    const std::string terminal = dir.file("term1");
    testsupport::make_dirs(terminal);
    shared::TStoreTag s(data(), "StoreTag.Dat");
    // The buffer has to be allocated before the fields are written into it, and Post() then saves
    // the record. All of this comes before open(), so the window finds the terminal's directory.
    s.AllocBuf(static_cast<std::int32_t>(shared::kStoreTagSize));
    s.writestore_num(1);
    s.writeTerminalDirs(1, terminal);
    ASSERT_TRUE(s.Post());
    bo::TFrmPLUman& w = open();
    // A feed left over from the opening would be counted with the lines of "Send All Plu". Whether
    // there was one does not matter, so the result is not checked.
    shared::take_feed(terminal); // what the opening sent
    options(
        w,
        [](bo::TFormPluOption& d) {
            // The send is finished when click() returns, which is why the bar can be checked on
            // the next lines. The dialog is then closed with Cancel: sending does not wait for OK.
            d.bbtnSendAllPlu->click();
            // The fixture's three items.
            EXPECT_EQ(d.PBar->maximum(), 3);
            EXPECT_EQ(d.PBar->value(), 3);
        },
        false);
    // The feed has to be taken before its text can be read from the UPDATES directory; a false
    // result means that nothing was sent.
    ASSERT_TRUE(shared::take_feed(terminal));
    const std::string text = testsupport::read_whole_file(terminal + "/UPDATES/UPDATES.LAR");
    std::size_t lines = 0;
    // Counts line ends, stepping over both characters of each pair. A last line without its line
    // end would not be counted, so the total of 3 also shows that each item's line is closed.
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
        ++lines;
    EXPECT_EQ(lines, 3u);
}

} // namespace
