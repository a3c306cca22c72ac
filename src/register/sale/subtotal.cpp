// The subtotal, the discount spreading and the discountable base (see subtotal.h).
#include "register/sale/subtotal.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "platform/binary/record_image.h"
#include "register/core/customer_reward.h"
#include "register/core/register_context.h"
#include "register/data/rounding.h"
#include "register/data/settings_files.h"
#include "register/sale/sale_hosts.h"
#include "register/sale/sale_transaction.h"
#include "register/sale/subtotal_hooks.h"
#include "register/sale/subtotal_internal.h"
#include "shared/settings/storetag_layout.h"

namespace reg {

using subtotal_detail::code_index;
using subtotal_detail::line_at;
using subtotal_detail::line_field;
using subtotal_detail::LineReader;
using subtotal_detail::LineWriter;
using subtotal_detail::rate_sum;
using subtotal_detail::SubtotalSettings;

namespace {

using shared::StoreTagField;

// The first two values are compared with a line's type byte and the next two with its disctype
// byte. Both pairs use 4 and 5, so a constant of one pair must not stand in for one of the other.
constexpr std::uint8_t kTextLine = 5;
constexpr std::uint8_t kSubtotalDiscountLine = 4;
constexpr std::uint8_t kAmountDiscount = 5;
constexpr std::uint8_t kPercentDiscountComputed = 4;
constexpr std::uint8_t kWeighedBits = 0x37;

// Every running sum here goes through this after each single addition, so binary fractions never
// pile up. Adding first and rounding once at the end can give a different cent, so the order of
// the roundings is part of the result.
double rc(double x) {
    return subtotal_detail::cents(x);
}

bool is_item(std::uint8_t kind) {
    return kind <= 3;
}

// The text of a store field up to its first zero byte, inside the store record.
std::string_view store_text(std::span<const std::uint8_t> store, StoreTagField id) {
    const platform::BinaryField& f = shared::storetag_field(id);
    // A field that reaches past the end of the record reads as empty, and for the tips, cashback
    // and surcharge codes empty means that no line matches. The view returned points into the
    // store record and must not outlive it.
    if (store.size() < f.offset + f.width) return {};
    const char* s = reinterpret_cast<const char*>(store.data() + f.offset);
    return {s, strnlen(s, f.width)};
}

std::int64_t store_number(std::span<const std::uint8_t> store, StoreTagField id, std::size_t index = 0) {
    const platform::BinaryField& f = shared::storetag_field(id);
    // A record too short for the whole field, all its elements included, gives 0, so the flags
    // read from it count as off.
    if (store.size() < f.offset + f.size()) return 0;
    return platform::read_int(store, f, index);
}

// Each branch of a transaction type that takes the header's totals instead of its lines:
// 1 the total only, 2 also the taxable amount and the taxes, 0 the lines are computed.
int header_totals_kind(int type) {
    switch (type) {
    case 6:
    case 8:
    case 9:
    case 10:
    case 13:
    case 15:
    case 17:
    case 20:
    case 21:
    case 22:
    case 23:
    case 25:
        return 1;
    case 7:
    case 32:
    case 33:
    case 34:
    case 35:
        return 2;
    default:
        return 0;
    }
}

void take_header_totals(RegisterContext& context, int kind) {
    WorkingTotals& totals = context.Sale.totals;
    const shared::ConstSaleFields header = std::as_const(*context.Transaction).header();
    totals.total = header.real("total");
    // A total of exactly 0 touches neither the sales nor the returns amount.
    if (totals.total > 0) totals.salesAmount = totals.total;
    if (totals.total < 0) totals.returnsAmount = totals.total;
    totals.balanceDue = totals.total;
    if (kind == 2) {
        totals.subtotal = header.real("taxable");
        totals.tax[0] = header.real("tax1");
        totals.tax[1] = header.real("tax2");
        totals.tax[2] = header.real("tax3");
        totals.tax[3] = header.real("tax4");
    }
}

// Runs one guarded step: a failure is logged with the step's text and the run goes on.
template <class Step> void guarded(RegisterContext& context, const char* what, Step step) {
    // Whatever the step had already written before it failed stays in place; nothing is rolled
    // back. Each caller wraps one step, so a failure in the taxes still lets the points steps run.
    try {
        step();
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string(what) + e.what());
    } catch (...) {
        context.LogDiagnostic(std::string(what) + "unknown error");
    }
}

// Adds a to the normal or shift base of tax t (0..3) of code k.
void add_base(TaxCodeTotals& rows, int t, int k, bool shift, double a) {
    // With t = 1, a normal amount goes to row 3 + 1 = 4 and a shifted one to row 7 + 1 = 8. Here t
    // counts from 0, while the taxes are numbered from 1.
    double& cell =
        rows[static_cast<std::size_t>((shift ? kShiftBaseRow : kBaseRow) + t)][static_cast<std::size_t>(k)];
    cell = rc(cell + a);
}

// One pass of the tax bases of a line: amount a under code k.
void add_tax_bases(const TaxModel& taxes, TaxCodeTotals& rows, const LineReader& line, int k, double a) {
    // line_field runs at compile time only, so the names have to be constants and the four reads
    // below are written out with fixed indexes instead of a loop.
    static constexpr const char* kShiftFields[kTaxCount] = {"tax1shift", "tax2shift", "tax3shift",
                                                            "tax4shift"};
    const std::uint8_t shift[kTaxCount] = {
        line.byte(line_field(kShiftFields[0])), line.byte(line_field(kShiftFields[1])),
        line.byte(line_field(kShiftFields[2])), line.byte(line_field(kShiftFields[3]))};
    const auto ku = static_cast<std::size_t>(k);
    for (int t = 0; t < kTaxCount; ++t) {
        const TaxColumn& column = taxes.taxes[static_cast<std::size_t>(t)];
        const bool shifted = shift[t] != 0;
        // Without the item flag the per-unit minimum does not apply, and the amount goes whole to
        // the normal or shift row.
        if (column.itemFlag[ku] == 0) {
            add_base(rows, t, k, shifted, a);
            continue;
        }
        // A quantity of 0 is taken as 1 to keep the division defined. The absolute value lets a
        // return meet the same minimum as the sale it mirrors.
        const double q = line.qty() != 0.0 ? line.qty() : 1.0;
        const double unit = std::fabs(rc(a / q));
        const double minimum = column.minimum[ku];
        if (unit < minimum) {
            // Below the per-unit minimum: only a shifted line is taxed, at the normal rate.
            if (shifted) add_base(rows, t, k, false, a);
            continue;
        }
        // Without the retro flag only the part above the minimum is taxed, with it the whole
        // amount. For 2 units at 250.00 and a minimum of 110.00, the unit price is 125.00, m is
        // 220.00 and the base is 30.00; a return of -250.00 gives -30.00.
        if (column.retroFlag[ku] == 0) {
            const double m = rc(std::fabs(q) * minimum);
            a = a > 0 ? rc(a - m) : rc(a + m);
        }
        add_base(rows, t, k, shifted, a);
    }
}

// The line pass over lines `from` on: the working totals and the tax-code totals from the
// lines. `food_stamps` is the food-stamp tender still to forgive tax on, and what is left of it
// at the end. Answers the number of lines counted (neither text nor subtotal-discount lines).
int line_pass(RegisterContext& context, const SubtotalSettings& s, double& food_stamps, int from) {
    const shared::TransactionBuffer& sale = *context.Transaction;
    const TaxModel& taxes = context.Taxes;
    WorkingTotals& totals = context.Sale.totals;
    TaxCodeTotals& rows = context.Sale.taxCodeTotals;
    // The deposit code goes through the same clamp as the line codes, so it is a valid column even
    // when the setting is 0 or too large.
    const int deposit_code = code_index(taxes.depositTaxCode, 1);
    const auto du = static_cast<std::size_t>(deposit_code);
    int counted = 0;
    const int count = sale.line_count();
    for (int i = from; i < count; ++i) {
        const LineReader line = line_at(sale, i);
        const std::uint8_t kind = line.kind();
        // Text lines are left out of the count, so a sale holding nothing else returns 0 and
        // CalculateSubtotal skips the taxes.
        if (kind == kTextLine) {
            if (!line.dept().empty() && line.dept().front() == 'P')
                totals.priorPayments = rc(totals.priorPayments + line.amount());
            continue;
        }
        if (kind == kSubtotalDiscountLine) {
            // The line's amount is not added here: SpreadSubtotalDiscounts has already put it into
            // the subdisc of the covered lines, and adding it again would take the discount twice.
            context.SaleHasKind4Line = true;
            continue;
        }
        const double amount = line.amount();
        const double subdisc = line.subdisc();
        const double qty = line.qty();
        // Only kind 0 lines that are neither refund nor void count as items. When one of the
        // masked bits is set, the line counts as one item whatever its quantity: 1.37 adds 1,
        // while an unmarked line of 3 adds 3.
        if (kind == 0 && line.byte(line_field("refund")) == 0 && line.byte(line_field("void")) == 0)
            totals.itemCount += (line.byte(line_field("scale_uom")) & kWeighedBits) != 0 ? 1.0 : qty;

        // Blank, junk and negative codes become 1 and so do codes above the highest, which keeps
        // every row access below in range.
        const int c = code_index(tax_code_value(line.tax()), 1);
        const auto cu = static_cast<std::size_t>(c);

        bool special = false;
        const std::string_view code = line.code();
        // The empty check matters because a line without a code would otherwise match an unset
        // product code. A match keeps the line out of the taxable and quantity rows only; the
        // steps further down still see it.
        if (!s.tipsCode.empty() && code == s.tipsCode) {
            totals.tips = rc(totals.tips + amount);
            special = true;
        }
        if (!s.cashbackCode.empty() && code == s.cashbackCode) {
            totals.cashBack = rc(totals.cashBack + amount);
            special = true;
        }
        if (!s.surchargeCode.empty() && code == s.surchargeCode) {
            totals.surcharge = rc(totals.surcharge + amount);
            special = true;
        }
        if (!special) {
            rows[kTaxableRow][cu] = rc(rows[kTaxableRow][cu] + (amount + subdisc));
            rows[kQuantityRow][cu] = rc(rows[kQuantityRow][cu] + qty);
        }
        if (line.dept() == s.depositDept) totals.deposit = rc(totals.deposit + amount);

        double d = 0.0;
        const double per_unit = line.deposit_per_unit();
        if (per_unit != 0.0) {
            // The deposit is booked under its own tax code. When the line's price already includes
            // it, it also comes off the line's own code, so that it is counted once: 6 bottles at
            // 0.05 move 0.30 from one code to the other.
            d = rc(qty * per_unit);
            totals.deposit = rc(totals.deposit + d);
            rows[kTaxableRow][du] = rc(rows[kTaxableRow][du] + d);
            if (taxes.bottleDepositIncluded[cu] != 0) rows[kTaxableRow][cu] = rc(rows[kTaxableRow][cu] - d);
        }

        const bool eligible = line.byte(line_field("sale")) != 0;
        if (eligible) rows[kFoodStampRow][cu] = rc(rows[kFoodStampRow][cu] + (amount + subdisc));

        double* savings = nullptr;
        switch (line.disctype()) {
        case 6:
        case 7:
            savings = &totals.frequentShopperSavings;
            break;
        case 9:
            savings = &totals.onSaleSavings;
            break;
        case 10:
            savings = &totals.volumeSavings;
            break;
        default:
            break;
        }
        // The discount follows the sign of the line, so a returned item takes back the savings its
        // sale had added.
        if (savings) *savings = rc(*savings + (amount >= 0 ? line.discount() : -line.discount()));

        // The discount share is negative for a normal discount, so net is what the line costs
        // after it: 10.00 with a share of -0.67 gives 9.33.
        double net = rc(amount + subdisc);
        // The tender is used up in line order. With 5.00 to forgive and eligible lines of 3.00 and
        // 4.00, the first is left with no taxable amount and passes 2.00 on, and the second keeps
        // 2.00 to tax.
        if (food_stamps != 0.0 && eligible) {
            if (food_stamps <= net) {
                net = rc(net - food_stamps);
                food_stamps = 0.0;
            } else {
                food_stamps = rc(food_stamps - net);
                net = 0.0;
            }
        }

        // An included deposit leaves the line's own base here because the next step taxes it under
        // the deposit code; without the subtraction it would be in both bases.
        add_tax_bases(taxes, rows, line, c, taxes.bottleDepositIncluded[cu] != 0 ? rc(net - d) : net);
        if (d != 0.0) add_tax_bases(taxes, rows, line, deposit_code, d);

        // Sales and returns take the plain amount, before any subtotal discount share.
        if (amount > 0) totals.salesAmount = rc(totals.salesAmount + amount);
        if (amount < 0) totals.returnsAmount = rc(totals.returnsAmount + amount);

        // The signed reading shuts out bytes of 128 and above, so only 16 to 127 pass. The upper
        // four bits are then multiplied by the quantity: a byte of 0x25 with quantity 1 adds 2.
        const auto points = static_cast<std::int8_t>(line.byte(line_field("pts_item")));
        if ((is_item(kind) || kind == 7) && line.byte(line_field("stock")) != 0 && points > 15)
            totals.membershipYears += static_cast<double>(static_cast<std::uint8_t>(points) >> 4) * qty;
        ++counted;
    }
    return counted;
}

// The working totals the line pass adds to (every other total it leaves alone).
void copy_line_pass_totals(const WorkingTotals& from, WorkingTotals& to) {
    // This list has to name each working total that line_pass adds to. One missing here would lose
    // the share of the remembered lines whenever a pass goes on from the memo.
    to.priorPayments = from.priorPayments;
    to.itemCount = from.itemCount;
    to.tips = from.tips;
    to.cashBack = from.cashBack;
    to.surcharge = from.surcharge;
    to.deposit = from.deposit;
    to.frequentShopperSavings = from.frequentShopperSavings;
    to.onSaleSavings = from.onSaleSavings;
    to.volumeSavings = from.volumeSavings;
    to.salesAmount = from.salesAmount;
    to.returnsAmount = from.returnsAmount;
    to.membershipYears = from.membershipYears;
}

// The parts of the working tax table the line pass reads.
bool same_line_pass_taxes(const TaxModel& a, const TaxModel& b) {
    // Rates are left out on purpose of the comparison's scope: line_pass does not read them, so a
    // changed rate does not force a new pass. A tax field newly read by line_pass has to be
    // compared here too.
    if (a.depositTaxCode != b.depositTaxCode || a.bottleDepositIncluded != b.bottleDepositIncluded) return false;
    for (int t = 0; t < kTaxCount; ++t) {
        const TaxColumn& x = a.taxes[static_cast<std::size_t>(t)];
        const TaxColumn& y = b.taxes[static_cast<std::size_t>(t)];
        if (x.minimum != y.minimum || x.itemFlag != y.itemFlag || x.retroFlag != y.retroFlag) return false;
    }
    return true;
}

} // namespace

// Where the last line pass stood after the lines it went over, and what it read besides them:
// a pass over the same lines with more after them goes on from there. The line pass starts
// from zero totals every time, so the state after a run of lines depends on those lines and
// these inputs alone.
struct LinePassMemo {
    // Full byte copies of the lines, as they stood after the discounts were spread, so a changed
    // subdisc shows up as a difference like any other edit.
    std::vector<std::vector<std::uint8_t>> lines;
    double foodStampsIn = 0.0;
    // Owned copies, because the settings hold only views into the store record.
    std::string depositDept, tipsCode, cashbackCode, surchargeCode;
    TaxModel taxes;
    WorkingTotals totals;
    TaxCodeTotals rows{};
    double foodStampsLeft = 0.0;
    int counted = 0;
    bool kind4 = false;
    std::size_t resumedFrom = 0; // the lines the last pass took from here

    // How many of the sale's first lines the memo holds as they now stand, when it was made
    // with these inputs (0 when it does not apply).
    std::size_t lines_still_current(const RegisterContext& context, const SubtotalSettings& s,
                                    double food_stamps) const {
        const shared::TransactionBuffer& sale = *context.Transaction;
        // An empty memo and a sale that has become shorter both give 0. The remembered state
        // covers all its lines together, so it cannot be cut back to fewer of them.
        if (lines.empty() || lines.size() > static_cast<std::size_t>(sale.line_count())) return 0;
        if (foodStampsIn != food_stamps || depositDept != s.depositDept || tipsCode != s.tipsCode ||
            cashbackCode != s.cashbackCode || surchargeCode != s.surchargeCode ||
            !same_line_pass_taxes(taxes, context.Taxes))
            return 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::span<const std::uint8_t> line = sale.line(static_cast<int>(i)).bytes();
            if (!std::equal(line.begin(), line.end(), lines[i].begin(), lines[i].end())) return 0;
        }
        return lines.size();
    }
};

namespace {

// The line pass over the whole sale: it goes on from the memo of the last pass when the sale's
// first lines are still the ones that pass went over (a scan adds a line at the end), and over
// every line otherwise (a line changed: a re-priced mix-and-match group, a discount spread
// over the lines, a void). Answers the lines counted.
int resumable_line_pass(RegisterContext& context, const SubtotalSettings& s, double food_stamps) {
    const shared::TransactionBuffer& sale = *context.Transaction;
    // Dropping the memo as well as skipping it means that the next ordinary run also starts from
    // the first line.
    if (context.FullRecompute) {
        context.LinePass.reset();
        return line_pass(context, s, food_stamps, 0);
    }
    if (!context.LinePass) context.LinePass = std::make_shared<LinePassMemo>();
    LinePassMemo& memo = *context.LinePass;
    const double food_stamps_in = food_stamps;
    const std::size_t from = memo.lines_still_current(context, s, food_stamps);
    memo.resumedFrom = from;
    int counted = 0;
    // The state put back must be complete before line_pass runs, since that only adds to it. With
    // 5 lines remembered and a sixth scanned, the pass starts at index 5 and its count is added to
    // the remembered one.
    if (from > 0) {
        copy_line_pass_totals(memo.totals, context.Sale.totals);
        context.Sale.taxCodeTotals = memo.rows;
        context.SaleHasKind4Line = memo.kind4;
        food_stamps = memo.foodStampsLeft;
        counted = memo.counted;
    } else {
        memo.lines.clear();
        memo.foodStampsIn = food_stamps_in;
        memo.depositDept = s.depositDept;
        memo.tipsCode = s.tipsCode;
        memo.cashbackCode = s.cashbackCode;
        memo.surchargeCode = s.surchargeCode;
        memo.taxes = context.Taxes;
    }
    counted += line_pass(context, s, food_stamps, static_cast<int>(from));
    for (int i = static_cast<int>(from); i < sale.line_count(); ++i) {
        const std::span<const std::uint8_t> line = sale.line(i).bytes();
        memo.lines.emplace_back(line.begin(), line.end());
    }
    // The state is saved right after the line pass, before CalculateTaxes moves amounts between
    // tax codes. Saved any later, those moves would be carried into the next resumed pass.
    copy_line_pass_totals(context.Sale.totals, memo.totals);
    memo.rows = context.Sale.taxCodeTotals;
    memo.kind4 = context.SaleHasKind4Line;
    memo.foodStampsLeft = food_stamps;
    memo.counted = counted;
    return counted;
}

} // namespace

std::size_t LinePassResumedLines(const RegisterContext& context) {
    return context.LinePass ? context.LinePass->resumedFrom : 0;
}

namespace subtotal_detail {

SubtotalSettings subtotal_settings(const RegisterContext& context) {
    // The text settings filled in below are views into this block, so the result is meant for use
    // within one run.
    const std::span<const std::uint8_t> store = context.settings().store_block();
    SubtotalSettings s;
    s.foodStampType = static_cast<int>(store_number(store, StoreTagField::food_stamp_type));
    s.taxForgiveness = store_number(store, StoreTagField::tax_forgiveness_food_stamps) != 0;
    s.taxEligibleFoodStamps = static_cast<int>(store_number(store, StoreTagField::tax_eligible_food_stamps));
    s.compoundTaxes = store_number(store, StoreTagField::compound_taxes) != 0;
    for (std::size_t i = 0; i < 2; ++i) {
        s.specialRounding[i] = store_number(store, StoreTagField::tax_special_rounding, i) != 0;
        s.roundingPrecision[i] =
            static_cast<int>(store_number(store, StoreTagField::tax_rounding_precision, i));
    }
    s.subtotalDiscountCalculation =
        static_cast<int>(store_number(store, StoreTagField::subtotal_discount_calculation));
    s.allowDiscountsOnSaleItems = store_number(store, StoreTagField::allow_discounts_on_sales_items) != 0;
    s.depositDept = store_text(store, StoreTagField::bottle_deposit_dept);
    s.tipsCode = store_text(store, StoreTagField::tips_product_code);
    s.cashbackCode = store_text(store, StoreTagField::cashback_product_code);
    s.surchargeCode = store_text(store, StoreTagField::surcharge_product_code);
    return s;
}

double rate_sum(const TaxModel& taxes, int code) {
    // The code indexes the rate arrays unchecked, so callers pass it through code_index first.
    // Rates are percentages: 5 and 2.5 give 7.5.
    const auto k = static_cast<std::size_t>(code);
    return rc(taxes.taxes[0].rate[k] + taxes.taxes[1].rate[k] + taxes.taxes[2].rate[k] +
              taxes.taxes[3].rate[k]);
}

} // namespace subtotal_detail

int tax_code_value(std::string_view text) {
    // As atoi reads it: leading white space, a sign, then digits up to the first other
    // character. The field holds at most two characters.
    std::size_t i = 0;
    // "7A" gives 7, "-3" gives -3 and "A7" gives 0. Callers clamp the value with code_index before
    // using it as an index.
    while (i < text.size() && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r')))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    int value = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        value = value * 10 + (text[i] - '0');
    return negative ? -value : value;
}

int CalculateSubtotal(RegisterContext& context) {
    if (!context.Transaction) return 0;
    WorkingTotals& totals = context.Sale.totals;
    const SubtotalSettings s = subtotal_detail::subtotal_settings(context);

    ClearWorkingTotals(context);
    context.SaleHasKind4Line = false;
    double food_stamps = 0.0;
    // The setting numbers tenders from 1 and the array from 0. A type outside the range leaves the
    // amount at 0, and the line pass then forgives nothing.
    if (s.foodStampType >= 1 && s.foodStampType <= kSaleTenderCount && s.taxForgiveness)
        food_stamps = totals.tendered[static_cast<std::size_t>(s.foodStampType - 1)];
    totals.itemCount = 0.0;

    const int type = static_cast<int>(std::as_const(*context.Transaction).header().integer("type"));
    // These types return before the spreading, the line pass, the taxes and the points steps, so
    // their lines are not rewritten.
    if (const int kind = header_totals_kind(type); kind != 0) {
        take_header_totals(context, kind);
        return 0;
    }

    ClearTaxCodeTotals(context);
    // The spreading has to come before the line pass, which reads the shares it writes and
    // compares the line bytes with its memo.
    SpreadSubtotalDiscounts(context);
    if (resumable_line_pass(context, s, food_stamps) > 0)
        guarded(context, "exception calculate subtotal: ", [&] { CalculateTaxes(context); });
    if (context.Taxes.AnyTaxIncludedPricing) ExtractIncludedTaxes(context);
    totals.paymentLines = totals.priorPayments;
    // The line pass does not set the total, so the balance waits until the tax steps are over. A
    // total of 20.00 with tips of 2.00, a surcharge of 0.50 and prior payments of 5.00 leaves
    // 17.50.
    totals.balanceDue = rc(totals.total + totals.tips + totals.surcharge - totals.priorPayments);

    guarded(context, "calc points except: ", [&] { CalcMemberPoints(context); });
    guarded(context, "calc clerk points except: ", [&] { CalcClerkPoints(context); });
    guarded(context, "calc cust reward except: ", [&] { ComputeCustomerReward(context); });
    return 0;
}

void SpreadSubtotalDiscounts(RegisterContext& context) {
    if (!context.Transaction) return;
    shared::TransactionBuffer& sale = *context.Transaction;
    const TaxModel& taxes = context.Taxes;
    const SubtotalSettings s = subtotal_detail::subtotal_settings(context);
    const int count = sale.line_count();

    // Old shares are wiped first, so a line that no discount covers any more ends up with 0, and
    // running the spreading twice gives the same result as once.
    for (int i = 0; i < count; ++i) {
        const LineWriter line = line_at(sale, i);
        if (is_item(line.kind())) line.set_subdisc(0.0);
        if (line.kind() == kSubtotalDiscountLine && line.disctype() == kPercentDiscountComputed)
            line.set_amount(0.0);
    }

    double items = 0.0; // A: the item amounts since the last discount line
    double base = 0.0;  // B: their discountable part
    int first = 0;
    for (int j = 0; j < count; ++j) {
        const LineWriter line = line_at(sale, j);
        const std::uint8_t kind = line.kind();
        if (is_item(kind)) {
            items = rc(items + line.amount());
            // A non-discountable line has already been added to items but stays out of base,
            // because amount discounts are shared over items and percent discounts are computed
            // from base.
            if (line.nondisc() && !s.allowDiscountsOnSaleItems) continue;
            if (s.subtotalDiscountCalculation == 0) {
                base = rc(base + line.amount());
                continue;
            }
            const int k = code_index(tax_code_value(line.tax()), 0);
            const auto ku = static_cast<std::size_t>(k);
            double e = 0.0;
            if (taxes.bottleDepositIncluded[ku] != 0 && line.deposit_per_unit() != 0.0)
                e = rc(line.qty() * line.deposit_per_unit());
            const double x = rc(line.amount() - e);
            const double r = rate_sum(taxes, k);
            // With included tax the base takes the price before tax and deposit: 11.10 with a
            // deposit of 0.30 at 8 percent gives 10.80 / 1.08 = 10.00. Otherwise the whole amount
            // counts, deposit included.
            if (taxes.taxIncluded[ku] != 0 && r != 0.0)
                base = rc(base + rc(x / (r * 0.01 + 1)));
            else
                base = rc(base + line.amount());
            continue;
        }
        if (kind != kSubtotalDiscountLine) continue;

        const bool amount_discount = line.disctype() == kAmountDiscount;
        double percent;
        if (amount_discount) {
            // Lines summing to 0 leave no share: the last eligible line takes it all.
            percent = items != 0.0 ? rc(-line.amount() / items * 100) : 0.0;
        } else {
            percent = line.discount();
            // The discount is stored as a negative amount: 10 percent of a base of 20.00 gives
            // -2.00.
            line.set_amount(rc(-percent * base * 0.01));
        }
        double shares = 0.0;
        int last = -1;
        for (int i = first; i < j; ++i) {
            const LineWriter covered = line_at(sale, i);
            if (!amount_discount && covered.nondisc() && !s.allowDiscountsOnSaleItems) continue;
            covered.set_subdisc(rc(-covered.amount() * percent * 0.01));
            shares = rc(shares + covered.subdisc());
            last = i;
        }
        // Rounded shares rarely need to add up exactly, so the last covered line absorbs the gap.
        // Three lines of 1.00 under a discount of -1.00 give 33.33 percent and -0.33 each,
        // together -0.99; the last becomes -0.34. With no covered line, nothing is adjusted.
        if (shares != line.amount() && last >= 0) {
            const LineWriter absorbing = line_at(sale, last);
            absorbing.set_subdisc(rc(line.amount() + absorbing.subdisc() - shares));
        }
        // Starting afresh keeps the next discount line to the lines after this one.
        items = 0.0;
        base = 0.0;
        first = j + 1;
    }
}

double DiscountableBase(const RegisterContext& context) {
    if (!context.Transaction) return 0.0;
    const shared::TransactionBuffer& sale = *context.Transaction;
    const TaxModel& taxes = context.Taxes;
    const SubtotalSettings s = subtotal_detail::subtotal_settings(context);
    double base = 0.0;
    const int count = sale.line_count();
    for (int i = 0; i < count; ++i) {
        const LineReader line = line_at(sale, i);
        // Non-discountable lines are left out here whatever the store allows on sale items, and
        // the base runs over the whole sale instead of stopping at each discount line.
        if (line.kind() >= kSubtotalDiscountLine || line.nondisc()) continue;
        if (s.subtotalDiscountCalculation == 0) {
            base = rc(base + line.amount());
            continue;
        }
        const auto t = static_cast<std::size_t>(code_index(tax_code_value(line.tax()), 1));
        double d = 0.0;
        if (taxes.bottleDepositIncluded[t] != 0 && line.deposit_per_unit() != 0.0)
            d = rc(line.qty() * line.deposit_per_unit());
        const double n = rc(line.amount() - d);
        const double r = rate_sum(taxes, static_cast<int>(t));
        if (taxes.taxIncluded[t] != 0 && r != 0.0)
            base = rc(base + rc(n / (1 + r * 0.01)));
        else
            base = rc(base + line.amount());
    }
    return base;
}

} // namespace reg
