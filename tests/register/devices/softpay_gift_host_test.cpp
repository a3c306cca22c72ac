// The main form's SoftPay gift-card questions: the host by GC_host and the terminal kind, the
// tender key, and the activated gift-card lines of a sale over a small item table.
#include "register/devices/softpay_gift_host.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "register_fixture.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace {

using shared::StoreTagField;
using shared::TermTagField;

// One pairing of the store's GC_host with the terminal's network_service, and the answer expected
// from each of the two host questions. No case expects both, since each kind needs its own service
// type.
struct GiftHostCase {
    const char* name;
    int host;
    int service;
    bool paymentech; // IsGiftHostPaymentechSoftPay
    bool global;     // IsGiftHostGlobalSoftPay
};

// Shows the case by name in test output, where GoogleTest would otherwise print the struct's raw
// bytes.
void PrintTo(const GiftHostCase& c, std::ostream* os) {
    *os << c.name;
}

class GiftHostKindTest : public testsupport::RegisterContextTest,
                         public ::testing::WithParamInterface<GiftHostCase> {};

TEST_P(GiftHostKindTest, TheHostMustBeTheSoftPayHostOfTheTerminalsKind) {
    const GiftHostCase& c = GetParam();
    fx.set_store_number(StoreTagField::GC_host, c.host);
    fx.set_terminal_number(TermTagField::network_service, c.service);
    // Both settings must be written before this load, which brings them into the context that the
    // questions read.
    context.LoadSettingsRecords();
    // The two general questions must agree with the specific ones: true as soon as one kind
    // matches.
    const bool either = c.paymentech || c.global;
    EXPECT_EQ(reg::IsGiftHostPaymentechSoftPay(context), c.paymentech);
    EXPECT_EQ(reg::IsGiftHostGlobalSoftPay(context), c.global);
    EXPECT_EQ(reg::IsGiftHostSoftPay(context), either);
    EXPECT_EQ(reg::UsesSoftPayGiftHost(context), either);
}

// Host 7 goes with 'b' and host 6 with 0x60, the grave accent. The crossed pairs show that a known
// host on the other kind of terminal does not count.
INSTANTIATE_TEST_SUITE_P(Hosts, GiftHostKindTest,
                         ::testing::Values(GiftHostCase{"paymentech_host_on_b", 7, 'b', true, false},
                                           GiftHostCase{"global_host_on_grave_accent", 6, 0x60, false, true},
                                           GiftHostCase{"paymentech_host_on_grave_accent", 7, 0x60, false,
                                                        false},
                                           GiftHostCase{"global_host_on_b", 6, 'b', false, false},
                                           GiftHostCase{"givex_on_b", 1, 'b', false, false},
                                           GiftHostCase{"paymentech_host_on_telium", 7, 'c', false, false},
                                           GiftHostCase{"no_host_on_a_driver", 0, 5, false, false}));

TEST(GiftHostTenderKeyTest, AKeyMatchesWhenSetAndEqualToTheTender) {
    EXPECT_FALSE(reg::MatchesTenderKey(3, 0));
    EXPECT_TRUE(reg::MatchesTenderKey(3, 3));
    EXPECT_FALSE(reg::MatchesTenderKey(3, 4));
    // Equality alone would let 0 match 0, so an unset key has to be ruled out first.
    EXPECT_FALSE(reg::MatchesTenderKey(0, 0)); // no gift-card tender key set
}

// The item table decides what a gift card is: GIFT with serial_ 5 counts, while SHIRT with 0 and
// RENT with 6 do not. The lines of the sale refer to these items by code.
class GiftHostLinesTest : public testsupport::RegisterContextTest {
protected:
    GiftHostLinesTest() {
        fx.make_table("PLU");
        add_item("GIFT", 5);
        add_item("SHIRT", 0);
        add_item("RENT", 6);
        context.Transaction = std::make_unique<shared::TransactionBuffer>(0);
    }
    void add_item(const std::string& code, int serial_kind) {
        fx.add_row(fx.own, "plu.dbf", [&](platform::data::Table& t) {
            t.FieldByName("code").SetAsString(code);
            t.FieldByName("serial_").SetAsInteger(serial_kind);
        });
    }
    // The line's stock field carries the activated flag. Lines of kind 5 also get a dept text,
    // which must not turn them into gift-card lines.
    void add_line(const std::string& code, int kind, int activated) {
        shared::SaleLine line;
        line.fields().set_text("code", code);
        line.fields().set_integer("type", kind);
        line.fields().set_integer("stock", activated);
        if (kind == 5) line.fields().set_text("dept", "GC");
        context.Transaction->add_line(line);
    }
    // The load comes last, so a test can switch hosts several times on the same sale.
    void use_host(int host, int service) {
        fx.set_store_number(StoreTagField::GC_host, host);
        fx.set_terminal_number(TermTagField::network_service, service);
        context.LoadSettingsRecords();
    }
};

TEST_F(GiftHostLinesTest, GiftCardLinesAreItemLinesOfGiftCardItems) {
    add_line("GIFT", 0, 1);   // 0: activated gift card
    add_line("GIFT", 0, 0);   // 1: not activated
    add_line("GIFT", 5, 1);   // 2: a text line with the code and the flag
    add_line("SHIRT", 0, 1);  // 3: flagged, not a gift-card item
    add_line("GONE", 0, 1);   // 4: no such item
    add_line(" GIFT ", 2, 1); // 5: blanks around the code, another item kind
    add_line("RENT", 1, 0);   // 6
    const bool gift[] = {true, true, false, false, false, true, false};
    const bool activated[] = {true, false, false, false, false, true, false};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(reg::IsGiftCardLine(context, i), gift[i]) << i;
        EXPECT_EQ(reg::IsActivatedGiftCardLine(context, i), activated[i]) << i;
    }
    // Index 7 is one past the last line; it and a negative index answer false, as does a missing
    // transaction below.
    EXPECT_FALSE(reg::IsGiftCardLine(context, 7));
    EXPECT_FALSE(reg::IsGiftCardLine(context, -1));
    context.Transaction.reset();
    EXPECT_FALSE(reg::IsGiftCardLine(context, 0));
}

TEST_F(GiftHostLinesTest, AnActivatedGiftCardCountsOnlyWithASoftPayHost) {
    // With a matching host, each of these lines still lacks one condition: the flag, the item
    // kind, or a gift-card item.
    add_line("GIFT", 0, 0);
    add_line("GIFT", 5, 1); // kind 5 lines are ignored, whatever they hold
    add_line("SHIRT", 0, 1);
    use_host(7, 'b');
    EXPECT_FALSE(reg::HasActivatedGiftCard(context));

    // This line meets every condition, so from here on the host settings alone decide the answer.
    add_line("GIFT", 1, 1);
    struct Case {
        int host;
        int service;
        bool expected;
    };
    for (const Case& c : {Case{7, 'b', true}, Case{6, 0x60, true}, Case{7, 0x60, false}, Case{1, 'b', false},
                          Case{4, 0, false}}) {
        use_host(c.host, c.service);
        EXPECT_EQ(reg::HasActivatedGiftCard(context), c.expected) << c.host << " " << c.service;
    }
    // The host is set to a matching pair again, so the false answer comes from the missing
    // transaction.
    context.Transaction.reset();
    use_host(7, 'b');
    EXPECT_FALSE(reg::HasActivatedGiftCard(context));
}

// No item table is made in this fixture. Host, terminal type, code and activated flag would all do
// for a gift card, so the failed item lookup is what gives false.
TEST(GiftHostNoItemsTest, AnItemTableThatCannotBeReadMeansNoGiftCard) {
    testsupport::TempDir dir;
    testsupport::RegisterFixture fx{dir.path()};
    fx.set_store_number(StoreTagField::GC_host, 7);
    fx.set_terminal_number(TermTagField::network_service, 'b');
    fx.context.LoadSettingsRecords();
    fx.context.Transaction = std::make_unique<shared::TransactionBuffer>(0);
    shared::SaleLine line;
    line.fields().set_text("code", "GIFT");
    line.fields().set_integer("stock", 1);
    fx.context.Transaction->add_line(line);
    EXPECT_FALSE(reg::IsGiftCardLine(fx.context, 0));
    EXPECT_FALSE(reg::HasActivatedGiftCard(fx.context));
}

} // namespace
