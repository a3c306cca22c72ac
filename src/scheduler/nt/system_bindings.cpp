#include "scheduler/nt/system_bindings.h"

#include "scheduler/nt/sid_layout.h"
#include "scheduler/nt/sid_store.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <climits>
#include <utility>

namespace scheduler {

namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

const char* const kAdvapi = "advapi32.dll";
const char* const kNetapi = "netapi32.dll";
const char* const kRadmin = "radmin32.dll";
const char* const kLinkedTail = " or linked libraries";
const char* const kWindows2000Tail = " or linked libraries. Not Windows 2000?";

std::vector<std::string> account_functions() {
    return {"LookupAccountNameA", "LookupAccountSidA", "LookupPrivilegeValueA", "LookupPrivilegeNameA",
            "EqualSid", "AllocateAndInitializeSid", "BackupEventLogA", "ClearEventLogA", "CloseEventLog",
            "DeregisterEventSource", "GetNumberOfEventLogRecords", "GetOldestEventLogRecord",
            "NotifyChangeEventLog", "OpenBackupEventLogA", "OpenEventLogA", "ReadEventLogA",
            "RegisterEventSourceA", "ReportEventA"};
}

// Nothing calls these; the names are those of the network-management functions.
std::vector<std::string> network_functions() {
    return {"NetUserAdd", "NetUserDel", "NetUserEnum", "NetUserGetInfo", "NetUserSetInfo",
            "NetUserGetGroups", "NetUserSetGroups", "NetUserGetLocalGroups", "NetUserModalsGet",
            "NetUserModalsSet", "NetUserChangePassword", "NetGroupAdd", "NetGroupAddUser", "NetGroupEnum",
            "NetGroupGetInfo", "NetGroupSetInfo", "NetGroupDel", "NetGroupDelUser", "NetGroupGetUsers",
            "NetGroupSetUsers", "NetLocalGroupAdd", "NetLocalGroupAddMember", "NetLocalGroupEnum",
            "NetLocalGroupGetInfo", "NetLocalGroupSetInfo", "NetLocalGroupDel", "NetLocalGroupDelMember",
            "NetLocalGroupGetMembers", "NetLocalGroupSetMembers", "NetLocalGroupAddMembers",
            "NetLocalGroupDelMembers", "NetShareAdd", "NetShareEnum", "NetShareGetInfo", "NetShareSetInfo",
            "NetShareDel", "NetShareCheck", "NetSessionEnum", "NetSessionDel", "NetSessionGetInfo",
            "NetConnectionEnum", "NetFileClose", "NetFileEnum", "NetFileGetInfo", "NetServerGetInfo",
            "NetServerSetInfo", "NetServerEnum", "NetWkstaGetInfo", "NetGetDCName", "NetApiBufferFree"};
}

std::vector<std::string> service_functions() {
    return {"ChangeServiceConfigA", "CloseServiceHandle", "ControlService", "CreateServiceA", "DeleteService",
            "EnumDependentServicesA", "EnumServicesStatusA", "GetServiceDisplayNameA", "GetServiceKeyNameA",
            "LockServiceDatabase", "NotifyBootConfigStatus", "OpenSCManagerA", "OpenServiceA",
            "QueryServiceConfigA", "QueryServiceLockStatusA", "QueryServiceStatus", "StartServiceA",
            "QueryServiceObjectSecurity", "SetServiceObjectSecurity", "UnlockServiceDatabase",
            "RegConnectRegistryA", "RegOpenKeyExA", "RegCloseKey", "RegEnumKeyExA", "RegQueryValueExA",
            "InitiateSystemShutdownExA"};
}

std::vector<std::string> windows_2000_function_names() {
    return {"FileEncryptionStatusW", "EncryptFileW", "DecryptFileW", "ConvertSidToStringSidW",
            "ConvertStringSidToSidW"};
}

std::vector<std::string> security_functions() {
    return {"GetFileSecurityA", "MakeAbsoluteSD", "GetSecurityDescriptorOwner", "GetSecurityDescriptorControl",
            "SetSecurityDescriptorControl", "SetSecurityDescriptorOwner", "SetFileSecurityA",
            "SetNamedSecurityInfoA", "GetNamedSecurityInfoA", "GetSecurityDescriptorDacl", "GetLengthSid",
            "InitializeAcl", "AddAccessDeniedAce", "AddAccessAllowedAce", "AddAuditAccessAce", "GetAce",
            "SetSecurityDescriptorDacl", "GetAclInformation", "SetSecurityDescriptorSacl",
            "GetSecurityDescriptorSacl", "MakeSelfRelativeSD", "InitializeSecurityDescriptor",
            // policy functions (nothing calls them)
            "LsaOpenPolicy", "LsaClose", "LsaFreeMemory", "LsaEnumerateTrustedDomains",
            "LsaQueryInformationPolicy", "LsaSetInformationPolicy", "LsaNtStatusToWinError", "LsaLookupSids",
            "LsaLookupNames", "LsaEnumerateAccountRights", "LsaAddAccountRights", "LsaRemoveAccountRights",
            "LsaEnumerateAccountsWithUserRight", "LsaQueryTrustedDomainInfo", "LsaSetTrustedDomainInformation",
            "RegGetKeySecurity", "RegSetKeySecurity", "LookupPrivilegeDisplayNameW", "AllocateAndInitializeSid",
            "FreeSid", "IsValidSid", "GetSidIdentifierAuthority", "GetSidSubAuthorityCount",
            "GetSidSubAuthority"};
}

// The stand-in of the account look-ups: Windows identifiers have no Linux accounts.
BOOL no_mapping_account_name(const char*, const char*, PSID, DWORD*, char*, DWORD*, DWORD*) {
    set_last_error(kErrorNoneMapped);
    return 0;
}

BOOL no_mapping_account_sid(const char*, PSID, char*, DWORD*, char*, DWORD*, DWORD*) {
    set_last_error(kErrorNoneMapped);
    return 0;
}

BOOL no_privilege_value(const char*, const char*, LUID*) {
    set_last_error(kErrorNotSupported);
    return 0;
}

EntryTable identifier_entries() {
    EntryTable table;
    table.add<entry::AllocateAndInitializeSid>("AllocateAndInitializeSid", sid_layout::AllocateAndInitializeSid)
        .add<entry::FreeSid>("FreeSid", sid_layout::FreeSid)
        .add<entry::IsValidSid>("IsValidSid", sid_layout::IsValidSid)
        .add<entry::GetSidIdentifierAuthority>("GetSidIdentifierAuthority", sid_layout::GetSidIdentifierAuthority)
        .add<entry::GetSidSubAuthorityCount>("GetSidSubAuthorityCount", sid_layout::GetSidSubAuthorityCount)
        .add<entry::GetSidSubAuthority>("GetSidSubAuthority", sid_layout::GetSidSubAuthority)
        .add<entry::GetLengthSid>("GetLengthSid", sid_layout::GetLengthSid)
        .add<entry::EqualSid>("EqualSid", sid_layout::EqualSid)
        .add<entry::LookupAccountNameA>("LookupAccountNameA", no_mapping_account_name)
        .add<entry::LookupAccountSidA>("LookupAccountSidA", no_mapping_account_sid)
        .add<entry::LookupPrivilegeValueA>("LookupPrivilegeValueA", no_privilege_value);
    return table;
}

} // namespace

bool IsWindowsNT() {
    return true;
}

bool IsWindows2000() {
    return false;
}

// --- EntryTable, SystemLibraries ---

const std::any* EntryTable::find(std::string_view name) const {
    const auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : &it->second;
}

SystemLibraries SystemLibraries::standard() {
    SystemLibraries libraries;
    libraries.add(kAdvapi, identifier_entries());
    libraries.provide(kNetapi);
    return libraries;
}

void SystemLibraries::add(std::string_view dll_name, const EntryTable& entries) {
    libraries_[lower(dll_name)].merge(entries);
}

void SystemLibraries::provide(std::string_view dll_name) {
    libraries_[lower(dll_name)];
}

const EntryTable* SystemLibraries::find(std::string_view dll_name) const {
    const auto it = libraries_.find(lower(dll_name));
    return it == libraries_.end() ? nullptr : &it->second;
}

void EntryTable::merge(const EntryTable& other) {
    for (const auto& [name, function] : other.entries_) entries_[name] = function;
}

// --- Binding ---

Binding::Binding(std::vector<std::string> functions, bool network_suffix, std::string missing_tail)
    : functions_(std::move(functions)), network_suffix_(network_suffix), missing_tail_(std::move(missing_tail)) {}

void Binding::set_up(const std::string& library_name, const SystemLibraries& libraries, bool windows_nt) {
    if (set_up_count_++ > 0) return;
    library_ = library_name;
    entries_.clear();
    for (const std::string& name : functions_) entries_.push_back({name, {}});
    const EntryTable* table = libraries.find(library_name);
    if (!table) {
        handle_ = 0; // a failed load: every address stays empty
        return;
    }
    // Each provided library gets its own handle above 32.
    static std::atomic<ModuleHandle> next_handle{0x1000};
    handle_ = next_handle.fetch_add(1);
    for (EntryPoint& entry : entries_) {
        std::string exported = entry.name;
        if (network_suffix_ && !windows_nt && exported != "NetApiBufferFree") exported += "A";
        if (const std::any* address = table->find(exported)) entry.address = *address;
    }
}

void Binding::release() {
    if (release_count_++ > 0) return;
    if (handle_ >= kFirstValidModule) {
        entries_.clear();
        handle_ = 0;
    }
    library_.clear();
}

bool Binding::has(std::string_view name) const {
    const std::any* address = address_of(name);
    return address && address->has_value();
}

std::string Binding::error_text() const {
    return "Cannot load library \"" + library_ + "\"" + missing_tail_;
}

const std::any* Binding::address_of(std::string_view name) const {
    for (const EntryPoint& entry : entries_)
        if (entry.name == name) return entry.address.has_value() ? &entry.address : nullptr;
    return nullptr;
}

// --- SystemBindings ---

SystemBindings::SystemBindings() : SystemBindings(BindingOptions{}) {}

SystemBindings::SystemBindings(BindingOptions options)
    : windows_nt_(options.windows_nt),
      windows_2000_(options.windows_nt && options.windows_2000),
      connections_(std::move(options.connections)),
      token_(std::move(options.token)),
      computer_name_(std::move(options.computer_name)),
      accounts_(account_functions(), false, kLinkedTail),
      network_(network_functions(), true, kLinkedTail),
      service_manager_(service_functions(), false, kLinkedTail),
      windows_2000_functions_(windows_2000_function_names(), false, kWindows2000Tail),
      security_(security_functions(), false, kLinkedTail) {
    const std::string nt_library = windows_nt_ ? kAdvapi : kRadmin;
    accounts_.set_up(nt_library, options.libraries, windows_nt_);
    network_.set_up(windows_nt_ ? kNetapi : kRadmin, options.libraries, windows_nt_);
    service_manager_.set_up(nt_library, options.libraries, windows_nt_);
    windows_2000_functions_.set_up(windows_2000_ ? kAdvapi : kRadmin, options.libraries, windows_nt_);
    sid_store_ = std::make_unique<TSidStore>();
    security_.set_up(nt_library, options.libraries, windows_nt_);

    if (!connections_.add)
        connections_.add = [](const std::string&, const std::string&, const std::string&) {
            return kErrorNotSupported;
        };
    if (!connections_.cancel) connections_.cancel = [](const std::string&, bool) { return kErrorNotSupported; };
    if (!token_.read)
        token_.read = [](std::vector<TokenPrivilege>&) {
            set_last_error(kErrorNotSupported);
            return false;
        };
    if (!token_.adjust)
        token_.adjust = [](const std::vector<TokenPrivilege>&) {
            set_last_error(kErrorNotSupported);
            return false;
        };
}

SystemBindings::~SystemBindings() {
    security_.release();
    sid_store_.reset();
    windows_2000_functions_.release();
    service_manager_.release();
    network_.release();
    accounts_.release();
}

std::string SystemBindings::computer_name() const {
    if (!computer_name_.empty()) return computer_name_;
    char name[HOST_NAME_MAX + 1] = {};
    if (gethostname(name, sizeof name - 1) != 0) return {};
    return name;
}

// --- wrappers ---

BOOL SystemBindings::LookupAccountNameA(const char* machine, const char* account, PSID sid, DWORD* sid_size,
                                        char* domain, DWORD* domain_size, DWORD* use) const {
    return accounts_.call<entry::LookupAccountNameA>("LookupAccountNameA", machine, account, sid, sid_size, domain,
                                                     domain_size, use);
}
BOOL SystemBindings::LookupAccountSidA(const char* machine, PSID sid, char* name, DWORD* name_size, char* domain,
                                       DWORD* domain_size, DWORD* use) const {
    return accounts_.call<entry::LookupAccountSidA>("LookupAccountSidA", machine, sid, name, name_size, domain,
                                                    domain_size, use);
}
BOOL SystemBindings::LookupPrivilegeValueA(const char* machine, const char* name, LUID* luid) const {
    return accounts_.call<entry::LookupPrivilegeValueA>("LookupPrivilegeValueA", machine, name, luid);
}
BOOL SystemBindings::EqualSid(PSID a, PSID b) const {
    return accounts_.call<entry::EqualSid>("EqualSid", a, b);
}

BOOL SystemBindings::ChangeServiceConfigA(SC_HANDLE service, DWORD type, DWORD start, DWORD error_control,
                                          const char* binary_path, const char* load_order, DWORD* tag,
                                          const char* dependencies, const char* start_name, const char* password,
                                          const char* display_name) const {
    return service_manager_.call<entry::ChangeServiceConfigA>("ChangeServiceConfigA", service, type, start,
                                                              error_control, binary_path, load_order, tag,
                                                              dependencies, start_name, password, display_name);
}
BOOL SystemBindings::CloseServiceHandle(SC_HANDLE handle) const {
    return service_manager_.call<entry::CloseServiceHandle>("CloseServiceHandle", handle);
}
BOOL SystemBindings::ControlService(SC_HANDLE service, DWORD control, ServiceStatus* status) const {
    return service_manager_.call<entry::ControlService>("ControlService", service, control, status);
}
SC_LOCK SystemBindings::LockServiceDatabase(SC_HANDLE manager) const {
    return service_manager_.call<entry::LockServiceDatabase>("LockServiceDatabase", manager);
}
BOOL SystemBindings::UnlockServiceDatabase(SC_LOCK lock) const {
    return service_manager_.call<entry::UnlockServiceDatabase>("UnlockServiceDatabase", lock);
}
SC_HANDLE SystemBindings::OpenSCManagerA(const char* machine, const char* database, DWORD access) const {
    return service_manager_.call<entry::OpenSCManagerA>("OpenSCManagerA", machine, database, access);
}
SC_HANDLE SystemBindings::OpenServiceA(SC_HANDLE manager, const char* service, DWORD access) const {
    return service_manager_.call<entry::OpenServiceA>("OpenServiceA", manager, service, access);
}
BOOL SystemBindings::QueryServiceConfigA(SC_HANDLE service, QueryServiceConfig* config, DWORD size,
                                         DWORD* needed) const {
    return service_manager_.call<entry::QueryServiceConfigA>("QueryServiceConfigA", service, config, size, needed);
}
BOOL SystemBindings::QueryServiceObjectSecurity(SC_HANDLE service, SECURITY_INFORMATION info,
                                                PSECURITY_DESCRIPTOR descriptor, DWORD size, DWORD* needed) const {
    return service_manager_.call<entry::QueryServiceObjectSecurity>("QueryServiceObjectSecurity", service, info,
                                                                    descriptor, size, needed);
}
BOOL SystemBindings::SetServiceObjectSecurity(SC_HANDLE service, SECURITY_INFORMATION info,
                                              PSECURITY_DESCRIPTOR descriptor) const {
    return service_manager_.call<entry::SetServiceObjectSecurity>("SetServiceObjectSecurity", service, info,
                                                                  descriptor);
}

BOOL SystemBindings::ConvertSidToStringSidW(PSID sid, std::u16string* text) const {
    return windows_2000_functions_.call<entry::ConvertSidToStringSidW>("ConvertSidToStringSidW", sid, text);
}
BOOL SystemBindings::ConvertStringSidToSidW(const char16_t* text, PSID* sid) const {
    return windows_2000_functions_.call<entry::ConvertStringSidToSidW>("ConvertStringSidToSidW", text, sid);
}

BOOL SystemBindings::MakeAbsoluteSD(PSECURITY_DESCRIPTOR self_relative, PSECURITY_DESCRIPTOR absolute,
                                    DWORD* absolute_size, PACL dacl, DWORD* dacl_size, PACL sacl, DWORD* sacl_size,
                                    PSID owner, DWORD* owner_size, PSID group, DWORD* group_size) const {
    return security_.call<entry::MakeAbsoluteSD>("MakeAbsoluteSD", self_relative, absolute, absolute_size, dacl,
                                                 dacl_size, sacl, sacl_size, owner, owner_size, group, group_size);
}
BOOL SystemBindings::GetSecurityDescriptorOwner(PSECURITY_DESCRIPTOR descriptor, PSID* owner,
                                                BOOL* defaulted) const {
    return security_.call<entry::GetSecurityDescriptorOwner>("GetSecurityDescriptorOwner", descriptor, owner,
                                                             defaulted);
}
BOOL SystemBindings::GetSecurityDescriptorControl(PSECURITY_DESCRIPTOR descriptor,
                                                  SECURITY_DESCRIPTOR_CONTROL* control, DWORD* revision) const {
    return security_.call<entry::GetSecurityDescriptorControl>("GetSecurityDescriptorControl", descriptor, control,
                                                               revision);
}
BOOL SystemBindings::SetSecurityDescriptorControl(PSECURITY_DESCRIPTOR descriptor, SECURITY_DESCRIPTOR_CONTROL mask,
                                                  SECURITY_DESCRIPTOR_CONTROL bits) const {
    return security_.call<entry::SetSecurityDescriptorControl>("SetSecurityDescriptorControl", descriptor, mask,
                                                               bits);
}
BOOL SystemBindings::SetSecurityDescriptorOwner(PSECURITY_DESCRIPTOR descriptor, PSID owner, BOOL defaulted) const {
    return security_.call<entry::SetSecurityDescriptorOwner>("SetSecurityDescriptorOwner", descriptor, owner,
                                                             defaulted);
}
BOOL SystemBindings::GetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR descriptor, BOOL* present, PACL* dacl,
                                               BOOL* defaulted) const {
    return security_.call<entry::GetSecurityDescriptorDacl>("GetSecurityDescriptorDacl", descriptor, present, dacl,
                                                            defaulted);
}
DWORD SystemBindings::GetLengthSid(PSID sid) const {
    return security_.call<entry::GetLengthSid>("GetLengthSid", sid);
}
BOOL SystemBindings::InitializeAcl(PACL acl, DWORD size, DWORD revision) const {
    return security_.call<entry::InitializeAcl>("InitializeAcl", acl, size, revision);
}
BOOL SystemBindings::AddAccessDeniedAce(PACL acl, DWORD revision, DWORD mask, PSID sid) const {
    return security_.call<entry::AddAccessDeniedAce>("AddAccessDeniedAce", acl, revision, mask, sid);
}
BOOL SystemBindings::AddAccessAllowedAce(PACL acl, DWORD revision, DWORD mask, PSID sid) const {
    return security_.call<entry::AddAccessAllowedAce>("AddAccessAllowedAce", acl, revision, mask, sid);
}
BOOL SystemBindings::AddAuditAccessAce(PACL acl, DWORD revision, DWORD mask, PSID sid, BOOL success,
                                       BOOL failure) const {
    return security_.call<entry::AddAuditAccessAce>("AddAuditAccessAce", acl, revision, mask, sid, success, failure);
}
BOOL SystemBindings::GetAce(PACL acl, DWORD index, void** ace) const {
    return security_.call<entry::GetAce>("GetAce", acl, index, ace);
}
BOOL SystemBindings::SetSecurityDescriptorDacl(PSECURITY_DESCRIPTOR descriptor, BOOL present, PACL dacl,
                                               BOOL defaulted) const {
    return security_.call<entry::SetSecurityDescriptorDacl>("SetSecurityDescriptorDacl", descriptor, present, dacl,
                                                            defaulted);
}
BOOL SystemBindings::GetAclInformation(PACL acl, void* information, DWORD size, DWORD information_class) const {
    return security_.call<entry::GetAclInformation>("GetAclInformation", acl, information, size, information_class);
}
BOOL SystemBindings::SetSecurityDescriptorSacl(PSECURITY_DESCRIPTOR descriptor, BOOL present, PACL sacl,
                                               BOOL defaulted) const {
    return security_.call<entry::SetSecurityDescriptorSacl>("SetSecurityDescriptorSacl", descriptor, present, sacl,
                                                            defaulted);
}
BOOL SystemBindings::GetSecurityDescriptorSacl(PSECURITY_DESCRIPTOR descriptor, BOOL* present, PACL* sacl,
                                               BOOL* defaulted) const {
    return security_.call<entry::GetSecurityDescriptorSacl>("GetSecurityDescriptorSacl", descriptor, present, sacl,
                                                            defaulted);
}
BOOL SystemBindings::MakeSelfRelativeSD(PSECURITY_DESCRIPTOR absolute, PSECURITY_DESCRIPTOR self_relative,
                                        DWORD* size) const {
    return security_.call<entry::MakeSelfRelativeSD>("MakeSelfRelativeSD", absolute, self_relative, size);
}
BOOL SystemBindings::InitializeSecurityDescriptor(PSECURITY_DESCRIPTOR descriptor, DWORD revision) const {
    return security_.call<entry::InitializeSecurityDescriptor>("InitializeSecurityDescriptor", descriptor, revision);
}
BOOL SystemBindings::AllocateAndInitializeSid(const SidIdentifierAuthority* authority, BYTE count, DWORD s0,
                                              DWORD s1, DWORD s2, DWORD s3, DWORD s4, DWORD s5, DWORD s6, DWORD s7,
                                              PSID* sid) const {
    return security_.call<entry::AllocateAndInitializeSid>("AllocateAndInitializeSid", authority, count, s0, s1, s2,
                                                           s3, s4, s5, s6, s7, sid);
}
PSID SystemBindings::FreeSid(PSID sid) const {
    return security_.call<entry::FreeSid>("FreeSid", sid);
}
BOOL SystemBindings::IsValidSid(PSID sid) const {
    return security_.call<entry::IsValidSid>("IsValidSid", sid);
}
SidIdentifierAuthority* SystemBindings::GetSidIdentifierAuthority(PSID sid) const {
    return security_.call<entry::GetSidIdentifierAuthority>("GetSidIdentifierAuthority", sid);
}
BYTE* SystemBindings::GetSidSubAuthorityCount(PSID sid) const {
    return security_.call<entry::GetSidSubAuthorityCount>("GetSidSubAuthorityCount", sid);
}
DWORD* SystemBindings::GetSidSubAuthority(PSID sid, DWORD index) const {
    return security_.call<entry::GetSidSubAuthority>("GetSidSubAuthority", sid, index);
}

} // namespace scheduler
