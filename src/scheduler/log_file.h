// The engine's plain-text log: LogAlways for lines written whenever logging is on, LogDetail
// for tracing lines hidden in events-only mode, LogEvent for the line of each event run, and
// TrimLog that drops the oldest lines once the file outgrows its size limit.
//
// Line forms (date-time in the fixed text form, "*" only in service mode, CR LF ends a line):
//   text line   <date-time>,<text> (<instance>)[*]      an empty text: <date-time> alone
//   event line  <date-time>,<kind name> (<instance>)[*],<title>,<field 2>,<field 3>,<field 4>
//               then ",Result:<result text>" when the result text is not empty
//
// The tray and the service instances write the same file, and event threads of one instance
// write at once: every append and every trim takes an exclusive lock on the whole log file
// (open-file-description locks, seen across processes), and a mutex serialises the writers
// of one process. A line goes out with its line end in one write; the trim holds the lock
// from reading the log until the trimmed copy has been renamed over it in one atomic step,
// so no line is lost and a reader never finds the log missing. Errors are swallowed: a line
// that cannot be written is lost, a failed trim leaves the log as it was.
#pragma once

#include <mutex>
#include <string>
#include <string_view>

namespace platform {
class Clock;
}

namespace scheduler {

inline constexpr const char* kTrimCopySuffix = ".111";

// What the writers read, owned and kept current by the engine.
struct LogSettings {
    std::string path;          // empty: logging is off
    int size_limit_k = 0;      // 0 or less: never trimmed
    bool events_only = true;   // LogDetail writes nothing while on
    std::string instance_name; // already with "_svc" in service mode
    bool service_mode = false;
    bool check_running = false; // an event-check pass is running: trims wait
    std::string result_text;    // outcome of the last action, for LogEvent
};

struct Preferences;

// The settings from the preferences: the log path is LogFileName while LogFile is on, a
// missing or unreadable size limit never trims.
LogSettings LogSettingsFrom(const Preferences& preferences, std::string instance_name, bool service_mode);

// Events-only is on unless the LogEventsOnly value is exactly "false".
bool EventsOnlyFrom(std::string_view log_events_only);

// The kind name of an event kind given as text (1, "Run Task", when it is not a number).
std::string EventKindName(std::string_view kind);

// The line texts, without the line end.
std::string LogTextLine(const LogSettings& settings, std::string_view date_time, std::string_view text);
std::string LogEventLine(const LogSettings& settings, std::string_view date_time, std::string_view kind,
                         std::string_view title, std::string_view field2, std::string_view field3,
                         std::string_view field4);

// The writers of one engine instance, over the settings it passes in.
class SchedulerLog {
public:
    explicit SchedulerLog(const platform::Clock& clock) : clock_(clock) {}
    SchedulerLog(const SchedulerLog&) = delete;
    SchedulerLog& operator=(const SchedulerLog&) = delete;

    void LogAlways(const LogSettings& settings, std::string_view text);
    void LogDetail(const LogSettings& settings, std::string_view text);
    // The event id is taken but not written.
    void LogEvent(const LogSettings& settings, std::string_view event_id, std::string_view kind,
                  std::string_view title, std::string_view field2, std::string_view field3,
                  std::string_view field4);
    // Drops max(5 x limit, 10) lines from the start when the file is above limit x 1024
    // bytes; while a check pass runs it only marks the trim pending, and the engine's timer
    // calls it again.
    void TrimLog(const LogSettings& settings);
    bool trim_pending() const;

private:
    void write_line(const LogSettings& settings, const std::string& line);
    void trim_locked(const LogSettings& settings);

    const platform::Clock& clock_;
    mutable std::mutex mutex_;
    bool trim_pending_ = false;
};

} // namespace scheduler
