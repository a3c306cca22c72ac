#include "scheduler/nt/abstract_security.h"

#include <algorithm>
#include <cstring>
#include <tuple>
#include <utility>

namespace scheduler {

namespace {

constexpr std::uint32_t kAbsent = 0xFFFFFFFFu;
const char* const kInvalidAceType = "Invalid AceType parameter";
const char* const kSecurityPrivilege = "SeSecurityPrivilege";
const char* const kTakeOwnershipPrivilege = "SeTakeOwnershipPrivilege";

void put32(std::vector<unsigned char>& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<unsigned char>(value >> (8 * i)));
}

class Reader {
public:
    explicit Reader(const std::vector<unsigned char>& block) : block_(block) {}
    bool get32(std::uint32_t& value) {
        if (at_ + 4 > block_.size()) return false;
        value = 0;
        for (int i = 0; i < 4; ++i) value |= std::uint32_t(block_[at_ + i]) << (8 * i);
        at_ += 4;
        return true;
    }
    bool bytes(std::size_t count, std::vector<unsigned char>& out) {
        if (count > block_.size() - at_) return false;
        out.assign(block_.begin() + std::ptrdiff_t(at_), block_.begin() + std::ptrdiff_t(at_ + count));
        at_ += count;
        return true;
    }
    bool done() const { return at_ == block_.size(); }

private:
    const std::vector<unsigned char>& block_;
    std::size_t at_ = 0;
};

void put_section(std::vector<unsigned char>& out, const std::optional<std::vector<unsigned char>>& section) {
    if (!section) return put32(out, kAbsent);
    put32(out, static_cast<std::uint32_t>(section->size()));
    out.insert(out.end(), section->begin(), section->end());
}

std::optional<std::vector<unsigned char>> list_block(const std::optional<std::vector<TAceRecord>>& list,
                                                     bool present) {
    if (!present) return std::nullopt;
    std::vector<unsigned char> out;
    if (!list) {
        put32(out, kAbsent);
        return out;
    }
    put32(out, static_cast<std::uint32_t>(list->size()));
    for (const TAceRecord& ace : *list) {
        out.push_back(ace.AceType);
        out.push_back(ace.AceFlags);
        out.push_back(0);
        out.push_back(0);
        put32(out, ace.Mask);
        put32(out, static_cast<std::uint32_t>(ace.Sid.size()));
        out.insert(out.end(), ace.Sid.begin(), ace.Sid.end());
    }
    return out;
}

bool read_list(const std::vector<unsigned char>& block, std::optional<std::vector<TAceRecord>>& list) {
    Reader reader(block);
    std::uint32_t count = 0;
    if (!reader.get32(count)) return false;
    if (count == kAbsent) {
        list.reset();
        return reader.done();
    }
    std::vector<TAceRecord> entries;
    for (std::uint32_t i = 0; i < count; ++i) {
        std::vector<unsigned char> head;
        std::uint32_t mask = 0, length = 0;
        TAceRecord ace;
        if (!reader.bytes(4, head) || !reader.get32(mask) || !reader.get32(length) || !reader.bytes(length, ace.Sid))
            return false;
        ace.AceType = head[0];
        ace.AceFlags = head[1];
        ace.Mask = mask;
        entries.push_back(std::move(ace));
    }
    list = std::move(entries);
    return reader.done();
}

} // namespace

// --- the descriptor's two forms ---

std::vector<unsigned char> MakeSelfRelative(const TSecurityDescriptor& d) {
    std::vector<unsigned char> out{1, 0};
    const WORD control = static_cast<WORD>(d.Control | kSeSelfRelative);
    out.push_back(static_cast<unsigned char>(control & 0xFF));
    out.push_back(static_cast<unsigned char>(control >> 8));
    put_section(out, d.Owner);
    put_section(out, d.Group);
    put_section(out, list_block(d.Dacl, d.DaclPresent()));
    put_section(out, list_block(d.Sacl, d.SaclPresent()));
    return out;
}

std::optional<TSecurityDescriptor> MakeAbsolute(const std::vector<unsigned char>& block) {
    if (block.size() < 4 || block[0] != 1) return std::nullopt;
    TSecurityDescriptor d;
    d.Control = static_cast<WORD>((block[2] | (block[3] << 8)) & ~kSeSelfRelative);
    const std::vector<unsigned char> rest(block.begin() + 4, block.end());
    Reader reader(rest);
    std::optional<std::vector<unsigned char>> sections[4];
    for (auto& section : sections) {
        std::uint32_t length = 0;
        if (!reader.get32(length)) return std::nullopt;
        if (length == kAbsent) continue;
        std::vector<unsigned char> bytes;
        if (!reader.bytes(length, bytes)) return std::nullopt;
        section = std::move(bytes);
    }
    if (!reader.done()) return std::nullopt;
    d.Owner = sections[0];
    d.Group = sections[1];
    if (sections[2].has_value() != d.DaclPresent() || sections[3].has_value() != d.SaclPresent()) return std::nullopt;
    if (sections[2] && !read_list(*sections[2], d.Dacl)) return std::nullopt;
    if (sections[3] && !read_list(*sections[3], d.Sacl)) return std::nullopt;
    return d;
}

namespace {
struct FlagBit {
    TAceFlag flag;
    BYTE bit;
};
constexpr FlagBit kFlagBits[] = {{TAceFlag::acfObjInherit, 0x01},
                                 {TAceFlag::acfContainer, 0x02},
                                 {TAceFlag::acfInheritOnly, 0x08},
                                 {TAceFlag::acfNoPropogate, 0x04},
                                 {TAceFlag::acfInherited, 0x10}};
} // namespace

BYTE AceFlagsToByte(const TAceFlags& flags) {
    BYTE bits = 0;
    for (const FlagBit& f : kFlagBits)
        if (flags.count(f.flag)) bits = static_cast<BYTE>(bits | f.bit);
    return bits;
}

TAceFlags AceFlagsFromByte(BYTE bits) {
    TAceFlags flags;
    for (const FlagBit& f : kFlagBits)
        if (bits & f.bit) flags.insert(f.flag);
    return flags;
}

// --- entries ---

template <class T>
void TAccessItem::change(T& field, const T& value) {
    if (field == value) return;
    T old = field;
    field = value;
    if (!list_) return;
    try {
        list_->Changed();
    } catch (...) {
        field = std::move(old);
        throw;
    }
}

void TAccessItem::SetAceType(TAceType value) {
    change(ace_type_, value);
}
void TAccessItem::SetUserName(const std::string& value) {
    change(user_name_, value);
}
void TAccessItem::SetMask(DWORD value) {
    change(mask_, value);
}
void TAccessItem::SetFlags(const TAceFlags& value) {
    change(flags_, value);
}

std::string TAccessItem::NamePath() const {
    if (!list_) return "[0]";
    const std::ptrdiff_t index = list_->IndexOf(this);
    const std::size_t shown = index < 0 ? list_->Count() : static_cast<std::size_t>(index);
    return list_->NamePath() + "[" + std::to_string(shown) + "]";
}

// --- lists ---

TAccessItem* TAccessList::Add(const std::string& user_name, DWORD mask, TAceType ace_type, const TAceFlags& flags) {
    if (!Accepts(ace_type)) RaiseError(kInvalidAceType, -1);
    auto* item = new TAccessItem(user_name, mask, flags);
    item->ace_type_ = ace_type;
    item->list_ = this;
    item->position_ = TDesignList::Add(item);
    Changed();
    return item;
}

void TAccessList::Delete(std::size_t index) {
    TDesignList::Delete(index);
    Changed();
}

void TAccessList::Clear() {
    TDesignList::Clear();
    Changed();
}

bool TAccessControlList::Accepts(TAceType type) const {
    return type == TAceType::actAccessAllowed || type == TAceType::actAccessDenied;
}
void TAccessControlList::Changed() {
    if (!Filling()) Security().WriteAccessList();
}
std::string TAccessControlList::NamePath() const {
    return Security().AccessListPath();
}

bool TAuditList::Accepts(TAceType type) const {
    return type == TAceType::actAuditSuccess || type == TAceType::actAuditFailure || type == TAceType::actAuditFull;
}
void TAuditList::Changed() {
    if (!Filling()) Security().WriteAuditList();
}
std::string TAuditList::NamePath() const {
    return Security().SystemAuditPath();
}

// --- the security base ---

TNTAbstractSecurity::TNTAbstractSecurity(const SystemBindings& bindings)
    : TNTPersistent(bindings), access_list_(*this), audit_list_(*this) {}

TNTAbstractSecurity::~TNTAbstractSecurity() {
    // The lists free their entries without writing anything back.
    access_list_.SetFilling(true);
    audit_list_.SetFilling(true);
}

void TNTAbstractSecurity::ReleaseBuffers() {
    working_.reset();
}

void TNTAbstractSecurity::ConvertToWorking() {
    working_.reset();
    std::optional<TSecurityDescriptor> converted = MakeAbsolute(self_relative_);
    if (!converted) RaiseError(NetErrorText(kErrorInvalidSecurityDescriptor), kErrorInvalidSecurityDescriptor);
    working_ = std::move(converted);
}

void TNTAbstractSecurity::ConvertToSelfRelative() {
    self_relative_ = working_ ? MakeSelfRelative(*working_) : std::vector<unsigned char>{};
}

std::string TNTAbstractSecurity::account_of(const SidBytes& sid) {
    SidBytes copy = sid;
    const AccountLookup found = SidToAccount(Bindings(), MachineName(), copy.data());
    if (!found.success) RaiseLastError();
    return JoinAccountName(DisplayDomain(Bindings(), MachineName(), found.domain), found.name);
}

SidBytes TNTAbstractSecurity::sid_of(const std::string& user_name) {
    std::optional<SidBytes> sid = AccountToSid(Bindings(), MachineName(), user_name);
    if (!sid) {
        if (last_error() == kErrorSuccess) set_last_error(kErrorNoneMapped);
        RaiseLastError();
    }
    return *sid;
}

void TNTAbstractSecurity::fill(TAccessList& list, const std::vector<TAceRecord>& entries, bool audit) {
    for (const TAceRecord& ace : entries) {
        if (audit && ace.AceType != kSystemAuditAce) continue;
        const TAceFlags flags = AceFlagsFromByte(ace.AceFlags);
        TAceType type = TAceType::actAccessAllowed;
        if (ace.AceType == kAccessDeniedAce) {
            type = TAceType::actAccessDenied;
        } else if (ace.AceType == kSystemAuditAce) {
            const bool success = ace.AceFlags & kSuccessfulAccessAceFlag;
            const bool failure = ace.AceFlags & kFailedAccessAceFlag;
            type = success && failure ? TAceType::actAuditFull
                   : success          ? TAceType::actAuditSuccess
                   : failure          ? TAceType::actAuditFailure
                                      : TAceType::actAccessAllowed;
        }
        DWORD mask = 0;
        if (audit)
            mask = AuditMaskIn(ace.Mask);
        else if (type == TAceType::actAccessDenied)
            mask = DeniedMaskIn(ace.Mask);
        else
            mask = AllowedMaskIn(ace.Mask);
        list.Add(account_of(ace.Sid), mask, type, flags);
    }
}

TAccessControlList& TNTAbstractSecurity::AccessList() {
    access_list_.SetFilling(true);
    try {
        access_list_.Clear();
        ReadSecurity(kDaclSecurityInformation);
        if (working_ && working_->DaclPresent() && working_->Dacl) fill(access_list_, *working_->Dacl, false);
    } catch (...) {
        access_list_.SetFilling(false);
        throw;
    }
    access_list_.SetFilling(false);
    return access_list_;
}

TAuditList* TNTAbstractSecurity::SystemAudit() {
    audit_list_.SetFilling(true);
    try {
        audit_list_.Clear();
        bool allowed = true;
        if (Bindings().windows_nt()) {
            try {
                allowed = EnablePrivilege(Bindings(), kSecurityPrivilege, true) &&
                          IsPrivilegeEnabled(Bindings(), kSecurityPrivilege);
            } catch (const ENTException&) {
                allowed = false;
            }
        }
        if (allowed) {
            ReadSecurity(kSaclSecurityInformation);
            if (working_ && working_->SaclPresent() && working_->Sacl) fill(audit_list_, *working_->Sacl, true);
        }
    } catch (...) {
        audit_list_.SetFilling(false);
        if (Designing()) return nullptr;
        throw;
    }
    audit_list_.SetFilling(false);
    return &audit_list_;
}

void TNTAbstractSecurity::WriteAccessList() {
    ReadSecurity(kDaclSecurityInformation);
    if (!working_) return;
    // Explicit before inherited, denied before allowed, then in the order of addition.
    std::vector<TAccessItem*> ordered;
    for (std::size_t i = 0; i < access_list_.Count(); ++i) ordered.push_back(access_list_.Items(i));
    auto rank = [](const TAccessItem* item) {
        const int inherited = item->Flags().count(TAceFlag::acfInherited) ? 1 : 0;
        const int allowed = item->AceType() == TAceType::actAccessDenied ? 0 : 1;
        return std::make_tuple(inherited, allowed, item->Position());
    };
    std::stable_sort(ordered.begin(), ordered.end(),
                     [&](const TAccessItem* a, const TAccessItem* b) { return rank(a) < rank(b); });
    std::vector<TAceRecord> entries;
    for (const TAccessItem* item : ordered) {
        TAceRecord ace;
        const bool denied = item->AceType() == TAceType::actAccessDenied;
        ace.AceType = denied ? kAccessDeniedAce : kAccessAllowedAce;
        ace.Mask = denied ? DeniedMaskOut(item->Mask()) : AllowedMaskOut(item->Mask());
        ace.Sid = sid_of(item->UserName());
        ace.AceFlags = AceFlagsToByte(item->Flags());
        entries.push_back(std::move(ace));
    }
    working_->Dacl = std::move(entries);
    working_->Control = static_cast<WORD>(working_->Control | kSeDaclPresent);
    ConvertToSelfRelative();
    ConvertToWorking();
    WriteSecurity(kDaclSecurityInformation);
}

void TNTAbstractSecurity::WriteAuditList() {
    ReadSecurity(kSaclSecurityInformation);
    if (!working_) return;
    std::vector<TAceRecord> entries;
    for (std::size_t i = 0; i < audit_list_.Count(); ++i) {
        const TAccessItem* item = audit_list_.Items(i);
        TAceRecord ace;
        ace.AceType = kSystemAuditAce;
        ace.Mask = AuditMaskOut(item->Mask());
        ace.Sid = sid_of(item->UserName());
        const TAceType type = item->AceType();
        if (type == TAceType::actAuditSuccess || type == TAceType::actAuditFull)
            ace.AceFlags = static_cast<BYTE>(ace.AceFlags | kSuccessfulAccessAceFlag);
        if (type == TAceType::actAuditFailure || type == TAceType::actAuditFull)
            ace.AceFlags = static_cast<BYTE>(ace.AceFlags | kFailedAccessAceFlag);
        entries.push_back(std::move(ace));
    }
    working_->Sacl = std::move(entries);
    working_->Control = static_cast<WORD>(working_->Control | kSeSaclPresent);
    ConvertToSelfRelative();
    ConvertToWorking();
    WriteSecurity(kSaclSecurityInformation);
}

std::string TNTAbstractSecurity::ObjectOwner() {
    ReadSecurity(kOwnerSecurityInformation);
    if (!working_ || !working_->Owner) return {};
    return account_of(*working_->Owner);
}

void TNTAbstractSecurity::SetObjectOwner(const std::string& account) {
    if (!IsPrivilegeEnabled(Bindings(), kTakeOwnershipPrivilege)) EnablePrivilege(Bindings(), kTakeOwnershipPrivilege, true);
    ReleaseBuffers();
    const SidBytes sid = sid_of(account);
    TSecurityDescriptor fresh;
    fresh.Owner = sid;
    fresh.Control = kSeOwnerDefaulted;
    working_ = std::move(fresh);
    ConvertToSelfRelative();
    WriteSecurity(kOwnerSecurityInformation);
}

bool TNTAbstractSecurity::ControlAccess() {
    ReadSecurity(kDaclSecurityInformation);
    return working_ && working_->DaclPresent() && working_->Dacl.has_value();
}

void TNTAbstractSecurity::SetControlAccess(bool value) {
    if (!value) RaiseError("Removing the access list would give everyone full access", -1);
    if (ControlAccess()) return;
    if (!working_) return; // ControlAccess read the descriptor
    working_->Dacl = std::vector<TAceRecord>{};
    working_->Control = static_cast<WORD>(working_->Control | kSeDaclPresent);
    ConvertToSelfRelative();
    ConvertToWorking();
    WriteSecurity(kDaclSecurityInformation);
}

WORD TNTAbstractSecurity::GetSecurityControl() {
    if (Bindings().windows_nt()) {
        try {
            if (!EnablePrivilege(Bindings(), kSecurityPrivilege, true) || !IsPrivilegeEnabled(Bindings(), kSecurityPrivilege))
                return 0;
        } catch (const ENTException&) {
            return 0;
        }
    }
    try {
        ReadSecurity(kDaclSecurityInformation | kSaclSecurityInformation);
    } catch (const ENTException&) {
        if (CanRaiseErrors()) throw;
        return 0;
    }
    return working_ ? working_->Control : 0;
}

void TNTAbstractSecurity::SetSecurityControl(WORD value) {
    ReadSecurity(kDaclSecurityInformation | kSaclSecurityInformation);
    if (!working_) return;
    working_->Control = static_cast<WORD>((value & 0x3F00) | (working_->Control & 0xC0FF));
    ConvertToSelfRelative();
    WriteSecurity(kDaclSecurityInformation | kSaclSecurityInformation);
}

// --- the in-memory object ---

void TMemorySecurity::ReadSecurity(SECURITY_INFORMATION) {
    ReleaseBuffers();
    if (!Stored) return;
    SelfRelative() = *Stored;
    ConvertToWorking();
}

// Only the sections the information bits name change, as the system's set functions do.
void TMemorySecurity::WriteSecurity(SECURITY_INFORMATION info) {
    ConvertToSelfRelative();
    const std::optional<TSecurityDescriptor> written = MakeAbsolute(SelfRelative());
    if (!written) RaiseError(NetErrorText(kErrorInvalidSecurityDescriptor), kErrorInvalidSecurityDescriptor);
    TSecurityDescriptor merged = Stored ? MakeAbsolute(*Stored).value_or(TSecurityDescriptor{}) : TSecurityDescriptor{};
    if (info & kOwnerSecurityInformation) {
        merged.Owner = written->Owner;
        merged.Control = static_cast<WORD>((merged.Control & ~kSeOwnerDefaulted) | (written->Control & kSeOwnerDefaulted));
    }
    if (info & kGroupSecurityInformation) merged.Group = written->Group;
    if (info & kDaclSecurityInformation) {
        merged.Dacl = written->Dacl;
        merged.Control = static_cast<WORD>((merged.Control & ~kSeDaclPresent) | (written->Control & kSeDaclPresent));
    }
    if (info & kSaclSecurityInformation) {
        merged.Sacl = written->Sacl;
        merged.Control = static_cast<WORD>((merged.Control & ~kSeSaclPresent) | (written->Control & kSeSaclPresent));
    }
    if ((info & (kDaclSecurityInformation | kSaclSecurityInformation)) == (kDaclSecurityInformation | kSaclSecurityInformation))
        merged.Control = static_cast<WORD>((merged.Control & 0xC0FF) | (written->Control & 0x3F00));
    Stored = MakeSelfRelative(merged);
    Writes.push_back(info);
}

} // namespace scheduler
