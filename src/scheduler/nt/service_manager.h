// The service manager's functions of the "advapi32.dll" stand-in, over the system's service
// control (platform/desktop/service_control.h: systemd's units). They behave as their Windows
// names say, handles included:
//   OpenSCManagerA       the local manager only (a machine name other than empty, "." or this
//                        computer's name answers 50); a manager that cannot be reached 50
//   OpenServiceA         the unit of that name; a missing unit 1060, a manager refusal 5;
//                        a handle that is not an open manager 6
//   QueryServiceConfigA  the record and its texts in the caller's buffer (122 and the size
//                        needed when it is too small): type own process (0x10), the start type
//                        from the unit's enablement (automatic 2, on demand 3, disabled 4),
//                        error control normal (1), the command line, no load-order group, tag
//                        0, the dependencies, the account ("LocalSystem" for the manager's
//                        own) and the description as the display name
//   ControlService       stop (1) asks the unit to stop without waiting (1062 when it is not
//                        running); interrogate (4) answers the state; every other control 50
//   CloseServiceHandle   frees a manager or service handle (6 for any other value)
//   LockServiceDatabase  one lock per process (1055 while it is held)
//   UnlockServiceDatabase frees it (6 for any other value)
//   ChangeServiceConfigA, QueryServiceObjectSecurity, SetServiceObjectSecurity answer 50:
//   rewriting unit files and Windows security descriptors have no meaning here.
#pragma once

#include "scheduler/nt/system_bindings.h"

#include <memory>

namespace platform::desktop {
class ServiceControl;
}

namespace scheduler {

inline constexpr DWORD kErrorInvalidHandle = 6;
inline constexpr DWORD kErrorServiceDatabaseLocked = 1055;

// The service state codes the interrogate control answers.
inline constexpr DWORD kServiceStopped = 1;
inline constexpr DWORD kServiceStartPending = 2;
inline constexpr DWORD kServiceStopPending = 3;
inline constexpr DWORD kServiceRunning = 4;

// The entries, sharing `control` (which must outlive every binding that uses them).
EntryTable ServiceManagerEntries(std::shared_ptr<platform::desktop::ServiceControl> control);

// The standard libraries with the service manager's entries over `control` added to
// "advapi32.dll".
SystemLibraries LibrariesWithServiceManager(std::shared_ptr<platform::desktop::ServiceControl> control);

} // namespace scheduler
