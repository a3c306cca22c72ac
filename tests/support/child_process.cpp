// Helper executables as child processes with piped stdin and stdout, started with posix_spawn.
#include "child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <thread>
#include <cstring>
#include <stdexcept>

// Runs one child process at a time over two pipes: start() spawns it, write_line() and read_line()
// move text through the parent's ends, and wait() or wait_for() reaps it. A positive pid_ means a
// child not yet reaped, and a descriptor of -1 means that end is closed; the methods test these
// before acting. Reaping closes stdin but leaves stdout and buffer_ alone, so output left by an
// ended child can still be read.
extern char** environ;

namespace testsupport {

namespace {

// Resets the caller's variable to -1, so a repeated call does nothing and can't close a number the
// system has since reused.
void close_fd(int& fd) {
    if (fd >= 0) ::close(fd);
    fd = -1;
}

} // namespace

ChildProcess::~ChildProcess() {
    close_fd(stdin_fd_);
    close_fd(stdout_fd_);
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        // Reaps the killed child, which would otherwise remain a zombie.
        wait();
    }
}

void ChildProcess::start(const std::string& path, const std::vector<std::string>& args) {
    if (pid_ > 0) throw std::runtime_error("child process already running: " + path);
    ::signal(SIGPIPE, SIG_IGN);

    // Both pipes close-on-exec; the child's ends are dup2'ed onto 0 and 1, which clears it.
    int to_child[2];
    int from_child[2];
    if (::pipe2(to_child, O_CLOEXEC) != 0)
        throw std::runtime_error("pipe: " + std::string(std::strerror(errno)));
    if (::pipe2(from_child, O_CLOEXEC) != 0) {
        ::close(to_child[0]);
        ::close(to_child[1]);
        throw std::runtime_error("pipe: " + std::string(std::strerror(errno)));
    }

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, to_child[0], 0);
    posix_spawn_file_actions_adddup2(&actions, from_child[1], 1);

    // The child starts with SIGPIPE at its default action, whatever this process ignores.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // Ignored signals stay ignored across exec, so without this set the child would inherit
    // SIG_IGN for SIGPIPE.
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF);

    // argv points into these strings, so storage is filled before any pointer is taken; growing it
    // later could move them.
    std::vector<std::string> storage;
    storage.push_back(path);
    storage.insert(storage.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& arg : storage)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    pid_t pid = -1;
    int rc = ::posix_spawn(&pid, path.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    ::close(to_child[0]);
    ::close(from_child[1]);
    // The parent's copies of the child's ends are closed by now; holding from_child[1] open would
    // keep read_line() from ever seeing end of file. posix_spawn returns its error number, hence
    // strerror(rc).
    if (rc != 0) {
        ::close(to_child[1]);
        ::close(from_child[0]);
        throw std::runtime_error("cannot start helper '" + path + "': " + std::strerror(rc));
    }
    pid_ = pid;
    stdin_fd_ = to_child[1];
    stdout_fd_ = from_child[0];
    buffer_.clear();
}

bool ChildProcess::write_line(std::string_view line) {
    if (stdin_fd_ < 0) return false;
    std::string data(line);
    data += '\n';
    std::size_t done = 0;
    // A pipe may take only part of the data: if 6 of 10 bytes go out, the next write starts at
    // offset 6.
    while (done < data.size()) {
        ssize_t n = ::write(stdin_fd_, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void ChildProcess::close_stdin() {
    close_fd(stdin_fd_);
}

std::optional<std::string> ChildProcess::read_line(int timeout_ms) {
    for (;;) {
        // One read can bring several lines: from "a\nb\nc" this call returns "a", the next returns
        // "b" without polling, and "c" waits for more data or end of file.
        std::size_t newline = buffer_.find('\n');
        if (newline != std::string::npos) {
            std::string line = buffer_.substr(0, newline);
            buffer_.erase(0, newline + 1);
            return line;
        }
        if (stdout_fd_ < 0) return std::nullopt;
        pollfd pfd{stdout_fd_, POLLIN, 0};
        int ready = ::poll(&pfd, 1, timeout_ms);
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) return std::nullopt; // timed out
        char chunk[512];
        ssize_t n = ::read(stdout_fd_, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            close_fd(stdout_fd_);
            if (buffer_.empty()) return std::nullopt;
            std::string rest = std::move(buffer_); // last line without a newline
            buffer_.clear();
            return rest;
        }
        buffer_.append(chunk, static_cast<std::size_t>(n));
    }
}

void ChildProcess::kill(int signal) {
    if (pid_ > 0) ::kill(pid_, signal);
}

namespace {

// Exit status 3 gives 3, and death by SIGKILL (9) gives 137.
int exit_code(pid_t reaped, int status) {
    if (reaped < 0) return -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

} // namespace

int ChildProcess::wait() {
    if (pid_ <= 0) return -1;
    int status = 0;
    pid_t r;
    do {
        r = ::waitpid(pid_, &status, 0);
    } while (r < 0 && errno == EINTR);
    // Forgotten once reaped, since the system may give the number to another process that kill()
    // would then hit.
    pid_ = -1;
    close_fd(stdin_fd_);
    return exit_code(r, status);
}

std::optional<int> ChildProcess::wait_for(int timeout_ms) {
    if (pid_ <= 0) return -1;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    for (;;) {
        int status = 0;
        const pid_t r = ::waitpid(pid_, &status, WNOHANG);
        if (r < 0 && errno == EINTR) continue;
        if (r != 0) {
            pid_ = -1;
            close_fd(stdin_fd_);
            return exit_code(r, status);
        }
        // Checked after waitpid, so even a timeout of 0 notices a child that has already ended.
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

} // namespace testsupport
