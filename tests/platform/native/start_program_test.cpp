// Starting a program file by its resolved path: arguments, working folder, environment
// additions and the process id; the refusals by kind; the recording double's calls.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/native/process_launcher.h"
#include "platform/time/clock.h"
#include "temp_dir.h"

namespace {

using platform::native::LaunchError;
using platform::native::LaunchFailure;
using platform::native::ProgramResolver;
using platform::native::QtProcessLauncher;
using platform::native::RecordingLauncher;

std::string start_program_read(const std::string& path) {
    return std::filesystem::exists(path) ? testsupport::read_whole_file(path) : std::string("<not written>");
}

bool start_program_eventually(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return done();
}

TEST(LauncherStartProgramTest, StartsThePathInItsFolderWithTheAddedEnvironment) {
    testsupport::TempDir dir;
    const std::string work = dir.file("work");
    testsupport::make_dirs(work);
    const std::string args_file = dir.file("args.txt");
    QtProcessLauncher launcher(ProgramResolver(dir.file("nowhere")), platform::system_clock(), [](int) {});
    // The helper writes its arguments to the file the added variable names; a relative
    // argument file would land in the working folder.
    const std::int64_t pid = launcher.start_program(testsupport::helper_path("ARGS"), {"/x", "a b"}, work,
                                                    {{"NATIVE_ARGS_FILE", args_file}});
    EXPECT_GT(pid, 0);
    EXPECT_TRUE(start_program_eventually([&] { return start_program_read(args_file) == "/x\na b\n"; }))
        << start_program_read(args_file);

    const std::string relative = work + "/rel.txt";
    launcher.start_program(testsupport::helper_path("ARGS"), {"here"}, work,
                           {{"NATIVE_ARGS_FILE", "rel.txt"}});
    EXPECT_TRUE(start_program_eventually([&] { return start_program_read(relative) == "here\n"; }));
    const auto own = std::filesystem::current_path();
    EXPECT_NE(own, std::filesystem::path(work)); // this process's folder never moved
}

TEST(LauncherStartProgramTest, RefusalsTellWhyByTheirKind) {
    testsupport::TempDir dir;
    testsupport::write_text_file(dir.file("plain.txt"), "text");
    QtProcessLauncher launcher(ProgramResolver(dir.path()), platform::system_clock(), [](int) {});
    struct Case {
        std::string path;
        std::string folder;
        LaunchFailure kind;
    };
    const Case cases[] = {
        {dir.file("missing"), "", LaunchFailure::NotFound},
        {dir.file("plain.txt"), "", LaunchFailure::NotExecutable},
        {dir.path(), "", LaunchFailure::NotExecutable},
        {testsupport::helper_path("ARGS"), dir.file("no-folder"), LaunchFailure::FolderMissing},
    };
    for (const Case& c : cases) {
        try {
            launcher.start_program(c.path, {}, c.folder);
            ADD_FAILURE() << c.path << " started";
        } catch (const LaunchError& error) {
            EXPECT_EQ(error.kind(), c.kind) << c.path << ": " << error.what();
            EXPECT_NE(std::string(error.what()).find(c.path), std::string::npos) << error.what();
        }
    }
}

TEST(LauncherStartProgramTest, TheRecordingDoubleRecordsAndAnswersPids) {
    RecordingLauncher launcher;
    launcher.script_pid(4242);
    std::vector<std::string> seen;
    launcher.set_on_call([&](const RecordingLauncher::Call& call) { seen.push_back(call.program); });
    EXPECT_EQ(launcher.start_program("/opt/a", {"1"}, "/work", {{"K", "V"}}), 4242);
    EXPECT_EQ(launcher.start_program("/opt/b", {}, ""), 1000);
    launcher.script_failure(LaunchFailure::NotFound);
    EXPECT_THROW(launcher.start_program("/opt/c", {}, ""), LaunchError);
    ASSERT_EQ(launcher.calls().size(), 3u);
    EXPECT_TRUE(launcher.calls()[0].direct);
    EXPECT_EQ(launcher.calls()[0].working_folder, "/work");
    EXPECT_EQ(launcher.calls()[0].environment.at("K"), "V");
    EXPECT_EQ(seen, (std::vector<std::string>{"/opt/a", "/opt/b", "/opt/c"}));
}

} // namespace
