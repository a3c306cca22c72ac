#include "scheduler/nt/service_manager.h"

#include "platform/desktop/service_control.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace scheduler {

namespace {

using platform::desktop::ServiceConfig;
using platform::desktop::ServiceResult;
using platform::desktop::ServiceStartKind;
using platform::desktop::ServiceState;

constexpr DWORD kOwnProcess = 0x10;
constexpr DWORD kErrorNormal = 1;
constexpr DWORD kControlStop = 1;
constexpr DWORD kControlInterrogate = 4;

DWORD code_of(ServiceResult result) {
    switch (result) {
    case ServiceResult::ok: return kErrorSuccess;
    case ServiceResult::not_installed: return kErrorServiceDoesNotExist;
    case ServiceResult::access_denied: return kErrorAccessDenied;
    case ServiceResult::not_active: return kErrorServiceNotActive;
    case ServiceResult::unreachable:
    case ServiceResult::failed: break;
    }
    return kErrorNotSupported;
}

bool local_machine(const char* machine) {
    if (!machine) return true;
    std::string name(machine);
    while (!name.empty() && name.front() == '\\') name.erase(0, 1);
    if (name.empty() || name == ".") return true;
    char host[HOST_NAME_MAX + 1] = {};
    if (gethostname(host, sizeof host - 1) != 0) return false;
    std::string a = name, b = host;
    auto lower = [](std::string& s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    };
    lower(a);
    lower(b);
    return a == b;
}

// The handles of one stand-in: managers, services (with their unit) and the database lock.
struct HandleTable {
    std::shared_ptr<platform::desktop::ServiceControl> control;
    std::mutex mutex;
    SC_HANDLE next = 0x5C000;
    std::map<SC_HANDLE, bool> managers;
    std::map<SC_HANDLE, std::string> services;
    SC_LOCK lock = 0;

    SC_HANDLE fresh() { return ++next; }
};

BOOL fail(DWORD code) {
    set_last_error(code);
    return 0;
}

// Copies `text` after the record; answers the copy or null when it does not fit.
char* place(char* base, DWORD size, DWORD& used, const std::string& text) {
    const DWORD length = static_cast<DWORD>(text.size() + 1);
    if (used + length > size) {
        used += length;
        return nullptr;
    }
    char* at = base + used;
    std::memcpy(at, text.c_str(), length);
    used += length;
    return at;
}

} // namespace

EntryTable ServiceManagerEntries(std::shared_ptr<platform::desktop::ServiceControl> control) {
    auto table = std::make_shared<HandleTable>();
    table->control = std::move(control);
    EntryTable entries;
    entries.add<entry::OpenSCManagerA>("OpenSCManagerA", [table](const char* machine, const char*, DWORD) -> SC_HANDLE {
        if (!local_machine(machine) || !table->control->reachable()) return fail(kErrorNotSupported), 0;
        std::lock_guard guard(table->mutex);
        const SC_HANDLE handle = table->fresh();
        table->managers[handle] = true;
        set_last_error(kErrorSuccess);
        return handle;
    });
    entries.add<entry::OpenServiceA>("OpenServiceA", [table](SC_HANDLE manager, const char* name, DWORD) -> SC_HANDLE {
        {
            std::lock_guard guard(table->mutex);
            if (!table->managers.count(manager)) return fail(kErrorInvalidHandle), 0;
        }
        const std::string service = name ? name : "";
        if (service.empty()) return fail(kErrorServiceDoesNotExist), 0;
        const ServiceResult found = table->control->query(service, nullptr);
        if (found != ServiceResult::ok) return fail(code_of(found)), 0;
        std::lock_guard guard(table->mutex);
        const SC_HANDLE handle = table->fresh();
        table->services[handle] = service;
        set_last_error(kErrorSuccess);
        return handle;
    });
    entries.add<entry::QueryServiceConfigA>(
        "QueryServiceConfigA", [table](SC_HANDLE service, QueryServiceConfig* config, DWORD size, DWORD* needed) -> BOOL {
            std::string name;
            {
                std::lock_guard guard(table->mutex);
                const auto it = table->services.find(service);
                if (it == table->services.end()) return fail(kErrorInvalidHandle);
                name = it->second;
            }
            ServiceConfig read;
            const ServiceResult found = table->control->query(name, &read);
            if (found != ServiceResult::ok) return fail(code_of(found));
            std::string dependencies;
            for (const std::string& d : read.dependencies) dependencies += d + '\0';
            const std::string account = read.account.empty() ? "LocalSystem" : read.account;
            // Texts after the record, in the caller's buffer.
            char* base = reinterpret_cast<char*>(config);
            DWORD used = sizeof(QueryServiceConfig);
            const bool room = config && size >= used;
            char* binary = place(base, room ? size : 0, used, read.command_line);
            char* group = place(base, room ? size : 0, used, "");
            char* depends = place(base, room ? size : 0, used, dependencies); // its own zero ends the block
            char* start_name = place(base, room ? size : 0, used, account);
            char* display = place(base, room ? size : 0, used, read.description);
            if (needed) *needed = used;
            if (!room || used > size) return fail(kErrorInsufficientBuffer);
            config->ServiceType = kOwnProcess;
            config->StartType = read.start == ServiceStartKind::automatic ? 2 : read.start == ServiceStartKind::disabled ? 4 : 3;
            config->ErrorControl = kErrorNormal;
            config->BinaryPathName = binary;
            config->LoadOrderGroup = group;
            config->TagId = 0;
            config->Dependencies = depends;
            config->ServiceStartName = start_name;
            config->DisplayName = display;
            set_last_error(kErrorSuccess);
            return 1;
        });
    entries.add<entry::ControlService>("ControlService", [table](SC_HANDLE service, DWORD control, ServiceStatus* status) -> BOOL {
        std::string name;
        {
            std::lock_guard guard(table->mutex);
            const auto it = table->services.find(service);
            if (it == table->services.end()) return fail(kErrorInvalidHandle);
            name = it->second;
        }
        if (control == kControlStop) {
            const ServiceResult stopped = table->control->stop(name);
            if (stopped != ServiceResult::ok) return fail(code_of(stopped));
            if (status) {
                *status = ServiceStatus{};
                status->ServiceType = kOwnProcess;
                status->CurrentState = kServiceStopPending;
            }
            set_last_error(kErrorSuccess);
            return 1;
        }
        if (control == kControlInterrogate) {
            ServiceState state = ServiceState::stopped;
            const ServiceResult asked = table->control->state(name, &state);
            if (asked != ServiceResult::ok) return fail(code_of(asked));
            if (state == ServiceState::stopped) return fail(kErrorServiceNotActive);
            if (status) {
                *status = ServiceStatus{};
                status->ServiceType = kOwnProcess;
                status->CurrentState = state == ServiceState::running    ? kServiceRunning
                                       : state == ServiceState::starting ? kServiceStartPending
                                                                         : kServiceStopPending;
            }
            set_last_error(kErrorSuccess);
            return 1;
        }
        return fail(kErrorNotSupported);
    });
    entries.add<entry::CloseServiceHandle>("CloseServiceHandle", [table](SC_HANDLE handle) -> BOOL {
        std::lock_guard guard(table->mutex);
        if (table->managers.erase(handle) == 0 && table->services.erase(handle) == 0) return fail(kErrorInvalidHandle);
        set_last_error(kErrorSuccess);
        return 1;
    });
    entries.add<entry::LockServiceDatabase>("LockServiceDatabase", [table](SC_HANDLE manager) -> SC_LOCK {
        std::lock_guard guard(table->mutex);
        if (!table->managers.count(manager)) return fail(kErrorInvalidHandle), 0;
        if (table->lock != 0) return fail(kErrorServiceDatabaseLocked), 0;
        table->lock = table->fresh();
        set_last_error(kErrorSuccess);
        return table->lock;
    });
    entries.add<entry::UnlockServiceDatabase>("UnlockServiceDatabase", [table](SC_LOCK lock) -> BOOL {
        std::lock_guard guard(table->mutex);
        if (lock == 0 || lock != table->lock) return fail(kErrorInvalidHandle);
        table->lock = 0;
        set_last_error(kErrorSuccess);
        return 1;
    });
    entries.add<entry::ChangeServiceConfigA>(
        "ChangeServiceConfigA", [](SC_HANDLE, DWORD, DWORD, DWORD, const char*, const char*, DWORD*, const char*,
                                   const char*, const char*, const char*) -> BOOL { return fail(kErrorNotSupported); });
    entries.add<entry::QueryServiceObjectSecurity>(
        "QueryServiceObjectSecurity", [](SC_HANDLE, SECURITY_INFORMATION, PSECURITY_DESCRIPTOR, DWORD, DWORD* needed) -> BOOL {
            if (needed) *needed = 0;
            return fail(kErrorNotSupported);
        });
    entries.add<entry::SetServiceObjectSecurity>(
        "SetServiceObjectSecurity",
        [](SC_HANDLE, SECURITY_INFORMATION, PSECURITY_DESCRIPTOR) -> BOOL { return fail(kErrorNotSupported); });
    return entries;
}

SystemLibraries LibrariesWithServiceManager(std::shared_ptr<platform::desktop::ServiceControl> control) {
    SystemLibraries libraries = SystemLibraries::standard();
    libraries.add("advapi32.dll", ServiceManagerEntries(std::move(control)));
    return libraries;
}

} // namespace scheduler
