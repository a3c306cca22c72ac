// Process search and termination by program name.
#include "scheduler/process_search.h"

#include "platform/desktop/desktop_windows.h"
#include "platform/desktop/session_control.h"

namespace scheduler {

namespace desktop = platform::desktop;

namespace {

std::string_view file_name_of(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

} // namespace

bool ProgramNameMatches(std::string_view name, std::string_view program_path) {
    if (name.empty()) return false;
    const std::string wanted = desktop::upper_ascii(name);
    return wanted == desktop::upper_ascii(program_path) ||
           wanted == desktop::upper_ascii(file_name_of(program_path));
}

int ProcessOperation(desktop::ProcessTable& table, int kind, std::string_view name,
                     const DetailLog& log_detail, bool* terminal_services,
                     desktop::SessionControl* sessions) {
    try {
        switch (kind) {
        case kProcessExists:
            for (const desktop::ProcessInfo& process : table.processes())
                if (ProgramNameMatches(name, process.program_path)) return 1;
            return 0;
        case kProcessTerminate:
        case kProcessTerminateAll: {
            int ended = 0;
            for (const desktop::ProcessInfo& process : table.processes())
                if (ProgramNameMatches(name, process.program_path) &&
                    TerminateProcessById(table, process.pid, log_detail))
                    ++ended;
            return ended > 0 ? 1 : 0;
        }
        case kCountLogonProcesses: {
            // No logon processes run here: each graphical session of the login manager counts.
            const int count = sessions ? static_cast<int>(sessions->graphical_sessions().size()) : 0;
            if (terminal_services) *terminal_services = count > 1;
            return count;
        }
        default:
            return 0;
        }
    } catch (...) {
        return 0;
    }
}

std::int64_t FindProcessId(desktop::ProcessTable& table, std::string_view name) {
    try {
        for (const desktop::ProcessInfo& process : table.processes())
            if (ProgramNameMatches(name, process.program_path)) return process.pid;
    } catch (...) {
    }
    return 0;
}

bool TerminateProcessById(desktop::ProcessTable& table, std::int64_t pid, const DetailLog& log_detail) {
    if (!table.can_signal(pid)) {
        if (log_detail) log_detail(kExitCodeFailedText);
        return false;
    }
    table.terminate(pid);
    return true;
}

} // namespace scheduler
