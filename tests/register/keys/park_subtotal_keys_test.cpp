// Tests of PARK_SALE and SUBTOTAL: the refusals and their custom jobs, the recalled sale
// dropped without a write, the held-sales file and the recall list of 50, a sale kept on the
// screen when it cannot be held, the amount due, the flyer step's failure and the customer
// check.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "keys_fixture.h"
#include "platform/text/strings.h"
#include "register/core/register_context.h"
#include "register/data/record_file.h"
#include "register/keys/function_dispatch.h"
#include "register/keys/park_subtotal_keys.h"
#include "sale_end_host.h"
#include "shared/sale/transaction_buffer.h"

namespace {

using keystest::KeysTest;
using keystest::SaleEndHost;
using shared::TermTagField;

class ParkSubtotalKeysTest : public KeysTest {
protected:
    void SetUp() override {
        KeysTest::SetUp();
        end = std::make_shared<SaleEndHost>();
        host = end;
        context.KeyFunctionHost = end;
    }
    void run(int function) {
        int f = function, flags = 0, asked = 0, key = 0, position = 0;
        reg::Reg_Function_operation(context, f, flags, asked, key, position);
    }
    int refusals() const { return beeps() / 2; }
    int status() const {
        return static_cast<int>(std::as_const(*context.Transaction).header().integer("status"));
    }
    // ONHOLD.DAT of the working directory opened as the start-up opens it.
    void open_held_file() {
        const int slot = context.recordFiles().recfile_open(context.data().local_file("ONHOLD.DAT"), 1, false,
                                                            false, false);
        ASSERT_GE(slot, 0);
        context.Handles.onHold.handle = slot;
    }

    std::shared_ptr<SaleEndHost> end;
};

TEST_F(ParkSubtotalKeysTest, ParkWithoutASaleIsRefusedWithoutAJob) {
    run(8);
    EXPECT_TRUE(logged("key park sale"));
    EXPECT_TRUE(logged("not record loaded"));
    EXPECT_EQ(refusals(), 1);
    EXPECT_EQ(host->count("RunKeyCustomJob 8"), 0);
}

TEST_F(ParkSubtotalKeysTest, ParkOfARecalledSaleClearsItWithoutWritingOrPrinting) {
    open_sale(0);
    context.Sale.receiptPrintFlags[0] = 1;
    context.HeldCurrent = 2;

    run(8);

    EXPECT_TRUE(logged("pos on hold"));
    EXPECT_FALSE(context.Sale.open);
    EXPECT_EQ(context.HeldCurrent, 0);
    EXPECT_EQ(host->count("WriteHeldSale"), 0);
    EXPECT_EQ(host->count("PrintTransaction 0"), 0);
    EXPECT_EQ(host->count("BreakReceipt slot 0") + host->count("BreakReceipt slot 2"), 0);
    EXPECT_EQ(host->count("RunKeyCustomJob 8"), 1);
    EXPECT_EQ(refusals(), 0);
}

TEST_F(ParkSubtotalKeysTest, ParkOfAFinishedSaleBeepsAndStillRunsTheJob) {
    open_sale(1);
    run(8);
    EXPECT_TRUE(logged("default"));
    EXPECT_EQ(refusals(), 1);
    EXPECT_EQ(host->count("RunKeyCustomJob 8"), 1);
    EXPECT_TRUE(logged("key data key park sale done"));
}

TEST_F(ParkSubtotalKeysTest, ParkedSalesFillTheRecallListOfFifty) {
    open_held_file();
    end->runRealHeldWrite = true;
    std::int64_t oldest = -1;
    for (int park = 1; park <= 51; ++park) {
        open_sale(3);
        context.Transaction->header().set_text("posnum", std::to_string(park));
        run(8);
        ASSERT_FALSE(context.Sale.open) << park;
        if (park == 1) oldest = context.HeldTransactions.front();
    }
    ASSERT_EQ(context.HeldTransactions.size(), 50u);
    EXPECT_EQ(context.HeldCurrent, 0);
    EXPECT_EQ(std::count(context.HeldTransactions.begin(), context.HeldTransactions.end(), oldest), 0)
        << "the oldest position fell off";
    EXPECT_EQ(host->count("RunKeyCustomJob 8"), 51);

    // The newest entry is the last sale written.
    std::vector<std::uint8_t> record;
    reg::RecordFiles& files = context.recordFiles();
    ASSERT_EQ(files.recfile_seek(context.Handles.onHold.handle, context.HeldTransactions.front()), 0);
    ASSERT_GE(files.recfile_read_at(context.Handles.onHold.handle, record), 1);
    ASSERT_TRUE(context.Transaction->load(record, "ONHOLD.DAT", 0));
    EXPECT_EQ(platform::trim(std::as_const(*context.Transaction).header().text("posnum")), "51");
    EXPECT_EQ(status(), 0) << "a held sale is stored with status 0";
}

TEST_F(ParkSubtotalKeysTest, ParkPrintsTheReceiptByTheTerminalsChoice) {
    open_held_file();
    end->runRealHeldWrite = true;
    open_sale(3);
    context.Sale.receiptPrintFlags[0] = 1;
    run(8);
    EXPECT_EQ(host->count("BreakReceipt slot 0") + host->count("BreakReceipt slot 2"), 1);
    EXPECT_EQ(context.Sale.receiptPrintFlags[0], 0);

    terminal(TermTagField::auto_copies_onhold, 1);
    open_sale(3);
    context.Sale.receiptPrintFlags[0] = 1;
    run(8);
    EXPECT_EQ(host->count("PrintTransaction 0"), 1);
}

struct HeldFailure {
    const char* name;
    bool throws;
};

void PrintTo(const HeldFailure& c, std::ostream* out) {
    *out << c.name;
}

class ParkFailureTest : public ParkSubtotalKeysTest, public ::testing::WithParamInterface<HeldFailure> {};

TEST_P(ParkFailureTest, UnwrittenSaleStaysOnTheScreen) {
    open_sale(3);
    context.Transaction->header().set_text("posnum", "000555");
    context.Sale.receiptPrintFlags[0] = 1;
    context.HeldTransactions = {96, 64};
    if (GetParam().throws) {
        end->throws["WriteHeldSale"] = true;
        end->throwMessage = "disk full";
    } else {
        end->heldSaleResult = -1;
    }

    run(8);

    EXPECT_TRUE(context.Sale.open);
    EXPECT_EQ(status(), 3);
    EXPECT_EQ(platform::trim(std::as_const(*context.Transaction).header().text("posnum")), "000555");
    EXPECT_EQ(context.HeldTransactions, (std::vector<std::int64_t>{96, 64}));
    EXPECT_EQ(host->count("PrintTransaction 0"), 0);
    EXPECT_EQ(host->count("BreakReceipt slot 0") + host->count("BreakReceipt slot 2"), 0);
    EXPECT_EQ(host->count("RunKeyCustomJob 8"), 1);
    if (GetParam().throws) {
        EXPECT_TRUE(logged("log onhold except: disk full"));
        const auto errors = fx.ui.calls_of(platform::ui::CallKind::Error);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].text.find("ONHOLD.DAT"), std::string::npos);
    }
}

INSTANTIATE_TEST_SUITE_P(Held, ParkFailureTest,
                         ::testing::Values(HeldFailure{"Exception", true},
                                           HeldFailure{"ReportedFailure", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParkSubtotalKeysTest, SubtotalShowsTheAmountDue) {
    open_sale(3);
    context.Sale.totals.total = 25.00;
    context.Sale.payment.tendered = 10.00;

    run(35);

    EXPECT_TRUE(logged("begin sub total keypress"));
    EXPECT_EQ(host->count("ShowCurrentDetail 15.00"), 1);
    EXPECT_DOUBLE_EQ(context.Sale.payment.amountDue, 15.00);
    EXPECT_EQ(host->count("RunKeyCustomJob 35"), 1);
    EXPECT_TRUE(context.Sale.subtotalPressed);
    EXPECT_TRUE(context.AltPromptText);
    EXPECT_EQ(host->count("RequireCustomer"), 0) << "mandatory_customer_entry is off";
    EXPECT_TRUE(logged("done sub total key press"));
}

TEST_F(ParkSubtotalKeysTest, AmountDueRoundsHalfAwayFromZero) {
    EXPECT_DOUBLE_EQ(reg::AmountDue(10.005, 0.0), 10.01);
    EXPECT_DOUBLE_EQ(reg::AmountDue(-10.005, 0.0), -10.01);
    EXPECT_DOUBLE_EQ(reg::AmountDue(25.0, 10.0), 15.0);
}

TEST_F(ParkSubtotalKeysTest, SubtotalAsksForTheCustomerWhenTheTerminalRequiresOne) {
    terminal(TermTagField::mandatory_customer_entry, 1);
    open_sale(3);
    run(35);
    EXPECT_EQ(host->count("RequireCustomer"), 1);
}

TEST_F(ParkSubtotalKeysTest, FailingFlyerStepIsLoggedAndTheJobStillRuns) {
    open_sale(3);
    end->throws["RunFlyerEvent"] = true;
    end->throwMessage = "pricing.dbf missing";

    run(35);

    EXPECT_TRUE(logged("Flyer except: pricing.dbf missing"));
    EXPECT_EQ(host->count("RunKeyCustomJob 35"), 1);
    EXPECT_TRUE(logged("done sub total key press"));
}

TEST_F(ParkSubtotalKeysTest, SubtotalStopsWithoutASaleOrWhenTheRewardFails) {
    run(35);
    EXPECT_EQ(refusals(), 1);
    EXPECT_EQ(host->count("ProcessCustomerGiftReward"), 0);

    open_sale(3);
    end->rewardApplied = false;
    run(35);
    EXPECT_EQ(refusals(), 2);
    EXPECT_TRUE(logged("proecss customer gc reword failed"));
    EXPECT_EQ(host->count("RunKeyCustomJob 35"), 0);
}

} // namespace
