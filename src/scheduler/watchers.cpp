// The file, process and window watchers and the state actions.
#include "scheduler/watchers.h"

#include <exception>
#include <optional>

#include "platform/desktop/desktop_windows.h"
#include "platform/desktop/input_synth.h"
#include "platform/desktop/process_table.h"
#include "platform/desktop/user_logon.h"
#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "scheduler/engine.h"
#include "scheduler/engine_host.h"
#include "scheduler/event_file.h"
#include "scheduler/file_tests.h"
#include "scheduler/process_search.h"
#include "scheduler/run_programs.h"
#include "scheduler/session_actions.h"
#include "scheduler/window_search.h"

namespace scheduler {

namespace desktop = platform::desktop;

namespace {

constexpr const char* kRunningEvent = "-Running Event";

RunLog log_of(ActionCall& call) {
    return RunLogOf(call.log, call.settings);
}

void own_line(ActionCall& call, std::string_view kind) {
    const EventAction& a = call.event.action;
    call.log.LogEvent(call.settings, call.event.identity, kind, a.title, a.program, a.parameters, a.keys);
}

// Writes Enabled and an empty NextRun into an existing event file; false when it is missing
// or cannot be written.
bool write_enabled(const std::string& path, std::string_view enabled) {
    try {
        if (path.empty() || !platform::fs::file_exists(path)) return false;
        platform::IniFile(path).WriteStrings(
            {{kEventInfoSection, "Enabled", std::string(enabled)}, {kEventInfoSection, "NextRun", ""}});
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The folder and the (wildcard) name of a watched path: split at its last backslash or slash.
std::pair<std::string, std::string> split_watch_path(std::string_view path) {
    const std::size_t cut = path.find_last_of("\\/");
    if (cut == std::string_view::npos) return {std::string(), std::string(path)};
    return {std::string(path.substr(0, cut)), std::string(path.substr(cut + 1))};
}

} // namespace

bool RunOtherEvent(ActionCall& call, std::string_view identity) {
    try {
        const std::string file = EventFileName(identity, call.clock) + kEventFileExtension;
        if (call.engine) return call.engine->SetRunNow(file);
        // On a worker: the engine's writes, and its window told by message.
        if (!IsBareFileName(file)) return false;
        const std::string path = JoinPath(call.context.folders.events_folder, file);
        if (!platform::fs::file_exists(path)) return false;
        platform::IniFile ini(path);
        ini.WriteStrings({{kEventInfoSection, "RunNowFlag", "1"},
                          {kEventInfoSection, "RunNowDelete", "0"},
                          {kEventInfoSection, "Executed", "0"}});
        ini.EraseSection(kEventExecutionSection);
        call.host.PostOwnMessage(kRunNowMessage);
        CreateFlag(call.context.folders, kUpdateFlagName);
        return true;
    } catch (const std::exception&) {
        call.log.LogDetail(call.settings, "Setting run now event: " + std::string(identity));
        return false;
    }
}

void FileWatch(ActionCall& call) {
    try {
        const FileWatcherKeys keys = ReadFileWatcherKeys(call.event.event_path);
        if (keys.run_task1.empty() || keys.run_task1 == "0") return;
        const std::string previous = keys.criteria_match.empty() ? "0" : keys.criteria_match;
        std::string watched = keys.watch_file_name;
        const std::string& criteria = keys.criteria;
        if ((criteria == "4" || criteria == "5") && (watched.empty() || watched.back() != '*'))
            watched = JoinPath(watched, "*.*");
        const auto [folder, name] = split_watch_path(watched);

        bool matched = false;
        bool folder_missing = false;
        if (criteria == "0") {
            matched = FileMatchExists(name, folder);
        } else if (criteria == "1") {
            matched = !FileMatchExists(name, folder);
        } else if (criteria == "2") {
            matched = EntryIsFolder(name, folder);
        } else if (criteria == "3") {
            matched = !EntryIsFolder(name, folder);
        } else if (criteria == "4" || criteria == "5") {
            bool exists = false;
            const bool empty = FolderHasNoFiles(name, folder, exists);
            if (!exists)
                folder_missing = true;
            else
                matched = criteria == "4" ? empty : !empty;
        }

        std::string state;
        bool fires = false, disable = false;
        std::string& result = call.settings.result_text;
        if (folder_missing) {
            result = "Folder does not exist";
        } else if (matched) {
            state = "1";
            const bool changed = previous != "1";
            disable = changed && keys.continue_processing != "1";
            fires = changed || keys.first_occurance == "0" || call.event.action.repeat_kind == 9;
            result = std::string("Criteria Match") + (fires ? kRunningEvent : "-No Change");
        } else {
            state = "0";
            result = "No Criteria Match";
        }
        if (state != keys.criteria_match)
            WriteCriteriaMatch(call.context.folders, call.clock, call.event.identity, state);
        own_line(call, "8");
        if (disable) write_enabled(call.event.event_path, "0");
        if (fires) RunOtherEvent(call, keys.run_task1);
    } catch (const std::exception&) {
    }
}

void ProcessWatch(ActionCall& call, const WatcherServices& services) {
    try {
        const ProcessWatcherKeys keys = ReadProcessWatcherKeys(call.event.event_path);
        if (keys.process_criteria.empty() || keys.process_action.empty()) return;
        desktop::RecordingProcessTable none;
        desktop::ProcessTable* found_table = services.processes ? services.processes() : nullptr;
        desktop::ProcessTable& table = found_table ? *found_table : none;
        const RunLog log = log_of(call);
        const DetailLog detail = log.detail;
        const std::string& name = keys.process_name;
        const std::string& action = keys.process_action;
        std::string& result = call.settings.result_text;
        bool run = false;

        if (keys.process_criteria == "0") {
            if (ProcessOperation(table, kProcessExists, name, detail) == 1) {
                result = "Process exists - running action:";
                if (action == "1") {
                    // Every process of that program ends: the user named the program.
                    if (ProcessOperation(table, kProcessTerminateAll, name, detail) == 1) {
                        result += ":Terminated";
                        run = true;
                    } else {
                        result += ":Not Terminated";
                    }
                } else if (action == "2") {
                    run = true;
                }
            } else {
                result = "Process does not exist - no action";
            }
        } else if (keys.process_criteria == "1") {
            if (ProcessOperation(table, kProcessExists, name, detail) == 1) {
                result = "Process exists - no action";
            } else {
                result = "Process does not exists - runnng action:";
                run = action == "2";
            }
        } else if (keys.process_criteria == "2") {
            const std::int64_t pid = FindProcessId(table, name);
            if (pid <= 0) {
                result = "Process does not exist - no action";
            } else {
                result = "Process Found:";
                DesktopWindows& windows = *services.runner->desktop;
                const WindowId window = FindProcessWindow(windows, static_cast<std::uint32_t>(pid));
                if (window == 0) {
                    result += "Window Handle not found";
                } else if (windows.responds(window, kRespondTimeoutMs)) {
                    result = "Process responded ok";
                } else {
                    result = "Process not responded:";
                    if (action == "1") {
                        result += ":Terminate Process";
                        TerminateProcessById(table, pid, detail);
                        run = true;
                    } else if (action == "2") {
                        run = true;
                    }
                }
            }
        }
        if (run) {
            result += kRunningEvent;
            RunOtherEvent(call, keys.run_task1);
        }
        own_line(call, "10");
    } catch (const std::exception&) {
    }
}

bool ForceForeground(DesktopWindows& windows, desktop::InputSynth* input, std::uint64_t window) {
    try {
        if (windows.foreground() == window) return true;
        BringToFront(windows, window);
        if (windows.foreground() == window) return true;
        for (int n = 1; n <= kForegroundRounds; ++n) {
            if (input) {
                input->key_down(desktop::keys::AltL);
                for (int i = 0; i < n; ++i) {
                    input->key_down(desktop::keys::Tab);
                    input->key_up(desktop::keys::Tab);
                }
                input->key_up(desktop::keys::AltL);
            }
            BringToFront(windows, window);
            if (windows.foreground() == window) return true;
        }
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

namespace {

// One window watcher run: the search, the actions and the result text.
class WindowWatchRun {
public:
    WindowWatchRun(ActionCall& call, const WatcherServices& services, WindowWatcherKeys keys)
        : call_(call), services_(services), keys_(std::move(keys)), windows_(*services.runner->desktop),
          result_(call.settings.result_text) {}

    void Run() {
        const std::string& criteria =
            call_.window_criteria.empty() ? std::string("0") : call_.window_criteria;
        const bool with_task = keys_.action1 == "1";
        WindowId window = Find();
        if (criteria == "0") {
            if (window == 0) {
                result_ = "Window does not exist, no action";
                return;
            }
            result_ = "Window exists, running action:";
            const int count = keys_.action1 != "1" && keys_.window_once == "0" ? kWindowRepeatCount : 1;
            bool reached = true;
            for (int i = 1; i <= count; ++i) {
                Act(window, i == 1);
                if (with_task) RunOtherEvent(call_, keys_.run_task1);
                if (i < count) {
                    const WindowId again = Find();
                    if (again == 0) {
                        reached = false;
                        break;
                    }
                    if (again == window) {
                        result_ += "Action on window failed.";
                        reached = false;
                        break;
                    }
                    window = again;
                }
            }
            if (reached && Find() != 0) result_ += ":Max Count Reached";
        } else if (criteria == "1") {
            if (window != 0) {
                result_ = "Window Exists - no action";
                return;
            }
            result_ = "Window does not exist - running action:";
            if (with_task) RunOtherEvent(call_, keys_.run_task1);
            Act(0, true);
        } else if (criteria == "2") {
            if (window == 0) {
                result_ = "Window does not exist - no action";
                return;
            }
            if (windows_.responds(window, kRespondTimeoutMs)) {
                result_ = "Window responded ok";
                return;
            }
            result_ = "Window not responded:";
            Act(window, true);
            if (with_task) RunOtherEvent(call_, keys_.run_task1);
        }
    }

private:
    // A title with a star at either end by the pattern search first; then the exact title.
    WindowId Find() {
        const std::string& title = keys_.window_title;
        if (!title.empty() && (title.front() == '*' || title.back() == '*')) {
            if (const WindowId found = FindWindowByTitle(windows_, title)) return found;
        }
        const std::optional<desktop::WindowInfo> exact = windows_.find_exact(title);
        return exact ? exact->id : 0;
    }

    void Label(bool first, const char* label) {
        if (first) result_ += label;
    }

    void Act(WindowId window, bool first) {
        const std::string& action = keys_.action1;
        if (action == "1") {
            Label(first, "Send Keypresses");
            desktop::InputSynth* input = services_.input ? services_.input() : nullptr;
            const bool front = window == 0 || ForceForeground(windows_, input, window);
            if (front && !keys_.send_keys1.empty()) {
                const int delay = ReadKeypressDelay(call_.context.folders);
                WaitPumping(call_.clock, services_.runner->pump, delay * 1000);
                if (services_.send_keys) services_.send_keys(keys_.send_keys1);
            }
        } else if (action == "2") {
            Label(first, "Send Close Signal");
            windows_.close(window);
        } else if (action == "3") {
            // The window manager tells the window it was minimised: no size message of its own.
            Label(first, "Send Minimize Signal");
            windows_.minimise(window);
        } else if (action == "4") {
            Label(first, "Terminal Application");
            const std::optional<desktop::WindowInfo> info = windows_.window(window);
            desktop::ProcessTable* table = services_.processes ? services_.processes() : nullptr;
            if (info && info->pid > 0 && table) TerminateProcessById(*table, info->pid, log_of(call_).detail);
        } else if (action == "A") {
            Label(first, "Run Other Event");
            RunOtherEvent(call_, keys_.run_task1);
        }
    }

    ActionCall& call_;
    const WatcherServices& services_;
    WindowWatcherKeys keys_;
    DesktopWindows& windows_;
    std::string& result_;
};

} // namespace

void WindowWatch(ActionCall& call, const WatcherServices& services) {
    try {
        WindowWatcherKeys keys = ReadWindowWatcherKeys(call.event.event_path);
        if (keys.window_title.empty() || !services.runner) return;
        WindowWatchRun(call, services, std::move(keys)).Run();
    } catch (const std::exception&) {
    }
}

void EnableDisable(ActionCall& call) {
    try {
        const EnableDisableKeys keys = ReadEnableDisableKeys(call.event.event_path);
        if (keys.run_task1.empty() || keys.run_task1 == "0") return;
        const std::string target =
            event_file_path(call.context.folders, EventFileName(keys.run_task1, call.clock));
        if (!platform::fs::file_exists(target)) return;
        if (keys.enable_event == "0") {
            if (write_enabled(target, "0")) call.settings.result_text = "Event Disabled";
        } else if (keys.enable_event == "1") {
            if (write_enabled(target, "1")) call.settings.result_text = "Event Enabled";
        }
    } catch (const std::exception&) {
    }
}

void SetPrivilege(ActionCall& call, const WatcherServices& services, bool grant, const std::string& user,
                  const std::string& domain) {
    bool started = false;
    try {
        // Three arguments, never one text: a blank or quote in the user or domain stays in it.
        if (services.runner)
            started = StartProgram(*services.runner, log_of(call), kPrivilegeProgramName,
                                   {grant ? "ENABLE" : "DISABLE", user, domain}, ShowMode::Hidden, {});
    } catch (const std::exception&) {
        started = false;
    }
    call.settings.result_text = "Setting " + user + (started ? ":Ok" : ":Failed to run Privilege.exe");
}

void TestLogon(ActionCall& call, const WatcherServices& services) {
    try {
        const RunTaskKeys keys = ReadRunTaskKeys(call.event.event_path);
        const SchedulerFolders& folders = call.context.folders;
        const std::string user = Descramble(folders, keys.run_as_user_name);
        if (user.empty()) return;
        std::string password = Descramble(folders, keys.run_as_password);
        const std::string domain = Descramble(folders, keys.run_as_domain);
        desktop::UnsupportedUserLogon none;
        desktop::UserLogon* found = services.logon ? services.logon() : nullptr;
        const bool ok = LogonCheck(found ? *found : none, log_of(call), user, domain, password);
        desktop::ClearSecret(password);
        CreateFlag(folders, ok ? kLogonOkFlagName : kLogonFailedFlagName);
    } catch (const std::exception&) {
    }
}

void InstallWatcherActions(ActionTable& table, WatcherServices services) {
    table.watch_file = [](ActionCall& call) { FileWatch(call); };
    table.enable_or_disable = [](ActionCall& call) { EnableDisable(call); };
    table.watch_process = [services](ActionCall& call) { ProcessWatch(call, services); };
    table.watch_window = [services](ActionCall& call) { WindowWatch(call, services); };
    table.check_privilege = [services](ActionCall& call) {
        const PrivilegeKeys keys = ReadPrivilegeKeys(call.event.event_path);
        SetPrivilege(call, services, call.event.kind == kGrantPrivilegeKind, keys.user_name, keys.domain);
    };
    table.test_logon = [services](ActionCall& call) { TestLogon(call, services); };
}

} // namespace scheduler
