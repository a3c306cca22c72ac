// The automatic amount of a department key (department_amounts.h).
#include "register/sale/department_amounts.h"

#include <cmath>
#include <utility>

#include "register/core/line_tags.h"
#include "register/core/register_context.h"
#include "register/data/rounding.h"
#include "register/sale/subtotal.h"
#include "shared/sale/transaction_buffer.h"

namespace reg {

// Takes a percentage of one of three bases and rounds it to cents. Only the line case reads the
// transaction; the others rest on the sale's totals, which must be current. With a percent of zero
// or more the subtotal counts without its sign, so 10 percent of -50.00 gives 5.00.
double DepartmentAutoAmount(RegisterContext& context, int auto_type, double percent) {
    const WorkingTotals& totals = context.Sale.totals;
    switch (auto_type) {
    case kAutoAmountOfLine: {
        const int row = SelectedLineIndex(context);
        if (!context.Transaction || row < 0 || row >= context.Transaction->line_count()) return 0.0;
        context.LogDiagnostic("MenuPtr q");
        const double amount = std::as_const(*context.Transaction).line(row).real("amount");
        return round_cents(amount * percent * 0.01);
    }
    case kAutoAmountOfSubtotal: {
        // A negative percent (a discount) is taken of what may be discounted only.
        const double base = percent >= 0.0 ? std::fabs(totals.subtotal) : DiscountableBase(context);
        return round_cents(base * percent * 0.01);
    }
    // The total keeps its sign here: 10 percent of -50.00 gives -5.00.
    case kAutoAmountOfTotal:
        return round_cents(percent * totals.total * 0.01);
    default:
        return 0.0;
    }
}

} // namespace reg
