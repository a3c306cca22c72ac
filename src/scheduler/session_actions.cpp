// Sessions, running as another user, and the session events (see session_actions.h).
#include "scheduler/session_actions.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <map>

#include "platform/desktop/desktop_windows.h"
#include "platform/desktop/session_control.h"
#include "platform/desktop/user_logon.h"
#include "platform/ini/ini_file.h"
#include "platform/native/process_launcher.h"
#include "platform/text/strings.h"
#include "platform/ui/event_pump.h"
#include "platform/fs/files.h"
#include "scheduler/credentials.h"
#include "scheduler/event_file.h"
#include "scheduler/file_tests.h"
#include "scheduler/folders.h"
#include "scheduler/process_search.h"
#include "scheduler/window_search.h"

namespace scheduler {

namespace {

namespace desktop = platform::desktop;

void say(const std::function<void(std::string_view)>& line, std::string_view text) {
    if (line) line(text);
}

// The native path of a path written the Windows way.
std::string native_of(std::string_view text) {
    try {
        return platform::fs::resolve(text);
    } catch (const std::exception&) {
        return std::string(text);
    }
}

std::string env_text(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

std::string flag_path(const SchedulerFolders& folders, std::string_view name) {
    return JoinPath(folders.events_folder, std::string(name));
}

std::string or_none(std::string_view value, const char* none) {
    return value.empty() ? std::string(none) : std::string(value);
}

bool is_none(std::string_view value, const char* none) {
    return platform::upper_text(std::string(value)) == none;
}

int number_or(std::string_view text, int fallback) {
    try {
        std::size_t used = 0;
        const int n = std::stoi(std::string(text), &used);
        return used == text.size() ? n : fallback;
    } catch (const std::exception&) {
        return fallback;
    }
}

void send(ProgramRunner& runner, std::string_view keys) {
    if (runner.send_keys) runner.send_keys(keys);
}

// Not writable by others, and owned by this process's user or by root.
bool safe_entry(const std::string& path) {
    struct stat info {};
    if (::stat(native_of(path).c_str(), &info) != 0) return false;
    if (info.st_mode & S_IWOTH) return false;
    if (info.st_uid != ::geteuid() && info.st_uid != 0) return false;
    if ((info.st_mode & S_IWGRP) && info.st_gid != ::getegid()) return false;
    return true;
}

} // namespace

// --- Sessions ---

bool IsRemoteSession(desktop::SessionControl& sessions) {
    return sessions.is_remote();
}

std::string InputDesktopName() {
    const std::string set = env_text("XAUTHORITY");
    if (!set.empty()) return set;
    const std::string home = env_text("HOME");
    if (home.empty()) return {};
    const std::string path = home + "/.Xauthority";
    std::error_code ec;
    return std::filesystem::exists(path, ec) ? path : std::string();
}

std::string WindowStationName() {
    return env_text("DISPLAY");
}

std::string CurrentSessionId(desktop::SessionControl& sessions) {
    const std::string id = sessions.session_id();
    return id.empty() ? "0" : id;
}

SessionRecord OwnSessionRecord(desktop::SessionControl& sessions) {
    SessionRecord record;
    record.remote = IsRemoteSession(sessions) ? "1" : "0";
    record.desktop = InputDesktopName();
    record.station = WindowStationName();
    record.session_id = CurrentSessionId(sessions);
    return record;
}

void WriteSessionRecord(const SessionRecord& record, const std::string& path) {
    try {
        create_private_file(path);
        platform::IniFile file(path);
        file.WriteString(kSessionInfoSection, "RemoteSession", record.remote);
        file.WriteString(kSessionInfoSection, "DesktopName", record.desktop);
        file.WriteString(kSessionInfoSection, "StationName", record.station);
        file.WriteString(kSessionInfoSection, "SessionID", record.session_id);
    } catch (const std::exception&) {
    }
}

bool GetStationForUser(const SchedulerFolders& folders, desktop::SessionControl& sessions, const RunLog& log,
                       std::string_view user, StationTarget& target) {
    try {
        say(log.detail, "GetStationForUser " + std::string(user));
        target = {};
        const std::string path = flag_path(folders, std::string(user) + kFlagFileExtension);
        if (platform::fs::file_exists(path)) {
            platform::IniFile file(path);
            target.desktop = file.ReadString(kSessionInfoSection, "DesktopName", "");
            target.station = file.ReadString(kSessionInfoSection, "StationName", "");
            target.session_id = file.ReadString(kSessionInfoSection, "SessionID", "");
        }
        say(log.detail, "GetStationForUser " + target.station);
        if (!target.desktop.empty() && !target.station.empty()) {
            say(log.detail, "Checking Station For User \"" + target.station + "\"" + target.desktop + "\"");
            const bool reachable = sessions.display_reachable(target.station);
            say(log.detail, std::string("GetStationForUser hwinst ") + (reachable ? "1" : "0"));
            return reachable;
        }
        say(log.detail, "GetStationForUser Finished False");
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

bool CheckTerminalServices(const SchedulerFolders& folders, desktop::SessionControl& sessions, bool service_mode,
                           bool& mode) {
    if (FlagExists(folders, kTsFlagName)) {
        mode = true;
        return true;
    }
    if (mode || IsRemoteSession(sessions)) {
        CreateFlag(folders, kTsFlagName);
        mode = true;
        return true;
    }
    if (!service_mode) return false;
    desktop::RecordingProcessTable no_processes;
    ProcessOperation(no_processes, kCountLogonProcesses, kLogonProcessName, {}, &mode, &sessions);
    if (mode) {
        CreateFlag(folders, kTsFlagName);
        return true;
    }
    DeleteFlag(folders, kTsFlagName);
    return false;
}

// --- Running as another user ---

bool LogonCheck(desktop::UserLogon& logon, const RunLog& log, const std::string& user, const std::string&,
                std::string& password) {
    const bool ok = logon.check_password(user, password);
    desktop::ClearSecret(password);
    say(log.always, "Logon as user," + user + (ok ? ":Success" : ":Failed"));
    return ok;
}

bool LoadProfileIfAvailable(const std::string& home, std::string& working_folder) {
    std::error_code ec;
    if (home.empty() || !std::filesystem::is_directory(home, ec)) return false;
    if (working_folder.empty()) working_folder = home;
    return true;
}

bool StartInteractiveAs(ProgramRunner& runner, const SessionServices& services, const SchedulerFolders& folders,
                        bool terminal_services, const RunLog& log, InteractiveStart start) {
    try {
        if (!LogonCheck(*services.logon, log, start.user, start.domain, start.password)) return false;
        const std::optional<desktop::UserAccount> account = services.logon->account(start.user);
        if (!account) {
            say(log.always, "Failed to start interactive process.");
            return false;
        }
        StationTarget target{kConsoleDisplay, {}, "0"};
        if (terminal_services) {
            say(log.detail, "Running Terminal Services");
            StationTarget found;
            bool have = false;
            if (platform::fs::file_exists(flag_path(folders, start.owner + kFlagFileExtension)))
                have = GetStationForUser(folders, *services.sessions, log, start.owner, found);
            else if (platform::fs::file_exists(flag_path(folders, start.user + kFlagFileExtension)))
                have = GetStationForUser(folders, *services.sessions, log, start.user, found);
            if (have) target = found;
            if (target.session_id != "0" && !target.session_id.empty())
                say(log.detail, "Using Terminal Services Session ID:" + target.session_id);
        } else {
            StationTarget found;
            if (GetStationForUser(folders, *services.sessions, log, start.user, found)) target = found;
        }
        std::string folder = start.working_folder;
        if (start.load_profile == "1" && !LoadProfileIfAvailable(account->home, folder))
            say(log.detail, "Unable to load user profile for:" + start.user);
        std::map<std::string, std::string> environment{{"HOME", account->home},
                                                       {"USER", account->name},
                                                       {"LOGNAME", account->name},
                                                       {"SHELL", account->shell},
                                                       {"DISPLAY", target.station}};
        if (!target.desktop.empty()) environment["XAUTHORITY"] = target.desktop;
        platform::native::LaunchAccount as;
        as.name = account->name;
        as.uid = account->uid;
        as.gid = account->gid;
        for (gid_t g : account->groups)
            as.groups.push_back(g);
        std::int64_t pid = 0;
        try {
            pid = runner.launcher.start_program(start.path, start.arguments, folder, environment, as);
        } catch (const platform::native::LaunchError& error) {
            say(log.detail, error.what());
            say(log.always, "Failed to start interactive process.");
            return false;
        }
        desktop::DesktopWindows& windows = *runner.desktop;
        if (start.show == ShowMode::Normal && pid > 0 && windows.supported()) {
            // Up to 5000 ms for the first window of the new process, then it comes to the front.
            WindowId window = 0;
            if (platform::ui::wait_until(
                    runner.clock, kWindowWaitMs,
                    [&] {
                        window = FindProcessWindow(windows, static_cast<std::uint32_t>(pid));
                        return window != 0;
                    },
                    kPumpStepMs, runner.pump))
                windows.activate(window);
        }
        return true;
    } catch (const std::exception&) {
        say(log.always, "Failed to start interactive process.");
        return false;
    }
}

bool StartAsUser(ProgramRunner& runner, const SessionServices& services, const SchedulerFolders& folders,
                 bool terminal_services, const RunLog& log, const RunAsCredentials& credentials,
                 const std::string& path, const std::vector<std::string>& arguments, ShowMode show,
                 const std::string& working_folder) {
    InteractiveStart start;
    start.user = Descramble(folders, credentials.user_name);
    start.domain = Descramble(folders, credentials.domain);
    start.password = Descramble(folders, credentials.password);
    start.owner = credentials.owner_name;
    start.load_profile = credentials.load_profile;
    start.show = show;
    start.path = path;
    start.arguments = arguments;
    start.working_folder = working_folder;
    return StartInteractiveAs(runner, services, folders, terminal_services, log, std::move(start));
}

// --- Shutdown, logoff, lock, unlock and logon ---

bool EnableTokenPrivilege(std::string_view, bool) {
    return false;
}

bool ExitWindowsWith(const SessionServices& services, int flags) {
    if (services.mark_own_shutdown) services.mark_own_shutdown();
    desktop::SessionControl& sessions = *services.sessions;
    const bool force = (flags & kExitForce) != 0;
    if (flags & kExitPowerOff) return sessions.power_off(force);
    if (flags & kExitReboot) return sessions.reboot(force);
    if (flags & kExitShutdown) return sessions.power_off(force);
    const std::string id = sessions.session_id();
    if (!id.empty()) return sessions.end_session(id);
    bool ended = false;
    for (const desktop::GraphicalSession& s : sessions.graphical_sessions())
        ended = sessions.end_session(s.id) || ended;
    return ended;
}

bool ShutdownRemote(const RunLog& log, std::string_view, bool, bool, int) {
    say(log.always, kRemoteShutdownText);
    return false;
}

bool ShutdownAction(ProgramRunner& runner, const SessionServices& services, const RunLog& log,
                    const ShutdownSettings& settings) {
    if (!settings.local) return ShutdownRemote(log, settings.computer, settings.force, settings.restart, 0);
    CloseSchedulerWindows(*runner.desktop);
    return ExitWindowsWith(services, ShutdownFlags(settings));
}

int ShutdownFlags(const ShutdownSettings& settings) {
    int flags = settings.restart ? kExitReboot : kExitShutdown;
    if (settings.power_off) flags += kExitPowerOff;
    if (settings.force) flags += kExitForce;
    return flags;
}

bool LogoffAction(ProgramRunner& runner, const SessionServices& services) {
    CloseSchedulerWindows(*runner.desktop);
    return ExitWindowsWith(services, kExitLogoff);
}

bool LockWorkstationNow(const SessionServices& services) {
    desktop::SessionControl& sessions = *services.sessions;
    if (!sessions.available()) return false;
    const std::string id = sessions.session_id();
    if (!id.empty()) return sessions.lock_session(id);
    bool locked = false;
    for (const desktop::GraphicalSession& s : sessions.graphical_sessions())
        locked = sessions.lock_session(s.id) || locked;
    return locked;
}

bool WriteControlFile(const ControlContext& context, std::string_view action, std::string_view user,
                      std::string_view password, bool logoff_before, bool go, std::string_view domain) {
    try {
        const std::string path = flag_path(context.folders, kControlFileName);
        platform::fs::remove_file(path, platform::fs::OnFailure::Report);
        if (!create_private_file(path)) return false;
        const Preferences& p = context.preferences;
        const char* section = "EventInfo";
        platform::IniFile file(path);
        file.WriteString(section, "ActionType", action);
        file.WriteString(section, "Username", or_none(user, "NOUSERNAME"));
        file.WriteString(section, "Password", or_none(password, "NOPASSWORD"));
        file.WriteString(section, "Domain", or_none(domain, "NODOMAIN"));
        file.WriteString(section, "LogoffBeforeLogon", logoff_before ? "1" : "0");
        file.WriteString(section, "SysUsername", CurrentUserName());
        file.WriteString(section, "Service", context.service_mode ? "1" : "0");
        file.WriteString(section, "KeyUsername", p.key_username);
        file.WriteString(section, "KeyPassword", p.key_password);
        file.WriteString(section, "KeyDomain", p.key_domain);
        file.WriteString(section, "KeyLock", p.key_lock);
        file.WriteString(section, "KeysBefore", p.keys_before);
        file.WriteString(section, "CtrlAltDel1", p.ctrl_alt_del1 ? "1" : "0");
        file.WriteString(section, "CtrlAltDel2", p.ctrl_alt_del2 ? "1" : "0");
        file.WriteString(section, "KeypressDelay2", std::to_string(p.keypress_delay2));
        if (go) CreateFlag(context.folders, kControlGoFlagName);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

void LockDesktop(const SessionServices& services, const ControlContext& context) {
    if (LockWorkstationNow(services)) return;
    WriteControlFile(context, "SASLOCKDESKTOP", "NOUSERNAME", "NOPASSWORD", false, true, "NODOMAIN");
}

void UnlockDesktop(ProgramRunner& runner, const SessionServices& services, const ControlContext& context,
                   bool terminal_services, const RunLog& log, std::string_view user, std::string_view password,
                   std::string_view domain) {
    const std::string u = or_none(user, "NOUSERNAME"), p = or_none(password, "NOPASSWORD"),
                      d = or_none(domain, "NODOMAIN");
    if (terminal_services && IsRemoteSession(*services.sessions)) {
        try {
            WriteControlFile(context, "SASUNLOCKDESKTOP", u, p, false, false, d);
            StartOnWinlogonDesktop(runner, log, JoinPath(context.folders.data_folder, "TWCTRL.EXE"),
                                   "CONTROLFILE TWCTRL.FLG TWCTRL.FLG TWCTRL.FLG", ShowMode::Hidden);
            say(log.always, kTsUnlockText);
            WaitPumping(runner.clock, runner.pump, 500);
        } catch (const std::exception&) {
        }
        return;
    }
    WriteControlFile(context, "SASUNLOCKDESKTOP", u, p, false, true, d);
}

void LogonViaControl(const ControlContext& context, std::string_view user, std::string_view password,
                     std::string_view domain, std::string_view logoff_again) {
    WriteControlFile(context, "SASLOGON", or_none(user, "NOUSERNAME"), or_none(password, "NOPASSWORD"),
                     logoff_again == "1", true, or_none(domain, "NODOMAIN"));
}

std::string LiteralKeys(std::string_view value) {
    std::string out;
    for (std::size_t i = 0; i < value.size(); ++i) {
        const char c = value[i];
        // U+00AC alone is Ctrl+Alt+Del to the script: typed by its Windows-1252 code instead.
        if (c == '\xC2' && i + 1 < value.size() && value[i + 1] == '\xAC') {
            out += "{CODE 0172}";
            ++i;
        } else if (std::string_view("{}~%^+#").find(c) != std::string_view::npos) {
            out += '{';
            out += c;
            out += '}';
        } else {
            out += c;
        }
    }
    return out;
}

void LogonByKeys(ProgramRunner& runner, const SessionServices& services, const ControlContext& context,
                 const RunLog& log, std::string_view user, std::string_view password, std::string_view domain) {
    if (services.user_logged_on && services.user_logged_on()) {
        say(log.detail, kAlreadyLoggedInText);
        return;
    }
    std::string u = is_none(user, "NOUSERNAME") ? std::string() : Descramble(context.folders, user);
    std::string p = is_none(password, "NOPASSWORD") ? std::string() : Descramble(context.folders, password);
    std::string d = is_none(domain, "NODOMAIN") ? std::string() : Descramble(context.folders, domain);
    const Preferences& prefs = context.preferences;
    if (!prefs.keys_before.empty()) {
        send(runner, prefs.keys_before);
        WaitPumping(runner.clock, runner.pump, 1000);
    }
    const std::string delay = std::to_string(prefs.keypress_delay2);
    say(log.detail, "Waiting " + delay + " Seconds.");
    WaitPumping(runner.clock, runner.pump, number_or(delay, 3) * 1000);
    if (!u.empty()) {
        send(runner, prefs.key_username);
        send(runner, LiteralKeys(u));
    }
    send(runner, prefs.key_password);
    std::string typed = LiteralKeys(p);
    send(runner, typed);
    desktop::ClearSecret(typed);
    desktop::ClearSecret(p);
    if (!d.empty()) {
        send(runner, prefs.key_domain);
        send(runner, LiteralKeys(d));
    }
    send(runner, "{ENTER}");
}

std::string Descramble(const SchedulerFolders& folders, std::string_view stored) {
    std::string value;
    if (stored.empty()) return value;
    DescrambleCredential(folders, stored, value);
    return value;
}

bool EventFileTrusted(const std::string& event_path) {
    const std::filesystem::path path(native_of(event_path));
    return safe_entry(event_path) && safe_entry(path.parent_path().empty() ? "." : path.parent_path().string());
}

void InstallSessionActions(ActionTable& table, ProgramRunner& runner, const SessionServices& services) {
    runner.start_as_user = [&runner, services](const RunAsCredentials& credentials, const std::string& path,
                                               const std::vector<std::string>& arguments, ShowMode show,
                                               const std::string& working_folder, const RunLog& log) {
        const SchedulerFolders folders = scheduler_folders(runner.program_folder);
        const bool ts = FlagExists(folders, kTsFlagName) || IsRemoteSession(*services.sessions);
        return StartAsUser(runner, services, folders, ts, log, credentials, path, arguments, show, working_folder);
    };
    const auto control_of = [](const ActionCall& call) {
        return ControlContext{call.context.folders, call.context.preferences, call.context.service_mode};
    };
    table.shut_down = [&runner, services](ActionCall& call) {
        ShutdownSettings settings;
        ReadShutdownSettings(call.context.folders, call.clock, call.event.identity, settings);
        ShutdownAction(runner, services, RunLogOf(call.log, call.settings), settings);
    };
    table.log_off = [&runner, services](ActionCall&) { LogoffAction(runner, services); };
    table.log_on = [control_of](ActionCall& call) {
        const SessionKeys keys = ReadSessionKeys(call.event.event_path);
        LogonViaControl(control_of(call), keys.user_name, keys.password, keys.domain, keys.logoff_again);
    };
    table.lock_workstation = [services, control_of](ActionCall& call) { LockDesktop(services, control_of(call)); };
    table.unlock_workstation = [&runner, services, control_of](ActionCall& call) {
        const SessionKeys keys = ReadSessionKeys(call.event.event_path);
        const bool ts = FlagExists(call.context.folders, kTsFlagName);
        UnlockDesktop(runner, services, control_of(call), ts, RunLogOf(call.log, call.settings), keys.user_name,
                      keys.password, keys.domain);
    };
}

} // namespace scheduler
