// The service manager's stand-in over a recording service control, and the service component
// over it: handles, configuration read and written, controls, the database lock and the
// property rules while connections are open.
#include "platform/desktop/service_control.h"
#include "scheduler/nt/nt_common.h"
#include "scheduler/nt/nt_service.h"
#include "scheduler/nt/service_manager.h"
#include "scheduler/nt/system_bindings.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace scheduler {
namespace {

namespace desktop = platform::desktop;

// One ChangeServiceConfigA call as the stand-in saw it.
struct SvcChangeCall {
    DWORD type = 0, start = 0, error_control = 0;
    std::string binary, load_order;
    // Absent when the caller passed no tag address; otherwise the value found at that address.
    std::optional<DWORD> tag;
    std::vector<std::string> dependencies;
    std::string start_name;
    // Absent stands for a null pointer, which the call reads as "no change"; an empty string would
    // be a value of its own.
    std::optional<std::string> password, display;
};

class SvcFixture : public ::testing::Test {
protected:
    // Shared with the entries built in bind, so a test can move a unit to another state and look
    // at the recorded calls while the component is in use.
    std::shared_ptr<desktop::RecordingServiceControl> control = std::make_shared<desktop::RecordingServiceControl>();
    std::vector<SvcChangeCall> changes;
    int failing_closes = 0; // the next closes that fail
    // Held by the fixture so that the bindings outlive the components a test body builds on them.
    std::unique_ptr<SystemBindings> bindings;

    void SetUp() override {
        desktop::ServiceConfig engine;
        // The tests expect these values word for word; the description is what the service shows
        // as its display name.
        engine.description = "Cronvale task scheduler service (taskwarden /SERVICE)";
        engine.command_line = "/opt/cronvale/taskwarden /SERVICE";
        engine.start = desktop::ServiceStartKind::automatic;
        engine.dependencies = {"network.target", "systemd-logind.service"};
        control->install("CronvaleService", engine);
    }
    // The stand-in, with ChangeServiceConfigA recording (and failing with 50 as the stand-in
    // does) and closes that fail on request.
    const SystemBindings& bind(bool record_changes = true) {
        SystemLibraries libraries = LibrariesWithServiceManager(control);
        EntryTable extra;
        if (record_changes)
            extra.add<entry::ChangeServiceConfigA>(
                "ChangeServiceConfigA", [this](SC_HANDLE, DWORD type, DWORD start, DWORD error_control,
                                               const char* binary, const char* load_order, DWORD* tag,
                                               const char* dependencies, const char* start_name,
                                               const char* password, const char* display) -> BOOL {
                    // The text pointers here are copied without a check and must not be null. Tag,
                    // password and display may be, so they are filled in only when given.
                    SvcChangeCall c{type, start, error_control, binary, load_order, {}, {}, start_name, {}, {}};
                    if (tag) c.tag = *tag;
                    // The dependencies arrive as strings that each end in a null, with an empty
                    // one closing the block; the block size bounds the scan.
                    MultiSzToStrings(dependencies, kDependencyBlockSize, &c.dependencies);
                    if (password) c.password = password;
                    if (display) c.display = display;
                    changes.push_back(c);
                    // Success lets the component keep its new value. With record_changes false
                    // this entry is not added, and the write is refused with 50.
                    return 1;
                });
        const EntryTable standard = ServiceManagerEntries(control);
        const std::any* close = standard.find("CloseServiceHandle");
        // The function is copied out of the table, because close points into standard, which ends
        // with this call, while the lambda lives on in the bindings.
        auto real_close = std::any_cast<std::function<entry::CloseServiceHandle>>(*close);
        extra.add<entry::CloseServiceHandle>("CloseServiceHandle", [this, real_close](SC_HANDLE h) -> BOOL {
            if (failing_closes > 0) {
                --failing_closes;
                // The last error must be set before 0 is returned: the component builds its
                // message, "5: access denied", from it.
                set_last_error(kErrorAccessDenied);
                return 0;
            }
            return real_close(h);
        });
        libraries.add("advapi32.dll", standard);
        // Added after the standard table under the same name, so that its entries replace those
        // and the rest stay usable. The other order would bring the original close back.
        libraries.add("advapi32.dll", extra);
        BindingOptions options;
        options.libraries = std::move(libraries);
        // A further call of bind destroys the bindings that earlier components may still refer to.
        // A test with a second component therefore builds it from *bindings.
        bindings = std::make_unique<SystemBindings>(std::move(options));
        return *bindings;
    }
};

// The prefix keeps a platform::Error apart from an ENTException, so an error of the wrong kind
// cannot match an expected message. Only an ENTException sets the code.
std::string svc_raised(const std::function<void()>& step, int* code = nullptr) {
    try {
        step();
    } catch (const ENTException& e) {
        if (code) *code = e.ErrorCode();
        return e.what();
    } catch (const platform::Error& e) {
        return std::string("platform: ") + e.what();
    }
    return "nothing";
}

// --- the stand-in ---

TEST_F(SvcFixture, StandInHandlesConfigurationAndControls) {
    const SystemBindings& b = bind(false);
    // Naming another machine is answered as not supported, while the null name further down opens
    // the local manager.
    EXPECT_EQ(b.OpenSCManagerA("\\\\elsewhere-not-this-host", nullptr, 5), SC_HANDLE{0});
    EXPECT_EQ(last_error(), kErrorNotSupported);
    const SC_HANDLE manager = b.OpenSCManagerA(nullptr, nullptr, 5);
    ASSERT_NE(manager, SC_HANDLE{0});
    EXPECT_EQ(b.OpenServiceA(manager, "NoSuchService", kServiceAllAccess), SC_HANDLE{0});
    EXPECT_EQ(last_error(), kErrorServiceDoesNotExist);
    // The service exists, but the handle was never issued, so the answer is about the handle and
    // not the name.
    EXPECT_EQ(b.OpenServiceA(manager + 1000, "CronvaleService", kServiceAllAccess), SC_HANDLE{0});
    EXPECT_EQ(last_error(), kErrorInvalidHandle);
    const SC_HANDLE service = b.OpenServiceA(manager, "CronvaleService", kServiceAllAccess);
    ASSERT_NE(service, SC_HANDLE{0});

    // Too small a buffer answers 122 and the size needed.
    alignas(QueryServiceConfig) char small[sizeof(QueryServiceConfig) + 4] = {};
    DWORD needed = 0;
    EXPECT_FALSE(b.QueryServiceConfigA(service, reinterpret_cast<QueryServiceConfig*>(small), sizeof small, &needed));
    EXPECT_EQ(last_error(), kErrorInsufficientBuffer);
    EXPECT_GT(needed, sizeof small);
    // Built from max_align_t units for alignment. The division rounds down and the extra unit
    // covers the rest: with 16-byte units, 100 bytes give 6 + 1 units, or 112 bytes.
    std::vector<std::max_align_t> buffer(needed / sizeof(std::max_align_t) + 1);
    auto* config = reinterpret_cast<QueryServiceConfig*>(buffer.data());
    ASSERT_TRUE(b.QueryServiceConfigA(service, config, needed, &needed));
    EXPECT_EQ(config->ServiceType, 0x10u);
    EXPECT_EQ(config->StartType, 2u);
    EXPECT_STREQ(config->BinaryPathName, "/opt/cronvale/taskwarden /SERVICE");
    EXPECT_STREQ(config->ServiceStartName, "LocalSystem");
    EXPECT_STREQ(config->DisplayName, "Cronvale task scheduler service (taskwarden /SERVICE)");

    ServiceStatus status;
    EXPECT_TRUE(b.ControlService(service, 4, &status));
    EXPECT_EQ(status.CurrentState, kServiceRunning);
    EXPECT_FALSE(b.ControlService(service, 2, &status)); // pause has no meaning here
    EXPECT_EQ(last_error(), kErrorNotSupported);
    // A stop is only begun here and reported as pending. The recorder does not finish it, so the
    // next step sets the unit to stopped by hand.
    EXPECT_TRUE(b.ControlService(service, 1, &status));
    EXPECT_EQ(status.CurrentState, kServiceStopPending);
    control->units["CronvaleService.service"].state = desktop::ServiceState::stopped;
    EXPECT_FALSE(b.ControlService(service, 1, &status));
    EXPECT_EQ(last_error(), kErrorServiceNotActive);

    const SC_LOCK lock = b.LockServiceDatabase(manager);
    ASSERT_NE(lock, SC_LOCK{0});
    // Even the manager handle that holds the lock cannot take it twice.
    EXPECT_EQ(b.LockServiceDatabase(manager), SC_LOCK{0});
    EXPECT_EQ(last_error(), kErrorServiceDatabaseLocked);
    EXPECT_TRUE(b.UnlockServiceDatabase(lock));
    EXPECT_FALSE(b.UnlockServiceDatabase(lock));

    // 1 asks for the owner and 4 for the access list; reading and writing are refused alike for
    // both.
    for (DWORD info : {1u, 4u}) {
        DWORD size = 99;
        EXPECT_FALSE(b.QueryServiceObjectSecurity(service, info, nullptr, 0, &size));
        EXPECT_EQ(last_error(), kErrorNotSupported);
        EXPECT_FALSE(b.SetServiceObjectSecurity(service, info, nullptr));
        EXPECT_EQ(last_error(), kErrorNotSupported);
    }
    EXPECT_FALSE(b.ChangeServiceConfigA(service, 0x10, 3, 1, "", "", nullptr, "", "", nullptr, nullptr));
    EXPECT_EQ(last_error(), kErrorNotSupported);

    EXPECT_TRUE(b.CloseServiceHandle(service));
    // A closed handle is no longer known, so closing it twice is an error and not a silent
    // success.
    EXPECT_FALSE(b.CloseServiceHandle(service));
    EXPECT_EQ(last_error(), kErrorInvalidHandle);
    EXPECT_TRUE(b.CloseServiceHandle(manager));
}

TEST_F(SvcFixture, StandInWithoutAManagerOpensNothing) {
    // With no manager running even the local open fails, with the same code as a foreign machine.
    control->manager_up = false;
    const SystemBindings& b = bind(false);
    EXPECT_EQ(b.OpenSCManagerA(nullptr, nullptr, 5), SC_HANDLE{0});
    EXPECT_EQ(last_error(), kErrorNotSupported);
}

// --- the component ---

TEST_F(SvcFixture, ComponentDefaultsAndEnumerationBits) {
    TNTService service(bind());
    EXPECT_EQ(service.ManagerAccess(), TManagerAccess{TDesiredManagerAccess::M_CONNECT});
    EXPECT_EQ(service.ServiceAccess(), 0x000F01FFu);
    EXPECT_EQ(service.StartType(), TStartType::BOOT_START);
    EXPECT_EQ(service.ErrorControl(), TErrorType::ERROR_IGNORE);
    EXPECT_TRUE(service.ServiceType().empty());
    EXPECT_FALSE(service.ActiveManager());
    EXPECT_FALSE(service.ActiveService());
    EXPECT_FALSE(service.Locked());
    // 1 for connect and 4 for enumerate make 5.
    EXPECT_EQ(ManagerAccessBits({TDesiredManagerAccess::M_CONNECT, TDesiredManagerAccess::M_ENUMERATE_SERVICE}), 5u);
    EXPECT_EQ(ManagerAccessBits({TDesiredManagerAccess::M_MODIFY_BOOT_CONFIG}), 0x20u);
    EXPECT_EQ(ServiceTypeBits({TServiceType::WIN32_OWN_PROCESS, TServiceType::INTERACTIVE_PROCESS}), 0x110u);
    // 0x1110 is 0x1000 + 0x100 + 0x10. The highest bit has no TServiceType and is dropped.
    EXPECT_EQ(ServiceTypesFromBits(0x1110), (TServiceTypes{TServiceType::WIN32_OWN_PROCESS, TServiceType::INTERACTIVE_PROCESS}));
    struct Case {
        DWORD code;
        TStartType start;
        TErrorType error;
    };
    // Each code is read twice, as a start type and as an error type. Codes out of range do not
    // raise: 9 becomes DISABLED and ERROR_NORMAL, and 4 is in range only for the start type.
    for (const Case& c : {Case{0, TStartType::BOOT_START, TErrorType::ERROR_IGNORE},
                          Case{1, TStartType::SYSTEM_START, TErrorType::ERROR_NORMAL},
                          Case{2, TStartType::AUTO_START, TErrorType::ERROR_SEVERE},
                          Case{3, TStartType::DEMAND_START, TErrorType::ERROR_CRITICAL},
                          Case{4, TStartType::DISABLED, TErrorType::ERROR_NORMAL},
                          Case{9, TStartType::DISABLED, TErrorType::ERROR_NORMAL}}) {
        EXPECT_EQ(StartTypeFromCode(c.code), c.start) << c.code;
        EXPECT_EQ(ErrorTypeFromCode(c.code), c.error) << c.code;
    }
}

TEST_F(SvcFixture, OpeningTheServiceReadsItsConfigurationAndOpensTheManager) {
    TNTService service(bind());
    service.SetServiceName("CronvaleService");
    // Set before opening to show that reading the configuration clears it: the system never
    // returns a password, so an old one must not be kept.
    service.SetPassword("old secret");
    service.SetActiveService(true);
    EXPECT_TRUE(service.ActiveManager());
    EXPECT_TRUE(service.ActiveService());
    EXPECT_EQ(service.DisplayName(), "Cronvale task scheduler service (taskwarden /SERVICE)");
    EXPECT_EQ(service.BinaryPathName(), "/opt/cronvale/taskwarden /SERVICE");
    EXPECT_EQ(service.StartType(), TStartType::AUTO_START);
    EXPECT_EQ(service.ErrorControl(), TErrorType::ERROR_NORMAL);
    EXPECT_EQ(service.ServiceType(), TServiceTypes{TServiceType::WIN32_OWN_PROCESS});
    EXPECT_EQ(service.ServiceStartName(), "LocalSystem");
    EXPECT_EQ(service.Dependencies(), (std::vector<std::string>{"network.target", "systemd-logind.service"}));
    EXPECT_EQ(service.Password(), "");
    EXPECT_TRUE(changes.empty()); // reading writes nothing back
}

TEST_F(SvcFixture, PropertyRulesWhileConnectionsAreOpen) {
    TNTService service(bind());
    service.SetServiceName("CronvaleService");
    service.SetActiveManager(true);
    int code = 0;
    EXPECT_EQ(svc_raised([&] { service.SetManagerAccess({TDesiredManagerAccess::M_LOCK}); }, &code),
              "Can not change parameter when CONTROL SERVICE MANAGER is active");
    EXPECT_EQ(code, -1);
    EXPECT_EQ(service.ManagerAccess(), TManagerAccess{TDesiredManagerAccess::M_CONNECT});
    EXPECT_EQ(svc_raised([&] { service.SetDatabaseName("ServicesActive"); }),
              "Can not change parameter when CONTROL SERVICE MANAGER is active");
    EXPECT_EQ(svc_raised([&] { service.SetMachineName("\\\\till1"); }),
              "Can not change parameter when CONTROL SERVICE MANAGER is active");
    EXPECT_EQ(service.MachineName(), "");
    // The service access is tied to the service connection, so it may change while only the
    // manager is open. It is put back for the checks below.
    service.SetServiceAccess(0x20); // only the manager is open
    service.SetServiceAccess(kServiceAllAccess);

    service.SetActiveService(true);
    EXPECT_EQ(svc_raised([&] { service.SetServiceAccess(0x20); }, &code), "Can not change parameter when SERVICE is active");
    EXPECT_EQ(code, -1);
    EXPECT_EQ(service.ServiceAccess(), kServiceAllAccess);
    EXPECT_EQ(svc_raised([&] { service.SetServiceName("Other"); }), "Can not change parameter when SERVICE is active");
    EXPECT_EQ(service.ServiceName(), "CronvaleService");

    // Closing the manager leaves the service connection open.
    service.SetActiveManager(false);
    EXPECT_FALSE(service.ActiveManager());
    EXPECT_TRUE(service.ActiveService());
}

TEST_F(SvcFixture, AMissingServiceKeepsTheManagerOpen) {
    TNTService service(bind());
    service.SetServiceName("NoSuchService");
    int code = 0;
    // The manager is opened first and is not closed again when the service cannot be opened.
    EXPECT_EQ(svc_raised([&] { service.SetActiveService(true); }, &code), "1060: the service does not exist");
    EXPECT_EQ(code, 1060);
    EXPECT_FALSE(service.ActiveService());
    EXPECT_TRUE(service.ActiveManager());
}

TEST_F(SvcFixture, ControlsGoToTheUnit) {
    TNTService service(bind());
    service.SetServiceName("CronvaleService");
    service.SetActiveService(true);
    service.SendControl(TServiceControl::CONTROL_STOP);
    EXPECT_EQ(control->units["CronvaleService.service"].state, desktop::ServiceState::stopping);
    EXPECT_EQ(control->calls.back(), (desktop::RecordingServiceControl::Call{"stop", "CronvaleService.service"}));
    control->units["CronvaleService.service"].state = desktop::ServiceState::stopped;
    int code = 0;
    EXPECT_EQ(svc_raised([&] { service.SendControl(TServiceControl::CONTROL_STOP); }, &code),
              "1062: the service has not been started");
    EXPECT_EQ(code, 1062);
    // Pause is refused as unsupported and not as inactive, although the unit is stopped by now.
    EXPECT_EQ(svc_raised([&] { service.SendControl(TServiceControl::CONTROL_PAUSE); }, &code), "50: not supported here");
}

TEST_F(SvcFixture, ConfigurationWritePassesThePasswordOnlyOnceSet) {
    TNTService service(bind());
    service.SetServiceName("CronvaleService");
    service.SetActiveService(true);
    // One changed property writes the whole configuration: the call carries the binary path with
    // type, start and dependencies as they were read.
    service.SetBinaryPathName("/opt/cronvale/taskwarden /SERVICE /LOGON");
    ASSERT_EQ(changes.size(), 1u);
    EXPECT_FALSE(changes[0].password.has_value()); // "no change"
    EXPECT_EQ(changes[0].display, std::optional<std::string>("Cronvale task scheduler service (taskwarden /SERVICE)"));
    EXPECT_FALSE(changes[0].tag.has_value()); // no load-order group: no tag address
    EXPECT_EQ(changes[0].start, 2u);
    EXPECT_EQ(changes[0].type, 0x10u);
    EXPECT_EQ(changes[0].dependencies, (std::vector<std::string>{"network.target", "systemd-logind.service"}));

    service.SetPassword("n3w");
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_EQ(changes[1].password, std::optional<std::string>("n3w"));
    service.SetDisplayName("");
    ASSERT_EQ(changes.size(), 3u);
    EXPECT_FALSE(changes[2].display.has_value()); // empty display name: "no change"
    // Once set, the password goes along with each later write until the service is reopened.
    EXPECT_EQ(changes[2].password, std::optional<std::string>("n3w"));
    service.SetLoadOrder("Base");
    // With a load-order group the tag address is passed, so the recorder sees the value 0 instead
    // of nothing.
    EXPECT_EQ(changes.back().tag, std::optional<DWORD>(0));
    service.SetTagId(0); // equal value: nothing written
    EXPECT_EQ(changes.size(), 4u);

    // Reopening forgets the password again.
    service.SetActiveService(false);
    service.SetActiveService(true);
    service.SetStartType(TStartType::DEMAND_START);
    EXPECT_FALSE(changes.back().password.has_value());
    EXPECT_EQ(changes.back().start, 3u);
}

TEST_F(SvcFixture, DependenciesArePackedUpToTheBlockSize) {
    TNTService service(bind());
    service.SetServiceName("CronvaleService");
    service.SetActiveService(true);
    const std::string name(8000, 'd');
    // 8001 + 8001 = 16002 fits; the third would reach 16384 or more.
    service.SetDependencies({name, name, "x"});
    ASSERT_FALSE(changes.empty());
    // "x" takes 2 more bytes with its null, 16004 in all, so the whole list is kept.
    EXPECT_EQ(changes.back().dependencies, (std::vector<std::string>{name, name, "x"}));
    service.SetDependencies({name, name, std::string(400, 'e'), "x"});
    // The 400 letters need 401 bytes, and 16002 + 401 = 16403 is too much. Packing stops there, so
    // "x" is left out too, though it would still fit.
    EXPECT_EQ(changes.back().dependencies, (std::vector<std::string>{name, name}));
}

TEST_F(SvcFixture, TheStandInsRefusalOfAConfigurationWriteKeepsTheOldValue) {
    TNTService service(bind(false));
    service.SetServiceName("CronvaleService");
    service.SetActiveService(true);
    int code = 0;
    EXPECT_EQ(svc_raised([&] { service.SetBinaryPathName("/bin/false"); }, &code), "50: not supported here");
    EXPECT_EQ(code, 50);
    EXPECT_EQ(service.BinaryPathName(), "/opt/cronvale/taskwarden /SERVICE");
}

TEST_F(SvcFixture, AFailedCloseLeavesTheConnectionMarkedOpen) {
    TNTService service(bind());
    service.SetServiceName("CronvaleService");
    service.SetActiveService(true);
    // Exactly one close fails, so the retry below goes through. It can work only because the
    // handle was kept after the failure.
    failing_closes = 1;
    EXPECT_EQ(svc_raised([&] { service.SetActiveService(false); }), "5: access denied");
    EXPECT_TRUE(service.ActiveService());
    service.SetActiveService(false);
    EXPECT_FALSE(service.ActiveService());
    failing_closes = 1;
    EXPECT_EQ(svc_raised([&] { service.SetActiveManager(false); }), "5: access denied");
    EXPECT_TRUE(service.ActiveManager());
}

TEST_F(SvcFixture, TheDatabaseLockIsHeldAndReleased) {
    TNTService service(bind());
    service.SetActiveManager(true);
    service.SetLocked(true);
    EXPECT_TRUE(service.Locked());
    // Built on the same bindings, so both components meet the same lock.
    TNTService other(*bindings);
    other.SetActiveManager(true);
    EXPECT_EQ(svc_raised([&] { other.SetLocked(true); }), "1055: Unknown error");
    service.SetLocked(false);
    EXPECT_FALSE(service.Locked());
    other.SetLocked(true); // released on destruction
}

TEST_F(SvcFixture, LoadingFromAFormOpensTheConnectionsAfterwards) {
    TNTService service(bind());
    service.BeginLoading();
    service.SetServiceName("CronvaleService");
    // While loading, the request is only remembered; opening at once would depend on the order in
    // which the form sets the properties.
    service.SetActiveService(true);
    EXPECT_FALSE(service.ActiveService());
    service.Loaded();
    EXPECT_TRUE(service.ActiveManager());
    EXPECT_TRUE(service.ActiveService());
    EXPECT_EQ(service.StartType(), TStartType::AUTO_START);
}

TEST_F(SvcFixture, TheServiceObjectsSecurityAnswersNotSupportedAndRestoresTheConnections) {
    TNTService service(bind());
    service.SetServiceName("CronvaleService");
    service.SetActiveService(true);
    int code = 0;
    EXPECT_EQ(svc_raised([&] { service.AccessList(); }, &code), "50: not supported here");
    EXPECT_EQ(code, 50);
    EXPECT_EQ(svc_raised([&] { service.ObjectOwner(); }, &code), "50: not supported here");
    EXPECT_TRUE(service.ActiveManager());
    EXPECT_TRUE(service.ActiveService());
    // Both access sets must be as they were before the failed read, or later opens would ask for
    // other rights.
    EXPECT_EQ(service.ManagerAccess(), TManagerAccess{TDesiredManagerAccess::M_CONNECT});
    EXPECT_EQ(service.ServiceAccess(), kServiceAllAccess);
    // Without a service name nothing is read.
    TNTService unnamed(*bindings);
    // The empty result shows that nothing was asked, since a request would have raised 50.
    EXPECT_EQ(unnamed.AccessList().Count(), 0u);
    EXPECT_FALSE(unnamed.ControlAccess());
}

} // namespace
} // namespace scheduler
