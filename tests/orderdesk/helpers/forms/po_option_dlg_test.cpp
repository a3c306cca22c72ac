// The purchase-order options dialog: the callback of Execute, the interface rows that follow
// their check boxes, the file edits that follow their directory, and file browsing.
#include <QApplication>

#include <gtest/gtest.h>

#include <string>

#include "orderdesk/helpers/forms/po_option_dlg.h"
#include "platform/ui/form_driver.h"
#include "platform/ui/keys.h"
#include "platform/ui/scripted_ui.h"

namespace {

using orderdesk::FollowDirectory;
using orderdesk::TPO_OptionDlg;
namespace pui = platform::ui;

// One row of the table below: the directory typed, the text already in a file edit and the text
// that edit should end with. The name becomes part of the test's name, so it must be unique and
// hold only letters, digits or underscores.
struct FollowCase {
    const char* name;
    const char* dir;
    const char* file;
    const char* expected;
};
// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the namespace of
// FollowCase. Without it a failure would print the struct's raw bytes.
void PrintTo(const FollowCase& c, std::ostream* os) {
    *os << c.name;
}

class FollowDirectoryTest : public ::testing::TestWithParam<FollowCase> {};

TEST_P(FollowDirectoryTest, GivesTheFileEditsText) {
    const FollowCase& c = GetParam();
    EXPECT_EQ(FollowDirectory(c.dir, c.file), c.expected);
}

// Case is ignored when the two texts are compared, but the directory's spelling wins. "c:\e" is a
// beginning of "C:\EOD", so the whole directory replaces it; "c:\eod\in.txt" lies inside it, so
// just the directory part is respelled. "D:\" is shorter than the directory yet no beginning of
// it, so it stays.
INSTANTIATE_TEST_SUITE_P(
    Rules, FollowDirectoryTest,
    ::testing::Values(
        FollowCase{"EmptyFileTakesTheDirectory", "C:\\EOD", "", "C:\\EOD"},
        FollowCase{"BeginningOfTheDirectoryGrows", "C:\\EOD", "c:\\e", "C:\\EOD"},
        FollowCase{"FileInsideTakesTheSpelling", "C:\\EOD", "c:\\eod\\in.txt", "C:\\EOD\\in.txt"},
        FollowCase{"OtherDirectoryLeftAlone", "C:\\EOD", "D:\\orders\\in.txt", "D:\\orders\\in.txt"},
        FollowCase{"ShorterButDifferentLeftAlone", "C:\\EOD", "D:\\", "D:\\"},
        FollowCase{"EmptyDirectoryLeavesAFile", "", "c:\\eod\\in.txt", "c:\\eod\\in.txt"}),
    [](const auto& info) { return std::string(info.param.name); });

class PoOptionDlgTest : public ::testing::Test {
protected:
    // Declared before the scope object that refers to it, so it is built first and destroyed last.
    pui::ScriptedUi scripted;
    pui::ScopedUi scoped{scripted};
    // Serves as an identity: the callback test checks that this very address comes back.
    QObject owner;
};

TEST_F(PoOptionDlgTest, OnlyOkCallsTheCallbackOnce) {
    struct Case {
        const char* how;
        pui::ModalResult result;
        int calls;
    };
    for (const Case c : {Case{"OK", pui::ModalResult::OK, 1}, Case{"Cancel", pui::ModalResult::Cancel, 0},
                         Case{"close box", pui::ModalResult::None, 0}}) {
        TPO_OptionDlg dialog(scripted);
        int calls = 0;
        // Queued before Execute, because the dialog's script runs while Execute is in progress.
        scripted.expect_dialog([&](QDialog& d) {
            auto& dlg = dynamic_cast<TPO_OptionDlg&>(d);
            dlg.show();
            if (c.result == pui::ModalResult::OK)
                pui::click(*dlg.OKBtn);
            else if (c.result == pui::ModalResult::Cancel)
                pui::click(*dlg.CancelBtn);
            else
                return pui::ModalResult::Cancel; // the close box
            return dlg.GetModalResult();
        });
        dialog.Execute(
            [&](QObject* o, TPO_OptionDlg& dlg) {
                EXPECT_EQ(o, &owner);
                EXPECT_EQ(&dlg, &dialog);
                ++calls;
            },
            &owner);
        EXPECT_EQ(calls, c.calls) << c.how;
    }
}

TEST_F(PoOptionDlgTest, InterfaceCheckBoxShowsAndHidesItsRows) {
    TPO_OptionDlg dialog(scripted);
    EXPECT_EQ(dialog.Caption(), "Purchase Order Options");
    EXPECT_EQ(dialog.PageControl1->currentIndex(), 0);
    EXPECT_EQ(dialog.PageControl1->count(), 4);
    EXPECT_TRUE(dialog.EOD.group->title().isEmpty());
    // Starts checked, so the first click below clears the box and hides the rows, and the second
    // brings them back.
    dialog.AddrMaintCheckBox1->setChecked(true);
    dialog.EOD.edits[0]->SetText("C:\\EOD");
    dialog.EOD.edits[1]->SetText("C:\\EOD\\IN.TXT");
    dialog.EOD.edits[2]->SetText("C:\\EOD\\OUT.TXT");
    dialog.show();
    dialog.PageControl1->setCurrentIndex(2);
    QApplication::processEvents();
    pui::click(*dialog.AddrMaintCheckBox1);
    // isHidden reads the widget's own hidden state, so a row is not counted as hidden merely
    // because its page or dialog isn't showing.
    for (const char* name : {"AddrMaintEdit4", "AddrMaintEdit2", "AddrMaintEdit3"})
        EXPECT_TRUE(pui::find_control(dialog, name).isHidden()) << name;
    pui::click(*dialog.AddrMaintCheckBox1);
    for (const char* name : {"AddrMaintEdit4", "AddrMaintEdit2", "AddrMaintEdit3"})
        EXPECT_FALSE(pui::find_control(dialog, name).isHidden()) << name;
    // Hiding the row must not clear its text: the path set before the first click is still there.
    EXPECT_EQ(pui::shown_text(pui::find_control(dialog, "AddrMaintEdit2")), "C:\\EOD\\IN.TXT");
    // PharmaClick's check box changes nothing in the dialog.
    pui::click(*dialog.AddrMaintCheckBoxPharmaClick);
    EXPECT_FALSE(pui::find_control(dialog, "AddrMaintEdit13").isHidden());
}

TEST_F(PoOptionDlgTest, FileEditsFollowTheDirectoryAsItIsTyped) {
    TPO_OptionDlg dialog(scripted);
    // The boxes are checked first because an unchecked box hides its rows, and a hidden edit can't
    // take the focus.
    dialog.AddrMaintCheckBox2->setChecked(true);
    dialog.AddrMaintCheckBox1->setChecked(true);
    dialog.show();
    dialog.PageControl1->setCurrentIndex(2);
    QApplication::processEvents();
    auto& lcd_dir = pui::control<pui::Edit>(dialog, "AddrMaintEdit5");
    pui::set_focus(lcd_dir);
    // Both file edits start empty, so they take the first text typed and then grow with it: "C:"
    // is a beginning of "C:\E", and so on up to "C:\EOD".
    pui::type_text(lcd_dir, "C:\\EOD");
    EXPECT_EQ(pui::shown_text(pui::find_control(dialog, "AddrMaintEdit6")), "C:\\EOD");
    EXPECT_EQ(pui::shown_text(pui::find_control(dialog, "AddrMaintEdit7")), "C:\\EOD");

    auto& eod_dir = pui::control<pui::Edit>(dialog, "AddrMaintEdit4");
    // Lower case on purpose, so the respelled directory shows that the edit was rewritten, while
    // the path on D: must survive unchanged.
    pui::control<pui::Edit>(dialog, "AddrMaintEdit2").SetText("c:\\eod\\in.txt");
    pui::control<pui::Edit>(dialog, "AddrMaintEdit3").SetText("D:\\other\\out.txt");
    pui::set_focus(eod_dir);
    pui::type_text(eod_dir, "C:\\EOD");
    EXPECT_EQ(pui::shown_text(pui::find_control(dialog, "AddrMaintEdit2")), "C:\\EOD\\in.txt");
    EXPECT_EQ(pui::shown_text(pui::find_control(dialog, "AddrMaintEdit3")), "D:\\other\\out.txt");

    // The tax exemption edits change nothing else.
    pui::set_focus(*dialog.AddrMaintEdit8);
    pui::type_text(*dialog.AddrMaintEdit8, "C:\\");
    EXPECT_EQ(pui::shown_text(pui::find_control(dialog, "AddrMaintEdit6")), "C:\\EOD");
}

TEST_F(PoOptionDlgTest, DoubleClickOnAFileEditBrowses) {
    TPO_OptionDlg dialog(scripted);
    auto& import = pui::control<pui::Edit>(dialog, "AddrMaintEdit11");
    import.SetText("C:\\BDL\\IN.TXT");
    scripted.expect_file(std::string("C:\\BDL\\NEW.TXT"));
    import.OnDblClick();
    // Stops the test here if no browse was recorded, since the next line indexes the first call.
    ASSERT_EQ(scripted.calls().size(), 1u);
    // The edit's current text is handed to the file dialog as its starting name.
    EXPECT_EQ(scripted.calls()[0].file.file_name, "C:\\BDL\\IN.TXT");
    EXPECT_EQ(import.Text(), "C:\\BDL\\NEW.TXT");
    // An empty answer stands for a cancelled browse, which must leave the file chosen before in
    // place.
    scripted.expect_file(std::nullopt);
    import.OnDblClick();
    EXPECT_EQ(import.Text(), "C:\\BDL\\NEW.TXT");
}

} // namespace
