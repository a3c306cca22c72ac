// The initial set-up: the marker check, the fields following the base folder, the register
// count, saving the set-up with its register folders, and the start-up file's text rules.
#include "backoffice/shell/initial_setup.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/ui/controls.h"
#include "platform/ui/scripted_ui.h"
#include "shared/settings/appltag.h"
#include "shared/settings/printers.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/settings/systag.h"
#include "shared/settings/termtag.h"
#include "temp_dir.h"

namespace {

using platform::ui::ModalResult;

// Gives each test an installation of its own in a temporary folder: inst is the base folder and
// inst/run the folder the program starts in. SetUp leaves a system record carrying the marker, so
// the set-up is due unless a test writes another record over it.
class InitialSetupTest : public testsupport::DataDirTest {
protected:
    // The run folder is made first, since the system record is written into it.
    void SetUp() override {
        testsupport::make_dirs(run());
        ctx.current_directory = run();
        ctx.DataDir = run();
        write_systag(bo::kInitialSetupMarker);
    }
    std::string run() const { return dir.file("inst/run"); }
    std::string base() const { return dir.file("inst"); }
    // Writes both fields in one go, so a test that changes the company has to pass the marker
    // again to keep the set-up due.
    void write_systag(const std::string& winprog, const std::string& company = "Corner Store") {
        shared::TSysTag tag(run(), "SysTag.Dat");
        tag.writewindows_program_directory(winprog);
        tag.writecompany_name(company);
        ASSERT_TRUE(tag.Post());
    }
    shared::SetupContext ctx;
    platform::ui::ScriptedUi ui;
};

// An ordinary program folder replaces the marker. No answer is queued, and the empty call list
// shows that the user was asked nothing.
TEST_F(InitialSetupTest, WithoutTheMarkerNoWindowShowsAndStartUpGoesOn) {
    write_systag("C:\\WINPROG");
    EXPECT_TRUE(bo::CheckInitialSetup(ctx, ui));
    EXPECT_TRUE(ui.calls().empty());
}

// The system record is compared byte for byte with its text from before the dialog, and the
// missing DATA folder shows that no folder of the new layout was begun.
TEST_F(InitialSetupTest, CancelEndsTheProgramWithNothingWritten) {
    const std::string before = testsupport::read_whole_file(run() + "/SysTag.Dat");
    ui.expect_dialog([](QDialog& d) {
        static_cast<bo::Tstoredesk4pForm&>(d).Button2Click();
        return ModalResult::Cancel;
    });
    EXPECT_FALSE(bo::CheckInitialSetup(ctx, ui));
    EXPECT_EQ(testsupport::read_whole_file(run() + "/SysTag.Dat"), before);
    EXPECT_FALSE(platform::fs::directory_exists(base() + "\\DATA"));
}

// The handler touches no field, so what is saved is what the form worked out itself from the
// folder above the run folder. The values are read back through new record objects, that is, from
// the files.
TEST_F(InitialSetupTest, OkSavesTheFoldersTheBaseGave) {
    ui.expect_dialog([](QDialog&) { return ModalResult::OK; });
    EXPECT_TRUE(bo::CheckInitialSetup(ctx, ui));
    shared::TSysTag tag(run(), "SysTag.Dat");
    EXPECT_EQ(tag.readwindows_program_directory(), base() + "\\WINPROG");
    EXPECT_EQ(tag.readprogram_directory(), base() + "\\PROGRAMS");
    EXPECT_EQ(tag.readalternate_data_directory(), base() + "\\DATA");
    EXPECT_EQ(tag.readmulti_user(), "Y");
    EXPECT_EQ(shared::TInventTag(base() + "\\DATA", "ApplTag.Dat").readplu_transfer_file(),
              base() + "\\POLL\\TERMS.PLU");
    EXPECT_TRUE(platform::fs::directory_exists(base() + "\\TERM1\\UPDATES"));
}

// Setting EditBase makes the other fields follow, so the moved and the emptied field are prepared
// before it. A field under the old base gets the new one: base\WINPROG becomes D:\STORE\WINPROG
// and then d:\store2\WINPROG. A path outside the base, such as Q:\ELSEWHERE, stays.
TEST_F(InitialSetupTest, TheFieldsFollowTheBaseUnlessMovedOutsideIt) {
    bo::Tstoredesk4pForm form(ctx, ui);
    EXPECT_EQ(form.EditBase->Text(), base());
    EXPECT_EQ(form.Edit[1]->Text(), base() + "\\WINPROG");
    EXPECT_EQ(form.Edit[4]->Text(), base() + "\\POLL\\TERMS.PLU");
    EXPECT_EQ(form.Edit6a->Text(), "1");
    EXPECT_FALSE(form.Panel4->isHidden());
    form.Edit[2]->SetText("Q:\\ELSEWHERE");
    form.Edit[3]->SetText("");
    form.EditBase->SetText("D:\\STORE");
    EXPECT_EQ(form.Edit[2]->Text(), "Q:\\ELSEWHERE");
    EXPECT_EQ(form.Edit[3]->Text(), "D:\\STORE\\DATA") << "an empty field takes base + suffix";
    EXPECT_EQ(form.Edit[5]->Text(), "D:\\STORE\\POLL");
    EXPECT_EQ(form.Edit[6]->Text(), "D:\\STORE\\TERM#");
    form.EditBase->SetText("d:\\store2");
    EXPECT_EQ(form.Edit[1]->Text(), "d:\\store2\\WINPROG") << "the old base compared without case";
}

// The form looks at the company name while it is built, so the record is written before the form.
// The register panel is then hidden and the count starts at 0 instead of 1.
TEST_F(InitialSetupTest, TheNoRegisterCompanyHidesTheRegisterFields) {
    write_systag(bo::kInitialSetupMarker, "<quendapos marlstone>");
    bo::Tstoredesk4pForm form(ctx, ui);
    EXPECT_TRUE(form.Panel4->isHidden());
    EXPECT_EQ(form.Edit6a->Text(), "0");
}

// The key handler gets the key by reference and swallows it by setting it to 0; a digit and the
// backspace pass. The count is held to 32, so "40" gives 32 and "12" gives 12, while text that is
// no number and empty text give 0.
TEST_F(InitialSetupTest, TheCountKeepsDigitsAndIsLimited) {
    for (const char* typed : {"7", "a", " ", "\b"}) {
        char key = typed[0];
        bo::Tstoredesk4pForm::Edit6aKeyPress(key);
        EXPECT_EQ(key, (typed[0] == '7' || typed[0] == '\b') ? typed[0] : 0) << typed;
    }
    bo::Tstoredesk4pForm form(ctx, ui);
    EXPECT_EQ(form.Edit6a->maxLength(), 2);
    for (auto [text, count] : {std::pair{"40", 32}, {"12", 12}, {"x", 0}, {"", 0}}) {
        form.Edit6a->SetText(text);
        EXPECT_EQ(form.RegisterCount(), count) << text;
    }
    form.Edit[6]->SetText("C:\\POS\\TERM");
    EXPECT_EQ(form.TerminalDirectory(7), "C:\\POS\\TERM7");
    form.Edit[6]->SetText("C:\\POS\\T#\\#\\");
    EXPECT_EQ(form.TerminalDirectory(7), "C:\\POS\\T7\\#");
}

// Twenty registers are more than the first folder list holds: its slot 0 takes the POLL folder and
// slots 1 to 15 the registers, and register 16 opens the second list at slot 0.
TEST_F(InitialSetupTest, TwentyRegistersFillBothFolderListsAndTheirFolders) {
    // Drive S: is the installation's folder, so register folders fit the 30-character slots.
    const platform::fs::DriveMap before = platform::fs::drive_map();
    platform::fs::DriveMap map;
    map.set_drive('S', base());
    platform::fs::set_drive_map(map);
    // Puts the old drive map back when the test ends, also when an assertion returns early. The
    // map is shared by the whole process, so later tests would otherwise still see drive S:.
    struct Restore {
        platform::fs::DriveMap map;
        ~Restore() { platform::fs::set_drive_map(map); }
    } restore{before};
    bo::Tstoredesk4pForm form(ctx, ui);
    form.EditBase->SetText("S:");
    const std::string data = "S:\\DATA";
    ASSERT_TRUE(platform::fs::make_directory(data));
    // The register records are made from this one, so it must be there before SaveSetup. Its
    // number 99 lies outside the twenty registers, so a copy that kept it would fail the check
    // below.
    shared::TTermTag master(data, "TermTag.Dat");
    master.writeterminal_num(99);
    ASSERT_TRUE(master.Post());
    form.Edit6a->SetText("20");
    form.SaveSetup();
    shared::TStoreTag store(data, shared::kStoreTagFileName);
    EXPECT_EQ(store.readTerminalDirs(0), "S:\\POLL");
    EXPECT_EQ(store.readTerminalDirs(15), "S:\\TERM15");
    for (int i = 16; i <= 20; ++i)
        EXPECT_EQ(store.readTerminalDirsMore(i - 16), "S:\\TERM" + std::to_string(i));
    // Register 20 sits in slot 20 - 16 = 4, so slot 5 is the first one left empty.
    EXPECT_EQ(store.readTerminalDirsMore(5), "");
    // The first register, the first of the second list and the last. The receipt numbers start
    // apart for each register: 100000 for register 1 and 1600000 for register 16.
    for (int i : {1, 16, 20}) {
        const std::string f = "S:\\TERM" + std::to_string(i);
        SCOPED_TRACE(f);
        EXPECT_TRUE(platform::fs::directory_exists(f + "\\UPDATES"));
        EXPECT_EQ(shared::TTermTag(f, "Termtag.dat").readterminal_num(), i);
        EXPECT_EQ(shared::TPOSNUMtype(f, "POSNUM.Dat").readPosNum(), i * 100000);
        EXPECT_TRUE(platform::fs::file_exists(f + "\\SysTag.Dat"));
    }
    EXPECT_TRUE(platform::fs::file_exists(run() + "/Termtag.dat"));
    EXPECT_TRUE(platform::fs::file_exists(run() + "/Printers.dat"));
}

// The count of 40 is cut to 32, so TERM32 is the last folder and TERM33 must be missing. In TERM32
// the POSNUM file is absent because its group stopped at the missing record, yet the system record
// arrived.
TEST_F(InitialSetupTest, AFailingRegisterGroupLetsTheNextGoOn) {
    bo::Tstoredesk4pForm form(ctx, ui);
    // No TermTag.Dat to copy: the terminal group fails, the system record copy still comes.
    form.Edit6a->SetText("40");
    form.SaveSetup();
    const std::string f = base() + "\\TERM32";
    EXPECT_TRUE(platform::fs::directory_exists(f + "\\UPDATES"));
    EXPECT_FALSE(platform::fs::file_exists(f + "\\POSNUM.Dat"));
    EXPECT_TRUE(platform::fs::file_exists(f + "\\SysTag.Dat"));
    EXPECT_FALSE(platform::fs::directory_exists(base() + "\\TERM33"));
}

// One text rule as input and result. An old_text of nullopt means that there is no file, and an
// empty string means a file without text; the two give different results. config_nt picks the
// rules for CONFIG.NT instead of CONFIG.SYS.
struct ConfigCase {
    const char* name;
    std::optional<std::string> old_text;
    bool config_nt;
    std::string expected;
};
// GoogleTest finds this overload by the argument's type and prints the case name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const ConfigCase& c, std::ostream* os) {
    *os << c.name;
}

class UpdateConfigSysTest : public testing::TestWithParam<ConfigCase> {};

// UpdateConfigSys is static and works from text to text, so no form or file is needed. C:\WIN is
// the folder it puts into the driver lines it adds.
TEST_P(UpdateConfigSysTest, GivesTheNewText) {
    const ConfigCase& c = GetParam();
    EXPECT_EQ(bo::Tstoredesk4pForm::UpdateConfigSys(c.old_text, c.config_nt, "C:\\WIN"), c.expected);
}

// Has both driver lines, a DOS line and a FILES value above 99, so nothing is added and FILES=120
// is not brought down to 99.
const std::string kFull =
    "DEVICE=C:\\WIN\\HIMEM.SYS\r\nDEVICE=C:\\WIN\\EMM386.EXE\r\nDOS=HIGH\r\nFILES=120\r\n";

// The cases pin where a missing line goes: HIMEM at the top, EMM386 straight after HIMEM, DOS
// behind the drivers and FILES at the end. "  files = 30" shows that blanks and case do not matter
// and that a low value is replaced by 99. The last argument turns the case names into test names,
// so they must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Texts, UpdateConfigSysTest,
    testing::Values(
        ConfigCase{"missing_config_sys", std::nullopt, false,
                   "Device=C:\\WIN\\HIMEM.SYS\r\nDOS=HIGH,UMB\r\nDevice=C:\\WIN\\EMM386.EXE NOEMS\r\n \r\n"
                   "FILES=99\r\nBUFFERS=40\r\nFCBS=16,8\r\n"},
        ConfigCase{"missing_config_nt", std::nullopt, true,
                   "Device=C:\\WIN\\HIMEM.SYS\r\nDOS=HIGH,UMB\r\nFILES=99\r\nBUFFERS=40\r\nFCBS=16,8\r\n"},
        ConfigCase{"complete_file_unchanged", kFull, false, kFull},
        ConfigCase{"files_30_replaced",
                   "DEVICE=C:\\WIN\\HIMEM.SYS\r\nDEVICE=EMM386.EXE\r\nDOS=HIGH\r\n  files = 30\r\n", false,
                   "DEVICE=C:\\WIN\\HIMEM.SYS\r\nDEVICE=EMM386.EXE\r\nDOS=HIGH\r\nFILES=99\r\n"},
        ConfigCase{"no_files_line_appended", "DEVICE=HIMEM.SYS\r\nDEVICE=EMM386.EXE\r\nDOS=HIGH\r\n", false,
                   "DEVICE=HIMEM.SYS\r\nDEVICE=EMM386.EXE\r\nDOS=HIGH\r\nFILES=99\r\n"},
        ConfigCase{"missing_himem_at_top", "DEVICE=EMM386.EXE\r\nDOS=HIGH\r\nFILES=99\r\n", false,
                   "Device=C:\\WIN\\HIMEM.SYS\r\nDEVICE=EMM386.EXE\r\nDOS=HIGH\r\nFILES=99\r\n"},
        ConfigCase{"config_nt_never_gets_emm386", "DEVICE=HIMEM.SYS\r\nFILES=99\r\n", true,
                   "DEVICE=HIMEM.SYS\r\nDOS=UMB,HIGH\r\nFILES=99\r\n"},
        ConfigCase{
            "missing_emm386_and_dos_after_himem", "REM x\r\nDEVICE=HIMEM.SYS\r\nFILES=99\r\n", false,
            "REM x\r\nDEVICE=HIMEM.SYS\r\nDevice=C:\\WIN\\EMM386.EXE NOEMS\r\nDOS=UMB,HIGH\r\nFILES=99\r\n"},
        ConfigCase{"empty_file_starts_with_a_blank_line", std::string(), true,
                   "Device=C:\\WIN\\HIMEM.SYS\r\nDOS=UMB,HIGH\r\n \r\nFILES=99\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
