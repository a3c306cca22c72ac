// Gift cards through the SoftPay terminal: the dialog's bridges hand the amount to the
// terminal and answer its approval, the host-6 balance screen asks nothing, and the "Add
// Value" dialog of the sale runs only for host 7, showing a refusal modally.
#include <gtest/gtest.h>

#include <QPushButton>

#include <memory>
#include <string>
#include <vector>

#include "gift_host_fixture.h"
#include "register/cards/gift_card_dialog.h"
#include "register/devices/paymentech_softpay.h"
#include "register/sale/sale_transaction.h"

namespace {

using platform::ui::CallKind;
using platform::ui::ModalResult;
using softpay_Lines = std::vector<std::string>;

// The Paymentech terminal with its gift operations answered by the test: every amount it
// receives is recorded, and the decline text is the test's.
class softpay_Terminal : public reg::TPaymentechSoftPayAuthorize {
public:
    using TPaymentechSoftPayAuthorize::TPaymentechSoftPayAuthorize;
    bool approve = true;
    std::string decline = "Insufficient Fund";
    std::vector<std::string> received;

    bool ActivateGiftCard(double amount) override { return note("activate", amount); }
    bool RedeemGiftCard(double amount) override { return note("redeem", amount); }
    bool AddGiftCardValue(double amount) override { return note("add", amount); }
    std::string DeclineText() override { return decline; }

private:
    bool note(const char* what, double amount) {
        char text[64];
        std::snprintf(text, sizeof text, "%s %g", what, amount);
        received.emplace_back(text);
        return approve;
    }
};

class SoftPayGiftTest : public gifttest::GiftHostTest {
protected:
    void SetUp() override {
        GiftHostTest::SetUp();
        context.LoadSettingsRecords();
        ASSERT_EQ(reg::AllocateTransactionBuffer(context), 0);
        context.Transaction->new_transaction();
        context.Transaction->header().set_text("posnum", "000123");
        terminal = std::make_shared<softpay_Terminal>(context);
        context.SoftPayTerminal = terminal;
    }
    void TearDown() override {
        context.SoftPayTerminal.reset();
        GiftHostTest::TearDown();
    }
    void bind(int gc_host) {
        host(gc_host);
        ASSERT_TRUE(reg::BindGiftHost(context));
    }

    std::shared_ptr<softpay_Terminal> terminal;
};

TEST_F(SoftPayGiftTest, BridgesHandTheAmountToTheTerminalAndAnswerItsApproval) {
    bind(7);
    reg::TForm3 form(context);
    EXPECT_TRUE(form.SoftPayActivate("card", "000123", 25.0));
    EXPECT_TRUE(form.SoftPayAddValue("card", "000123", 0.29));
    terminal->approve = false;
    EXPECT_FALSE(form.SoftPayRedeem("card", "000123", 12.34));
    EXPECT_EQ(terminal->received, (softpay_Lines{"activate 25", "add 0.29", "redeem 12.34"}));
    context.SoftPayTerminal.reset();
    EXPECT_FALSE(form.SoftPayActivate("card", "000123", 25.0));
}

TEST_F(SoftPayGiftTest, TheRedemptionOfHostSevenGoesToTheTerminal) {
    bind(7);
    reg::TForm3 form(context);
    EXPECT_TRUE(form.RedeemCard("6006491234567890", "000123", 12.34));
    EXPECT_EQ(terminal->received, (softpay_Lines{"redeem 12.34"}));
    EXPECT_TRUE(form.StatusHistory().empty()); // no library screen ran
}

TEST_F(SoftPayGiftTest, TheHostSixBalanceScreenShowsTheCardAndAsksNothing) {
    bind(6);
    reg::TForm3 form(context);
    form.CardNumber = ";6006491234567890=2512";
    form.SoftPayBalanceScreen();
    EXPECT_EQ(form.ResultLines(), (softpay_Lines{"Card   :6006491234567890", ""}));
    EXPECT_EQ(form.StatusText(), "");
    EXPECT_TRUE(form.BitBtn1->isVisibleTo(&form));
    EXPECT_TRUE(terminal->received.empty());
}

TEST_F(SoftPayGiftTest, WithoutAHostTheAddValueDialogAnswersOneWithoutTheTerminal) {
    host(0);
    EXPECT_EQ(reg::SoftPayAddValueDialog(context, "card", "GR", -12.5), 1);
    EXPECT_TRUE(terminal->received.empty());
    EXPECT_TRUE(fx.ui.calls().empty());
}

TEST_F(SoftPayGiftTest, AnApprovedAddValueAnswersOneWithoutAModalDialog) {
    bind(7);
    EXPECT_EQ(reg::SoftPayAddValueDialog(context, "card", "GR", -12.5), 1);
    EXPECT_EQ(terminal->received, (softpay_Lines{"add -12.5"}));
    EXPECT_TRUE(fx.ui.calls().empty()) << fx.ui.transcript();
}

TEST_F(SoftPayGiftTest, ARefusedAddValueShowsTheTerminalsErrorModallyAndAnswersMinusOne) {
    bind(7);
    terminal->approve = false;
    softpay_Lines shown;
    bool ok_visible = false;
    fx.ui.expect_dialog([&](QDialog& d) {
        auto& form = dynamic_cast<reg::TForm3&>(d);
        shown = form.ResultLines();
        ok_visible = form.BitBtn1->isVisibleTo(&form);
        form.BitBtn1->click();
        return ModalResult::OK;
    });
    EXPECT_EQ(reg::SoftPayAddValueDialog(context, "card", "GR", -12.5), -1);
    EXPECT_EQ(shown, (softpay_Lines{"Add Value", "Amount  : 12.50", "Proceed to pinpad...", "Unable to Complete",
                            "Insufficient Fund"}));
    EXPECT_TRUE(ok_visible);
    EXPECT_EQ(terminal->received, (softpay_Lines{"add -12.5"}));
    EXPECT_EQ(fx.ui.calls_of(CallKind::Dialog).size(), 1u);
}

TEST_F(SoftPayGiftTest, OnHostSixTheAddValueDialogDoesNothingAndAnswersMinusOne) {
    bind(6);
    EXPECT_EQ(reg::SoftPayAddValueDialog(context, "card", "GR", 5.0), -1);
    EXPECT_TRUE(terminal->received.empty());
    EXPECT_TRUE(fx.ui.calls().empty());
}

} // namespace
