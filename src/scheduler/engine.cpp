// The engine's state, the preferences it holds, run-now requests, claim pruning and the idle
// detector.
#include "scheduler/engine.h"

#include <utility>

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "scheduler/event_file.h"
#include "scheduler/file_tests.h"
#include "scheduler/idle_hook.h"
#include "scheduler/text_forms.h"

namespace scheduler {

namespace fs = platform::fs;

bool IsIdleHookMessage(int message) {
    return message == kUserMessage || (message >= 1537 && message <= 1540) || message == 1546;
}

bool IdleEventFires(std::string_view code, int idle_mins, int idle_level) {
    if (idle_mins <= 0) return false;
    if (code == kComputerIdleCode) return idle_mins == idle_level;
    if (code == kComputerCeaseIdleCode) return idle_mins <= idle_level;
    return false;
}

std::vector<platform::TDateTime> HolidaysUntilUnreadable(std::string_view value) {
    std::vector<platform::TDateTime> days;
    if (value.empty()) return days;
    for (const std::string& piece : platform::split(value, ',')) {
        const auto day = ParseSerialDate(piece);
        if (!day) break;
        days.push_back(*day);
    }
    return days;
}

Engine::Engine(EngineSetup setup, platform::Clock& clock, EngineHost& host)
    : clock_(clock), host_(host), drivers_folder_(std::move(setup.drivers_folder)), log_(clock),
      actions_(EngineActions()), pump_(platform::ui::pump_events) {
    state_.service_mode = setup.service_mode;
    state_.class_name = std::string(kEngineClassName) + (setup.service_mode ? kServiceClassSuffix : "");
    state_.no_tray_icon = setup.service_mode;
    state_.user_name = std::move(setup.user_name);
    state_.instance_name = state_.user_name + (setup.service_mode ? kServiceInstanceSuffix : "");
    state_.session_tag = std::move(setup.session_tag);
    state_.program_folder = std::move(setup.program_folder);
    state_.folders = scheduler_folders(state_.program_folder);
    list_.reserve(kListInitialCapacity);
    log_settings_.instance_name = state_.instance_name;
    log_settings_.service_mode = state_.service_mode;
    special_trigger_ = [](Engine& engine, std::string_view code) { engine.MarkSpecialEvents(code); };
}

Engine::~Engine() {
    JoinWorkers();
}

void Engine::LogAlways(std::string_view text) {
    log_.LogAlways(log_settings_, text);
}

void Engine::LogDetail(std::string_view text) {
    log_.LogDetail(log_settings_, text);
}

void Engine::ReadPreferences() {
    try {
        const platform::IniFile ini(preferences_path(state_.folders));
        const std::string stamp = ini.ReadString(kPreferencesSection, "PDT", "");
        if (stamp == preference_stamp_) return;
        preference_stamp_ = stamp;

        // StartBeforeLogon only hid the program from the task list of Windows 9x: read with the
        // rest and not acted on.
        preferences_ = scheduler::ReadPreferences(state_.folders);
        LogSettings fresh = LogSettingsFrom(preferences_, state_.instance_name, state_.service_mode);
        fresh.check_running = log_settings_.check_running;
        fresh.result_text = std::move(log_settings_.result_text);
        log_settings_ = std::move(fresh);
        if (!state_.service_mode)
            host_.RegisterHotKeys({preferences_.gui_modifier, preferences_.gui_hot_key,
                                   preferences_.new_event_modifier, preferences_.new_event_hot_key});

        calendar_.work_days = preferences_.work_days;
        calendar_.holidays = HolidaysUntilUnreadable(ini.ReadString(kPreferencesSection, "Holidays", ""));
        preferences_.holidays = calendar_.holidays;
        for (platform::TDateTime day : calendar_.holidays)
            LogDetail("Holiday=" + DateText(day));
        LogDetail("Refreshed Preferences");
    } catch (const std::exception&) {
    }
}

bool Engine::SetRunNow(std::string_view file_name) {
    if (!IsBareFileName(file_name)) return false;
    const std::string path = JoinPath(state_.folders.events_folder, file_name);
    try {
        if (!fs::file_exists(path)) return false;
        platform::IniFile ini(path);
        ini.WriteStrings({{kEventInfoSection, "RunNowFlag", "1"},
                          {kEventInfoSection, "RunNowDelete", "0"},
                          {kEventInfoSection, "Executed", "0"}});
        ini.EraseSection(kEventExecutionSection);
    } catch (const std::exception&) {
        LogDetail("Setting run now event: " + std::string(file_name));
        return false;
    }
    host_.PostOwnMessage(kRunNowMessage);
    CreateFlag(state_.folders, kUpdateFlagName);
    return true;
}

void Engine::PruneClaims() {
    std::vector<std::string> files;
    ListFiles("*.INI", state_.folders.events_folder, files);
    const platform::TDateTime today = DateOnly(clock_.now());
    for (const std::string& path : files) {
        try {
            std::vector<platform::IniKey> stale;
            for (const ExecutionClaim& claim : ReadExecutionRecord(path).claims) {
                const platform::TDateTime day = DateOnly(DateTimeOrDefault(claim.claimed_at, clock_));
                if (day != today && day != today - 1)
                    stale.push_back({kEventExecutionSection, claim.instance});
            }
            if (!stale.empty()) platform::IniFile(path).WriteStrings({}, stale);
        } catch (const std::exception&) {
        }
    }
}

void Engine::TriggerSpecial(std::string_view code) {
    if (special_trigger_) special_trigger_(*this, code);
}

void Engine::IdleTick(bool activity) {
    const CursorPosition cursor = host_.CursorPos().value_or(state_.last_cursor);
    if (cursor == state_.last_cursor && !activity) {
        ++state_.idle_counter;
        const int minutes = state_.idle_counter / 60;
        if (minutes > state_.idle_level) {
            state_.idle_level = minutes;
            TriggerSpecial(kComputerIdleCode);
        }
        return;
    }
    state_.idle_counter = 0;
    state_.last_cursor = cursor;
    if (state_.idle_level > 0) TriggerSpecial(kComputerCeaseIdleCode);
    state_.idle_level = 0;
}

bool Engine::OnHookMessage(int message) {
    if (!IsIdleHookMessage(message)) return false;
    if (state_.hook_active && state_.idle_counter > 3) IdleTick(true);
    return true;
}

void Engine::StartIdleHook() {
    if (state_.service_mode) return;
    try {
        EngineHost& host = host_;
        std::unique_ptr<IdleHookLibrary> hook;
        switch (IdleHookLibrary::Load(
            drivers_folder_, [&host](int message) { host.PostOwnMessage(message); }, hook)) {
        case IdleHookLibrary::LoadResult::NotFound:
            LogDetail("TWPROC.DLL Not Found, Idle events will not work");
            return;
        case IdleHookLibrary::LoadResult::NoReceiver:
            LogDetail("No Idle Receiver");
            return;
        case IdleHookLibrary::LoadResult::Loaded:
            break;
        }
        if (!hook->Attach(kKeyboardHookKind)) {
            LogDetail("Error setting keyboard hook");
            return;
        }
        hook_ = std::move(hook);
        state_.hook_active = true;
        LogDetail("***Start Idle Keyboard Hook***");
        hook_->Attach(kMouseHookKind);
    } catch (const std::exception&) {
        LogDetail("Error setting keyboard hook");
        hook_.reset();
        state_.hook_active = false;
    }
}

void Engine::StopIdleHook() {
    hook_.reset(); // detaches the receiver and releases the library
    state_.hook_active = false;
    LogDetail(state_.service_mode ? "***Stop Service Idle Keyboard Hook***"
                                  : "***Stop Idle Keyboard Hook***");
}

} // namespace scheduler
