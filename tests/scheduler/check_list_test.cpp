// The per-second check, the decision who runs an event, the execution claims, refresh
// requests, flag files, special events and the dispatch, over a temporary events folder, a
// fixed clock, a recording host and fake actions that record their calls.
#include "ini_text.h"
#include "scheduler/engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <mutex>
#include <ostream>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "child_process.h"
#include "moments.h"
#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "platform/time/clock.h"
#include "scheduler/event_access.h"
#include "scheduler/file_tests.h"
#include "scheduler/text_forms.h"
#include "temp_dir.h"

namespace {

using schedtest::at;

class CheckHost final : public scheduler::EngineHost {
public:
    std::vector<int> posted;
    int list_notices = 0;
    void PostOwnMessage(int message) override { posted.push_back(message); }
    void NotifyListWindow() override { ++list_notices; }
    void LaunchGui(std::string_view, std::string_view) override {}
    void RegisterHotKeys(const scheduler::HotKeySettings&) override {}
    std::optional<scheduler::CursorPosition> CursorPos() override { return std::nullopt; }
    void UpdateTrayIcon() override {}
};

// One recorded action call.
struct ActionSeen {
    std::string action;
    std::string title;
    bool on_worker = false;
    bool had_engine = false;
};

// An action table whose every entry records its call, then runs `then` (when set).
class FakeActions {
public:
    std::function<void(const std::string& action, scheduler::ActionCall& call)> then;

    scheduler::ActionTable table() {
        scheduler::ActionTable t;
        const auto fake = [this](const char* name) {
            return [this, name](scheduler::ActionCall& call) { record(name, call); };
        };
        t.show_reminder = fake("show_reminder");
        t.run_program = fake("run_program");
        t.run_program_as_user = fake("run_program_as_user");
        t.watch_window = fake("watch_window");
        t.shut_down = fake("shut_down");
        t.log_off = fake("log_off");
        t.log_on = fake("log_on");
        t.lock_workstation = fake("lock_workstation");
        t.unlock_workstation = fake("unlock_workstation");
        t.watch_file = fake("watch_file");
        t.enable_or_disable = fake("enable_or_disable");
        t.watch_process = fake("watch_process");
        t.check_privilege = fake("check_privilege");
        t.test_logon = fake("test_logon");
        return t;
    }
    std::vector<ActionSeen> seen() {
        const std::lock_guard guard(mutex_);
        return seen_;
    }
    std::vector<std::string> titles() {
        std::vector<std::string> out;
        for (const ActionSeen& s : seen())
            out.push_back(s.title);
        return out;
    }

    std::thread::id main_thread = std::this_thread::get_id();

private:
    void record(const std::string& name, scheduler::ActionCall& call) {
        {
            const std::lock_guard guard(mutex_);
            seen_.push_back({name, call.event.action.title, std::this_thread::get_id() != main_thread,
                             call.engine != nullptr});
        }
        if (then) then(name, call);
    }
    std::mutex mutex_;
    std::vector<ActionSeen> seen_;
};

std::string check_ini_text(const std::string& section, const std::string& keys) {
    return scheduler_test::ini_text(section, keys);
}

class CheckTest : public testsupport::DataDirTest {
protected:
    platform::FixedClock clock{at(2026, 3, 6, 10, 15, 5)};
    CheckHost host;
    FakeActions fakes;
    std::string log_path = dir.file("tw.log");
    std::vector<std::unique_ptr<scheduler::Engine>> engines;

    void SetUp() override {
        testsupport::make_dirs(dir.file("Events"));
        write_preferences("");
    }
    void write_preferences(const std::string& keys) {
        testsupport::write_text_file(
            dir.file("Preferences.ini"),
            check_ini_text("Preferences", "PDT=1\nLogFile=true\nLogFileName=" + log_path +
                                              "\nLogEventsOnly=false\n" + keys));
    }
    // An engine with the fake actions (real ones with `real_actions`).
    scheduler::Engine& start(const std::string& user = "ann", bool service = false,
                             bool real_actions = false) {
        scheduler::EngineSetup setup;
        setup.service_mode = service;
        setup.user_name = user;
        setup.program_folder = dir.path();
        setup.drivers_folder = dir.file("no_drivers");
        engines.push_back(std::make_unique<scheduler::Engine>(std::move(setup), clock, host));
        scheduler::Engine& e = *engines.back();
        if (!real_actions) e.set_actions(fakes.table());
        e.ReadPreferences();
        return e;
    }
    std::string write_event(const std::string& cron_id, const std::string& keys) {
        const std::string name = scheduler::EventFileName(cron_id, clock) + ".INI";
        testsupport::write_text_file(event_path(name),
                                     check_ini_text("EventInfo", "CronID=" + cron_id + "\n" + keys));
        return name;
    }
    std::string event_path(const std::string& name) const { return dir.file("Events/" + name); }
    std::string key(const std::string& name, const std::string& k, const std::string& section = "EventInfo") {
        return platform::IniFile(event_path(name)).ReadString(section, k, "<missing>");
    }
    void set_key(const std::string& name, const std::string& k, const std::string& value,
                 const std::string& section = "EventInfo") {
        platform::IniFile(event_path(name)).WriteString(section, k, value);
    }
    std::string log() const {
        return platform::fs::file_exists(log_path) ? testsupport::read_whole_file(log_path) : std::string();
    }
    int count_in_log(const std::string& text) const {
        const std::string all = log();
        int n = 0;
        for (std::size_t at = all.find(text); at != std::string::npos; at = all.find(text, at + 1))
            ++n;
        return n;
    }
    void flag(const std::string& name) { testsupport::write_text_file(dir.file("Events/" + name), ""); }
    std::string events_folder() const { return dir.file("Events"); }
};

constexpr const char* kDueAt1015 = "CronType=9\nTaskName=due\nRepeatType=2\nHoursRepeatType=1\nSelectedHours="
                                   "10\nMinsRepeatType=1\nSelectedMins=15";

TEST_F(CheckTest, EventDueAt1015RunsDuringThatMinuteOnly) {
    const std::string name = write_event("01/03/26 08:00:00", kDueAt1015);
    clock.set(at(2026, 3, 6, 10, 14, 30));
    scheduler::Engine& e = start();
    e.RebuildList(1);
    ASSERT_EQ(e.list().size(), 1u);
    e.CheckList();
    EXPECT_TRUE(fakes.seen().empty());

    clock.set(at(2026, 3, 6, 10, 15, 1));
    e.CheckList();
    ASSERT_EQ(fakes.titles(), (std::vector<std::string>{"due"}));
    EXPECT_EQ(key(name, "Executed"), "1");
    EXPECT_EQ(key(name, "ExTime"), "06/03/26 10:15:01");
    EXPECT_EQ(key(name, "LastRunBy", "EventExecution"), "ann0");
    EXPECT_FALSE(e.state().checking);
    EXPECT_FALSE(e.log_settings().check_running);

    for (int second : {2, 40, 59}) {
        clock.set(at(2026, 3, 6, 10, 15, second));
        e.CheckList();
    }
    clock.set(at(2026, 3, 6, 10, 16, 0));
    e.CheckList();
    EXPECT_EQ(fakes.seen().size(), 1u);
}

TEST_F(CheckTest, EntryOfAnotherDayIsNotRun) {
    write_event("01/03/26 08:00:00", kDueAt1015);
    scheduler::Engine& e = start();
    e.RebuildList(1);
    ASSERT_EQ(e.list().size(), 1u);
    e.list()[0].next_run = at(2026, 3, 7, 10, 15); // same hour and minute, tomorrow
    e.CheckList();
    EXPECT_TRUE(fakes.seen().empty());
}

TEST_F(CheckTest, RunNowEventsRunAtTheNextCheckWhateverTheirSchedule) {
    const std::string logon = write_event(
        "01/03/26 08:00:00", "CronType=9\nTaskName=logon\nRepeatType=16\nRunNowFlag=1\nRunNowDelete=1");
    const std::string later =
        write_event("01/03/26 08:00:01",
                    "CronType=9\nTaskName=later\nRepeatType=0\nDate=01/01/28\nTimeHH=9\nRunNowFlag=1");
    scheduler::Engine& e = start();
    e.RebuildList(1);
    e.CheckList();
    EXPECT_EQ(fakes.titles(), (std::vector<std::string>{"logon", "later"}));
    const std::string logon_path = scheduler::JoinPath(e.state().folders.events_folder, logon);
    EXPECT_FALSE(platform::fs::file_exists(event_path(logon)));
    EXPECT_EQ(count_in_log(",Delete Run Now or Run Once Record:" + logon_path + " (ann)"), 1);
    EXPECT_EQ(count_in_log("Delete Record Failed"), 0);
    EXPECT_EQ(key(later, "RunNowFlag"), "0");
    EXPECT_EQ(key(later, "OldRunNowFlag"), "1");

    clock.advance_ms(1000);
    e.CheckList();
    EXPECT_EQ(fakes.seen().size(), 2u); // each ran once
}

TEST_F(CheckTest, AFileItsCronIdDoesNotNameIsNotRunNorMarkedAndTheLogSaysWhy) {
    // Written by hand under a name of its own, and a copy of a real event under another name.
    testsupport::write_text_file(event_path("backup.INI"),
                                 check_ini_text("EventInfo", "CronID=01/03/26 08:00:00\nCronType=9\nTaskName=by "
                                                             "hand\nRepeatType=0\nDate=01/01/28\nRunNowFlag=1"));
    const std::string real = write_event("01/03/26 08:00:01", "CronType=9\nTaskName=real\nRepeatType=0\n"
                                                              "Date=01/01/28\nRunNowFlag=1");
    testsupport::write_text_file(event_path("copy.INI"), testsupport::read_whole_file(event_path(real)));
    // A name in other letter case still names the file.
    std::string lower_name = scheduler::EventFileName("01/03/26 08:00:02", clock) + ".ini";
    testsupport::write_text_file(event_path(lower_name),
                                 check_ini_text("EventInfo", "CronID=01/03/26 08:00:02\nCronType=9\nTaskName="
                                                             "lower\nRepeatType=0\nDate=01/01/28\nRunNowFlag=1"));
    scheduler::Engine& e = start();
    e.RebuildList(1);
    ASSERT_EQ(e.list().size(), 4u);
    for (int second = 5; second < 9; ++second) {
        clock.set(at(2026, 3, 6, 10, 15, second));
        e.CheckList();
    }
    std::vector<std::string> titles = fakes.titles();
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles, (std::vector<std::string>{"lower", "real"}));
    for (const char* name : {"backup.INI", "copy.INI"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(key(name, "Executed"), "<missing>");
        EXPECT_EQ(key(name, "ExTime"), "<missing>");
    }
    EXPECT_EQ(key(real, "Executed"), "1");
    const std::string named = scheduler::EventFileName("01/03/26 08:00:00", clock) + ".INI";
    EXPECT_EQ(count_in_log(",Event file backup.INI not run: its CronID 01/03/26 08:00:00 names the file " + named +
                           " (ann)"),
              1);
    EXPECT_EQ(count_in_log(",Event file copy.INI not run: its CronID 01/03/26 08:00:01 names the file " + real +
                           " (ann)"),
              1);
    EXPECT_EQ(count_in_log("not run: its CronID"), 2);
    // The request nobody could take is given up as every such request is.
    EXPECT_EQ(key("backup.INI", "RunNowFlag"), "0");
}

// One row of the decision table, in one instance with the flag files present.
struct DecisionCase {
    std::string label;
    std::string user;
    bool service = false;
    std::string keys;               // UseCredentials, RunLoggedOff, RunLoggedOn, owner ...
    std::vector<std::string> flags; // flag files of the events folder
    std::string trace;
    bool runs = false;
    bool remote = false; // a remote Terminal Services session with tag "2"
};

void PrintTo(const DecisionCase& c, std::ostream* os) {
    *os << c.label << " (" << (c.service ? "service" : "tray ") << c.user << ": " << c.trace << ")";
}

class DecisionTableTest : public CheckTest, public ::testing::WithParamInterface<DecisionCase> {};

TEST_P(DecisionTableTest, RunsOrPassesWithItsTrace) {
    const DecisionCase& c = GetParam();
    const std::string name = write_event(
        "01/03/26 08:00:00", "CronType=9\nTaskName=t\nRepeatType=0\nDate=01/01/28\nRunNowFlag=1\n" + c.keys);
    for (const std::string& f : c.flags)
        flag(f);
    scheduler::Engine& e = start(c.user, c.service);
    if (c.remote) {
        e.state().terminal_services = true;
        e.state().remote_session = true;
        e.state().session_tag = "2";
    }
    e.RebuildList(1);
    e.CheckList();
    EXPECT_EQ(count_in_log(",CheckSequence=" + c.trace + " ("), 1) << log();
    EXPECT_EQ(fakes.seen().size(), c.runs ? 1u : 0u);
    const std::string me = e.claim_key();
    if (c.runs) {
        EXPECT_EQ(key(name, "LastRunBy", "EventExecution"), me);
        EXPECT_EQ(key(name, "RunNowFlag"), "0");
    } else {
        EXPECT_EQ(key(name, me, "EventExecution"), "06/03/26 10:15:05");
        EXPECT_EQ(key(name, "Executed"), "<missing>");
    }
}

const std::string kCred1 = "UseCredentials=1\n";
const std::string kBoth = "RunLoggedOff=1\nRunLoggedOn=1\n";
const std::string kOffOnly = "RunLoggedOff=1\nRunLoggedOn=0\n";
const std::string kOnOnly = "RunLoggedOff=0\nRunLoggedOn=1\n";
const std::string kNeither = "RunLoggedOff=0\nRunLoggedOn=0\n";
const std::string kForCarl = "RunUserOnly=1\nRunUserName=carl\n";
const std::string kForAnn = "RunUserOnly=1\nRunUserName=ann\nOwnerName=ann\n";

INSTANTIATE_TEST_SUITE_P(
    Rows, DecisionTableTest,
    ::testing::Values(
        DecisionCase{"credentials, both", "ann", true, kCred1 + kBoth, {}, "A1ABC", true},
        DecisionCase{"credentials 2, both", "ann", true, "UseCredentials=2\n" + kBoth, {}, "A2ABC", true},
        DecisionCase{"credentials, both, tray", "ann", false, kCred1 + kBoth, {}, "A1R", false},
        DecisionCase{"credentials, off, carl on",
                     "ann",
                     true,
                     kCred1 + kOffOnly + kForCarl,
                     {"carl.flg"},
                     "A1ABDEF",
                     true},
        DecisionCase{
            "credentials, off, nobody", "ann", true, kCred1 + kOffOnly + kForCarl, {}, "A1ABDEGH", true},
        DecisionCase{"credentials, off, other on",
                     "ann",
                     true,
                     kCred1 + kOffOnly + kForCarl,
                     {"scheduler.flg"},
                     "A1ABDEGI",
                     false},
        DecisionCase{
            "credentials, off, nobody, any user", "ann", true, kCred1 + kOffOnly, {}, "A1ABDJK", true},
        DecisionCase{"credentials, off, somebody",
                     "ann",
                     true,
                     kCred1 + kOffOnly,
                     {"scheduler.flg"},
                     "A1ABDJL",
                     false},
        DecisionCase{"credentials, on, nobody", "ann", true, kCred1 + kOnOnly, {}, "A1AMNO", false},
        DecisionCase{
            "credentials, on, somebody", "ann", true, kCred1 + kOnOnly, {"scheduler.flg"}, "A1AMNP", true},
        DecisionCase{"credentials, neither, carl on",
                     "ann",
                     true,
                     kCred1 + kNeither + kForCarl,
                     {"carl.flg"},
                     "A1AMQRS",
                     true},
        DecisionCase{"credentials, neither, carl off",
                     "ann",
                     true,
                     kCred1 + kNeither + kForCarl,
                     {},
                     "A1AMQRT",
                     false},
        DecisionCase{"credentials, neither", "ann", true, kCred1 + kNeither, {}, "A1AMQU", false},
        DecisionCase{"own, both", "ann", false, kBoth + "OwnerName=ann", {}, "AEFG", true},
        DecisionCase{"own in any case", "ann", false, kBoth + "OwnerName=ANN", {}, "AEFG", true},
        DecisionCase{"owner logged on", "bob", false, kBoth + "OwnerName=ann", {"ann.flg"}, "AEFHI", false},
        DecisionCase{
            "owner away, tray", "bob", false, kBoth + "OwnerName=ann", {"scheduler.flg"}, "AEFHJKM", true},
        DecisionCase{
            "owner away, service", "ann", true, kBoth + "OwnerName=ann", {"scheduler.flg"}, "AEFHJKL", false},
        DecisionCase{"nobody, service", "ann", true, kBoth + "OwnerName=ann", {}, "AEFHJN", true},
        DecisionCase{"run user is me", "ann", false, kOffOnly + kForAnn, {}, "AEFOPQ", true},
        DecisionCase{"run user's owner on", "bob", false, kOffOnly + kForAnn, {"ann.flg"}, "AEFOPR", false},
        DecisionCase{"run user away, tray", "bob", false, kOffOnly + kForAnn, {}, "AEFOPS", false},
        DecisionCase{"run user away, nobody", "ann", true, kOffOnly + kForAnn, {}, "AEFOPT", true},
        DecisionCase{"off, tray", "ann", false, kOffOnly, {}, "AEFOU", false},
        DecisionCase{"off, nobody", "ann", true, kOffOnly, {}, "AEFOV", true},
        DecisionCase{"on, nobody", "ann", true, kOnOnly, {}, "AEWX2", false},
        DecisionCase{"on, service", "ann", true, kOnOnly, {"scheduler.flg"}, "AEWXYZ", false},
        DecisionCase{"on, tray", "ann", false, kOnOnly, {}, "AEWXY1", true},
        DecisionCase{"neither, run user", "ann", false, kNeither + kForAnn, {}, "AEW345", true},
        DecisionCase{"neither, not the run user", "bob", false, kNeither + kForAnn, {}, "AEW346", false},
        DecisionCase{"neither", "ann", false, kNeither, {}, "AEW37", false},
        DecisionCase{"credentials 2 in a remote session",
                     "ann",
                     false,
                     "UseCredentials=2\n" + kBoth + "OwnerName=ann",
                     {},
                     "A9EFG",
                     true,
                     true}),
    [](const ::testing::TestParamInfo<DecisionCase>& info) { return "row" + std::to_string(info.index); });

TEST_F(CheckTest, LostClaimAppendsXAndPasses) {
    const std::string name =
        write_event("01/03/26 08:00:00", "CronType=9\nTaskName=t\nRepeatType=0\nDate=01/01/28\n"
                                         "RunNowFlag=1\nOwnerName=ann");
    scheduler::Engine& e = start();
    e.RebuildList(1);
    // Another instance ran it after this list was built.
    set_key(name, "Executed", "1");
    set_key(name, "ExTime", "06/03/26 10:15:00");
    e.CheckList();
    EXPECT_EQ(count_in_log(",CheckSequence=AEFGx ("), 1) << log();
    EXPECT_TRUE(fakes.seen().empty());
    EXPECT_EQ(key(name, "ann0", "EventExecution"), "06/03/26 10:15:05");
}

TEST_F(CheckTest, ClaimThatCannotGetTheLockIsLost) {
    const std::string name =
        write_event("01/03/26 08:00:00", "CronType=9\nTaskName=t\nRepeatType=0\nDate=01/01/28\n"
                                         "RunNowFlag=1\nOwnerName=ann");
    scheduler::Engine& e = start();
    e.RebuildList(1);
    platform::fs::File holder(dir.file("Events/claims.lck"), platform::fs::OpenMode::OpenOrCreate);
    ASSERT_TRUE(holder.try_lock(0, 0));
    const int sleeps = clock.sleeps();
    EXPECT_EQ(e.ClaimEventExecution(name), 0);
    EXPECT_GT(clock.sleeps(), sleeps); // it waited on the clock
    EXPECT_EQ(count_in_log(",Problem capturing execution status: " + name + " ("), 1);
    EXPECT_EQ(key(name, "Executed"), "<missing>");
    holder.unlock(0, 0);
    EXPECT_EQ(e.ClaimEventExecution(name), 1);
}

TEST_F(CheckTest, ClaimsInOneMinuteGoToTheFirstInstance) {
    const std::string name = write_event("01/03/26 08:00:00", "CronType=9\nRunNowFlag=1\nRunNowDelete=1");
    scheduler::Engine& tray = start("ann");
    scheduler::Engine& service = start("ann", true);
    EXPECT_EQ(tray.ClaimEventExecution(name), 1);
    EXPECT_EQ(key(name, "ExTime"), "06/03/26 10:15:05");
    EXPECT_EQ(key(name, "OldRunNowFlag"), "1");
    EXPECT_EQ(key(name, "RunNowDelete"), "0");
    clock.advance_ms(30 * 1000);
    EXPECT_EQ(service.ClaimEventExecution(name), 0);
    EXPECT_EQ(key(name, "LastRunBy", "EventExecution"), "ann0");
    clock.advance_ms(30 * 1000); // 10:16:05
    EXPECT_EQ(service.ClaimEventExecution(name), 1);
    EXPECT_EQ(key(name, "LastRunBy", "EventExecution"), "ann_svc0");
    EXPECT_EQ(key(name, "OldRunNowFlag"), "0");
    EXPECT_EQ(tray.ClaimEventExecution("missing.INI"), 0);

    set_key(name, "ExTime", "not a date");
    EXPECT_EQ(tray.ClaimEventExecution(name), 1);
}

TEST_F(CheckTest, TwoProcessesRunEachEventOnce) {
    constexpr int kEvents = 200;
    for (int i = 0; i < kEvents; ++i)
        testsupport::write_text_file(event_path("ev" + std::to_string(i) + ".INI"),
                                     check_ini_text("EventInfo", "CronType=9\nRunNowFlag=1"));
    const std::string helper = testsupport::helper_path("CLAIMER");
    testsupport::ChildProcess tray, service;
    tray.start(helper, {dir.path(), "ann", "0", std::to_string(kEvents)});
    service.start(helper, {dir.path(), "ann", "1", std::to_string(kEvents)});
    ASSERT_TRUE(tray.write_line("go"));
    ASSERT_TRUE(service.write_line("go"));
    std::set<std::string> ran;
    int twice = 0;
    for (testsupport::ChildProcess* child : {&tray, &service}) {
        for (;;) {
            const auto line = child->read_line(120000);
            ASSERT_TRUE(line.has_value());
            if (*line == "done") break;
            if (!ran.insert(*line).second) ++twice;
        }
        EXPECT_EQ(child->wait(), 0);
    }
    EXPECT_EQ(twice, 0);
    EXPECT_EQ(ran.size(), static_cast<std::size_t>(kEvents));
}

TEST_F(CheckTest, RefreshRequestIsReloadMarkDelete) {
    scheduler::Engine& ann = start("ann");
    scheduler::Engine& bob = start("bob");
    EXPECT_EQ(ann.TakeRefreshRequest(), 0);
    ASSERT_TRUE(scheduler::CreateFlag(ann.state().folders, scheduler::kUpdateFlagName)); // "update.flg"
    EXPECT_EQ(ann.TakeRefreshRequest(), 1);
    EXPECT_EQ(ann.TakeRefreshRequest(), 0);
    EXPECT_EQ(bob.TakeRefreshRequest(), 1); // its own section
    const platform::IniFile ini(dir.file("Events/update.flg"));
    EXPECT_EQ(ini.ReadString("ann", "Refresh2", ""), "1");
    EXPECT_EQ(ini.ReadString("bob", "Refresh1", ""), "1");
    EXPECT_EQ(ini.ReadString("bob", "Refresh2", "0"), "0");
    EXPECT_EQ(ann.TakeRefreshRequest(), 0);
    EXPECT_FALSE(platform::fs::file_exists(dir.file("Events/update.flg")));
    EXPECT_EQ(count_in_log("Problem with check update flag"), 0);
    EXPECT_EQ(bob.TakeRefreshRequest(), 0); // too late for the rest of it
    EXPECT_EQ(ann.TakeRefreshRequest(), 0);
}

TEST_F(CheckTest, RunNowNobodyTookIsResetAfterItsSecond) {
    const std::string name = write_event("01/03/26 08:00:00", "CronType=9\nRunNowFlag=1\nRunNowDelete=1");
    const std::string taken = write_event("01/03/26 08:00:01", "CronType=9\nRunNowFlag=1\nRunNowDelete=1");
    scheduler::Engine& e = start();
    EXPECT_EQ(e.CheckRecentExecution(name), 0);
    EXPECT_EQ(key(name, "ann0", "EventExecution"), "06/03/26 10:15:05");
    EXPECT_EQ(key(name, "RunNowFlag"), "1");
    clock.advance_ms(20 * 1000);
    EXPECT_EQ(e.CheckRecentExecution(name), 1);
    EXPECT_EQ(key(name, "RunNowFlag"), "0");
    EXPECT_EQ(key(name, "RunNowDelete"), "0");
    EXPECT_EQ(count_in_log(",Run Now job did not run, resetting Run Now flag ("), 1);

    // Taken by another instance during the second: nothing to reset.
    EXPECT_EQ(e.CheckRecentExecution(taken), 0);
    clock.set_on_sleep([&](int) { set_key(taken, "RunNowFlag", "0"); });
    EXPECT_EQ(e.CheckRecentExecution(taken), 1);
    clock.set_on_sleep({});
    EXPECT_EQ(key(taken, "RunNowDelete"), "1");
    EXPECT_EQ(count_in_log("resetting Run Now flag"), 1);
}

TEST_F(CheckTest, SchedulerStartOnAHolidayMarksOnlyTheEventForEveryDay) {
    write_preferences("Holidays=" + scheduler::SerialDateText(at(2026, 3, 6)));
    const std::string work_days =
        write_event("01/03/26 08:00:00",
                    "CronType=9\nRepeatType=11\nIncludeWorkDays=1\nIncludeNonWorkDays=0\nIncludeHolidays=0");
    const std::string every_day = write_event("01/03/26 08:00:01", "CronType=9\nRepeatType=11");
    const std::string service_start = write_event("01/03/26 08:00:02", "CronType=9\nRepeatType=10");
    scheduler::Engine& e = start();
    e.RebuildList(1);
    ASSERT_EQ(e.list().size(), 3u);
    e.TriggerSpecial("11");
    EXPECT_EQ(key(work_days, "RunNowFlag"), "<missing>");
    EXPECT_EQ(key(every_day, "RunNowFlag"), "1");
    EXPECT_EQ(key(service_start, "RunNowFlag"), "<missing>");
    EXPECT_EQ(count_in_log(",Check Special Event=11 ("), 1);
}

TEST_F(CheckTest, ComputerIdleFiresWhenItsMinutesEqualTheLevel) {
    const std::string five = write_event("01/03/26 08:00:00", "CronType=9\nRepeatType=14\nIdleMins=5");
    const std::string three = write_event("01/03/26 08:00:01", "CronType=9\nRepeatType=14\nIdleMins=3");
    const std::string cease = write_event("01/03/26 08:00:02", "CronType=9\nRepeatType=15\nIdleMins=3");
    scheduler::Engine& e = start();
    e.RebuildList(1);
    e.state().idle_level = 5;
    e.MarkSpecialEvents("14");
    EXPECT_EQ(key(five, "RunNowFlag"), "1");
    EXPECT_EQ(key(three, "RunNowFlag"), "<missing>");
    EXPECT_EQ(key(cease, "RunNowFlag"), "<missing>");
    e.MarkSpecialEvents("15");
    EXPECT_EQ(key(cease, "RunNowFlag"), "1");
}

TEST_F(CheckTest, ReminderInServiceModeLogsWhyItShowsNothing) {
    write_event("01/03/26 08:00:00", "CronType=0\nTaskName=Call home");
    scheduler::Engine& service = start("ann", true);
    service.RunEvent("01/03/26 08:00:00");
    EXPECT_TRUE(fakes.seen().empty());
    EXPECT_EQ(count_in_log(
                  ",Reminder (ann_svc)*,Call home,,,,Result:Can not display reminders while logged out.\r\n"),
              1)
        << log();

    scheduler::Engine& tray = start("ann");
    tray.RunEvent("01/03/26 08:00:00");
    ASSERT_EQ(fakes.seen().size(), 1u);
    EXPECT_EQ(fakes.seen()[0].action, "show_reminder");
    EXPECT_EQ(count_in_log(",Reminder (ann),Call home,,,\r\n"), 1) << log();
}

TEST_F(CheckTest, KindsWithoutActionAndUnknownKinds) {
    write_event("01/03/26 08:00:00", "CronType=7\nTaskName=seq");
    write_event("01/03/26 08:00:01", "CronType=x\nTaskName=odd");
    write_event("01/03/26 08:00:02", "CronType=5\nTaskName=out\nLogoff=1");
    scheduler::Engine& e = start();
    e.RunEvent("01/03/26 08:00:00");
    EXPECT_EQ(count_in_log("seq"), 0) << log();
    e.RunEvent("01/03/26 08:00:01");
    EXPECT_EQ(count_in_log("odd"), 0);
    e.RunEvent("01/03/26 08:00:02"); // nobody is logged on
    EXPECT_EQ(count_in_log(",Logon/off (ann),out,,,,Result:Already logged out.\r\n"), 1) << log();
    EXPECT_TRUE(fakes.seen().empty());
    e.RunEvent("01/03/26 09:09:09"); // no such event
    EXPECT_TRUE(fakes.seen().empty());
}

TEST_F(CheckTest, MultiThreadedRunsTheActionOnAWorker) {
    write_preferences("MultiThreaded=true");
    write_event("01/03/26 08:00:00", "CronType=9\nTaskName=switch");
    fakes.then = [](const std::string&, scheduler::ActionCall& call) {
        call.settings.result_text = "Event Enabled";
    };
    scheduler::Engine& e = start();
    e.RunEvent("01/03/26 08:00:00");
    e.JoinWorkers();
    ASSERT_EQ(fakes.seen().size(), 1u);
    EXPECT_TRUE(fakes.seen()[0].on_worker);
    EXPECT_FALSE(fakes.seen()[0].had_engine);
    EXPECT_EQ(count_in_log(",Enable/Disable (ann),switch,,,,Result:Event Enabled\r\n"), 1) << log();
    EXPECT_TRUE(e.log_settings().result_text.empty()); // the worker kept its own
}

TEST_F(CheckTest, RebuildInsideAnActionStopsTheWalk) {
    write_event("01/03/26 08:00:00", "CronType=9\nTaskName=first\nRepeatType=0\nDate=01/01/28\nRunNowFlag=1");
    write_event("01/03/26 08:00:01",
                "CronType=9\nTaskName=second\nRepeatType=0\nDate=01/01/28\nRunNowFlag=1");
    fakes.then = [](const std::string&, scheduler::ActionCall& call) {
        if (call.event.action.title == "first") call.engine->RebuildList(1);
    };
    scheduler::Engine& e = start();
    e.RebuildList(1);
    e.CheckList();
    EXPECT_EQ(fakes.titles(), (std::vector<std::string>{"first"}));
    EXPECT_EQ(count_in_log(",Refresh while checking ("), 1);
    EXPECT_FALSE(e.state().checking);
    clock.advance_ms(1000);
    e.CheckList();
    EXPECT_EQ(fakes.titles(), (std::vector<std::string>{"first", "second"}));
}

TEST_F(CheckTest, ActionRunsWhileTheCheckIsMarkedRunning) {
    write_event("01/03/26 08:00:00", "CronType=9\nTaskName=first\nRepeatType=0\nDate=01/01/28\nRunNowFlag=1");
    write_event("01/03/26 08:00:01",
                "CronType=9\nTaskName=second\nRepeatType=0\nDate=01/01/28\nRunNowFlag=1");
    std::vector<bool> marks;
    fakes.then = [&marks](const std::string&, scheduler::ActionCall& call) {
        marks.push_back(call.engine->state().checking);
        marks.push_back(call.engine->log_settings().check_running);
        call.engine->CheckList(); // a timer tick inside the action's wait: no second walk
    };
    scheduler::Engine& e = start();
    e.RebuildList(1);
    e.CheckList();
    EXPECT_EQ(fakes.titles(), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(marks, (std::vector<bool>{true, true, true, true}));
    EXPECT_FALSE(e.log_settings().check_running);
}

TEST_F(CheckTest, RebuildWhileAPassWaitsStopsTheWalk) {
    // Both belong to the service: the tray instance passes them.
    const std::string one = write_event("01/03/26 08:00:00", "CronType=9\nUseCredentials=1\nRepeatType=0\n"
                                                             "Date=01/01/28\nRunNowFlag=1");
    write_event("01/03/26 08:00:01",
                "CronType=9\nUseCredentials=1\nRepeatType=0\nDate=01/01/28\nRunNowFlag=1");
    scheduler::Engine& e = start();
    e.RebuildList(1);
    e.CheckList();
    EXPECT_EQ(count_in_log(",CheckSequence=A1R ("), 2);

    // A second later nobody has taken the first: its wait pumps a rebuild message.
    clock.advance_ms(1000);
    int pumped = 0;
    e.set_event_pump([&](int) {
        if (pumped++ == 0) e.RebuildList(1);
    });
    e.CheckList();
    EXPECT_GT(pumped, 0);
    EXPECT_EQ(count_in_log(",Refresh while checking ("), 1);
    EXPECT_EQ(count_in_log(",CheckSequence=A1R ("), 3); // the walk stopped after the first
    EXPECT_EQ(key(one, "RunNowFlag"), "0");
    EXPECT_FALSE(e.state().checking);
    EXPECT_TRUE(fakes.seen().empty());
}

TEST_F(CheckTest, ThrowingActionEndsTheWalkWithARebuild) {
    write_event("01/03/26 08:00:00", "CronType=9\nTaskName=bad\nRepeatType=0\nDate=01/01/28\nRunNowFlag=1");
    write_event("01/03/26 08:00:01", "CronType=9\nTaskName=next\nRepeatType=0\nDate=01/01/28\nRunNowFlag=1");
    fakes.then = [](const std::string&, scheduler::ActionCall& call) {
        if (call.event.action.title == "bad") throw std::runtime_error("broken");
    };
    scheduler::Engine& e = start();
    e.RebuildList(1);
    const int notices = host.list_notices;
    e.CheckList();
    EXPECT_EQ(fakes.titles(), (std::vector<std::string>{"bad"}));
    EXPECT_FALSE(e.state().checking);
    EXPECT_FALSE(e.log_settings().check_running);
    EXPECT_EQ(host.list_notices, notices + 1);
    ASSERT_EQ(e.list().size(), 1u); // the claimed one is gone from the list
    e.CheckList();
    EXPECT_EQ(fakes.titles(), (std::vector<std::string>{"bad", "next"}));
}

TEST_F(CheckTest, ShutdownListAndOwnShutdownEvents) {
    write_event("01/03/26 08:00:00", "CronType=3\nRepeatType=13\nTaskName=Backup");
    write_event("01/03/26 08:00:01", "CronType=5\nRepeatType=13\nTaskName=Logoff\nOwnerName=ANN");
    scheduler::Engine& e = start();
    e.RebuildList(1);
    e.WriteShutdownList();
    EXPECT_EQ(testsupport::read_whole_file(dir.file("Events/TWSHUTDOWN.FLG")), "*Backup\r\n*Logoff\r\n");
    EXPECT_EQ(e.CountOwnShutdownEvents(), 2);
    write_event("01/03/26 08:00:02", "CronType=5\nRepeatType=13\nTaskName=Other\nOwnerName=bob");
    e.RebuildList(1);
    EXPECT_EQ(e.CountOwnShutdownEvents(), 2);
    scheduler::Engine& bob = start("bob");
    bob.RebuildList(1);
    EXPECT_EQ(bob.CountOwnShutdownEvents(), 2); // Backup and his own Other
}

TEST_F(CheckTest, FlagFilesAndLogonStates) {
    scheduler::Engine& tray = start("ann");
    scheduler::Engine& service = start("ann", true);
    EXPECT_TRUE(tray.EventsFolderWritable());
    EXPECT_FALSE(tray.UserLoggedOn());
    EXPECT_FALSE(tray.NobodyLoggedOn());
    EXPECT_FALSE(service.UserLoggedOn());
    EXPECT_TRUE(service.NobodyLoggedOn());
    EXPECT_TRUE(service.state().logged_off);
    flag("SCHEDULER.FLG");
    EXPECT_TRUE(tray.UserLoggedOn());
    EXPECT_TRUE(tray.state().logged_on);
    EXPECT_FALSE(tray.NobodyLoggedOn());
    EXPECT_FALSE(service.UserLoggedOn());
    EXPECT_FALSE(service.NobodyLoggedOn());

    tray.MarkUserSession();
    EXPECT_TRUE(platform::fs::file_exists(dir.file("Events/ann.flg")));
    EXPECT_TRUE(scheduler::DeleteFlag(tray.state().folders, "ANN.FLG"));
    EXPECT_FALSE(platform::fs::file_exists(dir.file("Events/ann.flg")));
    flag("Service.flg");
    flag("other.Flg");
    write_event("01/03/26 08:00:00", "CronType=9");
    platform::fs::make_directory(dir.file("Events/kept.flg"));
    EXPECT_EQ(scheduler::DeleteFlags(tray.state().folders, "*.FLG", events_folder()), 3);
    std::vector<std::string> left;
    scheduler::ListFiles("*.*", events_folder(), left);
    EXPECT_EQ(left, (std::vector<std::string>{scheduler::JoinPath(events_folder(), "202631800.INI")}));
    EXPECT_TRUE(platform::fs::directory_exists(dir.file("Events/kept.flg")));
}

TEST_F(CheckTest, EventsFolderThatIsAFileIsNotWritable) {
    testsupport::TempDir other;
    testsupport::write_text_file(other.file("Events"), "not a folder");
    scheduler::EngineSetup setup;
    setup.user_name = "ann";
    setup.program_folder = other.path();
    scheduler::Engine e(std::move(setup), clock, host);
    EXPECT_FALSE(e.EventsFolderWritable());
}

// The engine as the program will make it: its own actions, special trigger and log file;
// only the clock and the host are stand-ins.
TEST_F(CheckTest, EngineOwnWiringRunsAndTriggers) {
    // A reminder: the tray's own action (showing it) is not filled yet, its event line is.
    const std::string seq = write_event(
        "01/03/26 08:00:00", "CronType=0\nTaskName=steps\nRepeatType=0\nDate=01/01/28\nRunNowFlag=1");
    const std::string service_start =
        write_event("01/03/26 08:00:01", "CronType=7\nTaskName=at start\nRepeatType=10");
    const std::string tray_start =
        write_event("01/03/26 08:00:02", "CronType=7\nTaskName=tray\nRepeatType=11");
    scheduler::Engine& e = start("ann", false, true);
    e.RebuildList(1);
    e.CheckList();
    EXPECT_EQ(key(seq, "Executed"), "1");
    EXPECT_EQ(count_in_log(",Reminder (ann),steps,,,\r\n"), 1) << log();

    e.TriggerSpecial("10");
    EXPECT_EQ(key(service_start, "RunNowFlag"), "1");
    EXPECT_EQ(key(tray_start, "RunNowFlag"), "<missing>");
    EXPECT_EQ(std::count(host.posted.begin(), host.posted.end(), scheduler::kRunNowMessage), 1);
}

} // namespace
