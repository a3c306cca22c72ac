// The points dialogs of the sale's customer: the hooks that open them and their callers.
#include "register/features/points_dialogs.h"

#include <QApplication>
#include <QCoreApplication>

#include <exception>
#include <string>

#include "platform/core/error.h"
#include "platform/text/strings.h"
#include "platform/ui/ui_service.h"
#include "register/core/main_form_tables.h"
#include "register/core/register_context.h"
#include "register/customers/customer_panel.h"
#include "register/features/points_forms.h"
#include "shared/sale/transaction_buffer.h"

namespace reg {

namespace {

// A run of the register's logic without a widget application (a headless run) cannot show a
// dialog: it beeps and logs "<dialog> not available" instead.
bool points_dialog_possible(RegisterContext& context, std::string_view dialog) {
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) return true;
    context.ui().beep();
    context.LogDiagnostic(std::string(dialog) + " not available");
    return false;
}

} // namespace

void QuickPointsDialog(RegisterContext& context) {
    if (!points_dialog_possible(context, "TFormQuickPoints")) return;
    TFormQuickPoints form(context);
    form.DataSourceCustomer.SetDataSet(&main_form_tables(context).Customers);
    form.ShowModal(context.ui());
}

void PontelPointsDialog(RegisterContext& context, std::string_view register_number, double amount) {
    if (!points_dialog_possible(context, "TFormPontelPoints")) return;
    TFormPontelPoints form(context);
    form.ShowForSale(register_number, amount);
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
