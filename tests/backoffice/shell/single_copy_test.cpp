// The single-copy rule between two real processes of the back office, and the handshake's
// answers within one process.
#include "backoffice/shell/single_copy.h"

#include <QCoreApplication>

#include "child_process.h"
#include "shell_fixture.h"
#include "virtual_display.h"

namespace shell_test {
namespace {

class SingleCopyTest : public Installation {
protected:
    void start_first(const char* mode) {
        first.start(testsupport::helper_path("COPY_PROGRAM"),
                    {run(), prog() + "/storedesk", mode, unique_title()});
        ASSERT_EQ(first.read_line(), "ready");
    }
    // The second copy's output lines.
    std::vector<std::string> run_second(const std::string& title) {
        testsupport::ChildProcess second;
        second.start(testsupport::helper_path("COPY_PROGRAM"),
                     {run(), prog() + "/storedesk", "second", title});
        std::vector<std::string> lines;
        while (auto line = second.read_line(20000))
            lines.push_back(*line);
        second_code = second.wait();
        return lines;
    }
    int restore_requests() {
        first.write_line("count");
        const auto line = first.read_line();
        return line ? std::stoi(*line) : -1;
    }
    void TearDown() override {
        if (first.running()) {
            first.write_line("quit");
            first.wait();
        }
    }
    testsupport::ChildProcess first;
    int second_code = -1;
};

TEST_F(SingleCopyTest, ASecondStartEndsAtOnceWhenTheRunningCopyAnswers) {
    start_first("first");
    const std::vector<std::string> lines = run_second(unique_title());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("ended 0 ", 0), 0u) << lines[0];
    EXPECT_LT(std::stoi(lines[0].substr(8)), 1000);
    EXPECT_EQ(second_code, 0);
    EXPECT_EQ(restore_requests(), 1);
}

TEST_F(SingleCopyTest, ACopyThatDoesNotAnswerLeavesTheSecondToStopAtTheLock) {
    start_first("mute");
    const std::vector<std::string> lines = run_second(unique_title());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("fatal 1 ", 0), 0u) << lines[0];
    EXPECT_GE(std::stoi(lines[0].substr(8)), 1000); // it waited its second for the answer
    EXPECT_EQ(lines[1], "error Unable to write: CURRENT.DAT");
    EXPECT_EQ(second_code, 1);
    EXPECT_EQ(restore_requests(), 0);
    // The running copy's state file was left alone.
    EXPECT_TRUE(platform::fs::file_exists(run() + "/storedesk_app_state.ini"));
}

TEST_F(SingleCopyTest, ACopyUnderAnotherLoginTitleIsNotFound) {
    start_first("first");
    const std::vector<std::string> lines = run_second("Another title " + dir.path());
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].rfind("fatal 1 ", 0), 0u) << lines[0];
    EXPECT_EQ(restore_requests(), 0);
}

TEST_F(SingleCopyTest, TheProgramWithoutAMainMenuRecordEndsAfterItsStartAndCleansUp) {
    // An empty user table opens without the login window; with no main-menu record the
    // program then ends at once.
    write_system_ini("LoginName=" + unique_title() + "\r\n", "3=Other\r\n");
    testsupport::ChildProcess program;
    program.start("/usr/bin/env", {"-C", run(), "TMPDIR=" + dir.path(), "QT_QPA_PLATFORM=offscreen",
                                   build_paths::storedesk_program()});
    program.close_stdin();
    while (program.read_line(20000)) {
    }
    EXPECT_EQ(program.wait(), 0);
    EXPECT_TRUE(platform::fs::file_exists(run() + "/CURRENT.DAT"));
    EXPECT_FALSE(platform::fs::file_exists(run() + "/storedesk_app_state.ini"));
    // Nobody signed in: user 0 without a name.
    EXPECT_EQ(testsupport::read_whole_file(run() + "/UserInfo.dat"), "0\r\n\r\n");
}

// A copy is looked for on the user's own display only: on a second display a second store's
// copy starts and runs beside the first, while on the first display it finds the first.
TEST_F(SingleCopyTest, OnlyACopyOnTheSameDisplayIsFound) {
    testsupport::VirtualDisplay one, two;
    for (testsupport::VirtualDisplay* display : {&one, &two})
        if (const auto why = display->start()) GTEST_SKIP() << *why;
    // A second store's start directory: its own CURRENT.DAT, the same programs and data.
    const std::string other = dir.file("run2");
    testsupport::make_dirs(other);
    ASSERT_TRUE(platform::fs::copy_file(run() + "/SysTag.Dat", other + "/SysTag.Dat", true));
    auto start_on = [&](testsupport::ChildProcess& copy, const testsupport::VirtualDisplay& display,
                        const std::string& run_dir, const char* mode) {
        copy.start("/usr/bin/env", {"DISPLAY=" + display.name(), "QT_QPA_PLATFORM=xcb",
                                    testsupport::helper_path("COPY_PROGRAM"), run_dir, prog() + "/storedesk", mode,
                                    unique_title()});
    };
    start_on(first, one, run(), "first");
    ASSERT_EQ(first.read_line(), "ready");

    testsupport::ChildProcess beside;
    start_on(beside, two, other, "second");
    EXPECT_EQ(beside.read_line(), "ready");
    beside.write_line("quit");
    const auto ended = beside.read_line(20000);
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->rfind("ended 0 ", 0), 0u) << *ended;
    EXPECT_EQ(beside.wait(), 0);
    EXPECT_EQ(restore_requests(), 0);

    testsupport::ChildProcess same;
    start_on(same, one, other, "second");
    const auto line = same.read_line(20000);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->rfind("ended 0 ", 0), 0u) << *line;
    EXPECT_EQ(same.wait(), 0);
    EXPECT_EQ(restore_requests(), 1);
    // The first copy ends before its display does.
    first.write_line("quit");
    first.wait();
}

TEST(SingleCopyHandshake, IdentifiersBelow33AreIgnored) {
    const std::string title = "Handshake " + std::to_string(QCoreApplication::applicationPid());
    int restored = 0;
    bo::SingleCopyAnswerer answerer([&] { ++restored; }, [] { return 77LL; });
    ASSERT_TRUE(answerer.Listen(title));
    platform::FixedClock clock;
    // The answerer runs in this process's event loop, which the asking side pumps.
    EXPECT_FALSE(bo::AskRunningCopy(clock, 32, title, 200));
    EXPECT_EQ(answerer.RestoreRequests(), 0);
    EXPECT_TRUE(bo::AskRunningCopy(clock, 33, title, 1000));
    EXPECT_EQ(restored, 1);
    EXPECT_FALSE(bo::AskRunningCopy(clock, 40, title + " other", 1000));
}

} // namespace
} // namespace shell_test
