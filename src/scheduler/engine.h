// The scheduler engine's program-wide state and the work it does between ticks: reading the
// preferences, rebuilding the daily event list (and the missed-event pass), handling overdue
// events, run-now requests, old execution claims and the idle detector with its input hook.
//
// Everything runs on the engine's one thread. The waits of the check loop and of the actions
// run the event pump on the engine's clock, so the window's messages (a rebuild among them)
// are handled inside them; only actions of MultiThreaded runs leave the thread. The program's
// window (timers, messages) drives these calls and implements EngineHost; tests drive them
// directly on a fixed clock.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/time/datetime.h"
#include "platform/ui/event_pump.h"
#include "scheduler/actions.h"
#include "scheduler/calendar.h"
#include "scheduler/engine_host.h"
#include "scheduler/folders.h"
#include "scheduler/list_entry.h"
#include "scheduler/log_file.h"
#include "scheduler/next_run.h"
#include "scheduler/preferences.h"

namespace platform {
class Clock;
}

namespace scheduler {

class IdleHookLibrary;

inline constexpr const char* kEngineClassName = "taskwarden";
inline constexpr const char* kServiceClassSuffix = " Service";
inline constexpr const char* kServiceInstanceSuffix = "_svc";
inline constexpr const char* kStartingPreferenceStamp = "0";
inline constexpr std::size_t kListInitialCapacity = 10;

// The codes of the special events (RepeatType) the idle detector triggers.
inline constexpr const char* kComputerIdleCode = "14";
inline constexpr const char* kComputerCeaseIdleCode = "15";

// What the program knows at its start.
struct EngineSetup {
    bool service_mode = false;
    std::string user_name;         // the user the instance runs for
    std::string session_tag = "0"; // the session id as decimal text
    std::string program_folder;    // holds Preferences.ini and the Events folder
    std::string drivers_folder;    // where "TWPROC.DLL" is looked for; empty: the default
};

// The program-wide state, as plain data.
struct EngineState {
    bool service_mode = false;
    std::string class_name = kEngineClassName; // also the window title
    bool no_tray_icon = false;
    std::string user_name;
    std::string instance_name; // user name, + "_svc" in service mode
    std::string session_tag = "0";
    std::string program_folder;
    SchedulerFolders folders;
    bool checking = false;             // the list check is running
    bool refreshing = false;           // a rebuild is running
    bool rebuilt_during_check = false; // tells a running check that its list is gone
    bool refresh_allowed = true;       // cleared while the machine suspends
    bool timer_running = true;
    bool tray_present = false;   // service mode: a tray instance is present
    bool presence_probe = false; // the wait after a presence flag file was deleted
    int tick_counter = 0;        // 0..300
    bool midnight_latch = false;
    platform::desktop::SessionControl* sessions = nullptr; // the login manager; null: none
    bool own_shutdown = false;
    int idle_counter = 0; // seconds the cursor has not moved
    int idle_level = 0;   // whole idle minutes already announced
    CursorPosition last_cursor;
    bool hook_active = false;
    bool logged_on = false;  // the last result of UserLoggedOn
    bool logged_off = false; // the last result of NobodyLoggedOn
    // Set by the Terminal Services test: the flag, and whether the instance runs in a remote
    // session.
    bool terminal_services = false;
    bool remote_session = false;
};

// The special events' codes (RepeatType) and the events the check loop passes by the clock.
inline constexpr int kFirstSpecialCode = 10;
inline constexpr int kLastSpecialCode = 16;
inline constexpr const char* kShutdownSpecialCode = "13";

// How long a claim waits for the claims lock before the claim counts as lost, in ms.
inline constexpr int kClaimLockDeadlineMs = 2000;

// Whether a special idle event with `idle_mins` fires for the code at the idle level:
// "14" when its minutes equal the level and are above 0, "15" when they are above 0 and
// not above the level; never for another code.
bool IdleEventFires(std::string_view code, int idle_mins, int idle_level);

// The holidays of a Holidays value: its comma-separated serial date numbers up to the first
// piece that is no number.
std::vector<platform::TDateTime> HolidaysUntilUnreadable(std::string_view value);

class Engine {
public:
    // Marks the special events of a code to run now; the check loop's work.
    using SpecialTrigger = std::function<void(Engine& engine, std::string_view code)>;

    // The clock is the one every wait of the engine sleeps on.
    Engine(EngineSetup setup, platform::Clock& clock, EngineHost& host);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    EngineState& state() { return state_; }
    const EngineState& state() const { return state_; }
    const EventList& list() const { return list_; }
    EventList& list() { return list_; }
    const std::vector<platform::TDateTime>& holidays() const { return calendar_.holidays; }
    const WorkCalendar& calendar() const { return calendar_; }
    const Preferences& preferences() const { return preferences_; }
    const std::string& preference_stamp() const { return preference_stamp_; }
    const LogSettings& log_settings() const { return log_settings_; }
    LogSettings& log_settings() { return log_settings_; }
    SchedulerLog& log() { return log_; }
    const platform::Clock& clock() const { return clock_; }
    platform::Clock& clock() { return clock_; }
    EngineHost& host() { return host_; }
    ScheduleContext schedule_context() const { return {clock_, calendar_}; }

    void LogAlways(std::string_view text);
    void LogDetail(std::string_view text);

    // Reads Preferences.ini when its PDT differs from the stamp held.
    void ReadPreferences();
    // Mode 1 builds the daily list from the event files; mode 0 runs the missed-event pass
    // and leaves the list empty. Nothing while refresh-allowed is clear.
    void RebuildList(int mode);
    // Kind 1 "OnStartup", 2 "AfterLogon", 3 "PromptAfterLogon".
    void ProcessOverdue(int kind);
    // Asks for an immediate run of the event in events folder\file_name; true when set.
    bool SetRunNow(std::string_view file_name);
    // Deletes execution claims dated neither today nor yesterday.
    void PruneClaims();

    // One second of the idle detector (activity false), or input the hook reported.
    void IdleTick(bool activity);
    // What the window does with a message of the idle hook: activity while the hook is active
    // and the idle counter is above 3. False for a message that is no hook message.
    bool OnHookMessage(int message);
    // Tray mode only.
    void StartIdleHook();
    void StopIdleHook();

    // Runs the trigger set; the engine sets MarkSpecialEvents when it is made.
    void TriggerSpecial(std::string_view code);
    void set_special_trigger(SpecialTrigger trigger) { special_trigger_ = std::move(trigger); }

    // Flag files, claims and the logon tests (claims.cpp). File names are bare names of the
    // events folder; none of these throws.
    //
    // The instance flag file: instance name + ".flg".
    std::string instance_flag_name() const;
    // Instance name + session tag: this instance's key in EventExecution and its LastRunBy.
    std::string claim_key() const;
    // Creates the instance flag file when missing, then rewrites its session record.
    void MarkUserSession();
    // Whether "rwcheck.flg" can be created and deleted in the events folder.
    bool EventsFolderWritable();
    // Whether a user is logged on, and whether nobody is; both remembered in the state. A
    // service instance is never logged on itself; a tray instance never sees nobody logged on.
    bool UserLoggedOn();
    bool NobodyLoggedOn();
    // True when n is 1 and `when` falls in the current minute (date, hour and minute).
    bool SameMinuteAsNow(int n, platform::TDateTime when) const;
    // 1 when this instance already passed the once-a-minute guard for the event in this
    // minute (and then a run-now request nobody took is reset), else 0 after recording now.
    int CheckRecentExecution(std::string_view file_name);
    // 1 when this instance won the run of the event, 0 when it ran in this minute already or
    // another instance won.
    int ClaimEventExecution(std::string_view file_name);
    // 1 when this instance should reload its list now ("Update.flg").
    int TakeRefreshRequest();

    // The check loop and the dispatch (check_list.cpp).
    //
    // Walks the daily list once and runs what is due; the checking flag is set meanwhile.
    void CheckList();
    // Marks the special events of a code to run now (the trigger the engine installs).
    void MarkSpecialEvents(std::string_view code);
    // Runs the event of that identity (a date-time text) now: inline, or on a worker thread
    // with MultiThreaded on.
    void RunEvent(std::string_view identity);
    // Rewrites "TWSHUTDOWN.FLG": "*" + TaskName for each "#Shutdown/Logoff" entry.
    void WriteShutdownList();
    // The "#Shutdown/Logoff" entries without owner or owned by the engine's user.
    int CountOwnShutdownEvents() const;

    const ActionTable& actions() const { return actions_; }
    void set_actions(ActionTable actions) { actions_ = std::move(actions); }
    // What the waits pump between their steps; platform/ui's desktop pump by default.
    void set_event_pump(platform::ui::EventPump pump) { pump_ = std::move(pump); }
    // Waits for every worker thread to end (the engine's destructor does too).
    void JoinWorkers();

private:
    void build_from(const std::string& path);
    void missed_event_from(const std::string& path);
    bool delete_if_corrupt(const std::string& path, std::string_view cron_type);
    void write_list_log();
    void update_idle_hook();
    std::string still_missed(const OverdueEntry& entry) const;
    void move_user_section(std::string_view general);
    void run_overdue_section(std::string_view section);
    // Runs the step under the exclusive claims lock of the events folder; false (the step not
    // run) when the lock could not be had within the deadline.
    bool with_claims_lock(const std::function<void()>& step);
    void pump_and_sleep(int ms);
    RunContext run_context() const;
    void reap_workers(bool all);

    struct Worker {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };

    platform::Clock& clock_;
    EngineHost& host_;
    EngineState state_;
    std::string drivers_folder_;
    EventList list_;
    WorkCalendar calendar_;
    Preferences preferences_;
    std::string preference_stamp_ = kStartingPreferenceStamp;
    LogSettings log_settings_;
    SchedulerLog log_;
    std::unique_ptr<IdleHookLibrary> hook_;
    SpecialTrigger special_trigger_;
    ActionTable actions_;
    platform::ui::EventPump pump_;
    std::mutex workers_mutex_;
    std::vector<Worker> workers_;
};

} // namespace scheduler
