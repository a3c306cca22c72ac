// The cash-rounding line (see cash_rounding_line.h).
#include "register/sale/cash_rounding_line.h"

#include <exception>
#include <string>

#include "platform/core/error.h"
#include "platform/data/field.h"
#include "platform/text/strings.h"
#include "register/core/cash_rounding.h"
#include "register/core/register_context.h"
#include "register/sale/item_input.h"
#include "register/sale/sale_lines.h"
#include "register/tables/table_classes.h"

namespace reg {

// Proves the store's rounding item against the item table first and then hands the table's code to
// input_detail and add_detail, so a bad setting ends in false with no line begun.
bool AddCashRoundingLine(RegisterContext& context) {
    const double adjustment = CashRoundingAdjustment(context);
    const std::string rounding_code = platform::trim(CashRoundingProductCode(context));
    if (adjustment == 0.0 || rounding_code.empty()) return false;
    std::string code;
    try {
        TTablePlu items(context.settings());
        if (!items.FindCode(rounding_code)) {
            context.LogDiagnostic("cash rounding item not found " + rounding_code);
            return false;
        }
        // The booking goes on with the code as the table holds it, not as the store setting spells
        // it.
        code = platform::trim(items.FieldByName("code").AsString());
    } catch (const platform::FatalExitRequested&) {
        // Rethrown so that a request to end the program is not logged away as an ordinary table
        // error.
        throw;
    } catch (const std::exception& e) {
        context.LogDiagnostic(std::string("cash rounding line except ") + e.what());
        return false;
    }
    ItemInputRequest request;
    request.price = adjustment;
    request.quantity = 1.0;
    if (input_detail(context, code, "", request) != kItemInputReady) return false;
    return add_detail(context) == 1;
}

} // namespace reg
