// The system settings editor: locking, saving (trimmed, cut, the standard_ copies, the
// running program's directories), F3, the folder picker, a failed save and the language file.
#include "backoffice/config/systag_form.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QFontMetrics>
#include <QLabel>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "backoffice/language/lang_members.h"
#include "platform/ui/controls.h"
#include "platform/ui/scripted_ui.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/systag.h"
#include "temp_dir.h"

namespace {

using platform::ui::CallKind;

// Every test starts from a SysTag.Dat already on disk, but the form is built only when the test
// calls open(). A test can therefore still change that file, or add a language file next to it,
// before the form reads anything.
class SysTagFormTest : public testsupport::DataDirTest {
protected:
    // The program directory and its standard_ copy start out different ("P:\PROG" against "OLD"),
    // so a save that skips the copy is noticed. ALIAS is not edited by any test here, and its
    // value shows whether a save keeps the rest of the record.
    void SetUp() override {
        ctx.current_directory = dir.path();
        ctx.DataDir = dir.path();
        shared::TSysTag tag(dir.path(), "SysTag.Dat");
        tag.writeprogram_directory("P:\\PROG");
        tag.writedata_directory("P:\\DATA");
        tag.writestandard_program_directory("OLD");
        tag.writemulti_user("Y");
        tag.writeALIAS("kept");
        ASSERT_TRUE(tag.Post());
    }
    // The fixture owns the form, and a second call would destroy the first one and leave its
    // reference dangling.
    bo::TSysTag_Frm& open() {
        form = std::make_unique<bo::TSysTag_Frm>(ctx, ui, nullptr, false);
        return *form;
    }
    // Builds a new record object from the file, so the checks see what reached the disk and not
    // what the form holds.
    shared::TSysTag saved() { return shared::TSysTag(dir.path(), "SysTag.Dat"); }
    // The key goes to the first path box, where the focus would be while typing, and not to the
    // form itself. sendEvent returns after the key is handled, so the result can be checked at
    // once.
    void press_f3() {
        QKeyEvent e(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
        QCoreApplication::sendEvent(form->Edit[0], &e);
    }

    // The form was given ctx and ui, so it is declared after them and is destroyed first.
    shared::SetupContext ctx;
    platform::ui::ScriptedUi ui;
    std::unique_ptr<bo::TSysTag_Frm> form;
};

TEST_F(SysTagFormTest, OpensLockedWithTheRecordsValues) {
    auto& f = open();
    EXPECT_EQ(f.Caption(), "SYSTEM Configuration");
    EXPECT_EQ(f.Edit[0]->Text(), "P:\\PROG");
    EXPECT_EQ(f.Edit[1]->Text(), "P:\\DATA");
    EXPECT_TRUE(f.CheckBox1->isChecked());
    EXPECT_TRUE(f.Locked());
    EXPECT_TRUE(f.Edit[0]->isReadOnly());
    EXPECT_FALSE(f.CheckBox1->isEnabled());
    EXPECT_EQ(f.Button1->text().toStdString(), "Update");
    // The argument counts boxes from 1, so this is Edit[0]; the folder test passes 2 and looks at
    // Edit[1].
    f.EditDblClick(1); // locked: no dialog
    EXPECT_TRUE(ui.calls_of(CallKind::FileDialog).empty());
}

TEST_F(SysTagFormTest, EveryPathBoxShowsAStoresFolderWholeAndTheWindowFits) {
    const QString folder = QStringLiteral("/home/store/office/programs/windows/data");
    {
        shared::TSysTag tag(dir.path(), "SysTag.Dat");
        tag.writewindows_program_directory(folder.toStdString());
        ASSERT_TRUE(tag.Post());
    }
    auto& f = open();
    f.show();
    f.adjustSize();
    for (platform::ui::Edit* edit : f.Edit) {
        SCOPED_TRACE(edit->objectName().toStdString());
        // The width is measured in the box's own font, with 8 pixels over for the frame and
        // margins. Each box is checked, although only Edit[2] holds the long folder.
        EXPECT_GE(edit->width(), QFontMetrics(edit->font()).horizontalAdvance(folder) + 8);
    }
    EXPECT_EQ(f.Edit[2]->Text(), folder.toStdString());
    EXPECT_LE(f.frameGeometry().width(), 1024);
    EXPECT_LE(f.frameGeometry().height(), 768);
}

TEST_F(SysTagFormTest, F3TwiceUnlocksThenSavesTrimmedCutAndCopied) {
    auto& f = open();
    press_f3();
    EXPECT_FALSE(f.Locked());
    EXPECT_EQ(f.Button1->text().toStdString(), "Save");
    // With a smaller limit the line edit would cut the text itself, and the cut made by the save
    // would go untested.
    f.Edit[0]->setMaxLength(100);
    f.Edit[0]->SetText("  N:\\NETPROG  ");
    f.Edit[1]->setMaxLength(100);
    // 75 characters go in and 70 are expected in the file, in the standard_ copy and in the
    // running context.
    f.Edit[1]->SetText(std::string(75, 'D'));
    f.Edit[2]->SetText(" W:\\WIN");
    f.CheckBox1->setChecked(false);
    press_f3();
    EXPECT_TRUE(f.Locked());
    EXPECT_EQ(f.Button1->text().toStdString(), "Update");

    auto tag = saved();
    EXPECT_EQ(tag.readprogram_directory(), "N:\\NETPROG");
    EXPECT_EQ(tag.readdata_directory(), std::string(70, 'D'));
    EXPECT_EQ(tag.readstandard_program_directory(), "N:\\NETPROG");
    EXPECT_EQ(tag.readstandard_data_directory(), std::string(70, 'D'));
    EXPECT_EQ(tag.readmulti_user(), "N");
    EXPECT_EQ(tag.readALIAS(), "kept");
    // The save also moves the running program to the new directory. saved() still finds the record
    // because it uses dir.path() and not ctx.DataDir.
    EXPECT_EQ(ctx.DataDir, std::string(70, 'D'));
    EXPECT_EQ(ctx.winprog, "W:\\WIN");
    EXPECT_EQ(ctx.Dosprog, "N:\\NETPROG");
    EXPECT_TRUE(ui.calls_of(CallKind::Error).empty());
}

TEST_F(SysTagFormTest, AnUnlockedBoxPicksAFolderInUpperCase) {
    auto& f = open();
    f.Button1Click();
    // The answer has to be queued before the double click asks for it. The trailing "/." is
    // dropped and the rest goes to upper case.
    ui.expect_file(std::string("/mnt/store/data/."));
    f.EditDblClick(2);
    ASSERT_EQ(ui.calls_of(CallKind::FileDialog).size(), 1u);
    EXPECT_EQ(ui.calls_of(CallKind::FileDialog)[0].file.mode, platform::ui::FileDialogMode::Folder);
    EXPECT_EQ(ui.calls_of(CallKind::FileDialog)[0].file.initial_dir, "P:\\DATA");
    EXPECT_EQ(f.Edit[1]->Text(), "/MNT/STORE/DATA");
    // An empty answer stands for a cancelled dialog, which must leave the box as it was.
    ui.expect_file(std::nullopt);
    f.EditDblClick(2);
    EXPECT_EQ(f.Edit[1]->Text(), "/MNT/STORE/DATA");
}

TEST_F(SysTagFormTest, ASaveThatCannotWriteNamesTheFileAndStaysOpen) {
    auto& f = open();
    f.Button1Click();
    std::filesystem::remove(dir.file("SysTag.Dat"));
    // A directory under the file's name makes the write fail whatever rights the test runs with,
    // which a read-only file would not do for root.
    std::filesystem::create_directory(dir.file("SysTag.Dat"));
    f.Button1Click();
    const auto errors = ui.calls_of(CallKind::Error);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].text.find("SysTag.Dat"), std::string::npos);
    EXPECT_FALSE(f.Locked());
    EXPECT_EQ(f.Button1->text().toStdString(), "Save");
}

TEST_F(SysTagFormTest, AValidLanguageFileReplacesTheCaptions) {
    const auto& member = bo::lang_member::L_SYSTAG();
    std::vector<std::uint8_t> bytes(member.length, 0);
    // Writes no terminator: the zero-filled buffer ends each text.
    auto put = [&](std::size_t at, const std::string& text) {
        std::copy(text.begin(), text.end(), bytes.begin() + at);
    };
    put(0, "SYSTEME");
    put(26, "Programmes reseau");
    put(182, "Multi-poste");
    testsupport::write_binary_file(dir.file("L_SYSTAG.ENG"), bytes);
    auto& f = open();
    EXPECT_EQ(f.Caption(), "SYSTEME");
    EXPECT_EQ(f.Header->Caption(), "SYSTEME");
    // The colon is not in the file; the form adds it to the label and to the check box.
    EXPECT_EQ(f.Label[0]->text().toStdString(), "Programmes reseau:");
    EXPECT_EQ(f.CheckBox1->text().toStdString(), "Multi-poste:");
}

TEST_F(SysTagFormTest, AShortLanguageFileKeepsTheEnglishCaptions) {
    // Two bytes are too few for the member. Were they used regardless, the caption would become
    // "X".
    testsupport::write_binary_file(dir.file("L_SYSTAG.ENG"), {'X', 0});
    auto& f = open();
    EXPECT_EQ(f.Caption(), "SYSTEM Configuration");
    EXPECT_EQ(f.Label[0]->text().toStdString(), "Network Program Directory:");
}

} // namespace
