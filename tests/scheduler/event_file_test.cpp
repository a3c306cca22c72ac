// The typed readers of an event file and the kinds' log names.
#include "scheduler/event_file.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "moments.h"
#include "platform/time/clock.h"
#include "scheduler/text_forms.h"
#include "temp_dir.h"

namespace {

using testsupport::write_text_file;

class EventFileTest : public testsupport::DataDirTest {
protected:
    platform::FixedClock clock{schedtest::at(2026, 12, 19, 14, 5, 7)};
    std::string path = dir.file("Events/202715937.INI");

    void write_event(const std::string& text) const { write_text_file(path, text); }
};

TEST_F(EventFileTest, DefaultsOfAMissingFile) {
    const scheduler::EventState s = scheduler::ReadEventState(path, clock);
    EXPECT_EQ(s.cron_id, "0");
    EXPECT_EQ(s.cron_type, scheduler::kCorruptKind);
    EXPECT_TRUE(s.enabled);
    EXPECT_FALSE(s.executed);
    EXPECT_DOUBLE_EQ(s.ex_time, scheduler::default_date_time());
    EXPECT_EQ(s.keep_run_now, "99");
    EXPECT_FALSE(s.run_now);

    const scheduler::ScheduleKeys k = scheduler::ReadScheduleKeys(path);
    EXPECT_EQ(k.repeat_type, "8");
    EXPECT_EQ(k.date, "01/01/2001");
    EXPECT_EQ(k.start_date, "01/01/2001");
    EXPECT_EQ(k.every_x_days, "14");
    EXPECT_EQ(k.include_holidays, "1");
    EXPECT_EQ(k.idle_mins, "1");

    const scheduler::RunPermissions p = scheduler::ReadRunPermissions(path);
    EXPECT_EQ(p.use_credentials, 0);
    EXPECT_TRUE(p.run_logged_off);
    EXPECT_TRUE(p.run_logged_on);
    EXPECT_FALSE(p.run_user_only);

    const scheduler::WindowWatcherKeys w = scheduler::ReadWindowWatcherKeys(path);
    EXPECT_EQ(w.window_not_exists, "0");
    EXPECT_EQ(w.window_once, "1");
}

TEST_F(EventFileTest, StateKeysWithTheirRules) {
    write_event("[EventInfo]\r\nCronID=05/01/27 09:03:07\r\nCronType=1\r\nTaskName=Backup\r\n"
                "Enabled=01\r\nExecuted=1\r\nExTime=20/12/26 09:00:00\r\nNextRun=20/12/26\r\n"
                "MissedEvent=7\r\nRunNowFlag=1\r\nRunNowDelete=true\r\nKeepRunNow=99\r\n");
    const scheduler::EventState s = scheduler::ReadEventState(path, clock);
    EXPECT_EQ(s.cron_id, "05/01/27 09:03:07");
    EXPECT_EQ(s.cron_type, 1);
    EXPECT_EQ(s.task_name, "Backup");
    EXPECT_FALSE(s.enabled); // only "1" is set
    EXPECT_TRUE(s.executed);
    EXPECT_DOUBLE_EQ(s.ex_time, scheduler::default_date_time()); // later than now
    EXPECT_EQ(s.next_run, "20/12/26");
    EXPECT_EQ(s.missed_event, 0); // outside 0..3
    EXPECT_TRUE(s.run_now);
    EXPECT_FALSE(s.run_now_delete);
}

TEST_F(EventFileTest, CronTypeThatIsNoNumberCountsAsCorrupt) {
    write_event("[EventInfo]\r\nCronType=ten\r\n");
    EXPECT_EQ(scheduler::ReadEventState(path, clock).cron_type, scheduler::kCorruptKind);
}

TEST_F(EventFileTest, WindowsAreReadOnlyBehindTheirSwitches) {
    write_event("[EventInfo]\r\nBetweenDate=0\r\nBetweenStartDate=46000\r\nBetweenEndDate=46100\r\n"
                "BetweenTime=1\r\nBetweenStartTime=0.25\r\nBetweenEndTime=0.75\r\nSelectedHours=1,2,13\r\n");
    const scheduler::ScheduleKeys k = scheduler::ReadScheduleKeys(path);
    EXPECT_EQ(k.between_start_date, "");
    EXPECT_EQ(k.between_end_date, "");
    EXPECT_EQ(k.between_start_time, "0.25");
    EXPECT_EQ(k.between_end_time, "0.75");
    EXPECT_EQ(k.selected_hours, "1,2,13");
}

TEST_F(EventFileTest, KindSpecificKeysAsStored) {
    write_event(
        "[eventinfo]\r\nPROGRAMNAME=\"C:\\a b\\x.exe\"\r\nRunAsUserName=Kabc\r\nRunAsPassword=Kdef\r\n"
        "Username=Kuser\r\nPassword=Kpw\r\nDomain=Kdom\r\nLogoff=1\r\nprocessname=till.exe\r\n"
        "ProcessCriteria=2\r\nPrivilegeUsername=ann\r\n");
    const scheduler::RunTaskKeys r = scheduler::ReadRunTaskKeys(path);
    EXPECT_EQ(r.program, "C:\\a b\\x.exe");
    EXPECT_EQ(r.run_as_user_name, "Kabc");
    EXPECT_EQ(r.run_as_password, "Kdef");
    const scheduler::SessionKeys s = scheduler::ReadSessionKeys(path);
    EXPECT_EQ(s.user_name, "Kuser");
    EXPECT_EQ(s.password, "Kpw");
    EXPECT_EQ(s.domain, "Kdom");
    EXPECT_EQ(s.logoff, "1");
    const scheduler::ProcessWatcherKeys p = scheduler::ReadProcessWatcherKeys(path);
    EXPECT_EQ(p.process_name, "till.exe");
    EXPECT_EQ(p.process_criteria, "2");
    EXPECT_EQ(scheduler::ReadPrivilegeKeys(path).user_name, "ann");
}

TEST_F(EventFileTest, ExecutionClaimsAndLastRunner) {
    write_event("[EventInfo]\r\nCronType=1\r\n[EventExecution]\r\nann1=19/12/26 14:00:00\r\n"
                "lastrunby=ann1\r\nann_svc0=18/12/26 09:00:00\r\n");
    const scheduler::ExecutionRecord r = scheduler::ReadExecutionRecord(path);
    EXPECT_EQ(r.last_run_by, "ann1");
    ASSERT_EQ(r.claims.size(), 2u);
    EXPECT_EQ(r.claims[0].instance, "ann1");
    EXPECT_EQ(r.claims[0].claimed_at, "19/12/26 14:00:00");
    EXPECT_EQ(r.claims[1].instance, "ann_svc0");
}

struct KindCase {
    const char* name;
    int cron_type;
    const char* log_name;
};

void PrintTo(const KindCase& c, std::ostream* os) {
    *os << c.name;
}

class CronTypeLogNameTest : public ::testing::TestWithParam<KindCase> {};

TEST_P(CronTypeLogNameTest, NameInTheLog) {
    EXPECT_EQ(scheduler::CronTypeLogName(GetParam().cron_type), GetParam().log_name);
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, CronTypeLogNameTest,
    ::testing::Values(KindCase{"Reminder", 0, "Reminder"}, KindCase{"RunTask", 1, "Run Task"},
                      KindCase{"Shutdown", 3, "Shutdown"}, KindCase{"Logon", 5, "Logon/off"},
                      KindCase{"Lock", 6, "Lock/Unlock"}, KindCase{"Process", 10, "ProcessWatcher"},
                      KindCase{"Revoke", 252, "TS Check"}, KindCase{"Grant", 253, "TS Check"},
                      KindCase{"LogonTest", 254, ""}, KindCase{"Four", 4, ""}, KindCase{"Corrupt", 99, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StripQuotesTest, OneQuoteAtEachEnd) {
    EXPECT_EQ(scheduler::StripQuotes("\"C:\\a b\\x.exe\""), "C:\\a b\\x.exe");
    EXPECT_EQ(scheduler::StripQuotes("x.exe\""), "x.exe");
    EXPECT_EQ(scheduler::StripQuotes("\"\"x\"\""), "\"x\"");
    EXPECT_EQ(scheduler::StripQuotes("\""), "");
    EXPECT_EQ(scheduler::StripQuotes(""), "");
}

} // namespace
