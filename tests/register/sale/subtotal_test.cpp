// Tests of the subtotal: the header-total transaction types, the subtotal-discount spreading,
// the line pass (prior payments, special items, item count, deposits, food stamps), the taxes
// per tax code (minimums, shift rates, override and mix-and-match moves, compounding,
// rounding, exemptions), the tax-included extraction and the discountable base. Each runs
// over a real transaction buffer and the store record in memory.
#include <gtest/gtest.h>

#include <cmath>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <ostream>
#include <stdexcept>
#include <vector>

#include "register/data/rounding.h"
#include "register/sale/sale_hosts.h"
#include "subtotal_fixture.h"

namespace {

using reg::round_cents;
using shared::StoreTagField;
using subtotaltest::Line;

// TEST_F names the suite after its fixture class, and the parameterized fixtures below derive from
// this one to share its helpers and its context.
class Subtotal : public subtotaltest::SubtotalTest {};

// The tax code is text, not a number, because tests also pass codes such as "" and "11". Code 1 is
// the default, so a test that sets rates(1, ...) taxes these lines without naming a code.
Line item(double amount, std::string tax = "1") {
    Line l;
    l.amount = amount;
    l.tax = std::move(tax);
    return l;
}

// The percentage goes in discount and the amount is left alone, because the run works it out and
// writes it back: 10 over lines of 10.00 stores -1.00 in the line's amount.
Line percent_discount(double percent) {
    Line l;
    l.kind = 4;
    l.disctype = 4;
    l.discount = percent;
    l.dept = "";
    l.code = "";
    return l;
}

// Here the amount is the input and must be negative to lower the sale. The run keeps it and only
// spreads it over the lines before it, whereas a percent discount has its amount computed.
Line amount_discount(double amount) {
    Line l;
    l.kind = 4;
    l.disctype = 5;
    l.amount = amount;
    l.dept = "";
    l.code = "";
    return l;
}

// ---- Text lines, prior payments, transaction types ----

TEST_F(Subtotal, TextLinesOnlyLeaveEverythingZeroAndOweThePriorPayments) {
    // The text line is a copy of the payment that differs only in dept and amount. If it were
    // counted, its 7.00 would show in paymentLines or in the balance, which must be 0.00 - 5.00 =
    // -5.00.
    rates(1, 5, 8);
    Line paid;
    paid.kind = 5;
    paid.dept = "P";
    paid.amount = 5.00;
    add(paid);
    Line text = paid;
    text.dept = "X";
    text.amount = 7.00;
    add(text);
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(totals().subtotal, 0.0);
    EXPECT_EQ(totals().tax, (std::array<double, 4>{}));
    EXPECT_EQ(totals().total, 0.0);
    EXPECT_DOUBLE_EQ(totals().priorPayments, 5.00);
    EXPECT_DOUBLE_EQ(totals().paymentLines, 5.00);
    EXPECT_DOUBLE_EQ(totals().balanceDue, -5.00);
    EXPECT_EQ(totals().itemCount, 0.0);
}

TEST_F(Subtotal, EveryRunStartsFromZero) {
    rates(1, 10, 0);
    // Two runs over the same line would give 20.00 and a tax of 2.00 if any total were carried
    // over. The line is then re-priced in place, so the third run must also drop what it knew of
    // the old amount.
    const int slot = add(item(10.00));
    run();
    run();
    EXPECT_DOUBLE_EQ(totals().subtotal, 10.00);
    EXPECT_DOUBLE_EQ(totals().tax[0], 1.00);
    context.Transaction->line(slot).set_real("amount", 20.00);
    run();
    EXPECT_DOUBLE_EQ(totals().subtotal, 20.00);
    EXPECT_DOUBLE_EQ(totals().total, 22.00);
    EXPECT_DOUBLE_EQ(totals().salesAmount, 20.00);
}

// The total is both the input written to the header and the expected result; the other amounts are
// expectations only.
struct HeaderTypeCase {
    int type;
    double subtotal, tax1, tax2, total, sales, returns;
};
// GoogleTest finds PrintTo by argument-dependent lookup when it reports a parameter. Without it a
// failure would show the raw bytes of the struct.
void PrintTo(const HeaderTypeCase& c, std::ostream* os) {
    *os << "type " << c.type << " total " << c.total;
}

// Subtotal is already a test fixture, so only the parameter interface is added. TestWithParam
// would bring in a second testing::Test base.
class SubtotalHeaderType : public Subtotal, public ::testing::WithParamInterface<HeaderTypeCase> {};

// The 99.00 line is a decoy: it would change the subtotal, the item count and the sales amount if
// the lines were read for these types.
TEST_P(SubtotalHeaderType, TakesTheHeaderTotalsInsteadOfTheLines) {
    const HeaderTypeCase& c = GetParam();
    rates(1, 10, 0);
    header_int("type", c.type);
    header_real("total", c.total);
    header_real("taxable", 20.00);
    header_real("tax1", 1.00);
    header_real("tax2", 1.60);
    add(item(99.00));
    run();
    EXPECT_DOUBLE_EQ(totals().total, c.total);
    EXPECT_DOUBLE_EQ(totals().balanceDue, c.total);
    EXPECT_DOUBLE_EQ(totals().subtotal, c.subtotal);
    EXPECT_DOUBLE_EQ(totals().tax[0], c.tax1);
    EXPECT_DOUBLE_EQ(totals().tax[1], c.tax2);
    EXPECT_DOUBLE_EQ(totals().salesAmount, c.sales);
    EXPECT_DOUBLE_EQ(totals().returnsAmount, c.returns);
    EXPECT_EQ(totals().itemCount, 0.0);
}

// Types 6, 9 and 25 take only the header total and leave subtotal and taxes at 0. Types 7 and 35
// also take taxable, tax1 and tax2: 20.00 + 1.00 + 1.60 = 22.60. The sign of the total picks its
// column, so -3.00 goes to the returns and not to the sales.
INSTANTIATE_TEST_SUITE_P(Types, SubtotalHeaderType,
                         ::testing::Values(HeaderTypeCase{6, 0, 0, 0, 25.00, 25.00, 0},
                                           HeaderTypeCase{9, 0, 0, 0, -3.00, 0, -3.00},
                                           HeaderTypeCase{25, 0, 0, 0, 4.00, 4.00, 0},
                                           HeaderTypeCase{7, 20.00, 1.00, 1.60, 22.60, 22.60, 0},
                                           HeaderTypeCase{35, 20.00, 1.00, 1.60, 22.60, 22.60, 0}));

TEST_F(Subtotal, OtherTypesComputeTheLines) {
    rates(1, 10, 0);
    // The header total of 25.00 must have no effect here: the run over an empty buffer gives 0.00,
    // and one line of 10.00 at 10 % gives 11.00.
    for (const int type : {0, 1, 11, 36}) {
        header_int("type", type);
        header_real("total", 25.00);
        run();
        EXPECT_DOUBLE_EQ(totals().total, 0.0) << type;
        add(item(10.00));
        run();
        EXPECT_DOUBLE_EQ(totals().total, 11.00) << type;
        // The buffer is shared by all turns of the loop, so it is emptied; otherwise the next
        // type's first run would find the 10.00 line and not give 0.00.
        context.Transaction->set_line_count(0);
    }
}

// ---- Subtotal-discount spreading ----

TEST_F(Subtotal, PercentDiscountSharesAddUpWithTheLastLineTakingTheRounding) {
    // Ten percent of 10.00 is -1.00. Rounded on their own the shares would be -0.33 three times,
    // or -0.99, so the last line gets what is left: -1.00 + 0.66 = -0.34. The shares therefore add
    // up exactly to the discount line.
    add(item(3.33));
    add(item(3.33));
    add(item(3.34));
    const int disc = add(percent_discount(10));
    run();
    EXPECT_DOUBLE_EQ(line_real(disc, "amount"), -1.00);
    EXPECT_DOUBLE_EQ(line_real(0, "subdisc"), -0.33);
    EXPECT_DOUBLE_EQ(line_real(1, "subdisc"), -0.33);
    EXPECT_DOUBLE_EQ(line_real(2, "subdisc"), -0.34);
    EXPECT_DOUBLE_EQ(totals().subtotal, 9.00);
    EXPECT_TRUE(context.SaleHasKind4Line);
}

// One case fixes the kind of discount, the store setting and the resulting split over a 6.00 line
// and a non-discountable 4.00 line.
struct SpreadCase {
    const char* name;
    bool amountDiscount;
    bool allowOnSaleItems;
    double discountAmount; // the discount line's amount after the spreading
    double share1, share2; // the discountable line and the non-discountable one
};
void PrintTo(const SpreadCase& c, std::ostream* os) {
    *os << c.name;
}

class SubtotalSpread : public Subtotal, public ::testing::WithParamInterface<SpreadCase> {};

// An amount discount of -1.00 is split 6 to 4 over both lines even when the setting is off. A
// percentage leaves the fixed line out of its base as well as out of its shares: 10 % of 6.00 is
// -0.60. With the setting on, the base is 10.00 and both lines share -1.00.
TEST_P(SubtotalSpread, NonDiscountableLinesShareOnlyAmountDiscountsUnlessAllowed) {
    const SpreadCase& c = GetParam();
    store_value(StoreTagField::allow_discounts_on_sales_items, c.allowOnSaleItems ? 1 : 0);
    add(item(6.00));
    Line fixed = item(4.00);
    fixed.nondisc = true;
    add(fixed);
    const int disc = add(c.amountDiscount ? amount_discount(-1.00) : percent_discount(10));
    run();
    EXPECT_DOUBLE_EQ(line_real(disc, "amount"), c.discountAmount);
    EXPECT_DOUBLE_EQ(line_real(0, "subdisc"), c.share1);
    EXPECT_DOUBLE_EQ(line_real(1, "subdisc"), c.share2);
    EXPECT_DOUBLE_EQ(totals().subtotal, 10.00 + c.discountAmount);
}

// The last argument names each test after its case. GoogleTest requires these names to be unique
// and made of letters, digits and underscores, so the name fields must keep to that.
INSTANTIATE_TEST_SUITE_P(Kinds, SubtotalSpread,
                         ::testing::Values(SpreadCase{"amount", true, false, -1.00, -0.60, -0.40},
                                           SpreadCase{"percent", false, false, -0.60, -0.60, 0.0},
                                           SpreadCase{"percent_allowed", false, true, -1.00, -0.60, -0.40}),
                         [](const auto& info) { return std::string(info.param.name); });

// Discount lines take slots too, so the second group sits in slots 2 and 3. Its -5.00 is split
// over 20.00 and 5.00 as -4.00 and -1.00, and slot 0 keeps only the first discount's share.
TEST_F(Subtotal, EachDiscountCoversOnlyTheLinesSinceThePreviousOne) {
    add(item(10.00));
    const int first = add(percent_discount(10));
    add(item(20.00));
    add(item(5.00, "2"));
    const int second = add(amount_discount(-5.00));
    // Left from an earlier run: rewritten.
    context.Transaction->line(0).set_real("subdisc", -7.00);
    run();
    EXPECT_DOUBLE_EQ(line_real(first, "amount"), -1.00);
    EXPECT_DOUBLE_EQ(line_real(0, "subdisc"), -1.00);
    EXPECT_DOUBLE_EQ(line_real(2, "subdisc"), -4.00);
    EXPECT_DOUBLE_EQ(line_real(3, "subdisc"), -1.00);
    EXPECT_DOUBLE_EQ(line_real(second, "amount"), -5.00);
    // The taxable row holds amounts after the discount shares: 10.00 - 1.00 plus 20.00 - 4.00 for
    // code 1, and 5.00 - 1.00 for code 2.
    EXPECT_DOUBLE_EQ(row(reg::kTaxableRow, 1), 9.00 + 16.00);
    EXPECT_DOUBLE_EQ(row(reg::kTaxableRow, 2), 4.00);
    EXPECT_DOUBLE_EQ(totals().subtotal, 29.00);
}

TEST_F(Subtotal, NetDiscountBaseTakesIncludedTaxAndDepositOut) {
    // With this setting at 1 the percentage is taken of the net price: 11.30 includes 5 % and 8 %,
    // so the base is 11.30 / 1.13 = 10.00. At 0 it would be taken of 11.30.
    store_value(StoreTagField::subtotal_discount_calculation, 1);
    rates(1, 5, 8);
    context.Taxes.taxIncluded[1] = 1;
    context.Taxes.AnyTaxIncludedPricing = true;
    add(item(11.30));
    const int disc = add(percent_discount(10));
    run();
    // 10 % of 10.00 net; the one line's share, -1.13, is brought back to the discount.
    EXPECT_DOUBLE_EQ(line_real(disc, "amount"), -1.00);
    EXPECT_DOUBLE_EQ(line_real(0, "subdisc"), -1.00);
}

// ---- Line pass ----

struct SpecialCase {
    // The expected amounts follow the two codes: one the store has configured in the given field,
    // one on the sale line.
    const char* name;
    StoreTagField field;
    const char* storeCode; // empty: the store names no such code
    const char* lineCode;
    double tips, cashBack, surcharge, subtotal, balance;
};
void PrintTo(const SpecialCase& c, std::ostream* os) {
    *os << c.name;
}

class SubtotalSpecial : public Subtotal, public ::testing::WithParamInterface<SpecialCase> {};

// No rates are set for code 2 in this test, so the total equals the subtotal and the expected
// values show only where the 2.00 went.
TEST_P(SubtotalSpecial, SpecialItemsStayOutOfTheSubtotal) {
    const SpecialCase& c = GetParam();
    store_string(c.field, c.storeCode);
    add(item(10.00, "2"));
    Line special = item(2.00, "2");
    special.code = c.lineCode;
    add(special);
    run();
    EXPECT_DOUBLE_EQ(totals().tips, c.tips);
    EXPECT_DOUBLE_EQ(totals().cashBack, c.cashBack);
    EXPECT_DOUBLE_EQ(totals().surcharge, c.surcharge);
    EXPECT_DOUBLE_EQ(totals().subtotal, c.subtotal);
    EXPECT_DOUBLE_EQ(totals().total, c.subtotal);
    EXPECT_DOUBLE_EQ(totals().balanceDue, c.balance);
}

// Tips and surcharge stay out of the subtotal but are owed, so the balance is 12.00; cash back is
// recorded without raising the balance of 10.00. The whole code has to match, so "TIPS" is an
// ordinary item when the store names "TIP", and an empty store code does not match a line with an
// empty code.
INSTANTIATE_TEST_SUITE_P(Codes, SubtotalSpecial,
                         ::testing::Values(SpecialCase{"tips", StoreTagField::tips_product_code, "TIP", "TIP",
                                                       2.00, 0, 0, 10.00, 12.00},
                                           SpecialCase{"cashback", StoreTagField::cashback_product_code,
                                                       "CASH", "CASH", 0, 2.00, 0, 10.00, 10.00},
                                           SpecialCase{"surcharge", StoreTagField::surcharge_product_code,
                                                       "SUR", "SUR", 0, 0, 2.00, 10.00, 12.00},
                                           SpecialCase{"empty_code_matches_nothing",
                                                       StoreTagField::tips_product_code, "", "", 0, 0, 0,
                                                       12.00, 12.00},
                                           SpecialCase{"other_code", StoreTagField::tips_product_code, "TIP",
                                                       "TIPS", 0, 0, 0, 12.00, 12.00}),
                         [](const auto& info) { return std::string(info.param.name); });

// Each case changes one property of a single line of 5.00 and gives the item count that results.
struct CountCase {
    const char* name;
    int kind;
    double qty;
    int scaleUom;
    bool refund, voided;
    double count;
};
void PrintTo(const CountCase& c, std::ostream* os) {
    *os << c.name;
}

class SubtotalItemCount : public Subtotal, public ::testing::WithParamInterface<CountCase> {};

TEST_P(SubtotalItemCount, CountsUnitsOfPlainItemLines) {
    const CountCase& c = GetParam();
    Line l = item(5.00);
    l.kind = c.kind;
    l.qty = c.qty;
    l.scaleUom = c.scaleUom;
    l.refund = c.refund;
    l.voided = c.voided;
    add(l);
    run();
    EXPECT_DOUBLE_EQ(totals().itemCount, c.count);
}

// A line with scaleUom bit 0x01 or 0x20 counts as one item whatever its quantity, so 2.345 gives
// 1. Other bits do not have this effect: with 0x08 the quantity of 2.5 is counted as it stands.
// Refunds, voids and lines of kind 2 count nothing.
INSTANTIATE_TEST_SUITE_P(Lines, SubtotalItemCount,
                         ::testing::Values(CountCase{"three_units", 0, 3, 0, false, false, 3},
                                           CountCase{"weighed", 0, 2.345, 0x01, false, false, 1},
                                           CountCase{"measured", 0, 2.5, 0x20, false, false, 1},
                                           CountCase{"other_uom_bit", 0, 2.5, 0x08, false, false, 2.5},
                                           CountCase{"refund", 0, 3, 0, true, false, 0},
                                           CountCase{"void", 0, 3, 0, false, true, 0},
                                           CountCase{"hash_kind", 2, 3, 0, false, false, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// The three lines cover a deposit inside the price, a deposit on top of it and a returned deposit:
// 6 x 0.10 + 2 x 0.25 - 0.30 = 0.80, all under code 3.
TEST_F(Subtotal, DepositsGoToTheDepositCodeAndOutOfDepositInclusivePrices) {
    context.Taxes.depositTaxCode = 3;
    context.Taxes.bottleDepositIncluded[1] = 1;
    rates(1, 10, 0);
    rates(3, 0, 5);
    rates(2, 10, 0);
    Line included = item(6.60);
    included.qty = 6;
    // The deposit per unit is a float, and 0.10f is not the double 0.10. The exact cents expected
    // below hold only if the extended deposits are rounded.
    included.deposit = 0.10f;
    add(included);
    Line added = item(5.00, "2");
    added.qty = 2;
    added.deposit = 0.25f;
    add(added);
    store_string(StoreTagField::bottle_deposit_dept, "BD");
    Line returned = item(-0.30, "3");
    returned.dept = "BD";
    add(returned);
    run();
    EXPECT_DOUBLE_EQ(totals().deposit, 0.80);
    // Code 1 loses its deposit, 6.60 - 0.60 = 6.00, because bottleDepositIncluded is set for it.
    // Code 2 keeps its full 5.00, and its 0.50 of deposit comes on top.
    EXPECT_DOUBLE_EQ(row(reg::kTaxableRow, 1), 6.00);
    EXPECT_DOUBLE_EQ(row(reg::kTaxableRow, 2), 5.00);
    EXPECT_DOUBLE_EQ(row(reg::kTaxableRow, 3), 0.80);
    EXPECT_DOUBLE_EQ(row(reg::kBaseRow, 1), 6.00);
    // The base rows are laid out one per tax, so kBaseRow + 1 is the base of tax 2, the only one
    // that charges code 3: 5 % of 0.80 is 0.04.
    EXPECT_DOUBLE_EQ(row(reg::kBaseRow + 1, 3), 0.80);
    EXPECT_DOUBLE_EQ(totals().tax[0], 1.10);
    EXPECT_DOUBLE_EQ(totals().tax[1], 0.04);
    EXPECT_DOUBLE_EQ(totals().subtotal, 11.80);
}

// The disctype picks the savings total: 6, 9 or 10. The saving takes the sign of the line's
// amount, so the -8.00 line turns its 2.00 into -2.00. The same sign, without any refund flag,
// sends the line to returns, leaving 9.00 + 4.00 as sales.
TEST_F(Subtotal, SavingsFollowTheDiscountKindAndTheLineSign) {
    Line level = item(9.00);
    level.disctype = 6;
    level.discount = 1.00;
    add(level);
    Line sale = item(-8.00);
    sale.disctype = 9;
    sale.discount = 2.00;
    add(sale);
    Line volume = item(4.00);
    volume.disctype = 10;
    volume.discount = 0.50;
    add(volume);
    run();
    EXPECT_DOUBLE_EQ(totals().frequentShopperSavings, 1.00);
    EXPECT_DOUBLE_EQ(totals().onSaleSavings, -2.00);
    EXPECT_DOUBLE_EQ(totals().volumeSavings, 0.50);
    EXPECT_DOUBLE_EQ(totals().salesAmount, 13.00);
    EXPECT_DOUBLE_EQ(totals().returnsAmount, -8.00);
}

// Codes above ten, zero and missing codes all fall back to code 1, so 10.00 + 5.00 + 1.00 is taxed
// at its rate instead of being left untaxed or indexing past the table.
TEST_F(Subtotal, TaxCodesOutsideOneToTenCountAsCodeOne) {
    rates(1, 10, 0);
    add(item(10.00, "11"));
    add(item(5.00, "0"));
    add(item(1.00, ""));
    run();
    EXPECT_DOUBLE_EQ(row(reg::kTaxableRow, 1), 16.00);
    EXPECT_DOUBLE_EQ(totals().tax[0], 1.60);
    EXPECT_DOUBLE_EQ(totals().total, 17.60);
}

// Leading space and a sign are accepted, reading stops at the first character that is no digit,
// and text without a number gives 0. No range is applied here: 99 and -2 come back as they are, so
// a caller has to bring the value into range before using it as an index.
TEST(SubtotalTaxCodeText, ReadsTheLeadingNumberAsTheCLibraryDoes) {
    const std::pair<const char*, int> cases[] = {{"", 0},   {"1", 1},  {"10", 10}, {" 7", 7}, {"-2", -2},
                                                 {"+3", 3}, {"4x", 4}, {"x4", 0},  {"0", 0},  {"99", 99}};
    for (const auto& [text, value] : cases)
        EXPECT_EQ(reg::tax_code_value(text), value) << text;
}

// ---- Taxes ----

TEST_F(Subtotal, SixUnitsMoveToTheOverrideCodeAndFiveStay) {
    rates(2, 10, 0);
    rates(3, 5, 0);
    // The override starts at six units of code 2. Five units stay at 10 % for 0.50; the sixth
    // moves the whole amount, not just the last unit, to code 3 at 5 %, for 0.30.
    context.Taxes.codeOverride[2] = 3;
    for (int i = 0; i < 5; ++i)
        add(item(1.00, "2"));
    run();
    EXPECT_DOUBLE_EQ(totals().tax[0], 0.50);
    EXPECT_DOUBLE_EQ(row(reg::kTaxableRow, 2), 5.00);

    add(item(1.00, "2"));
    run();
    EXPECT_DOUBLE_EQ(row(reg::kTaxableRow, 2), 0.0);
    EXPECT_DOUBLE_EQ(row(reg::kBaseRow, 2), 0.0);
    EXPECT_DOUBLE_EQ(row(reg::kTaxableRow, 3), 6.00);
    EXPECT_DOUBLE_EQ(row(reg::kBaseRow, 3), 6.00);
    // Only the amounts move. The quantity stays with the code the lines were sold under, and the
    // subtotal is the same before and after the move.
    EXPECT_DOUBLE_EQ(row(reg::kQuantityRow, 2), 6.0);
    EXPECT_DOUBLE_EQ(totals().tax[0], 0.30);
    EXPECT_DOUBLE_EQ(totals().subtotal, 6.00);
}

struct MixCase {
    std::int16_t quantity;
    double moved;
};
void PrintTo(const MixCase& c, std::ostream* os) {
    *os << c.quantity << " units";
}

class SubtotalMixMatch : public Subtotal, public ::testing::WithParamInterface<MixCase> {};

TEST_P(SubtotalMixMatch, AGroupMovesItsBasePricedPartToTheBaseCode) {
    const MixCase& c = GetParam();
    rates(1, 10, 0);
    rates(2, 0, 0);
    reg::MixMatchSlot slot;
    slot.quantity = c.quantity;
    slot.baseQty = 6;
    slot.basePrice = 4.99f;
    slot.unitPrice = 0.99f;
    slot.baseTaxCode = "2";
    slot.unitTaxCode = "1";
    context.Sale.mixMatchSlots.push_back(slot);
    Line l = item(20.00);
    l.qty = c.quantity;
    add(l);
    run();
    EXPECT_DOUBLE_EQ(row(reg::kTaxableRow, 2), c.moved);
    EXPECT_DOUBLE_EQ(row(reg::kBaseRow, 2), c.moved);
    EXPECT_DOUBLE_EQ(row(reg::kTaxableRow, 1), round_cents(20.00 - c.moved));
    EXPECT_DOUBLE_EQ(row(reg::kQuantityRow, 1), c.quantity);
    EXPECT_DOUBLE_EQ(totals().tax[0], round_cents((20.00 - c.moved) * 0.10));
    EXPECT_DOUBLE_EQ(totals().subtotal, 20.00);
}

INSTANTIATE_TEST_SUITE_P(Groups, SubtotalMixMatch, ::testing::Values(MixCase{13, 10.97}, MixCase{5, 0.0}));

// The amounts are for a line of two units, so each has to be halved before it is compared with the
// per-unit minimum.
struct MinimumCase {
    const char* name;
    double amount;
    bool shifted, retro;
    double tax1;
};
void PrintTo(const MinimumCase& c, std::ostream* os) {
    *os << c.name;
}

class SubtotalItemMinimum : public Subtotal, public ::testing::WithParamInterface<MinimumCase> {};

// With itemFlag set the minimum of 4.00 applies per unit. A line of 7.00 is 3.50 a unit, below it:
// no tax, or the normal 10 % if the line is shifted. A line of 10.00 is above it: 2.00 exceeds 2 x
// 4.00 and is taxed at 10 %, or at 5 % when shifted. The retro flag taxes the whole 10.00 instead
// of the excess.
TEST_P(SubtotalItemMinimum, ThePerUnitMinimumDecidesTheBase) {
    const MinimumCase& c = GetParam();
    tax(1).rate[1] = 10;
    tax(1).shiftRate[1] = 5;
    tax(1).minimum[1] = 4.00;
    tax(1).itemFlag[1] = 1;
    tax(1).retroFlag[1] = c.retro ? 1 : 0;
    Line l = item(c.amount);
    l.qty = 2;
    l.shift = c.shifted ? 1 : 0;
    add(l);
    run();
    EXPECT_DOUBLE_EQ(totals().tax[0], c.tax1);
}

INSTANTIATE_TEST_SUITE_P(Lines, SubtotalItemMinimum,
                         ::testing::Values(MinimumCase{"below_not_shifted", 7.00, false, false, 0.0},
                                           MinimumCase{"below_shifted_normal_rate", 7.00, true, false, 0.70},
                                           MinimumCase{"above_part_over_minimum", 10.00, false, false, 0.20},
                                           MinimumCase{"above_retro_whole", 10.00, false, true, 1.00},
                                           MinimumCase{"above_shifted", 10.00, true, false, 0.10},
                                           MinimumCase{"above_shifted_retro", 10.00, true, true, 0.50},
                                           MinimumCase{"refund_above", -10.00, false, false, -0.20}),
                         [](const auto& info) { return std::string(info.param.name); });

// Without itemFlag the minimum is held against the code's total, so two lines of 3.00 pass a
// minimum of 4.00 together though neither does alone. The tax is 10 % of the 2.00 above it, yet
// taxBase reports the full 6.00. With the retro flag the whole 6.00 is taxed.
TEST_F(Subtotal, ACodeMinimumTaxesOnlyThePartAboveIt) {
    tax(1).rate[1] = 10;
    tax(1).minimum[1] = 4.00;
    add(item(3.00));
    run();
    EXPECT_DOUBLE_EQ(totals().tax[0], 0.0);
    EXPECT_DOUBLE_EQ(totals().taxBase[0], 0.0);
    add(item(3.00));
    run();
    EXPECT_DOUBLE_EQ(totals().tax[0], 0.20);
    EXPECT_DOUBLE_EQ(totals().taxBase[0], 6.00);
    tax(1).retroFlag[1] = 1;
    run();
    EXPECT_DOUBLE_EQ(totals().tax[0], 0.60);
}

struct CompoundCase {
    double amount, rate1, rate2;
    bool compound;
    double tax1, tax2;
};
void PrintTo(const CompoundCase& c, std::ostream* os) {
    *os << c.amount << " at " << c.rate1 << "/" << c.rate2 << (c.compound ? " compound" : "");
}

class SubtotalCompound : public Subtotal, public ::testing::WithParamInterface<CompoundCase> {};

// Compounding adds tax 1 to the base of tax 2: 8 % of 105.00 is 8.40 against 8.00 without it. For
// 19.99 the taxes are 1.00 and 9.975 % of 20.99, which is 2.09. With a zero first rate there is
// nothing to add, and a negative sale mirrors the positive one.
TEST_P(SubtotalCompound, TaxTwoIsChargedOnTaxOne) {
    const CompoundCase& c = GetParam();
    store_value(StoreTagField::compound_taxes, c.compound ? 1 : 0);
    rates(1, c.rate1, c.rate2);
    add(item(c.amount));
    run();
    EXPECT_DOUBLE_EQ(totals().tax[0], c.tax1);
    EXPECT_DOUBLE_EQ(totals().tax[1], c.tax2);
    EXPECT_DOUBLE_EQ(totals().total, round_cents(c.amount + c.tax1 + c.tax2));
}

INSTANTIATE_TEST_SUITE_P(Rates, SubtotalCompound,
                         ::testing::Values(CompoundCase{100.00, 5, 8, true, 5.00, 8.40},
                                           CompoundCase{100.00, 5, 8, false, 5.00, 8.00},
                                           CompoundCase{19.99, 5, 9.975, true, 1.00, 2.09},
                                           CompoundCase{10.00, 0, 8, true, 0.0, 0.80},
                                           CompoundCase{-100.00, 5, 8, true, -5.00, -8.40}));

TEST_F(Subtotal, CompoundingOnAZeroTaxableCodeGivesNoShare) {
    // A tips line is taxed but not taxable: its code's taxable amount stays 0.
    store_value(StoreTagField::compound_taxes, 1);
    store_string(StoreTagField::tips_product_code, "TIP");
    // Tax 2 is 8 % of 10.00 and not of 10.50: with a taxable amount of 0 there is nothing to share
    // tax 1 over, and the division is skipped. The total holds the taxes only, and the tip itself
    // enters with the balance, 1.30 + 10.00.
    rates(1, 5, 8);
    Line tip = item(10.00);
    tip.code = "TIP";
    add(tip);
    run();
    EXPECT_DOUBLE_EQ(totals().tax[0], 0.50);
    EXPECT_DOUBLE_EQ(totals().tax[1], 0.80);
    EXPECT_DOUBLE_EQ(totals().total, 1.30);
    EXPECT_DOUBLE_EQ(totals().balanceDue, 11.30);
}

// The set is the index under which the store keeps one pair of rounding settings, so each case
// configures one set and leaves the other at its defaults.
struct RoundCase {
    int set;
    bool special;
    int precision;
    double amount, rounded;
};
void PrintTo(const RoundCase& c, std::ostream* os) {
    *os << "set " << c.set << (c.special ? " special p" : " plain p") << c.precision << " " << c.amount;
}

class SubtotalRoundTax : public Subtotal, public ::testing::WithParamInterface<RoundCase> {};

// RoundTax is called directly, without a sale, because it depends only on the two store settings,
// the amount and the set.
TEST_P(SubtotalRoundTax, RoundsPerSet) {
    const RoundCase& c = GetParam();
    store_value(StoreTagField::tax_special_rounding, c.special ? 1 : 0, static_cast<std::size_t>(c.set));
    store_value(StoreTagField::tax_rounding_precision, c.precision, static_cast<std::size_t>(c.set));
    const double rounded = reg::RoundTax(context, c.amount, c.set);
    EXPECT_DOUBLE_EQ(rounded, c.rounded);
    // A negative amount that rounds to nothing is 0, not minus 0 (which prints "-0.00").
    EXPECT_EQ(std::signbit(rounded), std::signbit(c.rounded));
    // The other set keeps plain rounding.
    EXPECT_DOUBLE_EQ(reg::RoundTax(context, 1.2351, 1 - c.set), 1.24);
}

// Special rounding cuts the amount to the given number of decimals, then moves any rest beyond the
// cents away from zero. At precision 4, 1.2301 becomes 1.24 while 1.23004 loses its last digit and
// stays 1.23; at precision 2, 1.2399 is cut to 1.23. The 0.29 cases guard the cut itself: 0.29 *
// 100 is slightly below 29 in binary and must not end as 0.28.
INSTANTIATE_TEST_SUITE_P(
    Amounts, SubtotalRoundTax,
    ::testing::Values(RoundCase{0, true, 4, 1.2301, 1.24}, RoundCase{0, true, 4, 1.2300, 1.23},
                      RoundCase{0, true, 4, 1.23004, 1.23}, RoundCase{0, true, 5, 1.23004, 1.24},
                      RoundCase{0, true, 2, 1.2399, 1.23}, RoundCase{0, true, 4, 0.29, 0.29},
                      RoundCase{0, true, 2, 0.29, 0.29}, RoundCase{0, true, 4, -1.2301, -1.24},
                      RoundCase{0, true, 4, 0.0, 0.0}, RoundCase{1, true, 4, 1.2301, 1.24},
                      RoundCase{1, false, 4, 1.2301, 1.23}, RoundCase{0, false, 2, -1.2351, -1.24},
                      RoundCase{0, false, 2, -0.0025, 0.0}, RoundCase{1, true, 4, -0.00001, 0.0}));

// Set 0 serves both tax 1 and tax 3, so one pair of settings raises both from 1.231 to 1.24. Plain
// rounding would give 1.23.
TEST_F(Subtotal, SpecialRoundingAppliesToTheSaleTaxes) {
    store_value(StoreTagField::tax_special_rounding, 1, 0);
    store_value(StoreTagField::tax_rounding_precision, 4, 0);
    rates(1, 10, 0, 10);
    add(item(12.31)); // taxes of 1.231: rounded up
    run();
    EXPECT_DOUBLE_EQ(totals().tax[0], 1.24);
    EXPECT_DOUBLE_EQ(totals().tax[2], 1.24);
}

// Any text in pstexmpt frees the sale of tax 2 only. The base is cleared along with the tax, so no
// taxed amount is reported for a tax that was not charged.
TEST_F(Subtotal, AnExemptTaxAndItsBaseAreZero) {
    rates(1, 5, 8);
    header_text("pstexmpt", "R123456");
    add(item(10.00));
    run();
    EXPECT_DOUBLE_EQ(totals().tax[0], 0.50);
    EXPECT_DOUBLE_EQ(totals().taxBase[0], 10.00);
    EXPECT_EQ(totals().tax[1], 0.0);
    EXPECT_EQ(totals().taxBase[1], 0.0);
    EXPECT_DOUBLE_EQ(totals().total, 10.50);
}

// The 0.80 of tax 2 is still taken out of the 11.30 price before the exemption drops it. The
// customer therefore pays 10.50; skipping the extraction would leave the exempt tax in the
// subtotal.
TEST_F(Subtotal, AnExemptIncludedTaxStillLowersTheSubtotal) {
    rates(1, 5, 8);
    context.Taxes.taxIncluded[1] = 1;
    context.Taxes.AnyTaxIncludedPricing = true;
    header_text("pstexmpt", "R123456");
    add(item(11.30));
    run();
    EXPECT_DOUBLE_EQ(totals().tax[0], 0.50);
    EXPECT_EQ(totals().tax[1], 0.0);
    EXPECT_DOUBLE_EQ(totals().subtotal, 10.00);
    EXPECT_DOUBLE_EQ(totals().total, 10.50);
}

// The setting works as a mask of the taxes that food stamps may pay, and the case gives the amount
// they can cover.
struct FoodStampCase {
    int eligible;
    double due;
};
void PrintTo(const FoodStampCase& c, std::ostream* os) {
    *os << "tax_eligible_food_stamps " << c.eligible;
}

class SubtotalFoodStamps : public Subtotal, public ::testing::WithParamInterface<FoodStampCase> {};

// The 5.00 tendered covers the first 3.00 line and 2.00 of the second, leaving a base of 1.00 with
// taxes of 0.10 and 0.05. The amount due starts from the full 6.00; bit 1 adds tax 1 and bit 2
// adds tax 2, so 3 gives 6.15.
TEST_P(SubtotalFoodStamps, TenderedFoodStampsUntaxTheEligibleLinesInOrder) {
    const FoodStampCase& c = GetParam();
    store_value(StoreTagField::food_stamp_type, 3);
    store_value(StoreTagField::tax_forgiveness_food_stamps, 1);
    store_value(StoreTagField::tax_eligible_food_stamps, c.eligible);
    context.Sale.totals.tendered[2] = 5.00;
    rates(1, 10, 5);
    Line food = item(3.00);
    food.foodStamp = true;
    add(food);
    add(food);
    run();
    EXPECT_DOUBLE_EQ(row(reg::kBaseRow, 1), 1.00);
    EXPECT_DOUBLE_EQ(totals().tax[0], 0.10);
    EXPECT_DOUBLE_EQ(totals().tax[1], 0.05);
    EXPECT_DOUBLE_EQ(totals().foodStampDue, c.due);
    // The run uses up the tendered amount line by line, but the stored tender must survive, or the
    // next subtotal would forgive less tax.
    EXPECT_DOUBLE_EQ(context.Sale.totals.tendered[2], 5.00);
}

INSTANTIATE_TEST_SUITE_P(Eligibility, SubtotalFoodStamps,
                         ::testing::Values(FoodStampCase{0, 6.00}, FoodStampCase{1, 6.10},
                                           FoodStampCase{2, 6.05}, FoodStampCase{3, 6.15}));

// This is the same sale with the forgiveness setting left off: the tender no longer lowers the
// base, so 10 % of the whole 6.00 is charged.
TEST_F(Subtotal, FoodStampsWithoutForgivenessTaxEveryLine) {
    store_value(StoreTagField::food_stamp_type, 3);
    context.Sale.totals.tendered[2] = 5.00;
    rates(1, 10, 0);
    Line food = item(3.00);
    food.foodStamp = true;
    add(food);
    add(food);
    run();
    EXPECT_DOUBLE_EQ(totals().tax[0], 0.60);
    EXPECT_DOUBLE_EQ(totals().foodStampDue, 6.00);
}

// ---- Tax-included extraction ----

class SubtotalIncluded : public Subtotal, public ::testing::WithParamInterface<const char*> {
protected:
    // The base SetUp has to come first, so that the rates and flags are laid over the state it
    // prepares.
    void SetUp() override {
        Subtotal::SetUp();
        rates(1, 5, 8);
        context.Taxes.taxIncluded[1] = 1;
        context.Taxes.AnyTaxIncludedPricing = true;
    }
};

// Both taxes come out in one step, 11.30 / 1.13 = 10.00, and are then charged on the net amount,
// so the total returns to the shelf price.
TEST_P(SubtotalIncluded, TakesTheTaxesOutOfTheLineAmount) {
    add(item(11.30, GetParam()));
    run();
    EXPECT_DOUBLE_EQ(totals().subtotal, 10.00);
    EXPECT_DOUBLE_EQ(totals().tax[0], 0.50);
    EXPECT_DOUBLE_EQ(totals().tax[1], 0.80);
    EXPECT_DOUBLE_EQ(totals().total, 11.30);
    EXPECT_DOUBLE_EQ(totals().balanceDue, 11.30);
}

// Code "11" is outside the table and must read the included flag of code 1 as well as its rates;
// otherwise the taxes would be added on top of the 11.30.
INSTANTIATE_TEST_SUITE_P(Codes, SubtotalIncluded, ::testing::Values("1", "11"),
                         [](const auto& info) { return std::string("code_") + info.param; });

TEST_F(Subtotal, IncludedTaxesFollowTheSubtotalDiscount) {
    rates(1, 5, 8);
    context.Taxes.taxIncluded[1] = 1;
    context.Taxes.AnyTaxIncludedPricing = true;
    add(item(11.30));
    add(item(11.30));
    // The discount is a tenth of 22.60 and leaves each line at 10.17. The extraction has to work
    // on these reduced amounts: from the full prices it would take out taxes on 20.00 net.
    add(amount_discount(-2.26));
    run();
    // 22.60 less 10 % = 20.34, of which 18.00 net.
    EXPECT_DOUBLE_EQ(totals().tax[0], 0.90);
    EXPECT_DOUBLE_EQ(totals().tax[1], 1.44);
    EXPECT_DOUBLE_EQ(totals().subtotal, 18.00);
    EXPECT_DOUBLE_EQ(totals().total, 20.34);
}

// The two lines cancel out, so a share in proportion to the sum would divide by zero. The last
// line takes the whole -1.00, and no tax is extracted from what remains.
TEST_F(Subtotal, ADiscountOverLinesSummingToZeroSkipsTheProportionalStep) {
    rates(1, 5, 8);
    context.Taxes.taxIncluded[1] = 1;
    context.Taxes.AnyTaxIncludedPricing = true;
    add(item(5.00));
    add(item(-5.00));
    add(amount_discount(-1.00));
    run();
    EXPECT_DOUBLE_EQ(line_real(1, "subdisc"), -1.00);
    EXPECT_EQ(totals().tax, (std::array<double, 4>{}));
    EXPECT_DOUBLE_EQ(totals().subtotal, -1.00);
    EXPECT_DOUBLE_EQ(totals().total, -1.00);
}

// ---- Failures ----

TEST_F(Subtotal, AFailingRewardStepIsLoggedAndTheTotalsStand) {
    // A loaded customer without a customer table: the earned reward cannot be computed.
    context.Sale.customerLoaded = true;
    header_text("custcode", "C1");
    // The non-zero start value makes the reset visible: a reward from an earlier subtotal must not
    // survive a failed computation.
    context.Reward.earned = 7.0;
    rates(1, 10, 0);
    add(item(10.00));
    // The failure is logged and not returned, so the cashier's total of 11.00 is still delivered.
    EXPECT_EQ(run(), 0);
    EXPECT_TRUE(logged("calc cust reward except: "));
    EXPECT_DOUBLE_EQ(context.Reward.earned, 0.0);
    EXPECT_DOUBLE_EQ(totals().total, 11.00);
    EXPECT_DOUBLE_EQ(totals().balanceDue, 11.00);
}

TEST_F(Subtotal, NoBufferNoWork) {
    context.Transaction.reset();
    // A normal run clears the totals first. Without a buffer the run has to return before that
    // step, so this 3.00 must be left untouched.
    context.Sale.totals.total = 3.00;
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(reg::DiscountableBase(context), 0.0);
    EXPECT_DOUBLE_EQ(totals().total, 3.00);
}

// ---- Discountable base ----

struct BaseCase {
    // The calculation field chooses the gross base (0) or the net base (1), and the lines are
    // added in order to an otherwise empty sale.
    const char* name;
    int calculation;
    std::vector<Line> lines;
    double base;
};
void PrintTo(const BaseCase& c, std::ostream* os) {
    *os << c.name;
}

class SubtotalDiscountableBase : public Subtotal, public ::testing::WithParamInterface<BaseCase> {};

TEST_P(SubtotalDiscountableBase, SumsTheDiscountableItemLines) {
    const BaseCase& c = GetParam();
    store_value(StoreTagField::subtotal_discount_calculation, c.calculation);
    rates(1, 5, 8);
    // AnyTaxIncludedPricing is left unset on purpose of the shortest setup: the base is expected
    // to follow the flag of each line's own code.
    context.Taxes.taxIncluded[1] = 1;
    context.Taxes.bottleDepositIncluded[1] = 1;
    for (const Line& l : c.lines)
        add(l);
    // No run comes first: the base is computed from the lines and settings alone and does not need
    // finished totals.
    EXPECT_DOUBLE_EQ(reg::DiscountableBase(context), c.base);
}

// Code 2 has neither rates nor included tax in this suite, so a line left out of the base is left
// out for its nondisc flag only.
Line nondisc(double amount) {
    Line l = item(amount, "2");
    l.nondisc = true;
    return l;
}
// The deposit is per unit and part of the amount: 11.90 with 6 x 0.10 inside is 11.30 of goods,
// which is 10.00 net. The deposit has to come out before the division by 1.13, since dividing
// 11.90 first would give another net price.
Line with_deposit(double amount, double qty, float deposit) {
    Line l = item(amount);
    l.qty = qty;
    l.deposit = deposit;
    return l;
}

INSTANTIATE_TEST_SUITE_P(
    Sales, SubtotalDiscountableBase,
    ::testing::Values(BaseCase{"gross_skips_nondiscountable", 0, {item(10.00, "2"), nondisc(5.00)}, 10.00},
                      BaseCase{"net_takes_included_tax_out", 1, {item(11.30)}, 10.00},
                      BaseCase{"net_takes_deposit_out", 1, {with_deposit(11.90, 6, 0.10f)}, 10.00},
                      BaseCase{"gross_keeps_included_tax", 0, {item(11.30)}, 11.30},
                      BaseCase{"negative_line_lowers", 0, {item(10.00, "2"), item(-4.00, "2")}, 6.00},
                      BaseCase{"code_without_included_tax", 1, {item(10.00, "2")}, 10.00},
                      BaseCase{"code_below_one_reads_code_one", 1, {item(11.30, "0")}, 10.00},
                      BaseCase{"discount_lines_skipped", 0, {item(10.00), amount_discount(-1.00)}, 10.00},
                      BaseCase{"empty", 1, {}, 0.0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The line pass goes on from where the last one stood ----

// Every working total and tax-code total, exactly.
std::string totals_image(const reg::RegisterContext& context) {
    // The image lets two runs be compared with one string comparison. A total that is missing from
    // it could differ between a resumed and a full pass unnoticed, so a new working total belongs
    // in the list below.
    const reg::WorkingTotals& t = context.Sale.totals;
    std::string out;
    const auto put = [&out](double v) {
        // Hexadecimal output shows every bit of a double, so even a last-bit difference from
        // adding in another order is caught. The longest finite value takes about 25 characters.
        char text[40];
        std::snprintf(text, sizeof text, "%a ", v);
        out += text;
    };
    for (double v : {t.subtotal, t.total, t.balanceDue, t.priorPayments, t.tips, t.cashBack, t.surcharge,
                     t.deposit, t.foodStampDue, t.itemCount, t.savings, t.membershipYears, t.pointsValue,
                     t.paymentLines, t.salesAmount, t.returnsAmount, t.frequentShopperSavings, t.onSaleSavings,
                     t.volumeSavings})
        put(v);
    for (double v : t.tax)
        put(v);
    for (double v : t.taxBase)
        put(v);
    for (const auto& r : context.Sale.taxCodeTotals)
        for (double v : r)
            put(v);
    out += context.SaleHasKind4Line ? "kind4" : "-";
    return out;
}

// One change to the sale (or to what the pass reads) between two subtotals, and whether the
// second may go on from the first.
struct ResumeStep {
    // The steps build on each other: each change is applied to the sale the earlier ones left
    // behind.
    const char* name;
    std::function<void(subtotaltest::SubtotalTest&, reg::RegisterContext&)> change;
    bool resumes;
};
[[maybe_unused]] void PrintTo(const ResumeStep& step, std::ostream* os) { *os << step.name; }

// The using declarations make these helpers public here, so that the step lambdas can call them
// through a SubtotalResume reference. The cast from the base reference is valid because the test
// passes itself in.
class SubtotalResume : public Subtotal {
public:
    using Subtotal::add;
    using Subtotal::store_string;
    using Subtotal::tax;
};

TEST_F(SubtotalResume, EveryStepEndsWhereAFullPassEnds) {
    // Forgiveness is switched on from the start, so the later tender step changes how lines
    // already passed are taxed, not just a setting.
    store_value(StoreTagField::food_stamp_type, 3);
    store_value(StoreTagField::tax_forgiveness_food_stamps, 1);
    rates(1, 5, 8);
    rates(2, 7, 0);
    rates(6, 10, 0);
    context.Taxes.depositTaxCode = 6;
    context.Taxes.bottleDepositIncluded[2] = 1;
    tax(1).itemFlag[2] = 1;
    tax(1).minimum[2] = 1.00;
    const auto food = [](double amount) {
        Line l = item(amount);
        l.foodStamp = true;
        return l;
    };
    Line deposit = item(6.00, "2");
    deposit.qty = 6;
    deposit.deposit = 0.10f;
    Line refund = item(-2.50);
    refund.refund = true;
    Line paid;
    paid.kind = 5;
    paid.dept = "P";
    paid.amount = 4.00;
    Line tip = item(3.00);
    tip.code = "TIP";
    using F = subtotaltest::SubtotalTest;
    using C = reg::RegisterContext;
    // Appending an ordinary line, a payment or nothing lets the pass resume. It must start over
    // when something already counted could change: an earlier line, a new subtotal discount, which
    // rewrites shares on earlier lines, the tender, a tax minimum, a special code or a shorter
    // sale. The first item has no earlier line to go on from.
    const std::vector<ResumeStep> steps = {
        {"first item", [food](F& f, C&) { static_cast<SubtotalResume&>(f).add(food(3.00)); }, false},
        {"second food item", [food](F& f, C&) { static_cast<SubtotalResume&>(f).add(food(4.00)); }, true},
        {"deposit item", [deposit](F& f, C&) { static_cast<SubtotalResume&>(f).add(deposit); }, true},
        {"refund", [refund](F& f, C&) { static_cast<SubtotalResume&>(f).add(refund); }, true},
        {"prior payment", [paid](F& f, C&) { static_cast<SubtotalResume&>(f).add(paid); }, true},
        {"tip line", [tip](F& f, C&) { static_cast<SubtotalResume&>(f).add(tip); }, true},
        {"nothing changed", [](F&, C&) {}, true},
        {"an earlier line re-priced",
         [](F&, C& c) { c.Transaction->line(1).set_real("amount", 3.50); }, false},
        {"item after it", [](F& f, C&) { static_cast<SubtotalResume&>(f).add(item(9.99)); }, true},
        {"percent subtotal discount",
         [](F& f, C&) { static_cast<SubtotalResume&>(f).add(percent_discount(10)); }, false},
        {"item after the discount", [](F& f, C&) { static_cast<SubtotalResume&>(f).add(item(1.25, "2")); },
         true},
        {"food stamps tendered", [](F&, C& c) { c.Sale.totals.tendered[2] = 5.00; }, false},
        {"item with the tender kept", [food](F& f, C&) { static_cast<SubtotalResume&>(f).add(food(2.00)); },
         true},
        {"a tax minimum changed", [](F& f, C&) { static_cast<SubtotalResume&>(f).tax(1).minimum[2] = 0.50; },
         false},
        {"tips code set",
         [](F& f, C&) {
             // The line with code "TIP" has been counted as an ordinary item up to here. Naming
             // the code turns it into a tip, so the earlier result no longer holds although no
             // line was touched.
             static_cast<SubtotalResume&>(f).store_string(StoreTagField::tips_product_code, "TIP");
         },
         false},
        {"amount subtotal discount",
         [](F& f, C&) { static_cast<SubtotalResume&>(f).add(amount_discount(-2.00)); }, false},
        {"line count cut back", [](F&, C& c) { c.Transaction->set_line_count(6); }, false},
        {"item at the new end", [](F& f, C&) { static_cast<SubtotalResume&>(f).add(item(0.99)); }, true},
    };
    for (const ResumeStep& step : steps) {
        SCOPED_TRACE(step.name);
        step.change(*this, context);
        run();
        // Both the image and the resumed line count must be read before the full run, which
        // overwrites them.
        const std::string resumed = totals_image(context);
        EXPECT_EQ(reg::LinePassResumedLines(context) > 0, step.resumes);
        // The same sale subtotalled over every line, then the memo put back for the next step.
        const auto memo = context.LinePass;
        // The flag forces a pass over every line, which serves as the reference for the resumed
        // result.
        context.FullRecompute = true;
        run();
        EXPECT_EQ(resumed, totals_image(context));
        // The flag has to be cleared and the memo restored: otherwise later steps would never
        // resume, or would go on from the reference run and not from the chain of resumed ones
        // under test.
        context.FullRecompute = false;
        context.LinePass = memo;
    }
    // Cutting the sale back to six lines keeps slot 5, the tip line, and its code is set by then.
    // This shows the chain reached the special-item path and did not merely compare zeros.
    EXPECT_DOUBLE_EQ(totals().tips, 3.00);
}

} // namespace
