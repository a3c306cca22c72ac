// The real cursorpeek: started offscreen and ended by SIGTERM once it has started; on a
// virtual X display, its ring dragged with xdotool onto a helper window and its "Left Click"
// clicked there, then "Exit".
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "child_process.h"
#include "temp_dir.h"
#include "virtual_display.h"

namespace build_paths {
std::string cursorpeek_program();
std::string cursorpeek_readme();
} // namespace build_paths

namespace {

// Whether the process catches SIGTERM: its handler is installed once the windows exist.
bool cursorpeek_catches_sigterm(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("SigCgt:", 0) != 0) continue;
        const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
        return (mask >> (SIGTERM - 1)) & 1ULL;
    }
    return false;
}

// Whether the process has ended (a zombie waiting to be reaped, or gone).
bool cursorpeek_ended(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text;
    if (!std::getline(stat, text)) return true;
    const std::size_t close = text.rfind(')');
    return close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'Z';
}

// Starts the program with `env` added to this process's environment for the start only.
void start_cursorpeek(testsupport::ChildProcess& child,
                      const std::vector<std::pair<std::string, std::string>>& env,
                      const std::vector<std::string>& unset = {}) {
    std::vector<std::pair<std::string, std::optional<std::string>>> saved;
    for (const auto& [name, value] : env) {
        const char* old = std::getenv(name.c_str());
        saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        ::setenv(name.c_str(), value.c_str(), 1);
    }
    for (const std::string& name : unset) {
        const char* old = std::getenv(name.c_str());
        saved.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        ::unsetenv(name.c_str());
    }
    child.start(build_paths::cursorpeek_program(), {});
    for (auto it = saved.rbegin(); it != saved.rend(); ++it) {
        if (it->second)
            ::setenv(it->first.c_str(), it->second->c_str(), 1);
        else
            ::unsetenv(it->first.c_str());
    }
}

TEST(CursorpeekProgram, StartsOffscreenAndEndsWithExitCodeZeroOnSigterm) {
    testsupport::TempDir runtime;
    ::chmod(runtime.path().c_str(), 0700);
    testsupport::ChildProcess tool;
    start_cursorpeek(
        tool,
        {{"QT_QPA_PLATFORM", "offscreen"}, {"TMPDIR", runtime.path()}, {"XDG_RUNTIME_DIR", runtime.path()}},
        {"DISPLAY"});
    ASSERT_GT(tool.pid(), 0);
    ASSERT_TRUE(testsupport::wait_until([&] { return cursorpeek_catches_sigterm(tool.pid()); }, 10000));
    tool.kill(SIGTERM);
    ASSERT_TRUE(testsupport::wait_until([&] { return cursorpeek_ended(tool.pid()); }, 10000));
    EXPECT_EQ(tool.wait(), 0);
}

TEST(CursorpeekProgram, TheReadmeSaysHowToStartIt) {
    const std::string readme = testsupport::read_whole_file(build_paths::cursorpeek_readme());
    EXPECT_NE(readme.find("\n    cp <clone>/build/src/apps/cursorpeek/cursorpeek ~/demo-store/scheduler/\n"),
              std::string::npos);
    EXPECT_NE(readme.find("\n    ~/demo-store/scheduler/cursorpeek\n"), std::string::npos);
}

class CursorpeekOnDisplay : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        screen_ = new testsupport::VirtualDisplay();
        reason_ = screen_->start();
    }
    static void TearDownTestSuite() {
        delete screen_;
        screen_ = nullptr;
    }
    void SetUp() override {
        if (reason_) GTEST_SKIP() << "no virtual display: " << *reason_;
    }
    static std::optional<std::string> line_starting(testsupport::ChildProcess& child,
                                                    const std::string& start, int timeout_ms = 5000) {
        for (;;) {
            const std::optional<std::string> line = child.read_line(timeout_ms);
            if (!line || line->rfind(start, 0) == 0) return line;
        }
    }
    void xdo(const std::vector<std::string>& args) { ASSERT_EQ(screen_->xdotool(args), 0); }

    static testsupport::VirtualDisplay* screen_;
    static std::optional<std::string> reason_;
};

testsupport::VirtualDisplay* CursorpeekOnDisplay::screen_ = nullptr;
std::optional<std::string> CursorpeekOnDisplay::reason_;

TEST_F(CursorpeekOnDisplay, TheRingDraggedOntoAWindowAndLeftClickClicksItsCentre) {
    testsupport::ChildProcess helper;
    helper.start(testsupport::helper_path("CLICK_HELPER"), {});
    ASSERT_GT(helper.pid(), 0);
    const std::optional<std::string> ready = helper.read_line(10000);
    ASSERT_TRUE(ready && ready->rfind("ready", 0) == 0);
    std::istringstream in(*ready);
    std::string word, window;
    int cx = 0, cy = 0;
    in >> word >> window >> cx >> cy;

    testsupport::TempDir runtime;
    ::chmod(runtime.path().c_str(), 0700);
    testsupport::ChildProcess tool;
    start_cursorpeek(tool, {{"TMPDIR", runtime.path()}, {"XDG_RUNTIME_DIR", runtime.path()}},
                     {"QT_QPA_PLATFORM"});
    ASSERT_GT(tool.pid(), 0);
    ASSERT_TRUE(testsupport::wait_until([&] { return !screen_->visible_windows("^XY$").empty(); }, 10000));
    ASSERT_TRUE(
        testsupport::wait_until([&] { return !screen_->visible_windows("^cursorpeek$").empty(); }, 10000));
    ASSERT_TRUE(testsupport::wait_until([&] { return cursorpeek_catches_sigterm(tool.pid()); }, 10000));

    // The panel sits at left 1 on the bottom of the 1024 x 768 screen; the ring beneath its text.
    const int panel_left = 1, panel_top = 768 - 238;
    const int ring_left = panel_left + 115 / 2 - 13, ring_top = panel_top + 8 + 33;
    const std::vector<std::string> ring_place =
        screen_->xdotool_lines({"search", "--onlyvisible", "--name", "^XY$", "getwindowgeometry", "--shell"});
    std::string joined;
    for (const std::string& l : ring_place)
        joined += l + "\n";
    ASSERT_NE(joined.find("X=" + std::to_string(ring_left) + "\n"), std::string::npos) << joined;
    ASSERT_NE(joined.find("Y=" + std::to_string(ring_top) + "\n"), std::string::npos) << joined;

    // Grab the ring by its body (3 pixels in from its left, level with its centre) and drag
    // its centre onto the helper's.
    const int grab_x = ring_left + 3, grab_y = ring_top + 13;
    xdo({"mousemove", std::to_string(grab_x), std::to_string(grab_y)});
    xdo({"mousedown", "1"});
    for (int step = 1; step <= 4; ++step) {
        const int x = grab_x + (cx - 10 - grab_x) * step / 4, y = grab_y + (cy - grab_y) * step / 4;
        xdo({"mousemove", std::to_string(x), std::to_string(y)});
        usleep(50000);
    }
    xdo({"mouseup", "1"});
    ASSERT_TRUE(testsupport::wait_until(
        [&] {
            std::string g;
            for (const std::string& l : screen_->xdotool_lines(
                     {"search", "--onlyvisible", "--name", "^XY$", "getwindowgeometry", "--shell"}))
                g += l + "\n";
            return g.find("X=" + std::to_string(cx - 13) + "\n") != std::string::npos &&
                   g.find("Y=" + std::to_string(cy - 13) + "\n") != std::string::npos;
        },
        5000));

    // "Left Click" (24,94 73x17 on the panel).
    xdo({"mousemove", std::to_string(panel_left + 24 + 36), std::to_string(panel_top + 94 + 8)});
    xdo({"click", "1"});
    EXPECT_EQ(line_starting(helper, "press"),
              std::optional<std::string>("press 1 " + std::to_string(cx) + " " + std::to_string(cy)));
    // One click only.
    EXPECT_EQ(helper.read_line(700), std::nullopt);

    // "Exit" (24,192 73x17).
    xdo({"mousemove", std::to_string(panel_left + 24 + 36), std::to_string(panel_top + 192 + 8)});
    xdo({"click", "1"});
    ASSERT_TRUE(testsupport::wait_until([&] { return cursorpeek_ended(tool.pid()); }, 10000));
    EXPECT_EQ(tool.wait(), 0);
    if (helper.pid() > 0) helper.kill();
    helper.wait();
}

} // namespace
