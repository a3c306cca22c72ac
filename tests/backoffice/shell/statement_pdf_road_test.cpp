// The real storedesk in a real window on a fresh demo store with no printer: the manager signs
// in, Reports > Statement Printing, "PDF" and OK on the count box write C1's statement file
// into the store's statement folder; Items > Customers opens on C1, the "A/R" tab's
// "A/R Statement" lists it and "View" hands that file to the desktop's opener (a recording
// xdg-open first on the program's PATH). Screenshots of both windows are kept beside the test
// program.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/types.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "build_paths.h"
#include "child_process.h"
#include "platform/fs/files.h"
#include "platform/text/strings.h"
#include "temp_dir.h"
#include "virtual_display.h"

namespace statement_pdf_road_test {
namespace {

// Places relative to the main window (shown at the screen's top left without a window
// manager): the first menu of the "Main Menu" window, and in the maximised windows the
// statement run's "PDF" and "Close", the customer form's "A/R" tab, its "A/R Statement",
// the statement list's first line and "View".
constexpr int kFirstMenuX = 30, kMenuBarY = 51;
constexpr int kPdfX = 273, kPdfY = 355;
constexpr int kRunCloseX = 601, kRunCloseY = 355;
constexpr int kArTabX = 107, kArTabY = 258;
constexpr int kArStatementX = 83, kArStatementY = 375;
constexpr int kFirstStatementX = 400, kFirstStatementY = 373;
constexpr int kViewX = 394, kViewY = 666;

class StatementPdfRoad : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* d = std::getenv("DISPLAY")) saved_display = d;
    }
    void TearDown() override {
        if (HasFailure() && !screen.name().empty()) {
            const std::string picture = artefact("statement_pdf_failure.png");
            if (!screen.screenshot(picture)) std::cout << "the screen at the failure: " << picture << "\n";
        }
        desk.kill();
        desk.wait();
        screen.stop();
        if (saved_display)
            ::setenv("DISPLAY", saved_display->c_str(), 1);
        else
            ::unsetenv("DISPLAY");
    }
    static std::string artefact(const std::string& name) {
        const std::filesystem::path folder =
            std::filesystem::read_symlink("/proc/self/exe").parent_path() / "artefacts";
        std::filesystem::create_directories(folder);
        return (folder / name).string();
    }
    void keep_screen(const std::string& name) {
        const std::string picture = artefact(name);
        if (const std::optional<std::string> failed = screen.screenshot(picture))
            std::cout << "no screenshot " << name << ": " << *failed << "\n";
        else
            std::cout << "screenshot: " << picture << "\n";
    }
    void key(const std::string& name) { ASSERT_EQ(screen.xdotool({"key", name}), 0) << name; }
    void type(const std::string& text) { ASSERT_EQ(screen.xdotool({"type", "--delay", "20", text}), 0) << text; }
    void click(int x, int y, int times = 1) {
        ASSERT_EQ(screen.xdotool({"mousemove", "--window", main_window, std::to_string(x), std::to_string(y),
                                  "click", "--repeat", std::to_string(times), "1"}),
                  0)
            << x << "," << y;
    }
    bool menu_shown() {
        for (const std::string& id : screen.visible_windows(""))
            if (screen.window_name(id) == "Orvanta POS") return true;
        return false;
    }
    void open_first_menu() {
        bool opened = false;
        for (int attempt = 0; attempt < 10 && !opened; ++attempt) {
            ASSERT_NO_FATAL_FAILURE(click(kFirstMenuX, kMenuBarY));
            opened = testsupport::wait_until([&] { return menu_shown(); }, 2000);
        }
        ASSERT_TRUE(opened) << "the main menu did not open";
    }

    testsupport::TempDir tmp;
    const std::string store = tmp.file("ds");
    const std::string office = store + "/office";
    std::optional<std::string> saved_display;
    testsupport::VirtualDisplay screen;
    testsupport::ChildProcess desk;
    std::string main_window;
};

TEST_F(StatementPdfRoad, PdfWritesC1sStatementAndItsArTabListsAndViewsIt) {
    if (const std::optional<std::string> reason = screen.start()) GTEST_SKIP() << *reason;
    {
        testsupport::ChildProcess builder;
        builder.start(build_paths::demostore_program(), {store});
        builder.close_stdin();
        while (builder.read_line(60000)) {
        }
        ASSERT_EQ(builder.wait(), 0) << "the demo store builder failed in " << store;
    }
    // The desktop's opener: a script that writes the file it is asked to open.
    const std::string bin = tmp.file("bin");
    const std::string opened = tmp.file("opened.txt");
    testsupport::write_text_file(bin + "/xdg-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + opened + "'\n");
    ::chmod((bin + "/xdg-open").c_str(), 0755);
    const std::string sockets = tmp.file("s");
    testsupport::make_dirs(sockets);
    const char* path = std::getenv("PATH");
    desk.start("/usr/bin/env", {"-C", office, "TMPDIR=" + sockets, "QT_QPA_PLATFORM=xcb", "DISPLAY=" + screen.name(),
                                "PATH=" + bin + ":" + (path ? path : "/usr/bin:/bin"),
                                build_paths::storedesk_program()});
    desk.close_stdin();

    // The manager signs in: user number, Tab, password, Return.
    const auto is_login = [](const std::string& name) { return name.find("Orvanta POS Login") != std::string::npos; };
    ASSERT_TRUE(testsupport::wait_until([&] { return screen.focus_window(is_login, "Orvanta"); }, 30000))
        << "storedesk did not show its login window";
    type("1");
    key("Tab");
    type("manager1");
    key("Return");
    const auto is_main = [](const std::string& name) { return name.rfind("DEMO STORE", 0) == 0; };
    ASSERT_TRUE(testsupport::wait_until(
        [&] { return platform::fs::file_exists(office + "/UserInfo.dat") && screen.focus_window(is_main, "Orvanta"); },
        30000))
        << "the manager's login did not reach the main window";
    for (const std::string& id : screen.visible_windows("Orvanta"))
        if (is_main(screen.window_name(id))) main_window = id;
    ASSERT_FALSE(main_window.empty());

    // Reports (one right of Setup) > Statement Printing (its third entry).
    ASSERT_NO_FATAL_FAILURE(open_first_menu());
    key("Right");
    key("Down");
    key("Down");
    key("Return");
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    keep_screen("statement_printing.png");

    // "PDF", then OK on "1 Active Customers Found" (its default button): the file is written.
    const std::string folder = store + "/statements";
    const auto statement_files = [&] {
        std::vector<std::string> names;
        std::error_code error;
        for (const auto& entry : std::filesystem::directory_iterator(folder, error))
            names.push_back(entry.path().filename().string());
        return names;
    };
    ASSERT_NO_FATAL_FAILURE(click(kPdfX, kPdfY));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    EXPECT_TRUE(statement_files().empty()) << "written before the count box was answered";
    key("Return");
    ASSERT_TRUE(testsupport::wait_until([&] { return !statement_files().empty(); }, 20000))
        << "no statement file was written";
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    const std::vector<std::string> files = statement_files();
    ASSERT_EQ(files.size(), 1u);
    const std::string& name = files.front();
    EXPECT_EQ(name.rfind("C1~", 0), 0u) << name;
    EXPECT_EQ(name.size(), std::string("C1~yyyymmdd~0.PDF").size()) << name;
    EXPECT_EQ(name.substr(name.size() - 6), "~0.PDF") << name;
    {
        testsupport::ChildProcess pdftotext;
        pdftotext.start("/usr/bin/pdftotext", {"-layout", folder + "/" + name, tmp.file("c1.txt")});
        ASSERT_EQ(pdftotext.wait(), 0);
        const std::string text = testsupport::read_whole_file(tmp.file("c1.txt"));
        for (const char* part : {"STATEMENT", "JONES", "INV1001", "25.00"})
            EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
    }

    // Close, then Items (three right of Setup) > Customers (its fourth entry), which opens on C1.
    ASSERT_NO_FATAL_FAILURE(click(kRunCloseX, kRunCloseY));
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    ASSERT_NO_FATAL_FAILURE(open_first_menu());
    for (const char* step : {"Right", "Right", "Right", "Down", "Down", "Down", "Return"})
        key(step);
    std::this_thread::sleep_for(std::chrono::milliseconds(2500));

    // The A/R tab, "A/R Statement", the first (only) line, "View".
    ASSERT_NO_FATAL_FAILURE(click(kArTabX, kArTabY));
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_NO_FATAL_FAILURE(click(kArStatementX, kArStatementY));
    std::this_thread::sleep_for(std::chrono::milliseconds(800));
    keep_screen("customer_ar_statements.png");
    ASSERT_NO_FATAL_FAILURE(click(kFirstStatementX, kFirstStatementY));
    ASSERT_NO_FATAL_FAILURE(click(kViewX, kViewY));
    ASSERT_TRUE(testsupport::wait_until([&] { return platform::fs::file_exists(opened); }, 10000))
        << "\"View\" opened nothing: the list holds no statement of C1";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const std::vector<std::string> lines = platform::split_text_lines(testsupport::read_whole_file(opened));
    ASSERT_EQ(lines.size(), 1u);
    std::string target = lines.front();
    if (target.rfind("file://", 0) == 0) target = target.substr(7);
    EXPECT_EQ(std::filesystem::canonical(target), std::filesystem::canonical(folder + "/" + name)) << lines.front();
}

} // namespace
} // namespace statement_pdf_road_test
