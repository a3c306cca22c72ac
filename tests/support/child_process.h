// A child process for cross-process tests: a helper executable started with posix_spawn (never
// fork), its stdin and stdout on pipes, read line by line.
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace testsupport {

class ChildProcess {
public:
    ChildProcess() = default;
    // Kills (SIGKILL) and reaps a child that is still running.
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // Starts `path` with `args` (argv[0] is the path). Throws std::runtime_error naming the
    // program when it cannot be started. The child's stderr is the test's stderr.
    // Starting a child sets SIGPIPE to ignored in the test process, so writing to a child
    // that has died fails instead of killing the test.
    void start(const std::string& path, const std::vector<std::string>& args = {});

    // Writes `line` and a newline to the child's stdin; false when the child has closed it.
    bool write_line(std::string_view line);
    // Closes the child's stdin (the child sees end of file).
    void close_stdin();
    // The next line of the child's stdout without its newline; nullopt at end of file or when
    // nothing arrives within timeout_ms of real time (a safety net against a hung child, not a
    // way to wait for time to pass).
    std::optional<std::string> read_line(int timeout_ms = 10000);

    // Sends a signal (SIGKILL by default).
    void kill(int signal = SIGKILL);
    // Waits for the child to end and reaps it: its exit code, or 128 + the signal that ended
    // it; -1 when no child is running.
    int wait();
    // As wait(), but gives up after timeout_ms of real time: nullopt while the child still runs.
    std::optional<int> wait_for(int timeout_ms);

    pid_t pid() const { return pid_; }
    bool running() const { return pid_ > 0; }

private:
    pid_t pid_ = -1;
    int stdin_fd_ = -1;
    int stdout_fd_ = -1;
    std::string buffer_;
};

} // namespace testsupport
