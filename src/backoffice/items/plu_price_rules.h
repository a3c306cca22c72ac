// The arithmetic by which an item's cost and price fields follow one another while it is
// edited, and the stepwise price of a rate. Pure functions: the item window reads the fields,
// calls these and writes the answers back.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace bo::price_rules {

// The store's actual cost definitions.
enum class CostDefinition { PluDiscount = 0, GlobalDiscount = 1, SubtractTaxes = 2 };

// Three decimals: x * 1000 rounded half to even, divided by 1000 (kept apart from cents).
double RoundTo3(double x);

// The actual cost of one unit by the definition: 0 and 1 give COST less the discount in cents
// (COST itself without a discount); 2 gives (COST - deposit) / (1 + tax rates / 100) in
// cents, 0 when that divisor is 0; another definition gives 0.
double ActualCostByDefinition(int definition, double cost, double disc_perc, double deposit, double rate1,
                              double rate2);

// The cost fields after one of them changed (the name in any case).
struct CostFieldInputs {
    int definition = 0;
    double cost = 0, disc_perc = 0, actual_cost = 0, freight = 0;
    double deposit = 0, rate1 = 0, rate2 = 0; // for definition 2
};
struct CostFieldResult {
    std::optional<double> actual_cost; // set when the rule writes ACTUALCOST
    std::optional<double> disc_perc;   // set when the rule writes DISC_PERC
    double landed_cost = 0;            // always written
};
CostFieldResult RecalcCostFields(std::string_view changed_field, const CostFieldInputs& in);

// LANDEDCOST by the landed-cost markup: the cost by unit of measure plus the markup, or plus
// the freight when there is no markup above 0.
double LandedCostByMarkup(double cost_by_uom, double lc_markup, double freight);

// Units per case, 1 standing for 0.
double UnitsOrOne(double units);
// The unit cost of a case cost while ordering in cases (cents); none without units.
std::optional<double> CaseUnitCost(double case_cost, double units);

// The cost from an alternate-currency cost; nothing for a zero cost or rate.
struct AltCostResult {
    std::optional<double> case_cost; // O_COST, while ordering in cases
    double cost = 0;
};
std::optional<AltCostResult> CostFromAltCost(double alt_cost, double rate, bool order_in_cases, double units);

// The price per alternate unit (cents); 0 for a unit size or factor of 0.
double AltUnitPrice(double size_number, double alt_factor, double price);

// Margin (of the price) and markup (of the cost) in percent, from values first rounded to
// three decimals; 0 for a price or basis of 0.
double MarginPercent(double price, double basis);
double MarkupPercent(double price, double basis);

// The price that gives the margin `gmp` over the basis, before taxes and deposit; 0 for a
// margin of 0. Callers refuse margins of 100 or more.
double SuggestedPrice(double gmp, double basis);
// The price that gives a margin percent over a cost; 0 when 1 - m / 100 is 0.
double PriceFromMargin(double margin, double cost);

// A grid cell as a number: after its leading blanks only digits, "-" and "." (none: not a
// number; an empty cell is not a number either).
std::optional<double> CellNumber(std::string_view text);

// The stepwise calculation methods.
enum class StepMethod { None = 0, MarkdownFromPrice = 1, MarkupFromCost = 2, GrossMargin = 3 };
// The price of a step at the fraction f (rate / 100) by the method; none for "N/A".
std::optional<double> StepPrice(int method, double f, double price, double cost);

// Cell texts: a whole number, or two decimals.
std::string QuantityCellText(double value);
std::string MoneyCellText(double value);

} // namespace bo::price_rules
