// The system library bindings: the libraries chosen, the addresses resolved from the stand-in
// tables, and the binding error of an empty address.
#include "scheduler/nt/nt_common.h"
#include "scheduler/nt/sid_layout.h"
#include "scheduler/nt/system_bindings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <typeinfo>
#include <string>
#include <vector>

namespace scheduler {
namespace {

std::string binding_error_of(const std::function<void()>& call) {
    try {
        call();
    } catch (const ENTException& e) {
        return std::string("ENTException: ") + e.what();
    } catch (const platform::Error& e) {
        return e.what();
    }
    return "nothing raised";
}

TEST(NtBindingsTest, StandardSetUpChoosesTheLibrariesInOrder) {
    const SystemBindings bindings;
    EXPECT_TRUE(IsWindowsNT());
    EXPECT_FALSE(IsWindows2000());
    EXPECT_TRUE(bindings.windows_nt());
    EXPECT_FALSE(bindings.windows_2000());

    struct Expected {
        const Binding* binding;
        const char* library;
        bool loaded;
        std::size_t functions;
    };
    const Expected table[] = {
        {&bindings.accounts(), "advapi32.dll", true, 18},
        {&bindings.network(), "netapi32.dll", true, 50},
        {&bindings.service_manager(), "advapi32.dll", true, 26},
        {&bindings.windows_2000_functions(), "radmin32.dll", false, 5},
        {&bindings.security(), "advapi32.dll", true, 46},
    };
    for (const Expected& row : table) {
        SCOPED_TRACE(row.library);
        EXPECT_EQ(row.binding->library(), row.library);
        EXPECT_EQ(row.binding->handle() >= kFirstValidModule, row.loaded);
        EXPECT_EQ(row.binding->entry_points().size(), row.functions);
    }
    // Handles of separately loaded bindings differ.
    EXPECT_NE(bindings.accounts().handle(), bindings.security().handle());

    // The identifier functions and the account look-ups are filled; the rest stay empty.
    for (const char* name : {"AllocateAndInitializeSid", "FreeSid", "IsValidSid", "GetSidIdentifierAuthority",
                             "GetSidSubAuthorityCount", "GetSidSubAuthority", "GetLengthSid"})
        EXPECT_TRUE(bindings.security().has(name)) << name;
    for (const char* name : {"LookupAccountNameA", "LookupAccountSidA", "LookupPrivilegeValueA", "EqualSid"})
        EXPECT_TRUE(bindings.accounts().has(name)) << name;
    for (const char* name : {"LookupPrivilegeNameA", "OpenEventLogA", "ReportEventA"})
        EXPECT_FALSE(bindings.accounts().has(name)) << name;
    for (const char* name : {"GetSecurityDescriptorDacl", "InitializeAcl", "MakeSelfRelativeSD", "LsaOpenPolicy"})
        EXPECT_FALSE(bindings.security().has(name)) << name;
    EXPECT_FALSE(bindings.network().has("NetUserEnum"));
    EXPECT_FALSE(bindings.service_manager().has("OpenSCManagerA"));
}

TEST(NtBindingsTest, EmptyAddressesRaiseTheBindingErrorOfTheirLibrary) {
    const SystemBindings bindings;
    const std::string advapi = "Cannot load library \"advapi32.dll\" or linked libraries";
    BOOL present = 0;
    PACL acl = nullptr;
    BOOL defaulted = 0;
    EXPECT_EQ(binding_error_of([&] { bindings.GetSecurityDescriptorDacl(nullptr, &present, &acl, &defaulted); }),
              advapi);
    EXPECT_EQ(binding_error_of([&] { bindings.InitializeAcl(nullptr, 8, 2); }), advapi);
    // The service manager's functions come from the systemd stand-in; without it they are empty.
    EXPECT_EQ(binding_error_of([&] { bindings.OpenSCManagerA(nullptr, nullptr, 5); }), advapi);

    std::u16string text;
    EXPECT_EQ(binding_error_of([&] { bindings.ConvertSidToStringSidW(nullptr, &text); }),
              "Cannot load library \"radmin32.dll\" or linked libraries. Not Windows 2000?");

    // The binding error is a plain error, not the components' error.
    try {
        bindings.MakeSelfRelativeSD(nullptr, nullptr, nullptr);
        FAIL() << "nothing raised";
    } catch (const ENTException&) {
        FAIL() << "the binding error must not be an ENTException";
    } catch (const platform::Error& e) {
        EXPECT_EQ(typeid(e), typeid(platform::Error));
    }
}

TEST(NtBindingsTest, WindowsNinetyFiveFamilyWithoutItsLibraryStartsAndFailsAtTheFirstCall) {
    BindingOptions options;
    options.windows_nt = false;
    options.windows_2000 = true; // not NT: no Windows 2000 either
    const SystemBindings bindings(std::move(options));
    EXPECT_FALSE(bindings.windows_2000());
    for (const Binding* binding : {&bindings.accounts(), &bindings.network(), &bindings.service_manager(),
                                   &bindings.windows_2000_functions(), &bindings.security()}) {
        EXPECT_EQ(binding->library(), "radmin32.dll");
        EXPECT_EQ(binding->handle(), 0u);
    }
    EXPECT_EQ(binding_error_of([&] { bindings.OpenSCManagerA(nullptr, nullptr, 5); }),
              "Cannot load library \"radmin32.dll\" or linked libraries");
    EXPECT_EQ(binding_error_of([&] { bindings.IsValidSid(nullptr); }),
              "Cannot load library \"radmin32.dll\" or linked libraries");
}

TEST(NtBindingsTest, NetworkNamesTakeTheSuffixOutsideNt) {
    EntryTable entries;
    const std::function<int()> any_function = [] { return 0; };
    entries.add<int()>("NetUserEnumA", any_function).add<int()>("NetApiBufferFree", any_function);
    {
        BindingOptions options;
        options.windows_nt = false;
        options.libraries.add("RADMIN32.DLL", entries); // names of libraries ignore case
        const SystemBindings bindings(std::move(options));
        EXPECT_TRUE(bindings.network().has("NetUserEnum"));
        EXPECT_TRUE(bindings.network().has("NetApiBufferFree"));
        EXPECT_EQ(bindings.network().entry_points().front().name, "NetUserAdd");
    }
    {
        BindingOptions options;
        options.libraries.add("netapi32.dll", entries);
        const SystemBindings bindings(std::move(options));
        EXPECT_FALSE(bindings.network().has("NetUserEnum")); // NT names carry no suffix
        EXPECT_TRUE(bindings.network().has("NetApiBufferFree"));
    }
}

TEST(NtBindingsTest, AddedServiceManagerEntriesAreCalledThroughTheirAddresses) {
    std::vector<std::string> calls;
    EntryTable manager;
    manager.add<entry::OpenSCManagerA>("OpenSCManagerA", [&](const char* machine, const char* database, DWORD access) {
        calls.push_back(std::string(machine ? machine : "-") + "|" + (database ? database : "-") + "|" +
                        std::to_string(access));
        return SC_HANDLE{77};
    });
    // An entry of another call shape is no address for the wrapper.
    manager.add<int()>("CloseServiceHandle", [] { return 1; });
    BindingOptions options;
    options.libraries.add("advapi32.dll", manager);
    const SystemBindings bindings(std::move(options));

    EXPECT_EQ(bindings.OpenSCManagerA(nullptr, nullptr, 5), SC_HANDLE{77});
    EXPECT_EQ(bindings.OpenSCManagerA("\\\\till1", "ServicesActive", 1), SC_HANDLE{77});
    EXPECT_EQ(calls, (std::vector<std::string>{"-|-|5", "\\\\till1|ServicesActive|1"}));
    EXPECT_EQ(binding_error_of([&] { bindings.CloseServiceHandle(77); }),
              "Cannot load library \"advapi32.dll\" or linked libraries");
    // The stand-in identifier functions stay beside the added entries.
    EXPECT_TRUE(bindings.security().has("IsValidSid"));
}

TEST(NtBindingsTest, SetUpAndReleaseHappenOnce) {
    SystemLibraries libraries = SystemLibraries::standard();
    Binding binding({"IsValidSid", "Missing"}, false, " or linked libraries");
    binding.set_up("advapi32.dll", libraries, true);
    const ModuleHandle first = binding.handle();
    EXPECT_GE(first, kFirstValidModule);
    binding.set_up("radmin32.dll", libraries, true); // once only
    EXPECT_EQ(binding.library(), "advapi32.dll");
    EXPECT_EQ(binding.handle(), first);
    EXPECT_TRUE(binding.has("IsValidSid"));
    EXPECT_FALSE(binding.has("Missing"));
    EXPECT_FALSE(binding.has("NotInTheTable"));

    binding.release();
    EXPECT_EQ(binding.library(), "");
    EXPECT_EQ(binding.handle(), 0u);
    binding.release(); // once only: nothing more happens
    EXPECT_EQ(binding.library(), "");

    Binding missing({"IsValidSid"}, false, " or linked libraries");
    missing.set_up("nosuch.dll", libraries, true);
    EXPECT_EQ(missing.handle(), 0u);
    EXPECT_FALSE(missing.has("IsValidSid"));
    EXPECT_EQ(missing.error_text(), "Cannot load library \"nosuch.dll\" or linked libraries");
}

TEST(NtBindingsTest, IdentifierFunctionsFollowTheBinaryLayout) {
    SidIdentifierAuthority nt;
    nt.Value[5] = 5;
    PSID sid = nullptr;
    ASSERT_TRUE(sid_layout::AllocateAndInitializeSid(&nt, 2, 32, 544, 9, 9, 9, 9, 9, 9, &sid));
    const unsigned char expected[] = {1, 2, 0, 0, 0, 0, 0, 5, 32, 0, 0, 0, 0x20, 0x02, 0, 0};
    ASSERT_EQ(sid_layout::GetLengthSid(sid), sizeof expected);
    EXPECT_EQ(std::memcmp(sid, expected, sizeof expected), 0);
    EXPECT_TRUE(sid_layout::IsValidSid(sid));
    EXPECT_EQ(*sid_layout::GetSidSubAuthorityCount(sid), 2);
    EXPECT_EQ(*sid_layout::GetSidSubAuthority(sid, 1), 544u);
    EXPECT_EQ(sid_layout::GetSidIdentifierAuthority(sid)->Value[5], 5);

    PSID same = nullptr;
    PSID other = nullptr;
    ASSERT_TRUE(sid_layout::AllocateAndInitializeSid(&nt, 2, 32, 544, 0, 0, 0, 0, 0, 0, &same));
    ASSERT_TRUE(sid_layout::AllocateAndInitializeSid(&nt, 1, 32, 0, 0, 0, 0, 0, 0, 0, &other));
    EXPECT_TRUE(sid_layout::EqualSid(sid, same));
    EXPECT_FALSE(sid_layout::EqualSid(sid, other));

    PSID too_many = reinterpret_cast<PSID>(1);
    set_last_error(0);
    EXPECT_FALSE(sid_layout::AllocateAndInitializeSid(&nt, 9, 0, 0, 0, 0, 0, 0, 0, 0, &too_many));
    EXPECT_EQ(too_many, nullptr);
    EXPECT_EQ(last_error(), 87u);

    unsigned char bad_revision[8] = {2, 0, 0, 0, 0, 0, 0, 5};
    EXPECT_FALSE(sid_layout::IsValidSid(bad_revision));
    EXPECT_EQ(sid_layout::GetLengthSid(bad_revision), 0u);
    EXPECT_FALSE(sid_layout::IsValidSid(nullptr));

    EXPECT_EQ(sid_layout::FreeSid(sid), nullptr);
    sid_layout::FreeSid(same);
    sid_layout::FreeSid(other);
}

TEST(NtBindingsTest, LastErrorIsPerThread) {
    set_last_error(1060);
    DWORD seen = 99;
    std::thread([&] { seen = last_error(); set_last_error(5); }).join();
    EXPECT_EQ(seen, 0u);
    EXPECT_EQ(last_error(), 1060u);
    set_last_error(0);
}

} // namespace
} // namespace scheduler
