// The engine's action table and the dispatch of one event run by its kind.
#include "scheduler/actions.h"

#include "platform/desktop/session_control.h"
#include "scheduler/event_file.h"
#include "scheduler/session_actions.h"

namespace scheduler {

namespace {

constexpr const char* kRemindersLoggedOut = "Can not display reminders while logged out.";
constexpr const char* kAlreadyLoggedOut = "Already logged out.";

// The actions still to come: each answers nothing and leaves the result text as it is.
void ShowReminder(ActionCall&) {}      // the reminder window of the event file
void RunProgramHook(ActionCall&) {}    // starts ProgramName with Params in WorkingDir
void RunProgramAsUser(ActionCall&) {}  // the same under the stored account
void WatchWindow(ActionCall&) {}       // looks for the window and acts on it
void ShutDown(ActionCall&) {}          // shuts down, restarts or powers off
void LogOff(ActionCall&) {}            // ends the user's session
void LogOn(ActionCall&) {}             // logs the stored account on
void LockWorkstation(ActionCall&) {}   // locks the desktop
void UnlockWorkstation(ActionCall&) {} // unlocks it with the stored account
void WatchFile(ActionCall&) {}         // tests the watched file and runs its event
void EnableOrDisable(ActionCall&) {}   // switches another event on or off
void WatchProcess(ActionCall&) {}      // tests the watched process and acts on it
void CheckPrivilege(ActionCall&) {}    // grants or takes away the user's privilege
void TestLogon(ActionCall&) {}         // tries the stored account's logon

void call(const ActionFunction& action, ActionCall& run) {
    if (action) action(run);
}

void log_line(ActionCall& run) {
    const EventAction& a = run.event.action;
    run.log.LogEvent(run.settings, run.event.identity, run.event.kind_text, a.title, a.program, a.parameters,
                     a.keys);
}

} // namespace

ActionTable EngineActions() {
    ActionTable table;
    table.show_reminder = ShowReminder;
    table.run_program = RunProgramHook;
    table.run_program_as_user = RunProgramAsUser;
    table.watch_window = WatchWindow;
    table.shut_down = ShutDown;
    table.log_off = LogOff;
    table.log_on = LogOn;
    table.lock_workstation = LockWorkstation;
    table.unlock_workstation = UnlockWorkstation;
    table.watch_file = WatchFile;
    table.enable_or_disable = EnableOrDisable;
    table.watch_process = WatchProcess;
    table.check_privilege = CheckPrivilege;
    table.test_logon = TestLogon;
    return table;
}

void WriteSessionInfo(const RunContext& context, const std::string& flag_path) {
    platform::desktop::UnsupportedSessionControl none;
    WriteSessionRecord(OwnSessionRecord(context.sessions ? *context.sessions : none), flag_path);
}

// The kinds whose actions run programs, keys or session changes as the service's account.
static bool runs_as_service(int kind) {
    return kind == kRunTaskKind || kind == kShutdownKind || kind == kLogonKind || kind == kLockKind ||
           kind == kRevokePrivilegeKind || kind == kGrantPrivilegeKind || kind == kLogonTestKind;
}

void DispatchEvent(const ActionTable& actions, ActionCall& run) {
    const std::string& path = run.event.event_path;
    // Whoever can write the events folder would run programs as the service: such a file is
    // refused.
    if (run.context.service_mode && runs_as_service(run.event.kind) && !EventFileTrusted(path)) {
        run.settings.result_text = kRefusedEventText;
        log_line(run);
        return;
    }
    switch (run.event.kind) {
    case kReminderKind:
        if (run.context.service_mode)
            run.settings.result_text = kRemindersLoggedOut;
        else
            call(actions.show_reminder, run);
        log_line(run);
        break;
    case kRunTaskKind:
        if (ReadEventText(path, "UseCredentials", "0") == "2")
            call(actions.run_program_as_user, run);
        else
            call(actions.run_program, run);
        log_line(run);
        break;
    case kWindowWatcherKind: {
        const WindowWatcherKeys keys = ReadWindowWatcherKeys(path);
        run.window_criteria = keys.window_criteria.empty() ? "0" : keys.window_criteria;
        if (keys.window_not_exists == "1") run.window_criteria = "1";
        call(actions.watch_window, run);
        log_line(run);
        break;
    }
    case kShutdownKind:
        log_line(run);
        call(actions.shut_down, run);
        break;
    case kLogonKind:
        if (ReadSessionKeys(path).logoff == "1") {
            if (run.context.logged_on)
                call(actions.log_off, run);
            else
                run.settings.result_text = kAlreadyLoggedOut;
        } else {
            call(actions.log_on, run);
        }
        log_line(run);
        break;
    case kLockKind:
        log_line(run);
        call(ReadSessionKeys(path).lock == "1" ? actions.lock_workstation : actions.unlock_workstation, run);
        break;
    case kFileWatcherKind:
        call(actions.watch_file, run);
        break;
    case kEnableDisableKind:
        call(actions.enable_or_disable, run);
        log_line(run);
        break;
    case kProcessWatcherKind:
        call(actions.watch_process, run);
        break;
    case kRevokePrivilegeKind:
    case kGrantPrivilegeKind:
        call(actions.check_privilege, run);
        log_line(run);
        break;
    case kLogonTestKind:
        call(actions.test_logon, run);
        break;
    default:
        // Kinds 4 and 7 (a sequence) and any other kind have no action and no event line.
        break;
    }
}

} // namespace scheduler
