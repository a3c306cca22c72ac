// The scale panel's texts, the tare key's entry and a weighed line's tare change, with a
// scripted scale, prompts answered from a script and TARE.DBF in a temporary directory.
#include "register/sale/weight_tare.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "register/data/rounding.h"
#include "weighing_fixture.h"

namespace {

using shared::TermTagField;

// The tests of this file as their own suite (the fixture is per file).
class tare_Test : public weigh_Test {};

// ---- The scale panel ----

struct tare_PanelCase {
    const char* name;
    reg::ScaleReading reading;
    int decimals;
    // A value of 1 picks units[0] and 2 picks units[1]; with 0 the weight is shown without a unit.
    int uom;
    // Shown in place of the number when the scale reports no weight, a zero weight or an error.
    // When it is empty a zero is shown instead.
    const char* noWeight;
    const char* shown;
};
void PrintTo(const tare_PanelCase& c, std::ostream* os) {
    *os << c.name;
}
class tare_PanelTest : public weigh_Test, public ::testing::WithParamInterface<tare_PanelCase> {};

// The returned reading must equal the scripted one whatever the panel shows, so the label's text
// is purely a matter of display. The 2 given to ReadScale must reach the scale as its seconds.
TEST_P(tare_PanelTest, ShowsTheReadingAndStartsTheScaleTimer) {
    const tare_PanelCase& c = GetParam();
    // The panel has to be visible before the reading, because a hidden one gets neither a text nor
    // a timer start.
    form.SetCellVisible(reg::kScalePanel, true);
    context.WeightDecimals = c.decimals;
    context.NoWeightText = c.noWeight;
    context.SaleDisplayTexts.units[0] = "lb";
    context.SaleDisplayTexts.units[1] = "kg";
    terminal(TermTagField::scale_uom, c.uom);
    scale->script = {c.reading};
    const reg::ScaleReading reading = reg::ReadScale(context, 2);
    EXPECT_EQ(reading.status, c.reading.status);
    EXPECT_EQ(reading.weight, c.reading.weight);
    EXPECT_EQ(scale->seconds, (std::vector<int>{2}));
    EXPECT_EQ(form.CellText(reg::kScaleValueLabel), c.shown);
    EXPECT_EQ(form.timerStarts, 1);
    EXPECT_TRUE(context.areaChanged[static_cast<int>(reg::ScreenArea::Scale)]);
}

// Weights are whole ten-thousandths of a unit: 25000 is 2.5, shown as 2.500 with three decimals,
// and 12345 is 1.2345, cut to 1.23 with two.
const reg::ScaleReading kTare25000{reg::kScaleValid, 25000};

// A missing or zero weight without a text still follows the decimals and the unit, as in 0.000kg.
// An error does not: with three decimals and unit 1 it shows a bare 0.00.
INSTANTIATE_TEST_SUITE_P(
    Panel, tare_PanelTest,
    ::testing::Values(
        tare_PanelCase{"ThreeDecimalsAndTheFirstUnit", kTare25000, 3, 1, "", "2.500lb"},
        tare_PanelCase{"NoUnitForOtherUnits", kTare25000, 3, 0, "", "2.500"},
        tare_PanelCase{"TwoDecimalsAndTheSecondUnit", {reg::kScaleValid, 12345}, 2, 2, "", "1.23kg"},
        tare_PanelCase{"NoWeightShowsTheNoWeightText", {reg::kScaleNoWeight, 0}, 2, 1, "----", "----"},
        tare_PanelCase{"NoWeightWithoutATextShowsZero", {reg::kScaleNoWeight, 0}, 3, 2, "", "0.000kg"},
        tare_PanelCase{"NoWeightWithoutATextOrUnit", {reg::kScaleNoWeight, 0}, 2, 0, "", "0.00"},
        tare_PanelCase{"AZeroWeightShowsTheNoWeightText", {reg::kScaleValid, 0}, 2, 1, "----", "----"},
        tare_PanelCase{"AZeroWeightWithoutAText", {reg::kScaleValid, 0}, 2, 1, "", "0.00lb"},
        tare_PanelCase{"AnErrorShowsTheNoWeightText", {reg::kScaleFailure, 0}, 3, 1, "----", "----"},
        tare_PanelCase{"AnErrorWithoutATextShowsZero", {reg::kScaleFailure, 0}, 3, 1, "", "0.00"}),
    [](const auto& info) { return std::string(info.param.name); });

// The clamp to zero belongs to the reading and not to the panel, so -500 comes back as 0 even
// though nothing is drawn.
TEST_F(tare_Test, AHiddenScalePanelIsLeftAloneAndANegativeWeightReadsAsZero) {
    scale->script = {{reg::kScaleValid, -500}};
    const reg::ScaleReading reading = reg::ReadScale(context, 0);
    EXPECT_EQ(reading.weight, 0);
    EXPECT_EQ(form.CellText(reg::kScaleValueLabel), "");
    EXPECT_EQ(form.timerStarts, 0);
    EXPECT_FALSE(context.areaChanged[static_cast<int>(reg::ScreenArea::Scale)]);
}

// ---- The tare key's entry ----

struct tare_EntryCase {
    const char* name;
    int key;
    const char* entry;
    int result;
    // The tare left in the context after the entry; a refused or escaped entry leaves 0.0 here.
    double pending;
    std::size_t beeps;
};
void PrintTo(const tare_EntryCase& c, std::ostream* os) {
    *os << c.name;
}
class tare_EntryTest : public weigh_Test, public ::testing::WithParamInterface<tare_EntryCase> {};

TEST_P(tare_EntryTest, SetsThePendingTareFromANumberOrAWeight) {
    const tare_EntryCase& c = GetParam();
    // Tare 5 weighs 0.35. Tare 6 exists but has a negative weight, so it can be found and must
    // still be refused.
    make_tares({{5, 0.35}, {6, -0.2}});
    // Starts from a value that no case expects, so a 0.0 afterwards proves that a failed entry
    // clears the earlier tare and does not just leave it.
    context.PendingTare = 0.7;
    answer(c.key, c.entry);
    EXPECT_EQ(reg::EnterTare(context), c.result);
    EXPECT_NEAR(context.PendingTare, c.pending, 1e-9);
    EXPECT_EQ(beeps(), c.beeps);
    ASSERT_EQ(features->prompts.size(), 1u);
    EXPECT_EQ(features->prompts[0].prompt, "Tare :");
    EXPECT_EQ(features->prompts[0].maxLength, 10);
    EXPECT_EQ(features->prompts[0].picture, 'f');
}

// The decimal point decides how an entry is read: "5" is looked up as a tare number and gives
// 0.35, while "5.0" is itself the weight. A refused entry beeps once; Escape fails with the same
// -1 but stays silent.
INSTANTIATE_TEST_SUITE_P(Entries, tare_EntryTest,
                         ::testing::Values(tare_EntryCase{"ATareNumber", 13, "5", 0, 0.35, 0},
                                           tare_EntryCase{"ATareWeight", 13, "5.0", 0, 5.0, 0},
                                           tare_EntryCase{"AnUnknownTareNumber", 13, "9", -1, 0.0, 1},
                                           tare_EntryCase{"ANegativeWeight", 13, "-0.5", -1, 0.0, 1},
                                           tare_EntryCase{"ATareOfNegativeWeight", 13, "6", -1, 0.0, 1},
                                           tare_EntryCase{"Escape", 27, "", -1, 0.0, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// No tare table is made here, so the look-up of number 5 has nothing to read and must end like an
// unknown number.
TEST_F(tare_Test, WithoutATareTableANumberIsRefused) {
    answer(13, "5");
    EXPECT_EQ(reg::EnterTare(context), -1);
    EXPECT_EQ(beeps(), 1u);
}

// ---- A line's tare change ----

class tare_LineTest : public weigh_Test {
protected:
    // The last value of an item is its tare number. BOXED has 5, which weighs 0.05, and NOTARE has
    // 9, for which there is no row. Print mode 1 makes a tare change rewrite the line in place.
    void SetUp() override {
        weigh_Test::SetUp();
        make_items({{"BOXED", 6, 0, 2.0, 1, 5}, {"NOTARE", 6, 0, 2.0, 1, 9}});
        make_tares({{5, 0.05}});
        terminal(TermTagField::print_mode, 1);
    }
    // Starts a new transaction with one line, so that line is number 0 even when a test calls this
    // twice. The discount and its type are filled in so that a test can see them being cleared.
    void open_line(const std::string& code, double qty, double price = 2.0) {
        context.Transaction->new_transaction();
        context.Sale.open = true;
        shared::SaleLine line;
        const shared::SaleFields f = line.fields();
        f.set_text("code", code);
        f.set_real("price", price);
        f.set_real("qty", qty);
        f.set_real("amount", price * qty);
        f.set_real("discount", 0.25);
        f.set_integer("disctype", 9);
        context.Transaction->add_line(line);
    }
    shared::SaleFields line(int i) { return context.Transaction->line(i); }
};

struct tare_LineCase {
    const char* name;
    double qty;
    // A null entry scripts no answer, and the prompt then ends as if escaped.
    const char* entry;
    int result;
    double newQty;
    std::size_t beeps;
};
void PrintTo(const tare_LineCase& c, std::ostream* os) {
    *os << c.name;
}
class tare_LineCaseTest : public tare_LineTest, public ::testing::WithParamInterface<tare_LineCase> {};

// On success the amount is worked out again from the new quantity at the price of 2.00, the price
// is marked as overridden and the discount is dropped. A refused change must leave those fields as
// open_line set them.
TEST_P(tare_LineCaseTest, ReweighsTheLineFromItsGrossWeight) {
    const tare_LineCase& c = GetParam();
    open_line("BOXED", c.qty);
    if (c.entry != nullptr) answer(13, c.entry);
    EXPECT_EQ(reg::ChangeLineTare(context, 0), c.result);
    EXPECT_EQ(beeps(), c.beeps);
    EXPECT_NEAR(line(0).real("qty"), c.newQty, 1e-9);
    if (c.result == 0) {
        EXPECT_NEAR(line(0).real("amount"), reg::round_cents(c.newQty * 2.0), 1e-9);
        EXPECT_EQ(line(0).integer("priceover"), 1);
        EXPECT_EQ(line(0).integer("disctype"), 0);
        EXPECT_DOUBLE_EQ(line(0).real("discount"), 0.0);
    } else {
        EXPECT_EQ(line(0).integer("priceover"), 0);
        EXPECT_EQ(line(0).integer("disctype"), 9);
    }
    // In print mode 1 the line is changed where it stands, so the count stays at one.
    EXPECT_EQ(context.Transaction->line_count(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, tare_LineCaseTest,
    ::testing::Values(tare_LineCase{"ALargerTare", 1.20, "0.10", 0, 1.15, 0},
                      tare_LineCase{"ATareAboveTheGrossBeepsAndTheLineStays", 1.20, "1.30", -1, 1.20, 1},
                      tare_LineCase{"ANetBelowTheOldTareIsTakenAsGross", 0.04, "0.02", 0, 0.02, 0},
                      tare_LineCase{"ATareNumber", 1.20, "5", 0, 1.20, 0},
                      tare_LineCase{"AnUnknownTareNumberBeeps", 1.20, "8", -1, 1.20, 1},
                      tare_LineCase{"EscapeDoesNotBeep", 1.20, nullptr, -1, 1.20, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The old line keeps its quantity and is only marked void, so the change stays visible in the
// transaction. The copy carries 1.15 at 2.00, which is 2.30.
TEST_F(tare_LineTest, InPrintModeZeroTheLineIsVoidedAndAReweighedCopyAdded) {
    terminal(TermTagField::print_mode, 0);
    open_line("BOXED", 1.20);
    answer(13, "0.10");
    EXPECT_EQ(reg::ChangeLineTare(context, 0), 0);
    EXPECT_EQ(features->voided, (std::vector<int>{0}));
    ASSERT_EQ(context.Transaction->line_count(), 2);
    EXPECT_EQ(line(0).integer("void"), 1);
    EXPECT_NEAR(line(0).real("qty"), 1.20, 1e-9);
    EXPECT_NEAR(line(1).real("qty"), 1.15, 1e-9);
    EXPECT_NEAR(line(1).real("amount"), 2.30, 1e-9);
    EXPECT_EQ(line(1).integer("priceover"), 1);
    EXPECT_EQ(line(1).integer("void"), 0);
}

TEST_F(tare_LineTest, ALineWhoseItemHasNoTareOrNoLineIsRefusedWithoutAPrompt) {
    open_line("NOTARE", 1.20);
    EXPECT_EQ(reg::ChangeLineTare(context, 0), -1);
    EXPECT_EQ(reg::ChangeLineTare(context, 3), -1);
    EXPECT_TRUE(features->prompts.empty());
    terminal(TermTagField::print_mode, 2);
    open_line("BOXED", 1.20);
    answer(13, "0.10");
    EXPECT_EQ(reg::ChangeLineTare(context, 0), 0); // another print mode leaves the line
    EXPECT_NEAR(line(0).real("qty"), 1.20, 1e-9);
}

} // namespace
