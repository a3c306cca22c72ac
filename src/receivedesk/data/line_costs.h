// The linked cost values of a receipt line or an item (cost, discount percentage, actual cost)
// by the store's actual-cost definition, and the quantities and costs of the line totals.
#pragma once

namespace receivedesk {

// What the computations read of a line, its item and the store settings.
struct LineCostInputs {
    int definition = 0;                  // actualcost_definition: 0 per line, 1 global, 2 net
    double global_disc_perc = 0;         // actualcost_global_disc_perc
    double cost = 0;                     // the line's UNIT_COST
    double line_disc_perc = 0;           // the line's DISC_PERC
    double item_disc_perc = 0;           // the line's item's disc_perc (0 when not an item)
    double deposit = 0;                  // the item's deposit (per case when ordered by the case)
    double tax_rate1 = 0, tax_rate2 = 0; // the item's rates 1 and 2, percent
};

// Whether the store's actual-cost definition is one of the three rules below.
inline bool KnownActualCostDefinition(int definition) {
    return definition >= 0 && definition <= 2;
}

// 0: the item's percentage; 1: the global one; 2: (cost - actual cost) / cost x 100, 0 for a
// cost of 0; any other definition 0.
double LineDiscountPercent(const LineCostInputs& in);
// 0: cost less the line's percentage of it rounded to cents; 1: likewise by the global
// percentage; 2: (cost - deposit) / (1 + rate 1 / 100 + rate 2 / 100) rounded to cents; any
// other definition 0.
double LineActualCost(const LineCostInputs& in);

// The quantity of the total price: UNP_RCPT, or RECEIVED when UNP_RCPT is 0.
double LinePriceQuantity(double unp_rcpt, double received);
// The quantity of the total cost: SHIP_QTY with UseShipQty, else as the price's.
double LineCostQuantity(bool use_ship_qty, double ship_qty, double unp_rcpt, double received);
// The cost of the total cost: the actual cost with USE_ACTUAL_COST when it is not 0, else the
// unit cost.
double LineTotalCostUnit(bool use_actual_cost, double actual_cost, double unit_cost);

} // namespace receivedesk
