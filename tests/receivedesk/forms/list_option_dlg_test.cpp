// The receiving options dialog: its pages, the report-format choice by program, the callback
// of Execute and the translation of its captions.
#include "receivedesk/forms/list_option_dlg.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <string>

#include "platform/ui/form_driver.h"
#include "platform/ui/scripted_ui.h"
#include "shared/settings/setup_context.h"
#include "temp_dir.h"

namespace {

using receivedesk::TList_OptionDlg;
namespace pui = platform::ui;

// Each test builds the options dialog with a program name, over a temporary data directory and a
// scripted UI. What the dialog shows depends on that name and on the language file found through
// the set-up, so both have to be settled before the dialog is constructed.
class ListOptionDlgTest : public testsupport::DataDirTest {
protected:
    void SetUp() override { setup.DataDir = dir.path(); }
    shared::SetupContext setup;
    pui::ScriptedUi scripted;
    pui::ScopedUi scoped{scripted};
};

TEST_F(ListOptionDlgTest, PagesAndControls) {
    TList_OptionDlg dialog(scripted, setup, nullptr, "/opt/orvanta/receivedesk");
    EXPECT_EQ(dialog.Caption(), "Item List Options");
    ASSERT_EQ(dialog.PageControl1->count(), 4);
    EXPECT_TRUE(dialog.PageControl1->isTabVisible(0));
    EXPECT_TRUE(dialog.PageControl1->isTabVisible(1));
    // Hidden pages still count, which is why count() gives 4 while two tabs show.
    EXPECT_FALSE(dialog.PageControl1->isTabVisible(2));
    EXPECT_FALSE(dialog.PageControl1->isTabVisible(3));
    EXPECT_EQ(dialog.PageControl1->currentIndex(), 0);
    // isHidden tells whether the control itself was hidden, even before the dialog is shown;
    // isVisible would be false for every control at this point.
    EXPECT_TRUE(dialog.AddrMaintCheckBox3->isHidden());
    EXPECT_EQ(pui::shown_text(pui::find_control(dialog, "chkbxUseActualCost")), "Use Actual Cost:");
    EXPECT_EQ(dialog.cmbxVendorSelectionBy->count(), 2);
}

TEST_F(ListOptionDlgTest, ReportFormatChoiceBelongsToTheTransferOutProgram) {
    struct Case {
        const char* program;
        bool transfer_out;
    };
    // The directory, the .EXE ending, letter case and outer blanks don't matter, but the rest of
    // the name must match whole: "shipdesk2" is another program.
    for (const Case c : {Case{"/opt/orvanta/receivedesk", false}, Case{"/opt/orvanta/shipdesk", true},
                         Case{"C:\\ORVANTA\\SHIPDESK.EXE", true}, Case{" shipdesk.exe ", true},
                         Case{"/opt/shipdesk2", false}}) {
        TList_OptionDlg dialog(scripted, setup, nullptr, c.program);
        EXPECT_EQ(dialog.IsTransferOutProgram(), c.transfer_out) << c.program;
        EXPECT_EQ(dialog.cmbxReportFormat->isHidden(), !c.transfer_out) << c.program;
        dialog.show();
        QApplication::processEvents();
        // Ticking the box hides the report format for either program; unticking brings it back
        // only where the program has it.
        pui::click(*dialog.chkbxUseActualCost);
        EXPECT_TRUE(dialog.cmbxReportFormat->isHidden()) << c.program;
        pui::click(*dialog.chkbxUseActualCost);
        EXPECT_EQ(dialog.cmbxReportFormat->isHidden(), !c.transfer_out) << c.program;
    }
}

TEST_F(ListOptionDlgTest, OnlyOkCallsTheCallbackOnce) {
    for (const bool ok : {true, false}) {
        TList_OptionDlg dialog(scripted, setup, nullptr, "receivedesk");
        QObject owner;
        int calls = 0;
        // The handler runs within Execute, so the callback has been counted, or left out, by the
        // time Execute returns.
        scripted.expect_dialog([&](QDialog& d) {
            auto& dlg = dynamic_cast<TList_OptionDlg&>(d);
            dlg.show();
            pui::click(ok ? *dlg.OKBtn : *dlg.CancelBtn);
            return dlg.GetModalResult();
        });
        dialog.Execute(
            [&](QObject* o, TList_OptionDlg&) {
                // The owner handed to Execute reaches the callback unchanged.
                EXPECT_EQ(o, &owner);
                ++calls;
            },
            &owner);
        EXPECT_EQ(calls, ok ? 1 : 0);
    }
}

TEST_F(ListOptionDlgTest, CaptionsComeFromTheLanguageFile) {
    // The extension selects the language file, so it is set before the dialog reads its captions.
    setup.Lang_Ext = "FRA";
    // XML names can't hold blanks or colons, so these are written as _x0020_ and _x003A_: the
    // second element stands for the caption "Narrow Receipt:".
    testsupport::write_text_file(
        dir.file("Language/Stock Receipts And Transfers.FRA"),
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Configuration><Language>"
        "<OK>Valider</OK><Narrow_x0020_Receipt_x003A_>Recu etroit:</Narrow_x0020_Receipt_x003A_>"
        "</Language></Configuration>\n");
    TList_OptionDlg dialog(scripted, setup, nullptr, "receivedesk");
    EXPECT_EQ(pui::shown_text(*dialog.OKBtn), "Valider");
    EXPECT_EQ(pui::shown_text(*dialog.AddrMaintCheckBox2), "Recu etroit:");
    // A caption without an entry in the file keeps its English text.
    EXPECT_EQ(pui::shown_text(*dialog.CancelBtn), "Cancel");
}

} // namespace
