// The handler of each register function's slot (function_dispatch.h). A slot whose function is
// not built yet has FunctionNotBuilt; each topic's handlers take their slots here as they land.
#include "register/keys/function_dispatch.h"
#include "register/keys/entry_line_keys.h"

namespace reg {

FunctionHandler FunctionHandlerOf(int slot) {
    switch (slot) {
    case 1:
        return MultiplyKey;
    case 2:
    case 3:
        return DiscountKey;
    case 9:
        return PluKey;
    case 23:
    case 24:
    case 25:
    case 26:
        return TaxShiftKey;
    case 27:
    case 28:
        return CouponKey;
    case 33:
        return PrintValidationKey;
    case 34:
        return RefundKey;
    case 43:
        return DoubleZeroKey;
    case 44:
        return EnquiryKey;
    default:
        return FunctionNotBuilt;
    }
}

} // namespace reg
