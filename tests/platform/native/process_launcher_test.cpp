#include "platform/native/process_launcher.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "platform/ini/ini_file.h"
#include "platform/time/clock.h"
#include "platform/ui/scripted_ui.h"
#include "temp_dir.h"

namespace {

using platform::native::LaunchError;
using platform::native::LaunchFailure;
using platform::native::LaunchTimeout;
using platform::native::ProgramResolver;
using platform::native::QtProcessLauncher;
using platform::native::RecordingLauncher;
using platform::native::split_command_line;
using testsupport::helper_path;
using testsupport::read_whole_file;
using testsupport::TempDir;
using testsupport::write_text_file;

struct LauncherSplitCase {
    std::string text;
    std::vector<std::string> words;
};

void PrintTo(const LauncherSplitCase& c, std::ostream* os) {
    *os << "[" << c.text << "]";
}

class LauncherSplitTest : public ::testing::TestWithParam<LauncherSplitCase> {};

TEST_P(LauncherSplitTest, SplitsTheWindowsWay) {
    EXPECT_EQ(split_command_line(GetParam().text), GetParam().words);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, LauncherSplitTest,
    ::testing::Values(LauncherSplitCase{"dayseal.exe /Q", {"dayseal.exe", "/Q"}},
                      LauncherSplitCase{"  QFEPOS.EXE \t /LRUN  ", {"QFEPOS.EXE", "/LRUN"}},
                      LauncherSplitCase{"prog \"two words\" x", {"prog", "two words", "x"}},
                      LauncherSplitCase{"prog a\"b c\"d", {"prog", "ab cd"}},
                      LauncherSplitCase{"prog \"\" end", {"prog", "", "end"}},
                      LauncherSplitCase{"prog \"say \"\"hi\"\"\"", {"prog", "say \"hi\""}},
                      LauncherSplitCase{"prog \"open to the end", {"prog", "open to the end"}},
                      LauncherSplitCase{"prog C:\\dir\\file.txt", {"prog", "C:\\dir\\file.txt"}},
                      LauncherSplitCase{"   ", {}}));

// A program directory holding "dayseal" (the argument-writing helper) and "slow" (the
// sleeper), and the file the helper writes its arguments to.
class LauncherProgramsTest : public ::testing::Test {
protected:
    void SetUp() override {
        programs = dir.file("programs");
        testsupport::make_dirs(programs);
        args_helper = helper_path("ARGS");
        sleeper = helper_path("SLEEPER");
        ASSERT_FALSE(args_helper.empty());
        ASSERT_FALSE(sleeper.empty());
        std::filesystem::create_symlink(args_helper, programs + "/dayseal");
        std::filesystem::create_symlink(sleeper, programs + "/slow");
        args_file = dir.file("args.txt");
        setenv("NATIVE_ARGS_FILE", args_file.c_str(), 1);
    }
    void TearDown() override { unsetenv("NATIVE_ARGS_FILE"); }

    std::string written_args() const {
        return std::filesystem::exists(args_file) ? read_whole_file(args_file) : std::string("<not written>");
    }

    TempDir dir;
    std::string programs;
    std::string args_helper;
    std::string sleeper;
    std::string args_file;
};

TEST_F(LauncherProgramsTest, RunsAWindowsNamedProgramAndAnswersItsExitCodeWhilePumping) {
    platform::ui::ScriptedUi ui;
    int pumps = 0;
    ui.set_pump([&](int) { ++pumps; });
    QtProcessLauncher launcher(ProgramResolver(programs), platform::system_clock(), ui);

    // The program sleeps a little so the wait has to pump at least once.
    EXPECT_EQ(launcher.run_command("DaySeal.EXE /Q --sleep=300 --exit=7", 10000), 7);
    EXPECT_EQ(written_args(), "/Q\n--sleep=300\n--exit=7\n");
    EXPECT_GT(pumps, 0);

    EXPECT_EQ(launcher.run_command("dayseal.exe", 10000), 0);
    EXPECT_EQ(written_args(), "");

    try {
        launcher.run_command("dayseal.exe --crash", 10000);
        FAIL() << "a crash was answered as an exit code";
    } catch (const LaunchError& e) {
        EXPECT_NE(std::string(e.what()).find("dayseal.exe"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("abnormally"), std::string::npos) << e.what();
    }
}

TEST_F(LauncherProgramsTest, ProgramsSectionOfTheIniFileMapsNames) {
    const std::string ini_path = dir.file("suite.ini");
    write_text_file(ini_path,
                    "[Programs]\nLABELS=" + args_helper + "\nGONE=" + dir.file("nowhere/gone") + "\n");
    platform::IniFile ini(ini_path);
    QtProcessLauncher launcher(ProgramResolver::from_ini(dir.file("empty"), ini), platform::system_clock());

    EXPECT_EQ(launcher.run_command("labels.bat first --exit=3", 10000), 3);
    EXPECT_EQ(written_args(), "first\n--exit=3\n");

    try {
        launcher.run_command("GONE.EXE", 10000);
        FAIL() << "a mapped program that does not exist was run";
    } catch (const LaunchError& e) {
        EXPECT_NE(std::string(e.what()).find("GONE.EXE"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find(dir.file("nowhere/gone")), std::string::npos) << e.what();
    }
}

TEST_F(LauncherProgramsTest, ArgumentsHoldingBlanksAndQuotesArriveUnchanged) {
    int pumps = 0;
    QtProcessLauncher launcher(ProgramResolver(programs), platform::system_clock(), [&](int) { ++pumps; });

    const std::vector<std::string> list = {"two words", "with \"quotes\"", "", "$HOME", "a;b|c > d", "*"};
    EXPECT_EQ(launcher.run_and_wait("dayseal.exe", list, 10000), 0);
    EXPECT_EQ(written_args(), "two words\nwith \"quotes\"\n\n$HOME\na;b|c > d\n*\n");

    EXPECT_EQ(launcher.run_command("dayseal.exe \"two words\" \"say \"\"hi\"\"\" $HOME --exit=2", 10000), 2);
    EXPECT_EQ(written_args(), "two words\nsay \"hi\"\n$HOME\n--exit=2\n");
}

TEST_F(LauncherProgramsTest, ProgramOutlivingItsTimeOutIsReportedAndEnded) {
    platform::FixedClock clock;
    int pumps = 0;
    QtProcessLauncher launcher(ProgramResolver(programs), clock, [&](int) { ++pumps; });

    auto started = std::chrono::steady_clock::now();
    try {
        launcher.run_and_wait("SLOW.EXE", {"60000"}, 500);
        FAIL() << "the time-out was not reported";
    } catch (const LaunchTimeout& e) {
        EXPECT_NE(std::string(e.what()).find("SLOW.EXE"), std::string::npos) << e.what();
    }
    // The fixed clock ran the deadline without real waiting, and the child was killed rather
    // than waited for.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20));
    EXPECT_GE(clock.ticks_ms(), 500);
    EXPECT_GT(pumps, 0);

    // A real short time-out as well.
    QtProcessLauncher real(ProgramResolver(programs), platform::system_clock(), [](int) {});
    EXPECT_THROW(real.run_command("slow.exe 60000", 200), LaunchTimeout);
    EXPECT_EQ(real.run_command("slow.exe 10", 10000), 0);
}

TEST_F(LauncherProgramsTest, MissingOrRefusedProgramsAreReportedByName) {
    write_text_file(programs + "/notes", "not a program");
    ProgramResolver resolver(programs);
    struct Case {
        std::string name;
        std::string expected;
    };
    const std::vector<Case> cases = {
        {"nothere.exe", "not found in " + programs},
        {"NOTES.TXT", "cannot be run"}, // present but not executable
        {"../dayseal", "refused"},
        {"sub/dayseal.exe", "refused"},
        {"sub\\dayseal.exe", "refused"},
        {"..dayseal", "refused"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        try {
            resolver.resolve(c.name);
            FAIL() << "resolved";
        } catch (const LaunchError& e) {
            EXPECT_NE(std::string(e.what()).find(c.name), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
        }
    }
    QtProcessLauncher launcher(resolver, platform::system_clock(), [](int) {});
    EXPECT_THROW(launcher.run_command("nothere.exe /Q", 1000), LaunchError);
    EXPECT_THROW(launcher.start_detached_command("nothere.exe /Q"), LaunchError);
    EXPECT_THROW(launcher.run_command("  ", 1000), LaunchError);
}

// A program directory where names differ only by their extension or their case.
struct ResolveCase {
    const char* name;
    platform::native::NameMatch match;
    std::string found;          // the file taken, else empty
    LaunchFailure failure = LaunchFailure::Other;
};

void PrintTo(const ResolveCase& c, std::ostream* os) {
    *os << c.name << (c.match == platform::native::NameMatch::AnyExtension ? " (any extension)" : " (strict)");
}

class ResolverNamesTest : public ::testing::TestWithParam<ResolveCase> {
protected:
    void SetUp() override {
        for (const char* program : {"pair", "pair.sh", "tool.sh", "python3", "python3.11", "tidy", "backup",
                                    "readme", "Mixed.sh", "mixed.sh", "Quiet.SH"}) {
            write_text_file(dir.file(program), "#!/bin/sh\nexit 0\n");
            std::filesystem::permissions(dir.file(program), std::filesystem::perms::owner_all);
        }
        write_text_file(dir.file("readme.txt"), "a document");
    }
    TempDir dir;
};

TEST_P(ResolverNamesTest, TheFileNamedIsTheFileTaken) {
    const ResolveCase& c = GetParam();
    const ProgramResolver resolver(dir.path(), {}, c.match);
    if (!c.found.empty()) {
        EXPECT_EQ(resolver.resolve(c.name), dir.file(c.found));
        return;
    }
    try {
        const std::string taken = resolver.resolve(c.name);
        ADD_FAILURE() << "took " << taken;
    } catch (const LaunchError& e) {
        EXPECT_EQ(e.kind(), c.failure) << e.what();
        EXPECT_NE(std::string(e.what()).find(c.name), std::string::npos) << e.what();
    }
}

constexpr auto kAny = platform::native::NameMatch::AnyExtension;
constexpr auto kStrict = platform::native::NameMatch::WindowsProgramsOnly;

INSTANTIATE_TEST_SUITE_P(
    Names, ResolverNamesTest,
    ::testing::Values(ResolveCase{"pair.sh", kStrict, "pair.sh"}, ResolveCase{"pair.sh", kAny, "pair.sh"},
                      ResolveCase{"pair", kStrict, "pair"}, ResolveCase{"tool.sh", kStrict, "tool.sh"},
                      ResolveCase{"tool.sh", kAny, "tool.sh"}, ResolveCase{"python3.11", kStrict, "python3.11"},
                      ResolveCase{"python3.11", kAny, "python3.11"}, ResolveCase{"python3", kStrict, "python3"},
                      // A Windows program name finds the Linux build without the extension.
                      ResolveCase{"TIDY.EXE", kStrict, "tidy"}, ResolveCase{"backup.bat", kStrict, "backup"},
                      ResolveCase{"Backup.Cmd", kAny, "backup"},
                      // Any other extension finds only the file carrying it.
                      ResolveCase{"tidy.sh", kStrict, "", LaunchFailure::NotFound},
                      ResolveCase{"tidy.sh", kAny, "tidy"},
                      ResolveCase{"python3.12", kStrict, "", LaunchFailure::NotFound},
                      // A document beside a program of its stem is not swapped for the program.
                      ResolveCase{"readme.txt", kStrict, "", LaunchFailure::NotExecutable},
                      ResolveCase{"readme.txt", kAny, "", LaunchFailure::NotExecutable},
                      // Case: the spelling as written first, else the first in byte order.
                      ResolveCase{"mixed.sh", kStrict, "mixed.sh"}, ResolveCase{"MIXED.SH", kStrict, "Mixed.sh"},
                      ResolveCase{"quiet.sh", kStrict, "Quiet.SH"}));

TEST_F(LauncherProgramsTest, DetachedProgramRunsOnItsOwn) {
    QtProcessLauncher launcher(ProgramResolver(programs), platform::system_clock(), [](int) {});
    launcher.start_detached_command("DAYSEAL.EXE detached \"a b\"");
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (written_args() != "detached\na b\n" && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(written_args(), "detached\na b\n");
}

const char* launch_failure_name(LaunchFailure kind) {
    switch (kind) {
    case LaunchFailure::NotFound:
        return "NotFound";
    case LaunchFailure::FolderMissing:
        return "FolderMissing";
    case LaunchFailure::NotExecutable:
        return "NotExecutable";
    case LaunchFailure::Other:
        break;
    }
    return "Other";
}

// The kind of the LaunchError a start throws (Other with a failure note when none is thrown).
LaunchFailure launch_failure_of(const std::function<void()>& start) {
    try {
        start();
    } catch (const LaunchError& e) {
        return e.kind();
    }
    ADD_FAILURE() << "the program started";
    return LaunchFailure::Other;
}

TEST_F(LauncherProgramsTest, FailedStartsTellWhyByTheirKind) {
    // A folder named like the program, and a file that may be executed but is no program.
    testsupport::make_dirs(programs + "/nightwork2");
    write_text_file(programs + "/garbled", "\x01\x02\x03 no program format");
    std::filesystem::permissions(programs + "/garbled", std::filesystem::perms::owner_all);
    const std::string missing_folder = dir.file("no such folder");
    struct Case {
        const char* name;
        std::function<void()> start;
        LaunchFailure kind;
    };
    QtProcessLauncher launcher(ProgramResolver(programs), platform::system_clock(), [](int) {});
    QtProcessLauncher in_missing_folder(ProgramResolver(missing_folder), platform::system_clock(),
                                        [](int) {});
    QtProcessLauncher from_missing_start(ProgramResolver(programs), platform::system_clock(), [](int) {});
    from_missing_start.set_working_directory(missing_folder);
    const std::vector<Case> cases = {
        {"missing name", [&] { launcher.start_detached("nothere.exe", {}); }, LaunchFailure::NotFound},
        {"missing name, waited", [&] { launcher.run_and_wait("nothere", {}, 1000); },
         LaunchFailure::NotFound},
        {"program folder missing", [&] { in_missing_folder.start_detached("dayseal.exe", {}); },
         LaunchFailure::FolderMissing},
        {"start folder missing", [&] { from_missing_start.start_detached("dayseal.exe", {}); },
         LaunchFailure::FolderMissing},
        {"start folder missing, waited", [&] { from_missing_start.run_and_wait("dayseal", {}, 1000); },
         LaunchFailure::FolderMissing},
        {"a folder named as the program", [&] { launcher.start_detached("nightwork2.Exe", {"/B"}); },
         LaunchFailure::NotExecutable},
        {"no program format", [&] { launcher.start_detached("garbled", {}); }, LaunchFailure::NotExecutable},
        {"no program format, waited", [&] { launcher.run_and_wait("garbled", {}, 1000); },
         LaunchFailure::NotExecutable},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_STREQ(launch_failure_name(launch_failure_of(c.start)), launch_failure_name(c.kind));
    }
    // Refused names and a crash are no particular kind.
    EXPECT_EQ(launch_failure_of([&] { launcher.start_detached("../dayseal", {}); }), LaunchFailure::Other);
    EXPECT_EQ(launch_failure_of([&] { launcher.run_and_wait("dayseal", {"--crash"}, 10000); }),
              LaunchFailure::Other);
}

TEST(LauncherProcessTest, ProcessRunningKnowsThisProcessAndNoImpossibleOne) {
    EXPECT_TRUE(platform::native::process_running(::getpid()));
    EXPECT_FALSE(platform::native::process_running(0));
    EXPECT_FALSE(platform::native::process_running(-4));
    // Above the kernel's largest process id (2^22): never a running process.
    EXPECT_FALSE(platform::native::process_running(4194305));
    EXPECT_FALSE(platform::native::process_running(std::int64_t{1} << 40));
}

TEST(LauncherRecordingTest, RecordsCallsAndAnswersScriptedExitCodes) {
    RecordingLauncher launcher;
    launcher.script_exit_code(4);
    launcher.script_exit_code(9);
    EXPECT_EQ(launcher.run_command("dayseal.exe /Q", 1500), 4);
    launcher.start_detached_command("LABELS.BAT \"two words\"");
    EXPECT_EQ(launcher.run_and_wait("QFEPOS.EXE", {"/LRUN"}, 0), 9);
    EXPECT_EQ(launcher.run_command("dayseal.exe", 10), 0);

    const auto& calls = launcher.calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_TRUE(calls[0].waited);
    EXPECT_EQ(calls[0].program, "dayseal.exe");
    EXPECT_EQ(calls[0].arguments, std::vector<std::string>{"/Q"});
    EXPECT_EQ(calls[0].timeout_ms, 1500);
    EXPECT_FALSE(calls[1].waited);
    EXPECT_EQ(calls[1].program, "LABELS.BAT");
    EXPECT_EQ(calls[1].arguments, std::vector<std::string>{"two words"});
    EXPECT_EQ(calls[2].program, "QFEPOS.EXE");
    EXPECT_EQ(calls[2].arguments, std::vector<std::string>{"/LRUN"});
}

TEST(LauncherRecordingTest, ScriptedFailuresAreThrownInOrderWithTheirKind) {
    RecordingLauncher launcher;
    launcher.script_failure(LaunchFailure::NotFound);
    launcher.script_failure(LaunchFailure::FolderMissing);
    launcher.script_failure(LaunchFailure::NotExecutable);
    for (LaunchFailure kind :
         {LaunchFailure::NotFound, LaunchFailure::FolderMissing, LaunchFailure::NotExecutable}) {
        SCOPED_TRACE(launch_failure_name(kind));
        EXPECT_EQ(launch_failure_of([&] { launcher.start_detached("nightwork2", {"/B"}); }), kind);
    }
    launcher.start_detached("nightwork2", {"/B"});
    EXPECT_EQ(launcher.calls().size(), 4u) << "failed calls are recorded too";
}

} // namespace
