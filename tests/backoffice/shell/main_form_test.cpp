// The back office's main window: start-up files and values, the working-directory lock, the
// log-off cycle with its child-closing timer and the login's placement, shut-down.
#include "backoffice/shell/main_form.h"

#include <QMdiArea>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <deque>
#include <filesystem>
#include <memory>

#include "backoffice/daily/banking_report.h"
#include "backoffice/language/session.h"
#include "backoffice/language/tidemoor.h"
#include "backoffice/reporting/reporting_context.h"
#include "backoffice/shell/login_form.h"
#include "backoffice/shell/single_copy.h"
#include "backoffice/shell/work_lock.h"
#include "platform/data/table.h"
#include "platform/ini/ini_file.h"
#include "platform/report/printer.h"
#include "platform/text/strings.h"
#include "shared/settings/log_file.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/sys_text.h"
#include "shell_fixture.h"

namespace shell_test {
namespace {

using platform::ui::CallKind;
using platform::ui::ModalResult;

// Fixture that owns what the main window refers to: settings, session, login answers and the
// window itself. Tests set files and `logins` first, then call make_form() and FormCreate(),
// because the start reads them.
class MainFormTest : public Installation {
protected:
    void SetUp() override {
        Installation::SetUp();
        // A fatal exit becomes an exception, so a start that must stop can be caught by the test
        // and the process lives on. The replaced handler is kept because it is process-wide and
        // TearDown has to put it back.
        previous_ = platform::set_fatal_handler(
            [](int code, const std::string& message) { throw platform::FatalExitRequested(code, message); });
        // The two folders differ on purpose: the state, user and lock files are looked for in
        // run(), while storedesk.INI and pictures are looked for in prog().
        setup.current_directory = run();
        setup.program_file = prog() + "/storedesk";
    }
    void TearDown() override {
        // The window goes first, while the session, clock and throwing handler it was started with
        // are still in place.
        form.reset();
        platform::set_fatal_handler(previous_);
    }

    // The hooks with a login that answers from `logins` (true: user 5 "Mary" at level 3).
    bo::ShellHooks hooks() {
        // The lambdas hold `this`, so the window that gets these hooks must not outlive the
        // fixture.
        bo::ShellHooks h;
        h.login = [this](bo::TForm1&, bo::TForm_Login& login, bo::Session& s) {
            // Noted before the answer is chosen, so a cancelled login leaves its position too.
            login_positions.push_back(login.pos());
            // An exhausted queue counts as Cancel: a test that lists one `true` gets a sign-in at
            // the start and a refusal at log-off.
            if (logins.empty()) return false;
            const bool ok = logins.front();
            logins.pop_front();
            // Only an accepted login touches the session; a refused one leaves it as it was.
            if (ok) s.SignIn(5, "Mary", 3);
            return ok;
        };
        // The start itself does not raise this count. It reaches 1 when a new user signs in after
        // a log-off.
        h.create_main_menu = [this](bo::TForm1&) { ++main_menus; };
        return h;
    }
    bo::TForm1& make_form() {
        // The new window is built before the assignment frees the old one, so two would overlap
        // for a moment. Tests that start the program in a loop therefore reset `form` at the end
        // of each pass.
        form = std::make_unique<bo::TForm1>(setup, clock, ui, session, hooks());
        return *form;
    }
    std::string run_file(const char* name) const { return run() + "/" + name; }

    // Rows of loginout.dbf as "user name orig station inout".
    std::vector<std::string> sign_in_log() {
        // Opens the table anew on each call, so rows written since the last call are seen. In "5
        // Mary QVM 0 1" the closing 1 is a sign-in; a log-out ends in 0.
        platform::data::Table t;
        t.SetDatabaseName(data());
        t.SetTableName("LOGINOUT");
        t.Open();
        std::vector<std::string> rows;
        for (t.First(); !t.Eof(); t.Next())
            rows.push_back(t.FieldByName("USER").AsString() + " " + t.FieldByName("NAME").AsString() + " " +
                           t.FieldByName("ORIG").AsString() + " " + t.FieldByName("STATION").AsString() +
                           " " + t.FieldByName("INOUT").AsString());
        return rows;
    }
    // Gives the USER table its one row. Tests that expect the program to carry on after a second
    // login need it, since an empty table ends the program there.
    void add_user() {
        platform::data::Table t;
        t.SetDatabaseName(data());
        t.SetTableName("USER");
        t.Open();
        t.Append();
        t.FieldByName("USER").SetAsString("5");
        t.FieldByName("NAME").SetAsString("Mary");
        t.Post();
    }
    // A child window that frees itself when it closes.
    platform::ui::Form* add_child(bo::TForm1& f, const char* name) {
        // The child has no parent and is deleted through its close action, so the returned pointer
        // may dangle after a close. A caller that looks at it later holds it in a QPointer.
        auto* child = new platform::ui::Form(nullptr, name);
        child->OnClose = [](platform::ui::CloseAction& action) { action = platform::ui::CloseAction::Free; };
        platform::ui::add_mdi_child(f.MdiArea(), *child);
        return child;
    }

    shared::SetupContext setup;
    bo::Session session;
    // Answers for the logins to come, front first, one used per login.
    std::deque<bool> logins;
    // One entry per login shown: index 0 is the start, index 1 the first log-off.
    std::vector<QPoint> login_positions;
    int main_menus = 0;
    // Declared after the objects it refers to, so it would be destroyed before them even without
    // TearDown.
    std::unique_ptr<bo::TForm1> form;
    platform::FatalHandler previous_;
};

TEST_F(MainFormTest, StartUpWritesTheStateFileAndUserInfoAndShutDownRemovesTheStateFile) {
    // One answer is enough, as FormDestroy is called directly and no log-off login follows.
    logins = {true};
    bo::TForm1& f = make_form();
    ASSERT_TRUE(f.FormCreate()) << ui.transcript();
    EXPECT_FALSE(f.ProgramEnded());

    const platform::IniFile state(run_file(bo::kAppStateFileName));
    // The key order is compared as well as the names, so adding or moving a key in the state file
    // shows up here.
    EXPECT_EQ(state.ReadSection("general"),
              (std::vector<std::string>{"launched_date", "launched_time", "application_handle",
                                        "received_app_restore_request"}));
    // The fixture's clock stands at 9:00 on 10 March 2026, which gives the date as yyyymmdd and
    // the time with leading zeros.
    EXPECT_EQ(state.ReadString("general", "launched_date", ""), "20260310");
    EXPECT_EQ(state.ReadString("general", "launched_time", ""), "09:00:00");
    // The handle is stored as decimal text.
    EXPECT_EQ(state.ReadString("general", "application_handle", ""), std::to_string(f.Handle()));
    EXPECT_EQ(state.ReadString("general", "received_app_restore_request", ""), "0");

    // Two lines, number then name, each ended by CR LF. The file is read as raw bytes, so a bare
    // LF would fail.
    EXPECT_EQ(testsupport::read_whole_file(run_file(bo::kUserInfoFileName)), "5\r\nMary\r\n");
    EXPECT_EQ(sign_in_log(), (std::vector<std::string>{"5 Mary QVM 0 1"}));
    EXPECT_EQ(session.SecurityLevel, 3);
    EXPECT_EQ(f.Login()->Button3->text().toStdString(), "Close");
    EXPECT_EQ(f.Login()->Caption(), unique_title());
    // Company name, a run of blanks, program name. The comparison is exact, blanks included.
    EXPECT_EQ(f.Caption(), "Corner Store                                  Store Desk");
    // The start directory is kept in upper case, hence the conversion of the expected path.
    EXPECT_EQ(f.StartDirectory(), platform::upper_text(run()));
    // No lock file existed, so the start made one and filled it to 32 zero bytes.
    EXPECT_EQ(testsupport::read_whole_file(run_file(bo::kWorkLockFileName)), std::string(32, '\0'));

    // Called on a window that still exists: the clean-up has to be done by FormDestroy itself,
    // without waiting for the destructor.
    f.FormDestroy();
    EXPECT_FALSE(platform::fs::file_exists(run_file(bo::kAppStateFileName)));
    // The lock went with the main window.
    EXPECT_NO_THROW(bo::TakeWorkingDirectoryLock(run()));
}

TEST_F(MainFormTest, WithoutASignInOrAMainMenuRecordTheProgramEndsAfterStart) {
    struct Case {
        const char* name;
        bool login;
        const char* mmenu;
        bool set_up_passes;
    };
    // Each case breaks one of the three conditions for a start and leaves the other two fulfilled,
    // so the refusal can be traced to that one.
    for (const Case& c : {Case{"login cancelled", false, "2=Main\r\n", true},
                          Case{"no main menu record", true, "3=Other\r\n", true},
                          Case{"initial set-up failed", true, "2=Main\r\n", false}}) {
        SCOPED_TRACE(c.name);
        // Rewritten for each case, because the main menu record is one of the things that vary.
        write_system_ini("LoginName=" + unique_title() + "\r\n", c.mmenu);
        logins = {c.login};
        bo::ShellHooks h = hooks();
        // Captures the loop's case by reference. That holds because the window, which owns the
        // hook, is reset before the pass ends.
        h.initial_setup_check = [&](bo::TForm1&) { return c.set_up_passes; };
        form = std::make_unique<bo::TForm1>(setup, clock, ui, session, h);
        // A refused start is reported through the return value and ProgramEnded(); no fatal exit
        // is involved.
        EXPECT_FALSE(form->FormCreate());
        EXPECT_TRUE(form->ProgramEnded());
        form.reset();
        // A failed start must not leave a state file behind, or it would look like a running
        // program.
        EXPECT_FALSE(platform::fs::file_exists(run_file(bo::kAppStateFileName)));
    }
}

TEST_F(MainFormTest, SystemIniValuesAndTheirDefaults) {
    // The file only has to exist for its name to be accepted; two bytes are enough.
    testsupport::write_text_file(prog() + "/logo.bmp", "BM");
    struct Case {
        const char* name;
        std::string lines;
        std::string login_title, picture;
        int background;
    };
    // A bare GraphicName is looked up in the program folder: logo.bmp is there and gets the folder
    // in front, gone.bmp is not and gives an empty path. A name with its own path is taken as it
    // stands, with no file behind it here. BACKGROUND gives -1 both when it is absent and when it
    // is no number, as with "blue".
    const Case cases[] = {
        {"defaults", "", bo::kDefaultLoginTitle, "", -1},
        {"picture in the program folder",
         "LoginName=" + unique_title() + "\r\nGraphicName=logo.bmp\r\nBACKGROUND=7\r\n", unique_title(),
         shared::SysAddBackSlash(prog()) + "logo.bmp", 7},
        {"missing picture", "LoginName=" + unique_title() + "\r\nGraphicName=gone.bmp\r\nBACKGROUND=blue\r\n",
         unique_title(), "", -1},
        {"picture with a path", "LoginName=" + unique_title() + "\r\nGraphicName=C:\\pics\\a.bmp\r\n",
         unique_title(), "C:\\pics\\a.bmp", -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write_system_ini(c.lines, "2=Main\r\n");
        // The login is cancelled, so the start fails. The values are still there to compare, which
        // shows that they are read before the login.
        logins = {false};
        bo::TForm1& f = make_form();
        f.FormCreate();
        EXPECT_EQ(f.LoginName(), c.login_title);
        EXPECT_EQ(f.PicturePath(), c.picture);
        EXPECT_EQ(f.Background(), c.background);
        form.reset();
    }
}

TEST_F(MainFormTest, AHeldLockStopsTheStartWithTheBusyTextInAnAbortBox) {
    // Held for the whole test, so each start in the loop finds the directory taken. A second lock
    // from the same process is refused too.
    platform::fs::File held = bo::TakeWorkingDirectoryLock(run());
    struct Case {
        const char* name;
        std::string ini; // storedesk.INI; empty: none
        std::string message;
    };
    const std::string sixty(60, 'x');
    // The busy text comes from the program INI. With the key given twice the later line counts,
    // and sixty characters are cut to forty. Only the first equals sign separates key and text, so
    // "Busy=now" keeps its own.
    for (const Case& c :
         {Case{"no program INI", "", "Unable to write: CURRENT.DAT"},
          Case{"last busy line wins, cut to 40",
               "[String]\r\nLANG_task_is_busy=first\r\nx=1\r\nLANG_task_is_busy=" + sixty + "\r\n",
               std::string(40, 'x')},
          Case{"text after the first equals sign", "LANG_task_is_busy=Busy=now\r\n", "Busy=now"}}) {
        SCOPED_TRACE(c.name);
        // Clears the INI of the previous case; the first case needs it absent.
        platform::fs::remove_file(prog() + "/storedesk.INI");
        if (!c.ini.empty()) testsupport::write_text_file(prog() + "/storedesk.INI", c.ini);
        ui.clear();
        ui.expect(ModalResult::Abort);
        // The login would succeed, so it cannot be what stops the start.
        logins = {true};
        bo::TForm1& f = make_form();
        // FormCreate has to leave by the exception from the fatal handler. A normal return, with
        // either result, reaches the failure line.
        try {
            f.FormCreate();
            ADD_FAILURE() << "the start went on";
        } catch (const platform::FatalExitRequested&) {
        }
        const auto errors = ui.calls_of(CallKind::Error);
        // Asserted before errors[0] is read, which would be out of range if no box had appeared.
        ASSERT_EQ(errors.size(), 1u) << ui.transcript();
        EXPECT_EQ(errors[0].text, c.message);
        EXPECT_EQ(ui.transcript().find("[Abort]") != std::string::npos, true) << ui.transcript();
        form.reset();
        // The refused copy leaves no state file of its own.
        EXPECT_FALSE(platform::fs::file_exists(run_file(bo::kAppStateFileName)));
    }
}

TEST_F(MainFormTest, TheLockFileIsPaddedTo32BytesAndALongerOneIsKept) {
    struct Case {
        const char* name;
        std::string before, after;
    };
    const std::string forty(40, 'a');
    // Ten bytes get 22 zero bytes after them, forty stay forty, and a missing file becomes 32 zero
    // bytes. Existing content is never overwritten.
    for (const Case& c : {Case{"ten bytes", "0123456789", "0123456789" + std::string(22, '\0')},
                          Case{"forty bytes", forty, forty}, Case{"missing", "", std::string(32, '\0')}}) {
        SCOPED_TRACE(c.name);
        platform::fs::remove_file(run_file(bo::kWorkLockFileName));
        // An empty `before` stands for a file that does not exist, not for an empty one.
        if (!c.before.empty()) testsupport::write_text_file(run_file(bo::kWorkLockFileName), c.before);
        {
            // The inner block ends the lock before the file is read. While it lasts, a second
            // attempt must throw FileError.
            platform::fs::File lock = bo::TakeWorkingDirectoryLock(run());
            EXPECT_THROW(bo::TakeWorkingDirectoryLock(run()), platform::FileError);
        }
        EXPECT_EQ(testsupport::read_whole_file(run_file(bo::kWorkLockFileName)), c.after);
    }
}

TEST_F(MainFormTest, ExitClosesTheChildrenOnePerTickThenLogsOutAndShowsTheLoginAgain) {
    add_user();
    // The start is accepted and the login after the log-off is cancelled, which is what ends the
    // program in this test.
    logins = {true, false};
    bo::TForm1& f = make_form();
    ASSERT_TRUE(f.FormCreate());
    f.Show();
    // A known corner away from the origin, so the login's position can be checked as an offset
    // from it.
    f.move(200, 150);
    // QPointer turns null if its form is deleted, where a plain pointer would dangle.
    std::vector<QPointer<platform::ui::Form>> children;
    for (const char* name : {"FormA", "FormB", "FormC"})
        children.emplace_back(add_child(f, name));
    ASSERT_EQ(f.OpenChildCount(), 3);

    // With children open, the close is refused and the timer takes over: each tick closes one
    // child, and the tick that finds none closes the main window again.
    f.Exit1Click();
    EXPECT_TRUE(f.Timer1().isActive());
    EXPECT_EQ(f.Timer1().interval(), 100);
    EXPECT_TRUE(f.isVisible()); // the close was refused
    // The ticks are called directly, so the test does not wait for the 100 ms interval. The count
    // goes 2, 1, 0.
    for (int left = 2; left >= 0; --left) {
        f.Timer1Timer();
        EXPECT_EQ(f.OpenChildCount(), left);
        EXPECT_EQ(sign_in_log().size(), 1u); // nobody logged out while children close
    }
    // The closed child has left the count, yet its object must still exist here, or the QPointer
    // would be null. Its Tag of -1 is what the closing left on it.
    EXPECT_EQ(children[0]->property("Tag").toInt(), -1);
    f.Timer1Timer(); // no child left: the main window closes again and logs off
    EXPECT_FALSE(f.Timer1().isActive());
    EXPECT_EQ(sign_in_log(), (std::vector<std::string>{"5 Mary QVM 0 1", "5 Mary QVM 0 0"}));
    ASSERT_EQ(login_positions.size(), 2u);
    // The second login stands 60 to the right and 66 below the corner of the main window's frame,
    // the offsets used by PlaceLoginWindow.
    EXPECT_EQ(login_positions[1], f.frameGeometry().topLeft() + QPoint(60, 66));
    // Cancel at the login ends the program.
    EXPECT_TRUE(f.ProgramEnded());
    EXPECT_FALSE(f.isVisible());
}

TEST_F(MainFormTest, ASignInAtLogOffKeepsTheProgramWithANewMainMenu) {
    add_user();
    logins = {true, true};
    bo::TForm1& f = make_form();
    ASSERT_TRUE(f.FormCreate());
    f.Show();
    // The file from the first sign-in is removed, so finding it again at the end proves that the
    // second sign-in wrote it.
    std::filesystem::remove(run_file(bo::kUserInfoFileName));
    f.Exit1Click();
    EXPECT_FALSE(f.ProgramEnded());
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(main_menus, 1);
    // In, out, in: the log-out row is written before the next user's row.
    EXPECT_EQ(sign_in_log(),
              (std::vector<std::string>{"5 Mary QVM 0 1", "5 Mary QVM 0 0", "5 Mary QVM 0 1"}));
    EXPECT_EQ(testsupport::read_whole_file(run_file(bo::kUserInfoFileName)), "5\r\nMary\r\n");
}

TEST_F(MainFormTest, AnEmptyUserTableEndsTheProgramAfterTheSecondLogin) {
    // Both logins are accepted but no user row was added. The empty table alone ends the program,
    // before a new main menu is made.
    logins = {true, true};
    bo::TForm1& f = make_form();
    ASSERT_TRUE(f.FormCreate());
    f.Show();
    f.Exit1Click();
    EXPECT_TRUE(f.ProgramEnded());
    EXPECT_EQ(main_menus, 0);
}

TEST_F(MainFormTest, TheMarineEditionKeepsItsCategoriesFromTheProgramsIniUntilTheWindowCloses) {
    // The client name is recognised inside a longer name, here "The TideMoor Co".
    testsupport::write_text_file(prog() + "/storedesk.INI", "[CLIENT]\r\nNAME=The TideMoor Co\r\n"
                                                            "[category]\r\nBoat=10\r\nMotor=MT\r\n"
                                                            "Motor2=M2\r\nTrailer=TR\r\n");
    logins = {true};
    bo::TForm1& f = make_form();
    ASSERT_TRUE(f.FormCreate());
    ASSERT_TRUE(f.Services().isClientTidemoor());
    // The object belongs to the services and is gone after FormDestroy, so `marine` must not be
    // used past that call.
    const bo::TTidemoor* marine = f.Services().Tidemoor();
    ASSERT_NE(marine, nullptr);
    EXPECT_EQ(marine->BoatCategory(), "10");
    EXPECT_EQ(marine->MotorCategory(), "MT");
    EXPECT_EQ(marine->Motor2Category(), "M2");
    EXPECT_EQ(marine->TrailerCategory(), "TR");
    EXPECT_TRUE(marine->IsMarineCategory("TR"));
    // An empty category never counts as marine, so an item without a category is not taken for
    // one.
    EXPECT_FALSE(marine->IsMarineCategory(""));
    f.FormDestroy();
    EXPECT_EQ(f.Services().Tidemoor(), nullptr);
}

TEST_F(MainFormTest, OtherEditionsHaveNoMarineCategories) {
    // The file does have a Boat entry. The client name decides, not the presence of the
    // categories.
    testsupport::write_text_file(prog() + "/storedesk.INI",
                                 "[CLIENT]\r\nNAME=Corner Store\r\n[category]\r\nBoat=10\r\n");
    logins = {true};
    bo::TForm1& f = make_form();
    ASSERT_TRUE(f.FormCreate());
    EXPECT_EQ(f.Services().Tidemoor(), nullptr);
}

TEST_F(MainFormTest, BankingPrintsOnTheProgramsPrinterWithItsCompanyAndDataDirectory) {
    logins = {true};
    bo::TForm1& f = make_form();
    ASSERT_TRUE(f.FormCreate()) << ui.transcript();
    // One fake printer, "Office", which is also the default and puts its PDF in the test
    // directory.
    auto installed = std::make_shared<platform::report::FakeInstalledPrinters>(
        std::vector<std::string>{"Office"}, "Office", dir.path());
    platform::report::TPrinter office(installed);
    // `office` is a local object and the window lives on until TearDown, so the program's own
    // printer has to be put back before the test ends.
    platform::report::TPrinter* const own = f.Reporting().printer;
    f.Reporting().printer = &office;
    bo::TSummary_Record summary(f.Setup(), clock);
    bo::TBankTenderRows rows;
    rows.rows = {{"CASH", 1}};
    // The first tender is CASH, so its 12.5 appears on the CASH line of the journal as 12.50.
    summary.counted[0] = 12.5;
    bo::BankingReportTexts texts;
    texts.report_title = "BANKING";
    bo::PrintBanking(f.Reporting(), clock, texts, {}, summary, rows);
    f.Reporting().printer = own;
    EXPECT_TRUE(summary.printed);
    const std::string journal = testsupport::read_whole_file(data() + "/Journal.Dat");
    // rfind at position 0 equal to 0 means "starts with": company name, then title, with tabs
    // before the line ends.
    EXPECT_EQ(journal.rfind("\r\n\r\nCorner Store\t\r\nBANKING  0\t\r\n", 0), 0u) << journal;
    EXPECT_NE(journal.find("\tCASH\t\t12.50\t0.00\t12.50\t\r\n"), std::string::npos) << journal;
    EXPECT_GT(std::filesystem::file_size(installed->pdf_file("Office")), 0u);
}

TEST_F(MainFormTest, ShellHostMembers) {
    logins = {true};
    bo::TForm1& f = make_form();
    ASSERT_TRUE(f.FormCreate());
    // The calls go through the interface that other windows use, and the effects are read back
    // from the main window.
    bo::ShellHost& host = f;
    host.SetStatusText("Ready");
    EXPECT_EQ(f.StatusText(), "Ready");
    QWidget target;
    host.SetScannerPasteTarget(&target);
    EXPECT_EQ(f.ScannerPasteTarget(), &target);
    // The fixture's hooks set a login and a main menu but no windows, so the code opens nothing.
    // With StoreDeskHooks the same code is served.
    EXPECT_FALSE(host.OpenWindowByMenuCode(23));
    EXPECT_EQ(f.Reporting().main_window, &f);
    EXPECT_NE(f.Reporting().printer, nullptr);
}

struct PlacementCase {
    const char* name;
    QRect main;
    bool maximised;
    QPoint expected;
};
// Found by GoogleTest through the argument's type; a failure then names the case where it would
// otherwise dump the bytes of the struct.
void PrintTo(const PlacementCase& c, std::ostream* out) {
    *out << c.name;
}

class LoginPlacement : public ::testing::TestWithParam<PlacementCase> {};

// PlaceLoginWindow works on plain rectangles, so the limits can be checked without a window or a
// real screen.
TEST_P(LoginPlacement, LoginGoesBesideTheMainWindowInsideTheScreen) {
    const PlacementCase& c = GetParam();
    const QRect screen(0, 0, 1024, 768);
    // A login of 300 by 200 on a screen of 1024 by 768 can have its corner at 724, 568 at most.
    EXPECT_EQ(bo::PlaceLoginWindow(c.main, c.maximised, QSize(300, 200), screen), c.expected);
}

// Normal: 100+60 and 50+66 give 160, 116. Maximised: the corner at -4, -4 is ignored and the
// offsets count from 0, 0. Past the right edge: 900+60 is cut to 1024-300 = 724. Past the bottom:
// 700+66 is cut to 768-200 = 568. Negative: -200+60 and -100+66 are both below zero and become 0.
INSTANTIATE_TEST_SUITE_P(
    MainForm, LoginPlacement,
    ::testing::Values(PlacementCase{"normal", {100, 50, 600, 400}, false, {160, 116}},
                      PlacementCase{"maximised", {-4, -4, 1032, 776}, true, {60, 66}},
                      PlacementCase{"past_the_right_edge", {900, 50, 600, 400}, false, {724, 116}},
                      PlacementCase{"past_the_bottom", {100, 700, 600, 400}, false, {160, 568}},
                      PlacementCase{"negative_corner", {-200, -100, 600, 400}, false, {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace shell_test
