#include <gtest/gtest.h>

#include <filesystem>

#include "child_process.h"
#include "platform/native/single_copy.h"
#include "temp_dir.h"

namespace {

using platform::native::already_running_exit_code;
using platform::native::SingleCopyLock;
using testsupport::ChildProcess;

constexpr const char* single_copy_name = "Terminal Sale";

// Starts the holder helper on dir and returns what it printed first ("held"), or nullopt when
// it ended without a word.
std::optional<std::string> single_copy_start(ChildProcess& child, const testsupport::TempDir& dir) {
    child.start(testsupport::helper_path("SINGLE_COPY_HOLDER"), {dir.path(), single_copy_name});
    return child.read_line();
}

TEST(SingleCopyLock, OneHolderPerDirectoryAndNameUntilReleased) {
    testsupport::TempDir dir;
    testsupport::TempDir other_dir;
    auto first = std::make_unique<SingleCopyLock>(dir.path(), single_copy_name);
    ASSERT_TRUE(first->try_acquire());
    EXPECT_TRUE(first->try_acquire()) << "asking again while holding it";
    EXPECT_TRUE(std::filesystem::exists(first->path()));

    SingleCopyLock second(dir.path(), single_copy_name);
    EXPECT_FALSE(second.try_acquire());
    EXPECT_FALSE(second.held());

    SingleCopyLock other_name(dir.path(), "Back Office");
    EXPECT_TRUE(other_name.try_acquire());
    SingleCopyLock other_terminal(other_dir.path(), single_copy_name);
    EXPECT_TRUE(other_terminal.try_acquire());

    first.reset();
    EXPECT_TRUE(second.try_acquire()) << "the lock goes with its holder";
}

TEST(SingleCopyLock, MissingDirectoryIsNotHeld) {
    testsupport::TempDir dir;
    SingleCopyLock lock(dir.file("no/such/dir"), single_copy_name);
    EXPECT_FALSE(lock.try_acquire());
}

TEST(SingleCopyLock, SecondProcessEndsQuietlyWhileFirstRuns) {
    testsupport::TempDir dir;
    ChildProcess first;
    ASSERT_EQ(single_copy_start(first, dir), "held");

    ChildProcess second;
    EXPECT_EQ(single_copy_start(second, dir), std::nullopt) << "the second copy prints nothing";
    EXPECT_EQ(second.wait(), already_running_exit_code);

    SingleCopyLock here(dir.path(), single_copy_name);
    EXPECT_FALSE(here.try_acquire()) << "this process sees the child's lock too";

    first.close_stdin();
    EXPECT_EQ(first.wait(), 0);
    EXPECT_TRUE(here.try_acquire()) << "released when the first copy ends";

    ChildProcess third;
    EXPECT_EQ(single_copy_start(third, dir), std::nullopt);
    EXPECT_EQ(third.wait(), already_running_exit_code) << "a child sees this process's lock";
}

TEST(SingleCopyLock, LockOfKilledProcessIsTakenOver) {
    testsupport::TempDir dir;
    ChildProcess first;
    ASSERT_EQ(single_copy_start(first, dir), "held");
    first.kill(SIGKILL);
    EXPECT_EQ(first.wait(), 128 + SIGKILL);
    ASSERT_TRUE(std::filesystem::exists(dir.file(std::string(single_copy_name) + ".lock")))
        << "a killed holder leaves its lock file behind";

    ChildProcess second;
    EXPECT_EQ(single_copy_start(second, dir), "held");

    // And again in this process after that one is killed as well.
    second.kill(SIGKILL);
    second.wait();
    SingleCopyLock here(dir.path(), single_copy_name);
    EXPECT_TRUE(here.try_acquire());
}

} // namespace
