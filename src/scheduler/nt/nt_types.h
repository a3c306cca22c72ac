// The plain types and codes the uninstaller's components share with the system functions they
// call through the library bindings (system_bindings.h). They carry the Windows names of the
// call shapes, so a component reads as it does against the service and security functions,
// but every definition here is our own: the stand-ins behind the bindings give them their
// Linux meaning.
#pragma once

#include <cstdint>

namespace scheduler {

using DWORD = std::uint32_t;
using BOOL = int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;

// An identifier (see sid_layout.h for its bytes) and the opaque objects of the security and
// service functions.
using PSID = void*;
using PSECURITY_DESCRIPTOR = void*;
using PACL = void*;
using SECURITY_INFORMATION = DWORD;
using SECURITY_DESCRIPTOR_CONTROL = WORD;

// Handles of the service manager, of one service and of a database lock: 0 is "none".
using SC_HANDLE = std::uintptr_t;
using SC_LOCK = std::uintptr_t;

// A module handle of a bound library: above 32 is valid, 32 or below is a failed load.
using ModuleHandle = std::uintptr_t;
inline constexpr ModuleHandle kFirstValidModule = 33;

// The 8-byte identifier of a privilege.
struct LUID {
    DWORD LowPart = 0;
    std::int32_t HighPart = 0;
    friend bool operator==(const LUID&, const LUID&) = default;
};

// One privilege of a process token and its attribute bits.
struct TokenPrivilege {
    LUID Luid;
    DWORD Attributes = 0;
};
inline constexpr DWORD kPrivilegeEnabled = 2;

// The 6-byte authority of an identifier, most significant byte first.
struct SidIdentifierAuthority {
    BYTE Value[6] = {0, 0, 0, 0, 0, 0};
};

// The service status record filled by a control request.
struct ServiceStatus {
    DWORD ServiceType = 0;
    DWORD CurrentState = 0;
    DWORD ControlsAccepted = 0;
    DWORD Win32ExitCode = 0;
    DWORD ServiceSpecificExitCode = 0;
    DWORD CheckPoint = 0;
    DWORD WaitHint = 0;
};

// The configuration record of a service, as the manager fills it into the caller's buffer: the
// record at the start, its texts after it in the same buffer. Dependencies is a block of
// zero-terminated names ended by an empty name.
struct QueryServiceConfig {
    DWORD ServiceType = 0;
    DWORD StartType = 0;
    DWORD ErrorControl = 0;
    char* BinaryPathName = nullptr;
    char* LoadOrderGroup = nullptr;
    DWORD TagId = 0;
    char* Dependencies = nullptr;
    char* ServiceStartName = nullptr;
    char* DisplayName = nullptr;
};

// Error codes the components and their stand-ins use.
inline constexpr DWORD kErrorSuccess = 0;
inline constexpr DWORD kErrorAccessDenied = 5;
inline constexpr DWORD kErrorNotSupported = 50;
inline constexpr DWORD kErrorInsufficientBuffer = 122;
inline constexpr DWORD kErrorServiceDoesNotExist = 1060;
inline constexpr DWORD kErrorServiceNotActive = 1062;
inline constexpr DWORD kErrorSessionCredentialConflict = 1219;
inline constexpr DWORD kErrorNoneMapped = 1332;

// The thread's last system error, as the system functions leave it. Each thread has its own;
// a new thread starts at 0.
DWORD last_error();
void set_last_error(DWORD code);

} // namespace scheduler
