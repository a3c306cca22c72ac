// Tests of starting other programs from the register: real scripts in temporary folders that
// write down their arguments and working directory, a program that cannot start, and the
// register's window minimized around the wait.
#include "register/core/external_programs.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/fs/paths.h"
#include "platform/text/strings.h"
#include "register_fixture.h"

namespace {

class ExternalProgramsTest : public testsupport::RegisterContextTest {
protected:
    ExternalProgramsTest() {
        context.ProgramFileName = fx.ownPrograms + "/tillpoint";
        out = fx.root + "/out.txt";
    }

    // An executable script in the folder that writes its working directory and then each
    // argument on a line of out.txt.
    std::string recorder(const std::string& folder, const std::string& name, const std::string& tag) {
        const std::string path = folder + "/" + name;
        testsupport::write_text_file(
            path, "#!/bin/sh\n{ echo " + tag +
                      "; pwd; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '" + out + "'\n");
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
        return path;
    }
    std::vector<std::string> recorded() const {
        if (!std::filesystem::exists(out)) return {};
        return platform::split_text_lines(testsupport::read_whole_file(out));
    }

    std::string out;
};

TEST_F(ExternalProgramsTest, ABareNameRunsFromTheProgramFolderWithItsArgumentsUnchanged) {
    recorder(fx.ownPrograms, "mailer", "own");
    const std::vector<std::string> arguments{"two words", "say \"hi\" & 'bye'", "$HOME;ls"};
    ASSERT_TRUE(reg::RunProgramWait(context, "MAILER.EXE", arguments, 1, false));

    EXPECT_EQ(recorded(), (std::vector<std::string>{"own", platform::fs::resolve(fx.term), "two words",
                                                    "say \"hi\" & 'bye'", "$HOME;ls"}));
    EXPECT_EQ(fx.form.calls_of("MinimizeApplication").size(), 1u);
    EXPECT_EQ(fx.form.calls.back(), "RestoreApplication");
}

TEST_F(ExternalProgramsTest, ANameWithAFolderRunsAsGiven) {
    recorder(fx.ownPrograms, "labels", "own");
    const std::string other = recorder(fx.programs, "labels", "other");
    ASSERT_TRUE(reg::RunProgramWait(context, other, {}, 0, false));

    EXPECT_EQ(recorded(), (std::vector<std::string>{"other", platform::fs::resolve(fx.term)}));
    EXPECT_TRUE(fx.form.calls_of("MinimizeApplication").empty()) << "window mode 0 leaves the window";
}

TEST_F(ExternalProgramsTest, AFixedCommandLineIsSplitAtBlanks) {
    recorder(fx.ownPrograms, "terminal", "own");
    ASSERT_TRUE(reg::RunCommandLineWait(context, "terminal.bat  /q 2", 1, false));
    EXPECT_EQ(recorded(), (std::vector<std::string>{"own", platform::fs::resolve(fx.term), "/q", "2"}));
}

TEST_F(ExternalProgramsTest, AMissingProgramAnswersFalseAndLeavesTheWindowAlone) {
    EXPECT_FALSE(reg::RunProgramWait(context, "postwing", {"a@b.c"}, 1, false));
    EXPECT_FALSE(reg::RunProgramWait(context, fx.programs + "/postwing", {}, 1, true));
    EXPECT_TRUE(fx.form.calls_of("MinimizeApplication").empty());
    EXPECT_TRUE(fx.form.calls_of("RestoreApplication").empty());
}

TEST_F(ExternalProgramsTest, WithoutWaitingItAnswersAtOnce) {
    const int sleeps = fx.clock.sleeps();
    EXPECT_TRUE(reg::RunProgramWait(context, "/bin/sleep", {"1"}, 1, true));
    EXPECT_EQ(fx.clock.sleeps(), sleeps) << "no wait on the clock";
    EXPECT_TRUE(fx.form.calls_of("MinimizeApplication").empty());
}

TEST_F(ExternalProgramsTest, TheWaitLooksAgainEverySecondOfTheClock) {
    const std::string path = fx.ownPrograms + "/pause";
    testsupport::write_text_file(path, "#!/bin/sh\nsleep 0.2\n");
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    const std::int64_t start = fx.clock.ticks_ms();
    EXPECT_TRUE(reg::RunProgramWait(context, "pause", {}, 1, false));
    const std::int64_t waited = fx.clock.ticks_ms() - start;
    EXPECT_GT(waited, 0);
    EXPECT_EQ(waited % reg::kProgramWaitStepMs, 0);
}

struct WindowWaitCase {
    const char* name;
    bool running;
    int limitMs;
    int sleeps;
};

void PrintTo(const WindowWaitCase& c, std::ostream* os) {
    *os << c.name;
}

class WindowWaitTest : public testsupport::RegisterContextTest,
                       public ::testing::WithParamInterface<WindowWaitCase> {};

// The handle is a process id: this test's own process stands for a program still running.
TEST_P(WindowWaitTest, SleepsInStepsWhileTheProgramRunsUpToTheLimit) {
    const WindowWaitCase& c = GetParam();
    const std::int64_t handle = c.running ? static_cast<std::int64_t>(::getpid()) : 4194305;
    const int before = fx.clock.sleeps();
    reg::WaitForWindowClose(context, handle, c.limitMs);
    EXPECT_EQ(fx.clock.sleeps() - before, c.sleeps);
}

INSTANTIATE_TEST_SUITE_P(Handles, WindowWaitTest,
                         ::testing::Values(WindowWaitCase{"start_up_limit_pauses_once", true, 20, 1},
                                           WindowWaitCase{"limit_250_three_pauses", true, 250, 3},
                                           WindowWaitCase{"program_gone", false, 250, 0},
                                           WindowWaitCase{"no_limit_no_pause", true, 0, 0}),
                         [](const ::testing::TestParamInfo<WindowWaitCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(ExternalProgramsTest, AWindowWaitWithoutAHandleAnswersAtOnce) {
    const int before = fx.clock.sleeps();
    reg::WaitForWindowClose(context, 0, 1000);
    reg::WaitForWindowClose(context, -7, 1000);
    EXPECT_EQ(fx.clock.sleeps(), before);
}

} // namespace
