// Tests of the customer reward program's reads over small tables in a temporary data
// directory: the start-up check and its warning box, the customer type text, the earned
// reward from DiscTabl.dbf rows, the reward-line tests, the house-card look-up and the
// reward reference table made when missing.
#include "register/core/customer_reward.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/fs/files.h"
#include "register/core/register_context.h"
#include "register/tables/table_classes.h"
#include "sale_item_tables.h"

namespace {

using shared::StoreTagField;
using namespace saleitems;
using platform::ui::CallKind;
using platform::ui::ModalResult;

// Checks the reward program against small tables: PLU, DEPT and DISCTABL in the register's own
// directory, CUSTOMER and GIFTCARD in the shared one. SetUp switches the program on with a valid
// host, product code and rebate department, but adds no rows, so each test supplies the rows it
// depends on. Reward tests add a customer, items and rates, build a sale with sale_of and read the
// result through earned(). Tests that change a store field call store_tag() again before they use
// the code under test.
constexpr const char* kRewardProduct = "GCREWARD";
constexpr int kRebateDept = 90;

// The fixture's defaults describe a complete set-up apart from the missing product and department
// rows, so a test can break one condition at a time.
class reward_CustomerRewardTest : public testsupport::RegisterContextTest {
protected:
    void SetUp() override {
        fx.set_store_number(StoreTagField::support_customer_reward_program, 1);
        fx.set_store_text(StoreTagField::customer_reward_gc_product_code, kRewardProduct);
        fx.set_store_number(StoreTagField::customer_reward_rebate_dept, kRebateDept);
        fx.set_store_number(StoreTagField::GC_host, 4);
        fx.settings.store_tag();
        fx.make_tables({"PLU", "DEPT", "DISCTABL"});
        fx.make_tables({"CUSTOMER", "GIFTCARD"}, fx.sharedData);
    }

    void add_plu(const std::string& code, int dept) {
        fx.add_row(fx.own, "plu.dbf", [&](Table& t) {
            t.FieldByName("code").SetAsString(code);
            t.FieldByName("dept").SetAsInteger(dept);
        });
    }
    void add_dept(int code) {
        fx.add_row(fx.own, "dept.dbf", [&](Table& t) { t.FieldByName("code").SetAsInteger(code); });
    }
    // A DiscTabl.dbf row; dept 0 leaves the department empty.
    void add_rate(const std::string& type, int dept, int plusminus, double percent) {
        fx.add_row(fx.own, "DiscTabl.dbf", [&](Table& t) {
            t.FieldByName("type").SetAsString(type);
            // The column stays null when dept is 0. Such a row is the fallback for departments
            // that have no row of their own under the customer's type.
            if (dept != 0) t.FieldByName("dept").SetAsInteger(dept);
            t.FieldByName("plusminus").SetAsInteger(plusminus);
            t.FieldByName("percent").SetAsFloat(percent);
        });
    }
    void add_customer(const std::string& code, int type) {
        fx.add_row(fx.sharedData, "customer.dbf", [&](Table& t) {
            t.FieldByName("code").SetAsString(code);
            t.FieldByName("type").SetAsInteger(type);
        });
    }
    // A sale of the customer with item lines (code, amount) and the text lines given.
    void sale_of(const std::string& customer, const std::vector<std::pair<std::string, double>>& items,
                 const std::vector<Line>& extra = {}) {
        std::vector<Line> lines;
        for (const auto& item : items)
            lines.emplace_back(item.first);
        lines.insert(lines.end(), extra.begin(), extra.end());
        // The sale has to be made before the amounts are set, since the transaction lines exist
        // only afterwards. Items go in ahead of the extra lines, which keeps index i of items
        // equal to the line number in the loop below.
        make_sale(context, lines);
        for (std::size_t i = 0; i < items.size(); ++i)
            context.Transaction->line(static_cast<int>(i)).set_real("amount", items[i].second);
        context.Transaction->header().set_text("custcode", customer);
        // The customer code alone is not enough: the reward stays 0 while this flag is false.
        context.Sale.customerLoaded = true;
    }
    // Computes afresh at each call, so a test can change the sale or settings and ask again. An
    // amount left from an earlier call must not show through.
    double earned() {
        reg::ComputeCustomerReward(context);
        return context.Reward.earned;
    }
    std::vector<std::string> warnings() {
        std::vector<std::string> texts;
        for (const auto& call : fx.ui.calls_of(CallKind::Warning))
            texts.push_back(call.text);
        return texts;
    }
};

TEST_F(reward_CustomerRewardTest, SetupCheckPassesSilentlyWhenAllIsThere) {
    add_plu(kRewardProduct, 5);
    add_dept(kRebateDept);
    EXPECT_TRUE(reg::CheckRewardSetup(context, true));
    EXPECT_TRUE(fx.ui.calls().empty()) << fx.ui.transcript();
}

TEST_F(reward_CustomerRewardTest, ProgramOffAnswersFalseWithoutABox) {
    fx.set_store_number(StoreTagField::support_customer_reward_program, 0);
    // The host is made wrong as well, so a check that looked past the switched-off program would
    // have something to report.
    fx.set_store_number(StoreTagField::GC_host, 2);
    fx.settings.store_tag();
    EXPECT_FALSE(reg::CheckRewardSetup(context, true));
    EXPECT_TRUE(fx.ui.calls().empty()) << fx.ui.transcript();
}

// Says which parts of the set-up are there, followed by the exact text of the box expected for
// that combination.
struct reward_SetupCase {
    const char* name;
    int host;
    bool product;
    bool dept;
    std::string box;
};

void PrintTo(const reward_SetupCase& c, std::ostream* out) {
    *out << c.name;
}

class reward_SetupCheckTest : public reward_CustomerRewardTest,
                              public ::testing::WithParamInterface<reward_SetupCase> {};

TEST_P(reward_SetupCheckTest, EachMissingPartAddsItsLinesToOneAbortBox) {
    const reward_SetupCase& c = GetParam();
    fx.set_store_number(StoreTagField::GC_host, c.host);
    fx.settings.store_tag();
    if (c.product) add_plu(kRewardProduct, 5);
    if (c.dept) add_dept(kRebateDept);
    // The answer is queued before the call because the box is answered while CheckRewardSetup
    // runs.
    fx.ui.expect(ModalResult::Abort);
    EXPECT_FALSE(reg::CheckRewardSetup(context, true));
    ASSERT_EQ(fx.ui.calls().size(), 1u) << fx.ui.transcript();
    const auto& box = fx.ui.calls()[0];
    EXPECT_EQ(box.kind, CallKind::Warning);
    EXPECT_EQ(box.text, c.box);
    // Abort is the only button offered, so the box gives no way to carry on.
    EXPECT_EQ(box.buttons, platform::ui::Buttons{ModalResult::Abort});

    // Without the show flag nothing is shown, and the answer is the same.
    fx.ui.clear();
    EXPECT_FALSE(reg::CheckRewardSetup(context, false));
    EXPECT_TRUE(fx.ui.calls().empty());
}

// Each message ends in CR LF, and the missing product code or department number stands on the line
// before its message. When several parts are missing the messages keep the order host, product,
// department, with one more CR LF between them, which shows as a blank line.
INSTANTIATE_TEST_SUITE_P(
    Cases, reward_SetupCheckTest,
    ::testing::Values(
        reward_SetupCase{"OtherHost", 2, true, true, "Gift Card host is NOT set to Orvanta\r\n"},
        reward_SetupCase{"NoProduct", 4, false, true, "GCREWARD\r\n Reward GC does not exist in PLU\r\n"},
        reward_SetupCase{"NoDept", 4, true, false, "90\r\nGC Rebate Department does not exist\r\n"},
        reward_SetupCase{"AllMissing", 2, false, false,
                         "Gift Card host is NOT set to Orvanta\r\n\r\nGCREWARD\r\n Reward GC does not exist in "
                         "PLU\r\n\r\n90\r\nGC Rebate Department does not exist\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Types 1 to 26 give A to Z, and 33 to 58 give AA to ZZ, so 34 is the second letter doubled. The
// gap from 27 to 32 matches the six ASCII codes between 'Z' and 'a': 64 + 26 is 'Z' and 64 + 33 is
// 'a'. The cases sit on both sides of each border.
TEST(reward_TypeText, LettersSingleAndDoubledElseNone) {
    const std::pair<int, const char*> cases[] = {{1, "A"},   {3, "C"},     {26, "Z"},   {27, "None"},
                                                 {32, "None"}, {33, "AA"}, {34, "BB"},  {58, "ZZ"},
                                                 {59, "None"}, {0, "None"},  {-1, "None"}};
    for (const auto& [type, text] : cases)
        EXPECT_EQ(reg::CustomerTypeText(type), text) << type;
}

TEST_F(reward_CustomerRewardTest, EarnedRewardUsesTheDepartmentRowThenTheEmptyDepartmentRow) {
    add_customer("C1", 3); // "C"
    add_plu("I10", 10);
    add_plu("I20", 20);
    add_plu("I30", 30);
    // The reward product is put in department 10, which has a 10 % rate. Were it not excluded, its
    // 25.00 would add 2.50 to the result.
    add_plu(kRewardProduct, 10);
    add_rate("C", 10, 0, 10.0);  // 10 % of department 10
    add_rate("C", 20, 1, 50.0);  // minus 50 % of department 20
    add_rate("C", 0, 0, 2.0);    // 2 % of any other department
    add_rate("A", 30, 0, 90.0);  // another type: never used
    // I10 earns 10.00 from its department row, I20 takes away 5.00, and I30 gets 1.00 from the
    // empty-department row. The only row for department 30 is for type A, which would have given
    // 45.00. NOPE has no PLU row and does not use the fallback, which would have added 1.40.
    sale_of("C1", {{"I10", 100.0}, {"I20", 10.0}, {"I30", 50.0}, {"NOPE", 70.0}, {kRewardProduct, 25.0}},
            {Line("", 0, 5, "GR", "#: 1", 0, 0)});
    // 10 - 5 + 1; the unknown item, the reward product and the text line earn nothing.
    EXPECT_DOUBLE_EQ(earned(), 6.0);
}

TEST_F(reward_CustomerRewardTest, PlusMinusOtherThanZeroOrOneGivesNothing) {
    add_customer("C1", 2); // "B"
    add_plu("I10", 10);
    // A plusminus of 0 adds and 1 subtracts. With 2 the row matches the type and department but
    // counts for nothing, where adding would give 10.00.
    add_rate("B", 10, 2, 10.0);
    sale_of("C1", {{"I10", 100.0}});
    EXPECT_DOUBLE_EQ(earned(), 0.0);
    add_plu("I11", 11);
    add_rate("B", 11, 0, 10.0);
    // The ignored row does not stop the rest of the sale: I10 still gives nothing and I11 gives 10
    // % of 30.00.
    sale_of("C1", {{"I10", 100.0}, {"I11", 30.0}});
    EXPECT_DOUBLE_EQ(earned(), 3.0);
}

TEST_F(reward_CustomerRewardTest, NoRewardWithoutAKnownCustomerOrWithTheProgramOff) {
    add_customer("C1", 1);
    add_plu("I10", 10);
    add_rate("A", 10, 0, 10.0);
    sale_of("C1", {{"I10", 100.0}});
    // Shows first that this sale does earn 10.00, so that each 0 below comes from the one
    // condition changed.
    EXPECT_DOUBLE_EQ(earned(), 10.0);

    context.Sale.customerLoaded = false;
    EXPECT_DOUBLE_EQ(earned(), 0.0);

    // sale_of sets the loaded flag to true again, which leaves the missing customer row as the
    // only reason for 0.
    sale_of("C9", {{"I10", 100.0}}); // not in the customer table
    EXPECT_DOUBLE_EQ(earned(), 0.0);

    // Goes back to the sale that earns before the program is switched off, for the same reason.
    sale_of("C1", {{"I10", 100.0}});
    fx.set_store_number(StoreTagField::support_customer_reward_program, 0);
    fx.settings.store_tag();
    EXPECT_DOUBLE_EQ(earned(), 0.0);
}

TEST_F(reward_CustomerRewardTest, RewardLinesAreTrimmedGrTagsOfLinesNotVoided) {
    EXPECT_TRUE(reg::IsRewardLineCode("GR"));
    // Blanks around the code are ignored, but what remains must match whole: GRX is refused
    // although it starts with GR.
    EXPECT_TRUE(reg::IsRewardLineCode(" GR "));
    EXPECT_FALSE(reg::IsRewardLineCode("GC"));
    EXPECT_FALSE(reg::IsRewardLineCode("GRX"));

    // The 1 at the end marks the GR line as voided. The GC line is live but is no reward line, so
    // neither of them counts.
    make_sale(context, {Line("I1"), Line("", 0, 5, "GC", "#: 1"), Line("", 0, 5, "GR", "#: 2", 0, 1)});
    EXPECT_FALSE(reg::SaleHasRewardLine(context)); // the "GR" line is voided
    make_sale(context, {Line("I1"), Line("", 0, 5, "GR", "#: 2")});
    EXPECT_TRUE(reg::SaleHasRewardLine(context));
    // With no transaction at all the answer is false, so callers may ask before a sale has begun.
    context.Transaction.reset();
    EXPECT_FALSE(reg::SaleHasRewardLine(context));
}

TEST_F(reward_CustomerRewardTest, RewardProductAndRebateDepartmentTests) {
    EXPECT_TRUE(reg::IsRewardGcProduct(context, kRewardProduct));
    EXPECT_FALSE(reg::IsRewardGcProduct(context, "OTHER"));
    EXPECT_TRUE(reg::IsRewardRebateDept(context, "90"));
    // The department is compared whole, so 9 does not match the configured 90.
    EXPECT_FALSE(reg::IsRewardRebateDept(context, "9"));
    fx.set_store_text(StoreTagField::customer_reward_gc_product_code, "");
    fx.settings.store_tag();
    EXPECT_FALSE(reg::IsRewardGcProduct(context, ""));
}

TEST_F(reward_CustomerRewardTest, KnownHouseCardsComeFromTheGiftCardTable) {
    fx.add_row(fx.sharedData, "giftcard.dbf", [](Table& t) { t.FieldByName("cardnum").SetAsString("6001"); });
    EXPECT_TRUE(reg::IsKnownHouseCard(context, "6001"));
    EXPECT_FALSE(reg::IsKnownHouseCard(context, "6002"));
    // The removal is asserted because the next check means something only when the file is really
    // gone. A card that was known a moment ago is then unknown, and no error comes out.
    ASSERT_TRUE(platform::fs::remove_file(fx.sharedData + "/giftcard.dbf"));
    EXPECT_FALSE(reg::IsKnownHouseCard(context, "6001"));
}

TEST_F(reward_CustomerRewardTest, ReferenceTableIsMadeWhenMissingAndKeptWhenThere) {
    const std::string path = fx.own + "/CustomerGcReward.dbf";
    // Makes sure the fixture did not create the file, otherwise the next check would prove
    // nothing.
    ASSERT_FALSE(platform::fs::file_exists(path));
    reg::OpenRewardReferenceTable(context);
    ASSERT_TRUE(platform::fs::file_exists(path));
    ASSERT_TRUE(context.Reward.referenceTable);
    context.Reward.referenceTable->Open();
    context.Reward.referenceTable->Append();
    context.Reward.referenceTable->FieldByName("PosNum").SetAsString("1234");
    context.Reward.referenceTable->FieldByName("Amount").SetAsFloat(4.5);
    // Post stores the appended row and Close lets go of the table before the same file is opened
    // again below.
    context.Reward.referenceTable->Post();
    context.Reward.referenceTable->Close();

    reg::OpenRewardReferenceTable(context); // the file is there: not made again
    // The row from the first round is still there, which it would not be if the second call had
    // made the file anew.
    ASSERT_TRUE(context.Reward.referenceTable->LocatePosnum("1234"));
    EXPECT_DOUBLE_EQ(context.Reward.referenceTable->FieldByName("Amount").AsFloat(), 4.5);
    context.Reward.referenceTable->Close();
}

} // namespace
