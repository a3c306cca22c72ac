// The running processes from /proc: a child found by its program path and ended, entries
// that cannot be read left out, and the recording double.
#include "platform/desktop/process_table.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "child_process.h"
#include "temp_dir.h"
#include "virtual_display.h"

namespace {

using platform::desktop::ProcessInfo;
using platform::desktop::ProcProcessTable;
using platform::desktop::RecordingProcessTable;

bool table_lists(ProcProcessTable& table, std::int64_t pid, const std::string& path) {
    for (const ProcessInfo& p : table.processes())
        if (p.pid == pid) return p.program_path == path;
    return false;
}

TEST(ProcessTableTest, AChildIsListedWithItsProgramPathAndEndedByKill) {
    ProcProcessTable table;
    testsupport::ChildProcess child;
    const std::string sleeper = std::filesystem::canonical("/bin/sleep").string();
    child.start(sleeper, {"30"});
    EXPECT_TRUE(testsupport::wait_until([&] { return table_lists(table, child.pid(), sleeper); }, 5000));
    EXPECT_TRUE(table_lists(table, ::getpid(), std::filesystem::read_symlink("/proc/self/exe").string()));
    EXPECT_TRUE(table.can_signal(child.pid()));
    EXPECT_TRUE(table.terminate(child.pid()));
    EXPECT_EQ(child.wait(), 128 + SIGKILL);
    EXPECT_FALSE(table.can_signal(child.pid()));
    EXPECT_FALSE(table.can_signal(0));
    EXPECT_FALSE(table.terminate(-1));
}

TEST(ProcessTableTest, EntriesWithoutAReadableProgramAreLeftOut) {
    testsupport::TempDir proc;
    testsupport::make_dirs(proc.file("12"));
    std::filesystem::create_symlink("/usr/bin/a prog", proc.file("12/exe"));
    testsupport::make_dirs(proc.file("7"));
    std::filesystem::create_symlink("/opt/b (deleted)", proc.file("7/exe"));
    testsupport::make_dirs(proc.file("30")); // no link: another user's process
    testsupport::make_dirs(proc.file("self"));
    std::filesystem::create_symlink("/x", proc.file("self/exe"));
    ProcProcessTable table(proc.path());
    const std::vector<ProcessInfo> all = table.processes();
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].pid, 7);
    EXPECT_EQ(all[0].program_path, "/opt/b");
    EXPECT_EQ(all[1].pid, 12);
    EXPECT_EQ(all[1].program_path, "/usr/bin/a prog");
}

TEST(ProcessTableTest, TheDoubleEndsWhatItMaySignal) {
    RecordingProcessTable table;
    table.list = {{5, "/a"}, {6, "/b"}};
    table.refused = {6};
    EXPECT_TRUE(table.terminate(5));
    EXPECT_FALSE(table.terminate(6));
    EXPECT_EQ(table.terminated, (std::vector<std::int64_t>{5}));
    EXPECT_EQ(table.processes().size(), 1u);
}

} // namespace
