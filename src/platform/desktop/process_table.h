// The machine's running processes with the full path of their program file, and ending one.
// Linux reads them from /proc (the "exe" link of each numbered entry); a process whose link
// cannot be read (another user's, a kernel thread) is left out.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::desktop {

struct ProcessInfo {
    std::int64_t pid = 0;
    std::string program_path; // the program file's full path
};

class ProcessTable {
public:
    virtual ~ProcessTable() = default;
    // The readable processes in ascending id order.
    virtual std::vector<ProcessInfo> processes() = 0;
    // Whether the process exists and this user may signal it.
    virtual bool can_signal(std::int64_t pid) = 0;
    // Ends the process at once (SIGKILL, as TerminateProcess does); whether the signal went.
    virtual bool terminate(std::int64_t pid) = 0;
};

class ProcProcessTable final : public ProcessTable {
public:
    // The folder that holds the numbered entries ("/proc").
    explicit ProcProcessTable(std::string proc_folder = "/proc") : proc_(std::move(proc_folder)) {}
    std::vector<ProcessInfo> processes() override;
    bool can_signal(std::int64_t pid) override;
    bool terminate(std::int64_t pid) override;

private:
    std::string proc_;
};

// Test double: the list the test sets; terminate removes the entry and records the id.
class RecordingProcessTable final : public ProcessTable {
public:
    std::vector<ProcessInfo> list;
    std::vector<std::int64_t> refused; // ids that cannot be signalled
    std::vector<std::int64_t> terminated;

    std::vector<ProcessInfo> processes() override { return list; }
    bool can_signal(std::int64_t pid) override;
    bool terminate(std::int64_t pid) override;
};

} // namespace platform::desktop
