// The scheduler program's hidden window: the QObject that stands for it, its one-second timer,
// its messages and the work they drive (start-up, the tick, the session end, power and the
// shut-down), and the engine's host over it.
//
// The window is found by other programs as a peer listener under its class name
// ("taskwarden", + " Service" in service mode), per user; each line posted there becomes the
// window message of that number (the numbers of window_messages.h; others are ignored). The
// work of every message and of the tick runs in the plain calls below, on the engine's clock:
// the QTimer only calls Tick(), and tests call them on a fixed clock. Waits pump the event
// pump, so messages (a tick among them) are handled inside them, guarded by the engine's
// flags.
#pragma once

#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/time/datetime.h"
#include "platform/ui/event_pump.h"
#include "scheduler/engine.h"
#include "scheduler/engine_host.h"
#include "scheduler/tray_menu.h"

class QEvent;
class QMenu;
class QSocketNotifier;
class QSystemTrayIcon;
class QTimerEvent;

namespace platform {
class Clock;
}
namespace platform::desktop {
class DesktopWindows;
class HotKeys;
class InputSynth;
class ProcessTable;
class SessionControl;
class UserLogon;
}
namespace platform::native {
class PeerListener;
class ProcessLauncher;
class SingleCopyLock;
} // namespace platform::native

namespace scheduler {

struct ProgramRunner;

inline constexpr const char* kEngineVersionText = "3.73";
inline constexpr const char* kShutdownHelperProgram = "haltpanel.exe";
inline constexpr const char* kEngineProgram = "taskwarden.exe";
inline constexpr const char* kServiceFlagName = "Service.flg";
inline constexpr const char* kSchedulerFlagName = "Scheduler.flg";
inline constexpr const char* kTerminalServicesFlagName = "TS.flg";
inline constexpr const char* kMarkerName = "taskwarden";
inline constexpr const char* kServiceMarkerName = "taskwardenService";
// The version code of a system outside the Windows table.
inline constexpr int kUnknownVersionCode = -1;
inline constexpr int kTickMs = 1000;
inline constexpr int kTickCycle = 300;
inline constexpr int kPresenceProbeMs = 2000;
inline constexpr int kShutdownHelperDelayMs = 500;
inline constexpr int kResumeWaitMs = 2000;
// The tray callback's mouse messages (WM_LBUTTONDOWN, WM_RBUTTONDOWN).
inline constexpr int kTrayLeftButtonDown = 0x0201;
inline constexpr int kTrayRightButtonDown = 0x0204;
inline constexpr const char* kNoSystemTrayText = "No system tray here: the tray icon is not shown";

// The power messages' codes (query suspend, suspend, the three resumes).
inline constexpr int kPowerQuerySuspend = 0;
inline constexpr int kPowerSuspend = 4;
inline constexpr int kPowerResumeCritical = 6;
inline constexpr int kPowerResumeSuspend = 7;
inline constexpr int kPowerResumeAutomatic = 18;

// The special events' codes the window triggers.
inline constexpr const char* kServiceStartCode = "10";
inline constexpr const char* kSchedulerStartCode = "11";
inline constexpr const char* kSchedulerExitCode = "12";
inline constexpr const char* kLogonCode = "16";

// What the first argument asks for (only the first is read, without regard to case).
struct TaskwardenOptions {
    bool service_mode = false;
    bool restart = false;
    bool logon_only = false; // "/LOGON" and nothing else
};
TaskwardenOptions ParseTaskwardenArguments(const std::vector<std::string>& arguments);

// The user's own date and time formats, remembered at start for texts shown to people; the
// files use the fixed forms of text_forms.h.
struct UserFormats {
    std::string short_date;
    std::string long_date;
    std::string short_time;
    std::string long_time;
};
UserFormats RememberUserFormats();

// The system's name and release for the start-up log ("Linux 6.1.0").
std::string SystemVersionName();

// The numbers a peer may post to the window; any other is ignored.
bool IsWindowMessageTaken(int number);

class TaskwardenWindow final : public QObject, public EngineHost {
public:
    // The launcher starts "haltpanel.exe" and, after a failure, the program itself; the clock
    // is the engine's.
    TaskwardenWindow(TaskwardenOptions options, EngineSetup setup, platform::Clock& clock,
                     platform::native::ProcessLauncher& launcher);
    ~TaskwardenWindow() override;
    TaskwardenWindow(const TaskwardenWindow&) = delete;
    TaskwardenWindow& operator=(const TaskwardenWindow&) = delete;

    Engine& engine() { return engine_; }
    const TaskwardenOptions& options() const { return options_; }
    const std::string& class_name() const { return engine_.state().class_name; }

    // Listens under the class name; false while a live window of the class holds it (the
    // tick tries again after "/RESTART").
    bool Listen();
    bool listening() const;

    // WM_CREATE: the start-up steps.
    void StartUp();
    // The one-second QTimer (not started by StartUp; tests tick by hand).
    void StartTimer();
    void StopTimer();
    bool timer_active() const { return timer_id_ != 0; }
    // WM_TIMER: one tick on the engine's clock.
    void Tick();
    // The window's message: what a posted WindowMessageEvent of that number does.
    void OnMessage(int number, qintptr wparam = 0, qintptr lparam = 0);
    // WM_TIMECHANGE.
    void OnTimeChange();
    // WM_POWERBROADCAST with its code.
    void OnPower(int code);
    // The login manager's PrepareForSleep: true suspends, false resumes.
    void OnSleep(bool starting);
    // WM_QUERYENDSESSION then WM_ENDSESSION: the session ends (log-off or shut-down). The
    // login manager offers no veto, so the end goes on whatever the query steps decide.
    void OnSessionEnd(bool logoff);
    // WM_CLOSE: the shut-down steps, then the loop ends. Once only.
    void Close();
    bool closed() const { return closed_; }
    // After an exception escaped the loop: the log lines and, in tray mode, the start of a new
    // copy with "/RESTART". Every step guarded on its own.
    void RecoverFromEscape();

    // What ends the loop; QCoreApplication::exit(0) by default.
    void set_quit(std::function<void()> quit) { quit_ = std::move(quit); }
    // What waits pump (the window's and the engine's); platform/ui's pump by default.
    void set_event_pump(platform::ui::EventPump pump);
    // Every window message the window took, in order.
    const std::vector<int>& taken_messages() const { return taken_; }
    const UserFormats& user_formats() const { return formats_; }
    int version_code() const { return version_code_; }
    // Whether a desktop cursor can be read (tray mode with a display).
    void set_has_display(bool has_display) { has_display_ = has_display; }
    // The desktop whose windows the starts and searches see (none by default).
    void set_desktop(std::unique_ptr<platform::desktop::DesktopWindows> desktop);
    platform::desktop::DesktopWindows& desktop() { return *desktop_; }
    // What the Run Task and reminder actions and LaunchGui start programs with.
    ProgramRunner& runner() { return *runner_; }
    // The keyboard and mouse the send-keys scripts type with (none by default).
    void set_input(std::unique_ptr<platform::desktop::InputSynth> input);
    // The login manager and the accounts the session actions use (tests put doubles here).
    void set_sessions(std::unique_ptr<platform::desktop::SessionControl> sessions,
                      std::unique_ptr<platform::desktop::UserLogon> logon);
    // Sends a send-keys script with the preferences and the formats of the start; a failure
    // is written as a detail line. Answers the script's result.
    int SendKeys(std::string_view script);
    // The processes the watchers see and end (the machine's by default).
    void set_processes(std::unique_ptr<platform::desktop::ProcessTable> processes);
    // The global hot keys (none by default; the tray program takes the X server's).
    void set_hot_keys(std::unique_ptr<platform::desktop::HotKeys> hot_keys);

    // The tray: the menu's command (WM_COMMAND), a hot key's press (WM_HOTKEY), the menu at
    // the cursor, the icon's file (empty: the program's own icon), whether the icon is hidden
    // by the preferences, and what the tray shows.
    void DoCommand(int id);
    void OnHotKey(int id);
    void ShowTrayMenu();
    std::string LoadTrayIcon();
    bool TrayIconHidden();
    const std::vector<TrayMenuItem>& tray_menu_items() const { return menu_items_; }
    bool tray_icon_added() const { return tray_added_; }
    const std::string& tray_tip() const { return tray_tip_; }
    const std::string& tray_icon_file() const { return tray_icon_file_; }

    // EngineHost
    void PostOwnMessage(int message) override;
    void NotifyListWindow() override;
    void LaunchGui(std::string_view letter, std::string_view argument) override;
    void RegisterHotKeys(const HotKeySettings& keys) override;
    std::optional<CursorPosition> CursorPos() override;
    void UpdateTrayIcon() override;

protected:
    bool event(QEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    // The tray icon and menu.
    void AddTrayIcon();
    void RemoveTrayIcon();
    void BuildTrayMenu();
    void DestroyTrayMenu();
    // The Terminal Services test (CheckTerminalServices over the window's login manager).
    void TerminalServicesTest();

    void LogAlways(std::string_view text) { engine_.LogAlways(text); }
    void LogDetail(std::string_view text) { engine_.LogDetail(text); }
    void wait_pumping(int ms);
    // Runs the step on a timer of the window every kWaitStepMs until it answers false.
    void follow_up(std::function<bool()> step);
    void post_tick();
    void run_check(bool tray_note);
    void rebuild_unless_refreshing();
    void presence_probe(std::string_view flag);
    void take_marker();
    bool shutdown_helper_exists() const;
    void start_shutdown_helper();
    void on_another_started();
    void on_logon();
    void on_run_now();

    TaskwardenOptions options_;
    platform::Clock& clock_;
    platform::native::ProcessLauncher& launcher_;
    Engine engine_;
    UserFormats formats_;
    platform::ui::EventPump pump_;
    std::function<void()> quit_;
    std::unique_ptr<platform::native::PeerListener> listener_;
    std::unique_ptr<platform::native::SingleCopyLock> marker_;
    std::unique_ptr<platform::desktop::DesktopWindows> desktop_;
    std::unique_ptr<ProgramRunner> runner_;
    std::unique_ptr<platform::desktop::InputSynth> input_;
    std::unique_ptr<platform::desktop::SessionControl> sessions_;
    std::unique_ptr<platform::desktop::UserLogon> user_logon_;
    std::unique_ptr<platform::desktop::ProcessTable> processes_;
    std::unique_ptr<platform::desktop::HotKeys> hot_keys_;
    std::unique_ptr<QSocketNotifier> hot_key_watch_;
    std::unique_ptr<QSystemTrayIcon> tray_icon_;
    std::unique_ptr<QMenu> tray_menu_;
    std::vector<TrayMenuItem> menu_items_;
    bool menu_built_ = false;
    bool tray_added_ = false;
    bool no_tray_noted_ = false;
    bool hot_keys_noted_ = false;
    std::string tray_tip_;
    std::string tray_icon_file_;
    std::vector<int> taken_;
    int timer_id_ = 0;
    int version_code_ = kUnknownVersionCode;
    bool has_display_ = false;
    bool started_ = false;
    bool closed_ = false;
    bool rw_problem_ = false;
    bool timer_stopped_for_sleep_ = false;
    platform::TDateTime expected_tick_ = 0;
    std::string last_date_text_;
};

} // namespace scheduler
