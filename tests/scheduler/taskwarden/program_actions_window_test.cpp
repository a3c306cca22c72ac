// The program's own wiring of the starts: the window's action table runs a run-now Run Task
// through the window's launcher and a reminder through LaunchGui, and the window's host
// members start the editor and tell its list window to reload on the window's desktop.
#include <QCoreApplication>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <memory>
#include <string>

#include "platform/desktop/desktop_windows.h"
#include "platform/fs/files.h"
#include "platform/native/process_launcher.h"
#include "platform/time/clock.h"
#include "platform/ui/window_messages.h"
#include "scheduler/editor_contract.h"
#include "scheduler/event_access.h"
#include "scheduler/taskwarden_window.h"
#include "temp_dir.h"

namespace {

class WiringWindowTest : public testsupport::DataDirTest {
protected:
    platform::FixedClock clock{platform::encode_date(2026, 3, 6) + platform::encode_time(10, 0, 0, 0)};
    platform::native::RecordingLauncher launcher;
    std::unique_ptr<scheduler::TaskwardenWindow> window;
    platform::desktop::RecordingDesktopWindows* desktop = nullptr;

    void SetUp() override {
        testsupport::write_text_file(dir.file("Preferences.ini"),
                                     "[Preferences]\r\nPDT=1\r\nLogFile=true\r\nLogFileName=" +
                                         dir.file("tw.log") + "\r\nLogEventsOnly=false\r\nLaunchUser=0\r\n");
        testsupport::write_text_file(dir.file("tools/backup"), "#!/bin/sh\n");
        ::chmod(dir.file("tools/backup").c_str(), 0755);
        testsupport::write_text_file(dir.file("Scheduler"), "#!/bin/sh\n");
        ::chmod(dir.file("Scheduler").c_str(), 0755);
    }
    scheduler::TaskwardenWindow& open_tray() {
        scheduler::EngineSetup setup;
        setup.user_name = "ann";
        setup.program_folder = dir.path();
        setup.drivers_folder = dir.file("no_drivers");
        window = std::make_unique<scheduler::TaskwardenWindow>(scheduler::TaskwardenOptions{}, setup, clock,
                                                               launcher);
        window->set_quit([] {});
        auto fake = std::make_unique<platform::desktop::RecordingDesktopWindows>();
        desktop = fake.get();
        window->set_desktop(std::move(fake));
        window->StartUp();
        QCoreApplication::processEvents();
        return *window;
    }
    std::string write_run_now(const std::string& cron_id, const std::string& keys) {
        const std::string name = scheduler::EventFileName(cron_id, clock) + ".INI";
        testsupport::write_text_file(
            dir.file("Events/" + name),
            "[EventInfo]\r\nCronID=" + cron_id + "\r\n" + keys +
                "RepeatType=0\r\nDate=01/01/28\r\nRunNowFlag=1\r\nUseCredentials=0\r\n"
                "OwnerName=ann\r\n");
        return name;
    }
    void run_now() {
        platform::ui::post_window_message(window.get(), platform::ui::WM_SCHEDULER_EVENT_DUE_NOW);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    std::string log() const { return testsupport::read_whole_file(dir.file("tw.log")); }
};

TEST_F(WiringWindowTest, ARunNowRunTaskStartsItsProgramThroughTheWindowsLauncher) {
    open_tray();
    write_run_now("01/03/26 08:00:00",
                  "CronType=1\r\nTaskName=backup\r\nProgramName=\"" + dir.file("tools/backup") +
                      "\"\r\nParams=/x \"a b\"\r\nWorkingDir=" + dir.file("nowhere") + "\r\n");
    run_now();
    ASSERT_EQ(launcher.calls().size(), 1u) << log();
    EXPECT_EQ(launcher.calls()[0].program, dir.file("tools/backup"));
    EXPECT_EQ(launcher.calls()[0].arguments, (std::vector<std::string>{"/x", "a b"}));
    EXPECT_EQ(launcher.calls()[0].working_folder, dir.file("tools"));
    EXPECT_NE(log().find(",Run Task (ann),backup,"), std::string::npos) << log();
    EXPECT_EQ(log().find("Unable to run application"), std::string::npos) << log();
}

TEST_F(WiringWindowTest, AMissingProgramLeavesTheResultTextInTheEventsLine) {
    open_tray();
    write_run_now("01/03/26 08:00:00",
                  "CronType=1\r\nTaskName=gone\r\nProgramName=" + dir.file("tools/gone.txt") + "\r\n");
    run_now();
    EXPECT_TRUE(launcher.calls().empty());
    EXPECT_NE(log().find(",Run Task (ann),gone,"), std::string::npos) << log();
    EXPECT_NE(log().find("Result:Unable to run application=2"), std::string::npos) << log();
}

TEST_F(WiringWindowTest, AReminderStartsTheEditorWithItsStem) {
    open_tray();
    const std::string name = write_run_now("15/12/26 05:43:21", "CronType=0\r\nTaskName=call back\r\n");
    run_now();
    ASSERT_EQ(launcher.calls().size(), 1u) << log();
    EXPECT_EQ(launcher.calls()[0].program, dir.file("Scheduler"));
    EXPECT_EQ(launcher.calls()[0].arguments,
              (std::vector<std::string>{"R", name.substr(0, name.size() - 4)}));
}

TEST_F(WiringWindowTest, TheHostStartsTheEditorAndNotifiesItsListWindow) {
    scheduler::TaskwardenWindow& w = open_tray();
    desktop->list = {{5, scheduler::kEditorListTitle, "Editor", 77, true, false}};
    desktop->actions.clear();
    w.NotifyListWindow();
    EXPECT_EQ(desktop->actions_of("message"),
              (std::vector<platform::desktop::RecordingDesktopWindows::Action>{
                  {"message", 5, scheduler::kEditorReloadListMessage}}));
    w.LaunchGui("P", "");
    ASSERT_EQ(launcher.calls().size(), 1u);
    EXPECT_EQ(launcher.calls()[0].arguments, (std::vector<std::string>{"P"}));
    EXPECT_EQ(launcher.calls()[0].working_folder, dir.path());
}

} // namespace
