// The security base over an object held in memory: the descriptor's two forms, the lists read
// from it, the entry types each list takes, the order of a written access list, entry setters
// that restore on a failed write, the owner, ControlAccess and the control word.
#include "scheduler/nt/abstract_security.h"
#include "scheduler/nt/nt_common.h"
#include "scheduler/nt/system_bindings.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace scheduler {
namespace {

// The bindings outside NT, so the privilege steps do not stand in the way of the audit list
// and the control word (the identifier functions are the same stand-ins).
BindingOptions sec_options(bool windows_nt) {
    BindingOptions options;
    options.windows_nt = windows_nt;
    // The table is copied by value before the add, so registering it under a second name does not
    // read from the container being changed. Both library names then answer with the same entries.
    const EntryTable advapi = *options.libraries.find("advapi32.dll");
    options.libraries.add("radmin32.dll", advapi);
    return options;
}

// Text that does not convert marks the test failed and yields an empty identifier, so the caller
// carries on without dereferencing an empty optional.
SidBytes sec_sid(const SystemBindings& b, const std::string& text) {
    std::optional<SidBytes> sid = TextToSid(b, text);
    EXPECT_TRUE(sid.has_value()) << text;
    return sid.value_or(SidBytes{});
}

// The step's outcome becomes text that one EXPECT_EQ can check: the message of an ENTException, or
// "nothing". The code is written only when one is caught, so callers preset it. Other exceptions
// pass through and fail the test.
std::string sec_raised(const std::function<void()>& step, int* code = nullptr) {
    try {
        step();
    } catch (const ENTException& e) {
        if (code) *code = e.ErrorCode();
        return e.what();
    }
    return "nothing";
}

class SecFixture : public ::testing::Test {
protected:
    SystemBindings bindings{sec_options(false)};
    // Members are built in declaration order, so bindings must stay ahead of object, whose
    // constructor takes it.
    TMemorySecurity object{bindings};

    // The block goes straight into Stored and bypasses the object's setters, which is why
    // preparing a test adds nothing to Writes.
    void store(const TSecurityDescriptor& d) { object.Stored = MakeSelfRelative(d); }
    // Needs a well-formed block in Stored; value() throws when MakeAbsolute refuses it.
    TSecurityDescriptor stored() const { return MakeAbsolute(*object.Stored).value(); }
};

TEST_F(SecFixture, TheSelfRelativeFormRoundTripsAndRefusesDamage) {
    TSecurityDescriptor d;
    d.Control = kSeDaclPresent | kSeSaclPresent | 0x0100;
    d.Owner = sec_sid(bindings, "S-1-5-32-544");
    d.Dacl = std::vector<TAceRecord>{{kAccessDeniedAce, 0x10, 0xF01FF, sec_sid(bindings, "S-1-1-0")}};
    // An empty list is not the same as no list: it must come back as an empty vector, not as
    // nullopt.
    d.Sacl = std::vector<TAceRecord>{};
    const std::vector<unsigned char> block = MakeSelfRelative(d);
    // The control word sits in bytes 2 and 3, low byte first, so 0x80 in byte 3 is 0x8000 of the
    // word.
    EXPECT_EQ(block[3] & 0x80, 0x80); // marked self-relative
    EXPECT_EQ(MakeAbsolute(block), std::optional<TSecurityDescriptor>(d));
    std::vector<unsigned char> cut(block.begin(), block.end() - 1);
    EXPECT_FALSE(MakeAbsolute(cut).has_value());
    std::vector<unsigned char> other = block;
    // Byte 0 is the revision. The rest of the block is intact, so the revision alone causes the
    // refusal.
    other[0] = 2;
    EXPECT_FALSE(MakeAbsolute(other).has_value());
    // A present list whose section is missing is no descriptor.
    TSecurityDescriptor null_list;
    null_list.Control = kSeDaclPresent;
    // The parse succeeds here, as the arrow requires, and the flag without a list reads as
    // nullopt.
    EXPECT_EQ(MakeAbsolute(MakeSelfRelative(null_list))->Dacl, std::nullopt);

    object.Stored = cut;
    int code = 0;
    // The same damage met through the object is an exception rather than an empty result, and the
    // number in front of the message matches ErrorCode.
    EXPECT_EQ(sec_raised([&] { object.AccessList(); }, &code), "1338: Unknown error");
    EXPECT_EQ(code, 1338);
}

TEST_F(SecFixture, FlagBitsMapBothWays) {
    EXPECT_EQ(AceFlagsToByte({TAceFlag::acfObjInherit, TAceFlag::acfContainer, TAceFlag::acfInheritOnly,
                              TAceFlag::acfNoPropogate, TAceFlag::acfInherited}),
              0x1F);
    // These two are checked singly because the combined value 0x1F would not show them swapped.
    EXPECT_EQ(AceFlagsToByte({TAceFlag::acfInheritOnly}), 0x08);
    EXPECT_EQ(AceFlagsToByte({TAceFlag::acfNoPropogate}), 0x04);
    // 0xC9 is 0xC0 + 0x08 + 0x01. The two top bits have no TAceFlag, so they are dropped and two
    // flags remain.
    EXPECT_EQ(AceFlagsFromByte(0xC9), (TAceFlags{TAceFlag::acfObjInherit, TAceFlag::acfInheritOnly}));
}

TEST_F(SecFixture, NoAccessListGivesAnEmptyListAndNoControl) {
    // No descriptor at all, then one whose access list is null, then one without it.
    EXPECT_EQ(object.AccessList().Count(), 0u);
    EXPECT_FALSE(object.ControlAccess());
    TSecurityDescriptor d;
    // The present bit with no list behind it: the list reads as empty and ControlAccess stays
    // false. An empty list that does exist gives true, as the owner test checks.
    d.Control = kSeDaclPresent;
    store(d);
    EXPECT_EQ(object.AccessList().Count(), 0u);
    EXPECT_FALSE(object.ControlAccess());
    store(TSecurityDescriptor{});
    EXPECT_FALSE(object.ControlAccess());
    EXPECT_TRUE(object.Writes.empty());
}

TEST_F(SecFixture, ReadingTurnsEntriesIntoItems) {
    TSecurityDescriptor d;
    d.Control = kSeDaclPresent | kSeSaclPresent;
    d.Dacl = std::vector<TAceRecord>{{kAccessAllowedAce, 0x03, 0x20, sec_sid(bindings, "S-1-5-32-544")},
                                     {kAccessDeniedAce, 0x10, 0x40, sec_sid(bindings, "S-1-1-0")},
                                     {7, 0x00, 0x01, sec_sid(bindings, "S-1-5-18")}};
    // The flag byte picks the type: 0xC0 is both outcomes, 0x40 success, 0x80 failure. The last
    // record is not an audit entry and is skipped, so four records give three items.
    d.Sacl = std::vector<TAceRecord>{{kSystemAuditAce, 0xC0, 0x1, sec_sid(bindings, "S-1-1-0")},
                                     {kSystemAuditAce, 0x40, 0x2, sec_sid(bindings, "S-1-1-0")},
                                     {kSystemAuditAce, 0x80, 0x3, sec_sid(bindings, "S-1-1-0")},
                                     {kAccessAllowedAce, 0x00, 0x4, sec_sid(bindings, "S-1-1-0")}};
    store(d);
    TAccessControlList& list = object.AccessList();
    ASSERT_EQ(list.Count(), 3u);
    EXPECT_EQ(list.Items(0)->UserName(), "S-1-5-32-544");
    EXPECT_EQ(list.Items(0)->AceType(), TAceType::actAccessAllowed);
    EXPECT_EQ(list.Items(0)->Flags(), (TAceFlags{TAceFlag::acfObjInherit, TAceFlag::acfContainer}));
    EXPECT_EQ(list.Items(1)->AceType(), TAceType::actAccessDenied);
    EXPECT_EQ(list.Items(1)->Mask(), 0x40u);
    EXPECT_EQ(list.Items(2)->AceType(), TAceType::actAccessAllowed); // another type reads as allowed
    TAuditList* audit = object.SystemAudit();
    ASSERT_NE(audit, nullptr);
    ASSERT_EQ(audit->Count(), 3u); // only audit entries
    EXPECT_EQ(audit->Items(0)->AceType(), TAceType::actAuditFull);
    EXPECT_EQ(audit->Items(1)->AceType(), TAceType::actAuditSuccess);
    EXPECT_EQ(audit->Items(2)->AceType(), TAceType::actAuditFailure);
    EXPECT_TRUE(object.Writes.empty()); // filling writes nothing back
    // Design-time names.
    object.SetName("NTService1");
    EXPECT_EQ(list.NamePath(), "NTService1.AccessList");
    EXPECT_EQ(list.Items(1)->NamePath(), "NTService1.AccessList[1]");
    EXPECT_EQ(audit->Items(2)->NamePath(), "NTService1.SystemAudit[2]");
}

TEST_F(SecFixture, EachListTakesOnlyItsOwnTypes) {
    TSecurityDescriptor d;
    d.Control = kSeDaclPresent | kSeSaclPresent;
    d.Dacl = std::vector<TAceRecord>{};
    d.Sacl = std::vector<TAceRecord>{};
    store(d);
    struct Case {
        bool audit_list;
        TAceType type;
        bool taken;
    };
    for (const Case& c : {Case{false, TAceType::actAuditSuccess, false}, Case{false, TAceType::actAuditFailure, false},
                          Case{false, TAceType::actAuditFull, false}, Case{true, TAceType::actAccessAllowed, false},
                          Case{true, TAceType::actAccessDenied, false}, Case{false, TAceType::actAccessAllowed, true},
                          Case{false, TAceType::actAccessDenied, true}, Case{true, TAceType::actAuditFull, true},
                          Case{true, TAceType::actAuditSuccess, true}}) {
        // The two calls return a reference and a pointer to different classes, so both branches
        // are cast to the common base to give the conditional one type.
        TAccessList& list = c.audit_list ? static_cast<TAccessList&>(*object.SystemAudit())
                                         : static_cast<TAccessList&>(object.AccessList());
        const std::size_t before = list.Count();
        int code = 0;
        const std::string raised = sec_raised([&] { list.Add("S-1-1-0", 1, c.type, {}); }, &code);
        if (c.taken) {
            EXPECT_EQ(raised, "nothing");
            EXPECT_EQ(list.Count(), before + 1);
        } else {
            EXPECT_EQ(raised, "Invalid AceType parameter");
            EXPECT_EQ(code, -1);
            EXPECT_EQ(list.Count(), before);
        }
    }
    // The audit entries came back out with their success and failure flags.
    const TSecurityDescriptor written = stored();
    // Of the audit cases two were taken, full first and then success, which gives 0xC0 and 0x40 in
    // that order.
    ASSERT_EQ(written.Sacl->size(), 2u);
    EXPECT_EQ((*written.Sacl)[0].AceFlags, 0xC0);
    EXPECT_EQ((*written.Sacl)[1].AceFlags, 0x40);
    EXPECT_EQ((*written.Sacl)[0].AceType, kSystemAuditAce);
}

TEST_F(SecFixture, AWrittenAccessListIsOrderedDeniedFirstAndInheritedLast) {
    TSecurityDescriptor d;
    d.Control = kSeDaclPresent;
    d.Dacl = std::vector<TAceRecord>{};
    d.Owner = sec_sid(bindings, "S-1-5-18");
    store(d);
    TAccessControlList& list = object.AccessList();
    const TAceFlags inherited{TAceFlag::acfInherited};
    // The masks 1 to 6 number the entries in the order of adding, so the written order can be read
    // from the masks alone.
    list.Add("S-1-5-21-1-1", 1, TAceType::actAccessAllowed, inherited);
    list.Add("S-1-5-21-1-2", 2, TAceType::actAccessAllowed, {});
    list.Add("S-1-5-21-1-3", 3, TAceType::actAccessDenied, inherited);
    list.Add("S-1-5-21-1-4", 4, TAceType::actAccessDenied, {});
    list.Add("S-1-5-21-1-5", 5, TAceType::actAccessAllowed, {TAceFlag::acfContainer});
    list.Add("S-1-5-21-1-6", 6, TAceType::actAccessDenied, {});
    const TSecurityDescriptor written = stored();
    ASSERT_TRUE(written.Dacl.has_value());
    std::vector<DWORD> masks;
    for (const TAceRecord& ace : *written.Dacl) masks.push_back(ace.Mask);
    // Explicit denied entries come first (4, 6), then explicit allowed (2, 5), inherited denied
    // (3) and inherited allowed (1). Within a group the order of adding is kept.
    EXPECT_EQ(masks, (std::vector<DWORD>{4, 6, 2, 5, 3, 1}));
    EXPECT_EQ((*written.Dacl)[0].AceType, kAccessDeniedAce);
    EXPECT_EQ((*written.Dacl)[3].AceFlags, 0x02);
    EXPECT_EQ((*written.Dacl)[5].AceFlags, 0x10);
    EXPECT_EQ(written.Owner, d.Owner); // only the access list was written
    EXPECT_EQ(object.Writes.back(), kDaclSecurityInformation);
    // Read back, the list is in the written order.
    TAccessControlList& again = object.AccessList();
    ASSERT_EQ(again.Count(), 6u);
    EXPECT_EQ(again.Items(0)->UserName(), "S-1-5-21-1-4");
    // Deleting writes back too.
    again.Delete(0);
    EXPECT_EQ(stored().Dacl->size(), 5u);
}

TEST_F(SecFixture, AnEntrySetterWhoseWriteFailsKeepsTheOldValue) {
    TSecurityDescriptor d;
    d.Control = kSeDaclPresent;
    d.Dacl = std::vector<TAceRecord>{{kAccessAllowedAce, 0, 0x20, sec_sid(bindings, "S-1-1-0")}};
    store(d);
    // The pointer is used across both setters, so writing back must leave the item in place.
    TAccessItem* item = object.AccessList().Items(0);
    item->SetMask(0x30);
    EXPECT_EQ((*stored().Dacl)[0].Mask, 0x30u);
    // A name that resolves to no identifier fails the write back.
    int code = 0;
    EXPECT_EQ(sec_raised([&] { item->SetUserName("nobody-here"); }, &code),
              "1332: no mapping between account names and security identifiers");
    EXPECT_EQ(code, 1332);
    EXPECT_EQ(item->UserName(), "S-1-1-0");
    EXPECT_EQ(stored().Dacl->size(), 1u);
}

TEST_F(SecFixture, OwnerControlAccessAndControlWord) {
    TSecurityDescriptor d;
    d.Control = 0x0C00;
    d.Dacl = std::nullopt;
    store(d);
    EXPECT_EQ(object.ObjectOwner(), "");
    object.SetObjectOwner("S-1-5-32-544");
    EXPECT_EQ(object.ObjectOwner(), "S-1-5-32-544");
    EXPECT_EQ(stored().Control & kSeOwnerDefaulted, kSeOwnerDefaulted);

    int code = 0;
    // There is no access list yet and ControlAccess is already false, but the request is still
    // refused instead of passing as no change.
    EXPECT_EQ(sec_raised([&] { object.SetControlAccess(false); }, &code),
              "Removing the access list would give everyone full access");
    EXPECT_EQ(code, -1);
    EXPECT_FALSE(object.ControlAccess());
    object.SetControlAccess(true); // an empty list: nobody has access
    EXPECT_TRUE(object.ControlAccess());
    EXPECT_TRUE(stored().Dacl.has_value() && stored().Dacl->empty());
    EXPECT_EQ(sec_raised([&] { object.SetControlAccess(false); }), "Removing the access list would give everyone full access");
    EXPECT_TRUE(object.ControlAccess());

    EXPECT_EQ(object.GetSecurityControl() & 0x3F00, 0x0C00);
    // Bits under 0x3F00 are replaced, not merged: 0x0C00 becomes 0x1300, where an OR would leave
    // 0x1F00.
    object.SetSecurityControl(0x1300 | 0x00FF);
    EXPECT_EQ(stored().Control & 0x3F00, 0x1300);
    EXPECT_EQ(stored().Control & kSeDaclPresent, kSeDaclPresent); // other bits kept
}

TEST(SecOnNtTest, WithoutTheSecurityPrivilegeTheAuditListIsEmptyAndTheControlWordZero) {
    SystemBindings bindings{sec_options(true)};
    TMemorySecurity object{bindings};
    TSecurityDescriptor d;
    d.Control = kSeSaclPresent | 0x0400;
    // An entry is really stored, so a count of 0 comes from the missing privilege and not from an
    // empty list.
    d.Sacl = std::vector<TAceRecord>{{kSystemAuditAce, 0xC0, 1, TextToSid(bindings, "S-1-1-0").value()}};
    object.Stored = MakeSelfRelative(d);
    TAuditList* audit = object.SystemAudit();
    ASSERT_NE(audit, nullptr);
    EXPECT_EQ(audit->Count(), 0u);
    // The missing privilege raises nothing here: the caller gets 0 although 0x0400 is stored.
    EXPECT_EQ(object.GetSecurityControl(), 0);
}

} // namespace
} // namespace scheduler
