// The program's own wiring of the session actions: the service window's action table runs a
// Run Task under the stored account through the window's launcher, locks through the
// window's login manager, and powers off with the own-shutdown mark set.
#include <QCoreApplication>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/desktop/desktop_windows.h"
#include "platform/desktop/session_control.h"
#include "platform/desktop/user_logon.h"
#include "platform/fs/files.h"
#include "platform/native/process_launcher.h"
#include "platform/time/clock.h"
#include "platform/ui/window_messages.h"
#include "scheduler/credentials.h"
#include "scheduler/event_access.h"
#include "scheduler/taskwarden_window.h"
#include "temp_dir.h"

namespace {

class SessionWiringWindowTest : public testsupport::DataDirTest {
protected:
    platform::FixedClock clock{platform::encode_date(2026, 3, 6) + platform::encode_time(10, 0, 0, 0)};
    platform::native::RecordingLauncher launcher;
    std::unique_ptr<scheduler::TaskwardenWindow> window;
    platform::desktop::RecordingSessionControl* sessions = nullptr;

    void SetUp() override {
        testsupport::write_text_file(dir.file("Preferences.ini"),
                                     "[Preferences]\r\nPDT=1\r\nLogFile=true\r\nLogFileName=" +
                                         dir.file("tw.log") + "\r\nLogEventsOnly=false\r\nLaunchUser=0\r\n");
        testsupport::write_text_file(dir.file("tools/report"), "#!/bin/sh\n");
        ::chmod(dir.file("tools/report").c_str(), 0755);
    }
    scheduler::TaskwardenWindow& open_service() {
        scheduler::EngineSetup setup;
        setup.user_name = "svc";
        setup.program_folder = dir.path();
        setup.drivers_folder = dir.file("no_drivers");
        scheduler::TaskwardenOptions options;
        options.service_mode = true;
        window = std::make_unique<scheduler::TaskwardenWindow>(options, setup, clock, launcher);
        window->set_quit([] {});
        auto fake = std::make_unique<platform::desktop::RecordingSessionControl>();
        sessions = fake.get();
        auto logon = std::make_unique<platform::desktop::RecordingUserLogon>();
        platform::desktop::UserAccount ann;
        ann.name = "ann";
        ann.uid = 1234;
        ann.gid = 100;
        ann.groups = {100};
        ann.home = dir.path();
        ann.shell = "/bin/sh";
        logon->accounts["ann"] = ann;
        logon->passwords["ann"] = "pw";
        window->set_sessions(std::move(fake), std::move(logon));
        window->StartUp();
        QCoreApplication::processEvents();
        return *window;
    }
    std::string stored(const std::string& value) {
        std::string out;
        EXPECT_TRUE(scheduler::ScrambleCredential(scheduler::scheduler_folders(dir.path()), value, out));
        return out;
    }
    void write_run_now(const std::string& cron_id, const std::string& keys) {
        const std::string name = scheduler::EventFileName(cron_id, clock) + ".INI";
        testsupport::write_text_file(dir.file("Events/" + name),
                                     "[EventInfo]\r\nCronID=" + cron_id + "\r\n" + keys +
                                         "RepeatType=0\r\nDate=01/01/28\r\nRunNowFlag=1\r\n");
    }
    void run_now() {
        platform::ui::post_window_message(window.get(), platform::ui::WM_SCHEDULER_EVENT_DUE_NOW);
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    std::string log() const { return testsupport::read_whole_file(dir.file("tw.log")); }
};

TEST_F(SessionWiringWindowTest, TheServiceRunsATaskAsTheStoredAccountAndLocksThroughTheLoginManager) {
    open_service();
    write_run_now("01/03/26 08:00:00", "CronType=1\r\nTaskName=report\r\nProgramName=" + dir.file("tools/report") +
                                           "\r\nParams=-q\r\nUseCredentials=2\r\nRunAsUserName=" + stored("ann") +
                                           "\r\nRunAsPassword=" + stored("pw") + "\r\nOwnerName=ann\r\n");
    write_run_now("01/03/26 08:00:01", "CronType=6\r\nTaskName=lock\r\nLock=1\r\nUseCredentials=1\r\n");
    run_now();
    ASSERT_EQ(launcher.calls().size(), 1u) << log();
    EXPECT_EQ(launcher.calls()[0].account.name, "ann");
    EXPECT_EQ(launcher.calls()[0].account.uid, 1234);
    EXPECT_EQ(launcher.calls()[0].arguments, std::vector<std::string>{"-q"});
    EXPECT_EQ(launcher.calls()[0].environment.at("USER"), "ann");
    EXPECT_NE(log().find("Logon as user,ann:Success"), std::string::npos) << log();
    EXPECT_EQ(log().find("Unable to run application"), std::string::npos) << log();
    EXPECT_EQ(sessions->requests, std::vector<std::string>{"lock 2"}) << log();
    EXPECT_FALSE(platform::fs::file_exists(dir.file("Events/TWCTRL.FLG")));
}

TEST_F(SessionWiringWindowTest, AShutdownEventPowersOffWithTheOwnShutdownMark) {
    scheduler::TaskwardenWindow& w = open_service();
    write_run_now("01/03/26 08:00:00",
                  "CronType=3\r\nTaskName=off\r\nRestart=1\r\nPowerOff=1\r\nForce=1\r\nUseCredentials=1\r\n");
    run_now();
    EXPECT_EQ(sessions->requests, std::vector<std::string>{"poweroff force"}) << log();
    EXPECT_TRUE(w.engine().state().own_shutdown);
}

} // namespace
