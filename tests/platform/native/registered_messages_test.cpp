// Named window messages: the numbers outside programs work out for themselves, the same for
// every spelling of a name, within the registered range and distinct for the suite's names.
#include "platform/native/registered_messages.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using platform::native::registered_message;

TEST(RegisteredMessages, KnownNamesGiveTheDocumentedNumbers) {
    // Worked out by hand from the rule in the header (FNV-1a over the upper-cased name).
    const struct {
        const char* name;
        int number;
    } cases[] = {
        {"WinMsgCustCodeUpdate", 0xD5E9},
        {"WinMsgRequestAppClose", 0xE972},
        {"wm_request_app_restore", 0xEE6E},
    };
    for (const auto& c : cases) EXPECT_EQ(registered_message(c.name), c.number) << c.name;
}

TEST(RegisteredMessages, CaseDoesNotMatterAndEmptyIsNoMessage) {
    EXPECT_EQ(registered_message("winmsgcustcodeupdate"), registered_message("WinMsgCustCodeUpdate"));
    EXPECT_EQ(registered_message("WINMSGREQUESTAPPCLOSE"), registered_message("WinMsgRequestAppClose"));
    EXPECT_EQ(registered_message(""), 0);
}

TEST(RegisteredMessages, NumbersStayInTheRegisteredRangeAndDiffer) {
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        const int n = registered_message("Message" + std::to_string(i));
        EXPECT_GE(n, platform::native::kFirstRegisteredMessage);
        EXPECT_LE(n, platform::native::kLastRegisteredMessage);
        seen.insert(n);
    }
    EXPECT_GT(seen.size(), 190u); // a hash spreads them
    EXPECT_NE(registered_message("WinMsgCustCodeUpdate"), registered_message("WinMsgRequestAppClose"));
}

} // namespace
