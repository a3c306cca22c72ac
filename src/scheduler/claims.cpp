// Flag files, the per-event execution claims, the refresh request and the logon tests by
// which the instances on one events folder agree who runs what.
//
// A claim writes the event file and reads it back; two instances that both write before
// either reads back would both win. So each read-modify-write of the execution record (the
// claim, the once-a-minute guard, the refresh marks) runs under an exclusive lock on
// "claims.lck" in the events folder, held for that step only. The locks are open-file-
// description locks, so the service and the tray instances exclude each other as two
// processes do; with the lock the later of two claims in one minute always finds the first.
#include <exception>

#include "platform/core/error.h"
#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "platform/time/clock.h"
#include "scheduler/engine.h"
#include "scheduler/event_file.h"
#include "scheduler/file_tests.h"
#include "scheduler/text_forms.h"

namespace scheduler {

namespace fs = platform::fs;

namespace {

constexpr const char* kUpdateRequestName = "Update.flg";
constexpr const char* kClaimRetryText = "Problem capturing execution status: ";
constexpr int kClaimLockRetryMs = 20;
constexpr int kRunNowGraceMs = 1000;
constexpr int kWaitStepMs = 50;

} // namespace

std::string Engine::instance_flag_name() const {
    return state_.instance_name + kFlagFileExtension;
}

std::string Engine::claim_key() const {
    return state_.instance_name + state_.session_tag;
}

void Engine::pump_and_sleep(int ms) {
    if (pump_) pump_(ms);
    clock_.sleep_ms(ms);
}

bool Engine::with_claims_lock(const std::function<void()>& step) {
    const std::string path = JoinPath(state_.folders.events_folder, kClaimsLockName);
    if (!create_private_file(path)) return false;
    fs::File file(path, fs::OpenMode::ReadWrite);
    if (!file.lock_with_deadline(0, 0, fs::LockKind::Exclusive, clock_, kClaimLockDeadlineMs,
                                 kClaimLockRetryMs, [this](int ms) { pump_and_sleep(ms); }))
        return false;
    try {
        step();
    } catch (...) {
        file.unlock(0, 0);
        throw;
    }
    file.unlock(0, 0);
    return true;
}

void Engine::MarkUserSession() {
    try {
        const std::string name = instance_flag_name();
        if (!FlagExists(state_.folders, name)) CreateFlag(state_.folders, name);
        WriteSessionInfo(run_context(), JoinPath(state_.folders.events_folder, name));
    } catch (const std::exception&) {
    }
}

bool Engine::EventsFolderWritable() {
    DeleteFlag(state_.folders, kReadWriteCheckFlagName);
    CreateFlag(state_.folders, kReadWriteCheckFlagName);
    const bool created = FlagExists(state_.folders, kReadWriteCheckFlagName);
    DeleteFlag(state_.folders, kReadWriteCheckFlagName);
    const bool still_there = FlagExists(state_.folders, kReadWriteCheckFlagName);
    return created && !still_there;
}

bool Engine::UserLoggedOn() {
    bool logged_on = true;
    if (state_.service_mode) logged_on = false;
    if (!FlagExists(state_.folders, kTrayPresentFlagName)) logged_on = false;
    state_.logged_on = logged_on;
    return logged_on;
}

bool Engine::NobodyLoggedOn() {
    bool nobody = true;
    if (!state_.service_mode) nobody = false;
    if (state_.service_mode && FlagExists(state_.folders, kTrayPresentFlagName)) nobody = false;
    state_.logged_off = nobody;
    return nobody;
}

bool Engine::SameMinuteAsNow(int n, platform::TDateTime when) const {
    if (n != 1) return false;
    const platform::TDateTime now = clock_.now();
    if (DateText(when) != DateText(now)) return false;
    const platform::TimeParts a = platform::decode_time(when);
    const platform::TimeParts b = platform::decode_time(now);
    return a.hour == b.hour && a.minute == b.minute;
}

int Engine::CheckRecentExecution(std::string_view file_name) {
    if (!IsBareFileName(file_name)) return 0;
    const std::string path = JoinPath(state_.folders.events_folder, file_name);
    int result = 0;
    bool run_now_waiting = false;
    try {
        if (!fs::file_exists(path)) return 0;
        const bool locked = with_claims_lock([&] {
            platform::IniFile ini(path);
            const std::string seen =
                ini.ReadString(kEventExecutionSection, claim_key(), kDefaultDateTimeText);
            const platform::TDateTime at = ParseDateTimeText(seen, clock_).value_or(0);
            if (SameMinuteAsNow(1, at)) {
                result = 1;
                run_now_waiting = ini.ReadString(kEventInfoSection, "RunNowFlag", "0") == "1";
            } else {
                ini.WriteString(kEventExecutionSection, claim_key(), DateTimeText(clock_.now()));
            }
        });
        if (!locked) throw platform::Error("claims lock");
        if (!run_now_waiting) return result;

        // Another instance should have taken the run by now: give it one more second.
        platform::ui::wait_until(
            clock_, kRunNowGraceMs, [] { return false; }, kWaitStepMs, pump_);
        if (!fs::file_exists(path)) return result;
        const bool relocked = with_claims_lock([&] {
            platform::IniFile ini(path);
            if (ini.ReadString(kEventInfoSection, "RunNowFlag", "0") != "1") return;
            LogDetail("Run Now job did not run, resetting Run Now flag");
            ini.WriteStrings(
                {{kEventInfoSection, "RunNowFlag", "0"}, {kEventInfoSection, "RunNowDelete", "0"}});
        });
        if (!relocked) throw platform::Error("claims lock");
    } catch (const std::exception&) {
        LogDetail("Problem setting EventExecution: " + std::string(file_name));
    }
    return result;
}

int Engine::ClaimEventExecution(std::string_view file_name) {
    if (!IsBareFileName(file_name)) return 0;
    const std::string path = JoinPath(state_.folders.events_folder, file_name);
    int result = 0;
    try {
        if (!fs::file_exists(path)) return 0;
        const bool locked = with_claims_lock([&] {
            std::string old_run_now;
            {
                const platform::IniFile ini(path);
                const std::string executed = ini.ReadString(kEventInfoSection, "Executed", "0");
                const std::string ex_time = ini.ReadString(kEventInfoSection, "ExTime", kDefaultDateTimeText);
                old_run_now = ini.ReadString(kEventInfoSection, "RunNowFlag", "0");
                const platform::TDateTime at = ParseDateTimeText(ex_time, clock_).value_or(0);
                if (SameMinuteAsNow(IntegerOr(executed, 0), at)) return; // this minute's run happened
            }
            platform::IniFile(path).WriteStrings({{kEventInfoSection, "ExTime", DateTimeText(clock_.now())},
                                                  {kEventInfoSection, "Executed", "1"},
                                                  {kEventInfoSection, "RunNowFlag", "0"},
                                                  {kEventInfoSection, "RunNowDelete", "0"},
                                                  {kEventInfoSection, "OldRunNowFlag", old_run_now},
                                                  {kEventExecutionSection, kLastRunByKey, claim_key()}});
            const platform::IniFile again(path);
            if (again.ReadString(kEventExecutionSection, kLastRunByKey, "") == claim_key()) result = 1;
        });
        if (!locked) LogDetail(kClaimRetryText + std::string(file_name));
    } catch (const std::exception&) {
        LogDetail(kClaimRetryText + std::string(file_name));
    }
    return result;
}

int Engine::TakeRefreshRequest() {
    int result = 0;
    try {
        if (!FlagExists(state_.folders, kUpdateRequestName)) return 0;
        const std::string path = JoinPath(state_.folders.events_folder, kUpdateRequestName);
        const bool locked = with_claims_lock([&] {
            if (!fs::file_exists(path)) return; // the third tick of another instance took it
            platform::IniFile ini(path);
            const std::string& section = state_.instance_name;
            if (ini.ReadString(section, "Refresh1", "0") == "0") {
                ini.WriteString(section, "Refresh1", "1");
                result = 1;
            } else if (ini.ReadString(section, "Refresh2", "0") == "0") {
                ini.WriteString(section, "Refresh2", "1");
            } else {
                DeleteFlag(state_.folders, kUpdateRequestName);
            }
        });
        if (!locked) throw platform::Error("claims lock");
    } catch (const std::exception&) {
        LogDetail("Problem with check update flag");
        result = 0;
    }
    return result;
}

} // namespace scheduler
