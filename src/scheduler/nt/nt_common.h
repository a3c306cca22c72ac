// The common base of the uninstaller's components: the component error ENTException and the
// texts of system and network errors, the base component TNTPersistent (target machine,
// domain, and a network logon to a remote machine), accounts and identifiers with their text
// form, the process privileges, and small string-list helpers. Every system call goes through
// the SystemBindings the program's entry set up.
//
// Error texts are our own: SysErrorText gives "<code>: <text>" for the codes the stand-ins
// raise and "<code>: Unknown error" for any other; NetErrorText adds the entries of the
// network-management error table that the components quote.
#pragma once

#include "platform/core/error.h"
#include "scheduler/nt/nt_types.h"
#include "scheduler/nt/system_bindings.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace scheduler {

// The error of the components: a message and the system or network error code, or -1 for the
// components' own refusals.
class ENTException : public platform::Error {
public:
    ENTException(const std::string& message, int error_code) : platform::Error(message), error_code_(error_code) {}
    int ErrorCode() const { return error_code_; }

private:
    int error_code_;
};

// "<code>: <text>", the text being ours for the codes of the stand-ins, "Unknown error" else.
std::string SysErrorText(DWORD code);
// Codes up to 2099 as SysErrorText; codes of the network-management table as "<code>: " and the
// table's text ("Unknown error" for an empty one); others as SysErrorText.
std::string NetErrorText(DWORD code);
// Raises ENTException with SysErrorText of the thread's last error and that code; nothing when
// the last error is 0.
void RaiseLastError();
// A status other than 0 raises ENTException with NetErrorText(status) and the status.
void CheckNetStatus(DWORD status);
[[noreturn]] void RaiseError(const std::string& message, int code);

// The credentials of the logon to a remote machine.
struct TLogonAs {
    std::string UserName;
    std::string Password; // held in memory only, never written or shown
};

// The base component. A remote machine is named as a server ("\\\\name"); empty is the local
// machine. A component with a remote machine and credentials logs on to the machine's logon
// share ("<machine>\\IPC$") — here the connection step answers 50 ("not supported here"),
// nothing is connected and nothing is raised.
class TNTPersistent {
public:
    explicit TNTPersistent(const SystemBindings& bindings);
    virtual ~TNTPersistent();
    TNTPersistent(const TNTPersistent&) = delete;
    TNTPersistent& operator=(const TNTPersistent&) = delete;

    const SystemBindings& Bindings() const { return bindings_; }

    // The properties; their writers are SetMachineName and SetDomainName below.
    std::string MachineName() const { return GetMachineName(); }
    std::string DomainName() const { return GetDomainName(); }
    TLogonAs& LogonAs() { return logon_as_; }
    const TLogonAs& LogonAs() const { return logon_as_; }

    // Component states: being designed, being loaded from a form.
    bool Designing() const { return designing_; }
    void SetDesigning(bool value) { designing_ = value; }
    bool Loading() const { return loading_; }
    // Starts reading the component from a form; Loaded ends it.
    void BeginLoading() { loading_ = true; }
    // After loading from a form: ends loading, then connects.
    virtual void Loaded();

    // The logon steps. Connect answers the connection's result code (never raised), or -1
    // when no logon is needed.
    bool LogonNeeded() const;
    long Connect();
    void Disconnect();
    // "<machine>\\IPC$".
    std::string LogonShare() const;

    virtual std::string GetDomainName() const;
    virtual void SetDomainName(const std::string& value);
    // A different value: disconnect, store, connect (its result ignored).
    virtual void SetMachineName(const std::string& value);
    virtual std::string GetMachineName() const;
    // False while the component is being designed or loaded from a form.
    virtual bool CanRaiseErrors() const;
    // Makes `mirror`, whose entries follow `source`, equal to `target`: entries of `source`
    // that `target` lacks are deleted from `mirror` at their index, then the entries of
    // `target` that `source` lacks are added in `target` order. Entries compare without regard
    // to ASCII case, as the system's names do.
    virtual void SyncStrings(const std::vector<std::string>& source, const std::vector<std::string>& target,
                             std::vector<std::string>& mirror) const;

private:
    const SystemBindings& bindings_;
    std::string machine_name_;
    std::string domain_name_;
    TLogonAs logon_as_;
    bool designing_ = false;
    bool loading_ = false;
};

// An identifier in a block of the program's own (aligned for its sub-authorities).
using SidBytes = std::vector<unsigned char>;

struct AccountLookup {
    bool success = false;
    std::string name;
    std::string domain;
};

// The account of an identifier on `machine` (empty: the local machine), through the cache.
// "No mapping" (1332) gives the identifier's text as the name and an empty domain, success,
// not cached; any other failure leaves its code as the last error.
AccountLookup SidToAccount(const SystemBindings& bindings, const std::string& machine, PSID sid);
// The identifier of an account, with the domain found; none when it does not resolve. A name
// that has no mapping is tried as an identifier's text ("S-1-5-32-544").
std::optional<SidBytes> AccountToSid(const SystemBindings& bindings, const std::string& machine,
                                     const std::string& account, std::string* domain = nullptr);
// The domain SidToAccount gives for S-1-5, or "NT AUTHORITY" when that fails.
std::string NtAuthorityName(const SystemBindings& bindings, const std::string& machine);
// Empty when `domain` is the NT authority's name (exact comparison), else `domain`.
std::string DisplayDomain(const SystemBindings& bindings, const std::string& machine, const std::string& domain);
// "domain\\name", or the name alone for an empty domain.
std::string JoinAccountName(const std::string& domain, const std::string& name);
// "S-<revision>-<authority>-<sub-authority>..." (sub-authorities as unsigned 32-bit numbers);
// empty for an invalid identifier.
std::string SidToText(const SystemBindings& bindings, PSID sid);
// The identifier of a text holding "S-" and at least four words separated by "-": the third
// word the authority (0..255, the last of its six bytes), the fourth and following (at most 8)
// the sub-authorities as unsigned decimal numbers. None, without raising, for anything else.
std::optional<SidBytes> TextToSid(const SystemBindings& bindings, const std::string& text);

// Privileges of the current process's token. Here the privilege look-up fails, so both answer
// false.
bool IsPrivilegeEnabled(const SystemBindings& bindings, const std::string& name);
bool EnablePrivilege(const SystemBindings& bindings, const std::string& name, bool enable);

// Fills `list` from a block of zero-terminated strings ended by an empty string, never reading
// at or past `max_bytes`. Nothing without a list or with `max_bytes` 0; an empty block gives an
// empty list.
void MultiSzToStrings(const char* block, std::size_t max_bytes, std::vector<std::string>* list);
// Zeroes the block of `size` bytes and copies each entry with its zero, stopping before the
// entry whose copy would bring the total to `size` bytes or more.
void StringsToMultiSz(char* block, std::size_t size, const std::vector<std::string>& list);

// Words are maximal runs of characters not in `delimiters`, counted from 1.
std::size_t WordCount(std::string_view text, std::string_view delimiters);
// The 0-based position of word n, or std::string_view::npos when there is no such word.
std::size_t WordPosition(std::size_t n, std::string_view text, std::string_view delimiters);
// Word n, or empty.
std::string ExtractWord(std::size_t n, std::string_view text, std::string_view delimiters);

} // namespace scheduler
