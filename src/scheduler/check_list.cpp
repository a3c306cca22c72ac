// The per-second check of the daily list (which instance runs which due event), the special
// events' trigger, running one event (inline or on a worker) and the shutdown list.
#include <exception>
#include <filesystem>
#include <system_error>
#include <utility>

#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "platform/time/clock.h"
#include "platform/fs/paths.h"
#include "scheduler/engine.h"
#include "scheduler/event_access.h"
#include "scheduler/event_file.h"
#include "scheduler/file_tests.h"
#include "scheduler/text_forms.h"

namespace scheduler {

namespace fs = platform::fs;

namespace {

enum class Verdict { Run, Pass, Skip };

struct Decision {
    Verdict verdict = Verdict::Skip;
    std::string trace;
};

bool same_name(std::string_view a, std::string_view b) {
    return platform::upper_text(a) == platform::upper_text(b);
}

std::string two_digits(int value) {
    return (value < 10 ? "0" : "") + std::to_string(value);
}

// Sets the checking flag and the log's check-running mark for one walk; clears both at the
// end, also by an exception.
class CheckingScope {
public:
    CheckingScope(EngineState& state, LogSettings& settings) : state_(state), settings_(settings) {
        state_.checking = true;
        settings_.check_running = true;
    }
    ~CheckingScope() {
        state_.checking = false;
        settings_.check_running = false;
    }
    CheckingScope(const CheckingScope&) = delete;
    CheckingScope& operator=(const CheckingScope&) = delete;

private:
    EngineState& state_;
    LogSettings& settings_;
};

bool flag_of(const EngineState& state, std::string_view user) {
    return FlagExists(state.folders, std::string(user) + kFlagFileExtension);
}

Decision run(std::string trace) {
    return {Verdict::Run, std::move(trace)};
}
Decision pass(std::string trace) {
    return {Verdict::Pass, std::move(trace)};
}

// Which instance runs the entry: by who may run it (UseCredentials), whether it runs while
// nobody or somebody is logged on, and whom it belongs to. The trace holds one letter or
// digit per test passed, for the log.
Decision decide(const EventListEntry& entry, const EngineState& state) {
    const bool service = state.service_mode;
    const bool off = entry.run_logged_off == 1;
    const bool on = entry.run_logged_on == 1;
    const bool user_only = entry.run_user_only == 1 && !entry.run_user_name.empty();
    const std::string& me = state.instance_name;

    if (entry.credentials == 1 || entry.credentials == 2) {
        const std::string digit = std::to_string(entry.credentials);
        if (!service) return pass(digit + "R");
        if (off && on) return run(digit + "ABC");
        if (off && user_only) {
            if (flag_of(state, entry.run_user_name)) return run(digit + "ABDEF");
            if (state.logged_off) return run(digit + "ABDEGH");
            return pass(digit + "ABDEGI");
        }
        if (off) return state.logged_off ? run(digit + "ABDJK") : pass(digit + "ABDJL");
        if (on) return state.logged_off ? pass(digit + "AMNO") : run(digit + "AMNP");
        if (user_only)
            return flag_of(state, entry.run_user_name) ? run(digit + "AMQRS") : pass(digit + "AMQRT");
        return pass(digit + "AMQU");
    }
    if (entry.credentials != 0) return {};

    if (off && on) {
        if (same_name(entry.owner_name, me)) return run("EFG");
        if (flag_of(state, entry.owner_name)) return pass("EFHI");
        if (state.logged_off) return run("EFHJN");
        return service ? pass("EFHJKL") : run("EFHJKM");
    }
    if (off && user_only) {
        if (same_name(entry.run_user_name, me)) return run("EFOPQ");
        if (flag_of(state, entry.owner_name)) return pass("EFOPR");
        return state.logged_off ? run("EFOPT") : pass("EFOPS");
    }
    if (off) return state.logged_off ? run("EFOV") : pass("EFOU");
    if (on) {
        if (state.logged_off) return pass("EWX2");
        return service ? pass("EWXYZ") : run("EWXY1");
    }
    if (user_only) return same_name(entry.run_user_name, me) ? run("EW345") : pass("EW346");
    return pass("EW37");
}

// Whether the list entry's file is the one its identity names, the file the run reads (an
// identity naming another event's file, or none, would run that one or nothing).
bool follows_from_identity(const SchedulerFolders& folders, const std::string& file_name,
                           const std::string& identity_file) {
    if (same_name(file_name, identity_file)) return true;
    try {
        const std::string named = JoinPath(folders.events_folder, identity_file);
        if (!fs::file_exists(named)) return false;
        std::error_code ec;
        return std::filesystem::equivalent(fs::resolve(named),
                                           fs::resolve(JoinPath(folders.events_folder, file_name)), ec);
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

RunContext Engine::run_context() const {
    RunContext context;
    context.folders = state_.folders;
    context.preferences = preferences_;
    context.service_mode = state_.service_mode;
    context.logged_on = state_.logged_on;
    context.logged_off = state_.logged_off;
    context.user_name = state_.user_name;
    context.instance_name = state_.instance_name;
    context.session_tag = state_.session_tag;
    context.sessions = state_.sessions;
    return context;
}

void Engine::CheckList() {
    if (state_.checking) return;
    const platform::TDateTime now = clock_.now();
    const platform::TimeParts time = platform::decode_time(now);
    const std::string hour = two_digits(time.hour);
    const std::string minute = two_digits(time.minute);
    const std::string today = DateText(now);
    if (list_.empty()) return;

    bool ran_something = false;
    state_.rebuilt_during_check = false;
    try {
        {
            const CheckingScope scope(state_, log_settings_);
            const std::size_t count = list_.size();
            for (std::size_t i = 0; i < count; ++i) {
                if (state_.rebuilt_during_check) {
                    state_.rebuilt_during_check = false;
                    ran_something = true;
                    break;
                }
                if (!state_.checking || i >= list_.size()) break;

                EventListEntry& entry = list_[i];
                std::string trace;
                if (entry.run_now != 1) {
                    const int repeat = IntegerOr(entry.repeat_kind, -1);
                    if (repeat >= kFirstSpecialCode && repeat <= kLastSpecialCode) continue;
                    if (two_digits(IntegerOr(entry.next_run_hour, -1)) != hour ||
                        two_digits(IntegerOr(entry.next_run_minute, -1)) != minute ||
                        DateText(entry.next_run) != today)
                        continue;
                }

                UserLoggedOn();
                NobodyLoggedOn();
                if (SameMinuteAsNow(entry.executed, entry.executed_at)) continue;

                trace = "A";
                if (entry.credentials == 2 && state_.terminal_services && state_.remote_session &&
                    state_.session_tag != "0") {
                    trace += "9";
                    entry.credentials = 0;
                }
                Decision decision = decide(entry, state_);
                if (decision.verdict == Verdict::Skip) continue;
                trace += decision.trace;

                // The entry may be gone once an action waited: what is needed after it is
                // copied first.
                const std::string file_name = entry.file_name;
                const std::string identity = DateTimeText(entry.identity);
                const std::string identity_file = EventFileName(identity, clock_) + kEventFileExtension;
                if (decision.verdict == Verdict::Run &&
                    !follows_from_identity(state_.folders, file_name, identity_file)) {
                    // Nothing would run: the event is passed, not marked executed, and the log
                    // says why once in its minute.
                    entry.executed = 1;
                    entry.executed_at = clock_.now();
                    if (CheckRecentExecution(file_name) == 0) {
                        const std::string path = JoinPath(state_.folders.events_folder, file_name);
                        LogAlways("Event file " + file_name + " not run: its CronID " +
                                  ReadEventText(path, "CronID", "0") + " names the file " + identity_file);
                        ran_something = true;
                    }
                    LogDetail("CheckSequence=" + trace);
                    continue;
                }
                if (decision.verdict == Verdict::Run) {
                    if (ClaimEventExecution(file_name) == 1) {
                        const bool delete_after = entry.delete_after_run_now == 1;
                        entry.executed = 1;
                        entry.executed_at = clock_.now();
                        RunEvent(identity);
                        if (delete_after) {
                            const std::string path = JoinPath(state_.folders.events_folder, file_name);
                            LogDetail("Delete Run Now or Run Once Record:" + path);
                            fs::remove_file(path);
                            if (fs::file_exists(path)) LogDetail("Delete Record Failed");
                        }
                        ran_something = true;
                        LogDetail("CheckSequence=" + trace);
                        continue;
                    }
                    trace += "x";
                }
                entry.executed = 1;
                entry.executed_at = clock_.now();
                if (CheckRecentExecution(file_name) == 0) ran_something = true;
                LogDetail("CheckSequence=" + trace);
            }
        }
        if (ran_something) RebuildList(1);
    } catch (const std::exception&) {
        state_.checking = false;
        log_settings_.check_running = false;
        RebuildList(1);
    }
}

void Engine::MarkSpecialEvents(std::string_view code) {
    LogDetail("Check Special Event=" + std::string(code));
    try {
        for (std::size_t i = 0; i < list_.size(); ++i) {
            const EventListEntry entry = list_[i];
            if (entry.repeat_kind != code) continue;
            UserLoggedOn();
            NobodyLoggedOn();
            if (SameMinuteAsNow(entry.executed, entry.executed_at)) continue;

            const platform::TDateTime now = clock_.now();
            const platform::TimeParts t = platform::decode_time(now);
            const platform::TDateTime moment =
                platform::date_of(now) + platform::encode_time(t.hour, t.minute, t.second);
            const std::string path = JoinPath(state_.folders.events_folder, entry.file_name);
            if (EvaluateNextRun(path, true, moment, schedule_context()) != DateTimeText(moment)) continue;

            const int kind = IntegerOr(code, -1);
            if (kind == 14 || kind == 15) {
                const int idle_mins = IntegerOr(ReadEventText(path, "IdleMins", "0"), 0);
                if (!IdleEventFires(code, idle_mins, state_.idle_level)) continue;
            } else if (kind < kFirstSpecialCode || kind > kLastSpecialCode) {
                continue;
            }
            SetRunNow(entry.file_name);
        }
    } catch (const std::exception&) {
        RebuildList(1);
    }
}

void Engine::reap_workers(bool all) {
    std::vector<Worker> ending;
    {
        const std::lock_guard guard(workers_mutex_);
        for (auto it = workers_.begin(); it != workers_.end();) {
            if (all || it->done->load()) {
                ending.push_back(std::move(*it));
                it = workers_.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (Worker& worker : ending)
        if (worker.thread.joinable()) worker.thread.join();
}

void Engine::JoinWorkers() {
    reap_workers(true);
}

void Engine::RunEvent(std::string_view identity) {
    log_settings_.result_text.clear();
    EventRun event;
    if (ReadEventAction(state_.folders, clock_, identity, event.action) != 1) return;
    event.identity = std::string(identity);
    event.event_path = event_file_path(state_.folders, EventFileName(identity, clock_));
    event.kind_text = event.action.kind_text;
    event.kind = IntegerOr(event.kind_text, 999);

    if (!preferences_.multi_threaded) {
        ActionCall call{std::move(event), run_context(), log_settings_, log_, clock_, host_, this, {}};
        DispatchEvent(actions_, call);
        return;
    }

    // The worker owns copies of everything it reads; the engine joins it when it ends.
    reap_workers(false);
    auto done = std::make_shared<std::atomic<bool>>(false);
    LogSettings settings = log_settings_;
    std::thread thread([this, done, event = std::move(event), context = run_context(),
                        settings = std::move(settings), actions = actions_]() mutable {
        try {
            ActionCall call{std::move(event), std::move(context), settings, log_, clock_, host_, nullptr, {}};
            DispatchEvent(actions, call);
        } catch (...) {
            // a worker's failure ends only its own run
        }
        done->store(true);
    });
    const std::lock_guard guard(workers_mutex_);
    workers_.push_back({std::move(thread), std::move(done)});
}

void Engine::WriteShutdownList() {
    try {
        std::string text;
        for (const EventListEntry& entry : list_) {
            if (entry.repeat_kind != kShutdownSpecialCode) continue;
            const std::string path = JoinPath(state_.folders.events_folder, entry.file_name);
            text += "*" + ReadEventText(path, "TaskName", "") + "\r\n";
        }
        const std::string flag = JoinPath(state_.folders.events_folder, kShutdownListFlagName);
        create_private_file(flag);
        fs::write_file(flag, text);
    } catch (const std::exception&) {
    }
}

int Engine::CountOwnShutdownEvents() const {
    int count = 0;
    for (const EventListEntry& entry : list_)
        if (entry.repeat_kind == kShutdownSpecialCode &&
            (entry.owner_name.empty() || same_name(entry.owner_name, state_.user_name)))
            ++count;
    return count;
}

} // namespace scheduler
