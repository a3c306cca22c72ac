// Single-event access: stems, the run-now privilege event, the action readers.
#include "scheduler/event_access.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "moments.h"
#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "platform/time/clock.h"
#include "scheduler/text_forms.h"
#include "temp_dir.h"

namespace {

using platform::encode_date;
using platform::encode_time;
using platform::TDateTime;
using schedtest::at;
using testsupport::read_whole_file;
using testsupport::write_text_file;

class EventAccessTest : public testsupport::DataDirTest {
protected:
    platform::FixedClock clock{at(2026, 12, 19, 14, 5, 7, 250)};
    scheduler::SchedulerFolders folders = scheduler::scheduler_folders(dir.path());

    std::string native_event(const std::string& stem) const { return dir.file("Events/" + stem + ".INI"); }
    // An event file given by its identity's stem, with the lines of its EventInfo section.
    void write_event(const std::string& stem, const std::string& lines) const {
        write_text_file(native_event(stem), "[EventInfo]\r\n" + lines);
    }
    std::vector<std::string> event_lines(const std::string& stem) const {
        return platform::IniFile(native_event(stem)).ReadSectionValues("EventInfo");
    }
};

TEST(EventStampTest, NumbersWithoutLeadingZeros) {
    EXPECT_EQ(scheduler::EventStamp(at(2027, 1, 5, 9, 3, 7)), "202715937");
    EXPECT_EQ(scheduler::EventStamp(at(2026, 12, 31, 23, 59, 59)), "20261231235959");
    EXPECT_EQ(scheduler::EventStamp(at(2026, 12, 15, 5, 43, 21)), "2026121554321");
    EXPECT_EQ(scheduler::EventStamp(1e9), "99999");
}

TEST_F(EventAccessTest, FileNameOfAnIdentity) {
    EXPECT_EQ(scheduler::EventFileName("05/01/27 09:03:07", clock), "202715937");
    EXPECT_EQ(scheduler::EventFileName("31/12/05", clock), "20051231000");
    EXPECT_EQ(scheduler::EventFileName("not a date", clock), "99999");
    const std::string path =
        scheduler::event_file_path(folders, scheduler::EventFileName("not a date", clock));
    EXPECT_EQ(path, dir.path() + "\\Events\\99999.INI");
}

TEST_F(EventAccessTest, RunNowPrivilegeEventHasTheTwelveKeysInOrder) {
    ASSERT_TRUE(scheduler::WriteRunNowPrivilegeEvent(folders, clock, true, "ann", "SHOP"));
    // Now plus 999 days, whole seconds: 13 Sep 2029 14:05:07.
    const std::vector<std::string> expected = {"CronID=13/09/29 14:05:07",
                                               "CronType=253",
                                               "RepeatType=0",
                                               "KeepRunNow=99",
                                               "Executed=0",
                                               "Enabled=1",
                                               "AutoDelete=0",
                                               "UseCredentials=1",
                                               "PrivilegeUserName=ann",
                                               "PrivilegeDomain=SHOP",
                                               "RunNowFlag=1",
                                               "RunNowDelete=1"};
    EXPECT_EQ(event_lines("20299131457"), expected);
    // Only the event itself is left in the folder (no temporary file), private to user and group.
    EXPECT_EQ(platform::fs::list_directory(dir.file("Events")), std::vector<std::string>{"20299131457.INI"});
    struct stat st {};
    ASSERT_EQ(::stat(native_event("20299131457").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0660u);
    ASSERT_EQ(::stat(dir.file("Events").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0770u);
}

TEST_F(EventAccessTest, RunNowPrivilegeEventTakesTheNextFreeSecond) {
    const std::string existing = "[EventInfo]\r\nCronID=13/09/29 14:05:07\r\nTaskName=mine\r\n";
    write_text_file(native_event("20299131457"), existing);
    write_text_file(native_event("20299131458"), existing);
    ASSERT_TRUE(scheduler::WriteRunNowPrivilegeEvent(folders, clock, false, "bob", "SHOP"));
    EXPECT_EQ(read_whole_file(native_event("20299131457")), existing);
    EXPECT_EQ(read_whole_file(native_event("20299131458")), existing);
    const auto lines = event_lines("20299131459");
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[0], "CronID=13/09/29 14:05:09");
    EXPECT_EQ(lines[1], "CronType=252");
}

TEST_F(EventAccessTest, RunNowPrivilegeEventGivesUpAfterSixtySeconds) {
    const platform::FixedClock on_the_minute{at(2026, 12, 19, 14, 5, 0)};
    for (int s = 0; s < 60; ++s)
        write_text_file(native_event("2029913145" + std::to_string(s)), "x");
    // The 61st second would be 14:06:00; it is not tried.
    EXPECT_FALSE(scheduler::WriteRunNowPrivilegeEvent(folders, on_the_minute, true, "ann", "SHOP"));
    EXPECT_FALSE(platform::fs::file_exists(native_event("20299131460")));
    EXPECT_EQ(platform::fs::list_directory(dir.file("Events")).size(), 60u);
}

TEST_F(EventAccessTest, RunNowPrivilegeEventAtMidnightStillGetsAStem) {
    const platform::FixedClock midnight{encode_date(2026, 12, 19)};
    ASSERT_TRUE(scheduler::WriteRunNowPrivilegeEvent(folders, midnight, true, "ann", "SHOP"));
    EXPECT_EQ(event_lines("2029913000").front(), "CronID=13/09/29");
}

TEST_F(EventAccessTest, KeyNamesMatchInAnyCase) {
    ASSERT_TRUE(scheduler::WriteRunNowPrivilegeEvent(folders, clock, true, "ann", "SHOP"));
    std::array<std::string, 6> slots = {"PrivilegeUsername", "", "PRIVILEGEDOMAIN", "NoSuchKey", "", ""};
    EXPECT_EQ(scheduler::ReadEventKeys(folders, clock, "13/09/29 14:05:07", slots), 1);
    EXPECT_EQ(slots, (std::array<std::string, 6>{"ann", "", "SHOP", "", "", ""}));

    std::array<std::string, 6> untouched = {"TaskName", "", "", "", "", ""};
    EXPECT_EQ(scheduler::ReadEventKeys(folders, clock, "14/09/29 14:05:07", untouched), 0);
    EXPECT_EQ(untouched[0], "TaskName");
}

TEST_F(EventAccessTest, ReadEventActionOfARunTaskKind) {
    write_event("202715937",
                "CronType=10\r\nRepeatType=\r\nTaskName=Backup\r\n"
                "ProgramName=\"C:\\Program Files\\bk.exe\"\r\nParams=/all\r\nWorkingDir=C:\\bk\r\n"
                "SendKeys={ENTER}\r\nAction2=2\r\nWindowTitle=ignored\r\n");
    scheduler::EventAction action;
    action.not_once = true;
    action.window_missing = true;
    EXPECT_EQ(scheduler::ReadEventAction(folders, clock, "05/01/27 09:03:07", action), 1);
    EXPECT_EQ(action.kind_text, "10");
    EXPECT_EQ(action.repeat_kind, 8); // an empty RepeatType counts as 8
    EXPECT_EQ(action.title, "Backup");
    EXPECT_EQ(action.program, "C:\\Program Files\\bk.exe");
    EXPECT_EQ(action.parameters, "/all");
    EXPECT_EQ(action.working_folder, "C:\\bk");
    EXPECT_EQ(action.keys, "{ENTER}");
    EXPECT_EQ(action.window_action, "2");
    EXPECT_TRUE(action.not_once); // not read for this kind
    EXPECT_TRUE(action.window_missing);

    write_event("202715937", "CronType=1\r\nProgramName=\"C:\\one.exe\r\n");
    EXPECT_EQ(scheduler::ReadEventAction(folders, clock, "05/01/27 09:03:07", action), 1);
    EXPECT_EQ(action.program, "C:\\one.exe");
}

TEST_F(EventAccessTest, ReadEventActionOfAPrivilegeKindTakesTheWindowTitle) {
    write_event("202715937", "CronType=252\r\nRepeatType=0\r\nTaskName=Revoke\r\nRunTask1=05/01/27\r\n"
                             "Action1=3\r\nSendKeys1=abc\r\nWindowNotExists=1\r\nWindowOnce=0\r\n");
    scheduler::EventAction action;
    action.working_folder = "kept";
    EXPECT_EQ(scheduler::ReadEventAction(folders, clock, "05/01/27 09:03:07", action), 1);
    EXPECT_EQ(action.repeat_kind, 0);
    EXPECT_EQ(action.title, "");
    EXPECT_EQ(action.program, "05/01/27");
    EXPECT_EQ(action.parameters, "3");
    EXPECT_EQ(action.keys, "abc");
    EXPECT_TRUE(action.window_missing);
    EXPECT_TRUE(action.not_once);
    EXPECT_EQ(action.working_folder, "kept");
}

TEST_F(EventAccessTest, ReadEventActionStatuses) {
    scheduler::EventAction action;
    action.title = "caller's";
    EXPECT_EQ(scheduler::ReadEventAction(folders, clock, "05/01/27 09:03:07", action), 0); // no file

    write_event("202715937", "TaskName=No kind\r\n");
    EXPECT_EQ(scheduler::ReadEventAction(folders, clock, "05/01/27 09:03:07", action), 0);

    write_event("202715937", "CronType=1\r\nRepeatType=x\r\nTaskName=Stops before\r\n");
    EXPECT_EQ(scheduler::ReadEventAction(folders, clock, "05/01/27 09:03:07", action), 1);
    EXPECT_EQ(action.kind_text, "1");
    EXPECT_EQ(action.title, "caller's");
}

TEST_F(EventAccessTest, ShutdownSettings) {
    struct Case {
        const char* lines;
        bool local;
        std::string computer;
        bool restart, power_off, force;
    };
    const Case cases[] = {
        {"ShutdownComputer=true\r\nComputerName=TILL2\r\n", true, "TILL2", false, false, false},
        {"ShutdownComputer=1\r\nComputerName=TILL2\r\nRestart=1\r\nForce=1\r\n", false, "TILL2", true, false,
         true},
        {"PowerOff=1\r\nRestart=true\r\n", true, "", false, true, false},
    };
    for (const Case& c : cases) {
        write_event("202715937", std::string("CronType=3\r\nRepeatType=2\r\n") + c.lines);
        scheduler::ShutdownSettings s;
        EXPECT_EQ(scheduler::ReadShutdownSettings(folders, clock, "05/01/27 09:03:07", s), 1) << c.lines;
        EXPECT_EQ(s.repeat_kind, 2);
        EXPECT_EQ(s.local, c.local) << c.lines;
        EXPECT_EQ(s.computer, c.computer) << c.lines;
        EXPECT_EQ(s.restart, c.restart) << c.lines;
        EXPECT_EQ(s.power_off, c.power_off) << c.lines;
        EXPECT_EQ(s.force, c.force) << c.lines;
    }
    scheduler::ShutdownSettings mine;
    mine.repeat_kind = 5;
    mine.computer = "MINE";
    mine.local = false;
    mine.force = true;
    EXPECT_EQ(scheduler::ReadShutdownSettings(folders, clock, "06/01/27 09:03:07", mine), 0);
    EXPECT_EQ(mine.repeat_kind, 5);
    EXPECT_EQ(mine.computer, "MINE");
    EXPECT_FALSE(mine.local);
    EXPECT_TRUE(mine.force);
}

TEST_F(EventAccessTest, KeypressDelayAndIdleMinutes) {
    EXPECT_EQ(scheduler::ReadKeypressDelay(folders), 1); // no preferences file
    for (const auto& [value, expected] :
         std::vector<std::pair<std::string, int>>{{"x", 1}, {"", 1}, {"4", 4}}) {
        write_text_file(dir.file("Preferences.ini"), "[Preferences]\r\nKeypressDelay=" + value + "\r\n");
        EXPECT_EQ(scheduler::ReadKeypressDelay(folders), expected) << value;
    }
    const TDateTime when = at(2027, 1, 5, 9, 3, 7);
    EXPECT_EQ(scheduler::ReadIdleMinutes(folders, when), 0); // no event
    for (const auto& [value, expected] :
         std::vector<std::pair<std::string, int>>{{"", 0}, {"x", 0}, {"15", 15}}) {
        write_event("202715937", "CronType=0\r\nIdleMins=" + value + "\r\n");
        EXPECT_EQ(scheduler::ReadIdleMinutes(folders, when), expected) << value;
    }
}

TEST_F(EventAccessTest, EventTitle) {
    const TDateTime when = at(2027, 1, 5, 9, 3, 7);
    EXPECT_EQ(scheduler::ReadEventTitle(folders, when), "");
    write_event("202715937", "CronType=0\r\nTaskName=Close the till\r\n");
    EXPECT_EQ(scheduler::ReadEventTitle(folders, when), "Close the till");
}

TEST_F(EventAccessTest, CriteriaMatchIsWrittenOnlyIntoAnExistingEvent) {
    EXPECT_EQ(scheduler::WriteCriteriaMatch(folders, clock, "05/01/27 09:03:07", "1"), 0);
    EXPECT_FALSE(platform::fs::file_exists(native_event("202715937")));
    EXPECT_FALSE(platform::fs::directory_exists(dir.file("Events")));

    write_event("202715937", "CronType=8\r\nCriteriaMatch=0\r\nWatchFileName=C:\\in\\*.txt\r\n");
    EXPECT_EQ(scheduler::WriteCriteriaMatch(folders, clock, "05/01/27 09:03:07", "1"), 1);
    EXPECT_EQ(event_lines("202715937"),
              (std::vector<std::string>{"CronType=8", "CriteriaMatch=1", "WatchFileName=C:\\in\\*.txt"}));
}

} // namespace
