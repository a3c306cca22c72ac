// The system library bindings of the uninstaller's components. The components never call the
// account, service, network and security functions directly: five bindings choose a library
// by its Windows DLL name when the program starts, resolve every function they know by name,
// and each call goes through the address found. A library or function that is missing is
// silent at start; calling it raises the binding error
//     Cannot load library "<chosen name>" or linked libraries
// (the Windows 2000 binding's ends "... or linked libraries. Not Windows 2000?"), a plain
// platform::Error, so a program that uses the components still starts without them.
//
// The libraries are stand-ins of our own (SystemLibraries), tables of entry points by name:
// - "advapi32.dll": the identifier functions (sid_layout.h), the two account look-ups, which
//   always answer "no mapping" (1332: Windows identifiers have no Linux accounts), and the
//   privilege look-up, which answers "not supported here" (50). The service manager's
//   functions are added to it by the service-manager stand-in (over systemd), through
//   SystemLibraries::add. Descriptor, event-log, policy and other account functions stay
//   empty.
// - "netapi32.dll": present, every function empty.
// - "radmin32.dll", the Windows 95 family's library, is not provided.
// Tests and the service-manager stand-in give their own tables through BindingOptions.
//
// Set-up order (the SystemBindings constructor): accounts, privileges and event log; network
// management; service manager; Windows 2000 functions; the identifier cache (sid_store.h);
// security descriptors, policy and identifiers. Release runs in the reverse order. The
// program's entry owns the SystemBindings object and passes it to the components.
#pragma once

#include "platform/core/error.h"
#include "scheduler/nt/nt_types.h"

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace scheduler {

class TSidStore;

// True here: the NT code paths are those with a Linux meaning.
bool IsWindowsNT();
// False here, so the identifier conversions take the hand-made path.
bool IsWindows2000();

// The call shapes of the functions the components call through the bindings.
namespace entry {
// accounts, privileges and event log
using LookupAccountNameA = BOOL(const char* machine, const char* account, PSID sid, DWORD* sid_size,
                                char* domain, DWORD* domain_size, DWORD* use);
using LookupAccountSidA = BOOL(const char* machine, PSID sid, char* name, DWORD* name_size, char* domain,
                               DWORD* domain_size, DWORD* use);
using LookupPrivilegeValueA = BOOL(const char* machine, const char* name, LUID* luid);
using EqualSid = BOOL(PSID a, PSID b);
// service manager
using ChangeServiceConfigA = BOOL(SC_HANDLE service, DWORD type, DWORD start, DWORD error_control,
                                  const char* binary_path, const char* load_order, DWORD* tag,
                                  const char* dependencies, const char* start_name, const char* password,
                                  const char* display_name);
using CloseServiceHandle = BOOL(SC_HANDLE handle);
using ControlService = BOOL(SC_HANDLE service, DWORD control, ServiceStatus* status);
using LockServiceDatabase = SC_LOCK(SC_HANDLE manager);
using UnlockServiceDatabase = BOOL(SC_LOCK lock);
using OpenSCManagerA = SC_HANDLE(const char* machine, const char* database, DWORD access);
using OpenServiceA = SC_HANDLE(SC_HANDLE manager, const char* service, DWORD access);
using QueryServiceConfigA = BOOL(SC_HANDLE service, QueryServiceConfig* config, DWORD size, DWORD* needed);
using QueryServiceObjectSecurity = BOOL(SC_HANDLE service, SECURITY_INFORMATION info,
                                        PSECURITY_DESCRIPTOR descriptor, DWORD size, DWORD* needed);
using SetServiceObjectSecurity = BOOL(SC_HANDLE service, SECURITY_INFORMATION info,
                                      PSECURITY_DESCRIPTOR descriptor);
// Windows 2000 functions (the text is UTF-16, as the system's wide functions take it; the
// identifier ConvertStringSidToSidW answers is a block released with free)
using ConvertSidToStringSidW = BOOL(PSID sid, std::u16string* text);
using ConvertStringSidToSidW = BOOL(const char16_t* text, PSID* sid);
// security descriptors, access lists and identifiers
using MakeAbsoluteSD = BOOL(PSECURITY_DESCRIPTOR self_relative, PSECURITY_DESCRIPTOR absolute,
                            DWORD* absolute_size, PACL dacl, DWORD* dacl_size, PACL sacl, DWORD* sacl_size,
                            PSID owner, DWORD* owner_size, PSID group, DWORD* group_size);
using GetSecurityDescriptorOwner = BOOL(PSECURITY_DESCRIPTOR descriptor, PSID* owner, BOOL* defaulted);
using GetSecurityDescriptorControl = BOOL(PSECURITY_DESCRIPTOR descriptor, SECURITY_DESCRIPTOR_CONTROL* control,
                                          DWORD* revision);
using SetSecurityDescriptorControl = BOOL(PSECURITY_DESCRIPTOR descriptor, SECURITY_DESCRIPTOR_CONTROL mask,
                                          SECURITY_DESCRIPTOR_CONTROL bits);
using SetSecurityDescriptorOwner = BOOL(PSECURITY_DESCRIPTOR descriptor, PSID owner, BOOL defaulted);
using GetSecurityDescriptorDacl = BOOL(PSECURITY_DESCRIPTOR descriptor, BOOL* present, PACL* dacl,
                                       BOOL* defaulted);
using GetLengthSid = DWORD(PSID sid);
using InitializeAcl = BOOL(PACL acl, DWORD size, DWORD revision);
using AddAccessDeniedAce = BOOL(PACL acl, DWORD revision, DWORD mask, PSID sid);
using AddAccessAllowedAce = BOOL(PACL acl, DWORD revision, DWORD mask, PSID sid);
using AddAuditAccessAce = BOOL(PACL acl, DWORD revision, DWORD mask, PSID sid, BOOL success, BOOL failure);
using GetAce = BOOL(PACL acl, DWORD index, void** ace);
using SetSecurityDescriptorDacl = BOOL(PSECURITY_DESCRIPTOR descriptor, BOOL present, PACL dacl, BOOL defaulted);
using GetAclInformation = BOOL(PACL acl, void* information, DWORD size, DWORD information_class);
using SetSecurityDescriptorSacl = BOOL(PSECURITY_DESCRIPTOR descriptor, BOOL present, PACL sacl, BOOL defaulted);
using GetSecurityDescriptorSacl = BOOL(PSECURITY_DESCRIPTOR descriptor, BOOL* present, PACL* sacl,
                                       BOOL* defaulted);
using MakeSelfRelativeSD = BOOL(PSECURITY_DESCRIPTOR absolute, PSECURITY_DESCRIPTOR self_relative, DWORD* size);
using InitializeSecurityDescriptor = BOOL(PSECURITY_DESCRIPTOR descriptor, DWORD revision);
using AllocateAndInitializeSid = BOOL(const SidIdentifierAuthority* authority, BYTE count, DWORD s0, DWORD s1,
                                      DWORD s2, DWORD s3, DWORD s4, DWORD s5, DWORD s6, DWORD s7, PSID* sid);
using FreeSid = PSID(PSID sid);
using IsValidSid = BOOL(PSID sid);
using GetSidIdentifierAuthority = SidIdentifierAuthority*(PSID sid);
using GetSidSubAuthorityCount = BYTE*(PSID sid);
using GetSidSubAuthority = DWORD*(PSID sid, DWORD index);
} // namespace entry

// One stand-in library: entry points by exported name, each a std::function of its call shape.
class EntryTable {
public:
    template <class Signature>
    EntryTable& add(std::string name, std::function<Signature> function) {
        entries_[std::move(name)] = std::move(function);
        return *this;
    }
    // The entry of that name, or an empty value when the table has none.
    const std::any* find(std::string_view name) const;
    bool empty() const { return entries_.empty(); }
    // Adds every entry of `other`, replacing those of the same name.
    void merge(const EntryTable& other);

private:
    std::map<std::string, std::any, std::less<>> entries_;
};

// The libraries a process can load, by DLL name (without regard to case).
class SystemLibraries {
public:
    // advapi32.dll and netapi32.dll as described at the top of this file.
    static SystemLibraries standard();

    // Adds (or replaces) entries of the library of that name, creating the library.
    void add(std::string_view dll_name, const EntryTable& entries);
    // Provides the library without entries.
    void provide(std::string_view dll_name);
    // The table of that library, or null when it is not provided.
    const EntryTable* find(std::string_view dll_name) const;

private:
    std::map<std::string, EntryTable> libraries_;
};

// One binding: the library it chose, its module handle and one address per function, in the
// order of its table. The wrappers of the components' calls check the address and raise the
// binding error when it is empty.
class Binding {
public:
    struct EntryPoint {
        std::string name;
        std::any address; // empty when the library lacks the function
    };

    // `functions`: the names it resolves; `network_suffix`: outside NT every name but
    // "NetApiBufferFree" gets "A"; `missing_tail`: the end of the binding error.
    Binding(std::vector<std::string> functions, bool network_suffix, std::string missing_tail);

    // Once only: choose `library_name`, load it from `libraries`, resolve every function.
    // Never raises; a library that is not provided leaves the handle 0 and every address empty.
    void set_up(const std::string& library_name, const SystemLibraries& libraries, bool windows_nt);
    // Once only: frees a valid handle and clears the library name.
    void release();

    const std::string& library() const { return library_; }
    ModuleHandle handle() const { return handle_; }
    const std::vector<EntryPoint>& entry_points() const { return entries_; }
    // Whether the function of that name (as the table names it, without the suffix) has an address.
    bool has(std::string_view name) const;
    // The binding error of this binding.
    std::string error_text() const;

    // Calls the function of that name; raises the binding error when its address is empty
    // (or holds another call shape).
    template <class Signature, class... Args>
    auto call(std::string_view name, Args&&... args) const {
        const std::function<Signature>* function = resolved<Signature>(name);
        if (!function || !*function) throw platform::Error(error_text());
        return (*function)(std::forward<Args>(args)...);
    }

private:
    template <class Signature>
    const std::function<Signature>* resolved(std::string_view name) const {
        const std::any* address = address_of(name);
        return address ? std::any_cast<std::function<Signature>>(address) : nullptr;
    }
    const std::any* address_of(std::string_view name) const;

    std::vector<std::string> functions_;
    bool network_suffix_;
    std::string missing_tail_;
    std::string library_;
    ModuleHandle handle_ = 0;
    std::vector<EntryPoint> entries_;
    int set_up_count_ = 0;
    int release_count_ = 0;
};

// The network connection functions of the remote logon (the logon share "\\machine\IPC$").
// The stand-in connects nothing and answers 50 ("not supported here").
struct NetworkConnections {
    std::function<DWORD(const std::string& remote, const std::string& password, const std::string& user)> add;
    std::function<DWORD(const std::string& remote, bool force)> cancel;
};

// The current process's token as the privilege helpers see it. The stand-in cannot open it:
// both answer false with the last error 50.
struct ProcessToken {
    std::function<bool(std::vector<TokenPrivilege>& privileges)> read;
    std::function<bool(const std::vector<TokenPrivilege>& privileges)> adjust;
};

struct BindingOptions {
    SystemLibraries libraries = SystemLibraries::standard();
    bool windows_nt = IsWindowsNT();
    bool windows_2000 = IsWindows2000();
    NetworkConnections connections;  // empty members: the stand-in
    ProcessToken token;              // empty members: the stand-in
    std::string computer_name;       // empty: the host's name
};

// The five bindings, set up in the constructor and released in the destructor, and the
// process-wide identifier cache between them. Never raises.
class SystemBindings {
public:
    SystemBindings();
    explicit SystemBindings(BindingOptions options);
    ~SystemBindings();
    SystemBindings(const SystemBindings&) = delete;
    SystemBindings& operator=(const SystemBindings&) = delete;

    bool windows_nt() const { return windows_nt_; }
    bool windows_2000() const { return windows_2000_; }

    const Binding& accounts() const { return accounts_; }
    const Binding& network() const { return network_; }
    const Binding& service_manager() const { return service_manager_; }
    const Binding& windows_2000_functions() const { return windows_2000_functions_; }
    const Binding& security() const { return security_; }
    TSidStore& sid_store() const { return *sid_store_; }
    const NetworkConnections& connections() const { return connections_; }
    const ProcessToken& token() const { return token_; }
    // The local computer's name, without backslashes; empty when the system cannot tell.
    std::string computer_name() const;

    // Accounts, privileges and event log.
    BOOL LookupAccountNameA(const char* machine, const char* account, PSID sid, DWORD* sid_size, char* domain,
                            DWORD* domain_size, DWORD* use) const;
    BOOL LookupAccountSidA(const char* machine, PSID sid, char* name, DWORD* name_size, char* domain,
                           DWORD* domain_size, DWORD* use) const;
    BOOL LookupPrivilegeValueA(const char* machine, const char* name, LUID* luid) const;
    BOOL EqualSid(PSID a, PSID b) const;

    // Service manager.
    BOOL ChangeServiceConfigA(SC_HANDLE service, DWORD type, DWORD start, DWORD error_control,
                              const char* binary_path, const char* load_order, DWORD* tag, const char* dependencies,
                              const char* start_name, const char* password, const char* display_name) const;
    BOOL CloseServiceHandle(SC_HANDLE handle) const;
    BOOL ControlService(SC_HANDLE service, DWORD control, ServiceStatus* status) const;
    SC_LOCK LockServiceDatabase(SC_HANDLE manager) const;
    BOOL UnlockServiceDatabase(SC_LOCK lock) const;
    SC_HANDLE OpenSCManagerA(const char* machine, const char* database, DWORD access) const;
    SC_HANDLE OpenServiceA(SC_HANDLE manager, const char* service, DWORD access) const;
    BOOL QueryServiceConfigA(SC_HANDLE service, QueryServiceConfig* config, DWORD size, DWORD* needed) const;
    BOOL QueryServiceObjectSecurity(SC_HANDLE service, SECURITY_INFORMATION info, PSECURITY_DESCRIPTOR descriptor,
                                    DWORD size, DWORD* needed) const;
    BOOL SetServiceObjectSecurity(SC_HANDLE service, SECURITY_INFORMATION info,
                                  PSECURITY_DESCRIPTOR descriptor) const;

    // Windows 2000 functions.
    BOOL ConvertSidToStringSidW(PSID sid, std::u16string* text) const;
    BOOL ConvertStringSidToSidW(const char16_t* text, PSID* sid) const;

    // Security descriptors, access lists and identifiers.
    BOOL MakeAbsoluteSD(PSECURITY_DESCRIPTOR self_relative, PSECURITY_DESCRIPTOR absolute, DWORD* absolute_size,
                        PACL dacl, DWORD* dacl_size, PACL sacl, DWORD* sacl_size, PSID owner, DWORD* owner_size,
                        PSID group, DWORD* group_size) const;
    BOOL GetSecurityDescriptorOwner(PSECURITY_DESCRIPTOR descriptor, PSID* owner, BOOL* defaulted) const;
    BOOL GetSecurityDescriptorControl(PSECURITY_DESCRIPTOR descriptor, SECURITY_DESCRIPTOR_CONTROL* control,
                                      DWORD* revision) const;
    BOOL SetSecurityDescriptorControl(PSECURITY_DESCRIPTOR descriptor, SECURITY_DESCRIPTOR_CONTROL mask,
                                      SECURITY_DESCRIPTOR_CONTROL bits) const;
    BOOL SetSecurityDescriptorOwner(PSECURITY_DESCRIPTOR descriptor, PSID owner, BOOL defaulted) const;
    BOOL GetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR descriptor, BOOL* present, PACL* dacl,
                                   BOOL* defaulted) const;
    DWORD GetLengthSid(PSID sid) const;
    BOOL InitializeAcl(PACL acl, DWORD size, DWORD revision) const;
    BOOL AddAccessDeniedAce(PACL acl, DWORD revision, DWORD mask, PSID sid) const;
    BOOL AddAccessAllowedAce(PACL acl, DWORD revision, DWORD mask, PSID sid) const;
    BOOL AddAuditAccessAce(PACL acl, DWORD revision, DWORD mask, PSID sid, BOOL success, BOOL failure) const;
    BOOL GetAce(PACL acl, DWORD index, void** ace) const;
    BOOL SetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR descriptor, BOOL present, PACL dacl, BOOL defaulted) const;
    BOOL GetAclInformation(PACL acl, void* information, DWORD size, DWORD information_class) const;
    BOOL SetSecurityDescriptorSacl(PSECURITY_DESCRIPTOR descriptor, BOOL present, PACL sacl, BOOL defaulted) const;
    BOOL GetSecurityDescriptorSacl(PSECURITY_DESCRIPTOR descriptor, BOOL* present, PACL* sacl,
                                   BOOL* defaulted) const;
    BOOL MakeSelfRelativeSD(PSECURITY_DESCRIPTOR absolute, PSECURITY_DESCRIPTOR self_relative, DWORD* size) const;
    BOOL InitializeSecurityDescriptor(PSECURITY_DESCRIPTOR descriptor, DWORD revision) const;
    BOOL AllocateAndInitializeSid(const SidIdentifierAuthority* authority, BYTE count, DWORD s0, DWORD s1, DWORD s2,
                                  DWORD s3, DWORD s4, DWORD s5, DWORD s6, DWORD s7, PSID* sid) const;
    PSID FreeSid(PSID sid) const;
    BOOL IsValidSid(PSID sid) const;
    SidIdentifierAuthority* GetSidIdentifierAuthority(PSID sid) const;
    BYTE* GetSidSubAuthorityCount(PSID sid) const;
    DWORD* GetSidSubAuthority(PSID sid, DWORD index) const;

private:
    bool windows_nt_;
    bool windows_2000_;
    NetworkConnections connections_;
    ProcessToken token_;
    std::string computer_name_;
    Binding accounts_;
    Binding network_;
    Binding service_manager_;
    Binding windows_2000_functions_;
    std::unique_ptr<TSidStore> sid_store_;
    Binding security_;
};

} // namespace scheduler
