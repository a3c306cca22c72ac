// The session actions with a recording login manager, recording accounts, a recording
// launcher and a fixed clock: the session files and the Terminal Services mode, the Run Task
// under the stored account, shutdown flags, lock and unlock through the control file, the
// logon typed with the send-keys script, and the refusal of event files others may write.
#include "scheduler/session_actions.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/desktop/desktop_windows.h"
#include "platform/desktop/input_synth.h"
#include "platform/desktop/session_control.h"
#include "platform/desktop/user_logon.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/ini/ini_file.h"
#include "platform/native/process_launcher.h"
#include "platform/time/clock.h"
#include "scheduler/credentials.h"
#include "scheduler/file_tests.h"
#include "scheduler/folders.h"
#include "scheduler/send_keys.h"
#include "temp_dir.h"

namespace {

namespace desktop = platform::desktop;

// Sets an environment variable for the test's life.
class SessionEnvSetting {
public:
    SessionEnvSetting(const char* name, const std::string& value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            had_ = true;
            old_ = old;
        }
        ::setenv(name, value.c_str(), 1);
    }
    ~SessionEnvSetting() {
        if (had_)
            ::setenv(name_, old_.c_str(), 1);
        else
            ::unsetenv(name_);
    }

private:
    const char* name_;
    bool had_ = false;
    std::string old_;
};

class SessionActionsTest : public testsupport::DataDirTest {
protected:
    platform::FixedClock clock{46000.5};
    platform::native::RecordingLauncher launcher;
    desktop::RecordingDesktopWindows windows;
    desktop::RecordingSessionControl sessions;
    desktop::RecordingUserLogon logon;
    std::string program_folder = dir.file("prog");
    scheduler::SchedulerFolders folders = scheduler::scheduler_folders(program_folder);
    scheduler::ProgramRunner runner{launcher, windows, clock, [](int) {}, program_folder};
    std::vector<std::string> always, detail, keys;
    scheduler::RunLog log{[this](std::string_view t) { always.emplace_back(t); },
                          [this](std::string_view t) { detail.emplace_back(t); }};
    bool own_shutdown = false;
    bool logged_on = false;
    scheduler::SessionServices services{&sessions, &logon, [this] { own_shutdown = true; },
                                        [this] { return logged_on; }};

    void SetUp() override {
        testsupport::make_dirs(folders.events_folder);
        ASSERT_TRUE(scheduler::prepare_engine_files(folders));
        testsupport::write_text_file(program_folder + "/tool", "#!/bin/sh\nexit 0\n");
        ::chmod((program_folder + "/tool").c_str(), 0755);
        runner.send_keys = [this](std::string_view k) { keys.emplace_back(k); };
        desktop::UserAccount ann;
        ann.name = "ann";
        ann.uid = 1234;
        ann.gid = 1234;
        ann.groups = {1234, 27};
        ann.home = dir.file("home/ann");
        ann.shell = "/bin/bash";
        testsupport::make_dirs(ann.home);
        logon.accounts["ann"] = ann;
        logon.passwords["ann"] = "pw";
    }
    // The native path of a file of the events folder.
    std::string events(const std::string& name) const {
        return platform::fs::resolve(scheduler::JoinPath(folders.events_folder, name));
    }
    std::string stored(const std::string& value) {
        std::string out;
        EXPECT_TRUE(scheduler::ScrambleCredential(folders, value, out));
        return out;
    }
    void write_ann_session(const std::string& desktop_name) {
        testsupport::write_text_file(events("ann.flg"), "[SessionInfo]\nRemoteSession=0\nDesktopName=" +
                                                            desktop_name + "\nStationName=:1\nSessionID=7\n");
    }
    scheduler::ControlContext control(bool service = true) {
        return scheduler::ControlContext{folders, scheduler::Preferences{}, service};
    }
    std::string all_lines() const {
        std::string all;
        for (const auto* lines : {&always, &detail})
            for (const std::string& l : *lines)
                all += l + "\n";
        return all;
    }
    bool logged(const std::string& line) const {
        for (const auto* lines : {&always, &detail})
            for (const std::string& l : *lines)
                if (l == line) return true;
        return false;
    }
};

TEST_F(SessionActionsTest, ATrayInstanceRecordsItsSessionAndTheServiceFindsIt) {
    const std::string authority = dir.file("home/ann/.Xauthority");
    testsupport::write_text_file(authority, "");
    SessionEnvSetting display("DISPLAY", ":1");
    SessionEnvSetting xauth("XAUTHORITY", authority);
    sessions.own_id = "7";
    scheduler::RunContext context;
    context.sessions = &sessions;
    scheduler::WriteSessionInfo(context, events("ann.flg"));
    platform::IniFile file(events("ann.flg"));
    EXPECT_EQ(file.ReadString("SessionInfo", "RemoteSession", "?"), "0");
    EXPECT_EQ(file.ReadString("SessionInfo", "StationName", "?"), ":1");
    EXPECT_EQ(file.ReadString("SessionInfo", "DesktopName", "?"), authority);
    EXPECT_EQ(file.ReadString("SessionInfo", "SessionID", "?"), "7");
    struct stat info {};
    ASSERT_EQ(::stat(events("ann.flg").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0007, 0u);

    sessions.reachable = {":1"};
    scheduler::StationTarget target;
    EXPECT_TRUE(scheduler::GetStationForUser(folders, sessions, log, "ann", target));
    EXPECT_EQ(target.station, ":1");
    EXPECT_EQ(target.desktop, authority);
    EXPECT_EQ(target.session_id, "7");
    EXPECT_TRUE(logged("GetStationForUser ann"));
    EXPECT_TRUE(logged("GetStationForUser :1"));
    EXPECT_TRUE(logged("GetStationForUser hwinst 1"));
    // A display that no longer answers.
    sessions.reachable.clear();
    EXPECT_FALSE(scheduler::GetStationForUser(folders, sessions, log, "ann", target));
    EXPECT_TRUE(logged("GetStationForUser hwinst 0"));
}

TEST_F(SessionActionsTest, AnEmptyDesktopOrNoFileAnswersFalseAndTheStartUsesTheConsole) {
    sessions.reachable = {":1", ":0"};
    write_ann_session("");
    scheduler::StationTarget target;
    EXPECT_FALSE(scheduler::GetStationForUser(folders, sessions, log, "ann", target));
    EXPECT_TRUE(logged("GetStationForUser Finished False"));
    EXPECT_FALSE(scheduler::GetStationForUser(folders, sessions, log, "bob", target));
    EXPECT_EQ(target.station, "");

    // Without a usable session file the program goes to the console's display.
    platform::fs::remove_file(events("ann.flg"));
    scheduler::InteractiveStart start{"ann", "", "pw", "ann", "0"};
    start.path = program_folder + "/tool";
    ASSERT_TRUE(scheduler::StartInteractiveAs(runner, services, folders, true, log, start));
    ASSERT_EQ(launcher.calls().size(), 1u);
    EXPECT_EQ(launcher.calls()[0].environment.at("DISPLAY"), ":0");
    EXPECT_TRUE(logged("Running Terminal Services"));
}

TEST_F(SessionActionsTest, TerminalServicesModeFollowsTheFlagTheRemoteRuleAndTheSessionCount) {
    struct Case {
        bool flag, service, remote;
        int graphical;
        bool mode_before, expected, flag_after;
    };
    const Case cases[] = {
        {true, false, false, 0, false, true, true},  // TS.flg present
        {false, true, false, 2, false, true, true},  // the service with two sessions creates it
        {false, true, false, 1, false, false, false}, // one session deletes it
        {false, false, true, 0, false, true, true},  // a remote session
        {false, false, false, 2, false, false, false}, // the tray does not count
        {false, true, false, 1, true, true, true},   // once on, it stays on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.flag << c.service << c.remote << c.graphical << c.mode_before);
        scheduler::DeleteFlag(folders, "TS.flg");
        if (c.flag) scheduler::CreateFlag(folders, "TS.flg");
        sessions.remote = c.remote;
        sessions.sessions.assign(static_cast<std::size_t>(c.graphical), desktop::GraphicalSession{});
        bool mode = c.mode_before;
        EXPECT_EQ(scheduler::CheckTerminalServices(folders, sessions, c.service, mode), c.expected);
        EXPECT_EQ(mode, c.expected);
        EXPECT_EQ(scheduler::FlagExists(folders, "TS.flg"), c.flag_after);
    }
}

TEST_F(SessionActionsTest, ARunTaskUnderTheStoredAccountStartsAsThatUserOnTheirDisplay) {
    write_ann_session(dir.file("home/ann/.Xauthority"));
    sessions.reachable = {":1"};
    scheduler::ActionTable table;
    scheduler::InstallSessionActions(table, runner, services);
    scheduler::RunTaskRequest request{"tool", "-a \"b c\"", "", "0", ""};
    request.run_as = {stored("ann"), stored("pw"), "", "ann", "1"};
    std::string result = "old";
    EXPECT_EQ(scheduler::RunTaskAsUser(runner, log, result, folders, request), 99);
    EXPECT_EQ(result, "");
    EXPECT_TRUE(logged("Logon as user,ann:Success")) << all_lines();
    ASSERT_EQ(launcher.calls().size(), 1u);
    const auto& call = launcher.calls()[0];
    EXPECT_EQ(call.account.name, "ann");
    EXPECT_EQ(call.account.uid, 1234);
    EXPECT_EQ(call.account.gid, 1234);
    EXPECT_EQ(call.account.groups, (std::vector<std::int64_t>{1234, 27}));
    EXPECT_EQ(call.arguments, (std::vector<std::string>{"-a", "b c"}));
    EXPECT_EQ(call.environment.at("DISPLAY"), ":1");
    EXPECT_EQ(call.environment.at("XAUTHORITY"), dir.file("home/ann/.Xauthority"));
    EXPECT_EQ(call.environment.at("HOME"), dir.file("home/ann"));
    EXPECT_EQ(call.environment.at("USER"), "ann");
    EXPECT_EQ(call.environment.at("LOGNAME"), "ann");
    EXPECT_EQ(call.environment.at("SHELL"), "/bin/bash");
    // LoadProfile 1 without a working folder: the user's home.
    EXPECT_EQ(call.working_folder, dir.file("home/ann"));

    // A program named with its folder still starts in the home; a working folder of the event
    // wins.
    request.program = program_folder + "/tool";
    EXPECT_EQ(scheduler::RunTaskAsUser(runner, log, result, folders, request), 99);
    ASSERT_EQ(launcher.calls().size(), 2u);
    EXPECT_EQ(launcher.calls()[1].working_folder, dir.file("home/ann"));
    request.folder = program_folder;
    EXPECT_EQ(scheduler::RunTaskAsUser(runner, log, result, folders, request), 99);
    ASSERT_EQ(launcher.calls().size(), 3u);
    EXPECT_EQ(launcher.calls()[2].working_folder, program_folder);

    request.run_as.password = stored("wrong");
    EXPECT_EQ(scheduler::RunTaskAsUser(runner, log, result, folders, request), 50);
    EXPECT_EQ(result, "Unable to run application=50");
    EXPECT_TRUE(logged("Logon as user,ann:Failed"));
    EXPECT_EQ(launcher.calls().size(), 3u);
    EXPECT_EQ(all_lines().find("pw"), std::string::npos) << all_lines();
    EXPECT_EQ(all_lines().find("wrong"), std::string::npos);
}

TEST_F(SessionActionsTest, AnUnknownAccountOrAFailedStartIsLogged) {
    logon.passwords["ghost"] = "pw";
    scheduler::InteractiveStart start{"ghost", "", "pw", "", "0"};
    start.path = program_folder + "/tool";
    EXPECT_FALSE(scheduler::StartInteractiveAs(runner, services, folders, false, log, start));
    EXPECT_TRUE(logged("Failed to start interactive process."));
    launcher.script_failure(platform::native::LaunchFailure::Other);
    start.user = "ann";
    always.clear();
    EXPECT_FALSE(scheduler::StartInteractiveAs(runner, services, folders, false, log, start));
    EXPECT_TRUE(logged("Failed to start interactive process."));
}

TEST_F(SessionActionsTest, ShutdownFlagsAndTheirRequests) {
    struct Case {
        bool restart, power_off, force;
        int flags;
        std::string request;
    };
    const Case cases[] = {{true, true, true, 14, "poweroff force"},
                          {false, false, false, 1, "poweroff"},
                          {true, false, false, 2, "reboot"},
                          {true, false, true, 6, "reboot force"},
                          {false, true, false, 9, "poweroff"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        scheduler::ShutdownSettings settings;
        settings.restart = c.restart;
        settings.power_off = c.power_off;
        settings.force = c.force;
        EXPECT_EQ(scheduler::ShutdownFlags(settings), c.flags);
        sessions.requests.clear();
        own_shutdown = false;
        EXPECT_TRUE(scheduler::ShutdownAction(runner, services, log, settings));
        EXPECT_EQ(sessions.requests, std::vector<std::string>{c.request});
        EXPECT_TRUE(own_shutdown);
    }
    scheduler::ShutdownSettings remote;
    remote.local = false;
    remote.computer = "TILL2";
    sessions.requests.clear();
    EXPECT_FALSE(scheduler::ShutdownAction(runner, services, log, remote));
    EXPECT_TRUE(logged("Remote shutdown is not supported here"));
    EXPECT_TRUE(sessions.requests.empty());

    // Log off ends this process's session.
    EXPECT_TRUE(scheduler::LogoffAction(runner, services));
    EXPECT_EQ(sessions.requests, std::vector<std::string>{"end 2"});
}

TEST_F(SessionActionsTest, LockGoesToTheLoginManagerElseToTheControlFile) {
    scheduler::LockDesktop(services, control());
    EXPECT_EQ(sessions.requests, std::vector<std::string>{"lock 2"});
    EXPECT_FALSE(platform::fs::file_exists(events("TWCTRL.FLG")));

    sessions.answering = false;
    scheduler::LockDesktop(services, control());
    const std::string text = testsupport::read_whole_file(events("TWCTRL.FLG"));
    const std::vector<std::string> keys = {
        "ActionType=SASLOCKDESKTOP", "Username=NOUSERNAME", "Password=NOPASSWORD", "Domain=NODOMAIN",
        "LogoffBeforeLogon=0", "SysUsername=" + scheduler::CurrentUserName(), "Service=1",
        "KeyUsername=%u", "KeyPassword=%p", "KeyDomain=%d", "KeyLock={ENTER}", "KeysBefore=",
        "CtrlAltDel1=0", "CtrlAltDel2=0", "KeypressDelay2=3"};
    std::size_t at = 0;
    for (const std::string& k : keys) {
        const std::size_t found = text.find(k, at);
        EXPECT_NE(found, std::string::npos) << k << " in order in\n" << text;
        if (found != std::string::npos) at = found + k.size();
    }
    EXPECT_TRUE(platform::fs::file_exists(events("TWCTRLGO.FLG")));
    struct stat info {};
    ASSERT_EQ(::stat(events("TWCTRL.FLG").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0007, 0u);

    platform::fs::remove_file(events("TWCTRLGO.FLG"));
    const std::string user = stored("ann");
    scheduler::UnlockDesktop(runner, services, control(), false, log, user, "", "");
    platform::IniFile file(events("TWCTRL.FLG"));
    EXPECT_EQ(file.ReadString("EventInfo", "ActionType", "?"), "SASUNLOCKDESKTOP");
    EXPECT_EQ(file.ReadString("EventInfo", "Username", "?"), user); // as stored
    EXPECT_EQ(file.ReadString("EventInfo", "Password", "?"), "NOPASSWORD");
    EXPECT_EQ(file.ReadString("EventInfo", "Domain", "?"), "NODOMAIN");
    EXPECT_TRUE(platform::fs::file_exists(events("TWCTRLGO.FLG")));

    // In a remote Terminal Services session the unlock is refused with its line, without go.
    platform::fs::remove_file(events("TWCTRLGO.FLG"));
    sessions.remote = true;
    scheduler::UnlockDesktop(runner, services, control(), true, log, user, "", "");
    EXPECT_TRUE(logged("Can not unlock desktop in terminal services session"));
    EXPECT_FALSE(platform::fs::file_exists(events("TWCTRLGO.FLG")));

    scheduler::LogonViaControl(control(false), "", "", "", "1");
    platform::IniFile logon_file(events("TWCTRL.FLG"));
    EXPECT_EQ(logon_file.ReadString("EventInfo", "ActionType", "?"), "SASLOGON");
    EXPECT_EQ(logon_file.ReadString("EventInfo", "LogoffBeforeLogon", "?"), "1");
    EXPECT_EQ(logon_file.ReadString("EventInfo", "Service", "?"), "0");
}

TEST_F(SessionActionsTest, TheLogonIsTypedLiterallyBetweenTheKeyScripts) {
    scheduler::ControlContext context = control();
    context.preferences.keypress_delay2 = 0;
    scheduler::LogonByKeys(runner, services, context, log, "NoUserName", stored("a{b}%c"), "");
    EXPECT_EQ(keys, (std::vector<std::string>{"%p", "a{{}b{}}{%}c", "{ENTER}"}));
    EXPECT_TRUE(logged("Waiting 0 Seconds."));

    // Through the send-keys script the password is six plain characters: no Alt, no Enter.
    platform::desktop::RecordingInputSynth input;
    scheduler::SendKeyContext send_context(input, clock);
    EXPECT_EQ(scheduler::SendKeyScript(send_context, keys[1]), scheduler::kSendKeysSent);
    int typed = 0;
    for (const auto& e : input.events) {
        if (e.kind != "down") continue;
        EXPECT_NE(e.key, 0xffe9u) << "Alt";
        EXPECT_NE(e.key, 0xff0du) << "Enter";
        if (e.key != 0xffe1u) ++typed; // Shift_L
    }
    EXPECT_EQ(typed, 6);
    EXPECT_EQ(scheduler::LiteralKeys("x\xC2\xACy~"), "x{CODE 0172}y{~}");

    keys.clear();
    scheduler::LogonByKeys(runner, services, context, log, stored("ann"), stored("pw"), stored("HQ"));
    EXPECT_EQ(keys, (std::vector<std::string>{"%u", "ann", "%p", "pw", "%d", "HQ", "{ENTER}"}));

    keys.clear();
    logged_on = true;
    scheduler::LogonByKeys(runner, services, context, log, stored("ann"), stored("pw"), "");
    EXPECT_TRUE(keys.empty());
    EXPECT_TRUE(logged("Already Logged in, Not Running Login Routine"));
    EXPECT_EQ(all_lines().find("pw"), std::string::npos);
}

TEST_F(SessionActionsTest, EventFilesOthersMayWriteAreNotTrusted) {
    struct Case {
        mode_t file, folder;
        bool trusted;
    };
    const Case cases[] = {{0666, 0770, false}, {0660, 0770, true}, {0644, 0755, true},
                          {0600, 0777, false}, {0662, 0750, false}};
    const std::string path = events("E.INI");
    testsupport::write_text_file(path, "[EventInfo]\n");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << std::oct << c.file << " " << c.folder);
        ::chmod(path.c_str(), c.file);
        ::chmod(platform::fs::resolve(folders.events_folder).c_str(), c.folder);
        EXPECT_EQ(scheduler::EventFileTrusted(path), c.trusted);
    }
    ::chmod(platform::fs::resolve(folders.events_folder).c_str(), 0770);
    EXPECT_FALSE(scheduler::EventFileTrusted(events("missing.INI")));
}

} // namespace
