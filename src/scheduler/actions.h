// What running one event hands to its action, and the engine's one table of action functions
// that the dispatch calls by the event's kind. The table's entries are the actions of the
// event kinds; those not built yet are hooks that do nothing, and the dispatch still writes
// the event's log line around them.
//
// An action runs on the engine's thread, or with the preference MultiThreaded on a worker
// thread of its own. A worker's call carries copies of every value it needs: its own log
// settings (so its own result text), the event's values and the instance's context; it writes
// through the engine's log (one locked write per line) and may post messages through the
// host, and it has no engine (call.engine is null), so it never touches the daily list.
#pragma once

#include <functional>
#include <string>

#include "scheduler/event_access.h"
#include "scheduler/folders.h"
#include "scheduler/log_file.h"
#include "scheduler/preferences.h"

namespace platform {
class Clock;
}
namespace platform::desktop {
class SessionControl;
}

namespace scheduler {

class Engine;
class EngineHost;

// The event as the dispatch read it.
struct EventRun {
    std::string identity;   // CronID as a date-time text
    std::string event_path; // events folder\<stem>.INI
    std::string kind_text;  // CronType as read
    int kind = 999;         // CronType; 999 when it is no number
    EventAction action;     // title, repetition and the kind's program or window keys
};

// The instance's side of one run, copied for a worker.
struct RunContext {
    SchedulerFolders folders;
    Preferences preferences;
    bool service_mode = false;
    bool logged_on = false;  // the last UserLoggedOn
    bool logged_off = false; // the last NobodyLoggedOn
    std::string user_name;
    std::string instance_name;
    std::string session_tag;
    platform::desktop::SessionControl* sessions = nullptr; // the login manager; null: none
};

struct ActionCall {
    EventRun event;
    RunContext context;
    LogSettings& settings; // result_text is this run's outcome for the event's log line
    SchedulerLog& log;
    platform::Clock& clock;
    EngineHost& host;            // on a worker: PostOwnMessage only
    Engine* engine;              // the engine on its own thread; null on a worker
    std::string window_criteria; // WindowWatcher: WindowCriteria, "0" when empty, "1" when
                                 // WindowNotExists is 1
};

using ActionFunction = std::function<void(ActionCall& call)>;

struct ActionTable {
    ActionFunction show_reminder;       // Reminder in tray mode: shows the event's reminder
    ActionFunction run_program;         // Run Task in the instance's own context
    ActionFunction run_program_as_user; // Run Task with UseCredentials 2: under the stored account
    ActionFunction watch_window;        // WindowWatcher
    ActionFunction shut_down;           // Shutdown, after its log line
    ActionFunction log_off;             // Logon/off with Logoff 1 while a user is logged on
    ActionFunction log_on;              // Logon/off with Logoff 0
    ActionFunction lock_workstation;    // Lock/Unlock with Lock 1, after its log line
    ActionFunction unlock_workstation;  // Lock/Unlock otherwise, after its log line
    ActionFunction watch_file;          // FileWatcher: writes its own log line
    ActionFunction enable_or_disable;   // Enable/Disable another event
    ActionFunction watch_process;       // ProcessWatcher: writes its own log line
    ActionFunction check_privilege;     // TS Check (252 take away, 253 grant)
    ActionFunction test_logon;          // 254: the logon test of the stored account
};

// The engine's own table: every entry is set; the hooks of actions still to come do nothing.
ActionTable EngineActions();

// Dispatches the run by its kind (see Engine::RunEvent): the action of the table and the
// event's log line.
void DispatchEvent(const ActionTable& actions, ActionCall& call);

// Rewrites the session record in the instance flag file at `flag_path`: the instance's login
// session, X display and X authority file (session_actions.h).
void WriteSessionInfo(const RunContext& context, const std::string& flag_path);

} // namespace scheduler
