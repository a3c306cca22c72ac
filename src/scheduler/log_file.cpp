#include "scheduler/log_file.h"

#include <algorithm>
#include <cstdint>

#include "platform/fs/files.h"
#include "platform/fs/paths.h"
#include "platform/time/clock.h"
#include "scheduler/file_tests.h"
#include "scheduler/preferences.h"
#include "scheduler/text_forms.h"

namespace scheduler {
namespace {

namespace fs = platform::fs;

constexpr std::string_view kLineEnd = "\r\n";
constexpr int kMinTrimLines = 10;
constexpr int kTrimLinesPerK = 5;
// A writer that opened the log just before a trim renamed the trimmed copy over it opens it
// again; a bound keeps a broken file system from holding a writer for ever.
constexpr int kMaxOpenAttempts = 100;

// Opens (creating when missing) and locks the file the log path names now.
bool open_locked(const std::string& native, fs::File& file) {
    for (int attempt = 0; attempt < kMaxOpenAttempts; ++attempt) {
        file.open(native, fs::OpenMode::OpenOrCreate);
        file.lock(0, 0, fs::LockKind::Exclusive);
        if (file.still_named()) return true;
        file.close();
    }
    return false;
}

std::string read_all(const fs::File& file) {
    std::string bytes(static_cast<std::size_t>(file.size()), '\0');
    const std::size_t got = file.read_at(0, bytes.data(), bytes.size());
    bytes.resize(got);
    return bytes;
}

// The offset after `lines` lines (CR, LF or CR LF end a line); the end when there are fewer.
std::size_t skip_lines(std::string_view bytes, int lines) {
    std::size_t at = 0;
    for (int i = 0; i < lines && at < bytes.size(); ++i) {
        const std::size_t end = bytes.find_first_of("\r\n", at);
        if (end == std::string_view::npos) return bytes.size();
        at = end + 1;
        if (bytes[end] == '\r' && at < bytes.size() && bytes[at] == '\n') ++at;
    }
    return at;
}

// The remaining lines each with a CR LF; one empty line when nothing remains.
std::string copy_lines(std::string_view rest) {
    std::string out;
    out.reserve(rest.size() + kLineEnd.size());
    std::size_t at = 0;
    do {
        const std::size_t end = rest.find_first_of("\r\n", at);
        const std::size_t stop = end == std::string_view::npos ? rest.size() : end;
        out.append(rest.substr(at, stop - at));
        out.append(kLineEnd);
        if (end == std::string_view::npos) break;
        at = end + 1;
        if (rest[end] == '\r' && at < rest.size() && rest[at] == '\n') ++at;
    } while (at < rest.size());
    return out;
}

std::string kind_name(int kind) {
    switch (kind) {
    case 0:
        return "Reminder";
    case 1:
        return "Run Task";
    case 2:
        return "WindowWatcher";
    case 3:
        return "Shutdown";
    case 5:
        return "Logon/off";
    case 6:
        return "Lock/Unlock";
    case 7:
        return "Sequence";
    case 8:
        return "FileWatcher";
    case 9:
        return "Enable/Disable";
    case 10:
        return "ProcessWatcher";
    case 252:
    case 253:
        return "TS Check";
    default:
        return {};
    }
}

std::string instance_tag(const LogSettings& settings) {
    std::string tag = " (" + settings.instance_name + ")";
    if (settings.service_mode) tag += '*';
    return tag;
}

} // namespace

LogSettings LogSettingsFrom(const Preferences& preferences, std::string instance_name, bool service_mode) {
    LogSettings settings;
    if (preferences.log_file && !preferences.log_file_name.empty()) {
        const std::string& name = preferences.log_file_name;
        const std::string folder = fs::ExtractFilePath(name);
        settings.path = ShortPath(folder) + name.substr(folder.size());
    }
    settings.size_limit_k = preferences.log_file_size_k.value_or(0);
    settings.events_only = preferences.log_events_only;
    settings.instance_name = std::move(instance_name);
    settings.service_mode = service_mode;
    return settings;
}

bool EventsOnlyFrom(std::string_view log_events_only) {
    return log_events_only != "false";
}

std::string EventKindName(std::string_view kind) {
    return kind_name(IntegerOr(kind, 1));
}

std::string LogTextLine(const LogSettings& settings, std::string_view date_time, std::string_view text) {
    std::string line(date_time);
    if (text.empty()) return line;
    line += ',';
    line += text;
    line += instance_tag(settings);
    return line;
}

std::string LogEventLine(const LogSettings& settings, std::string_view date_time, std::string_view kind,
                         std::string_view title, std::string_view field2, std::string_view field3,
                         std::string_view field4) {
    std::string line(date_time);
    line += ',';
    line += EventKindName(kind);
    line += instance_tag(settings);
    for (std::string_view field : {title, field2, field3, field4}) {
        line += ',';
        line += field;
    }
    if (!settings.result_text.empty()) {
        line += ",Result:";
        line += settings.result_text;
    }
    return line;
}

void SchedulerLog::LogAlways(const LogSettings& settings, std::string_view text) {
    if (settings.path.empty()) return;
    write_line(settings, LogTextLine(settings, DateTimeText(clock_.now()), text));
}

void SchedulerLog::LogDetail(const LogSettings& settings, std::string_view text) {
    if (settings.events_only) return;
    LogAlways(settings, text);
}

void SchedulerLog::LogEvent(const LogSettings& settings, std::string_view /*event_id*/, std::string_view kind,
                            std::string_view title, std::string_view field2, std::string_view field3,
                            std::string_view field4) {
    if (settings.path.empty()) return;
    write_line(settings,
               LogEventLine(settings, DateTimeText(clock_.now()), kind, title, field2, field3, field4));
}

void SchedulerLog::write_line(const LogSettings& settings, const std::string& line) {
    {
        std::lock_guard guard(mutex_);
        try {
            fs::File file;
            if (!open_locked(fs::resolve(settings.path), file)) return;
            const std::string bytes = line + std::string(kLineEnd);
            file.write_at(file.size(), bytes.data(), bytes.size());
        } catch (...) {
            // The line is lost; the caller is not told.
        }
    }
    if (settings.size_limit_k > 0) TrimLog(settings);
}

void SchedulerLog::TrimLog(const LogSettings& settings) {
    std::lock_guard guard(mutex_);
    trim_locked(settings);
}

bool SchedulerLog::trim_pending() const {
    std::lock_guard guard(mutex_);
    return trim_pending_;
}

void SchedulerLog::trim_locked(const LogSettings& settings) {
    try {
        if (settings.path.empty() || settings.size_limit_k <= 0) {
            trim_pending_ = false;
            return;
        }
        const std::string native = fs::resolve(settings.path);
        const std::uint64_t limit = static_cast<std::uint64_t>(settings.size_limit_k) * 1024u;
        const std::int64_t seen = fs::file_size(native);
        if (seen < 0 || static_cast<std::uint64_t>(seen) <= limit) {
            trim_pending_ = false; // nothing to do (another instance may have trimmed)
            return;
        }
        if (settings.check_running) {
            trim_pending_ = true;
            return;
        }
        fs::File log(native, fs::OpenMode::ReadWrite);
        log.lock(0, 0, fs::LockKind::Exclusive);
        // Judge the file as it is under the lock: another instance may have trimmed meanwhile.
        if (log.still_named() && log.size() > limit) {
            const std::string bytes = read_all(log);
            const int lines = std::max(kTrimLinesPerK * settings.size_limit_k, kMinTrimLines);
            const std::string kept = copy_lines(std::string_view(bytes).substr(skip_lines(bytes, lines)));
            const std::string copy = native + kTrimCopySuffix;
            {
                fs::File out(copy, fs::OpenMode::Create);
                out.write_at(0, kept.data(), kept.size());
                out.sync();
            }
            fs::replace_file(copy, native, fs::OnFailure::Report);
        }
    } catch (...) {
        // The log stays as it was; a half-written copy is overwritten by the next trim.
    }
    trim_pending_ = false;
}

} // namespace scheduler
