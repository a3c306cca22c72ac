// The real taskwarden in tray mode on a virtual X display: the list hot key typed with
// xdotool starts the stand-in event editor of its program folder without an argument, and a
// file watcher on a file the test creates sets its target to run now, which then runs; a Run
// Task runs exactly the script it names, and hidden tasks due together start together.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "child_process.h"
#include "platform/desktop/desktop_windows.h"
#include "platform/desktop/process_table.h"
#include "platform/fs/files.h"
#include "platform/time/clock.h"
#include "scheduler/event_access.h"
#include "scheduler/file_tests.h"
#include "scheduler/process_search.h"
#include "scheduler/window_search.h"
#include "temp_dir.h"
#include "virtual_display.h"

namespace build_paths {
std::string taskwarden_keys_program(); // the scheduler program
std::string window_helper();           // opens windows of given titles and classes
}

namespace {

class TrayProgramX11Test : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        screen_ = new testsupport::VirtualDisplay();
        reason_ = screen_->start();
    }
    static void TearDownTestSuite() {
        delete screen_;
        screen_ = nullptr;
    }
    void SetUp() override {
        if (reason_) GTEST_SKIP() << "no virtual display: " << *reason_;
    }
    void TearDown() override {
        if (tray.running() && tray.pid() > 0) {
            tray.kill();
            tray.wait();
        }
    }

    void write_script(const std::string& path, const std::string& body) const {
        testsupport::write_text_file(path, "#!/bin/sh\n" + body);
        ::chmod(path.c_str(), 0755);
    }
    std::string event_name(const std::string& cron_id) const {
        platform::SystemClock real;
        return scheduler::EventFileName(cron_id, real) + ".INI";
    }
    void write_event(const std::string& cron_id, const std::string& keys) const {
        testsupport::write_text_file(dir.file("Events/" + event_name(cron_id)),
                                     "[EventInfo]\r\nCronID=" + cron_id + "\r\n" + keys);
    }
    std::string log() const {
        const std::string path = dir.file("tw.log");
        return platform::fs::file_exists(path) ? testsupport::read_whole_file(path) : std::string();
    }
    std::string line_with(const std::string& a, const std::string& b) const {
        std::istringstream lines(log());
        for (std::string line; std::getline(lines, line);)
            if (line.find(a) != std::string::npos && line.find(b) != std::string::npos) return line;
        return {};
    }
    // The tray program with its peer sockets and marker in the test's own folder.
    void start_tray() {
        const std::string old_tmpdir = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
        const std::string old_runtime = std::getenv("XDG_RUNTIME_DIR") ? std::getenv("XDG_RUNTIME_DIR") : "";
        const std::string old_qpa = std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "";
        ::setenv("TMPDIR", sockets.path().c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", sockets.path().c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        tray.start(dir.file("taskwarden"), {});
        const auto restore = [](const char* var, const std::string& value) {
            if (value.empty())
                ::unsetenv(var);
            else
                ::setenv(var, value.c_str(), 1);
        };
        restore("TMPDIR", old_tmpdir);
        restore("XDG_RUNTIME_DIR", old_runtime);
        restore("QT_QPA_PLATFORM", old_qpa);
    }

    static testsupport::VirtualDisplay* screen_;
    static std::optional<std::string> reason_;
    testsupport::TempDir dir;
    testsupport::TempDir sockets;
    testsupport::ChildProcess tray;
};

testsupport::VirtualDisplay* TrayProgramX11Test::screen_ = nullptr;
std::optional<std::string> TrayProgramX11Test::reason_;

TEST_F(TrayProgramX11Test, TheListHotKeyStartsTheEditorAndAFileWatcherSetsItsTargetToRunNow) {
    testsupport::write_text_file(
        dir.file("Preferences.ini"),
        "[Preferences]\r\nPDT=1\r\nLogFile=true\r\nLogFileName=" + dir.file("tw.log") +
            "\r\nLogEventsOnly=false\r\nGUIModifier=3\r\nGUIHotKey=12\r\n"
            "NewEventModifier=0\r\nNewEventHotKey=0\r\n");
    std::filesystem::create_directories(dir.file("Events"));
    std::filesystem::copy_file(build_paths::taskwarden_keys_program(), dir.file("taskwarden"));
    const std::string editor_record = dir.file("editor-args.txt");
    write_script(dir.file("Scheduler"), "echo \"$# $*\" >> '" + editor_record + "'\n");
    const std::string target_marker = dir.file("target-ran.txt");
    write_script(dir.file("target-job"), "echo ran >> '" + target_marker + "'\n");

    start_tray();
    ASSERT_GT(tray.pid(), 0);
    ASSERT_TRUE(
        testsupport::wait_until([&] { return log().find("TW Tray-Icon Start") != std::string::npos; }, 15000))
        << log();

    // Ctrl+Alt+F12: the event list, and no editor window is open, so the editor starts.
    ASSERT_EQ(screen_->xdotool({"key", "ctrl+alt+F12"}), 0);
    EXPECT_TRUE(testsupport::wait_until([&] { return platform::fs::file_exists(editor_record); }, 10000))
        << log();
    EXPECT_EQ(testsupport::read_whole_file(editor_record), "0 \n");

    // A file watcher on a file that now exists, asked to run now, and its target.
    const std::string me = scheduler::CurrentUserName();
    const std::string target_id = "02/03/26 08:00:00";
    write_event(target_id, "CronType=1\r\nTaskName=watched-target\r\nRepeatType=0\r\nDate=01/01/28\r\n"
                           "RunNowFlag=0\r\nUseCredentials=0\r\nOwnerName=" +
                               me + "\r\nProgramName=" + dir.file("target-job") + "\r\n");
    testsupport::write_text_file(dir.file("drop/sales.csv"), "1\n");
    write_event("02/03/26 08:00:01",
                "CronType=8\r\nTaskName=drop-watch\r\nRepeatType=0\r\nDate=01/01/28\r\n"
                "RunNowFlag=1\r\nUseCredentials=0\r\nOwnerName=" +
                    me + "\r\nWatchFileName=" + dir.file("drop") +
                    "\\*.csv\r\nCriteria=0\r\nFirstOccurance=1\r\nContinueProcessing=1\r\n"
                    "RunTask1=" +
                    target_id + "\r\n");
    testsupport::write_text_file(dir.file("Events/update.flg"), "");

    EXPECT_TRUE(testsupport::wait_until(
        [&] { return !line_with(",FileWatcher (", "Criteria Match-Running Event").empty(); }, 15000))
        << log();
    EXPECT_TRUE(
        testsupport::wait_until([&] { return !line_with(",Run Task (", ",watched-target,").empty(); }, 15000))
        << log();
    EXPECT_TRUE(testsupport::wait_until([&] { return platform::fs::file_exists(target_marker); }, 10000));
    EXPECT_NE(testsupport::read_whole_file(dir.file("Events/" + event_name("02/03/26 08:00:01")))
                  .find("CriteriaMatch=1"),
              std::string::npos);
    // The editor started once only.
    EXPECT_EQ(testsupport::read_whole_file(editor_record), "0 \n");
}

// The tray with the preferences of these tests and a program copy of its own.
class TrayRunTaskX11Test : public TrayProgramX11Test {
protected:
    void SetUp() override {
        TrayProgramX11Test::SetUp();
        if (IsSkipped()) return;
        testsupport::write_text_file(dir.file("Preferences.ini"),
                                     "[Preferences]\r\nPDT=1\r\nLogFile=true\r\nLogFileName=" + dir.file("tw.log") +
                                         "\r\nLogEventsOnly=false\r\n");
        std::filesystem::create_directories(dir.file("Events"));
        std::filesystem::copy_file(build_paths::taskwarden_keys_program(), dir.file("taskwarden"));
    }
    // A run-now Run Task of this user.
    void write_run_task(const std::string& cron_id, const std::string& title, const std::string& program,
                        const std::string& params, const std::string& show) const {
        write_event(cron_id, "CronType=1\r\nTaskName=" + title + "\r\nRepeatType=0\r\nDate=01/01/28\r\n"
                             "RunNowFlag=1\r\nUseCredentials=0\r\nOwnerName=" + scheduler::CurrentUserName() +
                             "\r\nProgramName=" + program + "\r\nParams=" + params + "\r\nAction2=" + show + "\r\n");
    }
    void wait_started() {
        ASSERT_GT(tray.pid(), 0);
        ASSERT_TRUE(
            testsupport::wait_until([&] { return log().find("TW Tray-Icon Start") != std::string::npos; }, 15000))
            << log();
    }
};

TEST_F(TrayRunTaskX11Test, ARunTaskRunsExactlyTheScriptItNames) {
    // a.sh beside a program a, b.sh alone, c.sh in the program folder named without a folder.
    const std::string record = dir.file("ran.txt");
    for (const char* name : {"tools/a", "tools/a.sh", "other/b.sh", "c.sh", "c"})
        write_script(dir.file(name), "echo " + std::string(name) + " >> '" + record + "'\n");
    write_run_task("03/03/26 08:00:00", "script-a", dir.file("tools/a.sh"), "", "2");
    write_run_task("03/03/26 08:00:01", "script-b", dir.file("other/b.sh"), "", "3");
    write_run_task("03/03/26 08:00:02", "script-c", "c.sh", "", "3");
    start_tray();
    wait_started();

    const auto lines = [&] {
        std::vector<std::string> ran;
        std::istringstream in(platform::fs::file_exists(record) ? testsupport::read_whole_file(record) : "");
        for (std::string line; std::getline(in, line);)
            ran.push_back(line);
        std::sort(ran.begin(), ran.end());
        return ran;
    };
    for (const char* title : {",script-a,", ",script-b,", ",script-c,"})
        EXPECT_TRUE(testsupport::wait_until([&] { return !line_with(",Run Task (", title).empty(); }, 20000))
            << title << "\n" << log();
    EXPECT_TRUE(testsupport::wait_until([&] { return lines().size() >= 3; }, 10000)) << log();
    EXPECT_EQ(lines(), (std::vector<std::string>{"c.sh", "other/b.sh", "tools/a.sh"})) << log();
    EXPECT_EQ(log().find("Unable to run application"), std::string::npos) << log();
}

TEST_F(TrayRunTaskX11Test, TenHiddenTasksDueTogetherStartWithinFiveSecondsAndAWindowShownLateIsHidden) {
    // Ten scripts that show no window, each noting when it started (milliseconds since the
    // epoch), and a program whose window the hidden mode takes away once it shows.
    constexpr int kTasks = 10;
    for (int n = 0; n < kTasks; ++n) {
        const std::string script = dir.file("jobs/quiet" + std::to_string(n));
        write_script(script, "date +%s%3N > '" + dir.file("started" + std::to_string(n)) + "'\n");
        write_run_task("04/03/26 08:00:0" + std::to_string(n),
                       "quiet" + std::to_string(n), script, "", "3");
    }
    write_run_task("04/03/26 08:00:30", "hidden-window", build_paths::window_helper(), "\"Hidden helper\" Hid", "3");
    const std::unique_ptr<platform::desktop::DesktopWindows> desktop = platform::desktop::open_desktop_windows();
    ASSERT_TRUE(desktop->supported());
    start_tray();
    wait_started();

    std::vector<long long> started;
    const bool all = testsupport::wait_until(
        [&] {
            started.clear();
            for (int n = 0; n < kTasks; ++n) {
                const std::string path = dir.file("started" + std::to_string(n));
                const std::string text = platform::fs::file_exists(path) ? testsupport::read_whole_file(path) : "";
                if (text.find('\n') == std::string::npos) return false;
                started.push_back(std::stoll(text));
            }
            return true;
        },
        30000);
    ASSERT_TRUE(all) << log();
    const auto [first, last] = std::minmax_element(started.begin(), started.end());
    RecordProperty("start_spread_ms", std::to_string(*last - *first));
    EXPECT_LT(*last - *first, 5000) << "the ten starts spread over " << (*last - *first) << " ms\n" << log();

    // The helper's window is taken off the screen once it has shown.
    scheduler::WindowId window = 0;
    EXPECT_TRUE(testsupport::wait_until(
        [&] { return (window = scheduler::FindWindowByTitle(*desktop, "Hidden helper")) != 0; }, 10000))
        << log();
    if (window == 0) return;
    EXPECT_TRUE(testsupport::wait_until([&] { return !desktop->window(window)->visible; }, 5000));
    platform::desktop::ProcProcessTable table;
    scheduler::TerminateProcessById(table, desktop->window(window)->pid);
}

} // namespace
