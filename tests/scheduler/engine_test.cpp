// The engine over a temporary events folder, a fixed clock, a recording host and the
// stand-in idle-hook library: preferences, the daily list, missed events, run-now requests,
// claim pruning and the idle detector.
#include "ini_text.h"
#include "scheduler/engine.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "build_paths.h"
#include "moments.h"
#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "platform/native/native_library.h"
#include "platform/time/clock.h"
#include "scheduler/event_access.h"
#include "scheduler/file_tests.h"
#include "scheduler/text_forms.h"
#include "temp_dir.h"

namespace {

using platform::TDateTime;
using schedtest::at;

class EngineRecordingHost final : public scheduler::EngineHost {
public:
    std::vector<int> posted;
    int list_notices = 0;
    std::vector<std::pair<std::string, std::string>> launches;
    std::vector<scheduler::HotKeySettings> hot_keys;
    std::optional<scheduler::CursorPosition> cursor = scheduler::CursorPosition{100, 200};

    void PostOwnMessage(int message) override { posted.push_back(message); }
    void NotifyListWindow() override { ++list_notices; }
    void LaunchGui(std::string_view letter, std::string_view argument) override {
        launches.emplace_back(letter, argument);
    }
    void RegisterHotKeys(const scheduler::HotKeySettings& keys) override { hot_keys.push_back(keys); }
    std::optional<scheduler::CursorPosition> CursorPos() override { return cursor; }
    void UpdateTrayIcon() override {}

    int count(int message) const {
        return static_cast<int>(std::count(posted.begin(), posted.end(), message));
    }
};

std::string engine_ini_text(const std::string& section, const std::string& keys) {
    return scheduler_test::ini_text(section, keys);
}

// A daily rule at one hour.
std::string engine_daily_at(int hour) {
    return "RepeatType=2\nHoursRepeatType=1\nSelectedHours=" + std::to_string(hour) +
           "\nMinsRepeatType=1\nSelectedMins=0\n";
}

class EngineTest : public testsupport::DataDirTest {
protected:
    platform::FixedClock clock{at(2026, 3, 6, 10)};
    EngineRecordingHost host;
    std::string log_path = dir.file("tw.log");
    std::unique_ptr<scheduler::Engine> engine;

    void SetUp() override {
        testsupport::make_dirs(dir.file("Events"));
        write_preferences("PDT=1\n");
    }

    void write_preferences(const std::string& keys) {
        testsupport::write_text_file(dir.file("Preferences.ini"),
                                     engine_ini_text("Preferences", "LogFile=true\nLogFileName=" + log_path +
                                                                        "\nLogEventsOnly=false\n" + keys));
    }

    scheduler::Engine& start(bool service = false, std::string drivers = {}) {
        scheduler::EngineSetup setup;
        setup.service_mode = service;
        setup.user_name = "ann";
        setup.program_folder = dir.path();
        setup.drivers_folder = drivers.empty() ? dir.file("no_drivers") : std::move(drivers);
        engine = std::make_unique<scheduler::Engine>(std::move(setup), clock, host);
        engine->ReadPreferences();
        return *engine;
    }

    // Writes an event whose file is named from its identity; answers the file name.
    std::string write_event(const std::string& cron_id, const std::string& keys,
                            const std::string& more = {}) {
        const std::string name = scheduler::EventFileName(cron_id, clock) + ".INI";
        testsupport::write_text_file(event_path(name),
                                     engine_ini_text("EventInfo", "CronID=" + cron_id + "\n" + keys) + more);
        return name;
    }
    std::string event_path(const std::string& name) const { return dir.file("Events/" + name); }
    std::string event_key(const std::string& name, const std::string& key,
                          const std::string& section = "EventInfo") {
        return platform::IniFile(event_path(name)).ReadString(section, key, "<missing>");
    }
    std::string overdue(const std::string& section, const std::string& key) {
        return platform::IniFile(dir.file("Events/Overdue.twp")).ReadString(section, key, "<missing>");
    }
    bool logged(const std::string& text) const {
        const std::string log = testsupport::read_whole_file(log_path);
        return log.find("," + text + " (ann") != std::string::npos;
    }
    std::vector<std::string> listed() const {
        std::vector<std::string> names;
        for (const scheduler::EventListEntry& e : engine->list())
            names.push_back(e.file_name);
        return names;
    }
};

TEST_F(EngineTest, StateFollowsTheMode) {
    scheduler::Engine& tray = start();
    EXPECT_EQ(tray.state().class_name, "taskwarden");
    EXPECT_EQ(tray.state().instance_name, "ann");
    EXPECT_FALSE(tray.state().no_tray_icon);
    EXPECT_TRUE(tray.state().refresh_allowed);
    scheduler::Engine& service = start(true);
    EXPECT_EQ(service.state().class_name, "taskwarden Service");
    EXPECT_EQ(service.state().instance_name, "ann_svc");
    EXPECT_TRUE(service.state().no_tray_icon);
    EXPECT_EQ(service.state().folders.events_folder, scheduler::scheduler_folders(dir.path()).events_folder);
}

TEST_F(EngineTest, CorruptEventFileIsDeletedAtTheNextRebuild) {
    testsupport::write_text_file(event_path("2026111.INI"),
                                 engine_ini_text("EventInfo", "CronID=01/01/26 01:01:01\nTaskName=x"));
    scheduler::Engine& e = start();
    e.RebuildList(1);
    EXPECT_FALSE(platform::fs::file_exists(event_path("2026111.INI")));
    EXPECT_TRUE(logged("Deleting Corrupt File=" +
                       scheduler::JoinPath(e.state().folders.events_folder, "2026111.INI")));
    EXPECT_TRUE(e.list().empty());
    EXPECT_TRUE(logged("Refresh Complete"));
    EXPECT_FALSE(e.state().refreshing);
}

TEST_F(EngineTest, ListHoldsTodayAndTomorrowOccurrencesAndRunNow) {
    const std::string later =
        write_event("01/03/26 08:00:00", "CronType=1\nRepeatType=0\nDate=08/03/26\nTimeHH=9");
    const std::string logon = write_event("01/03/26 08:00:01", "CronType=1\nRepeatType=16\nDate=01/01/20");
    const std::string run_now =
        write_event("01/03/26 08:00:02", "CronType=1\nRepeatType=0\nDate=01/01/28\nTimeHH=9\nRunNowFlag=1");
    const std::string today = write_event("01/03/26 08:00:03", "CronType=1\n" + engine_daily_at(12) +
                                                                   "OwnerName=bob\nRunLoggedOff=0");
    scheduler::Engine& e = start();
    e.RebuildList(1);
    EXPECT_EQ(listed(), (std::vector<std::string>{logon, run_now, today}));
    const scheduler::EventListEntry& entry = e.list().back();
    EXPECT_EQ(entry.next_run, at(2026, 3, 6, 12));
    EXPECT_EQ(entry.next_run_hour, "12");
    EXPECT_EQ(entry.owner_name, "bob");
    EXPECT_EQ(entry.run_logged_off, 0);
    EXPECT_EQ(entry.run_logged_on, 1);
    EXPECT_EQ(host.list_notices, 1);

    clock.set(at(2026, 3, 7, 0, 0, 5)); // past midnight: the event of the 8th is tomorrow's now
    e.RebuildList(1);
    EXPECT_EQ(listed(), (std::vector<std::string>{later, logon, run_now, today}));
    EXPECT_EQ(host.list_notices, 2);
}

TEST_F(EngineTest, NextRunIsWrittenOnlyWhenItChanged) {
    const std::string name =
        write_event("01/03/26 08:00:00", "CronType=1\n" + engine_daily_at(12) + "NextRun=01/03/26 12:00:00");
    scheduler::Engine& e = start();
    e.RebuildList(1);
    EXPECT_EQ(event_key(name, "NextRun"), "06/03/26 12:00:00");
    const std::string bytes = testsupport::read_whole_file(event_path(name));
    struct stat before {};
    ASSERT_EQ(::stat(event_path(name).c_str(), &before), 0);
    e.RebuildList(1);
    struct stat after {};
    ASSERT_EQ(::stat(event_path(name).c_str(), &after), 0);
    EXPECT_EQ(testsupport::read_whole_file(event_path(name)), bytes);
    EXPECT_EQ(after.st_ino, before.st_ino); // not even rewritten with the same bytes
}

TEST_F(EngineTest, ListLogShowsEachEntryWithoutCredentials) {
    const std::string task = write_event(
        "01/03/26 08:00:00", "CronType=1\n" + engine_daily_at(12) +
                                 "TaskName=Backup\nProgramName=tar\n"
                                 "Params=-c\nSendKeys={ENTER}\nAction2=1\nRunAsPassword=hidden-secret");
    const std::string watcher =
        write_event("01/03/26 08:00:01", "CronType=2\n" + engine_daily_at(13) +
                                             "TaskName=T\nWindowTitle=Notepad\n"
                                             "RunTask1=np\nAction1=2\nSendKeys1=x\nAction2=9");
    scheduler::Engine& e = start();
    e.RebuildList(1);
    EXPECT_TRUE(logged("***TW Refresh Todays+Tomorrows Event List****"));
    EXPECT_TRUE(logged(task + ",1,Backup,tar,-c,{ENTER},1 NextRun:06/03/26 12:00:00"));
    EXPECT_TRUE(logged(watcher + ",2,Notepad,np,2,x, NextRun:06/03/26 13:00:00"));
    EXPECT_TRUE(logged("***To Here****"));
    EXPECT_EQ(testsupport::read_whole_file(log_path).find("hidden-secret"), std::string::npos);

    scheduler::Engine& service = start(true);
    service.RebuildList(1);
    EXPECT_NE(testsupport::read_whole_file(log_path).find(
                  ",***TW SERVICE Refresh Todays+Tomorrows Event List**** (ann_svc)*"),
              std::string::npos);
}

TEST_F(EngineTest, RebuildDuringACheckStopsTheCheck) {
    scheduler::Engine& e = start();
    e.state().checking = true;
    e.RebuildList(1);
    EXPECT_FALSE(e.state().checking);
    EXPECT_TRUE(e.state().rebuilt_during_check);
    EXPECT_FALSE(e.state().refreshing);
    EXPECT_TRUE(logged("Refresh while checking"));
}

TEST_F(EngineTest, NothingIsRebuiltWhileRefreshIsNotAllowed) {
    write_event("01/03/26 08:00:00", "CronType=1\nRepeatType=16");
    scheduler::Engine& e = start();
    e.RebuildList(1);
    ASSERT_EQ(e.list().size(), 1u);
    testsupport::write_text_file(event_path("2026111.INI"), engine_ini_text("EventInfo", "TaskName=corrupt"));
    e.state().refresh_allowed = false;
    e.state().rebuilt_during_check = false;
    e.RebuildList(1);
    EXPECT_EQ(e.list().size(), 1u);
    EXPECT_TRUE(platform::fs::file_exists(event_path("2026111.INI")));
    EXPECT_FALSE(e.state().rebuilt_during_check);
    EXPECT_EQ(host.list_notices, 1);
}

// Missed events: each was due at 09:00 (its NextRun), the engine was stopped until 10:00.
TEST_F(EngineTest, MissedEventAtStartRunsNow) {
    const std::string name = write_event(
        "05/03/26 08:00:00", "CronType=1\n" + engine_daily_at(9) + "MissedEvent=1\nNextRun=06/03/26 09:00:00",
        "[EventExecution]\r\nann0=05/03/26 09:00:00\r\n");
    scheduler::Engine& e = start();
    e.RebuildList(0);
    EXPECT_TRUE(e.list().empty());
    EXPECT_EQ(overdue("OnStartup", name), "06/03/26 09:00:00");
    EXPECT_EQ(event_key(name, "NextRun"), "");

    e.ProcessOverdue(1);
    EXPECT_EQ(event_key(name, "RunNowFlag"), "1");
    EXPECT_EQ(event_key(name, "RunNowDelete"), "0");
    EXPECT_EQ(event_key(name, "Executed"), "0");
    EXPECT_FALSE(platform::IniFile(event_path(name)).SectionExists("EventExecution"));
    EXPECT_EQ(host.count(scheduler::kRunNowMessage), 1);
    EXPECT_TRUE(platform::fs::file_exists(dir.file("Events/update.flg")));
    EXPECT_EQ(overdue("OnStartup", name), "<missing>");

    e.RebuildList(1); // the run-now event is in the list whatever its date
    ASSERT_EQ(e.list().size(), 1u);
    EXPECT_EQ(e.list().front().run_now, 1);
}

TEST_F(EngineTest, MissedEventForAUserRunsAtTheirLogon) {
    const std::string name =
        write_event("05/03/26 08:00:00", "CronType=1\n" + engine_daily_at(9) +
                                             "MissedEvent=2\nRunUserOnly=1\nRunUserName=ann\n"
                                             "NextRun=06/03/26 09:00:00");
    scheduler::Engine& e = start();
    e.RebuildList(0);
    EXPECT_EQ(overdue("AfterLogonann", name), "06/03/26 09:00:00");
    EXPECT_EQ(overdue("AfterLogon", name), "<missing>");
    e.ProcessOverdue(1);
    EXPECT_EQ(event_key(name, "RunNowFlag"), "<missing>"); // not a start-up event

    e.ProcessOverdue(2);
    EXPECT_EQ(overdue("AfterLogonann", name), "<missing>");
    EXPECT_EQ(overdue("AfterLogon", name), "<missing>");
    EXPECT_EQ(event_key(name, "RunNowFlag"), "1");
    EXPECT_EQ(host.count(scheduler::kRunNowMessage), 1);
}

TEST_F(EngineTest, MissedEventToOfferStartsTheEditorWhileItsKeyRemains) {
    const std::string name = write_event("05/03/26 08:00:00", "CronType=1\n" + engine_daily_at(9) +
                                                                  "MissedEvent=3\nNextRun=06/03/26 09:00:00");
    scheduler::Engine& e = start();
    e.RebuildList(0);
    e.ProcessOverdue(3);
    EXPECT_EQ(host.launches, (std::vector<std::pair<std::string, std::string>>{{"O", ""}}));
    EXPECT_EQ(overdue("PromptAfterLogon", name), "06/03/26 09:00:00");
    EXPECT_EQ(event_key(name, "RunNowFlag"), "<missing>");

    platform::IniFile(event_path(name)).WriteString("EventInfo", "ExTime", "06/03/26 09:30:00");
    e.ProcessOverdue(3); // it ran meanwhile: dropped, and nothing left to offer
    EXPECT_EQ(overdue("PromptAfterLogon", name), "<missing>");
    EXPECT_EQ(host.launches.size(), 1u);
}

TEST_F(EngineTest, MissedEventThatRanMeanwhileIsDroppedWithoutRunning) {
    const std::string name = write_event("05/03/26 08:00:00", "CronType=1\n" + engine_daily_at(9) +
                                                                  "MissedEvent=1\nNextRun=06/03/26 09:00:00");
    scheduler::Engine& e = start();
    e.RebuildList(0);
    platform::IniFile(event_path(name)).WriteString("EventInfo", "ExTime", "06/03/26 09:30:00");
    e.ProcessOverdue(1);
    EXPECT_EQ(overdue("OnStartup", name), "<missing>");
    EXPECT_EQ(event_key(name, "RunNowFlag"), "<missing>");
    EXPECT_TRUE(host.posted.empty());
}

TEST_F(EngineTest, OnlyMissedEnabledEventsAreRecordedOnce) {
    const std::string recorded =
        write_event("05/03/26 08:00:00", "CronType=1\nMissedEvent=1\nNextRun=06/03/26 09:00:00");
    const std::string disabled =
        write_event("05/03/26 08:00:01", "CronType=1\nMissedEvent=1\nEnabled=0\nNextRun=06/03/26 09:00:00");
    const std::string not_asked = write_event("05/03/26 08:00:02", "CronType=1\nNextRun=06/03/26 09:00:00");
    const std::string not_yet =
        write_event("05/03/26 08:00:03", "CronType=1\nMissedEvent=1\nNextRun=06/03/26 11:00:00");
    const std::string ran =
        write_event("05/03/26 08:00:04",
                    "CronType=1\nMissedEvent=1\nNextRun=06/03/26 09:00:00\nExTime=06/03/26 09:00:00");
    const std::string never = write_event("05/03/26 08:00:05", "CronType=1\nMissedEvent=1\nNextRun=soon");
    testsupport::write_text_file(dir.file("Events/Overdue.twp"),
                                 "[OnStartup]\r\n" + recorded + "=01/03/26 09:00:00\r\n");
    scheduler::Engine& e = start();
    e.RebuildList(0);
    EXPECT_EQ(overdue("OnStartup", recorded), "01/03/26 09:00:00"); // an existing key is kept
    for (const std::string& name : {disabled, not_asked, not_yet, ran, never})
        EXPECT_EQ(overdue("OnStartup", name), "<missing>") << name;
    EXPECT_EQ(event_key(not_yet, "NextRun"), "06/03/26 11:00:00");
}

TEST_F(EngineTest, RunNowNeedsAnExistingEventOfTheFolder) {
    scheduler::Engine& e = start();
    EXPECT_FALSE(e.SetRunNow("2026111.INI"));
    testsupport::write_text_file(dir.file("outside.INI"), engine_ini_text("EventInfo", "CronType=1"));
    EXPECT_FALSE(e.SetRunNow("..\\outside.INI"));
    EXPECT_FALSE(e.SetRunNow("../outside.INI"));
    EXPECT_EQ(platform::IniFile(dir.file("outside.INI")).ReadString("EventInfo", "RunNowFlag", "<missing>"),
              "<missing>");
    EXPECT_TRUE(host.posted.empty());
    EXPECT_FALSE(platform::fs::file_exists(dir.file("Events/update.flg")));
}

struct EngineHolidayCase {
    const char* name;
    const char* value;
    std::vector<TDateTime> holidays;
    std::vector<std::string> lines;
};

void PrintTo(const EngineHolidayCase& c, std::ostream* os) {
    *os << c.name << ": Holidays=" << c.value;
}

class EngineHolidaysTest : public EngineTest, public ::testing::WithParamInterface<EngineHolidayCase> {};

TEST_P(EngineHolidaysTest, AreReadUpToTheFirstUnreadablePiece) {
    const EngineHolidayCase& c = GetParam();
    write_preferences(std::string("PDT=1\nHolidays=") + c.value);
    scheduler::Engine& e = start();
    EXPECT_EQ(e.holidays(), c.holidays);
    const std::string log = testsupport::read_whole_file(log_path);
    std::size_t lines = 0;
    for (std::size_t at = log.find(",Holiday="); at != std::string::npos; at = log.find(",Holiday=", at + 1))
        ++lines;
    EXPECT_EQ(lines, c.lines.size());
    for (const std::string& line : c.lines)
        EXPECT_TRUE(logged(line)) << line;
    EXPECT_TRUE(logged("Refreshed Preferences"));
}

INSTANTIATE_TEST_SUITE_P(Values, EngineHolidaysTest,
                         ::testing::Values(EngineHolidayCase{"two_dates",
                                                             "46375,46376",
                                                             {at(2026, 12, 19), at(2026, 12, 20)},
                                                             {"Holiday=19/12/26", "Holiday=20/12/26"}},
                                           EngineHolidayCase{"stops_at_a_word",
                                                             "45000,x,45001",
                                                             {at(2023, 3, 15)},
                                                             {"Holiday=15/03/23"}},
                                           EngineHolidayCase{"empty", "", {}, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTest, PreferencesAreReadAgainOnlyWhenTheStampChanges) {
    write_preferences("PDT=1\nWorkDays=31\nMultiThreaded=true\nGUIHotKey=3\nStartBeforeLogon=true");
    scheduler::Engine& e = start();
    EXPECT_EQ(e.calendar().work_days, 31);
    EXPECT_TRUE(e.preferences().multi_threaded);
    EXPECT_EQ(e.preference_stamp(), "1");
    EXPECT_EQ(e.log_settings().path, log_path);
    ASSERT_EQ(host.hot_keys.size(), 1u);
    EXPECT_EQ(host.hot_keys[0].gui_hot_key, 3);

    write_preferences("PDT=1\nWorkDays=127\nHolidays=46375");
    e.ReadPreferences();
    EXPECT_EQ(e.calendar().work_days, 31);
    EXPECT_TRUE(e.holidays().empty());
    EXPECT_EQ(host.hot_keys.size(), 1u);

    write_preferences("PDT=2\nWorkDays=127\nHolidays=46375\nLogFileSizeK=64");
    e.ReadPreferences();
    EXPECT_EQ(e.calendar().work_days, 127);
    EXPECT_EQ(e.holidays(), (std::vector<TDateTime>{at(2026, 12, 19)}));
    EXPECT_FALSE(e.preferences().multi_threaded);
    EXPECT_EQ(e.log_settings().size_limit_k, 64);
    EXPECT_EQ(host.hot_keys.size(), 2u);
}

TEST_F(EngineTest, PreferencesWithTheStartingStampAreNotRead) {
    write_preferences("PDT=0\nWorkDays=127");
    scheduler::Engine& e = start(true);
    EXPECT_EQ(e.calendar().work_days, 31);
    EXPECT_TRUE(e.log_settings().path.empty());
    EXPECT_TRUE(host.hot_keys.empty());
}

TEST_F(EngineTest, PruneClaimsKeepsTodayYesterdayAndTheLastRunner) {
    const std::string name =
        write_event("05/03/26 08:00:00", "CronType=1",
                    "[EventExecution]\r\nLastRunBy=bob0\r\nann0=06/03/26 09:00:00\r\n"
                    "ann_svc0=05/03/26 23:59:00\r\nbob0=03/03/26 09:00:00\r\njunk=never\r\n");
    scheduler::Engine& e = start();
    e.PruneClaims();
    const platform::IniFile ini(event_path(name));
    EXPECT_EQ(ini.ReadSection("EventExecution"), (std::vector<std::string>{"LastRunBy", "ann0", "ann_svc0"}));
}

// The idle detector with a special trigger that fires the idle events as the check loop will.
class EngineIdleTest : public EngineTest {
protected:
    std::vector<std::string> fired;

    scheduler::Engine& start_idle() {
        write_event("01/03/26 08:00:00", "CronType=0\nRepeatType=14\nIdleMins=5\nTaskName=idle5");
        write_event("01/03/26 08:00:01", "CronType=0\nRepeatType=14\nIdleMins=1\nTaskName=idle1");
        write_event("01/03/26 08:00:02", "CronType=0\nRepeatType=15\nIdleMins=5\nTaskName=cease5");
        write_event("01/03/26 08:00:03", "CronType=0\nRepeatType=15\nIdleMins=7\nTaskName=cease7");
        scheduler::Engine& e = start();
        e.RebuildList(1);
        e.set_special_trigger([this](scheduler::Engine& engine, std::string_view code) {
            for (const scheduler::EventListEntry& entry : engine.list()) {
                if (entry.repeat_kind != code) continue;
                const int mins = scheduler::ReadIdleMinutes(engine.state().folders, entry.identity);
                if (scheduler::IdleEventFires(code, mins, engine.state().idle_level))
                    fired.push_back(scheduler::ReadEventTitle(engine.state().folders, entry.identity));
            }
        });
        return e;
    }
    void ticks(scheduler::Engine& e, int count) {
        for (int i = 0; i < count; ++i)
            e.IdleTick(false);
    }
};

TEST_F(EngineIdleTest, StillCursorFiresIdleEventsAndMovingFiresCeaseEvents) {
    scheduler::Engine& e = start_idle();
    ticks(e, 1); // the first position read is a move
    EXPECT_EQ(e.state().last_cursor, (scheduler::CursorPosition{100, 200}));
    ticks(e, 5 * 60);
    EXPECT_EQ(e.state().idle_level, 5);
    EXPECT_EQ(fired, (std::vector<std::string>{"idle1", "idle5"}));
    ticks(e, 59);
    EXPECT_EQ(fired.size(), 2u);

    fired.clear();
    host.cursor = scheduler::CursorPosition{101, 200};
    ticks(e, 1);
    EXPECT_EQ(fired, (std::vector<std::string>{"cease5"}));
    EXPECT_EQ(e.state().idle_level, 0);
    EXPECT_EQ(e.state().idle_counter, 0);
    ticks(e, 1);
    EXPECT_EQ(fired.size(), 1u);
}

TEST_F(EngineIdleTest, UnreadableCursorCountsAsStill) {
    scheduler::Engine& e = start_idle();
    host.cursor.reset();
    ticks(e, 61);
    EXPECT_EQ(e.state().idle_counter, 61);
    EXPECT_EQ(fired, (std::vector<std::string>{"idle1"}));
}

TEST_F(EngineIdleTest, HookActivityCountsOnlyAboveThreeIdleSeconds) {
    scheduler::Engine& e = start_idle();
    e.state().hook_active = true;
    ticks(e, 4); // a move, then three still seconds
    EXPECT_TRUE(e.OnHookMessage(1537));
    EXPECT_EQ(e.state().idle_counter, 3);
    ticks(e, 1);
    EXPECT_FALSE(e.OnHookMessage(1541));
    EXPECT_EQ(e.state().idle_counter, 4);
    EXPECT_TRUE(e.OnHookMessage(scheduler::kUserMessage));
    EXPECT_EQ(e.state().idle_counter, 0);
    e.state().hook_active = false;
    ticks(e, 5);
    e.OnHookMessage(1546);
    EXPECT_EQ(e.state().idle_counter, 5);
}

// The hook library: the stand-in is opened here too (the same handle as the engine's), to see
// its calls and to report input.
class EngineHookTest : public EngineTest {
protected:
    std::string full = build_paths::idle_fakes() + "/full";
    platform::native::NativeLibrary fake = platform::native::NativeLibrary::load("TWPROC.DLL", full);

    void SetUp() override {
        EngineTest::SetUp();
        fake.function<void(int)>("FakeIdleReset")(0);
    }
    int attached(int kind) { return fake.function<int(int)>("FakeIdleAttachCalls")(kind); }
    int detached(int kind) { return fake.function<int(int)>("FakeIdleDetachCalls")(kind); }
    void two_idle_events() {
        write_event("01/03/26 08:00:00", "CronType=0\nRepeatType=14\nIdleMins=5");
        write_event("01/03/26 08:00:01", "CronType=0\nRepeatType=15\nIdleMins=5");
    }
};

TEST_F(EngineHookTest, IdleEventsStartTheHookAndARebuildWithoutThemStopsIt) {
    two_idle_events();
    scheduler::Engine& e = start(false, full);
    e.RebuildList(1);
    EXPECT_TRUE(e.state().hook_active);
    EXPECT_EQ(attached(1), 1);
    EXPECT_EQ(attached(2), 1);
    EXPECT_EQ(fake.function<int()>("FakeIdleReservedSeen")(), 0);
    EXPECT_TRUE(logged("Idle Event Count=2"));
    EXPECT_TRUE(logged("***Start Idle Keyboard Hook***"));

    EXPECT_EQ(fake.function<int(int, unsigned)>("FakeIdleReport")(2, 1538), 1);
    EXPECT_EQ(host.posted, (std::vector<int>{1538}));

    e.RebuildList(1); // still idle events: the hook stays as it is
    EXPECT_EQ(attached(1), 1);

    for (const std::string& name : {scheduler::EventFileName("01/03/26 08:00:00", clock),
                                    scheduler::EventFileName("01/03/26 08:00:01", clock)})
        platform::fs::remove_file(event_path(name + ".INI"));
    e.RebuildList(1);
    EXPECT_FALSE(e.state().hook_active);
    EXPECT_EQ(detached(1), 1);
    EXPECT_EQ(detached(2), 1);
    EXPECT_TRUE(logged("***Stop Idle Keyboard Hook***"));
    EXPECT_EQ(fake.function<int(int, unsigned)>("FakeIdleReport")(1, 1537), 0);
}

TEST_F(EngineHookTest, ServiceModeNeverStartsTheHook) {
    two_idle_events();
    scheduler::Engine& e = start(true, full);
    e.RebuildList(1);
    EXPECT_FALSE(e.state().hook_active);
    EXPECT_EQ(attached(1), 0);
    EXPECT_FALSE(logged("***Start Idle Keyboard Hook***"));
}

struct EngineHookFailureCase {
    const char* name;
    const char* variant; // empty: no library at all
    bool attach_fails;
    const char* line;
};

void PrintTo(const EngineHookFailureCase& c, std::ostream* os) {
    *os << c.name;
}

class EngineHookFailureTest : public EngineHookTest,
                              public ::testing::WithParamInterface<EngineHookFailureCase> {};

TEST_P(EngineHookFailureTest, LeavesTheHookInactive) {
    const EngineHookFailureCase& c = GetParam();
    fake.function<void(int)>("FakeIdleReset")(c.attach_fails ? 1 : 0);
    two_idle_events();
    const std::string drivers =
        *c.variant ? build_paths::idle_fakes() + "/" + c.variant : dir.file("no_drivers");
    scheduler::Engine& e = start(false, drivers);
    e.RebuildList(1);
    EXPECT_FALSE(e.state().hook_active);
    EXPECT_TRUE(logged(c.line));
    EXPECT_FALSE(logged("***Start Idle Keyboard Hook***"));
    EXPECT_TRUE(logged("Refresh Complete"));
}

INSTANTIATE_TEST_SUITE_P(
    Failures, EngineHookFailureTest,
    ::testing::Values(EngineHookFailureCase{"missing_library", "", false,
                                            "TWPROC.DLL Not Found, Idle events will not work"},
                      EngineHookFailureCase{"missing_entry", "no_last_error", false, "No Idle Receiver"},
                      EngineHookFailureCase{"attach_refused", "full", true, "Error setting keyboard hook"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
