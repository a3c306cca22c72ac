// TNTService: one service of the system's service manager (here systemd's units, through the
// "advapi32.dll" stand-in of service_manager.h). Two connections, each switched by a flag:
// the manager connection (ActiveManager) and the service connection (ActiveService). Opening
// the service reads its configuration into the properties; changing a configuration property
// while the service is open writes the configuration back. It sends controls to the open
// service, can lock the service database, and exposes the service object's security through
// its base (abstract_security.h).
//
// Password: the manager never gives it, so after opening a service it is empty. A
// configuration write passes it only when it was set since the service connection opened, and
// "no change" otherwise, so that a service running under an account keeps its password.
#pragma once

#include "scheduler/nt/abstract_security.h"

#include <set>
#include <string>
#include <vector>

namespace scheduler {

enum class TDesiredManagerAccess { M_CONNECT, M_CREATE_SERVICE, M_ENUMERATE_SERVICE, M_LOCK, M_QUERY_LOCK_STATUS,
                                   M_MODIFY_BOOT_CONFIG };
using TManagerAccess = std::set<TDesiredManagerAccess>;
enum class TStartType { BOOT_START, SYSTEM_START, AUTO_START, DEMAND_START, DISABLED };
enum class TErrorType { ERROR_IGNORE, ERROR_NORMAL, ERROR_SEVERE, ERROR_CRITICAL };
enum class TServiceType { KERNEL_DRIVER, FILE_SYSTEM_DRIVER, ADAPTER, RECOGNIZER_DRIVER, WIN32_OWN_PROCESS,
                          WIN32_SHARE_PROCESS, INTERACTIVE_PROCESS };
using TServiceTypes = std::set<TServiceType>;
enum class TServiceControl { CONTROL_STOP = 1, CONTROL_PAUSE, CONTROL_CONTINUE, CONTROL_INTERROGATE,
                             CONTROL_SHUTDOWN };

inline constexpr DWORD kServiceAllAccess = 0x000F01FF;
inline constexpr std::size_t kDependencyBlockSize = 16384;
inline constexpr std::size_t kServiceConfigBufferSize = 8192;

// The bits of a set (masked to 0x3F), and the set of bits.
DWORD ManagerAccessBits(const TManagerAccess& access);
DWORD ServiceTypeBits(const TServiceTypes& types);
TServiceTypes ServiceTypesFromBits(DWORD bits);
TStartType StartTypeFromCode(DWORD code);
TErrorType ErrorTypeFromCode(DWORD code);

class TNTService : public TNTAbstractSecurity {
public:
    explicit TNTService(const SystemBindings& bindings);
    ~TNTService() override;

    // The published properties, in order (MachineName and DomainName from the base).
    void SetMachineName(const std::string& value) override;
    const std::string& DatabaseName() const { return database_name_; }
    void SetDatabaseName(const std::string& value);
    bool ActiveManager() const { return active_manager_; }
    void SetActiveManager(bool value);
    bool ActiveService() const { return active_service_; }
    void SetActiveService(bool value);
    const TManagerAccess& ManagerAccess() const { return manager_access_; }
    void SetManagerAccess(const TManagerAccess& value);
    DWORD ServiceAccess() const { return service_access_; }
    void SetServiceAccess(DWORD value);
    const std::string& ServiceName() const { return service_name_; }
    void SetServiceName(const std::string& value);
    const std::string& DisplayName() const { return display_name_; }
    void SetDisplayName(const std::string& value);
    const std::string& BinaryPathName() const { return binary_path_name_; }
    void SetBinaryPathName(const std::string& value);
    TStartType StartType() const { return start_type_; }
    void SetStartType(TStartType value);
    TErrorType ErrorControl() const { return error_control_; }
    void SetErrorControl(TErrorType value);
    const TServiceTypes& ServiceType() const { return service_type_; }
    void SetServiceType(const TServiceTypes& value);
    const std::string& LoadOrder() const { return load_order_; }
    void SetLoadOrder(const std::string& value);
    DWORD TagId() const { return tag_id_; }
    void SetTagId(DWORD value);
    const std::vector<std::string>& Dependencies() const { return dependencies_; }
    void SetDependencies(const std::vector<std::string>& value);
    const std::string& ServiceStartName() const { return service_start_name_; }
    void SetServiceStartName(const std::string& value);
    const std::string& Password() const { return password_; }
    void SetPassword(const std::string& value);

    void SendControl(TServiceControl control);
    bool Locked() const { return lock_ != 0; }
    void SetLocked(bool value);

    void Loaded() override;

    DWORD GetObjectType() const override { return 2; }
    void ReadSecurity(SECURITY_INFORMATION info) override;
    void WriteSecurity(SECURITY_INFORMATION info) override;
    DWORD DeniedMaskIn(DWORD mask) override { return mask; }
    DWORD AllowedMaskIn(DWORD mask) override { return mask; }
    DWORD AuditMaskIn(DWORD mask) override { return mask; }
    DWORD DeniedMaskOut(DWORD mask) override { return mask; }
    DWORD AllowedMaskOut(DWORD mask) override { return mask; }
    DWORD AuditMaskOut(DWORD mask) override { return mask; }

private:
    void check_manager_closed() const;
    void open_manager();
    void close_manager();
    void open_service();
    void close_service();
    void read_configuration();
    void write_configuration();
    template <class T>
    void set_config(T& field, const T& value);
    template <class Step>
    void with_security_connection(SECURITY_INFORMATION info, bool writing, Step step);

    std::string database_name_;
    bool active_manager_ = false;
    bool active_service_ = false;
    bool stored_active_service_ = false; // ActiveService read from a form, opened by Loaded
    TManagerAccess manager_access_{TDesiredManagerAccess::M_CONNECT};
    DWORD service_access_ = kServiceAllAccess;
    std::string service_name_;
    std::string display_name_;
    std::string binary_path_name_;
    TStartType start_type_ = TStartType::BOOT_START;
    TErrorType error_control_ = TErrorType::ERROR_IGNORE;
    TServiceTypes service_type_;
    std::string load_order_;
    DWORD tag_id_ = 0;
    std::vector<std::string> dependencies_;
    std::string service_start_name_;
    std::string password_;
    bool password_set_ = false; // set since the service connection opened
    SC_HANDLE manager_ = 0;
    SC_HANDLE service_ = 0;
    SC_LOCK lock_ = 0;
    bool stored_active_manager_ = false;
};

} // namespace scheduler
