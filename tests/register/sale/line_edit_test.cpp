// Editing, voiding and removing sale lines, and the receipt list's selection.
#include "line_edit_fixture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "child_process.h"
#include "platform/ui/scripted_ui.h"
#include "register/data/totals_files.h"
#include "register/sale/line_edit.h"
#include "temp_dir.h"

namespace {

using platform::ui::CallKind;
using platform::ui::ModalResult;
using shared::StoreTagField;
using shared::TermTagField;

// The register's beeps (each sounds the interface's beep twice).
std::size_t edit_beeps(const testsupport::RegisterFixture& fx) {
    // Three interface calls would count as one beep, since the division drops the remainder.
    return fx.ui.calls_of(CallKind::Beep).size() / 2;
}

// ---------------------------------------------------------------------------------------------
// The void of a printed item line (print mode 0): the reversing line and the void counters

struct edit_VoidCountCase {
    // Becomes the last part of the test's name, where GoogleTest accepts letters, digits and
    // underscores but no spaces.
    const char* label;
    int cashier;
    int department_kind; // the kind of the line's department
    std::size_t counter; // offset of the single the void raises (0: none)
};
// GoogleTest finds this by argument-dependent lookup and prints the label in place of the struct's
// raw bytes.
void PrintTo(const edit_VoidCountCase& c, std::ostream* os) {
    *os << c.label;
}

class edit_VoidCount : public edit_Test, public ::testing::WithParamInterface<edit_VoidCountCase> {};

TEST_P(edit_VoidCount, AddsTheReversingLineAndCountsTheVoid) {
    const edit_VoidCountCase& c = GetParam();
    context.Cashier = c.cashier;
    // A number that no other field of the test uses, so finding it in "approver" of both lines
    // shows where that value came from.
    context.KeySecurityResult = 42;
    // A1 belongs to department 10 of kind 0. H1 is put in department 20, which SetUp created with
    // kind 2, so the item file, the department file and the stored line agree on the kind.
    if (c.department_kind != 0) add_item("H1", 5.0, [](reg::RecordView& v) { v.set_text("DEPT", "20"); });
    const std::string code = c.department_kind != 0 ? "H1" : "A1";
    store({c.department_kind, code, 2.0, 5.0, c.department_kind != 0 ? "20" : "10", "ITEM", 10.0});
    select(0);
    // Taken after the line is stored, so a difference later on can come from the void alone.
    const Bytes before = summary();

    // The second argument chooses between a void (false) and a correction (true), which marks and
    // counts differently.
    ASSERT_EQ(reg::VoidLine(context, false), 1);

    ASSERT_EQ(count(), 2);
    EXPECT_EQ(at(1).text("code"), code);
    EXPECT_EQ(at(1).real("qty"), -2.0);
    EXPECT_EQ(at(1).real("amount"), -10.0);
    EXPECT_EQ(at(1).integer("type"), c.department_kind);
    // The original and its reversing line carry the same marks, so neither looks like an ordinary
    // sale line afterwards.
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(at(i).integer("void"), 1) << i;
        EXPECT_EQ(at(i).integer("approver"), 42) << i;
        EXPECT_EQ(at(i).integer("priceover"), 0) << i;
    }
    // For the first case the single at 2730 goes up by one and the double at 2734 becomes 10.0:
    // the voided amount is counted as positive although the reversing line holds -10.0. All other
    // bytes must stay equal.
    if (c.counter == 0)
        EXPECT_TRUE(summary() == before);
    else
        EXPECT_TRUE(summary() == with_void(before, c.counter, 10.0));
    EXPECT_FALSE(context.Sale.voidingLine);
    // Points and mix-and-match each run once for the void, in this order.
    EXPECT_EQ(form.steps, (std::vector<std::string>{"points", "mixmatch"}));
}

// The first and last cases void the same line and differ in the cashier alone, so the missing
// count is due to cashier 99. Kind 2 shows that the department picks another bucket, 48 bytes
// further on.
const edit_VoidCountCase kVoidCountCases[] = {
    {"kind0_counted", 5, 0, 2730},
    {"kind2_counted_in_the_hash_bucket", 5, 2, 2778},
    {"cashier99_not_counted", 99, 0, 0},
};
INSTANTIATE_TEST_SUITE_P(Kinds, edit_VoidCount, ::testing::ValuesIn(kVoidCountCases),
                         [](const auto& info) { return std::string(info.param.label); });

// The counterpart of the plain void: the reversing line is added in the same way, but "priceover"
// is set instead of "void" and the summary file keeps its bytes.
TEST_F(edit_Test, CorrectionMarksBothLinesPriceOverAndCountsNothing) {
    store({0, "A1", 2.0, 5.0, "10", "ITEM", 10.0});
    select(0);
    const Bytes before = summary();

    ASSERT_EQ(reg::VoidLine(context, true), 1);

    ASSERT_EQ(count(), 2);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(at(i).integer("priceover"), 1) << i;
        EXPECT_EQ(at(i).integer("void"), 0) << i;
    }
    EXPECT_TRUE(summary() == before);
}

// The lock is held by a second process, so the register meets it as it would meet another program
// using the file.
class edit_LockTest : public edit_Test {
protected:
    testsupport::ChildProcess locker;
    void TearDown() override {
        // Waits for the child's reply after asking for the release, so the teardown does not run
        // on while the request is still on its way.
        if (locker.running()) {
            locker.write_line("release");
            locker.read_line();
        }
    }
};

TEST_F(edit_LockTest, TotalsLockHeldPast30SecondsVoidsWithoutCounting) {
    locker.start(testsupport::helper_path("TOTALS_LOCKER"), {terminal_dir + "/summary.dat"});
    // Reading this reply first makes sure the file is locked before the void tries to count.
    ASSERT_EQ(locker.read_line(), "locked");
    store({0, "A1", 2.0, 5.0, "10", "ITEM", 10.0});
    select(0);
    const Bytes before = summary();
    // The answer must be queued before the call, because the box comes up inside VoidLine.
    fx.ui.expect(ModalResult::Cancel); // the Retry/Cancel box of the totals helper
    const std::int64_t start = fx.clock.ticks_ms();

    ASSERT_EQ(reg::VoidLine(context, false), 1);

    // Cancel is not reached early: at least the full lock timeout has passed on the fixture's
    // clock.
    EXPECT_GE(fx.clock.ticks_ms() - start, reg::kTotalsLockTimeoutMs);
    // Failing to count does not undo the void. The sale gets its reversing line and marks, the
    // summary stays as it was, and a log line is what tells of the gap.
    ASSERT_EQ(count(), 2);
    EXPECT_EQ(at(1).real("amount"), -10.0);
    EXPECT_EQ(at(0).integer("void"), 1);
    EXPECT_TRUE(summary() == before);
    EXPECT_TRUE(logged("void line: totals not written"));
}

// Quantity times price is 10.00, but the customer was charged 9.00. The reversing line must carry
// -9.00, or the two would not cancel out; the discount fields are copied with their sign
// unchanged.
TEST_F(edit_Test, DiscountedLineIsReversedAtItsDiscountedAmount) {
    store({0, "A1", 2.0, 5.0, "10", "ITEM", 9.0}, [](const shared::SaleFields& f) {
        f.set_real("discount", 10.0);
        f.set_integer("disctype", 1);
    });
    select(0);

    ASSERT_EQ(reg::VoidLine(context, false), 1);

    ASSERT_EQ(count(), 2);
    EXPECT_EQ(at(1).real("amount"), -9.0);
    EXPECT_EQ(at(1).real("discount"), 10.0);
    EXPECT_EQ(at(1).integer("disctype"), 1);
}

// ---------------------------------------------------------------------------------------------
// Refusals: the sale stays as it was

struct edit_RefusalCase {
    const char* label;
    // Builds the sale and answers the line to select (-1: none).
    std::function<int(edit_Test&)> build;
};
void PrintTo(const edit_RefusalCase& c, std::ostream* os) {
    *os << c.label;
}

// Each case builds its own sale, so one test body can check every refusal for the same result.
class edit_VoidRefusal : public edit_Test, public ::testing::WithParamInterface<edit_RefusalCase> {};

TEST_P(edit_VoidRefusal, BeepsAndLeavesTheSale) {
    const int row = GetParam().build(*this);
    // A case that answers -1 leaves the grid without a selection, which is itself the reason for
    // that refusal.
    if (row >= 0) select(row);
    // A copy of the bytes, since the buffer itself may be changed by the call that follows.
    const std::vector<std::uint8_t> sale_before(context.Transaction->bytes().begin(),
                                                context.Transaction->bytes().end());
    const Bytes totals_before = summary();

    EXPECT_EQ(reg::VoidLine(context, false), -1);

    EXPECT_EQ(edit_beeps(fx), 1u);
    EXPECT_TRUE(std::equal(sale_before.begin(), sale_before.end(), context.Transaction->bytes().begin()));
    EXPECT_TRUE(summary() == totals_before);
    // The flag must be down after a refusal too, not just after a void that went through.
    EXPECT_FALSE(context.Sale.voidingLine);
}

const edit_RefusalCase kRefusalCases[] = {
    {"no_line_selected",
     [](edit_Test& t) {
         t.store({});
         return -1;
     }},
    {"kit_text_line",
     [](edit_Test& t) {
         t.store({});
         return t.store_text("K");
     }},
    {"rental_text_line",
     [](edit_Test& t) {
         t.store({});
         return t.store_text("R");
     }},
    {"serial_kind_4_item",
     [](edit_Test& t) {
         t.add_item("S4", 5.0, [](reg::RecordView& v) { v.set_number("SERIAL?", 4); });
         return t.store({0, "S4"});
     }},
    {"line_after_a_serial_kind_4_item",
     [](edit_Test& t) {
         t.add_item("S4", 5.0, [](reg::RecordView& v) { v.set_number("SERIAL?", 4); });
         t.store({0, "S4"});
         return t.store({});
     }},
    {"already_void",
     [](edit_Test& t) { return t.store({}, [](const shared::SaleFields& f) { f.set_integer("void", 1); }); }},
    {"later_subtotal_discount",
     [](edit_Test& t) {
         const int row = t.store({});
         t.store({4, "", 0.0, 0.0, "", "SUBTOTAL DISCOUNT", -1.0});
         return row;
     }},
};
INSTANTIATE_TEST_SUITE_P(Lines, edit_VoidRefusal, ::testing::ValuesIn(kRefusalCases),
                         [](const auto& info) { return std::string(info.param.label); });

// The reward text line is at row 1 while row 0 is selected, so its presence anywhere later in the
// sale is enough to refuse. This refusal explains itself in a box, and its lines are parted by
// carriage returns.
TEST_F(edit_Test, LodgeTarrSaleWithARewardLineRefusesWithTheWarningBox) {
    context.Client = reg::ClientEdition("the lodge tarr inn");
    store({});
    store_text("GR", "REWARD");
    select(0);

    EXPECT_EQ(reg::VoidLine(context, false), -1);

    const auto boxes = fx.ui.calls_of(CallKind::Warning);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "** Reward in Transaction **\rCannot Void Line\rVoid Sale Only");
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(at(0).integer("void"), 0);
}

// ---------------------------------------------------------------------------------------------
// Other line kinds

TEST_F(edit_Test, KindsAboveEightAreRemovedAndPrintedTextLinesStay) {
    // Once the kind 9 line at row 1 is gone, the gift-card text moves up into that row, which is
    // why the same row is selected a second time.
    store({});
    store({9, "X9", 1.0, 1.0, "", "NINE", 1.0});
    store_text("GC", "CARD 1234");
    select(1);
    ASSERT_EQ(reg::VoidLine(context, false), 1);
    EXPECT_EQ(codes(), (std::vector<std::string>{"A1", "GC"}));

    // Paper type 1 with print mode 0: the gift-card text line is marked and stays, with a beep.
    select(1);
    ASSERT_EQ(reg::VoidLine(context, false), 1);
    ASSERT_EQ(count(), 2);
    // The department is blanked as well as the line marked. The call still answers 1, although it
    // beeps and the line count does not change.
    EXPECT_EQ(at(1).text("dept"), "");
    EXPECT_EQ(at(1).integer("void"), 1);
    EXPECT_EQ(edit_beeps(fx), 1u);
}

// With paper type 0 the same kind of line is taken out of the sale, where paper type 1 in print
// mode 0 keeps it and marks it void.
TEST_F(edit_Test, TextLineOnAnInvoicePrinterIsRemoved) {
    set_terminal(TermTagField::si_paper_type, 0);
    store({});
    store_text("", "NOTE");
    select(1);
    ASSERT_EQ(reg::VoidLine(context, false), 1);
    EXPECT_EQ(count(), 1);
}

// Kinds 6 and 8 are handed to the coupon entry as functions 27 and 28 with the stored negative
// amount. The recording host adds no line, so the sale still has three lines when the manual tax
// is voided.
TEST_F(edit_Test, CouponAndManualTaxLinesAreReversedThroughTheirEntries) {
    store({6, "", 1.0, 0.0, "", "COUPON", -1.5});
    store({8, "", 1.0, 0.0, "", "COUPON 2", -2.25});
    store({7, "", 1.0, 0.0, "", "MANUAL TAX", 0.75});
    select(0);
    ASSERT_EQ(reg::VoidLine(context, false), 1);
    select(1);
    ASSERT_EQ(reg::VoidLine(context, false), 1);
    EXPECT_EQ(edit->calls, (std::vector<std::string>{"coupon -1.50 27", "coupon -2.25 28"}));

    select(2);
    ASSERT_EQ(reg::VoidLine(context, false), 1);
    // Three stored lines and the tax reversal: 0.75 is answered by a new kind 7 line of -0.75 at
    // the end.
    ASSERT_EQ(count(), 4);
    EXPECT_EQ(at(3).integer("type"), 7);
    EXPECT_EQ(at(3).real("amount"), -0.75);
}

TEST_F(edit_Test, SubtotalDiscountLineBeepsAndStays) {
    store({});
    store({4, "", 0.0, 0.0, "", "SUBTOTAL DISCOUNT", -1.0});
    select(1);
    // The discount line itself gives 1 with a beep, whereas voiding an item that comes before such
    // a line gives -1.
    ASSERT_EQ(reg::VoidLine(context, false), 1);
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(edit_beeps(fx), 1u);
}

// ---------------------------------------------------------------------------------------------
// The kitchen copy's voided lines and the key data

TEST_F(edit_Test, LinePrintedOnTheKitchenCopyGoesToTheVoidedLinesButAModifierDoesNot) {
    // "senior2" at 1 is the mark that the kitchen copy has the line. Both lines carry it, so the
    // different outcome is due to the modifier's department.
    store({}, [](const shared::SaleFields& f) { f.set_integer("senior2", 1); });
    store_text("MOD", "NO ONIONS");
    context.Transaction->line(1).set_integer("senior2", 1);
    const auto item = at(0).bytes();
    // Saved before any void, because the kept copy must equal the line as it was before its void
    // mark was set.
    const std::string item_bytes(item.begin(), item.end());

    // The modifier goes first while the list is empty, so a count of 0 shows that it added
    // nothing.
    select(1);
    ASSERT_EQ(reg::VoidLine(context, false), 1);
    EXPECT_EQ(context.Sale.voidedLines.Count(), 0u);

    select(0);
    ASSERT_EQ(reg::VoidLine(context, false), 1);
    ASSERT_EQ(context.Sale.voidedLines.Count(), 1u);
    const auto& kept = context.Sale.voidedLines[0];
    EXPECT_EQ(std::string(kept.begin(), kept.end()), item_bytes);
}

// ---------------------------------------------------------------------------------------------
// The network gift card

class edit_GiftTest : public edit_Test {
protected:
    // Row 0 holds the card's item and row 1 its text line. The store, terminal and item settings
    // are in place before the lines are stored, so a test has just to void the selected row.
    void SetUp() override {
        edit_Test::SetUp();
        set_store(StoreTagField::GC_host, 7);
        set_terminal(TermTagField::network_service, 'b');
        add_item("G1", 25.0, [](reg::RecordView& v) { v.set_number("SERIAL?", 5); });
        store({0, "G1", 1.0, 25.0, "10", "GIFT CARD", 25.0},
              [](const shared::SaleFields& f) { f.set_integer("stock", 1); });
        store_text("GC", "CARD 6001");
        select(0);
    }
};

TEST_F(edit_GiftTest, HostRefusalLeavesTheLineUntouched) {
    // The host is asked before the sale is changed. A refusal therefore leaves the line's bytes
    // equal and its text line in place, with nothing to roll back.
    edit->giftAnswer = 0;
    const auto before = at(0).bytes();
    const std::string line_before(before.begin(), before.end());

    EXPECT_EQ(reg::VoidLine(context, false), -1);

    EXPECT_EQ(edit->calls, (std::vector<std::string>{"gift GC 25.000000"}));
    const auto after = at(0).bytes();
    EXPECT_EQ(std::string(after.begin(), after.end()), line_before);
    EXPECT_EQ(count(), 2);
}

TEST_F(edit_GiftTest, ReversedCardLosesItsTextLinesAndIsVoided) {
    ASSERT_EQ(reg::VoidLine(context, false), 1);

    EXPECT_EQ(edit->calls, (std::vector<std::string>{"gift GC 25.000000"}));
    // "stock" was 1 when the line was stored, and a successful reversal clears it.
    EXPECT_EQ(at(0).integer("stock"), 0);
    EXPECT_EQ(at(0).integer("void"), 1);
    ASSERT_EQ(count(), 2); // the card's text line went, the reversing line came
    EXPECT_EQ(at(1).real("amount"), -25.0);
}

// A line of -25.00 goes the other way: it uses the refund call, with the amount made positive and
// the item's code G1 passed along. An answer of 0 stops the void here as well.
TEST_F(edit_GiftTest, NegativeAmountIsPutBackOnTheCard) {
    context.Transaction->line(0).set_real("amount", -25.0);
    edit->giftAnswer = 0;
    EXPECT_EQ(reg::VoidLine(context, false), -1);
    EXPECT_EQ(edit->calls, (std::vector<std::string>{"refund G1 GC 25.000000"}));
}

// ---------------------------------------------------------------------------------------------
// Buffered printing (print mode 1): the line is taken out with what belongs to it

class edit_BufferedTest : public edit_Test {
protected:
    // The rows are B1, MOD, M1, T1, T2 and A1. B1 names T1 as its tag-along and T1 names T2, so
    // the chain is two deep, and A1 at the end belongs to none of them.
    void SetUp() override {
        edit_Test::SetUp();
        set_terminal(TermTagField::print_mode, 1);
        set_store(StoreTagField::support_modifiers, 1);
        set_store(StoreTagField::tagalong_limit, 1);
        add_item("B1", 4.0, [](reg::RecordView& v) { v.set_text("TAGALONG", "T1"); });
        add_item("T1", 0.1, [](reg::RecordView& v) { v.set_text("TAGALONG", "T2"); });
        add_item("T2", 0.2);
        add_item("M1", 0.5, [](reg::RecordView& v) { v.set_text("MODIFIER", "SAUCE"); });
        store({0, "B1", 1.0, 4.0, "10", "BURGER", 4.0});
        store_text("MOD", "NO ONIONS");
        store({0, "M1", 1.0, 0.5, "10", "EXTRA SAUCE", 0.5});
        store({0, "T1", 1.0, 0.1, "10", "CUP", 0.1});
        store({0, "T2", 1.0, 0.2, "10", "LID", 0.2});
        store({0, "A1"});
        select(0);
    }
};

// The text modifier, the modifier item M1 and the first tag-along leave with B1. T2 is the second
// link of the chain, beyond the limit of 1, so it stays beside A1.
TEST_F(edit_BufferedTest, RemovesTheItemItsModifiersAndTagAlongsUpToTheLimit) {
    ASSERT_EQ(reg::VoidLine(context, false), 1);
    EXPECT_EQ(codes(), (std::vector<std::string>{"T2", "A1"}));
}

TEST_F(edit_BufferedTest, TagAlongLimitTwoTakesTheSecondTagAlongToo) {
    // With one more link allowed, T2 goes as well and the unrelated A1 is all that remains.
    set_store(StoreTagField::tagalong_limit, 2);
    ASSERT_EQ(reg::VoidLine(context, false), 1);
    EXPECT_EQ(codes(), (std::vector<std::string>{"A1"}));
}

// With this setting nothing is taken out: the six lines become seven. M1, T1 and T2 keep their
// places behind the inserted line and are not reversed.
TEST_F(edit_BufferedTest, AlwaysRecordVoidLineAddsTheReversingLineUnlessKitchenVideo) {
    set_terminal(TermTagField::always_record_void_line, 1);
    ASSERT_EQ(reg::VoidLine(context, false), 1);
    // The reversing line goes after the selected line and its text lines.
    EXPECT_EQ(codes(), (std::vector<std::string>{"B1", "MOD", "B1", "M1", "T1", "T2", "A1"}));
    EXPECT_EQ(at(2).real("qty"), -1.0);
    EXPECT_EQ(at(2).integer("void"), 1);

    // The recording setting is still on, yet A1 at row 6 is removed without a reversing line, so
    // kitchen video takes precedence.
    set_terminal(TermTagField::kitchen_video, 1);
    select(6);
    ASSERT_EQ(reg::VoidLine(context, false), 1);
    EXPECT_EQ(codes(), (std::vector<std::string>{"B1", "MOD", "B1", "M1", "T1", "T2"}));
}

// ---------------------------------------------------------------------------------------------
// edit_detail

struct edit_ToggleCase {
    const char* label;
    int operation;
    const char* field;
};
void PrintTo(const edit_ToggleCase& c, std::ostream* os) {
    *os << c.label;
}

class edit_Toggle : public edit_Test, public ::testing::WithParamInterface<edit_ToggleCase> {};

// The first call turns the field from 0 to 1 and the second turns it back, so the operation flips
// the stored value and does not merely set it. The text argument is empty because a shift needs no
// amount.
TEST_P(edit_Toggle, TwiceLeavesTheShiftAsItWas) {
    const edit_ToggleCase& c = GetParam();
    store({});
    select(0);
    EXPECT_EQ(reg::edit_detail(context, c.operation, ""), 1);
    EXPECT_EQ(at(0).integer(c.field), 1);
    EXPECT_EQ(reg::edit_detail(context, c.operation, ""), 1);
    EXPECT_EQ(at(0).integer(c.field), 0);
    EXPECT_TRUE(logged("edit_detail( " + std::to_string(c.operation) + ","));
}

// Pairs each operation with its own field, so a mix-up between two taxes fails in the case
// concerned.
const edit_ToggleCase kToggleCases[] = {
    {"tax1", reg::kEditTax1Shift, "tax1shift"},
    {"tax2", reg::kEditTax2Shift, "tax2shift"},
    {"tax3", reg::kEditTax3Shift, "tax3shift"},
    {"tax4", reg::kEditTax4Shift, "tax4shift"},
};
INSTANTIATE_TEST_SUITE_P(Operations, edit_Toggle, ::testing::ValuesIn(kToggleCases),
                         [](const auto& info) { return std::string(info.param.label); });

struct edit_DetailRefusalCase {
    const char* label;
    int operation;
    // For -1 a kind 0 line is stored all the same and just not selected, so the refusal is not
    // caused by an empty sale.
    int selected_kind; // the kind of the selected line (-1: no line selected)
    bool later_discount;
    bool voided;
    // Tax shifts on discount and text lines are refused in silence; the other refusals in the
    // table beep.
    bool beeps;
};
void PrintTo(const edit_DetailRefusalCase& c, std::ostream* os) {
    *os << c.label;
}

class edit_DetailRefusal : public edit_Test, public ::testing::WithParamInterface<edit_DetailRefusalCase> {};

TEST_P(edit_DetailRefusal, GivesMinusOne) {
    const edit_DetailRefusalCase& c = GetParam();
    const int row = store({std::max(0, c.selected_kind), "A1", 1.0, 5.0, c.selected_kind == 5 ? "" : "10"},
                          [&](const shared::SaleFields& f) { f.set_integer("void", c.voided ? 1 : 0); });
    if (c.later_discount) store({4, "", 0.0, 0.0, "", "SUBTOTAL DISCOUNT", -1.0});
    if (c.selected_kind >= 0) select(row);

    // "1.00" would be a usable price or quantity, so the -1 is due to the line. The price must
    // still be 5.0 afterwards, not 1.0.
    EXPECT_EQ(reg::edit_detail(context, c.operation, "1.00"), -1);

    EXPECT_EQ(edit_beeps(fx), c.beeps ? 1u : 0u);
    EXPECT_EQ(at(0).integer("tax1shift"), 0);
    EXPECT_EQ(at(0).real("price"), 5.0);
    EXPECT_TRUE(edit->calls.empty());
}

const edit_DetailRefusalCase kDetailRefusalCases[] = {
    {"price_override_without_a_selection", reg::kEditPriceOverride, -1, false, false, true},
    {"tax_shift_of_a_subtotal_discount", reg::kEditTax1Shift, 4, false, false, false},
    {"tax_shift_of_a_text_line", reg::kEditTax1Shift, 5, false, false, false},
    {"price_override_of_a_text_line", reg::kEditPriceOverride, 5, false, false, true},
    {"price_override_before_a_subtotal_discount", reg::kEditPriceOverride, 0, true, false, true},
    {"price_adjust_before_a_subtotal_discount", reg::kEditPriceAdjust, 0, true, false, true},
    {"quantity_before_a_subtotal_discount", reg::kEditQuantityAdjust, 0, true, false, true},
    {"price_override_of_a_void_line", reg::kEditPriceOverride, 0, false, true, true},
};
INSTANTIATE_TEST_SUITE_P(Cases, edit_DetailRefusal, ::testing::ValuesIn(kDetailRefusalCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(edit_Test, QuantityAdjustmentGoesToTheFeatureWithTheText) {
    store({});
    store({});
    select(0);
    EXPECT_EQ(reg::edit_detail(context, reg::kEditQuantityAdjust, "3"), 0);
    EXPECT_TRUE(edit->prompts.empty()); // the text is the quantity
    ASSERT_EQ(count(), 4);              // line 0 voided, its reversing line, the line with 3
    EXPECT_EQ(at(0).integer("void"), 1);
    EXPECT_EQ(at(3).text("code"), "A1");
    EXPECT_EQ(at(3).real("qty"), 3.0);
    EXPECT_EQ(at(3).real("amount"), 15.0);
    EXPECT_EQ(context.ReceiptGrid.currentRow, 3); // the last line is shown
}

TEST_F(edit_Test, PriceOverrideInBufferedPrintingRepricesTheLine) {
    set_terminal(TermTagField::print_mode, 1);
    store({0, "A1", 2.0, 5.0, "10", "ITEM", 10.0});
    select(0);
    EXPECT_EQ(reg::edit_detail(context, reg::kEditPriceOverride, "4.00"), 0);
    EXPECT_EQ(at(0).real("price"), 4.0);
    EXPECT_EQ(at(0).integer("priceover"), 1);
}

// The three amounts are 10.00, -10.00 and 2 x 4.00 = 8.00, which leaves the new price on the sale.
// As a correction it sets no void mark and leaves the void counters alone.
TEST_F(edit_Test, PriceOverrideInContinuousPrintingVoidsTheLineAsACorrectionAndAddsItAgain) {
    store({0, "A1", 2.0, 5.0, "10", "ITEM", 10.0});
    select(0);
    const Bytes before = summary();

    EXPECT_EQ(reg::edit_detail(context, reg::kEditPriceOverride, "4.00"), 0);

    ASSERT_EQ(count(), 3);
    EXPECT_EQ(at(0).integer("priceover"), 1);
    EXPECT_EQ(at(1).integer("priceover"), 1);
    EXPECT_EQ(at(1).real("amount"), -10.0);
    EXPECT_EQ(at(2).real("price"), 4.0);
    EXPECT_EQ(at(2).real("amount"), 8.0);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(at(i).integer("void"), 0) << i;
    EXPECT_TRUE(summary() == before);
    EXPECT_EQ(context.ReceiptGrid.currentRow, 2); // the last line is shown
}

// ---------------------------------------------------------------------------------------------
// Removing lines and the selection

TEST_F(edit_Test, RemoveLineMovesLaterLinesDownAndIgnoresTheLineCount) {
    store({0, "L0"});
    store({0, "L1"});
    store({0, "L2"});
    // Index 3 is one past the last of three lines and is ignored.
    reg::RemoveLine(context, 3, true);
    EXPECT_EQ(count(), 3);
    select(1);
    // -1 stands for the selected row, here row 1, so L1 goes. The header's count and the sale's
    // own count must both drop to 2.
    reg::RemoveLine(context, -1, true);
    EXPECT_EQ(codes(), (std::vector<std::string>{"L0", "L2"}));
    EXPECT_EQ(context.Transaction->header().integer("line_count"), 2);
    EXPECT_EQ(context.Sale.lineCount, 2);
    EXPECT_TRUE(logged("MenuPtr c"));
}

TEST_F(edit_Test, RemoveTrailingTextLinesTakesOnlyTheTextLinesRightAfterTheLine) {
    store({0, "L0"});
    store_text("E", "SERIAL 1");
    store_text("", "NOTE");
    store({0, "L3"});
    store_text("", "AFTER");
    // Earlier steps may have pumped the interface already, so the test compares the difference:
    // one pump for each of the two lines removed.
    const int pumps = fx.ui.pump_count();

    reg::RemoveTrailingTextLines(context, 0);

    // The removal stops at L3, the first line that is not text. The empty string is the text line
    // after L3, which has neither code nor department.
    EXPECT_EQ(codes(), (std::vector<std::string>{"L0", "L3", ""}));
    EXPECT_EQ(fx.ui.pump_count() - pumps, 2);
}

TEST_F(edit_Test, OpenDetailMenuSelectsTheLastRowOfACompletedSaleThenTheFirstAsked) {
    for (int i = 0; i < 4; ++i)
        store({});
    // Marks the sale as completed. Row 9 does not exist among four lines, so the last row, 3, is
    // selected.
    context.Transaction->header().set_integer("status", 1);
    reg::OpenDetailMenu(context, 9);
    EXPECT_EQ(context.ReceiptGrid.currentRow, 3);
    EXPECT_TRUE(logged("MenuPtr g"));
    // Row 1 does exist and is taken as asked. It opens on top of the first selection, and the open
    // count goes to 2.
    reg::OpenDetailMenu(context, 1);
    EXPECT_EQ(context.ReceiptGrid.currentRow, 1);
    EXPECT_EQ(context.ReceiptGrid.openCount, 2);
    EXPECT_TRUE(context.ReceiptGrid.selectionOpen);

    reg::CloseDetailMenu(context);
    // The second close finds nothing open and must not be counted again.
    reg::CloseDetailMenu(context);
    EXPECT_EQ(context.ReceiptGrid.closeCount, 1);
    EXPECT_FALSE(context.ReceiptGrid.selectionOpen);
}

} // namespace
