// The handler of each register function's slot (function_dispatch.h). A slot whose function is
// not built yet has FunctionNotBuilt; each topic's handlers take their slots here as they land.
#include "register/keys/function_dispatch.h"
#include "register/keys/entry_line_keys.h"
#include "register/keys/entry_modifier_keys.h"
#include "register/keys/park_subtotal_keys.h"
#include "register/keys/tender_keys.h"
#include "register/keys/void_sale_keys.h"

namespace reg {

FunctionHandler FunctionHandlerOf(int slot) {
    switch (slot) {
    case 1:
        return MultiplyKey;
    case 2:
    case 3:
        return DiscountKey;
    case 5:
        return VoidSaleKey;
    case 6:
        return VoidLineKey;
    case 8:
        return ParkSaleKey;
    case 9:
        return PluKey;
    case 10:
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:
    case 16:
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:
        return TenderNumberKey;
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
    case 35:
        return SubtotalKey;
    case 43:
        return DoubleZeroKey;
    case 44:
        return EnquiryKey;
    case 45:
    case 46:
    case 47:
    case 48:
    case 49:
    case 50:
    case 51:
    case 52:
    case 53:
    case 54:
        return CashAmountKey;
    case 55:
        return AuthorizeKey;
    case 56:
    case 186:
    case 187:
    case 200:
    case 220:
        return LineEditKey;
    case 60:
        return ManualTaxKey;
    case 76:
        return SkuKey;
    case 89:
        return ScaleKey;
    case 103:
        return RepeatKey;
    case 162:
        return ClearKey;
    case 173:
    case 188:
    case 189:
        return TaxShiftAllKey;
    case 190:
        return ImportKey;
    case 195:
        return ModifierKey;
    case 196:
        return TareOverrideKey;
    case 198:
        return WicFlagKey;
    case 221:
    case 222:
        return FixedQuantityKey;
    default:
        return FunctionNotBuilt;
    }
}

} // namespace reg
