// Process search by program name: the match rule over a fake table, and real children of
// a test program found by file name and ended.
#include "scheduler/process_search.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "child_process.h"
#include "platform/desktop/session_control.h"
#include "temp_dir.h"
#include "virtual_display.h"

namespace {

using platform::desktop::ProcProcessTable;
using platform::desktop::RecordingProcessTable;

struct MatchCase {
    const char* name;
    const char* path;
    bool matches;
};

TEST(ProcessSearchTest, NamesMatchThePathOrItsFileNameInAnyCaseOfAToZ) {
    const MatchCase cases[] = {
        {"NOTEPAD.EXE", "C:\\Windows\\notepad.exe", true},
        {"notepad", "C:\\Windows\\notepad.exe", false},
        {"c:\\windows\\NOTEPAD.exe", "C:\\Windows\\notepad.exe", true},
        {"backup", "/opt/tools/backup", true},
        {"/OPT/TOOLS/BACKUP", "/opt/tools/backup", true},
        {"tools/backup", "/opt/tools/backup", false},
        {"back*", "/opt/tools/backup", false},
        {"ÉDIT", "/opt/édit", false},
        {"éDIT", "/opt/édit", true},
        {"", "/opt/x", false},
    };
    for (const MatchCase& c : cases)
        EXPECT_EQ(scheduler::ProgramNameMatches(c.name, c.path), c.matches) << c.name << " / " << c.path;
}

TEST(ProcessSearchTest, KindsOverAFakeTable) {
    RecordingProcessTable table;
    table.list = {{10, "/opt/a/notepad.exe"}, {11, "/usr/bin/vi"}, {12, "/opt/b/NOTEPAD.EXE"}};
    EXPECT_EQ(scheduler::ProcessOperation(table, scheduler::kProcessExists, "notepad.exe"), 1);
    EXPECT_EQ(scheduler::ProcessOperation(table, scheduler::kProcessExists, "notepad"), 0);
    EXPECT_EQ(scheduler::FindProcessId(table, "NOTEPAD.exe"), 10);
    EXPECT_EQ(scheduler::FindProcessId(table, "emacs"), 0);
    EXPECT_EQ(scheduler::ProcessOperation(table, 9, "vi"), 0);
    bool terminal_services = true;
    table.list.push_back({13, "C:\\Windows\\system32\\winlogon.exe"});
    table.list.push_back({14, "C:\\Windows\\system32\\winlogon.exe"});
    EXPECT_EQ(scheduler::ProcessOperation(table, scheduler::kCountLogonProcesses, "", {}, &terminal_services),
              0);
    EXPECT_FALSE(terminal_services);
    // With a login manager the graphical sessions count: two turn the flag on, one off.
    platform::desktop::RecordingSessionControl logind;
    logind.sessions = {{"2", "ann", ":0", "", false}, {"5", "bob", ":1", "", true}};
    EXPECT_EQ(scheduler::ProcessOperation(table, scheduler::kCountLogonProcesses, "", {}, &terminal_services,
                                          &logind),
              2);
    EXPECT_TRUE(terminal_services);
    logind.sessions.pop_back();
    EXPECT_EQ(scheduler::ProcessOperation(table, scheduler::kCountLogonProcesses, "", {}, &terminal_services,
                                          &logind),
              1);
    EXPECT_FALSE(terminal_services);
    EXPECT_EQ(scheduler::ProcessOperation(table, scheduler::kProcessTerminateAll, "notepad.exe"), 1);
    EXPECT_EQ(table.terminated, (std::vector<std::int64_t>{10, 12}));
    EXPECT_EQ(scheduler::ProcessOperation(table, scheduler::kProcessTerminate, "notepad.exe"), 0);
}

TEST(ProcessSearchTest, AProcessThatCannotBeSignalledIsReported) {
    RecordingProcessTable table;
    table.list = {{20, "/opt/x/guarded"}};
    table.refused = {20};
    std::vector<std::string> lines;
    const auto log = [&](std::string_view text) { lines.emplace_back(text); };
    EXPECT_FALSE(scheduler::TerminateProcessById(table, 20, log));
    EXPECT_EQ(lines, (std::vector<std::string>{"Get Exit Code Process Failed"}));
    EXPECT_EQ(scheduler::ProcessOperation(table, scheduler::kProcessTerminate, "guarded", log), 0);
    EXPECT_EQ(lines.size(), 2u);
}

// Two children of a copy of /bin/sleep named "Backup.exe".
TEST(ProcessSearchTest, RealChildrenAreFoundByFileNameAndEnded) {
    testsupport::TempDir dir;
    const std::string program = dir.file("Backup.exe");
    std::filesystem::copy_file(std::filesystem::canonical("/bin/sleep"), program);
    ::chmod(program.c_str(), 0755);
    testsupport::ChildProcess one, two;
    one.start(program, {"30"});
    two.start(program, {"30"});
    ProcProcessTable table;
    EXPECT_TRUE(testsupport::wait_until(
        [&] { return scheduler::ProcessOperation(table, scheduler::kProcessExists, "BACKUP.EXE") == 1; },
        5000));
    EXPECT_EQ(scheduler::ProcessOperation(table, scheduler::kProcessExists, "BACKUP"), 0);
    EXPECT_EQ(scheduler::ProcessOperation(table, scheduler::kProcessExists, program), 1);
    const std::int64_t first = scheduler::FindProcessId(table, "backup.exe");
    EXPECT_TRUE(first == one.pid() || first == two.pid()) << first;
    EXPECT_EQ(first, std::min<std::int64_t>(one.pid(), two.pid()));
    EXPECT_EQ(scheduler::ProcessOperation(table, scheduler::kProcessTerminate, "backup.exe"), 1);
    EXPECT_EQ(one.wait(), 128 + SIGKILL);
    EXPECT_EQ(two.wait(), 128 + SIGKILL);
    EXPECT_EQ(scheduler::ProcessOperation(table, scheduler::kProcessExists, "backup.exe"), 0);
    EXPECT_EQ(scheduler::ProcessOperation(table, scheduler::kCountLogonProcesses, ""), 0);
}

} // namespace
