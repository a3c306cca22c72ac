// Tests of the gift-card tender on the Paymentech SoftPay terminal: the terminal's approved
// amount becomes the tender and its slip lines are printed; a refusal zeroes the tender.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "register/core/register_context.h"
#include "register/devices/paymentech_softpay.h"
#include "register/sale/sale_transaction.h"
#include "register/tender/tender_features.h"
#include "register/tender/tender_stages.h"
#include "fake_sale_hosts.h"
#include "register_fixture.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"
#include "shared/settings/termtag_layout.h"

namespace {

// The same number goes into the store's giftcard_type and into the run's payType; the two have to
// agree for the run to count as a gift-card tender.
constexpr int kSoftPayGift = 5;

// The terminal's gift operations answer `answer`; the printed lines are kept.
class softpay_Features : public testsupport::FakeTenderFeatures {
public:
    // The tests use 1 for an approval and -1 for a refusal.
    int answer = 1;
    std::vector<std::string> calls;
    std::vector<std::string> printed;
    int CardValueOperation(reg::RegisterContext&, const std::string*, const std::string& kind, double amount) override {
        // The amount is cut to five characters: 12.34 becomes 12.340000 and then 12.34. That fits
        // amounts from 10.00 to 99.99; a 5.00 would be kept as 5.000.
        calls.push_back("value " + kind + " " + std::to_string(amount).substr(0, 5));
        return answer;
    }
    int CardRedeemOperation(reg::RegisterContext&, const std::string*, double&, const std::string& kind,
                            double amount) override {
        // The double reference is left as the caller passed it, so this fake reports no amount of
        // its own.
        calls.push_back("redeem " + kind + " " + std::to_string(amount).substr(0, 5));
        return answer;
    }
    void PrintTextLines(reg::RegisterContext&, const std::vector<std::string>& lines) override {
        printed.insert(printed.end(), lines.begin(), lines.end());
    }
};

// Prepares an open, empty sale and a terminal that already holds the answer to a card operation,
// so a test only sets amounts and calls GiftCardTenders.
class softpay_Test : public testsupport::RegisterContextTest {
protected:
    void SetUp() override {
        fx.set_store_number(shared::StoreTagField::GC_host, 7);
        fx.set_store_number(shared::StoreTagField::giftcard_type, kSoftPayGift);
        fx.set_terminal_number(shared::TermTagField::network_service, 98);
        // The store and terminal numbers above are written first, because the context takes them
        // over in this load.
        context.LoadSettingsRecords();
        features = std::make_shared<softpay_Features>();
        context.TenderFeatureHost = features;
        // The buffer has to exist before new_transaction can be called on it.
        ASSERT_EQ(reg::AllocateTransactionBuffer(context), 0);
        context.Transaction->new_transaction();
        context.Sale.open = true;
        terminal = std::make_shared<reg::TPaymentechSoftPayAuthorize>(context);
        // These texts come back on the slip: the masked card number, 1234 as the amount 12.34 in
        // cents, and the authorization AUTH42.
        terminal->SetTagText(11001, "****1111");
        terminal->SetTagText(11003, "1234");
        terminal->SetTagText(11004, "AUTH42");
        context.SoftPayTerminal = terminal;
        run.payType = kSoftPayGift;
    }

    std::shared_ptr<softpay_Features> features;
    std::shared_ptr<reg::TPaymentechSoftPayAuthorize> terminal;
    reg::TenderRun run;
};

TEST_F(softpay_Test, ApprovedRedemptionTakesTheTerminalsAmountAndPrintsTheSlip) {
    context.Sale.totals.total = 12.34;
    context.Sale.payment.amountDue = 12.34;
    // An approved tender does not end the payment, so later stages may go on with the run.
    EXPECT_FALSE(reg::GiftCardTenders(context, run).ends);
    EXPECT_EQ(features->calls, std::vector<std::string>{"redeem GC 12.34"});
    EXPECT_DOUBLE_EQ(run.tender, 12.34);
    EXPECT_TRUE(run.typed);
    EXPECT_EQ(context.Sale.tender.authed, 3);
    // The authorization state is kept twice, in the sale and in the transaction header, and both
    // must agree.
    EXPECT_EQ(std::as_const(*context.Transaction).header().integer("authed"), 3);
    // The slip is five lines with an empty one at each end, which puts the amount line at index 3.
    EXPECT_EQ(features->printed,
              (std::vector<std::string>{"", "Card #  : ****1111", "Auth #  : AUTH42", "Redeemed: 12.34", ""}));
}

// The negative total turns the tender into an add of value, while the amount sent to the terminal
// stays positive: -12.34 in the sale, 12.34 in the call.
TEST_F(softpay_Test, RefundAddsValueOnTheTerminal) {
    context.Sale.totals.total = -12.34;
    run.tender = 12.34;
    EXPECT_FALSE(reg::GiftCardTenders(context, run).ends);
    EXPECT_EQ(features->calls, std::vector<std::string>{"value GC 12.34"});
    ASSERT_EQ(features->printed.size(), 5u);
    EXPECT_EQ(features->printed[3], "Added   : 12.34");
}

TEST_F(softpay_Test, RefusalZeroesTheTenderWithoutALogLine) {
    features->answer = -1;
    context.Sale.totals.total = 12.34;
    // Starts above zero so that the zeroing can be seen.
    run.tender = 5.0;
    const reg::StageExit exit = reg::GiftCardTenders(context, run);
    EXPECT_TRUE(exit.ends);
    EXPECT_EQ(exit.result, -1);
    // The exit carries the result -1 but no reason text; the other checks make sure that nothing
    // is printed and the sale is not marked as authorized.
    EXPECT_EQ(exit.reason, "");
    EXPECT_DOUBLE_EQ(run.tender, 0.0);
    EXPECT_TRUE(features->printed.empty());
    EXPECT_EQ(context.Sale.tender.authed, 0);
}

} // namespace
