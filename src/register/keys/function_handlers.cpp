// The handler of each register function's slot (function_dispatch.h). A slot whose function is
// not built yet has FunctionNotBuilt; each topic's handlers take their slots here as they land.
#include "register/keys/function_dispatch.h"
#include "register/keys/card_menu_keys.h"
#include "register/keys/entry_line_keys.h"
#include "register/keys/entry_modifier_keys.h"
#include "register/keys/sale_mode_keys.h"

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
    case 57:
        return GiftReceiptKey;
    case 62:
        return VoidStateKey;
    case 77:
    case 78:
    case 79:
    case 95:
    case 96:
    case 97:
    case 98:
    case 99:
        return ShiftScanKey;
    case 100:
        return ValidationFormKey;
    case 83:
        return ReceiptOnOffKey;
    case 84:
    case 85:
    case 86:
    case 88:
        return PriceTypeKey;
    case 87:
        return PriceTypeMenuKey;
    case 102:
        return GiftCertificateKey;
    case 166:
        return TransTypeKey;
    case 168:
        return ExchangeKey;
    case 101:
        return CardTenderKey;
    case 155:
        return TenderMenuKey;
    case 170:
        return GiftCardBalanceKey;
    case 209:
        return LoyaltyBalanceKey;
    case 210:
        return LoyaltyEntryKey;
    case 211:
        return PinpadInitKey;
    case 212:
        return PinpadBatchCloseKey;
    case 231:
        return NegativeAccountKey;
    case 236:
        return PinpadConfigureKey;
    case 254:
        return QuickPointsKey;
    case 255:
        return AwardPointsKey;
    default:
        return FunctionNotBuilt;
    }
}

} // namespace reg
