// The component base: error texts, identifiers and their text form, the look-up cache,
// privileges, the remote logon steps and the string-list helpers.
#include "scheduler/nt/nt_common.h"
#include "scheduler/nt/sid_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace scheduler {
namespace {

SidBytes sid_of(const SystemBindings& bindings, const std::string& text) {
    std::optional<SidBytes> sid = TextToSid(bindings, text);
    if (!sid) ADD_FAILURE() << "no identifier for " << text;
    return sid.value_or(SidBytes{});
}

TEST(NtCommonTest, ErrorTexts) {
    struct Row {
        bool network;
        DWORD code;
        const char* text;
    };
    const Row rows[] = {
        {true, 2102, "2102:  The workstation driver is not installed."},
        {true, 2114, "2114:  The Server service is not started."},
        {true, 2221, "2221:  The user name could not be found."},
        {true, 2690, "2690: Dfs internal error"},
        {true, 2137, "2137: Unknown error"},
        {true, 2200, "2200: Unknown error"}, // inside the table's range, not one of its entries
        {true, 1060, "1060: the service does not exist"},
        {true, 5, "5: access denied"},
        {false, 5, "5: access denied"},
        {false, 50, "50: not supported here"},
        {false, 1060, "1060: the service does not exist"},
        {false, 1062, "1062: the service has not been started"},
        {false, 1332, "1332: no mapping between account names and security identifiers"},
        {false, 2102, "2102: Unknown error"},
        {false, 0, "0: Unknown error"},
        {false, 4294967295u, "4294967295: Unknown error"},
    };
    for (const Row& row : rows)
        EXPECT_EQ(row.network ? NetErrorText(row.code) : SysErrorText(row.code), row.text) << row.code;
}

TEST(NtCommonTest, RaisingErrors) {
    set_last_error(0);
    EXPECT_NO_THROW(RaiseLastError());
    set_last_error(1060);
    try {
        RaiseLastError();
        FAIL() << "nothing raised";
    } catch (const ENTException& e) {
        EXPECT_EQ(e.ErrorCode(), 1060);
        EXPECT_STREQ(e.what(), "1060: the service does not exist");
    }
    set_last_error(0);
    EXPECT_NO_THROW(CheckNetStatus(0));
    try {
        CheckNetStatus(2102);
        FAIL() << "nothing raised";
    } catch (const ENTException& e) {
        EXPECT_EQ(e.ErrorCode(), 2102);
        EXPECT_STREQ(e.what(), "2102:  The workstation driver is not installed.");
    }
    try {
        RaiseError("Invalid AceType parameter", -1);
    } catch (const ENTException& e) {
        EXPECT_EQ(e.ErrorCode(), -1);
        EXPECT_STREQ(e.what(), "Invalid AceType parameter");
    }
}

TEST(NtCommonTest, IdentifierTextForms) {
    const SystemBindings bindings;
    const SidBytes system = sid_of(bindings, "S-1-5-18");
    EXPECT_EQ(SidToText(bindings, const_cast<unsigned char*>(system.data())), "S-1-5-18");

    SidBytes admins = sid_of(bindings, "S-1-5-32-544");
    ASSERT_EQ(admins.size(), 16u);
    EXPECT_EQ(bindings.GetSidIdentifierAuthority(admins.data())->Value[5], 5);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(bindings.GetSidIdentifierAuthority(admins.data())->Value[i], 0);
    EXPECT_EQ(*bindings.GetSidSubAuthorityCount(admins.data()), 2);
    EXPECT_EQ(*bindings.GetSidSubAuthority(admins.data(), 0), 32u);
    EXPECT_EQ(*bindings.GetSidSubAuthority(admins.data(), 1), 544u);
    EXPECT_EQ(SidToText(bindings, admins.data()), "S-1-5-32-544");

    SidBytes big = sid_of(bindings, "S-1-5-21-3000000000-4294967295");
    EXPECT_EQ(*bindings.GetSidSubAuthority(big.data(), 1), 3000000000u);
    EXPECT_EQ(SidToText(bindings, big.data()), "S-1-5-21-3000000000-4294967295");

    struct Row {
        const char* text;
        const char* round_trip; // null: the conversion fails
    };
    const Row rows[] = {
        {"S-1-5-32-544", "S-1-5-32-544"},
        {"S-1-0-0", "S-1-0-0"},
        {"S-1-5-1-2-3-4-5-6-7-8", "S-1-5-1-2-3-4-5-6-7-8"},  // eight sub-authorities
        {"S-9-5-18", "S-1-5-18"},                           // the revision word is not read
        {"S-1-5", nullptr},                                 // three words
        {"S-1-5-x", nullptr},                               // not a number
        {"S-1-x-18", nullptr},
        {"S-1-5--", nullptr},
        {"S-1-5-+18", nullptr},
        {"S-1-256-18", nullptr},                             // the authority is one byte
        {"S-1-5-4294967296", nullptr},                       // above 32 bits
        {"S-1-5-1-2-3-4-5-6-7-8-9", nullptr},                // nine sub-authorities
        {"1-5-18-2", nullptr},                               // no "S-"
        {"", nullptr},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        std::optional<SidBytes> sid;
        ASSERT_NO_THROW(sid = TextToSid(bindings, row.text));
        if (!row.round_trip) {
            EXPECT_FALSE(sid.has_value());
            continue;
        }
        ASSERT_TRUE(sid.has_value());
        EXPECT_EQ(SidToText(bindings, sid->data()), row.round_trip);
    }
    unsigned char invalid[8] = {3, 0, 0, 0, 0, 0, 0, 5};
    EXPECT_EQ(SidToText(bindings, invalid), "");
}

// A library whose look-up of an identifier answers "Administrators" in "BUILTIN" and counts.
struct CountingAccountsLibrary {
    int lookups = 0;
    DWORD fail_with = 0;

    BindingOptions options() {
        EntryTable table;
        table.add<entry::LookupAccountSidA>(
            "LookupAccountSidA",
            [this](const char*, PSID, char* name, DWORD* name_size, char* domain, DWORD* domain_size, DWORD*) {
                ++lookups;
                if (fail_with) {
                    set_last_error(fail_with);
                    return 0;
                }
                std::strncpy(name, "Administrators", *name_size - 1);
                std::strncpy(domain, "BUILTIN", *domain_size - 1);
                return 1;
            });
        BindingOptions result;
        result.libraries.add("advapi32.dll", table);
        return result;
    }
};

TEST(NtCommonTest, SidToAccountThroughTheCache) {
    CountingAccountsLibrary library;
    const SystemBindings bindings(library.options());
    SidBytes admins = sid_of(bindings, "S-1-5-32-544");
    for (int i = 0; i < 2; ++i) {
        const AccountLookup found = SidToAccount(bindings, "", admins.data());
        EXPECT_TRUE(found.success);
        EXPECT_EQ(found.name, "Administrators");
        EXPECT_EQ(found.domain, "BUILTIN");
    }
    EXPECT_EQ(library.lookups, 1);
    // The cache is keyed by the identifier alone, whatever the machine.
    EXPECT_TRUE(SidToAccount(bindings, "\\\\office", admins.data()).success);
    EXPECT_EQ(library.lookups, 1);
    EXPECT_EQ(bindings.sid_store().Count(), 1u);

    // The local system account is shown without domain.
    SidBytes system = sid_of(bindings, "S-1-5-18");
    const AccountLookup local_system = SidToAccount(bindings, "", system.data());
    EXPECT_TRUE(local_system.success);
    EXPECT_EQ(local_system.domain, "");
    EXPECT_EQ(library.lookups, 2);
    EXPECT_EQ(bindings.sid_store().Count(), 2u);
    EXPECT_EQ(last_error(), 0u);

    // Another failure than "no mapping": no success, its code stays the last error.
    library.fail_with = 5;
    SidBytes users = sid_of(bindings, "S-1-5-32-545");
    const AccountLookup failed = SidToAccount(bindings, "", users.data());
    EXPECT_FALSE(failed.success);
    EXPECT_EQ(last_error(), 5u);
    EXPECT_EQ(NtAuthorityName(bindings, ""), "NT AUTHORITY");
    set_last_error(0);
}

TEST(NtCommonTest, StandInAccountsAnswerIdentifiersByTheirText) {
    const SystemBindings bindings;
    SidBytes admins = sid_of(bindings, "S-1-5-32-544");
    for (int i = 0; i < 2; ++i) {
        const AccountLookup found = SidToAccount(bindings, "", admins.data());
        EXPECT_TRUE(found.success);
        EXPECT_EQ(found.name, "S-1-5-32-544");
        EXPECT_EQ(found.domain, "");
    }
    EXPECT_EQ(bindings.sid_store().Count(), 0u); // "no mapping" is not cached

    std::string domain = "unchanged";
    const std::optional<SidBytes> by_text = AccountToSid(bindings, "", "S-1-5-32-544", &domain);
    ASSERT_TRUE(by_text.has_value());
    EXPECT_EQ(*by_text, admins);
    EXPECT_EQ(domain, "");
    set_last_error(0);
    EXPECT_FALSE(AccountToSid(bindings, "", "Administrator").has_value());
    EXPECT_EQ(last_error(), kErrorNoneMapped);

    // S-1-5 maps to nothing here, so the NT authority's domain is empty.
    EXPECT_EQ(NtAuthorityName(bindings, ""), "");
    EXPECT_EQ(DisplayDomain(bindings, "", ""), "");
    EXPECT_EQ(DisplayDomain(bindings, "", "STORE"), "STORE");
    EXPECT_EQ(JoinAccountName("STORE", "clerk"), "STORE\\clerk");
    EXPECT_EQ(JoinAccountName("", "clerk"), "clerk");
    set_last_error(0);
}

TEST(NtCommonTest, DisplayDomainDropsTheNtAuthority) {
    EntryTable table;
    table.add<entry::LookupAccountSidA>("LookupAccountSidA", [](const char*, PSID, char* name, DWORD* name_size,
                                                                  char* domain, DWORD* domain_size, DWORD*) {
        std::strncpy(name, "", *name_size - 1);
        std::strncpy(domain, "NT AUTHORITY", *domain_size - 1);
        return 1;
    });
    BindingOptions options;
    options.libraries.add("advapi32.dll", table);
    const SystemBindings bindings(std::move(options));
    EXPECT_EQ(NtAuthorityName(bindings, ""), "NT AUTHORITY");
    EXPECT_EQ(DisplayDomain(bindings, "", "NT AUTHORITY"), "");
    EXPECT_EQ(DisplayDomain(bindings, "", "nt authority"), "nt authority"); // exact comparison
}

TEST(NtCommonTest, Privileges) {
    {
        const SystemBindings bindings;
        EXPECT_FALSE(IsPrivilegeEnabled(bindings, "SeSecurityPrivilege"));
        EXPECT_FALSE(EnablePrivilege(bindings, "SeSecurityPrivilege", true));
    }
    EntryTable table;
    table.add<entry::LookupPrivilegeValueA>("LookupPrivilegeValueA", [](const char*, const char* name, LUID* luid) {
        luid->LowPart = std::string(name) == "SeSecurityPrivilege" ? 8 : 9;
        return 1;
    });
    {
        // The token cannot be opened here: that raises the last error.
        BindingOptions options;
        options.libraries.add("advapi32.dll", table);
        const SystemBindings bindings(std::move(options));
        try {
            IsPrivilegeEnabled(bindings, "SeSecurityPrivilege");
            FAIL() << "nothing raised";
        } catch (const ENTException& e) {
            EXPECT_EQ(e.ErrorCode(), 50);
        }
    }
    std::vector<TokenPrivilege> token = {{LUID{8, 0}, 0}};
    BindingOptions options;
    options.libraries.add("advapi32.dll", table);
    options.token.read = [&](std::vector<TokenPrivilege>& out) {
        out = token;
        return true;
    };
    options.token.adjust = [&](const std::vector<TokenPrivilege>& in) {
        token = in;
        return true;
    };
    const SystemBindings bindings(std::move(options));
    EXPECT_FALSE(IsPrivilegeEnabled(bindings, "SeSecurityPrivilege"));
    EXPECT_TRUE(EnablePrivilege(bindings, "SeSecurityPrivilege", true));
    EXPECT_TRUE(IsPrivilegeEnabled(bindings, "SeSecurityPrivilege"));
    EXPECT_FALSE(IsPrivilegeEnabled(bindings, "SeTakeOwnershipPrivilege")); // not in the token
    EXPECT_TRUE(EnablePrivilege(bindings, "SeTakeOwnershipPrivilege", true)); // appended
    ASSERT_EQ(token.size(), 2u);
    EXPECT_TRUE(IsPrivilegeEnabled(bindings, "SeTakeOwnershipPrivilege"));
    EXPECT_TRUE(EnablePrivilege(bindings, "SeSecurityPrivilege", false));
    EXPECT_FALSE(IsPrivilegeEnabled(bindings, "SeSecurityPrivilege"));
}

TEST(NtCommonTest, MultiStrings) {
    const char block[] = "ab\0c\0\0zz"; // nothing after the empty string is read
    std::vector<std::string> list = {"old"};
    MultiSzToStrings(block, 8, &list);
    EXPECT_EQ(list, (std::vector<std::string>{"ab", "c"}));

    list = {"old"};
    MultiSzToStrings(block, 0, &list);
    EXPECT_EQ(list, (std::vector<std::string>{"old"}));
    MultiSzToStrings(block, 8, nullptr);

    // No terminator within max_bytes: the last string ends at the bound.
    const char unterminated[] = {'a', 'b', 0, 'c', 'd'};
    MultiSzToStrings(unterminated, sizeof unterminated, &list);
    EXPECT_EQ(list, (std::vector<std::string>{"ab", "cd"}));
    MultiSzToStrings(unterminated, 2, &list);
    EXPECT_EQ(list, (std::vector<std::string>{"ab"}));

    const char empty[] = {0, 0};
    MultiSzToStrings(empty, 2, &list);
    EXPECT_TRUE(list.empty());

    char out[8];
    std::memset(out, 'x', sizeof out);
    StringsToMultiSz(out, 6, {"ab", "cd"});
    EXPECT_EQ(std::string(out, 6), std::string("ab\0\0\0\0", 6));
    EXPECT_EQ(out[6], 'x'); // nothing written past the block
    StringsToMultiSz(out, 7, {"ab", "cd"});
    EXPECT_EQ(std::string(out, 7), std::string("ab\0cd\0\0", 7));
    StringsToMultiSz(out, 3, {"abc"});
    EXPECT_EQ(std::string(out, 3), std::string("\0\0\0", 3));

    // Round trip of a packed list.
    char packed[32];
    StringsToMultiSz(packed, sizeof packed, {"Tcpip", "CronvaleService", "x"});
    MultiSzToStrings(packed, sizeof packed, &list);
    EXPECT_EQ(list, (std::vector<std::string>{"Tcpip", "CronvaleService", "x"}));
}

TEST(NtCommonTest, WordHelpers) {
    struct Row {
        const char* text;
        const char* delimiters;
        std::size_t count;
        std::size_t n;
        std::size_t position;
        const char* word;
    };
    const std::size_t none = std::string_view::npos;
    const Row rows[] = {
        {"S-1-5-18", "-", 4, 3, 4, "5"},
        {"S-1-5-18", "-", 4, 4, 6, "18"},
        {"S-1-5-18", "-", 4, 5, none, ""},
        {"--a--bc-", "-", 2, 2, 5, "bc"},
        {"a, b;c", ", ;", 3, 3, 5, "c"},
        {"", "-", 0, 1, none, ""},
        {"----", "-", 0, 1, none, ""},
        {"word", "", 1, 1, 0, "word"},
        {"a b", " ", 2, 0, none, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(WordCount(row.text, row.delimiters), row.count);
        EXPECT_EQ(WordPosition(row.n, row.text, row.delimiters), row.position);
        EXPECT_EQ(ExtractWord(row.n, row.text, row.delimiters), row.word);
    }
}

TEST(NtCommonTest, SyncStringsMakesTheMirrorEqualToTheTarget) {
    using List = std::vector<std::string>;
    struct Row {
        const char* name;
        List source;
        List target;
        List mirror; // the mirror afterwards, from a mirror equal to the source
    };
    const Row rows[] = {
        {"unchanged", {"a", "b"}, {"a", "b"}, {"a", "b"}},
        {"all new", {}, {"a", "b"}, {"a", "b"}},
        {"all gone", {"a", "b"}, {}, {}},
        {"first deleted", {"a", "b", "c"}, {"b", "c"}, {"b", "c"}},
        {"middle deleted", {"a", "b", "c"}, {"a", "c"}, {"a", "c"}},
        {"last deleted", {"a", "b", "c"}, {"a", "b"}, {"a", "b"}},
        {"two deleted in a row", {"a", "b", "c", "d"}, {"a", "d"}, {"a", "d"}},
        {"deleted and added", {"a", "b", "c"}, {"c", "x", "a", "y"}, {"a", "c", "x", "y"}},
        {"added in target order", {"m"}, {"z", "m", "a"}, {"m", "z", "a"}},
        {"replaced", {"a"}, {"b"}, {"b"}},
    };
    const SystemBindings bindings;
    const TNTPersistent component(bindings);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        List mirror = row.source;
        component.SyncStrings(row.source, row.target, mirror);
        EXPECT_EQ(mirror, row.mirror);
        List sorted_mirror = mirror;
        List sorted_target = row.target;
        std::sort(sorted_mirror.begin(), sorted_mirror.end());
        std::sort(sorted_target.begin(), sorted_target.end());
        EXPECT_EQ(sorted_mirror, sorted_target);
    }
    // The deletions are made at the source's indexes of a mirror that holds other texts there.
    List mirror = {"A0", "B1", "C2"};
    component.SyncStrings({"a", "b", "c"}, {"a", "c"}, mirror);
    EXPECT_EQ(mirror, (List{"A0", "C2"}));
    // Names compare without regard to case.
    mirror = {"Tcpip"};
    component.SyncStrings({"Tcpip"}, {"TCPIP"}, mirror);
    EXPECT_EQ(mirror, (List{"Tcpip"}));
}

// Records the network connection calls of the remote logon.
struct RecordedConnections {
    std::vector<std::string> calls;
    std::vector<DWORD> answers; // answered in turn by add; 50 when used up

    BindingOptions options() {
        BindingOptions result;
        result.computer_name = "till1";
        result.connections.add = [this](const std::string& remote, const std::string& password,
                                        const std::string& user) {
            calls.push_back("add " + remote + " " + user + " " + password);
            if (answers.empty()) return kErrorNotSupported;
            const DWORD answer = answers.front();
            answers.erase(answers.begin());
            return answer;
        };
        result.connections.cancel = [this](const std::string& remote, bool force) {
            calls.push_back("cancel " + remote + (force ? " forced" : ""));
            return DWORD{0};
        };
        return result;
    }
};

TEST(NtCommonTest, RemoteLogonSteps) {
    RecordedConnections net;
    const SystemBindings bindings(net.options());
    TNTPersistent component(bindings);
    EXPECT_TRUE(component.CanRaiseErrors());
    EXPECT_EQ(component.Connect(), -1); // local machine

    component.LogonAs().UserName = "admin";
    component.LogonAs().Password = "pw";
    component.SetMachineName("\\\\office");
    EXPECT_EQ(component.MachineName(), "\\\\office");
    EXPECT_EQ(component.LogonShare(), "\\\\office\\IPC$");
    // Here the connection is not supported: 50, nothing raised.
    EXPECT_EQ(net.calls, (std::vector<std::string>{"add \\\\office\\IPC$ admin pw"}));
    EXPECT_EQ(component.Connect(), 50);

    // Conflicting credentials: cancel, then once more.
    net.calls.clear();
    net.answers = {kErrorSessionCredentialConflict, 0};
    EXPECT_EQ(component.Connect(), 0);
    EXPECT_EQ(net.calls, (std::vector<std::string>{"add \\\\office\\IPC$ admin pw", "cancel \\\\office\\IPC$",
                                                   "add \\\\office\\IPC$ admin pw"}));

    // A new machine: disconnect the old share, then connect the new one.
    net.calls.clear();
    component.SetMachineName("\\\\backroom");
    EXPECT_EQ(net.calls, (std::vector<std::string>{"cancel \\\\office\\IPC$", "add \\\\backroom\\IPC$ admin pw"}));
    net.calls.clear();
    component.SetMachineName("\\\\backroom"); // the same value: nothing
    EXPECT_TRUE(net.calls.empty());

    // The local computer by its name, blanks or backslashes around it: no logon.
    component.SetMachineName(" \\\\till1 ");
    net.calls.clear();
    EXPECT_EQ(component.Connect(), -1);
    // No credentials: no logon.
    component.SetMachineName("\\\\office");
    component.LogonAs() = TLogonAs{" ", ""};
    net.calls.clear();
    EXPECT_EQ(component.Connect(), -1);
    EXPECT_TRUE(net.calls.empty());

    component.SetDomainName("STORE");
    EXPECT_EQ(component.DomainName(), "STORE");
}

TEST(NtCommonTest, LoadingDefersTheLogonAndErrors) {
    RecordedConnections net;
    const SystemBindings bindings(net.options());
    TNTPersistent component(bindings);
    component.BeginLoading();
    EXPECT_FALSE(component.CanRaiseErrors());
    component.LogonAs() = TLogonAs{"admin", "pw"};
    component.SetMachineName("\\\\office");
    EXPECT_TRUE(net.calls.empty());
    component.Loaded();
    EXPECT_TRUE(component.CanRaiseErrors());
    EXPECT_EQ(net.calls, (std::vector<std::string>{"add \\\\office\\IPC$ admin pw"}));
    component.SetDesigning(true);
    EXPECT_FALSE(component.CanRaiseErrors());
}

} // namespace
} // namespace scheduler
