// The daily event list's rebuild, the missed-event pass and the handling of the overdue
// events they record in Overdue.twp.
#include "scheduler/engine.h"

#include <exception>
#include <optional>

#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "scheduler/editor_contract.h"
#include "scheduler/event_access.h"
#include "scheduler/event_file.h"
#include "scheduler/file_tests.h"
#include "scheduler/text_forms.h"

namespace scheduler {

namespace fs = platform::fs;

namespace {

constexpr const char* kEventFilePattern = "*.INI";
constexpr const char* kCorruptCronType = "99";

// The file name part of a suite path.
std::string file_name_of(const std::string& path) {
    const std::size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? path : path.substr(cut + 1);
}

// "Never" for the missed-event test: an empty or unreadable NextRun.
platform::TDateTime never() {
    return platform::encode_date(2999, 1, 1) + platform::encode_time(12, 0, 0);
}

bool idle_kind(std::string_view repeat_kind) {
    return repeat_kind == kComputerIdleCode || repeat_kind == kComputerCeaseIdleCode;
}

// Clears `flag` when the scope ends, also by an exception.
class ClearOnExit {
public:
    explicit ClearOnExit(bool& flag) : flag_(flag) {}
    ~ClearOnExit() { flag_ = false; }
    ClearOnExit(const ClearOnExit&) = delete;
    ClearOnExit& operator=(const ClearOnExit&) = delete;

private:
    bool& flag_;
};

} // namespace

void Engine::RebuildList(int mode) {
    if (!state_.refresh_allowed) return;
    state_.rebuilt_during_check = true;
    state_.refreshing = true;
    const ClearOnExit clear_refreshing(state_.refreshing);
    try {
        if (state_.checking) {
            LogDetail("Refresh while checking");
            state_.checking = false;
        }
        list_.clear();
        list_.shrink_to_fit();
        list_.reserve(kListInitialCapacity);

        std::vector<std::string> files;
        ListFiles(kEventFilePattern, state_.folders.events_folder, files);
        for (const std::string& path : files) {
            try {
                if (mode == 1)
                    build_from(path);
                else if (mode == 0)
                    missed_event_from(path);
            } catch (const std::exception&) {
                // this file is skipped; the others still count
            }
        }

        list_.shrink_to_fit();
        if (!log_settings_.path.empty()) write_list_log();
        host_.NotifyListWindow();
        update_idle_hook();
        LogDetail("Refresh Complete");
    } catch (const std::exception&) {
    }
}

bool Engine::delete_if_corrupt(const std::string& path, std::string_view cron_type) {
    if (cron_type != kCorruptCronType) return false;
    LogDetail("Deleting Corrupt File=" + path);
    fs::remove_file(path, fs::OnFailure::Report);
    return true;
}

void Engine::build_from(const std::string& path) {
    if (!fs::file_exists(path)) return; // deleted since the listing
    const EventInfoValues keys(path);
    ListEntryOffer offer;
    offer.identity = keys.text("CronID", "0");
    offer.repeat_kind = keys.text("RepeatType");
    offer.keep_run_now = keys.text("KeepRunNow", "99");
    offer.kind = keys.text("CronType", kCorruptCronType);
    if (delete_if_corrupt(path, offer.kind)) return;

    offer.file_name = file_name_of(path);
    offer.executed = IntegerOr(keys.text("Executed"), 0);
    offer.credentials = IntegerOr(keys.text("UseCredentials"), 0);
    if (IntegerOr(keys.text("ServiceCredentials"), 0) == 1) offer.credentials = 1;
    offer.run_now = IntegerOr(keys.text("RunNowFlag"), 0);
    offer.delete_after_run_now = IntegerOr(keys.text("RunNowDelete"), 0);
    offer.run_logged_off = IntegerOr(keys.text("RunLoggedOff"), 1);
    offer.run_logged_on = IntegerOr(keys.text("RunLoggedOn"), 1);
    offer.run_user_only = IntegerOr(keys.text("RunUserOnly"), 0);
    offer.run_user_name = keys.text("RunUserName");
    offer.owner_name = keys.text("OwnerName");
    const std::string stored_next_run = keys.text("NextRun");
    offer.executed_at = ExTimeOrDefault(keys.text("ExTime", kDefaultDateTimeText), clock_);

    std::string next;
    try {
        next = EvaluateNextRun(path, false, clock_.now(), schedule_context());
    } catch (const std::exception&) {
        next.clear();
    }
    if (next.empty() || next.front() == '>' || next.front() == '<') return;
    if (next.front() != '#') {
        if (next != stored_next_run) {
            try {
                platform::IniFile(path).WriteString(kEventInfoSection, "NextRun", next);
            } catch (const std::exception&) {
                // the entry still goes into the list; the next rebuild writes it again
            }
        }
        offer.next_run = ParseDateTimeText(next, clock_).value_or(0);
    }
    OfferListEntry(offer, clock_, list_);
}

void Engine::missed_event_from(const std::string& path) {
    if (!fs::file_exists(path)) return;
    const EventInfoValues keys(path);
    if (delete_if_corrupt(path, keys.text("CronType", kCorruptCronType))) return;

    const bool user_only = keys.text("RunUserOnly") == "1";
    const std::string run_user_name = keys.text("RunUserName");
    const std::string next_run_text = keys.text("NextRun");
    const std::string missed = keys.text("MissedEvent", "0");
    const int enabled = IntegerOr(keys.text("Enabled"), 1);
    const platform::TDateTime ex_time = ExTimeOrDefault(keys.text("ExTime", kDefaultDateTimeText), clock_);
    const platform::TDateTime next_run = ParseDateTimeText(next_run_text, clock_).value_or(never());

    if (enabled != 1 || missed == "0" || clock_.now() < next_run || next_run == ex_time) return;
    std::string section;
    if (missed == "1")
        section = kOnStartupSection;
    else if (missed == "2")
        section = kAfterLogonSection;
    else if (missed == "3")
        section = kPromptAfterLogonSection;
    else
        return; // no way of handling it is named
    if (missed != "1" && user_only && !run_user_name.empty()) section += run_user_name;

    // NextRun is cleared only once the event is on record, so a failed record is tried again.
    if (AddOverdueEntry(state_.folders, section, file_name_of(path), next_run_text))
        platform::IniFile(path).WriteString(kEventInfoSection, "NextRun", "");
}

void Engine::write_list_log() {
    if (log_settings_.events_only) return;
    LogDetail(state_.service_mode ? "***TW SERVICE Refresh Todays+Tomorrows Event List****"
                                  : "***TW Refresh Todays+Tomorrows Event List****");
    for (const EventListEntry& entry : list_) {
        try {
            const std::string path = JoinPath(state_.folders.events_folder, entry.file_name);
            if (!fs::file_exists(path)) continue;
            const EventInfoValues keys(path);
            const bool watcher = IntegerOr(entry.kind, -1) == kWindowWatcherKind;
            const std::string next = EvaluateNextRun(path, false, clock_.now(), schedule_context());
            std::string line = entry.file_name;
            line += "," + entry.kind;
            line += "," + keys.text(watcher ? "WindowTitle" : "TaskName");
            line += "," + keys.text(watcher ? "RunTask1" : "ProgramName");
            line += "," + keys.text(watcher ? "Action1" : "Params");
            line += "," + keys.text(watcher ? "SendKeys1" : "SendKeys");
            line += "," + (watcher ? std::string() : keys.text("Action2"));
            line += " NextRun:" + next;
            LogDetail(line);
        } catch (const std::exception&) {
        }
    }
    LogDetail("***To Here****");
}

void Engine::update_idle_hook() {
    int idle_events = 0;
    for (const EventListEntry& entry : list_)
        if (idle_kind(entry.repeat_kind)) ++idle_events;
    if (idle_events > 1) LogDetail("Idle Event Count=" + std::to_string(idle_events));
    if (idle_events == 0) {
        if (state_.service_mode)
            state_.hook_active = false;
        else if (state_.hook_active)
            StopIdleHook();
    } else if (!state_.service_mode && !state_.hook_active) {
        StartIdleHook();
    }
}

// The CronID of the event a key names while it is still missed: the event has not run since
// the recorded time. Empty when it ran meanwhile or its file is gone.
std::string Engine::still_missed(const OverdueEntry& entry) const {
    if (!IsBareFileName(entry.event_file)) return {};
    const std::string path = JoinPath(state_.folders.events_folder, entry.event_file);
    if (!fs::file_exists(path)) return {};
    const EventInfoValues keys(path);
    const platform::TDateTime ex_time = ExTimeOrDefault(keys.text("ExTime", kDefaultDateTimeText), clock_);
    const platform::TDateTime recorded = DateTimeOrDefault(entry.next_run, clock_);
    if (ex_time < recorded && recorded > default_date_time()) return keys.text("CronID", "0");
    return {};
}

// Moves the entries of the user's own section (general + the user name in capitals) into the
// general section, dropping those whose events ran meanwhile.
void Engine::move_user_section(std::string_view general) {
    if (state_.user_name.empty()) return;
    const std::string own = std::string(general) + platform::upper_text(state_.user_name);
    for (const OverdueEntry& entry : ReadOverdueSection(state_.folders, own)) {
        if (!still_missed(entry).empty() &&
            !AddOverdueEntry(state_.folders, general, entry.event_file, entry.next_run))
            continue; // kept where it is for the next time
        RemoveOverdueEntry(state_.folders, own, entry.event_file);
    }
}

void Engine::run_overdue_section(std::string_view section) {
    for (const OverdueEntry& entry : ReadOverdueSection(state_.folders, section)) {
        const std::string cron_id = still_missed(entry);
        RemoveOverdueEntry(state_.folders, section, entry.event_file);
        if (!cron_id.empty()) SetRunNow(EventFileName(cron_id, clock_) + kEventFileExtension);
    }
}

void Engine::ProcessOverdue(int kind) {
    try {
        switch (kind) {
        case 1:
            run_overdue_section(kOnStartupSection);
            break;
        case 2:
            move_user_section(kAfterLogonSection);
            run_overdue_section(kAfterLogonSection);
            break;
        case 3: {
            move_user_section(kPromptAfterLogonSection);
            for (const OverdueEntry& entry : ReadOverdueSection(state_.folders, kPromptAfterLogonSection))
                if (still_missed(entry).empty())
                    RemoveOverdueEntry(state_.folders, kPromptAfterLogonSection, entry.event_file);
            if (!ReadOverdueSection(state_.folders, kPromptAfterLogonSection).empty()) {
                const EditorCommandLine offer = EditorCommandFor(EditorCommand::OfferOverdue);
                host_.LaunchGui(offer.letter, offer.argument);
            }
            break;
        }
        default:
            break;
        }
    } catch (const std::exception&) {
    }
}

} // namespace scheduler
