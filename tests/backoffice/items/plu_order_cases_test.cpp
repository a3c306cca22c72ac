// "Order in cases" on the item window over the suite's item layout: a logical field, shown and
// typed as the yes and no words, false on a new item, sent to the registers as a flag, and
// deciding whether the case cost gives the unit cost.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "backoffice/items/plu_maintenance_form.h"
#include "platform/data/field.h"
#include "plu_form_fixture.h"

namespace {

using plu_test::PluFormTest;
namespace pd = platform::data;

// The tests share edit_1001(), which finds the item and puts it in edit so that field changes are
// accepted, and cases(), which gives the field under test. Tests that do not post end with
// Cancel(), leaving the item unchanged.
class PluOrderCasesTest : public PluFormTest {
protected:
    // The window on item 1001, in edit.
    bo::TFrmPLUman& edit_1001() {
        bo::TFrmPLUman& w = open();
        // If the item were not found, the edit would fall on whichever record is current, so the
        // result is checked.
        EXPECT_TRUE(w.Table1->Locate("CODE", {pd::FieldValue(std::string("1001"))}));
        w.Table1->Edit();
        return w;
    }
    static pd::Field& cases(bo::TFrmPLUman& w) { return w.Table1->FieldByName("O_CASES"); }
};

TEST_F(PluOrderCasesTest, TheItemTableKeepsItAsALogicalField) {
    bo::TFrmPLUman& w = open();
    // The text tests below rely on this type: they read and set the field as a boolean.
    EXPECT_EQ(cases(w).DataType(), pd::FieldType::Boolean);
}

struct OrderCasesText {
    const char* name;
    bool before;     // the stored value
    const char* typed;
    bool stored;     // the value the text stores
    const char* shown;
};

void PrintTo(const OrderCasesText& c, std::ostream* out) {
    *out << c.name;
}

class PluOrderCasesTextTest : public PluOrderCasesTest, public ::testing::WithParamInterface<OrderCasesText> {};

TEST_P(PluOrderCasesTextTest, TheYesWordSetsItAndAnythingElseClearsIt) {
    const OrderCasesText& c = GetParam();
    bo::TFrmPLUman& w = edit_1001();
    pd::Field& f = cases(w);
    // The start value is the opposite of the expected one in each case, so a text that had no
    // effect would fail the test.
    f.SetAsBoolean(c.before);
    EXPECT_EQ(f.DisplayText(), c.before ? "Yes" : "No");
    f.SetText(c.typed);
    // An empty text must store false and not clear the field to null, as AsBoolean() alone might
    // not show the difference.
    EXPECT_FALSE(f.IsNull());
    EXPECT_EQ(f.AsBoolean(), c.stored);
    EXPECT_EQ(f.DisplayText(), c.shown);
    w.Table1->Cancel();
}

INSTANTIATE_TEST_SUITE_P(Texts, PluOrderCasesTextTest,
                         ::testing::Values(OrderCasesText{"Yes", false, "Yes", true, "Yes"},
                                           OrderCasesText{"FirstLetterLowerCase", false, "y", true, "Yes"},
                                           OrderCasesText{"No", true, "No", false, "No"},
                                           OrderCasesText{"Empty", true, "", false, "No"},
                                           OrderCasesText{"ANumberIsNotTheYesWord", true, "1", false, "No"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PluOrderCasesTest, TheStoresYesWordDecides) {
    // The word for false comes first and the word for true second. It is set before the window
    // opens.
    setup.Bool_Lang = {"Non", "Oui"};
    bo::TFrmPLUman& w = edit_1001();
    pd::Field& f = cases(w);
    f.SetText("Oui");
    EXPECT_TRUE(f.AsBoolean());
    EXPECT_EQ(f.DisplayText(), "Oui");
    // The English word is not this store's word, so it clears the field. The field was true just
    // before, which makes the change visible.
    f.SetText("Yes");
    EXPECT_FALSE(f.AsBoolean());
    EXPECT_EQ(f.DisplayText(), "Non");
    w.Table1->Cancel();
}

TEST_F(PluOrderCasesTest, ANewItemIsNotOrderedInCases) {
    bo::TFrmPLUman& w = open();
    w.Table1->Append();
    // Checked before the value, because a field without a value could also read as false.
    ASSERT_FALSE(cases(w).IsNull());
    EXPECT_FALSE(cases(w).AsBoolean());
    w.Table1->Cancel();
}

TEST_F(PluOrderCasesTest, AChangeIsListedAsAFlagAndKeptByThePost) {
    bo::TFrmPLUman& w = edit_1001();
    cases(w).SetText("Yes");
    // The list is read before Post(), as the change is noted when the field is set. The entry
    // carries the flag as 1 and not the word that was typed.
    const std::vector<std::string>& listed = w.ChangeLists().full.values;
    EXPECT_NE(std::find(listed.begin(), listed.end(), "U0:1"), listed.end());
    w.Table1->Post();
    // A second table object on the same data reads what Post() stored, not what the window still
    // holds.
    pd::Table t;
    t.SetDatabaseName(data());
    t.SetTableName("PLU");
    t.Open();
    ASSERT_TRUE(t.Locate("CODE", {pd::FieldValue(std::string("1001"))}));
    EXPECT_TRUE(t.FieldByName("O_CASES").AsBoolean());
}

TEST_F(PluOrderCasesTest, TheCaseCostGivesTheUnitCostOnlyWhileOrderedInCases) {
    bo::TFrmPLUman& w = edit_1001();
    auto& t = *w.Table1;
    // A start value other than the expected result, so that 2.0 can only come from the
    // calculation.
    t.FieldByName("COST").SetAsFloat(5);
    cases(w).SetText("Yes");
    // The units are in place before the case cost is set: 24 for a case of 12 gives a unit cost of
    // 24 / 12 = 2.
    t.FieldByName("O_UNITS").SetAsFloat(12);
    t.FieldByName("O_COST").SetAsFloat(24);
    EXPECT_DOUBLE_EQ(t.FieldByName("COST").AsFloat(), 2.0);
    cases(w).SetText("No");
    // With the flag still on, this would give 36 / 12 = 3, so a cost of 2.0 shows that nothing was
    // calculated.
    t.FieldByName("O_COST").SetAsFloat(36);
    EXPECT_DOUBLE_EQ(t.FieldByName("COST").AsFloat(), 2.0) << "not in cases, COST not 0: COST stays";
    t.Cancel();
}

} // namespace
