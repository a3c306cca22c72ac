// Binding of the gift-card host: the configuration blocks the Givex and Eigen libraries
// receive, the clerk-99 rule, the "host unavailable" state, the hosts without a library, and
// the frames of the eight entries as the stand-in library records them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gift_host_fixture.h"
#include "register/core/option_readers.h"

namespace {

using gifttest::GiftHostTest;

// 68 bytes as hex, from (offset, text) pieces written over zeros.
std::string golden_hex(std::initializer_list<std::pair<std::size_t, std::string_view>> pieces) {
    // The block starts as zeros and each text is copied without a terminator, so the bytes around
    // a piece stay 00. A piece must end inside the block, because the copy itself does not check
    // its length.
    std::vector<std::uint8_t> block(reg::kGiftHostConfigBytes, 0);
    for (const auto& [offset, text] : pieces)
        std::memcpy(block.data() + offset, text.data(), text.size());
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    for (std::uint8_t b : block) {
        // The high half of the byte comes first: the character '7' is 0x37 and gives "37". Two
        // digits are written for each byte, so 68 bytes make 136 characters.
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

class GiftHostBindTest : public GiftHostTest {
protected:
    // The user number has nine characters and the PIN ten, both longer than the seven the block is
    // expected to carry, so the tests built on this account also show the cut. The pinpad port
    // belongs to the terminal record, the other four values to the store record.
    void store_account() {
        fx.set_store_text(shared::StoreTagField::GC_IPAddress, "10.1.1.9");
        fx.set_store_text(shared::StoreTagField::GC_RoutingAddress, "7001");
        fx.set_store_text(shared::StoreTagField::GC_usernum, "123456789");
        fx.set_store_text(shared::StoreTagField::GC_userpin, "PIN4567890");
        fx.set_terminal_number(shared::TermTagField::pp_port, 3);
    }
    // Binds and opens a session, so the stand-in records the block.
    std::string bound_block() {
        // EXPECT is used because the ASSERT macros return without a value and cannot stand in a
        // function that returns a string. The null check two lines down therefore has to end the
        // function itself, before Library is dereferenced.
        EXPECT_TRUE(reg::BindGiftHost(context));
        EXPECT_NE(context.GiftHost.Library, nullptr);
        if (!context.GiftHost.Library) return {};
        // Binding alone does not make the library record its configuration, so the session is
        // opened here with the link's own block. The init line is then the newest one in the calls
        // file.
        context.GiftHost.Library->GcInit(context.GiftHost.Library->config());
        const std::vector<std::string> lines = calls();
        return lines.empty() ? std::string() : lines.back();
    }
};

// Each layout checks its own fields for gaps and overlaps. The golden blocks below depend on fixed
// offsets, so a shifted field would show up here first.
TEST_F(GiftHostBindTest, LayoutsAreContiguous) {
    EXPECT_EQ(reg::gift_host_config_layout().check_contiguous(), "");
    EXPECT_EQ(reg::gift_result_layout().check_contiguous(), "");
}

TEST_F(GiftHostBindTest, GivexTakesTheIniAccountOverTheStoreAndCutsTheUserTo7) {
    install("givex");
    store_account();
    fx.set_option("GIVEX", "GIVEX_HOST_ADDRESS", "givex.example");
    host(1);
    // The options must be in the context before bound_block binds, since a block once bound is
    // kept.
    reg::ReadGivexOptions(context);
    EXPECT_EQ(bound_block(), "init " + golden_hex({{0, "givex.example"}, {20, "7001"}, {48, "1234567"},
                                                   {56, "PIN4567"}, {64, "0"}}));
}

TEST_F(GiftHostBindTest, EigenTakesTheStoreAccountAndThePinpadPort) {
    install("eigen");
    store_account();
    fx.set_option("GIVEX", "GIVEX_HOST_ADDRESS", "givex.example");
    fx.set_option("GIVEX", "GIVEX_PIN", "9999");
    host(2);
    reg::ReadGivexOptions(context);
    EXPECT_EQ(bound_block(), "init " + golden_hex({{0, "10.1.1.9"}, {20, "7001"}, {48, "1234567"}, {56, "PIN4567"},
                                                   {64, "0"}, {66, "3"}}));
}

// The counterpart of the address test: port, user and PIN come from the ini while the address, not
// set there, stays the store's. Values shorter than seven characters, such as "77", go in whole
// with zeros after them.
TEST_F(GiftHostBindTest, GivexIniValuesEachReplaceTheirStoreValue) {
    install("givex");
    store_account();
    fx.set_option("GIVEX", "GIVEX_HOST_PORT", "50104");
    fx.set_option("GIVEX", "GIVEX_USER_ID", "77");
    fx.set_option("GIVEX", "GIVEX_PIN", "SECRET");
    host(1);
    reg::ReadGivexOptions(context);
    EXPECT_EQ(bound_block(), "init " + golden_hex({{0, "10.1.1.9"}, {20, "50104"}, {48, "77"}, {56, "SECRET"},
                                                   {64, "0"}}));
    // The fixture turns the diagnostic log on, so the PIN is looked for in whatever reading the
    // options and binding have written.
    EXPECT_EQ(log_text().find("SECRET"), std::string::npos);
}

TEST_F(GiftHostBindTest, Clerk99UnbindsAndTheNextClerkBindsAgainWithTheFirstBlockKept) {
    const std::string library = install("givex");
    store_account();
    host(1);
    ASSERT_TRUE(reg::BindGiftHost(context));
    // Held by value, because the link that owns the configuration is dropped when clerk 99 signs
    // in.
    const reg::GiftHostConfig first = context.GiftHost.Library->config();
    EXPECT_TRUE(mapped(library));

    // Bound twice: the first binding stands, though the store's account changed.
    fx.set_store_text(shared::StoreTagField::GC_IPAddress, "10.2.2.2");
    // The context rereads the store record here, so it does know the new address. The equal block
    // below therefore shows that a standing binding is not rebuilt, and not that the change went
    // unseen.
    context.LoadSettingsRecords();
    EXPECT_TRUE(reg::RebindGiftHostAfterSignIn(context));
    EXPECT_EQ(context.GiftHost.Library->config(), first);

    // Clerk 99 takes the binding away altogether: the bound flag, the link and the receipt lines
    // go together, and the status tells this case apart from a library that could not be loaded.
    context.Clerk = 99;
    EXPECT_FALSE(reg::RebindGiftHostAfterSignIn(context));
    EXPECT_FALSE(context.GiftHost.GiftHostBound);
    EXPECT_EQ(context.GiftHost.Library, nullptr);
    EXPECT_FALSE(context.GiftHost.GiftReceiptLines.has_value());
    // Looks at the process itself: a link pointer set to null with the library handle still open
    // would fail here.
    EXPECT_FALSE(mapped(library));
    EXPECT_EQ(context.GiftHost.Status, reg::GiftHostStatus::Clerk99);

    context.Clerk = 5;
    EXPECT_TRUE(reg::RebindGiftHostAfterSignIn(context));
    EXPECT_TRUE(mapped(library));
    // The result tells whether there was something to release: 1 for the bound host, 0 when called
    // again. TearDown relies on the second case, as it unbinds after every test.
    EXPECT_EQ(reg::UnbindGiftHost(context), 1);
    EXPECT_EQ(reg::UnbindGiftHost(context), 0);
}

TEST_F(GiftHostBindTest, MissingLibraryLeavesTheHostUnavailableWithOneLogLineAndOneMessage) {
    host(1);
    // No library was installed, so the drivers folder is empty. Two attempts are made because the
    // two reports differ: the log gets a line for each, the clerk is warned once.
    EXPECT_FALSE(reg::EnableGiftHostAtStartup(context));
    EXPECT_FALSE(reg::EnableGiftHostAtStartup(context));
    EXPECT_FALSE(context.GiftHost.GiftHostBound);
    EXPECT_TRUE(reg::GiftHostUnavailable(context));

    const auto boxes = fx.ui.calls_of(platform::ui::CallKind::Warning);
    ASSERT_EQ(boxes.size(), 1u) << fx.ui.transcript();
    EXPECT_NE(boxes[0].text.find("Gift card host not available"), std::string::npos);
    // The message gives the library's Windows name, although the file looked for in the drivers
    // folder is libgvx_api.so.
    EXPECT_NE(boxes[0].text.find("GVX_API.DLL"), std::string::npos);

    const std::string log = log_text();
    std::size_t lines = 0;
    // Counts the hits by starting each search one character past the last one.
    for (std::size_t at = log.find("gift card host not bound"); at != std::string::npos;
         at = log.find("gift card host not bound", at + 1))
        ++lines;
    EXPECT_EQ(lines, 2u) << log; // one for each attempt
    EXPECT_NE(log.find("GVX_API.DLL"), std::string::npos);
    // The folder searched is part of the log entry, so a wrong drivers setting can be told from a
    // missing file.
    EXPECT_NE(log.find(drivers), std::string::npos);
}

// This variant is copied under the usual file name, so it loads and fails only when its entries
// are looked up. The failed bind has to close the handle again, or the library would stay mapped
// with no link owning it.
TEST_F(GiftHostBindTest, LibraryWithoutItsFirstEntryIsReleased) {
    const std::string library = install("givex_no_init");
    host(1);
    EXPECT_FALSE(reg::BindGiftHost(context));
    EXPECT_TRUE(reg::GiftHostUnavailable(context));
    EXPECT_FALSE(mapped(library));
}

struct HostCase {
    int gc_host;
    bool bound;
};
// GoogleTest finds this by the type's namespace and uses it in failure messages in place of a dump
// of the bytes.
void PrintTo(const HostCase& c, std::ostream* os) {
    *os << "GC_host " << c.gc_host;
}

class GiftHostKindTest : public GiftHostTest, public ::testing::WithParamInterface<HostCase> {};

// A bound host need not have a link: for these numbers Library stays null even when the bind
// succeeds, so code must not take a null Library for "not bound". The unavailable state stays
// false for the unbound numbers too, since no library failed to load.
TEST_P(GiftHostKindTest, HostsWithoutALibraryBindByTheirNumber) {
    host(GetParam().gc_host);
    EXPECT_EQ(reg::BindGiftHost(context), GetParam().bound);
    EXPECT_EQ(context.GiftHost.GiftReceiptLines.has_value(), GetParam().bound);
    EXPECT_EQ(context.GiftHost.Library, nullptr);
    EXPECT_FALSE(reg::GiftHostUnavailable(context));
    EXPECT_EQ(context.GiftHost.GiftHostKind, GetParam().gc_host);
}

// Numbers 0 and 8 are refused, 3, 4, 5 and 7 bind. Hosts 1 and 2 need a library file and have
// their own tests above.
INSTANTIATE_TEST_SUITE_P(Hosts, GiftHostKindTest,
                         ::testing::Values(HostCase{0, false}, HostCase{3, true}, HostCase{4, true},
                                           HostCase{5, true}, HostCase{7, true}, HostCase{8, false}),
                         [](const auto& info) { return "Host" + std::to_string(info.param.gc_host); });

// 0.29 * 100 is 28.999999999999996 in a double and 19.99 * 100 falls just under 1999, so
// truncation would lose a cent on both. 0.125 is exact in binary and gives 12.5 cents, which goes
// up to 13, where rounding halves to even would give 12.
TEST(GiftCentsTest, AmountsRoundToTheNearestCent) {
    EXPECT_EQ(reg::GiftCents(0.29), 29);
    EXPECT_EQ(reg::GiftCents(19.99), 1999);
    EXPECT_EQ(reg::GiftCents(0.125), 13);
    EXPECT_EQ(reg::GiftCents(-5.5), -550);
    EXPECT_EQ(reg::GiftCents(0.0), 0);
}

TEST_F(GiftHostBindTest, GivexEntriesPassTheirArgumentsInOrder) {
    install("givex");
    host(1);
    ASSERT_TRUE(reg::BindGiftHost(context));
    // The reference points into the binding and holds only while the host stays bound.
    reg::GiftHostLink& link = *context.GiftHost.Library;
    reg::HostMessageBuffer message{};
    reg::GiftResultRecord result;
    EXPECT_EQ(link.GcConnect(message), 1);
    EXPECT_EQ(link.GcBalance(";6006491234567890=2512", "R100", result, message), 1);
    // Balance and expiry are read from the record the library filled, which shows that the result
    // pointer reached it in the right place.
    EXPECT_EQ(result.balanceCents(), 12345);
    EXPECT_EQ(result.expiry(), "2027-01-31");
    EXPECT_EQ(link.GcActivate("6006", "R100", 0.29, result, message), 1);
    EXPECT_EQ(link.GcRedeem("6006", "R100", 12.5, result, message), 1);
    EXPECT_EQ(link.GcIncrement("6006", "R100", 1.0, result, message), 1);
    // Cancel takes its amount last, after the result record, and has no message buffer, unlike the
    // entries above it.
    EXPECT_EQ(link.GcCancel("6006", "HOSTREF", result, 19.99), 1);
    EXPECT_EQ(link.GcDisconnect(), 1);
    // Amounts arrive in whole cents: 0.29 as 29, 12.5 as 1250, 1.0 as 100 and 19.99 as 1999. The
    // list begins with the connect, so binding has called none of the recorded entries by itself.
    EXPECT_EQ(calls(), (std::vector<std::string>{"connect 0", "balance ;6006491234567890=2512 R100 0",
                                                 "activate 6006 R100 29 0", "redeem 6006 R100 1250 0",
                                                 "increment 6006 R100 100 0", "cancel 6006 HOSTREF 1999",
                                                 "disconnect"}));
}

TEST_F(GiftHostBindTest, EigenHasNoIncrementOrCancelAndARefusedConnectLeavesItsMessage) {
    install("eigen");
    host(2);
    ASSERT_TRUE(reg::BindGiftHost(context));
    reg::GiftHostLink& link = *context.GiftHost.Library;
    reg::HostMessageBuffer message{};
    reg::GiftResultRecord result;
    // An entry the library does not export answers 0, the same as a refusal, and the message text
    // is what tells the two apart. Cancel has no message buffer, so there only the 0 is left.
    EXPECT_EQ(link.GcIncrement("6006", "R1", 1.0, result, message), 0);
    EXPECT_EQ(reg::HostMessageText(message), reg::kGiftHostEntryMissing);
    EXPECT_EQ(link.GcCancel("6006", "H", result, 1.0), 0);
    EXPECT_EQ(link.GcRedeem("6006", "R1", 2.0, result, message), 1);
    ::setenv("GIFT_FAKE_RESULT", "0", 1);
    EXPECT_EQ(link.GcConnect(message), 0);
    EXPECT_EQ(reg::HostMessageText(message), "no connection");
    // The increment and the cancel left no line: the link answered them without calling into the
    // library.
    EXPECT_EQ(calls(), (std::vector<std::string>{"redeem 6006 R1 200 0", "connect 0"}));
}

// Every byte is filled, so no field has a terminator of its own. A read that looked for a zero
// byte would run on into the next field or past the buffer; the lengths 10 and 80 have to come
// from the field sizes.
TEST(GiftResultRecordTest, TextsAreReadNoFurtherThanTheirFields) {
    reg::GiftResultRecord result;
    std::memset(result.data(), 'A', reg::kGiftResultBytes);
    EXPECT_EQ(result.expiry(), std::string(10, 'A'));
    EXPECT_EQ(result.hostMessage(), std::string(80, 'A'));
    reg::HostMessageBuffer message;
    message.fill('B');
    EXPECT_EQ(reg::HostMessageText(message), std::string(80, 'B'));
}

} // namespace
