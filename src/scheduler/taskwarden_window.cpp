// The scheduler program's hidden window: start-up, the tick, the messages, the session end,
// power and the shut-down.
#include "scheduler/taskwarden_window.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QIcon>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSocketNotifier>
#include <QSystemTrayIcon>
#include <QDir>
#include <QGuiApplication>
#include <QLocale>
#include <QMetaObject>
#include <QTimer>
#include <QTimerEvent>
#include <sys/utsname.h>

#include <cmath>
#include <cstdlib>
#include <exception>

#include "platform/desktop/desktop_windows.h"
#include "platform/desktop/hot_keys.h"
#include "platform/desktop/input_synth.h"
#include "platform/desktop/process_table.h"
#include "platform/desktop/session_control.h"
#include "platform/desktop/user_logon.h"
#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/ini/ini_file.h"
#include "platform/native/peer_channel.h"
#include "platform/native/process_launcher.h"
#include "platform/native/single_copy.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/ui/window_messages.h"
#include "scheduler/file_tests.h"
#include "scheduler/program_actions.h"
#include "scheduler/run_programs.h"
#include "scheduler/session_actions.h"
#include "scheduler/text_forms.h"
#include "scheduler/watchers.h"
#include "scheduler/window_search.h"

namespace scheduler {

namespace ui = platform::ui;
namespace native = platform::native;

namespace {

constexpr int kWaitStepMs = 50;
constexpr double kSecond = 1.0 / 86400.0;
// How far a tick may find the wall clock from the expected second before it counts as a
// change of the system time.
constexpr double kTimeChangeSlack = 2.0 * kSecond;

bool same_argument(const std::string& argument, std::string_view wanted) {
    return platform::upper_text(argument) == wanted;
}

// Runs one step; a failing step is skipped.
template <typename Step> void guarded(Step&& step) {
    try {
        step();
    } catch (const std::exception&) {
    }
}

std::string runtime_folder() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime && QDir(QString::fromLocal8Bit(runtime)).exists()) return runtime;
    return QDir::tempPath().toStdString();
}

EngineSetup in_mode(EngineSetup setup, bool service_mode) {
    setup.service_mode = service_mode;
    return setup;
}

} // namespace

TaskwardenOptions ParseTaskwardenArguments(const std::vector<std::string>& arguments) {
    TaskwardenOptions options;
    if (arguments.empty()) return options;
    const std::string& first = arguments.front();
    if (same_argument(first, "/SERVICE")) options.service_mode = true;
    if (same_argument(first, "/RESTART")) options.restart = true;
    if (same_argument(first, "/LOGON") && arguments.size() == 1) options.logon_only = true;
    return options;
}

UserFormats RememberUserFormats() {
    const QLocale locale = QLocale::system();
    UserFormats formats;
    formats.short_date = locale.dateFormat(QLocale::ShortFormat).toStdString();
    formats.long_date = locale.dateFormat(QLocale::LongFormat).toStdString();
    formats.short_time = locale.timeFormat(QLocale::ShortFormat).toStdString();
    formats.long_time = locale.timeFormat(QLocale::LongFormat).toStdString();
    return formats;
}

std::string SystemVersionName() {
    struct utsname name {};
    if (::uname(&name) != 0) return "Unknown";
    return std::string(name.sysname) + " " + name.release;
}

bool IsWindowMessageTaken(int number) {
    switch (number) {
    case ui::WM_SCHEDULER_ANOTHER_STARTED:
    case ui::WM_SCHEDULER_HALT_PANEL:
    case ui::WM_SCHEDULER_SHUTDOWN_EVENTS:
    case ui::WM_SCHEDULER_LOGON:
    case ui::WM_SCHEDULER_CLOSE:
    case ui::WM_SCHEDULER_EVENT_DUE_NOW:
        return true;
    default:
        return false;
    }
}

TaskwardenWindow::TaskwardenWindow(TaskwardenOptions options, EngineSetup setup, platform::Clock& clock,
                                   native::ProcessLauncher& launcher)
    : options_(options), clock_(clock), launcher_(launcher),
      engine_(in_mode(std::move(setup), options.service_mode), clock, *this), formats_(RememberUserFormats()),
      pump_(ui::pump_events), quit_([] { QCoreApplication::exit(0); }) {
    setObjectName(QString::fromStdString(engine_.state().class_name));
    desktop_ = std::make_unique<platform::desktop::UnsupportedDesktopWindows>();
    runner_ = std::make_unique<ProgramRunner>(launcher_, *desktop_, clock_, pump_,
                                              engine_.state().folders.data_folder);
    ActionTable actions = engine_.actions();
    input_ = std::make_unique<platform::desktop::UnsupportedInputSynth>();
    runner_->send_keys = [this](std::string_view keys) { SendKeys(keys); };
    runner_->later = [this](std::function<bool()> step) { follow_up(std::move(step)); };
    InstallProgramActions(actions, *runner_);
    processes_ = std::make_unique<platform::desktop::ProcProcessTable>();
    WatcherServices watchers;
    watchers.runner = runner_.get();
    watchers.processes = [this] { return processes_.get(); };
    watchers.input = [this] { return input_.get(); };
    watchers.logon = [this] { return user_logon_.get(); };
    watchers.send_keys = [this](std::string_view keys) { SendKeys(keys); };
    InstallWatcherActions(actions, std::move(watchers));
    engine_.set_actions(std::move(actions));
    set_sessions(std::make_unique<platform::desktop::LogindSessionControl>(),
                 std::make_unique<platform::desktop::PamUserLogon>());
}

void TaskwardenWindow::set_sessions(std::unique_ptr<platform::desktop::SessionControl> sessions,
                                    std::unique_ptr<platform::desktop::UserLogon> logon) {
    if (!sessions || !logon) return;
    sessions_ = std::move(sessions);
    user_logon_ = std::move(logon);
    engine_.state().sessions = sessions_.get();
    ActionTable actions = engine_.actions();
    InstallSessionActions(actions, *runner_,
                          SessionServices{sessions_.get(), user_logon_.get(),
                                          [this] { engine_.state().own_shutdown = true; },
                                          [this] { return engine_.UserLoggedOn(); }});
    engine_.set_actions(std::move(actions));
}

void TaskwardenWindow::set_desktop(std::unique_ptr<platform::desktop::DesktopWindows> desktop) {
    if (!desktop) return;
    runner_->desktop = desktop.get();
    desktop_ = std::move(desktop);
}

TaskwardenWindow::~TaskwardenWindow() {
    if (timer_id_ != 0) killTimer(timer_id_);
}

void TaskwardenWindow::set_event_pump(ui::EventPump pump) {
    pump_ = pump;
    runner_->pump = pump;
    engine_.set_event_pump(std::move(pump));
}

bool TaskwardenWindow::Listen() {
    if (listener_ && listener_->Listening()) return true;
    listener_.reset();
    auto listener = std::make_unique<native::PeerListener>(
        class_name(),
        [this](const native::PeerMessage& message) {
            const auto number = static_cast<int>(message.message);
            if (message.message != number || !IsWindowMessageTaken(number)) return;
            ui::post_window_message(this, number, static_cast<qintptr>(message.wparam),
                                    static_cast<qintptr>(message.lparam));
        },
        this);
    if (!listener->Listening()) return false;
    listener_ = std::move(listener);
    return true;
}

bool TaskwardenWindow::listening() const {
    return listener_ && listener_->Listening();
}

void TaskwardenWindow::take_marker() {
    guarded([&] {
        if (!marker_)
            marker_ = std::make_unique<native::SingleCopyLock>(
                runtime_folder(), options_.service_mode ? kServiceMarkerName : kMarkerName);
        marker_->try_acquire();
    });
}

void TaskwardenWindow::follow_up(std::function<bool()> step) {
    // Workers start programs too: the timer is made on the window's own thread.
    QMetaObject::invokeMethod(
        this,
        [this, step = std::move(step)] {
            auto* timer = new QTimer(this);
            timer->setInterval(kWaitStepMs);
            connect(timer, &QTimer::timeout, this, [timer, step] {
                bool again = false;
                guarded([&] { again = step(); });
                if (again) return;
                timer->stop();
                timer->deleteLater();
            });
            timer->start();
        },
        Qt::QueuedConnection);
}

void TaskwardenWindow::wait_pumping(int ms) {
    ui::wait_until(
        clock_, ms, [] { return false; }, kWaitStepMs, pump_);
}

void TaskwardenWindow::post_tick() {
    QMetaObject::invokeMethod(
        this, [this] { Tick(); }, Qt::QueuedConnection);
}

void TaskwardenWindow::rebuild_unless_refreshing() {
    if (!engine_.state().refreshing) engine_.RebuildList(1);
}

void TaskwardenWindow::StartUp() {
    if (started_) return;
    started_ = true;
    SearchTable().Clear();
    EngineState& state = engine_.state();
    const SchedulerFolders& folders = state.folders;
    const bool service = state.service_mode;

    // 1 and 2: the state is the engine's, fresh; the events folder when missing.
    guarded([&] { prepare_engine_files(folders); });
    last_date_text_ = DateText(clock_.now());

    // 3: the flag files of the mode.
    guarded([&] {
        state.terminal_services = false;
        if (service) {
            DeleteFlags(folders, "*.FLG", folders.events_folder);
            CreateFlag(folders, kServiceFlagName);
            CreateFlag(folders, kUpdateFlagName);
            DeleteFlag(folders, kTerminalServicesFlagName);
            DeleteFlag(folders, kSchedulerFlagName);
            TerminalServicesTest();
        } else {
            DeleteFlag(folders, kServiceFlagName);
        }
    });
    // 4: tray-present; the tray's presence flag.
    guarded([&] {
        state.tray_present = false;
        if (!service) CreateFlag(folders, kSchedulerFlagName);
    });
    // 5: the instance flag file and its session record.
    guarded([&] {
        engine_.MarkUserSession();
        TerminalServicesTest();
    });
    // 6 and 7.
    guarded([&] { DeleteFlag(folders, kShutdownListFlagName); });
    guarded([&] {
        if (!service) state.no_tray_icon = TrayIconHidden();
        if (!state.no_tray_icon) AddTrayIcon();
    });
    // 8: the lists are the engine's. 9: the read/write test; its line goes out once the log
    // file is known (the preferences name it), so that the problem is not lost.
    guarded([&] { rw_problem_ = !engine_.EventsFolderWritable(); });
    // 10.
    guarded([&] { engine_.ReadPreferences(); });
    if (rw_problem_)
        guarded([&] {
            LogAlways(service ? "Read/Write Permissions Problem on Events Folder - TW Service"
                              : "Read/Write Permissions Problem on Events Folder - TW");
        });
    guarded([&] { BuildTrayMenu(); });
    guarded([&] {
        engine_.UserLoggedOn();
        engine_.NobodyLoggedOn();
    });
    guarded([&] { engine_.PruneClaims(); });
    // 11: a privilege request for a remote session's user, when the service runs.
    guarded([&] {
        if (service || !state.terminal_services || !engine_.preferences().auto_privilege) return;
        wait_pumping(kPresenceProbeMs);
        if (FlagExists(folders, kServiceFlagName)) {
            if (!WriteRunNowPrivilegeEvent(folders, clock_, true, state.user_name, ""))
                LogDetail("Privilege event not written");
            CreateFlag(folders, kUpdateFlagName);
        }
    });
    // 12.
    guarded([&] {
        state.refreshing = false;
        engine_.RebuildList(0);
        engine_.RebuildList(1);
    });
    // 13 and 14.
    version_code_ = kUnknownVersionCode;
    guarded([&] {
        if (engine_.log_settings().path.empty()) return;
        std::string start = service ? "TW Service Start " : "TW Tray-Icon Start ";
        start.append(kEngineVersionText);
        LogAlways(start);
        LogDetail("Logfile=" + engine_.log_settings().path);
        LogAlways("Windows Version=" + SystemVersionName());
    });
    // 15: the first check at once.
    guarded([&] { engine_.RebuildList(1); });
    post_tick();
    take_marker();
    guarded([&] { Tick(); });
    // 16.
    guarded([&] { engine_.TriggerSpecial(service ? kServiceStartCode : kSchedulerStartCode); });
    guarded([&] { engine_.ProcessOverdue(1); });
    // 17.
    if (options_.logon_only) PostOwnMessage(ui::WM_SCHEDULER_LOGON);
}

void TaskwardenWindow::StartTimer() {
    if (timer_id_ == 0) timer_id_ = startTimer(kTickMs, Qt::CoarseTimer);
}

void TaskwardenWindow::StopTimer() {
    if (timer_id_ != 0) killTimer(timer_id_);
    timer_id_ = 0;
}

void TaskwardenWindow::timerEvent(QTimerEvent* event) {
    if (event->timerId() == timer_id_ && !closed_) {
        Tick();
        return;
    }
    QObject::timerEvent(event);
}

void TaskwardenWindow::run_check(bool tray_note) {
    try {
        engine_.CheckList();
    } catch (...) {
        EngineState& state = engine_.state();
        state.checking = false;
        engine_.log_settings().check_running = false;
        if (tray_note) LogDetail("Refresh after checking");
        guarded([&] { engine_.RebuildList(1); });
    }
}

void TaskwardenWindow::presence_probe(std::string_view flag) {
    EngineState& state = engine_.state();
    if (!FlagExists(state.folders, flag)) return;
    DeleteFlag(state.folders, flag);
    state.presence_probe = true;
    try {
        wait_pumping(kPresenceProbeMs);
    } catch (...) {
        state.presence_probe = false;
        throw;
    }
    state.presence_probe = false;
}

void TaskwardenWindow::Tick() {
    if (closed_) return;
    // Presses the display connection took in with other replies wait in its queue.
    if (hot_keys_) guarded([&] { hot_keys_->dispatch_pending(); });
    EngineState& state = engine_.state();
    const SchedulerFolders& folders = state.folders;
    const bool service = state.service_mode;

    // A "/RESTART" copy takes the window's name once the ending copy has let it go.
    if (options_.restart && !listening())
        guarded([&] {
            if (Listen()) take_marker();
        });

    // The wall clock moved away from the expected second: the system time changed.
    const platform::TDateTime now = clock_.now();
    if (expected_tick_ != 0 && std::fabs(now - expected_tick_) > kTimeChangeSlack)
        guarded([&] { OnTimeChange(); });
    expected_tick_ = now + kSecond;

    // 2 and 3.
    guarded([&] {
        if (state.hook_active) engine_.IdleTick(false);
    });
    guarded([&] {
        if (engine_.log().trim_pending() && !state.checking && !state.refreshing)
            engine_.log().TrimLog(engine_.log_settings());
    });

    // 4 and 5: a refresh request ends the tick.
    bool refreshed = false;
    guarded([&] {
        if (engine_.TakeRefreshRequest() != 1) return;
        refreshed = true;
        if (!service && !FlagExists(folders, engine_.instance_flag_name())) engine_.MarkUserSession();
        rebuild_unless_refreshing();
        engine_.ReadPreferences();
    });
    if (refreshed) return;

    if (service) {
        guarded([&] {
            if (FlagExists(folders, kTrayPresentFlagName)) {
                state.tray_present = true;
                if (!state.checking) run_check(false);
            } else {
                state.tray_present = false;
                if (!state.checking && !state.presence_probe) run_check(false);
            }
        });
        guarded([&] {
            if (!FlagExists(folders, kServiceFlagName)) CreateFlag(folders, kServiceFlagName);
        });
    } else {
        // 6.
        guarded([&] {
            if (!state.checking) run_check(true);
        });
    }

    // 7: every 301 ticks the partner's presence flag goes; a live partner makes it again.
    guarded([&] {
        if (++state.tick_counter > kTickCycle) state.tick_counter = 0;
        if (state.tick_counter != 0) return;
        if (!FlagExists(folders, engine_.instance_flag_name())) engine_.MarkUserSession();
        if (service) {
            presence_probe(kTrayPresentFlagName);
            DeleteFlag(folders, kTerminalServicesFlagName);
            state.terminal_services = false;
            TerminalServicesTest();
        } else {
            presence_probe(kServiceFlagName);
        }
    });
    // 8. The instance flag file too: a service's start deletes every flag file, and its
    // refresh request may be gone before this instance's next tick, which would leave a
    // running user looking logged off until the next cycle.
    guarded([&] {
        if (service) return;
        if (!FlagExists(folders, kTrayPresentFlagName)) CreateFlag(folders, kTrayPresentFlagName);
        if (!FlagExists(folders, engine_.instance_flag_name())) engine_.MarkUserSession();
    });
    // 9: once in the 00:00 minute.
    guarded([&] {
        const platform::TimeParts time = platform::decode_time(clock_.now());
        if (time.hour != 0 || time.minute != 0) {
            state.midnight_latch = false;
            return;
        }
        if (state.midnight_latch) return;
        state.midnight_latch = true;
        engine_.RebuildList(1);
        engine_.ReadPreferences();
        UpdateTrayIcon();
    });
    // 10: the window is never shown.
}

void TaskwardenWindow::OnTimeChange() {
    const std::string today = DateText(clock_.now());
    if (today == last_date_text_) return;
    last_date_text_ = today;
    LogDetail("Time Change");
    if (engine_.state().refreshing) return;
    guarded([&] { engine_.RebuildList(1); });
    guarded([&] { engine_.ReadPreferences(); });
    guarded([&] { UpdateTrayIcon(); });
    post_tick();
}

bool TaskwardenWindow::event(QEvent* event) {
    if (const ui::WindowMessageEvent* message = ui::as_window_message(event)) {
        OnMessage(message->number(), message->wparam(), message->lparam());
        return true;
    }
    return QObject::event(event);
}

void TaskwardenWindow::OnMessage(int number, qintptr, qintptr lparam) {
    if (closed_) return;
    if (IsIdleHookMessage(number)) {
        guarded([&] { engine_.OnHookMessage(number); });
        return;
    }
    // The tray icon's own callback (never from a peer): a left click shows the event list, a
    // right click the menu.
    if (number == ui::WM_SCHEDULER_TRAY_CALLBACK) {
        if (lparam == kTrayLeftButtonDown) guarded([&] { DoCommand(kViewEventsCommand); });
        if (lparam == kTrayRightButtonDown) guarded([&] { ShowTrayMenu(); });
        return;
    }
    if (!IsWindowMessageTaken(number)) return;
    taken_.push_back(number);
    switch (number) {
    case ui::WM_SCHEDULER_ANOTHER_STARTED:
        guarded([&] { on_another_started(); });
        break;
    case ui::WM_SCHEDULER_HALT_PANEL:
        guarded([&] { start_shutdown_helper(); });
        break;
    case ui::WM_SCHEDULER_SHUTDOWN_EVENTS:
        guarded([&] { engine_.TriggerSpecial(kShutdownSpecialCode); });
        break;
    case ui::WM_SCHEDULER_LOGON:
        guarded([&] { on_logon(); });
        break;
    case ui::WM_SCHEDULER_CLOSE:
        // WM_CLOSE to the own window: handled from the queue, after this message.
        QMetaObject::invokeMethod(
            this, [this] { Close(); }, Qt::QueuedConnection);
        break;
    case ui::WM_SCHEDULER_EVENT_DUE_NOW:
        guarded([&] { on_run_now(); });
        break;
    default:
        break;
    }
}

void TaskwardenWindow::on_another_started() {
    EngineState& state = engine_.state();
    if (state.service_mode) return;
    state.no_tray_icon = TrayIconHidden();
    RemoveTrayIcon();
    if (!state.no_tray_icon) AddTrayIcon();
}

void TaskwardenWindow::on_logon() {
    LogDetail("Check for logon events");
    engine_.state().own_shutdown = false;
    guarded([&] { engine_.TriggerSpecial(kLogonCode); });
    guarded([&] { engine_.ProcessOverdue(2); });
    guarded([&] { engine_.ProcessOverdue(3); });
    guarded([&] { rebuild_unless_refreshing(); });
}

void TaskwardenWindow::on_run_now() {
    guarded([&] { rebuild_unless_refreshing(); });
    if (!engine_.state().checking) run_check(false);
}

bool TaskwardenWindow::shutdown_helper_exists() const {
    try {
        native::ProgramResolver(engine_.state().folders.data_folder).resolve(kShutdownHelperProgram);
        return true;
    } catch (const native::LaunchError&) {
        return false;
    }
}

void TaskwardenWindow::start_shutdown_helper() {
    wait_pumping(kShutdownHelperDelayMs);
    if (!shutdown_helper_exists()) return;
    try {
        launcher_.start_detached(kShutdownHelperProgram, {});
    } catch (const native::LaunchError&) {
    }
}

void TaskwardenWindow::OnPower(int code) {
    EngineState& state = engine_.state();
    LogDetail("PowerBroadcast=" + std::to_string(code));
    if (code == kPowerQuerySuspend || code == kPowerSuspend) {
        if (state.timer_running) {
            state.timer_running = false;
            state.refresh_allowed = false;
            // The QTimer stops with the mark; the resume starts it again.
            timer_stopped_for_sleep_ = timer_active();
            StopTimer();
            LogDetail("PowerSave=Timer Stopped");
        }
        return;
    }
    if (code != kPowerResumeCritical && code != kPowerResumeSuspend && code != kPowerResumeAutomatic) return;
    const bool service = state.service_mode;
    guarded([&] { engine_.ReadPreferences(); });
    guarded([&] {
        engine_.UserLoggedOn();
        engine_.NobodyLoggedOn();
    });
    state.refreshing = false;
    state.refresh_allowed = true;
    if (!service)
        guarded([&] {
            engine_.RebuildList(0);
            engine_.RebuildList(1);
        });
    else
        guarded([&] { wait_pumping(kResumeWaitMs); });
    if (!service) {
        guarded([&] { UpdateTrayIcon(); });
        guarded([&] { engine_.ProcessOverdue(2); });
        guarded([&] { engine_.ProcessOverdue(3); });
    }
    guarded([&] { engine_.RebuildList(1); });
    post_tick();
    if (!state.timer_running) {
        state.timer_running = true;
        if (timer_stopped_for_sleep_) StartTimer();
        timer_stopped_for_sleep_ = false;
        LogDetail("PowerSave=Timer Started");
    }
}

void TaskwardenWindow::OnSleep(bool starting) {
    OnPower(starting ? kPowerSuspend : kPowerResumeSuspend);
}

void TaskwardenWindow::OnSessionEnd(bool logoff) {
    if (closed_) return;
    EngineState& state = engine_.state();
    const bool service = state.service_mode;
    const SchedulerFolders& folders = state.folders;

    // The query.
    LogDetail(service ? "TW Service QUERY End-Session" : "TW QUERY Tray-Icon End-Session");
    LogDetail(logoff ? "Logoff" : "Shutdown - Query End Session");
    LogDetail(service ? "TW Service QUERY ShutDown" : "TW Tray-Icon QUERY ShutDown");
    guarded([&] {
        if (service || !engine_.UserLoggedOn() || engine_.CountOwnShutdownEvents() < 1) return;
        engine_.WriteShutdownList();
        if (state.own_shutdown || !shutdown_helper_exists()) return;
        // Where a veto would hold the session for the helper, the session ends regardless:
        // the helper is started all the same.
        LogDetail("End-Session Not Vetoed: the session end can not be held here");
        PostOwnMessage(ui::WM_SCHEDULER_HALT_PANEL);
    });
    state.own_shutdown = false;

    // The end.
    guarded([&] {
        if (state.hook_active) engine_.StopIdleHook();
    });
    LogDetail(service ? "TW Service End-Session" : "TW Tray-Icon End-Session");
    if (logoff)
        LogDetail(service ? "TW Service Logoff" : "TW Tray-Icon LogOff");
    else
        LogDetail(service ? "TW Service Detect ShutDown" : "TW Tray-Icon ShutDown");
    if (service) return;
    guarded([&] {
        DeleteFlag(folders, kSchedulerFlagName);
        DeleteFlag(folders, engine_.instance_flag_name());
        CreateFlag(folders, kUpdateFlagName);
    });
    QMetaObject::invokeMethod(
        this, [this] { Close(); }, Qt::QueuedConnection);
}

void TaskwardenWindow::Close() {
    if (closed_) return;
    closed_ = true;
    EngineState& state = engine_.state();
    const bool service = state.service_mode;
    const SchedulerFolders& folders = state.folders;
    if (!service) guarded([&] { engine_.TriggerSpecial(kSchedulerExitCode); });
    guarded([&] {
        if (state.hook_active) engine_.StopIdleHook();
    });
    guarded([&] { DeleteFlag(folders, service ? kServiceFlagName : kSchedulerFlagName); });
    guarded([&] {
        if (!engine_.log_settings().path.empty())
            LogAlways(service ? "TW Service Destroy" : "TW Tray-Icon Destroy");
    });
    StopTimer();
    if (!service)
        guarded([&] {
            DeleteFlag(folders, engine_.instance_flag_name());
            CreateFlag(folders, kUpdateFlagName);
        });
    guarded([&] {
        engine_.JoinWorkers();
        engine_.list().clear();
    });
    guarded([&] { DestroyTrayMenu(); });
    guarded([&] { RemoveTrayIcon(); });
    listener_.reset();
    marker_.reset();
    if (quit_) quit_();
}

void TaskwardenWindow::RecoverFromEscape() {
    const bool service = engine_.state().service_mode;
    guarded([&] { LogAlways("WinMain Stopped Unexpectedly, Restarting..."); });
    guarded([&] { StopTimer(); });
    if (!service) guarded([&] { RemoveTrayIcon(); });
    guarded([&] {
        if (native::PeerChannel::find(class_name())) LogAlways(class_name() + " Window Exists");
    });
    if (service) return;
    guarded([&] {
        LogAlways("Restarting " + JoinPath(engine_.state().folders.data_folder, kEngineProgram));
        // The new copy waits for this one's window name (it starts beside it).
        listener_.reset();
        marker_.reset();
        launcher_.start_detached(kEngineProgram, {"/RESTART"});
    });
}

void TaskwardenWindow::PostOwnMessage(int message) {
    ui::post_window_message(this, message);
}

void TaskwardenWindow::NotifyListWindow() {
    guarded([&] { scheduler::NotifyListWindow(*desktop_); });
}

void TaskwardenWindow::LaunchGui(std::string_view letter, std::string_view argument) {
    guarded([&] {
        scheduler::LaunchGui(*runner_, RunLogOf(engine_.log(), engine_.log_settings()), letter, argument);
    });
}
void TaskwardenWindow::set_processes(std::unique_ptr<platform::desktop::ProcessTable> processes) {
    if (processes) processes_ = std::move(processes);
}

void TaskwardenWindow::set_hot_keys(std::unique_ptr<platform::desktop::HotKeys> hot_keys) {
    hot_key_watch_.reset();
    hot_keys_ = std::move(hot_keys);
    if (!hot_keys_) return;
    hot_keys_->set_handler([this](int id) { OnHotKey(id); });
    if (hot_keys_->socket() >= 0) {
        hot_key_watch_ = std::make_unique<QSocketNotifier>(hot_keys_->socket(), QSocketNotifier::Read);
        connect(hot_key_watch_.get(), &QSocketNotifier::activated, this, [this] {
            guarded([&] { hot_keys_->dispatch_pending(); });
        });
    }
}

// Tray mode, after every reading of the preferences: the two keys given back, then taken
// again from the settings. A key another program holds stays untaken, without a word.
void TaskwardenWindow::RegisterHotKeys(const HotKeySettings& keys) {
    if (engine_.state().service_mode || !hot_keys_) return;
    hot_keys_->unregister_key(kListHotKeyId);
    hot_keys_->unregister_key(kNewEventHotKeyId);
    const std::vector<HotKeyGrab> grabs = HotKeyGrabs(keys);
    if (!hot_keys_->supported()) {
        if (!grabs.empty() && !hot_keys_noted_) LogDetail(platform::desktop::kHotKeysNotSupportedText);
        hot_keys_noted_ = hot_keys_noted_ || !grabs.empty();
        return;
    }
    for (const HotKeyGrab& grab : grabs) {
        int modifiers = 0;
        if (grab.modifier == 1 || grab.modifier == 3) modifiers |= platform::desktop::kHotKeyControl;
        if (grab.modifier == 2 || grab.modifier == 3) modifiers |= platform::desktop::kHotKeyAlt;
        hot_keys_->register_key(grab.id, modifiers, grab.key);
    }
}

void TaskwardenWindow::OnHotKey(int id) {
    if (closed_) return;
    if (const int command = HotKeyCommand(id)) DoCommand(command);
}

void TaskwardenWindow::DoCommand(int id) {
    if (closed_) return;
    TrayCommandServices services;
    services.desktop = desktop_.get();
    services.program_folder = engine_.state().folders.data_folder;
    services.launch_gui = [this](std::string_view letter, std::string_view argument) { LaunchGui(letter, argument); };
    services.open_document = runner_->open_document;
    services.log = [this](std::string_view text) { LogAlways(text); };
    services.close = [this] {
        QMetaObject::invokeMethod(
            this, [this] { Close(); }, Qt::QueuedConnection);
    };
    DoTrayCommand(id, services);
}

bool TaskwardenWindow::TrayIconHidden() {
    try {
        const platform::IniFile ini(preferences_path(engine_.state().folders));
        return TrayIconHiddenValue(ini.ReadString(kPreferencesSection, "HideTrayIcon", "false"));
    } catch (const std::exception&) {
        return false;
    }
}

std::string TaskwardenWindow::LoadTrayIcon() {
    try {
        const platform::IniFile ini(preferences_path(engine_.state().folders));
        return TrayIconFile(engine_.state().folders.data_folder, ini.ReadString(kPreferencesSection, "TrayIcon", ""));
    } catch (const std::exception&) {
        return {};
    }
}

namespace {

// The program's own icon: a clock face.
QIcon own_tray_icon() {
    QPixmap picture(32, 32);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(20, 60, 120), 3));
    painter.setBrush(QColor(230, 240, 255));
    painter.drawEllipse(2, 2, 28, 28);
    painter.drawLine(16, 16, 16, 7);
    painter.drawLine(16, 16, 23, 16);
    painter.end();
    return QIcon(picture);
}

bool tray_possible() {
    return qobject_cast<QApplication*>(QCoreApplication::instance()) && QSystemTrayIcon::isSystemTrayAvailable();
}

} // namespace

void TaskwardenWindow::AddTrayIcon() {
    if (engine_.state().service_mode || tray_added_) return;
    tray_added_ = true;
    tray_icon_file_ = LoadTrayIcon();
    if (tray_possible()) {
        QIcon icon = tray_icon_file_.empty() ? own_tray_icon() : QIcon(QString::fromStdString(
                                                                      platform::fs::resolve(tray_icon_file_)));
        tray_icon_ = std::make_unique<QSystemTrayIcon>(icon);
        connect(tray_icon_.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason why) {
            if (why == QSystemTrayIcon::Trigger)
                ui::post_window_message(this, ui::WM_SCHEDULER_TRAY_CALLBACK, 0, kTrayLeftButtonDown);
            else if (why == QSystemTrayIcon::Context)
                ui::post_window_message(this, ui::WM_SCHEDULER_TRAY_CALLBACK, 0, kTrayRightButtonDown);
        });
        tray_icon_->show();
    }
    UpdateTrayIcon();
    if (!tray_icon_ && !no_tray_noted_ && !engine_.log_settings().path.empty()) {
        no_tray_noted_ = true;
        LogDetail(kNoSystemTrayText);
    }
}

void TaskwardenWindow::UpdateTrayIcon() {
    if (!tray_added_) return;
    tray_tip_ = TrayTipText(clock_.now(), formats_.short_date);
    if (tray_icon_) tray_icon_->setToolTip(QString::fromStdString(tray_tip_));
}

void TaskwardenWindow::RemoveTrayIcon() {
    if (tray_icon_) tray_icon_->hide();
    tray_icon_.reset();
    tray_added_ = false;
}

// Once, after the first reading of the preferences: the labels keep the hot keys of the start.
void TaskwardenWindow::BuildTrayMenu() {
    if (menu_built_ || engine_.state().service_mode) return;
    menu_built_ = true;
    const Preferences& p = engine_.preferences();
    menu_items_ = TrayMenuItems({p.gui_modifier, p.gui_hot_key, p.new_event_modifier, p.new_event_hot_key});
    if (tray_added_ && !tray_icon_ && !no_tray_noted_) {
        no_tray_noted_ = true;
        LogDetail(kNoSystemTrayText);
    }
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    tray_menu_ = std::make_unique<QMenu>();
    for (const TrayMenuItem& item : menu_items_) {
        if (item.text.empty()) {
            tray_menu_->addSeparator();
            continue;
        }
        QAction* action = tray_menu_->addAction(QString::fromStdString(item.text));
        const int id = item.id;
        connect(action, &QAction::triggered, this, [this, id] { DoCommand(id); });
    }
}

void TaskwardenWindow::ShowTrayMenu() {
    if (!tray_menu_) return;
    tray_menu_->popup(QCursor::pos());
}

void TaskwardenWindow::DestroyTrayMenu() {
    tray_menu_.reset();
}
// The Terminal Services test: the flag file, a remote session, or in the service more than one
// graphical session of the login manager.
void TaskwardenWindow::TerminalServicesTest() {
    guarded([&] {
        EngineState& state = engine_.state();
        CheckTerminalServices(state.folders, *sessions_, state.service_mode, state.terminal_services);
    });
}

std::optional<CursorPosition> TaskwardenWindow::CursorPos() {
    if (engine_.state().service_mode || !has_display_ ||
        !qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return std::nullopt;
    const QPoint point = QCursor::pos();
    return CursorPosition{point.x(), point.y()};
}

} // namespace scheduler
