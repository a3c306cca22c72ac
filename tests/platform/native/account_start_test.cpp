// Starting a program as another account: as root the program runs with that account's user,
// group and supplementary groups; without root the start is refused with its reason; the
// recording double keeps the account.
#include <gtest/gtest.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/native/process_launcher.h"
#include "platform/time/clock.h"
#include "temp_dir.h"

namespace {

using platform::native::LaunchAccount;
using platform::native::LaunchError;
using platform::native::ProgramResolver;
using platform::native::QtProcessLauncher;

std::string account_start_read(const std::string& path) {
    return std::filesystem::exists(path) ? testsupport::read_whole_file(path) : std::string();
}

bool account_start_eventually(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!done() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return done();
}

LaunchAccount nobody_account() {
    LaunchAccount account;
    const passwd* entry = ::getpwnam("nobody");
    if (!entry) return account;
    account.name = "nobody";
    account.uid = entry->pw_uid;
    account.gid = entry->pw_gid;
    account.groups = {static_cast<std::int64_t>(entry->pw_gid)};
    return account;
}

TEST(LauncherAccountStartTest, AProgramStartedAsNobodyRunsWithNobodysIds) {
    if (::geteuid() != 0) GTEST_SKIP() << "starting as another account needs root";
    const LaunchAccount account = nobody_account();
    if (account.name.empty()) GTEST_SKIP() << "this machine has no account nobody";
    testsupport::TempDir dir;
    const std::string out = dir.file("ids.txt");
    ::chmod(dir.path().c_str(), 0777);
    QtProcessLauncher launcher(ProgramResolver(dir.path()), platform::system_clock(), [](int) {});
    const std::int64_t pid = launcher.start_program(
        "/bin/sh", {"-c", "echo $(id -u) $(id -g) $(id -G) $HOME > \"$IDS_OUT\""}, "/",
        {{"IDS_OUT", out}, {"HOME", "/nonexistent"}}, account);
    EXPECT_GT(pid, 0);
    const std::string expected = std::to_string(account.uid) + " " + std::to_string(account.gid) + " " +
                                 std::to_string(account.gid) + " /nonexistent\n";
    EXPECT_TRUE(account_start_eventually([&] { return account_start_read(out) == expected; }))
        << account_start_read(out) << " wanted " << expected;
}

TEST(LauncherAccountStartTest, AnAccountThatCannotBeTakenOnIsRefused) {
    testsupport::TempDir dir;
    QtProcessLauncher launcher(ProgramResolver(dir.path()), platform::system_clock(), [](int) {});
    LaunchAccount unknown;
    unknown.name = "ghost";
    EXPECT_THROW(launcher.start_program("/bin/true", {}, "", {}, unknown), LaunchError);
    if (::geteuid() == 0) {
        // Root can take any account on; a start folder the account cannot enter is refused.
        LaunchAccount account = nobody_account();
        if (account.name.empty()) GTEST_SKIP() << "this machine has no account nobody";
        ::chmod(dir.path().c_str(), 0700);
        try {
            launcher.start_program("/bin/true", {}, dir.path(), {}, account);
            ADD_FAILURE() << "started in a folder nobody cannot enter";
        } catch (const LaunchError& error) {
            EXPECT_NE(std::string(error.what()).find("its start folder could not be set"), std::string::npos)
                << error.what();
        }
    } else {
        LaunchAccount root;
        root.name = "root";
        root.uid = 0;
        root.gid = 0;
        EXPECT_THROW(launcher.start_program("/bin/true", {}, "", {}, root), LaunchError);
    }
}

TEST(LauncherAccountStartTest, TheRecordingLauncherKeepsTheAccount) {
    platform::native::RecordingLauncher launcher;
    LaunchAccount account;
    account.name = "ann";
    account.uid = 1234;
    launcher.start_program("/bin/true", {}, "", {}, account);
    ASSERT_EQ(launcher.calls().size(), 1u);
    EXPECT_EQ(launcher.calls()[0].account.name, "ann");
    EXPECT_EQ(launcher.calls()[0].account.uid, 1234);
}

} // namespace
