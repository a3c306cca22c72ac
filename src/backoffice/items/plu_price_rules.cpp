/*
 * Turns plain numbers and strings into cost, margin, markup and price values, holding no state
 * between calls, so the functions may be called in any order. RecalcCostFields handles an edited
 * cost field: it picks a rule by the cost definition, sends definitions 1 and 2 through
 * ActualCostByDefinition, and derives the landed cost last from whichever actual cost results.
 * Divisors that could be zero are tested before the division and answered with a fallback value or
 * an empty optional. Some results are rounded to cents and others keep their full precision, so
 * rounding has to be checked function by function.
 */
#include "backoffice/items/plu_price_rules.h"

#include <cctype>
#include <cmath>
#include <cstdlib>

#include "platform/text/format.h"
#include "platform/text/strings.h"
#include "shared/tables/rounding.h"

namespace bo::price_rules {

double RoundTo3(double x) {
    // An exact half goes to the even neighbour: 0.0625 becomes 62.5, then 62, and gives 0.062,
    // while 0.1875 gives 0.188.
    return std::nearbyint(x * 1000.0) / 1000.0; // the default rounding mode is half to even
}

double ActualCostByDefinition(int definition, double cost, double disc_perc, double deposit, double rate1,
                              double rate2) {
    switch (definition) {
    case 0:
    case 1:
        // The discount is rounded, not the result, so extra decimals of the cost survive: 10.005
        // less 10 % takes off 1.00 and gives 9.005.
        return disc_perc == 0 ? cost : cost - RoundToCents(disc_perc * cost / 100.0);
    case 2: {
        // Both rates are added before dividing, not compounded. Cost 11.40, deposit 0.10 and rates
        // 5 and 8 give 11.30 / 1.13 = 10.00.
        const double d = 1.0 + rate1 / 100.0 + rate2 / 100.0;
        return d == 0 ? 0.0 : RoundToCents((cost - deposit) / d);
    }
    default:
        return 0.0;
    }
}

CostFieldResult RecalcCostFields(std::string_view changed_field, const CostFieldInputs& in) {
    const std::string name = platform::lower_text(changed_field);
    const bool cost = name == "cost", disc = name == "disc_perc", actual = name == "actualcost";
    CostFieldResult out;
    switch (in.definition) {
    case 0:
        // Worked out here without rounding, unlike ActualCostByDefinition. An edited actual cost
        // runs the rule backwards: cost 20 and actual 15 give a discount of 25 %.
        if (cost || disc)
            out.actual_cost = in.cost - in.cost * in.disc_perc / 100.0;
        else if (actual && in.cost != 0)
            out.disc_perc = (in.cost - in.actual_cost) / in.cost * 100.0;
        break;
    case 1:
        // Editing the actual cost recomputes it from cost and discount, replacing the typed value;
        // with a zero cost the typed value stays.
        if (cost || disc || (actual && in.cost != 0))
            out.actual_cost =
                ActualCostByDefinition(1, in.cost, in.disc_perc, in.deposit, in.rate1, in.rate2);
        break;
    case 2:
        if (cost || name == "tax_code" || name == "bottle_dep" || name == "dept") {
            const double a = ActualCostByDefinition(2, in.cost, in.disc_perc, in.deposit, in.rate1, in.rate2);
            out.actual_cost = a;
            // The discount follows from the tax-free cost: 12.50 with a single rate of 25 gives
            // 10.00, hence 20 %.
            if (in.cost != 0) out.disc_perc = (in.cost - a) / in.cost * 100.0;
        }
        break;
    default:
        break;
    }
    // When no rule wrote an actual cost, the one passed in is used, and a zero actual cost falls
    // back to the plain cost before freight is added.
    const double a = out.actual_cost.value_or(in.actual_cost);
    out.landed_cost = (a != 0 ? a : in.cost) + in.freight;
    return out;
}

double LandedCostByMarkup(double cost_by_uom, double lc_markup, double freight) {
    // A markup replaces the freight instead of adding to it.
    if (lc_markup > 0) return cost_by_uom + cost_by_uom * lc_markup / 100.0;
    return cost_by_uom + freight;
}

double UnitsOrOne(double units) {
    return units == 0 ? 1.0 : units;
}

std::optional<double> CaseUnitCost(double case_cost, double units) {
    if (units == 0) return std::nullopt;
    return RoundToCents(case_cost / units);
}

std::optional<AltCostResult> CostFromAltCost(double alt_cost, double rate, bool order_in_cases,
                                             double units) {
    if (alt_cost == 0 || rate == 0) return std::nullopt;
    AltCostResult out;
    double a = 1.0;
    if (order_in_cases) {
        out.case_cost = alt_cost * rate;
        // Without usable units the divisor stays 1. With alternate cost 10, rate 1.5 and 6 units,
        // the case costs 15 and the unit 2.50.
        if (RoundToCents(units) != 0) a = units;
    }
    out.cost = alt_cost * rate / a;
    return out;
}

double AltUnitPrice(double size_number, double alt_factor, double price) {
    if (size_number == 0 || size_number * alt_factor == 0) return 0.0;
    return RoundToCents(alt_factor * price / size_number);
}

double MarginPercent(double price, double basis) {
    // Rounding comes before the zero test, so a price of 0.0004 counts as 0 and is not divided by.
    const double p = RoundTo3(price), b = RoundTo3(basis);
    return p == 0 ? 0.0 : (p - b) / p * 100.0;
}

double MarkupPercent(double price, double basis) {
    const double p = RoundTo3(price), b = RoundTo3(basis);
    return b == 0 ? 0.0 : (p - b) * 100.0 / b;
}

double SuggestedPrice(double gmp, double basis) {
    if (gmp == 0 || gmp >= 100) return 0.0;
    // Margin is a share of the price: 25 % over a basis of 7.50 gives 10.00, not 9.375.
    return RoundTo3(basis) * 100.0 / (100.0 - gmp);
}

double PriceFromMargin(double margin, double cost) {
    const double d = 1.0 - margin / 100.0;
    return d == 0 ? 0.0 : cost / d;
}

std::optional<double> CellNumber(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
        ++i;
    const std::string_view rest = text.substr(i);
    if (rest.empty()) return std::nullopt;
    // This check is stricter than strtod, which would also take exponents, hexadecimal, "inf" and
    // a plus sign. The cast matters because isdigit is undefined for negative char values.
    for (const char c : rest)
        if (!std::isdigit(static_cast<unsigned char>(c)) && c != '-' && c != '.') return std::nullopt;
    char* end = nullptr;
    const std::string s(rest);
    const double v = std::strtod(s.c_str(), &end);
    if (end == s.c_str() || *end != '\0') return std::nullopt; // "1-2", "--", "."
    return v;
}

std::optional<double> StepPrice(int method, double f, double price, double cost) {
    switch (method) {
    case 1:
        return RoundToCents(price - price * f);
    case 2:
        return RoundToCents((1.0 + f) * cost);
    case 3:
        // The ends of the range are answered apart: f = 1 would divide by zero. In between, f =
        // 0.25 and cost 7.50 give 10.00, left unrounded.
        if (f == 0) return 0.0;
        if (f == 1) return cost;
        return cost / (1.0 - f);
    default:
        return std::nullopt;
    }
}

std::string QuantityCellText(double value) {
    // llround takes halves away from zero, so 2.5 shows as 3.
    return platform::format_bo("%d", {static_cast<std::int64_t>(std::llround(value))});
}

std::string MoneyCellText(double value) {
    return platform::format_bo("%.2f", {value});
}

} // namespace bo::price_rules
