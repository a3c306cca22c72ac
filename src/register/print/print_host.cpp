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
bool PrintHost::MercuryLoyaltyPoints(RegisterContext& context, double (&)[3]) {
    not_available(context, "Mercury loyalty points");
    return false;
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
