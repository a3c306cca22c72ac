// Tests of the customer reward step at subtotal: the lines it enters through a recording sale
// entry that adds them to the transaction buffer, the reward reference table in a temporary
// data directory (the difference applied at the next subtotal, nothing when it holds the
// earned reward), rounding to cents, a refused rebate line voiding the reward lines, and the
// diagnostic log's steps.
#include "register/cards/customer_reward_step.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/fs/files.h"
#include "register/core/customer_reward.h"
#include "register/core/register_context.h"
#include "register/tables/table_classes.h"
#include "register_fixture.h"
#include "shared/sale/transaction_buffer.h"
#include "shared/settings/storetag_layout.h"

namespace {

using shared::StoreTagField;

constexpr const char* kProduct = "GCREWARD";
constexpr const char* kPosnum = "4711";

// One line of the sale as the fake adds it.
struct AddedLine {
    std::string code;
    std::string dept;
    double amount = 0.0;
    int type = 0;
    bool voided = false;
};

// Adds the entered lines to the transaction buffer; the item entry of the reward product
// "types" the card number into the entered-card list, and the department entry may be refused.
class reward_RecordingEntry : public reg::RewardSaleEntry {
public:
    bool refuseDepartment = false;
    bool refuseItem = false;
    std::string cardTyped = "600100";
    std::vector<int> voided;

    int InputLine(reg::RegisterContext& context, std::string& code, std::string_view department,
                  double price) override {
        pendingCode_ = code;
        pendingDept_ = std::string(department);
        pendingPrice_ = price;
        if (!code.empty()) {
            if (refuseItem) return 0;
            if (std::string(code) == kProduct) {
                EXPECT_TRUE(context.Reward.inProgress);
                context.Sale.giftCards.push_back(cardTyped);
            }
            return 1;
        }
        return refuseDepartment ? 0 : 1;
    }
    void AddLine(reg::RegisterContext& context) override {
        shared::SaleLine line;
        auto f = line.fields();
        f.set_text("code", pendingCode_);
        f.set_text("dept", pendingDept_);
        f.set_real("amount", pendingPrice_);
        context.Transaction->add_line(line);
    }
    void AddTaggedLine(reg::RegisterContext& context, std::string_view description, double amount,
                       std::string_view tag) override {
        shared::SaleLine line;
        auto f = line.fields();
        f.set_integer("type", 5);
        f.set_text("desc", description);
        f.set_text("dept", tag);
        f.set_real("amount", amount);
        context.Transaction->add_line(line);
    }
    void VoidSaleLine(reg::RegisterContext& context, int index) override {
        voided.push_back(index);
        context.Transaction->line(index).set_integer("void", 1);
    }

private:
    std::string pendingCode_;
    std::string pendingDept_;
    double pendingPrice_ = 0.0;
};

class reward_StepTest : public testsupport::RegisterContextTest {
protected:
    reward_RecordingEntry entry;

    void SetUp() override {
        fx.set_store_number(StoreTagField::support_customer_reward_program, 1);
        fx.set_store_text(StoreTagField::customer_reward_gc_product_code, kProduct);
        fx.set_store_number(StoreTagField::customer_reward_rebate_dept, 90);
        fx.set_store_number(StoreTagField::GC_host, 4);
        fx.settings.store_tag();
        context.Transaction = std::make_unique<shared::TransactionBuffer>(500);
        context.Transaction->header().set_text("posnum", kPosnum);
        context.Transaction->header().set_text("custcode", "C1");
        context.Sale.customerLoaded = true;
        reg::OpenRewardReferenceTable(context);
    }

    // One subtotal with this earned reward.
    void subtotal(double earned) {
        context.Reward.earned = earned;
        EXPECT_TRUE(reg::ApplyCustomerReward(context, entry));
        EXPECT_FALSE(context.Reward.inProgress);
    }

    std::vector<AddedLine> lines() const {
        std::vector<AddedLine> out;
        const shared::TransactionBuffer& sale = *context.Transaction;
        for (int i = 0; i < sale.line_count(); ++i) {
            const auto l = sale.line(i);
            out.push_back({l.integer("type") == 5 ? l.text("desc") : l.text("code"), l.text("dept"),
                           l.real("amount"), static_cast<int>(l.integer("type")), l.integer("void") != 0});
        }
        return out;
    }

    // The sale's reference row amount; -1 when the table has no row of the sale.
    double reference_amount() {
        reg::TTableCustomerGcRewardTransReference table(fx.settings);
        const bool found = table.LocatePosnum(kPosnum);
        const double amount = found ? table.FieldByName("Amount").AsFloat() : -1.0;
        table.Close();
        return amount;
    }

    std::string log() {
        context.CloseDiagnosticLog();
        const std::string path = fx.term + "/ZuzLog20260615.txt";
        return platform::fs::file_exists(path) ? platform::fs::read_file(path) : std::string();
    }
    void enable_log() {
        fx.set_option("Options", "Diagnostic", "yes");
        context.Options.DiagnosticLog = true;
        context.DiagnosticSwitchRead = true;
    }
};

void expect_line(const AddedLine& line, const std::string& code, const std::string& dept, double amount,
                 int type, bool voided, int index) {
    EXPECT_EQ(line.code, code) << index;
    EXPECT_EQ(line.dept, dept) << index;
    EXPECT_DOUBLE_EQ(line.amount, amount) << index;
    EXPECT_EQ(line.type, type) << index;
    EXPECT_EQ(line.voided, voided) << index;
}

TEST_F(reward_StepTest, FirstSubtotalEntersTheRewardCardLineAndTheRebateAndWritesTheRow) {
    subtotal(10.0);
    const auto l = lines();
    ASSERT_EQ(l.size(), 3u);
    expect_line(l[0], kProduct, "", 10.0, 0, false, 0);
    expect_line(l[1], "#: 600100", "GR", 10.0, 5, false, 1);
    expect_line(l[2], "", "90", -10.0, 0, false, 2);
    EXPECT_DOUBLE_EQ(reference_amount(), 10.0);
    EXPECT_DOUBLE_EQ(context.Reward.toApply, 10.0);
    EXPECT_TRUE(reg::SaleHasRewardLine(context));
}

TEST_F(reward_StepTest, LaterSubtotalsApplyOnlyTheDifferenceAndNothingWhenTheRowHoldsTheReward) {
    subtotal(10.0);
    subtotal(10.0); // the row holds exactly the earned reward
    EXPECT_EQ(lines().size(), 3u);

    subtotal(12.5); // one more item
    auto l = lines();
    ASSERT_EQ(l.size(), 6u);
    expect_line(l[3], kProduct, "", 2.5, 0, false, 3);
    expect_line(l[4], "#: 600100", "GR", 2.5, 5, false, 4);
    expect_line(l[5], "", "90", -2.5, 0, false, 5);
    EXPECT_DOUBLE_EQ(reference_amount(), 12.5);

    subtotal(11.0); // an item taken off: a negative reward line and a positive rebate line
    l = lines();
    ASSERT_EQ(l.size(), 9u);
    expect_line(l[6], kProduct, "", -1.5, 0, false, 6);
    expect_line(l[8], "", "90", 1.5, 0, false, 8);
    EXPECT_DOUBLE_EQ(reference_amount(), 11.0);
}

TEST_F(reward_StepTest, RewardToApplyIsRoundedToCentsHalfAwayFromZero) {
    const std::pair<double, double> cases[] = {{12.3449, 12.34}, {12.3451, 12.35}, {0.004, 0.0}, {-2.3449, -2.34}};
    for (const auto& [earned, applied] : cases) {
        // A new sale over a new reference table.
        context.Reward = {};
        ASSERT_TRUE(platform::fs::remove_file(fx.own + "/CustomerGcReward.dbf"));
        SetUp();
        subtotal(earned);
        const auto l = lines();
        if (applied == 0.0) {
            EXPECT_TRUE(l.empty()) << earned;
            EXPECT_DOUBLE_EQ(reference_amount(), -1.0) << earned;
            continue;
        }
        ASSERT_EQ(l.size(), 3u) << earned;
        EXPECT_DOUBLE_EQ(l[0].amount, applied) << earned;
        EXPECT_DOUBLE_EQ(l[2].amount, -applied) << earned;
        // The row keeps the earned reward as its two-decimal column holds it.
        EXPECT_NEAR(reference_amount(), earned, 0.005) << earned;
        subtotal(earned); // within a cent of the row: nothing more
        EXPECT_EQ(lines().size(), 3u) << earned;
    }
}

TEST_F(reward_StepTest, RefusedRebateLineVoidsTheRewardLinesAndWritesNoRow) {
    enable_log();
    entry.refuseDepartment = true;
    subtotal(10.0);
    auto l = lines();
    ASSERT_EQ(l.size(), 2u);
    EXPECT_TRUE(l[0].voided);
    EXPECT_TRUE(l[1].voided);
    EXPECT_EQ(entry.voided, (std::vector<int>{1, 0})); // the "GR" line, then its item line
    EXPECT_FALSE(reg::SaleHasRewardLine(context));
    EXPECT_DOUBLE_EQ(reference_amount(), -1.0);
    EXPECT_NE(log().find("reward department refused"), std::string::npos);

    // The next subtotal applies the reward once.
    entry.refuseDepartment = false;
    subtotal(10.0);
    l = lines();
    ASSERT_EQ(l.size(), 5u);
    expect_line(l[2], kProduct, "", 10.0, 0, false, 2);
    expect_line(l[4], "", "90", -10.0, 0, false, 4);
    EXPECT_DOUBLE_EQ(reference_amount(), 10.0);
}

TEST_F(reward_StepTest, RefusedRewardProductAddsNothing) {
    entry.refuseItem = true;
    subtotal(10.0);
    EXPECT_TRUE(lines().empty());
    EXPECT_DOUBLE_EQ(reference_amount(), -1.0);
}

TEST_F(reward_StepTest, ProgramOffOrNoCustomerOnlyLogsTheBeginning) {
    enable_log();
    fx.set_store_number(StoreTagField::support_customer_reward_program, 0);
    fx.settings.store_tag();
    subtotal(10.0);
    context.Sale.customerLoaded = false;
    fx.set_store_number(StoreTagField::support_customer_reward_program, 1);
    fx.settings.store_tag();
    subtotal(10.0);
    EXPECT_TRUE(lines().empty());
    const std::string text = log();
    EXPECT_NE(text.find("begin customer reward"), std::string::npos);
    EXPECT_EQ(text.find("end customer reward"), std::string::npos);
    EXPECT_EQ(text.find("input detail"), std::string::npos);
}

TEST_F(reward_StepTest, EveryStepIsLoggedInOrder) {
    enable_log();
    subtotal(10.0);
    subtotal(12.0);
    const std::string text = log();
    const std::vector<std::string> steps = {
        "begin customer reward", "input detail code GCREWARD", "add detail start for Code GCREWARD",
        "add detail done for Code GCREWARD", "input detail dept 90", "input detail dept done",
        "add detail start for Dept 90", "add detail done for Dept 90", "TransfRef enter append",
        "TransfRef entered append", "TransfRef enter post", "TransfRef costed", "TransfRef closed",
        "end customer reward",
        // The second subtotal edits the row.
        "begin customer reward", "TransRef enter Edit", "TransRef entered Edit", "TransfRef closed",
        "end customer reward"};
    std::size_t at = 0;
    for (const std::string& step : steps) {
        const std::size_t next = text.find(step, at);
        ASSERT_NE(next, std::string::npos) << step << "\n" << text;
        at = next + step.size();
    }
}

} // namespace
