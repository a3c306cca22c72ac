#include "register/print/print_host.h"

#include <string>

#include "register/core/register_context.h"

namespace reg {

PrintHost& print_host(RegisterContext& context) {
    static PrintHost none;
    return context.PrintingHost ? *context.PrintingHost : none;
}

namespace {
void not_available(RegisterContext& context, const char* name) {
    context.LogDiagnostic(std::string(name) + " not available");
}
} // namespace

void PrintHost::LoadScreenCopyIntoSale(RegisterContext& context) {
    not_available(context, "screen copy reload");
}
void PrintHost::PrintClosingText(RegisterContext& context, std::size_t) {
    not_available(context, "closing text printer");
}
void PrintHost::PrintDepartmentMessages(RegisterContext& context) {
    not_available(context, "department messages");
}
void PrintHost::PrintAdditionalMessages(RegisterContext& context) {
    not_available(context, "additional messages");
}
// The last loyalty answer the card dialog copied into the context: the points the request
// carried (those of this sale), the balance before it (the balance after plus those points)
// and the host's total points balance after it.
bool PrintHost::MercuryLoyaltyPoints(RegisterContext& context, double (&points)[3]) {
    const MercuryLoyaltyResponse& answer = context.GiftHost.LastLoyaltyResponse;
    if (answer.empty()) return false;
    points[0] = answer.requestedAmount();
    points[2] = answer.totalPointsBalance();
    points[1] = points[2] + points[0];
    return true;
}
void PrintHost::LoadHeaderTotals(RegisterContext& context) { not_available(context, "LoadHeaderTotals"); }
void PrintHost::split_column_headings(RegisterContext& context, std::vector<std::string>&,
                                      std::vector<std::string>&) {
    not_available(context, "split_column_headings");
}
void PrintHost::print_department_total_line(RegisterContext& context, std::string_view) {
    not_available(context, "print_department_total_line");
}

} // namespace reg
