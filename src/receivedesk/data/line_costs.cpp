/*
 * Works out the discount percentage and the actual cost of a receipt line, and picks the
 * quantities and the unit cost for its totals, from the arguments alone and with no stored state.
 * Under definition 2 LineDiscountPercent calls LineActualCost, so the reverse call must not be
 * added there.
 */
#include "receivedesk/data/line_costs.h"

#include "shared/tables/rounding.h"

namespace receivedesk {

namespace {

double less_percentage(double cost, double percentage) {
    if (percentage == 0) return cost;
    // The reduction is rounded, not the result: 7.5% of 19.99 is 1.49925, taken as 1.50, which
    // leaves 18.49.
    return cost - bo::RoundToCents(percentage * cost / 100);
}

} // namespace

double LineDiscountPercent(const LineCostInputs& in) {
    switch (in.definition) {
    case 0:
        return in.item_disc_perc;
    case 1:
        return in.global_disc_perc;
    case 2:
        return in.cost == 0 ? 0 : (in.cost - LineActualCost(in)) / in.cost * 100;
    default:
        return 0;
    }
}

double LineActualCost(const LineCostInputs& in) {
    switch (in.definition) {
    case 0:
        return less_percentage(in.cost, in.line_disc_perc);
    case 1:
        return less_percentage(in.cost, in.global_disc_perc);
    case 2:
        // The two rates are added, not compounded: cost 112, deposit 2 and rates 8 and 2 give 110
        // / 1.10 = 100.00.
        return bo::RoundToCents((in.cost - in.deposit) / (1 + in.tax_rate1 / 100 + in.tax_rate2 / 100));
    default:
        return 0;
    }
}

double LinePriceQuantity(double unp_rcpt, double received) {
    return unp_rcpt != 0 ? unp_rcpt : received;
}

double LineCostQuantity(bool use_ship_qty, double ship_qty, double unp_rcpt, double received) {
    return use_ship_qty ? ship_qty : LinePriceQuantity(unp_rcpt, received);
}

double LineTotalCostUnit(bool use_actual_cost, double actual_cost, double unit_cost) {
    return use_actual_cost && actual_cost != 0 ? actual_cost : unit_cost;
}

} // namespace receivedesk
