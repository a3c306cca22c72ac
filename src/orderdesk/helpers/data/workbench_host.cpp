// The shared line rules of the workbench interface (see workbench_host.h).
#include "orderdesk/helpers/data/workbench_host.h"

#include "platform/text/strings.h"
#include "shared/tables/rounding.h"

namespace orderdesk {

std::string StripCodePrefix(std::string_view text) {
    const std::size_t dash = text.find('-');
    if (dash == std::string_view::npos) return std::string(text);
    // The first dash counts, so "A-1 - Foods" gives "- Foods". For a text ending in its dash, such
    // as "V-", rest is 3 and the size 2; the test below answers empty where substr would throw.
    const std::size_t rest = dash + 2;
    return rest >= text.size() ? std::string() : platform::trim(text.substr(rest));
}

double LineOrderCost(const LineCostInputs& in) {
    if (in.head_office_type2) return in.ORD_COST;
    if (in.in_cases) return in.O_COST;
    if (in.use_actual_cost) return ActualOrUnitCost(in.ACTUALCOST, in.UNIT_COST);
    return in.UNIT_COST;
}

double ActualOrUnitCost(double actual_cost, double unit_cost) {
    return actual_cost != 0 ? actual_cost : unit_cost;
}

double LineQuantity(const LineQuantityInputs& in) {
    using bo::RoundToCents;
    // Tested before the mode, so from STATUS 3 on a print or report also shows receipts: UNP_RCPT
    // 2 and RECEIVED 3 give 5.
    if (in.status >= 3) return RoundToCents(in.UNP_RCPT) + RoundToCents(in.RECEIVED);
    switch (in.mode) {
    case LineQuantityMode::Print:
        return RoundToCents(in.ORDERED);
    case LineQuantityMode::Report:
        return RoundToCents(in.RECEIVED);
    case LineQuantityMode::Normal:
        break;
    }
    if (in.status_kind == 3 || in.status_kind == 4) return RoundToCents(in.RECEIVED);
    if (in.status_kind == 2 && in.printed_total_by) return RoundToCents(in.UNP_RCPT);
    return RoundToCents(in.ORDERED);
}

double LineActualCost(double actual_cost, double quantity) {
    // Rounding the factors first changes the result: 1.234 times 3 is 1.23 * 3 = 3.69, not 3.70.
    return bo::RoundToCents(bo::RoundToCents(actual_cost) * bo::RoundToCents(quantity));
}

} // namespace orderdesk
