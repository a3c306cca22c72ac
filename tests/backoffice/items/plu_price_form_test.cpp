// The item window's cost and price rules and its stepwise price grid over a built PLU.DBF.
#include "plu_form_fixture.h"

#include "platform/ui/controls.h"
#include "platform/ui/db_controls.h"
#include "shared/settings/storetag.h"

#include <QDateEdit>

namespace plu_test {
namespace {

// The helpers work on item 1001 of a built table. Because set writes the field itself, the tests
// check derived values straight afterwards, with no further call.
class PluPriceTest : public PluFormTest {
protected:
    // Every test calls this before it opens the window. The ASSERT ends just this helper on
    // failure; the test itself goes on.
    void definition(int n) {
        shared::TStoreTag store(data(), "StoreTag.Dat");
        store.writeActualCostDefinition(static_cast<std::uint8_t>(n));
        ASSERT_TRUE(store.Post());
    }
    // Tax code 1: tax 1 at 13 %, tax 2 at 0; prices include taxes when `included`.
    void taxes(bool included) {
        shared::TStoreTag store(data(), "StoreTag.Dat");
        // The rate is a percentage, 13 and not 0.13, and the code index counts from zero, so index
        // 0 is tax code 1.
        store.writetax_rate(0, 0, 13); // tax 1 of code 1
        store.writetax_rate(1, 0, 0);
        store.writetax_included_pricing(included);
        ASSERT_TRUE(store.Post());
    }
    // Leaves the record in edit state, which the field writes of set and stepwise need. The test
    // that expects stored values has to post itself.
    bo::TFrmPLUman& edit_item() {
        bo::TFrmPLUman& w = open();
        EXPECT_EQ(w.Table1->FieldByName("CODE").AsString(), "1001");
        w.Table1->Edit();
        return w;
    }
    void set(bo::TFrmPLUman& w, const char* name, double value) {
        w.Table1->FieldByName(name).SetAsFloat(value);
    }
    double get(bo::TFrmPLUman& w, const char* name) { return w.Table1->FieldByName(name).AsFloat(); }
    // Shows the stepwise panels of pricing type 3 with the method.
    void stepwise(bo::TFrmPLUman& w, int method) {
        // Writing TYPE is followed by a direct call of the list's change handler, which brings the
        // panel up to date. If the panel stays hidden the ASSERT returns early and no method gets
        // selected.
        w.Table1->FieldByName("TYPE").SetAsInteger(3);
        w.DBComboBoxP1E21Change();
        ASSERT_FALSE(w.PanelCalcType->isHidden());
        w.ComboBoxTeiredType->SetItemIndex(method);
    }
    // Column 1 holds the quantity, 2 the price and 3 the rate. Row 1 is the first step, stored in
    // the fields ending in 00.
    void type_cell(bo::TFrmPLUman& w, int col, int row, const std::string& text) {
        w.StringGridStep->SetCells(col, row, text); // the grid's edit handler runs as for typing
    }
};

TEST_F(PluPriceTest, DefinitionZeroDerivesActualCostAndDiscount) {
    definition(0);
    bo::TFrmPLUman& w = edit_item();
    set(w, "COST", 10);
    set(w, "DISC_PERC", 15);
    // 10 less 15 % is 8.5.
    EXPECT_DOUBLE_EQ(get(w, "ACTUALCOST"), 8.5);
    set(w, "ACTUALCOST", 9);
    // The rule also runs backwards: an actual cost of 9 on a cost of 10 is (10 - 9) / 10, a
    // discount of 10 %.
    EXPECT_NEAR(get(w, "DISC_PERC"), 10, 1e-9);
}

TEST_F(PluPriceTest, DefinitionOneReplacesATypedActualCost) {
    definition(1);
    bo::TFrmPLUman& w = edit_item();
    set(w, "COST", 10);
    set(w, "DISC_PERC", 12.5);
    EXPECT_DOUBLE_EQ(get(w, "ACTUALCOST"), 8.75);
    set(w, "ACTUALCOST", 7);
    // Unlike definition 0, the typed 7 does not turn into a new discount. It is overwritten with
    // 10 less 12.5 %, which is 8.75.
    EXPECT_DOUBLE_EQ(get(w, "ACTUALCOST"), 8.75);
}

TEST_F(PluPriceTest, DefinitionTwoMakesTheDiscountAndActualCostEditsReadOnly) {
    // Definition 0 is the control: the same call must leave both edits writable there, so a lock
    // applied regardless of the definition fails.
    for (int n : {0, 2}) {
        definition(n);
        bo::TFrmPLUman& w = open();
        w.LockCostFieldsForDefinition2(); // as the control-state refresh calls it
        for (const char* name : {"dbedDiscountPercentageP2", "actualCost"}) {
            auto* edit = w.findChild<pu::DBEdit*>(name);
            ASSERT_NE(edit, nullptr) << name;
            EXPECT_EQ(edit->isReadOnly(), n == 2) << name << " under " << n;
        }
    }
}

TEST_F(PluPriceTest, DefinitionTwoSubtractsTheTaxes) {
    definition(2);
    taxes(false);
    bo::TFrmPLUman& w = edit_item();
    // The tax code goes in before the cost, so the rates are known when the cost write triggers
    // the calculation.
    w.Table1->FieldByName("TAX_CODE").SetAsString("1");
    set(w, "COST", 11.30);
    // The cost is taken as containing the tax: 11.30 / 1.13 = 10.00. The discount is then the tax
    // share of the cost, 1.30 / 11.30 = 11.5044 %.
    EXPECT_DOUBLE_EQ(get(w, "ACTUALCOST"), 10.0);
    EXPECT_NEAR(get(w, "DISC_PERC"), 11.5044, 1e-4);
}

TEST_F(PluPriceTest, TaxIncludedPricingRaisesTheSuggestedPrice) {
    taxes(true);
    bo::TFrmPLUman& w = edit_item();
    w.Table1->FieldByName("TAX_CODE").SetAsString("1");
    set(w, "COST", 6);
    set(w, "GMP", 40);
    // The 40 % margin gives 6 / 0.6 = 10.00, and the included 13 % tax lifts it to 11.30. Without
    // included taxes the same figures give 10.00, as SuggestedPriceAndSet expects.
    EXPECT_EQ(w.EditGrp4E5->Text(), "11.30");
}

TEST_F(PluPriceTest, LandedCostFollowsTheMarkupOrTheFreight) {
    definition(0);
    bo::TFrmPLUman& w = edit_item();
    set(w, "COST", 10);
    set(w, "FREIGHT", 0.5);
    EXPECT_DOUBLE_EQ(get(w, "LANDEDCOST"), 10.5);
    set(w, "LCMARKUP", 10);
    // A markup replaces the freight instead of adding to it: 10 plus 10 % is 11.0, although
    // FREIGHT still holds 0.5.
    EXPECT_NEAR(get(w, "LANDEDCOST"), 11.0, 1e-9);
    set(w, "COST", 8);
    // The markup still rules after a cost change: 8 x 1.1 = 8.8, again without the freight.
    EXPECT_NEAR(get(w, "LANDEDCOST"), 8.8, 1e-9);
}

TEST_F(PluPriceTest, CaseCostGivesTheUnitCost) {
    bo::TFrmPLUman& w = edit_item();
    set(w, "COST", 5);
    set(w, "O_COST", 24); // not ordering in cases, COST not 0: COST stays
    EXPECT_DOUBLE_EQ(get(w, "COST"), 5);
    set(w, "COST", 0);
    set(w, "O_COST", 30);
    EXPECT_DOUBLE_EQ(get(w, "COST"), 30); // no units: counted as 1
    // When ordering in cases, the case cost sets COST even though COST is no longer 0: 24 / 12 =
    // 2.0.
    w.Table1->FieldByName("O_CASES").SetAsBoolean(true);
    set(w, "O_UNITS", 12);
    set(w, "O_COST", 24);
    EXPECT_DOUBLE_EQ(get(w, "COST"), 2.0);
}

TEST_F(PluPriceTest, AlternateCurrencyCostAtTheExchangeRate) {
    // The rate is stored before the window opens. Each unit of the alternate currency costs 1.3,
    // so 10 becomes 13.
    store_exchange(1.3, "USD");
    bo::TFrmPLUman& w = edit_item();
    set(w, "ALT_COST", 10);
    EXPECT_NEAR(get(w, "COST"), 13, 1e-9);
    // ALT_COST already holds 10 from above, so the detour over 10.0001 makes the last write a real
    // change of value.
    w.Table1->FieldByName("O_CASES").SetAsBoolean(true);
    set(w, "O_UNITS", 12);
    set(w, "ALT_COST", 10.0001);
    set(w, "ALT_COST", 10);
    // In cases the converted 13 is the cost of the case, and the unit cost is 13 / 12, about
    // 1.0833, not rounded to cents.
    EXPECT_NEAR(get(w, "O_COST"), 13, 1e-9);
    EXPECT_NEAR(get(w, "COST"), 13.0 / 12.0, 1e-9);
}

TEST_F(PluPriceTest, FirstPriceIsKeptAndTheAlternateUnitPriceFollows) {
    bo::TFrmPLUman& w = edit_item();
    // The size is text, and its leading number counts: a price of 3 for 1.5 with factor 1 gives an
    // alternate unit price of 2.0.
    w.Table1->FieldByName("SIZE").SetAsString("1.5 L");
    set(w, "ALTFACTOR", 1);
    set(w, "PRICE", 3);
    EXPECT_DOUBLE_EQ(get(w, "ORIGPRICE"), 3);
    EXPECT_DOUBLE_EQ(get(w, "PRICE_AUOM"), 2.0);
    set(w, "PRICE", 4);
    // The original price is taken from the first price alone; the later 4 leaves it at 3.
    EXPECT_DOUBLE_EQ(get(w, "ORIGPRICE"), 3);
}

TEST_F(PluPriceTest, SuggestedPriceAndSet) {
    bo::TFrmPLUman& w = open();
    // The button must not put the table into edit state by itself.
    w.ButtonGrp4E5Click(); // browsing: nothing
    EXPECT_EQ(w.Table1->State(), pd::DataSetState::Browse);
    w.Table1->Edit();
    set(w, "COST", 6);
    set(w, "PRICE", 10);
    set(w, "GMP", 40);
    // Suggested price 6 / (1 - 0.40) = 10.00; margin (10 - 6) / 10 = 40.0 %; markup (10 - 6) / 6 =
    // 66.6667 %.
    EXPECT_EQ(w.EditGrp4E5->Text(), "10.00");
    EXPECT_EQ(w.EditGrp4E2->Text(), "40.0");
    EXPECT_NEAR(w.LastMarkup(), 66.6667, 1e-3);
    set(w, "PRICE", 1);
    // The suggestion rests on cost and margin, so changing PRICE to 1 leaves it at 10, and the
    // button copies it back into PRICE.
    w.ButtonGrp4E5Click();
    EXPECT_DOUBLE_EQ(get(w, "PRICE"), 10);
    set(w, "GMP", 100);
    // A margin of 100 % would divide the cost by zero, so the field is emptied instead of keeping
    // the value.
    EXPECT_TRUE(w.Table1->FieldByName("GMP").IsNull());
}

TEST_F(PluPriceTest, SaleDatesShowTodayWithoutDates) {
    bo::TFrmPLUman& w = open();
    w.ShowSaleDates();
    EXPECT_EQ(w.dtpSaleStartDate->date(), QDate(2026, 3, 10));
    w.Table1->Edit();
    w.Table1->FieldByName("SALE_SDATE").SetAsDateTime(platform::encode_date(2026, 4, 1));
    w.ShowSaleDates();
    EXPECT_EQ(w.dtpSaleStartDate->date(), QDate(2026, 4, 1));
    // Each date falls back separately: the start shows its stored day while the end, still empty,
    // shows today.
    EXPECT_EQ(w.dtpSaleEndDate->date(), QDate(2026, 3, 10));
}

TEST_F(PluPriceTest, AShownItemWithoutAPricingTypeIsPostedWithTypeZero) {
    bo::TFrmPLUman& w = open();
    EXPECT_EQ(w.Table1->State(), pd::DataSetState::Browse);
    // A second cursor reads the table, so the check sees what was stored and not what the window
    // holds. The test itself does not edit or post.
    pd::Table t;
    t.SetDatabaseName(data());
    t.SetTableName("PLU");
    t.Open();
    ASSERT_TRUE(t.Locate("CODE", {std::string("1001")}));
    ASSERT_FALSE(t.FieldByName("TYPE").IsNull());
    EXPECT_EQ(t.FieldByName("TYPE").AsInteger(), 0);
}

TEST_F(PluPriceTest, RateEditsComputeTheStepPrice) {
    bo::TFrmPLUman& w = edit_item();
    stepwise(w, 2);
    set(w, "COST", 8);
    set(w, "PRICE", 10);
    // Method 2 marks up the cost: 8 x 1.25 = 10.00. Method 1 below marks down the price: 10 x 0.75
    // = 7.50. Method 3 treats the rate as a margin: 1 / 0.7 = 1.43.
    type_cell(w, 3, 1, "25");
    EXPECT_EQ(w.StringGridStep->Cells(2, 1), "10.00");
    w.ComboBoxTeiredType->SetItemIndex(1);
    type_cell(w, 3, 2, "25");
    EXPECT_EQ(w.StringGridStep->Cells(2, 2), "7.50");
    w.ComboBoxTeiredType->SetItemIndex(3);
    set(w, "COST", 1);
    type_cell(w, 3, 3, "30");
    EXPECT_EQ(w.StringGridStep->Cells(2, 3), "1.43");
    // The percent sign makes the cell no number, so no price is worked out.
    type_cell(w, 3, 4, "12%");
    EXPECT_EQ(w.StringGridStep->Cells(2, 4), "");
    w.ComboBoxTeiredType->SetItemIndex(0);
    // Method 0 has no formula, so even a valid rate leaves the price cell empty.
    type_cell(w, 3, 5, "25");
    EXPECT_EQ(w.StringGridStep->Cells(2, 5), "");
}

TEST_F(PluPriceTest, RecalculateStopsAtTheFirstEmptyRateAndCostMovesThePrice) {
    bo::TFrmPLUman& w = edit_item();
    stepwise(w, 2);
    set(w, "COST", 8);
    // Row 3 is left without a rate on purpose. The recalculation ends there, so row 4 finishes
    // without a price although it has a rate.
    for (auto [row, rate] : {std::pair{1, "25"}, std::pair{2, "50"}, std::pair{4, "10"}})
        type_cell(w, 3, row, rate);
    w.Button5Click();
    EXPECT_EQ(w.StringGridStep->Cells(2, 1), "10.00");
    EXPECT_EQ(w.StringGridStep->Cells(2, 2), "12.00");
    EXPECT_EQ(w.StringGridStep->Cells(2, 4), "");
    set(w, "COST", 9);
    // The item's own price follows the rate of the first step: 9 x 1.25 = 11.25.
    EXPECT_DOUBLE_EQ(get(w, "PRICE"), 11.25);
}

TEST_F(PluPriceTest, TheGridIsStoredAndReloaded) {
    bo::TFrmPLUman& w = edit_item();
    stepwise(w, 3);
    set(w, "COST", 1);
    type_cell(w, 1, 1, "2.6");
    type_cell(w, 3, 1, "30");
    // Written straight to the field while the grid's second row is empty, to show that posting
    // takes the grid's contents over the field's.
    w.Table1->FieldByName("STEP_QTY01").SetAsInteger(5);
    w.Table1->Post();
    // The typed 2.6 is stored as the whole number 3, and the price 1 / 0.7 as the 1.43 shown in
    // the cell.
    EXPECT_EQ(w.Table1->FieldByName("STEP_QTY00").AsInteger(), 3);
    EXPECT_DOUBLE_EQ(get(w, "STEP_PRI00"), 1.43);
    EXPECT_DOUBLE_EQ(get(w, "STEP_RAT00"), 30);
    EXPECT_EQ(w.Table1->FieldByName("CALC_TYPE").AsInteger(), 3);
    // The emptied second quantity clears the stored one; an empty field stays empty.
    EXPECT_TRUE(w.Table1->FieldByName("STEP_QTY01").IsNull());
    EXPECT_TRUE(w.Table1->FieldByName("STEP_QTY02").IsNull());
    // The reload formats the cells from the stored fields: the rate typed as 30 comes back as
    // 30.00.
    w.RefreshPricingDisplay();
    EXPECT_EQ(w.StringGridStep->Cells(1, 1), "3");
    EXPECT_EQ(w.StringGridStep->Cells(2, 1), "1.43");
    EXPECT_EQ(w.StringGridStep->Cells(3, 1), "30.00");
    EXPECT_EQ(w.ComboBoxTeiredType->ItemIndex(), 3);
}

} // namespace
} // namespace plu_test
