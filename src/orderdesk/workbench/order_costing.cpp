/*
 * Works out what purchase order lines cost and keeps the order's running totals in acc_. Per-line
 * functions read costs, discounts and quantities from a line; AddLineCostBases and
 * AddLineToOrderTotals add a line to the accumulators, and LabelTTLCOSTChange turns these into the
 * totals panel and the header's ORD_COST. Bases must be added before totals, because each line's
 * share of the order discount is measured against them. Edits arrive through LineValueChanged,
 * DiscountPercentChanged or ApplySelectedItemLine, which carry them between order line and working
 * row. Item data comes from the items table's current record, so find_item has to succeed before
 * item() or ItemTaxRate is used for a line.
 */
#include "orderdesk/workbench/order_costing.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <utility>

#include "orderdesk/workbench/working_rows.h"
#include "platform/data/field.h"
#include "platform/data/table.h"
#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "shared/tables/group_fields.h"
#include "shared/tables/item_fields.h"
#include "shared/tables/rounding.h"

namespace orderdesk {

namespace pd = platform::data;
using namespace working_fields;
using bo::RoundToCents;

// Unit amounts are rounded to four decimals before being multiplied by a quantity, so the totals
// are built from rounded unit values.
double R4(double x) {
    return bo::RoundToDecimals(4, x);
}

// Both numbers are rounded to whole ones first: 7.6 and 3 give 8 % 3 = 2. The result has the sign
// of n.
double RoundedRemainder(double n, double d) {
    const double rn = std::nearbyint(n), rd = std::nearbyint(d);
    // Returns 0 where an integer remainder can't be taken: a divisor that rounds to zero (0.4
    // does), values that are not finite, and those near the limit of a 64-bit integer, where the
    // casts would be undefined.
    if (rd == 0 || !std::isfinite(rn) || !std::isfinite(rd) || std::fabs(rn) >= 9.2e18 ||
        std::fabs(rd) >= 9.2e18)
        return 0;
    return static_cast<double>(static_cast<std::int64_t>(rn) % static_cast<std::int64_t>(rd));
}

// Starts from the reorder level less the free stock, lifts it to a multiple of the reorder
// quantity, then converts it to cases. Level 20, 8 on hand and 2 allocated give 14; a reorder
// quantity of 5 lifts this to 15; cases of 12 make it 1.25, ordered as 2.
double SuggestedOrderQuantity(const SuggestedQuantityInputs& in) {
    double n = RoundToCents(in.REORD_LVL) - RoundToCents(in.OH_QTY - in.ALLOC_QTY);
    if (RoundToCents(in.REORD_QTY) > 0) {
        const double r = RoundedRemainder(n, in.REORD_QTY);
        // With n = 14 and 5 per reorder, r is 4 and 5 - 4 + 14 = 15. An exact multiple has no
        // remainder and is left alone, or it would grow by a whole reorder quantity.
        if (r != 0) n = std::nearbyint(in.REORD_QTY) - r + n;
    }
    if (in.in_cases && in.O_UNITS > 0) {
        n = n / in.O_UNITS;
        // A started case counts as a whole one, and a whole number of cases is unchanged.
        if (n - std::floor(n) > 0) n = std::floor(n) + 1;
    }
    return n;
}

namespace {
// "%.2f" in the class library's Format; a zero shows without a sign.
std::string money(double x) {
    return platform::format_bo("%.2f", {x == 0 ? 0.0 : x});
}
bool is_case_line(const pd::DataSet& line) {
    return wr_flag(line, "O_CASES");
}
// The whole text has to be a number: "12a", "12 " and empty text all give the fallback.
int text_number(const std::string& text, int fallback) {
    try {
        std::size_t used = 0;
        const int n = std::stoi(text, &used);
        return used == text.size() ? n : fallback;
    } catch (const std::exception&) {
        return fallback;
    }
}
} // namespace

// ---- the order and the item ----

bool OrderCosting::order_flag(const char* name) {
    // A header field that can't be read counts as not set, so a cost calculation goes on without
    // it.
    try {
        return wr_flag(t_.orders, name);
    } catch (const std::exception&) {
        return false;
    }
}

double OrderCosting::order_num(const char* name) {
    try {
        return wr_num(t_.orders, name);
    } catch (const std::exception&) {
        return 0;
    }
}

// On success the lines table stands on the line found, and callers edit it there. The key parts
// must follow the active index, hence the two orders.
bool OrderCosting::find_line(const std::string& ponum, const std::string& code) {
    pd::Table& lines = t_.lines;
    // Tag CODE holds CODE + PONUM, tag PONUM (the order screen's) PONUM + CODE.
    if (platform::same_text(lines.IndexName(), "CODE"))
        return lines.FindKey({pd::FieldValue{code}, pd::FieldValue{ponum}});
    return lines.FindKey({pd::FieldValue{ponum}, pd::FieldValue{code}});
}

// A lookup that also decides which item is current: callers read item() and the tax rates straight
// after it. A line without a code is never looked up.
bool OrderCosting::find_item(pd::DataSet& line) {
    const std::string code = wr_text(line, "CODE");
    return !code.empty() && t_.items.CODE_Exists(code);
}

// Whatever record the last lookup left current, so any other item lookup in between changes what
// this answers.
pd::DataSet& OrderCosting::item() {
    return *t_.items.Table;
}

// A percentage of the current item, not a fraction; callers divide by 100. A rate that can't be
// read counts as 0.
double OrderCosting::ItemTaxRate(int tax_number) {
    try {
        return t_.items.GetItemTaxRate(t_.departments, tax_number);
    } catch (const std::exception&) {
        return 0;
    }
}

// Folds STATUS and POSTED_ into one number: status 1 gives 2, or 4 once posted; status 2 gives 3.
// An empty header, any other status and a read error give 1.
int OrderCosting::POStatusKind() {
    try {
        if (t_.orders.IsEmpty()) return 1;
        const long status = static_cast<long>(wr_num(t_.orders, "STATUS"));
        if (status == 1) return wr_flag(t_.orders, "POSTED_") ? 4 : 2;
        if (status == 2) return 3;
    } catch (const std::exception&) {
    }
    return 1;
}

// ---- the line cost functions ----

double OrderCosting::LineOrderCost(pd::DataSet& line) {
    try {
        LineCostInputs in;
        in.head_office_type2 = options.head_office && static_cast<long>(order_num("TYPE")) == 2;
        in.in_cases = is_case_line(line);
        in.use_actual_cost = options.use_actual_cost;
        in.ORD_COST = wr_num(line, "ORD_COST");
        in.O_COST = wr_num(line, "O_COST");
        in.ACTUALCOST = wr_num(line, "ACTUALCOST");
        in.UNIT_COST = wr_num(line, "UNIT_COST");
        return orderdesk::LineOrderCost(in);
    } catch (const std::exception&) {
        return 0;
    }
}

// The first rule that applies wins: alternate currency, then case cost, then actual cost if the
// option is on, then unit cost. A case line therefore never reaches the actual cost here.
double OrderCosting::LineCostBasis(pd::DataSet& line) {
    try {
        if (options.alt_currency) return wr_num(line, "ALT_COST");
        if (is_case_line(line)) return wr_num(line, "O_COST");
        if (options.use_actual_cost) return ActualOrUnitCost(wr_num(line, "ACTUALCOST"), wr_num(line, "UNIT_COST"));
        return wr_num(line, "UNIT_COST");
    } catch (const std::exception&) {
        return 0;
    }
}

// Like LineCostBasis but without the actual cost, because LineActualUnitCost derives the actual
// cost from this value and would otherwise discount an already discounted cost.
double OrderCosting::LineBaseCost(pd::DataSet& line) {
    try {
        if (options.alt_currency) return wr_num(line, "ALT_COST");
        if (is_case_line(line)) return wr_num(line, "O_COST");
        return wr_num(line, "UNIT_COST");
    } catch (const std::exception&) {
        return 0;
    }
}

// Definitions 0 and 1 take a percentage off the base cost, from the line or from the options;
// definition 2 takes deposit and tax out of it. Any other definition gives 0.
double OrderCosting::LineActualUnitCost(pd::DataSet& line) {
    try {
        const double base = LineBaseCost(line);
        switch (options.actual_cost_definition) {
        case 0:
        case 1: {
            const double perc =
                options.actual_cost_definition == 0 ? wr_num(line, "DISC_PERC") : options.global_disc_perc;
            // Only the discount is rounded to cents, and the base keeps its decimals: 5 percent of
            // 10.00 is 0.50, leaving 9.50.
            return perc != 0 ? base - RoundToCents(perc * base / 100) : base;
        }
        case 2: {
            double rate1 = 0, rate2 = 0, deposit = 0;
            if (find_item(line)) {
                rate1 = ItemTaxRate(1);
                rate2 = ItemTaxRate(2);
                deposit = wr_num(item(), "BOTTLE_DEP");
                // The item's deposit is per unit while a case line's base cost is per case, so the
                // two are brought to the same measure first.
                if (is_case_line(line)) deposit *= wr_num(line, "O_UNITS");
            }
            // The deposit comes off before the tax is divided out, so it is treated as taxed with
            // the cost. Base 12.00, deposit 1.20 and a rate of 8 give 10.80 / 1.08 = 10.00. With
            // no item found this is just the base, rounded to cents.
            return RoundToCents((base - deposit) / (1 + rate1 / 100 + rate2 / 100));
        }
        default:
            return 0;
        }
    } catch (const std::exception&) {
        return 0;
    }
}

// The discount on one unit, or on one case for a case line, not rounded. Definition 2 has no
// percentage, so the discount is the distance to the actual cost: base 12 and actual 10 give 2.
double OrderCosting::LineUnitDiscount(pd::DataSet& line) {
    const double base = LineBaseCost(line);
    switch (options.actual_cost_definition) {
    case 0:
        return base * wr_num(line, "DISC_PERC") / 100;
    case 1:
        return base * options.global_disc_perc / 100;
    case 2:
        return base != 0 ? base * ((base - LineActualUnitCost(line)) / base) : 0;
    default:
        return 0;
    }
}

// Uses the ordered quantity whatever quantity basis is set. The result is positive for a discount;
// the callers store it negated in DISCOUNT.
double OrderCosting::LineDiscount(pd::DataSet& line) {
    return LineUnitDiscount(line) * wr_num(line, "ORDERED");
}

// Under definition 0 the percentage comes from the item record, not from the line. Definition 2
// works it out backwards: base 12 and actual 9 give 25 percent.
double OrderCosting::ItemDiscountPercent(pd::DataSet& line) {
    switch (options.actual_cost_definition) {
    case 0:
        return find_item(line) ? wr_num(item(), "DISC_PERC") : 0;
    case 1:
        return options.global_disc_perc;
    case 2: {
        const double base = LineBaseCost(line);
        return base != 0 ? (base - LineActualUnitCost(line)) / base * 100 : 0;
    }
    default:
        return 0;
    }
}

double OrderCosting::LineQuantity(pd::DataSet& line, LineQuantityMode mode) {
    try {
        LineQuantityInputs in;
        in.status = static_cast<int>(order_num("STATUS"));
        in.status_kind = POStatusKind();
        in.printed_total_by = options.printed_total_by;
        // Normal is replaced by the object's own QuantityBasis; a caller that passes another mode
        // overrides that setting for this call.
        in.mode = mode == LineQuantityMode::Normal ? QuantityBasis : mode;
        in.ORDERED = wr_num(line, "ORDERED");
        in.RECEIVED = wr_num(line, "RECEIVED");
        in.UNP_RCPT = wr_num(line, "UNP_RCPT");
        return orderdesk::LineQuantity(in);
    } catch (const std::exception&) {
        return 0;
    }
}

// Reads ACTUALCOST from the line, so callers that store both values must write ACTUALCOST before
// NET_COST.
double OrderCosting::LineActualCost(pd::DataSet& line) {
    try {
        // A line without an actual cost yet is netted at its base cost.
        return orderdesk::LineActualCost(ActualOrUnitCost(wr_num(line, "ACTUALCOST"), LineBaseCost(line)),
                                         LineQuantity(line));
    } catch (const std::exception&) {
        return 0;
    }
}

double OrderCosting::ItemCaseCost(const std::string& code) {
    try {
        if (code.empty() || !t_.items.CODE_Exists(code)) return 0;
        const double case_cost = wr_num(item(), "O_COST");
        // A stored case cost is used as it is. Only a zero one, with the casavel option on, is
        // derived from the unit cost: 12 units at 1.50 give 18.00.
        if (case_cost != 0 || !options.casavel) return case_cost;
        const double cost = wr_num(item(), "COST");
        return wr_num(item(), "O_UNITS") *
               (options.use_actual_cost ? ActualOrUnitCost(wr_num(item(), "ACTUALCOST"), cost) : cost);
    } catch (const std::exception&) {
        return 0;
    }
}

// ---- the accumulators ----

double OrderCosting::OrderDiscount() {
    const double discount = order_num("DISCOUNT");
    const bool percentage = order_flag("DISCTYPE");
    if (order_flag("DISCGROSS")) {
        if (percentage) return -RoundToCents(discount / 100 * acc_.entered_base);
    } else if (percentage) {
        return -RoundToCents(discount / 100 * acc_.net_base);
    }
    return -discount;
}

// Adds q units of the line to the three bases; a negative q takes them out again. It changes only
// the accumulators, never the line.
void OrderCosting::AddLineCostBases(pd::DataSet& line, double q) {
    if (!find_item(line)) return;
    const bool cost_tax = order_flag("COST__TAX"), cost_bottle = order_flag("COST__BTTL");
    const bool cases = is_case_line(line);
    // Costs and deposits are worked out per case on a case line and per unit otherwise, and units
    // tells the tax and deposit functions which.
    const double units = cases ? wr_num(line, "O_UNITS") : 1;
    const double cost = wr_num(line, cases ? "O_COST" : "UNIT_COST");
    const double deposit = wr_num(line, "BOTTLE_DEP");
    const double net =
        t_.items.CostNetOfTaxAndDeposit(t_.departments, cost_tax, 1, deposit, cost_bottle, units, cost);
    const double gross =
        t_.items.CostWithTaxAndDeposit(t_.departments, cost_tax, 1, deposit, cost_bottle, units, cost);
    // The alternate currency cost enters only this base; the net and gross bases stay on the case
    // or unit cost.
    const double entered = options.alt_currency ? wr_num(line, "ALT_COST") : cost;
    acc_.net_base += R4(net) * q;
    acc_.gross_base += R4(gross) * q;
    acc_.entered_base += q * R4(entered);
    // A percentage discount moves with the bases, so it is refreshed after each line and not only
    // at the end.
    acc_.order_discount = OrderDiscount();
}

// The part of the order discount that falls on one line, in proportion to its net amount: 50 of a
// net base of 200 with a discount of -10 gives -2.50. A base that rounds to zero gives no share,
// which avoids the division.
double OrderCosting::discount_share(double n, double g, double d) {
    if (acc_.order_discount == 0) return 0;
    if (!order_flag("DISCGROSS"))
        return RoundToCents(acc_.net_base) != 0 ? n / acc_.net_base * acc_.order_discount : 0;
    double s = RoundToCents(acc_.gross_base) != 0 ? g / acc_.gross_base * acc_.order_discount : 0;
    // With DISCGROSS the share is first taken on the gross amount, then scaled to the net one. For
    // n 80, g 120, d 20, a gross base of 240 and a discount of -12, it is -6 * 80 / 100 = -4.80.
    if (RoundToCents(g - d) != 0) s = n / (g - d) * s;
    return s;
}

// Finds the working row that shows an order line, or null. A line that is itself a row or grid
// record gets null, otherwise add_to would count the same amounts on it twice.
pd::Table* OrderCosting::working_row_of(pd::DataSet& line) {
    if (&line == static_cast<pd::DataSet*>(&t_.rows) || &line == static_cast<pd::DataSet*>(&t_.grid))
        return nullptr;
    const std::string code = wr_text(line, "CODE"), style = wr_text(line, "STYLE_");
    // When styles are summarized, the lines of a style share one row stored under the style's
    // code; otherwise a row has the line's own code.
    const std::string key = !style.empty() && style != code && options.summarize_by_style ? style : code;
    pd::Table& rows = t_.rows;
    try {
        if (!rows.Active()) return nullptr;
        // A row already being edited keeps its cursor: it is either the wanted row or there is
        // none. Searching would move it away from its unsaved values.
        if (in_edit(rows)) return wr_text(rows, "CODE") == key ? &rows : nullptr;
        const std::string ponum = wr_text(line, "PONUM");
        // A row being typed in the grid holds its record: it is written through the grid's own
        // cursor (the search cursor could not lock it).
        pd::Table& grid = t_.grid;
        if (grid.Active() && in_edit(grid) && wr_text(grid, "CODE") == key && wr_text(grid, "PONUM") == ponum)
            return &grid;
        return rows.FindKey({pd::FieldValue{ponum}, pd::FieldValue{key}}) ? &rows : nullptr;
    } catch (const std::exception&) {
        return nullptr;
    }
}

// Adds one line's amounts, already multiplied by q, except freight, which is still per unit. The
// rates are fractions here, 0.08 for 8 percent.
void OrderCosting::add_totals(double n_share, double b, double c, double d, double q, double freight,
                              double rate1, double rate2) {
    acc_.deposit_total += d;
    acc_.basis_total += b;
    acc_.order_cost_total += c;
    // Net and tax amounts are rounded line by line, so these totals are sums of cents, while
    // basis_total and order_cost_total keep their decimals.
    acc_.net_total += RoundToCents(n_share);
    acc_.rounded_basis_total += RoundToCents(b);
    if (rate1 != 0) acc_.tax1_total += RoundToCents(n_share * rate1);
    if (rate2 != 0) acc_.tax2_total += RoundToCents(n_share * rate2);
    acc_.freight_total += q * R4(freight);
}

void OrderCosting::AddLineToOrderTotals(pd::DataSet& line, double q) {
    line_into_totals(line, q, true);
}

// Adds q units of the line to the order totals and, when line_fields is set, the same amounts to
// the line and its working row. The bases must already hold the line, since discount_share divides
// by them.
void OrderCosting::line_into_totals(pd::DataSet& line, double q, bool line_fields) {
    if (!find_item(line)) return;
    // An exempt order gets rate 0, which add_totals takes as no tax to add.
    const double rate1 = order_flag("TAX1EXEMPT") ? 0 : ItemTaxRate(1) / 100;
    const double rate2 = order_flag("TAX2EXEMPT") ? 0 : ItemTaxRate(2) / 100;
    const bool cost_tax = order_flag("COST__TAX"), cost_bottle = order_flag("COST__BTTL");
    const bool cases = is_case_line(line);
    const double units = cases ? wr_num(line, "O_UNITS") : 1;
    const double line_deposit = wr_num(line, "BOTTLE_DEP");
    const double order_cost = LineOrderCost(line);
    const double net_cost = cases ? wr_num(line, "O_COST") : order_cost;
    const double net = t_.items.CostNetOfTaxAndDeposit(t_.departments, cost_tax, 1, line_deposit, cost_bottle,
                                                       units, net_cost);
    const double gross = t_.items.CostWithTaxAndDeposit(t_.departments, cost_tax, 1, line_deposit,
                                                        cost_bottle, units, order_cost);
    const double deposit = cases ? units * line_deposit : line_deposit;
    const double basis = LineCostBasis(line);
    const double N = R4(net) * q, G = R4(gross) * q, D = R4(deposit) * q;
    const double B = R4(basis) * q, C = R4(order_cost) * q;
    // The share of the discount is negative, so this is the line's net amount after the order
    // discount; taxes are worked out on it.
    const double share = N + discount_share(N, G, D);
    if (!line_fields) {
        add_totals(share, B, C, D, q, wr_num(line, "FREIGHT"), rate1, rate2);
        return;
    }

    // On such an order ORD_COST is made of the amounts of the stores and not of the line's single
    // quantity.
    const bool per_store = options.head_office && static_cast<long>(order_num("TYPE")) == 2;
    const auto add_to = [&](pd::DataSet& target) {
        const bool own = begin_edit(target);
        wr_put_num(target, "ORD_BDEP", wr_num(target, "ORD_BDEP") + D);
        if (per_store) {
            double sum = 0;
            // Covers STOREQTY00 to STOREQTY04 and their amounts. These are calculated afresh from
            // the store quantities, so ORD_COST is replaced here, whereas the other branch adds to
            // it.
            for (int i = 0; i < 5; ++i) {
                char qty[16], amount[16];
                std::snprintf(qty, sizeof qty, "STOREQTY%02d", i);
                std::snprintf(amount, sizeof amount, "STOREAMT%02d", i);
                const double value = wr_num(target, qty) * basis;
                wr_put_num(target, amount, value);
                sum += value;
            }
            wr_put_num(target, "ORD_COST", sum);
        } else {
            wr_put_num(target, "ORD_COST", wr_num(target, "ORD_COST") + B);
        }
        // Grows by the basis amount in both branches, even where ORD_COST has just been replaced.
        wr_put_num(target, "ORD_ACOST", wr_num(target, "ORD_ACOST") + B);
        finish_edit(target, own);
    };
    add_to(line);
    if (pd::Table* row = working_row_of(line)) {
        add_to(*row);
        const bool own = begin_edit(*row);
        // Worked out again from the row's own fields, not added up, because ORDERED on the row may
        // cover several lines.
        wr_put_num(*row, "DISCOUNT", -LineDiscount(*row));
        finish_edit(*row, own);
    }
    add_totals(share, B, C, D, q, wr_num(line, "FREIGHT"), rate1, rate2);
}

// Applies a change of unit cost to line, working row and totals without a full rebuild. Deposit
// and freight are left alone, since they don't depend on the cost; the bases are not moved either.
// 12 ordered at 0.50 less gives t = -6.
void OrderCosting::AddLineCostDelta(pd::DataSet& line, double ordered, double cost_change) {
    if (!find_item(line)) return;
    const double rate1 = order_flag("TAX1EXEMPT") ? 0 : ItemTaxRate(1) / 100;
    const double rate2 = order_flag("TAX2EXEMPT") ? 0 : ItemTaxRate(2) / 100;
    const double t = cost_change * ordered;
    const double dep = is_case_line(line) ? wr_num(line, "O_UNITS") * wr_num(line, "BOTTLE_DEP")
                                          : wr_num(line, "BOTTLE_DEP");
    double s = 0;
    if (acc_.order_discount != 0) {
        // The change takes its part of the order discount as discount_share does, with t in place
        // of the line's amount.
        if (!order_flag("DISCGROSS")) {
            if (RoundToCents(acc_.net_base) != 0) s = t / acc_.net_base * acc_.order_discount;
        } else {
            if (RoundToCents(acc_.gross_base) != 0) s = t / acc_.gross_base * acc_.order_discount;
            if (RoundToCents(t - dep) != 0) s = s * t / (t - dep);
        }
    }
    const double u = t + s;
    const auto add_to = [&](pd::DataSet& target) {
        const bool own = begin_edit(target);
        wr_put_num(target, "ORD_COST", wr_num(target, "ORD_COST") + t);
        wr_put_num(target, "ORD_ACOST", wr_num(target, "ORD_ACOST") + t);
        finish_edit(target, own);
    };
    pd::Table* row = working_row_of(line);
    add_to(line);
    if (row) add_to(*row);
    if (pd::DataSet* grid_row = row ? static_cast<pd::DataSet*>(row) : nullptr) {
        const bool own = begin_edit(*grid_row);
        wr_put_num(*grid_row, "DISCOUNT", -LineDiscount(*grid_row));
        finish_edit(*grid_row, own);
    }
    acc_.basis_total += t;
    acc_.order_cost_total += t;
    acc_.net_total += RoundToCents(u);
    acc_.rounded_basis_total += RoundToCents(t);
    if (rate1 != 0) acc_.tax1_total += RoundToCents(u * rate1);
    if (rate2 != 0) acc_.tax2_total += RoundToCents(u * rate2);
}

// Rebuilds all accumulators from the saved lines of the order in options.ponum. Answers false and
// leaves the totals alone when the table is closed, a line is being edited or there is no order
// number; walking the table would disturb an edit in progress.
bool OrderCosting::RetotalFromLines() {
    pd::Table& lines = t_.lines;
    if (!lines.Active() || in_edit(lines)) return false;
    const std::string ponum = platform::trim(options.ponum);
    if (ponum.empty()) return false;
    const pd::Bookmark back = lines.GetBookmark();
    lines.DisableControls();
    OrderAccumulators fresh;
    // After the swap acc_ starts from zero and fresh, despite its name, holds the previous totals
    // for the error path.
    std::swap(acc_, fresh);
    try {
        // Each visit looks up the line's item again, because the walk and the tax functions depend
        // on the current item. Lines of other orders and lines without an item are skipped.
        const auto each_line = [&](const std::function<void(double q)>& add) {
            for (lines.First(); !lines.Eof(); lines.Next())
                if (platform::trim(wr_text(lines, "PONUM")) == ponum && find_item(lines)) add(LineQuantity(lines));
        };
        // The whole order's bases first: every line's share is of the order discount they give.
        each_line([&](double q) { AddLineCostBases(lines, q); });
        // Set once more so that a fixed discount is present even when no line added to the bases.
        acc_.order_discount = OrderDiscount();
        // The line fields stay untouched: they are running sums, and adding to them at each
        // rebuild would inflate them.
        each_line([&](double q) { line_into_totals(lines, q, false); });
    } catch (...) {
        // The running totals stand as they were.
        acc_ = fresh;
        if (lines.BookmarkValid(back)) lines.GotoBookmark(back);
        lines.EnableControls();
        throw;
    }
    if (lines.BookmarkValid(back)) lines.GotoBookmark(back);
    lines.EnableControls();
    return true;
}

// Bases go first, so that the line's share is measured against a base that includes the line
// itself.
void OrderCosting::AddLineToTotalsForLine(pd::DataSet& line) {
    if (!find_item(line)) return;
    const double q = LineQuantity(line);
    AddLineCostBases(line, q);
    AddLineToOrderTotals(line, q);
}

// Called after the new value is in the record: the old value is passed in, and the difference is
// what the totals take. Changing ORDERED from 5 to 8 adds 3. on_line says that the record is the
// order line itself and not a working row.
void OrderCosting::LineValueChanged(pd::DataSet& changed, const std::string& field, double old_value,
                                    bool on_line) {
    const std::string name = platform::upper_cp1252(field);
    const double delta = wr_num(changed, name.c_str()) - old_value;
    const bool style_row =
        !on_line && static_cast<int>(wr_num(changed, "LINETYPE_")) == static_cast<int>(WorkingRowKind::Style);
    const auto increments = [&](pd::DataSet& line, double q) {
        AddLineCostBases(line, q);
        AddLineToOrderTotals(line, q);
    };
    // The order line the row stands for, edited with `apply` and saved.
    const auto on_order_line = [&](const std::function<void(pd::DataSet&)>& apply) -> pd::DataSet* {
        pd::Table& lines = t_.lines;
        if (!find_line(wr_text(changed, "PONUM"), wr_text(changed, "CODE"))) return nullptr;
        const bool own = begin_edit(lines);
        apply(lines);
        finish_edit(lines, own);
        return &lines;
    };
    if (name == "ORDERED") {
        // An order line or a style row takes the difference directly. For any other row the
        // quantity is first copied to the order line it stands for, and the difference goes
        // through that line, from which line_into_totals reaches the row.
        if (on_line || style_row) {
            increments(changed, delta);
        } else if (pd::DataSet* line =
                       on_order_line([&](pd::DataSet& l) { wr_copy(l, changed, "ORDERED"); })) {
            increments(*line, delta);
        }
        // The quantity moved the bases: every line's share of the order discount follows, and
        // the order keeps the total it now has.
        RetotalFromLines();
        LabelTTLCOSTChange();
    } else if (name == "UNP_RCPT" && !on_line && !style_row) {
        pd::DataSet* line = on_order_line([&](pd::DataSet& l) { wr_copy(l, changed, "UNP_RCPT"); });
        // Unposted receipts move the totals only at status kind 2 and with printed_total_by on; in
        // other cases the value is just copied to the order line.
        if (line && POStatusKind() == 2 && options.printed_total_by) {
            AddLineToOrderTotals(*line, delta);
            RetotalFromLines();
            LabelTTLCOSTChange();
        }
    }
}

void OrderCosting::TablePWdetDISC_PERCSetText(pd::DataSet& row, const std::string& text) {
    // Read before the edit, because DiscountPercentChanged overwrites ACTUALCOST and needs the old
    // value for the difference.
    const double old_actual = wr_num(row, "ACTUALCOST");
    const bool own = begin_edit(row);
    pd::Field* perc = row.FindField("DISC_PERC");
    if (perc) perc->SetAsString(text);
    finish_edit(row, own);
    DiscountPercentChanged(row, old_actual);
}

void OrderCosting::DiscountPercentChanged(pd::DataSet& row, double old_actual_cost) {
    const bool style_row =
        static_cast<int>(wr_num(row, "LINETYPE_")) == static_cast<int>(WorkingRowKind::Style);
    // A style row stands for several lines, so no single order line is looked up: only the cost
    // difference goes into the totals.
    if (style_row) {
        AddLineCostDelta(row, wr_num(row, "ORDERED"), wr_num(row, "ACTUALCOST") - old_actual_cost);
        LabelTTLCOSTChange();
        return;
    }
    {
        const bool own = begin_edit(row);
        // The order counts: LineActualCost reads the ACTUALCOST just written.
        wr_put_num(row, "ACTUALCOST", LineActualUnitCost(row));
        wr_put_num(row, "NET_COST", LineActualCost(row));
        wr_put_num(row, "DISCOUNT", -LineDiscount(row));
        finish_edit(row, own);
    }
    pd::Table& lines = t_.lines;
    if (find_line(wr_text(row, "PONUM"), wr_text(row, "CODE"))) {
        const bool own = begin_edit(lines);
        wr_copy(lines, row, "DISC_PERC");
        // Both costs are worked out from the row, so row and order line end with the same values.
        wr_put_num(lines, "ACTUALCOST", LineActualUnitCost(row));
        wr_put_num(lines, "NET_COST", LineActualCost(row));
        finish_edit(lines, own);
        AddLineCostDelta(lines, wr_num(row, "ORDERED"), wr_num(row, "ACTUALCOST") - old_actual_cost);
    }
    // The rebuild replaces the difference just added with totals taken from the saved lines; if it
    // can't run, the difference stands.
    RetotalFromLines();
    LabelTTLCOSTChange();
}

// ---- the panel ----

void OrderCosting::refresh() {
    if (OnTotalsChanged) OnTotalsChanged(view_);
}

// Turns the accumulators into the panel's texts, stores them in view_, writes the header's
// ORD_COST unless from_working_ordered is set, and then tells the listener. The reference returned
// is to view_, which the next call overwrites.
const TotalsView& OrderCosting::LabelTTLCOSTChange(bool from_working_ordered) {
    TotalsView v;
    const bool gross_discount = order_flag("DISCGROSS");
    v.discount_above_net = gross_discount;
    const double discount = acc_.order_discount;
    // The discount goes to b when it is taken on the net and to c when it is taken on the gross,
    // so each subtotal can use one of them without a further test.
    const double b = gross_discount ? 0 : discount, c = gross_discount ? discount : 0;
    // Freight entered on the header, from one cent up, replaces the sum of the lines' freight, in
    // the accumulator too.
    if (const double freight = order_num("FREIGHT"); std::fabs(freight) >= 0.01)
        acc_.freight_total = RoundToCents(freight);
    const OrderAccumulators& a = acc_;
    TotalsPanel& p = v.panel;
    p.LabelTTLDISC.value = money(discount);
    p.LabelTTLFGHT.value = money(a.freight_total);
    const bool cost_tax = order_flag("COST__TAX"), cost_bottle = order_flag("COST__BTTL");
    // In an alternate currency, deposits and taxes are shown as zero and left out of the total. A
    // zero exchange rate leaves the converted total equal to the plain one.
    if (options.alt_currency) {
        p.LabelTTLCOST.value = money(a.order_cost_total);
        p.LabelSUBTTLCOST.value = money(a.order_cost_total + c);
        p.LabelTTLBDEP.value = p.LabelTTLTAX1.value = p.LabelTTLTAX2.value = money(0);
        const double total = a.order_cost_total + a.freight_total + discount;
        p.LabelTTLOrderC.value = money(total);
        v.converted.value =
            money(options.purch_exchange_rate != 0 ? total * options.purch_exchange_rate : total);
        v.converted_shown = true;
    } else {
        // net_total already contains the discount shares, so taking off the negative b shows the
        // amount before discount: 190 with a discount of -10 shows 200. With DISCGROSS b is 0 and
        // the subtotal stays as it is.
        p.LabelSUBTTLCOST.value = money(a.net_total - b);
        p.LabelTTLBDEP.value = money(a.deposit_total);
        p.LabelTTLTAX1.value = money(a.tax1_total);
        p.LabelTTLTAX2.value = money(a.tax2_total);
        const double taxes = a.tax1_total + a.tax2_total;
        double total = 0;
        // Costs that already include tax or deposit must not get them again: in both blocks taxes
        // are added only without COST__TAX, and deposits only without COST__BTTL.
        if (options.use_actual_cost) {
            p.LabelTTLCOST.value = money(a.order_cost_total);
            if (cost_tax && cost_bottle)
                total = a.basis_total + a.freight_total + discount;
            else if (cost_bottle)
                total = a.net_total + a.freight_total + taxes + discount;
            else if (cost_tax)
                total = a.basis_total + a.freight_total + a.deposit_total + discount;
            else
                total = a.net_total + a.freight_total + a.deposit_total + taxes;
        } else {
            p.LabelTTLCOST.value = money(a.basis_total);
            if (cost_tax && cost_bottle)
                total = a.basis_total + a.freight_total + discount;
            else if (cost_bottle)
                total = a.basis_total + a.freight_total + taxes + discount;
            else if (cost_tax)
                total = a.basis_total + a.freight_total + a.deposit_total + discount;
            else
                total = a.basis_total + a.freight_total + a.deposit_total + taxes + discount;
        }
        p.LabelTTLOrderC.value = money(total);
    }
    view_ = v;
    // The header gets the sum of net, freight, deposit and tax totals, which need not equal the
    // total shown. A closed or empty header, or one without the field, is left alone.
    if (!from_working_ordered && t_.orders.Active() && !t_.orders.IsEmpty() &&
        t_.orders.FindField("ORD_COST")) {
        const bool own = begin_edit(t_.orders);
        wr_put_num(t_.orders, "ORD_COST",
                   a.net_total + a.freight_total + a.deposit_total + a.tax1_total + a.tax2_total);
        finish_edit(t_.orders, own);
    }
    // Comes last, so a listener finds the header already updated.
    refresh();
    return view_;
}

// Totals the order from the ORD_COST values of the grid rows and writes taxes, freight and total
// to the header. The accumulators play no part and stay unchanged. Order discount and deposits are
// not part of this total.
const TotalsView& OrderCosting::RecalcOrderTotalsFromLines() {
    pd::Table& grid = t_.grid;
    // Moving through the grid would otherwise fire its events for each row. They are attached
    // again on the normal path and on an error.
    if (DetachEvents) DetachEvents(true);
    double sum = 0, tax1 = 0, tax2 = 0, freight = 0;
    const auto reattach = [&] {
        if (DetachEvents) DetachEvents(false);
    };
    try {
        const pd::Bookmark back = grid.GetBookmark();
        grid.First();
        while (!grid.Eof()) {
            const double cost = wr_num(grid, "ORD_COST");
            sum += cost;
            // A row whose item isn't found still counts in cost and freight but adds no tax.
            if (find_item(grid)) {
                tax1 += cost * ItemTaxRate(1) / 100;
                tax2 += cost * ItemTaxRate(2) / 100;
            }
            freight += wr_num(grid, "FREIGHT");
            grid.Next();
        }
        if (back) grid.GotoBookmark(back);
        if (t_.orders.Active() && !t_.orders.IsEmpty()) {
            const bool own = begin_edit(t_.orders);
            wr_put_num(t_.orders, "TAX01", tax1);
            wr_put_num(t_.orders, "TAX02", tax2);
            wr_put_num(t_.orders, "FREIGHT", freight);
            wr_put_num(t_.orders, "ORDER_TTL", sum + tax1 + tax2 + freight);
            finish_edit(t_.orders, own);
        }
    } catch (...) {
        reattach();
        throw;
    }
    reattach();
    TotalsView v;
    v.multi_store = true;
    v.panel.LabelTTLCOST.value = v.panel.LabelSUBTTLCOST.value = money(sum);
    v.panel.LabelTTLTAX1.value = money(tax1);
    v.panel.LabelTTLTAX2.value = money(tax2);
    v.panel.LabelTTLFGHT.value = money(freight);
    v.panel.LabelTTLOrderC.value = money(sum + tax1 + tax2 + freight);
    view_ = v;
    refresh();
    return view_;
}

// ---- line seeding ----

double OrderCosting::tagalong_deposit(double deposit) {
    pd::DataSet& plu = item();
    const std::string tag = wr_text(plu, "TAGALONG");
    if (tag.empty()) return deposit;
    const pd::Bookmark back = plu.GetBookmark();
    if (t_.items.CODE_Exists(tag) && text_number(wr_text(plu, "DEPT"), -1) == options.bottle_deposit_dept)
        deposit = wr_num(plu, "PRICE");
    // The lookup moved the items table, and LoadLineFromItem goes on reading the first item
    // through the same table.
    if (back) plu.GotoBookmark(back);
    return deposit;
}

// Fills a new row from its item. Later steps overwrite earlier ones: retail cost replaces the
// item's cost, and the vendor's own cost replaces both. plu is the items table itself, so a lookup
// in between has to end on the same item again.
void OrderCosting::LoadLineFromItem(pd::DataSet& row) {
    if (!find_item(row)) return;
    pd::DataSet& plu = item();
    const std::string code = wr_text(plu, "CODE");
    // 1. Description, deposit, department and style.
    wr_copy(row, plu, "DESC");
    wr_put_num(row, "BOTTLE_DEP", tagalong_deposit(wr_num(plu, "BOTTLE_DEP")));
    // Goes through a number, so "007" is stored as "7" and text that is no number as "0".
    const int dept = text_number(wr_text(plu, "DEPT"), 0);
    wr_put_text(row, "Dept", std::to_string(dept));
    if (row.FindField("STYLE_")) {
        const std::string style = wr_text(plu, "STYLE_");
        if (!style.empty() && t_.styles.CODE_Exists(style)) wr_put_text(row, "STYLE_", style);
    }
    // 2. The tax code.
    const std::string item_tax = wr_text(plu, "TAX_CODE");
    // The item's own tax code wins. Only without one is the department asked, if it is listed, and
    // "0" stands for no code.
    std::string tax = item_tax.empty() ? "0" : item_tax;
    if (options.department_listed && options.department_listed(dept) && item_tax.empty()) {
        const int dept_tax = options.department_tax_code ? options.department_tax_code(dept) : 0;
        tax = dept_tax > 0 ? std::to_string(dept_tax) : "0";
    }
    wr_put_text(row, "TAX_CODE", tax);
    // 3. Costs and the case fields.
    wr_copy(row, plu, "UNIT_COST", "COST");
    wr_copy(row, plu, "O_UNITS");
    wr_put_flag(row, "O_CASES", wr_flag(plu, "O_CASES"));
    // A case without units can't be turned into a unit cost, so the row becomes a unit line. This
    // has to come before the vendor step, which tests the row's O_CASES.
    if (wr_flag(row, "O_CASES") && wr_num(row, "O_UNITS") == 0) {
        wr_put_flag(row, "O_CASES", false);
        wr_put_text(row, "CASE_DESC", "");
    } else {
        wr_copy(row, plu, "CASE_DESC");
    }
    wr_put_num(row, "O_COST", ItemCaseCost(code));
    // 4. Costs at retail.
    if (order_flag("COST__RETL")) {
        double p = wr_num(plu, "PRICE");
        // Price and cost disagree about including tax, so it is taken out or put in. At a rate of
        // 8 an inclusive 10.80 becomes 10.00, and an exclusive 10.00 becomes 10.80. If both agree,
        // or the tax code is unknown, the price stays.
        if (order_flag("COST__TAX") != options.tax_included_pricing) {
            const auto it = options.tax_codes.find(wr_text(row, "TAX_CODE"));
            if (it != options.tax_codes.end()) {
                const double f = 1 + (order_flag("TAX1EXEMPT") ? 0 : it->second.tax1_rate / 100) +
                                 (order_flag("TAX2EXEMPT") ? 0 : it->second.tax2_rate / 100);
                if (f != 0) p = options.tax_included_pricing ? p / f : p * f;
            }
        }
        if (wr_flag(plu, "COST__BTTL")) p += wr_num(row, "BOTTLE_DEP");
        wr_put_num(row, "UNIT_COST", p);
        const double units = wr_num(row, "O_UNITS");
        // p is per unit; 12 units at 2.00 make a case cost of 24.00.
        wr_put_num(row, "O_COST", units != 0 ? units * p : p);
    }
    // 5. The change marks and the item's other values.
    for (const char* mark : {"COSTCHANGE", "PRICECHANG"})
        wr_put_flag(row, mark, false);
    wr_copy(row, plu, "PRICE");
    wr_copy(row, plu, "GMP");
    if (wr_flag(plu, "O_CASES") && plu.FindField("O_FREIGHT"))
        wr_copy(row, plu, "FREIGHT", "O_FREIGHT");
    else
        wr_copy(row, plu, "FREIGHT");
    wr_copy(row, plu, "COMMENTS", "SIZE");
    if (row.FindField("PLU_NUM") && plu.FindField("PLU_NUM")) {
        wr_copy(row, plu, "PLU_NUM");
        wr_put_flag(row, "PLU_CHANG", false);
    }
    wr_copy(row, plu, "LABELTYPE");
    wr_copy(row, plu, "ALT_COST");
    // 6. The vendor's slot.
    if (const std::string vendor = platform::trim(wr_text(t_.orders, "VENDOR")); !vendor.empty()) {
        static constexpr const char* slots[3][3] = {{"VENDOR", "VENDCODE1", "COST1"},
                                                    {"VENDOR_2", "VENDCODE2", "COST2"},
                                                    {"VENDOR_3", "VENDCODE3", "COST3"}};
        for (const auto& slot : slots) {
            if (wr_text(plu, slot[0]) != vendor) continue;
            wr_copy(row, plu, "VEND_CODE", slot[1]);
            if (const double cost = wr_num(plu, slot[2]); RoundToCents(cost) != 0) {
                if (options.alt_currency) {
                    wr_put_num(row, "ALT_COST", cost);
                } else if (wr_flag(row, "O_CASES")) {
                    // For a case line the vendor's cost is per case: 24.00 for 12 units gives a
                    // unit cost of 2.00. Without units the case cost serves as the unit cost.
                    const double units = wr_num(row, "O_UNITS");
                    wr_put_num(row, "O_COST", cost);
                    wr_put_num(row, "UNIT_COST", RoundToCents(units) != 0 ? cost / units : cost);
                } else {
                    wr_put_num(row, "UNIT_COST", cost);
                }
            }
            break;
        }
    }
    // 7. Vendor codes and on hand.
    wr_copy(row, plu, "VENDCODE2");
    wr_copy(row, plu, "VENDCODE3");
    wr_copy(row, plu, "OH_QTY");
    // 8. The suggested quantity.
    SuggestedQuantityInputs need;
    need.REORD_LVL = wr_num(plu, "REORD_LVL");
    need.OH_QTY = wr_num(plu, "OH_QTY");
    need.ALLOC_QTY = wr_num(plu, "ALLOC_QTY");
    need.REORD_QTY = wr_num(plu, "REORD_QTY");
    // Taken from the item, not from the row, whose O_CASES may have been cleared above;
    // SuggestedOrderQuantity skips the conversion when there are no units.
    need.in_cases = wr_flag(plu, "O_CASES");
    need.O_UNITS = wr_num(plu, "O_UNITS");
    wr_put_num(row, "ORDERED", SuggestedOrderQuantity(need));
    // 9. While an order is generated: the discount and actual cost.
    if (options.generating) {
        wr_copy(row, plu, "DISC_PERC");
        wr_put_num(row, "ACTUALCOST", LineActualUnitCost(row));
        wr_put_num(row, "DISCOUNT", -LineDiscount(row));
        wr_put_num(row, "NET_COST", LineActualCost(row));
    }
}

// Reads the style table's current record and does no search, so the caller must have found the
// style first. The vendor's code is copied only when the style belongs to the order's vendor.
void OrderCosting::LoadLineFromStyle(pd::DataSet& row) {
    pd::DataSet& style = *t_.styles.Table;
    if (!style.Active() || style.IsEmpty()) return;
    wr_copy(row, style, "DESC");
    wr_put_text(row, "Dept", wr_text(style, "DEPT"));
    wr_copy(row, style, "UNIT_COST", "COST");
    wr_put_flag(row, "COSTCHANGE", false);
    wr_copy(row, style, "PRICE");
    wr_put_flag(row, "PRICECHANG", false);
    const std::string vendor = wr_text(t_.orders, "VENDOR");
    if (!vendor.empty() && vendor == wr_text(style, "VENDOR")) wr_copy(row, style, "VEND_CODE", "VENDCODE1");
}

// ---- confirmed item lists ----

namespace {
// Prices closer than this count as equal, and a price no larger than this counts as none given.
constexpr double kPriceTolerance = 0.0001;
constexpr int kLineTypeDepositItem = 91;
constexpr int kLineTypeConfirmedItem = 93;
} // namespace

// Puts one selected-item record onto the order in options.ponum, changing the existing line or
// adding one. In these lists the O_UNITS column carries a price and DESC may carry a two-letter
// mark instead of a description.
void OrderCosting::ApplySelectedItemLine(pd::DataSet& list) {
    std::string code = wr_text(list, "CODE");
    if (code.empty()) return;
    const std::string kind = platform::upper_cp1252(wr_text(list, "DESC"));
    const bool extra = kind == "XX" && !options.lcd_enable;
    // Only lines with one of these marks have their code resolved, by the callback or by item code
    // and then PLU number. One that can't be resolved is skipped without an error; other lines use
    // their code as given.
    if (kind == "CS" || kind == "KE" || kind == "XX") {
        if (ResolveItemCode) {
            code = platform::trim(ResolveItemCode(code));
        } else if (t_.items.CODE_Exists(code) || t_.items.PLU_NUM_Exists(code)) {
            code = platform::trim(t_.items.KeyValue_0);
        } else {
            code.clear();
        }
        if (code.empty()) return;
    }
    pd::Table& line = t_.lines;
    const std::string ponum = options.ponum;
    double old_ordered = 0;
    if (find_line(ponum, code)) {
        // The line's present quantity leaves the totals first, so that they hold its new
        // quantity at its new cost once, as a rebuild would.
        old_ordered = wr_num(line, "ORDERED");
        const double old_quantity = LineQuantity(line);
        AddLineCostBases(line, -old_quantity);
        // Left out under lcd_enable here and again when the new quantity is added, so the two
        // steps stay in balance.
        if (!options.lcd_enable) AddLineToOrderTotals(line, -old_quantity);
        line.Edit();
    } else {
        line.Append();
        wr_put_text(line, "PONUM", ponum);
        wr_put_text(line, "CODE", code);
        if (extra) {
            const bool deposit_item = t_.items.CODE_Exists(code) &&
                                      text_number(wr_text(item(), "DEPT"), -1) == options.bottle_deposit_dept;
            wr_put_num(line, "LINETYPE_", deposit_item ? kLineTypeDepositItem : kLineTypeConfirmedItem);
        }
    }
    try {
        const double price = wr_num(list, "O_UNITS");
        double quantity = 0;
        if (extra) {
            wr_put_num(line, "ORDERED", 1);
            // Keeps the line's present unit cost before the next statement replaces it with the
            // list's price; the two can't be swapped.
            wr_put_num(line, "CONFIRMED", wr_num(line, "UNIT_COST"));
            wr_put_num(line, "UNIT_COST", price);
            quantity = 1;
        } else {
            quantity = wr_num(list, "QTY");
            wr_put_num(line, "ORDERED", quantity);
            // A list without a price leaves the costs as they are; only the quantity changes.
            if (std::fabs(price) > kPriceTolerance) {
                bool changed = false;
                if (is_case_line(line)) {
                    if (std::fabs(price - wr_num(line, "O_COST")) > kPriceTolerance) {
                        wr_put_num(line, "O_COST", bo::RoundToDecimals(3, price));
                        // Nearly zero units become 1, since the next statement divides by them. A
                        // price of 24 for a case of 12 then gives a unit cost of 2.
                        if (std::fabs(wr_num(line, "O_UNITS")) < 0.01) wr_put_num(line, "O_UNITS", 1);
                        wr_put_num(line, "UNIT_COST", wr_num(line, "O_COST") / wr_num(line, "O_UNITS"));
                        changed = true;
                    }
                } else if (std::fabs(price - wr_num(line, "UNIT_COST")) > kPriceTolerance) {
                    wr_put_num(line, "UNIT_COST", bo::RoundToDecimals(3, price));
                    changed = true;
                }
                // The line is marked unless the order has a POST_COST field that is off.
                if (changed && (!t_.orders.FindField("POST_COST") || order_flag("POST_COST")))
                    wr_put_flag(line, "COSTCHANGE", true);
            }
        }
        // Follows the cost changes above, and comes before NET_COST, which is worked out from it.
        wr_put_num(line, "ACTUALCOST", LineActualUnitCost(line));
        wr_put_num(line, "NET_COST", LineActualCost(line));
        if (pd::Table* row = working_row_of(line)) {
            const bool own = begin_edit(*row);
            // Moves by the difference, because a style's row sums several lines: with 10 on the
            // row, a line going from 4 to 6 makes it 12.
            wr_put_num(*row, "ORDERED", wr_num(*row, "ORDERED") + wr_num(line, "ORDERED") - old_ordered);
            wr_copy(*row, line, "UNIT_COST");
            wr_copy(*row, line, "O_COST");
            finish_edit(*row, own);
        }
        AddLineCostBases(line, quantity);
        if (!options.lcd_enable) AddLineToOrderTotals(line, quantity);
        // Comes after the totals, since AddLineToOrderTotals still writes amounts into this line.
        line.Post();
    } catch (...) {
        // The error may come after the edit has ended, so the state is checked before cancelling;
        // the caller still gets the error.
        if (in_edit(line)) line.Cancel();
        throw;
    }
}

} // namespace orderdesk
