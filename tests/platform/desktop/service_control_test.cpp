// The system's services: unit names, the unsupported implementation, systemd's (whatever this
// machine offers) and the recording fake the uninstaller's tests stand on.
#include "platform/desktop/service_control.h"

#include <gtest/gtest.h>

#include <string>

namespace platform::desktop {
namespace {

TEST(ServiceControlTest, ServiceNamesAreUnitsOfTheirName) {
    struct Case {
        const char* service;
        const char* unit;
    };
    for (const Case& c : {Case{"CronvaleService", "CronvaleService.service"},
                          Case{"CronvaleServiceLogon", "CronvaleServiceLogon.service"},
                          Case{"CronvaleService.service", "CronvaleService.service"},
                          Case{"multi-user.target", "multi-user.target"}, Case{".service", ".service.service"}})
        EXPECT_EQ(unit_name(c.service), c.unit) << c.service;
}

TEST(ServiceControlTest, WithoutAManagerEveryCallAnswersUnreachable) {
    UnsupportedServiceControl none;
    ServiceConfig config;
    ServiceState state = ServiceState::running;
    EXPECT_FALSE(none.reachable());
    EXPECT_EQ(none.query("CronvaleService", &config), ServiceResult::unreachable);
    EXPECT_EQ(none.state("CronvaleService", &state), ServiceResult::unreachable);
    EXPECT_EQ(none.stop("CronvaleService"), ServiceResult::unreachable);
    EXPECT_EQ(none.start("CronvaleService"), ServiceResult::unreachable);
}

TEST(ServiceControlTest, SystemdAnswersForAUnitThatIsNotInstalled) {
    SystemdServiceControl systemd;
    const ServiceResult expected = systemd.reachable() ? ServiceResult::not_installed : ServiceResult::unreachable;
    EXPECT_EQ(systemd.query("CronvaleServiceNotInstalledHere", nullptr), expected);
    EXPECT_EQ(systemd.stop("CronvaleServiceNotInstalledHere"), expected);
    // The opened control is systemd's only when it answers.
    EXPECT_EQ(open_service_control()->reachable(), systemd.reachable());
}

TEST(ServiceControlTest, TheRecordingFakeAppliesStopsAndStarts) {
    RecordingServiceControl fake;
    ServiceConfig config;
    config.description = "engine";
    fake.install("CronvaleService", config);
    ServiceConfig read;
    EXPECT_EQ(fake.query("CronvaleService", &read), ServiceResult::ok);
    EXPECT_EQ(read.name, "CronvaleService.service");
    EXPECT_EQ(read.description, "engine");
    EXPECT_EQ(fake.query("CronvaleServiceLogon", &read), ServiceResult::not_installed);
    EXPECT_EQ(fake.stop("CronvaleService"), ServiceResult::ok);
    ServiceState state = ServiceState::running;
    EXPECT_EQ(fake.state("CronvaleService", &state), ServiceResult::ok);
    EXPECT_EQ(state, ServiceState::stopping);
    fake.units["CronvaleService.service"].state = ServiceState::stopped;
    EXPECT_EQ(fake.stop("CronvaleService"), ServiceResult::not_active);
    EXPECT_EQ(fake.start("CronvaleService"), ServiceResult::ok);
    fake.units["CronvaleService.service"].stop_answer = ServiceResult::access_denied;
    EXPECT_EQ(fake.stop("CronvaleService"), ServiceResult::access_denied);
    fake.manager_up = false;
    EXPECT_EQ(fake.stop("CronvaleService"), ServiceResult::unreachable);
    EXPECT_EQ(fake.calls.size(), 8u);
    EXPECT_EQ(fake.calls.front(), (RecordingServiceControl::Call{"query", "CronvaleService.service"}));
}

} // namespace
} // namespace platform::desktop
