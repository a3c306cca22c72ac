// The set-up loader on temporary program and data directories: directories found, the
// proposal when the system record is missing, the default INI restored from DEFS, invalid
// directories, Cancel ending the program, and the values it loads.
#include "shared/setup/test_setup.h"

#include <QDialog>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <string>

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/ui/scripted_ui.h"
#include "shared/sale/card_field_cipher.h"
#include "shared/security/launch_signature.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/systag.h"
#include "shared/settings/termtag.h"
#include "temp_dir.h"

namespace {

using platform::ui::CallKind;
using platform::ui::ModalResult;
using platform::ui::ScriptedUi;
using shared::SetupContext;
using testsupport::make_dirs;
using testsupport::read_whole_file;
using testsupport::write_text_file;

class TestSetupTest : public testsupport::DataDirTest {
protected:
    void SetUp() override {
        previous_ = platform::set_fatal_handler(
            [](int code, const std::string& message) { throw platform::FatalExitRequested(code, message); });
        make_dirs(dir.file("run"));
        ctx.current_directory = dir.file("run");
        ctx.program_file = dir.file("QVM/WINPROG/storedesk");
    }
    void TearDown() override { platform::set_fatal_handler(previous_); }

    // A valid system record in the current directory.
    void write_systag(const std::string& winprog, const std::string& data) {
        shared::TSysTag tag(ctx.current_directory, "SysTag.Dat");
        tag.writewindows_program_directory(winprog);
        tag.writedata_directory(data);
        tag.writeprogram_directory("P:\\Programs");
        tag.writealternate_data_directory("R:\\REGDATA");
        tag.writestandard_windows_directory("C:\\CUST");
        tag.writecompany_name("Corner Store");
        tag.writeaddress1("1 Main St");
        tag.writeaddress4("Canada");
        ASSERT_TRUE(tag.Post());
    }
    shared::TSysTag saved_systag() { return shared::TSysTag(ctx.current_directory, "SysTag.Dat"); }
    void make_installation() {
        make_dirs(dir.file("QVM/WINPROG"));
        write_text_file(dir.file("QVM/DATA/Rarevova.ini"), "[String]\r\nProgName=Store Desk\r\n");
    }
    // A dialog answer that checks or sets the edits and clicks a button.
    static ScriptedUi::DialogScript answer(std::string button, std::string program = {},
                                           std::string data = {}, std::string* seen_program = nullptr,
                                           std::string* seen_data = nullptr) {
        return [=](QDialog& dialog) {
            auto* edit1 = dialog.findChild<QLineEdit*>("Edit1");
            auto* edit2 = dialog.findChild<QLineEdit*>("Edit2");
            if (seen_program) *seen_program = edit1->text().toStdString();
            if (seen_data) *seen_data = edit2->text().toStdString();
            if (!program.empty()) edit1->setText(QString::fromStdString(program));
            if (!data.empty()) edit2->setText(QString::fromStdString(data));
            dialog.findChild<QPushButton*>(QString::fromStdString(button))->click();
            return button == "BitBtn1" ? ModalResult::Cancel : ModalResult::OK;
        };
    }
    std::vector<std::string> infos() const {
        std::vector<std::string> texts;
        for (const auto& call : ui.calls_of(CallKind::Information))
            texts.push_back(call.text);
        return texts;
    }

    SetupContext ctx;
    ScriptedUi ui;
    platform::FatalHandler previous_;
};

TEST_F(TestSetupTest, FoundDirectoriesLoadTheSettingsWithoutAsking) {
    make_dirs(dir.file("prog"));
    write_text_file(dir.file("data/Rarevova.ini"),
                    "[String]\r\nProgName=Store Desk\r\nVersion=5.1\r\n"
                    "MANUAL=m\r\nLANG_YES=Oui\r\nAutoEdit=1\r\nHeadOffice=yes\r\n");
    write_text_file(dir.file("prog/storedesk.INI"), "[String]\r\nLANG_task_is_busy=Occupied\r\n");
    write_systag(dir.file("prog"), dir.file("data"));
    ctx.ShortDateFormat = "dd/mm/yy";

    shared::TestSetup(ctx, ui);

    EXPECT_TRUE(ui.calls().empty()) << ui.transcript();
    EXPECT_EQ(ctx.winprog, dir.file("prog"));
    EXPECT_EQ(ctx.DataDir, dir.file("data"));
    EXPECT_EQ(ctx.Dosprog, "P:\\Programs");
    EXPECT_EQ(ctx.DosData, "R:\\REGDATA");
    EXPECT_EQ(ctx.AltCustDir, "C:\\CUST");
    EXPECT_EQ(ctx.SecLevel, 9);
    EXPECT_EQ(ctx.CompFile, "Rarevova.ini");
    EXPECT_EQ(ctx.DataDef, "Rarevova.ini");
    EXPECT_EQ(ctx.SysProgramName, "Store Desk");
    EXPECT_EQ(ctx.SysProgramVersion, "5.1");
    EXPECT_EQ(ctx.SysProgramManual, "m"); // one character is kept
    EXPECT_EQ(ctx.Lang_Ext, "ENG");
    EXPECT_EQ(ctx.Bool_Lang[0], "No");
    EXPECT_EQ(ctx.Bool_Lang[1], "Oui");
    EXPECT_EQ(ctx.Message_Lang[0], "Occupied");
    EXPECT_EQ(ctx.Message_Lang[2], "Close");
    EXPECT_TRUE(ctx.SysAutoEdit);
    EXPECT_FALSE(ctx.SysHeadOffice); // a word is not the integer 1
    EXPECT_EQ(ctx.SysCompanyName, "Corner Store");
    EXPECT_EQ(ctx.SysAddress1, "1 Main St");
    EXPECT_EQ(ctx.SysAddress4, "Canada");
    EXPECT_EQ(ctx.ShortDateFormat, "dd/mm/yyyy");
    EXPECT_TRUE(platform::fs::file_exists(shared::launch_key_path(ctx.winprog)));
    EXPECT_TRUE(shared::CardFieldCipher::from_program_directory(ctx.winprog).has_key());
}

TEST_F(TestSetupTest, IniValueRules) {
    struct Case {
        const char* ini;
        const char* name;
        const char* manual;
        bool auto_edit;
        bool head_office;
    } cases[] = {
        {"", "QuendaPOS Back Office", "", false, false},
        {"ProgName=\r\nMANUAL=manual.htm\r\nAutoEdit=2\r\nHeadOffice=1\r\n", "QuendaPOS Back Office",
         "qvm-manual.htm", false, true},
        {"MANUAL=x\r\nAutoEdit=true\r\nHeadOffice= 1\r\n", "QuendaPOS Back Office", "x", false, true},
    };
    make_dirs(dir.file("prog"));
    write_systag(dir.file("prog"), dir.file("data"));
    for (const Case& c : cases) {
        write_text_file(dir.file("data/Rarevova.ini"), std::string("[String]\r\n") + c.ini);
        shared::TestSetup(ctx, ui);
        EXPECT_EQ(ctx.SysProgramName, c.name) << c.ini;
        EXPECT_EQ(ctx.SysProgramManual, c.manual) << c.ini;
        EXPECT_EQ(ctx.SysAutoEdit, c.auto_edit) << c.ini;
        EXPECT_EQ(ctx.SysHeadOffice, c.head_office) << c.ini;
        EXPECT_EQ(ctx.Bool_Lang[0], "No");
        EXPECT_EQ(ctx.Message_Lang[0], "Task is Busy!");
    }
}

TEST_F(TestSetupTest, VersionFileAndLanguageOfTheTerminal) {
    make_dirs(dir.file("prog"));
    write_text_file(dir.file("data/Rarevova.ini"), "[String]\r\nProgName=English\r\nVersion=1\r\n");
    write_text_file(dir.file("prog/VERSION.DAT"), "7.2.1\r\nsecond line\r\n");
    write_systag(dir.file("prog"), dir.file("data"));
    {
        shared::TTermTag term(ctx.current_directory, "Terminal.sys");
        term.writelanguage_descriptor(" fr");
        ASSERT_TRUE(term.Post());
    }
    shared::TestSetup(ctx, ui);
    EXPECT_EQ(ctx.Lang_Ext, "FR");
    EXPECT_EQ(ctx.CompFile, "Rarevova.ini"); // no Rarevova.FR
    EXPECT_EQ(ctx.SysProgramVersion, "7.2.1");

    write_text_file(dir.file("data/Rarevova.FR"), "[String]\r\nProgName=Francais\r\n");
    shared::TestSetup(ctx, ui);
    EXPECT_EQ(ctx.CompFile, "Rarevova.FR");
    EXPECT_EQ(ctx.SysProgramName, "Francais");

    {
        shared::TTermTag term(ctx.current_directory, "Terminal.sys");
        term.writelanguage_descriptor("   ");
        ASSERT_TRUE(term.Post());
    }
    shared::TestSetup(ctx, ui);
    EXPECT_EQ(ctx.Lang_Ext, "ENG");
    EXPECT_TRUE(ui.calls().empty()) << ui.transcript();
}

TEST_F(TestSetupTest, MissingRecordProposesDirectoriesAndSavesTheAnswer) {
    struct Case {
        const char* program_file;
        const char* proposed_program;
        const char* proposed_data;
    } cases[] = {
        {"QVM/winprog/storedesk", "QVM/winprog", "QVM\\DATA"}, // in WINPROG (any case)
        {"QVM/storedesk", "QVM/WINPROG", "QVM\\DATA"},         // in the installation folder
    };
    make_installation();
    for (const Case& c : cases) {
        platform::fs::remove_file(dir.file("run/SysTag.Dat"));
        ui.clear();
        ctx = SetupContext{};
        ctx.current_directory = dir.file("run");
        ctx.program_file = dir.file(c.program_file);
        std::string shown_program, shown_data;
        ui.expect_dialog(answer("BitBtnClose", {}, {}, &shown_program, &shown_data));

        shared::TestSetup(ctx, ui);

        EXPECT_EQ(infos(), std::vector<std::string>{"System setup File Not Found"}) << ui.transcript();
        EXPECT_EQ(shown_program, dir.path() + "/" + c.proposed_program);
        EXPECT_EQ(shown_data, dir.path() + "/" + c.proposed_data);
        EXPECT_EQ(ctx.SysProgramName, "Store Desk");
        shared::TSysTag tag = saved_systag();
        EXPECT_TRUE(tag.Valid());
        EXPECT_EQ(tag.readwindows_program_directory(), shown_program);
        EXPECT_EQ(tag.readdata_directory(), shown_data);
        EXPECT_EQ(tag.readprogram_directory(), dir.path() + "/QVM\\Programs");
    }
}

TEST_F(TestSetupTest, DefaultIniIsCopiedFromDefsIntoData) {
    make_dirs(dir.file("QVM/WINPROG"));
    make_dirs(dir.file("QVM/DATA"));
    const std::string defaults = "[String]\r\nProgName=From Defs\r\n";
    write_text_file(dir.file("QVM/DEFS/Rarevova.ini"), defaults);
    write_systag(dir.file("QVM/WINPROG"), dir.file("QVM/DATA"));
    ui.expect_dialog(answer("BitBtnClose"));

    shared::TestSetup(ctx, ui);

    // the message and the dialog still come once; after OK the next pass finds the file
    EXPECT_EQ(infos(), std::vector<std::string>{"Data Directory Not Valid"});
    EXPECT_EQ(ui.calls_of(CallKind::Dialog).size(), 1u);
    EXPECT_EQ(read_whole_file(dir.file("QVM/DATA/Rarevova.ini")), defaults);
    EXPECT_EQ(ctx.SysProgramName, "From Defs");
}

TEST_F(TestSetupTest, ADataFolderOfAnotherNameKeepsFailingUntilTheUserNamesOne) {
    make_dirs(dir.file("QVM/WINPROG"));
    make_dirs(dir.file("QVM/DATA"));
    make_dirs(dir.file("QVM/STORE1"));
    const std::string defaults = "[String]\r\nProgName=From Defs\r\n";
    write_text_file(dir.file("QVM/DEFS/Rarevova.ini"), defaults);
    write_systag(dir.file("QVM/WINPROG"), dir.file("QVM/STORE1"));
    ui.expect_dialog(answer("BitBtnClose"));                                  // unchanged: fails again
    ui.expect_dialog(answer("BitBtnClose", {}, dir.file("QVM/DATA") + "\\")); // names DATA

    shared::TestSetup(ctx, ui);

    EXPECT_EQ(infos(), (std::vector<std::string>{"Data Directory Not Valid", "Data Directory Not Valid"}));
    // copied on both failed passes, replacing the file, never appending
    EXPECT_EQ(read_whole_file(dir.file("QVM/DATA/Rarevova.ini")), defaults);
    EXPECT_FALSE(platform::fs::file_exists(dir.file("QVM/STORE1/Rarevova.ini")));
    EXPECT_EQ(ctx.DataDir, dir.file("QVM/DATA") + "\\");
    EXPECT_EQ(saved_systag().readdata_directory(), dir.file("QVM/DATA"));
}

TEST_F(TestSetupTest, InvalidProgramDirectoryIsAskedForAndSaved) {
    make_installation();
    write_systag(dir.file("QVM/GONE"), dir.file("QVM/DATA"));
    ui.expect_dialog(answer("BitBtnClose", dir.file("QVM/WINPROG")));

    shared::TestSetup(ctx, ui);

    EXPECT_EQ(infos(), std::vector<std::string>{"Programs Directory Not Valid"});
    EXPECT_EQ(ctx.winprog, dir.file("QVM/WINPROG") + "\\");
    EXPECT_EQ(saved_systag().readwindows_program_directory(), dir.file("QVM/WINPROG"));
    EXPECT_EQ(saved_systag().readdata_directory(), dir.file("QVM/DATA"));
}

TEST_F(TestSetupTest, CancelEndsTheProgramAtOnce) {
    struct Case {
        const char* name;
        bool with_record;
        const char* message;
    } cases[] = {
        {"no record", false, "System setup File Not Found"},
        {"bad program directory", true, "Programs Directory Not Valid"},
    };
    make_installation();
    for (const Case& c : cases) {
        platform::fs::remove_file(dir.file("run/SysTag.Dat"));
        if (c.with_record) write_systag(dir.file("QVM/GONE"), dir.file("QVM/DATA"));
        const std::string before = c.with_record ? read_whole_file(dir.file("run/SysTag.Dat")) : "";
        ui.clear();
        ui.expect_dialog(answer("BitBtn1", dir.file("elsewhere")));
        EXPECT_THROW(shared::TestSetup(ctx, ui), platform::FatalExitRequested) << c.name;
        EXPECT_EQ(infos(), std::vector<std::string>{c.message}) << c.name;
        // nothing saved
        if (c.with_record)
            EXPECT_EQ(read_whole_file(dir.file("run/SysTag.Dat")), before) << c.name;
        else
            EXPECT_FALSE(platform::fs::file_exists(dir.file("run/SysTag.Dat"))) << c.name;
    }
}

TEST_F(TestSetupTest, AScriptedCancelAnswerEndsTheProgramToo) {
    ui.expect(ModalResult::Cancel); // answered without running the dialog
    EXPECT_THROW(shared::TestSetup(ctx, ui), platform::FatalExitRequested);
}

} // namespace

namespace {
TEST_F(TestSetupTest, TheInstallationMarkerRunsFromTheProgramFolderAndStays) {
    make_installation();
    write_systag("<storedesk4p>", dir.file("QVM/DATA"));
    shared::TestSetup(ctx, ui);
    EXPECT_TRUE(ui.calls().empty()) << ui.transcript();
    EXPECT_EQ(ctx.winprog, dir.file("QVM/WINPROG/"));
    EXPECT_EQ(saved_systag().readwindows_program_directory(), "<storedesk4p>");
}
} // namespace
