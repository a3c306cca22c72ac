// Tests of the payment terminal kinds over the terminal settings' network_service byte, the
// Mercury pre-authorization states of the open sale, Mercury loyalty, the gift-card host and
// lines, and the refund transaction types.
#include "register/core/terminal_kinds.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

#include "register/core/register_context.h"
#include "register_fixture.h"
#include "shared/sale/transaction_buffer.h"

namespace {

class tk_Test : public testsupport::RegisterContextTest {
protected:
    void terminal(std::int64_t network_service, bool pre_auth = false) {
        fx.set_terminal_number(shared::TermTagField::network_service, network_service);
        fx.set_terminal_number(shared::TermTagField::pre_auth_mode, pre_auth ? 1 : 0);
        context.LoadSettingsRecords();
    }
    void sale(int type, int status, int authed) {
        context.Transaction = std::make_unique<shared::TransactionBuffer>(10);
        context.Transaction->header().set_integer("type", type);
        context.Transaction->header().set_integer("status", status);
        context.Transaction->header().set_integer("authed", authed);
    }
};

// Which predicates hold for one network_service value.
struct tk_KindCase {
    const char* name;
    std::int64_t code;
    bool softPayGlobal, vx810, softPayPaymentech, telium, ipp320, mercury;
};
void PrintTo(const tk_KindCase& c, std::ostream* os) {
    *os << c.name << " (" << c.code << ")";
}

class tk_KindTest : public tk_Test, public ::testing::WithParamInterface<tk_KindCase> {};

TEST_P(tk_KindTest, PredicatesOfTheCode) {
    const tk_KindCase& c = GetParam();
    terminal(c.code);
    EXPECT_EQ(reg::IsAuthGlobalSoftPay(context), c.softPayGlobal);
    EXPECT_EQ(reg::IsAuthMonerisVx810(context), c.vx810);
    EXPECT_EQ(reg::IsAuthPaymentechSoftPay(context), c.softPayPaymentech);
    EXPECT_EQ(reg::IsAuthGlobalTelium(context), c.telium);
    EXPECT_EQ(reg::TeliumSelected(context), c.telium);
    EXPECT_EQ(reg::UsesGlobalTelium(context), c.telium);
    EXPECT_EQ(reg::IsAuthMonerisIpp320(context), c.ipp320);
    EXPECT_EQ(reg::IsAuthMonerisPospad(context), c.vx810 || c.ipp320);
    EXPECT_EQ(reg::IsAuthSoftPay(context), c.softPayGlobal || c.softPayPaymentech);
    EXPECT_EQ(reg::IsAuthMercury(context), c.mercury);
    const bool semi = c.softPayGlobal || c.vx810 || c.softPayPaymentech || c.telium || c.ipp320;
    EXPECT_EQ(reg::HasSemiIntegratedTerminal(context), semi);
    EXPECT_EQ(reg::UsesSemiIntegratedTerminal(context), semi);
}

INSTANTIATE_TEST_SUITE_P(
    Codes, tk_KindTest,
    ::testing::Values(tk_KindCase{"grave", '`', true, false, false, false, false, false},
                      tk_KindCase{"a", 'a', false, true, false, false, false, false},
                      tk_KindCase{"b", 'b', false, false, true, false, false, false},
                      tk_KindCase{"c", 'c', false, false, false, true, false, false},
                      tk_KindCase{"d", 'd', false, false, false, false, true, false},
                      tk_KindCase{"caret", '^', false, false, false, false, false, true},
                      tk_KindCase{"underscore", '_', false, false, false, false, false, true},
                      tk_KindCase{"driver_3", 3, false, false, false, false, false, false},
                      tk_KindCase{"driver_93", 93, false, false, false, false, false, false},
                      tk_KindCase{"e", 'e', false, false, false, false, false, false},
                      tk_KindCase{"none", 0, false, false, false, false, false, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(tk_Test, MercuryPreAuthorizationStates) {
    terminal('_', false);
    sale(0, 1, 3);
    EXPECT_TRUE(reg::IsAuthMercury(context));
    EXPECT_FALSE(reg::MercuryPreAuthMode(context));
    EXPECT_FALSE(reg::MercuryPreAuthPending(context));

    terminal('^', true);
    EXPECT_TRUE(reg::MercuryPreAuthMode(context));
    EXPECT_TRUE(reg::MercuryPreAuthPending(context));
    EXPECT_FALSE(reg::SaleIsPreAuthCapture(context));
    sale(0, 0, 3);
    EXPECT_FALSE(reg::MercuryPreAuthPending(context)); // status 0
    sale(0, 1, 5);
    EXPECT_FALSE(reg::MercuryPreAuthPending(context));
    EXPECT_TRUE(reg::SaleIsPreAuthCapture(context));

    terminal('c', true); // pre-authorization mode only on a Mercury terminal
    sale(0, 1, 3);
    EXPECT_FALSE(reg::MercuryPreAuthMode(context));
    EXPECT_FALSE(reg::MercuryPreAuthPending(context));
}

TEST_F(tk_Test, NoSaleBufferIsNoPreAuthorization) {
    terminal('^', true);
    EXPECT_FALSE(reg::SaleIsPreAuthCapture(context));
    EXPECT_FALSE(reg::MercuryPreAuthPending(context));
    EXPECT_FALSE(reg::IsRefundTransaction(context));
}

TEST_F(tk_Test, MercuryLoyaltyOnlyOnAMercuryTerminal) {
    fx.set_option("Mercury", "Loyalty", "yes");
    terminal('c');
    EXPECT_FALSE(reg::MercuryLoyaltyEnabled(context));
    terminal('_');
    EXPECT_TRUE(reg::MercuryLoyaltyEnabled(context));
    fx.set_option("Mercury", "Loyalty", "1");
    EXPECT_FALSE(reg::MercuryLoyaltyEnabled(context));
}

TEST_F(tk_Test, ProgramVersion) {
    EXPECT_EQ(reg::ProgramVersionNumber(), 510);
    EXPECT_EQ(reg::ProgramVersionText(), "510");
}

TEST_F(tk_Test, GiftCardHostByStoreSetting) {
    using Host = bool (*)(const reg::RegisterContext&);
    const Host hosts[] = {reg::IsGiftHostGivex, reg::IsGiftHostEigen, reg::IsGiftHostMercury,
                          reg::IsGiftHostHouse, reg::IsGiftHostItc};
    for (int value = 0; value <= 7; ++value) {
        fx.set_store_number(shared::StoreTagField::GC_host, value);
        context.LoadSettingsRecords();
        for (int h = 0; h < 5; ++h)
            EXPECT_EQ(hosts[h](context), value == h + 1) << "GC_host " << value;
    }
}

TEST_F(tk_Test, GiftCardPayTypeNeedsASetType) {
    context.LoadSettingsRecords();
    EXPECT_FALSE(reg::IsGiftCardPayType(context, 0));
    fx.set_store_number(shared::StoreTagField::giftcard_type, 4);
    context.LoadSettingsRecords();
    EXPECT_TRUE(reg::IsGiftCardPayType(context, 4));
    EXPECT_FALSE(reg::IsGiftCardPayType(context, 3));
}

TEST_F(tk_Test, GiftCardLineTagsAndCashier99) {
    EXPECT_TRUE(reg::IsGiftCardLineCode(" GR "));
    EXPECT_TRUE(reg::IsGiftCardLineCode("GC"));
    EXPECT_FALSE(reg::IsGiftCardLineCode("gc"));
    EXPECT_FALSE(reg::IsGiftCardLineCode("GCX"));
    EXPECT_FALSE(reg::IsGiftCardLineCode(""));
    context.Cashier = 99;
    EXPECT_TRUE(reg::IsCashier99(context));
    context.Cashier = 9;
    EXPECT_FALSE(reg::IsCashier99(context));
}

TEST_F(tk_Test, RefundTransactionTypes) {
    for (int type : {7, 32, 33, 34, 35}) {
        sale(type, 0, 0);
        EXPECT_TRUE(reg::IsRefundTransaction(context)) << type;
    }
    for (int type : {0, 6, 8, 31, 36}) {
        sale(type, 0, 0);
        EXPECT_FALSE(reg::IsRefundTransaction(context)) << type;
    }
}

} // namespace
