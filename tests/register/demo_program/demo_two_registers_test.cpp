// Two real register programs of one demo store started at the same moment, terminals 1 and 2
// on the store's one data directory: each builds its own work tables in its terminal folder,
// so neither trips over the other's, and both reach the cashier's sign-in. A few rounds, since
// the two starts interleave differently each time.
#include <gtest/gtest.h>

#include <csignal>

#include <optional>
#include <string>

#include "build_paths.h"
#include "child_process.h"
#include "demo_program_fixture.h"
#include "platform/fs/files.h"
#include "platform/ini/ini_file.h"

namespace {

using namespace demo_program;

constexpr int kTwoRegistersRounds = 8;

class DemoTwoRegistersTest : public DemoProgramTest {
protected:
    std::string terminal(int n) const { return store + "/term" + std::to_string(n); }
    void start_terminal(testsupport::ChildProcess& program, int n) {
        platform::IniFile(terminal(n) + "/tillpoint.INI").WriteString("Diagnostic", "LogFile", "YES");
        program.start(*env_path,
                      {"-C", terminal(n), "QT_QPA_PLATFORM=xcb", "DISPLAY=" + display, build_paths::tillpoint_program()});
        program.close_stdin();
    }
    static void end(testsupport::ChildProcess& program) {
        if (program.pid() > 0) program.kill(SIGKILL);
        program.wait();
    }
    static void clear_logs(const std::string& folder) {
        for (const std::string& name : platform::fs::list_directory(folder))
            if (name.rfind("ZuzLog", 0) == 0) platform::fs::remove_file(folder + "/" + name);
    }
};

TEST_F(DemoTwoRegistersTest, TwoRegistersStartedTogetherBothReachTheSignIn) {
    if (const std::optional<std::string> reason = start_display()) GTEST_SKIP() << *reason;
    ASSERT_TRUE(build_store()) << "the demo store builder failed in " << store;
    for (int round = 1; round <= kTwoRegistersRounds; ++round) {
        clear_logs(terminal(1));
        clear_logs(terminal(2));
        testsupport::ChildProcess first, second;
        start_terminal(first, 1);
        start_terminal(second, 2);
        for (int n : {1, 2}) {
            // Phase 14 opens the sign-in, after every work table has been made and opened.
            EXPECT_TRUE(demo_program_wait(
                [&] { return demo_program_log_text(terminal(n)).find("phase 14") != std::string::npos; }, 30000))
                << "round " << round << ": terminal " << n << " did not reach its sign-in"
                << demo_program_log_tail(terminal(n));
            const std::string log = demo_program_log_text(terminal(n));
            EXPECT_EQ(log.find("Except"), std::string::npos) << "round " << round << ", terminal " << n << ":\n"
                                                             << log;
        }
        end(first);
        end(second);
        if (HasFailure()) break;
    }
    // Each register's work tables are in its own folder; the data directory keeps none of them.
    for (int n : {1, 2})
        for (const char* table : {"SNTEMP.DBF", "PCodeSerialNumber.DBF"})
            EXPECT_TRUE(platform::fs::file_exists(terminal(n) + "/" + table)) << "terminal " << n << ": " << table;
    EXPECT_FALSE(platform::fs::file_exists(store + "/data/PCodeSerialNumber.DBF"));
}

} // namespace
