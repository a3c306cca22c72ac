// The blank dialog: empty caption and title, button captions from the language file of the
// section "Custom Dlg", and a caller's control shown in a modal run.
#include "shared/tables/blank_dialog.h"

#include <QLabel>
#include <QLineEdit>

#include <gtest/gtest.h>

#include "platform/ui/controls.h"
#include "platform/ui/scripted_ui.h"
#include "shared/settings/setup_context.h"
#include "temp_dir.h"

namespace {

using platform::ui::ModalResult;

class BlankDialogTest : public testsupport::DataDirTest {
protected:
    void SetUp() override { ctx.DataDir = dir.path(); }
    shared::SetupContext ctx;
};

TEST_F(BlankDialogTest, StartsBlankWithEnglishButtons) {
    bo::TFormBlankDlg dlg(ctx);
    EXPECT_EQ(dlg.Caption(), "");
    EXPECT_EQ(dlg.LabelTitle->text(), "");
    EXPECT_EQ(dlg.BitBtn1->text(), "OK");
    EXPECT_EQ(dlg.BitBtn2->text(), "Cancel");
    EXPECT_EQ(dlg.BitBtn1->GetModalResult(), ModalResult::OK);
    EXPECT_EQ(dlg.BitBtn2->GetModalResult(), ModalResult::Cancel);
    EXPECT_EQ(dlg.findChild<QLabel*>("LabelTitle"), dlg.LabelTitle);
}

TEST_F(BlankDialogTest, ButtonCaptionsComeFromTheLanguageFile) {
    testsupport::write_text_file(dir.file("Language/Custom Dlg.FRA"),
                                 "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Configuration><Language>"
                                 "<OK>D'accord</OK><Cancel>Annuler</Cancel></Language></Configuration>\n");
    ctx.Lang_Ext = "FRA";
    bo::TFormBlankDlg dlg(ctx);
    EXPECT_EQ(dlg.BitBtn1->text(), "D'accord");
    EXPECT_EQ(dlg.BitBtn2->text(), "Annuler");
}

TEST_F(BlankDialogTest, CallersFillItAndRunItModally) {
    bo::TFormBlankDlg dlg(ctx);
    auto* edit = new QLineEdit(&dlg);
    edit->setObjectName("EditReason");
    dlg.SetCaption("Void");
    dlg.LabelTitle->setText("Reason for the void");
    platform::ui::ScriptedUi ui;
    ui.expect_dialog([](QDialog& shown) {
        shown.findChild<QLineEdit*>("EditReason")->setText("damaged");
        shown.findChild<platform::ui::Button*>("BitBtn1")->click();
        return static_cast<bo::TFormBlankDlg&>(shown).GetModalResult();
    });
    EXPECT_EQ(dlg.ShowModal(ui), ModalResult::OK);
    EXPECT_EQ(edit->text(), "damaged");
    ASSERT_EQ(ui.calls().size(), 1u);
    EXPECT_EQ(ui.calls()[0].caption, "Void");
}

} // namespace
