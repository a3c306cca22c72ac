// The arithmetic of the reorder suggestions.
#include "orderdesk/helpers/reorder/reorder_quantities.h"

#include <cfenv>
#include <cmath>

#include "shared/tables/rounding.h"

namespace orderdesk {

// Turns stock figures into order quantities through a few shared roundings: whole numbers, cents,
// and counts rounded up to full cases. The stock tests decide whether an item is a candidate; the
// suggested quantity is its shortfall or level, raised to an order multiple by way of the integer
// remainder.
std::int64_t RoundToWhole(double x) {
    // The cast at the end is undefined outside the 64-bit range, so such values leave here.
    if (!std::isfinite(x) || std::fabs(x) >= 9.2e18) return 0;
    // The default rounding mode rounds halves to the even number.
    const int mode = std::fegetround();
    std::fesetround(FE_TONEAREST);
    const double whole = std::nearbyint(x);
    std::fesetround(mode);
    return static_cast<std::int64_t>(whole);
}

std::int64_t RoundedRemainderOf(double quantity, double multiple) {
    const std::int64_t divisor = RoundToWhole(multiple);
    if (divisor == 0) return 0;
    return RoundToWhole(quantity) % divisor; // C++ keeps the sign of the dividend
}

double RoundedUpCount(double x) {
    const double whole = std::trunc(x);
    // A fraction below half a cent adds no case: 2.004 stays 2, while 2.25 gives 3.
    return bo::RoundToCents(x - whole) > 0 ? whole + 1 : whole;
}

bool PassesStockTest(const StockCheck& check) {
    const double available = bo::RoundToCents(check.on_hand - check.committed);
    if (available < bo::RoundToCents(check.level)) return check.level > 0;
    return (check.ignore_on_hand || check.on_hand_empty) && check.committed == 0 && check.level > 0;
}

bool PassesHandHeldTest(double level) {
    return bo::RoundToCents(level) > 0;
}

namespace {

// Raises q to the next multiple when its remainder is not 0.
double raised_to_multiple(double q, double multiple) {
    const std::int64_t remainder = RoundedRemainderOf(q, multiple);
    if (remainder == 0) return q;
    return q + static_cast<double>(RoundToWhole(multiple) - remainder);
}

} // namespace

double SuggestedQuantity(const QuantityRow& row, bool hand_held) {
    if (hand_held) {
        const double q = bo::RoundToCents(row.level);
        return bo::RoundToCents(row.multiple) != 0 ? raised_to_multiple(q, row.multiple) : q;
    }
    // Level 10 less 3 available (4 on hand, 1 committed) is 7; a multiple of 5 leaves remainder 2,
    // so 3 is added and 10 results.
    const double shortfall = bo::RoundToCents(row.level) - bo::RoundToCents(row.on_hand - row.committed);
    if (row.multiple_empty) return shortfall;
    if (bo::RoundToCents(row.multiple) > 0) return raised_to_multiple(shortfall, row.multiple);
    return 0;
}

double CasesOfQuantity(double quantity, double units, bool units_present) {
    if (!units_present || units <= 0) return 0;
    return RoundedUpCount(quantity / units);
}

double CaseValue(double quantity, double case_cost, double units) {
    if (case_cost == 0) return 0;
    std::int64_t whole_units = RoundToWhole(units);
    if (whole_units == 0) whole_units = 1;
    // 25 pieces at 12 a case make 3 cases, so a case cost of 30 gives 90.
    return case_cost * RoundedUpCount(quantity / static_cast<double>(whole_units));
}

} // namespace orderdesk
