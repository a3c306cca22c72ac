// Whether a program is running, ending it, and finding its process, by program name: the
// name equals the full path of a process's program file or that path's file name, with the
// letters a to z compared in upper case and no wildcards. Processes that cannot be read are
// skipped (platform/desktop's ProcessTable).
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

#include "platform/desktop/process_table.h"

namespace platform::desktop {
class SessionControl;
}

namespace scheduler {

using DetailLog = std::function<void(std::string_view)>;

inline constexpr int kProcessExists = 1;
inline constexpr int kProcessTerminate = 2;
inline constexpr int kProcessTerminateAll = 3;
inline constexpr int kCountLogonProcesses = 4;
inline constexpr const char* kLogonProcessName = "winlogon.exe";
inline constexpr const char* kExitCodeFailedText = "Get Exit Code Process Failed";

bool ProgramNameMatches(std::string_view name, std::string_view program_path);

// Kind 1: 1 when any process matches. Kinds 2 and 3: every matching process is ended; 1 when
// at least one was. Kind 4 counts the graphical sessions of the login manager (no logon
// processes run here; none without a login manager), and sets the Terminal Services flag
// (when given) on for more than one, off otherwise. Any other kind: 0.
int ProcessOperation(platform::desktop::ProcessTable& table, int kind, std::string_view name,
                     const DetailLog& log_detail = {}, bool* terminal_services = nullptr,
                     platform::desktop::SessionControl* sessions = nullptr);
// The id of the first matching process in id order; 0 when none.
std::int64_t FindProcessId(platform::desktop::ProcessTable& table, std::string_view name);
// False when no such process may be signalled (after the detail line "Get Exit Code Process
// Failed"); otherwise the process is killed and the answer is true.
bool TerminateProcessById(platform::desktop::ProcessTable& table, std::int64_t pid,
                          const DetailLog& log_detail = {});

} // namespace scheduler
