/*
 * Logs the day's steps, starts programs on its virtual display, captures that display and checks
 * whether a process still runs. A launch goes through env, which sets the folder and variables and
 * then becomes the program, keeping the same process id. Both tmp and artefacts must be filled in
 * beforehand, since paths are built from them.
 */
#include "store_day.h"

#include <filesystem>
#include <iostream>

#include "platform/fs/files.h"

namespace storeday {

void StoreDay::step(int number, const std::string& title) const {
    std::cout << "\n== Step " << number << ": " << title << "\n" << std::flush;
}

void StoreDay::day_step(int day_number, int number, const std::string& title) const {
    std::cout << "\n== Day " << day_number << ", step " << number << ": " << title << "\n" << std::flush;
}

void StoreDay::figure(const std::string& text) const { std::cout << "   " << text << "\n" << std::flush; }

void StoreDay::launch(testsupport::ChildProcess& child, const std::string& folder, const std::string& program,
                      const std::vector<std::string>& args) {
    const std::string runtime = tmp + "/xdg";
    std::filesystem::create_directories(runtime);
    // Replaces the mode even on a folder left by an earlier launch: XDG requires the runtime
    // folder to be owner-only (0700).
    std::filesystem::permissions(runtime, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace);
    std::vector<std::string> line = {"-C",
                                     folder,
                                     "TMPDIR=" + tmp,
                                     "XDG_RUNTIME_DIR=" + runtime,
                                     "QT_QPA_PLATFORM=xcb",
                                     "DISPLAY=" + screen.name(),
                                     program};
    line.insert(line.end(), args.begin(), args.end());
    child.start("/usr/bin/env", line);
    child.close_stdin();
}

bool process_running(pid_t pid) {
    if (pid <= 0) return false;
    std::string stat;
    try {
        stat = platform::fs::read_file("/proc/" + std::to_string(pid) + "/stat");
    } catch (const std::exception&) {
        return false;
    }
    // The name in parentheses may itself hold spaces or ')', so the last ')' counts: in "42 (a) b)
    // Z 1" it is at 8, and the state at 10 is Z, giving false.
    const std::size_t close = stat.rfind(')');
    return close != std::string::npos && close + 2 < stat.size() && stat[close + 2] != 'Z';
}

std::string StoreDay::snapshot(const std::string& name) {
    std::filesystem::create_directories(artefacts);
    const std::string path = artefacts + "/" + name + ".png";
    // A value here means failure.
    if (const std::optional<std::string> reason = screen.screenshot(path)) return *reason;
    return path;
}

} // namespace storeday
