// A virtual X display for tests that run a real program window: Xvfb on a free display, the
// program's keys and clicks through xdotool, the names of the shown windows and a screenshot
// of the whole screen. The display runs no window manager.
#pragma once

#include <csignal>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "child_process.h"

namespace testsupport {

// The first executable `name` on the PATH, or nothing.
inline std::optional<std::string> program_on_path(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string rest = path ? path : "/usr/bin:/bin";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string folder = rest.substr(0, colon);
        rest = colon == std::string::npos ? "" : rest.substr(colon + 1);
        const std::string candidate = (folder.empty() ? "." : folder) + "/" + name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return std::nullopt;
}

// Real-time polling with a bound: a program under test runs on its own, so the test can only
// look again until the condition holds or the bound passes.
inline bool wait_until(const std::function<bool()>& done, int bound_ms) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(bound_ms);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

// Ends (SIGKILL) the processes of this user, started after this one, whose standard error is the
// same pipe as this process's: the programs a test started, directly or through the program
// under test, that outlived it. Nothing is done when standard error is not a pipe (a terminal
// or a file is shared with processes that are not the test's). The number ended.
inline int end_processes_holding_stderr() {
    struct stat mine {};
    if (::fstat(2, &mine) != 0 || !S_ISFIFO(mine.st_mode)) return 0;
    // Field 22 of /proc/<pid>/stat, the start time in clock ticks after boot; the command name
    // (field 2) is in parentheses and may hold spaces, so fields are counted after its ')'.
    const auto start_time = [](const std::string& pid) -> unsigned long long {
        std::ifstream in("/proc/" + pid + "/stat");
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const std::size_t close = text.rfind(')');
        if (close == std::string::npos) return 0;
        std::istringstream fields(text.substr(close + 1));
        std::string field;
        for (int n = 3; n <= 22 && fields >> field; ++n)
            if (n == 22) return std::strtoull(field.c_str(), nullptr, 10);
        return 0;
    };
    const std::string self = std::to_string(::getpid());
    const unsigned long long my_start = start_time(self);
    int ended = 0;
    DIR* proc = ::opendir("/proc");
    if (!proc) return 0;
    while (const dirent* entry = ::readdir(proc)) {
        const std::string pid = entry->d_name;
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos || pid == self) continue;
        struct stat theirs {};
        if (::stat(("/proc/" + pid + "/fd/2").c_str(), &theirs) != 0) continue; // not ours to read
        if (theirs.st_dev != mine.st_dev || theirs.st_ino != mine.st_ino) continue;
        if (start_time(pid) < my_start) continue;
        if (::kill(static_cast<pid_t>(std::stoi(pid)), SIGKILL) == 0) ++ended;
    }
    ::closedir(proc);
    return ended;
}

class VirtualDisplay {
public:
    VirtualDisplay() {
        xvfb_path_ = program_on_path("Xvfb");
        xdotool_path_ = program_on_path("xdotool");
    }
    // Ends the display, then every program the test left running that still writes to the
    // test's standard error: a test runner waits for that pipe to close, so one left-over
    // program would hold the finished test until the runner's timeout.
    ~VirtualDisplay() {
        stop();
        end_processes_holding_stderr();
    }
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;

    // Starts Xvfb (1024 x 768) on a free display and points this process's DISPLAY at it; the
    // reason when it cannot (Xvfb or xdotool missing, a server that takes no client).
    std::optional<std::string> start() {
        if (!xvfb_path_) return "Xvfb is not installed";
        if (!xdotool_path_) return "xdotool is not installed";
        // The server keeps running between clients (-noreset): a reset when the last client
        // leaves refuses the connections made meanwhile. A server whose display takes no
        // client is ended and another started.
        for (int attempt = 0; attempt < 3; ++attempt) {
            try {
                xvfb_.start(*xvfb_path_, {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                                          "-noreset"});
            } catch (const std::exception& e) {
                return std::string("Xvfb cannot start: ") + e.what();
            }
            const std::optional<std::string> number = xvfb_.read_line(5000);
            if (!number || number->empty()) return "Xvfb did not report a display";
            name_ = ":" + *number;
            ::setenv("DISPLAY", name_.c_str(), 1);
            if (wait_until([&] { return xdotool({"getdisplaygeometry"}) == 0; }, 5000)) return std::nullopt;
            stop();
        }
        return "Xvfb's display takes no clients";
    }
    // Ends the display server (SIGTERM, so that it removes its socket and lock; SIGKILL when it
    // has not ended within five seconds).
    void stop() {
        if (!xvfb_.running()) return;
        xvfb_.kill(SIGTERM);
        if (!xvfb_.wait_for(5000)) {
            xvfb_.kill(SIGKILL);
            xvfb_.wait();
        }
    }
    // The display's name (":N") once started.
    const std::string& name() const { return name_; }

    // Runs xdotool with `args`; its exit code.
    int xdotool(const std::vector<std::string>& args) {
        testsupport::ChildProcess tool;
        tool.start(*xdotool_path_, args);
        tool.close_stdin();
        while (tool.read_line(5000)) {
        }
        return tool.wait();
    }
    // Runs xdotool with `args`; the lines it printed.
    std::vector<std::string> xdotool_lines(const std::vector<std::string>& args) {
        testsupport::ChildProcess tool;
        tool.start(*xdotool_path_, args);
        tool.close_stdin();
        std::vector<std::string> lines;
        while (const std::optional<std::string> line = tool.read_line(5000))
            lines.push_back(*line);
        tool.wait();
        return lines;
    }

    // The name of the window holding the keyboard focus ("" for none).
    std::string focused_window_name() {
        const std::vector<std::string> lines = xdotool_lines({"getwindowfocus", "getwindowname"});
        return lines.empty() ? std::string() : lines.front();
    }
    // The ids of the shown windows whose names match the pattern `name`.
    std::vector<std::string> visible_windows(const std::string& name) {
        std::vector<std::string> ids;
        for (const std::string& line : xdotool_lines({"search", "--onlyvisible", "--name", name}))
            if (!line.empty()) ids.push_back(line);
        return ids;
    }
    std::string window_name(const std::string& id) {
        const std::vector<std::string> lines = xdotool_lines({"getwindowname", id});
        return lines.empty() ? std::string() : lines.front();
    }
    // Whether the window holding the focus is one `wanted` accepts; if not, the focus is given
    // to a shown window it accepts among those matching `pattern`. With no window manager, a
    // window a program raises before it is mapped can be left without the focus it asked for.
    bool focus_window(const std::function<bool(const std::string&)>& wanted, const std::string& pattern) {
        if (wanted(focused_window_name())) return true;
        for (const std::string& id : visible_windows(pattern))
            if (wanted(window_name(id))) xdotool({"windowfocus", id});
        return wanted(focused_window_name());
    }

    // A PNG picture of the whole screen in `path` (xwd piped into ImageMagick's convert); the
    // reason when it could not be taken.
    std::optional<std::string> screenshot(const std::string& path) {
        const std::optional<std::string> xwd = program_on_path("xwd");
        const std::optional<std::string> convert = program_on_path("convert");
        if (!xwd) return "xwd is not installed";
        if (!convert) return "convert (ImageMagick) is not installed";
        testsupport::ChildProcess shell;
        shell.start("/bin/sh", {"-c", "\"$0\" -root -silent -display \"$1\" | \"$2\" xwd:- \"$3\"", *xwd, name_,
                                *convert, path});
        shell.close_stdin();
        while (shell.read_line(20000)) {
        }
        if (shell.wait() != 0) return "xwd | convert failed for " + path;
        return std::nullopt;
    }

private:
    std::optional<std::string> xvfb_path_, xdotool_path_;
    std::string name_;
    testsupport::ChildProcess xvfb_;
};

} // namespace testsupport
