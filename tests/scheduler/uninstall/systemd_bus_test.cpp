// systemd's service control over a private bus where a stand-in manager (helpers/
// fake_systemd.cpp) answers: the configuration read, states, refusals and stops; then the
// built uninstaller pointed at that bus as its system bus stops both units.
#include "platform/desktop/service_control.h"

#include <QDBusConnection>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "build_paths.h"
#include "child_process.h"
#include "temp_dir.h"

namespace {

namespace desktop = platform::desktop;

// Each test gets its own message bus and its own fake manager on it. The manager's standard output
// doubles as a record of the stops and starts that reached it.
class UninstallBusTest : public ::testing::Test {
protected:
    testsupport::TempDir dir;
    testsupport::ChildProcess daemon;
    testsupport::ChildProcess manager;
    std::string address;

    void SetUp() override {
        if (!std::filesystem::exists("/usr/bin/dbus-daemon")) GTEST_SKIP() << "dbus-daemon is not installed";
        // With --nofork the started child is the daemon itself, so its pid can be signalled later.
        // --print-address=1 writes the address to standard output, where the next read picks it
        // up.
        daemon.start("/usr/bin/dbus-daemon", {"--session", "--nofork", "--nopidfile",
                                              "--address=unix:path=" + dir.file("bus"), "--print-address=1"});
        const std::optional<std::string> line = daemon.read_line(10000);
        ASSERT_TRUE(line.has_value());
        address = *line;
        manager.start(testsupport::helper_path("FAKE_SYSTEMD"), {address});
        // "ready" comes only after the name is taken, so no test can ask before the manager
        // answers.
        ASSERT_EQ(manager.read_line(10000), std::optional<std::string>("ready"));
    }
    void TearDown() override {
        // The manager goes first because it is a client of the daemon. After a skipped SetUp
        // neither child was started, hence the check before signalling.
        for (testsupport::ChildProcess* child : {&manager, &daemon})
            if (child->running() && child->pid() > 0) {
                child->kill(SIGTERM);
                child->wait();
            }
    }
};

TEST_F(UninstallBusTest, TheUnitsAreReadStoppedAndRefusedAsTheManagerSays) {
    desktop::SystemdServiceControl systemd(QDBusConnection::connectToBus(QString::fromStdString(address), "uninstall-test"));
    ASSERT_TRUE(systemd.reachable());
    desktop::ServiceConfig config;
    ASSERT_EQ(systemd.query("CronvaleService", &config), desktop::ServiceResult::ok);
    EXPECT_EQ(config.name, "CronvaleService.service");
    EXPECT_EQ(config.description, "Cronvale task scheduler service (taskwarden /SERVICE)");
    // The expected text is the fake's argument vector joined with a space.
    EXPECT_EQ(config.command_line, "/opt/cronvale/taskwarden /SERVICE");
    EXPECT_EQ(config.start, desktop::ServiceStartKind::automatic);
    EXPECT_EQ(config.account, "");
    EXPECT_EQ(config.dependencies, (std::vector<std::string>{"network.target"}));
    ASSERT_EQ(systemd.query("CronvaleServiceLogon", &config), desktop::ServiceResult::ok);
    // The fake reports this unit as "static", which maps to on_demand; "enabled" above maps to
    // automatic.
    EXPECT_EQ(config.start, desktop::ServiceStartKind::on_demand);
    EXPECT_EQ(config.account, "cronvale");
    EXPECT_EQ(systemd.query("NotHere", &config), desktop::ServiceResult::not_installed);
    EXPECT_EQ(systemd.stop("NotHere"), desktop::ServiceResult::not_installed);
    // The fake prints nothing for a refused or unknown unit, so the next line read from it further
    // down belongs to CronvaleService.
    EXPECT_EQ(systemd.stop("Guarded"), desktop::ServiceResult::access_denied);

    desktop::ServiceState state = desktop::ServiceState::stopped;
    ASSERT_EQ(systemd.state("CronvaleService", &state), desktop::ServiceResult::ok);
    EXPECT_EQ(state, desktop::ServiceState::running);
    EXPECT_EQ(systemd.stop("CronvaleService"), desktop::ServiceResult::ok);
    EXPECT_EQ(manager.read_line(5000), std::optional<std::string>("StopUnit CronvaleService.service"));
    ASSERT_EQ(systemd.state("CronvaleService", &state), desktop::ServiceResult::ok);
    // The fake leaves the unit in "deactivating", which is read as stopping rather than stopped.
    EXPECT_EQ(state, desktop::ServiceState::stopping);
    EXPECT_EQ(systemd.start("CronvaleService"), desktop::ServiceResult::ok);
    EXPECT_EQ(manager.read_line(5000), std::optional<std::string>("StartUnit CronvaleService.service"));
}

TEST_F(UninstallBusTest, TheBuiltUninstallerStopsBothUnitsOfItsSystemBus) {
    testsupport::TempDir sockets; // no engine of another run is reached
    const char* was_tmp = std::getenv("TMPDIR");
    // The value is copied at once because setenv below may invalidate the pointer that getenv
    // returned.
    const std::string old_tmp = was_tmp ? was_tmp : "";
    ::setenv("TMPDIR", sockets.path().c_str(), 1);
    ::setenv("DBUS_SYSTEM_BUS_ADDRESS", address.c_str(), 1);
    testsupport::ChildProcess uninstall;
    // The child takes over the environment at its start, so both variables can be put back right
    // after this call, before the exit is awaited.
    uninstall.start(build_paths::uninstall_program());
    ::unsetenv("DBUS_SYSTEM_BUS_ADDRESS");
    if (old_tmp.empty())
        ::unsetenv("TMPDIR");
    else
        ::setenv("TMPDIR", old_tmp.c_str(), 1);
    EXPECT_EQ(uninstall.wait(), 0);
    // Lines are read in the order the manager printed them, so these two checks also fix the
    // order: the engine's service first, then the logon helper.
    EXPECT_EQ(manager.read_line(5000), std::optional<std::string>("StopUnit CronvaleService.service"));
    EXPECT_EQ(manager.read_line(5000), std::optional<std::string>("StopUnit CronvaleServiceLogon.service"));
}

} // namespace
