// The real storedesk program on a demo store: it reaches its login window and stays there,
// and a second start on the same store ends at once, answered by the first.
#include <QElapsedTimer>

#include <sys/wait.h>

#include <thread>

#include "backoffice/shell/single_copy.h"
#include "build_paths.h"
#include "child_process.h"
#include "platform/fs/files.h"
#include "temp_dir.h"

namespace shell_test {
namespace {

bool still_running(pid_t pid) {
    int status = 0;
    return ::waitpid(pid, &status, WNOHANG) == 0;
}

TEST(StoreDeskDemoStore, TheProgramWaitsAtItsLoginAndASecondStartEndsAtOnce) {
    testsupport::TempDir tmp;
    const std::string store = tmp.file("ds");
    {
        testsupport::ChildProcess builder;
        builder.start(build_paths::demostore_program(), {store});
        builder.close_stdin();
        while (builder.read_line(60000)) {
        }
        ASSERT_EQ(builder.wait(), 0) << "the demo store builder failed in " << store;
    }
    const std::string office = store + "/office";
    // The single-copy socket lives in this test's own temporary folder, apart from other tests.
    const std::string sockets = tmp.file("s");
    testsupport::make_dirs(sockets);
    const std::vector<std::string> command = {"-C", office, "TMPDIR=" + sockets, "QT_QPA_PLATFORM=offscreen",
                                              build_paths::storedesk_program()};

    testsupport::ChildProcess first;
    first.start("/usr/bin/env", command);
    const std::string socket = sockets + "/" + bo::single_copy_server_name(bo::kDefaultLoginTitle);
    QElapsedTimer waited;
    waited.start();
    while (!platform::fs::file_exists(socket) && waited.elapsed() < 30000 && still_running(first.pid()))
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(platform::fs::file_exists(socket)) << "the back office never showed its login window";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ASSERT_TRUE(still_running(first.pid()));
    EXPECT_TRUE(platform::fs::file_exists(office + "/storedesk_app_state.ini"));
    EXPECT_FALSE(platform::fs::file_exists(office + "/UserInfo.dat")); // nobody signed in yet

    testsupport::ChildProcess second;
    QElapsedTimer second_run;
    second_run.start();
    second.start("/usr/bin/env", command);
    second.close_stdin();
    while (second.read_line(20000)) {
    }
    EXPECT_EQ(second.wait(), 0);
    // It waits at most a second for the answer; starting a Qt program takes its share too.
    EXPECT_LT(second_run.elapsed(), 3000);
    EXPECT_TRUE(still_running(first.pid()));
    EXPECT_TRUE(platform::fs::file_exists(office + "/storedesk_app_state.ini"));
}

} // namespace
} // namespace shell_test
