// The points dialogs of the sale's customer, reached through their hooks.
#include "register/features/points_dialogs.h"

#include <exception>
#include <string>

#include "platform/core/error.h"
#include "platform/text/strings.h"
#include "platform/ui/ui_service.h"
#include "register/core/main_form_tables.h"
#include "register/core/register_context.h"
#include "register/customers/customer_panel.h"
#include "shared/sale/transaction_buffer.h"

namespace reg {

namespace {

void dialog_not_available(RegisterContext& context, std::string_view dialog) {
    context.ui().beep();
    context.LogDiagnostic(std::string(dialog) + " not available");
}

} // namespace

void QuickPointsDialog(RegisterContext& context) {
    dialog_not_available(context, "TFormQuickPoints");
}

void PontelPointsDialog(RegisterContext& context, std::string_view, double) {
    dialog_not_available(context, "TFormPontelPoints");
}

void ShowQuickPoints(RegisterContext& context) {
    const std::string code = platform::trim(SaleCustomerCode(context));
    if (code.empty()) return;
    bool found = false;
    try {
        found = main_form_tables(context).Customers.FindKey(code);
    } catch (const platform::FatalExitRequested&) {
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("ShowQuickPoints except: ") + e.what());
    }
    if (!found) return;
    QuickPointsDialog(context);
    ShowCustomerPanel(context);
}

void RunPontelPoints(RegisterContext& context) {
    const double subtotal = context.Transaction ? context.Transaction->header().real("subtotal") : 0.0;
    PontelPointsDialog(context, SaleRegisterNumber(context), subtotal);
}

} // namespace reg
