// The weighing step of item input on its own: where the quantity comes from, the scripted
// scale's readings and failures, the table, asked and pending tares, the zero-price prompt and
// the units of scale items and fuel, over item and tare files in a temporary directory.
#include "register/sale/item_weighing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "weighing_fixture.h"

namespace {

using shared::StoreTagField;
using shared::TermTagField;

// ---- Where the quantity comes from ----

struct weigh_SourceCase {
    // Doubles as the test name through the generator at the end of the instantiation, so it must
    // be unique in the suite and hold nothing but letters, digits and underscores.
    const char* name;
    weigh_Item item;
    reg::WeighingInput input;
    // Handed to the scripted scale in order. An empty list goes with the cases that must settle
    // the quantity without reading the scale, which reads = 0 then confirms.
    std::vector<reg::ScaleReading> readings;
    bool accepted;
    double quantity;
    // Compared with the number of wait times the scripted scale recorded, one per attempted
    // reading.
    std::size_t reads;
    std::size_t beeps;
};
// GoogleTest finds this overload through the argument's type. Without it a failing case would be
// printed as raw bytes instead of its name.
void PrintTo(const weigh_SourceCase& c, std::ostream* os) {
    *os << c.name;
}

class weigh_SourceTest : public weigh_Test, public ::testing::WithParamInterface<weigh_SourceCase> {};

TEST_P(weigh_SourceTest, TakesTheQuantityFromWhereTheItemAllows) {
    const weigh_SourceCase& c = GetParam();
    make_items({c.item});
    scale->script.assign(c.readings.begin(), c.readings.end());
    reg::RecordView record = item(c.item.code);
    // The outcome carries a quantity even when the line is refused: the refused cases expect the
    // 1.2 that went in to come back unchanged.
    const reg::WeighingOutcome out = reg::WeighItemInput(context, record, c.input);
    EXPECT_EQ(out.accepted, c.accepted);
    EXPECT_NEAR(out.quantity, c.quantity, 1e-9);
    EXPECT_EQ(scale->seconds.size(), c.reads);
    EXPECT_EQ(beeps(), c.beeps);
    // The refusals in this suite beep without a box. The scale error box belongs to failed
    // readings, tested further down.
    EXPECT_TRUE(error_boxes().empty());
    // A reading releases the scale with command 0; nothing else is sent.
    EXPECT_EQ(scale->commands, c.reads > 0 ? std::vector<int>{0} : std::vector<int>{});
}

// Builds the state before the weighing step. In the cases below, mode 1 stands for a weight from
// the scale key, 15 for a keyed weight and 0 for a quantity that is no weight yet. A refund passes
// its quantity already negative.
reg::WeighingInput weigh_input(int mode, double quantity, bool entered = false, bool refund = false,
                               bool reentry = false, bool return_sale = false) {
    reg::WeighingInput in;
    in.weightMode = mode;
    in.quantity = quantity;
    in.quantityEntered = entered;
    in.refund = refund;
    in.reentry = reentry;
    in.returnSale = return_sale;
    return in;
}

// Differs from kLoose in the last number alone. With 1 the item is read from the scale in mode 0
// and refused in mode 1; with 0 both modes keep the quantity that was passed in.
const weigh_Item kEnforced{"SCALE", 6, 1};
const weigh_Item kLoose{"LOOSE", 6, 0};
// The 0 in place of 6 makes this an item not sold by weight, so even a keyed weight of 1.2 is
// refused with a beep.
const weigh_Item kPlain{"PLAIN", 0, 0};
// Raw readings count ten-thousandths of the unit: 25000 becomes 2.5. That is one digit finer than
// the three decimals kept, so 12345 is 1.2345 and comes out as 1.235.
const reg::ScaleReading k25000{reg::kScaleValid, 25000};

// A keyed quantity is treated differently by direction: a sale of 4.0 is still weighed and becomes
// 2.5, while a refund of -2.0 stands without a reading. A refund or return without a keyed
// quantity is weighed, and the positive reading is negated to -2.5.
INSTANTIATE_TEST_SUITE_P(
    Sources, weigh_SourceTest,
    ::testing::Values(
        weigh_SourceCase{
            "EnforcedItemAfterTheScaleKeyIsRefused", kEnforced, weigh_input(1, 1.2), {}, false, 1.2, 0, 1},
        weigh_SourceCase{
            "EnforcedItemWithAKeyedWeightIsAccepted", kEnforced, weigh_input(15, 1.2), {}, true, 1.2, 0, 0},
        weigh_SourceCase{
            "LooseScaleItemAfterTheScaleKeyIsAccepted", kLoose, weigh_input(1, 0.75), {}, true, 0.75, 0, 0},
        weigh_SourceCase{
            "ItemNotSoldByWeightWithAWeightIsRefused", kPlain, weigh_input(15, 1.2), {}, false, 1.2, 0, 1},
        weigh_SourceCase{"EnforcedItemIsWeighed", kEnforced, weigh_input(0, 1.0), {k25000}, true, 2.5, 1, 0},
        weigh_SourceCase{"ASaleWithAKeyedQuantityIsStillWeighed",
                         kEnforced,
                         weigh_input(0, 4.0, true),
                         {k25000},
                         true,
                         2.5,
                         1,
                         0},
        weigh_SourceCase{"RefundWithAKeyedQuantityKeepsIt",
                         kEnforced,
                         weigh_input(0, -2.0, true, true),
                         {},
                         true,
                         -2.0,
                         0,
                         0},
        weigh_SourceCase{"RefundWithoutAQuantityIsWeighedNegative",
                         kEnforced,
                         weigh_input(0, 1.0, false, true),
                         {k25000},
                         true,
                         -2.5,
                         1,
                         0},
        weigh_SourceCase{"ReturnWithoutAQuantityIsWeighedNegative",
                         kEnforced,
                         weigh_input(0, 1.0, false, false, false, true),
                         {k25000},
                         true,
                         -2.5,
                         1,
                         0},
        weigh_SourceCase{
            "AReEntryIsNotWeighed", kEnforced, weigh_input(0, 1.5, false, false, true), {}, true, 1.5, 0, 0},
        weigh_SourceCase{"AWeightIsRoundedToThreeDecimals",
                         kEnforced,
                         weigh_input(0, 1.0),
                         {{reg::kScaleValid, 12345}},
                         true,
                         1.235,
                         1,
                         0},
        weigh_SourceCase{"ALooseScaleItemIsNotWeighed", kLoose, weigh_input(0, 1.0), {}, true, 1.0, 0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Scale failures ----

TEST_F(weigh_Test, ThreeFailedReadingsRefuseTheLineAfterTheScaleErrorBox) {
    make_items({kEnforced});
    // A no-weight answer in the middle uses up an attempt just as a failure does, so the three
    // together exhaust the limit.
    scale->script = {{reg::kScaleFailure, 0}, {reg::kScaleNoWeight, 0}, {reg::kScaleFailure, 0}};
    reg::RecordView record = item("SCALE");
    const reg::WeighingOutcome out = reg::WeighItemInput(context, record, weigh_input(0, 1.0));
    EXPECT_FALSE(out.accepted);
    // One entry per attempt, each passed a wait of 2. A change to the number of attempts or to the
    // wait shows up here.
    EXPECT_EQ(scale->seconds, (std::vector<int>{2, 2, 2}));
    // The entry field is cleared once per attempt, three times here, whereas the box and the beep
    // below come once for the whole failed weighing.
    EXPECT_EQ(form.entryClears, 3);
    EXPECT_EQ(form.StatusPanelText(0), "PLACE ITEM ON SCALE");
    EXPECT_EQ(error_boxes(), (std::vector<std::string>{"SCALE ERROR"}));
    EXPECT_EQ(beeps(), 1u);
    // The release command follows a reading that was taken, so a weighing that fails throughout
    // sends the scale nothing.
    EXPECT_TRUE(scale->commands.empty());
}

TEST_F(weigh_Test, AReadingAfterTwoFailuresIsTakenAndAZeroWeightIsRefused) {
    make_items({kEnforced});
    // The valid reading sits on the third and last attempt: 5000 gives 0.5. Two failures before it
    // must leave no trace in the outcome.
    scale->script = {{reg::kScaleFailure, 0}, {reg::kScaleFailure, 0}, {reg::kScaleValid, 5000}};
    reg::RecordView record = item("SCALE");
    reg::WeighingOutcome out = reg::WeighItemInput(context, record, weigh_input(0, 1.0));
    EXPECT_TRUE(out.accepted);
    EXPECT_DOUBLE_EQ(out.quantity, 0.5);

    // A valid status with weight 0 must not sell a quantity of nothing; it ends in the same box as
    // a scale failure.
    scale->script = {{reg::kScaleValid, 0}};
    out = reg::WeighItemInput(context, record, weigh_input(0, 1.0));
    EXPECT_FALSE(out.accepted);
    // One box after both calls: the first weighing recovered on its third attempt and showed none,
    // so this one comes from the zero weight.
    EXPECT_EQ(error_boxes(), (std::vector<std::string>{"SCALE ERROR"}));
}

// ---- Tares ----

struct weigh_TableTareCase {
    const char* name;
    int tareNumber;
    double gross;
    // What remains after the tare, with the sign of the gross weight or zero.
    double net;
};
void PrintTo(const weigh_TableTareCase& c, std::ostream* os) {
    *os << c.name;
}
class weigh_TableTareTest : public weigh_Test, public ::testing::WithParamInterface<weigh_TableTareCase> {};

TEST_P(weigh_TableTareTest, TakesTheTableTareOffTheWeight) {
    const weigh_TableTareCase& c = GetParam();
    // The fourth value is the price. The 1 after it selects the tare from the table, and the last
    // value is the number to look up there.
    make_items({{"BOXED", 6, 0, 2.0, 1, c.tareNumber}});
    // Two rows, so that a lookup ignoring the number is caught: 1.25 less tare 7 is 1.15, but less
    // tare 4 it would be 1.00.
    make_tares({{4, 0.25}, {7, 0.1}});
    reg::RecordView record = item("BOXED");
    const reg::WeighingOutcome out = reg::WeighItemInput(context, record, weigh_input(15, c.gross));
    EXPECT_TRUE(out.accepted);
    EXPECT_NEAR(out.quantity, c.net, 1e-9);
    // EXPECT_NEAR cannot see this, because -0.0 and 0.0 compare equal; the sign bit has to be
    // looked at separately.
    EXPECT_FALSE(std::signbit(out.quantity)) << "no minus zero"; // every case's net is 0 or more
}

// Weights smaller than the tare depend on direction. A sale of 0.08 against a tare of 0.1 keeps
// 0.08, while a refund of -0.08 would turn into +0.02 and is held at 0 instead. Number 9 has no
// row in the tare file, so nothing is taken off.
INSTANTIATE_TEST_SUITE_P(
    Tares, weigh_TableTareTest,
    ::testing::Values(weigh_TableTareCase{"TareOffTheGross", 7, 1.25, 1.15},
                      weigh_TableTareCase{"AWeightBelowTheTareStays", 7, 0.08, 0.08},
                      weigh_TableTareCase{"ARefundWeightBelowTheTareBecomesZero", 7, -0.08, 0.0},
                      weigh_TableTareCase{"AnUnknownTareNumberTakesNothing", 9, 1.25, 1.25}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(weigh_Test, ATableTareOnARefundKeepsTheSign) {
    make_items({{"BOXED", 6, 0, 2.0, 1, 7}});
    make_tares({{7, 0.1}});
    reg::RecordView record = item("BOXED");
    // The tare reduces the size of the weight whatever its sign: -1.25 moves towards zero to
    // -1.15, not away from it to -1.35.
    EXPECT_NEAR(reg::WeighItemInput(context, record, weigh_input(15, -1.25)).quantity, -1.15, 1e-9);
    // A re-entry takes no tare.
    reg::WeighingInput again = weigh_input(15, 1.25);
    // The same item and weight as a sale would give 1.15; with this flag 1.25 stays, so that a
    // line entered again does not lose the tare twice.
    again.reentry = true;
    EXPECT_NEAR(reg::WeighItemInput(context, record, again).quantity, 1.25, 1e-9);
}

TEST_F(weigh_Test, AnAskedTareThatDoesNotFitIsAskedAgainAndEscapeKeepsTheWeight) {
    // The last value, 2, makes the step ask for the tare rather than look it up, so no tare file
    // is made here.
    make_items({{"ASKED", 6, 0, 2.0, 2}});
    reg::RecordView record = item("ASKED");
    // Answers are queued before the call because the prompt takes them while the step runs. The
    // first value is the closing key, 13 for Enter and 27 for Escape.
    answer(13, "0.2");
    EXPECT_NEAR(reg::WeighItemInput(context, record, weigh_input(15, -1.0)).quantity, -0.8, 1e-9);
    ASSERT_EQ(features->prompts.size(), 1u);
    EXPECT_EQ(features->prompts[0].picture, 'f');
    EXPECT_EQ(features->prompts[0].maxLength, 8);
    EXPECT_EQ(beeps(), 0u);

    // Against a weight of 1.0, the tare 1.5 is too large and -0.5 is negative; each costs a beep
    // and another prompt. Then 0.4 fits and leaves 0.6.
    answer(13, "1.5");
    answer(13, "-0.5");
    answer(13, "0.4");
    EXPECT_NEAR(reg::WeighItemInput(context, record, weigh_input(15, 1.0)).quantity, 0.6, 1e-9);
    EXPECT_EQ(beeps(), 2u);

    // Escape ends the asking without refusing the line: the weight of 1.0 is sold whole.
    answer(27);
    EXPECT_NEAR(reg::WeighItemInput(context, record, weigh_input(15, 1.0)).quantity, 1.0, 1e-9);
}

TEST_F(weigh_Test, APendingTareAboveTheWeightIsAskedAgainThenTakenOffAndReset) {
    make_items({{"BOXED", 6, 0, 2.0, 1, 7}});
    make_tares({{7, 0.1}});
    // Larger than the weight of 0.3, so it is refused with a first beep before any prompt is
    // shown. The 0.4 typed next gives the second beep, and 0.25 is taken.
    context.PendingTare = 0.5;
    answer(13, "0.4");  // still above 0.3
    answer(13, "0.25"); // fits
    reg::RecordView record = item("BOXED");
    const reg::WeighingOutcome out = reg::WeighItemInput(context, record, weigh_input(15, 0.3));
    EXPECT_NEAR(out.quantity, 0.05, 1e-9); // the pending tare stands in for the table's
    EXPECT_EQ(beeps(), 2u);
    // Two prompts for two typed answers: the pending tare was tried without asking.
    EXPECT_EQ(features->prompts.size(), 2u);
    // The label shows the tare that was taken and then goes back to 0 with the reset, so the next
    // item does not start with a tare left over from this one.
    EXPECT_EQ(features->tareLabels, (std::vector<double>{0.25, 0.0}));
    EXPECT_EQ(context.PendingTare, 0.0);
}

TEST_F(weigh_Test, EscapeOfTheRepeatedTareEntryLeavesTheWeightWhole) {
    // This item has no tare setting of its own; a pending tare is applied all the same.
    make_items({{"LOOSE", 6, 0, 2.0}});
    context.PendingTare = 0.5;
    answer(27);
    reg::RecordView record = item("LOOSE");
    // The pending 0.5 is compared with the size of the weight, 0.3, not with -0.3. After Escape
    // the refund keeps its full quantity and its sign.
    EXPECT_NEAR(reg::WeighItemInput(context, record, weigh_input(15, -0.3)).quantity, -0.3, 1e-9);
    EXPECT_EQ(beeps(), 1u);
    EXPECT_EQ(context.PendingTare, 0.0);
}

// ---- Price and units ----

TEST_F(weigh_Test, AScaleItemWithoutAPriceIsAskedForOneAndTakesTheTerminalsUnit) {
    make_items({{"NOPRICE", 6, 0, 0.0}, {"OTHER", 6, 0, 0.0}});
    // Turns on the prompt for items whose price is 0; the other tests here sell items that have a
    // price or leave the setting alone.
    store(StoreTagField::prompt_zero_price_plu, 1);
    terminal(TermTagField::scale_uom, 2);
    answer(13, "3.49");
    reg::RecordView record = item("NOPRICE");
    reg::WeighingInput in = weigh_input(15, 1.0);
    // A unit that differs from the terminal's 2, so the check on the outcome proves it was
    // replaced and not merely passed through.
    in.scaleUom = 0x10;
    const reg::WeighingOutcome out = reg::WeighItemInput(context, record, in);
    EXPECT_TRUE(out.accepted);
    EXPECT_NEAR(record.number("PRICE"), 3.49, 1e-6); // a single-precision field
    EXPECT_EQ(out.scaleUom, 2);
    ASSERT_EQ(features->prompts.size(), 1u);
    EXPECT_EQ(features->prompts[0].tag, "price prompt");

    // A cancelled price leaves 0 and the line goes on.
    reg::RecordView other = item("OTHER");
    // No answer is queued for this second item, which is how the cancelled prompt comes about.
    EXPECT_TRUE(reg::WeighItemInput(context, other, weigh_input(15, 1.0)).accepted);
    EXPECT_DOUBLE_EQ(other.number("PRICE"), 0.0);
}

struct weigh_FuelCase {
    const char* name;
    int gasUom;
    // 8 marks the item as fuel in these cases; with 0 it is an ordinary item and the volume unit
    // must not be applied.
    int serial;
    int scaleUom;
};
void PrintTo(const weigh_FuelCase& c, std::ostream* os) {
    *os << c.name;
}
class weigh_FuelTest : public weigh_Test, public ::testing::WithParamInterface<weigh_FuelCase> {};

TEST_P(weigh_FuelTest, FuelTakesTheVolumeUnit) {
    const weigh_FuelCase& c = GetParam();
    // The zero after the code means the item is not sold by weight, so the quantity of 20.0 has to
    // pass through without a reading or a tare.
    make_items({{"FUEL", 0, 0, 1.5, 0, 0, c.serial}});
    terminal(TermTagField::gas_uom, c.gasUom);
    reg::RecordView record = item("FUEL");
    reg::WeighingInput in = weigh_input(0, 20.0);
    // A value none of the volume units uses, so a case expecting 0x40 shows that the incoming unit
    // was left alone.
    in.scaleUom = 0x40;
    const reg::WeighingOutcome out = reg::WeighItemInput(context, record, in);
    EXPECT_TRUE(out.accepted);
    EXPECT_EQ(out.scaleUom, c.scaleUom);
    EXPECT_DOUBLE_EQ(out.quantity, 20.0);
}

// Setting 1 gives unit 3 and setting 2 gives unit 4. The incoming unit survives in two ways: the
// terminal has no volume unit set, or the item is not fuel although the terminal has one.
INSTANTIATE_TEST_SUITE_P(Fuel, weigh_FuelTest,
                         ::testing::Values(weigh_FuelCase{"Gallons", 1, 8, 3},
                                           weigh_FuelCase{"Litres", 2, 8, 4},
                                           weigh_FuelCase{"NoVolumeUnit", 0, 8, 0x40},
                                           weigh_FuelCase{"NotFuel", 1, 0, 0x40}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
