// The keys folder's own host runs the float out: the cashier sign-in's proposal of the drawer's
// cash and the float out started from the cash-in-drawer warning, both asked for and recorded
// as a float-out transaction.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "../sale/cash_fixture.h"
#include "fake_keys_host.h"
#include "register/keys/keys_host.h"

namespace {

class hostfloat_Test : public cashtest::CashTest {
protected:
    void SetUp() override {
        CashTest::SetUp();
        context.KeyFunctionHost = std::make_shared<testsupport::FakeKeysHost>();
    }
};

TEST_F(hostfloat_Test, CashierFloatOutProposesTheDrawersCashAndRecordsWhatIsConfirmed) {
    set_cash_in_drawer(1500.0);
    answer("120000");
    reg::keys_host(context).FloatOut(context, "150000");

    ASSERT_EQ(features->prompts.size(), 1u) << "the proposed amount is asked for";
    EXPECT_EQ(features->prompts[0].prompt, "Float Out Amount :");
    EXPECT_EQ(features->prompts[0].text, "1500.00");
    ASSERT_EQ(count(), 1);
    EXPECT_EQ(line(0).text("desc"), "FLOAT OUT");
    EXPECT_DOUBLE_EQ(line(0).real("amount"), 1200.0);
    EXPECT_EQ(header().integer("type"), 9);
    EXPECT_TRUE(sales_file_written());
}

TEST_F(hostfloat_Test, WarningFloatOutAsksTheAmountAndEscapeRecordsNothing) {
    set_cash_in_drawer(800.0);
    answer("25000");
    reg::keys_host(context).StartFloatOut(context);
    ASSERT_EQ(features->prompts.size(), 1u);
    ASSERT_EQ(count(), 1);
    EXPECT_DOUBLE_EQ(line(0).real("amount"), 250.0);
    EXPECT_EQ(header().integer("type"), 9);

    features->prompts.clear();
    context.Transaction->new_transaction();
    context.Transaction->set_line_count(0);
    reg::keys_host(context).StartFloatOut(context); // no answer queued: Escape
    EXPECT_EQ(features->prompts.size(), 1u);
    EXPECT_EQ(count(), 0);
}

} // namespace
