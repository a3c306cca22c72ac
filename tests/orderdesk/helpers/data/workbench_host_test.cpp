// Tests of the line rules the workbench and the order helpers share: the code prefix, the line
// cost, the line quantity of each mode and order state, and the actual cost.
#include "orderdesk/helpers/data/workbench_host.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace orderdesk {
namespace {

// Checks the shared line rules as plain functions of their inputs, without tables or a dialog. The
// code prefix is cut from a text, a cost is chosen among four candidates, a quantity is chosen by
// mode and order state, and the actual cost is rounded in steps. The inputs differ from one
// another, so a result shows which rule or field produced it.
TEST(StripCodePrefixTest, DropsTheCodeTheDashAndOneCharacter) {
    // The cut ends one character after the first dash, whatever that character is, so "V100-Acme"
    // loses its A. Later dashes stay, and the rest is trimmed: "V1 -  Two - Dashes " gives "Two -
    // Dashes". A text without a dash comes back whole.
    const struct {
        const char* text;
        const char* stripped;
    } cases[] = {{"V100 - Acme Foods", "Acme Foods"},     {"V100-Acme", "cme"}, {"Acme Foods", "Acme Foods"},
                 {"V1 -  Two - Dashes ", "Two - Dashes"}, {"V100 -", ""},       {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(StripCodePrefix(c.text), c.stripped) << c.text;
}

TEST(LineOrderCostTest, ChoosesByOrderTypeCasesAndSetting) {
    LineCostInputs in;
    // Four different costs, so the number returned names the field chosen. The flags are then
    // added one by one without resetting the earlier ones, which shows their rank:
    // head_office_type2 beats in_cases, and in_cases beats the actual cost setting.
    in.ORD_COST = 1, in.O_COST = 2, in.ACTUALCOST = 3, in.UNIT_COST = 4;
    EXPECT_EQ(LineOrderCost(in), 3);
    in.use_actual_cost = false;
    EXPECT_EQ(LineOrderCost(in), 4);
    in.in_cases = true;
    EXPECT_EQ(LineOrderCost(in), 2);
    in.head_office_type2 = true;
    EXPECT_EQ(LineOrderCost(in), 1);
}

struct QuantityCase {
    const char* name;
    int status;
    int status_kind;
    bool printed_total_by;
    LineQuantityMode mode;
    double expected;
};

void PrintTo(const QuantityCase& c, std::ostream* os) {
    *os << c.name;
}

class LineQuantityTest : public ::testing::TestWithParam<QuantityCase> {};

// ORDERED 10.005, RECEIVED 4.004, UNP_RCPT 2.5 in every case.
TEST_P(LineQuantityTest, FollowsTheModeAndTheOrderState) {
    const QuantityCase& c = GetParam();
    LineQuantityInputs in;
    in.status = c.status;
    in.status_kind = c.status_kind;
    in.printed_total_by = c.printed_total_by;
    in.mode = c.mode;
    // Results are rounded to two decimals: 10.005 gives 10.01 and 4.004 gives 4. For status 3 the
    // sum is 2.5 + 4.004 = 6.504, which gives 6.5.
    in.ORDERED = 10.005, in.RECEIVED = 4.004, in.UNP_RCPT = 2.5;
    EXPECT_DOUBLE_EQ(LineQuantity(in), c.expected);
}

// The cases also fix which rule wins. Print mode shows the ordered quantity even for status 2, but
// status 3 overrides print mode. With status kind 4 the received quantity is shown although
// printed_total_by is set.
INSTANTIATE_TEST_SUITE_P(
    Cases, LineQuantityTest,
    ::testing::Values(QuantityCase{"OpenOrdered", 0, 1, false, LineQuantityMode::Normal, 10.01},
                      QuantityCase{"PrintedOrdered", 1, 2, false, LineQuantityMode::Normal, 10.01},
                      QuantityCase{"PrintedTotalByUnposted", 1, 2, true, LineQuantityMode::Normal, 2.5},
                      QuantityCase{"ReceivedShowsReceived", 1, 4, true, LineQuantityMode::Normal, 4},
                      QuantityCase{"ClosedShowsReceived", 2, 3, false, LineQuantityMode::Normal, 4},
                      QuantityCase{"PrintModeOrdered", 2, 3, false, LineQuantityMode::Print, 10.01},
                      QuantityCase{"ReportModeReceived", 0, 1, false, LineQuantityMode::Report, 4},
                      QuantityCase{"StatusThreeAddsUnpostedAndReceived", 3, 1, false, LineQuantityMode::Print,
                                   6.5}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LineActualCostTest, RoundsEachFactorAndTheProductToCents) {
    // Rounding the product alone would give 1.005 x 3 = 3.015 and so 3.02; the expected 3.03 needs
    // the cost rounded first.
    EXPECT_DOUBLE_EQ(LineActualCost(1.005, 3), 3.03);   // 1.01 x 3
    EXPECT_DOUBLE_EQ(LineActualCost(2.5, 1.333), 3.33); // 2.50 x 1.33 = 3.325
    EXPECT_DOUBLE_EQ(LineActualCost(0, 5), 0);
}

} // namespace
} // namespace orderdesk
