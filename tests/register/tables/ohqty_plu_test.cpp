// Tests of the on-hand chain of items sold in packs: availability through parent packs, a
// chain that loops, and breaking parent packs (never without the parent).
#include "register/tables/ohqty_plu.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "tables_fixture.h"

namespace {

using platform::data::Table;

class OhQtyPluTest : public regtables_test::RegisterTablesTest {
protected:
    void SetUp() override {
        RegisterTablesTest::SetUp();
        make_table("PLU", alt);
    }
    void item(const std::string& code, double on_hand, const std::string& parent = {}, double parent_qty = 0,
              double child_qty = 0) {
        add_row(alt, "plu.dbf", [&](Table& t) {
            t.FieldByName("code").SetAsString(code);
            t.FieldByName("oh_qty").SetAsFloat(on_hand);
            t.FieldByName("parent_pc").SetAsString(parent);
            t.FieldByName("parent_qty").SetAsFloat(parent_qty);
            t.FieldByName("child_qty").SetAsFloat(child_qty);
        });
    }
    double on_hand(reg::TOhQtyPlu_Frnt& plu, const std::string& code) {
        EXPECT_TRUE(plu.FindKey(code));
        return plu.FieldByName("oh_qty").AsFloat();
    }
};

struct AvailabilityCase {
    const char* name;
    double asked;
    bool available;
};

void PrintTo(const AvailabilityCase& c, std::ostream* os) {
    *os << c.name;
}

// An item with 3 on hand whose case of 12 (one case on hand) is its parent.
const AvailabilityCase kCases[] = {
    {"NothingAsked", 0, true},       {"FromTheItemAlone", 3, true},
    {"TenThroughTheCase", 10, true}, {"FifteenIsExactlyTheCase", 15, true},
    {"TwentyIsTooMuch", 20, false},
};

class Availability : public OhQtyPluTest, public ::testing::WithParamInterface<AvailabilityCase> {};

TEST_P(Availability, WalksTheParentChain) {
    item("CAN", 3, "CASE", 1, 12);
    item("CASE", 1);
    reg::TOhQtyPlu_Frnt plu(settings);
    plu.ItemCode = "CAN";
    plu.AskedQty = GetParam().asked;
    EXPECT_EQ(plu.IsQtyAvailable(), GetParam().available);
    if (GetParam().asked == 0)
        EXPECT_TRUE(plu.ItemCodes.empty());
    else
        EXPECT_EQ(plu.ItemCodes, (std::vector<std::string>{"CAN", "CASE"}));
}

INSTANTIATE_TEST_SUITE_P(CaseOfTwelve, Availability, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OhQtyPluTest, ChainHasOneLevelPerItemVisited) {
    item("A", 0, "B", 1, 6);
    item("B", 0, "C", 1, 4);
    item("C", 2);
    reg::TOhQtyPlu_Frnt plu(settings);
    plu.ItemCode = "A";
    plu.AskedQty = 48; // 2 pallets of 4 packs of 6
    EXPECT_TRUE(plu.IsQtyAvailable());
    EXPECT_EQ(plu.ItemCodes, (std::vector<std::string>{"A", "B", "C"}));
    EXPECT_EQ(plu.ParentCodes, (std::vector<std::string>{"B", "C", ""}));
    EXPECT_EQ(plu.ChildQtys, (std::vector<std::string>{"6", "4", "0"}));
    plu.AskedQty = 49;
    EXPECT_FALSE(plu.IsQtyAvailable());
}

// A chain of PARENT_PC codes that comes back to an item already on it: the walk ends at the
// repeated code and the answer is "not available", even where the levels met before the loop
// would have covered the quantity.
struct LoopCase {
    const char* name;
    double start_on_hand;  // on hand of A, the item asked for
    double parent_on_hand; // on hand of B, A's parent
    const char* b_parent;  // where B's chain goes on
    std::vector<std::string> levels;
};

void PrintTo(const LoopCase& c, std::ostream* os) {
    *os << c.name;
}

const LoopCase kLoopCases[] = {
    {"BackToTheItemWithNothingAnywhere", 0, 0, "A", {"A", "B"}},
    {"BackToTheItemWithStockInTheParent", 0, 5, "A", {"A", "B"}},
    {"BackToTheItemThatHasEnoughItself", 10, 0, "A", {"A", "B"}},
    {"ParentThatIsItsOwnParent", 0, 5, "B", {"A", "B"}},
    {"BackToTheParentFurtherUp", 0, 5, "C", {"A", "B", "C"}},
};

class LoopingChain : public OhQtyPluTest, public ::testing::WithParamInterface<LoopCase> {};

TEST_P(LoopingChain, EndsAndIsNotAvailable) {
    const LoopCase& c = GetParam();
    item("A", c.start_on_hand, "B", 1, 2);
    item("B", c.parent_on_hand, c.b_parent, 1, 2);
    item("C", 0, "B", 1, 2);
    reg::TOhQtyPlu_Frnt plu(settings);
    plu.ItemCode = "A";
    plu.AskedQty = 1;
    EXPECT_FALSE(plu.IsQtyAvailable());
    EXPECT_EQ(plu.ItemCodes, c.levels);
}

INSTANTIATE_TEST_SUITE_P(PackChains, LoopingChain, ::testing::ValuesIn(kLoopCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OhQtyPluTest, MissingItemOrZeroPackQuantityIsNotAvailable) {
    item("A", 1, "B", 0, 12);
    item("B", 50);
    reg::TOhQtyPlu_Frnt plu(settings);
    plu.ItemCode = "A";
    plu.AskedQty = 2;
    EXPECT_FALSE(plu.IsQtyAvailable());
    plu.ItemCode = "NONE";
    EXPECT_FALSE(plu.IsQtyAvailable());
    EXPECT_TRUE(plu.ItemCodes.empty());
}

struct BreakCase {
    const char* name;
    double short_qty;
    double case_left;
    double cans;
};

void PrintTo(const BreakCase& c, std::ostream* os) {
    *os << c.name;
}

const BreakCase kBreakCases[] = {
    {"FiveTakesOneCase", 5, 2, 12 - 5},
    {"ThirteenTakesTwoCases", 13, 1, 24 - 13},
    {"TwelveTakesOneCase", 12, 2, 0},
};

class BreakPacks : public OhQtyPluTest, public ::testing::WithParamInterface<BreakCase> {};

TEST_P(BreakPacks, MovesWholeCasesToTheItem) {
    const BreakCase& c = GetParam();
    item("CAN", -c.short_qty, "CASE", -1, 12); // the parent quantity counts by its absolute value
    item("CASE", 3);
    reg::TOhQtyPlu_Qvm shared_plu(settings); // the store's copy is elsewhere
    reg::TOhQtyPlu_Frnt plu(settings);
    plu.ItemCode = "CAN";
    plu.ShortQty = c.short_qty;
    plu.BreakParentPacks();
    EXPECT_DOUBLE_EQ(on_hand(plu, "CASE"), c.case_left);
    EXPECT_DOUBLE_EQ(on_hand(plu, "CAN"), c.cans);
}

INSTANTIATE_TEST_SUITE_P(CaseOfTwelve, BreakPacks, ::testing::ValuesIn(kBreakCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(OhQtyPluTest, MissingParentGivesTheItemNoUnits) {
    // Units come only out of a parent pack: without the parent no stock is made from nothing.
    item("CAN", -5, "GONE", 1, 12);
    item("OTHER", 3);
    reg::TOhQtyPlu_Frnt plu(settings);
    plu.ItemCode = "CAN";
    plu.ShortQty = 5;
    plu.BreakParentPacks();
    EXPECT_DOUBLE_EQ(on_hand(plu, "CAN"), -5);
    EXPECT_DOUBLE_EQ(on_hand(plu, "OTHER"), 3);
}

TEST_F(OhQtyPluTest, NothingToBreakWithoutParentOrQuantities) {
    item("LOOSE", -5);
    item("NOQTY", -5, "CASE", 1, 0);
    item("CASE", 3);
    reg::TOhQtyPlu_Frnt plu(settings);
    for (const char* code : {"LOOSE", "NOQTY", "NONE"}) {
        plu.ItemCode = code;
        plu.ShortQty = 5;
        plu.BreakParentPacks();
    }
    EXPECT_DOUBLE_EQ(on_hand(plu, "LOOSE"), -5);
    EXPECT_DOUBLE_EQ(on_hand(plu, "NOQTY"), -5);
    EXPECT_DOUBLE_EQ(on_hand(plu, "CASE"), 3);
}

} // namespace
