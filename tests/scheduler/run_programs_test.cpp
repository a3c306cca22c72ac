// Starting programs with a recording launcher, a fake desktop and a fixed clock: Run Task's
// program, arguments and working folder, the document opener's codes and the result text,
// the show modes, LaunchGui's reminder and editor, the signed launch record, and the start
// under another account by a runner that has no such start.
#include "scheduler/run_programs.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/desktop/desktop_windows.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/native/process_launcher.h"
#include "platform/time/clock.h"
#include "scheduler/folders.h"
#include "scheduler/preferences.h"
#include "shared/security/launch_signature.h"
#include "shared/settings/lruntag.h"
#include "shared/settings/setup_context.h"
#include "shared/settings/systag.h"
#include "temp_dir.h"

namespace {

namespace native = platform::native;
using platform::desktop::RecordingDesktopWindows;
using scheduler::RunTaskRequest;

void make_program(const std::string& path) {
    testsupport::write_text_file(path, "#!/bin/sh\nexit 0\n");
    ::chmod(path.c_str(), 0755);
}

// A drive C: under the test's folder (C:\tools\backup, C:\work, C:\docs\notes.txt), the
// scheduler's program folder, and the lines the starts logged.
class RunProgramsTest : public testsupport::DataDirTest {
protected:
    platform::FixedClock clock{46000.5};
    native::RecordingLauncher launcher;
    RecordingDesktopWindows desktop;
    std::string drive = dir.file("drives/c");
    std::string program_folder = dir.file("prog");
    scheduler::SchedulerFolders folders = scheduler::scheduler_folders(program_folder);
    scheduler::ProgramRunner runner{launcher, desktop, clock, [](int) {}, program_folder};
    std::vector<std::string> always, detail, opened;
    scheduler::RunLog log{[this](std::string_view t) { always.emplace_back(t); },
                          [this](std::string_view t) { detail.emplace_back(t); }};
    platform::fs::DriveMap saved_map = platform::fs::drive_map();
    std::filesystem::path saved_folder = std::filesystem::current_path();
    bool opener_takes = true;

    void SetUp() override {
        platform::fs::set_drive_map(platform::fs::DriveMap(dir.file("drives")));
        make_program(drive + "/tools/backup");
        testsupport::make_dirs(drive + "/work");
        testsupport::write_text_file(drive + "/docs/notes.txt", "notes");
        testsupport::make_dirs(program_folder);
        runner.open_document = [this](const std::string& path) {
            opened.push_back(path);
            return opener_takes;
        };
    }
    void TearDown() override { platform::fs::set_drive_map(saved_map); }

    int run(RunTaskRequest request, std::string& result) {
        return scheduler::RunTask(runner, log, result, folders, request);
    }
};

TEST_F(RunProgramsTest, RunTaskStartsTheProgramOfItsFolderWithSplitArgumentsInTheWorkingFolder) {
    std::string result = "old";
    EXPECT_EQ(run({"C:\\tools\\backup.exe", "/x \"a b\"", "C:\\work", "", ""}, result), 99);
    EXPECT_EQ(result, "");
    ASSERT_EQ(launcher.calls().size(), 1u);
    const native::RecordingLauncher::Call& call = launcher.calls()[0];
    EXPECT_TRUE(call.direct);
    EXPECT_EQ(call.program, drive + "/tools/backup");
    EXPECT_EQ(call.arguments, (std::vector<std::string>{"/x", "a b"}));
    EXPECT_EQ(call.working_folder, drive + "/work");
    EXPECT_EQ(std::filesystem::current_path(), saved_folder) << "the scheduler's own folder never moves";

    // A quoted folder that does not exist: the program's own folder.
    EXPECT_EQ(run({"\"C:\\tools\\backup.exe\"", "", "\"C:\\nowhere\"", "", ""}, result), 99);
    EXPECT_EQ(launcher.calls()[1].working_folder, drive + "/tools");
    EXPECT_TRUE(launcher.calls()[1].arguments.empty());
    EXPECT_EQ(std::filesystem::current_path(), saved_folder);

    // A bare name is the program folder's.
    make_program(program_folder + "/tidy");
    EXPECT_EQ(run({"TIDY.EXE", "; rm -rf x", "", "", ""}, result), 99);
    EXPECT_EQ(launcher.calls()[2].program, program_folder + "/tidy");
    EXPECT_EQ(launcher.calls()[2].arguments, (std::vector<std::string>{";", "rm", "-rf", "x"}));
    EXPECT_EQ(launcher.calls()[2].working_folder, "");
}

TEST_F(RunProgramsTest, RunTaskRunsExactlyTheFileNamed) {
    for (const char* program : {"pair", "pair.sh", "python3", "python3.11"})
        make_program(drive + "/tools/" + program);
    make_program(program_folder + "/tool.sh");
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"C:\\tools\\pair.sh", drive + "/tools/pair.sh"},
        {"C:\\tools\\pair", drive + "/tools/pair"},
        {"\"C:\\tools\\python3.11\"", drive + "/tools/python3.11"},
        {"tool.sh", program_folder + "/tool.sh"},
    };
    for (const auto& [program, path] : cases) {
        SCOPED_TRACE(program);
        std::string result = "old";
        EXPECT_EQ(run({program, "", "", "", ""}, result), 99);
        EXPECT_EQ(result, "");
        ASSERT_FALSE(launcher.calls().empty());
        EXPECT_EQ(launcher.calls().back().program, path);
    }
    // A script the folder does not hold is not swapped for the program of its stem.
    const std::size_t starts = launcher.calls().size();
    std::string result;
    EXPECT_EQ(run({"C:\\tools\\backup.sh", "", "", "", ""}, result), 2);
    EXPECT_EQ(result, "Unable to run application=2");
    EXPECT_EQ(launcher.calls().size(), starts);
}

struct OpenerCase {
    const char* name;
    std::string program;
    bool launcher_fails;
    bool opener_takes;
    int code;
    std::string result;
    std::size_t opened;
};

void PrintTo(const OpenerCase& c, std::ostream* os) {
    *os << c.name;
}

class RunTaskOpenerTest : public RunProgramsTest, public ::testing::WithParamInterface<OpenerCase> {};

TEST_P(RunTaskOpenerTest, WhatCannotStartGoesToTheDocumentOpener) {
    const OpenerCase& c = GetParam();
    if (c.launcher_fails) launcher.script_failure(native::LaunchFailure::Other);
    opener_takes = c.opener_takes;
    std::string result = "old";
    EXPECT_EQ(run({c.program, "", "", "", ""}, result), c.code);
    EXPECT_EQ(result, c.result);
    EXPECT_EQ(opened.size(), c.opened);
    if (c.opened == 1) {
        EXPECT_EQ(opened[0], drive + (c.launcher_fails ? "/tools/backup" : "/docs/notes.txt"));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Codes, RunTaskOpenerTest,
    ::testing::Values(
        OpenerCase{"FailedStartOpenerTakesIt", "C:\\tools\\backup.exe", true, true, 33, "", 1},
        OpenerCase{"DocumentTaken", "C:\\docs\\notes.txt", false, true, 33, "", 1},
        OpenerCase{"NothingHandlesIt", "C:\\docs\\notes.txt", false, false, 31,
                   "Unable to run application=31", 1},
        OpenerCase{"MissingDocument", "C:\\docs\\gone.txt", false, true, 2, "Unable to run application=2", 0},
        OpenerCase{"UnmappedDrive", "Q:\\x\\gone.txt", false, true, 2, "Unable to run application=2", 0}),
    [](const ::testing::TestParamInfo<OpenerCase>& info) { return std::string(info.param.name); });

TEST_F(RunProgramsTest, KeysWithoutAProgramWaitTheDelayAndReportCodeZero) {
    testsupport::write_text_file(program_folder + "/Preferences.ini", "[Preferences]\r\nKeypressDelay=3\r\n");
    std::string result;
    const std::int64_t before = clock.ticks_ms();
    EXPECT_EQ(run({"", "", "", "", "hello{ENTER}"}, result), 0);
    EXPECT_EQ(result, "Unable to run application=0");
    EXPECT_GE(clock.ticks_ms() - before, 3000);
    EXPECT_TRUE(launcher.calls().empty());
    EXPECT_EQ(detail, (std::vector<std::string>{"Send keys is not available"}));

    // With the sender in place the keys go to it; a failed start sends none.
    std::vector<std::string> sent;
    runner.send_keys = [&](std::string_view keys) { sent.emplace_back(keys); };
    run({"", "", "", "", "abc"}, result);
    EXPECT_EQ(sent, (std::vector<std::string>{"abc"}));
    run({"C:\\docs\\gone.txt", "", "", "", "abc"}, result);
    EXPECT_EQ(sent.size(), 1u);
    run({"C:\\tools\\backup.exe", "", "", "", "xyz"}, result);
    EXPECT_EQ(sent, (std::vector<std::string>{"abc", "xyz"}));
}

struct ShowCase {
    const char* digit;
    std::vector<std::string> kinds; // the desktop actions after the start
};

void PrintTo(const ShowCase& c, std::ostream* os) {
    *os << "\"" << c.digit << "\"";
}

class ShowModeTest : public RunProgramsTest, public ::testing::WithParamInterface<ShowCase> {};

TEST_P(ShowModeTest, TheDigitActsOnTheNewProcesssFirstWindow) {
    const ShowCase& c = GetParam();
    launcher.script_pid(4321);
    desktop.list = {{7, "other", "O", 1, true, false}, {8, "backup", "B", 4321, true, false}};
    std::string result;
    EXPECT_EQ(run({"C:\\tools\\backup.exe", "", "", c.digit, ""}, result), 99);
    std::vector<std::string> kinds;
    for (const auto& action : desktop.actions) {
        EXPECT_EQ(action.id, 8u);
        kinds.push_back(action.kind);
    }
    EXPECT_EQ(kinds, c.kinds);
}

INSTANTIATE_TEST_SUITE_P(Digits, ShowModeTest,
                         ::testing::Values(ShowCase{"", {"activate"}}, ShowCase{"0", {"activate"}},
                                           ShowCase{"1", {"minimise"}}, ShowCase{"2", {"maximise"}},
                                           ShowCase{"3", {"hide"}}, ShowCase{"31", {"hide"}},
                                           ShowCase{"7", {"activate"}}));

TEST_F(RunProgramsTest, MinimisedWaitsFiveSecondsAndLeavesAWindowThatMinimisedItself) {
    launcher.script_pid(55);
    desktop.list = {{9, "self", "S", 55, true, false}};
    int checks = 0;
    desktop.on_list = [&] { ++checks; };
    const std::int64_t before = clock.ticks_ms();
    // The program minimises itself while the scheduler waits.
    clock.set_on_sleep([&](int) {
        if (clock.ticks_ms() - before >= 2000) desktop.list[0].minimised = true;
    });
    std::string result;
    EXPECT_EQ(run({"C:\\tools\\backup.exe", "", "", "1", ""}, result), 99);
    EXPECT_GE(clock.ticks_ms() - before, scheduler::kWindowWaitMs);
    EXPECT_TRUE(desktop.actions_of("minimise").empty());
    clock.set_on_sleep({});

    // A program whose window never appears: five seconds, then nothing.
    launcher.script_pid(56);
    const std::int64_t again = clock.ticks_ms();
    run({"C:\\tools\\backup.exe", "", "", "0", ""}, result);
    EXPECT_GE(clock.ticks_ms() - again, scheduler::kWindowWaitMs);
    EXPECT_LE(clock.ticks_ms() - again, scheduler::kWindowWaitMs + 100);
    EXPECT_TRUE(desktop.actions_of("activate").empty());
}

TEST_F(RunProgramsTest, HiddenAndMaximisedStartsGoOnAtOnceAndActOnTheWindowWhenItShows) {
    std::vector<std::function<bool()>> later;
    runner.later = [&](std::function<bool()> step) { later.push_back(std::move(step)); };
    for (const char* digit : {"3", "2"}) {
        SCOPED_TRACE(digit);
        later.clear();
        desktop.actions.clear();
        desktop.list.clear();
        launcher.script_pid(70);
        const std::int64_t before = clock.ticks_ms();
        std::string result;
        EXPECT_EQ(run({"C:\\tools\\backup.exe", "", "", digit, ""}, result), 99);
        EXPECT_EQ(clock.ticks_ms(), before) << "the start waited for a window";
        ASSERT_EQ(later.size(), 1u);
        EXPECT_TRUE(later[0]()); // still no window
        desktop.list = {{12, "late", "L", 70, true, false}};
        EXPECT_FALSE(later[0]());
        EXPECT_EQ(desktop.actions,
                  (std::vector<RecordingDesktopWindows::Action>{{digit[0] == '3' ? "hide" : "maximise", 12, 0}}));
    }

    // A window that never shows is looked for during the usual five seconds only.
    later.clear();
    desktop.list.clear();
    launcher.script_pid(71);
    std::string result;
    run({"C:\\tools\\backup.exe", "", "", "3", ""}, result);
    ASSERT_EQ(later.size(), 1u);
    clock.advance_ms(scheduler::kWindowWaitMs - 100);
    EXPECT_TRUE(later[0]());
    clock.advance_ms(200);
    EXPECT_FALSE(later[0]());
}

TEST_F(RunProgramsTest, ShowModeDigits) {
    EXPECT_EQ(scheduler::ShowModeFor(""), scheduler::ShowMode::Normal);
    EXPECT_EQ(scheduler::ShowModeFor("0"), scheduler::ShowMode::Normal);
    EXPECT_EQ(scheduler::ShowModeFor("1"), scheduler::ShowMode::Minimised);
    EXPECT_EQ(scheduler::ShowModeFor("2"), scheduler::ShowMode::Maximised);
    EXPECT_EQ(scheduler::ShowModeFor("3"), scheduler::ShowMode::Hidden);
    EXPECT_EQ(scheduler::ShowModeFor("x"), scheduler::ShowMode::Normal);
}

TEST_F(RunProgramsTest, LaunchGuiStartsTheReminderProgramElseTheEditor) {
    make_program(program_folder + "/Scheduler");
    EXPECT_TRUE(scheduler::LaunchGui(runner, log, "R", "2026121554321"));
    make_program(program_folder + "/Message");
    EXPECT_TRUE(scheduler::LaunchGui(runner, log, "R", "2026121554321"));
    EXPECT_TRUE(scheduler::LaunchGui(runner, log, "N", ""));
    ASSERT_EQ(launcher.calls().size(), 3u);
    EXPECT_EQ(launcher.calls()[0].program, program_folder + "/Scheduler");
    EXPECT_EQ(launcher.calls()[0].arguments, (std::vector<std::string>{"R", "2026121554321"}));
    EXPECT_EQ(launcher.calls()[1].program, program_folder + "/Message");
    EXPECT_EQ(launcher.calls()[1].arguments, (std::vector<std::string>{"2026121554321.INI"}));
    EXPECT_EQ(launcher.calls()[2].program, program_folder + "/Scheduler");
    EXPECT_EQ(launcher.calls()[2].arguments, (std::vector<std::string>{"N"}));
    EXPECT_EQ(launcher.calls()[2].working_folder, program_folder);
    EXPECT_TRUE(always.empty());
}

TEST_F(RunProgramsTest, AMissingEditorLeavesOnlyTheLaunchersReport) {
    EXPECT_FALSE(scheduler::LaunchGui(runner, log, "R", "2026121554321"));
    EXPECT_TRUE(launcher.calls().empty());
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(always.size(), 1u);
    EXPECT_NE(always[0].find("Scheduler.exe"), std::string::npos) << always[0];
    EXPECT_NE(always[0].find(program_folder), std::string::npos) << always[0];
}

TEST_F(RunProgramsTest, RunAsUserWithoutTheStartUnderAnAccountAnswers50) {
    std::string result;
    EXPECT_EQ(
        scheduler::RunTaskAsUser(runner, log, result, folders, {"C:\\tools\\backup.exe", "", "", "", ""}),
        50);
    EXPECT_EQ(result, "Unable to run application=50");
    EXPECT_EQ(always, (std::vector<std::string>{"Run as user is not available"}));
    EXPECT_TRUE(launcher.calls().empty());
    EXPECT_FALSE(scheduler::StartOnWinlogonDesktop(runner, log, "x", "", scheduler::ShowMode::Normal));
    EXPECT_EQ(always.back(), "Start on the logon desktop is not supported here");
}

// --- The launch record ---

class LaunchRecordTest : public RunProgramsTest {
protected:
    std::string office = dir.file("office");
    std::string programs = dir.file("office/programs");

    void SetUp() override {
        RunProgramsTest::SetUp();
        testsupport::make_dirs(programs);
        make_program(office + "/digest");
    }
    void write_system_record() {
        shared::TSysTag tag(office, shared::TermFile);
        tag.writewindows_program_directory(programs);
        ASSERT_TRUE(tag.Post());
    }
    int start_in_office(int launch_user) {
        std::string result;
        RunTaskRequest request{office + "/digest", "daily", office, "", ""};
        request.launch_user = launch_user;
        return run(request, result);
    }
    bool record_written() const { return platform::fs::file_exists(office + "/LRUN.SYS"); }
};

TEST_F(LaunchRecordTest, TheStartFirstWritesASignedRecordNamingTheUser) {
    write_system_record();
    ASSERT_TRUE(shared::ensure_launch_key(programs));
    shared::LaunchCheck at_start = shared::LaunchCheck::NoSignature;
    int user_at_start = -1;
    launcher.set_on_call([&](const native::RecordingLauncher::Call&) {
        at_start = shared::check_launch_record_file(office + "/LRUN.SYS", programs, clock);
        shared::TLRUNTag record(office, shared::kLRUNFileName);
        user_at_start = shared::launch_user(record).number;
    });
    EXPECT_EQ(start_in_office(1), 99);
    EXPECT_TRUE(detail.empty()) << detail.front();
    EXPECT_EQ(at_start, shared::LaunchCheck::Accepted);
    EXPECT_EQ(user_at_start, 1);
    const std::string bytes = testsupport::read_whole_file(office + "/LRUN.SYS");
    ASSERT_EQ(bytes.size(), shared::kLRUNTagSize);
    EXPECT_EQ(bytes.substr(128, 2), std::string(".\0", 2));
}

TEST_F(LaunchRecordTest, WithoutUserRecordOrKeyNothingIsWrittenAndOneLineSaysWhy) {
    EXPECT_EQ(start_in_office(0), 99);
    EXPECT_FALSE(record_written());
    ASSERT_EQ(detail.size(), 1u);
    EXPECT_NE(detail[0].find("LaunchUser"), std::string::npos);

    EXPECT_EQ(start_in_office(1), 99);
    EXPECT_FALSE(record_written());
    ASSERT_EQ(detail.size(), 2u);
    EXPECT_NE(detail[1].find("no system record"), std::string::npos) << detail[1];

    write_system_record();
    EXPECT_EQ(start_in_office(1), 99);
    EXPECT_FALSE(record_written());
    ASSERT_EQ(detail.size(), 3u);
    EXPECT_NE(detail[2].find("LRUN.KEY"), std::string::npos) << detail[2];
    EXPECT_EQ(launcher.calls().size(), 3u) << "the program starts all the same";
}

TEST_F(LaunchRecordTest, AFolderOfAnotherOwnerGetsTheRecordAsItsOwnersWithMode0660) {
    if (::geteuid() != 0) GTEST_SKIP() << "handing files to another owner needs root";
    write_system_record();
    ASSERT_TRUE(shared::ensure_launch_key(programs));
    ASSERT_EQ(::chown(office.c_str(), 65534, 65534), 0);
    EXPECT_EQ(start_in_office(1), 99);
    for (const char* name : {"/LRUN.SYS", "/LRUN.SIG"}) {
        struct stat info {};
        ASSERT_EQ(::stat((office + name).c_str(), &info), 0) << name;
        EXPECT_EQ(info.st_uid, 65534u) << name;
        EXPECT_EQ(info.st_gid, 65534u) << name;
        EXPECT_EQ(info.st_mode & 0777, 0660u) << name;
    }
    EXPECT_EQ(shared::check_launch_record_file(office + "/LRUN.SYS", programs, clock),
              shared::LaunchCheck::Accepted);
}

TEST(RunProgramsPreferencesTest, LaunchUserIsReadAsAWholeNumber) {
    testsupport::TempDir dir;
    const scheduler::SchedulerFolders folders = scheduler::scheduler_folders(dir.path());
    EXPECT_EQ(scheduler::ReadPreferences(folders).launch_user, 0);
    const std::pair<const char*, int> cases[] = {{"1", 1}, {"12", 12}, {"x", 0}, {"-3", 0}, {"", 0}};
    for (const auto& [text, value] : cases) {
        testsupport::write_text_file(dir.file("Preferences.ini"),
                                     std::string("[Preferences]\r\nLaunchUser=") + text + "\r\n");
        EXPECT_EQ(scheduler::ReadPreferences(folders).launch_user, value) << text;
    }
}

} // namespace
