// Tests of NO_SALE, RECEIVED_ON_ACCOUNT and PAID_OUT over real totals files: the drawer, the
// no-sale count, the no-sale record, and the refusals. (The clerk and cashier changes sign
// people in through the sign-in screen: keys_ui/clerk_cashier_change_test.cpp.)
#include "register/keys/clerk_account_keys.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "fake_sale_hosts.h"
#include "function_keys_fixture.h"
#include "register/sale/sale_hosts.h"

namespace {

using keystest::FunctionKeysTest;
using shared::StoreTagField;
using shared::TotalsField;

// The totals are read back through written_totals, so the counts checked here are those that
// reached the files.
class clerkacct_Test : public FunctionKeysTest {
protected:
    bool drawer_opened() const { return logged("drawer_open()"); }
};

// Without the receipt setting the press leaves no transaction, no printout and no job. The drawer
// and the count are then its only traces.
TEST_F(clerkacct_Test, NoSaleWithoutItsReceiptOpensTheDrawerAndCountsOnly) {
    press(31);
    EXPECT_TRUE(drawer_opened());
    EXPECT_EQ(written_totals().count(TotalsField::no_sale_count), 1.0f);
    EXPECT_TRUE(keys->printed.empty());
    EXPECT_TRUE(keys->logged.empty());
    EXPECT_EQ(all_jobs(), 0);

    press(31);
    EXPECT_EQ(written_totals().count(TotalsField::no_sale_count), 2.0f) << "each opening counts";
}

// With the setting on, the press builds a transaction of type 15 with one NO SALE line, closes it
// with status 7, prints it and runs job 31. The count still goes up by one, not once for the
// drawer and again for the record.
TEST_F(clerkacct_Test, NoSaleWithItsReceiptLogsAClosedNoSaleAndRunsItsJob) {
    store(StoreTagField::receipt_no_sale, 1);
    press(31);
    EXPECT_TRUE(drawer_opened());
    ASSERT_EQ(keys->logged.size(), 1u);
    EXPECT_EQ(keys->logged[0].type, 15);
    EXPECT_EQ(keys->logged[0].status, 7);
    ASSERT_EQ(keys->printed.size(), 1u);
    EXPECT_EQ(keys->count("PrintTransaction 0"), 1);
    EXPECT_EQ(jobs(31), 1);
    ASSERT_EQ(context.Transaction->line_count(), 1);
    EXPECT_EQ(std::as_const(*context.Transaction).line(0).text("desc"), "NO SALE");
    EXPECT_EQ(written_totals().count(TotalsField::no_sale_count), 1.0f);
}

TEST_F(clerkacct_Test, NoSaleDuringASaleRecordsNothingOfItsOwn) {
    // The receipt setting is on, so the open sale is the only reason why nothing is logged. Type 0
    // at the end shows that the sale was not turned into a no-sale of type 15.
    store(StoreTagField::receipt_no_sale, 1);
    sale_with_item(4.0);
    press(31);
    EXPECT_TRUE(drawer_opened());
    EXPECT_TRUE(keys->logged.empty()) << "the sale being rung up stays";
    EXPECT_EQ(all_jobs(), 0);
    EXPECT_EQ(header().integer("type"), 0);
}

TEST_F(clerkacct_Test, CashierNinetyNineOpensTheDrawerWithoutCounting) {
    // The same press by another cashier would raise the count to 1, as in the first test.
    context.Cashier = 99;
    press(31);
    EXPECT_TRUE(drawer_opened());
    EXPECT_EQ(written_totals().count(TotalsField::no_sale_count), 0.0f);
}

TEST_F(clerkacct_Test, ReceivedOnAccountIsRefusedOnASaleWithATotal) {
    sale_with_item(12.5);
    // With the customer attached, the total of 12.5 is the only ground for refusal. The next test
    // does the opposite, with an empty sale and no customer.
    context.Sale.customerLoaded = true;
    press(29, "1000");
    EXPECT_GT(beeps(), 0);
    EXPECT_EQ(context.Transaction->line_count(), 1) << "nothing added";
    EXPECT_EQ(header().integer("type"), 0);
    EXPECT_EQ(jobs(29), 0);
}

TEST_F(clerkacct_Test, ReceivedOnAccountIsRefusedOnASaleWithoutCustomer) {
    open_sale(3);
    press(29, "1000");
    EXPECT_GT(beeps(), 0);
    EXPECT_EQ(jobs(29), 0);
}

// The refusal must come before the paid-out record is taken, or it would stay held with nothing to
// free it.
TEST_F(clerkacct_Test, PaidOutIsRefusedDuringASale) {
    sale_with_item(3.0);
    press(30, "500");
    EXPECT_GT(beeps(), 0);
    EXPECT_EQ(context.Transaction->line_count(), 1);
    EXPECT_EQ(header().integer("type"), 0);
    EXPECT_EQ(jobs(30), 0);
    EXPECT_EQ(keys->marks.paidOut, nullptr);
}

// The amount prompt of the paid out, answered with an amount; it notes whether a transaction
// was open when it was asked.
class clerkacct_PromptFeatures : public testsupport::FakeSaleFeatures {
public:
    bool saleOpenAtPrompt = false;
    bool paidOutHeld = false;
    int prompts = 0;
    // Set only by the test that looks at the paid-out record. When it is empty, the prompt skips
    // that check and paidOutHeld stays false.
    std::shared_ptr<keystest::FunctionKeysHost> keys;
    // Takes its notes before it answers, because the sale and the paid-out record matter at the
    // moment of asking. The text "750" has two implied decimals and is booked as 7.50.
    int ReadPrompt(reg::RegisterContext& context, reg::SalePrompt& prompt) override {
        ++prompts;
        saleOpenAtPrompt = context.Sale.open;
        paidOutHeld = keys && keys->marks.paidOut != nullptr;
        prompt.text = "750";
        return 13;
    }
    // Gives the same answer for any amount, so the function's limit plays no part in these tests.
    int CheckFunctionLimit(reg::RegisterContext&, double, int, int) override { return 1; }
};

TEST_F(clerkacct_Test, PaidOutWithNoSaleOpensATransactionBeforeAskingTheAmount) {
    auto features = std::make_shared<clerkacct_PromptFeatures>();
    features->keys = keys;
    context.SaleFeatureHost = features;
    // No entry is given, so the amount has to come from the prompt. The transaction must be open
    // by then, since the line with the amount is added to it once the prompt returns.
    press(30);
    EXPECT_EQ(features->prompts, 1);
    EXPECT_TRUE(features->saleOpenAtPrompt);
    EXPECT_TRUE(features->paidOutHeld) << "the paid-out record is held while the amount is entered";
    EXPECT_EQ(keys->marks.paidOut, nullptr) << "and freed afterwards";
    EXPECT_TRUE(context.Sale.open);
    EXPECT_EQ(header().integer("type"), 7);
    ASSERT_EQ(context.Transaction->line_count(), 1);
    EXPECT_DOUBLE_EQ(std::as_const(*context.Transaction).line(0).real("amount"), 7.5);
    EXPECT_EQ(jobs(30), 1);
    EXPECT_EQ(beeps(), 0);
}

TEST_F(clerkacct_Test, ReceivedOnAccountOnACustomersEmptySaleTakesTheAmount) {
    auto features = std::make_shared<clerkacct_PromptFeatures>();
    context.SaleFeatureHost = features;
    // Meets both conditions the refusal tests break: a sale without a total, and a customer. The
    // entry "2500" is then booked as 25.00 with type 6, and the prompt is not used.
    open_sale(3);
    header().set_text("custcode", "C9");
    context.Sale.customerLoaded = true;
    press(29, "2500");
    EXPECT_EQ(beeps(), 0);
    EXPECT_EQ(features->prompts, 0) << "the entry line holds the amount";
    EXPECT_EQ(header().integer("type"), 6);
    ASSERT_EQ(context.Transaction->line_count(), 1);
    EXPECT_DOUBLE_EQ(std::as_const(*context.Transaction).line(0).real("amount"), 25.0);
    EXPECT_EQ(jobs(29), 1);
}

} // namespace
