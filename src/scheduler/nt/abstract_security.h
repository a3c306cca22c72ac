// The security base of the uninstaller's components: an object's security descriptor turned
// into editable lists and back. AccessList is the object's access list (allowed and denied
// entries), SystemAudit its audit list, ObjectOwner its owner and ControlAccess whether it has
// an access list at all. A change to a list or to one of its entries is written back to the
// object at once; how the descriptor is read from and written to the object, and how masks
// translate, is the descendant's (ReadSecurity, WriteSecurity and the six mask operations).
//
// The descriptor is one of our own, TSecurityDescriptor, in two forms:
// - the working form: the control word, the owner and group identifiers (none when absent),
//   and the access and audit lists, each absent, present but null, or present with its
//   entries (type, flag byte, mask, identifier);
// - the self-relative form, one block of bytes, which is what an object's security functions
//   read and write (little-endian):
//       offset 0  revision (1), 0
//       offset 2  control word (16 bits)
//       then four sections in the order owner, group, access list, audit list, each
//         u32 length (0xFFFFFFFF: absent) and that many bytes;
//         owner and group: the identifier's bytes (sid_layout.h);
//         a list: u32 entry count (0xFFFFFFFF: present but null), then per entry
//           type (0 allowed, 1 denied, 2 audit), flag byte, 2 zero bytes, u32 mask,
//           u32 identifier length, the identifier's bytes.
// The control word's present bits follow the lists: 0x0004 an access list is present,
// 0x0010 an audit list is present; 0x0001 marks the owner as defaulted; 0x8000 marks the
// self-relative form.
//
// Names: an account is "domain\name", or the name alone; an identifier that has no account
// here is named by its text ("S-1-5-32-544") and resolves back from it.
#pragma once

#include "scheduler/nt/nt_common.h"
#include "scheduler/nt/obj_list.h"

#include <cstddef>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace scheduler {

// Security information bits.
inline constexpr SECURITY_INFORMATION kOwnerSecurityInformation = 1;
inline constexpr SECURITY_INFORMATION kGroupSecurityInformation = 2;
inline constexpr SECURITY_INFORMATION kDaclSecurityInformation = 4;
inline constexpr SECURITY_INFORMATION kSaclSecurityInformation = 8;

// Entry types and flag bits of the descriptor's lists.
inline constexpr BYTE kAccessAllowedAce = 0;
inline constexpr BYTE kAccessDeniedAce = 1;
inline constexpr BYTE kSystemAuditAce = 2;
inline constexpr BYTE kSuccessfulAccessAceFlag = 0x40;
inline constexpr BYTE kFailedAccessAceFlag = 0x80;

inline constexpr WORD kSeOwnerDefaulted = 0x0001;
inline constexpr WORD kSeDaclPresent = 0x0004;
inline constexpr WORD kSeSaclPresent = 0x0010;
inline constexpr WORD kSeSelfRelative = 0x8000;

inline constexpr DWORD kErrorInvalidSecurityDescriptor = 1338;

struct TAceRecord {
    BYTE AceType = kAccessAllowedAce;
    BYTE AceFlags = 0;
    DWORD Mask = 0;
    SidBytes Sid;
    friend bool operator==(const TAceRecord&, const TAceRecord&) = default;
};

struct TSecurityDescriptor {
    WORD Control = 0;
    std::optional<SidBytes> Owner;
    std::optional<SidBytes> Group;
    // Meaningful only with its present bit: none is a null list.
    std::optional<std::vector<TAceRecord>> Dacl;
    std::optional<std::vector<TAceRecord>> Sacl;
    bool DaclPresent() const { return (Control & kSeDaclPresent) != 0; }
    bool SaclPresent() const { return (Control & kSeSaclPresent) != 0; }
    friend bool operator==(const TSecurityDescriptor&, const TSecurityDescriptor&) = default;
};

// The self-relative form of a working descriptor, and back (none for a block that is not one).
std::vector<unsigned char> MakeSelfRelative(const TSecurityDescriptor& descriptor);
std::optional<TSecurityDescriptor> MakeAbsolute(const std::vector<unsigned char>& block);

enum class TAceType { actAccessAllowed, actAccessDenied, actAuditSuccess, actAuditFailure, actAuditFull };
enum class TAceFlag { acfObjInherit, acfContainer, acfInheritOnly, acfNoPropogate, acfInherited };
using TAceFlags = std::set<TAceFlag>;

// acfObjInherit 0x01, acfContainer 0x02, acfInheritOnly 0x08, acfNoPropogate 0x04,
// acfInherited 0x10; other bits are dropped.
BYTE AceFlagsToByte(const TAceFlags& flags);
TAceFlags AceFlagsFromByte(BYTE bits);

class TAccessList;
class TNTAbstractSecurity;

class TAccessItem {
public:
    TAccessItem(std::string user_name, DWORD mask, TAceFlags flags)
        : user_name_(std::move(user_name)), mask_(mask), flags_(std::move(flags)) {}

    TAceType AceType() const { return ace_type_; }
    const std::string& UserName() const { return user_name_; }
    DWORD Mask() const { return mask_; }
    const TAceFlags& Flags() const { return flags_; }
    // A different value is stored and the list writes itself back; when that raises the old
    // value is put back and the error passes on.
    void SetAceType(TAceType value);
    void SetUserName(const std::string& value);
    void SetMask(DWORD value);
    void SetFlags(const TAceFlags& value);

    TAccessList* List() const { return list_; }
    std::size_t Position() const { return position_; }
    // "<list path>[<index>]", the index being the list's count when the entry is not in it.
    std::string NamePath() const;

private:
    friend class TAccessList;
    template <class T>
    void change(T& field, const T& value);

    TAceType ace_type_ = TAceType::actAccessAllowed;
    std::string user_name_;
    DWORD mask_ = 0;
    TAceFlags flags_;
    TAccessList* list_ = nullptr;
    std::size_t position_ = 0;
};

// The entries of one list of one security object.
class TAccessList : public TDesignList<TAccessItem> {
public:
    explicit TAccessList(TNTAbstractSecurity& security) : security_(security) {}

    virtual void Changed() = 0;
    // Creates the entry, appends it, records its position and writes the list back. A type the
    // list does not take raises "Invalid AceType parameter" (-1) before anything is added.
    virtual TAccessItem* Add(const std::string& user_name, DWORD mask, TAceType ace_type, const TAceFlags& flags);
    void Delete(std::size_t index) override;
    void Clear() override;

    TNTAbstractSecurity& Security() const { return security_; }
    bool Filling() const { return filling_; }
    void SetFilling(bool value) { filling_ = value; }
    virtual std::string NamePath() const = 0;

protected:
    virtual bool Accepts(TAceType type) const = 0;

private:
    TNTAbstractSecurity& security_;
    bool filling_ = false;
};

// Allowed and denied entries; Changed writes the object's access list.
class TAccessControlList final : public TAccessList {
public:
    using TAccessList::TAccessList;
    void Changed() override;
    std::string NamePath() const override;

protected:
    bool Accepts(TAceType type) const override;
};

// The three audit kinds; Changed writes the object's audit list.
class TAuditList final : public TAccessList {
public:
    using TAccessList::TAccessList;
    void Changed() override;
    std::string NamePath() const override;

protected:
    bool Accepts(TAceType type) const override;
};

class TNTAbstractSecurity : public TNTPersistent {
public:
    explicit TNTAbstractSecurity(const SystemBindings& bindings);
    ~TNTAbstractSecurity() override;

    // The component's name, for the design-time name paths.
    const std::string& Name() const { return name_; }
    void SetName(const std::string& value) { name_ = value; }

    // Refreshed from the object on every read.
    TAccessControlList& AccessList();
    // Refreshed on every read; on NT it needs "SeSecurityPrivilege", without which the list is
    // empty. While designing, an error of the refresh gives no list (null) instead.
    TAuditList* SystemAudit();
    std::string ObjectOwner();
    virtual void SetObjectOwner(const std::string& account);
    bool ControlAccess();
    // True installs an empty access list (nobody has access). False would remove the access
    // list, which gives everyone full access: refused.
    void SetControlAccess(bool value);
    virtual WORD GetSecurityControl();
    virtual void SetSecurityControl(WORD value);

    std::string AccessListPath() const { return name_ + ".AccessList"; }
    std::string SystemAuditPath() const { return name_ + ".SystemAudit"; }

    // Writing the lists back (the lists' Changed).
    void WriteAccessList();
    void WriteAuditList();

    // The object's side.
    virtual DWORD GetObjectType() const = 0;
    // Reads the object's descriptor for the information bits into the self-relative block and
    // converts it (ConvertToWorking); leaves no descriptor when there is none to read.
    virtual void ReadSecurity(SECURITY_INFORMATION info) = 0;
    // Writes the self-relative block of the working descriptor to the object.
    virtual void WriteSecurity(SECURITY_INFORMATION info) = 0;
    virtual DWORD DeniedMaskIn(DWORD mask) = 0;
    virtual DWORD AllowedMaskIn(DWORD mask) = 0;
    virtual DWORD AuditMaskIn(DWORD mask) = 0;
    virtual DWORD DeniedMaskOut(DWORD mask) = 0;
    virtual DWORD AllowedMaskOut(DWORD mask) = 0;
    virtual DWORD AuditMaskOut(DWORD mask) = 0;

protected:
    // The buffers: the object's descriptor as read, and the working descriptor.
    std::vector<unsigned char>& SelfRelative() { return self_relative_; }
    std::optional<TSecurityDescriptor>& Working() { return working_; }
    void ReleaseBuffers();
    // Self-relative block -> working form; a block that does not convert raises 1338.
    void ConvertToWorking();
    // Working form -> self-relative block.
    void ConvertToSelfRelative();

private:
    void fill(TAccessList& list, const std::vector<TAceRecord>& entries, bool audit);
    std::string account_of(const SidBytes& sid);
    SidBytes sid_of(const std::string& user_name);

    std::string name_;
    TAccessControlList access_list_;
    TAuditList audit_list_;
    std::vector<unsigned char> self_relative_;
    std::optional<TSecurityDescriptor> working_;
};

// A security object held in memory: its self-relative block is what ReadSecurity reads and
// WriteSecurity writes; masks pass unchanged. Stands for an object whose manager offers
// security, and serves the tests of the lists.
class TMemorySecurity final : public TNTAbstractSecurity {
public:
    using TNTAbstractSecurity::TNTAbstractSecurity;

    // None: the object has no descriptor.
    std::optional<std::vector<unsigned char>> Stored;
    // Every information word written, in order.
    std::vector<SECURITY_INFORMATION> Writes;

    DWORD GetObjectType() const override { return 2; }
    void ReadSecurity(SECURITY_INFORMATION info) override;
    void WriteSecurity(SECURITY_INFORMATION info) override;
    DWORD DeniedMaskIn(DWORD mask) override { return mask; }
    DWORD AllowedMaskIn(DWORD mask) override { return mask; }
    DWORD AuditMaskIn(DWORD mask) override { return mask; }
    DWORD DeniedMaskOut(DWORD mask) override { return mask; }
    DWORD AllowedMaskOut(DWORD mask) override { return mask; }
    DWORD AuditMaskOut(DWORD mask) override { return mask; }
};

} // namespace scheduler
