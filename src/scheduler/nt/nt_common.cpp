#include "scheduler/nt/nt_common.h"

#include "platform/text/strings.h"
#include "scheduler/nt/sid_store.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>

namespace scheduler {

namespace {

// Texts of the codes our stand-ins raise.
const std::map<DWORD, const char*>& system_texts() {
    static const std::map<DWORD, const char*> texts = {
        {kErrorAccessDenied, "access denied"},
        {kErrorNotSupported, "not supported here"},
        {kErrorServiceDoesNotExist, "the service does not exist"},
        {kErrorServiceNotActive, "the service has not been started"},
        {kErrorNoneMapped, "no mapping between account names and security identifiers"},
    };
    return texts;
}

// The entries of the network-management error table that the components quote; nothing here
// raises the others.
const std::map<DWORD, const char*>& network_texts() {
    static const std::map<DWORD, const char*> texts = {
        {2102, " The workstation driver is not installed."},
        {2114, " The Server service is not started."},
        {2137, ""},
        {2221, " The user name could not be found."},
        {2690, "Dfs internal error"},
    };
    return texts;
}

constexpr DWORD kLastOrdinarySystemCode = 2099;
constexpr std::size_t kSystemMessageBytes = 1024;
constexpr DWORD kNameChars = 128;
constexpr DWORD kDomainCharsByName = 256;
constexpr int kMaxTextSubAuthorities = 8;

std::string bounded(std::string text, std::size_t bytes) {
    if (text.size() > bytes - 1) text.resize(bytes - 1);
    return text;
}

bool same_ascii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

bool contains(const std::vector<std::string>& list, const std::string& entry) {
    return std::any_of(list.begin(), list.end(), [&](const std::string& e) { return same_ascii(e, entry); });
}

// An unsigned decimal number of at most `limit`; none for anything else (sign, blank, letter).
std::optional<DWORD> decimal(std::string_view word, unsigned long long limit) {
    if (word.empty() || word.size() > 10) return std::nullopt;
    unsigned long long value = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(c - '0');
    }
    if (value > limit) return std::nullopt;
    return static_cast<DWORD>(value);
}

SidBytes copy_sid(const SystemBindings& bindings, PSID sid) {
    const DWORD length = bindings.GetLengthSid(sid);
    const auto* bytes = static_cast<const unsigned char*>(sid);
    return SidBytes(bytes, bytes + length);
}

// Builds the identifier through the system and copies it into a block of our own.
std::optional<SidBytes> build_sid(const SystemBindings& bindings, BYTE authority, const DWORD* subs, BYTE count) {
    SidIdentifierAuthority value;
    value.Value[5] = authority;
    PSID built = nullptr;
    if (!bindings.AllocateAndInitializeSid(&value, count, subs[0], subs[1], subs[2], subs[3], subs[4], subs[5],
                                           subs[6], subs[7], &built))
        return std::nullopt;
    SidBytes copy = copy_sid(bindings, built);
    bindings.FreeSid(built);
    return copy;
}

} // namespace

// --- errors ---

std::string SysErrorText(DWORD code) {
    const auto it = system_texts().find(code);
    const std::string text = it == system_texts().end() ? "Unknown error" : it->second;
    return std::to_string(code) + ": " + bounded(text, kSystemMessageBytes);
}

std::string NetErrorText(DWORD code) {
    if (code <= kLastOrdinarySystemCode) return SysErrorText(code);
    const auto it = network_texts().find(code);
    if (it == network_texts().end()) return SysErrorText(code);
    const std::string text = *it->second ? it->second : "Unknown error";
    return std::to_string(code) + ": " + text;
}

void RaiseLastError() {
    const DWORD code = last_error();
    if (code == 0) return;
    throw ENTException(SysErrorText(code), static_cast<int>(code));
}

void CheckNetStatus(DWORD status) {
    if (status != 0) throw ENTException(NetErrorText(status), static_cast<int>(status));
}

void RaiseError(const std::string& message, int code) {
    throw ENTException(message, code);
}

// --- TNTPersistent ---

TNTPersistent::TNTPersistent(const SystemBindings& bindings) : bindings_(bindings) {}

TNTPersistent::~TNTPersistent() = default;

void TNTPersistent::Loaded() {
    loading_ = false;
    Connect();
}

bool TNTPersistent::LogonNeeded() const {
    if (loading_) return false;
    const std::string machine = platform::trim(machine_name_);
    if (machine.empty()) return false;
    std::string local = bindings_.computer_name();
    if (local.empty()) {
        set_last_error(kErrorNotSupported);
        RaiseLastError();
    }
    auto without_backslashes = [](std::string text) {
        text.erase(std::remove(text.begin(), text.end(), '\\'), text.end());
        return platform::trim(text);
    };
    if (without_backslashes(machine) == without_backslashes(local)) return false;
    return !platform::trim(logon_as_.UserName).empty() || !platform::trim(logon_as_.Password).empty();
}

std::string TNTPersistent::LogonShare() const {
    return machine_name_ + "\\IPC$";
}

long TNTPersistent::Connect() {
    if (!LogonNeeded()) return -1;
    const NetworkConnections& net = bindings_.connections();
    DWORD result = net.add(LogonShare(), logon_as_.Password, logon_as_.UserName);
    if (result == kErrorSessionCredentialConflict) {
        net.cancel(LogonShare(), false);
        result = net.add(LogonShare(), logon_as_.Password, logon_as_.UserName);
    }
    return static_cast<long>(result);
}

void TNTPersistent::Disconnect() {
    if (LogonNeeded()) bindings_.connections().cancel(LogonShare(), false);
}

std::string TNTPersistent::GetDomainName() const {
    return domain_name_;
}

void TNTPersistent::SetDomainName(const std::string& value) {
    domain_name_ = value;
}

void TNTPersistent::SetMachineName(const std::string& value) {
    if (value == machine_name_) return;
    Disconnect();
    machine_name_ = value;
    Connect();
}

std::string TNTPersistent::GetMachineName() const {
    return machine_name_;
}

bool TNTPersistent::CanRaiseErrors() const {
    return !designing_ && !loading_;
}

void TNTPersistent::SyncStrings(const std::vector<std::string>& source, const std::vector<std::string>& target,
                                std::vector<std::string>& mirror) const {
    std::vector<std::string> copy = source;
    std::size_t i = 0;
    while (i < copy.size()) {
        if (!contains(target, copy[i])) {
            if (i < mirror.size()) mirror.erase(mirror.begin() + static_cast<std::ptrdiff_t>(i));
            copy.erase(copy.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    for (const std::string& entry : target)
        if (!contains(copy, entry)) mirror.push_back(entry);
}

// --- accounts and identifiers ---

AccountLookup SidToAccount(const SystemBindings& bindings, const std::string& machine, PSID sid) {
    AccountLookup result;
    if (!sid || !bindings.IsValidSid(sid)) {
        set_last_error(87); // invalid parameter
        return result;
    }
    const SidBytes key = copy_sid(bindings, sid);
    TSidStore& store = bindings.sid_store();
    if (const TSidHolder* hit = store.Find(key.data(), key.size())) {
        result.success = true;
        result.name = hit->AccountName;
        result.domain = hit->DomainName;
        return result;
    }
    char name[kNameChars] = {};
    char domain[kNameChars] = {};
    DWORD name_size = kNameChars;
    DWORD domain_size = kNameChars;
    DWORD use = 0;
    if (bindings.LookupAccountSidA(machine.empty() ? nullptr : machine.c_str(), sid, name, &name_size, domain,
                                   &domain_size, &use)) {
        name[kNameChars - 1] = 0;
        domain[kNameChars - 1] = 0;
        result.success = true;
        result.name = name;
        result.domain = domain;
        if (SidToText(bindings, sid) == "S-1-5-18") result.domain.clear();
        store.Add(key.data(), key.size(), result.name, result.domain);
        set_last_error(0);
        return result;
    }
    if (last_error() == kErrorNoneMapped) {
        result.success = true;
        result.name = SidToText(bindings, sid);
        result.domain.clear();
        return result;
    }
    return result;
}

std::optional<SidBytes> AccountToSid(const SystemBindings& bindings, const std::string& machine,
                                     const std::string& account, std::string* domain_found) {
    const char* machine_arg = machine.empty() ? nullptr : machine.c_str();
    char domain[kDomainCharsByName] = {};
    DWORD sid_size = 0;
    DWORD domain_size = kDomainCharsByName;
    DWORD use = 0;
    bindings.LookupAccountNameA(machine_arg, account.c_str(), nullptr, &sid_size, domain, &domain_size, &use);
    std::optional<SidBytes> found;
    if (sid_size > 0 && sid_size <= 8 + 4 * 15) {
        SidBytes sid(sid_size);
        domain_size = kDomainCharsByName;
        if (bindings.LookupAccountNameA(machine_arg, account.c_str(), sid.data(), &sid_size, domain, &domain_size,
                                        &use) &&
            bindings.IsValidSid(sid.data()))
            found = std::move(sid);
    }
    domain[kDomainCharsByName - 1] = 0;
    if (domain_found) *domain_found = found ? domain : "";
    if (!found && last_error() == kErrorNoneMapped) {
        found = TextToSid(bindings, account);
        if (!found) set_last_error(kErrorNoneMapped);
    }
    return found;
}

std::string NtAuthorityName(const SystemBindings& bindings, const std::string& machine) {
    const DWORD none[8] = {};
    const std::optional<SidBytes> nt = build_sid(bindings, 5, none, 0);
    if (!nt) return "NT AUTHORITY";
    SidBytes sid = *nt;
    const AccountLookup lookup = SidToAccount(bindings, machine, sid.data());
    return lookup.success ? lookup.domain : "NT AUTHORITY";
}

std::string DisplayDomain(const SystemBindings& bindings, const std::string& machine, const std::string& domain) {
    return domain == NtAuthorityName(bindings, machine) ? std::string() : domain;
}

std::string JoinAccountName(const std::string& domain, const std::string& name) {
    return domain.empty() ? name : domain + "\\" + name;
}

std::string SidToText(const SystemBindings& bindings, PSID sid) {
    if (bindings.windows_2000()) {
        std::u16string wide;
        if (!bindings.ConvertSidToStringSidW(sid, &wide)) return {};
        std::string text;
        for (char16_t c : wide) text += static_cast<char>(c < 0x80 ? c : '?');
        return text;
    }
    if (!sid || !bindings.IsValidSid(sid)) return {};
    const auto* bytes = static_cast<const unsigned char*>(sid);
    std::string text = "S-" + std::to_string(bytes[0]) + "-" +
                       std::to_string(bindings.GetSidIdentifierAuthority(sid)->Value[5]);
    const BYTE count = *bindings.GetSidSubAuthorityCount(sid);
    for (DWORD i = 0; i < count; ++i) text += "-" + std::to_string(*bindings.GetSidSubAuthority(sid, i));
    return text;
}

std::optional<SidBytes> TextToSid(const SystemBindings& bindings, const std::string& text) {
    if (bindings.windows_2000()) {
        std::u16string wide;
        for (unsigned char c : text.substr(0, 256)) wide += static_cast<char16_t>(c);
        PSID sid = nullptr;
        if (!bindings.ConvertStringSidToSidW(wide.c_str(), &sid)) return std::nullopt;
        SidBytes copy = copy_sid(bindings, sid);
        std::free(sid);
        return copy;
    }
    if (text.find("S-") == std::string::npos) return std::nullopt;
    const std::size_t words = WordCount(text, "-");
    if (words < 4) return std::nullopt;
    const std::size_t sub_count = words - 3;
    if (sub_count > kMaxTextSubAuthorities) return std::nullopt;
    const std::optional<DWORD> authority = decimal(ExtractWord(3, text, "-"), 255);
    if (!authority) return std::nullopt;
    DWORD subs[8] = {};
    for (std::size_t i = 0; i < sub_count; ++i) {
        const std::optional<DWORD> value = decimal(ExtractWord(4 + i, text, "-"), 0xFFFFFFFFull);
        if (!value) return std::nullopt;
        subs[i] = *value;
    }
    return build_sid(bindings, static_cast<BYTE>(*authority), subs, static_cast<BYTE>(sub_count));
}

// --- privileges ---

namespace {

// The privilege's LUID and the process token's privileges; false when the name is unknown
// or the token cannot be read (the system's error raised first).
bool read_token_privileges(const SystemBindings& bindings, const std::string& name, LUID& luid,
                           std::vector<TokenPrivilege>& privileges) {
    if (!bindings.LookupPrivilegeValueA(nullptr, name.c_str(), &luid)) return false;
    if (!bindings.token().read(privileges)) {
        RaiseLastError();
        return false;
    }
    return true;
}

} // namespace

bool IsPrivilegeEnabled(const SystemBindings& bindings, const std::string& name) {
    LUID luid;
    std::vector<TokenPrivilege> privileges;
    if (!read_token_privileges(bindings, name, luid, privileges)) return false;
    for (const TokenPrivilege& p : privileges)
        if (p.Luid == luid) return (p.Attributes & kPrivilegeEnabled) != 0;
    return false;
}

bool EnablePrivilege(const SystemBindings& bindings, const std::string& name, bool enable) {
    LUID luid;
    std::vector<TokenPrivilege> privileges;
    if (!read_token_privileges(bindings, name, luid, privileges)) return false;
    bool listed = false;
    for (TokenPrivilege& p : privileges) {
        if (p.Luid == luid) {
            p.Attributes = enable ? kPrivilegeEnabled : 0;
            listed = true;
        }
    }
    if (!listed && enable) privileges.push_back({luid, kPrivilegeEnabled});
    return bindings.token().adjust(privileges);
}

// --- string lists ---

void MultiSzToStrings(const char* block, std::size_t max_bytes, std::vector<std::string>* list) {
    if (!list || max_bytes == 0) return;
    list->clear();
    if (!block) return;
    auto string_at = [&](std::size_t at) {
        const void* end = std::memchr(block + at, 0, max_bytes - at);
        const std::size_t length =
            end ? static_cast<std::size_t>(static_cast<const char*>(end) - (block + at)) : max_bytes - at;
        return std::string(block + at, length);
    };
    if (block[0] == 0) return; // an empty block holds no string
    list->push_back(string_at(0));
    for (std::size_t i = 1; i < max_bytes; ++i) {
        if (block[i] == 0 && block[i - 1] == 0) break;
        if (block[i] != 0 && block[i - 1] == 0) list->push_back(string_at(i));
    }
}

void StringsToMultiSz(char* block, std::size_t size, const std::vector<std::string>& list) {
    if (!block || size == 0) return;
    std::memset(block, 0, size);
    std::size_t total = 0;
    for (const std::string& entry : list) {
        const std::size_t needed = entry.size() + 1;
        if (total + needed >= size) break;
        std::memcpy(block + total, entry.data(), entry.size());
        total += needed;
    }
}

// --- words ---

std::size_t WordCount(std::string_view text, std::string_view delimiters) {
    std::size_t count = 0;
    bool in_word = false;
    for (char c : text) {
        const bool delimiter = delimiters.find(c) != std::string_view::npos;
        if (!delimiter && !in_word) ++count;
        in_word = !delimiter;
    }
    return count;
}

std::size_t WordPosition(std::size_t n, std::string_view text, std::string_view delimiters) {
    if (n == 0) return std::string_view::npos;
    std::size_t count = 0;
    bool in_word = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool delimiter = delimiters.find(text[i]) != std::string_view::npos;
        if (!delimiter && !in_word && ++count == n) return i;
        in_word = !delimiter;
    }
    return std::string_view::npos;
}

std::string ExtractWord(std::size_t n, std::string_view text, std::string_view delimiters) {
    const std::size_t start = WordPosition(n, text, delimiters);
    if (start == std::string_view::npos) return {};
    std::size_t end = start;
    while (end < text.size() && delimiters.find(text[end]) == std::string_view::npos) ++end;
    return std::string(text.substr(start, end - start));
}

} // namespace scheduler
