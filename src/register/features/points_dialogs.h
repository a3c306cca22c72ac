// The points dialogs of the sale's customer: the quick points dialog over the customer table
// and the partner points award (the dialogs are in points_forms.h).
#pragma once

#include <string_view>

namespace reg {

class RegisterContext;

// The dialogs, each shown modally and freed: the quick points dialog on the customer the
// customer table stands on, and the partner points award with the sale's register number text
// and amount. Without a widget application (a headless run of the register's logic) each
// beeps and logs "<dialog> not available" instead.
void QuickPointsDialog(RegisterContext& context);
void PontelPointsDialog(RegisterContext& context, std::string_view register_number, double amount);

// The sale's customer code is looked up in the customer table; when found, the quick points
// dialog runs and the customer panel is shown again. Not found (or no customer): nothing.
void ShowQuickPoints(RegisterContext& context);
// The partner points award for the sale's register number and subtotal.
void RunPontelPoints(RegisterContext& context);

} // namespace reg
