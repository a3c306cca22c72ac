// The "System Setup" dialog: its controls, OK and close saving the edits, Cancel keeping
// the directories, the directory picker and DireExecuteForm through the scripted UI.
#include "shared/setup/system_directories_form.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include "platform/ui/controls.h"
#include "platform/ui/scripted_ui.h"
#include "shared/settings/setup_context.h"

namespace {

using platform::ui::ModalResult;
using shared::TFrmDirectoriesSys;

class DirectoriesDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        ctx.winprog = "/srv/qvm/WINPROG\\";
        ctx.DataDir = "/srv/qvm/DATA\\";
    }
    shared::SetupContext ctx;
};

TEST_F(DirectoriesDialogTest, ShowsTheDirectoriesWithoutTrailingBackslash) {
    TFrmDirectoriesSys form(ctx);
    EXPECT_EQ(form.windowTitle().toStdString(), "System Setup");
    EXPECT_EQ(form.findChild<QLabel*>("Label1")->text().toStdString(), "Program Directory:");
    EXPECT_EQ(form.findChild<QLabel*>("Label2")->text().toStdString(), "Data Directory:");
    EXPECT_EQ(form.findChild<QLineEdit*>("Edit1")->text().toStdString(), "/srv/qvm/WINPROG");
    EXPECT_EQ(form.findChild<QLineEdit*>("Edit2")->text().toStdString(), "/srv/qvm/DATA");
    for (const char* button : {"BitBtnClose", "BitBtn1", "BitBtn2"})
        EXPECT_NE(form.findChild<QPushButton*>(button), nullptr) << button;
}

TEST_F(DirectoriesDialogTest, EndingsOfTheDialog) {
    struct Case {
        const char* name;
        const char* button; // empty: the window is closed
        int result;
        const char* winprog;
    } cases[] = {
        {"OK saves the edit", "BitBtnClose", 1, "/opt/prog\\"},
        {"Cancel keeps the directories", "BitBtn1", 2, "/srv/qvm/WINPROG\\"},
        {"closing the window saves the edit", "", 1, "/opt/prog\\"},
    };
    for (const Case& c : cases) {
        SetUp();
        platform::ui::ScriptedUi ui;
        ui.expect_dialog([&](QDialog& dialog) {
            dialog.findChild<QLineEdit*>("Edit1")->setText("/opt/prog");
            if (*c.button)
                dialog.findChild<QPushButton*>(c.button)->click();
            else
                dialog.close();
            EXPECT_FALSE(dialog.isVisible());
            return ModalResult::OK;
        });
        EXPECT_EQ(shared::DireExecuteForm(ctx, ui), c.result) << c.name;
        EXPECT_EQ(ctx.winprog, c.winprog) << c.name;
        EXPECT_EQ(ctx.DataDir, "/srv/qvm/DATA\\") << c.name;
    }
}

TEST_F(DirectoriesDialogTest, PickerAndHelp) {
    TFrmDirectoriesSys form(ctx);
    std::string started_at;
    form.pick_directory = [&](const std::string& start) {
        started_at = start;
        return std::string("/mnt/store/DATA");
    };
    int help = 0;
    form.show_help = [&](int context) { help = context; };
    form.Edit1DblClick(form.Edit2);
    EXPECT_EQ(started_at, "/srv/qvm/DATA");
    EXPECT_EQ(form.Edit2->text().toStdString(), "/mnt/store/DATA");
    form.pick_directory = [](const std::string&) { return std::string(); }; // nothing chosen
    form.Edit1DblClick(form.Edit1);
    EXPECT_EQ(form.Edit1->text().toStdString(), "/srv/qvm/WINPROG");
    form.BitBtn2->click();
    EXPECT_EQ(help, 3120);
}

TEST_F(DirectoriesDialogTest, DireExecuteFormAnswers) {
    struct Case {
        ModalResult answer;
        int result;
    } cases[] = {{ModalResult::OK, 1}, {ModalResult::Cancel, 2}};
    for (const Case& c : cases) {
        platform::ui::ScriptedUi ui;
        ui.expect(c.answer);
        EXPECT_EQ(shared::DireExecuteForm(ctx, ui), c.result);
        EXPECT_EQ(ui.calls().at(0).caption, "System Setup");
        EXPECT_EQ(ctx.winprog, "/srv/qvm/WINPROG\\");
    }
    platform::ui::ScriptedUi ui;
    ui.expect_dialog([](QDialog& dialog) {
        dialog.findChild<QLineEdit*>("Edit2")->setText("/mnt/DATA");
        dialog.findChild<QPushButton*>("BitBtnClose")->click();
        return ModalResult::OK;
    });
    EXPECT_EQ(shared::DireExecuteForm(ctx, ui), 1);
    EXPECT_EQ(ctx.DataDir, "/mnt/DATA\\");
    platform::ui::ScriptedUi silent; // no answer queued: the test hears about it
    EXPECT_THROW(shared::DireExecuteForm(ctx, silent), platform::ui::UnexpectedUiCall);
}

} // namespace
