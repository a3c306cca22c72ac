// The running processes from /proc, and the recording double.
#include "platform/desktop/process_table.h"

#include <signal.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <limits>
#include <system_error>

namespace platform::desktop {

namespace {

// kill() takes 0 and negative numbers as process groups or as every process it may reach, so only
// positive ids may pass. The upper bound keeps the cast to pid_t from turning a large id into
// another one.
bool valid_pid(std::int64_t pid) {
    return pid > 0 && pid <= std::numeric_limits<pid_t>::max();
}

} // namespace

std::vector<ProcessInfo> ProcProcessTable::processes() {
    namespace stdfs = std::filesystem;
    std::vector<ProcessInfo> out;
    std::error_code ec;
    // Errors end the loop instead of throwing: a folder that cannot be opened gives an empty list,
    // a failure midway the entries read so far.
    for (stdfs::directory_iterator it(proc_, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.empty() ||
            !std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            continue;
        std::error_code link_error;
        const stdfs::path target = stdfs::read_symlink(it->path() / "exe", link_error);
        if (link_error || target.empty()) continue;
        std::string path = target.string();
        // A program file replaced while it runs reads "<path> (deleted)".
        constexpr std::string_view kDeleted = " (deleted)";
        // "/usr/bin/tool (deleted)" is kept as "/usr/bin/tool", so it still matches the path it
        // was started from.
        if (path.size() > kDeleted.size() &&
            path.compare(path.size() - kDeleted.size(), kDeleted.size(), kDeleted) == 0)
            path.resize(path.size() - kDeleted.size());
        // stoll throws when the digits exceed 64 bits; such an entry is skipped.
        try {
            out.push_back({std::stoll(name), std::move(path)});
        } catch (const std::exception&) {
        }
    }
    // Directory order is not numeric, and callers are promised ascending ids.
    std::sort(out.begin(), out.end(),
              [](const ProcessInfo& a, const ProcessInfo& b) { return a.pid < b.pid; });
    return out;
}

bool ProcProcessTable::can_signal(std::int64_t pid) {
    // Signal 0 runs the existence and permission checks without sending anything.
    return valid_pid(pid) && ::kill(static_cast<pid_t>(pid), 0) == 0;
}

bool ProcProcessTable::terminate(std::int64_t pid) {
    return valid_pid(pid) && ::kill(static_cast<pid_t>(pid), SIGKILL) == 0;
}

bool RecordingProcessTable::can_signal(std::int64_t pid) {
    if (std::find(refused.begin(), refused.end(), pid) != refused.end()) return false;
    return std::any_of(list.begin(), list.end(), [pid](const ProcessInfo& p) { return p.pid == pid; });
}

bool RecordingProcessTable::terminate(std::int64_t pid) {
    // Refused and unlisted ids stop here, so neither reaches `terminated`.
    if (!can_signal(pid)) return false;
    terminated.push_back(pid);
    list.erase(std::remove_if(list.begin(), list.end(), [pid](const ProcessInfo& p) { return p.pid == pid; }),
               list.end());
    return true;
}

} // namespace platform::desktop
