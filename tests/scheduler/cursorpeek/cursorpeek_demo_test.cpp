// The coordinate tool on the demo store's scheduler folder, as the README starts it: the
// program copied beside the scheduler's help file, whose link opens that file.
#include <gtest/gtest.h>

#include <signal.h>

#include <QCoreApplication>
#include <QMouseEvent>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "child_process.h"
#include "demo_scheduler.h"
#include "platform/desktop/input_synth.h"
#include "platform/time/clock.h"
#include "scheduler/cursorpeek/cursorpeek_window.h"
#include "temp_dir.h"
#include "virtual_display.h"

namespace build_paths {
std::string cursorpeek_program();
}

namespace {

class CursorpeekDemoFolder : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::make_dirs(dir.file("programs"));
        testsupport::make_dirs(dir.file("office"));
        demostore::write_demo_scheduler(dir.path(), dir.file("office"), dir.file("programs"), "");
        folder = dir.file(demostore::kSchedulerFolderName);
    }
    testsupport::TempDir dir;
    std::string folder;
};

TEST_F(CursorpeekDemoFolder, TheHelpLinkOpensTheDemoSchedulersHelpFile) {
    const std::string help = folder + "/" + demostore::kDemoHelpFileName;
    ASSERT_TRUE(std::filesystem::is_regular_file(help));
    EXPECT_NE(testsupport::read_whole_file(help).find("{LEFTCLICK x,y}"), std::string::npos);

    platform::desktop::RecordingInputSynth input;
    platform::FixedClock clock;
    std::vector<std::string> opened;
    scheduler::CursorpeekTool tool(scheduler::CursorpeekContext{input, clock, platform::ui::pump_events,
                                                                [&](const std::string& target) {
                                                                    opened.push_back(target);
                                                                    return true;
                                                                },
                                                                folder});
    tool.panel().Show();
    scheduler::TSaURLLabel& link = *tool.panel().SaURLLabel4;
    const QPointF at(10, 6);
    QMouseEvent press(QEvent::MouseButtonPress, at, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&link, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&link, &release);
    EXPECT_EQ(opened, std::vector<std::string>{help});
    EXPECT_TRUE(link.Visited());
}

TEST_F(CursorpeekDemoFolder, TheProgramCopiedBesideTheSchedulerStartsAndEnds) {
    const std::string program = folder + "/cursorpeek";
    std::filesystem::copy_file(build_paths::cursorpeek_program(), program);
    testsupport::TempDir runtime;
    ::chmod(runtime.path().c_str(), 0700);
    const std::string old_qpa = std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "";
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    testsupport::ChildProcess tool;
    tool.start(program, {});
    if (old_qpa.empty())
        ::unsetenv("QT_QPA_PLATFORM");
    else
        ::setenv("QT_QPA_PLATFORM", old_qpa.c_str(), 1);
    ASSERT_GT(tool.pid(), 0);
    // Started once it catches SIGTERM (the handler comes with its windows).
    ASSERT_TRUE(testsupport::wait_until(
        [&] {
            std::ifstream status("/proc/" + std::to_string(tool.pid()) + "/status");
            std::string line;
            while (std::getline(status, line))
                if (line.rfind("SigCgt:", 0) == 0)
                    return ((std::stoull(line.substr(7), nullptr, 16) >> (SIGTERM - 1)) & 1ULL) != 0;
            return false;
        },
        10000));
    tool.kill(SIGTERM);
    EXPECT_EQ(tool.wait(), 0);
    // It stores nothing: the folder holds what the demo wrote and the program.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"Events", "Preferences.ini", "cursorpeek", "taskwarden.HLP"}));
}

} // namespace
