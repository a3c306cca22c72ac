// The back office's menu dispatcher: the launch record, starting programs, the window
// registry and its one-window rule, the manual, and the main window's timers.
#include "backoffice/shell/menu_dispatcher.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QLocalSocket>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QThread>
#include <QTreeWidget>

#include <chrono>
#include <cstring>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "backoffice/config/lang_form.h"
#include "backoffice/config/lang_root_data.h"
#include "backoffice/config/man_term_form.h"
#include "backoffice/config/systag_form.h"
#include "backoffice/config/term_form.h"
#include "backoffice/daily/poll_file_form.h"
#include "backoffice/daily/store_close_form.h"
#include "backoffice/items/plu_maintenance_form.h"
#include "backoffice/language/session.h"
#include "backoffice/reporting/reporting_context.h"
#include "backoffice/shell/about_box.h"
#include "backoffice/shell/initial_setup.h"
#include "backoffice/shell/main_form.h"
#include "backoffice/shell/menu_util.h"
#include "backoffice/shell/scan_relay.h"
#include "backoffice/shell/storedesk_entry.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/ini/ini_file.h"
#include "platform/io/port_names.h"
#include "platform/native/process_launcher.h"
#include "platform/report/printer.h"
#include "platform/time/clock.h"
#include "platform/ui/controls.h"
#include "platform/ui/window_messages.h"
#include "pty_pair.h"
#include "shared/devices/scanner.h"
#include "shared/devices/scanner_thread.h"
#include "shared/security/launch_signature.h"
#include "shared/settings/lruntag.h"
#include "shared/settings/printers.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "shared/settings/systag.h"
#include "shared/settings/termtag.h"
#include "shared/signin/companion_sign_in.h"
#include "shell_fixture.h"

namespace shell_test {
namespace {

using platform::ui::CallKind;

// Fixture for menu actions on a started main window. make_form() starts the program with a
// signed-in user; a test then builds an entry() and hands it to Dispatch(), and looks at the
// windows, files or launcher calls that follow.
class DispatcherTest : public Installation {
protected:
    void SetUp() override {
        Installation::SetUp();
        // Dispatching changes the current directory, which belongs to the whole process. TearDown
        // restores it so that later tests do not start in a removed folder.
        previous_dir_ = QDir::currentPath();
        setup.current_directory = run();
        setup.program_file = prog() + "/storedesk";
        // The launch record is signed with a key from the program folder, so the key has to be
        // there before the first dispatch.
        shared::ensure_launch_key(prog());
    }
    void TearDown() override {
        // The window is destroyed before the current directory moves away from the one it worked
        // in.
        form.reset();
        QDir::setCurrent(previous_dir_);
    }

    // Terminal 1 in `term`, named in the store record, with a Termtag.dat of a byte pattern
    // (`adjust` changes it before it is written); the printer table the terminal form opens.
    std::vector<std::uint8_t>
    patterned_terminal(const std::string& term,
                       const std::function<void(std::vector<std::uint8_t>&)>& adjust = {}) {
        // The terminal form opens this table, so it must exist before the form is dispatched.
        build("PRINTERS");
        testsupport::make_dirs(term);
        std::vector<std::uint8_t> image(shared::kTermTagSize);
        // A repeating pattern makes a stray write visible, as nearly any wrong byte differs from
        // its neighbourhood. The sum is cut to eight bits: byte 20 is 265 - 256 = 9.
        for (std::size_t i = 0; i < image.size(); ++i)
            image[i] = static_cast<std::uint8_t>(i * 13 + 5);
        // Two bytes, low byte first. The pattern would give 51*13+5 = 668, cut to 156, which is
        // not the number of terminal 1.
        image[51] = 1; // terminal_num 1
        image[52] = 0;
        // Zero from the outset, so the clearing on opening changes nothing and the saved file can
        // be compared byte for byte.
        image[356] = 0; // io_port, which opening clears
        // Runs last, so a test can override the fixed bytes too, and the returned image contains
        // its change.
        if (adjust) adjust(image);
        testsupport::write_binary_file(term + "/Termtag.dat", image);
        shared::TStoreTag store(data(), "StoreTag.Dat");
        store.writeTerminalDirs(1, term);
        // EXPECT and not ASSERT: a fatal assertion returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_TRUE(store.Post());
        // The caller applies its expected edits to this copy and compares the whole with the saved
        // file.
        return image;
    }

    // The program's hooks, with a login that signs user 5 "Mary" in at level 3 once.
    bo::TForm1& make_form(bo::ShellHooks hooks = bo::StoreDeskHooks()) {
        // Replaces the login of whichever hooks were passed. `logins` counts how many sign-ins are
        // still granted; with the default of 1 the start uses it up, and a later log-off finds the
        // login refused, which ends the program.
        hooks.login = [this](bo::TForm1&, bo::TForm_Login&, bo::Session& s) {
            if (logins == 0) return false;
            --logins;
            s.SignIn(5, "Mary", 3);
            return true;
        };
        // Main menu creation is left empty, so the child counts in the tests contain just the
        // windows they open.
        hooks.create_main_menu = [](bo::TForm1&) {};
        // No document viewer is started: the path is noted and the answer is the test's to choose.
        hooks.open_document = [this](const std::string& file) {
            opened.push_back(file);
            return open_answer;
        };
        form = std::make_unique<bo::TForm1>(setup, clock, ui, session, hooks);
        // Set before FormCreate, so password hashing during the start already uses the lowest
        // cost.
        form->Passwords.limits = shared::PasswordHashLimits::minimum();
        // A failed start is reported with the dialogs shown so far, but the test goes on, because
        // this function has to return a reference.
        EXPECT_TRUE(form->FormCreate()) << ui.transcript();
        return *form;
    }
    // The fields not given here keep the defaults of TMenuInfo; tests set a help context or
    // security level on the result.
    static bo::TMenuInfo entry(int kind, std::string caption = "Entry", std::string path = {}) {
        bo::TMenuInfo e;
        e.Kind = kind;
        e.Caption = std::move(caption);
        e.Path = std::move(path);
        return e;
    }
    // An executable shell script in the program folder that notes its arguments and folder.
    void write_program(const std::string& name) {
        const std::string path = prog() + "/" + name;
        // The first line written is the working folder and replaces an earlier run's file; the
        // second is the argument list. A reader must therefore wait for two line ends before the
        // note is complete.
        testsupport::write_text_file(path, "#!/bin/sh\npwd > \"" + dir.file("ran") + "\"\necho \"$@\" >> \"" +
                                               dir.file("ran") + "\"\n");
        // Without the execute permission the script could not be started as a program.
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }
    // Counts the rows whose INOUT is "0"; sign-ins carry "1".
    int logouts() {
        platform::data::Table t;
        t.SetDatabaseName(data());
        t.SetTableName("LOGINOUT");
        t.Open();
        int count = 0;
        for (t.First(); !t.Eof(); t.Next())
            if (t.FieldByName("INOUT").AsString() == "0") ++count;
        return count;
    }

    shared::SetupContext setup;
    bo::Session session;
    // Sign-ins still granted. Raise it before a log-off if the program is to carry on.
    int logins = 1;
    std::vector<std::string> opened;
    // Set to false to play a document that fails to open.
    bool open_answer = true;
    std::unique_ptr<bo::TForm1> form;
    QString previous_dir_;
};

TEST_F(DispatcherTest, TheLaunchRecordKeepsUnwrittenBytesAndIsSigned) {
    const std::string path = run() + "/LRUN.SYS";
    testsupport::write_binary_file(path, std::vector<unsigned char>(200, 0xAA)); // short: padded to 274
    bo::TForm1& f = make_form();
    // Left edge at 0, which is the one value that is not stored as it is; see the check on byte
    // 268.
    f.setGeometry(0, 30, 800, 600);
    // A code without an action. The record is written all the same, which lets the test look at
    // the record alone.
    bo::TMenuInfo e = entry(bo::kMenuCodeNothing);
    e.HelpContext = 77;
    f.Dispatch(e);

    const std::string bytes = testsupport::read_whole_file(path);
    // Asserted first, since the fixed offsets below would be out of range in a shorter record.
    ASSERT_EQ(bytes.size(), shared::kLRUNTagSize);
    EXPECT_EQ(bytes[0], 26);
    EXPECT_EQ(bytes[2], 0) << "no help file: name[0] empty";
    // The second name entry, 20 bytes after the first at offset 2. It labels the user number,
    // which starts at offset 122.
    EXPECT_EQ(bytes.substr(22, 6), std::string("LUSER\0", 6));
    EXPECT_EQ(bytes.substr(42, 80), std::string(80, '\xAA')) << "data[0] keeps its bytes";
    // The user number ends with its zero byte and the four bytes after it keep the old filling.
    // Texts are written up to their terminator; the rest of the field is not cleared.
    EXPECT_EQ(bytes.substr(122, 2), std::string("5\0", 2));
    EXPECT_EQ(bytes.substr(124, 4), std::string(4, '\xAA'));
    EXPECT_EQ(bytes.substr(128, 2), std::string(".\0", 2));
    // The user's name starts at 202, the byte that the companion's test changes.
    EXPECT_EQ(bytes.substr(202, 5), std::string("Mary\0", 5));
    EXPECT_EQ(static_cast<unsigned char>(bytes[262]), 77);
    EXPECT_EQ(bytes.substr(268, 2), std::string("\x01\0", 2)) << "left 0 is written as 1";
    // The check needs the same program folder, for the key, and the fixture's clock, which has not
    // moved since the dispatch.
    EXPECT_EQ(shared::check_launch_record_file(path, prog(), clock), shared::LaunchCheck::Accepted);

    // A hand edit breaks the signature.
    std::string edited = bytes;
    // User 5 becomes user 1 while the signature stays as it was, so the two no longer match.
    edited[122] = '1';
    testsupport::write_binary_file(path, std::vector<unsigned char>(edited.begin(), edited.end()));
    EXPECT_EQ(shared::check_launch_record_file(path, prog(), clock), shared::LaunchCheck::BadSignature);
}

// A companion's users: user 5 is accepted, nobody's password is right.
class FiveOnly : public shared::CompanionUsers {
public:
    shared::CompanionRefusal accepts(int user) override {
        return user == 5 ? shared::CompanionRefusal::None : shared::CompanionRefusal::Unknown;
    }
    // No password ever passes, so a sign-in with this class can only have come from the launch
    // record.
    bool check_password(int, const std::string&) override { return false; }
};

TEST_F(DispatcherTest, ACompanionAcceptsTheUserOnlyFromTheRecordTheDispatcherWrote) {
    bo::TForm1& f = make_form();
    // Writes and signs LRUN.SYS for the user who is signed in, number 5.
    f.Dispatch(entry(bo::kMenuCodeNothing));
    FiveOnly users;
    shared::CompanionSignInRequest request;
    request.record_path = run() + "/LRUN.SYS";
    request.program_directory = prog();
    request.clock = &clock;
    request.users = &users;
    request.ui = &ui;
    // Nobody is there to answer, so a record that is not accepted leads to a refusal and no
    // dialog.
    request.unattended = true;
    const shared::CompanionSignInResult signed_in = shared::companion_sign_in(request);
    EXPECT_EQ(signed_in.user, 5);
    // Tells a sign-in taken over from the record from one typed in by a user.
    EXPECT_TRUE(signed_in.from_launch_record);

    std::string bytes = testsupport::read_whole_file(request.record_path);
    // Offset 202 is the first letter of the name: "Mary" becomes "Xary". The number is still 5,
    // which FiveOnly accepts, so the refusal that follows is due to the record and not to the
    // user.
    bytes[202] = 'X'; // another name, same user
    testsupport::write_binary_file(request.record_path,
                                   std::vector<unsigned char>(bytes.begin(), bytes.end()));
    const shared::CompanionSignInResult edited = shared::companion_sign_in(request);
    // User 0 means that nobody is signed in.
    EXPECT_EQ(edited.user, 0);
    EXPECT_TRUE(edited.unattended_refusal) << "a hand-edited record needs the dialog";
}

// One menu path and what should come of it. `programs` maps a full path from the menu to the name
// of a script in the program folder.
struct StartCase {
    const char* name;
    const char* path;
    std::map<std::string, std::string> programs;
    const char* arguments; // what the program noted; null: not started
    const char* warning;   // a part of the warning; null: none
};
void PrintTo(const StartCase& c, std::ostream* out) {
    *out << c.name;
}

class ProgramStart : public DispatcherTest, public ::testing::WithParamInterface<StartCase> {};

TEST_P(ProgramStart, ProgramsStartFromTheProgramFolderOrTheMapWithAnArgumentList) {
    const StartCase& c = GetParam();
    // The script has a lower-case name without extension, while the menu says STORETALLY.EXE;
    // finding it is part of what is tested.
    write_program("storetally");
    std::map<std::string, std::string> programs;
    // The cases hold bare names because the program folder is known only once the fixture has been
    // set up. Here they become full paths.
    for (const auto& [key, value] : c.programs)
        programs[key] = prog() + "/" + value;
    // Starts in another folder, so the move to the start directory is the dispatcher's doing.
    QDir::setCurrent(QString::fromStdString(dir.path()));
    bo::TForm1& f = make_form();
    // A real launcher, so a process does start; its resolver is given the program folder and the
    // map of this case.
    platform::native::QtProcessLauncher launcher(platform::native::ProgramResolver(prog(), programs), clock,
                                                 ui);
    f.SetLauncher(&launcher);
    f.Dispatch(entry(bo::kMenuKindExe, "Tally", c.path));

    // The current directory is reported with symbolic links resolved, so the expected path has to
    // be resolved as well. The move happens even when the program cannot be started.
    EXPECT_EQ(QDir::currentPath().toStdString(), std::filesystem::canonical(run()).string());
    if (c.arguments) {
        // The program runs beside the test, so its note has to be waited for. First and last line
        // end are at the same place as long as there are fewer than two, which also covers a
        // missing file. The wait ends after 200 rounds of 10 ms, about two seconds.
        for (int i = 0; i < 200 && testsupport::read_whole_file(dir.file("ran")).find('\n') ==
                                       testsupport::read_whole_file(dir.file("ran")).rfind('\n');
             ++i)
            QThread::msleep(10);
        const std::string ran = testsupport::read_whole_file(dir.file("ran"));
        // Folder first, then the arguments, as the script writes them. The folder shows that the
        // new process inherited the start directory.
        EXPECT_EQ(ran, std::filesystem::canonical(run()).string() + "\n" + c.arguments + "\n");
    }
    const std::string transcript = ui.transcript();
    // The warning names both the program that was not found and the caption of the menu entry.
    if (c.warning) {
        EXPECT_NE(transcript.find(c.warning), std::string::npos) << transcript;
        EXPECT_NE(transcript.find("Tally has not been activated"), std::string::npos) << transcript;
    } else {
        EXPECT_EQ(transcript.find("has not been activated"), std::string::npos) << transcript;
    }
}

// A bare name is looked for in the program folder. "F:\TOOLS\A.EXE -q" is split first, so the map
// is asked for the path without "-q". The same path without a map entry is refused. In the last
// case the semicolon does not start a second command: the whole entry is treated as one program
// that does not exist.
INSTANTIATE_TEST_SUITE_P(
    Dispatcher, ProgramStart,
    ::testing::Values(
        StartCase{"bare_name_with_argument", "STORETALLY.EXE /X", {}, "/X", nullptr},
        StartCase{"mapped_path", "F:\\TOOLS\\A.EXE -q", {{"F:\\TOOLS\\A.EXE", "storetally"}}, "-q", nullptr},
        StartCase{"unmapped_path", "F:\\TOOLS\\A.EXE", {}, nullptr, "F:\\TOOLS\\A.EXE"},
        StartCase{"missing_program", "NOTHERE.EXE; rm -rf x", {}, nullptr, "NOTHERE.EXE"}),
    [](const auto& info) { return std::string(info.param.name); });

// A name is bare when it has neither a drive nor a folder: "A.EXE /X" gets the folder in front and
// keeps its argument, while "C:A.EXE" and "TOOLS\A.EXE" are left alone.
TEST(MenuCommandLine, ABareNameGetsTheProgramFolder) {
    EXPECT_EQ(bo::MenuCommandLine("A.EXE /X", "C:\\PROG"), "C:\\PROG\\A.EXE /X");
    EXPECT_EQ(bo::MenuCommandLine("C:A.EXE", "C:\\PROG"), "C:A.EXE");
    EXPECT_EQ(bo::MenuCommandLine("TOOLS\\A.EXE", "C:\\PROG\\"), "TOOLS\\A.EXE");
    // A folder of this machine is joined with its own separator.
    EXPECT_EQ(bo::MenuCommandLine("storetally", "/srv/store/programs"), "/srv/store/programs/storetally");
    // A separator already at the end of the folder is not doubled.
    EXPECT_EQ(bo::MenuCommandLine("storetally /Q", "/srv/store/programs/"), "/srv/store/programs/storetally /Q");
}

// Adds window codes of its own, so the rule on the number of windows can be tried with plain forms
// and freely chosen limits.
class WindowRuleTest : public DispatcherTest {
protected:
    // Registers a code whose windows are plain forms named after their class.
    void add(bo::TForm1& f, int code, const char* class_name, int limit) {
        // The lambda keeps the class name as a pointer, so callers must pass a literal or another
        // text that outlives the registry.
        bo::WindowClass w;
        w.class_name = class_name;
        // How many windows of this class may be open at once.
        w.limit = limit;
        w.create = [class_name, this](bo::TForm1&, bool from_menu) {
            // One flag per window made. Its size therefore tells a new window from one that was
            // just brought forward.
            from_menu_flags.push_back(from_menu);
            // The form carries the class name as its name, the same text that the registry holds.
            auto* form = new platform::ui::Form(nullptr, class_name);
            form->OnClose = [](platform::ui::CloseAction& a) { a = platform::ui::CloseAction::Free; };
            return form;
        };
        f.Windows().Register(code, w);
    }
    std::vector<bool> from_menu_flags;
};

TEST_F(WindowRuleTest, TheOneWindowRuleOpensUpToTheLimitThenBringsTheLastForward) {
    bo::TForm1& f = make_form();
    // Two classes with different limits, so the windows of one can be seen not to count for the
    // other.
    add(f, 38, "TFrmUserman", 2);
    add(f, 22, "TStor_frm", 1);
    EXPECT_TRUE(f.IsMenuCodeSupported(38));
    EXPECT_FALSE(f.IsMenuCodeSupported(99));

    platform::ui::Form* first = f.Dispatch(entry(38));
    platform::ui::Form* second = f.Dispatch(entry(38));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    // Puts the older window in front, so that the next request has something to change.
    f.MdiArea().setActiveSubWindow(f.MdiArea().subWindowList().front());
    // At the limit the result is null, although something did happen: the last window of the class
    // came to the front. Callers must not take null for a failure.
    EXPECT_EQ(f.Dispatch(entry(38)), nullptr);
    EXPECT_EQ(f.OpenChildCount(), 2);
    EXPECT_EQ(f.MdiArea().activeSubWindow()->widget(), second);
    // Two entries after three requests: the third did not make a window.
    EXPECT_EQ(from_menu_flags, (std::vector<bool>{true, true}));
    // Dispatched windows are also entered in the list of forms, which the inactivity log-off works
    // through.
    EXPECT_EQ(f.Services().ListForms().Count(), 2);

    platform::ui::Form* store = f.Dispatch(entry(22));
    ASSERT_NE(store, nullptr);
    QMdiSubWindow* sub = f.MdiArea().subWindowList().back();
    // A minimised window is restored when it is asked for again; bringing it forward alone would
    // leave it an icon.
    sub->showMinimized();
    EXPECT_EQ(f.Dispatch(entry(22)), nullptr);
    EXPECT_FALSE(sub->isMinimized());
    // Two of the first class and one of the second.
    EXPECT_EQ(f.OpenChildCount(), 3);

    // An unregistered code and an entry above the user's level do nothing.
    EXPECT_EQ(f.Dispatch(entry(99)), nullptr);
    // Level 7 is above the signed-in user's level 3.
    bo::TMenuInfo high = entry(38);
    high.SecurityLevel = 7;
    // Closes one of the two windows of code 38, so there is room for another. The refusal below is
    // then due to the level and not to the limit.
    f.MdiArea().subWindowList().front()->close();
    EXPECT_EQ(f.Dispatch(high), nullptr);
    // Two of code 38 and one of code 22; the unknown code and the entry above the user's level
    // made none.
    EXPECT_EQ(from_menu_flags.size(), 3u);
    EXPECT_FALSE(platform::fs::file_exists(run() + "/LRUN.SYS.none"));
}

// The rule counts by class name and not by menu code, so two codes that share a class share its
// limit.
TEST_F(WindowRuleTest, ListWindowsOfOneClassShareTheRule) {
    bo::TForm1& f = make_form();
    for (const int code : {58, 59}) {
        bo::WindowClass w;
        w.class_name = "TFrmMatrix_Listman";
        w.limit = 1;
        // `special` makes the window and places it in the MDI area itself; `create` is not set for
        // these codes.
        w.special = [code](bo::TForm1& main, const bo::TMenuInfo&) {
            auto* form = new platform::ui::Form(nullptr, "TFrmMatrix_Listman");
            // Tells the two lists apart: the same class shows a different table for each code.
            form->setProperty("table", code == 58 ? "SIZE" : "COLOUR");
            platform::ui::add_mdi_child(main.MdiArea(), *form);
            return form;
        };
        f.Windows().Register(code, w);
    }
    platform::ui::Form* sizes = f.Dispatch(entry(58));
    ASSERT_NE(sizes, nullptr);
    // Code 59 has never opened a window, yet the one from code 58 fills the limit of 1. The size
    // list comes forward and no colour list is made.
    EXPECT_EQ(f.Dispatch(entry(59)), nullptr);
    EXPECT_EQ(f.OpenChildCount(), 1);
    EXPECT_EQ(f.MdiArea().activeSubWindow()->widget(), sizes);
}

TEST_F(DispatcherTest, TheManualOpensFromTheManualFolderBesideTheData) {
    bo::TForm1& f = make_form();
    // Just the file name; the folder is found by the program.
    f.Setup().SysProgramManual = "guide.htm";
    // Without the manual folder the entry counts as unsupported, and dispatching it opens nothing.
    EXPECT_FALSE(f.IsMenuCodeSupported(bo::kMenuCodeManual));
    f.Dispatch(entry(bo::kMenuCodeManual, "Manual"));
    EXPECT_TRUE(opened.empty());

    // The folder is looked for at each request, so creating it takes effect without a new start.
    testsupport::make_dirs(dir.file("manual"));
    EXPECT_TRUE(f.IsMenuCodeSupported(bo::kMenuCodeManual));
    f.Dispatch(entry(bo::kMenuCodeManual, "Manual"));
    ASSERT_EQ(opened.size(), 1u);
    // Folder and file name are joined with the separator of this machine.
    EXPECT_EQ(opened[0], dir.file("manual") + "/guide.htm");
    EXPECT_EQ(ui.transcript().find("has not been activated"), std::string::npos);

    // The viewer now reports failure, and the user gets the same warning as for a program that
    // cannot start, with the caption of the entry.
    open_answer = false;
    f.Dispatch(entry(bo::kMenuCodeManual, "Manual"));
    EXPECT_NE(ui.transcript().find("Manual has not been activated"), std::string::npos) << ui.transcript();
}

TEST_F(DispatcherTest, ASalesUpdateHoldingItsFileIsWarnedOf) {
    bo::TForm1& f = make_form();
    const std::string path = data() + "/I_YAKFRM.PRN";
    // The file alone is no sign of a running update. The first check finds it unlocked and stays
    // silent.
    testsupport::write_text_file(path, "x");
    f.TimerI_YakfrmTimer();
    EXPECT_EQ(ui.transcript().find("Sales Update in Progress"), std::string::npos);
    platform::fs::File holder(path, platform::fs::OpenMode::ReadWrite);
    // Stands in for the update program, which keeps its file locked while it works. `holder` keeps
    // the lock until the test ends.
    ASSERT_TRUE(holder.try_lock(0, 0));
    f.Dispatch(entry(bo::kMenuCodeNothing)); // the dispatcher checks before every action
    EXPECT_NE(ui.transcript().find("Sales Update in Progress"), std::string::npos) << ui.transcript();
}

// The program name written into the package and whether the user should be asked about it.
struct PackageCase {
    const char* name;
    const char* program;
    bool asked;
};
void PrintTo(const PackageCase& c, std::ostream* out) {
    *out << c.name;
}
class UpdatePackage : public DispatcherTest, public ::testing::WithParamInterface<PackageCase> {};

TEST_P(UpdatePackage, OnlyAProgramBesideThePackageIsOffered) {
    const PackageCase& c = GetParam();
    testsupport::write_text_file(dir.file("upd"), "#!/bin/sh\n");
    testsupport::write_text_file(dir.file("x"), "#!/bin/sh\n");
    {
        // The package has the layout of a system settings file with two fields put to another use:
        // alternate_data_directory holds the program name and alternate_program_directory the
        // question. The bar in the question becomes a line break. The block ends the writer before
        // the main window reads the file.
        shared::TSysTag package(data(), "NEW_SP.UPD");
        package.writealternate_data_directory(c.program);
        package.writealternate_program_directory("New version|Install now?");
        ASSERT_TRUE(package.Post());
    }
    // Notes the calls and starts nothing.
    platform::native::RecordingLauncher launcher;
    // An answer is queued only where the question is due.
    if (c.asked) ui.expect(platform::ui::ModalResult::OK);
    bo::TForm1& f = make_form();
    f.SetLauncher(&launcher);
    // Called directly, so the test need not wait for the timer.
    f.Timer_SP_checkTimer();
    const std::string transcript = ui.transcript();
    EXPECT_EQ(transcript.find("New version\nInstall now?") != std::string::npos, c.asked) << transcript;
    // A package that is not accepted is passed over: no question and no start.
    EXPECT_EQ(launcher.calls().size(), c.asked ? 1u : 0u);
    if (c.asked) {
        EXPECT_EQ(launcher.calls()[0].program, dir.file("upd"));
        // After starting the installer the program ends at once.
        EXPECT_TRUE(f.ProgramEnded());
        // This end does not go through the log-off cycle, so the sign-in stays without its
        // counterpart in the log.
        EXPECT_EQ(logouts(), 0) << "no log-out record";
    } else {
        EXPECT_FALSE(f.ProgramEnded());
    }
}

// Accepted is a plain name whose file exists. A missing file, a name that climbs to the parent
// folder and an absolute path are each refused, the last although /bin/sh is there on a Unix
// system.
INSTANTIATE_TEST_SUITE_P(Dispatcher, UpdatePackage,
                         ::testing::Values(PackageCase{"valid", "upd", true},
                                           PackageCase{"missing_program", "absent", false},
                                           PackageCase{"parent_folder", "..\\x", false},
                                           PackageCase{"absolute_path", "/bin/sh", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The setting is in seconds and the result in milliseconds. Zero, negative values and anything
// above 900000 fall back to 900000 ms, which is 15 minutes.
TEST(InactivityInterval, OutOfRangeValuesGiveFifteenMinutes) {
    for (const int seconds : {0, -5, 900001})
        EXPECT_EQ(bo::InactivityIntervalMs(seconds), 900000) << seconds;
    EXPECT_EQ(bo::InactivityIntervalMs(60), 60000);
    // The upper limit itself is still valid: 900000 seconds give 900 million milliseconds. The
    // same digits thus stand for the largest setting and, as a result, for the default.
    EXPECT_EQ(bo::InactivityIntervalMs(900000), 900000000LL);
}

TEST_F(DispatcherTest, InputKeepsTheUserSignedInAndSilenceLogsOff) {
    bo::TForm1& f = make_form();
    // The inactivity check runs for this user; without it the rest of the test would prove
    // nothing.
    ASSERT_TRUE(f.SecureMode());
    ASSERT_TRUE(f.InactivityRunning());
    EXPECT_EQ(f.InactivityInterval(), 900000);
    // Placed in the MDI area and entered in the list of forms, as a dispatched window would be, so
    // the log-off has something to close.
    auto* listed = new platform::ui::Form(nullptr, "Listed");
    listed->OnClose = [](platform::ui::CloseAction& a) { a = platform::ui::CloseAction::Free; };
    platform::ui::add_mdi_child(f.MdiArea(), *listed);
    f.Services().ListForms().AddForm(listed);
    // Three times 14 minutes is 42 in all, well past the limit of 15. The user stays signed in
    // only because each key press starts the count again.
    for (int i = 0; i < 3; ++i) {
        clock.advance_ms(14 * 60 * 1000);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
        // Sent straight to the main window and handled before the call returns, so the check that
        // follows already sees the input.
        QCoreApplication::sendEvent(&f, &press);
        f.CheckInactivity();
        EXPECT_TRUE(f.InactivityRunning()) << i;
    }
    // Exactly the interval and no more: reaching the limit is enough to log off.
    clock.advance_ms(15 * 60 * 1000);
    f.CheckInactivity();
    EXPECT_FALSE(f.InactivityRunning());
    // The log-off empties the list of forms at once, while the windows and the main window follow
    // on the ticks of the timer.
    EXPECT_EQ(f.Services().ListForms().Count(), 0);
    // The listed window closed, then the main window logs off (no second sign-in: the end).
    for (int i = 0; i < 20 && !f.ProgramEnded(); ++i)
        f.Timer1Timer();
    EXPECT_EQ(f.OpenChildCount(), 0);
    EXPECT_TRUE(f.ProgramEnded());
    // Unlike the end for an update package, this one leaves a log-out record.
    EXPECT_EQ(logouts(), 1);
}

TEST(ScannedCode, LeadAndTrailAreCut) {
    // The two counts are characters cut from the front and from the end.
    EXPECT_EQ(bo::StripScannedCode("ABC", 1, 1), "B");
    EXPECT_EQ(bo::StripScannedCode("AB", 1, 1), "");
    // More to cut than there is gives an empty text, as does cutting exactly everything.
    EXPECT_EQ(bo::StripScannedCode("A", 0, 2), "");
    EXPECT_EQ(bo::StripScannedCode("12345", 0, 0), "12345");
}

} // namespace
} // namespace shell_test

namespace shell_test {
namespace {

// The office's storedesk.INI maps COM1 to the near end of a pseudo-terminal pair and COM4 to
// a device that cannot exist; Terminal.sys names COM1 with the cut counts 1 and 1.
class ScannerPasteTest : public DispatcherTest {
protected:
    void SetUp() override {
        // The base comes first, because it sets up the program and run folders used below.
        DispatcherTest::SetUp();
        platform::IniFile office(prog() + "/storedesk.INI");
        // The near end of the pair stands in for the serial port; the tests play the scanner by
        // writing at the far end.
        office.WriteString("Ports", "COM1", pair.near_path());
        office.WriteString("Ports", "COM4", pair.dir().file("no-such-device"));
        // The terminal record says which port to open and how. It has to be posted before
        // make_form(), so that the program finds it when the scanner starts.
        shared::TTermTag term(run(), "Terminal.sys");
        term.writebc_reader_port(1);
        term.writebc_baud(9600);
        term.writebc_data_bits(8);
        term.writebc_stop_bits(1);
        // One character is cut at each end, which is why "ABC" arrives as "B" in the tests.
        term.writebc_strip_lead(1);
        term.writebc_strip_trail(1);
        ASSERT_TRUE(term.Post());
    }
    void TearDown() override {
        // The window is destroyed first, as it may still be reading from the port. The port and
        // the port map lie outside the fixture and would otherwise reach into the next test.
        DispatcherTest::TearDown();
        shared::CloseCommPort(-1);
        shared::set_comm_port_map({});
    }
    // Keeps the event loop turning until the condition holds; false means that time ran out. It
    // measures real time, since the fixture's clock moves only when a test advances it.
    static bool pump_until(const std::function<bool()>& done, int ms = 5000) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (!done()) {
            if (std::chrono::steady_clock::now() > until) return false;
            QCoreApplication::processEvents();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }
    // Delivers the message synchronously: its effects are in place when the call returns.
    void send(bo::TForm1& f, int number, qintptr wparam = 0) {
        platform::ui::WindowMessageEvent message(number, wparam);
        QCoreApplication::sendEvent(&f, &message);
    }
    // Sends a scan and waits until the main window has taken it.
    void scan(bo::TForm1& f, const std::string& bytes) {
        // Writing before the scanner waits for data could lose the bytes or mix them into an
        // earlier code.
        ASSERT_TRUE(pump_until([&] { return f.Scanner() && f.Scanner()->Waiting(); }));
        const int before = pastes;
        pair.far_write(bytes);
        // `pastes` is counted by the callback that the test sets with SetScanPasted; without it
        // each scan here would time out. The callback also comes for a code that is empty or has
        // no target, so the tests can wait for those too.
        ASSERT_TRUE(pump_until([&] { return pastes > before; })) << bytes;
    }

    testsupport::PtyPair pair;
    int pastes = 0;
};

TEST_F(ScannerPasteTest, ACodeIsCutAndPastedIntoTheBoxThatAskedForIt) {
    bo::TForm1& f = make_form();
    f.SetScanPasted([this](const std::string&) { ++pastes; });
    QLineEdit edit;
    // The cursor stands between the brackets, so the text shows both what was pasted and where.
    edit.setText("[]");
    edit.setCursorPosition(1);
    // The message carries the box as a pointer, which is only valid within one process. Other
    // programs use the relay.
    send(f, platform::ui::WM_SCAN_FOCUS_ENTERED, reinterpret_cast<qintptr>(&edit));
    ASSERT_NE(f.Scanner(), nullptr) << "the first 1043 starts the scanner";
    EXPECT_EQ(f.ScannerPasteTarget(), &edit);
    scan(f, "ABC");
    EXPECT_EQ(edit.text().toStdString(), "[B]");
    // Both characters are cut off, so the scan is handled but adds nothing to the text.
    scan(f, "AB");
    EXPECT_EQ(edit.text().toStdString(), "[B]");
    // From here on no box is waiting. The scanner goes on reading, and the next code is taken and
    // dropped.
    send(f, platform::ui::WM_SCAN_FOCUS_LEFT);
    EXPECT_EQ(f.ScannerPasteTarget(), nullptr);
    scan(f, "XYZ");
    EXPECT_EQ(edit.text().toStdString(), "[B]");
}

TEST_F(ScannerPasteTest, ACompanionBoxGetsTheCodeThroughTheRelay) {
    bo::TForm1& f = make_form();
    f.SetScanPasted([this](const std::string&) { ++pastes; });
    // Called by the test, as this window's start does not have to provide it; the check below
    // makes sure the relay is listening.
    f.StartScanRelay();
    ASSERT_TRUE(f.Relay()->Listening());
    QLineEdit own;
    // A box of the program itself asks first. The companion's later request must take its place.
    send(f, platform::ui::WM_SCAN_FOCUS_ENTERED, reinterpret_cast<qintptr>(&own));

    auto connect_client = [&](QLocalSocket& client) {
        // The name is formed from the handle of the main window, so a companion that knows the
        // handle can find the relay.
        client.connectToServer(
            QString::fromStdString(bo::ScanRelayName(static_cast<std::uint64_t>(f.Handle()))));
        // An assertion inside a lambda leaves only the lambda; the waits that follow would then
        // fail in turn.
        ASSERT_TRUE(client.waitForConnected(2000));
    };
    QLocalSocket client;
    connect_client(client);
    // Three lines in one write: a word the relay does not know, a request without a box number,
    // and a complete one. The first two must not disturb the third. 1043 announces that a box has
    // the focus, 1044 that it has lost it.
    client.write("hello\n1043\n1043 7\n");
    client.flush();
    ASSERT_TRUE(pump_until([&] { return f.Relay()->HasTarget(); }));
    EXPECT_EQ(f.ScannerPasteTarget(), nullptr) << "the companion's box takes the codes";
    scan(f, "ABC");
    // The comma expression gives the client's socket up to 5 ms to receive, throws that result
    // away and yields false, so the loop asks canReadLine() again on its next round.
    ASSERT_TRUE(pump_until([&] { return client.canReadLine() || (client.waitForReadyRead(5), false); }));
    // The number from the request comes back with the code, so a companion with several boxes
    // knows which one is meant. The code is cut as for the program's own boxes.
    EXPECT_EQ(client.readLine().toStdString(), "PASTE 7 B\n");
    EXPECT_TRUE(own.text().isEmpty());

    client.write("1044\n");
    client.flush();
    ASSERT_TRUE(pump_until([&] { return !f.Relay()->HasTarget(); }));
    scan(f, "XYZ");
    // Nothing is expected, so the result is ignored: this is simply 100 ms in which a wrongly sent
    // line could arrive.
    pump_until([] { return false; }, 100);
    EXPECT_EQ(client.bytesAvailable(), 0);

    // A companion that ends without sending 1044 must not go on receiving the codes; closing the
    // connection clears the target.
    QLocalSocket second;
    connect_client(second);
    second.write("1043 9\n");
    second.flush();
    ASSERT_TRUE(pump_until([&] { return f.Relay()->HasTarget(); }));
    second.disconnectFromServer();
    ASSERT_TRUE(pump_until([&] { return !f.Relay()->HasTarget(); }));
}

TEST_F(DispatcherTest, MenuCode25OpensTheSystemSettingsEditorWhoseSaveReachesTheRunningProgram) {
    bo::TForm1& f = make_form();
    ASSERT_TRUE(f.IsMenuCodeSupported(bo::kMenuCodeSystemSettings));
    // The cast gives null when no window was opened and also when it is one of another class, so
    // the assertion covers both.
    auto* editor = dynamic_cast<bo::TSysTag_Frm*>(f.Dispatch(entry(bo::kMenuCodeSystemSettings)));
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(bo::TSysTag_Frm::CalledFromMenu());
    EXPECT_EQ(editor->Edit[1]->Text(), data());
    // The form opens locked against editing. Button1 unlocks it on the first click, and saves and
    // locks it again on the second.
    EXPECT_TRUE(editor->Locked());
    editor->Button1Click();
    // The blanks at both ends are cut off before saving, as the two checks below show.
    editor->Edit[1]->SetText("  " + dir.file("newdata") + "  ");
    editor->Button1Click();
    EXPECT_TRUE(editor->Locked());
    // The running program takes over the new directory without a restart.
    EXPECT_EQ(f.Setup().DataDir, dir.file("newdata"));
    // Read through a fresh object, so the value comes from the file and not from the editor.
    EXPECT_EQ(shared::TSysTag(run(), "SysTag.Dat").readstandard_data_directory(), dir.file("newdata"));
    EXPECT_EQ(f.Dispatch(entry(bo::kMenuCodeSystemSettings)), nullptr); // one window at a time
}

TEST_F(DispatcherTest, MenuCode23OpensTheTerminalFormOnceAndPrintsOnTheProgramsPrinter) {
    build("PRINTERS");
    const std::string term = dir.file("term1");
    testsupport::make_dirs(term);
    {
        shared::TStoreTag store(data(), "StoreTag.Dat");
        // Stored with a backslash at the end; the form later shows the directory without it.
        store.writeTerminalDirs(1, term + "\\");
        ASSERT_TRUE(store.Post());
    }
    bo::TForm1& f = make_form();
    const std::string out = dir.file("pdf");
    testsupport::make_dirs(out);
    // "Desk" is the default and "Till" the one chosen, so the PDF that appears tells which of them
    // the form used.
    auto installed = std::make_shared<platform::report::FakeInstalledPrinters>(
        std::vector<std::string>{"Desk", "Till"}, "Desk", out);
    platform::report::TPrinter printer(installed);
    ASSERT_TRUE(printer.choose("Till"));
    // The form is expected to print through the program's reporting settings and not to make a
    // printer of its own.
    f.Reporting().printer = &printer;
    ASSERT_TRUE(f.IsMenuCodeSupported(bo::kMenuCodeTerminal));
    auto* editor = dynamic_cast<bo::TTerm_frm*>(f.Dispatch(entry(bo::kMenuCodeTerminal)));
    ASSERT_NE(editor, nullptr) << ui.transcript();
    EXPECT_TRUE(bo::TTerm_frm::CalledFromMenu());
    EXPECT_EQ(f.Dispatch(entry(bo::kMenuCodeTerminal)), nullptr); // brought forward, not made again
    ASSERT_EQ(editor->Terminals().size(), 1u);
    EXPECT_EQ(editor->Terminals()[0]->Directory, term);
    // Nothing has been saved by hand yet. The number 1 is already in the terminal's file, read
    // back with a fresh object.
    EXPECT_EQ(shared::TTermTag(term, "Termtag.dat").readterminal_num(), 1)
        << "the number check posts at once";
    // Answers the dialog that comes up before printing.
    ui.expect(platform::ui::ModalResult::OK);
    editor->PrintTerminal();
    EXPECT_TRUE(platform::fs::file_exists(installed->pdf_file("Till")));
    EXPECT_FALSE(platform::fs::file_exists(installed->pdf_file("Desk")));
    editor->close();
}

// The general, Miscellaneous and Receipt Configuration pages of the menu's terminal form: what
// is edited lands in exactly its bytes of Termtag.dat.
TEST_F(DispatcherTest, MenuCode23TerminalPagesSaveTheirFieldsIntoTheTerminalRecord) {
    const std::string term = dir.file("term1");
    std::vector<std::uint8_t> image = patterned_terminal(term, [](std::vector<std::uint8_t>& bytes) {
        // The pattern would leave 24 here, which shows as a ticked box. With 0 the box starts
        // unticked, and ticking it is a real change from 0 to 1.
        bytes[671] = 0; // electronic_journal
    });
    bo::TForm1& f = make_form();
    auto* editor = dynamic_cast<bo::TTerm_frm*>(f.Dispatch(entry(bo::kMenuCodeTerminal)));
    ASSERT_NE(editor, nullptr) << ui.transcript();
    EXPECT_FALSE(editor->RootPage.CheckBox4Pag1->isChecked());
    editor->RootPage.CheckBox4Pag1->setChecked(true);
    // Stored in two bytes, low byte first: 42 is followed by 0.
    editor->MiscPage.Edit3page2->SetText("42");
    editor->ReceiptPage.edRemoteCaption->SetText("KITCHEN-01");
    editor->SaveTerminal();
    // Nothing is left to save, so the file on disk is final and can be compared.
    EXPECT_TRUE(editor->TermClean()) << ui.transcript();
    image[671] = 1;
    image[1021] = 42; // auto_upload_count
    image[1022] = 0;
    // The field has ten bytes, so of the ten characters in "KITCHEN-01" nine fit before the zero.
    // The copy of ten bytes includes the terminator of the literal.
    std::memcpy(image.data() + 1312, "KITCHEN-0", 10); // remote_caption, zero-terminated
    // Comparing the whole file also proves that no byte outside the edited fields was touched.
    EXPECT_EQ(testsupport::read_whole_file(term + "/Termtag.dat"),
              std::string(reinterpret_cast<const char*>(image.data()), image.size()));
    editor->close();
}

// The device pages of the menu's terminal form: the Cash Drawer page, shown from its tree node,
// writes its command and the Miscellaneous switch it binds; the Scanner page its address and IRQ.
TEST_F(DispatcherTest, MenuCode23DevicePagesSaveTheirFieldsIntoTheTerminalRecord) {
    const std::string term = dir.file("term1");
    std::vector<std::uint8_t> image = patterned_terminal(term);
    bo::TForm1& f = make_form();
    auto* editor = dynamic_cast<bo::TTerm_frm*>(f.Dispatch(entry(bo::kMenuCodeTerminal)));
    ASSERT_NE(editor, nullptr) << ui.transcript();
    QTreeWidgetItem* terminal = editor->TreeView1->topLevelItem(0);
    ASSERT_NE(terminal, nullptr);
    // Looks the page up by the caption of its node, so the order of the nodes does not matter. A
    // missing caption gives null.
    auto child = [terminal](const char* caption) -> QTreeWidgetItem* {
        for (int i = 0; i < terminal->childCount(); ++i)
            if (terminal->child(i)->text(0) == QString::fromLatin1(caption)) return terminal->child(i);
        return nullptr;
    };
    editor->TreeView1->setCurrentItem(child("Cash Drawer"));
    EXPECT_EQ(editor->Notebook1->currentWidget()->objectName().toStdString(), "Page4");
    // Typed as decimal numbers with dashes between them. In the file a length byte comes first:
    // five numbers become 5, 27, 112, 0, 25, 250.
    editor->DrawerPage.Drawer1.Open->SetText("027-112-000-025-250");
    // The pattern gives 1334*13+5 = 17347, which is 195 in one byte. Any value but zero shows as
    // ticked.
    EXPECT_TRUE(editor->MiscPage.chkbxPromptPostalCode->isChecked()); // a stored 195
    editor->MiscPage.chkbxPromptPostalCode->setChecked(false);
    editor->TreeView1->setCurrentItem(child("Scanner"));
    EXPECT_EQ(editor->Notebook1->currentWidget()->objectName().toStdString(), "Page5");
    // Chosen by text, so the test does not depend on the position in the list.
    editor->ScannerPage.Serial.Address->setCurrentIndex(editor->ScannerPage.Serial.Address->findText("02F8"));
    editor->ScannerPage.Serial.Irq->setCurrentIndex(editor->ScannerPage.Serial.Irq->findText("5"));
    editor->SaveTerminal();
    EXPECT_TRUE(editor->TermClean()) << ui.transcript();
    const std::uint8_t open_command[] = {5, 27, 112, 0, 25, 250};
    std::memcpy(image.data() + 297, open_command, sizeof open_command); // cd_control entry 0
    // The stored 195 becomes 0, because the box was unticked above. The expression turns the
    // stored byte round, whatever the pattern gives.
    image[1334] = image[1334] == 0 ? 1 : 0;                             // prompt_postal_code
    // The address is split low byte first: 0x2F8 is stored as F8, then 02.
    image[673] = 0xF8;                                                  // bc_address 0x2F8
    image[674] = 0x02;
    // The stored number is one above the IRQ, so 5 is written as 6.
    image[672] = 6; // bc_irq: IRQ 5
    EXPECT_EQ(testsupport::read_whole_file(term + "/Termtag.dat"),
              std::string(reinterpret_cast<const char*>(image.data()), image.size()));
    editor->close();
}

// The Local Directories, printer and UnifiedPOS pages of the menu's terminal form, shown from
// their tree nodes: Save writes the terminal's Systag.dat and Printers.dat with exactly the
// edited bytes, and the device switch into Terminal.xml.
TEST_F(DispatcherTest, MenuCode23DirectoryPrinterAndDevicePagesSaveTheirFiles) {
    const std::string term = dir.file("term1");
    // Called for the files it makes; the image is not needed, as this test looks at the other
    // files of the terminal.
    patterned_terminal(term);
    // Byte patterns, with the edited entries as texts and numbers the pages show exactly.
    std::vector<std::uint8_t> systag(1024), printers(shared::kPrintrsSize);
    // A different pattern for each file, so bytes that end up in the wrong file stand out.
    for (std::size_t i = 0; i < systag.size(); ++i)
        systag[i] = static_cast<std::uint8_t>(i * 7 + 1);
    for (std::size_t i = 0; i < printers.size(); ++i)
        printers[i] = static_cast<std::uint8_t>(i * 11 + 2);
    // The field is zeroed first, so no pattern byte remains behind the text. The text must be
    // shorter than the field, or its terminating zero is lost.
    auto put_text = [](std::vector<std::uint8_t>& image, std::size_t offset, std::size_t size,
                       const char* text) {
        std::memset(image.data() + offset, 0, size);
        std::memcpy(image.data() + offset, text, std::strlen(text));
    };
    // program, standard program, data, standard data directories; multi_user "y"; the
    // alternate program, alternate data and Windows program directories.
    const std::pair<std::size_t, const char*> directories[] = {
        {155, "P:\\OLD"}, {226, "P:\\STD"}, {297, "D:\\DATA"}, {368, "D:\\DATA"},
        {442, "C:\\LP"},  {513, "C:\\LD"},  {584, "C:\\WIN"}};
    for (const auto& [offset, text] : directories)
        put_text(systag, offset, 71, text);
    put_text(systag, 439, 2, "y");
    const std::size_t slot = 469; // printer 1 ("Primary Printer")
    put_text(printers, slot, 80, "RECEIPT.PRN");
    // Three numbers of two bytes each, low byte first, then one byte for the page breaks. They
    // follow the 80 bytes of the name.
    const std::uint8_t numbers[] = {60, 0, 40, 0, 50, 0, 1}; // lines, chars, text lines, page breaks
    std::memcpy(printers.data() + slot + 80, numbers, sizeof numbers);
    put_text(printers, slot + 108, 21, "TEXT FILE");
    // Both files must be in place before the form is opened, since it reads them then.
    testsupport::write_binary_file(term + "/Systag.dat", systag);
    testsupport::write_binary_file(term + "/Printers.dat", printers);
    // One line display that is switched off, and an empty list for the other device kind, so the
    // page has exactly one entry to show.
    const std::string xml = "<t><unifiedpos><line_display><devices><d name=\"Pole\" enabled=\"False\"/>"
                            "</devices></line_display><msr><devices/></msr></unifiedpos></t>";
    testsupport::write_text_file(term + "/Terminal.xml", xml);
    bo::TForm1& f = make_form();
    auto* editor = dynamic_cast<bo::TTerm_frm*>(f.Dispatch(entry(bo::kMenuCodeTerminal)));
    ASSERT_NE(editor, nullptr) << ui.transcript();
    QTreeWidgetItem* terminal = editor->TreeView1->topLevelItem(0);
    auto child = [terminal](const char* caption) -> QTreeWidgetItem* {
        for (int i = 0; i < terminal->childCount(); ++i)
            if (terminal->child(i)->text(0) == QString::fromLatin1(caption)) return terminal->child(i);
        return nullptr;
    };
    auto page = [editor] { return editor->Notebook1->currentWidget()->objectName().toStdString(); };

    editor->TreeView1->setCurrentItem(child("Local Directories"));
    // Asserted because the fields read next belong to this page; on another page their values
    // would mean nothing.
    ASSERT_EQ(page(), "SystagP1");
    EXPECT_EQ(editor->LocalDirsPage.Boxes[2]->Text(), "C:\\WIN");
    // Entered with blanks around it, which the saved file must not have. This one box sets two
    // fields, the program directory and the standard program directory.
    editor->LocalDirsPage.Boxes[0]->SetText(" F:\\POS ");
    editor->TreeView1->setCurrentItem(child("Primary Printer"));
    ASSERT_EQ(page(), "PrinterP1");
    EXPECT_EQ(editor->PrinterPage.Edit1->Text(), "RECEIPT.PRN");
    EXPECT_EQ(editor->PrinterPage.Edit2->Text(), "60");
    // The seventh number byte, a 1, shows as the ticked page-break box.
    EXPECT_TRUE(editor->PrinterPage.CheckBox1->isChecked());
    EXPECT_EQ(editor->PrinterPage.ComboBox1->currentText().toStdString(), "TEXT FILE");
    editor->PrinterPage.Edit2->SetText("66");
    editor->TreeView1->setCurrentItem(child("UnifiedPOS"));
    ASSERT_EQ(page(), "UnifiedPOSPage");
    QListWidget& displays = *editor->UnifiedPosPage.unifiedPOSLineDisplayList;
    // Checked before item(0) is used, which is null for an empty list.
    ASSERT_EQ(displays.count(), 1);
    displays.item(0)->setCheckState(Qt::Checked);
    editor->SaveTerminal();
    // The Save entry goes grey once all files are written, so this covers the three files
    // together.
    EXPECT_FALSE(editor->Mnu1Save1->isEnabled()) << ui.transcript();

    put_text(systag, 155, 71, "F:\\POS"); // program_directory and standard_program_directory
    put_text(systag, 226, 71, "F:\\POS");
    const std::string saved_systag = testsupport::read_whole_file(term + "/Systag.dat");
    // The sizes must agree before the loop uses one index for both.
    ASSERT_EQ(saved_systag.size(), systag.size());
    // Byte by byte and not as a whole, so a failure names the offset of the first wrong byte.
    for (std::size_t i = 0; i < systag.size(); ++i)
        ASSERT_EQ(static_cast<std::uint8_t>(saved_systag[i]), systag[i]) << "Systag.dat byte " << i;
    // Only the low byte of the line count changes, from 60 to 66; the high byte stays 0.
    printers[slot + 80] = 66;
    EXPECT_EQ(testsupport::read_whole_file(term + "/Printers.dat"),
              std::string(reinterpret_cast<const char*>(printers.data()), printers.size()));
    std::string switched = xml;
    // Just the word of the switch is replaced. The rest of the XML has to come back character for
    // character, so the file must not be formatted anew on saving.
    switched.replace(switched.find("False"), 5, "True");
    EXPECT_EQ(testsupport::read_whole_file(term + "/Terminal.xml"), switched);
    editor->close();
}

TEST_F(DispatcherTest, MenuCode26OpensTheLanguageEditorOnceOverTheDataDirectory) {
    // Two modules with one field each. Both name the file they are kept in, without its extension.
    testsupport::write_text_file(data() + "/LANGTAG.INI",
                                 "[modules]\r\ncount=2\r\n1=ONE\r\n2=TWO\r\n"
                                 "[ONE]\r\nFile=L_ONE,16\r\ncount=1\r\n1=Name,1,8\r\n"
                                 "[TWO]\r\nFile=L_TWO,16\r\ncount=1\r\n1=Town,1,8\r\n");
    bo::TForm1& f = make_form();
    ASSERT_TRUE(f.IsMenuCodeSupported(bo::kMenuCodeLanguageEditor));
    auto* editor = dynamic_cast<bo::TLang_frm*>(f.Dispatch(entry(bo::kMenuCodeLanguageEditor)));
    ASSERT_NE(editor, nullptr) << ui.transcript();
    EXPECT_TRUE(bo::TLang_frm::CalledFromMenu());
    ASSERT_NE(editor->CurrentModule(), nullptr);
    // The first module of the list is the current one after opening.
    EXPECT_EQ(editor->CurrentModule()->GetCaption(), "ONE");
    // Opening creates the module's language file, which did not exist, and fills the field with
    // its name from the INI followed by a zero.
    EXPECT_EQ(testsupport::read_whole_file(data() + "/L_ONE.ENG").substr(0, 5), std::string("Name\0", 5));
    EXPECT_EQ(f.Dispatch(entry(bo::kMenuCodeLanguageEditor)), nullptr); // brought forward, not made again
    // Counted by class, so other child windows would not affect the result.
    EXPECT_EQ(platform::ui::mdi_child_count(f.MdiArea(),
                                            [](const platform::ui::Form& w) {
                                                return dynamic_cast<const bo::TLang_frm*>(&w) != nullptr;
                                            }),
              1);
}

TEST_F(DispatcherTest, MenuCode28OpensTheStoreCloseFromTheStartDirectoryAndItsRunStartsTheEndOfDayProgram) {
    bo::TForm1& f = make_form();
    platform::native::RecordingLauncher launcher;
    f.SetLauncher(&launcher);
    ASSERT_TRUE(f.IsMenuCodeSupported(bo::kMenuCodeStoreClose));
    // Moves away from the start directory, so the return to it can be observed.
    QDir::setCurrent(QString::fromStdString(prog()));
    bo::TMenuInfo e = entry(bo::kMenuCodeStoreClose, "Store Close");
    // The help context of the menu entry is handed on to the window, which the check of its
    // property confirms.
    e.HelpContext = 28;
    auto* store_close = dynamic_cast<bo::TForm_Sched1*>(f.Dispatch(e));
    ASSERT_NE(store_close, nullptr);
    // The path is resolved because the current directory is reported without symbolic links.
    EXPECT_EQ(QDir::currentPath().toStdString(), platform::fs::resolve(run())) << "the start directory first";
    EXPECT_TRUE(bo::TForm_Sched1::CalledFromMenu());
    EXPECT_EQ(store_close->property("HelpContext").toInt(), 28);
    EXPECT_NE(store_close->MdiWindow(), nullptr);
    EXPECT_EQ(f.Dispatch(e), nullptr) << "one store close at a time";

    // Moved away a second time: starting the end-of-day program has to return to the start
    // directory by itself and may not count on the dispatch having done so.
    QDir::setCurrent(QString::fromStdString(prog()));
    store_close->Button1Click();
    ASSERT_EQ(launcher.calls().size(), 1u);
    // Program and arguments arrive separately at the launcher. The name has no folder; finding it
    // is left to the launcher.
    EXPECT_EQ(launcher.calls()[0].program, "nightwork2");
    EXPECT_EQ(launcher.calls()[0].arguments, std::vector<std::string>{"/B"});
    EXPECT_EQ(QDir::currentPath().toStdString(), platform::fs::resolve(run()));
    // The run also writes its settings to the data directory; the count is read as text.
    EXPECT_EQ(platform::IniFile(data() + "/TEODSYS.INI").ReadString("EndOfDayBatch", "count", ""), "20");
}

TEST_F(DispatcherTest, MenuCode29OpensUpToTwoPollFileDefinitionWindows) {
    bo::TForm1& f = make_form();
    ASSERT_TRUE(f.IsMenuCodeSupported(bo::kMenuCodePollFileDefinition));
    auto* first = dynamic_cast<bo::TForm_PollfileDef*>(f.Dispatch(entry(bo::kMenuCodePollFileDefinition)));
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(bo::TForm_PollfileDef::CalledFromMenu());
    // The definition file is taken from the data directory, with Daily.PFD as the one opened at
    // first.
    EXPECT_EQ(first->FilePath(), data() + "/Daily.PFD");
    // This code allows two windows, so the second request makes another and only the third is
    // turned away.
    EXPECT_NE(f.Dispatch(entry(bo::kMenuCodePollFileDefinition)), nullptr);
    EXPECT_EQ(f.Dispatch(entry(bo::kMenuCodePollFileDefinition)), nullptr) << "two at most";
}

TEST_F(DispatcherTest, MenuCode30KeepsOneItemWindowAndMaximisesItOnTheSecondRequest) {
    bo::TForm1& f = make_form();
    ASSERT_TRUE(f.IsMenuCodeSupported(bo::kMenuCodePluMaintenance));
    auto* item = dynamic_cast<bo::TFrmPLUman*>(f.Dispatch(entry(bo::kMenuCodePluMaintenance)));
    ASSERT_NE(item, nullptr) << ui.transcript();
    EXPECT_TRUE(bo::TFrmPLUman::CalledFromMenu());
    EXPECT_EQ(item->LastOpeningStep(), 49) << ui.transcript();
    ASSERT_NE(item->MdiWindow(), nullptr);
    // Brought to normal size first. Otherwise the check for a maximised window could pass without
    // the second request having done anything.
    item->MdiWindow()->showNormal();
    EXPECT_EQ(f.Dispatch(entry(bo::kMenuCodePluMaintenance)), nullptr) << "no second window";
    int windows = 0;
    // Goes through the MDI area itself, so a second item window would be found even if Dispatch
    // had returned null.
    for (QMdiSubWindow* sub : f.MdiArea().subWindowList())
        if (dynamic_cast<bo::TFrmPLUman*>(sub->widget())) ++windows;
    EXPECT_EQ(windows, 1);
    EXPECT_TRUE(item->MdiWindow()->isMaximized());
    EXPECT_EQ(f.MdiArea().activeSubWindow(), item->MdiWindow());
}

} // namespace
} // namespace shell_test

namespace shell_test {
namespace {

TEST_F(DispatcherTest, MenuCode19OpensTheAboutBoxTwoAtATime) {
    bo::TForm1& f = make_form();
    ASSERT_TRUE(f.IsMenuCodeSupported(bo::kMenuCodeAbout));
    auto* first = dynamic_cast<bo::TAboutBox*>(f.Dispatch(entry(bo::kMenuCodeAbout)));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->ProductName->text().toStdString(), "Store Desk");
    // Two boxes may be open at once, as with the poll file definitions; the first stays open while
    // the second is made.
    EXPECT_NE(f.Dispatch(entry(bo::kMenuCodeAbout)), nullptr);
    EXPECT_EQ(f.Dispatch(entry(bo::kMenuCodeAbout)), nullptr) << "a third is not made";
}

TEST_F(DispatcherTest, TheMarkerShowsTheInitialSetupWhoseCancelEndsTheStart) {
    shared::TSysTag tag(run(), "SysTag.Dat");
    // The marker is a special text in a directory field of the settings. It must be posted before
    // the window is created, since the start looks for it.
    tag.writewindows_program_directory("<storedesk4p>");
    ASSERT_TRUE(tag.Post());
    // The caption is checked while the dialog is up; the Cancel returned here is the user's
    // answer.
    ui.expect_dialog([](QDialog& d) {
        EXPECT_EQ(static_cast<bo::Tstoredesk4pForm&>(d).Caption(), "Initial Setup");
        return platform::ui::ModalResult::Cancel;
    });
    // Built by hand, because make_form() expects a start that succeeds. The program's own hooks
    // are used unchanged, since the initial set-up check comes from them.
    form = std::make_unique<bo::TForm1>(setup, clock, ui, session, bo::StoreDeskHooks());
    EXPECT_FALSE(form->FormCreate());
    EXPECT_TRUE(form->ProgramEnded());
    // No answer is left over, which proves that the dialog was really shown.
    EXPECT_EQ(ui.pending_answers(), 0u);
    // A cancelled set-up leaves the marker in place, so the settings still call for it.
    EXPECT_EQ(shared::TSysTag(run(), "SysTag.Dat").readwindows_program_directory(), "<storedesk4p>");
}

} // namespace
} // namespace shell_test

namespace shell_test {
namespace {

TEST_F(ScannerPasteTest, MenuCode50sScannerTestShowsScansInItsBoxAndAltSThePortsStatus) {
    build("PRINTERS");
    bo::TForm1& f = make_form();
    // Needed by scan(), which waits for this count to rise.
    f.SetScanPasted([this](const std::string&) { ++pastes; });
    ASSERT_TRUE(f.IsMenuCodeSupported(bo::kMenuCodeManagerTerminal));
    auto* editor = dynamic_cast<bo::TMan_Term_frm*>(f.Dispatch(entry(bo::kMenuCodeManagerTerminal)));
    ASSERT_NE(editor, nullptr);
    EXPECT_TRUE(bo::TMan_Term_frm::CalledFromMenu());
    EXPECT_EQ(editor->ComboPort->currentText().toStdString(), "COM1");
    // Starts the test as entering the box would: the port is opened through the main window, and
    // the box becomes the target for codes.
    editor->ScannerTestEnter();
    ASSERT_TRUE(editor->ScannerTestActive());
    ASSERT_NE(f.Scanner(), nullptr);
    EXPECT_EQ(f.ScannerPasteTarget(), editor->EditScannerTest);
    scan(f, "ABC");
    // The manager's test shows the code as other boxes would get it, with one character cut at
    // each end.
    EXPECT_EQ(editor->EditScannerTest->Text(), "B");

    std::string status;
    // Copies the text while the status window exists; it is gone by the time the check below runs.
    editor->OnStatusShown = [&](bo::TMan_Term_Statusfrm& shown) {
        status = shown.Memo1->toPlainText().toStdString();
    };
    // Queued before the key is sent, because the status window is modal and asks for its answer
    // during sendEvent.
    ui.expect_dialog([](QDialog&) { return platform::ui::ModalResult::OK; });
    QKeyEvent alt_s(QEvent::KeyPress, Qt::Key_S, Qt::AltModifier, QStringLiteral("s"));
    QCoreApplication::sendEvent(editor->EditScannerTest, &alt_s);
    EXPECT_EQ(status.rfind("RS-232 serial port\n", 0), 0u) << status;

    // Leaving the test clears both the target and the box, so no code can arrive there afterwards.
    editor->ScannerTestExit();
    EXPECT_EQ(f.ScannerPasteTarget(), nullptr);
    EXPECT_TRUE(editor->EditScannerTest->Text().empty());
    EXPECT_NE(f.Scanner(), nullptr) << "the main window keeps the test's port";
}

TEST_F(ScannerPasteTest, APortThatCannotOpenLeavesTheTestInactiveAndTheScannerOff) {
    build("PRINTERS");
    bo::TForm1& f = make_form();
    auto* editor = dynamic_cast<bo::TMan_Term_frm*>(f.Dispatch(entry(bo::kMenuCodeManagerTerminal)));
    ASSERT_NE(editor, nullptr);
    // Position 4 of the list is COM4, which the fixture maps to a device that does not exist.
    editor->ComboPort->setCurrentIndex(4); // COM4: nothing there
    editor->ScannerTestEnter();
    EXPECT_FALSE(editor->ScannerTestActive());
    // A failed opening must not leave a half-started scanner: there is no scanner object, and the
    // port handle is -1, the value for no port.
    EXPECT_EQ(f.Scanner(), nullptr);
    EXPECT_EQ(f.ScannerPortHandle(), -1);
}

} // namespace
} // namespace shell_test

namespace shell_test {
namespace {

TEST_F(ScannerPasteTest, ClosingTheManagerFormDuringTheTestReleasesTheTestBox) {
    build("PRINTERS");
    bo::TForm1& f = make_form();
    auto* editor = dynamic_cast<bo::TMan_Term_frm*>(f.Dispatch(entry(bo::kMenuCodeManagerTerminal)));
    ASSERT_NE(editor, nullptr);
    editor->ScannerTestEnter();
    ASSERT_EQ(f.ScannerPasteTarget(), editor->EditScannerTest);
    // Deleted without ScannerTestExit, so the form's destruction has to give up the target itself.
    // Otherwise the main window would keep a pointer to a box that no longer exists and paste the
    // next code into it.
    delete editor;
    EXPECT_EQ(f.ScannerPasteTarget(), nullptr);
}

} // namespace
} // namespace shell_test
