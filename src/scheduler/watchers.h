// The watchers and the state actions of the action table: the file, process and window
// watchers, enabling or disabling another event, the privilege program and the logon test.
// Each swallows its failures and leaves its outcome in the run's result text; the file and
// process watchers write their own event line.
//
// Running another event (a watcher's RunTask1, an event identity) sets that event's file to
// run now, as the engine's SetRunNow does; on a worker, without the engine, the same writes
// are made here and the own window is told through the host.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "scheduler/actions.h"

namespace platform::desktop {
class DesktopWindows;
class InputSynth;
class ProcessTable;
class UserLogon;
} // namespace platform::desktop

namespace scheduler {

struct ProgramRunner;
struct RunLog;

inline constexpr const char* kPrivilegeProgramName = "Privilege.exe";
inline constexpr const char* kLogonOkFlagName = "LogonOk.flg";
inline constexpr const char* kLogonFailedFlagName = "LogonFailed.flg";
inline constexpr int kWindowRepeatCount = 100;
inline constexpr int kForegroundRounds = 20;
inline constexpr int kRespondTimeoutMs = 1000;

// What the watchers act through; the getters answer what the program holds now (a null
// answer: nothing of that kind here).
struct WatcherServices {
    ProgramRunner* runner = nullptr; // Privilege.exe, the desktop, the clock and the pump
    std::function<platform::desktop::ProcessTable*()> processes;
    std::function<platform::desktop::InputSynth*()> input;
    std::function<platform::desktop::UserLogon*()> logon;
    // Sends a send-keys script to the focused window.
    std::function<void(std::string_view keys)> send_keys;
};

// Sets the run-now request of the event whose identity is `identity`; whether it was set.
bool RunOtherEvent(ActionCall& call, std::string_view identity);

void FileWatch(ActionCall& call);
void ProcessWatch(ActionCall& call, const WatcherServices& services);
void WindowWatch(ActionCall& call, const WatcherServices& services);
void EnableDisable(ActionCall& call);
// `grant` true for kind 253 ("ENABLE"), false for 252 ("DISABLE").
void SetPrivilege(ActionCall& call, const WatcherServices& services, bool grant, const std::string& user,
                  const std::string& domain);
void TestLogon(ActionCall& call, const WatcherServices& services);

// Brings the window to the foreground, with up to 20 rounds of Alt+Tab; whether it became the
// foreground window.
bool ForceForeground(platform::desktop::DesktopWindows& desktop, platform::desktop::InputSynth* input,
                     std::uint64_t window);

// Sets the table's watch_file, watch_process, watch_window, enable_or_disable,
// check_privilege and test_logon entries; the services must outlive the table.
void InstallWatcherActions(ActionTable& table, WatcherServices services);

} // namespace scheduler
