// The watchers and state actions through the dispatch, over real event files in a temporary
// program folder on a fixed clock: the file watcher's criteria, state and firing, the process
// watcher on a real child process and on a recorded table, the window watcher on a recorded
// desktop, enabling and disabling, the privilege program's arguments and the logon test.
#include "scheduler/watchers.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"
#include "moments.h"
#include "platform/desktop/desktop_windows.h"
#include "platform/desktop/input_synth.h"
#include "platform/desktop/process_table.h"
#include "platform/desktop/user_logon.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/ini/ini_file.h"
#include "platform/native/process_launcher.h"
#include "platform/time/clock.h"
#include "scheduler/credentials.h"
#include "scheduler/engine_host.h"
#include "scheduler/event_access.h"
#include "scheduler/event_file.h"
#include "scheduler/folders.h"
#include "scheduler/run_programs.h"
#include "temp_dir.h"

namespace {

namespace desktop = platform::desktop;
namespace native = platform::native;
using scheduler::ActionCall;

// An event is identified by a time stamp, from which its file name is made. The two ids are one
// second apart, so the watcher and its target have separate files.
constexpr const char* kWatcherId = "05/01/26 09:00:00";
constexpr const char* kTargetId = "05/01/26 09:00:01";

// Polls until the condition holds or the timeout passes, then checks once more. Only the test on a
// real child process needs it; everything else here runs on the fixed clock.
bool watcher_eventually(const std::function<bool()>& done, int timeout_ms = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

// Stands in for the engine around the actions. Posted messages are kept for the tests to compare;
// the other requests have no effect.
class WatcherTestHost final : public scheduler::EngineHost {
public:
    std::vector<int> posted;
    void PostOwnMessage(int message) override { posted.push_back(message); }
    void NotifyListWindow() override {}
    void LaunchGui(std::string_view, std::string_view) override {}
    void RegisterHotKeys(const scheduler::HotKeySettings&) override {}
    std::optional<scheduler::CursorPosition> CursorPos() override { return std::nullopt; }
    void UpdateTrayIcon() override {}
};

// Builds an event file from keys given one per line: "CronType=8\nTaskName=w" becomes the
// [EventInfo] line and two key lines, each ending in CRLF. The last key needs no newline of its
// own.
std::string watcher_ini(const std::string& keys) {
    std::string text = "[EventInfo]\r\n";
    std::istringstream lines(keys);
    for (std::string line; std::getline(lines, line);)
        text += line + "\r\n";
    return text;
}

// Runs single events through the real dispatch table against files in a temporary folder. The
// members depend on one another in the order they are declared: the log and the runner take the
// clock, the folders take program_folder, and the runner takes the launcher and the windows, so
// they cannot be reordered freely.
class WatcherActionTest : public testsupport::DataDirTest {
protected:
    platform::FixedClock clock{schedtest::at(2026, 1, 5, 9, 30, 0)};
    std::string program_folder = dir.file("prog");
    scheduler::SchedulerFolders folders = scheduler::scheduler_folders(program_folder);
    scheduler::LogSettings settings;
    scheduler::SchedulerLog log{clock};
    WatcherTestHost host;
    native::RecordingLauncher launcher;
    desktop::RecordingDesktopWindows windows;
    scheduler::ProgramRunner runner{launcher, windows, clock, [](int) {}, program_folder};
    desktop::RecordingProcessTable recorded_processes;
    // Read through a lambda on every call, so a test can switch from the recorded table to the
    // real one after SetUp has installed the actions.
    desktop::ProcessTable* processes = &recorded_processes;
    desktop::RecordingInputSynth input;
    desktop::RecordingUserLogon logon;
    std::vector<std::string> typed;
    // Filled together with typed: the entry at an index is the clock's time at which the keys of
    // the same index were sent.
    std::vector<platform::TDateTime> typed_at;
    scheduler::ActionTable table;

    void SetUp() override {
        // The engine's folders have to exist before the first event file is written further down.
        ASSERT_TRUE(scheduler::prepare_engine_files(folders));
        settings.path = dir.file("tw.log");
        // With events_only off, checks that fire nothing are logged as well, which the line count
        // of the file watcher test relies on.
        settings.events_only = false;
        settings.instance_name = "tray";
        scheduler::WatcherServices services;
        services.runner = &runner;
        services.processes = [this] { return processes; };
        services.input = [this]() -> desktop::InputSynth* { return &input; };
        services.logon = [this]() -> desktop::UserLogon* { return &logon; };
        services.send_keys = [this](std::string_view keys) {
            typed.emplace_back(keys);
            typed_at.push_back(clock.now());
        };
        scheduler::InstallWatcherActions(table, services);
        // The event that the watchers run, switch on or switch off. NextRun=x is just a value that
        // is not empty, so that a test can see it being emptied.
        write_event(kTargetId,
                    "CronType=1\nTaskName=target\nRepeatType=0\nRunNowFlag=0\nEnabled=1\nNextRun=x");
    }

    // Asks the scheduler's own functions for the file name, so the tests read and write the very
    // file the actions use.
    std::string path_of(const std::string& id) const {
        return platform::fs::resolve(
            scheduler::event_file_path(folders, scheduler::EventFileName(id, clock)));
    }
    void write_event(const std::string& id, const std::string& keys) const {
        testsupport::write_text_file(path_of(id), watcher_ini("CronID=" + id + "\n" + keys));
    }
    // Reads the file anew each time, so changes made by an action are seen. "<missing>" keeps an
    // absent key apart from one that is there but empty, a difference several tests check.
    std::string key(const std::string& id, const std::string& name) const {
        return platform::IniFile(path_of(id)).ReadString("EventInfo", name, "<missing>");
    }
    void set_key(const std::string& id, const std::string& name, const std::string& value) const {
        platform::IniFile(path_of(id)).WriteString("EventInfo", name, value);
    }
    // One run of the event as the engine's RunEvent makes it; answers the result text.
    std::string run(const std::string& id = kWatcherId) {
        // Cleared first so that an action which sets no result answers an empty string rather than
        // the text of the run before.
        settings.result_text.clear();
        scheduler::EventRun event;
        // The event is read from its file for each run, so keys changed by set_key or by an
        // earlier run take effect.
        EXPECT_EQ(scheduler::ReadEventAction(folders, clock, id, event.action), 1);
        event.identity = id;
        event.event_path = path_of(id);
        event.kind_text = event.action.kind_text;
        // The kind picks the action in the dispatch. stoi throws if the file has no number there,
        // so every event written by a test needs a CronType.
        event.kind = std::stoi(event.kind_text);
        scheduler::RunContext context;
        context.folders = folders;
        // The event is moved into the call and must not be used after this line. Settings, log,
        // clock and host are the fixture's own, which is how results come back to the test.
        ActionCall call{std::move(event), context, settings, log, clock, host, nullptr, {}};
        scheduler::DispatchEvent(table, call);
        return settings.result_text;
    }
    // Until something is logged there may be no file, which counts as an empty log.
    std::string log_text() const {
        return platform::fs::file_exists(settings.path) ? testsupport::read_whole_file(settings.path) : "";
    }
    int log_lines() const {
        const std::string text = log_text();
        return static_cast<int>(std::count(text.begin(), text.end(), '\n'));
    }
    // Firing a watcher does not run its target here; it sets this flag in the target's file, and
    // the tests read it as the sign that the watcher fired.
    bool target_run_now() const { return key(kTargetId, "RunNowFlag") == "1"; }
    // Needed between runs, since a flag left from an earlier firing would look like a new one.
    void clear_target() const { set_key(kTargetId, "RunNowFlag", "0"); }
};

// --- File watcher ---

TEST_F(WatcherActionTest, AFileWatcherFiresOnceWhenItsFileAppearsAndKeepsItsStateInItsFile) {
    const std::string watched = dir.file("drop");
    std::filesystem::create_directories(watched);
    // The watched path ends in a backslash and a pattern, the Windows way of writing it, and must
    // be understood on this system too.
    write_event(kWatcherId,
                "CronType=8\nTaskName=drop watch\nRepeatType=0\nWatchFileName=" + watched +
                    "\\*.csv\nCriteria=0\nFirstOccurance=1\nContinueProcessing=1\nRunTask1=" + kTargetId);

    // The folder is empty, so the check finds no match and writes that state as 0. The next check
    // is then a change from 0 to 1.
    EXPECT_EQ(run(), "No Criteria Match");
    EXPECT_EQ(key(kWatcherId, "CriteriaMatch"), "0");
    EXPECT_FALSE(target_run_now());

    // The file is named sales.CSV and the pattern says *.csv, so the match must ignore case.
    testsupport::write_text_file(watched + "/sales.CSV", "1\n");
    EXPECT_EQ(run(), "Criteria Match-Running Event");
    EXPECT_EQ(key(kWatcherId, "CriteriaMatch"), "1");
    EXPECT_TRUE(target_run_now());
    // The engine is told once, by one posted message, and the update flag is left as well.
    EXPECT_EQ(host.posted, std::vector<int>{scheduler::kRunNowMessage});
    EXPECT_TRUE(scheduler::FlagExists(folders, scheduler::kUpdateFlagName));
    EXPECT_NE(log_text().find(",FileWatcher (tray),drop watch,"), std::string::npos) << log_text();
    EXPECT_NE(log_text().find("Criteria Match-Running Event"), std::string::npos) << log_text();

    clear_target();
    // The file is still there, but with FirstOccurance=1 only the change to a match fires, so
    // repeated checks report no change and leave the target alone.
    for (int check = 0; check < 2; ++check) {
        EXPECT_EQ(run(), "Criteria Match-No Change");
        EXPECT_FALSE(target_run_now());
    }
    EXPECT_EQ(key(kWatcherId, "Enabled"), "<missing>"); // ContinueProcessing 1: still on

    std::filesystem::remove(watched + "/sales.CSV");
    // The state goes back to 0, so a file that arrives later counts as a first occurrence again.
    EXPECT_EQ(run(), "No Criteria Match");
    EXPECT_EQ(key(kWatcherId, "CriteriaMatch"), "0");
    // One line for each of the five runs: no match, match, two without change, and no match.
    EXPECT_EQ(log_lines(), 5);
}

TEST_F(WatcherActionTest, AFileWatcherWithoutContinueProcessingDisablesItselfAfterFiring) {
    const std::string watched = dir.file("flag.txt");
    write_event(kWatcherId, "CronType=8\nTaskName=w\nRepeatType=0\nWatchFileName=" + watched +
                                "\nCriteria=0\nFirstOccurance=1\nContinueProcessing=0\nNextRun=05/01/26 "
                                "09:31:00\nRunTask1=" +
                                kTargetId);
    testsupport::write_text_file(watched, "x");
    EXPECT_EQ(run(), "Criteria Match-Running Event");
    // Firing switches the watcher off and empties its next run in its own file. The target is
    // still marked to run.
    EXPECT_EQ(key(kWatcherId, "Enabled"), "0");
    EXPECT_EQ(key(kWatcherId, "NextRun"), "");
    EXPECT_TRUE(target_run_now());
}

TEST_F(WatcherActionTest, FirstOccuranceZeroAndARunNowWatcherFireOnEveryMatchingCheck) {
    const std::string watched = dir.file("flag.txt");
    testsupport::write_text_file(watched, "x");
    // CriteriaMatch=1 says that the last check matched already. With FirstOccurance=1 alone this
    // check would report no change; with 0 it fires anyway.
    write_event(
        kWatcherId,
        "CronType=8\nTaskName=w\nRepeatType=0\nWatchFileName=" + watched +
            "\nCriteria=0\nCriteriaMatch=1\nFirstOccurance=0\nContinueProcessing=1\nRunTask1=" + kTargetId);
    EXPECT_EQ(run(), "Criteria Match-Running Event");
    EXPECT_TRUE(target_run_now());

    set_key(kWatcherId, "FirstOccurance", "1");
    // RepeatType 9 makes the watcher fire on a standing match even though FirstOccurance is 1
    // again.
    set_key(kWatcherId, "RepeatType", "9");
    clear_target();
    EXPECT_EQ(run(), "Criteria Match-Running Event");
    EXPECT_TRUE(target_run_now());
    // The state did not change: no self-disabling either.
    EXPECT_EQ(key(kWatcherId, "Enabled"), "<missing>");
}

TEST_F(WatcherActionTest, AnEmptyFolderWatcherOnAMissingFolderEmptiesItsStateAndFiresOnceTheFolderComes) {
    const std::string watched = dir.file("inbox");
    // Criteria 4 matches a folder without files. The event starts with a stored match, so the next
    // lines show what a folder that is not there does to that state.
    write_event(
        kWatcherId,
        "CronType=8\nTaskName=w\nRepeatType=0\nWatchFileName=" + watched +
            "\nCriteria=4\nCriteriaMatch=1\nFirstOccurance=1\nContinueProcessing=1\nRunTask1=" + kTargetId);
    EXPECT_EQ(run(), "Folder does not exist");
    // The state is emptied rather than set to 0. Either way it is no longer 1, so the folder's
    // arrival counts as a new match and fires, although the event began with a match.
    EXPECT_EQ(key(kWatcherId, "CriteriaMatch"), "");
    EXPECT_FALSE(target_run_now());

    std::filesystem::create_directories(watched);
    EXPECT_EQ(run(), "Criteria Match-Running Event");
    EXPECT_EQ(key(kWatcherId, "CriteriaMatch"), "1");
    EXPECT_TRUE(target_run_now());

    // A subfolder is no file; a file is.
    std::filesystem::create_directories(watched + "/sub");
    clear_target();
    EXPECT_EQ(run(), "Criteria Match-No Change");
    testsupport::write_text_file(watched + "/a.txt", "x");
    // One file ends the match, while the subfolder made before it did not.
    EXPECT_EQ(run(), "No Criteria Match");
}

// criteria is the text written to the event file, and matched is expected both for the stored
// state and for the target's flag.
struct FileCriteriaCase {
    std::string criteria;
    std::string watched; // relative to the test folder
    bool matched;
};

void PrintTo(const FileCriteriaCase& c, std::ostream* os) {
    *os << "criteria " << c.criteria << " on " << c.watched;
}

class FileCriteriaTest : public WatcherActionTest, public ::testing::WithParamInterface<FileCriteriaCase> {};

TEST_P(FileCriteriaTest, EachCriteriaMatchesItsKindOfEntry) {
    const FileCriteriaCase& c = GetParam();
    // The folders under test are "full", which holds a subfolder and report.pdf, and "empty",
    // which holds nothing.
    std::filesystem::create_directories(dir.file("full/sub"));
    std::filesystem::create_directories(dir.file("empty"));
    testsupport::write_text_file(dir.file("full/report.pdf"), "x");
    write_event(kWatcherId, "CronType=8\nTaskName=w\nRepeatType=0\nWatchFileName=" + dir.file(c.watched) +
                                "\nCriteria=" + c.criteria +
                                "\nFirstOccurance=1\nContinueProcessing=1\nRunTask1=" + kTargetId);
    // Each case starts without a stored state, so every match is a first occurrence and must fire.
    EXPECT_EQ(run(), c.matched ? "Criteria Match-Running Event" : "No Criteria Match");
    EXPECT_EQ(key(kWatcherId, "CriteriaMatch"), c.matched ? "1" : "0");
    EXPECT_EQ(target_run_now(), c.matched);
}

INSTANTIATE_TEST_SUITE_P(
    Criteria, FileCriteriaTest,
    ::testing::Values(FileCriteriaCase{"0", "full/*.PDF", true}, FileCriteriaCase{"0", "full/*.doc", false},
                      FileCriteriaCase{"1", "full/*.doc", true},
                      FileCriteriaCase{"1", "full/report.pdf", false},
                      FileCriteriaCase{"2", "full/sub", true},
                      FileCriteriaCase{"2", "full/report.pdf", false},
                      FileCriteriaCase{"3", "full/gone", true}, FileCriteriaCase{"3", "full/sub", false},
                      FileCriteriaCase{"4", "empty", true}, FileCriteriaCase{"4", "full", false},
                      FileCriteriaCase{"5", "full", true}, FileCriteriaCase{"5", "empty", false},
                      FileCriteriaCase{"5", "full/*", true}, FileCriteriaCase{"4", "empty/*", true}));

TEST_F(WatcherActionTest, AWatcherWithoutItsTargetOrItsTestsDoesNothingAndWritesNoLine) {
    testsupport::write_text_file(dir.file("flag.txt"), "x");
    // RunTask1=0 names no target. The file is there and would match, yet no state is written, so
    // the watcher stops before it stores anything.
    write_event(kWatcherId,
                "CronType=8\nTaskName=w\nWatchFileName=" + dir.file("flag.txt") + "\nCriteria=0\nRunTask1=0");
    EXPECT_EQ(run(), "");
    EXPECT_EQ(key(kWatcherId, "CriteriaMatch"), "<missing>");
    // This process watcher has a target but no ProcessAction. An ordinary check of the empty
    // process table would report that the process does not exist, so the empty result shows that
    // no check took place.
    write_event(kWatcherId, "CronType=10\nTaskName=p\nProcessname=init\nProcessCriteria=0\nRunTask1=" +
                                std::string(kTargetId));
    EXPECT_EQ(run(), "");
    EXPECT_EQ(log_text(), "");
    EXPECT_FALSE(target_run_now());
}

// --- Process watcher ---

TEST_F(WatcherActionTest, AProcessWatcherEndsARunningChildAndRunsItsTarget) {
    // A program of a name nothing else on the machine runs.
    const std::string program = dir.file("watched-sleeper-278");
    // A copy of sleep gets a name of its own, so the watcher, which looks for processes by name,
    // cannot end an unrelated one. It runs for 30 seconds at most, even if the test fails early.
    std::filesystem::copy_file("/bin/sleep", program);
    testsupport::ChildProcess child;
    child.start(program, {"30"});
    ASSERT_GT(child.pid(), 0);
    desktop::ProcProcessTable machine;
    // From here on the actions see the machine's real processes. The table is a local of this
    // test, so it has to outlive the runs below.
    processes = &machine;
    // Just after the start the child may not yet show the new program's path, so the test waits
    // until the table lists it under its pid and path.
    ASSERT_TRUE(watcher_eventually([&] {
        for (const auto& p : machine.processes())
            if (p.pid == child.pid() && p.program_path == program) return true;
        return false;
    }));
    write_event(kWatcherId, "CronType=10\nTaskName=p\nRepeatType=0\nProcessname=watched-sleeper-278\n"
                            "ProcessCriteria=0\nProcessAction=1\nRunTask1=" +
                                std::string(kTargetId));

    // The result joins the steps taken: the process was found, it was terminated, and then the
    // target was run.
    EXPECT_EQ(run(), "Process exists - running action::Terminated-Running Event");
    EXPECT_TRUE(target_run_now());
    EXPECT_NE(log_text().find(",ProcessWatcher (tray),p,"), std::string::npos) << log_text();
    // Collects the ended child. Until then it would stay in the process list as a zombie and the
    // second check might still find it.
    child.wait();
    EXPECT_FALSE(child.running());

    clear_target();
    EXPECT_EQ(run(), "Process does not exist - no action");
    EXPECT_FALSE(target_run_now());
}

// criteria and action go into the event file; running, answers and has_window set the scene. The
// expected outcome is the result text, whether the target is marked to run, and whether the
// process was terminated.
struct ProcessWatchCase {
    std::string criteria, action;
    bool running; // the watched program runs
    bool answers; // its window answers
    bool has_window;
    std::string result;
    bool target;
    bool ended;
};

void PrintTo(const ProcessWatchCase& c, std::ostream* os) {
    *os << c.criteria << "/" << c.action << (c.running ? " running" : " missing") << " -> " << c.result;
}

class ProcessWatchTest : public WatcherActionTest, public ::testing::WithParamInterface<ProcessWatchCase> {};

TEST_P(ProcessWatchTest, TheCriteriaAndActionGiveTheResultAndTheRun) {
    const ProcessWatchCase& c = GetParam();
    // The process is listed with a path and in capitals, while the event asks for "notepad.exe".
    // Only the file name counts, and its case does not.
    if (c.running) recorded_processes.list = {{4242, "/opt/tools/NOTEPAD.EXE"}};
    // The window carries pid 4242, which ties it to the process above. Without it there is no
    // window that could be asked whether it responds.
    if (c.has_window) windows.list = {{7, "Untitled", "np", 4242, true, false}};
    windows.answers = c.answers;
    write_event(kWatcherId,
                "CronType=10\nTaskName=p\nRepeatType=0\nProcessname=notepad.exe\nProcessCriteria=" +
                    c.criteria + "\nProcessAction=" + c.action + "\nRunTask1=" + kTargetId);
    EXPECT_EQ(run(), c.result);
    EXPECT_EQ(target_run_now(), c.target);
    EXPECT_EQ(recorded_processes.terminated,
              c.ended ? std::vector<std::int64_t>{4242} : std::vector<std::int64_t>{});
}

// Criteria 0 acts when the process runs, 1 when it does not and 2 when its window does not answer;
// action 1 terminates the process and 2 only runs the target. With 1 and 1 there is nothing to
// terminate, so the target does not run. The texts are compared letter for letter, so their
// spelling and colons are part of the expectation.
INSTANTIATE_TEST_SUITE_P(
    Cases, ProcessWatchTest,
    ::testing::Values(
        ProcessWatchCase{"0", "1", true, true, false,
                         "Process exists - running action::Terminated-Running Event", true, true},
        ProcessWatchCase{"0", "2", true, true, false, "Process exists - running action:-Running Event", true,
                         false},
        ProcessWatchCase{"0", "1", false, true, false, "Process does not exist - no action", false, false},
        ProcessWatchCase{"1", "2", true, true, false, "Process exists - no action", false, false},
        ProcessWatchCase{"1", "2", false, true, false,
                         "Process does not exists - runnng action:-Running Event", true, false},
        ProcessWatchCase{"1", "1", false, true, false, "Process does not exists - runnng action:", false,
                         false},
        ProcessWatchCase{"2", "1", true, true, false, "Process Found:Window Handle not found", false, false},
        ProcessWatchCase{"2", "1", true, true, true, "Process responded ok", false, false},
        ProcessWatchCase{"2", "1", true, false, true,
                         "Process not responded::Terminate Process-Running Event", true, true},
        ProcessWatchCase{"2", "2", true, false, true, "Process not responded:-Running Event", true, false}));

TEST_F(WatcherActionTest, AProcessThatCannotBeSignalledIsNotTerminatedAndNothingRuns) {
    recorded_processes.list = {{4242, "/opt/tools/notepad.exe"}};
    // The table refuses to end this pid. The target runs only after the action has succeeded, so a
    // failed termination must leave it unmarked.
    recorded_processes.refused = {4242};
    write_event(kWatcherId,
                "CronType=10\nTaskName=p\nRepeatType=0\nProcessname=notepad.exe\nProcessCriteria=0\n"
                "ProcessAction=1\nRunTask1=" +
                    std::string(kTargetId));
    EXPECT_EQ(run(), "Process exists - running action::Not Terminated");
    EXPECT_FALSE(target_run_now());
}

// --- Window watcher ---

std::vector<desktop::WindowInfo> titled_windows(const std::string& title, int count) {
    std::vector<desktop::WindowInfo> list;
    for (int i = 1; i <= count; ++i)
        list.push_back({static_cast<desktop::WindowId>(i), title, "app", 100 + i, true, false});
    return list;
}

TEST_F(WatcherActionTest, ACloseWatcherClosesEveryWindowOfTheTitleAtMostAHundred) {
    // Action1=2 closes, and WindowOnce=0 lets the watcher go on to the next window of the title
    // until none is left or the limit is reached.
    write_event(kWatcherId, "CronType=2\nWindowTitle=Notepad\nAction1=2\nWindowOnce=0\nRepeatType=0");
    windows.list = titled_windows("Notepad", 3);
    windows.list.push_back({99, "Other", "x", 5, true, false});
    EXPECT_EQ(run(), "Window exists, running action:Send Close Signal");
    EXPECT_EQ(windows.actions_of("close").size(), 3u);
    // Only the window with another title remains.
    ASSERT_EQ(windows.list.size(), 1u);

    windows.list = titled_windows("Notepad", 120);
    windows.actions.clear();
    EXPECT_EQ(run(), "Window exists, running action:Send Close Signal:Max Count Reached");
    EXPECT_EQ(windows.actions_of("close").size(), 100u);
    // 120 windows less the 100 closed leave 20, and the result text names the limit.
    EXPECT_EQ(windows.list.size(), 20u);

    // A window that stays open after a close request counts as a failed action. The watcher stops
    // there, so 20 windows of the title are open but only one request is made.
    windows.keep_on_close = true;
    windows.actions.clear();
    EXPECT_EQ(run(), "Window exists, running action:Send Close SignalAction on window failed.");
    EXPECT_EQ(windows.actions_of("close").size(), 1u);
    EXPECT_FALSE(target_run_now()); // RunTask1 only with the keys action
}

TEST_F(WatcherActionTest, AWatcherOnceActsOnOneWindowOnly) {
    write_event(kWatcherId, "CronType=2\nWindowTitle=Notepad\nAction1=3\nWindowOnce=1\nRepeatType=0");
    windows.list = titled_windows("Notepad", 3);
    // A minimised window remains in the list, so the limit of one window ends the run while there
    // are still windows of that title.
    EXPECT_EQ(run(), "Window exists, running action:Send Minimize Signal:Max Count Reached");
    EXPECT_EQ(windows.actions_of("minimise").size(), 1u);
}

TEST_F(WatcherActionTest, AKeysWatcherBringsTheWindowForwardWaitsTheDelayAndSendsTheKeys) {
    // The delay before the keys comes from the preferences file, in seconds.
    testsupport::write_text_file(folders.data_folder + "/Preferences.ini",
                                 "[Preferences]\r\nKeypressDelay=3\r\n");
    write_event(kWatcherId,
                "CronType=2\nWindowTitle=Notepad\nAction1=1\nSendKeys1=abc~\nWindowOnce=0\nRepeatType=0"
                "\nRunTask1=" +
                    std::string(kTargetId));
    windows.list = titled_windows("Notepad", 1);
    // Another window is put in front and made active, so the test can tell that the watcher itself
    // brings the right one forward.
    windows.list.insert(windows.list.begin(), {50, "Editor", "e", 9, true, false});
    windows.active = 50;
    const platform::TDateTime before = clock.now();
    // WindowOnce is 0, yet the keys go out once: the window stays open after them, and sending
    // again would type the same text into it repeatedly.
    EXPECT_EQ(run(), "Window exists, running action:Send Keypresses:Max Count Reached");
    EXPECT_EQ(windows.active, std::optional<desktop::WindowId>(1));
    ASSERT_EQ(typed, std::vector<std::string>{"abc~"});
    // A TDateTime counts days, so the difference is multiplied by 86400 to get seconds. The bound
    // lies just below 3 because a day fraction is not exact.
    EXPECT_GE((typed_at[0] - before) * 86400.0, 2.999);
    EXPECT_TRUE(target_run_now());
}

TEST_F(WatcherActionTest, AStarredTitleIsFoundByItsPatternAndAPlainOneOnlyByTheWholeTitle) {
    windows.list = {{3, "Untitled - Notepad", "np", 7, true, false}};
    // Stars turn the title into a pattern, so "*Notepad*" finds "Untitled - Notepad".
    write_event(kWatcherId, "CronType=2\nWindowTitle=*Notepad*\nAction1=2\nWindowOnce=1\nRepeatType=0");
    EXPECT_EQ(run(), "Window exists, running action:Send Close Signal");
    EXPECT_EQ(windows.actions_of("close").size(), 1u);

    windows.list = {{3, "Untitled - Notepad", "np", 7, true, false}};
    write_event(kWatcherId, "CronType=2\nWindowTitle=Notepad\nAction1=2\nWindowOnce=1\nRepeatType=0");
    EXPECT_EQ(run(), "Window does not exist, no action");
    // A plain title must equal the whole window title, but the case may differ: "notepad" is found
    // where "Untitled - Notepad" was not.
    windows.list.push_back({4, "notepad", "np", 8, true, false});
    EXPECT_EQ(run(), "Window exists, running action:Send Close Signal");
}

TEST_F(WatcherActionTest, TheMissingAndHungWindowCriteriaAct) {
    // WindowCriteria=1 acts when no window has the title, and Action1=A runs the target, since
    // there is no window to act on.
    write_event(kWatcherId, "CronType=2\nWindowTitle=Backup\nWindowCriteria=1\nAction1=A\nWindowOnce=1\n"
                            "RepeatType=0\nRunTask1=" +
                                std::string(kTargetId));
    windows.list = titled_windows("Backup", 1);
    EXPECT_EQ(run(), "Window Exists - no action");
    EXPECT_FALSE(target_run_now());
    windows.list.clear();
    EXPECT_EQ(run(), "Window does not exist - running action:Run Other Event");
    EXPECT_TRUE(target_run_now());

    // WindowNotExists 1 forces the missing-window criteria.
    clear_target();
    // WindowCriteria=0 would look for a window that is there. With no such window the result can
    // come only from WindowNotExists.
    write_event(kWatcherId, "CronType=2\nWindowTitle=Backup\nWindowCriteria=0\nWindowNotExists=1\nAction1=A\n"
                            "RepeatType=0\nRunTask1=" +
                                std::string(kTargetId));
    EXPECT_EQ(run(), "Window does not exist - running action:Run Other Event");
    EXPECT_TRUE(target_run_now());

    // WindowCriteria=2 acts on a window that does not respond, and Action1=4 ends the process that
    // owns it.
    write_event(kWatcherId,
                "CronType=2\nWindowTitle=Backup\nWindowCriteria=2\nAction1=4\nWindowOnce=1\nRepeatType=0");
    // 101 is the pid that titled_windows gives to its first window, so the process to end is found
    // through the window.
    recorded_processes.list = {{101, "/opt/backup"}};
    // The window list is still empty from the step before. With no window there is nothing to ask,
    // so this is no action rather than a hung window.
    EXPECT_EQ(run(), "Window does not exist - no action");
    windows.list = titled_windows("Backup", 1);
    EXPECT_EQ(run(), "Window responded ok");
    // A window that answers must leave its process alone; the same window without an answer ends
    // it two lines further on.
    EXPECT_TRUE(recorded_processes.terminated.empty());
    windows.answers = false;
    EXPECT_EQ(run(), "Window not responded:Terminal Application");
    EXPECT_EQ(recorded_processes.terminated, std::vector<std::int64_t>{101});
}

// --- Enable/Disable, privilege, logon test ---

TEST_F(WatcherActionTest, EnableDisableSwitchesTheTargetAndEmptiesItsNextRun) {
    // The event switches the one named in RunTask1: EnableEvent=0 turns it off and 1 turns it on.
    // The watcher's own file is not the one that changes.
    write_event(kWatcherId, "CronType=9\nTaskName=switch\nEnableEvent=0\nRunTask1=" + std::string(kTargetId));
    EXPECT_EQ(run(), "Event Disabled");
    EXPECT_EQ(key(kTargetId, "Enabled"), "0");
    EXPECT_EQ(key(kTargetId, "NextRun"), "");
    EXPECT_NE(log_text().find("Event Disabled"), std::string::npos) << log_text();

    // NextRun is filled again because disabling has just emptied it; otherwise the last check
    // could not show that enabling empties it too.
    set_key(kTargetId, "NextRun", "y");
    set_key(kWatcherId, "EnableEvent", "1");
    EXPECT_EQ(run(), "Event Enabled");
    EXPECT_EQ(key(kTargetId, "Enabled"), "1");
    EXPECT_EQ(key(kTargetId, "NextRun"), "");
}

TEST_F(WatcherActionTest, EnableDisableOfAMissingTargetChangesNothing) {
    const std::string missing = "07/01/26 10:00:00";
    write_event(kWatcherId, "CronType=9\nTaskName=switch\nEnableEvent=0\nRunTask1=" + missing);
    EXPECT_EQ(run(), "");
    // Writing a key to an ini file could create the file, so the test makes sure that no event
    // file appears for an unknown id. The existing target stays enabled.
    EXPECT_FALSE(platform::fs::file_exists(path_of(missing)));
    EXPECT_EQ(key(kTargetId, "Enabled"), "1");
}

TEST_F(WatcherActionTest, ThePrivilegeProgramGetsTheUserAndDomainAsSeparateArguments) {
    write_event(kWatcherId,
                "CronType=253\nTaskName=grant\nPrivilegeUserName=ann smith\nPrivilegeDomain=SHOP");
    // There is no Privilege program in the folder yet, so the result says so and the launcher is
    // not called at all.
    EXPECT_EQ(run(), "Setting ann smith:Failed to run Privilege.exe");
    EXPECT_TRUE(launcher.calls().empty());

    // The result text speaks of Privilege.exe, but the file looked for here has no extension. It
    // is also given the execute permission.
    testsupport::write_text_file(program_folder + "/Privilege", "#!/bin/sh\nexit 0\n");
    ::chmod((program_folder + "/Privilege").c_str(), 0755);
    EXPECT_EQ(run(), "Setting ann smith:Ok");
    ASSERT_EQ(launcher.calls().size(), 1u);
    // The user name holds a space and must arrive as one argument, not be split in two.
    EXPECT_EQ(launcher.calls()[0].arguments, (std::vector<std::string>{"ENABLE", "ann smith", "SHOP"}));
    EXPECT_NE(log_text().find("Setting ann smith:Ok"), std::string::npos) << log_text();

    // Kind 252 passes DISABLE where 253 passed ENABLE. The quotes in the name reach the program
    // unchanged, and an empty domain is still passed as a third, empty argument, so the positions
    // stay the same.
    write_event(kWatcherId, "CronType=252\nTaskName=take\nPrivilegeUserName=bo \"x\" y\nPrivilegeDomain=");
    EXPECT_EQ(run(), "Setting bo \"x\" y:Ok");
    ASSERT_EQ(launcher.calls().size(), 2u);
    EXPECT_EQ(launcher.calls()[1].arguments, (std::vector<std::string>{"DISABLE", "bo \"x\" y", ""}));
}

TEST_F(WatcherActionTest, TheLogonTestLeavesTheFlagOfItsOutcome) {
    std::string user, password, domain;
    // The event file holds user, password and domain in scrambled form, so the test scrambles them
    // with the scheduler's own function first.
    ASSERT_TRUE(scheduler::ScrambleCredential(folders, "ann", user));
    ASSERT_TRUE(scheduler::ScrambleCredential(folders, "s3cret", password));
    ASSERT_TRUE(scheduler::ScrambleCredential(folders, "SHOP", domain));
    write_event(kWatcherId, "CronType=254\nTaskName=t\nRunAsUserName=" + user +
                                "\nRunAsPassword=" + password + "\nRunAsDomain=" + domain);
    logon.passwords["ann"] = "s3cret";
    run();
    EXPECT_TRUE(scheduler::FlagExists(folders, scheduler::kLogonOkFlagName));
    EXPECT_FALSE(scheduler::FlagExists(folders, scheduler::kLogonFailedFlagName));
    // The logon is checked with the plain name, so the action has turned the scrambled text back.
    EXPECT_EQ(logon.checked, std::vector<std::string>{"ann"});

    // Removed so that the second run starts without a flag; a leftover one would make the last
    // flag check fail.
    scheduler::DeleteFlag(folders, scheduler::kLogonOkFlagName);
    logon.passwords["ann"] = "other";
    run();
    EXPECT_TRUE(scheduler::FlagExists(folders, scheduler::kLogonFailedFlagName));
    EXPECT_FALSE(scheduler::FlagExists(folders, scheduler::kLogonOkFlagName));
    // The password must not reach the log, whether the logon succeeds or fails.
    EXPECT_EQ(log_text().find("s3cret"), std::string::npos);
}

TEST_F(WatcherActionTest, TheLogonTestWithoutAUserDoesNothing) {
    write_event(kWatcherId, "CronType=254\nTaskName=t");
    run();
    EXPECT_FALSE(scheduler::FlagExists(folders, scheduler::kLogonOkFlagName));
    EXPECT_FALSE(scheduler::FlagExists(folders, scheduler::kLogonFailedFlagName));
    // Without a user name no logon is attempted, so neither outcome flag is left.
    EXPECT_TRUE(logon.checked.empty());
}

} // namespace
