#include "register/sale/sale_print_host.h"

#include <memory>

#include "register/core/register_context.h"
#include "register/sale/sale_lines.h"

namespace reg {

void SalePrintHost::BuildDetailLine(std::string_view text, double amount, std::string_view tag) {
    reg::BuildDetailLine(context_, text, amount, tag);
}

void SalePrintHost::AddTextLine(std::string_view text) {
    reg::AddTextLine(context_, text);
}

void InstallSalePrintHost(RegisterContext& context) {
    if (!context.PrintingHost) context.PrintingHost = std::make_shared<SalePrintHost>(context);
}

} // namespace reg
