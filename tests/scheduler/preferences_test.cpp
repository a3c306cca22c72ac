// Preferences.ini with its defaults, and the overdue file.
#include "scheduler/preferences.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>

#include "moments.h"
#include "temp_dir.h"

namespace {

using testsupport::write_text_file;

class PreferencesTest : public testsupport::DataDirTest {
protected:
    scheduler::SchedulerFolders folders = scheduler::scheduler_folders(dir.path());

    scheduler::Preferences read(const std::string& lines) const {
        write_text_file(dir.file("Preferences.ini"), "[Preferences]\r\n" + lines);
        return scheduler::ReadPreferences(folders);
    }
};

TEST_F(PreferencesTest, DefaultsWithoutAFile) {
    const scheduler::Preferences p = scheduler::ReadPreferences(folders);
    EXPECT_TRUE(p.log_file);
    EXPECT_TRUE(p.log_events_only);
    EXPECT_FALSE(p.log_file_size_k.has_value());
    EXPECT_TRUE(p.turn_off_caps);
    EXPECT_TRUE(p.auto_privilege);
    EXPECT_FALSE(p.multi_threaded);
    EXPECT_FALSE(p.hide_tray_icon);
    EXPECT_EQ(p.work_days, 31);
    EXPECT_EQ(p.key_username, "%u");
    EXPECT_EQ(p.key_password, "%p");
    EXPECT_EQ(p.key_domain, "%d");
    EXPECT_EQ(p.key_lock, "{ENTER}");
    EXPECT_EQ(p.keypress_delay, 1);
    EXPECT_EQ(p.keypress_delay2, 3);
}

TEST_F(PreferencesTest, SwitchesAreOnOnlyForLowerCaseTrue) {
    const scheduler::Preferences p = read("MultiThreaded=true\r\nHideTrayIcon=True\r\nStartBeforeLogon="
                                          "1\r\nTurnOffCaps=yes\r\nLogFile=false\r\n");
    EXPECT_TRUE(p.multi_threaded);
    EXPECT_FALSE(p.hide_tray_icon);
    EXPECT_FALSE(p.start_before_logon);
    EXPECT_FALSE(p.turn_off_caps);
    EXPECT_FALSE(p.log_file);
}

TEST_F(PreferencesTest, DetailLinesAreSuppressedByAnythingButFalse) {
    EXPECT_TRUE(read("").log_events_only);
    EXPECT_TRUE(read("LogEventsOnly=True\r\n").log_events_only);
    EXPECT_FALSE(read("LogEventsOnly=false\r\n").log_events_only);
}

TEST_F(PreferencesTest, NumbersListsAndTexts) {
    const scheduler::Preferences p = read(
        "LogFileSizeK=512\r\nGUIModifier=2\r\nGUIHotKey=13\r\nNewEventHotKey=x\r\nWorkDays=127\r\n"
        "Holidays=46375,bad,46376.5\r\nKeyLock={TAB}\r\nCtrlAltDel1=1\r\nKeypressDelay=x\r\nPDT=abc\r\n");
    EXPECT_EQ(p.log_file_size_k, 512);
    EXPECT_EQ(p.gui_modifier, 2);
    EXPECT_EQ(p.gui_hot_key, 0); // outside 0..12
    EXPECT_EQ(p.new_event_hot_key, 0);
    EXPECT_EQ(p.work_days, 127);
    EXPECT_EQ(p.holidays, (std::vector<platform::TDateTime>{schedtest::at(2026, 12, 19),
                                                            schedtest::at(2026, 12, 20, 12)}));
    EXPECT_EQ(p.key_lock, "{TAB}");
    EXPECT_TRUE(p.ctrl_alt_del1);
    EXPECT_EQ(p.keypress_delay, 1);
    EXPECT_EQ(p.pdt, "abc");
}

TEST_F(PreferencesTest, OverdueEntriesAreAddedOnceAndRemoved) {
    ASSERT_TRUE(scheduler::AddOverdueEntry(folders, "AfterLogonann", "202715937.INI", "05/01/27 09:03:07"));
    ASSERT_TRUE(scheduler::AddOverdueEntry(folders, "AFTERLOGONANN", "202715937.INI", "06/01/27 09:03:07"));
    ASSERT_TRUE(scheduler::AddOverdueEntry(folders, scheduler::kOnStartupSection, "2027151.INI", "05/01/27"));
    const auto entries = scheduler::ReadOverdueSection(folders, "afterlogonANN");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].event_file, "202715937.INI");
    EXPECT_EQ(entries[0].next_run, "05/01/27 09:03:07"); // the first one stays
    struct stat st {};
    ASSERT_EQ(::stat(dir.file("Events/Overdue.twp").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0660u);

    EXPECT_TRUE(scheduler::RemoveOverdueEntry(folders, "AfterLogonann", "202715937.ini"));
    EXPECT_TRUE(scheduler::ReadOverdueSection(folders, "AfterLogonann").empty());
    EXPECT_EQ(scheduler::ReadOverdueSection(folders, "OnStartup").size(), 1u);
    EXPECT_TRUE(scheduler::ReadOverdueSection(folders, "PromptAfterLogon").empty());
}

} // namespace
