// The register functions of the customer prompts (see customer_prompt_keys.h).
#include "register/keys/customer_prompt_keys.h"

#include "register/core/form_predicates.h"
#include "register/core/register_context.h"
#include "register/customers/customer_panel.h"
#include "register/features/age_verification.h"
#include "register/keys/function_dispatch.h"
#include "register/keys/function_patterns.h"
#include "register/keys/search_recall_keys.h"
#include "register/sale/customer_prompts.h"
#include "shared/sale/transaction_buffer.h"

namespace reg {

// Runs the customer prompts of a sale, where the ship-to address and the notes need a customer on
// the sale and do their work inside WithCustomerFiles, while the age and postal code prompts go
// straight to their own functions.
void ShipToAddressKey(RegisterContext& context, FunctionCall&) {
    if (!SaleHasCustomer(context)) return;
    WithCustomerFiles(context, [&] {
        const int chosen = ChooseShipAddress(context);
        // A choice of 0 leaves the stored ship-to address and the panel unchanged.
        if (chosen != 0 && context.Transaction) {
            context.Transaction->header().set_integer("shipto", chosen);
            ShowCustomerPanel(context);
        }
    });
}

void AgeVerificationKey(RegisterContext& context, FunctionCall&) {
    AgeVerification(context);
}

void PostalCodeKey(RegisterContext& context, FunctionCall&) {
    AskPostalCode(context);
}

void CustomerNotesKey(RegisterContext& context, FunctionCall&) {
    // Done before the customer check, so the primary printer is selected even when the key then
    // ends without showing notes.
    SelectPrimaryPrinter(context);
    if (!SaleHasCustomer(context)) return;
    WithCustomerFiles(context, [&] { ShowCustomerNotes(context); });
}

} // namespace reg
