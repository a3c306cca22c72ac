#include "scheduler/nt/nt_service.h"

#include <cstring>
#include <utility>

namespace scheduler {

namespace {

const char* const kManagerActive = "Can not change parameter when CONTROL SERVICE MANAGER is active";
const char* const kServiceActive = "Can not change parameter when SERVICE is active";
constexpr std::size_t kNameBuffer = 128;
constexpr DWORD kReadControl = 0x00020000;
constexpr DWORD kQueryConfig = 0x00000001;
constexpr DWORD kSystemSecurity = 0x01000000;
constexpr DWORD kWriteOwner = 0x00080000;
constexpr DWORD kWriteDac = 0x00040000;

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// At most 127 characters, as the 128-byte argument buffers hold.
std::string argument(const std::string& text) {
    return text.substr(0, kNameBuffer - 1);
}

} // namespace

DWORD ManagerAccessBits(const TManagerAccess& access) {
    DWORD bits = 0;
    for (TDesiredManagerAccess a : access) bits |= DWORD(1) << static_cast<int>(a);
    return bits & 0x3F;
}

DWORD ServiceTypeBits(const TServiceTypes& types) {
    DWORD bits = 0;
    for (TServiceType t : types)
        bits |= t == TServiceType::INTERACTIVE_PROCESS ? 0x100 : DWORD(1) << static_cast<int>(t);
    return bits;
}

TServiceTypes ServiceTypesFromBits(DWORD bits) {
    TServiceTypes types;
    for (int i = 0; i <= 5; ++i)
        if (bits & (DWORD(1) << i)) types.insert(static_cast<TServiceType>(i));
    if (bits & 0x100) types.insert(TServiceType::INTERACTIVE_PROCESS);
    return types;
}

TStartType StartTypeFromCode(DWORD code) {
    return code <= 4 ? static_cast<TStartType>(code) : TStartType::DISABLED;
}

TErrorType ErrorTypeFromCode(DWORD code) {
    switch (code) {
    case 0: return TErrorType::ERROR_IGNORE;
    case 2: return TErrorType::ERROR_SEVERE;
    case 3: return TErrorType::ERROR_CRITICAL;
    default: return TErrorType::ERROR_NORMAL;
    }
}

TNTService::TNTService(const SystemBindings& bindings) : TNTAbstractSecurity(bindings) {}

TNTService::~TNTService() {
    // Nothing escapes a destructor: a failed close leaves the handle to the process's end.
    try {
        if (Locked()) SetLocked(false);
    } catch (...) {
    }
    try {
        if (active_service_) close_service();
    } catch (...) {
    }
    try {
        if (active_manager_) close_manager();
    } catch (...) {
    }
}

// --- property rules ---

void TNTService::check_manager_closed() const {
    if (active_manager_) RaiseError(kManagerActive, -1);
}

void TNTService::SetMachineName(const std::string& value) {
    if (value == MachineName()) return;
    check_manager_closed();
    TNTAbstractSecurity::SetMachineName(value);
}

void TNTService::SetDatabaseName(const std::string& value) {
    check_manager_closed();
    database_name_ = value;
}

void TNTService::SetManagerAccess(const TManagerAccess& value) {
    if (!Loading()) check_manager_closed();
    manager_access_ = value;
}

void TNTService::SetServiceAccess(DWORD value) {
    if (!Loading() && active_service_) RaiseError(kServiceActive, -1);
    service_access_ = value;
}

void TNTService::SetServiceName(const std::string& value) {
    if (value == service_name_) return;
    // The component never describes a service it has not opened.
    if (active_service_) RaiseError(kServiceActive, -1);
    service_name_ = value;
}

template <class T>
void TNTService::set_config(T& field, const T& value) {
    if (field == value) return;
    T old = field;
    field = value;
    if (!active_service_ || Loading()) return;
    try {
        write_configuration();
    } catch (...) {
        field = std::move(old); // the properties keep describing the service as it is
        throw;
    }
}

void TNTService::SetDisplayName(const std::string& value) {
    set_config(display_name_, value);
}
void TNTService::SetBinaryPathName(const std::string& value) {
    set_config(binary_path_name_, value);
}
void TNTService::SetStartType(TStartType value) {
    set_config(start_type_, value);
}
void TNTService::SetErrorControl(TErrorType value) {
    set_config(error_control_, value);
}
void TNTService::SetServiceType(const TServiceTypes& value) {
    set_config(service_type_, value);
}
void TNTService::SetLoadOrder(const std::string& value) {
    set_config(load_order_, value);
}
void TNTService::SetTagId(DWORD value) {
    set_config(tag_id_, value);
}
void TNTService::SetServiceStartName(const std::string& value) {
    set_config(service_start_name_, value);
}

void TNTService::SetDependencies(const std::vector<std::string>& value) {
    const std::vector<std::string> old = dependencies_;
    dependencies_ = value;
    if (!active_service_ || Loading()) return;
    try {
        write_configuration();
    } catch (...) {
        dependencies_ = old;
        throw;
    }
}

void TNTService::SetPassword(const std::string& value) {
    if (value == password_) return;
    const std::string old = password_;
    const bool was_set = password_set_;
    password_ = value;
    password_set_ = true;
    if (!active_service_ || Loading()) return;
    try {
        write_configuration();
    } catch (...) {
        password_ = old;
        password_set_ = was_set;
        throw;
    }
}

// --- connections ---

void TNTService::SetActiveManager(bool value) {
    if (Loading()) {
        stored_active_manager_ = value;
        return;
    }
    if (value == active_manager_) return;
    if (value)
        open_manager();
    else
        close_manager();
}

void TNTService::open_manager() {
    const std::string machine = argument(MachineName());
    const std::string database = argument(database_name_);
    const char* machine_arg = trimmed(MachineName()).empty() ? nullptr : machine.c_str();
    const char* database_arg = trimmed(database_name_).empty() ? nullptr : database.c_str();
    manager_ = Bindings().OpenSCManagerA(machine_arg, database_arg, ManagerAccessBits(manager_access_));
    active_manager_ = manager_ != 0;
    if (!active_manager_) RaiseLastError();
}

void TNTService::close_manager() {
    if (!Bindings().CloseServiceHandle(manager_)) RaiseLastError();
    manager_ = 0;
    active_manager_ = false;
}

void TNTService::SetActiveService(bool value) {
    if (Loading()) {
        stored_active_service_ = value;
        return;
    }
    if (value == active_service_) return;
    if (value)
        open_service();
    else
        close_service();
}

void TNTService::open_service() {
    if (!active_manager_) open_manager();
    service_ = Bindings().OpenServiceA(manager_, service_name_.c_str(), service_access_);
    active_service_ = service_ != 0;
    if (!active_service_) RaiseLastError();
    read_configuration();
}

void TNTService::close_service() {
    if (!Bindings().CloseServiceHandle(service_)) RaiseLastError();
    service_ = 0;
    active_service_ = false;
}

void TNTService::read_configuration() {
    std::vector<std::max_align_t> buffer(kServiceConfigBufferSize / sizeof(std::max_align_t) + 1);
    std::memset(buffer.data(), 0, buffer.size() * sizeof(std::max_align_t));
    auto* config = reinterpret_cast<QueryServiceConfig*>(buffer.data());
    DWORD needed = 0;
    if (!Bindings().QueryServiceConfigA(service_, config, kServiceConfigBufferSize, &needed)) RaiseLastError();
    auto text = [](const char* p) { return p ? std::string(p) : std::string(); };
    display_name_ = text(config->DisplayName);
    binary_path_name_ = text(config->BinaryPathName);
    load_order_ = text(config->LoadOrderGroup);
    tag_id_ = config->TagId;
    service_start_name_ = text(config->ServiceStartName);
    password_.clear();
    password_set_ = false;
    start_type_ = StartTypeFromCode(config->StartType);
    error_control_ = ErrorTypeFromCode(config->ErrorControl);
    service_type_ = ServiceTypesFromBits(config->ServiceType);
    dependencies_.clear();
    if (config->Dependencies && *config->Dependencies) {
        const char* end = reinterpret_cast<const char*>(buffer.data()) + kServiceConfigBufferSize;
        const std::size_t room = static_cast<std::size_t>(end - config->Dependencies);
        MultiSzToStrings(config->Dependencies, std::min(room, kDependencyBlockSize), &dependencies_);
    }
}

void TNTService::write_configuration() {
    std::vector<char> block(kDependencyBlockSize, 0);
    StringsToMultiSz(block.data(), block.size(), dependencies_);
    DWORD tag = tag_id_;
    const bool with_tag = !load_order_.empty();
    const BOOL done = Bindings().ChangeServiceConfigA(
        service_, ServiceTypeBits(service_type_), static_cast<DWORD>(start_type_), static_cast<DWORD>(error_control_),
        binary_path_name_.c_str(), load_order_.c_str(), with_tag ? &tag : nullptr, block.data(),
        service_start_name_.c_str(), password_set_ ? password_.c_str() : nullptr,
        display_name_.empty() ? nullptr : display_name_.c_str());
    if (!done) RaiseLastError();
}

void TNTService::SendControl(TServiceControl control) {
    ServiceStatus status{};
    if (!Bindings().ControlService(service_, static_cast<DWORD>(control), &status)) RaiseLastError();
}

void TNTService::SetLocked(bool value) {
    if (value == Locked()) return;
    if (value) {
        const SC_LOCK lock = Bindings().LockServiceDatabase(manager_);
        if (lock == 0) RaiseLastError();
        lock_ = lock;
    } else {
        if (!Bindings().UnlockServiceDatabase(lock_)) RaiseLastError();
        lock_ = 0;
    }
}

void TNTService::Loaded() {
    TNTAbstractSecurity::Loaded();
    if (stored_active_manager_) SetActiveManager(true);
    if (stored_active_service_) SetActiveService(true);
}

// --- the service object's security ---

template <class Step>
void TNTService::with_security_connection(SECURITY_INFORMATION info, bool writing, Step step) {
    const bool had_manager = active_manager_;
    const bool had_service = active_service_;
    const TManagerAccess old_manager_access = manager_access_;
    const DWORD old_service_access = service_access_;
    auto restore = [&] {
        if (active_service_) close_service();
        if (active_manager_) close_manager();
        manager_access_ = old_manager_access;
        if (had_manager) open_manager();
        service_access_ = old_service_access;
        if (had_service) open_service();
    };
    try {
        if (active_manager_) close_manager();
        if (active_service_) close_service();
        manager_access_ = {TDesiredManagerAccess::M_CONNECT};
        open_manager();
        DWORD access = 0;
        if (!writing) {
            access = kReadControl | kQueryConfig;
            if (info & kSaclSecurityInformation) access |= kSystemSecurity;
        } else {
            access = kServiceAllAccess;
            if (info & (kOwnerSecurityInformation | kGroupSecurityInformation)) access |= kWriteOwner;
            if (info & kDaclSecurityInformation) access |= kWriteDac;
            if (info & kSaclSecurityInformation) access |= kSystemSecurity;
        }
        service_access_ = access;
        open_service();
        step();
    } catch (...) {
        try {
            restore();
        } catch (...) {
        }
        throw;
    }
    restore();
}

void TNTService::ReadSecurity(SECURITY_INFORMATION info) {
    ReleaseBuffers();
    if (trimmed(service_name_).empty()) return;
    with_security_connection(info, false, [&] {
        DWORD needed = 0;
        std::vector<unsigned char> probe(1, 0);
        if (!Bindings().QueryServiceObjectSecurity(service_, info, probe.data(), 0, &needed) &&
            last_error() != kErrorInsufficientBuffer)
            CheckNetStatus(last_error());
        std::vector<unsigned char>& block = SelfRelative();
        block.assign(needed, 0);
        if (!Bindings().QueryServiceObjectSecurity(service_, info, block.data(), needed, &needed))
            CheckNetStatus(last_error());
        block.resize(needed);
        ConvertToWorking();
    });
}

void TNTService::WriteSecurity(SECURITY_INFORMATION info) {
    ConvertToSelfRelative();
    with_security_connection(info, true, [&] {
        if (!Bindings().SetServiceObjectSecurity(service_, info, SelfRelative().data())) RaiseLastError();
    });
}

} // namespace scheduler
