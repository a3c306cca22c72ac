// The quantity adjustment of a rung-up line: the prompt, the sign of returns, and the two
// print modes.
#include "line_edit_fixture.h"

#include <gtest/gtest.h>

#include <string>

#include "register/sale/quantity_adjust.h"

namespace {

using shared::TermTagField;

// Runs reg::AdjustLineQuantity on lines stored by the edit_Test fixture and checks the answer, the
// caller's buffer and the fields of the line. A test stores a line, sets the print mode, fills the
// buffer or scripts an answer, and then calls the function on a row index. Mode 1 rewrites the
// stored line and needs no selection, while the fixture's own mode voids the line and adds a new
// one, which needs the row selected first. The answer is -1 after Escape or a refused line, and 0
// otherwise, even where the line stays as it was.
class qtyadj_Test : public edit_Test {};

TEST_F(qtyadj_Test, PromptAsksForTheQuantityAndFillsTheBuffer) {
    set_terminal(TermTagField::print_mode, 1);
    store({0, "A1", 1.0, 5.0, "10", "ITEM", 5.0});
    edit->answers.push_back({13, "2"});
    std::string buffer;
    EXPECT_EQ(reg::AdjustLineQuantity(context, 0, buffer), 0);
    ASSERT_EQ(edit->prompts.size(), 1u);
    EXPECT_EQ(edit->prompts[0].prompt, "Qty:");
    EXPECT_EQ(edit->prompts[0].maxLength, 12);
    EXPECT_EQ(edit->prompts[0].tag, "QTY ADJUST");
    EXPECT_EQ(buffer, "2");
    EXPECT_EQ(at(0).real("qty"), 2.0);
    EXPECT_EQ(at(0).real("amount"), 10.0);
}

TEST_F(qtyadj_Test, EscapeAnswersMinusOneAndLeavesTheSale) {
    for (int mode : {0, 1}) {
        set_terminal(TermTagField::print_mode, mode);
        // Starts an empty sale for this pass; without it the line of mode 0 would still be there
        // in mode 1 and the count of 1 would fail.
        context.Transaction->new_transaction();
        store({0, "A1", 1.0, 5.0, "10", "ITEM", 5.0});
        select(0);
        edit->answers.clear(); // the scripted prompt ends with Escape
        std::string buffer;
        EXPECT_EQ(reg::AdjustLineQuantity(context, 0, buffer), -1) << mode;
        EXPECT_EQ(count(), 1) << mode;
        EXPECT_EQ(at(0).real("qty"), 1.0) << mode;
        EXPECT_EQ(at(0).integer("void"), 0) << mode;
    }
}

TEST_F(qtyadj_Test, PresetTextIsUsedWithoutAPrompt) {
    set_terminal(TermTagField::print_mode, 1);
    store({0, "A1", 1.0, 5.0, "10", "ITEM", 5.0});
    // A buffer that already holds text is taken as the answer, so no prompt is scripted here.
    std::string buffer = "4";
    EXPECT_EQ(reg::AdjustLineQuantity(context, 0, buffer), 0);
    EXPECT_TRUE(edit->prompts.empty());
    EXPECT_EQ(at(0).real("qty"), 4.0);
    EXPECT_EQ(at(0).real("amount"), 20.0);
}

// print_mode 1 without a group price: quantity x price in cents, the discount fields cleared.
struct qtyadj_InPlaceCase {
    const char* label;
    double oldQty;
    double price;
    const char* text;
    double qty;
    double amount;
};
// GoogleTest finds this by its parameter type and prints the label in failure messages instead of
// the raw bytes of the struct.
void PrintTo(const qtyadj_InPlaceCase& c, std::ostream* os) {
    *os << c.label;
}
class qtyadj_InPlace : public qtyadj_Test, public ::testing::WithParamInterface<qtyadj_InPlaceCase> {};

TEST_P(qtyadj_InPlace, SetsQuantityAndAmount) {
    const qtyadj_InPlaceCase& c = GetParam();
    set_terminal(TermTagField::print_mode, 1);
    // The line starts with a discount of type 1, so the zeros checked below can only come from the
    // adjustment.
    store({0, "A1", c.oldQty, c.price, "10", "ITEM", c.oldQty * c.price}, [](const shared::SaleFields& f) {
        f.set_real("discount", 10.0);
        f.set_integer("disctype", 1);
    });
    std::string buffer = c.text;
    EXPECT_EQ(reg::AdjustLineQuantity(context, 0, buffer), 0);
    EXPECT_EQ(count(), 1);
    EXPECT_DOUBLE_EQ(at(0).real("qty"), c.qty);
    EXPECT_DOUBLE_EQ(at(0).real("amount"), c.amount);
    EXPECT_EQ(at(0).real("discount"), 0.0);
    EXPECT_EQ(at(0).integer("disctype"), 0);
}

// The typed number carries no sign: "3" on a line of -2 gives -3, and -3 x 1.99 is -5.97. The last
// case gives 1.5 x 0.333 = 0.4995, which is rounded to 0.50.
const qtyadj_InPlaceCase kInPlaceCases[] = {
    {"price_1_99_times_3", 1.0, 1.99, "3", 3.0, 5.97},
    {"return_keeps_its_sign", -2.0, 1.99, "3", -3.0, -5.97},
    {"text_not_a_number_gives_0", 2.0, 1.99, "abc", 0.0, 0.0},
    {"fraction_rounded_to_cents", 1.0, 0.333, "1.5", 1.5, 0.5},
};
INSTANTIATE_TEST_SUITE_P(Cases, qtyadj_InPlace, ::testing::ValuesIn(kInPlaceCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(qtyadj_Test, InPlaceLineWithGroupPriceStaysWhenTheItemIsMissing) {
    set_terminal(TermTagField::print_mode, 1);
    // The amount 5.00 is not 2 x 3.00, so a line recalculated by plain multiplication would show
    // up as 6.00 or 12.00.
    store({0, "GONE", 2.0, 3.0, "10", "ITEM", 5.0},
          [](const shared::SaleFields& f) { f.set_real("saleqty", 2.0); });
    std::string buffer = "4";
    EXPECT_EQ(reg::AdjustLineQuantity(context, 0, buffer), 0);
    EXPECT_EQ(at(0).real("qty"), 2.0);
    EXPECT_EQ(at(0).real("amount"), 5.0);
    EXPECT_EQ(at(0).real("saleqty"), 2.0);
}

TEST_F(qtyadj_Test, ReplaceModeVoidsTheLineAndAddsItWithTheNewQuantity) {
    store({0, "A1", 1.0, 5.0, "10", "ITEM", 5.0});
    select(0);
    std::string buffer = "3";
    EXPECT_EQ(reg::AdjustLineQuantity(context, 0, buffer), 0);
    // Stops the test here if lines are lacking, since rows 1 and 2 are read next.
    ASSERT_EQ(count(), 3);
    EXPECT_EQ(at(0).integer("void"), 1);   // the old line, voided
    EXPECT_EQ(at(1).real("amount"), -5.0); // its reversing line
    EXPECT_EQ(at(1).integer("void"), 1);
    EXPECT_EQ(at(2).text("code"), "A1"); // the new line, priced from the item file
    EXPECT_EQ(at(2).real("qty"), 3.0);
    EXPECT_EQ(at(2).real("price"), 5.0);
    EXPECT_EQ(at(2).real("amount"), 15.0);
    EXPECT_EQ(at(2).integer("void"), 0);
}

TEST_F(qtyadj_Test, ReplaceModeRefusesALineThatIsNotSelected) {
    store({0, "A1", 1.0, 5.0, "10", "ITEM", 5.0});
    store({0, "A1", 1.0, 5.0, "10", "ITEM", 5.0});
    // Both lines are alike, but row 1 is selected and row 0 is asked for, so the refusal depends
    // on the row and not on the item.
    select(1);
    std::string buffer = "3";
    EXPECT_EQ(reg::AdjustLineQuantity(context, 0, buffer), -1);
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(at(0).real("qty"), 1.0);
}

TEST_F(qtyadj_Test, OtherPrintModesLeaveTheLine) {
    set_terminal(TermTagField::print_mode, 2);
    store({0, "A1", 1.0, 5.0, "10", "ITEM", 5.0});
    select(0);
    std::string buffer = "3";
    // The 0 here does not mean that the quantity changed; a caller has to read the line to know.
    EXPECT_EQ(reg::AdjustLineQuantity(context, 0, buffer), 0);
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(at(0).real("qty"), 1.0);
}

} // namespace
