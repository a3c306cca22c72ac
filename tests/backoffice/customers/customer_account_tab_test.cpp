// The customer form's A/R tab offscreen over a data directory built by tablesmith: the
// statement list of the statement folder, "View" through the desktop's handler (the capture
// double), and the charges matching link: its INI, the messages a listener (another process)
// receives, and "Charges Matching" through the recording launcher and a real program.
#include "backoffice/customers/customer_form.h"

#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QUrl>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "backoffice/language/main_services.h"
#include "build_paths.h"
#include "child_process.h"
#include "platform/data/table.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/ini/ini_file.h"
#include "platform/native/desktop_open.h"
#include "platform/native/process_launcher.h"
#include "platform/native/registered_messages.h"
#include "platform/time/clock.h"
#include "platform/time/datetime.h"
#include "platform/ui/scripted_ui.h"
#include "shared/layouts/tablesmith.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/storetag.h"
#include "temp_dir.h"

namespace {

namespace pd = platform::data;
namespace pu = platform::ui;
namespace pn = platform::native;

// Each test builds its own data, program and working folders, adds customers through a separate
// table object, then opens the form on them and drives its widgets directly. open() hands the form
// the addresses of setup, clock and ui plus whatever services holds at that moment, so anything
// the form should see while opening (customers, edition, INI) has to be in place before the call.
// Dialogs land in the scripted ui, where has_error() looks for them afterwards.
class AccountTabFormTest : public testsupport::DataDirTest {
protected:
    void SetUp() override {
        setup.DataDir = dir.file("data");
        setup.winprog = dir.file("prog");
        testsupport::make_dirs(setup.DataDir);
        testsupport::make_dirs(setup.winprog);
        testsupport::make_dirs(dir.file("work"));
        std::filesystem::create_symlink(build_paths::tablesmith_program(), setup.winprog + "/tablesmith");
        // A failed ASSERT leaves SetUp early and the test body is then not run, so no test works
        // on a half-built set of tables.
        for (const char* table : {"CUSTOMER", "USER", "STORES"}) {
            ASSERT_TRUE(platform::fs::copy_file(build_paths::schema_dir() + "/" + table + ".DEF",
                                                setup.DataDir + "/" + table + ".DEF", true));
            shared::TablesmithOptions options;
            options.marker_directory = setup.DataDir;
            options.clock = &clock;
            ASSERT_EQ(shared::build_table(table, setup.DataDir, options).status, shared::BuildStatus::Built);
        }
        shared::TStoreTag store(setup.DataDir, "StoreTag.Dat");
        store.writestore_num(1);
        store.Post();
    }
    // The form goes while the members it points to and its data files still exist.
    void TearDown() override { window.reset(); }

    // The table object is local, so it is gone before the form opens the same file. The tests add
    // codes in ascending order and expect Table1 to walk them in that order.
    void add_customer(const std::string& code) {
        pd::Table t;
        t.SetDatabaseName(setup.DataDir);
        t.SetTableName("CUSTOMER.DBF");
        t.Open();
        t.Append();
        t.FieldByName("CODE").SetAsString(code);
        t.FieldByName("INACTIVE").SetAsBoolean(false);
        t.Post();
    }
    // Has to precede open(), which passes on the current services pointer. A test that never calls
    // this runs the form with a null services pointer.
    void edition(const std::string& client) {
        platform::IniFile ini(setup.winprog + "/storedesk.INI");
        ini.WriteString("CLIENT", "NAME", client);
        services = std::make_unique<bo::MainServices>(setup, clock, ui);
        services->ReadMainIniOptions();
    }
    // Any earlier form is destroyed first, so references returned by a previous call are dead
    // afterwards.
    bo::TFrmCustman& open() {
        window.reset();
        bo::TFrmCustman::SetCalledFromMenu(true);
        window = std::make_unique<bo::TFrmCustman>(bo::MaintenanceEnv{&setup, &clock, &ui, services.get()});
        // The unique_ptr owns the form. If closing deleted it as well, it would be freed twice.
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        // Set before Show(), because opening already lands on a customer and may use the matching
        // INI; its files then stay inside the test's folder.
        window->MatchIniFolder = dir.file("work");
        window->Show();
        window->PageControl1->setCurrentWidget(window->tsAR);
        return *window;
    }
    std::vector<std::string> listed() const {
        std::vector<std::string> lines;
        for (int i = 0; i < window->lbxStatements->count(); ++i)
            lines.push_back(window->lbxStatements->item(i)->text().toStdString());
        return lines;
    }
    std::string statements() const { return dir.file("statements"); }
    void statement_file(const std::string& name) { testsupport::write_text_file(statements() + "/" + name, "%PDF"); }
    std::string ini_path(const char* name = "matchdesk.ini") const { return dir.file("work") + "/" + name; }
    // Warnings count as errors here, so a test that ends with has_error() false proves that
    // neither kind of box was shown.
    bool has_error() const {
        for (const auto& call : ui.calls())
            if (call.kind == pu::CallKind::Error || call.kind == pu::CallKind::Warning) return true;
        return false;
    }

    // The order of these members matters: they are destroyed from the bottom up, so window goes
    // before services, and both before the ui, clock and setup they refer to.
    shared::SetupContext setup;
    platform::FixedClock clock{platform::encode_date(2024, 6, 5) + platform::encode_time(10, 0, 0)};
    pu::ScriptedUi ui;
    pu::ScopedUi scoped{ui};
    std::unique_ptr<bo::MainServices> services;
    std::unique_ptr<bo::TFrmCustman> window;
};

// A period ends a piece just as a tilde does. "C100~20231231.pdf" has the second piece 20231231
// and gives Dec 31/2023, while "C100.~20240131~0.PDF" splits into "C100", an empty piece and the
// date, so its second piece holds nothing. The date must also exist: Feb 29 is accepted for 2024
// and refused for 2023.
TEST(AccountTabDateText, PiecesOfTheFileNameGiveTheDate) {
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"C100~20240131~0.PDF", "Jan 31/2024"},
        {"C100~20240229~1.PDF", "Feb 29/2024"},
        {"C100~20231231.pdf", "Dec 31/2023"},
        {"C100~notes.PDF", ""},          // no date in the second segment
        {"C100~20230229~0.PDF", ""},     // no such day
        {"C100~2024013~0.PDF", ""},      // seven characters
        {"C100~2024ab31~0.PDF", ""},     // a month that is no number counts as 0
        {"C100.~20240131~0.PDF", ""},    // the second segment is the empty one
        {"C100", ""},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(bo::TFrmCustman::StatementDateText(c.name), c.text) << c.name;
}

// The name must begin with the code followed directly by a tilde, letter case aside. "C1000~..."
// fails for C100 because a 0 stands where the tilde should be, and bare "C100" fails because there
// is no tilde. A star in a code is an ordinary character, and an empty code owns no file.
TEST(AccountTabDateText, StatementsOfACodeAreMatchedLiterally) {
    EXPECT_TRUE(bo::TFrmCustman::IsStatementOf("C100~20240131~0.PDF", "C100"));
    EXPECT_TRUE(bo::TFrmCustman::IsStatementOf("c100~20240131~0.PDF", "C100"));
    EXPECT_FALSE(bo::TFrmCustman::IsStatementOf("C1000~20240131~0.PDF", "C100"));
    EXPECT_FALSE(bo::TFrmCustman::IsStatementOf("C100~x", "C*"));
    EXPECT_TRUE(bo::TFrmCustman::IsStatementOf("C*~20240131~0.PDF", "C*"));
    EXPECT_FALSE(bo::TFrmCustman::IsStatementOf("C100~x", ""));
    EXPECT_FALSE(bo::TFrmCustman::IsStatementOf("C100", "C100"));
}

// The codes are chosen to overlap: "C*" would match every file if used as a pattern, and C10, C100
// and C1000 are prefixes of one another. Only an exact match of the code keeps their lists apart.
TEST_F(AccountTabFormTest, StatementsOfTheCustomerAreListedAndViewed) {
    add_customer("C*");
    add_customer("C100");
    add_customer("C1000");
    statement_file("C100~20240131~0.PDF");
    statement_file("C100~20240229~1.PDF");
    statement_file("C100~notes.PDF");
    statement_file("C1000~20240331~0.PDF");
    statement_file("C*~20240430~0.PDF");
    statement_file("C10~20240430~0.PDF");
    testsupport::make_dirs(statements() + "/C100~20240531~0.PDF"); // a folder is no statement
    auto& w = open();
    // Setting the folder after opening is enough, since the files are looked up when the button is
    // clicked.
    w.StatementPdfDir = statements();
    EXPECT_FALSE(w.btnArStatement->isHidden());
    EXPECT_TRUE(w.tsAR->isAncestorOf(w.btnArStatement));
    EXPECT_TRUE(w.gbxReports->isAncestorOf(w.Button2) && w.gbxReports->isAncestorOf(w.Button3));

    ASSERT_EQ(w.Table1->FieldByName("CODE").AsString(), "C*");
    w.btnArStatement->click();
    EXPECT_EQ(listed(), (std::vector<std::string>{"Apr 30/2024"})) << "only the files of \"C*\"";

    w.Table1->Next();
    ASSERT_EQ(w.Table1->FieldByName("CODE").AsString(), "C100");
    // Scrolling empties and hides the list and its button; the group stays.
    EXPECT_TRUE(w.lbxStatements->isHidden());
    // isHidden() reports the widget's own hidden flag and not whether a parent or another tab page
    // covers it, so these checks do not depend on what is on screen.
    EXPECT_TRUE(w.bbtnViewStatement->isHidden());
    EXPECT_FALSE(w.gbxStatements->isHidden());
    EXPECT_EQ(w.lbxStatements->count(), 0);
    EXPECT_TRUE(w.StatementPaths.empty());

    w.btnArStatement->click();
    EXPECT_FALSE(w.lbxStatements->isHidden());
    EXPECT_FALSE(w.bbtnViewStatement->isHidden());
    // The lines follow the file names: 20240131, 20240229, then notes. The file without a date
    // keeps an empty line instead of being dropped, and the folder dated 20240531 adds none.
    EXPECT_EQ(listed(), (std::vector<std::string>{"Jan 31/2024", "Feb 29/2024", ""}));
    // One path per line, the undated one included. The selected row picks the path, so both lists
    // have to stay the same length and in the same order.
    ASSERT_EQ(w.StatementPaths.size(), 3u);

    // While this object lives, opened addresses are collected in it and no viewer starts.
    pn::UrlCapture capture;
    w.bbtnViewStatement->click(); // no line selected: nothing
    EXPECT_TRUE(capture.urls().empty());
    // Rows count from 0, so row 1 is the Feb 29/2024 statement.
    w.lbxStatements->setCurrentRow(1);
    w.bbtnViewStatement->click();
    ASSERT_EQ(capture.urls().size(), 1u);
    // The expected path is made canonical because the temporary folder may itself be reached
    // through a symbolic link.
    EXPECT_EQ(std::filesystem::path(capture.urls()[0].toLocalFile().toStdString()),
              std::filesystem::canonical(statements() + "/C100~20240229~1.PDF"));
    w.lbxStatements->setCurrentRow(2);
    w.lbxStatementsDblClick(); // the undated line opens all the same
    ASSERT_EQ(capture.urls().size(), 2u);
    EXPECT_EQ(std::filesystem::path(capture.urls()[1].toLocalFile().toStdString()).filename(), "C100~notes.PDF");

    w.Table1->Next();
    ASSERT_EQ(w.Table1->FieldByName("CODE").AsString(), "C1000");
    w.btnArStatement->click();
    // A click replaces the list; nothing of C100 is left in it.
    EXPECT_EQ(listed(), (std::vector<std::string>{"Mar 31/2024"}));
    EXPECT_FALSE(has_error()) << ui.transcript();
}

// A statement file does exist, but the form's folder setting is empty, so it must not be found. In
// both cases the list is shown with no lines, and a folder that does not exist is passed over
// without a message.
TEST_F(AccountTabFormTest, NoStatementFolderListsNothing) {
    add_customer("C100");
    statement_file("C100~20240131~0.PDF");
    auto& w = open();
    EXPECT_TRUE(w.StatementPdfDir.empty());
    w.btnArStatement->click();
    EXPECT_FALSE(w.lbxStatements->isHidden());
    EXPECT_EQ(w.lbxStatements->count(), 0);
    w.StatementPdfDir = dir.file("no-such-folder");
    w.btnArStatement->click();
    EXPECT_EQ(w.lbxStatements->count(), 0);
    EXPECT_FALSE(has_error()) << ui.transcript();
}

// With no services the form keeps the plain INI name and hides the group. The edition name need
// not be an exact word: "Dunmere Cooperative" here and "Dunmere" in the launch tests both lead to
// pairdesk.ini.
TEST_F(AccountTabFormTest, EditionChoosesTheGroupAndTheIniName) {
    add_customer("C1");
    {
        auto& w = open();
        EXPECT_TRUE(w.gbxArDunmere->isHidden());
        EXPECT_EQ(w.MatchIniName(), "matchdesk.ini");
    }
    edition("Dunmere Cooperative");
    auto& w = open();
    // Without a folder of its own the INI is the working folder's.
    w.MatchIniFolder.clear();
    // With the folder cleared the path is relative, so it is resolved before being compared with
    // the current directory.
    EXPECT_EQ(platform::fs::resolve(w.MatchIniPath()), std::filesystem::current_path() / "pairdesk.ini");
    EXPECT_FALSE(w.gbxArDunmere->isHidden());
    EXPECT_EQ(w.bbtnPairdesk->text().toStdString(), "Charges Matching");
    EXPECT_EQ(w.MatchIniName(), "pairdesk.ini");
}

// The whole value must be a number once outer blanks are dropped: " 12 " gives 12, but "12x" gives
// 0 and not 12. Missing, empty and unreadable values all give 0, which the scroll code takes as no
// program listening.
TEST_F(AccountTabFormTest, AppHandleIsReadAsANumber) {
    add_customer("C1");
    auto& w = open();
    const struct {
        const char* value;
        std::int64_t handle;
    } cases[] = {{nullptr, 0}, {"0", 0}, {"4711", 4711}, {" 12 ", 12}, {"abc", 0}, {"12x", 0}, {"", 0}};
    for (const auto& c : cases) {
        // Starting without a file keeps a value of the previous case from leaking in; the nullptr
        // case then runs with no INI at all.
        std::filesystem::remove(ini_path());
        if (c.value) platform::IniFile(ini_path()).WriteString("General", "AppHandle", c.value);
        EXPECT_EQ(w.ReadMatchAppHandle(), c.handle) << (c.value ? c.value : "(missing)");
    }
}

// Runs twice, first with no INI and then with a handle of "0". Both times the form opens, scrolls
// twice and closes, and the INI has to end up exactly as it began.
TEST_F(AccountTabFormTest, WithoutAListeningProgramScrollingWritesAndPostsNothing) {
    for (const char* code : {"C1", "C2", "C3"}) add_customer(code);
    // A listener under "0" would hear a post to handle 0.
    testsupport::ChildProcess listener;
    listener.start(testsupport::helper_path("MATCH_LISTENER"), {"0", ini_path()});
    ASSERT_GT(listener.pid(), 0);
    ASSERT_EQ(listener.read_line(), "listening");
    // The cast gives both list elements the same type, without which the loop could not deduce one
    // for nullptr and a string literal.
    for (const char* handle : {static_cast<const char*>(nullptr), "0"}) {
        std::filesystem::remove(ini_path());
        if (handle) platform::IniFile(ini_path()).WriteString("General", "AppHandle", handle);
        const std::string before = platform::fs::file_exists(ini_path()) ? testsupport::read_whole_file(ini_path()) : "";
        {
            auto& w = open();
            w.Table1->Next();
            w.Table1->Next();
            window.reset();
        }
        const std::string after = platform::fs::file_exists(ini_path()) ? testsupport::read_whole_file(ini_path()) : "";
        EXPECT_EQ(after, before);
        // Comparing the contents alone would not tell a missing INI from an empty one, as both
        // read as "" above.
        EXPECT_EQ(platform::fs::file_exists(ini_path()), handle != nullptr);
    }
    // No line arriving in the allowed time is the proof that nothing was posted in either round.
    EXPECT_EQ(listener.read_line(300), std::nullopt);
    listener.close_stdin();
    EXPECT_EQ(listener.wait(), 0);
}

TEST_F(AccountTabFormTest, AListeningProgramHearsOfEveryScrollAndOfTheClose) {
    for (const char* code : {"C1", "C2", "C3"}) add_customer(code);
    // The process id keeps the handle apart from those of other test processes running at the same
    // time; process 1234 would use 701234.
    const std::string handle = std::to_string(700000 + ::getpid());
    platform::IniFile(ini_path()).WriteString("General", "AppHandle", handle);
    testsupport::ChildProcess listener;
    listener.start(testsupport::helper_path("MATCH_LISTENER"), {handle, ini_path()});
    ASSERT_GT(listener.pid(), 0);
    // Waiting for this line ensures the listener is ready before the form opens; otherwise the
    // first messages could be missed.
    ASSERT_EQ(listener.read_line(), "listening");
    const std::string update = std::to_string(pn::registered_message("WinMsgCustCodeUpdate"));
    const std::string close = std::to_string(pn::registered_message("WinMsgRequestAppClose"));

    auto& w = open();
    // Opening lands on the first customer.
    std::vector<std::string> lines;
    while (auto line = listener.read_line(300)) lines.push_back(*line);
    // Opening may announce the customer several times, or not at all. Only the content is fixed,
    // and the loop above drains the lines so that they are not taken for those of the next scroll.
    for (const std::string& line : lines) EXPECT_EQ(line, "got " + update + " C1");
    for (const char* code : {"C2", "C3"}) {
        w.Table1->Next();
        ASSERT_EQ(w.Table1->FieldByName("CODE").AsString(), code);
        // One message per scroll is required; repeats are accepted as long as they carry the same
        // code.
        EXPECT_EQ(listener.read_line(), "got " + update + " " + code) << "the code is written before the message";
        while (auto extra = listener.read_line(200)) EXPECT_EQ(*extra, "got " + update + " " + code);
    }
    // A step of the search box tells the program too.
    w.Edit2->SetText("C2");
    w.Edit2Change();
    ASSERT_EQ(w.Table1->FieldByName("CODE").AsString(), "C2");
    EXPECT_EQ(listener.read_line(), "got " + update + " C2");
    while (auto extra = listener.read_line(200)) EXPECT_EQ(*extra, "got " + update + " C2");
    w.Table1->First();
    EXPECT_EQ(listener.read_line(), "got " + update + " C1");
    // Drains repeats so that the next line read can only come from closing the form.
    while (listener.read_line(200)) {
    }
    window.reset();
    // The close message carries C1 because First() made that the current customer.
    EXPECT_EQ(listener.read_line(), "got " + close + " C1");
    EXPECT_EQ(listener.read_line(300), std::nullopt) << "the close is told once";
    EXPECT_EQ(platform::IniFile(ini_path()).ReadString("RemoteCaller", "CustCode", ""), "C1");
    listener.close_stdin();
    EXPECT_EQ(listener.wait(), 0);
}

TEST_F(AccountTabFormTest, ChargesMatchingWritesTheCustomerThenStartsTheProgram) {
    for (const char* code : {"C1", "C2"}) add_customer(code);
    edition("Dunmere");
    auto& w = open();
    w.Table1->Next();
    pn::RecordingLauncher launcher;
    std::string code_at_start;
    // The callback runs inside the launch call and reads the INI at that instant. Finding C2 there
    // proves that the file was written before the program was started, which a check after the
    // click could not show.
    launcher.set_on_call([&](const pn::RecordingLauncher::Call&) {
        code_at_start = platform::IniFile(ini_path("pairdesk.ini")).ReadString("RemoteCaller", "CustCode", "");
    });
    w.Launcher = &launcher;
    w.bbtnPairdesk->click();
    ASSERT_EQ(launcher.calls().size(), 1u);
    // The form does not wait for the program to end.
    EXPECT_FALSE(launcher.calls()[0].waited);
    EXPECT_EQ(launcher.calls()[0].program, "pairdesk.exe");
    EXPECT_EQ(launcher.calls()[0].arguments, std::vector<std::string>{"custmaint"});
    EXPECT_EQ(code_at_start, "C2");
    EXPECT_FALSE(platform::fs::file_exists(ini_path("matchdesk.ini")));

    // A program that does not start is not reported; the INI is written all the same.
    launcher.script_failure(pn::LaunchFailure::NotFound);
    w.Table1->First();
    w.bbtnPairdesk->click();
    EXPECT_EQ(platform::IniFile(ini_path("pairdesk.ini")).ReadString("RemoteCaller", "CustCode", ""), "C1");
    EXPECT_FALSE(has_error()) << ui.transcript();
}

TEST_F(AccountTabFormTest, ChargesMatchingRunsThePairdeskOfTheProgramDirectory) {
    add_customer("C7");
    edition("Dunmere");
    auto& w = open();
    const std::string out = dir.file("pairdesk.out");
    const std::string script = setup.winprog + "/pairdesk";
    // The script writes to a temporary name and renames it when done, so the polling loop below
    // never finds a half-written file.
    testsupport::write_text_file(script, "#!/bin/sh\necho \"$@\" > '" + out + ".tmp'\nmv '" + out + ".tmp' '" + out + "'\n");
    ASSERT_EQ(::chmod(script.c_str(), 0755), 0);
    // A pairdesk of the working folder is never the one started.
    const std::string decoy = dir.file("work") + "/pairdesk";
    // If this one ran, the output would read "decoy" and the comparison below would fail.
    testsupport::write_text_file(decoy, "#!/bin/sh\necho decoy > '" + out + "'\n");
    ASSERT_EQ(::chmod(decoy.c_str(), 0755), 0);
    platform::SystemClock real_clock;
    // The form asks for "pairdesk.exe", and the resolver turns that into the plain pairdesk file
    // of the program directory. The working directory is set to the decoy's folder on purpose.
    pn::QtProcessLauncher launcher(pn::ProgramResolver(setup.winprog), real_clock, ui);
    launcher.set_working_directory(dir.file("work"));
    w.Launcher = &launcher;
    w.bbtnPairdesk->click();
    // The click returns before the script is done, so the test polls for up to 500 times 10 ms,
    // about 5 seconds, and goes on as soon as the file appears.
    for (int i = 0; i < 500 && !platform::fs::file_exists(out); ++i) ::usleep(10000);
    ASSERT_TRUE(platform::fs::file_exists(out));
    EXPECT_EQ(testsupport::read_whole_file(out), "custmaint\n");
    EXPECT_EQ(platform::IniFile(ini_path("pairdesk.ini")).ReadString("RemoteCaller", "CustCode", ""), "C7");

    // Without the program in the program directory: nothing is reported.
    std::filesystem::remove(script);
    // The decoy is still in the working folder, but the launch just fails, and it does so without
    // a message.
    w.bbtnPairdesk->click();
    EXPECT_FALSE(has_error()) << ui.transcript();
}

} // namespace
