// The uninstaller: the service step over the recording service control, the window passes over
// the recording desktop and a recording engine door, and the built program as a user runs it,
// alone and beside a real tray engine.
#include "scheduler/uninstall/uninstaller.h"

#include "platform/desktop/desktop_windows.h"
#include "platform/desktop/service_control.h"
#include "platform/native/peer_channel.h"
#include "scheduler/nt/service_manager.h"
#include "scheduler/nt/system_bindings.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "build_paths.h"
#include "child_process.h"
#include "temp_dir.h"

namespace scheduler {
namespace {

namespace desktop = platform::desktop;
using Call = desktop::RecordingServiceControl::Call;

// The run's surroundings: services, windows and the engine's listener.
class UninstallRunFixture : public ::testing::Test {
protected:
    // Shared with the bindings that run() builds, so a test can prepare units before the run and
    // read the recorded calls after it.
    std::shared_ptr<desktop::RecordingServiceControl> control = std::make_shared<desktop::RecordingServiceControl>();
    desktop::RecordingDesktopWindows screen;
    int engine_posts_left = 0; // how many more close requests the engine's listener stays up for
    std::vector<std::string> posts;

    // Runs the uninstaller once in this process over fresh bindings and returns its exit code. The
    // recorders belong to the fixture, so whatever they noted outlives the bindings.
    int run(bool windows_nt = true) {
        BindingOptions options;
        options.windows_nt = windows_nt;
        options.libraries = LibrariesWithServiceManager(control);
        const SystemBindings bindings(std::move(options));
        // The first callback says whether the engine's listener can be found, the second takes a
        // message for it. Together they play an engine that disappears after a chosen number of
        // requests.
        PeerAndDesktopWindows windows(
            screen, [this](const std::string& name) { return name == "taskwarden" && engine_posts_left > 0; },
            [this](const std::string& name, int message) {
                posts.push_back(name + " " + std::to_string(message));
                // The count falls with each request. With engine_posts_left at 3 the listener is
                // found three times, gets three posts and is gone at the fourth look.
                --engine_posts_left;
                return true;
            });
        return RunUninstall(bindings, windows);
    }
    // Window ids start at 101, so reminders(2) adds windows 101 and 102, which the expected close
    // lists refer to.
    void reminders(int count) {
        for (int i = 1; i <= count; ++i)
            screen.list.push_back({desktop::WindowId(100 + i), "Reminder " + std::to_string(i), "tfmReminder", 0, true, false});
    }
    // Queries are recorded in the same list, so they are filtered out here; the order of the stops
    // is kept.
    std::vector<Call> stops() const {
        std::vector<Call> out;
        for (const Call& c : control->calls)
            if (c.kind == "stop") out.push_back(c);
        return out;
    }
};

TEST_F(UninstallRunFixture, NothingInstalledAndNoWindowEndsAtOnceWithoutAChange) {
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(stops().empty());
    // The full call list is compared: both units are looked up, in this order, and neither is
    // asked to stop.
    EXPECT_EQ(control->calls, (std::vector<Call>{{"query", "CronvaleService.service"},
                                                 {"query", "CronvaleServiceLogon.service"}}));
    EXPECT_TRUE(screen.actions.empty());
    EXPECT_TRUE(posts.empty());
}

// engine and logon say which of the two services is installed, engine_answer is what the engine's
// service replies to a stop, and stops lists the stop calls expected in order.
struct UninstallServiceCase {
    const char* name;
    bool engine;
    bool logon;
    platform::desktop::ServiceResult engine_answer;
    std::vector<Call> stops;
};

// GoogleTest finds this by argument lookup and prints the case name on a failure instead of the
// raw bytes of the struct.
void PrintTo(const UninstallServiceCase& c, std::ostream* os) {
    *os << c.name;
}

class UninstallServiceTest : public UninstallRunFixture, public ::testing::WithParamInterface<UninstallServiceCase> {};

TEST_P(UninstallServiceTest, EachInstalledServiceIsAskedToStop) {
    const UninstallServiceCase& c = GetParam();
    // install() takes the bare service name, while the units are looked up and recorded with the
    // ".service" suffix.
    if (c.engine) control->install("CronvaleService");
    if (c.logon) control->install("CronvaleServiceLogon");
    if (c.engine) control->units["CronvaleService.service"].stop_answer = c.engine_answer;
    // The exit code is 0 in every case, including the one where the engine's service refuses to
    // stop.
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(stops(), c.stops);
    if (c.logon) {
        // Also checked in the refused case: the first service's answer must not keep the second
        // from being stopped.
        EXPECT_EQ(control->units["CronvaleServiceLogon.service"].state, desktop::ServiceState::stopping);
    }
}

// The case names become part of the test names, so they may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Services, UninstallServiceTest,
    ::testing::Values(
        UninstallServiceCase{"both", true, true, desktop::ServiceResult::ok,
                             {{"stop", "CronvaleService.service"}, {"stop", "CronvaleServiceLogon.service"}}},
        UninstallServiceCase{"logon_helper_without_engine", false, true, desktop::ServiceResult::ok,
                             {{"stop", "CronvaleServiceLogon.service"}}},
        UninstallServiceCase{"engine_stop_refused", true, true, desktop::ServiceResult::access_denied,
                             {{"stop", "CronvaleService.service"}, {"stop", "CronvaleServiceLogon.service"}}},
        UninstallServiceCase{"engine_only", true, false, desktop::ServiceResult::ok,
                             {{"stop", "CronvaleService.service"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UninstallRunFixture, AnUnreachableManagerSkipsTheServiceStepAndTheWindowsStillClose) {
    control->install("CronvaleService");
    // The service is installed but its manager cannot be reached. The empty call list below shows
    // that not even a query is made, while the reminder is still closed.
    control->manager_up = false;
    reminders(1);
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(control->calls.empty());
    EXPECT_EQ(screen.actions_of("close").size(), 1u);
    EXPECT_TRUE(screen.list.empty());
}

TEST_F(UninstallRunFixture, OutsideNtNoServiceCallIsMade) {
    control->install("CronvaleService");
    // With windows_nt false the service step is left out as a whole, even though a service is
    // installed.
    EXPECT_EQ(run(false), 0);
    EXPECT_TRUE(control->calls.empty());
}

// engine_posts and closes are the expected results: how many messages the engine's listener gets,
// and the window ids asked to close, in order and with repeats.
struct UninstallWindowCase {
    const char* name;
    int engine_stays_for; // close requests the engine's listener stays up for
    bool reminders_stay;  // the reminder windows do not close
    int engine_posts;
    std::vector<desktop::WindowId> closes;
};

void PrintTo(const UninstallWindowCase& c, std::ostream* os) {
    *os << c.name;
}

class UninstallWindowTest : public UninstallRunFixture, public ::testing::WithParamInterface<UninstallWindowCase> {};

TEST_P(UninstallWindowTest, EachPassAsksUntilTheWindowIsGoneAtMostTwentyTimes) {
    const UninstallWindowCase& c = GetParam();
    engine_posts_left = c.engine_stays_for;
    reminders(2);
    // A kept window stays in the list after a close request, so the same id is found again on the
    // next look.
    screen.keep_on_close = c.reminders_stay;
    EXPECT_EQ(run(), 0);
    // The requests to the engine are bounded too. In "staying" the listener would last for 100
    // requests but gets 40, which is two passes of 20; in "engine_slow" it is gone after 3.
    EXPECT_EQ(posts, std::vector<std::string>(c.engine_posts, "taskwarden 1126"));
    std::vector<desktop::WindowId> closes;
    for (const auto& a : screen.actions_of("close")) closes.push_back(a.id);
    EXPECT_EQ(closes, c.closes);
}

// The vector constructor takes the count first and the value second, the reverse of this
// function's parameters. The parentheses matter as well: braces would make a list of two ids.
std::vector<desktop::WindowId> uninstall_repeat(desktop::WindowId id, int n) {
    return std::vector<desktop::WindowId>(n, id);
}

INSTANTIATE_TEST_SUITE_P(
    Windows, UninstallWindowTest,
    ::testing::Values(
        // The engine ends on its first request; each reminder closes when asked, so the
        // second is reached once the first has gone.
        UninstallWindowCase{"closing", 1, false, 1, {101, 102}},
        // A window that does not close is asked again: 20 times in each of its two passes,
        // and the second reminder is never reached.
        UninstallWindowCase{"staying", 100, true, 40, uninstall_repeat(101, 40)},
        UninstallWindowCase{"engine_slow", 3, false, 3, {101, 102}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(UninstallRunFixture, WindowClassesCompareWithoutRegardToCase) {
    // The class is written in capitals here and as "tfmReminder" in reminders(); both have to be
    // recognised. The window of class "xterm" must be left alone, so one window remains at the
    // end.
    screen.list.push_back({7, "Reminder", "TFMREMINDER", 0, true, false});
    screen.list.push_back({8, "Other", "xterm", 0, true, false});
    EXPECT_EQ(run(), 0);
    ASSERT_EQ(screen.actions_of("close").size(), 1u);
    EXPECT_EQ(screen.actions_of("close")[0].id, 7u);
    ASSERT_EQ(screen.list.size(), 1u);
}

// --- the built program ---

bool uninstall_eventually(const std::function<bool()>& done, int timeout_ms = 8000) {
    // The steady clock is used so that a change of the system time cannot shorten or stretch the
    // wait.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < end) {
        // Pending Qt events of this process are handled between checks, as the wait blocks the
        // thread that would otherwise do so.
        QCoreApplication::processEvents();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // One last check after the deadline, for a condition that came true during the final sleep.
    return done();
}

// Waits for a child to end without blocking for good, as a plain wait() could. Answers its exit
// code, or nothing when it was not running or is still alive after the timeout.
std::optional<int> uninstall_exit_within(testsupport::ChildProcess& child, int timeout_ms = 8000) {
    if (!child.running()) return std::nullopt;
    const std::string stat = "/proc/" + std::to_string(child.pid()) + "/stat";
    const bool ended = uninstall_eventually(
        [&] {
            // The file is opened anew for each look because its text is a snapshot. It begins like
            // "1234 (Uninstall) S", so the third word is the state; this relies on a program name
            // without spaces.
            std::ifstream in(stat);
            std::string pid, name, state;
            in >> pid >> name >> state;
            // Z marks a process that has ended but has not been collected yet. A failed read means
            // that its entry is already gone.
            return !in || state == "Z";
        },
        timeout_ms);
    if (!ended) return std::nullopt;
    // The child has ended by now, so this returns at once and collects it.
    return child.wait();
}

// A file that cannot be opened gives an empty string, so this can also be used in failure messages
// when no log was written.
std::string uninstall_read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Sockets, markers and the program folder in the test's own folders; no display, so no
// desktop windows and (as here) no system bus unless the machine has one.
class UninstallProgramTest : public ::testing::Test {
protected:
    testsupport::TempDir folder;
    testsupport::TempDir sockets;
    testsupport::ChildProcess engine;
    testsupport::ChildProcess uninstall;
    std::string old_tmpdir, old_runtime, old_display;

    void SetUp() override {
        // The old values are saved before anything is overwritten, so that TearDown can put them
        // back for the tests that follow in the same process.
        keep("TMPDIR", old_tmpdir);
        keep("XDG_RUNTIME_DIR", old_runtime);
        keep("DISPLAY", old_display);
        ::setenv("TMPDIR", sockets.path().c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", sockets.path().c_str(), 1);
        ::chmod(sockets.path().c_str(), 0700);
        ::unsetenv("DISPLAY");
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    void TearDown() override {
        // Children left over from a failed test are ended here. Each gets SIGTERM and up to 3
        // seconds; one that is still running then gets a plain kill().
        for (testsupport::ChildProcess* child : {&engine, &uninstall})
            if (child->running() && child->pid() > 0) {
                child->kill(SIGTERM);
                if (!uninstall_exit_within(*child, 3000) && child->running() && child->pid() > 0) child->kill();
            }
        back("TMPDIR", old_tmpdir);
        back("XDG_RUNTIME_DIR", old_runtime);
        back("DISPLAY", old_display);
    }
    // An unset variable leaves the string empty, and back() takes an empty string to mean unset.
    static void keep(const char* name, std::string& value) {
        if (const char* v = std::getenv(name)) value = v;
    }
    static void back(const char* name, const std::string& value) {
        if (value.empty())
            ::unsetenv(name);
        else
            ::setenv(name, value.c_str(), 1);
    }
};

TEST_F(UninstallProgramTest, AloneItEndsAtOnceWithExitCodeZero) {
    const auto started = std::chrono::steady_clock::now();
    // There is no engine, no display and no window to close, so the program has nothing to wait
    // for; the bound below would catch a pass that keeps looking for its full time.
    uninstall.start(build_paths::uninstall_program());
    EXPECT_EQ(uninstall_exit_within(uninstall, 5000), std::optional<int>(0));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

TEST_F(UninstallProgramTest, ARunningTrayEngineOfThisUserEnds) {
    const std::string log = folder.file("tw.log");
    {
        std::ofstream prefs(folder.file("Preferences.ini"), std::ios::binary);
        // The engine is told to log to a file in the test's folder. That log is printed when a
        // step fails, and its tray line is checked at the end.
        prefs << "[Preferences]\r\nPDT=1\r\nLogFile=true\r\nLogFileName=" << log << "\r\nLogEventsOnly=false\r\n";
    }
    std::filesystem::create_directories(folder.file("Events"));
    const std::string program = folder.file("taskwarden");
    // The engine runs from a copy in the test's folder, beside the Preferences.ini and Events
    // folder just made, and so apart from the build folder.
    std::filesystem::copy_file(build_paths::taskwarden_program(), program,
                               std::filesystem::copy_options::overwrite_existing);
    engine.start(program);
    // The uninstaller is started only once the engine's listener can be found. Started earlier, it
    // could find no engine, end at once and leave this one running.
    ASSERT_TRUE(uninstall_eventually([] { return platform::native::PeerChannel::find("taskwarden"); }))
        << uninstall_read(log);

    uninstall.start(build_paths::uninstall_program());
    EXPECT_EQ(uninstall_exit_within(uninstall), std::optional<int>(0));
    // The test sends the engine no signal before this point, so exit code 0 means that it ended in
    // its own way on the uninstaller's request.
    EXPECT_EQ(uninstall_exit_within(engine), std::optional<int>(0)) << uninstall_read(log);
    EXPECT_NE(uninstall_read(log).find("TW Tray-Icon Destroy"), std::string::npos) << uninstall_read(log);
}

} // namespace
} // namespace scheduler

namespace scheduler {
namespace {

TEST(UninstallRepository, ReadmeSaysHowToRunIt) {
    const std::string readme = uninstall_read(build_paths::readme());
    // The first two texts end in a newline, so they must close their lines in the readme, while
    // the unit name and the log text may stand anywhere. An unreadable readme fails all four
    // checks.
    for (const char* line : {"### The uninstaller\n", "    <clone>/build/src/apps/Uninstall/Uninstall; echo $?\n",
                             "`CronvaleServiceLogon.service`", "`TW Tray-Icon Destroy`"})
        EXPECT_NE(readme.find(line), std::string::npos) << line;
}

} // namespace
} // namespace scheduler
