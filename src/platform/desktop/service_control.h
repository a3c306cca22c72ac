// The system's services as the uninstaller sees them: systemd's units, reached through the
// system manager's D-Bus interface (org.freedesktop.systemd1 on the system bus). A service
// name is the unit of that name with ".service" added when it has no suffix.
//
// systemd mapping:
//   description    the unit's Description
//   command line   the first ExecStart command: its path and arguments joined by blanks
//   start kind     UnitFileState: "enabled"/"enabled-runtime" automatic, "masked"/
//                  "masked-runtime" disabled, anything else on demand
//   account        the service's User ("" when it runs as the manager's own account)
//   dependencies   the unit's Requires, in the manager's order
//   state          ActiveState: "active"/"reloading" running, "activating" starting,
//                  "deactivating" stopping, "inactive"/"failed" stopped
//   stop, start    StopUnit / StartUnit with the mode "replace"; the job is not waited for
// A unit whose LoadState is "not-found" (or that cannot be loaded) is not installed. Refusals
// of the manager's access control (AccessDenied, InteractiveAuthorizationRequired) are
// access_denied. Without a system bus every call answers unreachable.
#pragma once

#include <map>
#include <memory>

class QDBusConnection;
#include <string>
#include <vector>

namespace platform::desktop {

enum class ServiceStartKind { automatic, on_demand, disabled };
enum class ServiceState { stopped, starting, running, stopping };

enum class ServiceResult {
    ok,
    unreachable,   // no system manager to talk to
    not_installed, // no such unit
    access_denied, // the manager refused
    not_active,    // a stop to a unit that is not running
    failed,        // any other failure of the manager
};

struct ServiceConfig {
    std::string name; // the unit name, "CronvaleService.service"
    std::string description;
    std::string command_line;
    ServiceStartKind start = ServiceStartKind::on_demand;
    std::string account;
    std::vector<std::string> dependencies;
    friend bool operator==(const ServiceConfig&, const ServiceConfig&) = default;
};

// "CronvaleService" -> "CronvaleService.service"; a name with a unit suffix stays.
std::string unit_name(const std::string& service_name);

class ServiceControl {
public:
    virtual ~ServiceControl() = default;
    // Whether the system manager answers at all.
    virtual bool reachable() = 0;
    virtual ServiceResult query(const std::string& service, ServiceConfig* config) = 0;
    virtual ServiceResult state(const std::string& service, ServiceState* state) = 0;
    // Sends the request and does not wait for the unit to reach the state.
    virtual ServiceResult stop(const std::string& service) = 0;
    virtual ServiceResult start(const std::string& service) = 0;
};

// No system manager here: every call answers unreachable.
class UnsupportedServiceControl final : public ServiceControl {
public:
    bool reachable() override { return false; }
    ServiceResult query(const std::string&, ServiceConfig*) override { return ServiceResult::unreachable; }
    ServiceResult state(const std::string&, ServiceState*) override { return ServiceResult::unreachable; }
    ServiceResult stop(const std::string&) override { return ServiceResult::unreachable; }
    ServiceResult start(const std::string&) override { return ServiceResult::unreachable; }
};

// systemd over the system bus; unreachable when the bus or the manager is not there.
class SystemdServiceControl final : public ServiceControl {
public:
    SystemdServiceControl();
    // Over another bus than the system's (a private bus of the tests).
    explicit SystemdServiceControl(const QDBusConnection& bus);
    ~SystemdServiceControl() override;
    bool reachable() override;
    ServiceResult query(const std::string& service, ServiceConfig* config) override;
    ServiceResult state(const std::string& service, ServiceState* state) override;
    ServiceResult stop(const std::string& service) override;
    ServiceResult start(const std::string& service) override;

private:
    ServiceResult unit_path(const std::string& service, std::string* path);
    std::unique_ptr<QDBusConnection> bus_;
    bool reachable_ = false;
};

// The system manager's implementation when a system bus answers, else the unsupported one.
std::unique_ptr<ServiceControl> open_service_control();

// Test double: units the test sets (by unit name), every call recorded, stop and start applied
// to the unit's state.
class RecordingServiceControl final : public ServiceControl {
public:
    struct Unit {
        ServiceConfig config;
        ServiceState state = ServiceState::running;
        ServiceResult stop_answer = ServiceResult::ok; // what a stop of a running unit answers
    };
    struct Call {
        std::string kind; // "query", "state", "stop", "start"
        std::string unit;
        friend bool operator==(const Call&, const Call&) = default;
    };

    bool manager_up = true;
    std::map<std::string, Unit> units;
    std::vector<Call> calls;

    void install(const std::string& service, ServiceConfig config = {},
                 ServiceState state = ServiceState::running);

    bool reachable() override { return manager_up; }
    ServiceResult query(const std::string& service, ServiceConfig* config) override;
    ServiceResult state(const std::string& service, ServiceState* state) override;
    ServiceResult stop(const std::string& service) override;
    ServiceResult start(const std::string& service) override;

private:
    ServiceResult find(const std::string& kind, const std::string& service, Unit** unit);
};

} // namespace platform::desktop
