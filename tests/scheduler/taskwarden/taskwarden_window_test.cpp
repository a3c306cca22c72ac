// The scheduler program's window on a fixed clock with a recording launcher (start-up, the
// tick, the messages, power), and the real program copied into a temporary program folder:
// a second start, the service running a run-now event and closing on 1126, and a tray and a
// service instance sharing one events folder.
#include "scheduler/taskwarden_window.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "build_paths.h"
#include "child_process.h"
#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "platform/native/peer_channel.h"
#include "platform/native/process_launcher.h"
#include "platform/time/clock.h"
#include "platform/ui/window_messages.h"
#include "scheduler/event_access.h"
#include "scheduler/file_tests.h"
#include "temp_dir.h"

namespace {

namespace ui = platform::ui;
namespace native = platform::native;

platform::TDateTime window_at(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return platform::encode_date(y, mo, d) + platform::encode_time(h, mi, s, 0);
}

std::string window_ini(const std::string& section, const std::string& keys) {
    std::string text = "[" + section + "]\r\n";
    std::size_t from = 0;
    while (from < keys.size()) {
        const std::size_t end = keys.find('\n', from);
        text += keys.substr(from, end - from) + "\r\n";
        if (end == std::string::npos) break;
        from = end + 1;
    }
    return text;
}

// Real time, bounded: pumps events and polls until done or the deadline.
bool eventually(const std::function<bool()>& done, int timeout_ms = 6000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < end) {
        QCoreApplication::processEvents();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    QCoreApplication::processEvents();
    return done();
}

// A child that ended is a zombie until reaped: wait for that, bounded, then reap it.
std::optional<int> exit_code_within(testsupport::ChildProcess& child, int timeout_ms = 6000) {
    const std::string stat = "/proc/" + std::to_string(child.pid()) + "/stat";
    const bool ended = eventually(
        [&] {
            std::ifstream in(stat);
            std::string pid, name, state;
            in >> pid >> name >> state;
            return !in || state == "Z";
        },
        timeout_ms);
    if (!ended) return std::nullopt;
    return child.wait();
}

// The fixture's program folder: Preferences.ini with a detailed log, and its Events folder.
class ProgramFolder {
public:
    explicit ProgramFolder(const testsupport::TempDir& dir) : dir_(dir) {}
    void write_preferences(const std::string& extra = "", const std::string& pdt = "1") const {
        testsupport::write_text_file(
            dir_.file("Preferences.ini"),
            window_ini("Preferences", "PDT=" + pdt + "\nLogFile=true\nLogFileName=" + log_path() +
                                          "\nLogEventsOnly=false\n" + extra));
    }
    std::string log_path() const { return dir_.file("tw.log"); }
    std::string log() const {
        return platform::fs::file_exists(log_path()) ? testsupport::read_whole_file(log_path())
                                                     : std::string();
    }
    int count(const std::string& text) const {
        const std::string all = log();
        int n = 0;
        for (std::size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1))
            ++n;
        return n;
    }
    std::string events(const std::string& name = "") const { return dir_.file("Events/" + name); }
    bool has(const std::string& flag) const { return platform::fs::file_exists(events(flag)); }
    void flag(const std::string& name) const { testsupport::write_text_file(events(name), ""); }
    // A run-now event; answers its file name.
    std::string write_event(const std::string& cron_id, const std::string& keys,
                            const platform::Clock& clock) const {
        const std::string name = scheduler::EventFileName(cron_id, clock) + ".INI";
        testsupport::write_text_file(events(name),
                                     window_ini("EventInfo", "CronID=" + cron_id + "\n" + keys));
        return name;
    }
    std::string key(const std::string& name, const std::string& k,
                    const std::string& section = "EventInfo") const {
        return platform::IniFile(events(name)).ReadString(section, k, "<missing>");
    }
    // The program itself, copied beside Preferences.ini.
    std::string install_program() const {
        const std::string target = dir_.file("taskwarden");
        std::filesystem::copy_file(build_paths::taskwarden_program(), target,
                                   std::filesystem::copy_options::overwrite_existing);
        return target;
    }
    void install_helper(const std::string& name) const {
        testsupport::write_text_file(dir_.file(name), "#!/bin/sh\nexit 0\n");
        ::chmod(dir_.file(name).c_str(), 0755);
    }

private:
    const testsupport::TempDir& dir_;
};

// A run-now Run Task event (its program is a hook that starts nothing yet).
std::string run_now_keys(const std::string& title, const std::string& more) {
    return "CronType=1\nTaskName=" + title + "\nRepeatType=0\nDate=01/01/28\nRunNowFlag=1\n" + more;
}

class WindowTest : public testsupport::DataDirTest {
protected:
    platform::FixedClock clock{window_at(2026, 3, 6, 10, 0, 0)};
    native::RecordingLauncher launcher;
    ProgramFolder folder{dir};
    std::unique_ptr<scheduler::TaskwardenWindow> window;
    int quits = 0;

    void SetUp() override { folder.write_preferences(); }

    scheduler::TaskwardenWindow& open(std::vector<std::string> arguments = {}) {
        scheduler::EngineSetup setup;
        setup.user_name = "ann";
        setup.program_folder = dir.path();
        setup.drivers_folder = dir.file("no_drivers");
        window = std::make_unique<scheduler::TaskwardenWindow>(scheduler::ParseTaskwardenArguments(arguments),
                                                               setup, clock, launcher);
        window->set_quit([this] { ++quits; });
        return *window;
    }
    scheduler::TaskwardenWindow& started(std::vector<std::string> arguments = {}) {
        open(std::move(arguments)).StartUp();
        QCoreApplication::processEvents(); // the tick start-up posted
        return *window;
    }
    void tick() {
        clock.advance_ms(1000);
        window->Tick();
    }
    void pump() {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
};

// --- Arguments ---

struct ArgumentCase {
    std::vector<std::string> arguments;
    bool service;
    bool restart;
    bool logon_only;
};

void PrintTo(const ArgumentCase& c, std::ostream* os) {
    *os << "{";
    for (const std::string& a : c.arguments)
        *os << " " << a;
    *os << " } service=" << c.service << " restart=" << c.restart << " logon=" << c.logon_only;
}

class ArgumentTest : public ::testing::TestWithParam<ArgumentCase> {};

TEST_P(ArgumentTest, OnlyTheFirstArgumentCountsInAnyCase) {
    const ArgumentCase& c = GetParam();
    const scheduler::TaskwardenOptions options = scheduler::ParseTaskwardenArguments(c.arguments);
    EXPECT_EQ(options.service_mode, c.service);
    EXPECT_EQ(options.restart, c.restart);
    EXPECT_EQ(options.logon_only, c.logon_only);
}

INSTANTIATE_TEST_SUITE_P(Arguments, ArgumentTest,
                         ::testing::Values(ArgumentCase{{}, false, false, false},
                                           ArgumentCase{{"/service"}, true, false, false},
                                           ArgumentCase{{"/SERVICE", "/LOGON"}, true, false, false},
                                           ArgumentCase{{"/LOGON", "/SERVICE"}, false, false, false},
                                           ArgumentCase{{"/Logon"}, false, false, true},
                                           ArgumentCase{{"/RESTART", "/SERVICE"}, false, true, false},
                                           ArgumentCase{{"SERVICE"}, false, false, false}));

// --- Start-up ---

struct StartUpCase {
    bool service;
    std::vector<std::string> created;
    std::vector<std::string> deleted;
    std::string start_line;
    std::string special;
};

void PrintTo(const StartUpCase& c, std::ostream* os) {
    *os << (c.service ? "service" : "tray");
}

class StartUpTest : public WindowTest, public ::testing::WithParamInterface<StartUpCase> {};

TEST_P(StartUpTest, FlagFilesLogLinesAndSpecialEventsOfTheMode) {
    const StartUpCase& c = GetParam();
    testsupport::make_dirs(folder.events());
    for (const char* old : {"OLD.FLG", "service.flg", "TS.flg"})
        folder.flag(old);
    started(c.service ? std::vector<std::string>{"/SERVICE"} : std::vector<std::string>{});

    for (const std::string& name : c.created)
        EXPECT_TRUE(folder.has(name)) << name;
    for (const std::string& name : c.deleted)
        EXPECT_FALSE(folder.has(name)) << name;
    EXPECT_EQ(folder.count(c.start_line + " ("), 1) << folder.log();
    EXPECT_EQ(folder.count(",Logfile=" + folder.log_path() + " ("), 1);
    EXPECT_EQ(folder.count(",Windows Version=" + scheduler::SystemVersionName() + " ("), 1);
    EXPECT_EQ(folder.count(",Check Special Event=" + c.special + " ("), 1);
    EXPECT_EQ(folder.count("Read/Write Permissions Problem"), 0);
    EXPECT_EQ(window->version_code(), -1);

    // The suite's user and group only.
    struct stat info {};
    ASSERT_EQ(::stat(folder.events(c.created.front()).c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0660u);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, StartUpTest,
    ::testing::Values(
        StartUpCase{true,
                    {"Service.flg", "Update.flg", "ann_svc.flg"},
                    {"OLD.FLG", "TS.flg"},
                    "TW Service Start 3.73",
                    "10"},
        StartUpCase{false, {"Scheduler.flg", "ann.flg"}, {"service.flg"}, "TW Tray-Icon Start 3.73", "11"}));

TEST_F(WindowTest, AnEventsFolderThatIsAFileIsReportedInTheLogOfEachMode) {
    testsupport::write_text_file(folder.events().substr(0, folder.events().size() - 1), "not a folder");
    started({"/SERVICE"});
    EXPECT_EQ(folder.count(",Read/Write Permissions Problem on Events Folder - TW Service ("), 1)
        << folder.log();
    window.reset();
    started();
    EXPECT_EQ(folder.count(",Read/Write Permissions Problem on Events Folder - TW ("), 1) << folder.log();
}

// --- Ticks ---

TEST_F(WindowTest, TheMidnightMinuteRebuildsExactlyOnce) {
    started();
    clock.set(window_at(2026, 3, 6, 23, 59, 57));
    tick();
    tick();
    const int before = folder.count(",Refresh Complete (");
    for (int second = 0; second < 62; ++second)
        tick(); // 00:00:00 to 00:01:01
    EXPECT_EQ(folder.count(",Refresh Complete ("), before + 1);
    // The log's date-time text of a midnight is the date alone.
    EXPECT_EQ(folder.count("\n07/03/26,Refresh Complete ("), 1) << folder.log();
    EXPECT_EQ(folder.count("Time Change"), 0);
}

TEST_F(WindowTest, TheServiceRebuildsOnTheRefreshRequestAndEndsThatTick) {
    scheduler::TaskwardenWindow& w = started({"/SERVICE"});
    for (int i = 0; i < 3; ++i)
        tick(); // the start-up's own request is taken and gone
    ASSERT_FALSE(folder.has("Update.flg"));
    const std::string event =
        folder.write_event("01/03/26 08:00:00", run_now_keys("job", "UseCredentials=1"), clock);
    folder.flag("Update.flg");
    platform::fs::remove_file(folder.events("Service.flg"));

    tick();
    EXPECT_EQ(w.engine().list().size(), 1u);
    EXPECT_EQ(folder.key(event, "Executed"), "<missing>"); // no check on this tick
    EXPECT_FALSE(folder.has("Service.flg"));

    tick();
    EXPECT_EQ(folder.key(event, "Executed"), "1");
    EXPECT_EQ(folder.key(event, "LastRunBy", "EventExecution"), "ann_svc0");
    EXPECT_TRUE(folder.has("Service.flg"));
}

TEST_F(WindowTest, TheTrayMakesItsFlagFilesAgainOnItsNextTick) {
    started();
    tick();
    // What a service's start does to them.
    platform::fs::remove_file(folder.events("Scheduler.flg"));
    platform::fs::remove_file(folder.events("ann.flg"));
    tick();
    EXPECT_TRUE(folder.has("Scheduler.flg"));
    EXPECT_TRUE(folder.has("ann.flg"));
}

struct ProbeCase {
    bool service;
    std::string partner_flag;
};

void PrintTo(const ProbeCase& c, std::ostream* os) {
    *os << (c.service ? "service" : "tray") << " deletes " << c.partner_flag;
}

class ProbeTest : public WindowTest, public ::testing::WithParamInterface<ProbeCase> {};

TEST_P(ProbeTest, TickZeroOfTheCycleDeletesThePartnersFlagAndPumpsTwoSeconds) {
    const ProbeCase& c = GetParam();
    scheduler::TaskwardenWindow& w =
        started(c.service ? std::vector<std::string>{"/SERVICE"} : std::vector<std::string>{});
    for (int i = 0; i < 3; ++i)
        tick();
    folder.flag(c.partner_flag);
    bool probing_seen = false;
    clock.set_on_sleep([&](int) { probing_seen = probing_seen || w.engine().state().presence_probe; });
    // A message that arrives during the wait is handled inside it.
    ui::post_window_message(&w, ui::WM_SCHEDULER_ANOTHER_STARTED);

    w.engine().state().tick_counter = 299;
    tick(); // 300: no probe yet
    EXPECT_TRUE(folder.has(c.partner_flag));
    const std::int64_t start = clock.ticks_ms();
    tick(); // back to 0
    clock.set_on_sleep({});
    EXPECT_EQ(w.engine().state().tick_counter, 0);
    EXPECT_FALSE(folder.has(c.partner_flag));
    EXPECT_TRUE(probing_seen);
    EXPECT_FALSE(w.engine().state().presence_probe);
    EXPECT_GE(clock.ticks_ms() - start, 1000 + 2000);
    EXPECT_EQ(w.taken_messages(), std::vector<int>{ui::WM_SCHEDULER_ANOTHER_STARTED});
}

INSTANTIATE_TEST_SUITE_P(Modes, ProbeTest,
                         ::testing::Values(ProbeCase{true, "scheduler.flg"},
                                           ProbeCase{false, "service.flg"}));

struct ThrowCase {
    bool service;
    int refresh_notes;
};

void PrintTo(const ThrowCase& c, std::ostream* os) {
    *os << (c.service ? "service" : "tray");
}

class ThrowingCheckTest : public WindowTest, public ::testing::WithParamInterface<ThrowCase> {};

TEST_P(ThrowingCheckTest, ACheckThatThrowsTriggersARebuild) {
    const ThrowCase& c = GetParam();
    scheduler::TaskwardenWindow& w =
        started(c.service ? std::vector<std::string>{"/SERVICE"} : std::vector<std::string>{});
    for (int i = 0; i < 3; ++i)
        tick();
    scheduler::ActionTable actions = scheduler::EngineActions();
    actions.run_program = [](scheduler::ActionCall&) { throw 7; };
    w.engine().set_actions(actions);
    folder.write_event(
        "01/03/26 08:00:00",
        run_now_keys("boom", c.service ? "UseCredentials=1" : "UseCredentials=0\nOwnerName=ann"), clock);
    w.engine().RebuildList(1);
    ASSERT_EQ(w.engine().list().size(), 1u);
    const int before = folder.count(",Refresh Complete (");

    tick();
    EXPECT_EQ(folder.count(",Refresh after checking ("), c.refresh_notes) << folder.log();
    EXPECT_EQ(folder.count(",Refresh Complete ("), before + 1);
    EXPECT_FALSE(w.engine().state().checking);
}

INSTANTIATE_TEST_SUITE_P(Modes, ThrowingCheckTest,
                         ::testing::Values(ThrowCase{true, 0}, ThrowCase{false, 1}));

// --- Messages ---

TEST_F(WindowTest, RunNowMessageRebuildsAndChecksAtOnce) {
    scheduler::TaskwardenWindow& w = started();
    const std::string event = folder.write_event(
        "01/03/26 08:00:00", run_now_keys("now", "UseCredentials=0\nOwnerName=ann"), clock);
    ui::post_window_message(&w, ui::WM_SCHEDULER_EVENT_DUE_NOW);
    pump();
    EXPECT_EQ(folder.key(event, "Executed"), "1");
    EXPECT_EQ(folder.key(event, "LastRunBy", "EventExecution"), "ann0");
    EXPECT_EQ(folder.count(",Run Task (ann),now,"), 1) << folder.log();
}

TEST_F(WindowTest, CloseMessageRunsTheShutDownAndEndsTheLoop) {
    scheduler::TaskwardenWindow& w = started({"/SERVICE"});
    ASSERT_TRUE(folder.has("Service.flg"));
    struct stat info {};
    ASSERT_EQ(::stat(folder.events().c_str(), &info), 0); // made by the start-up
    EXPECT_EQ(info.st_mode & 0777, 0770u);
    ui::post_window_message(&w, ui::WM_SCHEDULER_CLOSE);
    pump();
    EXPECT_TRUE(w.closed());
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(folder.has("Service.flg"));
    EXPECT_EQ(folder.count(",TW Service Destroy ("), 1);
    w.Tick(); // nothing after the close
    w.Close();
    EXPECT_EQ(quits, 1);

    window.reset();
    scheduler::TaskwardenWindow& tray = started();
    ASSERT_TRUE(folder.has("ann.flg"));
    tray.OnMessage(ui::WM_SCHEDULER_CLOSE);
    pump();
    EXPECT_FALSE(folder.has("Scheduler.flg"));
    EXPECT_FALSE(folder.has("ann.flg"));
    EXPECT_TRUE(folder.has("Update.flg"));
    EXPECT_EQ(folder.count(",TW Tray-Icon Destroy ("), 1);
    EXPECT_EQ(folder.count(",Check Special Event=12 ("), 1);
}

TEST_F(WindowTest, ShutdownHelperStartsHalfASecondLaterOnlyWhenItExists) {
    scheduler::TaskwardenWindow& w = started();
    std::int64_t start = clock.ticks_ms();
    w.OnMessage(ui::WM_SCHEDULER_HALT_PANEL);
    EXPECT_GE(clock.ticks_ms() - start, 500);
    EXPECT_TRUE(launcher.calls().empty());

    folder.install_helper("haltpanel");
    start = clock.ticks_ms();
    w.OnMessage(ui::WM_SCHEDULER_HALT_PANEL);
    EXPECT_GE(clock.ticks_ms() - start, 500);
    ASSERT_EQ(launcher.calls().size(), 1u);
    EXPECT_EQ(launcher.calls()[0].program, "haltpanel.exe");
    EXPECT_TRUE(launcher.calls()[0].arguments.empty());
    EXPECT_FALSE(launcher.calls()[0].waited);
}

TEST_F(WindowTest, LogonMessageRunsTheLogonEvents) {
    const std::string logon =
        folder.write_event("01/03/26 08:00:00", "CronType=9\nTaskName=hello\nRepeatType=16", clock);
    scheduler::TaskwardenWindow& w = started();
    EXPECT_EQ(folder.key(logon, "RunNowFlag"), "<missing>");
    w.OnMessage(ui::WM_SCHEDULER_LOGON);
    EXPECT_EQ(folder.count(",Check for logon events ("), 1);
    EXPECT_EQ(folder.count(",Check Special Event=16 ("), 1);
    EXPECT_EQ(folder.key(logon, "RunNowFlag"), "1");
    w.OnMessage(9999); // not a message of this window
    EXPECT_EQ(w.taken_messages(), std::vector<int>{ui::WM_SCHEDULER_LOGON});
}

TEST_F(WindowTest, AClockThatJumpsToAnotherDayIsATimeChange) {
    scheduler::TaskwardenWindow& w = started();
    tick();
    clock.advance_ms(1500); // late, but no change of the time
    w.Tick();
    EXPECT_EQ(folder.count(",Time Change ("), 0);
    const int before = folder.count(",Refresh Complete (");
    clock.set(window_at(2026, 3, 9, 15, 30, 0));
    w.Tick();
    EXPECT_EQ(folder.count(",Time Change ("), 1) << folder.log();
    EXPECT_EQ(folder.count(",Refresh Complete ("), before + 1);
    clock.set(window_at(2026, 3, 9, 9, 0, 0)); // moved back within the same day: nothing
    w.Tick();
    EXPECT_EQ(folder.count(",Time Change ("), 1);
}

struct SessionEndCase {
    bool service;
    bool logoff;
    std::vector<std::string> lines;
    bool closes;
};

void PrintTo(const SessionEndCase& c, std::ostream* os) {
    *os << (c.service ? "service" : "tray") << (c.logoff ? " log-off" : " shut-down");
}

class SessionEndTest : public WindowTest, public ::testing::WithParamInterface<SessionEndCase> {};

TEST_P(SessionEndTest, TheQueryAndEndStepsRunAndTheShutdownIsNotHeld) {
    const SessionEndCase& c = GetParam();
    folder.write_event("01/03/26 08:00:00", "CronType=9\nTaskName=bye\nRepeatType=13\nOwnerName=ann", clock);
    folder.install_helper("haltpanel");
    scheduler::TaskwardenWindow& w =
        started(c.service ? std::vector<std::string>{"/SERVICE"} : std::vector<std::string>{});
    w.OnSessionEnd(c.logoff);
    pump();
    for (const std::string& line : c.lines)
        EXPECT_EQ(folder.count("," + line + " ("), 1) << line << "\n" << folder.log();
    EXPECT_EQ(w.closed(), c.closes);
    if (c.service) {
        EXPECT_TRUE(launcher.calls().empty());
        EXPECT_FALSE(folder.has("TWSHUTDOWN.FLG"));
        return;
    }
    // The tray's own shutdown events are listed and the helper started, without a veto.
    EXPECT_EQ(testsupport::read_whole_file(folder.events("TWSHUTDOWN.FLG")), "*bye\r\n");
    ASSERT_EQ(launcher.calls().size(), 1u);
    EXPECT_EQ(launcher.calls()[0].program, "haltpanel.exe");
    EXPECT_FALSE(folder.has("Scheduler.flg"));
    EXPECT_FALSE(folder.has("ann.flg"));
    EXPECT_TRUE(folder.has("Update.flg"));
}

INSTANTIATE_TEST_SUITE_P(
    Modes, SessionEndTest,
    ::testing::Values(
        SessionEndCase{false,
                       true,
                       {"TW QUERY Tray-Icon End-Session", "Logoff", "TW Tray-Icon QUERY ShutDown",
                        "TW Tray-Icon End-Session", "TW Tray-Icon LogOff"},
                       true},
        SessionEndCase{false,
                       false,
                       {"Shutdown - Query End Session", "TW Tray-Icon ShutDown", "TW Tray-Icon Destroy"},
                       true},
        SessionEndCase{true,
                       false,
                       {"TW Service QUERY End-Session", "Shutdown - Query End Session",
                        "TW Service QUERY ShutDown", "TW Service End-Session", "TW Service Detect ShutDown"},
                       false}));

TEST_F(WindowTest, AnEscapedFailureRestartsOnlyTheTray) {
    scheduler::TaskwardenWindow& service = started({"/SERVICE"});
    service.RecoverFromEscape();
    EXPECT_EQ(folder.count(",WinMain Stopped Unexpectedly, Restarting... (ann_svc)*"), 1) << folder.log();
    EXPECT_EQ(folder.count("Restarting " + dir.path()), 0);
    EXPECT_TRUE(launcher.calls().empty());
    window.reset();

    scheduler::TaskwardenWindow& tray = started();
    tray.RecoverFromEscape();
    EXPECT_EQ(folder.count(",WinMain Stopped Unexpectedly, Restarting... (ann)"), 1);
    EXPECT_EQ(folder.count(",Restarting " + dir.path() + "\\taskwarden.exe (ann)"), 1) << folder.log();
    ASSERT_EQ(launcher.calls().size(), 1u);
    EXPECT_EQ(launcher.calls()[0].program, "taskwarden.exe");
    EXPECT_EQ(launcher.calls()[0].arguments, std::vector<std::string>{"/RESTART"});
}

// --- Power ---

TEST_F(WindowTest, SleepStopsTheTimerAndRebuildsUntilTheResume) {
    scheduler::TaskwardenWindow& w = started();
    w.StartTimer();
    w.OnSleep(true);
    EXPECT_FALSE(w.timer_active());
    EXPECT_EQ(folder.count(",PowerBroadcast=4 ("), 1);
    EXPECT_EQ(folder.count(",PowerSave=Timer Stopped ("), 1);
    EXPECT_FALSE(w.engine().state().timer_running);
    const int before = folder.count(",Refresh Complete (");
    w.engine().RebuildList(1);
    EXPECT_EQ(folder.count(",Refresh Complete ("), before);

    folder.write_preferences("", "2");
    const int read_before = folder.count(",Refreshed Preferences (");
    w.OnSleep(false);
    EXPECT_EQ(folder.count(",Refreshed Preferences ("), read_before + 1);
    EXPECT_GT(folder.count(",Refresh Complete ("), before);
    EXPECT_EQ(folder.count(",PowerSave=Timer Started ("), 1);
    EXPECT_TRUE(w.engine().state().timer_running);
    EXPECT_TRUE(w.timer_active());
    EXPECT_TRUE(w.engine().state().refresh_allowed);
}

// --- Repository ---

TEST(TaskwardenRepository, UnitFileAndReadmeStartTheProgram) {
    const std::string unit = testsupport::read_whole_file(build_paths::taskwarden_unit());
    EXPECT_NE(unit.find("\nExecStart=/opt/cronvale/taskwarden /SERVICE\n"), std::string::npos);
    EXPECT_NE(unit.find("\nRestart=on-failure\n"), std::string::npos);
    const std::string readme = testsupport::read_whole_file(build_paths::readme());
    for (const char* line :
         {"    /opt/cronvale/taskwarden\n", "    /opt/cronvale/taskwarden /SERVICE\n",
          "CronvaleService.service /etc/systemd/system/", "systemctl enable --now CronvaleService"})
        EXPECT_NE(readme.find(line), std::string::npos) << line;
}

// --- The real program ---

// Peer sockets and the marker lock in this test's own folders, so no other run meets them.
class ProgramTest : public WindowTest {
protected:
    testsupport::TempDir sockets;
    std::string old_tmpdir;
    std::string old_runtime;

    void SetUp() override {
        WindowTest::SetUp();
        if (const char* t = std::getenv("TMPDIR")) old_tmpdir = t;
        if (const char* r = std::getenv("XDG_RUNTIME_DIR")) old_runtime = r;
        ::setenv("TMPDIR", sockets.path().c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", sockets.path().c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    void TearDown() override {
        window.reset();
        for (testsupport::ChildProcess* child : {&first, &second})
            if (child->running()) {
                child->kill(SIGTERM);
                if (!exit_code_within(*child, 3000)) child->kill();
            }
        restore("TMPDIR", old_tmpdir);
        restore("XDG_RUNTIME_DIR", old_runtime);
    }
    static void restore(const char* name, const std::string& value) {
        if (value.empty())
            ::unsetenv(name);
        else
            ::setenv(name, value.c_str(), 1);
    }
    std::string user() const { return scheduler::CurrentUserName(); }

    testsupport::ChildProcess first;
    testsupport::ChildProcess second;
};

struct SecondStartCase {
    std::vector<std::string> arguments;
    std::vector<int> taken;
    bool logon_events;
};

void PrintTo(const SecondStartCase& c, std::ostream* os) {
    *os << "{";
    for (const std::string& a : c.arguments)
        *os << " " << a;
    *os << " }";
}

class SecondStartTest : public ProgramTest, public ::testing::WithParamInterface<SecondStartCase> {};

TEST_P(SecondStartTest, ASecondTrayStartTellsTheRunningOneAndEnds) {
    const SecondStartCase& c = GetParam();
    const std::string logon =
        folder.write_event("01/03/26 08:00:00", "CronType=9\nTaskName=hi\nRepeatType=16", clock);
    scheduler::TaskwardenWindow& w = open();
    ASSERT_TRUE(w.Listen());
    w.StartUp();
    second.start(folder.install_program(), c.arguments);
    EXPECT_EQ(exit_code_within(second), std::optional<int>(0));
    EXPECT_TRUE(eventually([&] { return w.taken_messages() == c.taken; }, 3000));
    EXPECT_EQ(folder.key(logon, "RunNowFlag") == "1", c.logon_events);
    EXPECT_EQ(folder.count("TW Tray-Icon Start"), 1); // the second never started up
}

INSTANTIATE_TEST_SUITE_P(
    Arguments, SecondStartTest,
    ::testing::Values(SecondStartCase{{}, {ui::WM_SCHEDULER_ANOTHER_STARTED}, false},
                      SecondStartCase{
                          {"/logon"}, {ui::WM_SCHEDULER_ANOTHER_STARTED, ui::WM_SCHEDULER_LOGON}, true}));

TEST_F(ProgramTest, RestartStartsBesideARunningTrayAndServiceIgnoresLogon) {
    scheduler::TaskwardenWindow& w = open();
    ASSERT_TRUE(w.Listen());
    w.StartUp();
    const std::string program = folder.install_program();

    second.start(program, {"/RESTART"});
    EXPECT_TRUE(eventually([&] { return folder.count("TW Tray-Icon Start 3.73") == 2; })) << folder.log();
    EXPECT_TRUE(second.running());
    EXPECT_TRUE(w.taken_messages().empty());

    // Once the running window is gone the restarted copy takes the name on a tick.
    w.Close();
    EXPECT_TRUE(eventually([] { return native::PeerChannel::find("taskwarden"); }, 4000));
    EXPECT_TRUE(native::PeerChannel::post("taskwarden", ui::WM_SCHEDULER_CLOSE, 0, 0));
    EXPECT_EQ(exit_code_within(second), std::optional<int>(0));

    first.start(program, {"/SERVICE", "/LOGON"});
    EXPECT_TRUE(eventually([&] { return folder.count("TW Service Start 3.73") == 1; })) << folder.log();
    EXPECT_TRUE(native::PeerChannel::post("taskwarden Service", ui::WM_SCHEDULER_CLOSE, 0, 0));
    EXPECT_EQ(exit_code_within(first), std::optional<int>(0));
    EXPECT_EQ(folder.count("Check for logon events"), 0);
}

TEST_F(ProgramTest, TheServiceRunsARunNowEventAndClosesOnMessage) {
    const std::string me = user();
    platform::SystemClock real;
    testsupport::make_dirs(folder.events());
    const std::string event =
        folder.write_event("01/03/26 08:00:00", run_now_keys("svc-job", "UseCredentials=1"), real);
    first.start(folder.install_program(), {"/SERVICE"});

    EXPECT_TRUE(eventually([&] { return folder.key(event, "Executed") == "1"; })) << folder.log();
    EXPECT_TRUE(eventually([&] { return folder.count(",Run Task (" + me + "_svc)*,svc-job,") == 1; }))
        << folder.log();
    EXPECT_EQ(folder.key(event, "LastRunBy", "EventExecution"), me + "_svc0");
    EXPECT_TRUE(folder.has("Service.flg"));

    EXPECT_TRUE(native::PeerChannel::post("taskwarden Service", ui::WM_SCHEDULER_CLOSE, 0, 0));
    EXPECT_EQ(exit_code_within(first), std::optional<int>(0));
    EXPECT_FALSE(folder.has("Service.flg"));
    EXPECT_EQ(folder.count(",TW Service Destroy (" + me + "_svc)*"), 1);
}

TEST_F(ProgramTest, TrayAndServiceOnOneFolderRunEachTheirOwnEvents) {
    const std::string me = user();
    platform::SystemClock real;
    const std::string program = folder.install_program();
    first.start(program, {});
    ASSERT_TRUE(eventually([&] { return folder.has(me + ".flg") && folder.has("Scheduler.flg"); }))
        << folder.log();
    second.start(program, {"/SERVICE"});
    // The service's start deletes the flag files; the tray makes its own again.
    ASSERT_TRUE(eventually([&] {
        return folder.count("TW Service Start") == 1 && folder.has(me + ".flg") &&
               folder.has("Scheduler.flg") && folder.has("Service.flg") && !folder.has("Update.flg");
    })) << folder.log();

    const std::string service_job =
        folder.write_event("01/03/26 08:00:00", run_now_keys("svc-job", "UseCredentials=1"), real);
    const std::string tray_job = folder.write_event(
        "01/03/26 08:00:01", run_now_keys("tray-job", "UseCredentials=0\nOwnerName=" + me), real);
    // Both instances are told at once (message 4025) and build their lists while the claims
    // lock is held here, so that each sees both events set to run now whichever claims first.
    platform::fs::File claims(folder.events("claims.lck"), platform::fs::OpenMode::OpenOrCreate);
    ASSERT_TRUE(claims.try_lock(0, 0));
    ASSERT_TRUE(native::PeerChannel::post("taskwarden", ui::WM_SCHEDULER_EVENT_DUE_NOW, 0, 0));
    ASSERT_TRUE(native::PeerChannel::post("taskwarden Service", ui::WM_SCHEDULER_EVENT_DUE_NOW, 0, 0));
    // A list's log line: "...,<title>,,,, NextRun:<when> (<instance>)".
    const auto listed = [&](const std::string& title, const std::string& instance) {
        const std::string all = folder.log();
        for (std::size_t at = all.find("," + title + ",,,, NextRun:"); at != std::string::npos;
             at = all.find("," + title + ",,,, NextRun:", at + 1)) {
            const std::size_t end = all.find('\n', at);
            if (all.substr(at, end - at).find(" (" + instance + ")") != std::string::npos) return true;
        }
        return false;
    };
    const bool both_built = eventually([&] {
        return listed("svc-job", me) && listed("tray-job", me) && listed("svc-job", me + "_svc") &&
               listed("tray-job", me + "_svc");
    });
    claims.unlock(0, 0);
    ASSERT_TRUE(both_built) << folder.log();

    EXPECT_TRUE(eventually([&] {
        return folder.key(service_job, "Executed") == "1" && folder.key(tray_job, "Executed") == "1";
    })) << folder.log();
    EXPECT_EQ(folder.key(service_job, "LastRunBy", "EventExecution"), me + "_svc0");
    const std::string tray_key = folder.key(tray_job, "LastRunBy", "EventExecution");
    EXPECT_EQ(tray_key.rfind(me, 0), 0u);
    EXPECT_NE(tray_key, me + "_svc0");
    // The tray passed the service's event: its own key is there beside the service's.
    EXPECT_TRUE(eventually([&] {
        return folder.key(service_job, tray_key, "EventExecution") != "<missing>";
    })) << testsupport::read_whole_file(folder.events(service_job))
        << folder.log();
    // Each event line goes out once its action is done.
    EXPECT_TRUE(eventually([&] {
        return folder.count(",Run Task (" + me + "_svc)*,svc-job,") == 1 &&
               folder.count(",Run Task (" + me + "),tray-job,") == 1;
    })) << folder.log();

    // A tray instance ends its session on SIGTERM, as at a log-off.
    first.kill(SIGTERM);
    EXPECT_EQ(exit_code_within(first), std::optional<int>(0));
    EXPECT_EQ(folder.count(",TW Tray-Icon LogOff (" + me + ")"), 1);
    EXPECT_FALSE(folder.has(me + ".flg"));
}

} // namespace
