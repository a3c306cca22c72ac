// The item change line the back office's family window writes when it applies a family's
// pricing to its items (183/2, money in plain units, the type as "1" + its change-line
// digit), applied by the register's feed pass to its item file.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "feed_records_fixture.h"

namespace {

using feedfx::Table;

// The base fixture supplies the feed pass and the helpers that apply a line and read a field back.
class FeedFamilyPricingTest : public feedfx::FeedRecordsTest {
protected:
    // The table has to exist before add_family_item can put rows into it.
    FeedFamilyPricingTest() { fx.make_table("PLU"); }

    // The starting values differ from what the lines bring: price 9 appears in no case, and the
    // stock of 4 must still be there afterwards.
    void add_family_item(const std::string& code) {
        fx.add_row(fx.own, "plu.dbf", [&](Table& t) {
            t.FieldByName("CODE").SetAsString(code);
            t.FieldByName("PLU_NUM").SetAsString(code);
            t.FieldByName("DEPT").SetAsString("5");
            t.FieldByName("TYPE").SetAsInteger(0);
            t.FieldByName("PRICE").SetAsFloat(9);
            t.FieldByName("OH_QTY").SetAsFloat(4);
            t.FieldByName("DESC").SetAsString("MEMBER");
        });
    }
    double item_number(const std::string& code, const std::string& field) {
        return number("plu.dbf", "CODE", code, field);
    }

    reg::TTablePlu plu{fx.settings};
};

// Only the fields listed in numbers are compared, plus the stock.
struct FamilyLineCase {
    const char* name;
    std::vector<std::string> fields;
    std::vector<std::pair<const char*, double>> numbers;
};

void PrintTo(const FamilyLineCase& c, std::ostream* os) {
    *os << c.name;
}

class FeedFamilyLineTest : public FeedFamilyPricingTest, public ::testing::WithParamInterface<FamilyLineCase> {};

TEST_P(FeedFamilyLineTest, TheItemTakesTheFamilyPricing) {
    const FamilyLineCase& c = GetParam();
    add_family_item("A1");
    open_files({"PLU"});
    // The pass gets a pointer to the fixture's plu, which must therefore outlive the line applied
    // next.
    pass.SetTables(&plu, nullptr);
    EXPECT_EQ(apply(c.fields), 1);
    for (const auto& [field, value] : c.numbers)
        EXPECT_NEAR(item_number("A1", field), value, 0.001) << field;
    EXPECT_NEAR(item_number("A1", "OH_QTY"), 4, 0.001) << "the stock is not the line's";
}

// The first character of a field is its tag and the rest its value: "53.46" is price 3.46. The
// type digit is not the stored type: 1, 3, 5 and 7 become TYPE 0, 2, 3 and 6. Step fields carry a
// step number after the letter, counted from 1, so "C12" puts 2 into STEP_QTY00 and "D11.5" puts
// 1.5 into STEP_PRI00.
INSTANTIATE_TEST_SUITE_P(
    Lines, FeedFamilyLineTest,
    ::testing::Values(
        FamilyLineCase{"SplitPricing",
                       {"183", "2", "A1", "13", "52", "61", "93", "A4.5", "B1.75"},
                       {{"TYPE", 2}, {"PRICE", 2}, {"COST", 1}, {"BASE_QTY", 3}, {"BASE_PRICE", 4.5},
                        {"UNIT_PRICE", 1.75}}},
        FamilyLineCase{"NormalPricing", {"183", "2", "A1", "11", "53.46"}, {{"TYPE", 0}, {"PRICE", 3.46}}},
        FamilyLineCase{"TieredStepwise",
                       {"183", "2", "A1", "15", "C12", "D11.5"},
                       {{"TYPE", 3}, {"STEP_QTY00", 2}, {"STEP_PRI00", 1.5}}},
        FamilyLineCase{"ScalePricing",
                       {"183", "2", "A1", "17", "51", "I1", "J1"},
                       {{"TYPE", 6}, {"PRICE", 1}, {"TARE_TYPE", 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
