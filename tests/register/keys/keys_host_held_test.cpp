// The keys folder's own host recalls a held sale by the code typed after "OH": the entry line
// of the return key loads the held sale of that number from ONHOLD.DAT.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "../print/summary_fixture.h"
#include "fake_keys_host.h"
#include "register/keys/keys_host.h"
#include "register/keys/return_key_operation.h"

namespace {

using summarytest::Record;

// Three held sales, numbered 000001 to 000003, each carry an amount equal to their number, so a
// test can tell which one was loaded from the sale number and from the line amount alike.
class hostheld_Test : public summarytest::SummaryTest {
protected:
    void SetUp() override {
        SummaryTest::SetUp();
        context.KeyFunctionHost = std::make_shared<testsupport::FakeKeysHost>();
        std::vector<Record> records;
        for (int i = 1; i <= 3; ++i) {
            char posnum[16];
            std::snprintf(posnum, sizeof posnum, "%06d", i);
            records.push_back({.state = 0,
                               .net = 1.0 * i,
                               .gross = 1.0 * i,
                               .posnum = posnum,
                               .lines = {{.amount = 1.0 * i}}});
        }
        // The held sales must be in place before their positions are loaded, since the recall goes
        // by those positions.
        held(records);
        reg::LoadHeldPositions(context);
        context.Sale.open = false;
    }
    std::string open_posnum() const { return context.Transaction->header().text("posnum"); }
};

// The two letters are accepted in lower case and the digits after them pick the sale: 000002 gives
// position 2, counted from 1, and the amount 1.0 * 2.
TEST_F(hostheld_Test, HeldOrderCodeOnTheEntryLineLoadsThatHeldSale) {
    context.SetEntryText("oh000002");
    bool refused = false;
    reg::ReturnKeyOperation(context, refused);
    EXPECT_FALSE(refused);
    EXPECT_EQ(open_posnum(), "000002");
    EXPECT_EQ(context.HeldCurrent, 2);
    EXPECT_DOUBLE_EQ(context.Transaction->line(0).real("amount"), 2.0);
}

// Only 000001 to 000003 exist. The host is called directly here, so the code has no letters before
// it.
TEST_F(hostheld_Test, UnknownHeldOrderCodeLeavesNoSaleLoaded) {
    reg::keys_host(context).RecallHeldOrder(context, "000009");
    EXPECT_EQ(context.Transaction->line_count(), 0);
    EXPECT_EQ(open_posnum(), "");
}

} // namespace
