// A back-office program in a real window on a fresh demo store, driven as a person drives it:
// the demo store is built into a temporary folder, the program starts in its office folder on
// a private Xvfb screen (1024 x 768, no window manager), the manager signs in, and the test
// presses keys, types and clicks at places relative to the program's main window. On a
// failure a screenshot of the screen is kept in artefacts/ beside the test program.
//
//   class MyRoad : public testsupport::OfficeRoad {};
//   TEST_F(MyRoad, Something) {
//       ASSERT_NO_FATAL_FAILURE(start_program(build_paths::orderdesk_program()));
//       if (IsSkipped()) return;
//       ASSERT_NO_FATAL_FAILURE(sign_in_as_manager());
//       ...
//   }
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "build_paths.h"
#include "child_process.h"
#include "platform/fs/files.h"
#include "temp_dir.h"
#include "virtual_display.h"

namespace testsupport {

class OfficeRoad : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* d = std::getenv("DISPLAY")) saved_display_ = d;
    }
    void TearDown() override {
        if (HasFailure() && !screen.name().empty()) {
            const std::string picture = artefact(failure_picture());
            if (!screen.screenshot(picture)) std::cout << "the screen at the failure: " << picture << "\n";
        }
        program.kill();
        program.wait();
        screen.stop();
        if (saved_display_)
            ::setenv("DISPLAY", saved_display_->c_str(), 1);
        else
            ::unsetenv("DISPLAY");
    }

    // The file name of the failure's screenshot: the test's own name.
    std::string failure_picture() const {
        const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
        return std::string(info ? info->name() : "office_road") + "_failure.png";
    }

    // A file in artefacts/ beside the test program (the folder is made).
    static std::string artefact(const std::string& name) {
        const std::filesystem::path folder =
            std::filesystem::read_symlink("/proc/self/exe").parent_path() / "artefacts";
        std::filesystem::create_directories(folder);
        return (folder / name).string();
    }

    // Starts the screen (the test is skipped when Xvfb cannot run here) and builds the demo
    // store, passing the builder's extra options. Call it before anything else of the road.
    void start_screen_and_store(const std::vector<std::string>& builder_options = {}) {
        if (const std::optional<std::string> reason = screen.start()) GTEST_SKIP() << *reason;
        ChildProcess builder;
        std::vector<std::string> args = builder_options;
        args.push_back(store);
        builder.start(build_paths::demostore_program(), args);
        builder.close_stdin();
        while (builder.read_line(60000)) {
        }
        ASSERT_EQ(builder.wait(), 0) << "the demo store builder failed in " << store;
    }

    // Starts the program in the office folder on the screen, with its own TMPDIR and, ahead
    // of the PATH, the folders given (for a recording xdg-open or lp, say).
    void start_in_office(const std::string& program_path, const std::vector<std::string>& args = {},
                         const std::vector<std::string>& path_first = {}) {
        const std::string sockets = tmp.file("s");
        make_dirs(sockets);
        std::string path;
        for (const std::string& folder : path_first)
            path += folder + ":";
        const char* inherited = std::getenv("PATH");
        path += inherited ? inherited : "/usr/bin:/bin";
        std::vector<std::string> command{"-C",           office, "TMPDIR=" + sockets, "QT_QPA_PLATFORM=xcb",
                                         "DISPLAY=" + screen.name(), "PATH=" + path, program_path};
        command.insert(command.end(), args.begin(), args.end());
        program.start("/usr/bin/env", command);
        program.close_stdin();
    }

    // Both of the above: a fresh demo store and the program running on it.
    void start_program(const std::string& program_path, const std::vector<std::string>& builder_options = {}) {
        ASSERT_NO_FATAL_FAILURE(start_screen_and_store(builder_options));
        if (IsSkipped()) return;
        start_in_office(program_path);
    }

    // The manager (user 1, password manager1) signs in at the login window; main_window is
    // then the program's main window, the one whose title starts with main_title.
    void sign_in_as_manager(const std::string& main_title = "DEMO STORE") { sign_in("1", "manager1", main_title); }

    void sign_in(const std::string& user, const std::string& password, const std::string& main_title) {
        const auto is_login = [](const std::string& name) { return name.find("Orvanta POS Login") != std::string::npos; };
        ASSERT_TRUE(wait_until([&] { return screen.focus_window(is_login, "Orvanta"); }, 30000))
            << "the program did not show its login window";
        type(user);
        key("Tab");
        type(password);
        key("Return");
        ASSERT_NO_FATAL_FAILURE(find_main_window(main_title));
    }

    // Waits for the window whose title starts with title and makes it main_window.
    void find_main_window(const std::string& title) {
        const auto is_main = [&](const std::string& name) { return name.rfind(title, 0) == 0; };
        ASSERT_TRUE(wait_until([&] { return screen.focus_window(is_main, ""); }, 30000))
            << "no window titled \"" << title << "...\" came up";
        main_window.clear();
        for (const std::string& id : screen.visible_windows(""))
            if (is_main(screen.window_name(id))) main_window = id;
        ASSERT_FALSE(main_window.empty());
    }

    // The titles of the visible top-level windows.
    std::vector<std::string> window_titles() {
        std::vector<std::string> titles;
        for (const std::string& id : screen.visible_windows(""))
            titles.push_back(screen.window_name(id));
        return titles;
    }
    bool window_shown(const std::string& title) {
        for (const std::string& name : window_titles())
            if (name == title) return true;
        return false;
    }

    void key(const std::string& name) { ASSERT_EQ(screen.xdotool({"key", name}), 0) << name; }
    void keys(const std::vector<std::string>& names) {
        for (const std::string& name : names)
            ASSERT_NO_FATAL_FAILURE(key(name));
    }
    void type(const std::string& text) { ASSERT_EQ(screen.xdotool({"type", "--delay", "20", text}), 0) << text; }
    // A click (or several) at x, y relative to main_window.
    void click(int x, int y, int times = 1) {
        ASSERT_EQ(screen.xdotool({"mousemove", "--window", main_window, std::to_string(x), std::to_string(y),
                                  "click", "--repeat", std::to_string(times), "1"}),
                  0)
            << x << "," << y;
    }
    static void settle(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

    // Opens the main menu bar's first menu by a click at x, y (relative to main_window), again
    // until the menu's popup (a window titled popup_title) shows.
    void open_first_menu(int x = 30, int y = 51, const std::string& popup_title = "Orvanta POS") {
        bool opened = false;
        for (int attempt = 0; attempt < 10 && !opened; ++attempt) {
            ASSERT_NO_FATAL_FAILURE(click(x, y));
            opened = wait_until([&] { return window_shown(popup_title); }, 2000);
        }
        ASSERT_TRUE(opened) << "the main menu did not open";
    }

    // Keeps a screenshot of the screen in artefacts/ under name and prints its path.
    void keep_screen(const std::string& name) {
        const std::string picture = artefact(name);
        if (const std::optional<std::string> failed = screen.screenshot(picture))
            std::cout << "no screenshot " << name << ": " << *failed << "\n";
        else
            std::cout << "screenshot: " << picture << "\n";
    }

    TempDir tmp;
    const std::string store = tmp.file("ds");
    const std::string office = store + "/office";
    const std::string data = store + "/data";
    VirtualDisplay screen;
    ChildProcess program;
    std::string main_window;

private:
    std::optional<std::string> saved_display_;
};

} // namespace testsupport
