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

void PrintHost::drawer_open_maybe(RegisterContext& context) { not_available(context, "drawer_open_maybe"); }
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
void PrintHost::PrintGiftCardStep(RegisterContext& context) { not_available(context, "gift card print"); }
bool PrintHost::MercuryLoyaltyPoints(RegisterContext& context, double (&)[3]) {
    not_available(context, "Mercury loyalty points");
    return false;
}
bool PrintHost::CustomerPoints(RegisterContext& context, double (&)[4]) {
    not_available(context, "customer points");
    return false;
}
void PrintHost::LoadHeaderTotals(RegisterContext& context) { not_available(context, "LoadHeaderTotals"); }

} // namespace reg
