// The per-sale state emptied when a sale is cleared (sale_resets.h).
#include "register/sale/sale_resets.h"

#include "register/core/register_context.h"
#include "register/sale/item_pricing.h"
#include "register/sale/sale_hosts.h"
#include "register/sale/sale_routines.h"

namespace reg {

void ResetSaleState(RegisterContext& context) {
    SaleState& sale = context.Sale;
    // The slots count the units of this sale only: left over, the next sale's first units would
    // complete a group or a volume break begun here.
    ClearPricingSlots(context);
    ClearPendingVolumeState(context);
    // A card sold here may be sold again in the next sale.
    sale.giftCards.clear();
    context.GiftCardNumbers.clear();
    sale.voidedLines.Clear();
    sale.kitchenLinesSent = 0;
    sale.promotion = PendingPromotion{};
    sale.tenderNotes.clear();
    sale.memberPoints = MemberPoints{};
    sale.ageCheck = AgeCheckInfo{};

    // The sale's own marks; what the key path tells the item input about the entry at hand
    // (a quantity keyed in, an import running, a decoded line) is left to it.
    ItemInputState& input = sale.itemInput;
    input.ageVerified = false;
    input.membershipChecked = false;
    input.tableServiceOpen = false;
    input.firstKitchenLine = 0;

    sale_features(context).ClearCustomerReceiptPanel(context);
}

} // namespace reg
