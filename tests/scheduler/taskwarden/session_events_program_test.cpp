// The real program in service mode refuses a Run Task whose event file others may write and
// runs the same event from a file only the suite's user and group may write.
#include <QCoreApplication>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "build_paths.h"
#include "child_process.h"
#include "platform/fs/files.h"
#include "platform/native/peer_channel.h"
#include "platform/time/clock.h"
#include "platform/ui/window_messages.h"
#include "scheduler/event_access.h"
#include "temp_dir.h"

namespace {

bool session_events_eventually(const std::function<bool()>& done, int timeout_ms = 8000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeout_ms);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

class SessionEventsProgramTest : public testsupport::DataDirTest {
protected:
    testsupport::TempDir sockets;
    std::string old_tmpdir, old_runtime;
    testsupport::ChildProcess service;

    void SetUp() override {
        if (const char* t = std::getenv("TMPDIR")) old_tmpdir = t;
        if (const char* r = std::getenv("XDG_RUNTIME_DIR")) old_runtime = r;
        ::setenv("TMPDIR", sockets.path().c_str(), 1);
        ::setenv("XDG_RUNTIME_DIR", sockets.path().c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        testsupport::write_text_file(dir.file("Preferences.ini"),
                                     "[Preferences]\r\nPDT=1\r\nLogFile=true\r\nLogFileName=" + log_path() +
                                         "\r\nLogEventsOnly=false\r\n");
        testsupport::make_dirs(dir.file("Events"));
        ::chmod(dir.file("Events").c_str(), 0770);
        testsupport::write_text_file(dir.file("helper"), "#!/bin/sh\necho ran > \"$1\"\n");
        ::chmod(dir.file("helper").c_str(), 0755);
        std::filesystem::copy_file(build_paths::taskwarden_program(), dir.file("taskwarden"),
                                   std::filesystem::copy_options::overwrite_existing);
    }
    void TearDown() override {
        if (service.running() && service.pid() > 0) {
            service.kill(SIGTERM);
            service.wait();
        }
        restore("TMPDIR", old_tmpdir);
        restore("XDG_RUNTIME_DIR", old_runtime);
    }
    static void restore(const char* name, const std::string& value) {
        if (value.empty())
            ::unsetenv(name);
        else
            ::setenv(name, value.c_str(), 1);
    }
    std::string log_path() const { return dir.file("tw.log"); }
    std::string log() const {
        return platform::fs::file_exists(log_path()) ? testsupport::read_whole_file(log_path()) : std::string();
    }
    // The log line of the event with that title, empty while there is none.
    std::string event_line(const std::string& title) const {
        std::istringstream lines(log());
        for (std::string line; std::getline(lines, line);)
            if (line.find(",Run Task (") != std::string::npos && line.find("," + title + ",") != std::string::npos)
                return line;
        return {};
    }
    void write_event(const std::string& cron_id, const std::string& title, const std::string& marker, mode_t mode) {
        platform::SystemClock clock;
        const std::string path = dir.file("Events/" + scheduler::EventFileName(cron_id, clock) + ".INI");
        testsupport::write_text_file(path, "[EventInfo]\r\nCronID=" + cron_id + "\r\nCronType=1\r\nTaskName=" +
                                               title + "\r\nRepeatType=0\r\nDate=01/01/28\r\nRunNowFlag=1\r\n"
                                               "UseCredentials=1\r\nProgramName=" + dir.file("helper") +
                                               "\r\nParams=" + marker + "\r\n");
        ::chmod(path.c_str(), mode);
    }
};

TEST_F(SessionEventsProgramTest, TheServiceRefusesAnEventFileOthersMayWriteAndRunsAPrivateOne) {
    const std::string open_marker = dir.file("open-ran"), private_marker = dir.file("private-ran");
    write_event("01/03/26 08:00:00", "open-job", open_marker, 0666);
    write_event("01/03/26 08:00:01", "private-job", private_marker, 0660);
    service.start(dir.file("taskwarden"), {"/SERVICE"});

    EXPECT_TRUE(session_events_eventually([&] { return platform::fs::file_exists(private_marker); })) << log();
    EXPECT_TRUE(session_events_eventually([&] { return !event_line("open-job").empty(); })) << log();
    EXPECT_NE(event_line("open-job").find("Refused: event file writable by others"), std::string::npos)
        << event_line("open-job");
    EXPECT_EQ(event_line("private-job").find("Refused"), std::string::npos) << event_line("private-job");
    EXPECT_FALSE(platform::fs::file_exists(open_marker));

    EXPECT_TRUE(platform::native::PeerChannel::post("taskwarden Service", platform::ui::WM_SCHEDULER_CLOSE, 0, 0));
    EXPECT_TRUE(session_events_eventually([&] {
        std::ifstream in("/proc/" + std::to_string(service.pid()) + "/stat");
        std::string pid, name, state;
        in >> pid >> name >> state;
        return !in || state == "Z";
    }));
    EXPECT_EQ(service.wait(), 0);
}

} // namespace
