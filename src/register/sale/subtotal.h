// The sale's subtotal: every working total rebuilt from the transaction buffer, the working
// tax table and the store record alone (nothing carries over from one run to the next), the
// spreading of subtotal discounts over the lines they cover, the taxes per tax code and the
// discountable base of a sale.
//
// Money is rounded with round_cents after each addition, in the order given below; the
// "unrounded" steps are marked. The computation allocates nothing and touches no file (the
// points and customer-reward steps aside).
#pragma once

#include <cstddef>
#include <string_view>

#include "register/core/sale_state.h"

namespace reg {

class RegisterContext;

// Rows of the tax-code totals (SaleState::taxCodeTotals).
inline constexpr int kTaxableRow = 0;
inline constexpr int kQuantityRow = 1;
inline constexpr int kFoodStampRow = 2;
inline constexpr int kBaseRow = 3;      // tax t (1..4) at kBaseRow + t - 1
inline constexpr int kShiftBaseRow = 7; // tax t (1..4) at kShiftBaseRow + t - 1

// Recomputes every working total of the open sale and returns 0. Transaction types 6, 8, 9,
// 10, 13, 15, 17, 20-23 and 25 take the header's total; 7 and 32-35 also its taxable amount
// and taxes; every other type runs the discount spreading, the line pass, the taxes, the
// tax-included extraction and the points steps. A failure of the taxes or of a points step
// is logged and the run goes on. Nothing happens without a transaction buffer.
int CalculateSubtotal(RegisterContext& context);

// The number of lines the last CalculateSubtotal's line pass took as the pass before it left
// them instead of going over them again (0: it went over every line).
std::size_t LinePassResumedLines(const RegisterContext& context);

// Rewrites the subtotal-discount share (subdisc) of the item lines and the amount of percent
// subtotal-discount lines: each discount line covers the lines since the one before it, the
// last eligible line taking the rounding difference.
void SpreadSubtotalDiscounts(RegisterContext& context);

// The taxes over the tax-code totals the line pass filled: mix-and-match and override code
// moves, the taxes per code (minimums, shift rates, compounding, food-stamp forgiveness),
// then rounding and exemptions. May raise; CalculateSubtotal catches.
void CalculateTaxes(RegisterContext& context);

// One tax total rounded to cents with rounding set 0 (taxes 1, 3, 4) or 1 (tax 2): plain
// rounding, or with the store's special rounding up to the next cent as soon as a digit below
// the cent (up to the set's precision) is not zero. The sign is kept.
double RoundTax(const RegisterContext& context, double amount, int set);

// All 121 tax-code totals to 0.
void ClearTaxCodeTotals(RegisterContext& context);

// Takes the taxes out of the amounts of tax codes whose prices include them: the extracted
// taxes are added to the taxes and taken off the working subtotal.
void ExtractIncludedTaxes(RegisterContext& context);

// The sum of the discountable item lines (kinds 0-3 not marked non-discountable); with the
// store's subtotal_discount_calculation on, included taxes and deposits are taken out.
double DiscountableBase(const RegisterContext& context);

// The decimal value of a line's tax code text as the C library reads it ("" and junk give 0).
int tax_code_value(std::string_view text);

} // namespace reg
