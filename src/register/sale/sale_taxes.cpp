// The taxes per tax code, their rounding and the tax-included extraction (see subtotal.h).
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "register/core/register_context.h"
#include "register/data/rounding.h"
#include "register/sale/subtotal.h"
#include "register/sale/subtotal_internal.h"

namespace reg {

using subtotal_detail::code_index;
using subtotal_detail::line_at;
using subtotal_detail::LineReader;
using subtotal_detail::SubtotalSettings;

namespace {

double rc(double x) {
    return subtotal_detail::cents(x);
}

std::size_t idx(int i) {
    return static_cast<std::size_t>(i);
}

// The header's exemption texts of taxes 1..4: a tax is exempt when its text is not empty.
std::array<bool, kTaxCount> exemptions(const shared::TransactionBuffer& sale) {
    static constexpr const char* kFields[kTaxCount] = {"gstexmpt", "pstexmpt", "tax3exmpt", "tax4exmpt"};
    std::array<bool, kTaxCount> exempt{};
    const std::span<const std::uint8_t> bytes = sale.bytes();
    for (int t = 0; t < kTaxCount; ++t)
        exempt[idx(t)] = bytes[shared::sale_header_field(kFields[t]).offset] != 0;
    return exempt;
}

// The tax of one base at one rate: with the item flag the per-unit minimum was applied line by
// line; otherwise nothing below the minimum, and from it on the amount above it (all of it with
// the retro flag). `rounded_test` compares the rounded amounts (normal rates) or not (shift
// rates). `compound` is the tax-1 share added to tax 2's base.
double tax_of(double b, double rate, double minimum, bool item, bool retro, bool rounded_test,
              double compound) {
    if (b == 0.0 || rate == 0.0) return 0.0;
    if (item) return rate * (b + compound) * 0.01;
    const bool reached = rounded_test ? rc(std::fabs(b)) >= rc(minimum) : std::fabs(b) >= minimum;
    if (!reached) return 0.0;
    const double g = retro ? 0.0 : (b <= 0 ? -minimum : minimum);
    const double a = compound == 0.0 ? 0.0 : (retro ? compound : compound * (b - g) / b);
    return (b - g + a) * rate * 0.01;
}

// Moves amount u from code `from` to code `to` in the taxable row and the normal bases.
void move_amount(TaxCodeTotals& rows, int from, int to, double u) {
    const int moved_rows[] = {kTaxableRow, kBaseRow, kBaseRow + 1, kBaseRow + 2, kBaseRow + 3};
    for (const int row : moved_rows) {
        rows[idx(row)][idx(to)] = rc(rows[idx(row)][idx(to)] + u);
        rows[idx(row)][idx(from)] = rc(rows[idx(row)][idx(from)] - u);
    }
}

void move_mix_and_match(RegisterContext& context) {
    TaxCodeTotals& rows = context.Sale.taxCodeTotals;
    for (const MixMatchSlot& slot : context.Sale.mixMatchSlots) {
        const int to = tax_code_value(slot.baseTaxCode);
        const int from = tax_code_value(slot.unitTaxCode);
        if (to < 1 || to > kTaxCodes || from < 1 || from > kTaxCodes) continue;
        if (slot.quantity == 0 || slot.baseQty == 0 || slot.basePrice == 0.0f || slot.quantity < slot.baseQty)
            continue;
        const double quantity = std::fabs(static_cast<double>(slot.quantity));
        const double n = std::floor(quantity / slot.baseQty);
        const double r = quantity - slot.baseQty * n;
        double u = rc(rc(r * slot.unitPrice) + rc(n * slot.basePrice));
        if (n < 0) u = -u;
        move_amount(rows, from, to, u);
    }
}

void move_override_codes(RegisterContext& context) {
    TaxCodeTotals& rows = context.Sale.taxCodeTotals;
    const int moved_rows[] = {kTaxableRow, kBaseRow, kBaseRow + 1, kBaseRow + 2, kBaseRow + 3};
    for (int c = 1; c <= kTaxCodes; ++c) {
        const int o = static_cast<std::int8_t>(context.Taxes.codeOverride[idx(c)]);
        if (rows[kTaxableRow][idx(c)] == 0.0 || o < 1 || o > kTaxCodes || o == c) continue;
        if (rows[kQuantityRow][idx(c)] < 6) continue;
        for (const int row : moved_rows) {
            double& to = rows[idx(row)][idx(o)];
            double& from = rows[idx(row)][idx(c)];
            to = rc(to + from);
            from = 0.0;
        }
    }
}

} // namespace

void ClearTaxCodeTotals(RegisterContext& context) {
    for (auto& row : context.Sale.taxCodeTotals)
        row.fill(0.0);
}

void CalculateTaxes(RegisterContext& context) {
    const SubtotalSettings s = subtotal_detail::subtotal_settings(context);
    const TaxModel& taxes = context.Taxes;
    WorkingTotals& totals = context.Sale.totals;
    TaxCodeTotals& rows = context.Sale.taxCodeTotals;

    move_mix_and_match(context);
    move_override_codes(context);

    const bool forgive1 = s.taxEligibleFoodStamps == 1 || s.taxEligibleFoodStamps == 3;
    const bool forgive2 = s.taxEligibleFoodStamps == 2 || s.taxEligibleFoodStamps == 3;
    for (int c = 1; c <= kTaxCodes; ++c) {
        const std::size_t cu = idx(c);
        const double taxable = rows[kTaxableRow][cu];
        const double food = rows[kFoodStampRow][cu];
        totals.subtotal = rc(totals.subtotal + taxable);
        totals.foodStampDue = rc(totals.foodStampDue + food);
        const bool included = taxes.taxIncluded[cu] != 0;

        // Normal rate then shift rate of tax t (0..3); answers the normal-rate tax.
        const auto charge = [&](int t, double compound) {
            const TaxColumn& column = taxes.taxes[idx(t)];
            const bool item = column.itemFlag[cu] != 0;
            const bool retro = column.retroFlag[cu] != 0;
            const double b = rows[idx(kBaseRow + t)][cu];
            const double x = tax_of(b, column.rate[cu], column.minimum[cu], item, retro, true, compound);
            if (x != 0.0) {
                totals.taxBase[idx(t)] = rc(totals.taxBase[idx(t)] + b);
                if (!included) totals.tax[idx(t)] += x;
            }
            const double sb = rows[idx(kShiftBaseRow + t)][cu];
            const double sx = tax_of(sb, column.shiftRate[cu], column.minimum[cu], item, retro, false, 0.0);
            if (sx != 0.0) {
                totals.taxBase[idx(t)] = rc(totals.taxBase[idx(t)] + sb);
                if (!included) totals.tax[idx(t)] += sx;
            }
            return x;
        };
        // The food-stamp share of this code's tax t goes to the food-stamp due.
        const auto forgive = [&](int t, double before) {
            if (food == 0.0) return;
            const double share = taxable != 0.0 ? rc(food / taxable) : 0.0;
            const double v = rc(totals.tax[idx(t)] - before);
            if (v != 0.0) totals.foodStampDue = rc(totals.foodStampDue + rc(share * v));
        };

        double before = totals.tax[0];
        const double x1 = charge(0, 0.0);
        if (forgive1) forgive(0, before);

        const double compound =
            s.compoundTaxes && taxable != 0.0 ? rc(rows[kBaseRow + 1][cu] * x1 / taxable) : 0.0;
        before = totals.tax[1];
        charge(1, compound);
        if (forgive2) forgive(1, before);

        charge(2, 0.0);
        charge(3, 0.0);
    }

    const std::array<bool, kTaxCount> exempt = exemptions(*context.Transaction);
    for (int t = 0; t < kTaxCount; ++t) {
        if (exempt[idx(t)]) {
            totals.tax[idx(t)] = 0.0;
            totals.taxBase[idx(t)] = 0.0;
        } else {
            totals.tax[idx(t)] = RoundTax(context, totals.tax[idx(t)], t == 1 ? 1 : 0);
        }
    }
    totals.total = totals.subtotal;
    for (int t = 0; t < kTaxCount; ++t)
        totals.total = rc(totals.total + totals.tax[idx(t)]);
}

double RoundTax(const RegisterContext& context, double amount, int set) {
    const SubtotalSettings s = subtotal_detail::subtotal_settings(context);
    const std::size_t su = set == 1 ? 1 : 0;
    const double magnitude = std::fabs(amount);
    double result;
    if (!s.specialRounding[su]) {
        result = rc(magnitude);
    } else {
        const double v = magnitude * 100;
        // A tax on a cent can come out just below it (0.29 x 100 = 28.999...): the whole
        // cents are taken from v rounded to 6 decimals so that it stays on its cent.
        const double f = std::floor(std::round(v * 1e6) / 1e6);
        const int precision = s.roundingPrecision[su];
        char text[400] = {};
        if (v != 0.0)
            std::snprintf(text, sizeof text, "%.*f", precision < 0 ? 0 : std::min(precision, 300), v);
        bool up = false;
        if (const char* point = std::strchr(text, '.')) {
            for (int i = 1; i <= precision - 2 && point[i] != '\0'; ++i)
                if (point[i] != '0') {
                    up = true;
                    break;
                }
        }
        result = (up ? f + 1 : f) * 0.01;
    }
    // A negative amount below half a cent rounds to 0, never to minus zero: a coupon that
    // takes a fraction of a cent of tax off leaves the tax at 0.00, as the sale file keeps it.
    return amount < 0 && result != 0.0 ? -result : result;
}

void ExtractIncludedTaxes(RegisterContext& context) {
    const shared::TransactionBuffer& sale = *context.Transaction;
    const TaxModel& taxes = context.Taxes;
    WorkingTotals& totals = context.Sale.totals;
    TaxCodeTotals& rows = context.Sale.taxCodeTotals;
    const auto deposit_code = idx(code_index(taxes.depositTaxCode, 1));

    ClearTaxCodeTotals(context);
    double discounts = 0.0; // D
    double others = 0.0;    // S
    const int count = sale.line_count();
    for (int i = 0; i < count; ++i) {
        const LineReader line = line_at(sale, i);
        if (line.kind() == 5) continue;
        if (line.kind() == 4) {
            discounts = rc(discounts + line.amount());
            continue;
        }
        const std::size_t k = idx(code_index(tax_code_value(line.tax()), 0));
        rows[kTaxableRow][k] = rc(rows[kTaxableRow][k] + line.amount());
        rows[kQuantityRow][k] = rc(rows[kQuantityRow][k] + line.qty());
        if (taxes.bottleDepositIncluded[k] != 0 && line.deposit_per_unit() != 0.0) {
            const double d = rc(line.qty() * line.deposit_per_unit());
            rows[kTaxableRow][k] = rc(rows[kTaxableRow][k] - d);
            rows[kTaxableRow][deposit_code] = rc(rows[kTaxableRow][deposit_code] + d);
        }
        others = rc(others + line.amount());
    }
    // Subtotal discounts lower every code in proportion; with the other lines summing to 0
    // there is no proportion and the step is left out.
    if (discounts != 0.0 && others != 0.0) {
        const double p = -discounts / others * 100;
        for (int c = 1; c <= kTaxCodes; ++c) {
            double& taxable = rows[kTaxableRow][idx(c)];
            if (taxable != 0.0) taxable = taxable - taxable * p * 0.01;
        }
    }

    std::array<double, kTaxCount> extracted{};
    for (int c = 1; c <= kTaxCodes; ++c) {
        const std::size_t cu = idx(c);
        const double taxable = rows[kTaxableRow][cu];
        if (taxes.taxIncluded[cu] == 0 || taxable == 0.0) continue;
        std::array<double, kTaxCount> r{};
        double sum = 0.0;
        for (int t = 0; t < kTaxCount; ++t) {
            const TaxColumn& column = taxes.taxes[idx(t)];
            if (column.rate[cu] != 0.0 && (column.minimum[cu] == 0.0 || column.minimum[cu] <= taxable))
                r[idx(t)] = column.rate[cu];
            sum += r[idx(t)];
        }
        const double rate = rc(sum);
        if (rate == 0.0) continue;
        const double net = rc(taxable / (0.01 * rate + 1));
        for (int t = 0; t < kTaxCount; ++t)
            if (r[idx(t)] != 0.0) extracted[idx(t)] = rc(extracted[idx(t)] + rc(0.01 * net * r[idx(t)]));
    }

    const std::array<bool, kTaxCount> exempt = exemptions(sale);
    for (int t = 0; t < kTaxCount; ++t) {
        const double x = extracted[idx(t)];
        if (x == 0.0) continue;
        totals.tax[idx(t)] = rc(totals.tax[idx(t)] + x);
        totals.subtotal = rc(totals.subtotal - x);
        if (exempt[idx(t)]) totals.tax[idx(t)] = 0.0;
    }
    totals.total = totals.subtotal;
    for (int t = 0; t < kTaxCount; ++t)
        totals.total = rc(totals.total + totals.tax[idx(t)]);
}

} // namespace reg
